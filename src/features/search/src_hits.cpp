// The hit list of a view (items that sort under their module and member), its rendering as the result text and
// the message shown when nothing was found.
#include "features/search/src_engine.h"
#include "features/search/src_internal.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "core/hooks/definitions.h"
#include "core/hooks/kwd_colour.h"
#include "core/hooks/mod_forms.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/store/mod_sysinf.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_form.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QStringBuilder>

#include <algorithm>

namespace Src_Eng {

using namespace Mod_Ref;
using Mod_Search::View;

namespace {

constexpr int kDisplayLimit = 20000;

quint8 Opt(store::Field<store::SysInfTag, store::FieldType::Byte> f) { return Mod_SysInf::SysInf.get(f); }

QString ModuleLetter(const QString& module) {
  if (Opt(store::SI::ScOpt7) == 1 && module == Mod_Post::MMn_ASrMd) return QStringLiteral("X");
  if (Opt(store::SI::ScOpt5) == 1 && module == View().MMn_SVwCM) return QStringLiteral("Y");
  return QStringLiteral("Z");
}

QString MemberLetter(const QString& module, const QString& member) {
  if (Opt(store::SI::ScOpt7) == 1 && module == Mod_Post::MMn_ASrMd && member == Mod_Post::MMn_ASrMm)
    return QStringLiteral("X");
  if (Opt(store::SI::ScOpt5) == 1 && module == View().MMn_SVwCM && member == View().MMn_SVwCP)
    return QStringLiteral("Y");
  return QStringLiteral("Z");
}

QString KindCaption(int kind) {
  switch (kind) {
    case 0: return QStringLiteral("文字列");
    case -1: return QStringLiteral("パターン文字列");
    case 1: return View().MMn_SVwOp == 1 ? QStringLiteral("完全一致文字列") : QStringLiteral("代入文");
    case 2: return QStringLiteral("修飾対象文");
    case 3: return QStringLiteral("変数定義文");
    case 4: return QStringLiteral("定数定義文");
    case 5: return QStringLiteral("コメント文");
    case 6:
      return QStringLiteral("フォーム") +
             (Mod_Main::MMn_HstKd == u"Access" ? QStringLiteral("・レポート") : QString()) + QStringLiteral("制御文");
    case 7: return QStringLiteral("未使用変数定義文");
    case 8: return QStringLiteral("ディレクティブ");
    case 9: return QStringLiteral("構造体定義文");
    case 10: return QStringLiteral("未使用定数定義文");
    case 11: return QStringLiteral("複数変数定義文");
    case 12: return QStringLiteral("複数定数定義文");
    case 13: return QStringLiteral("プロシージャ呼出文");
    case 14: return QStringLiteral("グローバル変数使用文");
    case 15: return QStringLiteral("モジュール変数使用文");
    case 16: return QStringLiteral("ローカル変数使用文");
    case 17: return QStringLiteral("列挙型定義文");
    case 18: return QStringLiteral("プロシージャ参照文");
    case 19: return QStringLiteral("代入のみの変数定義文");
    case 20: return QStringLiteral("参照渡し引数への代入文");
    case 21: return QStringLiteral("未使用引数");
    case 22: return QStringLiteral("未使用構造体定義文");
    case 23: return QStringLiteral("未使用列挙型定義文");
    case 24: return QStringLiteral("API定義文");
    case 25: return QStringLiteral("未使用API定義文");
    case 71: return QStringLiteral("不整合の例外処理呼出文");
    default: return {};
  }
}

// What the line colouring of the result needs of the current view.
Kwd_Search SearchState() {
  const Mod_Search::SrcSlot& v = View();
  Kwd_Search s;
  s.kind = v.MMn_SVwKd;
  s.textCompare = v.MMn_SVwCm == 1;
  s.comments = v.MMn_SVwCS == 1;
  s.words = MMn_HitWd;
  s.found = MMn_HitFg;
  s.delimiters = MMn_WdDlm;
  s.regex = v.MMn_SVwKd == -1 ? &MMn_RegEx : nullptr;
  s.pattern = MMn_SWord.value(0);
  s.addHit = [](const QString& t) { Mod_Search::Add_Hit_Txt(t); };
  s.addRxHit = [](const QString& t) {
    if (!t.isEmpty() && !MMn_PatHt.contains(t, Qt::CaseInsensitive)) MMn_PatHt.append(t);
  };
  return s;
}

// The plain lines of the result box, one per rendered item.
QStringList g_plain;
Kwd_Search* g_search = nullptr;

void Run(const QString& text, int spacing, quint32 colour, int u, int b, int i) {
  Set_RTx_Txt(text, spacing, Set_RTx_CIx(colour), u, b, i, 0);
}

int LineHeight() { return Mod_FormS::lineHeight ? Mod_FormS::lineHeight() : 0; }

void Picture(const QString& key) {
  if (!Ui().picture) return;
  // A picture already written is taken from the build's own copy; the window draws it only once.
  if (Mod_FormS::MMn_RImCl.contains(key)) return Set_RTx_Img(key, QImage(), Mod_SysInf::SysInf.get(store::SI::BkcSrc));
  const QImage img = Ui().picture(key);
  if (!img.isNull()) Set_RTx_Img(key, img, Mod_SysInf::SysInf.get(store::SI::BkcSrc));
}

// About how long the rich text of the first items grows: each heading line carries a picture of some 1 800
// characters, each hit line its text with a few control words per coloured run.
qsizetype ResultSize(int last) {
  qsizetype n = 4096;
  const QStringList& items = View().FLs_Result;
  for (int i = 0; i <= last && i < items.size(); ++i) {
    const QString& item = items.at(i);
    const QChar tag = item.isEmpty() ? QChar() : item.back();
    n += tag == u'M' || tag == u'P' ? 2048 : 2 * item.size() + 64;
  }
  return n;
}

}  // namespace

bool Hit_Less(const QString& a, const QString& b) {
  // The items share long beginnings: the first characters that differ are found eight at a time, and two ASCII
  // characters there are compared in lower case, as the whole comparison would; anything else is left to it.
  const char16_t* pa = reinterpret_cast<const char16_t*>(a.utf16());
  const char16_t* pb = reinterpret_cast<const char16_t*>(b.utf16());
  const qsizetype n = std::min(a.size(), b.size());
  qsizetype i = 0;
  for (;;) {
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8) {
      const unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + i)), _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + i)))));
      if (same != 0xFFFF) {
        i += __builtin_ctz(~same) / 2;
        break;
      }
    }
