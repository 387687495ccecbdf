// The definition pop-up: the text it shows, its two links by the kind of the word, the jump from a line of a
// procedure's code, the way to the definition line and back, and Esc.
#include "search_fixture.h"

#include "connect/startup.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/mod_post_hook.h"
#include "core/hooks/mod_forms.h"
#include "core/hooks/word_at_caret.h"
#include "features/search/frm_popup.h"
#include "features/search/search_feature.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/scripting/vb_error.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/system_info.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_shared.h"
#include "support/desktop_stacking.h"
#include "support/framed_form.h"
#include "support/x_input.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using namespace srctest;
using namespace Mod_Post;
using vb::forms::Forms;

namespace {

class PopUpTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    Features::reset();
    features::search::install();
    Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule,
           Lines({"Option Explicit", "Private Total As Long", "Sub Main()", "    Total = Twice(2)", "End Sub",
                  "Function Twice(n As Long) As Long", "    Twice = n * 2", "End Function"})}});
    Caret(QStringLiteral("Mod"), 4, 15);
    MPs_SelWd = QStringLiteral("Twice");
    MPs_SelKd = QStringLiteral("P");
    MPs_SelQl.clear();
    MPs_SelMd = QStringLiteral("Mod");
    MPs_SelMm = QStringLiteral("Main");
    MPs_SelCl = 4;
    MPs_DefMd = QStringLiteral("Mod");
    MPs_DefMm = QStringLiteral("Twice");
    MPs_DefLn = 6;
    MPs_DefTx = Lines({"Function Twice(n As Long) As Long", "    Twice = n * 2", "End Function"});
    MPs_DefCl.clear();
  }
  void TearDown() override {
    if (Forms::Find(QStringLiteral("Frm_PopUp"))) Forms::Unload(QStringLiteral("Frm_PopUp"));
    SearchTest::TearDown();
  }
  Frm_PopUp& popup() {
    auto& p = static_cast<Frm_PopUp&>(Forms::Get(QStringLiteral("Frm_PopUp")));
    p.Show();
    p.Activate();
    return p;
  }
  int caretLine() {
    int sl, sc, el, ec;
    ide->ActiveCodePane()->GetSelection(sl, sc, el, ec);
    return sl;
  }
};

// Only half-width blanks make a first line blank: a line of a full-width blank is text, so the link bar gets a
// line of its own above it.
TEST_F(PopUpTest, AFirstLineOfAFullWidthBlankIsNoBlankLine) {
  MPs_DefTx = QStringLiteral("　\r\n") + MPs_DefTx;
  popup();
  EXPECT_TRUE(MPs_DefTx.startsWith(QStringLiteral(" \r\n　\r\nFunction Twice"))) << MPs_DefTx.toStdString();
}

TEST_F(PopUpTest, ShowsTheCodeUnderItsLinkBarAndRegistersItself) {
  Frm_PopUp& p = popup();
  EXPECT_EQ(Frm_Shared::MMn_PUpFm, QString("Frm_PopUp"));
  EXPECT_TRUE(MPs_DefTx.startsWith(QStringLiteral(" \r\nFunction Twice")));  // the first line is the link bar's
  EXPECT_TRUE(p.info()->Text().contains(QStringLiteral("Twice = n * 2")));
  EXPECT_EQ(p.Caption(), QString(" Twiceの定義情報"));
  EXPECT_EQ(p.elementLink()->Caption(), QString(" 制御文 "));
  EXPECT_EQ(p.lineLink()->Caption(), QString(" 定義行に移動 "));
  p.Resize();  // a second layout does not add another blank line
  EXPECT_FALSE(MPs_DefTx.startsWith(QStringLiteral(" \r\n \r\n")));
  int esc = 27;
  p.info()->KeyDown(esc, 0);
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_PopUp")));
  EXPECT_TRUE(Frm_Shared::MMn_PUpFm.isEmpty());
}

