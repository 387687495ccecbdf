// The installer's package reader: a package file as it is (it starts with "PK"), or its files as a folder (see
// fuzz::splitFiles, "manifest.json" among them), zipped here so the manifest is reached without the zip's
// checksums in the way. Its manifest is read, and a package that registers no library is installed into a
// folder of the scratch folder. (A library to register would be loaded into this process: such packages are
// only read.)
#include "fuzz_support.h"

#include "platform/installer/package.h"
#include "platform/word/zip_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString folder = fuzz::freshFolder(QStringLiteral("package"));
  const QString path = folder + QStringLiteral("/Vyx_Acs_1.0.msi");
  if (input.startsWith("PK")) {
    if (!fuzz::writeFile(path, input)) return 0;
  } else {
    vb::word::ZipParts parts;
    for (const fuzz::InputFile& f : fuzz::splitFiles(input, QString::fromLatin1(installer::kManifestName)))
      parts.put(f.name, f.bytes);
    if (!vb::word::writeZip(path, parts, nullptr)) return 0;
  }
  QString error;
  const std::optional<installer::Manifest> manifest = installer::ReadManifest(path, &error);
  if (!manifest || !manifest->registered.isEmpty()) return 0;
  (void)installer::InstallPackage(path, folder + QStringLiteral("/Program Files/Vyx"), nullptr, &error);
  return 0;
}
