/*
 * Builds the run time's controls on Qt widgets: a control makes its widget, hands it to attach and
 * connects its signals to events such as Click and Change, raised inside guarded. Properties are
 * read from the widget where it can hold them and from fields where it can't. Changes that the
 * program must not hear of run with silent_ set or under a QSignalBlocker. copyTo passes one
 * element's properties to another of the same class. Menu and Timer differ: a Menu works through a
 * QAction, and a Timer owns only a timer id.
 */
#include "platform/forms/basic_controls.h"

#include "platform/forms/access_key.h"
#include "platform/forms/form.h"
#include "platform/forms/single_selection.h"
#include "platform/forms/text_positions.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timers.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QSlider>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>

namespace vb::forms {

namespace {
// Paints a lightweight control (shape, line) and lets the mouse through to what lies under it.
class PaintedWidget : public QWidget {
 public:
  explicit PaintedWidget(std::function<void(QPainter&)> paint) : paint_(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paint_(p);
  }

 private:
  std::function<void(QPainter&)> paint_;
};

Qt::PenStyle penStyle(int borderStyle) {
  switch (borderStyle) {
    case 0: return Qt::NoPen;
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

// Here 1 is right and 2 is centre, the reverse of a status bar Panel's Alignment.
Qt::Alignment alignmentOf(int a) {
  switch (a) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}
}  // namespace

// ---- CommandButton ----

CommandButton::CommandButton(Form& form, const QString& name, Control* container)
    : Control(form, name, container), b_(new QPushButton) {
  // Click comes from the button's own clicked signal, which covers mouse, keyboard and shortcut
  // alike, so the generic click is off.
  genericClick_ = false;
  attach(b_);
  // Qt lets an auto-default button in a dialog answer Enter when it has the focus; here only
  // setDefault chooses that button.
  b_->setAutoDefault(false);
  connect(b_, &QPushButton::clicked, this, [this] { guarded([this] { Click(); }); });
}
QString CommandButton::Caption() const { return b_->text(); }
void CommandButton::setCaption(const QString& c) {
  b_->setText(c);
  // setText has just made a shortcut of the letter after "&" (Alt+S for "&Save"). When the form
  // itself owns that letter the shortcut is taken away again, so this check has to follow each
  // setText; the "&" in the text stays.
  const QKeySequence accessKey = QKeySequence::mnemonic(c);
  if (!accessKey.isEmpty() && Parent().ownsAltLetter(accessKey[0].key())) b_->setShortcut(QKeySequence());
}
void CommandButton::setDefault(bool v) {
  default_ = v;
  b_->setDefault(v);
}
void CommandButton::setValue(bool v) {
  if (v) Click();
}
void CommandButton::copyTo(Control& e) const {
  Control::copyTo(e);
  // The cast is unchecked: the target must be a CommandButton. The copyTo of the other classes
  // asks the same of theirs.
  auto& b = static_cast<CommandButton&>(e);
  b.setCaption(Caption());
  b.style_ = style_;
}

// ---- Label ----

Label::Label(Form& form, const QString& name, Control* container)
    : Control(form, name, container), l_(new QLabel) {
  takesFocus_ = false;
  attach(l_);
  l_->setAutoFillBackground(true);
  l_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l_->installEventFilter(this);
}
// The widget's text may be the markup showCaption makes, so the caption is answered from its own
// field.
QString Label::Caption() const { return caption_; }
void Label::setCaption(const QString& c) {
  caption_ = c;
  showCaption();
}
void Label::setUseMnemonic(bool v) {
  useMnemonic_ = v;
  showCaption();
}
// QLabel underlines an access key only for a label with a buddy widget, so the underline is made
// with rich text here.
void Label::showCaption() {
  if (!useMnemonic_ || !caption_.contains(u'&')) {
    l_->setTextFormat(Qt::AutoText);
    l_->setText(caption_);
  } else {
    // The first single "&" underlines the letter after it; blanks and line breaks stay as they are.
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    // "Save && E&xit" shows "Save & Exit" with the x underlined. In "&a&b" the second "&" vanishes
    // without an underline, and an "&" at the very end has no letter after it and is shown itself.
    bool marked = false;
    for (qsizetype i = 0; i < caption_.size(); ++i) {
      QChar ch = caption_.at(i);
      bool underline = false;
      if (ch == u'&' && i + 1 < caption_.size()) {
        ch = caption_.at(++i);
        underline = ch != u'&' && !marked;
        marked = marked || underline;
      }
      // A CR LF pair becomes one break, since the CR is dropped. Escaping keeps "<" and "&" in a
      // caption from being read as markup.
      const QString one = ch == u'\n' ? QStringLiteral("<br>") : ch == u'\r' ? QString() : QString(ch).toHtmlEscaped();
      html += underline ? QStringLiteral("<u>") + one + QStringLiteral("</u>") : one;
    }
    l_->setTextFormat(Qt::RichText);
    l_->setText(html + QStringLiteral("</span>"));
  }
  if (autoSize_) fitToText();
}
void Label::setAutoSize(bool v) {
  autoSize_ = v;
  if (v) fitToText();
}
void Label::fitToText() {
  // The label takes the room its caption's pixels need, so that it shows the caption whole. A face's line metrics
  // may end above the lowest pixels it draws (a descender, the access key's underline): the bottom line of the
  // caption then needs more room below its baseline than the line's descent gives.
  QSize size = l_->sizeHint();
  const QFontMetrics fm(l_->font());
  // Rebuilds the text as it appears, without its "&" marks, and notes whether the bottom line has
  // an access key.
  QString shown;
  bool underlined = false;
  for (qsizetype i = 0; i < caption_.size(); ++i) {
    QChar ch = caption_.at(i);
    if (useMnemonic_ && ch == u'&' && i + 1 < caption_.size()) {
      ch = caption_.at(++i);
      underlined = underlined || ch != u'&';
    }
    if (ch == u'\n') underlined = false;  // an underline above the bottom line needs no room of its own
    if (ch != u'\r') shown += ch;
  }
  int below = fm.descent();
  const QString lastLine = shown.section(u'\n', -1);
  // The bounding rectangle is measured from the baseline, with bottom() as the last row drawn:
  // with a descent of 3 and ink down to row 3, four rows are needed and the label grows by 1. A
  // blank line has no ink to measure.
  if (!lastLine.trimmed().isEmpty()) below = std::max(below, fm.tightBoundingRect(lastLine).bottom() + 1);
  if (underlined) below = std::max(below, fm.underlinePos() + fm.lineWidth());
  size.rheight() += below - fm.descent();
  l_->resize(size);
}
void Label::setBackStyle(int v) {
  backStyle_ = v;
  l_->setAutoFillBackground(v != 0);
}
void Label::setBorderStyle(int v) {
  borderStyle_ = v;
  l_->setFrameShape(v ? QFrame::Box : QFrame::NoFrame);
  if (autoSize_) fitToText();
}
void Label::setAlignment(int v) {
  alignment_ = v;
  l_->setAlignment((v == 1 ? Qt::AlignRight : v == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
}
bool Label::WordWrap() const { return l_->wordWrap(); }
void Label::setWordWrap(bool v) { l_->setWordWrap(v); }

namespace {
// The first widget after this one in its window's tab order that takes the keyboard by Tab (enabled and shown), round
// to the window's first, gets it.
void focusTheControlAfter(QWidget* label) {
  // The focus chain is a ring, so the walk ends on coming back to the label, and the focus then
  // stays where it was.
  for (QWidget* w = label->nextInFocusChain(); w && w != label; w = w->nextInFocusChain()) {
    // A widget with a focus proxy would hand the keyboard to another widget, so it is passed over;
    // windows and widgets of other windows are no part of this window's tab order.
    if (w->isWindow() || w->window() != label->window() || w->focusProxy()) continue;
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(label->window())) {
      w->setFocus(Qt::ShortcutFocusReason);
      return;
    }
  }
}
}  // namespace

bool labelAccessKey(Form& form, const QKeyEvent* e) {
  if (e->modifiers() != Qt::AltModifier || form.ownsAltLetter(e->key())) return false;
  for (Control* c : form.Controls.all()) {
    auto* label = dynamic_cast<Label*>(c);
    QWidget* w = label ? label->widget() : nullptr;
    if (!w || !label->UseMnemonic() || !w->isVisible() || !w->isEnabled()) continue;
    // mnemonic gives Alt plus the letter, so "&Name" matches the key N. The first matching label
    // in the form's list wins, even when no control after it can take the focus.
    const QKeySequence key = QKeySequence::mnemonic(label->Caption());
    if (key.isEmpty() || key[0].key() != e->key()) continue;
    focusTheControlAfter(w);
    return true;
  }
  return false;
}

bool Label::eventFilter(QObject* watched, QEvent* event) {
  // A font change re-measures an auto-sized label.
  if (watched == l_ && event->type() == QEvent::FontChange && autoSize_) fitToText();
  // The base filter runs first, so that the label still gets its own mouse handling before the
  // event is stopped here. QLabel ignores plain mouse presses, and Qt would pass them on to the
  // parent widget.
  const bool eaten = Control::eventFilter(watched, event);
  // A label's clicks are its own: the box that holds it hears no press, release or click of them.
  switch (watched == l_ ? event->type() : QEvent::None) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      event->accept();
      return true;
    default:
      return eaten;
  }
}
void Label::copyTo(Control& e) const {
  Control::copyTo(e);
  auto& l = static_cast<Label&>(e);
  l.setBackStyle(backStyle_);
  l.setBorderStyle(borderStyle_);
  l.setAlignment(alignment_);
  l.setWordWrap(WordWrap());
  // These two go straight into their fields so that setCaption, which comes last, builds the text
  // and measures it once with the other properties in place.
  l.autoSize_ = autoSize_;
  l.useMnemonic_ = useMnemonic_;
  l.setCaption(Caption());
}

// ---- TextBox ----

namespace {
// The editor of a text box, which tells when it has handled a button's press and asks before it takes a move of the
// pointer with the button down.
template <class Editor>
class PressReportingEditor : public Editor {
 public:
  PressReportingEditor(std::function<void()> pressed, std::function<bool(QMouseEvent*)> dragging)
      : pressed_(std::move(pressed)), dragging_(std::move(dragging)) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // The editor places its caret first, so pressed() reads the caret of this very click.
    Editor::mousePressEvent(e);
    pressed_();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!(e->buttons() & Qt::LeftButton) || dragging_(e)) Editor::mouseMoveEvent(e);
  }

 private:
  std::function<void()> pressed_;
  std::function<bool(QMouseEvent*)> dragging_;
};
}  // namespace

TextBox::TextBox(Form& form, const QString& name, Control* container) : Control(form, name, container) {
  // The edit control puts its caret down for a click before the run time raises GotFocus.
  gotFocusAfterPress_ = true;
  build(false);
  useWindowColours();
}

// Single-line and multi-line text need different Qt editors, so a switch replaces the widget and
// carries text, geometry and font across. Pointers to the old widget are invalid afterwards.
void TextBox::build(bool multi) {
  QString text;
  QRect geometry(0, 0, 100, 21);
  QFont font;
  bool hadWidget = widget() != nullptr;
  if (hadWidget) {
    // Text() reads from the widget, so this must come before the delete.
    text = Text();
    geometry = widget()->geometry();
    font = widget()->font();
    delete widget();
  }
  line_ = nullptr;
  plain_ = nullptr;
  pressedAt_.reset();
  // The editor holds these callbacks, and a handler run during its mouse event may destroy the
  // TextBox; the guarded pointer then turns pressed into a no-op, and dragging leaves the move to
  // the editor.
  const QPointer<TextBox> self(this);
  auto pressed = [self] {
    if (self) self->pressed();
  };
  auto dragging = [self](QMouseEvent* me) { return !self || self->dragging(me); };
  if (multi) {
    plain_ = new PressReportingEditor<QPlainTextEdit>(pressed, dragging);
    attach(plain_, {plain_->viewport()});
    connect(plain_, &QPlainTextEdit::textChanged, this, [this] {
      if (!silent_) guarded([this] { Change(); });
    });
    plain_->setReadOnly(locked_);
  } else {
    line_ = new PressReportingEditor<QLineEdit>(pressed, dragging);
    attach(line_);
    connect(line_, &QLineEdit::textChanged, this, [this] {
      if (!silent_) guarded([this] { Change(); });
    });
    line_->setReadOnly(locked_);
    // A MaxLength of 0 sets no limit of its own; 32767 is QLineEdit's default.
    line_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
  }
  widget()->setGeometry(geometry);
  if (hadWidget) widget()->setFont(font);
  applyColours();
  setAlignment(alignment_);
  setBorderStyle(borderStyle_);
  if (hadWidget) {
    // Putting the old text back is no change to the program, so Change stays quiet.
    silent_ = true;
    setText(text);
    silent_ = false;
  }
}

QString TextBox::Text() const {
  return line_ ? line_->text() : documentTextWithCrLf(*plain_->document());
}
void TextBox::setText(const QString& t) {
  // Change fires only when the text really changes, as the run time's box does.
  if (t == Text()) return;
  // A text the program sets leaves the caret at its start with nothing selected, as the edit control does (the
  // multi-line editor puts its cursor there itself).
  if (line_) {
    QString one = t;
    // A single-line box drops line breaks: "a\r\nb" becomes "ab".
    one.replace(QLatin1String("\r\n"), QString()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // The caret is down before the box reports the change, so that a handler that moves it keeps its place.
    const QString before = line_->text();
    {
      const QSignalBlocker quiet(line_);
      line_->setText(maxLength_ > 0 ? one.left(maxLength_) : one);
      line_->setCursorPosition(0);
    }
    // The blocked signal is sent by hand, and only for a real difference: with MaxLength 3 and
    // "abc" shown, setting "abcd" is cut to "abc" and raises no Change.
    if (line_->text() != before) emit line_->textChanged(line_->text());
  } else {
    plain_->setPlainText(toDocumentText(t));
  }
}
void TextBox::selection(int& start, int& length) const {
  if (line_) {
    start = line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    length = int(line_->selectedText().size());
    return;
  }
  const QTextCursor c = plain_->textCursor();
  const QTextDocument& d = *plain_->document();
  // The document counts a line break as one character and Text() as two (CR LF), so positions are
  // converted: in "ab\r\ncd" the caret before "c" is 3 in the document and 4 for the program.
  // SelText cuts Text() with these numbers.
  start = runTimePosition(d, c.selectionStart());
  length = runTimePosition(d, c.selectionEnd()) - start;
}
void TextBox::select(int start, int length) {
  const int len = int(Text().size());
  // Out-of-range values are pulled in: in a text of 5 characters, start 4 and length 10 select the
  // last one. Start goes first, as the room for the length depends on it.
  start = std::clamp(start, 0, len);
  length = std::clamp(length, 0, len - start);
  if (line_) {
    line_->setSelection(start, length);
    if (length == 0) line_->setCursorPosition(start);
    return;
  }
  const QTextDocument& d = *plain_->document();
  QTextCursor c(plain_->document());
  c.setPosition(documentPosition(d, start));
  c.setPosition(documentPosition(d, start + length), QTextCursor::KeepAnchor);
  plain_->setTextCursor(c);
}
// These are the editor's own positions, not the program's, meant for setAnchorAndCaret. QLineEdit
// tells no anchor, so it is taken as the end of the selection away from the caret: 2 to 5 with the
// caret at 2 gives {5, 2}.
std::pair<int, int> TextBox::anchorAndCaret() const {
  if (plain_) return {plain_->textCursor().anchor(), plain_->textCursor().position()};
  const int caret = line_->cursorPosition();
  if (!line_->hasSelectedText()) return {caret, caret};
  return {caret == line_->selectionStart() ? line_->selectionEnd() : line_->selectionStart(), caret};
}
void TextBox::setAnchorAndCaret(std::pair<int, int> at) {
  if (line_) {
    // A selection made backwards gets a negative length: {5, 2} selects -3 from 5, and the caret
    // ends at 2 again.
    line_->setSelection(at.first, at.second - at.first);
    return;
  }
  QTextCursor c(plain_->document());
  c.setPosition(at.first);
  c.setPosition(at.second, QTextCursor::KeepAnchor);
  plain_->setTextCursor(c);
}
int TextBox::caretAt(QPoint p) const {
  return line_ ? line_->cursorPositionAt(p) : plain_->cursorForPosition(p).position();
}
void TextBox::pressed() {
  // Read before widgetPressed(), which may run handlers that move the selection. It is kept only
  // when that call answers true.
  const std::pair<int, int> at = anchorAndCaret();
  pressedAt_.reset();
  if (widgetPressed()) pressedAt_ = at;
}
bool TextBox::dragging(QMouseEvent* me) {
  if (!pressedAt_) return true;
  // Until the pointer reaches another character the move is swallowed, so a selection a GotFocus
  // handler made survives a still click. Say the press put the caret at 3 and the handler selected
  // all: moves at 3 do nothing; the first move to 5 restores the caret at 3 and the editor then
  // selects 3 to 5.
  if (caretAt(me->position().toPoint()) == pressedAt_->second) return false;
  // The press is dragged on: it selects what it goes over, from where it went down.
  setAnchorAndCaret(*pressedAt_);
  pressedAt_.reset();
  return true;
}
int TextBox::SelStart() const {
  int s, l;
  selection(s, l);
  return s;
}
// Moving the start drops the selection, so a program sets SelStart first and SelLength after it.
void TextBox::setSelStart(int v) { select(v, 0); }
int TextBox::SelLength() const {
  int s, l;
  selection(s, l);
  return l;
}
void TextBox::setSelLength(int v) { select(SelStart(), v); }
QString TextBox::SelText() const {
  int s, l;
  selection(s, l);
  return Text().mid(s, l);
}
void TextBox::setSelText(const QString& t) {
  if (line_) line_->insert(t);
  else plain_->textCursor().insertText(toDocumentText(t));
}
void TextBox::setLocked(bool v) {
  locked_ = v;
  if (line_) line_->setReadOnly(v);
  else plain_->setReadOnly(v);
}
void TextBox::setMultiLine(bool v) {
  if (v != MultiLine()) build(v);
}
void TextBox::setMaxLength(int v) {
  maxLength_ = std::max(0, v);
  if (line_) line_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}
void TextBox::setAlignment(int v) {
  alignment_ = v;
  if (line_) line_->setAlignment(alignmentOf(v));
}
void TextBox::setBorderStyle(int v) {
  borderStyle_ = v;
  if (line_) line_->setFrame(v != 0);
  else plain_->setFrameShape(v ? QFrame::StyledPanel : QFrame::NoFrame);
}
void TextBox::setPasswordChar(const QString& c) {
  passwordChar_ = c.left(1);
  if (line_) line_->setEchoMode(passwordChar_.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}
void TextBox::copyTo(Control& e) const {
  auto& t = static_cast<TextBox&>(e);
  // The switch comes before the base copy, because it replaces the target's widget, and what had
  // been set on the old one beyond text, font and geometry could be lost.
  if (MultiLine()) t.setMultiLine(true);
  Control::copyTo(e);
  t.setLocked(locked_);
  t.setMaxLength(maxLength_);
  t.setAlignment(alignment_);
  t.setBorderStyle(borderStyle_);
  t.setText(Text());
}

// ---- Frame ----

Frame::Frame(Form& form, const QString& name, Control* container)
    : Control(form, name, container), g_(new QGroupBox) {
  attach(g_);
}
QString Frame::Caption() const { return g_->title(); }
void Frame::setCaption(const QString& c) { g_->setTitle(c); }
void Frame::setBorderStyle(int v) {
  borderStyle_ = v;
  // A flat group box may still draw a line along its top, which the style sheet removes.
  g_->setFlat(v == 0);
  g_->setStyleSheet(v == 0 ? QStringLiteral("QGroupBox{border:0px;}") : QString());
}

// ---- OptionButton ----

OptionButton::OptionButton(Form& form, const QString& name, Control* container)
    : Control(form, name, container), r_(new QRadioButton) {
  genericClick_ = false;
  attach(r_);
  connect(r_, &QRadioButton::toggled, this, [this](bool on) {
    // toggled also comes for the button that goes off; only the one chosen raises Click, whether
    // the user or setValue chose it.
    if (on) guarded([this] { Click(); });
  });
}
QString OptionButton::Caption() const { return r_->text(); }
void OptionButton::setCaption(const QString& c) { r_->setText(c); }
bool OptionButton::Value() const { return r_->isChecked(); }
void OptionButton::setValue(bool v) { r_->setChecked(v); }
void OptionButton::copyTo(Control& e) const {
  Control::copyTo(e);
  static_cast<OptionButton&>(e).setCaption(Caption());
}

// ---- CheckBox ----

CheckBox::CheckBox(Form& form, const QString& name, Control* container)
    : Control(form, name, container), c_(new QCheckBox) {
  genericClick_ = false;
  attach(c_);
  connect(c_, &QCheckBox::stateChanged, this, [this](int) { guarded([this] { Click(); }); });
}
QString CheckBox::Caption() const { return c_->text(); }
void CheckBox::setCaption(const QString& c) { c_->setText(c); }
int CheckBox::Value() const {
  switch (c_->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}
void CheckBox::setValue(int v) {
  if (v == 2) c_->setTristate(true);
  // A change of state raises Click through stateChanged, also when the program makes it. Values
  // other than 1 and 2 clear the box.
  c_->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}
void CheckBox::copyTo(Control& e) const {
  Control::copyTo(e);
  static_cast<CheckBox&>(e).setCaption(Caption());
}

// ---- ComboBox ----

namespace {
// A drop-down list shows its entry in a field of the box's back colour, flat, with the drop button at its end, as
// an edit box does; the style's own drawing of such a box is a shaded button whatever colour it is given.
class ListComboBox : public QComboBox {
 protected:
  void paintEvent(QPaintEvent* e) override {
    if (isEditable()) {
      QComboBox::paintEvent(e);
      return;
    }
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    painter.fillRect(rect(), palette().brush(QPalette::Base));
    QStyleOptionComboBox field = opt;
    field.editable = true;  // the frame of a field and the drop button, over the colour laid down above
    painter.drawComplexControl(QStyle::CC_ComboBox, field);
    // The label is drawn from the untouched option, because Qt's styles leave out the text of an
    // editable box, whose line edit would show it.
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
  }
};
}  // namespace

ComboBox::ComboBox(Form& form, const QString& name, Control* container)
    : Control(form, name, container), c_(new ListComboBox) {
  genericClick_ = false;
  c_->setEditable(true);
  // Otherwise Enter in the edit field would add the typed text to the list.
  c_->setInsertPolicy(QComboBox::NoInsert);
  // The list drops below the box and keeps to the rows DropHeight gives it, whatever the box's style; the style's
  // own pop-up would cover the box and run to the screen's edge.
  c_->setStyleSheet(QStringLiteral("QComboBox{combobox-popup:0;}"));
  attach(c_, {c_->lineEdit()});
  useWindowColours();
  connect(c_, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!silent_) guarded([this] { Click(); });
  });
  connect(c_, &QComboBox::editTextChanged, this, [this](const QString&) {
    if (!silent_) guarded([this] { Change(); });
  });
}
void ComboBox::setStyle(int s) {
  style_ = s;
  c_->setEditable(s != 2);
  // Turning editing on makes a new line edit, which needs the event filter again; a list-only box
  // has none.
  if (c_->lineEdit()) c_->lineEdit()->installEventFilter(this);
}
void ComboBox::AddItem(const QString& item, std::optional<int> index) {
  silent_ = true;
  if (index) {
    if (*index < 0 || *index > c_->count()) raise(5);
    c_->insertItem(*index, item);
  } else {
    c_->addItem(item);
  }
  // Adding items never selects one, as in the run time's box.
  if (c_->count() == 1) {
    // Qt makes the first item of an empty box current, so the choice is taken back.
    c_->setCurrentIndex(-1);
    if (c_->isEditable()) c_->setEditText(QString());
  }
  silent_ = false;
}
void ComboBox::RemoveItem(int index) {
  if (index < 0 || index >= c_->count()) raise(5);
  c_->removeItem(index);
}
void ComboBox::Clear() {
  silent_ = true;
  c_->clear();
  silent_ = false;
}
QString ComboBox::List(int index) const { return c_->itemText(index); }
void ComboBox::setList(int index, const QString& item) {
  if (index < 0 || index >= c_->count()) raise(5);
  c_->setItemText(index, item);
}
int ComboBox::ListCount() const { return c_->count(); }
int ComboBox::ListIndex() const { return c_->currentIndex(); }
void ComboBox::setListIndex(int i) {
  if (i < -1 || i >= c_->count()) raise(380);
  // Qt sends no signal when the index stays the same, but the program still gets its Click.
  if (i == c_->currentIndex()) Click();
  else c_->setCurrentIndex(i);
}
// Unlike setListIndex, this raises no event, and an index outside the list clears the selection
// instead of raising an error.
void ComboBox::setCurSel(int i) {
  silent_ = true;
  c_->setCurrentIndex(i >= 0 && i < c_->count() ? i : -1);
  silent_ = false;
}
qint64 ComboBox::ItemData(int index) const { return c_->itemData(index).toLongLong(); }
void ComboBox::setItemData(int index, qint64 v) {
  if (index < 0 || index >= c_->count()) raise(5);
  c_->setItemData(index, v);
}
QString ComboBox::Text() const { return c_->currentText(); }
void ComboBox::setText(const QString& t) {
  // A list-only box can show just its own items: a text that is not among them changes nothing.
  if (c_->isEditable()) c_->setEditText(t);
  else if (const int i = c_->findText(t); i >= 0) c_->setCurrentIndex(i);
}
int ComboBox::ItemHeight() const { return c_->view() ? c_->view()->sizeHintForRow(0) : c_->fontMetrics().height(); }
void ComboBox::setDropHeight(int rows) { c_->setMaxVisibleItems(std::max(1, rows)); }
std::optional<qintptr> ComboBox::answerMessage(quint32 msg, qintptr wParam, qintptr) {
  switch (msg) {
    case 0x014E:  // CB_SETCURSEL: the new index, or -1 when it clears the selection or is out of range
      setCurSel(int(wParam));
      return wParam >= 0 && wParam < c_->count() ? wParam : -1;
    case 0x0147: return ListIndex();  // CB_GETCURSEL
    case 0x0146: return ListCount();  // CB_GETCOUNT
    case 0x0154: return ItemHeight();  // CB_GETITEMHEIGHT
    case 0x014F:  // CB_SHOWDROPDOWN
      if (wParam) c_->showPopup();
      else c_->hidePopup();
      return 1;
    case 0x0157: return c_->view() && c_->view()->isVisible() ? 1 : 0;  // CB_GETDROPPEDSTATE
    default: return std::nullopt;
  }
}

// ---- ListBox ----

ListBox::ListBox(Form& form, const QString& name, Control* container)
    : Control(form, name, container), l_(new SingleSelectionView<QListWidget>) {
  genericClick_ = false;
  attach(l_, {l_->viewport()});
  useWindowColours();
  connect(l_, &QListWidget::currentRowChanged, this, [this](int) {
    if (!silent_) guarded([this] { Click(); });
  });
}
void ListBox::AddItem(const QString& item, std::optional<int> index) {
  silent_ = true;
  if (index) {
    if (*index < 0 || *index > l_->count()) raise(5);
    l_->insertItem(*index, item);
  } else {
    l_->addItem(item);
  }
  if (l_->count() == 1) l_->setCurrentRow(-1);
  silent_ = false;
}
void ListBox::RemoveItem(int index) {
  if (index < 0 || index >= l_->count()) raise(5);
  // takeItem removes the item and hands over its ownership, so it has to be deleted here.
  delete l_->takeItem(index);
}
void ListBox::Clear() {
  silent_ = true;
  l_->clear();
  silent_ = false;
}
QString ListBox::List(int index) const {
  const QListWidgetItem* it = l_->item(index);
  return it ? it->text() : QString();
}
void ListBox::setList(int index, const QString& item) {
  if (index < 0 || index >= l_->count()) raise(5);
  l_->item(index)->setText(item);
}
int ListBox::ListCount() const { return l_->count(); }
int ListBox::ListIndex() const { return l_->currentRow(); }
void ListBox::setListIndex(int i) {
  if (i < -1 || i >= l_->count()) raise(380);
  if (i == l_->currentRow()) {
    Click();
    return;
  }
  l_->setCurrentRow(i);
}
qint64 ListBox::ItemData(int index) const {
  const QListWidgetItem* it = l_->item(index);
  return it ? it->data(Qt::UserRole).toLongLong() : 0;
}
void ListBox::setItemData(int index, qint64 v) {
  if (index < 0 || index >= l_->count()) raise(5);
  l_->item(index)->setData(Qt::UserRole, v);
}
bool ListBox::Selected(int index) const {
  const QListWidgetItem* it = l_->item(index);
  return it && it->isSelected();
}
void ListBox::setSelected(int index, bool v) {
  if (index < 0 || index >= l_->count()) raise(381);
  l_->item(index)->setSelected(v);
}
int ListBox::TopIndex() const {
  // The row under the pixel at the top left corner is the first one showing; an empty list answers
  // 0.
  const QModelIndex i = l_->indexAt(QPoint(1, 1));
  return i.isValid() ? i.row() : 0;
}
void ListBox::setTopIndex(int i) {
  if (QListWidgetItem* it = l_->item(i)) l_->scrollToItem(it, QAbstractItemView::PositionAtTop);
}
void ListBox::setMultiSelect(int v) {
  multiSelect_ = v;
  l_->setSelectionMode(v == 0   ? QAbstractItemView::SingleSelection
                       : v == 1 ? QAbstractItemView::MultiSelection
                                : QAbstractItemView::ExtendedSelection);
}

// ---- Timer ----

Timer::Timer(Form& form, const QString& name, Control* container) : Control(form, name, container) {}
Timer::~Timer() { teardown(); }
void Timer::setInterval(int ms) {
  interval_ = std::max(0, ms);
  restart();
}
void Timer::setEnabled(bool v) {
  enabled_ = v;
  restart();
}
bool Timer::isRunning() const { return id_ != 0; }
void Timer::restart() {
  // Setting Interval or Enabled starts the count again, as the run time's timer does.
  teardown();
  if (!enabled_ || interval_ <= 0) return;
  // A callback that still arrives after the Timer is gone finds a null pointer and does nothing.
  QPointer<Timer> self(this);
  // A timer set without a window is known only by the id returned, which teardown needs for
  // KillTimer.
  id_ = win32::SetTimer(0, 0, win32::UINT(interval_), [self](win32::HWND, win32::UINT, win32::UINT_PTR, win32::DWORD) {
    if (self) guarded([&] { self->Tick(); });
  });
}
void Timer::teardown() {
  if (id_) win32::KillTimer(0, id_);
  id_ = 0;
}

// ---- Shape ----

Shape::Shape(Form& form, const QString& name, Control* container) : Control(form, name, container) {
  attach(new PaintedWidget([this](QPainter& p) { paint(p); }));
  useWindowColours();  // what an opaque shape is filled with until it is given a colour
}
void Shape::setShape(int v) { shape_ = v; Refresh(); }
void Shape::setBorderStyle(int v) { borderStyle_ = v; Refresh(); }
void Shape::setBorderWidth(int v) { borderWidth_ = std::max(1, v); Refresh(); }
void Shape::setBorderColor(qint64 c) { borderColor_ = c; Refresh(); }
void Shape::setFillStyle(int v) { fillStyle_ = v; Refresh(); }
void Shape::setFillColor(qint64 c) { fillColor_ = c; Refresh(); }
void Shape::setBackStyle(int v) { backStyle_ = v; Refresh(); }
void Shape::paint(QPainter& p) const {
  QRectF r = widget()->rect();
  // Qt centres the pen on the outline, so half of a 4-pixel border, 2 pixels, would fall outside
  // the widget without this inset.
  const double half = borderWidth_ / 2.0;
  r.adjust(half, half, -half, -half);
  if (shape_ == 1 || shape_ == 3 || shape_ == 5) {
    // Square, circle and rounded square use the shorter side, centred: an area of 100 by 60 gives
    // 60 by 60, starting 20 pixels in from the left.
    const double side = std::min(r.width(), r.height());
    r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
  }
  QPen pen(toQColor(borderColor_), borderWidth_, penStyle(borderStyle_));
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  if (fillStyle_ == 0) p.setBrush(toQColor(fillColor_));
  else if (backStyle_ == 1) p.setBrush(toQColor(BackColor()));
  else p.setBrush(Qt::NoBrush);
  switch (shape_) {
    case 2: case 3: p.drawEllipse(r); break;
    case 4: case 5: p.drawRoundedRect(r, r.width() / 8, r.height() / 8); break;
    default: p.drawRect(r); break;
  }
}

// ---- Line ----

Line::Line(Form& form, const QString& name, Control* container) : Control(form, name, container) {
  attach(new PaintedWidget([this](QPainter& p) { paint(p); }));
  place();
}
void Line::setBorderColor(qint64 c) { borderColor_ = c; Refresh(); }
void Line::setBorderWidth(int v) { borderWidth_ = std::max(1, v); place(); }
void Line::setBorderStyle(int v) { borderStyle_ = v; Refresh(); }
void Line::place() {
  // The border width is added on all sides: the box round a level line is 1 pixel high, too thin
  // for a thick pen, and with width 1 it becomes 3.
  const int m = borderWidth_;
  const QRect r = QRect(QPoint(toPixels(std::min(x1_, x2_)), toPixels(std::min(y1_, y2_))),
                        QPoint(toPixels(std::max(x1_, x2_)), toPixels(std::max(y1_, y2_))))
                      .adjusted(-m, -m, m, m);
  widget()->setGeometry(r.translated(containerOrigin()));
  widget()->update();
}
void Line::paint(QPainter& p) const {
  const QPoint o = widget()->pos();
  p.setPen(QPen(toQColor(borderColor_), borderWidth_, penStyle(borderStyle_)));
  p.drawLine(QPoint(toPixels(x1_), toPixels(y1_)) - o, QPoint(toPixels(x2_), toPixels(y2_)) - o);
}
void Line::copyTo(Control& e) const {
  Control::copyTo(e);
  auto& l = static_cast<Line&>(e);
  l.x1_ = x1_, l.y1_ = y1_, l.x2_ = x2_, l.y2_ = y2_;
  l.borderColor_ = borderColor_, l.borderWidth_ = borderWidth_, l.borderStyle_ = borderStyle_;
  l.place();
}

// ---- FlatScrollBar ----

FlatScrollBar::FlatScrollBar(Form& form, const QString& name, Control* container)
    : Control(form, name, container), s_(new QScrollBar(Qt::Vertical)) {
  attach(s_);
  applyRange();
  connect(s_, &QScrollBar::valueChanged, this, [this](int) {
    guarded([this] {
      // A drag raises Scroll for each new value and one Change when the slider is let go; arrows,
      // page clicks and setValue raise Change at once.
      if (s_->isSliderDown()) Scroll();
      else Change();
    });
  });
  connect(s_, &QScrollBar::sliderReleased, this, [this] { guarded([this] { Change(); }); });
}
int FlatScrollBar::Orientation() const { return s_->orientation() == Qt::Vertical ? 0 : 1; }
void FlatScrollBar::setOrientation(int v) { s_->setOrientation(v == 0 ? Qt::Vertical : Qt::Horizontal); }
void FlatScrollBar::applyRange() {
  // The run time allows Min above Max (values then run the other way); Qt wants an ordered range.
  s_->setInvertedAppearance(min_ > max_);
  // With Min 100 and Max 0 the range is 0 to 100 drawn the other way round, so 100 stands at the
  // top of a vertical bar and 0 at the bottom.
  s_->setRange(std::min(min_, max_), std::max(min_, max_));
}
int FlatScrollBar::Value() const { return s_->value(); }
void FlatScrollBar::setValue(int v) {
  if (v < std::min(min_, max_) || v > std::max(min_, max_)) raise(380);
  s_->setValue(v);
}
void FlatScrollBar::setMin(int v) { min_ = v; applyRange(); }
void FlatScrollBar::setMax(int v) { max_ = v; applyRange(); }
int FlatScrollBar::SmallChange() const { return s_->singleStep(); }
void FlatScrollBar::setSmallChange(int v) { s_->setSingleStep(v); }
int FlatScrollBar::LargeChange() const { return s_->pageStep(); }
void FlatScrollBar::setLargeChange(int v) { s_->setPageStep(v); }

// ---- Slider ----

Slider::Slider(Form& form, const QString& name, Control* container)
    : Control(form, name, container), s_(new QSlider(Qt::Horizontal)) {
  attach(s_);
  s_->setRange(0, 10);
  s_->setTickPosition(QSlider::TicksBelow);
  connect(s_, &QSlider::valueChanged, this, [this](int) {
    guarded([this] {
      if (s_->isSliderDown()) Scroll();
      else Change();
    });
  });
  connect(s_, &QSlider::sliderMoved, this, [this](int) {
    if (!text_.isEmpty()) QToolTip::showText(QCursor::pos(), text_, s_);
  });
  connect(s_, &QSlider::sliderReleased, this, [this] { guarded([this] { Change(); }); });
}
int Slider::Value() const { return s_->value(); }
void Slider::setValue(int v) {
  if (v < s_->minimum() || v > s_->maximum()) raise(380);
  s_->setValue(v);
}
int Slider::Min() const { return s_->minimum(); }
void Slider::setMin(int v) { s_->setMinimum(v); }
int Slider::Max() const { return s_->maximum(); }
void Slider::setMax(int v) { s_->setMaximum(v); }
int Slider::SmallChange() const { return s_->singleStep(); }
void Slider::setSmallChange(int v) { s_->setSingleStep(v); }
int Slider::LargeChange() const { return s_->pageStep(); }
void Slider::setLargeChange(int v) { s_->setPageStep(v); }
int Slider::TickFrequency() const { return s_->tickInterval(); }
void Slider::setTickFrequency(int v) { s_->setTickInterval(v); }
void Slider::setText(const QString& t) { text_ = t; }

// ---- UpDown ----

UpDown::UpDown(Form& form, const QString& name, Control* container)
    : Control(form, name, container), up_(new QToolButton), down_(new QToolButton) {
  auto* w = new QWidget;
  auto* lay = new QVBoxLayout(w);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    // A held arrow sends repeated clicks, and each one makes a step.
    b->setAutoRepeat(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    lay->addWidget(b);
  }
  attach(w, {up_, down_});
  connect(up_, &QToolButton::clicked, this, [this] { guarded([this] { Up(); }); });
  connect(down_, &QToolButton::clicked, this, [this] { guarded([this] { Down(); }); });
}
void UpDown::setValue(int v) {
  if (v < std::min(min_, max_) || v > std::max(min_, max_)) raise(380);
  // An unchanged value raises no Change. Otherwise the buddy is written first, so a Change handler
  // finds its text up to date.
  if (v == value_) return;
  value_ = v;
  writeBuddy();
  Change();
}
void UpDown::setMin(int v) {
  min_ = v;
  // Min may stand above Max, so the pair is sorted before the value is pulled in: with Min 10 and
  // Max 0, a value of 12 becomes 10.
  value_ = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
}
void UpDown::setMax(int v) {
  max_ = v;
  value_ = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
}
void UpDown::setBuddyControl(Control* c) {
  buddy_ = c;
  writeBuddy();
}
void UpDown::readBuddy() {
  auto* t = dynamic_cast<TextBox*>(buddy_.data());
  if (!t || !syncBuddy_) return;
  bool ok = false;
  // Text that is not a whole number leaves value_ as it was; " 7 " is read as 7, and a number
  // outside the range goes to the nearest limit.
  const int v = t->Text().trimmed().toInt(&ok);
  if (ok) value_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
}
void UpDown::writeBuddy() {
  if (auto* t = dynamic_cast<TextBox*>(buddy_.data()); t && syncBuddy_) t->setText(QString::number(value_));
}
void UpDown::step(int direction) {
  // A value typed into the buddy is where the step starts.
  readBuddy();
  const int lo = std::min(min_, max_), hi = std::max(min_, max_);
  // Up moves towards Max whichever way the range runs: with Min 10, Max 0 and an increment of 1,
  // Up takes 4 to 3.
  const int sign = min_ <= max_ ? 1 : -1;
  int v = value_ + direction * sign * increment_;
  // From 9 in a range of 0 to 10 with an increment of 3, v is 12: it wraps to 0 or stops at 10.
  if (v > hi) v = wrap_ ? lo : hi;
  if (v < lo) v = wrap_ ? hi : lo;
  if (v != value_) {
    value_ = v;
    Change();
  }
  // Written even when the value stayed: without wrapping, "99" typed into the buddy of a 0 to 10
  // range is read as 10, stepping up stays at 10, and the text becomes "10".
  writeBuddy();
}
void UpDown::Up() {
  // UpClick follows the step, and comes even when the value was already at its limit.
  step(1);
  UpClick();
}
void UpDown::Down() {
  step(-1);
  DownClick();
}

// ---- Menu ----

Menu::Menu(Form& form, const QString& name, Control* container)
    : Control(form, name, container), action_(new QAction(this)) {
  // A Menu inside another goes into that one's subMenu(), which is made for its first child;
  // others go on the form's menu bar.
  if (auto* parent = dynamic_cast<Menu*>(container)) parent->subMenu()->addAction(action_);
  else form.menuBar()->addAction(action_);
  connect(action_, &QAction::triggered, this, [this] {
    // Choosing an item never changes its check mark (Qt toggles a checkable action first): its Click decides.
    if (action_->isCheckable()) {
      const QSignalBlocker quiet(action_);
      action_->setChecked(!action_->isChecked());
    }
    guarded([this] { Click(); });
  });
}
// sub_ has no parent, and QAction::setMenu does not take ownership. action_ is a child of this
// object and goes with it.
Menu::~Menu() { delete sub_; }
QString Menu::Caption() const { return action_->isSeparator() ? QStringLiteral("-") : action_->text(); }
void Menu::setCaption(const QString& c) {
  // A separator carries no text: the menu would draw the "-" beside its line.
  const bool separator = c == QLatin1String("-");
  action_->setSeparator(separator);
  action_->setText(separator ? QString() : c);
}
bool Menu::Visible() const { return action_->isVisible(); }
void Menu::setVisible(bool v) { action_->setVisible(v); }
bool Menu::Enabled() const { return action_->isEnabled(); }
void Menu::setEnabled(bool v) { action_->setEnabled(v); }
bool Menu::Checked() const { return action_->isChecked(); }
void Menu::setChecked(bool v) {
  // Qt ignores setChecked on an action that is not checkable.
  action_->setCheckable(true);
  action_->setChecked(v);
}
QMenu* Menu::subMenu() {
  if (!sub_) {
    sub_ = new QMenu;
    sub_->setStyleSheet(win32::menuSeparatorStyleSheet());
    action_->setMenu(sub_);
    // A menu with items under it is clicked when it opens from its menu bar or menu (by the mouse or its access
    // key), before its items show: Qt sends no triggered for it. Shown as a pop-up menu it is not clicked.
    connect(sub_, &QMenu::aboutToShow, this, [this] {
      const QObjectList holders = action_->associatedObjects();
      const bool opened = std::any_of(holders.begin(), holders.end(), [this](QObject* o) {
        if (auto* bar = qobject_cast<QMenuBar*>(o)) return bar->activeAction() == action_;
        if (auto* menu = qobject_cast<QMenu*>(o)) return menu->activeAction() == action_;
        return false;
      });
      if (opened) guarded([this] { Click(); });
    });
  }
  return sub_;
}
void Menu::copyTo(Control& e) const {
  Control::copyTo(e);
  auto& m = static_cast<Menu&>(e);
  m.setCaption(Caption());
  m.setEnabled(Enabled());
  m.setVisible(Visible());
  // A loaded element stands right after the element before it in its array.
  auto* parent = dynamic_cast<Menu*>(Container());
  // An item on the menu bar stays where its constructor put it, at the end.
  if (!parent) return;
  const auto els = Parent().elements(Name());
  const auto it = std::find(els.begin(), els.end(), &e);
  // The first element has nothing to follow, and end() means the element is not in the array.
  if (it == els.begin() || it == els.end()) return;
  QMenu* host = parent->subMenu();
  const QList<QAction*> all = host->actions();
  const qsizetype at = all.indexOf(static_cast<Menu*>(*(it - 1))->action_);
  // The constructor had appended the action at the end. With [A0, B, A1] the predecessor A0 is at
  // 0, before is B, and the result is [A0, A1, B].
  host->removeAction(m.action_);
  QAction* before = at >= 0 && at + 1 < all.size() ? all[at + 1] : nullptr;
  // When the new item already follows its predecessor, it can't be put before itself: a null
  // target appends it, which leaves it last, where it was.
  if (before == m.action_) before = nullptr;
  host->insertAction(before, m.action_);
}

}  // namespace vb::forms