#endif
    while (i < n && pa[i] == pb[i]) ++i;
    if (i == n) return a.size() < b.size();
    const char16_t ca = pa[i], cb = pb[i];
    if (ca >= 0x80 || cb >= 0x80) return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    const char16_t la = (ca >= u'A' && ca <= u'Z') ? char16_t(ca + 32) : ca;
    const char16_t lb = (cb >= u'A' && cb <= u'Z') ? char16_t(cb + 32) : cb;
    if (la != lb) return la < lb;
    ++i;
  }
}

QString ItemLine(const QString& line) {
  if (!line.contains(u'\t') && !line.contains(kItemEsc)) return line;
  QString out;
  out.reserve(line.size() + 4);
  for (const QChar c : line) {
    if (c == u'\t')
      out += kItemEsc, out += u't';
    else if (c == kItemEsc)
      out += kItemEsc, out += kItemEsc;
    else
      out += c;
  }
  return out;
}

QString HitLine(const QStringList& fields) {
  const QString line = fields.value(5);
  if (!line.contains(kItemEsc)) return line;
  QString out;
  out.reserve(line.size());
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == kItemEsc && i + 1 < line.size()) {
      out += line[i + 1] == u't' ? QChar(u'\t') : line[i + 1];
      ++i;
    } else {
      out += line[i];
    }
  }
  return out;
}

