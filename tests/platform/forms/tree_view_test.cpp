#include "forms_fixture.h"

#include "platform/forms/image_list.h"
#include "platform/forms/tree_view.h"
#include "platform/scripting/vb_error.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QStyleOptionViewItem>
#include <QTreeView>

using namespace vb::forms;
using vyxtest::FormsTest;
using vyxtest::PlainForm;

namespace {
class TreeViewTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
    f = &Forms::Get(QStringLiteral("PlainForm"));
    tv = &f->add<TreeView>(QStringLiteral("FTv_Struct"));
    tv->Move(0, 0, 4500, 4500);
  }
  QStringList texts(const std::vector<Node*>& nodes) {
    QStringList t;
    for (Node* n : nodes) t << n->Text();
    return t;
  }
  Form* f = nullptr;
  TreeView* tv = nullptr;
};
}  // namespace

TEST_F(TreeViewTest, RelationshipsPlaceNodes) {
  Node& root = tv->Nodes().Add(nullptr, tvwLast, QStringLiteral("R"), QStringLiteral("Project"));
  Node& b = tv->Nodes().Add(&root, tvwChild, QStringLiteral("B"), QStringLiteral("b"));
  struct Case {
    QString relative;
    int relationship;
    QString text;
  } cases[] = {{"B", tvwPrevious, "a"}, {"B", tvwNext, "c"}, {"B", tvwLast, "z"}, {"B", tvwFirst, "0"},
               {"R", tvwChild, "last child"}};
  for (const Case& c : cases) tv->Nodes().Add(c.relative, c.relationship, {}, c.text);
  EXPECT_EQ(texts(root.childNodes()), (QStringList{"0", "a", "b", "c", "z", "last child"}));
  EXPECT_EQ(root.Children(), 6);
  EXPECT_EQ(b.Parent(), &root);
  EXPECT_EQ(b.Next()->Text(), QStringLiteral("c"));
  EXPECT_EQ(b.Previous()->Text(), QStringLiteral("a"));
  EXPECT_EQ(b.FirstSibling()->Text(), QStringLiteral("0"));
  EXPECT_EQ(b.LastSibling()->Text(), QStringLiteral("last child"));
  EXPECT_EQ(b.Root(), &root);
  EXPECT_EQ(root.Child()->Text(), QStringLiteral("0"));
  EXPECT_EQ(b.FullPath(), QStringLiteral("Project\\b"));
  EXPECT_EQ(b.Index(), 2);
  EXPECT_EQ(tv->model()->rowCount(tv->model()->index(0, 0)), 6);
  Node& sibling = tv->Nodes().Add(nullptr, tvwFirst, {}, QStringLiteral("first root"));
  EXPECT_EQ(sibling.Next(), &root);
}

