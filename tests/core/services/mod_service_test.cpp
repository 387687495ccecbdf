#include "services_fixture.h"

#include "core/services/mod_service.h"
#include "core/services/sub_host.h"
#include "platform/win32/shell.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "support/hostile_folder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QFileInfo>
#include <QTest>

#include <spawn.h>

using MessageBoxTest = ServicesTest;

TEST_F(MessageBoxTest, SystemBoxLayoutByWindowsVersion) {
  struct Case {
    const char* name;
    QString os;
    QString text;
    QString shown;
  };
  const Case cases[] = {
      {"indented on 6", "6", "一行目    |二行目    ", "  一行目\r\n  二行目"},
      {"kept on 5", "5", "一行目    |二行目    ", "一行目    \r\n二行目    "},
      {"trailing bars and blanks go", "10", "本文| |  ", "  本文"},
      {"only bars and blanks", "6", "| |    |", "  "},
      {"inner bar without blanks", "6", "a|b", "  a\r\n  b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Srv_Msg_Lay(c.text, c.os), c.shown);
  }
}

// The layout follows the Windows version the add-in read at its start, as a number ("10" is later than "6"); only
// exactly four blanks before a bar go with the bar.
TEST_F(MessageBoxTest, TheShownTextFollowsTheWindowsVersionReadAtTheStart) {
  struct Case {
    const char* os;
    QString text;
    QString shown;
  } const cases[] = {
      {"10", "一行目    |二行目    ", "  一行目\r\n  二行目"},
      {"6", "a  |b", "  a  \r\n  b"},
      {"6", "a     |b", "  a \r\n  b"},
      {"5", "一行目    |二行目    ", "一行目    \r\n二行目    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.os) + " " + c.text.toStdString());
    boxes.clear();
    Mod_Main::MMn_OSMaj = QString::fromLatin1(c.os);
    Srv_Dsp_Msg(c.text, 3, 0, 0, QString());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.shown);
  }
}

TEST_F(MessageBoxTest, SystemBoxStyleFromCodes) {
  struct Case {
    int icon, buttons, deflt, style;
  };
  const Case cases[] = {{0, 0, 0, 0},   {1, 0, 0, 16},  {2, 4, 2, 32 + 256 + 4}, {7, 0, 0, 48},
                        {-1, 1, 9, 49}, {4, 3, 3, 64 + 512 + 3}, {3, 4, 4, 48 + 768 + 4}};
  for (const Case& c : cases) EXPECT_EQ(Srv_Msg_Sty(c.icon, c.buttons, c.deflt), c.style) << c.icon << c.deflt;
}

TEST_F(MessageBoxTest, BeforeConnectionTheSystemBoxIsCentredOverTheIdeAndTitled) {
  qintptr centredOver = -1;
  Srv_Links::Start_MHk_MBox = [&](qintptr h) { centredOver = h; };
  answer = 7;
  EXPECT_EQ(Srv_Dsp_Msg(QStringLiteral("続けますか。    |"), 2, 4, 2, QString()), 7);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, 77);
  EXPECT_EQ(centredOver, 77);
  EXPECT_EQ(boxes[0].title, QStringLiteral(" Trevik for Access VBA "));
  EXPECT_EQ(boxes[0].text, QStringLiteral("  続けますか。"));
  EXPECT_EQ(boxes[0].style, 32 + 256 + 4);
}

// The owner of the system box is the owner form's window when one is given; the hourglass of a long step gives way
// to the arrow for the question and is not put back afterwards.
TEST_F(MessageBoxTest, BeforeConnectionAnOwnerFormsWindowOwnsTheBoxAndThePointerTurnsToTheArrow) {
  struct Case {
    const char* name;
    QString owner;
    qintptr window;
  };
  const Case cases[] = {{"owner form given", QStringLiteral("Frm_GetIf"), 4242}, {"no owner form", QString(), 77}};
  Srv_Links::windowOfForm = [](const QString& form) -> qintptr { return form == QLatin1String("Frm_GetIf") ? 4242 : 0; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    std::vector<int> pointers;
    Srv_Links::setMousePointer = [&](int p) { pointers.push_back(p); };
    qintptr centredOver = -1;
    Srv_Links::Start_MHk_MBox = [&](qintptr h) { centredOver = h; };
    int pointersWhenShown = -1;
    Srv_Links::systemMessageBox = [&](qintptr owner, const QString& text, const QString& title, int style) {
      pointersWhenShown = int(pointers.size());
      boxes.push_back({owner, text, title, style});
      return 1;
    };
    EXPECT_EQ(Srv_Dsp_Msg(QStringLiteral("中止しました。"), 4, 0, 0, c.owner), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, c.window);
    EXPECT_EQ(centredOver, c.window);
    EXPECT_EQ(boxes[0].style, 64);
    ASSERT_EQ(pointersWhenShown, 1);
    EXPECT_TRUE(pointers[0] == 0 || pointers[0] == 1) << pointers[0];  // the default pointer or the arrow
    EXPECT_EQ(pointers.size(), 1u);  // not set back after the answer
  }
}

