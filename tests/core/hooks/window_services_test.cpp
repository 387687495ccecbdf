/*
 * Tests the functions that keep the add-in's tool windows in step with the IDE: panel layout, the
 * scroll bar that mirrors the code pane, the enabled states of commands, the result area, and
 * window moves by keyboard. The tests prepare shared state first (settings in Mod_SysInf, forms
 * from the Forms registry, window captions, the active pane), then call the function and read the
 * controls back. WindowServices holds the common setup; ResultView adds a list mode to it and
 * WindowMoves a screen and the real move functions. Fake command bars take the place of real ones
 * and count the writes to their controls.
 */
#include "core/hooks/result_view.h"
#include "core/hooks/window_moves.h"
#include "platform/win32/system_info.h"
#include "core/hooks/window_services.h"

#include "core/services/srv_bars.h"
#include "core/services/sub_history.h"
#include "hook_fixture.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"

#include <map>

using namespace hooktest;

namespace {

// A tool window with the standard panels.
class ToolForm : public vb::forms::Form {
 public:
  // The code under test finds these controls by name, so the names have to stay, while the numbers
  // are only starting positions. Sizes are in twips, 15 to a pixel. FTb_FncBt is created inside
  // FPc_FncBt, which therefore has to exist first.
  explicit ToolForm(const QString& name) : Form(name) {
    add<vb::forms::PictureBox>(QStringLiteral("FPc_FncBt")).Move(0, 0, 4000, 400);
    auto& tb = add<vb::forms::Toolbar>(QStringLiteral("FTb_FncBt"), Controls.find(QStringLiteral("FPc_FncBt")));
    for (const char* k : {"Frm_Inform", "N_Code", "N_HSet"}) tb.Buttons().Add(std::nullopt, QLatin1String(k));
    add<vb::forms::PictureBox>(QStringLiteral("FPc_CmdBt")).Move(0, 400, 4000, 300);
    add<vb::forms::PictureBox>(QStringLiteral("FPc_Base")).Move(0, 700, 4000, 3000);
    add<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
    add<vb::forms::FlatScrollBar>(QStringLiteral("FVS_Code")).Move(0, 0, 255, 3000);
    for (const char* m : {"Frm_Move", "Frm_List", "Frm_Search"}) add<vb::forms::Menu>(QLatin1String(m));
  }
};
// Register takes a type and no constructor arguments, so each window name needs a type of its own:
// 0 gives Frm_Search, 1 gives Frm_List and any other number Frm_Report.
template <int N>
class Named : public ToolForm {
 public:
  Named() : ToolForm(N == 0 ? QStringLiteral("Frm_Search") : N == 1 ? QStringLiteral("Frm_List") : QStringLiteral("Frm_Report")) {}
};

// Caption and Tag return the same string, which lets FakeBar find a control by its tag through the
// caption lookup. setEnabled counts each write under that tag; a test that assigns enabled_
// directly changes the state without counting.
class FakeCtl : public Srv_BarCtl {
 public:
  FakeCtl(QString tag, std::map<QString, int>& writes) : tag_(std::move(tag)), writes_(writes) {}
  QString Caption() const override { return tag_; }
  QString Tag() const override { return tag_; }
  bool Visible() const override { return true; }
  void setVisible(bool) override {}
  bool Enabled() const override { return enabled_; }
  void setEnabled(bool e) override {
    enabled_ = e;
    ++writes_[tag_];
  }
  void Execute() override {}
  bool enabled_ = true;

