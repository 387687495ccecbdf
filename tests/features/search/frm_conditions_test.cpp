// The saved search conditions of the search window and the search-word box: what is recorded, the drop-down list,
// applying a row (with the caret moved back where its scope needs it), deleting from a row on, and the box's keys.
#include "search_fixture.h"

#include "core/store/project_histories.h"
#include "platform/forms/image_list.h"
#include "platform/forms/picture_box.h"
#include "features/search/frm_search.h"
#include "features/search/search_feature.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/list_view.h"
#include "support/in_event_loop.h"
#include "support/list_cell_click.h"
#include "support/list_headers.h"
#include "support/pointer.h"
#include "ui/framework/feature_registry.h"

#include "platform/win32/modal_dialog.h"
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <QScrollBar>
#include <QTreeView>

using namespace srctest;
using Mod_Search::View;
using vb::forms::Forms;

namespace {

class ConditionsTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    Features::reset();
    features::search::install();
    Mod_SysInf::SysInf.set(store::SI::ScOpt1, 0);
    Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule,
           Lines({"Option Explicit", "Sub A()", "    x = word", "End Sub", "Sub B()", "    y = word", "    z = 1",
                  "End Sub"})}});
    Mod_Main::MMn_SrcWd[0] = std::make_unique<Mod_Main::History>();
    Caret(QStringLiteral("Mod"), 3);
  }
  void TearDown() override {
    if (Forms::Find(QStringLiteral("Frm_Search"))) Forms::Unload(QStringLiteral("Frm_Search"));
    Mod_Main::MMn_SrcWd[0].reset();
    SearchTest::TearDown();
  }
  Frm_Search& window() { return static_cast<Frm_Search&>(Forms::Get(QStringLiteral("Frm_Search"))); }
  vb::forms::TextBox& word() { return *window().find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd")); }
  vb::forms::ListView& list() { return *window().find<vb::forms::ListView>(QStringLiteral("FLv_DDLst")); }
  void search(const QString& text, int scope) {
    window();
    word().setText(text);
    window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Scope"), scope)->setValue(true);
    window().FBt_Start_Click();
  }
  QStringList history() {
    QStringList out;
    for (int i = 1; i <= Mod_Main::MMn_SrcWd[0]->Count(); ++i) out << Mod_Main::MMn_SrcWd[0]->Item(i);
    return out;
  }
  int caretLine() {
    int sl, sc, el, ec;
    ide->ActiveCodePane()->GetSelection(sl, sc, el, ec);
    return sl;
  }
};

TEST_F(ConditionsTest, EachSearchWithHitsRecordsItsConditionOncePerScope) {
  search(QStringLiteral("word"), 0);
  Caret(QStringLiteral("Mod"), 6);
  search(QStringLiteral("word"), 0);
  // Procedure scope: one entry per procedure, newest first, with the start position.
  ASSERT_EQ(history().size(), 2);
  EXPECT_EQ(history()[0], QString("word\t0\t0\t0\tMod\tB\tMod\tB\t2"));
  EXPECT_EQ(history()[1], QString("word\t0\t0\t0\tMod\tA\tMod\tA\t2"));
  search(QStringLiteral("word"), 2);
  Caret(QStringLiteral("Mod"), 3);
  search(QStringLiteral("word"), 2);
  EXPECT_EQ(history().size(), 3);  // project scope: the later position replaced the earlier
  EXPECT_TRUE(history()[0].startsWith(QStringLiteral("word\t0\t0\t2\tMod\tA\t")));
  search(QStringLiteral("absent"), 2);
  EXPECT_EQ(history().size(), 3);  // no hits, nothing recorded
}

