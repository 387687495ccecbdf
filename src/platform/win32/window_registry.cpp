#include "platform/win32/window_registry.h"

#include "platform/win32/desktop_owner.h"
#include "platform/win32/input_state.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QInputEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <algorithm>
#include <map>
#include <utility>
#include <sys/syscall.h>
#include <unistd.h>

namespace win32 {

namespace {

// How long after its show a window's first activation is taken for the one the desktop gives as it maps it (ms).
constexpr qint64 kMappingActivation = 3000;
// How often and how many times the window asked for last is asked for again after that (ms).
constexpr int kInsistEvery = 150;
constexpr int kInsistTimes = 8;
// How long owned windows raised back into their order count as in it before the desktop shows it (ms).
constexpr qint64 kRestoreShown = 1000;

DWORD currentTid() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

// Windows of other processes keep their own ids; ours all live on the user-interface thread.
struct Window {
  HWND hwnd = 0;
  QString cls;
  QString caption;
  HWND parent = 0;
  HWND owner = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  QRect rect;
  DWORD thread = 0;
  DWORD process = 0;
  LONG_PTR id = 0;
  std::vector<HWND> children;  // top first
  QPointer<QWidget> widget;
  const QWidget* widgetKey = nullptr;
  WNDPROC proc = &DefWindowProc;
  MessageHandler handler;
  std::optional<QPoint> caret;
  // A top-level window shown and not activated since: the number of activation requests made before it showed, and
  // the time since it showed.
  std::optional<quint64> shownAfterRequests;
  QElapsedTimer shownSince;
  // Where the pointer stood as it showed: a window that comes up under the resting pointer is not clicked on by it.
  QPoint pointerAtShow;
};

QString derivedClassName(const QWidget* w) {
  const QVariant given = w->property("win32Class");
  if (given.isValid() && !given.toString().isEmpty()) return given.toString();
  if (qobject_cast<const QMenu*>(w)) return QStringLiteral("#32768");
  if (qobject_cast<const QDialog*>(w)) return QStringLiteral("#32770");
  return QString::fromLatin1(w->metaObject()->className());
}

constexpr DWORD kFrameBits = WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

std::map<int, QMargins>& seenFrames();
int frameKind(const QWidget* w);
void keepOuterSizeThroughNewFrame(QWidget* w, QMargins before, QSize outer, QPoint corner);

bool fixedSize(const QWidget* w) { return w->minimumSize() == w->maximumSize(); }

// The sizing border and the minimise and maximise boxes that a top-level widget's window shows. A window whose
// buttons were never chosen has the desktop's usual ones: both boxes on a main window, none on the others.
DWORD frameBitsOf(const QWidget* w) {
  const Qt::WindowFlags f = w->windowFlags();
  const Qt::WindowType type = w->windowType();
  if ((f & Qt::FramelessWindowHint) || (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)) return 0;
  DWORD bits = fixedSize(w) ? 0 : WS_THICKFRAME;
  const bool chosen = f & Qt::CustomizeWindowHint;
  if (chosen ? bool(f & Qt::WindowMinimizeButtonHint) : type == Qt::Window) bits |= WS_MINIMIZEBOX;
  if (chosen ? bool(f & Qt::WindowMaximizeButtonHint) : type == Qt::Window) bits |= WS_MAXIMIZEBOX;
  return bits;
}

// Gives a top-level widget's window the sizing border and boxes of the style bits. The window stays where it is
// and as it is: the buttons change on the shown window itself, which a new set of widget flags would hide and
// create anew, and the desktop offers minimising and maximising only through the boxes the window has now.
void applyFrameBits(QWidget* w, DWORD style) {
  if (w->windowFlags() & Qt::FramelessWindowHint) return;
  const DWORD now = frameBitsOf(w);
  const DWORD wanted = style & kFrameBits;
  if ((now ^ wanted) & WS_THICKFRAME) {
    // The window keeps its outer size: the frame with or without the sizing border, which the desktop gives it once
    // told, takes its room from the client area.
    const bool framed = w->isVisible() && isFramed(w);
    const QMargins before = framed ? frameOf(w) : QMargins();
    const QSize outer = w->size().grownBy(before);
    const QPoint corner = framed ? outerRectOf(w).topLeft() : QPoint();
    if (wanted & WS_THICKFRAME) {
      w->setMinimumSize(0, 0);
      w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
      w->setFixedSize(w->size());
    }
    // The client area takes the difference once the desktop has given the window its new frame: until then the
    // window keeps the frame it had, and its outer size and its frame's corner are what they were.
    if (framed) keepOuterSizeThroughNewFrame(w, before, outer, corner);
  }
  if (!((now ^ wanted) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) return;
  Qt::WindowFlags f = w->windowFlags();
  if (!(f & Qt::CustomizeWindowHint)) {
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (w->windowType() == Qt::Window) f |= Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
  }
  f.setFlag(Qt::WindowMinimizeButtonHint, wanted & WS_MINIMIZEBOX);
  f.setFlag(Qt::WindowMaximizeButtonHint, wanted & WS_MAXIMIZEBOX);
  if (QWindow* native = w->windowHandle()) {
    w->overrideWindowFlags(f);
    native->setFlags(f);
  } else {
    w->setWindowFlags(f);
  }
  // The desktop offers the boxes as it does to a window framed with them from its first show.
  offerBoxes(w, wanted & WS_MINIMIZEBOX, wanted & WS_MAXIMIZEBOX);
}

}  // namespace

namespace {
void placeByFrameCorner(QWidget* w);
// Puts a shown window's frame's corner at a place by placing its client area inside the frame the window system
// tells: the toolkit would ask for the frame's corner itself by the frame it last read, and while it has not read the
// frame the desktop is giving the window anew, it asks for the client area there (the window a frame's width right
// and a caption's height down, or the frame left and up by as much once the toolkit takes that for the frame's place).
void placeShownFrameCorner(QWidget* w, QPoint corner) {
  const QMargins frame = frameOf(w);
  if (QWindow* handle = w->windowHandle()) handle->setPosition(corner + QPoint(frame.left(), frame.top()));
}
constexpr const char* kPlacedByFrameCorner = "vyxPlacedByFrameCorner";

// The outer size a window keeps while the desktop frames it anew after its sizing border was given or taken: the
// number of the last such change, which a size the program sets of itself meanwhile ends.
constexpr const char* kOuterKeptThroughNewFrame = "vyxOuterKeptThroughNewFrame";

// The frame the desktop gave a window anew, in place, as the window system tells it: the toolkit hears of a frame only
// with the window's next move or size, and until then tells the frame the window had.
constexpr const char* kFrameTold = "vyxFrameTold";

void keepOuterSizeThroughNewFrame(QWidget* w, QMargins before, QSize outer, QPoint corner) {
  const int change = w->property(kOuterKeptThroughNewFrame).toInt() + 1;
  w->setProperty(kOuterKeptThroughNewFrame, change);
  // The place the program last asked for: one asked for meanwhile is the window's, whatever frame it gets.
  const QVariant placed = w->property(kPlacedAt);
  whenFramedAnew(w, before, [w = QPointer<QWidget>(w), outer, corner, placed, change](QMargins frame) {
    if (!w || !w->isVisible()) return;
    w->setProperty(kFrameTold, QVariantList{frame.left(), frame.top(), frame.right(), frame.bottom()});
    if (!isFramed(w) || (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
      return;
    const QSize client = outer.shrunkBy(frame).expandedTo(QSize(1, 1));
    if (w->property(kOuterKeptThroughNewFrame).toInt() == change && client != w->size()) sizeWindow(w, client);
    // The frame's corner stays where it was. While the desktop frames the window anew, the toolkit may hear of the
    // client area's place as the frame's (the window a frame's width right and a caption's height down) and would
    // move the window there at its next size or move: the corner is asked for again where the toolkit or the window
    // system has the window elsewhere.
    if (w->property(kPlacedAt) != placed) return;
    const std::optional<QRect> live = frameOnDesktop(w);
    if (outerRectOf(w).topLeft() != corner || (live && live->topLeft() != corner))
      placeShownFrameCorner(w, corner);
  });
}
}

namespace {
constexpr const char* kAnsweringSystemSize = "vyxAnsweringSystemSize";
}  // namespace

AnsweringSystemSize::AnsweringSystemSize(QWidget* w) : w_(w), was_(w->property(kAnsweringSystemSize).toBool()) {
  w_->setProperty(kAnsweringSystemSize, true);
}
AnsweringSystemSize::~AnsweringSystemSize() { w_->setProperty(kAnsweringSystemSize, was_); }

void sizeWindow(QWidget* w, QSize size) {
  // A window placed by its frame's corner and framed since keeps that corner: the toolkit would ask for the new size
  // at the frame's corner while telling the window manager to place the client area there (static gravity), which
  // moves the window up and left by its frame, so the frame's corner is asked for again after the size.
  // A size set in answer to one the window system gave is the one the screen shows, also where the window manager
  // ends the user's drag of the window's border after it: the size and the place are kept once the drag ends.
  // While a button is held, the window manager may be sizing a window still placed by its frame's corner (its edge
  // taken as soon as the window stood framed on the screen): the new size keeps it placed so (sizeByFrameCorner).
  const bool answering = w->property(kAnsweringSystemSize).toBool();
  if (w->isWindow() && w->isVisible()) takeNoLateSize(w);
  // A size set now is the window's, whatever frame the desktop is still to give it for a change of its sizing border.
  if (w->property(kOuterKeptThroughNewFrame).isValid())
    w->setProperty(kOuterKeptThroughNewFrame, w->property(kOuterKeptThroughNewFrame).toInt() + 1);
  QWindow* handle = w->windowHandle();
  const bool placedByCorner =
      size != w->size() && w->property(kPlacedByFrameCorner).toBool() && handle && handle->isExposed();
  const bool duringDrag = placedByCorner && pointerButtonDown();
  const bool byCorner = placedByCorner && !answering;
  const QPoint corner = byCorner || duringDrag ? outerRectOf(w).topLeft() : QPoint();
  if (w->isWindow() && w->isVisible() && isFramed(w) && size != w->size() && answering) keepSizeSetByProgram(w);
  const auto setSize = [w, size] {
    if (fixedSize(w)) w->setFixedSize(size);
    else w->resize(size);
  };
  if (duringDrag) {
    sizeByFrameCorner(w, corner, setSize);
  } else {
    setSize();
    if (byCorner) placeShownFrameCorner(w, corner);
  }
  placeByFrameCorner(w);
}

namespace {
// The frame the window system reports now: the outer rectangle's margins around the client area.
bool whole(const QMargins& m);
QMargins reportedFrame(const QWidget* w) {
  const QRect outer = w->frameGeometry(), inner = w->geometry();
  QMargins toolkit(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                   outer.bottom() - inner.bottom());
  // The frame as the native window has it: that one reads the frame again whenever the window manager changes it (a
  // window maximised loses its borders), where the widget hears of a frame only with a move or size the window system
  // tells after the change, and keeps the frame it had when the change comes after the new size. A window hidden
  // keeps the frame it had last.
  if (const QWindow* handle = w->windowHandle(); handle && handle->handle()) {
    const QMargins native = handle->frameMargins();
    if (whole(native)) toolkit = native;
  }
  // A frame the desktop gave the shown window anew in place is the window's frame until the toolkit tells it too.
  const QVariantList told = w->property(kFrameTold).toList();
  if (told.size() != 4) return toolkit;
  const QMargins frame(told[0].toInt(), told[1].toInt(), told[2].toInt(), told[3].toInt());
  if (!w->isVisible() || toolkit == frame) {
    const_cast<QWidget*>(w)->setProperty(kFrameTold, QVariant());
    return toolkit;
  }
  return whole(toolkit) ? frame : toolkit;
}
bool whole(const QMargins& m) { return !m.isNull() && m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0; }
// Pop-ups, tool tips and windows kept from the window manager or asked to go without a frame get none, nor does a
// full-screen window.
bool frameless(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) ||
         (w->windowFlags() & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)) || w->isFullScreen();
}
// The frames seen on framed windows, by kind: the desktop frames every window of a kind alike, normal windows and
// tool windows each in their own way, and those the user can size with a sizing border.
std::map<int, QMargins>& seenFrames() {
  static std::map<int, QMargins> frames;
  return frames;
}
// A platform with a desktop that frames windows: the headless platforms' frames are their own make-believe, which
// no window shown later is sure to get.
bool onADesktop() {
  static const bool desktop = [] {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
  }();
  return desktop;
}
int frameKind(const QWidget* w) { return (w->windowType() == Qt::Tool ? 2 : 0) + (fixedSize(w) ? 1 : 0); }
// Once the window stands framed on the screen, it is placed by its client area from then on, told to the window
// manager at once, where it stands, while nobody drags it (placeByClientAreaFromNowOn).
class ByClientOnceFramed : public QObject {
 public:
  static void watch(QWidget* w) {
    w->removeEventFilter(instance());
    w->installEventFilter(instance());
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->isWindow()) return false;
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Paint:
        if (w->isVisible() && isFramed(w) && !w->property(kHandOverDue).toBool()) {
          w->setProperty(kHandOverDue, true);
          QTimer::singleShot(0, w, [w = QPointer<QWidget>(w)] { handOver(w); });
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  static constexpr const char* kHandOverDue = "vyxHandOverToClientPlaceDue";
  static constexpr const char* kHandOverTries = "vyxHandOverToClientPlaceTries";
  static ByClientOnceFramed* instance() {
    static ByClientOnceFramed filter;
    return &filter;
  }
  static void handOver(const QPointer<QWidget>& w) {
    if (!w) return;
    w->setProperty(kHandOverDue, QVariant());
    QWindow* handle = w->windowHandle();
    // Hidden, minimised or maximised: the window's next move, size or paint on the screen tries again.
    if (!w->isVisible() || !handle ||
        (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
      return;
    // Not on the screen framed yet, or not where the toolkit has it yet (the window system has still to tell it of
    // the frame, or of a place asked for by the frame's corner, which the toolkit holds as the client area's until
    // then), or a drag of the window's border under way: tried again in a moment, for a while; after that, at the
    // window's next move, size or paint.
    const std::optional<QRect> live = frameOnDesktop(w);
    if (!handle->isExposed() || !isFramed(w) || !live || *live != w->frameGeometry() ||
        handle->geometry() != w->geometry() || pointerButtonDown()) {
      constexpr int kTries = 100;  // five seconds
      const int tries = w->property(kHandOverTries).toInt() + 1;
      w->setProperty(kHandOverTries, tries < kTries ? QVariant(tries) : QVariant());
      if (tries >= kTries) return;
      w->setProperty(kHandOverDue, true);
      QTimer::singleShot(50, w, [w] { handOver(w); });
      return;
    }
    w->removeEventFilter(instance());
    w->setProperty(kHandOverTries, QVariant());
    w->setProperty(kPlacedByFrameCorner, QVariant());
    placeByClientAreaFromNowOn(w);
  }
};

// Once the desktop has framed a window, the window system places its client area: a window hidden since (the desktop
// took its frame away) or shown again and not framed yet is moved by its client area, which the frame then goes
// around.
constexpr const char* kFramedBefore = "vyxFramedBefore";
bool framedBefore(const QWidget* w) { return w->property(kFramedBefore).toBool(); }
// A window made for the screen and not framed yet, nor ever framed, stands by its frame's corner, as on Windows: the
// window manager is told to put the frame's corner where the window is (north-west gravity), not to build the frame
// around the client area where it is (static gravity, what the toolkit tells of a window moved or sized once made,
// which would leave the frame a caption's height above the place and a border's width left of it). A move made as
// the window comes up gets no correction from the window manager once the window is mapped, so it is told before.
void placeByFrameCorner(QWidget* w) {
  if (!w->isWindow() || !w->testAttribute(Qt::WA_WState_Created) || !onADesktop() || frameless(w) ||
      framedBefore(w) || isFramed(w))
    return;
  QWindow* handle = w->windowHandle();
  if (!handle || !handle->handle() || handle->isExposed()) return;
  handle->setFramePosition(w->pos());
  w->setProperty(kPlacedByFrameCorner, true);
  ByClientOnceFramed::watch(w);
}

}  // namespace

bool isFramed(const QWidget* w) { return w && w->isWindow() && !frameless(w) && whole(reportedFrame(w)); }

QMargins frameOf(const QWidget* w) {
  if (!w || !w->isWindow() || frameless(w)) return {};
  const QMargins now = reportedFrame(w);
  if (whole(now)) {
    if (w->isVisible() && onADesktop()) {
      seenFrames()[frameKind(w)] = now;
      if (!framedBefore(w)) const_cast<QWidget*>(w)->setProperty(kFramedBefore, true);
    }
    return now;
  }
  // None of its kind seen yet: a window may have been framed without a move or resize telling of it (one shown
  // before it was registered, say), so the windows on screen are looked at first.
  if (onADesktop() && !seenFrames().count(frameKind(w)))
    for (const QWidget* shown : QApplication::topLevelWidgets())
      if (shown != w && shown->isVisible() && !frameless(shown) && whole(reportedFrame(shown)))
        seenFrames().try_emplace(frameKind(shown), reportedFrame(shown));
  // Still none of its kind: the window manager tells the frame it is going to give a window not on screen yet.
  if (onADesktop() && !seenFrames().count(frameKind(w)) && !w->isVisible())
    if (const std::optional<QMargins> toCome = frameToCome(w); toCome && whole(*toCome))
      seenFrames()[frameKind(w)] = *toCome;
  // Then the frame of the same kind with or without a sizing border, which has the same caption and sides.
  auto seen = seenFrames().find(frameKind(w));
  if (seen == seenFrames().end()) seen = seenFrames().find(frameKind(w) ^ 1);
  return seen == seenFrames().end() ? QMargins() : seen->second;
}

QSize frameSizeOf(const QWidget* w) {
  const QMargins frame = frameOf(w);
  return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

namespace {
// The frame a document window lies in within a window area (a code window, a form's design view), if any.
const QMdiSubWindow* documentFrameOf(const QWidget* w) {
  const auto* frame = w ? qobject_cast<const QMdiSubWindow*>(w->parentWidget()) : nullptr;
  return frame && frame->widget() == w ? frame : nullptr;
}

// A document window's rectangle is its frame, caption included, as for any window: its client area lies below the
// caption and inside the sides. Maximised (or a tab page) it keeps that frame, outside the area's client rectangle,
// so the caption stands above the area's top edge and the sides beyond its edges.
QRect documentRectOf(const QMdiSubWindow& frame) {
  const QRect shown(frame.mapToGlobal(QPoint(0, 0)), frame.size());
  if (!frame.isMaximized()) return shown;
  const QWidget* content = frame.widget();
  const QRect client = content ? QRect(content->mapToGlobal(QPoint(0, 0)), content->size()) : shown;
  const int side = frame.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &frame);
  const int caption = frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &frame);
  return client.marginsAdded(QMargins(side, caption, side, side)).united(shown);  // the caption holds the top side
}
}  // namespace

QRect outerRectOf(const QWidget* w) {
  if (!w) return {};
  if (isFramed(w)) return w->geometry().marginsAdded(reportedFrame(w));
  const QMargins frame = frameOf(w);
  // Not framed as the window system sees it: a window on screen has its frame around its client area all the same
  // (the window system has not told its frame since it was shown again); one not on screen yet stands where it was
  // put, its frame's corner there.
  // One framed before is placed by its client area, which its frame goes around.
  const QWindow* handle = w->windowHandle();
  const bool onScreen = w->isVisible() && handle && handle->isExposed();
  const bool byClient = onScreen || framedBefore(w);
  const QPoint corner = byClient ? w->geometry().topLeft() - QPoint(frame.left(), frame.top()) : w->pos();
  return QRect(corner, w->size().grownBy(frame));
}

void moveWindow(QWidget* w, QPoint corner) {
  if (w->isWindow()) w->setProperty(kPlacedAt, corner);
  if (!w->isWindow() || isFramed(w) || !framedBefore(w)) {
    if (w->isWindow()) keepPlaceSetByProgram(w, corner);
    w->move(corner);
    placeByFrameCorner(w);
    return;
  }
  // The client area goes inside the frame the window is getting; a move places it where the window system holds
  // the frame's corner now (none, or that of a frame still being built).
  const QMargins frame = frameOf(w);
  const QPoint client = corner + QPoint(frame.left(), frame.top());
  w->move(client - (w->geometry().topLeft() - w->pos()));
}

struct WindowRegistry::Impl {
  std::map<HWND, Window> windows;
  std::vector<HWND> top;  // top-level windows, top first
  std::map<const QWidget*, HWND> byWidget;
  HWND next = 0x10010;
  bool watching = false;
  // The window the desktop is to be asked to activate once the program is back in its event loop.
  QPointer<QWidget> activationWanted;
  bool activationPosted = false;
  // The window asked for is asked for even while the toolkit counts it as active already: once the window it had
  // active is hidden, the toolkit may count the window that one belongs to as active again while the desktop gives
  // the keyboard to another.
  bool askEvenIfActive = false;
  // The top-level window the toolkit activated last: the toolkit counts none as active any more by the time the
  // window it had active is told that it is hidden.
  QPointer<QWidget> activatedLast;
  // The order of the owned windows of the window asked for, as the desktop had it before the request (and before the
  // window was raised for it), which they keep once the desktop has activated it.
  QPointer<QWidget> orderTakenFor;
  std::vector<QPointer<QWidget>> ownedOrder;
  // The owned windows raised back into the order they had (lowest first) after the window manager put them in one
  // of its own, until the desktop's stacking shows that order again (at most kRestoreShown): the order the program
  // has asked for stands for the desktop's while the desktop has not carried the raises out yet.
  mutable std::vector<QPointer<QWidget>> restoring;
  mutable QElapsedTimer restoringSince;
  // The window named by the last activation request (asked for, or found already active) and that request's number.
  QPointer<QWidget> lastWanted;
  quint64 requests = 0;
  // The window system's time of the last key or button the program has had (ms; 0: none yet), and that time as the
  // last request was made: a click made before then and handed on only after the request (the window manager holds a
  // click on a window until it has acted on it, which on a loaded machine lets it go after the keys typed next) is no
  // choice the user made against the request.
  ulong inputTime = 0;
  ulong requestInputTime = 0;
  // The number of the last request that a button press made on the desktop after its input came after (a click on
  // another window's caption, which the window manager takes and the program hears nothing of): the user's choice,
  // which a request asked again yields to.
  std::optional<quint64> pressedAfterRequest;
  bool byDesktop = false;  // the activation is the desktop's, which the toolkit has made already
  quint64 activations = 0;  // the desktop's activations of our top-level windows so far
  const QEvent* answered = nullptr;

