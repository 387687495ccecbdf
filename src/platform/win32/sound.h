// Sounds by alias. The system sounds (a beep, the sound of a message box's icon) ring the desktop's bell; a wave file
// is not played, there being no sound output of our own. Every sound asked for is remembered, so that tests can see
// which sound a message made.
#pragma once

#include "platform/win32/win32_types.h"

#include <QStringList>

namespace win32 {

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_ALIAS = 0x00010000;

bool PlaySound(const QString& alias, qintptr module, DWORD flags);
bool MessageBeep(UINT type);  // the alias of a message box icon
void Beep();

class Sounds {
 public:
  static QStringList played();  // aliases in order; "Beep" for a beep
  static int bells();           // how often the desktop's bell was rung
  static void reset();
};

}  // namespace win32
