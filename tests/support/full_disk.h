// A disk with no room left, for the writes that must say so: a tiny tmpfs mounted over a folder in a child process
// of its own (its own user and mount namespaces, which an unprivileged user may make), so the real write path meets a
// real ENOSPC. The step runs in that child and hands back a text; nullopt when the system allows no such namespace.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>

namespace vyxtest {

inline bool writeProcFile(const char* path, const QByteArray& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
  ::close(fd);
  return ok;
}

// step(folder): folder is a tmpfs of 16 KiB.
inline std::optional<QString> onFullDisk(const std::function<QString(const QString& folder)>& step) {
  QTemporaryDir dir;
  if (!dir.isValid()) return std::nullopt;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return std::nullopt;
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(pipeFds[0]);
    QByteArray out = "!";  // no namespace
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeProcFile("/proc/self/setgroups", "deny") &&
        writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") &&
        writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1") &&
        ::mount("vyx-full", dir.path().toUtf8().constData(), "tmpfs", 0, "size=16k") == 0) {
      out = "=" + step(dir.path()).toUtf8();
    }
    for (qsizetype done = 0; done < out.size();) {
      const ssize_t w = ::write(pipeFds[1], out.constData() + done, size_t(out.size() - done));
      if (w <= 0) break;
      done += w;
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  QByteArray got;
  char buf[4096];
  for (ssize_t r; (r = ::read(pipeFds[0], buf, sizeof buf)) != 0;) {
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) break;
    got.append(buf, r);
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!got.startsWith('=')) return std::nullopt;
  return QString::fromUtf8(got.mid(1));
}

}  // namespace vyxtest
