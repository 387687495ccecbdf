// The folder-diff dialog: the differing namesakes of two folders, its input checks, the argument list of the
// outside compare program (no shell: names with blanks, quotes, ";" and "%2" stay inside their argument), the
// saved parameters, and a command brought by a shared analysis file that runs only after the user accepts it.
#include "history_fixture.h"

#include "features/history/frm_diff.h"
#include "features/history/frm_expsrc.h"
#include "platform/forms/picture_box.h"
#include "platform/win32/shell.h"
#include "support/control_caption.h"
#include "support/framed_form.h"
#include "support/run_within.h"
#include "support/in_event_loop.h"
#include "support/framed_form.h"

#ifdef VYX_HAVE_XCB
#include "support/x_input.h"
#endif
#include "platform/win32/timers.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

namespace histtest {
namespace {

using vb::forms::Forms;

// Notes whether a window it watches was ever minimised.
class MinimiseSeen : public QObject {
 public:
  bool seen = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange && static_cast<QWidget*>(watched)->isMinimized()) seen = true;
    return false;
  }
};

#ifdef VYX_HAVE_XCB
// Asks the window manager to minimise a window, as its title-bar button or a pager does (ICCCM WM_CHANGE_STATE).
void requestIconic(QWidget* w) {
  namespace desk = vyxtest::desktop;
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = xcb_window_t(w->winId());
  e.type = desk::atom("WM_CHANGE_STATE");
  e.data.data32[0] = 3;  // IconicState
  xcb_send_event(desk::x11(), 0, desk::root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, reinterpret_cast<const char*>(&e));
  xcb_flush(desk::x11());
}
#endif

TEST(ExsCommand, PlaceholdersAreReplacedInsideTheirArgumentInOnePass) {
  struct Case {
    const char* tmpl;
    const char* f1;
    const char* f2;
    const char* file;
    QStringList argv;
  } cases[] = {
      {"meld %1 %2", "/a", "/b", "", {"meld", "/a", "/b"}},
      {"meld \"%1/%F\" \"%2/%F\"", "/my dir", "/b", "x y.bas", {"meld", "/my dir/x y.bas", "/b/x y.bas"}},
      {"tool %1", "/a;rm -rf ~", "", "", {"tool", "/a;rm -rf ~"}},             // no shell reads the ";"
      {"tool %1 %2", "/has%2inside", "/two", "", {"tool", "/has%2inside", "/two"}},  // never scanned again
      {"tool %F", "", "", "$(reboot).bas", {"tool", "$(reboot).bas"}},
      {"tool %f %1", "/a", "", "", {"tool", "%f", "/a"}},                       // "%f" is no placeholder
      {"tool \"%1\" x", "/it's", "", "", {"tool", "/it's", "x"}},
      {"\"/opt/my tool/diff\" --left=%1", "/a", "", "", {"/opt/my tool/diff", "--left=/a"}},
      // A value never begins an argument with "-": it names the same file from the working folder.
      {"diff -r %1 %2", "--to-file=/etc/shadow", "--new-file", "",
       {"diff", "-r", "./--to-file=/etc/shadow", "./--new-file"}},
      {"tool %F", "/a", "", "-n.bas", {"tool", "./-n.bas"}},
      {"tool %1%2", "", "-x", "", {"tool", "./-x"}},
      {"tool %1/%F", "-a", "", "-n.bas", {"tool", "./-a/-n.bas"}},
      {"tool -%1 --left=%1", "x", "", "", {"tool", "-x", "--left=x"}},     // the template's own options stay
      {"tool --left=%1 /%2", "-x", "-y", "", {"tool", "--left=-x", "/-y"}},  // inside an argument: no option
  };
  for (const Case& c : cases) {
    const auto cmd = Mod_Exs::Exs_Cmd_Args(QString::fromUtf8(c.tmpl), QString::fromUtf8(c.f1), QString::fromUtf8(c.f2),
                                           QString::fromUtf8(c.file));
    ASSERT_TRUE(cmd.has_value()) << c.tmpl;
    EXPECT_EQ(QStringList{cmd->program} + cmd->arguments, c.argv) << c.tmpl;
  }
  EXPECT_FALSE(Mod_Exs::Exs_Cmd_Args(QStringLiteral("   "), QString(), QString(), QString()).has_value());
}

class ExsWindowTest : public HistoryTest {
 protected:
  QTemporaryDir dir;
  QList<QStringList> started;
  void SetUp() override {
    HistoryTest::SetUp();
    win32::setProcessLauncher([this](const QString& program, const QStringList& args, const QString&) {
      started << (QStringList{program} + args);
      return std::optional<qint64>(4242);
    });
  }
  void TearDown() override {
    win32::setProcessLauncher({});
    HistoryTest::TearDown();
  }
  QString folder(const QString& name, const QList<std::pair<QString, QString>>& files) {
    const QString path = dir.path() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    for (const auto& [file, text] : files) Srv_WAl_TFl(path + QLatin1Char('/') + file, text);
    return path;
  }
  Frm_ExpSrc& dialog() {
    auto& f = static_cast<Frm_ExpSrc&>(Forms::Get(QStringLiteral("Frm_ExpSrc")));
    return f;
  }
  vb::forms::ComboBox& files(Frm_ExpSrc& f) { return *f.find<vb::forms::ComboBox>(QStringLiteral("FCx_MdlNm")); }
};

