/*
 * Colours Visual Basic code for rich-text display. A line gets an array with one attribute per
 * character, several passes fill it, and writeRuns sends stretches of equal attributes to
 * Set_RTx_Txt. Set_KWd_Lin does this for a single line with search hits or names, Set_KWd_Txt for
 * the whole text of a box, which it then reloads, and Set_KWd_Dif for one row of a comparison. An
 * attribute joins a colour index with flag bits, and 0 means that no style applies. Comments are
 * split off through shared registers: MRf_Sentc must be set just before Sep_Comment, which leaves
 * the comment in MRf_SntCm.
 */
#include "core/hooks/kwd_colour.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/mod_forms.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/form.h"
#include "platform/forms/rich_text_box.h"
#include "platform/scripting/reg_exp.h"
#include "platform/scripting/vb_string.h"

#include <vector>

using store::SI::ClrOth;

namespace {

auto& si() { return Mod_SysInf::SysInf; }

using Atts = std::vector<Kwd_Att>;

const QString kNameBounds = QStringLiteral(" ()[]!.:,'\"");
// Type suffixes are a boundary only behind a word: Set_KWd_Txt finds Total in Total% but not in
// %Total.
const QString kTypeChars = QStringLiteral("%&!#$@");

// Clips at both ends, while the end is still counted from the unclipped start: from -2 with count
// 5 fills 0 to 2. Callers may therefore pass the whole line length as count.
void fill(Atts& a, int from, int count, Kwd_Att v) {  // 0-based from
  for (int i = std::max(0, from); i < from + count && i < int(a.size()); ++i) a[size_t(i)] = v;
}

// Counts blanks only; a tab ends the lead and belongs to the text.
int leadOf(const QString& s) {
  int n = 0;
  while (n < s.size() && s.at(n) == QLatin1Char(' ')) ++n;
  return n;
}

// Only trailing blanks go, so positions in the rest stay valid.
QString rtrim(const QString& s) {
  int n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
}

// The text with the given characters turned into blanks, positions kept.
QString blankOut(QString s, const QString& chars) {
  for (QChar& c : s)
    if (chars.contains(c)) c = QLatin1Char(' ');
  return s;
}

// Keeps the position with the text, so that a word can be coloured in the full line by adding the
// offset of the split part.
struct Word {
  QString text;
  int pos;  // 0-based in the split text
};
// Runs of blanks give no empty words: "If  x" gives If at 0 and x at 4.
std::vector<Word> splitWords(const QString& s) {
  std::vector<Word> out;
  int i = 0;
  while (i < s.size()) {
    while (i < s.size() && s.at(i) == QLatin1Char(' ')) ++i;
    const int start = i;
    while (i < s.size() && s.at(i) != QLatin1Char(' ')) ++i;
    if (i > start) out.push_back({s.mid(start, i - start), start});
  }
  return out;
}

// Writes the line as runs of equal attributes; the last run gets the tail appended when given.
void writeRuns(const QString& line, const Atts& a, const QString& tail, bool tailInLastRun) {
  // The attribute array must be at least as long as the line. "Dim x" with the keyword style on
  // Dim goes out as two runs, "Dim" and " x". An empty line writes nothing, not even the tail.
  int i = 0;
  while (i < line.size()) {
    int j = i + 1;
    while (j < line.size() && a[size_t(j)] == a[size_t(i)]) ++j;
    const Kwd_Att v = a[size_t(i)];
    QString text = line.mid(i, j - i);
    // Inside the last run the tail shares its attributes, so a line break needs no run of its own.
    if (j >= line.size() && tailInLastRun) text += tail;
    Set_RTx_Txt(text, 0, qint32(v & kAttColour), (v & kAttUnderline) ? 1 : 0, (v & kAttBold) ? 1 : 0,
                (v & kAttItalic) ? 1 : 0, (v & kAttStrike) ? 1 : 0);
    i = j;
  }
}

// The settings are read on each call, so a changed colour counts from the next line on. Keywords
// and ordinary comments pass 0 for underline.
Kwd_Att styleKwd() { return Kwd_Style(quint32(si().get(store::SI::ClrKwd)), 0, si().get(store::SI::BldKwd), si().get(store::SI::ItlKwd)); }
Kwd_Att styleCmt() { return Kwd_Style(quint32(si().get(store::SI::ClrCmt)), 0, si().get(store::SI::BldCmt), si().get(store::SI::ItlCmt)); }
Kwd_Att styleCm1() {
  return Kwd_Style(quint32(si().get(store::SI::ClrCm1)), si().get(store::SI::UdlCm1), si().get(store::SI::BldCm1), si().get(store::SI::ItlCm1));
}
Kwd_Att styleCm2() {
  return Kwd_Style(quint32(si().get(store::SI::ClrCm2)), si().get(store::SI::UdlCm2), si().get(store::SI::BldCm2), si().get(store::SI::ItlCm2));
}
Kwd_Att styleOther() { return Kwd_Style(quint32(si().get(ClrOth)), 0, 0, 0); }

bool isKeyword(const QString& w) { return Mod_Ref::MRf_KWdBn.contains(w); }

}  // namespace

