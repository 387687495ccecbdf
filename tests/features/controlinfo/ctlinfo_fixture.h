// The bundled Access sample plus a form with a tab control, loaded in a temporary folder, the host's Access
// object over it and the IDE window in front, with the control-information feature installed.
#pragma once

#include "features/controlinfo/controlinfo_feature.h"
#include "features/controlinfo/ctl_state.h"
#include "features/controlinfo/frm_inform.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/designer_objects.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/mod_post_hook.h"
#include "connect/connect.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"
#include "platform/access/access_application.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/window_registry.h"
#include "support/addin_state.h"
#include "support/folder_copy.h"
#include "support/qt_print.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/mod_form.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace ctltest {

// A tab control (TabIndex 5) with two pages; on the second a text box (TabIndex 2) with its attached label; a
// line; a button that is no tab stop (TabIndex 12); a second text box whose name begins like the first.
inline const char* kTabsForm = R"FORM(Version =20
VersionRequired =20
Begin Form
    Width =9000
    Begin
        Begin Section
            Height =6000
            Name ="詳細"
            Begin
                Begin TabCtl
                    Left =100
                    Top =100
                    Width =6000
                    Height =3000
                    TabIndex =5
                    Name ="tabMain"
                    Begin
                        Begin Page
                            Left =200
                            Top =500
                            Width =5800
                            Height =2500
                            Name ="pg1"
                            Caption ="一"
                        End
                        Begin Page
                            Left =200
                            Top =500
                            Width =5800
                            Height =2500
                            Name ="pg2"
                            Caption ="二"
                            Begin
                                Begin TextBox
                                    Left =850
                                    Top =2835
                                    Width =1134
                                    Height =283
                                    TabIndex =2
                                    Name ="Text1"
                                    ControlSource ="顧客名,敬称"
                                    FontName ="IPAゴシック"
                                    FontSize =9.4
                                    Begin
                                        Begin Label
                                            Left =0
                                            Top =2835
                                            Width =800
                                            Height =283
                                            Name ="lblText1"
                                            Caption ="顧客名:"
                                        End
                                    End
                                End
                            End
                        End
                    End
                End
                Begin Line
                    Left =0
                    Top =4000
                    Width =5000
                    Name ="Line1"
                End
                Begin CommandButton
                    TabStop = NotDefault
                    Visible = NotDefault
                    Left =567
                    Top =4500
                    Width =1134
                    Height =400
                    TabIndex =12
                    Name ="cmdGo"
                    Caption ="実行(&G)"
                    Tag ="a,b"
                End
                Begin TextBox
                    Left =3000
                    Top =4500
                    Width =1000
                    Height =300
                    TabIndex =3
                    Name ="Text10"
                End
            End
        End
    End
End
CodeBehindForm
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = True
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Compare Database
Option Explicit

' ten clicked
Private Sub Text10_Click()
End Sub

Private Sub Form_Load()
End Sub

Private Sub Form_Open(Cancel As Integer)
End Sub
)FORM";

class CtlInfoTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  vbe::VBE vbe;
  vbe::VBProject* project = nullptr;
  std::unique_ptr<msaccess::Application> app;
  QStringList messages;
  int answer = 1;  // what the message box answers
  qintptr ide = 0;

  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    vyxtest::resetAddinState();
    win32::WindowRegistry::instance().reset();
    win32::Clipboard::Clear();
    // The settings at their first-use values, from the test's own data folder.
    Mod_Main::MMn_DatFd = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane/VyxAcs");
    QDir().mkpath(Mod_Main::MMn_DatFd);
    Mod_SysInf::Lod_SysInf();
    vyxtest::copyFolder(QStringLiteral(VYX_SOURCE_DIR "/samples/access"), dir.path());
    QFile tabs(dir.filePath(QStringLiteral("Form_frmTabs.form")));
    tabs.open(QIODevice::WriteOnly);
    tabs.write(QByteArray(kTabsForm));
    tabs.close();
    load();
    Srv_Links::systemMessageBox = [this](qintptr, const QString& t, const QString&, int) {
      messages << t;
      return answer;
    };
    Frm_Links::Chk_Acs_Obj = [](bool show) { return Hook_Links::Chk_Acs_Obj(show); };
    features::controlinfo::install();
  }
  void load() {
    app.reset();
    while (vbe.VBProjects().Count() > 0) vbe.VBProjects().Remove(vbe.VBProjects().Item(1));
    project = vbe.VBProjects().Add(vbe::loadProject(dir.path()).project);
    vbe.setActiveVBProject(project);
    app = std::make_unique<msaccess::Application>(&vbe);
    app->setProject(project);
    Mod_Main::MMn_VBEOb = &vbe;
    Mod_Main::MMn_HstKd = QStringLiteral("Access");
    auto& reg = win32::WindowRegistry::instance();
    ide = reg.registerWindow(win32::WindowSpec{QStringLiteral("wndclass_desked_gsk"),
                                               QStringLiteral("Microsoft Visual Basic for Applications - 受注管理"), 0,
                                               0, win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(0, 0, 1200, 900)});
    Mod_Main::MMn_VBIWH = ide;
    reg.activate(ide);
  }
  void TearDown() override {
    for (const char* f : {"Frm_CtlInfo", "Frm_TabOdr", "Frm_Inform"})
      if (vb::forms::Forms::Find(QLatin1String(f))) vb::forms::Forms::Unload(QLatin1String(f));
    vyxtest::resetAddinState();
    app.reset();
    win32::WindowRegistry::instance().reset();
    QLocale::setDefault(QLocale::system());
  }

  // The control-information window for a form or report module, opened as the command opens it from the code
  // window of that module, after its first refresh.
  Frm_Inform& open(const QString& module) {
    vbe::CodePane* pane = project->VBComponents().Item(module)->CodeModule()->CodePane();
    pane->Show();
    vbe.setActiveCodePane(pane);
    EXPECT_TRUE(Chk_AOb_Act(module, true));
    auto& f = static_cast<Frm_Inform&>(vb::forms::Forms::Get(QStringLiteral("Frm_Inform")));
    f.Show();
    f.Get_Inform(false);
    return f;
  }
  vb::forms::ListItem* row(Frm_Inform& f, const QString& name) { return f.controlList().ListItems().find(name); }
  QStringList names(Frm_Inform& f) {
    QStringList out;
    for (int i = 1; i <= f.controlList().ListItems().Count(); ++i) out << f.controlList().ListItems().Item(i).Text().trimmed();
    return out;
  }
  QStringList events(Frm_Inform& f) {
    QStringList out;
    for (int i = 1; i <= f.eventList().ListItems().Count(); ++i) {
      const auto& r = f.eventList().ListItems().Item(i);
      out << r.Text().trimmed() + u'/' + r.SmallIcon();
    }
    return out;
  }
  msaccess::Control* control(const QString& name) { return Mod_FormS::MMn_AcsOb->find(name); }

  // The host's main window with the design view of the form shown in it, and the add-in's message hook in place,
  // wired as the add-in wires it, with the control information as the current tool window.
  void showDesigner(Frm_Inform& f) {
    auto& reg = win32::WindowRegistry::instance();
    if (!host) {
      host = reg.registerWindow(win32::WindowSpec{QStringLiteral("OMain"), QStringLiteral("Microsoft Access - 受注管理"), 0, 0,
                                                  win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(0, 0, 1200, 900)});
      designer = reg.registerWindow(win32::WindowSpec{QStringLiteral("OForm"), f.FVl_MdlNm, host, 0, win32::WS_VISIBLE | win32::WS_CHILD,
                                                      0, QRect(200, 100, 700, 600)});
      Mod_Main::MMn_HstWH = host;
      Hooks_Register_Links();
      Connect::Wire_Hook_Links();
      Start_MHk_Post();
    }
    Mod_Form::Get_For_Tol();
  }
  // A mouse message over the design view, through the message hook as the window system hands it to the host.
  void postToDesigner(win32::UINT message) {
    win32::MSG msg{};
    msg.hwnd = designer;
    msg.message = message;
    msg.wParam = message == win32::WM_LBUTTONDOWN ? win32::MK_LBUTTON : 0;
    msg.lParam = (40 << 16) | 60;
    win32::MessageHook::post(msg);
  }
  // The left button goes down on a control in the design view, which selects it there, and comes up again.
  void clickInDesigner(Frm_Inform& f, const QString& name) {
    showDesigner(f);
    postToDesigner(win32::WM_LBUTTONDOWN);
    ASSERT_TRUE(Mod_FormS::MMn_AcsOb->SelectControl(name)) << name.toStdString();
    postToDesigner(win32::WM_LBUTTONUP);
  }
  qintptr host = 0, designer = 0;
};

}  // namespace ctltest
