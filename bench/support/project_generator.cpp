#include "project_generator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

#include <cstdlib>
#include <memory>
#include <random>

namespace benchgen {

namespace {

constexpr int kClassEvery = 4;  // module index % 4 == 3 is a class

// With the shapes of real code, module index % 10 == 5 is a form (before it would be a class).
bool isForm(const GeneratorSpec& spec, int module) { return spec.realShapes && module % 10 == 5; }
bool isClass(const GeneratorSpec& spec, int module) {
  return module % kClassEvery == kClassEvery - 1 && !isForm(spec, module);
}
bool isStandard(const GeneratorSpec& spec, int module) { return !isClass(spec, module) && !isForm(spec, module); }
bool western(const GeneratorSpec& spec) { return spec.codePage != 932; }

QString num3(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

QString moduleName(const GeneratorSpec& spec, int m) {
  return (isForm(spec, m)    ? QStringLiteral("frmGen")
          : isClass(spec, m) ? QStringLiteral("clsGen")
                             : QStringLiteral("modGen")) +
         num3(m);
}

// Procedures of standard modules alternate Sub and Function so that a call site knows the shape of its callee.
bool isFunction(int proc) { return proc % 2 == 1; }
bool isPrivate(int proc) { return proc % 7 == 6; }

QString procName(const GeneratorSpec& spec, int m, int p) {
  // Japanese (or accented) names on every third procedure, as in real business code
  if (p % 3 == 2) return (western(spec) ? QStringLiteral("Agrégé_%1_%2") : QStringLiteral("集計処理_%1_%2")).arg(m).arg(p);
  return (isFunction(p) ? QStringLiteral("Calc_%1_%2") : QStringLiteral("Proc_%1_%2")).arg(m).arg(p);
}

const char16_t* const kNouns[] = {u"受注", u"在庫", u"得意先", u"出荷", u"請求", u"商品", u"倉庫", u"売上"};
const char16_t* const kVerbs[] = {u"集計する", u"確認する", u"更新する", u"読み込む", u"書き出す", u"並べ替える"};
const char16_t* const kWesternNouns[] = {u"commande", u"stock", u"client", u"expédition",
                                         u"facture", u"article", u"entrepôt", u"chiffre"};
const char16_t* const kWesternVerbs[] = {u"agréger", u"vérifier", u"mettre à jour", u"lire", u"écrire", u"trier"};
// Type characters of the language: String, Integer, Long, Currency, Double, Single.
const char* const kTyped[] = {"strName$", "intIdx%", "lngCount&", "curTotal@", "dblRate#", "sngRatio!"};

// Writes the body statements of one procedure with a fixed mix of simple and block statements.
class BodyWriter {
 public:
  BodyWriter(std::mt19937& rng, const GeneratorSpec& spec, int module, QStringList& out)
      : rng_(rng), spec_(spec), module_(module), out_(out) {}

  void write(int statements) {
    int left = statements;
    while (left > 0) left -= statement(1, left);
  }

 private:
  int pick(int n) { return int(rng_() % unsigned(n)); }
  QString noun() { return QString::fromUtf16((western(spec_) ? kWesternNouns : kNouns)[pick(8)]); }
  QString verb() { return QString::fromUtf16((western(spec_) ? kWesternVerbs : kVerbs)[pick(6)]); }
  void line(int depth, const QString& text) { out_ << QString(depth * 4, QLatin1Char(' ')) + text; }

  // One statement (or block) at `depth`; returns how many statements it used.
  int statement(int depth, int budget) {
    const int kind = pick(depth >= 3 || budget < 4 ? 9 : spec_.realShapes ? 19 : 14);
    const int k = pick(90) + 2;
    switch (kind) {
      case 0:
        line(depth, QStringLiteral("x = x + %1").arg(k));
        return 1;
      case 1:
        line(depth, (western(spec_) ? QStringLiteral("s = s & \"%1%2\" & CStr(x)   ' nombre de %1")
                                    : QStringLiteral("s = s & \"%1%2\" & CStr(x)   ' %1の件数"))
                        .arg(noun())
                        .arg(k));
        return 1;
      case 2:
        line(depth, (western(spec_) ? QStringLiteral("' %2 : %1 (étape %3)") : QStringLiteral("' %1を%2（手順 %3）"))
                        .arg(noun(), verb())
                        .arg(k));
        return 1;
      case 3:
        line(depth, QStringLiteral("If x < 0 Then x = 0"));
        return 1;
      case 4:
        line(depth, QStringLiteral("n = %1: total = total + n").arg(k));
        return 1;
      case 5: {
        line(depth, QStringLiteral("s = \"%1\" & s & _").arg(noun()));
        line(depth + 1, QStringLiteral("\"'%1'\" & Format$(x, \"#,##0\")").arg(noun()));
        return 1;
      }
      case 6:
      case 7:
        return call(depth);
      case 8:
        line(depth, QStringLiteral("m_Count = m_Count + 1"));
        return 1;
      case 9: {
        line(depth, QStringLiteral("If x > %1 Then").arg(k));
        int used = 1 + block(depth + 1, budget - 1);
        if (pick(2)) {
          line(depth, QStringLiteral("ElseIf x = %1 Then").arg(k / 2));
          used += block(depth + 1, budget - used);
        }
        line(depth, QStringLiteral("Else"));
        used += block(depth + 1, budget - used);
        line(depth, QStringLiteral("End If"));
        return used;
      }
      case 10: {
        // a nested loop needs a counter of its own
        const QString counter = depth == 1 ? QStringLiteral("i") : QStringLiteral("j");
        line(depth, QStringLiteral("For %1 = 1 To %2").arg(counter).arg(k));
        const int used = 1 + block(depth + 1, budget - 1);
        line(depth, QStringLiteral("Next ") + counter);
        return used;
      }
      case 11: {
        line(depth, QStringLiteral("Select Case x Mod 3"));
        line(depth + 1, QStringLiteral("Case 0"));
        int used = 1 + block(depth + 2, budget - 1);
        line(depth + 1, QStringLiteral("Case 1, 2"));
        used += block(depth + 2, budget - used);
        line(depth + 1, QStringLiteral("Case Else"));
        line(depth + 2, QStringLiteral("x = -1"));
        line(depth, QStringLiteral("End Select"));
        return used + 1;
      }
      case 12: {
        line(depth, QStringLiteral("Do While x < %1").arg(k * 10));
        const int used = 1 + block(depth + 1, budget - 2);
        line(depth + 1, QStringLiteral("x = x + 1"));
        line(depth, QStringLiteral("Loop"));
        return used + 1;
      }
      case 14:
        return longSelect(depth, budget);
      case 15:
        return continued(depth, k);
      case 16:
        return memberChain(depth, k);
      case 17:
        return typed(depth, k);
      case 18: {
        const QString counter = depth == 1 ? QStringLiteral("i") : QStringLiteral("j");
        line(depth, QStringLiteral("For %1 = LBound(m_Rows) To UBound(m_Rows)").arg(counter));
        line(depth + 1, QStringLiteral("If m_Rows(%1).Qty > %2 And _").arg(counter).arg(k));
        line(depth + 2, QStringLiteral("m_Rows(%1).Code <> \"%2\" Then").arg(counter, noun()));
        const int used = 1 + block(depth + 2, budget - 1);
        line(depth + 1, QStringLiteral("End If"));
        line(depth, QStringLiteral("Next ") + counter);
        return used;
      }
      default: {
        line(depth, QStringLiteral("ReDim Preserve m_Rows(1 To %1)").arg(k));
        line(depth, QStringLiteral("With m_Rows(%1)").arg(k));
        line(depth + 1, QStringLiteral(".Code = \"%1\"").arg(noun()));
        line(depth + 1, QStringLiteral(".Qty = x"));
        line(depth + 1, QStringLiteral(".Amount = .Qty * %1").arg(k));
        line(depth, QStringLiteral("End With"));
        return 5;
      }
    }
  }

  // A Select Case of many branches over codes, each a statement or two, as dispatch code is written.
  int longSelect(int depth, int budget) {
    const int cases = 8 + pick(18);
    line(depth, QStringLiteral("Select Case s"));
    for (int c = 0; c < cases; ++c) {
      if (pick(4) == 0)
        line(depth + 1, QStringLiteral("Case \"A%1\", \"B%1\"").arg(num3(c)));
      else
        line(depth + 1, QStringLiteral("Case \"A%1\"").arg(num3(c)));
      line(depth + 2, QStringLiteral("x = %1: m_Name = \"%2\"").arg(c * 3 + 1).arg(noun()));
      if (pick(2)) line(depth + 2, QStringLiteral("total = total + m_Rows(%1).Amount").arg(c + 1));
    }
    line(depth + 1, QStringLiteral("Case Else"));
    line(depth + 2, QStringLiteral("x = 0"));
    line(depth, QStringLiteral("End Select"));
    return std::min(budget, 3);
  }

  // A call or an assignment continued over several lines.
  int continued(int depth, int k) {
    int target = pick(spec_.modules);
    if (!isStandard(spec_, target)) target = 0;
    int p = pick(spec_.proceduresPerModule) & ~1;  // a Sub
    if (target != module_ && isPrivate(p)) p = 0;
    line(depth, QStringLiteral("%1 x + %2, _").arg(procName(spec_, target, p)).arg(k));
    line(depth + 2, QStringLiteral("\"%1\" & Format$(Now, \"yyyy/mm/dd\") & _").arg(noun()));
    line(depth + 2, QStringLiteral("Space$(%1) & Trim$(m_Name)").arg(k % 8 + 1));
    return 1;
  }

  // Member chains through collections, records and arrays of user types.
  int memberChain(int depth, int k) {
    switch (pick(3)) {
      case 0:
        line(depth, QStringLiteral("m_Name = m_Items.Item(%1).Parent.Controls(\"%2\").Tag").arg(k % 9 + 1).arg(noun()));
        break;
      case 1:
        line(depth, QStringLiteral("total = total + CCur(m_Rs.Fields(\"%1\").Value) * m_Rows(%2).Qty").arg(noun()).arg(k % 9 + 1));
        break;
      default:
        line(depth, QStringLiteral("s = m_Rows(x Mod %1 + 1).Code & m_Items(x).Name & m_Items(x).Parent.Caption").arg(k % 9 + 1));
        break;
    }
    return 1;
  }

  // Variables with type characters, as older code declares and uses them.
  int typed(int depth, int k) {
    switch (pick(3)) {
      case 0:
        line(depth, QStringLiteral("strName$ = Left$(s, %1) & Mid$(strName$, 2)").arg(k % 5 + 1));
        break;
      case 1:
        line(depth, QStringLiteral("lngCount& = lngCount& + %1: intIdx% = intIdx% + 1").arg(k));
        break;
      default:
        line(depth, QStringLiteral("curTotal@ = curTotal@ + dblRate# * %1").arg(k));
        break;
    }
    return 1;
  }

  int block(int depth, int budget) {
    const int n = 1 + pick(3);
    int used = 0;
    for (int i = 0; i < n && used < std::max(budget, 1); ++i) used += statement(depth, budget - used);
    return used;
  }

  // A call to a procedure of this module or of another standard module.
  int call(int depth) {
    // classes hold properties and private members, so calls go to standard modules only
    int target = pick(spec_.modules);
    if (!isStandard(spec_, target)) target = 0;
    int p = pick(spec_.proceduresPerModule);
    if (target != module_ && isPrivate(p)) --p;
    if (isFunction(p))
      line(depth, QStringLiteral("x = %1(x)").arg(procName(spec_, target, p)));
    else
      line(depth, QStringLiteral("%1 x, \"%2\"").arg(procName(spec_, target, p), noun()));
    return 1;
  }

  std::mt19937& rng_;
  const GeneratorSpec& spec_;
  int module_;
  QStringList& out_;
};

// The Japanese text, or the Western one in a Western project.
QString say(const GeneratorSpec& spec, const QString& japanese, const QString& western) {
  return spec.codePage == 932 ? japanese : western;
}

void writeModuleDeclarations(const GeneratorSpec& spec, int m, QStringList& out) {
  const QString n = num3(m);
  out << QStringLiteral("Option Explicit") << QString();
  out << QStringLiteral("'------------------------------------------------------------------------------");
  out << say(spec, QStringLiteral("' 生成モジュール %1: 業務データの集計と更新"),
             QStringLiteral("' Module généré %1 : agrégation et mise à jour des données"))
             .arg(n);
  out << QStringLiteral("'------------------------------------------------------------------------------");
  out << QString();
  if (m % 5 == 0) {
    out << QStringLiteral("Private Declare Function GetTickCount Lib \"kernel32\" () As Long");
    out << QStringLiteral("Private Declare Function GetUserName Lib \"advapi32.dll\" Alias \"GetUserNameA\" _");
    out << QStringLiteral("    (ByVal lpBuffer As String, nSize As Long) As Long");
    out << QString();
  }
  out << say(spec, QStringLiteral("Private Const GEN%1_LIMIT As Long = %2, GEN%1_NAME As String = \"生成%1\""),
             QStringLiteral("Private Const GEN%1_LIMIT As Long = %2, GEN%1_NAME As String = \"Généré%1\""))
             .arg(n)
             .arg(m * 7 + 100);
  out << QString();
  out << QStringLiteral("Private Type Gen%1Row").arg(n);
  out << QStringLiteral("    Code As String");
  out << QStringLiteral("    Qty As Long");
  out << QStringLiteral("    Amount As Currency");
  out << QStringLiteral("End Type") << QString();
  if (isStandard(spec, m)) {
    out << QStringLiteral("Public Enum Gen%1Kind").arg(n);
    out << QStringLiteral("    g%1First = 1").arg(n);
    out << QStringLiteral("    g%1Second").arg(n);
    out << QStringLiteral("    g%1Last = 9").arg(n);
    out << QStringLiteral("End Enum") << QString();
  } else {
    out << QStringLiteral("Public Event Changed(ByVal field As String)") << QString();
  }
  out << QStringLiteral("Private m_Count As Long");
  out << say(spec, QStringLiteral("Private m_Name As String   ' 表示名"),
             QStringLiteral("Private m_Name As String   ' libellé affiché"));
  out << QStringLiteral("Private m_Rows() As Gen%1Row").arg(n);
  if (spec.realShapes) {
    out << QStringLiteral("Private m_Items As New Collection");
    out << QStringLiteral("Private m_Rs As Object");
  }
}

// Local declarations of real code: type characters, arrays, objects and fixed-length strings, several a line.
void writeDims(std::mt19937& rng, QStringList& out) {
  out << QStringLiteral("    Dim %1, %2, %3").arg(QLatin1String(kTyped[0]), QLatin1String(kTyped[1]), QLatin1String(kTyped[2]));
  out << QStringLiteral("    Dim %1, %2, %3").arg(QLatin1String(kTyped[3]), QLatin1String(kTyped[4]), QLatin1String(kTyped[5]));
  static const char* const kMore[] = {
      "    Dim rs As Object, fld As Object",       "    Dim colKeys As New Collection",
      "    Dim aryBuf(1 To 20) As String * 16",     "    Dim vntValue As Variant, blnFound As Boolean",
      "    Dim dtmFrom As Date, dtmTo As Date",     "    Dim bytData() As Byte",
      "    Static s_Calls As Long",                 "    Dim objItem As Object, k As Integer",
  };
  const int more = 2 + int(rng() % 8);
  for (int i = 0; i < more; ++i) out << QLatin1String(kMore[(i * 3 + rng() % 2) % std::size(kMore)]);
}

// An event procedure of a form's control; false when the procedure is an ordinary one.
bool writeEventProcedure(std::mt19937& rng, const GeneratorSpec& spec, int m, int p, QStringList& out) {
  if (!isForm(spec, m) || p % 3 != 0) return false;
  static const char* const kEvents[] = {"txtField%1_Change()", "cmdAction%1_Click()", "txtField%1_KeyPress(KeyAscii As Integer)",
                                        "cboKind%1_Click()"};
  const int control = p / 3 + 1;
  const QString head = QString::fromLatin1(kEvents[(p / 3) % 4]).arg(control);
  out << QStringLiteral("Private Sub ") + head;
  writeDims(rng, out);
  out << QStringLiteral("    Dim x As Long, s As String, total As Currency, i As Long, j As Long, n As Long");
  out << QStringLiteral("    If Me.txtField%1.Text = \"\" Then Exit Sub").arg(control);
  out << QStringLiteral("    s = Me.txtField%1.Text & Me.cboKind%1.List(Me.cboKind%1.ListIndex)").arg(control);
  BodyWriter(rng, spec, m, out).write(spec.statementsPerProcedure);
  out << QStringLiteral("    Me.lblField%1.Caption = Format$(total, \"#,##0\")").arg(control);
  out << QStringLiteral("End Sub");
  return true;
}

void writeProcedure(std::mt19937& rng, const GeneratorSpec& spec, int m, int p, QStringList& out) {
  out << QString();
  out << say(spec, QStringLiteral("' %1 の処理 %2"), QStringLiteral("' %1 : traitement %2")).arg(moduleName(spec, m)).arg(p);
  if (writeEventProcedure(rng, spec, m, p, out)) return;
  const QString name = procName(spec, m, p);
  const QString scope = isPrivate(p) ? QStringLiteral("Private") : QStringLiteral("Public");
  QString end;
  if (isClass(spec, m) && p % 5 == 4) {
    // property pairs in classes
    out << QStringLiteral("Public Property Get %1() As Long").arg(name);
    out << QStringLiteral("    %1 = m_Count").arg(name);
    out << QStringLiteral("End Property") << QString();
    out << QStringLiteral("Public Property Let %1(ByVal value As Long)").arg(name);
    out << QStringLiteral("    m_Count = value");
    out << QStringLiteral("    RaiseEvent Changed(\"%1\")").arg(name);
    out << QStringLiteral("End Property");
    return;
  }
  if (isFunction(p)) {
    if (p % 4 == 3) {
      out << QStringLiteral("%1 Function %2(ByVal x As Long, _").arg(scope, name);
      out << QStringLiteral("                Optional ByVal s As String = \"\") As Long");
    } else {
      out << QStringLiteral("%1 Function %2(ByVal x As Long, Optional ByVal s As String = \"\") As Long")
                 .arg(scope, name);
    }
    end = QStringLiteral("End Function");
  } else {
    out << QStringLiteral("%1 Sub %2(ByVal x As Long, Optional ByVal s As String = \"\")").arg(scope, name);
    end = QStringLiteral("End Sub");
  }
  out << QStringLiteral("    Dim i As Long, j As Long, n As Long");
  out << QStringLiteral("    Dim total As Currency");
  if (spec.realShapes) writeDims(rng, out);
  const bool handler = p % 6 == 0;
  if (handler) out << QStringLiteral("    On Error GoTo ErrHandler");
  out << QString();
  BodyWriter(rng, spec, m, out).write(spec.statementsPerProcedure);
  if (isFunction(p)) out << QStringLiteral("    %1 = x + total").arg(name);
  if (handler) {
    out << QStringLiteral("    Exit %1").arg(isFunction(p) ? QStringLiteral("Function") : QStringLiteral("Sub"));
    out << QString() << QStringLiteral("ErrHandler:");
    out << QStringLiteral("    Debug.Print \"%1: \" & Err.Description").arg(name);
  }
  out << end;
}

constexpr int kFormFields = 40;  // each a label, a text box, a combo box and a button, eight to a frame

// The designer block of a big data-entry form, as the IDE exports it.
void writeFormHeader(const GeneratorSpec& spec, int m, QStringList& out) {
  const QString name = moduleName(spec, m);
  auto prop = [&](int depth, const char* key, const QString& value) {
    out << QString(depth * 3, QLatin1Char(' ')) + QString::fromLatin1(key).leftJustified(16) + QStringLiteral("=   ") + value;
  };
  out << QStringLiteral("VERSION 5.00");
  out << QStringLiteral("Begin VB.Form %1 ").arg(name);
  prop(1, "Caption", QStringLiteral("\"%1 %2\"").arg(say(spec, QStringLiteral("受注入力"), QStringLiteral("Saisie des commandes")), num3(m)));
  prop(1, "ClientHeight", QStringLiteral("9600"));
  prop(1, "ClientLeft", QStringLiteral("60"));
  prop(1, "ClientTop", QStringLiteral("450"));
  prop(1, "ClientWidth", QStringLiteral("12000"));
  prop(1, "LinkTopic", QStringLiteral("\"Form1\""));
  prop(1, "ScaleHeight", QStringLiteral("9600"));
  prop(1, "ScaleWidth", QStringLiteral("12000"));
  out << QStringLiteral("   BeginProperty Font ");
  prop(2, "Name", say(spec, QStringLiteral("\"ＭＳ ゴシック\""), QStringLiteral("\"Tahoma\"")));
  prop(2, "Size", QStringLiteral("9"));
  prop(2, "Charset", say(spec, QStringLiteral("128"), QStringLiteral("0")));
  prop(2, "Weight", QStringLiteral("400"));
  out << QStringLiteral("   EndProperty");
  int tab = 0;
  for (int f = 1; f <= kFormFields; ++f) {
    const int group = (f - 1) / 8 + 1;
    const int row = (f - 1) % 8;
    if (row == 0) {
      out << QStringLiteral("   Begin VB.Frame fraGroup%1 ").arg(group);
      prop(2, "Caption", QStringLiteral("\"%1 %2\"").arg(say(spec, QStringLiteral("明細"), QStringLiteral("Détail"))).arg(group));
      prop(2, "Height", QStringLiteral("3000"));
      prop(2, "Left", QString::number(120 + (group - 1) % 2 * 6000));
      prop(2, "TabIndex", QString::number(tab++));
      prop(2, "Top", QString::number(120 + (group - 1) / 2 * 3100));
      prop(2, "Width", QStringLiteral("5800"));
    }
    const QString top = QString::number(240 + row * 340);
    const struct {
      const char* type;
      const char* prefix;
      int left, width;
    } controls[] = {{"Label", "lblField", 120, 1200}, {"TextBox", "txtField", 1400, 2000},
                    {"ComboBox", "cboKind", 3500, 1200}, {"CommandButton", "cmdAction", 4800, 900}};
    for (const auto& c : controls) {
      out << QStringLiteral("      Begin VB.%1 %2%3 ").arg(QLatin1String(c.type), QLatin1String(c.prefix)).arg(f);
      if (QLatin1String(c.type) == QLatin1String("Label") || QLatin1String(c.type) == QLatin1String("CommandButton"))
        prop(3, "Caption", QStringLiteral("\"%1%2\"").arg(say(spec, QStringLiteral("項目"), QStringLiteral("Champ"))).arg(f));
      prop(3, "Height", QStringLiteral("300"));
      prop(3, "Left", QString::number(c.left));
      prop(3, "TabIndex", QString::number(tab++));
      if (QLatin1String(c.type) == QLatin1String("TextBox")) prop(3, "Text", QStringLiteral("\"\""));
      prop(3, "Top", top);
      prop(3, "Width", QString::number(c.width));
      out << QStringLiteral("      End");
    }
    if (row == 7 || f == kFormFields) out << QStringLiteral("   End");
  }
  out << QStringLiteral("End");
  out << QStringLiteral("Attribute VB_Name = \"%1\"").arg(name);
  out << QStringLiteral("Attribute VB_GlobalNameSpace = False") << QStringLiteral("Attribute VB_Creatable = False")
      << QStringLiteral("Attribute VB_PredeclaredId = True") << QStringLiteral("Attribute VB_Exposed = False");
}

QByteArray converterName(int codePage) {
  return codePage == 932 ? QByteArray("windows-31j") : "windows-" + QByteArray::number(codePage);
}

bool writeText(const QString& path, const QStringList& lines, qint64& bytes, int codePage) {
  QStringEncoder encoder(converterName(codePage).constData());
  QByteArray data;
  data.reserve(lines.size() * 48);
  for (const QString& l : lines) {
    data += encoder.encode(l);
    data += "\r\n";
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) return false;
  bytes += data.size();
  return true;
}

}  // namespace

// The files of a project: the .vbp and the files it names, or every file of an export folder.
QStringList projectFiles(const QString& path) {
  QStringList files;
  const QFileInfo info(path);
  if (info.isDir()) {
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
  }
  files << info.absoluteFilePath();
  QFile vbp(path);
  if (!vbp.open(QIODevice::ReadOnly)) return files;
  const QDir dir = info.absoluteDir();
  static const QStringList keys = {QStringLiteral("Module"), QStringLiteral("Class"), QStringLiteral("Form"),
                                   QStringLiteral("UserControl"), QStringLiteral("Designer"),
                                   QStringLiteral("PropertyPage"), QStringLiteral("UserDocument")};
  const QStringList lines = QString::fromLatin1(vbp.readAll()).split(QLatin1Char('\n'));
  for (QString l : lines) {
    l = l.trimmed();
    const int eq = l.indexOf(QLatin1Char('='));
    if (eq <= 0 || !keys.contains(l.left(eq))) continue;
    QString rel = l.mid(eq + 1);
    const int semi = rel.indexOf(QLatin1Char(';'));
    if (semi >= 0) rel = rel.mid(semi + 1).trimmed();
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString f = dir.filePath(rel);
    if (QFileInfo::exists(f)) files << f;
  }
  return files;
}

GeneratorSpec specForLines(qint64 lines, int codePage) {
  // Measured: a procedure of 30 statements takes about 90 lines with its header, comment, local
  // declarations and blocks, and the declarations of a module (with a form's designer block, one module in ten)
  // about 166.
  constexpr double kLinesPerProcedure = 89.8;
  constexpr double kDeclarationLines = 166;
  GeneratorSpec spec;
  spec.realShapes = true;
  spec.codePage = codePage;
  spec.statementsPerProcedure = 30;
  const double perModule = kLinesPerProcedure * spec.proceduresPerModule + kDeclarationLines;
  spec.modules = std::max(1, int(double(lines) / perModule + 0.5));
  const double perModuleWanted = double(lines) / spec.modules;
  spec.proceduresPerModule = std::max(2, int((perModuleWanted - kDeclarationLines) / kLinesPerProcedure + 0.5));
  return spec;
}

GeneratedProject generateProject(const QString& folder, const GeneratorSpec& spec) {
  GeneratedProject result;
  if (!QDir().mkpath(folder)) return result;
  const QDir dir(folder);
  std::mt19937 rng(spec.seed);

  QStringList vbp = {QStringLiteral("Type=Exe"),
                     QStringLiteral("Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#"
                                    "..\\..\\Windows\\SysWOW64\\stdole2.tlb#OLE Automation")};
  for (int m = 0; m < spec.modules; ++m) {
    const QString name = moduleName(spec, m);
    const QString file = name + (isForm(spec, m)    ? QStringLiteral(".frm")
                                 : isClass(spec, m) ? QStringLiteral(".cls")
                                                    : QStringLiteral(".bas"));
    QStringList out;
    if (isForm(spec, m)) {
      writeFormHeader(spec, m, out);
      vbp << QStringLiteral("Form=%1").arg(file);
    } else if (isClass(spec, m)) {
      out << QStringLiteral("VERSION 1.0 CLASS") << QStringLiteral("BEGIN")
          << QStringLiteral("  MultiUse = -1  'True") << QStringLiteral("END");
      out << QStringLiteral("Attribute VB_Name = \"%1\"").arg(name);
      out << QStringLiteral("Attribute VB_GlobalNameSpace = False") << QStringLiteral("Attribute VB_Creatable = True")
          << QStringLiteral("Attribute VB_PredeclaredId = False") << QStringLiteral("Attribute VB_Exposed = False");
      vbp << QStringLiteral("Class=%1; %2").arg(name, file);
    } else {
      out << QStringLiteral("Attribute VB_Name = \"%1\"").arg(name);
      vbp << QStringLiteral("Module=%1; %2").arg(name, file);
    }
    writeModuleDeclarations(spec, m, out);
    for (int p = 0; p < spec.proceduresPerModule; ++p) writeProcedure(rng, spec, m, p, out);
    if (!writeText(dir.filePath(file), out, result.bytes, spec.codePage)) return GeneratedProject{};
    result.lines += out.size();
    result.procedures += spec.proceduresPerModule;
    ++result.modules;
  }
  vbp << QStringLiteral("Startup=\"(None)\"") << QStringLiteral("Name=\"BenchGen\"")
      << QStringLiteral("MajorVer=1") << QStringLiteral("MinorVer=0");
  const QString vbpPath = dir.filePath(QStringLiteral("BenchGen.vbp"));
  if (!writeText(vbpPath, vbp, result.bytes, spec.codePage)) return GeneratedProject{};
  result.vbpPath = vbpPath;
  result.folder = dir.absolutePath();
  return result;
}

qint64 benchLineCount() {
  if (const qint64 given = qEnvironmentVariableIntValue("VYX_BENCH_LINES"); given > 0) return given;
  const char* smoke = std::getenv("VYX_BENCH_SMOKE");
  return (smoke && *smoke && QByteArray(smoke) != "0") ? 5000 : 500000;
}

int benchCodePage() {
  const int given = qEnvironmentVariableIntValue("VYX_BENCH_CODEPAGE");
  return given > 0 ? given : 932;
}

QString benchProjectPath() {
  const QString given = qEnvironmentVariable("VYX_BENCH_PROJECT");
  if (!given.isEmpty()) return QFileInfo(given).absoluteFilePath();
  // One generated project per process; removed with the temporary folder at exit.
  static std::unique_ptr<QTemporaryDir> dir;
  static QString path;
  if (path.isEmpty()) {
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) return {};
    path = generateProject(dir->path(), specForLines(benchLineCount(), benchCodePage())).vbpPath;
  }
  return path;
}

qint64 projectSourceBytes(const QString& path) {
  qint64 total = 0;
  for (const QString& f : projectFiles(path)) total += QFileInfo(f).size();
  return total;
}

qint64 projectSourceLines(const QString& path) {
  qint64 total = 0;
  for (const QString& f : projectFiles(path)) {
    QFile file(f);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray data = file.readAll();
    total += data.count('\n');
    if (!data.isEmpty() && !data.endsWith('\n')) ++total;
  }
  return total;
}

}  // namespace benchgen
