#include "platform/forms/control.h"

#include "platform/forms/access_key.h"
#include "platform/forms/edit_keys.h"
#include "platform/forms/form.h"
#include "platform/forms/menu_mode.h"
#include "platform/forms/picture_box.h"
#include "platform/win32/clicking_key.h"
#include "platform/win32/window_registry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcutEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace vb::forms {

int mouseButtons(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

// ---- FontRef ----

namespace {
template <class F>
void editFont(Control& c, F f) {
  if (!c.widget()) return;
  QFont font = c.widget()->font();
  f(font);
  c.widget()->setFont(font);
}
}  // namespace

QString FontRef::Name() const {
  return c_.widget() ? QFontInfo(c_.widget()->font()).family() : QString();
}
void FontRef::setName(const QString& name) {
  editFont(c_, [&](QFont& f) { f.setFamilies({name}); });
}
double FontRef::Size() const { return c_.widget() ? c_.widget()->font().pointSizeF() : 9.0; }
void FontRef::setSize(double points) {
  if (points > 0) editFont(c_, [&](QFont& f) { f.setPointSizeF(points); });
}
bool FontRef::Bold() const { return c_.widget() && c_.widget()->font().bold(); }
void FontRef::setBold(bool v) {
  editFont(c_, [&](QFont& f) { f.setBold(v); });
}
bool FontRef::Italic() const { return c_.widget() && c_.widget()->font().italic(); }
void FontRef::setItalic(bool v) {
  editFont(c_, [&](QFont& f) { f.setItalic(v); });
}
bool FontRef::Underline() const { return c_.widget() && c_.widget()->font().underline(); }
void FontRef::setUnderline(bool v) {
  editFont(c_, [&](QFont& f) { f.setUnderline(v); });
}
bool FontRef::Strikethrough() const { return c_.widget() && c_.widget()->font().strikeOut(); }
void FontRef::setStrikethrough(bool v) {
  editFont(c_, [&](QFont& f) { f.setStrikeOut(v); });
}
int FontRef::Charset() const { return c_.charset_; }
void FontRef::setCharset(int v) { c_.charset_ = v; }

// ---- Control ----

namespace {
// The Windows faces the forms ask for stand in as the IPA faces of the same kind, which are no wider, so a
// caption laid out for the original face fits where it was placed.
void installFontStandIns() {
  static const bool installed = [] {
    const QStringList proportional = {QStringLiteral("IPAPGothic"), QStringLiteral("IPAゴシック")};
    for (const char* face : {"ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic", "Meiryo UI", "メイリオ", "Meiryo",
                             "Yu Gothic UI", "游ゴシック"})
      QFont::insertSubstitutions(QString::fromUtf8(face), proportional);
    for (const char* face : {"ＭＳ ゴシック", "MS Gothic"})
      QFont::insertSubstitutions(QString::fromUtf8(face), {QStringLiteral("IPAGothic")});
    for (const char* face : {"ＭＳ Ｐ明朝", "MS PMincho"})
      QFont::insertSubstitutions(QString::fromUtf8(face), {QStringLiteral("IPAPMincho")});
    for (const char* face : {"ＭＳ 明朝", "MS Mincho"})
      QFont::insertSubstitutions(QString::fromUtf8(face), {QStringLiteral("IPAMincho")});
    return true;
  }();
  (void)installed;
}
}  // namespace

Control::Control(Form& form, const QString& name, Control* container)
    : form_(form), name_(name), container_(container) {
  installFontStandIns();
}

Control::~Control() {
  if (!widget_) return;
  // The widget's last events (focus out, hide) must not reach handlers of a control that is going away.
  widget_->removeEventFilter(this);
  for (QWidget* w : widget_->findChildren<QWidget*>()) w->removeEventFilter(this);
  delete widget_.data();
}

void Control::attach(QWidget* w, std::initializer_list<QWidget*> inputWidgets) {
  QWidget* parent = container_ ? container_->clientWidget() : form_.clientWidget();
  w->setParent(parent);
  // A new control starts at the corner of its container's client area, inside any border.
  w->move(w->pos() + containerOrigin());
  clipToClientArea(w);
  widget_ = w;
  if (!takesFocus_) {
    w->setFocusPolicy(Qt::NoFocus);
    keepClicksFromFocusingContainers();
  }
  w->setObjectName(name_);
  w->installEventFilter(this);
  w->setMouseTracking(true);
  for (QWidget* iw : inputWidgets)
    if (iw && iw != w) {
      iw->installEventFilter(this);
      iw->setMouseTracking(true);
    }
  w->show();
}

void Control::setContainer(Control* c) {
  if (c == this) raise(5);
  for (Control* up = c; up; up = up->container_)
    if (up == this) raise(5);  // a control cannot hold its own container
  if (!widget_) {
    container_ = c;
    if (!takesFocus_ || holdsLabel_) keepClicksFromFocusingContainers();
    return;
  }
  const QPoint before = containerOrigin();
  container_ = c;
  const QRect g = widget_->geometry().translated(containerOrigin() - before);
  const bool shown = !widget_->isHidden();
  widget_->setParent(c ? c->clientWidget() : form_.clientWidget());
  widget_->setGeometry(g);
  widget_->clearMask();
  clipToClientArea(widget_);
  widget_->setVisible(shown);
  if (!takesFocus_ || holdsLabel_) keepClicksFromFocusingContainers();
}

int Control::Index() const {
  if (!index_) raise(ErrNotArray);
  return *index_;
}

int Control::Left() const { return widget_ ? toTwips(widget_->x() - containerOrigin().x()) : 0; }
int Control::Top() const { return widget_ ? toTwips(widget_->y() - containerOrigin().y()) : 0; }
int Control::Width() const { return widget_ ? toTwips(widget_->width()) : 0; }
int Control::Height() const { return widget_ ? toTwips(widget_->height()) : 0; }

void Control::Move(int left, int top, std::optional<int> width, std::optional<int> height) {
  // The run time refuses a negative size; a caller that may compute one clamps it itself.
  if ((width && *width < 0) || (height && *height < 0)) raise(ErrInvalidValue);
  if (!widget_) return;
  const int w = width ? toPixels(*width) : widget_->width();
  const int h = height ? toPixels(*height) : widget_->height();
  const QPoint origin = containerOrigin();
  widget_->setGeometry(toPixels(left) + origin.x(), toPixels(top) + origin.y(), w, h);
  clipToClientArea(widget_);
}

bool Control::Visible() const { return widget_ && !widget_->isHidden(); }
void Control::setVisible(bool v) {
  if (widget_) widget_->setVisible(v);
}
// The control's own setting: a disabled container takes the input from the controls it holds, but each of them
// still answers what it was set to.
bool Control::Enabled() const { return widget_ && !widget_->testAttribute(Qt::WA_ForceDisabled); }
void Control::setEnabled(bool v) {
  if (!widget_) return;
  widget_->setEnabled(v);
  // Inside a disabled container the widget stays disabled either way and hears no change: the look follows here.
  applyColours();
}
void Control::setTabStop(bool v) {
  tabStop_ = v;
  applyFocusPolicy();
}
void Control::applyFocusPolicy() {
  if (!widget_) return;
  // A click on a control gives the focus to the first of it and its containers that takes it by a click.
  if (!takesFocus_ || (!tabStop_ && holdsLabel_)) widget_->setFocusPolicy(Qt::NoFocus);
  else widget_->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
}
void Control::keepClicksFromFocusingContainers() {
  for (Control* up = container_; up && !up->holdsLabel_; up = up->container_) {
    up->holdsLabel_ = true;
    if (!up->tabStop_) up->applyFocusPolicy();
  }
}
QString Control::ToolTipText() const { return widget_ ? widget_->toolTip() : QString(); }
void Control::setToolTipText(const QString& t) {
  if (widget_) widget_->setToolTip(t);
}
void Control::ZOrder(int position) {
  if (!widget_) return;
  if (position == 0) widget_->raise();
  else widget_->lower();
  auto& reg = win32::WindowRegistry::instance();
  if (const qintptr h = reg.handleOf(widget_)) reg.restack(h, position == 0 ? win32::HWND_TOP : win32::HWND_BOTTOM);
}
void Control::setForeColor(qint64 c) {
  foreColor_ = c;
  applyColours();
}
void Control::setBackColor(qint64 c) {
  backColor_ = c;
  applyColours();
}
void Control::applyColours() {
  if (!widget_) return;
  QPalette p = widget_->palette();
  // A disabled control keeps its back colour but writes its caption in the system's grey text colour,
  // whatever ForeColor says; the fore colour comes back when the control is enabled again.
  // A disabled container takes the input from the controls it holds but leaves their look alone: only a control
  // disabled itself turns grey.
  const QColor grey = toQColor(kSystemColour | 17);
  const bool ownColour = widget_->isEnabledTo(widget_->parentWidget());
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Active, role, toQColor(foreColor_));
    p.setColor(QPalette::Inactive, role, toQColor(foreColor_));
    p.setColor(QPalette::Disabled, role, ownColour ? toQColor(foreColor_) : grey);
  }
  p.setColor(QPalette::Window, toQColor(backColor_));
  p.setColor(QPalette::Base, toQColor(backColor_));
  p.setColor(QPalette::Button, toQColor(backColor_));
  widget_->setPalette(p);
}
void Control::useWindowColours() {
  backColor_ = kSystemColour | 5;
  foreColor_ = kSystemColour | 8;
  applyColours();
}
void Control::hideInactiveSelection(QWidget* w, bool hide) {
  QPalette p = w->palette();
  const QPalette app = QApplication::palette(w);
  p.setColor(QPalette::Inactive, QPalette::Highlight,
             hide ? p.color(QPalette::Inactive, QPalette::Base) : app.color(QPalette::Inactive, QPalette::Highlight));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText,
             hide ? p.color(QPalette::Inactive, QPalette::Text)
                  : app.color(QPalette::Inactive, QPalette::HighlightedText));
  w->setPalette(p);
}

