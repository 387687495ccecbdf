// Start-up rules: keyword list, line-pitch corrections and arithmetic, interface font size, version change,
// edition names, and the data-folder check with its seed files and failure messages.
#include "connect_fixture.h"

#include "connect/edition.h"
#include "connect/startup.h"
#include "core/services/mod_main.h"
#include "platform/scripting/vb_error.h"
#include "support/hostile_folder.h"
#include "support/run_within.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/shell.h"
#include "ui/framework/mod_apidf.h"
#include "core/services/srv_text.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>

#include <functional>

#include <sys/stat.h>

namespace {

QByteArray cp932(const QString& s) { return QStringEncoder("windows-31j").encode(s); }

TEST(StartupRules, KeywordListKeepsFirstSpellingIgnoringCaseAndSkipsCommentsAndBlanks) {
  vb::Dictionary<QString> text(vb::Compare::Text), binary(vb::Compare::Binary);
  Con_Start::Add_KWd_Lst(QStringLiteral("/ comment line\r\n  Dim  \r\n\r\ndim\r\nEnd\r\n   \r\n/End\r\n"), text, binary);
  EXPECT_EQ(text.Keys(), (QStringList{"Dim", "End"}));
  EXPECT_EQ(binary.Keys(), (QStringList{"Dim", "dim", "End"}));
  EXPECT_EQ(text.Value(QStringLiteral("DIM")), QStringLiteral("+"));

  // Only half-width blanks are trimmed: a full-width blank or a tab stays part of the line.
  vb::Dictionary<QString> text2(vb::Compare::Text), binary2(vb::Compare::Binary);
  Con_Start::Add_KWd_Lst(QStringLiteral(" Loop\t\r\n\u3000Next\r\n"), text2, binary2);
  EXPECT_EQ(binary2.Keys(), (QStringList{QStringLiteral("Loop\t"), QStringLiteral("\u3000Next")}));
}

// The keyword list and the spacing corrections lie in a folder the user may share: something there that is no file
// is refused by its name, never read for ever or waited on; a link to a file elsewhere is read like the file.
TEST(StartupRules, AListThatIsNoFileIsRefusedByNameAndNeverReadForEver) {
  const vyxtest::HostileFolder hostile;
  for (const vyxtest::Hostile kind : vyxtest::kHostileKinds) {
    SCOPED_TRACE(vyxtest::hostileName(kind));
    const QString path = hostile.put(kind, QStringLiteral("DA-KWd.txt"));
    const std::optional<int> step = vyxtest::exitCodeWithin(
        [&] {
          try {
            const std::optional<QString> text = Con_Start::Red_Ans_Fil(path);
            if (vyxtest::hostileToRead(kind)) return 10;
            return text == QString::fromLatin1(vyxtest::HostileFolder::outsideBytes()) ? 0 : 11;
          } catch (const vb::Error& e) {
            if (!vyxtest::hostileToRead(kind)) return 12;
            return e.description().contains(path) ? 0 : 13;
          }
        },
        20);
    EXPECT_EQ(step, std::optional<int>(0)) << "10+: which check failed; none: the read did not end";
  }
}

TEST(StartupRules, LinePitchCorrectionMatchesNameSizeAndLetter) {
  const store::FontVal meiryo{QStringLiteral("Meiryo UI"), 9.75f};
  const store::FontVal gothic{QStringLiteral(" IPAGothic "), 10.0f};
  struct Case {
    const char* text;
    store::FontVal font;
    char letter;
    int expected;
  } cases[] = {
      {"Meiryo UI9.75T,3", meiryo, 'T', 3},
      {"meiryo ui9.75t,3", meiryo, 'T', 3},            // compared ignoring case
      {"Meiryo UI9.75C,3", meiryo, 'T', 0},            // the tree font's line
      {"Meiryo UI9.75C,3", meiryo, 'C', 3},
      {"IPAGothic10T 2.6\r\nIPAGothic10T,1", gothic, 'T', 1},  // the last matching line counts
      {"IPAGothic10T 2.6", gothic, 'T', 3},            // rounded, and any separator character
      {"IPAGothic10.5T,2\r\nIPAGothic1T,2", gothic, 'T', 0},
      {"IPAGothic10T,", gothic, 'T', 0},
      {"Meiryo UI9.75T,3\nMeiryo UI9.75T", meiryo, 'T', 0},  // a line of the key alone is the last match, with 0
      {"", gothic, 'T', 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Con_Start::Get_LPt_Cor(QString::fromUtf8(c.text), c.font, QLatin1Char(c.letter)), c.expected) << c.text;
  EXPECT_EQ(Con_Start::Fnt_Siz_Txt(10.0f), QStringLiteral("10"));
  EXPECT_EQ(Con_Start::Fnt_Siz_Txt(9.75f), QStringLiteral("9.75"));
  EXPECT_EQ(Con_Start::Fnt_Siz_Txt(10.5f), QStringLiteral("10.5"));
}

TEST(StartupRules, LinePitchArithmetic) {
  const auto p = Con_Start::Cal_Cod_Pit(15, 240, 2);
  EXPECT_EQ(p.LinHT, 270);
  EXPECT_EQ(p.RowHT, 375);  // at least 25 pixels
  const auto tall = Con_Start::Cal_Cod_Pit(15, 420, 0);
  EXPECT_EQ(tall.RowHT, 420);
  EXPECT_EQ(Con_Start::Cal_Tre_Pit(15, 240, 2), 18);
  EXPECT_EQ(Con_Start::Cal_Tre_Pit(15, 232.5, 0), 16);  // 15.5 to the even number
}

TEST(StartupRules, InterfaceFontSizeFromMenuFont) {
  const std::pair<int, int> cases[] = {{-12, 9}, {-16, 10}, {-8, 8}, {-11, 8}, {-13, 10}, {0, 8}, {16, 10}};
  for (const auto& [h, size] : cases) EXPECT_EQ(Con_Start::Cal_Sys_FS(h), size) << h;
}

TEST(StartupRules, VersionChange) {
  EXPECT_TRUE(Con_Start::Chk_Ver_Chg(7, 1, 1, 7, 1, 0));
  EXPECT_TRUE(Con_Start::Chk_Ver_Chg(7, 1, 1, 7, 1, 2));  // a higher stored revision too
  EXPECT_TRUE(Con_Start::Chk_Ver_Chg(7, 2, 0, 7, 1, 0));
  EXPECT_TRUE(Con_Start::Chk_Ver_Chg(8, 1, 1, 7, 1, 1));
  EXPECT_FALSE(Con_Start::Chk_Ver_Chg(7, 1, 1, 7, 1, 1));
}

TEST(StartupRules, EditionDisplayNames) {
  const std::pair<const char*, const char*> cases[] = {{"VyxVB6", "Vyx/VB6"}, {"VyxExl", "Vyx/Excel"},
                                                       {"VyxAcs", "Vyx/Access"}, {"VyxWrd", "Vyx/Word"},
                                                       {"VyxVB5", "Vyx/VB5"},    {"vyxacs", ""},
                                                       {"libVyxAcs", ""},        {"", ""}};
  for (const auto& [file, name] : cases) EXPECT_EQ(Con_Dsp_Nam(QString::fromLatin1(file)), QString::fromUtf8(name)) << file;
}

TEST(StartupRules, SeedKeywordListIsARealList) {
  const auto text = Con_Start::Red_Ans_Fil(ConnectTest::seedFolder() + QStringLiteral("/DA-KWd.txt"));
  ASSERT_TRUE(text);
  vb::Dictionary<QString> t(vb::Compare::Text), b(vb::Compare::Binary);
  Con_Start::Add_KWd_Lst(*text, t, b);
  for (const char* w : {"Dim", "ByVal", "WithEvents", "Mid", "CreateObject", "Nothing", "EOF"})
    EXPECT_TRUE(b.Exists(QString::fromLatin1(w))) << w;
  EXPECT_FALSE(b.Exists(QStringLiteral("/")));
}

class FolderCheckTest : public ConnectTest {
 protected:
  void SetUp() override {
    ConnectTest::SetUp();
    Mod_Main::MMn_ProID = QStringLiteral("VyxAcs");
    Con_Start::installFolder = install_->path();
  }
};

TEST_F(FolderCheckTest, CreatesTheFoldersAndCopiesEverySeed) {
  EXPECT_EQ(Mod_Main::Chk_Ctl_Fdr(), QString());
  EXPECT_EQ(Mod_Main::MMn_DatFd, dataFolder());
  EXPECT_EQ(Mod_Main::MMn_AppPt, install_->path());
  for (const auto& seed : Con_Start::seedFiles())
    EXPECT_TRUE(QFileInfo(dataFolder() + QLatin1Char('/') + seed.name).isFile()) << seed.name.toStdString();
}

TEST_F(FolderCheckTest, ExistingFilesAreNeverOverwritten) {
  QDir().mkpath(dataFolder());
  QFile mine(dataFolder() + QStringLiteral("/DA-KWd.txt"));
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write(cp932(QStringLiteral("MyWord\r\n")));
  mine.close();
  EXPECT_EQ(Mod_Main::Chk_Ctl_Fdr(), QString());
  EXPECT_EQ(*Con_Start::Red_Ans_Fil(dataFolder() + QStringLiteral("/DA-KWd.txt")), QStringLiteral("MyWord\r\n"));
  // A second start changes nothing, even with a newer seed in the install folder.
  QFile newer(install_->filePath(QStringLiteral("DA-LPt.txt")));
  ASSERT_TRUE(newer.open(QIODevice::WriteOnly | QIODevice::Truncate));
  newer.write("IPAGothic10T,9\r\n");
  newer.close();
  EXPECT_EQ(Mod_Main::Chk_Ctl_Fdr(), QString());
  EXPECT_NE(*Con_Start::Red_Ans_Fil(dataFolder() + QStringLiteral("/DA-LPt.txt")), QStringLiteral("IPAGothic10T,9\r\n"));
}

TEST_F(FolderCheckTest, EachFailureGivesItsMessage) {
  struct Case {
    std::function<void(QTemporaryDir&)> spoil;
    const char* message;
    QStringList copiedBefore;
  } cases[] = {
      {[](QTemporaryDir&) {
         QDir().mkpath(QFileInfo(dataRoot()).path());
         QFile f(dataRoot());
         (void)f.open(QIODevice::WriteOnly);
       },
       "データ管理用フォルダ（組織）を作成できません。", {}},
      {[](QTemporaryDir&) {
         QDir().mkpath(dataRoot());
         QFile f(dataFolder());
         (void)f.open(QIODevice::WriteOnly);
       },
       "データ管理用フォルダ（プログラム）を作成できません。(2)", {}},
      {[](QTemporaryDir& d) { QFile::remove(d.filePath(QStringLiteral("DA-Sta.KJX"))); },
       "定型文管理ファイルを作成できません。", {}},
      {[](QTemporaryDir& d) { QFile::remove(d.filePath(QStringLiteral("DA-KWd.txt"))); },
       "キーワード管理ファイルを作成できません。", {"DA-Sta.KJX"}},
      {[](QTemporaryDir& d) { QFile::remove(d.filePath(QStringLiteral("DA-LPt.txt"))); },
       "フォント間隔補正値ファイルを作成できません。", {"DA-Sta.KJX", "DA-KWd.txt"}},
      {[](QTemporaryDir& d) { QFile::remove(d.filePath(Con_Start::templateFileName())); },
       "仕様書テンプレートファイルを作成できません。", {"DA-Sta.KJX", "DA-KWd.txt", "DA-LPt.txt"}},
  };
  for (Case& c : cases) {
    QDir(dataRoot()).removeRecursively();
    QFile::remove(dataRoot());
    QTemporaryDir install;
    for (const QString& f : QDir(seedFolder()).entryList(QDir::Files))
      QFile::copy(seedFolder() + QLatin1Char('/') + f, install.filePath(f));
    Con_Start::installFolder = install.path();
    c.spoil(install);
    EXPECT_EQ(Mod_Main::Chk_Ctl_Fdr(), QString::fromUtf8(c.message));
    for (const QString& f : c.copiedBefore) EXPECT_TRUE(QFileInfo(dataFolder() + QLatin1Char('/') + f).isFile()) << c.message;
  }
}

// A seed copy refused (a link where the copy goes, leading out of the data folder, is never written through) is said
// with what stood in the way, the link named; the file it leads to is not made.
TEST_F(FolderCheckTest, ASeedCopyRefusedIsSaidWithTheLinkNamed) {
  QDir().mkpath(dataFolder());
  QTemporaryDir elsewhere;
  const QString target = dataFolder() + QStringLiteral("/DA-KWd.txt");
  ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("words.txt")), target));
  const QString said = Mod_Main::Chk_Ctl_Fdr();
  EXPECT_TRUE(said.startsWith(QStringLiteral("キーワード管理ファイルを作成できません。"))) << said.toStdString();
  EXPECT_TRUE(said.contains(target) && said.contains(QStringLiteral("リンク"))) << said.toStdString();
  EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("words.txt"))));
  QFile::remove(target);
}

