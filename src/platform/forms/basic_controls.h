// The intrinsic controls of the forms run time: buttons, labels, text boxes, frames, option buttons, check boxes,
// combo and list boxes, timers, shapes, lines, scroll bars, sliders, up-down buttons and menus.
#pragma once

#include "platform/forms/control.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTimer;
class QToolButton;

namespace vb::forms {

class CommandButton : public Control {
  Q_OBJECT
 public:
  CommandButton(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("VB.CommandButton"); }
  QString Caption() const;
  void setCaption(const QString& c);
  int Style() const { return style_; }  // 0 standard, 1 graphical
  void setStyle(int s) { style_ = s; }
  // Enter on the form clicks the Default button, Esc the Cancel button.
  bool Default() const { return default_; }
  void setDefault(bool v);
  bool Cancel() const { return cancel_; }
  void setCancel(bool v) { cancel_ = v; }
  void setValue(bool v);  // True clicks the button, as the user would

 protected:
  void copyTo(Control& e) const override;

 private:
  QPushButton* b_;
  int style_ = 0;
  bool default_ = false;
  bool cancel_ = false;
};

class Label : public Control {
  Q_OBJECT
 public:
  Label(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("VB.Label"); }
  QString Caption() const;
  // "&" marks the access key (drawn underlined) and "&&" shows one "&", unless UseMnemonic is off.
  void setCaption(const QString& c);
  bool UseMnemonic() const { return useMnemonic_; }
  void setUseMnemonic(bool v);
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool v);
  int BackStyle() const { return backStyle_; }  // 0 transparent, 1 opaque
  void setBackStyle(int v);
  int BorderStyle() const { return borderStyle_; }  // 0 none, 1 fixed single
  void setBorderStyle(int v);
  int Appearance() const { return appearance_; }
  void setAppearance(int v) { appearance_ = v; }
  int Alignment() const { return alignment_; }  // 0 left, 1 right, 2 centre
  void setAlignment(int v);
  bool WordWrap() const;
  void setWordWrap(bool v);
  void fitToText();  // what AutoSize does after every change

 protected:
  void copyTo(Control& e) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showCaption();
  QLabel* l_;
  QString caption_;
  bool useMnemonic_ = true;
  bool autoSize_ = false;
  int backStyle_ = 1;
  int borderStyle_ = 0;
  int appearance_ = 1;
  int alignment_ = 0;
};

// A single-line box over QLineEdit; MultiLine switches to a plain-text editor whose positions count a line break
// as two characters.
class TextBox : public Control {
  Q_OBJECT
 public:
  TextBox(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("VB.TextBox"); }
  QString Text() const;
  void setText(const QString& t);
  int SelStart() const;
  void setSelStart(int v);
  int SelLength() const;
  void setSelLength(int v);
  QString SelText() const;
  void setSelText(const QString& t);
  bool Locked() const { return locked_; }
  void setLocked(bool v);
  bool MultiLine() const { return plain_ != nullptr; }
  void setMultiLine(bool v);
  int MaxLength() const { return maxLength_; }  // 0 = no limit
  void setMaxLength(int v);
  int Alignment() const { return alignment_; }
  void setAlignment(int v);
  int BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int v);
  QString PasswordChar() const { return passwordChar_; }
  void setPasswordChar(const QString& c);

  Event<> Change;

 protected:
  void copyTo(Control& e) const override;

 private:
  void build(bool multi);
  void selection(int& start, int& length) const;
  void select(int start, int length);
  // The editor's anchor and caret, in its own positions, and the caret a press at a point would put down.
  std::pair<int, int> anchorAndCaret() const;
  void setAnchorAndCaret(std::pair<int, int> at);
  int caretAt(QPoint p) const;
  // The editor has handled a press: the GotFocus that waited for it runs, and a drag of this press selects from
  // where the press put the caret, not from what GotFocus selected.
  void pressed();
  // A move with the button down: false while the pointer has not yet left the place of the press that focused the
  // box (the editor then keeps what GotFocus selected).
  bool dragging(QMouseEvent* me);
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* plain_ = nullptr;
  bool locked_ = false;
  bool silent_ = false;
  int maxLength_ = 0;
  int alignment_ = 0;
  int borderStyle_ = 1;
  QString passwordChar_;
  // Where the press that focused the box put the anchor and caret, until a drag of it starts or the next press.
  std::optional<std::pair<int, int>> pressedAt_;
};

class Frame : public Control {
  Q_OBJECT
 public:
  Frame(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("VB.Frame"); }
  QString Caption() const;
  void setCaption(const QString& c);
  int BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int v);

 private:
  QGroupBox* g_;
  int borderStyle_ = 1;
};

