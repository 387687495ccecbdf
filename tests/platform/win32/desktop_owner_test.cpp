// An owned window of ours on the desktop: the owner is its transient parent from its first show, a new owner of a
// shown window is taken in place, and on the X desktop the window manager keeps it above its owner; a window put in
// the top band or released from it stays the window it is, and one released as it closes leaves the keyboard to the
// window beneath it. A dialog of the owner's own (the IDE's Replace window) is the window under the pointer while it
// is dragged over another window, gives the activation back to the owner when Esc closes it, and stays above the
// owner's tool window as a progress window of the owner's comes and goes and as the user clicks the owner.
#include "platform/win32/window_registry.h"
#include "platform/win32/desktop_owner.h"
#include "support/desktop_stacking.h"
#include "support/wait_for.h"
#include "support/x_input.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStringList>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
  // A small dialog of the owner's own, as the IDE's Replace window is: a child window of the owner here that the
  // desktop shows as a dialog box of its own without minimise and maximise boxes, owned by the owner there; shown and
  // activated as the IDE shows it.
  static std::pair<QDialog*, HWND> dialogOfItsOwn(QWidget* owner, QRect r) {
    auto* dlg = new QDialog(owner, Qt::SubWindow);
    const HWND h = WindowRegistry::instance().registerWidget(dlg, QStringLiteral("#32770"));
    dlg->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
    offerBoxes(dlg, false, false);
    dlg->setWindowTitle(QStringLiteral("Replace"));
    dlg->setGeometry(r);
    auto* text = new QLineEdit(dlg);
    text->setGeometry(10, 10, 200, 30);
    return {dlg, h};
  }
  static void showOwnDialog(QDialog* dlg, QWidget* owner) {
    dlg->show();
    setDesktopOwner(dlg, owner);
    dlg->raise();
    dlg->findChild<QLineEdit*>()->setFocus();
    WindowRegistry::instance().requestActivation(dlg);
  }
  // The IDE in front with the keyboard in its code, and a tool window it owns (with a text box of its own when asked),
  // both shown.
  struct OwnerAndTool {
    QWidget* ide;
    HWND hIde;
    QLineEdit* code;
    QWidget* tool;
    HWND hTool;
  };
#ifdef VYX_HAVE_XCB
  // The owner's dialog shown with the keyboard, then closed by Esc typed through the X server.
  static ::testing::AssertionResult shownAndClosedByEsc(QDialog* dlg, QWidget* owner) {
    showOwnDialog(dlg, owner);
    if (!waitFor([dlg] {
          return vyxtest::desktop::activeWindow() == quint32(dlg->winId()) &&
                 QGuiApplication::focusWindow() == dlg->windowHandle();
        }, 3000))
      return ::testing::AssertionFailure() << "the dialog did not get the keyboard";
    if (!vyxtest::desktop::typeKeys({0xff1b /* Escape */})) return ::testing::AssertionFailure() << "the X server makes no input";
    if (!waitFor([dlg] { return !dlg->isVisible(); }, 3000)) return ::testing::AssertionFailure() << "Esc did not close the dialog";
    return ::testing::AssertionSuccess();
  }
  OwnerAndTool ownerWithToolWindow(QRect toolRect, bool toolWithText) {
    auto [ide, hIde] = window("IDE", {60, 60, 1000, 600});
    auto* code = new QLineEdit(ide);
    code->setGeometry(20, 20, 400, 30);
    auto [tool, hTool] = window("Tool", toolRect);
    if (toolWithText) (new QLineEdit(tool))->setGeometry(10, 10, 200, 30);
    showAndWait(ide);
    vyxtest::desktop::bringToFront(ide);
    code->setFocus();
    SetWindowLong(hTool, GWL_HWNDPARENT, hIde);
    showAndWait(tool);
    return {ide, hIde, code, tool, hTool};
  }
#endif
  static bool waitFor(const std::function<bool()>& done, int ms) { return vyxtest::waitFor(done, ms); }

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

