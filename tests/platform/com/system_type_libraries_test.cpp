// The libraries the system has registered, and the Windows folder as project files write it.
#include "platform/com/system_type_libraries.h"

#include <gtest/gtest.h>

namespace {

// The libraries VB6 and VBA projects commonly reference are registered, in any letter case of their identifier.
TEST(SystemTypeLibraries, TheCommonlyReferencedLibrariesAreKnownByIdentifier) {
  struct Case {
    const char* libid;
    const char* what;
  };
  const Case known[] = {
      {"{00020430-0000-0000-C000-000000000046}", "OLE Automation"},
      {"{000204EF-0000-0000-C000-000000000046}", "Visual Basic For Applications"},
      {"{EA544A21-C82D-11D1-A3E4-00A0C90AEA82}", "the Visual Basic runtime"},
      {"{420B2830-E718-11CF-893D-00A0C9054228}", "the Scripting Runtime"},
      {"{2A75196C-D9EB-4129-B803-931327F72D5C}", "ADO 2.8"},
      {"{00025E01-0000-0000-C000-000000000046}", "DAO 3.6"},
      {"{2DF8D04C-5BFA-101B-BDE5-00AA0044DE52}", "the Office object library"},
      {"{4AFFC9A0-5F99-101B-AF4E-00AA003F0F07}", "the Access object library"},
      {"{00020813-0000-0000-C000-000000000046}", "the Excel object library"},
      {"{00020905-0000-0000-C000-000000000046}", "the Word object library"},
      {"{50a7e9b0-70ef-11d1-b75a-00a0c90564fe}", "Shell Controls And Automation, in small letters"},
      {"{F5078F18-C551-11D3-89B9-0000F81FE221}", "MSXML 3.0 to 6.0"},
      {"{3F4DACA7-160D-11D2-A8E9-00104B365C9F}", "VBScript Regular Expressions 5.5"},
      {"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}", "the common controls 6.0"},
  };
  for (const Case& c : known) {
    const std::optional<com::SystemTypeLibrary> lib = com::FindSystemTypeLibrary(QUuid::fromString(QLatin1String(c.libid)));
    ASSERT_TRUE(lib) << c.what;
    EXPECT_FALSE(lib->name.isEmpty()) << c.what;
  }
  EXPECT_FALSE(com::FindSystemTypeLibrary(QUuid::fromString(QLatin1String("{DEADBEEF-0000-0000-0000-000000000001}"))));
  EXPECT_FALSE(com::FindSystemTypeLibrary(QUuid()));
  EXPECT_FALSE(com::FindSystemTypeLibrary(QUuid::fromString(QLatin1String("not an identifier"))));
}

TEST(SystemTypeLibraries, APathInTheWindowsFolderIsOneWithItsDriveAndLeadingUpPartsDropped) {
  struct Case {
    const char* path;
    bool inWindows;
  };
  const Case cases[] = {
      {R"(C:\Windows\System32\msxml6.dll)", true},
      {R"(..\..\Windows\SysWOW64\shell32.dll)", true},
      {R"(..\..\..\WINDOWS\system32\vbscript.dll\3)", true},
      {R"(d:\windows\system32\scrrun.dll)", true},
      {R"(\Windows\System32\stdole2.tlb)", true},
      {R"(lib\Present.dll)", false},
      {R"(lib\Windows\Present.dll)", false},           // a Windows folder, but not the first one
      {R"(C:\WindowsApps\x.dll)", false},              // a folder whose name only starts so
      {R"(C:\Program Files\Windows\x.dll)", false},
      {R"(Windows.dll)", false},
      {"", false},
      // Only one drive, of a letter A to Z, at the start once blanks are trimmed.
      {R"(  C:\Windows\x.dll  )", true},
      {R"(C:C:\Windows\x.dll)", false},
      {R"(1:\Windows\x.dll)", false},
      {"\xC3\xA9:\\Windows\\x.dll", false},
      {R"(C:\\Windows\\x.dll)", true},
  };
  for (const Case& c : cases) EXPECT_EQ(com::InWindowsFolder(QString::fromUtf8(c.path)), c.inWindows) << c.path;
}

// Windows reads a path's folders once its "." and ".." parts are resolved: a path that climbs out of the Windows
// folder lies wherever it lands, and one that climbs into it lies there; ".." never climbs above the drive.
TEST(SystemTypeLibraries, APathIsInTheWindowsFolderByWhereItLandsOnceUpPartsAreResolved) {
  struct Case {
    const char* path;
    bool inWindows;
  };
  const Case cases[] = {
      {R"(C:\Windows\..\nowhere\Missing.dll)", false},
      {R"(C:/Windows/../nowhere/Missing.dll)", false},
      {R"(C:\Windows\System32\..\..\nowhere\x.dll)", false},
      {R"(\Windows\..\Program Files\x.dll)", false},
      {R"(..\Windows\..\lib\x.dll)", false},
      {R"(C:\Windows\..)", false},
      {R"(C:\Windows\System32\..\x.dll)", true},
      {R"(C:\nowhere\..\Windows\System32\x.dll)", true},
      {R"(C:\Windows\..\..\..\Windows\x.dll)", true},  // never above the drive
      {R"(C:\.\Windows\.\System32\x.dll)", true},
      {R"(lib\..\..\Windows\x.dll)", true},
  };
  for (const Case& c : cases) EXPECT_EQ(com::InWindowsFolder(QString::fromUtf8(c.path)), c.inWindows) << c.path;
}

}  // namespace
