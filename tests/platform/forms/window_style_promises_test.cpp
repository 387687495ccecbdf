// What the window manager makes of a form's border style and its boxes: read back from the X server, not from the
// form's own flags.
#include "forms_fixture.h"

#include "platform/win32/window_registry.h"
#include "support/desktop_stacking.h"
#include "support/window_system.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using vb::forms::Form;
using vb::forms::Forms;
using vyxtest::FormsTest;

class Frm_Style : public Form {
 public:
  Frm_Style() : Form(QStringLiteral("Frm_Style")) {}
};

class Frm_Owner : public Form {
 public:
  Frm_Owner() : Form(QStringLiteral("Frm_Owner")) {}
};

class Frm_Framed : public Form {
 public:
  Frm_Framed() : Form(QStringLiteral("Frm_Framed")) {}
};

// What the user may do to the window from its frame.
struct Allowed {
  bool resize, minimize, maximize, close;
};

struct StyleCase {
  const char* name;
  int borderStyle;
  bool minButton, maxButton;
  Allowed allowed;
  // Why the window manager cannot offer maximising as the style has it; nullptr where it can.
  const char* maximiseBeyondTheWindowManager = nullptr;
};

// Fixed single: no sizing border, the boxes asked for. Sizable: a sizing border and the boxes asked for. Fixed dialog
// and both tool windows: no minimise or maximise box whatever is asked; the sizable tool window keeps its sizing
// border. No border: no caption, no sizing border and no box whatever is asked. Every window can be closed from its
// frame (a window without a border by its keys).
// The window manager (openbox) maximises only a window it may size, and takes maximising away from a window it may
// size only together with minimising (by the window's type; the Motif hints never take either away): two cells of
// the table are beyond it, and the case leaves them out.
const StyleCase kStyleCases[] = {
    {"fixed single with both boxes", 1, true, true, {false, true, true, true},
     "it maximises no window that it may not size"},
    {"fixed single without boxes", 1, false, false, {false, false, false, true}},
    {"sizable with both boxes", 2, true, true, {true, true, true, true}},
    {"sizable with a minimise box only", 2, true, false, {true, true, false, true},
     "it refuses maximising a window it may size only where it refuses minimising as well"},
    {"sizable without boxes", 2, false, false, {true, false, false, true}},
    {"fixed dialog asking for both boxes", 3, true, true, {false, false, false, true}},
    {"fixed tool window asking for both boxes", 4, true, true, {false, false, false, true}},
    {"sizable tool window asking for both boxes", 5, true, true, {true, false, false, true}},
    {"no border asking for both boxes", 0, true, true, {false, false, false, true}},
};

// Why the window manager's properties cannot be read here; nullptr when they can.
const char* noWindowManager() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return "the frame needs a window manager";
#ifndef VYX_HAVE_XCB
  return "built without xcb: no window manager properties to read";
#else
  return nullptr;
#endif
}

