// The control-structure window driven through its commands, options and clicks over a real analysis: views built
// for the caret's procedure and for a requested definition, the header rows and the code-changed banner, the
// options and their rebuilds, navigation from a line to the code and into a called procedure, the display level,
// the view list and the procedure history, and the copy.
#include "control_fixture.h"

#include "connect/connect.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/hook_state.h"
#include "core/hooks/mod_forms.h"
#include "core/hooks/mod_post_hook.h"
#include "core/hooks/result_view.h"
#include "core/hooks/window_services.h"
#include "core/services/srv_links.h"
#include "core/services/sub_position.h"
#include "core/services/sub_history.h"
#include "core/store/mod_sysinf.h"
#include "features/editing/editing_feature.h"
#include "features/search/search_feature.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/image_list.h"
#include "platform/forms/list_view.h"
#include "platform/forms/picture_box.h"
#include "platform/scripting/vb_error.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/input_state.h"
#include "platform/win32/shell.h"
#include "platform/win32/window_registry.h"
#include "support/control_caption.h"
#include "support/in_event_loop.h"
#include "support/list_cell_click.h"
#include "support/list_headers.h"
#include "support/help_viewer.h"
#include "support/pointer.h"
#include "support/project/keywords.h"
#include "support/screenshot.h"
#include "support/popup_items.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeView>

using namespace ctltest;
using Mod_Control::View;
using vb::forms::CheckBox;
using vb::forms::CommandButton;
using vb::forms::Label;
using vb::forms::OptionButton;

namespace {

namespace SI = store::SI;

class ControlWindowTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    loadSample();
    caret(QStringLiteral("Module1"), 14);
  }
  // Opens the window as the menu command does: the window is new, so its first refresh builds a view.
  Frm_Control& open() {
    Frm_Shared::MMn_CtlNw = !Mod_Form::Chk_Lod_Frm(QStringLiteral("Frm_Control"));
    Mod_Form::Set_Dva_Frm(QStringLiteral("Frm_Control"), false);
    QCoreApplication::processEvents();
    return window();
  }
  // Opens the window on the caret's procedure, then shows views of Module2's two procedures: three views in all.
  void openWithThreeViews() {
    open();
    caret(QStringLiteral("Module2"), 6);
    window().Dsp_Start_Proc(0);
    caret(QStringLiteral("Module2"), 11);
    window().Dsp_Start_Proc(0);
  }
  OptionButton& option(const char* group, int i) { return *window().find<OptionButton>(QLatin1String(group), i); }
  CheckBox& check(const char* name, int i = -1) {
    return i < 0 ? *window().find<CheckBox>(QLatin1String(name)) : *window().find<CheckBox>(QLatin1String(name), i);
  }
  CommandButton& button(const char* name, int i = -1) {
    return i < 0 ? *window().find<CommandButton>(QLatin1String(name)) : *window().find<CommandButton>(QLatin1String(name), i);
  }
  Label& label(const char* name, int i = -1) {
    return i < 0 ? *window().find<Label>(QLatin1String(name)) : *window().find<Label>(QLatin1String(name), i);
  }
  vb::forms::RichTextBox& box() { return *window().resultBox(Mod_Control::MMn_CVwNo); }
  // Puts the result box's caret at a column of an outline line (0 the spacer) and clicks with the left button.
  void clickAt(int line, int column) {
    const QString text = box().Text();
    int pos = 0;
    for (int i = 0; i < line; ++i) pos = int(text.indexOf(QStringLiteral("\r\n"), pos)) + 2;
    box().setSelStart(pos + column);
    box().setSelLength(0);
    window().setMouseButton(1);
    window().FRt_Result_Click();
  }
  int outlineLine(const QString& text) {
    const QStringList shown = shownLines();
    for (int i = 0; i < shown.size(); ++i)
      if (shown.at(i).contains(text)) return i + 1;
    return -1;
  }
  int caretLine() {
    int sl, sc, el, ec;
    vbe_->ActiveCodePane()->GetSelection(sl, sc, el, ec);
    return sl;
  }
  QString caretModule() { return vbe_->ActiveCodePane()->CodeModule()->Name(); }
  int builds() { return buildCount; }
  int buildCount = 0;
};

TEST_F(ControlWindowTest, NoControlStructureCommandStaysUnavailable) {
  const QStringList missing = Connect::unavailableMembers();
  for (const char* m : {"CTE_CT_4", "CTS_CT_4", "CEd_MN_3"}) EXPECT_FALSE(missing.contains(QLatin1String(m))) << m;
}

TEST_F(ControlWindowTest, TheHelpFileHasTheWindowsSection) {
  const QString html = vyxtest::shippedHelp();
  ASSERT_FALSE(html.isEmpty());
  EXPECT_EQ(window().Tag(), QStringLiteral("1400"));
  EXPECT_TRUE(html.contains(QStringLiteral("id=\"topic-1400\"")));
}

// The procedure history and the view list draw their headers in the add-in's look from the window's load, also when the window is opened again
// while it shows and after it was closed and opened once more; each close gives the lists' slots back.
TEST_F(ControlWindowTest, ListHeadersAreDrawnInTheAddinsLookOnEveryLoad) {
  vyxtest::checkHeadersThroughLoadAndUnload(QStringLiteral("Frm_Control"), {"FLv_DDLst", "FLv_Hstry"},
                                            [this]() -> vb::forms::Form& { return open(); });
}

TEST_F(ControlWindowTest, OpeningTheWindowOutlinesTheCaretsProcedure) {
  open();
  EXPECT_EQ(View().MMn_CVwMd, QStringLiteral("Module1"));
  EXPECT_EQ(View().MMn_CVwMm, QStringLiteral("Main"));
  EXPECT_FALSE(View().MMn_CVwTS.isEmpty());
  EXPECT_EQ(View().MMn_CVwOP, QStringLiteral("Module1\tMain\t8"));  // the caret's line 14, counted from Main's first line 7
  // A fresh view of the control kind: comments directly above shown, other comments not.
  EXPECT_TRUE(option("FOp_State", 0).Value());
  EXPECT_EQ(shownLines().mid(2, 3), QStringList({QStringLiteral("     5|    '' above the loop"),
                                                 QStringLiteral("     6|    For i = 1 To n"),
                                                 QStringLiteral("     7|    |   If i > 2 Then Exit For")}));
  // The box shows the spacer line, then one line per item; the caret's line (Select Case, line 14) is selected.
  const QString text = box().Text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("\r\n      |' Main entry ①\r\n")));
  EXPECT_EQ(text.mid(box().SelStart(), 20), QStringLiteral("     8|    |   Selec"));
  EXPECT_FALSE(View().MMn_CVwRT.isEmpty());
  // The header: the shown procedure is the edited one.
  EXPECT_EQ(label("FLb_MemNm", 1).Caption(), QStringLiteral("Main"));
  EXPECT_EQ(label("FLb_MdlNm", 1).Caption(), QStringLiteral("（Module1）"));
  EXPECT_EQ(label("FLb_MemTx", 1).Caption(), QStringLiteral("Main entry ①"));
  EXPECT_EQ(label("FLb_MemNm", 0).Caption(), QStringLiteral("↑"));
  EXPECT_FALSE(button("FBt_Start", 0).Enabled());
  EXPECT_EQ(button("FBt_Start", 0).ToolTipText(), QStringLiteral("カレントプロシージャの制御文を表示します"));
  EXPECT_TRUE(button("FBt_Start", 1).Enabled());
  EXPECT_FALSE(button("FBt_CanBd").Enabled());
  EXPECT_TRUE(option("FOp_Scope", 1).Enabled());
  // The comment switches follow the comments the procedure has; the commented-out switch is offered in kind 0 only
  // after "all statements" is chosen, and the procedure has such a line.
  EXPECT_TRUE(check("FCk_DCom", 0).Enabled());
  EXPECT_FALSE(check("FCk_DCom", 1).Enabled());
  EXPECT_TRUE(check("FCk_ComOS").Enabled());
  ASSERT_TRUE(Mod_Main::MMn_CtlHs);
  EXPECT_EQ(Mod_Main::MMn_CtlHs->Item(1), QStringLiteral("Module1.Main"));
  EXPECT_EQ(label("FLb_DLev").Caption(), QStringLiteral("3／3"));
}

TEST_F(ControlWindowTest, TheHeaderFollowsTheCaretAndShowsTheChangeBanner) {
  open();
  caret(QStringLiteral("Module2"), 6);
  window().Edt_Dsp_Btn();
  EXPECT_EQ(label("FLb_MemNm", 1).Caption(), QStringLiteral("Foo"));
  EXPECT_EQ(label("FLb_MemNm", 0).Caption(), QStringLiteral("Main"));
  EXPECT_EQ(window().find<vb::forms::PictureBox>(QStringLiteral("FPc_SelMM"), 1)->BackColor(), 0xA0FFFF);
  EXPECT_FALSE(option("FOp_Scope", 0).Enabled());
  EXPECT_TRUE(button("FBt_Start", 0).Enabled());
  caret(QStringLiteral("Module1"), 6);  // the declarations section
  window().Edt_Dsp_Btn();
  EXPECT_EQ(label("FLb_MemNm", 1).Caption(), QStringLiteral("【宣言部】"));
  EXPECT_FALSE(button("FBt_Start", 0).Enabled());

  auto* banner = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_ChgMM"));
  EXPECT_FALSE(banner->Visible());
  QString stamp = QStringLiteral("991231235959");  // a change recorded after the build
  Prc_Upd_Inf(2, 2, QStringLiteral("Module1.Main"), stamp);
  window().Edt_Dsp_Btn();
  EXPECT_TRUE(banner->Visible());
  vyxtest::shoot(window().window(), QStringLiteral("control-banner"), 5);
  // The banner takes its own height below the shortened view.
  auto* base = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  EXPECT_EQ(banner->Height(), 360);
  EXPECT_EQ(box().Height() + banner->Height(), base->ScaleHeight());
  EXPECT_EQ(banner->Top(), box().Height());
}

TEST_F(ControlWindowTest, AnEditInTheBuildsOwnSecondStillShowsTheBanner) {
  const QDateTime fixed(QDate(2026, 12, 13), QTime(16, 0, 7));
  Srv_Links::now = [fixed] { return fixed; };
  open();
  auto* banner = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_ChgMM"));
  EXPECT_EQ(View().MMn_CVwTS, QStringLiteral("261213160007"));
  EXPECT_FALSE(banner->Visible());
  // An edit of Main recorded by the hook within the same second as the build.
  caret(QStringLiteral("Module1"), 16);
  Get_ACp_Inf();
  ASSERT_TRUE(::Upd_Edt_Inf());
  window().Edt_Dsp_Btn();
  EXPECT_TRUE(banner->Visible());
  window().Dsp_Start_Proc(1);  // a rebuild in that second again hides it
  EXPECT_FALSE(banner->Visible());
  // An edit of another procedure moves the stamps on, but Main's record is the one the build saw.
  caret(QStringLiteral("Module2"), 6);
  Get_ACp_Inf();
  ASSERT_TRUE(::Upd_Edt_Inf());
  caret(QStringLiteral("Module1"), 16);
  window().Edt_Dsp_Btn();
  EXPECT_FALSE(banner->Visible());
  Srv_Links::now = nullptr;
}

TEST_F(ControlWindowTest, AnEmptyViewAsksForABuild) {
  caret(QStringLiteral("Module1"), 6);
  window();
  EXPECT_TRUE(View().MMn_CVwTS.isEmpty());
  EXPECT_EQ(label("FLb_GidMs").Caption(),
            QStringLiteral("キャレットを表示対象プロシージャに移動し「制御文表示(&D)」ボタンをクリックしてください。"));
  EXPECT_FALSE(button("FBt_Start", 1).Enabled());
  EXPECT_FALSE(window().find<vb::forms::PictureBox>(QStringLiteral("FPc_State"))->Enabled());
  // The caret in the declarations section: "show" builds nothing.
  window().FBt_Start_Click(0);
  EXPECT_TRUE(View().MMn_CVwTS.isEmpty());
  caret(QStringLiteral("Module1"), 14);
  window().Edt_Dsp_Btn();
  EXPECT_EQ(label("FLb_GidMs").Caption(),
            QStringLiteral("「制御文表示(&D)」ボタンをクリックすると、カレントプロシージャの制御文を表示します。"));
  EXPECT_TRUE(button("FBt_Start", 0).Enabled());
  window().FBt_Start_Click(0);
  EXPECT_EQ(View().MMn_CVwMm, QStringLiteral("Main"));
}

// No module at the caret (no code pane): the edited row shows the declarations icon on its background and
// "制御文表示(&D)" is offered, for an empty view and for a built one; the click then builds nothing.
TEST_F(ControlWindowTest, WithoutAModuleAtTheCaretTheStartButtonIsOfferedAndTheRowShowsItsIcon) {
  struct Case {
    const char* what;
    bool built;
    qint64 rowColour;
  } cases[] = {{"empty view", false, vb::forms::vbRGB(255, 255, 255)}, {"built view", true, vb::forms::vbRGB(255, 255, 160)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadSample();
    caret(QStringLiteral("Module1"), c.built ? 14 : 6);
    Frm_Control& f = window();
    f.Show();
    if (c.built) f.FBt_Start_Click(0);
    ASSERT_EQ(View().MMn_CVwTS.isEmpty(), !c.built);
    // No pane, no code window and no project any more.
    vbe_->setActiveCodePane(nullptr);
    code(QStringLiteral("Module1"))->CodePane()->Window()->Close();
    vbe_->VBProjects().Remove(vbe_->ActiveVBProject());
    inEventLoop([&] { f.Edt_Dsp_Btn(); });
    EXPECT_EQ(label("FLb_MdlNm", 1).Tag(), QString());
    EXPECT_EQ(label("FLb_MemNm", 1).Tag(), QString());
    EXPECT_TRUE(button("FBt_Start", 0).Enabled());
    auto* icon = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_MemIM"), 1);
    EXPECT_TRUE(icon->Visible());
    EXPECT_EQ(f.find<vb::forms::PictureBox>(QStringLiteral("FPc_SelMM"), 1)->BackColor(), c.rowColour);
    const vb::forms::ListImage* def = f.find<vb::forms::ImageList>(QStringLiteral("FIm_Menu1"))->ListImages().find(QStringLiteral("C_Def"));
    ASSERT_TRUE(def);
    EXPECT_EQ(icon->Picture().convertToFormat(QImage::Format_RGB32),
              Rev_Fil_Clr(def->Picture(), quint32(c.rowColour)).convertToFormat(QImage::Format_RGB32));
    const QString shown = View().MMn_CVwTS;
    inEventLoop([&] { f.FBt_Start_Click(0); });
    EXPECT_EQ(View().MMn_CVwTS, shown);
    EXPECT_TRUE(messages.empty());
    vb::forms::Forms::Unload(QStringLiteral("Frm_Control"));
    Mod_Control::reset();
  }
}

TEST_F(ControlWindowTest, OptionsRebuildOnceOrWaitForTheUpdateButton) {
  open();
  const int before = shownLines().size();
  option("FOp_State", 3).setValue(true);  // all statements: one rebuild
  EXPECT_EQ(View().MMn_CVwSt, 3);
  EXPECT_GT(shownLines().size(), before);
  EXPECT_EQ(check("FCk_DCom", 1).Value(), 1);
  EXPECT_TRUE(check("FCk_ComOS").Enabled());
  EXPECT_TRUE(shownLines().contains(QStringLiteral("    15|'''    x = 1")));
  check("FCk_ComOS").setValue(0);
  EXPECT_FALSE(shownLines().contains(QStringLiteral("    15|'''    x = 1")));
  EXPECT_EQ(View().MMn_CVwCO, 0);
  EXPECT_FALSE(window().find<vb::forms::Menu>(QStringLiteral("FMn_ComOS"))->Checked());

  Mod_SysInf::SysInf.set(SI::CDOpt, quint8(0));
  option("FOp_State", 2).setValue(true);  // comments: the scope, level and display items are disabled
  EXPECT_FALSE(option("FOp_Scope", 0).Enabled());
  EXPECT_FALSE(check("FCk_RefSt").Enabled());
  EXPECT_FALSE(check("FCk_SelOt").Enabled());
  EXPECT_EQ(check("FCk_DCom", 0).Value(), 0);
  EXPECT_EQ(check("FCk_DCom", 1).Value(), 1);
  EXPECT_EQ(View().MMn_CVwSt, 3);  // nothing rebuilt
  option("FOp_State", 1).setValue(true);  // no rebuild: the view keeps its kind until "update"
  EXPECT_EQ(View().MMn_CVwSt, 3);
  check("FCk_RefSt").setValue(0);
  EXPECT_EQ(View().MMn_CVwRS, 0);  // the display items are stored at once
  EXPECT_FALSE(check("FCk_RefCm").Enabled());
  window().FBt_Start_Click(1);
  EXPECT_EQ(View().MMn_CVwSt, 1);
  EXPECT_EQ(shownLines().size(), 2);  // no call counts: the header only
}

// Each statement kind sets which options may be used and the four comment switches (and their twins) at once,
// whatever they showed before; without the automatic rebuild nothing else changes them afterwards.
TEST_F(ControlWindowTest, EachStatementKindSetsTheEnabledOptionsAndTheCommentSwitches) {
  open();
  Mod_SysInf::SysInf.set(SI::CDOpt, quint8(0));
  struct Case {
    int kind;
    bool scope, level, refSt, refCm, comOS, sLnOS, selOt;
    int dCom[4];
  };
  const Case cases[] = {
      {2, false, false, false, false, false, false, false, {0, 1, 1, 1}},
      {0, true, true, true, true, false, true, true, {1, 0, 1, 1}},
      {1, true, true, false, true, false, false, false, {0, 0, 1, 1}},
      {3, true, true, true, true, true, true, true, {1, 1, 1, 1}},
  };
  auto enabled = [&](const char* name, int index = -1) {
    vb::forms::Control* c =
        window().Controls.find(QString::fromLatin1(name), index < 0 ? std::nullopt : std::optional<int>(index));
    return c && c->Enabled();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    for (int k = 0; k < 4; ++k) check("FCk_DCom", k).setValue(1 - c.dCom[k]);  // the opposite first
    option("FOp_State", c.kind).setValue(true);
    EXPECT_EQ(enabled("FOp_Scope", 0), c.scope);
    EXPECT_EQ(enabled("FOp_Scope", 1), c.scope);
    EXPECT_EQ(enabled("FUd_DLev"), c.level);
    EXPECT_EQ(enabled("FCk_RefSt"), c.refSt);
    EXPECT_EQ(enabled("FCk_RefCm"), c.refCm);
    EXPECT_EQ(enabled("FCk_ComOS"), c.comOS);
    EXPECT_EQ(enabled("FCk_SLnOS"), c.sLnOS);
    EXPECT_EQ(enabled("FCk_SelOt"), c.selOt);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(check("FCk_DCom", k).Value(), c.dCom[k]) << "comment switch " << k;
      EXPECT_EQ(window().find<vb::forms::Menu>(QStringLiteral("FMn_DCom"), k)->Checked(), c.dCom[k] == 1)
          << "twin " << k;
    }
  }
}

