// The search window: its kinds list and option matrix, searches from the start button and from requests of the
// code window, the views, jumps from a result line to the code, copying, and the commands now available.
#include "search_fixture.h"

#include "connect/connect.h"
#include "core/analysis/frm_getif.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/mod_post_hook.h"
#include "core/hooks/result_view.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "features/search/frm_search.h"
#include "features/search/search_feature.h"
#include "platform/forms/image_list.h"
#include "platform/forms/bars.h"
#include "platform/scripting/vb_string.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/screen.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/window_registry.h"
#include "support/framed_form.h"
#include "support/in_event_loop.h"
#include "support/menu_chord.h"
#include "support/popup_items.h"
#include "support/list_headers.h"
#include "support/help_viewer.h"
#include "support/pointer.h"
#include "support/rich_message.h"
#include "support/screenshot.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_form.h"
#include "ui/framework/subclassing.h"
#ifdef VYX_HAVE_XCB
#include "support/x_input.h"
#endif

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <QScrollBar>
#include <QTreeView>

using namespace srctest;
using Mod_Search::View;
using vb::forms::Forms;

namespace {

class SearchWindowTest : public SearchTest {
 protected:
  // Right-clicks the widget at the point and chooses the pop-up menu's item with that caption; false when the menu
  // does not offer it.
  static bool chooseFromPopUp(QWidget* target, const QPoint& at, const QString& item) {
    return vyxtest::clickChoosingFromPopUp(target, at, Qt::RightButton, item);
  }
  // A row's icon key has its 16 x 16 picture in the window's image list (no key: no picture needed).
  void expectPicture(const QString& key) {
    if (key.isEmpty()) return;
    const vb::forms::ListImage* image =
        window().find<vb::forms::ImageList>(QStringLiteral("FIm_Menu1"))->ListImages().find(key);
    ASSERT_TRUE(image) << key.toStdString();
    EXPECT_EQ(image->Picture().size(), QSize(16, 16)) << key.toStdString();
  }
  // The text area of the current view's result box.
  QTextEdit* resultArea() {
    auto* box = window().resultBox(Mod_Search::MMn_SrcVw);
    auto* edit = qobject_cast<QTextEdit*>(box->widget());
    return edit ? edit : box->widget()->findChild<QTextEdit*>();
  }
  // The result line just above the last hit row (a row ending in " R") whose text holds the given code, or -1.
  int hitLineOf(const QString& code) {
    const QStringList& items = View().FLs_Result;
    int hitLine = -1;
    for (int k = 0; k + 1 < items.size(); ++k)
      if (items[k + 1].endsWith(QStringLiteral(" R")) && items[k + 1].contains(code)) hitLine = k;
    return hitLine;
  }
  void SetUp() override {
    SearchTest::SetUp();
    Features::reset();
    features::search::install();
    Mod_SysInf::SysInf.set(store::SI::ScOpt1, 0);  // no search on a change of conditions unless a test asks
    Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString&, int) {
      boxes << text;
      return 1;
    };
    Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule,
           Lines({"Option Explicit", "Private s As String", "Sub A()", "    x = word", "    y = 2", "End Sub",
                  "Sub B()", "    z = word & word", "End Sub"})},
          {QStringLiteral("Other"), vbe::vbext_ct_StdModule, Lines({"Sub C()", "    w = word", "End Sub"})}});
    Caret(QStringLiteral("Mod"), 4);
  }
  void TearDown() override {
    if (Forms::Find(QStringLiteral("Frm_Search"))) Forms::Unload(QStringLiteral("Frm_Search"));
    Srv_Links::systemMessageBox = nullptr;
    Mod_Search::reset();
    SearchTest::TearDown();
  }
  Frm_Search& window() { return static_cast<Frm_Search&>(Forms::Get(QStringLiteral("Frm_Search"))); }
#ifdef VYX_HAVE_XCB
  // The search window shown in front on the desktop (list-size adjustment on), with the message hook installed and
  // posting as the program has it.
  Frm_Search& showWithTheHookOnTheDesktop() {
    win32::MessageHook::install();
    Hooks_Register_Links();
    Connect::Wire_Hook_Links();
    Start_MHk_Post();
    Mod_SysInf::SysInf.set(store::SI::SrcLMd, 1);
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
    Frm_Search& f = window();
    vyxtest::waitFramed(f);
    vyxtest::desktop::bringToFront(f.window());
    return f;
  }
#endif
  vb::forms::ComboBox& kinds() { return *window().find<vb::forms::ComboBox>(QStringLiteral("FCx_Object")); }
  vb::forms::OptionButton& option(const char* group, int i) {
    return *window().find<vb::forms::OptionButton>(QLatin1String(group), i);
  }
  vb::forms::CheckBox& check(const char* name) { return *window().find<vb::forms::CheckBox>(QLatin1String(name)); }
  vb::forms::TextBox& word() { return *window().find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd")); }
  int row(int kind) {
    for (int r = 0; r < kinds().ListCount(); ++r)
      if (kinds().ItemData(r) == kind) return r;
    return -1;
  }
  // Puts the result box's caret on a line and clicks it with the left button.
  void clickLine(int line) {
    auto* box = window().resultBox(Mod_Search::MMn_SrcVw);
    const QString text = box->Text();
    int pos = 0;
    for (int i = 0; i < line; ++i) pos = int(text.indexOf(QStringLiteral("\r\n"), pos)) + 2;
    box->setSelStart(pos);
    box->setSelLength(0);
    box->MouseUp(1, 0, 0, 0);
    window().FRt_Result_Click();
  }
  // Two project-wide searches, "word" and then "wor": the views they went to.
  std::pair<int, int> searchTwice() {
    window();
    option("FOp_Scope", 2).setValue(true);
    word().setText(QStringLiteral("word"));
    window().FBt_Start_Click();
    const int first = Mod_Search::MMn_SrcVw;
    word().setText(QStringLiteral("wor"));
    window().FBt_Start_Click();
    return {first, Mod_Search::MMn_SrcVw};
  }
  int caretLine() {
    int sl, sc, el, ec;
    ide->ActiveCodePane()->GetSelection(sl, sc, el, ec);
    return sl;
  }
  // The user walks the closed kinds list with the arrow keys to the first row of a kind.
  void chooseKindByKeys(int kind) {
    auto* combo = qobject_cast<QComboBox*>(kinds().widget());
    if (!combo) combo = kinds().widget()->findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    const int target = row(kind);
    ASSERT_GE(target, 0);
    while (kinds().ListIndex() != target) {
      const int before = kinds().ListIndex();
      QTest::keyClick(combo, before < target ? Qt::Key_Down : Qt::Key_Up);
      ASSERT_NE(kinds().ListIndex(), before);
    }
  }
  void clickOption(const char* group, int i) {
    QTest::mouseClick(option(group, i).widget(), Qt::LeftButton, {}, QPoint(6, 6));
  }
  void clickStart() {
    QTest::mouseClick(window().find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->widget(), Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  // The search box emptied and the text typed into it.
  void typeWord(const QString& text) {
    word().setText(QString());
    QTest::keyClicks(word().widget(), text);
    ASSERT_EQ(word().Text(), text);
  }
  QStringList boxes;
};

TEST_F(SearchWindowTest, NoSearchCommandStaysUnavailable) {
  const QStringList missing = Connect::unavailableMembers();
  for (const char* m : {"CTE_CT_3", "CTS_CT_3", "CEd_MN_1", "CEd_MN_2"}) EXPECT_FALSE(missing.contains(QLatin1String(m))) << m;
}

TEST_F(SearchWindowTest, EachWindowsHelpTopicHasItsSectionInTheHelpFile) {
  const QString html = vyxtest::shippedHelp();
  ASSERT_FALSE(html.isEmpty());
  EXPECT_TRUE(html.contains(QStringLiteral("id=\"topic-%1\"").arg(window().Tag())));
  for (const char* name : {"Frm_Replace", "Frm_PopUp"}) {
    auto& f = Forms::Get(QLatin1String(name));
    EXPECT_TRUE(html.contains(QStringLiteral("id=\"topic-%1\"").arg(f.HelpContextID()))) << name;
    Forms::Unload(QLatin1String(name));
  }
}

TEST_F(SearchWindowTest, KindsListHoldsEveryKindAndTheReferenceRowPosition) {
  EXPECT_EQ(kinds().ListCount(), 38);
  EXPECT_EQ(window().refRow(), 7);
  EXPECT_EQ(kinds().ItemData(window().refRow()), 18);
  EXPECT_EQ(kinds().ListIndex(), 0);
  Forms::Unload(QStringLiteral("Frm_Search"));
  Mod_Main::MMn_DevMd = true;
  EXPECT_EQ(kinds().ListCount(), 40);
  EXPECT_EQ(kinds().ItemData(39), 71);
  Mod_Main::MMn_DevMd = false;
}

// The window's constants: its caption, the kinds list's rows in order, the option controls' captions and tips,
// the group labels, the command buttons' places on their bar, and the fresh view the window opens with.
TEST_F(SearchWindowTest, WindowConstants) {
  Mod_Main::MMn_ProNm = QStringLiteral("VyxAcs");
  Mod_SysInf::SysInf.set(store::SI::SrcLMd, 1);
  window();
  EXPECT_EQ(window().Caption(), QStringLiteral(" ") + Get_Prj_Nam() + QStringLiteral(" - VyxAcs [情報検索]"));
  const char* rows[] = {" 文字列", " パターン文字列", " ‥", " 修飾対象文", " コメント文", " ‥", " プロシージャ呼出文",
                        " プロシージャ参照文", " ‥", " フォーム・レポート制御文", " ‥", " グローバル変数使用文",
                        " モジュール変数使用文", " ローカル変数使用文", " ‥", " 変数定義文", " 定数定義文", " ‥",
                        " 未使用変数定義文", " 未使用定数定義文", " 代入のみの変数定義文", " ‥", " 未使用引数",
                        " 参照渡し引数への代入文", " ‥", " 複数変数定義文", " 複数定数定義文", " ‥", " 構造体定義文",
                        " 列挙型定義文", " ‥", " 未使用構造体定義文", " 未使用列挙型定義文", " ‥", " API定義文",
                        " 未使用API定義文", " ‥", " ディレクティブ"};
  const int data[] = {0, -1, 77, 2, 5, 77, 13, 18, 77, 6, 77, 14, 15, 16, 77, 3, 4, 77, 7,
                      10, 19, 77, 21, 20, 77, 11, 12, 77, 9, 17, 77, 22, 23, 77, 24, 25, 77, 8};
  ASSERT_EQ(kinds().ListCount(), int(std::size(rows)));
  for (int r = 0; r < kinds().ListCount(); ++r) {
    EXPECT_EQ(kinds().List(r), QString::fromUtf8(rows[r])) << r;
    EXPECT_EQ(kinds().ItemData(r), data[r]) << r;
  }
  EXPECT_EQ(kinds().ToolTipText(), QStringLiteral("検索対象項目を指定します"));
  EXPECT_TRUE(kinds().Font().Bold());
  struct Option {
    const char* group;
    int index;
    const char* caption;
    const char* tip;
  };
  const Option options[] = {
      {"FOp_SrcOp", 0, "&0 部分", ""},
      {"FOp_SrcOp", 1, "&1 完全", "語が完全一致する文を表示します"},
      {"FOp_SrcOp", 2, "&2 代入", "値を代入している文を表示します"},
      {"FOp_Scope", 0, "&3 プロシージャ", ""},
      {"FOp_Scope", 1, "&4 モジュール", ""},
      {"FOp_Scope", 2, "&5 プロジェクト", ""},
      {"FOp_CCmp", 0, "&6 テキスト", "大文字・小文字、全角・半角を区別しません"},
      {"FOp_CCmp", 1, "&7 バイナリ", "大文字・小文字、全角・半角を区別します"},
      {"FOp_Cond", 0, "&8 すべてを含む", "全ての文字列を含む文を対象とします"},
      {"FOp_Cond", 1, "&9 一部を含む", "いずれかの文字列を含む文を対象とします"},
  };
  for (const Option& o : options) {
    SCOPED_TRACE(o.caption);
    EXPECT_EQ(option(o.group, o.index).Caption(), QString::fromUtf8(o.caption));
    EXPECT_EQ(option(o.group, o.index).ToolTipText(), QString::fromUtf8(o.tip));
  }
  const Option checks[] = {
      {"FCk_MemDs", 0, "プロシージャ名", "プロシージャ名を表示しません"},
      {"FCk_ComSc", 0, "コメント文", "コメント文を検索の対象としません"},
      {"FCk_ComOc", 0, "コメントアウト文", "コメントアウト文(行頭に’が３個以上連続する文)を検索の対象としません"},
      // The constants box decides whether a double quote ends a word; its tip says so rather than repeat the
      // comment box's tip.
      {"FCk_CnsDs", 0, "定数", "ダブルクォーテーションを語の区切りとしません"},
  };
  for (const Option& o : checks) {
    SCOPED_TRACE(o.caption);
    EXPECT_EQ(check(o.group).Caption(), QString::fromUtf8(o.caption));
    EXPECT_EQ(check(o.group).ToolTipText(), QString::fromUtf8(o.tip));
  }
  QStringList captions;
  for (vb::forms::Control* c : window().Controls.all()) {
    if (auto* l = dynamic_cast<vb::forms::Label*>(c)) captions << l->Caption();
    if (auto* f = dynamic_cast<vb::forms::Frame*>(c)) captions << f->Caption();
  }
  for (const char* label : {" 検索対象 ", " 対象範囲 ", " 文字比較 ", " 複数文字列判定 ", " 表示項目 "})
    EXPECT_TRUE(captions.contains(QString::fromUtf8(label))) << label;
  struct Button {
    const char* name;
    int left, width;
  };
  for (const Button& b : {Button{"FBt_Start", 0, 1590}, Button{"FBt_Update", 1620, 1590}, Button{"FBt_Replace", 3240, 1590},
                          Button{"FBt_Redo", 4860, 1590}, Button{"FBt_SLine", 6480, 1590}, Button{"FBt_RevRH", 8100, 420}}) {
    auto* button = window().find<vb::forms::CommandButton>(QLatin1String(b.name));
    EXPECT_EQ(button->Left(), b.left) << b.name;
    EXPECT_EQ(button->Width(), b.width) << b.name;
    EXPECT_EQ(button->Height(), 360) << b.name;
    EXPECT_EQ(button->Container(), window().find<vb::forms::PictureBox>(QStringLiteral("FPc_CmdBF"))) << b.name;
  }
  EXPECT_EQ(window().find<vb::forms::CommandButton>(QStringLiteral("FBt_SLine"))->ToolTipText(),
            QStringLiteral("検索実行時のコード位置に戻ります"));
  // The fresh first view: text, partial, procedure, text comparison, all words, every box ticked.
  EXPECT_EQ(kinds().ListIndex(), 0);
  EXPECT_EQ(kinds().BackColor(), 0xFFFFFF);
  for (const auto& [group, index] : {std::pair{"FOp_SrcOp", 0}, std::pair{"FOp_Scope", 0}, std::pair{"FOp_CCmp", 0},
                                     std::pair{"FOp_Cond", 0}})
    EXPECT_TRUE(option(group, index).Value()) << group;
  for (const char* box : {"FCk_MemDs", "FCk_ComSc", "FCk_ComOc", "FCk_CnsDs"}) EXPECT_EQ(check(box).Value(), 1) << box;
  // A statement kind colours the list pale cyan.
  kinds().setListIndex(row(3));
  EXPECT_EQ(kinds().BackColor(), vb::forms::vbRGB(224, 255, 255));
}

// The search word sits on its frame's colour, the result background (so it reads as a box to type in, not a greyed
// one), and the caption "検索文字" is centred in its box both ways.
TEST_F(SearchWindowTest, TheSearchWordTakesItsFramesColourAndItsCaptionIsCentred) {
  Mod_SysInf::SysInf.set(store::SI::BkcSrc, 0xE0FFFF);
  window().Show();
  auto* holder = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_SrcWd"));
  EXPECT_EQ(holder->BackColor(), 0xE0FFFF);
  EXPECT_EQ(word().BackColor(), holder->BackColor());
  const QImage shot = word().widget()->grab().toImage();
  const qint64 c = holder->BackColor();
  EXPECT_EQ(shot.pixelColor(shot.width() - 2, shot.height() - 2), QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
  auto* box = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_SrcIx"));
  auto* caption = window().find<vb::forms::Label>(QStringLiteral("FLb_SrcWd"));
  EXPECT_EQ(caption->Left(), (box->ScaleWidth() - caption->Width()) / 2);
  EXPECT_EQ(caption->Top(), (box->ScaleHeight() - caption->Height()) / 2);
}

// The kinds list opens as far as the window's bottom allows: it asks for no more rows than fit between its own top
// and the window's bottom, and the taller the window, the more rows it asks for.
TEST_F(SearchWindowTest, TheKindsListAsksNoMoreRowsThanFitAboveTheWindowsBottom) {
  std::vector<int> rows;
  for (const int heightPx : {300, 600}) {
    SCOPED_TRACE(heightPx);
    Mod_Form::storeRect(QStringLiteral("Frm_Search"), {0, 0, 11400, float(heightPx * Frm_Shared::MMn_TwpPY)});
    window().Show();
    auto* combo = qobject_cast<QComboBox*>(kinds().widget());
    if (!combo) combo = kinds().widget()->findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    const QRect frame = combo->window()->frameGeometry();
    const int top = combo->mapToGlobal(QPoint(0, 0)).y();
    EXPECT_LE(top + combo->height() + combo->maxVisibleItems() * kinds().ItemHeight(), frame.bottom() + 1);
    rows.push_back(combo->maxVisibleItems());
    Forms::Unload(QStringLiteral("Frm_Search"));
  }
  EXPECT_LT(rows[0], rows[1]);
  EXPECT_LT(rows[1], kinds().ListCount());  // the list is longer than a 600-pixel window
}

// The open list itself ends at the window's bottom: the drop-down list keeps to the rows it is given instead of
// filling the screen's height.
TEST_F(SearchWindowTest, TheOpenKindsListEndsAtTheWindowsBottom) {
  Mod_Form::storeRect(QStringLiteral("Frm_Search"), {0, 0, 11400, float(300 * Frm_Shared::MMn_TwpPY)});
  window().Show();
  auto* combo = qobject_cast<QComboBox*>(kinds().widget());
  if (!combo) combo = kinds().widget()->findChild<QComboBox*>();
  ASSERT_TRUE(combo);
  inEventLoop([&] { QTest::mouseClick(combo, Qt::LeftButton); });
  QWidget* popup = combo->view()->window();
  ASSERT_TRUE(popup->isVisible());
  const QRect list(popup->mapToGlobal(QPoint(0, 0)), popup->size());
  EXPECT_LE(list.bottom(), combo->window()->frameGeometry().bottom());
  combo->hidePopup();
}

// The list-size button: its caption and tip at load by the setting, and after a click, whose tip names the switch
// the next click makes.
TEST_F(SearchWindowTest, ListSizeButtonCaptionAndTip) {
  struct Case {
    int setting;
    const char* caption;
    const char* tip;
    const char* captionAfter;
    const char* tipAfter;
  };
  for (const Case& c : {Case{1, "▲", "ビューサイズ調整を有効にします", "▼", "リストサイズ調整を無効にします"},
                        Case{0, "▼", "ビューサイズ調整を無効にします", "▲", "リストサイズ調整を有効にします"}}) {
    SCOPED_TRACE(c.setting);
    Mod_SysInf::SysInf.set(store::SI::SrcLMd, quint8(c.setting));
    window();
    auto* button = window().find<vb::forms::CommandButton>(QStringLiteral("FBt_RevRH"));
    EXPECT_EQ(button->Caption(), QString::fromUtf8(c.caption));
    EXPECT_EQ(button->ToolTipText(), QString::fromUtf8(c.tip));
    EXPECT_EQ(button->Font().Size(), 12.0);
    window().FBt_RevRH_Click();
    EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::SrcLMd), 1 - c.setting);
    EXPECT_EQ(button->Caption(), QString::fromUtf8(c.captionAfter));
    EXPECT_EQ(button->ToolTipText(), QString::fromUtf8(c.tipAfter));
    Forms::Unload(QStringLiteral("Frm_Search"));
  }
}

// The hit counter sits in the result area's top right corner: 45 twips from the top, 18 pixels from the right.
TEST_F(SearchWindowTest, HitCounterInTheTopRightCorner) {
  window().Show();
  option("FOp_Scope", 2).setValue(true);
  word().setText(QStringLiteral("word"));
  window().FBt_Start_Click();
  auto* counter = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_HitCn"));
  auto* base = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  ASSERT_TRUE(counter->Visible());
  EXPECT_EQ(window().find<vb::forms::Label>(QStringLiteral("FLb_HitCn"))->Caption(), QStringLiteral("( 3 ) "));
  EXPECT_EQ(counter->Top(), 45);
  EXPECT_EQ(counter->Left() + counter->Width(), base->ScaleWidth() - int(18 * Frm_Shared::MMn_TwpPX));
  word().setText(QStringLiteral("nothing-here"));
  window().FBt_Start_Click();
  EXPECT_FALSE(counter->Visible());
}

TEST_F(SearchWindowTest, OptionMatrixFollowsTheChosenKind) {
  window();
  option("FOp_SrcOp", 1).setValue(true);
  kinds().setListIndex(row(-1));  // pattern: match option back to partial and off, comparison stays on
  EXPECT_TRUE(option("FOp_SrcOp", 0).Value());
  EXPECT_FALSE(option("FOp_SrcOp", 1).Enabled());
  EXPECT_TRUE(option("FOp_CCmp", 1).Enabled());
  EXPECT_FALSE(check("FCk_CnsDs").Enabled());

  option("FOp_Scope", 0).setValue(true);
  Mod_SysInf::SysInf.set(store::SI::AScSc, 3);  // keep the scope...
  kinds().setListIndex(row(9));                  // ...but a module-level kind takes no procedure scope
  EXPECT_TRUE(option("FOp_Scope", 1).Value());
  EXPECT_FALSE(option("FOp_Scope", 0).Enabled());
  EXPECT_FALSE(check("FCk_ComOc").Enabled());

  kinds().setListIndex(row(18));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(option("FOp_Scope", i).Enabled());
  EXPECT_TRUE(option("FOp_Scope", 1).Value());

  word().setText(QStringLiteral("kept"));
  kinds().setListIndex(2);  // a separator row
  EXPECT_EQ(kinds().ItemData(2), 77);
  EXPECT_EQ(kinds().BackColor(), 0x80FFFF);
  // The view has no hits, so the relayout after the separator enables the start button again.
  EXPECT_TRUE(window().find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->Enabled());
  EXPECT_FALSE(check("FCk_MemDs").Enabled());
  EXPECT_EQ(word().Text(), QStringLiteral("kept"));
  kinds().setListIndex(0);  // a real kind restores the controls
  EXPECT_TRUE(option("FOp_Scope", 0).Enabled());
  EXPECT_TRUE(option("FOp_SrcOp", 2).Enabled());
  EXPECT_EQ(kinds().BackColor(), 0xFFFFFF);
}

// A comment search takes no "プロシージャ名" by its options, but once it has listed hits over a module or the
// project the box is offered, so that the member lines of the result can be hidden. Over a procedure, or without a
// hit, the box stays as the kind left it.
TEST_F(SearchWindowTest, AModuleOrProjectResultOffersProcedureNames) {
  struct Case {
    const char* name;
    const char* comment;  // the statement of line 2
    int scope;
    bool offered;
  };
  const Case cases[] = {
      {"hits over the project", "    ' note", 2, true},
      {"hits over the module", "    ' note", 1, true},
      {"hits over the procedure", "    ' note", 0, false},
      {"no hit over the project", "    x = 1", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule, Lines({"Sub A()", c.comment, "End Sub"})}});
    Caret(QStringLiteral("Mod"), 2);
    window().Show();
    QCoreApplication::processEvents();
    chooseKindByKeys(5);
    ASSERT_FALSE(check("FCk_MemDs").Enabled());
    clickOption("FOp_Scope", c.scope);
    ASSERT_TRUE(option("FOp_Scope", c.scope).Value());
    clickStart();
    ASSERT_EQ(View().MMn_SVwKd, 5);
    ASSERT_EQ(View().MMn_SVwHt > 0, c.comment[4] == '\'');
    EXPECT_EQ(check("FCk_MemDs").Enabled(), c.offered);
    window().Run_Focus_Timer();
    QCoreApplication::processEvents();
    EXPECT_EQ(check("FCk_MemDs").Enabled(), c.offered);
    Forms::Unload(QStringLiteral("Frm_Search"));
  }
}

