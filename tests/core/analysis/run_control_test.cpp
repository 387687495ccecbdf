// Run control: change detection, vanished and new modules, full comparison, broken references, cancel, the
// guard that gives back the running flag, timer and hook, and the progress display.
#include "anl_fixture.h"

#include "core/analysis/gen_no.h"
#include "core/services/mod_service.h"

#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/win32/timers.h"
#include "support/analysed_project.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

using namespace Mod_Ref;
using anltest::ReadCp932;

namespace {

const QString kMod1 = QStringLiteral("Option Explicit\n\nPublic Sub Main()\n    Helper\nEnd Sub\n");
const QString kMod2 = QStringLiteral("Option Explicit\n\nPublic Sub Helper()\n    x = 1\nEnd Sub\n");

class RunControlTest : public anltest::AnlTest {
 protected:
  void SetUp() override {
    AnlTest::SetUp();
    Use(testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, kMod1},
                           {QStringLiteral("Module2"), vbe::vbext_ct_StdModule, kMod2}}));
    Srv_Links::Set_Timer = [this](bool on) {
      calls_ << (on ? QStringLiteral("timer on") : QStringLiteral("timer off"));
      const bool was = timer_;
      timer_ = on;
      return was;
    };
    Svc().Stop_MHk_Post = [this] { calls_ << QStringLiteral("hook off"); };
    Svc().Ctl_MHk_Prc = [this] { calls_ << QStringLiteral("hook on"); };
    Srv_Links::All_Unl_Prc = [this](bool) { calls_ << QStringLiteral("unload"); };
  }
  bool timer_ = true;
  QStringList calls_;
};

TEST_F(RunControlTest, AnalysesNewModulesAndThenNothing) {
  EXPECT_TRUE(Get_Pgm_Inf(false));
  EXPECT_TRUE(MRf_AnlUp);
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);
  EXPECT_EQ(MRf_MdlCl.count(), 2);
  EXPECT_TRUE(MRf_AnlQu.isEmpty());
  EXPECT_EQ(calls_, (QStringList{QStringLiteral("hook off"), QStringLiteral("timer off"), QStringLiteral("hook on"),
                                 QStringLiteral("timer on")}));
  EXPECT_FALSE(MRf_AnlRn);
  EXPECT_FALSE(Get_Pgm_Inf(false));
  EXPECT_FALSE(MRf_AnlUp);
  calls_.clear();
  EXPECT_FALSE(Get_Pgm_Inf(true));  // keeping the hook: neither removed nor restarted
  EXPECT_EQ(calls_, (QStringList{QStringLiteral("timer off"), QStringLiteral("timer on")}));
}

// A project whose components are none of the kinds the analysis reads: nothing is queued, no pass runs, and the
// run reports that nothing changed.
TEST_F(RunControlTest, AProjectWithoutAnalysableComponentsAnalysesNothing) {
  Use(testproject::make({{QStringLiteral("Resources"), vbe::vbext_ct_ResFile, QString()},
                         {QStringLiteral("MDIForm1"), vbe::vbext_ct_VBMDIForm, QString()}}));
  EXPECT_FALSE(Get_Pgm_Inf(false));
  EXPECT_FALSE(MRf_AnlUp);
  EXPECT_TRUE(MRf_AnlQu.isEmpty());
  EXPECT_TRUE(MRf_MdlCl.isEmpty());
  EXPECT_EQ(MRf_LnAll, 0);
  EXPECT_FALSE(MRf_AnlRn);
}

TEST_F(RunControlTest, NestedCallReturnsAtOnce) {
  MRf_AnlRn = true;
  EXPECT_FALSE(Get_Pgm_Inf(false));
  EXPECT_TRUE(MRf_MdlCl.isEmpty());
  EXPECT_TRUE(calls_.isEmpty());
  EXPECT_TRUE(MRf_AnlRn);
}

TEST_F(RunControlTest, RemovesVanishedModules) {
  ASSERT_TRUE(Get_Pgm_Inf(false));
  Mod_Main::MSI_UpdFg = false;
  MRf_UpdTS.clear();
  Project()->VBComponents().Remove(Project()->VBComponents().find(QStringLiteral("Module2")));
  EXPECT_FALSE(Get_Pgm_Inf(false));
  EXPECT_TRUE(MRf_DelFg);
  EXPECT_EQ(MRf_MdlCl.find(QStringLiteral("Module2")), nullptr);
  EXPECT_EQ(MRf_RefCl.find(QStringLiteral("Module2")), nullptr);
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);
  EXPECT_FALSE(MRf_UpdTS.isEmpty());
}

TEST_F(RunControlTest, QueuedModuleDeletedBeforeItsFirstAnalysisIsSkipped) {
  ASSERT_TRUE(Get_Pgm_Inf(false));
  Project()->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("Module3"), QStringList{QStringLiteral("Sub A()"), QStringLiteral("End Sub")});
  MRf_AnlQu.add(QStringLiteral("Module3"), QStringLiteral("Module3"));
  MRf_AnlQu.add(QStringLiteral("Module1"), QStringLiteral("Module1"));
  Project()->VBComponents().Remove(Project()->VBComponents().find(QStringLiteral("Module3")));
  EXPECT_TRUE(Get_Pgm_Inf(false));
  EXPECT_FALSE(MRf_AnlRn);
  EXPECT_EQ(MRf_MdlCl.count(), 2);
  EXPECT_TRUE(MRf_AnlQu.isEmpty());
}

TEST_F(RunControlTest, FullComparisonQueuesOnlyChangedCode) {
  ASSERT_TRUE(Get_Pgm_Inf(false));
  struct Case {
    const char* what;
    std::function<void(RunControlTest*)> edit;
    bool queued;
  };
  const Case cases[] = {
      {"no edit", [](RunControlTest*) {}, false},
      {"a blank line only moves line breaks",
       [](RunControlTest* t) { t->Code(QStringLiteral("Module2"))->InsertLines(2, QString()); }, false},
      {"changed text", [](RunControlTest* t) { t->Code(QStringLiteral("Module2"))->ReplaceLine(5, QStringLiteral("    x = 2")); },
       true},
  };
  for (const Case& c : cases) {
    c.edit(this);
    MPs_FulCk = true;
    EXPECT_EQ(Get_Pgm_Inf(false), c.queued) << c.what;
    EXPECT_FALSE(MPs_FulCk) << c.what;
  }
}