// A shown window put in the top band and released from it stays the window it is, where it is: not hidden and shown
// again as a new window of the desktop (which the window manager may give the keyboard as it maps it); the window
// manager holds it above the others while it is in the band.
TEST_F(DesktopOwnerTest, AShownWindowPutInTheTopBandAndReleasedStaysTheWindowItIs) {
  auto [ide, hIde] = window("IDE", {100, 100, 600, 400});
  auto [tool, hTool] = window("Tool", {150, 150, 200, 150});
  showAndWait(ide);
  SetWindowLong(hTool, GWL_HWNDPARENT, hIde);
  showAndWait(tool);
  const WId native = tool->winId();
  Counter counter;
  tool->installEventFilter(&counter);
#ifdef VYX_HAVE_XCB
  const auto above = [&, tool = tool] {
    const auto states = windowProperty(xcb_window_t(tool->winId()), atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    return std::find(states.begin(), states.end(), atom("_NET_WM_STATE_ABOVE")) != states.end();
  };
#endif

  SetWindowPos(hTool, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(tool->windowFlags() & Qt::WindowStaysOnTopHint);
#ifdef VYX_HAVE_XCB
  if (onX11()) {
    EXPECT_TRUE(waitFor(above, 2000)) << "the window manager does not hold the window in the top band";
  }
#endif
  SetWindowPos(hTool, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(tool->windowFlags() & Qt::WindowStaysOnTopHint);
#ifdef VYX_HAVE_XCB
  if (onX11()) {
    EXPECT_TRUE(waitFor([&] { return !above(); }, 2000)) << "the window manager still holds the window in the top band";
  }
#endif
  EXPECT_TRUE(tool->isVisible());
  EXPECT_EQ(tool->winId(), native) << "the window was made anew";
  EXPECT_EQ(counter.hides, 0);
  EXPECT_EQ(counter.shows, 0);
  tool->removeEventFilter(&counter);
}

// A progress window as an analysis shows it: owned by the IDE, put in the top band, shown and given the keyboard by
// the window manager; as the run ends it is released from the band (which activates it) and closes at once. The IDE
// then has the whole keyboard back, whether the progress window had it up to the end or a click had given it back to
// the IDE before: the keys typed next through the X server reach the IDE's text, and its window's own keys (Ctrl+S)
// run. Activated as it closed, the progress window was taken by Qt as the active window once hidden, and the program
// had no active window once it was gone, though the desktop left the keyboard in the IDE: typed text still came,
// Ctrl+S did nothing.
TEST_F(DesktopOwnerTest, AWindowReleasedFromTheTopBandAsItClosesLeavesTheWholeKeyboardToTheWindowBeneath) {
  if (!onX11()) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  WindowRegistry::instance().watchApplication();  // as the program's message hook has it
  auto [ide, hIde] = window("IDE", {100, 100, 600, 400});
  auto* text = new QLineEdit(ide);
  text->setGeometry(20, 20, 400, 30);
  int saves = 0;
  auto* save = new QAction(ide);
  save->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_S));
  QObject::connect(save, &QAction::triggered, [&saves] { ++saves; });
  ide->addAction(save);
  showAndWait(ide);
  bringToFront(ide);
  text->setFocus();
  ASSERT_TRUE(waitFor([&, ide = ide] { return QGuiApplication::focusWindow() == ide->windowHandle(); }, 3000));

  struct Case {
    const char* what;
    bool clickedBack;  // a click on the IDE gave it the keyboard back before the progress window closed
  };
  const Case cases[] = {{"the progress window has the keyboard as it closes", false},
                        {"a click gave the IDE the keyboard back before it closed", true}};
  for (const Case& c : cases) {
    for (int round = 1; round <= 5; ++round) {
      const std::string where = std::string(c.what) + ", round " + std::to_string(round);
      auto [progress, hProgress] = window("Progress", {250, 200, 300, 100});
      SetWindowLong(hProgress, GWL_HWNDPARENT, hIde);
      SetWindowPos(hProgress, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      // Shown and activated as a form shows itself: the program's request for it is its latest.
      progress->show();
      WindowRegistry::instance().requestActivation(progress);
      ASSERT_TRUE(waitFor(
          [&, progress = progress] { return QGuiApplication::focusWindow() == progress->windowHandle(); }, kDesktopWaitMs))
          << where << ": the window manager did not give the progress window the keyboard";
      if (c.clickedBack) {
        ASSERT_TRUE(clickAt(ide->mapToGlobal(QPoint(500, 300))));  // beside the progress window
        ASSERT_TRUE(waitFor([&, ide = ide] { return QGuiApplication::focusWindow() == ide->windowHandle(); }, 3000))
            << where;
      }
      // The run is over: released from the band, hidden and gone, with no event handled in between.
      SetWindowPos(hProgress, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      progress->hide();
      windows_.back().release()->deleteLater();
      windows_.pop_back();
      // The window manager has settled the keyboard: the IDE has it back, and the window manager has done with
      // the window's going.
      waitFor([&, ide = ide] {
        return activeWindow() == quint32(ide->winId()) && QGuiApplication::focusWindow() == ide->windowHandle();
      }, kDesktopWaitMs);
      ASSERT_TRUE(windowManagerCaughtUp()) << where << ": the window manager did not answer";

      const QString before = text->text();
      const int savesBefore = saves;
      ASSERT_TRUE(typeKeys({'z'})) << "the X server makes no input";
      ASSERT_TRUE(pressChord({0xffe3 /* Control_L */, 's'}));
      waitFor([&] { return saves > savesBefore && text->text() != before; }, 1500);
      EXPECT_EQ(text->text(), before + QLatin1Char('z')) << where << ": the typed key did not reach the IDE";
      EXPECT_EQ(saves, savesBefore + 1) << where << ": the IDE's Ctrl+S did not run";
      EXPECT_EQ(QGuiApplication::focusWindow(), ide->windowHandle()) << where << ": the program has no active window";
      if (saves != savesBefore + 1) return;
    }
  }
#endif
}

// A program shows an owned window, which asks the desktop for the keyboard as it shows, and at once brings its owner
// to the foreground while the toolkit still counts the owner as the active window: the last request wins, so the
// owner keeps the keyboard once the desktop has mapped the new window, and keys typed go to the owner.
TEST_F(DesktopOwnerTest, TheForegroundAskedForRightAfterAnOwnedWindowIsShownKeepsTheKeyboardWithTheOwner) {
  if (!onX11()) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  WindowRegistry::instance().watchApplication();  // as the program's message hook has it
  auto [ide, hIde] = window("IDE", {100, 100, 700, 500});
  auto* code = new QLineEdit(ide);
  code->setGeometry(20, 20, 400, 30);
  showAndWait(ide);
  bringToFront(ide);
  code->setFocus();
  ASSERT_TRUE(waitFor([&, ide = ide] { return QGuiApplication::focusWindow() == ide->windowHandle(); }, 3000));
  // The pointer rests on the owner, away from where the new windows open.
  ASSERT_TRUE(moveTo(ide->mapToGlobal(QPoint(650, 450))));

  for (int round = 1; round <= 3; ++round) {
    const std::string where = "round " + std::to_string(round);
    auto [tool, hTool] = window("Tool", {300 + 20 * round, 180, 320, 200});
    auto* box = new QLineEdit(tool);
    box->setGeometry(10, 10, 200, 30);
    SetWindowLong(hTool, GWL_HWNDPARENT, hIde);
    // Shown modeless as a form shows itself, events let run, then the owner brought to the foreground.
    tool->show();
    tool->raise();
    WindowRegistry::instance().requestActivation(tool);
    QCoreApplication::processEvents();
    ASSERT_TRUE(SetForegroundWindow(hIde));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool)) << where;
    // The desktop settles the keyboard with the owner: it has it and keeps it.
    QElapsedTimer ownerActive;
    ASSERT_TRUE(waitFor([&, ide = ide] {
      if (activeWindow() != quint32(ide->winId()))
        ownerActive.invalidate();
      else if (!ownerActive.isValid())
        ownerActive.start();
      return ownerActive.isValid() && ownerActive.elapsed() >= 700;
    }, 5000)) << where << ": the owner does not keep the keyboard, the X server names " << activeWindow();
    EXPECT_EQ(GetForegroundWindow(), hIde) << where;
    const QString before = code->text();
    ASSERT_TRUE(typeKeys({'z', 'z'})) << "the X server makes no input";
    waitFor([&] { return code->text() != before || !box->text().isEmpty(); }, 1500);
    EXPECT_EQ(code->text(), before + QLatin1String("zz")) << where << ": the keys typed did not reach the owner";
    EXPECT_EQ(box->text(), QString()) << where << ": the keys typed went to the window just shown";
    if (HasFailure()) return;
  }
#endif
}

// A tool window the IDE owns, shown already, brought forward by the program (a form's Show), and the IDE brought to
// the foreground right after, once the desktop has given the tool window the keyboard (the IDE's Replace window open
// beside both): the program is in front, so its request takes effect, and the foreground window is the one with the
// keyboard: the IDE keeps it and the keys typed reach the IDE. Several rounds, as the desktop may hold on to the
// window it has just activated.
TEST_F(DesktopOwnerTest, TheOwnerBroughtToTheForegroundRightAfterItsToolWindowTookTheKeyboardHasTheKeyboard) {
  if (!onX11()) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  WindowRegistry::instance().watchApplication();  // as the program's message hook has it
  const OwnerAndTool windows = ownerWithToolWindow({640, 120, 380, 400}, true);
  QWidget* ide = windows.ide;
  const HWND hIde = windows.hIde;
  QLineEdit* code = windows.code;
  QWidget* tool = windows.tool;
  const HWND hTool = windows.hTool;
  auto [replace, hReplace] = dialogOfItsOwn(ide, {120, 420, 320, 120});
  showOwnDialog(replace, ide);
  ASSERT_TRUE(waitFor([&, replace = replace] { return activeWindow() == quint32(replace->winId()); }, 3000));
  // The pointer rests on the owner, away from the other windows.
  ASSERT_TRUE(moveTo(ide->mapToGlobal(QPoint(300, 200))));
  const auto keyboardAt = [&, ide = ide, tool = tool] {
    const quint32 active = activeWindow();
    return active == quint32(ide->winId())    ? std::string("the IDE")
           : active == quint32(tool->winId()) ? std::string("the tool window")
                                              : std::to_string(active);
  };
  for (int round = 1; round <= 12; ++round) {
    const std::string where = "round " + std::to_string(round);
    ASSERT_TRUE(clickAt(code->mapToGlobal(QPoint(200, 15))));
    ASSERT_TRUE(waitFor([&, ide = ide] { return QGuiApplication::focusWindow() == ide->windowHandle(); }, 3000))
        << where;
    // A letter typed into the code, then the tool window brought forward; as soon as the desktop has given it the
    // keyboard, the IDE to the foreground.
    const QString typed = code->text();
    ASSERT_TRUE(typeKeys({'x'})) << "the X server makes no input";
    ASSERT_TRUE(waitFor([&] { return code->text() != typed; }, 3000)) << where;
    SetForegroundWindow(hTool);
    ASSERT_TRUE(waitFor([&, tool = tool] { return QGuiApplication::focusWindow() == tool->windowHandle(); }, 3000))
        << where << ": the desktop did not activate the tool window";
    ASSERT_TRUE(SetForegroundWindow(hIde));
    // Settled: the foreground window is the one the X server has active, and that is the IDE.
    QElapsedTimer settled;
    waitFor([&, ide = ide] {
      if (activeWindow() != quint32(ide->winId()) || GetForegroundWindow() != hIde)
        settled.invalidate();
      else if (!settled.isValid())
        settled.start();
      return settled.isValid() && settled.elapsed() >= 700;
    }, 5000);
    EXPECT_EQ(keyboardAt(), "the IDE") << where;
    const HWND front = GetForegroundWindow();
    EXPECT_EQ(front, hIde) << where << ": the foreground window is " << front << ", the tool window " << hTool;
    const QString before = code->text();
    ASSERT_TRUE(typeKeys({'z'})) << "the X server makes no input";
    waitFor([&] { return code->text() != before; }, 1500);
    EXPECT_EQ(code->text(), before + QLatin1Char('z')) << where << ": the key typed did not reach the IDE";
    if (HasFailure()) return;
  }
#endif
}

// The IDE brought to the foreground while a pop-up of the tool kind it owns was in front (the definition pop-up of
// a held button, which gives the IDE the keyboard back when the pointer leaves it): its owned windows stay in the
// order they had, the pop-up above the tool window shown before it, as an owner activated keeps its owned windows'
// order. Several times, the pop-up getting the keyboard back in between.
TEST_F(DesktopOwnerTest, TheOwnerBroughtToTheForegroundKeepsItsPopUpAboveItsToolWindow) {
  if (!onX11()) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  WindowRegistry::instance().watchApplication();  // as the program's message hook has it
  auto [ide, hIde] = window("IDE", {100, 100, 700, 500});
  auto [tool, hTool] = window("Tool", {400, 120, 380, 400});
  showAndWait(ide);
  SetWindowLong(hTool, GWL_HWNDPARENT, hIde);
  showAndWait(tool);
  SetForegroundWindow(hIde);
  ASSERT_TRUE(waitFor([&, ide = ide] { return activeWindow() == quint32(ide->winId()); }, kDesktopWaitMs));
  ASSERT_TRUE(windowManagerCaughtUp());
  windows_.push_back(std::make_unique<QWidget>(nullptr, Qt::Tool));
  QWidget* popup = windows_.back().get();
  popup->setWindowTitle(QStringLiteral("Pop-up"));
  popup->setGeometry(300, 300, 260, 120);  // over the tool window's left part
  const HWND hPopup = WindowRegistry::instance().registerWidget(popup, QStringLiteral("Pop-up"));
  SetWindowLong(hPopup, GWL_HWNDPARENT, hIde);
  showAndWait(popup);
  // The focus follows the pointer as the focus timer has it: the pop-up gets the keyboard with the pointer over it,
  // the IDE gets it back once the pointer has left it for the code.
  for (int round = 1; round <= 3; ++round) {
    ASSERT_TRUE(moveTo(popup->geometry().center())) << "the X server makes no input";
    QTest::qWait(50);
    SetForegroundWindow(hPopup);
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == popup->windowHandle(); }, 3000))
        << "round " << round << ": the pop-up did not get the keyboard";
    ASSERT_TRUE(stackedAbove(popup, tool)) << "round " << round;
    ASSERT_TRUE(moveTo(ide->geometry().topLeft() + QPoint(100, 100)));
    QTest::qWait(50);
    SetForegroundWindow(hIde);
    ASSERT_TRUE(waitFor([&, ide = ide] { return QGuiApplication::focusWindow() == ide->windowHandle(); }, 3000))
        << "round " << round << ": the IDE did not get the keyboard";
    ASSERT_TRUE(windowManagerCaughtUp()) << "round " << round << ": the window manager did not answer";
    EXPECT_TRUE(stackedAbove(popup, tool)) << "round " << round << ": the tool window went over the pop-up";
    EXPECT_TRUE(stackedAbove(tool, ide)) << "round " << round;
    EXPECT_EQ(GetWindow(hPopup, GW_HWNDNEXT), hTool) << "round " << round;
  }