  // The desktop may act on a request of the window just shown after ours: the window asked for last is asked for
  // again a while later, while it is still the last request and not active yet. Once that is over, the foreground
  // window is the one the desktop left active, whether or not it is the one asked for.
  // A request asked again only while the desktop holds on to the window it had active (heldSince: the number of
  // activations when it was made) ends at the desktop's next activation, which is the answer: the window asked for,
  // or one the user activated after it (by its caption, which the program hears nothing of), which keeps it.
  // Any request asked again ends once the user has pressed a mouse button after it, wherever on the desktop: the
  // window the user's click activates keeps the keyboard.
  void insist(WindowRegistry* context, QPointer<QWidget> wanted, quint64 request, int times,
              std::optional<quint64> heldSince = std::nullopt) {
    QTimer::singleShot(kInsistEvery, context, [this, context, wanted, request, times, heldSince] {
      if (heldSince && activations != *heldSince) return;
      if (times <= 0 || !wanted || requests != request || lastWanted != wanted || !wanted->isVisible() ||
          pressedAfterRequest == request) {
        settle(context);
        return;
      }
      if (!wanted->isActiveWindow()) {
        const auto handle = byWidget.find(wanted.data());
        const std::vector<QPointer<QWidget>> owned = ownedInOrder(handle == byWidget.end() ? HWND(0) : handle->second);
        wanted->activateWindow();
        for (const QPointer<QWidget>& o : owned)
          if (o) o->raise();
      }
      insist(context, wanted, request, times - 1, heldSince);
    });
  }
  // The window of ours that the desktop has active is the foreground window, where the activation it gave that window
  // was answered by a request for another one that the desktop did not grant.
  void settle(WindowRegistry* registry) {
    QWidget* active = QApplication::activeWindow();
    const HWND h = active && active->isVisible() ? handleOf(active) : 0;
    if (h && root(h) && root(h) != registry->foreground_) registry->activateShown(h);
  }
  // The thread's caret: the text widget of ours that last had the keyboard focus, and its registered window.
  QPointer<QWidget> caretWidget;
  HWND caretWindow = 0;
  DWORD uiThread = currentTid();

