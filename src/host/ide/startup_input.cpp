#include "host/ide/startup_input.h"

#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

#include "platform/win32/message_hook.h"

// Qt's own: input given to a window as the window system gives it (a key's shortcut tried first, a click's double
// click and grab worked out), synchronously.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace host {
namespace {

bool isKey(QEvent::Type t) { return t == QEvent::KeyPress || t == QEvent::KeyRelease; }

// A window of the program that can take input: shown and not hidden behind a closed one.
bool usable(const QWindow* w) { return w && w->isVisible() && w->isExposed(); }

}  // namespace

StartupInput::StartupInput(QWidget* ide) : QObject(ide), ide_(ide) {
  ideWindows_.emplace_back(ide);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != ide) ideWindows_.emplace_back(w);
  qApp->installEventFilter(this);
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  busyPointer_ = true;
}

StartupInput::~StartupInput() {
  if (qApp) qApp->removeEventFilter(this);
  if (busyPointer_) QGuiApplication::restoreOverrideCursor();
}

void StartupInput::release() {
  if (released_) return;
  released_ = true;
  if (busyPointer_) {
    QGuiApplication::restoreOverrideCursor();
    busyPointer_ = false;
  }
  // A start-up window the window manager gave the keyboard as it mapped it (or a click gave it) may have taken the
  // keyboard away with it: the IDE has it again, as the window that was active before.
  const QWindow* focus = QGuiApplication::focusWindow();
  if (ide_ && ide_->isVisible() && !usable(focus)) ide_->activateWindow();
  schedule(0);
}

void StartupInput::schedule(int ms) {
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(ms, this, [this] { handOnNext(); });
}

void StartupInput::handOnNext() {
  scheduled_ = false;
  if (held_.empty()) {
    qApp->removeEventFilter(this);  // everything handed on: input goes its own way again
    return;
  }
  // A hook procedure that lets events run while it handles an input lets no later input overtake that input.
  if (win32::MessageHook::inputInHand()) {
    QTimer::singleShot(20, this, [this] { schedule(0); });
    return;
  }
  Held h = std::move(held_.front());
  held_.pop_front();
  // The next one goes when the program next lets events run: within this one's handling when that lets them run,
  // as the queue of a busy program is read by whatever loop runs next.
  schedule(0);
  deliver(h);
}

QWindow* StartupInput::keyboardWindow() const {
  // The window holding the keyboard now (which may be one a key handed on opened), else the IDE: a start-up window
  // that had it is gone.
  QWindow* focus = QGuiApplication::focusWindow();
  if (usable(focus)) return focus;
  return ide_ ? ide_->windowHandle() : nullptr;
}

void StartupInput::deliver(Held& h) {
  QEvent* e = h.event.get();
  const QEvent::Type t = e->type();
  if (isKey(t)) {
    const auto* ke = static_cast<const QKeyEvent*>(e);
    QWindow* w = keyboardWindow();
    if (!w) return;
    passingKey_ = ke->key();
    // With the modifiers the window system handed over: QKeyEvent::modifiers() has already turned a modifier key's
    // own one over, and the key made again would turn it back.
    qt_handleKeyEvent(w, t, ke->key(), ke->QInputEvent::modifiers(), ke->text(), ke->isAutoRepeat(),
                      ushort(ke->count()));
    passingKey_ = 0;
    return;
  }
  if (t == QEvent::InputMethod) {
    if (QObject* target = QGuiApplication::focusObject()) QCoreApplication::sendEvent(target, e);
    return;
  }
  if (t == QEvent::Wheel) {
    const auto* we = static_cast<const QWheelEvent*>(e);
    QWidget* under = QApplication::widgetAt(we->globalPosition().toPoint());
    if (!under) return;
    QWheelEvent copy(under->mapFromGlobal(we->globalPosition()), we->globalPosition(), we->pixelDelta(),
                     we->angleDelta(), we->buttons(), we->modifiers(), we->phase(), we->inverted());
    QCoreApplication::sendEvent(under, &copy);
    return;
  }
  const auto* me = static_cast<const QMouseEvent*>(e);
  QPointF global = me->globalPosition();
  QWindow* w = nullptr;
  if (h.under && h.under->isVisible()) {
    global = QPointF(h.under->mapToGlobal(h.at));
    w = h.under->window()->windowHandle();
  }
  // A press goes to the window under it; its release and the moves between go where the press went, as the window
  // system's grab of a held button sends them.
  if (t != QEvent::MouseButtonPress && pressWindow_) w = pressWindow_;
  if (!w) w = QGuiApplication::topLevelAt(global.toPoint());
  if (!w) return;
  if (t == QEvent::MouseButtonPress) pressWindow_ = w;
  passingMouse_ = true;
  passingTime_ = me->timestamp();
  passingDoubleClick_ = me->flags().testFlag(Qt::MouseEventCreatedDoubleClick);
  qt_handleMouseEvent(w, QPointF(w->mapFromGlobal(global.toPoint())), global, me->buttons(), me->button(), t,
                      me->modifiers(), int(me->timestamp()));
  passingMouse_ = false;
  // The window system activates the window a click goes to.
  if (t == QEvent::MouseButtonPress && w && w->isVisible() && !w->isActive()) w->requestActivate();
  if (t == QEvent::MouseButtonRelease && me->buttons() == Qt::NoButton) pressWindow_ = nullptr;
}