#endif
}

// The owner's dialog of its own (the IDE's Replace window) dragged by its caption through the X server from beside
// the owner's tool window onto it: the window manager moves it at once and tells the program of the new place only
// once the drag is over, and the window under the pointer on the caption is the dialog all along, where the user
// sees it, not the tool window beneath it nor the owner.
TEST_F(DesktopOwnerTest, TheWindowUnderThePointerIsADialogDraggedByItsCaptionOverAnotherWindow) {
  if (!onX11()) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  WindowRegistry::instance().watchApplication();  // as the program's message hook has it
  auto [ide, hIde] = window("IDE", {60, 60, 1000, 600});
  auto [tool, hTool] = window("Tool", {760, 120, 280, 420});
  showAndWait(ide);
  SetWindowLong(hTool, GWL_HWNDPARENT, hIde);
  showAndWait(tool);
  auto [dlg, hDlg] = dialogOfItsOwn(ide, {300, 200, 300, 150});
  showOwnDialog(dlg, ide);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
  ASSERT_TRUE(waitFor([&, dlg = dlg] { return activeWindow() == quint32(dlg->winId()); }, 3000));
  const QRect start = frameOnScreen(dlg);
  const QRect toolFrame = frameOnScreen(tool);
  ASSERT_FALSE(start.intersects(toolFrame));
  const int captionHeight = dlg->geometry().top() - dlg->frameGeometry().top();
  ASSERT_GT(captionHeight, 4) << "no caption";
  const QPoint grip(start.center().x(), start.top() + captionHeight / 2);
  // Dragged right until the dialog's middle lies over the tool window's left part, in small steps, the window under
  // the pointer asked at each.
  const int distance = toolFrame.left() + 40 - start.center().x();
  ASSERT_TRUE(pressAt(grip)) << "the X server makes no input";
  QStringList wrong;
  const auto under = [&, hDlg = hDlg, hTool = hTool, hIde = hIde](QPoint at, const char* when) {
    const HWND h = WindowFromPoint({at.x(), at.y()});
    if (h != hDlg)
      wrong << QStringLiteral("%1 at %2,%3: %4").arg(QLatin1String(when)).arg(at.x()).arg(at.y())
                   .arg(h == hTool ? QStringLiteral("the tool window") : h == hIde ? QStringLiteral("the owner")
                                                                                   : QString::number(h));
  };
  constexpr int kStep = 15;
  const int steps = std::max(1, distance / kStep);
  QPoint at = grip;
  for (int i = 1; i <= steps; ++i) {
    at = grip + QPoint(distance * i / steps, 0);
    ASSERT_TRUE(moveTo(at));
    QTest::qWait(40);
    under(at, "during the drag");
  }
  // Held there until the window manager has moved the frame under the pointer.
  ASSERT_TRUE(waitFor([&, dlg = dlg] { return frameOnScreen(dlg).contains(at); }, kDesktopWaitMs))
      << "the drag moved nothing";
  ASSERT_TRUE(windowManagerCaughtUp());
  under(at, "held over the tool window");
  ASSERT_TRUE(release());
  ASSERT_TRUE(waitFor([&, dlg = dlg] { return dlg->frameGeometry().topLeft() == frameOnScreen(dlg).topLeft(); }, 3000));
  under(at, "let go over the tool window");
  EXPECT_EQ(wrong.join(QStringLiteral("; ")).toStdString(), "");
  EXPECT_TRUE(frameOnScreen(dlg).intersects(toolFrame));
#endif
}

