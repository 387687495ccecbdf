#include "core/hooks/list_copy.h"

#include "core/hooks/hook_links.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/form.h"
#include "platform/forms/list_view.h"
#include "platform/win32/clipboard.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

Lst_Table members() {
  Lst_Table t;
  t.headers = {QStringLiteral("プロシージャ名"), QStringLiteral(""), QStringLiteral("隠し"), QStringLiteral("行数"),
               QStringLiteral("コメント")};
  t.widths = {1500, 0, 0, 600, 2000};
  t.rows = {
      {QStringLiteral(" Calc "), QStringLiteral("C_FuncP"),
       {{QStringLiteral("x"), {}, {}, {}}, {QStringLiteral("h"), QStringLiteral("12"), {}, {}},
        {QStringLiteral("8"), {}, QStringLiteral("C_Sub"), {}}, {QStringLiteral("a, b\r\nc"), {}, {}, {}}}},
      {QStringLiteral("Helper"), QStringLiteral("NoIcon"),
       {{QStringLiteral("y"), {}, {}, {}}, {QStringLiteral("h2"), QStringLiteral("tag"), {}, {}},
        {QStringLiteral("3"), {}, {}, QStringLiteral("Mod1.xC_Func")}, {QStringLiteral("say \"hi\""), {}, {}, {}}}},
  };
  return t;
}

// The header's kind columns follow the first row's icons; a row's later kind fields follow its own cells.
TEST(ListCopy, HeaderAndRowsAlign) {
  EXPECT_EQ(Cpy_Lst_Txt(members(), QStringLiteral("T"), false, false),
            QStringLiteral("T\r\n\r\n"
                           "プロシージャ名\t種別\t隠し\t行数\t種別\tコメント\r\n"
                           "Calc\tFunction(Public)\th\t8\tSub\ta, bc\r\n"
                           "Helper\t\ttag\t3\tFunction\tsay \"hi\"\r\n"));
  // The comma separator: every TAB of a line becomes ",", a field's own comma or quote is copied as it is.
  EXPECT_EQ(Cpy_Lst_Txt(members(), QStringLiteral("T"), true, true),
            QStringLiteral("T\r\n\r\n"
                           "プロシージャ名,隠し,行数,種別,コメント\r\n"
                           "Calc,h,8,Sub,a, bc\r\n"
                           "Helper,tag,3,Function,say \"hi\"\r\n"));
  Lst_Table tabbed = members();
  tabbed.rows.resize(1);
  tabbed.rows[0].cells[3].text = QStringLiteral("x\ty");
  EXPECT_EQ(Cpy_Lst_Txt(tabbed, QStringLiteral("T"), true, true),
            QStringLiteral("T\r\n\r\nプロシージャ名,隠し,行数,種別,コメント\r\nCalc,h,8,Sub,x,y\r\n"));
  Lst_Table empty = members();
  empty.rows.clear();
  EXPECT_EQ(Cpy_Lst_Txt(empty, QStringLiteral("T"), false, false),
            QStringLiteral("T\r\n\r\nプロシージャ名\t隠し\t行数\tコメント\r\n"));
}

