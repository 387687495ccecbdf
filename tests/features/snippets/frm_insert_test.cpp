// Boilerplate: the editor's cleaning of title and text, and the window's list, preview, add, edit, delete and
// insertion with placeholders, kept in step with the list when it holds malformed lines.
#include "snippets_fixture.h"

#include "core/hooks/hook_links.h"
#include "features/editing/editing_feature.h"
#include "features/snippets/frm_insert.h"
#include "features/snippets/frm_state.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/rich_text_box.h"
#include "platform/win32/window_registry.h"
#include "support/desktop_stacking.h"
#include "support/framed_form.h"
#include "support/in_event_loop.h"
#include "support/list_headers.h"

#include <QScopeGuard>
#include <QTest>
#include <QTreeView>

namespace snptest {
namespace {

using vb::forms::Forms;
using vb::forms::PictureBox;
using vb::forms::TextBox;

TEST(StaEntry, TitleAndTextAreCleanedToEntryForm) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"  ab\tcd  ", "abcd"}, Case{"a\r\nb", "ab"}, Case{" \r\n ", ""}})
    EXPECT_EQ(Mod_Sta::Cln_Sta_Ttl(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  for (const Case& c : {Case{"a\r\nb", "a#vbCrLf#b"}, Case{"a\tb", "ab"}, Case{"a\r\n", "a"},
                        Case{"a\r\n\r\n", "a#vbCrLf#"}, Case{"a  \r\n", "a  "}, Case{"  x  ", "  x"}})
    EXPECT_EQ(Mod_Sta::Cln_Sta_Txt(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  EXPECT_EQ(Mod_Sta::Dsp_Sta_Txt(QStringLiteral("a  #vbCrLf#  b ")), QStringLiteral("a\r\n  b"));
}

class InsertTest : public SnippetsTest {
 public:
  void SetUp() override {
    SnippetsTest::SetUp();
    Mod_Main::MMn_StaLs = {QStringLiteral("Header#||||#' %MN.%PN#vbCrLf#' by %UN"), QStringLiteral("no separator"),
                           QStringLiteral("#||||#starts with it"), QStringLiteral("Exit#||||#%Exit")};
    vb::forms::setModalRunner([this](vb::forms::Form& f) {
      dialogs << f.Name();
      if (f.Name() != u"Frm_State") return;
      if (closeFromOutside) {
        Forms::Unload(f);  // the program unloads it, as the failure report does with every window
        return;
      }
      if (typed.isEmpty()) {
        static_cast<Frm_State&>(f).FBt_Cancel_Click();
        return;
      }
      opened << f.find<TextBox>(QStringLiteral("FTx_Title"))->Text() + u'|' + f.find<TextBox>(QStringLiteral("FTx_State"))->Text();
      f.find<TextBox>(QStringLiteral("FTx_Title"))->setText(typed.first());
      f.find<TextBox>(QStringLiteral("FTx_State"))->setText(typed.last());
      static_cast<Frm_State&>(f).FBt_OK_Click();
    });
  }
  Frm_Insert& open() {
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Insert"), false);
    return Forms::Get<Frm_Insert>(QStringLiteral("Frm_Insert"));
  }
  static QStringList rows(Frm_Insert& w) {
    QStringList out;
    for (int i = 1; i <= w.list().ListItems().Count(); ++i)
      out << w.list().ListItems().Item(i).Text() + u':' + w.list().ListItems().Item(i).SubItems(1);
    return out;
  }
  static void choose(Frm_Insert& w, int row) {
    w.list().ListItems().Item(row).setSelected(true);
    w.FLv_Title_ItemClick();
  }
  // The window opened afresh over `entries` entries with the first chosen, shown, with no failure report yet: the
  // insertion into the code fails, and so does the box of the message that contains `failingMessage` (if any).
  // The caller keeps and gives back Hook_Links::Ins_State.
  Frm_Insert& failingWindow(int entries, const char* failingMessage) {
    if (Forms::Find(QStringLiteral("Frm_Insert"))) Forms::Unload(QStringLiteral("Frm_Insert"));
    forgetFailureReport();
    Mod_Main::MMn_StaLs.clear();
    for (int i = 1; i <= entries; ++i) Mod_Main::MMn_StaLs << QStringLiteral("T%1#||||#x").arg(i);
    Hook_Links::Ins_State = [](int) { throw vb::Error(5); };
    Srv_Links::systemMessageBox = [this, failingMessage](qintptr, const QString& text, const QString&,
                                                         int style) -> int {
      messages.push_back({text, style});
      if (failingMessage && text.contains(QString::fromUtf8(failingMessage))) throw vb::Error(5);
      return answer;
    };
    Frm_Insert& w = open();
    choose(w, 1);
    w.Show();
    messages.clear();
    return w;
  }
  QStringList typed, opened, dialogs;
  bool closeFromOutside = false;
};

// The window's fixed parts: caption, help topic, list columns, labels, and the buttons with their tool tips.
TEST_F(InsertTest, CaptionColumnsLabelsAndButtonsOfTheWindow) {
  Frm_Insert& w = open();
  EXPECT_EQ(w.Caption(), QStringLiteral(" VBAProject - VyxAcs [定型文挿入]"));
  EXPECT_EQ(w.Tag(), QStringLiteral("1900"));
  ASSERT_EQ(w.list().ColumnHeaders().Count(), 2);
  EXPECT_EQ(w.list().ColumnHeaders().Item(1).Text(), QStringLiteral("No"));
  EXPECT_EQ(w.list().ColumnHeaders().Item(1).Width(), 450);
  EXPECT_EQ(w.list().ColumnHeaders().Item(2).Text(), QStringLiteral("タイトル"));
  EXPECT_EQ(w.list().ColumnHeaders().Item(2).Width(), 17000);
  EXPECT_EQ(w.find<vb::forms::Label>(QStringLiteral("FLb_Title"))->Caption(), QStringLiteral(" タイトル"));
  EXPECT_EQ(w.find<vb::forms::Label>(QStringLiteral("FLb_State"))->Caption(), QStringLiteral(" 定型文 "));
  EXPECT_TRUE(w.title().Locked());
  struct Button {
    const char* name;
    const char* caption;
    const char* tip;
  };
  for (const Button& b : {Button{"FBt_Insert", "定型文挿入(&I)", "表示中の定型文をキャレット位置に挿入します"},
                          Button{"FBt_Add", "追加(&A)", "定型文を追加します"},
                          Button{"FBt_Edit", "編集(&E)", "表示中の定型文を編集します"},
                          Button{"FBt_Delete", "削除(&D)", "表示中の定型文を削除します"}}) {
    auto* button = w.find<vb::forms::CommandButton>(QLatin1String(b.name));
    ASSERT_TRUE(button) << b.name;
    EXPECT_EQ(button->Caption(), QString::fromUtf8(b.caption)) << b.name;
    EXPECT_EQ(button->ToolTipText(), QString::fromUtf8(b.tip)) << b.name;
    EXPECT_TRUE(button->Enabled()) << b.name;
  }
}

// The preview: an empty first line, then each line of the entry indented by one blank, trailing blanks gone.
// The list of boilerplate texts draws its headers in the add-in's look from the window's load, also when the window is opened again
// while it shows and after it was closed and opened once more; each close gives the list' slot back.
TEST_F(InsertTest, ListHeadersAreDrawnInTheAddinsLookOnEveryLoad) {
  vyxtest::checkHeadersThroughLoadAndUnload(QStringLiteral("Frm_Insert"), {"FLv_Title"},
                                            [this]() -> vb::forms::Form& { return open(); });
}

TEST_F(InsertTest, ThePreviewShowsEachLineIndentedByOneBlankBelowAnEmptyLine) {
  Mod_Main::MMn_StaLs = {QStringLiteral("Two#||||#If x Then  #vbCrLf#    y = 1#vbCrLf#End If   ")};
  Frm_Insert& w = open();
  EXPECT_EQ(w.preview().Text(), QStringLiteral("\r\n If x Then\r\n     y = 1\r\n End If\r\n"));
  // Editing without a change hands the lines to the editor as the preview shows them, and stores them so.
  typed = {QStringLiteral("Two"), QString()};
  vb::forms::setModalRunner([this](vb::forms::Form& f) {
    opened << f.find<TextBox>(QStringLiteral("FTx_State"))->Text();
    static_cast<Frm_State&>(f).FBt_OK_Click();
  });
  w.FBt_Edit_Click();
  EXPECT_EQ(opened.last(), QStringLiteral("If x Then\r\n    y = 1\r\nEnd If"));
  EXPECT_EQ(Mod_Main::MMn_StaLs.at(0), QStringLiteral("Two#||||#If x Then#vbCrLf#    y = 1#vbCrLf#End If"));
}

// The preview marks each placeholder word in the keyword colour and bold, whatever its letter case, but only its
// first occurrence in a line, and a "|" that ends a line; the rest of the line stays plain.
TEST_F(InsertTest, ThePreviewMarksThePlaceholdersFirstOccurrenceInEachLine) {
  Mod_SysInf::SysInf.set(store::SI::ItlKwd, 0);
  Mod_Main::MMn_StaLs = {QStringLiteral("Marks#||||#s = %mn & %MN|#vbCrLf#t = %Date")};
  Frm_Insert& w = open();
  vb::forms::RichTextBox& p = w.preview();
  ASSERT_EQ(p.Text(), QStringLiteral("\r\n s = %mn & %MN|\r\n t = %Date\r\n"));
  const qint64 keyword = Mod_SysInf::SysInf.get(store::SI::ClrKwd);
  struct Case {
    const char* what;
    const char* text;
    bool marked;
  };
  const Case cases[] = {
      {"the first %MN, in small letters", "%mn", true},
      {"the second %MN of the line", "%MN", false},
      {"the bar ending the line", "|", true},
      {"%Date on the next line", "%Date", true},
      {"plain code", "s = ", false},
  };
  const QString text = p.Text();
  for (const Case& c : cases) {
    const int at = text.indexOf(QString::fromLatin1(c.text), 0, Qt::CaseSensitive);
    ASSERT_GE(at, 0) << c.what;
    p.setSelStart(at);
    p.setSelLength(int(qstrlen(c.text)));
    EXPECT_EQ(p.SelBold(), std::optional<bool>(c.marked)) << c.what;
    if (c.marked) {
      EXPECT_EQ(p.SelColor(), std::optional<qint64>(keyword)) << c.what;
    }
    EXPECT_EQ(p.SelItalic(), std::optional<bool>(false)) << c.what;
  }
}

// Letter case is all that the placeholder marks ignore: a full-width "％ＭＮ" on a line with half-width kana is
// plain text, and the "%mn" after it is the line's placeholder.
TEST_F(InsertTest, ThePreviewTakesFullWidthLettersForNoPlaceholder) {
  Mod_SysInf::SysInf.set(store::SI::ItlKwd, 0);
  Mod_Main::MMn_StaLs = {QStringLiteral("W#||||#' ﾃﾞｰﾀ ％ＭＮ x %mn y")};
  Frm_Insert& w = open();
  vb::forms::RichTextBox& p = w.preview();
  ASSERT_EQ(p.Text(), QStringLiteral("\r\n ' ﾃﾞｰﾀ ％ＭＮ x %mn y\r\n"));
  const qint64 keyword = Mod_SysInf::SysInf.get(store::SI::ClrKwd);
  struct Case {
    const char* what;
    QString text;
    bool marked;
  };
  const Case cases[] = {
      {"the full-width letters", QStringLiteral("％ＭＮ"), false},
      {"the placeholder in small letters", QStringLiteral("%mn"), true},
  };
  const QString text = p.Text();
  for (const Case& c : cases) {
    const int at = int(text.indexOf(c.text, 0, Qt::CaseSensitive));
    ASSERT_GE(at, 0) << c.what;
    p.setSelStart(at);
    p.setSelLength(int(c.text.size()));
    EXPECT_EQ(p.SelBold(), std::optional<bool>(c.marked)) << c.what;
    if (c.marked) {
      EXPECT_EQ(p.SelColor(), std::optional<qint64>(keyword)) << c.what;
    }
  }
}

// Adding while row 5 of 10 is selected makes the new entry number 6 and renumbers the rows after it.
TEST_F(InsertTest, AddingInsertsAfterTheSelectedRowAndRenumbers) {
  Mod_Main::MMn_StaLs.clear();
  for (int i = 1; i <= 10; ++i) Mod_Main::MMn_StaLs << QStringLiteral("T%1#||||#x").arg(i);
  Frm_Insert& w = open();
  choose(w, 5);
  typed = {QStringLiteral("New"), QStringLiteral("y")};
  w.FBt_Add_Click();
  EXPECT_EQ(Mod_Main::MMn_StaLs.at(5), QStringLiteral("New#||||#y"));
  QStringList expected;
  for (int i = 1; i <= 11; ++i)
    expected << QStringLiteral("%1:%2").arg(i, 2).arg(i == 6 ? QStringLiteral("New") : QStringLiteral("T%1").arg(i < 6 ? i : i - 1));
  EXPECT_EQ(rows(w), expected);
  ASSERT_TRUE(w.list().SelectedItem());
  EXPECT_EQ(w.list().SelectedItem()->Text(), QStringLiteral(" 6"));
  EXPECT_EQ(w.title().Text(), QStringLiteral("New"));
}

// The editor dialog: its caption, labels and buttons; a blank title or text is refused with its message while the
// dialog stays open with what was typed, the title first.
TEST_F(InsertTest, TheEditorRefusesABlankTitleOrTextAndStaysOpen) {
  Frm_Insert& w = open();
  QStringList said;
  vb::forms::setModalRunner([&](vb::forms::Form& f) {
    EXPECT_EQ(f.Caption(), QStringLiteral(" 定型文の編集"));
    EXPECT_TRUE(Mod_Main::MMn_DlgFg);
    EXPECT_EQ(f.find<vb::forms::Label>(QStringLiteral("FLb_Title"))->Caption(), QStringLiteral(" タイトル"));
    EXPECT_EQ(f.find<vb::forms::Label>(QStringLiteral("FLb_State"))->Caption(), QStringLiteral(" 定型文 "));
    EXPECT_EQ(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_Cancel"))->Caption(), QStringLiteral("キャンセル"));
    EXPECT_EQ(f.find<vb::forms::CommandButton>(QStringLiteral("FBt_OK"))->Caption(), QStringLiteral("登録(&C)"));
    auto& d = static_cast<Frm_State&>(f);
    struct Case {
      const char* title;
      const char* text;
      const char* message;
    };
    for (const Case& c : {Case{"  ", "x", "タイトルを入力してください。"}, Case{"\r\n", "x", "タイトルを入力してください。"},
                          Case{"\t", "", "タイトルを入力してください。"},  // the text is looked at once the title passes
                          Case{"T", " \t\r\n  \r\n", "定型文を入力してください。"}}) {
      f.find<TextBox>(QStringLiteral("FTx_Title"))->setText(QString::fromUtf8(c.title));
      f.find<TextBox>(QStringLiteral("FTx_State"))->setText(QString::fromUtf8(c.text));
      messages.clear();
      d.FBt_OK_Click();
      ASSERT_EQ(messages.size(), 1u) << c.title;
      EXPECT_EQ(messages.front().text.trimmed(), QString::fromUtf8(c.message)) << c.title;
      EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_State"))) << c.title;  // still open
      EXPECT_EQ(f.find<TextBox>(QStringLiteral("FTx_State"))->Text(), QString::fromUtf8(c.text)) << c.title;
    }
    d.FBt_Cancel_Click();
  });
  const QStringList kept = Mod_Main::MMn_StaLs;
  w.FBt_Add_Click();
  EXPECT_EQ(Mod_Main::MMn_StaLs, kept);
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);
}

// The editor shows its two buttons whole, also under a window manager whose frame is taller than the one the
// dialog's size counts.
TEST_F(InsertTest, TheEditorShowsItsButtonsWhole) {
  Frm_Insert& w = open();
  QStringList cut{QStringLiteral("(not shown)")};
  vb::forms::setModalRunner([&](vb::forms::Form& f) {
    vyxtest::waitFramed(f);
    cut = vyxtest::cutOffControls(f, {"FPc_CmdBt", "FPc_State"});
    static_cast<Frm_State&>(f).FBt_Cancel_Click();
  });
  w.find<vb::forms::CommandButton>(QStringLiteral("FBt_Add"))->Click();
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

#ifdef VYX_HAVE_XCB
// The outer size of a framed window as the X server holds it: the client window's size with the frame's extents
// that the window manager put around it (an empty size: not framed).
QSize outerOnScreen(QWidget* w) {
  using namespace vyxtest::desktop;
  const auto window = xcb_window_t(w->winId());
  auto* g = xcb_get_geometry_reply(x11(), xcb_get_geometry(x11(), window), nullptr);
  const QSize client = g ? QSize(g->width, g->height) : QSize();
  free(g);
  const auto e = windowProperty(window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);  // left, right, top, bottom
  if (e.size() != 4 || !client.isValid()) return {};
  return client + QSize(int(e[0] + e[1]), int(e[2] + e[3]));
}
#endif

// The editor's window is 10845 x 6060 twips (723 x 404 pixels) with its frame and caption, as a form's size counts
// them: the window manager's frame goes inside that size, not around it.
TEST_F(InsertTest, TheEditorIsItsDesignedSizeWithItsFrameAndCaption) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "framing needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no frame to read back";
#else
  Frm_Insert& w = open();
  QSize outer, client, frame;
  vb::forms::setModalRunner([&](vb::forms::Form& f) {
    vyxtest::waitFramed(f);
    (void)QTest::qWaitFor([&] { return outerOnScreen(f.window()) == QSize(723, 404); }, 2000);
    outer = outerOnScreen(f.window());
    client = f.window()->size();
    frame = f.window()->frameGeometry().size();
    static_cast<Frm_State&>(f).FBt_Cancel_Click();
  });
  w.find<vb::forms::CommandButton>(QStringLiteral("FBt_Add"))->Click();
  EXPECT_EQ(outer, QSize(723, 404)) << "client " << client.width() << "x" << client.height();
  EXPECT_EQ(frame, QSize(723, 404));
  EXPECT_LT(client.width(), 723);
  EXPECT_LT(client.height(), 404);
#endif
}

// A stored splitter position outside 10 to 90 opens the bar at 37 percent and is stored so; the bounds stay.
// The editor belongs to the IDE's main window when it is opened for adding and to the boilerplate window when it is
// opened for editing, and stands centred on the window it belongs to.
TEST_F(InsertTest, TheEditorIsCentredOnTheWindowItBelongsTo) {
  Frm_Insert& w = open();
  w.Move(650 * 15, 300 * 15, 600 * 15, 450 * 15);
  w.Show();
  choose(w, 1);
  struct Seen {
    qintptr owner = 0;
    QPoint centre;
  } seen;
  const auto centreOf = [](qintptr h) {
    win32::RECT r{};
    win32::GetWindowRect(h, r);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  vb::forms::setModalRunner([&](vb::forms::Form& f) {
    seen.owner = win32::GetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT);
    seen.centre = centreOf(f.hWnd());
    static_cast<Frm_State&>(f).FBt_Cancel_Click();
  });
  struct Case {
    const char* what;
    std::function<void()> open;
    qintptr owner;
  };
  const Case cases[] = {
      {"adding", [&] { w.FBt_Add_Click(); }, ide_},
      {"editing", [&] { w.FBt_Edit_Click(); }, w.hWnd()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen = {};
    c.open();
    EXPECT_EQ(seen.owner, c.owner);
    // Within the few pixels of the frame that the window system counts only once the dialog shows.
    const QPoint expected = centreOf(c.owner);
    EXPECT_NEAR(seen.centre.x(), expected.x(), 3);
    EXPECT_NEAR(seen.centre.y(), expected.y(), 3);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(InsertTest, ASplitterPositionOutsideItsRangeOpensAt37) {
  struct Case {
    float stored, opened;
  };
  for (const Case c : {Case{95.0f, 37.0f}, Case{0.0f, 37.0f}, Case{10.0f, 10.0f}, Case{90.0f, 90.0f}}) {
    Mod_SysInf::SysInf.set(store::SI::InsSpl, c.stored);
    open();
    EXPECT_EQ(Mod_SysInf::SysInf.get(store::SI::InsSpl), c.opened) << c.stored;
    Forms::Unload(QStringLiteral("Frm_Insert"));
    flush();
  }
}

// A right click on a row selects it while the preview keeps the entry shown; a double-click whose press was the
// right button inserts nothing; an edit then takes the selected row's entry.
TEST_F(InsertTest, ARightClickSelectsARowAndThePreviewKeepsItsEntry) {
  features::editing::install();
  caret(6);
  Frm_Insert& w = open();
  ASSERT_EQ(w.title().Text(), QStringLiteral("Header"));
  QTreeView* view = w.list().view();
  const QPoint second = view->visualRect(w.list().model()->index(1, 1)).center();
  const QPoint secondNumber = view->visualRect(w.list().model()->index(1, 0)).center();
  // A right click on the title, where the list hits no row, selects nothing; on the row's number it selects it.
  inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::RightButton, {}, second); });
  EXPECT_NE(w.list().SelectedItem() ? w.list().SelectedItem()->Text() : QString(), QStringLiteral(" 4"));
  inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::RightButton, {}, secondNumber); });
  ASSERT_TRUE(w.list().SelectedItem());
  EXPECT_EQ(w.list().SelectedItem()->Text(), QStringLiteral(" 4"));
  EXPECT_EQ(w.title().Text(), QStringLiteral("Header"));
  const QStringList before = lines();
  inEventLoop([&] { QTest::mouseDClick(view->viewport(), Qt::RightButton, {}, second); });
  EXPECT_EQ(lines(), before);
  // A Shift+click on another row's title selects nothing and shows nothing; the next left click on the row's title
  // shows its entry.
  const QPoint first = view->visualRect(w.list().model()->index(0, 1)).center();
  inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, first); });
  EXPECT_EQ(w.list().SelectedItem()->Text(), QStringLiteral(" 4"));
  EXPECT_EQ(w.title().Text(), QStringLiteral("Header"));
  inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second); });
  EXPECT_EQ(w.title().Text(), QStringLiteral("Exit"));
  // A right click on the first row's number while "Exit" shows, then an edit: the editor gets the entry the edit
  // replaces, the selected row's, title and text alike; one entry's text never goes in under another's title, and
  // no entry is lost or doubled.
  const QPoint firstNumber = view->visualRect(w.list().model()->index(0, 0)).center();
  inEventLoop([&] { QTest::mouseClick(view->viewport(), Qt::RightButton, {}, firstNumber); });
  ASSERT_EQ(w.list().SelectedItem()->Text(), QStringLiteral(" 1"));
  ASSERT_EQ(w.title().Text(), QStringLiteral("Exit"));
  const QStringList entries = Mod_Main::MMn_StaLs;
  typed = {QStringLiteral("Header"), QStringLiteral("' %MN.%PN\r\n' by %UN")};
  w.FBt_Edit_Click();
  ASSERT_FALSE(opened.isEmpty());
  EXPECT_EQ(opened.last(), QStringLiteral("Header|' %MN.%PN\r\n' by %UN"));
  EXPECT_EQ(Mod_Main::MMn_StaLs, entries);
}

