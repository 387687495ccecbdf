/*
 * Checks the rule that shows, hides, enables or disables a toolbar control by its tag, and the
 * pop-ups that open at the cursor. Set_Tol_Btn judges one control from the window in front, the
 * member name in MRf_MemNm, the open code pane, the caption and the project. Dsp_Pop_Mnu(1)
 * refreshes that member name, applies the rule to the support bar with MMn_TolFm as the front
 * window, then opens it; Dsp_Pop_Mnu(2) opens the window bar without the rule. The state is
 * global, so each test sets what it relies on before the call.
 */
#include "fake_bars.h"
#include "ide_fixture.h"

#include "core/services/sub_toolbar.h"

using namespace Mod_Ref;
using ToolbarTest = IdeTest;

TEST_F(ToolbarTest, WindowButtonsFollowTheWindowInFrontAndTheCaret) {
  FakeBar toolbar(QStringLiteral("Vyx"));
  for (const char* tag : {"122", "123", "124", "125", "128", "151", "777", "147", "156", "999"})
    toolbar.add(QStringLiteral("btn") + QString::fromLatin1(tag), QString::fromLatin1(tag));
  struct Case {
    const char* name;
    QString front;
    QString member;
    bool closePane;
    QString hidden;    // tags hidden afterwards
    QString disabled;  // tags disabled afterwards
  };
  const Case cases[] = {
      {"no window in front", "", "Calc", false, "156", "128"},
      {"search window in front", "Frm_Search", "Calc", false, "124 156", "128"},
      {"caret in the declarations", "", "%Declare", false, "156", "123 125 128"},
      {"no code pane", "Frm_List", "Calc", true, "122 123 156", "128"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pane stays closed for the rest of the loop, so the case that closes it has to be the
    // last in the table.
    if (c.closePane) pane->Window()->Close();
    for (int i = 1; i <= toolbar.count(); ++i) {
      auto* ctl = static_cast<FakeCtl*>(toolbar.item(i));
      ctl->visible = true;
      ctl->enabled = true;
      MRf_MemNm = c.member;
      Set_Tol_Btn(*ctl, c.front);
      // The list is split into whole tags before the lookup, so a tag counts as hidden only when
      // it is listed itself, not when it is part of another.
      EXPECT_EQ(!ctl->visible, c.hidden.split(' ').contains(ctl->Tag())) << ctl->Tag().toStdString();
      EXPECT_EQ(!ctl->enabled, c.disabled.split(' ').contains(ctl->Tag())) << ctl->Tag().toStdString();
    }
  }
}

TEST_F(ToolbarTest, EachWindowButtonHidesOnlyForItsOwnWindowAndTheOtherRowsFollowTheirConditions) {
  // Tag 123 is also hidden when no code pane is open, as the test above shows. This pass over the
  // windows therefore has to come before the part below that removes the project and its pane.
  const std::pair<const char*, const char*> windows[] = {
      {"122", "Frm_List"},   {"123", "Frm_Chart"},  {"124", "Frm_Search"}, {"125", "Frm_Control"},
      {"128", "Frm_Inform"}, {"130", "Frm_Value"},  {"138", "Frm_Diff"},   {"126", "Frm_Insert"},
      {"127", "Frm_Export"}, {"129", "Frm_Report"}, {"151", "Frm_Move"},
  };
  const char* always[] = {"142", "144", "146", "777", "188", "377", "134", "135", "137", "283"};
  FakeBar toolbar(QStringLiteral("Vyx"));
  for (const auto& [tag, form] : windows) toolbar.add(QString::fromLatin1(form), QString::fromLatin1(tag));
  for (const char* tag : always) toolbar.add(QStringLiteral("cmd") + QString::fromLatin1(tag), QString::fromLatin1(tag));
  MRf_MemNm = QStringLiteral("Calc");
  for (const auto& [tag, form] : windows) {
    SCOPED_TRACE(form);
    for (int i = 1; i <= toolbar.count(); ++i) {
      auto* ctl = static_cast<FakeCtl*>(toolbar.item(i));
      ctl->visible = false;  // every row sets its visibility, whatever it was
      Set_Tol_Btn(*ctl, QString::fromLatin1(form));
      // One window hides one button: with Frm_Diff in front, tag 138 must go and the other 20
      // controls must show. 11 windows times 21 controls make 231 checks.
      EXPECT_EQ(ctl->visible, ctl->Tag() != QLatin1String(tag)) << ctl->Tag().toStdString();
    }
  }

  struct Case {
    const char* name;
    const char* tag;
    bool devMode;
    bool project;
    bool visible;
  } const cases[] = {
      {"update-information reset with a project", "147", false, true, true},
      {"update-information reset without a project", "147", false, false, false},
      {"position check in developer mode", "156", true, true, true},
      {"position check otherwise", "156", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mod_Main::MMn_DevMd = c.devMode;
    if (!c.project && ide->VBProjects().Count() > 0) {
      // The pane goes away with its project, so its view is detached and the fixture's pointer
      // cleared first. The removal lasts for the later cases, so the 147 case that needs a project
      // must stand before this one.
      pane->setView(nullptr);
      pane = nullptr;
      ide->VBProjects().Remove(ide->ActiveVBProject());
    }
    FakeCtl ctl(QStringLiteral("cmd"), QString::fromLatin1(c.tag));
    // Starts from the opposite of the expected state, so the check passes only if the rule set the
    // visibility.
    ctl.visible = !c.visible;
    Set_Tol_Btn(ctl, QString());
    EXPECT_EQ(ctl.visible, c.visible);
  }
  Mod_Main::MMn_DevMd = false;
}

TEST_F(ToolbarTest, AControlWithoutARowKeepsItsStateAndACaretOutOfTheDeclarationsEnablesAgain) {
  for (const bool state : {false, true}) {
    FakeCtl other(QStringLiteral("other"), QStringLiteral("999"));
    // Setting the fields directly is not counted in writes, so the 0 expected below speaks for
    // Set_Tol_Btn alone. Trying both states rules out a fixed value being forced.
    other.visible = state;
    other.enabled = state;
    Set_Tol_Btn(other, QStringLiteral("Frm_Search"));
    EXPECT_EQ(other.visible, state);
    EXPECT_EQ(other.enabled, state);
    EXPECT_EQ(other.writes, 0);
  }
  MRf_MemNm = QStringLiteral("Calc");
  for (const char* tag : {"123", "125"}) {
    FakeCtl ctl(QStringLiteral("cmd"), QString::fromLatin1(tag));
    ctl.enabled = false;
    Set_Tol_Btn(ctl, QString());
    EXPECT_TRUE(ctl.enabled) << tag;
  }
}

TEST_F(ToolbarTest, TheSupportPopUpReadsTheCaretBeforeItsButtonsAreSet) {
  FakeBar support(QStringLiteral("VyxAcsサポート"));
  FakeBar codeWindow(QStringLiteral("Code Window"));
  FakeCtl* chart = support.add(QStringLiteral("プロシージャ参照関係..."), QStringLiteral("123"));
  FakeCtl* value = support.add(QStringLiteral("変数・定数定義情報..."), QStringLiteral("130"));
  Mod_Main::MMn_CBrSp = &support;
  Mod_Main::MMn_CBrCW = &codeWindow;
  Mod_Main::MMn_TolFm = QStringLiteral("Frm_Value");
  MRf_MemNm = QStringLiteral("Calc");
  caretAt(3);  // in the declarations section
  Dsp_Pop_Mnu(1, false);
  EXPECT_EQ(support.popups, 1);
  EXPECT_FALSE(chart->enabled);
  EXPECT_FALSE(value->visible);
  caretAt(40);
  Mod_Main::MMn_TolFm.clear();
  Dsp_Pop_Mnu(1, false);
  EXPECT_TRUE(chart->enabled);
  EXPECT_TRUE(value->visible);

  Dsp_Pop_Mnu(3, false);  // no such pop-up
  EXPECT_EQ(support.popups, 2);

  ide->ActiveVBProject()->setProtection(vbe::vbext_pp_locked);
  Dsp_Pop_Mnu(1, false);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].style, 48);  // exclamation, OK
}

