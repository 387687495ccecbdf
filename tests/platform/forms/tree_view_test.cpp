#include "forms_fixture.h"

#include "platform/forms/tree_view.h"
#include "platform/scripting/vb_error.h"

#include <QPainter>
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
