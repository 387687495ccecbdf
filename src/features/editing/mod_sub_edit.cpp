/*
 * Edits the code in the active code window: it inserts boilerplate templates, swaps assignments,
 * aligns comments and "As" clauses, re-indents a procedure and sets or removes numeric line
 * labels. The commands first read the caret or selection into the MRf_ registers, then work out
 * the new text, and then write it under an Edit_Guard. Templates are tried out on a copy of the
 * module and replayed on the real one once the size check passes. Re-indentation takes the numeric
 * labels off first, because its text pass would treat a labelled statement as a label line.
 */
#include "features/editing/mod_sub_edit.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/hook_links.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_history.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "features/editing/edit_guard.h"
#include "features/editing/edit_util.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vbe.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace Mod_Sub {

using namespace Mod_Ref;
using vb::InStr;
using vb::LTrim;
using vb::RTrim;
using vb::Space;
using vb::Trim;

namespace {

const QString kDeclare = QStringLiteral("%Declare");
const QString kCrLf = QStringLiteral("\r\n");

// --- boilerplate insertion ------------------------------------------------------------------------------------

// One write of an insertion: a template line put in before the line, or appended to it (replacing it).
struct InsStep {
  // The line number holds at the moment of this write, after the earlier steps, so the steps must
  // be replayed in their order.
  bool append = false;
  int line = 0;
  QString text;
};

// The insertion is first made in a copy of the module's lines, so its size is known before the module changes.
struct InsRun {
  vbe::CodeModule* module = nullptr;  // the copy
  QString header;                     // the member's declaration statement in one text
  QString user, company;
  std::vector<InsStep> steps;         // the writes, in order, for the module itself
};

// Replaces "%Date<format>%" (or "%Time<format>%") by the formatted moment; an unclosed marker, and a format the
// run time cannot apply, leave the text as it was.
void expandMoment(QString& text, const QString& marker, bool date) {
  const int p = int(text.indexOf(marker, 0, Qt::CaseInsensitive)) + 1;
  if (p == 0) return;
  if (p + 6 > text.size()) return;
  // The format starts behind the five characters of the marker, and the search starts one further
  // on, so it has at least one character. In "%Dateyyyy%" the closing sign is at 10 and the format
  // is the 4 characters from position 6. A closing sign behind a line break does not belong to
  // this marker.
  const int close = InStr(p + 6, text, QStringLiteral("%"));
  const int lineBreak = InStr(p + 6, text, kCrLf);
  if (close == 0 || (lineBreak != 0 && close > lineBreak)) return;
  const QString format = vb::Mid(text, p + 5, close - p - 5);
  const QDateTime now = Srv_Links::Now();
  QString value;
  if (Ign_Err([&] { value = date ? vb::Format(now.date(), format) : vb::Format(now.time(), format); }) != 0) return;
  text = vb::Replace(text, vb::Mid(text, p, close - p + 1), value);
}

void Ins_Line(InsRun& run, int offset, const QString& line, const QString& name) {
  VB_PLACE("Mod_Sub -> Ins_Line");
  // Counts from the selection's first line. The caller raises the offset for each written line, so
  // the template's lines land below one another.
  const int target = MRf_SelSL + offset;
  const int count = run.module->CountOfLines();
  // Whether the line is appended is the template's own choice: a value that ends in "|" never turns an
  // insertion into the replacement of a code line.
  const bool append = line.endsWith(u'|') && target <= count;
  QString text;
  // The bars of an appended template are its markers and go; the code line it joins keeps every character, the
  // bars in its strings and comments too. They wait under a character that none of the texts holds while the
  // placeholders are replaced.
  QChar codeBar = u'|';
  if (append) {
    QString code = run.module->Lines(target, 1);
    // Keeps the code and the appended text apart when neither brings a blank.
    if (!code.endsWith(u' ') && !line.startsWith(u' ')) code += u' ';
    // Gathers the code, the template and the values that may be put in, so the character chosen
    // from the private use area cannot be mistaken for one of theirs.
    const QString texts = code + line + MRf_MdlNm + MRf_MemNm + run.user + run.company + name;
    for (char16_t c = 0xE000; c <= 0xF8FF && codeBar == u'|'; ++c)
      if (!texts.contains(QChar(c))) codeBar = QChar(c);
    code.replace(u'|', codeBar);
    text = code + line;
  } else {
    // An append marker that points past the last line has no code to join. Its bar is dropped and
    // the line is inserted like the others.
    text = line.endsWith(u'|') ? line.left(line.size() - 1) : line;
  }
  // The markers are replaced ignoring letter case, and only that: a marker written in full-width letters is ordinary
  // text. Only the decision which lines to emit looks at their exact case.
  for (const auto& [marker, value] : {std::pair{QStringLiteral("%MN"), MRf_MdlNm},
                                      std::pair{QStringLiteral("%PN"), MRf_MemNm},
                                      std::pair{QStringLiteral("%UN"), run.user},
                                      std::pair{QStringLiteral("%CN"), run.company}})
    text.replace(marker, value, Qt::CaseInsensitive);
  for (const QString& marker : {QStringLiteral("%ANT"), QStringLiteral("%ANS")})
    text.replace(marker, name, Qt::CaseInsensitive);
  // This marker has done its work once the caller has chosen the line, so it leaves no text
  // behind.
  text.replace(QStringLiteral("%RV"), QString(), Qt::CaseInsensitive);
  if (text.contains(QStringLiteral("%Exit"), Qt::CaseInsensitive)) {
    QString exitText;
    // A nonzero MRf_PrcKd stands for a property procedure. Otherwise the declaration line tells a
    // Sub from a Function.
    if (MRf_PrcKd != 0) {
      exitText = QStringLiteral("Exit Property");
    } else {
      const QString head = run.module->Lines(MRf_MemBL, 1);
      exitText = (head.contains(QLatin1String(" Sub ")) || head.startsWith(QLatin1String("Sub")))
                     ? QStringLiteral("Exit Sub")
                     : QStringLiteral("Exit Function");
    }
    text.replace(QStringLiteral("%Exit"), exitText, Qt::CaseInsensitive);
  }
  expandMoment(text, QStringLiteral("%Date"), true);
  expandMoment(text, QStringLiteral("%Time"), false);
  if (text.contains(QStringLiteral("%PT"), Qt::CaseInsensitive) && MRf_MdlCl.count() > 0) {
    const QString module = MRf_MdlNm, member = MRf_MemNm;
    // Cleared first, so that a kind left over from an earlier lookup is not taken for this
    // member's.
    MRf_MemKd.clear();
    Set_Mem_Fld(module, member);
    // The two names are put back because the template's following lines still replace "%MN" and
    // "%PN" from these registers.
    MRf_MdlNm = module;
    MRf_MemNm = member;
    const bool entry = MRf_MemKd == u"0" || member == u"Main" || MRf_AdrCl.contains(member);
    text.replace(QStringLiteral("%PT"), entry ? QStringLiteral("E") : QStringLiteral("S"), Qt::CaseInsensitive);
  }
  if (append) {
    // Order matters: the template's bars go first, then the code's own bars return from their
    // substitute. Appending " ' %PN|" to x = "a|b" in the member Foo gives x = "a|b" ' Foo. Line
    // breaks are removed because the result replaces exactly one line.
    text.remove(u'|');
    text.replace(codeBar, u'|');
    text.remove(u'\r');
    text.remove(u'\n');
    run.module->ReplaceLine(target, text);
    run.steps.push_back({true, target, text});
    return;
  }
  // A target beyond the end is moved to the position just behind the last line, and the step
  // records that same position for the replay.
  run.module->InsertLines(std::min(target, count + 1), text);
  run.steps.push_back({false, std::min(target, count + 1), text});
}

}  // namespace