TEST_F(ConditionsTest, ChoosingARowRestoresItsConditionAndMovesTheCaretBack) {
  search(QStringLiteral("word"), 0);  // in A
  Caret(QStringLiteral("Mod"), 7);
  search(QStringLiteral("z"), 2);
  window().Dsp_DDL_Viw();
  ASSERT_TRUE(list().Visible());
  ASSERT_EQ(list().ListItems().Count(), 2);
  EXPECT_EQ(vyxtest::lastRowCutOff(list()), 0) << "every entry shows whole under the header";
  EXPECT_EQ(list().ListItems().Item(2).Text(), QString(" word"));
  EXPECT_EQ(list().ListItems().Item(2).SubItems(1), QString(" Mod → A"));
  EXPECT_EQ(list().ListItems().Item(1).SubItems(1), QString(" -Project-"));
  list().ListItems().Item(2).setSelected(true);
  window().Set_DDL_Wrd();
  EXPECT_FALSE(list().Visible());
  EXPECT_EQ(word().Text(), QString("word"));
  EXPECT_EQ(caretLine(), 3);  // procedure scope from another procedure: back to where it was searched
  EXPECT_EQ(View().MMn_SVwSc, 0);
  EXPECT_EQ(Hits(), (QStringList{"Mod:2:x = word"}));
}

// Rows carry their option's tip and their scope in the scope's colour; the list's rows are as high as its font needs.
TEST_F(ConditionsTest, RowsCarryTipsAndScopeColoursAndRowsOfTheListFont) {
  Mod_SysInf::SysInf.set(store::SI::LstFnt, store::FontVal{QStringLiteral("IPAGothic"), 20});
  Mod_SysInf::SysInf.set(store::SI::ClrPrc, vb::forms::vbRGB(1, 2, 3));
  Mod_SysInf::SysInf.set(store::SI::ClrMdl, vb::forms::vbRGB(4, 5, 6));
  Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule,
         Lines({"Option Explicit", "Sub A()", "    xx = word", "    yy = word", "End Sub"})}});
  Caret(QStringLiteral("Mod"), 3);
  window().Show();
  struct Search {
    const char* word;
    int option, scope;
  } searches[] = {{"word", 1, 0}, {"xx", 0, 1}, {"yy", 2, 2}};
  for (const Search& c : searches) {
    word().setText(QString::fromLatin1(c.word));  // typing over a result resets the match option: set it after
    window().find<vb::forms::OptionButton>(QStringLiteral("FOp_SrcOp"), c.option)->setValue(true);
    window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Scope"), c.scope)->setValue(true);
    window().FBt_Start_Click();
  }
  window().Dsp_DDL_Viw();
  ASSERT_TRUE(list().Visible());
  ASSERT_EQ(list().ListItems().Count(), 3);
  struct Row {
    QString text, tip, scope;
    qint64 scopeColour;
  } rows[] = {{" yy", "代入文", " -Project-", vb::forms::vbRGB(255, 0, 0)},
              {" xx", "", " Mod", vb::forms::vbRGB(4, 5, 6)},
              {" word", "完全一致", " Mod → A", vb::forms::vbRGB(1, 2, 3)}};
  for (int i = 0; i < 3; ++i) {
    const vb::forms::ListItem& item = list().ListItems().Item(i + 1);
    EXPECT_EQ(item.Text(), rows[i].text) << i;
    EXPECT_EQ(item.ToolTipText(), rows[i].tip) << i;
    EXPECT_EQ(item.SubItems(1), rows[i].scope) << i;
    EXPECT_EQ(item.SubItemForeColor(1), rows[i].scopeColour) << i;
  }
  const int rowHeight = list().ListItems().Item(1).Height();
  EXPECT_GT(rowHeight, 300);
  // Three rows and one more for the header, in the list's own rows, and no more than its frame beyond that: every
  // row whole under the header.
  EXPECT_GE(list().Height(), rowHeight * 4);
  EXPECT_LT(list().Height(), rowHeight * 5);
  EXPECT_EQ(vyxtest::lastRowCutOff(list()), 0);
}

