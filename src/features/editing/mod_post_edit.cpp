/*
 * Helps with typing in the code window and generates property procedures. One path finds a block
 * statement above the caret and writes its closing line. Another takes the recorded text of the
 * line just left, expands shorthand in it and writes the line back. The third joins selected
 * declarations into statements and puts Get and Let or Set procedures for their variables on the
 * clipboard. They share the MRf_ registers: a statement goes into MRf_Sentc, a parser works on it
 * there, and its results must be read before the next parse.
 */
#include "features/editing/mod_post_edit.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_state.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "features/editing/edit_guard.h"
#include "features/editing/edit_util.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/clipboard.h"

#include <QRegularExpression>

#include <algorithm>

namespace Mod_Post {

using namespace Mod_Ref;
using vb::InStr;
using vb::LTrim;
using vb::RTrim;
using vb::Space;
using vb::Trim;

namespace {

// The value MRf_MemNm has when the caret is in the declarations section and not in a procedure.
const QString kDeclare = QStringLiteral("%Declare");

// Counts blanks only, so a TAB ends the count.
int leadingBlanks(const QString& s) {
  int n = 0;
  while (n < s.size() && s.at(n) == u' ') ++n;
  return n;
}

// The clamp keeps the caret at least one column inside the block, whatever number the settings
// hold.
int indentStep() { return std::clamp(int(Mod_SysInf::SysInf.get(store::SI::IdtCn)), 1, 16); }

}  // namespace

// --- block-end completion -------------------------------------------------------------------------------------

bool Add_End_Wrd() {
  // Set inside the lambda as soon as a block statement is recognised, so the later early returns
  // still report True although nothing was written.
  bool opener = false;
  Error_Dis_E(QStringLiteral("Mod_Post -> Add_End_Wrd"), [&] {
    vbe::CodePane* pane = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveCodePane() : nullptr;
    if (!pane) return;
    if (!Get_ACp_Inf()) return;
    vbe::CodeModule* module = pane->CodeModule();
    const int l = MRf_SelSL;
    if (l < 2 || l > module->CountOfLines()) return;
    // Text on the caret's line means Enter split a statement, and writing here would overwrite its
    // second half.
    if (!Trim(module->Lines(l, 1)).isEmpty()) return;
    const QString above = module->Lines(l - 1, 1);
    if (Trim(above).isEmpty() || above.endsWith(QLatin1String(" _"))) return;
    int open = l - 1;
    for (int n = l - 2; n >= 1; --n) {
      if (!module->Lines(n, 1).endsWith(QLatin1String(" _"))) break;
      open = n;
    }
    const QString openLine = module->Lines(open, 1);
    // Sep_Comment takes the statement from MRf_Sentc and leaves it there without its comment, so a
    // remark behind "Then" does not hide that word.
    MRf_Sentc = openLine;
    Sep_Comment();
    if (MRf_Sentc.isEmpty()) return;
    const QStringList words = MRf_Sentc.split(u' ');
    const QString first = words.first(), last = words.last();
    struct Row {
      const char* word;
      bool needsThen;
      const char* closer;
      const char* middle;
    };
    // needsThen separates a block If from a one-line "If a Then b", which has no closing line.
    // Since only the first physical line is looked at, a last word "_" is accepted too: the "Then"
    // may stand on a later line. "For" and "Do" also cover "For Each" and "Do While".
    static const Row rows[] = {{"If", true, "End If", "Else"},   {"Select", false, "End Select", nullptr},
                               {"For", false, "Next", nullptr},  {"Do", false, "Loop", nullptr},
                               {"With", false, "End With", nullptr}, {"#If", true, "#End If", "#Else"},
                               {"While", false, "Wend", nullptr}};
    const Row* row = nullptr;
    for (const Row& r : rows)
      if (first == QLatin1String(r.word) && (!r.needsThen || last == u"Then" || last == u"_")) row = &r;
    if (!row) return;
    opener = true;
    const QString closer = QLatin1String(row->closer);
    const int indent = leadingBlanks(openLine);
    bool write = true;
    for (int n = l + 1; n < MRf_MemSL + MRf_MemCL - 1 && n <= module->CountOfLines(); ++n) {
      const QString line = module->Lines(n, 1);
      const QString t = Trim(line);
      if (t.isEmpty() || t.startsWith(u'\'')) continue;
      const int j = leadingBlanks(line);
      if (j > indent) continue;
      if (j == indent)
        write = !(t.startsWith(closer) || (row->middle && t.startsWith(QLatin1String(row->middle))));
      break;
    }
    // The new line gets four blanks more than the opener and the caret one indentation step in; with a step
    // below four the blanks behind the caret go when the editor tidies the line.
    const int step = indentStep();
    const QString lines = write ? Space(indent + 4) + QStringLiteral("\r\n") + Space(indent) + closer : Space(indent + 4);
    // The check gets the same text that the two writes below produce, and must come before them so
    // that a refusal leaves the module untouched.
    if (!Chk_Cod_Chg(*module, l, 1, lines, QString())) return;
    Edit_Guard guard(module);
    if (write) module->InsertLines(l + 1, Space(indent) + closer);
    module->ReplaceLine(l, Space(indent + 4));
    // Columns count from 1: an opener indented by 4 with a step of 4 puts the caret in column 9.
    pane->SetSelection(l, indent + step + 1, l, indent + step + 1);
  });
  return opener;
}

// --- shorthand expansion --------------------------------------------------------------------------------------

namespace {

// Letter case is ignored because the line is compared as it was typed.
bool isKeyword(const QString& word) {
  for (const QString& k : MRf_KWdBn)
    if (k.compare(word, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Columns of the code pane count bytes of the line's ANSI form: a double-byte character takes two.
QString padTo(const QString& s, int column) {
  const int width = vb::LenB932(s);
  // Pads so that the next text starts in the given column: "    Dim x" is 9 wide, so for column 24
  // it gets 14 blanks. Text that already reaches the column gets one blank, which keeps the words
  // apart.
  return width >= column - 1 ? s + u' ' : s + Space(column - 1 - width);
}

QString typeName(const QString& word) {
  static const QStringList types = {"Integer", "Long",   "String",  "Boolean", "Date",   "Byte",
                                    "Single",  "Double", "Currency", "Variant", "Object", "Collection"};
  // The position of the letter selects the entry at the same position in types, so both lists must
  // keep the same order. Case matters: "s" gives String and "S" gives Single. The first match
  // counts, so "b" is Boolean and "c" is Currency. A word that is not found, such as a full type
  // name, is returned as typed.
  const int at = int(QStringLiteral("ilsbdbSDcvoc").indexOf(word));
  return word.isEmpty() || at < 0 ? word : types.at(at);
}

// The developer forms of a typed statement; empty when none applies.
QString devForm(const QString& t, int indent, int gap, const QString& comment, const QString& header) {
  // The statement t arrives trimmed and with single blanks, which is why the forms below can
  // replace or split at one blank. "/a b" becomes: Srv_Log_Out "|" & a & "|" & b.
  const bool declare = MRf_MemNm == kDeclare;
  const QString head = QStringLiteral("Srv_Log_Out \"|\" & ");
  const QString sep = QStringLiteral(" & \"|\" & ");
  if (t.startsWith(u'/') && t.size() > 1)
    return head + t.mid(1).replace(u' ', sep);
  if (t.startsWith(QLatin1String("Srv_Log_Out"), Qt::CaseInsensitive)) {
    // Extends an existing log statement: what follows its last "//" is added as further values, so
    // "x//y z" ends in x & "|" & y & "|" & z.
    const int p = int(t.lastIndexOf(QLatin1String("//")));
    if (p > 0) return t.left(p) + sep + t.mid(p + 2).replace(u' ', sep);
  }
  const auto words = [&](int prefix) { return t.mid(prefix).split(u' ', Qt::SkipEmptyParts); };
  const auto withComment = [](QString s, const QStringList& w, int column) {
    if (w.size() == 3) s = padTo(s, column) + QStringLiteral("' ") + w.at(2);
    return s;
  };
  // Constants: ":MAX 10" gives "Const MAX = 10", and "::NAME abc" gives a Public one with the
  // value "abc" in quotes because it is not numeric. A third word becomes a comment at column 37.
  // Any other number of words is no shorthand.
  if (t.startsWith(u':')) {
    const bool pub = t.startsWith(QLatin1String("::"));
    const QStringList w = words(pub ? 2 : 1);
    if (w.size() == 2 || w.size() == 3) {
      const QString prefix = pub ? QStringLiteral("Public ") : declare ? QStringLiteral("Private ") : Space(4);
      const QString value = vb::IsNumericLiteral(w.at(1)) ? w.at(1) : u'"' + w.at(1) + u'"';
      return withComment(prefix + QStringLiteral("Const ") + w.at(0) + QStringLiteral(" = ") + value, w, 37);
    }
  }
  // Variables: "@x l" in a procedure gives "Dim x As Long" with "As" in column 24. "@@" makes the
  // variable Public, "[" writes a bare member line without Dim, and in the declarations section
  // "@" gives Private. A third word becomes a comment at column 49.
  if (t.startsWith(u'@') || t.startsWith(u'[')) {
    const bool pub = t.startsWith(QLatin1String("@@"));
    const bool member = t.startsWith(u'[');
    const QStringList w = words(pub ? 2 : 1);
    if (w.size() == 2 || w.size() == 3) {
      QString s;
      int column = 24;
      if (member) {
        s = Space(4) + w.at(0);
      } else if (pub) {
        s = QStringLiteral("Public ") + w.at(0);
        column = 28;
      } else if (declare) {
        s = QStringLiteral("Private ") + w.at(0);
        column = 28;
      } else {
        s = QStringLiteral("    Dim ") + w.at(0);
      }
      return withComment(padTo(s, column) + QStringLiteral("As ") + typeName(w.at(1)), w, 49);
    }
  }
  // The remaining forms need the kind or name of the enclosing procedure, which the declarations
  // section does not have.
  if (declare) return {};
  QString kind;
  if (header.contains(QLatin1String(" Sub ")) || header.startsWith(QLatin1String("Sub ")))
    kind = QStringLiteral("Sub");
  else if (header.contains(QLatin1String(" Function ")) || header.startsWith(QLatin1String("Function ")))
    kind = QStringLiteral("Function");
  else if (header.contains(QLatin1String(" Property ")) || header.startsWith(QLatin1String("Property ")))
    kind = QStringLiteral("Property");  // a header without Public or Private starts with the word
  if (kind.isEmpty()) return {};
  if (t == u"-") return Space(indent) + QStringLiteral("Exit ") + kind;
  // Return value: "== x" in the function Foo becomes "Foo = x". One of the two equals signs is
  // dropped and the procedure's name is put in front.
  if (t.startsWith(QLatin1String("==")) && t.size() > 2 && kind != u"Sub") {
    // A Property Get returns its value like a Function; the other property procedures return nothing.
    QString name = MRf_MemNm;
    // The name of a property procedure carries its kind as a suffix, and the five characters of
    // "(Get)" must go before the name can be assigned to.
    if (kind == u"Property") {
      if (!name.endsWith(QLatin1String("(Get)"))) return {};
      name.chop(5);
    }
    QString s = Space(indent) + name + u' ' + t.mid(1);
    if (!comment.isEmpty()) s = RTrim(s) + Space(gap) + comment;
    return s;
  }
  return {};
}

}  // namespace

bool Rev_Inc_Sta() {
  VB_PLACE("Mod_Post -> Rev_Inc_Sta");
  // A reference to the shared record, so clearing it here keeps the same text from being expanded
  // again by a later call.
  QString& recorded = MPs_EdtTx;
  try {
    if (Trim(recorded).isEmpty() || LTrim(recorded).startsWith(u'\'')) return false;
    if (MPs_EdtLn.toInt() + 1 != MRf_LinNo) return false;
    vbe::CodePane* pane = Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveCodePane() : nullptr;
    if (!pane) return false;
    vbe::CodeModule* module = pane->CodeModule();
    const int target = MRf_LinNo - 1;
    if (target < 1 || target > module->CountOfLines()) return false;
    QString typed = recorded;
    // Key code 13 is Enter. Pressed inside a line, it moves the tail to the caret's line while the
    // record still holds the whole text, so the tail is cut off. With "i++ : j = 1" split before
    // "j", typed becomes "i++ : " and the tail is not written twice.
    if (MPs_KeyCd == 13 && MRf_LinNo <= module->CountOfLines()) {
      const QString rest = LTrim(module->Lines(MRf_LinNo, 1));
      if (!Trim(rest).isEmpty()) {
        const int at = vb::InStrRev(typed, rest);
        if (at > 1) typed = typed.left(at - 1);
      }
    }
    // A numeric label stays in front of the rewritten statement: it may be the target of a GoTo or Resume.
    QString stripped = typed;
    Del_Label(stripped);
    const QString label = typed.left(typed.size() - stripped.size());
    MRf_Sentc = stripped;
    const bool hasComment = Sep_Comment();
    QString s = MRf_Sentc;
    const QString comment = hasComment ? MRf_SntCm : QString();
    // Measures the layout before the rewrite so that it can be put back afterwards. In "  i++
    // 'n" the indentation is 2 and the gap is 10 - 2 - (2 + 3) = 3.
    const int indent = s.isEmpty() ? 0 : std::max(0, int(stripped.indexOf(s)));
    const int gap = hasComment ? std::max(0, int(stripped.size() - comment.size()) - (indent + int(s.size()))) : 0;
    if (s.isEmpty() || s.startsWith(u'\'')) return false;
    const int blank = int(s.indexOf(u' '));
    const QString firstWord = blank > 0 ? s.left(blank) : s;
    // A line that starts with a keyword is left alone, except for Case and If: these can carry a
    // statement behind the colon or "Then", as in "If a Then i++".
    if (firstWord.compare(QLatin1String("Case"), Qt::CaseInsensitive) != 0 &&
        firstWord.compare(QLatin1String("If"), Qt::CaseInsensitive) != 0 && isKeyword(firstWord))
      return false;
    Edit_Guard guard(module);
    if (Mod_Main::MMn_DevMd) {
      // Refreshes MRf_MemNm and MRf_MemBL, from which the header line and the developer forms are
      // derived.
      Get_ACp_Inf();
      const QString t = s.simplified().isEmpty() ? QString() : Trim(QString(s).replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" ")));
      const QString header = MRf_MemNm == kDeclare ? QString() : module->Lines(MRf_MemBL, 1);
      const QString form = devForm(t, indent, gap, comment, LTrim(header));
      if (!form.isEmpty()) return Put_Lines(*module, {{target, label + form}});
    }
    // Each pass rewrites one operator and searches again, so a line with several statements is
    // fully expanded. The rewritten text has a single operator character between blanks, which
    // lets the loop come to an end.
    for (;;) {
      int p = 0;
      QString op;
      for (const char* o : {"--", "&&", "++"}) {
        const int at = InStr(s, QLatin1String(o));
        if (at > 1) {
          p = at;
          op = QLatin1String(o);
          break;
        }
      }
      if (p == 0) break;
      const int quote = InStr(s, QStringLiteral("\""));
      // With a quote before the operator, the operator may lie inside a string. The line is given
      // up and its record dropped.
      if (quote > 0 && quote <= p) {
        recorded.clear();
        return false;
      }
      QString r;
      int e = int(s.size()) + 1;
      // Collects the right operand from behind the operator up to a blank, a colon or the
      // operator's own character; leading ones of the first and last kind are skipped. e is the
      // position, counted from 1, at which the rest of the line resumes.
      for (int i = p + 2; i <= s.size(); ++i) {
        const QChar c = s.at(i - 1);
        if (c == u':') {
          e = i;
          break;
        }
        if (c == u' ' || c == op.at(0)) {
          if (!r.isEmpty()) {
            e = i;
            break;
          }
          continue;
        }
        r += c;
      }
      // Without an operand the step is 1: "i++" becomes "i = i + 1". "Else" is the next part of a
      // one-line If and not an operand, so the 1 goes in front of it. "&&" has no such default.
      const QString step = op != u"&&" && (r.isEmpty() || r.compare(QLatin1String("Else"), Qt::CaseInsensitive) == 0)
                               ? QStringLiteral("1 ")
                               : QString();
      QString v;
      // Reads the variable backwards from the operator, up to a blank or the colon of a preceding
      // statement.
      for (int i = p - 1; i >= 1; --i) {
        const QChar c = s.at(i - 1);
        if (c == u':') break;
        if (c == u' ') {
          if (!v.isEmpty()) break;
          continue;
        }
        v.prepend(c);
      }
      // Gives up without a variable, or when the right operand is a string cut at a blank: from "a
      // b" in quotes only the opening quote and the a would have been collected.
      if (v.isEmpty() || v.endsWith(u'"') || (r.startsWith(u'"') && (r.size() < 2 || !r.endsWith(u'"')))) {
        recorded.clear();
        return false;
      }
      s = s.left(p - 1) + QStringLiteral(" = ") + v + u' ' + op.at(0) + u' ' + step + r +
          (e < s.size() ? s.mid(e - 1) : QString());
    }
    s = Space(indent) + s;
    if (hasComment) s = RTrim(s) + Space(gap) + comment;
    recorded.clear();
    if (s == stripped) return false;
    return Put_Lines(*module, {{target, label + s}});
  } catch (...) {
    // The record is dropped on failure too, so the same line is not tried again, and the caller
    // still receives the error.
    recorded.clear();
    throw;
  }
}

// --- property procedures --------------------------------------------------------------------------------------

namespace {

// Whether a type is a value type: a built-in one (whole word), or an enum or user-defined type of the project.
bool valueType(const QString& type) {
  static const QStringList builtIn = {"Integer", "Long",   "Byte",     "String",  "Date",    "Boolean",
                                      "Single",  "Double", "Currency", "Variant", "LongLong", "LongPtr", "Decimal"};
  if (builtIn.contains(type)) return true;
  for (const auto& slot : MRf_MdlCl)
    for (const QString& def : slot.item.Def) {
      // Def records are separated by TABs: the name is in field 0 and the kind in field 2.
      const QString kind = def.section(u'\t', 2, 2);
      if ((kind == u"N" || kind == u"8") && def.section(u'\t', 0, 0) == type) return true;
    }
  return false;
}

// Writes a Get and a Let or Set procedure for one variable. The property name comes from the
// declaration's comment, else from the part of the variable name behind its first underscore, else
// from "p" and the variable name, which keeps the two names different.
QString propertyText(const QString& variable, const QString& type, QString comment) {
  QString property;
  // The comment can name the property on either side: "Width<text" and "text>Width" both give the
  // name Width and the description "text". A "<" in first position has no name in front of it and
  // does not count.
  const int lt = InStr(comment, QStringLiteral("<"));
  if (lt > 1) {
    property = Trim(comment.left(lt - 1));
    comment = comment.mid(lt);
  } else if (const int gt = InStr(comment, QStringLiteral(">")); gt > 0) {
    property = Trim(comment.mid(gt));
    comment = gt == 1 ? QString() : comment.left(gt - 1);
  }
  // Only the property name is trimmed: the description keeps the blanks next to its "<" or ">".
  if (property.isEmpty() && variable.contains(u'_')) property = variable.mid(variable.indexOf(u'_') + 1);
  if (property.isEmpty()) property = u'p' + variable;
  const QString what = (comment.isEmpty() ? variable : comment) + QStringLiteral("を");
  // A type not recognised as a value type is treated as an object, which needs Set in both
  // assignments and a Property Set in place of Property Let.
  const bool object = !valueType(type);
  const QString set = object ? QStringLiteral("Set ") : QString();
  const QStringList lines = {QString(),
                             QStringLiteral("' ") + what + QStringLiteral("通知"),
                             QStringLiteral("Public Property Get ") + property + QStringLiteral("() As ") + type,
                             Space(4) + set + property + QStringLiteral(" = ") + variable,
                             QStringLiteral("End Property"),
                             QString(),
                             QStringLiteral("' ") + what + QStringLiteral("設定"),
                             QStringLiteral("Public Property ") + (object ? QStringLiteral("Set ") : QStringLiteral("Let ")) +
                                 property + QStringLiteral("(NewValue As ") + type + u')',
                             Space(4) + set + variable + QStringLiteral(" = NewValue"),
                             QStringLiteral("End Property")};
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

}  // namespace

QString Gen_Pro_Txt(const QStringList& lines) {
  VB_PLACE("Mod_Post -> Gen_Pro_Prc");
  QString result;
  QString buffer;
  // Kept because the analysis works on shared registers. MRf_MdlNm gets this value back after the
  // loop.
  const QString module = MRf_MdlNm;
  for (const QString& line : lines) {
    // A continuation's indentation is not part of the statement: "As _" / "  Integer" reads "As Integer".
    buffer += buffer.isEmpty() ? line : LTrim(line);
    if (buffer.endsWith(QLatin1String(" _"))) {
      // Removes the underscore but leaves its blank, which then separates the joined parts:
      // "Public a _" and "  As Long" give "Public a As Long".
      buffer.chop(1);
      continue;
    }
    MRf_Sentc = buffer;
    buffer.clear();
    // Parses MRf_Sentc and leaves kind, name, type and comment in the MRf_Def registers.
    // Statements of a kind other than "V" add nothing to the result.
    Chk_Def_Inf(9, module);
    if (MRf_DefKd == u"V" && !MRf_DefNm.isEmpty()) result += propertyText(MRf_DefNm, MRf_DefTp, MRf_DefCm);
  }
  MRf_MdlNm = module;
  return result;
}

void Gen_Pro_Prc() {
  VB_PLACE("Mod_Post -> Gen_Pro_Prc");
  if (!Get_ACp_Inf()) return;
  const QString selected = Get_Sel_Chr(QStringLiteral("L"));
  if (MRf_SelLC == 0) return;
  const QString text = Gen_Pro_Txt(selected.split(QStringLiteral("\r\n")));
  if (text.isEmpty()) return;
  // A clipboard failure arrives as an error number and not as an exception. The message appears on
  // success alone, and the number is stored in MMn_ErrNo in both cases.
  const int error = Ign_Err([&] {
    win32::Clipboard::Clear();
    win32::Clipboard::SetText(text);
  });
  if (error == 0)
    Srv_Dsp_Msg(QStringLiteral("選択された変数のプロパティプロシージャをクリップボードに生成しました。    "), 4, 0, 0,
                QString());
  Mod_Main::MMn_ErrNo = error;
}

}  // namespace Mod_Post
