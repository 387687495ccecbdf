#include "forms_fixture.h"

#include "platform/forms/app.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/resources.h"
#include "platform/forms/rich_text_box.h"
#include "platform/forms/tree_view.h"
#include "platform/scripting/vb_error.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "support/shown_cursor.h"
#include "support/x_input.h"

#include <QAction>
#include <QComboBox>
#include <QSet>
#include <QStyleOptionComboBox>
#include <QLineEdit>
#include <QTreeView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <map>
#include <optional>

using namespace vb::forms;

namespace {
class ControlsTest : public vyxtest::PlainFormTest {};
}  // namespace

TEST_F(ControlsTest, LabelReadsBackTheSubstitutedFontAndSizesItself) {
  auto& l = f->add<Label>(QStringLiteral("FLb_FntNm"));
  l.setAutoSize(true);
  l.setCaption(QStringLiteral("フォント存在チェック用"));
  const int narrow = l.Width();
  l.setCaption(QStringLiteral("フォント存在チェック用フォント存在チェック用"));
  EXPECT_GT(l.Width(), narrow);  // AutoSize follows the caption
  // Whatever family the label was given is one the machine has: set by name, it reads back as it is.
  const QString installed = l.Font().Name();
  ASSERT_FALSE(installed.isEmpty());
  l.Font().setName(QStringLiteral("No Such Font Vyx"));
  l.Font().setName(installed);
  EXPECT_EQ(l.Font().Name(), installed);
  // A font that is not installed reads back as the family that replaced it, which is how the system tests
  // whether a font exists.
  l.Font().setName(QStringLiteral("No Such Font Vyx"));
  EXPECT_NE(l.Font().Name(), QStringLiteral("No Such Font Vyx"));
  EXPECT_FALSE(l.Font().Name().isEmpty());
  l.Font().setSize(15.75);
  l.Font().setBold(true);
  EXPECT_DOUBLE_EQ(l.Font().Size(), 15.75);
  EXPECT_TRUE(l.Font().Bold());
}

// A label that sizes itself to its caption shows the caption whole: every pixel the caption draws when the label has
// room to spare (descenders, the access key's underline, Japanese text) lies inside the size the label took, for the
// faces the windows ask for and the one that stands in for them.
TEST_F(ControlsTest, AnAutoSizedLabelShowsItsWholeCaption) {
  const qint64 green = vbRGB(0, 128, 0), white = vbRGB(255, 255, 255);
  // The lowest row and the rightmost column that hold any pixel other than the label's back colour.
  const auto inkEnd = [](const QImage& img, const QColor& back) {
    QPoint end(-1, -1);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) != back) end = QPoint(std::max(end.x(), x), y);
    return end;
  };
  auto& fitted = f->add<Label>(QStringLiteral("FLb_Fitted"));
  auto& roomy = f->add<Label>(QStringLiteral("FLb_Roomy"));
  for (Label* l : {&fitted, &roomy}) {
    l->setBackColor(green);
    l->setForeColor(white);
  }
  f->Show();
  for (const char* face : {"MS UI Gothic", "ＭＳ Ｐゴシック", "IPAPGothic"}) {
    for (const double size : {9.0, 12.0}) {
      for (const char* caption : {"  Copy(&C)  ", "  strSQL(&1)  ", "  変数値(&V)  ", "gjpqy(&Y)", "Copy(C) gjpqy"}) {
        SCOPED_TRACE(std::string(face) + " " + std::to_string(size) + " [" + caption + "]");
        for (Label* l : {&fitted, &roomy}) {
          l->Font().setName(QString::fromUtf8(face));
          l->Font().setSize(size);
        }
        fitted.setAutoSize(true);
        fitted.setCaption(QString::fromUtf8(caption));
        roomy.setCaption(QString::fromUtf8(caption));
        roomy.Move(0, 1500, fitted.Width() + 600, fitted.Height() + 600);
        QCoreApplication::processEvents();
        const QImage shown = fitted.widget()->grab().toImage();
        const QPoint end = inkEnd(roomy.widget()->grab().toImage(), QColor(0, 128, 0));
        ASSERT_GE(end.y(), 0);
        EXPECT_LT(end.y(), shown.height()) << "the caption's lowest pixels are cut off";
        EXPECT_LT(end.x(), shown.width()) << "the caption's last pixels are cut off";
        EXPECT_EQ(inkEnd(shown, QColor(0, 128, 0)), end);
      }
    }
  }
}

TEST_F(ControlsTest, ANegativeWidthOrHeightRaisesError380AndChangesNothing) {
  auto& box = f->add<PictureBox>(QStringLiteral("picBox"));
  box.Move(150, 150, 1500, 900);
  struct Case {
    const char* what;
    std::function<void()> set;
  };
  for (const Case& c : {Case{"Move with a negative width", [&] { box.Move(0, 0, -15, 900); }},
                        Case{"Move with a negative height", [&] { box.Move(0, 0, 1500, -1); }},
                        Case{"Width", [&] { box.setWidth(-15); }}, Case{"Height", [&] { box.setHeight(-15); }}}) {
    SCOPED_TRACE(c.what);
    try {
      c.set();
      ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), 380);
      EXPECT_EQ(e.description(), QStringLiteral("プロパティの値が不正です。"));
    }
    EXPECT_EQ(QRect(box.Left(), box.Top(), box.Width(), box.Height()), QRect(150, 150, 1500, 900));
  }
  box.Move(0, 0, 0, 0);
  EXPECT_EQ(box.Width(), 0) << "a size of nothing is allowed";
}

TEST_F(ControlsTest, MultiLineTextBoxCountsALineBreakAsTwoCharacters) {
  auto& t = f->add<TextBox>(QStringLiteral("FTx_Code"));
  t.setMultiLine(true);
  int changes = 0;
  t.Change.connect([&] { ++changes; });
  t.setText(QStringLiteral("ab\r\ncd\r\n\r\nef"));
  EXPECT_EQ(t.Text(), QStringLiteral("ab\r\ncd\r\n\r\nef"));
  EXPECT_EQ(changes, 1);
  t.setText(t.Text());
  EXPECT_EQ(changes, 1);  // the same text is no change
  struct Case {
    int start, length;
    QString selected;
  } cases[] = {{0, 2, "ab"}, {4, 2, "cd"}, {2, 4, "\r\ncd"}, {8, 2, "\r\n"}, {10, 2, "ef"}, {4, 99, "cd\r\n\r\nef"}};
  for (const Case& c : cases) {
    t.setSelStart(c.start);
    t.setSelLength(c.length);
    EXPECT_EQ(t.SelStart(), c.start);
    EXPECT_EQ(t.SelText(), c.selected) << c.start << "," << c.length;
  }
  // A position between CR and LF belongs to the end of the line.
  t.setSelStart(3);
  EXPECT_EQ(t.SelStart(), 2);

  auto& one = f->add<TextBox>(QStringLiteral("FTx_One"));
  one.setMaxLength(4);
  one.setText(QStringLiteral("123456"));
  EXPECT_EQ(one.Text(), QStringLiteral("1234"));
  one.setLocked(true);
  QTest::keyClicks(one.widget(), QStringLiteral("9"));
  EXPECT_EQ(one.Text(), QStringLiteral("1234"));
}

TEST_F(ControlsTest, ATextTheProgramSetsLeavesTheCaretAtItsStartWithNothingSelected) {
  struct Case {
    bool multiLine;
    QString before, set;
  } cases[] = {{false, "", "default"}, {false, "old text", "new"}, {true, "", "ab\r\ncd"}, {true, "x\r\ny", "line"}};
  for (const Case& c : cases) {
    auto& t = f->add<TextBox>(QStringLiteral("FTx_Set%1").arg(&c - cases));
    t.setMultiLine(c.multiLine);
    t.setText(c.before);
    t.setSelStart(int(c.before.size()));  // a caret left at the old text's end
    t.setText(c.set);
    int caret = -1;
    bool selected = true;
    if (auto* line = qobject_cast<QLineEdit*>(t.widget())) {
      caret = line->cursorPosition();
      selected = line->hasSelectedText();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(t.widget())) {
      caret = plain->textCursor().position();
      selected = plain->textCursor().hasSelection();
    }
    EXPECT_EQ(caret, 0) << qPrintable(c.set);
    EXPECT_FALSE(selected) << qPrintable(c.set);
    EXPECT_EQ(t.SelStart(), 0) << qPrintable(c.set);
    // The box keeps that caret when the program gives it the focus: a character typed goes in before the text.
    t.SetFocus();
    QTest::keyClicks(t.widget(), QStringLiteral("Q"));
    EXPECT_EQ(t.Text(), QStringLiteral("Q") + c.set) << qPrintable(c.set);
  }
}

TEST_F(ControlsTest, KeyAsciiOfDoubleByteCharactersIsNegative) {
  struct Case {
    QString typed;
    int ascii;
  } cases[] = {{"a", 97}, {"\r", 13}, {"ｱ", 0xB1}, {"あ", qint16(0x82A0)}, {"漢", qint16(0x8ABF)}};
  for (const Case& c : cases) {
    EXPECT_EQ(keyAscii(c.typed), c.ascii) << qPrintable(c.typed);
    EXPECT_EQ(textOfKeyAscii(c.ascii), c.typed);
  }
}

TEST_F(ControlsTest, ListIndexFiresClickButTheSilentSelectionDoesNot) {
  auto& c = f->add<ComboBox>(QStringLiteral("FCb_Kind"));
  auto& l = f->add<ListBox>(QStringLiteral("FLx_Menu"));
  int comboClicks = 0, listClicks = 0;
  c.Click.connect([&] { ++comboClicks; });
  l.Click.connect([&] { ++listClicks; });
  for (const char* item : {"Sub", "Function", "Property"}) {
    c.AddItem(QString::fromLatin1(item));
    l.AddItem(QString::fromLatin1(item));
  }
  c.AddItem(QStringLiteral("Event"), 0);
  EXPECT_EQ(c.ListCount(), 4);
  EXPECT_EQ(c.ListIndex(), -1);  // adding selects nothing
  EXPECT_EQ(c.List(0), QStringLiteral("Event"));
  c.setCurSel(2);
  EXPECT_EQ(c.ListIndex(), 2);
  EXPECT_EQ(comboClicks, 0);
  c.setListIndex(1);
  EXPECT_EQ(comboClicks, 1);
  EXPECT_EQ(c.Text(), QStringLiteral("Sub"));
  c.setItemData(1, 42);
  EXPECT_EQ(c.ItemData(1), 42);
  EXPECT_GT(c.ItemHeight(), 0);
  EXPECT_THROW(c.setListIndex(9), vb::Error);

  l.setListIndex(2);
  EXPECT_EQ(listClicks, 1);
  EXPECT_EQ(l.ListIndex(), 2);
  l.RemoveItem(0);
  EXPECT_EQ(l.ListCount(), 2);
  EXPECT_EQ(l.List(1), QStringLiteral("Property"));
  EXPECT_THROW(l.RemoveItem(5), vb::Error);
}

