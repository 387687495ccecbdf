// The common dialogs: open and save a file, choose a colour, a font or a folder. On Qt dialogs in the program;
// answered by the modal runner in tests, with the request kinds "OpenFile", "SaveFile", "Color", "Font" and
// "Folder" (answers: a path; a COLORREF or {"color", "custom"}; a QFont; a path; no answer = cancelled).
#pragma once

#include "platform/win32/win32_types.h"

#include <QStringList>

#include <array>
#include <optional>

namespace win32 {

constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_CREATEPROMPT = 0x2000;

struct OPENFILENAME {
  HWND hwndOwner = 0;
  QString lpstrFilter;   // "Name|*.a;*.b|..." or the same parts separated by NUL characters
  int nFilterIndex = 1;  // 1-based; set to the filter the user chose
  QString lpstrFile;     // the initial file name in, the chosen path out
  QString lpstrInitialDir;
  QString lpstrTitle;
  QString lpstrDefExt;   // added to a saved name that has no extension
  DWORD Flags = 0;
};

bool GetOpenFileName(OPENFILENAME& ofn);
// The must-exist flag does not apply to saving: a new file cannot exist yet.
bool GetSaveFileName(OPENFILENAME& ofn);

constexpr DWORD CC_RGBINIT = 0x1;
constexpr DWORD CC_FULLOPEN = 0x2;

struct CHOOSECOLOR {
  HWND hwndOwner = 0;
  COLORREF rgbResult = 0;
  std::array<COLORREF, 16> custColors{};  // written back when the dialog closes with OK
  DWORD Flags = 0;
};

bool ChooseColor(CHOOSECOLOR& cc);

constexpr DWORD CF_SCREENFONTS = 0x1;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x40;
constexpr DWORD CF_EFFECTS = 0x100;
constexpr DWORD CF_NOVERTFONTS = 0x01000000;
constexpr DWORD CF_LIMITSIZE = 0x2000;

struct CHOOSEFONT {
  HWND hwndOwner = 0;
  LOGFONT lf;
  int iPointSize = 0;  // tenths of a point, out
  DWORD Flags = 0;
  COLORREF rgbColors = 0;
  int nSizeMin = 0;  // points, with CF_LIMITSIZE
  int nSizeMax = 0;
};

bool ChooseFont(CHOOSEFONT& cf);

constexpr UINT BIF_RETURNONLYFSDIRS = 0x1;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x40;  // the new style: with a button that makes a new folder

struct BROWSEINFO {
  HWND hwndOwner = 0;
  QString lpszTitle;    // the prompt, shown above the folders (the window's title is the system's own)
  QString initialPath;  // the folder selected when the dialog opens; empty: the top of the tree, nothing chosen
  UINT ulFlags = 0;
};

std::optional<QString> SHBrowseForFolder(const BROWSEINFO& bi);

// "Name|*.a;*.b|All|*.*" (or NUL-separated) as Qt name filters: "Name (*.a *.b)", "All (*.*)".
QStringList qtNameFilters(const QString& filter);

}  // namespace win32
