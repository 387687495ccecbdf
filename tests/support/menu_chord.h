// A chord typed as a hand types it into a window that shows a menu bar: the modifier goes down, the key is clicked
// with it held, and the modifier goes up where the keyboard is afterwards. Gives the title of the menu the chord
// opened (closed again at once), or an empty text when it opened none.
#pragma once

#include "support/in_event_loop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

inline QString chordOpensMenu(QWidget* keys, QWidget* fallback, Qt::Key held, Qt::Key key, Qt::KeyboardModifiers mods) {
  inEventLoop([&] { QTest::keyPress(keys, held); });
  inEventLoop([&] { QTest::keyClick(keys, key, mods); });
  QString opened;
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    opened = menu->title();
    menu->close();
    QCoreApplication::processEvents();
  }
  // The modifier goes up where the keyboard is now (a dialog that had it may be gone).
  inEventLoop([&] {
    QWidget* now = QApplication::focusWidget();
    QTest::keyRelease(now ? now : fallback, held);
  });
  return opened;
}
