#include "ctlinfo_fixture.h"

#include "features/controlinfo/frm_ctlinfo.h"
#include "support/button_ways.h"
#include "support/control_caption.h"
#include "platform/win32/timers.h"
#include "support/value_boxes.h"
#include "support/failure_log.h"
#include "support/framed_form.h"
#include "support/image_button.h"
#include "support/screenshot.h"
#include "support/x_input.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QFontDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace ctltest;
using vb::forms::Forms;
using vb::forms::TextBox;

namespace {

class PropertyDialog : public CtlInfoTest {
 protected:
  Frm_CtlInfo& dialogFor(Frm_Inform& f, const QString& name) {
    row(f, name)->setSelected(true);
    return static_cast<Frm_CtlInfo&>(Forms::Get(QStringLiteral("Frm_CtlInfo")));
  }
  TextBox& text(Frm_CtlInfo& d, const char* name) { return *d.find<TextBox>(QString::fromLatin1(name)); }
  int twips(const QString& control, const char* property) {
    return this->control(control)->property(QString::fromLatin1(property)).toInt();
  }
  // The add-in's own message box takes the messages: their texts as the dialog words them, trailing blanks and
  // "|" included, and the names of their owner forms ("" for none).
  void ownMessageBox() {
    Mod_Main::MMn_ConFg = true;
    Srv_Links::Frm_MsgBox = [this] {
      messages << Mod_Main::MMn_MsgTx;
      owners << Mod_Main::MMn_MsgOw;
      Mod_Main::MMn_MsgRs = 1;
    };
  }
  QStringList owners;
};

TEST_F(PropertyDialog, ShowsTheControlAndWritesNamesPositionsAndTabOrderThatTheFormFileKeeps) {
  Frm_Inform& f = open(QStringLiteral("Form_受注入力"));
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("txt備考"));
  EXPECT_TRUE(Mod_Main::MMn_DlgFg);
  ASSERT_NE(Mod_Main::MMn_VBIWH, 0);
  EXPECT_EQ(win32::GetWindowLong(d.hWnd(), win32::GWL_HWNDPARENT), Mod_Main::MMn_VBIWH);  // owned by the IDE
  EXPECT_EQ(d.find<vb::forms::Label>(QStringLiteral("FLb_Title"))->Caption(), QStringLiteral(" txt備考 = TextBox"));
  EXPECT_EQ(d.find<vb::forms::Label>(QStringLiteral("FLb_CapTx"))->Caption(), QStringLiteral(" コントロールソース"));
  EXPECT_EQ(text(d, "FTx_Left").Text(), ctlinfo::cmText(twips(QStringLiteral("txt備考"), "Left")));
  text(d, "FTx_CtlNm").setText(QStringLiteral("txtMemo"));
  text(d, "FTx_TabIx").setText(QStringLiteral("0"));
  text(d, "FTx_Left").setText(QStringLiteral("2.54"));
  text(d, "FTx_Width").setText(QStringLiteral("0.001"));
  d.FBt_Update_Click();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_EQ(twips(QStringLiteral("txtMemo"), "Left"), 1440);
  EXPECT_EQ(twips(QStringLiteral("txtMemo"), "Width"), 1);
  EXPECT_EQ(twips(QStringLiteral("txtMemo"), "TabIndex"), 0);
  // The renumbered neighbours show their new tab indexes; the row shows the new name.
  EXPECT_EQ(f.controlList().SelectedItem()->Text(), QStringLiteral(" txtMemo"));
  EXPECT_EQ(f.controlList().SelectedItem()->SubItems(1), QStringLiteral("  0"));
  EXPECT_EQ(row(f, QStringLiteral("txt納期"))->SubItems(1),
            QStringLiteral("%1").arg(twips(QStringLiteral("txt納期"), "TabIndex"), 3));
  EXPECT_EQ(twips(QStringLiteral("txt納期"), "TabIndex"), 2);

  ASSERT_TRUE(vbe::saveProject(*project).ok);
  vb::forms::Forms::Unload(QStringLiteral("Frm_Inform"));
  load();
  msaccess::DesignObject* again = app->OpenForm(QStringLiteral("受注入力"));
  ASSERT_TRUE(again->find(QStringLiteral("txtMemo")));
  EXPECT_EQ(again->find(QStringLiteral("txtMemo"))->property(QStringLiteral("Left")).toInt(), 1440);
  EXPECT_EQ(again->find(QStringLiteral("txtMemo"))->property(QStringLiteral("TabIndex")).toInt(), 0);
}