TEST_F(ToolbarTest, ControlInformationOnlyForFormsAndReports) {
  struct Case {
    const char* module;
    bool enabled;
  };
  ide->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_MSForm, QStringLiteral("UserForm1"), {QStringLiteral("Option Explicit")});
  ide->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_VBForm, QStringLiteral("Form1"), {QStringLiteral("Option Explicit")});
  const Case cases[] = {{"Module1", false},  {"Class1", false}, {"Form_Main", true},
                        {"Report_Sales", true}, {"UserForm1", true}, {"Form1", true}};
  for (const Case& c : cases) {
    // The caption names the module the rule looks at; the same pane stays open throughout, so only
    // this text changes from case to case.
    setCaption(caption(QStringLiteral("[%1 (コード)]").arg(QString::fromUtf8(c.module))));
    FakeCtl ctl(QStringLiteral("コントロール情報..."), QStringLiteral("128"));
    Set_Tol_Btn(ctl, QString());
    EXPECT_EQ(ctl.enabled, c.enabled) << c.module;
  }
  // Without any open code pane the button is disabled even on a form module.
  setCaption(caption(QStringLiteral("[Form_Main (コード)]")));
  pane->Window()->Close();
  FakeCtl ctl(QStringLiteral("コントロール情報..."), QStringLiteral("128"));
  Set_Tol_Btn(ctl, QString());
  EXPECT_FALSE(ctl.enabled);
}