// At the window's opening width a condition whose texts are wider than the room beside the button makes the list
// scroll across: the scroll bar then takes its own height below the rows, and the one row stays whole above it.
TEST_F(ConditionsTest, ARowOfTheSavedConditionsStaysWholeAboveTheBarThatScrollsTheListAcross) {
  const QString name = QStringLiteral("theQuantityOrderedOnTheCustomersOpenOrderLineBeforeAnyDiscount");
  Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule,
         Lines({"Option Explicit", "Sub RecalculateTheOpenOrderLinesOfEveryCustomer()",
                ("    " + name + " = 1").toUtf8().constData(), "End Sub"})}});
  Caret(QStringLiteral("Mod"), 3);
  window().Show();
  QCoreApplication::processEvents();
  search(name, 0);
  ASSERT_GT(View().MMn_SVwHt, 0);
  window().Dsp_DDL_Viw();
  ASSERT_TRUE(list().Visible());
  ASSERT_EQ(list().ListItems().Count(), 1);
  QTreeView* view = list().view();
  view->grab();
  ASSERT_TRUE(view->horizontalScrollBar()->isVisible()) << "the texts fit: the list does not scroll across";
  EXPECT_EQ(vyxtest::lastRowCutOff(list()), 0);
}

// The list of saved conditions opens just below its button with its right edge on the button's left edge, on its
// first row without a highlight; Enter there takes that row: its word comes back and is searched again.
TEST_F(ConditionsTest, TheSavedConditionsListOpensBesideItsButtonAndEnterTakesItsRow) {
  window().Show();
  QCoreApplication::processEvents();
  search(QStringLiteral("word"), 2);
  ASSERT_GT(View().MMn_SVwHt, 0);
  word().setText(QStringLiteral("zzz"));
  word().SetFocus();
  QTest::keyClick(word().widget(), Qt::Key_L, Qt::ControlModifier);
  auto* ddl = &list();
  ASSERT_TRUE(ddl->Visible());
  ASSERT_EQ(ddl->ListItems().Count(), 1);
  EXPECT_EQ(ddl->SelectedItem(), nullptr);
  auto* command = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_CmdBt"));
  auto* info = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Info"));
  auto* button = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"));
  EXPECT_EQ(ddl->Left() + ddl->Width(), command->Left() + button->Left());
  EXPECT_EQ(ddl->Top(), command->Top() + info->Top() + button->Top() + button->Height());
  QTest::keyClick(ddl->widget(), Qt::Key_Return);
  EXPECT_FALSE(ddl->Visible());
  EXPECT_EQ(word().Text(), QStringLiteral("word"));
  EXPECT_EQ(View().MMn_SVwWd, QStringLiteral("word"));
  EXPECT_GT(View().MMn_SVwHt, 0);
}

// Taking a saved procedure-scope condition sets the scope button: when the procedure scope is already set it raises
// nothing, so a "プロシージャ名" the user unticked stays unticked in the search that follows; from the module scope the
// change ticks it.
// A saved condition of the text row taken while that row is chosen leaves the row as it is: the option matrix does not
// run again, so "コメントアウト文" stays as unticking "コメント文" left it, through the search that follows.
TEST_F(ConditionsTest, TakingATextConditionOnTheTextRowKeepsTheCommentedOutBoxAsTheCommentBoxLeftIt) {
  window().Show();
  QCoreApplication::processEvents();
  auto click = [this](const char* name, std::optional<int> i = {}) {
    QTest::mouseClick(window().find<vb::forms::Control>(QLatin1String(name), i)->widget(), Qt::LeftButton, {},
                      QPoint(6, 6));
  };
  auto* comments = window().find<vb::forms::CheckBox>(QStringLiteral("FCk_ComSc"));
  auto* commentedOut = window().find<vb::forms::CheckBox>(QStringLiteral("FCk_ComOc"));
  click("FOp_Scope", 2);
  click("FCk_ComSc");
  ASSERT_EQ(comments->Value(), 0);
  word().setText(QString());
  QTest::keyClicks(word().widget(), QStringLiteral("word"));
  click("FBt_Start");
  QCoreApplication::processEvents();
  ASSERT_GT(View().MMn_SVwHt, 0);
  ASSERT_FALSE(commentedOut->Enabled());
  word().SetFocus();
  QTest::keyClick(word().widget(), Qt::Key_L, Qt::ControlModifier);
  ASSERT_TRUE(list().Visible());
  QTest::keyClick(list().widget(), Qt::Key_Return);
  EXPECT_FALSE(list().Visible());
  EXPECT_EQ(window().find<vb::forms::ComboBox>(QStringLiteral("FCx_Object"))->ListIndex(), 0);
  EXPECT_EQ(comments->Value(), 0);
  EXPECT_FALSE(commentedOut->Enabled());
  EXPECT_FALSE(window().find<vb::forms::Menu>(QStringLiteral("FMn_ComOc"))->Enabled());
}

