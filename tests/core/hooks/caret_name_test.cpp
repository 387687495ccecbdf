#include "core/hooks/caret_name.h"

#include "hook_fixture.h"
#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "platform/scripting/keyed_collection.h"
#include "platform/vbe/code_module.h"
#include "platform/win32/clipboard.h"

using namespace hooktest;

namespace {

TEST_F(HookTest, NameIsInsertedAtTheByteColumnOfTheCaret) {
  struct Case {
    const char* name;
    QString line;
    int col, endCol;
    QString row, list;
    QString expected;
    int caret;
  };
  const std::vector<Case> cases = {
      // The caret goes behind the name by its bytes: a double-byte character of the name counts two.
      {"double-byte name", QStringLiteral("x = 1"), 5, 5, QStringLiteral("金額"), QStringLiteral("FLv_Value"),
       QStringLiteral("x = 金額1"), 9},
      {"double-byte control name", QStringLiteral("a = b"), 5, 5, QStringLiteral("ラベル(0)"), QStringLiteral("FLv_Cntrl"),
       QStringLiteral("a = ラベル(0)b"), 15},
      {"double-byte before the caret", QStringLiteral("    合計 = "), 12, 12, QStringLiteral(" total "), QStringLiteral("FLv_Value"),
       QStringLiteral("    合計 = total"), 17},
      {"column 1", QStringLiteral("x = 1"), 1, 1, QStringLiteral("Value(Get)"), QStringLiteral("FLv_Value"),
       QStringLiteral("Valuex = 1"), 6},
      {"selection stays behind", QStringLiteral("a = bcd"), 5, 8, QStringLiteral("Text1(0)"), QStringLiteral("FLv_Cntrl"),
       QStringLiteral("a = Text1(0)bcd"), 14},
      {"character outside the code page kept", QStringLiteral("s = \"\u00A9\" & "), 11, 11, QStringLiteral("x"),
       QStringLiteral("FLv_Value"), QStringLiteral("s = \"\u00A9\" & x"), 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pane->CodeModule()->ReplaceLine(6, c.line);
    pane->SetSelection(6, c.col, 6, c.endCol);
    Ins_Obj_Nam(c.row, c.list, false);
    EXPECT_EQ(pane->CodeModule()->Lines(6, 1), c.expected);
    int sl, sc, el, ec;
    pane->GetSelection(sl, sc, el, ec);
    EXPECT_EQ(sc, c.caret);
    EXPECT_EQ(ec, c.caret);
  }
  EXPECT_EQ(win32::Clipboard::GetText(), QStringLiteral("x"));
  Ins_Obj_Nam(QStringLiteral("   "), QStringLiteral("FLv_Value"), false);  // nothing to insert
  EXPECT_EQ(pane->CodeModule()->Lines(6, 1), QStringLiteral("s = \"\u00A9\" & x"));
  // Only a call that asks for it moves the focus to the code window afterwards.
  for (const bool focus : {false, true}) {
    take();
    Ins_Obj_Nam(QStringLiteral("y"), QStringLiteral("FLv_Value"), focus);
    EXPECT_EQ(take().contains(QStringLiteral("Chg_Focus")), focus) << focus;
  }
}

// A name put into the code registers where it went in the change history: the line within the procedure as five
// digits and the qualified key, newest first, one item per procedure.
TEST_F(HookTest, AnInsertedNameRegistersItsPlaceInTheChangeHistory) {
  ASSERT_TRUE(::Get_Pgm_Inf(true));
  Mod_Main::MMn_PrcHs = std::make_unique<vb::KeyedCollection<QString>>();  // an empty history
  Mod_Main::MMn_HisFg = false;
  vbe::CodeModule* module = pane->CodeModule();
  const auto item = [module](int line, const char* member) {
    return QStringLiteral("%1Module1.%2")
        .arg(line - module->ProcStartLine(QString::fromUtf8(member), 0) + 1, 5, 10, QLatin1Char('0'))
        .arg(QString::fromUtf8(member));
  };
  pane->SetSelection(6, 5, 6, 5);
  Ins_Obj_Nam(QStringLiteral("x"), QStringLiteral("FLv_Value"), false);
  ASSERT_EQ(Mod_Main::MMn_PrcHs->Count(), 1);
  EXPECT_EQ(Mod_Main::MMn_PrcHs->Item(1), item(6, "Calc"));
  EXPECT_TRUE(Mod_Main::MMn_HisFg);
  pane->SetSelection(11, 5, 11, 5);
  Ins_Obj_Nam(QStringLiteral("y"), QStringLiteral("FLv_Value"), false);
  pane->SetSelection(7, 5, 7, 5);
  Ins_Obj_Nam(QStringLiteral("z"), QStringLiteral("FLv_Value"), false);
  ASSERT_EQ(Mod_Main::MMn_PrcHs->Count(), 2);
  EXPECT_EQ(Mod_Main::MMn_PrcHs->Item(1), item(7, "Calc"));
  EXPECT_EQ(Mod_Main::MMn_PrcHs->Item(2), item(11, "Helper"));
}

TEST_F(HookTest, CaretPositionNeedsTheModuleNameAsAWordOfTheCaption) {
  auto& reg = win32::WindowRegistry::instance();
  reg.setFocusWindow(code);
  reg.setCaret(code, {30, 40});
  pane->SetSelection(6, 3, 6, 5);
  Get_Crt_pos();
  EXPECT_EQ(Mod_FormS::MMn_CrtPt, (win32::POINT{10 + 30, 60 + 40}));
  // The pane keeps the selection it had.
  int sl, sc, el, ec;
  pane->GetSelection(sl, sc, el, ec);
  EXPECT_EQ((QList<int>{sl, sc, el, ec}), (QList<int>{6, 3, 6, 5}));
  // A code window of the module pushed off the screen's left edge does not end the search: a later one counts.
  reg.setRect(code, QRect(-500, 60, 800, 600));
  const HWND second = reg.registerWindow(win32::WindowSpec{QStringLiteral("VbaWindow"), pane->Window()->Caption(), ide, 0,
                                                           win32::WS_VISIBLE, 0, QRect(100, 80, 600, 400)});
  Get_Crt_pos();
  EXPECT_EQ(Mod_FormS::MMn_CrtPt, (win32::POINT{100 + 30, 80 + 40}));
  reg.unregisterWindow(second);
  reg.setCaption(code, QStringLiteral("MyModule1 (コード)"));
  Get_Crt_pos();
  EXPECT_EQ(Mod_FormS::MMn_CrtPt, (win32::POINT{0, 0}));
}

}  // namespace
