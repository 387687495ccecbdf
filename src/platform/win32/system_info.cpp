#include "platform/win32/system_info.h"

#include <QGuiApplication>
#include <QScreen>

namespace win32 {

namespace {
struct Fixed {
  QRect screen;
  QRect work;
  DWORD lockTimeout = 200000;
};
Fixed& fixed() {
  static Fixed f;
  return f;
}

LOGFONT uiFont() {
  LOGFONT lf;
  lf.lfHeight = -12;  // 9 points
  lf.lfFaceName = QStringLiteral("IPAPGothic");
  return lf;
}
}  // namespace

void SystemInfo::setScreen(const QRect& screen, const QRect& workArea) {
  fixed().screen = screen;
  fixed().work = workArea.isEmpty() ? screen : workArea;
}

QRect SystemInfo::screen() {
  if (!fixed().screen.isEmpty()) return fixed().screen;
  if (qGuiApp && QGuiApplication::primaryScreen()) return QGuiApplication::primaryScreen()->geometry();
  return QRect(0, 0, 1024, 768);
}

QRect SystemInfo::workArea() {
  if (!fixed().screen.isEmpty()) return fixed().work;
  if (qGuiApp && QGuiApplication::primaryScreen()) return QGuiApplication::primaryScreen()->availableGeometry();
  return QRect(0, 0, 1024, 768);
}

QRect SystemInfo::workAreaOf(const QRect& window) {
  if (!fixed().screen.isEmpty() || !qGuiApp) return workArea();
  QScreen* best = nullptr;
  qint64 bestArea = 0;
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect common = s->geometry().intersected(window);
    const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
    if (area > bestArea) {
      best = s;
      bestArea = area;
    }
  }
  if (!best) {  // off every screen: the nearest one
    qint64 nearest = -1;
    for (QScreen* s : QGuiApplication::screens()) {
      const QPoint d = s->geometry().center() - window.center();
      const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
      if (nearest < 0 || distance < nearest) {
        best = s;
        nearest = distance;
      }
    }
  }
  return best ? best->availableGeometry() : workArea();
}

void SystemInfo::reset() { fixed() = Fixed{}; }

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return SystemInfo::screen().width();
    case SM_CYSCREEN: return SystemInfo::screen().height();
    case SM_CXFULLSCREEN: return SystemInfo::workArea().width();
    case SM_CYFULLSCREEN: return SystemInfo::workArea().height() - 23;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CYMENU: return 20;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 19;
    default: return 0;
  }
}

bool SystemParametersInfo(UINT action, UINT, RECT* rect, UINT) {
  if (action != SPI_GETWORKAREA || !rect) return false;
  const QRect w = SystemInfo::workArea();
  *rect = RECT{w.left(), w.top(), w.left() + w.width(), w.top() + w.height()};
  return true;
}

bool SystemParametersInfo(UINT action, UINT param, DWORD* value, UINT) {
  if (action == SPI_GETFOREGROUNDLOCKTIMEOUT && value) {
    *value = fixed().lockTimeout;
    return true;
  }
  if (action == SPI_SETFOREGROUNDLOCKTIMEOUT) {
    // The value travels in the pointer argument in the original call; here it is the param or the value.
    fixed().lockTimeout = value ? *value : param;
    return true;
  }
  return false;
}

bool SystemParametersInfo(UINT action, UINT, NONCLIENTMETRICS* m, UINT) {
  if (action != SPI_GETNONCLIENTMETRICS || !m) return false;
  m->iCaptionHeight = GetSystemMetrics(SM_CYCAPTION);
  m->iMenuHeight = GetSystemMetrics(SM_CYMENU);
  m->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  m->lfCaptionFont = m->lfMenuFont = m->lfStatusFont = m->lfMessageFont = uiFont();
  m->lfCaptionFont.lfWeight = 700;
  return true;
}

bool GetVersionEx(OSVERSIONINFO& info) {
  if (info.dwOSVersionInfoSize < 148) return false;
  info.dwMajorVersion = 10;
  info.dwMinorVersion = 0;
  info.dwBuildNumber = 19045;
  info.dwPlatformId = 2;
  info.szCSDVersion = QString(128, QChar(0));
  return true;
}

COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    default: return 0;
  }
}

int TwipsPerPixelX() { return 15; }
int TwipsPerPixelY() { return 15; }

QString menuBarStyleSheet() {
  return QStringLiteral("QMenuBar::item:selected { background: palette(highlight); color: palette(highlighted-text); }");
}

QString menuSeparatorStyleSheet() {
  const auto rgb = [](COLORREF c) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
  };
  return QStringLiteral("QMenu::separator { height: 0px; margin: 3px 1px 4px 1px; border-top: 1px solid %1;"
                        " border-bottom: 1px solid %2; }")
      .arg(rgb(GetSysColor(COLOR_BTNSHADOW)), rgb(GetSysColor(COLOR_BTNHIGHLIGHT)));
}

}  // namespace win32
