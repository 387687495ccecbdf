// The launcher's run: no package, the run time already present, the failures that stop it at their step (and
// what they leave undone), the paths it builds for either architecture, and the whole installation, after which
// the host finds and connects the installed add-in through the class registry.
#include "setup_fixture.h"

#include "host/ide/addin_manager.h"
#include "host/ide/host_options.h"
#include "host/ide/host_window.h"
#include "platform/com/class_registry.h"
#include "platform/office/command_bars.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/timers.h"

#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The run time's type library id. The tests look up the path registered under it to tell whether
// the launcher registered the run time, and from which place.
const QUuid kDesignerLib(QStringLiteral("{F4F63977-3B47-44C5-B5D1-A6962FE5ACAA}"));

// Follows the registry from the ProgID to its class id and from there to the class's server path.
// An unknown ProgID gives an empty string, so the caller's comparison with an expected path fails
// as an ordinary expectation.
QString registeredServer(const QString& progId) {
  const auto clsid = com::ClassRegistry::classIdFromProgId(progId);
  if (!clsid) return {};
  return com::ClassRegistry::findClass(*clsid)->server;
}

// Reads the registry's JSON file directly, down TypeLib, the library's GUID text and "path". A
// file that cannot be opened and a key missing at any level both end in an empty string, since Qt
// turns a missing value into an empty object. Empty therefore means "not registered".
QString typeLibPath(const QUuid& libid) {
  QFile f(com::ClassRegistry::path());
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
  return root.value("TypeLib").toObject().value(com::GuidText(libid)).toObject().value("path").toString();
}

using ModMainTest = SetupFixture;

TEST_F(ModMainTest, WithoutAPackageOnlyTheMessageIsShown) {
  write(disk + QStringLiteral("/Vyx_Acs_1.0.zip"), "x");      // not the package's extension
  write(disk + QStringLiteral("/Other_Acs_1.0.msi"), "x");    // not the product's
  QDir().mkpath(disk + QStringLiteral("/Vyx_Acs.msi"));       // a folder, not a file
  Shown shown;
  // Main does not return while its window is open, so the answer has to be queued before the call.
  // The shot name makes ok() save a picture of the box and check that its text is drawn.
  driver.then(ok(&shown, "no_package"));
  EXPECT_EQ(ModMain::Main(media), 0);
  EXPECT_TRUE(driver.done());
  // One window in all: the message box came in place of the confirmation window, not after it.
  EXPECT_EQ(driver.windowsShown(), 1);
  EXPECT_EQ(shown.title, QStringLiteral("Trevik セットアップ"));
  EXPECT_EQ(shown.text, QStringLiteral("インストールパッケージファイルがありません。    "));
  EXPECT_EQ(shown.icon, QMessageBox::Information);
  EXPECT_FALSE(QFileInfo::exists(designerTarget()));

  // No package folder at all: the same message.
  QDir(resource).removeRecursively();
  // The first answer was used up by the first run, so the second run needs its own.
  driver.then(ok(&shown));
  EXPECT_EQ(ModMain::Main(media), 0);
  EXPECT_EQ(shown.text, QStringLiteral("インストールパッケージファイルがありません。    "));
}

