#include "core/hooks/designer_objects.h"

#include "core/hooks/hook_links.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "platform/access/access_application.h"
#include "platform/scripting/vb_error.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "support/addin_state.h"
#include "support/folder_copy.h"
#include "support/qt_print.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Designer : public ::testing::Test {
 protected:
  void SetUp() override {
    vyxtest::resetAddinState();
    vyxtest::copyFolder(QStringLiteral(VYX_SOURCE_DIR "/samples/access"), dir.path());
    project = vbe.VBProjects().Add(vbe::loadProject(dir.path()).project);
    vbe.setActiveVBProject(project);
    app = std::make_unique<msaccess::Application>(&vbe);
    app->setProject(project);
    Mod_Main::MMn_VBEOb = &vbe;
    Mod_Main::MMn_HstKd = QStringLiteral("Access");
    Srv_Links::systemMessageBox = [this](qintptr, const QString& t, const QString&, int) {
      messages << t;
      return 1;
    };
    Hook_Links::Set_Dva_Frm = [this](const QString& n, bool) { shown << n; };
  }
  void TearDown() override {
    vyxtest::resetAddinState();
    app.reset();
  }
  QTemporaryDir dir;
  vbe::VBE vbe;
  vbe::VBProject* project = nullptr;
  std::unique_ptr<msaccess::Application> app;
  QStringList messages, shown;
};

TEST_F(Designer, HoldsTheFormInDesignViewOrSaysWhyNot) {
  EXPECT_TRUE(Chk_AOb_Act(QStringLiteral("Form_受注入力"), false));
  ASSERT_NE(Mod_FormS::MMn_AcsOb, nullptr);
  EXPECT_EQ(Mod_FormS::MMn_AcsKd, QStringLiteral("F"));
  EXPECT_EQ(Mod_FormS::MMn_AcsNm, QStringLiteral("受注入力"));
  EXPECT_EQ(app->Forms().size(), 1u);
  EXPECT_TRUE(messages.isEmpty());

  Mod_FormS::MMn_AcsOb->setCurrentView(msaccess::acViewNormal);
  EXPECT_FALSE(Chk_AOb_Act(QStringLiteral("Form_受注入力"), false));
  EXPECT_EQ(Mod_FormS::MMn_AcsOb, nullptr);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.first().contains(QStringLiteral("デザインモード以外で開かれています"))) << messages.first().toStdString();

  // Other module types need no object.
  EXPECT_TRUE(Chk_AOb_Act(QStringLiteral("Module1"), false));
}

TEST_F(Designer, ControlsByReferenceTextAndSelection) {
  ASSERT_TRUE(Chk_AOb_Act(QStringLiteral("Form_受注入力"), false));
  msaccess::DesignObject* form = Mod_FormS::MMn_AcsOb;
  ASSERT_GT(form->Count(), 1);
  const QString name = form->Item(1)->Name();
  EXPECT_EQ(Ref_Control(QStringLiteral("  ") + name + QStringLiteral("(3)  "), {}), form->Item(1));
  EXPECT_EQ(Ref_Control(name, {}), form->Item(1));
  EXPECT_THROW(Ref_Control(name + QStringLiteral("(a)"), {}), vb::Error);
  EXPECT_EQ(Ref_Control(QStringLiteral("ないコントロール"), {}), nullptr);

  EXPECT_TRUE(Sel_Ctl_Acs(name));
  std::vector<msaccess::Control*> selected;
  Ref_Sel_Ctl(selected, QStringLiteral("Form_受注入力"));
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected.front(), form->Item(1));
  EXPECT_FALSE(Sel_Ctl_Acs(QStringLiteral("ないコントロール")));

  Mod_FormS::MMn_AcsOb = nullptr;
  EXPECT_EQ(Ref_Control(name, {}), nullptr);
}

TEST_F(Designer, CtrlFiveInTheIdeOpensControlInformationForFormModulesOnly) {
  vbe::VBComponent* standard = nullptr;
  vbe::VBComponent* formModule = nullptr;
  for (const auto& c : project->VBComponents()) {
    if (c->Type() == vbe::vbext_ct_StdModule && !standard) standard = c.get();
    if (c->Name() == QStringLiteral("Form_受注入力")) formModule = c.get();
  }
  ASSERT_NE(standard, nullptr);
  ASSERT_NE(formModule, nullptr);
  for (auto [component, opens] : {std::pair{standard, false}, std::pair{formModule, true}}) {
    shown.clear();
    component->CodeModule()->CodePane()->Show();
    Dsp_Inform(QStringLiteral("I"));
    EXPECT_EQ(shown.contains(QStringLiteral("Frm_Inform")), opens) << component->Name().toStdString();
  }
}

}  // namespace