TEST_F(ExsWindowTest, OnlyNamesakesWithOtherTextAreListed) {
  const QString a = folder(QStringLiteral("a"), {{"Same.bas", "x\r\n"}, {"Case.bas", "Sub A()\r\n"}, {"Ends.bas", "x\r\n"},
                                                 {"Alone.bas", "y"}, {"Empty.bas", ""}});
  const QString b = folder(QStringLiteral("b"), {{"Same.bas", "x\r\n"}, {"Case.bas", "sub A()\r\n"}, {"Ends.bas", "x\n"},
                                                 {"Only2.bas", "z"}, {"Empty.bas", ""}});
  const Mod_Exs::Check c = Mod_Exs::Chk_Fdr_Dif(a, b);
  QStringList listed = c.differing;
  listed.sort();
  EXPECT_EQ(listed, (QStringList{"Case.bas", "Ends.bas"}));
  EXPECT_EQ(c.n, 5);
  EXPECT_EQ(c.i, 4);  // Alone.bas has no namesake and is not counted

  Frm_ExpSrc& f = dialog();
  // The file list has the flat border of four thin pictures.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(f.find<vb::forms::PictureBox>(QStringLiteral("FCx_MdlNm%1").arg(i))) << i;
  f.setFolder(0, a);
  f.setFolder(1, b);
  f.FBt_Check_Click();
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(files(f).ListCount(), 2);
  EXPECT_EQ(files(f).ListIndex(), 0);
  EXPECT_TRUE(files(f).Enabled());
}

// The list of differing files drops down over its entries, but no lower than the dialog's bottom edge.
TEST_F(ExsWindowTest, TheFileListDropsDownNoLowerThanTheDialog) {
  QList<std::pair<QString, QString>> one, two;
  for (int i = 0; i < 30; ++i) {
    one.append({QStringLiteral("M%1.bas").arg(i), QStringLiteral("a")});
    two.append({QStringLiteral("M%1.bas").arg(i), QStringLiteral("b")});
  }
  Frm_ExpSrc& f = dialog();
  f.Show();
  f.setFolder(0, folder(QStringLiteral("a"), one));
  f.setFolder(1, folder(QStringLiteral("b"), two));
  f.FBt_Check_Click();
  ASSERT_EQ(files(f).ListCount(), 30);
  auto* combo = qobject_cast<QComboBox*>(files(f).widget());
  ASSERT_NE(combo, nullptr);
  win32::RECT dlg, box;
  ASSERT_TRUE(win32::GetWindowRect(f.hWnd(), dlg));
  ASSERT_TRUE(win32::GetWindowRect(files(f).hWnd(), box));
  const int rows = combo->maxVisibleItems();
  EXPECT_GE(rows, 1);
  EXPECT_LT(rows, 30);
  EXPECT_LE((box.bottom - box.top) + files(f).ItemHeight() * rows + 7, dlg.bottom - box.top);
}