// A separator row selects no kind: it switches every option off and colours the list, and the five commands then
// follow the current view alone, as they do for any row.
TEST_F(SearchWindowTest, SeparatorRowKeepsTheViewsCommands) {
  struct Case {
    const char* name;
    int scope;       // scope of the search before the separator is chosen; -1: no search
    int caretAfter;  // the caret's line when the separator is chosen
    bool start, update, replace;
  };
  const Case cases[] = {
      {"a view without hits", -1, 4, true, false, false},
      {"a procedure view with the caret in another procedure", 0, 8, true, true, true},
      {"a procedure view with the caret where it searched", 0, 4, false, true, true},
      {"a project view", 2, 8, false, true, true},
  };
  auto button = [this](const char* name) {
    return window().find<vb::forms::CommandButton>(QLatin1String(name))->Enabled();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Caret(QStringLiteral("Mod"), 4);
    window();
    word().setText(QStringLiteral("word"));
    if (c.scope >= 0) {
      option("FOp_Scope", c.scope).setValue(true);
      window().FBt_Start_Click();
      ASSERT_GT(View().MMn_SVwHt, 0);
    }
    Caret(QStringLiteral("Mod"), c.caretAfter);
    const int hits = View().MMn_SVwHt;
    const int scope = c.scope < 0 ? 0 : c.scope;
    const int separator = row(13) - 1;
    ASSERT_EQ(kinds().ItemData(separator), 77);
    kinds().setListIndex(separator);
    EXPECT_EQ(button("FBt_Start"), c.start);
    EXPECT_EQ(button("FBt_Update"), c.update);
    EXPECT_EQ(button("FBt_Replace"), c.replace);
    EXPECT_FALSE(button("FBt_Redo"));
    EXPECT_EQ(kinds().BackColor(), vb::forms::vbRGB(255, 255, 128));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(option("FOp_Scope", i).Enabled()) << i;
    EXPECT_TRUE(option("FOp_Scope", scope).Value());
    EXPECT_EQ(word().Text(), QStringLiteral("word"));
    EXPECT_EQ(View().MMn_SVwHt, hits);
    Forms::Unload(QStringLiteral("Frm_Search"));
  }
}

TEST_F(SearchWindowTest, KindChoiceSearchesAgainOnlyWhenTheSettingSaysSo) {
  window();
  kinds().setListIndex(row(24));
  EXPECT_TRUE(View().MMn_SVwTs.isEmpty());
  Mod_SysInf::SysInf.set(store::SI::ScOpt1, 1);
  kinds().setListIndex(row(3));
  EXPECT_FALSE(View().FRt_Text.isEmpty());
  EXPECT_EQ(View().MMn_SVwKd, 3);
}

TEST_F(SearchWindowTest, StartButtonShowsTheResultAndAClickJumpsToTheHit) {
  window();
  word().setText(QStringLiteral("word"));
  option("FOp_Scope", 2).setValue(true);
  window().FBt_Start_Click();
  ASSERT_EQ(View().MMn_SVwHt, 3);
  auto* box = window().resultBox(Mod_Search::MMn_SrcVw);
  ASSERT_TRUE(box);
  const QStringList lines = box->Text().split(QStringLiteral("\r\n"));
  // Line k shows item k + 1 of the hit list.
  const QStringList& items = View().FLs_Result;
  const int hitLine = hitLineOf(QStringLiteral("z = word"));
  ASSERT_GE(hitLine, 0);
  EXPECT_TRUE(lines.value(hitLine).contains(QStringLiteral("z = word")));
  Caret(QStringLiteral("Other"), 1);
  clickLine(hitLine);
  EXPECT_EQ(ide->ActiveCodePane()->CodeModule()->Name(), QString("Mod"));
  EXPECT_EQ(caretLine(), 8);

  // A module line does not move the code; a separator line (the second module's group) and the closing line only
  // give the pointer back; a click after a right click is refused.
  Caret(QStringLiteral("Other"), 2);
  clickLine(0);
  EXPECT_EQ(caretLine(), 2);
  for (int k = 0; k < items.size(); ++k) {
    const bool separator = k + 1 < items.size() && items[k + 1].endsWith(u'L');
    if (!separator && k + 1 != items.size()) continue;
    SCOPED_TRACE(k);
    vb::forms::Screen::setMousePointer(11);
    clickLine(k);
    EXPECT_EQ(vb::forms::Screen::MousePointer(), 0);
    EXPECT_EQ(caretLine(), 2);
  }
  box->MouseUp(4, 0, 0, 0);
  window().FRt_Result_Click();
  EXPECT_EQ(window().mouseButton(), 0);
}

// The window's messages go through the shared formatter: the "●" in orange, the message's line spacing and, in the
// no-hit note, the search word emphasised as a search target.
TEST_F(SearchWindowTest, NothingFoundAndStoppedMessagesAreFormatted) {
  window();
  option("FOp_Scope", 2).setValue(true);
  word().setText(QStringLiteral("nothing-here"));
  window().FBt_Start_Click();
  auto* box = window().resultBox(Mod_Search::MMn_SrcVw);
  ASSERT_TRUE(box);
  const vyxtest::MessageLook none = vyxtest::lookOf(*box, QStringLiteral("nothing-here"));
  EXPECT_TRUE(none.text.startsWith(QStringLiteral("●検索条件に該当する文はありません。")));
  EXPECT_TRUE(none.text.contains(QStringLiteral("　　［検索文字］ nothing-here")));
  EXPECT_EQ(none.markerColour, 0x0080FF);
  EXPECT_EQ(none.lineHeight, 20);
  EXPECT_TRUE(none.wordBold);

  // Declining the limit prompt stops the search.
  Mod_SysInf::SysInf.set(store::SI::SCMax, 1);
  word().setText(QStringLiteral("word"));
  window().FBt_Start_Click();
  ASSERT_FALSE(boxes.isEmpty());
  box = window().resultBox(Mod_Search::MMn_SrcVw);
  vyxtest::expectMessage(*box, QStringLiteral("●検索処理を中止しました。"));
}

// The no-hit message names the multi-word condition whenever the text splits into two words or more, even when
// one of them is empty, as after a trailing "|"; a single word leaves the line out.
TEST_F(SearchWindowTest, TheNoHitMessageNamesTheConditionOfEveryWordList) {
  struct Case {
    const char* text;
    int condition;          // the "複数文字列判定" button clicked
    const char* fifthLine;  // empty: no such line, the comparison line comes fifth
  };
  const Case cases[] = {
      {"nowhere", 0, ""},
      {"nowhere|", 0, "　　［合致条件］ すべてを含む"},
      {"nowhere|elsewhere", 1, "　　［合致条件］ いずれかをを含む"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    window().Show();
    QCoreApplication::processEvents();
    clickOption("FOp_Scope", 2);
    clickOption("FOp_Cond", c.condition);
    typeWord(QString::fromUtf8(c.text));
    clickStart();
    ASSERT_EQ(View().MMn_SVwHt, 0);
    const QStringList lines =
        window().resultBox(Mod_Search::MMn_SrcVw)->Text().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("●検索条件に該当する文はありません。")));
    EXPECT_EQ(lines[2], QStringLiteral("　　［検索文字］ ") + QString::fromUtf8(c.text));
    EXPECT_EQ(lines[3], QStringLiteral("　　［検索範囲］ プロジェクト"));
    const QString comparison = QStringLiteral("　　［文字比較］ 大文字・小文字、全角・半角を区別しない");
    if (*c.fifthLine) {
      EXPECT_EQ(lines[4], QString::fromUtf8(c.fifthLine));
      EXPECT_EQ(lines.value(5), comparison);
    } else {
      EXPECT_EQ(lines[4], comparison);
    }
    Forms::Unload(QStringLiteral("Frm_Search"));
  }
}

TEST_F(SearchWindowTest, AClickOnAHitLineSelectsTheHitInTheCode) {
  // The search window is the current tool window, as its command made it; jumps select the target word (SelWd).
  Mod_Main::MMn_TolFm = QStringLiteral("Frm_Search");
  window();
  word().setText(QStringLiteral("word"));
  option("FOp_Scope", 2).setValue(true);
  window().FBt_Start_Click();
  const int hitLine = hitLineOf(QStringLiteral("z = word"));
  ASSERT_GE(hitLine, 0);
  auto* edit = qobject_cast<QTextEdit*>(window().resultBox(Mod_Search::MMn_SrcVw)->widget());
  ASSERT_TRUE(edit);
  window().window()->show();
  const QPoint at = edit->cursorRect(QTextCursor(edit->document()->findBlockByNumber(hitLine))).center();
  Caret(QStringLiteral("Other"), 1);
  QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, at);
  // "    z = word & word": the first "word" of line 8 is selected, not only the line's first character reached.
  int sl, sc, el, ec;
  ide->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(ide->ActiveCodePane()->CodeModule()->Name(), QString("Mod"));
  EXPECT_EQ((std::array{sl, sc, el, ec}), (std::array{8, 9, 8, 13}));
}

// A scope the window chose by itself shows red for the search it is used in: picking another scope afterwards
// leaves the mark on the result shown, the next search takes it away, also one that an option change starts.
TEST_F(SearchWindowTest, TheRedMarkOfAnAutomaticScopeLastsUntilTheNextSearch) {
  window();
  window().window()->show();
  const qint64 red = 0x0000FF, text = vb::forms::kSystemColour | 8;
  struct Case {
    const char* name;
    int automaticSearch;  // "検索条件が変更されたとき自動で再検索する"
  };
  for (const Case& c : {Case{"a new search from the start button", 0}, Case{"a search on an option change", 1}}) {
    SCOPED_TRACE(c.name);
    Mod_SysInf::SysInf.set(store::SI::ScOpt1, 0);
    Mod_Post::MMn_ASrWd = QStringLiteral("word");
    Mod_Post::MMn_ASrSc = 0;
    Mod_Post::MMn_ASrKd = -1;  // no scope asked: the procedure, chosen by the window
    window().Get_Inform(QVariant());
    ASSERT_TRUE(option("FOp_Scope", 0).Value());
    EXPECT_EQ(option("FOp_Scope", 0).ForeColor(), red);
    // The user clicks the project scope: no search runs, the result shown is still the automatic scope's.
    QTest::mouseClick(option("FOp_Scope", 2).widget(), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(option("FOp_Scope", 2).Value());
    EXPECT_EQ(option("FOp_Scope", 0).ForeColor(), red);
    EXPECT_EQ(option("FOp_Scope", 2).ForeColor(), text);
    if (c.automaticSearch == 1) {
      Mod_SysInf::SysInf.set(store::SI::ScOpt1, 1);
      QTest::mouseClick(option("FOp_CCmp", 1).widget(), Qt::LeftButton, {}, QPoint(6, 6));
      ASSERT_EQ(View().MMn_SVwCm, 0);  // the comparison change searched again
      QTest::mouseClick(option("FOp_CCmp", 0).widget(), Qt::LeftButton, {}, QPoint(6, 6));
    } else {
      window().FBt_Start_Click();
    }
    EXPECT_EQ(View().MMn_SVwSc, 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(option("FOp_Scope", i).ForeColor(), text) << i;
  }
}

// Cancelling the question over a one-character word leaves no search: the view is shown and the search box has the
// focus at once. A search that an option change starts ends with the command buttons set for its result.
TEST_F(SearchWindowTest, TheStartEndsByShowingTheViewAndItsCommands) {
  Mod_SysInf::SysInf.set(store::SI::ParHt, 0);  // ask before a one-character word is searched as a whole word
  window().Show();
  QCoreApplication::processEvents();
  word().setText(QStringLiteral("x"));
  auto* start = window().find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"));
  ASSERT_TRUE(start->Enabled());
  Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString&, int) {
    boxes << text;
    return 2;  // Cancel
  };
  QTest::mouseClick(start->widget(), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("検索文字列が半角１桁です。"))) << boxes[0].toStdString();
  EXPECT_EQ(window().ActiveControl(), &word());
  EXPECT_EQ(View().MMn_SVwHt, 0);
  EXPECT_EQ(window().resultBox(Mod_Search::MMn_SrcVw)->Text(), QStringLiteral("●検索処理を中止しました。"));

  Mod_SysInf::SysInf.set(store::SI::ScOpt1, 1);
  word().setText(QStringLiteral("word"));
  auto* update = window().find<vb::forms::CommandButton>(QStringLiteral("FBt_Update"));
  auto* replace = window().find<vb::forms::CommandButton>(QStringLiteral("FBt_Replace"));
  ASSERT_FALSE(replace->Enabled());
  QTest::mouseClick(option("FOp_Scope", 2).widget(), Qt::LeftButton, {}, QPoint(6, 6));
  ASSERT_GT(View().MMn_SVwHt, 0);
  EXPECT_TRUE(update->Enabled());
  EXPECT_TRUE(replace->Enabled());
}

// The view list closed by moving the mouse away moves the picked view to the front of the order and gives it the
// focus; the conditions in the controls are left as the pick put them.
TEST_F(SearchWindowTest, ClosingTheViewListMovesThePickedViewForward) {
  const auto [first, second] = searchTwice();
  window().Show();
  QCoreApplication::processEvents();
  ASSERT_EQ(window().viewOrder().value(0), second);
  window().Dsp_Hst_Viw();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 2);
  list->ListItems().Item(2).setSelected(true);  // highlighted without a pick: nothing shown yet
  ASSERT_EQ(word().Text(), QStringLiteral("wor"));
  window().CallByName(QStringLiteral("Alg_Res_Viw"));
  QCoreApplication::processEvents();
  EXPECT_EQ(Mod_Search::MMn_SrcVw, first);
  EXPECT_EQ(window().viewOrder().mid(0, 2), (QList<int>{first, second}));
  EXPECT_EQ(word().Text(), QStringLiteral("wor"));
}

// A row clicked in the view list shows its view at once and stays the list's current row without its highlight;
// the order changes only when the list is left with the mouse, which then brings that view forward.
TEST_F(SearchWindowTest, AViewPickedInTheListStaysCurrentWithoutItsHighlight) {
  Mod_SysInf::SysInf.set(store::SI::AutVS, quint8(0));  // no picking by pointing
  const auto [first, second] = searchTwice();
  window().Show();
  QCoreApplication::processEvents();
  window().Dsp_Hst_Viw();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 2);
  const QPoint row2 = list->view()->visualRect(list->model()->index(1, 0)).center();
  inEventLoop([&] { QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, row2); });
  EXPECT_EQ(Mod_Search::MMn_SrcVw, first);
  EXPECT_EQ(window().viewOrder().mid(0, 2), (QList<int>{second, first}));
  EXPECT_TRUE(list->Visible());
  EXPECT_EQ(list->CurrentItem(), &list->ListItems().Item(2));
  EXPECT_FALSE(list->ListItems().Item(2).Selected());
  window().CallByName(QStringLiteral("Alg_Res_Viw"));
  QCoreApplication::processEvents();
  EXPECT_EQ(Mod_Search::MMn_SrcVw, first);
  EXPECT_EQ(window().viewOrder().mid(0, 2), (QList<int>{first, second}));
}

// After a view was picked in the view list (the list closed by Enter), a word typed over its result opens a fresh,
// empty view of the text kind; Ctrl+S is no key of the window and leaves it so, without a message. The window's
// keys for the search, Ctrl+F and Alt+F, and the button's access key Alt+S search the typed word into that view.
TEST_F(SearchWindowTest, AWordTypedAfterAViewWasPickedInTheListIsSearchedByTheWindowsKeys) {
  Mod_SysInf::SysInf.set(store::SI::AutVS, quint8(0));  // no picking by pointing
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  for (const Case& c : {Case{"Ctrl+F", Qt::Key_F, Qt::ControlModifier}, Case{"Alt+F", Qt::Key_F, Qt::AltModifier},
                        Case{"Alt+S", Qt::Key_S, Qt::AltModifier}}) {
    SCOPED_TRACE(c.name);
    window().Show();
    QApplication::setActiveWindow(window().window());
    QCoreApplication::processEvents();
    clickOption("FOp_Scope", 2);
    typeWord(QStringLiteral("word"));
    clickStart();
    typeWord(QStringLiteral("wor"));
    clickStart();
    const auto views = [] {
      int n = 0;
      for (const auto& slot : Mod_Search::MMn_SrcSl) n += slot.MMn_SVwHt > 0 ? 1 : 0;
      return n;
    };
    ASSERT_EQ(views(), 2);
    window().FPc_Base_Resize();
    window().Dsp_Hst_Viw();
    auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
    ASSERT_TRUE(list->Visible());
    const QPoint row2 = list->view()->visualRect(list->model()->index(1, 0)).center();
    inEventLoop([&] { QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, row2); });
    inEventLoop([&] { QTest::keyClick(list->view(), Qt::Key_Return); });
    ASSERT_FALSE(list->Visible());
    ASSERT_EQ(View().MMn_SVwWd, QStringLiteral("word"));
    word().widget()->setFocus();
    word().setSelStart(int(word().Text().size()));
    QTest::keyClicks(word().widget(), QStringLiteral("x"));
    ASSERT_EQ(word().Text(), QStringLiteral("wordx"));
    EXPECT_EQ(View().MMn_SVwHt, 0);
    boxes.clear();
    const int fresh = Mod_Search::MMn_SrcVw;
    QTest::keyClick(word().widget(), Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Mod_Search::MMn_SrcVw, fresh);
    EXPECT_EQ(View().MMn_SVwHt, 0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(views(), 2);
    EXPECT_TRUE(window().resultBox(Mod_Search::MMn_SrcVw)->Text().isEmpty());
    typeWord(QStringLiteral("ord"));  // a word with hits, typed into the fresh view
    QTest::keyClick(word().widget(), c.key, c.modifiers);
    QCoreApplication::processEvents();
    EXPECT_EQ(Mod_Search::MMn_SrcVw, fresh);
    EXPECT_GT(View().MMn_SVwHt, 0);
    EXPECT_EQ(View().MMn_SVwWd, QStringLiteral("ord"));
    EXPECT_EQ(views(), 3);
    Forms::Unload(QStringLiteral("Frm_Search"));
    Mod_Search::reset();
  }
}