// The option panel: each option's caption, place and tip, and its twin in the pop-up menu, the twins leading the
// menu in the panel's order with a separator between the groups.
TEST_F(ControlWindowTest, OptionsTheirPlacesAndTheirMenuTwins) {
  open();
  struct Case {
    const char* control;
    int index;
    const char* caption;
    int left, top, width, height;
    const char* tip;
    const char* twin;
    const char* twinCaption;
  };
  const Case cases[] = {
      {"FPc_State", -1, nullptr, 30, 1095, 1440, 1065, nullptr, nullptr, nullptr},
      {"FOp_State", 0, "&0 制御文", 15, 0, 1395, 285, nullptr, "FMn_State", "制御文(&0)"},
      {"FOp_State", 1, "&1 呼出文", 15, 255, 1395, 285, nullptr, "FMn_State", "呼出文(&1)"},
      {"FOp_State", 2, "&2 コメント文", 15, 510, 1395, 285, nullptr, "FMn_State", "コメント文(&2)"},
      {"FOp_State", 3, "&3 すべての文", 15, 780, 1395, 285, nullptr, "FMn_State", "すべての文(&3)"},
      {"FPc_Scope", -1, nullptr, 1590, 1095, 1620, 600, nullptr, nullptr, nullptr},
      {"FOp_Scope", 0, "&4 すべて", 15, 0, 1080, 285, nullptr, "FMn_Scope", "すべて(&4)"},
      {"FOp_Scope", 1, "&5 選択行以降", 15, 255, 1590, 285, "選択(キャレット)位置から表示します", "FMn_Scope", "選択行以降(&5)"},
      {"FPc_DCom", -1, nullptr, 4800, 1095, 1800, 1065, nullptr, nullptr, nullptr},
      {"FCk_DCom", 0, "&6 制御文直上部", 0, 0, 1785, 285, nullptr, "FMn_DCom", "制御文直上部(&6)"},
      {"FCk_DCom", 1, "&7 その他", 0, 255, 1695, 285, nullptr, "FMn_DCom", "その他(&7)"},
      {"FCk_DCom", 2, "&8 強調①", 0, 510, 1695, 285, nullptr, "FMn_DCom", "強調①(&8)"},
      {"FCk_DCom", 3, "&9 強調②", 0, 765, 1695, 285, nullptr, "FMn_DCom", "強調②(&9)"},
      {"FPc_Disp", -1, nullptr, 6660, 1095, 3315, 1065, nullptr, nullptr, nullptr},
      {"FCk_RefSt", -1, "&R プロシージャ呼出文", 0, 0, 2505, 285, "他のプロシージャを呼出している文を表示します", "FMn_RefSt",
       "プロシージャ呼出文(&R)"},
      {"FCk_RefCm", -1, "&T 呼出プロシージャ中のコメント", 0, 255, 3255, 285, nullptr, "FMn_RefCm", "呼出プロシージャコメント(&T)"},
      {"FCk_SelOt", -1, "&F 選択要素を含まない表示対象文", 0, 510, 3255, 285, nullptr, "FMn_SelOt", "選択対象外の行(&F)"},
      {"FCk_ComOS", -1, "&S コメントアウト文", 0, 765, 1755, 285, "先頭に３個以上の\"'\"がある文も表示します", "FMn_ComOS",
       "コメントアウト行(&S)"},
      {"FCk_SLnOS", -1, "&B 空白文", 1860, 765, 1155, 285, "空白行を表示します", "FMn_SLnOS", "空白行(&B)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.control << "(" << c.index << ")");
    const QString name = QString::fromLatin1(c.control);
    vb::forms::Control* ctl = window().Controls.find(name, c.index < 0 ? std::nullopt : std::optional<int>(c.index));
    ASSERT_TRUE(ctl);
    if (c.caption) {
      EXPECT_EQ(vyxtest::controlCaption(ctl), QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(ctl->Left(), c.left);
    EXPECT_EQ(ctl->Top(), c.top);
    EXPECT_EQ(ctl->Width(), c.width);
    EXPECT_EQ(ctl->Height(), c.height);
    if (c.tip) {
      EXPECT_EQ(ctl->ToolTipText(), QString::fromUtf8(c.tip));
    }
    if (c.twin) {
      auto* twin = dynamic_cast<vb::forms::Menu*>(
          window().Controls.find(QString::fromLatin1(c.twin), c.index < 0 ? std::nullopt : std::optional<int>(c.index)));
      ASSERT_TRUE(twin);
      EXPECT_EQ(twin->Caption(), QString::fromUtf8(c.twinCaption));
    }
  }
  QStringList order;
  for (QAction* a : window().find<vb::forms::Menu>(QStringLiteral("FMn_Popup"))->subMenu()->actions())
    order << (a->isSeparator() ? QStringLiteral("-") : a->text());
  const QStringList twins = {"制御文(&0)", "呼出文(&1)", "コメント文(&2)", "すべての文(&3)", "-", "すべて(&4)", "選択行以降(&5)", "-",
                             "制御文直上部(&6)", "その他(&7)", "強調①(&8)", "強調②(&9)", "-", "プロシージャ呼出文(&R)",
                             "呼出プロシージャコメント(&T)", "コメントアウト行(&S)", "選択対象外の行(&F)", "空白行(&B)"};
  EXPECT_EQ(order.mid(0, int(twins.size())), twins);
}

// The view from the selected line begins with the statement on the caret's line, in either host: its first line is
// the caret line, numbered from the procedure's start line as the host gives it.
TEST_F(ControlWindowTest, TheViewFromTheSelectedLineBeginsAtTheCaretsLine) {
  const int start = code(QStringLiteral("Module1"))->ProcStartLine(QStringLiteral("Main"), vbe::vbext_pk_Proc);
  for (const char* host : {"Access", "VB6"}) {
    Mod_Main::MMn_HstKd = QString::fromLatin1(host);
    open();
    option("FOp_State", 3).setValue(true);
    for (const int line : {10, 12, 13, 14, 16, 20, 22}) {
      SCOPED_TRACE(std::string(host) + " line " + std::to_string(line));
      caret(QStringLiteral("Module1"), line);
      // A click on the option, selected or not, builds the view from the line now selected.
      QWidget* scope = option("FOp_Scope", 1).widget();
      QTest::mouseClick(scope, Qt::LeftButton, {}, QPoint(8, scope->height() / 2));
      ASSERT_EQ(View().MMn_CVwSc, 1);
      ASSERT_EQ(View().MMn_CVwSt, 3);
      ASSERT_FALSE(View().FLs_Result.isEmpty());
      EXPECT_EQ(Ctl_Out::Hit_Fld(View().FLs_Result.first(), 1).toInt(), line - start + 1);
    }
    vb::forms::Forms::Unload(QStringLiteral("Frm_Control"));
    Mod_Control::reset();
  }
}

// A second click on the selected "from the selected line" scope shows the procedure again from the line now
// selected; the blank-line and outside-the-selection items are kept apart, and the pop-up twin of an item toggles it.
TEST_F(ControlWindowTest, TheScopeReclickAndTheDisplayItemsTwins) {
  open();
  auto clickOption = [](OptionButton& o) {
    QWidget* w = o.widget();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
  };
  clickOption(option("FOp_Scope", 1));
  ASSERT_TRUE(option("FOp_Scope", 1).Value());
  EXPECT_EQ(View().MMn_CVwSc, 1);
  EXPECT_TRUE(window().find<vb::forms::Menu>(QStringLiteral("FMn_Scope"), 1)->Checked());
  EXPECT_FALSE(window().find<vb::forms::Menu>(QStringLiteral("FMn_Scope"), 0)->Checked());
  EXPECT_FALSE(shownLines().join(u'\n').contains(QStringLiteral("For i = 1 To n")));  // from line 14 on
  EXPECT_TRUE(shownLines().join(u'\n').contains(QStringLiteral("Select Case i")));
  caret(QStringLiteral("Module1"), 18);
  clickOption(option("FOp_Scope", 1));  // already selected: no Click of its own
  EXPECT_FALSE(shownLines().join(u'\n').contains(QStringLiteral("Select Case i")));
  // The menu twin selects its option as a click would: picking the selected one again changes nothing, even with
  // the caret moved back up.
  auto* scopeFrom = window().find<vb::forms::Menu>(QStringLiteral("FMn_Scope"), 1);
  caret(QStringLiteral("Module1"), 14);
  scopeFrom->action()->trigger();
  EXPECT_FALSE(shownLines().join(u'\n').contains(QStringLiteral("Select Case i")));
  window().find<vb::forms::Menu>(QStringLiteral("FMn_Scope"), 0)->action()->trigger();
  EXPECT_TRUE(option("FOp_Scope", 0).Value());
  EXPECT_TRUE(shownLines().join(u'\n').contains(QStringLiteral("For i = 1 To n")));
  scopeFrom->action()->trigger();
  EXPECT_TRUE(option("FOp_Scope", 1).Value());
  EXPECT_EQ(View().MMn_CVwSc, 1);
  EXPECT_TRUE(shownLines().join(u'\n').contains(QStringLiteral("Select Case i")));
  EXPECT_FALSE(shownLines().join(u'\n').contains(QStringLiteral("For i = 1 To n")));

  Mod_SysInf::SysInf.set(SI::CDOpt, quint8(0));
  const int blank = check("FCk_SLnOS").Value();
  const int outside = check("FCk_SelOt").Value();
  auto* blankTwin = window().find<vb::forms::Menu>(QStringLiteral("FMn_SLnOS"));
  auto* outsideTwin = window().find<vb::forms::Menu>(QStringLiteral("FMn_SelOt"));
  blankTwin->action()->trigger();
  EXPECT_EQ(check("FCk_SLnOS").Value(), 1 - blank);
  EXPECT_EQ(View().MMn_CVwSL, 1 - blank);
  EXPECT_EQ(blankTwin->Checked(), blank == 0);
  EXPECT_EQ(check("FCk_SelOt").Value(), outside);
  EXPECT_EQ(View().MMn_CVwSO, outside);
  EXPECT_EQ(outsideTwin->Checked(), outside == 1);
  outsideTwin->action()->trigger();
  EXPECT_EQ(View().MMn_CVwSO, 1 - outside);
  EXPECT_EQ(View().MMn_CVwSL, 1 - blank);

  // The called procedures' comments follow the call statements, and a statement kind enables them again.
  check("FCk_RefSt").setValue(0);
  EXPECT_FALSE(check("FCk_RefCm").Enabled());
  for (const int kind : {1, 3, 0}) {
    option("FOp_State", kind).setValue(true);
    EXPECT_TRUE(check("FCk_RefCm").Enabled()) << kind;
  }
  option("FOp_State", 2).setValue(true);
  EXPECT_FALSE(check("FCk_RefCm").Enabled());
}

// The right button on the view offers the copy, and the Word export only with rich-text copies; a view that names
// no procedure offers neither.
TEST_F(ControlWindowTest, ThePopupOffersTheCopiesOfAViewWithAProcedure) {
  QStringList offered;
  int shown = 0;
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
    ++shown;
    offered = vyxtest::offeredItems(menu);
  });
  auto rightClick = [&] {
    QWidget* w = box().widget();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
    inEventLoop([&] { QTest::mouseClick(w, Qt::RightButton, {}, QPoint(20, 10)); });
  };
  const QString copy = QStringLiteral("クリップボードにコピー"), word = QStringLiteral("Wordにエクスポート");
  caret(QStringLiteral("Module1"), 6);  // the declarations section: the view stays empty
  window().Show();
  rightClick();
  ASSERT_EQ(shown, 1);
  EXPECT_FALSE(offered.contains(copy));
  EXPECT_FALSE(offered.contains(word));
  caret(QStringLiteral("Module1"), 14);
  window().FBt_Start_Click(0);
  for (const int rich : {1, 0}) {
    SCOPED_TRACE(rich);
    Mod_SysInf::SysInf.set(SI::CCpSc, quint8(rich));
    rightClick();
    EXPECT_TRUE(offered.contains(copy));
    EXPECT_EQ(offered.contains(word), rich == 1);
  }
  vb::forms::setPopupRunner({});
}

// The pop-up draws its last separator below the command items whether the copy items under it show or not: a view
// that names no procedure ends the menu with that separator.
TEST_F(ControlWindowTest, ThePopupDrawsTheSeparatorBeforeTheCopyItemsEvenWithoutThem) {
  // The entries the menu draws after "コード整形(&A)", in order, "-" for a separator.
  QStringList drawn;
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
    drawn.clear();
    bool after = false;
    for (QAction* a : menu.actions()) {
      if (!a->isVisible() || menu.actionGeometry(a).isEmpty()) continue;
      if (after) drawn << (a->isSeparator() ? QStringLiteral("-") : a->text());
      if (a->text() == QStringLiteral("コード整形(&A)")) after = true;
    }
  });
  auto rightClick = [&] {
    QWidget* w = box().widget();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
    inEventLoop([&] { QTest::mouseClick(w, Qt::RightButton, {}, QPoint(20, 10)); });
  };
  const QString copy = QStringLiteral("クリップボードにコピー"), word = QStringLiteral("Wordにエクスポート");
  struct Case {
    const char* view;
    int caretLine;  // Module1's line the view is built for; the declarations section leaves it empty
    int rich;       // CCpSc
    QStringList drawn;
  } const cases[] = {
      {"empty, rich-text copies", 6, 1, {QStringLiteral("-")}},
      {"empty, plain copies", 6, 0, {QStringLiteral("-")}},
      {"a procedure, rich-text copies", 14, 1, {QStringLiteral("-"), copy, word}},
      {"a procedure, plain copies", 14, 0, {QStringLiteral("-"), copy}},
  };
  window().Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    Mod_SysInf::SysInf.set(SI::CCpSc, quint8(c.rich));
    caret(QStringLiteral("Module1"), c.caretLine);
    if (c.caretLine != 6) window().FBt_Start_Click(0);
    drawn = QStringList{QStringLiteral("(no menu)")};
    rightClick();
    EXPECT_EQ(drawn, c.drawn);
  }
  vb::forms::setPopupRunner({});
}

TEST_F(ControlWindowTest, AClickGoesToTheLineOrIntoTheCalledProcedureAndBack) {
  open();
  const int forLine = outlineLine(QStringLiteral("For i = 1 To n"));
  clickAt(forLine, 12);
  EXPECT_EQ(caretModule(), QStringLiteral("Module1"));
  EXPECT_EQ(caretLine(), 12);
  // On the name of the called procedure: into Foo at its declaration, the name selected in the box.
  const int callLine = outlineLine(QStringLiteral("Call Foo(i)"));
  const int col = int(shownLines().at(callLine - 1).indexOf(QStringLiteral("Foo"))) + 1;
  clickAt(callLine, col);
  EXPECT_EQ(caretModule(), QStringLiteral("Module2"));
  EXPECT_EQ(caretLine(), 5);
  EXPECT_EQ(box().SelText(), QStringLiteral("Foo"));
  EXPECT_EQ(View().MMn_CVwBP, QStringLiteral("Foo"));
  // The same name again, now that the caret is in Foo: back to the call line.
  clickAt(callLine, col);
  EXPECT_EQ(caretModule(), QStringLiteral("Module1"));
  EXPECT_EQ(caretLine(), 16);
  // The word begins after the last delimiter at or before the character after the caret: a caret just before a
  // blank or "(" takes the word that follows it; an empty word (the caret before two blanks) stands for every
  // callee of the line.
  struct Case {
    const char* line;    // text of the outline line
    const char* anchor;  // the caret stands this many characters after the anchor's start
    int offset;
    const char* module;  // where the code caret goes, and its line
    int codeLine;
    const char* selected;  // the text selected in the box
  } cases[] = {
      {"Call Foo(i)", "Call", 4, "Module2", 5, "Foo"},          // just after "Call"
      {"Call Foo(i)", "Foo", 3, "Module1", 16, ""},             // just before "(": the word is "i"
      {"Call Foo(i)", "Call", -2, "Module2", 5, ""},            // in the indentation: every callee of the line
      {"x = Bar(1) + Foo(2)", "+", 1, "Module2", 5, "Foo"},     // just after "+"
      {"x = Bar(1) + Foo(2)", "Bar", 1, "Module2", 10, "Bar"},  // within "Bar"
      {"x = Bar(1) + Foo(2)", "(1)", 1, "Module1", 18, ""},     // after "(": the word is "1"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.anchor) + " " + std::to_string(c.offset));
    caret(QStringLiteral("Module1"), 20);
    const int at = outlineLine(QString::fromUtf8(c.line));
    ASSERT_GT(at, 0);
    const QString shown = shownLines().at(at - 1);
    const int column = int(shown.indexOf(QString::fromUtf8(c.anchor))) + c.offset;
    ASSERT_GE(column, 0);
    clickAt(at, column);
    EXPECT_EQ(caretModule(), QLatin1String(c.module));
    EXPECT_EQ(caretLine(), c.codeLine);
    EXPECT_EQ(box().SelText(), QString::fromUtf8(c.selected));
  }
  caret(QStringLiteral("Module1"), 20);
  // A name the line does not call goes to the line too; the spacer line does nothing but offer the scope.
  clickAt(forLine, int(shownLines().at(forLine - 1).indexOf(u'n')));
  EXPECT_EQ(caretLine(), 12);
  caret(QStringLiteral("Module1"), 20);
  clickAt(0, 0);
  EXPECT_EQ(caretLine(), 20);
  // A refused click: the right or the middle button was the last one down.
  for (const int button : {2, 4}) {
    clickAt(forLine, 12);
    caret(QStringLiteral("Module1"), 20);
    window().setMouseButton(button);
    window().FRt_Result_Click();
    EXPECT_EQ(window().mouseButton(), 0) << button;
    EXPECT_EQ(caretLine(), 20) << button;
  }
  // With Ctrl, Shift or Alt held, or over a selection made by dragging, a click leaves the caret where it is.
  for (const int vk : {win32::VK_CONTROL, win32::VK_SHIFT, win32::VK_MENU}) {
    win32::InputState::setKeyDown(vk, true);
    clickAt(forLine, 12);
    win32::InputState::setKeyDown(vk, false);
    EXPECT_EQ(caretLine(), 20) << vk;
  }
  clickAt(forLine, 12);
  caret(QStringLiteral("Module1"), 20);
  box().setSelLength(3);
  window().setMouseButton(1);
  window().FRt_Result_Click();
  EXPECT_EQ(caretLine(), 20);
  // Below the last line nothing happens either.
  clickAt(shownLines().size() + 1, 0);
  EXPECT_EQ(caretLine(), 20);
  EXPECT_TRUE(option("FOp_Scope", 1).Enabled());
  // At the end of a call line (before its line break) the click goes to the line, not into the called procedure.
  clickAt(callLine, int(shownLines().at(callLine - 1).size()));
  EXPECT_EQ(caretModule(), QStringLiteral("Module1"));
  EXPECT_EQ(caretLine(), 16);
  // The name of a procedure called only on another line, here a label named like it, goes to the line.
  load({{QStringLiteral("Module1"), 1, QString::fromUtf8(kModule1)},
        {QStringLiteral("Module2"), 1, QString::fromUtf8(kModule2)},
        {QStringLiteral("M"), 1, QStringLiteral("Option Explicit\r\nSub P()\r\n    Foo 1\r\nFoo:\r\n    x = 1\r\nEnd Sub\r\n")}});
  caret(QStringLiteral("M"), 5);
  window().Dsp_Start_Proc(0);
  ASSERT_EQ(View().MMn_CVwMm, QStringLiteral("P"));
  const int labelLine = outlineLine(QStringLiteral("|Foo:"));
  ASSERT_GT(labelLine, 0);
  clickAt(labelLine, int(shownLines().at(labelLine - 1).indexOf(QStringLiteral("Foo"))) + 1);
  EXPECT_EQ(caretModule(), QStringLiteral("M"));
  EXPECT_EQ(caretLine(), 4);
}

// With the mouse, as the programmer clicks: the first click on a called name opens the procedure and leaves the
// name selected in the box; a click on that selected name comes back to the call line.
// Lines of code indented with TABs show whole in the box, their TABs kept, and a click on one goes to its line.
TEST_F(ControlWindowTest, ATabIndentedLineShowsWholeAndAClickGoesToItsLine) {
  loadSample(QStringLiteral("Option Explicit\r\nSub T()\r\n\tIf a Then\r\n\t\tx = 1\r\n\tEnd If\r\nEnd Sub\r\n"));
  caret(QStringLiteral("Module1"), 6);
  open();
  option("FOp_State", 3).setValue(true);
  ASSERT_EQ(View().MMn_CVwMm, QStringLiteral("T"));
  const QString shown = QStringLiteral("\r\n      |Sub T()\r\n     2|\tIf a Then\r\n     3|\t\tx = 1\r\n     4|\tEnd If\r\n"
                                       "     5|End Sub\r\n");
  EXPECT_EQ(box().Text().left(shown.size()), shown);
  struct Case {
    int line;       // outline line, 1 the procedure's header
    int codeLine;   // where the code caret goes
  };
  for (const Case& c : {Case{3, 4}, Case{4, 5}, Case{2, 3}}) {
    SCOPED_TRACE(c.line);
    caret(QStringLiteral("Module1"), 6);
    clickAt(c.line, 9);
    EXPECT_EQ(caretModule(), QStringLiteral("Module1"));
    EXPECT_EQ(caretLine(), c.codeLine);
  }
}

