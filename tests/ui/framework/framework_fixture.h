// A clean add-in state for the window framework's tests: an Access edition bound to an in-memory project, an IDE
// main window in the window registry, a fixed screen, the virtual clock, and doubles for the focus timer, the
// analysis entry and the message boxes. Tool windows are small stand-ins registered under the real names.
#pragma once

#include "core/analysis/mod_ref.h"
#include "core/hooks/designer_objects.h"
#include "core/hooks/hook_state.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_post.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/form.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/input_state.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "support/addin_state.h"
#include "support/project/test_project.h"
#include "support/qt_print.h"
#include "support/window_system.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/subclassing.h"
#include "ui/framework/tool_form.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// A tool window that counts its refreshes.
class FakeTool : public ToolForm {
 public:
  explicit FakeTool(const QString& name) : ToolForm(name) {
    addStandardControls();
    setCaption(name);
  }
  // The refresh is counted and its argument kept before the base class runs, so both are already
  // up to date during the base call.
  void Get_Inform(const QVariant& arg) override {
    ++refreshes;
    lastArg = arg;
    ToolForm::Get_Inform(arg);
  }
  int refreshes = 0;
  QVariant lastArg;
};

struct ShownMessage {
  QString text;
  int style = 0;
};

inline store::SysInfRecord& frm_sys() { return Mod_SysInf::SysInf; }
inline bool Chk_loaded(const QString& name) { return Mod_Form::Chk_Lod_Frm(name); }

// Members are public because the table of refused requests reaches project() through a plain
// FrameworkTest reference in its lambdas.
class FrameworkTest : public ::testing::Test {
 public:
  // One test calls TearDown and SetUp again by hand for each case. The recorders (timerCalls,
  // messages, analyses) are not emptied here, so such a test has to clear what it counts.
  void SetUp() override {
    resetAll();
    vyxtest::useTestDesktop();
    Mod_Main::MMn_ProID = QStringLiteral("VyxAcs");
    Mod_Main::MMn_ProNm = QStringLiteral("VyxAcs");
    Mod_Main::MMn_HstKd = QStringLiteral("Access");
    Mod_SysInf::Int_SysInf(0);

    vbe_ = testproject::make({{QStringLiteral("Module1"), 1, QStringLiteral("Sub A()\r\nEnd Sub\r\n")},
                              {QStringLiteral("Class1"), 2, QStringLiteral("Public X As Long\r\n")}});
    // A borrowed pointer: vbe_ keeps the ownership.
    Mod_Main::MMn_VBEOb = vbe_.get();
    // The project the last analysis was for. Changing it while tool windows are open makes the
    // next Set_Dva_Frm unload them first.
    Mod_Ref::MRf_PrjNm = QStringLiteral("VBAProject");
    // The rectangle is in pixels, forms measure 15 units to the pixel. The right edge is 100 +
    // 1100 = 1200 pixels, or 18000 units, so a window 10695 wide without a saved place opens at
    // Left 7305.
    ide_ = win32::WindowRegistry::instance().registerWindow(
        {QStringLiteral("wndclass_desked_gsk"), ideCaption(), 0, 0, win32::WS_VISIBLE, 0, QRect(100, 100, 1100, 800)});
    Mod_Main::MMn_VBIWH = ide_;
    win32::WindowRegistry::instance().activate(ide_);

    // Returns the state before the call, so the old value must be read before it is overwritten.
    // The doubles capture this and must not be called once the fixture is gone.
    Srv_Links::Set_Timer = [this](bool on) {
      timerCalls.push_back(on);
      const bool was = focusTimer;
      focusTimer = on;
      return was;
    };
    Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString&, int style) {
      messages.push_back({text, style});
      return answer;
    };
    // A cancelled analysis is told by MRf_CanFg, not by this result: the tests' cancelling doubles
    // return false as well.
    Frm_Links::Get_Pgm_Inf = [this](bool) {
      ++analyses;
      return false;
    };
    Mod_Form::installLinks();
    // Each factory holds its own copy of the name because it runs after the loop has ended. A test
    // may register another factory under the same name afterwards.
    for (const QString& n : Mod_Form::toolWindowNames())
      vb::forms::Forms::Register(n, [n] { return std::make_unique<FakeTool>(n); });
  }

  void TearDown() override {
    // The add-in state goes first, while the object MMn_VBEOb points to still exists.
    resetAll();
    vbe_.reset();
  }

  static void resetAll() { vyxtest::resetAddinState(); }

  static QString ideCaption() { return QStringLiteral("Microsoft Visual Basic for Applications - VBAProject"); }
  // The IDE in code-editing mode on Module1.
  void editCode() {
    vbe::CodePane* pane = vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane();
    pane->Show();
    win32::SetWindowText(ide_, ideCaption() + QStringLiteral(" - [Module1 (コード)]"));
    win32::WindowRegistry::instance().activate(ide_);
  }
  // Unloaded forms are deleted later, so tests call this before they expect loaded() to give null.
  static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  static vb::forms::Form* loaded(const QString& name) { return Mod_Form::loadedForm(name); }
  // Null when the form is not loaded, and also when it is loaded but is no FakeTool.
  static FakeTool* tool(const QString& name) { return dynamic_cast<FakeTool*>(loaded(name)); }
  static void setPointer(int x, int y) { win32::InputState::setCursor({x, y}); }
  vbe::VBProject* project() const { return vbe_->ActiveVBProject(); }

  std::unique_ptr<vbe::VBE> vbe_;
  qintptr ide_ = 0;
  // An empty list shows that the timer was left alone, which focusTimer cannot tell from being set
  // to the same value.
  std::vector<bool> timerCalls;
  bool focusTimer = false;
  std::vector<ShownMessage> messages;
  int answer = 1;
  int analyses = 0;
};