void Ins_State(int index) {
  VB_PLACE("Mod_Sub -> Ins_State");
  if (index < 1 || index > Mod_Main::MMn_StaLs.size()) return;
  const QString entry = Mod_Main::MMn_StaLs.at(index - 1);
  const int sep = InStr(entry, QStringLiteral("#||||#"));
  // The separator is six characters long and sep counts from 1, so sep + 5 is the index of the
  // first character behind it. An entry without a separator has no text to insert.
  const QString text = sep > 0 ? entry.mid(sep + 5) : QString();
  if (text.isEmpty()) return;
  Pointer_Guard pointer(11);
  if (text.contains(QLatin1String("%PT"))) Srv_Links::call(Hook_Links::Get_Pgm_Inf, false);
  if (!Get_ACp_Inf()) return;
  if (MRf_SelSL == 1) return;
  vbe::CodePane* pane = Mod_Main::MMn_VBEOb->ActiveCodePane();
  if (!pane) return;
  vbe::CodeModule* target = pane->CodeModule();
  // The copy receives the lines alone. The insertion is carried out on it in full before the
  // module is touched.
  vbe::CodeModule copy(nullptr);
  copy.setLineList(target->lines());
  InsRun run;
  run.module = &copy;
  std::tie(run.user, run.company) = Snp_Names();
  const QStringList lines = text.split(QStringLiteral("#vbCrLf#"));
  // Emptied here because the declarations section skips the argument lookup below and must not see
  // an earlier procedure's arguments.
  MRf_ArgCl.clear();
  if (MRf_MemNm != kDeclare) {
    // Joins a declaration spread over several lines, dropping the underscores, so the test for a
    // return value sees the whole statement.
    for (int i = MRf_MemBL; i >= 1 && i <= run.module->CountOfLines(); ++i) {
      run.header += LTrim(run.module->Lines(i, 1));
      if (!run.header.endsWith(u'_')) break;
      run.header.chop(1);
    }
    Keep_Member([] { Set_Arg_Inf(); });
  }
  const QStringList args = MRf_ArgCl;
  MRf_SelLC = MRf_SelEL - MRf_SelSL + 1;
  const int first = MRf_SelSL;
  int deleted = 0;
  if (MRf_SelLC > 1) {
    if (MRf_SelEC == 1) MRf_SelLC = MRf_SelEL - MRf_SelSL;
    deleted = MRf_SelLC;
    run.module->DeleteLines(first, deleted);
  }
  const QString module = MRf_MdlNm;
  int offset = 0;
  const auto argName = [&](const QString& rec) {
    Set_VCs_Inf(rec);
    // Ins_Line replaces "%MN" from this register, so it gets its value back after the argument
    // record has been read.
    MRf_MdlNm = module;
    return MRf_DefNm;
  };
  const bool returnsValue = run.header.contains(QLatin1String("Property Get ")) ||
                            run.header.contains(QLatin1String("Function "));
  // A template line can produce no line, one or several. For the arguments a, b and c, a "%ANT"
  // line is written once with a, and a "%ANS" line twice, with b and c. A "%RV" line appears only
  // where the procedure returns a value. These tests look at exact letter case, and the first that
  // fits decides.
  for (const QString& line : lines) {
    if (line.contains(QLatin1String("%ANT"))) {
      if (!args.isEmpty()) {
        Ins_Line(run, offset, line, argName(args.first()));
        ++offset;
      }
    } else if (line.contains(QLatin1String("%ANS"))) {
      for (int i = 1; i < args.size(); ++i) {
        Ins_Line(run, offset, line, argName(args.at(i)));
        ++offset;
      }
    } else if (line.contains(QLatin1String("%RV"))) {
      if (returnsValue) {
        Ins_Line(run, offset, line, QString());
        ++offset;
      }
    } else if (line.endsWith(QLatin1String("%L"))) {
      // The stop marker ends the text; its line is written as it stands.
      Ins_Line(run, offset, line, QString());
      break;
    } else {
      Ins_Line(run, offset, line, QString());
      ++offset;
    }
  }
  // The module must stay one its save writes: measured with the insertion made, before anything changes.
  if (const vbe::VBComponent* component = target->Parent()) {
    const QStringList after = copy.lineList();
    if (!Chk_Cod_Siz(*component, &after, QString())) return;
  }
  Edit_Guard guard(target);
  // The same deletion was made in the copy before the steps were recorded, so it has to come first
  // for their line numbers to fit.
  if (deleted > 0) target->DeleteLines(first, deleted);
  for (const InsStep& step : run.steps) {
    if (step.append) {
      target->ReplaceLine(step.line, step.text);
      // The caret goes behind the appended text. The column counts a double-byte character as two.
      const int column = vb::LenB932(step.text) + 1;
      pane->SetSelection(step.line, column, step.line, column);
    } else {
      target->InsertLines(step.line, step.text);
      Edit_Stamp(module, true);
    }
  }
}

