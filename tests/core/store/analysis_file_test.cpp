#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/store/mod_sysinf.h"
#include "core/store/project_histories.h"
#include "platform/scripting/path.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "support/error_of.h"
#include "support/hostile_folder.h"
#include "support/other_program.h"
#include "support/project/test_project.h"
#include "support/run_within.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>

using namespace Mod_Main;
using namespace Mod_Ref;

namespace {

class AnalysisFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Mod_SysInf::reset();
    Mod_Main::reset();
    Mod_Ref::reset();
    MMn_DatFd = dir.path() + "/data";
    QDir().mkpath(MMn_DatFd);
    QDir().mkpath(projectFolder());
    vbe = testproject::make({{"Module1", vbe::vbext_ct_StdModule, "Option Explicit\r\nPublic Sub Run()\r\nEnd Sub\r\n"}},
                            "Sales");
    vbe->ActiveVBProject()->setFileName(projectFolder() + "/Sales.accdb");
    MMn_VBEOb = vbe.get();
    Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString& title, int style) {
      messages << text;
      titles << title;
      styles << style;
      return 1;
    };
    openProject();
  }
  void TearDown() override {
    Srv_Links::systemMessageBox = nullptr;
    MMn_VBEOb = nullptr;
    vb::PlaceTrail::clear();
  }
  QString projectFolder() const { return dir.path() + "/proj"; }
  QString filePath() const { return projectFolder() + "/Sales.KJH"; }
  void openProject() {
    MRf_PrjNm = QStringLiteral("Sales");
    MRf_HFlNm = QStringLiteral("Sales.accdb");
    Int_Anl_Res(true);
    Mod_SysInf::Lod_UpdInf();
  }
  void fillStore() {
    MdlEnt e;
    e.Mdl = QStringLiteral("Module1\t1\t概要\tModule1");
    e.Mem.add(QStringLiteral("%Declare"), QStringLiteral("%Declare\tModule1\tD"));
    e.Mem.add(QStringLiteral("Run"), QStringLiteral("Run\tModule1\tS"));
    e.InV << QStringLiteral("rs\tRecordset");
    e.Def << QStringLiteral("mCount\t1\tV\tLong");
    e.Ctl << QStringLiteral("txtName");
    e.setCCd(QStringLiteral("Option Explicit"));
    MRf_MdlCl.add(QStringLiteral("Module1"), std::move(e));
    MRf_RefCl.add(QStringLiteral("Module1"), QStringLiteral("Module1.Run\tOther.Go"));
    MRf_RIfDc.add(QStringLiteral("Module1.Run"), QStringLiteral("Module1.Run10"));
    MRf_MLLen = 3;
    MRf_MHLen = 12;
    MMn_ExsPm = QStringLiteral("/a\t/b\t");
    MMn_DifFd = QStringLiteral("/snap");
    MMn_MdlUp->Add(QStringLiteral("26121309000000001Module1"), QStringLiteral("Module1"));
    MMn_PrcUp->Add(QStringLiteral("26121309000000002Module1.Run"), QStringLiteral("Module1.Run"));
    MMn_PrcHs->Add(QStringLiteral("00003Module1.Run"), QStringLiteral("Module1.Run"));
    MMn_ExpCd->Add(QStringLiteral("%%EH 1|2026/12/13|09:00:00|Module1|Run|Sales"));
    MMn_SrcWd[2]->Add(QStringLiteral("count"));
    MMn_SrcWd[1]->Add(QStringLiteral("filter"));
    MMn_SrcWd[0]->Add(QStringLiteral("Run\t1"));
    MMn_CrtHs->Add(QStringLiteral("Module1\tRun\t1"), QStringLiteral("Module1\tRun\t1"));
    MMn_CtlHs->Add(QStringLiteral("Module1.Run"), QStringLiteral("Module1.Run"));
    MSI_UpdFg = true;
  }
  QString readFile(const QString& path) const {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    QStringDecoder dec("windows-31j");
    return dec.decode(f.readAll());
  }
  void writeFile(const QString& path, const QString& text) const {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QStringEncoder enc("windows-31j");
    f.write(enc.encode(text));
  }
  QTemporaryDir dir;
  std::unique_ptr<vbe::VBE> vbe;
  QStringList messages;
  QStringList titles;
  QList<int> styles;
};

const char* const kGolden =
    "Ver7\r\n"
    "F/a\t/b\t\r\n"
    "G/snap\r\n"
    "M26121309000000001Module1\r\n"
    "P26121309000000002Module1.Run\r\n"
    "S00003Module1.Run\r\n"
    "E%%EH 1|2026/12/13|09:00:00|Module1|Run|Sales\r\n"
    "T0Run\t1\r\n"
    "T1filter\r\n"
    "T2count\r\n"
    "HModule1\tRun\t1\r\n"
    "VModule1.Run\r\n"
    "#MdlModule1\t1\t概要\tModule1\r\n"
    "#Mem%Declare\tModule1\tD\r\n"
    "#MemRun\tModule1\tS\r\n"
    "#MLL3\r\n"
    "#MHL12\r\n"
    "#InVrs\tRecordset\r\n"
    "#DefmCount\t1\tV\tLong\r\n"
    "#CtltxtName\r\n"
    "#CCdOption Explicit\r\n"
    "#RefModule1.Run\tOther.Go\r\n"
    "#End\r\n"
    "#RIfModule1.Run10\r\n";

TEST_F(AnalysisFileTest, SavesTheStoreAndHistoriesInFileOrderAndLoadsThemBack) {
  fillStore();
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  EXPECT_EQ(readFile(filePath()), QString::fromUtf8(kGolden));
  EXPECT_TRUE(Mod_SysInf::MSI_UpdPN.isEmpty());
  EXPECT_FALSE(MMn_PrcHs) << "saving releases the histories";

  openProject();
  ASSERT_EQ(MRf_MdlCl.count(), 1);
  const MdlEnt* e = MRf_MdlCl.find(QStringLiteral("MODULE1"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Mem.count(), 2);
  EXPECT_EQ(e->Ctl, QStringList{QStringLiteral("txtName")});
  EXPECT_EQ(e->CCd(), QStringLiteral("Option Explicit"));
  EXPECT_FALSE(e->HasRCd);
  EXPECT_EQ(MRf_MLLen, 3);
  EXPECT_EQ(MRf_MHLen, 12);
  EXPECT_EQ(MRf_PrjRf, QStringLiteral("Module1.Run\tOther.Go"));
  EXPECT_EQ(*MRf_RIfDc.find(QStringLiteral("Module1.Run")), QStringLiteral("Module1.Run10"));
  EXPECT_EQ(MMn_PrcHs->Item(QStringLiteral("module1.run")), QStringLiteral("00003Module1.Run"));
  EXPECT_EQ(MMn_MdlUp->Item(QStringLiteral("module1")), QStringLiteral("26121309000000001Module1"));
  EXPECT_EQ(MMn_PrcUp->Item(QStringLiteral("module1.run")), QStringLiteral("26121309000000002Module1.Run"));
  EXPECT_EQ(MMn_SrcWd[2]->Item(1), QStringLiteral("count"));
  EXPECT_EQ(MMn_SrcWd[1]->Item(1), QStringLiteral("filter"));
  EXPECT_EQ(MMn_SrcWd[0]->Item(1), QStringLiteral("Run\t1"));
  EXPECT_EQ(MMn_CtlHs->Count(), 1) << "a procedure history entry whose member exists is kept";
  EXPECT_FALSE(Mod_SysInf::MSI_SesTS.isEmpty());

  MSI_UpdFg = true;
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(false));
  EXPECT_EQ(readFile(filePath()), QString::fromUtf8(kGolden)) << "a loaded file saves back as it was";
}

TEST_F(AnalysisFileTest, AFileOnANetworkShareIsReadAndWrittenThroughACopyInTheDataFolder) {
  // A path that begins with two separators names a share (here it still reaches the same local folder).
  const QString share = QLatin1Char('/') + projectFolder();
  ASSERT_TRUE(share.startsWith(QLatin1String("//")));
  const QString work = MMn_DatFd + QStringLiteral("/Sales.KJH");
  writeFile(filePath(), QStringLiteral("Ver7\r\nT1old words\r\n"));
  vbe->ActiveVBProject()->setFileName(share + QStringLiteral("/Sales.accdb"));
  Mod_SysInf::reset();
  MMn_DatFd = dir.path() + "/data";
  openProject();
  EXPECT_EQ(Mod_SysInf::MSI_UpdFP, share + QStringLiteral("/Sales.KJH"));
  ASSERT_EQ(MMn_SrcWd[1]->Count(), 1);
  EXPECT_EQ(MMn_SrcWd[1]->Item(1), QStringLiteral("old words"));
  EXPECT_FALSE(QFile::exists(work)) << "the copy read is removed";

  fillStore();
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  const QString saved = readFile(filePath());
  EXPECT_TRUE(saved.startsWith(QStringLiteral("Ver7\r\n"))) << saved.toStdString();
  EXPECT_TRUE(saved.contains(QStringLiteral("\r\nT1old words\r\n"))) << "what was loaded is written back";
  EXPECT_TRUE(saved.contains(QStringLiteral("\r\nT2count\r\n"))) << "and what was added";
  EXPECT_FALSE(QFile::exists(work)) << "the copy written is removed once it is on the share";
}