// The open list drops below the box and shows the rows DropHeight gives it, for a box that takes typing and for a
// drop-down list alike.
TEST_F(ControlsTest, TheOpenListShowsTheRowsOfItsDropHeight) {
  struct Case {
    int style;
    int rows;
  };
  f->Show();
  for (const Case& k : {Case{0, 5}, Case{2, 5}, Case{2, 3}}) {
    SCOPED_TRACE(testing::Message() << "style " << k.style << ", " << k.rows << " rows");
    auto& c = f->add<ComboBox>(QStringLiteral("FCx_Drop%1%2").arg(k.style).arg(k.rows));
    c.setStyle(k.style);
    c.Move(300, 300, 2400, 315);
    for (int i = 0; i < 30; ++i) c.AddItem(QStringLiteral("item %1").arg(i));
    c.setDropHeight(k.rows);
    auto* box = static_cast<QComboBox*>(c.widget());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));  // the arrow
    QWidget* popup = box->view()->window();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_GE(popup->mapToGlobal(QPoint(0, 0)).y(), box->mapToGlobal(QPoint(0, box->height())).y() - 1);
    QWidget* viewport = box->view()->viewport();
    EXPECT_EQ(box->view()->indexAt(QPoint(4, 1)).row(), 0);
    EXPECT_EQ(box->view()->indexAt(QPoint(4, viewport->height() - 2)).row(), k.rows - 1);
    box->hidePopup();
  }
}

TEST_F(ControlsTest, OptionAndCheckBoxesClickWhenTheirValueChanges) {
  auto& fr = f->add<Frame>(QStringLiteral("FFr_Mode"));
  auto& a = f->add<OptionButton>(QStringLiteral("FOp_A"), &fr);
  auto& b = f->add<OptionButton>(QStringLiteral("FOp_B"), &fr);
  auto& chk = f->add<CheckBox>(QStringLiteral("FCk_Auto"));
  QStringList log;
  a.Click.connect([&] { log << QStringLiteral("a"); });
  b.Click.connect([&] { log << QStringLiteral("b"); });
  chk.Click.connect([&] { log << QStringLiteral("chk%1").arg(chk.Value()); });
  a.setValue(true);
  b.setValue(true);
  EXPECT_FALSE(a.Value());  // one option per container
  chk.setValue(1);
  chk.setValue(1);
  chk.setValue(0);
  EXPECT_EQ(log, (QStringList{"a", "b", "chk1", "chk0"}));
}

TEST_F(ControlsTest, ScrollBarSliderAndUpDownKeepTheirRanges) {
  auto& sb = f->add<FlatScrollBar>(QStringLiteral("FVS_Code"));
  int changes = 0;
  sb.Change.connect([&] { ++changes; });
  sb.setMin(1);
  sb.setMax(100);
  sb.setLargeChange(10);
  changes = 0;
  sb.setValue(50);
  EXPECT_EQ(sb.Value(), 50);
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(sb.setValue(101), vb::Error);

  auto& sl = f->add<Slider>(QStringLiteral("FSl_WMove"));
  sl.setMin(1);
  sl.setMax(24);
  sl.setValue(24);
  sl.setText(QStringLiteral("24 px"));
  EXPECT_EQ(sl.Value(), 24);
  EXPECT_THROW(sl.setValue(25), vb::Error);

  auto& box = f->add<TextBox>(QStringLiteral("FTx_Time"));
  auto& up = f->add<UpDown>(QStringLiteral("FUp_Time"));
  up.setMin(1);
  up.setMax(9);
  up.setIncrement(2);
  up.setBuddyControl(&box);
  up.setValue(5);
  EXPECT_EQ(box.Text(), QStringLiteral("5"));
  struct Step {
    bool upward;
    QString typed;  // typed into the buddy before the click
    int value;
  } steps[] = {{true, {}, 7}, {true, {}, 9}, {true, {}, 9}, {false, "4", 2}, {false, {}, 1}, {false, "x", 1}};
  for (const Step& s : steps) {
    if (!s.typed.isEmpty()) box.setText(s.typed);
    s.upward ? up.Up() : up.Down();
    EXPECT_EQ(up.Value(), s.value);
    EXPECT_EQ(box.Text(), QString::number(s.value));
  }
}

TEST_F(ControlsTest, TimerTicksOnTheVirtualClockAndStopsWithItsForm) {
  win32::TimerEngine::useVirtualClock();
  auto& t = f->add<Timer>(QStringLiteral("FTm_Check"));
  int ticks = 0;
  t.Tick.connect([&] { ++ticks; });
  t.setInterval(300);
  win32::TimerEngine::advance(650);
  EXPECT_EQ(ticks, 2);
  t.setEnabled(false);
  win32::TimerEngine::advance(1000);
  EXPECT_EQ(ticks, 2);
  t.setEnabled(true);
  win32::TimerEngine::advance(300);
  EXPECT_EQ(ticks, 3);
  Forms::Unload(*f);
  win32::TimerEngine::advance(1000);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(win32::TimerEngine::activeTimers(), 0);
}

TEST_F(ControlsTest, PopupMenuShowsTheHiddenMenusItemsAndTheChosenItemClicks) {
  auto& top = f->add<Menu>(QStringLiteral("FMn_PopVw"));
  top.setCaption(QStringLiteral("表示"));
  top.setVisible(false);
  auto& copy = f->addElement<Menu>(QStringLiteral("FMn_LstAl"), 0, &top);
  copy.setCaption(QStringLiteral("コピー"));
  auto& sep = f->add<Menu>(QStringLiteral("FMn_Sep"), &top);
  sep.setCaption(QStringLiteral("-"));
  auto& second = static_cast<Menu&>(f->LoadElement(QStringLiteral("FMn_LstAl"), 1));
  second.setCaption(QStringLiteral("全選択"));
  second.setVisible(true);
  QStringList clicked;
  copy.Click.connect([&] { clicked << QStringLiteral("copy"); });
  second.Click.connect([&] { clicked << QStringLiteral("all"); });
  QStringList shown;
  QStringList separatorTexts;
  setPopupRunner([&](QMenu& m, const QPoint&) {
    for (QAction* a : m.actions()) {
      shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
      if (a->isSeparator()) separatorTexts << a->text();
    }
    m.actions().value(1)->trigger();
  });
  f->PopupMenu(top);
  // The loaded element follows the element before it, ahead of the separator.
  EXPECT_EQ(shown, (QStringList{"コピー", "全選択", "-"}));
  // The separator is a bare line: the menu draws no "-" beside it, while its caption still reads "-".
  EXPECT_EQ(separatorTexts, QStringList{QString()});
  EXPECT_EQ(sep.Caption(), QStringLiteral("-"));
  sep.setCaption(QStringLiteral("閉じる"));
  EXPECT_EQ(sep.Caption(), QStringLiteral("閉じる"));
  EXPECT_EQ(clicked, QStringList{QStringLiteral("all")});
  EXPECT_EQ(second.Index(), 1);
}

// Choosing a menu item leaves its check mark as it was: the item's Click decides the mark, and sees the mark the
// user saw when choosing.
TEST_F(ControlsTest, ChoosingAMenuItemLeavesItsCheckMarkToItsClick) {
  auto& top = f->add<Menu>(QStringLiteral("FMn_Popup"));
  top.setVisible(false);
  auto& item = f->add<Menu>(QStringLiteral("FMn_SLnOS"), &top);
  item.setCaption(QStringLiteral("空白行(&B)"));
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked);
    item.setChecked(marked);
    std::optional<bool> seen;
    auto c = item.Click.connect([&] { seen = item.Checked(); });
    setPopupRunner([&](QMenu& m, const QPoint&) { m.actions().value(0)->trigger(); });
    f->PopupMenu(top);
    item.Click.disconnect(c);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, marked);
    EXPECT_EQ(item.Checked(), marked);
  }
}

TEST_F(ControlsTest, PictureBoxKeepsPixelsPicturesAndRecolours) {
  auto& p = f->add<PictureBox>(QStringLiteral("FPc_BitMap"));
  p.setBorderStyle(0);
  p.setAutoRedraw(true);
  p.setAutoSize(true);
  const QImage face = LoadResPicture(131);
  p.setPicture(face);
  EXPECT_EQ(p.Width(), 16 * 15);
  EXPECT_EQ(p.ScaleHeight(), 16 * 15);
  EXPECT_EQ(p.GetPixel(0, 0), vbRGB(255, 255, 0));  // the face's transparency key
  // The recolouring the system does pixel by pixel.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (p.GetPixel(x, y) == vbRGB(255, 255, 0)) p.SetPixel(x, y, vbRGB(240, 240, 240));
  EXPECT_EQ(p.Image().pixelColor(0, 0), QColor(240, 240, 240));
  EXPECT_EQ(p.GetPixel(99, 0), -1);
  auto& target = f->add<PictureBox>(QStringLiteral("FPc_Target"));
  target.setBorderStyle(0);
  target.Move(0, 0, 118 * 15, 26 * 15);
  target.PaintPicture(LoadResPicture(701), 0, 0, target.ScaleWidth(), target.ScaleHeight());
  EXPECT_EQ(target.Image().pixelColor(0, 0), LoadResPicture(701).pixelColor(0, 0));
  int resized = 0;
  target.Resize.connect([&] { ++resized; });
  target.setWidth(3000);
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(target.Image().width(), 200);
}

TEST_F(ControlsTest, PictureBoxShowsItsWholePictureAndKeepsDrawingAtEverySize) {
  auto& p = f->add<PictureBox>(QStringLiteral("FPc_Grow"));
  p.setBorderStyle(0);
  p.setBackColor(vbRGB(0, 0, 255));
  p.Move(0, 0, 10 * 15, 10 * 15);
  QImage picture(30, 30, QImage::Format_RGB32);
  picture.fill(QColor(255, 0, 0));
  p.setPicture(picture);
  EXPECT_EQ(p.Image().size(), QSize(10, 10));
  // Growing shows more of the picture, and the back colour beyond it.
  p.Move(0, 0, 40 * 15, 40 * 15);
  EXPECT_EQ(p.Image().size(), QSize(40, 40));
  EXPECT_EQ(p.GetPixel(25, 25), vbRGB(255, 0, 0));
  EXPECT_EQ(p.GetPixel(35, 35), vbRGB(0, 0, 255));
  // What is drawn stays when the box grows and shrinks; the new area takes the back colour.
  p.SetPixel(5, 5, vbRGB(0, 255, 0));
  p.Move(0, 0, 8 * 15, 8 * 15);
  p.Move(0, 0, 50 * 15, 50 * 15);
  EXPECT_EQ(p.GetPixel(5, 5), vbRGB(0, 255, 0));
  EXPECT_EQ(p.GetPixel(25, 25), vbRGB(0, 0, 255));
  // Clearing leaves the picture at the box's size.
  p.Cls();
  EXPECT_EQ(p.GetPixel(5, 5), vbRGB(255, 0, 0));
  EXPECT_EQ(p.GetPixel(45, 45), vbRGB(0, 0, 255));
  EXPECT_EQ(p.Image().size(), QSize(50, 50));
}