bool Chk_SQL_Kwd(const QString& word) {
  static const QString words = QStringLiteral(
      " ALL AND ANY AS ASC BETWEEN BY CROSS DELETE DESC DISTINCT EXISTS FROM FULL GROUP HAVING IN INNER  INSERT INTO "
      "IS JOIN LEFT LIKE NOT ON OR ORDER OUTER RIGHT SELECT SET SOME UNION UNION ALL UPDATE  USING VALUES WHERE WHEN "
      "ELSE END ");
  // The blanks around the word allow whole entries only, so OR is not found through ORDER alone. A
  // word that holds a blank is refused first, otherwise "AND ANY" would match two neighbours.
  // Letter case is ignored.
  return !word.isEmpty() && !word.contains(u' ') && vb::InStr(words, u' ' + word + u' ', vb::Compare::Text) > 0;
}

Kwd_Att Kwd_Style(quint32 colour, int underline, int bold, int italic) {
  // The colour becomes an index and the flags are added to it as bits; any nonzero flag argument
  // switches its flag on.
  Kwd_Att a = Kwd_Att(Set_RTx_CIx(colour));
  if (underline) a |= kAttUnderline;
  if (bold) a |= kAttBold;
  if (italic) a |= kAttItalic;
  return a;
}

// Needs at least one attribute per character. The tail takes the style of the last character and
// is lost when the line is empty.
void Set_KWd_Run(const QString& line, const std::vector<Kwd_Att>& atts, const QString& tail) {
  writeRuns(line, atts, tail, true);
}

// Picks the colour group of a control-flow word from its place in the line: its index, the line's
// first word and the word behind it. Comparison is case-sensitive. A result of 0 tells the caller
// to try its other styles, the ordinary keyword style among them.
Kwd_Att Set_Eff_Cwd(const QString& word, int index, const QString& firstWord, const QString& nextWord) {
  VB_PLACE("Mod_FormS -> Set_Eff_Cwd");
  enum { None, If, Loop, With, Err } style = None;
  const auto in = [&](std::initializer_list<const char*> list) {
    for (const char* s : list)
      if (word == QLatin1String(s)) return true;
    return false;
  };
  const auto nextIn = [&](std::initializer_list<const char*> list) {
    for (const char* s : list)
      if (nextWord == QLatin1String(s)) return true;
    return false;
  };
  if (in({"If", "Then", "Else", "ElseIf", "Select", "Case"})) {
    style = If;
  } else if (in({"For", "Each", "Do", "Loop", "While", "Wend"})) {
    style = Loop;
  } else if (word == QLatin1String("Next")) {
    // As first word, Next closes a For loop. In "Resume Next" and "On Error Resume Next" it
    // belongs to error handling.
    if (index == 0)
      style = Loop;
    else if (firstWord == QLatin1String("Resume") || firstWord == QLatin1String("On"))
      style = Err;
  } else if (in({"To", "In"})) {
    // Only a For line makes these loop words; in "Case 1 To 5" the To gets no style here.
    if (firstWord == QLatin1String("For")) style = Loop;
  } else if (word == QLatin1String("With")) {
    style = With;
  } else if (in({"On", "Error", "Resume", "GoTo"})) {
    // Counts at the start of a line or in a line that begins with On, so the GoTo in "If x Then
    // GoTo Done" gets no style here.
    if (index == 0 || firstWord == QLatin1String("On")) style = Err;
  } else if (in({"Exit", "Sub", "Function", "Property"})) {
    // In "Exit Sub" the first word qualifies through the word behind it and the second through
    // Exit in front, so both get the error style. A header such as "Sub Main" fits neither test.
    // In "Exit For", Exit takes the loop style like the For behind it.
    if ((firstWord == QLatin1String("Exit") && index > 0) || (index == 0 && nextIn({"Function", "Sub", "Property"})))
      style = Err;
    else if (index == 0 && nextIn({"Do", "For"}))
      style = Loop;
  } else if (word == QLatin1String("End")) {
    // End takes the colour of the block it closes; "End Sub" and a lone End get none.
    if (nextIn({"If", "Select"}))
      style = If;
    else if (nextWord == QLatin1String("With"))
      style = With;
  }
  using namespace store;
  switch (style) {
    case If: return Kwd_Style(quint32(si().get(SI::ClrIf)), 0, si().get(SI::BldIf), si().get(SI::ItlIf));
    case Loop: return Kwd_Style(quint32(si().get(SI::ClrLop)), 0, si().get(SI::BldLop), si().get(SI::ItlLop));
    case With: return Kwd_Style(quint32(si().get(SI::ClrWth)), 0, si().get(SI::BldWth), si().get(SI::ItlWth));
    case Err: return Kwd_Style(quint32(si().get(SI::ClrErr)), 0, si().get(SI::BldErr), si().get(SI::ItlErr));
    default: return 0;
  }
}