class OptionButton : public Control {
  Q_OBJECT
 public:
  OptionButton(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("VB.OptionButton"); }
  QString Caption() const;
  void setCaption(const QString& c);
  bool Value() const;
  void setValue(bool v);  // True clears the other option buttons of the container and fires Click
  int Appearance() const { return appearance_; }
  void setAppearance(int v) { appearance_ = v; }

 protected:
  void copyTo(Control& e) const override;

 private:
  QRadioButton* r_;
  int appearance_ = 1;
};

class CheckBox : public Control {
  Q_OBJECT
 public:
  CheckBox(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("VB.CheckBox"); }
  QString Caption() const;
  void setCaption(const QString& c);
  int Value() const;  // 0 unchecked, 1 checked, 2 grey
  void setValue(int v);  // a change fires Click
  int Appearance() const { return appearance_; }
  void setAppearance(int v) { appearance_ = v; }

 protected:
  void copyTo(Control& e) const override;

 private:
  QCheckBox* c_;
  int appearance_ = 1;
};

class ComboBox : public Control {
  Q_OBJECT
 public:
  ComboBox(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("VB.ComboBox"); }
  int Style() const { return style_; }  // 0 drop-down combo, 1 simple combo, 2 drop-down list
  void setStyle(int s);
  void AddItem(const QString& item, std::optional<int> index = {});
  void RemoveItem(int index);
  void Clear();
  QString List(int index) const;
  void setList(int index, const QString& item);
  int ListCount() const;
  int ListIndex() const;  // -1 = none
  void setListIndex(int i);  // fires Click
  // Selects without the Click event (the window message the system sends for it).
  void setCurSel(int i);
  qint64 ItemData(int index) const;
  void setItemData(int index, qint64 v);
  QString Text() const;
  void setText(const QString& t);
  int ItemHeight() const;  // pixels of one list row
  void setDropHeight(int rows);

  Event<> Change;

 protected:
  // CB_SETCURSEL (no Click), CB_GETCURSEL, CB_GETCOUNT and CB_GETITEMHEIGHT.
  std::optional<qintptr> answerMessage(quint32 msg, qintptr wParam, qintptr lParam) override;

 private:
  QComboBox* c_;
  int style_ = 0;
  bool silent_ = false;
};

class ListBox : public Control {
  Q_OBJECT
 public:
  ListBox(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("VB.ListBox"); }
  void AddItem(const QString& item, std::optional<int> index = {});
  void RemoveItem(int index);
  void Clear();
  QString List(int index) const;
  void setList(int index, const QString& item);
  int ListCount() const;
  int ListIndex() const;
  void setListIndex(int i);  // fires Click, as a selection by the user does
  qint64 ItemData(int index) const;
  void setItemData(int index, qint64 v);
  bool Selected(int index) const;
  void setSelected(int index, bool v);
  int TopIndex() const;
  void setTopIndex(int i);
  int MultiSelect() const { return multiSelect_; }
  void setMultiSelect(int v);

 private:
  QListWidget* l_;
  int multiSelect_ = 0;
  bool silent_ = false;
};

// Fires its Timer event (Tick: a member cannot bear its class's name) every Interval milliseconds while Enabled;
// Interval 0 stops it. It runs on the window system's timer engine, so a test's virtual clock drives it.
class Timer : public Control {
  Q_OBJECT
 public:
  Timer(Form& form, const QString& name, Control* container = nullptr);
  ~Timer() override;
  QString TypeName() const override { return QStringLiteral("VB.Timer"); }
  int Interval() const { return interval_; }
  void setInterval(int ms);
  bool Enabled() const override { return enabled_; }
  void setEnabled(bool v) override;
  bool Visible() const override { return false; }
  void setVisible(bool) override {}
  bool isRunning() const;

  Event<> Tick;  // the run time's Timer event

 protected:
  void teardown() override;

 private:
  void restart();
  quintptr id_ = 0;
  int interval_ = 0;
  bool enabled_ = true;
};

class Shape : public Control {
  Q_OBJECT
 public:
  Shape(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("VB.Shape"); }
  // 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle, 5 rounded square.
  int ShapeKind() const { return shape_; }
  void setShape(int v);
  int BorderStyle() const { return borderStyle_; }  // 0 transparent, 1 solid ... 6 inside solid
  void setBorderStyle(int v);
  int BorderWidth() const { return borderWidth_; }
  void setBorderWidth(int v);
  qint64 BorderColor() const { return borderColor_; }
  void setBorderColor(qint64 c);
  int FillStyle() const { return fillStyle_; }  // 0 solid, 1 transparent
  void setFillStyle(int v);
  qint64 FillColor() const { return fillColor_; }
  void setFillColor(qint64 c);
  int BackStyle() const { return backStyle_; }  // 0 transparent, 1 opaque
  void setBackStyle(int v);
  void paint(QPainter& p) const;