// The owner's dialog of its own (the IDE's Replace window) opened while the owner's tool window was the window active
// last, then closed by Esc typed through the X server: the activation goes back to the owner, with the keyboard where
// the owner had it, not to the tool window the window manager had active before the dialog.
TEST_F(DesktopOwnerTest, ADialogOfTheOwnersClosedByEscGivesTheActivationBackToTheOwner) {
  if (!onX11()) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  WindowRegistry::instance().watchApplication();  // as the program's message hook has it
  const OwnerAndTool windows = ownerWithToolWindow({760, 120, 280, 420}, true);
  QWidget* ide = windows.ide;
  const HWND hIde = windows.hIde;
  QLineEdit* code = windows.code;
  QWidget* tool = windows.tool;
  const HWND hTool = windows.hTool;
  ASSERT_TRUE(SetForegroundWindow(hTool));
  ASSERT_TRUE(waitFor([&, tool = tool] { return activeWindow() == quint32(tool->winId()); }, 3000));
  auto [dlg, hDlg] = dialogOfItsOwn(ide, {300, 200, 300, 150});
  for (int round = 1; round <= 3; ++round) {
    const std::string where = "round " + std::to_string(round);
    ASSERT_TRUE(shownAndClosedByEsc(dlg, ide)) << where;
    const auto backInTheOwner = [&, ide = ide] {
      return activeWindow() == quint32(ide->winId()) && QGuiApplication::focusWindow() == ide->windowHandle() &&
             QApplication::focusWidget() == code;
    };
    EXPECT_TRUE(waitFor(backInTheOwner, 3000))
        << where << ": the X server names " << activeWindow() << " active (the owner is " << ide->winId()
        << ", the tool window " << tool->winId() << ")";
    QTest::qWait(300);  // and it stays there
    EXPECT_TRUE(backInTheOwner()) << where;
    EXPECT_EQ(GetForegroundWindow(), hIde) << where;
    if (HasFailure()) return;
    // The tool window active again before the next round.
    ASSERT_TRUE(SetForegroundWindow(hTool));
    ASSERT_TRUE(waitFor([&, tool = tool] { return activeWindow() == quint32(tool->winId()); }, 3000));
  }
#endif
}

