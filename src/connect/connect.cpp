#include "connect/connect.h"

#include "core/analysis/frm_getif.h"
#include "core/analysis/mod_ref.h"
#include "connect/bar_views.h"
#include "connect/con_state.h"
#include "core/hooks/mod_forms.h"
#include "connect/frm_start.h"
#include "connect/startup.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/mod_post_hook.h"
#include "core/hooks/designer_objects.h"
#include "core/hooks/window_moves.h"
#include "core/hooks/window_services.h"
#include "core/hooks/word_at_caret.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_post.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_history.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/store/mod_sysinf.h"
#include "ui/framework/feature_registry.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/screen.h"
#include "platform/scripting/path.h"
#include "platform/vbe/designer.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/cursors.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/tool_form.h"
#include "ui/framework/mod_form.h"

#include <QFileInfo>
#include <QPointer>

using vb::forms::Form;
using vb::forms::Forms;
namespace SI = store::SI;

namespace {

const QString kBitMap = QStringLiteral("Frm_BitMap");
const QString kStart = QStringLiteral("Frm_Start");

// The splash window activates itself within a moment; after this many 200 ms rounds without an activation the
// connection runs its activation work itself, and after the last round it closes the window.
constexpr int kActivationRounds = 5;
constexpr int kWaitRounds = 50;

bool ideVersionOk(const vbe::VBE* vbe) {
  if (!vbe) return false;
  const QString v = vbe->Version();
  return v.startsWith(QLatin1Char('6')) || v.startsWith(QLatin1Char('7'));
}

// The analysis reads its options from the settings before every run and leaves its measured speed there.
bool Run_Pgm_Inf(bool keepHook) {
  auto& si = Mod_SysInf::SysInf;
  auto& o = Mod_Ref::MRf_Opt;
  o.ModCC = si.get(SI::ModCC);
  o.MemCC = si.get(SI::MemCC);
  o.WrdCD = si.get(SI::WrdCD);
  o.DelCH = si.get(SI::DelCH);
  o.EvtPx = si.get(SI::EvtPx);
  o.LinSec = si.get(SI::LinSec);
  const bool done = Mod_Ref::Get_Pgm_Inf(keepHook);
  si.set(SI::LinSec, o.LinSec);
  return done;
}

void disableFormTimers() {
  for (Form* f : Forms::All())
    for (vb::forms::Control* c : f->Controls.all())
      if (auto* t = dynamic_cast<vb::forms::Timer*>(c)) t->setEnabled(false);
}

void stopHookAndTimers() {
  Kill_Hook_Timers();
  // A pending unload timer would run into a released add-in.
  if (Mod_Post::MPs_UnlTm != 0) {
    win32::KillTimer(0, quintptr(Mod_Post::MPs_UnlTm));
    Mod_Post::MPs_UnlTm = 0;
  }
}

Hook_Links::FormInfo infoOf(Form* f) {
  Hook_Links::FormInfo i;
  if (!f) return i;
  i.name = f->Name();
  i.hwnd = f->hWnd();
  i.visible = f->Visible();
  i.windowState = f->WindowState();
  // The procedure a window shows, where it answers for one.
  if (f->hasProcedure(QStringLiteral("FVl_MdlNm"))) i.module = f->CallByName(QStringLiteral("FVl_MdlNm")).toString();
  if (f->hasProcedure(QStringLiteral("FVl_MemNm"))) i.member = f->CallByName(QStringLiteral("FVl_MemNm")).toString();
  return i;
}

// The hook module reaches the windows through the window manager.
void wireHookLinks() {
  using namespace Hook_Links;
  loadedForms = [] {
    std::vector<FormInfo> out;
    for (Form* f : Forms::All()) out.push_back(infoOf(f));
    return out;
  };
  toolWindow = [] { return infoOf(Mod_Form::currentToolWindow()); };
  setToolWindow = [](const QString& name, qintptr hwnd) {
    Mod_Main::MMn_TolFm = name;
    Mod_Form::MMn_TolWH = hwnd;
  };
  popupWindow = [] {
    return Frm_Shared::MMn_PUpFm.isEmpty() ? FormInfo{} : infoOf(Mod_Form::loadedForm(Frm_Shared::MMn_PUpFm));
  };
  openWindows = [] { return Mod_Form::MMn_OpnWn; };
  unloadForm = [](const QString& name) {
    if (Forms::Find(name)) Forms::Unload(name);
  };
  setFormWindowState = [](const QString& name, int state) {
    if (Form* f = Forms::Find(name)) f->setWindowState(state);
  };
  Unl_Pop_Frm = [] { Mod_Form::Unl_Pop_Frm(); };
  Mov_Frm_Ctr = [](qintptr hwnd, qintptr owner) { Mod_Form::Mov_Frm_Ctr(hwnd, owner); };
  Set_Dva_Frm = [](const QString& name, bool moveCursor) {
    if (name.isEmpty() || Features::hasForm(name)) Mod_Form::Set_Dva_Frm(name, moveCursor);
  };
  Ctl_Fnc_Frm = [](int mode) { Mod_Form::Ctl_Fnc_Frm(mode); };
  Get_For_Tol = [] { return Mod_Form::Get_For_Tol(); };
  Set_Acp_Inf = [](bool force) { Mod_Form::Set_Acp_Inf(force); };
  Cal_Get_IFm = [](const QString& name) { Mod_Form::Cal_Get_IFm(Mod_Form::loadedForm(name)); };
  callForm = [](const QString& name, const QString& procedure) {
    Form* f = Forms::Find(name);
    if (f && f->hasProcedure(procedure)) f->CallByName(procedure);
  };
  showModeless = [](const QString& name) {
    if (Features::hasForm(name)) Forms::Get(name).Show();
  };
  Set_Win_Mnu = [](bool showAll) { Mod_Form::Set_Win_Mnu(showAll); };
  Hook_Links::Exc_SFn_Frm = [](const QString& name) {
    if (Features::hasForm(name)) Mod_Form::Exc_SFn_Frm(name, nullptr);
  };
  Chg_Opt_Win = [] { Mod_Form::Chg_Opt_Win(); };
  Hook_Links::Can_Sel_Chr = [] { Mod_Form::Can_Sel_Chr(nullptr); };
  Hook_Links::Get_Pgm_Inf = [](bool keepHook) { return Run_Pgm_Inf(keepHook); };
  if (!Hook_Links::Cal_Sel_Wrd) Hook_Links::Cal_Sel_Wrd = [] { return ::Cal_Sel_Wrd(); };
  if (!Hook_Links::Set_Scr_Bar) Hook_Links::Set_Scr_Bar = [] { ::Set_Scr_Bar(); };
  if (!Hook_Links::Rev_Win_Siz)
    Hook_Links::Rev_Win_Siz = [](const QString& name, int mode) { Mod_Form::Rev_Win_Siz(Mod_Form::loadedForm(name), mode); };
  if (!Hook_Links::twipsPerPixelX) Hook_Links::twipsPerPixelX = [] { return Frm_Shared::MMn_TwpPX; };
  if (!Frm_Links::Chg_Window)
    Frm_Links::Chg_Window = [](Form* form, const QString& module) { ::Chg_Window(form ? form->Name() : QString(), module); };
  if (!Frm_Links::Set_Win_Dis) Frm_Links::Set_Win_Dis = [] { ::Set_Win_Dis(); };
  if (!Frm_Links::Add_SIf_His) Frm_Links::Add_SIf_His = [] { ::Add_SIf_His(); };
  if (!Frm_Links::Stop_MHk_Post) Frm_Links::Stop_MHk_Post = [] { ::Stop_MHk_Post(); };
  if (!Frm_Links::Start_MHk_Post) Frm_Links::Start_MHk_Post = [] { ::Start_MHk_Post(); };
  if (!Frm_Links::Dsp_Scr_Bar)
    Frm_Links::Dsp_Scr_Bar = [](Form& form) {
      // The function row and the status bar dock to the top and the bottom first; the hook module then lays out
      // the panels between them and shows the strips the window's height allows.
      Mod_Form::Dsp_Scr_Bar_Std(form);
      ::Dsp_Scr_Bar(form);
    };
  if (!Frm_Links::Set_Scr_Bar) Frm_Links::Set_Scr_Bar = [] { Srv_Links::call(Hook_Links::Set_Scr_Bar); };
  if (!Frm_Links::Dsp_Obj_Win) Frm_Links::Dsp_Obj_Win = [] { Srv_Links::call(Hook_Links::Dsp_Obj_Win); };
  if (!Frm_Links::Chk_Acs_Obj)
    Frm_Links::Chk_Acs_Obj = [](bool message) {
      return Hook_Links::Chk_Acs_Obj ? Hook_Links::Chk_Acs_Obj(message) : QString();
    };
  if (!Frm_Links::Chk_AOb_Act)
    Frm_Links::Chk_AOb_Act = [](const QString& module, bool quiet) { return ::Chk_AOb_Act(module, quiet); };
  // Screen units and the command faces of the window under the pointer.
  if (!Hook_Links::rolledUpHeight) Hook_Links::rolledUpHeight = [] { return Frm_Shared::MMn_MinHt; };
  if (!Hook_Links::twipsPerPixelY) Hook_Links::twipsPerPixelY = [] { return Frm_Shared::MMn_TwpPY; };
  if (!Hook_Links::Set_Cmd_Img)
    Hook_Links::Set_Cmd_Img = [](const QString& name) {
      Mod_Entry::Set_Cmd_Img(name.isEmpty() ? nullptr : Mod_Form::loadedForm(name));
    };
  if (!Hook_Links::setEditMode) Hook_Links::setEditMode = [](bool editing) { Mod_Form::MMn_EdtMd = editing; };
  if (!Hook_Links::toolDataStale) Hook_Links::toolDataStale = [] { Mod_Form::MMn_IfmOK = false; };
  // The list and chart exports hand the clipboard to the office suite's spreadsheet or word processor.
  if (!Hook_Links::Exc_Cpy_App) Hook_Links::Exc_Cpy_App = [](const QString& application) { Mod_ApiDf::Exc_Cpy_App(application); };
  if (!Hook_Links::componentProperty)
    Hook_Links::componentProperty = [](const QString& component, const QString& property) {
      const vbe::VBComponent* c = Srv_Cmp_Of(component);
      const vbe::Designer* d = c ? c->Designer() : nullptr;
      if (!d) throw vb::Error(438);  // a module without a designer has no such property
      return vbe::unquotePropertyValue(d->property(property));
    };
  if (!Hook_Links::controlWindow)
    Hook_Links::controlWindow = [](const QString& form, const QString& control) -> qintptr {
      Form* f = Mod_Form::loadedForm(form);
      vb::forms::Control* c = f ? f->Controls.find(control) : nullptr;
      return c && c->widget() ? c->hWnd() : 0;
    };
}

}  // namespace

