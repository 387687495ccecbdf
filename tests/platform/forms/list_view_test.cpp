#include "forms_fixture.h"

#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/tree_view.h"
#include "platform/scripting/vb_error.h"
#include "support/header_drag.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

using namespace vb::forms;

namespace {
class ListViewTest : public vyxtest::PlainFormTest {
 protected:
  void SetUp() override {
    PlainFormTest::SetUp();
    lv = &f->add<ListView>(QStringLiteral("FLv_Hstry"));
    lv->Move(0, 0, 6000, 3000);
    lv->ColumnHeaders().Add(std::nullopt, {}, QStringLiteral("対象(ビューリスト)"), 3000);
    lv->ColumnHeaders().Add(std::nullopt, {}, QStringLiteral("範囲"), 1500);
    lv->ColumnHeaders().Add(std::nullopt, {}, QStringLiteral("hidden"), 0);
  }
  ListItem& add(const QString& key, const QString& text, const QString& range, const QString& order) {
    ListItem& it = lv->ListItems().Add(std::nullopt, key, text);
    it.setSubItems(1, range);
    it.setSubItems(2, order);
    return it;
  }
  ListView* lv = nullptr;
};
}  // namespace

TEST_F(ListViewTest, ItemsByIndexAndKeyWithTagsAndSubItems) {
  ListItem& a = add(QStringLiteral("K1"), QStringLiteral("Mod_Ref"), QStringLiteral("1-20"), QStringLiteral("2"));
  ListItem& b = add(QStringLiteral("K2"), QStringLiteral("Mod_Sub"), QStringLiteral("5"), QStringLiteral("1"));
  ListItem& first = lv->ListItems().Add(1, QStringLiteral("K0"), QStringLiteral("Frm_Search"));
  a.setTag(QStringLiteral("3\t7"));
  EXPECT_EQ(lv->ListItems().Count(), 3);
  EXPECT_EQ(first.Index(), 1);
  EXPECT_EQ(a.Index(), 2);
  EXPECT_EQ(&lv->ListItems().Item(QStringLiteral("k2")), &b);
  EXPECT_EQ(lv->ListItems().Item(2).Tag(), QStringLiteral("3\t7"));
  EXPECT_EQ(a.SubItems(1), QStringLiteral("1-20"));
  EXPECT_EQ(first.SubItems(2), QString());
  EXPECT_EQ(lv->model()->data(lv->model()->index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("1-20"));
  lv->ListItems().Remove(QStringLiteral("K0"));
  EXPECT_EQ(a.Index(), 1);
  EXPECT_EQ(lv->ListItems().find(QStringLiteral("K0")), nullptr);
  struct Case {
    const char* what;
    std::function<void()> act;
    int err;
  } cases[] = {
      {"index 0", [&] { lv->ListItems().Item(0); }, 35600},
      {"index past the end", [&] { lv->ListItems().Item(3); }, 35600},
      {"missing key", [&] { lv->ListItems().Item(QStringLiteral("K9")); }, 35601},
      {"key in use, other case", [&] { lv->ListItems().Add(std::nullopt, QStringLiteral("k1")); }, 35602},
      {"numeric key", [&] { lv->ListItems().Add(std::nullopt, QStringLiteral("12")); }, 35603},
      {"sub-item past the columns", [&] { a.setSubItems(3, QStringLiteral("x")); }, 380},
      {"insert past the end", [&] { lv->ListItems().Add(9); }, 35600},
      {"new key another item holds", [&] { a.setKey(QStringLiteral("K2")); }, 35602},
      {"numeric new key", [&] { a.setKey(QStringLiteral("7")); }, 35603},
  };
  for (const Case& c : cases) {
    try {
      c.act();
      ADD_FAILURE() << c.what;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), c.err) << c.what;
    }
  }
  // A new key finds the item and the old one no longer does.
  a.setKey(QStringLiteral("Renamed"));
  EXPECT_EQ(lv->ListItems().find(QStringLiteral("renamed")), &a);
  EXPECT_EQ(lv->ListItems().find(QStringLiteral("K1")), nullptr);
  lv->ListItems().Clear();
  EXPECT_EQ(lv->ListItems().Count(), 0);
}

TEST_F(ListViewTest, SortingOnAHiddenColumnKeepsTheSelection) {
  add({}, QStringLiteral("b"), {}, QStringLiteral("3"));
  ListItem& sel = add({}, QStringLiteral("a"), {}, QStringLiteral("1"));
  add({}, QStringLiteral("c"), {}, QStringLiteral("2"));
  sel.setSelected(true);
  lv->setSortKey(2);  // the column of width 0
  lv->setSorted(true);
  auto texts = [&] {
    QStringList t;
    for (int i = 1; i <= lv->ListItems().Count(); ++i) t << lv->ListItems().Item(i).Text();
    return t;
  };
  EXPECT_EQ(texts(), (QStringList{"a", "c", "b"}));
  EXPECT_EQ(lv->SelectedItem(), &sel);
  EXPECT_EQ(sel.Index(), 1);
  lv->setSortOrder(1);
  EXPECT_EQ(texts(), (QStringList{"b", "c", "a"}));
  add({}, QStringLiteral("d"), {}, QStringLiteral("25"));  // a sorted list places new items
  EXPECT_EQ(texts(), (QStringList{"b", "d", "c", "a"}));
  EXPECT_EQ(lv->view()->header()->sectionSize(2), 0);
  // A new text of the sort column moves its row; texts of other columns leave the order alone.
  lv->ListItems().Item(1).setSubItems(2, QStringLiteral("0"));
  EXPECT_EQ(texts(), (QStringList{"d", "c", "a", "b"}));
  lv->ListItems().Item(1).setText(QStringLiteral("zz"));
  lv->ListItems().Item(1).setSubItems(1, QStringLiteral("range"));
  EXPECT_EQ(texts(), (QStringList{"zz", "c", "a", "b"}));
}