// The owner's dialog of its own (the IDE's Replace window) closed by Esc typed through the X server, and at once
// (while the program still asks the desktop for the owner that the closing gave the activation to) the user
// activates the owner's tool window by a click through the X server, on its caption (which the program hears nothing
// of) or into its text box: the tool window keeps the activation, and every key typed afterwards goes to its text
// box. The tool window active before the dialog opened, the one the window manager gives the keyboard back to as the
// dialog goes, is clicked into.
TEST_F(DesktopOwnerTest, AWindowTheUserActivatesRightAfterADialogClosedKeepsTheKeyboard) {
  if (!onX11()) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  WindowRegistry::instance().watchApplication();  // as the program's message hook has it
  const OwnerAndTool windows = ownerWithToolWindow({760, 120, 280, 420}, true);
  QWidget* ide = windows.ide;
  QLineEdit* code = windows.code;
  QWidget* tool = windows.tool;
  const HWND hIde = windows.hIde;
  const HWND hTool = windows.hTool;
  auto* box = tool->findChild<QLineEdit*>();
  auto [dlg, hDlg] = dialogOfItsOwn(ide, {300, 200, 300, 150});
  box->setFocus();  // the tool window's focus, which it has whenever it is active
  struct Round {
    const char* what;
    bool toolActiveBefore;  // the window active before the dialog opened: the tool window, else the owner
    bool onCaption;         // the click on the tool window's caption, else into its text box
  };
  const Round rounds[] = {{"the owner active before, the tool window's caption clicked", false, true},
                          {"the owner active before, the tool window's text box clicked", false, false},
                          {"the tool window active before, its text box clicked", true, false}};
  for (const Round& r : rounds) {
    const std::string where = r.what;
    const HWND before = r.toolActiveBefore ? hTool : hIde;
    QWidget* beforeWidget = r.toolActiveBefore ? tool : ide;
    ASSERT_TRUE(SetForegroundWindow(before)) << where;
    ASSERT_TRUE(waitFor([&] { return activeWindow() == quint32(beforeWidget->winId()); }, 3000)) << where;
    box->clear();
    code->clear();
    ASSERT_TRUE(shownAndClosedByEsc(dlg, ide)) << where;
    // The click as soon as the desktop has given the owner the activation, while the program may still be asking for
    // it.
    ASSERT_TRUE(waitFor([&] { return activeWindow() == quint32(ide->winId()); }, 3000))
        << where << ": the owner is not active after the closing";
    const QRect frame = frameOnScreen(tool);
    const QPoint at = r.onCaption ? QPoint(frame.center().x(), frame.top() + (tool->geometry().top() - frame.top()) / 2)
                                  : box->mapToGlobal(box->rect().center());
    ASSERT_TRUE(clickAt(at));
    ASSERT_TRUE(waitFor([&] {
      return activeWindow() == quint32(tool->winId()) && QGuiApplication::focusWindow() == tool->windowHandle();
    }, 3000)) << where << ": the click did not activate the tool window (active " << activeWindow() << ")";
    EXPECT_EQ(QApplication::focusWidget(), box) << where;
    // Keys typed one by one for longer than the program asks for the owner after the closing: each reaches the box.
    QElapsedTimer clock;
    clock.start();
    QString typed;
    while (clock.elapsed() < 2000 && !HasFailure()) {
      ASSERT_TRUE(typeKeys({'x'}));
      typed += QLatin1Char('x');
      EXPECT_TRUE(waitFor([&] { return box->text() == typed || !code->text().isEmpty(); }, 3000))
          << where << ": the box holds \"" << box->text().toStdString() << "\", the code \""
          << code->text().toStdString() << "\" after " << clock.elapsed() << " ms";
      QTest::qWait(100);
    }
    EXPECT_EQ(code->text().toStdString(), "") << where << ": keys went to the owner's code";
    EXPECT_EQ(box->text(), typed) << where;
    EXPECT_EQ(activeWindow(), quint32(tool->winId())) << where;
    EXPECT_EQ(GetForegroundWindow(), hTool) << where;
    if (HasFailure()) return;
  }
#endif
}