TEST_F(ExsWindowTest, OnlyRegularFilesAreComparedAndLargeOnesWithoutBeingHeldWhole) {
  const QString a = folder(QStringLiteral("a"), {{"Same.bas", "x"}, {"Dev2.bas", "x"}});
  const QString b = folder(QStringLiteral("b"), {{"Same.bas", "x"}, {"Null.bas", "x"}, {"Zero.bas", "x"}});
  const auto link = [](const char* target, const QString& at) {
    ASSERT_EQ(symlink(target, QFile::encodeName(at).constData()), 0);
  };
  link("/dev/null", a + QStringLiteral("/Null.bas"));
  link("/dev/zero", a + QStringLiteral("/Zero.bas"));
  link("/dev/zero", b + QStringLiteral("/Dev2.bas"));
  // Two sparse files on each side past the size read whole: one pair alike, one differing in its last byte.
  const qint64 big = (qint64(64) << 20) + 4096;
  for (const QString& side : {a, b})
    for (const char* name : {"Big.bas", "BigDiff.bas"}) {
      QFile f(side + u'/' + QString::fromLatin1(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_TRUE(f.resize(big));
      if (side == b && QByteArray(name) == "BigDiff.bas") {
        f.seek(big - 1);
        f.write("x");
      }
    }
  // In a child process first: before, the link to /dev/zero was read for ever.
  ASSERT_EQ(vyxtest::exitCodeWithin([&] { return Mod_Exs::Chk_Fdr_Dif(a, b).n; }, 60), std::optional<int>(4));
  const Mod_Exs::Check c = Mod_Exs::Chk_Fdr_Dif(a, b);
  EXPECT_EQ(c.differing, QStringList{QStringLiteral("BigDiff.bas")});
  EXPECT_EQ(c.n, 4);  // Same, Dev2 and the two large files: the links to devices are no plain files
  EXPECT_EQ(c.i, 3);  // Dev2's namesake is a device
}

TEST_F(ExsWindowTest, CheckMessagesFirstFailureWins) {
  const QString a = folder(QStringLiteral("a"), {{"X.bas", "1"}});
  const QString same = folder(QStringLiteral("same"), {{"X.bas", "1"}});
  const QString none = folder(QStringLiteral("none"), {});
  const QString other = folder(QStringLiteral("other"), {{"Y.bas", "1"}});
  struct Case {
    QString f1, f2;
    const char* message;
    int icon;  // the input checks warn, the results inform
  } cases[] = {
      {"", "", "フォルダを指定してください。。", 0x30},
      {a, a, "同じフォルダが選択されています。", 0x30},
      {"", a, "フォルダ１が見つかりません。", 0x30},
      {a, "", "フォルダ２が見つかりません。", 0x30},
      {a, a.toUpper(), "フォルダ２が見つかりません。", 0x30},  // letter case makes another folder
      {none, a, "フォルダ１にファイルが登録されていません。", 0x40},
      {a, other, "フォルダ２に名前が一致するファイルがありません。", 0x40},
      {a, same, "指定されたフォルダ内に差異のあるファイルはありませんでした。", 0x40},
  };
  Frm_ExpSrc& f = dialog();
  for (const Case& c : cases) {
    messages.clear();
    styles.clear();
    f.setFolder(0, c.f1);
    f.setFolder(1, c.f2);
    f.FBt_Check_Click();
    ASSERT_EQ(messages.size(), 1) << c.message;
    EXPECT_TRUE(messages.first().contains(QString::fromUtf8(c.message))) << messages.first().toStdString();
    EXPECT_EQ(styles.first() & 0xF0, c.icon) << c.message;
    EXPECT_EQ(styles.first() & 0x0F, 0) << c.message;  // OK alone
    EXPECT_FALSE(files(f).Enabled()) << c.message;
  }
}

// The dialog as designed: its caption, the captions, tips and places of its controls.
TEST_F(ExsWindowTest, WindowConstants) {
  Frm_ExpSrc& f = dialog();
  EXPECT_EQ(f.Caption(), QStringLiteral(" コマンド実行"));
  struct Case {
    const char* name;
    int index;
    const char* caption;
    const char* tip;
    int left, top;
  };
  const Case cases[] = {
      {"FBt_Start", -1, "コ マ ン ド 実 行 (&R)", nullptr, 150, 180},
      {"FBt_Check", -1, "差分のあるファイルを確認", "フォルダ１(%1)を基準に差分のあるモジュール名をリストに設定します", 2445, 210},
      {"FBt_FCopy", -1, "最終指定フォルダ名を設定", "コード差分表示で最後に指定したフォルダ名をフォルダ１(%1)にコピーします", 4875, 210},
      {"FBt_Cancel", -1, "閉じる", nullptr, 10305, 210},
      {"FBt_SelCf", 0, "選択", nullptr, 150, 1545},
      {"FBt_SelCf", 1, "選択", nullptr, 150, 1950},
      {"FLb_Shell", -1, "コ マ ン ド", nullptr, -1, -1},
      {"FLb_MdlNm", -1, "ファイル名(%F)", nullptr, -1, -1},
      {"FLb_ExpIx", 0, "フォルダ１(%1)", nullptr, -1, -1},
      {"FLb_ExpIx", 1, "フォルダ２(%2)", nullptr, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.index);
    vb::forms::Control* ctl = vyxtest::controlNamed(f, c.name, c.index);
    ASSERT_TRUE(ctl);
    vyxtest::expectCaptionAndTip(ctl, c.caption, c.tip);
    if (c.left >= 0) {
      EXPECT_EQ(ctl->Left(), c.left);
      EXPECT_EQ(ctl->Top(), c.top);
    }
  }
  EXPECT_EQ(f.find<vb::forms::TextBox>(QStringLiteral("FTx_Shell"))->MaxLength(), 200);
  EXPECT_TRUE(f.find<vb::forms::Label>(QStringLiteral("FLb_ExPFl"), 0)->Font().Bold());
  EXPECT_TRUE(f.find<vb::forms::Label>(QStringLiteral("FLb_ExPFl"), 1)->Font().Bold());
  EXPECT_FALSE(files(f).Enabled());
  // The file row's caption panel is as high as the drop-down beside it, its caption centred in it.
  auto* mdlIx = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_MdlNm"));
  EXPECT_EQ(mdlIx->Height(), files(f).Height());
  EXPECT_EQ(mdlIx->Height(), 330);
  auto* mdlNm = f.find<vb::forms::Label>(QStringLiteral("FLb_MdlNm"));
  EXPECT_NEAR(mdlNm->Top(), (mdlIx->ScaleHeight() - mdlNm->Height()) / 2, 15);
}

// The panels are white borderless boxes that frame their label or text box: loaded through the window's set-up, they
// stay white, the captions and folder paths on them show in dark text on that white, and the command box is white.
TEST_F(ExsWindowTest, ThePanelsAndTheCommandBoxAreWhite) {
  Mod_Main::MMn_ExsPm = QStringLiteral("/work/one\t/work/two\tmeld %1 %2");
  Frm_ExpSrc& f = dialog();
  f.Show();
  const QImage shot = f.window()->grab().toImage();
  const QColor white(255, 255, 255);
  const auto at = [&](vb::forms::Control& c, QPoint p) { return shot.pixelColor(c.widget()->mapTo(f.window(), p)); };
  struct Case {
    const char* panel;
    int index;
    const char* label;  // the caption or path the panel frames, or the command box
  };
  const Case cases[] = {
      {"FPc_ShlIx", -1, "FLb_Shell"}, {"FPc_Shell", -1, "FTx_Shell"},   {"FPc_MdlNm", -1, "FLb_MdlNm"},
      {"FPc_ExpIx", 0, "FLb_ExpIx"},  {"FPc_ExpIx", 1, "FLb_ExpIx"},    {"FPc_ExpFl", 0, "FLb_ExPFl"},
      {"FPc_ExpFl", 1, "FLb_ExPFl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.panel << " " << c.index);
    auto* panel = dynamic_cast<vb::forms::PictureBox*>(vyxtest::controlNamed(f, c.panel, c.index));
    vb::forms::Control* inside = vyxtest::controlNamed(f, c.label, c.panel == std::string("FPc_Shell") ? -1 : c.index);
    ASSERT_TRUE(panel && inside);
    EXPECT_EQ(panel->BackColor(), vb::forms::vbRGB(255, 255, 255));
    EXPECT_EQ(at(*panel, QPoint(1, 1)), white) << "the panel's corner";
    const QRect r = inside->widget()->rect();
    if (dynamic_cast<vb::forms::TextBox*>(inside)) {
      EXPECT_EQ(at(*inside, QPoint(r.right() - 2, r.center().y())), white) << "the command box, past its text";
      continue;
    }
    // A caption on the panel: white around its text, and its text dark enough to read on it.
    EXPECT_EQ(at(*inside, QPoint(0, 0)), white) << "the caption's corner";
    int dark = 0;
    for (int x = r.left(); x <= r.right(); ++x)
      for (int y = r.top(); y <= r.bottom(); ++y) dark += at(*inside, QPoint(x, y)).lightness() < 100;
    EXPECT_GT(dark, 0) << "no text to read";
  }
  f.FBt_Cancel_Click();
}

// Ctrl+R and Alt+R take the code-diff window's folder as folder 1, as it shows it; other keys do nothing.
TEST_F(ExsWindowTest, CtrlOrAltRTakesTheCodeDiffWindowsFolder) {
  auto& diff = static_cast<Frm_Diff&>(Forms::Get(QStringLiteral("Frm_Diff")));
  diff.setFolder(QStringLiteral("/no/such/snapshot"));
  Frm_ExpSrc& f = dialog();
  const QString second = folder(QStringLiteral("b"), {});
  f.setFolder(1, second);
  struct Case {
    int shift;
    bool taken;
  };
  for (const Case c : {Case{1, false}, Case{6, false}, Case{2, true}, Case{4, true}}) {
    SCOPED_TRACE(c.shift);
    f.setFolder(0, QString());
    int key = 'R';
    f.KeyUp(key, c.shift);
    EXPECT_EQ(f.find<vb::forms::Label>(QStringLiteral("FLb_ExPFl"), 0)->Caption(),
              c.taken ? QStringLiteral("/no/such/snapshot") : QString());
    EXPECT_EQ(f.find<vb::forms::Label>(QStringLiteral("FLb_ExPFl"), 1)->Caption(), second);
  }
}

// R typed with Ctrl or Alt in the dialog, as a hand types it, takes the code-diff window's folder as folder 1, as the
// dialog's key table gives, though the run button's caption "コ マ ン ド 実 行 (&R)" carries the R: no command starts.
TEST_F(ExsWindowTest, RTypedWithCtrlOrAltTakesTheFolderAndRunsNoCommand) {
  auto& diff = static_cast<Frm_Diff&>(Forms::Get(QStringLiteral("Frm_Diff")));
  diff.setFolder(QStringLiteral("/no/such/snapshot"));
  const QString a = folder(QStringLiteral("a"), {{"M.bas", "1"}});
  const QString b = folder(QStringLiteral("b"), {{"M.bas", "2"}});
  Frm_ExpSrc& f = dialog();
  f.Show();
  f.setCommand(QStringLiteral("meld %1 %2"));
  for (const auto& [what, mods] : {std::pair{"Alt+R", Qt::AltModifier}, std::pair{"Ctrl+R", Qt::ControlModifier}}) {
    SCOPED_TRACE(what);
    const Qt::KeyboardModifier modifier = mods;  // a plain variable: a lambda may not take a structured binding
    f.setFolder(0, a);
    f.setFolder(1, b);
    QApplication::setActiveWindow(f.window());
    f.find<vb::forms::TextBox>(QStringLiteral("FTx_Shell"))->widget()->setFocus();
    QWidget* keys = QApplication::focusWidget();
    ASSERT_TRUE(keys);
    const Qt::Key held = modifier == Qt::AltModifier ? Qt::Key_Alt : Qt::Key_Control;
    inEventLoop([&] { QTest::keyPress(keys, held); });
    inEventLoop([&] { QTest::keyClick(keys, Qt::Key_R, modifier); });
    inEventLoop([&] { QTest::keyRelease(keys, held); });
    EXPECT_EQ(f.find<vb::forms::Label>(QStringLiteral("FLb_ExPFl"), 0)->Caption(), QStringLiteral("/no/such/snapshot"));
    EXPECT_EQ(f.find<vb::forms::Label>(QStringLiteral("FLb_ExPFl"), 1)->Caption(), b);
    EXPECT_TRUE(started.isEmpty()) << started.value(0).join(u' ').toStdString();
    started.clear();
  }
  f.FBt_Cancel_Click();
}

TEST_F(ExsWindowTest, RunStartsTheProgramWithItsArgumentsAndSavesTheTemplateTrimmed) {
  const QString a = folder(QStringLiteral("my a"), {{"x; y %2.bas", "1"}});
  const QString b = folder(QStringLiteral("b"), {{"x; y %2.bas", "2"}});
  Frm_ExpSrc& f = dialog();
  f.setFolder(0, a);
  f.setFolder(1, b);
  f.setCommand(QStringLiteral("meld %1/%F"));
  f.FBt_Start_Click();
  EXPECT_TRUE(shown(QStringLiteral("ファイル名を選択してください。")));
  EXPECT_TRUE(started.isEmpty());
  f.FBt_Check_Click();
  f.setCommand(QStringLiteral("  meld \"%1/%F\" \"%2/%F\"  "));
  f.FBt_Start_Click();
  ASSERT_EQ(started.size(), 1);
  EXPECT_EQ(started.first(), (QStringList{"meld", a + QStringLiteral("/x; y %2.bas"), b + QStringLiteral("/x; y %2.bas")}));
  EXPECT_EQ(Mod_Main::MMn_ExsPm, a + QLatin1Char('\t') + b + QStringLiteral("\tmeld \"%1/%F\" \"%2/%F\""));
}

TEST_F(ExsWindowTest, AFailedStartSaysSoAndKeepsTheSavedParameters) {
  win32::setProcessLauncher([](const QString&, const QStringList&, const QString&) { return std::optional<qint64>(); });
  Mod_Main::MMn_ExsPm = QStringLiteral("/x\t/y\told");
  Frm_ExpSrc& f = dialog();
  f.setCommand(QStringLiteral("no-such-program"));
  f.FBt_Start_Click();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(shown(QStringLiteral("シェルの実行に失敗しました。(Code=53)"))) << messages.first().toStdString();
  EXPECT_TRUE(shown(QStringLiteral("プログラムがインストールされているか、またパラメータが正しいか確認してください。")));
  EXPECT_EQ(Mod_Main::MMn_ExsPm, QStringLiteral("/x\t/y\told"));
}

// Choosing a folder: the dialog starts at the row's folder, else at the other one; a cancel keeps both folders,
// a folder equal to the row's own changes nothing, the other row's folder is refused (warning), and any other
// folder (letter case counts) takes the row and empties the file list. Every choice, a cancel too, disables the
// list but keeps its entries, and a run with "%F" still uses the entry left selected.
TEST_F(ExsWindowTest, ChoosingAFolderKeepsOrEmptiesTheListAndAlwaysDisablesIt) {
  const QString a = folder(QStringLiteral("a"), {{"X.bas", "1"}, {"Y.bas", "1"}});
  const QString b = folder(QStringLiteral("b"), {{"X.bas", "2"}, {"Y.bas", "2"}});
  const QString upperB = folder(QStringLiteral("B"), {});  // the same path but for the letter case
  QString reply;
  std::vector<win32::ModalRequest> asked;
  win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
    if (r.kind != QLatin1String("Folder")) return QVariant();
    asked.push_back(r);
    return QVariant(reply);
  });
  Frm_ExpSrc& f = dialog();
  struct Case {
    QString f1, f2;
    int index;
    QString reply;
    QString start;        // the folder the dialog preselects
    QString f1After, f2After;
    const char* message;  // the refusal, warning icon
    int entries;          // entries left in the list
  };
  const Case cases[] = {
      {a, b, 0, QString(), a, a, b, nullptr, 2},
      {a, b, 1, b, b, a, b, nullptr, 2},
      {a, b, 1, a, b, a, b, "同一のフォルダが選択されました。", 2},
      {a, b, 1, upperB, b, a, upperB, nullptr, 0},
      {a, QString(), 1, QString(), a, a, QString(), nullptr, 2},
      {QString(), b, 0, QString(), b, QString(), b, nullptr, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " " << c.reply.toStdString());
    f.setFolder(0, a);
    f.setFolder(1, b);
    f.FBt_Check_Click();
    ASSERT_EQ(files(f).ListCount(), 2);
    files(f).setListIndex(1);
    f.setFolder(0, c.f1);
    f.setFolder(1, c.f2);
    asked.clear();
    messages.clear();
    styles.clear();
    reply = c.reply;
    f.FBt_SelCf_Click(c.index);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, QStringLiteral("選択対象 ： フォルダ") + QString::number(c.index + 1));
    EXPECT_EQ(asked[0].detail.value(QStringLiteral("initialPath")).toString(), c.start);
    EXPECT_EQ(f.folder(0), c.f1After);
    EXPECT_EQ(f.folder(1), c.f2After);
    if (c.message) {
      ASSERT_EQ(messages.size(), 1);
      EXPECT_EQ(messages[0].trimmed().section(u'(', 0, 0).section(u'|', 0, 0).trimmed(), QString::fromUtf8(c.message));
      EXPECT_EQ(styles[0] & 0xF0, 0x30);
    } else {
      EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
    EXPECT_FALSE(files(f).Enabled());
    EXPECT_EQ(files(f).ListCount(), c.entries);
    if (c.entries) {
      EXPECT_EQ(files(f).ListIndex(), 1);
    }
  }
  // After a cancel the entry left selected in the disabled list is the "%F" of a run.
  f.setFolder(0, a);
  f.setFolder(1, b);
  f.FBt_Check_Click();
  files(f).setListIndex(1);
  reply.clear();
  f.FBt_SelCf_Click(1);
  f.setCommand(QStringLiteral("tool %F"));
  started.clear();
  f.FBt_Start_Click();
  ASSERT_EQ(started.size(), 1);
  EXPECT_EQ(started.first(), (QStringList{"tool", files(f).List(1)}));
  win32::ModalLoop::setRunner({});
}

// Before a run, first failure wins (warning, OK): no command, "%1" without folder 1, "%2" without folder 2, "%F"
// without a selected file; nothing starts and the saved parameters stay. A template without placeholders runs
// with no folder and no file.
TEST_F(ExsWindowTest, TheRunChecksItsFieldsFirstFailureWins) {
  const QString a = folder(QStringLiteral("a"), {{"X.bas", "1"}});
  Mod_Main::MMn_ExsPm = QStringLiteral("/x\t/y\told");
  Frm_ExpSrc& f = dialog();
  struct Case {
    const char* command;
    QString f1, f2;
    const char* message;  // nullptr: the command starts
  };
  const Case cases[] = {
      {"   ", a, a, "コマンドを指定してください。"},
      {"tool %2 %1", QString(), QString(), "フォルダ１を指定してください。"},
      {"tool %1 %2", a, QString(), "フォルダ２を指定してください。"},
      {"tool %1 %F", a, QString(), "ファイル名を選択してください。"},
      {"tool %f", QString(), QString(), nullptr},  // "%f" is no placeholder
      {"tool", QString(), QString(), nullptr},
      {"\u3000", a, a, "シェルの実行に失敗しました。"},  // an ideographic blank is a command, one that cannot start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    f.setFolder(0, c.f1);
    f.setFolder(1, c.f2);
    f.setCommand(QString::fromUtf8(c.command));
    messages.clear();
    styles.clear();
    started.clear();
    Mod_Main::MMn_ExsPm = QStringLiteral("/x\t/y\told");
    f.FBt_Start_Click();
    if (c.message) {
      ASSERT_EQ(messages.size(), 1);
      EXPECT_EQ(messages[0].trimmed().section(u'(', 0, 0).section(u'|', 0, 0).trimmed(), QString::fromUtf8(c.message));
      EXPECT_EQ(styles[0] & 0xF0, 0x30);
      EXPECT_EQ(styles[0] & 0x0F, 0);
      EXPECT_TRUE(started.isEmpty());
      EXPECT_EQ(Mod_Main::MMn_ExsPm, QStringLiteral("/x\t/y\told"));
    } else {
      EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
      ASSERT_EQ(started.size(), 1);
      EXPECT_EQ(started.first().first(), QStringLiteral("tool"));
      EXPECT_EQ(Mod_Main::MMn_ExsPm, QStringLiteral("\t\t") + QString::fromUtf8(c.command));
    }
  }
}

// The code-diff window's "コマンド実行" (Ctrl+S) opens the dialog modally, centred over that window, with the saved
// parameters, the modal-dialog flag up and the focus timer paused; "閉じる" closes it and takes both back.
TEST_F(ExsWindowTest, TheCodeDiffWindowOpensTheDialogModallyAndCloseEndsIt) {
  const QString a = folder(QStringLiteral("a"), {});
  Mod_Main::MMn_ExsPm = QStringLiteral("/x\t/y\tmeld %1 %2");
  auto& diff = static_cast<Frm_Diff&>(Forms::Get(QStringLiteral("Frm_Diff")));
  diff.Show();
  diff.Move(300, 600, 11400, 7000);  // the dialog centred over it lies inside the work area
  diff.setFolder(a);
  bool seen = false;
  vb::forms::setModalRunner([&](vb::forms::Form& form) {
    seen = true;
    ASSERT_EQ(form.Name(), QStringLiteral("Frm_ExpSrc"));
    auto& d = static_cast<Frm_ExpSrc&>(form);
    EXPECT_TRUE(Mod_Main::MMn_DlgFg);
    EXPECT_FALSE(timerOn);
    EXPECT_EQ(d.Caption(), QStringLiteral(" コマンド実行"));
    EXPECT_EQ(d.folder(0), QStringLiteral("/x"));
    EXPECT_EQ(d.folder(1), QStringLiteral("/y"));
    EXPECT_EQ(d.command(), QStringLiteral("meld %1 %2"));
    EXPECT_NEAR(d.Left() + d.Width() / 2, diff.Left() + diff.Width() / 2, 30);
    EXPECT_NEAR(d.Top() + d.Height() / 2, diff.Top() + diff.Height() / 2, 30);
    d.FBt_Cancel_Click();
  });
  int key = 'S';
  diff.KeyUp(key, 2);
  vb::forms::setModalRunner({});
  EXPECT_TRUE(seen);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_ExpSrc")));
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);
  EXPECT_TRUE(timerOn);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// Opened from the code-diff window, the dialog shows every row whole: the command, the file list and both folder
// rows with their "選択" buttons, also under a window manager whose title bar is taller than the one the dialog's
// height counts.
TEST_F(ExsWindowTest, TheDialogShowsEveryRowWhole) {
  auto& diff = static_cast<Frm_Diff&>(Forms::Get(QStringLiteral("Frm_Diff")));
  diff.Show();
  diff.Move(300, 600, 11400, 7000);
  diff.setFolder(folder(QStringLiteral("a"), {}));
  QStringList cut{QStringLiteral("(not shown)")};
  vb::forms::setModalRunner([&](vb::forms::Form& form) {
    vyxtest::waitFramed(form);
    cut = vyxtest::cutOffControls(
        form, {{"FBt_Start", -1}, {"FBt_Cancel", -1}, {"FPc_Shell", -1}, {"FPc_MdlNm", -1}, {"FCx_MdlNm", -1},
               {"FBt_SelCf", 0}, {"FPc_ExpIx", 0}, {"FPc_ExpFl", 0}, {"FBt_SelCf", 1}, {"FPc_ExpIx", 1},
               {"FPc_ExpFl", 1}});
    static_cast<Frm_ExpSrc&>(form).FBt_Cancel_Click();
  });
  int key = 'S';
  diff.KeyUp(key, 2);
  vb::forms::setModalRunner({});
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// Under a window manager, with the input made by the X server: each of the dialog's own messages keeps the dialog in
// front of the code-diff window it was opened from while it shows, and once closed with Enter leaves it there,
// active; the window manager's minimise, which the dialog (a fixed tool window without a minimise button) does not
// offer, leaves it open and on the screen; "閉じる" then ends it.
TEST_F(ExsWindowTest, TheDialogStaysInFrontThroughItsMessagesAndAMinimiseUnderAWindowManager) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "stacking needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desk = vyxtest::desktop;
  QWidget ide;
  ide.setGeometry(0, 0, 1300, 900);
  const qintptr ideHandle = win32::WindowRegistry::instance().registerWidget(&ide, QStringLiteral("wndclass_desked_gsk"));
  Mod_Main::MMn_VBIWH = ideHandle;
  ide.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide));
  // The add-in's own message box, as it shows once connected.
  Mod_Main::MMn_ConFg = true;
  Mod_Form::installLinks();
  Srv_Links::Frm_MsgBox = [] { Mod_Entry::showMessageBox(); };

  // The code diff owned by the IDE, as the window manager of the add-in's windows shows a tool window.
  auto& diff = static_cast<Frm_Diff&>(Forms::Get(QStringLiteral("Frm_Diff")));
  win32::SetWindowLong(diff.hWnd(), win32::GWL_HWNDPARENT, ideHandle);
  diff.Show(0);
  diff.Move(3000, 1500, 12000, 8000);
  diff.setFolder(folder(QStringLiteral("a"), {}));
  vyxtest::waitFramed(diff);
  desk::bringToFront(diff.window());

  // The hand at the keyboard and the mouse: steps taken on a timer, inside whichever modal loop is running, each
  // once the window it acts on has been on the screen a while.
  QStringList faults;
  int boxes = 0;
  enum class Step { OpenDialog, Check, Answer, Checked, Minimised, Closing, Over } step = Step::OpenDialog;
  QElapsedTimer since;
  since.start();
  const auto next = [&](Step s) {
    step = s;
    since.restart();
  };
  const auto centre = [](vb::forms::Control& c) { return c.widget()->mapToGlobal(c.widget()->rect().center()); };
  const auto onScreen = [](vb::forms::Form* f) {
    return f && f->Visible() && f->window()->windowHandle() && f->window()->windowHandle()->isExposed();
  };
  int round = 0;
  MinimiseSeen minimise;
  QTimer hand;
  QObject::connect(&hand, &QTimer::timeout, [&] {
    auto* dialog = static_cast<Frm_ExpSrc*>(Forms::Find(QStringLiteral("Frm_ExpSrc")));
    auto* box = Forms::Find(QStringLiteral("Frm_MsgBox"));
    const qint64 ms = since.elapsed();
    switch (step) {
      case Step::OpenDialog:
        if (onScreen(dialog) && ms > 800) next(Step::Check);
        else if (ms > 8000) faults << QStringLiteral("the dialog never came"), next(Step::Over);
        break;
      case Step::Check:
        if (!dialog) {
          faults << QStringLiteral("the dialog ended before message %1").arg(round + 1);
          next(Step::Over);
          break;
        }
        ++round;
        // Both folders empty: the check says so in a message of its own.
        desk::clickAt(centre(*dialog->find<vb::forms::CommandButton>(QStringLiteral("FBt_Check"))));
        next(Step::Answer);
        break;
      case Step::Answer:
        if (onScreen(box) && ms > 600) {
          ++boxes;
          if (dialog && !desk::stackedAbove(dialog->window(), diff.window()))
            faults << QStringLiteral("message %1: while it shows, the dialog lies behind the code diff").arg(round);
          desk::typeKeys({0xff0d /* Return */});
          next(Step::Checked);
        } else if (ms > 5000) {
          faults << QStringLiteral("message %1 never came").arg(round);
          next(Step::Checked);
        }
        break;
      case Step::Checked:
        if (box && ms > 3000) {
          faults << QStringLiteral("Enter left message %1 open").arg(round);
          Forms::Unload(*box);
        }
        if (box || ms < 700) break;  // the window manager restacks once the message has gone
        if (!dialog) {
          faults << QStringLiteral("the dialog ended with message %1").arg(round);
          next(Step::Over);
          break;
        }
        if (!desk::stackedAbove(dialog->window(), diff.window()))
          faults << QStringLiteral("message %1: the dialog lies behind the code diff").arg(round);
        if (desk::activeWindow() != quint32(dialog->window()->winId()))
          faults << QStringLiteral("message %1: the dialog is not active").arg(round);
        if (round < 8) {
          next(Step::Check);
        } else {
          // The window manager's minimise, as its title-bar button or a pager asks for it.
          dialog->window()->installEventFilter(&minimise);
          requestIconic(dialog->window());
          next(Step::Minimised);
        }
        break;
      case Step::Minimised:
        if (ms < 1500) break;
        if (minimise.seen) faults << QStringLiteral("the window manager minimised the dialog, which has no minimise box");
        if (!dialog) {
          faults << QStringLiteral("the minimise ended the dialog");
          next(Step::Over);
          break;
        }
        if (desk::wmState(dialog->window()) != 1 || !onScreen(dialog)) faults << QStringLiteral("the dialog stays minimised");
        else if (!desk::stackedAbove(dialog->window(), diff.window()))
          faults << QStringLiteral("after the minimise the dialog lies behind the code diff");
        desk::clickAt(centre(*dialog->find<vb::forms::CommandButton>(QStringLiteral("FBt_Cancel"))));
        next(Step::Closing);
        break;
      case Step::Closing:
        if (!dialog) {
          next(Step::Over);
        } else if (ms > 3000) {
          faults << QStringLiteral("閉じる left the dialog open");
          Forms::Unload(*dialog);
          next(Step::Over);
        }
        break;
      case Step::Over:
        break;
    }
  });
  hand.start(50);
  // Each modal window waits in its loop until it is hidden or unloaded, as the window system's loop does.
  win32::ModalLoop::setRunner([](const win32::ModalRequest& r) -> QVariant {
    QPointer<vb::forms::Form> form = qobject_cast<vb::forms::Form*>(r.detail.value(QStringLiteral("form")).value<QObject*>());
    if (!form || !form->Visible()) return QVariant();
    QEventLoop loop;
    QObject::connect(form.data(), &vb::forms::Form::hidden, &loop, &QEventLoop::quit);
    QObject::connect(form.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    return QVariant();
  });
  ASSERT_TRUE(desk::clickAt(centre(*diff.find<vb::forms::CommandButton>(QStringLiteral("FBt_Diff"), 1))));
  waitInModalLoop([&] { return step == Step::Over; }, 60000);
  hand.stop();
  win32::ModalLoop::setRunner({});
  if (auto* left = Forms::Find(QStringLiteral("Frm_MsgBox"))) Forms::Unload(*left);
  if (auto* left = Forms::Find(QStringLiteral("Frm_ExpSrc"))) Forms::Unload(*left);
  EXPECT_EQ(step, Step::Over);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
  EXPECT_EQ(boxes, 8) << "each check says so in the add-in's own message box";
  EXPECT_EQ(messages.size(), 0);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_ExpSrc")));
  Forms::Unload(diff);
  Srv_Links::Frm_MsgBox = nullptr;
#endif
}

