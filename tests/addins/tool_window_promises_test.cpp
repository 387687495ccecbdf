// Every window the add-in's toolbar opens, as the window manager shows it: framed with a caption, and, owned by the
// IDE, above the IDE's main window also after the IDE is brought to the front; and a tool window dragged short under
// the pointer that rests on it, left open by the focus timer.
#include <QPointer>
#include "host_fixture.h"

#include "support/desktop_stacking.h"
#include "support/x_input.h"

#include "platform/forms/basic_controls.h"
#include "platform/win32/timers.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSet>

#include <string>
#include <vector>

namespace {

// An edition: its add-in, its toolbar, and a module with a line inside a procedure, where the commands that work on
// the code at the caret have something to show.
struct Edition {
  const char* name;
  host::Flavour flavour;
  const char* library;
  const char* toolbar;
  const char* module;
  const char* lineInProcedure;
};

const Edition kEditions[] = {
    {"Access", host::Flavour::Access, VYX_ADDIN_ACS, "Vyx/Access", "modCommon",
     "        m_UserName = Left$(buf, size - 1)"},
    {"Vb6", host::Flavour::Vb6, VYX_ADDIN_VB6, "Vyx/VB6", "modMain", "    On Error GoTo ErrHandler"},
};

class ToolWindowPromises : public addintest::HostTest, public testing::WithParamInterface<Edition> {
 protected:
  ToolWindowPromises() : HostTest(GetParam().flavour) {}
};

#ifdef VYX_HAVE_XCB
QSet<vb::forms::Form*> shownForms() {
  QSet<vb::forms::Form*> out;
  for (vb::forms::Form* f : vb::forms::Forms::All())
    if (f->Visible()) out.insert(f);
  return out;
}
#endif

TEST_P(ToolWindowPromises, EveryWindowOfTheToolbarStandsFramedAboveTheIde) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: nothing to read from the window manager";
#else
  using namespace vyxtest::desktop;
  const Edition& edition = GetParam();
  vbe::AddIn* addin = window->addIns().add(QString::fromUtf8(edition.library));
  ASSERT_TRUE(addin && window->addIns().connect(addin, vbe::ext_cm_Startup))
      << window->addIns().lastError().toStdString();
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QString::fromUtf8(edition.module));
  ASSERT_TRUE(showCodeInActiveIde(comp));
  // The toolbar shows itself once the IDE is in design mode: two ticks of the hook check on the virtual clock.
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  const office::BarPtr toolbar = bar(QString::fromUtf8(edition.toolbar));
  ASSERT_TRUE(toolbar);
  const int inProcedure = addintest::lineStarting(comp->CodeModule(), QString::fromUtf8(edition.lineInProcedure));
  ASSERT_GT(inProcedure, 0);
  int windowsSeen = 0;
  for (const auto& control : toolbar->Controls()) {
    const QString caption = control->Caption();
    // Help opens the desktop's browser, and closing every code window leaves nothing to open the others from.
    if (!control->Enabled() || !control->Visible() || caption.contains(QStringLiteral("ヘルプ")) ||
        caption.contains(QStringLiteral("閉じる")))
      continue;
    SCOPED_TRACE(caption.toStdString());
    ASSERT_TRUE(showCodeInActiveIde(comp)) << "the IDE did not become the active window";
    comp->CodeModule()->CodePane()->SetSelection(inProcedure, 9, inProcedure, 9);
    const QSet<vb::forms::Form*> before = shownForms();
    control->Execute();
    QCoreApplication::processEvents();
    win32::TimerEngine::advance(300);
    // A window may unload itself while the desktop goes between windows: it is held so that its end is seen, never
    // used after it.
    std::vector<QPointer<vb::forms::Form>> opened;
    for (vb::forms::Form* f : shownForms())
      if (!before.contains(f)) opened.emplace_back(f);
    for (const QPointer<vb::forms::Form>& f : opened) {
      if (!f) continue;
      const QPointer<QWidget> w = f->window();
      const std::string name = f->Name().toStdString();
      ASSERT_TRUE(w && QTest::qWaitForWindowExposed(w)) << name;
      ++windowsSeen;
      const auto extents = [&w] {
        if (!w) return std::vector<quint32>();
        return windowProperty(xcb_window_t(w->winId()), atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
      };
      EXPECT_TRUE(addintest::waitFor([&] { return extents().size() == 4 && extents()[2] > 0; }, 3000))
          << name << ": no frame with a caption";
      EXPECT_TRUE(addintest::waitFor([&] { return w && stackedAbove(w, window.get()); }, 3000))
          << name << ": beneath the IDE as it opened";
      bringToFront(window.get());
      // A window that closes once it is no longer in front (the line-jump window, on its timer's tick) has nothing
      // left to stand above, from the tick that hides it on: the window manager may list it a moment longer. The
      // desktop may take a while to hand the IDE the front, so its timers keep ticking meanwhile, as they would.
      EXPECT_TRUE(addintest::waitFor(
          [&] {
            win32::TimerEngine::advance(300);
            QCoreApplication::processEvents();
            return !w || !w->isVisible() || stackedAbove(w, window.get());
          },
          3000))
          << name << ": beneath the IDE once the IDE is in front";
    }
    for (const QPointer<vb::forms::Form>& f : opened)
      if (f) vb::forms::Forms::Unload(*f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_GT(windowsSeen, 5) << "the toolbar opened hardly any window: " << shown.join(u'\n').toStdString();
#endif
}

// A tool window that rolls up when the pointer leaves it, dragged short by its bottom edge through the X server and
// let go with the pointer resting over it: the window raises itself to its least height, the pointer is over it
// again, and the focus timer's ticks leave it open, round after round. Each round starts with the pointer resting
// low in the window, where the raised window no longer reaches. Moved onto the IDE at the end, the pointer rolls it
// up.
TEST_P(ToolWindowPromises, AToolWindowDraggedShortAndLetGoStaysOpenUnderTheRestingPointer) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "dragging needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  using namespace vyxtest::desktop;
  constexpr int kTpp = 15;
  constexpr int kTall = 420, kShort = 90, kRaised = 260, kRestY = 340;  // pixels of the outer frame, from its top
  const Edition& edition = GetParam();
  vbe::AddIn* addin = window->addIns().add(QString::fromUtf8(edition.library));
  ASSERT_TRUE(addin && window->addIns().connect(addin, vbe::ext_cm_Startup))
      << window->addIns().lastError().toStdString();
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QString::fromUtf8(edition.module));
  host::CodeEditor* editor = showCodeInActiveIde(comp);
  ASSERT_TRUE(editor);
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  const office::BarPtr toolbar = bar(QString::fromUtf8(edition.toolbar));
  ASSERT_TRUE(toolbar);
  office::ControlPtr search;
  for (const auto& control : toolbar->Controls())
    if (!search && control->Caption().startsWith(QStringLiteral("検索..."))) search = control;
  ASSERT_TRUE(search);
  search->Execute();
  QCoreApplication::processEvents();
  win32::TimerEngine::advance(300);
  QPointer<vb::forms::Form> form = vb::forms::Forms::Find(QStringLiteral("Frm_Search"));
  ASSERT_TRUE(form && form->Visible()) << shown.join(u'\n').toStdString();
  QWidget* w = form->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  // The roll-up turned on from the window's own menu.
  auto* rollUp = form->find<vb::forms::Menu>(QStringLiteral("FMn_WinRS"));
  ASSERT_TRUE(rollUp && rollUp->action());
  rollUp->action()->trigger();
  QCoreApplication::processEvents();
  const auto tick = [](int times) {
    for (int i = 0; i < times; ++i) {
      win32::TimerEngine::advance(100);
      QTest::qWait(40);
    }
  };
  const auto text = [](const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  };
  int rolledUp = 0;
  std::vector<std::string> lateRounds;
  constexpr int kSettleMs = 600;
  constexpr int kRounds = 6;
  for (int round = 1; round <= kRounds && form; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The window tall, with the pointer resting low in it while the timer ticks: it stays open.
    form->Move(form->Left(), form->Top(), form->Width(), kTall * kTpp);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frameOnScreen(w).height() == kTall; }, 3000)) << text(frameOnScreen(w));
    const QRect frame = frameOnScreen(w);
    ASSERT_TRUE(moveTo(QPoint(frame.center().x(), frame.top() + kRestY)));
    QTest::qWait(200);
    tick(4);
    ASSERT_EQ(frameOnScreen(w).height(), kTall) << "rolled up with the pointer resting over it before the drag";
    // The bottom edge pressed, dragged up in steps until the window is short, and let go there.
    const QPoint grip(frame.center().x(), frame.bottom());
    ASSERT_TRUE(pressAt(grip));
    QTest::qWait(100);
    for (int step = 1; step <= 8; ++step) {
      moveTo(QPoint(grip.x(), grip.y() - (frame.height() - kShort) * step / 8));
      QTest::qWait(30);
    }
    release();
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    // The focus timer ticks on while the window is raised and the window manager settles it, and for two seconds
    // after, the pointer resting where it was let go.
    const QPoint resting(grip.x(), frame.top() + kShort);
    const auto rolled = [&] { return !form || form->Height() < kShort * kTpp / 2; };  // down to its caption
    // The screen shows the height the form holds: the longest time it showed another, from the release on.
    qint64 otherSince = -1, longestOther = 0;
    int otherShown = 0;
    const auto look = [&] {
      const int shown = frameOnScreen(w).height();
      if (rolled() || shown == form->Height() / kTpp) {
        otherSince = -1;
        return;
      }
      if (otherSince < 0) otherSince = sinceRelease.elapsed();
      if (sinceRelease.elapsed() - otherSince >= longestOther) {
        longestOther = sinceRelease.elapsed() - otherSince;
        otherShown = shown;
      }
    };
    const auto tickLooking = [&](int times) {
      for (int i = 0; i < times; ++i) {
        win32::TimerEngine::advance(100);
        for (int j = 0; j < 4; ++j) {
          QTest::qWait(10);
          look();
        }
      }
    };
    (void)QTest::qWaitFor(
        [&] {
          tickLooking(1);
          return rolled() || (frameOnScreen(w).height() == kRaised && frameOnScreen(w).contains(resting));
        },
        5000);
    tickLooking(20);
    if (rolled()) ++rolledUp;
    // The window manager's word on the end of the drag may come after the form's raise: the form's height is on the
    // screen again as soon as the window system has said its last on the window.
    if (longestOther > kSettleMs)
      lateRounds.push_back("round " + std::to_string(round) + ": " + std::to_string(otherShown) + " px shown for " +
                           std::to_string(longestOther) + " ms");
  }
  EXPECT_EQ(rolledUp, 0) << "rolled up in " << rolledUp << " of " << kRounds << " rounds with the pointer over it";
  EXPECT_TRUE(lateRounds.empty()) << "the screen kept another height than the form's: "
                                  << ::testing::PrintToString(lateRounds);
  // The pointer onto the IDE's code: the window rolls up.
  ASSERT_TRUE(form);
  const QRect code = editor->viewport()->rect();
  QPoint onCode;
  for (const QPoint p : {code.center(), code.topLeft() + QPoint(20, 20), code.bottomLeft() + QPoint(20, -20)})
    if (onCode.isNull() && !frameOnScreen(w).adjusted(-10, -10, 10, 10).contains(editor->viewport()->mapToGlobal(p)))
      onCode = editor->viewport()->mapToGlobal(p);
  ASSERT_FALSE(onCode.isNull()) << "the window covers the code";
  ASSERT_TRUE(moveTo(onCode));
  QTest::qWait(200);
  EXPECT_TRUE(QTest::qWaitFor([&] { tick(1); return frameOnScreen(w).height() < kRaised / 2; }, 3000))
      << "not rolled up with the pointer on the IDE: " << text(frameOnScreen(w));
#endif
}

INSTANTIATE_TEST_SUITE_P(Editions, ToolWindowPromises, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<Edition>& info) { return std::string(info.param.name); });

}  // namespace
