// The control-information window driven as a user drives it: its code scroll bar laid out by the framework and
// scrolling the code pane, mouse clicks and keys on the control list, and the items of its pop-up menu.
#include "ctlinfo_fixture.h"

#include "core/hooks/window_moves.h"
#include "core/hooks/window_services.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/input_state.h"
#include "support/header_drag.h"
#include "support/in_event_loop.h"
#include "ui/framework/mod_form.h"
#include "support/popup_items.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

using namespace ctltest;
using vb::forms::ListItem;

namespace {

class InformInput : public CtlInfoTest {
 protected:
  void SetUp() override {
    CtlInfoTest::SetUp();
    // The modifier keys of a click reach the key state as in the host program.
    win32::MessageHook::install();
    Hooks_Register_Links();
    // The framework's panel layout and window switch, linked as the add-in links them.
    Frm_Links::Dsp_Scr_Bar = [](vb::forms::Form& form) {
      Mod_Form::Dsp_Scr_Bar_Std(form);
      ::Dsp_Scr_Bar(form);
    };
    Frm_Links::Set_Scr_Bar = [] { ::Set_Scr_Bar(); };
    Frm_Links::Chg_Window = [](vb::forms::Form* form, const QString& module) {
      ::Chg_Window(form ? form->Name() : QString(), module);
    };
    Hook_Links::Chg_Focus = [this] { ++focusMoves; };
  }
  void TearDown() override {
    vb::forms::setPopupRunner({});
    Frm_Links::Dsp_Scr_Bar = {};
    Frm_Links::Set_Scr_Bar = {};
    Frm_Links::Chg_Window = {};
    CtlInfoTest::TearDown();
  }
  QRect rowRect(Frm_Inform& f, const QString& name) {
    ListItem* r = row(f, name);
    EXPECT_TRUE(r);
    auto& list = f.controlList();
    return list.view()->visualRect(list.model()->index(r ? r->Index() - 1 : 0, 0));
  }
  int focusMoves = 0;
};

// The bar stands on the side the option names, or is hidden; the panes make room for it; paging it scrolls the
// code pane, and the framework sets its range from the pane.
TEST_F(InformInput, CodeScrollBarFollowsTheOptionAndScrollsTheCodePane) {
  vbe::CodeModule* code = project->VBComponents().Item(QStringLiteral("Form_frmTabs"))->CodeModule();
  for (int i = 0; i < 300; ++i) code->InsertLines(code->CountOfLines() + 1, QStringLiteral("' line %1").arg(i));
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  auto* bar = f.find<vb::forms::FlatScrollBar>(QStringLiteral("FVS_Code"));
  ASSERT_TRUE(bar);
  auto* base = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  for (int side : {2, 1, 0}) {
    SCOPED_TRACE(side);
    Mod_SysInf::SysInf.set(store::SI::ScrBr, quint8(side));
    f.Move(0, 0, 9135, 8400 + 150 * side);  // a resize lays the window out again
    EXPECT_EQ(bar->Visible(), side != 0);
    if (side == 2) {
      EXPECT_EQ(bar->Left(), f.ScaleWidth() - bar->Width());
      EXPECT_LE(base->Left() + base->Width(), bar->Left());
    } else if (side == 1) {
      EXPECT_GE(base->Left(), bar->Left() + bar->Width());
    } else {
      EXPECT_EQ(base->Left(), 30);
    }
  }

  Mod_SysInf::SysInf.set(store::SI::ScrBr, quint8(2));
  f.Move(0, 0, 9135, 9045);
  vbe::CodePane* pane = vbe.ActiveCodePane();
  pane->setCodePaneView(1);
  pane->setTopLine(1);
  ::Set_Scr_Bar();
  const int visible = pane->CountOfVisibleLines();
  EXPECT_EQ(bar->Max(), code->CountOfLines() - visible + 1);
  EXPECT_EQ(bar->Value(), 1);
  auto* slider = qobject_cast<QScrollBar*>(bar->widget());
  ASSERT_TRUE(slider);
  slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_GT(bar->Value(), 1);
  EXPECT_EQ(pane->TopLine(), bar->Value());
}

// A Ctrl+click on a row writes the control's name at the code caret and does nothing else: no designer selection,
// no event list of that row. Ctrl+I writes it again and hands the focus to the code window.
TEST_F(InformInput, CtrlClickAndCtrlIWriteTheNameAtTheCodeCaret) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  vbe::CodePane* pane = vbe.ActiveCodePane();
  vbe::CodeModule* code = pane->CodeModule();
  code->InsertLines(code->CountOfLines() + 1, QStringLiteral("    x = "));
  const int line = code->CountOfLines();
  pane->SetSelection(line, 9, line, 9);
  row(f, QStringLiteral("cmdGo"))->setSelected(true);
  f.FLv_Cntrl_ItemClick();
  const QStringList before = events(f);
  for (int i = 0; i < Mod_FormS::MMn_AcsOb->Count(); ++i) Mod_FormS::MMn_AcsOb->Item(i)->setInSelection(false);