  Window* find(HWND h) {
    auto it = windows.find(h);
    return it == windows.end() ? nullptr : &it->second;
  }
  const Window* find(HWND h) const {
    auto it = windows.find(h);
    return it == windows.end() ? nullptr : &it->second;
  }

  std::vector<HWND>& siblings(const Window& w) { return w.parent ? find(w.parent)->children : top; }

  bool isTopmost(HWND h) const {
    const Window* w = find(h);
    return w && (w->exStyle & WS_EX_TOPMOST);
  }

  // Index of the first window below the topmost band.
  size_t bandStart(const std::vector<HWND>& list) const {
    size_t i = 0;
    while (i < list.size() && isTopmost(list[i])) ++i;
    return i;
  }

  void erase(std::vector<HWND>& list, HWND h) { list.erase(std::remove(list.begin(), list.end(), h), list.end()); }

  void placeTop(HWND h) {
    Window* w = find(h);
    if (!w) return;
    auto& list = siblings(*w);
    erase(list, h);
    const size_t at = (w->parent || isTopmost(h)) ? 0 : bandStart(list);
    list.insert(list.begin() + at, h);
  }

  void placeBottom(HWND h) {
    Window* w = find(h);
    if (!w) return;
    auto& list = siblings(*w);
    erase(list, h);
    size_t at = list.size();
    if (!w->parent && isTopmost(h)) at = bandStart(list);
    list.insert(list.begin() + at, h);
  }

  void placeAfter(HWND h, HWND after) {
    Window* w = find(h);
    Window* a = find(after);
    if (!w || !a || a->parent != w->parent || after == h) return;
    auto& list = siblings(*w);
    erase(list, h);
    size_t at = std::find(list.begin(), list.end(), after) - list.begin() + 1;
    if (!w->parent) {
      // A window never leaves its band by being placed after a window of the other band.
      const size_t band = bandStart(list);
      at = isTopmost(h) ? std::min(at, band) : std::max(at, band);
    }
    list.insert(list.begin() + at, h);
  }

  HWND root(HWND h) const {
    const Window* w = find(h);
    while (w && w->parent) w = find(w->parent);
    return w ? w->hwnd : 0;
  }

  bool ownedBy(HWND h, HWND ownerRoot) const {
    const Window* w = find(h);
    for (int guard = 0; w && w->owner && guard < 64; ++guard) {
      if (w->owner == ownerRoot) return true;
      w = find(w->owner);
    }
    return false;
  }

  // The shown (not minimised) windows the desktop keeps above the top-level window r for it: its owned top-level
  // windows in their order here, the lowest first, and its windows of its own that the desktop shows as windows (the
  // IDE's Find and Replace windows, child windows here).
  HWND handleOf(const QWidget* widget) const {
    const auto it = byWidget.find(widget);
    return it == byWidget.end() ? 0 : it->second;
  }

  void ownedShown(HWND r, std::vector<QPointer<QWidget>>& owned, std::vector<QWidget*>& own) const {
    const auto shownWindow = [](const QWidget* w) {
      return w && w->isWindow() && w->isVisible() && !(w->windowState() & Qt::WindowMinimized);
    };
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
      const Window* t = find(*it);
      if (*it != r && ownedBy(*it, r) && t && shownWindow(t->widget)) owned.emplace_back(t->widget.data());
    }
    const std::function<void(HWND)> collectOwn = [&](HWND h) {
      const Window* w = find(h);
      if (!w) return;
      for (HWND c : w->children) {
        const Window* child = find(c);
        if (child && shownWindow(child->widget)) own.push_back(child->widget);
        collectOwn(c);
      }
    };
    collectOwn(r);
  }

  // After a change of the desktop's stacking (before and now, bottom first) with the keyboard focus given to `focus`
  // (an X window): where the window manager raised a top-level window of ours that it focuses and put its owned
  // windows in an order of its own, they go back to the order they had.
  void keepOwnedOrder(const std::vector<quint32>& before, const std::vector<quint32>& now, quint32 focus) const {
    // The order asked for last, as it stood before this change: the change that shows it may be the one undone.
    std::vector<QPointer<QWidget>> asked;
    if (!restoring.empty() && restoringSince.elapsed() <= kRestoreShown) asked = restoring;
    if (!restoring.empty() && (restoringSince.elapsed() > kRestoreShown || inOrderIn(now, restoring))) restoring.clear();
    // The top-level window of ours that the desktop gave the keyboard focus last, itself and not one of its windows.
    QWidget* owner = nullptr;
    for (QWindow* w : QGuiApplication::allWindows()) {
      if (!w->handle() || quint32(w->winId()) != focus) continue;
      QWindow* topLevel = w;
      while (topLevel->parent()) topLevel = topLevel->parent();
      for (QWidget* t : QApplication::topLevelWidgets())
        if (t->windowHandle() == topLevel && handleOf(t) && !find(handleOf(t))->parent) owner = t;
    }
    const HWND r = handleOf(owner);
    if (!r || !owner->isVisible()) return;
    std::vector<QPointer<QWidget>> topOwned;
    std::vector<QWidget*> own;
    ownedShown(r, topOwned, own);
    std::vector<QWidget*> owned(own);
    for (const QPointer<QWidget>& o : topOwned) owned.push_back(o);
    // Where a window stands in a stacking (-1: not there).
    const auto at = [](const std::vector<quint32>& stacking, const QWidget* w) {
      const auto it = std::find(stacking.begin(), stacking.end(), quint32(w->internalWinId()));
      return it == stacking.end() ? -1 : int(it - stacking.begin());
    };
    const auto unknown = [&](const QWidget* w) { return !w->internalWinId() || at(before, w) < 0 || at(now, w) < 0; };
    owned.erase(std::remove_if(owned.begin(), owned.end(), unknown), owned.end());
    if (owned.size() < 2) return;
    std::vector<QWidget*> wasOrder(owned), isOrder(owned);  // the lowest first
    // The order the program asked for last stands for the one before while the desktop has not shown it yet.
    const auto askedAt = [&](const QWidget* w) { return int(std::find(asked.begin(), asked.end(), w) - asked.begin()); };
    const bool byAsked = !asked.empty() && std::all_of(owned.begin(), owned.end(), [&](const QWidget* w) {
      return askedAt(w) < int(asked.size());
    });
    std::sort(wasOrder.begin(), wasOrder.end(), [&](const QWidget* a, const QWidget* b) {
      return byAsked ? askedAt(a) < askedAt(b) : at(before, a) < at(before, b);
    });
    std::sort(isOrder.begin(), isOrder.end(),
              [&](const QWidget* a, const QWidget* b) { return at(now, a) < at(now, b); });
    if (wasOrder == isOrder) return;
    // The window manager, raising the window it focuses, puts the owned windows of a helping kind (toolbars and utility
    // windows: the Find and Replace windows, a tool window without boxes) right above it and the others above those,
    // each kind in its order. That change, and no other, is undone: the program's own raise of an owned window stays.
    std::vector<QWidget*> helpersBelow(wasOrder);
    std::stable_partition(helpersBelow.begin(), helpersBelow.end(),
                          [](const QWidget* w) { return helpingKindOnDesktop(w); });
    if (helpersBelow != isOrder) return;
    // The owned windows go back to the order they had, the lowest that is out of it first: those beneath it are in
    // their order already, and each raised one moves.
    size_t keep = 1;
    while (keep < wasOrder.size() && at(now, wasOrder[keep]) > at(now, wasOrder[keep - 1])) ++keep;
    for (size_t i = keep; i < wasOrder.size(); ++i) wasOrder[i]->raise();
    restoring.assign(wasOrder.begin(), wasOrder.end());
    restoringSince.start();
  }