// Shows the form in the style of each case and reads back the actions the window manager allows on it, and the
// height of the caption it framed it with.
std::vector<std::pair<Allowed, quint32>> seenOnTheDesktop() {
  std::vector<std::pair<Allowed, quint32>> out;
#ifdef VYX_HAVE_XCB
  using namespace vyxtest::desktop;
  Forms::Register<Frm_Style>(QStringLiteral("Frm_Style"));
  for (const StyleCase& c : kStyleCases) {
    Form& f = Forms::Get(QStringLiteral("Frm_Style"));
    f.setBorderStyle(c.borderStyle);
    f.setMinButton(c.minButton);
    f.setMaxButton(c.maxButton);
    f.Move(1500, 1500, 4500, 3000);
    f.Show();
    if (!QTest::qWaitForWindowExposed(f.window())) ADD_FAILURE() << c.name << ": not shown";
    const xcb_window_t w = xcb_window_t(f.window()->winId());
    const auto actions = [w] { return windowProperty(w, atom("_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM); };
    // The window manager sets the allowed actions as it manages the window: wait for them, with a bound.
    if (!QTest::qWaitFor([&] { return !actions().empty(); }, 5000)) ADD_FAILURE() << c.name << ": no actions set";
    QTest::qWait(100);
    const std::vector<quint32> a = actions();
    const auto has = [&a](const char* name) { return std::find(a.begin(), a.end(), atom(name)) != a.end(); };
    const std::vector<quint32> extents = windowProperty(w, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    out.push_back({{has("_NET_WM_ACTION_RESIZE"), has("_NET_WM_ACTION_MINIMIZE"),
                    has("_NET_WM_ACTION_MAXIMIZE_HORZ") && has("_NET_WM_ACTION_MAXIMIZE_VERT"),
                    has("_NET_WM_ACTION_CLOSE")},
                   extents.size() == 4 ? extents[2] : 0u});
    Forms::Unload(f);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
#endif
  return out;
}

std::string yesNo(bool v) { return v ? "yes" : "no"; }

// The form that owns the form of each style, shown.
Form& shownOwner() {
  Forms::Register<Frm_Owner>(QStringLiteral("Frm_Owner"));
  Forms::Register<Frm_Style>(QStringLiteral("Frm_Style"));
  Form& owner = Forms::Get(QStringLiteral("Frm_Owner"));
  owner.Move(600, 600, 9000, 6000);
  owner.Show();
  return owner;
}

// The sizing border and the close box of each border style, and the caption of its frame (none without a border).
TEST_F(FormsTest, TheWindowManagerSeesTheFrameEachBorderStyleAsks) {
  if (const char* why = noWindowManager()) GTEST_SKIP() << why;
  const auto seen = seenOnTheDesktop();
  ASSERT_EQ(seen.size(), std::size(kStyleCases));
  for (size_t i = 0; i < seen.size(); ++i) {
    const StyleCase& c = kStyleCases[i];
    const auto& [allowed, caption] = seen[i];
    EXPECT_EQ("resize " + yesNo(allowed.resize) + ", close " + yesNo(allowed.close),
              "resize " + yesNo(c.allowed.resize) + ", close " + yesNo(c.allowed.close))
        << c.name;
    if (c.borderStyle == 0) EXPECT_EQ(caption, 0u) << c.name << ": a caption above the window";
    else EXPECT_GT(caption, 0u) << c.name << ": no caption above the window";
  }
}

// The minimise and maximise boxes: the window manager lets the user minimise or maximise (from its menu, its keys or
// a double-click on the caption) only a window whose style has the box. Where the window manager cannot offer the
// maximise box as the style has it, only the minimise box is checked.
TEST_F(FormsTest, TheWindowManagerMinimisesAndMaximisesOnlyAWindowWithTheBox) {
  if (const char* why = noWindowManager()) GTEST_SKIP() << why;
  const auto seen = seenOnTheDesktop();
  ASSERT_EQ(seen.size(), std::size(kStyleCases));
  for (size_t i = 0; i < seen.size(); ++i) {
    const StyleCase& c = kStyleCases[i];
    const Allowed& allowed = seen[i].first;
    if (c.maximiseBeyondTheWindowManager) {
      EXPECT_EQ("minimise " + yesNo(allowed.minimize), "minimise " + yesNo(c.allowed.minimize))
          << c.name << " (maximise left out: " << c.maximiseBeyondTheWindowManager << ")";
      continue;
    }
    EXPECT_EQ("minimise " + yesNo(allowed.minimize) + ", maximise " + yesNo(allowed.maximize),
              "minimise " + yesNo(c.allowed.minimize) + ", maximise " + yesNo(c.allowed.maximize))
        << c.name;
  }
}

#ifdef VYX_HAVE_XCB
// How many X windows the window manager shows in the frame around a window: the caption's buttons, the sizing handle
// and the frame's edges, each a window of its own that the window manager maps where the frame shows it. The
// window's own windows are not counted.
int shownPartsOfTheFrame(QWidget* w) {
  using namespace vyxtest::desktop;
  const auto client = xcb_window_t(w->winId());
  const auto tree = [](xcb_window_t of) {
    xcb_query_tree_reply_t* r = xcb_query_tree_reply(x11(), xcb_query_tree(x11(), of), nullptr);
    std::pair<xcb_window_t, std::vector<xcb_window_t>> out{XCB_WINDOW_NONE, {}};
    if (r) {
      const xcb_window_t* children = xcb_query_tree_children(r);
      out = {r->parent, std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(r))};
      free(r);
    }
    return out;
  };
  xcb_window_t frame = client;
  for (xcb_window_t parent = tree(frame).first; parent != XCB_WINDOW_NONE && parent != root();
       parent = tree(frame).first)
    frame = parent;
  if (frame == client) return 0;
  int shown = 0;
  std::vector<xcb_window_t> toSee = tree(frame).second;
  while (!toSee.empty()) {
    const xcb_window_t part = toSee.back();
    toSee.pop_back();
    if (part == client) continue;
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(x11(), xcb_get_window_attributes(x11(), part), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    if (!viewable) continue;
    ++shown;
    const std::vector<xcb_window_t> inside = tree(part).second;
    toSee.insert(toSee.end(), inside.begin(), inside.end());
  }
  return shown;
}
#endif

// The sizing border and the minimise and maximise boxes taken from a shown window and given back through the window
// system (its style set with SetWindowLong), as a tool window rolled up to its caption loses them and gets them back
// at full height, with and without the sizing border: the window manager offers what the style has, and frames the
// window as it frames a window shown with that style from the start (its type, and the parts of its frame it shows,
// the caption's buttons among them). The window stays shown where it is, the same window all along.
TEST_F(FormsTest, TheWindowManagerOffersTheBoxesOfAStyleSetOnAShownWindow) {
  if (const char* why = noWindowManager()) GTEST_SKIP() << why;
#ifdef VYX_HAVE_XCB
  using namespace vyxtest::desktop;
  using win32::LONG_PTR;
  constexpr LONG_PTR kSizing = win32::WS_THICKFRAME, kBoxes = win32::WS_MINIMIZEBOX | win32::WS_MAXIMIZEBOX;
  Form& owner = shownOwner();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.window()));
  Forms::Register<Frm_Framed>(QStringLiteral("Frm_Framed"));
  const auto windowType = [](Form& f) {
    return windowProperty(xcb_window_t(f.window()->winId()), atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
  };
  const auto typeName = [](const std::vector<quint32>& type) {
    std::string out;
    for (const quint32 a : type) {
      xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(x11(), xcb_get_atom_name(x11(), a), nullptr);
      if (r) out += std::string(xcb_get_atom_name_name(r), size_t(xcb_get_atom_name_name_length(r))) + " ";
      free(r);
    }
    return out;
  };
  // The offer a style asks for; where the window manager cannot offer maximising as the style has it (it maximises
  // no window it may not size), maximising is left out of the comparison.
  const auto expectedOffer = [](LONG_PTR bits) {
    FrameOffer o;
    o.resize = bits & kSizing;
    o.minimise = bits & win32::WS_MINIMIZEBOX;
    o.maximise = bits & win32::WS_MAXIMIZEBOX;
    o.close = true;
    o.fixedSize = !(bits & kSizing);
    return o;
  };
  const auto maximiseBeyond = [](LONG_PTR bits) { return (bits & win32::WS_MAXIMIZEBOX) && !(bits & kSizing); };
  const auto comparable = [&](FrameOffer o, LONG_PTR bits) {
    if (maximiseBeyond(bits)) o.maximise = false;
    return o.text();
  };

  Form& f = Forms::Get(QStringLiteral("Frm_Style"));
  f.setBorderStyle(2);
  f.setCaption(QStringLiteral("Frm_Style"));
  f.Move(1500, 1500, 6000, 4500);
  win32::SetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT, owner.hWnd());
  f.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
  ASSERT_EQ(frameOfferOnceManaged(f.window(), expectedOffer(kSizing | kBoxes)).text(),
            expectedOffer(kSizing | kBoxes).text());
  const WId id = f.window()->winId();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frameOnScreen(f.window()).isEmpty(); }, 5000));
  const QPoint corner = frameOnScreen(f.window()).topLeft();
  int hides = 0;
  vyxtest::HideCounter counter(&hides);
  f.window()->installEventFilter(&counter);

  struct Case {
    const char* name;
    LONG_PTR bits;
  };
  for (const Case& c : {Case{"rolled up: no sizing border, no box", 0},
                        Case{"at full height: the sizing border and both boxes", kSizing | kBoxes},
                        Case{"both boxes taken, the sizing border kept", kSizing},
                        Case{"both boxes given back without the sizing border", kBoxes},
                        Case{"rolled up again", 0}, Case{"at full height again", kSizing | kBoxes}}) {
    SCOPED_TRACE(c.name);
    // The same style on a window framed with it from its first show, owned alike.
    Form& framed = Forms::Get(QStringLiteral("Frm_Framed"));
    framed.setBorderStyle((c.bits & kSizing) ? 2 : 1);
    framed.setMinButton(c.bits & win32::WS_MINIMIZEBOX);
    framed.setMaxButton(c.bits & win32::WS_MAXIMIZEBOX);
    framed.setCaption(QStringLiteral("Frm_Framed"));
    framed.Move(9000, 1500, 6000, 4500);
    win32::SetWindowLong(framed.hWnd(), win32::GWL_HWNDPARENT, owner.hWnd());
    framed.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(framed.window()));
    FrameOffer framedOffer;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      framedOffer = frameOffer(framed.window());
      return comparable(framedOffer, c.bits) == comparable(expectedOffer(c.bits), c.bits) &&
             shownPartsOfTheFrame(framed.window()) > 0;
    }, 5000)) << "the window framed with the style from its first show: " << framedOffer.text();
    QTest::qWait(100);  // the window manager done with the frame it maps
    framedOffer = frameOffer(framed.window());
    const std::vector<quint32> framedType = windowType(framed);
    const int framedParts = shownPartsOfTheFrame(framed.window());

    const LONG_PTR style = win32::GetWindowLong(f.hWnd(), win32::GWL_STYLE);
    win32::SetWindowLong(f.hWnd(), win32::GWL_STYLE, (style & ~(kSizing | kBoxes)) | c.bits);
    // The window manager takes the change as it comes round to it: the wait ends once it offers as the window framed
    // from the start, or at its bound.
    (void)QTest::qWaitFor([&] {
      return frameOffer(f.window()) == framedOffer && windowType(f) == framedType &&
             shownPartsOfTheFrame(f.window()) == framedParts;
    }, 3000);
    EXPECT_EQ(comparable(frameOffer(f.window()), c.bits), comparable(expectedOffer(c.bits), c.bits));
    EXPECT_EQ(frameOffer(f.window()).text(), framedOffer.text()) << "as the window framed with the style offers";
    EXPECT_EQ(typeName(windowType(f)), typeName(framedType)) << "as the window framed with the style is typed";
    EXPECT_EQ(shownPartsOfTheFrame(f.window()), framedParts)
        << "the frame shows other buttons or handles than that of the window framed with the style";
    EXPECT_EQ(frameOnScreen(f.window()).topLeft(), corner) << "the frame moved";
    EXPECT_EQ(f.window()->winId(), id) << "made anew";
    EXPECT_EQ(hides, 0) << "hidden on the way";
    Forms::Unload(framed);
    flushDeletes();
  }
  f.window()->removeEventFilter(&counter);