// The controls a picture box holds are placed and measured from its client area, inside its border: a 3-D border
// is 2 pixels, a flat one 1, none 0. They keep their place there when the border changes, are cut off at the
// border, and a control moved into the box keeps its place in it.
TEST_F(ControlsTest, APictureBoxPlacesItsControlsInsideItsBorder) {
  struct Case {
    const char* what;
    int borderStyle;
    int appearance;
    int inset;  // pixels from the box's outer corner to its client area
  };
  const Case cases[] = {{"3-D border", 1, 1, 2}, {"flat border", 1, 0, 1}, {"no border", 0, 1, 0}};
  f->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f->window()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString k = QString::number(&c - cases);
    auto& box = f->add<PictureBox>("FPc_Box" + k);
    box.setAppearance(c.appearance);
    box.setBorderStyle(c.borderStyle);
    box.setBackColor(vbRGB(255, 255, 255));
    box.Move(300, 300, 3000, 1500);
    auto& label = f->add<Label>("FLb_In" + k, &box);
    label.Move(0, 0, 600, 300);
    EXPECT_EQ(label.widget()->mapTo(box.widget(), QPoint(0, 0)), QPoint(c.inset, c.inset));
    EXPECT_EQ(label.Left(), 0);
    EXPECT_EQ(label.Top(), 0);
    EXPECT_EQ(box.ScaleWidth(), 3000 - 2 * c.inset * 15);
    EXPECT_EQ(box.ScaleHeight(), 1500 - 2 * c.inset * 15);

    // Placed before the border is set (as a window's set-up may do), a control keeps its place in the client area.
    auto& early = f->add<PictureBox>("FPc_Early" + k);
    early.setBorderStyle(0);
    early.Move(300, 2000, 3000, 1500);
    auto& inEarly = f->add<Label>("FLb_Early" + k, &early);
    inEarly.Move(150, 90, 600, 300);
    early.setAppearance(c.appearance);
    early.setBorderStyle(c.borderStyle);
    EXPECT_EQ(inEarly.Left(), 150);
    EXPECT_EQ(inEarly.Top(), 90);
    EXPECT_EQ(inEarly.widget()->mapTo(early.widget(), QPoint(0, 0)), QPoint(c.inset + 10, c.inset + 6));

    // A control never moved starts at the corner of the client area, and stays there whole when the border goes
    // (a framed group's title box is set up so).
    auto& bare0 = f->add<PictureBox>("FPc_Bare" + k);
    bare0.setAppearance(c.appearance);
    bare0.setBorderStyle(c.borderStyle);
    auto& unmoved = f->add<Label>("FLb_Unmoved" + k, &bare0);
    EXPECT_EQ(unmoved.Left(), 0);
    EXPECT_EQ(unmoved.widget()->mapTo(bare0.widget(), QPoint(0, 0)), QPoint(c.inset, c.inset));
    bare0.setAppearance(0);
    bare0.setBorderStyle(0);
    EXPECT_EQ(unmoved.Left(), 0);
    EXPECT_EQ(unmoved.widget()->mapTo(bare0.widget(), QPoint(0, 0)), QPoint(0, 0));
    EXPECT_TRUE(unmoved.widget()->mask().isEmpty());
    bare0.setVisible(false);

    // A control larger than the box, reaching out over its edges, is cut off there and leaves the border as it was.
    auto& cover = f->add<PictureBox>("FPc_Cover" + k, &box);
    cover.setBorderStyle(0);
    cover.setBackColor(vbRGB(255, 0, 0));
    cover.Move(-300, -300, 3600, 2100);
    const QImage shot = box.widget()->grab().toImage();
    const QImage bare = early.widget()->grab().toImage();
    for (int i = 0; i < c.inset; ++i) {
      EXPECT_EQ(shot.pixelColor(i, 20), bare.pixelColor(i, 20)) << "left border, pixel " << i;
      EXPECT_EQ(shot.pixelColor(20, i), bare.pixelColor(20, i)) << "top border, pixel " << i;
      EXPECT_EQ(shot.pixelColor(shot.width() - 1 - i, 20), bare.pixelColor(bare.width() - 1 - i, 20)) << i;
    }
    EXPECT_EQ(shot.pixelColor(c.inset, c.inset), QColor(255, 0, 0));
    cover.setVisible(false);

    // Moved in from the form, a control keeps its Left and Top, now in the box's client area.
    auto& moved = f->add<Label>("FLb_Moved" + k);
    moved.Move(300, 150, 600, 300);
    moved.setContainer(&box);
    EXPECT_EQ(moved.Left(), 300);
    EXPECT_EQ(moved.Top(), 150);
    EXPECT_EQ(moved.widget()->mapTo(box.widget(), QPoint(0, 0)), QPoint(c.inset + 20, c.inset + 10));
    moved.setContainer(nullptr);
    EXPECT_EQ(moved.Left(), 300);
    EXPECT_EQ(moved.widget()->mapTo(f->clientWidget(), QPoint(0, 0)), QPoint(20, 10));
    moved.setVisible(false);

    box.setVisible(false);
    early.setVisible(false);
  }
}

// A frame, unlike a picture box, measures the controls it holds from its outer corner; a form from its client area.
TEST_F(ControlsTest, AFrameMeasuresFromItsOuterCornerAndAFormFromItsClientArea) {
  auto& frame = f->add<Frame>(QStringLiteral("FFr_Opt"));
  frame.setCaption(QStringLiteral("Options"));
  frame.Move(300, 300, 3000, 1500);
  auto& inFrame = f->add<Label>(QStringLiteral("FLb_InFrame"), &frame);
  inFrame.Move(0, 0, 600, 300);
  EXPECT_EQ(inFrame.widget()->mapTo(frame.widget(), QPoint(0, 0)), QPoint(0, 0));
  EXPECT_EQ(inFrame.Left(), 0);
  auto& onForm = f->add<Label>(QStringLiteral("FLb_OnForm"));
  onForm.Move(0, 0, 600, 300);
  EXPECT_EQ(onForm.widget()->mapTo(f->clientWidget(), QPoint(0, 0)), QPoint(0, 0));
  EXPECT_EQ(onForm.Top(), 0);
}

TEST_F(ControlsTest, StatusBarPanelsLayOutWithSpringsAndContents) {
  auto& sb = f->add<StatusBar>(QStringLiteral("FSb_Info"));
  sb.Move(0, 0, 6000, 300);  // 400 px
  Panel& p1 = sb.Panels().Item(1);
  p1.setWidth(1500);
  Panel& p2 = sb.Panels().Add(std::nullopt, QStringLiteral("mark"), QStringLiteral("★"));
  p2.setAutoSize(2);
  p2.setMinWidth(150);
  Panel& p3 = sb.Panels().Add();
  p3.setWidth(750);
  Panel& p4 = sb.Panels().Add();
  p4.setAutoSize(1);
  p4.setMinWidth(300);
  sb.Refresh();
  EXPECT_EQ(p1.Left(), 0);
  EXPECT_EQ(p2.Left(), 1500);
  EXPECT_EQ(p3.Left(), p2.Left() + p2.Width());
  EXPECT_EQ(p4.Left() + p4.Width(), 6000);  // the spring takes the rest
  p3.setVisible(false);
  EXPECT_EQ(p3.Width(), 0);
  EXPECT_EQ(p4.Left() + p4.Width(), 6000);
  EXPECT_EQ(sb.Panels().find(QStringLiteral("MARK")), &p2);
  EXPECT_THROW(sb.Panels().Item(5), vb::Error);
}

TEST_F(ControlsTest, ToolbarButtonsByKeyWithSeparatorsAndClicks) {
  auto& il = f->add<ImageList>(QStringLiteral("FIm_Menu1"));
  il.ListImages().Add(std::nullopt, QStringLiteral("Copy"), LoadResPicture(131));
  auto& tb = f->add<Toolbar>(QStringLiteral("FTb_FncBt"));
  tb.Move(0, 0, 6000, 450);
  tb.setImageList(&il);
  auto& b1 = tb.Buttons().Add(std::nullopt, QStringLiteral("B_Copy"), {}, 0, QStringLiteral("Copy"));
  tb.Buttons().Add(std::nullopt, {}, {}, 3);
  auto& b3 = tb.Buttons().Add(std::nullopt, QStringLiteral("B_Help"));
  b1.setToolTipText(QStringLiteral("コピー"));
  b3.setTag(QStringLiteral("272"));
  EXPECT_EQ(b1.Left(), 0);
  EXPECT_EQ(b1.Width(), 23 * 15);
  EXPECT_EQ(tb.Buttons().Item(2).Width(), 8 * 15);
  EXPECT_EQ(b3.Left(), (23 + 8) * 15);
  b1.setVisible(false);
  EXPECT_EQ(b3.Left(), 8 * 15);
  b1.setVisible(true);
  QStringList clicked;
  tb.ButtonClick.connect([&](ToolButton& b) { clicked << b.Key(); });
  f->Show();
  QTest::mouseClick(tb.innerWindow(), Qt::LeftButton, {}, QPoint(5 + b3.Left() / 15, 10));
  QTest::mouseClick(tb.innerWindow(), Qt::LeftButton, {}, QPoint(23 + 3, 10));  // the separator
  b3.setEnabled(false);
  tb.click(b3);
  EXPECT_EQ(clicked, QStringList{QStringLiteral("B_Help")});
  EXPECT_EQ(&tb.Buttons().Item(QStringLiteral("b_copy")), &b1);
  EXPECT_THROW(tb.Buttons().Item(QStringLiteral("B_None")), vb::Error);
  EXPECT_THROW(tb.Buttons().Add(std::nullopt, QStringLiteral("B_Copy")), vb::Error);
  // The system finds the button window by its class under the toolbar's window.
  const qintptr inner = win32::FindWindowEx(tb.hWnd(), 0, QStringLiteral("msvb_lib_toolbar"), {});
  EXPECT_NE(inner, 0);
  EXPECT_EQ(inner, windowHandleOf(tb.innerWindow()));
}

// A toolbar button is drawn hot under the pointer and down while pressed with the pointer on it: a disabled button
// is neither, and a pressed button comes up while the held pointer is off it and goes down again back on it.
TEST_F(ControlsTest, ToolbarButtonsAreDrawnHotAndDownOnlyWhenEnabledAndUnderThePointer) {
  auto& tb = f->add<Toolbar>(QStringLiteral("FTb_FncBt"));
  tb.Move(0, 0, 6000, 450);
  auto& on = tb.Buttons().Add(std::nullopt, QStringLiteral("B_On"));
  auto& off = tb.Buttons().Add(std::nullopt, QStringLiteral("B_Off"));
  off.setEnabled(false);
  std::map<QString, std::pair<bool, bool>> drawn;  // key: hot, down
  tb.setButtonPainter([&](QPainter&, const QRect&, ToolButton& b, bool hot, bool down) {
    drawn[b.Key()] = {hot, down};
    return true;
  });
  f->Show();
  QWidget* inner = tb.innerWindow();
  const QPoint onButton(on.Left() / 15 + 5, 10), offButton(off.Left() / 15 + 5, 10), away(300, 10);
  const auto state = [&](const QString& key) {
    inner->repaint();
    return drawn[key];
  };
  using HotDown = std::pair<bool, bool>;
  QTest::mouseMove(inner, offButton);
  EXPECT_EQ(state(QStringLiteral("B_Off")), HotDown(false, false)) << "disabled, pointer on it";
  QTest::mousePress(inner, Qt::LeftButton, {}, offButton);
  EXPECT_EQ(state(QStringLiteral("B_Off")), HotDown(false, false)) << "disabled, pressed";
  QTest::mouseRelease(inner, Qt::LeftButton, {}, offButton);
  QTest::mouseMove(inner, onButton);
  EXPECT_EQ(state(QStringLiteral("B_On")), HotDown(true, false)) << "enabled, pointer on it";
  QTest::mousePress(inner, Qt::LeftButton, {}, onButton);
  EXPECT_EQ(state(QStringLiteral("B_On")), HotDown(true, true)) << "enabled, pressed";
  QTest::mouseMove(inner, away);
  EXPECT_FALSE(state(QStringLiteral("B_On")).second) << "held, pointer dragged off it";
  QTest::mouseMove(inner, onButton);
  EXPECT_TRUE(state(QStringLiteral("B_On")).second) << "held, pointer back on it";
  QTest::mouseRelease(inner, Qt::LeftButton, {}, onButton);
  EXPECT_EQ(state(QStringLiteral("B_On")), HotDown(true, false)) << "released";
}

