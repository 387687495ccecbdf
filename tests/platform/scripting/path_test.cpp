#include "platform/scripting/path.h"

#include <gtest/gtest.h>

namespace p = vb::path;

TEST(Path, JoinPutsExactlyOneSeparatorBetween) {
  struct Case {
    QString folder, name, expected;
  } cases[] = {
      {"/a/b", "c.txt", "/a/b/c.txt"}, {"/a/b/", "c.txt", "/a/b/c.txt"}, {"/a/b/", "/c.txt", "/a/b/c.txt"},
      {"/a/b", "/c.txt", "/a/b/c.txt"}, {"", "c.txt", "c.txt"},          {"/a", "", "/a"},
      {"/", "c", "/c"},
  };
  for (const Case& c : cases) EXPECT_EQ(p::Join(c.folder, c.name), c.expected) << c.folder.toStdString();
  EXPECT_EQ(p::Join("/data", "Morvane", "ACS"), "/data/Morvane/ACS");
}

TEST(Path, SplitsIntoFolderNameAndExtension) {
  struct Case {
    QString path, folder, name, ext, base;
    bool hasSeparator;
  } cases[] = {
      {"/a/b/Mod_Ref.bas", "/a/b", "Mod_Ref.bas", "bas", "Mod_Ref", true},
      {"Project1", "", "Project1", "", "Project1", false},
      {"/c.txt", "/", "c.txt", "txt", "c", true},
      {"/a.d/file", "/a.d", "file", "", "file", true},
      {"/a/.profile", "/a", ".profile", "", ".profile", true},
      {"/a/x.tar.gz", "/a", "x.tar.gz", "gz", "x.tar", true},
      {"/a/b/", "/a/b", "", "", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(p::Folder(c.path), c.folder) << c.path.toStdString();
    EXPECT_EQ(p::FileName(c.path), c.name) << c.path.toStdString();
    EXPECT_EQ(p::Extension(c.path), c.ext) << c.path.toStdString();
    EXPECT_EQ(p::BaseName(c.path), c.base) << c.path.toStdString();
    EXPECT_EQ(p::HasSeparator(c.path), c.hasSeparator) << c.path.toStdString();
  }
  EXPECT_EQ(p::WithExtension("/a/P.vbp", "KJH"), "/a/P.KJH");
  EXPECT_EQ(p::WithExtension("/a.b/P", "KJH"), "/a.b/P.KJH");
  EXPECT_EQ(p::WithExtension("/a/P.vbp", ""), "/a/P");
  EXPECT_EQ(p::FromBackslashes("Forms\\Frm_Main.frm"), "Forms/Frm_Main.frm");
}
