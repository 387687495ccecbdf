#include "core/store/mod_sysinf.h"

#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "support/hostile_folder.h"
#include "support/other_program.h"
#include "support/run_within.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>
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

// The whole record of a fresh image, field by field, as the settings table gives its defaults (on a machine without
// the MIGU fonts): every byte not named is zero. The Visual Basic 6 record is the Access one with its own search-hit
// emphasis, snippet preview size and SQL window, every field from the document window's rectangle on 24 bytes further.
TEST_F(SettingsTest, EveryFieldOfAFreshRecordHoldsItsDefaultAndEveryOtherByteIsZero) {
  const auto bytes = [](std::initializer_list<int> v) {
    QByteArray b;
    for (int x : v) b += char(x);
    return b;
  };
  const auto long_ = [](quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
  };
  const auto rgb = [&long_](int r, int g, int b) { return long_(quint32(r + 256 * g + 65536 * b)); };
  const auto singles = [](std::initializer_list<float> v) {
    QByteArray b;
    for (float x : v) {
      QByteArray one(4, '\0');
      qToLittleEndian(x, one.data());
      b += one;
    }
    return b;
  };
  const auto text = [](const QString& s, int units) {
    const QString padded = s.leftJustified(units, QLatin1Char(' '));
    return QByteArray(reinterpret_cast<const char*>(padded.utf16()), units * 2);
  };
  const auto font = [&](const QString& face, float size) { return text(face, 12) + singles({size}); };
  struct Field {
    const char* name;
    int at;
    QByteArray bytes;
  };
  const Field fields[] = {
      {"VerMaj", 0, long_(7)},
      {"VerMin", 4, long_(2)},
      {"VerRev", 8, long_(31)},
      {"WinDs1", 13, bytes({1})},
      {"WinSz", 14, bytes({1})},
      // WScrl: 0 for the host version 16 of the fixture
      {"ScrBr", 17, bytes({1})},
      {"WMove", 18, bytes({5})},
      {"DspGd", 19, bytes({1})},
      {"DTime", 20, long_(600)},
      {"BokMk", 24, bytes({1})},
      {"SelWd", 25, bytes({1})},
      {"SelCt", 27, bytes({1})},
      {"FTime", 32, long_(3)},
      {"EndWd", 36, bytes({1})},
      {"DTask", 37, bytes({1})},
      {"OpWin", 38, bytes({1})},
      {"AutSL0", 44, bytes({2})},
      {"AutSL1", 45, bytes({2})},
      {"WinBC", 48, rgb(247, 244, 234)},
      {"DspLN", 52, long_(1)},
      {"TlTip", 57, bytes({1})},
      {"reserved", 58, bytes({1})},
      {"ModCC", 60, text(QStringLiteral("概要：|説明：|処理内容："), 64)},
      {"MemCC", 188, text(QStringLiteral("概要：|説明：|処理内容："), 64)},
      {"WrdCD", 316, bytes({1})},
      {"DelCH", 317, text(QStringLiteral("*=-/■"), 24)},
      {"CusClr", 368, long_(0xFFFFFF).repeated(16)},
      {"LstFnt", 432, font(QStringLiteral("ＭＳ Ｐゴシック"), 10)},  // no MIGU font installed
      {"TreFnt", 460, font(QStringLiteral("ＭＳ Ｐゴシック"), 10)},
      {"CodFnt", 488, font(QStringLiteral("ＭＳ ゴシック"), 10)},
      {"ClrMdl", 516, rgb(128, 64, 64)},
      {"ClrPrc", 520, rgb(0, 128, 192)},
      {"ClrRef", 524, rgb(255, 0, 0)},
      {"BkcRFr", 528, rgb(255, 255, 192)},
      {"BkcRTo", 532, rgb(192, 255, 255)},
      {"BkcRSl", 536, rgb(224, 255, 224)},
      {"ClrKwd", 540, rgb(0, 0, 255)},
      {"ClrIf", 544, rgb(0, 0, 255)},
      {"ClrLop", 548, rgb(0, 0, 255)},
      {"ClrWth", 552, rgb(0, 0, 255)},
      {"ClrErr", 556, rgb(255, 0, 0)},
      {"ClrLNo", 560, rgb(64, 128, 128)},
      {"ClrCmt", 564, rgb(0, 128, 0)},
      {"ClrOth", 568, long_(0x80000012)},
      {"ClrIdt", 572, rgb(255, 128, 0)},
      {"ClrCtl", 576, rgb(0, 128, 128)},
      {"ClrVPr", 580, rgb(0, 128, 192)},
      {"ClrVMd", 584, rgb(0, 0, 255)},
      {"ClrVGl", 588, rgb(96, 0, 0)},
      {"ClrVAr", 592, rgb(255, 0, 0)},
      {"ClrBnd", 596, rgb(128, 64, 64)},
      {"ClrLst", 600, rgb(0, 0, 128)},
      {"ClrCm1", 604, rgb(255, 128, 0)},
      {"ClrCm2", 608, rgb(0, 128, 192)},
      {"ItlMdl", 622, bytes({1})},
      {"ItlPrc", 623, bytes({1})},
      {"ItlIf", 626, bytes({1})},
      {"ItlLop", 627, bytes({1})},
      {"ItlWth", 628, bytes({1})},
      {"ItlErr", 629, bytes({1})},
      {"UdlRef", 636, bytes({1})},
      {"WinRS", 646, bytes({1})},
      {"CCpSc", 647, bytes({1})},
      {"CClMs", 648, bytes({1})},
      {"SLChr", 649, text(QStringLiteral("-"), 1)},
      {"SLlen", 652, long_(200)},
      {"CrtRct", 656, singles({0, 0, 10695, 11080})},
      {"CrtSpl", 672, singles({70})},
      {"CrtMod", 676, bytes({1})},
      {"BkcCDt", 680, rgb(255, 255, 255)},
      {"DspCm0", 684, bytes({1})},
      {"SrcRct", 688, singles({0, 0, 10695, 11080})},
      {"SCMax", 708, long_(1000)},
      {"ScOpt0", 712, bytes({1})},
      {"ScOpt1", 713, bytes({1})},
      {"ScOpt2", 714, bytes({1})},
      {"ScOpt3", 715, bytes({1})},
      {"ScOpt5", 717, bytes({1})},
      {"ScOpt6", 718, bytes({1})},
      {"SrcBd", 720, bytes({1, 1, 1})},
      {"ClrSrc", 724, rgb(0, 0, 160)},
      {"BkcSrc", 728, rgb(255, 255, 255)},
      {"ViwCn0", 732, bytes({10})},
      {"AutVS", 733, bytes({1})},
      {"VDsCm", 734, bytes({1})},
      {"ParHt", 735, bytes({1})},
      {"DspCm1", 739, bytes({1})},
      {"SrcLMd", 740, bytes({1})},
      {"LstRct", 744, singles({0, 0, 10695, 11080})},
      {"LstSpl", 760, singles({30})},
      {"LstMod", 764, bytes({1})},
      {"MdlCol", 768, singles({2880, 400, 7777})},
      {"BkcMdl", 780, rgb(255, 255, 255)},
      {"FMGLn", 784, bytes({1})},
      {"MemCol", 788, singles({2880, 400, 570, 7777})},
      {"BkcMem", 804, rgb(255, 255, 255)},
      {"MAlCol", 808, singles({2880, 400, 570, 7777, 1880})},
      {"InsRct", 828, singles({0, 0, 10695, 11080})},
      {"BkcSta", 848, rgb(255, 255, 255)},
      {"TGLin", 852, bytes({1})},
      {"BkcStT", 856, rgb(255, 255, 255)},
      {"CtlRct", 860, singles({0, 0, 10695, 11080})},
      {"StOpt0", 876, bytes({1})},
      {"StOpt1", 877, bytes({1})},
      {"StOpt2", 878, bytes({1})},
      {"CDOpt", 879, bytes({1})},
      {"IdtCn", 884, bytes({4})},
      {"ClrSel", 888, rgb(0, 0, 160)},
      {"CtlBd", 892, bytes({1, 1, 1})},
      {"ClrCal", 896, rgb(255, 0, 0)},
      {"ClrCCm", 900, rgb(0, 128, 192)},
      {"RefBd", 904, bytes({1, 0, 0})},
      {"CCmIt", 907, bytes({1})},
      {"ViwCn1", 909, bytes({10})},
      {"RevDS", 910, bytes({1})},
      {"BkcCtl", 912, rgb(255, 255, 255)},
      {"CtlLMd", 917, bytes({1})},
      {"ExpRct", 920, singles({0, 0, 10695, 11080})},
      {"ExpSpl", 936, singles({30})},
      {"ExpCol", 940, singles({1000, 1877, 2200, 2200})},
      {"BkcExp", 956, rgb(255, 255, 255)},
      {"IGLin", 960, bytes({1})},
      {"BkcExC", 964, rgb(255, 255, 255)},
      {"ValRct", 968, singles({0, 0, 10695, 11080})},
      {"ValSpl", 984, singles({65})},
      {"reserved", 988, bytes({1})},
      {"ValSeq", 989, bytes({0, 1})},
      {"ValCol", 992, singles({2880, 1700, 1700})},
      {"BkcVal", 1004, rgb(255, 255, 255)},
      {"BkcVSl", 1008, rgb(255, 255, 208)},
      {"VGLin", 1012, bytes({1})},
      {"ValDCl", 1016, singles({2200})},
      {"BkcVDt", 1020, rgb(255, 255, 255)},
      {"DifRct", 1024, singles({0, 0, 13877, 11080})},
      {"DfMax", 1040, long_(2000)},
      {"DfOpt0", 1044, bytes({1})},
      {"DfOpt1", 1045, bytes({1})},
      {"DfOpt2", 1046, bytes({1})},
      {"DspAD", 1048, long_(10)},
      {"SLnBd", 1052, bytes({0, 0, 1})},
      {"ClrSLn", 1056, rgb(255, 0, 0)},
      {"ClrSMk", 1064, rgb(255, 0, 0)},
      {"BkcDif", 1068, rgb(255, 255, 255)},
      {"DspCm2", 1072, bytes({1})},
      {"DspDT", 1073, bytes({1})},
      {"CodIt", 1074, bytes({0, 0, 1, 1})},
      {"CodEl", 1078, bytes({0, 0, 0, 1})},
      {"CodUl", 1082, bytes({0, 1, 0, 0})},
      {"InfRct", 1296, singles({0, 0, 10695, 11080})},
      {"InfSpl", 1312, singles({70})},
      {"CtlCol", 1320, singles({2880, 600, 17000, 17000})},
      {"BkcCtI", 1336, rgb(255, 255, 255)},
      {"MGLin", 1340, bytes({1})},
      {"EvtCol", 1344, singles({2880, 17000})},
      {"BkcEvt", 1356, rgb(255, 255, 255)},
      {"MovRct", 1360, singles({0, 0, 10695, 11080})},
      {"MovCol", 1376, singles({2880, 400, 570, 1880, 7777})},
      {"BkcMov", 1400, rgb(255, 255, 255)},
      {"BkcMSl", 1404, rgb(255, 255, 208)},
      {"HGLin", 1408, bytes({1})},
      {"DspHs", 1409, bytes({1})},
      {"RepHed", 1557, QByteArray(24, char(1))},
      {"RepFot", 1581, QByteArray(24, char(1))},
      {"RepCPg", 1605, QByteArray(24, char(1))},
      {"RepPgN", 1629, QByteArray(24, char(16))},
      {"RepPos", 1653, QByteArray(24, char(1))},
      {"RepLst", 1677, bytes({1, 1, 1, 1, 1})},
      {"EvtPx", 1704, text(QStringLiteral("Evt_"), 10)},
  };
  for (const Build build : {Build::Acs, Build::Vb6}) {
    const bool vb6 = build == Build::Vb6;
    SCOPED_TRACE(vb6 ? "Visual Basic 6 build" : "Access build");
    std::vector<Field> want;
    for (const Field& f : fields) {
      if (vb6 && f.at == 720) continue;  // SrcBd
      want.push_back({f.name, vb6 && f.at >= 1420 ? f.at + 24 : f.at, f.bytes});
    }
    if (vb6) {
      want.push_back({"SrcBd", 720, bytes({1, 0, 1})});
      want.push_back({"SnpCdW", 1412, singles({8100})});
      want.push_back({"SnpCdH", 1416, singles({3000})});
      want.push_back({"SqlRct", 1428, singles({0, 0, 10695, 7000})});
      want.push_back({"WScrl", 16, bytes({1})});  // no host application object: as before version 14
    }
    const int size = vb6 ? 1768 : 1744;
    QByteArray expected(size, '\0');
    for (const Field& f : want) expected.replace(f.at, f.bytes.size(), f.bytes);
    QFile::remove(imagePath());
    Mod_SysInf::Env.build = build;
    Mod_SysInf::Env.hostVersion = vb6 ? 0 : 16;
    Mod_SysInf::Lod_SysInf();
    const QByteArray record = readImage().left(size);
    ASSERT_EQ(record.size(), size);
    for (const Field& f : want)
      EXPECT_EQ(record.mid(f.at, f.bytes.size()).toHex(), f.bytes.toHex()) << f.name << " at byte " << f.at;
    QStringList differing;  // the bytes outside the named fields (and inside them), at most 20
    for (int i = 0; i < size && differing.size() < 20; ++i)
      if (record[i] != expected[i])
        differing << QStringLiteral("%1: %2 not %3").arg(i).arg(quint8(record[i])).arg(quint8(expected[i]));
    EXPECT_TRUE(differing.isEmpty()) << differing.join(QStringLiteral("; ")).toStdString();
  }
}

}  // namespace