qintptr Control::hWnd() const {
  const qintptr h = windowHandleOf(widget_);
  auto& reg = win32::WindowRegistry::instance();
  if (h && h != messagesFor_ && reg.exists(h)) {
    messagesFor_ = h;
    QPointer<Control> self(const_cast<Control*>(this));
    reg.setMessageHandler(h, [self](win32::HWND, win32::UINT msg, win32::WPARAM wp, win32::LPARAM lp) -> win32::LRESULT {
      if (!self) return 0;
      std::optional<qintptr> answer;
      guarded([&] { answer = self->answerMessage(msg, wp, lp); });
      return answer.value_or(0);
    });
    registerInnerWindows();
  }
  return h;
}
std::optional<qintptr> Control::answerMessage(quint32, qintptr, qintptr) { return std::nullopt; }
void paintNow(QWidget* widget) {
  if (!widget) return;
  // A repaint paints every changed widget of the window, so any of them inside its paint event would be painted
  // within that paint.
  const QWidget* window = widget->window();
  const auto painting = [](const QWidget* w) { return w->testAttribute(Qt::WA_WState_InPaintEvent); };
  const QList<QWidget*> inside = window->findChildren<QWidget*>();
  if (painting(window) || std::any_of(inside.begin(), inside.end(), painting)) widget->update();
  else widget->repaint();
}