 private:
  int shape_ = 0;
  int borderStyle_ = 1;
  int borderWidth_ = 1;
  qint64 borderColor_ = kSystemColour | 8;
  int fillStyle_ = 1;
  qint64 fillColor_ = 0;
  int backStyle_ = 0;
};

// A line from (X1, Y1) to (X2, Y2), twips in the container's client area.
class Line : public Control {
  Q_OBJECT
 public:
  Line(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("VB.Line"); }
  int X1() const { return x1_; }
  int Y1() const { return y1_; }
  int X2() const { return x2_; }
  int Y2() const { return y2_; }
  void setX1(int v) { x1_ = v; place(); }
  void setY1(int v) { y1_ = v; place(); }
  void setX2(int v) { x2_ = v; place(); }
  void setY2(int v) { y2_ = v; place(); }
  qint64 BorderColor() const { return borderColor_; }
  void setBorderColor(qint64 c);
  int BorderWidth() const { return borderWidth_; }
  void setBorderWidth(int v);
  int BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int v);
  void paint(QPainter& p) const;

 protected:
  void copyTo(Control& e) const override;

 private:
  void place();
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  qint64 borderColor_ = kSystemColour | 8;
  int borderWidth_ = 1;
  int borderStyle_ = 1;
};

// The flat scroll bar: Change when the value settles (code, click or end of a drag), Scroll while dragging.
class FlatScrollBar : public Control {
  Q_OBJECT
 public:
  FlatScrollBar(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("FlatScrollBar"); }
  int Orientation() const;  // 0 vertical, 1 horizontal
  void setOrientation(int v);
  int Value() const;
  void setValue(int v);
  int Min() const { return min_; }
  void setMin(int v);
  int Max() const { return max_; }
  void setMax(int v);
  int SmallChange() const;
  void setSmallChange(int v);
  int LargeChange() const;
  void setLargeChange(int v);

  Event<> Change;
  Event<> Scroll;

 private:
  void applyRange();
  QScrollBar* s_;
  int min_ = 0, max_ = 32767;
};

class Slider : public Control {
  Q_OBJECT
 public:
  Slider(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("Slider"); }
  int Value() const;
  void setValue(int v);
  int Min() const;
  void setMin(int v);
  int Max() const;
  void setMax(int v);
  int SmallChange() const;
  void setSmallChange(int v);
  int LargeChange() const;
  void setLargeChange(int v);
  int TickFrequency() const;
  void setTickFrequency(int v);
  // The tip shown while the thumb is dragged.
  QString Text() const { return text_; }
  void setText(const QString& t);

  Event<> Change;
  Event<> Scroll;

 private:
  QSlider* s_;
  QString text_;
};

// Up and down arrows that step Value between Min and Max and keep a buddy text box's text in step.
class UpDown : public Control {
  Q_OBJECT
 public:
  UpDown(Form& form, const QString& name, Control* container = nullptr);
  QString TypeName() const override { return QStringLiteral("UpDown"); }
  int Value() const { return value_; }
  void setValue(int v);
  int Min() const { return min_; }
  void setMin(int v);
  int Max() const { return max_; }
  void setMax(int v);
  int Increment() const { return increment_; }
  void setIncrement(int v) { increment_ = v; }
  bool Wrap() const { return wrap_; }
  void setWrap(bool v) { wrap_ = v; }
  Control* BuddyControl() const { return buddy_; }
  void setBuddyControl(Control* c);
  bool SyncBuddy() const { return syncBuddy_; }
  void setSyncBuddy(bool v) { syncBuddy_ = v; }
  // What a click on the arrows does.
  void Up();
  void Down();

  Event<> Change;
  Event<> UpClick;
  Event<> DownClick;

 private:
  void step(int direction);
  void readBuddy();
  void writeBuddy();
  QToolButton* up_;
  QToolButton* down_;
  QPointer<Control> buddy_;
  int value_ = 0, min_ = 0, max_ = 10, increment_ = 1;
  bool wrap_ = false;
  bool syncBuddy_ = true;
};

// A menu item; a top-level menu (no container) sits on the form's menu bar, an item's container is its parent menu.
// A caption of "-" makes a separator.
class Menu : public Control {
  Q_OBJECT
 public:
  Menu(Form& form, const QString& name, Control* container = nullptr);
  ~Menu() override;
  QString TypeName() const override { return QStringLiteral("VB.Menu"); }
  QString Caption() const;
  void setCaption(const QString& c);
  bool Visible() const override;
  void setVisible(bool v) override;
  bool Enabled() const override;
  void setEnabled(bool v) override;
  bool Checked() const;
  void setChecked(bool v);
  QAction* action() const { return action_; }
  QMenu* subMenu();  // the items under this menu (created on first use)

 protected:
  void copyTo(Control& e) const override;

 private:
  QAction* action_;
  QMenu* sub_ = nullptr;
};

}  // namespace vb::forms