TEST_F(MessageBoxTest, AfterConnectionTheOwnWindowGetsTheTextUnchanged) {
  Mod_Main::MMn_ConFg = true;
  bool gatesClosedWhileShowing = false;
  Srv_Links::Frm_MsgBox = [&] {
    gatesClosedWhileShowing = Mod_Main::MMn_DlgFg && Mod_Main::MMn_MsgFg;
    EXPECT_EQ(Mod_Main::MMn_MsgTx, QStringLiteral("保存しますか。    |"));
    EXPECT_EQ(Mod_Main::MMn_MsgIc, 9);  // out-of-range codes are handed over unchanged
    EXPECT_EQ(Mod_Main::MMn_MsgBt, 3);
    EXPECT_EQ(Mod_Main::MMn_MsgOw, QStringLiteral("Frm_Search"));
    Mod_Main::MMn_MsgRs = 6;
  };
  EXPECT_EQ(Srv_Dsp_Msg(QStringLiteral("保存しますか。    |"), 9, 3, 3, QStringLiteral("Frm_Search")), 6);
  EXPECT_TRUE(gatesClosedWhileShowing);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(MessageBoxTest, GatesAndFocusTimerComeBackEvenWhenTheBoxFails) {
  struct Case {
    const char* name;
    bool dialogOpen;
    bool timerOn;
    bool fails;
    bool timerFails = false;
  };
  const Case cases[] = {{"timer running", false, true, false},
                        {"timer stopped stays stopped", false, false, false},
                        {"an open dialog keeps its gate", true, true, false},
                        {"a failing box", false, true, true},
                        {"a focus timer that cannot be paused", false, true, true, true},
                        {"a failing pause under an open dialog", true, true, true, true}};
  const auto recordingTimer = Srv_Links::Set_Timer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mod_Main::MMn_DlgFg = c.dialogOpen;
    focusTimer = c.timerOn;
    Srv_Links::Set_Timer = recordingTimer;
    if (c.timerFails) Srv_Links::Set_Timer = [](bool) -> bool { throw vb::Error(vb::ErrObjectNotSet); };
    Srv_Links::systemMessageBox = [&](qintptr, const QString&, const QString&, int) -> int {
      EXPECT_FALSE(focusTimer);
      if (c.fails) throw vb::Error(vb::ErrOutOfMemory);
      return 1;
    };
    if (c.fails) {
      EXPECT_THROW(Srv_Dsp_Msg(QStringLiteral("x"), 0, 0, 0, QString()), vb::Error);
      ASSERT_EQ(vb::PlaceTrail::count(), 1);
      EXPECT_STREQ(vb::PlaceTrail::at(0).place, "Mod_Service -> Srv_Dsp_Msg");
      vb::PlaceTrail::clear();
    } else {
      EXPECT_EQ(Srv_Dsp_Msg(QStringLiteral("x"), 0, 0, 0, QString()), 1);
    }
    EXPECT_EQ(focusTimer, c.timerOn);
    EXPECT_EQ(Mod_Main::MMn_DlgFg, c.dialogOpen);
    EXPECT_FALSE(Mod_Main::MMn_MsgFg);
  }
}

TEST_F(MessageBoxTest, OwnWindowClosedWithoutAnAnswerGivesTheHarmlessChoice) {
  Mod_Main::MMn_ConFg = true;
  Srv_Links::Frm_MsgBox = [] {};
  EXPECT_EQ(Srv_Dsp_Msg(QStringLiteral("x"), 2, 4, 0, QString()), 7);
  EXPECT_EQ(Srv_Dsp_Msg(QStringLiteral("x"), 2, 3, 0, QString()), 2);
  EXPECT_EQ(Srv_Dsp_Msg(QStringLiteral("x"), 0, 0, 0, QString()), 1);
}

