#pragma once

class QFocusEvent;
class QWidget;

// A window's menu bar in menu mode (Alt let go alone, a title's access key) holds the keys for the widget that has
// the focus, and a menu dropped down from the bar takes them from no one. On the platform the focus never leaves that
// widget: it keeps its caret and its selection, drawn as with the focus, and has the keys again when the bar gives
// them back. Qt moves the focus to the bar (and, for the menu, tells the widget a pop-up took it): a text box drops its
// selection as it loses the focus, a rich-text box draws it as without the focus. The widget's focus-outs of those
// moves are held back from it here.
namespace vb::forms::menu_mode {

// The widget loses the focus: true when it goes to the menu bar of its window taking the keys, or to a menu dropped
// down from that bar (the focus-out is then held back from the widget).
bool holdsBackFocusOut(QWidget* w, const QFocusEvent& e);
// The widget gets the focus (the keys back from the bar, among others).
void focusIn(QWidget* w);
// The menu bar loses the focus: the keys going on elsewhere than back where they came from (another control's
// SetFocus, a click into another control, another window activated), the widget that lent them loses the focus now.
void barLostFocus(const QFocusEvent& e);

}  // namespace vb::forms::menu_mode