// A toolbar is flat: the picture box it stands on shows above and between its buttons. A button stands on its own
// face colour (the toolbar's back colour), which shows through what the button's picture leaves transparent (the
// image list's mask colour), whether the button is enabled or disabled (drawn grey).
TEST_F(ControlsTest, AToolbarShowsWhatItStandsOnAroundItsButtonsAndThroughTheirFaces) {
  const QColor ground(200, 30, 40);
  auto& box = f->add<PictureBox>(QStringLiteral("FPc_FncBt"));
  box.setBorderStyle(0);
  box.Move(0, 0, 6000, 450);
  box.setBackColor(vbRGB(200, 30, 40));
  // A 16 x 16 face: a green tile with the mask colour (yellow) at its corners and around it.
  QImage face(16, 16, QImage::Format_RGB32);
  face.fill(QColor(255, 255, 0));
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 14; ++x) face.setPixelColor(x, y, QColor(0, 160, 0));
  auto& il = f->add<ImageList>(QStringLiteral("FIm_TlBar"));
  il.ListImages().Add(std::nullopt, QStringLiteral("Face"), face);
  auto& tb = f->add<Toolbar>(QStringLiteral("FTb_FncBt"), &box);
  tb.Move(0, 0, 6000, 450);
  tb.setImageList(&il);
  auto& on = tb.Buttons().Add(std::nullopt, QStringLiteral("B_On"), {}, 0, QStringLiteral("Face"));
  tb.Buttons().Add(std::nullopt, {}, {}, 3);
  auto& off = tb.Buttons().Add(std::nullopt, QStringLiteral("B_Off"), {}, 0, QStringLiteral("Face"));
  off.setEnabled(false);
  f->Show();
  const QImage shot = box.widget()->grab().toImage();
  const int barWidth = (off.Left() + off.Width()) / 15;
  const int buttonHeight = tb.ButtonHeight() / 15;
  const QColor buttonFace = toQColor(tb.BackColor());
  ASSERT_NE(buttonFace, ground);
  for (int x = 0; x < barWidth; ++x)
    for (int y = 0; y < 2; ++y) EXPECT_EQ(shot.pixelColor(x, y), ground) << "above the buttons, pixel " << x << "," << y;
  struct Case {
    const char* what;
    ToolButton& button;
  } cases[] = {{"enabled", on}, {"disabled", off}};
  for (const Case& c : cases) {
    const int left = c.button.Left() / 15, width = c.button.Width() / 15;
    int tile = 0, black = 0, yellow = 0;
    for (int y = 2; y < 2 + buttonHeight; ++y)
      for (int x = left; x < left + width; ++x) {
        const QColor p = shot.pixelColor(x, y);
        black += p == QColor(0, 0, 0);
        yellow += p.red() > 200 && p.green() > 200 && p.blue() < 100;
        tile += p != buttonFace;
      }
    EXPECT_EQ(tile, 12 * 12) << c.what << ": only the face's tile covers the button";
    EXPECT_EQ(black, 0) << c.what;
    EXPECT_EQ(yellow, 0) << c.what;
  }
  // The separator between them is the ground as well.
  const int gap = (on.Left() + on.Width()) / 15;
  EXPECT_EQ(shot.pixelColor(gap + 1, 12), ground);
}

TEST_F(ControlsTest, ImageListKeysAndCollectionErrors) {
  auto& il = f->add<ImageList>(QStringLiteral("FIm_Menu1"));
  for (const QString& key : {QStringLiteral("C_Module"), QStringLiteral("C_SubP")})
    il.ListImages().Add(std::nullopt, key, *iconByKey(key));
  EXPECT_EQ(il.ListImages().Item(QStringLiteral("c_subp")).Index(), 2);
  EXPECT_EQ(il.ListImages().Item(1).Key(), QStringLiteral("C_Module"));
  struct Case {
    const char* what;
    std::function<void()> act;
    int err;
  } cases[] = {
      {"missing key", [&] { il.ListImages().Item(QStringLiteral("C_None")); }, 35601},
      {"index 0", [&] { il.ListImages().Item(0); }, 35600},
      {"duplicate key", [&] { il.ListImages().Add(std::nullopt, QStringLiteral("C_MODULE"), {}); }, 35602},
  };
  for (const Case& c : cases) {
    try {
      c.act();
      ADD_FAILURE() << c.what;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), c.err) << c.what;
    }
  }
}

TEST_F(ControlsTest, ShapeAndLineDrawInTheirColours) {
  auto& pic = f->add<PictureBox>(QStringLiteral("FPc_Area"));
  pic.setBorderStyle(0);
  pic.Move(0, 0, 1500, 1500);
  pic.setBackColor(vbRGB(255, 255, 255));
  auto& ln = f->add<Line>(QStringLiteral("FSp_Line1"), &pic);
  ln.setBorderColor(vbRGB(255, 0, 0));
  ln.setX1(150);
  ln.setY1(300);
  ln.setX2(1350);
  ln.setY2(300);
  auto& sh = f->add<Shape>(QStringLiteral("SP1"), &pic);
  sh.Move(150, 600, 600, 450);
  sh.setBorderStyle(6);
  sh.setBorderWidth(2);
  sh.setBorderColor(vbRGB(0, 0, 255));
  f->Show();
  const QImage shot = pic.widget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(50, 20), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(10, 50), QColor(0, 0, 255));  // left edge of the shape
  EXPECT_EQ(shot.pixelColor(25, 55), QColor(255, 255, 255));
  EXPECT_TRUE(sh.widget()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(ControlsTest, MouseEventsComeInTwipsInTheirOrderAndInputMethodTextPassesKeyPress) {
  f->Show();
  auto& l = f->add<Label>(QStringLiteral("FLb_Status"));
  l.Move(300, 300, 1500, 300);
  auto& p = f->add<PictureBox>(QStringLiteral("FPc_SbBar"));
  p.setBorderStyle(0);
  p.Move(3000, 0, 90, 3000);
  QStringList log;
  for (Control* c : {static_cast<Control*>(&l), static_cast<Control*>(&p)}) {
    const QString n = c->Name();
    c->MouseDown.connect([&log, n](int b, int s, double x, double y) {
      log << QStringLiteral("%1 down %2 %3 %4 %5").arg(n).arg(b).arg(s).arg(x).arg(y);
    });
    c->MouseUp.connect([&log, n](int b, int, double, double) { log << QStringLiteral("%1 up %2").arg(n).arg(b); });
    c->Click.connect([&log, n] { log << n + QStringLiteral(" click"); });
  }
  p.MouseMove.connect([&log](int b, int, double x, double y) { log << QStringLiteral("move %1 %2 %3").arg(b).arg(x).arg(y); });
  QTest::mouseClick(l.widget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(4, 6));
  QTest::mouseClick(p.widget(), Qt::RightButton, {}, QPoint(2, 100));
  QTest::mouseMove(p.widget(), QPoint(3, 50));
  EXPECT_EQ(log, (QStringList{"FLb_Status down 1 1 60 90", "FLb_Status up 1", "FLb_Status click",
                              "FPc_SbBar down 2 0 30 1500", "FPc_SbBar up 2", "FPc_SbBar click", "move 0 45 750"}));

  // The digits-only filter of the system's text boxes also holds for text an input method commits.
  auto& t = f->add<TextBox>(QStringLiteral("FTx_Num"));
  t.KeyPress.connect([](int& a) {
    if (a < '0' || a > '9') a = 0;
  });
  t.SetFocus();
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("1あ2３"));
  QApplication::sendEvent(t.widget(), &commit);
  EXPECT_EQ(t.Text(), QStringLiteral("12"));
}

