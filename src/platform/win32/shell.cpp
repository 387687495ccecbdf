#include "platform/win32/shell.h"

#include "platform/scripting/app_paths.h"
#include "platform/win32/window_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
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

// How long the desktop's opener may take to find and start a program before an error it ends with is no longer a
// failure to open: one that found a program may keep running it in the foreground for as long as it shows, and end
// with whatever the program ends with once the user closes it. A busy machine takes seconds to get that far.
constexpr qint64 kOpenerLookupMs = 15000;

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

// --- what the desktop opens a file with: the associations of the desktop's menu specification --------------------

// A search path of the desktop (":"-separated), or its default when unset or empty.
QStringList searchPath(const char* variable, const QString& fallback) {
  QString value = qEnvironmentVariable(variable);
  if (value.isEmpty()) value = fallback;
  return value.split(u':', Qt::SkipEmptyParts);
}
QString configHome() {
  const QString c = qEnvironmentVariable("XDG_CONFIG_HOME");
  return c.isEmpty() ? home() + QStringLiteral("/.config") : c;
}
// The folders holding desktop entries, the user's first.
QStringList applicationFolders() {
  QStringList folders{vb::DataHome() + QStringLiteral("/applications")};
  for (const QString& d : searchPath("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
    folders << d + QStringLiteral("/applications");
  return folders;
}

// A program named by a command's first word: an executable path, or a name found on PATH; "" when not installed.
QString installedProgram(const QString& command) {
  QString first = command.trimmed();
  if (first.startsWith(u'"')) first = first.mid(1, first.indexOf(u'"', 1) - 1);
  else first = first.section(u' ', 0, 0, QString::SectionSkipEmpty);
  if (first.isEmpty()) return {};
  if (first.contains(u'/')) return QFileInfo(first).isExecutable() && QFileInfo(first).isFile() ? first : QString();
  return QStandardPaths::findExecutable(first);
}

// The keys of a desktop entry's "[Desktop Entry]" group (values as written: they are not unescaped).
QHash<QString, QString> desktopEntry(const QString& path) {
  QHash<QString, QString> keys;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > (qint64(1) << 20)) return keys;
  bool inEntry = false;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(u'[')) {
      inEntry = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (inEntry && eq > 0 && !line.startsWith(u'#')) keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
  }
  return keys;
}

// Whether a desktop entry of that id ("vendor-app.desktop", also found as "vendor/app.desktop") is installed: its
// file is in an applications folder and the program it starts is there.
bool entryInstalled(const QString& id) {
  if (!id.endsWith(QLatin1String(".desktop"))) return false;
  QStringList names{id};
  if (const qsizetype dash = id.indexOf(u'-'); dash > 0) names << QString(id).replace(dash, 1, u'/');
  for (const QString& folder : applicationFolders()) {
    for (const QString& name : names) {
      const QString path = folder + u'/' + name;
      if (!QFileInfo(path).isFile()) continue;
      const QHash<QString, QString> entry = desktopEntry(path);
      if (entry.value(QStringLiteral("Hidden")) == QLatin1String("true")) return false;
      const QString tryExec = entry.value(QStringLiteral("TryExec"));
      if (!tryExec.isEmpty() && installedProgram(tryExec).isEmpty()) return false;
      return !installedProgram(entry.value(QStringLiteral("Exec"))).isEmpty();
    }
  }
  return false;
}

// The ids listed for a type in a "<type>=a.desktop;b.desktop;" line of the named groups of an associations file.
QStringList listedFor(const QString& path, const QString& type, const QStringList& groups) {
  QStringList ids;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > (qint64(4) << 20)) return ids;
  bool inGroup = false;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(u'[')) {
      inGroup = groups.contains(line);
      continue;
    }
    if (inGroup && line.startsWith(type + u'='))
      ids << line.mid(type.size() + 1).split(u';', Qt::SkipEmptyParts);
  }
  return ids;
}