TEST_F(ControlWindowTest, ClickingTheSelectedCalledNameAgainComesBack) {
  open();
  window().Show();
  QTextEdit* edit = box().editor();
  ASSERT_NE(edit, nullptr);
  const int callLine = outlineLine(QStringLiteral("Call Foo(i)"));
  ASSERT_GT(callLine, 0);
  const QString text = box().Text();
  int pos = 0;
  for (int i = 0; i < callLine; ++i) pos = int(text.indexOf(QStringLiteral("\r\n"), pos)) + 2;
  pos += int(shownLines().at(callLine - 1).indexOf(QStringLiteral("Foo"))) + 1;
  // The document holds LF line ends where the box's text has CR LF.
  QTextCursor at(edit->document());
  at.setPosition(pos - callLine);
  const QPoint point = edit->cursorRect(at).center() + QPoint(2, 0);
  auto click = [&] {
    inEventLoop([&] { QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, point); });
    QCoreApplication::processEvents();
  };
  click();
  EXPECT_EQ(caretModule(), QStringLiteral("Module2"));
  EXPECT_EQ(caretLine(), 5);
  EXPECT_EQ(box().SelText(), QStringLiteral("Foo"));
  click();
  EXPECT_EQ(caretModule(), QStringLiteral("Module1"));
  EXPECT_EQ(caretLine(), 16);
}

TEST_F(ControlWindowTest, TheDisplayLevelCutsTheOutline) {
  open();
  auto* level = window().find<vb::forms::UpDown>(QStringLiteral("FUd_DLev"));
  auto* levelBack = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_DLev"));
  ASSERT_TRUE(level->Enabled());
  EXPECT_EQ(level->Max(), 3);
  // A view built with every level: the control ends at the deepest level, which the view keeps as its level.
  EXPECT_EQ(level->Min(), 1);
  EXPECT_EQ(level->Value(), 3);
  EXPECT_EQ(View().MMn_CVwLv, 3);
  EXPECT_EQ(View().MMn_CVwMx, 3);
  EXPECT_EQ(label("FLb_DLev").Caption(), QStringLiteral("3／3"));
  EXPECT_EQ(levelBack->BackColor(), 0xFFFFFF);
  level->setValue(1);
  EXPECT_EQ(window().displayLevel(), 1);
  EXPECT_EQ(label("FLb_DLev").Caption(), QStringLiteral("1／3"));
  EXPECT_EQ(window().find<vb::forms::PictureBox>(QStringLiteral("FPc_DLev"))->BackColor(), 0x80FFFF);
  EXPECT_EQ(outlineLine(QStringLiteral("Select Case")), -1);
  EXPECT_GT(outlineLine(QStringLiteral("Next i")), 0);
  EXPECT_EQ(View().MMn_CVwMx, 1);
  // Without rebuilding on every change, a new level only relabels: the outline keeps its cut.
  Mod_SysInf::SysInf.set(SI::CDOpt, quint8(0));
  level->setValue(2);
  EXPECT_EQ(label("FLb_DLev").Caption(), QStringLiteral("2／3"));
  EXPECT_EQ(levelBack->BackColor(), 0x80FFFF);
  EXPECT_EQ(window().displayLevel(), 1);
  EXPECT_EQ(outlineLine(QStringLiteral("Select Case")), -1);
  level->setValue(3);
  EXPECT_EQ(label("FLb_DLev").Caption(), QStringLiteral("3／3"));
  EXPECT_EQ(levelBack->BackColor(), 0xFFFFFF);
  EXPECT_EQ(window().displayLevel(), 1);
  // An outline with no line at all (a procedure without blocks, calls only, from its last statement on): the
  // control is off and the view keeps 1 as its deepest level.
  Mod_SysInf::SysInf.set(SI::CDOpt, quint8(1));
  caret(QStringLiteral("Module2"), 6);
  window().FBt_Start_Click(0);
  ASSERT_EQ(View().MMn_CVwMm, QStringLiteral("Foo"));
  option("FOp_Scope", 1).setValue(true);
  option("FOp_State", 1).setValue(true);
  ASSERT_EQ(View().MMn_CVwSt, 1);
  ASSERT_EQ(View().MMn_CVwSc, 1);
  EXPECT_TRUE(shownLines().isEmpty());
  EXPECT_FALSE(level->Enabled());
  EXPECT_EQ(View().MMn_CVwLv, 1);
}

// The outline's colours: the number column, the guides, comment lines, a callee's comment, the name of a called
// procedure on its call line only, and the emphasised words over everything.
TEST_F(ControlWindowTest, TheViewIsColouredByWhatEachPartShows) {
  // Styles of their own, so that each reads back as itself; the language's keywords as the add-in loads them.
  Mod_SysInf::SysInf.set(SI::ClrCm1, qint32(vb::forms::vbRGB(200, 100, 0)));
  Mod_SysInf::SysInf.set(SI::ClrLop, qint32(vb::forms::vbRGB(0, 0, 200)));
  Mod_SysInf::SysInf.set(SI::ClrIf, qint32(vb::forms::vbRGB(0, 0, 220)));
  Mod_SysInf::SysInf.set(SI::ClrKwd, qint32(vb::forms::vbRGB(0, 0, 240)));
  const auto keywords = Mod_Ref::MRf_KWdBn;
  Mod_Ref::MRf_KWdBn = testproject::languageKeywords();
  open();
  struct Format {
    std::optional<qint64> colour;
    std::optional<bool> bold, italic, underline;
  };
  // The format of `length` characters from the n-th occurrence of `part` in the outline line holding `line`.
  auto format = [&](const QString& line, const QString& part, int length = -1, int column = -1) {
    const int k = outlineLine(line);
    EXPECT_GT(k, 0) << line.toStdString();
    const QString text = box().Text();
    int pos = 0;
    for (int i = 0; i < k; ++i) pos = int(text.indexOf(QStringLiteral("\r\n"), pos)) + 2;
    pos += column >= 0 ? column : int(shownLines().at(k - 1).indexOf(part));
    box().setSelStart(pos);
    box().setSelLength(length >= 0 ? length : int(part.size()));
    return Format{box().SelColor().value_or(-1), box().SelBold(), box().SelItalic(), box().SelUnderline()};
  };
  Format f = format(QStringLiteral("For i = 1 To n"), QString(), 7, 0);
  EXPECT_EQ(f.colour, vb::forms::vbRGB(64, 128, 128));
  f = format(QStringLiteral("If i > 2 Then Exit For"), QString(), 1, 11);
  EXPECT_EQ(box().SelText(), QStringLiteral("|"));
  EXPECT_EQ(f.colour, vb::forms::vbRGB(255, 128, 0));
  f = format(QStringLiteral("'' above the loop"), QStringLiteral("'' above the loop"));
  EXPECT_EQ(f.colour, vb::forms::vbRGB(0, 128, 0));
  EXPECT_EQ(f.bold, false);
  f = format(QStringLiteral("Call Foo(i)"), QStringLiteral("Foo"));
  EXPECT_EQ(f.colour, vb::forms::vbRGB(255, 0, 0));
  EXPECT_EQ(f.underline, true);
  EXPECT_EQ(f.bold, false);
  EXPECT_EQ(f.italic, false);
  f = format(QStringLiteral("'→does foo"), QStringLiteral("'→does foo"));
  EXPECT_EQ(f.colour, vb::forms::vbRGB(0, 128, 192));
  EXPECT_EQ(f.italic, true);
  EXPECT_EQ(f.bold, false);
  // A comment marked "①" in its own style (neither bold, italic nor underlined by default); a control word in the
  // colour of its class, italic by default; a keyword of the language in the keywords' colour.
  f = format(QStringLiteral("' Main entry ①"), QStringLiteral("' Main entry ①"));
  EXPECT_EQ(f.colour, vb::forms::vbRGB(200, 100, 0));
  EXPECT_EQ(f.bold, false);
  EXPECT_EQ(f.italic, false);
  EXPECT_EQ(f.underline, false);
  f = format(QStringLiteral("For i = 1 To n"), QStringLiteral("For"));
  EXPECT_EQ(f.colour, vb::forms::vbRGB(0, 0, 200));
  EXPECT_EQ(f.italic, true);
  EXPECT_EQ(f.bold, false);
  f = format(QStringLiteral("Select Case i"), QStringLiteral("Select"));
  EXPECT_EQ(f.colour, vb::forms::vbRGB(0, 0, 220));
  EXPECT_EQ(f.italic, true);
  f = format(QStringLiteral("Public Sub Main"), QStringLiteral("Public"));
  EXPECT_EQ(f.colour, vb::forms::vbRGB(0, 0, 240));
  EXPECT_EQ(f.bold, false);
  EXPECT_EQ(f.italic, false);
  // An emphasised word: bold, italic and underlined in its own colour; the called name beside it keeps its own.
  caret(QStringLiteral("Module1"), 18, 21, 24);  // "Bar" selected
  Mod_Post::MPs_DblCk = true;
  window().Get_Inform(0);
  ASSERT_EQ(View().MMn_CVwEm, QStringLiteral("\tBar\t"));
  f = format(QStringLiteral("x = Bar(1)"), QStringLiteral("Bar"));
  EXPECT_EQ(f.colour, vb::forms::vbRGB(0, 0, 160));
  EXPECT_EQ(f.bold, true);
  EXPECT_EQ(f.italic, true);
  EXPECT_EQ(f.underline, true);
  EXPECT_EQ(format(QStringLiteral("x = Bar(1)"), QStringLiteral("Foo")).colour, vb::forms::vbRGB(255, 0, 0));
  // Inside a comment line the emphasised word takes the emphasis and the rest of the comment keeps its style.
  caret(QStringLiteral("Module1"), 8, 8, 13);  // "entry" in the comment above Main
  Mod_Post::MPs_DblCk = true;
  window().Get_Inform(0);
  ASSERT_EQ(View().MMn_CVwEm, QStringLiteral("\tentry\t"));
  f = format(QStringLiteral("' Main entry ①"), QStringLiteral("entry"));
  EXPECT_EQ(f.colour, vb::forms::vbRGB(0, 0, 160));
  EXPECT_EQ(f.bold, true);
  EXPECT_EQ(f.italic, true);
  EXPECT_EQ(f.underline, true);
  EXPECT_EQ(format(QStringLiteral("' Main entry ①"), QStringLiteral("Main")).colour, vb::forms::vbRGB(200, 100, 0));

  // A word named like a called procedure, on a line that does not call it, keeps the colour of the text around it.
  load({{QStringLiteral("Module1"), 1, QString::fromUtf8(kModule1)},
        {QStringLiteral("Module2"), 1, QString::fromUtf8(kModule2)},
        {QStringLiteral("M"), 1,
         QStringLiteral("Option Explicit\r\nSub P()\r\n    Foo 1 ' call it\r\nFoo:\r\n    x = 1\r\nEnd Sub\r\n")}});
  caret(QStringLiteral("M"), 5);
  window().Dsp_Start_Proc(0);
  ASSERT_EQ(View().MMn_CVwMm, QStringLiteral("P"));
  EXPECT_EQ(format(QStringLiteral("    Foo 1"), QStringLiteral("Foo")).colour, vb::forms::vbRGB(255, 0, 0));
  // A statement's trailing comment in the comments' style.
  f = format(QStringLiteral("    Foo 1"), QStringLiteral("' call it"));
  EXPECT_EQ(f.colour, vb::forms::vbRGB(0, 128, 0));
  EXPECT_EQ(f.underline, false);
  const Format label = format(QStringLiteral("|Foo:"), QStringLiteral("Foo"));
  const Format colon = format(QStringLiteral("|Foo:"), QStringLiteral(":"));
  EXPECT_NE(label.colour, vb::forms::vbRGB(255, 0, 0));
  EXPECT_EQ(label.colour, colon.colour);
  EXPECT_EQ(label.underline, false);
  Mod_Ref::MRf_KWdBn = keywords;
}

// Without line numbers a nested comment line is still a comment with its own mark, a callee's comment keeps its
// style and an emphasised word in a comment stands out. But the guides are no guides then: they stay characters
// of the code, uncoloured, and the first guide is the statement's first word, so a control word that takes its
// class only as the first word ("Exit", "Next") is drawn as a plain keyword behind a guide.
TEST_F(ControlWindowTest, NestedLinesAreColouredAlikeWithAndWithoutLineNumbers) {
  Mod_SysInf::SysInf.set(SI::ClrCm1, qint32(vb::forms::vbRGB(200, 100, 0)));
  Mod_SysInf::SysInf.set(SI::ClrLop, qint32(vb::forms::vbRGB(0, 0, 200)));
  Mod_SysInf::SysInf.set(SI::IdtCn, quint8(4));
  const auto keywords = Mod_Ref::MRf_KWdBn;
  Mod_Ref::MRf_KWdBn = testproject::languageKeywords();
  load({{QStringLiteral("M"), 1,
         QStringLiteral("Option Explicit\r\n"          // 1
                        "Sub P()\r\n"                  // 2
                        "    For i = 1 To 2\r\n"       // 3
                        "        For j = 1 To 2\r\n"   // 4
                        "            ' note here ①\r\n"  // 5
                        "            Foo 1\r\n"        // 6
                        "            Exit For\r\n"     // 7
                        "        Next j\r\n"           // 8
                        "    Next i\r\n"               // 9
                        "End Sub\r\n")},               // 10
        {QStringLiteral("Module2"), 1, QString::fromUtf8(kModule2)}});
  caret(QStringLiteral("M"), 6);
  open();
  ASSERT_EQ(View().MMn_CVwMm, QStringLiteral("P"));
  option("FOp_State", 3).setValue(true);  // all statements
  check("FCk_DCom", 2).setValue(1);       // comments marked ①
  check("FCk_SelOt").setValue(1);         // statements without the emphasised word too

  struct Format {
    qint64 colour;
    bool bold, italic, underline;
  };
  // The format of `part` (its `nth` occurrence) in the outline line holding `line`.
  auto format = [&](const QString& line, const QString& part, int nth = 0) -> std::optional<Format> {
    const int k = outlineLine(line);
    if (k <= 0) return std::nullopt;
    const QString text = box().Text();
    int pos = 0;
    for (int i = 0; i < k; ++i) pos = int(text.indexOf(QStringLiteral("\r\n"), pos)) + 2;
    const QString shown = shownLines().at(k - 1);
    int at = -1;
    for (int i = 0; i <= nth; ++i) at = int(shown.indexOf(part, at + 1));
    if (at < 0) return std::nullopt;
    box().setSelStart(pos + at);
    box().setSelLength(int(part.size()));
    return Format{box().SelColor().value_or(-1), box().SelBold().value_or(false), box().SelItalic().value_or(false),
                  box().SelUnderline().value_or(false)};
  };
  struct Case {
    const char* line;
    const char* part;
    int nth;
    qint64 colour;
    bool bold, italic, underline;
    bool firstWordOnly = false;  // the style is that of the statement's first word
  };
  const Case common[] = {
      {"' note here ①", "' ", 0, vb::forms::vbRGB(200, 100, 0), false, false, false},
      {"' note here ①", "here ①", 0, vb::forms::vbRGB(200, 100, 0), false, false, false},
      {"' note here ①", "note", 0, vb::forms::vbRGB(0, 0, 160), true, true, true},
      {"'→does foo", "'→does foo", 0, vb::forms::vbRGB(0, 128, 192), false, true, false},
      {"Foo 1", "Foo", 0, vb::forms::vbRGB(255, 0, 0), false, false, true},
      {"Exit For", "Exit", 0, vb::forms::vbRGB(0, 0, 200), false, true, false, true},
      {"Exit For", "For", 0, vb::forms::vbRGB(0, 0, 200), false, true, false},
      {"Next j", "Next", 0, vb::forms::vbRGB(0, 0, 200), false, true, false, true},
      {"For j = 1 To 2", "For", 0, vb::forms::vbRGB(0, 0, 200), false, true, false},
  };
  for (const int numbers : {1, 2}) {
    SCOPED_TRACE(numbers);
    Mod_SysInf::SysInf.set(SI::DspLN, numbers);
    caret(QStringLiteral("M"), 5, 15, 19);  // "note" in the comment, double-clicked
    Mod_Post::MPs_DblCk = true;
    window().Get_Inform(0);
    ASSERT_EQ(View().MMn_CVwEm, QStringLiteral("\tnote\t"));
    const QString shown = shownLines().at(outlineLine(QStringLiteral("' note here ①")) - 1);
    EXPECT_EQ(numbers == 1 ? shown.mid(7) : shown.mid(1), QStringLiteral("    |   |   ' note here ①"));
    for (const Case& c : common) {
      SCOPED_TRACE(c.part);
      const auto f = format(QString::fromUtf8(c.line), QString::fromUtf8(c.part), c.nth);
      ASSERT_TRUE(f) << c.line;
      if (numbers == 2 && c.firstWordOnly) {  // behind a guide: the keyword style
        EXPECT_EQ(f->colour, Mod_SysInf::SysInf.get(SI::ClrKwd));
        EXPECT_EQ(f->bold, Mod_SysInf::SysInf.get(SI::BldKwd) == 1);
        EXPECT_EQ(f->italic, Mod_SysInf::SysInf.get(SI::ItlKwd) == 1);
        EXPECT_FALSE(f->underline);
        continue;
      }
      EXPECT_EQ(f->colour, c.colour);
      EXPECT_EQ(f->bold, c.bold);
      EXPECT_EQ(f->italic, c.italic);
      EXPECT_EQ(f->underline, c.underline);
    }
    // The second guide of the comment line: in the guides' colour beside the numbers; without them it is part of
    // the comment line's code and takes the comment's colour.
    const auto guide = format(QStringLiteral("' note here ①"), QStringLiteral("|"), numbers == 1 ? 2 : 1);
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->colour, numbers == 1 ? vb::forms::vbRGB(255, 128, 0) : vb::forms::vbRGB(200, 100, 0));
  }
  Mod_Ref::MRf_KWdBn = keywords;
}

