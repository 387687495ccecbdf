// Replace and undo from the search window: the dialog's checks, the rewritten lines, the undo, and what happens
// when the code no longer holds what the search or the replacement recorded: nothing is written.
#include "search_fixture.h"

#include "core/services/mod_main.h"
#include "features/search/frm_replace.h"
#include "features/search/frm_search.h"
#include "features/search/search_feature.h"
#include "platform/forms/bars.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/screen.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"
#include "platform/vbe/change_notifier.h"
#include "platform/scripting/vb_error.h"
#include "platform/win32/window_registry.h"
#include "support/failure_log.h"
#include "support/in_event_loop.h"
#include "support/module_room.h"
#include "support/screenshot.h"
#include "ui/framework/feature_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/frm_msgbox.h"
#include "ui/framework/mod_entry.h"

#include <QFile>
#include <QFontInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace srctest;
using Mod_Search::View;
using vb::forms::Forms;

namespace {

class ReplaceTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    win32::WindowRegistry::instance().reset();
    Features::reset();
    features::search::install();
    Src_Rep::reset();
    Mod_SysInf::SysInf.set(store::SI::ScOpt1, 0);
    Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString&, int) {
      boxes << text;
      return 1;
    };
    Load({{QStringLiteral("Mod"), vbe::vbext_ct_StdModule,
           Lines({"Option Explicit", "Sub A()", "    x = word + words", "    ' a word here", "    y = Word$ & _",
                  "        ｗｏｒｄ", "End Sub"})},
          {QStringLiteral("Other"), vbe::vbext_ct_StdModule, Lines({"Sub C()", "    w = word", "End Sub"})}});
    auto& reg = win32::WindowRegistry::instance();
    const qintptr main = reg.registerWindow(win32::WindowSpec{QStringLiteral("wndclass_desked_gsk"),
                                                              QStringLiteral("Microsoft Visual Basic for Applications - db1"),
                                                              0, 0, win32::WS_VISIBLE | win32::WS_CAPTION, 0,
                                                              QRect(0, 0, 1200, 900)});
    Mod_Main::MMn_VBIWH = main;
    reg.activate(main);
    Caret(QStringLiteral("Mod"), 3);
    // The dialog answers with the replacement words of `replies`, or is cancelled when there are none.
    vb::forms::setModalRunner([this](vb::forms::Form& f) {
      if (f.Name() == QLatin1String("Frm_MsgBox")) {  // a message over the dialog: its text, then OK
        QString text;
        for (vb::forms::Control* c : f.Controls.all())
          if (auto* l = dynamic_cast<vb::forms::Label*>(c)) text += l->Caption();
        boxes << text;
        static_cast<Frm_MsgBox&>(f).FBt_Buttun_Click(0);
        return;
      }
      ++dialogs;
      owners << win32::GetWindowLong(f.hWnd(), win32::GWL_HWNDPARENT);
      auto& d = static_cast<Frm_Replace&>(f);
      visibleRows = 0;
      for (int i = 0; i < Src_Rep::kMaxWords; ++i)
        if (d.find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"), i)->Visible()) ++visibleRows;
      if (inspect) {
        inspect(d);
        return;
      }
      if (replies.isEmpty()) {
        d.FBt_Cancel_Click();
        return;
      }
      for (int i = 0; i < replies.size(); ++i) d.find<vb::forms::TextBox>(QStringLiteral("FTx_RepWd"), i)->setText(replies[i]);
      enabled.clear();
      for (int i = 0; i < Src_Rep::kMaxWords; ++i)
        enabled << d.find<vb::forms::TextBox>(QStringLiteral("FTx_RepWd"), i)->Enabled();
      d.FBt_Start_Click();
      if (Forms::Find(QStringLiteral("Frm_Replace"))) d.FBt_Cancel_Click();
    });
  }
  void TearDown() override {
    vb::forms::setModalRunner({});
    if (Forms::Find(QStringLiteral("Frm_Search"))) Forms::Unload(QStringLiteral("Frm_Search"));
    Srv_Links::systemMessageBox = nullptr;
    Src_Rep::reset();
    win32::WindowRegistry::instance().reset();
    SearchTest::TearDown();
  }
  Frm_Search& window() { return static_cast<Frm_Search&>(Forms::Get(QStringLiteral("Frm_Search"))); }
  vb::forms::TextBox& word() { return *window().find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd")); }
  void search(const QString& text, int matchOption = 0, int comparison = 0) {
    window();
    word().setText(text);
    window().find<vb::forms::OptionButton>(QStringLiteral("FOp_SrcOp"), matchOption)->setValue(true);
    window().find<vb::forms::OptionButton>(QStringLiteral("FOp_CCmp"), comparison)->setValue(true);
    window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Scope"), 2)->setValue(true);
    window().FBt_Start_Click();
  }
  QStringList code(const QString& module) { return Code(module)->lineList(); }
  QStringList boxes, replies;
  QList<bool> enabled;
  QList<qintptr> owners;  // the owner of the dialog each time it showed
  int dialogs = 0;
  int visibleRows = 0;  // rows of the dialog shown the last time
  std::function<void(Frm_Replace&)> inspect;  // when set, runs the dialog instead of the replies
};

