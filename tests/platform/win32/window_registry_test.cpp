#include "platform/win32/input_state.h"
#include "platform/win32/message_box.h"
#include "platform/win32/window_registry.h"
#include "support/desktop_stacking.h"
#include "support/window_system.h"
#include "support/x_input.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace win32;

namespace {

using vyxtest::HideCounter;

class WindowRegistryTest : public testing::Test {
 protected:
  void SetUp() override { reg().reset(); }
  void TearDown() override { reg().reset(); }
  static WindowRegistry& reg() { return WindowRegistry::instance(); }

  HWND top(const QString& cls, const QString& caption, QRect r, HWND owner = 0, DWORD style = WS_VISIBLE,
           DWORD ex = 0) {
    WindowSpec s;
    s.className = cls;
    s.caption = caption;
    s.rect = r;
    s.owner = owner;
    s.style = style;
    s.exStyle = ex;
    return reg().registerWindow(s);
  }
  // Why a case that reads back what the window manager did cannot run here; null when it can.
  static const char* noWindowManager() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return "needs a window manager";
#ifndef VYX_HAVE_XCB
    return "built without xcb: no desktop to read";
#else
    if (vyxtest::desktop::windowProperty(vyxtest::desktop::root(), vyxtest::desktop::atom("_NET_SUPPORTING_WM_CHECK")).empty())
      return "no window manager runs";
    return nullptr;
#endif
  }
  HWND child(HWND parent, const QString& cls, const QString& caption, QRect r, DWORD style = WS_VISIBLE) {
    WindowSpec s;
    s.className = cls;
    s.caption = caption;
    s.parent = parent;
    s.rect = r;
    s.style = style;
    return reg().registerWindow(s);
  }
};