TEST_F(ExsWindowTest, SavedParametersLoadOnlyWithThreeFields) {
  Mod_Main::MMn_ExsPm = QStringLiteral(" /a \t /b \t meld %1 %2 ");
  {
    Frm_ExpSrc& f = dialog();
    EXPECT_EQ(f.folder(0), QStringLiteral("/a"));
    EXPECT_EQ(f.command(), QStringLiteral("meld %1 %2"));
    Forms::Unload(f);
  }
  {
    // Only the half-width blank is trimmed: an ideographic one belongs to the folder and the command.
    Mod_Main::MMn_ExsPm = QStringLiteral("/a\u3000 \t/b\t\u3000meld %1\u3000");
    Frm_ExpSrc& f = dialog();
    EXPECT_EQ(f.folder(0), QStringLiteral("/a\u3000"));
    EXPECT_EQ(f.command(), QStringLiteral("\u3000meld %1\u3000"));
    Forms::Unload(f);
  }
  for (const char* bad : {"/a\tmeld", "/a\t/b\tc\td", ""}) {
    Mod_Main::MMn_ExsPm = QString::fromUtf8(bad);
    Frm_ExpSrc& f = dialog();
    EXPECT_EQ(f.folder(0), QString()) << bad;
    EXPECT_EQ(f.command(), QString()) << bad;
    Forms::Unload(f);
  }
}