// The window as a user sees it after a search over the project: its command area and the coloured result.
TEST_F(SearchWindowTest, ScreenshotOfTheColouredResult) {
  Frm_Shared::MMn_SysFN = QStringLiteral("IPAPGothic");
  window().Move(0, 0, 12000, 7500);
  word().setText(QStringLiteral("word"));
  option("FOp_Scope", 2).setValue(true);
  window().FBt_Start_Click();
  ASSERT_EQ(View().MMn_SVwHt, 3);
  vyxtest::shoot(window().window(), QStringLiteral("search"), 6);
  // The hits are painted in the hit colour: the result box holds a colour that no plain text has.
  auto* box = window().resultBox(Mod_Search::MMn_SrcVw);
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->TextRTF().contains(QStringLiteral("\\colortbl"))) << "an uncoloured result";
}

TEST_F(SearchWindowTest, EnterJumpsOnlyAfterALeftClickOrASecondEnter) {
  window();
  word().setText(QStringLiteral("word"));
  option("FOp_Scope", 1).setValue(true);
  window().FBt_Start_Click();
  auto* box = window().resultBox(Mod_Search::MMn_SrcVw);
  const int hitLine = hitLineOf(QStringLiteral("x = word"));
  ASSERT_GE(hitLine, 0);
  const QString text = box->Text();
  int pos = 0;
  for (int i = 0; i < hitLine; ++i) pos = int(text.indexOf(QStringLiteral("\r\n"), pos)) + 2;
  Caret(QStringLiteral("Mod"), 8);
  box->setSelStart(pos);
  int key = 13;
  box->KeyUp(key, 0);  // the first Enter after loading only arms the key
  EXPECT_EQ(caretLine(), 8);
  key = 13;
  box->KeyUp(key, 0);
  EXPECT_EQ(caretLine(), 4);
}

// The keys of the result box: after a click on one hit, the arrow keys move the caret to another line and Enter
// jumps to the hit there.
TEST_F(SearchWindowTest, ArrowKeysMoveTheResultCaretAndEnterJumpsToTheHitReached) {
  window();
  window().window()->show();
  word().setText(QStringLiteral("word"));
  option("FOp_Scope", 1).setValue(true);
  Caret(QStringLiteral("Mod"), 1);
  window().FBt_Start_Click();
  auto* box = window().resultBox(Mod_Search::MMn_SrcVw);
  ASSERT_TRUE(box);
  auto* edit = qobject_cast<QTextEdit*>(box->widget());
  ASSERT_TRUE(edit);
  const int first = hitLineOf(QStringLiteral("x = word")), second = hitLineOf(QStringLiteral("z = word"));
  ASSERT_GE(first, 0);
  ASSERT_GT(second, first);
  // The user clicks the second hit's line with the mouse.
  const QRect line = edit->cursorRect(QTextCursor(edit->document()->findBlockByNumber(second)));
  QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(line.left() + 40, line.center().y()));
  ASSERT_EQ(caretLine(), 8);
  // Up to the first hit's line, then Enter.
  edit->setFocus();
  for (int i = first; i < second; ++i) QTest::keyClick(edit, Qt::Key_Up);
  EXPECT_EQ(edit->textCursor().blockNumber(), first);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(caretLine(), 4);
}

// A click jumps only as a plain left click on a line of a procedure that still exists: with a modifier held or
// text selected in the result nothing moves; a hit of a procedure deleted since the search tells the user to update.
TEST_F(SearchWindowTest, ClicksThatDoNotJump) {
  window();
  word().setText(QStringLiteral("word"));
  option("FOp_Scope", 2).setValue(true);
  window().FBt_Start_Click();
  const int hitLine = hitLineOf(QStringLiteral("w = word"));
  ASSERT_GE(hitLine, 0);
  auto* box = window().resultBox(Mod_Search::MMn_SrcVw);
  for (int vk : {win32::VK_CONTROL, win32::VK_SHIFT, win32::VK_MENU}) {
    SCOPED_TRACE(vk);
    Caret(QStringLiteral("Mod"), 8);
    win32::InputState::setKeyDown(vk, true);
    clickLine(hitLine);
    win32::InputState::setKeyDown(vk, false);
    EXPECT_EQ(ide->ActiveCodePane()->CodeModule()->Name(), QString("Mod"));
    EXPECT_EQ(caretLine(), 8);
  }
  // A drag that selected text.
  const QString text = box->Text();
  int pos = 0;
  for (int i = 0; i < hitLine; ++i) pos = int(text.indexOf(QStringLiteral("\r\n"), pos)) + 2;
  box->setSelStart(pos);
  box->setSelLength(3);
  box->MouseUp(1, 0, 0, 0);
  window().FRt_Result_Click();
  EXPECT_EQ(ide->ActiveCodePane()->CodeModule()->Name(), QString("Mod"));
  // The hit's procedure is gone: the message names it and asks for an update; the code caret stays.
  vbe::CodeModule* other = Code(QStringLiteral("Other"));
  other->DeleteLines(1, other->CountOfLines());
  boxes.clear();
  Caret(QStringLiteral("Mod"), 8);
  clickLine(hitLine);
  ASSERT_EQ(boxes.size(), 1);
  // The message box routine lays each "|" part out as a line of its own, without its padding blanks.
  QStringList parts = boxes[0].split(QStringLiteral("\r\n"));
  for (QString& part : parts) part = part.trimmed();
  EXPECT_EQ(parts.join(u'|'), QStringLiteral("指定されたモジュール(Other）内の|プロシージャ(C）を参照できません。|"
                                             "「表示更新（&U)」を実行してください。|現象が解消されないときは、|"
                                             "「プロジェクト情報取得処理」を実行してください。"));
  EXPECT_EQ(ide->ActiveCodePane()->CodeModule()->Name(), QString("Mod"));
  EXPECT_EQ(caretLine(), 8);
  // The result box's caret still went to the start of the clicked line.
  EXPECT_EQ(box->SelStart(), [&] {
    int p = 0;
    for (int i = 0; i < hitLine; ++i) p = int(text.indexOf(QStringLiteral("\r\n"), p)) + 2;
    return p;
  }());
}

// A hit in the declarations section jumps like any other: to its line while the module is there; once the module
// is gone, the click tells the user to update and the code caret stays.
TEST_F(SearchWindowTest, AClickOnADeclarationsHitTestsThatItsModuleStillExists) {
  struct Case {
    const char* name;
    bool removeModule;
    const char* message;
    const char* caretModule;
    int caretLine;
  };
  const std::vector<Case> cases = {
      {"module there", false, "", "Mod", 2},
      {"module removed", true,
       "指定されたモジュール(Mod）内の|プロシージャ(%Declare）を参照できません。|「表示更新（&U)」を実行してください。|"
       "現象が解消されないときは、|「プロジェクト情報取得処理」を実行してください。",
       "Other", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window();
    word().setText(QStringLiteral("String"));
    option("FOp_Scope", 2).setValue(true);
    window().FBt_Start_Click();
    const int hitLine = hitLineOf(QStringLiteral("Private s As String"));
    ASSERT_GE(hitLine, 0);
    Caret(QStringLiteral("Other"), 3);
    if (c.removeModule)
      ide->ActiveVBProject()->VBComponents().Remove(ide->ActiveVBProject()->VBComponents().find(QStringLiteral("Mod")));
    boxes.clear();
    clickLine(hitLine);
    QStringList parts = boxes.value(0).split(QStringLiteral("\r\n"));
    for (QString& part : parts) part = part.trimmed();
    EXPECT_EQ(parts.join(u'|'), QString::fromUtf8(c.message));
    EXPECT_EQ(ide->ActiveCodePane()->CodeModule()->Name(), QString::fromUtf8(c.caretModule));
    EXPECT_EQ(caretLine(), c.caretLine);
  }
}

// A click on a module's line of the result only puts the result box's caret at that line's start: nothing is
// selected and the code window does not move.
TEST_F(SearchWindowTest, AClickOnAModuleLineMovesOnlyTheResultCaret) {
  window();
  word().setText(QStringLiteral("word"));
  option("FOp_Scope", 2).setValue(true);
  window().FBt_Start_Click();
  const QStringList& items = View().FLs_Result;
  int moduleLine = -1;
  for (int k = 1; k < items.size() && moduleLine < 0; ++k)
    if (items[k].endsWith(QStringLiteral(" M")) && items[k].contains(QStringLiteral("Other"))) moduleLine = k - 1;
  ASSERT_GE(moduleLine, 0);
  auto* box = window().resultBox(Mod_Search::MMn_SrcVw);
  const QString text = box->Text();
  int start = 0;
  for (int i = 0; i < moduleLine; ++i) start = int(text.indexOf(QStringLiteral("\r\n"), start)) + 2;
  Caret(QStringLiteral("Mod"), 8);
  clickLine(moduleLine);
  EXPECT_EQ(ide->ActiveCodePane()->CodeModule()->Name(), QString("Mod"));
  EXPECT_EQ(caretLine(), 8);
  EXPECT_EQ(box->SelStart(), start);
  EXPECT_EQ(box->SelLength(), 0);
}

// The result's pop-up menu: none over an empty result; the copy items and their separator only for a result with
// hits, the Word item only when results are copied as rich text; the command items as enabled as their buttons.
TEST_F(SearchWindowTest, PopUpMenuOffersCopyOnlyForHits) {
  auto menu = [this](const char* name, std::optional<int> i = {}) {
    return window().find<vb::forms::Menu>(QLatin1String(name), i);
  };
  int shown = 0;
  bool flagWhileOpen = false;
  vb::forms::setPopupRunner([&](QMenu&, const QPoint&) {
    ++shown;
    flagWhileOpen = Mod_Main::MMn_PMnFg;
  });
  window();
  window().Dsp_PUp_Mnu();
  EXPECT_EQ(shown, 0);  // nothing in the result box yet
  option("FOp_Scope", 2).setValue(true);
  word().setText(QStringLiteral("nothing-here"));
  window().FBt_Start_Click();
  window().Dsp_PUp_Mnu();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(flagWhileOpen);
  EXPECT_FALSE(Mod_Main::MMn_PMnFg);
  EXPECT_FALSE(menu("FMn_Clip", 0)->Visible());
  EXPECT_FALSE(menu("FMn_Clip", 1)->Visible());
  EXPECT_FALSE(menu("FMn_SepPC")->Visible());
  word().setText(QStringLiteral("word"));
  window().FBt_Start_Click();
  struct Case {
    int richText;
    bool word;
  };
  for (const Case& c : {Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.richText);
    Mod_SysInf::SysInf.set(store::SI::CCpSc, quint8(c.richText));
    window().Dsp_PUp_Mnu();
    EXPECT_TRUE(menu("FMn_Clip", 0)->Visible());
    EXPECT_TRUE(menu("FMn_SepPC")->Visible());
    EXPECT_EQ(menu("FMn_Clip", 1)->Visible(), c.word);
  }
  EXPECT_EQ(menu("FMn_Clip", 0)->Caption(), QStringLiteral("クリップボードにコピー"));
  EXPECT_EQ(menu("FMn_Clip", 1)->Caption(), QStringLiteral("Wordにエクスポート"));
  const std::pair<const char*, const char*> mirrors[] = {{"FMn_Start", "FBt_Start"},
                                                         {"FMn_Update", "FBt_Update"},
                                                         {"FMn_Replace", "FBt_Replace"},
                                                         {"FMn_Redo", "FBt_Redo"},
                                                         {"FMn_SLine", "FBt_SLine"}};
  for (const auto& [item, button] : mirrors)
    EXPECT_EQ(menu(item)->Enabled(), window().find<vb::forms::CommandButton>(QLatin1String(button))->Enabled()) << item;
  // A right click opens it, except while a separator row of the kinds list is chosen.
  auto* box = window().resultBox(Mod_Search::MMn_SrcVw);
  shown = 0;
  box->MouseUp(2, 0, 0, 0);
  EXPECT_EQ(shown, 1);
  kinds().setListIndex(2);
  box->MouseUp(2, 0, 0, 0);
  EXPECT_EQ(shown, 1);
  vb::forms::setPopupRunner(nullptr);
}

// The window's shortcut keys act on release with exactly Ctrl or exactly Alt held; Ctrl+U searches again even
// while the update button is off.
TEST_F(SearchWindowTest, ShortcutKeysNeedExactlyCtrlOrAlt) {
  window();
  option("FOp_Scope", 2).setValue(true);
  word().setText(QStringLiteral("word"));
  struct Case {
    const char* name;
    int key;
    int shift;  // 1 Shift, 2 Ctrl, 4 Alt
    bool searches;
  };
  const std::vector<Case> cases = {{"Ctrl+Shift+F", 'F', 3, false}, {"F alone", 'F', 0, false},
                                   {"Ctrl+F", 'F', 2, true},        {"Alt+F", 'F', 4, true},
                                   {"Ctrl+U", 'U', 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mod_Search::reset();
    Forms::Unload(QStringLiteral("Frm_Search"));
    option("FOp_Scope", 2).setValue(true);
    word().setText(QStringLiteral("word"));
    ASSERT_FALSE(window().find<vb::forms::CommandButton>(QStringLiteral("FBt_Update"))->Enabled());
    Qt::KeyboardModifiers mods;
    if (c.shift & 1) mods |= Qt::ShiftModifier;
    if (c.shift & 2) mods |= Qt::ControlModifier;
    if (c.shift & 4) mods |= Qt::AltModifier;
    int key = c.key;
    window().KeyUp(key, c.shift);
    EXPECT_EQ(!View().MMn_SVwTs.isEmpty(), c.searches);
    EXPECT_EQ(View().MMn_SVwHt, c.searches ? 3 : 0);
  }
}

TEST_F(SearchWindowTest, TypingIntoTheResultGoesToTheSearchWord) {
  window();
  word().setText(QStringLiteral("word"));
  window().FBt_Start_Click();
  auto* box = window().resultBox(Mod_Search::MMn_SrcVw);
  // KeyAscii as the forms run time passes it: a double-byte character as its code page 932 value.
  const int fullStop = vb::forms::keyAscii(QStringLiteral("。")), hiragana = vb::forms::keyAscii(QStringLiteral("あ"));
  ASSERT_LT(fullStop, 0);
  for (int ch : {int('a'), 27, int('b'), fullStop, hiragana}) {
    int k = ch;
    box->KeyPress(k);
    EXPECT_EQ(k, 0);
  }
  // The ideographic full stop typed on the result becomes "."; any other character goes on as typed.
  EXPECT_EQ(word().Text(), QStringLiteral("ab.あ"));
}

// A letter typed on the shown result moves the focus to the search word with the caret behind the letter; the
// next letters go on there. That focus leaves nothing pending: coming back to the search word later selects its
// whole text.
TEST_F(SearchWindowTest, ALetterTypedOnTheResultLeavesTheSearchWordsNextFocusSelectingItsText) {
  window().Show();
  word().setText(QStringLiteral("word"));
  window().FBt_Start_Click();
  QCoreApplication::processEvents();
  auto* edit = qobject_cast<QTextEdit*>(window().resultBox(Mod_Search::MMn_SrcVw)->widget());
  ASSERT_TRUE(edit);
  edit->setFocus();
  QCoreApplication::processEvents();
  inEventLoop([&] { QTest::keyClick(edit, 'a'); });
  QCoreApplication::processEvents();
  ASSERT_EQ(word().Text(), QStringLiteral("a"));
  EXPECT_EQ(word().SelStart(), 1);
  EXPECT_EQ(word().SelLength(), 0);
  EXPECT_FALSE(Frm_Shared::MMn_NoSel);
  inEventLoop([&] { QTest::keyClick(QApplication::focusWidget(), 'b'); });
  QCoreApplication::processEvents();
  ASSERT_EQ(word().Text(), QStringLiteral("ab"));
  kinds().SetFocus();
  QCoreApplication::processEvents();
  word().SetFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(word().SelStart(), 0);
  EXPECT_EQ(word().SelLength(), 2);
}

TEST_F(SearchWindowTest, RequestFromTheCodeWindowRunsAWholeWordSearch) {
  window();
  Mod_Post::MMn_ASrWd = QStringLiteral("word");
  Mod_Post::MMn_ASrSc = 1;
  Mod_Post::MMn_ASrKd = -1;
  window().Get_Inform(QVariant());
  EXPECT_TRUE(Mod_Post::MMn_ASrWd.isEmpty());
  EXPECT_EQ(View().MMn_SVwKd, 1);
  EXPECT_EQ(View().MMn_SVwSc, 0);  // a negative scope is the procedure, chosen automatically
  EXPECT_EQ(option("FOp_Scope", 0).ForeColor(), 0x0000FF);  // and shown in red
  EXPECT_EQ(word().Text(), QString("word"));
  EXPECT_EQ(Hits(), (QStringList{"Mod:2:x = word"}));

  // A reference request for the caret's procedure selects the reference row.
  Caret(QStringLiteral("Other"), 2);
  Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule, Lines({"Sub A()", "    Call B", "End Sub", "Sub B()", "End Sub"})}});
  Caret(QStringLiteral("Mod"), 4);
  Mod_Post::MMn_ASrFg = true;
  window().Get_Inform(QVariant());
  EXPECT_FALSE(Mod_Post::MMn_ASrFg);
  EXPECT_EQ(kinds().ListIndex(), window().refRow());
  EXPECT_NE(option("FOp_Scope", 0).ForeColor(), 0x0000FF);
  EXPECT_EQ(View().MMn_SVwKd, 18);
  EXPECT_TRUE(Hits().contains(QStringLiteral("Mod:2:Call B")));
}

// With the tool windows' menus shown ("機能(&F)" and "ヘルプ(&H)" among their titles), Alt+F still starts the search
// and Alt+H the replacement, as the window's keys: neither menu opens.
TEST_F(SearchWindowTest, AltFSearchesAndAltHReplacesWhileTheMenusAreShown) {
  Mod_SysInf::SysInf.set(store::SI::WinDs1, 1);
  Frm_Search& f = window();
  f.Show();
  QMenuBar* bar = f.window()->findChild<QMenuBar*>();
  ASSERT_TRUE(bar && bar->isVisible()) << "the menus are not shown";
  QStringList dialogs;
  vb::forms::setModalRunner([&](vb::forms::Form& d) {
    dialogs << d.Name();
    Forms::Unload(d);
  });
  option("FOp_Scope", 2).setValue(true);
  word().setText(QStringLiteral("word"));
  struct Case {
    const char* what;
    Qt::Key key;
    bool searched;
    QStringList dialogs;
  };
  const Case cases[] = {{"Alt+F", Qt::Key_F, true, {}}, {"Alt+H", Qt::Key_H, false, {QStringLiteral("Frm_Replace")}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.clear();
    const int before = int(Hits().size());
    QApplication::setActiveWindow(f.window());
    word().widget()->setFocus();
    QWidget* keys = QApplication::focusWidget();
    ASSERT_TRUE(keys);
    const QString opened = chordOpensMenu(keys, f.window(), Qt::Key_Alt, c.key, Qt::AltModifier);
    EXPECT_EQ(opened, QString());
    if (c.searched) {
      EXPECT_EQ(before, 0);
      EXPECT_EQ(Hits().size(), 3);
    }
    EXPECT_EQ(dialogs, c.dialogs);
  }
  vb::forms::setModalRunner({});
}

// A pending request whose refresh needs an analysis that the programmer cancels from the progress window: the
// search window closes, and the request stays as it was for a later refresh (nothing of it is consumed).
TEST_F(SearchWindowTest, AnAnalysisCancelledFromItsProgressWindowClosesTheWindowAndKeepsTheRequest) {
  Frm_Search& f = window();
  Mod_Ref::Use_Frm_GetIf();
  Mod_Ref::MRf_Opt.LinSec = 0;  // every run is a long one: the progress window shows
  Mod_Ref::MRf_ReAnl = true;
  Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString&, int) {
    boxes << text;
    return 6;  // Yes: stop the analysis
  };
  bool cancelled = false;
  Srv_Links::doEvents = [&] {
    auto* progress = dynamic_cast<Frm_GetIf*>(Forms::Find(QStringLiteral("Frm_GetIf")));
    if (cancelled || !progress || !progress->Visible()) return;
    cancelled = true;
    QTest::mouseClick(progress->FBt_CanAn.widget(), Qt::LeftButton);
  };
  Mod_Post::MMn_ASrWd = QStringLiteral("word");
  Mod_Post::MMn_ASrSc = 1;
  Mod_Post::MMn_ASrKd = -1;
  Mod_Post::MMn_ASrFg = true;
  f.Get_Inform(QVariant());
  Srv_Links::doEvents = nullptr;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(cancelled) << "no progress window";
  EXPECT_TRUE(Mod_Ref::MRf_CanFg);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Search")));
  EXPECT_EQ(Mod_Post::MMn_ASrWd, QStringLiteral("word"));
  EXPECT_EQ(Mod_Post::MMn_ASrSc, 1);
  EXPECT_EQ(Mod_Post::MMn_ASrKd, -1);
  EXPECT_TRUE(Mod_Post::MMn_ASrFg);
  EXPECT_EQ(Mod_Search::View().FLs_Result.size(), 0);  // no search ran
}