  auto* viewport = f.controlList().view()->viewport();
  inEventLoop([&] { QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowRect(f, QStringLiteral("Text10")).center()); });
  EXPECT_EQ(code->Lines(line, 1), QStringLiteral("    x = Text10"));
  EXPECT_FALSE(control(QStringLiteral("Text10"))->InSelection());
  EXPECT_EQ(events(f), before);
  EXPECT_EQ(focusMoves, 0);
  EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("Text10"));

  inEventLoop([&] { QTest::keyClick(f.controlList().view(), Qt::Key_I, Qt::ControlModifier); });
  EXPECT_EQ(code->Lines(line, 1), QStringLiteral("    x = Text10Text10"));
  EXPECT_EQ(focusMoves, 1);

  // A plain click on a row selects the control in the designer and lists its events.
  inEventLoop([&] { QTest::mouseClick(viewport, Qt::LeftButton, {}, rowRect(f, QStringLiteral("Text10")).center()); });
  EXPECT_TRUE(control(QStringLiteral("Text10"))->InSelection());
  EXPECT_EQ(events(f), (QStringList{"Click/C_Event", "Load/C_FrmEv", "Open/C_FrmEv"}));
}

// A click on a row's tab column selects the control and lists its events, as a click on its name does; with Shift
// held it selects nothing and lists nothing new.
TEST_F(InformInput, AClickOnTheTabColumnSelectsTheRowAndAShiftClickThereNothing) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  row(f, QStringLiteral("cmdGo"))->setSelected(true);
  f.FLv_Cntrl_ItemClick();
  const QStringList before = events(f);
  auto& list = f.controlList();
  auto* viewport = list.view()->viewport();
  const auto tabCell = [&](const QString& name) {
    const QRect r = rowRect(f, name);
    return list.view()->visualRect(list.model()->index(list.view()->indexAt(r.center()).row(), 1)).center();
  };
  ASSERT_GT(list.ColumnHeaders().Item(2).Width(), 0);
  win32::InputState::setKeyDown(win32::VK_SHIFT, true);
  inEventLoop([&] { QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, tabCell(QStringLiteral("Text10"))); });
  win32::InputState::setKeyDown(win32::VK_SHIFT, false);
  EXPECT_EQ(list.SelectedItem(), row(f, QStringLiteral("cmdGo")));
  EXPECT_FALSE(control(QStringLiteral("Text10"))->InSelection());
  EXPECT_EQ(events(f), before);
  inEventLoop([&] { QTest::mouseClick(viewport, Qt::LeftButton, {}, tabCell(QStringLiteral("Text10"))); });
  EXPECT_EQ(list.SelectedItem(), row(f, QStringLiteral("Text10")));
  EXPECT_TRUE(control(QStringLiteral("Text10"))->InSelection());
  EXPECT_EQ(events(f), (QStringList{"Click/C_Event", "Load/C_FrmEv", "Open/C_FrmEv"}));
}