namespace {

// An image of another size is replaced by a fresh one of defaults; what it held is kept aside beside it (never over
// a copy kept before), so no settings are lost without a trace. No file and an empty one hold nothing to keep.
TEST_F(SettingsTest, LoadResetsAndRewritesAnImageOfTheWrongSizeOrNoneAndKeepsAWrongOneAside) {
  struct Case {
    const char* what;
    int size;          // -1: no file
    const char* kept;  // the name it is kept under in the data folder; "" none
  } cases[] = {
      {"no image", -1, ""},
      {"an empty file", 0, ""},
      {"one byte short", 7167, "DA-Sys.KJX.damaged"},
      {"one byte over", 7169, "DA-Sys.KJX.damaged2"},
      {"far larger than an image", 70000, "DA-Sys.KJX.damaged3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray bytes(qMax(c.size, 0), '\x33');
    if (c.size >= 0) {
      QFile f(imagePath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    const QStringList before = QDir(Mod_Main::MMn_DatFd).entryList(QDir::Files);
    Mod_SysInf::SysInf.zero();
    Mod_SysInf::Lod_SysInf();
    EXPECT_EQ(readImage().size(), 7168);
    EXPECT_EQ(Mod_SysInf::SysInf.get(SI::DTime), 600);
    // The image keeps blank paths; the records in memory are repaired.
    EXPECT_EQ(readImage().mid(4096 + 1296, 4).toHex(), "20002000");
    EXPECT_EQ(Mod_SysInf::SysPth.get(SP::StaFdr), Mod_Main::MMn_DatFd + "/");
    EXPECT_EQ(Mod_SysInf::SysPth.get(SP::RepTpl), Mod_Main::MMn_DatFd + "/標準書式.docx");
    QStringList added = QDir(Mod_Main::MMn_DatFd).entryList(QDir::Files);
    for (const QString& name : before) added.removeOne(name);
    added.removeOne(QStringLiteral("DA-Sys.KJX"));
    if (*c.kept) {
      EXPECT_EQ(added, QStringList{QString::fromLatin1(c.kept)});
      QFile kept(Mod_Main::MMn_DatFd + "/" + QString::fromLatin1(c.kept));
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), bytes);
    } else {
      EXPECT_TRUE(added.isEmpty()) << added.join(u' ').toStdString();
    }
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

// The host run twice: each run loaded the image at its start and writes it at its end. What the run that ended
// first changed stays where the later run left the field as it was; what the later run changed is its own.
TEST_F(SettingsTest, WhatAnotherRunWroteSinceThisOneReadTheImageIsKept) {
  Mod_SysInf::Lod_SysInf();
  ASSERT_TRUE(Mod_SysInf::Upd_SysInf());
  // The other run sets the focus interval to 900 and the document template, and ends.
  QByteArray other = readImage();
  ASSERT_EQ(other.size(), Mod_SysInf::kImageSize);
  qToLittleEndian<qint32>(900, other.data() + 20);  // DTime
  {
    SysPthRecord paths = Mod_SysInf::SysPth;
    paths.set(SP::RepTpl, QStringLiteral("/other/tpl.docx"));
    other.replace(4096, paths.bytes().size(), paths.bytes());
    QFile f(imagePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(other);
  }
  // This run changes another option and ends.
  Mod_SysInf::SysInf.set(SI::WMove, 3);
  ASSERT_TRUE(Mod_SysInf::Upd_SysInf());
  Mod_SysInf::reset();
  SetUp();
  Mod_SysInf::Lod_SysInf();
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::DTime), 900) << "the other run's change is kept";
  EXPECT_EQ(Mod_SysInf::SysPth.get(SP::RepTpl), QStringLiteral("/other/tpl.docx"));
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::WMove), 3) << "this run's own change is written";
  // A field this run changes itself is its own, whatever the other run wrote before.
  Mod_SysInf::SysInf.set(SI::DTime, 700);
  ASSERT_TRUE(Mod_SysInf::Upd_SysInf());
  Mod_SysInf::Lod_SysInf();
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::DTime), 700);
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

