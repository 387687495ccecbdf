// What each command of the add-in's bars does: tool windows and dialogs by name through the window manager,
// editing commands, caret moves, IDE windows, help and support, and the edits the hooked built-ins make.
#include "core/analysis/mod_ref.h"
#include "connect/con_state.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/mod_post_hook.h"
#include "connect/connect.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_history.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "core/services/sub_toolbar.h"
#include "core/store/mod_sysinf.h"
#include "ui/framework/feature_registry.h"
#include "platform/forms/form.h"
#include "platform/scripting/path.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/tool_form.h"
#include "ui/framework/frm_util.h"

#include <functional>

namespace SI = store::SI;

namespace {

using Requirement = std::function<bool()>;

// The name is looked up at each call rather than when the table is built, so a form registered
// after the first use of the table still makes its commands available.
Requirement form(const char* name) {
  return [n = QString::fromLatin1(name)] { return Features::hasForm(n); };
}
template <class F>
Requirement link(const F& f) {
  // Captures the link itself by reference, so a link filled or emptied later is seen at the next
  // call. The object passed in must therefore live as long as the table; a temporary would leave
  // the requirement dangling.
  return [&f] { return bool(f); };
}
Requirement always() {
  return [] { return true; };
}

void msg(const QString& text, int icon) { Srv_Dsp_Msg(text, icon, 0, 0, QString()); }

void showTool(const char* name) { Mod_Form::Set_Dva_Frm(QString::fromLatin1(name), false); }
void showDialog(const char* name) { Mod_Form::Exc_SFn_Frm(QString::fromLatin1(name), nullptr); }
void showModeless(const char* name) { vb::forms::Forms::Get(QString::fromLatin1(name)).Show(); }

// --- handlers whose work is more than one call ----------------------------------------------------------------

void CEd_MN_3() {
  using namespace Mod_Post;
  // Read before the link is called, so the test uses the selection kind as it stood when the
  // command began.
  const bool wasProcedure = MPs_SelKd == QLatin1String("P");
  const bool found = Srv_Links::call_or(Hook_Links::Cal_Sel_Wrd, false);
  // Only a kind of "P" together with a found word leaves MPs_DefMd and MPs_DefMm as they are. With
  // another kind, a failed lookup or an unset link (call_or then yields false), both are taken
  // from the current selection.
  if (!(wasProcedure && found)) {
    MPs_DefMd = MPs_SelMd;
    MPs_DefMm = MPs_SelMm;
  }
  // Raised before the window is shown, so that it already holds while Frm_Control opens.
  MMn_ACsFg = true;
  showTool("Frm_Control");
}

// Set_Mdl_Nam has to run first, because MRf_MdlNm is read right after it. An empty name ends the
// command silently, and a module of another type gets the message, which names reports only under
// Access. A module of a fitting type whose object is not active opens nothing and shows nothing.
// Without the Chk_AOb_Act link the object counts as active.
void CTE_CT_7() {
  Set_Mdl_Nam();
  const QString module = Mod_Ref::MRf_MdlNm;
  if (module.isEmpty()) return;
  const int type = Rev_Mdl_Typ(module);
  if (type == 3 || type == 5 || type == 81 || type == 82) {
    Mod_Form::MMn_EdtMd = Chk_Edt_Mod();
    const bool active = Frm_Links::Chk_AOb_Act ? Frm_Links::Chk_AOb_Act(module, false) : true;
    if (active) showTool("Frm_Inform");
    return;
  }
  const bool access = Mod_Main::MMn_HstKd == QLatin1String("Access");
  msg(QStringLiteral("この機能はフォーム") + (access ? QStringLiteral("・レポート") : QString()) +
          QStringLiteral("モジュール以外では利用できません。    "),
      4);
}

// The tests run from the outside in: the IDE object and its project count first, since
// ActiveVBProject is asked through that object, then the modules, then the protection. With no
// active project the last two tests are skipped and the window link is still called.
void CEv_CW_1() {
  vbe::VBE* vbe = Mod_Main::MMn_VBEOb;
  if (!vbe || vbe->VBProjects().Count() == 0) return msg(QStringLiteral("有効なプロジェクトがありません。    "), 3);
  vbe::VBProject* p = vbe->ActiveVBProject();
  if (p && p->VBComponents().Count() == 0) return msg(QStringLiteral("有効なモジュールがありません。    "), 3);
  if (p && p->Protection() == 1) return msg(QStringLiteral("保護されたプロジェクトでは実行できません。    "), 3);
  Frm_Links::Chg_Window(nullptr, QString());
}

void CTS_CT_E() {
  auto& si = Mod_SysInf::SysInf;
  // Any stored value other than 0 counts as on. From 0 the setting becomes 1, MMn_RszSk turns
  // false and the current tool window is resized with mode 1; the next click stores 0, sets
  // MMn_RszSk and uses mode 2. Without a current tool window only the setting and the flag change.
  const quint8 now = si.get(SI::WinRS) == 0 ? 1 : 0;
  si.set(SI::WinRS, now);
  Mod_Form::MMn_RszSk = now == 0;
  if (vb::forms::Form* f = Mod_Form::currentToolWindow()) Mod_Form::Rev_Win_Siz(f, Mod_Form::MMn_RszSk ? 2 : 1);
}

void CEv_CL_1() {
  using namespace Mod_Main;
  // Only the answer 6 goes on, so any other way of leaving the question keeps the history.
  // CYH_An_T below tests the other way round and stops only on 7.
  if (Srv_Dsp_Msg(QStringLiteral("現在までの更新履歴をクリアします。    |実行しますか。"), 2, 4, 2,
                               MMn_TolFm) != 6)
    return;
  // Both collections are replaced by new empty ones, not emptied in place, so a reference taken to
  // the old objects must not be used after this.
  MMn_MdlUp = std::make_unique<vb::KeyedCollection<QString>>();
  MMn_PrcUp = std::make_unique<vb::KeyedCollection<QString>>();
  // Without this the cleared stamps would come back from the analysis file at the next load.
  MSI_UpdFg = true;
  // An open list would go on showing the cleared stamps, so it is refreshed at once. The cast
  // gives null when the form is not loaded, and the refresh is then skipped.
  if (MMn_TolFm == QLatin1String("Frm_List"))
    if (auto* list = dynamic_cast<ToolForm*>(Mod_Form::loadedForm(MMn_TolFm))) list->Get_Inform(true);
}

void CYH_An_T() {
  if (Srv_Dsp_Msg(QStringLiteral("プロジェクトの全情報を再取得します。    |") + QStringLiteral("実行しますか。"),
                               2, 4, 2, QString()) == 7)
    return;
  // The three resets come before the analysis because it runs within this same call: the unload
  // link, the stored LinSec value and the MRf_ReAnl flag must all be in place when it starts.
  Srv_Links::call(Srv_Links::All_Unl_Prc, false);
  Mod_SysInf::SysInf.set(SI::LinSec, 0);
  Mod_Ref::MRf_ReAnl = true;
  frm::analyse(false);
}

void CED_Ct_1() {
  // Get_ACp_Inf is asked only when Chk_Edt_Mod agrees. If either refuses, nothing is queued and
  // MSI_UpdFg keeps its value.
  if (!Chk_Edt_Mod() || !Get_ACp_Inf()) return;
  Add_Col_Itm(Mod_Ref::MRf_AnlQu, Mod_Ref::MRf_MdlNm);
  Mod_Main::MSI_UpdFg = true;
}

void analyse() {
  frm::analyse(false);
}

// --- the table ----------------------------------------------------------------------------------------------------

struct Command {
  QString handler;  // the handler that does the work; forwarders name the one they call
  std::function<void()> run;
  // Must not be empty: Run_Cmd and available call it without a test, and calling an empty
  // std::function throws. The table passes a requirement with each entry, and Add_Cmd puts
  // always() in place of a missing one.
  Requirement needs;
  // Run_Cmd then runs the command through Ign_Err and does not consult needs at all.
  bool ignoreErrors = false;
};

// Built once at the first call and constant afterwards, so pointers to its entries stay valid.
// Which commands are available can still change, because the requirements are evaluated at each
// query.
const QHash<QString, Command>& commands() {
  static const QHash<QString, Command> table = [] {
    QHash<QString, Command> t;
    const auto add = [&](const QStringList& members, const QString& handler, std::function<void()> run,
                         Requirement needs, bool ignore = false) {
      // Each member gets its own entry with the same work and handler name: "CTE_CT_1", "CEP_CT_1"
      // and "CTS_CT_1" become three keys that all report as CTE_CT_1. A member listed in two calls
      // would keep only the later entry, as insert replaces.
      for (const QString& m : members) t.insert(m, Command{handler, run, needs, ignore});
    };
    using L = QStringList;
    add(L{"CTE_CT_1", "CEP_CT_1", "CTS_CT_1"}, "CTE_CT_1", [] { showTool("Frm_List"); }, form("Frm_List"));
    add(L{"CTE_CT_2", "CTS_CT_2"}, "CTE_CT_2", [] { showTool("Frm_Chart"); }, form("Frm_Chart"));
    add(L{"CEd_MN_5"}, "CEd_MN_5", [] { Mod_Post::MMn_ACrFg = true; showTool("Frm_Chart"); }, form("Frm_Chart"));
    add(L{"CTE_CT_3", "CTS_CT_3", "CEd_MN_1"}, "CTE_CT_3", [] { showTool("Frm_Search"); }, form("Frm_Search"));
    add(L{"CEd_MN_2"}, "CEd_MN_2", [] { Mod_Post::MMn_ASrFg = true; showTool("Frm_Search"); }, form("Frm_Search"));
    add(L{"CTE_CT_4", "CTS_CT_4"}, "CTE_CT_4",
        [] {
          // Has to be asked before showTool, which may load the form: MMn_CtlNw is to tell whether
          // Frm_Control was not yet loaded when the command was clicked.
          Frm_Shared::MMn_CtlNw = !Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_Control"));
          showTool("Frm_Control");
        },
        form("Frm_Control"));
    add(L{"CEd_MN_3"}, "CEd_MN_3", CEd_MN_3, form("Frm_Control"));
    add(L{"CTE_CT_5", "CTS_CT_5"}, "CTE_CT_5", [] { showTool("Frm_Insert"); }, form("Frm_Insert"));
    add(L{"CTE_CT_6", "CTS_CT_6"}, "CTE_CT_6", [] { showTool("Frm_Export"); }, form("Frm_Export"));
    add(L{"CTE_CT_7", "CEP_CT_7", "CTS_CT_7"}, "CTE_CT_7", CTE_CT_7, form("Frm_Inform"));
    add(L{"CTE_CT_8", "CEP_CT_8", "CTS_CT_8"}, "CTE_CT_8", [] { showTool("Frm_Report"); }, form("Frm_Report"));
    add(L{"CTE_CT_9", "CEP_CT_9", "CTS_CT_9"}, "CTE_CT_9", [] { showTool("Frm_Value"); }, form("Frm_Value"));
    add(L{"CTE_CT_V", "CEP_CT_V", "CTS_CT_V"}, "CTE_CT_V", [] { showTool("Frm_Diff"); }, form("Frm_Diff"));
    add(L{"CTE_CM_2", "CTS_CM_2", "CEd_MN_4"}, "CTE_CM_2", [] { showTool("Frm_Move"); }, form("Frm_Move"));

    add(L{"CEv_OP_1", "CEP_OP_1", "CTE_OP_1"}, "CEv_OP_1", [] { showDialog("Frm_Option"); }, form("Frm_Option"));
    add(L{"CEv_LC_2"}, "CEv_LC_2", [] { showDialog("Frm_Version"); }, form("Frm_Version"));
    add(L{"CTE_CE_4"}, "CTE_CE_4", [] { if (Chk_Run_Fnc()) showDialog("Frm_LinNo"); }, form("Frm_LinNo"));
    add(L{"CTE_CE_5"}, "CTE_CE_5",
        [] {
          if (!Chk_Run_Fnc()) return;
          // The analysis comes before the dialog, so that Frm_Trace opens on its results.
          analyse();
          showDialog("Frm_Trace");
        },
        form("Frm_Trace"));
    add(L{"CTE_CE_6"}, "CTE_CE_6", [] { if (Chk_Edt_Mod()) showModeless("Frm_Jump"); }, form("Frm_Jump"));
    add(L{"CEd_SN_1"}, "CEd_SN_1",
        [] {
          showModeless("Frm_Snippet");
          Srv_Links::call(Srv_Links::Set_Timer, true);
        },
        form("Frm_Snippet"));
    add(L{"CEv_MN_T"}, "CEv_MN_T", [] { Dsp_Pop_Mnu(1, false); }, always());

    // This handler and the others paired with link() call the link without testing it. The
    // requirement does that for them: Run_Cmd refuses the click while the link is empty, so a new
    // command of this kind needs the matching link() beside it.
    add(L{"CEv_CE_1", "CTE_CE_1"}, "CEv_CE_1", [] { if (Chk_Run_Fnc()) Hook_Links::Alg_CmA_Pos(1); },
        link(Hook_Links::Alg_CmA_Pos));
    add(L{"CEv_CE_2", "CTE_CE_2"}, "CEv_CE_2", [] { if (Chk_Run_Fnc()) Hook_Links::Alg_CmA_Pos(2); },
        link(Hook_Links::Alg_CmA_Pos));
    add(L{"CEv_CE_3", "CTE_CE_3"}, "CEv_CE_3", [] { if (Chk_Run_Fnc()) Hook_Links::Rev_Let_Sta(); },
        link(Hook_Links::Rev_Let_Sta));
    add(L{"CEv_CE_7", "CTE_CE_7"}, "CEv_CE_7", [] { Hook_Links::Rev_Indent(); }, link(Hook_Links::Rev_Indent));
    add(L{"CTE_CE_8"}, "CTE_CE_8", [] { Hook_Links::Set_LNo_Key(2); }, link(Hook_Links::Set_LNo_Key));

    add(L{"CTE_HS_1", "CEd_HS_1"}, "CTE_HS_1", [] { Add_SIf_His(); }, always());
    add(L{"CTE_CM_3"}, "CTE_CM_3", [] { if (Chk_Run_Fnc()) Mov_Prc_His(1); }, always());
    add(L{"CTE_CM_4"}, "CTE_CM_4",
        [] {
          if (Chk_Run_Fnc()) Mov_Prc_His(2);
          // Outside the condition, so the link is called even when Chk_Run_Fnc refuses the move.
          Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
        },
        always());
    add(L{"CTE_CM_5"}, "CTE_CM_5", [] { if (Chk_Run_Fnc()) Mov_Prc_His(3); }, always());
    add(L{"CEv_CW_1", "CTE_CW_1"}, "CEv_CW_1", CEv_CW_1,
        link(Frm_Links::Chg_Window));
    add(L{"CEv_CW_2", "CTE_CW_2"}, "CEv_CW_2", [] { Mod_Form::Chg_Opt_Win(); }, always());
    add(L{"CEv_CW_5", "CTE_CW_5"}, "CEv_CW_5", [] { Spl_Cod_Win(); }, always());
    add(L{"CTE_CW_4"}, "CTE_CW_4", [] { Cls_All_Win(); }, always());
    add(L{"CTS_CT_A"}, "CTS_CT_A", [] { Mod_Form::Ctl_Fnc_Frm(1); }, always());
    add(L{"CTS_CT_B"}, "CTS_CT_B", [] { Mod_Form::Ctl_Fnc_Frm(2); }, always());
    add(L{"CTS_CT_C"}, "CTS_CT_C", [] { Mod_Form::Ctl_Fnc_Frm(3); }, always());
    add(L{"CTS_CT_D"}, "CTS_CT_D",
        [] { Frm_Links::Set_Win_Dis(); }, link(Frm_Links::Set_Win_Dis));
    add(L{"CTS_CT_E"}, "CTS_CT_E", CTS_CT_E, always());

    add(L{"CTE_CH_1", "CTE_CH_2"}, "CTE_CH_1", [] { Mod_ApiDf::Disp_Help(-1); }, always());
    add(L{"CEv_CH_2"}, "CEv_CH_2", [] { Mod_ApiDf::Disp_Help(-1); }, always());
    add(L{"CEv_CL_1"}, "CEv_CL_1", CEv_CL_1, always());
    add(L{"CEv_EL_1"}, "CEv_EL_1",
        [] { Opn_Rel_Fil(vb::path::Join(Mod_Main::MMn_DatFd, QStringLiteral("Logfile.txt"))); },
        always());
    add(L{"CYH_An_T"}, "CYH_An_T", CYH_An_T, always());

    add(L{"CED_Ct_1", "CED_Ct_2", "CED_Ps_2"}, "CED_Ct_1", CED_Ct_1, always());
    add(L{"CEd_CM_1"}, "CEd_CM_1", [] { Upd_Edt_Inf(); }, always());
    add(L{"CEd_CM_2"}, "CEd_CM_2", [] { Upd_Edt_Inf(); }, always());
    // The closing true sets ignoreErrors, so a failure of this command is passed over without a
    // report.
    add(L{"CTS_Ev_1"}, "CTS_Ev_1", [] { Set_Sif_Inf(); }, always(), true);
    return t;
  }();
  return table;
}

// Kept apart from the shared table because it changes at run time: Add_Cmd fills it and Clr_Cmds
// empties it. As a local static it exists from its first use, whatever the order in which other
// globals are set up.
QHash<QString, Command>& editionCommands() {
  static QHash<QString, Command> extra;
  return extra;
}

// The shared table is searched first, so an edition command with the name of a shared member is
// never reached. A pointer into the edition table holds only until that table next changes.
const Command* findCommand(const QString& member) {
  const auto it = commands().constFind(member);
  if (it != commands().cend()) return &*it;
  const auto ex = editionCommands().constFind(member);
  return ex != editionCommands().cend() ? &*ex : nullptr;
}

}  // namespace

