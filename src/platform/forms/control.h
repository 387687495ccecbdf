// The base of every control of the forms run time: a thin object over one Qt widget that keeps the run time's
// model (twips, Name/Index/Tag, container, font, colours) and turns Qt input into the run time's events.
#pragma once

#include "platform/forms/forms_base.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class QMouseEvent;

namespace vb::forms {

class Control;
class Form;

// Refresh: the widget is painted at once, as the run time's Refresh does, so a window shows during a long run that
// lets no messages through. Inside a paint of its window (a handler run while the window paints), where painting
// again would re-enter that paint, it is painted as soon as the paint is over.
void paintNow(QWidget* widget);

// The Font object of a control: reads and writes the widget's font. Name reads back the family the widget really
// uses, so a font that is not installed reads back as the family that replaced it.
class FontRef {
 public:
  explicit FontRef(Control& c) : c_(c) {}
  QString Name() const;
  void setName(const QString& name);
  double Size() const;
  void setSize(double points);
  bool Bold() const;
  void setBold(bool v);
  bool Italic() const;
  void setItalic(bool v);
  bool Underline() const;
  void setUnderline(bool v);
  bool Strikethrough() const;
  void setStrikethrough(bool v);
  int Charset() const;
  void setCharset(int v);

 private:
  Control& c_;
};

// Mouse buttons of MouseDown/MouseUp/MouseMove: 1 left, 2 right, 4 middle.
int mouseButtons(Qt::MouseButtons b);

class Control : public QObject {
  Q_OBJECT
 public:
  ~Control() override;

  // "VB.Label", "ListView" ...: the type as Controls.Add and the designer name it.
  virtual QString TypeName() const = 0;

  const QString& Name() const { return name_; }
  // The element number of a control-array element; raises run-time error 343 for a control that is not one.
  int Index() const;
  bool IsArrayElement() const { return index_.has_value(); }
  const QString& Tag() const { return tag_; }
  void setTag(const QString& t) { tag_ = t; }
  Control* Container() const { return container_; }
  // Moves the control into another container (nullptr: the form), keeping its position in the new one.
  void setContainer(Control* c);
  Form& Parent() const { return form_; }

  // Position and size in twips, relative to the container's client area.
  virtual int Left() const;
  virtual int Top() const;
  virtual int Width() const;
  virtual int Height() const;
  void setLeft(int v) { Move(v, Top(), Width(), Height()); }
  void setTop(int v) { Move(Left(), v, Width(), Height()); }
  void setWidth(int v) { Move(Left(), Top(), v, Height()); }
  void setHeight(int v) { Move(Left(), Top(), Width(), v); }
  virtual void Move(int left, int top, std::optional<int> width = {}, std::optional<int> height = {});

  virtual bool Visible() const;
  virtual void setVisible(bool v);
  // What the control was set to, whatever its containers are set to (a disabled container blocks its input only).
  virtual bool Enabled() const;
  virtual void setEnabled(bool v);
  bool TabStop() const { return tabStop_; }
  // Out of the tab order a control still takes the focus by a click, except a label and the boxes holding one.
  void setTabStop(bool v);
  QString ToolTipText() const;
  void setToolTipText(const QString& t);
  // 0 brings the control to the front of its siblings, 1 sends it to the back.
  void ZOrder(int position = 0);
  FontRef Font() { return FontRef(*this); }
  qint64 ForeColor() const { return foreColor_; }
  virtual void setForeColor(qint64 c);
  qint64 BackColor() const { return backColor_; }
  virtual void setBackColor(qint64 c);
  qintptr hWnd() const;
  virtual void Refresh();
  void SetFocus();

  QWidget* widget() const { return widget_; }
  // The widget inside which child controls are placed (containers only).
  virtual QWidget* clientWidget() const { return widget_; }
  // Where the client area, from which the controls inside are placed and measured, starts in clientWidget():
  // inside the border of a container that has one.
  virtual QPoint clientOrigin() const { return {}; }

  Event<> Click;
  Event<> DblClick;
  Event<> GotFocus;
  Event<> LostFocus;
  Event<int, int, double, double> MouseDown;  // Button, Shift, X, Y (twips, control coordinates)
  Event<int, int, double, double> MouseUp;
  Event<int, int, double, double> MouseMove;
  Event<int&, int> KeyDown;  // KeyCode (0 swallows the key), Shift
  Event<int&, int> KeyUp;
  Event<int&> KeyPress;      // KeyAscii (0 swallows the character; another value replaces it)