// With several packages on the media the first by name is taken, letter case ignored; the window names that
// package's edition.
TEST_F(ModMainTest, TheFirstPackageInNameOrderIgnoringCaseIsInstalled) {
  // The second and fourth rows are the ones that tell the orders apart. Between "a_Vyx_Acs.msi"
  // and "B_Vyx_Wrd.msi", plain character order would take B (66) before a (97); with case ignored,
  // a comes first. In the first three rows the package taken is also the one written last, so the
  // order of creation does not decide.
  const struct {
    const char* first;
    const char* second;
    const char* taken;
    const char* product;
  } cases[] = {
      {"B_Vyx_Acs.msi", "A_Vyx_Wrd.msi", "A_Vyx_Wrd.msi", "Word VBA"},
      {"B_Vyx_Acs.msi", "a_Vyx_Wrd.msi", "a_Vyx_Wrd.msi", "Word VBA"},
      {"b_Vyx_Acs.msi", "A_Vyx_Wrd.msi", "A_Vyx_Wrd.msi", "Word VBA"},
      {"a_Vyx_Acs.msi", "B_Vyx_Wrd.msi", "a_Vyx_Acs.msi", "Access VBA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    // Packages left from the row before would compete in the name order, so the folder starts
    // empty.
    QDir(disk).removeRecursively();
    QDir().mkpath(disk);
    write(disk + u'/' + QString::fromUtf8(c.first), "x");
    write(disk + u'/' + QString::fromUtf8(c.second), "x");
    QString package, title;
    // The package name and the title are read while the confirmation window is still open. Button
    // 1 then ends the run with nothing installed, which is why files holding only "x" will do as
    // packages here.
    driver.then([&](QDialog* d) {
      package = ModMain::MMn_PkgNm;
      title = d->findChild<QLabel*>(QStringLiteral("FLb_Title"))->text();
      click(1)(d);
    });
    EXPECT_EQ(ModMain::Main(media), 0);
    EXPECT_EQ(ModMain::MMn_BtnIx, 1);
    EXPECT_EQ(package, QString::fromUtf8(c.taken));
    EXPECT_EQ(title, QStringLiteral("このコンピュータに「Trevik for %1 Ver.7」を\nセットアップします。").arg(QString::fromUtf8(c.product)));
  }
}

TEST_F(ModMainTest, ARunTimeAlreadyPresentIsNeitherCopiedNorRegisteredAndTheInstallerStillRuns) {
  smallPackage(QStringLiteral("Vyx_Acs_1.0.msi"));
  // The marker is not a library. A copy from the media would replace these bytes, so finding them
  // unchanged afterwards shows that the file was left alone.
  write(designerTarget(), "present");
  driver.then(click(0));
  EXPECT_EQ(ModMain::Main(media), 0);
  EXPECT_EQ(driver.unexpectedWindows(), 0);
  QFile target(designerTarget());
  ASSERT_TRUE(target.open(QIODevice::ReadOnly));
  EXPECT_EQ(target.readAll(), QByteArray("present"));
  EXPECT_EQ(typeLibPath(kDesignerLib), QString());
  // The small package holds this one file, so its presence in the program folder shows that the
  // installer ran.
  EXPECT_TRUE(QFileInfo(programFolder() + QStringLiteral("/DA-KWd.txt")).isFile());
}

TEST_F(ModMainTest, AMissingRunTimeIsCopiedAndRegisteredBeforeTheInstallerRuns) {
  smallPackage(QStringLiteral("Vyx_Acs_1.0.msi"));
  driver.then(click(0));
  EXPECT_EQ(ModMain::Main(media), 0);
  EXPECT_EQ(driver.unexpectedWindows(), 0);
  EXPECT_TRUE(QFileInfo(designerTarget()).isFile());
  // The registered path is that of the copy on the system drive, not of the file on the media,
  // which may be gone later.
  EXPECT_EQ(typeLibPath(kDesignerLib), designerTarget());
  EXPECT_TRUE(QFileInfo(programFolder() + QStringLiteral("/DA-KWd.txt")).isFile());
}

// Each row breaks one thing on otherwise good media and a fresh Windows root. Three rows give the
// same error 53, and only the step tells them apart: 37 for the run time on the media, 38 for
// REGSVR32 and 43 for the installer.
TEST_F(ModMainTest, AFailureShowsItsStepAndStopsWhatFollows) {
  struct Case {
    const char* name;
    std::function<void(ModMainTest&)> arrange;
    // The box's whole text before " (step) " and the resource folder; "…" stands for a part of what the program
    // said on its error output (a path or the package reader's reason).
    QString text;
    int step;
    // Whether a file is left at the run time's target afterwards. It is true only for the two rows
    // that fail after registration; a folder standing there does not count as a file.
    bool runTimeInPlace;
  };
  const QString system = installer::SpecialFolderPath(installer::CSIDL_WINDOWS);
  const Case cases[] = {
      {"the resource folder lacks the run time",
       [](ModMainTest& t) { QFile::remove(t.resource + QStringLiteral("/MSADDNDR.dll")); },
       QStringLiteral("53-ファイルが見つかりません。"), 37, false},
      {"the designer folder does not exist",
       [](ModMainTest&) { QDir(QFileInfo(designerTarget()).absolutePath()).removeRecursively(); },
       QStringLiteral("76-パスが見つかりません。"), 37, false},
      {"a folder stands where the run time goes",
       [](ModMainTest&) { ASSERT_TRUE(QDir().mkpath(designerTarget())); },
       QStringLiteral("75-パス名が無効です。"), 37, false},
      {"REGSVR32 is missing",
       [system](ModMainTest&) {
         // Removed from both folders because the launcher takes REGSVR32 from SysWOW64 on a 64-bit
         // system and from System32 on a 32-bit one, so the row fails alike on either.
         QFile::remove(system + QStringLiteral("/System32/REGSVR32"));
         QFile::remove(system + QStringLiteral("/SysWOW64/REGSVR32"));
       },
       QStringLiteral("53-ファイルが見つかりません。"), 38, false},
      {"the run time does not register",
       [](ModMainTest& t) {
         // The file is still there to be copied, so the run gets past steps 37 and 38 and fails on
         // REGSVR32's own exit code.
         QFile::remove(t.resource + QStringLiteral("/MSADDNDR.dll"));
         write(t.resource + QStringLiteral("/MSADDNDR.dll"), "not a library");
       },
       QStringLiteral("1-REGSVR32 がエラーで終了しました (終了コード 1)。\nライブラリ … を読み込めません: …"), 39, false},
      {"the installer is missing",
       [system](ModMainTest&) {
         QFile::remove(system + QStringLiteral("/System32/MSIEXEC.exe"));
       },
       QStringLiteral("53-ファイルが見つかりません。"), 43, true},
      {"the package does not install",
       [](ModMainTest& t) {
         // The name stays valid, so the launcher still finds the package and asks for
         // confirmation; the damage shows only once MSIEXEC.exe reads it.
         QFile::remove(t.disk + QStringLiteral("/Vyx_Acs_1.0.msi"));
         write(t.disk + QStringLiteral("/Vyx_Acs_1.0.msi"), "damaged");
       },
       QStringLiteral("1-MSIEXEC.exe がエラーで終了しました (終了コード 1)。\n") + disk +
           QStringLiteral("/Vyx_Acs_1.0.msi はインストール パッケージではありません (…)。"),
       44, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The drive is rebuilt for each row, because a row may have deleted system programs or left
    // the run time in place, and a run time already present would skip the steps under test.
    QDir(installer::SystemDrive()).removeRecursively();
    QString error;
    ASSERT_TRUE(installer::PrepareWindowsRoot(kBin, &error)) << error.toStdString();
    // QFile::copy does not overwrite, so the old file has to go first. The removal may find
    // nothing when the row before deleted it.
    QFile::remove(resource + QStringLiteral("/MSADDNDR.dll"));
    ASSERT_TRUE(QFile::copy(kBin + QStringLiteral("/MSADDNDR.dll"), resource + QStringLiteral("/MSADDNDR.dll")));
    QFile::remove(disk + QStringLiteral("/Vyx_Acs_1.0.msi"));
    smallPackage(QStringLiteral("Vyx_Acs_1.0.msi"));
    c.arrange(*this);

    Shown shown;
    // Answers are used in the order queued: the confirmation window first, then the failure box.
    driver.then(click(0));
    driver.then(ok(&shown, "failure"));
    EXPECT_EQ(ModMain::Main(media), 1);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(driver.unexpectedWindows(), 0);
    EXPECT_EQ(shown.title, QStringLiteral("Steup"));
    EXPECT_EQ(shown.icon, QMessageBox::NoIcon);
    // The description is the run time's own text for the number, with no file or program added to it.
    QStringList parts = (c.text + QStringLiteral(" (%1) %2").arg(c.step).arg(resource)).split(QStringLiteral("…"));
    // The fixed parts are escaped, since their dots and brackets would otherwise act as pattern
    // signs. They are then joined by a pattern for one or more characters within a line: the
    // REGSVR32 text has two "…", so it gives three parts with two gaps. The match is anchored, so
    // extra text before or after fails it.
    for (QString& part : parts) part = QRegularExpression::escape(part);
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(parts.join(QStringLiteral("[^\n]+"))))
                    .match(shown.text)
                    .hasMatch())
        << shown.text.toStdString();
    // A run time that could not be registered is taken away again, so that the next run registers it.
    EXPECT_EQ(QFileInfo(designerTarget()).isFile(), c.runTimeInPlace);
    EXPECT_FALSE(QFileInfo::exists(designerTarget() + QStringLiteral(".partial")));
    // The installer ran in none of these: nothing went into the program folder.
    EXPECT_FALSE(QFileInfo::exists(programFolder()));
  }
}