 private:
  QString tag_;
  std::map<QString, int>& writes_;
};

class FakeBar : public Srv_Bar {
 public:
  explicit FakeBar(const QStringList& tags) {
    for (const QString& t : tags) ctls.push_back(std::make_unique<FakeCtl>(t, writes));
  }
  QString Name() const override { return QStringLiteral("Vyx"); }
  bool Visible() const override { return true; }
  void setVisible(bool) override {}
  bool Enabled() const override { return true; }
  void setEnabled(bool) override {}
  int count() const override { return int(ctls.size()); }
  // Positions count from 1, as in the Office command bars; one outside the bar makes at() throw.
  Srv_BarCtl* item(int i) const override { return ctls.at(size_t(i - 1)).get(); }
  Srv_BarCtl* control(const QString& c) const override {
    for (const auto& x : ctls)
      if (x->Caption() == c) return x.get();
    return nullptr;
  }
  void ShowPopup() override {}
  // Meant for tags that were given to the constructor, since control() has an object for those
  // alone.
  bool enabled(const QString& tag) const { return static_cast<FakeCtl*>(control(tag))->Enabled(); }
  // Declared before ctls and so destroyed after it, because the controls hold a reference to this
  // map.
  std::map<QString, int> writes;
  std::vector<std::unique_ptr<FakeCtl>> ctls;
};

// Adds to HookTest a form registry with three tool windows that Forms::Get hands out by name. The
// base setup runs first and the base teardown last, so the forms live entirely within the time the
// hook fixture is set up.
class WindowServices : public HookTest {
 protected:
  void SetUp() override {
    HookTest::SetUp();
    vb::forms::Forms::reset();
    vb::forms::Forms::Register<Named<0>>(QStringLiteral("Frm_Search"));
    vb::forms::Forms::Register<Named<1>>(QStringLiteral("Frm_List"));
    vb::forms::Forms::Register<Named<2>>(QStringLiteral("Frm_Report"));
    Mod_SysInf::SysInf.set(store::SI::ScrBr, 1);
    Mod_SysInf::SysInf.set(store::SI::WinDs1, 1);
  }
  void TearDown() override {
    // The bars are locals of the test bodies and are gone by now, so the global pointer must not
    // keep one.
    Mod_Main::MMn_CBrTB = nullptr;
    vb::forms::Forms::reset();
    HookTest::TearDown();
  }
};

TEST_F(WindowServices, PanelLayoutFollowsTheScrollBarOption) {
  auto& f = vb::forms::Forms::Get(QStringLiteral("Frm_Search"));
  auto& bar = *f.find<vb::forms::FlatScrollBar>(QStringLiteral("FVS_Code"));
  auto& base = *f.Controls.find(QStringLiteral("FPc_Base"));
  // 1 puts the scroll bar on the left, 2 on the right, and 0 hides it. The hidden case comes last,
  // so the check at the end that the bar is visible again starts from a hidden bar.
  for (int scrBr : {1, 2, 0}) {
    SCOPED_TRACE(scrBr);
    Mod_SysInf::SysInf.set(store::SI::ScrBr, quint8(scrBr));
    f.Move(0, 0, 6000, 6000);
    Dsp_Scr_Bar(f);
    // w leaves out one pixel, 15 twips, which lies outside the window when the bar is on the left.
    // For a bar 255 wide w is 240: with the bar on the left the panels start at 270 and are W -
    // 300 wide; with the bar on the right they start at 30 and end at W - 270.
    const int W = f.ScaleWidth(), w = bar.Width() - 15;
    if (scrBr == 1) {
      EXPECT_EQ(bar.Left(), -15);
      EXPECT_EQ(base.Left(), w + 30);
      EXPECT_EQ(base.Width(), W - w - 60);
    } else if (scrBr == 2) {
      EXPECT_EQ(bar.Left() + bar.Width(), W);
      EXPECT_EQ(base.Left(), 30);
      EXPECT_EQ(base.Left() + base.Width(), W - w - 30);
    } else {
      EXPECT_FALSE(bar.Visible());
      EXPECT_EQ(base.Left(), 30);
      EXPECT_EQ(base.Width(), W - 60);
    }
    EXPECT_EQ(f.Controls.find(QStringLiteral("FPc_CmdBt"))->Left(), base.Left());
  }
  // A short window loses its strips and is raised to 260 pixels; the scroll bar comes back with the layout.
  Mod_SysInf::SysInf.set(store::SI::ScrBr, 1);
  f.Move(0, 0, 6000, 1400);
  Dsp_Scr_Bar(f);
  EXPECT_FALSE(f.Controls.find(QStringLiteral("FSb_Info"))->Visible());
  // 1400 twips are about 93 pixels; the layout raises the height to 3900 twips.
  EXPECT_EQ(f.Height(), 260 * 15);
  EXPECT_TRUE(bar.Visible());
}

// A tool window of the framework's standard layout: the function row, the status bar and, as it may be, the code
// scroll bar and the maximise button, but no command strip, list panel or corner pieces.
class BareTool : public vb::forms::Form {
 public:
  // The optional controls are left out altogether rather than hidden, so a lookup by name finds
  // nothing and the layout has to manage without them.
  BareTool(bool scrollBar, bool fight) : Form(QStringLiteral("Frm_Chart")) {
    add<vb::forms::PictureBox>(QStringLiteral("FPc_FncBt")).Move(0, 0, 4000, 400);
    add<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
    if (scrollBar) add<vb::forms::FlatScrollBar>(QStringLiteral("FVS_Code")).Move(0, 0, 255, 3000);
    if (fight) add<vb::forms::PictureBox>(QStringLiteral("FPc_Fight")).Move(0, 0, 200, 200);
  }
};

TEST_F(WindowServices, StandardToolWindowWithoutPanelsIsLaidOut) {
  struct Case {
    bool scrollBar, fight;
    int scrBr;
    int rowLeft;  // -1: right of the scroll bar
  };
  // The first case has no scroll bar, so the row starts at 30 although the option asks for a bar
  // on the left. In the second the row starts right of the bar: for a width of 255 that is 255 -
  // 15 + 30 = 270.
  const std::vector<Case> cases = {{false, false, 1, 30}, {true, false, 1, -1}, {true, true, 2, 30}, {true, true, 0, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scrollBar << c.fight << c.scrBr);
    Mod_SysInf::SysInf.set(store::SI::ScrBr, quint8(c.scrBr));
    // Each case gets a new window, so no position is left over from the case before.
    BareTool f(c.scrollBar, c.fight);
    f.Move(0, 0, 6000, 6000);
    const auto& row = *f.Controls.find(QStringLiteral("FPc_FncBt"));
    // Read before the layout, which may move the row but has to keep its height.
    const int rowHeight = row.Height();
    EXPECT_NO_THROW(Dsp_Scr_Bar(f));
    // Null in the first case. The next line reads the bar only for a rowLeft of -1, and that case
    // has one.
    const auto* bar = f.Controls.find(QStringLiteral("FVS_Code"));
    const int expectedLeft = c.rowLeft >= 0 ? c.rowLeft : bar->Width() - 15 + 30;
    EXPECT_EQ(row.Left(), expectedLeft);
    EXPECT_EQ(row.Top(), 0);
    EXPECT_EQ(row.Height(), rowHeight);
    if (bar) {
      EXPECT_EQ(bar->Visible(), c.scrBr != 0);
    }
  }
}

// A failure while a window is laid out names the window in the failure report's place.
TEST_F(WindowServices, ALayoutFailureNamesItsWindow) {
  Mod_SysInf::SysInf.set(store::SI::ScrBr, 1);
  BareTool f(true, false);
  f.Move(0, 0, 6000, 6000);
  // The layout calls this link, so an error thrown here makes Dsp_Scr_Bar fail on its way. The
  // trail is cleared before the call, so the place found below belongs to this failure.
  Srv_Links::Set_Acp_Inf = [](bool) { throw vb::Error(5); };
  vb::PlaceTrail::clear();
  EXPECT_THROW(Dsp_Scr_Bar(f), vb::Error);
  QStringList places;
  for (int i = 0; i < vb::PlaceTrail::count(); ++i)
    places << QString::fromUtf8(vb::PlaceTrail::at(i).place) + vb::PlaceTrail::at(i).detail;
  EXPECT_TRUE(places.contains(QStringLiteral("Mod_FormS -> Dsp_Scr_Bar Form=Frm_Chart"))) << places.join(u'/').toStdString();
  vb::PlaceTrail::clear();
  // The link outlives the test body; left in place it would make a later layout throw as well.
  Srv_Links::Set_Acp_Inf = nullptr;
}

TEST_F(WindowServices, ScrollBarMirrorsThePane) {
  auto& f = vb::forms::Forms::Get(QStringLiteral("Frm_Search"));
  f.Move(0, 0, 6000, 6000);
  auto& bar = *f.find<vb::forms::FlatScrollBar>(QStringLiteral("FVS_Code"));
  bar.setVisible(true);
  int changes = 0;
  bool flagSeen = true;
  // MMn_ScrFg has to be up whenever Set_Scr_Bar itself moves the bar. flagSeen starts true and
  // falls at the first Change without the flag, and the count of changes shows that the handler
  // ran at all; without it an event that never came would pass.
  bar.Change.connect([&] {
    ++changes;
    flagSeen = flagSeen && Mod_FormS::MMn_ScrFg;
  });
  pane->setCodePaneView(1);
  vbe::CodeModule* cm = pane->CodeModule();
  // 200 more lines give the bar a range to move in and make 40 a valid top line.
  QStringList filler;
  for (int i = 0; i < 200; ++i) filler << QStringLiteral("' line");
  cm->InsertLines(cm->CountOfLines() + 1, filler.join(QStringLiteral("\r\n")));
  pane->setTopLine(40);
  Set_Scr_Bar();
  const int n = cm->CountOfLines(), v = pane->CountOfVisibleLines();
  // The range ends at the last top line that still fills the pane: 200 lines with 30 of them
  // visible would give 171.
  EXPECT_EQ(bar.Max(), n - v + 1);
  EXPECT_EQ(bar.Value(), 40);
  EXPECT_TRUE(bar.Enabled());
  EXPECT_GT(changes, 0);
  EXPECT_TRUE(flagSeen);
  EXPECT_FALSE(Mod_FormS::MMn_ScrFg);

  // A failed pass leaves the flag set; the next pass that completes clears it.
  vbe_->setActiveCodePane(nullptr);
  EXPECT_THROW(Set_Scr_Bar(), vb::Error);
  EXPECT_TRUE(Mod_FormS::MMn_ScrFg);
  vbe_->setActiveCodePane(pane);
  Set_Scr_Bar();
  EXPECT_FALSE(Mod_FormS::MMn_ScrFg);
  EXPECT_EQ(bar.Value(), 40);
}

// The bar's range by the module's length: more than 32000 lines disable it at 1; a module no longer than the pane
// gives a range of one; a top line past the range's end reads as its end; an open dialog leaves the bar alone.
TEST_F(WindowServices, ScrollBarRangeByTheModulesLength) {
  auto& f = vb::forms::Forms::Get(QStringLiteral("Frm_Search"));
  f.Move(0, 0, 6000, 6000);
  auto& bar = *f.find<vb::forms::FlatScrollBar>(QStringLiteral("FVS_Code"));
  bar.setVisible(true);
  pane->setCodePaneView(1);
  vbe::CodeModule* cm = pane->CodeModule();
  const int visible = pane->CountOfVisibleLines();
  // The last case builds a module of visible - 1 lines, which has to be at least one.
  ASSERT_GT(visible, 1);
  struct Case {
    const char* name;
    int lines;
    int top;
    bool enabled;
    int max;  // -1: lines - visible + 1
    int value;  // -1: the top line; -2: the max
    // A value of 0 or less is not checked, as with the -3 of the disabled bar.
    int largeChange;
  };
  const std::vector<Case> cases = {
      {"32001 lines", 32001, 100, false, 1, 1, -3},
      {"32000 lines", 32000, 100, true, -1, -1, 5},
      {"top past the end", 32000, 31999, true, -1, -2, 5},
      {"shorter than the pane", visible - 1, 1, true, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cm->DeleteLines(1, cm->CountOfLines());
    QStringList filler;
    for (int i = 0; i < c.lines; ++i) filler << QStringLiteral("'");
    cm->InsertLines(1, filler.join(QStringLiteral("\r\n")));
    ASSERT_EQ(cm->CountOfLines(), c.lines);
    pane->setTopLine(c.top);
    // Starts from the opposite state, so the expected one can only come from Set_Scr_Bar.
    bar.setEnabled(!c.enabled);
    Set_Scr_Bar();
    const int max = c.max == -1 ? c.lines - visible + 1 : c.max;
    EXPECT_EQ(bar.Enabled(), c.enabled);
    EXPECT_EQ(bar.Min(), 1);
    EXPECT_EQ(bar.Max(), max);
    // The top line is read back from the pane rather than taken from the case, so the bar is
    // compared with what the pane really shows.
    EXPECT_EQ(bar.Value(), c.value == -1 ? pane->TopLine() : c.value == -2 ? max : c.value);
    if (c.largeChange > 0) {
      EXPECT_EQ(bar.LargeChange(), c.largeChange);
    }
  }
  QStringList filler;
  for (int i = 0; i < 1000; ++i) filler << QStringLiteral("'");
  // The last case left a module shorter than the pane. With 1000 more lines a top line of 200
  // would move the bar if no dialog were open, which makes the unchanged value 1 below meaningful.
  cm->InsertLines(1, filler.join(QStringLiteral("\r\n")));
  pane->setTopLine(1);
  Set_Scr_Bar();
  ASSERT_EQ(bar.Value(), 1);
  Mod_Main::MMn_DlgFg = true;
  pane->setTopLine(200);
  Set_Scr_Bar();
  EXPECT_EQ(bar.Value(), 1);
  Mod_Main::MMn_DlgFg = false;
}

// The object and control commands follow the module of the active code window: a form module turns on the control
// information, the code/object switch and tag 150; a class module none of them; without a code window open all
// are off. The IDE's own commands the add-in watches are enabled again on every call.
TEST_F(WindowServices, ObjectAndControlCommandsFollowTheModuleType) {
  FakeBar tb({QStringLiteral("150"), QStringLiteral("278")});
  Mod_Main::MMn_CBrTB = &tb;
  FakeBar codeBar({QStringLiteral("定義(&D)"), QStringLiteral("切り取り(&T)"), QStringLiteral("貼り付け(&P)")});
  FakeBar editBar({QStringLiteral("ｺﾒﾝﾄ ﾌﾞﾛｯｸ"), QStringLiteral("非ｺﾒﾝﾄ ﾌﾞﾛｯｸ")});
  // Disabled by direct assignment, so the enabled states checked after the loop come from
  // Set_Obj_Btn.
  for (FakeBar* bar : {&codeBar, &editBar})
    for (const auto& c : bar->ctls) c->enabled_ = false;
  Srv_Links::ideCommandBar = [&](const QString& name) -> Srv_Bar* {
    return name == QLatin1String("Code Window") ? &codeBar : name == QStringLiteral("編集") ? &editBar : nullptr;
  };
  auto& list = vb::forms::Forms::Get(QStringLiteral("Frm_List"));
  auto& buttons = list.find<vb::forms::Toolbar>(QStringLiteral("FTb_FncBt"))->Buttons();
  vbe_->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_MSForm, QStringLiteral("UserForm1"),
                                              {QStringLiteral("Option Explicit")});
  struct Case {
    const char* module;
    bool object, control;
  };
  // The form comes first, so for the two modules after it the call has to switch the form's
  // commands off again instead of finding them off.
  for (const Case& c : {Case{"UserForm1", true, true}, Case{"Class1", false, false}, Case{"Module1", false, false}}) {
    SCOPED_TRACE(c.module);
    vbe::CodePane* p = vbe_->ActiveVBProject()->VBComponents().Item(QLatin1String(c.module))->CodeModule()->CodePane();
    p->Show();
    // The captions are part of what Set_Obj_Btn reads, so the shown pane, the IDE caption and the
    // code window caption have to name the same module before the call.
    win32::WindowRegistry::instance().setCaption(
        ide, QStringLiteral("Microsoft Visual Basic for Applications - db1.accdb - [%1 (コード)]").arg(QLatin1String(c.module)));
    win32::WindowRegistry::instance().setCaption(code, p->Window()->Caption());
    Set_Obj_Btn(true);
    EXPECT_EQ(tb.enabled(QStringLiteral("150")), c.object);
    EXPECT_EQ(buttons.Item(QStringLiteral("N_Code")).Enabled(), c.object);
    EXPECT_EQ(buttons.Item(QStringLiteral("Frm_Inform")).Enabled(), c.control);
    EXPECT_TRUE(tb.enabled(QStringLiteral("278")));
  }
  for (FakeBar* bar : {&codeBar, &editBar})
    for (const auto& c : bar->ctls) EXPECT_TRUE(c->enabled_) << c->Caption().toStdString();
  // The link captures the two bars of this test by reference and must not outlive them.
  Srv_Links::ideCommandBar = nullptr;
}

TEST_F(WindowServices, CommandStatesFollowTheIde) {
  // 999 is a tag Set_Obj_Btn does not handle; the test checks further down that it is never
  // written.
  FakeBar tb({QStringLiteral("131"), QStringLiteral("150"), QStringLiteral("154"), QStringLiteral("999")});
  Mod_Main::MMn_CBrTB = &tb;
  auto& list = vb::forms::Forms::Get(QStringLiteral("Frm_List"));
  Mod_Main::MMn_PrcHs = std::make_unique<vb::KeyedCollection<QString>>();

  // Editing a standard module without a history entry.
  Set_Obj_Btn(true);
  // 131 goes with the open code window, 150 with a module that has an object to switch to, and 154
  // with a history entry for the caret member. The history is still empty here, so only 131 is on.
  EXPECT_TRUE(tb.enabled(QStringLiteral("131")));
  EXPECT_FALSE(tb.enabled(QStringLiteral("150")));
  EXPECT_FALSE(tb.enabled(QStringLiteral("154")));
  auto& buttons = list.find<vb::forms::Toolbar>(QStringLiteral("FTb_FncBt"))->Buttons();
  EXPECT_FALSE(buttons.Item(QStringLiteral("Frm_Inform")).Enabled());
  EXPECT_TRUE(buttons.Item(QStringLiteral("N_HSet")).Enabled());
  EXPECT_FALSE(list.Controls.find(QStringLiteral("Frm_List"))->Enabled());
  EXPECT_TRUE(list.Controls.find(QStringLiteral("Frm_Search"))->Enabled());

  // With a history entry for the caret member (recorded as an edit records it) tag 154 comes on; nothing is written
  // twice.
  Set_Sif_Inf();
  ASSERT_EQ(Mod_Main::MMn_PrcHs->Count(), 1);
  // A copy of the counts before the second call. 131 is on already, so its count must not move; a
  // tag that was never written has no entry in the map, which is taken as 0.
  const auto before = tb.writes;
  Set_Obj_Btn(true);
  EXPECT_TRUE(tb.enabled(QStringLiteral("154")));
  EXPECT_EQ(tb.writes[QStringLiteral("131")], before.count(QStringLiteral("131")) ? before.at(QStringLiteral("131")) : 0);
  EXPECT_EQ(tb.writes.count(QStringLiteral("999")), 0u);

  // Leaving the code window turns the editing commands off; a locked project changes nothing.
  win32::WindowRegistry::instance().setCaption(ide, QStringLiteral("Microsoft Visual Basic for Applications - db1.accdb [実行中]"));
  Set_Obj_Btn(true);
  EXPECT_FALSE(tb.enabled(QStringLiteral("131")));
  win32::WindowRegistry::instance().setCaption(ide, QStringLiteral("Microsoft Visual Basic for Applications - db1.accdb - [Module1 (コード)]"));
  // The caption names the module again, which would bring 131 back. It stays off because the
  // project is locked, and that shows the call left the commands as they were.
  vbe_->ActiveVBProject()->setProtection(vbe::vbext_pp_locked);
  Set_Obj_Btn(true);
  EXPECT_FALSE(tb.enabled(QStringLiteral("131")));
}

TEST_F(WindowServices, FirstCodeWindowIsMaximisedOnce) {
  Mod_SysInf::SysInf.set(store::SI::WinSz, 1);
  Set_Obj_Btn(true);
  EXPECT_EQ(pane->Window()->WindowState(), vbe::vbext_ws_Maximize);
  // Puts the window back to normal, as a user might; the second call must leave it so, because the
  // option was spent on the first.
  pane->Window()->setWindowState(vbe::vbext_ws_Normal);
  Set_Obj_Btn(true);
  EXPECT_EQ(pane->Window()->WindowState(), vbe::vbext_ws_Normal);
}

// The VB6 edition counts designer windows with the code windows: with only a form's designer open, the object
// switch (tag 150, "N_Code") and the control information come on while the editing commands stay off, and the
// maximise option takes that designer, once. A locked project is refreshed like any other there.
TEST_F(WindowServices, TheVb6EditionCountsDesignersAndRefreshesALockedProject) {
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  FakeBar tb({QStringLiteral("131"), QStringLiteral("150"), QStringLiteral("278")});
  Mod_Main::MMn_CBrTB = &tb;
  auto& list = vb::forms::Forms::Get(QStringLiteral("Frm_List"));
  auto& buttons = list.find<vb::forms::Toolbar>(QStringLiteral("FTb_FncBt"))->Buttons();
  vbe::VBComponent* form = vbe_->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_VBForm, QStringLiteral("Form1"),
                                                                         {QStringLiteral("Option Explicit")});
  Mod_SysInf::SysInf.set(store::SI::WinSz, 1);
  // With the code window closed, the designer is the one window left to count and to maximise.
  pane->Window()->Close();
  vbe::Window* designer = form->DesignerWindow();
  ASSERT_NE(designer, nullptr);
  designer->setVisible(true);
  designer->SetFocus();
  win32::WindowRegistry::instance().setCaption(ide, QStringLiteral("db1 - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [Form1 (Form)]"));
  Set_Obj_Btn(true);
  EXPECT_EQ(Cnt_Des_Win(), 1);
  EXPECT_TRUE(tb.enabled(QStringLiteral("150")));
  EXPECT_TRUE(buttons.Item(QStringLiteral("N_Code")).Enabled());
  EXPECT_TRUE(buttons.Item(QStringLiteral("Frm_Inform")).Enabled());
  EXPECT_FALSE(tb.enabled(QStringLiteral("131")));
  EXPECT_FALSE(buttons.Item(QStringLiteral("N_HSet")).Enabled());
  EXPECT_EQ(designer->WindowState(), vbe::vbext_ws_Maximize);
  designer->setWindowState(vbe::vbext_ws_Normal);
  Set_Obj_Btn(true);
  EXPECT_EQ(designer->WindowState(), vbe::vbext_ws_Normal);

