#include "ide_fixture.h"

#include "platform/scripting/keyed_collection.h"

using namespace Mod_Ref;
using HostTest = IdeTest;

TEST_F(HostTest, HostFileAndProjectNameFromTheIdeCaption) {
  struct Case {
    QString caption;
    QString file;
    QString project;
  };
  const Case cases[] = {
      {"Microsoft Visual Basic for Applications - db1 - [Module1 (コード)]", "db1", "db1"},
      {"Microsoft Visual Basic for Applications - db1.accdb [C]", "db1.accdb", "db1"},
      {"Microsoft Visual Basic for Applications - a.b.accdb", "a.b.accdb", "a.b"},
      {"Microsoft Visual Basic - x", "", ""},     // one character after " - "
      {"Microsoft Visual Basic - ", "", ""},
      {"ABCDEF", "CDEF", "CDEF"},                 // no " - ": from the third character on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    setCaption(c.caption);
    EXPECT_EQ(Get_HFl_Nam(), c.file);
    EXPECT_EQ(Get_Prj_Nam(), c.project);
  }
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  EXPECT_EQ(Get_HFl_Nam(), QString());
  EXPECT_EQ(Get_Prj_Nam(), QStringLiteral("VBAProject"));
}

TEST_F(HostTest, ModuleTypeCodesAndAnalysableComponents) {
  auto& comps = ide->ActiveVBProject()->VBComponents();
  comps.Add(vbe::vbext_ct_Document, QStringLiteral("Form_"));
  comps.Add(vbe::vbext_ct_Document, QStringLiteral("Form_Main_1"));
  comps.Add(vbe::vbext_ct_Document, QStringLiteral("Forms_X"));
  comps.Add(vbe::vbext_ct_VBForm, QStringLiteral("Form1"));
  comps.Add(vbe::vbext_ct_MSForm, QStringLiteral("UserForm1"));
  struct Case {
    const char* name;
    int code;
    const char* hostObject;
    bool analysedAccess;
    bool analysedVb6;
  };
  const Case cases[] = {
      {"Module1", 1, "", true, true},         {"Class1", 2, "", true, true},
      {"Form_Main", 81, "Main", true, false}, {"Report_Sales", 82, "Sales", true, false},
      {"Form_", 100, "", true, false},        {"Form_Main_1", 81, "Main_1", true, false},
      {"Forms_X", 100, "", true, false},      {"Form1", 5, "", false, true},
      {"UserForm1", 3, "", true, false},      {"Missing", 0, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mod_Main::MMn_HstKd = QStringLiteral("Access");
    EXPECT_EQ(Rev_Mdl_Typ(QString::fromUtf8(c.name)), c.code);
    EXPECT_EQ(MRf_HstOb, QString::fromUtf8(c.hostObject));
    EXPECT_EQ(Chk_Mdl_Typ(QString::fromUtf8(c.name)), c.analysedAccess);
    Mod_Main::MMn_HstKd = QStringLiteral("VB6");
    EXPECT_EQ(Chk_Mdl_Typ(QString::fromUtf8(c.name)), c.analysedVb6);
  }
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  EXPECT_EQ(Rev_Mdl_Typ(QStringLiteral("Form_Main")), 100);  // no refinement in the VB6 build
}

TEST_F(HostTest, ModuleFromAWindowCaption) {
  const std::pair<const char*, const char*> cases[] = {
      {"Microsoft Visual Basic for Applications - db1 - [Module1 (コード)]", "Module1"},
      {"Microsoft Visual Basic for Applications - db1 - [module1 (コード)]", "Module1"},
      {"Module1 : Form1", "Module1"},
      {"Class1 (コード)", "Class1"},
      {"[Nope (コード)]", ""},
      {"Module12 (コード)", ""},
      {"", ""},
  };
  for (const auto& [caption, module] : cases)
    EXPECT_EQ(Chk_Win_Cap(QString::fromUtf8(caption)), QString::fromUtf8(module)) << caption;
  ide->ActiveVBProject()->setProtection(vbe::vbext_pp_locked);
  EXPECT_EQ(Chk_Win_Cap(QStringLiteral("[Module1 (コード)]")), QString());
}

TEST_F(HostTest, RegisteredFormWindowInFrontWinsOverTheCodeWindow) {
  win32::WindowSpec spec;
  spec.className = QStringLiteral("OForm");
  spec.caption = QStringLiteral("Main");
  const win32::HWND formWindow = win32::WindowRegistry::instance().registerWindow(spec);
  Srv_Links::hostForms = [&] {
    return std::vector<Srv_Links::HostObject>{{QStringLiteral("Main"), formWindow, false},
                                              {QStringLiteral("Gone"), 999, false}};
  };
  Set_Mdl_Nam();
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Module1"));  // the IDE is in front
  win32::WindowRegistry::instance().activate(formWindow);
  Set_Mdl_Nam();
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Form_Main"));
}

TEST_F(HostTest, FallbackWhenNoWindowShowsAModule) {
  setCaption(caption(QString()));
  pane->Window()->Close();
  struct Case {
    const char* name;
    QStringList history;
    bool withMain;
    bool withUserForm;
    const char* module;
    const char* member;
  };
  const Case cases[] = {
      {"the smallest analysable name", {}, false, false, "Class1", ""},
      {"a module named Main", {}, true, false, "Main", ""},
      {"a user form first", {}, true, true, "UserFormA", ""},
      {"the newest history entry that still exists", {"00003Module1.Gone", "00002Module1.Calc"}, true, true,
       "Module1", "Calc"},
      {"a history whose members are all gone", {"00003Module1.Gone"}, true, true, "UserFormA", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& comps = ide->ActiveVBProject()->VBComponents();
    if (c.withMain && !comps.find(QStringLiteral("Main"))) comps.Add(vbe::vbext_ct_StdModule, QStringLiteral("Main"));
    if (c.withUserForm && !comps.find(QStringLiteral("UserFormA"))) {
      comps.Add(vbe::vbext_ct_MSForm, QStringLiteral("UserFormB"));
      comps.Add(vbe::vbext_ct_MSForm, QStringLiteral("UserFormA"));
    }
    Mod_Main::MMn_PrcHs.reset();
    if (!c.history.isEmpty()) {
      Mod_Main::MMn_PrcHs = std::make_unique<vb::KeyedCollection<QString>>();
      for (const QString& item : c.history) Mod_Main::MMn_PrcHs->Add(item, item.mid(5).remove(QLatin1Char('.')));
    }
    MRf_MemNm.clear();
    Set_Mdl_Nam();
    EXPECT_EQ(MRf_MdlNm, QString::fromUtf8(c.module));
    if (!QString::fromUtf8(c.member).isEmpty()) {
      EXPECT_EQ(MRf_MemNm, QString::fromUtf8(c.member));
    }
  }
}

TEST_F(HostTest, BindingTheHostFindsItsMainWindowOnce) {
  win32::WindowSpec spec;
  spec.className = QStringLiteral("OMain");
  spec.caption = QStringLiteral("Access - db1");
  const win32::HWND host = win32::WindowRegistry::instance().registerWindow(spec);
  win32::WindowRegistry::instance().activate(host);
  int binds = 0;
  QString boundFile;
  Srv_Links::bindHostApp = [&](const QString& file, const QString& kind) {
    ++binds;
    boundFile = file + QLatin1Char('|') + kind;
    return true;
  };
  ide->ActiveVBProject()->setFileName(QStringLiteral("/p/db1.accdb"));
  Ref_Hst_App(0);
  EXPECT_TRUE(Mod_Main::MMn_HstFg);
  EXPECT_EQ(Mod_Main::MMn_HstWH, host);
  EXPECT_EQ(boundFile, QStringLiteral("/p/db1.accdb|Access"));
  Ref_Hst_App(0);
  EXPECT_EQ(binds, 1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(HostTest, UnboundHostIsAnnouncedOnlyWhenConnectedLater) {
  Srv_Links::bindHostApp = [](const QString&, const QString&) { return true; };  // but no host window exists
  Ref_Hst_App(1);
  EXPECT_FALSE(Mod_Main::MMn_HstFg);
  EXPECT_TRUE(boxes.empty());
  Ref_Hst_App(0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("  このアドインはAccess以外のアプリケーションでは使用できません。"));
}

TEST_F(HostTest, ACaptionReadFailureNamesTheCaptionInItsPlace) {
  vb::PlaceTrail::clear();
  const bool ended = Error_Dis_E(QStringLiteral("Frm_Test -> Form_Activate"), [] {
    VB_PLACE("Mod_Test -> Caller");
    Srv_Links::Get_VBI_WHd = [] { throw vb::Error(vb::ErrObjectNotSet); };
    Mod_Main::MMn_VBIWH = 0;
    Get_HFl_Nam();
  });
  EXPECT_FALSE(ended);
  const QString log = readCp932(dataPath(QStringLiteral("Logfile.txt")));
  EXPECT_TRUE(log.contains(QStringLiteral("    Code = Frm_Test -> Form_Activate\r\n"
                                          "            ├─ Mod_Test -> Caller\r\n"
                                          "            └─ Mod_Sub -> Get_HFl_Nam-\r\n")))
      << log.toStdString();
}