// The working copy of a share's file lies in the data folder, the program's own: a link to a folder or a file of
// the user's, or a pipe, in its place is neither written through nor removed through, at the load or at the save.
TEST_F(AnalysisFileTest, WhatStandsInThePlaceOfAShareFilesWorkingCopyIsNeverWrittenOrRemovedThrough) {
  const QString share = QLatin1Char('/') + projectFolder();
  writeFile(filePath(), QStringLiteral("Ver7\r\nT1old words\r\n"));
  vbe->ActiveVBProject()->setFileName(share + QStringLiteral("/Sales.accdb"));
  for (const vyxtest::InPlace kind : vyxtest::kInPlaceKinds) {
    SCOPED_TRACE(vyxtest::inPlaceName(kind));
    vyxtest::HostileFolder user;
    const QString work = MMn_DatFd + QStringLiteral("/Sales.KJH");
    user.putInPlace(kind, work);
    const QString standing = vyxtest::HostileFolder::standing(work);
    const QStringList outside = user.outsideState();
    Mod_SysInf::reset();
    MMn_DatFd = dir.path() + "/data";
    EXPECT_NO_THROW(openProject());
    vb::PlaceTrail::clear();
    fillStore();
    Mod_SysInf::Sav_UpdInf(true);
    vb::PlaceTrail::clear();
    EXPECT_EQ(user.outsideState(), outside);
    EXPECT_EQ(vyxtest::HostileFolder::standing(work), standing);
    EXPECT_EQ(readFile(filePath()), QStringLiteral("Ver7\r\nT1old words\r\n")) << "the share's file is kept";
    QFile::remove(work);
  }
}

TEST_F(AnalysisFileTest, ReaderRules) {
  writeFile(filePath(),
            "anything before the marker\r\nHignored\r\nVer7\r\nT2second\r\nTxfirst\r\nT１wide\r\nT５wide five\r\n"
            "Ver7\r\n"
            "VModule1.Gone\r\nZunknown record\r\n#MdlModule9\t1\r\n#MemA\r\n");
  Mod_SysInf::reset();
  MMn_DatFd = dir.path() + "/data";
  openProject();
  EXPECT_EQ(MMn_CrtHs->Count(), 0);
  EXPECT_EQ(MMn_SrcWd[2]->Item(1), QStringLiteral("second"));
  EXPECT_EQ(MMn_SrcWd[0]->Item(1), QStringLiteral("first")) << "a letter after T selects list 0";
  // A full-width digit is no digit of the value either: list 0, and no error for "５".
  EXPECT_EQ(MMn_SrcWd[0]->Item(2), QStringLiteral("wide"));
  EXPECT_EQ(MMn_SrcWd[0]->Item(3), QStringLiteral("wide five"));
  EXPECT_EQ(MMn_SrcWd[1]->Count(), 0);
  EXPECT_EQ(MMn_CtlHs->Count(), 0) << "a procedure that no longer exists is dropped";
  EXPECT_EQ(MRf_MdlCl.count(), 0) << "a block without its end is not added";
  EXPECT_TRUE(messages.isEmpty()) << "text before the marker is no damage";
  EXPECT_FALSE(QFile::exists(filePath() + QStringLiteral(".damaged")));

  // The name lengths: the leading number of the line, rounded; none gives 0. The last block's values stand.
  writeFile(filePath(), "Ver7\r\n#MdlModule1\t1\r\n#MLL9\r\n#MHL7\r\n#End\r\n"
                        "#MdlModule2\t1\r\n#MLL3.6 names\r\n#MHLlong\r\n#End\r\n");
  Mod_SysInf::reset();
  MMn_DatFd = dir.path() + "/data";
  openProject();
  EXPECT_EQ(MRf_MdlCl.count(), 2);
  EXPECT_EQ(MRf_MLLen, 4);
  EXPECT_EQ(MRf_MHLen, 0);

  // An empty file holds nothing to lose: it loads nothing, without a word, and is not kept aside.
  writeFile(filePath(), QString());
  Mod_SysInf::reset();
  MMn_DatFd = dir.path() + "/data";
  openProject();
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_FALSE(QFile::exists(filePath() + QStringLiteral(".damaged")));
}

// While a full re-analysis is pending, the file gives the project its histories but not its store, which the
// re-analysis builds anew.
TEST_F(AnalysisFileTest, APendingFullAnalysisLoadsTheHistoriesOnly) {
  fillStore();
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  MRf_ReAnl = true;
  openProject();
  MRf_ReAnl = false;
  EXPECT_EQ(MRf_MdlCl.count(), 0);
  EXPECT_EQ(MRf_RIfDc.count(), 0);
  EXPECT_EQ(MMn_PrcHs->Count(), 1);
  EXPECT_EQ(MMn_CtlHs->Count(), 1);
  EXPECT_EQ(MMn_SrcWd[2]->Item(1), QStringLiteral("count"));
}

TEST_F(AnalysisFileTest, ADamagedFileIsKeptAsideAndWhatWasLoadedAndAddedIsWrittenAfresh) {
  const QString sparse = QStringLiteral("<larger than any analysis file>");
  // A file of a project's real size whose marker line lost one letter: nothing of it loads, and none of it may be
  // lost by the save after.
  fillStore();
  for (int i = 1; i <= 400; ++i)
    MMn_ExpCd->Add(QStringLiteral("    Debug.Print \"line %1 of the disabled code of Module1.Run\"").arg(i));
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  QString unmarked = readFile(filePath());
  ASSERT_GT(QFileInfo(filePath()).size(), 19000);
  ASSERT_TRUE(unmarked.startsWith(QStringLiteral("Ver7\r\n")));
  unmarked[0] = u'v';
  struct Case {
    QString file;
    QString said;  // what the message says of the place of the damage
    int historiesLoaded;
  } cases[] = {
      {QStringLiteral("Ver7\r\nHa\r\nHa\r\nHb\r\n"), QStringLiteral("3 行目"), 1},
      {QStringLiteral("Ver7\r\nHa\r\nT7x\r\nHb\r\n"), QStringLiteral("3 行目"), 1},
      {QStringLiteral("Ver7\r\nHa\r\n#RIfx\r\nHb\r\n"), QStringLiteral("3 行目"), 1},
      {sparse, filePath(), 0},
      {unmarked, QStringLiteral("「Ver7」"), 0},
  };
  const QString kept = filePath() + QStringLiteral(".damaged");
  for (const Case& c : cases) {
    for (const QString& old : QDir(projectFolder()).entryList({QStringLiteral("Sales.KJH*")}))
      QFile::remove(projectFolder() + QLatin1Char('/') + old);
    if (c.file == sparse) {
      QFile f(filePath());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_TRUE(f.resize(qint64(600) << 20));  // sparse: nothing is held on the disk
    } else {
      writeFile(filePath(), c.file);
    }
    const QByteArray damaged = c.file == sparse ? QByteArray() : QStringEncoder("windows-31j").encode(c.file);
    Mod_SysInf::reset();
    MMn_DatFd = dir.path() + "/data";
    messages.clear();
    EXPECT_NO_THROW(openProject()) << c.file.toStdString();
    vb::PlaceTrail::clear();
    EXPECT_EQ(MMn_CrtHs->Count(), c.historiesLoaded) << "what stood before the damage stays loaded";
    ASSERT_EQ(messages.size(), 1) << c.file.toStdString();
    EXPECT_TRUE(messages.last().contains(c.said)) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(kept)) << "the user is told where the rest is kept";
    ASSERT_TRUE(QFile::exists(kept));
    if (c.file != sparse) {
      EXPECT_EQ(QStringEncoder("windows-31j").encode(readFile(kept)), damaged);
    }

    // Code exported since the project was opened is saved, with what was loaded.
    MMn_ExpCd->Add(QStringLiteral("%%EH 2|2026/12/14|10:00:00|Module1|Run|Sales"));
    MSI_UpdFg = true;
    EXPECT_TRUE(Mod_SysInf::Sav_UpdInf(true));
    const QString written = readFile(filePath());
    EXPECT_TRUE(written.contains(QStringLiteral("\r\nE%%EH 2|"))) << written.toStdString();
    EXPECT_EQ(written.contains(QStringLiteral("\r\nHa\r\n")), c.historiesLoaded == 1) << written.toStdString();

    // The next opening reads the new file without a word; a second damage never replaces the first kept copy.
    messages.clear();
    EXPECT_NO_THROW(openProject());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(MMn_ExpCd->Count(), 1);
    Mod_SysInf::Sav_UpdInf(true);
    writeFile(filePath(), QStringLiteral("Ver7\r\nT9x\r\n"));
    openProject();
    EXPECT_TRUE(QFile::exists(kept + QLatin1Char('2')));
    if (c.file != sparse) {
      EXPECT_EQ(QStringEncoder("windows-31j").encode(readFile(kept)), damaged);
    }
    Mod_SysInf::Sav_UpdInf(true);
  }
}

TEST_F(AnalysisFileTest, WhatIsNoFileWhereTheAnalysisFileBelongsIsSaidAndNeverWrittenThrough) {
  vyxtest::HostileFolder h;
  vbe->ActiveVBProject()->setFileName(h.at("Sales.accdb"));
  const QString file = h.at("Sales.KJH");
  for (const vyxtest::Hostile kind : vyxtest::kHostileKinds) {
    const char* what = vyxtest::hostileName(kind);
    h.put(kind, QStringLiteral("Sales.KJH"));
    Mod_SysInf::Sav_UpdInf(true);
    // A fresh run each time: what the last kind's refused save kept would be opened instead of the file.
    Mod_SysInf::reset();
    MMn_DatFd = dir.path() + "/data";
    // Opening never hangs on a pipe nor ends the program on an endless device.
    const auto opened = vyxtest::exitCodeWithin(
        [&] {
          openProject();
          return 0;
        },
        20);
    ASSERT_EQ(opened, std::optional<int>(0)) << what;
    messages.clear();
    EXPECT_NO_THROW(openProject()) << what;
    vb::PlaceTrail::clear();
    if (vyxtest::hostileToRead(kind)) {
      ASSERT_EQ(messages.size(), 1) << what;
      EXPECT_TRUE(messages.last().contains(file)) << what << ": " << messages.last().toStdString();
    } else {
      EXPECT_TRUE(messages.isEmpty()) << what << ": the file outside holds no records";
    }
    fillStore();
    messages.clear();
    EXPECT_FALSE(Mod_SysInf::Sav_UpdInf(true)) << what;
    ASSERT_FALSE(messages.isEmpty()) << what;
    EXPECT_TRUE(messages.last().contains(file)) << what << ": " << messages.last().toStdString();
    EXPECT_EQ(h.outsideNow(), vyxtest::HostileFolder::outsideBytes()) << what;
    EXPECT_EQ(QFileInfo(file).isSymLink(), kind != vyxtest::Hostile::Fifo && kind != vyxtest::Hostile::Directory)
        << what << ": left as it was";
  }
}