bool StartupInput::passOn(QObject* window, QEvent* event) const {
  // Qt takes a press handed on for the second press after the one it saw when the press was made: a double click
  // the user never made, which would select the word (or the whole line of '=' signs) clicked for the keys held to
  // type over. Only a press that was a double click when made is one again; any other goes on as the single press
  // it was, and Qt's double click after it goes nowhere.
  if (passingDoubleClick_) return false;
  if (event->type() == QEvent::MouseButtonDblClick) return true;
  if (event->type() != QEvent::MouseButtonPress) return false;
  const auto* me = static_cast<const QMouseEvent*>(event);
  if (!me->flags().testFlag(Qt::MouseEventCreatedDoubleClick)) return false;
  QMouseEvent press(QEvent::MouseButtonPress, me->position(), me->scenePosition(), me->globalPosition(), me->button(),
                    me->buttons(), me->modifiers(), me->pointingDevice());
  press.setTimestamp(me->timestamp());
  QCoreApplication::sendEvent(window, &press);
  event->setAccepted(press.isAccepted());
  return true;
}

bool StartupInput::holds() const {
  if (released_) return true;  // behind the input held already
  // Before the add-ins are ready, a question they ask (a modal dialog) and a menu are answered at once.
  return !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

bool StartupInput::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  switch (t) {
    case QEvent::ShortcutOverride: {
      const auto* ke = static_cast<const QKeyEvent*>(event);
      if ((passingKey_ && ke->key() == passingKey_) || !holds()) return false;
      event->accept();  // no shortcut acts now: the key is held, and its shortcut tried when it is handed on
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Keys are held where the window system gives them, at the window (before any widget or shortcut sees them).
      if (!watched->isWindowType()) return false;
      if (passingKey_ && static_cast<const QKeyEvent*>(event)->key() == passingKey_) {
        passingKey_ = 0;
        return false;
      }
      break;
    case QEvent::InputMethod:
      if (!watched->isWidgetType()) return false;
      break;
    case QEvent::MouseMove:
      // The pointer moving with no button held changes nothing: only drags wait.
      if (static_cast<const QMouseEvent*>(event)->buttons() == Qt::NoButton) return false;
      [[fallthrough]];
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      if (!watched->isWindowType()) return false;
      if (passingMouse_ && static_cast<const QInputEvent*>(event)->timestamp() == passingTime_)
        return passOn(watched, event);
      break;
    default:
      return false;
  }
  if (!holds()) return false;
  // A double click is made again from its second press when that is handed on.
  if (t != QEvent::MouseButtonDblClick) {
    Held h{std::unique_ptr<QEvent>(event->clone()), nullptr, QPoint()};
    if (t != QEvent::Wheel && t != QEvent::InputMethod && !isKey(t)) {
      const QPoint global = static_cast<const QMouseEvent*>(event)->globalPosition().toPoint();
      // The IDE's own window under the click (the IDE before the others, such as the database window).
      for (const QPointer<QWidget>& top : ideWindows_) {
        if (!top || !top->isVisible() || top->isMinimized() || !top->frameGeometry().contains(global)) continue;
        QWidget* under = top->childAt(top->mapFromGlobal(global));
        h.under = under ? under : top.data();
        h.at = h.under->mapFromGlobal(global);
        break;
      }
    }
    held_.push_back(std::move(h));
  }
  if (released_) schedule(0);
  return true;
}

}  // namespace host
