// The chart window driven through its buttons and refresh over a real analysis: the call, caller and
// unreferenced-procedure trees with their marks and limits, the header rows and command states, the detail view,
// the history, the display editing and the copy as text.
#include "features/chart/chart_fixture.h"

#include "connect/connect.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/result_view.h"
#include "core/hooks/window_services.h"
#include "core/services/mod_service.h"
#include "ui/framework/mod_entry.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/input_state.h"
#include "platform/win32/window_registry.h"
#include "support/control_caption.h"
#include "support/failure_log.h"
#include "support/image_button.h"
#include "support/in_event_loop.h"
#include "support/menu_chord.h"
#include "support/pointer.h"
#include "support/popup_items.h"
#include "support/rich_message.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

using namespace charttest;
using vb::forms::Node;

namespace {

// Fifteen layers of two procedures (L1x1 … L15x2), each calling both of the next layer: far more than 20 000 paths
// either way.
QString layeredCalls() {
  QString text;
  for (int layer = 1; layer <= 15; ++layer)
    for (int k = 1; k <= 2; ++k) {
      text += QStringLiteral("Sub L%1x%2()\r\n").arg(layer).arg(k);
      if (layer < 15) text += QStringLiteral("    L%1x1\r\n    L%1x2\r\n").arg(layer + 1);
      text += QStringLiteral("End Sub\r\n");
    }
  return text;
}

TEST_F(ChartTest, NoChartCommandStaysUnavailable) {
  const QStringList missing = Connect::unavailableMembers();
  for (const char* m : {"CTE_CT_2", "CTS_CT_2", "CEd_MN_5"}) EXPECT_FALSE(missing.contains(QLatin1String(m))) << m;
}

// The window as designed: its caption and help topic, the captions of its buttons, check boxes and labels, and the
// depths its list offers.
TEST_F(ChartTest, WindowConstants) {
  Frm_Chart& f = chart();
  EXPECT_TRUE(f.Caption().startsWith(u' ')) << f.Caption().toStdString();
  EXPECT_TRUE(f.Caption().endsWith(QStringLiteral(" - ") + Mod_Main::MMn_ProNm + QStringLiteral(" [プロシージャ参照関係]")))
      << f.Caption().toStdString();
  EXPECT_EQ(f.Tag(), QStringLiteral("1200"));
  struct Case {
    const char* name;
    int index;
    QString caption;
  };
  const Case cases[] = {
      {"FBt_Normal", -1, QStringLiteral("▼ 呼 出 (&N)")},   {"FBt_Reverce", -1, QStringLiteral("▲ 参 照 (&R)")},
      {"FBt_Node", -1, QStringLiteral("表示編集(&D)")},     {"FBt_SLine", -1, QStringLiteral("元の位置(&E)")},
      {"FBt_NoRef", -1, QStringLiteral("× 未参照 (&F)")},   {"FLb_DspLv", -1, QStringLiteral("表示階層")},
      {"FCk_CmpDs", -1, QStringLiteral("簡略表示")},        {"FCk_Info", -1, QStringLiteral("詳細ビュー表示")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vb::forms::Control* ctl = vyxtest::controlNamed(f, c.name, c.index);
    ASSERT_TRUE(ctl);
    EXPECT_EQ(vyxtest::controlCaption(ctl), c.caption);
  }
  auto* depth = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_DspLv"));
  ASSERT_TRUE(depth);
  QStringList offered;
  for (int i = 0; i < depth->ListCount(); ++i) offered << depth->List(i);
  EXPECT_EQ(offered, (QStringList{" -", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9"}));
}

TEST_F(ChartTest, CallTreeListsCalleesDepthFirstWithRecursionMarks) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_Normal_Click();
  nodes().Item(2).EnsureVisible();
  for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　Main"), QStringLiteral("    　A"),
                                      QStringLiteral("      　B"), QStringLiteral("      　C"), QStringLiteral("        　B"),
                                      QStringLiteral("    　D"), QStringLiteral("      　E"), QStringLiteral("        　D ▼")}));
  EXPECT_EQ(nodes().Item(1).Tag(), QStringLiteral("M"));
  EXPECT_EQ(nodes().Item(2).Key(), QStringLiteral("Module1.Main"));
  EXPECT_EQ(nodes().Item(2).Tag(), QStringLiteral("PModule1"));
  // Reference nodes are numbered from 3 and keyed with their first call line, counted from the blank line above
  // the caller; C lives in Module2.
  EXPECT_EQ(nodes().Item(3).Key(), QStringLiteral("K0000300003"));
  EXPECT_EQ(nodes().Item(5).Tag(), QStringLiteral("RModule2"));
  EXPECT_TRUE(Mod_Main::MMn_CrtFl);
  EXPECT_EQ(Mod_Main::MMn_CrtMd, QStringLiteral("Module1"));
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("Main"));
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 1);
  // The icons of the module, of the root and of a callee; the root selected and open, with its notice in the
  // detail view.
  EXPECT_EQ(nodes().Item(1).Image(), QStringLiteral("C_Module"));
  EXPECT_EQ(nodes().Item(2).Image(), QStringLiteral("C_SubP"));
  EXPECT_EQ(nodes().Item(3).Image(), QStringLiteral("C_SubP"));
  EXPECT_EQ(chart().tree().SelectedItem(), &nodes().Item(2));
  EXPECT_TRUE(chart().info().Text().contains(QStringLiteral("表示対象プロシージャが選択されています。")))
      << chart().info().Text().toStdString();

  // The same root built again gives the same keys.
  QStringList keys;
  for (int i = 1; i <= nodes().Count(); ++i) keys << nodes().Item(i).Key();
  chart().Set_Ref_Tree(1);
  QStringList again;
  for (int i = 1; i <= nodes().Count(); ++i) again << nodes().Item(i).Key();
  EXPECT_EQ(again, keys);
}

// A node is two lines of the chart font high, as the window measured the font when it loaded: in the call and
// caller trees, in the forest of unreferenced procedures and in the placeholder.
TEST_F(ChartTest, NodesAreTwoChartFontLinesHigh) {
  loadSample();
  struct Case {
    int pitch;  // the chart font's line pitch the connection measured, in pixels
    int node;   // the height of every node
  };
  const Case cases[] = {{23, 46}, {10, 20}};  // a small font's nodes are as small as its two lines
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    vb::forms::Forms::Unload(QStringLiteral("Frm_Chart"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Frm_Shared::MMn_LinPC = c.pitch;
    caret(QStringLiteral("Module1"), 21);
    chart().Get_Inform();  // the placeholder
    QTreeView& view = *chart().tree().view();
    ASSERT_GT(view.model()->rowCount(), 0);
    EXPECT_EQ(view.sizeHintForRow(0), c.node);
    caret(QStringLiteral("Module1"), 4);
    for (const auto build : {&Frm_Chart::FBt_Normal_Click, &Frm_Chart::FBt_Reverce_Click, &Frm_Chart::FBt_NoRef_Click}) {
      (chart().*build)();
      EXPECT_EQ(view.sizeHintForRow(0), c.node);
    }
  }
  Frm_Shared::MMn_LinPC = 0;
}

TEST_F(ChartTest, CallerTreeMarksRepeatsUnderCompactDisplayOnly) {
  loadSample();
  caret(QStringLiteral("Module1"), 13);
  chart().FBt_Reverce_Click();
  for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　B"), QStringLiteral("    　A"),
                                      QStringLiteral("      　Main"), QStringLiteral("    　Alpha"), QStringLiteral("    　C"),
                                      QStringLiteral("      　A ▲")}));
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 2);
  // Compact display off: A is expanded again under C.
  chart().find<vb::forms::CheckBox>(QStringLiteral("FCk_CmpDs"))->setValue(0);
  for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  EXPECT_EQ(treeLines().mid(5), QStringList({QStringLiteral("    　C"), QStringLiteral("      　A"), QStringLiteral("        　Main")}));
}

// The window's close box only hides it: the window stays loaded, and shown again it has the same tree, with the
// same branches open and closed and the same node selected.
TEST_F(ChartTest, TheCloseBoxHidesTheWindowAndKeepsItsTree) {
  loadSample();
  Frm_Chart& f = shownCallTreeAt(QStringLiteral("Module1"), 4);
  for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  nodes().Item(QStringLiteral("Module1.Main")).Child()->setExpanded(false);  // A closed, D open
  vb::forms::Node* d = nodes().Item(QStringLiteral("Module1.Main")).Child()->Next();
  ASSERT_TRUE(d);
  d->setSelected(true);
  const auto state = [&] {
    QStringList out = treeLines();
    for (int i = 1; i <= nodes().Count(); ++i)
      out << nodes().Item(i).Key() + (nodes().Item(i).Expanded() ? QStringLiteral(" open") : QStringLiteral(" closed"));
    vb::forms::Node* selected = f.tree().SelectedItem();
    out << QStringLiteral("selected: ") + (selected ? selected->Key() + u' ' + selected->Text() : QString());
    return out;
  };
  const QStringList before = state();
  ASSERT_TRUE(before.last().contains(QStringLiteral("D"))) << before.last().toStdString();
  f.window()->close();  // the close box
  QCoreApplication::processEvents();
  ASSERT_EQ(vb::forms::Forms::Find(QStringLiteral("Frm_Chart")), &f) << "the close box unloaded the window";
  EXPECT_FALSE(f.window()->isVisible());
  EXPECT_EQ(state(), before);
  f.Show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.window()->isVisible());
  EXPECT_EQ(state(), before);
}

TEST_F(ChartTest, DepthSettingCutsTheTreeWithPlusMarks) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart();
  Mod_Main::MMn_CrtLv = 1;
  chart().FBt_Normal_Click();
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　Main"), QStringLiteral("    　A ＋"),
                                      QStringLiteral("    　D ＋")}));
  Mod_Main::MMn_CrtLv = 2;
  chart().Set_Ref_Tree(1);
  for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  EXPECT_EQ(treeLines().mid(5), QStringList({QStringLiteral("    　D"), QStringLiteral("      　E ＋")}));
}

TEST_F(ChartTest, RootThatCallsNothingShowsTheMessageNodeAndRecordsNoHistory) {
  loadSample();
  caret(QStringLiteral("Module1"), 13);
  chart().Set_Ref_Tree(0);
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　B"),
                                      QStringLiteral("    呼出しているプロシージャはありません。")}));
  EXPECT_EQ(nodes().Item(3).Key(), QStringLiteral("%Nothing"));
  EXPECT_TRUE(nodes().Item(3).Tag().isEmpty());
  EXPECT_EQ(nodes().Item(3).Image(), QStringLiteral("C_Check"));
  EXPECT_TRUE(nodes().Item(1).Expanded());
  EXPECT_TRUE(nodes().Item(2).Expanded());
  EXPECT_TRUE(nodes().Item(1).Selected());
  EXPECT_FALSE(Mod_Main::MMn_CrtFl);
  EXPECT_EQ(Mod_Main::MMn_CrtHs->Count(), 0);
  // With calls of error-handling parts hidden the message says so.
  Mod_SysInf::SysInf.set(store::SI::DspEP, 1);
  chart().Set_Ref_Tree(0);
  EXPECT_EQ(nodes().Item(3).Text(), QStringLiteral("呼出しているプロシージャはありません。（エラー処理部のプロシージャは除く）"));
}

// The message line the chart shows in place of a tree carries its check mark: the tree holds the picture for it and
// paints it beside the message, after a build by the window's own keys.
TEST_F(ChartTest, TheMessageLineShowsTheCheckMark) {
  // The row of a node text, searched through the whole tree.
  std::function<QModelIndex(QAbstractItemModel*, const QString&, const QModelIndex&)> rowOf =
      [&](QAbstractItemModel* m, const QString& text, const QModelIndex& parent) -> QModelIndex {
    for (int r = 0; r < m->rowCount(parent); ++r) {
      const QModelIndex i = m->index(r, 0, parent);
      if (i.data().toString().trimmed() == text) return i;
      if (const QModelIndex below = rowOf(m, text, i); below.isValid()) return below;
    }
    return {};
  };
  struct Case {
    const char* what;
    const char* module;  // the module with the caret, as loaded
    const char* text;
    int line;
    Qt::Key key;
    const char* message;
  } cases[] = {
      {"a procedure that calls nothing", "Module1", nullptr, 13, Qt::Key_N, "呼出しているプロシージャはありません。"},
      {"a module whose procedures are all referenced", "modMain",
       "Option Explicit\r\n\r\nSub Main()\r\n    X\r\nEnd Sub\r\n\r\nSub X()\r\nEnd Sub\r\n", 1, Qt::Key_F,
       "対象モジュール内の未参照プロシージャはありません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.text)
      load({{QString::fromLatin1(c.module), 1, QString::fromUtf8(c.text)}});
    else
      loadSample();
    caret(QString::fromLatin1(c.module), c.line);
    auto& f = chart();
    f.Move(0, 0, 9000, 8000);
    f.window()->show();
    QCoreApplication::processEvents();
    inEventLoop([&] { QTest::keyClick(f.tree().widget(), c.key, Qt::ControlModifier); });
    QCoreApplication::processEvents();
    ASSERT_EQ(nodes().Item(nodes().Count()).Key(), QStringLiteral("%Nothing"));
    const QModelIndex at = rowOf(f.tree().model(), QString::fromUtf8(c.message), {});
    ASSERT_TRUE(at.isValid());
    const QImage picture = at.data(Qt::DecorationRole).value<QImage>();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(16, 16));
    // Painted: the picture's own colours stand in the icon's room, left of the message.
    QSet<QRgb> inks;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (qAlpha(picture.pixel(x, y)) == 255) inks.insert(picture.pixel(x, y));
    ASSERT_FALSE(inks.isEmpty()) << "a blank in place of the mark";
    QTreeView* view = f.tree().view();
    view->scrollTo(at);
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect row = view->visualRect(at);
    int marked = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
      for (int x = row.left(); x < row.left() + 20; ++x) marked += inks.contains(shot.pixel(x, y) | 0xFF000000u);
    EXPECT_GE(marked, 20);
  }
}

TEST_F(ChartTest, DeclarationsSectionRefusesTheCallTreeWithAMessage) {
  loadSample();
  caret(QStringLiteral("Module1"), 1);
  chart().FBt_Normal_Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages.front().text.contains(QStringLiteral("モジュール宣言部")));
  chart().FBt_Reverce_Click();
  ASSERT_EQ(messages.size(), 2u);
  // Each refusal in its own words (the caller tree's with its doubled particle).
  EXPECT_TRUE(messages.at(0).text.contains(QStringLiteral("モジュール宣言部にキャレット(カーソル)が設定されているため表示できません。")));
  EXPECT_TRUE(messages.at(0).text.contains(QStringLiteral("表示対象プロシージャに移動してから")));
  EXPECT_TRUE(messages.at(1).text.contains(QStringLiteral("モジュール宣言部にキャレット(カーソル)がが設定されているため表示できません。")))
      << messages.at(1).text.toStdString();
  EXPECT_TRUE(messages.at(1).text.contains(QStringLiteral("表示対象プロシージャまたはＡＰＩ宣言文に移動してから")));
  EXPECT_TRUE(Mod_Main::MMn_CrtMd.isEmpty());
}

TEST_F(ChartTest, UnreferencedProceduresAreSortedAndEntryNamesExempt) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_NoRef_Click();
  for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  // Main is never listed; Zeta and Alpha stand sorted, Alpha with its callee below it.
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　Alpha"), QStringLiteral("    　B"),
                                      QStringLiteral("  　Zeta")}));
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 3);
  // The root kept is the last procedure listed in the store's order.
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("Alpha"));
  // The caveat is a formatted message: the "●" in orange, the message's line spacing.
  const vyxtest::MessageLook caveat = vyxtest::lookOf(chart().info());
  EXPECT_EQ(caveat.text, QStringLiteral("●次のプロシージャは未参照と判定されることがあります。\r\n\r\n"
                                        "　　(1) オブジェクト変数から参照されているプロシージャ\r\n"
                                        "　　(2) クエリ、フォーム・レポート用のユーザ関数プロシージャ\r\n"
                                        "　　(3) OnAction、Onkeyプロパティに設定したプロシージャ\r\n"));
  // The Visual Basic 6 build names its own two kinds.
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  chart().FBt_NoRef_Click();
  EXPECT_EQ(vyxtest::lookOf(chart().info()).text,
            QStringLiteral("●次のプロシージャは未参照と判定されることがあります。\r\n\r\n"
                           "　　(1) オブジェクト変数から参照されているプロシージャ\r\n"
                           "　　(2) 他のプロジェクトで使用されているプロシージャ\r\n"));
  EXPECT_EQ(caveat.markerColour, 0x0080FF);
  EXPECT_EQ(caveat.lineHeight, 20);
  EXPECT_EQ(Mod_Main::MMn_CrtHs->Item(1), QStringLiteral("Module1\tAlpha\t3"));
}

// The forest stands in the alphabetical order of its texts, whatever their letter case; the root kept is still the
// procedure listed last in the store's order.
TEST_F(ChartTest, UnreferencedProceduresStandAlphabeticallyWhateverTheirLetterCase) {
  load({{QStringLiteral("Module1"), 1,
         QStringLiteral("Sub SelfOnly()\r\nEnd Sub\r\nSub Zeta()\r\nEnd Sub\r\nSub alpha()\r\nEnd Sub\r\n"
                        "Sub main2()\r\nEnd Sub\r\n")}});
  caret(QStringLiteral("Module1"), 1);
  chart().FBt_NoRef_Click();
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　alpha"), QStringLiteral("  　main2"),
                                      QStringLiteral("  　SelfOnly"), QStringLiteral("  　Zeta")}));
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("main2"));
}

TEST_F(ChartTest, UnreferencedLowerCaseMainIsListedAndAModuleWithoutAnyShowsTheMessage) {
  load({{QStringLiteral("Module1"), 1,
         QStringLiteral("Sub main()\r\nEnd Sub\r\nFunction F()\r\nEnd Function\r\n"
                        "Sub G()\r\n    F\r\nEnd Sub\r\nProperty Get P()\r\nEnd Property\r\n")}});
  caret(QStringLiteral("Module1"), 1);
  chart().FBt_NoRef_Click();
  // "main" is not the entry name; F is called by G; a property is never listed.
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　G"), QStringLiteral("    　F"),
                                      QStringLiteral("  　main")}));
  load({{QStringLiteral("Module3"), 1, QStringLiteral("Sub Main()\r\n    X\r\nEnd Sub\r\nSub X()\r\nEnd Sub\r\n")}});
  caret(QStringLiteral("Module3"), 1);
  chart().FBt_NoRef_Click();
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module3"), QStringLiteral("  対象モジュール内の未参照プロシージャはありません。")}));
  EXPECT_FALSE(Mod_Main::MMn_CrtFl);
  EXPECT_TRUE(chart().info().Text().isEmpty()) << "the previous forest's caveat is gone";
}

