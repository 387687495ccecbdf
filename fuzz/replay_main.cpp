// Replays kept inputs through a fuzz target without libFuzzer: every file named on the command line, and every
// file in every folder named there. A crash or a sanitizer report ends the program as it would end the fuzzer.
#include "fuzz_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  QStringList files;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (QFileInfo(arg).isDir()) {
      QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
      QStringList found;
      while (it.hasNext()) found << it.next();
      found.sort();
      files << found;
    } else {
      files << arg;
    }
  }
  int ran = 0;
  for (const QString& path : files) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
      return 1;
    }
    const QByteArray bytes = f.readAll();
    std::fprintf(stderr, "replaying %s\n", qPrintable(path));
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    ++ran;
  }
  std::fprintf(stderr, "%d inputs replayed\n", ran);
  return 0;
}