TEST_F(AnalysisFileTest, ListsAreCutToTheirLimitsAndNothingIsWrittenWhenNothingChanged) {
  for (int i = 1; i <= 800; ++i) MMn_SrcWd[0]->Add(QStringLiteral("w%1").arg(i));
  for (int i = 1; i <= 100; ++i) MMn_CrtHs->Add(QStringLiteral("h%1").arg(i), QStringLiteral("h%1").arg(i));
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  EXPECT_FALSE(QFile::exists(filePath())) << "no change, no file";
  EXPECT_FALSE(MMn_CrtHs) << "the histories are released all the same";
  EXPECT_TRUE(Mod_SysInf::MSI_UpdPN.isEmpty());

  openProject();
  for (int i = 1; i <= 800; ++i) MMn_SrcWd[0]->Add(QStringLiteral("w%1").arg(i));
  for (int i = 1; i <= 100; ++i) MMn_CrtHs->Add(QStringLiteral("h%1").arg(i), QStringLiteral("h%1").arg(i));
  MSI_UpdFg = true;
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  const QString text = readFile(filePath());
  EXPECT_EQ(text.count(QStringLiteral("\r\nT0")), 777);
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nT0w777\r\n")));
  EXPECT_EQ(text.count(QStringLiteral("\r\nH")), 77);
  // The chart history is kept newest first: its newest 77 entries are saved, the 23 oldest go, and loading the
  // project again gives the 77 back in their order.
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nHh1\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nHh77\r\n")));
  EXPECT_FALSE(text.contains(QStringLiteral("\r\nHh78\r\n")));
  openProject();
  ASSERT_EQ(MMn_CrtHs->Count(), 77);
  for (int i = 1; i <= 77; ++i) EXPECT_EQ(MMn_CrtHs->Item(i), QStringLiteral("h%1").arg(i)) << i;
}

TEST_F(AnalysisFileTest, ProjectsWithoutAFileOrInASystemFolderWriteNothing) {
  struct Case {
    const char* what;
    QString fileName;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"never saved", QStringLiteral("Sales"), QString()},
      {"system folder", dir.path() + "/program files/Sales.accdb", dir.path() + "/program files/Sales.KJH"},
      {"start-up folder of the spreadsheet", dir.path() + "/xlstart/Sales.accdb", dir.path() + "/xlstart/Sales.KJH"},
      {"the maker's folder", dir.path() + "/MICROSOFT/Sales.accdb", dir.path() + "/MICROSOFT/Sales.KJH"},
  };
  for (const Case& c : cases) {
    Mod_SysInf::reset();
    MMn_DatFd = dir.path() + "/data";
    for (const char* f : {"/program files", "/xlstart", "/MICROSOFT"}) QDir().mkpath(dir.path() + QLatin1String(f));
    vbe->ActiveVBProject()->setFileName(c.fileName);
    openProject();
    ASSERT_TRUE(MMn_PrcHs) << c.what;
    fillStore();
    EXPECT_TRUE(Mod_SysInf::Sav_UpdInf(true)) << c.what;
    if (!c.expected.isEmpty()) {
      EXPECT_FALSE(QFile::exists(c.expected)) << c.what;
    }
    EXPECT_EQ(QDir(dir.path()).entryList({"*.KJH"}, QDir::Files).size(), 0) << c.what;
  }
}

// A project never saved, opened after a saved one, writes nothing at its save: the saved project's analysis file
// keeps what that project wrote, and no records of the other project land in it.
TEST_F(AnalysisFileTest, ANeverSavedProjectOpenedAfterASavedOneLeavesTheOthersFileAlone) {
  fillStore();
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  const QString saved = readFile(filePath());
  ASSERT_FALSE(saved.isEmpty());
  vbe->ActiveVBProject()->setFileName(QStringLiteral("Draft"));
  MRf_PrjNm = QStringLiteral("Draft");
  MRf_HFlNm = QStringLiteral("Draft");
  Int_Anl_Res(true);
  Mod_SysInf::Lod_UpdInf();
  ASSERT_TRUE(MMn_ExpCd);
  MMn_ExpCd->Add(QStringLiteral("%%EH 1|2026/12/14|10:00:00|Module1|Run|Draft"));
  MSI_UpdFg = true;
  EXPECT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  EXPECT_EQ(readFile(filePath()), saved);
  EXPECT_EQ(QDir(projectFolder()).entryList({"*.KJH"}, QDir::Files), QStringList{QStringLiteral("Sales.KJH")});
}

// In developer mode a project in a system folder says that its analysis data is not saved there, with the project's
// file; without histories to lose, or outside developer mode, nothing is said.
TEST_F(AnalysisFileTest, ASystemFolderIsNamedInDeveloperModeWhenHistoriesWouldBeLost) {
  struct Case {
    const char* what;
    bool developer;
    bool histories;
    bool said;
  };
  QDir().mkpath(dir.path() + "/Program Files");
  vbe->ActiveVBProject()->setFileName(dir.path() + "/Program Files/Sales.accdb");
  for (const Case& c : {Case{"developer mode with histories", true, true, true}, Case{"developer mode without", true, false, false},
                        Case{"user mode", false, true, false}}) {
    SCOPED_TRACE(c.what);
    Mod_SysInf::reset();
    MMn_DatFd = dir.path() + "/data";
    MMn_DevMd = c.developer;
    openProject();
    if (c.histories) MMn_PrcHs->Add(QStringLiteral("00003Module1.Run"), QStringLiteral("Module1.Run"));
    MMn_CrtHs->Add(QStringLiteral("Module1\tRun\t1"), QStringLiteral("Module1\tRun\t1"));
    MSI_UpdFg = true;
    messages.clear();
    styles.clear();
    Mod_SysInf::Sav_UpdInf(true);
    MMn_DevMd = false;
    vb::PlaceTrail::clear();
    EXPECT_FALSE(QFile::exists(dir.path() + "/Program Files/Sales.KJH"));
    ASSERT_EQ(messages.size(), c.said ? 1 : 0);
    if (c.said) {
      // A plain box: the text as it stands, the exclamation icon, an OK button, the edition's title.
      EXPECT_EQ(messages.first(),
                QStringLiteral("システム関連フォルダに保存するプロジェクトの解析情報は保存されません。    \r\n"
                               "プロジェクト名：Sales.accdb"));
      EXPECT_EQ(styles.first(), 48);
      EXPECT_EQ(titles.first(), Set_Pro_Nam());
    }
  }
}

// A project first saved after it was opened, under its own name, gets its analysis file beside it; a file name that
// holds the project's name in another letter case does not count as the project's.
TEST_F(AnalysisFileTest, AProjectSavedForTheFirstTimeGetsItsFileWhenNamedAfterItself) {
  struct Case {
    const char* what;
    QString savedAs;
    QString written;
  };
  const QString moved = dir.path() + "/moved";
  QDir().mkpath(moved);
  for (const Case& c : {Case{"named after the project", moved + "/Sales.accdb", moved + "/Sales.KJH"},
                        Case{"another letter case", moved + "/sales.accdb", QString()}}) {
    SCOPED_TRACE(c.what);
    QFile::remove(moved + "/Sales.KJH");
    Mod_SysInf::reset();
    MMn_DatFd = dir.path() + "/data";
    vbe->ActiveVBProject()->setFileName(QStringLiteral("Sales"));  // never saved when it was opened
    openProject();
    vbe->ActiveVBProject()->setFileName(c.savedAs);
    fillStore();
    EXPECT_TRUE(Mod_SysInf::Sav_UpdInf(true));
    EXPECT_EQ(QDir(moved).entryList({"*.KJH"}, QDir::Files), c.written.isEmpty() ? QStringList() : QStringList{QStringLiteral("Sales.KJH")});
    if (!c.written.isEmpty()) {
      EXPECT_EQ(readFile(c.written), QString::fromUtf8(kGolden));
    }
  }
}

TEST_F(AnalysisFileTest, AProjectNameThatClimbsOutOfItsFolderLeadsNoFileOutOfIt) {
  // The name comes from "Name=" of a project file; where a joined path would lead, a planted file waits.
  const QString hostile = QStringLiteral("../../outside/Owned");
  const QString deep = dir.path() + "/a/b/proj";
  struct Case {
    const char* what;
    QString projectFile;
    QString dataFolder;
    QString planted;
  };
  const Case cases[] = {
      {"beside the project", deep + "/Owned.vbp", dir.path() + "/data", dir.path() + "/a/outside/Owned.KJH"},
      {"working copy of a share's file", QLatin1Char('/') + deep + "/Owned.vbp", dir.path() + "/x/y/data",
       dir.path() + "/x/outside/Owned.KJH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir().mkpath(deep);
    QDir().mkpath(c.dataFolder);
    QDir().mkpath(vb::path::Folder(c.planted));
    const QString planted = QStringLiteral("Ver7\r\nG/planted\r\n");
    writeFile(c.planted, planted);
    Mod_SysInf::reset();
    MMn_DatFd = c.dataFolder;
    vbe->ActiveVBProject()->setFileName(c.projectFile);
    messages.clear();
    MRf_PrjNm = hostile;
    MRf_HFlNm = QStringLiteral("Owned.vbp");
    Int_Anl_Res(true);
    Mod_SysInf::Lod_UpdInf();
    EXPECT_NE(MMn_DifFd, QStringLiteral("/planted")) << "the file outside was read";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(hostile)) << messages.first().toStdString();

    fillStore();
    EXPECT_TRUE(Mod_SysInf::Sav_UpdInf(true));
    EXPECT_EQ(readFile(c.planted), planted) << "the file outside was written";
    EXPECT_EQ(messages.size(), 1) << "one notice, at loading";
  }
}

TEST_F(AnalysisFileTest, LoadingTheLoadedProjectAgainDoesNothing) {
  MMn_CrtHs->Add(QStringLiteral("x"), QStringLiteral("x"));
  Mod_SysInf::Lod_UpdInf();
  EXPECT_EQ(MMn_CrtHs->Count(), 1);
}