TEST_F(RunControlTest, FullReanalysisRequestQueuesEveryModule) {
  ASSERT_TRUE(Get_Pgm_Inf(false));
  MRf_ReAnl = true;
  EXPECT_TRUE(Get_Pgm_Inf(false));
  EXPECT_FALSE(MRf_ReAnl);
  EXPECT_EQ(MRf_MdlCl.count(), 2);
}

TEST_F(RunControlTest, BrokenReferenceAnsweredNoDiscardsTheStore) {
  vbe::Reference r;
  r.Name = QStringLiteral("Lost");
  r.IsBroken = true;
  Project()->References().add(r);
  QList<int> asked;
  Srv_Links::systemMessageBox = [&](qintptr, const QString&, const QString&, int style) {
    asked << style;
    return 7;
  };
  EXPECT_TRUE(Get_Pgm_Inf(false));
  EXPECT_TRUE(MRf_CanFg);
  EXPECT_TRUE(MRf_MdlCl.isEmpty());
  EXPECT_TRUE(calls_.contains(QStringLiteral("unload")));
  EXPECT_EQ(asked, QList<int>{32 + 4});  // question, Yes and No, the first the default
  Srv_Links::systemMessageBox = [](qintptr, const QString&, const QString&, int) { return 6; };
  EXPECT_TRUE(Get_Pgm_Inf(false));
  EXPECT_FALSE(MRf_CanFg);
  EXPECT_EQ(MRf_MdlCl.count(), 2);
}

TEST_F(RunControlTest, CancelBetweenModulesDiscardsTheStore) {
  int yields = 0;
  Srv_Links::doEvents = [&] {
    if (++yields == 2) MRf_CanFg = true;  // the cancel button pressed while the first module was read
  };
  EXPECT_TRUE(Get_Pgm_Inf(false));
  EXPECT_TRUE(MRf_CanFg);
  EXPECT_TRUE(MRf_MdlCl.isEmpty());
  EXPECT_TRUE(MRf_AnlQu.isEmpty());
  EXPECT_FALSE(MRf_AnlRn);
  Srv_Links::doEvents = nullptr;
  EXPECT_TRUE(Get_Pgm_Inf(false));  // the next run queues every module again
  EXPECT_FALSE(MRf_CanFg);
  EXPECT_EQ(MRf_MdlCl.count(), 2);
}

TEST_F(RunControlTest, AnErrorInARunGivesBackFlagsTimerAndHook) {
  int yields = 0;
  Srv_Links::doEvents = [&] {
    if (++yields == 2) throw vb::Error(vb::ErrInvalidCall);  // fails after the first module was read
  };
  vb::PlaceTrail::clear();
  EXPECT_THROW(Get_Pgm_Inf(false), vb::Error);
  EXPECT_TRUE(MRf_MdlCl.isEmpty());  // no half-built store
  EXPECT_EQ(MRf_DefCl, nullptr);
  // The places the error passed, innermost first, with the queue item and size the report shows.
  ASSERT_GE(vb::PlaceTrail::count(), 2);
  EXPECT_STREQ(vb::PlaceTrail::at(0).place, "Mod_Ref -> Get_Mdl_Man");
  EXPECT_EQ(vb::PlaceTrail::at(0).detail, QStringLiteral(" Module2 2"));
  EXPECT_STREQ(vb::PlaceTrail::at(1).place, "Mod_Ref -> Get_Pgm_Inf");
  vb::PlaceTrail::clear();
  EXPECT_FALSE(MRf_AnlRn);
  EXPECT_EQ(Mod_Main::MMn_AnlFg, 0);
  EXPECT_TRUE(timer_);
  EXPECT_EQ(calls_.last(), QStringLiteral("timer on"));
  EXPECT_TRUE(calls_.contains(QStringLiteral("hook on")));
  Srv_Links::doEvents = nullptr;
  EXPECT_TRUE(Get_Pgm_Inf(false));  // the analysis is not blocked
}

TEST_F(RunControlTest, DeepWithNestingDoesNotAbortTheRun) {
  QString code = QStringLiteral("Public Sub Deep()\n");
  for (int i = 0; i < 14; ++i) code += QStringLiteral("With Obj%1\n").arg(i);
  code += QStringLiteral("Helper\n");
  for (int i = 0; i < 14; ++i) code += QStringLiteral("End With\n");
  code += QStringLiteral("Helper\nEnd Sub\n");
  Project()->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("Module3"), testproject::codeLines(code));
  EXPECT_TRUE(Get_Pgm_Inf(false));
  EXPECT_EQ(*MRf_RefCl.find(QStringLiteral("Module3")), QStringLiteral("%Module3.Deep#Module2.Helper|00016 00031N"));
}

// The progress window's elapsed time is the run's time on the timer engine's clock, in whole seconds rounded as
// the language rounds (0.7 s shows as 1 s), shown only when it grew.
TEST_F(RunControlTest, ProgressShowsTheElapsedTimeOfTheRunOnTheClock) {
  struct Shown {
    QString text;
    qint64 at;
  };
  struct Spy : ProgressView {
    explicit Spy(std::vector<Shown>& s) : shown(s) {}
    void show() override {}
    void setPhaseText(const QString&) override {}
    void setCaption(const QString&) override {}
    void setBar(double, unsigned) override {}
    void setTime(const QString& text) override { shown.push_back({text, win32::TimerEngine::now()}); }
    void repaint() override {}
    std::vector<Shown>& shown;
  };
  std::vector<Shown> shown;
  SetProgressFactory([&shown] { return std::make_unique<Spy>(shown); });
  Srv_Links::doEvents = [] { win32::TimerEngine::advance(700); };
  MRf_Opt.LinSec = 0;
  const qint64 start = win32::TimerEngine::now();
  ASSERT_TRUE(Get_Pgm_Inf(false));
  Unl_Prg_Frm();
  SetProgressFactory({});
  ASSERT_GE(shown.size(), 2u) << "the run lasted " << win32::TimerEngine::now() - start << " ms";
  QStringList texts;
  for (const Shown& s : shown) {
    const qint64 seconds = qint64(std::nearbyint(double(s.at - start) / 1000.0));
    EXPECT_EQ(s.text, Fmt_Elapsed(seconds)) << s.at - start << " ms";
    texts << s.text;
  }
  EXPECT_EQ(texts.first(), QStringLiteral("( 1s )")) << "0.7 s rounds to a whole second";
  texts.removeDuplicates();
  EXPECT_GE(texts.size(), 2) << "the time grows with the run";
}