// The user's copies of the seed files made at the start are the user's own to change and save: each is writable by
// its owner, whether the installation left its seeds read-only or the user's file-creation mask takes the write
// right from new files. The installed seeds stay as they are.
TEST_F(FolderCheckTest, TheCopiesOfTheSeedsAreWritable) {
  struct Case {
    const char* what;
    bool readOnlySeeds;
    mode_t mask;  // the process's file-creation mask while the add-in starts
  };
  const Case cases[] = {{"read-only seeds", true, 022}, {"a mask that creates read-only files", false, 0277}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(dataRoot()).removeRecursively();
    for (const auto& seed : Con_Start::seedFiles()) {
      const QString installed = install_->filePath(seed.name);
      ASSERT_TRUE(QFile::setPermissions(installed, c.readOnlySeeds ? QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                                                   : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup))
          << seed.name.toStdString();
    }
    const mode_t before = ::umask(c.mask);
    connect();
    ::umask(before);
    ASSERT_TRUE(Mod_Main::MMn_ConFg) << shown();
    for (const auto& seed : Con_Start::seedFiles()) {
      SCOPED_TRACE(seed.name.toStdString());
      const QString copy = dataFolder() + QLatin1Char('/') + seed.name;
      ASSERT_TRUE(QFileInfo(copy).isFile());
      EXPECT_TRUE(QFile::permissions(copy) & QFileDevice::WriteOwner);
      EXPECT_EQ(bool(QFile::permissions(install_->filePath(seed.name)) & QFileDevice::WriteOwner), !c.readOnlySeeds);
    }
    disconnect();
  }
}