  // Back in a standard module's code window: the editing commands come on, the form's go off. A locked project
  // is refreshed too (without the module-type flags, which need the module the locked project does not name).
  pane->Show();
  pane->Window()->SetFocus();
  win32::WindowRegistry::instance().setCaption(ide, QStringLiteral("db1 - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [Module1 (ｺｰﾄﾞ)]"));
  win32::WindowRegistry::instance().setCaption(code, pane->Window()->Caption());
  Set_Obj_Btn(true);
  // The designer is still open and the code window is back, so both are counted.
  EXPECT_EQ(Cnt_Des_Win(), 2);
  EXPECT_TRUE(tb.enabled(QStringLiteral("131")));
  EXPECT_TRUE(buttons.Item(QStringLiteral("N_HSet")).Enabled());
  EXPECT_FALSE(tb.enabled(QStringLiteral("150")));
  EXPECT_FALSE(buttons.Item(QStringLiteral("Frm_Inform")).Enabled());
  EXPECT_EQ(pane->Window()->WindowState(), vbe::vbext_ws_Normal);  // the option was used up on the designer
  vbe_->ActiveVBProject()->setProtection(vbe::vbext_pp_locked);
  // 131 and 278 are switched off by hand, so finding them on afterwards proves that the locked
  // project was refreshed. 150 is left out, because it depends on the module-type flags that the
  // argument false omits.
  for (FakeCtl* c : {tb.ctls[0].get(), tb.ctls[2].get()}) c->enabled_ = false;
  Set_Obj_Btn(false);
  EXPECT_TRUE(tb.enabled(QStringLiteral("131")));
  EXPECT_TRUE(tb.enabled(QStringLiteral("278")));
}