// Every value box selects its whole text when it gets the focus, by a click as by Tab: a click into a box the focus is
// not in (on the right of its text, where the press alone would leave the caret at the end) and what is typed next
// replaces the value.
TEST_F(PropertyDialog, AClickIntoAValueBoxSelectsItsWholeTextAndTypingReplacesIt) {
  Frm_Inform& f = open(QStringLiteral("Form_受注入力"));
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("txt備考"));
  d.Show();
  d.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.window()));
  struct Case {
    const char* box;
    const char* typed;
  };
  const Case cases[] = {{"FTx_Left", "1.5"}, {"FTx_Width", "3"}, {"FTx_Top", "0.25"}};
  for (const Case& c : cases) vyxtest::expectAClickSelectsTheWholeValueAndTypingReplacesIt(text(d, c.box), c.typed);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  d.FBt_Cancel_Click();
}

// A renamed control's row is keyed by the new name: the designer's next selection of it finds the row and
// leaves the type filter and the list as they are.
TEST_F(PropertyDialog, ARenamedControlIsFoundByTheDesignersNextSelection) {
  Frm_Inform& f = open(QStringLiteral("Form_受注入力"));
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("txt備考"));
  text(d, "FTx_CtlNm").setText(QStringLiteral("txtMemo"));
  d.FBt_Update_Click();
  ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  ASSERT_TRUE(f.controlList().SelectedItem());
  EXPECT_EQ(f.controlList().SelectedItem()->Key(), QStringLiteral("txtMemo"));
  row(f, QStringLiteral("txt納期"))->setSelected(true);
  vb::forms::ListItem* before = row(f, QStringLiteral("txtMemo"));
  clickInDesigner(f, QStringLiteral("txtMemo"));
  ASSERT_TRUE(f.controlList().SelectedItem());
  EXPECT_EQ(f.controlList().SelectedItem()->Text(), QStringLiteral(" txtMemo"));
  EXPECT_EQ(row(f, QStringLiteral("txtMemo")), before);  // the same row: the list was not rebuilt
}

TEST_F(PropertyDialog, RefusalsSayWhyKeepTheDialogOpenAndKeepWhatWasWrittenBefore) {
  Frm_Inform& f = open(QStringLiteral("Form_受注入力"));
  ownMessageBox();
  struct Case {
    const char* fault;
    const char* field;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"a duplicate name", "FTx_CtlNm", "txt受注日", "名前が不正です。    "},
      {"a tab index past the section", "FTx_TabIx", "99", "タブ移動順に指定した値が 0 から 8 の範囲にありません    "},
      {"an emptied tab index", "FTx_TabIx", "", "タブ移動順の値が不正です。    "},
      {"a negative width", "FTx_Width", "-1", "幅の値が不正です。    "},
      {"a top that is no number", "FTx_Top", "x", "上位置の値が不正です。    "},
  };
  for (const Case& c : cases) {
    messages.clear();
    Frm_CtlInfo& d = dialogFor(f, QStringLiteral("txt備考"));
    const QString kept = text(d, c.field).Text();
    text(d, c.field).setText(QString::fromUtf8(c.value));
    d.FBt_Update_Click();
    ASSERT_EQ(messages.size(), 1) << c.fault;
    EXPECT_EQ(messages.first(), QString::fromUtf8(c.message)) << c.fault;
    EXPECT_EQ(owners.last(), QStringLiteral("Frm_CtlInfo")) << c.fault;
    ASSERT_TRUE(Forms::Find(QStringLiteral("Frm_CtlInfo"))) << c.fault;
    if (QByteArray(c.field) == "FTx_Width" || QByteArray(c.field) == "FTx_Top") {
      EXPECT_EQ(text(d, c.field).Text(), kept) << c.fault;
    }
    d.FBt_Cancel_Click();
  }

  // A refused width after an accepted name: the name is written while the dialog stays open, and stays written
  // when Cancel closes the dialog without writing anything more.
  messages.clear();
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("txt備考"));
  const int width = twips(QStringLiteral("txt備考"), "Width");
  text(d, "FTx_CtlNm").setText(QStringLiteral("txtNote"));
  text(d, "FTx_Width").setText(QStringLiteral("-1"));
  d.FBt_Update_Click();
  EXPECT_TRUE(control(QStringLiteral("txtNote")));
  EXPECT_EQ(twips(QStringLiteral("txtNote"), "Width"), width);
  d.FBt_Cancel_Click();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
  EXPECT_TRUE(control(QStringLiteral("txtNote")));
  EXPECT_FALSE(control(QStringLiteral("txt備考")));
  EXPECT_EQ(twips(QStringLiteral("txtNote"), "Width"), width);
}

