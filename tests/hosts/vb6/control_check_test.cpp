// The control position check: the bounds rule, the report's layout, the run over the project's designers, the
// viewer it opens and the refusal while that viewer is still open, and a report that cannot be written.
#include "vb6_fixture.h"

#include "hosts/vb6/control_check.h"
#include "platform/win32/shell.h"

#include "platform/vb6designer/vb_form.h"

#include <QCoreApplication>

namespace {

using hosts::vb6::MisplacedControl;

// Builds a text box on a container 4800 wide and 2000 high, so a row of a test needs to give only
// the position and size. The container type can be changed on its own; the container's name and
// size stay the same.
MisplacedControl onForm(float l, float t, float w, float h, const QString& containerType = QStringLiteral("Form")) {
  MisplacedControl c;
  c.form = QStringLiteral("Form1");
  c.name = QStringLiteral("Text1");
  c.left = l, c.top = t, c.width = w, c.height = h;
  c.progId = QStringLiteral("VB.TextBox");
  c.container = QStringLiteral("Form1");
  c.containerWidth = 4800, c.containerHeight = 2000;
  c.containerType = containerType;
  return c;
}

// A control is inside when none of its four edges passes the container's; touching an edge is
// allowed. The tabbed dialog is the exception on the left side, since it parks the controls of its
// hidden tabs far to the left.
TEST(ControlBounds, EdgesAndTheTabbedDialogsHiddenTabs) {
  struct Case {
    MisplacedControl c;
    bool inside;
  };
  // The right edge is left plus width: 3600 + 1200 = 4800 just fits, 3601 gives 4801 and does not.
  // Likewise 1715 + 285 = 2000 fits in height and 1716 does not. A left of -75000 is accepted in
  // the tabbed dialog only, not in a frame, and -80001 is too far even there.
  const Case cases[] = {
      {onForm(-15, 0, 100, 100), false},          {onForm(0, 0, 100, 100), true},
      {onForm(3600, 0, 1200, 100), true},         {onForm(3601, 0, 1200, 100), false},
      {onForm(0, 1715, 100, 285), true},          {onForm(0, 1716, 100, 285), false},
      {onForm(0, -1, 100, 100), false},           {onForm(-75000, 0, 100, 100, "TabDlg.SSTab"), true},
      {onForm(-80001, 0, 100, 100, "TabDlg.SSTab"), false}, {onForm(-75000, 0, 100, 100, "VB.Frame"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hosts::vb6::Chk_Ctl_Ins(c.c), c.inside) << c.c.left << "," << c.c.top << " " << c.c.containerType.toStdString();
}

// The header is written when the form changes: the first two controls share the one of Form1, and
// the third brings that of Form2.
TEST(ControlReport, OneHeaderPerFormAndAPairOfLinesPerControl) {
  MisplacedControl a = onForm(5000, 300, 1200, 285);
  a.container = QStringLiteral("fraMain");
  a.containerType = QStringLiteral("VB.Frame");
  MisplacedControl b = a;
  b.name = QStringLiteral("Text2");
  MisplacedControl c = onForm(0.5f, 0, 100, 100);
  c.form = QStringLiteral("Form2");
  const QStringList lines = hosts::vb6::Get_ECt_Rpt({a, b, c}).split(QStringLiteral("\r\n"));
  const QString header = QStringLiteral(" | Left   | Right  | Top    | Bottom | Width  | Height | Type");
  // Right and Bottom are derived: 5000 + 1200 = 6200 and 300 + 285 = 585. The container's line
  // fills only these two columns, with its width and height, as the limits to compare against.
  // Control and container names are padded to 24 characters (5 + 19, 7 + 17), the form's name to
  // 33. A blank line closes each pair, and the last empty entry comes from splitting after the
  // final line break.
  const QStringList expected = {
      QStringLiteral("開始・終了位置がフォーム/コンテナコントロールの範囲外のコントロール一覧"),
      QString(120, u'-'),
      QStringLiteral("フォーム | Form1") + QString(28, u' ') + header,
      QString(),
      QStringLiteral("       コントロール | Text1") + QString(19, u' ') +
          QStringLiteral(" |   5000 |   6200 |    300 |    585 |   1200 |    285 | VB.TextBox"),
      QStringLiteral("       └コンテナ | fraMain") + QString(17, u' ') +
          QStringLiteral(" |        |   4800 |        |   2000 |        |        | VB.Frame"),
      QString(),
      QStringLiteral("       コントロール | Text2") + QString(19, u' ') +
          QStringLiteral(" |   5000 |   6200 |    300 |    585 |   1200 |    285 | VB.TextBox"),
      QStringLiteral("       └コンテナ | fraMain") + QString(17, u' ') +
          QStringLiteral(" |        |   4800 |        |   2000 |        |        | VB.Frame"),
      QString(),
      QStringLiteral("フォーム | Form2") + QString(28, u' ') + header,
      QString(),
      QStringLiteral("       コントロール | Text1") + QString(19, u' ') +
          QStringLiteral(" |    0.5 |  100.5 |      0 |    100 |    100 |    100 | VB.TextBox"),
      QStringLiteral("       └コンテナ | Form1") + QString(19, u' ') +
          QStringLiteral(" |        |   4800 |        |   2000 |        |        | Form"),
      QString(),
      QString(),
  };
  EXPECT_EQ(lines, expected);
}

// Each value column is the single-precision number as the language writes it: whole numbers up to seven digits in
// full (a six-figure multiple of 100000 too), the exponent form only from seven figures on, then cut to 7.
TEST(ControlReport, ValuesAreWrittenInFullUpToSevenFigures) {
  struct Case {
    float left, width;
    const char* columns;  // Left, Right, Top, Bottom, Width, Height
  };
  // Right is computed before it is written: -96985 + 1000000 = 903015. A seven-character value
  // fills its column, leaving no blank after the bar. In the fourth row both -12345678 and its
  // right edge -12345578 take the exponent form, and the cut to seven characters leaves -1.2345
  // for each and drops the exponent.
  const Case cases[] = {
      {-100000, 100, " |-100000 | -99900 |      0 |    100 |    100 |    100"},
      {-15, 200000, " |    -15 | 199985 |      0 |    100 | 200000 |    100"},
      {-96985, 1000000, " | -96985 | 903015 |      0 |    100 |1000000 |    100"},
      {-12345678, 100, " |-1.2345 |-1.2345 |      0 |    100 |    100 |    100"},
      {-0.25f, 0.5f, " |  -0.25 |   0.25 |      0 |    100 |    0.5 |    100"},
  };
  for (const Case& c : cases) {
    const QStringList lines = hosts::vb6::Get_ECt_Rpt({onForm(c.left, 0, c.width, 100)}).split(QStringLiteral("\r\n"));
    // The control's line is the fifth, after the title, the rule, the form's header and a blank
    // line.
    ASSERT_GT(lines.size(), 4);
    // The values start at 40: 7 blanks, the 6-character label, 3 for the separator and 24 for the
    // name. Six columns of 9 characters, a blank, the bar and 7 for the value, make 54.
    EXPECT_EQ(lines.at(4).mid(40, 54), QString::fromLatin1(c.columns)) << c.left;
  }
}

// Runs the check on the fixture's project with the report going to a temporary folder and a
// launcher that only notes each command line, so no viewer really starts. The launcher and the
// viewer's process id are global, so both are set before each test and reset after it.
class ControlCheckTest : public vb6test::Vb6Test {
 protected:
  void SetUp() override {
    Vb6Test::SetUp();
    Mod_Main::MMn_DatFd = data.path();
    // The launcher answers with the test's own process id, which is sure to be running, so the
    // check takes its viewer to be still open.
    win32::setProcessLauncher([this](const QString& program, const QStringList& args, const QString&) -> std::optional<qint64> {
      started << program + u' ' + args.join(u' ');
      return std::optional<qint64>(QCoreApplication::applicationPid());
    });
    hosts::vb6::MRf_ECtPI = 0;
  }
  void TearDown() override {
    // The launcher holds a pointer to this fixture and must not outlive it.
    win32::setProcessLauncher({});
    hosts::vb6::MRf_ECtPI = 0;
    Vb6Test::TearDown();
  }
  // Moves a control of frmTabs in its designer block.
  void moveControl(const char* name, const char* property, const char* value) {
    vb6designer::VBForm form(component(QStringLiteral("frmTabs")));
    form.VBControls().Item(QString::fromLatin1(name))->Properties().Item(QString::fromLatin1(property)).setValue(
        QString::fromLatin1(value));
  }
  // Latin-1 turns each byte into one character, so ASCII control names can be searched whatever
  // the encoding of the Japanese text, which itself cannot be matched here. A report that is
  // missing reads as an empty string.
  QString report() {
    QFile f(data.filePath(QStringLiteral("EControl.TXT")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }
  QTemporaryDir data;
  QStringList started;
};

TEST_F(ControlCheckTest, AControlOutsideItsFrameIsReportedAndTheViewerShowsIt) {
  moveControl("txtName", "Left", "2000");  // 2000 + 2000 > the frame's 3000
  // False tells the caller not to go on, although the report was written and the viewer started.
  EXPECT_FALSE(hosts::vb6::Chk_EMv_Ctl());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("「EControl.TXT」に情報を出力しました。"))) << shown[0].toStdString();
  const QString text = report();
  EXPECT_TRUE(text.contains(QStringLiteral("txtName"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("fraInner"))) << text.toStdString();
  // The form is named once, in its header: the control is measured against the frame that directly
  // holds it, so the container line names fraInner.
  EXPECT_EQ(text.count(QStringLiteral("frmTabs")), 1);
  // One line break more than the text Get_ECt_Rpt returns in the layout test, which ends in two.
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n\r\n\r\n")));
  ASSERT_EQ(started.size(), 1);
  // The plain-text viewer itself, not an opener that hands the file on and ends at once: its process id is kept.
  EXPECT_TRUE(started[0].endsWith(QStringLiteral("/vyx_notepad ") + data.filePath(QStringLiteral("EControl.TXT"))))
      << started[0].toStdString();

  // While that viewer runs (here: this very process), the check refuses to run again.
  shown.clear();
  EXPECT_FALSE(hosts::vb6::Chk_EMv_Ctl());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("前に表示した情報をクローズしてから実行してください。")));
  EXPECT_EQ(started.size(), 1);
}

TEST_F(ControlCheckTest, NothingFoundAsksToGoOnOnlyInDeveloperMode) {
  // Finding nothing is not enough to go on: without developer mode the check only informs and
  // still returns false.
  EXPECT_FALSE(hosts::vb6::Chk_EMv_Ctl());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("検出されませんでした。")));
  EXPECT_FALSE(QFileInfo::exists(data.filePath(QStringLiteral("EControl.TXT"))));
  // In developer mode the message becomes a question, and its answer is the result.
  Mod_Main::MMn_DevMd = true;
  win32::ModalLoop::setRunner([](const win32::ModalRequest&) { return QVariant(6); });  // Yes
  EXPECT_TRUE(hosts::vb6::Chk_EMv_Ctl());
  win32::ModalLoop::setRunner([](const win32::ModalRequest&) { return QVariant(7); });  // No
  EXPECT_FALSE(hosts::vb6::Chk_EMv_Ctl());
}