// A comment block keeps its style over every line it runs to: a continuation line holding an apostrophe or
// drawn with a box character is comment text like the rest, and an emphasised word is found anywhere in it.
TEST_F(ControlWindowTest, EveryLineOfACommentBlockTakesTheBlocksStyle) {
  auto& s = Mod_SysInf::SysInf;
  s.set(SI::ClrCm1, qint32(vb::forms::vbRGB(200, 100, 0)));
  s.set(SI::BldCm1, quint8(1));
  s.set(SI::UdlCm1, quint8(1));
  s.set(SI::ItlCm1, quint8(0));
  s.set(SI::ClrCmt, qint32(vb::forms::vbRGB(0, 128, 0)));
  s.set(SI::ItlCmt, quint8(1));
  s.set(SI::ClrMdl, qint32(vb::forms::vbRGB(1, 2, 3)));
  load({{QStringLiteral("M"), 1,
         QString::fromUtf8("Option Explicit\r\n"    // 1
                           "Sub P()\r\n"            // 2
                           "    ' first line _\r\n"  // 3
                           "    it's second ①\r\n"   // 4
                           "    Foo 1\r\n"           // 5
                           "    ' top _\r\n"         // 6
                           "    │ boxed ①\r\n"       // 7
                           "End Sub\r\n")},          // 8
        {QStringLiteral("Module2"), 1, QString::fromUtf8(kModule2)}});
  caret(QStringLiteral("M"), 5);
  open();
  ASSERT_EQ(View().MMn_CVwMm, QStringLiteral("P"));
  option("FOp_State", 3).setValue(true);  // all statements
  check("FCk_DCom", 2).setValue(1);       // comments marked ①

  struct Format {
    qint64 colour;
    bool bold, italic, underline;
  };
  const Format marked{vb::forms::vbRGB(200, 100, 0), true, false, true};
  const Format emphasis{vb::forms::vbRGB(0, 0, 160), true, true, true};
  // The format of `part` in the outline line holding `line`; -1 and false where the part is not uniform.
  auto format = [&](const QString& line, const QString& part) -> std::optional<Format> {
    const int k = outlineLine(line);
    if (k <= 0) return std::nullopt;
    const QString text = box().Text();
    int pos = 0;
    for (int i = 0; i < k; ++i) pos = int(text.indexOf(QStringLiteral("\r\n"), pos)) + 2;
    const int at = int(shownLines().at(k - 1).indexOf(part));
    if (at < 0) return std::nullopt;
    box().setSelStart(pos + at);
    box().setSelLength(int(part.size()));
    return Format{box().SelColor().value_or(-1), box().SelBold().value_or(false), box().SelItalic().value_or(false),
                  box().SelUnderline().value_or(false)};
  };
  auto expect = [&](const char* line, const char* part, const Format& want) {
    SCOPED_TRACE(part);
    const auto f = format(QString::fromUtf8(line), QString::fromUtf8(part));
    ASSERT_TRUE(f) << line;
    EXPECT_EQ(f->colour, want.colour);
    EXPECT_EQ(f->bold, want.bold);
    EXPECT_EQ(f->italic, want.italic);
    EXPECT_EQ(f->underline, want.underline);
  };
  for (const int numbers : {1, 2}) {
    SCOPED_TRACE(numbers);
    Mod_SysInf::SysInf.set(SI::DspLN, numbers);
    window().Get_Inform(0);
    // The whole code part of each line, from its first character to the mark.
    expect("' first line _", "' first line _", marked);
    expect("it's second ①", "it's second ①", marked);
    expect("' top _", "' top _", marked);
    expect("│ boxed ①", "│ boxed ①", marked);

    // "second" double-clicked on the continuation line: emphasised there, behind the apostrophe.
    caret(QStringLiteral("M"), 4, 10, 16);
    Mod_Post::MPs_DblCk = true;
    window().Get_Inform(0);
    ASSERT_EQ(View().MMn_CVwEm, QStringLiteral("\tsecond\t"));
    expect("it's second ①", "second", emphasis);
    expect("it's second ①", "it's ", marked);
    expect("it's second ①", " ①", marked);
    window().FBt_CanBd_Click();
  }
}

// The caret moved in the shown procedure selects the last shown line at or above it, a line of a hidden block the
// nearest shown line above; the caret in the declarations section builds nothing; a rolled-up window follows nothing.
TEST_F(ControlWindowTest, TheSelectionFollowsTheCaretToTheLastShownLineAboveIt) {
  open();
  const int view = Mod_Control::MMn_CVwNo;
  auto selected = [&] { return box().Text().mid(box().SelStart()).section(QStringLiteral("\r\n"), 0, 0); };
  struct Case {
    int line;           // the caret's line in the code
    const char* shown;  // the outline line selected
  };
  const Case cases[] = {
      {13, "     7|    |   If i > 2 Then Exit For"},  // a shown line
      {15, "     9|    |   |   Case 1"},              // a shown line inside blocks
      {16, "      |    |   |   |        '→does foo"},  // a call: the callee's comment below it, at the call's line
      {22, "    14|    Next i"},                      // not shown: the line above it
  };
  for (const Case& c : cases) {
    caret(QStringLiteral("Module1"), c.line);
    window().Get_Inform(0);
    EXPECT_EQ(selected(), QString::fromUtf8(c.shown)) << c.line;
  }
  // A double-click that selects nothing changes nothing, not even the selected line; nor does a refresh after a
  // left-button release while the option says to skip it.
  caret(QStringLiteral("Module1"), 13);
  Mod_Post::MPs_DblCk = true;
  window().Get_Inform(0);
  Mod_Post::MPs_DblCk = false;
  EXPECT_EQ(selected(), QStringLiteral("    14|    Next i"));
  EXPECT_EQ(View().MMn_CVwEm, QStringLiteral("\t"));
  Mod_SysInf::SysInf.set(SI::ScOpt3, quint8(0));
  Mod_Post::MPs_MsgCd = 514;
  window().Get_Inform(0);
  EXPECT_EQ(selected(), QStringLiteral("    14|    Next i"));
  Mod_SysInf::SysInf.set(SI::ScOpt3, quint8(1));
  window().Get_Inform(0);
  Mod_Post::MPs_MsgCd = 0;
  EXPECT_EQ(selected(), QStringLiteral("     7|    |   If i > 2 Then Exit For"));
  // Built at display level 1 the Select block is hidden: its Case line selects the If line above it.
  caret(QStringLiteral("Module1"), 15);
  window().find<vb::forms::UpDown>(QStringLiteral("FUd_DLev"))->setValue(1);
  ASSERT_EQ(window().displayLevel(), 1);
  EXPECT_EQ(selected(), QStringLiteral("     7|    |   If i > 2 Then Exit For"));

  caret(QStringLiteral("Module1"), 6);  // the declarations section: "show" changes nothing
  const QList<int> order = window().viewOrder();
  window().FBt_Start_Click(0);
  EXPECT_EQ(Mod_Control::MMn_CVwNo, view);
  EXPECT_EQ(window().viewOrder(), order);
  EXPECT_EQ(View().MMn_CVwMm, QStringLiteral("Main"));

  window().Show();
  window().setHeight(int(Frm_Shared::MMn_MinHt));  // rolled up
  const int before = box().SelStart();
  caret(QStringLiteral("Module1"), 22);
  window().Get_Inform(0);
  EXPECT_EQ(box().SelStart(), before);
}

TEST_F(ControlWindowTest, DoubleClickAndSelectedWordsEmphasise) {
  open();
  caret(QStringLiteral("Module1"), 18, 21, 24);  // "Bar" selected
  Mod_Post::MPs_DblCk = true;
  window().Get_Inform(0);
  EXPECT_EQ(View().MMn_CVwEm, QStringLiteral("\tBar\t"));
  EXPECT_TRUE(button("FBt_CanBd").Enabled());
  window().FBt_CanBd_Click();
  EXPECT_EQ(View().MMn_CVwEm, QStringLiteral("\t"));
  // A word selected in another procedure and the mouse moving into the window add nothing.
  caret(QStringLiteral("Module2"), 6, 5, 12);
  window().Get_Inform(1);
  EXPECT_EQ(View().MMn_CVwEm, QStringLiteral("\t"));
  // A double-click there builds a view for that procedure.
  Mod_Post::MPs_DblCk = true;
  window().Get_Inform(0);
  EXPECT_EQ(View().MMn_CVwMm, QStringLiteral("Foo"));
  EXPECT_EQ(View().MMn_CVwEm, QStringLiteral("\tCounter\t"));
  // In the shown procedure a word selected before the mouse comes in replaces the words; with Ctrl alone it is
  // added to them.
  caret(QStringLiteral("Module2"), 6, 25, 26);  // "x"
  window().Get_Inform(1);
  EXPECT_EQ(View().MMn_CVwEm, QStringLiteral("\tx\t"));
  caret(QStringLiteral("Module2"), 6, 5, 12);  // "Counter"
  win32::InputState::setKeyDown(win32::VK_CONTROL, true);
  window().Get_Inform(1);
  win32::InputState::setKeyDown(win32::VK_CONTROL, false);
  EXPECT_EQ(View().MMn_CVwEm, QStringLiteral("\tx\tCounter\t"));
  // A request for Foo's structure made while another tool window was in front only shows its view as it is.
  const int fooView = Mod_Control::MMn_CVwNo;
  caret(QStringLiteral("Module1"), 14);
  window().Dsp_Start_Proc(0);
  ASSERT_NE(Mod_Control::MMn_CVwNo, fooView);
  Mod_Post::MPs_DefMd = QStringLiteral("Module2");
  Mod_Post::MPs_DefMm = QStringLiteral("Foo");
  Mod_Post::MMn_ACsFg = true;
  Mod_Post::MMn_ACsCr = false;
  window().Get_Inform(0);
  EXPECT_EQ(Mod_Control::MMn_CVwNo, fooView);
  EXPECT_EQ(View().MMn_CVwEm, QStringLiteral("\tx\tCounter\t"));
}

// Enter in the view acts as a click on the caret's line, but only after a left-button click or another Enter: the
// first Enter after a right-button click does nothing, the next one moves the caret.
TEST_F(ControlWindowTest, EnterInTheViewGoesToTheLineAfterALeftClickOrAnEnter) {
  // The context-menu key opens the pop-up over a view with text, and over an empty one does nothing.
  int popups = 0;
  vb::forms::setPopupRunner([&](QMenu&, const QPoint&) { ++popups; });
  caret(QStringLiteral("Module1"), 6);
  window().Show();
  QTextEdit* edit = box().editor();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(box().Text().isEmpty());
  edit->setFocus();
  inEventLoop([&] { QTest::keyClick(edit, Qt::Key_Menu); });
  EXPECT_EQ(popups, 0);
  caret(QStringLiteral("Module1"), 14);
  window().FBt_Start_Click(0);
  edit = box().editor();
  edit->setFocus();
  inEventLoop([&] { QTest::keyClick(edit, Qt::Key_Menu); });
  EXPECT_EQ(popups, 1);
  vb::forms::setPopupRunner({});
  const int forLine = outlineLine(QStringLiteral("For i = 1 To n"));
  auto enterOn = [&](int line) {
    const QString text = box().Text();
    int pos = 0;
    for (int i = 0; i < line; ++i) pos = int(text.indexOf(QStringLiteral("\r\n"), pos)) + 2;
    box().setSelStart(pos + 12);
    box().setSelLength(0);
    edit->setFocus();
    inEventLoop([&] { QTest::keyClick(edit, Qt::Key_Return); });
    QCoreApplication::processEvents();
  };
  caret(QStringLiteral("Module1"), 20);
  // A right-button click in the view, its pop-up menu closed: the click is refused.
  vb::forms::setPopupRunner([](QMenu&, const QPoint&) {});
  inEventLoop([&] { QTest::mouseClick(edit->viewport(), Qt::RightButton, {}, QPoint(40, 10)); });
  vb::forms::setPopupRunner({});
  QCoreApplication::processEvents();
  ASSERT_EQ(caretLine(), 20);
  ASSERT_EQ(window().mouseButton(), 0);
  enterOn(forLine);
  EXPECT_EQ(caretLine(), 20);
  EXPECT_EQ(window().mouseButton(), 1);
  enterOn(forLine);
  EXPECT_EQ(caretLine(), 12);
}

