// The message window's layout, answers and keys, and the splitter's layouts and drag.
#include "framework_fixture.h"

#include "core/services/mod_service.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/picture_box.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/sound.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/cls_split.h"
#include "ui/framework/frm_msgbox.h"
#include "support/framed_form.h"
#include "support/shown_cursor.h"
#include "support/wait_for.h"
#include "support/x_input.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest-spi.h>

using vb::forms::Form;
using vb::forms::Forms;

namespace {

class MsgBoxTest : public FrameworkTest {
 protected:
  Frm_MsgBox& open(const QString& text, int icon, int buttons) {
    Mod_Main::MMn_MsgTx = text;
    Mod_Main::MMn_MsgIc = icon;
    Mod_Main::MMn_MsgBt = buttons;
    return Forms::Get<Frm_MsgBox>(QStringLiteral("Frm_MsgBox"));
  }
  static vb::forms::CommandButton* button(Form& f, int i) {
    return f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Buttun"), i);
  }
};

TEST_F(MsgBoxTest, OneLineKeepsTheDesignSizeWithButtonsFromTheRight) {
  Frm_MsgBox& box = open(QStringLiteral("保存しますか。"), 2, 3);
  EXPECT_EQ(box.Width(), 5880);
  EXPECT_EQ(box.Height(), 1950);
  for (int i : {0, 1, 2}) {
    EXPECT_TRUE(button(box, i)->Visible()) << i;
    EXPECT_EQ(button(box, i)->Top(), 1290) << i;
  }
  EXPECT_EQ(button(box, 2)->Left(), 4290);
  EXPECT_EQ(button(box, 1)->Left(), 2820);
  EXPECT_EQ(button(box, 0)->Left(), 1350);
  EXPECT_EQ(button(box, 0)->Caption(), QStringLiteral("はい(&Y)"));
  EXPECT_EQ(box.find<vb::forms::Label>(QStringLiteral("FLb_ProNm"), 0)->Caption(), QStringLiteral("Trevik for Access VBA"));
  EXPECT_TRUE(box.find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_Buttun_0")) != nullptr);
  EXPECT_EQ(win32::GetWindowLong(box.hWnd(), win32::GWL_EXSTYLE) & win32::WS_EX_TOPMOST, win32::WS_EX_TOPMOST);
}

TEST_F(MsgBoxTest, ButtonSetsShowTheirButtons) {
  struct Case {
    int set;
    std::vector<bool> shown;
    QString first;
  };
  const QString ok = QStringLiteral("Ｏｋ"), yes = QStringLiteral("はい(&Y)");
  for (const Case& c : {Case{0, {true, false, false}, ok}, Case{1, {true, false, true}, ok}, Case{3, {true, true, true}, yes},
                        Case{4, {true, true, false}, yes}, Case{2, {true, false, false}, ok}, Case{5, {true, false, false}, ok}}) {
    Frm_MsgBox& box = open(QStringLiteral("x"), 4, c.set);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(button(box, i)->Visible(), c.shown[size_t(i)]) << c.set << " " << i;
    EXPECT_EQ(button(box, 0)->Caption(), c.first) << c.set;
    EXPECT_EQ(button(box, 0)->Left(), 4290 - 1470 * (int(std::count(c.shown.begin(), c.shown.end(), true)) - 1)) << c.set;
    Forms::Unload(box);
    flush();
  }
}

TEST_F(MsgBoxTest, EachLineAddsAQuarterMoreThanItsHeightAndTrailingBlanksGo) {
  Frm_MsgBox& one = open(QStringLiteral("a"), 3, 0);
  const int lineHeight = one.find<vb::forms::Label>(QStringLiteral("FLb_Msg"), 0)->Height();
  Forms::Unload(one);
  flush();
  Frm_MsgBox& three = open(QStringLiteral("first line   |second　|"), 3, 0);
  auto line = [&](int i) { return three.find<vb::forms::Label>(QStringLiteral("FLb_Msg"), i); };
  ASSERT_NE(line(2), nullptr);
  EXPECT_EQ(line(0)->Caption(), QStringLiteral("first line"));
  EXPECT_EQ(line(1)->Caption(), QStringLiteral("second"));
  EXPECT_EQ(line(2)->Caption(), QString());
  EXPECT_NEAR(line(2)->Top(), 540 + 2 * lineHeight * 1.25, 30);
  EXPECT_NEAR(three.Height(), line(2)->Top() + 1410, 15);
  EXPECT_EQ(button(three, 0)->Top(), three.Height() - 660);

  EXPECT_EQ(Frm_MsgBox::trimLine(QStringLiteral(" ")), QStringLiteral(" "));
  EXPECT_EQ(Frm_MsgBox::trimLine(QStringLiteral("ab  ")), QStringLiteral("ab"));
  EXPECT_EQ(Frm_MsgBox::trimLine(QStringLiteral("ab　 ")), QStringLiteral("ab"));
}

TEST_F(MsgBoxTest, AButtonWiderThanTheIdeStaysInsideTheNarrowedWindow) {
  Frm_MsgBox& box = open(QString(400, QLatin1Char('W')), 1, 3);
  const int ideWidth = 1100 * 15;
  EXPECT_EQ(box.Width(), ideWidth);
  EXPECT_LE(button(box, 2)->Left() + button(box, 2)->Width(), box.ScaleWidth());
}

TEST_F(MsgBoxTest, AnswersByButtonAndByKey) {
  struct Case {
    int set;
    int index;  // button index, or -1 for a key
    int keyCode;
    int shift;
    int answer;  // 0: the window stays open
  };
  for (const Case& c : {Case{0, 0, 0, 0, 1}, Case{1, 2, 0, 0, 2}, Case{3, 0, 0, 0, 6}, Case{3, 1, 0, 0, 7}, Case{4, 0, 0, 0, 6},
                        Case{0, -1, 89, 4, 1}, Case{4, -1, 78, 2, 7}, Case{0, -1, 78, 4, 7}, Case{1, -1, 78, 2, 7},
                        Case{4, -1, 89, 6, 0}, Case{4, -1, 65, 4, 0}}) {
    Mod_Main::MMn_MsgRs = 0;
    Frm_MsgBox& box = open(QStringLiteral("?"), 2, c.set);
    if (c.index >= 0) {
      box.FBt_Buttun_Click(c.index);
    } else {
      int key = c.keyCode;
      box.KeyUp(key, c.shift);
    }
    EXPECT_EQ(Mod_Main::MMn_MsgRs, c.answer) << c.set << " " << c.index << " " << c.keyCode;
    EXPECT_EQ(Forms::Find(QStringLiteral("Frm_MsgBox")) == nullptr, c.answer != 0) << c.set << " " << c.keyCode;
    if (Forms::Find(QStringLiteral("Frm_MsgBox"))) Forms::Unload(box);
    flush();
  }
}

TEST_F(MsgBoxTest, TheCloseBoxIsRefusedAndTheMessageRoutineGetsTheAnswer) {
  Frm_MsgBox& box = open(QStringLiteral("x"), 4, 0);
  EXPECT_FALSE(Forms::Unload(box, vb::forms::vbFormControlMenu));
  Forms::Unload(box);
  flush();

  Mod_Main::MMn_ConFg = true;
  vb::forms::setModalRunner([](Form& f) {
    auto* yes = f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Buttun"), 1);
    ASSERT_TRUE(yes->Visible());
    static_cast<Frm_MsgBox&>(f).FBt_Buttun_Click(1);
  });
  EXPECT_EQ(Srv_Dsp_Msg(QStringLiteral("続けますか。"), 2, 4, 0, QString()), 7);
  EXPECT_TRUE(messages.empty());
}

// A message nobody answers fails the case it opened under, with what it says, and the case runs on instead of
// waiting for an answer for ever: the program's own message window and the system's box alike.
TEST_F(MsgBoxTest, AMessageNobodyAnswersFailsTheCaseItOpenedUnder) {
  Mod_Main::MMn_ConFg = true;
  EXPECT_NONFATAL_FAILURE(Srv_Dsp_Msg(QStringLiteral("設定ファイルを読み込めません。"), 3, 0, 0, QString()),
                          "設定ファイルを読み込めません。");
  Mod_Main::MMn_ConFg = false;
  Srv_Links::systemMessageBox = nullptr;
  EXPECT_NONFATAL_FAILURE(Srv_Dsp_Msg(QStringLiteral("文書を保存できません。"), 3, 0, 0, QString()),
                          "文書を保存できません。");
}

// A message stays in front of the window that asked: the box is owned by the window named as its owner (a modal
// dialog of the add-in among them), else by the IDE, so that the desktop never stacks it under that window.
TEST_F(MsgBoxTest, TheBoxIsOwnedByTheWindowThatAskedOrTheIde) {
  Form& dialog = Forms::Get(Mod_Form::toolWindowNames().constFirst());
  dialog.Show();
  struct Case {
    const char* what;
    QString owner;
    qintptr expected;
  };
  Mod_Main::MMn_ConFg = true;
  qintptr seen = -1;
  vb::forms::setModalRunner([&seen](Form& f) {
    seen = win32::GetWindow(f.hWnd(), win32::GW_OWNER);
    static_cast<Frm_MsgBox&>(f).FBt_Buttun_Click(0);
  });
  for (const Case& c : {Case{"a window names itself", dialog.Name(), dialog.hWnd()}, Case{"no owner", QString(), ide_}}) {
    seen = -1;
    EXPECT_EQ(Srv_Dsp_Msg(QStringLiteral("設定文が指定されていません。    "), 3, 0, 0, c.owner), 1) << c.what;
    EXPECT_EQ(seen, c.expected) << c.what;
  }
  EXPECT_TRUE(messages.empty());
}

// The title band, its separators, the icon and the bottom line are laid out over the window's whole width.
TEST_F(MsgBoxTest, TheTitleBandSeparatorsAndBottomLineSpanTheWindow) {
  Frm_MsgBox& box = open(QStringLiteral("保存しますか。"), 2, 4);
  auto* title = box.find<vb::forms::PictureBox>(QStringLiteral("FPc_Title"));
  auto* product = box.find<vb::forms::Label>(QStringLiteral("FLb_ProNm"), 0);
  auto* upper = box.find<vb::forms::Line>(QStringLiteral("FSp_Line1"), 1);
  auto* lower = box.find<vb::forms::Line>(QStringLiteral("FSp_Line1"), 0);
  auto* bottom = box.find<vb::forms::PictureBox>(QStringLiteral("FPc_Line"));
  auto* icon = box.find<vb::forms::PictureBox>(QStringLiteral("FPc_Icon"));
  auto* first = box.find<vb::forms::Label>(QStringLiteral("FLb_Msg"), 0);
  ASSERT_TRUE(title && product && upper && lower && bottom && icon && first);
  const int sw = box.ScaleWidth();
  struct Case {
    const char* what;
    long long actual, expected;
  };
  for (const Case& c : {Case{"title left", title->Left(), 0}, Case{"title top", title->Top(), 0},
                        Case{"title width", title->Width(), sw}, Case{"title height", title->Height(), 315},
                        Case{"product right-aligned", product->Left(), title->ScaleWidth() - product->Width() - 150},
                        Case{"product colour", product->ForeColor(), 0xFFFFFF},
                        Case{"upper line x1", upper->X1(), 0}, Case{"upper line x2", upper->X2(), sw},
                        Case{"upper line y", upper->Y1(), title->Height()}, Case{"upper line flat", upper->Y2(), upper->Y1()},
                        Case{"upper line colour", upper->BorderColor(), 0xFFFFFF},
                        Case{"lower line x2", lower->X2(), sw},
                        Case{"lower line y", lower->Y1(), upper->Y1() + qRound(Frm_Shared::MMn_TwpPY)},
                        Case{"lower line colour", lower->BorderColor(), 0xC0C0C0},
                        Case{"icon left", icon->Left(), 270}, Case{"icon top", icon->Top(), 480},
                        Case{"first line left", first->Left(), 1200}, Case{"first line top", first->Top(), 540},
                        Case{"button width", button(box, 0)->Width(), 1335}, Case{"button height", button(box, 0)->Height(), 435},
                        Case{"bottom line top", bottom->Top(), box.Height() - 30}, Case{"bottom line left", bottom->Left(), 0},
                        Case{"bottom line width", bottom->Width(), sw}})
    EXPECT_EQ(c.actual, c.expected) << c.what;
  EXPECT_EQ(product->Caption(), QStringLiteral("Trevik for Access VBA"));
}

// An empty text is one empty line at the design size.
TEST_F(MsgBoxTest, AnEmptyTextShowsOneEmptyLineAtTheDesignSize) {
  Frm_MsgBox& box = open(QString(), 4, 0);
  EXPECT_EQ(box.find<vb::forms::Label>(QStringLiteral("FLb_Msg"), 0)->Caption(), QString());
  EXPECT_EQ(box.find<vb::forms::Label>(QStringLiteral("FLb_Msg"), 1), nullptr);
  EXPECT_EQ(box.Width(), 5880);
  EXPECT_EQ(box.Height(), 1950);
}

// The box is centred on its owner in pixels and kept inside the work area's right and bottom edges and off
// negative coordinates.
TEST_F(MsgBoxTest, TheBoxIsCentredOnItsOwnerAndKeptOnTheWorkArea) {
  struct Case {
    const char* what;
    QRect owner;  // pixels
    int x, y;     // the box's place in pixels (it is 392 x 130)
  };
  for (const Case& c : {Case{"centred", QRect(100, 100, 1100, 800), (1100 - 392) / 2 + 100, (800 - 130) / 2 + 100},
                        Case{"owner off to the left and top", QRect(-900, -700, 400, 300), 0, 0},
                        Case{"owner off to the right and bottom", QRect(1800, 1000, 600, 400), 1920 - 392, 1040 - 130}}) {
    win32::MoveWindow(ide_, c.owner.x(), c.owner.y(), c.owner.width(), c.owner.height());
    Frm_MsgBox& box = open(QStringLiteral("x"), 4, 0);
    EXPECT_EQ(box.Left(), c.x * 15) << c.what;
    EXPECT_EQ(box.Top(), c.y * 15) << c.what;
    Forms::Unload(box);
    flush();
  }
}

// Each icon plays its system sound when the box shows; the message routine returns the answer.
TEST_F(MsgBoxTest, EachIconPlaysItsSoundWhenTheBoxShows) {
  struct Case {
    int icon;
    QStringList sounds;
  };
  Mod_Main::MMn_ConFg = true;
  QStringList heard;
  vb::forms::setModalRunner([&heard](Form& f) {
    QApplication::setActiveWindow(f.window());
    QCoreApplication::processEvents();
    heard = win32::Sounds::played();
    static_cast<Frm_MsgBox&>(f).FBt_Buttun_Click(0);
  });
  for (const Case& c : {Case{1, {QStringLiteral("SystemHand")}}, Case{2, {QStringLiteral("SystemQuestion")}},
                        Case{3, {QStringLiteral("SystemExclamation")}}, Case{4, {QStringLiteral("SystemAsterisk")}},
                        Case{0, {}}}) {
    win32::Sounds::reset();
    heard.clear();
    EXPECT_EQ(Srv_Dsp_Msg(QStringLiteral("x"), c.icon, 0, 0, QString()), 1) << c.icon;
    EXPECT_EQ(heard, c.sounds) << c.icon;
  }
}

// The keys of a real keyboard: Alt or Ctrl with Y or N answer; with Shift too they do nothing.
TEST_F(MsgBoxTest, RealAltAndCtrlKeysAnswer) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int set;
    int answer;  // 0: the window stays open
  };
  for (const Case& c : {Case{Qt::Key_Y, Qt::AltModifier, 4, 6}, Case{Qt::Key_N, Qt::ControlModifier, 4, 7},
                        Case{Qt::Key_N, Qt::AltModifier, 0, 7}, Case{Qt::Key_Y, Qt::ControlModifier, 1, 1},
                        Case{Qt::Key_Y, Qt::AltModifier | Qt::ShiftModifier, 4, 0}}) {
    Mod_Main::MMn_MsgRs = 0;
    Frm_MsgBox& box = open(QStringLiteral("?"), 2, c.set);
    box.Show();
    QApplication::setActiveWindow(box.window());
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box.window();
    QTest::keyClick(target, c.key, c.modifiers);
    flush();
    EXPECT_EQ(Mod_Main::MMn_MsgRs, c.answer) << c.key << " " << c.set;
    EXPECT_EQ(Forms::Find(QStringLiteral("Frm_MsgBox")) == nullptr, c.answer != 0) << c.key << " " << c.set;
    if (auto* left = Forms::Find(QStringLiteral("Frm_MsgBox"))) Forms::Unload(*left);
    flush();
  }
}