// An image of the right size loads byte for byte in either build (the settings up to the build's record size, the
// paths from byte 4096 on) and is written back the same, with the bytes between and after the records zero. A reset
// then puts every byte of the settings back to a first start's, reserved bytes, window places and texts never
// stored into included, and leaves the paths; the path reset also clears the paths' reserved block.
TEST_F(SettingsTest, AnyStoredImageLoadsByteForByteAndAResetLeavesNothingOfIt) {
  QByteArray pattern(Mod_SysInf::kImageSize, '\0');
  for (int i = 0; i < pattern.size(); ++i) pattern[i] = char(1 + (i * 7) % 251);  // no byte zero, none repeats nearby
  const auto blanks = [](int units) { return QByteArray("\x20\x00", 2).repeated(units); };
  const QByteArray pathsAfterReset = QByteArray(1296, '\0') + blanks(256) + blanks(256) + QByteArray(512, '\0');
  for (const Build build : {Build::Acs, Build::Vb6}) {
    const bool vb6 = build == Build::Vb6;
    SCOPED_TRACE(vb6 ? "Visual Basic 6 build" : "Access build");
    const int size = vb6 ? 1768 : 1744;
    Mod_SysInf::reset();
    SetUp();
    Mod_SysInf::Env.build = build;
    Mod_SysInf::Env.hostVersion = vb6 ? 0 : 16;
    QFile::remove(imagePath());
    Mod_SysInf::Lod_SysInf();
    const QByteArray firstStart = Mod_SysInf::SysInf.bytes();
    ASSERT_EQ(firstStart.size(), size);
    {
      QFile f(imagePath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(pattern);
    }
    Mod_SysInf::SysInf.zero();
    Mod_SysInf::Lod_SysInf();
    EXPECT_EQ(Mod_SysInf::SysInf.bytes().toHex(), pattern.left(size).toHex());
    EXPECT_EQ(Mod_SysInf::SysPth.bytes().toHex(), pattern.mid(Mod_SysInf::kSysPthAt, 2832).toHex());
    ASSERT_TRUE(Mod_SysInf::Upd_SysInf());
    const QByteArray written = readImage();
    ASSERT_EQ(written.size(), Mod_SysInf::kImageSize);
    EXPECT_EQ(written.left(size).toHex(), pattern.left(size).toHex());
    EXPECT_EQ(written.mid(size, 4096 - size), QByteArray(4096 - size, '\0'));
    EXPECT_EQ(written.mid(4096, 2832).toHex(), pattern.mid(4096, 2832).toHex());
    EXPECT_EQ(written.mid(6928), QByteArray(240, '\0'));

    Mod_SysInf::Int_SysInf(0);
    QStringList differing;  // at most 20 bytes named
    for (int i = 0; i < size && differing.size() < 20; ++i)
      if (Mod_SysInf::SysInf.bytes()[i] != firstStart[i])
        differing << QStringLiteral("%1: %2 not %3").arg(i).arg(quint8(Mod_SysInf::SysInf.bytes()[i])).arg(quint8(firstStart[i]));
    EXPECT_TRUE(differing.isEmpty()) << differing.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(Mod_SysInf::SysPth.bytes().toHex(), pattern.mid(Mod_SysInf::kSysPthAt, 2832).toHex());
    EXPECT_EQ(readImage(), written) << "a settings reset writes nothing";

    Mod_SysInf::Int_SysInf(1);
    EXPECT_EQ(Mod_SysInf::SysPth.bytes().toHex(), pathsAfterReset.toHex());
    EXPECT_EQ(readImage().mid(4096, 2832).toHex(), pathsAfterReset.toHex());
    EXPECT_EQ(readImage().left(size), firstStart);
  }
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
      // Fonts lie in a folder of their family, or deeper.
      {16, {"migu/migu-1m-regular.ttf"}, 0, m1m, m1m},
      {16, {"truetype/migu/migu-1c-regular.ttf"}, 0, m1c, ms},
      {16, {"truetype/migu/migu-1c-bold.ttf", "migu/migu-1m-bold.ttf"}, 0, m1c, m1m},
      {16, {"truetype/other/ipag.ttf"}, 0, msP, ms},
  };
  for (const Case& c : cases) {
    QDir fonts(Mod_SysInf::Env.fontsFolder);
    fonts.removeRecursively();
    fonts.mkpath(".");
    for (const QString& f : c.fonts) {
      fonts.mkpath(QFileInfo(f).path());
      QFile(fonts.filePath(f)).open(QIODevice::WriteOnly);
    }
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

// The host run twice: boilerplate another run added to the list since this one read it stays in the list when this
// run saves its own, at this save and the ones after; nothing either wrote is lost.
TEST_F(BoilerplateTest, BoilerplateAnotherRunAddedSinceThisOneReadTheListIsKept) {
  writeList(listPath(), QStringLiteral("A#||||#1\r\nB#||||#2\r\n"));
  Mod_SysInf::Lod_State();
  writeList(listPath(), QStringLiteral("A#||||#1\r\nB#||||#2\r\nC#||||#3\r\n"));
  Mod_Main::MMn_StaLs << QStringLiteral("D#||||#4");
  Mod_SysInf::Upd_State();
  const QString both = QStringLiteral("A#||||#1\r\nB#||||#2\r\nD#||||#4\r\nC#||||#3\r\n");
  EXPECT_EQ(readList(listPath()), both);
  Mod_SysInf::Upd_State();
  EXPECT_EQ(readList(listPath()), both) << "kept at the next save too";
  Mod_SysInf::Lod_State();
  EXPECT_EQ(Mod_Main::MMn_StaLs.size(), 4);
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

// ---- two runs of the host, and a third program holding the save lock ----

VYX_SAVE_LOCK_HOLDER_CASE()

// The other run of the host, in a process of its own: loads the settings and the list from the data folder it is
// given, changes the one file it is told and saves it.
TEST_F(BoilerplateTest, DISABLED_AnotherRunSavesItsChange) {
  const QString data = qEnvironmentVariable("VYX_OTHER_DATA");
  ASSERT_FALSE(data.isEmpty());
  QStringList messages;
  Srv_Links::systemMessageBox = [&](qintptr, const QString& text, const QString&, int) {
    messages << text;
    return 1;
  };
  Mod_Main::MMn_DatFd = data;
  Mod_SysInf::Lod_SysInf();
  Mod_SysInf::Lod_State();
  if (qEnvironmentVariable("VYX_OTHER_FILE") == QLatin1String("DA-Sys.KJX")) {
    Mod_SysInf::SysInf.set(SI::DTime, 900);
    EXPECT_TRUE(Mod_SysInf::Sav_Sys_Inf(QString()));
  } else {
    Mod_Main::MMn_StaLs << QStringLiteral("C#||||#3");
    Mod_SysInf::Upd_State();
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  Srv_Links::systemMessageBox = nullptr;
}

// The host run twice on one data folder: the other run saved a change since this one read the file, and a third
// program holds the file's save lock longer than a save waits. This run's save writes nothing there, so the other
// run's change stays; what this run holds is kept beside the file under a name that says so, and the message names
// the file, the program that holds it and the copy. Once the lock is free, the next save keeps both changes.
TEST_F(BoilerplateTest, ASaveThatCannotTakeTheLockKeepsThisRunsCopyAsideAndSaysWhere) {
  QStringList messages;
  Srv_Links::systemMessageBox = [&](qintptr, const QString& text, const QString&, int) {
    messages << text;
    return 1;
  };
  ASSERT_TRUE(Mod_SysInf::Upd_SysInf());
  writeList(listPath(), QStringLiteral("A#||||#1\r\nB#||||#2\r\n"));
  Mod_SysInf::Lod_State();
  const auto dTimeOf = [](const QByteArray& image) { return qFromLittleEndian<qint32>(image.constData() + 20); };
  const auto wMoveOf = [](const QByteArray& image) { return quint8(image.at(18)); };
  struct Case {
    const char* file;
    std::function<void()> change;                            // this run's
    std::function<bool()> save;                              // whether the save says it saved
    std::function<void(const QByteArray&)> hasTheirs, hasOurs, hasBoth;
  };
  const Case cases[] = {
      {"DA-Sys.KJX", [] { Mod_SysInf::SysInf.set(SI::WMove, 3); }, [] { return Mod_SysInf::Sav_Sys_Inf(QString()); },
       [&](const QByteArray& image) {
         EXPECT_EQ(image.size(), Mod_SysInf::kImageSize);
         EXPECT_EQ(dTimeOf(image), 900);
         EXPECT_NE(wMoveOf(image), 3);
       },
       [&](const QByteArray& image) {
         EXPECT_EQ(image.size(), Mod_SysInf::kImageSize);
         EXPECT_EQ(wMoveOf(image), 3);
       },
       [&](const QByteArray& image) {
         EXPECT_EQ(dTimeOf(image), 900);
         EXPECT_EQ(wMoveOf(image), 3);
       }},
      {"DA-Sta.KJX", [] { Mod_Main::MMn_StaLs << QStringLiteral("D#||||#4"); },
       [&] {
         Mod_SysInf::Upd_State();
         return messages.isEmpty();
       },
       [](const QByteArray& list) { EXPECT_EQ(list, QByteArray("A#||||#1\r\nB#||||#2\r\nC#||||#3\r\n")); },
       [](const QByteArray& list) { EXPECT_EQ(list, QByteArray("A#||||#1\r\nB#||||#2\r\nD#||||#4\r\n")); },
       [](const QByteArray& list) { EXPECT_EQ(list, QByteArray("A#||||#1\r\nB#||||#2\r\nD#||||#4\r\nC#||||#3\r\n")); }},
  };
  const auto bytesOf = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = Mod_Main::MMn_DatFd + u'/' + QLatin1String(c.file);
    const QString other = vyxtest::runOwnCase(
        QStringLiteral("BoilerplateTest.DISABLED_AnotherRunSavesItsChange"),
        {{QStringLiteral("VYX_OTHER_DATA"), Mod_Main::MMn_DatFd}, {QStringLiteral("VYX_OTHER_FILE"), c.file}});
    ASSERT_EQ(other.toStdString(), "");
    const QByteArray theirs = bytesOf(path);
    c.hasTheirs(theirs);
    {
      vyxtest::HeldSaveLock third(path);
      ASSERT_TRUE(third.held());
      messages.clear();
      c.change();
      EXPECT_FALSE(c.save());
      EXPECT_EQ(bytesOf(path), theirs) << "nothing is written while another program holds the lock";
      c.hasOurs(bytesOf(path + ".unsaved"));
      EXPECT_EQ(messages.size(), 1);
      for (const QString& named : {path, path + ".unsaved", QStringLiteral("being saved by another program")})
        EXPECT_TRUE(messages.join(u'\n').contains(named)) << named.toStdString() << "\n" << messages.join(u'\n').toStdString();
      EXPECT_EQ(third.release().toStdString(), "");
    }
    messages.clear();
    EXPECT_TRUE(c.save());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    c.hasBoth(bytesOf(path));
  }
  Srv_Links::systemMessageBox = nullptr;
}

}  // namespace