TEST_F(ReplaceTest, ReplacesEveryCountingOccurrenceAndUndoesIt) {
  const QStringList before = code(QStringLiteral("Mod")), other = code(QStringLiteral("Other"));
  search(QStringLiteral("word"));
  ASSERT_TRUE(View().MMn_SVwRp);
  replies = {QStringLiteral("wordword")};
  window().FBt_Replace_Click();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(owners, QList<qintptr>{Mod_Main::MMn_VBIWH});  // the IDE owns the dialog
  // Text comparison: every case and width form, the full-width span replaced whole; the comment line's display
  // tag never reaches the code; the inserted text is not scanned again.
  EXPECT_EQ(code(QStringLiteral("Mod")),
            (QStringList{"Option Explicit", "Sub A()", "    x = wordword + wordwords", "    ' a wordword here",
                         "    y = wordword$ & _", "        wordword", "End Sub"}));
  EXPECT_EQ(code(QStringLiteral("Other"))[1], QString("    w = wordword"));
  EXPECT_EQ(word().Text(), QString("wordword"));
  EXPECT_TRUE(View().MMn_SVwUd);
  EXPECT_TRUE(Mod_Main::MSI_UpdFg);
  EXPECT_EQ(HitLines().size(), 5);  // the search ran again for the new words

  window().FBt_Redo_Click();
  EXPECT_EQ(code(QStringLiteral("Mod")), before);
  EXPECT_EQ(code(QStringLiteral("Other")), other);
  EXPECT_EQ(word().Text(), QString("word"));
  EXPECT_FALSE(View().MMn_SVwUd);
  EXPECT_TRUE(View().MMn_SVwRp);
  window().FBt_Redo_Click();  // nothing left to undo
  EXPECT_EQ(code(QStringLiteral("Mod")), before);
}

TEST_F(ReplaceTest, WholeWordAndBinaryComparisonReplaceOnlyStandaloneExactForms) {
  search(QStringLiteral("word"), 1, 1);
  ASSERT_EQ(View().MMn_SVwKd, 1);
  replies = {QStringLiteral("term")};
  window().FBt_Replace_Click();
  EXPECT_EQ(code(QStringLiteral("Mod"))[2], QString("    x = term + words"));
  EXPECT_EQ(code(QStringLiteral("Mod"))[4], QString("    y = Word$ & _"));  // another case: binary leaves it
  EXPECT_EQ(code(QStringLiteral("Other"))[1], QString("    w = term"));
}

// Whole word: an occurrence stands alone when a delimiter (or the line's start or end) stands before it and a
// delimiter, a type character or the line's end after it; a letter, a digit or an underscore after it does not.
TEST_F(ReplaceTest, WholeWordCountsTypeCharactersAndLineEndsButNotLongerNames) {
  struct Case {
    int comparison;  // 0 text, 1 binary
    QString second;
  } cases[] = {{1, "y = (v) * X"}, {0, "y = (v) * v"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comparison);
    Load({{QStringLiteral("W"), vbe::vbext_ct_StdModule,
           Lines({"Sub W()", "x = xx + x$ + x_1 + x% + x& + x! + x# + x@ + xa + x1 + x", "y = (x) * X", "End Sub"})}});
    Caret(QStringLiteral("W"), 2);
    search(QStringLiteral("x"), 1, c.comparison);
    ASSERT_EQ(View().MMn_SVwKd, 1);
    ASSERT_TRUE(View().MMn_SVwRp);
    replies = {QStringLiteral("v")};
    window().FBt_Replace_Click();
    EXPECT_EQ(code(QStringLiteral("W"))[1], QString("v = xx + v$ + x_1 + v% + v& + v! + v# + v@ + xa + x1 + v"));
    EXPECT_EQ(code(QStringLiteral("W"))[2], c.second);
  }
}

