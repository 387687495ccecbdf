#include "platform/win32/sound.h"

#include <QApplication>
#include <QGuiApplication>

#ifdef VYX_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace win32 {

namespace {
QStringList& log() {
  static QStringList l;
  return l;
}

int& bellCount() {
  static int n = 0;
  return n;
}

// The sounds the desktop itself makes, by their aliases.
bool systemSound(const QString& alias) {
  static const QStringList known{QStringLiteral("SystemDefault"),    QStringLiteral(".Default"),
                                 QStringLiteral("SystemHand"),       QStringLiteral("SystemQuestion"),
                                 QStringLiteral("SystemExclamation"), QStringLiteral("SystemAsterisk")};
  return known.contains(alias, Qt::CaseInsensitive);
}

// Rings the desktop's bell: the X server's on an X desktop, the toolkit's elsewhere.
void ringBell() {
  ++bellCount();
#ifdef VYX_HAVE_XCB
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) {
      xcb_bell(c, 0);
      xcb_flush(c);
      return;
    }
  }
#endif
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}
}  // namespace

bool PlaySound(const QString& alias, qintptr, DWORD) {
  if (alias.isEmpty()) return true;  // stops the sound playing: nothing plays on after its bell
  log() << alias;
  if (systemSound(alias)) ringBell();
  return true;
}

bool MessageBeep(UINT type) {
  switch (type & 0xF0) {
    case 16: return PlaySound(QStringLiteral("SystemHand"), 0, SND_ALIAS | SND_ASYNC);
    case 32: return PlaySound(QStringLiteral("SystemQuestion"), 0, SND_ALIAS | SND_ASYNC);
    case 48: return PlaySound(QStringLiteral("SystemExclamation"), 0, SND_ALIAS | SND_ASYNC);
    case 64: return PlaySound(QStringLiteral("SystemAsterisk"), 0, SND_ALIAS | SND_ASYNC);
    default: return PlaySound(QStringLiteral("SystemDefault"), 0, SND_ALIAS | SND_ASYNC);
  }
}

void Beep() {
  log() << QStringLiteral("Beep");
  ringBell();
}

QStringList Sounds::played() { return log(); }
int Sounds::bells() { return bellCount(); }
void Sounds::reset() {
  log().clear();
  bellCount() = 0;
}

}  // namespace win32