TEST_F(MessageBoxTest, ProductTitleByEdition) {
  const std::pair<const char*, const char*> cases[] = {{"VyxVB6", " Trevik for Visual Basic 6.0 "},
                                                       {"VyxVB5", " Trevik for Visual Basic 5.0 "},
                                                       {"VyxAcs", " Trevik for Access VBA "},
                                                       {"VyxExl", " Trevik for Excel VBA "},
                                                       {"VyxWrd", " Trevik for Word VBA "},
                                                       {"VyxXyz", ""},
                                                       {"", ""}};
  for (const auto& [id, title] : cases) {
    Mod_Main::MMn_ProID = QString::fromLatin1(id);
    EXPECT_EQ(Set_Pro_Nam(), QString::fromLatin1(title)) << id;
  }
}

using TraceAndReportTest = ServicesTest;

TEST_F(TraceAndReportTest, TraceLineOnlyInDeveloperModeAndOnlyIntoAnExistingFolder) {
  const QString path = Srv_Trc_Pth();
  EXPECT_EQ(path, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane/Log/Trcfile.TXT"));
  Mod_Main::MMn_TrcOK = true;
  Srv_Put_Trc(QStringLiteral("no folder yet"));  // the folder is never created
  EXPECT_FALSE(QFile::exists(path));
  QDir().mkpath(QFileInfo(path).path());
  Srv_Put_Trc(QStringLiteral("developer mode off"));
  EXPECT_FALSE(QFile::exists(path));
  Mod_Main::MMn_DevMd = true;
  Srv_Put_Trc(QStringLiteral("解析開始"));
  Srv_Put_Trc(QStringLiteral("two"));
  EXPECT_EQ(readCp932(path), QStringLiteral("260304-050607 解析開始\r\n260304-050607 two\r\n"));
}

TEST_F(TraceAndReportTest, NoTraceBeforeTheConnectionAllowsItAndARunWithoutLinesKeepsTheOldReport) {
  const QString path = Srv_Trc_Pth();
  QDir().mkpath(QFileInfo(path).path());
  Mod_Main::MMn_DevMd = true;
  Mod_Main::MMn_TrcOK = false;  // the Windows version is not read yet
  Srv_Put_Trc(QStringLiteral("too early"));
  EXPECT_FALSE(QFile::exists(path));

  Mod_Ref::MRf_PrjNm = QStringLiteral("db1");
  Srv_Put_Log(QStringLiteral("参照不可のコンポーネントがあります。"), 1);
  Srv_Put_Log(QStringLiteral("#End"), 1);
  const QString before = readCp932(Srv_Log_Pth(1));
  ASSERT_TRUE(before.endsWith(QStringLiteral("参照不可のコンポーネントがあります。\r\n")));
  // The next run writes only timings (statistics mode off) and no analysis error.
  Srv_Put_Log(QStringLiteral("総合実行時間\t\t120"), 0);
  Srv_Put_Log(QStringLiteral("#End"), 0);
  EXPECT_EQ(readCp932(Srv_Log_Pth(1)), before);
  EXPECT_FALSE(QFile::exists(Srv_Log_Pth(0)));
}

TEST_F(TraceAndReportTest, ATraceOrReportThatIsALinkOutOfItsFolderIsNeverWrittenThrough) {
  vyxtest::HostileFolder h;
  Mod_Main::MMn_TrcOK = true;
  Mod_Main::MMn_DevMd = true;
  Mod_Ref::MRf_PrjNm = QStringLiteral("db1");
  const QString trace = Srv_Trc_Pth();
  const QString report = Srv_Log_Pth(1);
  QDir().mkpath(QFileInfo(trace).path());
  QDir().mkpath(QFileInfo(report).path());
  ASSERT_TRUE(QFile::link(h.outsideFile(), trace));
  ASSERT_TRUE(QFile::link(h.outsideFile(), report));
  Srv_Put_Trc(QStringLiteral("解析開始"));
  Srv_Put_Log(QStringLiteral("参照不可のコンポーネントがあります。"), 1);
  EXPECT_EQ(Mod_Service::MSv_LogSt[1], 9) << "the report channel stays off";
  Srv_Put_Log(QStringLiteral("#End"), 1);
  EXPECT_EQ(h.outsideNow(), vyxtest::HostileFolder::outsideBytes());
}

TEST_F(TraceAndReportTest, ReportChannelsOpenOnTheirFirstLineAndCloseTogether) {
  Mod_Ref::MRf_PrjNm = QStringLiteral("db1");
  const QString rule(77, QLatin1Char('-'));
  const QString errors = Srv_Log_Pth(1);
  EXPECT_TRUE(errors.endsWith(QStringLiteral("/Morvane/VyxAcs/解析エラーレポート.txt")));

  Srv_Put_Log(QStringLiteral("1000\t5"), 0);  // outside statistics mode channel 0 is disabled
  EXPECT_EQ(Mod_Service::MSv_LogSt[0], 9);
  EXPECT_FALSE(QFile::exists(Srv_Log_Pth(0)));

  Srv_Put_Log(QStringLiteral("参照不可のコンポーネントがあります。"), 1);
  Srv_Put_Log(QString(), 1);
  const QString header = rule + QStringLiteral("\r\n Trevik for Access VBA - 解析エラーレポート\r\n   プロジェクト名：db1\r\n") +
                         rule + QStringLiteral("\r\n");
  EXPECT_EQ(readCp932(errors), header + QStringLiteral("参照不可のコンポーネントがあります。\r\n\r\n"));

  Srv_Put_Log(QStringLiteral("#End"), 0);
  EXPECT_EQ(Mod_Service::MSv_LogSt[0], 0);
  EXPECT_EQ(Mod_Service::MSv_LogSt[1], 0);
  Srv_Put_Log(QStringLiteral("second run"), 1);  // a new run replaces the report
  EXPECT_EQ(readCp932(errors), header + QStringLiteral("second run\r\n"));

  Mod_Main::MMn_MsrMd = true;
  Srv_Put_Log(QStringLiteral("#End"), 1);
  Srv_Put_Log(QStringLiteral("総合実行時間\t\t120"), 0);
  EXPECT_TRUE(readCp932(Srv_Log_Pth(0)).endsWith(QStringLiteral("実行統計レポート\r\n   プロジェクト名：db1\r\n") + rule +
                                                 QStringLiteral("\r\n総合実行時間\t\t120\r\n")));
  Srv_Put_Log(QStringLiteral("#End"), 0);
  Srv_Put_Log(QStringLiteral("#End"), 0);  // nothing open: only the table is reset
  Srv_Put_Log(QStringLiteral("ignored"), 5);  // a channel without a report writes nothing
  Srv_Put_Log(QStringLiteral("ignored"), 12);
}

TEST_F(TraceAndReportTest, ReportChannelWhoseFileCannotOpenDropsItsLines) {
  Mod_Main::MMn_DatFd = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/missing-folder");
  Srv_Put_Log(QStringLiteral("lost"), 1);
  EXPECT_EQ(Mod_Service::MSv_LogSt[1], 9);
  Srv_Put_Log(QStringLiteral("lost too"), 1);
  EXPECT_FALSE(QFile::exists(Srv_Log_Pth(1)));
}

TEST_F(TraceAndReportTest, OpeningAReportFileOrSayingThereIsNone) {
  QStringList opened;
  Srv_Links::openWithAssociated = [&](const QString& p) { opened << p; };
  Opn_Rel_Fil(dataPath(QStringLiteral("Logfile.txt")));
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("  障害レポートは作成されていません。"));
  EXPECT_EQ(boxes[0].style, 64);

  QString t = QStringLiteral("x");
  Srv_Fil_Ctl(2, QStringLiteral("Logfile.txt"), t);
  Opn_Rel_Fil(dataPath(QStringLiteral("Logfile.txt")));
  EXPECT_EQ(opened, QStringList{dataPath(QStringLiteral("Logfile.txt"))});
  EXPECT_EQ(boxes.size(), 1u);
}