Connect::Connect(Con_Edition edition, QString libraryPath)
    : edition_(std::move(edition)), libraryPath_(std::move(libraryPath)) {}

Connect::~Connect() {
  unbindAll();
  for (int id : cleanups_) Srv_Cln_Del(id);
}

void Connect::Wire_Hook_Links() { wireHookLinks(); }

void Connect::wireLinks() {
  Mod_Form::installLinks();
  // The framework's own windows.
  Features::addForm(kBitMap);
  Features::addForm(QStringLiteral("Frm_MsgBox"));
  Frm_Start_Register();
  Mod_Ref::Install_Links();
  Mod_Ref::Use_Frm_GetIf();
  if (edition_.installHostLinks) edition_.installHostLinks();

  Srv_Links::sysInf = [] {
    const auto& si = Mod_SysInf::SysInf;
    Srv_SysInf s;
    s.BokMk = si.get(SI::BokMk);
    s.SelWd = si.get(SI::SelWd);
    s.DspHs = si.get(SI::DspHs);
    s.WinDs0 = si.get(SI::WinDs0);
    s.ClrOth = quint32(si.get(SI::ClrOth));
    s.ClrSrc = quint32(si.get(SI::ClrSrc));
    for (int i = 0; i < 3; ++i) s.SrcBd[i] = si.get(SI::SrcBd, i);
    return s;
  };
  Srv_Links::ideCommandBar = [](const QString& name) { return Con_Bars::ideBar(name); };
  if (!Srv_Links::setMousePointer) Srv_Links::setMousePointer = [](int p) { vb::forms::Screen::setMousePointer(p); };
  // Some services yield through the link alone; without it they would not let the IDE catch up.
  if (!Srv_Links::doEvents) Srv_Links::doEvents = [] { win32::DoEvents(); };
  Frm_Links::Get_Pgm_Inf = [](bool keepHook) { return Run_Pgm_Inf(keepHook); };
  Frm_Links::Set_Drw_Inf = [] {
    const bool wasLoaded = Forms::Find(kBitMap) != nullptr;
    Form& bitmap = Forms::Get(kBitMap);
    Mod_Main::Set_Drw_Inf(bitmap);
    if (!wasLoaded) Forms::Unload(bitmap);
  };
  // The analysis progress window starts centred over its owner.
  Frm_GetIf::CentreOver = [](qintptr hwnd, qintptr owner) { Mod_Form::Mov_Frm_Ctr(hwnd, owner); };
  Hooks_Register_Links();
  wireHookLinks();
  // The rich-text views of the windows use the code font's line pitch as their exact line spacing.
  Mod_FormS::lineHeight = [] { return Frm_Shared::MMn_LinHT; };
  if (!Mod_Ref::Svc().Stop_MHk_Post) Mod_Ref::Svc().Stop_MHk_Post = [] { Pause_MHk_Post(); };
  if (!Mod_Ref::Svc().Ctl_MHk_Prc) Mod_Ref::Svc().Ctl_MHk_Prc = [] { Resume_MHk_Post(); };
  if (!Mod_Ref::Svc().Chk_Prj_Chg) Mod_Ref::Svc().Chk_Prj_Chg = [](bool keep) { return Chk_Prj_Chg(keep); };
  Con_Bars::setMask([](const QString& member) { return !available(member); });

  for (int id : cleanups_) Srv_Cln_Del(id);
  cleanups_.clear();
  cleanups_.push_back(Srv_Cln_Add(Srv_Cln_Stg::DisableTimers, [] { disableFormTimers(); }));
  cleanups_.push_back(Srv_Cln_Add(Srv_Cln_Stg::UnloadWindows, [] {
    Srv_Links::call(Srv_Links::All_Unl_Prc, false);
    Mod_Form::MMn_OpnWn.clear();
    Mod_Post::MMn_CycWn.clear();
  }));
  cleanups_.push_back(Srv_Cln_Add(Srv_Cln_Stg::ReleaseWord, [] { Srv_Links::call(Con_Links::releaseWord); }));
}