// The view's change mark goes by time stamps to the second and by the window's refresh: an edit made in the same
// second as the search, or just before a click on the button, leaves replacement offered. The lines are read again
// before the first write, and nothing is written when one of them changed.
TEST_F(ReplaceTest, CodeEditedAfterTheSearchIsNeverOverwritten) {
  // One second for the search and the edit, later than the loading of the project.
  const QDateTime second = QDateTime::currentDateTime().addDays(1);
  Srv_Links::now = [second] { return second; };
  search(QStringLiteral("word"));
  // The line moved down by one: every recorded line number now points at other text.
  Code(QStringLiteral("Mod"))->InsertLines(2, QStringLiteral("' inserted"));
  window().Get_Inform(QVariant());
  EXPECT_FALSE(View().MMn_SVwCh);
  EXPECT_TRUE(window().find<vb::forms::CommandButton>(QStringLiteral("FBt_Replace"))->Enabled());
  const QStringList edited = code(QStringLiteral("Mod")), other = code(QStringLiteral("Other"));
  replies = {QStringLiteral("term")};
  window().FBt_Replace_Click();
  Srv_Links::now = nullptr;
  EXPECT_EQ(code(QStringLiteral("Mod")), edited);
  EXPECT_EQ(code(QStringLiteral("Other")), other);  // all or nothing: the unchanged module is not written either
  ASSERT_FALSE(boxes.isEmpty());
  QStringList lines = boxes.last().split(QStringLiteral("\r\n"));
  for (QString& l : lines) l = l.trimmed();
  EXPECT_EQ(lines, (QStringList{"検索後にコードが変更されています。", "再度検索してから実行してください。"}));
  EXPECT_TRUE(Src_Rep::MMn_RepUd.empty());
  EXPECT_EQ(word().Text(), QString("word"));

  // A line edited in place is refused the same way.
  search(QStringLiteral("word"));
  Code(QStringLiteral("Other"))->ReplaceLine(2, QStringLiteral("    w = word ' edited"));
  window().FBt_Replace_Click();
  EXPECT_EQ(code(QStringLiteral("Other"))[1], QString("    w = word ' edited"));
  EXPECT_EQ(code(QStringLiteral("Mod")), edited);
}

TEST_F(ReplaceTest, UndoRefusesLinesEditedAfterTheReplacement) {
  search(QStringLiteral("word"));
  replies = {QStringLiteral("term")};
  window().FBt_Replace_Click();
  Code(QStringLiteral("Other"))->ReplaceLine(2, QStringLiteral("    w = term + 1"));
  const QStringList mod = code(QStringLiteral("Mod"));
  window().FBt_Redo_Click();
  EXPECT_EQ(code(QStringLiteral("Mod")), mod);
  EXPECT_EQ(code(QStringLiteral("Other"))[1], QString("    w = term + 1"));
  EXPECT_TRUE(boxes.last().contains(QStringLiteral("再度検索")));
}

// While the lines are written the status bar says so under the hourglass; both are gone afterwards.
TEST_F(ReplaceTest, TheStatusBarAndTheHourglassShowWhileLinesAreWritten) {
  search(QStringLiteral("word"));
  auto& panel = window().find<vb::forms::StatusBar>(QStringLiteral("FSb_Info"))->Panels().Item(1);
  QStringList seen;
  QMetaObject::Connection c =
      QObject::connect(&ide->notifier(), &vbe::ChangeNotifier::lineReplaced, [&](vbe::CodeModule*, int) {
        seen << panel.Text() + QStringLiteral("/%1").arg(vb::forms::Screen::MousePointer());
      });
  replies = {QStringLiteral("term")};
  window().FBt_Replace_Click();
  QObject::disconnect(c);
  ASSERT_FALSE(seen.isEmpty());
  for (const QString& s : seen) EXPECT_EQ(s, QString("置換処理を実行しています/11"));
  EXPECT_EQ(panel.Text(), QString());
  EXPECT_EQ(vb::forms::Screen::MousePointer(), 0);
  // The undo writes its lines under the hourglass too.
  QList<int> pointers;
  c = QObject::connect(&ide->notifier(), &vbe::ChangeNotifier::lineReplaced, [&](vbe::CodeModule*, int) {
    pointers << vb::forms::Screen::MousePointer();
  });
  window().FBt_Redo_Click();
  QObject::disconnect(c);
  ASSERT_FALSE(pointers.isEmpty());
  for (int p : pointers) EXPECT_EQ(p, 11);
  EXPECT_EQ(vb::forms::Screen::MousePointer(), 0);
}

