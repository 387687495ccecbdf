#include "core/hooks/designer_objects.h"

#include "core/hooks/hook_links.h"
#include "core/hooks/mod_post_hook.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "platform/access/access_application.h"
#include "platform/office/command_bars.h"
#include "core/store/mod_sysinf.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/window_registry.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "support/addin_state.h"
#include "support/folder_copy.h"
#include "support/qt_print.h"

#include <QFile>
#include <QRegularExpression>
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
    Srv_Links::systemMessageBox = [this](qintptr, const QString& t, const QString&, int style) {
      messages << t;
      styles << style;
      return 1;
    };
    Hook_Links::Set_Dva_Frm = [this](const QString& n, bool) { shown << n; };
  }
  void TearDown() override {
    vyxtest::resetAddinState();
    win32::MessageHook::reset();
    app.reset();
    win32::WindowRegistry::instance().reset();
  }
  // The Access main window in front, with the IDE's main window behind it.
  win32::HWND accessInFront() {
    auto& reg = win32::WindowRegistry::instance();
    Mod_Main::MMn_VBIWH = reg.registerWindow(win32::WindowSpec{QStringLiteral("wndclass_desked_gsk"),
                                                               QStringLiteral("Microsoft Visual Basic for Applications"), 0,
                                                               0, win32::WS_VISIBLE | win32::WS_CAPTION, 0,
                                                               QRect(0, 0, 1200, 900)});
    Mod_Main::MMn_HstWH = reg.registerWindow(win32::WindowSpec{QStringLiteral("OMain"), QStringLiteral("Access"), 0, 0,
                                                               win32::WS_VISIBLE | win32::WS_CAPTION, 0,
                                                               QRect(0, 0, 1000, 800)});
    reg.activate(Mod_Main::MMn_HstWH);
    return Mod_Main::MMn_HstWH;
  }
  // A document window of Access (class "OForm", "OReport", ...) inside its main window.
  win32::HWND documentWindow(const QString& windowClass, const QString& caption) {
    return win32::WindowRegistry::instance().registerWindow(win32::WindowSpec{
        windowClass, caption, Mod_Main::MMn_HstWH, 0, win32::WS_VISIBLE, 0, QRect(10, 10, 400, 300)});
  }
  // Ctrl+5 typed in a window, as the keyboard gives it to the message hook.
  void ctrlFiveIn(win32::HWND window) {
    for (auto [message, key] : {std::pair{win32::WM_KEYDOWN, int(win32::VK_CONTROL)}, std::pair{win32::WM_KEYDOWN, int('5')},
                                std::pair{win32::WM_KEYUP, int('5')}, std::pair{win32::WM_KEYUP, int(win32::VK_CONTROL)}}) {
      win32::MSG m;
      m.hwnd = window;
      m.message = message;
      m.wParam = win32::WPARAM(key);
      win32::MessageHook::post(m);
    }
  }
  // The lines of a message as the message box shows them, blanks trimmed.
  static QStringList parts(const QString& text) {
    QStringList out;
    for (const QString& p : text.split(QRegularExpression(QStringLiteral("\\||\r?\n")))) out << p.trimmed();
    return out;
  }
  // Makes the project loaded from a folder the active one, with the host's application over it.
  void useProjectIn(const QString& folder) {
    app.reset();
    project = vbe.VBProjects().Add(vbe::loadProject(folder).project);
    vbe.setActiveVBProject(project);
    app = std::make_unique<msaccess::Application>(&vbe);
    app->setProject(project);
  }
  // Writes a file of the project's folder as the host exports it (UTF-8, CR LF).
  void writeExport(const QString& fileName, const QStringList& lines) {
    QFile f(dir.filePath(fileName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
  }
  // The messages as their texts read, without the blanks the message box lays around them.
  static QStringList trimmed(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts) out << t.trimmed();
    return out;
  }
  QTemporaryDir dir;
  vbe::VBE vbe;
  vbe::VBProject* project = nullptr;
  std::unique_ptr<msaccess::Application> app;
  QStringList messages, shown;
  QList<int> styles;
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

// The form or report a module designs is its name after the first "_": "Form_" or "Report_" is dropped and a
// further underscore stays part of the name.
TEST_F(Designer, TheHeldObjectIsTheModuleNameAfterItsFirstUnderscore) {
  struct Case {
    const char* module;
    const char* name;
    const char* kind;
  };
  const std::vector<Case> cases = {{"Form_受注入力", "受注入力", "F"},
                                   {"Form_受注明細_sub", "受注明細_sub", "F"},
                                   {"Report_受注一覧", "受注一覧", "R"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    messages.clear();
    ASSERT_TRUE(Chk_AOb_Act(QString::fromUtf8(c.module), false));
    ASSERT_NE(Mod_FormS::MMn_AcsOb, nullptr);
    EXPECT_EQ(Mod_FormS::MMn_AcsOb->Name(), QString::fromUtf8(c.name));
    EXPECT_EQ(Mod_FormS::MMn_AcsNm, QString::fromUtf8(c.name));
    EXPECT_EQ(Mod_FormS::MMn_AcsKd, QString::fromUtf8(c.kind));
    EXPECT_TRUE(messages.isEmpty());
  }
}

// A modal form open outside its design view: the control information asks for a design view first, and nothing
// is opened or held meanwhile.
TEST_F(Designer, AModalFormInFormViewBlocksTheDesignViewWork) {
  msaccess::DesignObject* search = app->OpenForm(QStringLiteral("顧客検索"), msaccess::acViewNormal);
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(Chk_Acs_Obj(true), QString());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.first().contains(QStringLiteral("対象フォーム（レポート）をデザインモードでアクティブにしてから実行してください。(1)")))
      << messages.first().toStdString();
  EXPECT_FALSE(Chk_AOb_Act(QStringLiteral("Form_受注入力"), false));
  EXPECT_EQ(app->Forms().size(), 1u);
  EXPECT_EQ(Mod_FormS::MMn_AcsOb, nullptr);
  // In its design view it blocks nothing.
  search->setCurrentView(msaccess::acViewDesign);
  EXPECT_TRUE(Chk_AOb_Act(QStringLiteral("Form_受注入力"), false));
  EXPECT_EQ(app->Forms().size(), 2u);
}

// The Access document in front decides which form or report is designed, with the reason when none is.
TEST_F(Designer, TheDocumentInFrontNamesTheDesignedForm) {
  auto& reg = win32::WindowRegistry::instance();
  const win32::HWND main = reg.registerWindow(
      win32::WindowSpec{QStringLiteral("OMain"), QStringLiteral("Access"), 0, 0, win32::WS_VISIBLE, 0, QRect(0, 0, 1000, 800)});
  Mod_Main::MMn_HstWH = main;
  msaccess::DesignObject* form = app->OpenForm(QStringLiteral("受注入力"));
  const QString inDesign = QStringLiteral("対象フォーム（レポート）をデザインモードでアクティブにしてから実行してください。");
  struct Case {
    const char* what;
    QString documentClass;  // "" = no document window
    bool formsWindow;       // the document window is the form's
    int view;
    bool toolWindow;
    QString module, message;
  };
  const std::vector<Case> cases = {
      {"no document window", {}, false, msaccess::acViewDesign, false, {}, {}},
      {"a query in front", QStringLiteral("OQry"), false, msaccess::acViewDesign, false, {}, inDesign + QStringLiteral("(2)")},
      {"the form in form view", QStringLiteral("OForm"), true, msaccess::acViewNormal, false, {}, inDesign + QStringLiteral("(3)")},
      {"the same while a tool window is current", QStringLiteral("OForm"), true, msaccess::acViewNormal, true, {}, {}},
      {"the form in design view", QStringLiteral("OForm"), true, msaccess::acViewDesign, false, QStringLiteral("Form_受注入力"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    const win32::HWND doc = c.documentClass.isEmpty()
                                ? 0
                                : reg.registerWindow(win32::WindowSpec{c.documentClass, QStringLiteral("doc"), main, 0,
                                                                       win32::WS_VISIBLE, 0, QRect(10, 10, 400, 300)});
    form->setHwnd(c.formsWindow ? quintptr(doc) : 0);
    form->setCurrentView(c.view);
    Hook_Links::toolWindow = [&c] {
      return c.toolWindow ? Hook_Links::FormInfo{QStringLiteral("Frm_Inform"), 1, true, 0, {}, {}} : Hook_Links::FormInfo{};
    };
    EXPECT_EQ(Chk_Acs_Obj(true), c.module);
    ASSERT_EQ(messages.size(), c.message.isEmpty() ? 0 : 1);
    if (!c.message.isEmpty()) {
      EXPECT_TRUE(messages.first().contains(c.message)) << messages.first().toStdString();
    }
    if (doc) reg.unregisterWindow(doc);
  }
  Hook_Links::toolWindow = nullptr;
}

// A form without a class module has no control information, and it says so also while a tool window is current.
TEST_F(Designer, AFormWithoutAModuleIsRefusedWithItsMessage) {
  QTemporaryDir nested;
  vyxtest::copyFolder(QStringLiteral(VYX_SOURCE_DIR "/tests/fixtures/vbe/access/Nested"), nested.path());
  useProjectIn(nested.path());
  auto& reg = win32::WindowRegistry::instance();
  const win32::HWND main = reg.registerWindow(
      win32::WindowSpec{QStringLiteral("OMain"), QStringLiteral("Access"), 0, 0, win32::WS_VISIBLE, 0, QRect(0, 0, 1000, 800)});
  Mod_Main::MMn_HstWH = main;
  const win32::HWND doc = reg.registerWindow(
      win32::WindowSpec{QStringLiteral("OForm"), QStringLiteral("doc"), main, 0, win32::WS_VISIBLE, 0, QRect(10, 10, 400, 300)});
  app->OpenForm(QStringLiteral("frmSplash"))->setHwnd(quintptr(doc));
  Hook_Links::toolWindow = [] { return Hook_Links::FormInfo{QStringLiteral("Frm_Inform"), 1, true, 0, {}, {}}; };
  EXPECT_EQ(Chk_Acs_Obj(true), QString());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.first().contains(QStringLiteral("モジュールを持たないフォーム（またはレポート）はコントロール情報の処理対象外です。")))
      << messages.first().toStdString();
  Hook_Links::toolWindow = nullptr;
}

// A report whose view the host cannot tell: the caption of its window (": レポート") says whether it is the design
// view, both for the document in front and for holding the report.
TEST_F(Designer, AReportWhoseViewCannotBeReadIsKnownByItsWindowCaption) {
  accessInFront();
  msaccess::DesignObject* report = app->OpenReport(QStringLiteral("受注一覧"));
  ASSERT_NE(report, nullptr);
  report->setViewReadable(false);
  struct Case {
    const char* what;
    const char* caption;
    QString module;        // what the document in front names
    QString frontMessage;  // its message
    bool held;
    QString holdMessage;
  };
  const std::vector<Case> cases = {
      {"the design view's caption", "受注一覧 : レポート", QStringLiteral("Report_受注一覧"), {}, true, {}},
      {"a caption without the marker", "受注一覧", {},
       QStringLiteral("対象フォーム（レポート）をデザインモードでアクティブにしてから実行してください。(3)"), false,
       QStringLiteral("対象フォーム（レポート）はデザインモード以外で開かれています。デザインモードで表示後に実行してください。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const win32::HWND doc = documentWindow(QStringLiteral("OReport"), QString::fromUtf8(c.caption));
    report->setHwnd(quintptr(doc));
    messages.clear();
    EXPECT_EQ(Chk_Acs_Obj(true), c.module);
    EXPECT_EQ(trimmed(messages), c.frontMessage.isEmpty() ? QStringList() : QStringList{c.frontMessage});
    messages.clear();
    EXPECT_EQ(Chk_AOb_Act(QStringLiteral("Report_受注一覧"), false), c.held);
    EXPECT_EQ(Mod_FormS::MMn_AcsOb, c.held ? report : nullptr);
    EXPECT_EQ(trimmed(messages), c.holdMessage.isEmpty() ? QStringList() : QStringList{c.holdMessage});
    win32::WindowRegistry::instance().unregisterWindow(doc);
  }
}

// Ctrl+5 in Access while the focus lies in a subform of the designed form or a subreport of the designed report:
// the message names the object and the one inside it, as a "サブフォーム" or a "サブレポート", and the control
// information does not open; with the focus on a control of the object itself it opens.
TEST_F(Designer, CtrlFiveInASubformOrSubreportIsRefusedWithBothNames) {
  // A report with code behind it that shows a report without code in a subreport control.
  writeExport(QStringLiteral("Report_売上集計.report"),
              {"Version =20", "VersionRequired =20", "Begin Report", "    Width =9000", "    Caption =\"売上集計\"",
               "    Begin", "        Begin Section", "            Height =2000", "            Name =\"詳細\"",
               "            Begin", "                Begin TextBox", "                    Left =100",
               "                    Width =2000", "                    Height =300", "                    Name =\"txt合計\"",
               "                End", "                Begin Subform", "                    Top =500",
               "                    Width =8000", "                    Height =1200", "                    Name =\"sub内訳\"",
               "                    SourceObject =\"Report.売上内訳_sub\"", "                End", "            End",
               "        End", "    End", "End", "CodeBehindForm", "Attribute VB_GlobalNameSpace = False",
               "Attribute VB_Creatable = True", "Attribute VB_PredeclaredId = True", "Attribute VB_Exposed = False",
               "Option Compare Database", "", "Private Sub Report_Open(Cancel As Integer)", "End Sub"});
  writeExport(QStringLiteral("Report_売上内訳_sub.report"),
              {"Version =20", "VersionRequired =20", "Begin Report", "    Width =8000", "    Begin",
               "        Begin Section", "            Height =500", "            Name =\"詳細\"", "            Begin",
               "                Begin TextBox", "                    Width =2000", "                    Height =300",
               "                    Name =\"txt品名\"", "                End", "            End", "        End", "    End",
               "End"});
  useProjectIn(dir.path());
  ASSERT_TRUE(project->VBComponents().find(QStringLiteral("Report_売上集計")));
  const win32::HWND access = accessInFront();
  Start_MHk_Post();
  struct Case {
    const char* what;
    bool report;
    const char* object;
    const char* focus;  // the control that has the focus
    QStringList message;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"the focus in the subform", false, "受注入力", "sub明細",
       {QStringLiteral("「受注入力」 に含まれるサブフォーム 「受注明細_sub」 内のコントロールは処理できません。"),
        QStringLiteral("上記コントロールを処理する場合は、「受注明細_sub」 を単独で開いてください。")},
       false},
      {"the focus on a control of the form", false, "受注入力", "txt受注番号", {}, true},
      {"the focus in the subreport", true, "売上集計", "sub内訳",
       {QStringLiteral("「売上集計」 に含まれるサブレポート 「売上内訳_sub」 内のコントロールは処理できません。"),
        QStringLiteral("上記コントロールを処理する場合は、「売上内訳_sub」 を単独で開いてください。")},
       false},
      {"the focus on a control of the report", true, "売上集計", "txt合計", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = QString::fromUtf8(c.object);
    msaccess::DesignObject* object = c.report ? app->OpenReport(name) : app->OpenForm(name);
    ASSERT_NE(object, nullptr);
    const win32::HWND doc = documentWindow(c.report ? QStringLiteral("OReport") : QStringLiteral("OForm"), name);
    object->setHwnd(quintptr(doc));
    msaccess::Control* focus = object->find(QString::fromUtf8(c.focus));
    ASSERT_NE(focus, nullptr);
    focus->SetFocus();
    win32::WindowRegistry::instance().activate(access);
    messages.clear();
    styles.clear();
    shown.clear();
    ctrlFiveIn(access);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages.isEmpty()) << messages.join(u'/').toStdString();
    } else {
      ASSERT_EQ(messages.size(), 1);
      EXPECT_EQ(parts(messages.first()), c.message) << messages.first().toStdString();
      EXPECT_EQ(styles.first() & 0xF0, int(win32::MB_ICONEXCLAMATION));
    }
    EXPECT_EQ(shown.contains(QStringLiteral("Frm_Inform")), c.opens);
    object->setHwnd(0);
    win32::WindowRegistry::instance().unregisterWindow(doc);
  }
}

// The object list of the design view's formatting bar ("オブジェクト (&O):", else "オブジェクト(&O):") selects a
// control by its name and then shows that name; a list that is missing, hidden or disabled selects nothing and
// says nothing.
TEST_F(Designer, TheObjectListOfTheDesignViewSelectsTheNamedControl) {
  ASSERT_TRUE(Chk_AOb_Act(QStringLiteral("Form_受注入力"), false));
  msaccess::DesignObject* form = Mod_FormS::MMn_AcsOb;
  const std::shared_ptr<office::CommandBar> bar = app->CommandBars(QStringLiteral("Formatting (Form/Report)"));
  ASSERT_EQ(bar->Controls().Count(), 1);
  const office::ControlPtr list = bar->Controls().Item(1);
  const QString standard = QStringLiteral("オブジェクト (&O):");
  struct Case {
    const char* what;
    QString caption;
    bool visible, enabled;
    QString name;
    bool found;
  };
  const std::vector<Case> cases = {
      {"a name in the list", standard, true, true, QStringLiteral("txt受注日"), true},
      {"a name the list lacks", standard, true, true, QStringLiteral("ないコントロール"), false},
      {"the list's caption without its blank", QStringLiteral("オブジェクト(&O):"), true, true, QStringLiteral("cbo得意先"), true},
      {"no object list on the bar", QStringLiteral("フォント"), true, true, QStringLiteral("txt受注日"), false},
      {"the list hidden", standard, false, true, QStringLiteral("txt受注日"), false},
      {"the list disabled", standard, true, false, QStringLiteral("txt受注日"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < form->Count(); ++i) form->Item(i)->setInSelection(false);
    form->SetFocus();
    ASSERT_EQ(list->Text(), QString()) << "the list shows no text";
    list->setCaption(c.caption);
    list->setVisible(c.visible);
    list->setEnabled(c.enabled);
    messages.clear();
    EXPECT_EQ(Sel_Ctl_Acs(c.name), c.found);
    int position = 0;
    for (int i = 1; i <= list->ListCount(); ++i)
      if (list->List(i) == c.name) position = i;
    EXPECT_EQ(list->ListIndex(), c.found ? position : 0);
    EXPECT_EQ(list->Text(), c.found ? c.name : QString());
    std::vector<msaccess::Control*> selected;
    Ref_Sel_Ctl(selected, QStringLiteral("Form_受注入力"));
    QStringList names;
    for (msaccess::Control* ctl : selected) names << ctl->Name();
    EXPECT_EQ(names, c.found ? QStringList{c.name} : QStringList());
    EXPECT_TRUE(messages.isEmpty());
  }
}

// The object window of a UserForm module brings up its designer; a designer that cannot be opened is named in a
// message and nothing else happens.
TEST_F(Designer, AUserFormWhoseDesignerCannotBeOpenedSaysSo) {
  vbe::VBComponent* userForm = project->VBComponents().Add(
      vbe::vbext_ct_MSForm, QStringLiteral("UserForm1"),
      {QStringLiteral("Option Explicit"), QString(), QStringLiteral("Private Sub cmdOK_Click()"), QStringLiteral("End Sub")});
  Mod_SysInf::SysInf.set(store::SI::SelCt, 1);
  for (const bool unreadable : {false, true}) {
    SCOPED_TRACE(unreadable ? "a designer that cannot be opened" : "a designer that opens");
    userForm->setDesignerUnreadable(unreadable);
    userForm->CodeModule()->CodePane()->Show();
    userForm->CodeModule()->CodePane()->SetSelection(3, 5, 3, 5);
    messages.clear();
    styles.clear();
    Dsp_Obj_Win();
    if (unreadable) {
      ASSERT_EQ(messages.size(), 1);
      EXPECT_EQ(messages.first().trimmed(), QStringLiteral("オブジェクトを表示できません。"));
      EXPECT_EQ(styles.first() & 0xF0, int(win32::MB_ICONEXCLAMATION));
      EXPECT_FALSE(userForm->HasOpenDesigner());
    } else {
      EXPECT_TRUE(messages.isEmpty()) << messages.join(u'/').toStdString();
      EXPECT_TRUE(userForm->HasOpenDesigner());
      userForm->DesignerWindow()->setVisible(false);
    }
  }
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

// The object window of a form module in the code: the design view selects the control the selected text names,
// else the control of the event procedure at the caret; without a selection nothing is selected.
TEST_F(Designer, ObjectWindowSelectsTheControlOfTheCode) {
  ASSERT_TRUE(Chk_AOb_Act(QStringLiteral("Form_受注入力"), false));
  msaccess::DesignObject* form = Mod_FormS::MMn_AcsOb;
  vbe::VBComponent* module = project->VBComponents().Item(QStringLiteral("Form_受注入力"));
  vbe::CodeModule* code = module->CodeModule();
  // A command button with a click procedure, and a text box named in a line of that procedure.
  QString button, textBox;
  int clickLine = 0;
  for (int i = 0; i < form->Count(); ++i) {
    const QString n = form->Item(i)->Name();
    if (textBox.isEmpty() && n.startsWith(QLatin1String("txt"))) textBox = n;
    for (int ln = 1; !clickLine && ln <= code->CountOfLines(); ++ln)
      if (n.startsWith(QLatin1String("cmd")) && code->Lines(ln, 1) == QStringLiteral("Private Sub ") + n + QStringLiteral("_Click()")) {
        button = n;
        clickLine = ln;
      }
  }
  ASSERT_FALSE(button.isEmpty());
  ASSERT_FALSE(textBox.isEmpty());
  code->InsertLines(clickLine + 1, QStringLiteral("    ") + textBox + QStringLiteral(" = Null"));
  Mod_SysInf::SysInf.set(store::SI::SelCt, 1);
  struct Case {
    const char* what;
    int fromColumn, toColumn;  // on the inserted line, in bytes
    QString expected;          // "" = nothing selected
  };
  const int textEnd = 5 + vb::LenB932(textBox);
  const std::vector<Case> cases = {
      {"no selection", 5, 5, {}},
      {"the selected text names a control", 5, textEnd, textBox},
      {"the selected text names none: the event procedure's control", textEnd + 3, textEnd + 7, button},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < form->Count(); ++i) form->Item(i)->setInSelection(false);
    module->CodeModule()->CodePane()->Show();
    module->CodeModule()->CodePane()->SetSelection(clickLine + 1, c.fromColumn, clickLine + 1, c.toColumn);
    Dsp_Obj_Win();
    std::vector<msaccess::Control*> selected;
    Ref_Sel_Ctl(selected, QStringLiteral("Form_受注入力"));
    QStringList names;
    for (msaccess::Control* ctl : selected) names << ctl->Name();
    EXPECT_EQ(names, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
  }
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
