/*
 * Checks how the add-in works out where it is running: the host file and project from the IDE
 * caption, the current module from captions, panes and host windows, and the host's own main
 * window. The tests build windows in a shared registry, replace the Srv_Links hooks that would
 * reach the real host, and compare the returned names or the registers left behind. Set_Mdl_Nam
 * falls through its sources in a fixed order, so a test for a later source first has to silence
 * the earlier ones. MMn_HstKd switches between the Access and VB6 rules.
 */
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
  // The file is the text after the first dash, cut at the next dash or bracket, and the project is
  // that text without its last extension: a.b.accdb gives a.b, since just the part after the last
  // dot goes.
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
  // The VB6 kind does not read the caption here: the file is empty and the project name is fixed,
  // although the last caption, ABCDEF, would give CDEF under the other rule.
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  EXPECT_EQ(Get_HFl_Nam(), QString());
  EXPECT_EQ(Get_Prj_Nam(), QStringLiteral("VBAProject"));
}

TEST_F(HostTest, TheFileNameEndsAtABracketBeforeTheSecondDashAndNeedsAProject) {
  struct Case {
    QString caption;
    QString file;
  };
  // The second dash is looked for first, and a bracket counts only in the text before it. Within
  // that text the last bracket cuts, so db1 [a] [b] keeps its first bracket and gives db1 [a].
  const Case cases[] = {
      {"Microsoft Visual Basic for Applications - db1 [読み取り専用] - [Module1 (コード)]", "db1"},
      {"Microsoft Visual Basic for Applications - db1 - x [y]", "db1"},  // a bracket past the second dash
      {"Microsoft Visual Basic for Applications - db1 [a] [b]", "db1 [a]"},
      {"Microsoft Visual Basic for Applications - db1 - [Module1 (コード)] - more", "db1"},
  };
  for (const Case& c : cases) {
    setCaption(c.caption);
    EXPECT_EQ(Get_HFl_Nam(), c.file) << c.caption.toStdString();
  }

  // The IDE main window not known yet: it is found first, then read.
  setCaption(caption(QStringLiteral("[Module1 (コード)]")));
  // A zero handle means the window has not been looked up. The hook has to store the handle
  // itself, as the caption is read through MMn_VBIWH afterwards.
  Mod_Main::MMn_VBIWH = 0;
  int found = 0;
  Srv_Links::Get_VBI_WHd = [&] {
    ++found;
    Mod_Main::MMn_VBIWH = mainWindow;
  };
  EXPECT_EQ(Get_HFl_Nam(), QStringLiteral("db1"));
  // One lookup is enough for the call; the handle stored by the hook is used from then on.
  EXPECT_EQ(found, 1);

  // No project in the IDE: no file and no project name, whatever the caption says. The fixture's pane goes with
  // its project.
  pane->setView(nullptr);
  // Both pointers refer to objects owned by the project, so they are cleared before the loop
  // destroys it. The view is detached first, while the pane still exists.
  pane = nullptr;
  module = nullptr;
  // The collection counts from 1 and closes up after a removal, so taking item 1 until none is
  // left empties it.
  auto& projects = ide->VBProjects();
  while (projects.Count() > 0) projects.Remove(projects.Item(1));
  EXPECT_EQ(Get_HFl_Nam(), QString());
  EXPECT_EQ(Get_Prj_Nam(), QString());
}

