// Edit recording at the caret (re-analysis queue, change stamps, position history), the state of the add-in's
// items in the code window's context menu, and which keys count as code input.
#include "core/hooks/hook_internal.h"
#include "core/hooks/mod_post_hook.h"

#include "core/analysis/gen_no.h"
#include "core/analysis/mod_ref.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/srv_bars.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_history.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "platform/scripting/vb_error.h"

namespace {

QString stampNow() { return Srv_Links::Now().toString(QStringLiteral("yyMMddHHmmss")); }
QString fiveDigits(qint32 n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

}  // namespace

bool Upd_Edt_Inf() {
  VB_PLACE("Mod_Post -> Upd_Edt_Inf");
  using namespace Mod_Ref;
  const QString edtMd = MRf_EdtMd, edtMm = MRf_EdtMm;
  const qint32 edtLn = MRf_EdtLn;
  bool recorded = false;
  if (MRf_MdlNm != MRf_EdtMd) {
    MRf_EdtMd = MRf_MdlNm;
    Add_Col_Itm(MRf_AnlQu, MRf_MdlNm);
    Mod_Main::MSI_UpdFg = true;
    Set_UpdTS(stampNow());
    QString item = MRf_UpdTS + fiveDigits(MRf_LinNo) + MRf_MdlNm;
    Prc_Upd_Inf(2, 1, MRf_MdlNm, item);
    Srv_Links::call(Hook_Links::toolDataStale);
    recorded = true;
  }
  if (MRf_MdlNm != edtMd || MRf_MemNm != edtMm || MRf_LinNo != edtLn) {
    MRf_EdtMd = MRf_MdlNm;
    MRf_EdtMm = MRf_MemNm;
    MRf_EdtLn = MRf_LinNo;
    Mod_Main::MSI_UpdFg = true;
    Set_UpdTS(stampNow());
    const QString key = MRf_MdlNm + QLatin1Char('.') + MRf_MemNm;
    QString item = MRf_UpdTS + fiveDigits(MRf_LinNo - MRf_MemSL + 1) + key;
    Prc_Upd_Inf(2, 2, key, item);
    Set_Sif_Inf();
    Srv_Links::call(Hook_Links::toolDataStale);
    recorded = true;
  }
  return recorded;
}

void Set_Ctx_Mnu() {
  VB_PLACE("Mod_Post -> Set_Ctx_Mnu");
  if (Get_Prj_Nam() != Mod_Ref::MRf_PrjNm) Srv_Links::call(Hook_Links::Get_Pgm_Inf, true);
  Get_ACp_Inf();
  if (Mod_Ref::MRf_MemNm == QLatin1String("%Declare")) Chk_Api_Def();
  const QString mark = Set_Ref_Mrk(Mod_Ref::MRf_MdlNm, Mod_Ref::MRf_MemNm);
  Srv_Bar* bar = Mod_Main::MMn_CBrCW;
  if (!bar) return;
  const auto item = [bar](const char* caption) {
    Srv_BarCtl* c = bar->control(QString::fromUtf8(caption));
    if (!c) throw vb::Error(5);  // another add-in took it away
    return c;
  };
  const bool declarations = Mod_Ref::MRf_MemNm == QLatin1String("%Declare");
  item("参照文...(&2)")->setEnabled(mark.contains(QStringLiteral("↑")));
  item("コード制御構造...(&3)")->setEnabled(!declarations);
  item("参照関係...(&4)")->setEnabled(!declarations);
  // The other items of the menu are the user's to arrange; only the VB6 build shows its items again each time.
  if (!Srv_Is_VB6()) return;
  for (const char* caption : {"検索...(&1)", "参照文...(&2)", "コード制御構造...(&3)", "参照関係...(&4)", "変更履歴...(&5)",
                              "変更履歴登録...(&6)", "その他の機能...(&7)"})
    item(caption)->setVisible(true);
  if (Mod_Main::MMn_SnpEn)
    for (const char* caption : {"スニペットアシスタント ∞ ...", "ＳＱＬアシスタント ∞ ..."})
      Ign_Err([&] { item(caption)->setVisible(true); });
}

bool Chk_Key_Cod(qint32 vk) {
  return vk == 8 || vk == 9 || vk == 13 || vk == 32 || vk == 46 || (vk >= 33 && vk <= 40) || (vk >= 48 && vk <= 57) ||
         (vk >= 65 && vk <= 90) || (vk >= 96 && vk <= 111) || (vk >= 186 && vk <= 230);
}

bool Chk_Key_Cod() { return Chk_Key_Cod(Mod_Post::MPs_KeyCd); }
