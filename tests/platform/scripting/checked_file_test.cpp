// The checked way in and out for files named by data: what stands where a file is expected (a device, a pipe, a
// folder, a link loop, a link out of the folder) is refused with a message naming it, never read without end,
// waited on or written through; a regular file is read up to its kind's size and written as the whole-file write
// writes.
#include "platform/scripting/checked_file.h"
#include "support/error_of.h"
#include "support/full_disk.h"
#include "support/hostile_folder.h"
#include "support/link_swap.h"
#include "support/run_within.h"

#include "platform/scripting/code_page.h"
#include "platform/scripting/vb_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using vyxtest::Hostile;
using vyxtest::HostileFolder;

constexpr qint64 kCap = 1024;

void writeRaw(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The error number a step raises, found in a child process so that a hang or a crash fails the case (-1).
int errorWithin(const std::function<void()>& step) {
  return vyxtest::exitCodeWithin([&] { return errorOf(step) & 0xFF; }, 10).value_or(-1);
}

}  // namespace

TEST(CheckedFile, ReadingRefusesWhatIsNoRegularFileAndNamesIt) {
  HostileFolder h;
  struct Case {
    Hostile kind;
    int error;  // 0: read (a link to a regular file outside is only refused for writing)
  } cases[] = {
      {Hostile::LinkToDevZero, vb::ErrPathAccess}, {Hostile::LinkOutside, 0},          {Hostile::Fifo, vb::ErrPathAccess},
      {Hostile::Directory, vb::ErrPathAccess},     {Hostile::LinkLoop, vb::ErrPathAccess},
      {Hostile::LinkToSibling, 0},
  };
  for (const Case& c : cases) {
    const QString path = h.put(c.kind, QStringLiteral("Sales.KJH"));
    ASSERT_EQ(errorWithin([&] { vb::ReadCheckedFile(path, kCap); }), c.error) << vyxtest::hostileName(c.kind);
    QString said;
    QByteArray bytes;
    EXPECT_EQ(errorOf([&] { bytes = vb::ReadCheckedFile(path, kCap); }, &said), c.error);
    if (c.error) {
      EXPECT_TRUE(said.contains(path)) << vyxtest::hostileName(c.kind) << ": " << said.toStdString();
    } else {
      EXPECT_EQ(bytes, HostileFolder::outsideBytes());
    }
  }
}

TEST(CheckedFile, ReadingStopsAtTheSizeOfTheKindAndTellsMissingFromRefused) {
  HostileFolder h;
  struct Case {
    const char* what;
    QString path;
    qint64 size;  // -1: no file
    int error;
  } cases[] = {
      {"a file of the largest size", h.at("full.txt"), kCap, 0},
      {"one byte more", h.at("over.txt"), kCap + 1, vb::ErrOutOfMemory},
      {"an empty file", h.at("empty.txt"), 0, 0},
      {"no file", h.at("none.txt"), -1, vb::ErrFileNotFound},
      {"no folder", h.at("gone/none.txt"), -1, vb::ErrPathNotFound},
      {"no name", QString(), -1, vb::ErrBadFileName},
  };
  for (const Case& c : cases) {
    if (c.size >= 0) writeRaw(c.path, QByteArray(qsizetype(c.size), 'x'));
    QString said;
    QByteArray bytes;
    EXPECT_EQ(errorOf([&] { bytes = vb::ReadCheckedFile(c.path, kCap); }, &said), c.error) << c.what;
    if (c.error == vb::ErrOutOfMemory) {
      EXPECT_TRUE(said.contains(c.path)) << said.toStdString();
    }
    if (!c.error) {
      EXPECT_EQ(bytes.size(), c.size) << c.what;
    }
  }
  // Text is decoded as the whole-file read decodes it.
  writeRaw(h.at("t.txt"), QByteArray("\xEF\xBB\xBF\xE3\x81\x82"));
  EXPECT_EQ(vb::ReadCheckedText(h.at("t.txt"), kCap).text, QString::fromUtf16(u"あ"));
}

