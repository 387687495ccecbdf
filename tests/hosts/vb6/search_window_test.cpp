// The search window over the VB6 sample in the VB6 edition: the form-statement search looks for the project's
// forms, user forms and user documents; a word followed from the code window keeps the scope its classification
// gave; a search stopped by too many nested With blocks says so in a message; a refresh that the window
// manager starts reports its own failure.
#include "vb6_fixture.h"

#include "connect/connect.h"
#include "core/hooks/definitions.h"
#include "core/hooks/word_at_caret.h"
#include "core/services/mod_post.h"
#include "features/search/frm_search.h"
#include "features/search/search_feature.h"
#include "features/search/src_engine.h"
#include "features/search/src_views.h"
#include "hosts/vb6/vb6_feature.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/win32/input_state.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "support/in_event_loop.h"
#include "support/project/keywords.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_form.h"

#include <utility>

namespace {

using vb::forms::Forms;
using Mod_Search::View;

class Vb6SearchWindowTest : public vb6test::Vb6Test {
 protected:
  void SetUp() override {
    Vb6Test::SetUp();
    Mod_SysInf::Int_SysInf(0);
    Mod_SysInf::SysInf.set(store::SI::ScOpt1, 0);  // no search on a change of conditions
    Mod_Search::reset();
    Src_Eng::reset();
    Mod_Search::Int_Res_Viw(10);
    Mod_Ref::MRf_KWdBn = testproject::languageKeywords();
    Features::reset();
    features::search::install();
    hosts::vb6::install();
    Hook_Links::Cal_Sel_Wrd = [] { return ::Cal_Sel_Wrd(); };
    Src_Eng::Ui().message = [this](const QString& text, int, int, int) {
      boxes << text;
      return 6;
    };
    Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString&, int) {
      boxes << text;
      return 1;
    };
  }
  void TearDown() override {
    if (Forms::Find(QStringLiteral("Frm_Search"))) Forms::Unload(QStringLiteral("Frm_Search"));
    Src_Eng::Edition = {};
    Src_Eng::reset();
    Mod_Search::reset();
    Features::reset();
    Connect::Clr_Cmds();
    Mod_Ref::MRf_KWdBn.clear();
    Vb6Test::TearDown();
  }
  Frm_Search& window() { return static_cast<Frm_Search&>(Forms::Get(QStringLiteral("Frm_Search"))); }
  vb::forms::ComboBox& kinds() { return *window().find<vb::forms::ComboBox>(QStringLiteral("FCx_Object")); }
  vb::forms::OptionButton& scope(int i) {
    return *window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Scope"), i);
  }
  void chooseKind(int kind) {
    for (int r = 0; r < kinds().ListCount(); ++r)
      if (kinds().ItemData(r) == kind) return kinds().setListIndex(r);
    FAIL() << "no row of kind " << kind;
  }
  // The code line of each hit of the current view.
  static QStringList hitLines() {
    QStringList out;
    for (const QString& item : View().FLs_Result)
      if (item.endsWith(QStringLiteral(" R"))) out << item.split(u'\t').value(5).trimmed();
    return out;
  }
  // The line of a module's code that holds the text, 0 when none does.
  int lineOf(const QString& module, const QString& text) {
    vbe::CodeModule* code = component(module)->CodeModule();
    for (int i = 1; i <= code->CountOfLines(); ++i)
      if (code->Lines(i, 1).contains(text)) return i;
    return 0;
  }
  void select(const QString& module, const QString& text, const QString& word) {
    const int line = lineOf(module, text);
    ASSERT_GT(line, 0) << text.toStdString();
    // Columns count bytes of code page 932, as the IDE's do.
    const QString code = component(module)->CodeModule()->Lines(line, 1);
    const int column = vb::LenB932(code.left(code.indexOf(word))) + 1;
    vbe::CodePane* pane = showCode(module, line, column, column + vb::LenB932(word));
    vbe_->setActiveCodePane(pane);
  }
  void append(const QString& module, const QString& code) {
    vbe::CodeModule* m = component(module)->CodeModule();
    m->InsertLines(m->CountOfLines() + 1, code);
  }
  QStringList boxes;
};

