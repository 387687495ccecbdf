// A small IDE for the hook tests: the IDE main window with a code window, the host main window, a tool window
// and a pop-up, a project of three modules, the virtual clock, and spies on every link the handlers call.
#pragma once

#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/mod_post_hook.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/srv_bars.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/store/mod_sysinf.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"
#include "platform/win32/cursors.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "support/addin_state.h"
#include "support/project/test_project.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <vector>

#include <ostream>

namespace hooktest {

using win32::HWND;

// A command bar of the IDE as the hook module sees it: buttons by caption.
class FakeItem : public Srv_BarCtl {
 public:
  explicit FakeItem(QString caption) : caption_(std::move(caption)) {}
  QString Caption() const override { return caption_; }
  QString Tag() const override { return {}; }
  bool Visible() const override { return visible; }
  void setVisible(bool v) override { visible = v; }
  bool Enabled() const override { return enabled; }
  void setEnabled(bool e) override { enabled = e; }
  void Execute() override {}
  // Starts on, so a test that expects an item to be off proves that a handler wrote it.
  bool enabled = true;
  // Starts hidden, so a handler that shows an item it should leave alone is caught by reading this
  // back.
  bool visible = false;

 private:
  QString caption_;
};
// Owns its items through unique_ptr, so the raw pointers given out by item() and control() stay
// valid until the bar is destroyed. A test that puts the bar into Mod_Main::MMn_CBrCW sets that
// back to nullptr before the bar goes out of scope.
class FakeBar : public Srv_Bar {
 public:
  explicit FakeBar(const QStringList& captions) {
    for (const QString& c : captions) items_.push_back(std::make_unique<FakeItem>(c));
  }
  QString Name() const override { return QStringLiteral("Code Window"); }
  bool Visible() const override { return true; }
  void setVisible(bool) override {}
  bool Enabled() const override { return enabled; }
  void setEnabled(bool e) override { enabled = e; }
  int count() const override { return int(items_.size()); }
  // Counts from 1, as Office collections do: with seven captions, 1 to 7 give an item, while 0 and
  // 8 give nullptr.
  Srv_BarCtl* item(int i) const override { return i >= 1 && i <= count() ? items_[i - 1].get() : nullptr; }
  // Compares the whole caption, including the "...(&2)" part, and returns the first match. nullptr
  // stands for an item that was removed from the menu.
  Srv_BarCtl* control(const QString& c) const override {
    for (const auto& it : items_)
      if (it->Caption() == c) return it.get();
    return nullptr;
  }
  void ShowPopup() override {}
  // For captions known to be on the bar: the result of control() is dereferenced unchecked. The
  // cast holds because items_ is filled with FakeItem objects only. The caption is decoded as
  // UTF-8 because tests pass plain narrow literals.
  FakeItem& at(const char* caption) { return *static_cast<FakeItem*>(control(QString::fromUtf8(caption))); }
  bool enabled = true;

 private:
  std::vector<std::unique_ptr<FakeItem>> items_;
};
// The add-in's items of the "Code Window" bar.
inline QStringList codeWindowCaptions() {
  // Tests look items up by these exact strings, so a changed caption here must be changed in the
  // lookups too.
  return {QStringLiteral("検索...(&1)"),        QStringLiteral("参照文...(&2)"),  QStringLiteral("コード制御構造...(&3)"),
          QStringLiteral("参照関係...(&4)"),     QStringLiteral("変更履歴...(&5)"), QStringLiteral("変更履歴登録...(&6)"),
          QStringLiteral("その他の機能...(&7)")};
}

inline const char* kModule1 =
    "Option Explicit\r\n"
    "Public gValue As Long\r\n"
    "\r\n"
    "Public Function Calc(base As Long) As Long\r\n"
    "    Dim total As Long\r\n"
    "    total = base + gValue\r\n"
    "    Calc = total\r\n"
    "End Function\r\n"
    "\r\n"
    "Private Sub Helper()\r\n"
    "    gValue = 1\r\n"
    "End Sub\r\n";

// Tests send input with post() or chord(), the handlers under test answer by calling links, and
// the lambdas from wireLinks() write those calls to log, which take() or commands() reads. A
// derived fixture with its own SetUp must call this one first, since the project, windows and
// links come from here.
class HookTest : public ::testing::Test {
 protected:
  // Owns the project; pane and Mod_Main::MMn_VBEOb merely point into it.
  std::unique_ptr<vbe::VBE> vbe_;
  vbe::CodePane* pane = nullptr;
  // 0 means not registered. popWnd stays 0 until openPopup() is called.
  HWND ide = 0, code = 0, host = 0, toolWnd = 0, popWnd = 0, otherApp = 0;
  Hook_Links::FormInfo toolInfo;
  Hook_Links::FormInfo popInfo;
  // Holds copies, so a later change to toolInfo does not show up here; a test that needs both must
  // change both.
  std::vector<Hook_Links::FormInfo> forms;
  QStringList open;
  QStringList log;
  bool wordFound = true;
  QString wordKind = QStringLiteral("V");
  QString word = QStringLiteral("total");
  QString wordMember = QStringLiteral("Calc");