// In the VB6 edition the object switch follows every module with a designer (forms, MDI forms, user controls,
// designers) and the control information only forms and MDI forms; without the module-type flags both stay off even for a form. Each tool
// window disables its own entry of the function menu.
TEST_F(WindowServices, TheVb6EditionTakesTheDesignerAndFormFlagsFromTheModuleType) {
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  FakeBar tb({QStringLiteral("131"), QStringLiteral("150")});
  Mod_Main::MMn_CBrTB = &tb;
  auto& list = vb::forms::Forms::Get(QStringLiteral("Frm_List"));
  auto& buttons = list.find<vb::forms::Toolbar>(QStringLiteral("FTb_FncBt"))->Buttons();
  vbe::VBComponents& all = vbe_->ActiveVBProject()->VBComponents();
  all.Add(vbe::vbext_ct_VBForm, QStringLiteral("Form1"), {QStringLiteral("Option Explicit")});
  all.Add(vbe::vbext_ct_UserControl, QStringLiteral("ctlBox"), {QStringLiteral("Option Explicit")});
  all.Add(vbe::vbext_ct_ActiveXDesigner, QStringLiteral("dsrReport"), {QStringLiteral("Option Explicit")});
  all.Add(vbe::vbext_ct_VBMDIForm, QStringLiteral("mdiShell"), {QStringLiteral("Option Explicit")});
  struct Case {
    const char* module;
    bool flags;  // the argument: compute the module-type flags
    bool object, control;
  };
  // The two expected values differ for ctlBox and dsrReport, which have a designer but are not
  // forms. Form1 appears twice: with the flags both commands are on, without them both stay off
  // for the very same module.
  const Case cases[] = {
      {"Form1", true, true, true},      {"ctlBox", true, true, false}, {"dsrReport", true, true, false},
      {"mdiShell", true, true, true},   {"Class1", true, false, false}, {"Form1", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.module) + (c.flags ? " with the flags" : " without the flags"));
    const QString module = QString::fromLatin1(c.module);
    vbe::CodePane* p = all.Item(module)->CodeModule()->CodePane();
    p->Show();
    p->Window()->SetFocus();
    win32::WindowRegistry::instance().setCaption(
        ide, QStringLiteral("db1 - Microsoft Visual Basic [ﾃﾞｻﾞｲﾝ] - [") + module + QStringLiteral(" (ｺｰﾄﾞ)]"));
    win32::WindowRegistry::instance().setCaption(code, p->Window()->Caption());
    Set_Obj_Btn(c.flags);
    EXPECT_EQ(tb.enabled(QStringLiteral("150")), c.object);
    EXPECT_EQ(buttons.Item(QStringLiteral("N_Code")).Enabled(), c.object);
    EXPECT_EQ(buttons.Item(QStringLiteral("Frm_Inform")).Enabled(), c.control);
    // The editing commands follow the open code window and not the flags, so they are on in all
    // six cases, the last one included.
    EXPECT_TRUE(tb.enabled(QStringLiteral("131")));
    EXPECT_TRUE(buttons.Item(QStringLiteral("N_HSet")).Enabled());
    EXPECT_FALSE(list.Controls.find(QStringLiteral("Frm_List"))->Enabled());
    EXPECT_TRUE(list.Controls.find(QStringLiteral("Frm_Search"))->Enabled());
  }
}

}  // namespace

