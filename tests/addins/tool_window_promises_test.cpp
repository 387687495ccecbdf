// Every window the add-in's toolbar opens, as the window manager shows it: framed with a caption, and, owned by the
// IDE, above the IDE's main window also after the IDE is brought to the front.
#include <QPointer>
#include "host_fixture.h"

#include "support/desktop_stacking.h"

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

INSTANTIATE_TEST_SUITE_P(Editions, ToolWindowPromises, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<Edition>& info) { return std::string(info.param.name); });

}  // namespace
