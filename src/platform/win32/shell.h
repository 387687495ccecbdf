// Special folders mapped to their Linux homes, opening a file with its associated program, and starting a
// program. Programs always start with an argument list, never through a shell.
#pragma once

#include "platform/win32/win32_types.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace win32 {

constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_FONTS = 20;
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_LOCAL_APPDATA = 28;

// Application data → $XDG_DATA_HOME (~/.local/share), fonts → the user's font folder, documents and desktop →
// the user's folders. "" for a folder there is no home for.
QString SHGetSpecialFolderPath(int csidl);

// Starts a program; returns its process id, or nothing when it could not start. The program in front hands the
// foreground on to it: its window comes up in front with the keyboard, whatever our windows asked for before.
std::optional<qint64> StartProgram(const QString& program, const QStringList& arguments,
                                   const QString& workingDirectory = {});
// Opens a file (or a URL) with the program the desktop associates with it. A path that does not exist is
// refused; a relative path is made absolute first, so a file name can never be taken for an option.
// Before the desktop's opener starts, the desktop's associations are asked whether an installed program opens the
// file's type (for a web page, also a web browser: BROWSER or one of the usual ones); where none does, nothing
// starts and false comes back at once, so the caller can say so while the user still waits on the command.
// Where the desktop has no program or no opener, a text file (.txt, .log) opens in the plain-text viewer, as text
// files do on the system the add-in was written for.
// Returns false when nothing could start. The opener then runs the program without holding the caller up: when it
// still ends with an error within the few seconds that takes (the program failed), `failed` is called later from
// the event loop (a text file then goes to the plain-text viewer first).
bool OpenWithAssociatedProgram(const QString& pathOrUrl, std::function<void()> failed = {});
// Whether the desktop has an installed program to open a file (a path or a file URL) or a URL: a desktop entry
// that the desktop's associations name for its type, or that says it opens the type, whose program is installed;
// for a web page, also a web browser (one named in BROWSER, or one of the usual graphical ones).
bool DesktopHasProgramFor(const QString& pathOrUrl);
// Starts the platform's plain-text viewer (the program that stands for Notepad, installed beside the running
// program) on a file; returns the viewer's own process id, or nothing when it could not start.
std::optional<qint64> StartTextViewer(const QString& path);
bool WaitForInputIdle(qint64 processId, DWORD ms);
// Whether the process of that id still runs (what opening it with query access tells).
bool IsProcessRunning(qint64 processId);  // a started program is taken as ready at once
QString GetComputerName();

// Tests replace the launcher to see what would start. It returns the process id, or nothing on failure. It stands
// for the desktop too: nothing is asked of the desktop's associations while it is set.
using ProcessLauncher =
    std::function<std::optional<qint64>(const QString& program, const QStringList& arguments, const QString& dir)>;
void setProcessLauncher(ProcessLauncher launcher);  // empty = start for real (detached)

}  // namespace win32