namespace {

// Sets up Frm_Search with a drop-down list and a list mode of its own. Hook_Links::listMode and
// setListMode read and write the field mode, so a test can choose the starting mode and see
// whether the code changed it.
class ResultView : public WindowServices {
 protected:
  void SetUp() override {
    WindowServices::SetUp();
    // The tests call Ctl_RVw_Rsz directly; with the link of the same name empty it is not reached
    // through Hook_Links as well.
    Hook_Links::Ctl_RVw_Rsz = nullptr;
    f = &vb::forms::Forms::Get(QStringLiteral("Frm_Search"));
    f->add<vb::forms::CommandButton>(QStringLiteral("FBt_RevRH"), f->Controls.find(QStringLiteral("FPc_CmdBt")));
    list = &f->add<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
    list->Move(500, 1000, 1500, 1500);
    // Hidden at the start, because an open drop-down would keep the area from being adjusted.
    list->setVisible(false);
    f->Move(0, 0, 6000, 6000);
    f->Show();
    // Presents Frm_Search, by name and window handle, as the current tool window.
    toolInfo = {QStringLiteral("Frm_Search"), f->hWnd(), true, 0, {}, {}};
    Hook_Links::listMode = [this](const QString&) { return mode; };
    Hook_Links::setListMode = [this](const QString&, int m) { mode = m; };
  }
  vb::forms::Form* f = nullptr;
  vb::forms::ListView* list = nullptr;
  int mode = 1;
  int baseTop() { return f->Controls.find(QStringLiteral("FPc_Base"))->Top(); }
  int cmdTop() { return f->Controls.find(QStringLiteral("FPc_CmdBt"))->Top(); }
};

TEST_F(ResultView, LayoutByListSizeMode) {
  // SrcLMd 1 turns the automatic adjustment off and 0 turns it on. The argument 1 lays the window
  // out for the current mode, while 2 is the pass made by the timer.
  Mod_SysInf::SysInf.set(store::SI::SrcLMd, 1);
  mode = 0;
  Ctl_RVw_Rsz(1);
  // In mode 0 the base moves up to the top of the command strip and takes its room; in mode 1 it
  // starts 30 twips below the strip.
  EXPECT_EQ(baseTop(), cmdTop());
  mode = 1;
  Ctl_RVw_Rsz(1);
  EXPECT_EQ(baseTop(), cmdTop() + f->Controls.find(QStringLiteral("FPc_CmdBt"))->Height() + 30);
  // With the adjustment off the mouse and the timer never move it.
  win32::InputState::setCursor({-2000, -2000});
  mode = 0;
  Ctl_RVw_Rsz(2);
  EXPECT_EQ(mode, 0);
  // With it on, the timer brings the window back to its setting once the mouse is away.
  Mod_SysInf::SysInf.set(store::SI::SrcLMd, 0);
  mode = 1;
  Ctl_RVw_Rsz(2);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(baseTop(), cmdTop());
  // An open drop-down keeps the area where it is.
  mode = 1;
  list->setVisible(true);
  Ctl_RVw_Rsz(2);
  EXPECT_EQ(mode, 1);
  list->setVisible(false);
  // So does the search-kind list while it is dropped down.
  auto& kinds = f->add<vb::forms::ComboBox>(QStringLiteral("FCx_Object"), f->Controls.find(QStringLiteral("FPc_CmdBt")));
  kinds.AddItem(QStringLiteral("文字列"));
  kinds.AddItem(QStringLiteral("パターン"));
  win32::SendMessage(kinds.hWnd(), 0x014F, 1, 0);  // CB_SHOWDROPDOWN
  Ctl_RVw_Rsz(2);
  EXPECT_EQ(mode, 1);
  // With the list closed the next pass does adjust the area, which shows that the open list alone
  // had held it.
  win32::SendMessage(kinds.hWnd(), 0x014F, 0, 0);
  Ctl_RVw_Rsz(2);
  EXPECT_EQ(mode, 0);
}

// The list's Tag carries the state from one call to the next. While the pointer has not been at
// the list, a distant pointer leaves it open. 20 pixels right of its edge counts as reached and
// sets the tag to Mouse; at 30 pixels the next call closes the list.
TEST_F(ResultView, DropDownClosesOnlyAfterTheMouseReachedIt) {
  list->setVisible(true);
  list->setTag(QString());
  win32::InputState::setCursor({-2000, -2000});
  Ctl_DDL_Viw();
  EXPECT_TRUE(list->Visible());
  win32::RECT r{};
  win32::GetWindowRect(list->hWnd(), r);
  win32::InputState::setCursor({r.right + 20, r.top});
  Ctl_DDL_Viw();
  EXPECT_EQ(list->Tag(), QStringLiteral("Mouse"));
  win32::InputState::setCursor({r.right + 30, r.top});
  Ctl_DDL_Viw();
  EXPECT_FALSE(list->Visible());
}

}  // namespace

