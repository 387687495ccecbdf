#include "platform/win32/clicking_key.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace win32 {

namespace {
struct Mark {
  int key = 0;  // the Qt key whose press clicked a button, until let go or pressed anew
  Qt::KeyboardModifiers modifiers;  // and the modifiers held with it
  QElapsedTimer seen;               // since that press, or since the last repeat of it
  // The release that ended the mark: whoever hears that same release after the first one hears it as the key's too.
  const QKeyEvent* endedBy = nullptr;
  int endedKey = 0;
  quint64 endedAt = 0;
};
Mark& mark() {
  static Mark m;
  return m;
}

// A held key repeats after the keyboard's delay (a second at the most) and then faster, with no release between the
// repeats: a press of the marked key with the same modifiers that soon after the last one is a repeat, even unmarked
// as one.
constexpr qint64 kLongestRepeatDelayMs = 1000;
bool repeatOfMarked(int qtKey, Qt::KeyboardModifiers modifiers) {
  Mark& m = mark();
  if (m.key == 0 || qtKey != m.key || modifiers != m.modifiers || !m.seen.isValid() ||
      m.seen.elapsed() > kLongestRepeatDelayMs)
    return false;
  m.seen.restart();
  return true;
}

// A key press an open menu took, until the next input shows whether the menus kept the keyboard.
struct MenuPress {
  bool pending = false;
  QKeyCombination key;
  const QKeyEvent* event = nullptr;  // the press itself, which may pass on to the menu's parents
  quint64 timestamp = 0;
};
MenuPress& menuPress() {
  static MenuPress p;
  return p;
}

bool isMenu(const QObject* o) { return qobject_cast<const QMenu*>(o) || qobject_cast<const QMenuBar*>(o); }

// A pop-up menu is open, or a menu bar holds the keys (menu mode).
bool menusHaveTheKeyboard() {
  return qobject_cast<QMenu*>(QApplication::activePopupWidget()) || isMenu(QApplication::focusWidget());
}

}  // namespace

bool noteClickingKey(QKeyCombination key) {
  if (repeatOfMarked(key.key(), key.keyboardModifiers())) return false;
  Mark& m = mark();
  m.key = key.key();
  m.modifiers = key.keyboardModifiers();
  m.seen.restart();
  m.endedBy = nullptr;
  return true;
}

bool clickingKeyReleased(const QKeyEvent* e) {
  Mark& m = mark();
  if (e->type() == QEvent::KeyPress) {
    m.endedBy = nullptr;
    if (m.key != 0 && e->key() == m.key && !e->isAutoRepeat() && !repeatOfMarked(e->key(), e->modifiers())) m.key = 0;
    return false;
  }
  if (e->type() != QEvent::KeyRelease) return false;
  if (m.endedBy == e && m.endedKey == e->key() && m.endedAt == e->timestamp()) return true;
  if (m.key == 0 || e->key() != m.key) return false;
  if (!e->isAutoRepeat()) {
    m.key = 0;
    m.endedBy = e;
    m.endedKey = e->key();
    m.endedAt = e->timestamp();
  }
  return true;
}

void noteMenuKeyPress(QObject* receiver, const QKeyEvent* e) {
  if (e->type() != QEvent::KeyPress || !isMenu(receiver)) return;
  MenuPress& p = menuPress();
  p.pending = true;
  p.key = e->keyCombination();
  p.event = e;
  p.timestamp = e->timestamp();
}

void settleMenuKey(const QEvent* e) {
  MenuPress& p = menuPress();
  if (!p.pending) return;
  if (e == p.event && e->type() == QEvent::KeyPress &&
      static_cast<const QKeyEvent*>(e)->timestamp() == p.timestamp)
    return;  // the menu's press itself, passed on up
  p.pending = false;
  p.event = nullptr;
  if (!menusHaveTheKeyboard()) noteClickingKey(p.key);
}

}  // namespace win32