namespace {

// Search-hit attribute for a hit starting at 0-based position p; keep = the hit's own colour stays when the
// hit colour is white or above.
Kwd_Att hitStyle(const Atts& a, int p, bool keep) {
  using namespace store;
  const quint32 clr = quint32(si().get(SI::ClrSrc));
  const int u = si().get(SI::SrcBd, 0), b = si().get(SI::SrcBd, 1), i = si().get(SI::SrcBd, 2);
  // With a hit colour of 0xFFFFFF or more only the flags are added. The style is read at the first
  // character alone, so the whole hit takes on that character's colour.
  if (keep && clr >= 0xFFFFFF) {
    Kwd_Att v = p >= 0 && p < int(a.size()) ? a[size_t(p)] : 0;
    if (u) v |= kAttUnderline;
    if (b) v |= kAttBold;
    if (i) v |= kAttItalic;
    return v;
  }
  return Kwd_Style(clr, u, b, i);
}

// Occurrences of a word in a text, 0-based, left to right, each search behind the previous one.
std::vector<int> occurrences(const QString& text, const QString& word, bool textCompare) {
  std::vector<int> out;
  if (word.isEmpty()) return out;
  int start = 1;
  const vb::Compare cmp = textCompare ? vb::Compare::Text : vb::Compare::Binary;
  while (start <= text.size()) {
    const int p = vb::InStr(start, text, word, cmp);
    if (p <= 0) break;
    out.push_back(p - 1);
    // p counts from 1, so the next search starts one character behind the start of this hit, not
    // behind its end: "aa" in "aaa" gives 0 and 1.
    start = p + 1;
  }
  return out;
}

// The edge of the text counts as a blank, here and in boundAfter, so a word at the edge is bounded
// only if the set contains a blank.
bool boundBefore(const QString& s, int p, const QString& set) {
  const QChar c = p > 0 ? s.at(p - 1) : QLatin1Char(' ');
  return set.contains(c);
}
bool boundAfter(const QString& s, int end, const QString& set) {
  const QChar c = end < s.size() ? s.at(end) : QLatin1Char(' ');
  return set.contains(c);
}

}  // namespace

// Tries the word's own length, then shorter, then longer pieces. For the word "ガ" and the text
// "ｶﾞ" one character does not match and two do, so the result is 2. If no length matches, the rest
// of the line counts.
int textHitLength(const QString& line, int p, const QString& word) {
  for (int n = word.size(); n >= 1; --n)
    if (p + n <= line.size() && vb::StrComp(line.mid(p, n), word, vb::Compare::Text) == 0) return n;
  for (int n = word.size() + 1; p + n <= line.size(); ++n)
    if (vb::StrComp(line.mid(p, n), word, vb::Compare::Text) == 0) return n;
  return line.size() - p;
}