// Asking for the unreferenced procedures of another module where nothing is left unreferenced: the chart's root is
// the caret's procedure, its row says so, and the next refresh keeps the message instead of charting something else.
TEST_F(ChartTest, UnreferencedWithNoneListedRootsTheChartAtTheCaret) {
  load({{QStringLiteral("Module1"), 1, QString::fromUtf8(kModule1)},
        {QStringLiteral("Module2"), 1, QString::fromUtf8(kModule2)},
        {QStringLiteral("Module3"), 1, QStringLiteral("Sub Main()\r\n    X\r\nEnd Sub\r\nSub X()\r\nEnd Sub\r\n")}});
  auto& f = chart();
  f.Move(0, 0, 9000, 8000);
  f.window()->show();
  QCoreApplication::processEvents();
  auto caption = [&](const char* name) { return f.find<vb::forms::Label>(QLatin1String(name), 0)->Caption(); };
  caret(QStringLiteral("Module2"), 2);  // in C
  inEventLoop([&] { QTest::keyClick(f.tree().widget(), Qt::Key_N, Qt::ControlModifier); });
  ASSERT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("C"));
  caret(QStringLiteral("Module3"), 4);  // on Sub X()
  inEventLoop([&] {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.window(), Qt::Key_F,
                    Qt::ControlModifier);
  });
  const QStringList none{QStringLiteral(" Module3"), QStringLiteral("  対象モジュール内の未参照プロシージャはありません。")};
  ASSERT_EQ(treeLines(), none) << treeLines().join(u'\n').toStdString();
  EXPECT_EQ(Mod_Main::MMn_CrtMd, QStringLiteral("Module3"));
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("X"));
  EXPECT_EQ(caption("FLb_MemNm"), QStringLiteral("↑")) << "the procedure shown is the one edited";
  // The caret moves on to Main: the refresh leaves the tree as it is, and row 0 names X in full.
  caret(QStringLiteral("Module3"), 1);
  inEventLoop([&] { f.Get_Inform(); });
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 3);
  EXPECT_EQ(treeLines(), none) << treeLines().join(u'\n').toStdString();
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("X"));
  EXPECT_EQ(caption("FLb_MemNm"), QStringLiteral("X"));
  EXPECT_EQ(caption("FLb_MdlNm"), QStringLiteral("（Module3）"));
}

// Event procedures of a form that nothing calls are never listed, nor are properties; a Sub and a Function are.
TEST_F(ChartTest, UnreferencedEventProceduresAreNotListed) {
  load({{QStringLiteral("Form_Orders"), 100,
         QStringLiteral("Option Compare Database\r\n"
                        "Private Sub Form_Load()\r\nEnd Sub\r\n"
                        "Private Function Helper() As Long\r\nEnd Function\r\n"
                        "Public Property Get Total() As Long\r\nEnd Property\r\n")}});
  caret(QStringLiteral("Form_Orders"), 3);
  chart().FBt_NoRef_Click();
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Form_Orders"), QStringLiteral("  　Helper")}))
      << treeLines().join(u'\n').toStdString();
}

// A forest whose trees together pass 20 000 nodes: one message, the tree at hand keeps what was built, the
// procedures after it are not listed, and the forest is finished as usual.
TEST_F(ChartTest, AForestPastTheNodeCapStopsListing) {
  const QString text =
      QStringLiteral("Sub Top1()\r\n    L1x1\r\n    L1x2\r\nEnd Sub\r\nSub Top2()\r\n    L1x1\r\nEnd Sub\r\n") +
      layeredCalls();
  load({{QStringLiteral("Module1"), 1, text}});
  caret(QStringLiteral("Module1"), 2);
  Mod_Main::MMn_CrtCm = 0;
  chart().FBt_NoRef_Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("参照プロシージャツリー設定件数が上限（20,000件）を超えました。")));
  EXPECT_EQ(nodes().Count(), 20000);
  ASSERT_EQ(nodes().Item(1).Children(), 1);
  EXPECT_EQ(Mod_Chart::Ext_Obj_Nam(nodes().Item(2).Text()), QStringLiteral("Top1"));
  EXPECT_TRUE(Mod_Main::MMn_CrtFl);
  EXPECT_EQ(Mod_Main::MMn_CrtHs->Item(1), QStringLiteral("Module1\tTop1\t3"));
  EXPECT_TRUE(chart().info().Text().startsWith(QStringLiteral("●次のプロシージャは未参照と判定されることがあります。")));
}

TEST_F(ChartTest, DeepChainStopsAtTheLevelLimitWithOneMessage) {
  QString text;
  for (int i = 1; i <= 45; ++i)
    text += QStringLiteral("Sub P%1()\r\n    P%2\r\nEnd Sub\r\n").arg(i).arg(i + 1);
  text += QStringLiteral("Sub P46()\r\nEnd Sub\r\n");
  load({{QStringLiteral("Module1"), 1, text}});
  caret(QStringLiteral("Module1"), 1);
  chart().FBt_Normal_Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Srv_Msg_Lay(QStringLiteral("参照ツリーの階層が上限を超えました。処理を中断します。    "),
                                           Mod_Main::MMn_OSMaj));
  EXPECT_EQ(messages[0].style & 0xF0, 0x10);  // the error icon
  // The module node, the root and the procedures of levels 1 to 41.
  EXPECT_EQ(nodes().Count(), 2 + 41);
  EXPECT_TRUE(Mod_Main::MMn_CrtFl);
}

// The walk shows its progress in the status bar every 100 nodes; at the 20 000th it stops with one message and
// shows what it built; the status bar then shows the caret's position again. The same for callers.
TEST_F(ChartTest, NodeCapStopsTheWalkWithOneMessage) {
  const QString text = layeredCalls();
  load({{QStringLiteral("Module1"), 1, text}});
  Mod_Main::MMn_CrtCm = 0;
  auto* bar = chart().find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"));
  QString progress;  // the status bar's first panel while the message shows
  Srv_Links::systemMessageBox = [&](qintptr, const QString& message, const QString&, int style) {
    progress = bar->Panels().Item(1).Text();
    messages.push_back({message, style});
    return 1;
  };
  struct Case {
    int line;
    void (Frm_Chart::*build)();
    const char* progress;
  };
  const Case cases[] = {
      {1, &Frm_Chart::FBt_Normal_Click, "呼出ツリーの設定中です ( 20000 )"},    // L1x1's callees
      {113, &Frm_Chart::FBt_Reverce_Click, "参照ツリーの設定中です ( 20000 )"},  // L15x1's callers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    messages.clear();
    caret(QStringLiteral("Module1"), c.line);
    (chart().*c.build)();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              Srv_Msg_Lay(QStringLiteral("参照プロシージャツリー設定件数が上限（20,000件）を超えました。    |"
                                         "以降の処理を中断しここまでの結果を表示します。    |"
                                         "「簡略表示」、「表示階層」で設定方法の変更が可能です。    "),
                          Mod_Main::MMn_OSMaj));
    EXPECT_EQ(messages[0].style & 0xF0, 0x30);  // the exclamation icon
    EXPECT_EQ(progress, QString::fromUtf8(c.progress));
    EXPECT_FALSE(bar->Panels().Item(1).Text().contains(QStringLiteral("設定中"))) << bar->Panels().Item(1).Text().toStdString();
    EXPECT_EQ(nodes().Count(), 2 + 20000);
    EXPECT_TRUE(Mod_Main::MMn_CrtFl);
  }
}

TEST_F(ChartTest, HeaderRowsFollowTheCaretAndCommandStates) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_Normal_Click();
  auto label = [&](const char* name, int i) { return chart().find<vb::forms::Label>(QLatin1String(name), i)->Caption(); };
  EXPECT_EQ(label("FLb_MemNm", 0), QStringLiteral("↑"));
  EXPECT_EQ(label("FLb_MemNm", 1), QStringLiteral("Main"));
  EXPECT_FALSE(chart().find<vb::forms::CommandButton>(QStringLiteral("FBt_Normal"))->Enabled());
  EXPECT_FALSE(chart().find<vb::forms::CommandButton>(QStringLiteral("FBt_SLine"))->Enabled());
  caret(QStringLiteral("Module1"), 9);
  chart().Ctl_Cmd_Btn();
  EXPECT_EQ(label("FLb_MemNm", 0), QStringLiteral("Main"));
  EXPECT_EQ(label("FLb_MemNm", 1), QStringLiteral("A"));
  EXPECT_EQ(chart().find<vb::forms::PictureBox>(QStringLiteral("FPc_SelMM"), 1)->BackColor(), 0xA0FFFF);
  EXPECT_TRUE(chart().find<vb::forms::CommandButton>(QStringLiteral("FBt_Normal"))->Enabled());
  EXPECT_TRUE(chart().find<vb::forms::CommandButton>(QStringLiteral("FBt_Reverce"))->Enabled());
  EXPECT_TRUE(chart().find<vb::forms::CommandButton>(QStringLiteral("FBt_SLine"))->Enabled());
  // Back to the recorded position.
  chart().FBt_SLine_Click();
  EXPECT_EQ(vbe_->ActiveCodePane()->TopLine() <= 4, true);
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 4);
}

TEST_F(ChartTest, PlaceholderFollowsTheCaretWhileNoChartExists) {
  loadSample();
  caret(QStringLiteral("Module1"), 21);  // Zeta: neither calls nor is called
  chart().Get_Inform();
  EXPECT_TRUE(Mod_Main::MMn_CrtMd.isEmpty());
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　Zeta")}));
  EXPECT_FALSE(chart().tree().Enabled());
  caret(QStringLiteral("Module1"), 1);
  chart().Ctl_Cmd_Btn();
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1")}));
  auto* guide = chart().find<vb::forms::RichTextBox>(QStringLiteral("FRt_Guide"));
  EXPECT_TRUE(guide->Visible());
  vyxtest::expectMessage(*guide, QStringLiteral("●キャレット（カーソル）を対象のプロシージャに移動してください。\r\n\r\n"));
  EXPECT_EQ(chart().find<vb::forms::Label>(QStringLiteral("FLb_MemNm"), 1)->Caption(), QStringLiteral("【宣言部】"));
}

TEST_F(ChartTest, RefreshPrefersCalleesForAFirstChartAndCallersForARequest) {
  loadSample();
  caret(QStringLiteral("Module1"), 9);  // A calls and is called
  chart().Get_Inform();
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 1);
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("A"));
  caret(QStringLiteral("Module1"), 13);
  Mod_Post::MMn_ACrFg = true;
  chart().Get_Inform();
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 2);
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("B"));
  EXPECT_FALSE(Mod_Post::MMn_ACrFg);
  // The focus timer is back in its state after the refresh.
  EXPECT_FALSE(timerCalls.empty());
  EXPECT_EQ(focusTimer, false);
  // A fresh window asked for a chart of a procedure that both calls and is called shows its callers.
  vb::forms::Forms::Unload(QStringLiteral("Frm_Chart"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  caret(QStringLiteral("Module1"), 9);
  Mod_Post::MMn_ACrFg = true;
  chart().Get_Inform();
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 2);
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("A"));
  EXPECT_FALSE(Mod_Post::MMn_ACrFg);
}

TEST_F(ChartTest, RootRemovedFromTheCodeIsDroppedAtTheNextRefresh) {
  loadSample();
  caret(QStringLiteral("Module1"), 21);
  chart();
  caret(QStringLiteral("Module1"), 24);
  chart().FBt_Normal_Click();
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("Alpha"));
  code(QStringLiteral("Module1"))->DeleteLines(23, 3);
  caret(QStringLiteral("Module1"), 21);  // Zeta: neither calls nor is called
  chart().Get_Inform();
  // The chart is dropped and, the caret's procedure having no mark, the placeholder stands.
  EXPECT_TRUE(Mod_Main::MMn_CrtMd.isEmpty());
  EXPECT_TRUE(Mod_Main::MMn_CrtMm.isEmpty());
  EXPECT_FALSE(Mod_Main::MMn_CrtFl);
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　Zeta")}));
  EXPECT_FALSE(chart().tree().Enabled());
}

TEST_F(ChartTest, DetailViewShowsTheCallPairAndJumpsToTheCallee) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_Normal_Click();
  Node& a = nodes().Item(3);
  Mod_Main::MMn_NdcFg = true;
  chart().FTv_Chart_NodeClick(a);
  Mod_Main::MMn_NdcFg = false;
  EXPECT_EQ(chart().detailLines(), QStringList({QStringLiteral("R"), QStringLiteral("300004"), QStringLiteral("S"),
                                                QStringLiteral("P"), QStringLiteral("0")}));
  EXPECT_TRUE(a.Text().startsWith(u'→'));
  EXPECT_TRUE(nodes().Item(2).Text().startsWith(u'↓'));
  const QString text = chart().info().Text();
  EXPECT_TRUE(text.contains(QStringLiteral(" ↓    3|    A"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral(" →  Sub A()"))) << text.toStdString();
  // The arrow of the callee's definition line is highlighted; the code caret went to that line with the callee's
  // name selected.
  EXPECT_EQ(chart().info().SelLength(), 1);
  EXPECT_EQ(text.mid(chart().info().SelStart(), 1), QStringLiteral("→"));
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ((QList<int>{sl, sc, el, ec}), (QList<int>{8, 5, 8, 6}));  // "A" of "Sub A()"
  // A click on the caller's line jumps there.
  const int at = int(text.indexOf(QStringLiteral("    A")));
  chart().info().setSelStart(at);
  chart().FRt_Info_Click();
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 4);
  EXPECT_EQ(chart().jumpMember(), QStringLiteral("Main"));
  // Selecting the module node takes the marks away.
  chart().Set_Des_Inf(&nodes().Item(1));
  EXPECT_TRUE(a.Text().startsWith(QStringLiteral("　")));
  EXPECT_TRUE(chart().info().Text().contains(QStringLiteral("モジュールが選択されています。")));
  // The view and a rich copy of it end where the text does, without the blanks the builder's buffer grows by.
  EXPECT_LT(chart().info().Text().size(), 24) << chart().info().Text().size();
  Mod_SysInf::SysInf.set(store::SI::CCpSc, 1);
  chart().FMn_LCopy_Click(0);
  EXPECT_FALSE(win32::Clipboard::GetRichText().contains(QString(16, u' ')));
  // So does a rich copy of the tree.
  chart().FMn_Copy_Click(0);
  EXPECT_TRUE(win32::Clipboard::GetRichText().endsWith(u'}'));
  EXPECT_FALSE(win32::Clipboard::GetRichText().contains(QString(16, u' ')));
}

// A mouse click on the arrow that is already highlighted in the detail view jumps to its line again and leaves the
// arrow highlighted.
TEST_F(ChartTest, AClickOnTheHighlightedArrowJumpsAndKeepsItHighlighted) {
  loadSample();
  Frm_Chart& f = shownCallTreeAt(QStringLiteral("Module1"), 4);
  Mod_Main::MMn_NdcFg = true;
  f.FTv_Chart_NodeClick(nodes().Item(3));
  Mod_Main::MMn_NdcFg = false;
  QCoreApplication::processEvents();
  ASSERT_EQ(f.info().SelLength(), 1);
  const int arrow = f.info().SelStart();
  ASSERT_EQ(f.info().Text().mid(arrow, 1), QStringLiteral("→"));
  caret(QStringLiteral("Module1"), 1);
  QTextEdit* edit = f.info().editor();
  QTextCursor c = edit->textCursor();
  const int at = c.selectionStart();
  c.setPosition(at);
  const QRect left = edit->cursorRect(c);
  c.setPosition(at + 1);
  const QPoint middle((left.left() + edit->cursorRect(c).left()) / 2, left.center().y());
  inEventLoop([&] { QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, middle); });
  EXPECT_EQ(f.info().SelStart(), arrow);
  EXPECT_EQ(f.info().SelLength(), 1);
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ((QList<int>{sl, sc, el, ec}), (QList<int>{8, 5, 8, 6}));  // "A" of "Sub A()"
}

TEST_F(ChartTest, DetailViewInTheCallerTreePutsTheCalleeFirst) {
  loadSample();
  caret(QStringLiteral("Module1"), 13);
  chart().FBt_Reverce_Click();
  chart().Set_Des_Inf(&nodes().Item(3));  // A, which calls B
  EXPECT_EQ(chart().detailLines(), QStringList({QStringLiteral("P"), QStringLiteral("0"), QStringLiteral("S"),
                                                QStringLiteral("R"), QStringLiteral("300009")}));
  EXPECT_EQ(chart().jumpMember(), QStringLiteral("A"));
  EXPECT_EQ(chart().jumpLine(), 3);
  // The first caller line's arrow is highlighted; the code caret sits on that line with the callee's name selected.
  EXPECT_EQ(chart().info().SelLength(), 1);
  EXPECT_EQ(chart().info().Text().mid(chart().info().SelStart(), 1), QStringLiteral("↑"));
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ((QList<int>{sl, sc, el, ec}), (QList<int>{9, 5, 9, 6}));  // "B" of "    B"
}

TEST_F(ChartTest, HistoryKeepsEachRootAndModeOnceNewestFirst) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart().Set_Ref_Tree(0);
  caret(QStringLiteral("Module1"), 9);
  chart().Set_Ref_Tree(0);
  caret(QStringLiteral("Module1"), 4);
  chart().Set_Ref_Tree(0);
  chart().Set_Rev_Tree(0);
  QStringList got;
  for (int i = 1; i <= Mod_Main::MMn_CrtHs->Count(); ++i) got << Mod_Main::MMn_CrtHs->Item(i);
  // Main's caller tree lists nothing, so it records nothing.
  EXPECT_EQ(got, QStringList({QStringLiteral("Module1\tMain\t1"), QStringLiteral("Module1\tA\t1")}));
  caret(QStringLiteral("Module1"), 9);
  chart().Set_Rev_Tree(0);
  EXPECT_EQ(Mod_Main::MMn_CrtHs->Item(1), QStringLiteral("Module1\tA\t2"));

  // The drop-down lists them; deleting from a line removes it and every older entry.
  chart().Dsp_DDL_Viw();
  auto* list = chart().find<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
  ASSERT_EQ(list->ListItems().Count(), 3);
  EXPECT_EQ(list->ListItems().Item(1).Text(), QStringLiteral(" ▲ A"));
  EXPECT_EQ(list->ListItems().Item(2).Text(), QStringLiteral(" ▼ Main"));
  // The module column in the module colour with the module's icon, the comment in the comment colour; the list
  // ends at the drop-down picture's left edge.
  const auto module = list->ListItems().Item(1).SubItemStyleOf(1);
  EXPECT_EQ(module.foreColor, Mod_SysInf::SysInf.get(store::SI::ClrMdl));
  EXPECT_EQ(module.icon, QStringLiteral("C_Module"));
  EXPECT_EQ(list->ListItems().Item(1).SubItemStyleOf(2).foreColor, Mod_SysInf::SysInf.get(store::SI::ClrCmt));
  const auto* dd = chart().find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"));
  const auto* base = chart().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  EXPECT_EQ(list->Left(), std::max(0, base->Left() + dd->Left() - list->Width()));
  list->ListItems().Item(2).setSelected(true);
  chart().FMn_LstDl_Click();
  EXPECT_EQ(Mod_Main::MMn_CrtHs->Count(), 1);
  EXPECT_FALSE(list->Visible());
}

// Pointing at the drop-down sign opens the history with every root in sight: the headers stand over their own
// texts; the empty column after the comment keeps its width, so the columns scroll, with the bar below the last row.
TEST_F(ChartTest, TheHistoryDropDownShowsEveryRootUnderItsHeaders) {
  loadSample();
  Mod_SysInf::SysInf.set(store::SI::VDsCm, 1);
  caret(QStringLiteral("Module1"), 9);
  chart().Set_Ref_Tree(0);
  caret(QStringLiteral("Module1"), 4);
  chart().Set_Ref_Tree(0);
  chart().Show();
  QCoreApplication::processEvents();
  QWidget* sign = chart().find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"))->widget();
  inEventLoop([&] {
    const QPoint at = sign->rect().center();
    QMouseEvent move(QEvent::MouseMove, at, sign->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(sign, &move);
  });
  auto* list = chart().find<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 2);
  QCoreApplication::processEvents();
  QTreeView* view = list->view();
  const QStringList headers{QStringLiteral("プロシージャ名"), QStringLiteral("モジュール名"), QStringLiteral("コメント")};
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(view->model()->headerData(c, Qt::Horizontal).toString(), headers.at(c)) << c;
  auto& cols = list->ColumnHeaders();
  ASSERT_EQ(cols.Count(), 4);
  EXPECT_EQ(cols.Item(4).Width(), 1000);  // as the window's load left it
  for (int c = 1; c <= 3; ++c) EXPECT_GE(cols.Item(c).Width(), 555) << c;
  EXPECT_NEAR(list->Width(), cols.Item(1).Width() + cols.Item(2).Width() + cols.Item(3).Width() + 100, 15);
  EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
  for (int row = 0; row < 2; ++row) {
    const QRect r = view->visualRect(view->model()->index(row, 0));
    EXPECT_GE(view->viewport()->rect().bottom(), r.bottom()) << row;
  }
  // A comment too long for the window: the columns scroll, and the scroll bar lies below the last root, not over it.
  list->setVisible(false);
  load({{QStringLiteral("Module1"), 1,
         QString::fromUtf8(kModule1).replace(QStringLiteral("Sub A()"), QStringLiteral("' ") + QString(300, u'長') +
                                                                         QStringLiteral("\r\nSub A()"))},
        {QStringLiteral("Module2"), 1, QString::fromUtf8(kModule2)}});
  inEventLoop([&] {
    const QPoint at = sign->rect().center();
    QMouseEvent move(QEvent::MouseMove, at, sign->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(sign, &move);
  });
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 2);
  QCoreApplication::processEvents();
  EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
  for (int row = 0; row < 2; ++row) {
    const QRect r = view->visualRect(view->model()->index(row, 0));
    EXPECT_GE(view->viewport()->rect().bottom(), r.bottom()) << row;
  }
}

