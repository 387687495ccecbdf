// store_dump PROJECT [OUT]: the analysis store of a project (.vbp or Access export folder) after each step of the
// identity scenario, written to OUT or to standard output.
#include "store_dump.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2 || args.size() > 3) {
    std::fprintf(stderr, "usage: store_dump PROJECT [OUT]\n");
    return 2;
  }
  QString error;
  const QString dump = storedump::DumpScenario(args.at(1), &error);
  if (dump.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  if (args.size() == 2) {
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly)) return 1;
    out.write(dump.toUtf8());
    return 0;
  }
  QSaveFile out(args.at(2));
  if (!out.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(args.at(2)));
    return 1;
  }
  out.write(dump.toUtf8());
  return out.commit() ? 0 : 1;
}