// The header names a kind column only where the first row's icon has a kind. Outside the definitions window every
// row still carries the first column's kind field, empty or not; a later column's kind field stands in a row only
// where that row's cell has a kind, whatever the first row had.
TEST(ListCopy, TheHeadersKindColumnsFollowTheFirstRow) {
  const auto row = [](const char* text, const char* icon, const char* cell, const char* cellIcon) {
    return Lst_Table::Row{QString::fromUtf8(text), QString::fromUtf8(icon),
                          {{QString::fromUtf8(cell), {}, QString::fromUtf8(cellIcon), {}}}};
  };
  struct Case {
    const char* what;
    std::vector<Lst_Table::Row> rows;
    bool valueWindow;
    const char* copy;  // after the title line and the blank line
  };
  const Case cases[] = {
      {"first row without a kind, second with one",
       {row("A", "NoIcon", "M1", ""), row("B", "C_Sub", "M2", "")},
       false,
       "名前\tモジュール名\r\nA\t\tM1\r\nB\tSub\tM2\r\n"},
      {"a later column with a kind in the second row only",
       {row("A", "", "M1", ""), row("B", "", "C1", "C_Class")},
       true,
       "名前\tモジュール名\r\nA\tM1\r\nB\tC1\tClass\r\n"},
      {"a later column with a kind in the first row only",
       {row("A", "C_Sub", "M1", "C_Module"), row("B", "NoIcon", "M2", "")},
       false,
       "名前\t種別\tモジュール名\t種別\r\nA\tSub\tM1\tModule\r\nB\t\tM2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lst_Table t;
    t.headers = {QStringLiteral("名前"), QStringLiteral("モジュール名")};
    t.widths = {1500, 1500};
    t.rows = c.rows;
    EXPECT_EQ(Cpy_Lst_Txt(t, QStringLiteral("T"), c.valueWindow, false),
              QStringLiteral("T\r\n\r\n") + QString::fromUtf8(c.copy));
  }
}

// A list view as the member list shows it: a row under a row of the same module shows "|" with a plain icon, and
// its copy still names the module's kind; a mark cell keeps its ideographic space, only blanks are trimmed.
TEST(ListCopy, RepeatedModuleCellsCopyTheModulesKind) {
  vb::forms::Form form(QStringLiteral("Frm_List"));
  auto& lv = form.add<vb::forms::ListView>(QStringLiteral("FLv_Membr"));
  lv.ColumnHeaders().Add({}, {}, QStringLiteral("プロシージャ名"), 1500);
  lv.ColumnHeaders().Add({}, {}, QStringLiteral("参照"), 600);
  lv.ColumnHeaders().Add({}, {}, QStringLiteral("モジュール名"), 1500);
  struct Row {
    const char* name;
    const char* icon;
    const char* mark;
    const char* module;
    const char* moduleIcon;
  };
  const Row rows[] = {{"Calc", "C_FuncP", "　↑", "Module1", "C_Module"},
                      {"Helper", "C_Sub", "↓", "|", "C_NoDef"},
                      {"Class_Initialize", "C_Sub", " ↓↑ ", "Class1", "C_Class"},
                      {"Prop", "C_PGetP", "", "|", "C_NoDef"}};
  for (const Row& r : rows) {
    auto& item = lv.ListItems().Add({}, {}, QString::fromUtf8(r.name), QString::fromUtf8(r.icon));
    item.setSubItems(1, QString::fromUtf8(r.mark));
    item.setSubItems(2, QString::fromUtf8(r.module));
    auto style = item.SubItemStyleOf(2);
    style.icon = QString::fromUtf8(r.moduleIcon);
    item.setSubItemStyle(2, style);
  }
  EXPECT_EQ(Cpy_Lst_Txt(Lst_Table_Of(lv), QStringLiteral("T"), false, false),
            QStringLiteral("T\r\n\r\n"
                           "プロシージャ名\t種別\t参照\tモジュール名\t種別\r\n"
                           "Calc\tFunction(Public)\t　↑\tModule1\tModule\r\n"
                           "Helper\tSub\t↓\t|\tModule\r\n"
                           "Class_Initialize\tSub\t↓↑\tClass1\tClass\r\n"
                           "Prop\tGet(Public)\t\t|\tClass\r\n"));
}

// The copy's messages: "コピーしました。" when the setting asks for it, "コピーに失敗しました。" when the clipboard is
// held elsewhere (the clipboard keeps what it had); both with the information icon.
TEST(ListCopy, ClipboardAndMessages) {
  Mod_SysInf::reset();
  struct Shown {
    QString text;
    int icon;
  };
  std::vector<Shown> log;
  Srv_Links::Frm_MsgBox = [&] { log.push_back({Mod_Main::MMn_MsgTx, Mod_Main::MMn_MsgIc}); };
  Srv_Links::systemMessageBox = [&](qintptr, const QString& t, const QString&, int) {
    log.push_back({t, -1});
    return 1;
  };
  Mod_Main::MMn_ConFg = true;
  QStringList pasted;
  Hook_Links::Exc_Cpy_App = [&](const QString& application) { pasted << application; };
  struct Case {
    const char* name;
    int setting;  // CClMs
    bool held;    // the clipboard is held by another program
    int excel;    // the copy goes on into a spreadsheet
    const char* message;  // nullptr: none
  };
  const Case cases[] = {{"copied, message on", 1, false, 0, "コピーしました。"},
                        {"copied, message off", 0, false, 0, nullptr},
                        {"clipboard held, message off", 0, true, 0, "コピーに失敗しました。"},
                        {"pasted into a spreadsheet: no copy message", 1, false, 1, nullptr},
                        {"clipboard held: no spreadsheet", 1, true, 1, "コピーに失敗しました。"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mod_SysInf::SysInf.set(store::SI::CClMs, quint8(c.setting));
    win32::Clipboard::SetText(QStringLiteral("old"));
    log.clear();
    pasted.clear();
    win32::Clipboard::setHeldElsewhere(c.held);
    Cpy_Lst_Inf(members(), QStringLiteral("T"), c.excel, false);
    win32::Clipboard::setHeldElsewhere(false);
    EXPECT_EQ(win32::Clipboard::GetText().startsWith(QStringLiteral("T\r\n")), !c.held);
    EXPECT_EQ(pasted, c.excel && !c.held ? QStringList{QStringLiteral("Excel")} : QStringList());
    if (!c.message) {
      EXPECT_TRUE(log.empty());
      continue;
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.front().text.trimmed(), QString::fromUtf8(c.message));
    EXPECT_EQ(log.front().icon, 4);
  }
  Hook_Links::Exc_Cpy_App = nullptr;
  Srv_Links::srv_reset();
  Mod_Main::reset();
}

// Every mark of the list windows has its tip; a text outside the table keeps the old tip; with tips off every
// mark's tip is emptied. Only the four entry points, with their exact case, count as called by the system.
TEST(ListCopy, MarkTipsAndEntryPoints) {
  Mod_SysInf::reset();
  Mod_SysInf::SysInf.set(store::SI::TlTip, 1);
  struct Mark {
    const char* mark;
    const char* tip;
  };
  const Mark marks[] = {{"★", "今回の変更があります"},
                        {"☆", "以前の変更があります"},
                        {"－", "有効な宣言がありません"},
                        {"↓", "呼出プロシージャがあります"},
                        {"　↑", "参照プロシージャがあります"},
                        {"↓↑", "呼出・参照プロシージャがあります"},
                        {"　×", "このプロシージャは使用されていない可能性があります"}};
  for (const Mark& m : marks) {
    QString tip = QStringLiteral("old");
    Set_TTp_Txt(QString::fromUtf8(m.mark), tip);
    EXPECT_EQ(tip, QString::fromUtf8(m.tip)) << m.mark;
  }
  QString tip = QStringLiteral("old");
  for (const char* other : {"x", "↑", "×", "-"}) {
    Set_TTp_Txt(QString::fromUtf8(other), tip);
    EXPECT_EQ(tip, QStringLiteral("old")) << other;
  }
  Mod_SysInf::SysInf.set(store::SI::TlTip, 0);
  for (const Mark& m : marks) {
    QString off = QStringLiteral("old");
    Set_TTp_Txt(QString::fromUtf8(m.mark), off);
    EXPECT_TRUE(off.isEmpty()) << m.mark;
  }
  for (const char* name : {"Main", "Class_Initialize", "Class_Terminate", "Auto_Open"})
    EXPECT_TRUE(Chk_NRf_Mem(QLatin1String(name))) << name;
  for (const char* name : {"main", "MAIN", "Class_initialize", "Auto_Close", "Form_Load", ""})
    EXPECT_FALSE(Chk_NRf_Mem(QLatin1String(name))) << name;
}

}  // namespace