#endif
}

// A form shown becomes the active window, whatever its border style; hidden again, the form that owns it is the
// active window once more.
TEST_F(FormsTest, AFormShownIsActivatedAndItsOwnerIsActiveAgainOnceItIsHidden) {
  if (const char* why = noWindowManager()) GTEST_SKIP() << why;
#ifdef VYX_HAVE_XCB
  using namespace vyxtest::desktop;
  Form& owner = shownOwner();
  const auto activeIs = [](Form& f) {
    return QTest::qWaitFor([&f] { return activeWindow() == quint32(f.window()->winId()); }, 5000);
  };
  ASSERT_TRUE(activeIs(owner)) << "the owner never became the active window";
  for (const int style : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(style);
    Form& f = Forms::Get(QStringLiteral("Frm_Style"));
    f.setBorderStyle(style);
    f.Move(1500, 1500, 4500, 3000);
    f.Show(0, &owner);
    EXPECT_TRUE(activeIs(f)) << "the form shown is not the active window; the window manager names "
                             << activeWindow();
    f.Hide();
    EXPECT_TRUE(activeIs(owner)) << "the owner is not the active window once the form is hidden; the window "
                                 << "manager names " << activeWindow();
    Forms::Unload(f);
    flushDeletes();
  }
#endif
}