TEST_F(RunControlTest, ProgressShowsWhenTheRunIsSlowOrAlwaysForItsOwnPhases) {
  struct Case {
    int linSec;
    qint64 linesRead;
    QString phase;
    bool shown;
  };
  const Case cases[] = {{0, 1, QStringLiteral("Mdl"), true},
                        {1000, 10, QStringLiteral("Mdl"), false},
                        {1000, 10, QStringLiteral("Chk"), true},
                        {1000, 10, QStringLiteral("Lod"), true},
                        {5, 10, QStringLiteral("Ref"), true}};
  for (const Case& c : cases) {
    Unl_Prg_Frm();
    MRf_Opt.LinSec = c.linSec;
    MRf_LnAll = c.linesRead;
    Dsp_Anl_Res(c.phase, QString(), 10);
    EXPECT_EQ(MRf_PrgSw, c.shown) << c.phase.toStdString() << c.linSec;
  }
  Dsp_Anl_Res(QStringLiteral("Ref"), QString(), 10);
  EXPECT_LT(MRf_PrgSt.bar, 0);
  EXPECT_EQ(MRf_PrgSt.actText, QStringLiteral("参照関係を解析しています。(3／3)"));
  for (int i = 0; i < 3; ++i) Dsp_Anl_Res(QString(), QStringLiteral("Module2"), 0);
  EXPECT_DOUBLE_EQ(MRf_PrgSt.bar, 0.3);
  EXPECT_EQ(MRf_PrgSt.barColour, 0x00FF00u);
  EXPECT_EQ(MRf_PrgSt.mdlText, QStringLiteral("Module2 ( 3 / 10 )"));
}

TEST_F(RunControlTest, ElapsedTimeText) {
  const std::pair<qint64, QString> cases[] = {{0, QString()},
                                              {59, QStringLiteral("( 59s )")},
                                              {60, QStringLiteral("( 1m 0s )")},
                                              {3725, QStringLiteral("( 62m 5s )")}};
  for (const auto& [s, text] : cases) EXPECT_EQ(Fmt_Elapsed(s), text) << s;
}

TEST_F(RunControlTest, CancelButtonAsksFirst) {
  int answer = 7;
  Srv_Links::systemMessageBox = [&](qintptr, const QString&, const QString&, int style) {
    EXPECT_EQ(style, 32 + 256 + 4);  // question, Yes and No, the second (No) the default
    return answer;
  };
  FBt_CanAn_Click();
  EXPECT_FALSE(MRf_CanFg);
  answer = 6;
  FBt_CanAn_Click();
  EXPECT_TRUE(MRf_CanFg);
  EXPECT_FALSE(MRf_PrgSw);
}

}  // namespace

// Two analyses within one second leave the same stamp text; the generation still tells them apart, and only a
// run that changes something moves it.
TEST_F(RunControlTest, GenerationMovesWithEveryStampInTheSameSecond) {
  Srv_Links::now = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
  ASSERT_TRUE(Get_Pgm_Inf(false));
  const QString stamp = MRf_UpdTS;
  const quint64 afterFirst = Get_GenNo();
  EXPECT_FALSE(Get_Pgm_Inf(false));  // nothing changed: neither stamp nor generation moves
  EXPECT_EQ(Get_GenNo(), afterFirst);
  Code(QStringLiteral("Module2"))->ReplaceLine(5, QStringLiteral("    x = 2"));
  MPs_FulCk = true;
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_EQ(MRf_UpdTS, stamp);  // the same second
  EXPECT_EQ(MRf_ChgTS, stamp);
  EXPECT_GT(Get_GenNo(), afterFirst);
  const quint64 beforeReset = Get_GenNo();
  reset();
  EXPECT_GT(Get_GenNo(), beforeReset);  // never goes back
}

// ---- which modules a run reads, what it keeps and what it tells the user ----

namespace {

// The run's surroundings as the connection wires them: a project check that names the project (and reports a
// switch when asked to), the report folders, a fixed clock and a recording message box.
class RunOutcomeTest : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    Mod_Main::MMn_ProID = QStringLiteral("VyxAcs");
    Mod_Main::MMn_ProNm = QStringLiteral("VyxAcs");
    Mod_Main::MMn_DatFd = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvane/VyxAcs");
    QDir().mkpath(Mod_Main::MMn_DatFd);
    Srv_Links::now = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
    Svc().Chk_Prj_Chg = [this](bool) {
      MRf_PrjNm = Project()->Name();
      return switched_;
    };
    Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString&, int style) {
      boxes_ << std::make_pair(text, style);
      return answer_;
    };
    Srv_Links::setMousePointer = [this](int p) { pointers_ << p; };
    boxes_.clear();
    switched_ = false;
    QFile::remove(Srv_Log_Pth(1));  // the analysis-error report of an earlier case
  }
  // Each analysed module's build identity, to tell which entries a run built again.
  QMap<QString, quint64> Serials() {
    QMap<QString, quint64> s;
    for (const QString& m : {QStringLiteral("Module1"), QStringLiteral("Module2")}) {
      const MdlEnt* e = MRf_MdlCl.find(m);
      s[m] = e ? e->Serial : 0;
    }
    return s;
  }
  void AddBrokenReference() {
    vbe::Reference r;
    r.Name = QStringLiteral("Lost");
    r.IsBroken = true;
    Project()->References().add(r);
  }
  static QString Question() {
    return Srv_Msg_Lay(QStringLiteral("参照不可のコンポーネントがあるため機能が正常に動作しないことがあります。    |"
                                      "処理を続行しますか。"),
                       Mod_Main::MMn_OSMaj);
  }
  bool switched_ = false;
  int answer_ = 6;
  QList<std::pair<QString, int>> boxes_;
  QList<int> pointers_;
};