// A button's access letter typed alone presses it, as in a dialog box of the system; a letter no button carries,
// or any letter on a box whose only button has none, answers nothing. The keys come from the X server under a window
// manager, as a user's do.
TEST_F(MsgBoxTest, AButtonsAccessLetterAloneAnswers) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desktop = vyxtest::desktop;
  struct Case {
    int set;
    uint32_t keysym;
    int answer;  // 0: no answer; Enter answers with the first button afterwards
  };
  const Case cases[] = {{4, 'n', 7}, {4, 'y', 6}, {3, 'n', 7}, {3, 'y', 6}, {4, 'a', 0}, {0, 'y', 0}};
  Mod_Main::MMn_ConFg = true;
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.set) + " " + char(c.keysym);
    bool active = false, stayed = false, keyHandled = false, closed = false;
    // Counts the keys let go that reach the program: once the letter's release is handled, so is the letter.
    struct Releases : QObject {
      int count = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(e)->isAutoRepeat()) ++count;
        return false;
      }
    } releases;
    vb::forms::setModalRunner([&](Form& f) {
      vyxtest::waitFramed(f);
      f.window()->activateWindow();
      active = QTest::qWaitForWindowActive(f.window(), desktop::kDesktopWaitMs);
      if (!active) {
        Forms::Unload(f);
        return;
      }
      const auto gone = [] { return !Forms::Find(QStringLiteral("Frm_MsgBox")); };
      qApp->installEventFilter(&releases);
      desktop::typeKeys({c.keysym});
      if (c.answer != 0) {
        closed = QTest::qWaitFor(gone, desktop::kDesktopWaitMs);
        qApp->removeEventFilter(&releases);
        return;
      }
      keyHandled = QTest::qWaitFor([&] { return releases.count > 0 || gone(); }, desktop::kDesktopWaitMs);
      qApp->removeEventFilter(&releases);
      stayed = !gone();
      desktop::typeKeys({0xff0d});  // Return
      closed = QTest::qWaitFor(gone, desktop::kDesktopWaitMs);
    });
    const int answer = Srv_Dsp_Msg(QStringLiteral("続けますか。"), 2, c.set, 0, QString());
    vb::forms::setModalRunner({});
    ASSERT_TRUE(active) << what << ": the message never became the active window";
    if (c.answer != 0) {
      EXPECT_TRUE(closed) << what << ": the letter did not close the message";
      EXPECT_EQ(answer, c.answer) << what;
    } else {
      EXPECT_TRUE(keyHandled) << what << ": the letter never reached the message";
      EXPECT_TRUE(stayed) << what << ": the letter answered";
      EXPECT_TRUE(closed) << what << ": Enter did not close the message";
      EXPECT_EQ(answer, c.set == 0 ? 1 : 6) << what;
    }
    if (vb::forms::Form* left = Forms::Find(QStringLiteral("Frm_MsgBox"))) Forms::Unload(*left);
    flush();
  }
  Mod_Main::MMn_ConFg = false;
