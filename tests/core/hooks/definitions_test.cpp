#include "core/hooks/definitions.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/word_at_caret.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/services/sub_position.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/input_state.h"
#include "support/project/test_project.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

const char* kModule1 =
    "Option Explicit\n"
    "Public gValue As Long\n"
    "' 色の種類\n"
    "Public Enum Color\n"
    "    Red\n"
    "    Green\n"
    "End Enum\n"
    "Type Addr\n"
    "    City As String\n"
    "End Type\n"
    "Type Person\n"
    "    Name As String\n"
    "    addr As Addr\n"
    "End Type\n"
    "Private Declare Function GetTickCount Lib \"kernel32\" _\n"
    "    () As Long\n"
    "\n"
    "Public Function Calc(base As Long) As Long\n"
    "    Dim gValue As Long\n"
    "    Dim p As Person\n"
    "    Dim c As Color\n"
    "    c = Color.Red\n"
    "    p.Name = \"a\"\n"
    "    p.addr.City = \"b\"\n"
    "    gValue = base + Module1.gValue\n"
    "    Helper\n"
    "    Calc = GetTickCount()\n"
    "End Function\n"
    "\n"
    "Private Sub Helper()\n"
    "    gValue = 1\n"
    "End Sub\n";

class Definitions : public ::testing::Test {
 protected:
  void SetUp() override {
    Mod_Main::reset();
    Mod_Ref::srv_reset();
    Srv_Links::srv_reset();
    Mod_Ref::reset();
    Hooks_Reset();
    win32::InputState::reset();
    Mod_Main::MMn_HstKd = QStringLiteral("Access");
    for (const char* k : {"As", "Long", "Dim", "Public", "Private", "Function", "Sub", "End", "Type", "Enum", "String",
                          "Declare", "Lib", "Option", "Explicit"})
      Mod_Ref::MRf_KWdBn.insert(QLatin1String(k));
    vbe_ = testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QString::fromUtf8(kModule1)},
                              {QStringLiteral("Module2"), vbe::vbext_ct_StdModule,
                               QStringLiteral("Public gValue As Long\nSub Use()\n    x = Calc(1)\nEnd Sub\n")}});
    Mod_Main::MMn_VBEOb = vbe_.get();
    ASSERT_TRUE(Get_Pgm_Inf(true));
  }
  void TearDown() override {
    Hooks_Reset();
    Mod_Ref::reset();
    Srv_Links::srv_reset();
    Mod_Main::MMn_VBEOb = nullptr;
    vbe_.reset();
  }
  // The word at a line of Module1, classified as the word finder does.
  QString at(int line, const QString& wordStart, const QString& word, const QString& qualifier = {}) {
    vbe::CodeModule* cm = vbe_->ActiveVBProject()->VBComponents().Item(QStringLiteral("Module1"))->CodeModule();
    const QString text = cm->Lines(line, 1);
    Mod_Post::MPs_SelMd = QStringLiteral("Module1");
    Mod_Ref::MRf_MdlNm = QStringLiteral("Module1");
    Mod_Ref::MRf_WrkLn = line;
    Get_CML_Inf();
    Mod_Post::MPs_SelMm = Mod_Ref::MRf_MemNm;
    Mod_Post::MPs_SelWd = word;
    Mod_Post::MPs_SelQl = qualifier;
    Mod_Post::MPs_SelIx.clear();
    Mod_Post::MPs_SrcKd = -1;
    Mod_Post::MPs_DefLn = 0;
    Q_UNUSED(text);
    Q_UNUSED(wordStart);
    QString t = Set_DCl_DSt(Mod_Post::MPs_SelMd, Mod_Post::MPs_SelMm);
    if (t.isEmpty()) {
      Mod_Post::MPs_SelKd = QStringLiteral("P");
      t = Set_Prc_DSt(Mod_Post::MPs_SelMd, Mod_Post::MPs_SelMm, QString());
    } else {
      Mod_Post::MPs_SelKd = QStringLiteral("D");
    }
    return t;
  }
  std::unique_ptr<vbe::VBE> vbe_;
};

TEST_F(Definitions, LocalHidesModuleAndQualifiedNamesTheirModule) {
  EXPECT_EQ(at(25, {}, QStringLiteral("gValue")), QStringLiteral("     Dim gValue As Long\r\n  └(Module1)\r\n"));
  EXPECT_EQ(Mod_Post::MPs_SrcKd, 0);
  EXPECT_EQ(Mod_Post::MPs_DefLn, 19);
  EXPECT_EQ(at(31, {}, QStringLiteral("gValue")), QStringLiteral(" Public gValue As Long\r\n  └(Module1)\r\n"));
  EXPECT_EQ(at(31, {}, QStringLiteral("gValue"), QStringLiteral("Module2")),
            QStringLiteral(" Public gValue As Long\r\n  └(Module2)\r\n"));
  EXPECT_EQ(Mod_Post::MPs_SrcKd, 2);
  EXPECT_EQ(Mod_Post::MPs_DefMm, QStringLiteral("%Declare"));
}