// A sorted list orders its items as the platform's sorted controls do, the same order as a sorted tree's children:
// letter case ignored, punctuation before digits before letters, hiragana and katakana side by side by syllable.
TEST_F(ListViewTest, SortingFollowsThePlatformsOrderOfTexts) {
  for (const char* t : {"PROCA", "Proc1", "proc_2", "かな", "アイ", "あい"}) add({}, QString::fromUtf8(t), {}, {});
  lv->setSorted(true);
  QStringList texts;
  for (int i = 1; i <= lv->ListItems().Count(); ++i) texts << lv->ListItems().Item(i).Text();
  EXPECT_EQ(texts, (QStringList{"proc_2", "Proc1", "PROCA", "あい", "アイ", "かな"}));
}

TEST_F(ListViewTest, SelectionChecksAndEvents) {
  ListItem& a = add({}, QStringLiteral("a"), {}, {});
  ListItem& b = add({}, QStringLiteral("b"), {}, {});
  lv->setCheckboxes(true);
  QStringList log;
  lv->ItemClick.connect([&](ListItem& i) { log << QStringLiteral("click:") + i.Text(); });
  lv->ItemCheck.connect([&](ListItem& i) { log << QStringLiteral("check:%1:%2").arg(i.Text()).arg(i.Checked()); });
  EXPECT_EQ(lv->SelectedItem(), nullptr);
  EXPECT_EQ(lv->CurrentItem(), nullptr);
  b.setSelected(true);
  EXPECT_TRUE(b.Selected());
  EXPECT_FALSE(a.Selected());
  // Taking the highlight off a row leaves it the current one.
  b.setSelected(false);
  EXPECT_EQ(lv->SelectedItem(), nullptr);
  EXPECT_EQ(lv->CurrentItem(), &b);
  b.setSelected(true);
  a.setSelected(true);  // single selection moves
  EXPECT_FALSE(b.Selected());
  EXPECT_TRUE(log.isEmpty());  // selecting by code is no click
  b.setChecked(true);
  EXPECT_EQ(lv->model()->data(lv->model()->index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  // The user ticks a box and clicks a row.
  lv->model()->setData(lv->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  f->Show();
  const QRect row = lv->view()->visualRect(lv->model()->index(1, 0));
  QTest::mouseClick(lv->view()->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(log, (QStringList{"check:a:1", "click:b"}));
  EXPECT_EQ(lv->SelectedItem(), &b);
  QTest::keyClick(lv->view(), Qt::Key_Up);
  EXPECT_EQ(log.value(2), QStringLiteral("click:a"));
  // The right button selects the row and clicks it too, at its press: the row is the list's before the release
  // opens a menu for it.
  lv->MouseUp.connect([&](int button, int, double, double) { log << QStringLiteral("up:%1").arg(button); });
  log.clear();
  QTest::mouseClick(lv->view()->viewport(), Qt::RightButton, {}, row.center());
  EXPECT_EQ(log, (QStringList{"click:b", "up:2"}));
  EXPECT_EQ(lv->SelectedItem(), &b);
  log.clear();
  QTest::mouseClick(lv->view()->viewport(), Qt::RightButton, {}, QPoint(5, lv->view()->viewport()->height() - 2));
  EXPECT_EQ(log, QStringList{"up:2"});  // below the rows: no click
  // HideSelection: an inactive list shows no highlight; without it the highlight stays.
  auto inactiveHighlight = [&] { return lv->view()->palette().color(QPalette::Inactive, QPalette::Highlight); };
  const QColor base = lv->view()->palette().color(QPalette::Inactive, QPalette::Base);
  EXPECT_EQ(inactiveHighlight(), base);
  lv->setHideSelection(false);
  EXPECT_NE(inactiveHighlight(), base);
}

// The row is chosen at the press of the left button: wherever the release comes (on the row, below the rows, on
// another row, or where the pointer went on to before a busy program took the release), the row pressed stays the
// selected one.
TEST_F(ListViewTest, ALeftReleaseOffThePressedRowKeepsTheRowThePressSelected) {
  struct Case {
    const char* what;
    int selectedBefore;  // 1-based; 0: none
    int pressed;         // 1-based
    int releasedOn;      // 1-based; 0: below the rows
    int expected;        // the selected row afterwards, 1-based
  };
  const Case cases[] = {
      {"the selected row, released on it", 2, 2, 2, 2},
      {"the selected row, released below the rows", 2, 2, 0, 2},
      {"the selected row, released on another row", 2, 2, 4, 2},
      {"another row, released below the rows", 2, 3, 0, 3},
  };
  f->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lv->ListItems().Clear();
    for (int i = 1; i <= 4; ++i) add(QStringLiteral("A%1").arg(i), QStringLiteral("Var%1").arg(i), {}, {});
    if (c.selectedBefore > 0) lv->ListItems().Item(c.selectedBefore).setSelected(true);
    QWidget* viewport = lv->view()->viewport();
    const auto rowCentre = [&](int row) { return lv->view()->visualRect(lv->model()->index(row - 1, 0)).center(); };
    const QPoint below(rowCentre(1).x(), viewport->height() - 2);
    ASSERT_FALSE(lv->view()->indexAt(below).isValid()) << "the list has no room below its rows";
    QTest::mousePress(viewport, Qt::LeftButton, {}, rowCentre(c.pressed));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, c.releasedOn ? rowCentre(c.releasedOn) : below);
    const ListItem* selected = lv->SelectedItem();
    EXPECT_EQ(selected ? selected->Index() : 0, c.expected);
  }
}

// The right button's release opens the list's menu, whose command may rebuild the list before the release has gone
// through the list: the row the rebuild selected stays selected (or none, where it selected none), not whatever row
// now stands at the pointer. Without a rebuild the right-clicked row is the selected one.
TEST_F(ListViewTest, ARightButtonReleaseAfterTheListWasRebuiltSelectsNoRow) {
  struct Case {
    const char* what;
    int rebuiltRows;      // 0: no rebuild
    int selectedByRebuild;  // 1-based; 0: none
    int expected;         // the selected row afterwards, 1-based; 0: none
  };
  const Case cases[] = {
      {"no rebuild", 0, 0, 3},
      {"the rebuild selects another row", 6, 5, 5},
      {"the rebuild selects no row", 6, 0, 0},
      {"the rebuild leaves fewer rows than the pointer's", 1, 1, 1},
  };
  f->Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lv->ListItems().Clear();
    for (int i = 1; i <= 6; ++i) add(QStringLiteral("A%1").arg(i), QStringLiteral("Var%1").arg(i), {}, {});
    lv->ListItems().Item(1).setSelected(true);
    const auto rebuild = lv->MouseUp.connect([&](int button, int, double, double) {
      if (button != 2 || c.rebuiltRows == 0) return;
      lv->ListItems().Clear();
      for (int i = 1; i <= c.rebuiltRows; ++i) add(QStringLiteral("B%1").arg(i), QStringLiteral("Const%1").arg(i), {}, {});
      if (c.selectedByRebuild > 0) lv->ListItems().Item(c.selectedByRebuild).setSelected(true);
    });
    const QRect third = lv->view()->visualRect(lv->model()->index(2, 0));
    QTest::mouseClick(lv->view()->viewport(), Qt::RightButton, {}, third.center());
    lv->MouseUp.disconnect(rebuild);
    const ListItem* selected = lv->SelectedItem();
    EXPECT_EQ(selected ? selected->Index() : 0, c.expected);
  }
}

// A Ctrl+click on the selected row of a single-selection list is how a window inserts the row's name into the
// code: the row must stay selected (and reported) so the insertion finds it. Holds for every list of the forms.
// In report view a row's item is its first cell: a press on a sub-item's cell hits no item, so the list neither
// selects the row nor clicks it, with any button and any shift key; the press still reaches MouseDown, whose handler
// may select the row itself. A press on the first cell selects and clicks, Shift held or not.
TEST_F(ListViewTest, APressOnASubItemCellSelectsNothingAndClicksNoItem) {
  add({}, QStringLiteral("a"), QStringLiteral("range a"), {});
  ListItem& b = add({}, QStringLiteral("b"), QStringLiteral("range b"), {});
  lv->ColumnHeaders().Item(3).setWidth(1500);
  QStringList log;
  lv->ItemClick.connect([&](ListItem& i) { log << QStringLiteral("click:") + i.Text(); });
  lv->MouseDown.connect([&](int button, int shift, double, double) { log << QStringLiteral("down:%1:%2").arg(button).arg(shift); });
  f->Show();
  EXPECT_FALSE(lv->FullRowSelect());
  QWidget* vp = lv->view()->viewport();
  const auto cell = [&](int row, int column) { return lv->view()->visualRect(lv->model()->index(row, column)).center(); };
  // Where the list's own hit test answers, in twips of the control.
  const auto hit = [&](int row, int column) {
    const QPoint p = vp->mapTo(lv->view(), cell(row, column));
    return lv->HitTest(toTwips(p.x()), toTwips(p.y()));
  };
  EXPECT_EQ(hit(1, 0), &b);
  EXPECT_EQ(hit(1, 1), nullptr);
  EXPECT_EQ(hit(1, 2), nullptr);
  struct Case {
    const char* what;
    Qt::MouseButton button;
    Qt::KeyboardModifiers keys;
    int column;
    const char* down;
  };
  const Case cases[] = {
      {"left on the second column", Qt::LeftButton, {}, 1, "down:1:0"},
      {"left on the third column", Qt::LeftButton, {}, 2, "down:1:0"},
      {"shift+left on a sub-item", Qt::LeftButton, Qt::ShiftModifier, 1, "down:1:1"},
      {"ctrl+left on a sub-item", Qt::LeftButton, Qt::ControlModifier, 2, "down:1:2"},
      {"right on a sub-item", Qt::RightButton, {}, 1, "down:2:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lv->setSelectedItem(nullptr);
    log.clear();
    QTest::mouseClick(vp, c.button, c.keys, cell(1, c.column));
    EXPECT_EQ(log, QStringList{QString::fromLatin1(c.down)});
    EXPECT_EQ(lv->SelectedItem(), nullptr);
    EXPECT_FALSE(b.Selected());
  }
  // A selected row stays selected, and a double click or a drag across the sub-items changes nothing either.
  lv->ListItems().Item(1).setSelected(true);
  log.clear();
  QTest::mouseDClick(vp, Qt::LeftButton, {}, cell(1, 1));
  QTest::mousePress(vp, Qt::LeftButton, {}, cell(1, 2));
  QTest::mouseMove(vp, cell(1, 0));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, cell(1, 0));
  EXPECT_FALSE(log.contains(QStringLiteral("click:b")));
  EXPECT_EQ(lv->SelectedItem(), &lv->ListItems().Item(1));
  // On the first cell the list selects and clicks, Shift held or not.
  for (const Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier}}) {
    lv->setSelectedItem(nullptr);
    log.clear();
    QTest::mouseClick(vp, Qt::LeftButton, keys, cell(1, 0));
    EXPECT_EQ(log, (QStringList{QStringLiteral("down:1:%1").arg(keys ? 1 : 0), "click:b"}));
    EXPECT_EQ(lv->SelectedItem(), &b);
  }
  // A handler of MouseDown that selects the row (stepping left to the first cell) keeps it: the press does not undo it.
  lv->MouseDown.connect([&](int, int, double x, double y) {
    if (lv->HitTest(x, y)) return;
    for (x -= 88; x >= 0; x -= 88)
      if (ListItem* i = lv->HitTest(x, y)) return i->setSelected(true);
  });
  lv->ListItems().Item(1).setSelected(true);
  QTest::mouseClick(vp, Qt::LeftButton, {}, cell(1, 2));
  EXPECT_EQ(lv->SelectedItem(), &b);
  // Right of the last column a press on a row is passed over as on a sub-item: the row the handler selects stays.
  lv->ColumnHeaders().Item(3).setWidth(0);
  QCoreApplication::processEvents();
  const QRect last = lv->view()->visualRect(lv->model()->index(1, 1));
  ASSERT_LT(last.right() + 10, vp->width());
  lv->setSelectedItem(nullptr);
  log.clear();
  QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(last.right() + 8, last.center().y()));
  EXPECT_EQ(log, QStringList{QStringLiteral("down:1:0")});
  EXPECT_EQ(lv->SelectedItem(), &b);
  // A column is drawn as narrow as it is set: a first column of 150 twips is 10 pixels wide.
  lv->ColumnHeaders().Item(1).setWidth(150);
  EXPECT_EQ(lv->view()->header()->sectionSize(0), toPixels(150));
}