// The owner's dialog of its own (the IDE's Replace window) in front of the owner's tool window, over part of it: a
// short progress window of the owner's (owned, topmost, borderless, as the add-in's analysis shows one) shown,
// activated and closed leaves the dialog in front of the tool window, the owner active again; and the user's click on
// the owner (through the X server) brings the owner forward with both windows above it in the order they had.
TEST_F(DesktopOwnerTest, TheOwnersDialogStaysAboveItsToolWindowAsAProgressWindowComesAndGoesAndTheOwnerIsClicked) {
  if (!onX11()) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  WindowRegistry::instance().watchApplication();  // as the program's message hook has it
  const OwnerAndTool windows = ownerWithToolWindow({700, 120, 320, 420}, false);
  QWidget* ide = windows.ide;
  const HWND hIde = windows.hIde;
  QWidget* tool = windows.tool;
  auto [dlg, hDlg] = dialogOfItsOwn(ide, {560, 200, 300, 150});  // its right part over the tool window
  showOwnDialog(dlg, ide);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
  ASSERT_TRUE(waitFor([&, dlg = dlg, tool = tool] {
    return activeWindow() == quint32(dlg->winId()) && stackedAbove(dlg, tool);
  }, 3000)) << "the dialog did not come in front of the tool window";
  ASSERT_TRUE(frameOnScreen(dlg).intersects(frameOnScreen(tool)));
  const auto names = [&, ide = ide, tool = tool, dlg = dlg] {
    QStringList out;
    for (const quint32 id : stacking()) {
      if (id == quint32(ide->winId())) out << QStringLiteral("owner");
      else if (id == quint32(tool->winId())) out << QStringLiteral("tool window");
      else if (id == quint32(dlg->winId())) out << QStringLiteral("dialog");
      else out << QString::number(id);
    }
    return out.join(QStringLiteral(" < ")).toStdString();
  };
  const auto inOrder = [&, ide = ide, tool = tool, dlg = dlg] {
    return stackedAbove(dlg, tool) && stackedAbove(tool, ide);
  };
  struct Presses : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) ++count;
      return false;
    }
  } presses;
  ide->installEventFilter(&presses);
  for (int round = 1; round <= 3; ++round) {
    const std::string where = "round " + std::to_string(round);
    // The progress window: owned by the owner, put in the top band, shown and activated as a form's Show does; then
    // released from the band and closed, as the progress window is once the analysis is over.
    windows_.push_back(std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint));
    QWidget* progress = windows_.back().get();
    progress->setGeometry(400, 300, 280, 90);
    offerBoxes(progress, false, false);
    const HWND hProgress = WindowRegistry::instance().registerWidget(progress, QStringLiteral("Progress"));
    SetWindowLong(hProgress, GWL_HWNDPARENT, hIde);
    SetWindowPos(hProgress, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    progress->show();
    progress->raise();
    WindowRegistry::instance().requestActivation(progress);
    ASSERT_TRUE(waitFor([&] {
      return activeWindow() == quint32(progress->winId()) && QGuiApplication::focusWindow() == progress->windowHandle();
    }, 3000))
        << where << ": the progress window was not activated";
    SetWindowPos(hProgress, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    progress->hide();
    EXPECT_TRUE(waitFor([&, ide = ide] { return activeWindow() == quint32(ide->winId()) && inOrder(); }, 3000))
        << where << ": after the progress window (active " << activeWindow() << ", the owner " << ide->winId()
        << "): " << names();
    QTest::qWait(300);  // and it stays so
    EXPECT_TRUE(inOrder()) << where << ", a moment after the progress window: " << names();
    windows_.pop_back();
    // The owner clicked where neither window covers it: the window manager acts on the click before it lets the
    // owner have it.
    const int pressedBefore = presses.count;
    ASSERT_TRUE(clickAt(ide->mapToGlobal(QPoint(100, 400)))) << "the X server makes no input";
    EXPECT_TRUE(waitFor([&, ide = ide] {
      return presses.count > pressedBefore && activeWindow() == quint32(ide->winId()) &&
             QGuiApplication::focusWindow() == ide->windowHandle() && inOrder();
    }, 3000)) << where << ": after the click on the owner (active " << activeWindow() << "): " << names();
    QTest::qWait(300);  // and it stays so
    EXPECT_TRUE(inOrder()) << where << ", a moment after the click on the owner: " << names();
    if (HasFailure()) return;
    // The dialog active again for the next round, as a click on it makes it.
    ASSERT_TRUE(clickAt(dlg->mapToGlobal(QPoint(250, 20))));
    ASSERT_TRUE(waitFor([&, dlg = dlg] { return activeWindow() == quint32(dlg->winId()) && inOrder(); }, 3000))
        << where << ": the click on the dialog: " << names();
  }
#endif
}

}  // namespace