// With no program that can show the report, the user is told so instead of nothing happening.
TEST_F(TraceAndReportTest, AReportNoProgramCanShowIsSaidSo) {
  QString t = QStringLiteral("x");
  Srv_Fil_Ctl(2, QStringLiteral("Logfile.txt"), t);
  QStringList tried;
  win32::setProcessLauncher([&](const QString& program, const QStringList&, const QString&) {
    tried << QFileInfo(program).fileName();
    return std::optional<qint64>();
  });
  Opn_Rel_Fil(dataPath(QStringLiteral("Logfile.txt")));
  win32::setProcessLauncher({});
  EXPECT_EQ(tried, (QStringList{QStringLiteral("xdg-open"), QStringLiteral("vyx_notepad")}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("「Logfile.txt」を開くプログラムを起動できませんでした。")))
      << boxes[0].text.toStdString();
}

// The desktop's opener starts but finds no program for the file and ends with an error: the user is told once it
// has ended (a text file tries the plain-text viewer first). An opener that ends well says nothing.
TEST_F(TraceAndReportTest, AFileTheDesktopFindsNoProgramForIsSaidSoOnceItsOpenerEnds) {
  QString t = QStringLiteral("x");
  Srv_Fil_Ctl(2, QStringLiteral("Logfile.txt"), t);
  Srv_Fil_Ctl(2, QStringLiteral("Report.docx"), t);
  struct Case {
    const char* file;
    const char* opener;  // what stands for xdg-open
    bool said;
  };
  const Case cases[] = {{"Report.docx", "/bin/false", true},
                        {"Report.docx", "/bin/true", false},
                        {"Logfile.txt", "/bin/false", true}};  // and no plain-text viewer either
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.opener);
    boxes.clear();
    pid_t opener = 0;
    win32::setProcessLauncher([&](const QString& program, const QStringList&, const QString&) -> std::optional<qint64> {
      if (program != u"xdg-open") return std::nullopt;
      char* argv[] = {const_cast<char*>(c.opener), nullptr};
      if (posix_spawn(&opener, c.opener, nullptr, nullptr, argv, nullptr) != 0) return std::nullopt;
      return opener;
    });
    Opn_Prg_Fil(dataPath(QString::fromLatin1(c.file)));
    EXPECT_TRUE(boxes.empty()) << "nothing is known before the opener ends";
    ASSERT_GT(opener, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(opener)), 5000);
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.size(), c.said ? 1u : 0u);
    if (c.said) {
      EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("「%1」を開くプログラムを起動できませんでした。").arg(QLatin1String(c.file))))
          << boxes[0].text.toStdString();
    }
  }
  win32::setProcessLauncher({});
}

