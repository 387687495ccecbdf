// A key whose press clicked a button is that button's, as its press was: a button's access key (Alt with the "&"
// letter of its caption, or the letter alone where a window answers so), Enter on a window's default button or on a
// focused command button, Esc on its cancel button. The button may close its window at once, and the key comes up
// over whatever window has the keyboard then: its release is no key-up of any window of the program, neither of a
// form or control nor a message the message hook hands on (the code window behind a message box does not hear the
// Enter that answered the box as an Enter typed in the code). A held key's repeats are no new presses: they click
// nothing again.
// A key whose press an open menu took (a pop-up menu, or a menu bar holding the keys) and that made the menus give
// the keyboard up is the menu's in the same way: the access key or Enter that chose an item, the Esc that closed the
// menu. Its release comes up over the window that had the keyboard before the menu, and is no key-up there (the code
// window does not take the key that chose an item of its context menu for a key typed in the code). A key the menu
// kept the keyboard at (an arrow key, a letter no item has) comes up in the menu as ever.
#pragma once

#include <QKeyCombination>

class QEvent;
class QKeyEvent;
class QObject;

namespace win32 {

// Marks the key (with its modifiers) whose press clicks a button, as the button is about to be clicked. False for a
// repeat of the key marked (marked as one, or a press of it with the same modifiers within the keyboard's repeat
// delay, as the X server sends a held key's repeats unmarked): the button is not clicked again.
bool noteClickingKey(QKeyCombination key);
// Every key press and release passes here, from each one who hears it (the message hook, then the form or control):
// true for the release of the key marked, to each of them alike. Its first release ends the mark, as a new press of
// the key does (a repeat of it does not). False for presses.
bool clickingKeyReleased(const QKeyEvent* e);

// Every key press passes here after the first one who hears it (the message hook): a press a menu takes is kept
// until the next input is in.
void noteMenuKeyPress(QObject* receiver, const QKeyEvent* e);
// Input comes in (a key or the mouse), before anyone hears it: a key press a menu took before it is marked as a
// clicking key when no menu has the keyboard any more; the menus gave it up at that key. The same event passing on
// to a parent widget is no new input.
void settleMenuKey(const QEvent* e);

}  // namespace win32
