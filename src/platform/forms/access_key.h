// Internal to the forms run time: the access keys of labels, and the releases a held key's repeat makes. A button's
// access key is a key whose press clicked the button (platform/win32/clicking_key.h): its release is no key-up of any
// window.
#pragma once

class QKeyEvent;

namespace vb::forms {

class Form;

// Alt with the "&" letter of a shown and enabled label of the form, as the key goes down (after its KeyDown, and only
// when no button's access key took it): the keyboard goes to the first control after the label in the tab order
// that can take it; the label is not clicked and the key's release is that control's key-up. True when a label took
// the key.
bool labelAccessKey(Form& form, const QKeyEvent* e);

// True for a release that the keyboard's repeat of a held key makes between its repeated presses: a key held down
// repeats its key-down and is let go once, so such a release is no key-up of any form or control.
bool repeatRelease(const QKeyEvent* e);

}  // namespace vb::forms