void Connect::AddinInstance_OnConnection(vbe::VBE* application, int connectMode, vbe::AddIn* addInInst) {
  using namespace Mod_Main;
  // The library stays loaded between connections: what an earlier connection left (its completion, a fatal
  // stop, the bound host) must not decide this one.
  MMn_ConFg = MMn_StpFg = MMn_HstFg = false;
  MMn_HstWH = 0;
  MMn_DlgFg = MMn_MsgFg = MMn_PMnFg = false;
  MMn_TolFm.clear();
  MMn_CBrCW = MMn_CBrTB = MMn_CBrSp = MMn_CBrSl = nullptr;
  con_reset();
  MMn_VBEOb = application;
  // The unload timer of a fatal stop finds the add-in by it, and the refusals come before it would be set.
  MMn_PrgID = addInInst ? addInInst->ProgId() : QString();
  wireLinks();
  Error_Dis_E(QStringLiteral("Connect -> AddinInstance_OnConnection"), [&] {
    Srv_Links::call(Srv_Links::Get_VBI_WHd);

    const QString folder = vb::path::Folder(libraryPath_);
    Con_Start::installFolder = folder;
    Ign_Err([&] {
      MMn_MsrMd = QFileInfo(vb::path::Join(folder, QStringLiteral("measure.txt"))).isFile();
      MMn_DbgMd = QFileInfo(vb::path::Join(folder, QStringLiteral("debug.txt"))).isFile();
      MMn_DevMd = QFileInfo(vb::path::Join(folder, QStringLiteral("develop.txt"))).isFile();
    });

    win32::OSVERSIONINFO os;
    if (win32::GetVersionEx(os)) {
      MMn_OSMaj = QString::number(os.dwMajorVersion);
      MMn_OSMin = QString::number(os.dwMinorVersion);
      const qsizetype nul = os.szCSDVersion.indexOf(QChar(0));
      MMn_OSCSD = nul > 0 ? os.szCSDVersion.left(nul) : nul < 0 ? os.szCSDVersion : QString();
    }
    MMn_TrcOK = true;
    Frm_Shared::MMn_TwpPX = float(win32::TwipsPerPixelX());
    Frm_Shared::MMn_TwpPY = float(win32::TwipsPerPixelY());

    {
      Form& bitmap = Forms::Get(kBitMap);
      Set_Sys_Fnt(bitmap);
      Forms::Unload(bitmap);
    }

    MMn_ProNm = Con_Dsp_Nam(vb::path::BaseName(libraryPath_));
    MMn_ProID = edition_.ProID;
    MMn_HstKd = edition_.HstKd;
    Mod_SysInf::Env.build = MMn_HstKd == QLatin1String("VB6") ? store::Build::Vb6 : store::Build::Acs;
    Mod_SysInf::Env.verMaj = App_Major;
    Mod_SysInf::Env.verMin = App_Minor;
    Mod_SysInf::Env.verRev = App_Revision;

    if (!ideVersionOk(application)) {
      Sys_Err_Prc(QStringLiteral("ＩＤＥのバージョンが対象外です。    "));
      return;
    }

    // The host's window is looked for from the window in front down; a host starting up may have none in front
    // yet, and then the IDE is the window the programmer is about to use.
    if (win32::GetForegroundWindow() == 0 && MMn_VBIWH != 0) win32::WindowRegistry::instance().activate(MMn_VBIWH);
    Ref_Hst_App(connectMode);
    if (!MMn_HstFg) {
      Sys_Err_Prc(QString());
      return;
    }
    Ign_Err([] { Mod_SysInf::Env.hostVersion = Srv_Links::hostAppVersion ? Srv_Links::hostAppVersion().toDouble() : 0; });

    Frm_Start::pendingError = nullptr;
    MMn_StaEr.clear();
    QPointer<Frm_Start> splash = &Forms::Get<Frm_Start>(kStart);
    splash->Show();
    // On Windows the window's first activation runs within its showing; here the window system's activation is an
    // event that waits for the next pass over the pending events, which would leave the window a round longer.
    win32::DoEvents();
    for (int round = 1; Forms::Find(kStart); ++round) {
      win32::Sleep(200);
      win32::DoEvents();
      if (!splash) break;
      if (round >= kActivationRounds && !splash->activated()) splash->Run_First_Act();
      if (round >= kWaitRounds && splash) Forms::Unload(*splash);
      if (round > kWaitRounds) break;
    }
    if (Frm_Start::pendingError) std::rethrow_exception(std::exchange(Frm_Start::pendingError, nullptr));

    if (!MMn_StaEr.isEmpty()) {
      Sys_Err_Prc(MMn_StaEr);
      return;
    }

    Main_Init();
    Mod_Ref::Int_Anl_Res(true);
    MMn_PrgID = addInInst ? addInInst->ProgId() : QString();

    Mod_SysInf::SysInf.set(SI::VerMaj, App_Major);
    Mod_SysInf::SysInf.set(SI::VerMin, App_Minor);
    Mod_SysInf::SysInf.set(SI::VerRev, App_Revision);
    Mod_SysInf::Sav_Sys_Inf(QString());

    win32::SetCursor(Mod_Post::MMn_CurWt);
    vb::forms::Screen::setMousePointer(0);

    Mod_SysInf::Lod_State();

    Form& bitmap = Forms::Get(kBitMap);
    Set_Drw_Inf(bitmap);

    MMn_SnpEn = Mod_SysInf::Chk_Folder(vb::path::Join(vb::path::Folder(MMn_DatFd), QStringLiteral("Velmora2")));

    if (edition_.addMenu)
      edition_.addMenu(*this);
    else
      Add_Menu();
    if (MMn_StpFg) {
      Ign_Err([] { Forms::Unload(kBitMap); });
      return;
    }
    Mod_ApiDf::Ctl_Hlp_Prc(1);
    Forms::Unload(kBitMap);

    if (MMn_VerUp)
      Srv_Dsp_Msg(QStringLiteral("プログラムのバージョンにあわせシステム情報を初期化しました。    |") +
                                   QStringLiteral("（すべてのオプション項目が規定値となっています）"),
                               4, 0, 0, QString());

    Ctl_MHk_Prc();
    MMn_ConFg = true;
    // The VB6 edition puts its hook in place at once, with no hook check to follow: the IDE's state is read now, as
    // the first message the hook sees reads it, so the add-in's toolbar shows in design mode as soon as the
    // connection completes, not only after the user's first move in the IDE.
    if (Srv_Is_VB6()) Ign_Err([] { Chk_Des_Mod(); });
  });
}