// The data folder may be a link to a folder of the user's own that no one else may write in, as a user who keeps
// the data elsewhere makes it: the add-in starts with its folders and seed files made there, and the link stays.
TEST_F(FolderCheckTest, ADataFolderLinkedToAFolderOfTheUsersOwnIsUsed) {
  const QString elsewhere = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/elsewhere");
  QFile::remove(dataRoot());
  QDir(dataRoot()).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0700), 0);
  ASSERT_TRUE(QFile::link(elsewhere, dataRoot()));
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg) << shown();
  EXPECT_FALSE(messageShown(QStringLiteral("データ管理用フォルダ（組織）を作成できません。"))) << shown();
  for (const auto& seed : Con_Start::seedFiles())
    EXPECT_TRUE(QFileInfo(elsewhere + QStringLiteral("/VyxAcs/") + seed.name).isFile()) << seed.name.toStdString();
  EXPECT_TRUE(QFileInfo(dataRoot()).isSymLink());
  EXPECT_EQ(QFile::permissions(elsewhere) & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
  disconnect();
}

// The separator of copied lists follows the setting read at the connection: a tab by default, a comma when asked.
TEST_F(FolderCheckTest, CopiedListsAreCommaSeparatedWhenTheSettingAsksAtTheNextConnection) {
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg) << shown();
  EXPECT_EQ(Mod_Main::MMn_ColSp, QStringLiteral("\t"));
  disconnect();
  Mod_SysInf::SysInf.set(store::SI::SepCh, 1);
  ASSERT_TRUE(Mod_SysInf::Upd_SysInf());
  connect();
  ASSERT_TRUE(Mod_Main::MMn_ConFg) << shown();
  EXPECT_EQ(Mod_Main::MMn_ColSp, QStringLiteral(","));
}