TEST(CheckedFile, WritingNeverGoesThroughALinkOutOfTheFolder) {
  HostileFolder h;
  struct Case {
    Hostile kind;
    int error;
  } cases[] = {
      {Hostile::LinkToDevZero, vb::ErrPermission}, {Hostile::LinkOutside, vb::ErrPermission},
      {Hostile::Fifo, vb::ErrPathAccess},          {Hostile::Directory, vb::ErrPathAccess},
      {Hostile::LinkLoop, vb::ErrPathAccess},      {Hostile::LinkToSibling, vb::ErrPermission},
  };
  const QByteArray records("Ver7\r\n");
  using Write = std::function<void(const QString&)>;
  const struct Writer {
    const char* name;
    Write write;
  } writers[] = {
      {"whole-file write", [&](const QString& p) { vb::WriteCheckedFile(p, records); }},
      {"append", [&](const QString& p) { vb::AppendCheckedFile(p, records); }},
      {"copy", [&](const QString& p) {
         writeRaw(h.at("source.txt"), records);
         vb::CopyCheckedFile(h.at("source.txt"), p, kCap);
       }},
  };
  for (const Writer& w : writers) {
    for (const Case& c : cases) {
      const QString path = h.put(c.kind, QStringLiteral("Sales.KJH"));
      QString said;
      EXPECT_EQ(errorOf([&] { w.write(path); }, &said), c.error) << w.name << ", " << vyxtest::hostileName(c.kind);
      EXPECT_TRUE(said.contains(path) || c.kind == Hostile::Directory) << w.name << ": " << said.toStdString();
      EXPECT_EQ(h.outsideNow(), HostileFolder::outsideBytes()) << w.name << ", " << vyxtest::hostileName(c.kind);
      // The link stays a link: nothing was put in its place.
      if (c.kind == Hostile::LinkOutside || c.kind == Hostile::LinkToSibling) {
        EXPECT_TRUE(QFileInfo(path).isSymLink()) << w.name;
      }
    }
  }
}

TEST(CheckedFile, ALinkWithinTheFolderIsWrittenThroughAndAPlainFileReplaced) {
  HostileFolder h;
  writeRaw(h.at("real.KJH"), "old");
  ASSERT_TRUE(QFile::link(QStringLiteral("real.KJH"), h.at("Sales.KJH")));
  vb::WriteCheckedFile(h.at("Sales.KJH"), "new");
  EXPECT_EQ(vb::ReadCheckedFile(h.at("real.KJH"), kCap), QByteArray("new"));
  EXPECT_TRUE(QFileInfo(h.at("Sales.KJH")).isSymLink());
  vb::WriteCheckedFile(h.at("plain.txt"), "one");
  vb::AppendCheckedFile(h.at("plain.txt"), "two");
  EXPECT_EQ(vb::ReadCheckedFile(h.at("plain.txt"), kCap), QByteArray("onetwo"));
  vb::CopyCheckedFile(h.at("plain.txt"), h.at("copy.txt"), kCap);
  EXPECT_EQ(vb::ReadCheckedFile(h.at("copy.txt"), kCap), QByteArray("onetwo"));
  // A copy keeps the modification time of its source, a new copy and one over an older file alike.
  {
    QFile source(h.at("plain.txt"));
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    ASSERT_TRUE(source.setFileTime(QDateTime::fromSecsSinceEpoch(1700000000), QFileDevice::FileModificationTime));
  }
  for (const char* target : {"copy.txt", "fresh.txt"}) {
    vb::CopyCheckedFile(h.at("plain.txt"), h.at(target), kCap);
    EXPECT_EQ(QFileInfo(h.at(target)).lastModified().toSecsSinceEpoch(), 1700000000) << target;
  }
  // A copy's source is read as every checked read is: a pipe is refused, not waited on.
  const QString pipe = h.put(Hostile::Fifo, QStringLiteral("pipe.KJH"));
  EXPECT_EQ(errorWithin([&] { vb::CopyCheckedFile(pipe, h.at("copy.txt"), kCap); }), vb::ErrPathAccess);
}