void Connect::AddinInstance_OnDisconnection(int) {
  using namespace Mod_Main;
  Error_Dis_E(QStringLiteral("Connect -> AddinInstance_OnDisconnection"), [&] {
    stopHookAndTimers();
    Stop_MHk_Post();

    auto& bars = office::CommandBars::instance();
    Ign_Err([&] {
      auto tools = bars.Item(QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ"))->Controls().Item(QStringLiteral("ﾂｰﾙ(&T)"));
      tools->Controls().Item(MMn_ProNm + QStringLiteral(" サポートメニュー(&F)"))->Delete();
    });
    const QStringList items = Con_Cwd_Captions(edition_, MMn_SnpEn);
    for (const QString& caption : items)
      Ign_Err([&] { bars.Item(QStringLiteral("Code Window"))->Controls().Item(caption)->Delete(); });
    for (Srv_Bar** own : {&MMn_CBrSp, &MMn_CBrSl, &MMn_CBrTB}) {
      Ign_Err([&] {
        if (*own)
          if (office::BarPtr b = bars.find((*own)->Name())) b->Delete();
      });
      *own = nullptr;
    }
    Ign_Err([] {
      if (MMn_CBrCW) MMn_CBrCW->setEnabled(true);
    });
    MMn_CBrCW = nullptr;
    unbindAll();
    Ign_Err([] { Srv_Links::call(Srv_Links::All_Unl_Prc, false); });
    Ign_Err([] { Mod_Form::MMn_OpnWn.clear(); });
    Ign_Err([] { Mod_ApiDf::Ctl_Hlp_Prc(2); });

    if (MMn_ErrRp || !ideVersionOk(MMn_VBEOb) || !MMn_HstFg) return;
    if (MMn_StpFg) {
      // A fatal stop after a completed connection still keeps what the programmer wrote: the boilerplate list
      // and the project's file, which holds the code taken out of its modules.
      if (MMn_ConFg) {
        Ign_Err([] { Mod_SysInf::Upd_State(); });
        Ign_Err([] { Mod_SysInf::Sav_UpdInf(false); });
      }
      return;
    }

    Mod_SysInf::Sav_Sys_Inf(QString());
    Mod_SysInf::Upd_State();
    Mod_SysInf::Sav_UpdInf(false);

    Ign_Err([] {
      if (Forms::Find(QStringLiteral("Frm_GetIf"))) Forms::Unload(QStringLiteral("Frm_GetIf"));
    });
    Mod_Ref::MMn_PrgFm = nullptr;
    Mod_Ref::Int_Anl_Res(false);

    MMn_KWdTx.reset();
    MMn_KWdBn.reset();
    Srv_Links::call(Con_Links::releaseWord);
  });
  // Whatever happened above, nothing of this connection may run any more.
  Ign_Err([] { stopHookAndTimers(); });
  // The library stays loaded after its disconnection, and the next connection starts from an empty store: no
  // project's analysis is held any more, so that connection's first project check loads the active project's
  // analysis file again, as the first connection of the process does.
  Mod_Ref::MRf_PrjNm.clear();
  Mod_Ref::MRf_HFlNm.clear();
  unbindAll();
  for (int id : cleanups_) Srv_Cln_Del(id);
  cleanups_.clear();
  Mod_Main::MMn_CBrCW = Mod_Main::MMn_CBrSp = Mod_Main::MMn_CBrSl = Mod_Main::MMn_CBrTB = nullptr;
  Con_Bars::reset();
}

void Connect::AddinInstance_OnBeginShutdown() {
  Error_Dis_E(QStringLiteral("Connect -> AddinInstance_OnBeginShutdown"), [] {
    if (!Chk_Des_Mod()) return;
    Cls_All_Win();
    Mod_ApiDf::Ctl_Hlp_Prc(2);
  });
}

void Connect::bind(const QString& member, const office::ControlPtr& control) {
  Con_Bars::setMember(control.get(), member);
  const int id = control->connectClick([member](office::CommandBarControl&, bool&, bool&) { Run_Cmd(member); });
  sinks_.push_back({control, id});
}

void Connect::unbindAll() {
  for (const Sink& s : sinks_)
    if (!s.control->isDeleted()) s.control->disconnectClick(s.id);
  sinks_.clear();
}
