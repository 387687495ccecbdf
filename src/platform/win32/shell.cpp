#include "platform/win32/shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

namespace win32 {

namespace {
ProcessLauncher& launcher() {
  static ProcessLauncher l;
  return l;
}

QString home() {
  const QString h = qEnvironmentVariable("HOME");
  return h.isEmpty() ? QDir::homePath() : h;
}

QString dataHome() {
  const QString d = qEnvironmentVariable("XDG_DATA_HOME");
  return d.isEmpty() ? home() + QStringLiteral("/.local/share") : d;
}
}  // namespace

QString SHGetSpecialFolderPath(int csidl) {
  switch (csidl) {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
      return dataHome();
    case CSIDL_FONTS:
      return dataHome() + QStringLiteral("/fonts");
    case CSIDL_PERSONAL: {
      const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      return docs.isEmpty() ? home() : docs;
    }
    case CSIDL_DESKTOP: {
      const QString desk = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
      return desk.isEmpty() ? home() : desk;
    }
    default:
      return {};
  }
}

std::optional<qint64> StartProgram(const QString& program, const QStringList& arguments,
                                   const QString& workingDirectory) {
  if (program.isEmpty()) return std::nullopt;
  if (launcher()) return launcher()(program, arguments, workingDirectory);
  qint64 pid = 0;
  if (!QProcess::startDetached(program, arguments, workingDirectory, &pid)) return std::nullopt;
  return pid;
}

bool OpenWithAssociatedProgram(const QString& pathOrUrl) {
  if (pathOrUrl.isEmpty()) return false;
  const QUrl url(pathOrUrl, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  QString target;
  bool localFile = false;
  if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                        scheme == QLatin1String("mailto") || scheme == QLatin1String("file"))) {
    target = url.toString(QUrl::FullyEncoded);
  } else {
    const QFileInfo info(pathOrUrl);
    if (!info.exists()) return false;
    target = info.absoluteFilePath();
    localFile = true;
  }
  if (StartProgram(QStringLiteral("xdg-open"), {target})) return true;
  const QString suffix = QFileInfo(target).suffix().toLower();
  if (localFile && (suffix == u"txt" || suffix == u"log")) return StartTextViewer(target).has_value();
  return false;
}

std::optional<qint64> StartTextViewer(const QString& path) {
  const QString name = QStringLiteral("vyx_notepad");
  QString program = QCoreApplication::applicationDirPath() + u'/' + name;
  if (!QFileInfo(program).isExecutable()) program = QStandardPaths::findExecutable(name);
  if (program.isEmpty()) program = name;  // the launcher reports that it could not start
  return StartProgram(program, {QFileInfo(path).absoluteFilePath()});
}

bool WaitForInputIdle(qint64, DWORD) { return true; }

bool IsProcessRunning(qint64 processId) {
  if (processId <= 0) return false;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  // The state follows the command name in parentheses; an ended child not yet reaped is no longer running.
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  return close > 0 && close + 2 < line.size() && line.at(close + 2) != 'Z' && line.at(close + 2) != 'X';
}

QString GetComputerName() { return QSysInfo::machineHostName().toUpper(); }

void setProcessLauncher(ProcessLauncher l) { launcher() = std::move(l); }

}  // namespace win32
