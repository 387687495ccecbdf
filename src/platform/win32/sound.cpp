#include "platform/win32/sound.h"

namespace win32 {

namespace {
QStringList& log() {
  static QStringList l;
  return l;
}
}  // namespace

bool PlaySound(const QString& alias, qintptr, DWORD) {
  if (alias.isEmpty()) return true;  // stops the sound playing: nothing plays here
  log() << alias;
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

void Beep() { log() << QStringLiteral("Beep"); }

QStringList Sounds::played() { return log(); }
void Sounds::reset() { log().clear(); }

}  // namespace win32