namespace {

// Marks words that begin with a dot, the word behind With, and words equal to one of the searched
// ones. codeAt is the position of `code` in the full line.
void qualificationTargets(const QString& code, int codeAt, Atts& a, Kwd_Search& s) {
  const auto words = splitWords(code);
  QString previous;
  for (const Word& raw : words) {
    QString w = raw.text;
    int pos = raw.pos;
    const int dot = w.indexOf(QLatin1Char('.'));
    // "Foo(.Bar" is cut to ".Bar" and its position moves on by 4. A digit behind the dot, as in
    // "(.5", means a number and is left alone.
    if (dot > 0 && w.at(dot - 1) == QLatin1Char('(') && !(dot + 1 < w.size() && w.at(dot + 1).isDigit())) {
      w = w.mid(dot);
      pos += dot;
    }
    for (QChar cut : {QLatin1Char(','), QLatin1Char('(')}) {
      // The search starts at index 1, so a comma or bracket in first place stays. ".Range(1),"
      // becomes ".Range(1)" and then ".Range".
      const int c = w.indexOf(cut, 1);
      if (c > 0) w = w.left(c);
    }
    bool dropped = false;
    // Strips closing brackets left over from an outer call: "x))" becomes "x". "(x)" keeps its
    // bracket because the opening one is still there, and a word made of closing brackets alone is
    // dropped.
    while (w.endsWith(QLatin1Char(')'))) {
      if (w.size() == 1) {
        dropped = true;
        break;
      }
      if (w.at(w.size() - 2) == QLatin1Char(')')) {
        w.chop(1);
        continue;
      }
      if (!w.contains(QLatin1Char('('))) w.chop(1);
      break;
    }
    const QString prev = previous;
    // Stored before the skip below and in its raw form, so the With test sees the real neighbour
    // even when that word was dropped.
    previous = raw.text;
    if (dropped || w.isEmpty()) continue;
    bool hit = w.startsWith(QLatin1Char('.')) || prev == QLatin1String("With");
    for (const QString& sw : s.words)
      if (!hit && vb::StrComp(w, sw, s.textCompare ? vb::Compare::Text : vb::Compare::Binary) == 0) hit = true;
    if (!hit) continue;
    const int at = codeAt + pos;
    fill(a, at, w.size(), hitStyle(a, at, true));
    if (s.addHit) Ign_Err([&] { s.addHit(w); });
  }
}

void searchWords(const QString& line, int bound, Atts& a, Kwd_Search& s) {
  for (int k = 0; k < s.words.size(); ++k) {
    const QString word = s.words.at(k);
    if (vb::Trim(word).isEmpty()) continue;
    for (int p : occurrences(line, word, s.textCompare)) {
      // Hits come from left to right, so the first one beyond the bound ends the search for this
      // word.
      if (p + 1 > bound) break;
      // Under text comparison the matched text can be shorter or longer than the word ("ガ" for "ｶﾞ"): the
      // character after the occurrence is the one after the matched text.
      const int len = s.textCompare ? textHitLength(line, p, word) : word.size();
      // Kind 0 accepts a hit inside a longer word; the other kinds that get here need a boundary
      // on both sides.
      if (s.kind != 0) {
        if (!boundBefore(line, p, s.delimiters) || !boundAfter(line, p + len, s.delimiters + kTypeChars)) continue;
      }
      // Entry k belongs to word k. Zeros fill the gap up to a word that was hit, so the list can
      // stay shorter than the word list.
      if (s.kind == 0 || s.kind == 1) {
        while (s.found.size() <= k) s.found.append(0);
        s.found[k] = 1;
      }
      fill(a, p, len, hitStyle(a, p, true));
      if (s.addHit) {
        const QString text = line.mid(p, word.size());
        Ign_Err([&] { s.addHit(text); });
      }
    }
  }
}

void patternHits(const QString& trimmed, int lead, Atts& a, Kwd_Search& s) {
  if (!s.regex) return;
  s.regex->SetPattern(s.pattern);
  s.regex->SetIgnoreCase(s.textCompare);
  s.regex->SetGlobal(true);
  const auto matches = s.regex->Execute(trimmed);
  // In a pattern search the word list is an output: each line replaces it with the matched texts,
  // or with one empty text when nothing matched.
  s.words.clear();
  if (matches.isEmpty()) {
    s.words << QString();
    return;
  }
  for (const auto& m : matches) {
    s.words << m.Value;
    if (s.addRxHit) Ign_Err([&] { s.addRxHit(m.Value); });
    // The pattern ran on the line without its indentation, so the lead has to be added to get the
    // position in the full line.
    const int at = m.FirstIndex + lead;
    fill(a, at, m.Length, hitStyle(a, at, true));
    if (s.addHit) Ign_Err([&] { s.addHit(m.Value); });
  }
}

}  // namespace