void Set_Hit_Lst() {
  VB_PLACE("Frm_Search -> Set_Hit_Lst");
  Mod_Search::SrcSlot& v = View();
  ++v.MMn_SVwHt;
  if (MRf_MdlNm != FVl_HitMd) {
    FVl_HitMd = MRf_MdlNm;
    FVl_HitMm.clear();
    FVl_GrpMd = ModuleLetter(MRf_MdlNm) + u'\t' + MRf_MdlNm;
    v.FLs_Result << FVl_GrpMd + QStringLiteral("\t L") << FVl_GrpMd + QStringLiteral("\t M");
  }
  if (MRf_MemNm != FVl_HitMm) {
    FVl_HitMm = MRf_MemNm;
    const QString order = Opt(store::SI::ScOpt2) != 0 ? QStringLiteral("0000")
                                                       : QStringLiteral("%1").arg(FVl_MemIx, 4, 10, QLatin1Char('0'));
    FVl_GrpMm = FVl_GrpMd + u'\t' + MemberLetter(MRf_MdlNm, MRf_MemNm) + order + u'\t' + MRf_MemNm;
    if (v.MMn_SVwMN == 1) v.FLs_Result << FVl_GrpMm + QStringLiteral("\t P");
  }
  const QStringList lines = MRf_TxtBf.split(QStringLiteral("\r\n"));
  const int base = MRf_MemNm == u"%Declare" ? MRf_WrkLn : MRf_WrkLn - MRf_MemSL + 1;
  QString marker;
  const QString t = vb::Trim(MRf_TxtBf);
  if (t.startsWith(u'\'')) {
    const int n = t.endsWith(u"①") ? 1 : t.endsWith(u"②") ? 2 : 0;
    marker = QStringLiteral("'~~~") + QString::number(n);
  }
  for (int i = 0; i < lines.size(); ++i) {
    const QString key = QStringLiteral("%1").arg(qint64(MRf_WrkLn) * 100 + i, 7, 10, QLatin1Char('0'));
    // Put together in one allocation: a common word makes tens of thousands of these.
    const QString line = ItemLine(lines[i]);
    v.FLs_Result << (FVl_GrpMm % u'\t' % key % u'\t' % line % marker % u'\t' % QString::number(base + i) % u'\t' %
                     MRf_EmpWd % QStringLiteral("\t R"));
  }
}

void Set_Res_Lin() {
  VB_PLACE("Frm_Search -> Set_Res_Lin");
  Mod_Search::SrcSlot& v = View();
  int last = int(v.FLs_Result.size()) - 1;
  v.FRt_Truncated = false;
  if (v.FLs_Result.size() > kDisplayLimit && !FVl_ReSrc) {
    FVl_EntSk = true;
    // The figure is the number of lines the box shows when the user goes on.
    const int answer =
        src_detail::Message(QStringLiteral("検索結果の表示可能行数は最大２００００行です。    |処理を続行しますか。"), 2, 4, 2);
    if (answer != 6) {
      Mod_Form::Can_Sel_Chr(nullptr);
      v.MMn_SVwHt = 0;
      v.FLs_Result.clear();
      v.FRt_Text = QStringLiteral("●検索処理を中止しました。");
      if (Ui().resultShown) Ui().resultShown();
      return;
    }
    src_detail::GoOnUnderTheHourglass();
    last = kDisplayLimit;
    v.FRt_Truncated = true;
  }
  const bool progress = v.FLs_Result.size() > 300;
  const int step = qMax(1, int(v.FLs_Result.size() / 10));
  if (progress) src_detail::Progress(QStringLiteral("検索結果を編集しています"), 0, src_detail::kGreenBar);

  Int_RTx_Inf();
  Ext_RTx_Inf(ResultSize(last));
  if (v.MMn_SVwKd == 13) MMn_HitWd = MMn_CalWd.split(u' ');
  if (v.MMn_SVwKd == 0 || v.MMn_SVwKd == 1) MMn_HitFg = QList<int>(MMn_SWord.size(), 0);
  Kwd_Search search = SearchState();
  g_search = &search;
  g_plain.clear();
  g_plain.reserve(last + 1);
  for (int i = 0; i <= last; ++i) {
    Set_Res_Lop(i);
    if (progress && (i + 1) % step == 0)
      src_detail::Progress(QStringLiteral("検索結果を編集しています"), double(i + 1) / v.FLs_Result.size(), src_detail::kGreenBar);
  }
  g_search = nullptr;
  MMn_HitFg = search.found;
  Set_RTx_Txt(QStringLiteral(" \r\n"), 0, 0, 0, 0, 0, 0);
  Cut_RTx_Hed();
  if (v.MMn_SVwKd == -1) MMn_RepWd = MMn_PatHt;
  if (progress) src_detail::Progress(QString(), -1, 0);
  v.MMn_SVwRT = MRf_TxtBf;
  v.FRt_Text = g_plain.join(QStringLiteral("\r\n"));
  g_plain.clear();
  MRf_TxtBf.clear();
  MRf_TxtPs = 1;
  if (Ui().resultShown) Ui().resultShown();
}

