// The progress window: shown by the progress display, its texts and bar, the cancel button, closed at run end.
#include "anl_fixture.h"

#include "core/analysis/frm_getif.h"
#include "core/services/mod_service.h"
#include "platform/forms/forms_base.h"

#include <QCoreApplication>

#include <iterator>
#include <vector>

using namespace Mod_Ref;

namespace {

class FrmGetIfTest : public anltest::AnlTest {
 protected:
  void SetUp() override {
    AnlTest::SetUp();
    Use_Frm_GetIf();
  }
  Frm_GetIf* Window() { return dynamic_cast<Frm_GetIf*>(vb::forms::Forms::Find(QStringLiteral("Frm_GetIf"))); }
};

TEST_F(FrmGetIfTest, ShowsPhaseStepsAndBar) {
  MRf_Opt.LinSec = 0;
  MRf_LnAll = 1;
  Dsp_Anl_Res(QStringLiteral("Mdl"), QString(), 10);
  Frm_GetIf* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible());
  EXPECT_TRUE(MRf_PrgSw);
  EXPECT_EQ(w->FLb_ActMs.Caption(), QStringLiteral("定義情報を解析しています。(2／3)"));
  EXPECT_FALSE(w->FLb_Prog.Visible());
  for (int i = 0; i < 3; ++i) Dsp_Anl_Res(QString(), QStringLiteral("Module2"), 0);
  EXPECT_EQ(w->FLb_MdlNm.Caption(), QStringLiteral("Module2 ( 3 / 10 )"));
  EXPECT_TRUE(w->FLb_Prog.Visible());
  EXPECT_NEAR(w->FLb_Prog.Width(), 0.3 * w->FPc_Prog.ScaleWidth(), vb::forms::kTwipsPerPixel);
  EXPECT_EQ(w->FLb_Prog.BackColor(), 0xFFFF00);  // green and blue of 0,255,255 as &HBBGGRR

  int answer = 7;
  Srv_Links::systemMessageBox = [&](qintptr, const QString&, const QString&, int) { return answer; };
  w->FBt_CanAn.Click();
  EXPECT_FALSE(MRf_CanFg);
  EXPECT_NE(Window(), nullptr);
  answer = 6;
  w->FBt_CanAn.Click();
  EXPECT_TRUE(MRf_CanFg);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_FALSE(MRf_PrgSw);
}

TEST_F(FrmGetIfTest, AFastRunNeverShowsItAndAnyRunClosesIt) {
  Use(testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QStringLiteral("Sub A()\nx = 1\nEnd Sub\n")}}));
  MRf_Opt.LinSec = 1000000;
  bool seen = false;
  Srv_Links::doEvents = [&] { seen = seen || MRf_PrgSw; };
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_FALSE(seen);
  MRf_Opt.LinSec = 0;
  MRf_ReAnl = true;
  ASSERT_TRUE(Get_Pgm_Inf(false));
  EXPECT_TRUE(seen);
  EXPECT_FALSE(MRf_PrgSw);
  EXPECT_EQ(Window(), nullptr);
}

// Cancel answered Yes in the middle of a real run: the window closes at once and the run analyses no further module
// (the window never comes back for one), and the run reports itself cancelled.
TEST_F(FrmGetIfTest, CancellingARunningAnalysisStopsItBeforeTheNextModule) {
  Use(testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QStringLiteral("Sub A()\nx = 1\nEnd Sub\n")},
                         {QStringLiteral("Module2"), vbe::vbext_ct_StdModule, QStringLiteral("Sub B()\nx = 2\nEnd Sub\n")},
                         {QStringLiteral("Module3"), vbe::vbext_ct_StdModule, QStringLiteral("Sub C()\nx = 3\nEnd Sub\n")}}));
  MRf_Opt.LinSec = 0;
  MRf_ReAnl = true;
  Srv_Links::systemMessageBox = [](qintptr, const QString&, const QString&, int) { return 6; };
  bool cancelled = false;
  bool shownAfterCancel = false;
  Srv_Links::doEvents = [&] {
    Frm_GetIf* w = Window();
    if (cancelled) {
      shownAfterCancel = shownAfterCancel || (w && w->Visible());
      return;
    }
    if (w && w->Visible() && w->FLb_MdlNm.Caption().startsWith(QStringLiteral("Module1"))) {
      cancelled = true;
      w->FBt_CanAn.Click();
      EXPECT_EQ(Window(), nullptr) << "closed at once";
    }
  };
  Get_Pgm_Inf(false);
  ASSERT_TRUE(cancelled);
  EXPECT_TRUE(MRf_CanFg);
  EXPECT_FALSE(shownAfterCancel);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_FALSE(MRf_PrgSw);
}