TEST_F(ReplaceTest, AFailedWritePutsBackTheLinesAlreadyWritten) {
  search(QStringLiteral("word"));
  const QStringList mod = code(QStringLiteral("Mod"));
  bool failed = false;
  auto c = QObject::connect(&ide->notifier(), &vbe::ChangeNotifier::lineReplaced, [&](vbe::CodeModule* m, int) {
    if (!failed && m->Name() == QLatin1String("Other")) {
      failed = true;
      throw vb::Error(vb::ErrPermission);
    }
  });
  replies = {QStringLiteral("term")};
  EXPECT_ANY_THROW(window().FBt_Replace_Click());  // the failure report follows through the event boundary
  QObject::disconnect(c);
  EXPECT_TRUE(failed);
  EXPECT_EQ(code(QStringLiteral("Mod")), mod);
  EXPECT_EQ(code(QStringLiteral("Other"))[1], QString("    w = word"));
}

// A write the IDE refuses ends in the failure report of the button, whose call chain names the replacement or the
// undo that was writing.
TEST_F(ReplaceTest, AFailedWriteIsReportedWithTheReplacementOrUndoInTheChain) {
  QTemporaryDir data;
  Mod_Main::MMn_DatFd = data.path();
  struct Case {
    const char* name;
    bool undo;  // the write that fails is the undo's
    const char* code;
    const char* chain;
  };
  const Case cases[] = {{"replacement", false, "Frm_Search -> FBt_Replace_Click", "Frm_Search -> Rep_Word"},
                        {"undo", true, "Frm_Search -> FBt_Redo_Click", "Frm_Search -> Rdo_Word"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(data.filePath(QStringLiteral("Logfile.txt")));
    search(QStringLiteral("word"));
    replies = {QStringLiteral("term")};
    auto click = [this](const char* button) {
      auto* b = window().find<vb::forms::CommandButton>(QLatin1String(button));
      ASSERT_TRUE(b->Enabled());
      QTest::mouseClick(b->widget(), Qt::LeftButton);
    };
    if (c.undo) click("FBt_Replace");
    const QMetaObject::Connection refuse =
        QObject::connect(&ide->notifier(), &vbe::ChangeNotifier::lineReplaced, [](vbe::CodeModule* m, int) {
          if (m->Name() == QLatin1String("Other")) throw vb::Error(vb::ErrPermission);
        });
    click(c.undo ? "FBt_Redo" : "FBt_Replace");
    QObject::disconnect(refuse);
    const vyxtest::FailureReport report = vyxtest::newestFailureReport(data.path());
    EXPECT_EQ(report.code, QString::fromUtf8(c.code));
    EXPECT_TRUE(report.chain.contains(QString::fromUtf8(c.chain))) << report.chain.join(u'|').toStdString();
  }
}

// The dialog's run button, the picture drawn over it and Ctrl+S each run the replacement's procedure, which ends a
// failure in the report under its own place, whichever of them ran it: here the message of replacement words that
// change nothing fails.
TEST_F(ReplaceTest, TheDialogReportsAFailureUnderItsButtonsPlace) {
  QTemporaryDir data;
  Mod_Main::MMn_DatFd = data.path();
  struct Case {
    const char* what;
    const char* control;  // the control clicked, or the box the key is typed in
    bool key;             // Ctrl+S instead of a click
  };
  const Case cases[] = {{"the button", "FBt_Start", false},
                        {"the picture over it", "IB_FBt_Start", false},
                        {"Ctrl+S", "FTx_RepWd", true}};
  const bool keptConnected = Mod_Main::MMn_ConFg;
  const auto restore = qScopeGuard([&] { Mod_Main::MMn_ConFg = keptConnected; });
  Mod_Main::MMn_ConFg = false;  // the messages in the system's own box
  Srv_Links::systemMessageBox = [this](qintptr, const QString& text, const QString&, int) {
    boxes << text;
    if (text.contains(QStringLiteral("置換後の文字列がすべて置換対象文字列と同じです。"))) throw vb::Error(5);
    return 1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(data.filePath(QStringLiteral("Logfile.txt")));
    search(QStringLiteral("word"));
    bool ran = false;
    inspect = [&](Frm_Replace& d) {
      win32::WindowRegistry::instance().activate(d.hWnd());
      Mod_Entry::Set_Cmd_Img(&d);  // the pictures take their buttons' state while the dialog is in front
      auto* control = c.key ? d.find<vb::forms::Control>(QLatin1String(c.control), 0)
                            : d.find<vb::forms::Control>(QLatin1String(c.control));
      ASSERT_TRUE(control && control->Enabled() && control->widget());
      inEventLoop([&] {
        if (c.key)
          QTest::keyClick(control->widget(), Qt::Key_S, Qt::ControlModifier);
        else
          QTest::mouseClick(control->widget(), Qt::LeftButton, {}, QPoint(5, 5));
      });
      ran = true;
      if (Forms::Find(QStringLiteral("Frm_Replace"))) d.FBt_Cancel_Click();
    };
    boxes.clear();
    window().FBt_Replace_Click();
    inspect = nullptr;
    ASSERT_TRUE(ran);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
        << boxes.join(u'|').toStdString();
    EXPECT_EQ(vyxtest::newestFailureReport(data.path()).code, QStringLiteral("Frm_Replace -> FBt_Start_Click"));
  }
}

TEST_F(ReplaceTest, DialogRefusesNoChangeAndEmptyWordsAndCancelWritesNothing) {
  window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Cond"), 1)->setValue(true);  // any of the words
  search(QStringLiteral("word absent"));
  replies = {QStringLiteral("word"), QStringLiteral("absent")};
  const QStringList mod = code(QStringLiteral("Mod"));
  window().FBt_Replace_Click();
  EXPECT_TRUE(boxes.join(u'|').contains(QStringLiteral("置換後の文字列がすべて置換対象文字列と同じです。")));
  EXPECT_EQ(enabled.value(0), true);
  EXPECT_EQ(enabled.value(1), false);  // a word no line held cannot be given a replacement
  replies = {QStringLiteral("  ")};
  window().FBt_Replace_Click();
  EXPECT_TRUE(boxes.join(u'|').contains(QStringLiteral("空文字への置換はサポートしていません。")));
  replies.clear();
  window().FBt_Replace_Click();
  EXPECT_EQ(code(QStringLiteral("Mod")), mod);
  EXPECT_FALSE(View().MMn_SVwUd);
  // Only the half-width blank is a blank: a full-width one is a replacement like any other text.
  boxes.clear();
  replies = {QStringLiteral("　")};
  window().FBt_Replace_Click();
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
  EXPECT_EQ(code(QStringLiteral("Other"))[1], QStringLiteral("    w = 　"));
  EXPECT_TRUE(View().MMn_SVwUd);
}

// The dialog as the user sees it: its caption, labels and buttons, the search words in bold on pale yellow and not
// editable; Enter does not confirm, Ctrl+S and Alt+S do.
TEST_F(ReplaceTest, DialogLayoutAndKeys) {
  search(QStringLiteral("word"));
  inspect = [this](Frm_Replace& d) {
    EXPECT_TRUE(Mod_Main::MMn_DlgFg);
    EXPECT_EQ(d.Caption(), QStringLiteral(" 文字列置換"));
    struct Text {
      const char* control;
      const char* caption;
    };
    for (const Text& t : {Text{"Label1", "置換対象文字列"}, Text{"Label2", "置換後の文字列"}})
      EXPECT_EQ(d.find<vb::forms::Label>(QLatin1String(t.control))->Caption(), QString::fromUtf8(t.caption)) << t.control;
    for (const Text& t : {Text{"FBt_Cancel", "キャンセル"}, Text{"FBt_Start", "実 行 (&S)"}})
      EXPECT_EQ(d.find<vb::forms::CommandButton>(QLatin1String(t.control))->Caption(), QString::fromUtf8(t.caption))
          << t.control;
    auto* source = d.find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"), 0);
    EXPECT_EQ(source->Text(), QStringLiteral("word"));
    EXPECT_EQ(source->BackColor(), 0xD0FFFF);
    EXPECT_TRUE(source->Font().Bold());
    EXPECT_FALSE(d.find<vb::forms::PictureBox>(QStringLiteral("FPc_SrcWd"))->Enabled());
    EXPECT_EQ(d.find<vb::forms::TextBox>(QStringLiteral("FTx_RepWd"), 0)->Text(), QStringLiteral("word"));
    d.find<vb::forms::TextBox>(QStringLiteral("FTx_RepWd"), 0)->setText(QStringLiteral("term"));
    int enter = 13;
    d.KeyPress(enter);
    EXPECT_EQ(enter, 0);
    EXPECT_FALSE(Src_Rep::MMn_RepOk);
    int key = 'S';
    d.KeyUp(key, 3);  // Ctrl+Shift+S is no shortcut
    EXPECT_FALSE(Src_Rep::MMn_RepOk);
    key = 'S';
    d.KeyUp(key, 2);
    EXPECT_TRUE(Src_Rep::MMn_RepOk);
  };
  window().FBt_Replace_Click();
  inspect = nullptr;
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);
  EXPECT_EQ(code(QStringLiteral("Other"))[1], QString("    w = term"));
}

