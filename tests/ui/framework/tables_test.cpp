// The framework's pure rules: image-button names and dispatch, the function toolbar, the window pop-up, view
// lists and histories, status-bar texts, the text-box key filter and the window-menu captions.
#include "framework_fixture.h"
#include "core/store/project_histories.h"

#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/resources.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTemporaryDir>

using vb::forms::Form;
using vb::forms::Forms;

namespace {

// Drives the static functions of Mod_Form and Mod_Entry in two ways. Pure rules are fed from local
// tables of inputs and expected results, with the failing row streamed into the message in most of
// the loops. Rules that need controls run on real forms: ButtonForm and ViewForm register
// procedures that record or alter their own members, so a test sees which handler ran and with
// what argument. Much of the state is global (the form registry, the foreground window, frm_sys
// settings and the static histories), so a test sets what it relies on before acting, and the
// order of activating, enabling and repainting matters.
class TablesTest : public FrameworkTest {};

// Two steps in a row: splitButtonName cuts a trailing number off as the index, then dispatchRow
// looks up the bare name. "FBt_Diff_1" gives "FBt_Diff" and 1, while "FBt_Start" has no number and
// gives -1, which keeps it apart from the valid index 0 of "FBt_Font_0".
TEST_F(TablesTest, ImageButtonNamesSplitTheirIndexAndFindTheirHandler) {
  struct Case {
    const char* rest;
    const char* name;
    int index;
    // Whether the dispatch table has a row for the name. An unknown name also reports passesIndex
    // as false.
    bool known;
    // Whether the row hands an index on to the handler. It belongs to the name and not to the
    // single button: FBt_Start has it set with index 2 and with -1, FBt_Add does not have it
    // although it is known.
    bool passesIndex;
  };
  for (const Case& c : {Case{"FBt_Diff_1", "FBt_Diff", 1, true, true}, Case{"FBt_Start", "FBt_Start", -1, true, true},
                        Case{"FBt_Start_2", "FBt_Start", 2, true, true}, Case{"FBt_Other", "FBt_Other", -1, false, false},
                        Case{"FBt_Update", "FBt_Update", -1, true, false}, Case{"FBt_Font_0", "FBt_Font", 0, true, true},
                        Case{"FBt_Buttun_2", "FBt_Buttun", 2, true, true}, Case{"FBt_Add", "FBt_Add", -1, true, false}}) {
    const auto split = Mod_Form::splitButtonName(QString::fromLatin1(c.rest));
    EXPECT_EQ(split.name, QString::fromLatin1(c.name)) << c.rest;
    EXPECT_EQ(split.index, c.index) << c.rest;
    const auto row = Mod_Form::dispatchRow(split.name);
    EXPECT_EQ(row.known, c.known) << c.rest;
    EXPECT_EQ(row.passesIndex, c.passesIndex) << c.rest;
  }
}

// A dialog with a single start button, an array of diff buttons, and a button no handler row knows.
class ButtonForm : public Form {
 public:
  ButtonForm() : Form(QStringLiteral("Frm_Buttons")) {
    setBorderStyle(3);
    add<vb::forms::CommandButton>(QStringLiteral("FBt_Start")).Move(100, 100, 1200, 400);
    add<vb::forms::CommandButton>(QStringLiteral("FBt_Other")).Move(100, 600, 1200, 400);
    // The array elements share one name and differ by index. A step of 1300 against a width of
    // 1200 puts them at 1500 and 2800 with a gap of 100, so neither covers the other.
    for (int i = 0; i < 2; ++i) addElement<vb::forms::CommandButton>(QStringLiteral("FBt_Diff"), i).Move(1500 + 1300 * i, 100, 1200, 400);
    // FBt_Other_Click is registered although no dispatch row leads to it. If the dispatch ran it
    // all the same, the call would show up in the recorded list; without the procedure, a wrong
    // call could go unnoticed.
    for (const char* n : {"FBt_Start_Click", "FBt_Diff_Click", "FBt_Other_Click"}) {
      const QString name = QString::fromLatin1(n);
      addProcedure(name, [this, name](const QVariantList& args) {
        // Records the handler and its first argument as text, such as "FBt_Diff_Click(1)". A call
        // without arguments leaves the parentheses empty, so a single button reads
        // "FBt_Start_Click()".
        calls << name + QLatin1Char('(') + (args.isEmpty() ? QString() : args[0].toString()) + QLatin1Char(')');
        return QVariant();
      });
    }
    // The constructor adds only the command buttons. The set-up of their IB_ pictures and LB_
    // captions hangs on Load, so the tests must get the form through Forms before they look those
    // controls up.
    Load.connect([this] { Mod_Entry::Set_Chk_Col(*this, wrappers); });
  }
  QStringList calls;
  // Handed to Set_Chk_Col by reference and kept as a member, so it lives as long as the form whose
  // controls it serves.
  Mod_Entry::Wrappers wrappers;
};

TEST_F(TablesTest, ImageButtonClicksCallTheCoveredButtonsHandlerAndPressesOnlyPaint) {
  Forms::Register<ButtonForm>(QStringLiteral("Frm_Buttons"));
  auto& f = Forms::Get<ButtonForm>(QStringLiteral("Frm_Buttons"));
  auto pic = [&](const char* n) { return f.find<vb::forms::PictureBox>(QString::fromLatin1(n)); };
  // Stops the test here if the set-up on Load made no picture, since the lines below dereference
  // the result of find without a check.
  ASSERT_NE(pic("IB_FBt_Diff_1"), nullptr);
  Mod_Form::Exc_CBt_Evt(*pic("IB_FBt_Diff_1"), QStringLiteral("Click"));
  Mod_Form::Exc_CBt_Evt(*pic("IB_FBt_Start"), QStringLiteral("Click"));
  Mod_Form::Exc_CBt_Evt(*pic("IB_FBt_Other"), QStringLiteral("Click"));
  // Three clicks but two calls: the click on IB_FBt_Other ends without a handler because its name
  // has no dispatch row. The index 1 comes from the picture's name.
  EXPECT_EQ(f.calls, (QStringList{QStringLiteral("FBt_Diff_Click(1)"), QStringLiteral("FBt_Start_Click()")}));

  // A press paints the pressed face over the whole button, also for a button without a handler row.
  vb::forms::PictureBox& other = *pic("IB_FBt_Other");
  Mod_Form::Exc_CBt_Evt(other, QStringLiteral("Down"));
  // The resource picture is scaled to the size of the button's image, so the same coordinates can
  // be compared in both. The sample is taken in the middle column, two pixels below the top edge.
  const QImage pressed = vb::forms::LoadResPicture(702).scaled(other.Image().size());
  EXPECT_EQ(other.Image().pixel(other.Image().width() / 2, 2), pressed.pixel(pressed.width() / 2, 2));
  // Still the two calls from the clicks above: "Down" changes the picture and runs no handler.
  EXPECT_EQ(f.calls.size(), 2);

  // A click on the caption label reaches the dispatch through its wrapper, once: the picture under the label does
  // not run the button a second time.
  f.Show();
  QCoreApplication::processEvents();
  // Drops the two earlier entries, so that the list below holds only what the real mouse click
  // causes.
  f.calls.clear();
  QWidget* caption = f.find<vb::forms::Label>(QStringLiteral("LB_FBt_Diff_0"))->widget();
  QTest::mouseClick(caption, Qt::LeftButton, {}, caption->rect().center());
  // Lets queued events run before the check. A second run of the button that was merely posted
  // would otherwise arrive too late to be seen.
  QCoreApplication::processEvents();
  EXPECT_EQ(f.calls, QStringList{QStringLiteral("FBt_Diff_Click(0)")});
}

// Covers the gap between a button's state and its picture. Set_Cmd_Img does not repaint while a
// foreign window is in front, so a picture can look live over a disabled button, and the mouse
// press has to look at the button itself.
TEST_F(TablesTest, AClickOnAPictureLeftLiveOverADisabledButtonRunsNothing) {
  Forms::Register<ButtonForm>(QStringLiteral("Frm_Buttons"));
  auto& f = Forms::Get<ButtonForm>(QStringLiteral("Frm_Buttons"));
  f.Move(3000, 3000, 6000, 3000);
  f.Show();
  auto& pic = *f.find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_Start"));
  // The button is disabled while another window is in front: the picture keeps its enabled look.
  win32::WindowRegistry::instance().activate(ide_);
  f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->setEnabled(false);
  Mod_Entry::Set_Cmd_Img(&f);
  // This is the precondition of the test: the picture must still be enabled over the disabled
  // button, or the press below would not meet the stale state.
  ASSERT_TRUE(pic.Enabled());

  // Brings the form to the front without calling Set_Cmd_Img again, so the picture is still out of
  // date when the press arrives.
  win32::WindowRegistry::instance().activate(f.hWnd());
  QTest::mousePress(pic.widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(pic.Tag(), QStringLiteral("704"));  // no pressed face: the picture now shows the disabled button
  QTest::mouseRelease(pic.widget(), Qt::LeftButton, {}, QPoint(5, 5));
  // The caption label is a second way to the same handler, so it is tried as well as the picture.
  // Both must leave the list of calls empty.
  QTest::mouseClick(f.find<vb::forms::Label>(QStringLiteral("LB_FBt_Start"))->widget(), Qt::LeftButton);
  EXPECT_TRUE(f.calls.isEmpty());
  // The press itself brought the picture in line with the button; no other call to Set_Cmd_Img has
  // been made since the form came to the front.
  EXPECT_FALSE(pic.Enabled());

  // Enabled again, the button runs from its picture as before.
  f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->setEnabled(true);
  // Now the form has the foreground, so this call does repaint. Without it the picture would stay
  // disabled from the press above.
  Mod_Entry::Set_Cmd_Img(&f);
  QTest::mouseClick(pic.widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(f.calls, QStringList{QStringLiteral("FBt_Start_Click()")});
}

// An open drop-down list is a top-level window of its own and takes the foreground from its form.
// The repaint rule must therefore accept a foreground window owned by the form, and still refuse
// one that is not.
TEST_F(TablesTest, PicturesFollowTheirButtonsWhileTheWindowsOwnDropDownListIsOpen) {
  Forms::Register<ButtonForm>(QStringLiteral("Frm_Buttons"));
  auto& f = Forms::Get<ButtonForm>(QStringLiteral("Frm_Buttons"));
  auto& combo = f.Controls.Add<vb::forms::ComboBox>(QStringLiteral("FCx_Kind"));
  combo.Move(100, 1200, 2400, 300);
  for (const char* item : {"a", "b"}) combo.AddItem(QString::fromLatin1(item));
  f.Move(3000, 3000, 6000, 3000);
  f.Show();
  win32::WindowRegistry::instance().activate(f.hWnd());
  auto* box = qobject_cast<QComboBox*>(combo.widget());
  ASSERT_NE(box, nullptr);
  box->showPopup();
  // The view sits inside a pop-up container; window() returns that top-level widget, which is the
  // one to register.
  QWidget* list = box->view()->window();
  ASSERT_TRUE(list->isVisible());
  // The host's application watch registers the open list as a window of its own that has the foreground.
  const qintptr listWH = win32::WindowRegistry::instance().registerWidget(list, QStringLiteral("ComboLBox"));
  // Ownership is what ties the list to the form. If it did not hold, the list would look like any
  // foreign window and the checks below would prove nothing.
  ASSERT_EQ(win32::GetWindow(listWH, win32::GW_OWNER), f.hWnd());
  win32::WindowRegistry::instance().activate(listWH);
  ASSERT_EQ(win32::GetForegroundWindow(), listWH);

  // A choice in the list disables a command: its picture follows at once.
  f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->setEnabled(false);
  Mod_Entry::Set_Cmd_Img(&f);
  auto& pic = *f.find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_Start"));
  EXPECT_FALSE(pic.Enabled());
  EXPECT_EQ(pic.Tag(), QStringLiteral("704"));
  box->hidePopup();

  // Another program's window in front still leaves the faces alone.
  win32::WindowRegistry::instance().activate(ide_);
  f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->setEnabled(true);
  Mod_Entry::Set_Cmd_Img(&f);
  // The command is enabled again but the picture stays disabled, because ide_ is in front and is
  // not owned by the form. The face is left as the previous repaint made it.
  EXPECT_FALSE(pic.Enabled());
}

TEST_F(TablesTest, FunctionToolbarHidesTheWindowsOwnButtonAndDoubledSeparators) {
  frm_sys().set(store::SI::WinDs0, 1);
  // Lists what the user would see, in order, with "|" for a separator (style 3). Buttons are
  // numbered from 1, hence the loop bounds. The sizes checked below therefore count visible
  // separators too.
  auto visibleKeys = [](Form& f) {
    QStringList keys;
    auto& buttons = f.find<vb::forms::Toolbar>(QStringLiteral("FTb_FncBt"))->Buttons();
    for (int i = 1; i <= buttons.Count(); ++i)
      if (buttons.Item(i).Visible()) keys << (buttons.Item(i).Style() == 3 ? QStringLiteral("|") : buttons.Item(i).Key());
    return keys;
  };
  Form& search = Forms::Get(QStringLiteral("Frm_Search"));
  auto& bar = *search.find<vb::forms::Toolbar>(QStringLiteral("FTb_FncBt"));
  // Each insertion shifts what follows. With S0 at position 1, Frm_Search moves from 5 to 6, so S1
  // at 7 and S2 at 8 stand directly behind it. Once Frm_Search is hidden, separators that were
  // apart can also become neighbours.
  bar.Buttons().Add(1, QStringLiteral("S0"), QString(), 3);                // a leading separator
  bar.Buttons().Add(7, QStringLiteral("S1"), QString(), 3);                // right after Frm_Search
  bar.Buttons().Add(8, QStringLiteral("S2"), QString(), 3);                // a second one in a row
  Mod_Form::Set_Cmd_Bar(search);
  const QStringList keys = visibleKeys(search);
  EXPECT_FALSE(keys.contains(QStringLiteral("Frm_Search")));
  EXPECT_FALSE(keys.startsWith(QStringLiteral("|")));
  // Joining the keys without a delimiter turns two neighbouring separators into "||", wherever
  // they stand in the bar.
  EXPECT_FALSE(keys.join(QString()).contains(QStringLiteral("||")));
  EXPECT_EQ(keys.size(), 14);
  auto& guide = bar.Buttons().Item(QStringLiteral("N_Guide"));
  // The bar must end exactly at the right edge of N_Guide, the last button in the order, so its
  // width has to be worked out after the hiding.
  EXPECT_EQ(bar.Width(), guide.Left() + guide.Width());

  Form& report = Forms::Get(QStringLiteral("Frm_Report"));
  Mod_Form::Set_Cmd_Bar(report);
  const QStringList reportKeys = visibleKeys(report);
  for (const char* hidden : {"Frm_Report", "N_Code", "N_HSet"}) EXPECT_FALSE(reportKeys.contains(QString::fromLatin1(hidden))) << hidden;
  EXPECT_EQ(reportKeys.size(), 12);
}

// Every tool window's function toolbar holds the same buttons in one order, each with its tag, tool tip and image.
TEST_F(TablesTest, TheFunctionToolbarHoldsItsButtonsInOrderWithTagsTipsAndImages) {
  struct Case {
    const char* key;
    const char* tag;
    QString tip;
    const char* image;
  };
  const Case cases[] = {
      {"N_HSet", "17", QStringLiteral("表示中プロシージャを変更履歴に登録"), "N_HSet"},
      {"Frm_Move", "8", QStringLiteral("プロシージャ変更・選択履歴"), "N_Move"},
      {"Frm_List", "1", QStringLiteral("プロジェクト構成情報"), "N_List"},
      {"Frm_Chart", "2", QStringLiteral("プロシージャ参照関係"), "N_Chart"},
      {"Frm_Search", "3", QStringLiteral("検索"), "N_Search"},
      {"Frm_Control", "4", QStringLiteral("プロシージャ制御構造"), "N_Control"},
      {"Frm_Value", "7", QStringLiteral("変数・定数定義情報"), "N_Value"},
      {"Frm_Diff", "9", QStringLiteral("コード差分"), "N_Diff"},
      {"Frm_Inform", "5", QStringLiteral("コントロール情報"), "N_Inform"},
      {"Frm_Report", "6", QStringLiteral("ドキュメント生成"), "N_Report"},
      {"N_Code", "77", QStringLiteral("コード・オブジェクトの表示切換"), "N_Code"},
      {"N_WAlg", "92", QStringLiteral("機能ウィンドウリスト"), "N_WAlg"},
      {"N_GetIf", "88", QStringLiteral("プロジェクト情報の再取得"), "N_GetIf"},
      {"N_Option", "87", QStringLiteral("オプション設定"), "N_Option"},
      {"N_Guide", "99", QStringLiteral("操作ガイドを表示"), "N_HelpC"},
  };
  Form& f = Forms::Get(QStringLiteral("Frm_Value"));
  auto& buttons = f.find<vb::forms::Toolbar>(QStringLiteral("FTb_FncBt"))->Buttons();
  QStringList keys;
  for (int i = 1; i <= buttons.Count(); ++i)
    if (buttons.Item(i).Style() != 3) keys << buttons.Item(i).Key();
  QStringList expected;
  for (const Case& c : cases) expected << QString::fromLatin1(c.key);
  // Compares the complete list first. The lookups by key below would notice neither an extra
  // button nor two that changed places.
  EXPECT_EQ(keys, expected);
  for (const Case& c : cases) {
    const vb::forms::ToolButton& b = buttons.Item(QString::fromLatin1(c.key));
    EXPECT_EQ(b.Tag(), QString::fromLatin1(c.tag)) << c.key;
    EXPECT_EQ(b.ToolTipText(), c.tip) << c.key;
    EXPECT_EQ(b.Image(), QString::fromLatin1(c.image)) << c.key;
  }
}

// Every tool window's menu bar: its items by name and caption, and an item named after a tool window opens it.
TEST_F(TablesTest, TheToolWindowMenuBarHoldsItsItemsAndOpensTheWindowsByName) {
  struct Case {
    const char* name;
    QString caption;
  };
  const Case cases[] = {
      {"FMn_Func", QStringLiteral("機能(&F)")},
      {"Frm_Move", QStringLiteral("変更プロシージャ履歴(&0)...")},
      {"Frm_List", QStringLiteral("プロジェクト構成表示(&1)...")},
      {"Frm_Chart", QStringLiteral("プロシージャ参照関係表示(&2)...")},
      {"Frm_Search", QStringLiteral("検索(&3)...")},
      {"Frm_Control", QStringLiteral("制御文表示(&4)...")},
      {"Frm_Inform", QStringLiteral("コントロール一覧表示(&5)...")},
      {"Frm_Value", QStringLiteral("変数・定数情報表示(&6)...")},
      {"Frm_Insert", QStringLiteral("定型文挿入(&7)...")},
      {"Frm_Report", QStringLiteral("ドキュメント生成(&8)...")},
      {"FMn_GetIf", QStringLiteral("プロジェクト情報取得")},
      {"FMn_Window", QStringLiteral("ウィンドウ(&W)")},
      {"FMn_WinMD", QStringLiteral("複数表示設定")},
      {"FMn_WinRS", QStringLiteral("サイズ調整設定")},
      {"FMn_Help", QStringLiteral("ヘルプ(&H)")},
      {"FMn_Topic", QStringLiteral("このウィンドウのトピック(&T)")},
      {"FMn_Reg", QStringLiteral("目次(&C)...")},
      {"FMn_Index", QStringLiteral("キーワード(&I)...")},
      {"FMn_Ver", QStringLiteral("バージョン情報(&V)...")},
  };
  frm_sys().set(store::SI::WinDs0, 1);
  editCode();
  // Opens the window through the framework, and the next line fetches it from the loaded forms.
  // The result is checked for null because each later step works on it.
  Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Value"), false);
  Form* f = loaded(QStringLiteral("Frm_Value"));
  ASSERT_NE(f, nullptr);
  for (const Case& c : cases) {
    auto* item = f->find<vb::forms::Menu>(QString::fromLatin1(c.name));
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_EQ(item->Caption(), c.caption) << c.name;
  }
  // The menus as they drop down, a separator drawn where the window's menus keep one.
  const auto shown = [&](const char* top) {
    QStringList items;
    for (QAction* a : f->find<vb::forms::Menu>(QString::fromLatin1(top))->subMenu()->actions())
      if (a->isVisible()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return items;
  };
  EXPECT_EQ(shown("FMn_Func"),
            (QStringList{"変更プロシージャ履歴(&0)...", "-", "プロジェクト構成表示(&1)...", "プロシージャ参照関係表示(&2)...",
                         "検索(&3)...", "制御文表示(&4)...", "コントロール一覧表示(&5)...", "変数・定数情報表示(&6)...", "-",
                         "定型文挿入(&7)...", "-", "ドキュメント生成(&8)...", "-", "プロジェクト情報取得"}));
  EXPECT_EQ(shown("FMn_Help"), (QStringList{"このウィンドウのトピック(&T)", "-", "目次(&C)...", "キーワード(&I)...", "-",
                                             "バージョン情報(&V)..."}));
  // Frm_List must not be loaded yet; only then does finding it after the trigger prove that the
  // menu item opened it.
  ASSERT_EQ(loaded(QStringLiteral("Frm_List")), nullptr);
  f->find<vb::forms::Menu>(QStringLiteral("Frm_List"))->action()->trigger();
  EXPECT_NE(loaded(QStringLiteral("Frm_List")), nullptr);
  // The window just opened stands at index 0 of the list of open windows, although Frm_Value was
  // opened before it.
  EXPECT_EQ(Mod_Form::MMn_OpnWn.value(0), QStringLiteral("Frm_List"));
}

// windowMenuItems gets its whole input as arguments: the windows with their visible and minimised
// flags, the current window, show-all, the two switch settings and debug mode. No form has to be
// open. The current window gets no item of its own, as choosing it would change nothing.
TEST_F(TablesTest, WindowPopUpCaptionsAndItems) {
  using W = Mod_Form::WinState;
  // Turns the zero-based vector into item numbers from 1, so items[11] below is item 12. It reads
  // 16 entries, so the function must return at least that many even when no window is given.
  auto visible = [](const std::vector<Frm_Links::WinMnuItem>& items) {
    QList<int> v;
    for (int i = 0; i < 16; ++i)
      if (items[size_t(i)].visible) v << i + 1;
    return v;
  };
  // Two normal windows and one minimised.
  auto items = Mod_Form::windowMenuItems({W{QStringLiteral("Frm_List"), true, false}, W{QStringLiteral("Frm_Value"), true, false},
                                          W{QStringLiteral("Frm_Move"), true, true}},
                                         QStringLiteral("Frm_Value"), false, 1, 0, false);
  // Captions follow the counts: two normal windows make minimising and closing speak of all, and
  // the single minimised one keeps restoring in the singular.
  EXPECT_EQ(items[11].caption, QStringLiteral("すべて最小化する"));
  EXPECT_EQ(items[12].caption, QStringLiteral("元のサイズに戻す"));
  EXPECT_EQ(items[13].caption, QStringLiteral("すべて閉じる"));
  EXPECT_EQ(visible(items), (QList<int>{1, 2, 12, 13, 14, 15, 16}));

  // Two minimised and one normal: restoring speaks of all, minimising and closing of the one.
  items = Mod_Form::windowMenuItems({W{QStringLiteral("Frm_List"), true, true}, W{QStringLiteral("Frm_Value"), true, false},
                                     W{QStringLiteral("Frm_Move"), true, true}},
                                    QStringLiteral("Frm_Value"), false, 1, 0, false);
  EXPECT_EQ(items[11].caption, QStringLiteral("最小化する"));
  EXPECT_EQ(items[12].caption, QStringLiteral("すべて元のサイズに戻す"));
  EXPECT_EQ(items[13].caption, QStringLiteral("閉じる"));

  // Nothing visible: items 12 to 16 hidden.
  items = Mod_Form::windowMenuItems({}, QString(), false, 0, 0, false);
  EXPECT_TRUE(visible(items).isEmpty());

  // Only the search window, current: no window item but the debug one; minimise, close and the switches.
  items = Mod_Form::windowMenuItems({W{QStringLiteral("Frm_Search"), true, false}}, QStringLiteral("Frm_Search"), false, 0, 1, true);
  // Item 13, restoring, is missing because no window is minimised. Item 11 is there only because
  // the last argument, debug mode, is true.
  EXPECT_EQ(visible(items), (QList<int>{11, 12, 14, 15, 16}));
  EXPECT_EQ(items[14].caption, QStringLiteral("複数ウィンドウ表示を「有効」にする"));
  EXPECT_EQ(items[15].caption, QStringLiteral("ウィンドウサイズ調整を「有効」にする"));

  // Show all: every window item but the current one; the disabled-code item only when loaded or in debug mode.
  items = Mod_Form::windowMenuItems({W{QStringLiteral("Frm_Search"), true, false}}, QStringLiteral("Frm_Search"), true, 1, 0, false);
  // Item 4 is absent because the search window is the current one, and item 11 because debug mode
  // is off and Frm_Export is not loaded.
  EXPECT_EQ(visible(items), (QList<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 14, 15, 16}));
  EXPECT_EQ(items[14].caption, QStringLiteral("複数ウィンドウ表示を「無効」にする"));
  EXPECT_EQ(items[15].caption, QStringLiteral("ウィンドウサイズ調整を「無効」にする"));
  items = Mod_Form::windowMenuItems({W{QStringLiteral("Frm_Search"), true, false}, W{QStringLiteral("Frm_Export"), false, false}},
                                    QStringLiteral("Frm_Search"), true, 1, 0, false);
  // Frm_Export is in the list but not visible. Being loaded is enough to show its item.
  EXPECT_TRUE(items[10].visible);
}

// A window with result views: its Clr_Res_Viw empties a slot's text.
class ViewForm : public Form {
 public:
  ViewForm() : Form(QStringLiteral("Frm_Views")) {
    list = &add<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
    list->ColumnHeaders().Add();
    list->setCheckboxes(true);
    addProcedure(QStringLiteral("Clr_Res_Viw"), [this](const QVariantList& args) {
      // The first argument is the slot number, used directly as an index. A test must fill texts
      // before any view is cleared, or the index would be out of range.
      texts[args.at(0).toInt()].clear();
      return QVariant();
    }, 2);
  }
  vb::forms::ListView* list;
  QStringList texts;
};

// The order list holds slot numbers, the list items hold positions in it. With {5, 2, 7, 1}, items
// 1 and 2 stand for slots 5 and 2. Clearing these leaves 7 and 1 occupied, which move to the front
// in their old order, and the emptied 5 and 2 follow: {7, 1, 5, 2}.
TEST_F(TablesTest, ClearingViewsMovesTheOccupiedSlotsToTheFront) {
  struct Case {
    const char* what;
    // 0 clears the checked views, 1 the unchecked ones, 2 every view whatever is checked.
    int mode;
    QList<bool> checked;  // per list item, items listing the order's positions 1..4
    QList<int> order;
  };
  for (const Case& c : {Case{"checked views 2 and 5 cleared", 0, {false, true, false, false}, {7, 1, 5, 2}},
                        Case{"unchecked views cleared", 1, {false, true, false, false}, {2, 5, 7, 1}},
                        Case{"all cleared: the order stays", 2, {false, false, false, false}, {5, 2, 7, 1}}}) {
    ViewForm f;
    // Slot numbers start at 1, so index 0 stays empty. The filled slots 1, 2, 5 and 7 are exactly
    // those named in the order list.
    f.texts = {QString(), QStringLiteral("one"), QStringLiteral("two"), QString(), QString(), QStringLiteral("five"),
               QString(), QStringLiteral("seven")};
    QList<int> order = {5, 2, 7, 1};
    for (int i = 0; i < 4; ++i) {
      auto& item = f.list->ListItems().Add(std::nullopt, QString(), QStringLiteral("v%1").arg(i));
      // The tag is the position in the order list counted from 1, not the slot number.
      item.setTag(QString::number(i + 1));
      // In mode 0 the first item is checked here although its table entry says false. Together
      // with the second item from the table this gives the slots 5 and 2 of the first case.
      item.setChecked(c.checked[i] || (c.mode == 0 && i == 0));
    }
    // The texts are passed as a function and not as a list, so they can be read again after
    // Clr_Res_Viw has emptied slots. The order is changed in place.
    Mod_Form::Alg_Hst_Vew(c.mode, *f.list, order, [&f] { return f.texts; });
    EXPECT_EQ(order, c.order) << c.what;
    EXPECT_FALSE(f.list->Visible()) << c.what;
  }
}

// Without a key, older entries that begin with the new one are dropped: "ab" removes "ab1" and
// "ab2". With a key, the key is compared instead, so "K1" removes "K1\told" although the new entry
// "K1\tcond" is no prefix of it. The comparison respects case, so "Ab" leaves "ab" alone, and an
// entry of half-width blanks changes nothing.
TEST_F(TablesTest, HistoriesTakeTheNewEntryFirstAndDropThoseItPrefixes) {
  struct Case {
    QString entry, key;
    QStringList before, after;
  };
  const QString blank = QStringLiteral("   ");
  for (const Case& c : {Case{QStringLiteral("abc"), QString(), {QStringLiteral("abcd"), QStringLiteral("x"), QStringLiteral("abc")},
                             {QStringLiteral("abc"), QStringLiteral("x")}},
                        Case{QStringLiteral("ab"), QString(), {QStringLiteral("ab1"), QStringLiteral("ab2"), QStringLiteral("x")},
                             {QStringLiteral("ab"), QStringLiteral("x")}},
                        Case{blank, QString(), {QStringLiteral("x")}, {QStringLiteral("x")}},
                        // Only half-width blanks count as blank: a full-width one is a word of its own.
                        Case{QStringLiteral("　"), QString(), {QStringLiteral("x")}, {QStringLiteral("　"), QStringLiteral("x")}},
                        Case{QStringLiteral("new"), QString(), {}, {QStringLiteral("new")}},
                        Case{QStringLiteral("K1\tcond"), QStringLiteral("K1"), {QStringLiteral("K1\told"), QStringLiteral("K2\tx")},
                             {QStringLiteral("K1\tcond"), QStringLiteral("K2\tx")}},
                        Case{QStringLiteral("Ab"), QString(), {QStringLiteral("ab")}, {QStringLiteral("Ab"), QStringLiteral("ab")}}}) {
    vb::KeyedCollection<QString> h;
    for (const QString& e : c.before) h.Add(e);
    Mod_Form::Set_Src_Wrd(h, c.entry, c.key);
    EXPECT_EQ(QStringList(h.begin(), h.end()), c.after) << c.entry.toStdString();
  }
  // The overload that takes a history number rejects 3 with an error instead of ignoring it.
  EXPECT_THROW(Mod_Form::Set_Src_Wrd(QStringLiteral("x"), 3, QString()), vb::Error);
}

TEST_F(TablesTest, AWordEnteredInAHistoryIsSavedWithTheProjectAndComesBack) {
  QTemporaryDir dir;
  Mod_Main::MMn_DatFd = dir.path() + QStringLiteral("/data");
  QDir().mkpath(Mod_Main::MMn_DatFd);
  QDir().mkpath(dir.path() + QStringLiteral("/proj"));
  vbe_->ActiveVBProject()->setFileName(dir.path() + QStringLiteral("/proj/Sales.accdb"));
  Mod_Ref::MRf_PrjNm = QStringLiteral("Sales");
  Mod_Ref::MRf_HFlNm = QStringLiteral("Sales.accdb");
  // Used twice: first to start with the project's histories, then after saving to read them back.
  // The paths and project names above must be set before the first call.
  const auto open = [] {
    Mod_Ref::Int_Anl_Res(true);
    Mod_SysInf::Lod_UpdInf();
  };
  open();
  // The two entries carry a blank and a tab inside, so the round trip also shows that such
  // characters survive saving. They go into histories 2 and 0, and history 1 must come back
  // present but empty.
  Mod_Form::Set_Src_Wrd(QStringLiteral("受注 数"), 2, QString());
  Mod_Form::Set_Src_Wrd(QStringLiteral("K1\tcond"), 0, QStringLiteral("K1"));
  Mod_Main::MSI_UpdFg = true;
  ASSERT_TRUE(Mod_SysInf::Sav_UpdInf(true));
  EXPECT_FALSE(Mod_Main::MMn_SrcWd[2]) << "saving releases the histories";

  open();
  // Saving has released the histories, so their pointers are checked before they are used.
  ASSERT_TRUE(Mod_Main::MMn_SrcWd[2] && Mod_Main::MMn_SrcWd[0]);
  ASSERT_EQ(Mod_Main::MMn_SrcWd[2]->Count(), 1);
  EXPECT_EQ(Mod_Main::MMn_SrcWd[2]->Item(1), QStringLiteral("受注 数"));
  ASSERT_EQ(Mod_Main::MMn_SrcWd[0]->Count(), 1);
  EXPECT_EQ(Mod_Main::MMn_SrcWd[0]->Item(1), QStringLiteral("K1\tcond"));
  EXPECT_EQ(Mod_Main::MMn_SrcWd[1]->Count(), 0);
  // Saves once more at the end, which releases the static histories again while the temporary
  // folder still exists.
  Mod_SysInf::Sav_UpdInf(true);
}

TEST_F(TablesTest, StatusPanelTexts) {
  EXPECT_EQ(Mod_Form::Acp_Pnl_Mem(QStringLiteral("%Declare")), QStringLiteral("    【宣言部】  "));
  EXPECT_EQ(Mod_Form::Acp_Pnl_Mem(QStringLiteral("Value(Get)")), QStringLiteral("    Value(Get)  "));
  EXPECT_EQ(Mod_Form::Acp_Pnl_Mrk(QString()), QStringLiteral("　　"));
  EXPECT_EQ(Mod_Form::Acp_Pnl_Mrk(QStringLiteral("↓↑")), QStringLiteral("↓↑"));
  EXPECT_EQ(Mod_Form::Acp_Pnl_Mdl(QStringLiteral("Module1")), QStringLiteral("    Module1  "));
  // The number in front of the slash is the line within the procedure, counted from 1: 120 - 106 +
  // 1 = 15, of 40 lines. The line in the module stays in front as 120.
  EXPECT_EQ(Mod_Form::Acp_Pnl_Pos(120, 106, 40, 8), QStringLiteral(" 120 (15／40) 行 8 桁 "));
  EXPECT_EQ(Mod_Form::Acp_Pnl_Pos(3, 1, 12, 1), QStringLiteral(" 3 (3／12) 行 1 桁 "));
}

// The tag chooses what may be typed: N takes digits, P also takes '-' and '.', A takes letters and
// digits. Other tags, and an empty one, let the key through. The tag is not judged by its first
// letter alone: "N1" still filters, "NR" does not. Backspace and enter pass a digits-only box.
TEST_F(TablesTest, TextBoxKeyFilterByTag) {
  struct Case {
    const char* tag;
    int key;
    // State of the modifier keys. With tag N, 'a' is refused at 0 and at 2 but passes at 4, and
    // 'v' passes at 1.
    int keys;
    bool passes;
  };
  // A double-byte character arrives as a negative code, which passes even in a box for digits
  // only.
  const int backspace = 8, enter = 13, dbcs = -32096;
  for (const Case& c : {Case{"N", '5', 0, true},      Case{"N", 'a', 0, false},      Case{"N", '-', 0, false},
                        Case{"N", backspace, 0, true}, Case{"N", enter, 0, true},    Case{"N", 'v', 1, true},
                        Case{"N", 'a', 2, false},     Case{"N", 'a', 4, true},       Case{"N", dbcs, 0, true},
                        Case{"P", '-', 0, true},      Case{"P", '.', 0, true},       Case{"P", 'x', 0, false},
                        Case{"A", 'Z', 2, true},      Case{"A", '7', 0, true},       Case{"A", '_', 0, false},
                        Case{"NR", 'x', 0, true},     Case{"X", '#', 0, true},       Case{"", '#', 0, true},
                        Case{"N1", ' ', 0, false}}) {
    EXPECT_EQ(Mod_Entry::Chk_Key_Flt(QString::fromLatin1(c.tag), c.key, c.keys), c.passes)
        << c.tag << " " << c.key << " " << c.keys;
  }
}

// The captions name the change a click would make, and the two settings run in opposite
// directions: 0 offers to enable the multiple-window display, but to disable the size adjustment.
TEST_F(TablesTest, WindowMenuSwitchCaptions) {
  EXPECT_EQ(Mod_Entry::Win_MD_Cap(0), QStringLiteral("複数ウィンドウ表示を「有効」にする"));
  EXPECT_EQ(Mod_Entry::Win_MD_Cap(1), QStringLiteral("複数ウィンドウ表示を「無効」にする"));
  EXPECT_EQ(Mod_Entry::Win_RS_Cap(0), QStringLiteral("ウィンドウサイズ調整を「無効」にする"));
  EXPECT_EQ(Mod_Entry::Win_RS_Cap(1), QStringLiteral("ウィンドウサイズ調整を「有効」にする"));
}

TEST_F(TablesTest, ReReadingAsksFirstAndStartsAFullAnalysis) {
  // Any value other than 0 would do; it makes the later reset to 0 visible and shows that a
  // refusal leaves the setting alone.
  frm_sys().set(store::SI::LinSec, 99);
  // The answer the question gets: 7 is No and 6 is Yes in the Windows message box results.
  answer = 7;
  Mod_Entry::Rel_Prj_Inf();
  EXPECT_EQ(analyses, 0);
  EXPECT_EQ(frm_sys().get(store::SI::LinSec), 99);
  answer = 6;
  Mod_Entry::Rel_Prj_Inf();
  EXPECT_EQ(analyses, 1);
  EXPECT_EQ(frm_sys().get(store::SI::LinSec), 0);
  EXPECT_TRUE(Mod_Ref::MRf_ReAnl);
  // One question for each call, the refused one included, and no further message after the
  // analysis.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("  プロジェクトの全情報を再取得します。")));
}

}  // namespace