void Control::Refresh() { paintNow(widget_); }
void Control::SetFocus() {
  if (!widget_) return;
  // The control that has the focus keeps it as it is: the window's menu bar holding the keys in menu mode (Alt let go
  // alone) stays so, as on the platform, where a SetFocus to the window that has the focus changes nothing.
  QWidget* keys = QApplication::focusWidget();
  if (form_.focusHolder() == this && qobject_cast<QMenuBar*>(keys) && keys->window() == widget_->window()) return;
  widget_->setFocus(Qt::OtherFocusReason);
}

void Control::copyTo(Control& e) const {
  e.tag_ = tag_;
  e.tabStop_ = tabStop_;
  e.charset_ = charset_;
  e.foreColor_ = foreColor_;
  e.backColor_ = backColor_;
  if (widget_ && e.widget_) {
    e.widget_->setFont(widget_->font());
    e.widget_->setGeometry(widget_->geometry());
    clipToClientArea(e.widget_);
    e.widget_->setEnabled(Enabled());
    e.widget_->setToolTip(widget_->toolTip());
  }
  e.applyColours();
}

bool Control::handleKey(QObject* target, QKeyEvent* ke, bool press) {
  if (form_.keyHeardBelow(ke, qobject_cast<QWidget*>(target))) return false;
  const Form::KeepHeardKey heard(form_);
  form_.noteControlKey(ke);
  if (win32::clickingKeyReleased(ke) || repeatRelease(ke)) return false;
  int code = virtualKey(*ke);
  const int shift = shiftState(ke->modifiers());
  if (code != 0) {
    if (form_.previewKey(code, shift, press)) return true;
    if (press) KeyDown(code, shift);
    else KeyUp(code, shift);
    if (code == 0) return true;
    if (press && form_.defaultKey(code, *ke)) return true;
  }
  if (!press || ke->text().isEmpty()) return false;
  // A system character is no typed one: no KeyPress, and no box types it. Alt+Backspace, the edit box's undo, goes on
  // to the box.
  if (isSystemCharacter(ke)) {
    labelAccessKey(form_, ke);
    return ke->key() != Qt::Key_Backspace;
  }
  int ascii = keyAscii(ke->text());
  // Tab (9) moves the focus on to the next control: like the other control characters it is no typed character.
  if (ascii == 0 || (ascii > 0 && ascii < 32 && ascii != 8 && ascii != 13 && ascii != 27 &&
                     !(ke->modifiers() & Qt::ControlModifier)))
    return false;
  const int typed = ascii;
  if (form_.previewChar(ascii)) return true;
  KeyPress(ascii);
  if (ascii == 0) return true;
  if (ascii != typed) {
    // The handler replaced the character: the widget receives the new one instead.
    QKeyEvent replaced(QEvent::KeyPress, 0, Qt::NoModifier, textOfKeyAscii(ascii));
    reinjecting_ = true;
    QApplication::sendEvent(target, &replaced);
    reinjecting_ = false;
    return true;
  }
  return false;
}

