// The hook module as the VB6 edition runs it: the hook is in place from the connection on, code windows carry the
// half-width marker, a locked project and the Properties window stop nothing, the key map has the assistants'
// keys, and the context menu shows the two assistant items.
#include "core/hooks/hook_fixture.h"

#include "core/hooks/designer_objects.h"
#include "core/services/sub_history.h"
#include "platform/scripting/vb_error.h"

#include <QFile>
#include <QTemporaryDir>

using namespace hooktest;
using namespace win32;

namespace {

class Vb6HookTest : public HookTest {
 protected:
  void SetUp() override {
    HookTest::SetUp();
    Mod_Main::MMn_HstKd = QStringLiteral("VB6");
    Mod_Main::MMn_HstWH = 0;  // the VB6 IDE is its own host
    auto& reg = WindowRegistry::instance();
    reg.setCaption(ide, QStringLiteral("VBAProject - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [Module1 (ｺｰﾄﾞ)]"));
    reg.setCaption(code, QStringLiteral("VBAProject - Module1 (ｺｰﾄﾞ)"));
    Hook_Links::Exc_SFn_Frm = [this](const QString& n) { note(QStringLiteral("dialog:") + n); };
    Hook_Links::Get_Pgm_Inf = [this](bool keep) {
      note(QStringLiteral("Get_Pgm_Inf:%1").arg(keep));
      return true;
    };
  }
  void TearDown() override {
    Mod_Main::MMn_SnpEn = false;
    Mod_Main::MMn_CBrCW = nullptr;
    HookTest::TearDown();
  }
};

TEST_F(Vb6HookTest, TheHookIsInPlaceAtOnceAndOnlyOnce) {
  Stop_MHk_Post();
  Ctl_MHk_Prc();
  EXPECT_TRUE(Mod_Post::MPs_MHkFg);
  const HHOOK first = Mod_Post::MPs_MHkHd;
  Ctl_MHk_Prc();
  EXPECT_EQ(Mod_Post::MPs_MHkHd, first);
  EXPECT_EQ(Mod_Post::MPs_MHkTm, 0u);
  EXPECT_EQ(TimerEngine::activeTimers(), 0);
  // The hook is live: a key in the code window reaches its command.
  take();
  chord(code, 1, '6');
  EXPECT_EQ(commands(), QStringList{QStringLiteral("Rev_Indent")});
}

TEST_F(Vb6HookTest, CodeWindowsAreKnownByTheHalfWidthMarker) {
  post(code, WM_MOUSEMOVE);
  EXPECT_EQ(Mod_Post::MPs_WinTp, 0);
  WindowRegistry::instance().setCaption(code, QStringLiteral("VBAProject - Module1 (コード)"));
  post(code, WM_MOUSEMOVE);
  EXPECT_EQ(Mod_Post::MPs_WinTp, -1);
}

TEST_F(Vb6HookTest, KeyMapOfTheVb6Edition) {
  struct Case {
    const char* keys;
    int mods;
    int vk;
    QStringList vb6;
    QStringList access;
  };
  const QString snippet = QStringLiteral("show:Frm_Snippet");
  const std::vector<Case> cases = {
      {"Ctrl+K", 1, 'K', {snippet}, {snippet}},
      {"Ctrl+Shift+K", 3, 'K', {snippet}, {snippet}},
      {"Ctrl+Insert", 1, VK_INSERT, {}, {snippet}},
      {"Ctrl+220", 1, 220, {}, {QStringLiteral("Get_Pgm_Inf:0"), QStringLiteral("Set_Win_Mnu")}},
      {"Ctrl+Shift+I", 3, 'I', {QStringLiteral("dialog:Frm_SniOpt")}, {}},
      {"Ctrl+Shift+O", 3, 'O', {QStringLiteral("Get_Pgm_Inf:0"), QStringLiteral("show:Frm_SQLCp")}, {}},
  };
  for (const char* kind : {"VB6", "Access"}) {
    Mod_Main::MMn_HstKd = QString::fromLatin1(kind);
    const bool vb6 = Mod_Main::MMn_HstKd == QLatin1String("VB6");
    if (!vb6) {
      WindowRegistry::instance().setCaption(code, QStringLiteral("VBAProject - Module1 (コード)"));
      WindowRegistry::instance().setCaption(ide, QStringLiteral("Microsoft Visual Basic for Applications - [Module1 (コード)]"));
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind) + " " + c.keys);
      popInfo = {};
      take();
      chord(code, c.mods, c.vk);
      QStringList got = commands();
      got.removeAll(QStringLiteral("Set_Acp_Inf"));
      EXPECT_EQ(got, vb6 ? c.vb6 : c.access);
    }
  }
  // Ctrl+K opens the snippet view, Ctrl+Shift+K the usage history.
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  WindowRegistry::instance().setCaption(code, QStringLiteral("VBAProject - Module1 (ｺｰﾄﾞ)"));
  WindowRegistry::instance().setCaption(ide, QStringLiteral("VBAProject - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [Module1 (ｺｰﾄﾞ)]"));
  for (const auto& [mods, mode] : {std::pair{3, "H"}, std::pair{1, "S"}}) {
    popInfo = {};
    chord(code, mods, 'K');
    EXPECT_EQ(Mod_Post::MMn_SnpMd, QString::fromLatin1(mode));
  }
}