TEST_F(ControlCheckTest, AReportThatCannotBeWrittenIsSaidSoAndNoViewerOpens) {
  moveControl("cmdGo", "Top", "-10");
  // The folder does not exist, so the report file cannot be created. The failure message comes
  // instead of the question about showing the report, hence a single message.
  Mod_Main::MMn_DatFd = data.filePath(QStringLiteral("missing/folder"));
  EXPECT_FALSE(hosts::vb6::Chk_EMv_Ctl());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("出力できませんでした"))) << shown[0].toStdString();
  EXPECT_TRUE(started.isEmpty());
}

TEST_F(ControlCheckTest, AViewerThatCannotStartIsSaidSoAndTheNextCheckRuns) {
  moveControl("cmdGo", "Top", "-10");
  // An empty optional stands for a program that did not start.
  win32::setProcessLauncher([](const QString&, const QStringList&, const QString&) { return std::optional<qint64>(); });
  EXPECT_FALSE(hosts::vb6::Chk_EMv_Ctl());
  // The first message asks whether to show the report, the second says that the viewer failed.
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[1].contains(QStringLiteral("表示するプログラムを起動できませんでした"))) << shown[1].toStdString();
  // No process id may be kept after a failed start, or the next check could be refused over a
  // viewer that never opened.
  EXPECT_EQ(hosts::vb6::MRf_ECtPI, 0);
  shown.clear();
  EXPECT_FALSE(hosts::vb6::Chk_EMv_Ctl());
  EXPECT_TRUE(shown[0].contains(QStringLiteral("「EControl.TXT」に情報を出力しました。"))) << "not refused";
}

