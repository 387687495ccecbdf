// The matchers that look at the words of a statement: pattern, text, whole word or assignment, comment
// statements, and the assignment-target test the usage matchers share.
#include "features/search/src_engine.h"
#include "features/search/src_internal.h"

#include "core/analysis/mod_ref.h"
#include "core/services/ref_registers.h"
#include "core/store/mod_sysinf.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>

namespace Src_Eng {

using namespace Mod_Ref;
using Mod_Search::View;

namespace src_detail {

// One occurrence of a word in a text, as 0-based [begin, end) of the original text.
struct Occurrence {
  qsizetype begin = -1, end = -1;
};

// Finds a word from a 0-based position with the view's comparison; a text comparison maps the folded match back
// to the original characters, so a width-folded match keeps its own length.
class WordFinder {
 public:
  WordFinder(const QString& text, bool textCompare) : text_(text), fold_(textCompare) {
    if (fold_) folded_ = vb::FoldText(text);
  }
  Occurrence find(const QString& word, qsizetype from) const {
    if (!fold_) {
      const qsizetype at = text_.indexOf(word, from, Qt::CaseSensitive);
      return at < 0 ? Occurrence{} : Occurrence{at, at + word.size()};
    }
    const QString needle = vb::FoldText(word).text;
    if (needle.isEmpty()) return {};
    qsizetype f = std::lower_bound(folded_.origin.cbegin(), folded_.origin.cend() - 1, int(from)) -
                  folded_.origin.cbegin();
    const qsizetype at = folded_.text.indexOf(needle, f, Qt::CaseSensitive);
    if (at < 0) return {};
    return Occurrence{folded_.origin[at], folded_.origin[at + needle.size()]};
  }

 private:
  const QString& text_;
  bool fold_;
  vb::Folded folded_;
};

// Whether a character beyond ASCII is left as it is by the folding of a text comparison (the half-width kana,
// the only characters folding joins, never are): found by folding it, 256 characters at a time as they are first
// met.
bool FoldsToItself(char16_t c) {
  static std::array<std::unique_ptr<std::bitset<256>>, 256> pages;
  std::unique_ptr<std::bitset<256>>& page = pages[c >> 8];
  if (!page) {
    page = std::make_unique<std::bitset<256>>();
    for (int k = 0; k < 256; ++k) {
      const char16_t ch = char16_t((c & 0xFF00) | k);
      const QString one(QChar{ch});
      (*page)[size_t(k)] = vb::FoldText(one).text == one;
    }
  }
  return (*page)[c & 0xFF];
}

// One pass over a text: whether it holds `folded` (a folded word, not empty) with the text's ASCII letters taken
// in either case and its other characters as they stand, and in `plain` whether that is all the folding does to
// the text (its characters beyond ASCII fold to themselves). A match found here is one in the folded text too,
// since a folded word is made of characters that fold to themselves; when none is found and the text is not
// plain, the caller folds the text.
bool RawTextHolds(QStringView text, QStringView folded, bool& plain) {
  const char16_t* p = text.utf16();
  const qsizetype n = text.size();
  const qsizetype m = folded.size();
  const char16_t first = folded[0].unicode();
  const char16_t caseBit = (first >= u'a' && first <= u'z') ? 0x20 : 0;  // a letter is looked for in both cases
  const auto matchesAt = [&](qsizetype i) {
    if (i + m > n) return false;
    for (qsizetype k = 1; k < m; ++k) {
      const char16_t c = p[i + k];
      if (((c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c) != folded[k].unicode()) return false;
    }
    return true;
  };
  plain = true;
  qsizetype i = 0;
#if defined(__SSE2__)
  // Eight characters at a time: the places of the first character and any characters beyond ASCII.
  const __m128i high = _mm_set1_epi16(short(0xFF80)), zero = _mm_setzero_si128();
  const __m128i bit = _mm_set1_epi16(short(caseBit)), want = _mm_set1_epi16(short(first));
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (plain) {
      for (unsigned wide = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero))) & 0xFFFF;
           wide != 0 && plain; wide &= ~(3u << __builtin_ctz(wide)))
        plain = FoldsToItself(p[i + __builtin_ctz(wide) / 2]);
    }
    for (unsigned at = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(v, bit), want))); at != 0;
         at &= ~(3u << __builtin_ctz(at)))
      if (matchesAt(i + __builtin_ctz(at) / 2)) return true;
  }