// After a first analysis, a run reads exactly the modules the editing commands queued, and compares every
// module's code with its snapshot only after the Find/Replace window or a project switch; a difference of line
// breaks or of blanks at either end of the module is no change. A full re-analysis reads every module.
TEST_F(RunOutcomeTest, ARunReadsOnlyTheQueuedOrChangedModules) {
  enum Edit { kNone, kText, kBlankLine, kTrailingBlanks, kIndent };
  struct Case {
    const char* what;
    Edit editModule1, editModule2;
    QStringList queued;  // what the editing commands put in the queue
    bool fullCheck, projectSwitch, reanalyse;
    bool result;
    QStringList analysed;
  };
  const QStringList none;
  const QStringList m1{QStringLiteral("Module1")}, m2{QStringLiteral("Module2")};
  const QStringList both{QStringLiteral("Module1"), QStringLiteral("Module2")};
  const Case cases[] = {
      {"nothing changed", kNone, kNone, none, false, false, false, false, none},
      {"code changed that no command queued", kText, kText, none, false, false, false, false, none},
      {"a queued module is read even when its text is the same", kNone, kNone, m2, false, false, false, true, m2},
      {"only the queued one of two changed modules", kText, kText, m2, false, false, false, true, m2},
      {"after Find/Replace: the changed module", kNone, kText, none, true, false, false, true, m2},
      {"after Find/Replace: both changed", kText, kText, none, true, false, false, true, both},
      {"after Find/Replace: a blank line only moves line breaks", kNone, kBlankLine, none, true, false, false, false,
       none},
      {"after Find/Replace: blanks after the last line", kNone, kTrailingBlanks, none, true, false, false, false, none},
      {"after Find/Replace: indentation inside the code", kNone, kIndent, none, true, false, false, true, m2},
      {"after Find/Replace: a queued module and a changed one", kText, kNone, m2, true, false, false, true, both},
      {"a project switch compares too", kNone, kText, none, false, true, false, true, m2},
      {"a full re-analysis reads every module", kNone, kNone, none, false, false, true, true, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ASSERT_TRUE(Get_Pgm_Inf(false));
    const auto before = Serials();
    const auto edit = [this](const QString& module, Edit e) {
      vbe::CodeModule* cm = Code(module);
      const int last = cm->CountOfLines();
      switch (e) {
        case kNone: break;
        case kText: cm->ReplaceLine(last - 1, cm->Lines(last - 1, 1) + QStringLiteral(" ' changed")); break;
        case kBlankLine: cm->InsertLines(2, QString()); break;
        case kTrailingBlanks: cm->ReplaceLine(last, cm->Lines(last, 1) + QStringLiteral("   ")); break;
        case kIndent: cm->ReplaceLine(last - 1, QStringLiteral("  ") + cm->Lines(last - 1, 1)); break;
      }
    };
    edit(QStringLiteral("Module1"), c.editModule1);
    edit(QStringLiteral("Module2"), c.editModule2);
    for (const QString& q : c.queued) MRf_AnlQu.add(q, q);
    MPs_FulCk = c.fullCheck;
    switched_ = c.projectSwitch;
    MRf_ReAnl = c.reanalyse;
    EXPECT_EQ(Get_Pgm_Inf(false), c.result);
    const auto after = Serials();
    QStringList analysed;
    for (auto it = after.begin(); it != after.end(); ++it)
      if (it.value() != before.value(it.key())) analysed << it.key();
    EXPECT_EQ(analysed, c.analysed);
    EXPECT_EQ(MRf_PrjCg, c.projectSwitch);
    EXPECT_FALSE(MPs_FulCk);
    EXPECT_FALSE(MRf_ReAnl);
    EXPECT_TRUE(MRf_AnlQu.isEmpty());
    EXPECT_EQ(MRf_MdlCl.count(), 2);
    for (const QString& m : c.analysed) EXPECT_EQ(Entry(m).CCd(), Get_Mdl_Cod(m)) << m.toStdString();
  }
}

// The snapshot the comparison uses: every line joined without its line break, blanks trimmed at both ends.
TEST_F(RunOutcomeTest, TheCodeSnapshotJoinsTheLinesAndTrimsTheEnds) {
  struct Case {
    QString code;
    QString snapshot;
  };
  const Case cases[] = {
      {QStringLiteral("Sub A()\r\n  x = 1\r\nEnd Sub"), QStringLiteral("Sub A()  x = 1End Sub")},
      {QStringLiteral("   Sub A()\r\nEnd Sub   "), QStringLiteral("Sub A()End Sub")},
      {QStringLiteral("Sub A()\r\n\r\n\r\nEnd Sub"), QStringLiteral("Sub A()End Sub")},
      {QString(), QString()},
  };
  for (const Case& c : cases) {
    Use(testproject::make({{QStringLiteral("Module9"), vbe::vbext_ct_StdModule, c.code}}));
    EXPECT_EQ(Get_Mdl_Cod(QStringLiteral("Module9")), c.snapshot) << c.code.toStdString();
  }
}

// A run that analysed something stamps the change, marks the analysis data and the history list as changed,
// empties the queue and forgets the last edit position; a run with nothing to do touches none of it.
TEST_F(RunOutcomeTest, AnAnalysedRunStampsTheChangeAndANothingRunLeavesAllAlone) {
  MRf_EdtMd = QStringLiteral("Module1");
  MRf_EdtMm = QStringLiteral("Main");
  MRf_EdtLn = 4;
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_EQ(MRf_UpdTS, QStringLiteral("260304050607"));
  EXPECT_EQ(MRf_ChgTS, QStringLiteral("260304050607"));
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);
  EXPECT_TRUE(Mod_Main::MMn_HisFg);
  EXPECT_TRUE(MRf_AnlUp);
  EXPECT_FALSE(MRf_CanFg);
  EXPECT_EQ(Mod_Main::MMn_AnlFg, 0);
  EXPECT_TRUE(MRf_EdtMd.isEmpty());
  EXPECT_TRUE(MRf_EdtMm.isEmpty());
  EXPECT_EQ(MRf_EdtLn, 0);
  EXPECT_EQ(MMn_PrgFm, nullptr);
  EXPECT_FALSE(MRf_PrgSw);

  Mod_Main::MSI_UpdFg = false;  // the analysis file was written
  Mod_Main::MMn_HisFg = false;  // the history window rebuilt its list
  MRf_UpdTS = MRf_ChgTS = QStringLiteral("200101000000");
  MRf_EdtMd = QStringLiteral("Module1");
  MRf_EdtLn = 4;
  const auto before = Serials();
  EXPECT_FALSE(Get_Pgm_Inf(false));
  EXPECT_FALSE(MRf_AnlUp);
  EXPECT_FALSE(Mod_Main::MSI_UpdFg);
  EXPECT_FALSE(Mod_Main::MMn_HisFg);
  EXPECT_EQ(MRf_UpdTS, QStringLiteral("200101000000"));
  EXPECT_EQ(MRf_ChgTS, QStringLiteral("200101000000"));
  EXPECT_EQ(MRf_EdtMd, QStringLiteral("Module1"));
  EXPECT_EQ(MRf_EdtLn, 4);
  EXPECT_EQ(Serials(), before);
}