// The IDE main window owns the pop-up, so that it stays in front of it; a message to a control inside the pop-up
// still has the pop-up as its root, which is how the message hook tells the pop-up's messages.
TEST_F(PopUpTest, TheIdeOwnsThePopUpAndItsControlsStillLeadBackToIt) {
  Mod_Main::MMn_VBIWH = win32::WindowRegistry::instance().registerWindow(
      win32::WindowSpec{QStringLiteral("wndclass_desked_gsk"), QStringLiteral("Microsoft Visual Basic for Applications"), 0,
                        0, win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(0, 0, 1200, 900)});
  Frm_PopUp& p = popup();
  EXPECT_EQ(win32::GetWindowLong(p.hWnd(), win32::GWL_HWNDPARENT), Mod_Main::MMn_VBIWH);
  EXPECT_EQ(win32::GetAncestor(p.info()->hWnd(), win32::GA_ROOTOWNER), p.hWnd());
  Hook_Links::popupWindow = [&p] { return Hook_Links::FormInfo{p.Name(), p.hWnd(), true, 0, {}, {}}; };
  win32::MSG m{};
  m.hwnd = p.info()->hWnd();
  m.message = win32::WM_MOUSEMOVE;
  Rciv_MHk_WMsg(win32::HC_ACTION, win32::PM_REMOVE, reinterpret_cast<win32::LPARAM>(&m));
  EXPECT_EQ(MPs_WinTp, 888);
  Hook_Links::popupWindow = nullptr;
  win32::WindowRegistry::instance().unregisterWindow(Mod_Main::MMn_VBIWH);
  Mod_Main::MMn_VBIWH = 0;
}

TEST_F(PopUpTest, LinksFollowTheKindOfTheWord) {
  MPs_SelKd = QStringLiteral("C");
  Frm_PopUp& p = popup();
  EXPECT_EQ(p.elementLink()->Caption(), QString(" 要素の検索 "));
  EXPECT_FALSE(p.lineLink()->Visible());
  Forms::Unload(QStringLiteral("Frm_PopUp"));
  MPs_SelKd = QStringLiteral("X");
  Frm_PopUp& q = popup();
  EXPECT_FALSE(q.elementLink()->Visible());
}

TEST_F(PopUpTest, DefinitionLinkGoesThereAndBack) {
  Frm_PopUp& p = popup();
  p.FLb_SLine_Click();
  EXPECT_EQ(caretLine(), 6);
  EXPECT_EQ(p.lineLink()->Caption(), QString(" 元の行に戻る "));
  p.FLb_SLine_Click();
  EXPECT_EQ(caretLine(), 4);
  EXPECT_EQ(p.lineLink()->Caption(), QString(" 定義行に移動 "));
}

TEST_F(PopUpTest, ClickOnACodeLineJumpsToThatLineOfTheProcedure) {
  Frm_PopUp& p = popup();
  const QString text = p.info()->Text();
  const int second = int(text.indexOf(QStringLiteral("Twice = n")));
  p.info()->setSelStart(second);
  p.info()->setSelLength(0);
  p.FRt_Info_Click();
  EXPECT_EQ(caretLine(), 7);
  EXPECT_EQ(p.lineLink()->Caption(), QString(" 元の行に戻る "));
  p.info()->setSelStart(0);  // the link bar's line jumps nowhere
  Caret(QStringLiteral("Mod"), 4);
  p.FRt_Info_Click();
  EXPECT_EQ(caretLine(), 4);
}