// The window's places, sizes, colours and captions as designed, and the title band laid over its whole width.
TEST_F(FrmGetIfTest, TheWindowKeepsItsDesignedLayout) {
  MRf_Opt.LinSec = 0;
  MRf_LnAll = 1;
  Dsp_Anl_Res(QStringLiteral("Chk"), QString(), 4);
  Frm_GetIf* w = Window();
  ASSERT_NE(w, nullptr);
  struct Case {
    const char* what;
    long long actual, expected;
  };
  const int sw = w->ScaleWidth();
  for (const Case& c : {Case{"window width", w->Width(), 6120}, Case{"window height", w->Height(), 1890},
                        Case{"phase left", w->FLb_ActMs.Left(), 450}, Case{"phase top", w->FLb_ActMs.Top(), 540},
                        Case{"phase colour", w->FLb_ActMs.ForeColor(), 0xFF0000},
                        Case{"bar frame left", w->FPc_Prog.Left(), 390}, Case{"bar frame top", w->FPc_Prog.Top(), 810},
                        Case{"bar frame width", w->FPc_Prog.Width(), 5370}, Case{"bar frame height", w->FPc_Prog.Height(), 270},
                        Case{"bar frame colour: the window background", w->FPc_Prog.BackColor(), vb::forms::kSystemColour | 5},
                        Case{"step left", w->FLb_MdlNm.Left(), 390}, Case{"step top", w->FLb_MdlNm.Top(), 1080},
                        Case{"step width", w->FLb_MdlNm.Width(), 5355}, Case{"step height", w->FLb_MdlNm.Height(), 345},
                        Case{"time left", w->FLb_Time.Left(), 2310}, Case{"time top", w->FLb_Time.Top(), 1395},
                        Case{"time width", w->FLb_Time.Width(), 2700}, Case{"time height", w->FLb_Time.Height(), 315},
                        Case{"cancel left", w->FBt_CanAn.Left(), 5100}, Case{"cancel top", w->FBt_CanAn.Top(), 1380},
                        Case{"cancel width", w->FBt_CanAn.Width(), 675}, Case{"cancel height", w->FBt_CanAn.Height(), 345},
                        Case{"title left", w->FPc_Title.Left(), 0}, Case{"title top", w->FPc_Title.Top(), 0},
                        Case{"title width", w->FPc_Title.Width(), sw}, Case{"title height", w->FPc_Title.Height(), 390},
                        Case{"title colour", w->FPc_Title.BackColor(), 0xFF8080},
                        Case{"product right-aligned", w->FLb_ProNm.Left(), w->FPc_Title.ScaleWidth() - w->FLb_ProNm.Width() - 90},
                        Case{"product colour", w->FLb_ProNm.ForeColor(), 0xFFFFFF},
                        Case{"upper line y", w->FSp_Line1_1.Y1(), w->FPc_Title.Height()},
                        Case{"upper line x2", w->FSp_Line1_1.X2(), sw},
                        Case{"lower line y", w->FSp_Line1_0.Y1(), w->FPc_Title.Height() + vb::forms::kTwipsPerPixel},
                        Case{"upper line colour", w->FSp_Line1_1.BorderColor(), 0xFFFFFF},
                        Case{"lower line colour", w->FSp_Line1_0.BorderColor(), 0xC0C0C0}})
    EXPECT_EQ(c.actual, c.expected) << c.what;
  // The title band, the labels and the bar frame keep their own colours and fonts out of the window styling.
  for (const vb::forms::Control* c : std::initializer_list<const vb::forms::Control*>{
           &w->FPc_Title, &w->FLb_ProNm, &w->FLb_ActMs, &w->FPc_Prog, &w->FLb_MdlNm, &w->FLb_Time})
    EXPECT_EQ(c->Tag(), QStringLiteral("NR")) << c->Name().toStdString();
  EXPECT_EQ(w->FBt_CanAn.Caption(), QStringLiteral("中止"));
  EXPECT_EQ(w->FTm_DspCt.Interval(), 500);
  EXPECT_FALSE(w->FTm_DspCt.Enabled());
}