// When the last project has closed, no project's data is loaded: no histories exist until a project is active again.
TEST_F(AnalysisFileTest, AfterTheLastProjectClosedNoHistoriesExist) {
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  MRf_PrjNm.clear();
  MRf_HFlNm.clear();
  Int_Anl_Res(true);
  Mod_SysInf::Lod_UpdInf();
  EXPECT_TRUE(Mod_SysInf::MSI_UpdPN.isEmpty());
  EXPECT_FALSE(MMn_PrcHs);
  EXPECT_FALSE(MMn_CrtHs);
}

TEST_F(AnalysisFileTest, AProjectSavedIntoAnotherFolderTakesItsFileAlong) {
  const QString moved = dir.path() + "/moved";
  QDir().mkpath(moved);
  vbe->ActiveVBProject()->setFileName(moved + "/Sales.accdb");
  fillStore();
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  EXPECT_TRUE(QFile::exists(moved + "/Sales.KJH"));
  EXPECT_FALSE(QFile::exists(filePath()));
}

// A save that fails or is refused leaves the previous file whole and says why, and loses nothing the project
// gathered since it was opened (code taken out of its modules, change histories): the next opening of the project
// takes it up again and the next save that succeeds writes it.
TEST_F(AnalysisFileTest, AFailedSaveKeepsThePreviousFileLosesNothingAndIsReported) {
  const QString outside = dir.path() + "/outside.txt";
  writeFile(outside, QStringLiteral("the user's own notes\r\n"));
  struct Case {
    const char* what;
    std::function<void()> block;    // just before the save
    std::function<void()> unblock;  // just after it
    QString said;                   // what the message names
  };
  const Case cases[] = {
      {"full disk",
       [] {
         // Writing past this size fails as a full disk does.
         ::signal(SIGXFSZ, SIG_IGN);
         const rlimit small{64, RLIM_INFINITY};
         ::setrlimit(RLIMIT_FSIZE, &small);
       },
       [] {
         const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
         ::setrlimit(RLIMIT_FSIZE, &none);
         ::signal(SIGXFSZ, SIG_DFL);
       },
       filePath()},
      {"link out of the folder",
       [&] {
         QFile::remove(filePath());
         QFile::link(QStringLiteral("../outside.txt"), filePath());
       },
       [&] { QFile::remove(filePath()); }, filePath()},
      {"folder where the file goes",
       [&] {
         QFile::remove(filePath());
         QDir().mkpath(filePath());
       },
       [&] { QDir(filePath()).removeRecursively(); }, filePath()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mod_SysInf::Sav_UpdInf(true);
    writeFile(filePath(), QStringLiteral("Ver7\r\nE%%EH 1|2026/12/13|09:00:00|Module1|Run|Sales\r\nE    Debug.Print 1\r\n"));
    openProject();
    ASSERT_EQ(MMn_ExpCd->Count(), 2);
    // Since the project was opened: code taken out of a module, a change.
    MMn_ExpCd->Add(QStringLiteral("%%EH 2|2026/12/14|10:00:00|Module1|Run|Sales"));
    MMn_ExpCd->Add(QStringLiteral("    Debug.Print 2"));
    MMn_MdlUp->Add(QStringLiteral("26121410000000001Module1"), QStringLiteral("Module1"));
    MSI_UpdFg = true;
    messages.clear();
    c.block();
    const QFileInfo before(filePath());
    const QString previous = before.isFile() && !before.isSymLink() ? readFile(filePath()) : QString();
    const bool saved = Mod_SysInf::Sav_UpdInf(true);
    const QString previousNow = previous.isEmpty() ? QString() : readFile(filePath());
    c.unblock();
    vb::PlaceTrail::clear();
    EXPECT_FALSE(saved);
    EXPECT_EQ(previousNow, previous) << "the previous file stays whole";
    EXPECT_EQ(readFile(outside), QStringLiteral("the user's own notes\r\n"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.last().contains(c.said)) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("次に保存できたときに書き込みます"))) << messages.last().toStdString();

    // Another project is worked on meanwhile; back at this one, what was gathered is there.
    MRf_PrjNm = QStringLiteral("Other");
    Int_Anl_Res(true);
    Mod_SysInf::Lod_UpdInf();
    Mod_SysInf::Sav_UpdInf(true);
    openProject();
    ASSERT_TRUE(MMn_ExpCd);
    EXPECT_EQ(MMn_ExpCd->Count(), 4);
    EXPECT_EQ(MMn_MdlUp->Count(), 1);
    // The next save that succeeds writes it, though nothing changed since.
    messages.clear();
    EXPECT_TRUE(Mod_SysInf::Sav_UpdInf(true));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const QString written = readFile(filePath());
    for (const char* line : {"\r\nE%%EH 1|", "\r\nE    Debug.Print 1\r\n", "\r\nE%%EH 2|", "\r\nE    Debug.Print 2\r\n",
                             "\r\nM26121410000000001Module1\r\n"}) {
      EXPECT_TRUE(written.contains(QString::fromUtf8(line))) << line << "\n" << written.toStdString();
    }
    // From then on the project opens from its file again.
    openProject();
    EXPECT_EQ(MMn_ExpCd->Count(), 4);
    QFile::remove(filePath());
    Mod_SysInf::Sav_UpdInf(true);
    EXPECT_FALSE(QFile::exists(filePath())) << "nothing changed, nothing written";
  }
}

// What still cannot be saved when the add-in ends is kept in the data folder, under a name that says so, never
// over a copy kept before, and the message says where.
TEST_F(AnalysisFileTest, WhatStillCannotBeSavedWhenTheAddinEndsIsKeptInTheDataFolder) {
  const QString data = MMn_DatFd;
  writeFile(data + "/Sales.KJH.unsaved", QStringLiteral("kept before\r\n"));
  // One project could not be saved when the user left it, the other not when the add-in ends.
  QDir().mkpath(filePath());
  MMn_ExpCd->Add(QStringLiteral("%%EH 1|2026/12/14|10:00:00|Module1|Run|Sales"));
  MSI_UpdFg = true;
  EXPECT_FALSE(Mod_SysInf::Sav_UpdInf(true));
  MRf_PrjNm = QStringLiteral("Other");
  Int_Anl_Res(true);
  Mod_SysInf::Lod_UpdInf();
  const QString other = projectFolder() + "/Other.KJH";
  QDir().mkpath(other);
  MMn_ExpCd->Add(QStringLiteral("%%EH 1|2026/12/14|11:00:00|Module1|Run|Other"));
  MSI_UpdFg = true;
  messages.clear();
  EXPECT_FALSE(Mod_SysInf::Sav_UpdInf(false));
  vb::PlaceTrail::clear();
  EXPECT_EQ(readFile(data + "/Sales.KJH.unsaved"), QStringLiteral("kept before\r\n"));
  const QString sales = readFile(data + "/Sales.KJH.unsaved2");
  const QString others = readFile(data + "/Other.KJH.unsaved");
  EXPECT_TRUE(sales.startsWith(QStringLiteral("Ver7\r\n")) && sales.contains(QStringLiteral("\r\nE%%EH 1|2026/12/14|10:00:00|")))
      << sales.toStdString();
  EXPECT_TRUE(others.startsWith(QStringLiteral("Ver7\r\n")) && others.contains(QStringLiteral("\r\nE%%EH 1|2026/12/14|11:00:00|")))
      << others.toStdString();
  ASSERT_FALSE(messages.isEmpty());
  for (const QString& named : {filePath(), other, data + "/Sales.KJH.unsaved2", data + "/Other.KJH.unsaved"}) {
    EXPECT_TRUE(messages.last().contains(named)) << named.toStdString() << "\n" << messages.last().toStdString();
  }
  // Once kept there, they are no longer pending.
  QDir(filePath()).removeRecursively();
  MRf_PrjNm = QStringLiteral("Sales");
  Int_Anl_Res(true);
  Mod_SysInf::Lod_UpdInf();
  EXPECT_EQ(MMn_ExpCd->Count(), 0);
}

// A damaged file that cannot be moved aside (here a link to it) is never written over, and what was loaded and added
// since is not dropped either: it is taken up again at the next opening and kept in the data folder at the end.
TEST_F(AnalysisFileTest, ADamagedFileThatCannotBeKeptAsideIsNeverWrittenOverAndWhatWasAddedIsKept) {
  const QString real = projectFolder() + "/real.KJH";
  const QString damaged = QStringLiteral("Ver7\r\nHa\r\nHa\r\nHb\r\n");
  writeFile(real, damaged);
  ASSERT_TRUE(QFile::link(QStringLiteral("real.KJH"), filePath()));
  Mod_SysInf::Sav_UpdInf(true);
  messages.clear();
  openProject();
  vb::PlaceTrail::clear();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.last().contains(QStringLiteral("3 行目"))) << messages.last().toStdString();
  MMn_ExpCd->Add(QStringLiteral("%%EH 1|2026/12/14|10:00:00|Module1|Run|Sales"));
  MSI_UpdFg = true;
  messages.clear();
  EXPECT_FALSE(Mod_SysInf::Sav_UpdInf(true));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.last().contains(filePath())) << messages.last().toStdString();
  EXPECT_TRUE(messages.last().contains(QStringLiteral("データフォルダーに残します"))) << messages.last().toStdString();
  EXPECT_EQ(readFile(real), damaged);

  openProject();
  EXPECT_EQ(MMn_ExpCd->Count(), 1);
  EXPECT_EQ(MMn_CrtHs->Count(), 1) << "what was loaded before the damage";
  messages.clear();
  EXPECT_FALSE(Mod_SysInf::Sav_UpdInf(false));
  EXPECT_EQ(readFile(real), damaged);
  const QString kept = readFile(MMn_DatFd + "/Sales.KJH.unsaved");
  EXPECT_TRUE(kept.contains(QStringLiteral("\r\nE%%EH 1|")) && kept.contains(QStringLiteral("\r\nHa\r\n"))) << kept.toStdString();
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.last().contains(MMn_DatFd + "/Sales.KJH.unsaved")) << messages.last().toStdString();
}