TEST_F(ToolbarTest, UnchangedControlsAreNotTouched) {
  FakeCtl ctl(QStringLiteral("検索..."), QStringLiteral("124"));
  Set_Tol_Btn(ctl, QString());
  // A property is written only when its value differs: the control is already visible, so the
  // first call writes nothing, and hiding it for Frm_Search costs exactly one write.
  EXPECT_EQ(ctl.writes, 0);
  Set_Tol_Btn(ctl, QStringLiteral("Frm_Search"));
  EXPECT_EQ(ctl.writes, 1);
}

TEST_F(ToolbarTest, PopUpsShowAtTheCursorWithTheirGuards) {
  FakeBar support(QStringLiteral("VyxAcsサポート"));
  FakeBar select(QStringLiteral("Vyx Select"));
  FakeBar codeWindow(QStringLiteral("Code Window"));
  FakeCtl* search = support.add(QStringLiteral("検索..."), QStringLiteral("124"));
  Mod_Main::MMn_CBrSp = &support;
  Mod_Main::MMn_CBrSl = &select;
  Mod_Main::MMn_CBrCW = &codeWindow;
  bool gateWhileOpen = false;
  // Runs while the pop-up is open, the one moment MMn_PMnFg can be seen set; it must be false
  // again once Dsp_Pop_Mnu returns.
  support.onPopup = [&] { gateWhileOpen = Mod_Main::MMn_PMnFg; };
  Mod_Main::MMn_TolFm = QStringLiteral("Frm_Search");

  Dsp_Pop_Mnu(1, false);
  EXPECT_EQ(support.popups, 1);
  EXPECT_TRUE(gateWhileOpen);
  EXPECT_FALSE(Mod_Main::MMn_PMnFg);
  EXPECT_FALSE(search->visible);  // the rule ran before the pop-up opened
  EXPECT_FALSE(codeWindow.enabled);

  for (const char* mode : {"[中断]", "[実行中]"}) {  // not in break or run mode
    setCaption(caption(QString::fromUtf8(mode)));
    Dsp_Pop_Mnu(2, false);
    EXPECT_EQ(select.popups, 0) << mode;
  }
  setCaption(caption(QStringLiteral("[Module1 (コード)]")));
  // The window pop-up's items keep what the window menu service set: the toolbar rule is not applied to them.
  FakeCtl* searchItem = select.add(QStringLiteral("検索"), QStringLiteral("124"));
  // The first pop-up left this bar disabled. Enabling it again makes the later check show that the
  // window pop-up disables it too.
  codeWindow.enabled = true;
  bool gateWhileSelectOpen = false;
  select.onPopup = [&] { gateWhileSelectOpen = Mod_Main::MMn_PMnFg; };
  Dsp_Pop_Mnu(2, false);
  EXPECT_EQ(select.popups, 1);
  EXPECT_TRUE(searchItem->visible);
  EXPECT_EQ(searchItem->writes, 0);
  EXPECT_TRUE(gateWhileSelectOpen);
  EXPECT_FALSE(Mod_Main::MMn_PMnFg);
  EXPECT_FALSE(codeWindow.enabled);

  ide->ActiveVBProject()->setProtection(vbe::vbext_pp_locked);
  Dsp_Pop_Mnu(1, false);
  EXPECT_EQ(support.popups, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("  保護されたプロジェクトでは実行できません。"));

  pane->setView(nullptr);
  pane = nullptr;  // removed with its project
  ide->VBProjects().Remove(ide->ActiveVBProject());
  Dsp_Pop_Mnu(2, false);  // no project: no window pop-up
  EXPECT_EQ(select.popups, 1);
  // The locked project is gone, so its guard no longer applies and the count goes from 1 to 2.
  Dsp_Pop_Mnu(1, false);  // the support pop-up shows without a project
  EXPECT_EQ(support.popups, 2);
}