TEST_F(ControlWindowTest, ADefinitionRequestShowsTheViewAndBringsItBackStepByStep) {
  QDateTime clock(QDate(2026, 12, 13), QTime(16, 0, 7));
  Srv_Links::now = [&clock] { return clock; };
  open();
  Mod_Post::MPs_DefMd = QStringLiteral("Module2");
  Mod_Post::MPs_DefMm = QStringLiteral("Foo");
  Mod_Post::MMn_ACsFg = true;
  window().Get_Inform(0);
  EXPECT_FALSE(Mod_Post::MMn_ACsFg);
  EXPECT_EQ(View().MMn_CVwMm, QStringLiteral("Foo"));
  const int fooView = Mod_Control::MMn_CVwNo;
  option("FOp_State", 3).setValue(true);
  View().MMn_CVwEm = QStringLiteral("\tx\t");
  caret(QStringLiteral("Module1"), 14);
  window().Dsp_Start_Proc(0);  // back to Main in another view
  EXPECT_NE(Mod_Control::MMn_CVwNo, fooView);
  // Foo's code changed after its view was built: the first request rebuilds it, words and kind kept.
  ASSERT_EQ(Mod_Control::MMn_CVw[size_t(fooView)].MMn_CVwTS, QStringLiteral("261213160007"));
  QString changed = QStringLiteral("261213160010");
  Prc_Upd_Inf(2, 2, QStringLiteral("Module2.Foo"), changed);
  clock = clock.addSecs(13);
  struct Step {
    const char* name;
    const char* stamp;
    const char* words;
    int kind;
  };
  const Step steps[] = {{"rebuilt", "261213160020", "\tx\t", 3},
                        {"words", "261213160020", "\t", 3},
                        {"kind", "261213160020", "\t", 0},
                        {"plain", "261213160020", "\t", 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (QLatin1String(step.name) == QLatin1String("plain")) clock = clock.addSecs(5);  // only shown: no new stamp
    Mod_Post::MMn_ACsFg = Mod_Post::MMn_ACsCr = true;
    window().Get_Inform(0);
    EXPECT_EQ(Mod_Control::MMn_CVwNo, fooView);
    EXPECT_EQ(View().MMn_CVwTS, QLatin1String(step.stamp));
    EXPECT_EQ(View().MMn_CVwEm, QLatin1String(step.words));
    EXPECT_EQ(View().MMn_CVwSt, step.kind);
    EXPECT_FALSE(Mod_Post::MMn_ACsFg);
    EXPECT_FALSE(Mod_Post::MMn_ACsCr);
  }
  Srv_Links::now = nullptr;
}

// A definition whose procedure already has a view only shows that view: the order of the views (the view list's
// rows, and which view is taken over next) stays as it was, whether or not the window was current at the request.
TEST_F(ControlWindowTest, ADefinitionRequestForABuiltViewShowsItWithoutReorderingTheViews) {
  openWithThreeViews();
  const QList<int> before = window().viewOrder();
  ASSERT_EQ(before.mid(0, 3), QList<int>({3, 2, 1}));
  for (bool current : {false, true}) {
    SCOPED_TRACE(current ? "window current" : "another window current");
    Mod_Post::MPs_DefMd = QStringLiteral("Module1");
    Mod_Post::MPs_DefMm = QStringLiteral("Main");
    Mod_Post::MMn_ACsFg = true;
    Mod_Post::MMn_ACsCr = current;
    window().Get_Inform(0);
    EXPECT_EQ(Mod_Control::MMn_CVwNo, 1);
    EXPECT_EQ(View().MMn_CVwMm, QStringLiteral("Main"));
    EXPECT_EQ(window().viewOrder(), before);
  }
}

// The word selected by a double-click is taken without its surrounding half-width blanks only: a full-width blank
// is part of the word emphasised.
TEST_F(ControlWindowTest, ADoubleClickedWordKeepsItsFullWidthBlank) {
  load({{QStringLiteral("Module3"), 1,
         QStringLiteral("Public Sub Zed()\r\n    x = 1 ' ") + QChar(0x3000) + QStringLiteral("abc\r\nEnd Sub\r\n")}});
  caret(QStringLiteral("Module3"), 2);
  open();
  ASSERT_EQ(View().MMn_CVwMm, QStringLiteral("Zed"));
  caret(QStringLiteral("Module3"), 2, 12, 20);  // " 　abc": a blank, a full-width blank and the word
  Mod_Post::MPs_DblCk = true;
  window().Get_Inform(0);
  EXPECT_EQ(View().MMn_CVwEm, QStringLiteral("\t") + QChar(0x3000) + QStringLiteral("abc\t"));
}

TEST_F(ControlWindowTest, ViewsAreReusedAndListedWithTheHistory) {
  open();
  option("FOp_State", 3).setValue(true);  // Main's view shows every statement
  ASSERT_EQ(View().MMn_CVwSt, 3);
  caret(QStringLiteral("Module2"), 6);
  window().Dsp_Start_Proc(0);
  caret(QStringLiteral("Module2"), 11);
  window().Dsp_Start_Proc(0);
  EXPECT_EQ(window().viewOrder().mid(0, 3), QList<int>({3, 2, 1}));
  caret(QStringLiteral("Module1"), 14);
  window().Dsp_Start_Proc(0);  // Main keeps its slot, which comes to the front
  EXPECT_EQ(window().viewOrder().mid(0, 3), QList<int>({1, 3, 2}));
  // Built anew with the options of a fresh view, and at the front of the history again.
  EXPECT_EQ(View().MMn_CVwSt, 0);
  EXPECT_TRUE(option("FOp_State", 0).Value());
  EXPECT_EQ(Mod_Main::MMn_CtlHs->Count(), 3);
  EXPECT_EQ(Mod_Main::MMn_CtlHs->Item(1), QStringLiteral("Module1.Main"));
  window().Dsp_Hst_Viw();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 3);
  EXPECT_EQ(list->ListItems().Item(1).Text(), QStringLiteral(" Main★"));
  EXPECT_EQ(list->ListItems().Item(2).Text(), QStringLiteral(" Bar"));
  EXPECT_EQ(list->ListItems().Item(2).Tag(), QStringLiteral("2"));
  // Clear the checked view (Bar): the others keep their order, the cleared slot goes last.
  list->ListItems().Item(2).setChecked(true);
  window().FMn_LstAl_Click(0);
  EXPECT_EQ(window().viewOrder().mid(0, 3), QList<int>({1, 2, 3}));
  EXPECT_TRUE(Mod_Control::MMn_CVw[3].MMn_CVwTS.isEmpty());
  // The history offers the procedure whose view was cleared.
  window().Dsp_DDL_Viw();
  auto* ddl = window().find<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
  ASSERT_TRUE(ddl->Visible());
  ASSERT_EQ(ddl->ListItems().Count(), 1);
  EXPECT_EQ(ddl->ListItems().Item(1).Tag(), QStringLiteral("Module2.Bar"));
  // Its right edge meets the left edge of the icon that opens it: the icon stays uncovered.
  EXPECT_EQ(ddl->Left() + ddl->Width(), window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"))->Left() +
                                            window().find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"))->Left());
  // One row and one more for the header, in the list's own rows at the least, and the row whole under the header.
  EXPECT_GE(ddl->Height(), 2 * ddl->ListItems().Item(1).Height());
  EXPECT_EQ(vyxtest::lastRowCutOff(*ddl), 0);
  ddl->ListItems().Item(1).setSelected(true);
  window().Set_DDL_Inf();
  EXPECT_EQ(View().MMn_CVwMm, QStringLiteral("Bar"));
  EXPECT_FALSE(View().MMn_CVwTS.isEmpty());
  // Deleting from a history row drops it and every older entry.
  Mod_Main::MMn_CtlHs->Add(QStringLiteral("Module2.Zed"), QStringLiteral("Module2.Zed"));
  ddl->setVisible(false);
  ddl->ListItems().Clear();
  ddl->ListItems().Add(std::nullopt, QString(), QStringLiteral(" Foo")).setTag(QStringLiteral("Module2.Foo"));
  ddl->ListItems().Item(1).setSelected(true);
  window().FMn_LstDl_Click();
  EXPECT_FALSE(Mod_Main::MMn_CtlHs->Contains(QStringLiteral("Module2.Foo")));
  EXPECT_FALSE(Mod_Main::MMn_CtlHs->Contains(QStringLiteral("Module2.Zed")));
  EXPECT_TRUE(Mod_Main::MMn_CtlHs->Contains(QStringLiteral("Module2.Bar")));
}

// The slot whose box lies in front over the middle of the result area.
int frontView(Frm_Control& f) {
  vb::forms::RichTextBox* first = f.resultBox(Mod_Control::MMn_CVwNo);
  QWidget* parent = first->widget()->parentWidget();
  QWidget* top = parent->childAt(first->widget()->geometry().center());
  for (int v = 1; v <= Mod_Control::MMn_CVwCt; ++v) {
    vb::forms::RichTextBox* b = f.resultBox(v);
    if (b && top && (b->widget() == top || b->widget()->isAncestorOf(top))) return v;
  }
  return 0;
}

// A procedure takes its own view when it has one, else the first free view in the order, else the least recently
// used one; the view taken comes first, the others keep their order behind it, and it is built anew from the
// defaults. A recycled view's procedure leaves the view list and the history offers it again. Clearing the checked
// views frees them and keeps their boxes, empty; the views in use stay in front and the first of them is shown.
TEST_F(ControlWindowTest, AProcedureTakesItsOwnViewAFreeOneOrTheLeastRecentlyUsed) {
  Mod_SysInf::SysInf.set(SI::ViwCn1, quint8(4));
  load({{QStringLiteral("Module1"), 1, QString::fromUtf8(kModule1)},
        {QStringLiteral("H"), 1, QStringLiteral("Sub A()\r\nEnd Sub\r\nSub B()\r\nEnd Sub\r\nSub C()\r\nEnd Sub\r\n"
                                                "Sub D()\r\nEnd Sub\r\nSub E()\r\nEnd Sub\r\n")}});
  caret(QStringLiteral("Module1"), 6);  // the declarations section: opening builds nothing
  window();
  auto build = [&](int line, int from = 1, int to = 0) {
    caret(QStringLiteral("H"), line, from, to);
    window().FBt_Start_Click(0);
  };
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  auto rows = [&] {
    list->setVisible(false);
    window().Dsp_Hst_Viw();
    QStringList out;
    for (int i = 1; i <= list->ListItems().Count(); ++i) out << list->ListItems().Item(i).Text();
    return out;
  };
  build(1);          // A
  build(3, 5, 6);    // B, with its name selected: emphasised
  ASSERT_EQ(View().MMn_CVwEm, QStringLiteral("\tB\t"));
  option("FOp_State", 3).setValue(true);  // B's view shows every statement
  ASSERT_EQ(View().MMn_CVwSt, 3);
  build(5);          // C
  EXPECT_EQ(window().viewOrder(), QList<int>({3, 2, 1, 4}));
  build(7);          // D takes the free view
  EXPECT_EQ(Mod_Control::MMn_CVwNo, 4);
  EXPECT_EQ(window().viewOrder(), QList<int>({4, 3, 2, 1}));
  build(9);          // E: every view in use, A's is the least recently used
  EXPECT_EQ(Mod_Control::MMn_CVwNo, 1);
  EXPECT_EQ(View().MMn_CVwMm, QStringLiteral("E"));
  EXPECT_EQ(window().viewOrder(), QList<int>({1, 4, 3, 2}));
  EXPECT_EQ(rows(), QStringList({QStringLiteral(" E★"), QStringLiteral(" D"), QStringLiteral(" C"), QStringLiteral(" B")}));
  list->setVisible(false);
  auto* ddl = window().find<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
  window().Dsp_DDL_Viw();
  ASSERT_TRUE(ddl->Visible());
  ASSERT_EQ(ddl->ListItems().Count(), 1);
  EXPECT_EQ(vyxtest::lastRowCutOff(*ddl), 0) << "every entry shows whole under the header";
  EXPECT_EQ(ddl->ListItems().Item(1).Tag(), QStringLiteral("H.A"));
  ddl->setVisible(false);

  build(3);          // B again, last in the order: its own view comes first, the others move down by one
  EXPECT_EQ(Mod_Control::MMn_CVwNo, 2);
  EXPECT_EQ(window().viewOrder(), QList<int>({2, 1, 4, 3}));
  EXPECT_EQ(View().MMn_CVwSt, 0);  // built anew from the defaults: the kind of a fresh view, no words
  EXPECT_TRUE(option("FOp_State", 0).Value());
  EXPECT_EQ(View().MMn_CVwEm, QStringLiteral("\t"));

  // Clear the views at positions 2 and 4 (E and C).
  ASSERT_EQ(rows(), QStringList({QStringLiteral(" B★"), QStringLiteral(" E"), QStringLiteral(" D"), QStringLiteral(" C")}));
  list->ListItems().Item(2).setChecked(true);
  list->ListItems().Item(4).setChecked(true);
  window().FMn_LstAl_Click(0);
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(window().viewOrder(), QList<int>({2, 4, 1, 3}));
  EXPECT_EQ(Mod_Control::MMn_CVwNo, 2);
  for (const int v : {1, 3}) {
    SCOPED_TRACE(v);
    const Mod_Control::CtlView& cleared = Mod_Control::MMn_CVw[size_t(v)];
    EXPECT_TRUE(cleared.MMn_CVwTS.isEmpty());
    EXPECT_TRUE(cleared.MMn_CVwMm.isEmpty());
    EXPECT_TRUE(cleared.MMn_CVwLd);
    ASSERT_NE(window().resultBox(v), nullptr);
    EXPECT_TRUE(window().resultBox(v)->Text().isEmpty());
    EXPECT_FALSE(window().resultBox(v)->TabStop());
  }
  EXPECT_EQ(rows(), QStringList({QStringLiteral(" B★"), QStringLiteral(" D")}));
  list->setVisible(false);
  // The cleared views' empty boxes stay behind: the current view is the one in front.
  window().Show();
  QCoreApplication::processEvents();
  EXPECT_EQ(frontView(window()), Mod_Control::MMn_CVwNo);

  build(1);          // A takes the first free view in the order (E's), not the least recently used (C's)
  EXPECT_EQ(Mod_Control::MMn_CVwNo, 1);
  EXPECT_EQ(window().viewOrder(), QList<int>({1, 2, 4, 3}));
  // A request without module and member finds the first free view: free views hold no names.
  window().Set_Res_Viw(QString(), QString());
  EXPECT_EQ(Mod_Control::MMn_CVwNo, 3);
  EXPECT_EQ(window().viewOrder(), QList<int>({3, 1, 2, 4}));
  EXPECT_TRUE(messages.empty());
}

// A view shown from the view list brings its box to the front, alone in the Tab order, and its options into the
// option panel without rebuilding: its statement kind and scope, the comment switches of its kind (whatever it was
// built with), its display level and its display items. A view shown after every view was cleared is empty, with no
// level caption.
TEST_F(ControlWindowTest, AViewShownFromTheListBringsItsBoxAndItsOptions) {
  Mod_SysInf::SysInf.set(SI::AutVS, quint8(0));  // no picking by pointing
  open();
  check("FCk_DCom", 1).setValue(1);  // Main: every statement kind 0 comment switch on
  ASSERT_EQ(View().MMn_CVwDC[1], 1);
  caret(QStringLiteral("Module2"), 6);
  window().Dsp_Start_Proc(0);  // Foo: every statement, no call statements, level 1
  option("FOp_State", 3).setValue(true);
  check("FCk_RefSt").setValue(0);
  ASSERT_EQ(View().MMn_CVwSt, 3);
  ASSERT_EQ(View().MMn_CVwRS, 0);
  const int fooView = Mod_Control::MMn_CVwNo;
  caret(QStringLiteral("Module1"), 14);
  window().Show();
  QCoreApplication::processEvents();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  auto* level = window().find<vb::forms::UpDown>(QStringLiteral("FUd_DLev"));
  auto pick = [&](const QString& text) {
    list->setVisible(false);
    window().Dsp_Hst_Viw();
    ASSERT_TRUE(list->Visible());
    for (int row = 1; row <= list->ListItems().Count(); ++row)
      if (list->ListItems().Item(row).Text().startsWith(text)) {
        const QPoint at = list->view()->visualRect(list->model()->index(row - 1, 0)).center();
        inEventLoop([&] { QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, at); });
        return;
      }
    FAIL() << text.toStdString();
  };
  struct Case {
    const char* view;
    int kind;
    int dcom[4];
    int refSt;
  };
  const Case cases[] = {{" Main", 0, {1, 0, 1, 1}, 1}, {" Foo", 3, {1, 1, 1, 1}, 0}, {" Main", 0, {1, 0, 1, 1}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    pick(QString::fromUtf8(c.view));
    const QString stamp = View().MMn_CVwTS;
    EXPECT_EQ(View().MMn_CVwMm, QString::fromUtf8(c.view).mid(1));
    EXPECT_EQ(frontView(window()), Mod_Control::MMn_CVwNo);
    for (int v = 1; v <= Mod_Control::MMn_CVwCt; ++v) {
      vb::forms::RichTextBox* b = window().resultBox(v);
      if (b) {
        EXPECT_EQ(b->TabStop(), v == Mod_Control::MMn_CVwNo) << v;
      }
    }
    EXPECT_TRUE(option("FOp_State", c.kind).Value());
    EXPECT_TRUE(option("FOp_Scope", 0).Value());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(check("FCk_DCom", k).Value(), c.dcom[k]) << k;
    EXPECT_EQ(check("FCk_RefSt").Value(), c.refSt);
    EXPECT_EQ(level->Min(), 1);
    EXPECT_EQ(level->Max(), View().MMn_CVwLv);
    EXPECT_EQ(level->Value(), View().MMn_CVwMx);
    EXPECT_EQ(View().MMn_CVwTS, stamp);  // shown, not rebuilt
    EXPECT_FALSE(Mod_Control::MMn_EvtSp);
  }
  EXPECT_NE(Mod_Control::MMn_CVwNo, fooView);
  // Every view cleared: the first in the order is shown empty, without a level caption, and takes the focus.
  list->setVisible(false);
  window().Dsp_Hst_Viw();
  QApplication::setActiveWindow(window().window());
  window().FMn_LstAl_Click(2);
  EXPECT_TRUE(View().MMn_CVwTS.isEmpty());
  EXPECT_EQ(Mod_Control::MMn_CVwNo, window().viewOrder().first());
  EXPECT_TRUE(box().widget()->isAncestorOf(QApplication::focusWidget()) || box().widget() == QApplication::focusWidget());
  EXPECT_EQ(frontView(window()), Mod_Control::MMn_CVwNo);
  EXPECT_TRUE(box().Text().isEmpty());
  EXPECT_EQ(label("FLb_DLev").Caption(), QString());
  EXPECT_TRUE(option("FOp_State", 0).Value());
  EXPECT_TRUE(messages.empty());
}

// A view shown from the view list sets its call-statement box; the box's handler runs only when that changes its
// value. So "&T" (and its pop-up twin) follows the call-statement box only when the box changes, and otherwise keeps
// what the view's statement kind gives it: off for comments, on for the other kinds.
TEST_F(ControlWindowTest, TheCommentOfCalledProceduresFollowsTheCallBoxOnlyWhenTheBoxChanges) {
  Mod_SysInf::SysInf.set(SI::AutVS, quint8(0));  // no picking by pointing
  open();
  window().Show();
  QCoreApplication::processEvents();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  // A view of the procedure at a line of Module2, built with a statement kind and the call-statement box.
  auto make = [&](int line, int kind, int refSt) {
    caret(QStringLiteral("Module2"), line);
    window().Dsp_Start_Proc(0);
    check("FCk_RefSt").setValue(refSt);
    option("FOp_State", kind).setValue(true);
    ASSERT_EQ(View().MMn_CVwSt, kind);
    ASSERT_EQ(View().MMn_CVwRS, refSt);
  };
  auto pick = [&](const QString& member) {
    list->setVisible(false);
    window().Dsp_Hst_Viw();
    ASSERT_TRUE(list->Visible());
    for (int row = 1; row <= list->ListItems().Count(); ++row)
      if (list->ListItems().Item(row).Text().mid(1).startsWith(member)) {
        const QPoint at = list->view()->visualRect(list->model()->index(row - 1, 0)).center();
        inEventLoop([&] { QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, at); });
        ASSERT_EQ(View().MMn_CVwMm, member);
        return;
      }
    FAIL() << member.toStdString();
  };
  bool twinEnabled = false;
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
    for (QAction* a : menu.actions())
      if (a->text() == QStringLiteral("呼出プロシージャコメント(&T)")) twinEnabled = a->isEnabled();
  });
  struct Case {
    const char* what;
    int kindBefore, refStBefore;  // the view shown first
    int kind, refSt;              // the view shown next
    bool enabled;                 // "&T" once the second view shows
  };
  const Case cases[] = {
      {"comments, the box stays on", 0, 1, 2, 1, false},
      {"comments, the box comes on", 0, 0, 2, 1, true},
      {"control statements, the box stays off", 3, 0, 0, 0, true},
      {"call statements, the box stays off", 0, 0, 1, 0, true},
      {"all statements, the box stays off", 0, 0, 3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(6, c.kindBefore, c.refStBefore);  // Foo
    make(11, c.kind, c.refSt);             // Bar
    pick(QStringLiteral("Foo"));
    ASSERT_EQ(check("FCk_RefSt").Value(), c.refStBefore);
    pick(QStringLiteral("Bar"));
    ASSERT_EQ(check("FCk_RefSt").Value(), c.refSt);
    EXPECT_TRUE(option("FOp_State", c.kind).Value());
    EXPECT_EQ(check("FCk_RefCm").Enabled(), c.enabled);
    // The pop-up's twin, opened over the view with the context-menu key, shows the box's state.
    QTextEdit* edit = box().editor();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    twinEnabled = !c.enabled;
    inEventLoop([&] { QTest::keyClick(edit, Qt::Key_Menu); });
    EXPECT_EQ(twinEnabled, c.enabled);
  }
  vb::forms::setPopupRunner({});
  EXPECT_TRUE(messages.empty());
}

// A view taken for a procedure starts from the statement kind, blank-line and outside-the-selection defaults the
// settings hold when it is taken, not when the window opened.
TEST_F(ControlWindowTest, AViewTakenStartsFromTheSettingsAsTheyAreThen) {
  open();
  ASSERT_TRUE(option("FOp_State", 0).Value());
  Mod_SysInf::SysInf.set(SI::DspSt, quint8(2));
  Mod_SysInf::SysInf.set(SI::StOpt2, quint8(0));
  Mod_SysInf::SysInf.set(SI::SelOt, quint8(1));
  for (const int line : {6, 14}) {  // a new view (Foo), then Main's own view taken again
    SCOPED_TRACE(line);
    caret(line == 6 ? QStringLiteral("Module2") : QStringLiteral("Module1"), line);
    window().Dsp_Start_Proc(0);
    EXPECT_TRUE(option("FOp_State", 2).Value());
    EXPECT_EQ(check("FCk_SLnOS").Value(), 0);
    EXPECT_EQ(check("FCk_SelOt").Value(), 1);
    EXPECT_EQ(View().MMn_CVwSt, 2);
    EXPECT_EQ(View().MMn_CVwSL, 0);
    EXPECT_EQ(View().MMn_CVwSO, 1);
  }
}