// A label never takes the focus, and a click on one gives none to the boxes that hold it, however the window set
// them out of the tab order and whenever the label came into them; a picture box in the tab order takes it.
TEST_F(ControlsTest, AClickOnALabelLeavesTheFocusWhereItWas) {
  auto& text = f->add<TextBox>(QStringLiteral("FTx_Find"));
  text.Move(0, 3000, 3000, 300);
  auto& strip = f->add<PictureBox>(QStringLiteral("FPc_CmdLB"));
  strip.Move(0, 0, 6000, 600);
  strip.setTabStop(false);
  auto& inStrip = f->add<Label>(QStringLiteral("FLb_Copy"), &strip);  // after the strip left the tab order
  auto& frame = f->add<Frame>(QStringLiteral("FFr_Opt"));
  frame.Move(0, 900, 6000, 1500);
  auto& inner = f->add<PictureBox>(QStringLiteral("FPc_Inner"), &frame);
  inner.Move(100, 300, 3000, 900);
  auto& nested = f->add<Label>(QStringLiteral("FLb_Nested"), &inner);
  auto& onForm = f->add<Label>(QStringLiteral("FLb_Status"));
  onForm.Move(6500, 0, 1500, 300);
  auto& moved = f->add<Label>(QStringLiteral("FLb_Moved"));
  auto& other = f->add<PictureBox>(QStringLiteral("FPc_Other"));
  other.Move(6500, 900, 1500, 900);
  other.setTabStop(false);
  moved.setContainer(&other);
  for (Control* c : f->Controls.all())
    if (c != &text) c->setTabStop(false);  // as the window set-up leaves only the boxes of text in the tab order
  for (Label* l : {&inStrip, &nested, &onForm, &moved}) {
    l->setCaption(QStringLiteral("  Copy(&C)  "));
    l->Move(l->Left(), 0, 1200, 300);
  }
  f->Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f->window()));
  QStringList clicked;
  // The boxes that hold a label hear nothing of a click on it: no press, release or click of their own.
  QStringList heard;
  for (Control* box : std::initializer_list<Control*>{&strip, &frame, &inner, &other}) {
    box->Click.connect([&heard, box] { heard << box->Name() + QStringLiteral(" click"); });
    box->MouseDown.connect([&heard, box](int, int, double, double) { heard << box->Name() + QStringLiteral(" down"); });
    box->MouseUp.connect([&heard, box](int, int, double, double) { heard << box->Name() + QStringLiteral(" up"); });
  }
  for (Label* l : {&inStrip, &nested, &onForm, &moved}) {
    SCOPED_TRACE(l->Name().toStdString());
    l->Click.connect([&clicked, l] { clicked << l->Name(); });
    text.SetFocus();
    ASSERT_EQ(QApplication::focusWidget(), text.widget());
    QTest::mouseClick(l->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(QApplication::focusWidget(), text.widget());
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_TRUE(heard.isEmpty()) << heard.join(u',').toStdString();
    clicked.clear();
    heard.clear();
  }
  auto& pad = f->add<PictureBox>(QStringLiteral("FPc_Pad"));
  pad.Move(6500, 2000, 1500, 900);
  pad.setTabStop(true);
  text.SetFocus();
  QTest::mouseClick(pad.widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(QApplication::focusWidget(), pad.widget());
}

TEST_F(ControlsTest, AppKeepsTheVersionItIsGiven) {
  App::setVersion(7, 1, 17);
  EXPECT_EQ(QStringLiteral("%1.%2.%3").arg(App::Major()).arg(App::Minor()).arg(App::Revision()), QStringLiteral("7.1.17"));
  App::setLocation(QStringLiteral("/opt/vyx"), QStringLiteral("VyxAcs"));
  EXPECT_EQ(App::Path(), QStringLiteral("/opt/vyx"));
  EXPECT_EQ(App::Title(), QStringLiteral("VyxAcs"));
  App::reset();
  EXPECT_EQ(App::Major(), 0);
  EXPECT_FALSE(App::EXEName().isEmpty());
}

TEST_F(ControlsTest, AKeyLeftUnhandledByAnInnerWidgetIsHeardOnce) {
  auto& c = f->add<ComboBox>(QStringLiteral("FCb_Find"));
  for (const char* s : {"a", "b"}) c.AddItem(QString::fromLatin1(s));
  auto& lv = f->add<ListView>(QStringLiteral("FLv_List"));
  lv.ColumnHeaders().Add(std::nullopt, {}, QStringLiteral("x"));
  f->Show();
  QStringList log;
  c.KeyDown.connect([&](int& k, int) { log << QStringLiteral("combo%1").arg(k); });
  lv.MouseDown.connect([&](int, int, double, double) { log << QStringLiteral("list down"); });
  QTest::keyClick(static_cast<QComboBox*>(c.widget())->lineEdit(), Qt::Key_F7);
  QTest::mouseClick(lv.view()->viewport(), Qt::LeftButton, {}, QPoint(20, 40));  // empty area
  EXPECT_EQ(log, (QStringList{"combo118", "list down"}));
}

// Tab moves the focus on to the next control; it reaches no KeyPress handler and types nothing.
TEST_F(ControlsTest, TabMovesTheFocusOnAndIsNoTypedCharacter) {
  auto& a = f->add<TextBox>(QStringLiteral("FTx_First"));
  auto& b = f->add<TextBox>(QStringLiteral("FTx_Second"));
  a.Move(0, 0, 1500, 300);
  b.Move(0, 600, 1500, 300);
  f->Show();
  QApplication::setActiveWindow(f->window());
  QList<int> typed;
  a.KeyPress.connect([&](int& k) { typed << k; });
  a.SetFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(a.widget()->hasFocus());
  QTest::keyClick(a.widget(), Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_TRUE(b.widget()->hasFocus());
  EXPECT_EQ(typed, QList<int>());
  EXPECT_EQ(a.Text(), QString());
}

TEST_F(ControlsTest, ALabelsAmpersandMarksTheAccessKeyAndTwoShowOne) {
  auto& l = f->add<Label>(QStringLiteral("FLb_Cap"));
  l.setAutoSize(true);
  const auto width = [&](const QString& caption, bool mnemonic) {
    l.setUseMnemonic(mnemonic);
    l.setCaption(caption);
    return l.Width();
  };
  const int literal = width(QStringLiteral("設定(&S)"), false);
  const int marked = width(QStringLiteral("設定(&S)"), true);
  EXPECT_EQ(l.Caption(), QStringLiteral("設定(&S)"));  // the caption reads back as given
  EXPECT_LT(marked, literal);                           // the "&" itself is not drawn
  EXPECT_NEAR(marked, width(QStringLiteral("設定(S)"), true), 30);
  EXPECT_NEAR(width(QStringLiteral("A&&B"), true), width(QStringLiteral("A&B"), false), 30);
}

namespace {
// How many pixels of the grab have exactly this colour.
int pixelsOf(const QImage& img, const QColor& c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == c;
  return n;
}
}  // namespace

TEST_F(ControlsTest, ADisabledControlWritesItsCaptionInGreyTextAndKeepsItsBackColour) {
  const QColor red(255, 0, 0), blue(0, 0, 255), grey = toQColor(kSystemColour | 17), back(255, 255, 200);
  struct Case {
    const char* kind;
    std::function<Control&(const QString&)> make;
  };
  const Case cases[] = {
      {"label", [&](const QString& n) -> Control& { auto& c = f->add<Label>(n); c.setCaption("WWWW"); return c; }},
      {"check box", [&](const QString& n) -> Control& { auto& c = f->add<CheckBox>(n); c.setCaption("WWWW"); return c; }},
      {"option", [&](const QString& n) -> Control& { auto& c = f->add<OptionButton>(n); c.setCaption("WWWW"); return c; }},
      {"button", [&](const QString& n) -> Control& { auto& c = f->add<CommandButton>(n); c.setCaption("WWWW"); return c; }},
  };
  f->Show();
  int i = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    Control& c = k.make(QStringLiteral("FCt_%1").arg(++i));
    c.Move(0, 0, 3000, 900);
    c.Font().setSize(20);
    c.Font().setBold(true);
    c.setForeColor(vbRGB(255, 0, 0));
    c.setBackColor(vbRGB(255, 255, 200));
    QWidget* w = c.widget();
    const QImage on = w->grab().toImage();
    EXPECT_GT(pixelsOf(on, red), 0);

    c.setEnabled(false);
    const QImage off = w->grab().toImage();
    EXPECT_EQ(pixelsOf(off, red), 0);
    EXPECT_GT(pixelsOf(off, grey), 0);
    const QPalette p = w->palette();
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
      EXPECT_EQ(p.color(QPalette::Disabled, role).name(), grey.name());
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Window).name(), back.name());
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Button).name(), back.name());

    // A fore colour set while disabled shows only once the control is enabled again.
    c.setForeColor(vbRGB(0, 0, 255));
    const QImage still = w->grab().toImage();
    EXPECT_EQ(pixelsOf(still, blue), 0);
    EXPECT_GT(pixelsOf(still, grey), 0);
    c.setEnabled(true);
    EXPECT_GT(pixelsOf(w->grab().toImage(), blue), 0);
    c.Move(0, 0, 0, 0);
  }
}

// A drop-down list shows its entry in a flat field of its back colour, enabled or not, with its text in its fore
// colour; an editable box's field takes the back colour too.
TEST_F(ControlsTest, AComboBoxFieldIsPaintedFlatInItsBackColour) {
  struct Case {
    const char* what;
    int style;
    qint64 back;
    bool enabled;
  };
  const Case cases[] = {
      {"drop-down list, light cyan", 2, vbRGB(224, 255, 255), true},
      {"drop-down list, white", 2, vbRGB(255, 255, 255), true},
      {"drop-down list, disabled", 2, vbRGB(255, 255, 200), false},
      {"drop-down combo", 0, vbRGB(224, 255, 255), true},
  };
  f->Show();
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& box = f->add<ComboBox>(QStringLiteral("FCx_Kind%1").arg(++i));
    box.setStyle(c.style);
    box.Move(0, 0, 3000, 330);
    box.AddItem(QStringLiteral("Sub"));
    box.setCurSel(0);
    box.setForeColor(vbRGB(255, 0, 0));
    box.setBackColor(c.back);
    box.setEnabled(c.enabled);
    auto* combo = static_cast<QComboBox*>(box.widget());
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    const QImage shot = combo->grab().toImage();
    QSet<QRgb> seen;
    for (int x = field.center().x(); x < field.right() - 2; x += 3)
      for (int y = field.top() + 3; y <= field.bottom() - 3; ++y) seen << (shot.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(seen, QSet<QRgb>{toQColor(c.back).rgb() & 0xFFFFFF});
    if (c.enabled) {
      EXPECT_GT(pixelsOf(shot, QColor(255, 0, 0)), 0);
    }
    box.setVisible(false);
  }
}

namespace {
// The colours drawn over a patch inside a control, away from its border, its text and a combo box's drop button.
QSet<QRgb> fieldColours(Control& c) {
  QWidget* w = c.widget();
  QRect patch(w->width() / 2 - 3, w->height() * 3 / 4 - 1, 7, 3);
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    patch.moveCenter(field.center());
  }
  const QImage shot = w->grab().toImage();
  QSet<QRgb> seen;
  for (int x = patch.left(); x <= patch.right(); ++x)
    for (int y = patch.top(); y <= patch.bottom(); ++y) seen << (shot.pixel(x, y) & 0xFFFFFF);
  return seen;
}
QRgb rgbOf(qint64 vbColour) { return toQColor(vbColour).rgb() & 0xFFFFFF; }
}  // namespace

// A control made without a colour has its kind's default, read back and drawn: the entry and list controls the
// window colour (system colour 5, white) with window text (8), whatever the form's colour; the others the button face
// (15) with button text (18).
TEST_F(ControlsTest, AControlWithoutAColourHasItsKindsDefault) {
  const qint64 window = kSystemColour | 5, windowText = kSystemColour | 8;
  const qint64 face = kSystemColour | 15, buttonText = kSystemColour | 18;
  struct Case {
    const char* kind;
    std::function<Control&(const QString&)> make;
    qint64 back, fore;
    bool drawn;  // the back colour fills the control's inside
  };
  const Case cases[] = {
      {"text box", [&](const QString& n) -> Control& { return f->add<TextBox>(n); }, window, windowText, true},
      {"multi-line text box", [&](const QString& n) -> Control& { auto& t = f->add<TextBox>(n); t.setMultiLine(true); return t; },
       window, windowText, true},
      {"combo box", [&](const QString& n) -> Control& { return f->add<ComboBox>(n); }, window, windowText, true},
      {"drop-down list", [&](const QString& n) -> Control& { auto& c = f->add<ComboBox>(n); c.setStyle(2); return c; },
       window, windowText, true},
      {"list box", [&](const QString& n) -> Control& { return f->add<ListBox>(n); }, window, windowText, true},
      {"rich-text box", [&](const QString& n) -> Control& { return f->add<RichTextBox>(n); }, window, windowText, true},
      {"list view", [&](const QString& n) -> Control& { return f->add<ListView>(n); }, window, windowText, true},
      {"tree view", [&](const QString& n) -> Control& { return f->add<TreeView>(n); }, window, windowText, true},
      {"picture box", [&](const QString& n) -> Control& { return f->add<PictureBox>(n); }, face, buttonText, true},
      {"label", [&](const QString& n) -> Control& { return f->add<Label>(n); }, face, buttonText, false},
      {"command button", [&](const QString& n) -> Control& { return f->add<CommandButton>(n); }, face, buttonText, false},
      {"frame", [&](const QString& n) -> Control& { return f->add<Frame>(n); }, face, buttonText, false},
      {"check box", [&](const QString& n) -> Control& { return f->add<CheckBox>(n); }, face, buttonText, false},
      {"option button", [&](const QString& n) -> Control& { return f->add<OptionButton>(n); }, face, buttonText, false},
  };
  f->setBackColor(vbRGB(247, 244, 234));
  f->Show();
  int i = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    Control& c = k.make(QStringLiteral("FCt_%1").arg(++i));
    c.Move(0, 0, 2400, qobject_cast<QComboBox*>(c.widget()) ? 330 : 1500);
    EXPECT_EQ(c.BackColor(), k.back);
    EXPECT_EQ(c.ForeColor(), k.fore);
    if (k.drawn) {
      EXPECT_EQ(fieldColours(c), QSet<QRgb>{rgbOf(k.back)});
    }
    c.setVisible(false);
  }
  // An opaque shape is filled with the window colour until it is given one.
  auto& shape = f->add<Shape>(QStringLiteral("FSh_Box"));
  EXPECT_EQ(shape.BackColor(), window);
}