// A document module becomes 81 or 82 when its name is Form_ or Report_ followed by something, and
// that rest is the host object's name. Form_ alone has no object and Forms_X has another prefix,
// so both keep the plain document code 100. Form_Main_1 loses just the leading prefix and gives
// Main_1.
TEST_F(HostTest, ModuleTypeCodesAndAnalysableComponents) {
  auto& comps = ide->ActiveVBProject()->VBComponents();
  comps.Add(vbe::vbext_ct_Document, QStringLiteral("Form_"));
  comps.Add(vbe::vbext_ct_Document, QStringLiteral("Form_Main_1"));
  comps.Add(vbe::vbext_ct_Document, QStringLiteral("Forms_X"));
  comps.Add(vbe::vbext_ct_VBForm, QStringLiteral("Form1"));
  comps.Add(vbe::vbext_ct_MSForm, QStringLiteral("UserForm1"));
  comps.Add(vbe::vbext_ct_Document, QStringLiteral("Report_"));
  comps.Add(vbe::vbext_ct_VBMDIForm, QStringLiteral("MDIForm1"));
  comps.Add(vbe::vbext_ct_UserControl, QStringLiteral("UserControl1"));
  comps.Add(vbe::vbext_ct_DocObject, QStringLiteral("UserDocument1"));
  comps.Add(vbe::vbext_ct_ActiveXDesigner, QStringLiteral("Designer1"));
  struct Case {
    const char* name;
    int code;
    const char* hostObject;
    bool analysedAccess;
    bool analysedVb6;
    int codeVb6;  // the VB6 edition: no document-module refinement, an MDI form given as a form
  };
  const Case cases[] = {
      {"Module1", 1, "", true, true, 1},          {"Class1", 2, "", true, true, 2},
      {"Form_Main", 81, "Main", true, false, 100}, {"Report_Sales", 82, "Sales", true, false, 100},
      {"Form_", 100, "", true, false, 100},        {"Form_Main_1", 81, "Main_1", true, false, 100},
      {"Forms_X", 100, "", true, false, 100},      {"Form1", 5, "", false, true, 5},
      {"UserForm1", 3, "", true, false, 3},        {"Missing", 0, "", false, false, 0},
      {"Report_", 100, "", true, false, 100},
      {"MDIForm1", 6, "", false, true, 5},         {"UserControl1", 8, "", false, true, 8},
      {"UserDocument1", 9, "", false, true, 9},    {"Designer1", 11, "", true, true, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mod_Main::MMn_HstKd = QStringLiteral("Access");
    // A leftover value shows that the register is written on each call: names without a host
    // object, and even the missing component, have to empty it.
    MRf_HstOb = QStringLiteral("stale");
    EXPECT_EQ(Rev_Mdl_Typ(QString::fromUtf8(c.name)), c.code);
    EXPECT_EQ(MRf_HstOb, QString::fromUtf8(c.hostObject));
    EXPECT_EQ(Mod_Main::MMn_ErrNo != 0, c.code == 0);  // the missing component's error is left for the caller
    // Document modules are analysed in the Access build alone, and VB forms in the VB6 build
    // alone. User forms, standard modules, classes and designers pass in both.
    EXPECT_EQ(Chk_Mdl_Typ(QString::fromUtf8(c.name)), c.analysedAccess);
    Mod_Main::MMn_HstKd = QStringLiteral("VB6");
    EXPECT_EQ(Chk_Mdl_Typ(QString::fromUtf8(c.name)), c.analysedVb6);
    MRf_HstOb = QStringLiteral("stale");
    EXPECT_EQ(Rev_Mdl_Typ(QString::fromUtf8(c.name)), c.codeVb6);
    EXPECT_EQ(MRf_HstOb, QString());
    // The row after Missing expects no error again, so Rev_Mdl_Typ has to clear the number left by
    // an earlier failure and not merely set it.
    EXPECT_EQ(Mod_Main::MMn_ErrNo != 0, c.codeVb6 == 0);
  }
}

TEST_F(HostTest, ModuleFromAWindowCaption) {
  // In brackets the name matches in any case and comes back in the component's own spelling, so
  // [module1 (コード)] gives Module1. Outside brackets the spelling must be exact and the name must
  // end where the caption's name ends; Module12 therefore does not count as Module1.
  const std::pair<const char*, const char*> cases[] = {
      {"Microsoft Visual Basic for Applications - db1 - [Module1 (コード)]", "Module1"},
      {"Microsoft Visual Basic for Applications - db1 - [module1 (コード)]", "Module1"},
      {"Module1 : Form1", "Module1"},
      {"Class1 (コード)", "Class1"},
      {"[Nope (コード)]", ""},
      {"Module12 (コード)", ""},
      {"", ""},
      {"[Nope (コード)] Class1 (コード)", "Class1"},  // a bracketed name that is no component: the walk goes on
      {"module1 : Form1", ""},                       // the walk finds the name in any case but wants it exact
      {"[Module1]", ""},                             // no "(" after the bracket, and "Module1]" is no name
  };
  for (const auto& [caption, module] : cases)
    EXPECT_EQ(Chk_Win_Cap(QString::fromUtf8(caption)), QString::fromUtf8(module)) << caption;

  // The Visual Basic 6 build: outside brackets the name ends at the first blank after it.
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  // The name may also end with the caption itself, as in the second row. Module12 still fails,
  // because the character after Module1 is no blank.
  const std::pair<const char*, const char*> vb6Cases[] = {
      {"Project1 - Class1 (Code)", "Class1"},
      {"Project1 - Class1", "Class1"},
      {"Project1 - Module12 (Code)", ""},
      {"Project1 - [Module1 (Code)]", "Module1"},
      {"Project1 - module1 (Code)", ""},
  };
  for (const auto& [caption, module] : vb6Cases)
    EXPECT_EQ(Chk_Win_Cap(QString::fromUtf8(caption)), QString::fromUtf8(module)) << "VB6: " << caption;
  Mod_Main::MMn_HstKd = QStringLiteral("Access");
  EXPECT_EQ(Chk_Win_Cap(QStringLiteral("Project1 - Class1 (Code)")), QString());  // the Access rule wants " (コード)"

  // The same caption gave Module1 in the first table. A locked project yields no module whatever
  // the caption shows.
  ide->ActiveVBProject()->setProtection(vbe::vbext_pp_locked);
  EXPECT_EQ(Chk_Win_Cap(QStringLiteral("[Module1 (コード)]")), QString());
}

TEST_F(HostTest, RegisteredFormWindowInFrontWinsOverTheCodeWindow) {
  win32::WindowSpec spec;
  spec.className = QStringLiteral("OForm");
  spec.caption = QStringLiteral("Main");
  const win32::HWND formWindow = win32::WindowRegistry::instance().registerWindow(spec);
  Srv_Links::hostForms = [&] {
    // Each entry is a name, a window handle and a flag that is true for a report. No window is
    // registered here under 999, so that entry must not disturb the search.
    return std::vector<Srv_Links::HostObject>{{QStringLiteral("Main"), formWindow, false},
                                              {QStringLiteral("Gone"), 999, false}};
  };
  Set_Mdl_Nam();
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Module1"));  // the IDE is in front
  // The form was already listed at the first call, so the change of result comes from its window
  // now being in front. The module name is Form_ plus the object's name.
  win32::WindowRegistry::instance().activate(formWindow);
  Set_Mdl_Nam();
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Form_Main"));
}

TEST_F(HostTest, TheModuleComesFromTheCaptionsTheCodePaneTheCodeWindowsAndTheHostsWindowsInTurn) {
  auto* classPane = ide->ActiveVBProject()->VBComponents().Item(QStringLiteral("Class1"))->CodeModule()->CodePane();
  // A local view has to be detached before it goes out of scope, because the pane outlives it; the
  // last line of the test does that.
  vbe::MemoryPaneView classView{20};
  classPane->setView(&classView);
  classPane->Show();

  // The IDE caption names no module: the active code pane's caption decides.
  setCaption(caption(QString()));
  ide->setActiveCodePane(classPane);
  Set_Mdl_Nam();
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Class1"));

  // No active code pane: the visible code windows of the IDE are asked, a hidden one is not.
  ide->setActiveCodePane(nullptr);
  // Module1's window would also qualify as a visible code window. Hiding it leaves Class1 as the
  // one possible answer.
  pane->Window()->setVisible(false);
  Set_Mdl_Nam();
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Class1"));

  // A host report window behind the IDE counts only while nothing else named a module.
  win32::WindowSpec spec;
  spec.className = QStringLiteral("OReport");
  spec.caption = QStringLiteral("Sales");
  const win32::HWND report = win32::WindowRegistry::instance().registerWindow(spec);
  // Activating the report and then the IDE puts the report directly behind the IDE. It is found
  // there, but must lose to the code window of Class1 that is still visible.
  win32::WindowRegistry::instance().activate(report);
  win32::WindowRegistry::instance().activate(mainWindow);
  Srv_Links::hostForms = [&] { return std::vector<Srv_Links::HostObject>{{QStringLiteral("Sales"), report, true}}; };
  Set_Mdl_Nam();
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Class1"));
  // With both code windows hidden, the host's windows are the next source. The true flag makes the
  // result Report_Sales and not Form_Sales.
  classPane->Window()->setVisible(false);
  Set_Mdl_Nam();
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Report_Sales"));

  // The Visual Basic 6 build asks for no host forms or reports.
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  bool asked = false;
  // Replaces the hook with one that records being called, so the test can tell not asking from
  // asking and getting nothing.
  Srv_Links::hostForms = [&] {
    asked = true;
    return std::vector<Srv_Links::HostObject>{};
  };
  Set_Mdl_Nam();
  EXPECT_FALSE(asked);
  EXPECT_NE(MRf_MdlNm, QStringLiteral("Report_Sales"));
  classPane->setView(nullptr);
}

TEST_F(HostTest, ALockedProjectHasNoCurrentModule) {
  // A name left from earlier shows that a locked project empties the register and does not merely
  // leave it alone.
  MRf_MdlNm = QStringLiteral("Module1");
  ide->ActiveVBProject()->setProtection(vbe::vbext_pp_locked);
  Set_Mdl_Nam();
  EXPECT_EQ(MRf_MdlNm, QString());
}

TEST_F(HostTest, FallbackWhenNoWindowShowsAModule) {
  setCaption(caption(QString()));
  // The caption names no module and the code window is closed, so Set_Mdl_Nam is down to history
  // and component names.
  pane->Window()->Close();
  struct Case {
    const char* name;
    QStringList history;
    bool withMain;
    bool withUserForm;
    const char* module;
    const char* member;
  };
  // Components added for one row stay for the next, so the rows go from fewer to more and cannot
  // be reordered freely. Together they fix the precedence: an existing history member, then a user
  // form, then Main, then the smallest name.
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
      // UserFormB is added before UserFormA, so the expected UserFormA proves a choice by name and
      // not by position in the collection.
      comps.Add(vbe::vbext_ct_MSForm, QStringLiteral("UserFormB"));
      comps.Add(vbe::vbext_ct_MSForm, QStringLiteral("UserFormA"));
    }
    Mod_Main::MMn_PrcHs.reset();
    if (!c.history.isEmpty()) {
      Mod_Main::MMn_PrcHs = std::make_unique<vb::KeyedCollection<QString>>();
      // The key is the item without its five line digits and without the dot: 00002Module1.Calc is
      // stored under Module1Calc.
      for (const QString& item : c.history) Mod_Main::MMn_PrcHs->Add(item, item.mid(5).remove(QLatin1Char('.')));
    }
    // A member left by the previous row could otherwise satisfy the check below. The member is
    // compared just for the row in which the history supplies one.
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
  // MMn_HstFg is set by now, so the second call returns without binding again and the count stays
  // at 1.
  Ref_Hst_App(0);
  EXPECT_EQ(binds, 1);
  EXPECT_TRUE(boxes.empty());
}