// The order of the passes decides which colour wins: comment, search hits and names are filled in
// first, and keywords then take only words that still have the base style. Search data counts only
// for Frm_Search.
void Set_KWd_Lin(const QString& form, const QString& lineIn, const QString& names, Kwd_Search* search) {
  VB_PLACE("Mod_FormS -> Set_KWd_Lin");
  using namespace store;
  QString line = lineIn;
  int tag = -1;
  // A line may end in a five-character tag that selects a comment style and is not shown:
  // "Text'~~~2" is written as "Text" in the style of styleCm2. A last character that is no digit
  // counts as 0, and digits above 2 raise the subscript error.
  if (line.size() >= 5 && line.mid(line.size() - 5, 4) == QLatin1String("'~~~")) {
    const QChar d = line.at(line.size() - 1);
    tag = d.isDigit() ? d.digitValue() : 0;
    if (tag > 2) throw vb::Error(vb::ErrSubscript);
    line.chop(5);
  }
  // A line with nothing left writes no text and no line break.
  if (line.isEmpty()) return;
  Kwd_Search none;
  const bool inSearch = form == QLatin1String("Frm_Search");
  if (inSearch && !search) {
    none.kind = 99;  // names only
    search = &none;
  }
  const bool inChart = form == QLatin1String("Frm_Chart");
  Atts a(size_t(line.size()) + 1, styleOther());
  const int lead = leadOf(line);
  const QString trimmed = line.mid(lead);
  int bound = line.size() + 1;  // 1-based end bound of word hits
  QString code;

  if (tag >= 0) {
    const Kwd_Att st = tag == 0 ? styleCmt() : tag == 1 ? styleCm1() : styleCm2();
    fill(a, lead, line.size() - lead, st);
  } else {
    Mod_Ref::MRf_Sentc = trimmed;
    if (Sep_Comment()) {
      // The comment runs to the end of the line, so its length gives its start: "x = 1 ' note" has
      // 12 characters, 6 of them comment, and c is 7. `code` then becomes "x = 1".
      const int c = trimmed.size() - Mod_Ref::MRf_SntCm.size() + 1;  // 1-based in the trimmed line
      fill(a, c + lead - 1, line.size(), styleCmt());
      code = rtrim(trimmed.left(c - 1));
      // Stops word hits behind the apostrophe: in "x = 1 'y" the bound is 7, and y, the 8th
      // character, is left out.
      if (inSearch && !search->comments) bound = c + lead;
    } else {
      code = trimmed;
    }
  }

  if (inSearch) {
    // Gets the code without its comment, while the pattern search below sees the comment too. A
    // tagged line has empty code, so it has no targets.
    if (search->kind == 2) qualificationTargets(code, lead, a, *search);
    if (search->kind == 0 || search->kind == 1 || search->kind == 18) searchWords(line, bound, a, *search);
    if (search->kind == -1) patternHits(trimmed, lead, a, *search);
  }

  if (!names.isEmpty()) {
    for (const QString& name : names.split(QLatin1Char('\t'))) {
      if (name.isEmpty()) continue;
      // Names are looked up case-sensitively, in the comment as well as in the code.
      for (int p : occurrences(trimmed, name, false)) {
        if (!boundBefore(trimmed, p, kNameBounds) || !boundAfter(trimmed, p + name.size(), kNameBounds)) continue;
        const int at = p + lead;
        if (inSearch) {
          const bool quoted = (p > 0 && trimmed.at(p - 1) == QLatin1Char('"')) ||
                              (p + name.size() < trimmed.size() && trimmed.at(p + name.size()) == QLatin1Char('"'));
          if (Mod_Main::MMn_HstKd != QLatin1String("Access") && search->kind == 6 && quoted) {
            // the owner keeps the hit; the text keeps its colours
          } else if (name.startsWith(QStringLiteral("★")) && p == 0) {
            fill(a, at, name.size(), Kwd_Style(0x0000FF, 0, si().get(SI::SrcBd, 1), si().get(SI::SrcBd, 2)));
          } else {
            fill(a, at, name.size(), hitStyle(a, at, false));
          }
          // Reported whichever colour was chosen, also for a quoted name that was left uncoloured.
          if (search->addHit) Ign_Err([&] { search->addHit(name); });
        } else if (inChart) {
          fill(a, at, name.size(),
               Kwd_Style(quint32(si().get(SI::ClrRef)), si().get(SI::UdlRef), si().get(SI::BldRef), si().get(SI::ItlRef)));
        }
      }
    }
  }

  if (!code.isEmpty()) {
    const Kwd_Att other = styleOther();
    // Blanking keeps every position, so "If(x)Then" splits into three words that still point into
    // the line. A colon starts no new line: in "x = 1: Exit Sub" the first word is x, and Exit
    // gets no control-flow colour.
    const auto words = splitWords(blankOut(code, QStringLiteral("(),.:%&!#$@")));
    const QString first = words.empty() ? QString() : words.front().text;
    for (size_t k = 0; k < words.size(); ++k) {
      const Word& w = words[k];
      const int at = lead + w.pos;
      // A first character that has lost the base style belongs to a comment, hit or name, which
      // keeps its colour.
      if (a[size_t(at)] != other) continue;
      Kwd_Att st = Set_Eff_Cwd(w.text, int(k), first, k + 1 < words.size() ? words[k + 1].text : QString());
      if (st == 0 && isKeyword(w.text)) st = styleKwd();
      if (st != 0) fill(a, at, w.text.size(), st);
    }
  }

  writeRuns(line, a, QString(), false);
  Set_RTx_Txt(QStringLiteral("\r\n"), 0, 0, 0, 0, 0, 0);
}

// --- whole texts ----------------------------------------------------------------------------------------------