TEST_F(ListViewTest, CtrlClickOnTheSelectedRowKeepsItSelectedInEveryList) {
  add({}, QStringLiteral("a"), {}, {});
  ListItem& b = add({}, QStringLiteral("b"), {}, {});
  auto& tv = f->add<TreeView>(QStringLiteral("FTv_Chart"));
  tv.Move(6000, 0, 3000, 3000);
  tv.Nodes().Add(nullptr, tvwLast, {}, QStringLiteral("r"));
  Node& n = tv.Nodes().Add(nullptr, tvwLast, {}, QStringLiteral("s"));
  auto& lb = f->add<ListBox>(QStringLiteral("FLs_Result"));
  lb.Move(0, 3000, 3000, 3000);
  lb.AddItem(QStringLiteral("x"));
  lb.AddItem(QStringLiteral("y"));
  f->Show();
  b.setSelected(true);
  n.setSelected(true);
  lb.setListIndex(1);
  auto* lw = static_cast<QListWidget*>(lb.widget());
  struct Case {
    const char* list;
    QAbstractItemView* view;
    QModelIndex row;
    std::function<bool()> selected;
  };
  const Case cases[] = {
      {"list view", lv->view(), lv->model()->index(1, 0), [&] { return b.Selected() && lv->SelectedItem() == &b; }},
      {"tree view", tv.view(), tv.view()->model()->index(1, 0), [&] { return tv.SelectedItem() == &n; }},
      {"list box", lw, lw->model()->index(1, 0), [&] { return lb.ListIndex() == 1 && lw->item(1)->isSelected(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    ASSERT_TRUE(c.selected());
    QTest::mouseClick(c.view->viewport(), Qt::LeftButton, Qt::ControlModifier, c.view->visualRect(c.row).center());
    EXPECT_TRUE(c.selected());
    EXPECT_TRUE(c.view->selectionModel()->isSelected(c.row));
  }
  // With several rows allowed, Ctrl+click still takes a row out of the selection.
  lv->setMultiSelect(true);
  QTest::mouseClick(lv->view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    lv->view()->visualRect(lv->model()->index(1, 0)).center());
  EXPECT_FALSE(b.Selected());
}

TEST_F(ListViewTest, HitTestTopIndexAndRowsPerPageInTwips) {
  for (int i = 0; i < 200; ++i) add({}, QStringLiteral("row %1").arg(i), {}, {});
  f->Show();
  QTreeView* v = lv->view();
  const int rowH = v->sizeHintForRow(0);
  const int header = v->header()->height();
  ASSERT_GT(rowH, 0);
  EXPECT_EQ(lv->GetCountPerPage(), v->viewport()->height() / rowH);
  EXPECT_EQ(lv->GetTopIndex(), 0);
  struct Case {
    int yPixel;
    int expectedRow;  // -1 = nothing
  } cases[] = {{header + 1, 0}, {header + rowH + 1, 1}, {header + 3 * rowH + rowH / 2, 3}, {header / 2, -1}};
  for (const Case& c : cases) {
    ListItem* hit = lv->HitTest(150, toTwips(c.yPixel));
    EXPECT_EQ(hit ? hit->Index() - 1 : -1, c.expectedRow) << c.yPixel;
  }
  lv->ListItems().Item(150).EnsureVisible();
  EXPECT_GT(lv->GetTopIndex(), 100);
  ListItem* top = lv->HitTest(150, toTwips(header + 1));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Index() - 1, lv->GetTopIndex());
  lv->setHideColumnHeaders(true);
  EXPECT_TRUE(lv->HideColumnHeaders());
}

TEST_F(ListViewTest, HeaderSectionsArePaintedByTheOwnersPainter) {
  QStringList painted;
  lv->setHeaderPainter([&](QPainter& p, const QRect& r, int column, const QString& text, bool) {
    painted << QStringLiteral("%1:%2").arg(column).arg(text);
    p.fillRect(r, QColor(10, 20, 30));
    return column == 0;  // the other sections take the default look
  });
  f->Show();
  const QImage shot = lv->view()->header()->grab().toImage();
  EXPECT_TRUE(painted.contains(QStringLiteral("0:対象(ビューリスト)")));
  EXPECT_TRUE(painted.contains(QStringLiteral("1:範囲")));
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(10, 20, 30));
  EXPECT_EQ(lv->headerText(1), QStringLiteral("範囲"));
  EXPECT_EQ(lv->headerText(7), QString());
}

// A section is painted pressed while the left button holds it down, released again after; a press on a section's
// edge resizes it and presses nothing.
TEST_F(ListViewTest, HeaderSectionIsPaintedPressedWhileHeldDown) {
  QList<int> pressed;
  lv->setHeaderPainter([&](QPainter&, const QRect&, int column, const QString&, bool down) {
    if (down) pressed << column;
    return false;
  });
  f->Show();
  QHeaderView* header = lv->view()->header();
  const auto paintedPressed = [&] {
    pressed.clear();
    header->grab();
    return pressed;
  };
  const int middle = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
  const QPoint at(middle, header->height() / 2);
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(paintedPressed(), QList<int>{1});
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_TRUE(paintedPressed().isEmpty());
  const QPoint edge(header->sectionViewportPosition(1) + header->sectionSize(1) - 1, header->height() / 2);
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, edge);
  EXPECT_TRUE(paintedPressed().isEmpty());
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, edge);
  QTest::mousePress(header->viewport(), Qt::RightButton, Qt::NoModifier, at);
  EXPECT_TRUE(paintedPressed().isEmpty());
  QTest::mouseRelease(header->viewport(), Qt::RightButton, Qt::NoModifier, at);
}

