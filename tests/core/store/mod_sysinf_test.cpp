#include "core/store/mod_sysinf.h"

#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "support/hostile_folder.h"
#include "support/run_within.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace store;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Mod_SysInf::reset();
    Mod_Main::reset();
    Mod_Main::MMn_DatFd = dir.path() + "/data";
    QDir().mkpath(Mod_Main::MMn_DatFd);
    QDir().mkpath(dir.path() + "/fonts");
    Mod_SysInf::Env.fontsFolder = dir.path() + "/fonts";
    Mod_SysInf::Env.hostVersion = 16;
    Mod_SysInf::Env.verMaj = 7;
    Mod_SysInf::Env.verMin = 2;
    Mod_SysInf::Env.verRev = 31;
  }
  QString imagePath() const { return Mod_Main::MMn_DatFd + "/DA-Sys.KJX"; }
  QByteArray readImage() const {
    QFile f(imagePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QByteArray hex(const char* h) { return QByteArray::fromHex(h); }
  static QByteArray utf16(const QString& s) {
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
  }
  QTemporaryDir dir;
};

struct Golden {
  int at;
  QByteArray bytes;
};

// Spot checks of the fresh image, byte for byte, for both builds: numbers little-endian, colours as
// r + 256·g + 65536·b, singles in IEEE form, texts in UTF-16 padded with blanks, the VB6 shift from RepRct on.
TEST_F(SettingsTest, FreshImageHasEveryFieldAtItsPlaceInBothBuilds) {
  const QByteArray blank2 = hex("2000");
  struct Case {
    Build build;
    std::vector<Golden> spots;
  };
  const std::vector<Case> cases = {
      {Build::Acs,
       {{0, hex("07000000020000001f000000")},  // VerMaj, VerMin, VerRev
        {12, hex("00010100")},                 // WinDs0, WinDs1, WinSz, LstNJp
        {16, hex("00010501")},                 // WScrl (host 16), ScrBr, WMove, DspGd
        {20, hex("58020000")},                 // DTime 600
        {48, hex("f7f4ea00")},                 // WinBC RGB(247,244,234)
        {58, hex("01")},                       // reserved, reset to 1
        {60, utf16("概要：|説明：|処理内容：") + blank2},
        {317, utf16("*=-/■") + blank2},
        {368, hex("ffffff00ffffff00")},          // CusClr
        {432, utf16("ＭＳ Ｐゴシック") + blank2},   // LstFnt face, padded to 12 units
        {456, hex("00002041")},                  // LstFnt size 10.0
        {568, hex("12000080")},                  // ClrOth system colour
        {649, hex("2d00")},                      // SLChr "-"
        {656, hex("0000000000000000001c274600202d46")},  // CrtRct 0,0,10695,11080
        {720, hex("010101")},                    // SrcBd
        {988, hex("010001")},                    // reserved 1, ValSeq 0,1
        {1093, hex("0000")},                     // TraStm never stored: zero bytes
        {1412, hex("0000000000000000")},         // SnpCdW, SnpCdH
        {1629, hex("1010")},                     // RepPgN 16 each
        {1704, utf16("Evt_") + blank2},
        {1724, QByteArray(20, '\0')},
        {1744, QByteArray(4096 - 1744, '\0')},
        {4096 + 1296, blank2.repeated(256)},     // StaFdr blanks after a path reset
        {4096 + 2320, QByteArray(512, '\0')},    // OfcFdr zero bytes
        {6928, QByteArray(240, '\0')}}},
      {Build::Vb6,
       {{720, hex("010001")},                            // SrcBd differs
        {1412, hex("0020fd4500803b45")},                  // SnpCdW 8100, SnpCdH 3000
        {1420, QByteArray(8, '\0')},                     // inserted reserved bytes
        {1428, hex("0000000000000000001c274600c0da45")},  // SqlRct 0,0,10695,7000
        {1653, hex("1010")},                             // RepPgN, 24 bytes further
        {1728, utf16("Evt_") + blank2},
        {1748, QByteArray(4096 - 1748, '\0')}}},
  };
  for (const Case& c : cases) {
    Mod_SysInf::reset();
    SetUp();
    QFile::remove(imagePath());
    Mod_SysInf::Env.build = c.build;
    Mod_SysInf::Lod_SysInf();
    const QByteArray image = readImage();
    ASSERT_EQ(image.size(), 7168);
    for (const Golden& g : c.spots)
      EXPECT_EQ(image.mid(g.at, g.bytes.size()).toHex(), g.bytes.toHex())
          << "at byte " << g.at << (c.build == Build::Vb6 ? " (VB6 build)" : " (Access build)");
  }
}

}  // namespace