#endif
}

// The message window has no border, no caption and no minimise or maximise box: the window manager offers the user
// neither sizing nor minimising nor maximising it, and its size hints hold it at the size it gave itself.
TEST_F(MsgBoxTest, TheWindowManagerOffersNeitherSizingNorBoxesOnTheMessage) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no window manager properties to read";
#else
  namespace desktop = vyxtest::desktop;
  // Closing from the frame reaches the window, which refuses it itself.
  const desktop::FrameOffer expected{false, false, false, true, true};
  Mod_Main::MMn_ConFg = true;
  desktop::FrameOffer seen;
  bool shown = false;
  vb::forms::setModalRunner([&](Form& f) {
    shown = QTest::qWaitForWindowExposed(f.window());
    if (shown) seen = desktop::frameOfferOnceManaged(f.window(), expected);
    Forms::Unload(f);
  });
  Srv_Dsp_Msg(QStringLiteral("保存しますか。|二行目"), 2, 3, 0, QString());
  vb::forms::setModalRunner({});
  Mod_Main::MMn_ConFg = false;
  ASSERT_TRUE(shown) << "the message never showed";
  EXPECT_EQ(seen.text(), expected.text());
#endif
}

// The box stands in the middle of the window that asked as the window manager shows both: the owner's frame,
// caption included, and the borderless box share their centre, whether the owner is a tool window or a dialog.
TEST_F(MsgBoxTest, TheBoxStandsInTheMiddleOfItsOwnerOnTheScreen) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no frames to read from the X server";
#else
  namespace desktop = vyxtest::desktop;
  struct Case {
    const char* what;
    int borderStyle;
    QRect owner;  // twips
    QString text;
  };
  // The window manager holds a window's frame as its own once it has taken the window up (its state is normal, the
  // frame's extents are told) and the toolkit has heard where the frame stands.
  const auto managed = [](QWidget* w, bool framed) {
    return desktop::wmState(w) == 1 && !desktop::frameOnScreen(w).isEmpty() &&
           (!framed || desktop::windowProperty(xcb_window_t(w->winId()), desktop::atom("_NET_FRAME_EXTENTS"),
                                               XCB_ATOM_CARDINAL).size() == 4) &&
           desktop::frameOnScreen(w) == w->frameGeometry();
  };
  Mod_Main::MMn_ConFg = true;
  for (const Case& c : {Case{"tool window", 2, QRect(1500, 450, 15000, 11085), QStringLiteral("保存しますか。")},
                        Case{"dialog", 3, QRect(6000, 2010, 9000, 8970), QStringLiteral("保存しますか。|二行目|三行目")}}) {
    SCOPED_TRACE(c.what);
    Form& owner = Forms::Get(Mod_Form::toolWindowNames().constFirst());
    owner.setBorderStyle(c.borderStyle);
    owner.Move(c.owner.x(), c.owner.y(), c.owner.width(), c.owner.height());
    owner.Show();
    ASSERT_TRUE(vyxtest::waitFor([&] { return managed(owner.window(), true); }, 5000)) << "the owner was never framed";
    QRect ownerFrame, boxFrame;
    vb::forms::setModalRunner([&](Form& f) {
      if (vyxtest::waitFor([&] { return managed(f.window(), false); }, 5000)) {
        ownerFrame = desktop::frameOnScreen(owner.window());
        boxFrame = desktop::frameOnScreen(f.window());
      }
      static_cast<Frm_MsgBox&>(f).FBt_Buttun_Click(0);
    });
    EXPECT_EQ(Srv_Dsp_Msg(c.text, 4, 0, 0, owner.Name()), 1);
    vb::forms::setModalRunner({});
    ASSERT_FALSE(boxFrame.isEmpty()) << "the message never showed";
    // Centred to the pixel, halves rounded to the even one.
    EXPECT_LE(std::abs(2 * (boxFrame.y() - ownerFrame.y()) + boxFrame.height() - ownerFrame.height()), 1)
        << "owner " << ownerFrame.y() << "-" << ownerFrame.bottom() << ", box " << boxFrame.y() << "-" << boxFrame.bottom();
    EXPECT_LE(std::abs(2 * (boxFrame.x() - ownerFrame.x()) + boxFrame.width() - ownerFrame.width()), 1)
        << "owner " << ownerFrame.x() << "-" << ownerFrame.right() << ", box " << boxFrame.x() << "-" << boxFrame.right();
    Forms::Unload(owner);
    flush();
  }
  Mod_Main::MMn_ConFg = false;
