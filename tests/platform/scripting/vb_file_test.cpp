#include "platform/scripting/vb_file.h"
#include "support/error_of.h"

#include "platform/scripting/vb_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {


void writeRaw(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class VbFile : public ::testing::Test {
 protected:
  QString at(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(VbFile, ReadDetectsTheEncodingAndWriteKeepsIt) {
  const QString text = QString::fromUtf16(u"' 解析\r\nDim a ～\\\r\n");
  struct Case {
    vb::TextEncoding encoding;
    QByteArray head;
  } cases[] = {
      {vb::TextEncoding::Cp932, QByteArray("' \x89\xf0\x90\xcd")},
      {vb::TextEncoding::Utf8Bom, QByteArray("\xEF\xBB\xBF' ")},
      {vb::TextEncoding::Utf16LeBom, QByteArray("\xFF\xFE'\0", 4)},
  };
  for (const Case& c : cases) {
    const QString path = at("m.bas");
    vb::WriteTextFile(path, text, c.encoding);
    const QByteArray bytes = vb::ReadAllBytes(path);
    EXPECT_TRUE(bytes.startsWith(c.head)) << int(c.encoding);
    const vb::TextFile read = vb::ReadTextFile(path);
    EXPECT_EQ(read.text, text);
    EXPECT_EQ(read.encoding, c.encoding);
    EXPECT_TRUE(read.valid);
    // Written back in the encoding it was read in, byte for byte.
    vb::WriteTextFile(path, read.text, read.encoding);
    EXPECT_EQ(vb::ReadAllBytes(path), bytes);
  }
  // UTF-8 without a BOM is read as UTF-8 only when the caller says so.
  writeRaw(at("u.txt"), QString::fromUtf16(u"あ").toUtf8());
  EXPECT_EQ(vb::ReadTextFile(at("u.txt"), vb::TextEncoding::Utf8).text, QString::fromUtf16(u"あ"));
  EXPECT_FALSE(vb::DecodeText(QByteArray("\x82"), vb::TextEncoding::Cp932).valid);
}

TEST_F(VbFile, FileErrorsAreToldApart) {
  writeRaw(at("empty.txt"), {});
  writeRaw(at("one.txt"), "x");
  QDir(dir.path()).mkdir("sub");
  struct Case {
    const char* what;
    std::function<void()> f;
    int error;
  } cases[] = {
      {"missing file", [&] { vb::ReadAllBytes(at("none.txt")); }, vb::ErrFileNotFound},
      {"missing folder", [&] { vb::ReadAllBytes(at("nodir/a.txt")); }, vb::ErrPathNotFound},
      {"a folder", [&] { vb::ReadAllBytes(at("sub")); }, vb::ErrPathAccess},
      {"empty path", [&] { vb::ReadAllBytes(""); }, vb::ErrBadFileName},
      {"input from an empty file", [&] { vb::InputAll(at("empty.txt")); }, vb::ErrInputPastEnd},
      {"input from a missing file", [&] { vb::InputAll(at("none.txt")); }, vb::ErrFileNotFound},
      {"write into a missing folder", [&] { vb::WriteTextFile(at("nodir/a.txt"), "x"); }, vb::ErrPathNotFound},
      {"write over a folder", [&] { vb::WriteTextFile(at("sub"), "x"); }, vb::ErrPathAccess},
      {"create an existing folder", [&] { vb::CreateFolder(at("sub")); }, vb::ErrFileExists},
      {"create under a missing folder", [&] { vb::CreateFolder(at("no/sub")); }, vb::ErrPathNotFound},
      {"copy a missing file", [&] { vb::CopyFile(at("none.txt"), at("n2.txt")); }, vb::ErrFileNotFound},
      {"copy over a file", [&] { vb::CopyFile(at("empty.txt"), at("one.txt")); }, vb::ErrFileExists},
      {"copy into a missing folder", [&] { vb::CopyFile(at("one.txt"), at("no/x.txt")); }, vb::ErrPathNotFound},
      {"kill a missing file", [&] { vb::Kill(at("none.txt")); }, vb::ErrFileNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.f), c.error) << c.what;
  EXPECT_EQ(vb::InputAll(at("one.txt")), "x");
  // The error names the file it is about.
  try {
    vb::ReadTextFile(at("none.txt"));
    ADD_FAILURE();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.source(), at("none.txt"));
  }
  // Copy never overwrote the target.
  EXPECT_EQ(vb::ReadAllBytes(at("one.txt")), "x");
}

TEST_F(VbFile, FolderHelpersAndMarkerFiles) {
  EXPECT_FALSE(vb::FolderExists(""));
  EXPECT_FALSE(vb::FolderExists(at("d")));
  vb::CreateFolder(at("d"));
  EXPECT_TRUE(vb::FolderExists(at("d")));
  EXPECT_FALSE(vb::FileExists(at("d")));
  vb::CreateFolders(at("d/e/f"));
  vb::CreateFolders(at("d/e/f"));
  EXPECT_TRUE(vb::FolderExists(at("d/e/f")));

  // A folder of the marker's name does not count; the file does, in any letter case.
  vb::CreateFolder(at("measure.txt"));
  EXPECT_EQ(vb::Dir(at("measure.txt")), "");
  writeRaw(at("d/DEBUG.TXT"), "");
  writeRaw(at("d/.hidden.txt"), "");
  EXPECT_EQ(vb::Dir(at("d/debug.txt")), "DEBUG.TXT");
  EXPECT_EQ(vb::Dir(at("d/*.txt")), "DEBUG.TXT");
  EXPECT_EQ(vb::Dir(at("d/.hidden.txt")), "");
  EXPECT_EQ(vb::Dir(at("none/x.txt")), "");
  writeRaw(at("d/a[1].txt"), "");
  EXPECT_EQ(vb::Dir(at("d/a[1].txt")), "a[1].txt");
  EXPECT_EQ(vb::Dir(at("d/a[1]*")), "a[1].txt");
  EXPECT_EQ(vb::Dir(at("d/a1.txt")), "");

  writeRaw(at("src.txt"), "abc");
  vb::CopyFile(at("src.txt"), at("d/copy.txt"));
  EXPECT_EQ(vb::ReadAllBytes(at("d/copy.txt")), "abc");
  vb::CopyFile(at("src.txt"), at("d/"));
  EXPECT_EQ(vb::ReadAllBytes(at("d/src.txt")), "abc");
  writeRaw(at("src.txt"), "newer");
  EXPECT_EQ(errorOf([&] { vb::CopyFile(at("src.txt"), at("d/")); }), vb::ErrFileExists);
  vb::CopyFile(at("src.txt"), at("d/"), true);
  EXPECT_EQ(vb::ReadAllBytes(at("d/src.txt")), "newer");
  EXPECT_EQ(errorOf([&] { vb::CopyFile(at("src.txt"), at("src.txt"), true); }), vb::ErrPermission);
  EXPECT_EQ(errorOf([&] { vb::CopyFile(at("src.txt"), at("d"), true); }), vb::ErrPathAccess);
  EXPECT_EQ(vb::ReadAllBytes(at("src.txt")), "newer");
  EXPECT_TRUE(vb::LastModified(at("src.txt")).has_value());
  EXPECT_FALSE(vb::LastModified(at("none")).has_value());
  vb::Kill(at("src.txt"));
  EXPECT_FALSE(vb::FileExists(at("src.txt")));
}

TEST_F(VbFile, WritingReplacesTheFileAndAppendingExtendsIt) {
  const QString path = at("log.txt");
  vb::WriteTextFile(path, "first");
  vb::WriteTextFile(path, "second");
  EXPECT_EQ(vb::ReadAllBytes(path), "second");
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"log.txt"});

  const QString log = at("u.log");
  vb::AppendTextFile(log, "a\r\n", vb::TextEncoding::Utf8Bom);
  vb::AppendTextFile(log, "b\r\n", vb::TextEncoding::Utf8Bom);
  EXPECT_EQ(vb::ReadAllBytes(log), QByteArray("\xEF\xBB\xBF" "a\r\nb\r\n"));
}

TEST(VbFileLines, SplitKeepsEachLinesOwnEnd) {
  struct Case {
    QString text;
    QStringList lines;
    QStringList ends;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}, {"\r\n", "\r\n"}},
      {"a\nb", {"a", "b"}, {"\n", ""}},
      {"a\r\n\r\nb\n", {"a", "", "b"}, {"\r\n", "\r\n", "\n"}},
      {"a\rb\n\r", {"a", "b", ""}, {"\r", "\n", "\r"}},
      {"", {}, {}},
      {"\n", {""}, {"\n"}},
  };
  for (const Case& c : cases) {
    const QList<vb::TextLine> lines = vb::SplitLines(c.text);
    QStringList texts, ends;
    for (const vb::TextLine& l : lines) {
      texts.append(l.text);
      ends.append(l.end);
    }
    EXPECT_EQ(texts, c.lines);
    EXPECT_EQ(ends, c.ends);
    EXPECT_EQ(vb::JoinLines(lines), c.text);
  }
}