  // Whether the windows stand in the stacking (bottom first) in their order, the lowest first; those gone or not in
  // it count as in their place.
  static bool inOrderIn(const std::vector<quint32>& stacking, const std::vector<QPointer<QWidget>>& order) {
    int last = -1;
    for (const QPointer<QWidget>& w : order) {
      if (!w || !w->internalWinId()) continue;
      const auto it = std::find(stacking.begin(), stacking.end(), quint32(w->internalWinId()));
      if (it == stacking.end()) continue;
      const int at = int(it - stacking.begin());
      if (at < last) return false;
      last = at;
    }
    return true;
  }

  // Whether the desktop stacks a above b, as the program has asked for it last: the order it raised owned windows
  // back into while the desktop has not shown it yet, else the desktop's stacking.
  std::optional<bool> stackedAboveAsAsked(const QWidget* a, const QWidget* b) const {
    if (!restoring.empty() && restoringSince.elapsed() <= kRestoreShown) {
      const auto ia = std::find(restoring.begin(), restoring.end(), a);
      const auto ib = std::find(restoring.begin(), restoring.end(), b);
      if (ia != restoring.end() && ib != restoring.end()) return ia > ib;
    }
    return stackedAboveOnDesktop(a, b);
  }

  // The shown owned windows of a top-level window that the desktop is to keep above it in their order, the lowest
  // first: the desktop raises an owner it activates together with its owned windows, in an order of its own (a pop-up
  // of a tool kind goes below the other owned windows, a window of a tool kind below the others), so they are raised
  // again after it in this order, as an owner activated keeps its owned windows' order. The owned top-level windows
  // come in their order here; a window of the owner's own that the desktop shows as a window (the IDE's Find and
  // Replace windows, child windows here) comes right above the highest of them that the desktop stacks beneath it
  // now. Empty off the X desktop.
  std::vector<QPointer<QWidget>> ownedInOrder(HWND r) const {
    std::vector<QPointer<QWidget>> owned;
    if (!r || QGuiApplication::platformName() != QLatin1String("xcb")) return owned;
    std::vector<QWidget*> own;
    ownedShown(r, owned, own);
    for (QWidget* o : own) {
      size_t at = 0;
      bool known = false;
      for (size_t i = 0; i < owned.size(); ++i) {
        if (!owned[i]) continue;
        const std::optional<bool> above = stackedAboveAsAsked(o, owned[i]);
        known = known || above.has_value();
        if (above.value_or(false)) at = i + 1;
      }
      if (known || owned.empty()) owned.insert(owned.begin() + qsizetype(at), o);
    }
    return owned;
  }

  // A shown window that the program shows again or asks the desktop to activate comes to the top of the windows its
  // owner keeps above itself, the windows it owns above it in their order: the owner activated next keeps it there,
  // also while the desktop has not carried the raise out yet (at most kRestoreShown, as for a restored order).
  void raisedByProgram(QWidget* widget) {
    const HWND h = handleOf(widget);
    const Window* w = find(h);
    if (!w || !widget->isVisible()) return;
    HWND owner = h;
    for (int guard = 0; find(owner) && find(owner)->owner && guard < 64; ++guard) owner = find(owner)->owner;
    const HWND r = root(owner);
    if (!r || r == h) return;
    if (!w->parent) bringToTop(h);
    std::vector<QPointer<QWidget>> order = ownedInOrder(r);
    if (std::find(order.begin(), order.end(), widget) == order.end()) return;
    std::stable_partition(order.begin(), order.end(), [&](const QPointer<QWidget>& o) {
      return o != widget && !(o && ownedBy(handleOf(o), h));
    });
    restoring = std::move(order);
    restoringSince.start();
  }

  // The window comes to the top, and the windows it owns stay above it in their order.
  void bringToTop(HWND h) {
    const HWND r = root(h);
    if (!r) return;
    std::vector<HWND> owned;
    for (HWND t : top)
      if (t != r && ownedBy(t, r)) owned.push_back(t);
    placeTop(r);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) placeTop(*it);
  }

  // Whether a top-level window of ours that r does not own has been shown a moment ago and not activated since: the
  // desktop maps it, above the windows there, only after the program's calls of this turn. Off the X desktop none.
  bool shownJustBefore(HWND r) const {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    for (HWND t : top) {
      const Window* w = find(t);
      if (t != r && w && w->shownAfterRequests && w->shownSince.elapsed() < kMappingActivation && !ownedBy(t, r) &&
          w->widget && w->widget->isVisible())
        return true;
    }
    return false;
  }

  // Who comes to the front when the foreground window goes or hides: its owner if that can take it, else the
  // topmost window of this program that can; otherwise another program is in front.
  HWND nextForeground(HWND leaving, HWND owner) const {
    auto usable = [&](HWND h) {
      const Window* w = find(h);
      return w && h != leaving && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && w->thread == uiThread &&
             !(w->widget && !w->widget->isVisible());
    };
    if (usable(owner)) return owner;
    for (HWND t : top)
      if (usable(t) && !ownedBy(t, leaving)) return t;
    return 0;
  }

  void collect(HWND h, std::vector<HWND>& out) const {
    const Window* w = find(h);
    if (!w) return;
    for (HWND c : w->children) collect(c, out);
    out.push_back(h);
  }
};

WindowRegistry& WindowRegistry::instance() {
  static WindowRegistry registry;
  return registry;
}

WindowRegistry::WindowRegistry() : d(std::make_unique<Impl>()) {}

WindowRegistry::~WindowRegistry() = default;

void WindowRegistry::reset() {
  d->lastWanted = nullptr;
  d->inputTime = d->requestInputTime = 0;
  d->pressedAfterRequest.reset();
  for (auto& [h, w] : d->windows)
    if (w.widget) w.widget->removeEventFilter(this);
  d->windows.clear();
  d->top.clear();
  d->byWidget.clear();
  foreground_ = 0;
  focus_ = 0;
  d->caretWidget = nullptr;
  d->caretWindow = 0;
  InputState::reset();
}

DWORD WindowRegistry::uiThreadId() const { return d->uiThread; }

HWND WindowRegistry::registerWindow(const WindowSpec& spec) {
  if (spec.parent && !d->find(spec.parent)) return 0;
  Window w;
  w.hwnd = d->next;
  d->next += 4;  // handles are never reused in a run, so a stale handle stays invalid
  w.cls = spec.className;
  w.caption = spec.caption;
  w.parent = spec.parent;
  w.owner = spec.parent ? 0 : (d->find(spec.owner) ? spec.owner : 0);
  w.style = spec.style | (spec.parent ? WS_CHILD : 0);
  w.exStyle = spec.exStyle;
  w.rect = spec.rect;
  w.thread = spec.threadId ? spec.threadId : d->uiThread;
  w.process = spec.processId ? spec.processId : DWORD(QCoreApplication::applicationPid());
  const HWND h = w.hwnd;
  d->windows.emplace(h, std::move(w));
  auto& list = d->siblings(*d->find(h));
  list.push_back(h);  // bottom first, then to the top if shown
  if (spec.parent || (spec.style & WS_VISIBLE)) d->placeTop(h);
  else d->placeBottom(h);
  return h;
}

namespace {
// Whether the toolkit stacks widget a above widget b: the children of a widget lie bottom first in its list of
// children, so the two are compared where their lines of ancestors meet. False when they share no ancestor.
bool toolkitStacksAbove(const QWidget* a, const QWidget* b) {
  for (const QWidget* under = a; under; under = under->parentWidget()) {
    const QWidget* common = under->parentWidget();
    if (!common) return false;
    const QWidget* other = b;
    while (other && other->parentWidget() != common) other = other->parentWidget();
    if (!other) continue;
    if (other == under) return false;
    const QObjectList& list = common->children();
    return list.indexOf(const_cast<QWidget*>(under)) > list.indexOf(const_cast<QWidget*>(other));
  }
  return false;
}
}  // namespace

HWND WindowRegistry::registerWidget(QWidget* widget, const QString& className) {
  if (!widget) return 0;
  if (HWND h = handleOf(widget)) {
    setClassName(h, className);
    return h;
  }
  WindowSpec spec;
  spec.className = className;
  if (widget->isWindow()) {
    if (QWidget* p = widget->parentWidget()) {
      QWidget* ownerWidget = p->window();
      spec.owner = handleOf(ownerWidget);
      if (!spec.owner) spec.owner = registerWidget(ownerWidget, derivedClassName(ownerWidget));
    }
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || qobject_cast<QDialog*>(widget)) spec.style |= WS_POPUP;
    else spec.style |= WS_CAPTION | WS_SYSMENU;
    if (type == Qt::Tool) spec.exStyle |= WS_EX_TOOLWINDOW;
    if (widget->windowFlags() & Qt::WindowStaysOnTopHint) spec.exStyle |= WS_EX_TOPMOST;
  } else {
    QWidget* p = widget->parentWidget();
    while (p && !handleOf(p) && !p->isWindow()) p = p->parentWidget();
    if (!p) return 0;
    spec.parent = handleOf(p);
    if (!spec.parent) spec.parent = registerWidget(p, derivedClassName(p));
  }
  spec.style = (spec.style & ~WS_VISIBLE) | (widget->isVisible() ? WS_VISIBLE : 0);
  const HWND h = registerWindow(spec);
  Window* w = d->find(h);
  w->widget = widget;
  w->widgetKey = widget;
  // A child window known only now (its handle asked for the first time) takes its place among its registered
  // siblings as the toolkit stacks them, not the top: it may have lain under them on the screen all along.
  if (spec.parent && !widget->isWindow()) {
    auto& list = d->siblings(*w);
    d->erase(list, h);
    auto at = list.begin();
    while (at != list.end()) {
      const Window* s = d->find(*at);
      if (!s || !s->widget || s->widget->isWindow() || !toolkitStacksAbove(s->widget, widget)) break;
      ++at;
    }
    list.insert(at, h);
    // Windows of widgets inside it, registered before it under an ancestor, move under it in their order.
    std::vector<HWND> adopted;
    for (HWND c : list)
      if (Window* cw = d->find(c); c != h && cw && cw->widget && widget->isAncestorOf(cw->widget)) adopted.push_back(c);
    for (HWND c : adopted) {
      d->erase(list, c);
      d->find(c)->parent = h;
      d->find(h)->children.push_back(c);
    }
  }
  d->byWidget[widget] = h;
  widget->installEventFilter(this);
  connect(widget, &QObject::destroyed, this, [this, key = static_cast<const QWidget*>(widget)] {
    auto it = d->byWidget.find(key);
    if (it != d->byWidget.end()) unregisterWindow(it->second);
  });
  return h;
}

void WindowRegistry::unregisterWindow(HWND hwnd) {
  if (!d->find(hwnd)) return;
  std::vector<HWND> gone;
  d->collect(hwnd, gone);
  const Window* w = d->find(hwnd);
  const HWND ownerOfGone = w->owner;
  if (w->parent) d->erase(d->find(w->parent)->children, hwnd);
  else d->erase(d->top, hwnd);
  for (HWND g : gone) {
    Window* gw = d->find(g);
    if (gw->widget) gw->widget->removeEventFilter(this);
    if (gw->widgetKey) d->byWidget.erase(gw->widgetKey);
    d->windows.erase(g);
  }
  for (auto& [h, other] : d->windows)
    if (std::find(gone.begin(), gone.end(), other.owner) != gone.end()) other.owner = 0;
  auto isGone = [&](HWND h) { return std::find(gone.begin(), gone.end(), h) != gone.end(); };
  if (isGone(foreground_)) foreground_ = d->nextForeground(0, ownerOfGone);
  if (isGone(focus_)) focus_ = 0;
  for (HWND g : gone) emit destroyed(g);
}

namespace {
// The input the user gives by a key or a mouse button, which the window system stamps with its time.
bool isUserInput(QEvent::Type type) {
  return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride ||
         type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick;
}
// Whether the window system's time a is later than b: its times count milliseconds in 32 bits and start again from 0.
bool laterThan(ulong a, ulong b) { return qint32(quint32(a) - quint32(b)) > 0; }
}  // namespace

void WindowRegistry::watchApplication() {
  if (d->watching || !qApp) return;
  d->watching = true;
  qApp->installEventFilter(this);
  // The window manager restacks an owner it raises together with its owned windows in an order of its own.
  watchDesktopStacking([this](const std::vector<quint32>& before, const std::vector<quint32>& now, quint32 focus) {
    d->keepOwnedOrder(before, now, focus);
  });
  // A press made after the input the last request came with (not one the window system hands on late) is the user's.
  watchButtonPresses([this](ulong time) {
    if (!d->requestInputTime || laterThan(time, d->requestInputTime)) d->pressedAfterRequest = d->requests;
  });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) InputState::clearKeys();
  });
  // The focus window is the registered window holding the widget with the keyboard focus.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    HWND h = 0;
    for (QWidget* w = now; w && !h; w = w->parentWidget()) h = handleOf(w);
    focus_ = h;
    // A text widget keeps the caret while a window without one (a pop-up) has the focus.
    if (h && now->testAttribute(Qt::WA_InputMethodEnabled)) {
      d->caretWidget = now;
      d->caretWindow = h;
    }
  });
}