// The word rows stand on black: the 15-twip gaps between them and beside them draw a grid. The black panels run on
// below the last row to the dialog's bottom, and the buttons stand on them.
TEST_F(ReplaceTest, TheWordRowsAreDrawnOnABlackGrid) {
  window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Cond"), 1)->setValue(true);  // any of the words
  search(QStringLiteral("word x y"));
  inspect = [](Frm_Replace& d) {
    const QImage shot = vyxtest::shoot(d.window(), QStringLiteral("replace-dialog-grid"));
    QWidget* client = d.clientWidget();
    auto at = [&](const QWidget* w, QPoint p) {
      const QPoint q = (client->mapTo(d.window(), w->mapTo(client, p))) * d.window()->devicePixelRatio();
      return QColor(shot.pixel(q)).rgb() & 0xFFFFFF;
    };
    for (const char* column : {"FTx_SrcWd", "FTx_RepWd"}) {
      SCOPED_TRACE(column);
      const QWidget* row = d.find<vb::forms::TextBox>(QLatin1String(column), 0)->widget();
      const QWidget* next = d.find<vb::forms::TextBox>(QLatin1String(column), 1)->widget();
      ASSERT_EQ(next->y() - (row->y() + row->height()), 1);  // 15 twips
      EXPECT_EQ(at(row, QPoint(row->width() / 2, row->height())), 0x000000u);  // between two rows
      EXPECT_EQ(at(row, QPoint(row->width(), row->height() / 2)), 0x000000u);  // beside a row
    }
    const QWidget* cancel = d.find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_Cancel"))->widget();
    const QWidget* start = d.find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_Start"))->widget();
    const QWidget* left = d.find<vb::forms::PictureBox>(QStringLiteral("FPc_SrcWd"))->widget();
    // Between the two buttons, and under the left column at the buttons' height.
    EXPECT_EQ(at(client, QPoint((cancel->geometry().right() + start->x()) / 2, cancel->geometry().center().y())), 0x000000u);
    EXPECT_EQ(at(client, QPoint(left->geometry().center().x(), cancel->geometry().center().y())), 0x000000u);
    d.FBt_Cancel_Click();
  };
  window().FBt_Replace_Click();
  inspect = nullptr;
  EXPECT_EQ(dialogs, 1);
}