// The pop-up menu offers the designer while the code is edited and the code while the designer is in front; the
// item switches the window and the owner of the control-information window with it.
TEST_F(InformInput, PopupSwitchesBetweenTheCodeAndTheDesigner) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  const qintptr host = win32::WindowRegistry::instance().registerWindow(
      win32::WindowSpec{QStringLiteral("OMain"), QStringLiteral("Microsoft Access - 受注管理"), 0, 0,
                        win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(0, 0, 1200, 900)});
  Mod_Main::MMn_HstWH = host;
  QStringList offered;
  QString pick;
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
    offered = vyxtest::offeredItems(menu);
    for (QAction* a : menu.actions())
      if (a->isVisible() && a->text() == pick) a->trigger();
  });
  auto* viewport = f.controlList().view()->viewport();
  const QPoint at = rowRect(f, QStringLiteral("Text10")).center();

  // The code window is in front: the pop-up offers the designer, which then owns the window.
  pick = QStringLiteral("オブジェクト（フォーム）を表示");
  inEventLoop([&] { QTest::mouseClick(viewport, Qt::RightButton, {}, at); });
  EXPECT_TRUE(offered.contains(pick)) << offered.join(u',').toStdString();
  EXPECT_FALSE(offered.contains(QStringLiteral("コードを表示")));
  EXPECT_TRUE(offered.contains(QStringLiteral("クリップボードにコピー")));
  EXPECT_EQ(win32::GetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT), host);

  // The designer is in front: the pop-up offers the code, shows the form's module and gives the window to the IDE.
  vbe::CodePane* other = project->VBComponents().Item(1)->CodeModule()->CodePane();
  if (other->CodeModule()->Parent()->Name() != u"Form_frmTabs") {
    other->Show();
    vbe.setActiveCodePane(other);
  }
  win32::WindowRegistry::instance().activate(host);
  pick = QStringLiteral("コードを表示");
  inEventLoop([&] { QTest::mouseClick(viewport, Qt::RightButton, {}, at); });
  EXPECT_TRUE(offered.contains(pick)) << offered.join(u',').toStdString();
  EXPECT_EQ(vbe.ActiveCodePane()->CodeModule()->Parent()->Name(), QStringLiteral("Form_frmTabs"));
  EXPECT_EQ(win32::GetForegroundWindow(), Mod_Main::MMn_VBIWH);

  // On the event list the pop-up has no copy items.
  inEventLoop([&] {
    QTest::mouseClick(f.eventList().view()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  });
  EXPECT_FALSE(offered.contains(QStringLiteral("クリップボードにコピー")));
}

}  // namespace

namespace {

// Drags a column's header by the mouse and drops it on the left part of another column's header.
void dragHeader(QHeaderView* header, int column, int onto) {
  vyxtest::dragHeader(header, column, QPoint(header->sectionViewportPosition(onto) + 4, header->height() / 2));
}

void clickHeader(QHeaderView* header, int column) {
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Both lists let the user move their columns by dragging the headers. The user drags the property column of the
// control list before "Tab": the columns keep their meaning, a click on "Tab" still sorts by tab order, one on
// "コントロール名" by name, and the copy keeps its order of fields.
TEST_F(InformInput, HeadersOfBothListsMoveByDraggingAndKeepTheirMeaning) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  row(f, QStringLiteral("Text10"))->setSelected(true);
  f.FLv_Cntrl_ItemClick();
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.eventList().AllowColumnReorder());
  EXPECT_TRUE(f.controlList().AllowColumnReorder());
  QHeaderView* header = f.controlList().view()->header();
  f.controlList().view()->grab();
  ASSERT_GT(header->sectionSize(1), 8);
  inEventLoop([&] { dragHeader(header, 2, 1); });
  EXPECT_EQ(header->visualIndex(2), 1);
  EXPECT_EQ(header->visualIndex(1), 2);
  // The moved property column's header still steps to the next property choice.
  auto* choice = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_ProSb"));
  const int chosen = choice->ListIndex();
  inEventLoop([&] { clickHeader(header, 2); });
  EXPECT_EQ(choice->ListIndex(), chosen + 1);
  inEventLoop([&] { clickHeader(header, 1); });
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CtlSeq), 1);
  EXPECT_EQ(names(f), (QStringList{"Text10", "tabMain", "pg1", "pg2", "Text1", "lblText1", "cmdGo", "Line1"}));
  inEventLoop([&] { clickHeader(header, 0); });
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CtlSeq), 0);
  EXPECT_EQ(names(f), (QStringList{"cmdGo", "lblText1", "Line1", "pg1", "pg2", "tabMain", "Text1", "Text10"}));
  const QStringList copy = f.Cpy_Ctl_Txt().split(QStringLiteral("\r\n"));
  ASSERT_GT(copy.size(), 4);
  EXPECT_TRUE(copy.at(3).startsWith(QStringLiteral("コントロール名\tTab\t"))) << copy.at(3).toStdString();
  EXPECT_TRUE(copy.contains(QStringLiteral("Text10\t3\t\tTextBox\tはい\u3000\u3000\tはい\tＭＳ Ｐゴシック (9pt)\t\t\t\t\t5.291\t7.937\t1.764\t0.529\t詳細\tClick")))
      << copy.join(u'\n').toStdString();
}

}  // namespace
