#include "hosts/vb6/vb6_feature.h"

#include "core/analysis/mod_ref.h"
#include "connect/connect.h"
#include "core/hooks/hook_links.h"
#include "hosts/vb6/designer_selection.h"
#include "hosts/vb6/frm_ctlinfo_vb6.h"
#include "hosts/vb6/frm_inform_vb6.h"
#include "hosts/vb6/ide_services.h"
#include "hosts/vb6/search_variant.h"
#include "hosts/vb6/tab_order.h"
#include "features/controlinfo/ctl_state.h"
#include "features/search/src_engine.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "hosts/vb6/control_check.h"
#include "platform/office/command_bars.h"
#include "platform/scripting/place_guard.h"
#include "platform/vbe/vb_project.h"
#include "platform/forms/form.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_util.h"

namespace hosts::vb6 {

namespace {

const QString kSqlAssistant = QStringLiteral("Frm_SQLCp");

// The SQL assistant shows what the store holds, so the project is analysed first, also when it is open already.
void CEd_SQ_1_Click() {
  frm::analyse(false);
  vb::forms::Forms::Get(kSqlAssistant).Show();
  Srv_Links::call(Srv_Links::Set_Timer, true);
}

// The control check; in developer mode, when it found nothing and the programmer goes on, the project is saved
// with the IDE's own command and made. Every failure ends in the one message of this command.
void CTE_CP_1_Click() {
  int step = 2;
  try {
    Srv_Links::call(Srv_Links::All_Unl_Prc, false);
    step = 3;
    vbe::VBProject* project = Srv_Act_Prj();
    if (!project) return;
    if (!Mod_Main::MMn_DevMd) {
      step = 5;
      Chk_EMv_Ctl();
      return;
    }
    step = 4;
    if (!Chk_EMv_Ctl()) return;
    step = 41;
    office::BarPtr menu = office::CommandBars::instance().Item(QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ"));
    menu->Controls().Item(QStringLiteral("ﾌｧｲﾙ(&F)"))->Controls().Item(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄの上書き保存(&V)"))->Execute();
    step = 42;
    if (project->Name() != QLatin1String("VyxVB6")) project->MakeCompiledFile();
  } catch (...) {
    const Srv_Cur_Err err = Srv_Err_Of(std::current_exception());
    vb::PlaceTrail::clear();
    QString hint = err.description;
    if (err.description.contains(QStringLiteral("メソッドは失敗しました")))
      hint = QStringLiteral("構文エラーがないか確認してください。");
    else if (err.description.contains(QStringLiteral("書き込みできません")))
      hint = QStringLiteral("このプログラムが実行されていないか確認してください。");
    Srv_Dsp_Msg(QStringLiteral("プログラムのコンパイルに失敗しました。( Line=") + QString::number(step) +
                    QStringLiteral(" : No=") + QString::number(err.number) + QStringLiteral(" )    |") + hint +
                    QStringLiteral("    |"),
                3, 0, 0, QString());
  }
}

}  // namespace

void install() {
  // The control information reads the VB6 forms designer: its window and property dialog replace the shared ones.
  Features::registerForm<Frm_InformVB6>(QStringLiteral("Frm_Inform"));
  Features::registerForm<Frm_CtlInfoVB6>(QStringLiteral("Frm_CtlInfo"));
  Connect::Add_Cmd(QStringLiteral("CTE_CP_1"), CTE_CP_1_Click);
  Hook_Links::Dsp_Obj_VB = [] { Dsp_Obj_VB(); };
  Srv_Links::Dsp_AMd_Win = [](const QString& formName) { Dsp_AMd_Win(formName); };
  ctlinfo::Set_Tab_Odr = [](const QString& module) { Set_Tab_Odr(module); };
  Src_Eng::Edition.formNames = Src_Frm_Nam;
  Src_Eng::Edition.Chk_Refer = [] { hosts::vb6::Chk_Refer(); };
  Src_Eng::Edition.scopeByQualifier = false;
  Connect::Add_Cmd(QStringLiteral("CEd_SQ_1"), CEd_SQ_1_Click, [] { return Features::hasForm(kSqlAssistant); });
}

}  // namespace hosts::vb6