namespace {
// The desktop line-editor keys count only in an edit box.
EditKey editKey(QObject* target, const QKeyEvent* ke) {
  if (!qobject_cast<QLineEdit*>(target) && !qobject_cast<QPlainTextEdit*>(target)) return EditKey::Own;
  return desktopEditKey(ke);
}

void undoIn(QObject* target) {
  if (auto* line = qobject_cast<QLineEdit*>(target)) {
    if (!line->isReadOnly()) line->undo();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
    if (!plain->isReadOnly()) plain->undo();
  }
}
}  // namespace

std::pair<double, double> Control::pointOf(QWidget* w, QMouseEvent* me) const {
  const QPoint p = (w && widget_ && w != widget_) ? w->mapTo(widget_, me->position().toPoint()) : me->position().toPoint();
  return {toTwips(p.x()), toTwips(p.y())};
}

void Control::raiseRelease(QWidget* w, QMouseEvent* me) {
  const auto [x, y] = pointOf(w, me);
  MouseUp(mouseButtons(me->button()), shiftState(me->modifiers()), x, y);
  if (genericClick_ && pressedInside_ && w && w->rect().contains(me->position().toPoint())) Click();
  pressedInside_ = false;
}

void Control::widgetReleased(QMouseEvent* me) {
  // Only a release the control has heard: one that travels on to the parent widget is handled there once more.
  if (!releaseTarget_) return;
  QWidget* w = releaseTarget_;
  releaseTarget_ = nullptr;
  guarded([&] { raiseRelease(w, me); });
}

bool Control::raiseWaitingGotFocus() {
  if (!gotFocusWaits_) return false;
  gotFocusWaits_ = false;
  GotFocus();
  return true;
}

bool Control::widgetPressed() {
  bool raised = false;
  guarded([&] { raised = raiseWaitingGotFocus(); });
  return raised;
}

namespace {
// The tip on the screen takes no mouse input: the pointer, a click and a double-click reach the window beneath.
void letMouseThroughTheTip() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowType() == Qt::ToolTip && w->isVisible() && w->windowHandle())
      w->windowHandle()->setFlag(Qt::WindowTransparentForInput);
}
}  // namespace