// --- assignment reversal and alignment ------------------------------------------------------------------------

namespace {

// The line split at its trailing comment: the code part, the comment (from its apostrophe), and whether the
// statement register holds the trimmed code.
struct LineParts {
  bool comment = false;   // a trailing comment
  bool wholeComment = false;
  QString statement;      // MRf_Sentc after the split
  QString remark;         // from the apostrophe to the end
  int apostrophe = -1;    // 0-based index of the comment's apostrophe
};

// Overwrites MRf_Sentc and MRf_SntCm. The remark is meaningful only when comment is set.
LineParts splitLine(const QString& line) {
  LineParts p;
  MRf_Sentc = line;
  p.comment = Sep_Comment();
  p.statement = MRf_Sentc;
  p.remark = MRf_SntCm;
  p.wholeComment = LTrim(line).startsWith(u'\'');
  // The remark reaches to the end of the line, so the lengths give its start: "x = 1 'a" has 8
  // characters, the remark 2, and the apostrophe is at index 6.
  if (p.comment) p.apostrophe = int(line.size() - p.remark.size());
  return p;
}

}  // namespace

void Rev_Let_Sta() {
  VB_PLACE("Mod_Sub -> Rev_Let_Sta");
  if (!Chk_Edt_Mod()) return;
  Get_Sel_Chr(QStringLiteral("L"));
  if (MRf_SelLC == 0) return;
  vbe::CodeModule* module = Mod_Main::MMn_VBEOb->ActiveCodePane()->CodeModule();
  Edit_Guard guard(module);
  // Changes are collected first and handed over together after the loop, so the lines are read in
  // their old state.
  std::vector<std::pair<int, QString>> changes;
  for (int n = MRf_SelSL; n <= MRf_SelEL; ++n) {
    const QString line = module->Lines(n, 1);
    if (LTrim(line).startsWith(u'\'')) continue;
    const LineParts parts = splitLine(line);
    QString code = line;
    int gap = 0;
    if (parts.comment) {
      code = RTrim(line.left(parts.apostrophe));
      // Remembers the blanks in front of the comment, so it keeps its distance from the swapped
      // code.
      gap = parts.apostrophe - int(code.size());
    }
    const QString& s = parts.statement;
    const QString eq = QStringLiteral(" = ");
    // Exactly one " = " is required: "x = y = z" is an assignment of a comparison and cannot be
    // reversed.
    if (s.count(eq) != 1) continue;
    const int at = int(s.indexOf(eq));
    const QString left = s.left(at);
    const QString right = s.mid(at + 3);
    // A blank on either side means more than a plain name, as in "Set a = b" or "a = b + 1", and
    // such lines stay as they are.
    if (right.isEmpty() || left.isEmpty() || right.contains(u' ') || left.contains(u' ')) continue;
    // A right side that converts to a number, "(1)" and "1,000" as well as "-1", is no place to assign to.
    if (right.startsWith(u'"') || vb::IsNumeric(right)) continue;
    // The split is searched again in the real line, because the statement register has lost the
    // indentation. "    a = b  ' n" becomes "    b = a  ' n".
    const int split = int(code.indexOf(eq));
    if (split < 0) continue;
    const QString codeLeft = code.left(split);
    const int indent = int(codeLeft.size() - LTrim(codeLeft).size());
    const QString changed = Space(indent) + Trim(code.mid(split + 3)) + eq + Trim(codeLeft) + Space(gap) +
                            (parts.comment ? parts.remark : QString());
    if (changed != line) changes.emplace_back(n, changed);
  }
  Put_Lines(*module, changes);
}