TEST_F(ChartTest, ChosenHistoryEntryRebuildsItsTree) {
  loadSample();
  caret(QStringLiteral("Module1"), 9);
  chart().Set_Rev_Tree(0);
  caret(QStringLiteral("Module1"), 4);
  chart().Set_Ref_Tree(0);
  chart().Dsp_DDL_Viw();
  auto* list = chart().find<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
  list->ListItems().Item(2).setSelected(true);
  chart().Set_DDL_Inf();
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("A"));
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 2);
  EXPECT_EQ(Mod_Main::MMn_CrtHs->Item(1), QStringLiteral("Module1\tA\t2"));
}

TEST_F(ChartTest, CopyAsTextDrawsTheOpenPartOfTheTree) {
  loadSample();
  Mod_SysInf::SysInf.set(store::SI::CCpSc, 0);
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_Normal_Click();
  EXPECT_EQ(chart().Cpy_Crt_Txt(), QStringLiteral("Module1 \r\n｜   \r\n└ Main が呼出しているプロシージャ\r\n"
                                                  "   ├+A\r\n   └+D\r\n"));
  nodes().Item(3).setExpanded(true);  // A
  nodes().Item(5).setExpanded(true);  // C below A
  EXPECT_EQ(chart().Cpy_Crt_Txt(), QStringLiteral("Module1 \r\n｜   \r\n└ Main が呼出しているプロシージャ\r\n"
                                                  "   ├ A\r\n   │  ├ B\r\n   │  └ C (Module2)\r\n   │      └ B\r\n"
                                                  "   └+D\r\n"));
  chart().FMn_Copy_Click(0);
  EXPECT_EQ(win32::Clipboard::GetText(), chart().Cpy_Crt_Txt());
  EXPECT_EQ(messageTexts().filter(QStringLiteral("コピーしました")).size(), 1);
  // Rich text carries the same text with its colours.
  Mod_SysInf::SysInf.set(store::SI::CCpSc, 1);
  chart().FMn_Copy_Click(0);
  EXPECT_TRUE(win32::Clipboard::GetRichText().startsWith(QStringLiteral("{\\rtf1"))) << win32::Clipboard::GetRichText().left(80).toStdString();
  // Beside it the same text stands as plain text (the icons' places as blanks), for programs that take text only.
  EXPECT_EQ(win32::Clipboard::GetText().remove(u' '), chart().Cpy_Crt_Txt().remove(u' '));
}

// The copy writes the header comments under the module, the root and every procedure that has one, the marks of
// the tree as *1, *2 and ＋, and stops after the root's comment when the root is closed.
TEST_F(ChartTest, CopyAsTextCarriesCommentsAndMarks) {
  load({{QStringLiteral("M1"), 1,
         QStringLiteral("' 概要：main\r\nOption Explicit\r\n\r\n' 概要：entry\r\nSub Main()\r\n    A\r\n    D\r\nEnd Sub\r\n\r\n"
                        "Sub A()\r\n    B\r\n    C\r\nEnd Sub\r\n\r\n' 概要：calc\r\nSub B()\r\nEnd Sub\r\n\r\n"
                        "Sub D()\r\n    E\r\nEnd Sub\r\n\r\nSub E()\r\n    D\r\nEnd Sub\r\n")},
        {QStringLiteral("M2"), 1, QStringLiteral("Sub C()\r\nEnd Sub\r\n")}});
  Mod_SysInf::SysInf.set(store::SI::CCpSc, 0);
  caret(QStringLiteral("M1"), 6);
  chart().FBt_Normal_Click();
  for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  chart().FMn_Copy_Click(0);
  EXPECT_EQ(win32::Clipboard::GetText(),
            QStringLiteral("M1 main\r\n"
                           "｜   \r\n"
                           "└ Main が呼出しているプロシージャ\r\n"
                           "   ｜   entry\r\n"
                           "   ├ A\r\n"
                           "   │  ├ B\r\n"
                           "   │  │      calc\r\n"
                           "   │  └ C (M2)\r\n"
                           "   └ D\r\n"
                           "       └ E\r\n"
                           "           └ D *2\r\n"));
  // A closed root: its line with "+" and its comment, nothing below.
  nodes().Item(2).setExpanded(false);
  chart().FMn_Copy_Click(0);
  EXPECT_EQ(win32::Clipboard::GetText(),
            QStringLiteral("M1 main\r\n｜   \r\n└+Main が呼出しているプロシージャ\r\n   ｜   entry\r\n"));

  // Compact display: the second D is a repeat, copied as *1; a depth of one level marks A and B with ＋.
  load({{QStringLiteral("M1"), 1,
         QStringLiteral("Sub Main()\r\n    A\r\n    B\r\nEnd Sub\r\nSub A()\r\n    D\r\nEnd Sub\r\nSub B()\r\n    D\r\nEnd Sub\r\n"
                        "Sub D()\r\n    E\r\nEnd Sub\r\nSub E()\r\nEnd Sub\r\n")}});
  caret(QStringLiteral("M1"), 2);
  chart().FBt_Normal_Click();
  for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  EXPECT_EQ(chart().Cpy_Crt_Txt(), QStringLiteral("M1 \r\n｜   \r\n└ Main が呼出しているプロシージャ\r\n"
                                                  "   ├ A\r\n   │  └ D\r\n   │      └ E\r\n"
                                                  "   └ B\r\n       └ D *1\r\n"));
  Mod_Main::MMn_CrtLv = 1;
  chart().FBt_Normal_Click();
  EXPECT_EQ(chart().Cpy_Crt_Txt(), QStringLiteral("M1 \r\n｜   \r\n└ Main が呼出しているプロシージャ\r\n"
                                                  "   ├ A ＋\r\n   └ B ＋\r\n"));
}

// Delivery: the confirmation follows its setting and is never shown for Word, which is handed the copy; rich text
// carries the node icons; without it the clipboard holds text only.
TEST_F(ChartTest, CopyDeliveryConfirmationWordAndPlainText) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_Normal_Click();
  struct Case {
    int rich, confirm, item;
    bool confirmed;
  };
  const Case cases[] = {
      {0, 1, 0, true}, {0, 0, 0, false}, {1, 1, 0, true}, {1, 0, 0, false}, {1, 1, 1, false},
  };
  QStringList exported;
  Hook_Links::Exc_Cpy_App = [&](const QString& application) { exported << application; };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rich " << c.rich << " confirm " << c.confirm << " item " << c.item);
    Mod_SysInf::SysInf.set(store::SI::CCpSc, quint8(c.rich));
    Mod_SysInf::SysInf.set(store::SI::CClMs, quint8(c.confirm));
    messages.clear();
    exported.clear();
    win32::Clipboard::Clear();
    chart().FMn_Copy_Click(c.item);
    if (c.rich) {
      EXPECT_TRUE(win32::Clipboard::GetRichText().contains(QStringLiteral("\\pict")));  // with the node icons
    } else {
      EXPECT_TRUE(win32::Clipboard::GetRichText().isEmpty());
      EXPECT_TRUE(win32::Clipboard::GetText().startsWith(QStringLiteral("Module1 \r\n｜   \r\n└ Main")))
          << win32::Clipboard::GetText().left(40).toStdString();
    }
    ASSERT_EQ(messages.size(), c.confirmed ? 1u : 0u);
    if (c.confirmed) {
      EXPECT_EQ(messages[0].text.trimmed(), QStringLiteral("コピーしました。"));
      EXPECT_EQ(messages[0].style & 0xF0, 0x40);  // information icon
    }
    EXPECT_EQ(exported, c.item == 1 ? QStringList{QStringLiteral("Word")} : QStringList());
  }
  Hook_Links::Exc_Cpy_App = nullptr;
}

TEST_F(ChartTest, CopyOfAnUnreferencedForestHasNoLeadingIndent) {
  loadSample();
  Mod_SysInf::SysInf.set(store::SI::CCpSc, 0);
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_NoRef_Click();
  EXPECT_EQ(chart().Cpy_Crt_Txt(), QStringLiteral("Module1 \r\n｜   \r\n├+Alpha\r\n└ Zeta\r\n"));
}

TEST_F(ChartTest, CopyOfADeeplyOpenedTreeDoesNotOverflow) {
  QString text;
  for (int i = 1; i <= 44; ++i) text += QStringLiteral("Sub P%1()\r\n    P%2\r\nEnd Sub\r\n").arg(i).arg(i + 1);
  text += QStringLiteral("Sub P45()\r\nEnd Sub\r\n");
  load({{QStringLiteral("Module1"), 1, text}});
  caret(QStringLiteral("Module1"), 1);
  chart().FBt_Normal_Click();
  for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  const QStringList lines = chart().Cpy_Crt_Txt().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.size(), 3 + 41);
  EXPECT_TRUE(lines.last().endsWith(QStringLiteral("└ P42")));
}

TEST_F(ChartTest, DisplayEditingOpensClosesPrunesAndRestores) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_Normal_Click();
  // Opening on the module node acts on the root and opens every branch.
  nodes().Item(1).setSelected(true);
  chart().Rev_Nod_Opn(true);
  for (int i = 2; i <= nodes().Count(); ++i)
    EXPECT_TRUE(nodes().Item(i).Children() == 0 || nodes().Item(i).Expanded()) << i;
  // Closing never closes the root.
  chart().Rev_Nod_Opn(false);
  EXPECT_TRUE(nodes().Item(2).Expanded());
  EXPECT_FALSE(nodes().Item(3).Expanded());
  // Prune to B below C below A: only the path and B's branch stay.
  chart().Rev_Nod_Opn(true);
  Node& deepB = nodes().Item(6);
  deepB.setSelected(true);
  const int before = nodes().Count();
  chart().FMn_Select_Click();
  EXPECT_TRUE(chart().pruned());
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　Main"), QStringLiteral("    　A"),
                                      QStringLiteral("      　C"), QStringLiteral("        　B")}));
  chart().FMn_Expand_Click();
  EXPECT_FALSE(chart().pruned());
  EXPECT_EQ(nodes().Count(), before);
  EXPECT_TRUE(nodes().Item(3).Expanded());
  EXPECT_EQ(chart().tree().SelectedItem(), &nodes().Item(6));
}

TEST_F(ChartTest, KeyShortcutsReachTheWindowFromItsTree) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  auto& f = chart();
  f.Move(0, 0, 9000, 8000);
  f.window()->show();
  QCoreApplication::processEvents();
  inEventLoop([&] { QTest::keyClick(f.tree().widget(), Qt::Key_N, Qt::ControlModifier); });
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("Main"));
  inEventLoop([&] { QTest::keyClick(f.tree().widget(), Qt::Key_F, Qt::ControlModifier); });
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 3);
  // Wherever the window keeps the keyboard after the build.
  inEventLoop([&] {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.window(), Qt::Key_R,
                    Qt::AltModifier);
  });
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 2);
}

TEST_F(ChartTest, UnreferencedForestOfTheBundledSampleAfterACallerTree) {
  loadBundled();
  auto& f = chart();
  f.Move(0, 0, 9000, 8000);
  f.window()->show();
  QCoreApplication::processEvents();
  const int line = code(QStringLiteral("modCommon"))->ProcBodyLine(QStringLiteral("PadRightB"), 0) + 2;
  caret(QStringLiteral("modCommon"), line);
  f.FBt_Reverce_Click();
  ASSERT_GE(nodes().Count(), 3);
  Node* caller = nullptr;
  for (int i = 3; i <= nodes().Count(); ++i)
    if (nodes().Item(i).Text().contains(QStringLiteral("SummaryText"))) caller = &nodes().Item(i);
  ASSERT_TRUE(caller);
  Mod_Main::MMn_NdcFg = true;
  f.FTv_Chart_NodeClick(*caller);
  Mod_Main::MMn_NdcFg = false;
  QCoreApplication::processEvents();
  inEventLoop([&] { QTest::keyClick(f.tree().widget(), Qt::Key_F, Qt::ControlModifier); });
  QCoreApplication::processEvents();
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 3);
  EXPECT_EQ(nodes().Item(1).Key(), QStringLiteral("modReport"));
}

TEST_F(ChartTest, KeyShortcutsAnswerCtrlOrAltAlone) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  auto& f = chart();
  int key = 78;
  f.KeyUp(key, 1);  // Shift+N
  EXPECT_TRUE(Mod_Main::MMn_CrtMd.isEmpty());
  key = 78;
  f.KeyUp(key, 6);  // Ctrl+Alt+N
  EXPECT_TRUE(Mod_Main::MMn_CrtMd.isEmpty());
  key = 78;
  f.KeyUp(key, 2);  // Ctrl+N
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("Main"));
  caret(QStringLiteral("Module1"), 13);
  key = 82;
  f.KeyUp(key, 4);  // Alt+R
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 2);
}

TEST_F(ChartTest, PopUpMenusOpenOnlyOverAChartWithProcedures) {
  loadSample();
  caret(QStringLiteral("Module1"), 13);
  chart().Set_Ref_Tree(0);
  chart().Dsp_PUp_Mnu(QStringLiteral("C"));
  chart().Dsp_PUp_Dsp();
  EXPECT_EQ(popups, 0);
  caret(QStringLiteral("Module1"), 4);
  chart().Set_Ref_Tree(0);
  chart().Dsp_PUp_Mnu(QStringLiteral("C"));
  chart().Dsp_PUp_Dsp();
  EXPECT_EQ(popups, 2);
  EXPECT_FALSE(Mod_Main::MMn_PMnFg);
  // Not while the left button is held.
  win32::InputState::setKeyDown(0x01, true);
  chart().Dsp_PUp_Mnu(QStringLiteral("C"));
  chart().Dsp_PUp_Dsp();
  win32::InputState::setKeyDown(0x01, false);
  EXPECT_EQ(popups, 2);
  // The menu's mode items chart the caret's procedure, not the node under the mouse; the menu counts as showing
  // until the chosen item has run.
  bool showing = false;
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
    showing = Mod_Main::MMn_PMnFg;
    for (QAction* a : menu.actions())
      if (a->text() == QStringLiteral("▲ 参照関係を表示")) a->trigger();
  });
  nodes().Item(3).setSelected(true);  // A
  caret(QStringLiteral("Module1"), 13);  // B, called by A and Alpha
  chart().Ctl_Cmd_Btn();                 // as the code window's hooks do after the caret moved
  chart().Dsp_PUp_Mnu(QStringLiteral("C"));
  EXPECT_TRUE(showing);
  EXPECT_FALSE(Mod_Main::MMn_PMnFg);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 2);
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("B"));
}

// A kept split outside 10 to 90 percent opens at 67 and is kept so; a maximised window does not overwrite the
// kept rectangle.
TEST_F(ChartTest, AnOutOfRangeSplitOpensAt67AndAMaximisedWindowKeepsItsRectangle) {
  loadSample();
  struct Case {
    float kept, after;
  };
  for (const Case c : {Case{5, 67}, Case{95, 67}, Case{10, 10}, Case{90, 90}}) {
    SCOPED_TRACE(c.kept);
    Mod_SysInf::SysInf.set(store::SI::CrtSpl, c.kept);
    chart().Show();
    QCoreApplication::processEvents();
    vb::forms::Forms::Unload(QStringLiteral("Frm_Chart"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtSpl), c.after);
  }
  Frm_Chart& f = chart();
  f.Show();
  f.Move(1500, 1200, 9000, 7000);
  QCoreApplication::processEvents();
  vb::forms::Forms::Unload(QStringLiteral("Frm_Chart"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtRct, 1), 1500.0f);  // a normal window keeps its own
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtRct, 2), 9000.0f);
  Frm_Chart& again = chart();
  again.Show();
  QCoreApplication::processEvents();
  std::vector<float> kept;
  for (int i = 0; i < 4; ++i) kept.push_back(Mod_SysInf::SysInf.get(store::SI::CrtRct, i));
  again.setWindowState(2);
  QCoreApplication::processEvents();
  ASSERT_EQ(again.WindowState(), 2);
  vb::forms::Forms::Unload(QStringLiteral("Frm_Chart"));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtRct, i), kept[size_t(i)]) << i;
}

TEST_F(ChartTest, DetailCheckBoxShowsAndHidesThePaneFromLoadOn) {
  loadSample();
  Mod_Main::MMn_CrtDt = 0;
  auto& f = chart();
  EXPECT_FALSE(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Item2"))->Visible());
  EXPECT_EQ(f.find<vb::forms::CheckBox>(QStringLiteral("FCk_Info"))->Value(), 0);
  auto* box = f.find<vb::forms::CheckBox>(QStringLiteral("FCk_Info"));
  auto* pane = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Item2"));
  box->setValue(1);
  EXPECT_EQ(Mod_Main::MMn_CrtDt, 1);
  EXPECT_TRUE(pane->Visible());
  EXPECT_EQ(box->ToolTipText(), QStringLiteral("参照情報ビューを非表示にします"));
  box->setValue(0);
  EXPECT_EQ(Mod_Main::MMn_CrtDt, 0);
  EXPECT_FALSE(pane->Visible());
  EXPECT_EQ(box->ToolTipText(), QStringLiteral("参照情報ビューを表示します"));
}

// A cancelled analysis unloads the window and leaves the focus timer running as it found it.
TEST_F(ChartTest, CancelledAnalysisUnloadsTheWindowAndKeepsTheFocusTimer) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart();
  focusTimer = true;
  Frm_Links::Get_Pgm_Inf = [](bool) {
    Mod_Ref::MRf_CanFg = true;
    return false;
  };
  inEventLoop([&] { chart().Get_Inform(); });
  Mod_Ref::MRf_CanFg = false;
  EXPECT_TRUE(focusTimer);
  EXPECT_FALSE(vb::forms::Forms::Find(QStringLiteral("Frm_Chart")));
}

// The hint that error-handling calls are hidden shows while the setting hides them, and goes with the setting.
// The hint that error-handler calls are left out appears with a chart built so and stays while the window is
// loaded; only a window loaded anew starts without it.
TEST_F(ChartTest, ErrorPartHintStaysWhileTheWindowIsLoaded) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  auto hint = [&] { return chart().find<vb::forms::PictureBox>(QStringLiteral("FPc_DspEP")); };
  Mod_SysInf::SysInf.set(store::SI::DspEP, 0);
  chart().FBt_Normal_Click();
  EXPECT_FALSE(hint()->Visible());
  Mod_SysInf::SysInf.set(store::SI::DspEP, 1);
  chart().FBt_Normal_Click();
  EXPECT_TRUE(hint()->Visible());
  EXPECT_EQ(chart().find<vb::forms::Label>(QStringLiteral("FLb_DspMs"))->Caption(),
            QStringLiteral("エラー処理部のプロシージャは非表示に設定されています。"));
  Mod_SysInf::SysInf.set(store::SI::DspEP, 0);
  chart().FBt_Normal_Click();
  EXPECT_TRUE(hint()->Visible());
  chart().Ctl_Cmd_Btn();
  EXPECT_TRUE(hint()->Visible());
  vb::forms::Forms::Unload(QStringLiteral("Frm_Chart"));
  chart().FBt_Normal_Click();
  EXPECT_FALSE(hint()->Visible());
}