// A word selected in the code window: with the default settings a plain click or drag (a left-button release
// without a double-click) does not search, a double-click selection or a selection by keys does; a selection of
// several words is searched as one; a held modifier key picks the scope.
TEST_F(SearchWindowTest, SelectedWordInTheCodeSearchesByTheSettingsAndKeys) {
  window();
  struct Case {
    const char* name;
    int line, from, to;   // the selection in Mod
    int message;          // the hook's last message record: 514 a left-button release, 0 a key
    bool doubleClick;
    int modifier;         // virtual key held, 0 none
    bool searches;
    const char* text;     // the search box afterwards
    int scope;            // -1: not checked
  };
  const std::vector<Case> cases = {
      {"drag", 4, 9, 13, 514, false, 0, false, "", -1},
      {"double-click", 4, 9, 13, 514, true, 0, true, "word", -1},
      {"keys", 8, 9, 13, 0, false, 0, true, "word", -1},
      {"two words", 4, 5, 13, 0, false, 0, true, "x = word|", -1},
      {"Ctrl", 4, 9, 13, 0, false, win32::VK_CONTROL, true, "word", 0},
      {"Shift", 4, 9, 13, 0, false, win32::VK_SHIFT, true, "word", 1},
      {"Alt", 4, 9, 13, 0, false, win32::VK_MENU, true, "word", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mod_Search::reset();
    Forms::Unload(QStringLiteral("Frm_Search"));
    window();
    word().setText(QString());
    Caret(QStringLiteral("Mod"), c.line);
    ide->ActiveCodePane()->SetSelection(c.line, c.from, c.line, c.to);
    Mod_Post::MPs_MsgCd = c.message;
    Mod_Post::MPs_DblCk = c.doubleClick;
    Mod_Post::MPs_SamSl = false;
    if (c.modifier) win32::InputState::setKeyDown(c.modifier, true);
    window().Get_Inform(QVariant());
    if (c.modifier) win32::InputState::setKeyDown(c.modifier, false);
    EXPECT_EQ(!View().MMn_SVwTs.isEmpty(), c.searches);
    EXPECT_EQ(word().Text(), QString::fromUtf8(c.text));
    if (c.scope >= 0) {
      EXPECT_EQ(View().MMn_SVwSc, c.scope);
    }
    if (c.doubleClick) {
      EXPECT_FALSE(Mod_Post::MPs_DblCk);
    }
  }
  Mod_Post::MPs_MsgCd = 0;
}

// A word without a definition selected in the code: the procedure scope, or with "SrcSE" 1 the scope selected
// before, shown red as chosen by the window. The same word selected again while its hits are shown in that scope
// searches nothing; selected again by a double-click it is searched again.
TEST_F(SearchWindowTest, AWordWithoutADefinitionTakesItsScopeByTheSettingAndTheSameWordWaitsForADoubleClick) {
  QDateTime clock(QDate(2026, 12, 18), QTime(9, 0, 0));
  Srv_Links::now = [&clock] { return clock; };
  const qint64 red = 0x0000FF;
  for (const int setting : {0, 1}) {
    SCOPED_TRACE(setting);
    Mod_SysInf::SysInf.set(store::SI::SrcSE, quint8(setting));
    window();
    option("FOp_Scope", 1).setValue(true);
    const auto selectWord = [&](bool doubleClick) {
      clock = clock.addSecs(5);
      Caret(QStringLiteral("Mod"), 4);
      ide->ActiveCodePane()->SetSelection(4, 9, 4, 13);  // "word", which nothing defines
      Mod_Post::MPs_MsgCd = doubleClick ? 514 : 0;  // the release of a double-click, or keys
      Mod_Post::MPs_DblCk = doubleClick;
      Mod_Post::MPs_SamSl = false;
      window().Get_Inform(QVariant());
    };
    selectWord(false);
    const int scope = setting == 0 ? 0 : 1;
    ASSERT_FALSE(View().MMn_SVwTs.isEmpty());
    EXPECT_EQ(View().MMn_SVwWd, QStringLiteral("word"));
    EXPECT_EQ(View().MMn_SVwSc, scope);
    EXPECT_EQ(option("FOp_Scope", scope).ForeColor(), red);
    const QString searched = View().MMn_SVwTs;
    selectWord(false);
    EXPECT_EQ(View().MMn_SVwTs, searched) << "searched again";
    selectWord(true);
    EXPECT_NE(View().MMn_SVwTs, searched) << "not searched again";
    EXPECT_EQ(View().MMn_SVwSc, scope);
    EXPECT_FALSE(Mod_Post::MPs_DblCk);
    Forms::Unload(QStringLiteral("Frm_Search"));
    Mod_Search::reset();
  }
  Mod_Post::MPs_MsgCd = 0;
  Srv_Links::now = nullptr;
}

// Code typed in the searched procedure after the search: the next refresh shows the banner and takes replacement
// away from that view.
TEST_F(SearchWindowTest, CodeChangedAfterTheSearchShowsTheBanner) {
  window();
  option("FOp_Scope", 0).setValue(true);
  word().setText(QStringLiteral("word"));
  window().FBt_Start_Click();
  ASSERT_TRUE(View().MMn_SVwRp);
  auto* banner = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_ChgMM"));
  EXPECT_FALSE(banner->Visible());
  Srv_Links::now = [] { return QDateTime(QDate(2099, 1, 1), QTime(0, 0, 0)); };
  Caret(QStringLiteral("Mod"), 5);
  Get_ACp_Inf();
  Upd_Edt_Inf();
  Srv_Links::now = nullptr;
  window().Get_Inform(QVariant());
  EXPECT_TRUE(View().MMn_SVwCh);
  EXPECT_TRUE(banner->Visible());
  // The result box ends the banner's height above the bottom of the result area; the banner fills that strip.
  auto* base = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  auto* box = window().resultBox(Mod_Search::MMn_SrcVw);
  EXPECT_EQ(banner->Height(), 360);
  EXPECT_EQ(box->Top() + box->Height(), base->ScaleHeight() - banner->Height());
  EXPECT_FALSE(View().MMn_SVwRp);
  EXPECT_FALSE(window().find<vb::forms::CommandButton>(QStringLiteral("FBt_Replace"))->Enabled());
  auto* text = window().find<vb::forms::Label>(QStringLiteral("FLb_SelMM"));
  EXPECT_EQ(text->Caption(),
            QStringLiteral("検索結果表示後にコードが変更されました。以降、正確なコード位置を表示できないことがあります。"));
  // The banner shows its mark, whole inside the strip, with the text beside it.
  auto* mark = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_SelIM"));
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->Container(), banner);
  EXPECT_FALSE(mark->Picture().isNull());
  EXPECT_TRUE(mark->widget()->isVisibleTo(banner->widget()));
  EXPECT_GT(mark->Width(), 0);
  EXPECT_GT(mark->Height(), 0);
  EXPECT_GE(mark->Left(), 0);
  EXPECT_GE(mark->Top(), 0);
  EXPECT_LE(mark->Top() + mark->Height(), banner->ScaleHeight());
  EXPECT_LE(mark->Left() + mark->Width(), text->Left());
  // Searching the view again (in the second of the change) starts it afresh: no banner, replaceable again.
  Srv_Links::now = [] { return QDateTime(QDate(2099, 1, 1), QTime(0, 0, 0)); };
  window().FBt_Start_Click();
  window().Get_Inform(QVariant());
  Srv_Links::now = nullptr;
  EXPECT_FALSE(View().MMn_SVwCh);
  EXPECT_FALSE(banner->Visible());
  EXPECT_TRUE(View().MMn_SVwRp);
  EXPECT_TRUE(window().find<vb::forms::CommandButton>(QStringLiteral("FBt_Replace"))->Enabled());
}

// The view-count icon in the result box's corner: hidden while no view holds a result, then the number of views
// whose result box holds text, in 9-point type, low in the icon.
TEST_F(SearchWindowTest, ViewCountIconCountsTheViewsWithAResult) {
  window();
  window().FPc_Base_Resize();
  auto* icon = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Hstry"));
  auto* count = window().find<vb::forms::Label>(QStringLiteral("FLb_VewCn"));
  EXPECT_FALSE(icon->Visible());
  option("FOp_Scope", 2).setValue(true);
  for (const char* w : {"word", "wor", "x = word"}) {
    word().setText(QString::fromUtf8(w));
    window().FBt_Start_Click();
  }
  window().FPc_Base_Resize();
  EXPECT_TRUE(icon->Visible());
  EXPECT_EQ(count->Caption(), QStringLiteral("3"));
  EXPECT_EQ(count->Tag(), QStringLiteral("3"));
  EXPECT_EQ(count->Font().Size(), 9);
  // The number stands centred across the icon, its bottom 30 twips above the icon's inner bottom.
  EXPECT_NEAR(count->Left(), (icon->ScaleWidth() - count->Width()) / 2, 14);  // to the pixel
  EXPECT_EQ(count->Top() + count->Height(), icon->ScaleHeight() - 30);
  EXPECT_LT(count->Width(), icon->ScaleWidth());  // as wide as its number
}

// The Enter that closed a message box reaches the search box afterwards: it starts no search; the next one does.
TEST_F(SearchWindowTest, TheEnterThatClosedAMessageStartsNoSearch) {
  Mod_SysInf::SysInf.set(store::SI::ScOpt1, 1);
  window();
  word().setText(QStringLiteral("  "));
  window().FBt_Start_Click();
  ASSERT_EQ(boxes.size(), 1);  // the refusal of an empty search text
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("を指定してください。")));
  int key = 13;
  word().KeyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(boxes.size(), 1);
  key = 13;
  word().KeyPress(key);
  EXPECT_EQ(boxes.size(), 2);  // searched again: refused again
}

TEST_F(SearchWindowTest, ViewsAreReusedForTheSameConditionsElseTheLeastRecentlyUsed) {
  const auto [first, second] = searchTwice();
  EXPECT_NE(first, second);
  EXPECT_EQ(window().viewOrder().front(), second);
  word().setText(QStringLiteral("word"));
  window().FBt_Start_Click();
  EXPECT_EQ(Mod_Search::MMn_SrcVw, first);
  EXPECT_EQ(window().viewOrder().front(), first);
  // Each view keeps its own result box; only the current one is shown.
  EXPECT_TRUE(window().resultBox(first)->Visible());
  EXPECT_FALSE(window().resultBox(second)->Visible());
  EXPECT_TRUE(window().resultBox(second)->Text().contains(QStringLiteral("x = word")));

  // The view list shows the views that hold a result, most recent first; picking one brings it back.
  window().FPc_Base_Resize();
  window().Dsp_Hst_Viw();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 2);
  EXPECT_EQ(list->ListItems().Item(2).Text(), QString(" wor"));
  EXPECT_EQ(list->ListItems().Item(2).SubItems(1), QString(" -Project-"));
  // A click shows the view; the view order changes when the list closes.
  list->ListItems().Item(2).setSelected(true);
  list->ItemClick(list->ListItems().Item(2));
  EXPECT_EQ(Mod_Search::MMn_SrcVw, second);
  EXPECT_EQ(word().Text(), QString("wor"));
  EXPECT_TRUE(window().resultBox(second)->Visible());
  EXPECT_EQ(window().viewOrder().front(), first);
  window().Alg_Res_Viw();
  EXPECT_EQ(window().viewOrder().front(), second);

  // Clearing the checked views empties them and puts them after the views that keep a result.
  list->setVisible(false);
  window().Dsp_Hst_Viw();
  ASSERT_EQ(list->ListItems().Count(), 2);
  list->ListItems().Item(1).setChecked(true);  // the current view
  window().FMn_LstAl_Click(0);
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(Mod_Search::MMn_SrcSl[size_t(second)].MMn_SVwHt, 0);
  EXPECT_EQ(window().viewOrder().front(), first);
  EXPECT_EQ(Mod_Search::MMn_SrcVw, first);
  EXPECT_GT(View().MMn_SVwHt, 0);
}

// The number of views comes from the setting when the window loads: views 1 to n in that order, each empty with
// the default conditions, only view 1 with its result controls; a changed setting waits for the next load, and a
// window loaded again starts with empty views.
TEST_F(SearchWindowTest, ViewSlotsFollowTheViewCountSettingAtLoad) {
  Mod_SysInf::SysInf.set(store::SI::ViwCn0, 3);
  window();
  auto expectFresh = [&](int count) {
    EXPECT_EQ(Mod_Search::MMn_SrcVC, count);
    QList<int> order;
    for (int v = 1; v <= count; ++v) order << v;
    EXPECT_EQ(window().viewOrder(), order);
    EXPECT_EQ(Mod_Search::MMn_SrcVw, 1);
    for (int v = 1; v <= count; ++v) {
      SCOPED_TRACE(v);
      const Mod_Search::SrcSlot& slot = Mod_Search::MMn_SrcSl[size_t(v)];
      EXPECT_EQ((QList<int>{slot.MMn_SVwKd, slot.MMn_SVwOp, slot.MMn_SVwSc, slot.MMn_SVwCd, slot.MMn_SVwCm}),
                (QList<int>{0, 0, 0, 0, 1}));
      EXPECT_EQ((QList<int>{slot.MMn_SVwCS, slot.MMn_SVwCO, slot.MMn_SVwMN, slot.MMn_SVwCN}), (QList<int>{1, 1, 1, 1}));
      EXPECT_EQ(slot.MMn_SVwHt, 0);
      EXPECT_TRUE(slot.MMn_SVwTs.isEmpty());
      EXPECT_TRUE(slot.MMn_SVwWd.isEmpty());
      EXPECT_EQ(slot.MMn_SVwLd, v == 1);
      EXPECT_EQ(window().resultBox(v) != nullptr, v == 1);
    }
  };
  expectFresh(3);
  Mod_SysInf::SysInf.set(store::SI::ViwCn0, 5);
  option("FOp_Scope", 2).setValue(true);
  for (const char* w : {"word", "wor", "x = word", "z = word"}) {
    word().setText(QString::fromUtf8(w));
    window().FBt_Start_Click();
    EXPECT_GT(View().MMn_SVwHt, 0) << w;
  }
  EXPECT_EQ(Mod_Search::MMn_SrcVC, 3);
  // Each new text took the least recently used view (3, then 2, then 1) and moved it to the front.
  EXPECT_EQ(window().viewOrder(), (QList<int>{1, 2, 3}));
  EXPECT_EQ(View().MMn_SVwWd, QStringLiteral("z = word"));
  // The reused view holds the new search's hits only.
  EXPECT_EQ(View().MMn_SVwHt, 1);
  for (const QString& item : View().FLs_Result) EXPECT_FALSE(item.contains(QStringLiteral("x = word"))) << item.toStdString();
  Forms::Unload(QStringLiteral("Frm_Search"));
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_Search")));
  window();  // loaded again
  expectFresh(5);
}

// The view a search goes into, by its conditions: the same conditions reuse their view (emptied first, moved to
// the front) and leave the others' results; the text is compared with case; a partial and a whole-word search are
// different kinds; the procedure-reference kind compares only the caret's module and procedure.
TEST_F(SearchWindowTest, ViewChoiceByTheSearchConditions) {
  Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule,
         Lines({"Sub A()", "    x = word", "    Call B", "End Sub", "Public Sub B()", "    y = Word", "End Sub",
                "Sub C()", "    B", "End Sub"})}});
  Caret(QStringLiteral("Mod"), 6);
  window();
  option("FOp_Scope", 2).setValue(true);
  auto start = [&](int match) {
    option("FOp_SrcOp", match).setValue(true);
    window().FBt_Start_Click();
    return Mod_Search::MMn_SrcVw;
  };
  word().setText(QStringLiteral("word"));
  const int partial = start(0);
  const int whole = start(1);  // the same word as a whole word: another kind, another view
  EXPECT_NE(whole, partial);
  EXPECT_EQ(Mod_Search::MMn_SrcSl[size_t(whole)].MMn_SVwKd, 1);
  EXPECT_EQ(Mod_Search::MMn_SrcSl[size_t(partial)].MMn_SVwKd, 0);
  EXPECT_EQ(start(0), partial);  // the same conditions again: their view, to the front
  EXPECT_EQ(window().viewOrder().mid(0, 2), (QList<int>{partial, whole}));
  EXPECT_GT(Mod_Search::MMn_SrcSl[size_t(whole)].MMn_SVwHt, 0);
  // Typing a text that differs only in case takes another view.
  word().setText(QStringLiteral("Word"));
  const int upper = start(0);
  EXPECT_NE(upper, partial);
  EXPECT_NE(upper, whole);
  EXPECT_EQ(window().viewOrder().mid(0, 3), (QList<int>{upper, partial, whole}));
  EXPECT_GT(Mod_Search::MMn_SrcSl[size_t(partial)].MMn_SVwHt, 0);

  // References of B from inside B: the same view again after a text search, whatever the search box holds.
  kinds().setListIndex(row(18));
  window().FBt_Start_Click();
  const int refs = Mod_Search::MMn_SrcVw;
  EXPECT_EQ(View().MMn_SVwKd, 18);
  EXPECT_GT(View().MMn_SVwHt, 0);
  word().setText(QStringLiteral("word"));
  const int text = start(0);
  EXPECT_NE(text, refs);
  kinds().setListIndex(row(18));
  window().FBt_Start_Click();
  EXPECT_EQ(Mod_Search::MMn_SrcVw, refs);
  EXPECT_EQ(window().viewOrder().front(), refs);
  // From another procedure it is another view.
  Caret(QStringLiteral("Mod"), 2);
  kinds().setListIndex(row(18));
  window().FBt_Start_Click();
  EXPECT_NE(Mod_Search::MMn_SrcVw, refs);
}

// The bounds of the scope belong to a view's conditions: a procedure-scope search from another procedure takes
// another view and leaves the first one's result; a module-scope search from another procedure of the same module
// takes its own view again.
TEST_F(SearchWindowTest, ViewChoiceComparesTheBoundsOfTheScope) {
  window();
  word().setText(QStringLiteral("word"));
  option("FOp_Scope", 0).setValue(true);
  Caret(QStringLiteral("Mod"), 4);  // in A
  window().FBt_Start_Click();
  const int inA = Mod_Search::MMn_SrcVw;
  Caret(QStringLiteral("Mod"), 8);  // in B
  window().FBt_Start_Click();
  const int inB = Mod_Search::MMn_SrcVw;
  EXPECT_NE(inA, inB);
  EXPECT_TRUE(window().resultBox(inA)->Text().contains(QStringLiteral("x = word")));
  EXPECT_FALSE(window().resultBox(inA)->Text().contains(QStringLiteral("z = word")));
  EXPECT_TRUE(window().resultBox(inB)->Text().contains(QStringLiteral("z = word")));
  option("FOp_Scope", 1).setValue(true);
  window().FBt_Start_Click();
  const int module = Mod_Search::MMn_SrcVw;
  EXPECT_NE(module, inA);
  Caret(QStringLiteral("Mod"), 4);  // back in A, the same module
  window().FBt_Start_Click();
  EXPECT_EQ(Mod_Search::MMn_SrcVw, module);
  EXPECT_EQ(window().viewOrder().front(), module);
}

// A view's result box is written in the code font (its name and size, the interface character set) on the result
// colour, under the arrow pointer: view 1's box from the window's load, another view's from the search that first
// takes it.
TEST_F(SearchWindowTest, AViewsResultBoxTakesTheCodeFontAndTheResultColour) {
  Mod_SysInf::SysInf.set(store::SI::CodFnt, store::FontVal{QStringLiteral("IPAGothic"), 11});
  Mod_SysInf::SysInf.set(store::SI::BkcSrc, 0xE0FFFF);
  const auto [first, second] = searchTwice();
  ASSERT_NE(first, second);
  for (const int v : {first, second}) {
    SCOPED_TRACE(v);
    vb::forms::RichTextBox* box = window().resultBox(v);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Font().Name(), QStringLiteral("IPAGothic"));
    EXPECT_EQ(box->Font().Size(), 11.0);
    EXPECT_EQ(box->Font().Charset(), 128);
    EXPECT_EQ(box->BackColor(), 0xE0FFFF);
    EXPECT_EQ(box->MousePointer(), 1);
  }
}

// A search that ends without a result to show (nothing found, or No to the hit-count limit) gives the keyboard to
// the search box for the text and With kinds (2 or less) and to the start button for every other kind, before the
// window shows the view again.
TEST_F(SearchWindowTest, ASearchWithoutAResultGivesTheKeyboardByItsKind) {
  struct Case {
    const char* name;
    int kind;
    const char* text;   // the search word (a statement kind reads none)
    int limit;          // the hit-count limit of the options
    bool startButton;   // the start button has the keyboard, else the search box
  };
  const Case cases[] = {
      {"text, nothing found", 0, "nowhere", 1000, false},
      {"With statements, nothing found", 2, "nowhere", 1000, false},
      {"comment lines, nothing found", 5, "", 1000, true},
      {"text, No at the limit", 0, "word", 1, false},
      {"variable definitions, No at the limit", 3, "", 1, true},
  };
  Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule,
         Lines({"Sub A()", "    Dim a As Long", "    Dim b As Long", "    a = word", "    b = word", "End Sub"})}});
  Caret(QStringLiteral("Mod"), 4);
  window().Show();
  QCoreApplication::processEvents();
  const auto closing = Src_Eng::Ui().closing;
  const auto asking = Src_Eng::Ui().message;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mod_SysInf::SysInf.set(store::SI::SCMax, c.limit);
    word().setText(QLatin1String(c.text));
    kinds().setListIndex(row(c.kind));
    option("FOp_Scope", 0).setValue(true);
    int questions = 0;
    Src_Eng::Ui().message = [&](const QString&, int, int, int) {
      ++questions;
      return 7;
    };
    vb::forms::Control* atEnd = nullptr;  // the active control when the search has ended
    Src_Eng::Ui().closing = [&] {
      atEnd = window().ActiveControl();
      if (closing) closing();
    };
    kinds().SetFocus();
    window().FBt_Start_Click();
    Src_Eng::Ui().closing = closing;
    Src_Eng::Ui().message = asking;
    ASSERT_EQ(View().MMn_SVwHt, 0);
    ASSERT_EQ(questions, c.limit < 1000 ? 1 : 0);
    ASSERT_TRUE(atEnd);
    EXPECT_EQ(atEnd->Name(), c.startButton ? QStringLiteral("FBt_Start") : QStringLiteral("FTx_SrcWd"));
  }
}