namespace {

// Connects the hook links to the real move, focus and history functions, so the simulated keys of
// a test run through the hooks into the code under test.
class WindowMoves : public WindowServices {
 protected:
  void SetUp() override {
    WindowServices::SetUp();
    // The work area is 40 pixels lower than the screen, so the lower bound of a move shows that it
    // is taken from the work area, 960, and not from the screen, 1000.
    win32::SystemInfo::setScreen(QRect(0, 0, 1600, 1000), QRect(0, 0, 1600, 960));
    Hook_Links::Mov_Window = [] { ::Mov_Window(); };
    Hook_Links::Chg_Focus = [] { ::Chg_Focus(); };
    Hook_Links::Mov_Prc_Key = [](int s) { ::Mov_Prc_Key(s); };
    // This call is only recorded through note(), so a test can look for it in the log without a
    // resize taking place.
    Hook_Links::Rev_Win_Siz = [this](const QString& f, int m) { note(QStringLiteral("Rev_Win_Siz:%1:%2").arg(f).arg(m)); };
  }
  void TearDown() override {
    // The screen size is global state and is put back before the base teardown.
    win32::SystemInfo::reset();
    WindowServices::TearDown();
  }
};

// Ctrl+arrow moves an add-in window 10 pixels while it stays on the screen's left and top and 200 pixels inside
// the work area's right and bottom.
TEST_F(WindowMoves, CtrlArrowMovesTheWindowWithinBounds) {
  auto& f = vb::forms::Forms::Get(QStringLiteral("Frm_Search"));
  f.Show();
  f.setBorderStyle(2);
  const win32::HWND h = f.hWnd();
  struct Case {
    int left, top, vk, newLeft, newTop;
  };
  // The right limit for the left edge is 1600 - 200 = 1400: from 1385 a step reaches 1395, but
  // from there it would reach 1405, so the window stays. The lower limit for the top edge is 960 -
  // 200 = 760: 750 may move, 755 may not. On the left, 10 goes to 0, while 5 would go to -5 and
  // stays. A step that does not fit is dropped, not shortened.
  const std::vector<Case> cases = {{5, 50, win32::VK_LEFT, 5, 50},      {10, 50, win32::VK_LEFT, 0, 50},
                                   {50, 9, win32::VK_UP, 50, 9},        {50, 10, win32::VK_UP, 50, 0},
                                   {1385, 50, win32::VK_RIGHT, 1395, 50}, {1395, 50, win32::VK_RIGHT, 1395, 50},
                                   {50, 750, win32::VK_DOWN, 50, 760},  {50, 755, win32::VK_DOWN, 50, 755}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left * 10000 + c.top);
    win32::MoveWindow(h, c.left, c.top, 300, 200, true);
    win32::InputState::setCursor({500, 500});
    keyDown(h, win32::VK_CONTROL);
    keyDown(h, c.vk);
    keyUp(h, c.vk);
    keyUp(h, win32::VK_CONTROL);
    win32::RECT r{};
    win32::GetWindowRect(h, r);
    EXPECT_EQ(r.left, c.newLeft);
    EXPECT_EQ(r.top, c.newTop);
    EXPECT_EQ(r.right - r.left, 300);
    const win32::POINT moved = win32::InputState::cursor();
    // A case moves along one axis at most, so the sum of both differences stands for the move:
    // going from left 10 to 0 gives -10 for the window and for the pointer.
    EXPECT_EQ(moved.x - 500 + moved.y - 500, c.newLeft - c.left + c.newTop - c.top);  // the pointer follows
  }
}