// Leaving the open view list with the mouse brings the view of its current row to the front of the order and keeps it
// shown; the first row changes nothing.
TEST_F(ControlWindowTest, LeavingTheViewListWithTheMouseBringsItsViewToTheFront) {
  Mod_SysInf::SysInf.set(SI::AutVS, quint8(0));
  openWithThreeViews();
  window().Show();
  QCoreApplication::processEvents();
  Hook_Links::toolWindow = [this] {
    return Hook_Links::FormInfo{QStringLiteral("Frm_Control"), window().hWnd(), true, 0, {}, {}};
  };
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  struct Case {
    int row;
    QList<int> order;
    int current;
  };
  // Bar, Foo and Main have the slots 3, 2 and 1, in that order.
  const Case cases[] = {{1, {3, 2, 1}, 3}, {3, {1, 3, 2}, 1}, {3, {2, 1, 3}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    list->setVisible(false);
    window().Dsp_Hst_Viw();
    ASSERT_TRUE(list->Visible());
    const QPoint at = list->view()->visualRect(list->model()->index(c.row - 1, 0)).center();
    inEventLoop([&] { QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, at); });
    EXPECT_EQ(Mod_Control::MMn_CVwNo, c.current);  // shown at once, the order untouched
    win32::RECT r{};
    win32::GetWindowRect(list->hWnd(), r);
    win32::InputState::setCursor({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Ctl_DDL_Viw();
    EXPECT_TRUE(list->Visible());
    win32::InputState::setCursor({r.right + 100, r.bottom + 100});
    Ctl_DDL_Viw();
    EXPECT_FALSE(list->Visible());
    EXPECT_EQ(window().viewOrder().mid(0, 3), c.order);
    EXPECT_EQ(Mod_Control::MMn_CVwNo, c.current);
  }
  Hook_Links::toolWindow = nullptr;
  EXPECT_TRUE(messages.empty());
}

// The box of a view made later takes the code font, without blanks around its name, and the result background;
// it shows the arrow pointer.
TEST_F(ControlWindowTest, ANewViewsBoxTakesTheCodeFontAndTheBackground) {
  Mod_SysInf::SysInf.set(SI::CodFnt, store::FontVal{QStringLiteral("  IPAGothic "), 11});
  Mod_SysInf::SysInf.set(SI::BkcCtl, qint32(0xE0F0FF));
  open();
  caret(QStringLiteral("Module2"), 6);
  window().Dsp_Start_Proc(0);
  ASSERT_EQ(Mod_Control::MMn_CVwNo, 2);
  EXPECT_EQ(box().Font().Name(), QStringLiteral("IPAGothic"));
  EXPECT_EQ(box().Font().Size(), 11.0);
  EXPECT_EQ(box().Font().Charset(), Frm_Shared::MMn_SysCS);
  EXPECT_EQ(box().BackColor(), 0xE0F0FF);
  EXPECT_EQ(box().MousePointer(), 1);
}

// Unloading the window drops every view's box and frees every view; the place each view would return to stays.
TEST_F(ControlWindowTest, UnloadingDropsTheBoxesAndFreesEveryView) {
  open();
  caret(QStringLiteral("Module2"), 6);
  window().Dsp_Start_Proc(0);
  ASSERT_EQ(Mod_Control::MMn_CVwNo, 2);
  const QString place = View().MMn_CVwOP;
  ASSERT_FALSE(place.isEmpty());
  vb::forms::Forms::Unload(QStringLiteral("Frm_Control"));
  for (int v = 1; v <= Mod_Control::MMn_CVwCt; ++v) {
    SCOPED_TRACE(v);
    EXPECT_FALSE(Mod_Control::MMn_CVw[size_t(v)].MMn_CVwLd);
    EXPECT_TRUE(Mod_Control::MMn_CVw[size_t(v)].MMn_CVwTS.isEmpty());
    EXPECT_TRUE(Mod_Control::MMn_CVw[size_t(v)].MMn_CVwMm.isEmpty());
  }
  EXPECT_EQ(Mod_Control::MMn_CVw[2].MMn_CVwOP, place);
}
// The view list opens only over views in use and marks the caret's procedure; the history offers only procedures
// that have no view and still exist, at most 30 rows and one more tall, and loses a picked row with every older one.
TEST_F(ControlWindowTest, TheViewListAndTheHistoryOfferOnlyWhatCanBeShown) {
  Mod_SysInf::SysInf.set(SI::ViwCn1, quint8(20));  // room for the fifteen views at the end
  QString many = QStringLiteral("Option Explicit\r\n");
  for (int i = 1; i <= 40; ++i) many += QStringLiteral("Sub S%1()\r\nEnd Sub\r\n").arg(i);
  load({{QStringLiteral("Module1"), 1, QString::fromUtf8(kModule1)},
        {QStringLiteral("Module2"), 1, QString::fromUtf8(kModule2)},
        {QStringLiteral("H"), 1, QStringLiteral("Sub A()\r\nEnd Sub\r\nSub B()\r\nEnd Sub\r\nSub C()\r\nEnd Sub\r\n"
                                                "Sub D()\r\nEnd Sub\r\nSub Main()\r\nEnd Sub\r\n")},
        {QStringLiteral("G"), 1, many}});
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  auto* ddl = window().find<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
  window().Dsp_Hst_Viw();  // no view in use
  EXPECT_FALSE(list->Visible());

  caret(QStringLiteral("Module1"), 14);
  window().FBt_Start_Click(0);
  ASSERT_EQ(View().MMn_CVwMm, QStringLiteral("Main"));
  window().Dsp_Hst_Viw();
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 1);
  EXPECT_EQ(list->ListItems().Item(1).Text(), QStringLiteral(" Main★"));
  // A row height for the header and one for the view, or what the header and frame really take: the row is whole.
  EXPECT_GE(list->Height(), 2 * list->ListItems().Item(1).Height());
  EXPECT_LT(list->Height(), 3 * list->ListItems().Item(1).Height());
  EXPECT_GT(list->ColumnHeaders().Item(3).Width(), 0);
  // The row: the procedure in its colour with its icon, the module with its icon, the comment, each after a blank.
  {
    const vb::forms::ListItem& row = list->ListItems().Item(1);
    EXPECT_EQ(row.ForeColor(), Mod_SysInf::SysInf.get(SI::ClrPrc));
    EXPECT_FALSE(row.SmallIcon().isEmpty());
    EXPECT_EQ(row.SubItems(1), QStringLiteral(" Module1"));
    EXPECT_EQ(row.SubItemForeColor(1), Mod_SysInf::SysInf.get(SI::ClrMdl));
    EXPECT_FALSE(row.SubItemStyleOf(1).icon.isEmpty());
    EXPECT_EQ(row.SubItems(2), QStringLiteral(" Main entry ①"));
    EXPECT_EQ(row.SubItemForeColor(2), Mod_SysInf::SysInf.get(SI::ClrCmt));
  }
  // It stands on the view-list icon: its bottom edge is the icon's top.
  auto* viewIcon = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Hstry"));
  EXPECT_NEAR(list->Top() + list->Height(), viewIcon->Top(), 15);
  // Open already, the list is not filled again: the mark stays where it was when it opened.
  caret(QStringLiteral("Module2"), 6);
  window().Dsp_Hst_Viw();
  EXPECT_EQ(list->ListItems().Item(1).Text(), QStringLiteral(" Main★"));
  caret(QStringLiteral("Module1"), 14);
  // The history holds nothing but the procedure with a view: it does not open.
  window().Dsp_DDL_Viw();
  EXPECT_FALSE(ddl->Visible());
  // Without the comment column.
  Mod_SysInf::SysInf.set(SI::VDsCm, quint8(0));
  list->setVisible(false);
  window().Dsp_Hst_Viw();
  EXPECT_EQ(list->ColumnHeaders().Item(3).Width(), 0);
  list->setVisible(false);

  // The history: Main has a view and H.Gone no longer exists; the others are offered newest first.
  for (const char* e : {"H.A", "H.B", "H.Gone", "H.C", "H.D"})
    Mod_Main::MMn_CtlHs->Add(QString::fromUtf8(e), QString::fromUtf8(e));
  window().Dsp_DDL_Viw();
  ASSERT_TRUE(ddl->Visible());
  QStringList tags;
  for (int i = 1; i <= ddl->ListItems().Count(); ++i) tags << ddl->ListItems().Item(i).Tag();
  EXPECT_EQ(tags, QStringList({QStringLiteral("H.A"), QStringLiteral("H.B"), QStringLiteral("H.C"), QStringLiteral("H.D")}));
  EXPECT_EQ(ddl->ColumnHeaders().Item(3).Width(), 0);
  // Deleting from B drops B and every older entry, the one the list did not show too.
  ddl->ListItems().Item(2).setSelected(true);
  window().FMn_LstDl_Click();
  EXPECT_FALSE(ddl->Visible());
  ASSERT_EQ(Mod_Main::MMn_CtlHs->Count(), 2);
  EXPECT_EQ(Mod_Main::MMn_CtlHs->Item(1), QStringLiteral("Module1.Main"));
  EXPECT_EQ(Mod_Main::MMn_CtlHs->Item(2), QStringLiteral("H.A"));

  // Forty past procedures: thirty rows and one more tall, or less when the space below the icon is smaller.
  for (int i = 1; i <= 40; ++i) Mod_Main::MMn_CtlHs->Add(QStringLiteral("G.S%1").arg(i), QStringLiteral("G.S%1").arg(i));
  window().Dsp_DDL_Viw();
  ASSERT_TRUE(ddl->Visible());
  ASSERT_EQ(ddl->ListItems().Count(), 41);
  auto* base = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  const int highest = std::max(1000, base->Top() + base->Height() - ddl->Top() - 550);
  EXPECT_NEAR(ddl->Height(), std::min(31 * ddl->ListItems().Item(1).Height(), highest), 15);  // whole pixels
  ddl->setVisible(false);

  // A procedure of the same name in another module is no view of the caret's procedure; more than ten views make the
  // view list eleven rows tall.
  for (int i = 1; i <= 13; ++i) {
    caret(QStringLiteral("G"), 2 * i);
    window().FBt_Start_Click(0);
  }
  caret(QStringLiteral("H"), 9);  // Main of H
  window().FBt_Start_Click(0);
  ASSERT_EQ(View().MMn_CVwMd, QStringLiteral("H"));
  caret(QStringLiteral("Module1"), 14);
  window().Dsp_Hst_Viw();
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 15);
  QStringList mains;
  for (int i = 1; i <= list->ListItems().Count(); ++i)
    if (list->ListItems().Item(i).Text().startsWith(QStringLiteral(" Main"))) mains << list->ListItems().Item(i).Text();
  EXPECT_EQ(mains, QStringList({QStringLiteral(" Main"), QStringLiteral(" Main★")}));
  // Ten rows are shown whole and the rest scroll.
  EXPECT_GE(list->Height(), 11 * list->ListItems().Item(1).Height() - 15);
  EXPECT_LT(list->Height(), 12 * list->ListItems().Item(1).Height());
}

// At the window's opening width a past procedure whose names are wider than the room beside the arrow makes the
// history list scroll across: the scroll bar then takes its own height below the rows, and the one row stays whole
// above it.
TEST_F(ControlWindowTest, ARowOfThePastProceduresStaysWholeAboveTheBarThatScrollsTheListAcross) {
  const QString module = QStringLiteral("CustomerOrderLinesAndDiscounts");
  const QString name = QStringLiteral("RecalculateTheOpenOrderLinesOfEveryCustomerBeforeAnyDiscountIsApplied");
  load({{QStringLiteral("Module1"), 1, QString::fromUtf8(kModule1)},
        {module, 1, QStringLiteral("Sub %1()\r\nEnd Sub\r\n").arg(name)}});
  caret(QStringLiteral("Module1"), 14);
  window().FBt_Start_Click(0);
  ASSERT_EQ(View().MMn_CVwMm, QStringLiteral("Main"));
  window().Show();
  QCoreApplication::processEvents();
  Mod_Main::MMn_CtlHs->Add(module + u'.' + name, module + u'.' + name);
  auto* ddl = window().find<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
  window().Dsp_DDL_Viw();
  ASSERT_TRUE(ddl->Visible());
  ASSERT_EQ(ddl->ListItems().Count(), 1);
  ddl->view()->grab();
  ASSERT_TRUE(ddl->view()->horizontalScrollBar()->isVisible()) << "the names fit: the list does not scroll across";
  EXPECT_EQ(vyxtest::lastRowCutOff(*ddl), 0);
}

// The same procedure's view listed at the window's opening width: the view list scrolls across too, and its one row
// stays whole above the bar.
TEST_F(ControlWindowTest, ARowOfTheViewListStaysWholeAboveTheBarThatScrollsTheListAcross) {
  const QString module = QStringLiteral("CustomerOrderLinesAndDiscounts");
  const QString name = QStringLiteral("RecalculateTheOpenOrderLinesOfEveryCustomerBeforeAnyDiscountIsApplied");
  load({{QStringLiteral("Module1"), 1, QString::fromUtf8(kModule1)},
        {module, 1, QStringLiteral("Sub %1()\r\nEnd Sub\r\n").arg(name)}});
  caret(module, 1);
  window().FBt_Start_Click(0);
  ASSERT_EQ(View().MMn_CVwMm, name);
  window().Show();
  QCoreApplication::processEvents();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  window().Dsp_Hst_Viw();
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 1);
  list->view()->grab();
  ASSERT_TRUE(list->view()->horizontalScrollBar()->isVisible()) << "the names fit: the list does not scroll across";
  EXPECT_EQ(vyxtest::lastRowCutOff(*list), 0);
}

// The view list of twelve views opens from its icon with its bottom edge on the icon's top, eleven row heights
// tall; in a window too low for that it is lower and scrolls, and it never covers the icon that opened it.
TEST_F(ControlWindowTest, TheViewListStandsOnItsIconAndLeavesItFreeInALowWindow) {
  Frm_Links::Dsp_Scr_Bar = [](vb::forms::Form& form) {  // the panels laid out as the connection lays them out
    Mod_Form::Dsp_Scr_Bar_Std(form);
    ::Dsp_Scr_Bar(form);
  };
  Mod_SysInf::SysInf.set(SI::ViwCn1, quint8(20));
  QString many = QStringLiteral("Option Explicit\r\n");
  for (int i = 1; i <= 12; ++i) many += QStringLiteral("Sub S%1()\r\nEnd Sub\r\n").arg(i);
  load({{QStringLiteral("Module1"), 1, QString::fromUtf8(kModule1)}, {QStringLiteral("G"), 1, many}});
  Frm_Control& f = window();
  f.Show();
  for (int i = 1; i <= 12; ++i) {
    caret(QStringLiteral("G"), 2 * i);
    f.FBt_Start_Click(0);
  }
  auto* list = f.find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  auto* icon = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Hstry"));
  struct Case {
    const char* what;
    int height;  // of the window, twips
    bool whole;  // room for eleven row heights above the icon
  } cases[] = {{"tall window", 8400, true}, {"low window", 3600, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list->setVisible(false);
    f.Move(0, 0, 9000, c.height);
    QCoreApplication::processEvents();
    ASSERT_TRUE(icon->Visible());
    vyxtest::pointAt(icon->widget());
    ASSERT_TRUE(list->Visible());
    ASSERT_EQ(list->ListItems().Count(), 12);
    const int row = list->ListItems().Item(1).Height();
    EXPECT_NEAR(list->Top() + list->Height(), icon->Top(), 15);
    EXPECT_LE(list->Top() + list->Height(), icon->Top());
    if (c.whole) {
      EXPECT_GE(list->Height(), 11 * row - 15);
      EXPECT_LT(list->Height(), 12 * row);
    } else {
      EXPECT_LT(icon->Top(), 11 * row);
      EXPECT_EQ(list->Top(), 0);
      EXPECT_GE(list->Height(), 2 * row);
    }
  }
}

// A window dragged to 1500 twips or lower is raised to 260 pixels; the raise is a resize of its own, which the window
// turns away while its layout runs, so the menus, the function toolbar and the status bar stay hidden until the
// user's next resize, which shows them again.
TEST_F(ControlWindowTest, AWindowDraggedTooLowIsRaisedAndKeepsItsStripsHiddenUntilTheNextResize) {
  Frm_Links::Dsp_Scr_Bar = [](vb::forms::Form& form) {  // the panels laid out as the connection lays them out
    Mod_Form::Dsp_Scr_Bar_Std(form);
    ::Dsp_Scr_Bar(form);
  };
  Mod_SysInf::SysInf.set(SI::ScrBr, quint8(1));
  Mod_SysInf::SysInf.set(SI::WinDs1, quint8(1));
  Frm_Control& f = open();
  f.Move(0, 0, 9000, 7000);
  QCoreApplication::processEvents();
  const auto shown = [&f](const char* name) { return f.Controls.find(QLatin1String(name))->Visible(); };
  const char* strips[] = {"FMn_Func", "FMn_Window", "FMn_Help", "FTb_FncBt", "FSb_Info"};
  for (const char* n : strips) ASSERT_TRUE(shown(n)) << n;
  f.Move(0, 0, 9000, 1400);
  QCoreApplication::processEvents();
  EXPECT_EQ(f.Height(), int(260 * Frm_Shared::MMn_TwpPY));
  for (const char* n : strips) EXPECT_FALSE(shown(n)) << n;
  EXPECT_TRUE(shown("FVS_Code"));
  // The status bar's corner piece stands at the bottom of the raised window, not where the bar was before.
  const auto* corner = f.Controls.find(QStringLiteral("FPc_Coner"));
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->Top(), f.ScaleHeight() - f.Controls.find(QStringLiteral("FSb_Info"))->Height() + 30);
  f.Move(0, 0, 9000, 7000);
  QCoreApplication::processEvents();
  for (const char* n : strips) EXPECT_TRUE(shown(n)) << n;
  // The status bar keeps to the bottom of the inside, which the menu bar shown again has made lower.
  const auto* status = f.Controls.find(QStringLiteral("FSb_Info"));
  EXPECT_EQ(status->Top() + status->Height(), f.ScaleHeight());
  EXPECT_EQ(corner->Top(), status->Top() + 30);
}

// A click on a row of the view list shows that view and leaves the list open and the order as it was; Enter closes
// the list. Its menu offers to clear the checked views when a row is checked, the unchecked ones when some but not
// all are, and all of them when none is. Views of deleted procedures are listed beside the others, and only such
// views open no list. The history opens its newest procedure on Enter as it opens, not on Shift+Enter.
TEST_F(ControlWindowTest, TheViewListPicksByClickAndItsMenuFollowsTheChecks) {
  Mod_SysInf::SysInf.set(SI::AutVS, quint8(0));  // no picking by pointing
  openWithThreeViews();
  window().Show();
  QCoreApplication::processEvents();
  auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  auto rowPoint = [](vb::forms::ListView& l, int row) { return l.view()->visualRect(l.model()->index(row - 1, 0)).center(); };
  const QList<int> order = window().viewOrder();
  window().Dsp_Hst_Viw();
  ASSERT_TRUE(list->Visible());
  ASSERT_EQ(list->ListItems().Count(), 3);
  ASSERT_EQ(list->ListItems().Item(3).Text(), QStringLiteral(" Main"));
  inEventLoop([&] { QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, rowPoint(*list, 3)); });
  EXPECT_EQ(View().MMn_CVwMm, QStringLiteral("Main"));
  EXPECT_EQ(window().viewOrder(), order);
  EXPECT_TRUE(list->Visible());
  // The picked row stays current but loses its highlight.
  EXPECT_EQ(list->CurrentItem(), &list->ListItems().Item(3));
  EXPECT_FALSE(list->ListItems().Item(3).Selected());
  list->view()->setFocus();
  inEventLoop([&] { QTest::keyClick(list->view(), Qt::Key_Return); });
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(View().MMn_CVwMm, QStringLiteral("Main"));

  QStringList offered;
  QString take;  // the item to choose, if any
  vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
    offered = vyxtest::offeredItems(menu);
    for (QAction* a : menu.actions())
      if (a->isVisible() && a->text() == take) a->trigger();
  });
  const QString checkedOnes = QStringLiteral("チェックしたビューをクリア"), uncheckedOnes = QStringLiteral("未チェックのビューをクリア"),
                all = QStringLiteral("すべてのビューをクリア");
  struct Case {
    QList<int> checked;
    QStringList offered;
  };
  const Case cases[] = {{{}, {all}}, {{2}, {checkedOnes, uncheckedOnes}}, {{1, 2, 3}, {checkedOnes}}};
  auto rightClick = [&](int row) {
    inEventLoop([&] { QTest::mouseClick(list->view()->viewport(), Qt::RightButton, {}, rowPoint(*list, row)); });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checked.size());
    list->setVisible(false);
    window().Dsp_Hst_Viw();
    ASSERT_TRUE(list->Visible());
    for (const int row : c.checked) list->ListItems().Item(row).setChecked(true);
    offered.clear();
    rightClick(1);
    EXPECT_EQ(offered, c.offered);
  }
  // Clearing every view: the history then offers every procedure shown, the newest first; Enter as it opens takes
  // the first row, which is current though not highlighted; Shift+Enter does nothing.
  list->setVisible(false);
  window().Dsp_Hst_Viw();
  take = all;
  rightClick(1);
  take.clear();
  ASSERT_TRUE(View().MMn_CVwTS.isEmpty());
  auto* ddl = window().find<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
  window().Dsp_DDL_Viw();
  ASSERT_TRUE(ddl->Visible());
  ASSERT_EQ(ddl->ListItems().Count(), 3);
  ASSERT_EQ(ddl->ListItems().Item(1).Tag(), QStringLiteral("Module2.Bar"));
  ddl->view()->setFocus();
  win32::InputState::setKeyDown(win32::VK_SHIFT, true);
  inEventLoop([&] { QTest::keyClick(ddl->view(), Qt::Key_Return, Qt::ShiftModifier); });
  win32::InputState::setKeyDown(win32::VK_SHIFT, false);
  EXPECT_TRUE(View().MMn_CVwTS.isEmpty());
  ddl->view()->setFocus();
  inEventLoop([&] { QTest::keyClick(ddl->view(), Qt::Key_Return); });
  EXPECT_FALSE(ddl->Visible());
  EXPECT_EQ(View().MMn_CVwMm, QStringLiteral("Bar"));
  EXPECT_FALSE(View().MMn_CVwTS.isEmpty());

  // Bar's module removed: its view is listed with Main's; once Main's is cleared the list no longer opens.
  caret(QStringLiteral("Module1"), 14);
  window().FBt_Start_Click(0);
  vbe_->ActiveVBProject()->VBComponents().Remove(vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module2")));
  list->setVisible(false);
  window().Dsp_Hst_Viw();
  ASSERT_TRUE(list->Visible());
  QStringList rows;
  for (int i = 1; i <= list->ListItems().Count(); ++i) rows << list->ListItems().Item(i).Text();
  EXPECT_EQ(rows, QStringList({QStringLiteral(" Main★"), QStringLiteral(" Bar")}));
  list->ListItems().Item(1).setChecked(true);
  take = checkedOnes;
  rightClick(1);
  take.clear();
  list->setVisible(false);
  window().Dsp_Hst_Viw();
  EXPECT_FALSE(list->Visible());
  vb::forms::setPopupRunner({});
}