HWND WindowRegistry::handleOf(const QWidget* widget) const {
  auto it = d->byWidget.find(widget);
  return it == d->byWidget.end() ? 0 : it->second;
}

QWidget* WindowRegistry::widgetOf(HWND hwnd) const {
  const Window* w = d->find(hwnd);
  return w ? w->widget.data() : nullptr;
}

void WindowRegistry::showOwnerOnDesktop(HWND hwnd) {
  const Window* w = d->find(hwnd);
  if (!w || !w->widget || !w->widget->isWindow()) return;
  setDesktopOwner(w->widget, w->owner ? widgetOf(w->owner) : nullptr);
}

bool WindowRegistry::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // A click on another window of ours than the one asked for last is the user's choice, which outlasts the request;
  // not so a click made before the input the request came with (Ctrl+H typed in the code right after a click there).
  const ulong at = isUserInput(type) ? static_cast<const QInputEvent*>(event)->timestamp() : 0;
  const bool madeBeforeRequest = at && d->requestInputTime && !laterThan(at, d->requestInputTime);
  if (at) d->inputTime = at;
  if (type == QEvent::MouseButtonPress && d->lastWanted && !madeBeforeRequest) {
    if (auto* clicked = qobject_cast<QWidget*>(watched); clicked && clicked->window() != d->lastWanted) {
      if (d->activationWanted == d->lastWanted) d->activationWanted = nullptr;
      d->lastWanted = nullptr;
    }
  }
  // A window framed by the desktop shows the frame every window of its kind is given (see frameOf).
  if (type == QEvent::Move || type == QEvent::Resize) {
    if (auto* framed = qobject_cast<QWidget*>(watched); framed && framed->isWindow() && framed->isVisible()) frameOf(framed);
    return false;
  }
  // The desktop hears of an owner given before the first show once the window is on its way to the screen
  // (before it is mapped, for the windows the desktop asks about then) and again once it is mapped.
  if (type == QEvent::Show || type == QEvent::ShowToParent) {
    if (const HWND owned = handleOf(qobject_cast<QWidget*>(watched)); owned && owner(owned))
      showOwnerOnDesktop(owned);
    // A message box of the program's own (the IDE's save question, say) is framed as the system frames one: its
    // close box only, neither minimised nor maximised from its frame.
    if (auto* box = qobject_cast<QMessageBox*>(watched); box && type == QEvent::Show) offerBoxes(box, false, false);
  }
  // The desktop minimises an owned window on its own (a minimise there must not take the owner along): an owner
  // minimised takes its shown owned windows with it, and gives them back when it is restored.
  if (type == QEvent::WindowStateChange) {
    auto* ownerWidget = qobject_cast<QWidget*>(watched);
    const HWND ownerHandle = ownerWidget && ownerWidget->isWindow() ? handleOf(ownerWidget) : 0;
    const bool minimised = ownerHandle && (ownerWidget->windowState() & Qt::WindowMinimized);
    const char* const withOwner = "vyxMinimisedWithOwner";
    for (auto& [h, w] : d->windows) {
      QWidget* owned = w.widget;
      if (!ownerHandle || w.owner != ownerHandle || !owned || !owned->isWindow() || owned == ownerWidget) continue;
      if (minimised && owned->isVisible() && !(owned->windowState() & Qt::WindowMinimized)) {
        owned->setProperty(withOwner, true);
        setWindowStateByProgram(owned, owned->windowState() | Qt::WindowMinimized);
      } else if (!minimised && owned->property(withOwner).toBool()) {
        owned->setProperty(withOwner, false);
        owned->setWindowState(owned->windowState() & ~Qt::WindowMinimized);
      }
    }
    return false;
  }
  if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  HWND h = handleOf(widget);
  if (!h) {
    // A tool tip is no window the program is told of: it takes neither the keyboard nor an activation nor the
    // messages, and lies in no stacking order the program reads.
    if (!d->watching || !widget->isWindow() || watched == qApp || widget->windowType() == Qt::ToolTip) return false;
    h = registerWidget(widget, derivedClassName(widget));
    if (!h) return false;
  }
  Window* w = d->find(h);
  switch (type) {
    case QEvent::Show:
      if (widget->isWindow()) {
        w->shownAfterRequests = d->requests;
        w->shownSince.start();
        w->pointerAtShow = QCursor::pos();
      }
      if (!(w->style & WS_VISIBLE)) {
        w->style |= WS_VISIBLE;
        d->placeTop(h);
        if (!w->parent) d->bringToTop(h);
      }
      break;
    case QEvent::Hide: {
      w->shownAfterRequests.reset();
      w->style &= ~WS_VISIBLE;
      // The active window hidden by the program (not minimised) gives the activation to the window that comes to the
      // front in its place, its owner where that can take it (the IDE for its Find and Replace windows), where the
      // desktop would give it to the window it last had active. Not so when the program brought another window
      // forward before the hide. On the X desktop only: without a window manager no other window takes it.
      const bool front = widget->isWindow() && !event->spontaneous() && d->activatedLast == widget &&
                         (!QApplication::activeWindow() || QApplication::activeWindow() == widget) &&
                         d->root(h) == foreground_ && QGuiApplication::platformName() == QLatin1String("xcb");
      if (h == foreground_) foreground_ = d->nextForeground(h, w->owner);
      if (QWidget* next = widgetOf(foreground_); front && next && next != widget && next->isVisible()) {
        requestActivation(next);
        d->askEvenIfActive = true;
        // The window manager gives the keyboard to the window it had active before as the hidden window goes, maybe
        // after the request: the request is made again for a short while until the desktop has settled.
        d->insist(this, next, d->requests, kInsistTimes);
      }
      break;
    }
    case QEvent::WindowActivate:
      if (widget->isWindow()) {
        ++d->activations;
        d->activatedLast = widget;
        // The desktop gives the keyboard to a window just shown, as it maps it or on the window's own request made
        // as it showed, after the program asked for another window since: the last request wins, and the window
        // asked for last is asked for again, for a short while until the desktop has settled. A window activated
        // later than kMappingActivation after its show (the user's click on a window the desktop mapped inactive)
        // keeps the keyboard.
        const std::optional<quint64> shownAfter = std::exchange(w->shownAfterRequests, std::nullopt);
        QWidget* wanted = d->lastWanted;
        // The pointer on the window, moved there since the window showed, is a click on it that the desktop answered
        // before the toolkit heard of the click; a window that came up under the resting pointer is not clicked.
        const QPoint pointer = QCursor::pos();
        const bool clickedOn = widget->frameGeometry().contains(pointer) && pointer != w->pointerAtShow;
        if (shownAfter && w->shownSince.elapsed() < kMappingActivation && wanted && wanted != widget &&
            d->requests > *shownAfter && wanted->isVisible() && handleOf(wanted) == foreground_ && !clickedOn) {
          requestActivation(wanted);
          d->insist(this, wanted, d->requests, kInsistTimes);
          // The same event comes again through the window's own filter: it is answered already.
          d->answered = event;
          QTimer::singleShot(0, this, [this] { d->answered = nullptr; });
          break;
        }
        if (event == d->answered) break;
        if (foreground_ != h) {
          d->byDesktop = true;
          activate(h);
          d->byDesktop = false;
        }
      }
      break;
    default:
      break;
  }
  return false;
}

void WindowRegistry::setCaption(HWND hwnd, const QString& caption) {
  Window* w = d->find(hwnd);
  if (!w) return;
  w->caption = caption;
  if (w->widget && w->widget->isWindow()) w->widget->setWindowTitle(caption);
}