// Mode 1 aligns trailing comments, other modes the "As" of declarations. The first selected line
// that has one sets the column and stays unchanged; the following ones are moved to it.
void Alg_CmA_Pos(int mode) {
  VB_PLACE("Mod_Sub -> Alg_CmA_Pos");
  if (!Chk_Edt_Mod()) return;
  Get_Sel_Chr(QStringLiteral("L"));
  if (MRf_SelLC == 0) return;
  vbe::CodeModule* module = Mod_Main::MMn_VBEOb->ActiveCodePane()->CodeModule();
  Edit_Guard guard(module);
  std::vector<std::pair<int, QString>> changes;
  int target = 0;
  for (int n = MRf_SelSL; n <= MRf_SelEL; ++n) {
    const QString line = module->Lines(n, 1);
    const LineParts parts = splitLine(line);
    int anchor = -1;
    if (mode == 1) {
      if (!parts.comment) continue;
      anchor = parts.apostrophe;
    } else {
      if (!parts.statement.contains(QLatin1String(" As "))) continue;
      anchor = int(line.indexOf(QLatin1String(" As ")));
      if (anchor < 0) continue;
      // Steps over the blank, so the anchor is the "A" of "As" and the blanks in front of it can
      // be changed.
      ++anchor;
    }
    const int column = vb::LenB932(line.left(anchor)) + 1;
    // Columns start at 1, so 0 can mean that no column has been set yet.
    if (target == 0) {
      target = column;
      continue;
    }
    QString changed = line;
    if (column < target) {
      changed = line.left(anchor) + Space(target - column) + line.mid(anchor);
    } else if (column > target) {
      // Moving left can use up only the blanks in front of the anchor. last ends on the last
      // character of the text before them, and a line with nothing there is left alone.
      int last = anchor - 1;
      while (last >= 0 && line.at(last) == u' ') --last;
      if (last < 0) continue;
      const int d = vb::LenB932(line.left(last + 1)) + 1;
      // d is the column right behind the text, and at least one blank must remain. With d = 16 and
      // a target of 20, four blanks are written; with d = 20 the line stays as it is.
      if (d >= target) continue;
      changed = line.left(last + 1) + Space(target - d) + line.mid(anchor);
    }
    if (changed != line) changes.emplace_back(n, changed);
  }
  Put_Lines(*module, changes);
}

