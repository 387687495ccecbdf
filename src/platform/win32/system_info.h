// What the system tells about itself: screen and work area, metrics, colours, the version, the foreground lock
// timeout and the fixed 15 twips per pixel. Tests fix the screen so nothing depends on the display.
#pragma once

#include "platform/win32/win32_types.h"

#include <QRect>
#include <QString>

namespace win32 {

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CYSMCAPTION = 51;

constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETFOREGROUNDLOCKTIMEOUT = 0x2000;
constexpr UINT SPI_SETFOREGROUNDLOCKTIMEOUT = 0x2001;

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;

struct NONCLIENTMETRICS {
  int iCaptionHeight = 0;
  int iMenuHeight = 0;
  int iScrollWidth = 0;
  LOGFONT lfCaptionFont;
  LOGFONT lfMenuFont;
  LOGFONT lfStatusFont;
  LOGFONT lfMessageFont;
};

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize = 148;
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  QString szCSDVersion;  // 128 characters, padded with NUL characters
};

int GetSystemMetrics(int index);
bool SystemParametersInfo(UINT action, UINT param, RECT* rect, UINT winIni);
bool SystemParametersInfo(UINT action, UINT param, DWORD* value, UINT winIni);  // the foreground lock timeout
bool SystemParametersInfo(UINT action, UINT param, NONCLIENTMETRICS* metrics, UINT winIni);
bool GetVersionEx(OSVERSIONINFO& info);
COLORREF GetSysColor(int index);
int TwipsPerPixelX();  // 15: the screen is taken as 96 pixels to the inch
int TwipsPerPixelY();

class SystemInfo {
 public:
  // Fixes the screen and its work area (tests); an empty screen returns to the real one.
  static void setScreen(const QRect& screen, const QRect& workArea);
  static QRect screen();
  static QRect workArea();
  // The work area of the screen that holds the most of a window's rectangle (the nearest screen's when none does).
  static QRect workAreaOf(const QRect& window);
  static void reset();
};

// The look of a menu bar's current title, as the system draws it: in menu mode (Alt let go alone, or a menu of the
// bar open) and under the pointer the title stands in the selection colours, so a bar that has taken the keys shows it.
QString menuBarStyleSheet();
// The look of a menu's separators, as the system draws them: an etched line in the middle of a band of the menu's own
// background, clear of the items on both sides (a highlighted item above it included).
QString menuSeparatorStyleSheet();

}  // namespace win32