TEST_F(Definitions, ArgumentsEnumMembersAndTypeMembers) {
  EXPECT_EQ(at(25, {}, QStringLiteral("base")).left(40), QStringLiteral(" Public Function Calc(base As Long) As L"));
  EXPECT_EQ(Mod_Post::MPs_SrcKd, 0);
  EXPECT_EQ(at(22, {}, QStringLiteral("Red"), QStringLiteral("Color")),
            QStringLiteral(" ' 色の種類\r\n Public Enum Color\r\n     Red\r\n     └(Module1)\r\n"));
  EXPECT_EQ(Mod_Post::MPs_DefLn, 5);
  EXPECT_EQ(Mod_Post::MPs_DefMm, QStringLiteral("%Declare"));
  EXPECT_EQ(at(23, {}, QStringLiteral("Name"), QStringLiteral("p")),
            QStringLiteral(" Type Person\r\n     Name As String\r\n     └(Module1)\r\n"));
  EXPECT_EQ(at(24, {}, QStringLiteral("City"), QStringLiteral("addr")),
            QStringLiteral(" Type Addr\r\n     City As String\r\n     └(Module1)\r\n"));
}

TEST_F(Definitions, ProceduresAndApiDeclarations) {
  const QString helper = at(26, {}, QStringLiteral("Helper"));
  EXPECT_TRUE(helper.contains(QStringLiteral("Private Sub Helper() \r\n     gValue = 1 \r\n End Sub"))) << helper.toStdString();
  EXPECT_TRUE(helper.endsWith(QStringLiteral(" └(Module1)\r\n")));
  EXPECT_EQ(Mod_Post::MPs_SrcKd, 1);
  EXPECT_EQ(at(27, {}, QStringLiteral("GetTickCount")),
            QStringLiteral("Private Declare Function GetTickCount Lib \"kernel32\" _\r\n     () As Long\r\n  └(Module1)\r\n"));
  EXPECT_EQ(Mod_Post::MPs_SelKd, QStringLiteral("A"));
  // The caret member itself lists its calls.
  Mod_Post::MPs_SelKd = QStringLiteral("M");
  Mod_Post::MPs_SelWd = QStringLiteral("Calc");
  Set_Prc_DSt(QStringLiteral("Module1"), QStringLiteral("Calc"), QString());
  EXPECT_EQ(Mod_Post::MPs_DefCl.size(), 2);
  EXPECT_EQ(Mod_Post::MPs_SrcKd, 2);
}

TEST_F(Definitions, SearchRequestScopeFromTheDefinitionOrTheModifiers) {
  struct Case {
    QString kind;
    int srcKd;
    std::vector<int> keys;
    bool allow;
    int scope, match;
  };
  const std::vector<Case> cases = {{QStringLiteral("D"), 0, {}, true, 0, 1},
                                   {QStringLiteral("P"), 2, {win32::VK_CONTROL}, true, 0, 1},
                                   {QStringLiteral("P"), 2, {win32::VK_SHIFT}, true, 1, 1},
                                   {QStringLiteral("P"), 0, {win32::VK_MENU}, true, 2, 1},
                                   {QStringLiteral("P"), 0, {win32::VK_CONTROL, win32::VK_SHIFT}, true, 2, 1},
                                   {QStringLiteral("P"), 1, {win32::VK_CONTROL}, false, 1, 1},
                                   {QStringLiteral("C"), -1, {}, true, 1, 0}};
  for (const Case& c : cases) {
    win32::InputState::clearKeys();
    for (int k : c.keys) win32::InputState::setKeyDown(k, true);
    Mod_Post::MPs_SelKd = c.kind;
    Mod_Post::MPs_SrcKd = c.srcKd;
    Mod_Post::MPs_SelWd = QStringLiteral("w");
    Set_ASR_Cnd(c.allow);
    EXPECT_EQ(Mod_Post::MMn_ASrKd, c.scope) << c.kind.toStdString();
    EXPECT_EQ(Mod_Post::MMn_ASrSc, c.match);
    EXPECT_EQ(Mod_Post::MMn_ASrWd, QStringLiteral("w"));
  }
  win32::InputState::clearKeys();
}

}  // namespace