TEST_F(PropertyDialog, FlagsCaptionFontAndAnEmptiedName) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("cmdGo"));
  auto* stop = d.find<vb::forms::Label>(QStringLiteral("FLb_TabStB"));
  auto* visible = d.find<vb::forms::Label>(QStringLiteral("FLb_VsiblB"));
  EXPECT_EQ(stop->Caption(), QStringLiteral("いいえ"));
  EXPECT_EQ(visible->Caption(), QStringLiteral("いいえ"));
  EXPECT_EQ(d.find<vb::forms::Label>(QStringLiteral("FLb_CapTx"))->Caption(), QStringLiteral(" 表題"));
  stop->Click();
  EXPECT_EQ(stop->Caption(), QStringLiteral("はい"));
  text(d, "FTx_CtlNm").setText(QString());
  text(d, "FTx_CtlNm").LostFocus();
  EXPECT_EQ(text(d, "FTx_CtlNm").Text(), QStringLiteral("cmdGo"));
  text(d, "FTx_CapTx").setText(QStringLiteral("開始(&S)"));
  d.FBt_Update_Click();
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(control(QStringLiteral("cmdGo"))->property(QStringLiteral("TabStop")).toBool());
  EXPECT_EQ(control(QStringLiteral("cmdGo"))->property(QStringLiteral("Caption")).toString(), QStringLiteral("開始(&S)"));
  EXPECT_EQ(row(f, QStringLiteral("cmdGo"))->SubItems(1), QStringLiteral(" 12"));

  // A line has no font, caption or tab index: those fields are off and never written.
  Frm_CtlInfo& line = dialogFor(f, QStringLiteral("Line1"));
  EXPECT_FALSE(text(line, "FTx_TabIx").Enabled());
  EXPECT_FALSE(text(line, "FTx_CapTx").Enabled());
  EXPECT_FALSE(line.find<vb::forms::Frame>(QStringLiteral("FFr_Font"))->Visible());
  line.FBt_Update_Click();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
}

TEST_F(PropertyDialog, TabOrderDialogAsksAndNoChangesNothing) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  Q_UNUSED(f);
  const QStringList before = Mod_FormS::MMn_AcsOb->blockLines();
  for (int key : {0, 2, 4}) {
    auto& d = static_cast<Frm_TabOdr&>(Forms::Get(QStringLiteral("Frm_TabOdr")));
    EXPECT_EQ(d.Caption(), QStringLiteral(" タブオーダーの一括設定"));
    EXPECT_EQ(win32::GetWindowLong(d.hWnd(), win32::GWL_HWNDPARENT), Mod_Main::MMn_VBIWH);  // owned by the IDE
    messages.clear();
    answer = 7;  // No
    if (key == 0) {
      d.FBt_Start_Click();
    } else {
      int code = 83;
      d.KeyUp(code, key);
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().trimmed().startsWith(QStringLiteral("タブオーダーを一括補正します。"))) << messages.first().toStdString();
    EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_TabOdr")));
    EXPECT_FALSE(Mod_Main::MMn_DlgFg);
  }
  EXPECT_EQ(Mod_FormS::MMn_AcsOb->blockLines(), before);
}