// A click on a line of a procedure's code puts the caret on that very line of the module, and the text stays where
// it was drawn under the pointer: the box holds the whole of a short definition, so there is nothing to scroll. A
// procedure that follows another's End Sub starts at the blank line between them, so its code comes with that blank
// line first and the link bar lies over it; one that starts at its comment or at its own first statement gets a
// blank line put before its code for the link bar. Each click is the first on a newly opened pop-up, with the line
// pitch of the code font that the connection measures. Under a window manager the X server makes the click;
// headless it goes to the viewport.
TEST_F(PopUpTest, AClickOnACodeLinePutsTheCaretOnTheLineUnderThePointer) {
  struct Case {
    const char* start;  // the procedure's first line, between the End Sub before it and its Function line
    const char* text;   // the start of the line clicked
    int line;           // the module's line it shows
  };
  const Case cases[] = {
      {"", "Function Twice", 7},       {"", "    Twice = n", 8},       {"", "End Function", 10},
      {"' doubles", "' doubles", 6},   {"' doubles", "    Twice = n", 8}, {"' doubles", "End Function", 10},
      {nullptr, "Function Twice", 6},  {nullptr, "    Twice = n", 7},    {nullptr, "End Function", 9},
  };
  Frm_Shared::MMn_TwpPX = Frm_Shared::MMn_TwpPY = 15;
  Mod_Main::Set_Drw_Inf(Forms::Get(QStringLiteral("Frm_PopUp")));
  Forms::Unload(QStringLiteral("Frm_PopUp"));
  ASSERT_GT(Frm_Shared::MMn_LinHT, 0);
  Mod_FormS::lineHeight = [] { return Frm_Shared::MMn_LinHT; };
  const bool underX = QGuiApplication::platformName() == QLatin1String("xcb");
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("procedure starting at \"%1\", click on \"%2\"")
                     .arg(c.start ? QString::fromUtf8(c.start) : QStringLiteral("Function Twice"), QString::fromUtf8(c.text))
                     .toStdString());
    QStringList module = {"Option Explicit", "Private Total As Long", "Sub Main()", "    Total = Twice(2)", "End Sub"};
    if (c.start) module << QString::fromUtf8(c.start);
    module << "Function Twice(n As Long) As Long" << "    Twice = n * 2" << "    If n > 9 Then Twice = 0"
           << "End Function";
    if (Forms::Find(QStringLiteral("Frm_PopUp"))) Forms::Unload(QStringLiteral("Frm_PopUp"));
    Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule, module.join(QStringLiteral("\r\n"))}});
    ASSERT_EQ(Code(QStringLiteral("Mod"))->ProcStartLine(QStringLiteral("Twice"), vbe::vbext_pk_Proc), 6);
    // The definition as the word at the caret finds it: the procedure's lines from its start line.
    Caret(QStringLiteral("Mod"), 4, 15);
    MPs_DefTx = Set_Prc_DSt(QStringLiteral("Mod"), QStringLiteral("Main"), QString());
    ASSERT_EQ(MPs_DefMm, QString("Twice"));
    Frm_PopUp& p = popup();
#ifdef VYX_HAVE_XCB
    if (underX) {
      vyxtest::waitFramed(p);
      vyxtest::desktop::bringToFront(p.window());
    }
#endif
    QTextEdit* edit = p.info()->editor();
    QTextCursor at(edit->document());
    for (QTextBlock b = edit->document()->begin(); b.isValid() && at.position() == 0; b = b.next())
      if (b.text().trimmed().startsWith(QString::fromUtf8(c.text).trimmed())) at = QTextCursor(b);
    ASSERT_GT(at.position(), 0);
    EXPECT_EQ(edit->verticalScrollBar()->maximum(), 0) << "the definition does not show whole in its box";
    const int scrolled = edit->verticalScrollBar()->value();
    const QPoint point = edit->cursorRect(at).center() + QPoint(8, 0);
    if (underX) {
#ifdef VYX_HAVE_XCB
      ASSERT_TRUE(vyxtest::desktop::clickAt(edit->viewport()->mapToGlobal(point)));
      for (int i = 0; i < 100 && caretLine() == 4; ++i) QTest::qWait(20);
#else
      GTEST_SKIP() << "built without xcb: no input from the X server";
#endif
    } else {
      QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, point);
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(edit->verticalScrollBar()->value(), scrolled) << "the text moved under the pointer";
    EXPECT_EQ(caretLine(), c.line);
    EXPECT_EQ(p.lineLink()->Caption(), QString(" 元の行に戻る "));
  }
}