void Set_KWd_Txt(vb::forms::RichTextBox& box, const QStringList* calls, const QString& names,
                 const std::function<QString(int)>& lineKey) {
  VB_PLACE("Mod_FormS -> Set_KWd_Txt");
  using namespace store;
  const QString formName = box.Parent().Name();
  // The box's own text is the input, and its lines must be parted by CR LF.
  const QStringList lines = box.Text().split(QStringLiteral("\r\n"));
  const int n = lines.size();
  // The control-structure view draws guides into the indentation, with or without its number column in front.
  const bool control = formName == QLatin1String("Frm_Control");
  const bool numbers = control && si().get(SI::DspLN) < 2;
  const bool placeholders = formName == QLatin1String("Frm_Insert");
  const int keptStart = box.SelStart();

  Set_RTx_Txt(QStringLiteral("\r\n"),
              formName == QLatin1String("Frm_PopUp") && Mod_Post::MPs_SelKd != QLatin1String("C") ? 240 : 120, 0,
              0, 0, 0, 0);
  Set_RTx_Txt(QString(), Mod_FormS::lineHeight ? Mod_FormS::lineHeight() : 0, 0, 0, 0, 0, 0);

  // Line style codes: 0 ordinary, 1 comment, 2 ①, 3 ②, 4 callee comment.
  std::vector<int> codes(size_t(n), 0);
  // The code column: 8 behind the line numbers of the control-structure view, else 2: every line's first character
  // is left out, whatever it is (the windows begin their lines with a blank).
  const int codeColumn = numbers ? 8 : 2;
  // The pop-up's definition texts give every line after the first its blank; the first line of a procedure's or
  // an API declaration's text stands as the code writes it, and is read whole: its comment mark or first letter is
  // part of the code, not the blank the column skips.
  const bool popup = formName == QLatin1String("Frm_PopUp");
  const auto columnOf = [&](const QString& l) {
    return popup && !l.isEmpty() && l.at(0) != QLatin1Char(' ') ? 1 : codeColumn;
  };
  // The column counts from 1: column 2 leaves out one character, column 8 seven, and column 1
  // none.
  const auto fromColumn = [&](const QString& l) { return l.mid(columnOf(l) - 1); };
  for (int i = 0; i < n; ++i) {
    const QString t = vb::Trim(fromColumn(rtrim(lines.at(i))).replace(QLatin1Char('|'), QLatin1Char(' ')));
    // An apostrophe at the start of a continuation line opens no comment of its own; the line
    // keeps the code its block gave it.
    const bool continued = i > 0 && vb::Trim(rtrim(lines.at(i - 1))).endsWith(QLatin1Char('_'));
    if (!t.startsWith(QLatin1Char('\'')) || continued || codes[size_t(i)] != 0) continue;
    int last = i;
    while (last + 1 < n && rtrim(lines.at(last)).endsWith(QLatin1Char('_'))) ++last;
    const QString end = rtrim(lines.at(last));
    // The end of the block's last line decides for all its lines: "' a _" followed by "b ②" gives
    // both code 3. An arrow at the start of the block goes before either mark.
    const int code = t.startsWith(QStringLiteral("'→")) ? 4 : end.endsWith(QStringLiteral("②")) ? 3
                                                       : end.endsWith(QStringLiteral("①")) ? 2 : 1;
    for (int k = i; k <= last; ++k) codes[size_t(k)] = code;
  }

  const Kwd_Att other = styleOther();
  if (Mod_FormS::progress && n > 100) Mod_FormS::progress(formName, 0, n);
  for (int i = 0; i < n; ++i) {
    // The limit of 100 also keeps n / 10 from being 0; 250 lines report every 25.
    if (Mod_FormS::progress && n > 100 && (i + 1) % (n / 10) == 0) Mod_FormS::progress(formName, i + 1, n);
    const QString line = rtrim(lines.at(i));
    if (line.isEmpty()) {
      Set_RTx_Txt(QStringLiteral("\r\n"), 0, 0, 0, 0, 0, 0);
      continue;
    }
    Atts a(size_t(line.size()) + 1, other);
    const int col = columnOf(line);
    QString work = line;
    if (numbers) {
      // Behind the number column the guides take their colour and are read as the blanks they stand for; without
      // it a guide is a character of the code like any other.
      if (line.size() > 6) fill(a, 0, 7, Kwd_Style(quint32(si().get(SI::ClrLNo)), 0, 0, 0));
      for (int p = col - 1; p < work.size(); ++p) {
        if (work.at(p) == QLatin1Char('|')) {
          fill(a, p, 1, Kwd_Style(quint32(si().get(SI::ClrIdt)), 0, 0, 0));
          work[p] = QLatin1Char(' ');
        } else if (work.at(p) != QLatin1Char(' ')) {
          break;
        }
      }
    }
    // From here positions in `code` count from the first visible character, and each fill has to
    // add the offset.
    int offset = col - 1;
    while (offset < work.size() && work.at(offset) == QLatin1Char(' ')) ++offset;
    QString code = work.mid(offset);
    const int style = codes[size_t(i)];
    if (style != 0) {
      const Kwd_Att st = style == 1   ? styleCmt()
                         : style == 2 ? styleCm1()
                         : style == 3 ? styleCm2()
                                      : Kwd_Style(quint32(si().get(SI::ClrCCm)), 0, si().get(SI::CCmBd), si().get(SI::CCmIt));
      fill(a, offset, code.size(), st);
    }
    // The module line that closes a definition text; the control-structure view has none, so a box character
    // there is text like any other.
    if (!control && (code.startsWith(QStringLiteral("│")) || code.startsWith(QStringLiteral("└"))))
      fill(a, offset, code.size(), Kwd_Style(quint32(si().get(SI::ClrMdl)), 0, si().get(SI::BldMdl), si().get(SI::ItlMdl)));
    const QString whole = code;  // with its trailing comment
    Mod_Ref::MRf_Sentc = code;
    // In the control-structure view every line of a comment block is comment text to its end: an apostrophe in a
    // continuation line splits nothing off, and names are found in the whole comment.
    if (!(control && style != 0) && Sep_Comment()) {
      const int c = code.size() - Mod_Ref::MRf_SntCm.size();  // 0-based apostrophe
      fill(a, offset + c, code.size() - c, styleCmt());
      code = rtrim(code.left(c));
    }
    // Unlike in Set_KWd_Lin the equals sign is blanked too, so "a=b" gives two words.
    const auto words = splitWords(blankOut(code, QStringLiteral("(),.:=%&!#$@")));
    const QString first = words.empty() ? QString() : words.front().text;
    const QString key = lineKey ? lineKey(i) : QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
    for (size_t k = 0; k < words.size(); ++k) {
      const Word& w = words[k];
      Kwd_Att st = 0;
      // Comment lines get no control-flow or keyword colour, yet the call records are still tried
      // on the words left in `code`.
      if (style == 0) st = Set_Eff_Cwd(w.text, int(k), first, k + 1 < words.size() ? words[k + 1].text : QString());
      if (st == 0 && calls) {
        for (const QString& rec : *calls) {
          const QStringList f = rec.split(QLatin1Char('\t'));
          if (f.value(0) != w.text) continue;
          // Field 0 of a record is the word and field 1 holds the line keys. Several records may
          // name one word, so the search goes on until the key fits too.
          if (f.value(1).contains(key)) {
            st = Kwd_Style(quint32(si().get(SI::ClrCal)), si().get(SI::RefBd, 0), si().get(SI::RefBd, 1), si().get(SI::RefBd, 2));
            break;
          }
        }
      }
      if (st == 0 && style == 0 && isKeyword(w.text)) st = styleKwd();
      if (st != 0) fill(a, offset + w.pos, w.text.size(), st);
    }
    // A lone tab means that there are no names. This pass comes after the keywords and overwrites
    // their colours.
    if (!names.isEmpty() && names != QLatin1String("\t")) {
      const Kwd_Att sel = Kwd_Style(quint32(si().get(SI::ClrSel)), si().get(SI::CtlBd, 0), si().get(SI::CtlBd, 1), si().get(SI::CtlBd, 2));
      for (const QString& name : names.split(QLatin1Char('\t'))) {
        if (name.isEmpty()) continue;
        for (int p : occurrences(code, name, false)) {
          const bool before = p == 0 || kNameBounds.contains(code.at(p - 1));
          const int e = p + name.size();
          const bool after = e >= code.size() || kNameBounds.contains(code.at(e)) || kTypeChars.contains(code.at(e));
          if (before && after) fill(a, offset + p, name.size(), sel);
        }
      }
    }
    if (placeholders) {
      // A boilerplate text is filled in wholly, its comments too: the marks stand in a trailing comment as well.
      const Kwd_Att ph = Kwd_Style(quint32(si().get(SI::ClrKwd)), 0, 1, si().get(SI::ItlKwd));
      for (const char* p : {"%MN", "%PN", "%PT", "%Date", "%Time", "%Exit", "%ANT", "%ANS", "%RV", "%UN", "%CN"}) {
        const QString name = QLatin1String(p);
        // Letter case alone is ignored: a full-width or kana variant of a word is no placeholder.
        const qsizetype at = whole.indexOf(name, 0, Qt::CaseInsensitive);
        // Only the first place of each placeholder in a line is marked.
        if (at >= 0) fill(a, offset + int(at), name.size(), ph);
      }
      if (whole.endsWith(QLatin1Char('|'))) fill(a, offset + whole.size() - 1, 1, ph);
    }
    writeRuns(line, a, QStringLiteral("\r\n"), true);
  }

  Cut_RTx_Hed();
  box.setTextRTF(Mod_Ref::MRf_TxtBf);
  box.setSelStart(0);
  box.setSelLength(0);
  // FRt_Result leaves its finished text in the buffer; after any other box it is emptied and
  // MRf_TxtPs goes back to 1.
  if (box.Name() != QLatin1String("FRt_Result")) {
    Mod_Ref::MRf_TxtBf.clear();
    Mod_Ref::MRf_TxtPs = 1;
  }
  Mod_FormS::MMn_RImCl.clear();
  // The progress panel is hidden whatever the text's length: a window may have left it shown.
  if (Mod_FormS::progress) Mod_FormS::progress(formName, -1, n);
  // Puts the caret back where it was before the reload; a selection is not restored.
  box.setSelStart(keptStart);
}

