#include "platform/scripting/app_paths.h"

#include "platform/scripting/vb_error.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(AppPaths, DataFolderLivesUnderTheUsersDataFolder) {
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", "/tmp/x-data");
  EXPECT_EQ(vb::DataRoot(), "/tmp/x-data/Morvane");
  EXPECT_EQ(vb::DataFolder("ACS"), "/tmp/x-data/Morvane/ACS");
  // Unset or relative: the default place under the home folder.
  qputenv("XDG_DATA_HOME", "relative/dir");
  EXPECT_EQ(vb::DataFolder("VB6"), QDir::homePath() + "/.local/share/Morvane/VB6");
  qunsetenv("XDG_DATA_HOME");
  EXPECT_EQ(vb::DataRoot(), QDir::homePath() + "/.local/share/Morvane");
  qputenv("XDG_DATA_HOME", saved);
}

TEST(AppPaths, AnEditionIdThatIsNotAPlainNameIsRefused) {
  for (const char* bad : {"", ".", "..", "a/b", "..\\x"}) {
    try {
      vb::DataFolder(bad);
      ADD_FAILURE() << bad;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), vb::ErrBadFileName) << bad;
    }
  }
}