 protected:
  Control(Form& form, const QString& name, Control* container);
  // Called by the derived constructor once its widget exists: parents it, installs the input filter.
  void attach(QWidget* w, std::initializer_list<QWidget*> inputWidgets = {});
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Copies what a newly loaded control-array element takes over from its first element.
  virtual void copyTo(Control& element) const;
  // Registers inner windows the system looks for by class (the toolbar's button window) once the control has its.
  virtual void registerInnerWindows() const {}
  // The window messages the control answers for SendMessage (list-view top index, combo selection ...).
  virtual std::optional<qintptr> answerMessage(quint32 msg, qintptr wParam, qintptr lParam);
  // The form is unloading or the control is removed: stop anything that could still fire.
  virtual void teardown() {}
  // Sets the widget's colours; re-applied whenever the widget is enabled or disabled, itself or by a container.
  void applyColours();
  // For a kind whose default colours are the window's (system colours 5 and 8: the entry and list controls, the
  // shape) rather than the button face's: called by its constructor once its widget exists, so that the control
  // reads and shows the colours the platform gives it until a colour is set.
  void useWindowColours();
  // Hides (or shows in grey) the selection of an inactive widget, as HideSelection does.
  static void hideInactiveSelection(QWidget* w, bool hide);
  // Mouse events of widgets that fire Click themselves (buttons) skip the generic click.
  bool genericClick_ = true;
  // Set by a control whose widget settles its selection when the button is released (a text control): MouseUp and
  // Click then wait until the widget has handled the release, which it reports through widgetReleased, so that
  // what their handlers select stays selected.
  bool releaseAfterWidget_ = false;
  // The widget has handled a button's release: raises the MouseUp and Click that waited for it.
  void widgetReleased(QMouseEvent* me);
  // Set by a control over an edit widget, whose press puts the caret down: a focus that comes with a mouse press
  // raises GotFocus once the widget has handled that press, after MouseDown, as the run time raises it, so that what
  // GotFocus selects stands. The widget reports the press through widgetPressed.
  bool gotFocusAfterPress_ = false;
  // The widget has handled a button's press: raises the GotFocus that waited for it; true when there was one.
  bool widgetPressed();
  // The client origin of the container the control sits in (none on the form).
  QPoint containerOrigin() const { return container_ ? container_->clientOrigin() : QPoint(); }
  // False for a label: it never takes the focus, and a click on it gives none to its containers (set before attach).
  bool takesFocus_ = true;

 private:
  friend class Form;
  friend class ControlCollection;
  friend class FontRef;
  bool handleKey(QObject* target, QKeyEvent* ke, bool press);
  // A mouse event's place in twips of the control, from the widget w that received it.
  std::pair<double, double> pointOf(QWidget* w, QMouseEvent* me) const;
  // MouseUp, then Click when the button went down and comes up inside the widget w that received the release.
  void raiseRelease(QWidget* w, QMouseEvent* me);
  void applyFocusPolicy();
  // The containers up from here hold a label: out of the tab order they take no focus by a click.
  void keepClicksFromFocusingContainers();
  Form& form_;
  QString name_;
  std::optional<int> index_;
  QString tag_;
  Control* container_;
  QPointer<QWidget> widget_;
  bool tabStop_ = true;
  bool holdsLabel_ = false;
  int charset_ = 1;
  // The button face and button text, the platform's default for most kinds (see useWindowColours).
  qint64 foreColor_ = kSystemColour | 18;
  qint64 backColor_ = kSystemColour | 15;
  bool pressedInside_ = false;
  // The widget that received a release whose MouseUp and Click wait for the widget (releaseAfterWidget_).
  QPointer<QWidget> releaseTarget_;
  bool reinjecting_ = false;
  // The focus came with a press the widget has not handled yet (gotFocusAfterPress_): GotFocus waits for it.
  bool gotFocusWaits_ = false;
  bool raiseWaitingGotFocus();
  bool showingTip_ = false;  // the list's widgets are showing their tip; it is let through once shown
  mutable qintptr messagesFor_ = 0;
  const QEvent* lastInput_ = nullptr;
  const QObject* lastInputTarget_ = nullptr;
};

}  // namespace vb::forms
