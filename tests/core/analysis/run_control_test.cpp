// Run control: change detection, vanished and new modules, full comparison, broken references, cancel, the
// guard that gives back the running flag, timer and hook, and the progress display.
#include "anl_fixture.h"

#include "core/analysis/gen_no.h"

#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/win32/timers.h"

#include <cmath>
#include <vector>

using namespace Mod_Ref;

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

TEST_F(RunControlTest, MeasuresLinesPerSecond) {
  MRf_Opt.LinSec = 123;
  MRf_AnlQu.clear();
  ASSERT_TRUE(Get_Pgm_Inf(false));
  // Each procedure has 4 lines (the blank line above its header included); the declarations do not count. On the
  // virtual clock the reading takes no time: a run too fast to measure keeps the previous figure.
  EXPECT_EQ(MRf_LnAll, 8);
  EXPECT_EQ(MRf_AnlMs, 0);
  EXPECT_EQ(MRf_Opt.LinSec, 123);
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