// A module deleted from the project (queued by an edit just before) leaves the store, its reference text and the
// queue; the run reports no work but marks the data as changed, and the history list is rebuilt.
TEST_F(RunOutcomeTest, AVanishedModuleLeavesStoreReferencesAndQueue) {
  ASSERT_TRUE(Get_Pgm_Inf(false));
  Mod_Main::MSI_UpdFg = false;
  Mod_Main::MMn_HisFg = false;
  MRf_UpdTS = MRf_ChgTS = QStringLiteral("200101000000");
  MRf_AnlQu.add(QStringLiteral("Module2"), QStringLiteral("Module2"));
  Project()->VBComponents().Remove(Project()->VBComponents().find(QStringLiteral("Module2")));
  EXPECT_FALSE(Get_Pgm_Inf(false));
  EXPECT_TRUE(MRf_DelFg);
  EXPECT_EQ(MRf_MdlCl.find(QStringLiteral("Module2")), nullptr);
  EXPECT_EQ(MRf_RefCl.find(QStringLiteral("Module2")), nullptr);
  EXPECT_TRUE(MRf_AnlQu.isEmpty());
  EXPECT_NE(MRf_MdlCl.find(QStringLiteral("Module1")), nullptr);
  EXPECT_EQ(MRf_UpdTS, QStringLiteral("260304050607"));
  EXPECT_EQ(MRf_ChgTS, QStringLiteral("200101000000"));  // no check found work
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);
  EXPECT_TRUE(Mod_Main::MMn_HisFg);
  EXPECT_TRUE(MRf_AnlUp);
  EXPECT_TRUE(boxes_.isEmpty());
}

// The question about a broken reference: asked only when the run has work, logged in the analysis-error report;
// Yes goes on, No discards the store and unloads the windows.
TEST_F(RunOutcomeTest, ABrokenReferenceIsAskedAboutOnlyWhenThereIsWork) {
  struct Case {
    const char* what;
    bool broken;
    bool vanished;  // the run's only work is a module that left the project
    bool secondRun;  // the run after a first analysis, with nothing changed
    int answer;
    bool asked;
    bool result;
    bool discarded;
  };
  const Case cases[] = {
      {"no broken reference", false, false, false, 6, false, true, false},
      {"broken, Yes", true, false, false, 6, true, true, false},
      {"broken, No", true, false, false, 7, true, true, true},
      {"broken, nothing to do", true, false, true, 7, false, false, false},
      {"broken, a module left, No", true, true, true, 7, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.secondRun) {
      ASSERT_TRUE(Get_Pgm_Inf(false));
    }
    if (c.vanished) Project()->VBComponents().Remove(Project()->VBComponents().find(QStringLiteral("Module2")));
    vbe::Reference intact;
    intact.Name = QStringLiteral("Here");
    Project()->References().add(intact);
    if (c.broken) AddBrokenReference();
    answer_ = c.answer;
    calls_.clear();
    EXPECT_EQ(Get_Pgm_Inf(false), c.result);
    if (c.asked) {
      ASSERT_EQ(boxes_.size(), 1);
      EXPECT_EQ(boxes_[0].first, Question());
      EXPECT_EQ(boxes_[0].second, Srv_Msg_Sty(2, 4, 1));
      EXPECT_TRUE(ReadCp932(Srv_Log_Pth(1)).contains(QStringLiteral("参照不可のコンポーネントがあります。\r\n")));
    } else {
      EXPECT_TRUE(boxes_.isEmpty());
      EXPECT_FALSE(ReadCp932(Srv_Log_Pth(1)).contains(QStringLiteral("参照不可")));
    }
    EXPECT_EQ(MRf_CanFg, c.discarded);
    EXPECT_EQ(calls_.contains(QStringLiteral("unload")), c.discarded);
    if (c.discarded) {
      EXPECT_TRUE(MRf_MdlCl.isEmpty());
      EXPECT_TRUE(MRf_AnlQu.isEmpty());
    } else {
      EXPECT_EQ(MRf_MdlCl.count(), c.vanished ? 1 : 2);
    }
    EXPECT_FALSE(MRf_AnlRn);
    EXPECT_EQ(calls_.last(), QStringLiteral("timer on"));
  }
}

TEST_F(RunOutcomeTest, TheBrokenReferenceCheckAnswersWhetherToGoOn) {
  struct Case {
    const char* what;
    bool intact, broken;
    int answer;
    bool goOn;
  };
  const Case cases[] = {{"no references", false, false, 7, true},
                        {"only intact references", true, false, 7, true},
                        {"a broken one, Yes", true, true, 6, true},
                        {"a broken one, No", true, true, 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.intact) {
      vbe::Reference r;
      r.Name = QStringLiteral("Here");
      Project()->References().add(r);
    }
    if (c.broken) AddBrokenReference();
    answer_ = c.answer;
    EXPECT_EQ(Chk_Ref_Err(), c.goOn);
    EXPECT_EQ(boxes_.size(), c.broken ? 1 : 0);
  }
}

// After a run is discarded the flag stays set until a run finds work, even through runs with nothing to do.
TEST_F(RunOutcomeTest, TheDiscardedFlagStaysUntilARunFindsWork) {
  AddBrokenReference();
  answer_ = 7;
  ASSERT_TRUE(Get_Pgm_Inf(false));
  ASSERT_TRUE(MRf_CanFg);
  const auto components = Project()->VBComponents().find(QStringLiteral("Module1"));
  Project()->VBComponents().Remove(components);
  Project()->VBComponents().Remove(Project()->VBComponents().find(QStringLiteral("Module2")));
  EXPECT_FALSE(Get_Pgm_Inf(false));
  EXPECT_TRUE(MRf_CanFg);
  Project()->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("Module3"), testproject::codeLines(kMod2));
  answer_ = 6;
  EXPECT_TRUE(Get_Pgm_Inf(false));
  EXPECT_FALSE(MRf_CanFg);
}

