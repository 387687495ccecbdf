/*
 * Drives the process-wide command bar collection the way a host and an add-in would: looking
 * controls up, running them, adding and deleting them, opening pop-ups and reloading saved bars.
 * The fixture rebuilds the standard bars before each test and then loads the store, in that order,
 * because stored controls are put back onto bars that must already exist. What happens is read
 * from two lists, one with the keys of built-in commands that ran and one with errors that reached
 * the error sink. Refused calls raise Visual Basic error numbers, which errorOf turns into plain
 * values to compare.
 */
#include "platform/office/command_bars.h"
#include "support/error_of.h"
#include "platform/office/standard_bars.h"
#include "platform/scripting/vb_error.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/error_sink.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "support/qt_print.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace office;

namespace {

// The collection, the window registry and the error sink are shared by the whole process, so state
// is cleared both before and after a test. The callbacks installed here write into this object's
// lists.
class CommandBarsTest : public testing::Test {
 protected:
  void SetUp() override {
    bars().reset();
    win32::TimerEngine::reset();
    win32::WindowRegistry::instance().reset();
    win32::setErrorSink([this](const QString& where, const QString& what) { reports_ << where + ": " + what; });
    buildStandardBars(IdeFlavour::Vba);
    ASSERT_TRUE(bars().load());
    // Recording the key in place of doing the work shows which built-in command was reached, with
    // no IDE behind it.
    bars().setBuiltInHandler([this](CommandBarControl& c) { ran_ << c.commandKey(); });
  }
  void TearDown() override {
    // A runner set by a test may hold references to that test's locals, and the sink holds this
    // fixture. Both are dropped here so that no later call can reach dead objects.
    win32::ModalLoop::setRunner(nullptr);
    win32::setErrorSink(nullptr);
    bars().reset();
    win32::WindowRegistry::instance().reset();
  }
  static CommandBars& bars() { return CommandBars::instance(); }
  // Keys of built-in commands, in the order they ran.
  QStringList ran_;
  // Errors passed to the sink, each as "where: what".
  QStringList reports_;
};

TEST_F(CommandBarsTest, TheIdeCommandsAreFoundByCaptionAndRun) {
  // A null menu or sub means the path is shorter. The row ending in "BookClr" goes from the menu
  // bar to the edit menu, to its bookmark sub-menu and then to the control; the "Define" row looks
  // directly on the bar.
  struct Case {
    const char* bar;
    const char* menu;
    const char* sub;
    const char* control;
    const char* key;
  } cases[] = {
      {"Code Window", nullptr, nullptr, "定義(&D)", "Define"},
      {"Code Window", nullptr, nullptr, "元の位置へ移動(&N)", "Resume"},
      {"Code Window", nullptr, nullptr, "切り取り(&T)", "Cut"},
      {"Code Window", nullptr, nullptr, "貼り付け(&P)", "Paste"},
      {"ﾒﾆｭｰ ﾊﾞｰ", "表示(&V)", nullptr, "ｺｰﾄﾞ(&C)", "Code"},
      {"ﾒﾆｭｰ ﾊﾞｰ", "表示(&V)", nullptr, "ｵﾌﾞｼﾞｪｸﾄ(&B)", "Obj"},
      {"ﾒﾆｭｰ ﾊﾞｰ", "表示(&V)", nullptr, "ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗ(&P)", "Proj"},
      {"ﾒﾆｭｰ ﾊﾞｰ", "表示(&V)", nullptr, "ﾌﾟﾛﾊﾟﾃｨ ｳｨﾝﾄﾞｳ(&W)", "Prop"},
      {"ﾒﾆｭｰ ﾊﾞｰ", "表示(&V)", nullptr, "ﾂｰﾙﾎﾞｯｸｽ(&X)", "Tool"},
      {"ﾒﾆｭｰ ﾊﾞｰ", "表示(&V)", nullptr, "ｲﾐﾃﾞｨｴｲﾄ ｳｨﾝﾄﾞｳ(&I)", "Imd"},
      {"ﾒﾆｭｰ ﾊﾞｰ", "ｳｨﾝﾄﾞｳ(&W)", nullptr, "分割(&P)", "WSpl"},
      {"ﾒﾆｭｰ ﾊﾞｰ", "ｳｨﾝﾄﾞｳ(&W)", nullptr, "重ねて表示(&C)", "WAlg"},
      {"ﾒﾆｭｰ ﾊﾞｰ", "編集(&E)", nullptr, "切り取り(&T)", "Cut"},
      {"ﾒﾆｭｰ ﾊﾞｰ", "編集(&E)", "ﾌﾞｯｸﾏｰｸ(&B)", "すべてのﾌﾞｯｸﾏｰｸの解除(&C)", "BookClr"},
      {"ﾒﾆｭｰ ﾊﾞｰ", "編集(&E)", "ﾌﾞｯｸﾏｰｸ(&B)", "ﾌﾞｯｸﾏｰｸの設定/解除(&T)", "BookAdd"},
      {"編集", nullptr, nullptr, "ｺﾒﾝﾄ ﾌﾞﾛｯｸ", "Comment"},
      {"編集", nullptr, nullptr, "非ｺﾒﾝﾄ ﾌﾞﾛｯｸ", "Uncomment"},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so the comparison below also catches a command that runs twice.
    ran_.clear();
    CommandBarControls* controls = &bars().Item(c.bar)->Controls();
    // Each step replaces the collection with the one under the named pop-up, so the last lookup
    // works the same at any depth.
    if (c.menu) controls = &controls->Item(c.menu)->Controls();
    if (c.sub) controls = &controls->Item(c.sub)->Controls();
    ControlPtr control = controls->Item(c.control);
    ASSERT_TRUE(control->BuiltIn()) << c.control;
    control->Execute();
    EXPECT_EQ(ran_, QStringList{c.key}) << c.control;
  }
  EXPECT_EQ(bars().Item("code window")->Type(), msoBarTypePopup) << "bar names ignore case";
  EXPECT_EQ(bars().Item("ﾒﾆｭｰ ﾊﾞｰ")->Controls().Item("ﾂｰﾙ(&T)")->Controls().Count(), 1);
  // The two lookups fail differently: a caption that is not there raises 5, a bar number out of
  // range raises 9.
  EXPECT_EQ(errorOf([] { bars().Item("ﾒﾆｭｰ ﾊﾞｰ")->Controls().Item("なし"); }), 5);
  EXPECT_EQ(errorOf([] { bars().Item(99); }), 9);
  EXPECT_EQ(errorOf([] { bars().Item("Code Window")->Delete(); }), 5) << "the host's own bars stay";

  buildStandardBars(IdeFlavour::Vb6);  // bars that exist are kept as they are
  // The three are the bars named in the table above; building for the other flavour neither adds
  // to them nor duplicates them.
  EXPECT_EQ(bars().Count(), 3);
}

TEST_F(CommandBarsTest, ClickSinksSeeEachOtherAndMayCancelTheCommand) {
  ControlPtr define = bars().Item("Code Window")->Controls().Item("定義(&D)");
  QStringList seen;
  // The flags are passed by reference from sink to sink, in the order of connection. What this one
  // sets in handled is what the next one reads, hence "handled=1" below.
  define->connectClick([&](CommandBarControl& c, bool& handled, bool&) {
    seen << QStringLiteral("first:%1").arg(c.Caption());
    handled = true;
  });
  // The returned number is the handle needed to disconnect this sink later.
  const int second = define->connectClick([&](CommandBarControl&, bool& handled, bool& cancel) {
    seen << QStringLiteral("second handled=%1").arg(handled);
    cancel = true;
  });
  define->Execute();
  EXPECT_EQ(seen, (QStringList{"first:定義(&D)", "second handled=1"}));
  EXPECT_TRUE(ran_.isEmpty()) << "CancelDefault keeps the built-in command from running";

  // The first sink stays connected and still sets handled, yet the command runs below: only cancel
  // holds it back.
  define->disconnectClick(second);
  // The error must not escape from Execute; it goes to the error sink, which is why one report is
  // expected.
  define->connectClick([](CommandBarControl&, bool&, bool&) { throw vb::Error(91); });
  define->Execute();
  EXPECT_EQ(ran_, QStringList{"Define"}) << "a failing sink is reported and the command still runs";
  EXPECT_EQ(reports_.size(), 1);

  define->setEnabled(false);
  // Running a disabled control is an error for the caller, not a silent no-op.
  EXPECT_EQ(errorOf([&] { define->Execute(); }), 5);
}

TEST_F(CommandBarsTest, TheAddInBuildsItsControlsAndBars) {
  CommandBarControls& code = bars().Item("Code Window")->Controls();
  // The second argument is the 1-based place to insert at, with 0 meaning the end, and the third
  // marks the control as temporary. Inserting at 1 and then at 2 pushes the former first control,
  // 切り取り(&T), to place 3.
  ControlPtr search = code.Add(msoControlButton, 1, true);
  search->setCaption("検索...(&1)");
  search->setTag("124");
  ControlPtr more = code.Add(msoControlPopup, 2, true);
  more->setCaption("その他の機能...(&7)");
  more->setTag("-1");
  code.Item(3)->setBeginGroup(true);
  ControlPtr tidy = more->Controls().Add(msoControlButton, 0, true);
  tidy->setCaption("コード整形(&N)");
  EXPECT_EQ(code.Item(1)->Tag(), "124");
  EXPECT_EQ(code.Item(3)->Caption(), "切り取り(&T)");
  EXPECT_EQ(tidy->Index(), 1);
  EXPECT_EQ(errorOf([&] { search->Controls(); }), 438) << "a button has no controls";
  // A place past the end is refused, not moved to the end, and an unsupported control type gets
  // the same error.
  EXPECT_EQ(errorOf([&] { code.Add(msoControlButton, 99, true); }), 5);
  EXPECT_EQ(errorOf([&] { code.Add(7, 0, true); }), 5);

  BarPtr support = bars().Add("Trevik サポート", msoBarPopup, false, true);
  // The names differ only in the case of the first letter, so the clash check ignores case just as
  // lookup does.
  EXPECT_EQ(errorOf([] { bars().Add("trevik サポート", msoBarPopup, false, true); }), 5)
      << "a name that a bar has already is refused, as the host does";
  // The pointer outlives the bar, so later calls through it must raise an error and not touch the
  // collection.
  support->Delete();
  EXPECT_EQ(errorOf([&] { support->Controls(); }), 5) << "a deleted bar refuses every use";
  EXPECT_NE(bars().Add("Trevik サポート", msoBarPopup, false, true), nullptr) << "after Delete the name is free";
  BarPtr unnamed = bars().Add(QString(), msoBarTop, false, true);
  EXPECT_EQ(unnamed->Name(), QString());
  EXPECT_NE(bars().Add(QString(), msoBarPopup, false, true), unnamed) << "bars without a name never clash";

  search->Delete();
  // The pop-up has moved from place 2 to place 1, since places are counted afresh after a
  // deletion.
  EXPECT_EQ(code.Item(1)->Caption(), "その他の機能...(&7)");
  EXPECT_EQ(errorOf([&] { search->setCaption("x"); }), 5);
  // A deleted control still answers Index, with 0, which no living control has; changing it raises
  // an error.
  EXPECT_EQ(search->Index(), 0);

  // The face comes from the clipboard, or directly.
  QImage face(16, 16, QImage::Format_RGB32);
  face.fill(Qt::red);
  // Emptied first, because a picture left on the clipboard would let the paste succeed.
  win32::Clipboard::Clear();
  EXPECT_EQ(errorOf([&] { tidy->PasteFace(); }), 5);
  win32::Clipboard::SetData(face);
  tidy->PasteFace();
  EXPECT_EQ(tidy->Picture().pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(CommandBarsTest, ShowPopupRunsTheChosenControlAfterTheMenuCloses) {
  BarPtr select = bars().Add("Vyx Select", msoBarPopup, false, true);
  QStringList clicked;
  for (const char* caption : {"検索(&S)", "参照(&R)"}) {
    ControlPtr c = select->Controls().Add(msoControlButton, 0, true);
    c->setCaption(caption);
    c->connectClick([&](CommandBarControl& me, bool&, bool&) { clicked << me.Caption(); });
  }
  ControlPtr sub = select->Controls().Add(msoControlPopup, 0, true);
  sub->setCaption("その他");
  ControlPtr inner = sub->Controls().Add(msoControlButton, 0, true);
  inner->setCaption("内側");
  inner->connectClick([&](CommandBarControl& me, bool&, bool&) { clicked << me.Caption(); });

  // The answer stands for what the user does in the menu: a caption, a 1-based position, a list of
  // captions leading down through sub-menus, or an invalid QVariant for closing it. Position 1
  // picks 検索(&S), while その他 followed by 内側 clicks the inner button.
  struct Case {
    const char* what;
    QVariant answer;
    QStringList want;
  } cases[] = {
      {"by caption", QString("参照(&R)"), {"参照(&R)"}},
      {"by position", 1, {"検索(&S)"}},
      {"down a sub-menu", QStringList{"その他", "内側"}, {"内側"}},
      {"closed without a choice", QVariant(), {}},
      {"a caption that is not there", QString("なし"), {}},
  };
  for (const Case& c : cases) {
    clicked.clear();
    QString topWhileOpen;
    // The runner takes the place of the modal loop. It is called while the menu is open, so it can
    // look at the window stack, and its return value becomes the user's choice.
    win32::ModalLoop::setRunner([&](const win32::ModalRequest& r) {
      EXPECT_EQ(r.kind, "Popup");
      EXPECT_EQ(r.detail.value("x").toInt(), 30);
      topWhileOpen = win32::GetClassName(win32::GetTopWindow(0));
      EXPECT_TRUE(clicked.isEmpty()) << "nothing runs while the menu is open";
      return c.answer;
    });
    select->ShowPopup(30, 40);
    // The click has already run when ShowPopup returns, so no event processing is needed before
    // checking.
    EXPECT_EQ(clicked, c.want) << c.what;
    // This is the window class Windows gives to menus; code that searches for an open menu by
    // class depends on it.
    EXPECT_EQ(topWhileOpen, "#32768") << c.what;
    EXPECT_EQ(win32::GetTopWindow(0), 0) << "the menu window is gone once it closed";
  }
  EXPECT_EQ(errorOf([] { bars().Item("編集")->ShowPopup(); }), 5) << "only pop-up bars pop up";
}

TEST_F(CommandBarsTest, BarsAndControlsNotMadeTemporaryAreThereNextRun) {
  const QString store = bars().storePath();
  EXPECT_TRUE(store.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
  // The last argument is false for things to be kept. Temporary ones are mixed in at three levels
  // (a bar, a control on a kept bar, a control in a kept pop-up), and each must be missing after
  // the restart.
  BarPtr kept = bars().Add("Trevik", msoBarTop, false, false);
  kept->setVisible(true);
  ControlPtr button = kept->Controls().Add(msoControlButton, 0, false);
  button->setCaption("検索");
  button->setTag("124");
  QImage face(16, 16, QImage::Format_RGB32);
  face.fill(Qt::blue);
  button->setPicture(face);
  ControlPtr pop = kept->Controls().Add(msoControlPopup, 0, false);
  pop->setCaption("その他");
  pop->Controls().Add(msoControlButton, 0, false)->setCaption("内側");
  pop->Controls().Add(msoControlButton, 0, true)->setCaption("一時");
  kept->Controls().Add(msoControlButton, 0, true)->setCaption("一時の");
  bars().Add("Temporary bar", msoBarPopup, false, true);
  // A control added to one of the host's bars is stored with its place, so it must return at 2
  // once the bar has been built again.
  ControlPtr onCode = bars().Item("Code Window")->Controls().Add(msoControlButton, 2, false);
  onCode->setCaption("常設");
  ControlPtr onTools = bars().Item("ﾒﾆｭｰ ﾊﾞｰ")->Controls().Item("ﾂｰﾙ(&T)")->Controls().Add(msoControlButton, 1, false);
  onTools->setCaption("ツールの常設");

  // The run ends without a word (a crash): what was saved on every change is there at the next start.
  bars().reset();
  // The second run must read the file the first one wrote, so the path is given before load.
  bars().setStorePath(store);
  buildStandardBars(IdeFlavour::Vba);
  ASSERT_TRUE(bars().load());
  BarPtr back = bars().find("Trevik");
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->Visible());
  EXPECT_FALSE(back->Temporary());
  // Three controls were added and the temporary one is gone; likewise the pop-up comes back with
  // one of its two.
  ASSERT_EQ(back->Controls().Count(), 2);
  EXPECT_EQ(back->Controls().Item(1)->Tag(), "124");
  EXPECT_EQ(back->Controls().Item(1)->Picture().pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_EQ(back->Controls().Item(2)->Controls().Count(), 1);
  EXPECT_EQ(back->Controls().Item(2)->Controls().Item(1)->Caption(), "内側");
  EXPECT_EQ(bars().find("Temporary bar"), nullptr);
  EXPECT_EQ(bars().Item("Code Window")->Controls().Item(2)->Caption(), "常設");
  EXPECT_EQ(bars().Item("ﾒﾆｭｰ ﾊﾞｰ")->Controls().Item("ﾂｰﾙ(&T)")->Controls().Item(1)->Caption(), "ツールの常設");
  EXPECT_EQ(errorOf([] { bars().Add("Trevik", msoBarTop, false, true); }), 5)
      << "a bar left by an earlier run makes the same name fail";

  // Deleting it removes it for good.
  back->Delete();
  // No save is asked for between the deletion and this reset, so the deletion itself must have
  // updated the store.
  bars().reset();
  bars().setStorePath(store);
  buildStandardBars(IdeFlavour::Vba);
  ASSERT_TRUE(bars().load());
  EXPECT_EQ(bars().find("Trevik"), nullptr);
}

TEST_F(CommandBarsTest, ABrokenStoreIsReportedAndKept) {
  const QString store = bars().storePath();
  // Nothing may have been saved yet, in which case the folder does not exist and opening the file
  // would fail.
  QDir().mkpath(QFileInfo(store).absolutePath());
  QFile f(store);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{ not json");
  f.close();
  bars().reset();
  buildStandardBars(IdeFlavour::Vba);
  EXPECT_FALSE(bars().load());
  bars().Add("New", msoBarTop, false, false);  // nothing is saved over a file that could not be read
  // The failed load and the unsaved bar together leave a single report.
  EXPECT_EQ(reports_.size(), 1);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "{ not json");
}

TEST_F(CommandBarsTest, TheHostHearsOfARunOfChangesOnceFromTheEventLoop) {
  // Building the bars in SetUp may have left a notification waiting; it is delivered now so that
  // it is not counted below.
  QCoreApplication::processEvents();
  int heard = 0;
  // The collection outlives this test, so the connection is tied to a local object. Declared after
  // the counter, it is destroyed first and the lambda never sees a dead counter.
  QObject listener;
  QObject::connect(&bars(), &CommandBars::changed, &listener, [&] { ++heard; });
  ControlPtr define = bars().Item("Code Window")->Controls().Item("定義(&D)");
  // Two changes in one click, one on the control and one on its bar, must end up as a single
  // signal.
  define->connectClick([](CommandBarControl& c, bool&, bool&) {
    c.setEnabled(false);
    c.Parent()->setEnabled(false);
  });
  define->Execute();
  EXPECT_EQ(heard, 0) << "not under the click";
  QCoreApplication::processEvents();
  EXPECT_EQ(heard, 1);
}

TEST_F(CommandBarsTest, ComboBoxControlsHoldAListAndRunOnSelection) {
  BarPtr formatting = bars().addBuiltInBar("Formatting (Form/Report)", msoBarTop);
  ControlPtr objects = bars().addBuiltInControl(formatting->Controls(), msoControlComboBox, "オブジェクト (&O):", "Obj");
  QStringList selected;
  // The action reads Text while it runs, so the new selection has to be in place before it is
  // called.
  objects->setAction([&](CommandBarControl& c) { selected << c.Text(); });
  objects->AddItem("Form1");
  objects->AddItem("Command1");
  EXPECT_EQ(objects->ListCount(), 2);
  // Rows count from 1, so 2 is the last of the two and 3 below is out of range.
  EXPECT_EQ(objects->List(2), "Command1");
  // Setting the index from code is enough to run the action; no user input is involved.
  objects->setListIndex(2);
  EXPECT_EQ(selected, QStringList{"Command1"});
  EXPECT_EQ(errorOf([&] { objects->List(3); }), 5);
}

}  // namespace