// Where the focus is once a search has ended and the focus timer has ticked: in the result when it found something
// (the search box's caret back at its start, nothing selected); in the search box when nothing was found, for a
// text search and a statement kind alike. Showing a view gives the focus to its result box when it holds hits,
// else to the search box.
TEST_F(SearchWindowTest, TheFocusWhenASearchEnds) {
  window().Show();
  QCoreApplication::processEvents();
  option("FOp_Scope", 2).setValue(true);
  word().setText(QStringLiteral("word"));
  word().setSelStart(2);
  word().setSelLength(2);
  window().FBt_Start_Click();
  window().Run_Focus_Timer();
  QCoreApplication::processEvents();
  const int withHits = Mod_Search::MMn_SrcVw;
  ASSERT_GT(View().MMn_SVwHt, 0);
  EXPECT_EQ(window().ActiveControl(), window().resultBox(withHits));
  EXPECT_EQ(word().SelStart(), 0);
  EXPECT_EQ(word().SelLength(), 0);

  word().setText(QStringLiteral("nowhere"));
  window().FBt_Start_Click();
  window().Run_Focus_Timer();
  QCoreApplication::processEvents();
  ASSERT_EQ(View().MMn_SVwHt, 0);
  const int empty = Mod_Search::MMn_SrcVw;
  EXPECT_EQ(window().ActiveControl(), &word());

  kinds().setListIndex(row(5));  // comment lines: the project has none
  kinds().SetFocus();
  window().FBt_Start_Click();
  window().Run_Focus_Timer();
  QCoreApplication::processEvents();
  ASSERT_EQ(View().MMn_SVwHt, 0);
  EXPECT_EQ(window().ActiveControl(), &word());

  Mod_Search::MMn_SrcVw = withHits;
  window().Chg_Res_Viw(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(window().ActiveControl(), window().resultBox(withHits));
  Mod_Search::MMn_SrcVw = empty;
  window().Chg_Res_Viw(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(window().ActiveControl(), &word());
}

// A usage search shows the progress of its second pass after the first's: "検索しています" on a cyan bar while it
// collects the definitions, "使用状況を調査しています" on a green bar while it looks for their uses.
TEST_F(SearchWindowTest, AUsageSearchShowsTheProgressOfBothPasses) {
  Load({{QStringLiteral("G1"), vbe::vbext_ct_StdModule, Lines({"Public g As Long", "Sub P()", "    x = g", "End Sub"})},
        {QStringLiteral("G2"), vbe::vbext_ct_StdModule, Lines({"Sub Q()", "    y = g", "End Sub"})}});
  Caret(QStringLiteral("G1"), 3);
  window().Show();
  QCoreApplication::processEvents();
  kinds().setListIndex(row(14));
  option("FOp_Scope", 2).setValue(true);
  auto* panel = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Status"));
  auto* label = window().find<vb::forms::Label>(QStringLiteral("FLb_Status"));
  auto* bar = window().find<vb::forms::Label>(QStringLiteral("FLb_Prog"));
  ASSERT_TRUE(panel && label && bar);
  QList<std::pair<QString, qint64>> seen;
  QTimer tick;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (!panel->Visible()) return;
    const std::pair<QString, qint64> now{label->Caption(), bar->BackColor()};
    if (seen.isEmpty() || seen.last() != now) seen << now;
  });
  inEventLoop([&] {
    tick.start();
    window().FBt_Start_Click();
    tick.stop();
  });
  EXPECT_EQ(HitNames(), (QStringList{"g", "g"}));
  EXPECT_EQ(seen, (QList<std::pair<QString, qint64>>{{QStringLiteral("検索しています"), vb::forms::vbRGB(0, 255, 255)},
                                                     {QStringLiteral("使用状況を調査しています"),
                                                      vb::forms::vbRGB(0, 255, 0)}}));
}

// Showing a view puts its conditions back into the controls, brings its box to the front and gives only it a tab
// stop; an emptied current view takes the next search where it stands in the order; picking the first row of the
// view list changes nothing; a kind without a row leaves the kind list as it was.
TEST_F(SearchWindowTest, ShowingAndEmptyingViews) {
  window();
  // View 1: module scope, binary, any word, the four boxes off.
  option("FOp_Scope", 1).setValue(true);
  option("FOp_CCmp", 1).setValue(true);
  option("FOp_Cond", 1).setValue(true);
  for (const char* box : {"FCk_MemDs", "FCk_ComSc", "FCk_ComOc", "FCk_CnsDs"}) check(box).setValue(0);
  word().setText(QStringLiteral("word"));
  window().FBt_Start_Click();
  const int first = Mod_Search::MMn_SrcVw;
  // View 2 (typing a new text takes it; the boxes then belong to it): project scope, text, every word, boxes on.
  word().setText(QStringLiteral("wor"));
  option("FOp_Scope", 2).setValue(true);
  option("FOp_CCmp", 0).setValue(true);
  option("FOp_Cond", 0).setValue(true);
  for (const char* box : {"FCk_MemDs", "FCk_ComSc", "FCk_ComOc", "FCk_CnsDs"}) check(box).setValue(1);
  window().FBt_Start_Click();
  const int second = Mod_Search::MMn_SrcVw;
  ASSERT_NE(first, second);

  Mod_Search::MMn_SrcVw = first;
  window().Chg_Res_Viw(false);
  EXPECT_EQ(word().Text(), QStringLiteral("word"));
  EXPECT_TRUE(option("FOp_Scope", 1).Value());
  EXPECT_TRUE(option("FOp_CCmp", 1).Value());
  EXPECT_TRUE(option("FOp_Cond", 1).Value());
  for (const char* box : {"FCk_MemDs", "FCk_ComSc", "FCk_ComOc", "FCk_CnsDs"}) EXPECT_EQ(check(box).Value(), 0) << box;
  EXPECT_TRUE(window().resultBox(first)->TabStop());
  EXPECT_FALSE(window().resultBox(second)->TabStop());
  EXPECT_TRUE(window().resultBox(first)->Visible());
  EXPECT_FALSE(window().resultBox(second)->Visible());
  EXPECT_EQ(Mod_Search::MMn_SrcSl[size_t(second)].MMn_SVwHt > 0, true);  // showing another view runs no search
  // The pop-up menu's items follow the view shown, as its option controls do.
  const auto menuChecks = [this] {
    QList<bool> on;
    for (const char* group : {"FMn_Scope", "FMn_CCmp", "FMn_Cond"})
      for (int i = 0; i < (QLatin1String(group) == QLatin1String("FMn_Scope") ? 3 : 2); ++i)
        on << window().find<vb::forms::Menu>(QLatin1String(group), i)->Checked();
    on << window().find<vb::forms::Menu>(QStringLiteral("FMn_MemDs"))->Checked();
    return on;
  };
  EXPECT_EQ(menuChecks(), (QList<bool>{false, true, false, false, true, false, true, false}));
  Mod_Search::MMn_SrcVw = second;
  window().Chg_Res_Viw(false);
  EXPECT_EQ(menuChecks(), (QList<bool>{false, false, true, true, false, true, false, true}));
  Mod_Search::MMn_SrcVw = first;
  window().Chg_Res_Viw(false);

  // Emptied by name, the view keeps its controls; the next search goes into it, and the order stays.
  const QList<int> order = window().viewOrder();
  ASSERT_EQ(order.front(), second);
  window().Clr_Res_Viw(first, 0);
  EXPECT_EQ(View().MMn_SVwHt, 0);
  EXPECT_TRUE(View().MMn_SVwLd);
  ASSERT_TRUE(window().resultBox(first));
  EXPECT_TRUE(window().resultBox(first)->Text().isEmpty());
  EXPECT_TRUE(View().FLs_Result.isEmpty());
  word().setText(QStringLiteral("x = word"));
  window().FBt_Start_Click();
  EXPECT_EQ(Mod_Search::MMn_SrcVw, first);
  EXPECT_EQ(window().viewOrder(), order);

  // The first row of the view list picked: neither the order nor the current view moves.
  window().FPc_Base_Resize();
  window().Dsp_Hst_Viw();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  ASSERT_GE(list->ListItems().Count(), 1);
  list->ListItems().Item(1).setSelected(true);
  const int current = Mod_Search::MMn_SrcVw;
  window().Alg_Res_Viw();
  EXPECT_EQ(window().viewOrder(), order);
  EXPECT_EQ(Mod_Search::MMn_SrcVw, current);
  list->setVisible(false);

  // A developer's kind that has no row in the list leaves the list's choice alone.
  const int chosen = kinds().ListIndex();
  View().MMn_SVwKd = 71;
  window().Chg_Res_Viw(false);
  EXPECT_EQ(kinds().ListIndex(), chosen);
}

// A search leaves the clipboard as it found it.
TEST_F(SearchWindowTest, TheClipboardKeepsItsTextAcrossASearch) {
  win32::Clipboard::SetText(QStringLiteral("kept"));
  window();
  word().setText(QStringLiteral("word"));
  option("FOp_Scope", 2).setValue(true);
  window().FBt_Start_Click();
  ASSERT_GT(View().MMn_SVwHt, 0);
  EXPECT_EQ(win32::Clipboard::GetText(), QString("kept"));
}

// The run shows the hourglass and gives the default pointer back afterwards.
TEST_F(SearchWindowTest, TheSearchRunsUnderTheHourglass) {
  QList<int> pointers;
  Srv_Links::setMousePointer = [&](int p) { pointers << p; };
  window();
  word().setText(QStringLiteral("word"));
  option("FOp_Scope", 2).setValue(true);
  window().FBt_Start_Click();
  Srv_Links::setMousePointer = nullptr;
  ASSERT_GT(View().MMn_SVwHt, 0);
  ASSERT_FALSE(pointers.isEmpty());
  EXPECT_EQ(pointers.first(), 11);
  EXPECT_EQ(pointers.last(), 0);
}

// The question's box shows the arrow; Yes to the hit-count limit or to the display limit brings the hourglass back
// while the result is drawn, and the default pointer comes back at the end.
TEST_F(SearchWindowTest, YesToALimitQuestionDrawsTheResultUnderTheHourglass) {
  struct Case {
    const char* name;
    int lines;  // hit statements in one procedure
    int limit;  // the hit-count limit of the options
    int questions;
  };
  for (const Case c : {Case{"hit-count limit", 60, 50, 1}, Case{"both limits", 20001, 1000, 2}}) {
    SCOPED_TRACE(c.name);
    QStringList lines{QStringLiteral("Sub A()")};
    for (int i = 0; i < c.lines; ++i) lines << QStringLiteral("    x = word");
    lines << QStringLiteral("End Sub");
    const QByteArray code = lines.join(QStringLiteral("\r\n")).toUtf8();
    Load({{QStringLiteral("Big"), vbe::vbext_ct_StdModule, code.constData()}});
    Caret(QStringLiteral("Big"), 2);
    Mod_SysInf::SysInf.set(store::SI::SCMax, c.limit);
    const auto asking = Src_Eng::Ui().message;
    Src_Eng::Ui().message = nullptr;  // the system's own message box, answered Yes
    int questions = 0;
    Srv_Links::systemMessageBox = [&](qintptr, const QString&, const QString&, int) {
      ++questions;
      return 6;
    };
    QList<int> pointers;
    Srv_Links::setMousePointer = [&](int p) {
      pointers << p;
      vb::forms::Screen::setMousePointer(p);
    };
    int drawnUnder = -1;  // the screen's pointer when the result box is filled
    const auto shown = Src_Eng::Ui().resultShown;
    window().Show();
    QCoreApplication::processEvents();
    Src_Eng::Ui().resultShown = [&] {
      drawnUnder = vb::forms::Screen::MousePointer();
      if (shown) shown();
    };
    word().setText(QStringLiteral("word"));
    option("FOp_Scope", 1).setValue(true);
    window().FBt_Start_Click();
    Srv_Links::setMousePointer = nullptr;
    Src_Eng::Ui().message = asking;
    Src_Eng::Ui().resultShown = shown;
    ASSERT_EQ(questions, c.questions);
    EXPECT_EQ(View().MMn_SVwHt, c.lines);
    // Every arrow of a question is followed by the hourglass.
    for (qsizetype i = 0; i < pointers.size(); ++i) {
      if (pointers[i] == 1) {
        EXPECT_EQ(pointers.value(i + 1), 11) << i;
      }
    }
    EXPECT_EQ(pointers.count(1), c.questions);
    EXPECT_EQ(drawnUnder, 11);
    EXPECT_EQ(pointers.last(), 0);
    EXPECT_EQ(vb::forms::Screen::MousePointer(), 0);
  }
}

// With the module and member names underlined (and bold), the blank before each name is drawn plain: the underline
// begins at the name's first letter.
TEST_F(SearchWindowTest, TheBlankBeforeAModuleOrMemberNameTakesNoneOfItsAttributes) {
  Mod_SysInf::SysInf.set(store::SI::UdlMdl, quint8(1));
  Mod_SysInf::SysInf.set(store::SI::BldMdl, quint8(1));
  Mod_SysInf::SysInf.set(store::SI::UdlPrc, quint8(1));
  Mod_SysInf::SysInf.set(store::SI::BldPrc, quint8(1));
  window().Show();
  QCoreApplication::processEvents();
  clickOption("FOp_Scope", 1);
  typeWord(QStringLiteral("word"));
  clickStart();
  ASSERT_GT(View().MMn_SVwHt, 0);
  QTextDocument* doc = resultArea()->document();
  // The format of the character at a position is the one the cursor reads just after it.
  auto formatAt = [doc](int pos) {
    QTextCursor cursor(doc);
    cursor.setPosition(pos + 1);
    return cursor.charFormat();
  };
  const QString text = doc->toPlainText();
  for (const QString& name : {QStringLiteral(" Mod\n"), QStringLiteral(" B\n")}) {
    SCOPED_TRACE(name.trimmed().toStdString());
    const qsizetype at = text.indexOf(name);
    ASSERT_GE(at, 0) << text.toStdString();
    EXPECT_FALSE(formatAt(int(at)).fontUnderline());
    EXPECT_LE(formatAt(int(at)).fontWeight(), QFont::Normal);
    EXPECT_TRUE(formatAt(int(at) + 1).fontUnderline());
    EXPECT_GT(formatAt(int(at) + 1).fontWeight(), QFont::Normal);
  }
}

// The line between two modules is the separator character repeated as often as the options say, trimmed: an
// emptied character, which the options window stores as a blank, draws an empty line.
TEST_F(SearchWindowTest, TheSeparatorLineRepeatsItsCharacterTrimmed) {
  struct Case {
    QString character;
    int length;
    QString line;
  };
  const Case cases[] = {{QStringLiteral("-"), 5, QStringLiteral("-----")},
                        {QStringLiteral("＝"), 3, QStringLiteral("＝＝＝")},
                        {QStringLiteral(" "), 10, QString()}};
  window().Show();
  QCoreApplication::processEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character.toStdString());
    Mod_SysInf::SysInf.set(store::SI::SLChr, c.character);
    Mod_SysInf::SysInf.set(store::SI::SLlen, c.length);
    clickOption("FOp_Scope", 2);
    typeWord(QStringLiteral("word"));
    clickStart();
    const QStringList& items = View().FLs_Result;
    int separator = -1;  // the second module's separator item; the box's line k shows item k + 1
    for (int k = 1; k < items.size() && separator < 0; ++k)
      if (items[k].endsWith(u'L')) separator = k;
    ASSERT_GT(separator, 0);
    const QStringList lines = window().resultBox(Mod_Search::MMn_SrcVw)->Text().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(separator - 1), c.line);
  }
}

// A TAB in a hit line (the hit items are TAB-joined) keeps the line whole, and so does a line holding the character
// that stands for a TAB inside an item: each is shown as the code holds it, with its number, and a click on it goes
// to that line.
TEST_F(SearchWindowTest, ATabInAHitLineKeepsTheLineWhole) {
  const QString tab = QStringLiteral("    y = word ' a\tb"), unit = QStringLiteral("    z = \"\x1F\" & word ' \x1Ft\x1F");
  Load({{QStringLiteral("Tabs"), vbe::vbext_ct_StdModule,
         (QStringList{QStringLiteral("Sub A()"), QStringLiteral("    x = 1"), tab, unit, QStringLiteral("End Sub")})
             .join(QStringLiteral("\r\n"))
             .toUtf8()
             .constData()}});
  Caret(QStringLiteral("Tabs"), 2);
  Mod_SysInf::SysInf.set(store::SI::DspLN, quint8(1));  // numbers counted from the procedure's first line
  window().Show();
  QCoreApplication::processEvents();
  clickOption("FOp_Scope", 1);
  typeWord(QStringLiteral("word"));
  clickStart();
  ASSERT_EQ(View().MMn_SVwHt, 2);
  struct Case {
    QString code, find;
    int line;
  };
  for (const Case& c : {Case{tab, QStringLiteral("y = word"), 3}, Case{unit, QStringLiteral("& word"), 4}}) {
    SCOPED_TRACE(c.line);
    const int hitLine = hitLineOf(c.find);
    ASSERT_GE(hitLine, 0);
    const QStringList lines = window().resultBox(Mod_Search::MMn_SrcVw)->Text().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(hitLine), QStringLiteral("%1|").arg(c.line, 12) + c.code);
    Caret(QStringLiteral("Tabs"), 1);
    clickLine(hitLine);
    EXPECT_EQ(caretLine(), c.line);
  }
}

// A search over the project shows its progress over the status bar while it runs: a panel 6 pixels in from the
// bar's top-left corner, 8 pixels narrower than its first panel and 10 pixels lower than the bar, the caption
// "検索しています" and a cyan bar that has covered one module's share of the frame when the first module is done
// (the window's pending events run after every module); the panel is gone when the search has ended.
TEST_F(SearchWindowTest, AProjectWideSearchShowsItsProgressOverTheStatusBar) {
  window().Show();
  word().setText(QStringLiteral("word"));
  option("FOp_Scope", 2).setValue(true);
  QCoreApplication::processEvents();
  struct Seen {
    bool shown = false;
    QRect panel, expected;
    QString caption;
    qint64 colour = -1;
    int barWidth = -1, frameWidth = -1, barHeight = -1, frameHeight = -1;
  } seen;
  auto* panel = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Status"));
  auto* frame = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Prog"));
  auto* label = window().find<vb::forms::Label>(QStringLiteral("FLb_Status"));
  auto* bar = window().find<vb::forms::Label>(QStringLiteral("FLb_Prog"));
  auto* status = window().find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
  ASSERT_TRUE(panel && frame && label && bar && status);
  // The first time the search lets pending events run: after the first of the project's two modules.
  const auto look = [&] {
    const int p = int(Frm_Shared::MMn_TwpPX);
    seen.shown = panel->Visible();
    seen.panel = QRect(panel->Left(), panel->Top(), panel->Width(), panel->Height());
    seen.expected = QRect(status->Left() + 6 * p, status->Top() + 6 * p, status->Panels().Item(1).Width() - 8 * p,
                          status->Height() - 10 * p);
    seen.caption = label->Caption();
    seen.colour = bar->BackColor();
    seen.barWidth = bar->Width();
    seen.frameWidth = frame->ScaleWidth();
    seen.barHeight = bar->Height();
    seen.frameHeight = frame->ScaleHeight();
  };
  inEventLoop([&] {
    QTimer::singleShot(0, look);
    window().FBt_Start_Click();
  });
  ASSERT_GT(View().MMn_SVwHt, 0);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.panel, seen.expected);
  EXPECT_EQ(seen.caption, QStringLiteral("検索しています"));
  EXPECT_EQ(seen.colour, vb::forms::vbRGB(0, 255, 255));
  EXPECT_NEAR(seen.barWidth, seen.frameWidth / 2, Frm_Shared::MMn_TwpPX);
  EXPECT_EQ(seen.barHeight, seen.frameHeight);
  EXPECT_FALSE(panel->Visible());
}

