#include "services_fixture.h"

#include "core/services/error_routine.h"
#include "core/services/srv_text.h"
#include "platform/win32/timers.h"
#include "support/project/test_project.h"

#include <QRegularExpression>

namespace {

const QString kSep = QString(100, QLatin1Char('-'));
const QString kCrLf = QStringLiteral("\r\n");

void procC(int errNo, int step) {
  VB_PLACE("Mod_Test -> ProcC");
  vbPlace_.step(step);
  if (errNo == vb::ErrSoftMessage) Srv_Sft_Err(QStringLiteral("対象がありません。    |確認してください。"));
  throw vb::Error(errNo);
}
void procB(int errNo, int step) {
  VB_PLACE("Mod_Test -> ProcB");
  procC(errNo, step);
}
void procA(int errNo, int step) {
  VB_PLACE("Mod_Test -> ProcA");
  procB(errNo, step);
}

// A click handler that reaches the failing procedure `depth` calls deep (0: it fails itself).
bool click(int depth, int errNo = vb::ErrSubscript, int step = 0) {
  return Error_Dis_E(QStringLiteral("Frm_Test -> FBt_Go_Click"), [&] {
    if (depth == 0) throw vb::Error(errNo);
    if (depth == 1) procC(errNo, step);
    if (depth == 2) procB(errNo, step);
    if (depth == 3) procA(errNo, step);
  });
}

QString reportOf(const QStringList& chainAndCode, int errNo = 9) {
  QString r = kCrLf + QStringLiteral("    発生日時：2026年03月04日／05時06分07秒") + kCrLf +
              QStringLiteral("     Product：VyxAcs (0.1.0)") + kCrLf + QStringLiteral("     Windows：   6.1 (No-SP)") +
              kCrLf + QStringLiteral("      Access：  16.0 (1234)") + kCrLf;
  for (const QString& l : chainAndCode) r += l + kCrLf;
  r += QStringLiteral("                  └─→ ErrorCode = ") + QString::number(errNo) + kCrLf;
  return r;
}

}  // namespace

using ErrorRoutineTest = ServicesTest;