// The window's keys typed in its list: exactly Ctrl or exactly Alt with I, A, E or D run the command; other
// modifier mixes do nothing.
TEST_F(InsertTest, KeysTypedInTheListRunTheirCommands) {
  features::editing::install();
  Frm_Insert& w = open();
  QWidget* list = w.list().view();
  const auto press = [&](Qt::Key k, Qt::KeyboardModifiers m) {
    inEventLoop([&] { QTest::keyClick(list, k, m); });
    QCoreApplication::processEvents();
  };
  // Ctrl+Alt+E and Ctrl+Shift+I: nothing.
  const QStringList before = lines();
  dialogs.clear();
  press(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
  caret(6);
  press(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(dialogs.isEmpty());
  EXPECT_EQ(lines(), before);
  // Alt+E edits, Ctrl+A adds (the editor opens each time), Ctrl+I inserts, Alt+D asks to delete.
  press(Qt::Key_E, Qt::AltModifier);
  press(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(dialogs, (QStringList{QStringLiteral("Frm_State"), QStringLiteral("Frm_State")}));
  caret(6);
  press(Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(lines().size(), before.size() + 2);  // the two lines of the first entry
  messages.clear();
  answer = 7;
  press(Qt::Key_D, Qt::AltModifier);
  ASSERT_EQ(shown(), QStringList{QStringLiteral("表示中の定型文を削除しますか。")});
}

// Ctrl or Alt + I, A and D run the insert, add and delete procedures, each of which ends a failure in the report
// under its own place, as a click on its button does; the edit procedure has no failure handler of its own, so a
// failure there stays with the key handler that called it.
TEST_F(InsertTest, AButtonKeyReportsAFailureUnderTheButtonsPlace) {
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifier modifier;
    const char* failingMessage;  // the message whose box fails, or null when the insertion itself fails
    int entries;                 // entries in the list
    const char* place;
  };
  const Case cases[] = {
      {"Ctrl+I, the insertion failing", Qt::Key_I, Qt::ControlModifier, nullptr, 4, "FBt_Insert_Click"},
      {"Ctrl+A, the full-list note failing", Qt::Key_A, Qt::ControlModifier, "99個", 99, "FBt_Add_Click"},
      {"Ctrl+D, the delete question failing", Qt::Key_D, Qt::ControlModifier, "削除しますか", 4, "FBt_Delete_Click"},
  };
  const auto keptInsert = Hook_Links::Ins_State;
  const auto restore = qScopeGuard([&] { Hook_Links::Ins_State = keptInsert; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frm_Insert& w = failingWindow(c.entries, c.failingMessage);
    inEventLoop([&] { QTest::keyClick(w.list().view(), c.key, c.modifier); });
    expectFailureReportedAt(QStringLiteral("Frm_Insert -> ") + QLatin1String(c.place));
  }
}

// A click on the picture drawn over the insert, add or delete button runs the button's procedure by name, and
// that procedure ends its failure in the report under its own place, as a click on the button itself does, not
// under the picture's click.
TEST_F(InsertTest, AnImageButtonReportsAFailureUnderTheButtonsPlace) {
  struct Case {
    const char* what;
    const char* button;
    const char* failingMessage;  // the message whose box fails, or null when the insertion itself fails
    int entries;                 // entries in the list
  };
  const Case cases[] = {
      {"insert, the insertion failing", "FBt_Insert", nullptr, 4},
      {"add, the full-list note failing", "FBt_Add", "99個", 99},
      {"delete, the delete question failing", "FBt_Delete", "削除しますか", 4},
  };
  const auto keptInsert = Hook_Links::Ins_State;
  const auto restore = qScopeGuard([&] { Hook_Links::Ins_State = keptInsert; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frm_Insert& w = failingWindow(c.entries, c.failingMessage);
    win32::WindowRegistry::instance().activate(w.hWnd());
    auto* pic = w.find<PictureBox>(QStringLiteral("IB_") + QLatin1String(c.button));
    ASSERT_TRUE(pic && pic->Enabled());
    inEventLoop([&] { QTest::mouseClick(pic->widget(), Qt::LeftButton, {}, QPoint(5, 5)); });
    expectFailureReportedAt(QStringLiteral("Frm_Insert -> ") + QLatin1String(c.button) + QStringLiteral("_Click"));
    EXPECT_FALSE(failureReport().contains(QStringLiteral("Cls_PicBx"))) << failureReport().toStdString();
  }
}

// The editor's confirm button and the picture drawn over it both run its confirm procedure, which ends a failure in
// the report under its own place, whichever of the two was clicked: here the message asking for a title fails.
TEST_F(InsertTest, TheEditorReportsAFailureUnderItsButtonsPlace) {
  struct Case {
    const char* what;
    const char* control;  // the button, or the picture over it
  };
  const Case cases[] = {{"the button", "FBt_OK"}, {"the picture over it", "IB_FBt_OK"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frm_Insert& w = failingWindow(4, "タイトルを入力");
    bool clicked = false;
    vb::forms::setModalRunner([&](vb::forms::Form& f) {
      if (f.Name() != u"Frm_State") return;
      f.find<TextBox>(QStringLiteral("FTx_Title"))->setText(QString());
      clicked = clickInFront(f, QLatin1String(c.control));
    });
    w.find<vb::forms::CommandButton>(QStringLiteral("FBt_Add"))->Click();
    ASSERT_TRUE(clicked);
    expectFailureReportedAt(QStringLiteral("Frm_State -> FBt_OK_Click"));
    EXPECT_FALSE(failureReport().contains(QStringLiteral("Cls_PicBx"))) << failureReport().toStdString();
  }
}

TEST_F(InsertTest, RowsStandForWellFormedEntriesOnly) {
  Frm_Insert& w = open();
  EXPECT_EQ(rows(w), (QStringList{QStringLiteral(" 1:Header"), QStringLiteral(" 4:Exit")}));
  EXPECT_EQ(w.title().Text(), QStringLiteral("Header"));
  EXPECT_TRUE(w.preview().Text().contains(QStringLiteral(" ' %MN.%PN")));
  choose(w, 2);
  EXPECT_EQ(w.title().Text(), QStringLiteral("Exit"));
}

// A list file of malformed lines only opens as an empty list: no row to select, delete off, the title and the
// preview empty, and no message or failure report about the lines it skipped.
TEST_F(InsertTest, AListOfMalformedLinesOnlyOpensEmptyWithoutAFailure) {
  Mod_Main::MMn_StaLs = {QStringLiteral("no separator"), QStringLiteral("#||||#starts with it"), QStringLiteral("x")};
  forgetFailureReport();
  Frm_Insert& w = open();
  ASSERT_EQ(Forms::Find(QStringLiteral("Frm_Insert")), &w);
  EXPECT_EQ(rows(w), QStringList());
  EXPECT_EQ(w.list().SelectedItem(), nullptr);
  EXPECT_FALSE(w.find<vb::forms::CommandButton>(QStringLiteral("FBt_Delete"))->Enabled());
  EXPECT_EQ(w.title().Text(), QString());
  EXPECT_EQ(w.preview().Text(), QString());
  EXPECT_EQ(shown(), QStringList());
  EXPECT_EQ(failureReport(), QString());
  EXPECT_EQ(Mod_Main::MMn_StaLs.size(), 3);  // the lines stay in the list, to be saved as they were
}

TEST_F(InsertTest, AddEditAndDeleteActOnTheEntryTheRowShows) {
  Frm_Insert& w = open();
  choose(w, 1);
  typed = {QStringLiteral("  New  "), QStringLiteral("a\r\n\tb  \r\n")};
  w.FBt_Add_Click();
  EXPECT_EQ(opened.last(), QStringLiteral("|"));  // the editor opens empty for adding
  EXPECT_EQ(Mod_Main::MMn_StaLs.at(1), QStringLiteral("New#||||#a#vbCrLf#b  "));  // blanks before the last break stay
  EXPECT_EQ(rows(w), (QStringList{QStringLiteral(" 1:Header"), QStringLiteral(" 2:New"), QStringLiteral(" 5:Exit")}));
  EXPECT_EQ(w.list().SelectedItem()->Text(), QStringLiteral(" 2"));

  // Edit the entry after the malformed lines: it keeps its number, and the editor gets its lines.
  choose(w, 3);
  typed = {QStringLiteral("Leave"), QStringLiteral("%Exit\r\n")};
  w.FBt_Edit_Click();
  EXPECT_EQ(opened.last(), QStringLiteral("Exit|%Exit"));
  EXPECT_EQ(Mod_Main::MMn_StaLs.at(4), QStringLiteral("Leave#||||#%Exit"));
  EXPECT_EQ(Mod_Main::MMn_StaLs.size(), 5);
  EXPECT_EQ(w.title().Text(), QStringLiteral("Leave"));

  // Cancel leaves everything.
  typed.clear();
  const QStringList kept = Mod_Main::MMn_StaLs;
  w.FBt_Edit_Click();
  w.FBt_Add_Click();
  EXPECT_EQ(Mod_Main::MMn_StaLs, kept);

  answer = 6;
  w.FBt_Delete_Click();
  EXPECT_EQ(rows(w), (QStringList{QStringLiteral(" 1:Header"), QStringLiteral(" 2:New")}));
  EXPECT_EQ(Mod_Main::MMn_StaLs.size(), 4);
  EXPECT_EQ(w.list().SelectedItem()->Text(), QStringLiteral(" 2"));
}

// Editing hands the entry's text to the editor with real line breaks; an editor closed by the program must not
// let that text be stored, or the entry would be written over several lines of the boilerplate file.
TEST_F(InsertTest, AnEditorClosedByTheProgramChangesNoEntry) {
  Frm_Insert& w = open();
  choose(w, 1);
  const QStringList kept = Mod_Main::MMn_StaLs;
  closeFromOutside = true;
  w.FBt_Edit_Click();
  w.FBt_Add_Click();
  EXPECT_EQ(dialogs.count(QStringLiteral("Frm_State")), 2);
  EXPECT_EQ(Mod_Main::MMn_StaLs, kept);
  EXPECT_EQ(w.title().Text(), QStringLiteral("Header"));
}

TEST_F(InsertTest, TheListHoldsAtMost99Entries) {
  Mod_Main::MMn_StaLs.clear();
  for (int i = 1; i <= 98; ++i) Mod_Main::MMn_StaLs << QStringLiteral("T%1#||||#x").arg(i);
  Frm_Insert& w = open();
  choose(w, 98);
  typed = {QStringLiteral("Last"), QStringLiteral("y")};
  w.FBt_Add_Click();
  EXPECT_EQ(w.list().ListItems().Item(99).Text(), QStringLiteral("99"));
  dialogs.clear();
  w.FBt_Add_Click();
  EXPECT_TRUE(dialogs.isEmpty());
  EXPECT_EQ(shown().last(), QStringLiteral("登録できる定型文は99個までです。"));
  EXPECT_EQ(Mod_Main::MMn_StaLs.size(), 99);
}

TEST_F(InsertTest, DeletingTheLastEntryDisablesDeleteAndEmptyListStillAsks) {
  Mod_Main::MMn_StaLs = {QStringLiteral("Only#||||#x")};
  Frm_Insert& w = open();
  answer = 6;
  w.FBt_Delete_Click();
  EXPECT_TRUE(Mod_Main::MMn_StaLs.isEmpty());
  EXPECT_FALSE(w.find<vb::forms::CommandButton>(QStringLiteral("FBt_Delete"))->Enabled());
  EXPECT_TRUE(w.title().Text().isEmpty());
  const size_t before = messages.size();
  int d = 68;
  w.KeyUp(d, 2);  // Ctrl+D on the empty list asks and deletes nothing
  EXPECT_EQ(messages.size(), before + 1);
}

TEST_F(InsertTest, InsertFillsThePlaceholdersAtTheCaret) {
  features::editing::install();
  Mod_Main::MMn_SnpUs = QStringLiteral("Sato");
  caret(6);
  Frm_Insert& w = open();
  choose(w, 1);
  caret(6);
  w.FBt_Insert_Click();
  EXPECT_EQ(lines().mid(5, 3), (QStringList{QStringLiteral("' Module1.Main"), QStringLiteral("' by Sato"),
                                           QStringLiteral("        m = 1   ")}));
  choose(w, 2);
  caret(14);  // inside the property
  w.FBt_Insert_Click();
  EXPECT_EQ(lines().at(13), QStringLiteral("Exit Property"));
}

}  // namespace
}  // namespace snptest