// While held, a section is drawn pressed exactly while a release there would click its column. In a list whose
// columns may be reordered, a move of the drag distance or more drags the column: the section stands up at once and
// stays up for the rest of the press, wherever the pointer goes, and the release clicks no column. A shorter move,
// or any move in a list without reordering, keeps the section down over it and clicks.
TEST_F(ListViewTest, ADraggedColumnsSectionStandsUpAndClicksNothing) {
  QList<int> pressed;
  lv->setHeaderPainter([&](QPainter&, const QRect&, int column, const QString&, bool down) {
    if (down) pressed << column;
    return false;
  });
  QStringList clicked;
  lv->ColumnClick.connect([&](ColumnHeader& c) { clicked << c.Text(); });
  f->Show();
  QHeaderView* header = lv->view()->header();
  QWidget* viewport = header->viewport();
  const auto paintedDown = [&] {
    pressed.clear();
    header->grab();
    return !pressed.isEmpty();
  };
  const int y = header->height() / 2;
  const int middle = header->sectionViewportPosition(0) + header->sectionSize(0) / 2;
  const int next = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
  ASSERT_GE(QApplication::startDragDistance(), 6);
  ASSERT_LE(QApplication::startDragDistance(), 20);
  struct Case {
    const char* what;
    bool reorder;
    int by;                  // the pointer moves there, then back to where it went down
    std::vector<bool> down;  // drawn pressed: after the press, after the move, back over the section
    bool clicks;
  };
  const Case cases[] = {
      {"reorder: 20 px within the column and back", true, middle + 20, {true, false, false}, false},
      {"reorder: to the next column and back", true, next, {true, false, false}, false},
      {"reorder: a move short of the drag distance", true, middle + 3, {true, true, true}, true},
      {"no reorder: 20 px within the column and back", false, middle + 20, {true, true, true}, true},
      {"no reorder: to the next column and back", false, next, {true, false, true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lv->setAllowColumnReorder(c.reorder);
    clicked.clear();
    std::vector<bool> seen;
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(middle, y));
    seen.push_back(paintedDown());
    for (const int x : {c.by, middle}) {
      const QPoint at(x, y);
      QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &move);
      seen.push_back(paintedDown());
    }
    EXPECT_EQ(seen, c.down);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(middle, y));
    EXPECT_FALSE(paintedDown());
    EXPECT_EQ(clicked, c.clicks ? QStringList{QStringLiteral("対象(ビューリスト)")} : QStringList{});
    EXPECT_EQ(header->logicalIndex(0), 0);  // dropped where it was taken: the order stands
  }
}

