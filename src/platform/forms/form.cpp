#include "platform/forms/form.h"

#include "platform/forms/access_key.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/menu_mode.h"
#include "platform/win32/clicking_key.h"
#include "platform/win32/desktop_owner.h"
#include "platform/win32/input_state.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <optional>
#include <utility>

namespace vb::forms {

std::unique_ptr<Control> makeControl(const QString& progId, Form& form, const QString& name, Control* container);

namespace {

// The longest a repaint waits for the desktop to expose a window just shown.
constexpr int kExposeWaitMs = 3000;

ModalRunner& modalRunner() {
  static ModalRunner r;
  return r;
}
PopupRunner& popupRunner() {
  static PopupRunner r;
  return r;
}
WindowHandleSource& handleSource() {
  static WindowHandleSource s;
  return s;
}

// The window class a widget registers under: its "win32Class" property, else the control's type.
QString windowClassOf(const QWidget* w) {
  const QVariant given = w->property("win32Class");
  if (given.isValid() && !given.toString().isEmpty()) return given.toString();
  return QString::fromLatin1(w->metaObject()->className());
}

// Holds a window at the place the program gave it until the desktop has mapped it. On X the window manager takes
// a window into a frame of its own before it places that frame; a notice of the window's geometry handled in between
// makes the window system report the frame's place of that moment, the screen's corner, as the window's place. The
// program never put the window there and the user cannot have moved a window not yet on screen: left so, the next
// resize (the form fitting its frame) would send the window there, and a centring would take it for a move by the
// user. Such a report is answered by putting the window back where the program put it, once for each showing; the
// report is not passed on. Moves by the program itself (not coming from the window system) set the place. A window
// the desktop framed before is put back by its client area inside the frame it is getting (win32::moveWindow).
// Hidden, the window is held where it stood: the window manager, taking its frame away, leaves the window where the
// frame's corner stood, a frame's width and caption above and left of its client area's place; that report is
// answered the same way, so the window reads its place and comes back there when shown again.
class PlaceUntilMapped : public QObject {
 public:
  explicit PlaceUntilMapped(QWidget* w) : QObject(w), window_(w) { setObjectName(kName); }
  static constexpr const char* kName = "vyxPlaceUntilMapped";
  static PlaceUntilMapped* of(QWidget* w) {
    return static_cast<PlaceUntilMapped*>(w->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
  }
  // Before a show: from now on, and ahead of every other watcher of the window.
  void arm() {
    window_->setProperty(win32::kPlacedAt, QVariant());
    asked_ = win32::outerRectOf(window_).topLeft();
    answered_ = false;
    window_->removeEventFilter(this);
    window_->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    // A move by the program that the window system tells of later (the window on its way to the screen) sets the
    // place as well.
    const QVariant placed = window_->property(win32::kPlacedAt);
    if (placed.isValid()) {
      asked_ = placed.toPoint();
      window_->setProperty(win32::kPlacedAt, QVariant());
    }
    if (event->type() == QEvent::Hide) {
      asked_ = win32::outerRectOf(window_).topLeft();
      // A window hidden maximised is held where it goes back to when restored, where it is shown again.
      if (window_->windowState() & Qt::WindowMaximized) {
        const QMargins frame = win32::frameOf(window_);
        asked_ = window_->normalGeometry().topLeft() - QPoint(frame.left(), frame.top());
      }
      return false;
    }
    if (event->type() != QEvent::Move) return false;
    // The window manager places a maximised window on the screen.
    if (window_->isVisible() && (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return false;
    if (!event->spontaneous()) {
      asked_ = win32::outerRectOf(window_).topLeft();
      return false;
    }
    if (!window_->isVisible()) {
      if (win32::outerRectOf(window_).topLeft() == asked_) return false;
      win32::moveWindow(window_, asked_);
      return true;
    }
    const QWindow* handle = window_->windowHandle();
    if (answered_ || !window_->isVisible() || !handle || handle->isExposed()) return false;
    if (win32::outerRectOf(window_).topLeft() == asked_) return false;
    answered_ = true;
    win32::moveWindow(window_, asked_);
    return true;
  }

 private:
  QWidget* window_;
  QPoint asked_;
  bool answered_ = false;
};

void runModalLoop(Form& f) {
  if (!f.IsLoaded() || !f.Visible()) return;
  // The window tells whoever looks at it that it waits in a loop of its own for the user's answer.
  QPointer<QWidget> window(f.window());
  window->setProperty("modalLoopRunning", true);
  QEventLoop loop;
  QObject::connect(&f, &Form::hidden, &loop, &QEventLoop::quit);
  QObject::connect(&f, &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec();
  if (window) window->setProperty("modalLoopRunning", QVariant());
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

void setModalRunner(ModalRunner r) { modalRunner() = std::move(r); }
void setPopupRunner(PopupRunner r) { popupRunner() = std::move(r); }
void setWindowHandleSource(WindowHandleSource s) { handleSource() = std::move(s); }
qintptr windowHandleOf(QWidget* w) {
  if (!w) return 0;
  if (handleSource()) return handleSource()(w);
  auto& reg = win32::WindowRegistry::instance();
  if (const qintptr h = reg.handleOf(w)) return h;
  return reg.registerWidget(w, windowClassOf(w));
}

// ---- the registry of loaded forms ----

class FormsRegistry {
 public:
  static FormsRegistry& get() {
    static FormsRegistry r;
    return r;
  }
  QHash<QString, Forms::Factory> factories;  // by lower-case name
  std::vector<Form*> loaded;

  void forget(Form* f) { std::erase(loaded, f); }
  static void setName(Form& f, const QString& n) { f.name_ = n; }
  static void markLoaded(Form& f) { f.loaded_ = true; }
  static bool unload(Form& f, int mode) { return f.runUnload(mode); }
};

// ---- ControlCollection ----

int ControlCollection::Count() const { return int(f_.controls_.size()); }
Control& ControlCollection::Item(int i) const {
  if (i < 0 || i >= Count()) raise(9);
  return *f_.controls_[size_t(i)];
}
Control* ControlCollection::find(const QString& name, std::optional<int> index) const {
  for (const auto& c : f_.controls_) {
    if (!sameName(c->Name(), name)) continue;
    if (index ? (c->index_ == index) : !c->index_.has_value()) return c.get();
  }
  return nullptr;
}
Control& ControlCollection::Add(const QString& progId, const QString& name, Control* container) {
  return f_.create(progId, name, container);
}
void ControlCollection::Remove(const QString& name) {
  auto it = std::find_if(f_.controls_.begin(), f_.controls_.end(),
                         [&](const auto& c) { return sameName(c->Name(), name) && !c->index_; });
  if (it == f_.controls_.end()) raise(ErrNoSuchControl);
  std::unique_ptr<Control> c = std::move(*it);
  f_.controls_.erase(it);
  c->teardown();
  if (c->widget()) c->widget()->hide();
  c.release()->deleteLater();
}
std::vector<Control*> ControlCollection::all() const {
  std::vector<Control*> out;
  for (const auto& c : f_.controls_) out.push_back(c.get());
  return out;
}

// ---- Form ----

Form::Form(const QString& name) : name_(name), window_(std::make_unique<QWidget>()) {
  window_->setObjectName(name);
  window_->setProperty("win32Class", QStringLiteral("VyxForm"));
  window_->setAttribute(Qt::WA_DeleteOnClose, false);
  client_ = new QWidget(window_.get());
  client_->setObjectName(QStringLiteral("client"));
  client_->setAutoFillBackground(true);
  window_->installEventFilter(this);
  client_->installEventFilter(this);
  client_->setMouseTracking(true);
  // A key held down over a form makes key-downs until it is let go, and one key-up then.
  win32::InputState::repeatKeysAsPresses();
  window_->resize(320, 240);
  new PlaceUntilMapped(window_.get());
  setBackColor(backColor_);
  connect(&win32::WindowRegistry::instance(), &win32::WindowRegistry::bringingForward, this,
          [this](win32::HWND root) { activateBefore(root); });
}

void Form::activateBefore(win32::HWND next) {
  if (showActivation_ != ShowActivation::Due || next == hWnd()) return;
  showActivation_ = ShowActivation::None;
  if (!loaded_ || !window_->isVisible()) return;
  showActivation_ = ShowActivation::HadEarly;
  auto& reg = win32::WindowRegistry::instance();
  // The window brought forward gets the keyboard back where it held it: the focus window it had comes back with it.
  const win32::HWND focus = reg.focus();
  guarded([&] {
    reg.activateShown(hWnd());
    activateAsAtShow();
    if (loaded_) Deactivate();
  });
  if (focus && reg.exists(focus) && win32::GetAncestor(focus, win32::GA_ROOT) == next) reg.setFocusWindow(focus);
}

void Form::activateAsAtShow() {
  // The Activate that a Show brought about reads the keys as they stood at that Show. An activation that comes long
  // after it (the window system gave the window no activation then; the user's click does now) is the user's own.
  constexpr qint64 kShowActivationMs = 2000;
  std::optional<win32::InputState::KeysAsOf> asAtShow;
  if (keysAtShow_ && sinceShow_.elapsed() < kShowActivationMs) asAtShow.emplace(*keysAtShow_);
  keysAtShow_.reset();
  Activate();
}

Form::~Form() {
  window_->removeEventFilter(this);
  if (menuBar_) menuBar_->removeEventFilter(this);
  if (QWindow* handle = window_->windowHandle()) handle->removeEventFilter(this);
  client_->removeEventFilter(this);
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) (*it)->teardown();
  while (!controls_.empty()) controls_.pop_back();
  FormsRegistry::get().forget(this);
}

QString Form::Caption() const { return window_->windowTitle(); }
void Form::setCaption(const QString& c) { window_->setWindowTitle(c); }

// The outer rectangle counts the frame the desktop gives the window also before it is shown framed.
int Form::Left() const { return toTwips(outerRect().x()); }
int Form::Top() const { return toTwips(outerRect().y()); }
int Form::Width() const { return toTwips(outerRect().width()); }
int Form::Height() const { return toTwips(outerRect().height()); }
QRect Form::outerRect() const {
  return hiddenMaximised_ ? hiddenMaximised_->outer : win32::outerRectOf(window_.get());
}

void Form::Move(int left, int top, std::optional<int> width, std::optional<int> height) {
  // A hidden maximised window moved by the program stands where it is put, as a window in its normal state.
  hiddenMaximised_.reset();
  const QSize frame = win32::frameSizeOf(window_.get());
  // Before the first show the frame is the one the desktop gave windows of its kind: the place and outer size asked
  // for are applied again once the window is shown, and its size once it is framed if its frame differs from that.
  if (!window_->testAttribute(Qt::WA_WState_Created)) {
    pendingPos_ = QPoint(toPixels(left), toPixels(top));
    if (width || height) pendingOuter_ = QSize(width ? toPixels(*width) : -1, height ? toPixels(*height) : -1);
  }
  // A size set on a window the desktop has framed is the one it keeps: the outer size given at its show, which the
  // window would take once it first moves or paints framed, is no longer asked for.
  if ((width || height) && win32::isFramed(window_.get())) outerOnceFramed_.reset();
  if (width || height) ++sizesSet_;
  win32::moveWindow(window_.get(), QPoint(toPixels(left), toPixels(top)));
  const int w = width ? std::max(1, toPixels(*width) - frame.width()) : window_->width();
  const int h = height ? clientHeightFor(toPixels(*height), frame.height()) : window_->height();
  // A window that the user cannot size (by its border style, or since its sizing border was taken through the
  // window system) keeps its fixed size, at the new size.
  win32::sizeWindow(window_.get(), QSize(w, h));
  const int bar = menuBar_ && !menuBar_->isHidden() ? menuBar_->sizeHint().height() : 0;
  client_->setGeometry(0, bar, window_->width(), std::max(0, window_->height() - bar));
}

int Form::clientHeightFor(int outerHeight, int frameHeight) const {
  const int bar = menuBar_ && !menuBar_->isHidden() ? menuBar_->sizeHint().height() : 0;
  return std::max({1, outerHeight - frameHeight, clientFloor_ > 0 ? toPixels(clientFloor_) + bar : 0});
}

int Form::ScaleWidth() const { return toTwips(window_->width()); }
int Form::ScaleHeight() const {
  const int bar = menuBar_ && !menuBar_->isHidden() ? menuBar_->sizeHint().height() : 0;
  return toTwips(std::max(0, window_->height() - bar));
}

void Form::applyFlags() {
  const bool shown = window_->isVisible();
  // The outer rectangle stays as it was; the client area takes what the new frame leaves of it.
  const QRect outer = win32::outerRectOf(window_.get());
  Qt::WindowFlags f = (borderStyle_ == 4 || borderStyle_ == 5) ? Qt::Tool : Qt::Window;
  if (borderStyle_ == 0) f |= Qt::FramelessWindowHint;
  else {
    f |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
    if (minButton_ && borderStyle_ < 3) f |= Qt::WindowMinimizeButtonHint;
    if (maxButton_ && borderStyle_ < 3) f |= Qt::WindowMaximizeButtonHint;
  }
  window_->setWindowFlags(f);
  win32::offerBoxes(window_.get(), f & Qt::WindowMinimizeButtonHint, f & Qt::WindowMaximizeButtonHint);
  // Only the sizable styles have a sizing border; a window without a border has none either.
  if (borderStyle_ == 2 || borderStyle_ == 5) {
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    window_->setFixedSize(window_->size());
  }
  Move(toTwips(outer.x()), toTwips(outer.y()), toTwips(outer.width()), toTwips(outer.height()));
  if (shown) window_->show();
  // New flags make a new native window, which has to learn its owner again.
  if (owner_ && window_->windowHandle() && owner_->window()->windowHandle())
    window_->windowHandle()->setTransientParent(owner_->window()->windowHandle());
}
void Form::setBorderStyle(int v) {
  borderStyle_ = v;
  applyFlags();
}
void Form::setMinButton(bool v) {
  minButton_ = v;
  applyFlags();
}
void Form::setMaxButton(bool v) {
  maxButton_ = v;
  applyFlags();
}

int Form::WindowState() const {
  const Qt::WindowStates s = hiddenMaximised_ ? hiddenMaximised_->states : window_->windowState();
  if (s & Qt::WindowMinimized) return 1;
  if (s & Qt::WindowMaximized) return 2;
  return 0;
}
void Form::setWindowState(int v) {
  // A state the program gives a hidden maximised window is the one it has; restored, it goes back where it stood
  // before it was maximised.
  if (hiddenMaximised_ && v != 2) {
    const QRect normal = hiddenMaximised_->normal;
    hiddenMaximised_.reset();
    if (!(window_->windowState() & Qt::WindowMaximized)) window_->setGeometry(normal);
  } else if (hiddenMaximised_) {
    hiddenMaximised_->states = Qt::WindowMaximized;
    return;
  }
  win32::setWindowStateByProgram(window_.get(),
                                 v == 1 ? Qt::WindowMinimized : v == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
}

bool Form::Visible() const { return window_->isVisible(); }
void Form::setVisible(bool v) {
  if (v) Show();
  else Hide();
}
bool Form::Enabled() const { return window_->isEnabled(); }
void Form::setEnabled(bool v) { window_->setEnabled(v); }
void Form::setBackColor(qint64 c) {
  backColor_ = c;
  QPalette p = client_->palette();
  p.setColor(QPalette::Window, toQColor(c));
  client_->setPalette(p);
}
Control* Form::ActiveControl() const { return active_; }
qintptr Form::hWnd() const { return windowHandleOf(window_.get()); }

void Form::Show(int modal, Form* owner) {
  if (!loaded_) raise(ErrObjectUnloaded);
  if (owner && owner != this) {
    owner_ = owner;
    window_->winId();
    owner->window()->winId();
    window_->windowHandle()->setTransientParent(owner->window()->windowHandle());
    win32::WindowRegistry::instance().setOwner(hWnd(), owner->hWnd());
  }
  if (modal) {
    if (window_->isVisible()) window_->hide();
    window_->setWindowModality(Qt::ApplicationModal);
    modal_ = true;
  }
  // The activation comes from the window system after Show has returned (a modal form's, inside its loop), when the
  // keys that led to the Show may have come up already.
  if (!window_->isActiveWindow()) {
    keysAtShow_ = win32::InputState::keys();
    sinceShow_.start();
  }
  // A modal form shown while another modal window is up (a message box asked for by a modal dialog) belongs to that
  // window, whatever owner it names: every other window of the program waits for that one.
  QWidget* above = modal ? QApplication::activeModalWidget() : nullptr;
  if (above == window_.get()) above = nullptr;
  const bool newlyShown = window_->isWindow() && !window_->isVisible();
  if (newlyShown) PlaceUntilMapped::of(window_.get())->arm();
  window_->show();
  if (newlyShown && QGuiApplication::platformName() != QLatin1String("offscreen")) awaitingExpose_ = true;
  // A modal form comes to the front of the program's windows, the tool windows owned by the IDE included, and stays
  // there while it is shown, with or without an owner.
  if (modal) win32::keepModalAbove(window_.get(), above);
  // Platforms without stacking (the headless one) only warn about raise(); the registry keeps the z-order.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    // A modal form shown over another one keeps that one in front of the program's other windows as well: the
    // desktop may restack them as it maps the new window.
    if (modal)
      for (Form* f : Forms::All())
        if (f != this && f->modal_ && f->window_->isVisible()) f->window_->raise();
    window_->raise();
  }
  win32::WindowRegistry::instance().requestActivation(window_.get());
  if (!modal) {
    if (newlyShown && loaded_ && !window_->isActiveWindow()) showActivation_ = ShowActivation::Due;
    return;
  }
  QPointer<Form> self(this);
  if (modalRunner()) {
    modalRunner()(*this);
  } else {
    // The window system's modal loop: a test's runner answers there, with timers and the hook still running.
    win32::ModalRequest request;
    request.kind = QStringLiteral("Form");
    request.caption = name_;
    request.text = Caption();
    request.owner = owner_ ? owner_->hWnd() : 0;
    request.detail.insert(QStringLiteral("form"), QVariant::fromValue<QObject*>(this));
    win32::ModalLoop::run(request, [this] {
      runModalLoop(*this);
      return QVariant();
    });
  }
  if (!self) return;
  // Whatever the runner did, a modal Show never returns with the form still shown modally.
  if (loaded_ && window_->isVisible()) Hide();
  modal_ = false;
  window_->setWindowModality(Qt::NonModal);
}

void Form::Hide() {
  keysAtShow_.reset();
  showActivation_ = ShowActivation::None;
  awaitingExpose_ = false;
  if (loaded_) window_->hide();
}

void Form::Refresh() {
  // A repaint paints at once, also the first one of a window the desktop has not exposed yet (a long step that gives
  // the message loop no turn would leave the screen beneath on show): that once, it waits for the expose, with the
  // user's input and the timers held back.
  if (awaitingExpose_) {
    awaitingExpose_ = false;
    const QWindow* handle = window_->windowHandle();
    QDeadlineTimer deadline(kExposeWaitMs);
    while (handle && window_->isVisible() && !handle->isExposed() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers, 10);
      if (!handle->isExposed()) QThread::msleep(2);
    }
    // The input that came meanwhile was set aside by the window system's queue until the loop is next woken.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) loop->wakeUp();
  }
  // The client area covers the window, and a window's repaint leaves its covering children as they are: the
  // controls are painted with the client area.
  paintNow(window_.get());
  paintNow(client_);
}
void Form::SetFocus() {
  win32::WindowRegistry::instance().requestActivation(window_.get());
  // A form hands the focus on to the control that held it last; it takes the focus itself only when none did.
  QWidget* last = window_->focusWidget();
  if (last && last != window_.get() && last->isVisible() && last->isEnabled()) last->setFocus(Qt::OtherFocusReason);
  else window_->setFocus(Qt::OtherFocusReason);
}
void Form::ZOrder(int position) {
  const bool stacking = QGuiApplication::platformName() != QLatin1String("offscreen");
  if (position == 0) {
    if (stacking) window_->raise();
    win32::WindowRegistry::instance().restack(hWnd(), win32::HWND_TOP);
  } else {
    if (stacking) window_->lower();
    win32::WindowRegistry::instance().restack(hWnd(), win32::HWND_BOTTOM);
  }
}

QMenuBar* Form::menuBar() {
  if (!menuBar_) {
    menuBar_ = new QMenuBar(window_.get());
    menuBar_->setNativeMenuBar(false);
    menuBar_->setStyleSheet(win32::menuBarStyleSheet());
    menuBar_->installEventFilter(this);
    menuBar_->show();
    Move(Left(), Top(), Width(), Height());
  }
  return menuBar_;
}

void Form::PopupMenu(Menu& menu, std::optional<double> x, std::optional<double> y) {
  const QPoint at = (x && y) ? client_->mapToGlobal(QPoint(toPixels(*x), toPixels(*y))) : QCursor::pos();
  QMenu* m = menu.subMenu();
  if (popupRunner()) {
    popupRunner()(*m, at);
    return;
  }
  win32::ModalRequest request;
  request.kind = QStringLiteral("Popup");
  request.caption = menu.Name();
  request.owner = hWnd();
  request.detail.insert(QStringLiteral("menu"), QVariant::fromValue<QObject*>(m));
  request.detail.insert(QStringLiteral("x"), at.x());
  request.detail.insert(QStringLiteral("y"), at.y());
  win32::ModalLoop::run(request, [m, at] {
    m->exec(at);
    return QVariant();
  });
}

Control& Form::adopt(std::unique_ptr<Control> c, std::optional<int> index) {
  if (Controls.find(c->Name(), index)) raise(index ? ErrAlreadyLoaded : ErrNameInUse);
  // A name belongs either to one control or to one control array.
  for (const auto& o : controls_)
    if (sameName(o->Name(), c->Name()) && o->index_.has_value() != index.has_value()) raise(ErrNameInUse);
  c->index_ = index;
  controls_.push_back(std::move(c));
  return *controls_.back();
}

Control& Form::create(const QString& progId, const QString& name, Control* container) {
  std::unique_ptr<Control> c = makeControl(progId, *this, name, container);
  if (!c) raise(13);
  return adopt(std::move(c), std::nullopt);
}

Control& Form::LoadElement(const QString& name, int index) {
  const std::vector<Control*> els = elements(name);
  if (els.empty()) raise(Controls.find(name) ? ErrNotArray : ErrNoSuchControl);
  Control* first = els.front();
  std::unique_ptr<Control> c = makeControl(first->TypeName(), *this, name, first->Container());
  if (!c) raise(13);
  Control& e = adopt(std::move(c), index);
  first->copyTo(e);
  e.setVisible(false);
  e.setProperty("vyxLoadedAtRunTime", true);
  return e;
}

void Form::UnloadElement(const QString& name, int index) {
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&](const auto& c) { return sameName(c->Name(), name) && c->index_ == index; });
  if (it == controls_.end()) raise(ErrNoSuchControl);
  if (!(*it)->property("vyxLoadedAtRunTime").toBool()) raise(ErrCannotUnloadHere);
  std::unique_ptr<Control> c = std::move(*it);
  controls_.erase(it);
  c->teardown();
  if (c->widget()) c->widget()->hide();
  c.release()->deleteLater();
}

std::vector<Control*> Form::elements(const QString& name) const {
  std::vector<Control*> out;
  for (const auto& c : controls_)
    if (c->index_ && sameName(c->Name(), name)) out.push_back(c.get());
  std::sort(out.begin(), out.end(), [](Control* a, Control* b) { return *a->index_ < *b->index_; });
  return out;
}

void Form::addProcedure(const QString& name, Procedure p, int maxArgs) {
  for (auto& e : procedures_)
    if (sameName(e.first, name)) {
      e.second = {std::move(p), maxArgs};
      return;
    }
  procedures_.push_back({name, {std::move(p), maxArgs}});
}
bool Form::hasProcedure(const QString& name) const {
  return std::any_of(procedures_.begin(), procedures_.end(), [&](const auto& e) { return sameName(e.first, name); });
}
QVariant Form::CallByName(const QString& name, const QVariantList& args) {
  for (const auto& e : procedures_) {
    if (!sameName(e.first, name)) continue;
    if (args.size() > e.second.second) raise(ErrWrongArgCount);
    const Procedure p = e.second.first;  // the procedure may replace the table while it runs
    return p(args);
  }
  raise(ErrNoSuchMember);
}

bool Form::keyHeardBelow(const QKeyEvent* e, QWidget* at) {
  // The event's address alone could be a later key's: its kind, key and time must match too.
  for (const HeardKey& h : heardKeys_)
    if (e == h.event && int(e->type()) == h.type && e->key() == h.key && e->timestamp() == h.stamp && h.at && at &&
        at != h.at && at->isAncestorOf(h.at))
      return true;
  noteHeardKey({e, int(e->type()), e->key(), e->timestamp(), at});
  return false;
}

Form::KeepHeardKey::KeepHeardKey(Form& f) : form_(&f) {
  if (!f.heardKeys_.empty()) kept_ = f.heardKeys_.front();
}
Form::KeepHeardKey::~KeepHeardKey() {
  if (form_ && kept_.event) form_->noteHeardKey(kept_);
}

void Form::noteHeardKey(const HeardKey& h) {
  // A keyboard key goes down and up in turn: its earlier press or release has ended its way up.
  std::erase_if(heardKeys_, [&](const HeardKey& k) { return k.key == h.key; });
  heardKeys_.insert(heardKeys_.begin(), h);
  constexpr std::size_t kKeysAtOnce = 8;  // keys on their way up at one time, one inside another's handlers
  if (heardKeys_.size() > kKeysAtOnce) heardKeys_.resize(kKeysAtOnce);
}

bool repeatRelease(const QKeyEvent* e) { return e->type() == QEvent::KeyRelease && e->isAutoRepeat(); }

void Form::setOwnAltLetters(const QString& letters) {
  ownAltLetters_ = letters.toUpper();
  // The buttons give up the letters they hold.
  for (const auto& c : controls_)
    if (auto* b = dynamic_cast<CommandButton*>(c.get())) b->setCaption(b->Caption());
}
bool Form::ownsAltLetter(int key) const {
  return key >= 'A' && key <= 'Z' && ownAltLetters_.contains(QChar(key));
}
bool Form::ownsAltKey(const QKeyEvent& e) const {
  return e.modifiers() == Qt::AltModifier && ownsAltLetter(e.key());
}

bool Form::previewKey(int& keyCode, int shift, bool press) {
  if (!keyPreview_) return false;
  if (press) KeyDown(keyCode, shift);
  else KeyUp(keyCode, shift);
  return keyCode == 0;
}
bool Form::previewChar(int& keyAscii) {
  if (!keyPreview_) return false;
  KeyPress(keyAscii);
  return keyAscii == 0;
}
bool Form::defaultKey(int keyCode, const QKeyEvent& e) {
  if (keyCode != 13 && keyCode != 27) return false;
  QWidget* focus = QApplication::focusWidget();
  // The key is the button's: its release is no key-up of whatever window has the keyboard then (the button may close
  // this one). Held down, it clicks the button once.
  const auto click = [&e](CommandButton* b) {
    if (win32::noteClickingKey(e.keyCombination())) b->Click();
    return true;
  };
  // Enter stays with a multi-line box; a focused command button answers Enter itself, as the default one would. A
  // check box or an option button does not: Enter there is the default button's, as on any other control.
  if (keyCode == 13 && (qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus)))
    return false;
  if (keyCode == 13 && qobject_cast<QAbstractButton*>(focus) && !qobject_cast<QCheckBox*>(focus) &&
      !qobject_cast<QRadioButton*>(focus)) {
    for (const auto& c : controls_) {
      auto* b = dynamic_cast<CommandButton*>(c.get());
      if (b && b->widget() == focus && b->Enabled()) return click(b);
    }
    return false;
  }
  for (const auto& c : controls_) {
    auto* b = dynamic_cast<CommandButton*>(c.get());
    if (!b || !b->Enabled() || !b->widget()->isVisible()) continue;
    if ((keyCode == 13 && b->Default()) || (keyCode == 27 && b->Cancel())) return click(b);
  }
  return false;
}

void Form::takeOffTheFrame(bool afterThisEvent) {
  if (!outerOnceFramed_ || !win32::isFramed(window_.get())) return;
  const QSize frame = win32::frameSizeOf(window_.get());
  const QSize outer = *outerOnceFramed_;
  outerOnceFramed_.reset();
  const QSize client(std::max(1, outer.width() - frame.width()), clientHeightFor(outer.height(), frame.height()));
  const auto fit = [this, client] { win32::sizeWindow(window_.get(), client); };
  // Inside a paint the resize (and the form's Resize handlers it runs) waits for the paint to end: a handler
  // that refreshes or lets messages through would otherwise paint again from inside this paint. A size the program
  // sets meanwhile is the window's: the fit waiting for the paint to end is not made then.
  if (afterThisEvent) {
    const quint64 sizesSet = sizesSet_;
    QTimer::singleShot(0, window_.get(), [this, fit, sizesSet] {
      if (sizesSet_ == sizesSet) fit();
    });
  } else {
    fit();
  }
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
  // The window manager frames the window before the window system shows it, and the frame may go around the client
  // area where it stands, with no move or paint of the window to follow: its showing is the first moment the frame
  // counts in its size.
  if (watched && watched == window_->windowHandle()) {
    if (event->type() == QEvent::Expose) guarded([this] { takeOffTheFrame(true); });
    return false;
  }
  // A menu shown or hidden changes the height of the menu bar, and the inside of the window with it, at once: the
  // window's size stays, and the layout that follows reads the inside as it now is.
  if (watched && watched == menuBar_) {
    const QEvent::Type t = event->type();
    if (t == QEvent::FocusOut) guarded([&] { menu_mode::barLostFocus(*static_cast<QFocusEvent*>(event)); });
    if (t == QEvent::ActionChanged || t == QEvent::ActionAdded || t == QEvent::ActionRemoved) {
      const int bar = menuBar_->isHidden() ? 0 : menuBar_->sizeHint().height();
      if (menuBar_->height() != bar || client_->y() != bar) {
        menuBar_->setGeometry(0, 0, window_->width(), bar);
        client_->setGeometry(0, bar, window_->width(), std::max(0, window_->height() - bar));
      }
    }
    return false;
  }
  if (watched != window_.get() && watched != client_) return false;
  bool eat = false;
  guarded([&] {
    switch (event->type()) {
      case QEvent::Close:
        if (watched != window_.get()) break;
        event->ignore();
        eat = true;
        if (!unloading_) Forms::Unload(*this, vbFormControlMenu);
        break;
      case QEvent::Resize:
        if (watched == window_.get()) {
          const int bar = menuBar_ && !menuBar_->isHidden() ? menuBar_->sizeHint().height() : 0;
          if (menuBar_) menuBar_->setGeometry(0, 0, window_->width(), bar);
          client_->setGeometry(0, bar, window_->width(), std::max(0, window_->height() - bar));
          // A hidden maximised window hears of no size the window manager gives it as it takes it off the screen.
          if (loaded_ && !(hiddenMaximised_ && !window_->isVisible() && event->spontaneous())) {
            // A size the window system gave (the user's drag of the border): the size a handler sets in answer is
            // the one the screen shows.
            std::optional<win32::AnsweringSystemSize> answering;
            if (event->spontaneous()) answering.emplace(window_.get());
            Resize();
          }
        }
        break;
      case QEvent::WindowStateChange:
        // Minimised or restored from minimised, the window keeps its size, so no resize follows; the form's Resize
        // event comes all the same, as with every change of its window state (a maximise comes with its resize).
        if (watched == window_.get() && loaded_) {
          const Qt::WindowStates was = static_cast<QWindowStateChangeEvent*>(event)->oldState();
          const bool minimised = window_->windowState() & Qt::WindowMinimized;
          // A window without a minimise button is not minimised by the user: the desktop, which may offer it all
          // the same (a title-bar button of its own, a pager), gets it back on the screen at once.
          if (minimised && !(was & Qt::WindowMinimized) && event->spontaneous() &&
              !(window_->windowFlags() & Qt::WindowMinimizeButtonHint)) {
            QTimer::singleShot(0, window_.get(), [w = window_.get()] {
              if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            });
            break;
          }
          if (bool(was & Qt::WindowMinimized) != minimised) Resize();
        }
        break;
      case QEvent::Hide:
        // A window minimised is out of sight, not hidden: a modal form waits on in its loop.
        if (watched == window_.get() && !(event->spontaneous() && window_->isMinimized())) {
          if (window_->windowState() & Qt::WindowMaximized)
            hiddenMaximised_ = HiddenMaximised{window_->windowState(), win32::outerRectOf(window_.get()),
                                               window_->normalGeometry()};
          emit hidden();
        }
        break;
      case QEvent::Show:
        if (watched == window_.get()) {
          maximiseAgain();
          // A form shown in the task bar asks for its place there through its extended style from its first show
          // on; the program may take that style away later. Left out of the task bar: a window not shown there, a
          // tool window and an owned window, unless it asks to be there.
          auto& reg = win32::WindowRegistry::instance();
          const bool toolBorder = borderStyle_ == 4 || borderStyle_ == 5;
          if (!window_->property("vyxTaskbarStyleGiven").toBool()) {
            window_->setProperty("vyxTaskbarStyleGiven", true);
            if (showInTaskbar_ && !toolBorder) reg.setExStyle(hWnd(), reg.exStyle(hWnd()) | win32::WS_EX_APPWINDOW);
          }
          const win32::DWORD ex = reg.exStyle(hWnd());
          const bool tool = toolBorder || (ex & win32::WS_EX_TOOLWINDOW);
          const bool owned = reg.owner(hWnd()) != 0;
          win32::keepOffTaskbar(window_.get(), (!showInTaskbar_ || tool || owned) && !(ex & win32::WS_EX_APPWINDOW));
        }
        if (watched == window_.get() && (pendingOuter_ || pendingPos_)) {
          // A move through the window system since (SetWindowPos, a centring) is the place asked for now.
          if (pendingPos_ && window_->pos() != *pendingPos_) pendingPos_ = window_->pos();
          const QSize outer = pendingOuter_.value_or(QSize(-1, -1));
          const QPoint at = pendingPos_.value_or(window_->frameGeometry().topLeft());
          pendingOuter_.reset();
          pendingPos_.reset();
          Move(toTwips(at.x()), toTwips(at.y()), outer.width() >= 0 ? std::optional<int>(toTwips(outer.width())) : std::nullopt,
               outer.height() >= 0 ? std::optional<int>(toTwips(outer.height())) : std::nullopt);
          if (borderStyle_ != 0 && !win32::isFramed(window_.get()) && outer.isValid()) {
            outerOnceFramed_ = outer;
            if (QWindow* handle = window_->windowHandle()) handle->installEventFilter(this);
          }
        }
        break;
      case QEvent::Move:
      case QEvent::Paint:
        // The first move or paint after the window manager framed the window: the frame now counts in its size.
        if (watched == window_.get() && outerOnceFramed_ && win32::isFramed(window_.get())) {
          takeOffTheFrame(event->type() == QEvent::Paint);
        } else if (watched == window_.get() && event->type() == QEvent::Paint) {
          outerOnceFramed_.reset();  // shown and never framed: the outer size is the client size
        }
        break;
      case QEvent::WindowActivate:
        // A modal form active again (a message it showed has gone) is the front window of the program: the desktop
        // may have stacked another of its windows above it meanwhile.
        if (watched == window_.get() && modal_ && QGuiApplication::platformName() != QLatin1String("offscreen"))
          window_->raise();
        if (watched != window_.get()) break;
        // The desktop's activation of a form that had its activation early, which the window registry hands on to
        // the window brought forward since (the foreground stays there), is none of the form's.
        if (std::exchange(showActivation_, ShowActivation::None) == ShowActivation::HadEarly &&
            win32::WindowRegistry::instance().foreground() != hWnd()) {
          showActivation_ = ShowActivation::HandedOn;
          break;
        }
        if (loaded_) activateAsAtShow();
        break;
      case QEvent::WindowDeactivate:
        if (watched != window_.get()) break;
        keysAtShow_.reset();
        if (std::exchange(showActivation_, ShowActivation::None) == ShowActivation::HandedOn) break;
        if (loaded_) Deactivate();
        break;
      case QEvent::FocusIn:
        GotFocus();
        break;
      case QEvent::FocusOut: {
        // The window losing the activation (to a message box, to another program) or a pop-up opening moves the
        // focus away from nothing of the form.
        if (!movesFocusAway(*static_cast<QFocusEvent*>(event))) break;
        LostFocus();
        break;
      }
      case QEvent::ShortcutOverride:
        // The window's own Alt letters are its keys also while no control has the keyboard: no menu title takes them.
        if (ownsAltKey(*static_cast<QKeyEvent*>(event))) {
          event->accept();
          eat = true;
        }
        break;
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        // Keys that a control already handled pass here again on their way up: only the form's own keys count.
        auto* ke = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        // Heard here once: on its way on from the client area to the window it is not the form's again.
        if (keyHeardBelow(ke, qobject_cast<QWidget*>(watched)) || (focus && focus != window_.get() && focus != client_))
          break;
        const KeepHeardKey heard(*this);
        if (win32::clickingKeyReleased(ke) || repeatRelease(ke)) break;
        int code = virtualKey(*ke);
        const int shift = shiftState(ke->modifiers());
        const bool press = event->type() == QEvent::KeyPress;
        if (press) KeyDown(code, shift);
        else KeyUp(code, shift);
        if (code == 0) eat = true;
        else if (press && defaultKey(code, *ke)) eat = true;
        else if (press && !ke->text().isEmpty()) {
          int ascii = keyAscii(ke->text());
          if (ascii) {
            KeyPress(ascii);
            if (ascii == 0) eat = true;
          }
        }
        break;
      }
      case QEvent::MouseButtonDblClick: {
        if (watched != client_) break;
        // A control's double-click that its widget left unhandled travels up to here: only the surface counts.
        auto* me = static_cast<QMouseEvent*>(event);
        if (client_->childAt(me->position().toPoint())) break;
        afterDblClick_ = true;
        DblClick();
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: {
        if (watched != client_) break;
        auto* me = static_cast<QMouseEvent*>(event);
        const double x = toTwips(int(me->position().x())), y = toTwips(int(me->position().y()));
        const int sh = shiftState(me->modifiers());
        if (event->type() == QEvent::MouseButtonPress) {
          afterDblClick_ = false;
          MouseDown(mouseButtons(me->button()), sh, x, y);
        } else if (event->type() == QEvent::MouseButtonRelease) {
          const bool ends = std::exchange(afterDblClick_, false);
          MouseUp(mouseButtons(me->button()), sh, x, y);
          if (!ends) Click();
        } else {
          MouseMove(mouseButtons(me->buttons()), sh, x, y);
        }
        break;
      }
      default:
        break;
    }
  });
  return eat;
}

void Form::maximiseAgain() {
  if (!hiddenMaximised_) return;
  if (window_->windowState() == hiddenMaximised_->states) {  // the window manager left it as it was
    hiddenMaximised_.reset();
    return;
  }
  // The window goes on the screen where it is restored to, and is maximised there as the user's maximise box does it,
  // once the window manager has it: the window manager keeps that place to give back when the window is restored
  // (a window it takes up already maximised would be given back its maximised place). It reads maximised meanwhile.
  window_->setGeometry(hiddenMaximised_->normal);
  QTimer::singleShot(0, this, [this] {
    if (!hiddenMaximised_ || !window_->isVisible()) return;
    const Qt::WindowStates states = hiddenMaximised_->states;
    hiddenMaximised_.reset();
    win32::setWindowStateByProgram(window_.get(), states);
  });
}

bool Form::runUnload(int mode) {
  if (!loaded_ || unloading_) return true;
  unloading_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{unloading_};
  // The forms this one owns go first; one that refuses keeps its owner loaded.
  const std::vector<Form*> owned = [&] {
    std::vector<Form*> v;
    for (Form* f : FormsRegistry::get().loaded)
      if (f != this && f->owner_ == this) v.push_back(f);
    return v;
  }();
  for (Form* f : owned)
    if (!f->runUnload(vbFormOwner)) return false;
  int cancel = 0;
  QueryUnload(cancel, mode);
  if (cancel) return false;
  cancel = 0;
  Unload(cancel);
  if (cancel) return false;
  loaded_ = false;
  FormsRegistry::get().forget(this);
  for (const auto& c : controls_) c->teardown();
  window_->hide();
  emit hidden();
  deleteLater();
  return true;
}

// ---- Forms ----

void Forms::Register(const QString& name, Factory factory) {
  FormsRegistry::get().factories.insert(name.toLower(), std::move(factory));
}

Form* Forms::Find(const QString& name) {
  for (Form* f : FormsRegistry::get().loaded)
    if (sameName(f->Name(), name)) return f;
  return nullptr;
}

Form& Forms::Load(const QString& name) {
  if (Form* f = Find(name)) return *f;
  auto& reg = FormsRegistry::get();
  auto it = reg.factories.find(name.toLower());
  if (it == reg.factories.end()) raise(13);
  std::unique_ptr<Form> made = (*it)();
  if (!made) raise(13);
  Form* f = made.release();  // owned by the registry until Unload hands it to deleteLater
  FormsRegistry::setName(*f, name);
  FormsRegistry::markLoaded(*f);
  reg.loaded.push_back(f);
  f->hWnd();  // every loaded form has its window in the window system
  f->Load();
  return *f;
}

bool Forms::Unload(Form& form, int unloadMode) { return FormsRegistry::unload(form, unloadMode); }

bool Forms::Unload(const QString& name, int unloadMode) {
  Form* f = Find(name);
  return f ? Unload(*f, unloadMode) : true;
}

int Forms::Count() { return int(FormsRegistry::get().loaded.size()); }

Form& Forms::Item(int i) {
  auto& l = FormsRegistry::get().loaded;
  if (i < 0 || i >= int(l.size())) raise(9);
  return *l[size_t(i)];
}

std::vector<Form*> Forms::All() { return FormsRegistry::get().loaded; }

void Forms::reset() {
  auto& reg = FormsRegistry::get();
  const std::vector<Form*> forms = reg.loaded;
  reg.loaded.clear();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) delete *it;
  reg.factories.clear();
}


}  // namespace vb::forms
