// The add-in's commands in the host's command bars: the Tools entry, the "Code Window" items and their pop-up,
// the support pop-up, the edition toolbar, the pop-up "Vyx Select", and click sinks on six built-in controls.
#include "connect/bar_views.h"
#include "connect/con_state.h"
#include "connect/connect.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/sub_host.h"
#include "platform/forms/form.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/timers.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_form.h"

using office::BarPtr;
using office::CommandBars;
using office::ControlPtr;

namespace {

struct MenuItem {
  const char* caption;
  int tag;
  bool separator;
  bool visible;
  const char* member;
};

const MenuItem kOtherItems[] = {
    {"プロジェクト構成情報...(&1)", 122, false, true, "CEP_CT_1"},
    {"コントロール情報...(&2)", 128, false, true, "CEP_CT_7"},
    {"変数・定数定義情報...(&3)", 130, false, true, "CEP_CT_9"},
    {"コード差分...(&4)", 138, false, true, "CEP_CT_V"},
    {"ドキュメント生成...(&5)", 129, true, true, "CEP_CT_8"},
    {"コード整形(&N)", 278, true, true, "CEv_CE_7"},
    {"As句の整列(&A)", 132, false, true, "CEv_CE_2"},
    {"行内コメントの整列(&M)", 131, false, true, "CEv_CE_1"},
    {"代入文の反転 (&R)", 133, false, true, "CEv_CE_3"},
    {"コードウィンドウ分割・解除(&Y)", 177, true, true, "CEv_CW_5"},
    {"IDE内ウィンドウの表示切替(&P)", 142, false, true, "CEv_CW_2"},
    {"コード・オブジェクトの表示切替(&B)", 150, false, true, "CEv_CW_1"},
    {"オプション設定...(&O)", 146, true, true, "CEP_OP_1"},
    {"ヘルプの表示...(&H)", 777, true, true, "CTE_CH_2"},
};

const MenuItem kSupportItems[] = {
    {"オプション設定...(&O)", 146, false, true, "CEv_OP_1"},
    {"更新情報の初期化(&D)", 147, true, true, "CEv_CL_1"},
    {"障害レポート表示(&E)", 888, true, true, "CEv_EL_1"},
    {"ヘルプの表示...(&H)", 777, true, true, "CEv_CH_2"},
    {"バージョン情報...(&A)", 272, false, true, "CEv_LC_2"},
};

// The disabled-code button (tag 127) is on the toolbar only in debug mode.
const MenuItem kToolbarItems[] = {
    {"変更履歴登録", 188, false, true, "CTE_HS_1"},
    {"プロシージャ変更履歴...", 151, true, true, "CTE_CM_2"},
    {"プロジェクト構成情報...", 122, false, true, "CTE_CT_1"},
    {"プロシージャ参照関係...", 123, false, true, "CTE_CT_2"},
    {"検索...", 124, false, true, "CTE_CT_3"},
    {"コード制御構造...", 125, false, true, "CTE_CT_4"},
    {"変数・定数定義情報...", 130, false, true, "CTE_CT_9"},
    {"コード差分...", 138, false, true, "CTE_CT_V"},
    {"コントロール情報...", 128, false, false, "CTE_CT_7"},
    {"ドキュメント生成...", 129, true, true, "CTE_CT_8"},
    {"定型文挿入...", 126, true, true, "CTE_CT_5"},
    {"無効コード管理...", 127, false, true, "CTE_CT_6"},
    {"プロシージャ定義行に移動", 153, true, true, "CTE_CM_3"},
    {"最終変更行に移動", 154, false, true, "CTE_CM_4"},
    {"プロシージャ最終行に移動", 155, false, true, "CTE_CM_5"},
    {"行ジャンプ...", 283, false, true, "CTE_CE_6"},
    {"コード整形", 278, true, true, "CTE_CE_7"},
    {"As句の整列", 132, false, true, "CTE_CE_2"},
    {"行内コメントの整列", 131, false, true, "CTE_CE_1"},
    {"代入文の反転", 133, false, true, "CTE_CE_3"},
    {"IDE内ウィンドウの表示切替", 142, true, true, "CTE_CW_2"},
    {"コードウィンドウ分割・解除", 177, false, true, "CTE_CW_5"},
    {"すべてのコード・デザイナウィンドウを閉じる", 144, false, true, "CTE_CW_4"},
    {"コード・オブジェクトの表示切替", 150, false, true, "CTE_CW_1"},
    {"トレース用命令文の設定・解除...", 135, true, true, "CTE_CE_5"},
    {"エラー処理用行ラベルの解除...", 137, false, true, "CTE_CE_8"},
    {"エラー処理用行ラベルの設定...", 134, false, true, "CTE_CE_4"},
    {"プロジェクト情報取得", 377, true, true, "CYH_An_T"},
    {"オプション設定", 146, false, true, "CTE_OP_1"},
    {"ヘルプの表示", 777, false, true, "CTE_CH_1"},
};

// The window pop-up; the window menu rewrites the captions of items 12 to 16 before it shows it.
const MenuItem kSelectItems[] = {
    {"プロシージャ変更履歴...(&0)", 151, false, true, "CTS_CM_2"},
    {"プロジェクト構成情報...(&1)", 122, false, true, "CTS_CT_1"},
    {"プロシージャ参照関係...(&2)", 123, false, true, "CTS_CT_2"},
    {"検索...(&3)", 124, false, true, "CTS_CT_3"},
    {"コード制御構造...(&4)", 125, false, true, "CTS_CT_4"},
    {"コントロール情報...(&5)", 128, false, false, "CTS_CT_7"},
    {"変数・定数定義情報...(&6)", 130, false, true, "CTS_CT_9"},
    {"コード差分...(&7)", 138, false, true, "CTS_CT_V"},
    {"ドキュメント生成...(&8)", 129, false, true, "CTS_CT_8"},
    {"定型文挿入...(&9)", 126, false, true, "CTS_CT_5"},
    {"無効コード管理...(&A)", 127, false, true, "CTS_CT_6"},
    {"すべて最小化する(&N)", 0, true, true, "CTS_CT_A"},
    {"すべて元のサイズに戻す(&R)", 0, false, true, "CTS_CT_B"},
    {"すべて閉じる(&C)", 0, false, true, "CTS_CT_C"},
    {"複数ウィンドウ同時表示を無効にする&M)", 146, true, true, "CTS_CT_D"},
    {"ウィンドウサイズ自動調整を有効にする(&S)", 146, false, true, "CTS_CT_E"},
};

struct BuiltInHook {
  const char* bar;
  const char* menu;  // nullptr: the control is on the bar itself
  const char* caption;
  const char* member;
};
const BuiltInHook kBuiltInHooks[] = {
    {"Code Window", nullptr, "定義(&D)", "CTS_Ev_1"},
    {"Code Window", nullptr, "切り取り(&T)", "CED_Ct_2"},
    {"Code Window", nullptr, "貼り付け(&P)", "CED_Ps_2"},
    {"ﾒﾆｭｰ ﾊﾞｰ", "編集(&E)", "切り取り(&T)", "CED_Ct_1"},
    {"編集", nullptr, "ｺﾒﾝﾄ ﾌﾞﾛｯｸ", "CEd_CM_1"},
    {"編集", nullptr, "非ｺﾒﾝﾄ ﾌﾞﾛｯｸ", "CEd_CM_2"},
};

const QStringList& codeWindowCaptions() {
  static const QStringList base = {QStringLiteral("検索...(&1)"),        QStringLiteral("参照文...(&2)"),
                                   QStringLiteral("コード制御構造...(&3)"), QStringLiteral("参照関係...(&4)"),
                                   QStringLiteral("変更履歴...(&5)"),      QStringLiteral("変更履歴登録...(&6)"),
                                   QStringLiteral("その他の機能...(&7)")};
  return base;
}

ControlPtr toolsMenu() {
  return CommandBars::instance().Item(QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ"))->Controls().Item(QStringLiteral("ﾂｰﾙ(&T)"));
}

}  // namespace

ControlPtr Connect::Add_Control(office::CommandBarControls& bar, const QString& caption, int type, int before, int tag,
                                bool visible, const QString& member) {
  VB_PLACE("Connect -> Add_Control");
  ControlPtr c = bar.Add(type, before > 0 ? before : 0, true);
  c->setCaption(caption);
  c->setVisible(visible);
  if (tag != 0) c->setTag(QString::number(tag));
  if (tag > 0) Mod_Form::Set_TBr_Img(*c);
  if (!member.isEmpty()) {
    bind(member, c);
    if (!available(member)) {
      // Greyed until its part is built; the hover says why.
      c->setEnabled(false);
      c->setTooltipText(QStringLiteral("この機能は現在のバージョンでは利用できません。"));
    }
  }
  return c;
}

void Connect::Add_Menu() {
  using namespace Mod_Main;
  auto& bars = CommandBars::instance();

  // Faces are set without the clipboard, so the user's clipboard is left as it is.
  Ign_Err([] { toolsMenu()->Controls().Item(MMn_ProNm + QStringLiteral(" サポートメニュー(&F)"))->Delete(); });
  for (const QString& caption : Con_Cwd_Captions(edition_, MMn_SnpEn))
    Ign_Err([&] { CommandBars::instance().Item(QStringLiteral("Code Window"))->Controls().Item(caption)->Delete(); });
  // A support pop-up left by an earlier run would make the new one's name clash, so it goes as well.
  for (const QString& name : {MMn_ProNm + QStringLiteral("機能"), MMn_ProNm + QStringLiteral("サポート"), MMn_ProNm,
                              QStringLiteral("Vyx Select")})
    Ign_Err([&] {
      if (BarPtr b = CommandBars::instance().find(name)) b->Delete();
    });

  int step = 3;
  const auto addAll = [&](office::CommandBarControls& bar, const auto& table, bool toolbar) {
    for (const MenuItem& it : table) {
      if (toolbar && it.tag == 127 && !MMn_DbgMd) continue;
      ControlPtr c = Add_Control(bar, QString::fromUtf8(it.caption), office::msoControlButton, 0, it.tag, it.visible,
                                 QString::fromLatin1(it.member));
      if (it.separator) c->setBeginGroup(true);
      if (toolbar && it.tag == 134 && MMn_DevMd)
        for (qsizetype i = 0; i < edition_.devToolbarItems.size(); ++i) {
          const Con_MenuItem& dev = edition_.devToolbarItems[i];
          ControlPtr d = Add_Control(bar, dev.caption, office::msoControlButton, 0, dev.tag, true, dev.member);
          if (i == 0) d->setBeginGroup(true);
        }
    }
  };
  try {
    step = 4;
    ControlPtr tools = toolsMenu();
    Add_Control(tools->Controls(), MMn_ProNm + QStringLiteral(" サポートメニュー(&F)"), office::msoControlButton, 1,
                100, true, QStringLiteral("CEv_MN_T"));
    tools->Controls().Item(2)->setBeginGroup(true);

    step = 5;
    BarPtr cw = bars.Item(QStringLiteral("Code Window"));
    MMn_CBrCW = Con_Bars::view(cw);
    int p = 1;
    if (MMn_SnpEn)
      for (const Con_MenuItem& it : edition_.snippetItems)
        Add_Control(cw->Controls(), it.caption, office::msoControlButton, p++, it.tag, true, it.member);
    const int first = p;
    const MenuItem items[] = {
        {"検索...(&1)", 124, false, true, "CEd_MN_1"},       {"参照文...(&2)", 136, false, true, "CEd_MN_2"},
        {"コード制御構造...(&3)", 125, false, true, "CEd_MN_3"}, {"参照関係...(&4)", 123, false, true, "CEd_MN_5"},
        {"変更履歴...(&5)", 151, false, true, "CEd_MN_4"},      {"変更履歴登録...(&6)", 188, false, true, "CEd_HS_1"},
    };
    for (const MenuItem& it : items) {
      Add_Control(cw->Controls(), QString::fromUtf8(it.caption), office::msoControlButton, p++, it.tag, true,
                  QString::fromLatin1(it.member));
    }
    if (first > 1) cw->Controls().Item(first)->setBeginGroup(true);
    ControlPtr other = Add_Control(cw->Controls(), QStringLiteral("その他の機能...(&7)"), office::msoControlPopup, p++,
                                   -1, true, QString());
    cw->Controls().Item(p)->setBeginGroup(true);

    step = 6;
    addAll(other->Controls(), kOtherItems, false);

    step = 7;
    BarPtr support = bars.Add(MMn_ProNm + QStringLiteral("サポート"), office::msoBarPopup, false, true);
    MMn_CBrSp = Con_Bars::view(support);
    addAll(support->Controls(), kSupportItems, false);

    step = 8;
    BarPtr toolbar = bars.Add(MMn_ProNm, office::msoBarTop, false, true);
    toolbar->setVisible(false);
    MMn_CBrTB = Con_Bars::view(toolbar);
    addAll(toolbar->Controls(), kToolbarItems, true);

    step = 9;
    BarPtr select = bars.Add(QStringLiteral("Vyx Select"), office::msoBarPopup, false, true);
    MMn_CBrSl = Con_Bars::view(select);
    addAll(select->Controls(), kSelectItems, false);

    step = 10;
    vb::forms::Form& bitmap = vb::forms::Forms::Get(QStringLiteral("Frm_BitMap"));
    bitmap.setHeight(int(Frm_Shared::MMn_TwpPY * 10));
    Frm_Shared::MMn_MinHt = float(bitmap.Height());
    Frm_Shared::MMn_MinWd = Frm_Shared::MMn_TwpPX * 260;
  } catch (...) {
    const Srv_Cur_Err err = Srv_Err_Of(std::current_exception());
    vb::PlaceTrail::clear();
    QString text = vb::Trim(Set_Pro_Nam()) + QStringLiteral(" のツールバーを設定できません。 (") + QString::number(step) +
                   QStringLiteral(")    |") +
                   QStringLiteral("ＩＤＥ標準のメニューまたはツールバーが破損している可能性があります。    |") +
                   QStringLiteral("このアドインをアンロードします。|") +
                   QStringLiteral("ＩＤＥメニューおよびツールバーを復旧してください。|");
    if (MMn_DevMd)
      text += QStringLiteral("(") + QString::number(err.number) + QStringLiteral(") ") + err.description +
              QStringLiteral(" - ");
    Ign_Err([&] { Srv_Dsp_Msg(text, 1, 0, 0, QString()); });
    Sys_Err_Prc(QString());
    return;
  }

  for (const BuiltInHook& h : kBuiltInHooks) {
    Ign_Err([&] {
      BarPtr bar = CommandBars::instance().Item(QString::fromUtf8(h.bar));
      office::CommandBarControls* where = &bar->Controls();
      if (h.menu) where = &where->Item(QString::fromUtf8(h.menu))->Controls();
      ControlPtr c = where->find(QString::fromUtf8(h.caption));
      if (!c) throw vb::Error(5);
      bind(QString::fromLatin1(h.member), c);
    });
  }

  Ign_Err([] { win32::DoEvents(); });
}

QStringList Con_Cwd_Captions(const Con_Edition& edition, bool withSnippets) {
  QStringList out = codeWindowCaptions();
  if (withSnippets)
    for (const Con_MenuItem& it : edition.snippetItems) out << it.caption;
  return out;
}