// An IDE main window with two code panes, an add-in tool form owned by it, a pop-up owned by the tool form.
TEST_F(WindowRegistryTest, QueriesAnswerFromTheModel) {
  const HWND ide = top("wndclass_desked_gsk", "Project1 - Microsoft Visual Basic [デザイン]", {0, 0, 800, 600});
  const HWND pane1 = child(ide, "VbaWindow", "Project1 - Module1 (コード)", {10, 10, 400, 300});
  const HWND pane2 = child(ide, "VbaWindow", "Project1 - Module2 (コード)", {20, 20, 400, 300});
  const HWND tool = top("ThunderFormDC", "検索", {500, 100, 200, 200}, ide, WS_VISIBLE | WS_CAPTION);
  const HWND button = child(tool, "ThunderCommandButton", "OK", {520, 120, 50, 20});
  const HWND popup = top("ThunderFormDC", "", {550, 150, 100, 50}, tool, WS_VISIBLE | WS_POPUP);
  const HWND hidden = top("Hidden", "x", {0, 0, 5, 5}, 0, 0);

  struct Case {
    const char* what;
    HWND got;
    HWND want;
  } cases[] = {
      {"top of z-order is the last shown", GetTopWindow(0), popup},
      {"next below the pop-up is the tool form", GetWindow(popup, GW_HWNDNEXT), tool},
      {"next below the tool form is the IDE", GetWindow(tool, GW_HWNDNEXT), ide},
      {"hidden window sits at the bottom", GetWindow(ide, GW_HWNDNEXT), hidden},
      {"nothing below the bottom", GetWindow(hidden, GW_HWNDNEXT), 0},
      {"previous of the IDE", GetWindow(ide, GW_HWNDPREV), tool},
      {"last child shown is the first child", GetWindow(ide, GW_CHILD), pane2},
      {"sibling of a child", GetWindow(pane2, GW_HWNDNEXT), pane1},
      {"owner", GetWindow(tool, GW_OWNER), ide},
      {"root owner of a control is its form", GetAncestor(button, GA_ROOTOWNER), tool},
      {"root owner of an owned pop-up is its owner", GetAncestor(popup, GA_ROOTOWNER), tool},
      {"root of a pane is the IDE", GetAncestor(pane1, GA_ROOT), ide},
      {"parent of a pane", GetParent(pane1), ide},
      {"parent of a captioned owned window is none", GetParent(tool), 0},
      {"window under a point in the pop-up", WindowFromPoint({560, 160}), popup},
      {"window under a point in the button", WindowFromPoint({530, 125}), button},
      {"overlapping panes: the top one wins", WindowFromPoint({300, 200}), pane2},
      {"only the lower pane", WindowFromPoint({15, 15}), pane1},
      {"outside every window", WindowFromPoint({5000, 5000}), 0},
      {"code pane by class", FindWindowEx(ide, 0, "vbawindow", ""), pane2},
      {"next code pane by class", FindWindowEx(ide, pane2, "VbaWindow", ""), pane1},
      {"window by caption only", FindWindow("", "検索"), tool},
      {"no such window", FindWindow("", "none"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  EXPECT_EQ(GetClassName(pane1), "VbaWindow");
  EXPECT_EQ(GetWindowText(pane1, 8), "Project");  // a buffer of 8 holds 7 characters
  EXPECT_TRUE(IsWindowVisible(button));
  EXPECT_FALSE(IsWindowVisible(hidden));
  RECT r;
  ASSERT_TRUE(GetWindowRect(tool, r));
  EXPECT_EQ(r, (RECT{500, 100, 700, 300}));
  QList<HWND> walked;
  EnumChildWindows(ide, [&](HWND h) {
    walked << h;
    return true;
  });
  EXPECT_EQ(walked, (QList<HWND>{pane2, pane1}));
  EnumChildWindows(tool, [&](HWND h) {
    walked << h;
    return false;
  });
  EXPECT_EQ(walked.back(), button);
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(tool, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, GetCurrentProcessId());
}

// A window's children are listed top first, the one shown last on top and one brought to the top first; the child
// under a point of the parent's client area is the topmost child there, hidden ones included (the platform skips
// none), the parent itself where no child lies, none outside the parent.
TEST_F(WindowRegistryTest, AWindowsChildrenAndTheChildUnderAPointFollowTheirZOrder) {
  const HWND form = top("ThunderFormDC", "form", {100, 100, 400, 300});
  const HWND hidden = child(form, "ThunderPictureBox", "hidden", {300, 300, 50, 50}, 0);
  const HWND lower = child(form, "ThunderTextBox", "lower", {110, 110, 100, 100});
  const HWND upper = child(form, "ThunderTextBox", "upper", {150, 150, 100, 100});
  EXPECT_EQ(reg().children(form), (std::vector<HWND>{upper, lower, hidden}));
  EXPECT_EQ(reg().children(0), reg().topLevelWindows()) << "the desktop's children are the top-level windows";
  EXPECT_TRUE(reg().children(lower).empty());
  struct Case {
    const char* what;
    POINT client;
    HWND want;
  };
  const Case before[] = {
      {"in the lower child only", {15, 15}, lower},
      {"where the two overlap: the upper", {60, 60}, upper},
      {"in the hidden child", {210, 210}, hidden},
      {"in the parent beside its children", {350, 20}, form},
      {"outside the parent", {500, 20}, 0},
      {"left of the parent", {-5, 20}, 0},
  };
  for (const Case& c : before) EXPECT_EQ(ChildWindowFromPoint(form, c.client), c.want) << c.what;
  ASSERT_TRUE(SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  EXPECT_EQ(reg().children(form), (std::vector<HWND>{lower, upper, hidden}));
  EXPECT_EQ(ChildWindowFromPoint(form, {60, 60}), lower) << "brought to the top, the lower child is over the other";
  EXPECT_EQ(ChildWindowFromPoint(lower, {5, 5}), lower) << "a window without children";
  reg().unregisterWindow(form);
  EXPECT_TRUE(reg().children(form).empty()) << "a window gone has no children";
  EXPECT_EQ(ChildWindowFromPoint(form, {15, 15}), HWND(0));
}

// A child window of the IDE that shows as a small window of its own on the desktop (its Replace window), over a tool
// window owned by the IDE and over the IDE's pane: the window under a point is the one seen there. The Replace
// window is above the tool window while it is the active one, below it once the tool window is activated, and always
// above the IDE it belongs to; it is none of the IDE's child windows under a point of the IDE's client area.
TEST_F(WindowRegistryTest, AChildWindowShownAsAWindowOfItsOwnIsUnderThePointWhereItLiesOnTop) {
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) GTEST_SKIP() << "the stacking of the model alone";
  auto ide = std::make_unique<QWidget>();
  ide->setGeometry(0, 0, 800, 600);
  const HWND hIde = reg().registerWidget(ide.get(), "wndclass_desked_gsk");
  auto* pane = new QWidget(ide.get());
  pane->setGeometry(10, 10, 500, 500);
  const HWND hPane = reg().registerWidget(pane, "VbaWindow");
  auto* tool = new QWidget(ide.get(), Qt::Window);
  tool->setGeometry(560, 100, 220, 400);
  const HWND hTool = reg().registerWidget(tool, "ThunderFormDC");
  auto* replace = new QDialog(ide.get(), Qt::SubWindow);  // registered as a child, then made a window of its own
  const HWND hReplace = reg().registerWidget(replace, "#32770");
  replace->setWindowFlags(Qt::Dialog);
  replace->setGeometry(400, 150, 300, 200);
  ASSERT_EQ(GetParent(hReplace), hIde);
  ide->show();
  tool->show();
  replace->show();
  QApplication::setActiveWindow(replace);
  QCoreApplication::processEvents();
  ASSERT_TRUE(replace->isActiveWindow());
  const POINT overTool{650, 250}, overPane{450, 250};
  ASSERT_TRUE(replace->frameGeometry().contains(650, 250) && tool->frameGeometry().contains(650, 250));
  struct Case {
    const char* what;
    HWND got;
    HWND want;
  };
  const Case active[] = {
      {"the active Replace window over the tool window", WindowFromPoint(overTool), hReplace},
      {"the Replace window over the IDE's pane", WindowFromPoint(overPane), hReplace},
      {"the tool window beside the Replace window", WindowFromPoint({650, 450}), hTool},
      {"the IDE's pane beside the Replace window", WindowFromPoint({100, 100}), hPane},
      {"no child window of the IDE's where the Replace window lies",
       ChildWindowFromPoint(hIde, {overPane.x - ide->geometry().x(), overPane.y - ide->geometry().y()}), hPane},
  };
  for (const Case& c : active) EXPECT_EQ(c.got, c.want) << c.what;
  QApplication::setActiveWindow(tool);
  QCoreApplication::processEvents();
  ASSERT_TRUE(tool->isActiveWindow());
  EXPECT_EQ(WindowFromPoint(overTool), hTool) << "the tool window activated over the Replace window";
  EXPECT_EQ(WindowFromPoint(overPane), hReplace) << "the Replace window still over the IDE's pane";
  replace->hide();
  EXPECT_EQ(WindowFromPoint(overPane), hPane) << "a hidden Replace window";
}

// SetActiveWindow activates a window of the program and gives the one active before; a window that is gone, or one
// of another thread, is not activated (0). AttachThreadInput joins the program's input to another thread's, so that
// the other thread's window can be brought to the foreground, and parts them again.
TEST_F(WindowRegistryTest, SetActiveWindowActivatesAWindowOfTheProgramAndGivesTheOneActiveBefore) {
  const HWND ide = top("IDE", "ide", {0, 0, 400, 300});
  const HWND tool = top("ThunderFormDC", "tool", {50, 50, 100, 100}, ide);
  const HWND gone = top("Gone", "gone", {0, 0, 10, 10});
  reg().unregisterWindow(gone);
  WindowSpec hostSpec;
  hostSpec.className = QStringLiteral("OMain");
  hostSpec.caption = QStringLiteral("host");
  hostSpec.rect = {0, 0, 500, 400};
  hostSpec.threadId = GetCurrentThreadId() + 1;
  const HWND host = reg().registerWindow(hostSpec);
  ASSERT_TRUE(SetForegroundWindow(ide));
  EXPECT_EQ(GetActiveWindow(), ide);
  struct Case {
    const char* what;
    HWND asked;
    HWND returned;
    HWND activeAfter;
  } cases[] = {
      {"the tool window", tool, ide, tool},
      {"the IDE again", ide, tool, ide},
      {"a window gone", gone, 0, ide},
      {"another thread's window", host, 0, ide},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetActiveWindow(c.asked), c.returned) << c.what;
    EXPECT_EQ(GetActiveWindow(), c.activeAfter) << c.what;
    EXPECT_EQ(GetForegroundWindow(), c.activeAfter) << c.what;
  }
  const std::vector<HWND> order = reg().topLevelWindows();
  EXPECT_EQ(std::vector<HWND>(order.begin(), order.begin() + 2), (std::vector<HWND>{tool, ide}))
      << "the IDE activated last is on top, under the tool window it owns";
  ASSERT_TRUE(AttachThreadInput(GetCurrentThreadId(), hostSpec.threadId, true));
  EXPECT_TRUE(SetForegroundWindow(host));
  EXPECT_EQ(GetForegroundWindow(), host);
  EXPECT_TRUE(AttachThreadInput(GetCurrentThreadId(), hostSpec.threadId, false));
  EXPECT_EQ(GetForegroundWindow(), host) << "parting the input leaves the foreground where it is";
}

// A key typed in one window of ours asks for another (Ctrl+H typed in the code brings up the Replace window), and a
// click on the first window reaches the program only after the request: the window manager holds a click on a window
// until it has acted on it, and on a loaded machine lets it go after the keys typed next. A click made no later than
// the key leaves the request standing; one made after it is the user's choice, and the window clicked keeps the
// keyboard.
TEST_F(WindowRegistryTest, AClickMadeBeforeTheKeyThatAskedForAWindowLeavesTheRequestStanding) {
  reg().watchApplication();
  struct Case {
    const char* what;
    ulong clickTime;  // the key's time is 5000
    bool askedForGetsIt;
  } cases[] = {
      {"a click made before the key", 4990, true},
      {"a click made in the key's millisecond", 5000, true},
      {"a click made after the key", 5200, false},
  };
  for (const Case& c : cases) {
    QWidget code, replace;
    code.setWindowTitle("code");
    code.setGeometry(100, 100, 300, 200);
    replace.setWindowTitle("replace");
    replace.setGeometry(450, 100, 200, 100);
    replace.show();
    code.show();
    code.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &code; }, 2000)) << c.what;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_H, Qt::ControlModifier);
    key.setTimestamp(5000);
    QCoreApplication::sendEvent(&code, &key);
    reg().requestActivation(&replace);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent click(type, QPointF(20, 20), QPointF(code.mapToGlobal(QPoint(20, 20))), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      click.setTimestamp(c.clickTime);
      QCoreApplication::sendEvent(&code, &click);
    }
    static_cast<void>(QTest::qWaitFor([&] { return QApplication::activeWindow() == &replace; }, 1000));
    EXPECT_EQ(QApplication::activeWindow(), c.askedForGetsIt ? &replace : &code) << c.what;
  }
}