void WindowRegistry::setClassName(HWND hwnd, const QString& className) {
  if (Window* w = d->find(hwnd)) w->cls = className;
}

// A document window of a window area (a code window, a form's design view in the host's document area) lies in a
// frame of that area, which is its rectangle: the frame moves, within the area, to where the window is asked to go in
// its parent's client area, and takes the size asked for. A frame that fills the area (maximised, as a tab page is)
// keeps filling it, as a document maximised in the host's client area does.
void WindowRegistry::placeDocument(QMdiSubWindow& frame, HWND parent, const QRect& r, bool sized) {
  QMdiArea* area = frame.mdiArea();
  if (!area || frame.isMaximized()) return;
  const QWidget* parentWidget = widgetOf(parent);
  const QPoint inParent = r.topLeft() - (parentWidget ? parentWidget->mapToGlobal(QPoint(0, 0)) : QPoint());
  frame.move(inParent);
  if (sized) frame.resize(r.size());
}

void WindowRegistry::setRect(HWND hwnd, const QRect& r, bool sized) {
  Window* w = d->find(hwnd);
  if (!w) return;
  w->rect = r;
  if (QWidget* widget = w->widget) {
    if (widget->isWindow()) {
      const QSize frameExtra = frameSizeOf(widget);
      moveWindow(widget, r.topLeft());
      // A move alone leaves the size to the window: a form still taking its size from its first framing keeps it.
      if (sized) sizeWindow(widget, r.size() - frameExtra);
    } else if (const QMdiSubWindow* frame = documentFrameOf(widget)) {
      placeDocument(*const_cast<QMdiSubWindow*>(frame), w->parent, r, sized);
    } else if (QWidget* p = widget->parentWidget()) {
      if (sized)
        widget->setGeometry(QRect(p->mapFromGlobal(r.topLeft()), r.size()));
      else
        widget->move(p->mapFromGlobal(r.topLeft()));
    }
  }
}

void WindowRegistry::setVisible(HWND hwnd, bool visible) {
  Window* w = d->find(hwnd);
  if (!w) return;
  const bool was = w->style & WS_VISIBLE;
  w->style = visible ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
  if (visible && !was) {
    d->placeTop(hwnd);
    if (!w->parent) d->bringToTop(hwnd);
  }
  if (!visible && was && hwnd == foreground_) foreground_ = d->nextForeground(hwnd, w->owner);
  if (w->widget && w->widget->isVisible() != visible) w->widget->setVisible(visible);
}

void WindowRegistry::setEnabled(HWND hwnd, bool enabled) {
  Window* w = d->find(hwnd);
  if (!w) return;
  w->style = enabled ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
  if (w->widget) w->widget->setEnabled(enabled);
}

void WindowRegistry::setOwner(HWND hwnd, HWND owner) {
  Window* w = d->find(hwnd);
  if (!w || w->parent) return;
  // An owner chain that would come back to the window itself is refused: it would never end.
  if (owner == hwnd || (owner && d->ownedBy(owner, hwnd))) return;
  const HWND before = w->owner;
  w->owner = d->find(owner) ? owner : 0;
  if (w->owner != before) showOwnerOnDesktop(hwnd);
}

void WindowRegistry::setStyle(HWND hwnd, DWORD style) {
  Window* w = d->find(hwnd);
  if (!w) return;
  const bool visible = style & WS_VISIBLE;
  const bool enabled = !(style & WS_DISABLED);
  w->style = style;
  if (w->widget) {
    if (w->widget->isWindow()) applyFrameBits(w->widget, style);
    if (w->widget->isVisible() != visible) w->widget->setVisible(visible);
    if (w->widget->isEnabled() != enabled) w->widget->setEnabled(enabled);
  }
}

void WindowRegistry::setExStyle(HWND hwnd, DWORD exStyle) {
  Window* w = d->find(hwnd);
  if (!w) return;
  const bool bandChanged = (w->exStyle ^ exStyle) & WS_EX_TOPMOST;
  w->exStyle = exStyle;
  if (bandChanged && !w->parent) d->placeTop(hwnd);
}

void WindowRegistry::activate(HWND hwnd) {
  const HWND r = d->root(hwnd);
  if (r && !d->byDesktop) emit bringingForward(r);
  emit activating(r);
  if (!r) {
    foreground_ = 0;
    return;
  }
  d->bringToTop(r);
  foreground_ = r;
  if (focus_ && d->root(focus_) != r) focus_ = 0;
  if (QWidget* widget = widgetOf(r); widget && widget->isVisible()) {
    if (!widget->isActiveWindow()) {
      // The desktop gave the keyboard to a widget framed on its own that is a child window here (the IDE's Replace
      // window): its top-level window here is in front as it is, and asking the desktop for that one would take the
      // keyboard away from the window the user is typing in.
      if (d->byDesktop) return;
      d->ownedOrder = d->ownedInOrder(r);
      d->orderTakenFor = widget;
      widget->raise();
      requestActivation(widget);
      // The window manager may hold on to a window of ours it has just activated (one the program brought forward a
      // moment before) against the request: the request is made again for a short while, and where the desktop
      // still does not grant it, the foreground window is the one the desktop has active.
      d->insist(this, widget, d->requests, kInsistTimes, d->activations);
    } else if (!d->byDesktop) {
      // Active already, as the toolkit sees it: nothing to ask now, but the request counts as the last one against
      // a window shown before it that the desktop is about to activate. Such a window, which it does not own, the
      // desktop stacks above it as it maps it: it is raised over it, as the window activated comes to the top.
      if (d->shownJustBefore(r)) widget->raise();
      d->lastWanted = widget;
      d->requestInputTime = d->inputTime;
      ++d->requests;
    }
  }
}

void WindowRegistry::activateShown(HWND hwnd) {
  const bool desktops = std::exchange(d->byDesktop, true);
  activate(hwnd);
  d->byDesktop = desktops;
}

void WindowRegistry::requestActivation(QWidget* widget) {
  QWidget* const wanted = widget ? widget->window() : nullptr;
  if (d->activationWanted != wanted) d->askEvenIfActive = false;  // a pending request for it holds
  d->activationWanted = wanted;
  d->lastWanted = d->activationWanted;
  d->requestInputTime = d->inputTime;
  ++d->requests;
  if (d->activationWanted) d->raisedByProgram(d->activationWanted);
  // The order of the owned windows is taken before the desktop hears of the activation.
  if (d->orderTakenFor != d->activationWanted || !d->activationWanted) {
    d->orderTakenFor = d->activationWanted;
    d->ownedOrder = d->ownedInOrder(handleOf(d->activationWanted));
  }
  if (d->activationPosted) return;
  d->activationPosted = true;
  QTimer::singleShot(0, this, [this] {
    d->activationPosted = false;
    const QPointer<QWidget> w = std::exchange(d->activationWanted, nullptr);
    const bool evenIfActive = std::exchange(d->askEvenIfActive, false);
    const std::vector<QPointer<QWidget>> owned = std::exchange(d->ownedOrder, {});
    d->orderTakenFor = nullptr;
    if (!w) return;
    if (w->isVisible() && (evenIfActive || !w->isActiveWindow())) w->activateWindow();
    for (const QPointer<QWidget>& o : owned)
      if (o) o->raise();
  });
}

// A request asked again (insist) ends as soon as another request has been made since; the hand-on counts as one,
// for no window of ours. The request already posted for this turn of the loop still goes out: the started program
// has no window yet, and the desktop gives it the keyboard once it maps one.
void WindowRegistry::handForegroundOn() {
  d->lastWanted = nullptr;
  ++d->requests;
}

void WindowRegistry::keepOwnedAboveOnDesktop(QWidget* owner) {
  for (const QPointer<QWidget>& o : d->ownedInOrder(handleOf(owner)))
    if (o) o->raise();
}

namespace {
// A topmost window of ours floats above other programs' windows too, so the widget gets the flag as well. A window
// the desktop holds already takes it as a change of its state: QWidget changes a created window's flags by making
// it anew, and the new window shown in its place is one the window manager may give the keyboard as it maps it and
// take the keyboard away with when it goes (a progress window released from the top band as it closes).
void applyTopmost(QWidget* w, bool on) {
  if (!w || !w->isWindow() || bool(w->windowFlags() & Qt::WindowStaysOnTopHint) == on) return;
  const Qt::WindowFlags flags = w->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
  w->overrideWindowFlags(flags);
  if (QWindow* native = w->windowHandle()) native->setFlags(flags);
}
}  // namespace

void WindowRegistry::restack(HWND hwnd, HWND insertAfter) {
  Window* w = d->find(hwnd);
  if (!w) return;
  if ((insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM) && !w->parent)
    applyTopmost(w->widget, insertAfter == HWND_TOPMOST);
  switch (insertAfter) {
    case HWND_TOPMOST:
      if (!w->parent) w->exStyle |= WS_EX_TOPMOST;
      d->placeTop(hwnd);
      break;
    case HWND_NOTOPMOST:
      w->exStyle &= ~WS_EX_TOPMOST;
      d->placeTop(hwnd);
      break;
    case HWND_TOP:
      d->placeTop(hwnd);
      break;
    case HWND_BOTTOM:
      w->exStyle &= ~WS_EX_TOPMOST;  // a window sent to the bottom loses its topmost place
      d->placeBottom(hwnd);
      break;
    default:
      d->placeAfter(hwnd, insertAfter);
      break;
  }
}

void WindowRegistry::setFocusWindow(HWND hwnd) { focus_ = d->find(hwnd) ? hwnd : 0; }

void WindowRegistry::setCaret(HWND hwnd, QPoint clientPos) {
  if (Window* w = d->find(hwnd)) w->caret = clientPos;
}

void WindowRegistry::setMessageHandler(HWND hwnd, MessageHandler handler) {
  if (Window* w = d->find(hwnd)) w->handler = std::move(handler);
}

bool WindowRegistry::exists(HWND hwnd) const { return d->find(hwnd) != nullptr; }

QString WindowRegistry::className(HWND hwnd) const {
  const Window* w = d->find(hwnd);
  return w ? w->cls : QString();
}

QString WindowRegistry::caption(HWND hwnd) const {
  const Window* w = d->find(hwnd);
  if (!w) return {};
  if (w->widget && w->widget->isWindow()) return w->widget->windowTitle();
  // A child window given no text of its own reads its widget's title, as a code window inside the IDE does.
  if (w->caption.isEmpty() && w->widget) return w->widget->windowTitle();
  return w->caption;
}

HWND WindowRegistry::parent(HWND hwnd) const {
  const Window* w = d->find(hwnd);
  return w ? w->parent : 0;
}

