// The installer package: what the Access package holds, installing it into a folder with its libraries
// registered, and the packages that must install nothing (damaged, names that climb out, a missing file, a
// library that does not register); the installer program's exit codes.
#include "platform/com/class_registry.h"
#include "platform/installer/package.h"
#include "platform/installer/windows_folders.h"
#include "support/forged_zip.h"
#include "support/hostile_folder.h"
#include "support/link_swap.h"
#include "support/run_within.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

const QString kBin = QStringLiteral(VYX_BINARY_DIR "/bin");
// The add-in designer run time's type library: the class library the small test packages register.
const QUuid kDesignerLib(QStringLiteral("{F4F63977-3B47-44C5-B5D1-A6962FE5ACAA}"));

class PackageTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    bin = dir.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    ASSERT_TRUE(QFile::copy(kBin + QStringLiteral("/MSADDNDR.dll"), bin + QStringLiteral("/MSADDNDR.dll")));
    write(bin + QStringLiteral("/DA-KWd.txt"), "Dim\n");
    write(bin + QStringLiteral("/Vyx-Help.html"), "<html></html>\n");
  }
  static void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  installer::Manifest manifest() const {
    return {QStringLiteral("Vyx"), QStringLiteral("Acs"), QStringLiteral("1.0"), QStringLiteral("Vyx"),
            {QStringLiteral("MSADDNDR.dll"), QStringLiteral("DA-KWd.txt"), QStringLiteral("Vyx-Help.html")},
            {QStringLiteral("MSADDNDR.dll")}};
  }
  QString build(const installer::Manifest& m) {
    const QString pkg = dir.path() + QStringLiteral("/Vyx_Acs_1.0.msi");
    QString error;
    EXPECT_TRUE(installer::BuildPackage(bin, pkg, m, &error)) << error.toStdString();
    return pkg;
  }

  // A package of the small manifest's files, with nothing to register, and `extra` entries after them in its
  // directory.
  QString forged(const QList<vyxtest::ZipEntry>& extra) const {
    installer::Manifest m = manifest();
    m.registered.clear();
    const QString p = dir.path() + QStringLiteral("/forged.msi");
    write(p, vyxtest::forgedZip(QList<vyxtest::ZipEntry>{{installer::kManifestName, m.toJson(), 0, {}},
                                                         {"MSADDNDR.dll", "MZ", 0, {}},
                                                         {"DA-KWd.txt", "Dim\n", 0, {}},
                                                         {"Vyx-Help.html", "<html></html>\n", 0, {}}} +
                                 extra));
    return p;
  }

  QTemporaryDir dir;
  QString bin;
};

// The library file the class registry holds for a type library.
QString typeLibPath(const QUuid& libid) {
  QFile f(com::ClassRegistry::path());
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
  return root.value("TypeLib").toObject().value(com::GuidText(libid)).toObject().value("path").toString();
}

TEST_F(PackageTest, InstallsEveryFileAndRegistersItsLibraries) {
  const QString pkg = build(manifest());
  QString folder, error;
  const auto read = installer::ReadManifest(pkg, &error);
  ASSERT_TRUE(read) << error.toStdString();
  EXPECT_EQ(read->files, manifest().files);
  EXPECT_EQ(read->registered, manifest().registered);

  ASSERT_TRUE(installer::InstallPackage(pkg, {}, &folder, &error)) << error.toStdString();
  EXPECT_EQ(folder, installer::SystemDrive() + QStringLiteral("/Program Files/Vyx"));
  for (const QString& f : manifest().files) EXPECT_TRUE(QFileInfo(folder + u'/' + f).isFile()) << f.toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
  EXPECT_TRUE(com::ClassRegistry::typeLibrary(kDesignerLib));
  EXPECT_EQ(typeLibPath(kDesignerLib), folder + QStringLiteral("/MSADDNDR.dll"));

  // Installing again replaces the files in place and keeps the registration.
  write(folder + QStringLiteral("/DA-KWd.txt"), "changed\n");
  ASSERT_TRUE(installer::InstallPackage(pkg, {}, &folder, &error)) << error.toStdString();
  QFile kwd(folder + QStringLiteral("/DA-KWd.txt"));
  ASSERT_TRUE(kwd.open(QIODevice::ReadOnly));
  EXPECT_EQ(kwd.readAll(), QByteArray("Dim\n"));
  EXPECT_TRUE(com::ClassRegistry::typeLibrary(kDesignerLib));
}

