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
    if (c.closePane) pane->Window()->Close();
    for (int i = 1; i <= toolbar.count(); ++i) {
      auto* ctl = static_cast<FakeCtl*>(toolbar.item(i));
      ctl->visible = true;
      ctl->enabled = true;
      MRf_MemNm = c.member;
      Set_Tol_Btn(*ctl, c.front);
      EXPECT_EQ(!ctl->visible, c.hidden.split(' ').contains(ctl->Tag())) << ctl->Tag().toStdString();
      EXPECT_EQ(!ctl->enabled, c.disabled.split(' ').contains(ctl->Tag())) << ctl->Tag().toStdString();
    }
  }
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
  support.onPopup = [&] { gateWhileOpen = Mod_Main::MMn_PMnFg; };
  Mod_Main::MMn_TolFm = QStringLiteral("Frm_Search");

  Dsp_Pop_Mnu(1, false);
  EXPECT_EQ(support.popups, 1);
  EXPECT_TRUE(gateWhileOpen);
  EXPECT_FALSE(Mod_Main::MMn_PMnFg);
  EXPECT_FALSE(search->visible);  // the rule ran before the pop-up opened
  EXPECT_FALSE(codeWindow.enabled);

  setCaption(caption(QStringLiteral("[中断]")));
  Dsp_Pop_Mnu(2, false);  // not in break mode
  EXPECT_EQ(select.popups, 0);
  setCaption(caption(QStringLiteral("[Module1 (コード)]")));
  Dsp_Pop_Mnu(2, false);
  EXPECT_EQ(select.popups, 1);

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
  Dsp_Pop_Mnu(1, false);  // the support pop-up shows without a project
  EXPECT_EQ(support.popups, 2);
}