TEST_F(Vb6SearchWindowTest, FormStatementsLookForTheFormsUserFormsAndUserDocuments) {
  vbe::VBComponents& all = vbe_->ActiveVBProject()->VBComponents();
  all.Add(vbe::vbext_ct_VBMDIForm, QStringLiteral("mdiShell"), {QStringLiteral("Option Explicit")});
  all.Add(vbe::vbext_ct_DocObject, QStringLiteral("docHome"), {QStringLiteral("Option Explicit")});
  append(QStringLiteral("modMain"),
         QStringLiteral("Public Sub OpenViews()\r\n    Dim f As Object\r\n    Set f = New frmStock\r\n"
                        "    Set f = New mdiShell\r\n    Set f = New docHome\r\n    Set f = New ctlNumBox\r\nEnd Sub"));
  showCode(QStringLiteral("modMain"), lineOf(QStringLiteral("modMain"), QStringLiteral("Set f = New frmStock")), 1);
  vbe_->setActiveCodePane(component(QStringLiteral("modMain"))->CodeModule()->CodePane());
  window();
  chooseKind(6);
  scope(2).setValue(true);
  window().FBt_Start_Click();
  // The forms of the sample and the fixture and the user document; no MDI form and no user control.
  EXPECT_EQ(Src_Eng::MMn_SWord.join(u',').toStdString(), "frmMain,frmCustomer,frmStock,frmTabs,docHome");
  const QStringList lines = hitLines();
  EXPECT_TRUE(lines.contains(QStringLiteral("Set f = New frmStock"))) << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Set f = New docHome")));
  EXPECT_FALSE(lines.contains(QStringLiteral("Set f = New mdiShell")));
  EXPECT_FALSE(lines.contains(QStringLiteral("Set f = New ctlNumBox")));
  EXPECT_TRUE(lines.contains(QStringLiteral("frmMain.Show")));
}

