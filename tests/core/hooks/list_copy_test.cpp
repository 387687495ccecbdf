#include "core/hooks/list_copy.h"

#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"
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

// Header and rows keep the same columns: a kind column exists when any row has a kind there.
TEST(ListCopy, HeaderAndRowsAlign) {
  EXPECT_EQ(Cpy_Lst_Txt(members(), QStringLiteral("T"), false, false),
            QStringLiteral("T\r\n\r\n"
                           "プロシージャ名\t種別\t隠し\t行数\t種別\tコメント\r\n"
                           "Calc\tFunction(Public)\th\t8\tSub\ta, bc\r\n"
                           "Helper\t\ttag\t3\tFunction\tsay \"hi\"\r\n"));
  EXPECT_EQ(Cpy_Lst_Txt(members(), QStringLiteral("T"), true, true),
            QStringLiteral("T\r\n\r\n"
                           "プロシージャ名,隠し,行数,種別,コメント\r\n"
                           "Calc,h,8,Sub,\"a, bc\"\r\n"
                           "Helper,tag,3,Function,\"say \"\"hi\"\"\"\r\n"));
  Lst_Table empty = members();
  empty.rows.clear();
  EXPECT_EQ(Cpy_Lst_Txt(empty, QStringLiteral("T"), false, false),
            QStringLiteral("T\r\n\r\nプロシージャ名\t隠し\t行数\tコメント\r\n"));
}

TEST(ListCopy, ClipboardAndMessages) {
  Mod_SysInf::reset();
  QStringList log;
  Srv_Links::Frm_MsgBox = [&] { log << Mod_Main::MMn_MsgTx; };
  Srv_Links::systemMessageBox = [&](qintptr, const QString& t, const QString&, int) {
    log << t;
    return 1;
  };
  Mod_Main::MMn_ConFg = true;
  for (int msg : {1, 0}) {
    Mod_SysInf::SysInf.set(store::SI::CClMs, quint8(msg));
    log.clear();
    Cpy_Lst_Inf(members(), QStringLiteral("T"), 0, false);
    EXPECT_TRUE(win32::Clipboard::GetText().startsWith(QStringLiteral("T\r\n")));
    EXPECT_EQ(log.size(), msg);
  }
  Srv_Links::srv_reset();
  Mod_Main::reset();
}

TEST(ListCopy, MarkTipsAndEntryPoints) {
  Mod_SysInf::reset();
  Mod_SysInf::SysInf.set(store::SI::TlTip, 1);
  QString tip = QStringLiteral("old");
  Set_TTp_Txt(QStringLiteral("　↑"), tip);
  EXPECT_EQ(tip, QStringLiteral("参照プロシージャがあります"));
  Set_TTp_Txt(QStringLiteral("x"), tip);
  EXPECT_EQ(tip, QStringLiteral("参照プロシージャがあります"));
  Mod_SysInf::SysInf.set(store::SI::TlTip, 0);
  Set_TTp_Txt(QStringLiteral("★"), tip);
  EXPECT_TRUE(tip.isEmpty());
  EXPECT_TRUE(Chk_NRf_Mem(QStringLiteral("Main")));
  EXPECT_TRUE(Chk_NRf_Mem(QStringLiteral("Class_Terminate")));
  EXPECT_FALSE(Chk_NRf_Mem(QStringLiteral("main")));
  EXPECT_FALSE(Chk_NRf_Mem(QStringLiteral("MAIN")));
}

}  // namespace