// The host's main window: the first window from the front whose root owner has the edition's class and runs on
// the add-in's own thread.
TEST_F(HostTest, TheHostsMainWindowIsTheFirstRootOwnerOfItsClassOnTheAddinsThread) {
  struct Case {
    const char* edition;
    const char* kind;
    const char* windowClass;
    bool bound;
  } const cases[] = {
      {"VyxAcs", "Access", "OMain", true},
      {"VyxExl", "Excel", "XLMAIN", true},
      {"VyxWrd", "Word", "OpusApp", true},
      {"VyxXyz", "Access", "OMain", false},  // no class for this edition: no window can match
  };
  for (const Case& c : cases) {
    // Each row starts unbound. With the flag still set from the row before, Ref_Hst_App would
    // return at once and test nothing.
    SCOPED_TRACE(c.edition);
    auto& reg = win32::WindowRegistry::instance();
    Mod_Main::MMn_ProID = QString::fromLatin1(c.edition);
    Mod_Main::MMn_HstKd = QString::fromLatin1(c.kind);
    Mod_Main::MMn_HstFg = false;
    Mod_Main::MMn_HstWH = 0;
    win32::WindowSpec hostSpec;
    hostSpec.className = QString::fromLatin1(c.windowClass);
    const win32::HWND host = reg.registerWindow(hostSpec);
    // From the front the windows are the dialog, the foreign window and the host. The dialog has
    // the wrong class itself but leads to the host through its owner, while the foreign window has
    // the right class and the wrong thread.
    win32::WindowSpec foreign = hostSpec;  // the same class in another program's thread
    foreign.threadId = 4242;
    const win32::HWND other = reg.registerWindow(foreign);
    win32::WindowSpec dialogSpec;
    dialogSpec.className = QStringLiteral("#32770");
    dialogSpec.owner = host;
    const win32::HWND dialog = reg.registerWindow(dialogSpec);
    reg.activate(host);
    reg.activate(other);
    reg.activate(dialog);  // in front: a dialog owned by the host's window
    QString bound;
    Srv_Links::bindHostApp = [&](const QString& file, const QString& kind) {
      bound = file + QLatin1Char('|') + kind;
      return true;
    };
    ide->ActiveVBProject()->setFileName(QString());
    Ref_Hst_App(1);
    // The bind hook is called in the last row too, where no window can match. A successful bind
    // alone therefore does not set MMn_HstFg; the main window has to be found as well.
    EXPECT_EQ(bound, QLatin1Char('|') + QString::fromLatin1(c.kind));  // no project file: the running host
    EXPECT_EQ(Mod_Main::MMn_HstFg, c.bound);
    EXPECT_EQ(Mod_Main::MMn_HstWH, c.bound ? host : 0);
    // The registry is shared, so windows left here would be candidates in the next row. The owned
    // dialog goes before its owner.
    reg.unregisterWindow(dialog);
    reg.unregisterWindow(other);
    reg.unregisterWindow(host);
  }
  EXPECT_TRUE(boxes.empty());  // connected with the host: failures are silent
}