// A reference node names its module when that differs from the module heading the tree shown now, whichever
// node was painted last.
TEST_F(ChartTest, ForeignModuleSuffixComparesWithTheTreesOwnHeading) {
  loadSample();
  const Mod_Chart::Crt_Style style;
  auto runs = [&](Node& n) {
    QString all;
    for (const Mod_Chart::Crt_Run& r : Mod_Chart::Crt_Nod_Run(chart().nodeInfo(n), style)) all += r.text;
    return all;
  };
  caret(QStringLiteral("Module2"), 2);  // C, which calls B of Module1
  chart().FBt_Normal_Click();
  ASSERT_EQ(nodes().Count(), 3);
  EXPECT_EQ(chart().nodeInfo(nodes().Item(3)).headingModule, QStringLiteral("Module2"));
  EXPECT_TRUE(runs(nodes().Item(3)).endsWith(QStringLiteral("(Module1)"))) << runs(nodes().Item(3)).toStdString();
  caret(QStringLiteral("Module1"), 9);  // A: B beside it, C in Module2
  chart().FBt_Normal_Click();
  ASSERT_EQ(Mod_Chart::Ext_Obj_Nam(nodes().Item(3).Text()), QStringLiteral("B"));
  EXPECT_FALSE(runs(nodes().Item(3)).contains(QStringLiteral("(Module")));
  EXPECT_TRUE(runs(nodes().Item(4)).endsWith(QStringLiteral("(Module2)")));
}

// A refresh that the window manager starts (its call ignores errors) still ends a failure in the failure report:
// the user is told, rather than left with a stale chart.
TEST_F(ChartTest, ARefreshByTheWindowManagerReportsItsFailure) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  Frm_Chart& f = chart();
  f.Show();
  inEventLoop([&] { f.Get_Inform(); });
  ASSERT_TRUE(messages.empty());
  Frm_Links::Get_Pgm_Inf = [](bool) -> bool { throw vb::Error(5); };
  inEventLoop([&] { Mod_Form::Cal_Get_IFm(&f); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages.front().text.startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
      << messages.front().text.toStdString();
}

// The refresh is safe at any time: with no active code pane, with no code window and with no project it ends
// in no failure report.
TEST_F(ChartTest, RefreshWithoutAPaneACodeWindowOrAProjectIsQuiet) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  inEventLoop([&] { chart().FBt_Normal_Click(); });
  vbe_->setActiveCodePane(nullptr);
  inEventLoop([&] { chart().Get_Inform(); });
  code(QStringLiteral("Module1"))->CodePane()->Window()->Close();
  inEventLoop([&] { chart().Get_Inform(); });
  vbe_->VBProjects().Remove(vbe_->ActiveVBProject());
  inEventLoop([&] { chart().Get_Inform(); });
  EXPECT_TRUE(messageTexts().isEmpty()) << Mod_Main::MMn_FstEP.toStdString();
  EXPECT_TRUE(vb::forms::Forms::Find(QStringLiteral("Frm_Chart")));
}

// A procedure's use of its own name is no call in the reference text (a function assigns its result by its own
// name): a procedure that calls itself lists only its other callees and callers, and one that nothing else calls
// is unreferenced. A call back through another procedure is a recursion and carries its mark.
TEST_F(ChartTest, AProceduresOwnNameIsNoCallOfItself) {
  load({{QStringLiteral("Module1"), 1,
         QStringLiteral("Sub R()\r\n    R\r\n    S\r\nEnd Sub\r\n"        // 1-4
                        "Sub S()\r\nEnd Sub\r\n"                           // 5-6
                        "Sub T()\r\n    R\r\nEnd Sub\r\n"                  // 7-9
                        "Sub Solo()\r\n    Solo\r\nEnd Sub\r\n")}});       // 10-12
  caret(QStringLiteral("Module1"), 2);
  chart().FBt_Normal_Click();
  for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　R"), QStringLiteral("    　S")}));
  EXPECT_TRUE(Mod_Main::MMn_CrtFl);

  chart().FBt_Reverce_Click();
  for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　R"), QStringLiteral("    　T")}));

  caret(QStringLiteral("Module1"), 11);
  chart().FBt_NoRef_Click();
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　Solo"), QStringLiteral("  　T"),
                                      QStringLiteral("    　R"), QStringLiteral("      　S")}))
      << treeLines().join(u'\n').toStdString();
  // Through another procedure: R calls S, S calls R.
  load({{QStringLiteral("Module1"), 1, QStringLiteral("Sub R()\r\n    S\r\nEnd Sub\r\nSub S()\r\n    R\r\nEnd Sub\r\n")}});
  caret(QStringLiteral("Module1"), 2);
  chart().FBt_Normal_Click();
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　R"), QStringLiteral("    　S"),
                                      QStringLiteral("      　R ▼")}));
  EXPECT_EQ(nodes().Item(4).Children(), 0);
}

// A procedure called in the body and again in the error-handling part of one caller is listed twice, each node
// keyed by its own first call line; with the error-handling parts hidden only the body's call is listed. The forest
// of unreferenced procedures counts a call of an error-handling part whatever that setting says.
TEST_F(ChartTest, CallsOfTheErrorHandlingPartFollowTheirSetting) {
  load({{QStringLiteral("Module1"), 1,
         QStringLiteral("Sub A()\r\n"               // 1
                        "    On Error GoTo ErrA\r\n"  // 2
                        "    B\r\n"                // 3
                        "    Exit Sub\r\n"         // 4
                        "ErrA:\r\n"                // 5
                        "    B\r\n"                // 6
                        "    C\r\n"                // 7
                        "End Sub\r\n"              // 8
                        "Sub B()\r\nEnd Sub\r\n"   // 9-10
                        "Sub C()\r\nEnd Sub\r\n")}});  // 11-12
  caret(QStringLiteral("Module1"), 3);
  chart().FBt_Normal_Click();
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　A"), QStringLiteral("    　B"),
                                      QStringLiteral("    　B"), QStringLiteral("    　C")}));
  ASSERT_EQ(nodes().Count(), 5);
  EXPECT_EQ(nodes().Item(3).Key(), QStringLiteral("K0000300003"));
  EXPECT_EQ(nodes().Item(4).Key(), QStringLiteral("K0000400006"));
  EXPECT_EQ(nodes().Item(5).Key(), QStringLiteral("K0000500007"));

  Mod_SysInf::SysInf.set(store::SI::DspEP, 1);
  chart().FBt_Normal_Click();
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　A"), QStringLiteral("    　B")}));
  EXPECT_EQ(nodes().Item(3).Key(), QStringLiteral("K0000300003"));

  // C is called only in A's error-handling part: still referenced.
  chart().FBt_NoRef_Click();
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　A"), QStringLiteral("    　B")}));
}

// A callee deleted from the code since the last analysis gets no node, and the walk goes on with the next call.
TEST_F(ChartTest, ACalleeDeletedSinceTheAnalysisIsLeftOut) {
  loadSample();
  code(QStringLiteral("Module1"))->DeleteLines(13, 2);  // Sub B() / End Sub
  caret(QStringLiteral("Module1"), 9);
  chart().FBt_Normal_Click();
  for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　A"), QStringLiteral("    　C")}));
}

// The declarations section as root: the call tree is the module node with its message right below it; the caller
// tree takes a Declare statement at the caret as its root and lists its callers, and elsewhere in the section shows
// the module node and the caller tree's message. A Declare root calls nothing; a property root lists no callers.
TEST_F(ChartTest, DeclarationsDeclareStatementsAndPropertiesAsRoots) {
  load({{QStringLiteral("Module1"), 1,
         QStringLiteral("Option Explicit\r\n"                                            // 1
                        "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n"  // 2
                        "Private m As Long\r\n"                                          // 3
                        "\r\n"                                                           // 4
                        "Sub U()\r\n"                                                    // 5
                        "    m = GetTickCount\r\n"                                       // 6
                        "    m = P\r\n"                                                  // 7
                        "End Sub\r\n"                                                    // 8
                        "\r\n"                                                           // 9
                        "Property Get P() As Long\r\n"                                   // 10
                        "    P = m\r\n"                                                  // 11
                        "End Property\r\n")}});                                          // 12
  struct Case {
    int line;
    void (Frm_Chart::*build)(int);
    QStringList tree;
  };
  const Case cases[] = {
      {3, &Frm_Chart::Set_Ref_Tree, {QStringLiteral(" Module1"), QStringLiteral("  呼出しているプロシージャはありません。")}},
      {3, &Frm_Chart::Set_Rev_Tree, {QStringLiteral(" Module1"), QStringLiteral("  このプロシージャは参照されていません。")}},
      {2, &Frm_Chart::Set_Rev_Tree, {QStringLiteral(" Module1"), QStringLiteral("  　GetTickCount"), QStringLiteral("    　U")}},
      {11, &Frm_Chart::Set_Rev_Tree, {QStringLiteral(" Module1"), QStringLiteral("  　P(Get)"), QStringLiteral("    このプロシージャは参照されていません。")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    caret(QStringLiteral("Module1"), c.line);
    (chart().*c.build)(0);
    for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
    EXPECT_EQ(treeLines(), c.tree) << treeLines().join(u'\n').toStdString();
  }
  // The API's caller tree built again as a call tree keeps the API as its root, which calls nothing.
  caret(QStringLiteral("Module1"), 2);
  chart().Set_Rev_Tree(0);
  chart().Set_Ref_Tree(1);
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　GetTickCount"),
                                      QStringLiteral("    呼出しているプロシージャはありません。")}));
  EXPECT_FALSE(Mod_Main::MMn_CrtFl);
}

// An API declaration as callee: the call tree lists the API its root calls, and the pair's detail view shows the
// Declare statement as the callee's definition line, in the call tree and in the API's caller tree alike; the jump
// to the callee's line lands on the Declare statement.
TEST_F(ChartTest, AnApiCalleeIsListedAndShowsItsDeclareLine) {
  load({{QStringLiteral("Module1"), 1,
         QStringLiteral("Option Explicit\r\n"                                                    // 1
                        "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n"  // 2
                        "Private m As Long\r\n"                                                  // 3
                        "\r\n"                                                                   // 4
                        "Sub U()\r\n"                                                            // 5
                        "    m = GetTickCount\r\n"                                               // 6
                        "End Sub\r\n")}});                                                       // 7
  const QString declareLine = QStringLiteral(" →  Private Declare Function GetTickCount Lib \"kernel32\" () As Long");
  int sl = 0, sc = 0, el = 0, ec = 0;

  caret(QStringLiteral("Module1"), 6);
  chart().FBt_Normal_Click();
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　U"), QStringLiteral("    　GetTickCount")}));
  // The third node clicked: its detail pair, the Declare line in the view and the code caret's line.
  auto clickThirdNode = [&](const QStringList& detail, int caretLine) {
    ASSERT_EQ(nodes().Count(), 3);
    Mod_Main::MMn_NdcFg = true;
    chart().FTv_Chart_NodeClick(nodes().Item(3));
    Mod_Main::MMn_NdcFg = false;
    EXPECT_EQ(chart().detailLines(), detail);
    EXPECT_TRUE(chart().info().Text().contains(declareLine)) << chart().info().Text().toStdString();
    vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
    EXPECT_EQ(sl, caretLine);
  };
  clickThirdNode({QStringLiteral("R"), QStringLiteral("300006"), QStringLiteral("S"), QStringLiteral("P"),
                  QStringLiteral("0")},
                 2);  // the code caret sits on the Declare statement

  caret(QStringLiteral("Module1"), 2);
  chart().FBt_Reverce_Click();
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　GetTickCount"), QStringLiteral("    　U")}));
  clickThirdNode({QStringLiteral("P"), QStringLiteral("0"), QStringLiteral("S"), QStringLiteral("R"),
                  QStringLiteral("300006")},
                 6);  // the caller's calling line
  const QString text = chart().info().Text();
  // A click on the callee's line jumps to the Declare statement.
  chart().info().setSelStart(int(text.indexOf(QStringLiteral("Private Declare"))));
  chart().FRt_Info_Click();
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 2);
  EXPECT_EQ(chart().jumpMember(), QStringLiteral("GetTickCount"));
}

// Through the key shortcuts, which do not look at the buttons' states: on a Declare statement ▼ refuses with the
// exclamation icon and ▲ charts the API's callers; elsewhere in the declarations section ▲ refuses too.
TEST_F(ChartTest, ShortcutsOnTheDeclarationsSectionRefuseOrChartTheApi) {
  load({{QStringLiteral("Module1"), 1,
         QStringLiteral("Option Explicit\r\n"
                        "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n"
                        "Private m As Long\r\n\r\nSub U()\r\n    m = GetTickCount\r\nEnd Sub\r\n")}});
  auto& f = chart();
  auto press = [&](int code, int shift) {
    int key = code;
    f.KeyUp(key, shift);
  };
  caret(QStringLiteral("Module1"), 2);
  press('N', 2);  // Ctrl+N
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("モジュール宣言部にキャレット(カーソル)が設定されているため表示できません。")));
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("キャレットの位置を、表示対象プロシージャに移動してから実行してください。")));
  EXPECT_EQ(messages[0].style & 0xF0, 0x30);
  EXPECT_TRUE(Mod_Main::MMn_CrtMd.isEmpty());
  press('R', 4);  // Alt+R
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("GetTickCount"));
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 2);
  caret(QStringLiteral("Module1"), 3);
  press('R', 2);  // Ctrl+R
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[1].text.contains(QStringLiteral("キャレットの位置を、表示対象プロシージャまたはＡＰＩ宣言文に移動してから実行してください。")));
  EXPECT_EQ(messages[1].style & 0xF0, 0x30);
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("GetTickCount"));
}

// A chart request for the procedure the chart is already rooted at rebuilds nothing and is cleared.
TEST_F(ChartTest, ARequestForTheCurrentRootRebuildsNothing) {
  loadSample();
  caret(QStringLiteral("Module1"), 9);  // A calls and is called: a first chart lists its callees
  chart().Get_Inform();
  ASSERT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 1);
  nodes().Item(3).setExpanded(true);
  Mod_Post::MMn_ACrFg = true;
  chart().Get_Inform();
  EXPECT_FALSE(Mod_Post::MMn_ACrFg);
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 1);
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("A"));
  EXPECT_TRUE(nodes().Item(3).Expanded());
}

// Compact display and the depth, chosen on their controls, rebuild the same root; the nodes open as a new build
// opens them (the root alone), not as they were.
TEST_F(ChartTest, CompactDisplayAndDepthRebuildTheSameRootAsNew) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_Normal_Click();
  caret(QStringLiteral("Module1"), 24);  // the caret moves on: the root stays Main
  auto expandAll = [&] {
    for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  };
  expandAll();
  chart().find<vb::forms::CheckBox>(QStringLiteral("FCk_CmpDs"))->setValue(0);
  EXPECT_EQ(Mod_Main::MMn_CrtCm, 0);
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("Main"));
  ASSERT_GE(nodes().Count(), 3);
  EXPECT_TRUE(nodes().Item(2).Expanded());
  EXPECT_FALSE(nodes().Item(3).Expanded());
  expandAll();
  chart().find<vb::forms::ComboBox>(QStringLiteral("FCx_DspLv"))->setListIndex(1);
  EXPECT_EQ(Mod_Main::MMn_CrtLv, 1);
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　Main"), QStringLiteral("    　A ＋"),
                                      QStringLiteral("    　D ＋")}));
}

// With no chart shown, compact display and the depth are only remembered: with no root there is nothing to build
// again. The placeholder stays as it was, with no module node of an empty name, and as nothing was built,
// "元の位置" has no place to go back to.
TEST_F(ChartTest, CompactDisplayAndDepthWithoutAChartOnlyRememberTheChoice) {
  loadSample();
  caret(QStringLiteral("Module1"), 21);  // Zeta: neither calls nor is called
  chart().Get_Inform();
  ASSERT_TRUE(Mod_Main::MMn_CrtMd.isEmpty());
  const QStringList placeholder = treeLines();
  ASSERT_EQ(placeholder, QStringList({QStringLiteral(" Module1"), QStringLiteral("  　Zeta")}));
  struct Case {
    const char* what;
    std::function<void()> choose;
    int compact, depth;  // remembered afterwards
  };
  const Case cases[] = {
      {"compact display off", [&] { chart().find<vb::forms::CheckBox>(QStringLiteral("FCk_CmpDs"))->setValue(0); }, 0, 0},
      {"depth 2", [&] { chart().find<vb::forms::ComboBox>(QStringLiteral("FCx_DspLv"))->setListIndex(2); }, 0, 2},
      {"compact display on", [&] { chart().find<vb::forms::CheckBox>(QStringLiteral("FCk_CmpDs"))->setValue(1); }, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.choose();
    EXPECT_EQ(Mod_Main::MMn_CrtCm, c.compact);
    EXPECT_EQ(Mod_Main::MMn_CrtLv, c.depth);
    EXPECT_TRUE(Mod_Main::MMn_CrtMd.isEmpty());
    EXPECT_EQ(treeLines(), placeholder);
  }
  caret(QStringLiteral("Module1"), 4);
  auto* back = chart().find<vb::forms::CommandButton>(QStringLiteral("FBt_SLine"));
  EXPECT_TRUE(back->Enabled()) << "nothing built yet";
  inEventLoop([&] { QTest::mouseClick(back->widget(), Qt::LeftButton); });
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 4) << "the caret stays";
  EXPECT_TRUE(messageTexts().isEmpty());
}

// Code edited so that the references change: the next refresh rebuilds the same root in the same mode and brings
// back the open nodes and the selection, with the detail view drawn for the selected node; in the forest of
// unreferenced procedures the module's forest is built again.
TEST_F(ChartTest, AReferenceChangeRebuildsTheSameRootWithItsOpenNodes) {
  loadSample();
  Frm_Links::Get_Pgm_Inf = [](bool force) { return Mod_Ref::Get_Pgm_Inf(force); };
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_Normal_Click();
  nodes().Item(3).setExpanded(true);  // A
  nodes().Item(5).setSelected(true);  // C below A
  Mod_Main::MMn_NdcFg = true;
  chart().FTv_Chart_NodeClick(nodes().Item(5));
  Mod_Main::MMn_NdcFg = false;
  code(QStringLiteral("Module1"))->InsertLines(28, QStringLiteral("    Zeta"));  // E now calls Zeta before D
  caret(QStringLiteral("Module1"), 24);
  Mod_Ref::MPs_FulCk = true;  // the analysis looks at every module
  chart().Get_Inform();
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 1);
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("Main"));
  ASSERT_EQ(nodes().Count(), 10);
  EXPECT_EQ(Mod_Chart::Ext_Obj_Nam(nodes().Item(8).Text()), QStringLiteral("E"));
  EXPECT_EQ(Mod_Chart::Ext_Obj_Nam(nodes().Item(9).Text()), QStringLiteral("Zeta"));
  EXPECT_TRUE(nodes().Item(3).Expanded());
  EXPECT_FALSE(nodes().Item(7).Expanded());
  ASSERT_TRUE(chart().tree().SelectedItem());
  EXPECT_EQ(chart().tree().SelectedItem(), &nodes().Item(5));
  EXPECT_TRUE(nodes().Item(5).Text().startsWith(u'→'));
  EXPECT_TRUE(chart().info().Text().contains(QStringLiteral("Sub C()"))) << chart().info().Text().toStdString();

  caret(QStringLiteral("Module1"), 24);
  chart().FBt_NoRef_Click();
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　Alpha"), QStringLiteral("    　B")}));
  code(QStringLiteral("Module1"))->InsertLines(28, QStringLiteral("    Alpha"));  // Alpha is called now
  Mod_Ref::MPs_FulCk = true;
  chart().Get_Inform();
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 3);
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  対象モジュール内の未参照プロシージャはありません。")}))
      << treeLines().join(u'\n').toStdString();
}

