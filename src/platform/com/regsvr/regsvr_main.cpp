// vyx_regsvr [-u] [-s] LIBRARY...: registers (or with -u removes) the classes a shared library serves in the class
// registry, by running the library's own DllRegisterServer / DllUnregisterServer. -s prints nothing on success.
#include "platform/com/class_registry.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bool unregister = false;
  bool silent = false;
  QStringList libraries;
  for (const QString& arg : app.arguments().mid(1)) {
    const QString a = arg.toLower();
    if (a == QLatin1String("-u") || a == QLatin1String("/u")) {
      unregister = true;
    } else if (a == QLatin1String("-s") || a == QLatin1String("/s")) {
      silent = true;
    } else if (a.startsWith(QLatin1Char('-'))) {
      std::fprintf(stderr, "usage: vyx_regsvr [-u] [-s] LIBRARY...\n");
      return 2;
    } else {
      libraries.append(arg);
    }
  }
  if (libraries.isEmpty()) {
    std::fprintf(stderr, "usage: vyx_regsvr [-u] [-s] LIBRARY...\n");
    return 2;
  }
  int failures = 0;
  for (const QString& lib : libraries) {
    QString message;
    const com::HRESULT hr = com::RegisterServerLibrary(lib, unregister, &message);
    if (com::Failed(hr)) {
      ++failures;
      std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    } else if (!silent) {
      std::printf("%s\n", message.toLocal8Bit().constData());
    }
  }
  return failures == 0 ? 0 : 1;
}
