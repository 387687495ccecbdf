#include "platform/win32/shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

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

// How long the desktop's opener may take to find a program before it is taken to have found one: an opener that
// finds none ends at once; one that found a program may keep running it in the foreground for as long as it shows.
constexpr qint64 kOpenerLookupMs = 5000;

// Starts the desktop's opener as a child of ours, so that its exit status can be read.
std::optional<qint64> spawnOpener(const QString& program, const QStringList& arguments) {
  std::vector<QByteArray> args{program.toLocal8Bit()};
  for (const QString& a : arguments) args.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
  return pid;
}

// Reaps the started opener from the event loop; an exit with an error while it was still looking calls `failed`.
// A process that is not a child of ours (a test's launcher stands for the start) is not watched.
void watchOpener(pid_t pid, std::function<void()> failed) {
  auto* poll = new QTimer(QCoreApplication::instance());
  auto since = std::make_shared<QElapsedTimer>();
  since->start();
  poll->setInterval(50);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, pid, since, failed = std::move(failed)] {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == 0) {
      if (since->elapsed() > kOpenerLookupMs) poll->setInterval(1000);  // it runs the program: reap it later
      return;
    }
    poll->stop();
    poll->deleteLater();
    const bool error = done != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    if (done == pid && error && since->elapsed() <= kOpenerLookupMs && failed) failed();
  });
  poll->start();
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

bool OpenWithAssociatedProgram(const QString& pathOrUrl, std::function<void()> failed) {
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
  const QString suffix = QFileInfo(target).suffix().toLower();
  const bool text = localFile && (suffix == u"txt" || suffix == u"log");
  const QString opener = QStringLiteral("xdg-open");
  const std::optional<qint64> pid =
      launcher() ? launcher()(opener, {target}, QString()) : spawnOpener(opener, {target});
  if (!pid) return text && StartTextViewer(target).has_value();
  watchOpener(pid_t(*pid), [target, text, failed = std::move(failed)] {
    if (text && StartTextViewer(target)) return;
    if (failed) failed();
  });
  return true;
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
