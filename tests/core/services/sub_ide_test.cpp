#include "fake_bars.h"
#include "ide_fixture.h"

#include "core/services/sub_ide.h"
#include "platform/win32/input_state.h"

using IdeStateTest = IdeTest;

namespace {

// The IDE's menu bar with the View, Window and Edit menus the add-in runs commands from.
struct IdeMenus {
  IdeMenus() {
    menuBar.log = &log;
    codeWindow.log = &log;
    FakeCtl* view = menuBar.add(QStringLiteral("表示(&V)"));
    view->add(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗ(&P)"));
    view->add(QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ ｳｨﾝﾄﾞｳ(&W)"));
    immediate = view->add(QStringLiteral("ｲﾐﾃﾞｨｴｲﾄ ｳｨﾝﾄﾞｳ(&I)"));
    FakeCtl* edit = menuBar.add(QStringLiteral("編集(&E)"));
    FakeCtl* marks = edit->add(QStringLiteral("ﾌﾞｯｸﾏｰｸ(&B)"));
    marks->add(QStringLiteral("すべてのﾌﾞｯｸﾏｰｸの解除(&C)"));
    toggle = marks->add(QStringLiteral("ﾌﾞｯｸﾏｰｸの設定/解除(&T)"));
    menuBar.add(QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"))->add(QStringLiteral("分割(&P)"));
    codeWindow.add(QStringLiteral("定義(&D)"));
    Srv_Links::ideCommandBar = [this](const QString& name) -> Srv_Bar* {
      if (name == QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ")) return &menuBar;
      if (name == QStringLiteral("Code Window")) return &codeWindow;
      return nullptr;
    };
  }
  QStringList log;
  FakeBar menuBar{QStringLiteral("ﾒﾆｭｰ ﾊﾞｰ")};
  FakeBar codeWindow{QStringLiteral("Code Window")};
  FakeCtl* immediate = nullptr;
  FakeCtl* toggle = nullptr;
};

}  // namespace

TEST_F(IdeStateTest, ModifierKeysAddUp) {
  struct Case {
    std::vector<int> keys;
    int state;
  };
  const Case cases[] = {{{}, 0}, {{17}, 1}, {{161, 165}, 6}, {{163, 16, 18}, 7}};
  for (const Case& c : cases) {
    win32::InputState::reset();
    for (int k : c.keys) win32::InputState::setKeyDown(k, true);
    EXPECT_EQ(Chk_CSA_Key(), c.state);
  }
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
  EXPECT_EQ(refreshes, 1);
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
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("  この機能はコード編集時のみ利用可能です。"));
  win32::WindowRegistry::instance().activate(mainWindow);
  setCaption(caption(QStringLiteral("[中断]")));
  EXPECT_FALSE(Chk_Edt_Mod());
}

TEST_F(IdeStateTest, IdeCommandsRunTheirControlsByCaption) {
  IdeMenus menus;
  struct Case {
    const char* key;
    int bookmarkOption;
    QStringList ran;
  };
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
  for (const Case& c : cases) {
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
  menus.log.clear();
  menus.immediate->enabled = false;
  Exc_IDE_Cmd(QStringLiteral("Imd"));
  EXPECT_TRUE(menus.log.isEmpty());
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(Mod_Main::MMn_StpFg);
}

TEST_F(IdeStateTest, ABrokenIdeCommandStopsTheAddIn) {
  IdeMenus menus;
  menus.toggle->fails = true;
  int unloadTimers = 0;
  Srv_Links::startUnloadTimer = [&] { return ++unloadTimers; };
  Exc_IDE_Cmd(QStringLiteral("BookAdd"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("ＩＤＥ標準コマンドを実行できません。")));
  EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("Command=(BookAdd)")));
  EXPECT_EQ(boxes[0].style, 16);
  EXPECT_TRUE(Mod_Main::MMn_StpFg);
  EXPECT_EQ(unloadTimers, 1);
}

TEST_F(IdeStateTest, ToolWindowsAndCodeWindows) {
  IdeMenus menus;
  ide->toolWindow(vbe::vbext_wt_Immediate)->setVisible(true);
  ide->toolWindow(vbe::vbext_wt_ProjectWindow)->setVisible(true);
  Set_Opt_Win(1);
  EXPECT_FALSE(ide->toolWindow(vbe::vbext_wt_Immediate)->Visible());
  EXPECT_FALSE(ide->toolWindow(vbe::vbext_wt_ProjectWindow)->Visible());
  Set_Opt_Win(0);
  EXPECT_EQ(menus.log, (QStringList{"ﾌﾟﾛﾊﾟﾃｨ ｳｨﾝﾄﾞｳ(&W)", "ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗ(&P)", "ｲﾐﾃﾞｨｴｲﾄ ｳｨﾝﾄﾞｳ(&I)"}));

  EXPECT_EQ(Chk_Window(1), 0);  // the module shows in one pane only
  bool unloaded = false;
  Srv_Links::All_Unl_Prc = [&](bool keep) { unloaded = !keep; };
  Cls_All_Win();
  EXPECT_EQ(ide->CodePanes().Count(), 0);
  EXPECT_TRUE(unloaded);

  Set_Window(ide->ActiveVBProject()->VBComponents().Item(QStringLiteral("Class1")), false);
  ASSERT_NE(ide->ActiveCodePane(), nullptr);
  EXPECT_EQ(ide->ActiveCodePane()->CodeModule()->Parent()->Name(), QStringLiteral("Class1"));
}