// The text box is as high as its lines at the code font's pitch plus 24 pixels and 135 twips. The coloured text
// begins with an empty paragraph of 240 twips (120 for a control) and then the lines at that pitch, a pixel inside
// the box's edge: every line shows whole, nothing scrolls, nothing is drawn after the last line, and the space
// under it is what those figures leave.
TEST_F(PopUpTest, TheTextBoxLeavesUnderTheLastLineWhatItsHeightAllows) {
  struct Case {
    const char* kind;
    QStringList text;
    int first;  // twips of the empty paragraph before the text
  };
  QStringList procedure{" ", "Function Twice(n As Long) As Long"};
  for (int i = 0; i < 9; ++i) procedure << QStringLiteral("    Twice = Twice + %1").arg(i);
  procedure << "End Function";
  const Case cases[] = {
      {"D", {" ", " Dim Total As Long", QString::fromUtf8("  └(Mod)")}, 240},
      {"C", {" ", " Command1", " CommandButton", QString::fromUtf8("  └(Form1)")}, 120},
      {"P", procedure, 240},
  };
  Frm_Shared::MMn_TwpPX = Frm_Shared::MMn_TwpPY = 15;
  Mod_Main::Set_Drw_Inf(Forms::Get(QStringLiteral("Frm_PopUp")));
  Forms::Unload(QStringLiteral("Frm_PopUp"));
  ASSERT_GT(Frm_Shared::MMn_LinHT, 0);
  Mod_FormS::lineHeight = [] { return Frm_Shared::MMn_LinHT; };
  const double pitch = Frm_Shared::MMn_LinHT / 15.0;  // pixels
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    MPs_SelKd = QString::fromUtf8(c.kind);
    MPs_DefTx = c.text.join(QStringLiteral("\r\n"));
    Frm_PopUp& p = popup();
    QCoreApplication::processEvents();
    const int n = int(MPs_DefTx.split(QStringLiteral("\r\n")).size());
    ASSERT_EQ(n, c.text.size());
    const double box = (n * Frm_Shared::MMn_LinHT + 24 * 15 + 135) / 15.0;  // pixels
    EXPECT_NEAR(p.info()->Height() / 15.0, box, 1);
    QTextEdit* edit = p.info()->editor();
    QTextDocument* doc = edit->document();
    int drawn = 0;
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) drawn += b.isVisible() ? 1 : 0;
    ASSERT_EQ(drawn, n + 1) << "a paragraph drawn after the last line";
    EXPECT_EQ(edit->verticalScrollBar()->maximum(), 0) << "the text scrolls in its box";
    EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
    const int frame = edit->frameWidth();
    const int view = edit->viewport()->height();
    EXPECT_NEAR(view, box - 2 * frame, 1);
    // Where each paragraph starts: the first at the text's inset, each next one the previous one's spacing below.
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    std::vector<double> tops;
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next())
      if (b.isVisible()) tops.push_back(layout->blockBoundingRect(b).top());
    EXPECT_NEAR(tops[0], 1, 0.5) << "the text starts a pixel inside the box";
    EXPECT_NEAR(tops[1] - tops[0], c.first / 15.0, 0.5);
    for (size_t i = 2; i < tops.size(); ++i) EXPECT_NEAR(tops[i] - tops[i - 1], pitch, 0.5) << "line " << i;
    const double bottom = tops.back() + pitch;
    EXPECT_LE(bottom, view) << "the last line does not show whole";
    EXPECT_LE(layout->documentSize().height(), view) << "the text is higher than its box";
    EXPECT_NEAR(view - bottom, box - 2 * frame - 1 - c.first / 15.0 - n * pitch, 1.0);
    Forms::Unload(QStringLiteral("Frm_PopUp"));
  }
}