TEST_F(ListViewTest, AHundredThousandRowsAreHeldByTheModel) {
  for (int i = 0; i < 100000; ++i) lv->ListItems().Add(std::nullopt, {}, QString::number(i));
  EXPECT_EQ(lv->model()->rowCount(), 100000);
  EXPECT_EQ(lv->ListItems().Item(100000).Text(), QStringLiteral("99999"));
  lv->ListItems().Remove(1);
  EXPECT_EQ(lv->ListItems().Item(1).Index(), 1);
  EXPECT_EQ(lv->ListItems().Item(99999).Index(), 99999);
}

// With small icons, a row without one keeps the icon's room in the first column (its text lines up with the rows
// that have one); the other columns take no room for a missing icon.
TEST_F(ListViewTest, ARowWithoutAnIconKeepsTheIconsRoom) {
  auto& images = f->add<ImageList>(QStringLiteral("FIm_Menu1"));
  QImage face(16, 16, QImage::Format_RGB32);
  face.fill(Qt::red);
  images.ListImages().Add(std::nullopt, QStringLiteral("C_Event"), face);
  lv->setSmallIcons(&images);
  add(QStringLiteral("K1"), QStringLiteral("cmdGo"), QString(), QString()).setSmallIcon(QStringLiteral("C_Event"));
  add(QStringLiteral("K2"), QStringLiteral("Line1"), QString(), QString());
  const QAbstractItemModel* m = lv->model();
  const QImage with = m->data(m->index(0, 0), Qt::DecorationRole).value<QImage>();
  const QImage without = m->data(m->index(1, 0), Qt::DecorationRole).value<QImage>();
  EXPECT_EQ(with.pixelColor(3, 3), QColor(Qt::red));
  ASSERT_FALSE(without.isNull());
  EXPECT_EQ(without.size(), with.size());
  EXPECT_EQ(without.pixelColor(3, 3).alpha(), 0);
  EXPECT_FALSE(m->data(m->index(1, 1), Qt::DecorationRole).isValid());
}