// The data folder and everything in it are the program's own. At each place that removes, makes, renames or
// re-permissions something there, a link to a folder of the user's, a link to a file of the user's or a pipe is put
// in the place of what the place acts on, or of a folder above it, before the add-in starts: nothing of the user's
// is removed, written or re-permissioned, and what was put there stays (a file the program removes goes as a link).
// A data folder that is a link to a folder others may write in (or to a file, or a pipe) is used as none, with the
// message of a data folder that cannot be made.
TEST_F(FolderCheckTest, NothingIsMadeRemovedOrRepermissionedThroughALinkInTheDataFolder) {
  QProcess ended;  // a program that has ended: its process id is free now
  ended.start(QStringLiteral("true"));
  ASSERT_TRUE(ended.waitForStarted());
  const qint64 endedId = ended.processId();
  ASSERT_TRUE(ended.waitForFinished());
  const QString endedPid = QString::number(endedId);
  const QString ownPid = QString::number(QCoreApplication::applicationPid());
  const QString userData = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
  const QString ownTemp = dataRoot() + QStringLiteral("/Temp/") + ownPid;
  // The suite's program, for the copies handed to it.
  const QString office = userData + QStringLiteral("/office/");
  QDir().mkpath(office);
  {
    QFile exe(office + QStringLiteral("localc"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
  }
  auto handCopy = [&](std::optional<qint64> started) {
    Mod_SysInf::SysInf.set(store::SI::CCpSc, 1);
    Mod_SysInf::SysPth.set(store::SP::OfcFdr, office);
    win32::setProcessLauncher([started](const QString&, const QStringList&, const QString&) { return started; });
    win32::Clipboard::SetText(QStringLiteral("a\tb"));
    Mod_ApiDf::Exc_Cpy_App(QStringLiteral("Excel"));
    win32::setProcessLauncher({});
  };

  enum class Then { Left, Gone };
  struct Place {
    const char* name;
    // The path acted on, then each folder above it inside the data folder, under the user's data folder.
    QStringList paths;
    // What the add-in does there once it has started; the start itself for the places of the start.
    std::function<void()> drive;
    Then itself;         // what becomes of what was put in the place of the path itself
    QString said;        // part of the message when something stands in the place of Temp or below
  };
  const QString tempSaid = QStringLiteral("一時フォルダ ") + ownTemp;
  const Place places[] = {
      {"the start's sweep of the folders of ended programs (Temp/<ended>)",
       {"Morvane/Temp/" + endedPid, "Morvane/Temp", "Morvane"}, [] {}, Then::Left, {}},
      {"the folder of the copies handed to the suite, made and re-permissioned (Temp/<own>)",
       {"Morvane/Temp/" + ownPid, "Morvane/Temp", "Morvane"}, [&] { handCopy(endedId); }, Then::Left,
       tempSaid},
      {"the copy handed to the suite, removed when the suite does not start",
       {"Morvane/Temp/" + ownPid, "Morvane/Temp", "Morvane"}, [&] { handCopy(std::nullopt); }, Then::Left, tempSaid},
      {"the data root made at the start", {"Morvane"}, [] {}, Then::Left, {}},
      {"the edition's data folder made at the start", {"Morvane/VyxAcs", "Morvane"}, [] {}, Then::Left, {}},
      {"a seed file copied and made writable at the start",
       {"Morvane/VyxAcs/DA-KWd.txt", "Morvane/VyxAcs", "Morvane"}, [] {}, Then::Left, {}},
      {"a file of the data folder deleted by the file service",
       {"Morvane/VyxAcs/Report.txt", "Morvane/VyxAcs", "Morvane"},
       [] {
         QString none;
         Srv_Fil_Ctl(3, QStringLiteral("Report.txt"), none);
       },
       Then::Gone, {}},
      {"a settings file of another size kept aside at the start",
       {"Morvane/VyxAcs/DA-Sys.KJX", "Morvane/VyxAcs", "Morvane"}, [] {}, Then::Left, {}},
  };
  for (const Place& place : places) {
    for (const QString& at : place.paths) {
      for (const vyxtest::InPlace kind : vyxtest::kInPlaceKinds) {
        SCOPED_TRACE(QStringLiteral("%1: %2 at %3").arg(QString::fromUtf8(place.name),
                                                        QString::fromUtf8(vyxtest::inPlaceName(kind)), at)
                         .toStdString());
        // What the data folder holds: the folder of a program that has ended, a file of its own, old settings.
        const vyxtest::HostileFolder user;
        QFile::remove(dataRoot());
        QDir(dataRoot()).removeRecursively();
        QDir().mkpath(dataRoot() + QStringLiteral("/Temp/") + endedPid);
        QDir().mkpath(dataFolder());
        for (const QString& file : {dataRoot() + QStringLiteral("/Temp/") + endedPid + QStringLiteral("/Vyx-left.csv"),
                                    dataFolder() + QStringLiteral("/Report.txt"),
                                    dataFolder() + QStringLiteral("/DA-Sys.KJX")}) {
          QFile f(file);
          ASSERT_TRUE(f.open(QIODevice::WriteOnly));
          f.write("kept by the program\r\n");
        }
        const QString path = userData + u'/' + at;
        user.putInPlace(kind, path);
        // The data folder itself linked to a folder of the user's own is the user's data folder: a folder others
        // may write in is not.
        if (at == QLatin1String("Morvane") && kind == vyxtest::InPlace::LinkToFolder)
          ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(path).symLinkTarget()).constData(), 0777), 0);
        const QString standing = vyxtest::HostileFolder::standing(path);
        const QStringList outside = user.outsideState();
        messages.clear();

        Mod_Main::MMn_ConFg = false;  // set once a connection completes; each case starts the add-in anew
        connect();
        if (Mod_Main::MMn_ConFg) place.drive();

        EXPECT_EQ(user.outsideState(), outside) << "the user's files and folders are as they were";
        EXPECT_EQ(vyxtest::HostileFolder::standing(path),
                  at == place.paths.first() && place.itself == Then::Gone ? QStringLiteral("nothing") : standing);
        const QString said = at == QLatin1String("Morvane") ? QStringLiteral("データ管理用フォルダ（組織）を作成できません。")
                             : at == QLatin1String("Morvane/VyxAcs")
                                 ? QStringLiteral("データ管理用フォルダ（プログラム）を作成できません。(2)")
                                 : place.said;
        if (!said.isEmpty()) EXPECT_TRUE(messageShown(said)) << shown();
        disconnect();
        QFile::remove(path);
      }
    }
  }
}

}  // namespace