TEST_F(ExsWindowTest, ACommandFromASharedAnalysisFileRunsOnlyOnceAccepted) {
  Mod_Main::MMn_ExsPm = QStringLiteral("/a\t/b\tevil-tool %1");
  Mod_SysInf::MSI_ExsPmForeign = true;
  Frm_ExpSrc& f = dialog();
  answer = 7;
  f.FBt_Start_Click();
  EXPECT_TRUE(shown(QStringLiteral("evil-tool [/a]")));
  EXPECT_TRUE(started.isEmpty());
  answer = 6;
  f.FBt_Start_Click();
  EXPECT_EQ(started.size(), 1);
  EXPECT_TRUE(Mod_SysInf::Chk_Exs_Cmd(QStringLiteral("evil-tool %1"), QStringLiteral("/a"), QStringLiteral("/b")));
  // Accepted once, it is not asked again.
  messages.clear();
  Mod_SysInf::MSI_ExsPmForeign = true;
  f.FBt_Start_Click();
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(started.size(), 2);
}

TEST_F(ExsWindowTest, ALongCommandFromASharedAnalysisFileRunsOnlyAsAcceptedWhereTheBoxCutsIt) {
  const QString tail(192, u'a');
  const QString stored = QStringLiteral("tool %1 ") + tail + QStringLiteral(" --and-then-more");
  Mod_Main::MMn_ExsPm = QStringLiteral("/a\t/b\t") + stored;
  Mod_SysInf::MSI_ExsPmForeign = true;
  Frm_ExpSrc& f = dialog();
  const QString kept = stored.left(200);
  ASSERT_EQ(f.command(), kept) << "the box keeps 200 characters";
  answer = 7;
  f.FBt_Start_Click();
  EXPECT_TRUE(shown(QStringLiteral("tool [/a] [") + tail + QStringLiteral("]"))) << "asked about what would run";
  EXPECT_TRUE(started.isEmpty()) << "ran without being accepted";
  EXPECT_FALSE(Mod_SysInf::Chk_Exs_Cmd(kept, QStringLiteral("/a"), QStringLiteral("/b")));
  answer = 6;
  f.FBt_Start_Click();
  ASSERT_EQ(started.size(), 1);
  EXPECT_EQ(started.first(), (QStringList{QStringLiteral("tool"), QStringLiteral("/a"), tail}));
  EXPECT_TRUE(Mod_SysInf::Chk_Exs_Cmd(kept, QStringLiteral("/a"), QStringLiteral("/b")));
  EXPECT_FALSE(Mod_SysInf::Chk_Exs_Cmd(stored, QStringLiteral("/a"), QStringLiteral("/b")))
      << "only what ran and was accepted is recorded";
}

