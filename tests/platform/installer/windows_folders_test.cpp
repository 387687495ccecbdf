// The stand-in Windows root: architecture from the machine name, the folders and system programs a machine with
// the host offers, and the search for a system program by bare name.
#include "platform/installer/windows_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// VYX_BINARY_DIR has to be a string literal that the build defines, because it is joined to "/bin"
// at compile time.
const QString kBin = QStringLiteral(VYX_BINARY_DIR "/bin");

TEST(WindowsFoldersTest, ArchitectureFollowsTheMachineName) {
  const struct {
    const char* machine;
    // The empty name fixes the answer for a machine that gives none: it counts as 32-bit.
    const char* architecture;
  } cases[] = {{"x86_64", "64-bit"}, {"aarch64", "64-bit"}, {"i686", "32-bit"}, {"armv7l", "32-bit"}, {"", "32-bit"}};
  for (const auto& c : cases)
    EXPECT_EQ(installer::ArchitectureOfMachine(QString::fromLatin1(c.machine)), QString::fromLatin1(c.architecture))
        << c.machine;
  // The real machine differs from one run to the next, so only a non-empty answer can be expected
  // here.
  EXPECT_FALSE(installer::OSArchitecture().isEmpty());
}

TEST(WindowsFoldersTest, TheWindowsRootLiesInTheUsersDataFolder) {
  // The expected paths start from the same variable the installer code is held to. With
  // XDG_DATA_HOME=/tmp/d the drive is /tmp/d/vyx/windows and the Windows folder is
  // /tmp/d/vyx/windows/Windows.
  const QString data = qEnvironmentVariable("XDG_DATA_HOME");
  EXPECT_EQ(installer::SystemDrive(), data + QStringLiteral("/vyx/windows"));
  EXPECT_EQ(installer::SpecialFolderPath(installer::CSIDL_WINDOWS), data + QStringLiteral("/vyx/windows/Windows"));
  // Folder number 0 yields an empty string, not some default path.
  EXPECT_EQ(installer::SpecialFolderPath(0), QString());
}

TEST(WindowsFoldersTest, PreparedRootOffersBothSystemFoldersAndTheDesignerFolders) {
  // This holds only while no root has been prepared under the data folder; links left there by
  // another test would be found.
  EXPECT_EQ(installer::FindSystemProgram(QStringLiteral("MSIEXEC.exe")), QString());
  QString error;
  ASSERT_TRUE(installer::PrepareWindowsRoot(kBin, &error)) << error.toStdString();
  const QString windows = installer::SpecialFolderPath(installer::CSIDL_WINDOWS);
  for (const char* folder : {"System32", "SysWOW64"}) {
    const QString system = windows + u'/' + QLatin1String(folder);
    // Both sides are resolved through every link, so the check is about the program finally
    // reached, however many links lie between.
    EXPECT_EQ(QFileInfo(system + QStringLiteral("/REGSVR32")).canonicalFilePath(),
              QFileInfo(kBin + QStringLiteral("/vyx_regsvr")).canonicalFilePath());
    EXPECT_EQ(QFileInfo(system + QStringLiteral("/MSIEXEC.exe")).canonicalFilePath(),
              QFileInfo(kBin + QStringLiteral("/vyx_install")).canonicalFilePath());
  }
  for (const char* pf : {"/Program Files", "/Program Files (x86)"})
    EXPECT_TRUE(QFileInfo(installer::SystemDrive() + QLatin1String(pf) + QStringLiteral("/Common Files/DESIGNER")).isDir());
  // Both system folders hold the program, and System32 wins.
  EXPECT_EQ(installer::FindSystemProgram(QStringLiteral("MSIEXEC.exe")), windows + QStringLiteral("/System32/MSIEXEC.exe"));
  // A bare name only: a path is never searched for.
  EXPECT_EQ(installer::FindSystemProgram(QStringLiteral("System32/MSIEXEC.exe")), QString());
}

TEST(WindowsFoldersTest, PreparingAgainKeepsLivingLinksAndMendsDeadOnes) {
  // The temporary folder holds links named like the two programs, which gives a chain:
  // System32/MSIEXEC.exe, then the link in this folder, then the real file in kBin.
  QTemporaryDir gone;
  QFile::link(kBin + QStringLiteral("/vyx_install"), gone.path() + QStringLiteral("/vyx_install"));
  QFile::link(kBin + QStringLiteral("/vyx_regsvr"), gone.path() + QStringLiteral("/vyx_regsvr"));
  QString error;
  ASSERT_TRUE(installer::PrepareWindowsRoot(gone.path(), &error)) << error.toStdString();
  const QString link = installer::SpecialFolderPath(installer::CSIDL_WINDOWS) + QStringLiteral("/System32/MSIEXEC.exe");
  // symLinkTarget reads one step of the chain. A canonical path would end in kBin either way and
  // could not tell a kept link from a replaced one. The root must start without links, or older
  // living ones would be kept here.
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), gone.path() + QStringLiteral("/vyx_install"));

  ASSERT_TRUE(installer::PrepareWindowsRoot(kBin, &error));  // living: kept
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), gone.path() + QStringLiteral("/vyx_install"));

  // Removing the folder deletes its links but not the programs they point to, so the System32 link
  // now leads nowhere.
  gone.remove();
  ASSERT_TRUE(installer::PrepareWindowsRoot(kBin, &error)) << error.toStdString();  // dead: mended
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), kBin + QStringLiteral("/vyx_install"));
}

TEST(WindowsFoldersTest, AFolderWithoutTheProgramsPreparesNothingAndSaysWhy) {
  QTemporaryDir empty;
  QString error;
  EXPECT_FALSE(installer::PrepareWindowsRoot(empty.path(), &error));
  // The message has to name a program that was not found, so the user can tell what the folder
  // lacks.
  EXPECT_TRUE(error.contains(QStringLiteral("vyx_regsvr"))) << error.toStdString();
}

}  // namespace
