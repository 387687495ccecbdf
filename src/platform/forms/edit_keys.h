// Keys that X desktops bind in their line editors and that no edit box of this system takes as its own.
#pragma once

class QKeyEvent;

namespace vb::forms {

enum class EditKey { Own, None, Undo };

// What an edit box makes of a key that X desktops bind in their line editors (Ctrl+U deletes the line, Ctrl+K to
// its end, Ctrl+D a character, Ctrl+E goes to the end, Ctrl+Shift+Insert pastes the selection, Alt+Backspace deletes
// a character): none of these is the edit box's, which takes Alt+Backspace as undo and the rest as nothing. Own is
// every other key, which the edit box handles as usual. The key still reaches the window and the message hook.
EditKey desktopEditKey(const QKeyEvent* ke);

// Alt (without Ctrl) with a key that types a character: the window system makes it a system character, which no edit
// box types and no KeyPress reports; the key still goes down and up. AltGr (no Alt here) and Ctrl+Alt, which stands
// for AltGr on some keyboards, type their characters.
bool isSystemCharacter(const QKeyEvent* ke);

}  // namespace vb::forms