TEST_F(ModMainTest, PathsAndTheRegistrationCommandFollowTheArchitecture) {
  // The paths follow from the arguments alone, so these folders need not exist and both
  // architectures are checked on one machine.
  const ModMain::Setup_Paths p64 = ModMain::Build_Paths(QStringLiteral("/m"), QStringLiteral("/c"), QStringLiteral("/c/Windows"), true);
  EXPECT_EQ(p64.packageFolder, QStringLiteral("/m/Resource/DISK_1"));
  EXPECT_EQ(p64.resourceFolder, QStringLiteral("/m/Resource"));
  EXPECT_EQ(p64.designerTarget, QStringLiteral("/c/Program Files (x86)/Common Files/DESIGNER/MSADDNDR.dll"));
  EXPECT_EQ(p64.regsvrProgram, QStringLiteral("/c/Windows/SysWOW64/REGSVR32"));
  // The target stays one argument, spaces and all; nothing goes through a shell.
  EXPECT_EQ(p64.regsvrArguments, (QStringList{QStringLiteral("/s"), p64.designerTarget}));
  const ModMain::Setup_Paths p32 = ModMain::Build_Paths(QStringLiteral("/m"), QStringLiteral("/c"), QStringLiteral("/c/Windows"), false);
  EXPECT_EQ(p32.designerTarget, QStringLiteral("/c/Program Files/Common Files/DESIGNER/MSADDNDR.dll"));
  EXPECT_EQ(p32.regsvrProgram, QStringLiteral("/c/Windows/System32/REGSVR32"));

  // The 7 passed below is the fallback for a text that does not begin with a digit. "64-bit" is
  // read up to the hyphen and gives 64; "x64" has its digits too late and gives 7, and so do the
  // full-width digits.
  const struct {
    const char* text;
    int number;
  } numbers[] = {{"64-bit", 64}, {"32-bit", 32}, {"64", 64}, {"", 7}, {"x64", 7}, {"６４", 7}};
  for (const auto& n : numbers) EXPECT_EQ(ModMain::Leading_Number(QString::fromUtf8(n.text), 7), n.number) << n.text;
  EXPECT_EQ(ModMain::Chk_Win_X64(), installer::OSArchitecture() == QLatin1String("64-bit"));
}