// The tab-order question is a Yes/No question with Yes the default; Yes runs the correction
// (which the Access build has none of) and closes the dialog; "終了" closes it without a question.
TEST_F(PropertyDialog, TheTabOrderQuestionAndItsAnswers) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  Q_UNUSED(f);
  int flags = -1;
  Srv_Links::systemMessageBox = [&](qintptr, const QString& t, const QString&, int style) {
    messages << t;
    flags = style;
    return 6;  // Yes
  };
  const QStringList before = Mod_FormS::MMn_AcsOb->blockLines();
  auto& d = static_cast<Frm_TabOdr&>(Forms::Get(QStringLiteral("Frm_TabOdr")));
  d.FBt_Start_Click();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.first().trimmed().startsWith(QStringLiteral("タブオーダーを一括補正します。"))) << messages.first().toStdString();
  EXPECT_TRUE(messages.first().trimmed().endsWith(QStringLiteral("実行しますか。"))) << messages.first().toStdString();
  EXPECT_EQ(flags & 0xF0, 0x20);   // question
  EXPECT_EQ(flags & 0x0F, 4);      // Yes/No
  EXPECT_EQ(flags & 0xF00, 0);     // Yes the default
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_TabOdr")));
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);
  EXPECT_EQ(Mod_FormS::MMn_AcsOb->blockLines(), before);
  messages.clear();
  auto& again = static_cast<Frm_TabOdr&>(Forms::Get(QStringLiteral("Frm_TabOdr")));
  EXPECT_TRUE(Mod_Main::MMn_DlgFg);
  again.FBt_Cancel_Click();
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_TabOdr")));
  EXPECT_FALSE(Mod_Main::MMn_DlgFg);
}

// The value boxes keep the platform's colour of a text box, the window colour (white), past their text.
TEST_F(PropertyDialog, TheValueBoxesAreWhite) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("cmdGo"));
  const vyxtest::TextBoxColours seen = vyxtest::textBoxColours(d);
  EXPECT_EQ(seen.notWhite, QStringList());
  EXPECT_GE(seen.boxes, 4) << "the name, tab index, caption and position boxes at least";
  d.FBt_Cancel_Click();
}

// The dialog's design: its caption, the row captions, the unit of the positions, the buttons and their roles,
// and the fields' input rules.
TEST_F(PropertyDialog, DesignOfThePropertyDialog) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("cmdGo"));
  EXPECT_EQ(d.Caption(), QStringLiteral(" プロパティ設定"));
  struct Case {
    const char* control;
    const char* caption;
  };
  const Case captions[] = {
      {"FLb_ObjNm", " 名前"},          {"FLb_TabIx", " タブ移動順"},   {"FLb_TabSt", " タブストップ"},
      {"FLb_Enabl", " 使用可能"},      {"FLb_Vsibl", " 可視"},         {"FLb_CapTx", " 表題"},
      {"FLb_TolTp", " ヒントテキスト"}, {"FLb_Tag", " タグ"},           {"FLb_HlpId", " ヘルプコンテキストID"},
      {"FLb_Left", "  左位置"},        {"FLb_Top", "  上位置"},        {"FLb_Width", "  幅"},
      {"FLb_Height", "  高さ"},        {"FLb_PUnit", "(Cm)"},
  };
  for (const Case& c : captions)
    EXPECT_EQ(vyxtest::controlCaption(d.Controls.find(QString::fromLatin1(c.control))), QString::fromUtf8(c.caption)) << c.control;
  // Every row caption stands on a light yellow panel, whatever the window's styling makes of labels: an opaque
  // label shows its own colour, a transparent one the colour of the panel holding it.
  for (const Case& c : captions) {
    if (QByteArrayView(c.control) == "FLb_PUnit") continue;
    auto* label = d.find<vb::forms::Label>(QString::fromLatin1(c.control));
    ASSERT_TRUE(label) << c.control;
    const QPoint centre = label->widget()->rect().center();
    const QImage shot = d.window()->grab().toImage();
    const QPoint inWindow = label->widget()->mapTo(d.window(), QPoint(2, centre.y()));
    EXPECT_EQ(QColor(shot.pixel(inWindow)).name(), QStringLiteral("#ffffc0")) << c.control;
    auto* panel = dynamic_cast<vb::forms::PictureBox*>(label->Container());
    ASSERT_TRUE(panel) << c.control;
    EXPECT_NEAR(label->Top() + label->Height() / 2.0, panel->ScaleHeight() / 2.0, 15) << c.control;  // centred
  }
  EXPECT_EQ(d.find<vb::forms::Label>(QStringLiteral("FLb_PUnit"))->Font().Size(), 9.0);
  EXPECT_EQ(d.find<vb::forms::Frame>(QStringLiteral("FFr_Font"))->Caption(), QStringLiteral(" Font "));
  EXPECT_EQ(d.find<vb::forms::CommandButton>(QStringLiteral("FBt_FontS"))->Caption(), QStringLiteral("変更"));
  auto& cancel = *d.find<vb::forms::CommandButton>(QStringLiteral("FBt_Cancel"));
  auto& update = *d.find<vb::forms::CommandButton>(QStringLiteral("FBt_Update"));
  EXPECT_EQ(cancel.Caption(), QStringLiteral("キャンセル"));
  EXPECT_TRUE(cancel.Cancel());
  EXPECT_EQ(update.Caption(), QStringLiteral("適用(&U)"));
  EXPECT_TRUE(update.Default());
  EXPECT_EQ(text(d, "FTx_CtlNm").Width(), 7020);
  EXPECT_EQ(text(d, "FTx_TabIx").MaxLength(), 3);
  for (const char* centred : {"FTx_TabIx", "FTx_HlpId", "FTx_Left", "FTx_Top", "FTx_Width", "FTx_Height"})
    EXPECT_EQ(text(d, centred).Alignment(), 2) << centred;
}