// A name that is not valid UTF-8 (as a folder's listing gives it) is read and written under its very bytes: never
// under another name beside it, and never through a link that leads out of the folder, whatever its name.
TEST(CheckedFile, ANameThatIsNoUtf8IsReadAndWrittenUnderItsOwnBytes) {
  for (const vyxtest::RawName& n : vyxtest::kRawNames) {
    SCOPED_TRACE(n.what);
    HostileFolder h;
    const QByteArray name = n.bytes + ".KJH";
    ASSERT_TRUE(h.putRaw(name, "old"));
    const QString path = h.folder() + QLatin1Char('/') + vb::PathFromNative(name);
    EXPECT_EQ(vb::NativePath(path), h.nativeAt(name));
    EXPECT_EQ(vb::ReadCheckedFile(path, kCap), QByteArray("old"));
    vb::WriteCheckedFile(path, "new");
    EXPECT_EQ(h.readRaw(name), QByteArray("new"));
    EXPECT_EQ(h.rawNames(), QList<QByteArray>{name});
    // Such a name shows its bytes in a message.
    const QString shown = vb::ShownPath(path);
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), vb::IsRawByteChar)) << shown.toStdString();

    // A link under such a name that leads out of the folder is refused and stays a link.
    ASSERT_EQ(::unlink(h.nativeAt(name).constData()), 0);
    const QByteArray up = QFile::encodeName(QDir(h.folder()).relativeFilePath(h.outsideFile()));
    ASSERT_EQ(::symlink(up.constData(), h.nativeAt(name).constData()), 0);
    QString said;
    EXPECT_EQ(errorOf([&] { vb::WriteCheckedFile(path, "through"); }, &said), vb::ErrPermission);
    EXPECT_EQ(h.outsideNow(), HostileFolder::outsideBytes());
    struct stat st {};
    EXPECT_TRUE(::lstat(h.nativeAt(name).constData(), &st) == 0 && S_ISLNK(st.st_mode));
  }
  EXPECT_EQ(vb::ShownPath(vb::PathFromNative("/p/\xff\xfe.bas")), QStringLiteral("/p/\\xFF\\xFE.bas"));
}

// A file known by its own name only (a project's analysis file) is never written through a link, not even one to
// a file of its own folder: the write is refused with a message that names the link, and neither the link nor what
// it leads to changes. A plain file and a missing one are written as ever.
TEST(CheckedFile, UnderNoLinkNoLinkIsWrittenThroughNotEvenOneWithinTheFolder) {
  HostileFolder h;
  const QByteArray code("Attribute VB_Name = \"Module1\"\r\n");
  using Write = std::function<void(const QString&)>;
  const struct Writer {
    const char* name;
    Write write;
  } writers[] = {
      {"whole-file write", [](const QString& p) { vb::WriteCheckedFile(p, "Ver7\r\n", vb::LinkRule::NoLink); }},
      {"copy", [&h](const QString& p) {
         writeRaw(h.at("source.KJH"), "Ver7\r\n");
         vb::CopyCheckedFile(h.at("source.KJH"), p, kCap, vb::LinkRule::NoLink);
       }},
  };
  struct Case {
    const char* what;
    const char* leadsTo;  // the link's target, relative to the folder; nullptr: no link
    bool plainFile;       // without a link: a plain file there before
  } cases[] = {
      {"a link to a module beside it", "Module1.bas", false},
      {"a link to a file not made yet", "Later.bas", false},
      {"a link to a sibling folder's file", "../project2/notes.txt", false},
      {"a plain file", nullptr, true},
      {"no file", nullptr, false},
  };
  for (const Writer& w : writers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(w.name) + ", " + c.what);
      const QString path = h.at("Sales.KJH");
      QFile::remove(path);
      QFile::remove(h.at("Later.bas"));
      writeRaw(h.at("Module1.bas"), code);
      if (c.leadsTo) {
        ASSERT_TRUE(QFile::link(QString::fromLatin1(c.leadsTo), path));
      }
      if (c.plainFile) writeRaw(path, "old");
      QString said;
      const int error = errorOf([&] { w.write(path); }, &said);
      EXPECT_EQ(vb::ReadCheckedFile(h.at("Module1.bas"), kCap), code);
      EXPECT_FALSE(QFileInfo::exists(h.at("Later.bas")));
      EXPECT_EQ(h.outsideNow(), HostileFolder::outsideBytes());
      if (c.leadsTo) {
        EXPECT_EQ(error, vb::ErrPermission);
        EXPECT_TRUE(said.contains(path) && said.contains(QStringLiteral("リンク"))) << said.toStdString();
        EXPECT_TRUE(QFileInfo(path).isSymLink());
      } else {
        EXPECT_EQ(error, 0) << said.toStdString();
        EXPECT_EQ(HostileFolder::standing(path), QStringLiteral("a file"));
        EXPECT_EQ(vb::ReadCheckedFile(path, kCap), QByteArray("Ver7\r\n"));
      }
    }
  }
}

