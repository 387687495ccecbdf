// What every fuzz target shares: a Qt application on the offscreen platform, a fixed environment and a private
// scratch folder for the files a target writes its input into.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// The scratch folder of this process (removed at exit).
QString scratch();
// An empty folder of the given name inside the scratch folder (emptied when it exists).
QString freshFolder(const QString& name);
// Writes the bytes to the file, making its folder; false when that fails.
bool writeFile(const QString& path, const QByteArray& bytes);

// The input of a target that reads several files: "@@@ <name>" lines (ending in LF) start files; bytes before the
// first such line belong to a file of the given default name. Names are kept inside the folder: a name with an
// empty, "." or ".." part, a backslash or a control character is replaced by "f<n>"; at most 32 files.
struct InputFile {
  QString name;
  QByteArray bytes;
};
QList<InputFile> splitFiles(const QByteArray& input, const QString& defaultName);

}  // namespace fuzz