HWND WindowRegistry::owner(HWND hwnd) const {
  const Window* w = d->find(hwnd);
  return w ? w->owner : 0;
}

DWORD WindowRegistry::style(HWND hwnd) const {
  const Window* w = d->find(hwnd);
  if (!w) return 0;
  DWORD s = w->style;
  if (const QWidget* widget = w->widget) {
    s &= ~(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
    if (widget->isVisible()) s |= WS_VISIBLE;
    if (!widget->isEnabled()) s |= WS_DISABLED;
    if (widget->isWindow() && (widget->windowState() & Qt::WindowMinimized)) s |= WS_MINIMIZE;
    if (widget->isWindow() && (widget->windowState() & Qt::WindowMaximized)) s |= WS_MAXIMIZE;
    if (widget->isWindow()) s = (s & ~kFrameBits) | frameBitsOf(widget);
  }
  return s;
}

DWORD WindowRegistry::exStyle(HWND hwnd) const {
  const Window* w = d->find(hwnd);
  return w ? w->exStyle : 0;
}

QRect WindowRegistry::rect(HWND hwnd) const {
  const Window* w = d->find(hwnd);
  if (!w) return {};
  if (const QWidget* widget = w->widget) {
    if (widget->isWindow()) return outerRectOf(widget);
    if (const QMdiSubWindow* frame = documentFrameOf(widget)) return documentRectOf(*frame);
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  }
  return w->rect;
}

DWORD WindowRegistry::threadId(HWND hwnd) const {
  const Window* w = d->find(hwnd);
  return w ? w->thread : 0;
}

DWORD WindowRegistry::processId(HWND hwnd) const {
  const Window* w = d->find(hwnd);
  return w ? w->process : 0;
}

std::optional<QPoint> WindowRegistry::caret(HWND hwnd) const {
  const Window* w = d->find(hwnd);
  return w ? w->caret : std::nullopt;
}

std::pair<QWidget*, QWidget*> WindowRegistry::caretWidget() const {
  QWidget* window = widgetOf(d->caretWindow);
  if (!d->caretWidget || !window || !window->isAncestorOf(d->caretWidget)) return {nullptr, nullptr};
  return {d->caretWidget.data(), window};
}

std::vector<HWND> WindowRegistry::topLevelWindows() const { return d->top; }

std::vector<HWND> WindowRegistry::children(HWND parent) const {
  if (!parent) return d->top;
  const Window* w = d->find(parent);
  return w ? w->children : std::vector<HWND>{};
}

LRESULT WindowRegistry::dispatchMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) const {
  const Window* w = d->find(hwnd);
  if (!w || !w->handler) return 0;
  const MessageHandler handler = w->handler;  // the handler may replace itself
  return handler(hwnd, msg, wParam, lParam);
}

// --- the Win32 calls ---------------------------------------------------------------------------------------------

namespace {
WindowRegistry& reg() { return WindowRegistry::instance(); }

QString clip(const QString& s, int maxCount) {
  if (maxCount <= 0) return {};
  return s.left(maxCount - 1);
}

RECT toRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

bool containsPoint(const QRect& r, POINT pt) {
  return pt.x >= r.left() && pt.y >= r.top() && pt.x < r.left() + r.width() && pt.y < r.top() + r.height();
}
}  // namespace

namespace {
// The handle of the foreground window while a window of another program is in front: none of ours has it (ours
// count up in fours from a higher number), so it matches no window of ours, and no call here knows it.
constexpr HWND kOtherProgramWindow = 0xFFF0;
}  // namespace

// While another program's window is in front on the desktop, the foreground window is that window, not ours.
HWND GetForegroundWindow() {
  if (desktopFront() == DesktopFront::Other) return kOtherProgramWindow;
  return reg().foreground();
}

// A document window of a window area (a form's or a report's design view among Access's documents) becomes the
// active document of its area as well: its page comes to the front, and its top-level window to the foreground.
bool SetForegroundWindow(HWND hwnd) {
  if (!reg().exists(hwnd)) return false;
  if (QWidget* widget = reg().widgetOf(hwnd)) {
    auto* frame = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
    if (frame && frame->widget() == widget && frame->mdiArea()) frame->mdiArea()->setActiveSubWindow(frame);
  }
  reg().activate(hwnd);
  return true;
}

// The thread's active window exists only while the program is in front: with another program's window active on the
// desktop, the thread has none.
HWND GetActiveWindow() {
  if (desktopFront() == DesktopFront::Other) return 0;
  const HWND f = reg().foreground();
  return reg().threadId(f) == GetCurrentThreadId() ? f : 0;
}

HWND GetFocus() { return reg().focus(); }

HWND SetFocus(HWND hwnd) {
  const HWND before = reg().focus();
  if (hwnd && !reg().exists(hwnd)) return 0;
  reg().setFocusWindow(hwnd);
  if (QWidget* w = reg().widgetOf(hwnd)) w->setFocus();
  return before;
}

HWND GetTopWindow(HWND parent) {
  if (parent && !reg().exists(parent)) return 0;
  const auto list = reg().children(parent);
  return list.empty() ? 0 : list.front();
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  if (!reg().exists(hwnd)) return 0;
  if (cmd == GW_OWNER) return reg().owner(hwnd);
  if (cmd == GW_CHILD) return GetTopWindow(hwnd);
  const auto list = reg().children(reg().parent(hwnd));
  const auto it = std::find(list.begin(), list.end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST:
      return list.front();
    case GW_HWNDLAST:
      return list.back();
    case GW_HWNDNEXT:
      return (it == list.end() || it + 1 == list.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV:
      return (it == list.end() || it == list.begin()) ? 0 : *(it - 1);
    default:
      return 0;
  }
}

HWND GetParent(HWND hwnd) {
  if (!reg().exists(hwnd)) return 0;
  if (const HWND p = reg().parent(hwnd)) return p;
  return (reg().style(hwnd) & WS_POPUP) ? reg().owner(hwnd) : 0;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  if (!reg().exists(hwnd)) return 0;
  switch (flags) {
    case GA_PARENT:
      return reg().parent(hwnd);
    case GA_ROOT: {
      HWND h = hwnd;
      while (const HWND p = reg().parent(h)) h = p;
      return h;
    }
    case GA_ROOTOWNER: {
      // Walks parents, and owners of pop-up windows only: a captioned window owned by another is its own root.
      HWND h = hwnd;
      for (int guard = 0; guard < 256; ++guard) {
        const HWND p = GetParent(h);
        if (!p) break;
        h = p;
      }
      return h;
    }
    default:
      return 0;
  }
}

bool IsWindow(HWND hwnd) { return reg().exists(hwnd); }

bool IsWindowVisible(HWND hwnd) {
  if (!reg().exists(hwnd)) return false;
  for (HWND h = hwnd; h; h = reg().parent(h))
    if (!(reg().style(h) & WS_VISIBLE)) return false;
  return true;
}

bool IsWindowEnabled(HWND hwnd) { return reg().exists(hwnd) && !(reg().style(hwnd) & WS_DISABLED); }

bool EnableWindow(HWND hwnd, bool enable) {
  const bool wasDisabled = reg().style(hwnd) & WS_DISABLED;
  reg().setEnabled(hwnd, enable);
  return wasDisabled;
}

bool IsIconic(HWND hwnd) { return reg().style(hwnd) & WS_MINIMIZE; }
bool IsZoomed(HWND hwnd) { return reg().style(hwnd) & WS_MAXIMIZE; }

bool ShowWindow(HWND hwnd, int cmd) {
  if (!reg().exists(hwnd)) return false;
  const DWORD before = reg().style(hwnd);
  const bool was = before & WS_VISIBLE;
  if (cmd == SW_HIDE) {
    reg().setVisible(hwnd, false);
    return was;
  }
  DWORD state = before & (WS_MINIMIZE | WS_MAXIMIZE);
  std::optional<Qt::WindowState> qtState;
  switch (cmd) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      state = WS_MINIMIZE;
      qtState = Qt::WindowMinimized;
      break;
    case SW_MAXIMIZE:
      state = WS_MAXIMIZE;
      qtState = Qt::WindowMaximized;
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      state = 0;
      qtState = Qt::WindowNoState;
      break;
    default:
      break;
  }
  // The visible bit stays as it is here: showing goes through setVisible, which also raises the window.
  reg().setStyle(hwnd, (before & ~(WS_MINIMIZE | WS_MAXIMIZE)) | state);
  QWidget* widget = reg().widgetOf(hwnd);
  if (qtState && widget && widget->isWindow() && widget->windowState() != *qtState)
    setWindowStateByProgram(widget, *qtState);
  reg().setVisible(hwnd, true);
  const bool activates = cmd == SW_SHOWNORMAL || cmd == SW_SHOW || cmd == SW_MAXIMIZE || cmd == SW_RESTORE;
  if (activates && !reg().parent(hwnd)) reg().activate(hwnd);
  return was;
}

QString GetWindowText(HWND hwnd, int maxCount) { return clip(reg().caption(hwnd), maxCount); }
QString GetClassName(HWND hwnd, int maxCount) { return clip(reg().className(hwnd), maxCount); }

bool SetWindowText(HWND hwnd, const QString& text) {
  if (!reg().exists(hwnd)) return false;
  reg().setCaption(hwnd, text);
  return true;
}

HWND FindWindowEx(HWND parent, HWND childAfter, const QString& className, const QString& caption) {
  if (parent && !reg().exists(parent)) return 0;
  const auto list = reg().children(parent);
  auto it = list.begin();
  if (childAfter) {
    it = std::find(list.begin(), list.end(), childAfter);
    if (it == list.end()) return 0;
    ++it;
  }
  for (; it != list.end(); ++it) {
    if (!className.isEmpty() && reg().className(*it).compare(className, Qt::CaseInsensitive) != 0) continue;
    if (!caption.isEmpty() && reg().caption(*it) != caption) continue;
    return *it;
  }
  return 0;
}

HWND FindWindow(const QString& className, const QString& caption) {
  return FindWindowEx(0, 0, className, caption);
}

bool GetWindowRect(HWND hwnd, RECT& rect) {
  if (!reg().exists(hwnd)) return false;
  rect = toRect(reg().rect(hwnd));
  return true;
}

bool GetClientRect(HWND hwnd, RECT& rect) {
  if (!reg().exists(hwnd)) return false;
  QRect r = reg().rect(hwnd);
  if (const QWidget* w = reg().widgetOf(hwnd)) r = QRect(QPoint(), w->size());
  rect = RECT{0, 0, r.width(), r.height()};
  return true;
}

namespace {
QPoint clientOrigin(HWND hwnd) {
  if (const QWidget* w = reg().widgetOf(hwnd)) return w->mapToGlobal(QPoint(0, 0));
  return reg().rect(hwnd).topLeft();
}
}  // namespace