// Only the lines of a comment statement carry the display tag: a code line whose trailing comment ends like the
// tag is replaced with its comment kept, and a comment line loses no text but the tag.
TEST_F(ReplaceTest, ACodeLineEndingLikeTheTagKeepsItsComment) {
  Load({{QStringLiteral("T"), vbe::vbext_ct_StdModule,
         Lines({"Sub A()", "    x = word '~~~1", "    ' word here '~~~2", "End Sub"})}});
  Caret(QStringLiteral("T"), 2);
  search(QStringLiteral("word"));
  ASSERT_TRUE(View().MMn_SVwRp);
  replies = {QStringLiteral("term")};
  window().FBt_Replace_Click();
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
  EXPECT_EQ(code(QStringLiteral("T")),
            (QStringList{"Sub A()", "    x = term '~~~1", "    ' term here '~~~2", "End Sub"}));
  window().FBt_Redo_Click();
  EXPECT_EQ(code(QStringLiteral("T")),
            (QStringList{"Sub A()", "    x = word '~~~1", "    ' word here '~~~2", "End Sub"}));
}

// Lines holding a TAB, or the character a result item writes a TAB with, are replaced and put back as the code holds
// them.
TEST_F(ReplaceTest, LinesWithTabsAndControlCharactersAreReplacedAsTheCodeHoldsThem) {
  const QStringList lines{QStringLiteral("Sub A()"), QStringLiteral("    x = word ' a\tb"),
                          QStringLiteral("    y = \"\x1Ft\" & word"), QStringLiteral("    ' word\t\x1F"),
                          QStringLiteral("End Sub")};
  Load({{QStringLiteral("T"), vbe::vbext_ct_StdModule, lines.join(QStringLiteral("\r\n")).toUtf8().constData()}});
  Caret(QStringLiteral("T"), 2);
  search(QStringLiteral("word"));
  ASSERT_TRUE(View().MMn_SVwRp);
  replies = {QStringLiteral("term")};
  window().FBt_Replace_Click();
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
  QStringList replaced = lines;
  for (QString& l : replaced) l.replace(QStringLiteral("word"), QStringLiteral("term"));
  EXPECT_EQ(code(QStringLiteral("T")), replaced);
  window().FBt_Redo_Click();
  EXPECT_EQ(code(QStringLiteral("T")), lines);
}