// The history takes the row a click selects: a click in a row's second cell selects nothing, so a left click there
// opens no view and a right click there offers no menu and deletes nothing; in the first cell the left click opens
// that row's procedure and the menu deletes from that row on.
TEST_F(ControlWindowTest, AClickInTheHistorysSecondCellTakesNoRowAndTheFirstCellTakesItsOwn) {
  struct Case {
    const char* name;
    int column;
    Qt::MouseButton button;
    bool menu;             // the row menu is offered
    bool opens;            // the third row's procedure is shown afterwards, else none
    int historyLeft;       // entries of the history afterwards
  };
  const Case cases[] = {
      {"left click in the second cell", 1, Qt::LeftButton, false, false, 3},
      {"right click in the second cell", 1, Qt::RightButton, false, false, 3},
      {"left click in the first cell", 0, Qt::LeftButton, false, true, 3},
      {"right click in the first cell", 0, Qt::RightButton, true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mod_SysInf::SysInf.set(SI::AutVS, quint8(0));
    openWithThreeViews();
    window().Show();
    QCoreApplication::processEvents();
    // Every view cleared: the history offers the three procedures shown, the newest first.
    auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
    window().Dsp_Hst_Viw();
    ASSERT_TRUE(list->Visible());
    vb::forms::setPopupRunner([&](QMenu& menu, const QPoint&) {
      for (QAction* a : menu.actions())
        if (a->isVisible() && a->text() == QStringLiteral("すべてのビューをクリア")) a->trigger();
    });
    inEventLoop([&] {
      QTest::mouseClick(list->view()->viewport(), Qt::RightButton, {},
                        list->view()->visualRect(list->model()->index(0, 0)).center());
    });
    ASSERT_TRUE(View().MMn_CVwTS.isEmpty());
    auto* ddl = window().find<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
    window().Dsp_DDL_Viw();
    ASSERT_TRUE(ddl->Visible());
    ASSERT_EQ(ddl->ListItems().Count(), 3);
    ASSERT_EQ(Mod_Main::MMn_CtlHs->Count(), 3);
    const QString third = ddl->ListItems().Item(3).Tag();
    ASSERT_EQ(third, Mod_Main::MMn_CtlHs->Item(3)) << "the oldest entry is the last row";
    EXPECT_EQ(vyxtest::clickCellChoosingFromItsMenu(*ddl, 3, c.column, c.button, QStringLiteral("指定行以降のリストを削除")),
              c.menu);
    EXPECT_EQ(View().MMn_CVwMm, c.opens ? third.section(u'.', 1) : QString());
    EXPECT_EQ(Mod_Main::MMn_CtlHs->Count(), c.historyLeft);
    vb::forms::Forms::Unload(QStringLiteral("Frm_Control"));
    Mod_Control::reset();
  }
}

// The scan of a procedure shows the wait cursor and puts the default one back.
TEST_F(ControlWindowTest, TheScanShowsTheWaitCursorAndRestoresIt) {
  open();
  QList<int> pointers;
  Srv_Links::setMousePointer = [&](int p) { pointers << p; };
  window().Dsp_Start_Proc(1);
  EXPECT_TRUE(pointers.contains(11));
  ASSERT_FALSE(pointers.isEmpty());
  EXPECT_EQ(pointers.last(), 0);
  Srv_Links::setMousePointer = {};
}

// A refresh that the window manager starts (its call ignores errors) still ends a failure in the failure report.
TEST_F(ControlWindowTest, ARefreshByTheWindowManagerReportsItsFailure) {
  Frm_Control& f = open();
  ASSERT_TRUE(messages.empty());
  Srv_Links::Set_Timer = [](bool) -> bool { throw vb::Error(5); };
  inEventLoop([&] { Mod_Form::Cal_Get_IFm(&f); });
  ASSERT_FALSE(messages.empty());
  EXPECT_TRUE(messages.front().text.startsWith(QStringLiteral("要求された処理を実行することができませんでした。")))
      << messages.front().text.toStdString();
}

// A failure inside a view operation names it as the place where the failure began: clearing a slot that does not exist, as
// the view list's clearing reaches it by name.
// A view's box shows the arrow pointer over its text, from the first view on and for a view made later.
TEST_F(ControlWindowTest, TheViewShowsTheArrowPointer) {
  open();
  EXPECT_EQ(box().editor()->viewport()->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(box().MousePointer(), 1);
  caret(QStringLiteral("Module2"), 6);
  window().Dsp_Start_Proc(0);
  ASSERT_NE(Mod_Control::MMn_CVwNo, 1);
  EXPECT_EQ(box().editor()->viewport()->cursor().shape(), Qt::ArrowCursor);
  QTest::mouseMove(box().editor()->viewport(), QPoint(20, 20));
  EXPECT_EQ(box().editor()->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ControlWindowTest, AFailedViewOperationNamesItselfInTheReport) {
  Frm_Control& f = open();
  ASSERT_TRUE(messages.empty());
  Error_Dis_E(QStringLiteral("Frm_Control -> FMn_LstAl_Click"), [&] { f.CallByName(QStringLiteral("Clr_Res_Viw"), {31}); });
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(Mod_Main::MMn_FstEP, QStringLiteral("Frm_Control -> Clr_Res_Viw"));  // the place the failure began
}

// A failure in the header's refresh or in the pop-up menu names that procedure in the report's call chain, under
// the handler that ended it.
TEST_F(ControlWindowTest, TheHeaderAndThePopupNameThemselvesInTheReport) {
  // The chain as the report is made.
  QStringList chain;
  Srv_Links::systemMessageBox = [&](qintptr, const QString& text, const QString&, int style) {
    messages.push_back({text, style});
    chain = Mod_Main::MMn_ErrCh;
    return 1;
  };
  Frm_Control& f = open();
  f.Show();
  ASSERT_TRUE(messages.empty());
  vb::forms::setPopupRunner([](QMenu&, const QPoint&) { throw vb::Error(5); });
  QWidget* w = box().widget();
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();
  inEventLoop([&] { QTest::mouseClick(w, Qt::RightButton, {}, QPoint(20, 10)); });
  vb::forms::setPopupRunner({});
  ASSERT_FALSE(messages.empty());
  EXPECT_TRUE(chain.contains(QStringLiteral("Frm_Control -> Dsp_PUp_Mnu"))) << chain.join(u'|').toStdString();

  // The caret's place cannot be read while the header is refreshed.
  Frm_Control& g = open();
  messages.clear();
  Mod_Main::MMn_HstKd = QStringLiteral("VB6");
  Mod_Main::MMn_TolFm = QStringLiteral("Frm_Inform");
  Srv_Links::windowOfForm = [](const QString&) -> qintptr { throw vb::Error(5); };
  Error_Dis_E(QStringLiteral("Frm_Control -> FBt_SLine_Click"), [&] { g.CallByName(QStringLiteral("Edt_Dsp_Btn")); });
  Srv_Links::windowOfForm = {};
  ASSERT_FALSE(messages.empty());
  EXPECT_TRUE(chain.contains(QStringLiteral("Frm_Control -> Edt_Dsp_Btn"))) << chain.join(u'|').toStdString();
}

// A failure while a view is built or while the view follows the caret names that procedure in the report's call
// chain, under the handler that ended it.
TEST_F(ControlWindowTest, TheViewBuildAndTheCaretFollowingNameThemselvesInTheReport) {
  QStringList chain;
  Srv_Links::systemMessageBox = [&](qintptr, const QString& text, const QString&, int style) {
    messages.push_back({text, style});
    chain = Mod_Main::MMn_ErrCh;
    return 1;
  };
  struct Case {
    const char* place;
    std::function<void(Frm_Control&)> run;
  };
  const Case cases[] = {
      {"Frm_Control -> Dsp_Start_Proc", [](Frm_Control& f) { f.Dsp_Start_Proc(0); }},
      {"Frm_Control -> Syn_Dsp_Pos", [](Frm_Control& f) { f.Syn_Dsp_Pos(false); }},
  };
  for (const Case& c : cases) {
    Frm_Control& f = open();
    f.Show();
    caret(QStringLiteral("Module2"), 6);
    messages.clear();
    chain.clear();
    // The caret's place cannot be read.
    const QString host = Mod_Main::MMn_HstKd, tool = Mod_Main::MMn_TolFm;
    Mod_Main::MMn_HstKd = QStringLiteral("VB6");
    Mod_Main::MMn_TolFm = QStringLiteral("Frm_Inform");
    Srv_Links::windowOfForm = [](const QString&) -> qintptr { throw vb::Error(5); };
    Error_Dis_E(QStringLiteral("Frm_Control -> Form_Activate"), [&] { c.run(f); });
    Srv_Links::windowOfForm = {};
    Mod_Main::MMn_HstKd = host;
    Mod_Main::MMn_TolFm = tool;
    ASSERT_FALSE(messages.empty()) << c.place;
    EXPECT_TRUE(chain.contains(QString::fromUtf8(c.place))) << c.place << ": " << chain.join(u'|').toStdString();
  }
}

TEST_F(ControlWindowTest, ARemovedModuleLeavesAnEmptyViewWithoutAFailure) {
  open();
  vbe_->ActiveVBProject()->VBComponents().Remove(vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module1")));
  caret(QStringLiteral("Module2"), 6);
  window().Dsp_Start_Proc(1);
  EXPECT_TRUE(shownLines().isEmpty());
  EXPECT_TRUE(box().Text().trimmed().isEmpty());
  EXPECT_TRUE(messages.empty());
}

TEST_F(ControlWindowTest, CopyPutsTheViewOnTheClipboard) {
  open();
  window().FMn_Clip_Click(0);
  EXPECT_TRUE(win32::Clipboard::GetRichText().startsWith(QStringLiteral("{\\rtf")));
  ASSERT_EQ(messages.size(), 1u);  // confirmed, as set by default
  EXPECT_EQ(messages.front().text.trimmed(), QStringLiteral("コピーしました。"));
  EXPECT_EQ(messages.front().style & 0x70, 64);
  Mod_SysInf::SysInf.set(SI::CClMs, quint8(0));
  Mod_SysInf::SysInf.set(SI::CCpSc, quint8(0));
  window().FMn_Clip_Click(0);
  EXPECT_TRUE(win32::Clipboard::GetText().contains(QStringLiteral("For i = 1 To n")));
  EXPECT_EQ(messages.size(), 1u);

  // The Word export puts the view's rich text on the clipboard and opens it in the word processor; no message.
  Mod_SysInf::SysInf.set(SI::CClMs, quint8(1));
  Mod_SysInf::SysInf.set(SI::CCpSc, quint8(1));
  QTemporaryDir office;
  ASSERT_TRUE(office.isValid());
  const QString writerPath = office.path() + QStringLiteral("/lowriter");
  QFile writer(writerPath);
  ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
  writer.close();
  writer.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
  Mod_SysInf::SysPth.set(store::SP::OfcFdr, office.path() + QStringLiteral("/"));
  std::vector<QStringList> started;
  const auto launcher = [&](const QString& program, const QStringList& args, const QString&) -> std::optional<qint64> {
    started.push_back(QStringList{program} + args);
    return 42;
  };
  win32::setProcessLauncher(launcher);
  window().FMn_Clip_Click(1);
  win32::setProcessLauncher({});
  EXPECT_EQ(win32::Clipboard::GetRichText(), View().MMn_CVwRT);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].first(), writerPath);
  QFile document(started[0].last());
  ASSERT_TRUE(document.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(document.readAll()), View().MMn_CVwRT);
  document.close();
  document.remove();
  EXPECT_EQ(messages.size(), 1u);

  // The clipboard held by another program: the failure is said with the information icon and Word is not started.
  win32::Clipboard::setHeldElsewhere(true);
  started.clear();
  win32::setProcessLauncher(launcher);
  for (const int index : {0, 1}) {
    SCOPED_TRACE(index);
    messages.clear();
    window().FMn_Clip_Click(index);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().text.trimmed(), QStringLiteral("コピーに失敗しました。"));
    EXPECT_EQ(messages.front().style & 0x70, 64);
  }
  win32::setProcessLauncher({});
  win32::Clipboard::setHeldElsewhere(false);
  EXPECT_TRUE(started.empty());
}

// The pop-up's build and rebuild items read as the menu always has, both with "&D"; the buttons keep "&D" and "&U".
TEST_F(ControlWindowTest, StartItemsOfThePopupAndTheButtons) {
  open();
  EXPECT_EQ(window().find<vb::forms::Menu>(QStringLiteral("FMn_Start"), 0)->Caption(), QStringLiteral("制御文表示(&D)"));
  EXPECT_EQ(window().find<vb::forms::Menu>(QStringLiteral("FMn_Start"), 1)->Caption(), QStringLiteral("表示更新(&D)"));
  EXPECT_EQ(button("FBt_Start", 1).Caption(), QStringLiteral("表示更新(&U)"));
  EXPECT_EQ(button("FBt_RevRH").Font().Size(), 12);
}

// A maximised window does not overwrite the kept rectangle; a normal one keeps its own.
TEST_F(ControlWindowTest, AMaximisedWindowKeepsTheKeptRectangle) {
  Frm_Control& f = open();
  f.Move(1500, 1200, 9000, 7000);
  QCoreApplication::processEvents();
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::CtlRct, 1), 1500.0f);
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::CtlRct, 2), 9000.0f);
  std::vector<float> kept;
  for (int i = 0; i < 4; ++i) kept.push_back(Mod_SysInf::SysInf.get(SI::CtlRct, i));
  f.setWindowState(2);
  QCoreApplication::processEvents();
  ASSERT_EQ(f.WindowState(), 2);
  vb::forms::Forms::Unload(QStringLiteral("Frm_Control"));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Mod_SysInf::SysInf.get(SI::CtlRct, i), kept[size_t(i)]) << i;
}

TEST_F(ControlWindowTest, ShortcutsNeedExactlyCtrlOrAlt) {
  open();
  caret(QStringLiteral("Module2"), 6);
  int key = 'D';
  window().KeyUp(key, 3);  // Ctrl+Shift: nothing
  EXPECT_EQ(View().MMn_CVwMm, QStringLiteral("Main"));
  window().KeyUp(key, 2);
  EXPECT_EQ(View().MMn_CVwMm, QStringLiteral("Foo"));
  key = 'P';
  window().KeyUp(key, 4);
  EXPECT_TRUE(window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"))->Visible());
  window().KeyUp(key, 4);
  EXPECT_FALSE(window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"))->Visible());
}

// Every resize takes the view-size setting again, whatever the header's button made of it since; the label of the
// shown procedure stands right-aligned under the centred label of the edited one.
TEST_F(ControlWindowTest, AResizeTakesTheViewSizeSettingAndAlignsTheRowLabels) {
  Mod_SysInf::SysInf.set(SI::CtlLMd, quint8(0));
  open();
  window().setListMode(1);
  window().Move(0, 0, 10000, 8000);
  QCoreApplication::processEvents();
  EXPECT_EQ(window().listMode(), 0);
  Label& edited = label("FLb_CurPX", 1);
  Label& shown = label("FLb_CurPX", 0);
  auto* editedBox = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_CurPX"), 1);
  auto* shownBox = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_CurPX"), 0);
  EXPECT_EQ(edited.Caption(), QStringLiteral("編集プロシージャ"));
  EXPECT_EQ(shown.Caption(), QStringLiteral("表示プロシージャ"));
  EXPECT_NEAR(edited.Left(), (editedBox->Width() - edited.Width()) / 2, 15);
  EXPECT_NEAR(edited.Top(), (editedBox->ScaleHeight() - edited.Height()) / 2, 15);
  EXPECT_NEAR(shown.Left() + shown.Width(), edited.Left() + edited.Width(), 15);
  EXPECT_NEAR(shown.Top(), (shownBox->ScaleHeight() - shown.Height()) / 2, 15);
}

// The row of the shown procedure runs from the second button's left to the drop-down mark, which stands 30 twips
// after it; a window so narrow that the row would be 100 twips or less leaves the row and the mark where they were.
TEST_F(ControlWindowTest, AHeaderTooNarrowForTheShownRowLeavesItWhereItWas) {
  open();
  auto* base = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  auto* row = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_SelMM"), 0);
  auto* mark = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_DDLIx"));
  auto* cell = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_CurPX"), 0);
  const int x0 = button("FBt_Start", 1).Left();
  bool narrowSeen = false, wideSeen = false;
  // The result area narrowed step by step: each resize of it lays the header out.
  window().Move(0, 0, 10000, 8000);
  QCoreApplication::processEvents();
  for (const int width : {9000, 4000, 2300, 2200, 2100, 1600, 6000}) {
    SCOPED_TRACE(width);
    const QRect rowBefore(row->Left(), row->Top(), row->Width(), row->Height());
    const QPoint markBefore(mark->Left(), mark->Top());
    base->setWidth(width);
    QCoreApplication::processEvents();
    const int w = base->ScaleWidth() - cell->Width() - mark->Width() - 60;
    if (w > 100) {
      wideSeen = true;
      EXPECT_EQ(QRect(row->Left(), row->Top(), row->Width(), row->Height()), QRect(x0, rowBefore.y(), w, rowBefore.height()));
      EXPECT_EQ(QPoint(mark->Left(), mark->Top()), QPoint(x0 + w + 30, row->Top()));
    } else {
      narrowSeen = true;
      EXPECT_EQ(QRect(row->Left(), row->Top(), row->Width(), row->Height()), rowBefore);
      EXPECT_EQ(QPoint(mark->Left(), mark->Top()), markBefore);
    }
  }
  EXPECT_TRUE(narrowSeen) << "no width made the row 100 twips or less";
  EXPECT_TRUE(wideSeen);
  EXPECT_TRUE(messages.empty());  // no failure report
}

// The list-size button names the setting it switches: "▲" fixed (the result area below the header), "▼" adjusted
// automatically. Its tip speaks of the view size when the window opens and of the list size after a click.
TEST_F(ControlWindowTest, TheListSizeButtonShowsItsSettingAtOpeningAndAfterAClick) {
  struct Case {
    int setting;
    QString caption, tipAtOpening, tipAfterClick;
  };
  const Case states[] = {
      {0, QStringLiteral("▼"), QStringLiteral("ビューサイズ調整を無効にします"), QStringLiteral("リストサイズ調整を無効にします")},
      {1, QStringLiteral("▲"), QStringLiteral("ビューサイズ調整を有効にします"), QStringLiteral("リストサイズ調整を有効にします")}};
  for (const Case& c : states) {
    SCOPED_TRACE(c.setting);
    Mod_SysInf::SysInf.set(SI::CtlLMd, quint8(c.setting));
    open();
    CommandButton& rev = button("FBt_RevRH");
    EXPECT_EQ(rev.Caption(), c.caption);
    EXPECT_EQ(rev.ToolTipText(), c.tipAtOpening);
    EXPECT_EQ(rev.Font().Size(), 12);
    window().FBt_RevRH_Click();
    const Case& other = states[1 - c.setting];
    EXPECT_EQ(Mod_SysInf::SysInf.get(SI::CtlLMd), other.setting);
    EXPECT_EQ(rev.Caption(), other.caption);
    EXPECT_EQ(rev.ToolTipText(), other.tipAfterClick);
    EXPECT_EQ(window().listMode(), other.setting);  // the view holds lines: the layout follows at once
    vb::forms::Forms::Unload(QStringLiteral("Frm_Control"));
    Mod_Control::reset();
  }
}

// While the view list is open, a click on the list-size button switches the setting and the button's face but leaves
// the result area where it is, and a resize meanwhile lays the panels out with the area below the header; once the
// list is closed, the button lays the area out at once.
TEST_F(ControlWindowTest, TheResultAreaKeepsStillWhileTheViewListIsOpen) {
  Connect::Wire_Hook_Links();  // the panels and the current tool window as the connection has them
  Mod_SysInf::SysInf.set(SI::CtlLMd, quint8(1));
  open();
  window().Move(0, 0, 10000, 8000);
  QCoreApplication::processEvents();
  ASSERT_FALSE(View().FLs_Result.isEmpty());
  auto* base = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
  auto* header = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_CmdBt"));
  auto* views = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
  auto* image = window().find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_RevRH"));
  ASSERT_TRUE(base && header && views && image);
  const auto below = [&] { return header->Top() + header->Height() + int(2 * Frm_Shared::MMn_TwpPY); };
  ASSERT_EQ(base->Top(), below());
  const auto click = [&] { inEventLoop([&] { QTest::mouseClick(image->widget(), Qt::LeftButton); }); };
  const auto ctrlP = [&] {
    int key = 'P';
    window().KeyUp(key, 2);
  };
  ctrlP();
  ASSERT_TRUE(views->Visible());
  click();
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::CtlLMd), 0);
  EXPECT_EQ(button("FBt_RevRH").Caption(), QStringLiteral("▼"));
  EXPECT_TRUE(views->Visible());
  EXPECT_EQ(base->Top(), below());
  window().Move(0, 0, 10500, 8500);
  QCoreApplication::processEvents();
  ASSERT_TRUE(views->Visible());
  EXPECT_EQ(base->Top(), below());
  ctrlP();
  ASSERT_FALSE(views->Visible());
  click();
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::CtlLMd), 1);
  EXPECT_EQ(base->Top(), below());
  click();
  EXPECT_EQ(Mod_SysInf::SysInf.get(SI::CtlLMd), 0);
  EXPECT_EQ(base->Top(), header->Top());
}