// An image-list picture is drawn without its mask colour: the list's background shows where the picture has the
// image list's mask colour (yellow here), in a row's icon, a sub-item's icon and a tree node's icon alike; an image
// list told not to use its mask colour draws the picture whole.
// The column header is drawn in the button face whatever back colour the list has: the list's colour fills its rows.
TEST_F(ListViewTest, TheColumnHeaderKeepsTheButtonFaceWhateverTheListsColour) {
  auto& coloured = f->add<ListView>(QStringLiteral("FLv_Cyan"));
  coloured.Move(0, 3200, 6000, 2000);
  for (const auto& [text, width] : {std::pair{"対象(ビューリスト)", 3000}, {"範囲", 1500}, {"hidden", 0}})
    coloured.ColumnHeaders().Add(std::nullopt, {}, QString::fromUtf8(text), width);
  coloured.setBackColor(vbRGB(0, 255, 255));
  f->Show();
  QCoreApplication::processEvents();
  const QImage plain = lv->view()->header()->grab().toImage();
  const QImage cyan = coloured.view()->header()->grab().toImage();
  EXPECT_EQ(plain, cyan) << "the list's colour shows in its header";
  int cyanPixels = 0;
  for (int y = 0; y < cyan.height(); ++y)
    for (int x = 0; x < cyan.width(); ++x) cyanPixels += cyan.pixelColor(x, y) == QColor(0, 255, 255);
  EXPECT_EQ(cyanPixels, 0);
  const QImage rows = coloured.view()->viewport()->grab().toImage();
  EXPECT_EQ(rows.pixelColor(rows.width() / 2, rows.height() / 2), QColor(0, 255, 255));
}