TEST_F(ErrorRoutineTest, FailureLogShowsTheEndingHandlerAndTheChainOutermostFirst) {
  struct Case {
    const char* name;
    int depth;
    int step;
    QStringList lines;
  };
  const QString code = QStringLiteral("    Code = Frm_Test -> FBt_Go_Click");
  const Case cases[] = {
      {"error in the entry point itself has no chain", 0, 0, {code}},
      {"one level", 1, 0, {code, QStringLiteral("            └─ Mod_Test -> ProcC")}},
      {"three levels, innermost last",
       3,
       0,
       {code, QStringLiteral("            ├─ Mod_Test -> ProcA"), QStringLiteral("            ├─ Mod_Test -> ProcB"),
        QStringLiteral("            └─ Mod_Test -> ProcC")}},
      {"an explicit step shows as the line",
       2,
       12,
       {code, QStringLiteral("            ├─ Mod_Test -> ProcB"),
        QStringLiteral("            └─ Mod_Test -> ProcC Line=(12)")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(dataPath(QStringLiteral("Logfile.txt")));
    boxes.clear();
    EXPECT_FALSE(click(c.depth, vb::ErrSubscript, c.step));
    const QString expected =
        QStringLiteral("［プログラム障害情報］") + kCrLf + reportOf(c.lines) + kSep + kCrLf + kCrLf;
    EXPECT_EQ(readCp932(dataPath(QStringLiteral("Logfile.txt"))), expected);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("VyxAcs システム障害"));
    EXPECT_EQ(boxes[0].style, 48);
    EXPECT_EQ(Mod_Main::MMn_FstEN, 0);
    EXPECT_TRUE(Mod_Main::MMn_ErrCh.isEmpty());
    EXPECT_FALSE(Mod_Main::MMn_ErrRp);
  }
}

TEST_F(ErrorRoutineTest, MessageHeadFollowsAnalysisStateAndHost) {
  struct Case {
    const char* name;
    int anlFg;
    const char* hostKind;
    bool devMode;
    int errNo;
    QString head;
    bool timing;
    bool complete;
  };
  const Case cases[] = {
      {"ordinary failure", 0, "Access", false, 9, QStringLiteral("要求された処理を実行することができませんでした。"), true,
       false},
      {"during analysis", 1, "Access", false, 9, QStringLiteral("プロジェクト情報解析中に障害が発生しました。"), false,
       false},
      {"timing check in developer mode", 0, "Access", true, 91,
       QStringLiteral("★★★★★★★ タイミングエラーチェック ★★★★★★★。"), true, false},
      {"VB6 asks for a full compile", 0, "VB6", false, 9,
       QStringLiteral("要求された処理を実行することができませんでした。"), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    Mod_Main::MMn_AnlFg = c.anlFg;
    Mod_Main::MMn_HstKd = QString::fromLatin1(c.hostKind);
    Mod_Main::MMn_DevMd = c.devMode;
    click(1, c.errNo);
    ASSERT_EQ(boxes.size(), 1u);
    const QString& t = boxes[0].text;
    EXPECT_TRUE(t.startsWith(c.head)) << t.toStdString();
    EXPECT_EQ(t.contains(QStringLiteral("構文エラー、操作のタイミング等により、VyxAcsの機能")), c.timing);
    EXPECT_EQ(t.contains(QStringLiteral("「完全コンパイル」")), c.complete);
    EXPECT_FALSE(t.contains(QLatin1Char('|')));
    EXPECT_TRUE(t.endsWith(QStringLiteral("ご参照願います。    ")));
  }
}

TEST_F(ErrorRoutineTest, ReportLinesForVb6HostServicePackAndDeveloperMode) {
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  Mod_Main::MMn_OSMaj = QStringLiteral("10");
  Mod_Main::MMn_OSMin = QStringLiteral("0");
  Mod_Main::MMn_OSCSD = QStringLiteral("SP1");
  Mod_Main::MMn_DevMd = true;
  click(1, vb::ErrFileNotFound);
  const QString log = readCp932(dataPath(QStringLiteral("Logfile.txt")));
  EXPECT_TRUE(log.contains(QStringLiteral("     Windows：  10.0 (SP1)\r\n    Code = ")));
  EXPECT_FALSE(log.contains(QStringLiteral("Access：")));
  EXPECT_TRUE(log.contains(QStringLiteral("└─→ ErrorCode = 53 : ファイルが見つかりません。\r\n")));
}

TEST_F(ErrorRoutineTest, TheFailureMessageReadsWholeWithItsLineBreaks) {
  struct Case {
    const char* name;
    int anlFg;
    const char* hostKind;
    QString text;
  } const cases[] = {
      {"an ordinary failure in the Access build", 0, "Access",
       QStringLiteral("要求された処理を実行することができませんでした。     \r\n"
                      "構文エラー、操作のタイミング等により、VyxAcsの機能を正常に実行できないことがあります。    \r\n"
                      "プロジェクトの「コンパイル」を実行し、構文エラーがないか確認してください。    \r\n"
                      "障害が再現する場合は、ヘルプの「障害サポート等について」をご参照願います。    ")},
      {"a failure of the analysis in the VB6 build", 1, "VB6",
       QStringLiteral("プロジェクト情報解析中に障害が発生しました。    \r\n"
                      "構文エラー等により、VyxAcsの機能を正常に実行できないことがあります。    \r\n"
                      "プロジェクトの「完全コンパイル」を実行し、構文エラーがないか確認してください。    \r\n"
                      "障害が再現する場合は、ヘルプの「障害サポート等について」をご参照願います。    ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    Mod_Main::MMn_AnlFg = c.anlFg;
    Mod_Main::MMn_HstKd = QString::fromLatin1(c.hostKind);
    click(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
  }
  Mod_Main::MMn_AnlFg = 0;
}

TEST_F(ErrorRoutineTest, ALongWindowsVersionIsNotCutAndBarsInADescriptionBreakTheLine) {
  Mod_Main::MMn_OSMaj = QStringLiteral("10");
  Mod_Main::MMn_OSMin = QStringLiteral("22631");
  Mod_Main::MMn_DevMd = true;
  Error_Dis_E(QStringLiteral("Frm_Test -> FBt_Go_Click"),
              [] { throw vb::Error(vb::ErrInvalidCall, QStringLiteral("一行目|二行目")); });
  const QString log = readCp932(dataPath(QStringLiteral("Logfile.txt")));
  EXPECT_TRUE(log.contains(QStringLiteral("     Windows：10.22631 (No-SP)\r\n"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("└─→ ErrorCode = 5 : 一行目\r\n二行目\r\n"))) << log.toStdString();
  EXPECT_FALSE(log.contains(QLatin1Char('|')));
}

TEST_F(ErrorRoutineTest, SoftStopShowsOnlyTheMessageAndTheInnermostPlace) {
  EXPECT_FALSE(click(3, vb::ErrSoftMessage, 5));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("  対象がありません。\r\n  確認してください。\r\n  (Mod_Test -> ProcC)"));
  EXPECT_EQ(boxes[0].style, 48);
  EXPECT_FALSE(QFile::exists(dataPath(QStringLiteral("Logfile.txt"))));
  EXPECT_EQ(Mod_Main::MMn_FstEN, 0);

  // The next failure lists none of the soft stop's places.
  click(1);
  const QString log = readCp932(dataPath(QStringLiteral("Logfile.txt")));
  EXPECT_FALSE(log.contains(QStringLiteral("ProcA")));
  EXPECT_EQ(log.count(QStringLiteral("─ Mod_Test")), 1);
}

TEST_F(ErrorRoutineTest, UnreadableProjectInformationIsASoftStopNamingTheEditionsMenuAndTheCode) {
  Mod_Main::MMn_ProNm = QStringLiteral("Vyx/Access");
  for (const QString& code : {QStringLiteral("9"), QStringLiteral("424-2")}) {
    try {
      Srv_Prj_Err(code);
      FAIL() << "no stop";
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), vb::ErrSoftMessage);
      EXPECT_EQ(e.description(),
                QStringLiteral("プロジェクト情報を正しく参照できません。    |次の操作で回避できないときは開発元にお問い合せください。   |"
                               "(1)ＩＤＥを一旦閉じて再起動します。    |(2)ＩＤＥの「ツール(T)」＞「Vyx/Access 機能メニュー(F)」から"
                               "「プロジェクト情報取得」を実行します。    |(Code=") +
                    code + u')');
    }
  }
}

// Once connected, messages go to the program's own message window: the soft stop and the fatal stop do, with
// their icons; the failure report alone keeps to the system box. A soft stop cleans up nothing.
TEST_F(ErrorRoutineTest, OnlyTheFailureReportKeepsToTheSystemBoxOnceConnected) {
  Mod_Main::MMn_ConFg = true;
  struct Own {
    QString text;
    int icon;
    int buttons;
  };
  std::vector<Own> own;
  Srv_Links::Frm_MsgBox = [&] {
    own.push_back({Mod_Main::MMn_MsgTx, Mod_Main::MMn_MsgIc, Mod_Main::MMn_MsgBt});
    Mod_Main::MMn_MsgRs = 1;
  };
  QStringList cleaned;
  Srv_Cln_Add(Srv_Cln_Stg::UnloadWindows, [&] { cleaned << QStringLiteral("windows"); });
  Srv_Cln_Add(Srv_Cln_Stg::ResetStore, [&] { cleaned << QStringLiteral("store"); });

  EXPECT_FALSE(click(2, vb::ErrSoftMessage));
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].text, QStringLiteral("対象がありません。    |確認してください。|(Mod_Test -> ProcC)    "));
  EXPECT_EQ(own[0].icon, 3);
  EXPECT_EQ(own[0].buttons, 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(cleaned.isEmpty());  // windows, timers and the store stay as they are

  EXPECT_FALSE(click(1));
  EXPECT_EQ(own.size(), 1u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, QStringLiteral("VyxAcs システム障害"));
  EXPECT_EQ(cleaned, (QStringList{"windows", "store"}));

  Srv_Links::startUnloadTimer = [] { return 1; };
  Sys_Err_Prc(QStringLiteral("ＩＤＥのバージョンが対象外です。    "));
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[1].text, QStringLiteral("ＩＤＥのバージョンが対象外です。    |このアドインをアンロードします。    |"));
  EXPECT_EQ(own[1].icon, 1);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ErrorRoutineTest, FailureLogKeepsTheNewReportAndTheNewest77Older) {
  struct Case {
    const char* name;
    int older;
    int expectedReports;
  };
  const Case cases[] = {{"77 older reports all stay", 77, 78}, {"the 78th older report goes", 78, 78},
                        {"a few older reports stay", 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString old = QStringLiteral("［プログラム障害情報］") + kCrLf;
    for (int i = 1; i <= c.older; ++i)
      old += kCrLf + QStringLiteral("    旧報告 %1").arg(i) + kCrLf + kSep + kCrLf;
    writeCp932(dataPath(QStringLiteral("Logfile.txt")), old + kCrLf);
    click(1);
    const QString log = readCp932(dataPath(QStringLiteral("Logfile.txt")));
    EXPECT_EQ(log.count(kSep), c.expectedReports);
    EXPECT_TRUE(log.startsWith(QStringLiteral("［プログラム障害情報］\r\n\r\n    発生日時：")));
    EXPECT_EQ(log.count(QStringLiteral("［プログラム障害情報］")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("旧報告 1\r\n")));
    EXPECT_EQ(log.contains(QStringLiteral("旧報告 77\r\n")), c.older >= 77);
    EXPECT_FALSE(log.contains(QStringLiteral("旧報告 78\r\n")));
    EXPECT_TRUE(log.endsWith(kSep + kCrLf + kCrLf));
  }
}

// A log that is there but cannot be read (here: beyond what a log may be) keeps its reports: it is not replaced by
// the one new report.
TEST_F(ErrorRoutineTest, ALogThatCannotBeReadIsLeftAsItIs) {
  const QString path = dataPath(QStringLiteral("Logfile.txt"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old reports");
    ASSERT_TRUE(f.resize(qint64(65) << 20));  // sparse: takes no room on the disk
  }
  click(1);
  ASSERT_EQ(boxes.size(), 1u);  // the report's message is still shown
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.size(), qint64(65) << 20);
  EXPECT_EQ(f.read(11), QByteArray("old reports"));
  f.close();
  QFile::remove(path);
}

TEST_F(ErrorRoutineTest, EmptyOrOneByteLogIsReplacedByANewOne) {
  for (const QByteArray& content : {QByteArray(), QByteArray("x")}) {
    QFile f(dataPath(QStringLiteral("Logfile.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    click(1);
    const QString log = readCp932(dataPath(QStringLiteral("Logfile.txt")));
    EXPECT_TRUE(log.startsWith(QStringLiteral("［プログラム障害情報］\r\n\r\n")));
    EXPECT_EQ(log.count(kSep), 1);
  }
}

TEST_F(ErrorRoutineTest, CleanUpRunsInOrderAndASecondFailureDuringTheReportIsDropped) {
  QStringList order;
  Srv_Cln_Add(Srv_Cln_Stg::RestartHookCheck, [&] { order << QStringLiteral("hook-check"); });
  Srv_Cln_Add(Srv_Cln_Stg::DisableTimers, [&] { order << QStringLiteral("timers"); });
  Srv_Cln_Add(Srv_Cln_Stg::StopHook, [&] {
    order << QStringLiteral("hook");
    // A timer that fires while the report is under way fails too: no second message, no second entry.
    click(1, vb::ErrOverflow);
    throw vb::Error(vb::ErrObjectNotSet);  // a failing clean-up step does not stop the others
  });
  Srv_Cln_Add(Srv_Cln_Stg::UnloadWindows, [&] { order << QStringLiteral("windows"); });
  Srv_Cln_Add(Srv_Cln_Stg::ReleaseWord, [&] { order << QStringLiteral("word"); });
  Srv_Cln_Add(Srv_Cln_Stg::ResetStore, [&] { order << QStringLiteral("store"); });
  int pointer = -1;
  Srv_Links::setMousePointer = [&](int p) { pointer = p; };
  Mod_Ref::MRf_PrjNm = QStringLiteral("db1");
  Srv_Put_Log(QStringLiteral("参照不可のコンポーネントがあります。"), 1);  // a report left open by the failing run
  ASSERT_EQ(Mod_Service::MSv_LogSt[1], 1);

  click(2, vb::ErrSubscript);
  EXPECT_EQ(Mod_Service::MSv_LogSt[1], 0);  // closed: the next run's first line starts the report afresh
  EXPECT_EQ(order, (QStringList{"timers", "hook", "windows", "word", "store", "hook-check"}));
  EXPECT_EQ(boxes.size(), 1u);
  const QString log = readCp932(dataPath(QStringLiteral("Logfile.txt")));
  EXPECT_EQ(log.count(kSep), 1);
  EXPECT_TRUE(log.contains(QStringLiteral("ErrorCode = 9\r\n")));
  EXPECT_EQ(log.count(QStringLiteral("─ Mod_Test")), 2);  // the dropped failure adds no chain line
  EXPECT_EQ(pointer, 0);
  EXPECT_FALSE(Mod_Main::MMn_ErrRp);
}

TEST_F(ErrorRoutineTest, AnErrorIgnoredInsideAStepLeavesNoTraceInTheNextReport) {
  Ign_Err([] { procA(vb::ErrOverflow, 0); });
  EXPECT_EQ(Mod_Main::MMn_ErrNo, vb::ErrOverflow);
  Ign_Err([] {
    try {
      procB(vb::ErrOverflow, 0);
    } catch (...) {
      Error_Dis(QStringLiteral("S"), QStringLiteral("Mod_Test -> Caller"));
    }
  });
  EXPECT_EQ(Ign_Err([] {}), 0);
  EXPECT_EQ(Mod_Main::MMn_ErrNo, 0);
  click(1, vb::ErrSubscript);
  const QString log = readCp932(dataPath(QStringLiteral("Logfile.txt")));
  EXPECT_TRUE(log.contains(QStringLiteral("ErrorCode = 9\r\n")));
  EXPECT_FALSE(log.contains(QStringLiteral("ProcA")));
  EXPECT_FALSE(log.contains(QStringLiteral("Caller")));
}

TEST_F(ErrorRoutineTest, KindSOutsideACatchWhileAReportRunsPassesTheFirstErrorOn) {
  Mod_Main::MMn_FstEN = vb::ErrSubscript;
  Mod_Main::MMn_ErrRp = true;
  try {
    Error_Dis(QStringLiteral("S"), QStringLiteral("Mod_Test -> Outside"));
    ADD_FAILURE() << "kind S returned";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), vb::ErrSubscript);
  }
  EXPECT_TRUE(Mod_Main::MMn_ErrCh.isEmpty());
}

TEST_F(ErrorRoutineTest, AnErrorCaughtAndHandledElsewhereLeavesNoTraceInTheNextReport) {
  struct Case {
    const char* name;
    std::function<void()> handledEarlier;
  };
  const Case cases[] = {
      {"places recorded by guards",
       [] {
         try {
           procA(vb::ErrOverflow, 3);
         } catch (const vb::Error&) {
         }
       }},
      {"a first error set by a kind S handler",
       [] {
         try {
           try {
             procB(vb::ErrOverflow, 0);
           } catch (...) {
             Error_Dis(QStringLiteral("S"), QStringLiteral("Mod_Test -> Caller"));
           }
         } catch (const vb::Error&) {
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(dataPath(QStringLiteral("Logfile.txt")));
    c.handledEarlier();
    click(1, vb::ErrSubscript);
    const QString expected = QStringLiteral("［プログラム障害情報］") + kCrLf +
                             reportOf({QStringLiteral("    Code = Frm_Test -> FBt_Go_Click"),
                                       QStringLiteral("            └─ Mod_Test -> ProcC")}) +
                             kSep + kCrLf + kCrLf;
    EXPECT_EQ(readCp932(dataPath(QStringLiteral("Logfile.txt"))), expected);
  }
}

TEST_F(ErrorRoutineTest, AnEntryRunWhileAnOuterErrorIsHandledReportsOnlyItsOwnPlaces) {
  try {
    procB(vb::ErrTypeMismatch, 0);
  } catch (...) {
    // A message shown inside a handler lets a click through before the handler passes its error on.
    click(1, vb::ErrOverflow);
    ASSERT_EQ(vb::PlaceTrail::count(), 2);
    EXPECT_STREQ(vb::PlaceTrail::at(0).place, "Mod_Test -> ProcC");
    EXPECT_STREQ(vb::PlaceTrail::at(1).place, "Mod_Test -> ProcB");
  }
  const QString log = readCp932(dataPath(QStringLiteral("Logfile.txt")));
  EXPECT_TRUE(log.contains(QStringLiteral("    Code = Frm_Test -> FBt_Go_Click\r\n"
                                          "            └─ Mod_Test -> ProcC\r\n"
                                          "                  └─→ ErrorCode = 6\r\n")))
      << log.toStdString();
  vb::PlaceTrail::clear();
}

TEST_F(ErrorRoutineTest, AnErrorHeldForLaterKeepsItsPlacesThroughEntriesRunMeanwhile) {
  Error_Dis_E(QStringLiteral("Connect -> Outer"), [] {
    std::exception_ptr held;
    try {
      procB(vb::ErrTypeMismatch, 0);
    } catch (...) {
      held = std::current_exception();
    }
    // While the outer entry waits, a timer runs cleanly and a click fails on its own.
    Error_Dis_E(QStringLiteral("Frm_Test -> FTm_Wait_Timer"), [] {});
    click(1, vb::ErrOverflow);
    std::rethrow_exception(held);
  });
  const QString log = readCp932(dataPath(QStringLiteral("Logfile.txt")));
  EXPECT_TRUE(log.contains(QStringLiteral("    Code = Connect -> Outer\r\n"
                                          "            ├─ Mod_Test -> ProcB\r\n"
                                          "            └─ Mod_Test -> ProcC\r\n"
                                          "                  └─→ ErrorCode = 13\r\n")))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("    Code = Frm_Test -> FBt_Go_Click\r\n"
                                          "            └─ Mod_Test -> ProcC\r\n"
                                          "                  └─→ ErrorCode = 6\r\n")))
      << log.toStdString();
  EXPECT_EQ(vb::PlaceTrail::count(), 0);
}

TEST_F(ErrorRoutineTest, ExplicitKindSHandlerAddsItsDetailedPlaceBetweenGuardedOnes) {
  Error_Dis_E(QStringLiteral("Frm_Test -> Form_Load"), [] {
    try {
      procB(vb::ErrTypeMismatch, 0);
    } catch (...) {
      Error_Dis(QStringLiteral("S"), QStringLiteral("Mod_Test -> Parse Sentence=(a = b)"), 4);
    }
  });
  const QString log = readCp932(dataPath(QStringLiteral("Logfile.txt")));
  EXPECT_TRUE(log.contains(QStringLiteral("    Code = Frm_Test -> Form_Load\r\n"
                                          "            ├─ Mod_Test -> Parse Sentence=(a = b) Line=(4)\r\n"
                                          "            ├─ Mod_Test -> ProcB\r\n"
                                          "            └─ Mod_Test -> ProcC\r\n")));
}

TEST_F(ErrorRoutineTest, FatalStopShowsItsTextAndStartsOneUnloadTimer) {
  int timersStarted = 0;
  Srv_Links::startUnloadTimer = [&] { return ++timersStarted + 40; };
  Sys_Err_Prc(QString());
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(Mod_Main::MMn_StpFg);
  Sys_Err_Prc(QStringLiteral("ＩＤＥのバージョンが対象外です。    "));
  EXPECT_EQ(timersStarted, 1);
  EXPECT_EQ(Mod_Post::MPs_UnlTm, 41);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("  ＩＤＥのバージョンが対象外です。\r\n  このアドインをアンロードします。"));
  EXPECT_EQ(boxes[0].style, 16);
}

TEST_F(ErrorRoutineTest, UnloadTimerDisconnectsTheAddInAfterOneSecond) {
  win32::TimerEngine::reset();
  win32::TimerEngine::useVirtualClock();
  auto ide = testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QString()}});
  vbe::AddIn* addin = ide->Addins().add(QStringLiteral("VyxAcs.Connect"), QStringLiteral("Vyx"));
  addin->setConnect(true);
  Mod_Main::MMn_VBEOb = ide.get();
  Mod_Main::MMn_PrgID = QStringLiteral("VyxAcs.Connect");
  Sys_Err_Prc(QString());
  Sys_Err_Prc(QString());
  EXPECT_EQ(win32::TimerEngine::activeTimers(), 1);
  win32::TimerEngine::advance(990);
  EXPECT_TRUE(addin->Connect());
  win32::TimerEngine::advance(20);
  EXPECT_FALSE(addin->Connect());
  EXPECT_EQ(Mod_Post::MPs_UnlTm, 0);
  EXPECT_EQ(win32::TimerEngine::activeTimers(), 0);
  Mod_Main::MMn_VBEOb = nullptr;
  win32::TimerEngine::reset();
  win32::TimerEngine::useRealClock();
}

