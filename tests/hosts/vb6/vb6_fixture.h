// The VB6 edition over a copy of the bundled VB6 sample, with one more form whose controls sit on a tabbed
// dialog, in an IDE with the VB6 edition's host kind.
#pragma once

#include "ui/framework/framework_fixture.h"

#include "core/analysis/mod_ref.h"
#include "connect/connect.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/mod_post_hook.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"
#include "platform/vb6designer/vb_form.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "features/controlinfo/controlinfo_feature.h"
#include "features/search/search_feature.h"
#include "hosts/vb6/frm_inform_vb6.h"
#include "hosts/vb6/vb6_feature.h"
#include "support/addin_state.h"
#include "support/folder_copy.h"
#include "support/project/keywords.h"
#include "ui/framework/feature_registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vb6test {

// A form with a tabbed dialog: a frame on the dialog holds a text box, a button lies on the form, and a menu
// bears the name of a control array.
inline const char* kTabsForm =
    "VERSION 5.00\r\n"
    "Object = \"{BDC217C8-ED16-11CD-956C-0000C04E4C0A}#1.1#0\"; \"TABCTL32.OCX\"\r\n"
    "Begin VB.Form frmTabs \r\n"
    "   Caption         =   \"Tabs\"\r\n"
    "   ClientHeight    =   3000\r\n"
    "   ClientWidth     =   4000\r\n"
    "   Begin TabDlg.SSTab tabMain \r\n"
    "      Height          =   2500\r\n"
    "      Left            =   100\r\n"
    "      TabIndex        =   0\r\n"
    "      Top             =   100\r\n"
    "      Width           =   3800\r\n"
    "      Begin VB.Frame fraInner \r\n"
    "         Caption         =   \"Inner\"\r\n"
    "         Height          =   1500\r\n"
    "         Left            =   200\r\n"
    "         TabIndex        =   1\r\n"
    "         Top             =   400\r\n"
    "         Width           =   3000\r\n"
    "         Begin VB.TextBox txtName \r\n"
    "            Height          =   300\r\n"
    "            Left            =   100\r\n"
    "            TabIndex        =   2\r\n"
    "            Top             =   300\r\n"
    "            Width           =   2000\r\n"
    "         End\r\n"
    "      End\r\n"
    "   End\r\n"
    "   Begin VB.CommandButton cmdGo \r\n"
    "      Caption         =   \"Go\"\r\n"
    "      Height          =   300\r\n"
    "      Index           =   0\r\n"
    "      Left            =   100\r\n"
    "      TabIndex        =   3\r\n"
    "      Top             =   2650\r\n"
    "      Width           =   900\r\n"
    "   End\r\n"
    "   Begin VB.CommandButton cmdGo \r\n"
    "      Caption         =   \"Stop\"\r\n"
    "      Height          =   300\r\n"
    "      Index           =   1\r\n"
    "      Left            =   1100\r\n"
    "      TabIndex        =   4\r\n"
    "      Top             =   2650\r\n"
    "      Width           =   900\r\n"
    "   End\r\n"
    "   Begin VB.Menu mnuFile \r\n"
    "      Caption         =   \"File\"\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"frmTabs\"\r\n"
    "Option Explicit\r\n"
    "\r\n"
    "Private Sub cmdGo_Click(Index As Integer)\r\n"
    "    txtName.Text = \"\"\r\n"
    "End Sub\r\n"
    "\r\n"
    "Private Sub Form_Load()\r\n"
    "    mnuFile.Enabled = True\r\n"
    "End Sub\r\n";

// A copy of the bundled VB6 sample in the folder, with the tabbed-dialog form added, loaded as the active
// project of a new IDE; nothing when it cannot be loaded.
inline std::unique_ptr<vbe::VBE> loadSample(const QTemporaryDir& dir) {
  vyxtest::copyFolder(QStringLiteral(VYX_SOURCE_DIR "/samples/vb6"), dir.path());
  QFile form(dir.filePath(QStringLiteral("frmTabs.frm")));
  if (!form.open(QIODevice::WriteOnly)) return nullptr;
  form.write(kTabsForm);
  form.close();
  QFile vbp(dir.filePath(QStringLiteral("SalesMgr.vbp")));
  if (!vbp.open(QIODevice::Append)) return nullptr;
  vbp.write("Form=frmTabs.frm\r\n");
  vbp.close();
  auto loaded = vbe::loadProject(dir.filePath(QStringLiteral("SalesMgr.vbp")));
  if (!loaded.project) return nullptr;
  auto ide = std::make_unique<vbe::VBE>();
  ide->setActiveVBProject(ide->VBProjects().Add(std::move(loaded.project)));
  return ide;
}