// A colour set on an entry or list control wins over the default: kept when a text box turns multi-line, by a loaded
// element of the control's array, when the control is disabled, and when the form takes another colour.
TEST_F(ControlsTest, AColourSetOnAControlWinsOverItsKindsDefault) {
  const qint64 yellow = vbRGB(255, 255, 192), cyan = vbRGB(224, 255, 255);
  f->Show();
  auto& box = f->add<TextBox>(QStringLiteral("FTx_Text"));
  box.Move(0, 0, 2400, 1500);
  box.setBackColor(yellow);
  box.setMultiLine(true);
  EXPECT_EQ(box.BackColor(), yellow);
  EXPECT_EQ(fieldColours(box), QSet<QRgb>{rgbOf(yellow)}) << "multi-line";
  box.setEnabled(false);
  EXPECT_EQ(fieldColours(box), QSet<QRgb>{rgbOf(yellow)}) << "disabled";

  auto& first = f->addElement<ListView>(QStringLiteral("FLv_List"), 0);
  first.Move(0, 1500, 2400, 1500);
  first.setBackColor(cyan);
  Control& loaded = f->LoadElement(QStringLiteral("FLv_List"), 1);
  EXPECT_EQ(loaded.BackColor(), cyan);
  EXPECT_EQ(fieldColours(loaded), QSet<QRgb>{rgbOf(cyan)}) << "loaded element";

  auto& list = f->add<ListBox>(QStringLiteral("FLx_List"));
  list.Move(2400, 0, 2400, 1500);
  list.setBackColor(yellow);
  f->setBackColor(vbRGB(64, 64, 64));
  EXPECT_EQ(fieldColours(list), QSet<QRgb>{rgbOf(yellow)}) << "after the form's colour changed";
  EXPECT_EQ(fieldColours(box), QSet<QRgb>{rgbOf(yellow)}) << "after the form's colour changed";
}

// A disabled picture box or frame takes the input from the controls it holds but leaves their look alone; a control
// disabled itself still turns grey.
// Enabled reads the control's own setting: inside a disabled container a control still answers True (the container
// only blocks its input), one disabled itself answers False, and an element loaded meanwhile takes over its first
// element's own setting, so it takes input once the container is enabled again.
TEST_F(ControlsTest, EnabledAnswersTheControlsOwnSettingInsideADisabledContainer) {
  auto& box = f->add<PictureBox>(QStringLiteral("FPc_CmdBt"));
  box.Move(0, 0, 6000, 3000);
  auto& button = f->addElement<CommandButton>(QStringLiteral("FBt_Cmd"), 0, &box);
  auto& text = f->add<TextBox>(QStringLiteral("FTx_Word"), &box);
  auto& own = f->add<CheckBox>(QStringLiteral("FCk_Own"), &box);
  button.Move(0, 0, 1200, 400);
  text.Move(0, 600, 1200, 400);
  own.Move(0, 1200, 1200, 400);
  own.setEnabled(false);
  f->Show();
  box.setEnabled(false);
  EXPECT_FALSE(box.Enabled());
  EXPECT_TRUE(button.Enabled());
  EXPECT_TRUE(text.Enabled());
  EXPECT_FALSE(own.Enabled());
  auto& second = static_cast<CommandButton&>(f->LoadElement(QStringLiteral("FBt_Cmd"), 1));
  EXPECT_TRUE(second.Enabled());
  // The container still blocks the input of the controls that read True.
  QTest::keyClicks(text.widget(), QStringLiteral("xy"));
  EXPECT_EQ(text.Text(), QString());
  box.setEnabled(true);
  EXPECT_TRUE(second.Enabled());
  EXPECT_TRUE(second.widget()->isEnabled());
  EXPECT_FALSE(own.Enabled());
  button.setEnabled(false);
  box.setEnabled(false);
  box.setEnabled(true);
  EXPECT_FALSE(button.Enabled());  // its own setting survives the container's round trip
}

TEST_F(ControlsTest, ADisabledContainerBlocksItsControlsButKeepsTheirLook) {
  const QColor red(255, 0, 0), grey = toQColor(kSystemColour | 17);
  struct Case {
    const char* container;
    std::function<Control&(const QString&)> make;
  };
  const Case cases[] = {
      {"picture box", [&](const QString& n) -> Control& { return f->add<PictureBox>(n); }},
      {"frame", [&](const QString& n) -> Control& { return f->add<Frame>(n); }},
  };
  f->Show();
  int i = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.container);
    Control& box = k.make(QStringLiteral("FPc_Words%1").arg(++i));
    box.Move(0, 0, 6000, 3600);
    auto& text = f->add<TextBox>(QStringLiteral("FTx_Word%1").arg(i), &box);
    auto& check = f->add<CheckBox>(QStringLiteral("FCk_Word%1").arg(i), &box);
    auto& label = f->add<Label>(QStringLiteral("FLb_Word%1").arg(i), &box);
    auto& own = f->add<TextBox>(QStringLiteral("FTx_Own%1").arg(i), &box);
    text.setText(QStringLiteral("WWWW"));
    own.setText(QStringLiteral("WWWW"));
    check.setCaption(QStringLiteral("WWWW"));
    label.setCaption(QStringLiteral("WWWW"));
    int top = 150;
    for (Control* c : std::initializer_list<Control*>{&text, &check, &label, &own}) {
      c->Move(150, top, 3000, 600);
      top += 750;
      c->Font().setSize(20);
      c->Font().setBold(true);
      c->setForeColor(vbRGB(255, 0, 0));
    }
    own.setEnabled(false);
    box.setEnabled(false);

    for (Control* c : std::initializer_list<Control*>{&text, &check, &label}) {
      SCOPED_TRACE(c->Name().toStdString());
      const QImage img = c->widget()->grab().toImage();
      EXPECT_GT(pixelsOf(img, red), 0);
      EXPECT_EQ(pixelsOf(img, grey), 0);
    }
    const QImage ownImg = own.widget()->grab().toImage();
    EXPECT_EQ(pixelsOf(ownImg, red), 0);
    EXPECT_GT(pixelsOf(ownImg, grey), 0);

    // No typing and no clicks get through.
    QTest::mouseClick(check.widget(), Qt::LeftButton, {}, QPoint(8, check.widget()->height() / 2));
    EXPECT_EQ(check.Value(), 0);
    QTest::keyClicks(text.widget(), QStringLiteral("xy"));
    EXPECT_EQ(text.Text(), QStringLiteral("WWWW"));

    // Enabled again, the container's controls take input, and the control disabled itself stays grey.
    box.setEnabled(true);
    QTest::mouseClick(check.widget(), Qt::LeftButton, {}, QPoint(8, check.widget()->height() / 2));
    EXPECT_EQ(check.Value(), 1);
    EXPECT_GT(pixelsOf(own.widget()->grab().toImage(), grey), 0);
    box.setVisible(false);
  }
}

// A control disabled while its container is disabled already turns grey at once, and one enabled again while its
// container stays disabled takes back its fore colour: its look follows its own setting however the container stood.
TEST_F(ControlsTest, AControlDisabledInsideADisabledContainerTurnsGreyAtOnce) {
  const QColor red(255, 0, 0), grey = toQColor(kSystemColour | 17);
  struct Case {
    const char* container;
    std::function<Control*(const QString&)> make;  // null: the form itself is the container
  };
  const Case cases[] = {
      {"picture box", [&](const QString& n) -> Control* { return &f->add<PictureBox>(n); }},
      {"frame", [&](const QString& n) -> Control* { return &f->add<Frame>(n); }},
      {"form", [&](const QString&) -> Control* { return nullptr; }},
  };
  f->Show();
  int i = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.container);
    Control* box = k.make(QStringLiteral("FPc_Shown%1").arg(++i));
    if (box) box->Move(0, 0, 6000, 3600);
    auto& check = f->add<CheckBox>(QStringLiteral("FCk_Shown%1").arg(i), box);
    auto& option = f->add<OptionButton>(QStringLiteral("FOp_Shown%1").arg(i), box);
    check.setCaption(QStringLiteral("WWWW"));
    option.setCaption(QStringLiteral("WWWW"));
    int top = 150;
    for (Control* c : std::initializer_list<Control*>{&check, &option}) {
      c->Move(150, top, 3000, 600);
      top += 750;
      c->Font().setSize(20);
      c->Font().setBold(true);
      c->setForeColor(vbRGB(255, 0, 0));
    }
    const auto setContainerEnabled = [&](bool v) { box ? box->setEnabled(v) : f->setEnabled(v); };
    setContainerEnabled(false);
    for (Control* c : std::initializer_list<Control*>{&check, &option}) {
      SCOPED_TRACE(c->Name().toStdString());
      c->setEnabled(false);
      const QImage off = c->widget()->grab().toImage();
      EXPECT_EQ(pixelsOf(off, red), 0);
      EXPECT_GT(pixelsOf(off, grey), 0);
      c->setEnabled(true);
      const QImage back = c->widget()->grab().toImage();
      EXPECT_GT(pixelsOf(back, red), 0);
      EXPECT_EQ(pixelsOf(back, grey), 0);
      c->setEnabled(false);
    }
    // The container enabled again leaves the controls disabled themselves grey.
    setContainerEnabled(true);
    for (Control* c : std::initializer_list<Control*>{&check, &option})
      EXPECT_GT(pixelsOf(c->widget()->grab().toImage(), grey), 0) << c->Name().toStdString();
    if (box) box->setVisible(false);
    else {
      check.setVisible(false);
      option.setVisible(false);
    }
  }
}