bool ScreenToClient(HWND hwnd, POINT& pt) {
  if (!reg().exists(hwnd)) return false;
  const QPoint o = clientOrigin(hwnd);
  pt = POINT{pt.x - o.x(), pt.y - o.y()};
  return true;
}

bool ClientToScreen(HWND hwnd, POINT& pt) {
  if (!reg().exists(hwnd)) return false;
  const QPoint o = clientOrigin(hwnd);
  pt = POINT{pt.x + o.x(), pt.y + o.y()};
  return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool) {
  if (!reg().exists(hwnd)) return false;
  QPoint topLeft(x, y);
  if (const HWND p = reg().parent(hwnd)) topLeft += clientOrigin(p);  // child positions are client coordinates
  reg().setRect(hwnd, QRect(topLeft, QSize(std::max(0, width), std::max(0, height))));
  return true;
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!reg().exists(hwnd)) return false;
  QRect r = reg().rect(hwnd);
  if (!(flags & SWP_NOMOVE)) {
    QPoint topLeft(x, y);
    if (const HWND p = reg().parent(hwnd)) topLeft += clientOrigin(p);
    r.moveTopLeft(topLeft);
  }
  if (!(flags & SWP_NOSIZE)) r.setSize(QSize(std::max(0, cx), std::max(0, cy)));
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) reg().setRect(hwnd, r, !(flags & SWP_NOSIZE));
  if (!(flags & SWP_NOZORDER)) reg().restack(hwnd, insertAfter);
  if (flags & SWP_SHOWWINDOW) reg().setVisible(hwnd, true);
  if (flags & SWP_HIDEWINDOW) reg().setVisible(hwnd, false);
  if (!(flags & SWP_NOACTIVATE) && !reg().parent(hwnd) && IsWindowVisible(hwnd)) reg().activate(hwnd);
  return true;
}

LONG_PTR GetWindowLong(HWND hwnd, int index) {
  WindowRegistry& r = reg();
  auto* w = r.d->find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HWNDPARENT:
      return w->parent ? w->parent : w->owner;
    case GWL_ID:
      return w->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(r.style(hwnd));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    default:
      return 0;
  }
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
  WindowRegistry& r = reg();
  auto* w = r.d->find(hwnd);
  if (!w) return 0;
  const LONG_PTR before = GetWindowLong(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      // A window procedure of 0 would leave the window unable to answer anything: keep the default.
      w->proc = value ? reinterpret_cast<WNDPROC>(value) : &DefWindowProc;
      break;
    case GWL_HWNDPARENT:
      r.setOwner(hwnd, static_cast<HWND>(value));
      break;
    case GWL_ID:
      w->id = value;
      break;
    case GWL_STYLE:
      r.setStyle(hwnd, static_cast<DWORD>(value));
      break;
    case GWL_EXSTYLE:
      r.setExStyle(hwnd, static_cast<DWORD>(value));
      break;
    default:
      return 0;
  }
  return before;
}

bool SetLayeredWindowAttributes(HWND hwnd, COLORREF, quint8 alpha, DWORD flags) {
  WindowRegistry& r = reg();
  if (!r.exists(hwnd) || r.parent(hwnd) || !(r.exStyle(hwnd) & WS_EX_LAYERED) || (flags & LWA_COLORKEY)) return false;
  if (flags & LWA_ALPHA)
    if (QWidget* w = r.widgetOf(hwnd)) setOpacityNow(w->window(), alpha / 255.0);
  return true;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return reg().dispatchMessage(hwnd, msg, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!reg().exists(hwnd)) return 0;
  const auto proc = reinterpret_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC));
  return CallWindowProc(proc, hwnd, msg, wParam, lParam);
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  if (processId) *processId = reg().processId(hwnd);
  return reg().threadId(hwnd);
}

DWORD GetCurrentThreadId() { return currentTid(); }
DWORD GetCurrentProcessId() { return DWORD(QCoreApplication::applicationPid()); }

namespace {
// A window registered as a child that the toolkit shows as a window of its own on the desktop (the IDE's Find and
// Replace windows): on the screen it lies at its own place among the top-level windows, not inside its parent.
bool ownWindowOnDesktop(HWND h) {
  const QWidget* w = reg().widgetOf(h);
  return w && w->isWindow() && reg().parent(h);
}

// Where the windows lie on the screen as the user sees them: a top-level window the user is dragging by its caption
// stands where the window manager has it now, its child windows with it, though the program hears of the new place
// only once the drag is over. The desktop is asked about each top-level window once per look.
class ScreenPlaces {
 public:
  QRect of(HWND h) {
    const QRect r = reg().rect(h);
    const QWidget* w = reg().widgetOf(h);
    if (!w) return r;
    const QWidget* top = w->window();
    auto it = drift_.find(top);
    if (it == drift_.end()) {
      QPoint drift;
      if (const std::optional<QRect> live = frameOnDesktop(top)) drift = live->topLeft() - outerRectOf(top).topLeft();
      it = drift_.emplace(top, drift).first;
    }
    return r.translated(it->second);
  }

 private:
  std::map<const QWidget*, QPoint> drift_;
};

// The shown windows of their own under the point among the descendants of a shown window.
void ownWindowsAt(HWND h, POINT pt, ScreenPlaces& places, std::vector<HWND>& out) {
  for (HWND c : reg().children(h)) {
    if (!(reg().style(c) & WS_VISIBLE)) continue;
    if (ownWindowOnDesktop(c) && containsPoint(places.of(c), pt)) out.push_back(c);
    ownWindowsAt(c, pt, places, out);
  }
}

// Whether the window of its own lies above the other window (a top-level one, or another window of its own) on the
// screen: as the desktop stacks them where it tells. Else it lies above its own top-level window, and so above the
// windows below that one, and above every window while it is the active one (the desktop raises the window it
// activates).
bool ownWindowAbove(HWND own, HWND other) {
  const QWidget* a = reg().widgetOf(own);
  const QWidget* b = reg().widgetOf(other);
  if (b && b->isWindow())
    if (const std::optional<bool> above = stackedAboveOnDesktop(a, b)) return *above;
  if (a->isActiveWindow()) return true;
  const HWND ownRoot = GetAncestor(own, GA_ROOT), otherRoot = GetAncestor(other, GA_ROOT);
  if (other == ownRoot) return true;
  const std::vector<HWND> top = reg().topLevelWindows();
  return std::find(top.begin(), top.end(), ownRoot) < std::find(top.begin(), top.end(), otherRoot);
}

HWND deepestAt(HWND h, POINT pt, ScreenPlaces& places) {
  for (HWND c : reg().children(h)) {
    if (!(reg().style(c) & WS_VISIBLE) || (reg().style(c) & WS_DISABLED)) continue;
    if (ownWindowOnDesktop(c)) continue;  // at its own place in the stacking
    if (containsPoint(places.of(c), pt)) return deepestAt(c, pt, places);
  }
  return h;
}
}  // namespace

// The window the user sees at the point: the top-level windows in their order, and the windows of their own among
// the child windows each at its place in the desktop's stacking, all where they lie on the screen now.
HWND WindowFromPoint(POINT pt) {
  ScreenPlaces places;
  HWND hit = 0;
  std::vector<HWND> own;
  for (HWND t : reg().topLevelWindows()) {
    if (!(reg().style(t) & WS_VISIBLE)) continue;
    if (!hit && containsPoint(places.of(t), pt)) hit = t;
    ownWindowsAt(t, pt, places, own);
  }
  for (HWND o : own)
    if (!hit || ownWindowAbove(o, hit)) hit = o;
  return hit ? deepestAt(hit, pt, places) : 0;
}

// A child window shown as a window of its own lies outside its parent's client area: it is none of the parent's
// children there.
HWND ChildWindowFromPoint(HWND parent, POINT clientPt) {
  if (!reg().exists(parent)) return 0;
  POINT pt = clientPt;
  ClientToScreen(parent, pt);
  if (!containsPoint(reg().rect(parent), pt)) return 0;
  for (HWND c : reg().children(parent))
    if (!ownWindowOnDesktop(c) && containsPoint(reg().rect(c), pt)) return c;
  return parent;
}

namespace {
// The caret of a text widget: the rectangle it gives its input method (Qt's scrolling editors give it in their
// viewport's coordinates), in the client coordinates of the window holding it.
bool caretOfText(const QWidget* text, const QWidget* window, POINT& pt) {
  if (!text || !window || !text->isVisible()) return false;
  const QVariant r = text->inputMethodQuery(Qt::ImCursorRectangle);
  if (!r.isValid()) return false;
  const auto* area = qobject_cast<const QAbstractScrollArea*>(text);
  const QWidget* from = area ? area->viewport() : text;
  const QPoint at = from->mapTo(window, r.toRect().topLeft());
  pt = POINT{at.x(), at.y()};
  return true;
}
}  // namespace

bool GetCaretPos(POINT& pt) {
  if (const auto c = reg().caret(reg().focus())) {
    pt = POINT{c->x(), c->y()};
    return true;
  }
  // Else the caret of the text widget of ours that last had the focus.
  const auto [text, window] = reg().caretWidget();
  return caretOfText(text, window, pt);
}

bool GetCaretPosIn(HWND hwnd, POINT& pt) {
  if (const auto c = reg().caret(hwnd)) {
    pt = POINT{c->x(), c->y()};
    return true;
  }
  const QWidget* window = reg().widgetOf(hwnd);
  const QWidget* text = window ? window->focusWidget() : nullptr;
  if (!text || !text->testAttribute(Qt::WA_InputMethodEnabled)) return false;
  return caretOfText(text, window, pt);
}

namespace {
bool enumChildren(HWND parent, const std::function<bool(HWND)>& callback) {
  for (HWND c : reg().children(parent)) {
    if (!IsWindow(c)) continue;  // the callback may destroy windows
    if (!callback(c)) return false;
    if (!enumChildren(c, callback)) return false;
  }
  return true;
}
}  // namespace

bool EnumChildWindows(HWND parent, const std::function<bool(HWND)>& callback) {
  if (!reg().exists(parent) || !callback) return false;
  enumChildren(parent, callback);
  return true;
}

HWND SetActiveWindow(HWND hwnd) {
  const HWND before = GetActiveWindow();
  if (!reg().exists(hwnd) || reg().threadId(hwnd) != GetCurrentThreadId()) return 0;
  reg().activate(hwnd);
  return before;
}

bool DrawMenuBar(HWND hwnd) { return reg().exists(hwnd); }

bool AttachThreadInput(DWORD, DWORD, bool) { return true; }  // one input queue for the whole program

}  // namespace win32