// Sorted children stand in the order of the platform's sorted controls: letter case ignored, a locale's order
// otherwise (punctuation before digits before letters, a full-width letter beside its half-width one, hiragana and
// katakana side by side by syllable); texts equal but for case keep the order they were added in. The same order
// holds whether the children were there when sorting was switched on or are added afterwards.
TEST_F(TreeViewTest, SortedChildrenIgnoreLetterCaseAndKeepEqualTextsInTheirOrder) {
  struct Case {
    const char* name;
    QStringList added;
    QStringList sorted;
  };
  const Case cases[] = {
      {"case ignored", {"SelfOnly", "Zeta", "alpha", "main2"}, {"alpha", "main2", "SelfOnly", "Zeta"}},
      {"equal but for case", {"abc", "ABC", "Abc", "ab"}, {"ab", "abc", "ABC", "Abc"}},
      {"punctuation, digits, letters", {"ProcA", "Proc1", "Proc_1"}, {"Proc_1", "Proc1", "ProcA"}},
      {"width", {"b", "Ａ", "a"}, {"a", "Ａ", "b"}},
      {"kana", {"かな", "アイ", "あい"}, {"あい", "アイ", "かな"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tv->Nodes().Clear();
    Node& before = tv->Nodes().Add(nullptr, tvwLast, {}, QStringLiteral("sorted after"));
    for (const QString& t : c.added) tv->Nodes().Add(&before, tvwChild, {}, t);
    before.setSorted(true);
    EXPECT_EQ(texts(before.childNodes()), c.sorted);
    Node& after = tv->Nodes().Add(nullptr, tvwLast, {}, QStringLiteral("sorted before"));
    after.setSorted(true);
    for (const QString& t : c.added) tv->Nodes().Add(&after, tvwChild, {}, t);
    EXPECT_EQ(texts(after.childNodes()), c.sorted);
  }
}

TEST_F(TreeViewTest, RemovingANodeTakesItsSubtreeAndKeys) {
  Node& root = tv->Nodes().Add(nullptr, tvwLast, QStringLiteral("R"), QStringLiteral("r"));
  tv->Nodes().Add(&root, tvwChild, QStringLiteral("M1"), QStringLiteral("m1"));
  tv->Nodes().Add(QStringLiteral("M1"), tvwChild, QStringLiteral("P1"), QStringLiteral("p1"));
  Node& keep = tv->Nodes().Add(&root, tvwChild, QStringLiteral("M2"), QStringLiteral("m2"));
  tv->Nodes().Remove(QStringLiteral("m1"));
  EXPECT_EQ(tv->Nodes().Count(), 2);
  EXPECT_EQ(tv->Nodes().find(QStringLiteral("P1")), nullptr);
  EXPECT_EQ(keep.Index(), 2);
  EXPECT_EQ(root.Children(), 1);
  struct Case {
    const char* what;
    std::function<void()> act;
    int err;
  } cases[] = {
      {"key in use", [&] { tv->Nodes().Add(nullptr, tvwLast, QStringLiteral("r")); }, 35602},
      {"missing relative", [&] { tv->Nodes().Add(QStringLiteral("P1"), tvwChild); }, 35601},
      {"bad relationship", [&] { tv->Nodes().Add(&root, 9); }, 5},
      {"index out of range", [&] { tv->Nodes().Item(3); }, 35600},
  };
  for (const Case& c : cases) {
    try {
      c.act();
      ADD_FAILURE() << c.what;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), c.err) << c.what;
    }
  }
  tv->Nodes().Clear();
  EXPECT_EQ(tv->Nodes().Count(), 0);
}

TEST_F(TreeViewTest, ExpandStateAndEvents) {
  Node& root = tv->Nodes().Add(nullptr, tvwLast, {}, QStringLiteral("r"));
  Node& mid = tv->Nodes().Add(&root, tvwChild, {}, QStringLiteral("m"));
  Node& leaf = tv->Nodes().Add(&mid, tvwChild, {}, QStringLiteral("l"));
  QStringList log;
  tv->Expand.connect([&](Node& n) { log << QStringLiteral("+") + n.Text(); });
  tv->Collapse.connect([&](Node& n) { log << QStringLiteral("-") + n.Text(); });
  f->Show();
  EXPECT_FALSE(root.Expanded());
  leaf.EnsureVisible();
  EXPECT_TRUE(root.Expanded());
  EXPECT_TRUE(mid.Expanded());
  root.setExpanded(false);
  EXPECT_EQ(log, (QStringList{"+r", "+m", "-r"}));
  leaf.setSelected(true);
  EXPECT_EQ(tv->SelectedItem(), &leaf);
}

TEST_F(TreeViewTest, TwoLineItemsAreDrawnByThePainter) {
  Node& n = tv->Nodes().Add(nullptr, tvwLast, {}, QStringLiteral("Get_Pgm_Inf\nMod_Ref"));
  const int oneLine = tv->view()->sizeHintForRow(0);
  tv->setItemLines(2);
  QStringList drawn;
  tv->setItemPainter([&](QPainter& p, const QStyleOptionViewItem& o, Node& node) {
    drawn << node.Text();
    p.fillRect(o.rect, QColor(1, 2, 3));
    return true;
  });
  f->Show();
  EXPECT_GT(tv->view()->sizeHintForRow(0), oneLine);
  const QImage shot = tv->view()->viewport()->grab().toImage();
  EXPECT_TRUE(drawn.contains(n.Text()));
  const QRect r = tv->view()->visualRect(tv->model()->index(0, 0));
  EXPECT_EQ(shot.pixelColor(r.center()), QColor(1, 2, 3));
}