TEST_F(ErrorRoutineTest, DeveloperModeTracesEveryPlaceTheErrorPasses) {
  Mod_Main::MMn_DevMd = true;
  Mod_Main::MMn_TrcOK = true;
  QDir().mkpath(QFileInfo(Srv_Trc_Pth()).path());
  Srv_Cln_Add(Srv_Cln_Stg::StopHook, [] { throw vb::Error(vb::ErrObjectNotSet, QStringLiteral("フックが外れません")); });
  Srv_Cln_Add(Srv_Cln_Stg::ReleaseWord, [] { throw vb::Error(462, QStringLiteral("Word が応答しません")); });
  click(2, vb::ErrSubscript, 4);
  const QString trace = readCp932(Srv_Trc_Pth());
  EXPECT_EQ(trace, QStringLiteral("260304-050607 Mod_Test -> ProcC ErrNo=9:インデックスが有効範囲にありません。 Line=(4)\r\n"
                                  "260304-050607 Mod_Test -> ProcB ErrNo=9:インデックスが有効範囲にありません。\r\n"
                                  "260304-050607 Frm_Test -> FBt_Go_Click ErrNo=9:インデックスが有効範囲にありません。\r\n"
                                  "260304-050607 Abort!!(4)91-フックが外れません\r\n"
                                  "260304-050607 Abort!!(11)462-Word が応答しません\r\n"));
}
