// The add-in's toolbar after a double-click in the IDE's Project window, each edition: the window the double-click
// opens is the IDE's active window by the time the next mouse move brings the command states up to date, so the
// code/object toggle (tag 150) and the editing commands (tag 131) follow the window in front, not the one before it.
#include "host_fixture.h"

#include "support/x_input.h"

#include "platform/win32/timers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTreeWidget>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One double-click in the Project window and the states the toolbar shows after the next mouse move.
struct Step {
  const char* module;
  int windowType;  // the IDE's active window after the double-click
  bool objectToggle;  // tag 150: the module has an object window
  bool editing;  // tag 131: a code window is active for editing
};

struct Edition {
  const char* name;
  host::Flavour flavour;
  const char* library;
  const char* toolbar;
  const char* startModule;
  std::vector<Step> steps;
};

void PrintTo(const Edition& edition, std::ostream* os) { *os << edition.name; }

// A form's module, a standard module, and back: in the Access edition both open in their code window, in the VB6
// edition the form opens in its designer.
const Edition kEditions[] = {
    {"Access", host::Flavour::Access, VYX_ADDIN_ACS, "Vyx/Access", "modCommon",
     {{"Form_受注入力", vbe::vbext_wt_CodeWindow, true, true},
      {"modCommon", vbe::vbext_wt_CodeWindow, false, true},
      {"Form_受注入力", vbe::vbext_wt_CodeWindow, true, true},
      {"modCommon", vbe::vbext_wt_CodeWindow, false, true}}},
    {"Vb6", host::Flavour::Vb6, VYX_ADDIN_VB6, "Vyx/VB6", "modMain",
     {{"frmMain", vbe::vbext_wt_Designer, true, false},
      {"modMain", vbe::vbext_wt_CodeWindow, false, true},
      {"frmMain", vbe::vbext_wt_Designer, true, false},
      {"modMain", vbe::vbext_wt_CodeWindow, false, true}}},
};

class ProjectWindowDoubleClick : public addintest::HostTest, public testing::WithParamInterface<Edition> {
 protected:
  ProjectWindowDoubleClick() : HostTest(GetParam().flavour) {}

  // Connected, and started as a user starts: a click into the code of a standard module, then the timers' ticks
  // that bring the hook back after the first analysis.
  void connectAndStart() {
    const Edition& edition = GetParam();
    const QString error = connectLibrary(QString::fromUtf8(edition.library));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    clickIntoCode(window->project()->VBComponents().Item(QString::fromUtf8(edition.startModule)));
    win32::TimerEngine::advance(1100);
    QCoreApplication::processEvents();
    toolbar = bar(QString::fromUtf8(edition.toolbar));
    ASSERT_TRUE(toolbar);
  }
  office::ControlPtr tagged(const char* tag) const {
    for (const auto& c : toolbar->Controls())
      if (c->Tag() == QLatin1String(tag)) return c;
    return nullptr;
  }
  // The centre of the module's row in the Project window, in the IDE window's coordinates.
  QPoint rowOf(const char* module) const {
    QTreeWidget* explorer = window->projectExplorer();
    const QList<QTreeWidgetItem*> found =
        explorer->findItems(QString::fromUtf8(module), Qt::MatchExactly | Qt::MatchRecursive);
    if (found.size() != 1) return {};
    explorer->scrollToItem(found.first());
    return explorer->viewport()->mapTo(window.get(), explorer->visualItemRect(found.first()).center());
  }
  void expectStates(const Step& step) {
    ASSERT_TRUE(window->vbe().ActiveWindow());
    EXPECT_EQ(window->vbe().ActiveWindow()->Type(), step.windowType);
    const office::ControlPtr toggle = tagged("150");
    const office::ControlPtr editing = tagged("131");
    ASSERT_TRUE(toggle && editing);
    EXPECT_EQ(toggle->Enabled(), step.objectToggle) << "tag 150";
    EXPECT_EQ(editing->Enabled(), step.editing) << "tag 131";
  }

  office::BarPtr toolbar;
};

// Pressed, let go, pressed and let go again on the module's row through the IDE window, as the window system hands
// a double-click over, then the pointer moved on a little.
TEST_P(ProjectWindowDoubleClick, TheToolbarFollowsTheWindowTheDoubleClickOpens) {
  ASSERT_NO_FATAL_FAILURE(connectAndStart());
  QWindow* ide = window->windowHandle();
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(step.module);
    const QPoint at = rowOf(step.module);
    ASSERT_FALSE(at.isNull());
    QApplication::setActiveWindow(window.get());
    QTest::mouseMove(ide, at);
    QTest::mouseDClick(ide, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    QTest::mouseMove(ide, at + QPoint(3, 1));
    QCoreApplication::processEvents();
    expectStates(step);
  }
}

// The same through the X server, under a window manager.
TEST_P(ProjectWindowDoubleClick, TheToolbarFollowsTheWindowTheDoubleClickOpensOnTheDesktop) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X server's input";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desktop = vyxtest::desktop;
  ASSERT_NO_FATAL_FAILURE(connectAndStart());
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(step.module);
    const QPoint at = rowOf(step.module);
    ASSERT_FALSE(at.isNull());
    const QPoint global = window->mapToGlobal(at);
    ASSERT_TRUE(desktop::clickAt(global));
    ASSERT_TRUE(desktop::clickAt(global));
    QTest::qWait(QApplication::doubleClickInterval() + 100);  // the next step's clicks start a new double-click
    ASSERT_TRUE(desktop::moveTo(global + QPoint(3, 1)));
    QTest::qWait(100);
    expectStates(step);
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Editions, ProjectWindowDoubleClick, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<Edition>& info) { return std::string(info.param.name); });

}  // namespace
