// An owned window of ours on the desktop: the owner is its transient parent from its first show, a new owner of a
// shown window is taken in place, and on the X desktop the window manager keeps it above its owner.
#include "platform/win32/window_registry.h"
#include "support/desktop_stacking.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace win32;

namespace {

struct Counter : QObject {
  int hides = 0, shows = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Hide) ++hides;
    if (e->type() == QEvent::Show) ++shows;
    return false;
  }
};

class DesktopOwnerTest : public testing::Test {
 protected:
  void SetUp() override { WindowRegistry::instance().reset(); }
  void TearDown() override {
    windows_.clear();
    WindowRegistry::instance().reset();
  }
  static bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

  // A top-level window as the IDE or an add-in form has it, registered and not yet shown.
  std::pair<QWidget*, HWND> window(const QString& title, QRect r) {
    windows_.push_back(std::make_unique<QWidget>());
    QWidget* w = windows_.back().get();
    w->setWindowTitle(title);
    w->setGeometry(r);
    return {w, WindowRegistry::instance().registerWidget(w, title)};
  }
  static void showAndWait(QWidget* w) {
    w->show();
    if (onX11()) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
  }
  static QWindow* transientParent(QWidget* w) { return w->windowHandle()->transientParent(); }

  std::vector<std::unique_ptr<QWidget>> windows_;
};

#ifdef VYX_HAVE_XCB
using namespace vyxtest::desktop;
#endif

TEST_F(DesktopOwnerTest, AnOwnerGivenBeforeTheFirstShowIsTheWindowsTransientParentOnceShown) {
  auto [ide, hIde] = window("IDE", {100, 100, 600, 400});
  auto [tool, hTool] = window("Tool", {150, 150, 200, 150});
  showAndWait(ide);
  SetWindowLong(hTool, GWL_HWNDPARENT, hIde);
  Counter counter;
  tool->installEventFilter(&counter);
  showAndWait(tool);
  EXPECT_EQ(transientParent(tool), ide->windowHandle());
  EXPECT_EQ(counter.shows, 1);
  EXPECT_EQ(counter.hides, 0) << "the window is mapped once, never again to take its owner";
  EXPECT_EQ(GetWindow(hTool, GW_OWNER), hIde);
  tool->removeEventFilter(&counter);
#ifdef VYX_HAVE_XCB
  if (!onX11()) return;
  EXPECT_EQ(transientFor(tool), groupParent());
  // A click into the IDE leaves the owned window in front of it.
  bringToFront(ide);
  EXPECT_TRUE(stackedAbove(tool, ide));
  // Hidden and shown again, the plain window keeps its owner on the desktop.
  tool->hide();
  showAndWait(tool);
  bringToFront(ide);
  EXPECT_EQ(transientFor(tool), groupParent());
  EXPECT_TRUE(stackedAbove(tool, ide));
#endif
}

TEST_F(DesktopOwnerTest, AShownWindowTakesANewOwnerInPlaceWithoutBeingHidden) {
  auto [ide, hIde] = window("IDE", {100, 100, 600, 400});
  auto [host, hHost] = window("Host", {300, 200, 600, 400});
  auto [tool, hTool] = window("Tool", {150, 150, 200, 150});
  showAndWait(ide);
  showAndWait(host);
  SetWindowLong(hTool, GWL_HWNDPARENT, hIde);
  showAndWait(tool);
  Counter counter;
  tool->installEventFilter(&counter);

  SetWindowLong(hTool, GWL_HWNDPARENT, hHost);
  EXPECT_EQ(transientParent(tool), host->windowHandle());
  EXPECT_TRUE(tool->isVisible());
  EXPECT_TRUE(IsWindowVisible(hTool));
#ifdef VYX_HAVE_XCB
  if (onX11()) {
    EXPECT_EQ(transientFor(tool), groupParent());
    bringToFront(host);
    EXPECT_TRUE(stackedAbove(tool, host));
  }
#endif
  // No owner: the window is on its own again.
  SetWindowLong(hTool, GWL_HWNDPARENT, 0);
  EXPECT_EQ(transientParent(tool), nullptr);
#ifdef VYX_HAVE_XCB
  if (onX11()) {
    EXPECT_EQ(transientFor(tool), 0u);
  }
#endif
  EXPECT_EQ(counter.hides, 0);
  EXPECT_EQ(counter.shows, 0);
  tool->removeEventFilter(&counter);
}

// An owned window minimised (from its title bar, or by its help, which puts it away) goes on its own: its owner, the
// IDE, stays on screen. The owner minimised takes its owned windows along and gives them back when restored.
TEST_F(DesktopOwnerTest, AMinimisedOwnedWindowLeavesItsOwnerOnScreen) {
  auto [ide, hIde] = window("IDE", {100, 100, 600, 400});
  auto [tool, hTool] = window("Tool", {150, 150, 200, 150});
  auto [other, hOther] = window("Other tool", {400, 150, 200, 150});
  showAndWait(ide);
  SetWindowLong(hTool, GWL_HWNDPARENT, hIde);
  SetWindowLong(hOther, GWL_HWNDPARENT, hIde);
  showAndWait(tool);
  showAndWait(other);
  const auto settle = [] { QTest::qWait(onX11() ? 500 : 0); };

  tool->setWindowState(Qt::WindowMinimized);
  settle();
  EXPECT_TRUE(tool->isMinimized());
  EXPECT_FALSE(ide->isMinimized()) << "the IDE stays";
  EXPECT_FALSE(other->isMinimized());
#ifdef VYX_HAVE_XCB
  if (onX11()) {
    EXPECT_EQ(wmState(tool), 3u);
    EXPECT_EQ(wmState(ide), 1u) << "the window manager left the IDE on screen";
    EXPECT_EQ(wmState(other), 1u);
  }
#endif
  tool->setWindowState(Qt::WindowNoState);
  tool->show();
  settle();
  EXPECT_FALSE(tool->isMinimized());

  ide->setWindowState(Qt::WindowMinimized);
  settle();
  EXPECT_TRUE(tool->isMinimized());
  EXPECT_TRUE(other->isMinimized());
#ifdef VYX_HAVE_XCB
  if (onX11()) {
    EXPECT_EQ(wmState(tool), 3u) << "the owned window went with its owner";
    EXPECT_EQ(wmState(other), 3u);
  }
#endif
  ide->setWindowState(Qt::WindowNoState);
  ide->show();
  settle();
  EXPECT_FALSE(tool->isMinimized());
  EXPECT_FALSE(other->isMinimized());
#ifdef VYX_HAVE_XCB
  if (onX11()) {
    EXPECT_EQ(wmState(tool), 1u);
    EXPECT_EQ(wmState(ide), 1u);
  }
#endif
}

}  // namespace