// "元の位置" does nothing before the first build.
TEST_F(ChartTest, BackToTheRecordedPositionNeedsABuild) {
  loadSample();
  caret(QStringLiteral("Module1"), 24);
  chart().FBt_SLine_Click();
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 24);
  EXPECT_TRUE(messages.empty());
}

// The display-edit menu offers opening and closing by the selected node, pruning below the root only while the tree
// is whole, and the full tree only while it is pruned.
TEST_F(ChartTest, TheDisplayEditMenuOffersWhatTheSelectedNodeAllows) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_Normal_Click();
  struct Item {
    const char* name;
    const char* caption;
  };
  const Item items[] = {{"FMn_Open", "下位のプロシージャをすべて表示する"},
                        {"FMn_Close", "下位のプロシージャを表示しない"},
                        {"FMn_Select", "ルート外の上位プロシージャを表示しない"},
                        {"FMn_Expand", "すべての上位プロシージャを表示する"}};
  QList<bool> enabled;
  int shown = 0;
  vb::forms::setPopupRunner([&](QMenu&, const QPoint&) {
    ++shown;
    enabled.clear();
    for (const Item& i : items) enabled << chart().find<vb::forms::Menu>(QLatin1String(i.name))->Enabled();
  });
  for (const Item& i : items)
    EXPECT_EQ(chart().find<vb::forms::Menu>(QLatin1String(i.name))->Caption(), QString::fromUtf8(i.caption)) << i.name;
  struct Case {
    int selected;
    QList<bool> enabled;
  };
  const Case cases[] = {
      {2, {true, true, false, false}},   // the root
      {3, {true, true, true, false}},    // A, which calls B and C
      {4, {false, false, true, false}},  // B below A calls nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    nodes().Item(c.selected).setSelected(true);
    shown = 0;
    chart().FBt_Node_Click();
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(enabled, c.enabled);
  }
  // Pruned: only the full tree is offered back.
  nodes().Item(4).setSelected(true);
  chart().FMn_Select_Click();
  shown = 0;
  chart().FBt_Node_Click();
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(enabled, (QList<bool>{false, false, false, true}));
}

// A prune at depth three removes the sibling branches of the node, of its parent and of its grandparent; the node
// keeps its own branch. A refresh for changed references while pruned shows the whole tree again.
TEST_F(ChartTest, APruneKeepsThePathAndTheNodesBranchUntilARefresh) {
  loadSample();
  Frm_Links::Get_Pgm_Inf = [](bool force) { return Mod_Ref::Get_Pgm_Inf(force); };
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_Normal_Click();
  chart().Rev_Nod_Opn(true);
  nodes().Item(8).setSelected(true);  // E below D below Main
  chart().FMn_Select_Click();
  for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　Main"), QStringLiteral("    　D"),
                                      QStringLiteral("      　E"), QStringLiteral("        　D ▼")}));
  code(QStringLiteral("Module1"))->InsertLines(14, QStringLiteral("    Zeta"));  // B calls Zeta now
  Mod_Ref::MPs_FulCk = true;
  chart().Get_Inform();
  EXPECT_FALSE(chart().pruned());
  EXPECT_EQ(nodes().Count(), 10);  // Zeta below B; the second B is a repeat
  EXPECT_TRUE(nodes().Item(3).Expanded());  // opened at a position open in the pruned tree
}

// Every root charted with procedures goes to the head of the history once per mode; the drop-down lists only the
// entries whose procedure still exists, a forest's entry with ▲ in the reference colour, and the comment column
// only when set so. Deleting from a line drops it and every older entry, listed or not.
TEST_F(ChartTest, TheHistoryListsLivingRootsAndDeletesFromTheChosenLineOn) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart().Set_Ref_Tree(0);  // Main
  caret(QStringLiteral("Module1"), 24);
  chart().Set_Ref_Tree(0);  // Alpha
  caret(QStringLiteral("Module1"), 4);
  chart().Set_Ref_Tree(0);  // Main again: one entry
  chart().Set_NRf_Tree(0);  // the forest: named by its last procedure, Alpha
  QStringList got;
  for (int i = 1; i <= Mod_Main::MMn_CrtHs->Count(); ++i) got << Mod_Main::MMn_CrtHs->Item(i);
  EXPECT_EQ(got, QStringList({QStringLiteral("Module1\tAlpha\t3"), QStringLiteral("Module1\tMain\t1"),
                              QStringLiteral("Module1\tAlpha\t1")}));

  auto* list = chart().find<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
  Mod_SysInf::SysInf.set(store::SI::VDsCm, 0);
  chart().Dsp_DDL_Viw();
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 3);
  EXPECT_EQ(list->ListItems().Item(1).Text(), QStringLiteral(" ▲ Alpha"));
  EXPECT_EQ(list->ListItems().Item(1).ForeColor(), Mod_SysInf::SysInf.get(store::SI::ClrRef));
  EXPECT_EQ(list->ListItems().Item(2).ForeColor(), Mod_SysInf::SysInf.get(store::SI::ClrPrc));
  EXPECT_EQ(list->ListItems().Item(2).SubItems(1), QStringLiteral(" Module1"));
  EXPECT_EQ(list->ColumnHeaders().Item(3).Width(), 0);
  // The forest's entry only moves the caret to its procedure.
  list->ListItems().Item(1).setSelected(true);
  chart().Set_DDL_Inf();
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 3);
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 23);

  // Alpha deleted from the code: its entries are not listed but stay, and go with a deletion from a line above.
  code(QStringLiteral("Module1"))->DeleteLines(23, 3);
  chart().Dsp_DDL_Viw();
  ASSERT_EQ(list->ListItems().Count(), 1);
  EXPECT_EQ(list->ListItems().Item(1).Text(), QStringLiteral(" ▼ Main"));
  EXPECT_EQ(Mod_Main::MMn_CrtHs->Count(), 3);
  list->ListItems().Item(1).setSelected(true);
  chart().FMn_LstDl_Click();
  EXPECT_FALSE(list->Visible());
  ASSERT_EQ(Mod_Main::MMn_CrtHs->Count(), 1);
  EXPECT_EQ(Mod_Main::MMn_CrtHs->Item(1), QStringLiteral("Module1\tAlpha\t3"));
  // Only vanished procedures left: nothing opens.
  chart().Dsp_DDL_Viw();
  EXPECT_FALSE(list->Visible());
}

// With the tool windows' menus shown, Alt+F is still the window's key of the unreferenced procedures: the menu title
// "機能(&F)" does not open, however often the key is pressed.
TEST_F(ChartTest, AltFListsTheUnreferencedProceduresWhileTheMenusAreShown) {
  Mod_SysInf::SysInf.set(store::SI::WinDs1, 1);
  loadSample();
  Frm_Chart& f = shownCallTreeAt(QStringLiteral("Module1"), 4);
  QApplication::setActiveWindow(f.window());
  for (int press = 1; press <= 3; ++press) {
    SCOPED_TRACE(press);
    Mod_SysInf::SysInf.set(store::SI::CrtMod, 1);
    f.tree().widget()->setFocus();
    QWidget* keys = QApplication::focusWidget();
    ASSERT_TRUE(keys);
    const QString opened = chordOpensMenu(keys, f.window(), Qt::Key_Alt, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(opened, QString());
    EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 3) << "no unreferenced procedures";
  }
}

// A caller tree asked for on a Declare statement charts the API, and records the caret's place in the declarations
// section: 元の位置 stays off while the caret is still there, and leads back to the Declare statement's line.
TEST_F(ChartTest, ACallerTreeFromADeclareStatementLeadsBackToThatStatement) {
  load({{QStringLiteral("Module1"), 1,
         QStringLiteral("Option Explicit\r\n"                                                 // 1
                        "Private m As Long\r\n"                                               // 2
                        "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n"  // 3
                        "\r\n"                                                                // 4
                        "Sub Main()\r\n"                                                      // 5
                        "    m = GetTickCount\r\n"                                            // 6
                        "End Sub\r\n")}});                                                    // 7
  Frm_Chart& f = chart();
  auto back = [&] { return f.find<vb::forms::CommandButton>(QStringLiteral("FBt_SLine"))->Enabled(); };
  caret(QStringLiteral("Module1"), 3);
  f.FBt_Reverce_Click();
  for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
  EXPECT_EQ(treeLines(), QStringList({QStringLiteral(" Module1"), QStringLiteral("  　GetTickCount"),
                                      QStringLiteral("    　Main")}));
  EXPECT_FALSE(back()) << "the caret has not moved";
  caret(QStringLiteral("Module1"), 6);
  f.Ctl_Cmd_Btn();
  EXPECT_TRUE(back());
  f.FBt_SLine_Click();
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 3);
  f.Ctl_Cmd_Btn();
  EXPECT_FALSE(back());
}

// Header rows and command states for the caret: the procedure edited against the procedure shown, the recorded
// position, the declarations section and a Declare statement.
TEST_F(ChartTest, HeaderRowsAndCommandStatesFollowTheCaret) {
  load({{QStringLiteral("Module1"), 1,
         QStringLiteral("Option Explicit\r\n"                                                 // 1
                        "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n"  // 2
                        "Private m As Long\r\n"                                               // 3
                        "\r\n"                                                                // 4
                        "' 概要：entry\r\n"                                                    // 5
                        "Sub Main()\r\n"                                                      // 6
                        "    m = GetTickCount\r\n"                                            // 7
                        "    B\r\n"                                                           // 8
                        "End Sub\r\n"                                                         // 9
                        "Sub B()\r\n"                                                         // 10
                        "End Sub\r\n"                                                         // 11
                        "Sub Lone()\r\n"                                                      // 12
                        "End Sub\r\n")}});                                                    // 13
  Frm_Chart& f = chart();
  auto label = [&](const char* name, int i) { return f.find<vb::forms::Label>(QLatin1String(name), i); };
  auto enabled = [&](const char* name) { return f.find<vb::forms::Control>(QLatin1String(name))->Enabled(); };
  auto row = [&](int i) { return f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SelMM"), i)->BackColor(); };
  // No chart, a procedure that neither calls nor is called: both chart buttons off, no guide.
  caret(QStringLiteral("Module1"), 12);
  f.Ctl_Cmd_Btn();
  EXPECT_FALSE(enabled("FBt_Normal"));
  EXPECT_FALSE(enabled("FBt_Reverce"));
  EXPECT_TRUE(enabled("FBt_SLine"));  // no build yet
  EXPECT_FALSE(enabled("FBt_Node"));
  EXPECT_FALSE(enabled("FCk_CmpDs"));
  EXPECT_FALSE(enabled("FCx_DspLv"));
  EXPECT_FALSE(f.find<vb::forms::RichTextBox>(QStringLiteral("FRt_Guide"))->Visible());
  EXPECT_EQ(label("FLb_MemNm", 1)->Caption(), QStringLiteral("Lone"));
  EXPECT_EQ(label("FLb_MdlNm", 1)->Caption(), QStringLiteral("（Module1）"));
  // On the Declare statement: the API's name; ▼ off, ▲ on (the API is called).
  caret(QStringLiteral("Module1"), 2);
  f.Ctl_Cmd_Btn();
  EXPECT_EQ(label("FLb_MemNm", 1)->Caption(), QStringLiteral("GetTickCount"));
  EXPECT_FALSE(enabled("FBt_Normal"));
  EXPECT_TRUE(enabled("FBt_Reverce"));
  // Elsewhere in the declarations section: 【宣言部】, both off, the guide and the detail pane off.
  caret(QStringLiteral("Module1"), 3);
  f.Ctl_Cmd_Btn();
  EXPECT_EQ(label("FLb_MemNm", 1)->Caption(), QStringLiteral("【宣言部】"));
  EXPECT_FALSE(enabled("FBt_Normal"));
  EXPECT_FALSE(enabled("FBt_Reverce"));
  EXPECT_FALSE(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Item2"))->Enabled());
  EXPECT_FALSE(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Split"))->Enabled());
  // Back in a procedure: the guide goes, the splitter and the detail pane come back.
  caret(QStringLiteral("Module1"), 12);
  f.Ctl_Cmd_Btn();
  EXPECT_FALSE(f.find<vb::forms::RichTextBox>(QStringLiteral("FRt_Guide"))->Visible());
  EXPECT_TRUE(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Item2"))->Enabled());
  EXPECT_TRUE(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Split"))->Enabled());

  // Charted from Main's second line: row 0 shows "↑" alone, row 1 is white, ▼ and 元の位置 are off.
  caret(QStringLiteral("Module1"), 8);
  f.FBt_Normal_Click();
  EXPECT_EQ(label("FLb_MemNm", 0)->Caption(), QStringLiteral("↑"));
  EXPECT_FALSE(label("FLb_MdlNm", 0)->Visible());
  EXPECT_FALSE(label("FLb_MemTx", 0)->Visible());
  EXPECT_FALSE(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_MemIM"), 0)->Visible());
  EXPECT_EQ(row(1), 0xFFFFFF);
  EXPECT_EQ(label("FLb_MemTx", 1)->Caption(), QStringLiteral("entry"));
  EXPECT_EQ(label("FLb_MemTx", 1)->ToolTipText(), QStringLiteral("entry"));
  EXPECT_FALSE(enabled("FBt_Normal"));
  EXPECT_TRUE(enabled("FBt_Reverce") == false);  // Main is called by nothing
  EXPECT_FALSE(enabled("FBt_SLine"));
  EXPECT_TRUE(enabled("FBt_Node"));
  EXPECT_TRUE(enabled("FCk_CmpDs"));
  EXPECT_TRUE(enabled("FCx_DspLv"));
  // Another line of the same procedure: only 元の位置 comes on.
  caret(QStringLiteral("Module1"), 7);
  f.Ctl_Cmd_Btn();
  EXPECT_TRUE(enabled("FBt_SLine"));
  EXPECT_FALSE(enabled("FBt_Normal"));
  EXPECT_EQ(row(1), 0xFFFFFF);
  // Another procedure: row 1 pale yellow, row 0 the root in full.
  caret(QStringLiteral("Module1"), 10);
  f.Ctl_Cmd_Btn();
  EXPECT_EQ(row(1), 0xA0FFFF);
  EXPECT_EQ(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_CurPX"), 1)->BackColor(), 0xA0FFFF);
  // The edited procedure's icon stands on the row's colour: its yellow key pixels take that colour.
  auto pixelsOf = [&](int index, QColor colour) {
    const QImage icon = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_MemIM"), index)->Picture();
    int n = 0;
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x) n += icon.pixelColor(x, y).rgb() == colour.rgb();
    return n;
  };
  EXPECT_GT(pixelsOf(1, QColor(255, 255, 160)), 0);
  EXPECT_EQ(pixelsOf(1, QColor(255, 255, 0)), 0);
  EXPECT_GT(pixelsOf(0, QColor(255, 255, 255)), 0);  // the shown procedure's row is white
  EXPECT_EQ(pixelsOf(0, QColor(255, 255, 0)), 0);
  // Inside each row: the icon centred in its height, the name 120 twips right of it and centred, the module and the
  // comment each right after the one before, on the name's top.
  for (const int i : {0, 1}) {
    SCOPED_TRACE(i);
    const auto* rowBox = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SelMM"), i);
    const auto* icon = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_MemIM"), i);
    const auto *name = label("FLb_MemNm", i), *module = label("FLb_MdlNm", i), *comment = label("FLb_MemTx", i);
    EXPECT_NEAR(icon->Top(), (rowBox->ScaleHeight() - icon->Height()) / 2, 15);
    EXPECT_EQ(name->Left(), icon->Left() + icon->Width() + 120);
    EXPECT_NEAR(name->Top(), (rowBox->ScaleHeight() - name->Height()) / 2, 15);
    EXPECT_EQ(module->Left(), name->Left() + name->Width());
    EXPECT_EQ(comment->Left(), module->Left() + module->Width());
    EXPECT_EQ(module->Top(), name->Top());
    EXPECT_EQ(comment->Top(), name->Top());
  }
  EXPECT_EQ(row(0), 0xFFFFFF);
  EXPECT_EQ(label("FLb_MemNm", 0)->Caption(), QStringLiteral("Main"));
  EXPECT_TRUE(label("FLb_MdlNm", 0)->Visible());
  EXPECT_EQ(label("FLb_MemTx", 0)->Caption(), QStringLiteral("entry"));

  // The forest: row 0 names the last unreferenced procedure listed.
  f.FBt_NoRef_Click();
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("Lone"));
  EXPECT_EQ(label("FLb_MemNm", 0)->Caption(), QStringLiteral("Lone"));
}

// The tool tips of the command area, and the hint bar's text and colour.
TEST_F(ChartTest, ToolTipsAndTheErrorPartHint) {
  Frm_Chart& f = chart();
  struct Case {
    const char* name;
    int index;
    const char* tip;
  };
  const Case cases[] = {
      {"FBt_Normal", -1, "呼出しているプロシージャを表示します"},
      {"FBt_Reverce", -1, "参照しているプロシージャを表示します"},
      {"FBt_Node", -1, "参照ツリー表示方法を編集します"},
      {"FBt_NoRef", -1, "編集モジュール内の未参照プロシージャを表示します"},
      {"FCk_CmpDs", -1, "同一プロシージャのツリー表示を簡略化します"},
      {"FLb_DspLv", -1, "参照プロシージャの表示階層を指定します"},
      {"FCx_DspLv", -1, "参照プロシージャの表示階層を指定します"},
      {"FPc_CurPX", 1, "編集中のプロシージャです"},
      {"FPc_SelMM", 1, "編集中のプロシージャです"},
      {"FLb_MemNm", 1, "編集中のプロシージャです"},
      {"FLb_MdlNm", 1, "編集中のプロシージャです"},
      {"FPc_MemIM", 1, "編集中のプロシージャです"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vb::forms::Control* ctl = vyxtest::controlNamed(f, c.name, c.index);
    ASSERT_TRUE(ctl);
    EXPECT_EQ(ctl->ToolTipText(), QString::fromUtf8(c.tip));
  }
  EXPECT_FALSE(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_NoRef"))->Visible());
  EXPECT_EQ(vyxtest::controlCaption(vyxtest::controlNamed(f, "FLb_CurPX", 0)), QStringLiteral("表示プロシージャ"));
  EXPECT_EQ(vyxtest::controlCaption(vyxtest::controlNamed(f, "FLb_CurPX", 1)), QStringLiteral("編集プロシージャ"));
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  Mod_SysInf::SysInf.set(store::SI::DspEP, 1);
  f.FBt_Normal_Click();
  EXPECT_EQ(f.find<vb::forms::Label>(QStringLiteral("FLb_DspMs"))->Caption(),
            QStringLiteral("エラー処理部のプロシージャは非表示に設定されています。"));
  EXPECT_EQ(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_DspEP"))->BackColor(), 0xA0FFFF);
  // The bar's mark stands at its left, drawn on the bar's colour, with the text after it.
  const auto* mark = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_DspMs"));
  ASSERT_TRUE(mark);
  EXPECT_TRUE(mark->Visible());
  EXPECT_LT(mark->Left() + mark->Width(), f.find<vb::forms::Label>(QStringLiteral("FLb_DspMs"))->Left());
  const QImage picture = mark->Picture();
  ASSERT_FALSE(picture.isNull());
  int bar = 0, key = 0, ink = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor px = picture.pixelColor(x, y);
      if (px == QColor(255, 255, 160)) ++bar;
      else if (px == QColor(255, 255, 0)) ++key;
      else ++ink;
    }
  EXPECT_GT(bar, 0);
  EXPECT_EQ(key, 0);
  EXPECT_GT(ink, 0);
  // The guide picture waits, hidden, at the shown procedure's row.
  const auto* guide = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_GidMs"));
  ASSERT_TRUE(guide);
  EXPECT_FALSE(guide->Visible());
  const auto* row0 = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SelMM"), 0);
  EXPECT_EQ(guide->Left(), row0->Left());
  EXPECT_EQ(guide->Top(), row0->Top());
}

// The window's pop-up menu over a chart: the two mode items and the copy, Word only with rich-text copies.
TEST_F(ChartTest, TheChartsPopupOffersTheModesAndTheCopies) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_Normal_Click();
  QStringList offered;
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) { offered = vyxtest::offeredItems(menu); });
  for (const int rich : {0, 1}) {
    SCOPED_TRACE(rich);
    Mod_SysInf::SysInf.set(store::SI::CCpSc, quint8(rich));
    offered.clear();
    chart().Dsp_PUp_Mnu(QStringLiteral("C"));
    QStringList expected{QStringLiteral("▼ 呼出関係を表示"), QStringLiteral("▲ 参照関係を表示"), QStringLiteral("クリップボードにコピー")};
    if (rich) expected << QStringLiteral("Wordにエクスポート");
    EXPECT_EQ(offered, expected);
    offered.clear();
    chart().Dsp_PUp_Mnu(QStringLiteral("L"));
    expected = QStringList{QStringLiteral("クリップボードにコピー")};
    if (rich) expected << QStringLiteral("Wordにエクスポート");
    EXPECT_EQ(offered, expected);
  }
}

// A closed node with children is copied with "+" and its comment line still marks the child below it; the detail
// view copies its own text, and its Word export never confirms.
TEST_F(ChartTest, CopyOfAClosedCommentedNodeAndOfTheDetailView) {
  load({{QStringLiteral("M1"), 1,
         QStringLiteral("Sub Main()\r\n    A\r\nEnd Sub\r\n\r\n' 概要：worker\r\nSub A()\r\n    B\r\nEnd Sub\r\n\r\n"
                        "Sub B()\r\nEnd Sub\r\n")}});
  Mod_SysInf::SysInf.set(store::SI::CCpSc, 0);
  Mod_SysInf::SysInf.set(store::SI::CClMs, 1);
  Mod_SysInf::SysInf.set(store::SI::DspLN, 0);
  Mod_SysInf::SysInf.set(store::SI::DspCm0, 1);
  caret(QStringLiteral("M1"), 2);
  chart().FBt_Normal_Click();
  nodes().Item(3).setExpanded(false);  // A
  chart().FMn_Copy_Click(0);
  EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("M1 \r\n｜   \r\n└ Main が呼出しているプロシージャ\r\n"
                                                        "   └+A\r\n       │  worker\r\n"));
  QStringList exported;
  Hook_Links::Exc_Cpy_App = [&](const QString& application) { exported << application; };
  Mod_Main::MMn_NdcFg = true;
  chart().FTv_Chart_NodeClick(nodes().Item(3));
  Mod_Main::MMn_NdcFg = false;
  messages.clear();
  win32::Clipboard::Clear();
  chart().FMn_LCopy_Click(0);
  // The view's text alone: each header line is its icon's blank and the name (and comment), no icon in the text.
  const QString viewText = QStringLiteral(" Main\r\n ↓    2|    A\r\n\r\n A worker\r\n →  Sub A()\r\n");
  EXPECT_EQ(win32::Clipboard::GetText(), viewText);
  EXPECT_TRUE(win32::Clipboard::GetRichText().isEmpty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.trimmed(), QStringLiteral("コピーしました。"));
  messages.clear();
  Mod_SysInf::SysInf.set(store::SI::CCpSc, 1);
  chart().FMn_LCopy_Click(1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(exported, QStringList{QStringLiteral("Word")});
  EXPECT_TRUE(win32::Clipboard::GetRichText().startsWith(QStringLiteral("{\\rtf1")));
  EXPECT_EQ(win32::Clipboard::GetText(), viewText);  // the text form beside the rich one
  Hook_Links::Exc_Cpy_App = nullptr;
}

// The detail view of a call: a statement split over three lines is one marked call with three numbered lines, and
// a click on its third line goes to the statement's first; a second call of the same callee is marked too. The
// module node's notice takes the marks away, a click on a notice goes nowhere, and the message node of an empty
// tree leaves the view as it was.
TEST_F(ChartTest, TheDetailViewOfSplitAndRepeatedCallsAndItsNotices) {
  load({{QStringLiteral("Module1"), 1,
         QStringLiteral("Sub Main()\r\n"         // 1
                        "    A 1, _\r\n"         // 2
                        "      2, _\r\n"         // 3
                        "      3\r\n"            // 4
                        "    A 4, 5, 6\r\n"      // 5
                        "End Sub\r\n"            // 6
                        "Sub A(x, y, z)\r\n"     // 7
                        "End Sub\r\n"            // 8
                        "Sub Lone()\r\n"         // 9
                        "    Main\r\n"           // 10
                        "End Sub\r\n")}});       // 11
  caret(QStringLiteral("Module1"), 2);
  chart().FBt_Normal_Click();
  ASSERT_EQ(nodes().Count(), 3);
  Mod_Main::MMn_NdcFg = true;
  chart().FTv_Chart_NodeClick(nodes().Item(3));
  Mod_Main::MMn_NdcFg = false;
  EXPECT_EQ(chart().detailLines(), QStringList({QStringLiteral("R"), QStringLiteral("200002"), QStringLiteral("200002"),
                                                QStringLiteral("200002"), QStringLiteral("500005"), QStringLiteral("S"),
                                                QStringLiteral("P"), QStringLiteral("0")}));
  const QString text = chart().info().Text();
  EXPECT_EQ(text.count(u'↓'), 2) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("      3"))) << text.toStdString();
  // The third line of the split statement: the caret goes to its first line.
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  int at = 0;
  for (int i = 0; i < 3; ++i) at += int(lines.at(i).size()) + 2;
  ASSERT_TRUE(lines.at(3).contains(QStringLiteral("3"))) << lines.at(3).toStdString();
  chart().info().setSelStart(at + 2);
  chart().FRt_Info_Click();
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 2);

  // The module node: the marks go, the notice shows; a click on it moves nothing.
  Mod_Main::MMn_NdcFg = true;
  chart().FTv_Chart_NodeClick(nodes().Item(1));
  Mod_Main::MMn_NdcFg = false;
  EXPECT_TRUE(nodes().Item(2).Text().startsWith(QStringLiteral("　")));
  EXPECT_TRUE(nodes().Item(3).Text().startsWith(QStringLiteral("　")));
  EXPECT_TRUE(chart().info().Text().contains(QStringLiteral("★"))) << chart().info().Text().toStdString();
  EXPECT_TRUE(chart().info().Text().contains(QStringLiteral("モジュールが選択されています。")));
  caret(QStringLiteral("Module1"), 10);
  chart().info().setSelStart(1);
  chart().FRt_Info_Click();
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 10);

  // A tree with only its message node: selecting the message leaves the view as it was.
  caret(QStringLiteral("Module1"), 7);
  chart().Set_Ref_Tree(0);  // A calls nothing
  ASSERT_EQ(nodes().Item(3).Key(), QStringLiteral("%Nothing"));
  const QString before = chart().info().Text();
  chart().Set_Des_Inf(&nodes().Item(3));
  EXPECT_EQ(chart().info().Text(), before);
}