// A link put in the file's place over and over while it is written (a process racing the write) is replaced by the
// written file or left as it is, never written through: the module it leads to keeps its code.
TEST(CheckedFile, UnderNoLinkALinkSwappedInDuringTheWriteIsNeverWrittenThrough) {
  HostileFolder h;
  const QByteArray code("Attribute VB_Name = \"Module1\"\r\n");
  writeRaw(h.at("Module1.bas"), code);
  ASSERT_TRUE(QFile::link(QStringLiteral("Module1.bas"), h.at("swap")));
  writeRaw(h.at("Sales.KJH"), "Ver7\r\n");
  int written = 0;
  {
    vyxtest::LinkSwap racer(h.native(), [] { return QByteArray("Sales.KJH"); }, "swap");
    for (int i = 0; i < 2000 && vb::ReadCheckedFile(h.at("Module1.bas"), kCap) == code; ++i)
      written += errorOf([&] { vb::WriteCheckedFile(h.at("Sales.KJH"), "Ver7\r\nT1x\r\n", vb::LinkRule::NoLink); }) == 0;
    EXPECT_GT(racer.stop(), 0);
  }
  EXPECT_EQ(vb::ReadCheckedFile(h.at("Module1.bas"), kCap), code) << "after " << written << " writes";
  EXPECT_GT(written, 0);
}

// A write that finds the disk full says so, with the file's name, whichever way the file is written; a whole-file
// write leaves the old file as it was.
TEST(CheckedFile, AWriteOnAFullDiskSaysTheDiskIsFullWithTheFilesName) {
  struct Case {
    const char* what;
    std::function<void(const QString& path, const QByteArray& bytes)> write;
    bool whole;  // the old file stays as it was
  };
  const QString source = QDir::temp().filePath(QStringLiteral("vyx-full-source-%1").arg(::getpid()));
  const QByteArray big(1 << 20, 'x');
  writeRaw(source, big);
  const Case cases[] = {
      {"WriteAllBytes", [](const QString& p, const QByteArray& b) { vb::WriteAllBytes(p, b); }, true},
      {"WriteTextFile", [](const QString& p, const QByteArray& b) { vb::WriteTextFile(p, QString::fromLatin1(b)); }, true},
      {"WriteCheckedFile", [](const QString& p, const QByteArray& b) { vb::WriteCheckedFile(p, b); }, true},
      {"WriteCheckedFile, no link",
       [](const QString& p, const QByteArray& b) { vb::WriteCheckedFile(p, b, vb::LinkRule::NoLink); }, true},
      {"CopyCheckedFile", [&](const QString& p, const QByteArray&) { vb::CopyCheckedFile(source, p, 2 << 20); }, true},
      {"CopyFile", [&](const QString& p, const QByteArray&) { vb::CopyFile(source, p, true); }, true},
      {"AppendTextFile", [](const QString& p, const QByteArray& b) { vb::AppendTextFile(p, QString::fromLatin1(b)); },
       false},
      {"AppendCheckedFile", [](const QString& p, const QByteArray& b) { vb::AppendCheckedFile(p, b); }, false},
  };
  for (const Case& c : cases) {
    // The checked writes reach a name that is no UTF-8 under its own bytes (the whole-file helpers take UTF-8 names).
    QStringList names{QStringLiteral("Sales.KJH")};
    if (QString::fromLatin1(c.what).contains(QLatin1String("Checked"))) names << vb::PathFromNative("\x94\x84\x8F\xE3.KJH");
    for (const QString& name : names) {
      SCOPED_TRACE(std::string(c.what) + " " + vb::ShownPath(name).toStdString());
      const std::optional<QString> got = vyxtest::onFullDisk([&](const QString& folder) {
        const QString path = folder + u'/' + name;
        vb::WriteCheckedFile(path, "old");
        QString said;
        const int error = errorOf([&] { c.write(path, big); }, &said);
        return QStringLiteral("%1|%2|%3").arg(error).arg(said, QString::fromLatin1(vb::ReadCheckedFile(path, 4 << 20).left(3)));
      });
      if (!got) GTEST_SKIP() << "this system makes no user namespace, so no disk can be filled";
      const QStringList parts = got->split(u'|');
      ASSERT_EQ(parts.size(), 3) << got->toStdString();
      EXPECT_EQ(parts[0].toInt(), vb::ErrDiskFull);
      EXPECT_TRUE(parts[1].contains(QStringLiteral("ディスクの空き領域が足りません")) &&
                  parts[1].contains(vb::ShownPath(name)))
          << parts[1].toStdString();
      if (c.whole) EXPECT_EQ(parts[2], QStringLiteral("old"));
    }
  }
  QFile::remove(source);
}