TEST_F(Vb6SearchWindowTest, AFollowedWordKeepsTheScopeItsClassificationGave) {
  const int at = lineOf(QStringLiteral("frmMain"), QStringLiteral("If Me.WindowState = vbMinimized"));
  component(QStringLiteral("frmMain"))->CodeModule()->InsertLines(at + 1, QStringLiteral("    ' ＷＩＮＤＯＷＳＴＡＴＥ"));
  window();
  // "Me.WindowState": a word the analysis does not know, behind the module's own name. The VB6 edition keeps the
  // automatic scope, the procedure, and shows it red.
  select(QStringLiteral("frmMain"), QStringLiteral("If Me.WindowState = vbMinimized"), QStringLiteral("WindowState"));
  window().Get_Inform(QVariant());
  EXPECT_EQ(window().find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"))->Text(), QStringLiteral("WindowState"));
  EXPECT_EQ(View().MMn_SVwSc, 0);
  EXPECT_TRUE(scope(0).Value());
  EXPECT_EQ(scope(0).ForeColor(), 0x0000FF);
  EXPECT_TRUE(hitLines().contains(QStringLiteral("If Me.WindowState = vbMinimized Then Exit Sub")))
      << hitLines().join(u'\n').toStdString();

  // The same word again in other case and width, in the same procedure: "テキスト" takes it for the search
  // shown, so no new search starts.
  select(QStringLiteral("frmMain"), QStringLiteral("' ＷＩＮＤＯＷＳＴＡＴＥ"), QStringLiteral("ＷＩＮＤＯＷＳＴＡＴＥ"));
  window().Get_Inform(QVariant());
  EXPECT_EQ(window().find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"))->Text(), QStringLiteral("WindowState"));

  // The shared refresh widens it to the module for a word behind the caret's module.
  Src_Eng::Edition.scopeByQualifier = true;
  Mod_Post::MPs_DblCk = true;
  window().Get_Inform(QVariant());
  EXPECT_EQ(View().MMn_SVwSc, 1);
}

// Without the automatic search, a followed word without a definition fills the conditions with the procedure scope
// but shows no red mark yet: the mark comes with the search that uses the scope.
TEST_F(Vb6SearchWindowTest, TheAutomaticScopeTurnsRedWithItsSearch) {
  Mod_SysInf::SysInf.set(store::SI::ScOpt0, 0);
  window();
  select(QStringLiteral("frmMain"), QStringLiteral("If Me.WindowState = vbMinimized"), QStringLiteral("WindowState"));
  Mod_Post::MPs_MsgCd = 257;  // a key released: a selection made with the keyboard
  window().Get_Inform(QVariant());
  EXPECT_EQ(window().find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"))->Text(), QStringLiteral("WindowState"));
  EXPECT_TRUE(scope(0).Value());
  EXPECT_TRUE(View().FLs_Result.isEmpty());  // nothing searched
  EXPECT_NE(scope(0).ForeColor(), 0x0000FF);
  window().FBt_Start_Click();
  EXPECT_EQ(View().MMn_SVwSc, 0);
  EXPECT_EQ(scope(0).ForeColor(), 0x0000FF);
  EXPECT_TRUE(hitLines().contains(QStringLiteral("If Me.WindowState = vbMinimized Then Exit Sub")))
      << hitLines().join(u'\n').toStdString();
}

// A word selected in the code window is searched at the refresh with the scope the keys held give: Ctrl the
// procedure, Shift the module, Ctrl+Shift or Alt the project; with the setting that keeps the previous scope the
// keys change nothing. A selection over two lines gives no word; one with a blank is searched as one word.
TEST_F(Vb6SearchWindowTest, AFollowedSelectionTakesItsScopeFromTheKeysHeld) {
  window();
  const QString line = QStringLiteral("Me.Move .WindowLeft, .WindowTop, .WindowWidth, .WindowHeight");
  struct Case {
    const char* word;
    std::vector<int> keys;
    int keepsPrevious;  // the setting that keeps the scope of the previous search
    int scope;
  };
  const Case cases[] = {
      {"WindowLeft", {win32::VK_SHIFT}, 0, 1},
      {"WindowTop", {win32::VK_CONTROL}, 0, 0},
      {"WindowWidth", {win32::VK_CONTROL, win32::VK_SHIFT}, 0, 2},
      {"WindowHeight", {win32::VK_MENU}, 0, 2},
      {"WindowLeft", {win32::VK_SHIFT}, 1, 2},  // the project, as the search before
  };
  for (const Case& c : cases) {
    Mod_SysInf::SysInf.set(store::SI::SrcSN, quint8(c.keepsPrevious));
    select(QStringLiteral("frmMain"), line, QString::fromLatin1(c.word));
    for (int k : c.keys) win32::InputState::setKeyDown(k, true);
    window().Get_Inform(QVariant());
    for (int k : c.keys) win32::InputState::setKeyDown(k, false);
    EXPECT_EQ(window().find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"))->Text(), QString::fromLatin1(c.word)) << c.word;
    EXPECT_EQ(View().MMn_SVwSc, c.scope) << c.word;
    EXPECT_TRUE(scope(c.scope).Value()) << c.word;
  }
  Mod_SysInf::SysInf.set(store::SI::SrcSN, quint8(0));

  // Over two lines: no word, nothing searched.
  const int at = lineOf(QStringLiteral("frmMain"), line);
  showCode(QStringLiteral("frmMain"), at, 5, 0)->SetSelection(at, 5, at + 1, 3);
  window().Get_Inform(QVariant());
  EXPECT_EQ(window().find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"))->Text(), QStringLiteral("WindowLeft"));
  // "Set m_Customers" is one word: the bar put after it splits there, leaving an empty second word.
  select(QStringLiteral("frmMain"), QStringLiteral("Set m_Customers = g_Customers"), QStringLiteral("Set m_Customers"));
  window().Get_Inform(QVariant());
  EXPECT_EQ(Src_Eng::MMn_SWord, (QStringList{QStringLiteral("Set m_Customers"), QString()}));
  EXPECT_EQ(View().MMn_SVwOp, 0);  // more than the word at the caret: "&0 部分"
  const QStringList hits = hitLines();
  ASSERT_FALSE(hits.isEmpty());
  for (const QString& h : hits) EXPECT_TRUE(h.contains(QStringLiteral("Set m_Customers"))) << h.toStdString();
}

// Which selections the refresh follows: with the settings as shipped a word clicked once is left alone, a word
// double-clicked and a word selected by keys are searched. With the automatic search off, a word selected by keys
// fills the condition without a search and a clicked one changes nothing.
TEST_F(Vb6SearchWindowTest, TheClickSettingsDecideWhichSelectionsAreFollowed) {
  window();
  const QString line = QStringLiteral("Me.Move .WindowLeft, .WindowTop, .WindowWidth, .WindowHeight");
  constexpr int kLeftButtonUp = 514, kKeyUp = 257;
  struct Case {
    const char* what;
    const char* word;
    int message;
    bool doubleClick;
    int autoSearch;  // "コードウィンドウで文字列が選択されたとき検索を自動実行する"
    const char* text;  // the search text afterwards
    const char* searched;  // the words of the last search afterwards
  };
  const Case cases[] = {
      {"a single click", "WindowLeft", kLeftButtonUp, false, 1, "", ""},
      {"a double-click", "WindowLeft", kLeftButtonUp, true, 1, "WindowLeft", "WindowLeft"},
      {"a selection by keys", "WindowTop", kKeyUp, false, 1, "WindowTop", "WindowTop"},
      {"keys without the automatic search", "WindowWidth", kKeyUp, false, 0, "WindowWidth", "WindowTop"},
      {"a double-click without the automatic search", "WindowHeight", kLeftButtonUp, true, 0, "WindowWidth",
       "WindowTop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mod_SysInf::SysInf.set(store::SI::ScOpt0, quint8(c.autoSearch));
    select(QStringLiteral("frmMain"), line, QString::fromLatin1(c.word));
    Mod_Post::MPs_MsgCd = c.message;
    Mod_Post::MPs_DblCk = c.doubleClick;
    window().Get_Inform(QVariant());
    EXPECT_EQ(window().find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"))->Text(), QString::fromLatin1(c.text));
    EXPECT_EQ(Src_Eng::MMn_SWord.join(u','), QString::fromLatin1(c.searched));
  }
  // A single click is followed once its setting is on.
  Mod_SysInf::SysInf.set(store::SI::ScOpt0, quint8(1));
  Mod_SysInf::SysInf.set(store::SI::ScOpt4, quint8(1));
  select(QStringLiteral("frmMain"), line, QStringLiteral("WindowHeight"));
  Mod_Post::MPs_MsgCd = kLeftButtonUp;
  Mod_Post::MPs_DblCk = false;
  window().Get_Inform(QVariant());
  EXPECT_EQ(Src_Eng::MMn_SWord.join(u','), QStringLiteral("WindowHeight"));
}

// The same word selected again is searched again only where the search shown no longer covers it: in another
// procedure under the procedure scope, in another module under the module scope. A whole word is searched as a
// whole word.
TEST_F(Vb6SearchWindowTest, TheSameWordIsSearchedAgainOnlyOutsideTheScopeShown) {
  append(QStringLiteral("modUtil"), QStringLiteral("Public Sub WordOne()\r\n    Dim wordA As Long\r\n    wordA = 1\r\nEnd Sub\r\n"
                                                   "Public Sub WordTwo()\r\n    Dim wordA As Long\r\n    wordA = 2\r\nEnd Sub"));
  append(QStringLiteral("modMain"), QStringLiteral("Public Sub WordThree()\r\n    Dim wordA As Long\r\n    wordA = 3\r\nEnd Sub\r\n"
                                                   "Public Sub WordFour()\r\n    Dim wordA As Long\r\n    wordA = 4\r\nEnd Sub"));
  window();
  struct Case {
    const char* what;
    const char* module;
    const char* line;
    int key;  // held while the refresh follows the selection (0 none)
    bool searched;
    int scope;  // the scope shown afterwards
  };
  const Case cases[] = {
      {"first selection, Shift: the module", "modUtil", "wordA = 1", win32::VK_SHIFT, true, 1},
      {"another procedure of the module", "modUtil", "wordA = 2", win32::VK_CONTROL, false, 1},
      {"another module", "modMain", "wordA = 3", win32::VK_CONTROL, true, 0},
      {"the same procedure", "modMain", "Dim wordA As Long", win32::VK_CONTROL, false, 0},
      {"another procedure under the procedure scope", "modMain", "wordA = 4", win32::VK_CONTROL, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    select(QString::fromLatin1(c.module), QString::fromLatin1(c.line), QStringLiteral("wordA"));
    Src_Eng::MMn_SWord.clear();
    win32::InputState::setKeyDown(c.key, true);
    window().Get_Inform(QVariant());
    win32::InputState::setKeyDown(c.key, false);
    EXPECT_EQ(!Src_Eng::MMn_SWord.isEmpty(), c.searched);
    EXPECT_TRUE(scope(c.scope).Value());
    EXPECT_EQ(View().MMn_SVwOp, 1);  // "&1 完全"
  }
}

// While the window is rolled up only a word request is served; a request for the references of the caret's
// procedure waits until the window is unrolled, and is then searched.
TEST_F(Vb6SearchWindowTest, ARolledUpWindowServesOnlyAWordRequest) {
  append(QStringLiteral("modUtil"),
         QStringLiteral("Public Sub Callee()\r\nEnd Sub\r\nPublic Sub Caller2()\r\n    Callee\r\nEnd Sub"));
  showCode(QStringLiteral("modUtil"), lineOf(QStringLiteral("modUtil"), QStringLiteral("Public Sub Callee()")) + 1, 1);
  vbe_->setActiveCodePane(component(QStringLiteral("modUtil"))->CodeModule()->CodePane());
  window().Show();
  const int height = window().Height();
  window().setHeight(int(Frm_Shared::MMn_MinHt));
  Mod_Post::MMn_ASrFg = true;
  window().Get_Inform(QVariant());
  EXPECT_TRUE(Mod_Post::MMn_ASrFg);
  EXPECT_EQ(View().MMn_SVwTs, QString());

  Mod_Post::MMn_ASrFg = false;
  Mod_Post::MMn_ASrWd = QStringLiteral("Callee");
  Mod_Post::MMn_ASrKd = -1;
  Mod_Post::MMn_ASrSc = 1;
  // Conditions the request must set aside: "一部を含む", "バイナリ" and the three check boxes off.
  const QStringList boxNames{QStringLiteral("FCk_MemDs"), QStringLiteral("FCk_ComSc"), QStringLiteral("FCk_ComOc")};
  for (const QString& b : boxNames) window().find<vb::forms::CheckBox>(b)->setValue(0);
  window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Cond"), 1)->setValue(true);
  window().find<vb::forms::OptionButton>(QStringLiteral("FOp_CCmp"), 1)->setValue(true);
  window().Get_Inform(QVariant());
  EXPECT_EQ(Mod_Post::MMn_ASrWd, QString());
  for (const QString& b : boxNames) EXPECT_EQ(window().find<vb::forms::CheckBox>(b)->Value(), 1) << b.toStdString();
  EXPECT_TRUE(window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Cond"), 0)->Value());
  EXPECT_TRUE(window().find<vb::forms::OptionButton>(QStringLiteral("FOp_CCmp"), 0)->Value());
  EXPECT_EQ(window().find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"))->Text(), QStringLiteral("Callee"));
  EXPECT_EQ(kinds().ListIndex(), 0);  // " 文字列"
  EXPECT_EQ(View().MMn_SVwSc, 0);  // no scope asked: the procedure, shown red
  EXPECT_EQ(scope(0).ForeColor(), 0x0000FF);
  EXPECT_EQ(View().MMn_SVwOp, 1);

  Mod_Post::MMn_ASrFg = true;
  window().Get_Inform(QVariant());
  EXPECT_TRUE(Mod_Post::MMn_ASrFg);  // still rolled up
  window().setHeight(height);
  window().Get_Inform(QVariant());
  EXPECT_FALSE(Mod_Post::MMn_ASrFg);
  EXPECT_EQ(View().MMn_SVwKd, 18);
  EXPECT_TRUE(hitLines().contains(QStringLiteral("Callee"))) << hitLines().join(u'\n').toStdString();
  // The same request again while the view shows these references: no new search.
  const QString stamp = View().MMn_SVwTs;
  Src_Eng::MMn_SWord.clear();
  Mod_Post::MMn_ASrFg = true;
  window().Get_Inform(QVariant());
  EXPECT_FALSE(Mod_Post::MMn_ASrFg);
  EXPECT_EQ(View().MMn_SVwTs, stamp);
  EXPECT_TRUE(Src_Eng::MMn_SWord.isEmpty());
}

// A search that cannot start says why, each in its own words: nothing to search for (named by the kind), a
// faulty pattern, several words for the With search, a caret outside any procedure for the reference search, and
// a procedure nobody calls.
TEST_F(Vb6SearchWindowTest, ASearchThatCannotStartSaysWhy) {
  append(QStringLiteral("modUtil"), QStringLiteral("Public Sub Lonely()\r\n    Dim n As Long\r\nEnd Sub"));
  struct Case {
    const char* what;
    int kind;
    const char* text;
    const char* caretAt;  // a line of modUtil
    const char* message;
  };
  const Case cases[] = {
      {"blanks and bars only", 0, " | ", "Dim n As Long", "検索文字列を指定してください。"},
      {"no pattern", -1, "", "Dim n As Long", "パターン文字列を指定してください。"},
      {"a faulty pattern", -1, "(", "Dim n As Long", "パターン文字列に誤りがあります。"},
      {"no With word", 2, " ", "Dim n As Long", "With句の対象語を指定してください。"},
      {"two With words", 2, "abc ", "Dim n As Long", "修飾語検索で複数の文字列を指定することはできません。"},
      {"references from the declarations", 18, "", "Option Explicit",
       "対象プロシージャかApi宣言文にキャレットを移動してから実行してください。"},
      {"references of a procedure nobody calls", 18, "", "Dim n As Long", "このプロシージャは他から参照されていません。"},
  };
  window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int line = lineOf(QStringLiteral("modUtil"), QString::fromUtf8(c.caretAt));
    ASSERT_GT(line, 0);
    showCode(QStringLiteral("modUtil"), line, 1);
    vbe_->setActiveCodePane(component(QStringLiteral("modUtil"))->CodeModule()->CodePane());
    chooseKind(c.kind);
    window().find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"))->setText(QString::fromUtf8(c.text));
    boxes.clear();
    window().FBt_Start_Click();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(boxes[0].trimmed().startsWith(QString::fromUtf8(c.message))) << boxes[0].toStdString();
  }
}

// The references of a Private procedure are searched in its module, those of a Public one in the project; the
// unused variables asked from the declarations section with the procedure scope are searched in the module.
TEST_F(Vb6SearchWindowTest, TheScopeOfAReferenceOrUnusedSearchFollowsWhereItCanReach) {
  append(QStringLiteral("modUtil"), QStringLiteral("Private Sub InnerStep()\r\nEnd Sub\r\nPublic Sub OuterStep()\r\n"
                                                   "    InnerStep\r\nEnd Sub\r\nPublic Sub TopStep()\r\n    OuterStep\r\nEnd Sub"));
  window();
  struct Case {
    const char* what;
    int kind;
    const char* caretAt;  // a line of modUtil
    int scope;
  };
  const Case cases[] = {
      {"references of a Private procedure", 18, "Private Sub InnerStep()", 1},
      {"references of a Public procedure", 18, "Public Sub OuterStep()", 2},
      {"unused variables from the declarations", 7, "Option Explicit", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int line = lineOf(QStringLiteral("modUtil"), QString::fromUtf8(c.caretAt));
    ASSERT_GT(line, 0);
    showCode(QStringLiteral("modUtil"), line + (c.kind == 18 ? 1 : 0), 1);
    vbe_->setActiveCodePane(component(QStringLiteral("modUtil"))->CodeModule()->CodePane());
    chooseKind(c.kind);
    scope(0).setValue(true);
    boxes.clear();
    window().FBt_Start_Click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(View().MMn_SVwSc, c.scope);
    EXPECT_TRUE(scope(c.scope).Value());
  }
}

TEST_F(Vb6SearchWindowTest, AnEleventhNestedWithStopsTheSearchWithAMessage) {
  QStringList code{QStringLiteral("Public Sub Deep()"), QStringLiteral("    Dim u As Long")};
  for (int i = 0; i < 11; ++i) code << QStringLiteral("    With o%1").arg(i);
  code << QStringLiteral("    u = 1");
  for (int i = 0; i < 11; ++i) code << QStringLiteral("    End With");
  code << QStringLiteral("End Sub");
  append(QStringLiteral("modUtil"), code.join(QStringLiteral("\r\n")));
  showCode(QStringLiteral("modUtil"), lineOf(QStringLiteral("modUtil"), QStringLiteral("Dim u As Long")), 1);
  vbe_->setActiveCodePane(component(QStringLiteral("modUtil"))->CodeModule()->CodePane());
  window();
  chooseKind(16);
  scope(0).setValue(true);
  window().FBt_Start_Click();
  EXPECT_TRUE(boxes.join(u'\n').contains(QStringLiteral("修飾の制限数(10)を超過しました。"))) << boxes.join(u'\n').toStdString();
  EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_Search")));  // a message, not the failure report
}

// A refresh that the window manager starts (its call ignores errors) still ends a failure in the failure report.
TEST_F(Vb6SearchWindowTest, ARefreshByTheWindowManagerReportsItsFailure) {
  window().Show();
  boxes.clear();
  const auto kept = Srv_Links::Set_Acp_Inf;
  bool failed = false;  // the refresh's own call fails, the clean-up after the report does not
  Srv_Links::Set_Acp_Inf = [&failed](bool) {
    if (!std::exchange(failed, true)) throw vb::Error(5);
  };
  inEventLoop([&] { Mod_Form::Cal_Get_IFm(&window()); });
  Srv_Links::Set_Acp_Inf = kept;
  ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
  EXPECT_TRUE(boxes.front().startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
      << boxes.front().toStdString();
}

}  // namespace