// --- re-indentation -------------------------------------------------------------------------------------------

namespace {

// Compares with exact letter case, so it relies on keywords being written the way the lists spell
// them.
bool isOneOf(const QString& w, std::initializer_list<const char*> words) {
  for (const char* x : words)
    if (w == QLatin1String(x)) return true;
  return false;
}

int leadingBlanks(const QString& s) {
  int n = 0;
  while (n < s.size() && s.at(n) == u' ') ++n;
  return n;
}

// Computes the indentation of a procedure body, one statement at a time. The stack of open blocks
// gives the depth. Comment lines wait until the next statement is known and then take its level,
// so a remark above "Else" lines up with the "Else". finish must be called at the end, or waiting
// comments are lost.
class Indenter {
 public:
  Indenter(int base, int step, bool declarations) : base_(base), step_(step), declarations_(declarations) {}

  void statement(const QStringList& lines) {
    const QString t = Trim(lines.join(kCrLf));
    // Empty lines and labels end the wait of pending comments, which are then written at the level
    // inside the current block.
    if (t.isEmpty() || isLabel(t)) {
      flush(false);
      write(lines, false);
      return;
    }
    if (t.startsWith(u'\'')) {
      pending_.push_back(lines);
      return;
    }
    MRf_Sentc = t;
    Sep_Comment();
    const QStringList words = MRf_Sentc.split(u' ');
    const QString w1 = words.value(0);
    const QString w2 = words.value(1);
    const QString wl = words.isEmpty() ? QString() : words.last();
    enum { Ordinary, Opener, Closer, Middle } kind = Ordinary;
    // An If whose last word is not "Then" is a one-line statement. It opens no block and must not
    // go on the stack, since no "End If" would take it off.
    if (isOneOf(w1, {"If", "Select", "For", "Do", "While", "With"}) && !(w1 == u"If" && wl != u"Then"))
      kind = Opener;
    else if (isOneOf(w1, {"Next", "Loop", "Wend"}) || (w1 == u"End" && isOneOf(w2, {"If", "Select", "With"})))
      kind = Closer;
    else if (isOneOf(w1, {"Else", "ElseIf", "Case"}))
      kind = Middle;
    // Turns true at the first statement that is not a declaration, or at the first statement of
    // whatever kind when declarations are to be indented too.
    if (!executable_) executable_ = declarations_ || !isOneOf(w1, {"Dim", "Static", "Const"});
    // Openers go on the stack before the line is written and closers come off after it, so both
    // are written with their own block on the stack. write takes one level off for them. With a
    // step of 4 and no base, "If" and "End If" get 4 blanks and the lines between them 8.
    if (kind == Opener) stack_.push_back(w1);
    if (kind != Ordinary) lastBlock_ = w1;
    flush(kind != Ordinary);
    write(lines, kind != Ordinary);
    // A surplus closing statement finds the stack empty and is ignored.
    if (kind == Closer && !stack_.isEmpty()) stack_.removeLast();
  }

