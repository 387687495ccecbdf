// Internal to the forms run time: a key whose press clicked a button by its access key (the "&" letter of its
// caption, pressed with Alt) was that button's, as its press was. Its release is no key-up of any form or control,
// so a command that a form's key-up runs for the same letter runs once, by the button's click.
#pragma once

#include <QKeyCombination>

class QKeyEvent;

namespace vb::forms {

class Form;

// Alt with the "&" letter of a shown and enabled label of the form, as the key goes down (after its KeyDown, and only
// when no button's access key took it): the keyboard goes to the first control after the label in the tab order
// that can take it; the label is not clicked and the key's release is that control's key-up. True when a label took
// the key.
bool labelAccessKey(Form& form, const QKeyEvent* e);

// Marks the key (with its modifiers) whose press clicked a button by its access key. A held key's repeats are no new
// presses: false for a repeat of the key marked, which clicks nothing again.
bool noteAccessKey(QKeyCombination key);
// True for the release of that key; its first release ends the mark, as a new press of the key does (a repeat of it
// does not).
bool accessKeyReleased(const QKeyEvent* e);
// True for a release that the keyboard's repeat of a held key makes between its repeated presses: a key held down
// repeats its key-down and is let go once, so such a release is no key-up of any form or control.
bool repeatRelease(const QKeyEvent* e);

}  // namespace vb::forms