#endif
  for (; i < n; ++i) {
    const char16_t c = p[i];
    if (plain && c >= 0x80) plain = FoldsToItself(c);
    if (char16_t(c | caseBit) == first && matchesAt(i)) return true;
  }
  return false;
}

const QString& FoldedWord(const QString& word) {
  static QStringList words, folded;
  if (!words.isSharedWith(MMn_SWord)) {
    words = MMn_SWord;
    folded.clear();
    for (const QString& w : std::as_const(words)) folded << vb::FoldText(w).text;
  }
  const qsizetype i = words.indexOf(word);
  if (i >= 0) return folded[i];
  static QString other;
  other = vb::FoldText(word).text;
  return other;
}

bool TextHolds(const QString& text, const QString& folded) {
  bool plain = true;
  if (RawTextHolds(text, folded, plain)) return true;
  return !plain && vb::FoldText(text).text.contains(folded);
}

// The comment screen of the word matchers; true when the statement is not searched.
bool CommentScreened(QStringView trimmed, bool wordMatcher) {
  const Mod_Search::SrcSlot& v = View();
  if (trimmed.startsWith(QStringLiteral("'''")) && v.MMn_SVwCO == 0) return true;
  if (trimmed.startsWith(u'\'') && v.MMn_SVwCS == 0) return true;
  if (wordMatcher && trimmed.startsWith(u'\'') && v.MMn_SVwKd == 18) return true;
  return false;
}

// The statement less every occurrence of its trailing comment, when comments are not searched.
QString LessComment(const QString& text, QStringView trimmed) {
  if (View().MMn_SVwCS != 0 || trimmed.startsWith(u'\'')) return text;
  MRf_Sentc = MRf_TxtBf;
  if (!Sep_Comment()) return text;
  return QString(text).remove(MRf_SntCm);
}

// All words or any word, by the view's condition.
template <class Match>
bool Words(Match&& match) {
  const bool any = View().MMn_SVwCd == 1;
  for (const QString& w : std::as_const(MMn_SWord)) {
    if (w.isEmpty()) continue;
    const bool m = match(w);
    if (any && m) return true;
    if (!any && !m) return false;
  }
  return !any;
}

bool IsDelimiter(QChar c) { return MMn_WdDlm.contains(c); }
bool IsSuffix(QChar c) { return QStringLiteral("%&!#$@").contains(c); }

}  // namespace src_detail

using namespace src_detail;

void Chk_RegEx() {
  VB_PLACE("Frm_Search -> Chk_RegEx");
  const QString t = TrimmedStmt();
  if (CommentScreened(t, false)) return;
  const QString s = LessComment(t, t);
  const QString pattern = MMn_SWord.value(0);
  if (MMn_RegEx.Pattern() != pattern) MMn_RegEx.SetPattern(pattern);
  const bool ignore = View().MMn_SVwCm == 1;
  if (MMn_RegEx.IgnoreCase() != ignore) MMn_RegEx.SetIgnoreCase(ignore);
  MMn_RegEx.SetGlobal(false);
  bool hit = false;
  try {
    hit = MMn_RegEx.Test(s);
  } catch (const vb::Error&) {
    vb::PlaceTrail::clear();
    throw PatternGivenUp{MRf_MdlNm, MRf_WrkLn};
  }
  if (hit) Set_Hit_Lst();
}

void Chk_Char() {
  VB_PLACE("Frm_Search -> Chk_Char");
  const QStringView t = TrimmedStmtView();
  if (CommentScreened(t, false)) return;
  const QString s = LessComment(MRf_TxtBf, t);
  const bool textCompare = View().MMn_SVwCm == 1;
  if (Words([&](const QString& w) { return textCompare ? TextHolds(s, FoldedWord(w)) : s.contains(w); }))
    Set_Hit_Lst();
}