TEST_F(SearchWindowTest, CopyPutsTheRichTextOrThePlainTextOnTheClipboard) {
  window();
  word().setText(QStringLiteral("word"));
  window().FBt_Start_Click();
  window().FMn_Clip_Click(0);
  // Rich text as rich text, with the plain text as the flavour for everything that cannot read it.
  EXPECT_EQ(win32::Clipboard::GetRichText(), View().MMn_SVwRT);
  EXPECT_TRUE(win32::Clipboard::GetRichText().startsWith(QStringLiteral("{\\rtf")));
  EXPECT_TRUE(win32::Clipboard::GetText().contains(QStringLiteral("x = word")));
  EXPECT_FALSE(win32::Clipboard::GetText().startsWith(QStringLiteral("{\\rtf")));
  EXPECT_TRUE(boxes.join(u'|').contains(QStringLiteral("コピーしました。")));
  boxes.clear();
  Mod_SysInf::SysInf.set(store::SI::CCpSc, 0);
  Mod_SysInf::SysInf.set(store::SI::CClMs, 0);
  window().FMn_Clip_Click(0);
  EXPECT_TRUE(win32::Clipboard::GetText().contains(QStringLiteral("x = word")));
  EXPECT_FALSE(win32::Clipboard::GetText().startsWith(QStringLiteral("{\\rtf")));
  EXPECT_TRUE(win32::Clipboard::GetRichText().isEmpty());
  EXPECT_TRUE(boxes.isEmpty());
  // The plain text is the result's text as it reads: the module's and member's pictures leave nothing in it.
  ASSERT_TRUE(window().resultBox(Mod_Search::MMn_SrcVw)->Text().contains(QChar(0xFFFC))) << "no picture shown";
  EXPECT_FALSE(win32::Clipboard::GetText().contains(QChar(0xFFFC)));
  EXPECT_TRUE(win32::Clipboard::GetText().contains(QStringLiteral("Mod")));
}

TEST_F(SearchWindowTest, ClosingHidesTheWindowAndKeepsItsViews) {
  window();
  word().setText(QStringLiteral("word"));
  window().FBt_Start_Click();
  const int hits = View().MMn_SVwHt;
  int cancel = 0;
  window().QueryUnload(cancel, 0);
  EXPECT_EQ(cancel, 1);
  EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_Search")));
  EXPECT_EQ(View().MMn_SVwHt, hits);
}

// Each row of the view list carries its option's tip and its scope in the scope's colour; the list opens at the
// cursor and is as many rows of its own font high as it has rows, plus one.
TEST_F(SearchWindowTest, ViewListRowsCarryTipsAndScopeColoursAndOpenAtTheCursor) {
  Mod_SysInf::SysInf.set(store::SI::LstFnt, store::FontVal{QStringLiteral("IPAGothic"), 20});
  Mod_SysInf::SysInf.set(store::SI::ClrPrc, vb::forms::vbRGB(1, 2, 3));
  Mod_SysInf::SysInf.set(store::SI::ClrMdl, vb::forms::vbRGB(4, 5, 6));
  window().Show();
  struct Search {
    const char* word;
    int option, scope;
  } searches[] = {{"word", 1, 0}, {"wor", 0, 1}, {"word", 2, 2}};
  for (const Search& c : searches) {
    word().setText(QString::fromLatin1(c.word));  // typing over a result resets the match option: set it after
    option("FOp_SrcOp", c.option).setValue(true);
    option("FOp_Scope", c.scope).setValue(true);
    window().FBt_Start_Click();
  }
  window().FPc_Base_Resize();
  auto* base = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  auto* icon = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Hstry"));
  const QPoint basePos = base->widget()->mapToGlobal(QPoint(0, 0));
  win32::InputState::setCursor({basePos.x() + 120, basePos.y() + 40});
  window().Dsp_Hst_Viw();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 3);
  struct Row {
    QString text, tip, scope;
    qint64 scopeColour;
  } rows[] = {{" word", "代入文", " -Project-", vb::forms::vbRGB(255, 0, 0)},
              {" wor", "", " Mod", vb::forms::vbRGB(4, 5, 6)},
              {" word", "完全一致", " Mod → A", vb::forms::vbRGB(1, 2, 3)}};
  for (int i = 0; i < 3; ++i) {
    const vb::forms::ListItem& item = list->ListItems().Item(i + 1);
    EXPECT_EQ(item.Text(), rows[i].text) << i;
    EXPECT_EQ(item.ToolTipText(), rows[i].tip) << i;
    EXPECT_EQ(item.SubItems(1), rows[i].scope) << i;
    EXPECT_EQ(item.SubItemForeColor(1), rows[i].scopeColour) << i;
  }
  const int rowHeight = list->ListItems().Item(1).Height();
  EXPECT_GT(rowHeight, 300);  // a 20-point font needs a taller row than the classic 300 twips
  // One row height for the header and one per view, and no less than the header and frame really take: every row
  // is shown whole and the list does not scroll.
  EXPECT_GE(list->Height(), rowHeight * 4);
  EXPECT_LT(list->Height(), rowHeight * 5);
  EXPECT_EQ(list->GetCountPerPage(), 3);
  EXPECT_FALSE(list->view()->verticalScrollBar()->isVisible());
  int left = int(120 * Frm_Shared::MMn_TwpPX) + base->Left() - icon->Width();
  if (left + list->Width() > base->Width()) left = base->Width() - list->Width();
  EXPECT_EQ(list->Left(), qMax(left, base->Left()));
}

// Each row of the view list names its view by kind: the search text with the kind's icon and tip for the word
// kinds, the kinds list's caption in the comment colour for the statement kinds; the clear-views menu offers its
// items by the checked rows.
// With no view holding a result the list still shows one row, the first view, with "─" for its empty text; a
// procedure-reference view shows its text with the reference icon and the caret's module in the second column.
TEST_F(SearchWindowTest, ViewListWithoutResultsAndForAReferenceSearch) {
  window().Show();
  window().FPc_Base_Resize();
  window().Dsp_Hst_Viw();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 1);
  EXPECT_TRUE(list->ListItems().Item(1).Text().contains(QStringLiteral("─")));
  list->setVisible(false);

  Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule,
         Lines({"Sub A()", "    Call B", "End Sub", "Public Sub B()", "    x = 1", "End Sub"})}});
  Caret(QStringLiteral("Mod"), 5);
  kinds().setListIndex(row(18));
  window().FBt_Start_Click();
  ASSERT_GT(View().MMn_SVwHt, 0);
  window().FPc_Base_Resize();
  window().Dsp_Hst_Viw();
  ASSERT_TRUE(list->Visible());
  const vb::forms::ListItem& item = list->ListItems().Item(1);
  EXPECT_EQ(item.Text(), QStringLiteral(" B"));
  EXPECT_EQ(item.SmallIcon(), QStringLiteral("S_Refer"));
  expectPicture(item.SmallIcon());
  EXPECT_TRUE(item.SubItems(1).contains(QStringLiteral("Mod"))) << item.SubItems(1).toStdString();
}

TEST_F(SearchWindowTest, ViewListRowsByKindAndTheClearViewsMenu) {
  Mod_SysInf::SysInf.set(store::SI::ClrSrc, vb::forms::vbRGB(10, 20, 30));
  Mod_SysInf::SysInf.set(store::SI::ClrCmt, vb::forms::vbRGB(40, 50, 60));
  window().Show();
  struct Case {
    int kind;
    const char* text;     // the search box
    const char* row;      // the row's text
    const char* icon;
    const char* tip;
    qint64 colour;
  };
  const std::vector<Case> cases = {
      {0, "word", " word", "S_Normal", "", vb::forms::vbRGB(10, 20, 30)},
      {-1, "wo.d", " wo.d", "S_Expt", "パターン", vb::forms::vbRGB(10, 20, 30)},
      {3, "", " 変数定義文", "", "", vb::forms::vbRGB(40, 50, 60)},
      {2, "rs", " rs", "S_With", "With", vb::forms::vbRGB(10, 20, 30)},  // no hits: its view is the next one's
  };
  for (const Case& c : cases) {
    word().setText(QString::fromUtf8(c.text));  // typing over a result goes back to a text search: the kind after it
    kinds().setListIndex(row(c.kind));
    option("FOp_Scope", 1).setValue(true);  // after the kind, which may set the scope by the setting
    window().FBt_Start_Click();

  }
  window().FPc_Base_Resize();
  window().Dsp_Hst_Viw();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), int(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[cases.size() - 1 - i];  // most recent first
    SCOPED_TRACE(c.row);
    const vb::forms::ListItem& item = list->ListItems().Item(int(i) + 1);
    EXPECT_EQ(item.Text(), QString::fromUtf8(c.row));
    EXPECT_EQ(item.SmallIcon(), QString::fromUtf8(c.icon));
    EXPECT_EQ(item.ToolTipText(), QString::fromUtf8(c.tip));
    EXPECT_EQ(item.ForeColor(), c.colour);
    expectPicture(item.SmallIcon());
  }
  // The clear-views menu: "all" only with no row checked, "unchecked" only with some but not all checked.
  vb::forms::setPopupRunner([](QMenu&, const QPoint&) {});
  auto item = [this](int i) { return window().find<vb::forms::Menu>(QStringLiteral("FMn_LstAl"), i); };
  EXPECT_EQ(item(0)->Caption(), QStringLiteral("チェックしたビューをクリア"));
  EXPECT_EQ(item(1)->Caption(), QStringLiteral("未チェックのビューをクリア"));
  EXPECT_EQ(item(2)->Caption(), QStringLiteral("すべてのビューをクリア"));
  struct Offer {
    int checked;
    bool checkedItem, uncheckedItem, allItem;
  };
  for (const Offer& o : {Offer{0, false, false, true}, Offer{2, true, true, false}, Offer{4, true, false, false}}) {
    SCOPED_TRACE(o.checked);
    for (int r = 1; r <= list->ListItems().Count(); ++r) list->ListItems().Item(r).setChecked(r <= o.checked);
    list->MouseUp(2, 0, 0, 0);
    EXPECT_EQ(item(0)->Visible(), o.checkedItem);
    EXPECT_EQ(item(1)->Visible(), o.uncheckedItem);
    EXPECT_EQ(item(2)->Visible(), o.allItem);
  }
  // Clearing the checked views (the two most recent) leaves the others at the front, the first of them current.
  for (int r = 1; r <= list->ListItems().Count(); ++r) list->ListItems().Item(r).setChecked(r <= 2);
  const int third = window().viewOrder().at(2), fourth = window().viewOrder().at(3);
  window().FMn_LstAl_Click(0);
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(window().viewOrder().at(0), third);
  EXPECT_EQ(window().viewOrder().at(1), fourth);
  EXPECT_EQ(Mod_Search::MMn_SrcVw, third);
  vb::forms::setPopupRunner(nullptr);
}

// The view list's columns are as wide as their longest text (measured in the list's font) plus 855 and 555 twips,
// and 4140 twips once that sum passes 4440; the list, both columns and 300 twips wide, never passes the result
// area less the icon.
TEST_F(SearchWindowTest, TheViewListsColumnsTakeTheirTextsWidthWithAMarginUpToTheirLimit) {
  struct Case {
    const char* what;
    QString word;
    int windowWidth;  // twips
  };
  const QString longWord = QString(70, u'w');
  for (const Case& c : {Case{"short", QStringLiteral("word"), 12000}, Case{"long", longWord, 12000},
                        Case{"narrow window", longWord, 5000}}) {
    SCOPED_TRACE(c.what);
    window().Show();
    window().Move(0, 0, c.windowWidth, 7500);
    QCoreApplication::processEvents();
    option("FOp_Scope", 2).setValue(true);
    word().setText(c.word + u'|');  // one word, blanks and all
    window().FBt_Start_Click();
    window().FPc_Base_Resize();
    window().Dsp_Hst_Viw();
    auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
    ASSERT_TRUE(list->Visible());
    ASSERT_EQ(list->ListItems().Count(), 1);
    const QFontMetrics metrics(list->widget()->font());  // the list's font
    const auto widthOf = [&metrics](const QString& text) {
      return int(metrics.horizontalAdvance(text) * Frm_Shared::MMn_TwpPX);
    };
    const auto column = [](int text, int margin) { return text + margin > 4440 ? 4140 : text + margin; };
    const int w1 = column(widthOf(list->ListItems().Item(1).Text()), 855);
    const int w2 = column(widthOf(QStringLiteral(" -Project-")), 555);
    EXPECT_EQ(list->ColumnHeaders().Item(1).Width(), w1);
    EXPECT_EQ(list->ColumnHeaders().Item(2).Width(), w2);
    auto* base = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
    auto* icon = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Hstry"));
    const int limit = std::max(1000, base->Width() - icon->Width());
    EXPECT_EQ(list->Width(), std::min(w1 + w2 + 300, limit));
    if (c.windowWidth < 6000) EXPECT_EQ(list->Width(), limit);
    list->setVisible(false);
    Forms::Unload(QStringLiteral("Frm_Search"));
    Mod_Search::reset();
  }
}

// The clear-views menu's other two commands: "未チェックのビューをクリア" clears the views whose rows are not ticked
// and leaves the ticked one current at the front; "すべてのビューをクリア" clears every view.
TEST_F(SearchWindowTest, TheUncheckedOrAllViewsAreCleared) {
  Mod_SysInf::SysInf.set(store::SI::AutVS, quint8(0));  // no picking by pointing
  window().Show();
  QCoreApplication::processEvents();
  clickOption("FOp_Scope", 2);
  QList<int> searched;
  for (const char* w : {"word", "wor", "wo"}) {
    typeWord(QString::fromLatin1(w));
    clickStart();
    ASSERT_GT(View().MMn_SVwHt, 0);
    searched.prepend(Mod_Search::MMn_SrcVw);  // most recent first
  }
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  const auto open = [&] {
    window().FPc_Base_Resize();
    window().Dsp_Hst_Viw();
    ASSERT_TRUE(list->Visible());
  };
  open();
  ASSERT_EQ(list->ListItems().Count(), 3);
  // The user ticks the middle row (" wor") and clears the unchecked views.
  inEventLoop([&] {
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Space);
  });
  ASSERT_TRUE(list->ListItems().Item(2).Checked());
  const QPoint row2 = list->view()->visualRect(list->model()->index(1, 0)).center();
  ASSERT_TRUE(chooseFromPopUp(list->view()->viewport(), row2, QStringLiteral("未チェックのビューをクリア")));
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(Mod_Search::MMn_SrcVw, searched[1]);
  EXPECT_EQ(window().viewOrder().value(0), searched[1]);
  EXPECT_GT(View().MMn_SVwHt, 0);
  for (int v : {searched[0], searched[2]}) {
    EXPECT_EQ(Mod_Search::MMn_SrcSl[size_t(v)].MMn_SVwHt, 0) << v;
    EXPECT_TRUE(window().resultBox(v)->Text().isEmpty()) << v;
  }
  // With no row ticked, every view is cleared.
  open();
  ASSERT_EQ(list->ListItems().Count(), 1);
  const QPoint row1 = list->view()->visualRect(list->model()->index(0, 0)).center();
  ASSERT_TRUE(chooseFromPopUp(list->view()->viewport(), row1, QStringLiteral("すべてのビューをクリア")));
  EXPECT_FALSE(list->Visible());
  for (int v : searched) {
    EXPECT_EQ(Mod_Search::MMn_SrcSl[size_t(v)].MMn_SVwHt, 0) << v;
    EXPECT_TRUE(window().resultBox(v)->Text().isEmpty()) << v;
  }
}

// Clearing the checked views regroups the order once, by what the views hold after the clearing: a cleared view
// goes behind a view that never had hits, such as one showing the no-hit message, which then becomes current.
// A search whose result the user declines to show at the display limit still ends as a search: its view is stamped,
// so clearing another view leaves it at the front and current.
TEST_F(SearchWindowTest, AResultDeclinedAtTheDisplayLimitIsStillASearchedView) {
  QStringList lines{QStringLiteral("Sub A()")};
  for (int i = 0; i < 20001; ++i) lines << QStringLiteral("    x = word");
  lines << QStringLiteral("    y = other") << QStringLiteral("End Sub");
  const QByteArray code = lines.join(QStringLiteral("\r\n")).toUtf8();
  Load({{QStringLiteral("Big"), vbe::vbext_ct_StdModule, code.constData()}});
  Caret(QStringLiteral("Big"), 2);
  Mod_SysInf::SysInf.set(store::SI::AutVS, quint8(0));
  window().Show();
  QCoreApplication::processEvents();
  int displayAsked = 0;
  const auto asking = Src_Eng::Ui().message;
  // Yes to the hit-count limit, No to the display limit.
  Src_Eng::Ui().message = [&](const QString& text, int, int, int) {
    if (text.contains(QStringLiteral("制限行数"))) return 6;
    ++displayAsked;
    return 7;
  };
  clickOption("FOp_Scope", 2);
  typeWord(QStringLiteral("other"));
  clickStart();
  ASSERT_GT(View().MMn_SVwHt, 0);
  const int other = Mod_Search::MMn_SrcVw;
  typeWord(QStringLiteral("word"));
  clickStart();
  ASSERT_EQ(displayAsked, 1);
  const int declined = Mod_Search::MMn_SrcVw;
  ASSERT_NE(declined, other);
  EXPECT_EQ(View().MMn_SVwHt, 0);
  EXPECT_EQ(window().resultBox(declined)->Text(), QStringLiteral("●検索処理を中止しました。"));
  EXPECT_FALSE(View().MMn_SVwTs.isEmpty());
  EXPECT_FALSE(View().MMn_SVwRp);

  window().FPc_Base_Resize();
  window().Dsp_Hst_Viw();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Item(2).Text(), QStringLiteral(" other"));
  inEventLoop([&] {
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Space);
  });
  ASSERT_TRUE(list->ListItems().Item(2).Checked());
  const QPoint row2 = list->view()->visualRect(list->model()->index(1, 0)).center();
  ASSERT_TRUE(chooseFromPopUp(list->view()->viewport(), row2, QStringLiteral("チェックしたビューをクリア")));
  EXPECT_EQ(Mod_Search::MMn_SrcVw, declined);
  EXPECT_EQ(word().Text(), QStringLiteral("word"));
  Src_Eng::Ui().message = asking;
}

// "プロシージャ名" is offered only by a list: a statement kind whose options keep it off, declined at the display
// limit, leaves it off; shown, the list offers it.
TEST_F(SearchWindowTest, OnlyAShownListOffersTheProcedureNames) {
  QStringList lines{QStringLiteral("Sub A()")};
  for (int i = 0; i < 20001; ++i) lines << QStringLiteral("    ' note");
  lines << QStringLiteral("End Sub");
  const QByteArray code = lines.join(QStringLiteral("\r\n")).toUtf8();
  Load({{QStringLiteral("Big"), vbe::vbext_ct_StdModule, code.constData()}});
  Caret(QStringLiteral("Big"), 2);
  window().Show();
  QCoreApplication::processEvents();
  const auto asking = Src_Eng::Ui().message;
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "declined");
    Src_Eng::Ui().message = [&](const QString& text, int, int, int) {
      return text.contains(QStringLiteral("制限行数")) || shown ? 6 : 7;
    };
    chooseKindByKeys(5);
    clickOption("FOp_Scope", 1);
    ASSERT_FALSE(check("FCk_MemDs").Enabled());
    window().FBt_Start_Click();
    EXPECT_FALSE(View().MMn_SVwTs.isEmpty());
    EXPECT_EQ(check("FCk_MemDs").Enabled(), shown);
  }
  Src_Eng::Ui().message = asking;
}

TEST_F(SearchWindowTest, ClearingACheckedViewPutsItBehindTheViewsLeftUntouched) {
  Mod_SysInf::SysInf.set(store::SI::AutVS, quint8(0));  // no picking by pointing
  window().Show();
  QCoreApplication::processEvents();
  clickOption("FOp_Scope", 2);
  typeWord(QStringLiteral("word"));
  clickStart();
  ASSERT_GT(View().MMn_SVwHt, 0);
  const int found = Mod_Search::MMn_SrcVw;
  typeWord(QStringLiteral("nowhere"));
  clickStart();
  ASSERT_EQ(View().MMn_SVwHt, 0);
  const int nothing = Mod_Search::MMn_SrcVw;
  ASSERT_NE(found, nothing);
  ASSERT_EQ(window().viewOrder().mid(0, 2), (QList<int>{nothing, found}));

  window().FPc_Base_Resize();
  window().Dsp_Hst_Viw();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 2);
  ASSERT_EQ(list->ListItems().Item(2).Text(), QStringLiteral(" word"));
  // The user ticks the row of " word" (the current row moves to it) and asks to clear the checked views.
  inEventLoop([&] {
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Space);
  });
  ASSERT_TRUE(list->ListItems().Item(2).Checked());
  ASSERT_FALSE(list->ListItems().Item(1).Checked());
  const QPoint row2 = list->view()->visualRect(list->model()->index(1, 0)).center();
  ASSERT_TRUE(chooseFromPopUp(list->view()->viewport(), row2, QStringLiteral("チェックしたビューをクリア")));
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(window().viewOrder().mid(0, 2), (QList<int>{nothing, found}));
  EXPECT_EQ(Mod_Search::MMn_SrcVw, nothing);
  EXPECT_TRUE(Mod_Search::MMn_SrcSl[size_t(found)].MMn_SVwTs.isEmpty());
  EXPECT_TRUE(window().resultBox(Mod_Search::MMn_SrcVw)->Text().startsWith(QStringLiteral("●検索条件に該当する文はありません。")));
  EXPECT_EQ(word().Text(), QStringLiteral("nowhere"));
}