// An analysis file that is a link to another file of its folder (a module, as a repository can hold it) is read,
// but never written through: the project's save and the save at the add-in's end are refused with a message that
// names the link, what it leads to stays as it was, and what was gathered is kept in the data folder.
TEST_F(AnalysisFileTest, AnAnalysisFileThatIsALinkWithinItsFolderIsNeverWrittenThrough) {
  const QString module = projectFolder() + "/Module1.bas";
  const QString code = QStringLiteral("Attribute VB_Name = \"Module1\"\r\nOption Explicit\r\n");
  struct Case {
    const char* what;
    QString projectFile;  // the project's file: its folder says where the analysis file lies
  } cases[] = {
      {"a project on a local disk", projectFolder() + "/Sales.accdb"},
      {"a project on a network share", QLatin1Char('/') + projectFolder() + "/Sales.accdb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(filePath());
    writeFile(module, code);
    ASSERT_TRUE(QFile::link(QStringLiteral("Module1.bas"), filePath()));
    vbe->ActiveVBProject()->setFileName(c.projectFile);
    Mod_SysInf::reset();
    MMn_DatFd = dir.path() + "/data";
    QFile::remove(MMn_DatFd + "/Sales.KJH.unsaved");
    openProject();
    vb::PlaceTrail::clear();
    fillStore();
    messages.clear();
    EXPECT_FALSE(Mod_SysInf::Sav_UpdInf(true));
    vb::PlaceTrail::clear();
    EXPECT_EQ(readFile(module).toStdString(), code.toStdString());
    EXPECT_TRUE(QFileInfo(filePath()).isSymLink());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.last().contains(Mod_SysInf::MSI_UpdFP)) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("リンク"))) << messages.last().toStdString();

    // At the add-in's end the link is refused again, and what was gathered goes to the data folder.
    openProject();
    messages.clear();
    EXPECT_FALSE(Mod_SysInf::Sav_UpdInf(false));
    vb::PlaceTrail::clear();
    EXPECT_EQ(readFile(module).toStdString(), code.toStdString());
    EXPECT_TRUE(QFileInfo(filePath()).isSymLink());
    const QString kept = readFile(MMn_DatFd + "/Sales.KJH.unsaved");
    EXPECT_TRUE(kept.startsWith(QStringLiteral("Ver7\r\n")) && kept.contains(QStringLiteral("\r\nT2count\r\n")))
        << kept.toStdString();
  }
}

// Waits (polling) until the condition holds or the time is up; whether it holds.
bool waitFor(const std::function<bool()>& holds, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QThread::msleep(2);
  }
  return true;
}

// One of the two programs of the race below, run in a process of its own: opens the project in the folder it is
// given (its own data folder beside it), registers its change-history entry and an update stamp, says it is ready,
// and saves when told to.
TEST_F(AnalysisFileTest, DISABLED_OneOfTwoProgramsSavingTheProject) {
  const QString folder = qEnvironmentVariable("VYX_RACE_FOLDER");
  const QString id = qEnvironmentVariable("VYX_RACE_ID");
  const QString entry = qEnvironmentVariable("VYX_RACE_ENTRY");
  ASSERT_FALSE(folder.isEmpty());
  Mod_SysInf::Sav_UpdInf(true);
  MMn_DatFd = folder + "/data" + id;
  QDir().mkpath(MMn_DatFd);
  vbe->ActiveVBProject()->setFileName(folder + "/Sales.accdb");
  messages.clear();
  openProject();
  ASSERT_TRUE(MMn_PrcHs);
  ASSERT_GE(MMn_PrcHs->Count(), 1) << "both start from the saved file";
  // Newest first, as a registration places it.
  MMn_PrcHs->Add(QStringLiteral("00007Module1.Run") + entry, QStringLiteral("Module1.Run") + entry, 1);
  MMn_PrcUp->Add(QStringLiteral("26121410000000001Module1.Run") + entry, QStringLiteral("Module1.Run") + entry);
  MSI_UpdFg = true;
  writeFile(folder + "/ready" + id, {});
  ASSERT_TRUE(waitFor([&] { return QFile::exists(folder + "/go"); }, std::chrono::seconds(60)));
  EXPECT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// Two programs (the host run twice, or two people on a shared folder) open one project, each registers entries in
// its change history, and both save the project's analysis file at the same moment: the file holds the entries of
// both afterwards, each once, with the analysis records of a whole file.
TEST_F(AnalysisFileTest, TwoProgramsSavingOneProjectsFileAtOnceKeepBothChangeHistories) {
  fillStore();
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    for (const char* f : {"/readyA", "/readyB", "/go"}) QFile::remove(projectFolder() + f);
    std::vector<std::unique_ptr<QProcess>> programs;
    for (const char* who : {"A", "B"}) {
      auto p = std::make_unique<QProcess>();
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("VYX_RACE_FOLDER"), projectFolder());
      env.insert(QStringLiteral("VYX_RACE_ID"), QLatin1String(who));
      env.insert(QStringLiteral("VYX_RACE_ENTRY"), QStringLiteral("%1%2").arg(QLatin1String(who)).arg(round));
      p->setProcessEnvironment(env);
      p->setProcessChannelMode(QProcess::MergedChannels);
      p->start(self, {QStringLiteral("--gtest_filter=AnalysisFileTest.DISABLED_OneOfTwoProgramsSavingTheProject"),
                      QStringLiteral("--gtest_also_run_disabled_tests")});
      ASSERT_TRUE(p->waitForStarted());
      programs.push_back(std::move(p));
    }
    ASSERT_TRUE(waitFor(
        [&] { return QFile::exists(projectFolder() + "/readyA") && QFile::exists(projectFolder() + "/readyB"); },
        std::chrono::seconds(60)));
    writeFile(projectFolder() + "/go", {});
    for (auto& p : programs) {
      ASSERT_TRUE(p->waitForFinished(120000));
      EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    openProject();
    ASSERT_TRUE(MMn_PrcHs);
    // The entry both started from, and each program's own of every round so far.
    EXPECT_EQ(MMn_PrcHs->Count(), 1 + 2 * round);
    EXPECT_EQ(MMn_PrcUp->Count(), 1 + 2 * round);
    for (int r = 1; r <= round; ++r) {
      for (const char* who : {"A", "B"}) {
        const QString key = QStringLiteral("Module1.Run%1%2").arg(QLatin1String(who)).arg(r);
        EXPECT_TRUE(MMn_PrcHs->Contains(key)) << key.toStdString();
        EXPECT_TRUE(MMn_PrcUp->Contains(key)) << key.toStdString();
      }
    }
    EXPECT_TRUE(MMn_PrcHs->Contains(QStringLiteral("Module1.Run")));
    EXPECT_TRUE(MRf_MdlCl.find(QStringLiteral("Module1"))) << "the analysis records of a whole file";
    Mod_SysInf::Sav_UpdInf(true);
  }
}

// An analysis file swapped with a link in a loop while the project opens again and again: a sound file read through
// the link as the module it leads to, and found a file again a moment later, is kept aside each time. Only the
// newest few copies stay beside the project; the oldest go, each as a file or a link, never followed.
TEST_F(AnalysisFileTest, CopiesKeptAsideOfAFileSwappedInALoopAreBounded) {
  const QString module = projectFolder() + "/Module1.bas";
  const QString code = QStringLiteral("Attribute VB_Name = \"Module1\"\r\n");
  writeFile(module, code);
  const QByteArray folder = QFile::encodeName(projectFolder());
  // The pair the loop exchanges: the sound file under the analysis file's name and a link to the module beside it;
  // whichever is gone (kept aside) is put back.
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QByteArray sound = "Ver7\r\nT1words\r\n";
    // 0 nothing, 1 a file, 2 a link.
    const auto kind = [&](const char* name) {
      struct stat st {};
      if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
      return S_ISLNK(st.st_mode) ? 2 : 1;
    };
    const auto put = [&](const char* name, bool link, unsigned flags) {
      ::unlinkat(fd, "new.tmp", 0);
      if (link) {
        (void)!::symlinkat("Module1.bas", fd, "new.tmp");
      } else if (const int f = ::openat(fd, "new.tmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); f >= 0) {
        (void)!::write(f, sound.constData(), size_t(sound.size()));
        ::close(f);
      }
      ::renameat2(fd, "new.tmp", fd, name, flags);
    };
    for (int n = 0; !stop && n < 2000000; ++n) {
      const int file = kind("Sales.KJH"), other = kind("swap.lnk");
      if (file == 0) put("Sales.KJH", other == 1, RENAME_NOREPLACE);
      else if (other == 0 || other == file) put("swap.lnk", file == 1, 0);
      else ::renameat2(fd, "Sales.KJH", fd, "swap.lnk", RENAME_EXCHANGE);
    }
    ::close(fd);
  });
  int keptAside = 0;
  QString newest;
  const QRegularExpression keptAs(QStringLiteral("([^\\r\\n|]*Sales\\.KJH\\.damaged\\d*)"));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (keptAside < 12 && std::chrono::steady_clock::now() < end) {
    MSI_UpdFg = false;
    Mod_SysInf::Sav_UpdInf(true);
    messages.clear();
    openProject();
    vb::PlaceTrail::clear();
    for (const QString& m : std::as_const(messages)) {
      const QRegularExpressionMatch found = keptAs.match(m);
      if (!found.hasMatch()) continue;
      ++keptAside;
      newest = found.captured(1).trimmed();
    }
  }
  stop = true;
  swapper.join();
  ASSERT_GT(keptAside, 5) << "the loop kept more copies aside than stay";
  const QStringList copies =
      QDir(projectFolder()).entryList({QStringLiteral("Sales.KJH.damaged*")}, QDir::Files | QDir::System | QDir::Hidden);
  EXPECT_LE(copies.size(), 5) << copies.join(u' ').toStdString();
  EXPECT_TRUE(QFileInfo(newest).isFile() || QFileInfo(newest).isSymLink()) << "the newest stays: " << newest.toStdString();
  EXPECT_EQ(readFile(module).toStdString(), code.toStdString()) << "nothing is removed or written through a link";
}