void Chk_Word() {
  VB_PLACE("Frm_Search -> Chk_Word");
  const Mod_Search::SrcSlot& v = View();
  const QString t = TrimmedStmt();
  if (CommentScreened(t, true)) return;
  QString code = t;
  if ((v.MMn_SVwOp == 2 || v.MMn_SVwCS == 0) && !t.startsWith(u'\'')) {
    MRf_Sentc = MRf_TxtBf;
    Sep_Comment();
    code = MRf_Sentc;
  }
  const QString s = u' ' + code + u' ';
  vbPlace_.detail(u' ' + s);
  const WordFinder finder(s, v.MMn_SVwCm == 1);
  const int kind = v.MMn_SVwKd;
  auto qualifies = [&](const QString& w) {
    qsizetype from = 0;
    while (true) {
      const Occurrence m = finder.find(w, from);
      if (m.begin < 0) return false;
      from = m.begin + 1;
      const QChar before = m.begin == 0 ? QChar(u' ') : s[m.begin - 1];
      const bool afterOk = m.end >= s.size() || IsDelimiter(s[m.end]) || IsSuffix(s[m.end]);
      if (!afterOk || !IsDelimiter(before)) continue;
      const int pos = int(m.begin) + 1;
      if (kind == 1) {
        if (v.MMn_SVwOp != 2 || Chk_Let_Sta(s, pos)) return true;
      } else if (kind == 18) {
        if (MRf_TxtBf.contains(QStringLiteral("Declare ")) || MRf_WrkLn == MRf_MemBL || Chk_Let_Sta(s, pos))
          return true;
      }
    }
  };
  if (Words(qualifies)) Set_Hit_Lst();
}

void Chk_Comm() {
  VB_PLACE("Frm_Search -> Chk_Comm");
  QString t = TrimmedStmt();
  if (!t.startsWith(u'\'')) return;
  if (t.startsWith(QStringLiteral("'''")) && View().MMn_SVwCO == 0) return;
  t.remove(u'\'');
  t = vb::Replace(t, QStringLiteral(" "), QString(), 1, -1, vb::Compare::Text);
  const QString del = Mod_SysInf::SysInf.get(store::SI::DelCH);
  for (int i = 0; i < 24 && i < del.size() && !t.isEmpty(); ++i) {
    const QChar c = del[i];
    if (c == u' ') break;
    if (t.contains(c)) t = vb::Replace(t, QString(c), QString(), 1, -1, vb::Compare::Text);
  }
  if (!t.isEmpty()) Set_Hit_Lst();
}

bool Chk_Let_Sta(const QString& text, int p) {
  VB_PLACE("Frm_Search -> Chk_Let_Sta");
  using vb::InStr;
  using vb::InStrRev;
  const QString& t = text;
  if (p < 1 || p > t.size()) return false;
  if (InStr(p, t, QStringLiteral(" = ")) == 0) return false;
  int s = InStrRev(t, QStringLiteral(": "), p);
  if (s == 0) s = InStrRev(t, QStringLiteral(" Else "), p);
  if (s == 0) s = InStrRev(t, QStringLiteral(" Then "), p);
  const int e = InStrRev(t, QStringLiteral(" = "), p);
  if (!(e == 0 || e < s)) return false;
  if (InStr(p, t, QStringLiteral(" Then ")) > 0 || InStr(p, t, QStringLiteral(" Then\r\n")) > 0) return false;
  const int o = InStrRev(t, QStringLiteral("("), p);
  const int h = InStrRev(t, QStringLiteral(" Then "), p);
  const int d = InStrRev(t, QStringLiteral("."), p);
  if (!(o == 0 || o < h || o < d)) return false;
  QString token;
  const int b = InStrRev(t, QStringLiteral(" "), p);
  if (b > 1) {
    const int c = InStrRev(t, QStringLiteral(" "), b - 1);
    token = c == 0 ? vb::Trim(t.left(p - 1)) : vb::Trim(vb::Mid(t, c, p - c));
  }
  const bool ok = token.isEmpty() || token.endsWith(u':') || token == u"Else:" || token == u"Else" ||
                  token == u"Then" || token == u"For" || token == u"Set";
  if (!ok) return false;
  if (View().MMn_SVwKd == 19 && (token == u"For" || token == u"Set")) return false;
  return true;
}

}  // namespace Src_Eng