#endif
}

// --- splitter ---------------------------------------------------------------------------------------------------

class SplitForm : public Form {
 public:
  explicit SplitForm(const QString& name) : Form(name) {
    base = &add<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
    base->setBorderStyle(0);
    pane1 = &add<vb::forms::PictureBox>(QStringLiteral("FPc_Pane1"), base);
    pane1->setTag(QStringLiteral("1x"));
    pane2 = &add<vb::forms::PictureBox>(QStringLiteral("FPc_Pane2"), base);
    pane2->setTag(QStringLiteral("2"));
    bar = &add<vb::forms::PictureBox>(QStringLiteral("FPc_Split"), base);
    bar->setTag(QStringLiteral("S"));
    bar->Move(1500, 1500, 45, 45);
    stray = &add<vb::forms::PictureBox>(QStringLiteral("FPc_Other"));
    stray->setTag(QStringLiteral("1"));
  }
  vb::forms::PictureBox *base, *pane1, *pane2, *bar, *stray;
};

class SplitTest : public FrameworkTest {};

TEST_F(SplitTest, BindingChecksDirectionPercentAndParts) {
  struct Case {
    const char* vec;
    float par;
    int code;
  };
  for (const Case& c : {Case{"h", 30, 1}, Case{"H", 9.9f, 2}, Case{"H", 90.1f, 2}, Case{"H", 10, 0}, Case{"V", 90, 0}}) {
    SplitForm f(QStringLiteral("Frm_Chart"));
    Cls_Split s;
    EXPECT_EQ(s.SetItem(f, *f.base, QString::fromLatin1(c.vec), c.par), c.code) << c.vec << c.par;
    EXPECT_EQ(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SbBar")) != nullptr, c.code == 0) << c.vec << c.par;
    if (c.code == 0) {
      EXPECT_EQ(s.firstPane(), f.pane1);
    }
  }
  SplitForm twoPanes(QStringLiteral("Frm_Chart"));
  twoPanes.bar->setTag(QString());
  Cls_Split s;
  EXPECT_EQ(s.SetItem(twoPanes, *twoPanes.base, QStringLiteral("H"), 30), 6);
  EXPECT_EQ(twoPanes.find<vb::forms::PictureBox>(QStringLiteral("FPc_SbBar")), nullptr);
  SplitForm doubled(QStringLiteral("Frm_Chart"));
  doubled.stray->setTag(QStringLiteral("S"));
  doubled.Controls.Add<vb::forms::PictureBox>(QStringLiteral("FPc_Pane3"), doubled.base).setTag(QStringLiteral("2b"));
  Cls_Split d;
  EXPECT_EQ(d.SetItem(doubled, *doubled.base, QStringLiteral("H"), 30), 4);
}

TEST_F(SplitTest, LayoutsOfBothDirections) {
  struct Case {
    const char* form;
    const char* vec;
    int w, h;
    float par;
    QRect bar, pane1, pane2;
  };
  for (const Case& c : {Case{"Frm_Chart", "H", 4995, 3000, 30, {0, 900, 4995, 45}, {0, 0, 4995, 885}, {0, 960, 4995, 2070}},
                        Case{"Frm_List", "H", 4995, 3000, 30, {0, 900, 4995, 45}, {0, 0, 4995, 885}, {0, 930, 4995, 2100}},
                        Case{"Frm_Chart", "V", 6000, 3000, 50, {3000, 0, 45, 3000}, {0, 0, 3015, 3000}, {3060, 0, 2940, 3000}}}) {
    SplitForm f(QString::fromLatin1(c.form));
    f.base->Move(0, 0, c.w, c.h);
    Cls_Split s;
    ASSERT_EQ(s.SetItem(f, *f.base, QString::fromLatin1(c.vec), c.par), 0);
    QStringList raised;
    s.Resized.connect([&](vb::forms::Control& ctl) { raised << ctl.Name(); });
    s.Resize(0);
    auto rect = [](vb::forms::Control* x) { return QRect(x->Left(), x->Top(), x->Width(), x->Height()); };
    EXPECT_EQ(rect(f.bar), c.bar) << c.form << c.vec;
    EXPECT_EQ(rect(f.pane1), c.pane1) << c.form << c.vec;
    EXPECT_EQ(rect(f.pane2), c.pane2) << c.form << c.vec;
    EXPECT_EQ(raised, (QStringList{QStringLiteral("FPc_Pane1"), QStringLiteral("FPc_Pane2")}));
  }
}

TEST_F(SplitTest, AHiddenPaneGivesTheOtherTheWholeContainer) {
  SplitForm f(QStringLiteral("Frm_Chart"));
  f.base->Move(0, 0, 4995, 3000);
  Cls_Split s;
  ASSERT_EQ(s.SetItem(f, *f.base, QStringLiteral("H"), 30), 0);
  f.pane2->setVisible(false);
  s.Resize(0);
  EXPECT_EQ(f.pane1->Height(), 3000);
  EXPECT_FALSE(f.bar->Visible());
  f.pane2->setVisible(true);
  s.Resize(0);
  EXPECT_TRUE(f.bar->Visible());
  EXPECT_EQ(f.bar->Top(), 900);
  f.base->setVisible(false);
  f.pane1->setVisible(false);
  s.Resize(0);
  EXPECT_EQ(f.bar->Top(), 900);
}

// A layout at a given position (no drag) goes there even next to an edge, and back again from there: a window
// shrinks one pane to its button this way. Only a drag stops short of the edges.
TEST_F(SplitTest, ALayoutAtAPositionNextToAnEdgeAndBackMovesThePanes) {
  SplitForm f(QStringLiteral("Frm_List"));
  f.base->Move(0, 0, 4995, 3000);
  Cls_Split s;
  ASSERT_EQ(s.SetItem(f, *f.base, QStringLiteral("H"), 30), 0);
  s.Resize(0);
  struct Case {
    float par;
    int barTop;
  };
  for (const Case& c : {Case{96, 2880}, Case{30, 900}, Case{4, 120}, Case{30, 900}}) {
    SCOPED_TRACE(c.par);
    s.setSpPar(c.par);
    s.Resize(0);
    EXPECT_EQ(f.bar->Top(), c.barTop);
    EXPECT_EQ(f.pane1->Height(), c.barTop - 15);
    EXPECT_GT(f.pane2->Top(), f.bar->Top());
    EXPECT_GT(f.pane2->Height(), 0);
  }
}

TEST_F(SplitTest, DraggingMovesOnlyTheBarAndTheReleaseLaysOutOnce) {
  SplitForm f(QStringLiteral("Frm_Chart"));
  f.base->Move(0, 0, 4995, 3000);
  Cls_Split s;
  ASSERT_EQ(s.SetItem(f, *f.base, QStringLiteral("H"), 30), 0);
  s.Resize(0);
  QStringList raised;
  s.Resized.connect([&](vb::forms::Control& ctl) { raised << ctl.Name(); });

  s.Cls_Split_MouseDown(1, 0, 100, 0);
  EXPECT_EQ(s.dragState(), QStringLiteral("D"));
  EXPECT_TRUE(s.dragImage()->Visible());
  EXPECT_EQ(f.bar->MousePointer(), 7);
  s.Cls_Split_MouseMove(1, 0, 100, 300);  // the bar's top goes to 1200
  EXPECT_EQ(f.bar->Top(), 1200);
  EXPECT_EQ(f.pane1->Height(), 885);
  EXPECT_TRUE(raised.isEmpty());
  s.Cls_Split_MouseUp(1, 0, 100, 0);
  EXPECT_TRUE(s.dragState().isEmpty());
  EXPECT_FALSE(s.dragImage()->Visible());
  EXPECT_EQ(f.pane1->Height(), 1185);
  EXPECT_FLOAT_EQ(s.SpPar(), 39.5f);
  EXPECT_EQ(raised, (QStringList{QStringLiteral("FPc_Pane1"), QStringLiteral("FPc_Pane2"), QStringLiteral("FPc_Base")}));

  // Released too near the top: the bar goes back under the first pane, nothing else changes.
  raised.clear();
  s.Cls_Split_MouseDown(1, 0, 0, 0);
  s.Cls_Split_MouseMove(1, 0, 0, -1000);
  s.Cls_Split_MouseUp(1, 0, 0, -1000);
  EXPECT_EQ(f.bar->Top(), 1185);
  EXPECT_FLOAT_EQ(s.SpPar(), 39.5f);
  EXPECT_TRUE(raised.isEmpty());
}

// The same drag by the mouse itself on the bar: the bar's own press, moves and release reach the splitter, the
// bar turns to the highlight colour while it is held and back to the window colour after.
TEST_F(SplitTest, AMouseDragOnTheBarMovesItAndTheReleaseSetsThePercent) {
  SplitForm f(QStringLiteral("Frm_Chart"));
  f.base->Move(0, 0, 4995, 3000);
  Cls_Split s;
  ASSERT_EQ(s.SetItem(f, *f.base, QStringLiteral("H"), 30), 0);
  s.Resize(0);
  QWidget* bar = f.bar->widget();
  ASSERT_NE(bar, nullptr);
  auto send = [bar](QEvent::Type type, int y, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(5, y), bar->mapToGlobal(QPointF(5, y)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
  };
  send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
  EXPECT_EQ(s.dragState(), QStringLiteral("D"));
  EXPECT_EQ(f.bar->BackColor(), 0x8000000D);
  send(QEvent::MouseMove, 20, Qt::LeftButton);  // 20 pixels = 300 twips down: the bar's top goes to 1200
  EXPECT_EQ(f.bar->Top(), 1200);
  EXPECT_EQ(f.pane1->Height(), 885);
  send(QEvent::MouseButtonRelease, 0, Qt::NoButton);
  EXPECT_TRUE(s.dragState().isEmpty());
  EXPECT_EQ(f.pane1->Height(), 1185);
  EXPECT_FLOAT_EQ(s.SpPar(), 39.5f);
  EXPECT_EQ(f.bar->BackColor(), frm_sys().get(store::SI::WinBC));
}

// The drag made by the user through the X server, the pointer left to rest where the button came up, on the bar: the
// cursor shown there is the bar's north-south arrows right after the release and a while later, without a move.
TEST_F(SplitTest, TheBarShowsItsNorthSouthArrowsRightAfterADragEndsWhereThePointerRests) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "input made by the X server";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desktop = vyxtest::desktop;
  win32::MessageHook::install();  // as the IDE has it
  Forms::Register(QStringLiteral("Frm_Chart"), [] { return std::make_unique<SplitForm>(QStringLiteral("Frm_Chart")); });
  auto& f = static_cast<SplitForm&>(Forms::Get(QStringLiteral("Frm_Chart")));
  f.stray->setVisible(false);  // a picture outside the container, over it
  f.Move(1500, 1500, 5400, 3600);
  f.base->Move(0, 0, 4995, 3000);
  Cls_Split s;
  ASSERT_EQ(s.SetItem(f, *f.base, QStringLiteral("H"), 50), 0);
  s.Resize(0);
  f.Show();
  f.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window()));
  QWidget* bar = f.bar->widget();
  const auto onBar = [bar] { return bar->mapToGlobal(QPoint(bar->width() / 2, 1)); };
  const auto name = [](const QByteArray& n) { return (n.isEmpty() ? QByteArray("(unnamed)") : n).toStdString(); };
  ASSERT_TRUE(desktop::moveTo(f.pane1->widget()->mapToGlobal(f.pane1->widget()->rect().center())))
      << "the X server makes no input";
  QTest::qWait(200);
  const QImage arrow = vyxtest::shownCursor();
  if (arrow.isNull()) GTEST_SKIP() << "built without the X fixes extension: the shown cursor is not read";
  ASSERT_TRUE(desktop::moveTo(onBar()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return vyxtest::shownCursor() != arrow; }, 2000))
      << "the bar shows no pointer of its own: " << name(vyxtest::shownCursorName());
  const vyxtest::ShownCursor northSouth = vyxtest::shownCursorOfTheServer();
  const int barTop = f.bar->Top();
  const QPoint from = onBar();
  ASSERT_TRUE(desktop::pressAt(from));
  for (int step = 1; step <= 3; ++step) {
    QTest::qWait(60);
    ASSERT_TRUE(desktop::moveTo(from - QPoint(0, 10 * step)));
  }
  QTest::qWait(100);
  ASSERT_EQ(s.dragState(), QStringLiteral("D")) << "the press did not reach the bar";
  ASSERT_TRUE(desktop::release());
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.dragState().isEmpty(); }, 2000)) << "the release did not reach the bar";
  EXPECT_LT(f.bar->Top(), barTop) << "the bar was not dragged";
  EXPECT_EQ(f.bar->MousePointer(), 7);
  ASSERT_EQ(QApplication::widgetAt(QCursor::pos()), bar) << "the pointer does not rest on the bar";
  QTest::qWait(300);
  EXPECT_TRUE(vyxtest::shownCursor() == northSouth.image)
      << "right after the release: " << name(vyxtest::shownCursorName()) << " instead of " << name(northSouth.name);
  QTest::qWait(1700);
  EXPECT_TRUE(vyxtest::shownCursor() == northSouth.image)
      << "2 s after the release: " << name(vyxtest::shownCursorName()) << " instead of " << name(northSouth.name);
  f.Hide();
  win32::MessageHook::reset();