TEST_F(Vb6HookTest, ALockedProjectAndThePropertiesWindowStopNothing) {
  vbe_->ActiveVBProject()->setProtection(vbe::vbext_pp_locked);
  take();
  chord(code, 1, '6');
  EXPECT_EQ(commands(), QStringList{QStringLiteral("Rev_Indent")});
  // With the Properties window active, a Ctrl shortcut to the IDE still runs.
  vbe_->setActiveWindow(vbe_->toolWindow(vbe::vbext_wt_PropertyWindow));
  take();
  chord(code, 1, '1');
  EXPECT_EQ(commands(), QStringList{QStringLiteral("Ctl_Fnc_Frm:0")});
}

// Keys of this edition that only wait: Ctrl+Shift+Insert does no more than refresh the status bar, and the two
// assistant keys of this edition act only while a code window is open for editing.
TEST_F(Vb6HookTest, KeysThatOnlyRefreshOrWaitForACodeWindow) {
  take();
  chord(code, 3, VK_INSERT);
  const QStringList said = take();
  EXPECT_TRUE(said.contains(QStringLiteral("Set_Acp_Inf"))) << said.join(u'|').toStdString();
  for (const QString& s : said)
    EXPECT_TRUE(s == u"Set_Acp_Inf" || s == u"Set_Obj_Btn" || s == u"Mov_Window" || s.startsWith(u"Set_Cmd_Img") ||
                s.startsWith(u"Ctl_RVw_Rsz:0") || s == u"Ctl_DDL_Viw")
        << s.toStdString();
  // The designer is the IDE's active window: no code window for editing.
  WindowRegistry::instance().setCaption(ide, QStringLiteral("VBAProject - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [Form1 (Form)]"));
  for (const int vk : {int('O'), int('I')}) {
    take();
    chord(code, 3, vk);
    EXPECT_EQ(commands(), QStringList()) << char(vk);
  }
}

// A definition pop-up opened by a key stays in front whatever the pointer does; any pop-up closes when another
// program comes to the front.
TEST_F(Vb6HookTest, AKeyOpenedPopUpIgnoresThePointerAndClosesForAnotherProgram) {
  openPopup();
  Mod_Post::MMn_PUpHl = false;
  WindowRegistry::instance().activate(popWnd);
  InputState::setCursor({900, 800});  // outside it
  Set_Timer(true);
  TimerEngine::advance(350);
  EXPECT_EQ(GetForegroundWindow(), popWnd);
  popInfo.name = QStringLiteral("Frm_SQLCp");
  take();
  WindowRegistry::instance().activate(otherApp);
  TimerEngine::advance(350);
  const QStringList said = take();
  EXPECT_TRUE(said.contains(QStringLiteral("Unl_Pop_Frm"))) << said.join(u'|').toStdString();
}