namespace {

TEST_F(SettingsTest, LoadResetsAndRewritesAnImageOfTheWrongSizeOrNone) {
  for (int size : {-1, 0, 7167, 7169}) {
    if (size >= 0) {
      QFile f(imagePath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(size, '\x33'));
    }
    Mod_SysInf::SysInf.zero();
    Mod_SysInf::Lod_SysInf();
    EXPECT_EQ(readImage().size(), 7168) << size;
    EXPECT_EQ(Mod_SysInf::SysInf.get(SI::DTime), 600) << size;
    // The image keeps blank paths; the records in memory are repaired.
    EXPECT_EQ(readImage().mid(4096 + 1296, 4).toHex(), "20002000") << size;
    EXPECT_EQ(Mod_SysInf::SysPth.get(SP::StaFdr), Mod_Main::MMn_DatFd + "/") << size;
    EXPECT_EQ(Mod_SysInf::SysPth.get(SP::RepTpl), Mod_Main::MMn_DatFd + "/標準書式.docx") << size;
    QFile::remove(imagePath());
  }
}

TEST_F(SettingsTest, AValidImageLoadsAsStoredAndOnlyBlankPathsAreRepaired) {
  Mod_SysInf::Lod_SysInf();
  Mod_SysInf::SysInf.set(SI::DTime, 1234);
  Mod_SysInf::SysInf.set(SI::WMove, 24);  // out of the options range: loaded as stored
  Mod_SysInf::SysInf.set(SI::ModCC, QStringLiteral("概要"));
  Mod_SysInf::SysPth.set(SP::StaFdr, QString());
  Mod_SysInf::SysPth.set(SP::RepTpl, QStringLiteral("/tmp/tpl.doc"));
  ASSERT_TRUE(Mod_SysInf::Upd_SysInf());
  const QByteArray written = readImage();

  Mod_SysInf::reset();
  SetUp();
  Mod_SysInf::Lod_SysInf();
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::DTime), 1234);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::WMove), 24);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::ModCC), QStringLiteral("概要"));
  EXPECT_EQ(Mod_SysInf::SysPth.get(SP::StaFdr), Mod_Main::MMn_DatFd + "/");
  EXPECT_EQ(Mod_SysInf::SysPth.get(SP::RepTpl), QStringLiteral("/tmp/tpl.doc"));
  EXPECT_EQ(readImage(), written) << "loading never writes a valid image";
}

TEST_F(SettingsTest, ReservedBytesOfALoadedImageAreWrittenBackUnchanged) {
  Mod_SysInf::Lod_SysInf();
  QByteArray image = readImage();
  image[26] = '\x5a';           // reserved byte inside the settings record
  image[4096 + 7] = '\x77';     // reserved block of the paths record
  {
    QFile f(imagePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(image);
  }
  Mod_SysInf::Lod_SysInf();
  ASSERT_TRUE(Mod_SysInf::Upd_SysInf());
  EXPECT_EQ(readImage().left(4096 + 1296), image.left(4096 + 1296));
}

TEST_F(SettingsTest, TextFieldsArePaddedOrCutToTheirLength) {
  Mod_SysInf::Lod_SysInf();
  const QString longFolder = QString(300, QLatin1Char('x'));
  Mod_SysInf::SysPth.set(SP::StaFdr, longFolder);
  EXPECT_EQ(Mod_SysInf::SysPth.get(SP::StaFdr), longFolder.left(256));
  Mod_SysInf::SysInf.set(SI::EvtPx, QStringLiteral("  On_  "));
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::EvtPx), QStringLiteral("On_"));
  EXPECT_EQ(Mod_SysInf::SysInf.raw(SI::EvtPx), QStringLiteral("  On_     "));
  // A field never stored into reads as empty, not as zero characters.
  EXPECT_EQ(Mod_SysInf::SysPth.get(SP::OfcFdr), QString());
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::TraStm), QString());
}