class Vb6Test : public ::testing::Test {
 protected:
  void SetUp() override {
    vyxtest::resetAddinState();
    win32::TimerEngine::useVirtualClock(0);
    win32::ModalLoop::setRunner([this](const win32::ModalRequest& r) {
      shown << r.text;
      return QVariant(1);
    });
    vbe_ = loadSample(dir);
    ASSERT_TRUE(vbe_);
    Mod_Main::MMn_VBEOb = vbe_.get();
    Mod_Main::MMn_ProID = QStringLiteral("VyxVB6");
    Mod_Main::MMn_HstKd = QStringLiteral("VB6");
    Mod_SysInf::SysInf.set(store::SI::SelCt, 1);
    ide = win32::WindowRegistry::instance().registerWindow(win32::WindowSpec{
        QStringLiteral("wndclass_desked_gsk"), QStringLiteral("SalesMgr - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ]"), 0, 0,
        win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(0, 0, 1200, 900)});
    Mod_Main::MMn_VBIWH = ide;
    win32::WindowRegistry::instance().activate(ide);
  }
  void TearDown() override {
    vyxtest::resetAddinState();
    vbe_.reset();
    win32::WindowRegistry::instance().reset();
  }
  vbe::VBComponent* component(const QString& name) { return vbe_->ActiveVBProject()->VBComponents().Item(name); }
  // Adds to the project an MDI form "mdiShell" holding the picture box picBar (at the left given, in twips) and the
  // code given after its Option Explicit, and loads the project again.
  void addMdiForm(const QByteArray& left, const QByteArray& code) {
    QFile mdi(dir.filePath(QStringLiteral("mdiShell.frm")));
    ASSERT_TRUE(mdi.open(QIODevice::WriteOnly));
    mdi.write("VERSION 5.00\r\n"
              "Begin VB.MDIForm mdiShell \r\n"
              "   Caption         =   \"Shell\"\r\n"
              "   ClientHeight    =   3000\r\n"
              "   ClientWidth     =   4000\r\n"
              "   Begin VB.PictureBox picBar \r\n"
              "      Height          =   500\r\n"
              "      Left            =   " + left + "\r\n"
              "      TabIndex        =   0\r\n"
              "      Top             =   0\r\n"
              "      Width           =   4000\r\n"
              "   End\r\n"
              "End\r\n"
              "Attribute VB_Name = \"mdiShell\"\r\n"
              "Option Explicit\r\n" + code);
    mdi.close();
    QFile vbp(dir.filePath(QStringLiteral("SalesMgr.vbp")));
    ASSERT_TRUE(vbp.open(QIODevice::Append));
    vbp.write("Form=mdiShell.frm\r\n");
    vbp.close();
    auto loaded = vbe::loadProject(dir.filePath(QStringLiteral("SalesMgr.vbp")));
    ASSERT_TRUE(loaded.project);
    auto reloaded = std::make_unique<vbe::VBE>();
    reloaded->setActiveVBProject(reloaded->VBProjects().Add(std::move(loaded.project)));
    Mod_Main::MMn_VBEOb = reloaded.get();
    vbe_ = std::move(reloaded);
    ASSERT_EQ(component(QStringLiteral("mdiShell"))->Type(), vbe::vbext_ct_VBMDIForm);
  }
  // The caret in a module's code window, the pane active.
  vbe::CodePane* showCode(const QString& module, int line, int column, int endColumn = 0) {
    vbe::CodePane* pane = component(module)->CodeModule()->CodePane();
    pane->Show();
    win32::WindowRegistry::instance().setCaption(
        ide, QStringLiteral("SalesMgr - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [") + module + QStringLiteral(" (ｺｰﾄﾞ)]"));
    pane->SetSelection(line, column, line, endColumn ? endColumn : column);
    return pane;
  }

  QTemporaryDir dir;
  std::unique_ptr<vbe::VBE> vbe_;
  qintptr ide = 0;
  QStringList shown;
};

// The window framework's clean state over the sample instead of its in-memory project: the VB6 host kind, the
// features the test installs, and the program information of the sample read.
class Vb6FrameworkTest : public FrameworkTest {
 public:
  void SetUp() override {
    FrameworkTest::SetUp();
    Mod_Ref::reset();
    Frm_Links::Get_Pgm_Inf = {};
    install();
    Mod_Main::MMn_HstKd = QStringLiteral("VB6");
    Mod_Main::MMn_ProID = QStringLiteral("VyxVB6");
    vbe_ = loadSample(dir);
    ASSERT_TRUE(vbe_);
    Mod_Main::MMn_VBEOb = vbe_.get();
    Mod_Ref::MRf_PrjNm = vbe_->ActiveVBProject()->Name();
    Mod_Ref::MRf_KWdBn = testproject::languageKeywords();
    ASSERT_TRUE(Mod_Ref::Get_Pgm_Inf(false));
  }
  void TearDown() override {
    vb::forms::Forms::reset();
    uninstall();
    Mod_Ref::reset();
    FrameworkTest::TearDown();
  }

 protected:
  // The features of the test, installed before the sample loads, and their removal after its windows close.
  virtual void install() {}
  virtual void uninstall() {}
  // The control information with the VB6 edition's windows, and the search window it hands its searches to.
  static void installControlInfo() {
    Features::reset();
    features::controlinfo::install();
    features::search::install();
    hosts::vb6::install();
  }
  // The control-information window as its command opens it from the form's code window.
  Frm_InformVB6& open(const QString& module) {
    vbe::CodePane* pane = vbe_->ActiveVBProject()->VBComponents().Item(module)->CodeModule()->CodePane();
    pane->Show();
    vbe_->setActiveCodePane(pane);
    pane->SetSelection(1, 1, 1, 1);
    win32::SetWindowText(ide_, QStringLiteral("SalesMgr - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [") + module +
                                   QStringLiteral(" (ｺｰﾄﾞ)]"));
    EXPECT_TRUE(Connect::Run_Cmd(QStringLiteral("CTE_CT_7")));
    auto* f = dynamic_cast<Frm_InformVB6*>(vb::forms::Forms::Find(QStringLiteral("Frm_Inform")));
    EXPECT_TRUE(f);
    return *f;
  }

  QTemporaryDir dir;
};

}  // namespace vb6test