TEST_F(ListViewTest, IconsAreDrawnWithoutTheImageListsMaskColour) {
  const QColor yellow(255, 255, 0), blue(0, 0, 255), white(255, 255, 255);
  auto& images = f->add<ImageList>(QStringLiteral("FIm_Menu1"));
  QImage face(16, 16, QImage::Format_RGB32);
  face.fill(yellow);
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) face.setPixelColor(x, y, blue);
  images.ListImages().Add(std::nullopt, QStringLiteral("C_Event"), face);
  lv->setSmallIcons(&images);
  lv->setBackColor(vbRGB(255, 255, 255));
  ListItem& row = add(QStringLiteral("K1"), QStringLiteral("cmdGo"), QStringLiteral("x"), QString());
  row.setSmallIcon(QStringLiteral("C_Event"));
  ListItem::SubItemStyle cell;
  cell.icon = QStringLiteral("C_Event");
  row.setSubItemStyle(1, cell);
  auto& tv = f->add<TreeView>(QStringLiteral("FTv_Tree"));
  tv.Move(0, 3200, 6000, 2000);
  tv.setImageList(&images);
  tv.setStyle(tvwPictureText);
  tv.setBackColor(vbRGB(255, 255, 255));
  tv.Nodes().Add(nullptr, tvwLast, QStringLiteral("R"), QStringLiteral("Module1")).setImage(QStringLiteral("C_Event"));
  f->Show();
  const auto count = [](const QImage& img, const QColor& c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == c;
    return n;
  };
  struct Case {
    const char* what;
    QWidget* drawn;
    int blues;  // the icons shown in it
  };
  for (const bool useMask : {true, false}) {
    images.setUseMaskColor(useMask);
    lv->Refresh();
    tv.Refresh();
    for (const Case& c : {Case{"list view: a row's icon and a sub-item's icon", lv->widget(), 2},
                          Case{"tree view: a node's icon", tv.widget(), 1}}) {
      SCOPED_TRACE(std::string(c.what) + (useMask ? ", mask colour used" : ", mask colour not used"));
      const QImage shot = c.drawn->grab().toImage();
      EXPECT_EQ(count(shot, blue), c.blues * 64);
      if (useMask) EXPECT_EQ(count(shot, yellow), 0);
      else EXPECT_EQ(count(shot, yellow), c.blues * (256 - 64));
    }
  }
}

// A list with no selected row draws no row selected: the row that was selected and deselected again keeps the
// keyboard's place, but its cells keep the list's back colour, with grid lines or without, the list having the focus.
TEST_F(ListViewTest, ARowSelectedAndDeselectedAgainIsDrawnUnselected) {
  const QColor back(255, 255, 255);
  lv->setBackColor(vbRGB(255, 255, 255));
  add(QStringLiteral("K1"), QStringLiteral("Module1.Main"), QString(), QString());
  add(QStringLiteral("K2"), QStringLiteral("Module1.Other"), QString(), QString());
  f->Show();
  for (const bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid lines" : "no grid lines");
    lv->setGridLines(grid);
    lv->ListItems().Item(1).setSelected(true);
    lv->ListItems().Item(1).setSelected(false);
    lv->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(lv->SelectedItem(), nullptr);
    QTreeView* view = lv->view();
    const QImage shot = view->viewport()->grab().toImage();
    // The empty cell of the second column, away from its edges, where a fill of the row would show.
    const QRect cell = view->visualRect(lv->model()->index(0, 1)).adjusted(3, 3, -3, -3);
    ASSERT_FALSE(cell.isEmpty());
    QStringList other;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (shot.pixelColor(x, y) != back && other.size() < 3) other << shot.pixelColor(x, y).name();
    EXPECT_TRUE(other.isEmpty()) << other.join(u' ').toStdString();
  }
}

TEST_F(ListViewTest, ClickingAWideColumnKeepsTheColumnsInPlace) {
  // The control list of the control-information window: a name column and a property column wider than the list.
  lv->ColumnHeaders().Item(2).setWidth(12000);
  for (int i = 0; i < 60; ++i) add({}, QStringLiteral("cmdMenu(%1)").arg(i), QStringLiteral("得意先マスタ(&C)"), {});
  f->Show();
  QScrollBar* across = lv->view()->horizontalScrollBar();
  QScrollBar* down = lv->view()->verticalScrollBar();
  ASSERT_GT(across->maximum(), 0);
  ASSERT_EQ(across->value(), 0);
  // The window selects the row of a press on its wide cell from its MouseDown handler, stepping left to the row's
  // first cell (the list itself hits no item on a sub-item's cell).
  lv->MouseDown.connect([&](int, int, double x, double y) {
    if (lv->HitTest(x, y)) return;
    for (x -= 88; x >= 0; x -= 88)
      if (ListItem* i = lv->HitTest(x, y)) return i->setSelected(true);
  });
  const QRect cell = lv->view()->visualRect(lv->model()->index(2, 1));
  QTest::mouseClick(lv->view()->viewport(), Qt::LeftButton, {}, QPoint(lv->view()->viewport()->width() - 5, cell.center().y()));
  EXPECT_EQ(lv->SelectedItem(), &lv->ListItems().Item(3));
  QTest::qWait(QApplication::doubleClickInterval() + 200);  // the view brings a clicked cell into view after a pause
  EXPECT_EQ(across->value(), 0);
  // Bringing a far row into view still moves the list down, and only down.
  lv->ListItems().Item(58).EnsureVisible();
  EXPECT_GT(down->value(), 0);
  EXPECT_EQ(across->value(), 0);
  // A list the user has slid sideways stays where the user left it.
  across->setValue(40);
  QTest::keyClick(lv->view(), Qt::Key_Down);
  EXPECT_EQ(across->value(), 40);
}

