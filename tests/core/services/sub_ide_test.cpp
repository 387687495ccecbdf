/*
 * Checks how the add-in reads the state of the IDE and drives it: modifier keys, design and code
 * editing mode, menu commands, bookmarks, and showing or closing windows. Captions and the window
 * registry supply the state, while fake command bars write the caption of each control that runs
 * into a log. Most tests compare that log, which shows both which commands ran and in what order.
 * MMn_HstKd selects the Access or VB6 behaviour, and the settings hook decides whether a jump
 * leaves a bookmark.
 */
#include "fake_bars.h"
#include "ide_fixture.h"

#include "core/services/sub_ide.h"
#include "platform/win32/input_state.h"

using IdeStateTest = IdeTest;

namespace {

// The settings ask for a bookmark at the line a jump or a shown code window lands on.
void bookmarkOnAJump() {
  Srv_Links::sysInf = [] {
    Srv_SysInf s;
    s.BokMk = 1;
    return s;
  };
}

// The IDE's menu bar with the View, Window and Edit menus the add-in runs commands from.
struct IdeMenus {
  IdeMenus() {
    // Both bars write to one log, so the order of commands is kept even when they come from
    // different bars.
    menuBar.log = &log;
    codeWindow.log = &log;
    FakeCtl* view = menuBar.add(QStringLiteral("表示(&V)"));
    // This is the spelling without the final long vowel mark. The Proj command looks for the
    // longer one first, so this menu exercises its second choice.
    view->add(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗ(&P)"));
    view->add(QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ ｳｨﾝﾄﾞｳ(&W)"));
    immediate = view->add(QStringLiteral("ｲﾐﾃﾞｨｴｲﾄ ｳｨﾝﾄﾞｳ(&I)"));
    FakeCtl* edit = menuBar.add(QStringLiteral("編集(&E)"));
    FakeCtl* marks = edit->add(QStringLiteral("ﾌﾞｯｸﾏｰｸ(&B)"));
    marks->add(QStringLiteral("すべてのﾌﾞｯｸﾏｰｸの解除(&C)"));
    toggle = marks->add(QStringLiteral("ﾌﾞｯｸﾏｰｸの設定/解除(&T)"));
    menuBar.add(QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"))->add(QStringLiteral("分割(&P)"));
    codeWindow.add(QStringLiteral("定義(&D)"));
    // The hook keeps a pointer to this object, so the menus must stay alive, and at the same
    // address, while commands are run. Any other bar name gives null.
    Srv_Links::ideCommandBar = [this](const QString& name) -> Srv_Bar* {
      if (name == QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ")) return &menuBar;
      if (name == QStringLiteral("Code Window")) return &codeWindow;
      return nullptr;
    };
  }
  QStringList log;
  FakeBar menuBar{QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ")};
  FakeBar codeWindow{QStringLiteral("Code Window")};
  // These two controls are kept at hand because tests change them after the menu is built,
  // disabling one and making the other fail.
  FakeCtl* immediate = nullptr;
  FakeCtl* toggle = nullptr;
};

}  // namespace

TEST_F(IdeStateTest, ModifierKeysAddUp) {
  struct Case {
    std::vector<int> keys;
    int state;
  };
  // The numbers are Windows virtual key codes. Ctrl (17) adds 1, and Shift and Alt together add 6,
  // so the three give 7. The left or right variants, such as 161 and 165, count like the general
  // codes.
  const Case cases[] = {{{}, 0}, {{17}, 1}, {{161, 165}, 6}, {{163, 16, 18}, 7}};
  for (const Case& c : cases) {
    win32::InputState::reset();
    for (int k : c.keys) win32::InputState::setKeyDown(k, true);
    EXPECT_EQ(Chk_CSA_Key(), c.state);
  }
  // Key state is global, so a key left down here would reach later tests.
  win32::InputState::reset();
}

TEST_F(IdeStateTest, DesignModeShowsOrHidesTheEditionToolbar) {
  FakeBar toolbar(QStringLiteral("Vyx"));
  Mod_Main::MMn_CBrTB = &toolbar;
  int refreshes = 0;
  Srv_Links::Set_Obj_Btn = [&](bool) { ++refreshes; };
  struct Case {
    const char* name;
    QString tail;
    bool locked;
    bool design;
    bool toolbarVisible;
  };
  // A locked project in design mode still reports true but hides the toolbar, so the result and
  // the toolbar are separate answers. The rows run in order on one toolbar, and the second has to
  // bring back what the first hid.
  const Case cases[] = {
      {"break mode", "[中断] - [Module1 (コード)]", false, false, false},
      {"design mode again", "[Module1 (コード)]", false, true, true},
      {"run mode", "[実行中]", false, false, false},
      {"design mode but locked", "[Module1 (コード)]", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setCaption(caption(c.tail));
    ide->ActiveVBProject()->setProtection(c.locked ? vbe::vbext_pp_locked : vbe::vbext_pp_none);
    EXPECT_EQ(Chk_Des_Mod(), c.design);
    EXPECT_EQ(toolbar.visible, c.toolbarVisible);
  }
  // Four checks and one refresh: the toolbar comes back just once in the table, and hiding it must
  // not refresh the commands.
  EXPECT_EQ(refreshes, 1);

  // No project in the IDE: no design mode, and the toolbar goes.
  ide->ActiveVBProject()->setProtection(vbe::vbext_pp_none);
  setCaption(caption(QStringLiteral("[Module1 (コード)]")));
  ASSERT_TRUE(Chk_Des_Mod());
  ASSERT_TRUE(toolbar.visible);
  // The view is detached while the pane still exists; removing the project destroys the pane.
  pane->setView(nullptr);
  pane = nullptr;  // removed with its project
  ide->VBProjects().Remove(ide->ActiveVBProject());
  EXPECT_FALSE(Chk_Des_Mod());
  EXPECT_FALSE(toolbar.visible);
}

TEST_F(IdeStateTest, CodeEditingModeNeedsTheIdeInFrontOfTheHost) {
  setCaption(caption(QStringLiteral("[Module1 (コード)]")));
  EXPECT_TRUE(Chk_Edt_Mod());
  EXPECT_TRUE(Chk_Run_Fnc());
  win32::WindowSpec spec;
  spec.className = QStringLiteral("OMain");
  const win32::HWND host = win32::WindowRegistry::instance().registerWindow(spec);
  Mod_Main::MMn_HstWH = host;
  win32::WindowRegistry::instance().activate(host);
  EXPECT_FALSE(Chk_Edt_Mod());
  EXPECT_FALSE(Chk_Run_Fnc());
  // Both checks failed but just one box appeared: Chk_Edt_Mod answers silently, and Chk_Run_Fnc is
  // the one that tells the user.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("  この機能はコード編集時のみ利用可能です。"));
  // With the IDE in front again, the break mode marker in the caption is the one remaining reason
  // for the refusal.
  win32::WindowRegistry::instance().activate(mainWindow);
  setCaption(caption(QStringLiteral("[中断]")));
  EXPECT_FALSE(Chk_Edt_Mod());
}

TEST_F(IdeStateTest, CodeEditingModeReadsTheActiveWindowAndTheWindowsInFront) {
  auto* classPane = ide->ActiveVBProject()->VBComponents().Item(QStringLiteral("Class1"))->CodeModule()->CodePane();
  struct Case {
    const char* name;
    QString mainCaption;
    bool paneActive;
    bool classWindowActive;  // the IDE's active window is Class1's code window (else the Project window)
    const char* front;       // "" the IDE in front; "owned" a window owned by the IDE; "other" another program's
    bool editing;
  } const cases[] = {
      {"the main caption shows a code window", caption(QStringLiteral("[Module1 (コード)]")), true, false, "", true},
      {"the active window is a code window", caption(QString()), true, true, "", true},
      {"the active window is no code window", caption(QString()), true, false, "", false},
      {"no active code pane", caption(QStringLiteral("[Module1 (コード)]")), false, false, "", false},
      {"a window owned by the IDE in front", caption(QStringLiteral("[Module1 (コード)]")), true, false, "owned", true},
      {"another program in front of the IDE", caption(QStringLiteral("[Module1 (コード)]")), true, false, "other", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& reg = win32::WindowRegistry::instance();
    setCaption(c.mainCaption);
    ide->setActiveCodePane(c.paneActive ? pane : nullptr);
    ide->setActiveWindow(c.classWindowActive ? classPane->Window() : ide->toolWindow(vbe::vbext_wt_ProjectWindow));
    win32::HWND front = 0;
    if (QByteArray(c.front) == "owned" || QByteArray(c.front) == "other") {
      win32::WindowSpec spec;
      spec.className = QStringLiteral("ThunderFormDC");
      if (QByteArray(c.front) == "owned") spec.owner = mainWindow;
      front = reg.registerWindow(spec);
      // Raising the IDE first and the extra window second puts that window directly above the IDE,
      // which is the order the check has to look through.
      reg.activate(mainWindow);
      reg.activate(front);
    }
    EXPECT_EQ(Chk_Edt_Mod(), c.editing);
    // Unregistered before the next row, so that rows with an empty front really have the IDE on
    // top.
    if (front) reg.unregisterWindow(front);
    reg.activate(mainWindow);
  }
}

TEST_F(IdeStateTest, TheVisualBasic6IdeShowsItsModesByItsOwnMarkers) {
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  struct Case {
    const char* name;
    QString tail;
    bool design;
    bool editing;
  } const cases[] = {
      {"design marker and code marker", "[ﾃﾞｻﾞｲﾝ] - [Module1 (ｺｰﾄﾞ)]", true, true},
      {"design marker, a designer in front", "[ﾃﾞｻﾞｲﾝ] - [Form1 (Form)]", true, false},
      {"no design marker", "[実行] - [Module1 (ｺｰﾄﾞ)]", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setCaption(QStringLiteral("Project1 - Microsoft Visual Basic ") + c.tail);
    // The Project window is made active so that it cannot pass for a code window; the caption
    // alone decides the editing result.
    ide->setActiveWindow(ide->toolWindow(vbe::vbext_wt_ProjectWindow));
    EXPECT_EQ(Chk_Des_Mod(), c.design);
    EXPECT_EQ(Chk_Edt_Mod(), c.editing);
  }
}

TEST_F(IdeStateTest, ShowingACodeWindowSetsTheBookmarkOnlyWhenAskedAndGivesThePointerBack) {
  IdeMenus menus;
  bookmarkOnAJump();
  std::vector<int> pointers;
  Srv_Links::setMousePointer = [&](int p) { pointers.push_back(p); };
  auto* class1 = ide->ActiveVBProject()->VBComponents().Item(QStringLiteral("Class1"));
  // The bookmark option is on, and still no command runs: the second argument has to ask for the
  // bookmark as well.
  Set_Window(class1, false);
  EXPECT_TRUE(menus.log.isEmpty());
  EXPECT_TRUE(class1->CodeModule()->CodePane()->Window()->Visible());
  EXPECT_EQ(ide->ActiveCodePane(), class1->CodeModule()->CodePane());
  ASSERT_FALSE(pointers.empty());
  // Other pointer values may be set on the way, but the last one must be 0, which gives the normal
  // pointer back.
  EXPECT_EQ(pointers.back(), 0);
  Set_Window(class1, true);
  EXPECT_EQ(menus.log, (QStringList{"すべてのﾌﾞｯｸﾏｰｸの解除(&C)", "ﾌﾞｯｸﾏｰｸの設定/解除(&T)"}));
}

TEST_F(IdeStateTest, AJumpToAMemberLineSetsTheBookmarkThereWhenTheOptionIsOn) {
  IdeMenus menus;
  for (const int option : {1, 0}) {
    SCOPED_TRACE(option);
    menus.log.clear();
    Srv_Links::sysInf = [&] {
      Srv_SysInf s;
      s.BokMk = option;
      return s;
    };
    Mod_Ref::MRf_MdlNm = QStringLiteral("Module1");
    Mod_Ref::MRf_MemNm = QStringLiteral("Calc");
    Set_Prc_Pos(5, QString());
    const QStringList expected = option ? QStringList{"すべてのﾌﾞｯｸﾏｰｸの解除(&C)", "ﾌﾞｯｸﾏｰｸの設定/解除(&T)"} : QStringList{};
    EXPECT_EQ(menus.log, expected);
    EXPECT_EQ(pane->GetSelection().startLine, 20);
  }
}

TEST_F(IdeStateTest, SplittingWhereTheModuleStaysInOnePaneOnlyPlacesTheBookmarkAndOutsideCodeEditingIsRefused) {
  IdeMenus menus;
  bookmarkOnAJump();
  Spl_Cod_Win();  // the IDE's split command leaves one pane (it removed a split)
  EXPECT_EQ(menus.log, (QStringList{"分割(&P)", "すべてのﾌﾞｯｸﾏｰｸの解除(&C)", "ﾌﾞｯｸﾏｰｸの設定/解除(&T)"}));
  EXPECT_TRUE(boxes.empty());

  menus.log.clear();
  // The caption still shows a code window, so the break mode marker is what blocks the split. The
  // refusal comes before any command, and the log stays empty.
  setCaption(caption(QStringLiteral("[中断] - [Module1 (コード)]")));
  Spl_Cod_Win();
  EXPECT_TRUE(menus.log.isEmpty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("  この機能はコード編集時のみ利用可能です。"));
  EXPECT_EQ(boxes[0].style, 48);  // exclamation, OK
}

TEST_F(IdeStateTest, TheVisualBasic6IdeAlsoHidesItsOtherToolWindowsAndShowsTheToolbox) {
  IdeMenus menus;
  // The lookup returns the general control type, so the cast is needed to reach the fake's add
  // function.
  FakeCtl* view = static_cast<FakeCtl*>(menus.menuBar.control(QStringLiteral("表示(&V)")));
  view->add(QStringLiteral("ﾂｰﾙﾎﾞｯｸｽ(&X)"));
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  for (const int type : {5, 6, 7, 10, 13, 15}) ide->toolWindow(type)->setVisible(true);
  Set_Opt_Win(1);
  for (const int type : {5, 6, 7, 10, 13, 15}) EXPECT_FALSE(ide->toolWindow(type)->Visible()) << type;
  Set_Opt_Win(0);
  // The log was not cleared after hiding, so this list also proves that hiding uses the windows
  // directly and runs no menu command. The toolbox comes last, after the three commands the Access
  // build runs too.
  EXPECT_EQ(menus.log, (QStringList{"ﾌﾟﾛﾊﾟﾃｨ ｳｨﾝﾄﾞｳ(&W)", "ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗ(&P)", "ｲﾐﾃﾞｨｴｲﾄ ｳｨﾝﾄﾞｳ(&I)",
                                 "ﾂｰﾙﾎﾞｯｸｽ(&X)"}));
}

TEST_F(IdeStateTest, IdeCommandsRunTheirControlsByCaption) {
  IdeMenus menus;
  struct Case {
    const char* key;
    int bookmarkOption;
    QStringList ran;
  };
  // Book follows the user's option, while BookSet does the same work whatever the option says.
  // Both clear every bookmark first, since the second control is a toggle and would otherwise
  // remove a bookmark already on the line. BookAdd skips the clearing and keeps the others.
  // Missing controls and unknown keys do nothing.
  const Case cases[] = {
      {"Book", 1, {"すべてのﾌﾞｯｸﾏｰｸの解除(&C)", "ﾌﾞｯｸﾏｰｸの設定/解除(&T)"}},
      {"Book", 0, {}},
      {"BookSet", 0, {"すべてのﾌﾞｯｸﾏｰｸの解除(&C)", "ﾌﾞｯｸﾏｰｸの設定/解除(&T)"}},
      {"BookAdd", 1, {"ﾌﾞｯｸﾏｰｸの設定/解除(&T)"}},
      {"Proj", 1, {"ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗ(&P)"}},  // the second spelling when the first is missing
      {"Define", 1, {"定義(&D)"}},
      {"WSpl", 1, {"分割(&P)"}},
      {"Obj", 1, {}},  // a control the IDE does not have
      {"Nonsense", 1, {}},
  };
  // Each key with its bookmark option runs exactly the controls named.
  auto run = [&menus](const auto& table) {
    for (const Case& c : table) {
      SCOPED_TRACE(c.key);
      menus.log.clear();
      Srv_Links::sysInf = [&] {
        Srv_SysInf s;
        s.BokMk = c.bookmarkOption;
        return s;
      };
      Exc_IDE_Cmd(QString::fromUtf8(c.key));
      EXPECT_EQ(menus.log, c.ran);
    }
  };
  run(cases);

  // Every other key, once the IDE's bars hold its controls: each runs exactly its own control.
  FakeCtl* view = static_cast<FakeCtl*>(menus.menuBar.control(QStringLiteral("表示(&V)")));
  // The last item adds the longer spelling next to the shorter one already in the menu, so the
  // Proj row below shows which of the two is preferred.
  for (const char* item : {"ｺｰﾄﾞ(&C)", "ｵﾌﾞｼﾞｪｸﾄ(&B)", "ﾌｫｰﾑ ﾚｲｱｳﾄ ｳｨﾝﾄﾞｳ(&F)", "ﾂｰﾙﾎﾞｯｸｽ(&X)", "ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗｰ(&P)"})
    view->add(QString::fromUtf8(item));
  static_cast<FakeCtl*>(menus.menuBar.control(QStringLiteral("ｳｨﾝﾄﾞｳ(&W)")))->add(QStringLiteral("重ねて表示(&C)"));
  menus.codeWindow.add(QStringLiteral("元の位置へ移動(&N)"));
  // Obj and Proj appear again with other results than in the first table, because the controls
  // they look for now exist.
  const Case more[] = {
      {"Resume", 1, {"元の位置へ移動(&N)"}},
      {"Code", 1, {"ｺｰﾄﾞ(&C)"}},
      {"Obj", 1, {"ｵﾌﾞｼﾞｪｸﾄ(&B)"}},
      {"Proj", 1, {"ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗｰ(&P)"}},  // the first spelling when the IDE has it
      {"Prop", 1, {"ﾌﾟﾛﾊﾟﾃｨ ｳｨﾝﾄﾞｳ(&W)"}},
      {"FLay", 1, {"ﾌｫｰﾑ ﾚｲｱｳﾄ ｳｨﾝﾄﾞｳ(&F)"}},
      {"Tool", 1, {"ﾂｰﾙﾎﾞｯｸｽ(&X)"}},
      {"Imd", 1, {"ｲﾐﾃﾞｨｴｲﾄ ｳｨﾝﾄﾞｳ(&I)"}},
      {"WAlg", 1, {"重ねて表示(&C)"}},
      {"BookClr", 0, {"すべてのﾌﾞｯｸﾏｰｸの解除(&C)"}},
  };
  run(more);
  EXPECT_TRUE(boxes.empty());

  menus.log.clear();
  // A disabled control counts as nothing to do: it is not run, and unlike a failing one it neither
  // shows a message nor stops the add-in.
  menus.immediate->enabled = false;
  Exc_IDE_Cmd(QStringLiteral("Imd"));
  EXPECT_TRUE(menus.log.isEmpty());
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(Mod_Main::MMn_StpFg);
}

// The message names the failing control by its place in the command's list (the first or the second it runs).
TEST_F(IdeStateTest, ABrokenIdeCommandStopsTheAddIn) {
  struct Case {
    const char* key;
    const char* number;
  } const cases[] = {
      {"BookAdd", "1"},  // the toggle is the command's only control
      {"BookSet", "2"},  // clearing all runs first, then the toggle fails
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The first key leaves a message, the stop flag and an unload timer behind. Clearing them lets
    // the second key prove that it sets them itself.
    boxes.clear();
    Mod_Main::MMn_StpFg = false;
    Mod_Post::MPs_UnlTm = 0;
    // New menus for each key, so the failing toggle and the log start afresh and the bar hook
    // points at the object now alive.
    IdeMenus menus;
    menus.toggle->fails = true;
    int unloadTimers = 0;
    Srv_Links::startUnloadTimer = [&] { return ++unloadTimers; };
    Exc_IDE_Cmd(QString::fromUtf8(c.key));
    // Has to stop the test when there is no box, as the first one is indexed below.
    ASSERT_EQ(boxes.size(), 1u);
    const QString expected = QStringLiteral("  ＩＤＥ標準コマンドを実行できません。(") + QString::fromUtf8(c.number) +
                             QStringLiteral(")\r\n"
                                            "  このアドインをアンロードします。\r\n"
                                            "  詳細は補足説明書の「ＩＤＥコマンドメニューの破損･･･」をご参照ください。\r\n"
                                            "    Command=(") +
                             QString::fromUtf8(c.key) + QLatin1Char(')');
    EXPECT_EQ(boxes[0].text, expected);
    EXPECT_EQ(boxes[0].style, 16);
    EXPECT_TRUE(Mod_Main::MMn_StpFg);
    // One failure starts one unload timer, although BookSet had already run a control before it
    // failed.
    EXPECT_EQ(unloadTimers, 1);
  }
}

TEST_F(IdeStateTest, ToolWindowsAndCodeWindows) {
  IdeMenus menus;
  ide->toolWindow(vbe::vbext_wt_Immediate)->setVisible(true);
  ide->toolWindow(vbe::vbext_wt_ProjectWindow)->setVisible(true);
  Set_Opt_Win(1);
  EXPECT_FALSE(ide->toolWindow(vbe::vbext_wt_Immediate)->Visible());
  EXPECT_FALSE(ide->toolWindow(vbe::vbext_wt_ProjectWindow)->Visible());
  Set_Opt_Win(0);
  // Hiding left no entry here either. The expected order is the order of the commands, not that of
  // the items in the View menu.
  EXPECT_EQ(menus.log, (QStringList{"ﾌﾟﾛﾊﾟﾃｨ ｳｨﾝﾄﾞｳ(&W)", "ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗ(&P)", "ｲﾐﾃﾞｨｴｲﾄ ｳｨﾝﾄﾞｳ(&I)"}));

  EXPECT_EQ(Chk_Window(1), 0);  // the module shows in one pane only
  bool unloaded = false;
  // The hook receives false when nothing is to be kept, and the flag is turned round to record a
  // full unload.
  Srv_Links::All_Unl_Prc = [&](bool keep) { unloaded = !keep; };
  Cls_All_Win();
  EXPECT_EQ(ide->CodePanes().Count(), 0);
  EXPECT_TRUE(unloaded);

  // No code pane is left at this point, so Set_Window has to open one and make it active, not just
  // switch between open ones.
  Set_Window(ide->ActiveVBProject()->VBComponents().Item(QStringLiteral("Class1")), false);
  ASSERT_NE(ide->ActiveCodePane(), nullptr);
  EXPECT_EQ(ide->ActiveCodePane()->CodeModule()->Parent()->Name(), QStringLiteral("Class1"));
}

TEST_F(IdeStateTest, TheActiveObjectCommandOfTheAccessBuildReReadsTheModuleOfTheActiveWindow) {
  // Starts from a wrong module on purpose: Module1 can then have come only from reading the
  // caption again.
  Mod_Ref::MRf_MdlNm = QStringLiteral("Class1");
  setCaption(caption(QStringLiteral("[Module1 (コード)]")));
  Dsp_AMd_Win(QStringLiteral("Frm_Inform"));
  EXPECT_EQ(Mod_Ref::MRf_MdlNm, QStringLiteral("Module1"));
}

// Closing the code windows: the VB6 build closes the designers too, the Access build leaves them (its forms and
// reports are the host's).
TEST_F(IdeStateTest, ClosingTheCodeWindowsClosesDesignersOnlyInTheVisualBasic6Build) {
  auto* form = ide->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_MSForm, QStringLiteral("UserForm1"));
  for (const bool vb6 : {false, true}) {
    SCOPED_TRACE(vb6 ? "VB6" : "Access");
    Mod_Main::MMn_HstKd = vb6 ? QStringLiteral("VB6") : QStringLiteral("Access");
    vbe::Window* designer = form->DesignerWindow();
    ASSERT_NE(designer, nullptr);
    // The first pass closes the code pane and the second should close the designer, so both are
    // shown again on each pass to give Cls_All_Win something to act on.
    designer->setVisible(true);
    pane->Show();
    Cls_All_Win();
    EXPECT_EQ(ide->CodePanes().Count(), 0);
    // One expression covers both builds: the designer stays visible for Access and is hidden for
    // VB6.
    EXPECT_EQ(designer->Visible(), !vb6);
  }
}

// Showing the IDE's windows again gives the code pane back its caret, the selection collapsed to its start.
TEST_F(IdeStateTest, ShowingTheIdeWindowsCollapsesTheSelectionOfTheActivePane) {
  // Showing the windows runs View menu commands, so the menus have to exist even though the log is
  // not read here.
  IdeMenus menus;
  setCaption(caption(QStringLiteral("[Module1 (コード)]")));
  // The selection spans three lines and its end column is smaller than its start column, so
  // collapsing to the end, or mixing the two ends, would give different numbers from 10 and 5.
  pane->SetSelection(10, 5, 12, 3);
  Set_Opt_Win(0);
  const vbe::CodeSelection s = pane->GetSelection();
  EXPECT_EQ(s.startLine, 10);
  EXPECT_EQ(s.startColumn, 5);
  EXPECT_EQ(s.endLine, 10);
  EXPECT_EQ(s.endColumn, 5);
  // The commands open other windows, so the code pane must be the active one again afterwards.
  EXPECT_EQ(ide->ActiveCodePane(), pane);
}