// Each phase has its text and its bar colour; the file phases and the change check always show the window.
TEST_F(FrmGetIfTest, EachPhaseShowsItsTextAndBarColour) {
  struct Case {
    const char* phase;
    QString text;
    qint64 colour;  // &HBBGGRR
  };
  MRf_Opt.LinSec = 1000000;  // a fast last run: only the always-shown phases show the window
  MRf_LnAll = 0;
  for (const Case& c : {Case{"Sav", QStringLiteral("解析情報を保存しています。"), 0xFFA0D0},
                        Case{"Lod", QStringLiteral("解析情報を取得しています。"), 0xFFA0D0},
                        Case{"Chk", QStringLiteral("変更内容を調査しています。(1／3)"), 0xFFA0D0}}) {
    Dsp_Anl_Res(QString::fromLatin1(c.phase), QString(), 2);
    Frm_GetIf* w = Window();
    ASSERT_NE(w, nullptr) << c.phase;
    EXPECT_TRUE(MRf_PrgSw) << c.phase;
    EXPECT_EQ(w->FLb_ActMs.Caption(), c.text) << c.phase;
    Dsp_Anl_Res(QString(), QStringLiteral("M"), 0);
    EXPECT_EQ(w->FLb_Prog.BackColor(), c.colour) << c.phase;
    Unl_Prg_Frm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  MRf_Opt.LinSec = 0;
  MRf_LnAll = 1;
  for (const Case& c : {Case{"Mdl", QStringLiteral("定義情報を解析しています。(2／3)"), 0xFFFF00},
                        Case{"Ref", QStringLiteral("参照関係を解析しています。(3／3)"), 0x00FF00}}) {
    Dsp_Anl_Res(QString::fromLatin1(c.phase), QString(), 2);
    Frm_GetIf* w = Window();
    ASSERT_NE(w, nullptr) << c.phase;
    EXPECT_EQ(w->FLb_ActMs.Caption(), c.text) << c.phase;
    Dsp_Anl_Res(QString(), QStringLiteral("M"), 0);
    EXPECT_EQ(w->FLb_Prog.BackColor(), c.colour) << c.phase;
  }
}

// The elapsed time since the run started, in seconds and whole minutes, never in hours; each run's window shows its
// own time only (run in falling order too, so a short run follows a long one).
TEST_F(FrmGetIfTest, TheElapsedTimeShowsMinutesAndSeconds) {
  struct Case {
    qint64 ms;
    QString shown;
  };
  MRf_Opt.LinSec = 0;
  MRf_LnAll = 1;
  const Case rising[] = {Case{400, QString()}, Case{59000, QStringLiteral("( 59s )")},
                         Case{60000, QStringLiteral("( 1m 0s )")}, Case{3725000, QStringLiteral("( 62m 5s )")}};
  std::vector<Case> cases(std::begin(rising), std::end(rising));
  cases.insert(cases.end(), std::rbegin(rising), std::rend(rising));
  for (const Case& c : cases) {
    MRf_RunT0 = qint64(win32::timeGetTime()) - c.ms;
    Dsp_Anl_Res(QStringLiteral("Mdl"), QString(), 10);
    Frm_GetIf* w = Window();
    ASSERT_NE(w, nullptr) << c.ms;
    EXPECT_EQ(w->FLb_Time.Caption(), c.shown) << c.ms;
    Unl_Prg_Frm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The cancel question: its text, question icon, Yes and No with No the default.
TEST_F(FrmGetIfTest, TheCancelQuestionAsksWithNoAsTheDefault) {
  MRf_Opt.LinSec = 0;
  MRf_LnAll = 1;
  Dsp_Anl_Res(QStringLiteral("Mdl"), QString(), 10);
  Frm_GetIf* w = Window();
  ASSERT_NE(w, nullptr);
  QString text;
  int style = 0;
  Srv_Links::systemMessageBox = [&](qintptr, const QString& t, const QString&, int s) {
    text = t;
    style = s;
    return 7;
  };
  w->FBt_CanAn.Click();
  EXPECT_EQ(text, Srv_Msg_Lay(QStringLiteral("解析処理を中止するとこれまでの取得情報はすべて破棄します。    |中止しますか。"), Mod_Main::MMn_OSMaj));
  EXPECT_EQ(style, 32 + 4 + 256);
  EXPECT_FALSE(MRf_CanFg);
  EXPECT_NE(Window(), nullptr);
}

// A window unloaded by its name (as the project switch and the disconnection do) is shown again by the next phase,
// with that phase's text and without the time of the window before.
TEST_F(FrmGetIfTest, AWindowUnloadedByNameShowsAgainForTheNextPhase) {
  MRf_Opt.LinSec = 1000000;
  MRf_LnAll = 0;
  MRf_RunT0 = qint64(win32::timeGetTime()) - 59000;
  Dsp_Anl_Res(QStringLiteral("Sav"), QString(), 5);
  ASSERT_NE(Window(), nullptr);
  ASSERT_TRUE(Window()->Visible());
  ASSERT_EQ(Window()->FLb_Time.Caption(), QStringLiteral("( 59s )"));
  vb::forms::Forms::Unload(QStringLiteral("Frm_GetIf"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(Window(), nullptr);
  EXPECT_FALSE(MRf_PrgSw);
  EXPECT_EQ(MMn_PrgFm, nullptr);

  MRf_RunT0 = qint64(win32::timeGetTime());
  Dsp_Anl_Res(QStringLiteral("Chk"), QString(), 3);
  Frm_GetIf* w = Window();
  ASSERT_NE(w, nullptr) << "no window for the change check";
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(w->FLb_ActMs.Caption(), QStringLiteral("変更内容を調査しています。(1／3)"));
  EXPECT_EQ(w->FLb_Time.Caption(), QString());
  EXPECT_TRUE(MRf_PrgSw);
  EXPECT_NE(MMn_PrgFm, nullptr);
  Dsp_Anl_Res(QString(), QStringLiteral("Module1"), 0);
  EXPECT_EQ(w->FLb_MdlNm.Caption(), QStringLiteral("Module1 ( 1 / 3 )"));
  Unl_Prg_Frm();
  EXPECT_EQ(Window(), nullptr);
}

// The hidden picture takes the window's background at load: its pure white and pure yellow pixels are repainted in
// the form's back colour, every other pixel stays.
TEST_F(FrmGetIfTest, TheHiddenPictureIsRecolouredToTheBackgroundAtLoad) {
  struct Case {
    const char* name;
    QRgb before;
    bool repainted;
  };
  const Case cases[] = {
      {"white", qRgb(255, 255, 255), true},      {"yellow", qRgb(255, 255, 0), true},
      {"near white", qRgb(254, 255, 255), false}, {"red", qRgb(255, 0, 0), false},
      {"black", qRgb(0, 0, 0), false},
  };
  QImage picture(int(std::size(cases)), 2, QImage::Format_RGB32);
  for (int x = 0; x < picture.width(); ++x)
    for (int y = 0; y < picture.height(); ++y) picture.setPixel(x, y, cases[x].before);
  // The window as its design holds it: the picture already in its hidden box when the window loads.
  vb::forms::Forms::Register(QStringLiteral("Frm_GetIf"), [&picture] {
    auto w = std::make_unique<Frm_GetIf>();
    w->FPc_GetIf.setPicture(picture);
    return w;
  });
  auto& w = dynamic_cast<Frm_GetIf&>(vb::forms::Forms::Load(QStringLiteral("Frm_GetIf")));
  const QRgb background = vb::forms::toQColor(w.BackColor()).rgb();
  const QImage after = w.FPc_GetIf.Picture();
  ASSERT_EQ(after.size(), picture.size());
  for (int x = 0; x < after.width(); ++x) {
    SCOPED_TRACE(cases[x].name);
    for (int y = 0; y < after.height(); ++y)
      EXPECT_EQ(after.pixel(x, y) | 0xFF000000u, cases[x].repainted ? background | 0xFF000000u : cases[x].before);
  }
  ASSERT_NE(background | 0xFF000000u, qRgb(255, 255, 255)) << "a white background shows no repainting";
  vb::forms::Forms::Unload(QStringLiteral("Frm_GetIf"));
}

}  // namespace