TEST_F(WindowMoves, CtrlBWalksBackThroughTheHistory) {
  Mod_Main::MMn_PrcHs = std::make_unique<vb::KeyedCollection<QString>>();
  Mod_Main::MMn_PrcHs->Add(QStringLiteral("00002Module1.Helper"), Srv_His_Key(QStringLiteral("Module1"), QStringLiteral("Helper")));
  Mod_Main::MMn_PrcHs->Add(QStringLiteral("00003Module1.Calc"), Srv_His_Key(QStringLiteral("Module1"), QStringLiteral("Calc")));
  keyDown(code, win32::VK_CONTROL);
  std::vector<int> lines;
  for (int i = 0; i < 3; ++i) {
    // The jump leaves the IDE's main window active in the model; the programmer is still in the code window.
    vbe_->setActiveWindow(pane->Window());
    keyDown(code, 'B');
    keyUp(code, 'B');
    int sl, sc, el, ec;
    pane->GetSelection(sl, sc, el, ec);
    lines.push_back(sl);
  }
  keyUp(code, win32::VK_CONTROL);
  EXPECT_EQ(lines, (std::vector<int>{10, 5, 5}));
  EXPECT_EQ(Mod_Post::MPs_HisIx, 2);
}

TEST_F(WindowMoves, F11RestoresTheToolWindowAndPutsThePointerInItsCorner) {
  auto& f = vb::forms::Forms::Get(QStringLiteral("Frm_Search"));
  f.Show();
  f.setWindowState(1);
  toolInfo = {QStringLiteral("Frm_Search"), f.hWnd(), true, 1, {}, {}};
  // Empties the log, so the entry looked for below was made by the key press.
  take();
  chord(code, 0, win32::VK_F11);
  EXPECT_EQ(f.WindowState(), 0);
  EXPECT_TRUE(take().contains(QStringLiteral("Rev_Win_Siz:Frm_Search:1")));
  // The corner is measured on the window in the foreground after the key press, so the check also
  // fails if another window was brought to the front.
  win32::RECT r{};
  win32::GetWindowRect(win32::GetForegroundWindow(), r);
  EXPECT_EQ(win32::InputState::cursor(), (win32::POINT{r.left + 17, r.top + 17}));
}