// The comment keywords of the settings, with every blank removed, split at "|"; keywords that are all blanks keep
// the previous list.
TEST_F(RunOutcomeTest, CommentKeywordsComeFromTheSettingsWithoutBlanks) {
  struct Case {
    QString setting;
    QString text;
    QStringList list;
  };
  const Case cases[] = {
      {QStringLiteral(" 概要： | 説明 ：|処理内容："), QStringLiteral("概要：|説明：|処理内容："),
       {QStringLiteral("概要："), QStringLiteral("説明："), QStringLiteral("処理内容：")}},
      {QStringLiteral("Note"), QStringLiteral("Note"), {QStringLiteral("Note")}},
      {QStringLiteral("   "), QString(), {QStringLiteral("Note")}},  // the list of the run before
  };
  for (const Case& c : cases) {
    MRf_Opt.ModCC = c.setting;
    MRf_Opt.MemCC = c.setting;
    MRf_ReAnl = true;
    ASSERT_TRUE(Get_Pgm_Inf(false));
    EXPECT_EQ(MRf_MCmKT, c.text) << c.setting.toStdString();
    EXPECT_EQ(MRf_MCmKL, c.list) << c.setting.toStdString();
    EXPECT_EQ(MRf_PCmKT, c.text) << c.setting.toStdString();
    EXPECT_EQ(MRf_PCmKL, c.list) << c.setting.toStdString();
  }
}

// A call made while a run lets the message loop run (a command, a tool window, a hook action) returns at once
// and leaves the running run alone.
TEST_F(RunOutcomeTest, ACallFromTheMessageLoopDuringARunReturnsAtOnce) {
  QList<bool> nested;
  Srv_Links::doEvents = [&] {
    QStringList before = calls_;
    nested << Get_Pgm_Inf(false);
    EXPECT_EQ(calls_, before);
  };
  EXPECT_TRUE(Get_Pgm_Inf(false));
  EXPECT_FALSE(nested.isEmpty());
  EXPECT_FALSE(nested.contains(true));
  EXPECT_EQ(MRf_MdlCl.count(), 2);
  EXPECT_FALSE(MRf_CanFg);
  EXPECT_FALSE(MRf_AnlRn);
}

// The focus timer gets back the state it had, the pointer turns back to the default and the progress window is
// gone after the run.
TEST_F(RunOutcomeTest, TheRunGivesBackTimerPointerAndProgressWindow) {
  struct Quiet : ProgressView {
    void show() override {}
    void setPhaseText(const QString&) override {}
    void setCaption(const QString&) override {}
    void setBar(double, unsigned) override {}
    void setTime(const QString&) override {}
    void repaint() override {}
  };
  SetProgressFactory([] { return std::make_unique<Quiet>(); });
  MRf_Opt.LinSec = 0;  // the progress window shows
  for (bool timerWasOn : {true, false}) {
    timer_ = timerWasOn;
    pointers_.clear();
    MRf_ReAnl = true;
    ASSERT_TRUE(Get_Pgm_Inf(false));
    EXPECT_EQ(timer_, timerWasOn);
    EXPECT_EQ(MMn_PrgFm, nullptr);
    EXPECT_FALSE(MRf_PrgSw);
    ASSERT_FALSE(pointers_.isEmpty());
    EXPECT_EQ(pointers_.last(), 0);
  }
  SetProgressFactory({});
}

// An error in the change check goes up with its places, and a requested full re-analysis is not left pending.
TEST_F(RunOutcomeTest, AnErrorInTheCheckClearsTheReanalysisRequest) {
  Svc().Chk_Prj_Chg = [](bool) -> bool { throw vb::Error(vb::ErrInvalidCall); };
  MRf_ReAnl = true;
  vb::PlaceTrail::clear();
  EXPECT_THROW(Get_Pgm_Inf(false), vb::Error);
  EXPECT_FALSE(MRf_ReAnl);
  ASSERT_GE(vb::PlaceTrail::count(), 2);
  EXPECT_STREQ(vb::PlaceTrail::at(0).place, "Mod_Ref -> Chk_Pgm_Inf");
  EXPECT_STREQ(vb::PlaceTrail::at(1).place, "Mod_Ref -> Get_Pgm_Inf");
  vb::PlaceTrail::clear();
  EXPECT_FALSE(MRf_AnlRn);
}

// The full comparison always shows its progress, one step per component of the project, analysed or not.
TEST_F(RunOutcomeTest, TheFullComparisonStepsThroughEveryComponent) {
  Use(testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, kMod1},
                         {QStringLiteral("Resources"), vbe::vbext_ct_ResFile, QString()},
                         {QStringLiteral("Module2"), vbe::vbext_ct_StdModule, kMod2}}));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  struct Spy : ProgressView {
    explicit Spy(QStringList& c) : captions(c) {}
    void show() override {}
    void setPhaseText(const QString&) override {}
    void setCaption(const QString& text) override { captions << text; }
    void setBar(double, unsigned) override {}
    void setTime(const QString&) override {}
    void repaint() override {}
    QStringList& captions;
  };
  QStringList captions;
  SetProgressFactory([&captions] { return std::make_unique<Spy>(captions); });
  MRf_Opt.LinSec = 100000000;  // fast enough that no pass shows the window on its own
  MPs_FulCk = true;
  EXPECT_FALSE(Get_Pgm_Inf(false));
  SetProgressFactory({});
  EXPECT_TRUE(captions.contains(QStringLiteral("Module1 ( 1 / 3 )"))) << captions.join(u',').toStdString();
  EXPECT_TRUE(captions.contains(QStringLiteral("Resources ( 2 / 3 )"))) << captions.join(u',').toStdString();
  EXPECT_TRUE(captions.contains(QStringLiteral("Module2 ( 3 / 3 )"))) << captions.join(u',').toStdString();
  EXPECT_EQ(MRf_MdlCl.find(QStringLiteral("Resources")), nullptr);
}