// A node whose procedure was deleted from the code since the build is painted as an empty box: the painter finds
// no procedure behind it; the nodes around it are painted as before.
TEST_F(ChartTest, ANodeOfADeletedProcedureIsPaintedEmpty) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_Normal_Click();
  ASSERT_EQ(Mod_Chart::Ext_Obj_Nam(nodes().Item(3).Text()), QStringLiteral("A"));
  code(QStringLiteral("Module1"))->DeleteLines(8, 4);  // Sub A() ... End Sub
  bool exists = true;
  chart().nodeInfo(nodes().Item(3), &exists);
  EXPECT_FALSE(exists);
  exists = false;
  chart().nodeInfo(nodes().Item(2), &exists);
  EXPECT_TRUE(exists);
}

// The detail view numbers the caller's lines by the line-number setting: in the module, from the procedure's start
// line (the comment above it included), or not at all; a call line's numeric label is not shown.
TEST_F(ChartTest, TheDetailViewsLineNumbersAndALabelledCall) {
  load({{QStringLiteral("Module1"), 1,
         QStringLiteral("Option Explicit\r\n"   // 1
                        "\r\n"                  // 2
                        "' 概要：entry\r\n"      // 3
                        "Sub Main()\r\n"        // 4
                        "10  A\r\n"             // 5
                        "    A\r\n"             // 6
                        "End Sub\r\n"           // 7
                        "Sub A()\r\n"           // 8
                        "End Sub\r\n")}});      // 9
  struct Case {
    int setting;
    QStringList numbers, absent;
  };
  const Case cases[] = {
      {0, {QStringLiteral("    5|"), QStringLiteral(" ↓    6|    A")}, {QStringLiteral("    4|")}},
      {1, {QStringLiteral("    4|"), QStringLiteral(" ↓    5|    A")}, {QStringLiteral("    6|")}},
      {2, {QStringLiteral(" ↓          A")}, {QStringLiteral("    4|"), QStringLiteral("    5|"), QStringLiteral("    6|")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Mod_SysInf::SysInf.set(store::SI::DspLN, quint8(c.setting));
    caret(QStringLiteral("Module1"), 6);
    chart().FBt_Normal_Click();
    ASSERT_GE(nodes().Count(), 3);
    Mod_Main::MMn_NdcFg = true;
    chart().FTv_Chart_NodeClick(nodes().Item(3));
    Mod_Main::MMn_NdcFg = false;
    const QString text = chart().info().Text();
    for (const QString& n : c.numbers) EXPECT_TRUE(text.contains(n)) << n.toStdString() << "\n" << text.toStdString();
    for (const QString& n : c.absent) EXPECT_FALSE(text.contains(n)) << n.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("10  A"))) << text.toStdString();
    EXPECT_EQ(text.count(u'↓'), 2) << text.toStdString();
  }
}

}  // namespace

// The detail view's rows, line by line: a block's header line is 300 twips high, the block's first code line and
// the separator take the taller row height, every further line (a continuation, a second call) the code font's
// line pitch; the call marks are red, the callee's arrow a darker red, a continuation's mark in the view's
// background. The caller tree puts the callee's block first with the same heights.
TEST_F(ChartTest, TheDetailViewsRowHeightsAndMarks) {
  load({{QStringLiteral("Module1"), 1,
         QStringLiteral("Sub Main()\r\n"        // 1
                        "    A 1, _\r\n"        // 2
                        "      2\r\n"           // 3
                        "    A 3\r\n"           // 4
                        "End Sub\r\n"           // 5
                        "Sub A(x)\r\n"          // 6
                        "End Sub\r\n")}});      // 7
  Frm_Shared::MMn_RowHT = 375;  // 25 pixels
  Frm_Shared::MMn_LinHT = 255;  // 17 pixels
  struct Row {
    const char* starts;  // the line's first characters
    int pixels;          // its exact height
    qint64 markColour;   // colour of its first character, -1 not checked
  };
  struct Case {
    int line;
    void (Frm_Chart::*build)();
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {2, &Frm_Chart::FBt_Normal_Click,
       {{"", 20, -1},                         // the caller's header: icon, blank, Main
        {" ↓    2|    A 1, _", 25, 0x0000FF},  // the first call line
        {" □    3|      2", 17, 0xFFFFFF},    // its continuation
        {" ↓    4|    A 3", 17, 0x0000FF},    // the second call
        {"", 25, -1},                         // the separator
        {"", 20, -1},                         // the callee's header
        {" →  Sub A(x)", 25, 0x0000D0}}},     // the callee's definition line
      {6, &Frm_Chart::FBt_Reverce_Click,
       {{"", 20, -1},
        {" →  Sub A(x)", 25, 0x0000D0},
        {"", 25, -1},
        {"", 20, -1},
        {" ↑    2|    A 1, _", 25, 0x0000FF},
        {" □    3|      2", 17, 0xFFFFFF},
        {" ↑    4|    A 3", 17, 0x0000FF}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    caret(QStringLiteral("Module1"), c.line);
    (chart().*c.build)();
    ASSERT_EQ(nodes().Count(), 3);
    Mod_Main::MMn_NdcFg = true;
    chart().FTv_Chart_NodeClick(nodes().Item(3));
    Mod_Main::MMn_NdcFg = false;
    vb::forms::RichTextBox& view = chart().info();
    QTextBlock block = view.editor()->document()->firstBlock();
    for (const Row& r : c.rows) {
      ASSERT_TRUE(block.isValid());
      const QString text = block.text();
      SCOPED_TRACE(text.toStdString());
      if (*r.starts) EXPECT_TRUE(text.startsWith(QString::fromUtf8(r.starts)));
      else EXPECT_FALSE(text.contains(u'↓') || text.contains(u'↑') || text.contains(u'→'));
      const QTextBlockFormat f = block.blockFormat();
      EXPECT_EQ(f.lineHeightType(), int(QTextBlockFormat::FixedHeight));
      EXPECT_EQ(qRound(f.lineHeight()), r.pixels);
      if (r.markColour >= 0) {  // the mark after its leading blank
        qint64 colour = -1;
        for (auto it = block.begin(); !it.atEnd() && colour < 0; ++it) {
          const QTextFragment part = it.fragment();
          const qsizetype at = part.text().indexOf(text.at(1));
          if (at < 0) continue;
          const QColor ink = part.charFormat().foreground().color();
          colour = ink.red() | (ink.green() << 8) | (ink.blue() << 16);
        }
        EXPECT_EQ(colour, r.markColour);
      }
      block = block.next();
    }
  }
}

// The history drop-down shows its header over one row per entry, at most 30 rows, and scrolls beyond; in a
// window too short for that it ends 550 twips above the working area's bottom edge.
TEST_F(ChartTest, TheHistoryDropDownsHeightFollowsItsEntriesAndTheWindow) {
  QString text;
  for (int i = 1; i <= 45; ++i) text += QStringLiteral("Sub P%1()\r\n    Q\r\nEnd Sub\r\n").arg(i);
  text += QStringLiteral("Sub Q()\r\nEnd Sub\r\n");
  load({{QStringLiteral("Module1"), 1, text}});
  caret(QStringLiteral("Module1"), 2);  // P1: the first refresh charts it
  // The panel layout the connection installs, so that the working area follows the window's height.
  Frm_Links::Dsp_Scr_Bar = [](vb::forms::Form& form) {
    Mod_Form::Dsp_Scr_Bar_Std(form);
    ::Dsp_Scr_Bar(form);
  };
  Frm_Chart& f = chart();
  f.Show();
  QCoreApplication::processEvents();
  f.Move(0, 0, 9000, 15000);
  QCoreApplication::processEvents();
  auto* list = f.find<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
  QWidget* sign = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"))->widget();
  auto open = [&] {
    list->setVisible(false);
    vyxtest::pointAt(sign);
    QCoreApplication::processEvents();
  };
  struct Case {
    int roots, rows;  // rows shown under the header
  };
  int built = 0;
  for (const Case c : {Case{3, 3}, Case{30, 30}, Case{45, 30}}) {
    SCOPED_TRACE(c.roots);
    for (; built < c.roots; ++built) {
      caret(QStringLiteral("Module1"), 3 * built + 2);
      f.FBt_Normal_Click();
    }
    ASSERT_EQ(Mod_Main::MMn_CrtHs->Count(), c.roots);
    open();
    ASSERT_TRUE(list->Visible());
    ASSERT_EQ(list->ListItems().Count(), c.roots);
    const auto* base = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
    ASSERT_GT(base->Top() + base->Height() - list->Top() - 550, 31 * list->ListItems().Item(1).Height());
    // The header over the rows: the list shows every root up to 30 of them, with no spare row below.
    QTreeView* rows = list->view();
    const int row = rows->visualRect(rows->model()->index(0, 0)).height();
    EXPECT_TRUE(rows->header()->isVisible());
    // The columns, the empty last one included, are wider than the list: they scroll, with the bar below the rows.
    EXPECT_TRUE(rows->horizontalScrollBar()->isVisible());
    EXPECT_EQ(rows->viewport()->height(), c.rows * row);
    EXPECT_EQ(rows->verticalScrollBar()->isVisible(), c.roots > 30);
  }
  // A short window: the list stops 550 twips above the bottom of the working area.
  f.Move(0, 0, 9000, 6000);
  QCoreApplication::processEvents();
  open();
  ASSERT_TRUE(list->Visible());
  const auto* base = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  ASSERT_LT(base->Top() + base->Height() - list->Top() - 550, 31 * list->ListItems().Item(1).Height());
  EXPECT_NEAR(list->Height(), base->Top() + base->Height() - list->Top() - 550, 15);  // to the pixel
}

// The view's index of a node: its row among its siblings, down from the top.
QModelIndex indexOfNode(QTreeView& view, Node& node) {
  std::vector<int> rows;
  for (Node* n = &node; n; n = n->Parent()) {
    int row = 0;
    for (Node* p = n->Previous(); p; p = p->Previous()) ++row;
    rows.insert(rows.begin(), row);
  }
  QModelIndex index;
  for (const int row : rows) index = view.model()->index(row, 0, index);
  return index;
}

// Pixels of one node's row on a grab of the tree: the row's rectangle without the icon, and how much of a colour
// it shows (as text: at least half-way from the node's background towards the colour; as a box: exactly).
struct NodePixels {
  QImage image;
  QRect rect;
  static QColor rgb(qint64 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }
  // Pixels of text in `ink` over the background `bg`, and their mean row relative to the rectangle's top.
  int ink(qint64 inkBgr, qint64 bgBgr, double* meanY = nullptr) const {
    const QColor t = rgb(inkBgr), b = rgb(bgBgr);
    const double dr = t.red() - b.red(), dg = t.green() - b.green(), db = t.blue() - b.blue();
    const double len2 = dr * dr + dg * dg + db * db;
    int n = 0;
    double sumY = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x) {
        const QColor p = image.pixelColor(x, y);
        const double pr = p.red() - b.red(), pg = p.green() - b.green(), pb = p.blue() - b.blue();
        const double alpha = (pr * dr + pg * dg + pb * db) / len2;
        const double rr = pr - alpha * dr, rg = pg - alpha * dg, rb = pb - alpha * db;
        if (alpha >= 0.5 && std::sqrt(rr * rr + rg * rg + rb * rb) <= 40) {
          ++n;
          sumY += y - rect.top();
        }
      }
    if (meanY) *meanY = n ? sumY / n : -1;
    return n;
  }
  int box(qint64 bgr) const {
    const QColor c = rgb(bgr);
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x) n += image.pixelColor(x, y) == c;
    return n;
  }
};