bool Control::eventFilter(QObject* watched, QEvent* event) {
  // Enabled or disabled, itself or through a container: the colours follow.
  if (watched == widget_ && event->type() == QEvent::EnabledChange) applyColours();
  if (reinjecting_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      // An input event that an inner widget (a combo box's editor, a list's viewport) left unhandled travels on to
      // its parent widget: the control has heard it already.
      if (event == lastInput_ && watched != lastInputTarget_) return false;
      lastInput_ = event;
      lastInputTarget_ = watched;
      break;
    default:
      break;
  }
  bool eat = false;
  guarded([&] {
    auto* w = qobject_cast<QWidget*>(watched);
    auto pos = [&](QMouseEvent* me) { return pointOf(w, me); };
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool press = event->type() == QEvent::KeyPress;
        eat = handleKey(watched, ke, press);
        // The window has seen the key; the edit box itself then takes only its own keys.
        if (!eat && press && !reinjecting_) {
          const EditKey k = editKey(watched, ke);
          if (k == EditKey::Undo) undoIn(watched);
          eat = k != EditKey::Own;
        }
        break;
      }
      case QEvent::ShortcutOverride: {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Alt with a letter of the window's own key table is the window's key, not a menu title's access key.
        if (form_.ownsAltKey(*ke)) {
          ke->accept();
          eat = true;
          break;
        }
        // Nor does such a key keep a window's shortcut from the keyboard.
        if (editKey(watched, ke) != EditKey::Own) {
          ke->ignore();
          eat = true;
        }
        break;
      }
      case QEvent::Shortcut: {
        // The caption's access key acts as a click on the button, at once, as the key goes down: the focus moves to
        // the button first (the control that had it loses it, and its LostFocus runs), then the button is clicked.
        // The key's release is the button's too. One that two captions share only moves the focus between them.
        auto* se = static_cast<QShortcutEvent*>(event);
        auto* button = qobject_cast<QAbstractButton*>(widget_.data());
        if (button && watched == widget_ && !se->isAmbiguous() && !se->key().isEmpty()) {
          eat = true;
          // A held access key clicks its button once, at the first press.
          if (!win32::noteClickingKey(se->key()[0])) break;
          const QPointer<QAbstractButton> alive(button);
          if (button->isEnabled() && button->isVisible() && button->focusPolicy() != Qt::NoFocus)
            button->setFocus(Qt::ShortcutFocusReason);
          // What ran on the focus change may have closed the window or turned the button off.
          if (alive && alive->isEnabled() && alive->isVisible()) alive->click();
        }
        break;
      }
      case QEvent::InputMethod: {
        // Text committed by an input method is typed text too: each character passes KeyPress.
        auto* im = static_cast<QInputMethodEvent*>(event);
        const QString committed = im->commitString();
        if (committed.isEmpty()) break;
        QString kept;
        for (qsizetype i = 0; i < committed.size(); ++i) {
          const qsizetype n = committed[i].isHighSurrogate() && i + 1 < committed.size() ? 2 : 1;
          const QString ch = committed.mid(i, n);
          i += n - 1;
          int ascii = keyAscii(ch);
          const int typed = ascii;
          if (form_.previewChar(ascii)) continue;
          KeyPress(ascii);
          if (ascii == 0) continue;
          kept += ascii == typed ? ch : textOfKeyAscii(ascii);
        }
        if (kept != committed) im->setCommitString(kept, im->replacementStart(), im->replacementLength());
        break;
      }
      case QEvent::FocusIn: {
        menu_mode::focusIn(w);
        form_.setActiveControl(this);
        // Back with the window's activation (or from a pop-up) the control had the focus all along.
        Control* before = form_.focusHolder();
        if (before == this) break;
        form_.setFocusHolder(this);
        if (before) before->LostFocus();  // the focus moved on while the window was inactive
        if (gotFocusAfterPress_ && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
          gotFocusWaits_ = true;
          // A focus given as by the mouse that no press follows still raises its GotFocus.
          QTimer::singleShot(0, this, [this] { guarded([this] { raiseWaitingGotFocus(); }); });
          break;
        }
        GotFocus();
        break;
      }
      case QEvent::FocusOut: {
        // A focus that goes before the press that brought it was handled (MouseDown moved it on) was had all the same.
        raiseWaitingGotFocus();
        // The window's menu bar taking the keys in menu mode, or a menu dropped down from it, moves no focus: the
        // widget keeps its caret and its selection, drawn as with the focus, until the bar gives the keys back or
        // they go on elsewhere.
        if (menu_mode::holdsBackFocusOut(w, *static_cast<QFocusEvent*>(event))) {
          eat = true;
          break;
        }
        // The whole window losing the activation (to a message box, to another program) or a pop-up opening takes
        // the focus from no control of the form.
        if (!movesFocusAway(*static_cast<QFocusEvent*>(event))) break;
        if (form_.focusHolder() == this) form_.setFocusHolder(nullptr);
        LostFocus();
        break;
      }
      case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        const auto [x, y] = pos(me);
        pressedInside_ = true;
        MouseDown(mouseButtons(me->button()), shiftState(me->modifiers()), x, y);
        break;
      }
      case QEvent::MouseButtonRelease:
        if (releaseAfterWidget_) {
          releaseTarget_ = w;
          break;
        }
        raiseRelease(w, static_cast<QMouseEvent*>(event));
        break;
      case QEvent::MouseButtonDblClick:
        DblClick();
        break;
      case QEvent::ToolTip:
        // A list's tip lies over rows below the pointer, and the system lets clicks on it through to the row
        // beneath: the tip is shown as the list's widgets show it (their parents included), then let through.
        if (!showingTip_ && qobject_cast<QAbstractItemView*>(widget_.data())) {
          showingTip_ = true;
          QApplication::sendEvent(watched, event);
          showingTip_ = false;
          letMouseThroughTheTip();
          event->accept();
          eat = true;
        }
        break;
      case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        const auto [x, y] = pos(me);
        MouseMove(mouseButtons(me->buttons()), shiftState(me->modifiers()), x, y);
        break;
      }
      default:
        break;
    }
  });
  return eat;
}

}  // namespace vb::forms