// The style decides what the branch area shows: plus/minus boxes (styles 2, 3, 6, 7), dotted lines joining the nodes
// (4 to 7), and the nodes' pictures (odd styles). 7 is the default.
TEST_F(TreeViewTest, TheStyleDrawsLinesBoxesAndPictures) {
  auto& images = f->add<ImageList>(QStringLiteral("FIm_Menu1"));
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(Qt::red);
  images.ListImages().Add(std::nullopt, QStringLiteral("R"), red);
  tv->setImageList(&images);
  Node& open = tv->Nodes().Add(nullptr, tvwLast, QStringLiteral("A"), QStringLiteral("open"), QStringLiteral("R"));
  Node& middle = tv->Nodes().Add(&open, tvwChild, QStringLiteral("A1"), QStringLiteral("middle child"));
  tv->Nodes().Add(&middle, tvwChild, QStringLiteral("A1a"), QStringLiteral("grandchild"));
  tv->Nodes().Add(&open, tvwChild, QStringLiteral("A2"), QStringLiteral("last child"));
  Node& closed = tv->Nodes().Add(nullptr, tvwLast, QStringLiteral("B"), QStringLiteral("closed"));
  tv->Nodes().Add(&closed, tvwChild, QStringLiteral("B1"), QStringLiteral("hidden child"));
  open.setExpanded(true);
  tv->setLineStyle(tvwRootLines);  // the top-level nodes get lines and boxes too
  f->Show();
  EXPECT_EQ(tv->Style(), tvwTreelinesPlusMinusPictureText);

  QTreeView* view = tv->view();
  const int indent = view->indentation();
  const QModelIndex openRow = view->model()->index(0, 0), middleRow = view->model()->index(0, 0, openRow),
                    lastRow = view->model()->index(1, 0, openRow), closedRow = view->model()->index(1, 0);
  // The middle of the branch cell of a row at the given depth.
  auto centre = [&](const QModelIndex& i, int depth) {
    const QRect r = view->visualRect(i);
    return QRect(depth * indent, r.top(), indent, r.height()).center();
  };
  auto dark = [](const QImage& img, QPoint p) { return qGray(img.pixel(p)) < 100; };
  struct Case {
    int style;
    bool boxes, lines, pictures;
  };
  for (const Case& c : {Case{0, false, false, false}, Case{1, false, false, true}, Case{2, true, false, false},
                        Case{3, true, false, true}, Case{4, false, true, false}, Case{5, false, true, true},
                        Case{6, true, true, false}, Case{7, true, true, true}}) {
    SCOPED_TRACE(c.style);
    tv->setStyle(c.style);
    const QImage img = view->viewport()->grab().toImage();
    const QColor base = view->palette().color(QPalette::Base);

    // An open node shows a minus: a bar across the box's middle, none upwards; a closed one a plus.
    const QPoint o = centre(openRow, 0), cl = centre(closedRow, 0);
    EXPECT_EQ(dark(img, o), c.boxes);
    EXPECT_EQ(dark(img, o + QPoint(-2, 0)) && dark(img, o + QPoint(2, 0)), c.boxes);
    EXPECT_FALSE(dark(img, o + QPoint(0, -2)));
    EXPECT_FALSE(dark(img, o + QPoint(0, 2)));
    EXPECT_EQ(dark(img, cl) && dark(img, cl + QPoint(0, -2)) && dark(img, cl + QPoint(0, 2)), c.boxes);
    EXPECT_EQ(dark(img, cl + QPoint(-2, 0)) && dark(img, cl + QPoint(2, 0)), c.boxes);
    // The box has a frame of its own.
    EXPECT_EQ(img.pixelColor(cl + QPoint(-4, 0)) != base && img.pixelColor(cl + QPoint(-4, 3)) != base, c.boxes);

    // The line joining the two top nodes runs down through the middle child's row; the last child, which has no
    // box, is reached by a line running right to it.
    const QPoint m = centre(middleRow, 0), l = centre(lastRow, 1);
    const QRect row = view->visualRect(middleRow);
    int down = 0, across = 0;
    for (int y = row.top(); y <= row.bottom(); ++y) down += img.pixelColor(m.x(), y) != base;
    for (int x = l.x() + 1; x < l.x() + indent / 2; ++x) across += img.pixelColor(x, l.y()) != base;
    EXPECT_EQ(down >= row.height() / 3, c.lines) << down;
    EXPECT_EQ(across >= indent / 8, c.lines) << across;

    EXPECT_EQ(!view->model()->data(openRow, Qt::DecorationRole).isNull(), c.pictures);
  }
  EXPECT_THROW(tv->setStyle(8), vb::Error);
  EXPECT_EQ(tv->Style(), 7);
}