// The keys X desktops bind in their line editors (Ctrl+U, Ctrl+K, Ctrl+D, Ctrl+E, Ctrl+Shift+Insert,
// Alt+Backspace) are no keys of a text box: they change neither its text nor its caret nor the clipboard, while the
// window still sees them go down and up. Its own keys keep working. Run on a desktop as well, where they are bound.
TEST_F(ControlsTest, ATextBoxTakesOnlyItsOwnEditingKeys) {
  auto& single = f->add<TextBox>(QStringLiteral("FTx_Line"));
  auto& multi = f->add<TextBox>(QStringLiteral("FTx_Lines"));
  multi.setMultiLine(true);
  auto& combo = f->add<ComboBox>(QStringLiteral("FCb_Find"));
  single.Move(0, 0, 3000, 300);
  multi.Move(0, 600, 3000, 900);
  combo.Move(0, 1800, 3000, 300);
  f->setKeyPreview(true);
  f->Show();
  f->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f->window()));
  QStringList seen;
  // The key itself, not the Shift, Ctrl and Alt keys that go down and up around it.
  const auto modifierKey = [](int k) { return k >= 16 && k <= 18; };
  f->KeyDown.connect([&](int& k, int s) {
    if (!modifierKey(k)) seen << QStringLiteral("down %1 %2").arg(k).arg(s);
  });
  f->KeyUp.connect([&](int& k, int s) {
    if (!modifierKey(k)) seen << QStringLiteral("up %1 %2").arg(k).arg(s);
  });
  struct Box {
    const char* name;
    QWidget* widget;
    std::function<QString()> text;
    std::function<void(int, int)> select;
  };
  auto* comboEdit = static_cast<QComboBox*>(combo.widget())->lineEdit();
  const QList<Box> boxes{
      {"text box", single.widget(), [&] { return single.Text(); },
       [&](int start, int length) { single.setSelStart(start), single.setSelLength(length); }},
      {"multi-line text box", multi.widget(), [&] { return multi.Text(); },
       [&](int start, int length) { multi.setSelStart(start), multi.setSelLength(length); }},
      {"combo box", comboEdit, [&] { return combo.Text(); },
       [=](int start, int length) { comboEdit->setSelection(start, length); }},
  };
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int code;
    int shift;
  };
  const QList<Key> foreign{{Qt::Key_U, Qt::ControlModifier, 85, 2},
                           {Qt::Key_K, Qt::ControlModifier, 75, 2},
                           {Qt::Key_D, Qt::ControlModifier, 68, 2},
                           {Qt::Key_E, Qt::ControlModifier, 69, 2},
                           {Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier, 45, 3},
                           {Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier, 8, 5}};
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.name);
    box.widget->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(box.widget->hasFocus());
    QTest::keyClicks(box.widget, QStringLiteral("abc def ghi"));
    for (const Key& k : foreign) {
      SCOPED_TRACE(QKeySequence(k.key | k.mods).toString().toStdString());
      for (int length : {0, 3}) {
        QApplication::clipboard()->setText(QStringLiteral("keep"));
        box.select(4, length);
        seen.clear();
        QTest::keyClick(box.widget, k.key, k.mods);
        EXPECT_EQ(box.text(), QStringLiteral("abc def ghi"));
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("keep"));
        EXPECT_EQ(seen, (QStringList{QStringLiteral("down %1 %2").arg(k.code).arg(k.shift),
                                     QStringLiteral("up %1 %2").arg(k.code).arg(k.shift)}));
      }
    }
    // The box's own keys: select all, cut, paste, a word back by Ctrl+Backspace, End, and Alt+Backspace undoes.
    QTest::keyClick(box.widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box.widget, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc def ghi"));
    QTest::keyClick(box.widget, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box.widget, Qt::Key_Home);
    QTest::keyClick(box.widget, Qt::Key_End);
    QTest::keyClick(box.widget, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("abc def "));
    QTest::keyClick(box.widget, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(box.text(), QStringLiteral("abc def ghi"));
    QTest::keyClick(box.widget, Qt::Key_End);
    QTest::keyClick(box.widget, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClicks(box.widget, QStringLiteral("x"));
    EXPECT_EQ(box.text(), QStringLiteral("abc def xghi"));
  }
}

// The focus moves between controls only: the window losing the activation to another window and getting it back
// with the same control raises neither LostFocus nor GotFocus; the Tab key and SetFocus then move it as ever, and a
// control that took the focus while the window was inactive hands it over once the window is back.
TEST_F(ControlsTest, LostFocusComesFromAMoveBetweenControlsNotFromTheWindowsActivation) {
  auto& a = f->add<TextBox>(QStringLiteral("FTx_First"));
  auto& b = f->add<TextBox>(QStringLiteral("FTx_Second"));
  a.Move(0, 0, 1500, 300);
  b.Move(0, 600, 1500, 300);
  QStringList log;
  for (TextBox* t : {&a, &b}) {
    t->GotFocus.connect([&log, t] { log << QStringLiteral("got ") + t->Name(); });
    t->LostFocus.connect([&log, t] { log << QStringLiteral("lost ") + t->Name(); });
  }
  f->Show();
  const auto activate = [](QWidget* w) {
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
  };
  ASSERT_TRUE(activate(f->window()));
  a.SetFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(a.widget()->hasFocus());
  EXPECT_EQ(log, QStringList{"got FTx_First"});

  QWidget other;
  other.resize(200, 100);
  other.show();
  for (int round = 0; round < 2; ++round) {
    log.clear();
    ASSERT_TRUE(activate(&other));
    EXPECT_FALSE(a.widget()->hasFocus());
    ASSERT_TRUE(activate(f->window()));
    EXPECT_TRUE(a.widget()->hasFocus());
    EXPECT_EQ(log, QStringList()) << round;
  }

  QTest::keyClick(a.widget(), Qt::Key_Tab);
  EXPECT_EQ(log, (QStringList{"lost FTx_First", "got FTx_Second"}));
  log.clear();
  a.SetFocus();
  EXPECT_EQ(log, (QStringList{"lost FTx_Second", "got FTx_First"}));

  // The focus given to another control while the window is inactive: the move shows once the window is back.
  log.clear();
  ASSERT_TRUE(activate(&other));
  b.SetFocus();
  ASSERT_TRUE(activate(f->window()));
  EXPECT_TRUE(b.widget()->hasFocus());
  EXPECT_EQ(log, (QStringList{"lost FTx_First", "got FTx_Second"}));
}

// A list's tip lets the mouse through to the rows beneath it: a double-click on a row that the list's own tip
// covers selects that row and double-clicks it, as on a row with no tip over it, whichever row was selected before.
TEST_F(ControlsTest, AListsTipLetsADoubleClickThroughToTheRowBeneath) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "tips are windows of the X desktop";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  using vyxtest::desktop::clickAt;
  using vyxtest::desktop::moveTo;
  namespace x = vyxtest::desktop::detail;
  constexpr int kRows = 12;
  const QString tip = QStringLiteral(" the description of the snippet under the pointer");
  auto& box = f->add<ListBox>(QStringLiteral("FLs_List"));
  auto& report = f->add<ListView>(QStringLiteral("FLv_List"));
  auto& tree = f->add<TreeView>(QStringLiteral("FTv_List"));
  report.ColumnHeaders().Add(std::nullopt, {}, QStringLiteral("name"), 2400);
  for (int i = 1; i <= kRows; ++i) {
    const QString row = QStringLiteral("row %1").arg(i);
    box.AddItem(row);
    report.ListItems().Add(std::nullopt, {}, row);
    tree.Nodes().Add(nullptr, tvwLast, {}, row);
  }
  struct Case {
    const char* what;
    Control* list;
    std::function<QString()> selected;
  };
  const Case cases[] = {
      {"list box", &box, [&] { return box.ListIndex() < 0 ? QString() : box.List(box.ListIndex()); }},
      {"list view", &report, [&] { return report.SelectedItem() ? report.SelectedItem()->Text() : QString(); }},
      {"tree view", &tree, [&] { return tree.SelectedItem() ? tree.SelectedItem()->Text() : QString(); }},
  };
  f->Move(1500, 1500, 9600, 6000);
  int left = 0;
  for (const Case& c : cases) {
    c.list->Move(left, 0, 3000, 5400);
    left += 3150;
    // As the snippet window does: the tip names what lies under the pointer.
    c.list->MouseMove.connect([list = c.list, tip](int, int, double, double) { list->setToolTipText(tip); });
  }
  f->Show();
  f->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f->window()));
  const auto shownTip = []() -> QWidget* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->windowType() == Qt::ToolTip && w->isVisible()) return w;
    return nullptr;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* view = qobject_cast<QAbstractItemView*>(c.list->widget());
    ASSERT_NE(view, nullptr);
    QStringList heard;
    const auto heardOnce = c.list->DblClick.connect([&] { heard << c.selected(); });
    const auto rowAt = [view](int row) {
      return view->viewport()->mapToGlobal(view->visualRect(view->model()->index(row - 1, 0)).center());
    };
    // The first row chosen by a click, then the pointer rests on the second until the list's tip shows.
    ASSERT_TRUE(clickAt(rowAt(1)));
    QTest::qWait(300);
    ASSERT_EQ(c.selected(), QStringLiteral("row 1"));
    QToolTip::hideText();
    QTest::qWait(400);
    ASSERT_TRUE(moveTo(rowAt(2) + QPoint(-40, 0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTip() != nullptr && QToolTip::text() == tip; }, 5000));
    QTest::qWait(200);
    const QWidget* shown = shownTip();
    ASSERT_NE(shown, nullptr);
    // A point of the tip that lies over a row of the list other than the first.
    const QPoint target(shown->geometry().left() + 6, shown->geometry().center().y());
    const QModelIndex beneath = view->indexAt(view->viewport()->mapFromGlobal(target));
    ASSERT_TRUE(beneath.isValid());
    ASSERT_GT(beneath.row(), 0);
    const QString expected = QStringLiteral("row %1").arg(beneath.row() + 1);
    // Moved onto the tip and double-clicked there as a hand does: the second click some 90 ms after the first.
    ASSERT_TRUE(x::fakeInput(XCB_MOTION_NOTIFY, 0, int16_t(target.x()), int16_t(target.y())));
    x::fakeInput(XCB_BUTTON_PRESS, 1);
    x::fakeInput(XCB_BUTTON_RELEASE, 1);
    x::roundTrip();
    QTest::qWait(90);
    x::fakeInput(XCB_BUTTON_PRESS, 1);
    x::fakeInput(XCB_BUTTON_RELEASE, 1);
    x::roundTrip();
    QTest::qWait(500);
    EXPECT_EQ(c.selected(), expected);
    EXPECT_EQ(heard, QStringList{expected});
    c.list->DblClick.disconnect(heardOnce);
    QToolTip::hideText();
    QTest::qWait(300);
  }
#endif
}

namespace {
// The widget of a text box that takes the mouse: the line editor itself, or the page of a multi-line box.
QWidget* mouseTarget(const TextBox& box) {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box.widget())) return plain->viewport();
  return box.widget();
}

// Where a press in a text box puts its caret at the text position given: the middle of the stretch of points on the
// first line that put it there, in the coordinates of mouseTarget.
QPoint pressPointOf(const TextBox& box, int position) {
  std::function<int(QPoint)> caretAt;
  int y = 0;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box.widget())) {
    caretAt = [plain](QPoint p) { return plain->cursorForPosition(p).position(); };
    y = plain->cursorRect(QTextCursor(plain->document())).center().y();
  } else {
    auto* line = qobject_cast<QLineEdit*>(box.widget());
    caretAt = [line](QPoint p) { return line->cursorPositionAt(p); };
    y = line->height() / 2;
  }
  int first = -1;
  int last = -1;
  for (int x = 0; x < mouseTarget(box)->width(); ++x)
    if (caretAt(QPoint(x, y)) == position) {
      if (first < 0) first = x;
      last = x;
    }
  return {(first + last) / 2, y};
}
}  // namespace

