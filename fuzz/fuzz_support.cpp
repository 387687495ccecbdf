#include "fuzz_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_scratch;
std::unique_ptr<QApplication> g_app;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (g_app) return 0;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("TZ", "UTC", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  // Every input writes and removes files, and the savers flush them to disk: in memory (where the system has a
  // memory-backed folder) that costs next to nothing, on a busy disk it costs most of a run.
  const QFileInfo shm(QStringLiteral("/dev/shm"));
  g_scratch = shm.isDir() && shm.isWritable()
                  ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/vyx-fuzz-XXXXXX"))
                  : std::make_unique<QTemporaryDir>();
  if (!g_scratch->isValid()) abort();
  // The targets' data folder, class registry and home lie in the scratch folder, never the user's.
  const QByteArray root = g_scratch->path().toLocal8Bit();
  setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
  setenv("VYX_REGISTRY", (root + "/registry").constData(), 1);
  setenv("HOME", (root + "/home").constData(), 1);
  static int qtArgc = 1;
  static char name[] = "fuzz";
  static char* qtArgv[] = {name, nullptr};
  (void)argc;
  (void)argv;
  // Warnings of Qt and of the readers would only slow the runs down; a fatal message still ends the program.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtFatalMsg) {
      std::fprintf(stderr, "fatal: %s\n", qPrintable(msg));
      std::abort();
    }
  });
  g_app = std::make_unique<QApplication>(qtArgc, qtArgv);
  std::atexit([] {
    g_app.reset();
    g_scratch.reset();
  });
  return 0;
}

namespace fuzz {

QString scratch() { return g_scratch->path(); }

QString freshFolder(const QString& name) {
  QDir dir(scratch() + u'/' + name);
  if (dir.exists()) dir.removeRecursively();
  QDir().mkpath(dir.path());
  return dir.path();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

namespace {

QString safeName(const QByteArray& raw, int n) {
  const QString name = QString::fromUtf8(raw).trimmed();
  bool ok = !name.isEmpty() && name.size() <= 120 && !name.startsWith(u'/');
  for (QChar c : name)
    if (c.unicode() < 0x20 || c == u'\\' || c == QChar(0xFFFD) || c == u'\x7f') ok = false;
  for (const QString& part : name.split(u'/'))
    if (part.isEmpty() || part == u"." || part == u"..") ok = false;
  return ok ? name : QStringLiteral("f%1").arg(n);
}

}  // namespace

QList<InputFile> splitFiles(const QByteArray& input, const QString& defaultName) {
  QList<InputFile> files;
  const QByteArray marker("@@@ ");
  qsizetype pos = 0;
  if (!input.startsWith(marker)) {
    qsizetype next = input.indexOf("\n" + marker);
    const qsizetype end = next < 0 ? input.size() : next + 1;
    files.append({defaultName, input.left(end)});
    pos = end;
  }
  while (pos < input.size() && files.size() < 32) {
    // At a marker line.
    const qsizetype nameEnd = input.indexOf('\n', pos);
    if (nameEnd < 0) break;
    const QByteArray rawName = input.mid(pos + marker.size(), nameEnd - pos - marker.size());
    const qsizetype next = input.indexOf("\n" + marker, nameEnd);
    const qsizetype end = next < 0 ? input.size() : next + 1;
    files.append({safeName(rawName, int(files.size())), input.mid(nameEnd + 1, end - nameEnd - 1)});
    pos = end;
  }
  return files;
}

}  // namespace fuzz