// By default the tree joins the nodes with lines below the top level only: a top-level node has no branch cell, so
// no box and no line, and it opens by the keys. A node below the top level that has children
// shows its box, and a click on the box opens or closes it. In a style without boxes a click in the branch area
// opens and closes nothing. With root lines the top level gets its cell and box.
TEST_F(TreeViewTest, TopLevelNodesHaveNoBoxByDefaultAndAStyleWithoutBoxesTogglesNothingByAClick) {
  Node& top = tv->Nodes().Add(nullptr, tvwLast, QStringLiteral("M"), QStringLiteral(" Module1"));
  Node& member = tv->Nodes().Add(&top, tvwChild, QStringLiteral("P"), QStringLiteral("Main"));
  tv->Nodes().Add(&member, tvwChild, QStringLiteral("P1"), QStringLiteral("Helper"));
  Node& closed = tv->Nodes().Add(nullptr, tvwLast, QStringLiteral("N"), QStringLiteral(" Module2"));
  tv->Nodes().Add(&closed, tvwChild, QStringLiteral("N1"), QStringLiteral("Other"));
  top.setExpanded(true);
  QStringList log;
  tv->Expand.connect([&](Node& n) { log << QStringLiteral("+") + n.Key(); });
  tv->Collapse.connect([&](Node& n) { log << QStringLiteral("-") + n.Key(); });
  f->Show();
  EXPECT_EQ(tv->LineStyle(), tvwTreeLines);
  QTreeView* view = tv->view();
  QWidget* vp = view->viewport();
  const int indent = view->indentation();
  const QModelIndex topRow = view->model()->index(0, 0), memberRow = view->model()->index(0, 0, topRow),
                    closedRow = view->model()->index(1, 0);
  // The top-level rows begin at the left edge: no room for a box; the member's branch cell is the first one.
  EXPECT_EQ(view->visualRect(topRow).left(), 0);
  EXPECT_EQ(view->visualRect(closedRow).left(), 0);
  EXPECT_EQ(view->visualRect(memberRow).left(), indent);
  const QPoint memberBox = QRect(0, view->visualRect(memberRow).top(), indent, view->visualRect(memberRow).height()).center();
  const QImage img = vp->grab().toImage();
  const auto dark = [&](QPoint p) { return qGray(img.pixel(p)) < 100; };
  EXPECT_TRUE(dark(memberBox) && dark(memberBox + QPoint(0, -2)) && dark(memberBox + QPoint(0, 2)));  // a plus

  // The member's box opens and closes it.
  QTest::mouseClick(vp, Qt::LeftButton, {}, memberBox);
  EXPECT_TRUE(member.Expanded());
  QTest::mouseClick(vp, Qt::LeftButton, {}, memberBox);
  EXPECT_FALSE(member.Expanded());
  EXPECT_EQ(log, (QStringList{"+P", "-P"}));

  // The top-level node opens and closes by the keys.
  log.clear();
  closed.setSelected(true);
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Right);
  EXPECT_TRUE(closed.Expanded());
  QTest::keyClick(view, Qt::Key_Left);
  EXPECT_FALSE(closed.Expanded());
  QTest::keyClick(view, Qt::Key_Right);
  EXPECT_TRUE(closed.Expanded());
  EXPECT_EQ(log, (QStringList{"+N", "-N", "+N"}));

  // Without boxes the same click in the branch area opens nothing, in each style that has none.
  for (const int style : {tvwTextOnly, tvwPictureText, tvwTreelinesText, tvwTreelinesPictureText}) {
    SCOPED_TRACE(style);
    tv->setStyle(style);
    log.clear();
    QTest::mouseClick(vp, Qt::LeftButton, {}, memberBox);
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // no double click with the next case's press
    EXPECT_FALSE(member.Expanded());
    EXPECT_TRUE(log.isEmpty()) << log.join(u' ').toStdString();
  }
  tv->setStyle(tvwTreelinesPlusMinusPictureText);

  // With root lines the top-level node has its box, which opens and closes it.
  tv->setLineStyle(tvwRootLines);
  EXPECT_EQ(view->visualRect(closedRow).left(), indent);
  log.clear();
  QTest::mouseClick(vp, Qt::LeftButton, {}, QRect(0, view->visualRect(closedRow).top(), indent, view->visualRect(closedRow).height()).center());
  EXPECT_FALSE(closed.Expanded());
  EXPECT_EQ(log, QStringList{"-N"});
  EXPECT_THROW(tv->setLineStyle(2), vb::Error);
  EXPECT_EQ(tv->LineStyle(), tvwRootLines);
}

