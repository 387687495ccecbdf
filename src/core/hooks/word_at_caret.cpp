/*
 * Turns a caret position in the code pane into a word, then asks the lookup hooks in turn what
 * that word names. Cal_Sel_Wrd copies module, member and selection from the IDE into the MPs_Sel
 * registers; Get_Sel_Wrd works from those, so they must be set before it is called directly.
 * Scn_Sel_Wrd does the cutting on a plain string and touches no shared state. Get_Dec_Sta reads a
 * declaration's source text and relies on MPs_SelWd to find an enum or type member.
 */
#include "core/hooks/word_at_caret.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vbe.h"

using namespace Mod_Post;

namespace {

const QString kSeparators = QStringLiteral(" ()[]!.:,'\"");
// "!" is in both sets: leftwards it stops the scan, rightwards it is also kept as the suffix. "_"
// is in neither, so cmdOk_Click scans as one word.
const QString kSuffixes = QStringLiteral("%&!#$@");

vbe::CodeModule* moduleOf(const QString& name) {
  vbe::VBComponent* c = Srv_Cmp_Of(name);
  if (!c || !c->CodeModule()) throw vb::Error(vb::ErrSubscript);
  return c->CodeModule();
}

QString rtrim(const QString& s) {
  int n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
}

}  // namespace

// Cuts out the bytes before the column and counts them as characters: after one double-byte
// character, column 3 takes 2 bytes, which is 1 character, so the answer is 2.
int Sel_Chr_Pos(const QString& line, int byteColumn) {
  if (byteColumn < 2) return 1;
  return vb::MidB932(line, 1, byteColumn - 1).size() + 1;
}

// The character at p belongs to the right part. For "n = Me.txt(0)" with p = 9 the left scan gives
// "t" and stops at ".", the right scan gives "xt" and the index "(0)", and the qualifier becomes
// "Me".
Sel_Wrd_Scan Scn_Sel_Wrd(const QString& line, int p) {
  Sel_Wrd_Scan r;
  const int len = line.size();
  QString left;
  int stopPos = 0;
  QChar stop;
  // A caret beyond the line's end (in a cut-off comment, or past the last character) scans from the end.
  for (int i = std::min(p - 1, len); i >= 1; --i) {
    const QChar c = line.at(i - 1);
    if (kSeparators.contains(c)) {
      stop = c;
      stopPos = i;
      break;
    }
    left.prepend(c);
  }
  QString right;
  bool inIndex = false;
  for (int i = p; i <= len; ++i) {
    const QChar c = line.at(i - 1);
    // Both brackets are also in kSeparators, so they must be tested before it or no index would be
    // collected.
    if (c == QLatin1Char('(')) {
      r.index = QStringLiteral("(");
      inIndex = true;
    } else if (c == QLatin1Char(')')) {
      if (inIndex) r.index += c;
      break;
    } else if (kSeparators.contains(c) || kSuffixes.contains(c)) {
      if (!inIndex && kSuffixes.contains(c)) r.suffix = c;
      break;
    } else if (inIndex) {
      r.index += c;
    } else {
      right += c;
    }
  }
  // An index part only ever follows the word itself.
  if (!inIndex) r.index.clear();
  r.rightEmpty = right.isEmpty();
  if (right.isEmpty()) r.suffix.clear();
  r.word = right.isEmpty() ? QString() : left + right;
  if ((stop == QLatin1Char('.') || stop == QLatin1Char('!')) && stopPos > 1) {
    for (int i = stopPos - 1; i >= 1; --i) {
      const QChar c = line.at(i - 1);
      // "!" does not stop this scan, so Forms!frmA stays whole, while a.b.c with the caret on c
      // yields just b.
      if (c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char('.')) break;
      r.qualifier.prepend(c);
    }
    r.needsWith = r.qualifier.isEmpty();
  }
  return r;
}

namespace {

// The target of the With block that encloses the caret line (the part after its last ".").
QString withTarget(vbe::CodeModule* cm, int caretLine) {
  // Going upwards, an "End With" opens a finished block whose own "With" must be passed over:
  // depth goes 0, 1, 0, and the next "With" is the enclosing one.
  int depth = 0;
  for (int ln = caretLine - 1; ln > Mod_Ref::MRf_MemBL && ln >= 1; --ln) {
    QString s = vb::Trim(cm->Lines(ln, 1));
    Del_Label(s);
    Mod_Ref::MRf_Sentc = s;
    Sep_Comment();
    // The added blank lets a bare "End With" match the test below.
    s = Mod_Ref::MRf_Sentc + QLatin1Char(' ');
    if (s.startsWith(QLatin1String("With "))) {
      if (depth == 0) {
        QString t = rtrim(s.mid(5));
        const int dot = t.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0) t = t.mid(dot + 1);
        return t;
      }
      --depth;
    } else if (s.startsWith(QLatin1String("End With "))) {
      ++depth;
    }
  }
  return {};
}