// A layout made while the view list is open leaves the result area below the header; once the list is closed by
// its key, the pointer in the result area enlarges the area over the header, and every view's box then fills it
// down to the status bar, the current one shortened by the code-changed banner, which stands at the area's bottom.
// The layout is made by the list-size button's click (turning automatic sizing on) or by a resize of the window.
TEST_F(ControlWindowTest, TheViewsFillTheAreaEnlargedAfterALayoutMadeWhileTheViewListWasOpen) {
  Connect::Wire_Hook_Links();  // the panels and the current tool window as the connection has them
  struct Case {
    const char* layout;
    int setting;  // before the layout
  };
  for (const Case& c : {Case{"list-size button", 1}, Case{"window resize", 0}}) {
    SCOPED_TRACE(c.layout);
    Mod_SysInf::SysInf.set(SI::CtlLMd, quint8(c.setting));
    caret(QStringLiteral("Module1"), 14);
    openWithThreeViews();
    window().Move(0, 0, 10000, 8000);
    QCoreApplication::processEvents();
    QString stamp = QStringLiteral("991231235959");  // the shown procedure changed after the build
    Prc_Upd_Inf(2, 2, View().MMn_CVwMd + u'.' + View().MMn_CVwMm, stamp);
    window().Edt_Dsp_Btn();
    auto* base = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
    auto* header = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_CmdBt"));
    auto* banner = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_ChgMM"));
    auto* views = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
    auto* image = window().find<vb::forms::PictureBox>(QStringLiteral("IB_FBt_RevRH"));
    ASSERT_TRUE(base && header && banner && views && image);
    ASSERT_TRUE(banner->Visible());
    const auto ctrlP = [&] { inEventLoop([&] { QTest::keyClick(box().editor(), Qt::Key_P, Qt::ControlModifier); }); };
    ctrlP();
    ASSERT_TRUE(views->Visible());
    if (c.setting == 1) {
      inEventLoop([&] { QTest::mouseClick(image->widget(), Qt::LeftButton); });
    } else {
      window().Move(0, 0, 10500, 8500);
      QCoreApplication::processEvents();
    }
    ASSERT_EQ(Mod_SysInf::SysInf.get(SI::CtlLMd), 0);
    ASSERT_TRUE(views->Visible());
    ASSERT_GT(base->Top(), header->Top());  // left below the header
    ctrlP();
    ASSERT_FALSE(views->Visible());
    // The pointer moves into the middle of the result area.
    win32::RECT r{};
    win32::GetWindowRect(box().hWnd(), r);
    win32::InputState::setCursor({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    win32::MSG move;
    move.hwnd = box().hWnd();
    move.message = win32::WM_MOUSEMOVE;
    WRec_Rcv_MMove(move);
    ASSERT_EQ(base->Top(), header->Top());  // enlarged over the header
    int loaded = 0;
    for (int v = 1; v <= Mod_Control::MMn_CVwCt; ++v) {
      if (!Mod_Control::MMn_CVw[size_t(v)].MMn_CVwLd) continue;
      SCOPED_TRACE(v);
      ++loaded;
      vb::forms::RichTextBox* b = window().resultBox(v);
      ASSERT_TRUE(b);
      EXPECT_EQ(b->Top(), 0);
      EXPECT_EQ(b->Height(), base->ScaleHeight() - (v == Mod_Control::MMn_CVwNo ? banner->Height() : 0));
    }
    EXPECT_EQ(loaded, 3);
    EXPECT_TRUE(banner->Visible());
    EXPECT_EQ(banner->Top(), box().Height());
    EXPECT_EQ(banner->Top() + banner->Height(), base->ScaleHeight());
    // The view-list button stands 240 twips above the current view's bottom.
    auto* icon = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Hstry"));
    EXPECT_EQ(icon->Top() + icon->Height() + 240, base->Top() + box().Height());
    vb::forms::Forms::Unload(QStringLiteral("Frm_Control"));
    Mod_Control::reset();
  }
}

// The control-structure window's result area follows its own list-size setting, whatever the search window's is:
// with automatic sizing on, the mouse right of the list-size button brings the command strip back and the timer
// enlarges the area again once the mouse has left; with it off, neither moves the area.
TEST_F(ControlWindowTest, TheResultAreaFollowsItsOwnListSizeSettingNotTheSearchWindows) {
  features::search::install();  // the search window answers for its own list size
  struct Case {
    int control;
    int search;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.control);
    Mod_SysInf::SysInf.set(SI::CtlLMd, quint8(c.control));
    Mod_SysInf::SysInf.set(SI::SrcLMd, quint8(c.search));
    open();
    window().Move(0, 0, 10000, 8000);
    QCoreApplication::processEvents();
    Hook_Links::toolWindow = [this] {
      return Hook_Links::FormInfo{QStringLiteral("Frm_Control"), window().hWnd(), true, 0, {}, {}};
    };
    ASSERT_EQ(window().listMode(), c.control);
    win32::RECT rev{};
    win32::GetWindowRect(button("FBt_RevRH").hWnd(), rev);
    win32::InputState::setCursor({rev.right + 8, (rev.top + rev.bottom) / 2});
    Ctl_RVw_Rsz(0);
    EXPECT_EQ(window().listMode(), 1);
    win32::InputState::setCursor({-5000, -5000});
    Ctl_RVw_Rsz(2);
    EXPECT_EQ(window().listMode(), c.control);
    Hook_Links::toolWindow = nullptr;
    vb::forms::Forms::Unload(QStringLiteral("Frm_Control"));
    Mod_Control::reset();
  }
}

// The number of views is read when the window loads; only the first view has its boxes then. The view-list button
// shows while a view holds a result, with the number of such views.
TEST_F(ControlWindowTest, TheViewCountIsTakenAtLoadAndTheViewListButtonCountsTheResults) {
  for (const int count : {3, 30}) {
    SCOPED_TRACE(count);
    Mod_SysInf::SysInf.set(SI::ViwCn1, quint8(count));
    caret(QStringLiteral("Module1"), 6);  // the declarations section: the first refresh builds nothing
    window();
    EXPECT_EQ(Mod_Control::MMn_CVwCt, count);
    EXPECT_TRUE(Mod_Control::MMn_CVw[1].MMn_CVwLd);
    for (int v = 2; v <= count; ++v) EXPECT_FALSE(Mod_Control::MMn_CVw[size_t(v)].MMn_CVwLd) << v;
    auto* icon = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Hstry"));
    window().FPc_Base_Resize();
    EXPECT_FALSE(icon->Visible());
    caret(QStringLiteral("Module1"), 14);
    window().FBt_Start_Click(0);
    EXPECT_TRUE(icon->Visible());
    EXPECT_EQ(label("FLb_VewCn").Caption(), QStringLiteral("1"));
    // The number stands centred across the button, its bottom 30 twips above the button's inner bottom.
    EXPECT_NEAR(label("FLb_VewCn").Left(), (icon->ScaleWidth() - label("FLb_VewCn").Width()) / 2, 14);  // to the pixel
    EXPECT_EQ(label("FLb_VewCn").Top() + label("FLb_VewCn").Height(), icon->ScaleHeight() - 30);
    vb::forms::Forms::Unload(QStringLiteral("Frm_Control"));
    Mod_Control::reset();
  }
}

TEST_F(ControlWindowTest, ClosingHidesTheWindowWithItsViews) {
  open();
  int cancel = 0;
  window().QueryUnload(cancel, vb::forms::vbFormControlMenu);
  EXPECT_EQ(cancel, 1);
  EXPECT_FALSE(window().Visible());
  EXPECT_EQ(View().MMn_CVwMm, QStringLiteral("Main"));
  vb::forms::Forms::Unload(QStringLiteral("Frm_Control"));
  EXPECT_FALSE(Mod_Control::MMn_CVw[1].MMn_CVwLd);
}

TEST_F(ControlWindowTest, AlignReindentsAndRebuildsTheShownProcedure) {
  features::editing::install();
  loadSample(QString::fromUtf8(kModule1).replace(QStringLiteral("    For i = 1 To n"), QStringLiteral("For i = 1 To n")));
  caret(QStringLiteral("Module1"), 14);
  open();
  EXPECT_GT(outlineLine(QStringLiteral("|For i = 1 To n")), 0);
  window().FBt_Align_Click();
  EXPECT_EQ(code(QStringLiteral("Module1"))->Lines(12, 1), QStringLiteral("    For i = 1 To n"));
}

}  // namespace

namespace {

// As the window system delivers a double-click: a click, then a press, the double-click and the release.
void doubleClick(QWidget* w, QPoint at) {
  QTest::mouseClick(w, Qt::LeftButton, {}, at);
  QTest::mousePress(w, Qt::LeftButton, {}, at);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &dbl);
  QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// A point of the window's own surface, where none of its controls lies.
QPoint background(QWidget* surface) {
  for (int y = surface->height() - 1; y >= 0; --y)
    for (int x = surface->width() - 1; x >= 0; --x)
      if (!surface->childAt(QPoint(x, y))) return {x, y};
  return {-1, -1};
}

// The pointer moved onto a row of a list view, as the window system moves it.
void pointAt(vb::forms::ListView& list, int row) { ASSERT_TRUE(vyxtest::pointAtRow(list.view(), row)); }

// The refresh is safe at any time: with no active code pane, with no code window and with no project it ends
// in no failure report.
TEST_F(ControlWindowTest, RefreshWithoutAPaneACodeWindowOrAProjectIsQuiet) {
  Frm_Control& f = open();
  vbe_->setActiveCodePane(nullptr);
  inEventLoop([&] { f.Get_Inform(0); });
  code(QStringLiteral("Module1"))->CodePane()->Window()->Close();
  inEventLoop([&] { f.Get_Inform(0); });
  vbe_->VBProjects().Remove(vbe_->ActiveVBProject());
  inEventLoop([&] { f.Get_Inform(0); });
  // No module at the caret: the edited row's module reads as empty parentheses.
  inEventLoop([&] { f.Edt_Dsp_Btn(); });
  EXPECT_EQ(label("FLb_MdlNm", 1).Tag(), QString());
  EXPECT_EQ(label("FLb_MdlNm", 1).Caption(), QStringLiteral("（）"));
  EXPECT_TRUE(messages.empty()) << Mod_Main::MMn_FstEP.toStdString();
  EXPECT_TRUE(vb::forms::Forms::Find(QStringLiteral("Frm_Control")));
}

}  // namespace

// A double-click on the window's background rebuilds the current view with the options now chosen; one on the
// view itself does not.
TEST_F(ControlWindowTest, ADoubleClickOnTheBackgroundRebuildsTheView) {
  open();
  Mod_SysInf::SysInf.set(SI::CDOpt, quint8(0));
  option("FOp_State", 3).setValue(true);
  ASSERT_EQ(View().MMn_CVwSt, 0);  // waits for an update
  QWidget* surface = window().clientWidget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window().window()));
  doubleClick(box().widget(), QPoint(20, 20));
  EXPECT_EQ(View().MMn_CVwSt, 0);
  const QPoint at = background(surface);
  ASSERT_GE(at.x(), 0);
  doubleClick(surface, at);
  EXPECT_EQ(View().MMn_CVwSt, 3);
  EXPECT_TRUE(shownLines().contains(QStringLiteral("    15|'''    x = 1")));
  EXPECT_TRUE(messages.empty());
}

// Pointing at a row of the view list shows its view when the setting asks for it, and only then; the procedure
// history never selects by pointing.
TEST_F(ControlWindowTest, ViewListSelectsTheRowUnderThePointerWhenSetSo) {
  for (const int autoSelect : {1, 0}) {
    SCOPED_TRACE(autoSelect);
    Mod_SysInf::SysInf.set(SI::AutVS, quint8(autoSelect));
    caret(QStringLiteral("Module1"), 14);
    openWithThreeViews();
    const int shown = Mod_Control::MMn_CVwNo;
    auto* ddl = window().find<vb::forms::ListView>(QStringLiteral("FLv_DDLst"));
    EXPECT_FALSE(ddl->HoverSelection());
    window().Dsp_Hst_Viw();
    auto* list = window().find<vb::forms::ListView>(QStringLiteral("FLv_Hstry"));
    ASSERT_TRUE(list->Visible());
    ASSERT_EQ(list->ListItems().Count(), 3);
    ASSERT_EQ(list->ListItems().Item(3).Text(), QStringLiteral(" Main"));
    pointAt(*list, 3);
    // A row picked by pointing is current, without its highlight, like a clicked one.
    EXPECT_EQ(list->CurrentItem() == &list->ListItems().Item(3), autoSelect == 1);
    EXPECT_FALSE(list->ListItems().Item(3).Selected());
    EXPECT_EQ(View().MMn_CVwMm, autoSelect == 1 ? QStringLiteral("Main") : QStringLiteral("Bar"));
    EXPECT_EQ(Mod_Control::MMn_CVwNo == shown, autoSelect == 0);
    vb::forms::Forms::Unload(QStringLiteral("Frm_Control"));
    Mod_Control::reset();
  }
}

// A caret move far below the visible part scrolls the selected line into view with about two lines below it, one
// far above with about one line above it; a caret move the hook reports after a left-button release in the code
// window selects the line but leaves the scroll position to the box.
TEST_F(ControlWindowTest, AFarCaretMoveScrollsTheSelectedLineIntoView) {
  QString body = QStringLiteral("Option Explicit\r\nPublic Sub Long1(ByVal n As Long)\r\n");
  for (int i = 0; i < 60; ++i)
    body += QStringLiteral("    If n > %1 Then\r\n        n = n - 1\r\n    End If\r\n").arg(i);
  body += QStringLiteral("End Sub\r\n");
  load({{QStringLiteral("Module1"), 1, QString::fromUtf8(kModule1)}, {QStringLiteral("Module3"), 1, body}});
  Frm_Shared::MMn_LinHT = 240;  // the code font's line pitch, as the start-up measures it and the connection hands it on
  Mod_FormS::lineHeight = [] { return Frm_Shared::MMn_LinHT; };
  auto ifOf = [](int block) { return 3 + 3 * block; };  // the code line of the block's If
  caret(QStringLiteral("Module3"), ifOf(0));
  Frm_Control& f = window();
  f.Show();
  f.Move(0, 0, 10000, 8000);
  QCoreApplication::processEvents();
  f.FBt_Start_Click(0);
  QCoreApplication::processEvents();
  ASSERT_GT(shownLines().size(), 100);
  QTextEdit* edit = box().editor();
  ASSERT_NE(edit, nullptr);
  auto selected = [&] { return box().Text().mid(box().SelStart()).section(QStringLiteral("\r\n"), 0, 0); };
  auto selectedRect = [&] {
    QCoreApplication::processEvents();
    return edit->cursorRect(edit->textCursor());
  };
  const int view = edit->viewport()->height();
  const int h = selectedRect().height();
  ASSERT_GT(h, 0);
  ASSERT_LT(2 * view, int(shownLines().size()) * h);  // the outline is far taller than the box

  caret(QStringLiteral("Module3"), ifOf(50));
  f.Get_Inform(0);
  EXPECT_TRUE(selected().endsWith(QStringLiteral("If n > 50 Then")));
  QRect r = selectedRect();
  EXPECT_GE(r.top(), 0);
  EXPECT_GE(view - r.bottom(), h / 2) << view << " " << r.bottom() << " " << h;
  EXPECT_LE(view - r.bottom(), 3 * h + h / 2) << view << " " << r.bottom() << " " << h;

  // After a left-button release in the code window the line is selected and the box shows it as it scrolls by
  // itself; a refresh then moves it to the top with about one line above it.
  caret(QStringLiteral("Module3"), ifOf(5));
  f.Syn_Dsp_Pos(true);
  EXPECT_TRUE(selected().endsWith(QStringLiteral("If n > 5 Then")));
  r = selectedRect();
  EXPECT_GE(r.top(), 0);
  EXPECT_LE(r.bottom(), view);

  f.Get_Inform(0);
  r = selectedRect();
  EXPECT_TRUE(selected().endsWith(QStringLiteral("If n > 5 Then")));
  EXPECT_GE(r.top(), 0) << r.top() << " " << h;
  EXPECT_LE(r.top(), 2 * h + h / 2) << r.top() << " " << h;
  Frm_Shared::MMn_LinHT = 0;
  Mod_FormS::lineHeight = nullptr;
}

// A long outline shows its colouring's progress as the green bar in the window's status bar, widened in tenths,
// and hides it when the view is drawn.
TEST_F(ControlWindowTest, ALongOutlineShowsItsProgressInTheStatusBar) {
  QString body = QStringLiteral("Option Explicit\r\nPublic Sub Long1(ByVal n As Long)\r\n");
  for (int i = 0; i < 150; ++i)
    body += QStringLiteral("    If n > %1 Then\r\n        n = n - 1\r\n    End If\r\n").arg(i);
  body += QStringLiteral("End Sub\r\n");
  load({{QStringLiteral("Module1"), 1, QString::fromUtf8(kModule1)}, {QStringLiteral("Module3"), 1, body}});
  caret(QStringLiteral("Module3"), 3);
  Frm_Control& f = window();
  f.Show();
  auto* status = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Status"));
  auto* prog = f.find<vb::forms::PictureBox>(QStringLiteral("FPc_Prog"));
  auto* bar = f.find<Label>(QStringLiteral("FLb_Prog"));
  struct Step {
    QString form;
    int done;
    bool shown;
    int width;
  };
  QList<Step> steps;
  const auto real = Mod_FormS::progress;
  ASSERT_TRUE(real);
  Mod_FormS::progress = [&](const QString& form, int done, int total) {
    real(form, done, total);
    steps.push_back({form, done, status->Visible(), bar->Width()});
  };
  inEventLoop([&] { QTest::mouseClick(button("FBt_Start", 0).widget(), Qt::LeftButton); });
  Mod_FormS::progress = real;
  ASSERT_GT(shownLines().size(), 300);
  ASSERT_EQ(steps.size(), 12);  // the start, ten steps and the end
  for (const Step& s : steps) EXPECT_EQ(s.form, QStringLiteral("Frm_Control"));
  EXPECT_EQ(steps.first().done, 0);
  EXPECT_TRUE(steps.first().shown);
  EXPECT_EQ(label("FLb_Status").Caption(), QStringLiteral("表示情報を編集しています"));
  EXPECT_EQ(bar->BackColor(), vb::forms::vbRGB(0, 255, 0));
  for (int i = 1; i <= 10; ++i) {
    EXPECT_TRUE(steps.at(i).shown) << i;
    EXPECT_GT(steps.at(i).width, steps.at(i - 1).width) << i;
  }
  EXPECT_GE(steps.at(10).width, prog->ScaleWidth() * 9 / 10);
  EXPECT_LE(steps.at(10).width, prog->ScaleWidth());
  EXPECT_EQ(steps.last().done, -1);
  EXPECT_FALSE(status->Visible());
}

// The code scroll bar of the tool windows stands at the window's left edge when the option puts it there, with the
// header panel and the outline beside it; with the option off the panels take the whole width.
TEST_F(ControlWindowTest, TheCodeScrollBarStandsBesideThePanels) {
  Frm_Links::Dsp_Scr_Bar = [](vb::forms::Form& form) {  // the panels laid out as the connection lays them out
    Mod_Form::Dsp_Scr_Bar_Std(form);
    ::Dsp_Scr_Bar(form);
  };
  for (const int where : {1, 0}) {
    SCOPED_TRACE(where);
    Mod_SysInf::SysInf.set(SI::ScrBr, quint8(where));
    open();
    window().Move(0, 0, 11130, 8385);
    QCoreApplication::processEvents();
    auto* bar = window().find<vb::forms::Control>(QStringLiteral("FVS_Code"));
    ASSERT_TRUE(bar);
    auto* header = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_CmdBt"));
    auto* base = window().find<vb::forms::PictureBox>(QStringLiteral("FPc_Base"));
    EXPECT_EQ(bar->Visible(), where == 1);
    if (where == 1) {
      EXPECT_GE(header->Left(), bar->Left() + bar->Width() - 15);
      EXPECT_GE(base->Left(), bar->Left() + bar->Width() - 15);
    } else {
      EXPECT_EQ(base->Left(), 30);
    }
    EXPECT_LE(base->Left() + base->Width(), window().ScaleWidth());
    vb::forms::Forms::Unload(QStringLiteral("Frm_Control"));
    Mod_Control::reset();
  }
}