// A double click on a node's label opens it and the next closes it, a top-level node without a box too, in every
// line style; the window hears each double click. A double click on a node without children toggles nothing.
TEST_F(TreeViewTest, ADoubleClickOnANodesLabelOpensAndClosesIt) {
  Node& top = tv->Nodes().Add(nullptr, tvwLast, QStringLiteral("M"), QStringLiteral(" Module1"));
  Node& member = tv->Nodes().Add(&top, tvwChild, QStringLiteral("P"), QStringLiteral("Main"));
  tv->Nodes().Add(&member, tvwChild, QStringLiteral("P1"), QStringLiteral("Helper"));
  Node& leaf = tv->Nodes().Add(nullptr, tvwLast, QStringLiteral("L"), QStringLiteral(" Module2"));
  QStringList log;
  tv->Expand.connect([&](Node& n) { log << QStringLiteral("+") + n.Key(); });
  tv->Collapse.connect([&](Node& n) { log << QStringLiteral("-") + n.Key(); });
  int doubleClicks = 0;
  tv->DblClick.connect([&] { ++doubleClicks; });
  f->Show();
  QTreeView* view = tv->view();
  QWidget* vp = view->viewport();
  const QModelIndex topRow = view->model()->index(0, 0), memberRow = view->model()->index(0, 0, topRow),
                    leafRow = view->model()->index(1, 0);
  const auto label = [&](const QModelIndex& row) {
    const QRect r = view->visualRect(row);
    return QPoint(r.left() + 20, r.center().y());
  };
  // The user's double click: a press and release, then the second press (the double click) and its release.
  const auto doubleClick = [&](QPoint at) {
    QTest::mouseClick(vp, Qt::LeftButton, {}, at);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, at);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // the next press starts a new click
  };
  for (const int lines : {tvwTreeLines, tvwRootLines}) {
    SCOPED_TRACE(lines);
    tv->setLineStyle(lines);
    log.clear();
    doubleClicks = 0;
    doubleClick(label(topRow));
    EXPECT_TRUE(top.Expanded());
    doubleClick(label(memberRow));
    EXPECT_TRUE(member.Expanded());
    doubleClick(label(memberRow));
    EXPECT_FALSE(member.Expanded());
    doubleClick(label(topRow));
    EXPECT_FALSE(top.Expanded());
    doubleClick(label(leafRow));
    EXPECT_FALSE(leaf.Expanded());
    EXPECT_EQ(log, (QStringList{"+M", "+P", "-P", "-M"}));
    EXPECT_EQ(doubleClicks, 5);
  }
}

// Ctrl with the keys that move the selection scrolls the tree instead: the selected node stays, no node click
// follows, and the key still reaches the tree's key-down event. Without Ctrl the same key moves the selection.
TEST_F(TreeViewTest, CtrlWithTheMovingKeysScrollsAndLeavesTheSelection) {
  for (int i = 0; i < 60; ++i) tv->Nodes().Add(nullptr, tvwLast, QStringLiteral("K%1").arg(i), QStringLiteral("Node %1").arg(i));
  f->Show();
  QTreeView* view = tv->view();
  const auto topRow = [&] { return view->indexAt(QPoint(5, 2)).row(); };
  const auto shownRows = [&] { return view->viewport()->height() / view->visualRect(view->model()->index(0, 0)).height(); };
  ASSERT_LT(shownRows(), 60);  // the tree is longer than its window
  Node& selected = tv->Nodes().Item(QStringLiteral("K2"));
  selected.setSelected(true);
  QStringList clicks, keys;
  tv->NodeClick.connect([&](Node& n) { clicks << n.Key(); });
  tv->KeyDown.connect([&](int& key, int shift) {
    if (key != 17) keys << QStringLiteral("%1/%2").arg(key).arg(shift);  // Ctrl itself goes down too
  });
  const auto ctrl = [&](Qt::Key k) { QTest::keyClick(view, k, Qt::ControlModifier); };
  ASSERT_EQ(topRow(), 0);

  ctrl(Qt::Key_Down);
  EXPECT_EQ(topRow(), 1);
  ctrl(Qt::Key_Down);
  EXPECT_EQ(topRow(), 2);
  ctrl(Qt::Key_Up);
  EXPECT_EQ(topRow(), 1);
  ctrl(Qt::Key_PageDown);
  EXPECT_GT(topRow(), 2);  // a page on
  const int afterPage = topRow();
  ctrl(Qt::Key_PageUp);
  EXPECT_LT(topRow(), afterPage);
  ctrl(Qt::Key_End);
  EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->model()->index(59, 0))));  // the last row shows
  ctrl(Qt::Key_Home);
  EXPECT_EQ(topRow(), 0);
  ctrl(Qt::Key_Left);
  ctrl(Qt::Key_Right);
  EXPECT_EQ(tv->SelectedItem(), &selected);
  EXPECT_EQ(view->selectionModel()->currentIndex().row(), 2);
  EXPECT_TRUE(clicks.isEmpty());
  EXPECT_EQ(keys, (QStringList{"40/2", "40/2", "38/2", "34/2", "33/2", "35/2", "36/2", "37/2", "39/2"}));

  // With the selection scrolled out of sight, Down without Ctrl moves it on and brings it back into view.
  ctrl(Qt::Key_End);
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(tv->SelectedItem()->Key(), QStringLiteral("K3"));
  EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->model()->index(3, 0))));
}