// A form without a minimise box is minimised by the program all the same (its window state, or its owner minimised
// taking it along), and restored.
TEST_F(FormsTest, AFormWithoutAMinimiseBoxIsMinimisedByTheProgramAndRestored) {
  if (const char* why = noWindowManager()) GTEST_SKIP() << why;
#ifdef VYX_HAVE_XCB
  using namespace vyxtest::desktop;
  Form& owner = shownOwner();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.window()));
  // The window manager's state, and the program's own once it has heard of it.
  const auto stateBecomes = [](Form& f, quint32 state) {
    return QTest::qWaitFor([&f, state] {
      return wmState(f.window()) == state && f.window()->isMinimized() == (state == 3);
    }, 5000);
  };
  for (const int style : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(style);
    Form& f = Forms::Get(QStringLiteral("Frm_Style"));
    f.setBorderStyle(style);
    f.setMinButton(false);
    f.setMaxButton(false);
    f.Move(1500, 1500, 4500, 3000);
    f.Show(0, &owner);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window()));
    f.setWindowState(1);
    EXPECT_TRUE(stateBecomes(f, 3)) << "not minimised; the window manager says " << wmState(f.window());
    EXPECT_EQ(wmState(owner.window()), 1u) << "the owner went along";
    f.setWindowState(0);
    EXPECT_TRUE(stateBecomes(f, 1)) << "not restored; the window manager says " << wmState(f.window());
    owner.setWindowState(1);
    EXPECT_TRUE(stateBecomes(f, 3)) << "not minimised with its owner; the window manager says "
                                    << wmState(f.window());
    owner.setWindowState(0);
    EXPECT_TRUE(stateBecomes(owner, 1));
    EXPECT_TRUE(stateBecomes(f, 1)) << "not restored with its owner; the window manager says " << wmState(f.window());
    Forms::Unload(f);
    flushDeletes();
  }
#endif
}

}  // namespace