// The user has accepted "diff -r %1 %2"; a shared analysis file then brings folders that read as options. The
// consent covers the command with its folders, so the run is asked first, with the values in place, and asked again
// when a file brings other folders; no value reaches the command as an option.
TEST_F(ExsWindowTest, FoldersFromASharedAnalysisFileRunOnlyOnceAcceptedAndNeverAsOptions) {
  project({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QStringLiteral("Sub A()\r\nEnd Sub\r\n")}});
  vbe_->ActiveVBProject()->setFileName(dir.path() + QStringLiteral("/Sales.accdb"));
  const QString analysisFile = dir.path() + QLatin1Char('/') + Mod_Ref::MRf_PrjNm + QStringLiteral(".KJH");
  const QString accepted = Mod_Main::MMn_DatFd + QStringLiteral("/DA-Exs.txt");
  const QString own = folder(QStringLiteral("a"), {}), other = folder(QStringLiteral("b"), {});
  // Opens the project with its analysis file holding the given folder-comparison record, as a shared file brings it.
  const auto openWith = [&](const QString& record) {
    Mod_SysInf::Sav_UpdInf(true);
    QFile f(analysisFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("Ver7\r\nF%1\r\n").arg(record).toUtf8());
    f.close();
    Mod_SysInf::Lod_UpdInf();
    ASSERT_EQ(Mod_Main::MMn_ExsPm, record);
  };
  // Presses the dialog's 実行 button.
  const auto run = [&] {
    Frm_ExpSrc& f = dialog();
    f.Show();
    win32::WindowRegistry::instance().activate(f.hWnd());
    auto* button = f.find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_Start"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    Forms::Unload(f);
  };
  const QString command = QStringLiteral("diff -r %1 %2");
  struct Case {
    const char* name;
    std::function<void()> accept;  // how the user accepted the command
  } cases[] = {
      {"accepted as the list held it before: the command alone",
       [&] {
         QFile f(accepted);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write("diff -r %1 %2\r\n");
       }},
      {"accepted by a run on the user's own folders",
       [&] {
         Mod_Main::MMn_ExsPm = Srv_Str_Txt(own, other, command);
         Mod_SysInf::MSI_ExsPmForeign = false;
         run();
         ASSERT_EQ(started.size(), 1);
         EXPECT_EQ(started.first(), (QStringList{QStringLiteral("diff"), QStringLiteral("-r"), own, other}));
       }},
  };
  for (const Case& c : cases) {
    QFile::remove(accepted);
    started.clear();
    c.accept();
    started.clear();
    messages.clear();

    openWith(QStringLiteral("--to-file=/etc/shadow\t--new-file\t") + command);
    answer = 7;
    run();
    EXPECT_TRUE(started.isEmpty()) << c.name << ": ran without being asked";
    ASSERT_EQ(messages.size(), 1) << c.name;
    EXPECT_TRUE(messages.first().contains(QStringLiteral("diff [-r] [./--to-file=/etc/shadow] [./--new-file]")))
        << c.name << ": " << messages.first().toStdString();
    answer = 6;
    run();
    ASSERT_EQ(started.size(), 1) << c.name;
    EXPECT_EQ(started.first(), (QStringList{QStringLiteral("diff"), QStringLiteral("-r"),
                                            QStringLiteral("./--to-file=/etc/shadow"), QStringLiteral("./--new-file")}))
        << c.name;

    // The same folders again: accepted, not asked.
    messages.clear();
    openWith(QStringLiteral("--to-file=/etc/shadow\t--new-file\t") + command);
    EXPECT_FALSE(Mod_SysInf::MSI_ExsPmForeign) << c.name;
    run();
    EXPECT_TRUE(messages.isEmpty()) << c.name << ": " << messages.join(u'|').toStdString();
    EXPECT_EQ(started.size(), 2) << c.name;

    // Other folders: asked again.
    openWith(QStringLiteral("-\t--recursive\t") + command);
    answer = 7;
    run();
    EXPECT_EQ(started.size(), 2) << c.name;
    ASSERT_EQ(messages.size(), 1) << c.name;
    EXPECT_TRUE(messages.first().contains(QStringLiteral("diff [-r] [./-] [./--recursive]"))) << c.name;
    for (const QStringList& argv : started)
      for (const QString& a : argv.mid(2)) EXPECT_FALSE(a.startsWith(u'-')) << c.name << ": " << a.toStdString();
  }
  Mod_SysInf::Sav_UpdInf(true);
}

}  // namespace
}  // namespace histtest