TEST_F(ConditionsTest, TakingAConditionKeepsTheProcedureNamesOfAScopeAlreadySet) {
  struct Case {
    const char* name;
    int scopeBefore;
    int ticked;
  };
  for (const Case& c : {Case{"the procedure scope already set", 0, 0}, Case{"the module scope set", 1, 1}}) {
    SCOPED_TRACE(c.name);
    window().Show();
    QCoreApplication::processEvents();
    auto click = [this](const char* name, std::optional<int> i = {}) {
      QTest::mouseClick(window().find<vb::forms::Control>(QLatin1String(name), i)->widget(), Qt::LeftButton, {},
                        QPoint(6, 6));
    };
    click("FOp_Scope", 0);
    word().setText(QString());
    QTest::keyClicks(word().widget(), QStringLiteral("word"));
    click("FBt_Start");
    QCoreApplication::processEvents();
    ASSERT_GT(View().MMn_SVwHt, 0);
    ASSERT_EQ(history().size(), 1);
    click("FOp_Scope", c.scopeBefore);
    auto* names = window().find<vb::forms::CheckBox>(QStringLiteral("FCk_MemDs"));
    click("FCk_MemDs");
    ASSERT_EQ(names->Value(), 0);
    word().SetFocus();
    QTest::keyClick(word().widget(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(list().Visible());
    QTest::keyClick(list().widget(), Qt::Key_Return);
    EXPECT_FALSE(list().Visible());
    EXPECT_TRUE(window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Scope"), 0)->Value());
    EXPECT_GT(View().MMn_SVwHt, 0);  // searched again
    EXPECT_EQ(names->Value(), c.ticked);
    EXPECT_EQ(window().find<vb::forms::Menu>(QStringLiteral("FMn_MemDs"))->Checked(), c.ticked == 1);
    EXPECT_EQ(View().MMn_SVwMN, c.ticked);
    Forms::Unload(QStringLiteral("Frm_Search"));
    Mod_Search::reset();
    Mod_Main::MMn_SrcWd[0] = std::make_unique<Mod_Main::History>();
  }
}

TEST_F(ConditionsTest, DeletingFromARowRemovesItAndEveryOlderEntry) {
  for (const char* w : {"x", "word", "y"}) search(QString::fromLatin1(w), 2);
  EXPECT_EQ(history().size(), 3);
  window().Dsp_DDL_Viw();
  list().ListItems().Item(2).setSelected(true);
  window().FMn_LstDl_Click();
  ASSERT_EQ(history().size(), 1);
  EXPECT_TRUE(history()[0].startsWith(QStringLiteral("y\t")));
}

// A click takes the row it selects: a row is selected by its first cell ("対象"), and a click in its second cell
// ("範囲") selects nothing. So a left click there applies no condition, and a right click there opens no menu and
// deletes nothing; in the first cell the left click applies that row and the menu deletes from that row on.
TEST_F(ConditionsTest, AClickInTheScopeCellTakesNoRowAndTheFirstCellTakesItsOwn) {
  struct Case {
    const char* name;
    int column;  // 0 "対象", 1 "範囲"
    Qt::MouseButton button;
    bool menu;                 // the row menu is offered
    QStringList history;       // the saved conditions' words afterwards
    const char* word;          // the search box afterwards
  };
  const Case cases[] = {
      {"left click in the scope cell", 1, Qt::LeftButton, false, {"y", "word", "x"}, "zzz"},
      {"right click in the scope cell", 1, Qt::RightButton, false, {"y", "word", "x"}, "zzz"},
      {"left click in the first cell", 0, Qt::LeftButton, false, {"x", "y", "word"}, "x"},
      {"right click in the first cell", 0, Qt::RightButton, true, {"y", "word"}, "zzz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window().Show();
    QCoreApplication::processEvents();
    for (const char* w : {"x", "word", "y"}) search(QString::fromLatin1(w), 2);
    ASSERT_EQ(history().size(), 3);
    word().setText(QStringLiteral("zzz"));
    // The pointer over the list's button opens it.
    vyxtest::pointAt(window().find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"))->widget());
    ASSERT_TRUE(list().Visible());
    ASSERT_EQ(list().ListItems().Count(), 3);
    EXPECT_EQ(vyxtest::clickCellChoosingFromItsMenu(list(), 3, c.column, c.button, QStringLiteral("指定行以降のリストを削除")),
              c.menu);
    QStringList words;
    for (const QString& entry : history()) words << entry.section(u'\t', 0, 0);
    EXPECT_EQ(words, c.history);
    EXPECT_EQ(word().Text(), QString::fromLatin1(c.word));
    list().setVisible(false);
    Forms::Unload(QStringLiteral("Frm_Search"));
    Mod_Search::reset();
    Mod_Main::MMn_SrcWd[0] = std::make_unique<Mod_Main::History>();
  }
}

TEST_F(ConditionsTest, TypingOverAResultOpensAFreshTextViewAndEnterSearches) {
  search(QStringLiteral("word"), 2);
  const int shown = Mod_Search::MMn_SrcVw;
  ASSERT_GT(View().MMn_SVwHt, 0);
  word().setText(QStringLiteral("z"));
  EXPECT_NE(Mod_Search::MMn_SrcVw, shown);
  EXPECT_EQ(View().MMn_SVwHt, 0);
  EXPECT_EQ(word().Text(), QString("z"));
  // An Enter that closed a message box starts nothing; the next one searches.
  Src_Eng::FVl_EntSk = true;
  Mod_SysInf::SysInf.set(store::SI::ScOpt1, 1);
  int key = 13;
  word().KeyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(View().MMn_SVwHt, 0);
  key = 13;
  word().KeyPress(key);
  EXPECT_GT(View().MMn_SVwHt, 0);
}

// An Enter typed into the box after a message (closed by its own Enter, which the message took whole) searches at
// once: the mark set for the closing Enter does not swallow the user's next one.
TEST_F(ConditionsTest, TheFirstEnterTypedAfterAMessageSearches) {
  Mod_SysInf::SysInf.set(store::SI::ScOpt1, 1);
  QStringList shown;
  win32::ModalLoop::setRunner([&shown](const win32::ModalRequest& r) {
    shown << r.text;
    return QVariant(1);  // OK, by the message's own Enter
  });
  window();
  word().setText(QString());
  QTest::keyClick(word().widget(), Qt::Key_Return);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].trimmed(), QStringLiteral("検索文字列を指定してください。"));
  QTest::keyClicks(word().widget(), QStringLiteral("word"));
  QTest::keyClick(word().widget(), Qt::Key_Return);
  win32::ModalLoop::setRunner({});
  EXPECT_GT(View().MMn_SVwHt, 0);
}

// A letter typed over a shown result opens the fresh view with the match option that was in force, and only then
// switches the option to partial: the new view keeps the former option, and the view list shows it by that option.
TEST_F(ConditionsTest, TheFreshViewOfTypingKeepsTheOptionInForceBeforeTheSwitchToPartial) {
  struct Case {
    int option;        // the match option of the shown result
    const char* word;  // a word that result has hits for
    int kind;          // the kind the fresh view records
    const char* icon;
    const char* tip;
  };
  const Case cases[] = {
      {0, "word", 0, "S_Normal", ""}, {1, "word", 1, "S_Hit", "完全一致"}, {2, "z", 1, "S_Let", "代入文"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    window().find<vb::forms::OptionButton>(QStringLiteral("FOp_SrcOp"), c.option)->setValue(true);
    const QString typed = QString::fromLatin1(c.word) + u'z';
    search(QString::fromLatin1(c.word), 2);
    const int shown = Mod_Search::MMn_SrcVw;
    ASSERT_GT(View().MMn_SVwHt, 0);
    word().setSelStart(int(typed.size()) - 1);
    word().setSelLength(0);
    QTest::keyClick(word().widget(), Qt::Key_Z);
    ASSERT_EQ(word().Text(), typed);
    EXPECT_NE(Mod_Search::MMn_SrcVw, shown);
    EXPECT_EQ(View().MMn_SVwHt, 0);
    EXPECT_EQ(View().MMn_SVwWd, typed);
    EXPECT_EQ(View().MMn_SVwOp, c.option);
    EXPECT_EQ(View().MMn_SVwKd, c.kind);
    EXPECT_EQ(word().SelStart(), typed.size());
    EXPECT_EQ(word().SelLength(), 0);
    EXPECT_TRUE(window().find<vb::forms::OptionButton>(QStringLiteral("FOp_SrcOp"), 0)->Value());
    window().Dsp_Hst_Viw();
    auto* views = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
    ASSERT_TRUE(views->Visible());
    const vb::forms::ListItem& row = views->ListItems().Item(1);
    EXPECT_EQ(row.Text(), u' ' + typed);
    EXPECT_EQ(row.SmallIcon(), QString::fromUtf8(c.icon));
    EXPECT_TRUE(window().find<vb::forms::ImageList>(QStringLiteral("FIm_Menu1"))->ListImages().find(row.SmallIcon()))
        << "a picture behind the key";
    EXPECT_EQ(row.ToolTipText(), QString::fromUtf8(c.tip));
    views->setVisible(false);
  }
}

// The search box's keys: Enter with the assignment option switches to the partial option and searches, with a
// statement kind it does nothing; Ctrl+A selects the whole text, Ctrl+Shift+A does not.
TEST_F(ConditionsTest, SearchBoxKeys) {
  Mod_SysInf::SysInf.set(store::SI::ScOpt1, 1);
  window();
  word().setText(QStringLiteral("word"));  // not one character, which would turn the search to whole words
  window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Scope"), 2)->setValue(true);
  window().find<vb::forms::OptionButton>(QStringLiteral("FOp_SrcOp"), 2)->setValue(true);
  int key = 13;
  word().KeyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_TRUE(window().find<vb::forms::OptionButton>(QStringLiteral("FOp_SrcOp"), 0)->Value());
  EXPECT_FALSE(View().MMn_SVwTs.isEmpty());
  EXPECT_EQ(View().MMn_SVwOp, 0);

  auto& kinds = *window().find<vb::forms::ComboBox>(QStringLiteral("FCx_Object"));
  for (int r = 0; r < kinds.ListCount(); ++r)
    if (kinds.ItemData(r) == 3) kinds.setListIndex(r);
  window().FBt_Start_Click();
  ASSERT_EQ(View().MMn_SVwKd, 3);
  Mod_Search::MMn_SrcSl[size_t(Mod_Search::MMn_SrcVw)].MMn_SVwTs.clear();
  key = 13;
  word().KeyPress(key);
  EXPECT_TRUE(View().MMn_SVwTs.isEmpty());  // no search

  word().setText(QStringLiteral("abc"));
  word().setSelStart(1);
  word().setSelLength(0);
  key = 65;
  word().KeyUp(key, 3);  // Ctrl+Shift+A
  EXPECT_EQ(word().SelLength(), 0);
  key = 65;
  word().KeyUp(key, 2);  // Ctrl+A
  EXPECT_EQ(word().SelStart(), 0);
  EXPECT_EQ(word().SelLength(), 3);
}

// Rows of the statement kinds show the kinds list's caption in the comment colour; an entry whose procedure is gone
// is not listed; a module-scope entry of another module shows that module's code window before it searches; Enter
// on a row applies it; the row menu's one item deletes.
TEST_F(ConditionsTest, StatementKindRowsMissingProceduresAndModuleEntries) {
  Mod_SysInf::SysInf.set(store::SI::ClrCmt, vb::forms::vbRGB(40, 50, 60));
  Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule,
         Lines({"Option Explicit", "Private s As String", "Sub A()", "    x = word", "End Sub", "Sub B()", "    y = word",
                "End Sub"})},
        {QStringLiteral("Other"), vbe::vbext_ct_StdModule, Lines({"Sub C()", "    w = word", "End Sub"})}});
  Caret(QStringLiteral("Mod"), 4);
  window();
  auto& kinds = *window().find<vb::forms::ComboBox>(QStringLiteral("FCx_Object"));
  for (int r = 0; r < kinds.ListCount(); ++r)
    if (kinds.ItemData(r) == 3) kinds.setListIndex(r);
  window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Scope"), 1)->setValue(true);
  window().FBt_Start_Click();
  ASSERT_GT(View().MMn_SVwHt, 0);
  Caret(QStringLiteral("Mod"), 7);
  search(QStringLiteral("word"), 0);  // in B
  Caret(QStringLiteral("Other"), 2);
  search(QStringLiteral("word"), 1);  // module Other
  ASSERT_EQ(history().size(), 3);
  EXPECT_EQ(window().find<vb::forms::Menu>(QStringLiteral("FMn_LstDl"))->Caption(), QStringLiteral("指定行以降のリストを削除"));

  window().Dsp_DDL_Viw();
  ASSERT_EQ(list().ListItems().Count(), 3);
  const vb::forms::ListItem& statementRow = list().ListItems().Item(3);
  EXPECT_EQ(statementRow.Text(), QStringLiteral(" 変数定義文"));
  EXPECT_EQ(statementRow.ForeColor(), vb::forms::vbRGB(40, 50, 60));
  EXPECT_TRUE(statementRow.SmallIcon().isEmpty());
  list().setVisible(false);

  // The module-scope entry of Other, chosen from Mod: Other's code window comes first, then the search.
  Caret(QStringLiteral("Mod"), 4);
  window().Dsp_DDL_Viw();
  list().ListItems().Item(1).setSelected(true);
  int enter = 13;
  list().KeyUp(enter, 0);
  EXPECT_EQ(ide->ActiveCodePane()->CodeModule()->Name(), QStringLiteral("Other"));
  EXPECT_EQ(View().MMn_SVwSc, 1);
  EXPECT_EQ(Hits(), (QStringList{"Other:2:w = word"}));

  // B deleted: its entry is no longer listed, but stays in the history.
  vbe::CodeModule* mod = Code(QStringLiteral("Mod"));
  mod->DeleteLines(6, 3);
  list().setVisible(false);
  window().Dsp_DDL_Viw();
  for (int r = 1; r <= list().ListItems().Count(); ++r)
    EXPECT_NE(list().ListItems().Item(r).SubItems(1), QStringLiteral(" Mod → B")) << r;
  EXPECT_EQ(history().size(), 3);
}

}  // namespace