TEST_F(SettingsTest, MachineDependentDefaults) {
  struct Case {
    double hostVersion;
    QStringList fonts;
    quint8 wscrl;
    FontVal list, code;
  };
  const FontVal msP{QStringLiteral("ＭＳ Ｐゴシック"), 10}, ms{QStringLiteral("ＭＳ ゴシック"), 10};
  const FontVal m1c{QStringLiteral("MIGU 1C"), 9}, m1m{QStringLiteral("MIGU 1M"), 10};
  const std::vector<Case> cases = {
      {12, {}, 1, msP, ms},
      {14, {}, 0, msP, ms},
      {0, {}, 1, msP, ms},  // no host application bound (the VB6 IDE)
      {16, {"migu-1m-regular.ttf"}, 0, m1m, m1m},
      {16, {"migu-1c-regular.ttf"}, 0, m1c, ms},
      {16, {"migu-1c-bold.ttf", "migu-1m-bold.ttf"}, 0, m1c, m1m},
  };
  for (const Case& c : cases) {
    QDir fonts(Mod_SysInf::Env.fontsFolder);
    fonts.removeRecursively();
    fonts.mkpath(".");
    for (const QString& f : c.fonts) QFile(fonts.filePath(f)).open(QIODevice::WriteOnly);
    Mod_SysInf::Env.hostVersion = c.hostVersion;
    Mod_SysInf::Int_SysInf(0);
    EXPECT_EQ(Mod_SysInf::SysInf.get(SI::WScrl), c.wscrl) << c.hostVersion;
    EXPECT_EQ(Mod_SysInf::SysInf.get(SI::LstFnt), c.list) << c.fonts.join(",").toStdString();
    EXPECT_EQ(Mod_SysInf::SysInf.get(SI::TreFnt), c.list) << c.fonts.join(",").toStdString();
    EXPECT_EQ(Mod_SysInf::SysInf.get(SI::CodFnt), c.code) << c.fonts.join(",").toStdString();
  }
}

TEST_F(SettingsTest, ResetModesTouchOnlyWhatTheySay) {
  Mod_SysInf::Lod_SysInf();
  Mod_SysInf::SysInf.set(SI::DTime, 999);
  Mod_SysInf::SysPth.set(SP::OfcFdr, QStringLiteral("/opt/office"));
  const QByteArray before = readImage();
  Mod_SysInf::Int_SysInf(7);  // any mode but 1 acts as 0: settings only, nothing written
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::DTime), 600);
  EXPECT_EQ(Mod_SysInf::SysPth.get(SP::OfcFdr), QStringLiteral("/opt/office"));
  EXPECT_EQ(readImage(), before);
  Mod_SysInf::Int_SysInf(1);
  EXPECT_EQ(Mod_SysInf::SysPth.get(SP::OfcFdr), QString());
  EXPECT_EQ(Mod_SysInf::SysPth.raw(SP::StaFdr), QString(256, QLatin1Char(' ')));
  EXPECT_EQ(readImage(), Mod_SysInf::imageBytes());
}