  void finish() { flush(false); }
  QStringList& output() { return out_; }

 private:
  static bool isLabel(const QString& t) {
    // A label has neither a blank nor an apostrophe before its first colon, so "a = 1: b = 2" is
    // not taken for one. A number in front of a colon is.
    const int colon = int(t.indexOf(u':'));
    if (colon < 0) return false;
    const QString before = t.left(colon);
    return !before.contains(u' ') && !before.contains(u'\'');
  }

  void flush(bool block) {
    for (const QStringList& c : pending_) write(c, block);
    pending_.clear();
  }

  void write(const QStringList& lines, bool block) {
    int level = 0;
    const int depth = int(stack_.size()) - (block && !stack_.isEmpty() ? 1 : 0);
    // Select counts twice because its Case lines stand one level in and their statements two. A
    // Case line loses the whole Select as its own block and gets one level back below.
    for (int i = 0; i < depth; ++i) level += stack_.at(i) == u"Select" ? 2 : 1;
    if (block && lastBlock_.startsWith(QLatin1String("Case"))) ++level;
    // Lines that begin with three apostrophes, and the declarations before the first executable
    // statement, keep their own layout and lose no more than the base.
    const bool keep = LTrim(lines.value(0)).startsWith(QLatin1String("'''")) || (stack_.isEmpty() && !executable_);
    // The base's blanks come off every line first; a continuation's extra indentation is what is left over.
    const int firstLead = std::max(0, leadingBlanks(lines.value(0)) - base_);
    for (int i = 0; i < lines.size(); ++i) {
      const QString& line = lines.at(i);
      const int lead = leadingBlanks(line);
      if (line.isEmpty()) {
        // An empty line stays empty; as the body's first line it is written as one TAB.
        out_.push_back(out_.empty() ? QStringLiteral("\t") : QString());
        continue;
      }
      if (keep) {
        out_.push_back(line.mid(std::min(lead, base_)));
        continue;
      }
      const int kept = std::max(0, lead - base_);
      // A continuation keeps what it was indented beyond its first line. With no base, a first
      // line at 4 and a continuation at 12, the extra is 8 blanks on top of the new level.
      const int extra = i > 0 && kept > firstLead ? kept - firstLead : 0;
      out_.push_back(Space(extra + (level + 1) * step_ + base_) + Trim(line));
    }
  }

  const int base_, step_;
  const bool declarations_;
  // The first words of the open blocks, the innermost last.
  QStringList stack_;
  QString lastBlock_;
  bool executable_ = false;
  std::vector<QStringList> pending_;
  QStringList out_;
};

}  // namespace

