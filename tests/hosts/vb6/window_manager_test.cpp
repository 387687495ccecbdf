// The window manager as the VB6 edition runs it: a locked project is no refusal, the SQL assistant is one of the
// pop-ups, the window command closes one pop-up, and a dialog that hid itself stays loaded.
#include "ui/framework/framework_fixture.h"

namespace {

using vb::forms::Form;
using vb::forms::Forms;

class Popup : public Form {
 public:
  explicit Popup(const QString& name) : Form(name) {}
};

class Vb6WindowManagerTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Mod_Main::MMn_ProID = QStringLiteral("VyxVB6");
    Mod_Main::MMn_HstKd = QStringLiteral("VB6");
    for (const QString& n : Mod_Form::popUpNames()) Forms::Register(n, [n] { return std::make_unique<Popup>(n); });
    for (const QString& n : Mod_Form::dialogNames()) Forms::Register(n, [n] { return std::make_unique<Popup>(n); });
    vb::forms::setModalRunner([this](Form& f) {
      shown << f.Name();
      f.Hide();
    });
  }
  static QStringList loadedNames() {
    QStringList out;
    for (Form* f : Forms::All()) out << f->Name();
    return out;
  }
  QStringList shown;
};

TEST_F(Vb6WindowManagerTest, ALockedProjectOpensToolWindowsInTheVb6Edition) {
  project()->setProtection(vbe::vbext_pp_locked);
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  EXPECT_NE(loaded(QStringLiteral("Frm_List")), nullptr);
  EXPECT_TRUE(messages.empty());
  // The Access edition refuses it.
  Mod_Main::MMn_HstKd = QStringLiteral("Access");
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
  EXPECT_EQ(loaded(QStringLiteral("Frm_Search")), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("保護されたプロジェクト")));
}

// Without any project, or with a project that has no module, a tool window's command says so and opens nothing.
TEST_F(Vb6WindowManagerTest, NoProjectOrNoModuleIsSaidAndNothingOpens) {
  struct Case {
    const char* what;
    bool noProject;
    const char* message;
  };
  for (const Case c : {Case{"a project without modules", false, "有効なモジュールがありません。"},
                       Case{"no project", true, "有効なプロジェクトがありません。"}}) {
    if (c.noProject) {
      vbe::VBProject* p = project();
      vbe_->setActiveVBProject(nullptr);
      vbe_->VBProjects().Remove(p);
    } else {
      vbe::VBComponents& all = project()->VBComponents();
      while (all.Count() > 0) all.Remove(all.Item(1));
    }
    messages.clear();
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
    EXPECT_EQ(loaded(QStringLiteral("Frm_List")), nullptr) << c.what;
    ASSERT_EQ(messages.size(), 1u) << c.what;
    EXPECT_EQ(messages[0].text.trimmed(), QString::fromUtf8(c.message)) << c.what;
  }
}

// The window command minimises every visible tool window while one of them stands normal, and restores them when
// all are minimised.
TEST_F(Vb6WindowManagerTest, TheWindowCommandMinimisesAllOrRestoresAll) {
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  ASSERT_NE(loaded(QStringLiteral("Frm_List")), nullptr);
  ASSERT_EQ(loaded(QStringLiteral("Frm_List"))->WindowState(), 0);
  Mod_Form::Ctl_Fnc_Frm(0);
  EXPECT_EQ(loaded(QStringLiteral("Frm_List"))->WindowState(), 1);
  Mod_Form::Ctl_Fnc_Frm(0);
  EXPECT_EQ(loaded(QStringLiteral("Frm_List"))->WindowState(), 0);
}

TEST_F(Vb6WindowManagerTest, PopUpsCloseInTheirOrderWithTheSqlAssistant) {
  for (const QString& n : {QStringLiteral("Frm_Snippet"), QStringLiteral("Frm_SQLCp"), QStringLiteral("Frm_PopUp")})
    Forms::Get(n);
  Mod_Form::Unl_Pop_Frm();
  flush();
  EXPECT_EQ(loadedNames(), QStringList());
}

TEST_F(Vb6WindowManagerTest, TheWindowCommandClosesThePopUpLoadedLastOnly) {
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_List"), false);
  Forms::Get(QStringLiteral("Frm_SQLCp")).Show();
  Forms::Get(QStringLiteral("Frm_PopUp")).Show();
  Mod_Form::Ctl_Fnc_Frm(1);
  flush();
  // The definition pop-up went; the SQL assistant, loaded before it, was minimised with the tool window.
  EXPECT_EQ(loadedNames(), (QStringList{"Frm_List", "Frm_SQLCp"}));
  EXPECT_EQ(loaded(QStringLiteral("Frm_SQLCp"))->WindowState(), 1);
  // Closing all closes the SQL assistant too.
  Mod_Form::Ctl_Fnc_Frm(3);
  flush();
  EXPECT_EQ(loadedNames(), QStringList());
}

TEST_F(Vb6WindowManagerTest, ADialogThatHidItselfStaysLoaded) {
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Version"), nullptr);
  EXPECT_EQ(shown, QStringList{QStringLiteral("Frm_Version")});
  EXPECT_TRUE(Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_Version")));
  Mod_Main::MMn_HstKd = QStringLiteral("Access");
  Forms::Unload(QStringLiteral("Frm_Version"));
  Mod_Form::Exc_SFn_Frm(QStringLiteral("Frm_Version"), nullptr);
  EXPECT_FALSE(Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_Version")));
}

}  // namespace