// Page Up, like Page Down, Up and Down, brings the chart, the control structure or a definitions window that shows
// another member in step with the caret, while that window stands normal; the command states follow in every case.
TEST_F(Vb6HookTest, PagingKeysBringTheCurrentToolWindowInStep) {
  struct Case {
    const char* what;
    Hook_Links::FormInfo tool;
    int vk;
    QStringList steps;
  };
  const QStringList chart{QStringLiteral("Frm_Chart.Ctl_Cmd_Btn")};
  const QStringList control{QStringLiteral("Frm_Control.Syn_Dsp_Pos"), QStringLiteral("Frm_Control.Edt_Dsp_Btn")};
  const QStringList value{QStringLiteral("Cal_Get_IFm:Frm_Value")};
  const std::vector<Case> cases = {
      {"chart, Page Up", {QStringLiteral("Frm_Chart"), toolWnd, true, 0, {}, {}}, VK_PRIOR, chart},
      {"chart, Page Down", {QStringLiteral("Frm_Chart"), toolWnd, true, 0, {}, {}}, VK_NEXT, chart},
      {"control structure, Page Up", {QStringLiteral("Frm_Control"), toolWnd, true, 0, {}, {}}, VK_PRIOR, control},
      {"control structure, Up", {QStringLiteral("Frm_Control"), toolWnd, true, 0, {}, {}}, VK_UP, control},
      {"definitions of another member, Page Up",
       {QStringLiteral("Frm_Value"), toolWnd, true, 0, QStringLiteral("Module1"), QStringLiteral("Helper")}, VK_PRIOR, value},
      {"definitions of another module, Page Up",
       {QStringLiteral("Frm_Value"), toolWnd, true, 0, QStringLiteral("Class1"), QStringLiteral("Calc")}, VK_PRIOR, value},
      {"definitions of the caret's member, Page Up",
       {QStringLiteral("Frm_Value"), toolWnd, true, 0, QStringLiteral("Module1"), QStringLiteral("Calc")}, VK_PRIOR, {}},
      {"minimised chart", {QStringLiteral("Frm_Chart"), toolWnd, true, 1, {}, {}}, VK_PRIOR, {}},
      {"maximised control structure", {QStringLiteral("Frm_Control"), toolWnd, true, 2, {}, {}}, VK_PRIOR, {}},
      {"no tool window", {}, VK_PRIOR, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    toolInfo = c.tool;
    pane->SetSelection(6, 5, 6, 5);  // inside Calc
    take();
    chord(code, 0, c.vk);
    const QStringList said = take();
    QStringList steps;
    for (const QString& s : said)
      if (s.startsWith(QLatin1String("Frm_")) || s.startsWith(QLatin1String("Cal_Get_IFm:"))) steps << s;
    EXPECT_EQ(steps, c.steps) << said.join(u'|').toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Set_Obj_Btn"))) << said.join(u'|').toStdString();
  }
}

// Ctrl+M typed in the current tool window registers the caret's procedure in the change history (its window comes
// up) while a code window is open for editing, and not while the designer is; other shortcuts typed there do nothing.
TEST_F(Vb6HookTest, OnlyCtrlMWorksFromTheToolWindowAndOnlyWhileACodeWindowIsEdited) {
  struct Case {
    const char* what;
    const char* ideCaption;
    bool registers;
  };
  for (const Case c : {Case{"code window edited", "VBAProject - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [Module1 (ｺｰﾄﾞ)]", true},
                       Case{"designer active", "VBAProject - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [Form1 (Form)]", false}}) {
    SCOPED_TRACE(c.what);
    WindowRegistry::instance().setCaption(ide, QString::fromUtf8(c.ideCaption));
    Mod_Sub::MSb_LstSf = {};
    pane->SetSelection(6, 5, 6, 5);
    take();
    chord(toolWnd, 1, 'M');
    bool registered = false;
    for (const QString& s : take()) registered = registered || s.startsWith(QLatin1String("Frm_SetHs"));
    EXPECT_EQ(registered, c.registers);
  }
  WindowRegistry::instance().setCaption(ide, QStringLiteral("VBAProject - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [Module1 (ｺｰﾄﾞ)]"));
  take();
  chord(toolWnd, 1, '6');
  chord(toolWnd, 3, '1');
  EXPECT_EQ(commands(), QStringList());
  chord(code, 1, '6');
  EXPECT_EQ(commands(), QStringList{QStringLiteral("Rev_Indent")});
}

// Typing in the code window: Ctrl+Shift+3 with only two boilerplate texts inserts nothing and still counts as an
// edit of the caret line, as an inserted text does; Enter tries the block end first and the shorthand when that did
// nothing, Down only the shorthand and no edit.
TEST_F(Vb6HookTest, TypingKeysRecordTheEditAndHandOverToTheTypingAssistance) {
  Mod_Main::MMn_StaLs = {QStringLiteral("a#||||#x = 1"), QStringLiteral("b#||||#y = 2")};
  struct Case {
    const char* what;
    int mods;
    int vk;
    QStringList steps;
    bool edit;
  };
  const Case cases[] = {
      {"Ctrl+Shift+3, two texts", 3, '3', {}, true},
      {"Ctrl+Shift+2", 3, '2', {QStringLiteral("Ins_State:2")}, true},
      {"Enter", 0, VK_RETURN, {QStringLiteral("Add_End_Wrd"), QStringLiteral("Rev_Inc_Sta")}, true},
      {"Down", 0, VK_DOWN, {QStringLiteral("Rev_Inc_Sta")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pane->SetSelection(6, 5, 6, 5);  // inside Calc
    Mod_Ref::MRf_EdtLn = 0;
    take();
    chord(code, c.mods, c.vk);
    QStringList steps;
    for (const QString& s : take())
      if (s.startsWith(QLatin1String("Ins_State")) || s == u"Add_End_Wrd" || s == u"Rev_Inc_Sta") steps << s;
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(Mod_Ref::MRf_EdtLn, c.edit ? 6 : 0);
  }
}

// Ctrl+5 in the code window of a form or an MDI form opens control information; in a standard module it does
// nothing.
TEST_F(Vb6HookTest, CtrlFiveOpensControlInformationOnlyForAForm) {
  Hook_Links::Dsp_Inform = [](const QString& mode) { ::Dsp_Inform(mode); };
  vbe_->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_VBForm, QStringLiteral("Form1"), {QStringLiteral("Option Explicit")});
  vbe_->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_VBMDIForm, QStringLiteral("mdiShell"),
                                              {QStringLiteral("Option Explicit")});
  struct Case {
    const char* module;
    QStringList opened;
  };
  for (const Case& c : {Case{"Module1", {}}, Case{"Form1", {QStringLiteral("Set_Dva_Frm:Frm_Inform")}},
                        Case{"mdiShell", {QStringLiteral("Set_Dva_Frm:Frm_Inform")}}}) {
    SCOPED_TRACE(c.module);
    const QString module = QString::fromLatin1(c.module);
    vbe::CodePane* p = vbe_->ActiveVBProject()->VBComponents().Item(module)->CodeModule()->CodePane();
    p->Show();
    p->Window()->SetFocus();
    WindowRegistry::instance().setCaption(
        ide, QStringLiteral("VBAProject - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [") + module + QStringLiteral(" (ｺｰﾄﾞ)]"));
    WindowRegistry::instance().setCaption(code, QStringLiteral("VBAProject - ") + module + QStringLiteral(" (ｺｰﾄﾞ)"));
    take();
    chord(code, 1, '5');
    QStringList opened;
    for (const QString& s : take())
      if (s.startsWith(QLatin1String("Set_Dva_Frm:"))) opened << s;
    EXPECT_EQ(opened, c.opened);
  }
}

// A failure while Ctrl+5 opens control information is reported under the key handler alone: the command adds no
// place of its own to the failure log.
TEST_F(Vb6HookTest, ACtrlFiveFailureIsReportedByTheKeyHandler) {
  QTemporaryDir data;
  Mod_Main::MMn_DatFd = data.path();
  Hook_Links::Dsp_Inform = [](const QString& mode) { ::Dsp_Inform(mode); };
  Hook_Links::Set_Dva_Frm = [](const QString&, bool) { throw vb::Error(5); };
  vbe::VBComponent* form = vbe_->ActiveVBProject()->VBComponents().Add(
      vbe::vbext_ct_VBForm, QStringLiteral("Form1"),
      {QStringLiteral("Option Explicit"), QStringLiteral("Private Sub Form_Load()"), QStringLiteral("End Sub")});
  vbe::CodePane* p = form->CodeModule()->CodePane();
  p->Show();
  p->Window()->SetFocus();
  p->SetSelection(2, 1, 2, 1);
  WindowRegistry::instance().setCaption(ide, QStringLiteral("VBAProject - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [Form1 (ｺｰﾄﾞ)]"));
  WindowRegistry::instance().setCaption(code, QStringLiteral("VBAProject - Form1 (ｺｰﾄﾞ)"));
  chord(code, 1, '5');
  QFile log(data.filePath(QStringLiteral("Logfile.txt")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromLocal8Bit(log.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("Mod_Post -> WRec_Com_KeyUp"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Dsp_Inform"))) << text.toStdString();
}

TEST_F(Vb6HookTest, TheHostWindowModeOfControlInformationIsAccessOnly) {
  Dsp_Inform(QStringLiteral("H"));
  EXPECT_EQ(commands(), QStringList());
}

TEST_F(Vb6HookTest, TheSqlAssistantFollowsThePointerWhateverOpenedIt) {
  openPopup();
  popInfo.name = QStringLiteral("Frm_SQLCp");
  Mod_Post::MMn_PUpHl = false;
  WindowRegistry::instance().activate(popWnd);
  InputState::setCursor({900, 800});  // outside it
  Set_Timer(true);
  TimerEngine::advance(350);
  EXPECT_EQ(GetForegroundWindow(), ide);
  InputState::setCursor({350, 350});
  TimerEngine::advance(350);
  EXPECT_EQ(GetForegroundWindow(), popWnd);
}

TEST_F(Vb6HookTest, TheContextMenuShowsTheAssistantItems) {
  QStringList captions = codeWindowCaptions();
  captions << QStringLiteral("スニペットアシスタント ∞ ...") << QStringLiteral("ＳＱＬアシスタント ∞ ...");
  for (const char* k : {"Public", "Private", "Sub", "Function", "End", "Dim", "As", "Long", "Option", "Explicit"})
    Mod_Ref::MRf_KWdBn.insert(QLatin1String(k));
  ASSERT_TRUE(::Get_Pgm_Inf(true));
  FakeBar bar(captions);
  Mod_Main::MMn_CBrCW = &bar;
  Mod_Main::MMn_SnpEn = true;
  pane->SetSelection(2, 3, 2, 3);  // the declarations section
  post(code, WM_RBUTTONDOWN);
  post(code, WM_RBUTTONUP);
  for (const QString& c : captions) EXPECT_TRUE(bar.control(c)->Visible()) << c.toStdString();
  EXPECT_FALSE(bar.at("コード制御構造...(&3)").enabled);
  EXPECT_FALSE(bar.at("参照関係...(&4)").enabled);
  pane->SetSelection(6, 5, 6, 5);  // inside Calc
  post(code, WM_RBUTTONDOWN);
  post(code, WM_RBUTTONUP);
  EXPECT_TRUE(bar.at("コード制御構造...(&3)").enabled);
  EXPECT_TRUE(bar.at("参照関係...(&4)").enabled);
  Mod_Ref::MRf_KWdBn.clear();
}

// A right click after another project of the group became active analyses that project first; assistant items
// that another add-in removed from the menu are no fault, and the add-in's own items still show.
TEST_F(Vb6HookTest, TheContextMenuAnalysesAnotherProjectFirstAndDoesWithoutTheAssistantItems) {
  FakeBar bar(codeWindowCaptions());
  Mod_Main::MMn_CBrCW = &bar;
  Mod_Main::MMn_SnpEn = true;
  Mod_Ref::MRf_PrjNm = QStringLiteral("AnotherProject");
  take();
  post(code, WM_RBUTTONDOWN);
  post(code, WM_RBUTTONUP);
  const QStringList said = take();
  EXPECT_TRUE(said.contains(QStringLiteral("Get_Pgm_Inf:1"))) << said.join(u'|').toStdString();
  for (const QString& s : said)
    EXPECT_FALSE(s.startsWith(QLatin1String("msg")) || s.startsWith(QLatin1String("All_Unl_Prc"))) << s.toStdString();
  for (const QString& c : codeWindowCaptions()) EXPECT_TRUE(bar.control(c)->Visible()) << c.toStdString();
  // The same project again: no analysis of its own.
  Mod_Ref::MRf_PrjNm = Get_Prj_Nam();
  post(code, WM_RBUTTONDOWN);
  post(code, WM_RBUTTONUP);
  EXPECT_FALSE(take().contains(QStringLiteral("Get_Pgm_Inf:1")));
}

// The context menu follows the member under the caret: a Declare statement counts as its own member (its
// outline and chart items stay enabled), and the references item is enabled only for a member that another calls.
TEST_F(Vb6HookTest, TheContextMenuFollowsTheMemberUnderTheCaret) {
  QStringList captions = codeWindowCaptions();
  captions << QStringLiteral("スニペットアシスタント ∞ ...") << QStringLiteral("ＳＱＬアシスタント ∞ ...");
  for (const char* k : {"Public", "Private", "Sub", "Function", "End", "Dim", "As", "Long", "Option", "Explicit",
                        "Declare", "Lib"})
    Mod_Ref::MRf_KWdBn.insert(QLatin1String(k));
  vbe::CodeModule* module = pane->CodeModule();
  module->InsertLines(3, QStringLiteral("Private Declare Function GetTickCount Lib \"kernel32\" () As Long"));
  module->InsertLines(module->CountOfLines() + 1, QStringLiteral("Public Sub Caller()\r\n    gValue = Calc(1)\r\nEnd Sub"));
  ASSERT_TRUE(::Get_Pgm_Inf(true));
  FakeBar bar(captions);
  Mod_Main::MMn_CBrCW = &bar;
  Mod_Main::MMn_SnpEn = true;
  struct Case {
    const char* what;
    int line;
    bool references, outline;
  };
  const Case cases[] = {
      {"the Declare statement", 3, false, true},
      {"inside Calc, which Caller calls", 7, true, true},
      {"inside Helper, which nobody calls", 12, false, true},
  };
  for (const Case& c : cases) {
    pane->SetSelection(c.line, 5, c.line, 5);
    post(code, WM_RBUTTONDOWN);
    post(code, WM_RBUTTONUP);
    EXPECT_EQ(bar.at("参照文...(&2)").enabled, c.references) << c.what;
    EXPECT_EQ(bar.at("コード制御構造...(&3)").enabled, c.outline) << c.what;
    EXPECT_EQ(bar.at("参照関係...(&4)").enabled, c.outline) << c.what;
  }
  Mod_Ref::MRf_KWdBn.clear();
}

}  // namespace