// The link bar: a strip of the text's own colour at the top left, at its designed 2535 x 240 twips whatever the
// links, holding the two links white on green, 15 twips apart.
TEST_F(PopUpTest, LinkBarLayout) {
  Frm_PopUp& p = popup();
  auto* bar = p.find<vb::forms::PictureBox>(QStringLiteral("FPc_SLine"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Left(), 0);
  EXPECT_EQ(bar->Top(), 0);
  EXPECT_EQ(bar->Width(), 2535);
  EXPECT_EQ(bar->Height(), 240);
  EXPECT_EQ(bar->BackColor(), p.info()->BackColor());
  for (vb::forms::Label* link : {p.elementLink(), p.lineLink()}) {
    SCOPED_TRACE(link->Name().toStdString());
    EXPECT_EQ(link->ForeColor(), 0xFFFFFF);
    EXPECT_EQ(link->BackColor(), 0x90B050);
    EXPECT_EQ(link->Font().Size(), 9.0);
    EXPECT_EQ(link->Top(), 15);
  }
  EXPECT_EQ(p.elementLink()->Left(), 15);
  EXPECT_EQ(p.lineLink()->Left(), p.elementLink()->Left() + p.elementLink()->Width() + 15);
  // Without the element link the line link takes its place.
  Forms::Unload(QStringLiteral("Frm_PopUp"));
  MPs_SelKd = QStringLiteral("X");
  Frm_PopUp& q = popup();
  EXPECT_EQ(q.lineLink()->Left(), 15);
  auto* alone = q.find<vb::forms::PictureBox>(QStringLiteral("FPc_SLine"));
  EXPECT_EQ(alone->Width(), 2535);
  EXPECT_EQ(alone->Height(), 240);
}

// In a proportional code font a line's width is measured in regular type; the selected word and a comment add only
// what their emphasis styles make them wider.
TEST_F(PopUpTest, TheWidthOfALineIsItsRegularWidthPlusWhatItsEmphasisAdds) {
  namespace SI = store::SI;
  Mod_SysInf::SysInf.set(SI::CodFnt, store::FontVal{QStringLiteral("IPAPGothic"), 10.0f});
  Mod_SysInf::SysInf.set(SI::CtlBd, quint8(0), 0);
  Mod_SysInf::SysInf.set(SI::CtlBd, quint8(1), 1);  // the selected word bold
  Mod_SysInf::SysInf.set(SI::CtlBd, quint8(0), 2);
  Mod_SysInf::SysInf.set(SI::BldCmt, quint8(0));
  Mod_SysInf::SysInf.set(SI::ItlCmt, quint8(1));  // comments italic
  QFont regular(QStringLiteral("IPAPGothic"));
  regular.setPointSizeF(10);
  QFont bold = regular, italic = regular;
  bold.setBold(true);
  italic.setItalic(true);
  const QFontMetrics plain(regular), wide(bold), slanted(italic);
  const double px = Frm_Shared::MMn_TwpPX;
  const QString text = QStringLiteral("    y = ") + QString(60, u'b');
  struct Case {
    const char* what;
    QString line;
    int expected;  // pixels, before the 20 added
  } cases[] = {
      {"plain line", text, plain.horizontalAdvance(u' ' + text + u' ')},
      {"with the selected word", text + QStringLiteral(" + Twice"),
       plain.horizontalAdvance(u' ' + text + QStringLiteral(" + Twice ")) + wide.horizontalAdvance(QStringLiteral("Twice")) -
           plain.horizontalAdvance(QStringLiteral("Twice"))},
      {"with a comment", text + QStringLiteral(" ' note"),
       plain.horizontalAdvance(u' ' + text + QStringLiteral(" ' note ")) +
           slanted.horizontalAdvance(QStringLiteral("' note")) - plain.horizontalAdvance(QStringLiteral("' note"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MPs_DefTx = Lines({"Function Twice(n As Long) As Long", c.line.toStdString().c_str(), "End Function"});
    Frm_PopUp& p = popup();
    EXPECT_NEAR(p.info()->Width(), (c.expected + 20) * px, px);
    Forms::Unload(QStringLiteral("Frm_PopUp"));
  }
}

// The text box fits its text: at most 640 + 20 pixels wide, never
// narrower than 4500 twips, and at most 0.8 of the IDE window's height plus 135 twips high.
TEST_F(PopUpTest, SizeFollowsTheTextWithinItsBounds) {
  Mod_Main::MMn_VBIWH = win32::WindowRegistry::instance().registerWindow(
      win32::WindowSpec{QStringLiteral("wndclass_desked_gsk"), QStringLiteral("Microsoft Visual Basic for Applications"), 0,
                        0, win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(0, 0, 1200, 500)});
  const double px = Frm_Shared::MMn_TwpPX, py = Frm_Shared::MMn_TwpPY;
  {
    Frm_PopUp& p = popup();
    EXPECT_EQ(p.info()->Width(), 4500);  // a short procedure
    EXPECT_EQ(p.info()->Left(), 0);
    EXPECT_EQ(p.info()->Top(), 0);
    Forms::Unload(QStringLiteral("Frm_PopUp"));
  }
  QStringList lines{QStringLiteral("Function Twice(n As Long) As Long")};
  lines << QStringLiteral("    x = ") + QString(400, u'a');
  for (int i = 0; i < 200; ++i) lines << QStringLiteral("    y = %1").arg(i);
  lines << QStringLiteral("End Function");
  MPs_DefTx = lines.join(QStringLiteral("\r\n"));
  Frm_PopUp& p = popup();
  EXPECT_NEAR(p.info()->Width(), (640 + 20) * px, px);
  EXPECT_NEAR(p.info()->Height(), 0.8 * 500 * py + 135, py);
  win32::WindowRegistry::instance().unregisterWindow(Mod_Main::MMn_VBIWH);
  Mod_Main::MMn_VBIWH = 0;
}

// The pop-up opens 18 pixels right of and 48 below the caret; near the work area's right or bottom edge it is
// pushed left or up so that it stays inside.
TEST_F(PopUpTest, PlacedBesideTheCaretInsideTheWorkArea) {
  auto& reg = win32::WindowRegistry::instance();
  win32::SystemInfo::setScreen(QRect(0, 0, 1000, 700), QRect(0, 0, 1000, 700));
  Mod_Main::MMn_VBIWH = reg.registerWindow(
      win32::WindowSpec{QStringLiteral("wndclass_desked_gsk"), QStringLiteral("Microsoft Visual Basic for Applications"), 0,
                        0, win32::WS_VISIBLE | win32::WS_CAPTION, 0, QRect(0, 0, 1000, 700)});
  const win32::HWND code =
      reg.registerWindow(win32::WindowSpec{QStringLiteral("VbaWindow"), ide->ActiveCodePane()->Window()->Caption(),
                                           Mod_Main::MMn_VBIWH, 0, win32::WS_VISIBLE, 0, QRect(10, 60, 980, 620)});
  reg.setFocusWindow(code);
  const double px = Frm_Shared::MMn_TwpPX, py = Frm_Shared::MMn_TwpPY;
  struct Case {
    const char* name;
    QPoint caret;  // in the code window
    bool pushed;
  };
  const Case cases[] = {{"in the middle", {100, 100}, false}, {"near the right and bottom edges", {950, 600}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reg.setCaret(code, c.caret);
    Frm_PopUp& p = popup();
    const double left = p.Left() / px, top = p.Top() / py, width = p.Width() / px, height = p.Height() / py;
    if (c.pushed) {
      EXPECT_NEAR(left + width, 1000, 2);
      EXPECT_NEAR(top + height, 700, 2);
    } else {
      EXPECT_NEAR(left, 10 + 100 + 18, 2);
      EXPECT_NEAR(top, 60 + 100 + 48, 2);
    }
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    Forms::Unload(QStringLiteral("Frm_PopUp"));
  }
  reg.unregisterWindow(code);
  reg.unregisterWindow(Mod_Main::MMn_VBIWH);
  Mod_Main::MMn_VBIWH = 0;
  win32::SystemInfo::reset();
}

// A definition without a known line: going there moves nothing but the link still toggles, and going back returns
// to the word.
TEST_F(PopUpTest, DefinitionWithoutALineStillTogglesTheLink) {
  MPs_SelKd = QStringLiteral("D");
  MPs_SelWd = QStringLiteral("Total");
  MPs_DefMm = QStringLiteral("%Declare");
  MPs_DefLn = 0;
  MPs_DefTx = QStringLiteral("Private Total As Long");
  Frm_PopUp& p = popup();
  EXPECT_EQ(p.elementLink()->Caption(), QString(" 要素の検索 "));
  Caret(QStringLiteral("Mod"), 7);
  p.FLb_SLine_Click();
  EXPECT_EQ(caretLine(), 7);
  EXPECT_EQ(p.lineLink()->Caption(), QString(" 元の行に戻る "));
  p.FLb_SLine_Click();
  EXPECT_EQ(caretLine(), 4);
  EXPECT_EQ(p.lineLink()->Caption(), QString(" 定義行に移動 "));
}

// The element link closes the pop-up and opens the window that fits the word: the control structure of a
// procedure, a search for any other element.
TEST_F(PopUpTest, ElementLinkOpensTheControlStructureOrASearch) {
  MMn_ACsFg = false;
  Frm_PopUp& p = popup();
  EXPECT_EQ(p.elementLink()->Caption(), QString(" 制御文 "));
  try {
    p.FLb_DspCS_Click();
  } catch (const vb::Error&) {
    // this test's build holds no control-structure window: only the request and the closing are seen
  }
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_PopUp")));
  EXPECT_TRUE(MMn_ACsFg);
  MMn_ACsFg = false;

  int requests = 0;
  Hook_Links::Set_ASR_Cnd = [&](bool) { ++requests; };
  MPs_SelKd = QStringLiteral("D");
  Frm_PopUp& q = popup();
  EXPECT_EQ(q.elementLink()->Caption(), QString(" 要素の検索 "));
  q.FLb_DspCS_Click();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_PopUp")));
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(MMn_ACsFg);
  EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_Search")));
  Forms::Unload(QStringLiteral("Frm_Search"));
  Hook_Links::Set_ASR_Cnd = nullptr;
}

// Clicks that jump nowhere: with text selected, or on a line past the procedure's end.
TEST_F(PopUpTest, ClicksOnSelectedTextOrPastTheEndDoNothing) {
  MPs_DefTx += QStringLiteral("\r\n' a note after the procedure");
  Frm_PopUp& p = popup();
  const QString text = p.info()->Text();
  p.info()->setSelStart(int(text.indexOf(QStringLiteral("Twice = n"))));
  p.info()->setSelLength(3);
  p.FRt_Info_Click();
  EXPECT_EQ(caretLine(), 4);
  p.info()->setSelStart(int(text.indexOf(QStringLiteral("a note"))));
  p.info()->setSelLength(0);
  p.FRt_Info_Click();
  EXPECT_EQ(caretLine(), 4);
  EXPECT_EQ(p.lineLink()->Caption(), QString(" 定義行に移動 "));
}

// 定義行に移動 on a word defined in the declarations section puts the caret on the line of its definition and selects
// the word there: an API declaration, also one continued over two lines and one under a comment, and a constant
// or a variable that follows them. The pop-up is opened for the word as the gesture classifies it at the caret.
TEST_F(PopUpTest, DefinitionLinkGoesToTheLineOfADefinitionInTheDeclarations) {
  Load({{QStringLiteral("Api"), vbe::vbext_ct_StdModule,
         Lines({"Option Explicit",
                "Private Declare Function GetTickCount Lib \"kernel32\" () As Long",
                "' The name of the user signed in",
                "Private Declare Function GetUserName Lib \"advapi32.dll\" Alias \"GetUserNameA\" _",
                "    (ByVal lpBuffer As String, nSize As Long) As Long",
                "Private Const MaxName As Long = 256",
                "Private Total As Long",
                "Sub Main()",
                "    Dim s As String: s = Space$(MaxName)",
                "    Total = GetTickCount",
                "    If GetUserName(s, Total) <> 0 Then Total = 0",
                "    Sleep Total",
                "End Sub"})},
        {QStringLiteral("Sys"), vbe::vbext_ct_StdModule,
         Lines({"Option Explicit", "' Waits the given milliseconds",
                "Public Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)"})}});
  struct Case {
    const char* word;
    int usageLine;       // the line of Main where the word is used
    const char* kind;
    const char* module;  // of the definition
    int definitionLine;
  };
  const Case cases[] = {
      {"GetTickCount", 10, "A", "Api", 2},  // a Declare on one line
      {"GetUserName", 11, "A", "Api", 4},   // a Declare continued over two lines, under its comment
      {"MaxName", 9, "D", "Api", 6},        // a constant after the continued Declare
      {"Total", 10, "D", "Api", 7},         // a variable
      {"Sleep", 12, "A", "Sys", 3},         // a Declare under its comment on the last line of its module
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const QString word = QString::fromUtf8(c.word);
    const QString usage = Code(QStringLiteral("Api"))->Lines(c.usageLine, 1);
    const int column = int(usage.indexOf(word)) + 2;
    Caret(QStringLiteral("Api"), c.usageLine, column);
    ASSERT_TRUE(Cal_Sel_Wrd());
    ASSERT_EQ(MPs_SelWd, word);
    ASSERT_EQ(MPs_SelKd, QString::fromUtf8(c.kind));
    Frm_PopUp& p = popup();
    p.FLb_SLine_Click();
    int sl, sc, el, ec;
    ide->ActiveCodePane()->GetSelection(sl, sc, el, ec);
    EXPECT_EQ(ide->ActiveCodePane()->CodeModule(), Code(QString::fromUtf8(c.module)));
    const QString line = Code(QString::fromUtf8(c.module))->Lines(c.definitionLine, 1);
    const int start = int(line.indexOf(word)) + 1;
    EXPECT_EQ(sl, c.definitionLine);
    EXPECT_EQ(el, c.definitionLine);
    EXPECT_EQ(sc, start);
    EXPECT_EQ(ec, start + int(word.size()));
    EXPECT_EQ(p.lineLink()->Caption(), QString(" 元の行に戻る "));
    p.FLb_SLine_Click();  // and back to the word
    EXPECT_EQ(ide->ActiveCodePane()->CodeModule(), Code(QStringLiteral("Api")));
    EXPECT_EQ(caretLine(), c.usageLine);
    Forms::Unload(QStringLiteral("Frm_PopUp"));
  }
}

}  // namespace