TEST_F(ModMainTest, WaitingEndsWithTheProgramAndGivesItsExitCode) {
  QProcess p;
  // With this argument the program ends with code 2, which can be confused neither with success
  // nor with the usual failure code 1.
  p.start(kBin + QStringLiteral("/vyx_install"), {QStringLiteral("-x")});
  ASSERT_TRUE(p.waitForStarted());
  EXPECT_EQ(ModMain::Wat_Prc_End(p), 2);
  EXPECT_EQ(p.state(), QProcess::NotRunning);
  EXPECT_EQ(ModMain::Wat_Prc_End(p), 2);  // a program that has ended is not waited for
}

TEST_F(ModMainTest, TheMediaInstallTheAddInThatTheHostThenFindsAndConnects) {
  QString error;
  ASSERT_TRUE(installer::BuildMedia(kBin, media, &error)) << error.toStdString();
  EXPECT_TRUE(QFileInfo(media + QStringLiteral("/Setup")).isExecutable());
  // Exactly one package may be on the media, or the launcher's choice would depend on the name
  // order.
  EXPECT_EQ(QDir(disk).entryList({QStringLiteral("*.msi")}, QDir::Files),
            QStringList{installer::PackageFileName(QStringLiteral("Acs"), QStringLiteral(VYX_VERSION))});

  driver.then([](QDialog* d) {
    EXPECT_TRUE(d->findChild<QLabel*>(QStringLiteral("FLb_Title"))->text().contains(QStringLiteral("Access VBA")));
    click(0)(d);
  });
  // The checks that follow need the installation, so a failed run ends the test here.
  ASSERT_EQ(ModMain::Main(media), 0);
  EXPECT_EQ(driver.unexpectedWindows(), 0);
  EXPECT_EQ(typeLibPath(kDesignerLib), designerTarget());
  EXPECT_EQ(registeredServer(QStringLiteral("VyxAcs.Connect")), programFolder() + QStringLiteral("/VyxAcs.so"));
  EXPECT_EQ(registeredServer(QStringLiteral("QuellVb6.QuellClass")), programFolder() + QStringLiteral("/libQuellVb6.so"));
  EXPECT_TRUE(QFileInfo(programFolder() + QStringLiteral("/Vyx-Help.html")).isFile());

  // The host finds the installed add-in in the class registry and connects it.
  win32::ModalLoop::setRunner([](const win32::ModalRequest&) { return QVariant(1); });
  {
    // The host opens a copy in the temporary folder, so the sample in the source tree stays as it
    // is.
    const auto copy = host::copySample(QStringLiteral(VYX_SOURCE_DIR "/samples"), host::Flavour::Access, dir.path(), &error);
    ASSERT_TRUE(copy) << error.toStdString();
    host::HostWindow window(host::Flavour::Access);
    // Closing the window must not wait for a user, so its question is answered No at once.
    window.setCloseQuestion([] { return QMessageBox::No; });
    window.show();
    ASSERT_TRUE(window.openProject(*copy));
    // Discovery comes before the lookup, as it is what brings the registered add-in into the
    // host's list.
    window.addIns().discover();
    vbe::AddIn* addin = window.vbe().Addins().Item(QStringLiteral("VyxAcs.Connect"));
    ASSERT_TRUE(addin);
    EXPECT_TRUE(window.addIns().connect(addin, vbe::ext_cm_Startup)) << window.addIns().lastError().toStdString();
    // The command bar shows that connecting had an effect in the host beyond its return value.
    EXPECT_TRUE(office::CommandBars::instance().find(QStringLiteral("Vyx/Access")));
  }
  win32::ModalLoop::setRunner({});
}

}  // namespace