TEST_F(TreeViewTest, TheColumnIsAsWideAsTheListAndScrollsSidewaysOnlyForARowWiderThanTheList) {
  // 1200 x 1800 twips: narrower than a column's usual 100 pixels.
  tv->Move(0, 0, 1200, 1800);
  Node& folder = tv->Nodes().Add(nullptr, tvwLast, QStringLiteral("F"), QStringLiteral("F1"));
  Node& leaf = tv->Nodes().Add(nullptr, tvwLast, QStringLiteral("S1"), QStringLiteral("S01"));
  tv->Nodes().Add(nullptr, tvwLast, QStringLiteral("S2"), QStringLiteral("S02"));
  f->Show();
  QTreeView* view = tv->view();
  QScrollBar* across = view->horizontalScrollBar();
  const auto settle = [] { QCoreApplication::processEvents(); };
  settle();
  ASSERT_LT(view->viewport()->width(), 100);
  const auto rowLeft = [&](int row) { return view->visualRect(view->model()->index(row, 0)).left(); };

  // Short texts: the column fills the list and nothing scrolls sideways, neither Right on a node without children
  // nor Ctrl+Right.
  EXPECT_EQ(view->columnWidth(0), view->viewport()->width());
  EXPECT_EQ(across->maximum(), 0);
  leaf.setSelected(true);
  QTest::keyClick(view, Qt::Key_Right);
  QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(across->value(), 0);
  EXPECT_EQ(rowLeft(1), 0);

  // A node opened under the folder: its indented row still fits.
  tv->Nodes().Add(&folder, tvwChild, QStringLiteral("C"), QStringLiteral("c"));
  folder.setExpanded(true);
  settle();
  EXPECT_EQ(across->maximum(), 0);

  // A text wider than the list: the column takes the row's width and the list scrolls sideways by the difference.
  struct Case {
    const char* what;
    std::function<void()> widen;
    std::function<void()> narrow;
  } cases[] = {
      {"a node added", [&] { tv->Nodes().Add(nullptr, tvwLast, QStringLiteral("L"), QStringLiteral("A much longer snippet name")); },
       [&] { tv->Nodes().Remove(QStringLiteral("L")); }},
      {"a text changed", [&] { leaf.setText(QStringLiteral("A much longer snippet name")); },
       [&] { leaf.setText(QStringLiteral("S01")); }},
      {"the list made narrower", [&] { tv->setWidth(450); }, [&] { tv->setWidth(1200); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.widen();
    settle();
    EXPECT_GT(view->columnWidth(0), view->viewport()->width());
    EXPECT_EQ(across->maximum(), view->columnWidth(0) - view->viewport()->width());
    c.narrow();
    settle();
    EXPECT_EQ(view->columnWidth(0), view->viewport()->width());
    EXPECT_EQ(across->maximum(), 0);
  }

  // A list wider than its rows: the column still fills it, so a selected row is marked across the whole list.
  tv->setWidth(4500);
  settle();
  EXPECT_EQ(view->columnWidth(0), view->viewport()->width());
  EXPECT_GT(view->columnWidth(0), 100);
}