// The pop-up menu mirrors the option panel: an option item selects its button and carries the check mark; a check
// item toggles its box even while the panel shows the box disabled; the procedure scope ticks "プロシージャ名".
TEST_F(SearchWindowTest, PopUpMenuItemsMirrorTheOptionPanel) {
  window();
  auto menu = [this](const char* name, std::optional<int> i = {}) {
    return window().find<vb::forms::Menu>(QLatin1String(name), i);
  };
  EXPECT_EQ(menu("FMn_Popup")->Caption(), QString("ポップアップメニュー"));
  const std::pair<const char*, const char*> buttons[] = {{"FBt_Start", "検 索 実 行 (&S)"},
                                                         {"FBt_Update", "表 示 更 新 (&U)"},
                                                         {"FBt_Replace", "文字列置換(&H)"},
                                                         {"FBt_Redo", "置換の取消(&R)"},
                                                         {"FBt_SLine", "元の位置(&E)"}};
  for (const auto& [name, caption] : buttons)
    EXPECT_EQ(window().find<vb::forms::CommandButton>(QLatin1String(name))->Caption(), QString::fromUtf8(caption));
  menu("FMn_CCmp", 1)->Click();
  EXPECT_TRUE(option("FOp_CCmp", 1).Value());
  EXPECT_TRUE(menu("FMn_CCmp", 1)->Checked());
  EXPECT_FALSE(menu("FMn_CCmp", 0)->Checked());
  menu("FMn_SrcOp", 1)->Click();
  EXPECT_TRUE(check("FCk_CnsDs").Enabled());
  EXPECT_TRUE(menu("FMn_CnsDs")->Enabled());
  menu("FMn_SrcOp", 2)->Click();
  EXPECT_FALSE(check("FCk_CnsDs").Enabled());
  EXPECT_FALSE(menu("FMn_CnsDs")->Enabled());
  const int before = check("FCk_CnsDs").Value();
  menu("FMn_CnsDs")->Click();  // the item acts on its box, disabled or not
  EXPECT_NE(check("FCk_CnsDs").Value(), before);
  EXPECT_EQ(View().MMn_SVwCN, check("FCk_CnsDs").Value());
  menu("FMn_Scope", 1)->Click();
  ASSERT_TRUE(option("FOp_Scope", 1).Value());
  EXPECT_TRUE(menu("FMn_Scope", 1)->Checked());
  EXPECT_FALSE(menu("FMn_Scope", 0)->Checked());
  check("FCk_MemDs").setValue(0);
  menu("FMn_Scope", 0)->Click();  // a change to the procedure scope
  EXPECT_TRUE(option("FOp_Scope", 0).Value());
  EXPECT_EQ(check("FCk_MemDs").Value(), 1);
  EXPECT_TRUE(menu("FMn_MemDs")->Checked());
  EXPECT_EQ(View().MMn_SVwMN, 1);
}

// The pop-up menu's items and captions in their order (the multi-word items before the comparison items).
TEST_F(SearchWindowTest, PopUpMenuCaptions) {
  window();
  struct Item {
    const char* name;
    int index;  // -1: not an array
    const char* caption;
  };
  const Item items[] = {{"FMn_SrcOp", 0, "指定なし(&0)"},   {"FMn_SrcOp", 1, "完全一致(&1)"}, {"FMn_SrcOp", 2, "代入文(&2)"},
                        {"FMn_Scope", 0, "プロシージャ(&3)"}, {"FMn_Scope", 1, "モジュール(&4)"}, {"FMn_Scope", 2, "プロジェクト(&5)"},
                        {"FMn_Cond", 0, "全て合致(&6)"},    {"FMn_Cond", 1, "一部合致(&7)"},  {"FMn_CCmp", 0, "テキスト(&8)"},
                        {"FMn_CCmp", 1, "バイナリ(&9)"},    {"FMn_MemDs", -1, "プロシージャ名"}, {"FMn_ComSc", -1, "コメント文"},
                        {"FMn_ComOc", -1, "コメントアウト文"}, {"FMn_CnsDs", -1, "定数"},        {"FMn_Start", -1, "検索実行(&S)"},
                        {"FMn_Update", -1, "表示更新(&U)"}, {"FMn_Replace", -1, "文字列置換(&H)"}, {"FMn_Redo", -1, "置換の取消(&R)"},
                        {"FMn_SLine", -1, "元の位置(&E)"}};
  for (const Item& it : items) {
    const std::optional<int> i = it.index < 0 ? std::nullopt : std::optional<int>(it.index);
    auto* m = window().find<vb::forms::Menu>(QLatin1String(it.name), i);
    ASSERT_TRUE(m) << it.name << it.index;
    EXPECT_EQ(m->Caption(), QString::fromUtf8(it.caption)) << it.name << it.index;
  }
  for (const char* sep : {"FMn_SepP1", "FMn_SepP2", "FMn_SepP3", "FMn_SepP4", "FMn_SepP5", "FMn_SepPC"})
    EXPECT_EQ(window().find<vb::forms::Menu>(QLatin1String(sep))->Caption(), QStringLiteral("-")) << sep;
}

// The option handlers: "定数" only for whole words, "コメントアウト文" only while comments are searched (never for a
// comment search), the procedure scope ticking "プロシージャ名" and searching once, and no search at all while the
// setting is off, the boxes still recorded.
TEST_F(SearchWindowTest, OptionHandlersKeepTheirDependentsAndSearchOnce) {
  window();
  auto menu = [this](const char* name) { return window().find<vb::forms::Menu>(QLatin1String(name)); };
  int searches = 0;
  const auto shown = Src_Eng::Ui().resultShown;
  Src_Eng::Ui().resultShown = [&] {
    ++searches;
    if (shown) shown();
  };
  for (int i : {1, 0, 2, 1}) {
    SCOPED_TRACE(i);
    option("FOp_SrcOp", i).setValue(true);
    EXPECT_EQ(check("FCk_CnsDs").Enabled(), i == 1);
    EXPECT_EQ(menu("FMn_CnsDs")->Enabled(), i == 1);
  }
  check("FCk_ComSc").setValue(0);
  EXPECT_FALSE(check("FCk_ComOc").Enabled());
  EXPECT_FALSE(menu("FMn_ComOc")->Enabled());
  EXPECT_EQ(View().MMn_SVwCS, 0);
  check("FCk_ComSc").setValue(1);
  EXPECT_TRUE(check("FCk_ComOc").Enabled());
  EXPECT_TRUE(menu("FMn_ComOc")->Enabled());
  EXPECT_EQ(searches, 0);  // the setting is off

  Mod_SysInf::SysInf.set(store::SI::ScOpt1, 1);
  word().setText(QStringLiteral("word"));
  option("FOp_Scope", 1).setValue(true);
  check("FCk_MemDs").setValue(0);
  searches = 0;
  option("FOp_Scope", 0).setValue(true);
  EXPECT_EQ(check("FCk_MemDs").Value(), 1);
  EXPECT_EQ(View().MMn_SVwMN, 1);
  EXPECT_EQ(searches, 1);

  // A comment search's view keeps "コメントアウト文" off whatever "コメント文" says.
  kinds().setListIndex(row(5));
  window().FBt_Start_Click();
  ASSERT_EQ(View().MMn_SVwKd, 5);
  Mod_SysInf::SysInf.set(store::SI::ScOpt1, 0);
  check("FCk_ComSc").setValue(0);
  check("FCk_ComSc").setValue(1);
  EXPECT_FALSE(check("FCk_ComOc").Enabled());
  EXPECT_FALSE(menu("FMn_ComOc")->Enabled());
  Src_Eng::Ui().resultShown = shown;
}

// Choosing a kind sets the scope by the setting; a scope button that is already set raises nothing, so a
// "プロシージャ名" the user unticked stays unticked. Only a scope that changes to the procedure ticks it again.
TEST_F(SearchWindowTest, AKindChoiceKeepsTheProcedureNamesOfAScopeAlreadySet) {
  Mod_SysInf::SysInf.set(store::SI::AScSc, 0);  // a statement kind searches the procedure
  struct Case {
    const char* name;
    int scopeBefore;
    int ticked;
  };
  for (const Case& c : {Case{"the procedure scope already chosen", 0, 0}, Case{"the module scope chosen", 1, 1}}) {
    SCOPED_TRACE(c.name);
    window().Show();
    QCoreApplication::processEvents();
    clickOption("FOp_Scope", c.scopeBefore);
    ASSERT_TRUE(option("FOp_Scope", c.scopeBefore).Value());
    QTest::mouseClick(check("FCk_MemDs").widget(), Qt::LeftButton);
    ASSERT_EQ(check("FCk_MemDs").Value(), 0);
    chooseKindByKeys(3);
    EXPECT_TRUE(option("FOp_Scope", 0).Value());
    EXPECT_EQ(check("FCk_MemDs").Value(), c.ticked);
    EXPECT_EQ(window().find<vb::forms::Menu>(QStringLiteral("FMn_MemDs"))->Checked(), c.ticked == 1);
    EXPECT_EQ(View().MMn_SVwMN, c.ticked);
    Forms::Unload(QStringLiteral("Frm_Search"));
  }
}

// A word selected in the code presets the scope by setting its button: a scope already set raises nothing, so a
// "プロシージャ名" the user unticked stays unticked through the search. A scope that changes to the procedure ticks it,
// and a request from another window ticks it whatever the scope was.
TEST_F(SearchWindowTest, ASelectedWordKeepsTheProcedureNamesOfAScopeAlreadySet) {
  struct Case {
    const char* name;
    int scopeBefore;
    bool request;  // a request from another window instead of a selection in the code
    int ticked;
  };
  const Case cases[] = {{"selection, the procedure scope already set", 0, false, 0},
                        {"selection, the module scope set", 1, false, 1},
                        {"request, the procedure scope already set", 0, true, 1}};
  window().Show();
  QCoreApplication::processEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    typeWord(QStringLiteral("other"));  // a fresh view without hits, so that the word is searched again
    clickOption("FOp_Scope", c.scopeBefore);
    ASSERT_TRUE(option("FOp_Scope", c.scopeBefore).Value());
    if (check("FCk_MemDs").Value() == 1) QTest::mouseClick(check("FCk_MemDs").widget(), Qt::LeftButton);
    ASSERT_EQ(check("FCk_MemDs").Value(), 0);
    Caret(QStringLiteral("Mod"), 4);
    if (c.request) {
      Mod_Post::MMn_ASrWd = QStringLiteral("word");
      Mod_Post::MMn_ASrSc = 0;
      Mod_Post::MMn_ASrKd = 0;
    } else {
      ide->ActiveCodePane()->SetSelection(4, 9, 4, 13);  // "word", undeclared: the procedure scope
      Mod_Post::MPs_MsgCd = 0;                           // selected with the keyboard
      Mod_Post::MPs_DblCk = false;
      Mod_Post::MPs_SamSl = false;
    }
    window().Get_Inform(QVariant());
    EXPECT_FALSE(View().MMn_SVwTs.isEmpty());  // it searched
    EXPECT_EQ(View().MMn_SVwWd, QStringLiteral("word"));
    EXPECT_EQ(View().MMn_SVwSc, 0);
    EXPECT_TRUE(option("FOp_Scope", 0).Value());
    EXPECT_EQ(check("FCk_MemDs").Value(), c.ticked);
    EXPECT_EQ(window().find<vb::forms::Menu>(QStringLiteral("FMn_MemDs"))->Checked(), c.ticked == 1);
    EXPECT_EQ(View().MMn_SVwMN, c.ticked);
  }
}

// The pop-up menu's scope items set their button: the item of the scope already set changes nothing and does not
// search; another scope's item selects it and searches once, and the procedure's then ticks "プロシージャ名".
TEST_F(SearchWindowTest, APopUpScopeItemOfTheScopeAlreadySetChangesNothing) {
  Mod_SysInf::SysInf.set(store::SI::ScOpt1, 1);
  window().Show();
  QCoreApplication::processEvents();
  clickOption("FOp_Scope", 0);
  typeWord(QStringLiteral("word"));
  clickStart();
  ASSERT_GT(View().MMn_SVwHt, 0);
  QTest::mouseClick(check("FCk_MemDs").widget(), Qt::LeftButton);  // searches again, without the procedure names
  ASSERT_EQ(check("FCk_MemDs").Value(), 0);
  ASSERT_GT(View().MMn_SVwHt, 0);
  int searches = 0;
  const auto shown = Src_Eng::Ui().resultShown;
  Src_Eng::Ui().resultShown = [&] {
    ++searches;
    if (shown) shown();
  };
  struct Case {
    const char* item;
    int scope;
    int ticked;
    int searches;
  };
  const Case cases[] = {{"プロシージャ(&3)", 0, 0, 0}, {"モジュール(&4)", 1, 0, 1}, {"プロシージャ(&3)", 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    searches = 0;
    QTextEdit* edit = resultArea();
    ASSERT_TRUE(edit);
    ASSERT_TRUE(chooseFromPopUp(edit->viewport(), QPoint(20, 8), QString::fromUtf8(c.item)));
    EXPECT_TRUE(option("FOp_Scope", c.scope).Value());
    EXPECT_EQ(check("FCk_MemDs").Value(), c.ticked);
    EXPECT_EQ(searches, c.searches);
  }
  Src_Eng::Ui().resultShown = shown;
}

// Pointing at a row of the view list selects it and shows its view when the setting asks for it, and only then.
TEST_F(SearchWindowTest, ViewListSelectsTheRowUnderThePointerWhenSetSo) {
  for (const int autoSelect : {1, 0}) {
    SCOPED_TRACE(autoSelect);
    Mod_SysInf::SysInf.set(store::SI::AutVS, quint8(autoSelect));
    window().Show();
    const auto [first, second] = searchTwice();
    window().FPc_Base_Resize();
    window().Dsp_Hst_Viw();
    auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
    ASSERT_TRUE(list->Visible());
    ASSERT_EQ(list->ListItems().Count(), 2);
    ASSERT_EQ(list->ListItems().Item(2).Text(), QString(" word"));
    ASSERT_TRUE(vyxtest::pointAtRow(list->view(), 2));
    // A row picked by pointing is current, without its highlight, like a clicked one.
    EXPECT_EQ(list->CurrentItem() == &list->ListItems().Item(2), autoSelect == 1);
    EXPECT_FALSE(list->ListItems().Item(2).Selected());
    EXPECT_EQ(Mod_Search::MMn_SrcVw, autoSelect == 1 ? first : second);
    Forms::Unload(QStringLiteral("Frm_Search"));
    Mod_Search::reset();
  }
}

// A click on an option button leaves every button of its group out of the tab order.
TEST_F(SearchWindowTest, ClickedOptionGroupsStayOutOfTheTabOrder) {
  window().Show();
  for (const char* group : {"FOp_Scope", "FOp_SrcOp", "FOp_CCmp", "FOp_Cond"}) {
    SCOPED_TRACE(group);
    for (int i = 0; i < 2; ++i) option(group, i).setTabStop(true);
    inEventLoop([&] { QTest::mouseClick(option(group, 1).widget(), Qt::LeftButton); });
    EXPECT_TRUE(option(group, 1).Value());
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(option(group, i).TabStop()) << i;
  }
}

// The view list opens when the mouse rests on the band just above the result box's bottom edge, not in the box's
// right 16 pixels and not while a button is held; once reached and left it closes and brings its view forward.
TEST_F(SearchWindowTest, ViewListOpensFromTheResultBoxsBottomBand) {
  searchTwice();
  window().Show();
  window().FPc_Base_Resize();
  Hook_Links::toolWindow = [this] {
    return Hook_Links::FormInfo{QStringLiteral("Frm_Search"), window().hWnd(), true, 0, {}, {}};
  };
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  ASSERT_TRUE(window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Hstry"))->Visible());
  win32::RECT box{};
  win32::GetWindowRect(window().resultBox(Mod_Search::MMn_SrcVw)->hWnd(), box);
  struct Case {
    const char* name;
    int x, y;
    bool held;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"above the band", box.left + 10, box.bottom - 41, false, false},
      {"in the band", box.left + 10, box.bottom - 30, false, true},
      {"in the right 16 pixels", box.right - 10, box.bottom - 30, false, false},
      {"in the bottom 16 pixels", box.left + 10, box.bottom - 10, false, false},
      {"with a button held", box.left + 10, box.bottom - 30, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list->setVisible(false);
    win32::InputState::setKeyDown(win32::VK_LBUTTON, c.held);
    win32::InputState::setCursor({c.x, c.y});
    Ctl_DDL_Viw();
    win32::InputState::setKeyDown(win32::VK_LBUTTON, false);
    EXPECT_EQ(list->Visible(), c.opens);
  }
  Hook_Links::toolWindow = nullptr;
}

// With the automatic list size on, a search run lays the result area out by the setting again, also when the
// mouse had brought the command strip back just before.
TEST_F(SearchWindowTest, ASearchRunLaysTheResultAreaOutByTheListSizeSetting) {
  Mod_SysInf::SysInf.set(store::SI::SrcLMd, 0);
  window().Show();
  Hook_Links::toolWindow = [this] {
    return Hook_Links::FormInfo{QStringLiteral("Frm_Search"), window().hWnd(), true, 0, {}, {}};
  };
  auto* base = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  auto* strip = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_CmdBt"));
  ASSERT_EQ(base->Top(), strip->Top());
  win32::RECT button{};
  win32::GetWindowRect(window().find<vb::forms::CommandButton>(QStringLiteral("FBt_RevRH"))->hWnd(), button);
  win32::InputState::setCursor({button.right + 8, (button.top + button.bottom) / 2});
  Ctl_RVw_Rsz(0);
  ASSERT_EQ(Src_Eng::FVl_LstMd, 1);
  ASSERT_GT(base->Top(), strip->Top());
  word().setText(QStringLiteral("word"));
  window().FBt_Start_Click();
  EXPECT_EQ(Src_Eng::FVl_LstMd, 0);
  EXPECT_EQ(base->Top(), strip->Top());
  // A result area found below the strip counts as the normal layout, so the timer enlarges it once the mouse has
  // left the window.
  Src_Eng::FVl_LstMd = 1;
  Rvw_Apply_Layout(window());
  Src_Eng::FVl_LstMd = 0;
  window().FPc_Base_Resize();
  EXPECT_EQ(Src_Eng::FVl_LstMd, 1);
  win32::InputState::setCursor({-5000, -5000});
  Ctl_RVw_Rsz(2);
  EXPECT_EQ(Src_Eng::FVl_LstMd, 0);
  EXPECT_EQ(base->Top(), strip->Top());
  Hook_Links::toolWindow = nullptr;
}

// With the list size following the mouse, the pointer moved by the X server from the enlarged result area back over
// the toolbar brings the command area back with the kinds list on it, as the result area's own resize lays it out.
TEST_F(SearchWindowTest, ThePointerBackOverTheToolbarBringsTheKindsListBackUnderAWindowManager) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb";
#else
  namespace desk = vyxtest::desktop;
  Frm_Search& f = showWithTheHookOnTheDesktop();
  ASSERT_TRUE(Mod_Post::MPs_MHkFg);
  auto* button = f.find<vb::forms::CommandButton>(QStringLiteral("FBt_RevRH"));
  auto* base = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  auto* strip = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_CmdBt"));
  auto* toolbar = f.find<vb::forms::Control>(QStringLiteral("FTb_FncBt"));
  ASSERT_TRUE(button && base && strip && toolbar);
  ASSERT_EQ(View().MMn_SVwHt, 0);
  ASSERT_TRUE(kinds().widget()->isVisible());
  const auto middle = [](vb::forms::Control* c) { return c->widget()->mapToGlobal(c->widget()->rect().center()); };
  ASSERT_TRUE(desk::clickAt(middle(button)));
  ASSERT_TRUE(waitInModalLoop([&] { return button->Caption() == QStringLiteral("▼"); }, 5000));
  ASSERT_TRUE(waitInModalLoop([&] { return base->Top() == strip->Top(); }, 5000));
  EXPECT_FALSE(kinds().widget()->isVisible());
  // Into the results: the area stays enlarged.
  ASSERT_TRUE(desk::moveTo(middle(base)));
  QTest::qWait(200);
  EXPECT_EQ(base->Top(), strip->Top());
  // Back over the toolbar: the area goes below the command area, and the kinds list shows on it again.
  ASSERT_TRUE(desk::moveTo(middle(toolbar)));
  EXPECT_TRUE(waitInModalLoop([&] { return base->Top() > strip->Top() + strip->Height(); }, 5000));
  EXPECT_TRUE(waitInModalLoop([&] { return kinds().widget()->isVisible(); }, 2000));
  EXPECT_TRUE(kinds().Visible());
  EXPECT_EQ(kinds().Left(), strip->Left() - 30);
  EXPECT_EQ(Src_Eng::FVl_LstMd, 1);
#endif
}

// The faces of the image buttons follow the pointer moved by the X server, before and after the list-size button is
// clicked either way: the picture under the pointer shows the hover face, every other enabled picture the normal one.
TEST_F(SearchWindowTest, TheButtonFacesFollowThePointerAcrossListSizeClicksUnderAWindowManager) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb";
#else
  namespace desk = vyxtest::desktop;
  Frm_Search& f = showWithTheHookOnTheDesktop();
  ASSERT_TRUE(Mod_Post::MPs_MHkFg);
  auto* start = f.find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_Start"));
  auto* rev = f.find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_RevRH"));
  auto* button = f.find<vb::forms::CommandButton>(QStringLiteral("FBt_RevRH"));
  auto* status = f.find<vb::forms::Control>(QStringLiteral("FSb_Info"));
  auto* base = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  auto* strip = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_CmdBt"));
  auto* toolbar = f.find<vb::forms::Control>(QStringLiteral("FTb_FncBt"));
  ASSERT_TRUE(start && rev && button && status && base && strip && toolbar);
  ASSERT_TRUE(start->Enabled());
  const auto middle = [](vb::forms::Control* c) { return c->widget()->mapToGlobal(c->widget()->rect().center()); };
  const auto faces = [&](const char* overStart, const char* overRev) {
    return waitInModalLoop(
        [&] { return start->Tag() == QLatin1String(overStart) && rev->Tag() == QLatin1String(overRev); }, 5000);
  };
  ASSERT_TRUE(desk::clickAt(middle(status)));
  ASSERT_TRUE(desk::moveTo(middle(start)));
  EXPECT_TRUE(faces("701", "703")) << start->Tag().toStdString() << " " << rev->Tag().toStdString();
  for (const char* caption : {"▼", "▲"}) {
    SCOPED_TRACE(caption);
    ASSERT_TRUE(desk::clickAt(middle(rev)));
    ASSERT_TRUE(waitInModalLoop([&] { return button->Caption() == QString::fromUtf8(caption); }, 5000));
    // Over the toolbar the result area lies below the command area, whichever way the list size goes.
    ASSERT_TRUE(desk::moveTo(middle(toolbar)));
    ASSERT_TRUE(waitInModalLoop([&] { return base->Top() > strip->Top() + strip->Height(); }, 5000));
    ASSERT_TRUE(desk::moveTo(middle(start)));
    EXPECT_TRUE(faces("701", "703")) << start->Tag().toStdString() << " " << rev->Tag().toStdString();
    ASSERT_TRUE(desk::moveTo(middle(rev)));
    EXPECT_TRUE(faces("703", "701")) << start->Tag().toStdString() << " " << rev->Tag().toStdString();
  }
#endif
}

