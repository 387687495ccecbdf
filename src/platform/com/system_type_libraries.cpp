/*
 * Answers two questions about a library reference: whether its identifier is in a fixed table, and
 * whether its path lies in the Windows folder. The table is built on first use, and the identifier
 * lookup scans it from the front. The path test works on the text alone and never asks the file
 * system.
 */
#include "platform/com/system_type_libraries.h"

namespace com {

const QList<SystemTypeLibrary>& SystemTypeLibraries() {
  // Built by the first call; later calls return a reference to the same list, which lasts until
  // the program ends.
  static const QList<SystemTypeLibrary> kLibraries = [] {
    const std::pair<const char*, const char*> seed[] = {
        {"{00020430-0000-0000-C000-000000000046}", "OLE Automation"},
        {"{000204EF-0000-0000-C000-000000000046}", "Visual Basic For Applications"},
        {"{EA544A21-C82D-11D1-A3E4-00A0C90AEA82}", "Visual Basic runtime objects and procedures"},
        {"{FCFB3D2E-A0FA-1068-A738-08002B3371B5}", "Visual Basic objects and procedures"},
        {"{420B2830-E718-11CF-893D-00A0C9054228}", "Microsoft Scripting Runtime"},
        {"{00000200-0000-0010-8000-00AA006D2EA4}", "Microsoft ActiveX Data Objects 2.0 Library"},
        {"{00000201-0000-0010-8000-00AA006D2EA4}", "Microsoft ActiveX Data Objects 2.1 Library"},
        {"{00000205-0000-0010-8000-00AA006D2EA4}", "Microsoft ActiveX Data Objects 2.5 Library"},
        {"{00000206-0000-0010-8000-00AA006D2EA4}", "Microsoft ActiveX Data Objects 2.6 Library"},
        {"{EF53050B-882E-4776-B643-EDA472E8E3F2}", "Microsoft ActiveX Data Objects 2.7 Library"},
        {"{2A75196C-D9EB-4129-B803-931327F72D5C}", "Microsoft ActiveX Data Objects 2.8 Library"},
        {"{B691E011-1797-432E-907A-4D8C69339129}", "Microsoft ActiveX Data Objects 6.1 Library"},
        {"{00025E01-0000-0000-C000-000000000046}", "Microsoft DAO 3.6 Object Library"},
        {"{4AC9E1DA-5BAD-4AC7-86E3-24F4CDCECA28}", "Microsoft Office Access database engine Object Library"},
        {"{2DF8D04C-5BFA-101B-BDE5-00AA0044DE52}", "Microsoft Office Object Library"},
        {"{4AFFC9A0-5F99-101B-AF4E-00AA003F0F07}", "Microsoft Access Object Library"},
        {"{00020813-0000-0000-C000-000000000046}", "Microsoft Excel Object Library"},
        {"{00020905-0000-0000-C000-000000000046}", "Microsoft Word Object Library"},
        {"{50A7E9B0-70EF-11D1-B75A-00A0C90564FE}", "Microsoft Shell Controls And Automation"},
        {"{D63E0CE2-A0A2-11D0-9C02-00C04FC99C8E}", "Microsoft XML, version 2.0"},
        {"{F5078F18-C551-11D3-89B9-0000F81FE221}", "Microsoft XML, v3.0 to v6.0"},
        {"{3F4DACA0-160D-11D2-A8E9-00104B365C9F}", "Microsoft VBScript Regular Expressions 1.0"},
        {"{3F4DACA7-160D-11D2-A8E9-00104B365C9F}", "Microsoft VBScript Regular Expressions 5.5"},
        {"{6B7E6392-850A-101B-AFC0-4210102A8DA7}", "Microsoft Windows Common Controls 5.0"},
        {"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}", "Microsoft Windows Common Controls 6.0"},
        {"{86CF1D34-0C5F-11D2-A9FC-0000F8754DA1}", "Microsoft Windows Common Controls-2 6.0"},
        {"{38911DA0-E448-11D0-84A3-00DD01104159}", "Microsoft Windows Common Controls-3 6.0"},
    };
    QList<SystemTypeLibrary> out;
    for (const auto& [libid, name] : seed) out.append({QUuid::fromString(QLatin1String(libid)), QString::fromLatin1(name)});
    return out;
  }();
  return kLibraries;
}

std::optional<SystemTypeLibrary> FindSystemTypeLibrary(const QUuid& libid) {
  if (libid.isNull()) return std::nullopt;
  for (const SystemTypeLibrary& lib : SystemTypeLibraries()) {
    if (lib.libid == libid) return lib;
  }
  return std::nullopt;
}

bool InWindowsFolder(const QString& windowsPath) {
  QStringView path = QStringView(windowsPath).trimmed();
  const auto asciiLetter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  // What follows the colon is read from the top of the drive even without a separator, so
  // "C:Windows\x.dll" also counts as inside.
  if (path.size() >= 2 && asciiLetter(path.at(0)) && path.at(1) == u':') path = path.sliced(2);  // the drive
  // The folders as the path resolves: "." stays where it is, ".." goes up one, never above the top of the drive.
  // Only how deep it ends and the first folder matter (a climb to the top and down again puts another one first).
  qsizetype depth = 0;
  QStringView first;
  qsizetype start = 0;
  // Runs one step past the last character, so that the end of the text closes the final part as a
  // separator would.
  for (qsizetype i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path.at(i) != u'\\' && path.at(i) != u'/') continue;
    const QStringView part = path.sliced(start, i - start);
    start = i + 1;
    // Counting empty parts would make the nothing before the first separator of "\Windows\x.dll"
    // the first folder.
    if (part.isEmpty() || part == u'.') continue;
    if (part == QLatin1String("..")) {
      // In "..\..\Windows\SysWOW64\shell32.dll" both climbs leave depth at 0; Windows then comes
      // first and depth ends at 3.
      if (depth > 0) --depth;
      continue;
    }
    // Set only when stepping down from the top: in "C:\Windows\..\Other\x.dll" depth runs 1, 0, 1,
    // 2 and Other replaces Windows.
    if (depth++ == 0) first = part;
  }
  // The first folder, with something in it.
  return depth >= 2 && first.compare(QLatin1String("Windows"), Qt::CaseInsensitive) == 0;
}

}  // namespace com