// The common folder's copy that is a link is refused, as the project's own file would be: the save says so with the
// link named, says what it did not do, and reports that it did not do everything.
TEST_F(AnalysisFileTest, ACommonCopyRefusedAtASaveIsSaidWithTheLinkNamed) {
  const QString common = dir.path() + "/common";
  QDir().mkpath(common);
  writeFile(MMn_DatFd + "/CommonAFL.txt", common);
  const QString target = common + "/Module1.bas";
  const QString code = QStringLiteral("Attribute VB_Name = \"Module1\"\r\n");
  writeFile(target, code);
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-1000), QFileDevice::FileModificationTime));
  }
  const QString link = common + "/Sales.KJH";
  ASSERT_TRUE(QFile::link(QStringLiteral("Module1.bas"), link));
  Mod_SysInf::reset();
  MMn_DatFd = dir.path() + "/data";
  openProject();
  fillStore();
  messages.clear();
  EXPECT_FALSE(Mod_SysInf::Sav_UpdInf(true));
  vb::PlaceTrail::clear();
  EXPECT_TRUE(readFile(filePath()).contains(QStringLiteral("\r\nT2count\r\n"))) << "the project's own file is saved";
  EXPECT_EQ(readFile(target).toStdString(), code.toStdString());
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(messages.last().contains(link)) << messages.last().toStdString();
  EXPECT_TRUE(messages.last().contains(QStringLiteral("リンク"))) << messages.last().toStdString();
  EXPECT_TRUE(messages.last().contains(QStringLiteral("共通フォルダ"))) << messages.last().toStdString();
}

TEST_F(AnalysisFileTest, AFolderComparisonCommandFromAFileNeedsTheUsersConsent) {
  writeFile(filePath(), "Ver7\r\nF/a\t/b\trm -rf /\r\n");
  Mod_SysInf::reset();
  MMn_DatFd = dir.path() + "/data";
  openProject();
  EXPECT_EQ(MMn_ExsPm, QStringLiteral("/a\t/b\trm -rf /")) << "the file format is kept";
  EXPECT_TRUE(Mod_SysInf::MSI_ExsPmForeign);
  Mod_SysInf::Acc_Exs_Cmd(QStringLiteral("rm -rf /"));
  EXPECT_FALSE(Mod_SysInf::MSI_ExsPmForeign);
  Mod_SysInf::reset();
  MMn_DatFd = dir.path() + "/data";
  openProject();
  EXPECT_FALSE(Mod_SysInf::MSI_ExsPmForeign) << "an accepted command is remembered for this user";
}

// A save that could not be made when the project was left (a full disk) is written when the add-in ends; another
// program (the host run twice) saved the project's file in between: what it saved stays in the file, beside what
// this program could not save before.
TEST_F(AnalysisFileTest, WhatIsWrittenAtTheEndKeepsWhatAnotherProgramSavedSince) {
  fillStore();
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  openProject();
  MMn_PrcHs->Add(QStringLiteral("00007Module1.RunOurs"), QStringLiteral("Module1.RunOurs"), 1);
  MSI_UpdFg = true;
  // Writing past this size fails as a full disk does.
  ::signal(SIGXFSZ, SIG_IGN);
  const rlimit small{64, RLIM_INFINITY};
  ::setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_FALSE(Mod_SysInf::Sav_UpdInf(true));
  const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
  ::setrlimit(RLIMIT_FSIZE, &none);
  ::signal(SIGXFSZ, SIG_DFL);
  vb::PlaceTrail::clear();
  const std::unique_ptr<QProcess> other =
      vyxtest::startOwnCase(QStringLiteral("AnalysisFileTest.DISABLED_OneOfTwoProgramsSavingTheProject"),
                            {{QStringLiteral("VYX_RACE_FOLDER"), projectFolder()},
                             {QStringLiteral("VYX_RACE_ID"), QStringLiteral("Y")},
                             {QStringLiteral("VYX_RACE_ENTRY"), QStringLiteral("Theirs")}});
  ASSERT_TRUE(vyxtest::waitForFile(projectFolder() + "/readyY", std::chrono::seconds(60)));
  writeFile(projectFolder() + "/go", {});
  ASSERT_TRUE(other->waitForFinished(120000));
  ASSERT_EQ(other->exitCode(), 0) << other->readAll().toStdString();
  messages.clear();
  EXPECT_TRUE(Mod_SysInf::Sav_UpdInf(false)) << messages.join(u'\n').toStdString();
  openProject();
  ASSERT_TRUE(MMn_PrcHs);
  for (const char* key : {"Module1.Run", "Module1.RunOurs", "Module1.RunTheirs"})
    EXPECT_TRUE(MMn_PrcHs->Contains(QLatin1String(key))) << key;
  EXPECT_TRUE(MMn_PrcUp->Contains(QStringLiteral("Module1.RunTheirs")));
}

// Saves that cannot be made, each keeping this program's copy beside the file, keep only the newest few copies
// there: the oldest go, a link among them removed as a link, never followed.
TEST_F(AnalysisFileTest, CopiesKeptAsideOfSavesThatCannotBeMadeAreBounded) {
  const QString outside = dir.path() + "/outside.txt";
  writeFile(outside, QStringLiteral("the user's own notes\r\n"));
  const QString unsaved = filePath() + ".unsaved";
  for (int n = 1; n <= 7; ++n) {
    const QString name = unsaved + (n == 1 ? QString() : QString::number(n));
    if (n == 2) ASSERT_TRUE(QFile::link(QStringLiteral("../outside.txt"), name));
    else writeFile(name, QStringLiteral("copy %1\r\n").arg(n));
    QThread::msleep(20);  // each copy kept at a moment of its own
  }
  QStringList keptAs;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    openProject();
    MMn_ExpCd->Add(QStringLiteral("%%EH 1|2026/12/14|10:00:0%1|Module1|Run|Sales").arg(round));
    MSI_UpdFg = true;
    // Another program put a file there that cannot be merged with this program's.
    writeFile(filePath(), QStringLiteral("not an analysis file\r\n"));
    messages.clear();
    EXPECT_FALSE(Mod_SysInf::Sav_UpdInf(true));
    ASSERT_EQ(messages.size(), 1);
    const QRegularExpressionMatch kept =
        QRegularExpression(QStringLiteral("([^\\r\\n|]*Sales\\.KJH\\.unsaved\\d*)")).match(messages.first());
    ASSERT_TRUE(kept.hasMatch()) << messages.first().toStdString();
    keptAs << kept.captured(1).trimmed();
    EXPECT_TRUE(readFile(keptAs.last()).contains(QStringLiteral("10:00:0%1|").arg(round))) << keptAs.last().toStdString();
    EXPECT_EQ(readFile(filePath()), QStringLiteral("not an analysis file\r\n"));
    QFile::remove(filePath());
    QThread::msleep(20);
  }
  const QStringList copies = QDir(projectFolder()).entryList({QStringLiteral("Sales.KJH.unsaved*")},
                                                             QDir::Files | QDir::System | QDir::Hidden);
  EXPECT_EQ(copies.size(), 5) << copies.join(u' ').toStdString();
  for (const QString& newest : keptAs) EXPECT_TRUE(QFileInfo(newest).isFile()) << newest.toStdString();
  for (int n = 5; n <= 7; ++n)
    EXPECT_EQ(readFile(unsaved + QString::number(n)), QStringLiteral("copy %1\r\n").arg(n)) << "among the newest five";
  EXPECT_FALSE(QFileInfo(unsaved + "2").isSymLink()) << "the oldest go";
  EXPECT_EQ(readFile(outside), QStringLiteral("the user's own notes\r\n")) << "a link is removed, never followed";
}

// One of the two programs of the race below, run in a process of its own: with the data folder it is given, says
// it is ready, and when told, accepts its 200 folder-comparison commands one after another.
TEST_F(AnalysisFileTest, DISABLED_OneOfTwoProgramsAcceptingCommands) {
  const QString folder = qEnvironmentVariable("VYX_RACE_FOLDER");
  const QString id = qEnvironmentVariable("VYX_RACE_ID");
  ASSERT_FALSE(folder.isEmpty());
  MMn_DatFd = folder + "/data";
  writeFile(folder + "/ready" + id, {});
  ASSERT_TRUE(vyxtest::waitForFile(folder + "/go", std::chrono::seconds(60)));
  for (int i = 1; i <= 200; ++i)
    ASSERT_TRUE(Mod_SysInf::Acc_Exs_Cmd(QStringLiteral("diff %1 %2"), QStringLiteral("/%1/%2").arg(id).arg(i),
                                        QStringLiteral("/b")))
        << i;
}

// Two programs (the host run twice) accept folder-comparison commands at the same moment: every command either
// accepted is remembered, each once.
TEST_F(AnalysisFileTest, CommandsTwoProgramsAcceptAtOnceAreAllRemembered) {
  const QString list = MMn_DatFd + "/DA-Exs.txt";
  std::vector<std::unique_ptr<QProcess>> programs;
  for (const char* who : {"A", "B"}) {
    programs.push_back(vyxtest::startOwnCase(QStringLiteral("AnalysisFileTest.DISABLED_OneOfTwoProgramsAcceptingCommands"),
                                             {{QStringLiteral("VYX_RACE_FOLDER"), dir.path()},
                                              {QStringLiteral("VYX_RACE_ID"), QLatin1String(who)}}));
  }
  ASSERT_TRUE(vyxtest::waitForFile(dir.path() + "/readyA", std::chrono::seconds(60)));
  ASSERT_TRUE(vyxtest::waitForFile(dir.path() + "/readyB", std::chrono::seconds(60)));
  writeFile(dir.path() + "/go", {});
  for (auto& p : programs) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
  }
  const QStringList lines = readFile(list).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.size(), 400);
  for (const char* who : {"A", "B"}) {
    for (int i = 1; i <= 200; ++i) {
      const QString folder1 = QStringLiteral("/%1/%2").arg(QLatin1String(who)).arg(i);
      EXPECT_TRUE(Mod_SysInf::Chk_Exs_Cmd(QStringLiteral("diff %1 %2"), folder1, QStringLiteral("/b")))
          << folder1.toStdString();
    }
  }
}