// Statistics mode writes the check's time and the whole run's time; a run with nothing to do only the first.
TEST_F(RunOutcomeTest, StatisticsModeRecordsTheCheckAndTheWholeRun) {
  Mod_Main::MMn_MsrMd = true;
  ASSERT_TRUE(Get_Pgm_Inf(false));
  QString report = ReadCp932(Srv_Log_Pth(0));
  EXPECT_TRUE(report.contains(QStringLiteral("\r\n初期処理・実行判定\t0\tVBAProject\r\n"))) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("\r\n総合実行時間\t\t0\r\n"))) << report.toStdString();
  ASSERT_FALSE(Get_Pgm_Inf(false));
  report = ReadCp932(Srv_Log_Pth(0));
  EXPECT_TRUE(report.contains(QStringLiteral("\r\n初期処理・実行判定\t0\tVBAProject\r\n"))) << report.toStdString();
  EXPECT_FALSE(report.contains(QStringLiteral("総合実行時間"))) << report.toStdString();
}

// Developer mode writes the run's report to the trace log when the run saw a switch or read modules.
TEST_F(RunOutcomeTest, DeveloperModeTracesTheRunReport) {
  Mod_Main::MMn_DevMd = true;
  Mod_Main::MMn_TrcOK = true;
  const QString trace = Srv_Trc_Pth();
  QDir().mkpath(QFileInfo(trace).path());
  MRf_Opt.LinSec = 55;
  ASSERT_TRUE(Get_Pgm_Inf(false));
  const QString rule(78, QLatin1Char('-'));
  const QString at = QStringLiteral("260304-050607 ");
  QStringList lines = ReadCp932(trace).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 8) << lines.join(u'\n').toStdString();
  EXPECT_EQ(lines[0], at + rule);
  EXPECT_EQ(lines[1], at + QStringLiteral("Analyze Report (VBAProject)"));
  EXPECT_EQ(lines[2], at + QStringLiteral("        ModuleCount = 2"));
  EXPECT_EQ(lines[3], at + QStringLiteral("        TotalTime   = 0Ms"));  // the virtual clock stands still
  EXPECT_EQ(lines[4], at + QStringLiteral("        AnalizeTime = 0Ms"));
  EXPECT_EQ(lines[5], at + QStringLiteral("        TotalLine   = %1 (%2)").arg(MRf_LnAll).arg(MRf_LnCdC));
  // No pass time was measured: the figure of the last measured run stays.
  EXPECT_TRUE(lines[6].startsWith(at + QStringLiteral("        Line／Sec   = 55 ("))) << lines[6].toStdString();
  EXPECT_EQ(lines[7], at + rule);

  // Nothing to do: no report. A switch with nothing queued, or a run abandoned at the question: no modules.
  ASSERT_FALSE(Get_Pgm_Inf(false));
  EXPECT_EQ(ReadCp932(trace).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 8);
  switched_ = true;
  ASSERT_FALSE(Get_Pgm_Inf(false));
  lines = ReadCp932(trace).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 16);
  EXPECT_EQ(lines[10], at + QStringLiteral("        ModuleCount = 0"));
  switched_ = false;
  AddBrokenReference();
  answer_ = 7;
  MRf_ReAnl = true;
  ASSERT_TRUE(Get_Pgm_Inf(false));
  lines = ReadCp932(trace).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 24);
  EXPECT_EQ(lines[18], at + QStringLiteral("        ModuleCount = 0"));
}

// The measured speed is the lines of the procedures the definition pass read per second of the time both passes
// spent reading modules (lines / ms x 1000), rounded to the nearest whole number with halves to even; the trace
// shows it beside the same rate of the code and comment lines. A run too fast to measure keeps the previous
// figure. Here the clock moves on by a chosen step at each of its readings, so each module's reading in each pass
// takes that step.
TEST_F(RunOutcomeTest, MeasuresLinesPerSecondOfTheModuleTime) {
  struct Case {
    const char* what;
    QStringList modules;  // the texts of the project's modules, all new
    qint64 step;
    qint64 lines, codeAndComment, ms;
    int linSec;
    QString shown;  // the trace's figures after "Line／Sec   = " (a prefix where no time was measured)
  };
  const QString three = QStringLiteral("Public Sub A()\nx = 1\nEnd Sub\n");
  const Case cases[] = {
      {"a half rounds up to the even figure", {three}, 8, 3, 3, 16, 188, QStringLiteral("188 (188)")},
      {"a half rounds down to the even figure, two modules", {three, QStringLiteral("Public Sub B()\nEnd Sub\n")}, 4,
       5, 5, 16, 312, QStringLiteral("312 (312)")},
      {"a comment and a blank line: only the code-and-comment rate has a half",
       {QStringLiteral("Public Sub A()\n' note\n\nEnd Sub\n")}, 8, 4, 3, 16, 250, QStringLiteral("250 (188)")},
      {"no half: the nearest figure", {QStringLiteral("Public Sub A()\nx = 1\ny = 2\nEnd Sub\n")}, 3, 4, 4, 6, 667,
       QStringLiteral("667 (667)")},
      {"a half at one and a half lines a second", {three}, 1000, 3, 3, 2000, 2, QStringLiteral("2 (2)")},
      // The blank line above a procedure's header is one of its lines; the declarations are none.
      {"no measurable time keeps the previous figure", {kMod1, kMod2}, 0, 8, 6, 0, 123, QStringLiteral("123 (")},
  };
  for (const Case& c : cases) {
    SetUp();
    Mod_Main::MMn_DevMd = true;
    Mod_Main::MMn_TrcOK = true;
    const QString trace = Srv_Trc_Pth();
    QDir().mkpath(QFileInfo(trace).path());
    QFile::remove(trace);
    auto project = testproject::make({});
    for (int i = 0; i < c.modules.size(); ++i)
      project->ActiveVBProject()->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("M%1").arg(i + 1),
                                                     testproject::codeLines(c.modules[i]));
    Use(std::move(project));
    MRf_Opt.LinSec = 123;
    win32::TimerEngine::setReadStep(c.step);
    const bool analysed = Get_Pgm_Inf(false);
    win32::TimerEngine::setReadStep(0);
    ASSERT_TRUE(analysed) << c.what;
    ASSERT_EQ(MRf_LnAll, c.lines) << c.what;
    ASSERT_EQ(MRf_LnCdC, c.codeAndComment) << c.what;
    EXPECT_EQ(MRf_AnlMs, c.ms) << c.what << ": each module read once by each pass";
    EXPECT_EQ(MRf_Opt.LinSec, c.linSec) << c.what;
    const QStringList lines = ReadCp932(trace).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QString at = QStringLiteral("260304-050607 ");
    EXPECT_TRUE(lines.contains(at + QStringLiteral("        AnalizeTime = %1Ms").arg(c.ms))) << c.what;
    EXPECT_TRUE(lines.contains(at + QStringLiteral("        TotalLine   = %1 (%2)").arg(c.lines).arg(c.codeAndComment)))
        << c.what;
    const QString head = at + QStringLiteral("        Line／Sec   = ");
    QString shown;
    for (const QString& l : lines)
      if (l.startsWith(head)) shown = l.mid(head.size());
    if (c.ms > 0) EXPECT_EQ(shown, c.shown) << c.what;
    else EXPECT_TRUE(shown.startsWith(c.shown)) << c.what << ": " << shown.toStdString();
  }
}

