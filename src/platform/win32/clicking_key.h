// A key whose press clicked a button is that button's, as its press was: a button's access key (Alt with the "&"
// letter of its caption, or the letter alone where a window answers so), Enter on a window's default button or on a
// focused command button, Esc on its cancel button. The button may close its window at once, and the key comes up
// over whatever window has the keyboard then: its release is no key-up of any window of the program, neither of a
// form or control nor a message the message hook hands on (the code window behind a message box does not hear the
// Enter that answered the box as an Enter typed in the code). A held key's repeats are no new presses: they click
// nothing again.
#pragma once

#include <QKeyCombination>

class QKeyEvent;

namespace win32 {

// Marks the key (with its modifiers) whose press clicks a button, as the button is about to be clicked. False for a
// repeat of the key marked (marked as one, or a press of it with the same modifiers within the keyboard's repeat
// delay, as the X server sends a held key's repeats unmarked): the button is not clicked again.
bool noteClickingKey(QKeyCombination key);
// Every key press and release passes here, from each one who hears it (the message hook, then the form or control):
// true for the release of the key marked, to each of them alike. Its first release ends the mark, as a new press of
// the key does (a repeat of it does not). False for presses.
bool clickingKeyReleased(const QKeyEvent* e);

}  // namespace win32