// Works on text alone and returns one line for each line of the body, so line numbers taken before
// stay valid after. Lines are collected until one does not end in " _" and are then passed on as
// one statement.
QStringList Rev_Idt_Txt(const QStringList& body, int base, int step, bool declarations) {
  VB_PLACE("Mod_Sub -> Rev_Idt_Lop");
  Indenter run(base, step, declarations);
  run.output().reserve(body.size());
  QStringList buffer;
  for (const QString& line : body) {
    buffer.push_back(line);
    if (!RTrim(line).endsWith(QLatin1String(" _"))) {
      run.statement(buffer);
      buffer.clear();
    }
  }
  // The body may end in an open continuation. Its lines are still written, so none is missing from
  // the result.
  if (!buffer.isEmpty()) run.statement(buffer);
  run.finish();
  return run.output();
}

void Rev_Indent() {
  VB_PLACE("Mod_Sub -> Rev_Indent");
  if (!Chk_Run_Fnc()) return;
  if (!Get_ACp_Inf() || MRf_MemNm == kDeclare) return;
  const bool timer = Srv_Links::call_or(Srv_Links::Set_Timer, false, false);
  vbe::CodePane* pane = Mod_Main::MMn_VBEOb->ActiveCodePane();
  vbe::CodeModule* module = pane->CodeModule();
  Edit_Guard guard(module);
  // The numbers must go first: "10: If a Then" would pass as a label line, its block would not be
  // opened, and the lines inside would get the wrong depth.
  Set_LNo_Key(2);
  // Reads the position again after the labels have been removed, since the values below are taken
  // from these registers.
  Get_ACp_Inf();
  Pointer_Guard pointer(11);
  const int caretLine = MRf_LinNo;
  const int topLine = MRf_TopLn;
  const int last = std::min(MRf_MemSL + MRf_MemCL - 1, module->CountOfLines());
  int base = 0;
  int headerEnd = MRf_MemBL;
  for (int n = MRf_MemBL; n <= last; ++n) {
    const QString line = module->Lines(n, 1);
    if (n == MRf_MemBL) base = leadingBlanks(line);
    headerEnd = n;
    if (!RTrim(line).endsWith(u'_')) break;
  }
  const int first = headerEnd + 1;
  QStringList body;
  // The body stops in front of the closing line, which therefore keeps its own indentation.
  for (int n = first; n <= last; ++n) {
    const QString line = module->Lines(n, 1);
    const QString t = LTrim(line);
    if (t.startsWith(QLatin1String("End Sub")) || t.startsWith(QLatin1String("End Function")) ||
        t.startsWith(QLatin1String("End Property")))
      break;
    body.push_back(line);
  }
  if (!body.isEmpty()) {
    const auto& si = Mod_SysInf::SysInf;
    const int step = std::clamp(int(si.get(store::SI::IdtCn)), 1, 16);
    const QStringList out = Rev_Idt_Txt(body, base, step, si.get(store::SI::RevDS) == 1);
    if (out != body) {
      // The labels taken off above go back with the lines when the indented body would not fit.
      if (!Chk_Cod_Chg(*module, first, int(body.size()), out.join(kCrLf), QString())) {
        guard.restore();
        return;
      }
      // The number of lines stays the same, so the remembered caret and top lines still point at
      // the same statements.
      module->DeleteLines(first, int(body.size()));
      module->InsertLines(first, out.join(kCrLf));
    }
  }
  pane->setTopLine(topLine);
  pane->SetSelection(caretLine, 1, caretLine, 1);
  Exc_IDE_Cmd(QStringLiteral("Book"));
  if (!Mod_Main::MMn_TolFm.isEmpty()) {
    if (Mod_Main::MMn_TolFm == u"Frm_Control") {
      const Hook_Links::FormInfo tool = Srv_Links::call_or(Hook_Links::toolWindow, Hook_Links::FormInfo());
      // The tool window is called only when it shows the member that was just indented.
      if (tool.module == MRf_MdlNm && tool.member == MRf_MemNm)
        Srv_Links::call(Hook_Links::callForm, QStringLiteral("Frm_Control"), QStringLiteral("Dsp_Start_Proc"));
    }
    Srv_Links::call(Srv_Links::Set_Timer, timer);
  }
}