// DrawMenuBar succeeds on a window that exists and fails on one that is gone; the menu bar of a window of ours shows
// the items as they are after a change once it is drawn.
TEST_F(WindowRegistryTest, DrawMenuBarRedrawsTheMenuBarOfAWindowThatExists) {
  QMainWindow window;
  QAction* item = window.menuBar()->addAction(QStringLiteral("ファイル(&F)"));
  window.resize(300, 200);
  const HWND h = reg().registerWidget(&window, QStringLiteral("wndclass_desked_gsk"));
  window.show();
  QApplication::processEvents();
  item->setText(QStringLiteral("編集(&E)"));
  EXPECT_TRUE(DrawMenuBar(h));
  QApplication::processEvents();
  const QRect at = window.menuBar()->actionGeometry(item);
  EXPECT_GE(at.width(), window.menuBar()->fontMetrics().horizontalAdvance(QStringLiteral("編集(E)")))
      << "the item is laid out for its new text";
  const HWND gone = top("Gone", "gone", {0, 0, 10, 10});
  reg().unregisterWindow(gone);
  EXPECT_FALSE(DrawMenuBar(gone));
  EXPECT_FALSE(DrawMenuBar(0));
}

TEST_F(WindowRegistryTest, ZOrderFollowsActivationTopmostAndOwnership) {
  const HWND ide = top("IDE", "ide", {0, 0, 100, 100});
  const HWND form = top("Form", "form", {0, 0, 10, 10}, ide);
  const HWND other = top("Other", "other", {0, 0, 10, 10});
  const HWND pinned = top("Pinned", "pinned", {0, 0, 10, 10});
  ASSERT_TRUE(SetWindowPos(pinned, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  EXPECT_TRUE(GetWindowLong(pinned, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // Activating the owner brings its owned window along above it, but never above a topmost window.
  SetForegroundWindow(ide);
  EXPECT_EQ(GetForegroundWindow(), ide);
  EXPECT_EQ(reg().topLevelWindows(), (std::vector<HWND>{pinned, form, ide, other}));

  // Placing a normal window "after" the topmost one keeps it below the topmost band.
  SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(reg().topLevelWindows(), (std::vector<HWND>{pinned, other, form, ide}));
  SetWindowPos(pinned, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(pinned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(reg().topLevelWindows().back(), pinned);

  // SWP_NOSIZE|SWP_NOZORDER|SWP_NOACTIVATE moves only.
  SetWindowPos(form, 0, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r;
  GetWindowRect(form, r);
  EXPECT_EQ(r, (RECT{30, 40, 40, 50}));
  EXPECT_EQ(GetForegroundWindow(), ide);
}

TEST_F(WindowRegistryTest, SetWindowLongChangesOwnerStyleAndProcedure) {
  const HWND ide = top("IDE", "ide", {0, 0, 100, 100});
  const HWND form = top("Form", "form", {0, 0, 10, 10});
  EXPECT_EQ(SetWindowLong(form, GWL_HWNDPARENT, ide), 0);
  EXPECT_EQ(GetWindow(form, GW_OWNER), ide);
  EXPECT_EQ(SetWindowLong(ide, GWL_HWNDPARENT, form), 0) << "an owner cycle is refused";
  EXPECT_EQ(GetWindow(ide, GW_OWNER), 0);

  const LONG_PTR style = GetWindowLong(form, GWL_STYLE);
  SetWindowLong(form, GWL_STYLE, style & ~LONG_PTR(WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE));
  EXPECT_FALSE(IsWindowVisible(form));

  // A subclassing procedure sees the message first and hands the rest to the previous one.
  const HWND list = child(ide, "ListView", "", {0, 0, 10, 10});
  reg().setMessageHandler(list, [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == 0x1027 ? 7 : 0; });
  EXPECT_EQ(SendMessage(list, 0x1027, 0, 0), 7);
  static WNDPROC previous = nullptr;
  previous = reinterpret_cast<WNDPROC>(SetWindowLong(
      list, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        return m == 0x1028 ? 25 : CallWindowProc(previous, h, m, w, l);
      })));
  EXPECT_EQ(SendMessage(list, 0x1028, 0, 0), 25);
  EXPECT_EQ(SendMessage(list, 0x1027, 0, 0), 7);
}

TEST_F(WindowRegistryTest, DestroyedWindowsAndTheirChildrenAreGone) {
  const HWND ide = top("IDE", "ide", {0, 0, 100, 100});
  const HWND form = top("Form", "form", {0, 0, 10, 10}, ide);
  const HWND button = child(form, "Button", "b", {0, 0, 5, 5});
  SetForegroundWindow(form);
  reg().unregisterWindow(form);
  EXPECT_FALSE(IsWindow(form));
  EXPECT_FALSE(IsWindow(button));
  EXPECT_EQ(GetForegroundWindow(), ide) << "the owner takes the foreground";
  const HWND other = top("Other", "other", {0, 0, 10, 10});
  SetForegroundWindow(ide);
  ShowWindow(ide, SW_HIDE);
  EXPECT_EQ(GetForegroundWindow(), other) << "the next window of ours comes to the front";
  EXPECT_EQ(GetWindowText(form), "");
  EXPECT_EQ(GetWindow(form, GW_HWNDNEXT), 0);
  const HWND again = top("Form", "form", {0, 0, 10, 10});
  EXPECT_NE(again, form) << "handles are not reused";
}

TEST_F(WindowRegistryTest, WidgetsRegisterAndFollowTheirWidget) {
  auto main = std::make_unique<QWidget>();
  main->setWindowTitle("Main");
  main->setGeometry(100, 100, 300, 200);
  const HWND hMain = reg().registerWidget(main.get(), "MainClass");
  auto* pane = new QWidget(main.get());
  pane->setGeometry(10, 20, 100, 50);
  const HWND hPane = reg().registerWidget(pane, "VbaWindow");
  main->show();
  EXPECT_TRUE(IsWindowVisible(hPane));
  EXPECT_EQ(GetParent(hPane), hMain);
  EXPECT_EQ(GetWindowText(hMain), "Main");
  main->setWindowTitle("Renamed");
  EXPECT_EQ(GetWindowText(hMain), "Renamed");
  RECT r;
  GetWindowRect(hPane, r);
  const QPoint origin = main->mapToGlobal(QPoint(10, 20));
  EXPECT_EQ(r, (RECT{origin.x(), origin.y(), origin.x() + 100, origin.y() + 50}));
  // A topmost window of ours floats above other programs too; the change keeps it shown and in front.
  SetForegroundWindow(hMain);
  SetWindowPos(hMain, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(main->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(GetForegroundWindow(), hMain);
  SetWindowPos(hMain, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(main->windowFlags() & Qt::WindowStaysOnTopHint);
  int hides = 0;
  HideCounter counter(&hides);
  main->installEventFilter(&counter);
  EXPECT_TRUE(ShowWindow(hMain, SW_SHOW));
  ShowWindow(hMain, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(hMain));
  ShowWindow(hMain, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(hMain));
  EXPECT_EQ(hides, 0) << "showing a shown window never hides it on the way";
  main->removeEventFilter(&counter);
  main->hide();
  EXPECT_FALSE(IsWindowVisible(hMain));
  EXPECT_EQ(GetForegroundWindow(), 0) << "with no other window of ours shown, another program is in front";

  // Watching the application registers any other top-level widget when it is shown.
  reg().watchApplication();
  auto dialog = std::make_unique<QDialog>(main.get());
  dialog->show();
  const HWND hDialog = reg().handleOf(dialog.get());
  ASSERT_NE(hDialog, 0);
  EXPECT_EQ(GetClassName(hDialog), "#32770");
  EXPECT_TRUE(GetWindowLong(hDialog, GWL_STYLE) & WS_POPUP);
  EXPECT_EQ(GetAncestor(hDialog, GA_ROOTOWNER), hMain);
  EXPECT_EQ(GetTopWindow(0), hDialog);

  dialog.reset();
  EXPECT_FALSE(IsWindow(hDialog));
  main.reset();
  EXPECT_FALSE(IsWindow(hMain));
  EXPECT_FALSE(IsWindow(hPane));
}

// The sizing border and the minimise and maximise boxes of one of our windows follow its style bits: taken and given
// back on the shown window, which is never hidden on the way and stays in place, and which the program can still
// size while the user cannot.
TEST_F(WindowRegistryTest, TheFrameBitsOfAWindowOfOursChangeItsShownWindowInPlace) {
  constexpr LONG_PTR kFrame = WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  auto main = std::make_unique<QWidget>();
  main->setGeometry(100, 100, 300, 200);
  const HWND h = reg().registerWidget(main.get(), "MainClass");
  main->show();
  int hides = 0;
  HideCounter counter(&hides);
  main->installEventFilter(&counter);
  EXPECT_EQ(GetWindowLong(h, GWL_STYLE) & kFrame, kFrame) << "a main window is sizable with both boxes";
  const QPoint place = main->pos();
  struct Case {
    LONG_PTR bits;
    bool sizable, minBox, maxBox;
  };
  for (const Case& c : {Case{0, false, false, false}, Case{WS_MINIMIZEBOX, false, true, false},
                        Case{WS_THICKFRAME | WS_MAXIMIZEBOX, true, false, true}, Case{kFrame, true, true, true}}) {
    SetWindowLong(h, GWL_STYLE, (GetWindowLong(h, GWL_STYLE) & ~kFrame) | c.bits);
    EXPECT_EQ(GetWindowLong(h, GWL_STYLE) & kFrame, c.bits) << c.bits;
    EXPECT_EQ(main->minimumSize() != main->maximumSize(), c.sizable) << c.bits;
    EXPECT_EQ(bool(main->windowFlags() & Qt::WindowMinimizeButtonHint), c.minBox) << c.bits;
    EXPECT_EQ(bool(main->windowFlags() & Qt::WindowMaximizeButtonHint), c.maxBox) << c.bits;
    EXPECT_TRUE(IsWindowVisible(h)) << c.bits;
    EXPECT_EQ(main->pos(), place) << c.bits;
    EXPECT_EQ(main->size(), QSize(300, 200)) << c.bits;
    if (!c.sizable) {
      // The program sizes it all the same.
      SetWindowPos(h, 0, 0, 0, 320, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      EXPECT_EQ(main->frameGeometry().size(), QSize(320, 40)) << c.bits;
      EXPECT_EQ(main->minimumSize(), main->maximumSize()) << c.bits;
      main->setFixedSize(300, 200);
    }
  }
  EXPECT_EQ(hides, 0) << "changing the frame never hides the window";
  main->removeEventFilter(&counter);
}

// The window system shows one caret, that of the text widget with the focus; a code pane whose window has lost the
// focus to a text box of another window still tells its own caret, where its editor draws it.
TEST_F(WindowRegistryTest, AWindowTellsItsOwnCaretWhileATextBoxElsewhereHasTheFocus) {
  reg().watchApplication();
  auto main = std::make_unique<QWidget>();
  main->setGeometry(100, 100, 400, 300);
  reg().registerWidget(main.get(), "MainClass");
  auto* pane = new QWidget(main.get());
  pane->setGeometry(10, 20, 300, 200);
  const HWND hPane = reg().registerWidget(pane, "VbaWindow");
  auto* editor = new QPlainTextEdit(pane);
  editor->setGeometry(5, 5, 280, 180);
  editor->setPlainText(QStringLiteral("one\ntwo\nthree"));
  QTextCursor at = editor->textCursor();
  at.movePosition(QTextCursor::End);
  editor->setTextCursor(at);
  auto tool = std::make_unique<QWidget>();
  tool->setGeometry(600, 100, 200, 100);
  reg().registerWidget(tool.get(), "ThunderFormDC");
  auto* box = new QLineEdit(tool.get());
  box->setGeometry(10, 10, 150, 24);
  box->setText(QStringLiteral("abc"));
  main->show();
  tool->show();
  QCoreApplication::processEvents();  // the windows shown and activated as the platform does it

  QApplication::setActiveWindow(main.get());
  editor->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(editor->hasFocus());
  const QPoint drawn = editor->viewport()->mapTo(pane, editor->cursorRect().topLeft());
  POINT caret{};
  ASSERT_TRUE(GetCaretPos(caret));
  EXPECT_EQ(QPoint(caret.x, caret.y), drawn);

  QApplication::setActiveWindow(tool.get());
  box->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(box->hasFocus());
  ASSERT_TRUE(GetCaretPos(caret));
  EXPECT_NE(QPoint(caret.x, caret.y), drawn) << "the text box's caret is the one shown";
  ASSERT_TRUE(GetCaretPosIn(hPane, caret));
  EXPECT_EQ(QPoint(caret.x, caret.y), drawn);
  // The window around it tells the same caret in its own coordinates; a window without a text widget tells none;
  // a window that set a caret of its own tells that one.
  ASSERT_TRUE(GetCaretPosIn(reg().handleOf(main.get()), caret));
  EXPECT_EQ(QPoint(caret.x, caret.y), drawn + QPoint(10, 20));
  EXPECT_FALSE(GetCaretPosIn(top("Other", "Other", QRect(0, 0, 50, 50)), caret));
  reg().setCaret(hPane, QPoint(7, 9));
  ASSERT_TRUE(GetCaretPosIn(hPane, caret));
  EXPECT_EQ(caret, (POINT{7, 9}));
}

TEST_F(WindowRegistryTest, KeyStateAndCursor) {
  InputState::setKeyDown(VK_LCONTROL, true);
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  EXPECT_LT(GetKeyState(VK_LCONTROL), 0);
  EXPECT_GE(GetKeyState(VK_RCONTROL), 0);
  InputState::setKeyDown(VK_LCONTROL, false);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  InputState::setKeyDown(VK_SHIFT, true);
  InputState::clearKeys();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  SetCursorPos(12, 34);
  POINT p;
  GetCursorPos(p);
  EXPECT_EQ(p, (POINT{12, 34}));
}

// A document window of the host's document area lies in a frame there, which is its rectangle, caption included:
// its client area lies below the caption and inside the sides, also when it fills the area (a tab page), where the
// caption and sides lie beyond the area's edges. Moved to the top-left corner of its parent with its own
// rectangle's size, the frame goes to the area's corner with the window whole in it and the size it had; a frame
// filling the area keeps filling it, the window laid out in it where it was.
TEST_F(WindowRegistryTest, ADocumentWindowMovedToItsParentsCornerShowsWholeInItsFrame) {
  struct Case {
    const char* what;
    bool tabbed;
  };
  for (const Case c : {Case{"frames side by side", false}, Case{"tab pages", true}}) {
    SCOPED_TRACE(c.what);
    QWidget host;
    host.setGeometry(50, 50, 800, 600);
    auto* area = new QMdiArea(&host);
    area->setGeometry(200, 60, 580, 520);
    if (c.tabbed) area->setViewMode(QMdiArea::TabbedView);
    auto* view = new QWidget;
    QMdiSubWindow* frame = area->addSubWindow(view);
    if (!c.tabbed) frame->setGeometry(40, 30, 300, 200);
    const HWND hHost = reg().registerWidget(&host, QStringLiteral("OMain"));
    const HWND hView = reg().registerWidget(view, QStringLiteral("OForm"));
    host.show();
    frame->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(GetParent(hView), hHost);
    const QRect laidOut = view->geometry();
    const QRect framed = frame->geometry();
    RECT r{};
    GetWindowRect(hView, r);
    POINT client{0, 0};
    ClientToScreen(hView, client);
    RECT inside{};
    GetClientRect(hView, inside);
    EXPECT_GT(client.y - r.top, client.x - r.left) << "no caption above the client area";
    EXPECT_GT(client.x, r.left);
    EXPECT_GT(r.right, client.x + inside.right);
    EXPECT_GT(r.bottom, client.y + inside.bottom);
    if (!c.tabbed) EXPECT_EQ(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), QRect(frame->mapToGlobal(QPoint()), frame->size()));
    ASSERT_TRUE(MoveWindow(hView, 0, 0, r.right - r.left, r.bottom - r.top, true));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->geometry(), laidOut) << "the window moved in its frame";
    EXPECT_TRUE(frame->contentsRect().contains(view->geometry()));
    if (!c.tabbed) {
      EXPECT_EQ(frame->pos(), QPoint(0, 0)) << "the frame is not at the area's corner";
      EXPECT_EQ(frame->size(), QSize(r.right - r.left, r.bottom - r.top));
    } else {
      EXPECT_EQ(frame->geometry(), framed) << "the tab page moved";
    }
    reg().reset();
  }
}

}  // namespace

// On a desktop with a window manager, the window in front follows the desktop: while the window manager goes from
// one of our windows to another (activated, a new one mapped, the active one closed) the foreground window is
// always one of ours, never a window of another program, whatever the desktop names for a moment; a window of
// another program that it activates is in front, with a handle that is none of ours.
TEST_F(WindowRegistryTest, OnTheDesktopTheForegroundIsAnotherProgramsWindowOnlyWhenOneIsActive) {
  if (const char* why = noWindowManager()) GTEST_SKIP() << why;
#ifdef VYX_HAVE_XCB
  using vyxtest::desktop::activeWindow;
  QWidget a, b;
  a.setGeometry(40, 40, 300, 200);
  b.setGeometry(400, 40, 300, 200);
  const HWND ha = reg().registerWidget(&a, QStringLiteral("A"));
  const HWND hb = reg().registerWidget(&b, QStringLiteral("B"));
  a.show();
  b.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
  int samples = 0;
  // Reads the window in front as often as the events let it until the desktop has the window active, or a while.
  const auto watch = [&](const char* what, const std::function<bool()>& settled) {
    SCOPED_TRACE(what);
    QElapsedTimer t;
    t.start();
    bool done = false;
    while (!done && t.elapsed() < 3000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      done = settled();
      const HWND fg = GetForegroundWindow();
      ++samples;
      ASSERT_TRUE(fg == 0 || reg().exists(fg)) << "a window of another program in front after " << t.elapsed() << " ms";
    }
    EXPECT_TRUE(done);
  };
  const auto activeIs = [&](QWidget* w) { return [w] { return activeWindow() == quint32(w->winId()); }; };
  for (int round = 0; round < 3; ++round) {
    for (QWidget* w : {&a, &b}) {
      w->raise();
      w->activateWindow();
      watch("switched", activeIs(w));
      if (HasFatalFailure()) return;
      const HWND expected = w == &a ? ha : hb;
      EXPECT_TRUE(QTest::qWaitFor([&] { return GetForegroundWindow() == expected; }, 3000));
    }
  }
  {
    QWidget c;
    c.setGeometry(200, 300, 300, 200);
    reg().registerWidget(&c, QStringLiteral("C"));
    c.show();
    watch("a new window mapped", [&] { return c.isVisible() && activeWindow() == quint32(c.winId()); });
    if (HasFatalFailure()) return;
    c.hide();
    watch("the active window closed", [&] {
      const quint32 now = activeWindow();
      return now == quint32(a.winId()) || now == quint32(b.winId());
    });
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(samples, 6);

  vyxtest::desktop::OtherProgramWindow other;
  ASSERT_TRUE(other.activateAndWait()) << "the window manager did not activate the other program's window";
  const HWND fg = GetForegroundWindow();
  EXPECT_NE(fg, 0) << "another program's window in front is a window";
  EXPECT_FALSE(reg().exists(fg)) << "another program's window in front is one of ours";
  EXPECT_EQ(GetWindow(fg, GW_HWNDNEXT), 0);
  a.raise();
  a.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor(activeIs(&a), 3000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return GetForegroundWindow() == ha; }, 3000)) << "ours again once the user comes back";
#endif
}

// A window shown for the first time of its kind (a window the user cannot size, a tool window) has, before it is
// shown, the outer size it has once the window manager has framed it: its frame is the one the window manager gives
// that kind of window, which has no sizing border where the user cannot size it, not the frame of another kind seen
// before. A window centred before it shows thus stands centred as it maps.
TEST_F(WindowRegistryTest, OnTheDesktopAWindowsOuterSizeBeforeItFirstShowsIsItsFramedSize) {
  if (const char* why = noWindowManager()) GTEST_SKIP() << why;
#ifdef VYX_HAVE_XCB
  QWidget sizable;
  sizable.setGeometry(40, 40, 300, 200);
  reg().registerWidget(&sizable, QStringLiteral("Sizable"));
  sizable.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return isFramed(&sizable); }, 5000));
  RECT r;
  ASSERT_TRUE(GetWindowRect(reg().handleOf(&sizable), r));
  ASSERT_EQ(QSize(r.right - r.left, r.bottom - r.top), sizable.frameGeometry().size());
  struct Case {
    const char* what;
    Qt::WindowType type;
    bool fixed;
  };
  const Case cases[] = {
      {"a window the user cannot size", Qt::Window, true},
      {"a tool window the user can size", Qt::Tool, false},
      {"a tool window the user cannot size", Qt::Tool, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget w(nullptr, c.type);
    const HWND h = reg().registerWidget(&w, QStringLiteral("Probe"));
    if (c.fixed) sizeWindow(&w, {320, 180});
    else w.resize(320, 180);
    w.move(500, 300);
    ASSERT_TRUE(GetWindowRect(h, r));
    const QSize before(r.right - r.left, r.bottom - r.top);
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return isFramed(&w); }, 5000));
    const QRect framed = w.frameGeometry();
    EXPECT_EQ(before, framed.size()) << "framed at " << framed.x() << "," << framed.y();
    EXPECT_EQ(w.size(), QSize(320, 180)) << "the client area kept its size";
    w.hide();
  }
#endif
}

