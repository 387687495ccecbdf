#include "features/vb6snippet/snp_colour.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/kwd_colour.h"
#include "core/hooks/mod_forms.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/rich_text_box.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_string.h"

namespace vb6snp {

namespace {

constexpr quint32 kRed = 0x0000FF;     // RGB(255, 0, 0)
constexpr quint32 kMarker = 0xC08000;  // RGB(0, 128, 192)
bool isKeyword(const QString& word) {
  return Mod_Ref::MRf_KWdBn.contains(word) || Chk_SQL_Kwd(word);
}

void fill(std::vector<Kwd_Att>& a, qsizetype from, qsizetype to, Kwd_Att v) {  // 0-based, to exclusive
  for (qsizetype i = std::max<qsizetype>(from, 0); i < to && i < qsizetype(a.size()); ++i) a[size_t(i)] = v;
}

}  // namespace

void Set_KWd_Snp(vb::forms::RichTextBox& box) {
  VB_PLACE("Frm_Snippet -> Set_KWd_Snp");
  using namespace store;
  auto& si = Mod_SysInf::SysInf;
  const QStringList lines = box.Text().split(QStringLiteral("\r\n"));
  Set_RTx_Txt(QString(), Mod_FormS::lineHeight ? Mod_FormS::lineHeight() : 0, 0, 0, 0, 0, 0);
  const Kwd_Att other = Kwd_Style(quint32(si.get(SI::ClrOth)), 0, 0, 0);
  const Kwd_Att comment = Kwd_Style(quint32(si.get(SI::ClrCmt)), 0, 0, 0);
  const Kwd_Att red = Kwd_Style(kRed, 0, 0, 0);
  const Kwd_Att keyword = Kwd_Style(quint32(si.get(SI::ClrKwd)), 0, si.get(SI::BldKwd), si.get(SI::ItlKwd));
  const Kwd_Att marker = Kwd_Style(kMarker, 0, 0, 0);
  for (const QString& line : lines) {
    if (line.isEmpty()) {
      Set_RTx_Txt(QStringLiteral("\r\n"), 0, 0, 0, 0, 0, 0);
      continue;
    }
    std::vector<Kwd_Att> a(size_t(line.size()) + 1, other);
    QString work = line;
    if (vb::Trim(QString(line).remove(u'\t')).startsWith(u'\'')) {
      fill(a, 0, line.size(), comment);
    } else {
      Mod_Ref::MRf_Sentc = line;
      if (Sep_Comment()) {
        const qsizetype at = line.indexOf(Mod_Ref::MRf_SntCm);
        if (at >= 0) {
          fill(a, at, line.size(), comment);
          work = line.left(at);
        }
      }
    }
    const QString trimmed = vb::Trim(work);
    if (trimmed.startsWith(u'※') || trimmed.startsWith(u'★')) fill(a, 0, work.size(), red);
    if (!trimmed.isEmpty() && !trimmed.startsWith(u'\'') && !trimmed.startsWith(u'※') && !trimmed.startsWith(u'★')) {
      QString blanked = work;
      for (QChar& c : blanked)
        if (c == u'(' || c == u')' || c == u',' || c == u'\'' || c == u'"') c = u' ';
      qsizetype pos = 0;
      for (const QString& word : blanked.split(u' ')) {
        if (!word.isEmpty() && isKeyword(word)) fill(a, pos, pos + word.size(), keyword);
        pos += word.size() + 1;
      }
    }
    {
      qsizetype from = work.indexOf(QStringLiteral("<@"));
      while (from >= 0) {
        const qsizetype close = work.indexOf(u'>', from);
        const qsizetype end = close < 0 ? work.size() : close + 1;
        fill(a, from, end, marker);
        from = close < 0 ? -1 : work.indexOf(QStringLiteral("<@"), end);
      }
    }
    Set_KWd_Run(line, a, QStringLiteral("\r\n"));
  }
  Cut_RTx_Hed();
  box.setTextRTF(Mod_Ref::MRf_TxtBf);
  box.setSelStart(0);
  box.setSelLength(0);
  Rls_RTx_Inf();
}

}  // namespace vb6snp
