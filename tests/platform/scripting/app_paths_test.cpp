#include "platform/scripting/app_paths.h"
#include "platform/scripting/own_folder.h"

#include "platform/scripting/vb_error.h"
#include "support/link_swap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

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

// What a program that was stopped left in its temporary folder goes at the next start; the folder of a program
// still running stays, and so does a link there and whatever it leads to.
TEST(AppPaths, TheTemporaryFoldersOfEndedProgramsAreRemovedAtStart) {
  QTemporaryDir data;
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const QString own = vb::OwnTempFolder();
  ASSERT_EQ(own, data.path() + "/Morvane/Temp/" + QString::number(QCoreApplication::applicationPid()));
  QFile(own + "/Vyx-mine.csv").open(QIODevice::WriteOnly);
  // A program that has ended: its process id is free now.
  QProcess ended;
  ended.start("true");
  ASSERT_TRUE(ended.waitForFinished());
  const QString left = data.path() + "/Morvane/Temp/" + QString::number(ended.processId());
  QDir().mkpath(left);
  QFile(left + "/Vyx-left.csv").open(QIODevice::WriteOnly);
  // A link there to a folder of the user's own.
  QDir().mkpath(data.path() + "/notes");
  QFile(data.path() + "/notes/keep.txt").open(QIODevice::WriteOnly);
  QFile::link(data.path() + "/notes", data.path() + "/Morvane/Temp/stale");

  vb::RemoveTempFoldersOfEndedPrograms();
  EXPECT_TRUE(QFileInfo(own + "/Vyx-mine.csv").isFile());
  EXPECT_FALSE(QFileInfo::exists(left));
  EXPECT_TRUE(QFileInfo(data.path() + "/notes/keep.txt").isFile());
  EXPECT_TRUE(QFileInfo(data.path() + "/Morvane/Temp/stale").isSymLink());
  qputenv("XDG_DATA_HOME", saved);
}