TEST_F(HostTest, AHostThatCannotBeBoundIsRefusedWithAnExclamation) {
  Srv_Links::bindHostApp = [](const QString&, const QString&) { return false; };
  Ref_Hst_App(0);
  EXPECT_FALSE(Mod_Main::MMn_HstFg);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("  このアドインはAccess以外のアプリケーションでは使用できません。"));
  EXPECT_EQ(boxes[0].style, 48);  // exclamation, OK
  EXPECT_EQ(boxes[0].title, QStringLiteral(" Trevik for Access VBA "));
}

TEST_F(HostTest, UnboundHostIsAnnouncedOnlyWhenConnectedLater) {
  // Here the bind succeeds and the window search fails, the reverse of the test above, yet the
  // user gets the same message.
  Srv_Links::bindHostApp = [](const QString&, const QString&) { return true; };  // but no host window exists
  Ref_Hst_App(1);
  EXPECT_FALSE(Mod_Main::MMn_HstFg);
  EXPECT_TRUE(boxes.empty());
  // The flag is still false, so this call tries again. Argument 0 reports the failure that
  // argument 1 kept silent.
  Ref_Hst_App(0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("  このアドインはAccess以外のアプリケーションでは使用できません。"));
}

TEST_F(HostTest, ACaptionReadFailureNamesTheCaptionInItsPlace) {
  // Empties the trail of places, so that the log holds the places entered below and none from
  // before.
  vb::PlaceTrail::clear();
  const bool ended = Error_Dis_E(QStringLiteral("Frm_Test -> Form_Activate"), [] {
    VB_PLACE("Mod_Test -> Caller");
    Srv_Links::Get_VBI_WHd = [] { throw vb::Error(vb::ErrObjectNotSet); };
    // The zero handle forces Get_HFl_Nam to call the lookup hook, and that is where the error is
    // thrown.
    Mod_Main::MMn_VBIWH = 0;
    Get_HFl_Nam();
  });
  // False tells the caller that the body did not run to its end. The error stops here and goes to
  // the log, which lists the places from the outermost inwards.
  EXPECT_FALSE(ended);
  const QString log = readCp932(dataPath(QStringLiteral("Logfile.txt")));
  EXPECT_TRUE(log.contains(QStringLiteral("    Code = Frm_Test -> Form_Activate\r\n"
                                          "            ├─ Mod_Test -> Caller\r\n"
                                          "            └─ Mod_Sub -> Get_HFl_Nam-\r\n")))
      << log.toStdString();
}