// What a save could not write is kept beside the file under a new name: never over a copy there, never through a
// link standing at a name (one leading to a file not made yet is not made either), and only the newest five stay.
TEST(CheckedFile, ACopyKeptOfAnUnsavedFileIsMadeNewAndOnlyTheNewestFiveStay) {
  QTemporaryDir tmp;
  const QString file = tmp.filePath(QStringLiteral("Sales.KJH"));
  const QString outside = tmp.filePath(QStringLiteral("outside.txt"));
  ASSERT_TRUE(QFile::link(QStringLiteral("outside.txt"), file + ".unsaved"));
  writeRaw(file + ".unsaved2", "kept before");
  QStringList kept;
  for (int n = 1; n <= 6; ++n) {
    kept << vb::KeepUnsaved(file, QByteArray("copy ") + QByteArray::number(n));
    usleep(20000);  // each copy kept at a moment of its own
  }
  EXPECT_EQ(kept.first(), file + ".unsaved3");
  EXPECT_FALSE(QFileInfo::exists(outside)) << "no file is made through the link";
  const QStringList copies =
      QDir(tmp.path()).entryList({QStringLiteral("Sales.KJH.unsaved*")}, QDir::Files | QDir::System | QDir::Hidden);
  EXPECT_EQ(copies.size(), vb::kKeptCopies) << copies.join(u' ').toStdString();
  for (int n = 2; n <= 6; ++n) {
    QFile f(kept.at(n - 1));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << kept.at(n - 1).toStdString();
    EXPECT_EQ(f.readAll(), QByteArray("copy ") + QByteArray::number(n));
  }
}

// A file found damaged again and again is kept aside each time, and exactly its five newest copies stay: up to the
// fifth nothing goes, and from the sixth on the oldest goes as each new copy comes.
TEST(CheckedFile, ExactlyTheFiveNewestDamagedCopiesStay) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.path() + QStringLiteral("/Sales.KJH");
  for (int n = 1; n <= 7; ++n) {
    writeRaw(path, "copy " + QByteArray::number(n));
    ASSERT_FALSE(vb::KeepDamaged(path).isEmpty()) << n;
    QStringList held;
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("Sales.KJH.damaged*")}, QDir::Files)) {
      QFile f(dir.path() + u'/' + name);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
      held << QString::fromLatin1(f.readAll());
    }
    held.sort();
    QStringList newest;
    for (int k = std::max(1, n - 4); k <= n; ++k) newest << QStringLiteral("copy %1").arg(k);
    EXPECT_EQ(held, newest) << "after copy " << n;
  }
}