// The owner-drawn nodes as the tree shows them: the boxes' colours (the selection's, the caller's and the callee's
// of the pair shown, never the selection's on the first node), the red arrow on the selected procedure node only,
// the names, the phrase after the root, a foreign module's name, comments on a second line and a node without one
// centred, the message node's red text, and an empty box for a procedure deleted since the build.
TEST_F(ChartTest, TheTreeShowsEachNodesPartsInTheirColours) {
  load({{QStringLiteral("M1"), 1,
         QStringLiteral("' 概要：main\r\nOption Explicit\r\n\r\n' 概要：entry\r\nSub Top()\r\n    A\r\n    C\r\nEnd Sub\r\n\r\n"
                        "Sub A()\r\nEnd Sub\r\n")},
        {QStringLiteral("M2"), 1, QStringLiteral("' 概要：other\r\nSub C()\r\nEnd Sub\r\n")}});
  auto& si = Mod_SysInf::SysInf;
  si.set(store::SI::ClrRef, 0xA000A0);  // purple, apart from the arrow's pure red
  const qint64 white = 0xFFFFFF, red = 0x0000FF, mdl = si.get(store::SI::ClrMdl), prc = si.get(store::SI::ClrPrc),
               ref = 0xA000A0, cmt = si.get(store::SI::ClrCmt), sel = si.get(store::SI::BkcRSl),
               from = si.get(store::SI::BkcRFr), to = si.get(store::SI::BkcRTo);
  Frm_Shared::MMn_LinPC = 20;  // the chart font's line pitch, pixels: nodes 40 pixels high
  Frm_Chart& f = shownCallTreeAt(QStringLiteral("M1"), 6);
  ASSERT_EQ(nodes().Count(), 4);
  QTreeView& view = *f.tree().view();
  auto grab = [&](int node) {
    for (int i = 1; i <= nodes().Count(); ++i) nodes().Item(i).setExpanded(true);
    QCoreApplication::processEvents();
    NodePixels px{view.viewport()->grab().toImage(), view.visualRect(indexOfNode(view, nodes().Item(node)))};
    px.rect.setLeft(px.rect.left() + 20);  // past the icon
    px.rect = px.rect.intersected(px.image.rect());
    return px;
  };
  auto click = [&](int node) {  // on the node's row, beside its label
    const QRect row = view.visualRect(indexOfNode(view, nodes().Item(node)));
    inEventLoop([&] {
      QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(view.viewport()->width() - 8, row.center().y()));
    });
  };
  double nameY = 0, otherY = 0;

  // Built: the root selected.
  NodePixels module = grab(1);
  EXPECT_GT(module.ink(mdl, white, &nameY), 0);
  EXPECT_GT(module.ink(cmt, white, &otherY), 0);
  EXPECT_NEAR(otherY, nameY, 3);  // the module's comment on its name's line
  NodePixels root = grab(2);
  const int height = root.rect.height();
  EXPECT_GT(root.box(sel), 20);
  EXPECT_GT(root.ink(red, sel), 0);  // the arrow
  EXPECT_GT(root.ink(prc, sel, &nameY), 0);
  EXPECT_GT(root.ink(ref, sel), 0);  // " が呼出しているプロシージャ"
  EXPECT_GT(root.ink(cmt, sel, &otherY), 0);
  EXPECT_LT(nameY, height / 2.0);
  EXPECT_GT(otherY, height / 2.0);
  NodePixels a = grab(3);
  EXPECT_EQ(a.box(sel), 0);
  EXPECT_EQ(a.ink(red, white), 0);
  EXPECT_GT(a.ink(ref, white, &nameY), 0);
  EXPECT_NEAR(nameY, height / 2.0, 3);  // one line, centred
  EXPECT_EQ(a.ink(mdl, white), 0);      // of the heading module: no module name
  NodePixels c = grab(4);
  EXPECT_GT(c.ink(mdl, white, &nameY), 0);  // "  (M2)"
  EXPECT_LT(nameY, height / 2.0);
  EXPECT_GT(c.ink(cmt, white, &otherY), 0);
  EXPECT_GT(otherY, height / 2.0);

  // C clicked: the pair's boxes, whatever the selection; the arrow moves to C.
  click(4);
  c = grab(4);
  EXPECT_GT(c.box(to), 20);
  EXPECT_EQ(c.box(sel), 0);
  EXPECT_GT(c.ink(red, to), 0);
  root = grab(2);
  EXPECT_GT(root.box(from), 20);
  EXPECT_EQ(root.ink(red, from), 0);
  // The module node selected: white, no arrow anywhere.
  click(1);
  module = grab(1);
  EXPECT_EQ(module.box(sel), 0);
  EXPECT_GT(module.box(white), 20);
  EXPECT_EQ(grab(2).ink(red, white), 0);

  // A procedure deleted since the build: its box only.
  code(QStringLiteral("M1"))->DeleteLines(10, 2);  // Sub A() / End Sub
  EXPECT_EQ(grab(3).ink(ref, white), 0);
  EXPECT_GT(grab(4).ink(ref, white), 0);

  // The message node: red text.
  caret(QStringLiteral("M2"), 2);
  f.FBt_Normal_Click();
  ASSERT_EQ(nodes().Item(3).Key(), QStringLiteral("%Nothing"));
  EXPECT_GT(grab(3).ink(red, white), 0);

  // The forest: a listed procedure has no phrase after its name.
  caret(QStringLiteral("M1"), 6);
  f.FBt_NoRef_Click();
  ASSERT_EQ(Mod_Chart::Ext_Obj_Nam(nodes().Item(2).Text()), QStringLiteral("Top"));
  EXPECT_GT(grab(2).ink(prc, white), 0);
  EXPECT_EQ(grab(2).ink(ref, white), 0);
}

// Mouse clicks on the tree: a left click beside a node's label acts on that node, a right click there selects it
// and opens the pop-up menu (on the label itself it opens the menu only), a click on a plus sign opens the node and clicks nothing; a click on a listed
// procedure of the forest takes the code caret to its definition line with its name selected.
TEST_F(ChartTest, ClicksOnTheTreesRowsAndPlusSigns) {
  loadSample();
  Frm_Chart& f = shownCallTreeAt(QStringLiteral("Module1"), 4);
  QTreeView& view = *f.tree().view();
  QCoreApplication::processEvents();
  auto rowOf = [&](int node) { return view.visualRect(indexOfNode(view, nodes().Item(node))); };
  auto beside = [&](int node) { return QPoint(view.viewport()->width() - 8, rowOf(node).center().y()); };
  ASSERT_FALSE(nodes().Item(3).Expanded());  // A, closed
  ASSERT_EQ(Mod_Chart::Ext_Obj_Nam(nodes().Item(7).Text()), QStringLiteral("D"));

  inEventLoop([&] { QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, beside(3)); });
  EXPECT_EQ(f.tree().SelectedItem(), &nodes().Item(3));
  EXPECT_TRUE(nodes().Item(3).Text().startsWith(u'→'));
  const QStringList pairOfA = f.detailLines();
  EXPECT_EQ(pairOfA, QStringList({QStringLiteral("R"), QStringLiteral("300004"), QStringLiteral("S"), QStringLiteral("P"),
                                  QStringLiteral("0")}));

  popups = 0;
  inEventLoop([&] { QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, beside(7)); });
  EXPECT_EQ(f.tree().SelectedItem(), &nodes().Item(7));
  EXPECT_EQ(popups, 1);
  EXPECT_TRUE(nodes().Item(3).Text().startsWith(u'→')) << "a right click shows no pair";
  // On a node's label the right button only opens the menu: the selection stays where it was.
  inEventLoop([&] {
    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(rowOf(3).left() + 30, rowOf(3).center().y()));
  });
  EXPECT_EQ(f.tree().SelectedItem(), &nodes().Item(7));
  EXPECT_EQ(popups, 2);

  const QRect a = rowOf(3);
  const int indent = view.indentation();
  inEventLoop([&] {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(a.left() - indent / 2, a.center().y()));
  });
  EXPECT_TRUE(nodes().Item(3).Expanded());
  EXPECT_EQ(f.tree().SelectedItem(), &nodes().Item(7));
  EXPECT_EQ(f.detailLines(), pairOfA);

  // The forest: Alpha and Zeta listed; a click on Zeta's row.
  f.FBt_NoRef_Click();
  QCoreApplication::processEvents();
  ASSERT_EQ(Mod_Chart::Ext_Obj_Nam(nodes().Item(2).Text()), QStringLiteral("Zeta"));  // added first, shown last
  inEventLoop([&] { QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, beside(2)); });
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 20);
  EXPECT_EQ(sc, 5);
  EXPECT_EQ(ec, 9);
  EXPECT_TRUE(f.info().Text().contains(QStringLiteral("表示対象プロシージャが選択されています。")));

  // Listed procedures deleted since the build: a click on one says so and leaves the caret; on the tree's second
  // node the click stops without a word.
  caret(QStringLiteral("Module1"), 4);
  code(QStringLiteral("Module1"))->DeleteLines(23, 3);  // Alpha
  messages.clear();
  inEventLoop([&] { QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, beside(3)); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Srv_Msg_Lay(QStringLiteral("指定されたモジュール(Module1）内の|プロシージャ(Alpha）を参照できません。    |"
                                                         "一旦フォームを閉じてこの参照関係を再表示してください。    |"
                                                         "現象が解消されないときは、|「プロジェクト情報取得処理」を実行してください。    "),
                                          Mod_Main::MMn_OSMaj));
  EXPECT_EQ(messages[0].style & 0xF0, 0x30);
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 4);
  code(QStringLiteral("Module1"))->DeleteLines(20, 2);  // Zeta
  inEventLoop([&] { QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, beside(2)); });
  EXPECT_EQ(messages.size(), 1u);
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 4);
}

// The history drop-down answers the user's own keys and buttons: Enter alone charts the chosen root again (with a
// modifier it does nothing), a left click charts the root under it, and a right click offers the deletion from
// that line on; deleting from the first line empties the history.
TEST_F(ChartTest, TheHistoryDropDownAnswersEnterClicksAndItsMenu) {
  loadSample();
  caret(QStringLiteral("Module1"), 9);
  chart().Set_Rev_Tree(0);  // A's callers
  caret(QStringLiteral("Module1"), 17);
  chart().Set_Ref_Tree(0);  // D's callees
  caret(QStringLiteral("Module1"), 4);
  chart().Set_Ref_Tree(0);  // Main's callees: Main, D, A in the history
  Frm_Chart& f = chart();
  f.Show();
  QCoreApplication::processEvents();
  auto* list = f.find<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
  QTreeView* rows = list->view();
  auto open = [&] {
    f.Dsp_DDL_Viw();
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->Visible());
  };
  auto rowAt = [&](int row) { return rows->visualRect(rows->model()->index(row, 0)).center(); };

  open();
  ASSERT_EQ(list->ListItems().Count(), 3);
  list->ListItems().Item(3).setSelected(true);  // A, caller tree
  inEventLoop([&] { QTest::keyClick(rows, Qt::Key_Return, Qt::ShiftModifier); });
  EXPECT_TRUE(list->Visible());
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("Main"));
  inEventLoop([&] { QTest::keyClick(rows, Qt::Key_Return); });
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("A"));
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 2);
  EXPECT_EQ(Mod_Main::MMn_CrtHs->Item(1), QStringLiteral("Module1\tA\t2"));

  open();  // A, Main, D
  inEventLoop([&] { QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rowAt(2)); });
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("D"));
  EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::CrtMod), 1);
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 16);  // the caret on D's definition line

  // A root deleted from the code while the list is open: choosing it says so; the chart and the history stay.
  open();  // D, A, Main
  code(QStringLiteral("Module1"))->DeleteLines(8, 4);  // Sub A() ... End Sub
  list->ListItems().Item(2).setSelected(true);
  messages.clear();
  inEventLoop([&] { QTest::keyClick(rows, Qt::Key_Return); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, Srv_Msg_Lay(QStringLiteral("指定されたモジュール(Module1）内の|プロシージャ(A）を参照できません。    |"
                                                         "一旦フォームを閉じてこの参照関係を再表示してください。    |"
                                                         "現象が解消されないときは、|「プロジェクト情報取得処理」を実行してください。    "),
                                          Mod_Main::MMn_OSMaj));
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("D"));
  EXPECT_EQ(Mod_Main::MMn_CrtHs->Count(), 3);

  open();  // D, Main: A is no longer listed
  QStringList offered;
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
    offered = vyxtest::offeredItems(menu);
    EXPECT_TRUE(Mod_Main::MMn_PMnFg);
    for (QAction* a : menu.actions())
      if (a->text() == QStringLiteral("指定行以降のリストを削除")) a->trigger();
  });
  inEventLoop([&] { QTest::mouseClick(rows->viewport(), Qt::RightButton, Qt::NoModifier, rowAt(0)); });
  EXPECT_EQ(offered, QStringList{QStringLiteral("指定行以降のリストを削除")});
  EXPECT_FALSE(Mod_Main::MMn_PMnFg);
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(Mod_Main::MMn_CrtHs->Count(), 0);
}

// The detail view's header lines: the member's comment follows its name only while comments are shown; the
// procedure added second to the tree (the root, or the forest's first listed procedure) is written in the
// procedure colour, every other one in the reference colour.
TEST_F(ChartTest, TheDetailViewsHeaderLinesTheirCommentsAndColours) {
  load({{QStringLiteral("Module1"), 1,
         QStringLiteral("' 概要：first\r\nSub Zeta()\r\n    X\r\nEnd Sub\r\n"   // 1-4
                        "Sub Alpha()\r\n    X\r\nEnd Sub\r\n"                 // 5-7
                        "' 概要：shared\r\nSub X()\r\nEnd Sub\r\n")}});        // 8-10
  auto& si = Mod_SysInf::SysInf;
  const qint64 prc = si.get(store::SI::ClrPrc), ref = si.get(store::SI::ClrRef);
  // The colour of a name on the view's header lines, -1 when it is not on one.
  auto nameColour = [&](const QString& name) -> qint64 {
    for (QTextBlock b = chart().info().editor()->document()->firstBlock(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().text() == name) {
          const QColor c = it.fragment().charFormat().foreground().color();
          return c.red() | (c.green() << 8) | (c.blue() << 16);
        }
    return -1;
  };
  auto clickNode = [&](const QString& name, const QString& parent) {
    for (int i = 3; i <= nodes().Count(); ++i) {
      Node& n = nodes().Item(i);
      if (Mod_Chart::Ext_Obj_Nam(n.Text()) == name && Mod_Chart::Ext_Obj_Nam(n.Parent()->Text()) == parent) {
        Mod_Main::MMn_NdcFg = true;
        chart().FTv_Chart_NodeClick(n);
        Mod_Main::MMn_NdcFg = false;
        return;
      }
    }
    ADD_FAILURE() << name.toStdString() << " below " << parent.toStdString();
  };
  caret(QStringLiteral("Module1"), 3);
  chart().FBt_NoRef_Click();  // Zeta added first (index 2), then Alpha
  ASSERT_EQ(Mod_Chart::Ext_Obj_Nam(nodes().Item(2).Text()), QStringLiteral("Zeta"));
  clickNode(QStringLiteral("X"), QStringLiteral("Zeta"));
  EXPECT_EQ(nameColour(QStringLiteral("Zeta")), prc);
  EXPECT_EQ(nameColour(QStringLiteral("X")), ref);
  EXPECT_TRUE(chart().info().Text().contains(QStringLiteral("X shared"))) << chart().info().Text().toStdString();
  clickNode(QStringLiteral("X"), QStringLiteral("Alpha"));
  EXPECT_EQ(nameColour(QStringLiteral("Alpha")), ref);
  // Comments off: the header lines end with the names.
  si.set(store::SI::DspCm0, 0);
  clickNode(QStringLiteral("X"), QStringLiteral("Zeta"));
  EXPECT_FALSE(chart().info().Text().contains(QStringLiteral("shared"))) << chart().info().Text().toStdString();
  EXPECT_FALSE(chart().info().Text().contains(QStringLiteral("first")));
  EXPECT_EQ(nameColour(QStringLiteral("Zeta")), prc);
}

// A call line that no longer holds the call's statement (the code changed since the analysis) is not shown; with
// none left the caller's block is its header alone, and in the caller tree the code caret stays where it was.
TEST_F(ChartTest, AStaleCallLineLeavesTheCallersBlockWithItsHeaderAlone) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  chart().FBt_Normal_Click();
  code(QStringLiteral("Module1"))->ReplaceLine(4, QString());  // Main's call of A, blanked
  Mod_Main::MMn_NdcFg = true;
  chart().FTv_Chart_NodeClick(nodes().Item(3));  // A below Main
  Mod_Main::MMn_NdcFg = false;
  EXPECT_EQ(chart().detailLines(), QStringList({QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("P"), QStringLiteral("0")}));
  EXPECT_FALSE(chart().info().Text().contains(u'↓'));

  caret(QStringLiteral("Module1"), 9);
  chart().FBt_Reverce_Click();  // A's callers: Main
  ASSERT_EQ(Mod_Chart::Ext_Obj_Nam(nodes().Item(3).Text()), QStringLiteral("Main"));
  caret(QStringLiteral("Module1"), 24);
  Mod_Main::MMn_NdcFg = true;
  chart().FTv_Chart_NodeClick(nodes().Item(3));
  Mod_Main::MMn_NdcFg = false;
  EXPECT_EQ(chart().detailLines(), QStringList({QStringLiteral("P"), QStringLiteral("0"), QStringLiteral("S"), QStringLiteral("R")}));
  int sl = 0, sc = 0, el = 0, ec = 0;
  vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 24);
}