// The tab-order dialog's design: caption, the rule stated in its frame, and its two buttons.
TEST_F(PropertyDialog, DesignOfTheTabOrderDialog) {
  auto& d = static_cast<Frm_TabOdr&>(Forms::Get(QStringLiteral("Frm_TabOdr")));
  EXPECT_EQ(d.Caption(), QStringLiteral(" タブオーダーの一括設定"));
  struct Case {
    const char* control;
    const char* caption;
    int left, top;
  };
  const Case cases[] = {
      {"FFr_TabOp", " 次の条件を満たすコントロールのTabIndexを下位に設定します ", 150, 150},
      {"Label1", "(1) アクセラレータの指定がない", 285, 330},
      {"Label2", "(2) TabStopプロパティがないかTabStopプロパティがFalse", 285, 660},
      {"FBt_Start", "設定(&S)", 5595, 225},
      {"FBt_Cancel", "終了", 5610, 675},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    vb::forms::Control* ctl = d.Controls.find(QString::fromLatin1(c.control));
    ASSERT_TRUE(ctl);
    EXPECT_EQ(vyxtest::controlCaption(d.Controls.find(QString::fromLatin1(c.control))), QString::fromUtf8(c.caption));
    EXPECT_EQ(ctl->Left(), c.left);
    EXPECT_EQ(ctl->Top(), c.top);
  }
  auto* frame = d.find<vb::forms::Frame>(QStringLiteral("FFr_TabOp"));
  EXPECT_EQ(frame->Width(), 5310);
  EXPECT_EQ(frame->Height(), 1080);
  // 6840 x 1680 twips, so that the frame (down to 1230) shows whole under a title bar.
  EXPECT_EQ(d.Width(), 6840);
  EXPECT_EQ(d.Height(), 1680);
  EXPECT_TRUE(d.find<vb::forms::CommandButton>(QStringLiteral("FBt_Start"))->Default());
  EXPECT_TRUE(d.find<vb::forms::CommandButton>(QStringLiteral("FBt_Cancel"))->Cancel());
}

