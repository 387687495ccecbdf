// A key pressed with modifiers and let go in either order, one key event at a time as the keyboard gives them: the
// modifiers go down (Shift, Ctrl, Alt), then the key; then either the key comes up before its modifiers, or the
// modifiers come up first (Alt, Ctrl, Shift) and the key after them, with nothing held any more.
#pragma once

#include <QCoreApplication>
#include <QTest>

namespace vyxtest {

enum class LetGo { KeyFirst, ModifiersFirst };

inline void pressAndLetGo(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods, LetGo order) {
  const std::pair<Qt::Key, Qt::KeyboardModifier> modifiers[] = {
      {Qt::Key_Shift, Qt::ShiftModifier}, {Qt::Key_Control, Qt::ControlModifier}, {Qt::Key_Alt, Qt::AltModifier}};
  Qt::KeyboardModifiers held;
  for (const auto& [k, m] : modifiers)
    if (mods & m) {
      QTest::simulateEvent(w, true, k, held, QString(), false);
      held |= m;
    }
  QTest::simulateEvent(w, true, key, held, QString(), false);
  if (order == LetGo::KeyFirst) QTest::simulateEvent(w, false, key, held, QString(), false);
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
    if (mods & it->second) {
      QTest::simulateEvent(w, false, it->first, held, QString(), false);
      held &= ~it->second;
    }
  if (order == LetGo::ModifiersFirst) QTest::simulateEvent(w, false, key, held, QString(), false);
  QCoreApplication::processEvents();
}

}  // namespace vyxtest