// A column the user sizes by dragging its divider has that width from then on: Width reads it, a refill of the rows
// keeps it, and a width set by code replaces it again.
TEST_F(ListViewTest, AColumnSizedByTheUserKeepsThatWidthThroughARefill) {
  for (int i = 0; i < 5; ++i) add({}, QStringLiteral("row %1").arg(i), {}, {});
  f->Show();
  QHeaderView* header = lv->view()->header();
  struct Case {
    const char* what;
    int column;  // 1-based
    int dx;      // pixels
  };
  const Case cases[] = {{"first column narrowed", 1, -40}, {"second column widened", 2, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int sized = vyxtest::dragColumnEdge(header, c.column - 1, c.dx) + c.dx;
    ASSERT_EQ(header->sectionSize(c.column - 1), sized);
    EXPECT_EQ(lv->ColumnHeaders().Item(c.column).Width(), toTwips(sized));
    {
      ListView::Fill fill(*lv);
      lv->ListItems().Clear();
      for (int i = 0; i < 3; ++i) add({}, QStringLiteral("again %1").arg(i), {}, {});
    }
    EXPECT_EQ(header->sectionSize(c.column - 1), sized);
    EXPECT_EQ(lv->ColumnHeaders().Item(c.column).Width(), toTwips(sized));
  }
  lv->ColumnHeaders().Item(1).setWidth(2400);
  EXPECT_EQ(lv->ColumnHeaders().Item(1).Width(), 2400);
  EXPECT_EQ(header->sectionSize(0), toPixels(2400));
}

// The row's colour, bold flag and tool tip belong to its text only; each sub-item has its own, and without one it is
// drawn in the list's colour, not bold, and shows no tip.
TEST_F(ListViewTest, RowColourBoldAndTipStyleTheFirstColumnOnly) {
  lv->setForeColor(vbRGB(0, 128, 0));
  ListItem& a = add(QStringLiteral("K1"), QStringLiteral("Mod_Ref"), QStringLiteral("1-20"), QStringLiteral("2"));
  a.setForeColor(vbRGB(255, 0, 0));
  a.setBold(true);
  a.setSubItemForeColor(2, vbRGB(0, 0, 255));
  ListItem::SubItemStyle bold = a.SubItemStyleOf(2);
  bold.bold = true;
  a.setSubItemStyle(2, bold);
  a.setToolTipText(QStringLiteral("the row"));
  a.setSubItemToolTipText(2, QStringLiteral("the second cell"));
  const QAbstractItemModel* m = lv->model();
  auto colour = [&](int col) { return m->data(m->index(0, col), Qt::ForegroundRole).value<QColor>(); };
  auto isBold = [&](int col) {
    const QVariant f = m->data(m->index(0, col), Qt::FontRole);
    return f.isValid() && f.value<QFont>().bold();
  };
  EXPECT_EQ(colour(0), QColor(255, 0, 0));
  EXPECT_EQ(colour(1), QColor(0, 128, 0));
  EXPECT_EQ(colour(2), QColor(0, 0, 255));
  EXPECT_TRUE(isBold(0));
  EXPECT_FALSE(isBold(1));
  EXPECT_TRUE(isBold(2));
  auto tip = [&](int col) { return m->data(m->index(0, col), Qt::ToolTipRole).toString(); };
  EXPECT_EQ(tip(0), QStringLiteral("the row"));
  EXPECT_EQ(tip(1), QString());
  EXPECT_EQ(tip(2), QStringLiteral("the second cell"));
}

namespace {
using vyxtest::dragHeader;
QPoint rightPartOf(QHeaderView* header, int column) {
  return {header->sectionViewportPosition(column) + header->sectionSize(column) - 4, header->height() / 2};
}
QPoint leftPartOf(QHeaderView* header, int column) {
  return {header->sectionViewportPosition(column) + 4, header->height() / 2};
}
}  // namespace

// With column reorder allowed every column moves by its header, the first one too, and any column may take the
// first place; the columns keep their meaning. Without it no header moves.
TEST_F(ListViewTest, ReorderedColumnsMoveTheFirstColumnAndIntoFirstPlace) {
  lv->ColumnHeaders().Item(3).setWidth(1200);
  add(QStringLiteral("a"), QStringLiteral("Module1"), QStringLiteral("全体"), QStringLiteral("1"));
  f->Show();
  QHeaderView* header = lv->view()->header();
  QList<int> clicked;
  lv->ColumnClick.connect([&](ColumnHeader& c) { clicked << c.Index(); });
  const auto order = [&] {
    QList<int> logical;
    for (int v = 0; v < header->count(); ++v) logical << header->logicalIndex(v);
    return logical;
  };

  // Not allowed: a drag leaves the columns where they are.
  EXPECT_FALSE(lv->AllowColumnReorder());
  dragHeader(header, 0, rightPartOf(header, 1));
  EXPECT_EQ(order(), (QList<int>{0, 1, 2}));

  lv->setAllowColumnReorder(true);
  EXPECT_TRUE(lv->AllowColumnReorder());
  // The first column dragged after the second.
  dragHeader(header, 0, rightPartOf(header, 1));
  EXPECT_EQ(order(), (QList<int>{1, 0, 2}));
  // The third column dragged into first place.
  dragHeader(header, 2, leftPartOf(header, 1));
  EXPECT_EQ(order(), (QList<int>{2, 1, 0}));
  // The moved columns keep their meaning: a click on a header names its own column, and the item's text stays in
  // the first column wherever it stands.
  clicked.clear();
  const QPoint onFirst(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onFirst);
  EXPECT_EQ(clicked, QList<int>{1});
  EXPECT_EQ(lv->ListItems().Item(1).Text(), QStringLiteral("Module1"));
  EXPECT_EQ(lv->view()->model()->index(0, 0).data().toString(), QStringLiteral("Module1"));
}