// A refusal is a warning with the exclamation icon and the OK button alone; Ctrl+U and Alt+U apply as the button
// does; a font of 9.75 points is shown as 10pt and written back unrounded.
TEST_F(PropertyDialog, RefusalIconApplyKeysAndFontSize) {
  int flags = -1;
  Srv_Links::systemMessageBox = [&](qintptr, const QString& t, const QString&, int style) {
    messages << t;
    flags = style;
    return 1;
  };
  Frm_Inform& f = open(QStringLiteral("Form_受注入力"));
  {
    Frm_CtlInfo& d = dialogFor(f, QStringLiteral("txt備考"));
    text(d, "FTx_Height").setText(QStringLiteral("x"));
    d.FBt_Update_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(flags & 0xF0, 0x30);  // exclamation
    EXPECT_EQ(flags & 0x0F, 0);     // OK alone
    EXPECT_EQ(messages.first().trimmed(), QStringLiteral("高さの値が不正です。"));
    d.FBt_Cancel_Click();
  }
  QString current = QStringLiteral("txt備考");
  for (const int shift : {2, 4}) {
    SCOPED_TRACE(shift == 2 ? "Ctrl+U" : "Alt+U");
    messages.clear();
    Frm_CtlInfo& d = dialogFor(f, current);
    current = shift == 2 ? QStringLiteral("txtNoteA") : QStringLiteral("txtNoteB");
    text(d, "FTx_CtlNm").setText(current);
    int key = 'U';
    d.KeyUp(key, shift);
    EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
    ASSERT_TRUE(control(current)) << messages.join(u'\n').toStdString();
  }
  control(QStringLiteral("txtNoteB"))->setProperty(QStringLiteral("FontSize"), 9.75);
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("txtNoteB"));
  const QString font = control(QStringLiteral("txtNoteB"))->property(QStringLiteral("FontName")).toString();
  EXPECT_EQ(d.find<vb::forms::Label>(QStringLiteral("FLb_Font"))->Caption(), font + QStringLiteral("  (10pt)"));
  d.FBt_Update_Click();
  EXPECT_EQ(control(QStringLiteral("txtNoteB"))->property(QStringLiteral("FontSize")).toDouble(), 9.75);
}

// A fault of the plain writes (a negative help context, which the host refuses) ends in the failure report of the
// apply itself, whichever way the apply is run: the log names "Frm_CtlInfo -> FBt_Update_Click" as the place and
// lists no call chain.
TEST_F(PropertyDialog, AFaultOfTheApplyIsReportedUnderTheApplyHoweverItIsRun) {
  for (const auto& [way, what] : vyxtest::buttonWays('U')) {
    SCOPED_TRACE(what);
    QFile::remove(Mod_Main::MMn_DatFd + QStringLiteral("/Logfile.txt"));
    Frm_Inform& f = open(QStringLiteral("Form_受注入力"));
    Frm_CtlInfo& d = dialogFor(f, QStringLiteral("txt備考"));
    d.Show();
    d.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.window()));
    ASSERT_TRUE(text(d, "FTx_HlpId").Enabled());
    text(d, "FTx_HlpId").setText(QStringLiteral("-5"));
    QWidget* tag = text(d, "FTx_Tag").widget();
    QTest::mouseClick(tag, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), tag);
    messages.clear();
    ASSERT_TRUE(vyxtest::runButton(d, QStringLiteral("FBt_Update"), tag, Qt::Key_U, way));
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
        << messages.first().toStdString();
    const vyxtest::FailureReport report = vyxtest::newestFailureReport(Mod_Main::MMn_DatFd);
    EXPECT_EQ(report.code, QStringLiteral("Frm_CtlInfo -> FBt_Update_Click"));
    EXPECT_EQ(report.chain, QStringList()) << report.chain.join(u'|').toStdString();
    for (const char* window : {"Frm_CtlInfo", "Frm_Inform"})
      if (Forms::Find(QLatin1String(window))) Forms::Unload(QLatin1String(window));
  }
}

// The first focus when the dialog comes to the front: the tab-index field while the list is in tab order and the
// control has a tab index, the name box otherwise.
TEST_F(PropertyDialog, TheFirstFocusFollowsTheListsTabOrder) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  struct Case {
    int order;
    const char* control;
    const char* focused;
  };
  const Case cases[] = {
      {1, "Text1", "FTx_TabIx"},
      {0, "Text1", "FTx_CtlNm"},
      {1, "Line1", "FTx_CtlNm"},  // no tab index: its field is disabled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.order << " " << c.control);
    Mod_SysInf::SysInf.set(store::SI::CtlSeq, quint8(c.order));
    Frm_CtlInfo& d = dialogFor(f, QString::fromLatin1(c.control));
    d.Show();
    // The dialog comes to the front: its window's activation, as the system delivers it.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(d.window(), &activate);
    QCoreApplication::processEvents();
    QWidget* expected = text(d, c.focused).widget();
    QWidget* focused = d.window()->focusWidget();
    EXPECT_TRUE(focused == expected || expected->isAncestorOf(focused))
        << (focused ? focused->objectName().toStdString() : std::string("none"));
    d.FBt_Cancel_Click();
    QCoreApplication::processEvents();
    ASSERT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
  }
}