// The focus timer's tick: a window whose content is not up to date (just opened, or the code changed) refreshes
// and charts the caret's procedure; an up-to-date one is left alone while the caret moves.
TEST_F(ChartTest, TheFocusTimersTickRefreshesOnlyWhatIsNotUpToDate) {
  loadSample();
  Frm_Links::Get_Pgm_Inf = [this](bool) {  // each refresh runs the analysis entry first
    ++analyses;
    return false;
  };
  caret(QStringLiteral("Module1"), 9);  // A: calls and is called
  Frm_Chart& f = chart();
  f.Move(300 * 15, 100 * 15, 600 * 15, 500 * 15);
  f.window()->show();
  QCoreApplication::processEvents();
  win32::WindowRegistry::instance().activate(f.hWnd());
  win32::InputState::setCursor({500, 300});  // over the window
  ASSERT_TRUE(Mod_Form::Get_For_Tol());
  Mod_Form::MMn_IfmOK = false;
  f.Run_Focus_Timer();
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("A"));
  EXPECT_TRUE(Mod_Form::MMn_IfmOK);
  // Up to date: the caret moves to another procedure and the tick builds nothing.
  f.Run_Focus_Timer();
  const int before = analyses;
  caret(QStringLiteral("Module1"), 24);
  f.Run_Focus_Timer();
  EXPECT_EQ(analyses, before);
  EXPECT_EQ(Mod_Main::MMn_CrtMm, QStringLiteral("A"));
  // The code changed: the next tick refreshes.
  Mod_Form::MMn_IfmOK = false;
  f.Run_Focus_Timer();
  EXPECT_EQ(analyses, before + 1);
  EXPECT_TRUE(Mod_Form::MMn_IfmOK);
  // The focus follows the mouse between the tree and the detail view.
  auto pointAt = [](vb::forms::Control& c) {
    win32::RECT r{};
    win32::GetWindowRect(c.hWnd(), r);
    win32::InputState::setCursor({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  pointAt(f.info());
  f.Run_Focus_Timer();
  QCoreApplication::processEvents();
  EXPECT_EQ(f.ActiveControl(), &f.info());
  pointAt(f.tree());
  f.Run_Focus_Timer();
  QCoreApplication::processEvents();
  EXPECT_EQ(f.ActiveControl(), &f.tree());
}

// The history drop-down closes without a choice: when the mouse that opened it moves more than 24 pixels away
// from it (checked at every tick and mouse move in the host), and when it loses the focus.
TEST_F(ChartTest, TheHistoryDropDownClosesWhenTheMouseLeavesOrTheFocusGoes) {
  loadSample();
  caret(QStringLiteral("Module1"), 9);
  chart().Set_Ref_Tree(0);
  caret(QStringLiteral("Module1"), 4);
  chart().Set_Ref_Tree(0);
  Frm_Chart& f = chart();
  f.Show();
  QCoreApplication::processEvents();
  Hook_Links::toolWindow = [&f] { return Hook_Links::FormInfo{QStringLiteral("Frm_Chart"), f.hWnd(), true, 0, {}, {}}; };
  auto* list = f.find<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
  QWidget* sign = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"))->widget();
  auto open = [&] {
    list->setVisible(false);
    vyxtest::pointAt(sign);
    QCoreApplication::processEvents();
  };
  open();
  ASSERT_TRUE(list->Visible());
  EXPECT_EQ(list->Tag(), QStringLiteral("Mouse"));
  EXPECT_EQ(list->SelectedItem(), nullptr) << "it opens with no root chosen";
  EXPECT_EQ(f.ActiveControl(), list) << "and with the keyboard";
  win32::RECT box{};
  win32::GetWindowRect(list->hWnd(), box);
  struct Case {
    const char* where;
    int x, y;
    bool stays;
  };
  const int midY = (box.top + box.bottom) / 2;
  const Case cases[] = {
      {"inside", box.left + 5, midY, true},
      {"20 pixels beside", box.right + 20, midY, true},
      {"20 pixels below", (box.left + box.right) / 2, box.bottom + 20, true},
      {"30 pixels beside", box.right + 30, midY, false},
      {"30 pixels above", (box.left + box.right) / 2, box.top - 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    open();
    win32::InputState::setCursor({c.x, c.y});
    Ctl_DDL_Viw();
    EXPECT_EQ(list->Visible(), c.stays);
  }
  // The focus moves to the tree.
  open();
  ASSERT_TRUE(list->Visible());
  list->SetFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(list->Visible());
  f.tree().SetFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(list->Visible());
  Hook_Links::toolWindow = nullptr;
}

// A clipboard that another program holds open: every copy, of the tree or of the detail view, plain or rich, for
// the clipboard or for Word, says that it failed and hands Word nothing.
TEST_F(ChartTest, ACopyThatCannotReachTheClipboardSaysSoAndGoesNoFurther) {
  loadSample();
  caret(QStringLiteral("Module1"), 4);
  Frm_Chart& f = chart();
  f.FBt_Normal_Click();
  Mod_SysInf::SysInf.set(store::SI::CClMs, 1);
  QStringList exported;
  Hook_Links::Exc_Cpy_App = [&](const QString& application) { exported << application; };
  struct Case {
    int rich;
    bool detail;
    int item;
  };
  const Case cases[] = {{0, false, 0}, {1, false, 0}, {1, false, 1}, {0, true, 0}, {1, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rich " << c.rich << " detail " << c.detail << " item " << c.item);
    Mod_SysInf::SysInf.set(store::SI::CCpSc, quint8(c.rich));
    messages.clear();
    exported.clear();
    win32::Clipboard::setHeldElsewhere(true);
    if (c.detail)
      f.FMn_LCopy_Click(c.item);
    else
      f.FMn_Copy_Click(c.item);
    win32::Clipboard::setHeldElsewhere(false);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.trimmed(), QStringLiteral("コピーに失敗しました。"));
    EXPECT_EQ(messages[0].style & 0xF0, 0x40);  // information icon
    EXPECT_TRUE(exported.isEmpty());
  }
  Hook_Links::Exc_Cpy_App = nullptr;
}

// The header row of the procedure edited is as wide as the working area; the row of the procedure shown leaves
// room for the history sign, which stands 30 twips after it.
TEST_F(ChartTest, TheHeaderRowsTakeTheWorkingAreasWidth) {
  loadSample();
  Frm_Chart& f = chart();
  f.Show();
  for (int width : {9000, 12000}) {
    SCOPED_TRACE(width);
    f.Move(0, 0, width, 7000);
    QCoreApplication::processEvents();
    auto* base = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
    auto* edited = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SelMM"), 1);
    auto* shown = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SelMM"), 0);
    auto* caption = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_CurPX"), 0);
    auto* sign = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"));
    EXPECT_EQ(edited->Width(), base->ScaleWidth());
    const int w = base->ScaleWidth() - caption->Width() - sign->Width() - 60;
    EXPECT_EQ(shown->Width(), w);
    EXPECT_EQ(sign->Left(), shown->Left() + w + 30);
    EXPECT_EQ(sign->Top(), shown->Top());
  }
}

// A node's box is the control's own, as wide as the node's text: the name of another module after a callee and
// the comment reach past it. A node with a comment has its name line at the item's top and its comment one chart-font pitch lower.
TEST_F(ChartTest, ANodesBoxHoldsItsOwnTextAndItsTwoLinesStandOnePitchApart) {
  load({{QStringLiteral("M1"), 1, QStringLiteral("Sub Top()\r\n    C\r\nEnd Sub\r\n")},
        {QStringLiteral("M2"), 1, QStringLiteral("' 概要：other procedure of the second module\r\nSub C()\r\nEnd Sub\r\n")}});
  auto& si = Mod_SysInf::SysInf;
  si.set(store::SI::ClrRef, 0xA000A0);
  const qint64 white = 0xFFFFFF, mdl = si.get(store::SI::ClrMdl), ref = 0xA000A0, cmt = si.get(store::SI::ClrCmt),
               to = si.get(store::SI::BkcRTo);
  Frm_Shared::MMn_LinPC = 30;  // nodes 60 pixels high, a pitch well above the font's own height
  Frm_Chart& f = shownCallTreeAt(QStringLiteral("M1"), 2);
  ASSERT_EQ(nodes().Count(), 3);
  QTreeView& view = *f.tree().view();
  QCoreApplication::processEvents();
  const QRect row = view.visualRect(indexOfNode(view, nodes().Item(3)));
  inEventLoop([&] {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(view.viewport()->width() - 8, row.center().y()));
  });
  ASSERT_TRUE(nodes().Item(3).Text().startsWith(u'→'));
  QCoreApplication::processEvents();
  NodePixels c{view.viewport()->grab().toImage(), row};
  c.rect.setLeft(c.rect.left() + 20);  // past the icon
  c.rect = c.rect.intersected(c.image.rect());
  EXPECT_GT(c.box(to), 20);
  // The columns of the row that hold the box, and those that hold the comment's ink: the comment, far longer than
  // the node's text, reaches well past the box.
  auto columns = [&](qint64 bgr, int tolerance) {
    const QColor want = NodePixels::rgb(bgr);
    int n = 0;
    for (int x = c.rect.left(); x <= c.rect.right(); ++x)
      for (int y = c.rect.top(); y <= c.rect.bottom(); ++y) {
        const QColor p = c.image.pixelColor(x, y);
        if (std::abs(p.red() - want.red()) + std::abs(p.green() - want.green()) + std::abs(p.blue() - want.blue()) <=
            tolerance) {
          ++n;
          break;
        }
      }
    return n;
  };
  EXPECT_LT(columns(to, 0), columns(cmt, 120));
  EXPECT_GT(c.ink(mdl, white), 0);
  double nameY = 0, commentY = 0;
  EXPECT_GT(c.ink(ref, to, &nameY), 0);
  EXPECT_GT(c.ink(cmt, white, &commentY), 0);
  EXPECT_LT(nameY, 15);  // in the top half of the first pitch
  EXPECT_NEAR(commentY - nameY, 30, 3);
  Frm_Shared::MMn_LinPC = 0;
}

// The callee's definition line stands in the detail view as the code has it, its indentation and trailing blanks
// included; the caller's call line likewise.
TEST_F(ChartTest, TheCalleesDefinitionLineKeepsItsIndentation) {
  load({{QStringLiteral("M1"), 1, QStringLiteral("Sub Main()\r\n    A\r\nEnd Sub\r\n    Sub A()  \r\n    End Sub\r\n")}});
  caret(QStringLiteral("M1"), 2);
  chart().FBt_Normal_Click();
  ASSERT_EQ(nodes().Count(), 3);
  Mod_Main::MMn_NdcFg = true;
  chart().FTv_Chart_NodeClick(nodes().Item(3));
  Mod_Main::MMn_NdcFg = false;
  const QString text = chart().info().Text();
  EXPECT_TRUE(text.contains(QStringLiteral(" →      Sub A()  \r"))) << text.toStdString();
}

// A node's painted parts begin at the left edge of its box: the selected root's red arrow stands where the arrow
// glyph's own left side bearing puts it in the box, nothing more.
TEST_F(ChartTest, ANodesPartsStartAtItsBoxsLeftEdge) {
  loadSample();
  const qint64 sel = Mod_SysInf::SysInf.get(store::SI::BkcRSl);
  Frm_Shared::MMn_LinPC = 20;
  Frm_Chart& f = shownCallTreeAt(QStringLiteral("Module1"), 4);
  ASSERT_TRUE(nodes().Item(2).Selected());
  QTreeView& view = *f.tree().view();
  QCoreApplication::processEvents();
  const QImage image = view.viewport()->grab().toImage();
  const QRect row = view.visualRect(indexOfNode(view, nodes().Item(2))).intersected(image.rect());
  const QColor box = NodePixels::rgb(sel);
  auto reddish = [](const QColor& c) { return c.red() >= 180 && c.green() <= 110 && c.blue() <= 110; };
  int boxLeft = -1, arrowLeft = -1;
  for (int x = row.left(); x <= row.right() && (boxLeft < 0 || arrowLeft < 0); ++x)
    for (int y = row.top(); y <= row.bottom(); ++y) {
      const QColor px = image.pixelColor(x, y);
      if (boxLeft < 0 && px == box) boxLeft = x;
      if (arrowLeft < 0 && boxLeft >= 0 && reddish(px)) arrowLeft = x;
    }
  ASSERT_GE(boxLeft, 0);
  ASSERT_GE(arrowLeft, 0);
  // The same arrow drawn at a known column of a plain picture, in the font the chart paints its parts with.
  QFont font = view.font();
  font.setFamily(vb::Trim(Mod_SysInf::SysInf.get(store::SI::TreFnt).name));
  QImage plain(80, 40, QImage::Format_RGB32);
  plain.fill(box);
  {
    QPainter p(&plain);
    p.setFont(font);
    p.setPen(QColor(255, 0, 0));
    p.drawText(QPoint(20, 30), QStringLiteral("→"));
  }
  int bearing = -1;
  for (int x = 0; x < plain.width() && bearing < 0; ++x)
    for (int y = 0; y < plain.height(); ++y)
      if (reddish(plain.pixelColor(x, y))) {
        bearing = x - 20;
        break;
      }
  EXPECT_NEAR(arrowLeft - boxLeft, bearing, 1);
  Frm_Shared::MMn_LinPC = 0;
}

// A click in the detail view takes the arrow at or before the clicked place, or else the next one: a click at the
// very start of a call line lies at the end of the line before it, whose arrow is highlighted, while the jump goes
// to the clicked line.
TEST_F(ChartTest, AClickAtACallLinesStartHighlightsTheArrowBeforeIt) {
  load({{QStringLiteral("Module1"), 1,
         QStringLiteral("Sub Main()\r\n"   // 1
                        "    A\r\n"        // 2
                        "    A\r\n"        // 3
                        "End Sub\r\n"      // 4
                        "Sub A()\r\n"      // 5
                        "End Sub\r\n")}});  // 6
  Mod_SysInf::SysInf.set(store::SI::DspLN, 0);
  Frm_Chart& f = shownCallTreeAt(QStringLiteral("Module1"), 2);
  ASSERT_EQ(nodes().Count(), 3);
  Mod_Main::MMn_NdcFg = true;
  f.FTv_Chart_NodeClick(nodes().Item(3));
  Mod_Main::MMn_NdcFg = false;
  vb::forms::RichTextBox& view = f.info();
  const QString text = view.Text();
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  ASSERT_GE(lines.size(), 3);
  ASSERT_TRUE(lines.at(1).startsWith(QStringLiteral(" ↓    2|"))) << text.toStdString();
  ASSERT_TRUE(lines.at(2).startsWith(QStringLiteral(" ↓    3|"))) << text.toStdString();
  // Where a line starts: in the view's text, where a line break is two characters, and in the editor's document,
  // where it is one.
  auto lineStart = [&](int line, int breakSize = 2) {
    int at = 0;
    for (int i = 0; i < line; ++i) at += int(lines.at(i).size()) + breakSize;
    return at;
  };
  struct Case {
    int line, offset;  // the place clicked: a line of the view and a character of it
    int arrowLine;     // the line whose arrow is highlighted
    int codeLine;      // the code line the caret goes to
  };
  const Case cases[] = {
      {1, 0, 1, 2},  // the first call line's start: no arrow before it, its own is the next
      {2, 0, 1, 3},  // the second call line's start: the line before's arrow
      {2, 1, 2, 3},  // on the second line's arrow
      {2, 5, 2, 3},  // in its line number
  };
  QTextEdit* editor = view.editor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line * 10 + c.offset);
    QTextCursor cursor(editor->document());
    cursor.setPosition(lineStart(c.line, 1) + c.offset);
    const QRect place = editor->cursorRect(cursor);
    inEventLoop([&] {
      QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(place.left() + 1, place.center().y()));
    });
    EXPECT_EQ(view.SelLength(), 1);
    EXPECT_EQ(view.SelStart(), lineStart(c.arrowLine) + 1);
    int sl = 0, sc = 0, el = 0, ec = 0;
    vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
    EXPECT_EQ(sl, c.codeLine);
  }
}

// The edited procedure's row shows its module's brackets even when no project gives a module; the shown procedure's
// row keeps the root it showed last after the chart is dropped for a root deleted from the code.
TEST_F(ChartTest, HeaderRowsWithoutACaretModuleAndAfterTheRootIsDropped) {
  loadSample();
  Frm_Chart& f = chart();
  auto caption = [&](const char* name, int i) { return f.find<vb::forms::Label>(QLatin1String(name), i)->Caption(); };
  caret(QStringLiteral("Module1"), 24);  // Alpha
  f.FBt_Normal_Click();
  caret(QStringLiteral("Module1"), 21);  // Zeta
  f.Ctl_Cmd_Btn();
  EXPECT_EQ(caption("FLb_MemNm", 0), QStringLiteral("Alpha"));
  EXPECT_EQ(caption("FLb_MdlNm", 0), QStringLiteral("（Module1）"));
  code(QStringLiteral("Module1"))->DeleteLines(23, 3);  // Sub Alpha() ... End Sub
  f.Get_Inform();
  ASSERT_TRUE(Mod_Main::MMn_CrtMm.isEmpty());
  EXPECT_EQ(caption("FLb_MemNm", 0), QStringLiteral("Alpha"));
  EXPECT_EQ(caption("FLb_MdlNm", 0), QStringLiteral("（Module1）"));
  EXPECT_EQ(caption("FLb_MemNm", 1), QStringLiteral("Zeta"));
  vbe_->VBProjects().Remove(vbe_->ActiveVBProject());  // no project left to give a module
  f.Ctl_Cmd_Btn();
  EXPECT_EQ(caption("FLb_MdlNm", 1), QStringLiteral("（）"));
}

namespace {

// The depth list asks for as many rows as fit between its box and the window's lower edge as the window stands
// when it is loaded: all ten depths in a tall window, fewer in a short one.
TEST_F(ChartTest, TheDepthListOpensNoFurtherThanTheWindowsBottomFromTheLoad) {
  struct Case {
    float height;  // twips, as kept from the last closing
    bool cut;
  };
  for (const Case c : {Case{1500, true}, Case{9000, false}}) {
    SCOPED_TRACE(c.height);
    const float rect[4] = {600, 600, 9000, c.height};  // top, left, width, height
    for (int i = 0; i < 4; ++i) Mod_SysInf::SysInf.set(store::SI::CrtRct, rect[i], i);
    Frm_Chart& f = chart();
    auto* depth = f.find<vb::forms::ComboBox>(QStringLiteral("FCx_DspLv"));
    ASSERT_TRUE(depth);
    auto* box = qobject_cast<QComboBox*>(depth->widget());
    if (!box) box = depth->widget()->findChild<QComboBox*>();
    ASSERT_TRUE(box);
    ASSERT_EQ(depth->ListCount(), 10);
    const int rows = box->maxVisibleItems();
    if (c.cut) {
      win32::RECT window, combo;
      win32::GetWindowRect(f.hWnd(), window);
      win32::GetWindowRect(depth->hWnd(), combo);
      const int item = depth->ItemHeight();
      const int boxHeight = combo.bottom - combo.top;
      ASSERT_GT(item, 0);
      ASSERT_LT(combo.bottom, window.bottom) << "the box lies in the window";
      ASSERT_GT(boxHeight + 10 * item + 7, window.bottom - combo.top) << "the whole list would pass the lower edge";
      EXPECT_LT(rows, 10);
      EXPECT_GE(rows, 1);
      // The box and its open list, 7 pixels of frame included, end at the window's lower edge.
      EXPECT_LE(boxHeight + rows * item + 7, window.bottom - combo.top);
      EXPECT_GT(boxHeight + (rows + 1) * item + 7, window.bottom - combo.top);
    } else {
      EXPECT_GE(rows, 10);
    }
    vb::forms::Forms::Unload(QStringLiteral("Frm_Chart"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace

// A click on the picture drawn over a button runs the button's procedure by name. The call tree, the caller tree and
// the display editing each end their own failure, so the report names that button's place, as a click on the button
// itself does, and not the picture's click.
TEST_F(ChartTest, AnImageButtonReportsAFailureUnderTheButtonsPlace) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  const QString dataFolder = Mod_Main::MMn_DatFd;
  Mod_Main::MMn_DatFd = data.path();
  struct Case {
    const char* button;
    bool callersShown;  // the caller tree is shown (the shown tree's own button is off)
    bool menuFails;     // the display editing's menu fails as it opens; else the status bar after a new tree
  };
  const Case cases[] = {{"FBt_Reverce", false, false}, {"FBt_Normal", true, false}, {"FBt_Node", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    QFile::remove(data.path() + QStringLiteral("/Logfile.txt"));
    Frm_Chart& f = shownTreeOfA(c.callersShown);
    win32::WindowRegistry::instance().activate(f.hWnd());
    Mod_Entry::Set_Cmd_Img(&f);  // the pictures take their buttons' state while the window is in front
    inEventLoop([&] { f.SetFocus(); });
    failFromNow(c.menuFails);
    ASSERT_TRUE(vyxtest::clickImageButton(f, QLatin1String(c.button)));
    EXPECT_EQ(vyxtest::newestFailureReport(data.path()).code.toStdString(),
              "Frm_Chart -> " + std::string(c.button) + "_Click");
    stopFailing();
  }
  Mod_Main::MMn_DatFd = dataFolder;
}

// Ctrl or Alt + N, R, F and D run the call tree, the caller tree, the unreferenced procedures and the display
// editing, each of which ends its own failure, so the report names that button's place, as a click on the button
// does, and not the key handler that called it.
TEST_F(ChartTest, AButtonKeyReportsAFailureUnderTheButtonsPlace) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  const QString dataFolder = Mod_Main::MMn_DatFd;
  Mod_Main::MMn_DatFd = data.path();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifier modifier;
    bool callersShown;  // the caller tree is shown (the shown tree's own button is off)
    bool menuFails;     // the display editing's menu fails as it opens; else the status bar after a new tree
    const char* place;
  };
  // Ctrl: Alt with the letter of a shown button is also that button's access key.
  const Case cases[] = {{Qt::Key_N, Qt::ControlModifier, true, false, "Frm_Chart -> FBt_Normal_Click"},
                        {Qt::Key_R, Qt::ControlModifier, false, false, "Frm_Chart -> FBt_Reverce_Click"},
                        {Qt::Key_F, Qt::ControlModifier, false, false, "Frm_Chart -> FBt_NoRef_Click"},
                        {Qt::Key_F, Qt::AltModifier, false, false, "Frm_Chart -> FBt_NoRef_Click"},
                        {Qt::Key_D, Qt::ControlModifier, false, true, "Frm_Chart -> FBt_Node_Click"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.place) + (c.modifier == Qt::AltModifier ? " (Alt)" : " (Ctrl)"));
    QFile::remove(data.path() + QStringLiteral("/Logfile.txt"));
    Frm_Chart& f = shownTreeOfA(c.callersShown);
    inEventLoop([&] { f.SetFocus(); });
    failFromNow(c.menuFails);
    inEventLoop([&] { QTest::keyClick(f.tree().widget(), c.key, c.modifier); });
    const vyxtest::FailureReport report = vyxtest::newestFailureReport(data.path());
    EXPECT_EQ(report.code.toStdString(), c.place);
    EXPECT_FALSE(report.chain.contains(QStringLiteral("Frm_Chart -> Form_KeyUp"))) << report.chain.join(u'|').toStdString();
    stopFailing();
  }
  Mod_Main::MMn_DatFd = dataFolder;
}
