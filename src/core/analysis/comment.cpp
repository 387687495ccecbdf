// Trailing comments split off statements, comment lines cleaned of decoration, module and member comments
// captured by keyword, and string literals masked so that separators inside them are not seen.
#include "core/analysis/anl_internal.h"
#include "core/analysis/mod_ref.h"

#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_fold.h"
#include "platform/scripting/vb_string.h"

#include <vector>

namespace Mod_Ref {

using namespace detail;

namespace {
// Trim in place: the statement register keeps its buffer.
void TrimBlanks(QString& s) {
  const QChar* d = s.constData();
  qsizetype b = 0, e = s.size();
  while (b < e && d[b] == u' ') ++b;
  while (e > b && d[e - 1] == u' ') --e;
  if (b == 0 && e == s.size()) return;
  s.truncate(e);
  s.remove(0, b);
}
}  // namespace

bool Sep_Comment() try {
  MRf_SntCm.clear();
  QString& s = MRf_Sentc;
  const QChar* d = s.constData();
  const qsizetype n = s.size();
  qsizetype lead = 0;
  while (lead < n && d[lead] == u' ') ++lead;
  if (lead < n && d[lead] == u'\'') return false;
  // The comment starts at the first apostrophe outside a literal (an even number of quotes before it). Most
  // statements hold no apostrophe at all, which the engine's inline search tells fastest.
  qsizetype apo = qsizetype(InStr(int(lead) + 1, s, u"'")) - 1;
  if (apo >= 0) {
    apo = -1;
    bool inLiteral = false;
    for (qsizetype i = lead; i < n; ++i) {
      const char16_t c = d[i].unicode();
      if (c == u'"') {
        inLiteral = !inLiteral;
      } else if (c == u'\'' && !inLiteral) {
        apo = i;
        break;
      }
    }
  }
  if (apo < 0) {
    TrimBlanks(s);
    return false;
  }
  MRf_SntCm = s.mid(apo);
  s.truncate(apo);
  TrimBlanks(s);
  return true;
} ANL_FAIL_PLACE("Mod_Ref -> Sep_Comment", QStringLiteral(" Sentence=(") + MRf_Sentc + u')')

QString Rev_CTx_Fmt(const QString& text) {
  VB_PLACE("Mod_Ref -> Rev_CTx_Fmt");
  const QString& del = MRf_Opt.DelCH;
  // The decoration characters in use: the first twelve, up to a blank. Those of ASCII are told by a mask.
  qsizetype used = 0;
  while (used < 12 && used < del.size() && del[used] != u' ') ++used;
  quint64 ascii[2] = {0, 0};
  char16_t wide[12];
  int wides = 0;
  for (qsizetype i = 0; i < used; ++i) {
    const char16_t d = del[i].unicode();
    if (d == u'\'') continue;  // the text has none left to hold
    if (d < 0x80)
      ascii[d >> 6] |= quint64(1) << (d & 63);
    else
      wide[wides++] = d;
  }
  // One pass drops the apostrophes and notes which decoration characters the text holds as they are written;
  // most comments hold none, and then the text trimmed of blanks is the result.
  const QChar* d = text.constData();
  const qsizetype n = text.size();
  if (n == 0) return text;
  QString r(n, Qt::Uninitialized);
  QChar* w = r.data();
  qsizetype k = 0;
  quint64 seen[2] = {0, 0};
  bool wideSeen[12] = {};
  bool decorated = false;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = d[i].unicode();
    if (c == u'\'') continue;
    w[k++] = d[i];
    if (c < 0x80) {
      const quint64 bit = quint64(1) << (c & 63);
      if (ascii[c >> 6] & bit) {
        seen[c >> 6] |= bit;
        decorated = true;
      }
    } else {
      for (int j = 0; j < wides; ++j)
        if (c == wide[j]) wideSeen[j] = decorated = true;
    }
  }
  r.truncate(k);
  if (!decorated) {
    TrimBlanks(r);
    return r;
  }
  // Each character the text holds exactly goes in either letter case, never in its other width.
  int wi = 0;
  for (qsizetype i = 0; i < used && !r.isEmpty(); ++i) {
    const char16_t c = del[i].unicode();
    if (c == u'\'') continue;
    const bool held = c < 0x80 ? bool((seen[c >> 6] >> (c & 63)) & 1) : wideSeen[wi++];
    if (held) r.remove(QChar(c), Qt::CaseInsensitive);
  }
  return Trim(r);
}

namespace {

// The capture shared by the module and the member comment.
void CaptureComment(QString& comment, QString& candidate, bool& settled, QString& keyword, const QString& keyText,
                    const QStringList& keyList) {
  const QString p = Rev_CTx_Fmt(MRf_Sentc);
  if (p.isEmpty()) return;
  if (candidate.isEmpty()) {
    candidate = p;
    keyword.clear();
  }
  if (!comment.isEmpty()) {
    comment += p;
    settled = true;
  } else if (keyText.isEmpty()) {
    comment = p;
    settled = true;
  } else {
    // The keywords compare ignoring letter case only: "概要:" with a half-width colon does not begin with "概要：".
    for (const QString& k : keyList) {
      if (p.startsWith(k, Qt::CaseInsensitive)) {
        keyword = k;
        comment = p;
        // A keyword line on its own waits for the next line to complete it.
        settled = p.compare(k, Qt::CaseInsensitive) != 0;
        break;
      }
    }
  }
  if (settled && !keyword.isEmpty() && MRf_Opt.WrdCD == 1) {
    if (const qsizetype at = comment.indexOf(keyword, 0, Qt::CaseInsensitive); at >= 0)
      comment = Trim(comment.remove(at, keyword.size()));
  }
}

}  // namespace

void Get_Mdl_CTx() try {
  CaptureComment(MRf_MdlCm, MRf_MCmCd, MRf_MCmFx, MRf_MCmKw, MRf_MCmKT, MRf_MCmKL);
} ANL_FAIL_PLACE("Mod_Ref -> Get_Mdl_CTx", QStringLiteral(" Sentence=(") + MRf_Sentc + u')')

void Get_Mem_CTx() {
  VB_PLACE("Mod_Ref -> Get_Mem_CTx");
  CaptureComment(MRf_MemCm, MRf_PCmCd, MRf_PCmFx, MRf_PCmKw, MRf_PCmKT, MRf_PCmKL);
}

namespace {
// Whether each character takes one byte in code page 932 (1) or more (0), worked out once per character (-1: not
// yet).
signed char* SingleByteTable() {
  static std::vector<signed char> known(0x10000, -1);
  return known.data();
}
bool SingleByte(char16_t u, signed char* known) {
  if (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F)) return true;
  signed char& k = known[u];
  if (k < 0) k = vb::LenB932(QString(QChar(u))) <= 1 ? 1 : 0;
  return k == 1;
}
}  // namespace

void Rev_Cst_Val(QString& text) {
  const qsizetype first = text.indexOf(u'"');
  if (first < 0) return;
  signed char* known = SingleByteTable();
  bool inside = true;
  QChar* d = text.data();
  QChar* const end = d + text.size();
  for (QChar* p = d + first + 1; p < end; ++p) {
    const char16_t u = p->unicode();
    if (u == u'"') {
      inside = !inside;
    } else if (inside) {
      *p = SingleByte(u, known) ? QChar(u'?') : QChar(u'？');
    }
  }
}

}  // namespace Mod_Ref