// The active window is one of the thread's own windows only while the program is in front: with another program's
// window active on the desktop, the thread has no active window (asking for one gives none as the one before), and
// once the user activates one of ours again, that one is active.
TEST_F(WindowRegistryTest, OnTheDesktopNoWindowIsActiveWhileAnotherProgramIsInFront) {
  if (const char* why = noWindowManager()) GTEST_SKIP() << why;
#ifdef VYX_HAVE_XCB
  using vyxtest::desktop::activeWindow;
  QWidget a;
  a.setGeometry(40, 40, 300, 200);
  const HWND ha = reg().registerWidget(&a, QStringLiteral("A"));
  a.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
  a.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return activeWindow() == quint32(a.winId()); }, 3000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return GetActiveWindow() == ha; }, 3000)) << "ours while it is in front";

  vyxtest::desktop::OtherProgramWindow other;
  ASSERT_TRUE(other.activateAndWait()) << "the window manager did not activate the other program's window";
  EXPECT_EQ(GetActiveWindow(), 0) << "another program's window is in front";
  EXPECT_EQ(SetActiveWindow(ha), 0) << "no window of ours was active before";
  // The user comes back to the window.
  a.raise();
  a.activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return activeWindow() == quint32(a.winId()); }, 3000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return GetActiveWindow() == ha; }, 3000)) << "ours again once it is in front";