void Set_Res_Lop(int index) {
  VB_PLACE("Frm_Search -> Set_Res_Lop");
  using namespace store;
  const Mod_Search::SrcSlot& v = View();
  const QString item = v.FLs_Result.at(index);
  MRf_Sentc = item;
  const QStringList f = item.split(u'\t');
  const QChar tag = item.isEmpty() ? QChar() : item.back();
  const auto& si = Mod_SysInf::SysInf;
  const int lin = LineHeight();
  if (tag == u'L') {
    if (index == 0) return;
    const QString sep = Mod_SysInf::SeparatorLine(si.get(SI::SLlen));
    Run(sep + QStringLiteral("\r\n"), lin, quint32(si.get(SI::ClrBnd)), 0, 0, 0);
    g_plain << sep;
  } else if (tag == u'M') {
    Set_Mdl_Fld(f.value(1));
    const int row = Frm_Shared::MMn_RowHT;
    const quint32 c = quint32(si.get(SI::ClrMdl));
    Run(QStringLiteral(" "), row, c, 0, 0, 0);
    Picture(Set_Mdl_Img());
    QString plain = u' ' + MRf_MdlNm;
    Run(QStringLiteral(" "), 0, c, 0, 0, 0);  // the blank before the name takes none of its attributes
    Run(MRf_MdlNm, 0, c, si.get(SI::UdlMdl), si.get(SI::BldMdl), si.get(SI::ItlMdl));
    if (si.get(SI::DspCm1) == 1 && !MRf_MdlCm.isEmpty()) {
      Run(u' ' + MRf_MdlCm, 0, quint32(si.get(SI::ClrCmt)), si.get(SI::UdlMdl), si.get(SI::BldMdl),
          si.get(SI::ItlMdl));
      plain += u' ' + MRf_MdlCm;
    }
    Run(QStringLiteral("\r\n"), 0, c, 0, 0, 0);
    g_plain << plain;
  } else if (tag == u'P') {
    if (f.value(3) == u"%Declare") {
      MRf_MemNm = QStringLiteral("【宣言部】");
      MRf_MemKd = QStringLiteral("-");
      MRf_MemCm.clear();
      MRf_StaLn = 1;
    } else {
      Set_Mem_Fld(f.value(1), f.value(3));
    }
    if (v.MMn_SVwKd == 5) MRf_MemCm.clear();
    const quint32 c = quint32(si.get(SI::ClrPrc));
    Run(QStringLiteral("    "), Frm_Shared::MMn_RowHT, c, 0, 0, 0);
    Picture(MRf_MemKd == u"-" ? QStringLiteral("C_Def") : Set_Mem_Img());
    QString plain = QStringLiteral("     ") + MRf_MemNm;
    Run(QStringLiteral(" "), 0, c, 0, 0, 0);
    Run(MRf_MemNm, 0, c, si.get(SI::UdlPrc), si.get(SI::BldPrc), si.get(SI::ItlPrc));
    if (si.get(SI::DspCm1) == 1 && !MRf_MemCm.isEmpty()) {
      Run(u' ' + MRf_MemCm, 0, quint32(si.get(SI::ClrCmt)), si.get(SI::UdlPrc), si.get(SI::BldPrc),
          si.get(SI::ItlPrc));
      plain += u' ' + MRf_MemCm;
    }
    Run(QStringLiteral("\r\n"), 0, c, 0, 0, 0);
    g_plain << plain;
  } else if (tag == u'R') {
    const qint32 dspLN = si.get(SI::DspLN);
    qint64 n = f.value(6).toLongLong();
    if (dspLN == 0) {
      // The member's stored start line: looked up from the item itself, so hidden member lines do not matter.
      const QString member = f.value(3);
      if (member != u"%Declare") {
        Set_Mem_Fld(f.value(1), member);
        n += MRf_StaLn - 1;
      }
    }
    const QString column = dspLN < 2 ? QStringLiteral("%1|").arg(n, 12) : QString(8, u' ');
    Run(column, lin, quint32(si.get(SI::ClrLNo)), 0, 0, 0);
    QString line = HitLine(f);
    const QString emphasis = f.mid(7, f.size() - 8).join(u'\t');
    const int before = MRf_TxtPs;
    try {
      Set_KWd_Lin(QStringLiteral("Frm_Search"), line, emphasis, g_search);
    } catch (const vb::Error&) {
      if (!g_search || !g_search->regex) throw;
      // The engine gave up looking for the pattern's matches to mark on this line (the statement is a hit by its
      // first one): the line is written without the marks. Nothing of it was written before the marks are found.
      vb::PlaceTrail::clear();
      Kwd_Search unmarked = *g_search;
      unmarked.regex = nullptr;
      Set_KWd_Lin(QStringLiteral("Frm_Search"), line, emphasis, &unmarked);
    }
    if (MRf_TxtPs == before) Run(QStringLiteral("\r\n"), 0, quint32(si.get(SI::ClrOth)), 0, 0, 0);
    if (line.size() >= 5 && line.mid(line.size() - 5, 4) == u"'~~~") line.chop(5);
    g_plain << column + line;
  }
}