#endif
}

TEST_F(SplitTest, AReleaseBeyondTheEdgeOrAnOversizedPercentNeverGivesANegativeSize) {
  // The forms run time refuses a negative size (error 380), so the splitter must clamp its second pane itself.
  struct Case {
    const char* vec;
    int w, h;
    float par;
    QPoint release;
  };
  for (const Case& c : {Case{"V", 6000, 3000, 50, {9000, 0}}, Case{"H", 3000, 6000, 50, {0, 9000}}}) {
    SCOPED_TRACE(c.vec);
    SplitForm f(QStringLiteral("Frm_Chart"));
    f.base->Move(0, 0, c.w, c.h);
    Cls_Split s;
    ASSERT_EQ(s.SetItem(f, *f.base, QString::fromLatin1(c.vec), c.par), 0);
    s.Resize(0);
    const QSize before(f.pane2->Width(), f.pane2->Height());
    s.Cls_Split_MouseDown(1, 0, 0, 0);
    EXPECT_NO_THROW(s.Cls_Split_MouseUp(1, 0, c.release.x(), c.release.y()));
    EXPECT_EQ(QSize(f.pane2->Width(), f.pane2->Height()), before) << "the release out of range changes nothing";
    EXPECT_FLOAT_EQ(s.SpPar(), 50.0f);
    // A percentage written straight through the property leaves no room for the second pane: it gets none.
    s.setSpPar(150);
    EXPECT_NO_THROW(s.Resize(0));
    EXPECT_EQ(c.vec[0] == 'V' ? f.pane2->Width() : f.pane2->Height(), 0);
  }
}

}  // namespace