TEST_F(PropertyDialog, WindowsAreDrawn) {
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  f.Move(0, 0, 9135, 9045);
  row(f, QStringLiteral("Text10"))->setSelected(true);
  f.FLv_Cntrl_ItemClick();
  vyxtest::shoot(f.window(), QStringLiteral("Frm_Inform"));
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("Text1"));
  vyxtest::shoot(d.window(), QStringLiteral("Frm_CtlInfo"));
  Forms::Unload(QStringLiteral("Frm_CtlInfo"));
  vyxtest::shoot(Forms::Get(QStringLiteral("Frm_TabOdr")).window(), QStringLiteral("Frm_TabOdr"));
}

}  // namespace

// A refused control source names the row and the host's reason, in a box that no form owns; the dialog stays open
// and nothing more is written.
TEST_F(PropertyDialog, ARefusedControlSourceGivesTheHostsReasonInABoxWithoutOwner) {
  Frm_Inform& f = open(QStringLiteral("Form_受注入力"));
  ownMessageBox();
  Frm_CtlInfo& d = dialogFor(f, QStringLiteral("txt備考"));
  const QString source = control(QStringLiteral("txt備考"))->property(QStringLiteral("ControlSource")).toString();
  text(d, "FTx_CapTx").setText(QStringLiteral("=Sum([数量]"));
  text(d, "FTx_Tag").setText(QStringLiteral("kept?"));
  d.FBt_Update_Click();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages.first(),
            QStringLiteral("コントロールソースの値が不正です。    ||詳細 = ControlSource に指定した式の構文が正しくありません"));
  EXPECT_EQ(owners.first(), QString());  // no owner form
  EXPECT_TRUE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
  EXPECT_EQ(control(QStringLiteral("txt備考"))->property(QStringLiteral("ControlSource")).toString(), source);
  EXPECT_NE(control(QStringLiteral("txt備考"))->property(QStringLiteral("Tag")).toString(), QStringLiteral("kept?"));
  d.FBt_Cancel_Click();
}

// A control renamed in the dialog keeps the event mark of its row: the row is filled again for the new name, whose
// event procedures the module does not hold, and the mark is only ever set, never taken away; the row's tip still
// tells of the events.
TEST_F(PropertyDialog, ARenamedControlKeepsTheEventMarkOfItsRow) {
  Mod_SysInf::SysInf.set(store::SI::TlTip, 1);
  Mod_CtlInf::MMn_ProIx = 1;  // タイプ
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  ASSERT_EQ(row(f, QStringLiteral("Text10"))->SmallIcon(), QStringLiteral("C_Event"));
  ASSERT_TRUE(row(f, QStringLiteral("Text1"))->SmallIcon().isEmpty());
  row(f, QStringLiteral("Text10"))->setSelected(true);
  bool shown = false;
  vb::forms::setModalRunner([&](vb::forms::Form& m) {
    shown = true;
    auto& d = static_cast<Frm_CtlInfo&>(m);
    text(d, "FTx_CtlNm").setText(QStringLiteral("Text99"));
    d.find<vb::forms::CommandButton>(QStringLiteral("FBt_Update"))->setValue(true);
  });
  f.FBt_Propr_Click();
  vb::forms::setModalRunner({});
  ASSERT_TRUE(shown);
  ASSERT_TRUE(control(QStringLiteral("Text99"))) << messages.join(u'\n').toStdString();
  vb::forms::ListItem* renamed = row(f, QStringLiteral("Text99"));
  ASSERT_TRUE(renamed) << names(f).join(u',').toStdString();
  EXPECT_EQ(renamed->SmallIcon(), QStringLiteral("C_Event"));
  EXPECT_EQ(renamed->ToolTipText(), QStringLiteral("Text99（イベント定義あり）"));
  // A control without events stays without the mark.
  EXPECT_TRUE(row(f, QStringLiteral("Text1"))->SmallIcon().isEmpty());
}