// --- numeric line labels --------------------------------------------------------------------------------------

QString Del_Num_Label(const QString& line, bool* had) {
  if (had) *had = false;
  const QString t = LTrim(line);
  const int colon = int(t.indexOf(u':'));
  // Without a colon, or with nothing in front of it, there is no number to remove.
  if (colon < 1) return line;
  for (int i = 0; i < colon; ++i)
    if (t.at(i) < u'0' || t.at(i) > u'9') return line;
  if (had) *had = true;
  // Only the label goes: the blanks before it stay, and of what follows its colon only the one blank it wrote.
  QString rest = t.mid(colon + 1);
  if (rest.startsWith(u' ')) rest.remove(0, 1);
  // Example: "    12:   x = 1" keeps its four leading blanks and two of the three behind the
  // colon.
  return line.left(line.size() - t.size()) + rest;
}

int Set_LNo_Mem(vbe::CodeModule* module, int first, int body, int last, int mode, bool skipConst) {
  int changed = 0;
  bool continued = false;
  last = std::min(last, module->CountOfLines());
  for (int n = first; n <= last; ++n) {
    const QString line = module->Lines(n, 1);
    if (mode == 2) {
      bool had = false;
      const QString bare = Del_Num_Label(line, &had);
      if (had) {
        module->ReplaceLine(n, bare);
        ++changed;
      }
      continue;
    }
    bool had = false;
    const QString bare = Del_Num_Label(line, &had);
    const QString t = Trim(bare);
    const int colon = int(t.indexOf(u':'));
    // An empty name before the colon is no number either: the line carries a named label.
    const bool named = colon >= 0 && !t.left(colon).contains(u' ') && !vb::IsNumericLiteral(t.left(colon));
    // Lines up to body, the declaration, get no label. Neither does a continuation, which is the
    // middle of a statement, nor a line that already has a named label.
    bool qualifies = n > body && !t.isEmpty() && !continued && !named && !t.endsWith(u':');
    if (qualifies) {
      for (const char* p : {"'", "#", "On Error ", "Dim ", "Static ", "Case ", "Else ", "Exit ", "End "})
        if (t.startsWith(QLatin1String(p))) qualifies = false;
      if (skipConst && t.startsWith(QLatin1String("Const "))) qualifies = false;
    }
    if (qualifies) {
      // The label goes in front of the indentation, followed by one blank. Del_Num_Label takes off
      // exactly this much, so setting and removing restores the line.
      const QString labelled = QString::number(n - first + 1) + QStringLiteral(": ") + bare;
      if (labelled != line) {
        module->ReplaceLine(n, labelled);
        ++changed;
      }
    }
    // Updated for lines without a label too, so the continuation lines of the declaration are
    // recognised.
    continued = RTrim(t).endsWith(u'_');
  }
  return changed;
}

void Set_LNo_Key(int mode) {
  VB_PLACE("Mod_Sub -> Set_LNo_Key");
  if (!Get_ACp_Inf() || MRf_MemNm == kDeclare) return;
  if (mode == 2) {
    Keep_Member([] { Set_Sif_Inf(); });
  }
  vbe::CodeModule* module = Mod_Main::MMn_VBEOb->ActiveCodePane()->CodeModule();
  Edit_Guard guard(module);
  // Numbers count from the member's first line, which can lie above its declaration. Const lines
  // are labelled here because skipConst is off.
  const int changed = Set_LNo_Mem(module, MRf_MemSL, MRf_MemBL, MRf_MemSL + MRf_MemCL - 1, mode, false);
  if (mode == 2 && changed > 0) Edit_Stamp(MRf_MdlNm, true);
}

}  // namespace Mod_Sub
