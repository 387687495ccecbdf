// A desktop of the case's own for opening files: no program for any type and no web browser of its own, until the
// case installs one (a desktop entry that opens a type, or a program named in BROWSER). The desktop's real opener
// (xdg-open) and the program's own look-up both read it; everything comes back as it was at its end.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace vyxtest {

class TestDesktop {
 public:
  TestDesktop() {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    const QString root = dir_.path();
    for (const char* sub : {"share", "config", "xdg", "bin"}) QDir(root).mkpath(QLatin1String(sub));
    QDir().mkpath(applications());
    // The machine's database of file types stays: it says what a file is, not what opens it.
    for (const QString& shared : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                                           QStandardPaths::LocateDirectory)) {
      QFile::link(shared, root + QStringLiteral("/share/mime"));
      break;
    }
    set("XDG_DATA_DIRS", root + QStringLiteral("/share"));
    set("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
    set("XDG_CONFIG_DIRS", root + QStringLiteral("/xdg"));
    unsetenv("BROWSER");
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DESKTOP_SESSION");
    // The opener looks at the desktop's associations only where there is a display.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) set("DISPLAY", QStringLiteral(":none"));
  }
  ~TestDesktop() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  TestDesktop(const TestDesktop&) = delete;
  TestDesktop& operator=(const TestDesktop&) = delete;

  // A program of the case's own: a shell script with that body, made executable; its path.
  QString program(const QString& name, const QString& body) const {
    const QString path = dir_.path() + QStringLiteral("/bin/") + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }
  // A desktop entry whose command line starts `program` on the file opens files of `type`; as the type's default
  // program (in the user's associations) too when `asDefault`.
  void opens(const QString& type, const QString& program, bool asDefault = true) {
    const QString id = QStringLiteral("vyx-test-%1.desktop").arg(++entries_);
    QFile entry(applications() + u'/' + id);
    if (entry.open(QIODevice::WriteOnly))
      entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Test %1\nExec=%2 %f\nMimeType=%3;\n")
                      .arg(entries_)
                      .arg(program, type)
                      .toUtf8());
    if (!asDefault) return;
    QFile list(dir_.path() + QStringLiteral("/config/mimeapps.list"));
    if (list.open(QIODevice::Append))
      list.write(QStringLiteral("[Default Applications]\n%1=%2\n").arg(type, id).toUtf8());
  }
  void setBrowser(const QString& command) { set("BROWSER", command); }

  // Where this machine has a web browser of its own on the path, the desktop's opener finds it whatever the
  // associations say: a case about a desktop without one cannot be made there.
  static bool machineHasWebBrowser() {
    for (const char* name : {"x-www-browser", "firefox", "firefox-esr", "iceweasel", "seamonkey", "mozilla",
                             "epiphany", "konqueror", "chromium", "chromium-browser", "google-chrome"})
      if (!QStandardPaths::findExecutable(QLatin1String(name)).isEmpty()) return true;
    return false;
  }
  // How the desktop's real opener ends on a file or URL on this desktop: its exit code (3: no program for it), or
  // -1 when it is not installed or does not end within 20 s.
  static int openerExit(const QString& target) {
    QProcess opener;
    opener.start(QStringLiteral("xdg-open"), {target});
    if (!opener.waitForStarted(5000)) return -1;
    if (!opener.waitForFinished(20000)) {
      opener.kill();
      opener.waitForFinished();
      return -1;
    }
    return opener.exitStatus() == QProcess::NormalExit ? opener.exitCode() : -1;
  }

  QString folder() const { return dir_.path(); }

 private:
  static constexpr const char* kVariables[] = {"XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "BROWSER",
                                               "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "DISPLAY"};
  static void set(const char* name, const QString& value) { setenv(name, value.toLocal8Bit().constData(), 1); }
  static QString applications() {
    return QString::fromLocal8Bit(std::getenv("XDG_DATA_HOME")) + QStringLiteral("/applications");
  }

  QTemporaryDir dir_;
  std::map<std::string, std::optional<std::string>> saved_;
  int entries_ = 0;
};

}  // namespace vyxtest