// Below its base, an own folder is walked without following a link: a link, a file or a pipe in the place of one
// of its folders is never made, removed, renamed or re-permissioned through; a link at the path itself is removed
// as a link.
TEST(OwnFolder, NothingIsDoneThroughALinkBelowTheBase) {
  QTemporaryDir dir;
  const QString base = dir.path() + "/base";
  const QString users = dir.path() + "/users";
  QDir().mkpath(base + "/own/inner");
  QDir().mkpath(users);
  QFile(users + "/keep.txt").open(QIODevice::WriteOnly);
  QFile::setPermissions(users, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  const QFile::Permissions usersMode = QFile::permissions(users);
  QFile::link(users, base + "/own/link");
  QFile::link(users, base + "/own/inner/link");
  const vb::OwnFolder own(base);

  EXPECT_EQ(own.kindOf(base + "/own"), vb::OwnFolder::Kind::Folder);
  EXPECT_EQ(own.kindOf(base + "/own/link"), vb::OwnFolder::Kind::Link);
  EXPECT_EQ(own.kindOf(base + "/own/link/keep.txt"), vb::OwnFolder::Kind::Unreachable);
  EXPECT_TRUE(own.entries(base + "/own/link").isEmpty());
  EXPECT_FALSE(own.makeFolder(base + "/own/link/new"));
  EXPECT_FALSE(own.makeFolder(base + "/own/link"));
  EXPECT_FALSE(own.setPermissions(base + "/own/link", QFile::ReadOwner));
  EXPECT_FALSE(own.remove(base + "/own/link/keep.txt"));
  EXPECT_FALSE(own.removeTree(base + "/own/link/keep.txt"));
  EXPECT_FALSE(own.rename(base + "/own/link/keep.txt", base + "/own/taken.txt"));
  EXPECT_FALSE(own.makeFolder(dir.path() + "/elsewhere")) << "a path that is not below the base";
  EXPECT_TRUE(own.makeFolder(base + "/own/a/b"));
  EXPECT_TRUE(QFileInfo(base + "/own/a/b").isDir());

  EXPECT_TRUE(own.removeTree(base + "/own"));
  EXPECT_FALSE(QFileInfo::exists(base + "/own"));
  EXPECT_TRUE(QFileInfo(users + "/keep.txt").isFile());
  EXPECT_EQ(QFile::permissions(users), usersMode);
}

// The program's temporary folders are made owner-only through their own handles: a link to a folder of the user's,
// exchanged with Morvane/Temp or with Temp/<pid> over and over while the folders are made, never has the user's
// folder re-permissioned.
TEST(OwnFolder, AFolderSwappedForALinkBetweenTheCheckAndTheActKeepsItsMode) {
  QTemporaryDir data;
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const QString users = data.path() + "/users";
  QDir().mkpath(users);
  QFile(users + "/keep.txt").open(QIODevice::WriteOnly);
  const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                  QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup |
                                  QFile::ReadOther | QFile::ExeOther;
  const QString temp = data.path() + "/Morvane/Temp";
  const QString pid = QString::number(QCoreApplication::applicationPid());
  struct Case {
    const char* what;
    QString folder;  // where the swapped folder lies
    QByteArray name;
  } cases[] = {
      {"Morvane/Temp", data.path() + "/Morvane", "Temp"},
      {"Temp/<pid>", temp, pid.toLatin1()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(vb::OwnTempFolder().isEmpty());
    ASSERT_TRUE(QFile::setPermissions(users, open));
    ASSERT_TRUE(QFile::link(users, c.folder + "/swap"));
    int made = 0;
    {
      vyxtest::LinkSwap swap(QFile::encodeName(c.folder), [&c] { return c.name; }, "swap");
      for (int i = 0; i < 3000 && QFile::permissions(users) == open; ++i) made += !vb::OwnTempFolder().isEmpty();
      EXPECT_GT(swap.stop(), 0);
    }
    EXPECT_EQ(QFile::permissions(users), open) << "after " << made << " folders made";
    EXPECT_TRUE(QFileInfo(users + "/keep.txt").isFile());
    ASSERT_TRUE(QFileInfo(c.folder + "/swap").isSymLink());
    QFile::remove(c.folder + "/swap");
  }
  qputenv("XDG_DATA_HOME", saved);
}

// The user's data folder may itself be a link to a folder of the user's own that no one else may write: it is used
// as the data folder, the program's folders made inside it as the start-up makes them. A link to another user's
// folder, to one others may write in, or to nothing is no data folder: nothing is made through it.
TEST(OwnFolder, TheDataFolderLinkedToAFolderOfTheUsersOwnIsUsed) {
  QTemporaryDir data;
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
  const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                       QFile::WriteUser | QFile::ExeUser;
  struct Case {
    const char* what;
    QFile::Permissions mode;
    bool someoneElses;
    bool dangling;
    bool used;
  } cases[] = {
      {"the user's own folder", ownerOnly, false, false, true},
      {"the user's own folder others may read", ownerOnly | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                    QFile::ExeOther, false, false, true},
      {"a folder others may write in", ownerOnly | QFile::WriteGroup | QFile::ExeGroup, false, false, false},
      {"a folder anyone may write in", ownerOnly | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther, false,
       false, false},
      {"another user's folder", ownerOnly, true, false, false},
      {"nothing", ownerOnly, false, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.someoneElses && ::geteuid() != 0) continue;  // giving a folder away needs the rights to
    const QString target = data.path() + "/kept" + QString::number(++n);
    if (!c.dangling) {
      ASSERT_TRUE(QDir().mkpath(target));
      ASSERT_TRUE(QFile::setPermissions(target, c.mode));
      if (c.someoneElses) {
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, gid_t(-1)), 0);
      }
    }
    const QString root = vb::DataRoot();
    QFile::remove(root);
    ASSERT_TRUE(QFile::link(target, root));

    const vb::OwnFolder home(vb::DataHome());
    EXPECT_EQ(home.makeFolder(root), c.used);
    EXPECT_EQ(home.makeFolder(vb::DataFolder("ACS")), c.used);
    EXPECT_EQ(QFileInfo(target + "/ACS").isDir(), c.used);
    const QString temp = vb::OwnTempFolder();
    EXPECT_EQ(!temp.isEmpty(), c.used) << temp.toStdString();
    EXPECT_EQ(QFileInfo(target + "/Temp/" + QString::number(QCoreApplication::applicationPid())).isDir(), c.used);
    EXPECT_EQ(vb::OwnFolder::Data().entries(root).contains("ACS"), c.used);
    EXPECT_EQ(vb::OwnFolder::OfDataFolder(vb::DataFolder("ACS")).isFolder(vb::DataFolder("ACS")), c.used);
    EXPECT_EQ(QFile::permissions(target), c.dangling ? QFile::Permissions() : c.mode) << "the folder's mode stays";
    // The link itself stays a link: removing the data folder removes the link, never what it leads to.
    EXPECT_TRUE(home.removeTree(root));
    EXPECT_TRUE(QFileInfo(target).isDir() || c.dangling);
    EXPECT_EQ(QFileInfo(target + "/ACS").isDir(), c.used);
  }
  qputenv("XDG_DATA_HOME", saved);
}