TEST_F(WindowMoves, MultiWindowDisplayCascadesTheOtherWindows) {
  // The order of these three Get calls is the loading order, and the cascade runs through it
  // backwards. Changing it would swap the positions expected below.
  auto& search = vb::forms::Forms::Get(QStringLiteral("Frm_Search"));
  auto& list = vb::forms::Forms::Get(QStringLiteral("Frm_List"));
  auto& report = vb::forms::Forms::Get(QStringLiteral("Frm_Report"));
  search.Move(6000, 1000, 4000, 4000);
  toolInfo = {QStringLiteral("Frm_Search"), search.hWnd(), true, 0, {}, {}};
  Mod_SysInf::SysInf.set(store::SI::WinDs0, 0);
  Set_Win_Dis();
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::WinDs0), 1);
  // One step is 36 pixels or 540 twips to the left and down. The report window takes the first
  // step and stands at 5460, the list window the second at 4920, 540 twips lower than the report.
  EXPECT_EQ(report.Left(), 6000 - 36 * 15);  // last loaded first
  EXPECT_EQ(list.Left(), 6000 - 72 * 15);
  EXPECT_EQ(list.Top() - report.Top(), 36 * 15);
  EXPECT_TRUE(list.Visible());
  // The call works as a switch: the first one set WinDs0 from 0 to 1 and showed the other windows,
  // and this one hides them again.
  Set_Win_Dis();
  EXPECT_FALSE(list.Visible());
  EXPECT_FALSE(report.Visible());
}

}  // namespace