// A text box whose GotFocus selects its whole text keeps that selection whether the focus came by Tab or by a click
// into the box: the press raises MouseDown and the box puts its caret down, then GotFocus runs, so the next character
// typed replaces the whole text. A press dragged over the text of a box without the focus selects what it was dragged
// over; a click into the box that has the focus puts the caret where it was clicked.
TEST_F(ControlsTest, TheSelectionGotFocusMakesStandsAfterTheClickThatFocusedTheBox) {
  auto& start = f->add<TextBox>(QStringLiteral("FTx_Start"));
  auto& single = f->add<TextBox>(QStringLiteral("FTx_Line"));
  auto& multi = f->add<TextBox>(QStringLiteral("FTx_Lines"));
  multi.setMultiLine(true);
  start.Move(0, 0, 3000, 300);
  single.Move(0, 600, 3000, 300);
  multi.Move(0, 1200, 3000, 900);
  f->Show();
  f->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f->window()));
  QStringList log;
  for (TextBox* t : {&single, &multi}) {
    t->GotFocus.connect([&log, t] {
      log << QStringLiteral("got");
      t->setSelStart(0);
      t->setSelLength(int(t->Text().size()));
    });
    t->MouseDown.connect([&log](int, int, double, double) { log << QStringLiteral("down"); });
  }
  enum class By { Click, ClickMovingAPixel, Tab, Drag, ClickWhenFocused };
  struct Case {
    const char* what;
    TextBox* box;
    By by;
    int selStart;
    int selLength;
    QStringList events;
    QString afterTyping;  // the text once "9" is typed
  };
  const QStringList downGot{QStringLiteral("down"), QStringLiteral("got")};
  const Case cases[] = {
      {"a click into the box", &single, By::Click, 0, 5, downGot, QStringLiteral("9")},
      {"a click into the multi-line box", &multi, By::Click, 0, 5, downGot, QStringLiteral("9")},
      {"a click moving a pixel with the button down", &single, By::ClickMovingAPixel, 0, 5, downGot,
       QStringLiteral("9")},
      {"Tab into the box", &single, By::Tab, 0, 5, {QStringLiteral("got")}, QStringLiteral("9")},
      {"a press dragged from 1 to 4", &single, By::Drag, 1, 3, downGot, QStringLiteral("195")},
      {"a press dragged from 1 to 4 in the multi-line box", &multi, By::Drag, 1, 3, downGot, QStringLiteral("195")},
      {"a click at 2 into the box that has the focus", &single, By::ClickWhenFocused, 2, 0, {QStringLiteral("down")},
       QStringLiteral("129345")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (TextBox* t : {&single, &multi}) t->setText(QStringLiteral("12345"));
    (c.by == By::ClickWhenFocused ? *c.box : start).SetFocus();
    QCoreApplication::processEvents();
    log.clear();
    QWidget* target = mouseTarget(*c.box);
    switch (c.by) {
      case By::Click:
        QTest::mouseClick(target, Qt::LeftButton, {}, pressPointOf(*c.box, 2));
        break;
      case By::ClickMovingAPixel:
        QTest::mousePress(target, Qt::LeftButton, {}, pressPointOf(*c.box, 2));
        QTest::mouseMove(target, pressPointOf(*c.box, 2) + QPoint(1, 0));
        QTest::mouseRelease(target, Qt::LeftButton, {}, pressPointOf(*c.box, 2) + QPoint(1, 0));
        break;
      case By::Tab:
        QTest::keyClick(start.widget(), Qt::Key_Tab);
        break;
      case By::Drag:
        QTest::mousePress(target, Qt::LeftButton, {}, pressPointOf(*c.box, 1));
        QTest::mouseMove(target, pressPointOf(*c.box, 3));
        QTest::mouseMove(target, pressPointOf(*c.box, 4));
        QTest::mouseRelease(target, Qt::LeftButton, {}, pressPointOf(*c.box, 4));
        break;
      case By::ClickWhenFocused:
        QTest::mouseClick(target, Qt::LeftButton, {}, pressPointOf(*c.box, 2));
        break;
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), c.box->widget());
    EXPECT_EQ(log, c.events);
    EXPECT_EQ(c.box->SelStart(), c.selStart);
    EXPECT_EQ(c.box->SelLength(), c.selLength);
    QTest::keyClicks(c.box->widget(), QStringLiteral("9"));
    EXPECT_EQ(c.box->Text(), c.afterTyping);
  }
}

// The same through the X server, as a user clicks, drags and types: a click into a box without the focus (on either
// side of its text) leaves selected what its GotFocus selected, and the digits typed replace it; Tab likewise.
TEST_F(ControlsTest, AClickThroughTheDesktopIntoABoxKeepsWhatItsGotFocusSelected) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "input made by the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace d = vyxtest::desktop;
  auto& start = f->add<TextBox>(QStringLiteral("FTx_Start"));
  auto& box = f->add<TextBox>(QStringLiteral("FTx_Index"));
  start.Move(0, 0, 3000, 300);
  box.Move(0, 600, 3000, 300);
  box.GotFocus.connect([&box] {
    box.setSelStart(0);
    box.setSelLength(int(box.Text().size()));
  });
  f->Move(1500, 1500, 6000, 3000);
  f->Show();
  f->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f->window()));
  const auto global = [&](int position) { return box.widget()->mapToGlobal(pressPointOf(box, position)); };
  enum class By { ClickAtTheEnd, ClickInTheMiddle, Tab, Drag };
  struct Case {
    const char* what;
    By by;
    QString afterTyping;  // the text once "1" and "2" are typed
  };
  const Case cases[] = {
      {"a click after the text", By::ClickAtTheEnd, QStringLiteral("12")},
      {"a click inside the text", By::ClickInTheMiddle, QStringLiteral("12")},
      {"Tab into the box", By::Tab, QStringLiteral("12")},
      {"a press dragged from 1 to 3", By::Drag, QStringLiteral("0124")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.setText(QStringLiteral("0534"));
    start.SetFocus();
    QTest::qWait(100);
    ASSERT_TRUE(start.widget()->hasFocus());
    switch (c.by) {
      case By::ClickAtTheEnd:
        ASSERT_TRUE(d::clickAt(box.widget()->mapToGlobal(QPoint(box.widget()->width() - 5, box.widget()->height() / 2))));
        break;
      case By::ClickInTheMiddle:
        ASSERT_TRUE(d::clickAt(global(2)));
        break;
      case By::Tab:
        ASSERT_TRUE(d::typeKeys({0xff09}));
        break;
      case By::Drag:
        ASSERT_TRUE(d::pressAt(global(1)));
        QTest::qWait(50);
        ASSERT_TRUE(d::moveTo(global(2)));
        QTest::qWait(50);
        ASSERT_TRUE(d::moveTo(global(3)));
        QTest::qWait(50);
        ASSERT_TRUE(d::release());
        break;
    }
    QTest::qWait(100);
    ASSERT_TRUE(box.widget()->hasFocus());
    ASSERT_TRUE(d::typeKeys({'1', '2'}));
    QTest::qWait(100);
    EXPECT_EQ(box.Text(), c.afterTyping);
  }
#endif
}

// A splitter bar dragged through the X server: its press shows a cover over the bar, its moves carry the bar and the
// cover with the pointer, and its release hides the cover, sets the bar's pointer to the default and back to
// north-south, and lays the panes out again. The pointer rests where the button came up, on the bar: the cursor shown
// there is the bar's north-south arrows at once, and stays so without another move.
TEST_F(ControlsTest, TheBarsOwnPointerShowsRightAfterItsDragEndsWithoutAMove) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "input made by the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace d = vyxtest::desktop;
  win32::MessageHook::install();  // as the IDE has it
  auto& base = f->add<PictureBox>(QStringLiteral("FPc_Base"));
  base.setBorderStyle(0);
  base.Move(0, 0, 6000, 4500);
  auto& upper = f->add<PictureBox>(QStringLiteral("FPc_Upper"), &base);
  auto& bar = f->add<PictureBox>(QStringLiteral("FPc_Bar"), &base);
  auto& lower = f->add<PictureBox>(QStringLiteral("FPc_Lower"), &base);
  auto& cover = f->add<PictureBox>(QStringLiteral("FPc_Cover"));
  cover.setBorderStyle(0);
  cover.setVisible(false);
  bar.setBorderStyle(0);
  constexpr int kBar = 90;  // 6 pixels
  const auto layOut = [&](int barTop) {
    upper.Move(0, 0, 6000, barTop);
    bar.Move(0, barTop, 6000, kBar);
    lower.Move(0, barTop + kBar, 6000, 4500 - barTop - kBar);
  };
  const auto placeCover = [&] {
    cover.Move(base.Left() + bar.Left(), base.Top() + bar.Top(), bar.Width(), bar.Height());
  };
  layOut(2700);
  bool dragging = false;
  bar.MouseDown.connect([&](int button, int, double, double) {
    if (button != 1) return;
    bar.setMousePointer(7);
    dragging = true;
    placeCover();
    cover.setBackColor(0x808080);
    cover.ZOrder(0);
    cover.setVisible(true);
  });
  bar.MouseMove.connect([&](int button, int, double, double y) {
    bar.setMousePointer(7);
    if (button != 1 || !dragging) return;
    layOut(std::clamp(bar.Top() + int(y), 600, 3600));
    placeCover();
  });
  bar.MouseUp.connect([&](int button, int, double, double y) {
    if (button != 1) return;
    bar.setMousePointer(0);
    cover.setVisible(false);
    if (dragging) {
      bar.setMousePointer(7);
      layOut(std::clamp(bar.Top() + int(y), 600, 3600));
      dragging = false;
    }
  });
  f->Move(1500, 1500, 6300, 5100);
  f->Show();
  f->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f->window()));
  const auto onBar = [&] { return bar.widget()->mapToGlobal(QPoint(bar.widget()->width() / 2, 2)); };
  // Over the pane above the bar: the arrow; then onto the bar: its own pointer.
  ASSERT_TRUE(d::moveTo(upper.widget()->mapToGlobal(upper.widget()->rect().center()))) << "the X server makes no input";
  QTest::qWait(200);
  const vyxtest::ShownCursor arrow = vyxtest::shownCursorOfTheServer();
  if (arrow.image.isNull()) GTEST_SKIP() << "built without the X fixes extension: the shown cursor is not read";
  ASSERT_TRUE(d::moveTo(onBar()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return vyxtest::shownCursor() != arrow.image; }, 2000))
      << "the bar shows no pointer of its own: " << vyxtest::shownCursorName().toStdString();
  const vyxtest::ShownCursor northSouth = vyxtest::shownCursorOfTheServer();
  const auto shows = [](const vyxtest::ShownCursor& c) {
    return (c.name.isEmpty() ? QByteArray("(unnamed)") : c.name).toStdString();
  };
  // Dragged up by 45 pixels and let go where the pointer then rests.
  const QPoint from = onBar();
  ASSERT_TRUE(d::pressAt(from));
  for (int step = 1; step <= 3; ++step) {
    QTest::qWait(60);
    ASSERT_TRUE(d::moveTo(from - QPoint(0, 15 * step)));
  }
  QTest::qWait(100);
  ASSERT_TRUE(dragging) << "the press did not reach the bar";
  ASSERT_TRUE(d::release());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dragging; }, 2000)) << "the release did not reach the bar";
  EXPECT_LT(bar.Top(), 2700) << "the bar was not dragged";
  EXPECT_EQ(QCursor::pos(), from - QPoint(0, 45));
  EXPECT_EQ(bar.MousePointer(), 7);
  QTest::qWait(300);
  EXPECT_TRUE(vyxtest::shownCursor() == northSouth.image)
      << "right after the release the server shows " << shows(vyxtest::shownCursorOfTheServer()) << ", not the bar's "
      << shows(northSouth);
  QTest::qWait(1500);
  EXPECT_TRUE(vyxtest::shownCursor() == northSouth.image)
      << "a while after the release the server shows " << shows(vyxtest::shownCursorOfTheServer())
      << ", not the bar's " << shows(northSouth);
  win32::MessageHook::reset();
#endif
}