// --- code-diff rows --------------------------------------------------------------------------------------------

namespace {
// The last two characters of the latest comment row of each side; " _" means that the comment goes
// on in that side's next row.
QString g_difCont[2];
}

void Kwd_Dif_Reset() { g_difCont[0].clear(), g_difCont[1].clear(); }

void Set_KWd_Dif(const QString& line, int side, int firstRow, int kind) {
  VB_PLACE("Mod_FormS -> Set_KWd_Dif");
  using namespace store;
  // Both values serve as indexes below, so a bad one is refused before any state changes.
  if (side < 0 || side > 1 || kind < 0 || kind > 3) throw vb::Error(vb::ErrSubscript);
  Kwd_Att k = 0;
  if (si().get(SI::CodEl, kind) == 1) k |= kAttStrike;
  if (si().get(SI::CodIt, kind) == 1) k |= kAttItalic;
  if (si().get(SI::CodUl, kind) == 1) k |= kAttUnderline;
  const Kwd_Att p = Kwd_Att(Set_RTx_CIx(quint32(si().get(ClrOth))));
  Atts a(size_t(line.size()) + 1, p);
  const int n = leadOf(line);
  const QString t = line.mid(n);
  // Clears both sides, so a comment left open by earlier rows cannot colour this text.
  if (firstRow == 1) Kwd_Dif_Reset();
  Kwd_Att c = Kwd_Att(Set_RTx_CIx(quint32(si().get(SI::ClrCmt)))) | k;
  if (si().get(SI::ItlCmt) == 1) c |= kAttItalic;
  if (si().get(SI::BldCmt) == 1) c |= kAttBold;
  QString code;
  // After "' note _" the next row of the same side is comment throughout, even without an
  // apostrophe. A row that does not end in " _" closes the comment.
  if (t.startsWith(QLatin1Char('\'')) || g_difCont[side] == QLatin1String(" _")) {
    fill(a, n, t.size(), c);
    g_difCont[side] = t.right(2);
  } else {
    g_difCont[side].clear();
    Mod_Ref::MRf_Sentc = t;
    if (Sep_Comment() && !Mod_Ref::MRf_SntCm.isEmpty()) {
      const int q = t.indexOf(Mod_Ref::MRf_SntCm);  // 0-based
      fill(a, n + q, line.size(), c);
      code = rtrim(t.left(q));
    } else {
      code = t;
    }
  }
  Kwd_Att kw = Kwd_Att(Set_RTx_CIx(quint32(si().get(SI::ClrKwd)))) | k;
  if (si().get(SI::ItlKwd) == 1) kw |= kAttItalic;
  if (si().get(SI::BldKwd) == 1) kw |= kAttBold;
  for (const Word& w : splitWords(blankOut(code, QStringLiteral("(),.:%&!#$@"))))
    fill(a, n + w.pos, w.text.size(), isKeyword(w.text) ? kw : (p | k));
  // The word pass sets the row's flags on words only. Strike and underline are spread over the
  // blanks and signs between them to give an unbroken line; italic is not, and the indentation
  // stays bare.
  for (int i = n; i < line.size(); ++i) a[size_t(i)] |= k & (kAttStrike | kAttUnderline);
  const int mark = code.indexOf(QStringLiteral("↓以下表示省略"));
  if (mark >= 0) {
    const Kwd_Att m = Kwd_Att(Set_RTx_CIx(quint32(si().get(SI::ClrSMk)))) | (k & ~kAttStrike);
    // Runs after the strike pass because the fill replaces the seven characters' attributes and so
    // takes the strike off the mark again.
    if (m != 0) fill(a, n + mark, 7, m);
  }
  // The row is written without a line break, unlike in Set_KWd_Lin.
  writeRuns(line, a, QString(), false);
}