TEST_F(SettingsTest, AFailedSaveIsReportedAndLeavesThePreviousImageWhole) {
  Mod_SysInf::Lod_SysInf();
  const QByteArray before = readImage();
  Mod_SysInf::SysInf.set(SI::DTime, 42);
  // A folder standing where the temporary file must go makes the write fail even with full rights.
  const QString blocker = Mod_Main::MMn_DatFd + "/blocked";
  QDir().mkpath(blocker + "/DA-Sys.KJX");
  Mod_SysInf::MSI_SysFP = blocker + "/DA-Sys.KJX";
  EXPECT_FALSE(Mod_SysInf::Upd_SysInf());
  EXPECT_TRUE(QFileInfo(Mod_SysInf::MSI_SysFP).isDir());
  Mod_SysInf::MSI_SysFP = imagePath();
  EXPECT_EQ(readImage(), before);
}

// ---- boilerplate list ----

class BoilerplateTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Mod_SysInf::Lod_SysInf();
  }
  QString listPath() const { return Mod_Main::MMn_DatFd + "/DA-Sta.KJX"; }
  void writeList(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringEncoder("windows-31j").encode(text));
  }
  QString readList(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QStringDecoder("windows-31j").decode(f.readAll());
  }
};

TEST_F(BoilerplateTest, LoadsLinesAsEntriesAndSavesThemWithoutTrailingBlanks) {
  writeList(listPath(), QStringLiteral("見出し#||||#If x Then#vbCrLf#End If  \r\n\r\n最後#||||#本文\r\n"));
  Mod_SysInf::Lod_State();
  EXPECT_EQ(Mod_SysInf::MSI_StaFP, listPath());
  ASSERT_EQ(Mod_Main::MMn_StaLs.size(), 3);
  EXPECT_EQ(Mod_Main::MMn_StaLs[0], QStringLiteral("見出し#||||#If x Then#vbCrLf#End If  "));
  EXPECT_EQ(Mod_Main::MMn_StaLs[1], QString());
  Mod_SysInf::Upd_State();
  EXPECT_EQ(readList(listPath()), QStringLiteral("見出し#||||#If x Then#vbCrLf#End If\r\n\r\n最後#||||#本文\r\n"));

  writeList(listPath(), QString());
  Mod_SysInf::Lod_State();
  EXPECT_TRUE(Mod_Main::MMn_StaLs.isEmpty());
  Mod_SysInf::Upd_State();
  EXPECT_EQ(readList(listPath()), QString());
}

TEST_F(BoilerplateTest, LinesPastTheListLimitAreNotShownButSurviveTheNextSave) {
  QString text;
  for (int i = 1; i <= 120; ++i) text += QStringLiteral("定型%1#||||#本文\r\n").arg(i);
  writeList(listPath(), text);
  Mod_SysInf::Lod_State();
  ASSERT_EQ(Mod_Main::MMn_StaLs.size(), 99);
  EXPECT_EQ(Mod_Main::MMn_StaLs.last(), QStringLiteral("定型99#||||#本文"));
  Mod_SysInf::Upd_State();
  EXPECT_EQ(readList(listPath()), text);
}

TEST_F(BoilerplateTest, ChangingTheFolderSavesTheOldListThereAndLoadsTheNewOne) {
  const QString other = dir.path() + "/other/";
  QDir().mkpath(other);
  writeList(listPath(), QStringLiteral("A#||||#1\r\n"));
  writeList(other + "DA-Sta.KJX", QString());
  Mod_SysInf::Lod_State();
  Mod_Main::MMn_StaLs << QStringLiteral("B#||||#2");
  Mod_SysInf::SysPth.set(SP::StaFdr, other);
  Mod_SysInf::Upd_State();
  Mod_SysInf::Lod_State();
  EXPECT_TRUE(Mod_Main::MMn_StaLs.isEmpty());
  EXPECT_EQ(readList(listPath()), QStringLiteral("A#||||#1\r\nB#||||#2\r\n"));
}