// The member doubles as the handler name in error reports. Adding a member again replaces its
// earlier command.
void Connect::Add_Cmd(const QString& member, std::function<void()> run, std::function<bool()> needs) {
  editionCommands().insert(member, Command{member, std::move(run), needs ? std::move(needs) : always()});
}

void Connect::Clr_Cmds() { editionCommands().clear(); }

// The result says only that the member is known: a command refused for its requirement also gives
// true.
bool Connect::Run_Cmd(const QString& member) {
  const Command* found = findCommand(member);
  if (!found) return false;
  const Command& cmd = *found;
  if (cmd.ignoreErrors) {
    Ign_Err(cmd.run);
    return true;
  }
  // The reported place uses the handler, not the clicked member, so a click on "CTE_CE_1" is
  // reported as "Connect -> CEv_CE_1_Click". The requirement is tested inside the wrapper, so that
  // an error it raises is handled like one of the command.
  Error_Dis_E(QStringLiteral("Connect -> ") + cmd.handler + QStringLiteral("_Click"), [&] {
    if (!cmd.needs()) {
      // A command of the bars whose part this build does not hold yet: said plainly, never a failure.
      msg(QStringLiteral("この機能は現在のバージョンでは利用できません。    "), 4);
      return;
    }
    cmd.run();
  });
  return true;
}

QStringList Connect::members() {
  QStringList m = commands().keys() + editionCommands().keys();
  // The keys of a QHash come in no fixed order; sorting gives callers a stable list.
  m.sort();
  return m;
}

bool Connect::available(const QString& member) {
  const Command* cmd = findCommand(member);
  // An unknown member gives a null pointer and so counts as unavailable, without its requirement
  // being touched.
  return cmd && cmd->needs();
}

QStringList Connect::unavailableMembers() {
  QStringList out;
  // Asks each requirement anew, so the list describes this moment and can be shorter once more
  // forms or links are in place.
  for (const QString& m : members())
    if (!available(m)) out << m;
  return out;
}