TEST_F(MsgBoxTest, EnterAnswersWithTheFirstButtonAndEscWithCancel) {
  struct Case {
    int set;
    Qt::Key key;
    int answer;  // 0: the window stays open
  };
  // Esc on a Yes/No box is no answer, as the close box is refused there.
  for (const Case& c : {Case{0, Qt::Key_Return, 1}, Case{0, Qt::Key_Escape, 1}, Case{1, Qt::Key_Escape, 2},
                        Case{3, Qt::Key_Return, 6}, Case{3, Qt::Key_Escape, 2}, Case{4, Qt::Key_Escape, 0}}) {
    Mod_Main::MMn_MsgRs = 0;
    Frm_MsgBox& box = open(QStringLiteral("?"), 2, c.set);
    box.Show();
    QApplication::setActiveWindow(box.window());
    box.window()->setFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box.window(), c.key);
    EXPECT_EQ(Mod_Main::MMn_MsgRs, c.answer) << c.set << " " << c.key;
    if (Forms::Find(QStringLiteral("Frm_MsgBox"))) Forms::Unload(box);
    flush();
  }
}

// The message routine hands the caller's default button to the window: the window opens with the keyboard on it, so
// Enter answers it (a question whose default is No answers No). A code naming a button the set does not show falls
// back to the first button; Esc keeps its answers.
TEST_F(MsgBoxTest, EnterAnswersTheCallersDefaultButtonWhichHasTheKeyboard) {
  struct Case {
    int set;
    int deflt;
    Qt::Key key;
    int button;  // the button with the keyboard
    int answer;
  };
  const Case cases[] = {{4, 2, Qt::Key_Return, 1, 7}, {4, 0, Qt::Key_Return, 0, 6}, {4, 1, Qt::Key_Return, 0, 6},
                        {3, 2, Qt::Key_Return, 1, 7}, {3, 3, Qt::Key_Return, 2, 2}, {1, 2, Qt::Key_Return, 2, 2},
                        {0, 2, Qt::Key_Return, 0, 1}, {4, 4, Qt::Key_Return, 0, 6}, {3, 2, Qt::Key_Escape, 1, 2}};
  Mod_Main::MMn_ConFg = true;
  for (const Case& c : cases) {
    const std::string what = "set " + std::to_string(c.set) + " default " + std::to_string(c.deflt) + " key " +
                             std::to_string(c.key);
    QWidget* keys = nullptr;
    QWidget* expected = nullptr;
    bool closed = false;
    vb::forms::setModalRunner([&](Form& box) {
      QApplication::setActiveWindow(box.window());
      keys = QApplication::focusWidget();
      expected = button(box, c.button)->widget();
      QTest::keyClick(keys ? keys : box.window(), c.key);
      closed = !Forms::Find(QStringLiteral("Frm_MsgBox"));
      if (Form* left = Forms::Find(QStringLiteral("Frm_MsgBox"))) Forms::Unload(*left);
    });
    Mod_Main::MMn_MsgRs = 0;
    const int answer = Srv_Dsp_Msg(QStringLiteral("削除しますか。"), 2, c.set, c.deflt, QString());
    vb::forms::setModalRunner({});
    EXPECT_EQ(keys, expected) << what << ": the keyboard is not on the default button";
    EXPECT_TRUE(closed) << what << ": the key answered nothing";
    EXPECT_EQ(answer, c.answer) << what;
    flush();
  }
}