  void SetUp() override {
    vyxtest::resetAddinState();
    // Timers run on a clock starting at 0, so results do not depend on how fast the machine is.
    win32::TimerEngine::useVirtualClock(0);
    win32::MessageHook::reset();
    win32::Cursors::reset();
    // Answers each modal request with 1 at once; otherwise a handler that opens a dialog would
    // wait for a user.
    win32::ModalLoop::setRunner([](const win32::ModalRequest&) { return QVariant(1); });

    using namespace store;
    auto& si = Mod_SysInf::SysInf;
    si.set(SI::DTime, 600);
    si.set(SI::FTime, 3);
    si.set(SI::DspGd, 1);
    si.set(SI::EndWd, 1);
    si.set(SI::WScrl, 1);
    si.set(SI::WMove, 5);
    si.set(SI::DTask, 1);

    // Class1 has a single line and no procedures, so a test that needs a caller of Calc adds one
    // with InsertLines.
    vbe_ = testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QString::fromUtf8(kModule1)},
                              {QStringLiteral("Class1"), vbe::vbext_ct_ClassModule, QStringLiteral("Option Explicit")}});
    Mod_Main::MMn_VBEOb = vbe_.get();
    Mod_Main::MMn_HstKd = QStringLiteral("Access");
    pane = vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule()->CodePane();
    pane->Show();
    pane->SetSelection(6, 5, 6, 5);

    auto& reg = win32::WindowRegistry::instance();
    using win32::WindowSpec;
    // The caption names the shown module in brackets. A test that switches to another module has
    // to update this caption and that of the code window as well as showing the pane.
    ide = reg.registerWindow(WindowSpec{QStringLiteral("wndclass_desked_gsk"),
                                        QStringLiteral("Microsoft Visual Basic for Applications - db1.accdb - [Module1 (コード)]"),
                                        0, 0, win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(0, 0, 1200, 900)});
    // Needs the handle of ide, so it is registered after it.
    code = reg.registerWindow(WindowSpec{QStringLiteral("VbaWindow"), pane->Window()->Caption(), ide, 0,
                                         win32::WS_VISIBLE, 0, QRect(10, 60, 800, 600)});
    host = reg.registerWindow(WindowSpec{QStringLiteral("OMain"), QStringLiteral("Access - db1"), 0, 0,
                                         win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(0, 0, 1400, 1000)});
    toolWnd = reg.registerWindow(WindowSpec{QStringLiteral("ThunderDFrame"), QStringLiteral("検索"), 0, 0,
                                            win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(820, 60, 300, 500)});
    otherApp = reg.registerWindow(WindowSpec{QStringLiteral("Other"), QStringLiteral("Other"), 0, 0,
                                             win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(0, 0, 100, 100)});
    Mod_Main::MMn_VBIWH = ide;
    Mod_Main::MMn_HstWH = host;
    reg.activate(ide);
    win32::InputState::setCursor({400, 300});

    // Copies the handle of toolWnd, so it must follow that registration; forms in turn copies the
    // finished toolInfo.
    toolInfo = {QStringLiteral("Frm_Search"), toolWnd, true, 0, {}, {}};
    forms = {toolInfo};
    open = {QStringLiteral("Frm_Search")};
    // Needs the project to be in place. Edits are stamped only while this name matches the active
    // project, so a test sets another name to check the opposite case.
    Mod_Ref::MRf_PrjNm = Get_Prj_Nam();
    // The links are wired before the hook starts, so a handler cannot run without its spies.
    wireLinks();
    Start_MHk_Post();
  }

  // The add-in state and the message hook are reset before vbe_ is freed, because the add-in holds
  // a raw pointer to it.
  void TearDown() override {
    vyxtest::resetAddinState();
    win32::MessageHook::reset();
    vbe_.reset();
    win32::WindowRegistry::instance().reset();
  }

  void note(const QString& s) { log << s; }

  // The lambdas capture this and read the members at the time of the call, so a test can change
  // toolInfo, popInfo or word after SetUp and the next call sees it. They are usable only as long
  // as the fixture lives.
  void wireLinks() {
    using namespace Hook_Links;
    toolWindow = [this] { return toolInfo; };
    setToolWindow = [this](const QString& n, qintptr h) {
      toolInfo.name = n;
      toolInfo.hwnd = h;
    };
    popupWindow = [this] { return popInfo; };
    loadedForms = [this] { return forms; };
    openWindows = [this] { return open; };
    // Removes the form from forms only; open and toolInfo keep their contents.
    unloadForm = [this](const QString& n) {
      note(QStringLiteral("unload:") + n);
      std::erase_if(forms, [&](const FormInfo& f) { return f.name == n; });
    };
    setFormWindowState = [this](const QString& n, int s) { note(QStringLiteral("state:%1=%2").arg(n).arg(s)); };
    // Logged only when a pop-up was present, so the many calls with nothing to close do not
    // clutter the log.
    Hook_Links::Unl_Pop_Frm = [this] {
      if (!popInfo.name.isEmpty()) note(QStringLiteral("Unl_Pop_Frm"));
      popInfo = {};
    };
    Hook_Links::Set_Dva_Frm = [this](const QString& n, bool) { note(QStringLiteral("Set_Dva_Frm:") + n); };
    Hook_Links::Ctl_Fnc_Frm = [this](int m) { note(QStringLiteral("Ctl_Fnc_Frm:%1").arg(m)); };
    Hook_Links::Get_For_Tol = [] { return true; };
    Hook_Links::Set_Acp_Inf = [this](bool) { note(QStringLiteral("Set_Acp_Inf")); };
    Hook_Links::Cal_Get_IFm = [this](const QString& n) { note(QStringLiteral("Cal_Get_IFm:") + n); };
    callForm = [this](const QString& f, const QString& p) { note(f + QLatin1Char('.') + p); };
    showModeless = [this](const QString& n) {
      note(QStringLiteral("show:") + n);
      // Takes popWnd as it is, so the handle is 0 unless openPopup() has registered the window
      // before.
      if (n == QLatin1String("Frm_PopUp") || n == QLatin1String("Frm_Snippet")) popInfo = {n, popWnd, true, 0, {}, {}};
    };
    Hook_Links::Set_Win_Mnu = [this](bool) { note(QStringLiteral("Set_Win_Mnu")); };
    Hook_Links::Set_Cmd_Img = [this](const QString& f) { note(QStringLiteral("Set_Cmd_Img:") + f); };
    Hook_Links::Chg_Opt_Win = [this] { note(QStringLiteral("Chg_Opt_Win")); };
    Hook_Links::Mov_Window = [this] { note(QStringLiteral("Mov_Window")); };
    Hook_Links::Chg_Focus = [this] { note(QStringLiteral("Chg_Focus")); };
    Hook_Links::Chg_Window = [this] { note(QStringLiteral("Chg_Window")); };
    Hook_Links::Mov_Prc_Key = [this](int s) { note(QStringLiteral("Mov_Prc_Key:%1").arg(s)); };
    Hook_Links::Dsp_Inform = [this](const QString& m) { note(QStringLiteral("Dsp_Inform:") + m); };
    Hook_Links::Set_Scr_Bar = [this] { note(QStringLiteral("Set_Scr_Bar")); };
    Hook_Links::Ctl_RVw_Rsz = [this](int m) { note(QStringLiteral("Ctl_RVw_Rsz:%1").arg(m)); };
    Hook_Links::Ctl_DDL_Viw = [this] { note(QStringLiteral("Ctl_DDL_Viw")); };
    // The word is written even when wordFound is false, so a handler has to go by the return value
    // and not by the MPs_ fields.
    Hook_Links::Cal_Sel_Wrd = [this] {
      note(QStringLiteral("Cal_Sel_Wrd"));
      Mod_Post::MPs_SelKd = wordKind;
      Mod_Post::MPs_SelWd = word;
      Mod_Post::MPs_SelMm = wordMember;
      return wordFound;
    };
    Hook_Links::Set_ASR_Cnd = [this](bool mouse) { note(QStringLiteral("Set_ASR_Cnd:%1").arg(mouse)); };
    Hook_Links::Ins_State = [this](int n) { note(QStringLiteral("Ins_State:%1").arg(n)); };
    Hook_Links::Rev_Indent = [this] { note(QStringLiteral("Rev_Indent")); };
    Hook_Links::Alg_CmA_Pos = [this](int m) { note(QStringLiteral("Alg_CmA_Pos:%1").arg(m)); };
    Hook_Links::Rev_Let_Sta = [this] { note(QStringLiteral("Rev_Let_Sta")); };
    Hook_Links::Set_LNo_Key = [this](int m) { note(QStringLiteral("Set_LNo_Key:%1").arg(m)); };
    Hook_Links::Add_End_Wrd = [this] {
      note(QStringLiteral("Add_End_Wrd"));
      return false;
    };
    Hook_Links::Rev_Inc_Sta = [this] { note(QStringLiteral("Rev_Inc_Sta")); };
    Hook_Links::Gen_Pro_Prc = [this] { note(QStringLiteral("Gen_Pro_Prc")); };
    // The link reports failure without analysing anything. Tests that need real caller data call
    // the global ::Get_Pgm_Inf themselves.
    Hook_Links::Get_Pgm_Inf = [](bool) { return false; };
    Srv_Links::Set_Obj_Btn = [this](bool) { note(QStringLiteral("Set_Obj_Btn")); };
    Srv_Links::All_Unl_Prc = [this](bool keep) { note(QStringLiteral("All_Unl_Prc:%1").arg(keep)); };
    Srv_Links::Frm_SetHs = [this](const QString&) { note(QStringLiteral("Frm_SetHs:%1").arg(Mod_Main::MMn_NtcKd)); };
    Srv_Links::setMousePointer = [this](int p) { note(QStringLiteral("pointer:%1").arg(p)); };
    // Logged as "msgbox:" while Frm_MsgBox logs "msg:", so a test that checks for the prefix "msg"
    // catches both kinds of message.
    Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString&, int) {
      note(QStringLiteral("msgbox:") + text);
      return 1;
    };
    // The answer goes back through MMn_MsgRs, as this link returns nothing.
    Srv_Links::Frm_MsgBox = [this] {
      note(QStringLiteral("msg:") + Mod_Main::MMn_MsgTx);
      Mod_Main::MMn_MsgRs = 1;
    };
  }

  // Input as the keyboard and mouse give it: through the message hook, to a window.
  void post(HWND hwnd, win32::UINT message, win32::WPARAM wParam = 0, win32::POINT pt = {}) {
    win32::MSG m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    // A point of (0, 0) means that no position was given, and the current cursor is used. That
    // corner itself therefore cannot be passed as pt; place the cursor there first.
    if (pt.x != 0 || pt.y != 0) {
      m.pt = pt;
      // Moved before the message is posted, so a handler that asks for the cursor gets the same
      // point as the message carries.
      win32::InputState::setCursor(pt);
    } else {
      m.pt = win32::InputState::cursor();
    }
    win32::MessageHook::post(m);
  }
  void keyDown(HWND h, int vk) { post(h, win32::WM_KEYDOWN, vk); }
  void keyUp(HWND h, int vk) { post(h, win32::WM_KEYUP, vk); }
  // Presses the modifiers, presses and releases the key, releases the modifiers (mods: 1 Ctrl, 2 Shift, 4 Alt).
  void chord(HWND h, int mods, int vk) {
    // With mods 3 the order is Ctrl down, Shift down, key down, key up, Shift up, Ctrl up, so the
    // modifiers are held for the whole key stroke.
    if (mods & 1) keyDown(h, win32::VK_CONTROL);
    if (mods & 2) keyDown(h, win32::VK_SHIFT);
    if (mods & 4) keyDown(h, win32::VK_MENU);
    keyDown(h, vk);
    keyUp(h, vk);
    if (mods & 4) keyUp(h, win32::VK_MENU);
    if (mods & 2) keyUp(h, win32::VK_SHIFT);
    if (mods & 1) keyUp(h, win32::VK_CONTROL);
  }
  // Empties the log, so the next call returns only what came after this one. Called without using
  // the result, it discards the entries from a test's preparation.
  QStringList take() {
    QStringList l = log;
    log.clear();
    return l;
  }
  // The log without the entries every message makes (window moving, pointer, caret status).
  QStringList commands() {
    // Built on take(), so the entries filtered out are lost as well. Of Ctl_RVw_Rsz only mode 0 is
    // dropped: "Ctl_RVw_Rsz:1" stays in the result.
    QStringList out;
    for (const QString& s : take())
      if (s != QLatin1String("Mov_Window") && !s.startsWith(QLatin1String("Set_Cmd_Img")) &&
          !s.startsWith(QLatin1String("Ctl_RVw_Rsz:0")) && s != QLatin1String("Ctl_DDL_Viw") &&
          s != QLatin1String("Set_Acp_Inf") && s != QLatin1String("Set_Obj_Btn") && s != QLatin1String("Cal_Sel_Wrd"))
        out << s;
    return out;
  }
  void openPopup() {
    auto& reg = win32::WindowRegistry::instance();
    // Registered once per test; later calls reuse the handle.
    if (popWnd == 0)
      popWnd = reg.registerWindow(win32::WindowSpec{QStringLiteral("ThunderDFrame"), QStringLiteral(" total の定義情報"), 0,
                                                    0, win32::WS_VISIBLE | win32::WS_CAPTION, 0,
                                                    QRect(300, 300, 200, 100)});
    popInfo = {QStringLiteral("Frm_PopUp"), popWnd, true, 0, {}, {}};
    // Leaves the IDE as the active window while the pop-up is open.
    reg.activate(ide);
  }
};

}  // namespace hooktest