TEST_F(MessageBoxTest, WithoutADoubleTheSystemBoxOfTheWindowSystemShowsCentredOverItsOwner) {
  win32::WindowRegistry::instance().reset();
  win32::WindowSpec spec;
  spec.className = QStringLiteral("wndclass_desked_gsk");
  spec.rect = QRect(100, 100, 800, 600);
  const win32::HWND owner = win32::WindowRegistry::instance().registerWindow(spec);
  Mod_Main::MMn_VBIWH = owner;
  Srv_Links::systemMessageBox = nullptr;
  win32::ModalRequest seen;
  QRect boxRect;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    seen = r;
    boxRect = win32::WindowRegistry::instance().rect(win32::GetForegroundWindow());
    return QVariant(6);
  });
  EXPECT_EQ(Srv_Dsp_Msg(QStringLiteral("削除しますか。    |"), 2, 4, 2, QString()), 6);
  win32::ModalLoop::setRunner({});
  EXPECT_EQ(seen.kind, QStringLiteral("MessageBox"));
  EXPECT_EQ(seen.text, QStringLiteral("  削除しますか。"));
  EXPECT_EQ(seen.caption, QStringLiteral(" Trevik for Access VBA "));
  EXPECT_EQ(seen.owner, owner);
  ASSERT_TRUE(boxRect.isValid());
  EXPECT_LE(qAbs(boxRect.center().x() - QRect(100, 100, 800, 600).center().x()), 1);
  EXPECT_LE(qAbs(boxRect.center().y() - QRect(100, 100, 800, 600).center().y()), 1);
  win32::WindowRegistry::instance().reset();
}

// Before the connection the window system's own box shows the message: icon code 7 is shown as the exclamation
// mark, and default index 2 of a Yes/No question makes No the default button, which Enter answers.
TEST_F(MessageBoxTest, TheSystemBoxShowsAnUnknownIconAsTheExclamationAndEnterAnswersTheSecondButton) {
  win32::WindowRegistry::instance().reset();
  win32::WindowSpec spec;
  spec.className = QStringLiteral("wndclass_desked_gsk");
  spec.rect = QRect(100, 100, 800, 600);
  Mod_Main::MMn_VBIWH = win32::WindowRegistry::instance().registerWindow(spec);
  Srv_Links::systemMessageBox = nullptr;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString defaultButton;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = true;
    icon = box->icon();
    if (box->defaultButton()) defaultButton = box->defaultButton()->text();
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_EQ(Srv_Dsp_Msg(QStringLiteral("続けますか。"), 7, 4, 2, QString()), 7);
  ASSERT_TRUE(seen);
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(defaultButton, QStringLiteral("いいえ(&N)"));
  win32::WindowRegistry::instance().reset();
}