// An unset hook counts as "not found". The word is not an argument, so a retry differs only by
// what MPs_SelWd holds.
QString lookup(const std::function<QString(const QString&, const QString&)>& f) {
  return f ? f(MPs_SelMd, MPs_SelMm) : QString();
}
QString procLookup(const QString& hint) {
  return Hook_Links::Set_Prc_DSt ? Hook_Links::Set_Prc_DSt(MPs_SelMd, MPs_SelMm, hint) : QString();
}

}  // namespace

bool Cal_Sel_Wrd() {
  VB_PLACE("Mod_Post -> Cal_Sel_Wrd");
  Get_ACp_Inf();
  MPs_SelMd = Mod_Ref::MRf_MdlNm;
  MPs_SelMm = Mod_Ref::MRf_MemNm;
  vbe::VBE* ide = Mod_Main::MMn_VBEOb;
  if (!ide || !ide->ActiveCodePane()) throw vb::Error(vb::ErrObjectNotSet);
  int sl, sc, el, ec;
  ide->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  Mod_Ref::MRf_SelSL = sl, Mod_Ref::MRf_SelSC = sc, Mod_Ref::MRf_SelEL = el, Mod_Ref::MRf_SelEC = ec;
  // A selection over several lines leaves here with the word and definition registers still
  // holding their earlier values.
  if (sl != el) return false;
  MPs_SelCl = sl;
  MPs_SelBc = sc;
  return Get_Sel_Wrd();
}

bool Get_Sel_Wrd() {
  VB_PLACE("Mod_Post -> Get_Sel_Wrd");
  MPs_SelKd.clear();
  MPs_SelWd.clear();
  MPs_SelQl.clear();
  MPs_SelWt = false;
  MPs_SelSf.clear();
  MPs_DefTx.clear();
  MPs_DefLn = 0;
  MPs_SrcKd = -1;
  MPs_SubFg = false;
  MPs_DefCl.clear();
  vbe::VBE* ide = Mod_Main::MMn_VBEOb;
  if (!ide || ide->CodePanes().Count() == 0) return false;

  const QString selected = Get_Sel_Chr(QStringLiteral("C"));
  vbe::CodeModule* cm = moduleOf(MPs_SelMd);
  QString line = cm->Lines(MPs_SelCl, 1);
  int p = Sel_Chr_Pos(line, MPs_SelBc);
  {
    // Event headers: " Sub " before the caret on this line or on the first line of the statement above.
    MPs_SubFg = line.left(p).contains(QLatin1String(" Sub "));
    int up = MPs_SelCl - 1;
    while (up >= 1 && rtrim(cm->Lines(up, 1)).endsWith(QLatin1Char('_'))) --up;
    QString other = up >= 1 ? vb::Trim(cm->Lines(up, 1)) : QString();
    if (MPs_SelCl == 1 || other.isEmpty()) other = vb::Trim(line);
    if (other.left(p).contains(QLatin1String(" Sub "))) MPs_SubFg = true;
  }
  const int before = int(line.size());
  Del_Label(line);
  // p was measured on the raw line, so it moves left by what Del_Label removed: 4 characters gone
  // turns 10 into 6.
  p = std::max(1, p - (before - int(line.size())));

  Sel_Wrd_Scan scan;
  if (!vb::Trim(line).startsWith(QLatin1Char('\''))) {
    Mod_Ref::MRf_Sentc = line;
    if (Sep_Comment()) {
      const int cut = line.size() - Mod_Ref::MRf_SntCm.size();
      if (cut >= 0) line = line.left(cut);
    }
    scan = Scn_Sel_Wrd(line, p);
    // withTarget overwrites MRf_Sentc, so the comment must be cut off before this.
    if (scan.needsWith) scan.qualifier = withTarget(cm, MPs_SelCl);
    const int paren = scan.qualifier.indexOf(QLatin1Char('('));
    if (paren > 0) scan.qualifier = scan.qualifier.left(paren);
    MPs_SelWd = scan.word;
    MPs_SelIx = scan.index;
    MPs_SelQl = scan.qualifier;
    MPs_SelWt = scan.needsWith;
    MPs_SelSf = scan.suffix;

    // A selection covering just part of the word gets no lookup.
    if (!MPs_SelWd.isEmpty() && (selected.isEmpty() || selected == MPs_SelWd)) {
      const QString word = MPs_SelWd;
      MPs_SelKd = QStringLiteral("D");
      MPs_DefTx = lookup(Hook_Links::Set_DCl_DSt);
      if (MPs_DefTx.isEmpty()) {
        MPs_SelKd = QStringLiteral("C");
        MPs_DefTx = lookup(Hook_Links::Set_Ctl_DSt);
        const int under = MPs_SelWd.lastIndexOf(QLatin1Char('_'));
        // In an event header, cmdOk_Click is retried as cmdOk; the last "_" splits, so
        // cmd_Ok_Click gives cmd_Ok.
        if (MPs_DefTx.isEmpty() && under > 0 && MPs_SubFg) {
          MPs_SelWd = MPs_SelWd.left(under);
          MPs_DefTx = lookup(Hook_Links::Set_Ctl_DSt);
        }
        if (MPs_DefTx.isEmpty() && MPs_SelMm == QLatin1String("%Declare")) MPs_DefTx = QStringLiteral("*");
      }
      if (MPs_DefTx.isEmpty()) {
        // The retry above may have shortened the word.
        MPs_SelWd = word;
        MPs_SelKd = QStringLiteral("P");
        MPs_DefTx = procLookup(QString());
        if (MPs_DefTx.isEmpty() && !MPs_SelQl.isEmpty()) {
          // In "a.Text = b.Text" eq is 6: a caret at 4 passes "L", one at 12 passes "G".
          const int eq = line.indexOf(QLatin1String(" = "));
          MPs_DefTx = procLookup(eq >= 0 && eq + 1 >= p ? QStringLiteral("L") : QStringLiteral("G"));
        }
      }
    }
  }
  if (MPs_DefTx.isEmpty()) {
    if (MPs_SelWd.isEmpty() || MPs_SelWd == MPs_SelMm || scan.rightEmpty) {
      MPs_SelWd = MPs_SelMm;
      MPs_SelKd = QStringLiteral("M");
      MPs_DefTx = procLookup(QString());
    } else {
      // Still holds the last kind tried, which would read as a success.
      MPs_SelKd.clear();
    }
  }
  // Kind "M" answers true even when its lookup found no text.
  return !MPs_SelKd.isEmpty();
}