// User controls are checked like forms, an MDI form's controls never are; a viewer whose process has ended is
// forgotten, so the next check runs.
TEST_F(ControlCheckTest, UserControlsAreCheckedMdiFormsNotAndAnEndedViewerIsForgotten) {
  addMdiForm("-15", {});
  {
    vb6designer::VBForm numBox(component(QStringLiteral("ctlNumBox")));
    // A left of -15 lies outside any container but the tabbed dialog, so the spin button must be
    // reported.
    numBox.VBControls().Item(QStringLiteral("cmdSpin"), 0)->Properties().Item(QStringLiteral("Left")).setValue(QStringLiteral("-15"));
  }
  win32::setProcessLauncher([this](const QString& program, const QStringList& args, const QString&) {
    started << program + u' ' + args.join(u' ');
    return std::optional<qint64>(2147480000);  // no process has this id
  });
  EXPECT_FALSE(hosts::vb6::Chk_EMv_Ctl());
  const QString text = report();
  EXPECT_TRUE(text.contains(QStringLiteral("ctlNumBox"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("cmdSpin"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("mdiShell"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("picBar"))) << text.toStdString();
  ASSERT_EQ(started.size(), 1);
  shown.clear();
  EXPECT_FALSE(hosts::vb6::Chk_EMv_Ctl());
  ASSERT_FALSE(shown.isEmpty());
  // The first message of the second run tells the two outcomes apart: it would be the refusal if
  // the kept id still counted as an open viewer.
  EXPECT_TRUE(shown[0].contains(QStringLiteral("「EControl.TXT」に情報を出力しました。"))) << shown[0].toStdString();
  EXPECT_EQ(started.size(), 2);
}

// Each message of the check with its icon, buttons and default answer: what was found (opened on Yes only),
// nothing found with and without developer mode, and a viewer still open.
TEST_F(ControlCheckTest, EachMessageHasItsIconButtonsAndDefault) {
  // These are the numbers of the Basic MsgBox function: the icons as they are added to its type
  // argument, the buttons as it returns them.
  constexpr int question = 0x20, exclamation = 0x30, information = 0x40, ok = 1, yes = 6, no = 7;
  struct Case {
    const char* what;
    bool misplaced;   // cmdGo moved above the form
    bool developer;
    bool viewerOpen;  // the viewer of an earlier check still runs
    int answer;
    QStringList parts;  // the message's lines, in order
    int icon;
    QVariantList buttons;
    int byDefault;
    bool viewerStarts, result;
  };
  // The second row has developer mode on and still expects false: misplaced controls stop the
  // caller whatever the answer. The default button differs too, Yes for showing a report but No
  // for going on. The last row has a misplaced control as well, so the refusal must come instead
  // of the report's question.
  const Case cases[] = {
      {"found, not shown", true, false, false, no,
       {"位置／範囲チェックの対象コントロールを検出し「EControl.TXT」に情報を出力しました。", "内容を表示しますか。"},
       question, {yes, no}, yes, false, false},
      {"found, shown", true, true, false, yes,
       {"位置／範囲チェックの対象コントロールを検出し「EControl.TXT」に情報を出力しました。", "内容を表示しますか。"},
       question, {yes, no}, yes, true, false},
      {"nothing, developer, go on", false, true, false, yes,
       {"位置／範囲チェックの対象コントロールは検出されませんでした。", "処理を続行しますか。"}, question, {yes, no}, no,
       false, true},
      {"nothing", false, false, false, ok, {"位置／範囲チェックの対象コントロールは検出されませんでした。"}, information,
       {ok}, ok, false, false},
      {"viewer still open", true, false, true, ok, {"前に表示した情報をクローズしてから実行してください。"}, exclamation,
       {ok}, ok, false, false},
  };
  for (const Case& c : cases) {
    // The rows share one project, so the button is put back explicitly; otherwise the -10 of an
    // earlier row would still be there when nothing should be found.
    moveControl("cmdGo", "Top", c.misplaced ? "-10" : "2650");
    Mod_Main::MMn_DevMd = c.developer;
    // Set for every row, because the row that opens a viewer leaves the test's own, running
    // process id behind and the next check would be refused.
    hosts::vb6::MRf_ECtPI = c.viewerOpen ? QCoreApplication::applicationPid() : 0;
    started.clear();
    std::vector<win32::ModalRequest> asked;
    // Replaces the runner on each pass, as it refers to this row's answer and list of requests.
    win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
      asked.push_back(r);
      return QVariant(c.answer);
    });
    EXPECT_EQ(hosts::vb6::Chk_EMv_Ctl(), c.result) << c.what;
    ASSERT_EQ(asked.size(), 1u) << c.what;
    const win32::ModalRequest& r = asked.front();
    qsizetype at = 0;
    for (const QString& part : c.parts) {
      // Each search starts where the previous line was found, so the lines must appear in the
      // order given and other text may stand between them.
      at = r.text.indexOf(part, at);
      EXPECT_GE(at, 0) << c.what << ": " << r.text.toStdString();
    }
    // The type also carries the button set in its lowest hex digit and the default button above
    // the icon; the mask leaves the icon alone.
    const int type = r.detail.value(QStringLiteral("type")).toInt();
    EXPECT_EQ(type & 0xF0, c.icon) << c.what;
    EXPECT_EQ(r.detail.value(QStringLiteral("buttons")).toList(), c.buttons) << c.what;
    EXPECT_EQ(r.detail.value(QStringLiteral("default")).toInt(), c.byDefault) << c.what;
    EXPECT_EQ(!started.isEmpty(), c.viewerStarts) << c.what;
  }
}

}  // namespace