// Whether the desktop has an installed program for a type: one its associations name (the user's and the system's
// "mimeapps.list", also those of the running desktop, "defaults.list" and the entries' cache), or an entry that
// says it opens the type.
bool programForType(const QString& type) {
  if (type.isEmpty()) return false;
  QStringList prefixes;
  for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
    prefixes << desktop.toLower() + u'-';
  prefixes << QString();
  QStringList lists;
  for (const QString& dir : QStringList{configHome()} + searchPath("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
    for (const QString& prefix : prefixes) lists << dir + u'/' + prefix + QStringLiteral("mimeapps.list");
  for (const QString& folder : applicationFolders())
    for (const QString& prefix : prefixes) lists << folder + u'/' + prefix + QStringLiteral("mimeapps.list");
  const QStringList associations{QStringLiteral("[Default Applications]"), QStringLiteral("[Added Associations]")};
  for (const QString& list : lists)
    for (const QString& id : listedFor(list, type, associations))
      if (entryInstalled(id)) return true;
  for (const QString& folder : applicationFolders()) {
    for (const char* cache : {"defaults.list", "mimeinfo.cache"}) {
      const QStringList groups{QStringLiteral("[Default Applications]"), QStringLiteral("[MIME Cache]")};
      for (const QString& id : listedFor(folder + u'/' + QLatin1String(cache), type, groups))
        if (entryInstalled(id)) return true;
    }
    // Entries the cache does not know yet.
    QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QHash<QString, QString> entry = desktopEntry(path);
      if (!entry.value(QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts).contains(type)) continue;
      if (entry.value(QStringLiteral("Hidden")) == QLatin1String("true")) continue;
      if (!installedProgram(entry.value(QStringLiteral("Exec"))).isEmpty()) return true;
    }
  }
  return false;
}

// Whether a web browser is there to show a page: one named in BROWSER, or one of the usual graphical browsers the
// desktop's opener tries.
bool webBrowser() {
  for (QString browser : qEnvironmentVariable("BROWSER").split(u':', Qt::SkipEmptyParts)) {
    browser.replace(QLatin1String("%s"), QString());
    const QString program = installedProgram(browser);
    if (!program.isEmpty() && QFileInfo(program).fileName() != QLatin1String("xdg-open")) return true;
  }
  for (const char* name : {"x-www-browser", "firefox", "firefox-esr", "iceweasel", "seamonkey", "mozilla", "epiphany",
                           "konqueror", "chromium", "chromium-browser", "google-chrome"})
    if (!QStandardPaths::findExecutable(QLatin1String(name)).isEmpty()) return true;
  return false;
}

// The desktop's opener hands a local page to the program without the section after '#'. A small page of our own,
// in a folder of this process that only its user can read, sends the program on to the page at its section.
std::optional<QString> pageLeadingTo(const QUrl& section) {
  static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vyx-pages-XXXXXX"));
  static int pages = 0;
  if (!folder.isValid()) return std::nullopt;
  const QString address = section.toString(QUrl::FullyEncoded).toHtmlEscaped();
  const QString text =
      QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                     "<meta http-equiv=\"refresh\" content=\"0; url=%1\">"
                     "<script>location.replace(\"%1\");</script></head>\n"
                     "<body><a href=\"%1\">%1</a></body></html>\n")
          .arg(address);
  QSaveFile page(folder.filePath(QStringLiteral("page-%1.html").arg(++pages)));
  if (!page.open(QIODevice::WriteOnly)) return std::nullopt;
  const QByteArray bytes = text.toUtf8();
  if (page.write(bytes) != bytes.size() || !page.commit()) return std::nullopt;
  return page.fileName();
}

}  // namespace

bool DesktopHasProgramFor(const QString& pathOrUrl) {
  const QUrl url(pathOrUrl, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  const bool remote = url.isValid() && !scheme.isEmpty() && scheme != QLatin1String("file") && scheme.size() > 1;
  if (remote) {
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    return programForType(QStringLiteral("x-scheme-handler/") + scheme) || (web && webBrowser());
  }
  const QString path = scheme == QLatin1String("file") ? url.toLocalFile() : pathOrUrl;
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
  QStringList names{type.name()};
  names << type.aliases();
  for (const QString& name : names)
    if (programForType(name)) return true;
  const QString suffix = QFileInfo(path).suffix().toLower();
  const bool page = type.inherits(QStringLiteral("text/html")) || suffix == u"html" || suffix == u"htm";
  return page && webBrowser();
}

QString SHGetSpecialFolderPath(int csidl) {
  switch (csidl) {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
      return vb::DataHome();
    case CSIDL_FONTS:
      return vb::DataHome() + QStringLiteral("/fonts");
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
  qint64 pid = 0;
  if (launcher()) {
    const std::optional<qint64> started = launcher()(program, arguments, workingDirectory);
    if (!started) return std::nullopt;
    pid = *started;
  } else if (!QProcess::startDetached(program, arguments, workingDirectory, &pid)) {
    return std::nullopt;
  }
  WindowRegistry::instance().handForegroundOn();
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
    if (scheme == QLatin1String("file") && url.hasFragment() && !url.fragment().isEmpty()) {
      const std::optional<QString> page = pageLeadingTo(url);
      if (!page) return false;
      target = *page;
      localFile = true;
    }
  } else {
    const QFileInfo info(pathOrUrl);
    if (!info.exists()) return false;
    target = info.absoluteFilePath();
    localFile = true;
  }
  const QString suffix = QFileInfo(target).suffix().toLower();
  const bool text = localFile && (suffix == u"txt" || suffix == u"log");
  const QString opener = QStringLiteral("xdg-open");
  // Asked before the opener starts, so that the caller can say at once that nothing will show.
  if (!launcher() && !DesktopHasProgramFor(target)) return text && StartTextViewer(target).has_value();
  const std::optional<qint64> pid =
      launcher() ? launcher()(opener, {target}, QString()) : spawnOpener(opener, {target});
  if (!pid) return text && StartTextViewer(target).has_value();
  WindowRegistry::instance().handForegroundOn();  // the program the opener starts comes up in front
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