// A resize of the window lays the result area out at once, also while one of the window's drop-down lists is open:
// the area reaches down to the status bar of the new size.
TEST_F(SearchWindowTest, AResizeLaysTheResultAreaOutAlsoWhileAListIsOpen) {
  Mod_SysInf::SysInf.set(store::SI::SrcLMd, 1);
  window().Show();
  option("FOp_Scope", 2).setValue(true);
  word().setText(QStringLiteral("word"));
  window().FBt_Start_Click();
  ASSERT_GT(View().MMn_SVwHt, 0);
  auto* base = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  auto* bar = window().find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
  for (const char* list : {"FLv_Hstry", "FLv_DDLst"}) {
    SCOPED_TRACE(list);
    auto* open = window().find<vb::forms::ListView>(QLatin1String(list));
    open->setVisible(true);
    window().setHeight(window().Height() + 600);
    EXPECT_TRUE(open->Visible());
    EXPECT_EQ(base->Top() + base->Height(), window().ScaleHeight() - bar->Height());
    open->setVisible(false);
  }
}

// Both lists of the search window draw their headers in the add-in's look from the window's load, also when the
// window is opened again while it shows and after it was closed and opened once more; each close gives the lists'
// slots back.
TEST_F(SearchWindowTest, ItsListsHeadersAreDrawnInTheAddinsLook) {
  vyxtest::checkHeadersThroughLoadAndUnload(QStringLiteral("Frm_Search"), {"FLv_Hstry", "FLv_DDLst"},
                                            [this]() -> vb::forms::Form& {
                                              Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
                                              return window();
                                            });
}

// The kinds list wears a flat frame of four strips while it shows; the enlarged result list hides them with it.
TEST_F(SearchWindowTest, KindsListHasAFlatFrameThatGoesWithIt) {
  Mod_SysInf::SysInf.set(store::SI::SrcLMd, 1);
  window().Show();
  window().FPc_Base_Resize();
  ASSERT_TRUE(kinds().Visible());
  for (int i = 0; i < 4; ++i) {
    auto* strip = window().find<vb::forms::PictureBox>(QStringLiteral("FCx_Object%1").arg(i));
    ASSERT_TRUE(strip) << i;
    EXPECT_TRUE(strip->Visible()) << i;
  }
  // The strips lie on the list's edges.
  auto* left = window().find<vb::forms::PictureBox>(QStringLiteral("FCx_Object0"));
  const QRect box(kinds().widget()->mapToGlobal(QPoint(0, 0)), kinds().widget()->size());
  const QRect strip(left->widget()->mapToGlobal(QPoint(0, 0)), left->widget()->size());
  EXPECT_EQ(strip.left(), box.left());
  EXPECT_EQ(strip.top(), box.top());
  EXPECT_EQ(strip.height(), box.height());
  // The window the user clicks in is the current tool window.
  Hook_Links::toolWindow = [this] {
    return Hook_Links::FormInfo{QStringLiteral("Frm_Search"), window().hWnd(), true, 0, {}, {}};
  };
  inEventLoop([&] { QTest::mouseClick(window().find<vb::forms::CommandButton>(QStringLiteral("FBt_RevRH"))->widget(), Qt::LeftButton); });
  Hook_Links::toolWindow = nullptr;
  EXPECT_FALSE(kinds().Visible());
  for (int i = 0; i < 4; ++i)
    EXPECT_FALSE(window().find<vb::forms::PictureBox>(QStringLiteral("FCx_Object%1").arg(i))->Visible()) << i;
}

// With the add-in's own panel layout, the result area stands beside the code scroll bar where the option puts it,
// 30 twips in from the bar or the window's edge, and the function and command strips line up with it; a resize
// lays the result area out again without moving it back under the bar.
TEST_F(SearchWindowTest, TheResultAreaStandsBesideTheCodeScrollBar) {
  Connect::Wire_Hook_Links();
  Mod_SysInf::SysInf.set(store::SI::SrcLMd, 1);
  struct Case {
    int scrBr;
    bool barShown;
    int barLeft, left, width;  // for an inner width of 10440 and a bar 255 twips wide
  };
  const Case cases[] = {
      {1, true, -15, 270, 10140},   // bar at the left edge, its first 15 twips outside the inner area
      {2, true, 10185, 30, 10140},  // bar at the right edge, the area ending 15 twips before it
      {0, false, 0, 30, 10380},     // no bar: the whole width less 30 on each side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scrBr);
    Mod_SysInf::SysInf.set(store::SI::ScrBr, quint8(c.scrBr));
    Frm_Search& f = window();
    f.Show();
    auto* bar = f.find<vb::forms::Control>(QStringLiteral("FVS_Code"));
    ASSERT_TRUE(bar);
    bar->setWidth(255);
    f.Move(0, 0, 10440 + f.Width() - f.ScaleWidth(), 8000);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.ScaleWidth(), 10440);
    EXPECT_EQ(bar->Visible(), c.barShown);
    if (c.barShown) {
      EXPECT_EQ(bar->Left(), c.barLeft);
    }
    auto* fnc = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_FncBt"));
    auto* command = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_CmdBt"));
    auto* base = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
    for (vb::forms::PictureBox* panel : {fnc, command, base}) {
      EXPECT_EQ(panel->Left(), c.left) << panel->Name().toStdString();
      EXPECT_EQ(panel->Width(), c.width) << panel->Name().toStdString();
    }
    // Below the command area, down to 30 twips above the status bar.
    EXPECT_EQ(base->Top(), command->Top() + command->Height() + int(2 * Frm_Shared::MMn_TwpPY));
    Forms::Unload(QStringLiteral("Frm_Search"));
  }
}

// The kinds list lies over the command area 30 twips left of it and 300 twips below its button bar; the search
// word fills its frame but for 30 twips. The size switch leaves the result area where it is while a drop-down list
// of the window is open, and places it once none is.
TEST_F(SearchWindowTest, TheCommandAreaLayoutAndTheSizeSwitch) {
  Mod_SysInf::SysInf.set(store::SI::SrcLMd, 1);
  window().Show();
  window().FPc_Base_Resize();
  auto* command = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_CmdBt"));
  auto* bar = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_CmdBF"));
  EXPECT_EQ(kinds().Left(), command->Left() - 30);
  EXPECT_EQ(kinds().Top(), command->Top() + bar->Height() + 300);
  auto* frame = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_SrcWd"));
  EXPECT_EQ(word().Left(), 45);
  EXPECT_EQ(word().Width(), frame->ScaleWidth() - 30);

  Hook_Links::toolWindow = [this] {
    return Hook_Links::FormInfo{QStringLiteral("Frm_Search"), window().hWnd(), true, 0, {}, {}};
  };
  auto* base = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  const int below = base->Top();
  ASSERT_GT(below, command->Top());
  window().Dsp_Hst_Viw();
  auto* views = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  ASSERT_TRUE(views->Visible());
  window().FBt_RevRH_Click();
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::SrcLMd), 0);
  EXPECT_EQ(base->Top(), below);
  views->setVisible(false);
  window().FBt_RevRH_Click();
  window().FBt_RevRH_Click();
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::SrcLMd), 0);
  EXPECT_EQ(base->Top(), command->Top());
  Hook_Links::toolWindow = nullptr;
}

// With the list size following the mouse, a resize enlarges the result area over the command area; while the view
// list is open or the kinds list is dropped down, a resize lays the panels out with the area below the command area
// and leaves it there.
TEST_F(SearchWindowTest, AResizeLeavesTheResultAreaBelowTheCommandAreaWhileAListIsOpen) {
  Connect::Wire_Hook_Links();  // the panels and the current tool window as the connection has them
  Mod_SysInf::SysInf.set(store::SI::SrcLMd, 0);
  struct Case {
    const char* list;
    std::function<void()> open, close;
  };
  QComboBox* combo = nullptr;
  const Case cases[] = {
      {"view list", [this] { window().Dsp_Hst_Viw(); },
       [this] { window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"))->setVisible(false); }},
      {"kinds list", [&] { inEventLoop([&] { QTest::mouseClick(combo, Qt::LeftButton); }); },
       [&] { combo->hidePopup(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Search"), false);
    Frm_Search& f = window();
    combo = qobject_cast<QComboBox*>(kinds().widget());
    if (!combo) combo = kinds().widget()->findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    auto* base = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
    auto* command = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_CmdBt"));
    f.Move(0, 0, 11000, 8000);
    QCoreApplication::processEvents();
    ASSERT_EQ(base->Top(), command->Top());
    c.open();
    ASSERT_TRUE(f.find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"))->Visible() || combo->view()->isVisible());
    f.Move(0, 0, 11500, 8500);
    QCoreApplication::processEvents();
    EXPECT_EQ(base->Top(), command->Top() + command->Height() + int(2 * Frm_Shared::MMn_TwpPY));
    c.close();
    f.Move(0, 0, 11000, 8000);
    QCoreApplication::processEvents();
    EXPECT_EQ(base->Top(), command->Top());
    Forms::Unload(QStringLiteral("Frm_Search"));
  }
}


}  // namespace

namespace {

// A module whose procedure W nests eleven With blocks around a use of the global g (line 3 of W is the first With);
// procedure V uses the word "word". A usage search that reaches W stops with the nesting limit's message.
class SoftStopWindowTest : public SearchWindowTest {
 protected:
  void SetUp() override {
    SearchWindowTest::SetUp();
    QStringList code{QStringLiteral("Public g As Long"), QStringLiteral("Sub V()"), QStringLiteral("    y = word"),
                     QStringLiteral("End Sub"), QStringLiteral("Sub W()")};
    for (int i = 0; i < 11; ++i) code << QStringLiteral("    With o%1").arg(i);
    code << QStringLiteral("    x = g");
    for (int i = 0; i < 11; ++i) code << QStringLiteral("    End With");
    code << QStringLiteral("End Sub");
    Load({{QStringLiteral("G"), vbe::vbext_ct_StdModule, code.join(QStringLiteral("\r\n"))}});
    Caret(QStringLiteral("G"), 7);  // inside W
    // The focus timer's switch, as the hook module answers it: the earlier state.
    keptTimer = Srv_Links::Set_Timer;
    Srv_Links::Set_Timer = [this](bool on) {
      const bool was = timerOn;
      timerOn = on;
      return was;
    };
  }
  void TearDown() override {
    Srv_Links::Set_Timer = keptTimer;
    Mod_Main::MMn_DevMd = false;
    Mod_Main::MMn_TrcOK = false;
    SearchWindowTest::TearDown();
  }
  int limitMessages() const {
    int n = 0;
    for (const QString& b : boxes)
      if (b.contains(QStringLiteral("修飾の制限数(10)を超過しました。"))) ++n;
    return n;
  }
  // Counts the searches that show a result while the body runs.
  int searchesDuring(const std::function<void()>& body) {
    int searches = 0;
    const auto shown = Src_Eng::Ui().resultShown;
    Src_Eng::Ui().resultShown = [&] {
      ++searches;
      if (shown) shown();
    };
    body();
    Src_Eng::Ui().resultShown = shown;
    return searches;
  }
  std::function<bool(bool)> keptTimer;
  bool timerOn = true;
};

// The nesting limit stops a usage search with its message; afterwards the window works as before the search: the
// guard is clear, the focus timer has its earlier state, and an option click or Enter searches again.
TEST_F(SoftStopWindowTest, AfterTheNestingLimitsMessageTheWindowSearchesAndFollowsTheCaretAgain) {
  for (const bool timerBefore : {true, false}) {
    SCOPED_TRACE(timerBefore ? "focus timer running" : "focus timer stopped");
    window().Show();
    QCoreApplication::processEvents();
    chooseKindByKeys(14);
    clickOption("FOp_Scope", 1);
    timerOn = timerBefore;
    boxes.clear();
    clickStart();
    EXPECT_EQ(limitMessages(), 1) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_Search")));  // a message, not the failure report
    EXPECT_FALSE(Mod_Search::MMn_SrcGd);
    EXPECT_EQ(timerOn, timerBefore);

    chooseKindByKeys(0);
    typeWord(QStringLiteral("word"));
    Mod_SysInf::SysInf.set(store::SI::ScOpt1, 1);
    EXPECT_EQ(searchesDuring([&] { clickOption("FOp_Scope", 2); }), 1);
    EXPECT_GT(View().MMn_SVwHt, 0);
    EXPECT_EQ(View().MMn_SVwSc, 2);
    EXPECT_EQ(searchesDuring([&] {
                word().SetFocus();
                QTest::keyClick(word().widget(), Qt::Key_Return);
                QCoreApplication::processEvents();
              }),
              1);
    EXPECT_EQ(timerOn, timerBefore);
    Mod_SysInf::SysInf.set(store::SI::ScOpt1, 0);
    Forms::Unload(QStringLiteral("Frm_Search"));
    Mod_Search::reset();
  }
}

// A pop-up option item sets its button, whose click runs inside the handler's own error boundary: the search it
// starts ends in the nesting limit's message, traced at the scope handler, and leaves the window working.
TEST_F(SoftStopWindowTest, APopUpScopeItemEndsTheSearchsSoftStopInTheScopeHandler) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  window().Show();
  QCoreApplication::processEvents();
  clickOption("FOp_Scope", 2);
  typeWord(QStringLiteral("word"));
  clickStart();  // a result to right-click on
  ASSERT_GT(View().MMn_SVwHt, 0);
  chooseKindByKeys(14);
  clickOption("FOp_Scope", 0);
  ASSERT_TRUE(option("FOp_Scope", 0).Value());
  Mod_SysInf::SysInf.set(store::SI::ScOpt1, 1);
  Mod_Main::MMn_DatFd = data.path();
  Mod_Main::MMn_DevMd = true;
  Mod_Main::MMn_TrcOK = true;
  ASSERT_TRUE(QDir().mkpath(QFileInfo(Srv_Trc_Pth()).path()));
  boxes.clear();
  QTextEdit* edit = resultArea();
  ASSERT_TRUE(edit);
  const bool offered = chooseFromPopUp(edit->viewport(), QPoint(20, 8), QStringLiteral("モジュール(&4)"));
  Mod_Main::MMn_DevMd = false;
  ASSERT_TRUE(offered);
  EXPECT_TRUE(option("FOp_Scope", 1).Value());
  EXPECT_EQ(limitMessages(), 1) << boxes.join(u'\n').toStdString();
  QFile trace(Srv_Trc_Pth());
  ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
  const QString traced = vb::FromCp932(trace.readAll());
  const QStringList lines = traced.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.last().contains(QStringLiteral("Frm_Search -> FOp_Scope_Click ErrNo=9999:修飾の制限数(10)を超過しました。")))
      << traced.toStdString();
  EXPECT_FALSE(Mod_Search::MMn_SrcGd);
  EXPECT_TRUE(timerOn);
}

}  // namespace

namespace {

// A word selected in the code presets the kinds list's text row; when that row is already chosen, the option matrix
// does not run again, so "コメントアウト文" stays as unticking "コメント文" left it.
TEST_F(SearchWindowTest, ASelectedWordOnTheTextRowKeepsTheCommentedOutBoxAsTheCommentBoxLeftIt) {
  Mod_SysInf::SysInf.set(store::SI::ScOpt0, 0);  // the word is preset, not searched
  window().Show();
  QCoreApplication::processEvents();
  ASSERT_EQ(kinds().ListIndex(), 0);
  QTest::mouseClick(check("FCk_ComSc").widget(), Qt::LeftButton);
  ASSERT_EQ(check("FCk_ComSc").Value(), 0);
  ASSERT_FALSE(check("FCk_ComOc").Enabled());
  Caret(QStringLiteral("Mod"), 4);
  ide->ActiveCodePane()->SetSelection(4, 9, 4, 13);  // "word", selected with the keyboard
  Mod_Post::MPs_MsgCd = 0;
  Mod_Post::MPs_DblCk = false;
  Mod_Post::MPs_SamSl = false;
  window().Get_Inform(QVariant());
  EXPECT_EQ(word().Text(), QStringLiteral("word"));
  EXPECT_TRUE(View().MMn_SVwTs.isEmpty());  // nothing searched
  EXPECT_EQ(kinds().ListIndex(), 0);
  EXPECT_FALSE(check("FCk_ComOc").Enabled());
  EXPECT_FALSE(window().find<vb::forms::Menu>(QStringLiteral("FMn_ComOc"))->Enabled());
}

// Typing over a shown result of the text row opens a fresh view of that row; the row does not change, so the option
// matrix does not run again and "コメントアウト文" stays as unticking "コメント文" left it.
TEST_F(SearchWindowTest, TypingOverATextResultKeepsTheCommentedOutBoxAsTheCommentBoxLeftIt) {
  window().Show();
  QCoreApplication::processEvents();
  clickOption("FOp_Scope", 2);
  QTest::mouseClick(check("FCk_ComSc").widget(), Qt::LeftButton);
  ASSERT_EQ(check("FCk_ComSc").Value(), 0);
  typeWord(QStringLiteral("word"));
  clickStart();
  ASSERT_GT(View().MMn_SVwHt, 0);
  ASSERT_FALSE(check("FCk_ComOc").Enabled());
  const int shown = Mod_Search::MMn_SrcVw;
  word().SetFocus();
  QTest::keyClick(word().widget(), Qt::Key_End);
  QTest::keyClick(word().widget(), Qt::Key_S);
  QCoreApplication::processEvents();
  EXPECT_NE(Mod_Search::MMn_SrcVw, shown);  // a fresh view
  EXPECT_EQ(kinds().ListIndex(), 0);
  EXPECT_EQ(check("FCk_ComSc").Value(), 0);
  EXPECT_FALSE(check("FCk_ComOc").Enabled());
  EXPECT_FALSE(window().find<vb::forms::Menu>(QStringLiteral("FMn_ComOc"))->Enabled());
}

// Restoring a text view whose "コメント文" was unticked, from a view of a statement kind: the text row's option matrix
// offers "コメントアウト文" again, and the box "コメント文", whose value does not change, runs no handler to take it back.
TEST_F(SearchWindowTest, RestoringATextViewFromAStatementKindOffersTheCommentedOutBox) {
  Mod_SysInf::SysInf.set(store::SI::AutVS, quint8(0));
  Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule,
         Lines({"Public g As Long", "Sub A()", "    x = word + g", "End Sub"})}});
  Caret(QStringLiteral("Mod"), 3);
  window().Show();
  QCoreApplication::processEvents();
  clickOption("FOp_Scope", 2);
  typeWord(QStringLiteral("word"));
  QTest::mouseClick(check("FCk_ComSc").widget(), Qt::LeftButton);
  ASSERT_EQ(check("FCk_ComSc").Value(), 0);
  clickStart();
  const int textView = Mod_Search::MMn_SrcVw;
  ASSERT_GT(View().MMn_SVwHt, 0);
  chooseKindByKeys(14);  // the uses of global variables
  clickOption("FOp_Scope", 2);
  window().FBt_Start_Click();  // the start button waits for the caret to move: the view has hits
  ASSERT_NE(Mod_Search::MMn_SrcVw, textView);
  ASSERT_GT(View().MMn_SVwHt, 0);
  ASSERT_FALSE(check("FCk_ComOc").Enabled());
  window().Dsp_Hst_Viw();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 2);
  const QPoint row2 = list->view()->visualRect(list->model()->index(1, 0)).center();
  inEventLoop([&] { QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, row2); });
  ASSERT_EQ(Mod_Search::MMn_SrcVw, textView);
  EXPECT_EQ(kinds().ListIndex(), 0);
  EXPECT_EQ(check("FCk_ComSc").Value(), 0);
  EXPECT_TRUE(check("FCk_ComOc").Enabled());
}

}  // namespace