// While a third program holds the list's save lock longer than an acceptance waits, the command is not remembered
// (the caller says so and asks again next time) and the list is left as it is.
TEST_F(AnalysisFileTest, ACommandAcceptedWhileAnotherProgramHoldsTheListIsNotWrittenBlind) {
  const QString list = MMn_DatFd + "/DA-Exs.txt";
  ASSERT_TRUE(Mod_SysInf::Acc_Exs_Cmd(QStringLiteral("diff %1 %2"), QStringLiteral("/a"), QStringLiteral("/b")));
  const QString before = readFile(list);
  vyxtest::HeldSaveLock third(list);
  ASSERT_TRUE(third.held());
  EXPECT_FALSE(Mod_SysInf::Acc_Exs_Cmd(QStringLiteral("diff %1 %2"), QStringLiteral("/c"), QStringLiteral("/d")));
  EXPECT_EQ(readFile(list), before);
  EXPECT_EQ(third.release().toStdString(), "");
  EXPECT_FALSE(Mod_SysInf::Chk_Exs_Cmd(QStringLiteral("diff %1 %2"), QStringLiteral("/c"), QStringLiteral("/d")));
  EXPECT_TRUE(Mod_SysInf::Acc_Exs_Cmd(QStringLiteral("diff %1 %2"), QStringLiteral("/c"), QStringLiteral("/d")));
  EXPECT_EQ(readFile(list), before + QStringLiteral("/c\t/d\tdiff %1 %2\r\n"));
}

// ---- the common analysis folder ----

class CommonFolderTest : public AnalysisFileTest {
 protected:
  QString common() const { return dir.path() + "/common"; }
  // Stamps a file the given whole seconds before one moment, taken at a whole second once per fixture, so two files
  // stamped alike share their second however long the steps between them take.
  void setStamp(const QString& path, int secondsAgo) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(now_.addSecs(-secondsAgo), QFileDevice::FileModificationTime));
  }
  const QDateTime now_ = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
};

TEST_F(CommonFolderTest, TheNewerFileWinsInEachDirection) {
  QDir().mkpath(common());
  writeFile(MMn_DatFd + "/CommonAFL.txt", common() + "\r\nignored line\r\n");
  Mod_SysInf::MSI_CmnFd.clear();  // the list is read once per load of the add-in
  Mod_SysInf::MSI_UpdFP = filePath();
  struct Case {
    const char* what;
    int ownAge, commonAge;  // seconds; -1 = no file
    const char* mode;
    const char* ownAfter;
    const char* commonAfter;
  };
  const std::vector<Case> cases = {
      {"get newer common", 100, 10, "G", "common", "common"},
      {"get older common", 10, 100, "G", "own", "common"},
      {"get into an empty project", -1, 10, "G", "common", "common"},
      // A common copy this program never took may hold what another program put there: put merged, whichever is
      // newer, so that neither's entries are lost.
      {"put newer own", 10, 100, "P", "merged", "merged"},
      {"put older own", 100, 10, "P", "merged", "merged"},
      {"put into an empty common", 10, -1, "P", "own", "own"},
      {"same second", 50, 50, "G", "own", "common"},
      {"same second put", 50, 50, "P", "merged", "merged"},
  };
  for (const Case& c : cases) {
    Mod_SysInf::MSI_UpdOD = {};  // each case as a project just opened
    QFile::remove(filePath());
    QFile::remove(common() + "/Sales.KJH");
    // Analysis files, each with its marker line, told apart by their one record.
    // Merged: the entries of both, the other program's first, as it put them last.
    const auto file = [](const char* which) {
      if (QLatin1String(which) == QLatin1String("merged")) return QStringLiteral("Ver7\r\nF\r\nG\r\nT1common\r\nT1own\r\n");
      return QStringLiteral("Ver7\r\nT1") + QString::fromLatin1(which);
    };
    if (c.ownAge >= 0) {
      writeFile(filePath(), file("own"));
      setStamp(filePath(), c.ownAge);
    }
    if (c.commonAge >= 0) {
      writeFile(common() + "/Sales.KJH", file("common"));
      setStamp(common() + "/Sales.KJH", c.commonAge);
    }
    Mod_SysInf::Ctl_Com_AFl(QString::fromLatin1(c.mode));
    EXPECT_EQ(readFile(filePath()), file(c.ownAfter)) << c.what;
    EXPECT_EQ(readFile(common() + "/Sales.KJH"), file(c.commonAfter)) << c.what;
  }
}

// Through the project's own load and save: a newer shared copy is what the project loads, and the project's
// freshly written file refreshes the shared copy.
TEST_F(CommonFolderTest, TheSharedCopyIsLoadedWhenNewerAndRefreshedAfterASave) {
  QDir().mkpath(common());
  writeFile(MMn_DatFd + "/CommonAFL.txt", common());
  Mod_SysInf::MSI_CmnFd.clear();
  writeFile(filePath(), "Ver7\r\nT1own words\r\n");
  setStamp(filePath(), 100);
  writeFile(common() + "/Sales.KJH", "Ver7\r\nT1shared words\r\n");
  setStamp(common() + "/Sales.KJH", 10);
  Mod_SysInf::reset();
  MMn_DatFd = dir.path() + "/data";
  openProject();
  ASSERT_EQ(MMn_SrcWd[1]->Count(), 1);
  EXPECT_EQ(MMn_SrcWd[1]->Item(1), QStringLiteral("shared words"));
  fillStore();
  setStamp(common() + "/Sales.KJH", 100);
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  const QString shared = readFile(common() + "/Sales.KJH");
  EXPECT_EQ(shared, readFile(filePath()));
  EXPECT_TRUE(shared.contains(QStringLiteral("\r\nT2count\r\n"))) << shared.toStdString();
}

TEST_F(CommonFolderTest, WithoutAUsableCommonFolderNothingIsCopied) {
  Mod_SysInf::MSI_CmnFd.clear();
  Mod_SysInf::MSI_UpdFP = filePath();
  writeFile(filePath(), "own");
  Mod_SysInf::Ctl_Com_AFl(QStringLiteral("P"));
  EXPECT_EQ(Mod_SysInf::MSI_CmnFd, QStringLiteral("NF"));
  // The list is read once: a list that appears later takes effect at the next load of the add-in.
  QDir().mkpath(common());
  writeFile(MMn_DatFd + "/CommonAFL.txt", common());
  Mod_SysInf::Ctl_Com_AFl(QStringLiteral("P"));
  EXPECT_FALSE(QFile::exists(common() + "/Sales.KJH"));

  Mod_SysInf::MSI_CmnFd.clear();
  Mod_SysInf::Ctl_Com_AFl(QStringLiteral("P"));
  EXPECT_TRUE(QFile::exists(common() + "/Sales.KJH"));
  // A vanished common folder is passed over quietly, and used again when it is back.
  QDir(common()).removeRecursively();
  EXPECT_NO_THROW(Mod_SysInf::Ctl_Com_AFl(QStringLiteral("P")));
  QDir().mkpath(common());
  Mod_SysInf::Ctl_Com_AFl(QStringLiteral("P"));
  EXPECT_TRUE(QFile::exists(common() + "/Sales.KJH"));
}

// A project on a network share never takes part: its own file is loaded and saved, the shared copy left alone.
TEST_F(CommonFolderTest, AProjectOnANetworkShareLeavesTheSharedCopyAlone) {
  QDir().mkpath(common());
  writeFile(MMn_DatFd + "/CommonAFL.txt", common());
  const QString share = QLatin1Char('/') + projectFolder();
  writeFile(filePath(), "Ver7\r\nT1own words\r\n");
  setStamp(filePath(), 100);
  writeFile(common() + "/Sales.KJH", "Ver7\r\nT1shared words\r\n");
  setStamp(common() + "/Sales.KJH", 10);
  vbe->ActiveVBProject()->setFileName(share + QStringLiteral("/Sales.accdb"));
  Mod_SysInf::reset();
  MMn_DatFd = dir.path() + "/data";
  openProject();
  ASSERT_EQ(MMn_SrcWd[1]->Count(), 1);
  EXPECT_EQ(MMn_SrcWd[1]->Item(1), QStringLiteral("own words"));
  fillStore();
  setStamp(common() + "/Sales.KJH", 1000);
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  EXPECT_EQ(readFile(common() + "/Sales.KJH"), QStringLiteral("Ver7\r\nT1shared words\r\n"));
  EXPECT_TRUE(readFile(filePath()).contains(QStringLiteral("\r\nT2count\r\n")));
}

// A copy in either direction keeps the time of the file it came from, so the next comparison of times finds the two
// alike and copies nothing back.
TEST_F(CommonFolderTest, ACopyKeepsTheTimeOfTheFileItCameFrom) {
  QDir().mkpath(common());
  writeFile(MMn_DatFd + "/CommonAFL.txt", common());
  Mod_SysInf::MSI_CmnFd.clear();
  Mod_SysInf::MSI_UpdFP = filePath();
  const QString shared = common() + "/Sales.KJH";
  struct Case {
    const char* what;
    const char* mode;
    QString from, to;
  };
  for (const Case& c : {Case{"put", "P", filePath(), shared}, Case{"get", "G", shared, filePath()}}) {
    QFile::remove(filePath());
    QFile::remove(shared);
    writeFile(c.from, "Ver7\r\nT1words\r\n");
    setStamp(c.from, 3600);
    const QDateTime stamp = QFileInfo(c.from).lastModified();
    Mod_SysInf::Ctl_Com_AFl(QString::fromLatin1(c.mode));
    ASSERT_TRUE(QFile::exists(c.to)) << c.what;
    EXPECT_EQ(QFileInfo(c.to).lastModified().toSecsSinceEpoch(), stamp.toSecsSinceEpoch()) << c.what;
  }
  // The shared copy of a freshly saved file is no newer than the file.
  Mod_SysInf::reset();
  MMn_DatFd = dir.path() + "/data";
  QFile::remove(filePath());
  QFile::remove(shared);
  openProject();
  fillStore();
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  EXPECT_EQ(QFileInfo(shared).lastModified(), QFileInfo(filePath()).lastModified());
}