TEST_F(PackageTest, PackagesThatMustInstallNothing) {
  struct Case {
    const char* name;
    std::function<QString(PackageTest&)> make;
    const char* errorPart;
  };
  const Case cases[] = {
      {"not a zip archive",
       [](PackageTest& t) {
         const QString p = t.dir.path() + QStringLiteral("/broken.msi");
         write(p, "MZ this is no package");
         return p;
       },
       "インストール パッケージではありません"},
      {"a name that climbs out of the program folder",
       [](PackageTest& t) {
         write(t.dir.path() + QStringLiteral("/evil.txt"), "x");
         installer::Manifest m = t.manifest();
         m.files << QStringLiteral("../evil.txt");
         return t.build(m);
       },
       "使えない名前"},
      {"a library to register that the package lacks",
       [](PackageTest& t) {
         installer::Manifest m = t.manifest();
         m.registered << QStringLiteral("VyxAcs.so");
         return t.build(m);
       },
       "VyxAcs.so"},
      {"a library that does not register",
       [](PackageTest& t) {
         write(t.bin + QStringLiteral("/VyxAcs.so"), "not a library");
         installer::Manifest m = t.manifest();
         m.files << QStringLiteral("VyxAcs.so");
         m.registered << QStringLiteral("VyxAcs.so");
         return t.build(m);
       },
       "VyxAcs.so"},
      {"no package at all", [](PackageTest& t) { return t.dir.path() + QStringLiteral("/none.msi"); },
       "見つかりません"},
      {"a manifest with no files",
       [](PackageTest& t) {
         return t.build({QStringLiteral("Vyx"), QStringLiteral("Acs"), QStringLiteral("1.0"), QStringLiteral("Vyx"),
                         {}, {}});
       },
       "インストールするファイルがありません"},
      // The manifest lists each name once, but the package's directory holds a second entry of that name, which
      // a reader that takes the first or the last one would install without a word.
      {"a file named twice in the package's directory",
       [](PackageTest& t) { return t.forged({{"DA-KWd.txt", "Kill\n", 0, {}}}); }, "DA-KWd.txt が二つあります"},
      {"the manifest named twice in the package's directory",
       [](PackageTest& t) { return t.forged({{installer::kManifestName, t.manifest().toJson(), 0, {}}}); },
       "manifest.json が二つあります"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pkg = c.make(*this);
    const QString target = dir.path() + QStringLiteral("/target");
    QString error;
    EXPECT_FALSE(installer::InstallPackage(pkg, target, nullptr, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    // Whatever registered before the failure is unregistered again.
    EXPECT_FALSE(com::ClassRegistry::typeLibrary(kDesignerLib));
  }
}

TEST_F(PackageTest, AnInstallKilledMidwayLeavesNoStagingFolderBehindTheNextOne) {
  const QString pkg = build(manifest());
  const QString target = dir.path() + QStringLiteral("/target");
  // What an install killed while unpacking leaves in the program folder: its staging folder, half filled.
  const QString stale = target + QStringLiteral("/.install-Ab12Cd");
  QDir().mkpath(stale);
  write(stale + QStringLiteral("/DA-KWd.txt"), "Di");
  write(target + QStringLiteral("/user-notes.install-kept"), "mine\n");
  QString error;
  ASSERT_TRUE(installer::InstallPackage(pkg, target, nullptr, &error)) << error.toStdString();
  QStringList left = QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  EXPECT_EQ(left, (QStringList{QStringLiteral("DA-KWd.txt"), QStringLiteral("MSADDNDR.dll"),
                               QStringLiteral("Vyx-Help.html"), QStringLiteral("user-notes.install-kept")}));
}

TEST_F(PackageTest, WhatStandsInTheProgramFolderUnderAStagingNameIsRemovedNeverWhatALinkLeadsTo) {
  const QString pkg = build(manifest());
  vyxtest::HostileFolder h;
  const QString target = h.folder();
  const QString stale = h.at(QStringLiteral(".install-OLD"));
  struct Case {
    const char* name;
    std::function<void()> put;
  };
  std::vector<Case> cases = {
      {"a link to a folder outside",
       [&] { ASSERT_TRUE(QFile::link(QStringLiteral("../outside"), stale)); }},
      {"a link to a folder outside, inside a staging folder",
       [&] {
         QDir().mkpath(stale);
         ASSERT_TRUE(QFile::link(h.outsideFolder(), stale + QStringLiteral("/inner")));
       }},
  };
  for (const vyxtest::Hostile kind : vyxtest::kHostileKinds)
    cases.push_back({vyxtest::hostileName(kind), [&h, kind] { h.put(kind, QStringLiteral(".install-OLD")); }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.put();
    QString error;
    EXPECT_TRUE(installer::InstallPackage(pkg, target, nullptr, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/DA-KWd.txt")).isFile());
    EXPECT_EQ(h.outsideNow(), vyxtest::HostileFolder::outsideBytes());
    EXPECT_EQ(QDir(h.outsideFolder()).entryList(QDir::Files), QStringList{QStringLiteral("notes.txt")});
    // No folder under the staging name is left, and no link to one.
    EXPECT_FALSE(QFileInfo(stale).isDir());
    QFile::remove(stale);
    QFile::remove(stale + QStringLiteral(".loop"));
  }
}

// The staging folder exchanged for a link to a folder of the user's, over and over while installs run (a hostile
// process racing the installer): nothing of the user's folder is written, removed or re-permissioned, and an
// install that says it succeeded put the package's files in the program folder.
TEST_F(PackageTest, AStagingFolderSwappedForALinkWhileInstallingIsNeverWrittenOrRemovedThrough) {
  installer::Manifest m = manifest();
  m.registered.clear();
  const QString pkg = build(m);
  vyxtest::HostileFolder h;
  const QString target = h.folder();
  const QString users = h.outsideFolder();
  const QByteArray swapName = "swap";
  const QString swap = h.at(QString::fromLatin1(swapName));
  int installed = 0, swaps = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(QFile::link(users, swap));
    const QStringList outside = h.outsideState();
    QString error;
    bool ok = false;
    {
      vyxtest::LinkSwap racer(
          QFile::encodeName(target),
          vyxtest::LinkSwap::firstBeginningWith(QFile::encodeName(target), ".install-", swapName), swapName);
      ok = installer::InstallPackage(pkg, target, nullptr, &error);
      swaps += racer.stop();
    }
    ASSERT_EQ(h.outsideState().join(u'\n').toStdString(), outside.join(u'\n').toStdString())
        << (ok ? "installed" : error.toStdString());
    if (ok) {
      ++installed;
      QFile kwd(target + QStringLiteral("/DA-KWd.txt"));
      ASSERT_TRUE(kwd.open(QIODevice::ReadOnly));
      EXPECT_EQ(kwd.readAll(), QByteArray("Dim\n"));
    }
    // What the race left under either name goes before the next round: a link as a link.
    for (const QString& name : QDir(target).entryList({QStringLiteral(".install-*"), QString::fromLatin1(swapName)},
                                                      QDir::AllEntries | QDir::Hidden | QDir::System)) {
      const QString p = h.at(name);
      if (QFileInfo(p).isSymLink()) QFile::remove(p);
      else QDir(p).removeRecursively();
    }
  }
  EXPECT_GT(installed, 0);
  EXPECT_GT(swaps, 0) << "the staging folder was never swapped";
}

// A package file's place in the program folder taken by a link to a folder or a file of the user's, or a pipe:
// the package's file replaces it, and nothing of the user's is written, removed or re-permissioned.
TEST_F(PackageTest, WhatStandsInTheProgramFolderUnderAPackageFilesNameIsReplacedNeverWrittenThrough) {
  const QString pkg = build(manifest());
  for (const QString& name : {QStringLiteral("DA-KWd.txt"), QStringLiteral("MSADDNDR.dll")}) {
    for (const vyxtest::InPlace kind : vyxtest::kInPlaceKinds) {
      SCOPED_TRACE(name.toStdString() + ": " + vyxtest::inPlaceName(kind));
      vyxtest::HostileFolder h;
      h.putInPlace(kind, h.at(name));
      const QStringList outside = h.outsideState();
      QString error;
      EXPECT_TRUE(installer::InstallPackage(pkg, h.folder(), nullptr, &error)) << error.toStdString();
      EXPECT_EQ(vyxtest::HostileFolder::standing(h.at(name)), QStringLiteral("a file"));
      EXPECT_EQ(h.outsideState(), outside);
    }
  }
}

// Each listed file is added up from the package's directory before anything is inflated: a manifest that lists a
// name twice is refused, and so is a package whose files together would pass the total a package may hold; at
// once, with a message that names the name or the package.
TEST_F(PackageTest, AManifestListingANameTwiceOrFilesPastTheTotalInstallsNothingAtOnce) {
  using vyxtest::ZipEntry;
  const quint64 mib = quint64(1) << 20;
  const auto manifestOf = [](const QStringList& files) {
    installer::Manifest m{QStringLiteral("Vyx"), QStringLiteral("Acs"), QStringLiteral("1.0"), QStringLiteral("Vyx"),
                          files, {}};
    return ZipEntry{installer::kManifestName, m.toJson(), 0, {}};
  };
  QStringList fiftyThousand;
  for (int i = 0; i < 50000; ++i) fiftyThousand << QStringLiteral("big.bin");
  const ZipEntry tenMegabytes{"big.bin", "", 10 * mib, {}};
  const struct {
    const char* name;
    QList<ZipEntry> entries;
    QStringList said;  // parts of the message; "<package>" for the package's path
  } cases[] = {
      {"one 10 MB file listed 50,000 times", {manifestOf(fiftyThousand), tenMegabytes}, {"big.bin", "二度"}},
      {"a name listed twice",
       {manifestOf({"DA-KWd.txt", "Vyx-Help.html", "DA-KWd.txt"}), {"DA-KWd.txt", "Dim\n", 0, {}},
        {"Vyx-Help.html", "<html></html>\n", 0, {}}},
       {"DA-KWd.txt", "二度"}},
      {"four files claiming 256 MB each",
       {manifestOf({"a.bin", "b.bin", "c.bin", "d.bin"}), {"a.bin", "data", 0, 256 * mib},
        {"b.bin", "data", 0, 256 * mib}, {"c.bin", "data", 0, 256 * mib}, {"d.bin", "data", 0, 256 * mib}},
       {"<package>", "大きすぎます"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pkg = dir.path() + QStringLiteral("/listed.msi");
    write(pkg, vyxtest::forgedZip(c.entries));
    EXPECT_LT(QFileInfo(pkg).size(), qint64(64 * 1024));
    const QString target = dir.path() + QStringLiteral("/target");
    const std::optional<int> refused = vyxtest::exitCodeWithin(
        [&] {
          QString e;
          return installer::InstallPackage(pkg, target, nullptr, &e) ? 1 : 0;
        },
        20);
    if (refused != std::optional<int>(0)) {
      ADD_FAILURE() << (refused ? "installed" : "still inflating");
      continue;
    }
    QString error;
    EXPECT_FALSE(installer::InstallPackage(pkg, target, nullptr, &error));
    for (const QString& part : c.said)
      EXPECT_TRUE(error.contains(part == QLatin1String("<package>") ? pkg : part)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
  }
}

TEST_F(PackageTest, TheAccessPackageHoldsTheAddInItsLibrariesAndItsSeedFiles) {
  const installer::Manifest m = installer::AccessManifest(kBin);
  EXPECT_EQ(m.registered, (QStringList{QStringLiteral("VyxAcs.so"), QStringLiteral("libQuellVb6.so")}));
  for (const char* f : {"VyxAcs.so", "libQuellVb6.so", "libvyx_com.so", "libvyx_win32.so", "DA-KWd.txt",
                        "DA-Sta.KJX", "Vyx-Help.html", "標準書式.docx"})
    EXPECT_TRUE(m.files.contains(QString::fromUtf8(f))) << f;
  for (const QString& f : m.files) EXPECT_FALSE(f.startsWith(QLatin1String("libvyx_test"))) << f.toStdString();
  EXPECT_EQ(installer::PackageFileName(m.edition, QStringLiteral("1.0")), QStringLiteral("Vyx_Acs_1.0.msi"));
}

TEST_F(PackageTest, TheInstallerProgramSaysByItsExitCodeWhetherItInstalled) {
  const QString pkg = build(manifest());
  const QString broken = dir.path() + QStringLiteral("/broken.msi");
  write(broken, "no package");
  const struct {
    QStringList args;
    int exitCode;
  } cases[] = {
      {{QStringLiteral("-i"), pkg, QStringLiteral("TARGETDIR=") + dir.path() + QStringLiteral("/t1")}, 0},
      {{QStringLiteral("/I"), broken}, 1},
      {{QStringLiteral("-i")}, 2},
      {{QStringLiteral("-x"), pkg}, 2},
  };
  for (const auto& c : cases) {
    QProcess p;
    p.start(kBin + QStringLiteral("/vyx_install"), c.args);
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.exitCode) << c.args.join(u' ').toStdString() << p.readAllStandardError().toStdString();
  }
  EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/t1/MSADDNDR.dll")).isFile());
  EXPECT_EQ(typeLibPath(kDesignerLib), dir.path() + QStringLiteral("/t1/MSADDNDR.dll"));
}

TEST_F(PackageTest, AFileClaimingOrHoldingMoreThanTheLimitInstallsNothing) {
  using vyxtest::ZipEntry;
  const quint64 mib = quint64(1) << 20;
  installer::Manifest m = manifest();
  m.files = QStringList{QStringLiteral("DA-KWd.txt"), QStringLiteral("big.bin")};
  m.registered.clear();
  const ZipEntry manifestEntry{installer::kManifestName, m.toJson(), 0, {}};
  const ZipEntry kwd{"DA-KWd.txt", "Dim\n", 0, {}};
  const struct {
    const char* name;
    ZipEntry big;
    bool installs;
  } cases[] = {
      {"an honest file", {"big.bin", "data", 0, {}}, true},
      {"a file claiming 2^62 bytes", {"big.bin", "data", 0, quint64(1) << 62}, false},
      {"a file truly holding 513 MB of zeros", {"big.bin", "", 513 * mib, {}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pkg = dir.path() + QStringLiteral("/forged.msi");
    write(pkg, vyxtest::forgedZip({manifestEntry, kwd, c.big}));
    EXPECT_LT(QFileInfo(pkg).size(), qint64(2 * mib));
    const QString target = dir.path() + QStringLiteral("/target");
    QString error;
    EXPECT_EQ(installer::InstallPackage(pkg, target, nullptr, &error), c.installs) << error.toStdString();
    if (c.installs) {
      EXPECT_TRUE(QFileInfo(target + QStringLiteral("/big.bin")).isFile());
      QDir(target).removeRecursively();
      continue;
    }
    EXPECT_TRUE(error.contains(QStringLiteral("big.bin"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("大きすぎます"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
  }
}

TEST_F(PackageTest, APackageWithADamagedEntryOrThatIsNoFileInstallsNothingAndSaysWhich) {
  installer::Manifest m = manifest();
  m.files = QStringList{QStringLiteral("DA-KWd.txt"), QStringLiteral("Vyx-Help.html")};
  m.registered.clear();
  const QByteArray words = "Dim x As Long\r\nSub Go()\r\nEnd Sub\r\n";
  const QList<vyxtest::ZipEntry> entries = {{installer::kManifestName, m.toJson(), 0, {}},
                                            {"DA-KWd.txt", words, 0, {}},
                                            {"Vyx-Help.html", "<html></html>\n", 0, {}}};
  const QString target = dir.path() + QStringLiteral("/target");
  // The same package whole installs: only the changed byte makes the difference.
  const QString whole = dir.path() + QStringLiteral("/whole.msi");
  write(whole, vyxtest::zipWithFlippedByte(entries, {}));
  QString error;
  ASSERT_TRUE(installer::InstallPackage(whole, target, nullptr, &error)) << error.toStdString();
  QDir(target).removeRecursively();

  const QString damaged = dir.path() + QStringLiteral("/damaged.msi");
  write(damaged, vyxtest::zipWithFlippedByte(entries, "DA-KWd.txt"));
  EXPECT_FALSE(installer::InstallPackage(damaged, target, nullptr, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("DA-KWd.txt")) && error.contains(QStringLiteral("壊れています")))
      << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(target));

  // Where the package should be stands something that is no package: refused by name, never waited on.
  vyxtest::HostileFolder h;
  for (const vyxtest::Hostile kind : vyxtest::kHostileKinds) {
    const QString pkg = h.put(kind, QStringLiteral("Vyx_Acs_1.0.msi"));
    const auto read = vyxtest::exitCodeWithin(
        [&] {
          QString e;
          return installer::ReadManifest(pkg, &e) ? 1 : 0;
        },
        20);
    EXPECT_EQ(read, std::optional<int>(0)) << vyxtest::hostileName(kind);
    EXPECT_FALSE(installer::InstallPackage(pkg, target, nullptr, &error)) << vyxtest::hostileName(kind);
    EXPECT_TRUE(error.contains(pkg)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
  }
}

}  // namespace