// The dialog is as high as the rows of every word of the search, the empty one a double blank leaves at the end
// included, and its buttons stand below them. The two word panels keep their designed size (the dialog's height
// ends them) and cover neither button.
TEST_F(ReplaceTest, TheDialogsHeightCountsEveryWordOfTheSearch) {
  struct Case {
    const char* search;
    int rows;       // rows counted for the height
    int shownRows;  // rows shown
  };
  window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Cond"), 1)->setValue(true);  // any of the words
  QStringList twenty{QStringLiteral("word")};
  for (int i = 2; i <= 20; ++i) twenty << QStringLiteral("absent%1").arg(i);
  const QByteArray many = twenty.join(u' ').toLatin1();
  const Case cases[] = {{"word", 1, 1}, {"word  x", 3, 2}, {many.constData(), 20, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    search(QString::fromLatin1(c.search));
    ASSERT_TRUE(View().MMn_SVwRp);
    dialogs = 0;
    inspect = [&c](Frm_Replace& d) {
      const int twp = int(Frm_Shared::MMn_TwpPY > 0 ? Frm_Shared::MMn_TwpPY : 15);
      auto* last = d.find<vb::forms::TextBox>(QStringLiteral("FTx_SrcWd"), c.rows - 1);
      auto* left = d.find<vb::forms::PictureBox>(QStringLiteral("FPc_SrcWd"));
      auto* right = d.find<vb::forms::PictureBox>(QStringLiteral("FPc_RepWd"));
      EXPECT_EQ(last->Top(), 330 * (c.rows - 1));
      const int bottom = left->Top() + last->Top() + last->Height();
      EXPECT_EQ(d.Height(), bottom + 72 * twp);
      EXPECT_EQ(QRect(left->Left(), left->Top(), left->Width(), left->Height()), QRect(135, 435, 4200, 6690));
      EXPECT_EQ(QRect(right->Left(), right->Top(), right->Width(), right->Height()), QRect(4410, 435, 4200, 6675));
      for (const char* name : {"FBt_Cancel", "FBt_Start"}) {
        auto* button = d.find<vb::forms::CommandButton>(QLatin1String(name));
        EXPECT_EQ(button->Top(), bottom + 8 * twp) << name;
        EXPECT_EQ(d.find<vb::forms::PictureBox>(QStringLiteral("IB_") + QLatin1String(name))->Top(), bottom + 8 * twp)
            << name;
        // What a click on the button's middle meets is its image button, not a word panel.
        auto* image = d.find<vb::forms::PictureBox>(QStringLiteral("IB_") + QLatin1String(name));
        ASSERT_NE(image, nullptr) << name;
        EXPECT_TRUE(image->Visible()) << name;
        QWidget* client = d.clientWidget();
        const QPoint middle = image->widget()->geometry().center();
        QWidget* hit = client->childAt(middle);
        ASSERT_NE(hit, nullptr) << name;
        EXPECT_TRUE(hit == image->widget() || image->widget()->isAncestorOf(hit)) << name;
      }
      d.FBt_Cancel_Click();
    };
    window().FBt_Replace_Click();
    inspect = nullptr;
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(visibleRows, c.shownRows);
  }
}

// The word boxes are designed in bold "Meiryo UI" 9.75 of the Japanese character set; the window set-up then gives
// them the user-interface face and the entry size as in every window, and they stay bold.
TEST_F(ReplaceTest, TheWordBoxesAreBoldInTheDesignedFace) {
  Frm_Replace designed;
  const QString meiryo = QFontInfo(QFont(QStringLiteral("Meiryo UI"))).family();
  for (const char* name : {"FTx_SrcWd", "FTx_RepWd"})
    for (int i : {0, 19}) {
      auto* box = designed.find<vb::forms::TextBox>(QLatin1String(name), i);
      EXPECT_EQ(box->Font().Name(), meiryo) << name << i;
      EXPECT_DOUBLE_EQ(box->Font().Size(), 9.75) << name << i;
      EXPECT_TRUE(box->Font().Bold()) << name << i;
      EXPECT_EQ(box->Font().Charset(), 128) << name << i;
    }
  search(QStringLiteral("word"));
  inspect = [](Frm_Replace& d) {
    const QString face = QFontInfo(QFont(Frm_Shared::MMn_SysFN)).family();
    for (const char* name : {"FTx_SrcWd", "FTx_RepWd"}) {
      auto* box = d.find<vb::forms::TextBox>(QLatin1String(name), 0);
      EXPECT_EQ(box->Font().Name(), face) << name;
      EXPECT_DOUBLE_EQ(box->Font().Size(), Frm_Shared::MMn_FixFS) << name;
      EXPECT_TRUE(box->Font().Bold()) << name;
      EXPECT_EQ(box->Font().Charset(), Frm_Shared::MMn_SysCS) << name;
    }
    d.FBt_Cancel_Click();
  };
  window().FBt_Replace_Click();
  inspect = nullptr;
}

// At most 20 words are replaced at once: 21 are refused with a message, 20 fill every row of the dialog.
TEST_F(ReplaceTest, TwentyWordsAtMost) {
  window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Cond"), 1)->setValue(true);  // any of the words
  for (int count : {21, 20}) {
    SCOPED_TRACE(count);
    QStringList words{QStringLiteral("word")};
    for (int i = 2; i <= count; ++i) words << QStringLiteral("absent%1").arg(i);
    search(words.join(u' '));
    ASSERT_TRUE(View().MMn_SVwRp);
    boxes.clear();
    dialogs = 0;
    window().FBt_Replace_Click();
    if (count == 21) {
      EXPECT_EQ(dialogs, 0);
      ASSERT_EQ(boxes.size(), 1);
      EXPECT_EQ(boxes[0].trimmed(), QStringLiteral("置換対象文字列数が上限（２０）を超えているため実行できません。"));
    } else {
      EXPECT_EQ(dialogs, 1);
      EXPECT_EQ(visibleRows, 20);
    }
  }
}

// A replacement may not make a module's file larger than a save writes, counted as the save counts: in the file's
// bytes in its code page, where a kana takes two. Such a replacement writes nothing in any module and says which
// module would have grown too large; one of as many ASCII characters is made.
TEST_F(ReplaceTest, AReplacementThatWouldMakeAModulesFileLargerThanASaveWritesWritesNothing) {
  // Mod holds five hits: four of four bytes and one of eight (full-width), so a word of n characters grows its file
  // by 5n - 24 bytes in ASCII and 10n - 24 in kana.
  const int n = 300;
  vyxtest::leaveRoom(*Code(QStringLiteral("Mod"))->Parent(), 2000);
  struct Case {
    const char* name;
    QString word;
    bool written;
  } cases[] = {
      {"ASCII", QString(n, u'x'), true},
      {"kana", QString(n, QChar(0x3042)), false},
  };
  for (const Case& c : cases) {
    const QStringList mod = code(QStringLiteral("Mod")), other = code(QStringLiteral("Other"));
    search(QStringLiteral("word"));
    ASSERT_TRUE(View().MMn_SVwRp) << c.name;
    replies = {c.word};
    boxes.clear();
    window().FBt_Replace_Click();
    if (c.written) {
      EXPECT_EQ(code(QStringLiteral("Mod"))[2], QStringLiteral("    x = %1 + %1s").arg(c.word)) << c.name;
      EXPECT_TRUE(boxes.isEmpty()) << c.name;
      window().FBt_Redo_Click();  // the undo is measured too, and makes the module smaller again
      EXPECT_EQ(code(QStringLiteral("Mod")), mod) << c.name;
    } else {
      EXPECT_EQ(code(QStringLiteral("Mod")), mod) << c.name;
      EXPECT_EQ(code(QStringLiteral("Other")), other) << c.name;
      ASSERT_EQ(boxes.size(), 1) << c.name;
      EXPECT_TRUE(boxes[0].contains(QStringLiteral("モジュール Mod "))) << boxes[0].toStdString();
      EXPECT_FALSE(View().MMn_SVwUd) << c.name;  // nothing to undo
    }
  }
}

// Later words see what earlier replacements put into the line; a replacement word with a blank makes the new search
// text "|"-separated; the undo puts back the lines and the old words.
TEST_F(ReplaceTest, LaterWordsSeeEarlierReplacements) {
  Load({{QStringLiteral("Two"), vbe::vbext_ct_StdModule,
         Lines({"Sub T()", "    v = x1", "    w = zz", "End Sub"})}});
  Caret(QStringLiteral("Two"), 2);
  window().find<vb::forms::OptionButton>(QStringLiteral("FOp_Cond"), 1)->setValue(true);
  search(QStringLiteral("x1 zz"));
  ASSERT_EQ(View().MMn_SVwHt, 2);
  replies = {QStringLiteral("zz1"), QStringLiteral("q q")};
  window().FBt_Replace_Click();
  EXPECT_EQ(code(QStringLiteral("Two")), (QStringList{"Sub T()", "    v = q q1", "    w = q q", "End Sub"}));
  EXPECT_EQ(word().Text(), QStringLiteral("zz1|q q|"));
  EXPECT_EQ(Src_Rep::MMn_RepUd.size(), 2u);
  window().FBt_Redo_Click();
  EXPECT_EQ(code(QStringLiteral("Two")), (QStringList{"Sub T()", "    v = x1", "    w = zz", "End Sub"}));
  EXPECT_EQ(word().Text(), QStringLiteral("x1 zz"));
}

TEST_F(ReplaceTest, NotOfferedForOtherKindsOrSearchesWithABar) {
  search(QStringLiteral("x = word|"));
  EXPECT_FALSE(View().MMn_SVwRp);
  window().FBt_Replace_Click();
  EXPECT_EQ(dialogs, 0);
}

}  // namespace