QString Get_Dec_Sta(const QString& module, qint32 line, const QString& kind, qint32& memberLine) {
  VB_PLACE("Mod_Post -> Get_Dec_Sta");
  vbe::CodeModule* cm = moduleOf(module);
  const int last = cm->CountOfLines();
  const QString crlf = QStringLiteral("\r\n");
  QString text = cm->Lines(line, 1) + crlf;
  int ln = line;
  while (text.endsWith(QStringLiteral("_\r\n")) && ln < last) {
    ++ln;
    text += cm->Lines(ln, 1) + crlf;
  }
  if (kind == QLatin1String("N") || kind == QLatin1String("8")) {
    for (int k = ln + 1; k <= last; ++k) {
      const QString s = cm->Lines(k, 1);
      const QString t = vb::Trim(s);
      if (t.startsWith(QLatin1String("End "))) break;
      if (t.isEmpty() || t.startsWith(QLatin1Char('\''))) continue;
      // The blank in front lets a name in the first column match; the check of the following
      // character keeps Red from matching RedDark.
      const QString padded = QLatin1Char(' ') + s;
      const int at = padded.indexOf(QLatin1Char(' ') + MPs_SelWd);
      if (at < 0) continue;
      const int after = at + 1 + MPs_SelWd.size();
      if (after >= padded.size() || kSeparators.contains(padded.at(after)) || kSuffixes.contains(padded.at(after))) {
        text += s + crlf;
        // Written only on a match; otherwise the caller's value stays.
        memberLine = k;
        break;
      }
    }
  }
  QString comments;
  for (int k = line - 1; k >= 1; --k) {
    const QString s = cm->Lines(k, 1);
    const QString t = vb::Trim(s);
    // A blank line, code or a line containing ''' ends the block.
    if (!t.startsWith(QLatin1Char('\'')) || t.contains(QLatin1String("'''"))) break;
    comments.prepend(s + crlf);
  }
  return comments + text;
}
