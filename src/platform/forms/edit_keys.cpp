#include "platform/forms/edit_keys.h"

#include <QKeyEvent>

namespace vb::forms {

EditKey desktopEditKey(const QKeyEvent* ke) {
  const Qt::KeyboardModifiers mods = ke->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier |
                                                        Qt::MetaModifier);
  switch (ke->key()) {
    case Qt::Key_U:
    case Qt::Key_K:
    case Qt::Key_D:
    case Qt::Key_E:
      return mods == Qt::ControlModifier ? EditKey::None : EditKey::Own;
    case Qt::Key_Insert:
      return mods == (Qt::ControlModifier | Qt::ShiftModifier) ? EditKey::None : EditKey::Own;
    case Qt::Key_Backspace:
      if (mods == Qt::AltModifier) return EditKey::Undo;
      return mods == (Qt::AltModifier | Qt::ShiftModifier) ? EditKey::None : EditKey::Own;
    default:
      return EditKey::Own;
  }
}

bool isSystemCharacter(const QKeyEvent* ke) {
  return (ke->modifiers() & Qt::AltModifier) && !(ke->modifiers() & Qt::ControlModifier) && !ke->text().isEmpty();
}

}  // namespace vb::forms