TEST_F(BoilerplateTest, AMissingListFileIsPassedUpWithTheLoadPlace) {
  vb::PlaceTrail::clear();
  try {
    Mod_SysInf::Lod_State();
    FAIL() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), vb::ErrFileNotFound);
  }
  ASSERT_GE(vb::PlaceTrail::count(), 1);
  EXPECT_STREQ(vb::PlaceTrail::at(0).place, "Mod_SysInf -> Lod_State");
  vb::PlaceTrail::clear();

  Mod_SysInf::MSI_StaFP = dir.path() + "/no/such/folder/DA-Sta.KJX";
  EXPECT_THROW(Mod_SysInf::Upd_State(), vb::Error);
  ASSERT_GE(vb::PlaceTrail::count(), 1);
  EXPECT_EQ(vb::PlaceTrail::at(0).detail, " Path=" + Mod_SysInf::MSI_StaFP);
  vb::PlaceTrail::clear();
}

// What stands where the settings image or the boilerplate list belongs and is no file (a device, a pipe, a folder,
// a link loop) is said by name and never waited on; a link out of the folder is never written through.
TEST_F(BoilerplateTest, WhatIsNoFileWhereTheSettingsOrTheListBelongIsSaidAndNeverWrittenThrough) {
  QStringList messages;
  Srv_Links::systemMessageBox = [&](qintptr, const QString& text, const QString&, int) {
    messages << text;
    return 1;
  };
  vyxtest::HostileFolder h;
  Mod_Main::MMn_DatFd = h.folder();
  Mod_SysInf::SysPth.set(SP::StaFdr, h.folder() + "/");
  const struct File {
    const char* name;
    std::function<void()> load, save;
  } files[] = {
      {"DA-Sys.KJX", [] { Mod_SysInf::Lod_SysInf(); }, [] { Mod_SysInf::Upd_SysInf(); }},
      {"DA-Sta.KJX", [] { Mod_SysInf::Lod_State(); }, [] { Mod_SysInf::Upd_State(); }},
  };
  for (const File& f : files) {
    for (const vyxtest::Hostile kind : vyxtest::kHostileKinds) {
      const char* what = vyxtest::hostileName(kind);
      const QString path = h.put(kind, QString::fromLatin1(f.name));
      const auto loaded = vyxtest::exitCodeWithin(
          [&] {
            f.load();
            return 0;
          },
          20);
      ASSERT_EQ(loaded, std::optional<int>(0)) << f.name << ", " << what;
      messages.clear();
      Mod_SysInf::SysPth.set(SP::StaFdr, h.folder() + "/");
      EXPECT_NO_THROW(f.load()) << f.name << ", " << what;
      if (vyxtest::hostileToRead(kind)) {
        ASSERT_FALSE(messages.isEmpty()) << f.name << ", " << what;
        EXPECT_TRUE(messages.first().contains(path)) << messages.first().toStdString();
      }
      Mod_Main::MMn_StaLs << QStringLiteral("New#||||#1");
      EXPECT_NO_THROW(f.save()) << f.name << ", " << what;
      EXPECT_EQ(h.outsideNow(), vyxtest::HostileFolder::outsideBytes()) << f.name << ", " << what;
      vb::PlaceTrail::clear();
    }
  }
  Srv_Links::systemMessageBox = nullptr;
}

TEST_F(BoilerplateTest, FolderHelpers) {
  const QString file = dir.path() + "/plain.txt";
  QFile(file).open(QIODevice::WriteOnly);
  struct Case {
    const char* what;
    QString path;
    bool chk;
    bool add;
    bool addErr;
  };
  const std::vector<Case> cases = {
      {"existing folder", Mod_Main::MMn_DatFd, true, true, true},
      {"a file", file, false, true, true},
      {"missing parent", dir.path() + "/a/b", false, true, true},
      {"new folder", dir.path() + "/fresh", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mod_SysInf::Chk_Folder(c.path), c.chk) << c.what;
    EXPECT_EQ(Mod_Main::MMn_ErrNo, 0) << c.what;
    EXPECT_EQ(Mod_SysInf::Add_Folder(c.path), c.add) << c.what;
    EXPECT_EQ(Mod_Main::MMn_ErrNo != 0, c.addErr) << c.what;
  }
  EXPECT_TRUE(Mod_SysInf::Chk_Folder(dir.path() + "/fresh"));
}

}  // namespace