// The font chosen in the font dialog is written with its own bold, italic and underline.
TEST_F(PropertyDialog, TheChosenFontsBoldItalicAndUnderlineAreWrittenAsChosen) {
  Frm_Inform& f = open(QStringLiteral("Form_受注入力"));
  struct Case {
    bool bold, italic, underline;
  };
  for (const Case c : {Case{false, true, false}, Case{true, false, true}, Case{false, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.bold << c.italic << c.underline);
    Frm_CtlInfo& d = dialogFor(f, QStringLiteral("txt備考"));
    win32::ModalLoop::setRunner([&](const win32::ModalRequest&) -> QVariant {
      QFont font(QStringLiteral("IPAGothic"));
      font.setPointSize(11);
      font.setBold(c.bold);
      font.setItalic(c.italic);
      font.setUnderline(c.underline);
      return font;
    });
    d.find<vb::forms::CommandButton>(QStringLiteral("FBt_FontS"))->setValue(true);
    win32::ModalLoop::setRunner({});
    d.FBt_Update_Click();
    ASSERT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo"))) << messages.join(u'\n').toStdString();
    msaccess::Control* written = control(QStringLiteral("txt備考"));
    EXPECT_EQ(written->property(QStringLiteral("FontBold")).toBool(), c.bold);
    EXPECT_EQ(written->property(QStringLiteral("FontItalic")).toBool(), c.italic);
    EXPECT_EQ(written->property(QStringLiteral("FontUnderline")).toBool(), c.underline);
  }
}

// The font dialog opened by "変更" of the property dialog comes above the property dialog, active and owned by it,
// so the user reaches it: the click on "変更" and the Escape that closes the font dialog come from the X server,
// under a window manager, as a user's do.
TEST_F(PropertyDialog, TheFontDialogOpensAboveThePropertyDialogAndTakesTheKeys) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a window manager";
#ifndef VYX_HAVE_XCB
  GTEST_SKIP() << "built without xcb: no input from the X server";
#else
  namespace desktop = vyxtest::desktop;
  Frm_Inform& f = open(QStringLiteral("Form_frmTabs"));
  vyxtest::waitFramed(f);
  row(f, QStringLiteral("Text1"))->setSelected(true);  // a text box with a font of its own
  const QString font = control(QStringLiteral("Text1"))->property(QStringLiteral("FontName")).toString();

  struct Seen {
    bool shown = false, active = false, above = false, owned = false, escaped = false, closed = false;
    QString sample;
  } seen;
  QPointer<QWidget> dialog, fontDialog;
  QElapsedTimer since;
  // While the font dialog's own loop runs: what the desktop holds of it once the window manager has framed it (or
  // after a while), then the Escape a user types.
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (seen.escaped) {
      seen.closed = !fontDialog || !fontDialog->isVisible();  // the dialog goes once its loop ends
      return;
    }
    if (!fontDialog) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QFontDialog*>(w) && w->isVisible()) fontDialog = w;
      if (!fontDialog) return;
      seen.shown = true;
      since.start();
    }
    seen.active = desktop::activeWindow() == quint32(fontDialog->winId());
    seen.above = desktop::stackedAbove(fontDialog, dialog);
    seen.owned = desktop::transientFor(fontDialog) == quint32(dialog->winId());
    if (!(seen.active && seen.above && seen.owned) && since.elapsed() < 1200) return;
    seen.escaped = true;
    desktop::typeKeys({0xff1b});  // Escape
  });
  vb::forms::setModalRunner([&](vb::forms::Form& m) {
    vyxtest::waitFramed(m);
    dialog = m.window();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QWidget* button = m.find<vb::forms::CommandButton>(QStringLiteral("FBt_FontS"))->widget();
    poll.start();
    ASSERT_TRUE(desktop::clickAt(button->mapToGlobal(button->rect().center())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.closed; }, 10000));
    poll.stop();
    seen.sample = m.find<vb::forms::Label>(QStringLiteral("FLb_Font"))->Caption();
  });
  f.FBt_Propr_Click();
  vb::forms::setModalRunner({});
  ASSERT_TRUE(seen.shown) << "no font dialog";
  EXPECT_TRUE(seen.active) << "the font dialog is not the active window";
  EXPECT_TRUE(seen.above) << "the font dialog is beneath the property dialog";
  EXPECT_TRUE(seen.owned) << "the font dialog does not belong to the property dialog";
  EXPECT_TRUE(seen.closed) << "the Escape typed did not close the font dialog";
  EXPECT_TRUE(seen.sample.startsWith(font + QStringLiteral("  ("))) << seen.sample.toStdString();
  EXPECT_FALSE(Forms::Find(QStringLiteral("Frm_CtlInfo")));
#endif
}