void Set_Not_Msg() {
  VB_PLACE("Frm_Search -> Set_Not_Msg");
  Mod_Search::SrcSlot& v = View();
  const int kind = v.MMn_SVwKd;
  QStringList l;
  l << QStringLiteral("●検索条件に該当する文はありません。指定した条件が正しいか確認してください。");
  l << QStringLiteral("　　［検索対象］ ") + KindCaption(kind);
  if (kind >= -1 && kind <= 2) l << QStringLiteral("　　［検索文字］ ") + FCnd.FTx_SrcWd;
  static const char* const scopes[] = {"プロシージャ", "モジュール", "プロジェクト"};
  l << QStringLiteral("　　［検索範囲］ ") + QString::fromUtf8(scopes[qMin<int>(v.MMn_SVwSc, 2)]);
  if (kind >= -1 && kind <= 1) {
    // Every word of the list counts, an empty one after a trailing "|" as well.
    if (MMn_SWord.size() >= 2)
      l << QStringLiteral("　　［合致条件］ ") +
               (v.MMn_SVwCd == 0 ? QStringLiteral("すべてを含む") : QStringLiteral("いずれかをを含む"));
    l << QStringLiteral("　　［文字比較］ 大文字・小文字、全角・半角を区別") +
             (v.MMn_SVwCm == 0 ? QStringLiteral("する") : QStringLiteral("しない"));
  }
  v.FRt_Text = l.join(QStringLiteral("\r\n"));
  v.FRt_MsgWd = kind >= -1 && kind <= 2 ? FCnd.FTx_SrcWd : QString();
  if (Ui().resultShown) Ui().resultShown();
}

}  // namespace Src_Eng