// A project in a system folder writes no analysis file, but what already lies there is still shared with the common
// folder, and an empty one is deleted.
TEST_F(CommonFolderTest, AFileAlreadyInASystemFolderIsSharedOrDeletedWhenEmpty) {
  const QString folder = dir.path() + "/Program Files";
  QDir().mkpath(folder);
  QDir().mkpath(common());
  writeFile(MMn_DatFd + "/CommonAFL.txt", common());
  vbe->ActiveVBProject()->setFileName(folder + "/Sales.accdb");
  struct Case {
    const char* what;
    QString content;  // of the file already there
    bool existsAfter;
    QString sharedAfter;  // "<missing>": no shared copy
  };
  for (const Case& c : {Case{"a file with data", QStringLiteral("Ver7\r\nT1old words\r\n"), true,
                             QStringLiteral("Ver7\r\nT1old words\r\n")},
                        Case{"an empty file", QString(), false, QString()}}) {
    QFile::remove(folder + "/Sales.KJH");
    QFile::remove(common() + "/Sales.KJH");
    Mod_SysInf::reset();
    MMn_DatFd = dir.path() + "/data";
    openProject();
    writeFile(folder + "/Sales.KJH", c.content);
    fillStore();
    EXPECT_TRUE(Mod_SysInf::Sav_UpdInf(true)) << c.what;
    EXPECT_EQ(QFile::exists(folder + "/Sales.KJH"), c.existsAfter) << c.what;
    if (c.existsAfter) {
      EXPECT_EQ(readFile(folder + "/Sales.KJH"), c.content) << c.what << ": not written";
    }
    EXPECT_EQ(readFile(common() + "/Sales.KJH"), c.sharedAfter) << c.what;
  }
}

// An empty list, or a first line that names no folder, gives no common folder and no message.
TEST_F(CommonFolderTest, AListThatNamesNoFolderGivesNone) {
  Mod_SysInf::MSI_UpdFP = filePath();
  writeFile(filePath(), "own");
  for (const QString& list : {QString(), dir.path() + "/no such folder\r\n" + common() + "\r\n", QStringLiteral("\r\n")}) {
    QDir().mkpath(common());
    writeFile(MMn_DatFd + "/CommonAFL.txt", list);
    Mod_SysInf::MSI_CmnFd.clear();
    messages.clear();
    EXPECT_NO_THROW(Mod_SysInf::Ctl_Com_AFl(QStringLiteral("P"))) << list.toStdString();
    EXPECT_EQ(Mod_SysInf::MSI_CmnFd, QStringLiteral("NF")) << list.toStdString();
    EXPECT_FALSE(QFile::exists(common() + "/Sales.KJH")) << list.toStdString();
    EXPECT_TRUE(messages.isEmpty());
  }
}

// The list's first line ends at the first line end of any kind (CR LF, CR alone or LF alone), and it is the folder as
// written: blanks at its end are part of the name, so a list naming "common  " finds only a folder of that name.
TEST_F(CommonFolderTest, TheFirstLineEndsAtAnyLineEndAndKeepsItsBlanks) {
  Mod_SysInf::MSI_UpdFP = filePath();
  const QString blanks = common() + QStringLiteral("  ");  // a folder whose name ends in two blanks
  struct Case {
    const char* what;
    QString list;
    QString folder;  // "NF": none
  };
  const Case cases[] = {
      {"CR alone ends the line", common() + "\r" + dir.path() + "/other\r", common()},
      {"a single line ended by CR", common() + "\r", common()},
      {"LF alone ends the line", common() + "\n" + dir.path() + "/other\n", common()},
      {"CR LF ends the line", common() + "\r\n" + dir.path() + "/other\r\n", common()},
      {"blanks at the end name another folder", common() + "  \r\n", QStringLiteral("NF")},
      {"a folder whose name ends in blanks", blanks + "\r", blanks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(common()).removeRecursively();
    QDir(blanks).removeRecursively();
    QDir().mkpath(common());
    if (c.folder == blanks) QDir().mkpath(blanks);
    writeFile(filePath(), "own");
    writeFile(MMn_DatFd + "/CommonAFL.txt", c.list);
    Mod_SysInf::MSI_CmnFd.clear();
    messages.clear();
    EXPECT_NO_THROW(Mod_SysInf::Ctl_Com_AFl(QStringLiteral("P")));
    EXPECT_EQ(Mod_SysInf::MSI_CmnFd, c.folder);
    if (c.folder != QLatin1String("NF")) EXPECT_EQ(readFile(c.folder + "/Sales.KJH"), QStringLiteral("own"));
    EXPECT_FALSE(c.folder != common() && QFile::exists(common() + "/Sales.KJH"));
    EXPECT_TRUE(messages.isEmpty());
  }
  QDir(blanks).removeRecursively();
}

// A copy between the project's file and the common folder's is never written through a link either, whichever of
// the two is the link: the file it leads to (a module beside it) stays as it was.
TEST_F(CommonFolderTest, ACopyIsNeverWrittenThroughAnAnalysisFileThatIsALink) {
  QDir().mkpath(common());
  writeFile(MMn_DatFd + "/CommonAFL.txt", common());
  Mod_SysInf::MSI_UpdFP = filePath();
  const QString shared = common() + "/Sales.KJH";
  const QString code = QStringLiteral("Attribute VB_Name = \"Module1\"\r\n");
  struct Case {
    const char* what;
    const char* mode;
    QString link, module, from;  // the link, the module it leads to, the newer file copied from
  };
  for (const Case& c : {Case{"get into a project's file that is a link", "G", filePath(),
                             projectFolder() + "/Module1.bas", shared},
                        Case{"put into a common copy that is a link", "P", shared, common() + "/Module1.bas",
                             filePath()}}) {
    SCOPED_TRACE(c.what);
    Mod_SysInf::MSI_CmnFd.clear();
    QFile::remove(filePath());
    QFile::remove(shared);
    writeFile(c.module, code);
    setStamp(c.module, 100);
    ASSERT_TRUE(QFile::link(QStringLiteral("Module1.bas"), c.link));
    writeFile(c.from, "Ver7\r\nT1words\r\n");
    setStamp(c.from, 10);
    QString said;
    EXPECT_EQ(errorOf([&] { Mod_SysInf::Ctl_Com_AFl(QString::fromLatin1(c.mode)); }, &said), vb::ErrPermission);
    vb::PlaceTrail::clear();
    EXPECT_TRUE(said.contains(c.link)) << said.toStdString();
    EXPECT_EQ(readFile(c.module).toStdString(), code.toStdString());
    EXPECT_TRUE(QFileInfo(c.link).isSymLink());
  }
}

TEST_F(CommonFolderTest, ACommonCopyThatIsNoFileIsNeitherWaitedOnNorWrittenThrough) {
  vyxtest::HostileFolder h;
  writeFile(MMn_DatFd + "/CommonAFL.txt", h.folder());
  Mod_SysInf::MSI_CmnFd.clear();
  Mod_SysInf::MSI_UpdFP = filePath();
  for (const vyxtest::Hostile kind : vyxtest::kHostileKinds) {
    const char* what = vyxtest::hostileName(kind);
    const QString common = h.put(kind, QStringLiteral("Sales.KJH"));
    writeFile(filePath(), "own");
    const auto got = vyxtest::exitCodeWithin(
        [&] {
          errorOf([] { Mod_SysInf::Ctl_Com_AFl(QStringLiteral("G")); });
          return 0;
        },
        20);
    EXPECT_EQ(got, std::optional<int>(0)) << what << ": getting never hangs nor ends the program";
    setStamp(filePath(), -100);  // newer than anything in the common folder
    EXPECT_NE(errorOf([] { Mod_SysInf::Ctl_Com_AFl(QStringLiteral("P")); }), 0) << what;
    vb::PlaceTrail::clear();
    EXPECT_EQ(h.outsideNow(), vyxtest::HostileFolder::outsideBytes()) << what;
    EXPECT_EQ(readFile(filePath()), QStringLiteral("own")) << what;
  }
}

}  // namespace

// A newer common copy that is no analysis file (no "Ver7" line: another format, or emptied) never replaces the
// project's own file: the project loads its own records, the common copy is kept aside in the common folder under a
// name that says so, the user is told where, and the next save shares the project's file again.
TEST_F(CommonFolderTest, ACommonCopyWithoutTheMarkerLineNeverReplacesTheProjectsFile) {
  QDir().mkpath(common());
  writeFile(MMn_DatFd + "/CommonAFL.txt", common());
  const QString own = QStringLiteral("Ver7\r\nT1own words\r\n");
  const QString shared = common() + "/Sales.KJH";
  struct Case {
    const char* what;
    QString common;
  };
  for (const Case& c : {Case{"a file of another format", QStringLiteral("T1shared words\r\nnot an analysis file\r\n")},
                        Case{"an emptied file", QString()}}) {
    SCOPED_TRACE(c.what);
    QFile::remove(shared);
    QFile::remove(shared + QStringLiteral(".damaged"));
    writeFile(filePath(), own);
    setStamp(filePath(), 100);
    writeFile(shared, c.common);
    setStamp(shared, 10);
    Mod_SysInf::reset();
    MMn_DatFd = dir.path() + "/data";
    messages.clear();
    openProject();
    EXPECT_EQ(readFile(filePath()), own);
    ASSERT_TRUE(MMn_SrcWd[1]);
    ASSERT_EQ(MMn_SrcWd[1]->Count(), 1);
    EXPECT_EQ(MMn_SrcWd[1]->Item(1), QStringLiteral("own words"));
    ASSERT_TRUE(QFile::exists(shared + QStringLiteral(".damaged")));
    EXPECT_EQ(readFile(shared + QStringLiteral(".damaged")), c.common);
    ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("「Ver7」の行がない"))) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(shared + QStringLiteral(".damaged"))) << messages.first().toStdString();
    fillStore();
    ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
    EXPECT_EQ(readFile(shared), readFile(filePath()));
    EXPECT_TRUE(readFile(shared).contains(QStringLiteral("\r\nT1own words\r\n"))) << readFile(shared).toStdString();
  }
}