// A run cancelled from the progress window still measures the speed of what it read before the cancel, and the
// figure outlives the discarded store; the statistics report holds the modules read before the cancel and the
// whole run. A run abandoned at the broken-reference question reads nothing, keeps the previous figure and reports
// only the check. Here the clock moves on by 8 ms at each of its readings, so each module's reading takes 8 ms.
TEST_F(RunOutcomeTest, ACancelledRunMeasuresWhatItReadBeforeTheCancel) {
  enum Stop { kAfterFirstDefinitions, kAfterFirstReferences, kQuestionAnsweredNo };
  struct Case {
    const char* what;
    Stop stop;
    int linSec;
    QString shown;  // the trace's figures after "Line／Sec   = " (a prefix where no time was measured)
    QStringList report;  // the statistics lines after the header, each figure shown as "#"
  };
  const QString check = QStringLiteral("初期処理・実行判定\t#\tVBAProject");
  const QString total = QStringLiteral("総合実行時間\t\t#");
  const Case cases[] = {
      // Module1's definitions (4 lines, 3 of code and comment) in 8 ms.
      {"cancelled before the definition pass reads Module2", kAfterFirstDefinitions, 500, QStringLiteral("500 (375)"),
       {check, QStringLiteral("モジュール別定義情報取得\tModule1\t#"), total}},
      // Both modules' definitions (8 lines, 6) and Module1's references: 24 ms.
      {"cancelled before the reference pass reads Module2", kAfterFirstReferences, 333, QStringLiteral("333 (250)"),
       {check, QStringLiteral("モジュール別定義情報取得\tModule1\t#"), QStringLiteral("モジュール別定義情報取得\tModule2\t#"),
        QStringLiteral("参照関係取得時の初期処理\t\t#"), QStringLiteral("モジュール別参照情報取得\tModule1\t#"), total}},
      {"abandoned at the broken-reference question", kQuestionAnsweredNo, 123, QStringLiteral("123 ("), {check}},
  };
  for (const Case& c : cases) {
    SetUp();
    Mod_Main::MMn_DevMd = true;
    Mod_Main::MMn_TrcOK = true;
    Mod_Main::MMn_MsrMd = true;
    const QString trace = Srv_Trc_Pth();
    QDir().mkpath(QFileInfo(trace).path());
    QFile::remove(trace);
    MRf_Opt.LinSec = 123;
    if (c.stop == kQuestionAnsweredNo) {
      AddBrokenReference();
      answer_ = 7;
    }
    Srv_Links::doEvents = [&c] {
      if (MRf_CanFg) return;
      if (c.stop == kAfterFirstDefinitions && MRf_MdlCl.find(QStringLiteral("Module1"))) MRf_CanFg = true;
      if (c.stop == kAfterFirstReferences && MRf_RefCl.find(QStringLiteral("Module1"))) MRf_CanFg = true;
    };
    win32::TimerEngine::setReadStep(8);
    const bool found = Get_Pgm_Inf(false);
    win32::TimerEngine::setReadStep(0);
    Srv_Links::doEvents = nullptr;
    EXPECT_TRUE(found) << c.what;
    EXPECT_TRUE(MRf_CanFg) << c.what;
    EXPECT_TRUE(MRf_MdlCl.isEmpty()) << c.what << ": the store is discarded";
    EXPECT_EQ(MRf_Opt.LinSec, c.linSec) << c.what;
    const QString at = QStringLiteral("260304-050607 ");
    const QString head = at + QStringLiteral("        Line／Sec   = ");
    QString shown = QStringLiteral("<none>");
    for (const QString& l : ReadCp932(trace).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
      if (l.startsWith(head)) shown = l.mid(head.size());
    if (c.stop == kQuestionAnsweredNo) EXPECT_TRUE(shown.startsWith(c.shown)) << c.what << ": " << shown.toStdString();
    else EXPECT_EQ(shown, c.shown) << c.what;
    QStringList report = ReadCp932(Srv_Log_Pth(0)).split(QStringLiteral("\r\n"));
    ASSERT_GE(report.size(), 5) << c.what;
    report = report.mid(4);
    for (QString& l : report) l.replace(QRegularExpression(QStringLiteral("\\t\\d+(?=\\t|$)")), QStringLiteral("\t#"));
    EXPECT_EQ(report, QStringList(c.report) << QString()) << c.what << ":\n" << report.join(u'\n').toStdString();
  }
}

// The benchmarks analyse their project as a user who goes on: a project whose broken reference asks whether to go
// on is answered Yes, so the store is built, not discarded, and the question is counted once.
TEST_F(RunControlTest, TheBenchmarksAnswerABrokenReferenceAsAUserWhoGoesOn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  benchgen::GeneratorSpec spec;
  spec.modules = 4;
  spec.proceduresPerModule = 3;
  spec.statementsPerProcedure = 5;
  const benchgen::GeneratedProject gen = benchgen::generateProject(dir.path(), spec);
  ASSERT_FALSE(gen.vbpPath.isEmpty());
  Mod_Ref::reset();
  benchgen::askedQuestions().clear();
  benchgen::AnalysedProject p = benchgen::loadAnalysedProject(gen.vbpPath, [](vbe::VBProject& project) {
    vbe::Reference r;
    r.Name = QStringLiteral("Lost");
    r.IsBroken = true;
    project.References().add(r);
  });
  ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
  Use(std::move(p.vbe));
  EXPECT_EQ(benchgen::askedQuestionCount(), 1);
  EXPECT_FALSE(MRf_CanFg);
  EXPECT_EQ(MRf_MdlCl.count(), gen.modules);
}

}  // namespace