#endif
}

// A message box of the program's own, asked as the IDE asks its save question, is framed as the system frames a
// message box: the window manager offers its close box only, neither minimise nor maximise, and no sizing.
TEST_F(WindowRegistryTest, OnTheDesktopAMessageBoxOfTheProgramsOwnOffersOnlyItsCloseBox) {
  if (const char* why = noWindowManager()) GTEST_SKIP() << why;
#ifdef VYX_HAVE_XCB
  namespace x = vyxtest::desktop;
  reg().watchApplication();
  QWidget ide;
  ide.setGeometry(40, 40, 500, 300);
  reg().registerWidget(&ide, QStringLiteral("IDE"));
  ide.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide));
  x::FrameOffer kMessageBox;
  kMessageBox.close = kMessageBox.fixedSize = true;
  std::string offered;
  x::readNextMessageBoxFrame(kMessageBox, offered);
  QMessageBox::question(&ide, QStringLiteral("IDE"), QStringLiteral("変更を保存しますか?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(offered, kMessageBox.text());
#endif
}

// A tool window rolled up to its caption, owned by the IDE's main window: the window under the pointer on its caption
// (its non-client area) is the tool window, freshly rolled up and also after a message box of its own was answered
// with the pointer outside it and the IDE brought to the front again.
TEST_F(WindowRegistryTest, OnTheDesktopTheCaptionOfARolledUpToolWindowIsItsOwnAfterAMessageBox) {
  if (const char* why = noWindowManager()) GTEST_SKIP() << why;
#ifdef VYX_HAVE_XCB
  namespace x = vyxtest::desktop;
  QWidget ide;
  ide.setGeometry(40, 40, 900, 700);
  const HWND hIde = reg().registerWidget(&ide, QStringLiteral("IDE"));
  ide.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide));
  x::bringToFront(&ide);
  QWidget tool(nullptr, Qt::Tool);
  tool.setGeometry(300, 200, 300, 260);
  const HWND hTool = reg().registerWidget(&tool, QStringLiteral("ThunderFormDC"));
  reg().setOwner(hTool, hIde);
  tool.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
  ASSERT_TRUE(QTest::qWaitFor([&] { return isFramed(&tool); }, 5000));
  const int caption = frameOf(&tool).top();
  const int rolledUp = caption + frameOf(&tool).bottom() + 1;  // a client area one pixel high
  const auto sizeTo = [&](int height) {
    SetWindowPos(hTool, 0, 0, 0, 300, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return QTest::qWaitFor([&] { return x::frameOnScreen(&tool).height() == height; }, 5000);
  };
  const auto underCaption = [&](const char* what) {
    SCOPED_TRACE(what);
    const QRect f = x::frameOnScreen(&tool);
    const QPoint at(f.center().x(), f.top() + caption / 2);
    ASSERT_TRUE(x::moveTo(at));
    ASSERT_TRUE(QTest::qWaitFor([&] { POINT p; return GetCursorPos(p) && p.x == at.x() && p.y == at.y(); }, 3000));
    EXPECT_EQ(WindowFromPoint(POINT{at.x(), at.y()}), hTool)
        << "frame on screen " << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
  };
  ASSERT_TRUE(sizeTo(rolledUp));
  x::bringToFront(&ide);
  underCaption("freshly rolled up");

  ASSERT_TRUE(sizeTo(260));
  tool.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return x::activeWindow() == quint32(tool.winId()); }, 3000));
  ASSERT_TRUE(x::moveTo(QPoint(100, 600)));
  QTimer::singleShot(0, [&] {
    QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    EXPECT_TRUE(QTest::qWaitFor([&] { return box && x::activeWindow() == quint32(box->winId()); }, 3000));
    EXPECT_TRUE(x::typeKeys({0xff0d /* Return */}));
    if (!QTest::qWaitFor([&] { return !box || !box->isVisible(); }, 3000) && box) box->buttons().front()->click();
  });
  EXPECT_EQ(MessageBox(hTool, QStringLiteral("copied"), QStringLiteral("Trevik"), MB_OK), IDOK);
  ASSERT_TRUE(sizeTo(rolledUp));
  x::bringToFront(&ide);
  underCaption("after a message box answered with the pointer elsewhere");
#endif
}
