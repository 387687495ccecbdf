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

bool isClass(int module) { return module % kClassEvery == kClassEvery - 1; }

QString num3(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

QString moduleName(int m) {
  return (isClass(m) ? QStringLiteral("clsGen") : QStringLiteral("modGen")) + num3(m);
}

// Procedures of standard modules alternate Sub and Function so that a call site knows the shape of its callee.
bool isFunction(int proc) { return proc % 2 == 1; }
bool isPrivate(int proc) { return proc % 7 == 6; }

QString procName(int m, int p) {
  // Japanese names on every third procedure, as in real business code
  if (p % 3 == 2) return QStringLiteral("集計処理_%1_%2").arg(m).arg(p);
  return (isFunction(p) ? QStringLiteral("Calc_%1_%2") : QStringLiteral("Proc_%1_%2")).arg(m).arg(p);
}

const char16_t* const kNouns[] = {u"受注", u"在庫", u"得意先", u"出荷", u"請求", u"商品", u"倉庫", u"売上"};
const char16_t* const kVerbs[] = {u"集計する", u"確認する", u"更新する", u"読み込む", u"書き出す", u"並べ替える"};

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
  QString noun() { return QString::fromUtf16(kNouns[pick(8)]); }
  QString verb() { return QString::fromUtf16(kVerbs[pick(6)]); }
  void line(int depth, const QString& text) { out_ << QString(depth * 4, QLatin1Char(' ')) + text; }

  // One statement (or block) at `depth`; returns how many statements it used.
  int statement(int depth, int budget) {
    const int kind = pick(depth >= 3 || budget < 4 ? 9 : 14);
    const int k = pick(90) + 2;
    switch (kind) {
      case 0:
        line(depth, QStringLiteral("x = x + %1").arg(k));
        return 1;
      case 1:
        line(depth, QStringLiteral("s = s & \"%1%2\" & CStr(x)   ' %1の件数").arg(noun()).arg(k));
        return 1;
      case 2:
        line(depth, QStringLiteral("' %1を%2（手順 %3）").arg(noun(), verb()).arg(k));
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
    if (isClass(target)) target = 0;
    int p = pick(spec_.proceduresPerModule);
    if (target != module_ && isPrivate(p)) --p;
    if (isFunction(p))
      line(depth, QStringLiteral("x = %1(x)").arg(procName(target, p)));
    else
      line(depth, QStringLiteral("%1 x, \"%2\"").arg(procName(target, p), noun()));
    return 1;
  }

  std::mt19937& rng_;
  const GeneratorSpec& spec_;
  int module_;
  QStringList& out_;
};

void writeModuleDeclarations(int m, QStringList& out) {
  const QString n = num3(m);
  out << QStringLiteral("Option Explicit") << QString();
  out << QStringLiteral("'------------------------------------------------------------------------------");
  out << QStringLiteral("' 生成モジュール %1: 業務データの集計と更新").arg(n);
  out << QStringLiteral("'------------------------------------------------------------------------------");
  out << QString();
  if (m % 5 == 0) {
    out << QStringLiteral("Private Declare Function GetTickCount Lib \"kernel32\" () As Long");
    out << QStringLiteral("Private Declare Function GetUserName Lib \"advapi32.dll\" Alias \"GetUserNameA\" _");
    out << QStringLiteral("    (ByVal lpBuffer As String, nSize As Long) As Long");
    out << QString();
  }
  out << QStringLiteral("Private Const GEN%1_LIMIT As Long = %2, GEN%1_NAME As String = \"生成%1\"").arg(n).arg(m * 7 + 100);
  out << QString();
  out << QStringLiteral("Private Type Gen%1Row").arg(n);
  out << QStringLiteral("    Code As String");
  out << QStringLiteral("    Qty As Long");
  out << QStringLiteral("    Amount As Currency");
  out << QStringLiteral("End Type") << QString();
  if (!isClass(m)) {
    out << QStringLiteral("Public Enum Gen%1Kind").arg(n);
    out << QStringLiteral("    g%1First = 1").arg(n);
    out << QStringLiteral("    g%1Second").arg(n);
    out << QStringLiteral("    g%1Last = 9").arg(n);
    out << QStringLiteral("End Enum") << QString();
  } else {
    out << QStringLiteral("Public Event Changed(ByVal field As String)") << QString();
  }
  out << QStringLiteral("Private m_Count As Long");
  out << QStringLiteral("Private m_Name As String   ' 表示名");
  out << QStringLiteral("Private m_Rows() As Gen%1Row").arg(n);
}

void writeProcedure(std::mt19937& rng, const GeneratorSpec& spec, int m, int p, QStringList& out) {
  out << QString();
  out << QStringLiteral("' %1 の処理 %2").arg(moduleName(m)).arg(p);
  const QString name = procName(m, p);
  const QString scope = isPrivate(p) ? QStringLiteral("Private") : QStringLiteral("Public");
  QString end;
  if (isClass(m) && p % 5 == 4) {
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

bool writeText(const QString& path, const QStringList& lines, qint64& bytes) {
  QStringEncoder encoder("windows-31j");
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

}  // namespace

GeneratorSpec specForLines(qint64 lines) {
  // Measured: a procedure of 30 statements takes about 49.5 lines with its header, comment and blocks, and the
  // declarations of a module about 25.
  constexpr double kLinesPerProcedure = 49.5;
  constexpr double kDeclarationLines = 25;
  GeneratorSpec spec;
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
    const QString name = moduleName(m);
    const QString file = name + (isClass(m) ? QStringLiteral(".cls") : QStringLiteral(".bas"));
    QStringList out;
    if (isClass(m)) {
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
    writeModuleDeclarations(m, out);
    for (int p = 0; p < spec.proceduresPerModule; ++p) writeProcedure(rng, spec, m, p, out);
    if (!writeText(dir.filePath(file), out, result.bytes)) return GeneratedProject{};
    result.lines += out.size();
    result.procedures += spec.proceduresPerModule;
    ++result.modules;
  }
  vbp << QStringLiteral("Startup=\"(None)\"") << QStringLiteral("Name=\"BenchGen\"")
      << QStringLiteral("MajorVer=1") << QStringLiteral("MinorVer=0");
  const QString vbpPath = dir.filePath(QStringLiteral("BenchGen.vbp"));
  if (!writeText(vbpPath, vbp, result.bytes)) return GeneratedProject{};
  result.vbpPath = vbpPath;
  result.folder = dir.absolutePath();
  return result;
}

qint64 benchLineCount() {
  const char* smoke = std::getenv("VYX_BENCH_SMOKE");
  return (smoke && *smoke && QByteArray(smoke) != "0") ? 5000 : 500000;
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
    path = generateProject(dir->path(), specForLines(benchLineCount())).vbpPath;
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
