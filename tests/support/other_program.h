// Another program on the same files: this test binary run again as a process of its own, running one of its
// disabled cases with the environment given. A binary that uses HeldSaveLock defines its holder's case with
// VYX_SAVE_LOCK_HOLDER_CASE() in one of its files.
#pragma once

#include "platform/vbe/exported_source.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace vyxtest {

// Starts the case (its full name, "Suite.DISABLED_Name") in a process of its own.
inline std::unique_ptr<QProcess> startOwnCase(const QString& testCase, const QMap<QString, QString>& env) {
  auto p = std::make_unique<QProcess>();
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (auto it = env.begin(); it != env.end(); ++it) e.insert(it.key(), it.value());
  p->setProcessEnvironment(e);
  p->setProcessChannelMode(QProcess::MergedChannels);
  p->start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
           {QStringLiteral("--gtest_filter=") + testCase, QStringLiteral("--gtest_also_run_disabled_tests")});
  p->waitForStarted();
  return p;
}

// Runs the case in a process of its own to its end: "" when it passed, else what it printed.
inline QString runOwnCase(const QString& testCase, const QMap<QString, QString>& env) {
  const std::unique_ptr<QProcess> p = startOwnCase(testCase, env);
  if (!p->waitForFinished(120000)) return QStringLiteral("did not end");
  if (p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0) return {};
  return QStringLiteral("exit %1\n").arg(p->exitCode()) + QString::fromLocal8Bit(p->readAll());
}

// Waits (polling) until the file is there or the time is up; whether it is.
inline bool waitForFile(const QString& path, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!QFile::exists(path)) {
    if (std::chrono::steady_clock::now() > end) return false;
    QThread::msleep(5);
  }
  return true;
}

// A third program holding the save lock of a file (the lock beside it, as every save of the file takes it) from
// construction until release() or the end of this object, however long a save of this program waits for it.
class HeldSaveLock {
 public:
  explicit HeldSaveLock(const QString& file)
      : holder_(startOwnCase(QStringLiteral("SaveLockHolder.DISABLED_HoldsTheSaveLockUntilReleased"),
                             {{QStringLiteral("VYX_HOLD_LOCK_OF"), file},
                              {QStringLiteral("VYX_HOLD_MARKERS"), markers_.path()}})) {
    held_ = waitForFile(markers_.filePath(QStringLiteral("held")), std::chrono::seconds(60));
  }
  ~HeldSaveLock() { release(); }
  HeldSaveLock(const HeldSaveLock&) = delete;
  HeldSaveLock& operator=(const HeldSaveLock&) = delete;

  bool held() const { return held_; }
  // Lets the lock go and waits for the holder to end; "" when it held the lock as told, else what it printed.
  QString release() {
    if (released_) return result_;
    released_ = true;
    QFile(markers_.filePath(QStringLiteral("release"))).open(QIODevice::WriteOnly);
    if (!holder_->waitForFinished(60000)) result_ = QStringLiteral("the holder did not end");
    else if (holder_->exitStatus() != QProcess::NormalExit || holder_->exitCode() != 0)
      result_ = QString::fromLocal8Bit(holder_->readAll());
    return result_;
  }

 private:
  QTemporaryDir markers_;
  std::unique_ptr<QProcess> holder_;
  bool held_ = false;
  bool released_ = false;
  QString result_;
};

}  // namespace vyxtest

// The holder's side of HeldSaveLock, run in the process it starts.
#define VYX_SAVE_LOCK_HOLDER_CASE()                                                                          \
  TEST(SaveLockHolder, DISABLED_HoldsTheSaveLockUntilReleased) {                                             \
    const QString file = qEnvironmentVariable("VYX_HOLD_LOCK_OF");                                           \
    const QString markers = qEnvironmentVariable("VYX_HOLD_MARKERS");                                        \
    ASSERT_FALSE(file.isEmpty());                                                                            \
    vbe::SaveLock lock(vbe::saveLockPath(file));                                                             \
    ASSERT_EQ(lock.take(file, 0).toStdString(), "");                                                         \
    ASSERT_TRUE(QFile(markers + QStringLiteral("/held")).open(QIODevice::WriteOnly));                         \
    ASSERT_TRUE(vyxtest::waitForFile(markers + QStringLiteral("/release"), std::chrono::seconds(180)));       \
  }
