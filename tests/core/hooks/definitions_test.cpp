/*
 * Checks how a word in VBA code is traced to its declaration, procedure, control or module, and
 * how that result sets up a search request. A fixture builds a five-module project in memory and
 * analyses it before each test. The lookups take their input from global registers (MPs_Sel...)
 * and leave the place and scope of what they found in others (MPs_Def..., MPs_SrcKd), so a test
 * fills the first group, makes the call and then reads the second. Scope reads 0 for the
 * procedure, 1 for the module, 2 for the project and -1 when none was set.
 */
#include "core/hooks/definitions.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/hook_links.h"
#include "core/hooks/word_at_caret.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/services/sub_position.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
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

// The tests address this text by 1-based line numbers, so a line added or removed here shifts
// their expectations. Landmarks: 2 the public gValue, 5 Red, 9 City, 12 Name, 15 the API
// declaration, 18 the header of Calc, 19 its local gValue, 30 the header of Helper. gValue is
// declared twice on purpose: Calc sees its local one, Helper the one of the module.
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

// Value can be written (Let) in Class1, only set (Set) in Class2.
const char* kClass1 =
    "Option Explicit\n"
    "Public Property Get Value() As Long\n"
    "End Property\n"
    "Public Property Let Value(v As Long)\n"
    "End Property\n";
const char* kClass2 =
    "Option Explicit\n"
    "Public Property Get Value() As Object\n"
    "End Property\n"
    "Public Property Set Value(v As Object)\n"
    "End Property\n";
// Only the types of a and b are declared and no property is used, so the analysis has no call of
// Value to record for UseObj.
const char* kModule3 =
    "Option Explicit\n"
    "Sub UseObj()\n"
    "    Dim a As Class1\n"
    "    Dim b As Class2\n"
    "End Sub\n";

// Each test gets a fresh project and fresh registers. The registers are globals shared by the
// whole test program, so they are reset both before and after a test.
class Definitions : public ::testing::Test {
 protected:
  // The resets come first, because the keywords, the host kind and the project set below must
  // outlast them. The analysis comes last, when all of these are in place.
  void SetUp() override {
    Mod_Main::reset();
    Mod_Ref::srv_reset();
    Srv_Links::srv_reset();
    Mod_Ref::reset();
    Hooks_Reset();
    win32::InputState::reset();
    Mod_Main::MMn_HstKd = QStringLiteral("Access");
    for (const char* k : {"As", "Long", "Dim", "Public", "Private", "Function", "Sub", "End", "Type", "Enum", "String",
                          "Declare", "Lib", "Option", "Explicit", "Property", "Get", "Let", "Set", "Object"})
      Mod_Ref::MRf_KWdBn.insert(QLatin1String(k));
    vbe_ = testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QString::fromUtf8(kModule1)},
                              {QStringLiteral("Module2"), vbe::vbext_ct_StdModule,
                               QStringLiteral("Public gValue As Long\nSub Use()\n    x = Calc(1)\nEnd Sub\n")},
                              {QStringLiteral("Class1"), vbe::vbext_ct_ClassModule, QString::fromUtf8(kClass1)},
                              {QStringLiteral("Class2"), vbe::vbext_ct_ClassModule, QString::fromUtf8(kClass2)},
                              {QStringLiteral("Module3"), vbe::vbext_ct_StdModule, QString::fromUtf8(kModule3)}});
    // A plain pointer to the object that vbe_ owns; TearDown has to clear it before that object
    // goes.
    Mod_Main::MMn_VBEOb = vbe_.get();
    // A fatal failure here keeps the test body from running, so no test works on a project that
    // was not analysed.
    ASSERT_TRUE(Get_Pgm_Inf(true));
  }
  // The global pointer is cleared before vbe_ is released, so it never points at a destroyed
  // object.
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
    // -1 and 0 mark "not set", so a test can tell a scope or line written by this lookup from one
    // left by an earlier call.
    Mod_Post::MPs_SrcKd = -1;
    Mod_Post::MPs_DefLn = 0;
    Q_UNUSED(text);
    Q_UNUSED(wordStart);
    // Declarations are tried first, and only an empty text leads on to the procedures. A local
    // variable therefore wins over a procedure of the same name.
    QString t = Set_DCl_DSt(Mod_Post::MPs_SelMd, Mod_Post::MPs_SelMm);
    if (t.isEmpty()) {
      // The kind is set before the call because the procedure lookup may change it: for
      // GetTickCount it turns "P" into "A".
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
  // The same word in Helper, which has no local of that name, so the declaration of the module is
  // found.
  EXPECT_EQ(at(31, {}, QStringLiteral("gValue")), QStringLiteral(" Public gValue As Long\r\n  └(Module1)\r\n"));
  // The qualifier outranks the caret's own module, although Module1 has a public gValue too.
  // "%Declare" as the member stands for the declarations section.
  EXPECT_EQ(at(31, {}, QStringLiteral("gValue"), QStringLiteral("Module2")),
            QStringLiteral(" Public gValue As Long\r\n  └(Module2)\r\n"));
  EXPECT_EQ(Mod_Post::MPs_SrcKd, 2);
  EXPECT_EQ(Mod_Post::MPs_DefMm, QStringLiteral("%Declare"));
}

TEST_F(Definitions, ArgumentsEnumMembersAndTypeMembers) {
  // An argument is declared in the procedure's header, so the header is shown and the scope is the
  // procedure. The 40 characters compared are the added blank and the header up to the "L" of its
  // return type.
  EXPECT_EQ(at(25, {}, QStringLiteral("base")).left(40), QStringLiteral(" Public Function Calc(base As Long) As L"));
  EXPECT_EQ(Mod_Post::MPs_SrcKd, 0);
  // The comment line above the enum is shown with it, while Green and End Enum are left out. The
  // definition line is that of Red itself, 5, and not the enum's header at 4.
  EXPECT_EQ(at(22, {}, QStringLiteral("Red"), QStringLiteral("Color")),
            QStringLiteral(" ' 色の種類\r\n Public Enum Color\r\n     Red\r\n     └(Module1)\r\n"));
  EXPECT_EQ(Mod_Post::MPs_DefLn, 5);
  EXPECT_EQ(Mod_Post::MPs_DefMm, QStringLiteral("%Declare"));
  EXPECT_EQ(Mod_Post::MPs_SrcKd, 2);  // a public enum: the project
  EXPECT_EQ(at(23, {}, QStringLiteral("Name"), QStringLiteral("p")),
            QStringLiteral(" Type Person\r\n     Name As String\r\n     └(Module1)\r\n"));
  EXPECT_EQ(Mod_Post::MPs_SrcKd, -1);  // a member of a user type sets no scope
  EXPECT_EQ(at(24, {}, QStringLiteral("City"), QStringLiteral("addr")),
            QStringLiteral(" Type Addr\r\n     City As String\r\n     └(Module1)\r\n"));
}

TEST_F(Definitions, ProceduresAndApiDeclarations) {
  const QString helper = at(26, {}, QStringLiteral("Helper"));
  // Every line of a procedure's text ends in a blank before its line break, and the source
  // indentation grows by one blank.
  EXPECT_TRUE(helper.contains(QStringLiteral("Private Sub Helper() \r\n     gValue = 1 \r\n End Sub"))) << helper.toStdString();
  EXPECT_TRUE(helper.endsWith(QStringLiteral(" └(Module1)\r\n")));
  EXPECT_EQ(Mod_Post::MPs_SrcKd, 1);
  // The first line of an API declaration carries no added blank, unlike that of a variable. Its
  // continuation line does, so four blanks become five.
  EXPECT_EQ(at(27, {}, QStringLiteral("GetTickCount")),
            QStringLiteral("Private Declare Function GetTickCount Lib \"kernel32\" _\r\n     () As Long\r\n  └(Module1)\r\n"));
  EXPECT_EQ(Mod_Post::MPs_SelKd, QStringLiteral("A"));
  // The caret member itself lists its calls.
  Mod_Post::MPs_SelKd = QStringLiteral("M");
  Mod_Post::MPs_SelWd = QStringLiteral("Calc");
  Set_Prc_DSt(QStringLiteral("Module1"), QStringLiteral("Calc"), QString());
  EXPECT_EQ(Mod_Post::MPs_DefCl.size(), 2);
  QStringList callees;
  // An entry is a tab-separated record that starts with the name of the called procedure.
  for (const QString& call : Mod_Post::MPs_DefCl) callees << call.section(QLatin1Char('\t'), 0, 0);
  EXPECT_EQ(callees, (QStringList{QStringLiteral("Helper"), QStringLiteral("GetTickCount")}));
  EXPECT_EQ(Mod_Post::MPs_SrcKd, 2);
  // A public procedure of another module, called from the caret member: found through the calls of the project.
  Mod_Post::MPs_SelKd = QStringLiteral("P");
  Mod_Post::MPs_SelWd = QStringLiteral("Calc");
  Mod_Post::MPs_SelQl.clear();
  const QString calc = Set_Prc_DSt(QStringLiteral("Module2"), QStringLiteral("Use"), QString());
  EXPECT_TRUE(calc.contains(QStringLiteral("Public Function Calc(base As Long) As Long"))) << calc.toStdString();
  EXPECT_TRUE(calc.endsWith(QStringLiteral(" └(Module1)\r\n")));
  EXPECT_EQ(Mod_Post::MPs_DefMd, QStringLiteral("Module1"));
  EXPECT_EQ(Mod_Post::MPs_DefMm, QStringLiteral("Calc"));
  EXPECT_EQ(Mod_Post::MPs_SrcKd, 2);
}

// The caret on a procedure's own name in its header: the caret member itself (kind "M"), or from the search
// window's refresh the procedure (kind "P"); on a property's own name nothing, since its key carries "(Get)".
TEST_F(Definitions, OwnNameInTheHeader) {
  // Shows the module's code pane, makes it the active one and sets an empty selection there, so
  // start and end are the same caret position.
  auto caretAt = [&](const char* module, int line, int column) {
    vbe::CodePane* pane = vbe_->ActiveVBProject()->VBComponents().Item(QLatin1String(module))->CodeModule()->CodePane();
    pane->Show();
    vbe_->setActiveCodePane(pane);
    pane->SetSelection(line, column, line, column);
  };
  caretAt("Module1", 18, 18);  // on the "a" of Calc
  // The flag tells the two callers apart: false for the normal call, which gives kind "M", true
  // for the refresh of the search window, which gives "P" at the same caret.
  Mod_Post::MPs_SrcFg = false;
  EXPECT_TRUE(Cal_Sel_Wrd());
  EXPECT_EQ(Mod_Post::MPs_SelKd, QStringLiteral("M"));
  EXPECT_EQ(Mod_Post::MPs_SelWd, QStringLiteral("Calc"));
  EXPECT_TRUE(Mod_Post::MPs_DefTx.contains(QStringLiteral("Public Function Calc(base As Long) As Long")))
      << Mod_Post::MPs_DefTx.toStdString();
  Mod_Post::MPs_SrcFg = true;
  EXPECT_TRUE(Cal_Sel_Wrd());
  // Switched off at once, so the property case below runs as a normal call.
  Mod_Post::MPs_SrcFg = false;
  EXPECT_EQ(Mod_Post::MPs_SelKd, QStringLiteral("P"));
  EXPECT_TRUE(Mod_Post::MPs_DefTx.contains(QStringLiteral("Public Function Calc(base As Long) As Long")));
  caretAt("Class1", 2, 22);  // on the "a" of Value in "Public Property Get Value() As Long"
  // The word is "Value" but the member's key is "Value(Get)", so no match is made and the kind
  // stays empty.
  EXPECT_FALSE(Cal_Sel_Wrd());
  EXPECT_EQ(Mod_Post::MPs_SelKd, QString());
}

// obj.Value with no recorded call of a member keyed Value: an assignment finds the Let member, or the Set member
// where there is no Let; a read finds the Get member.
TEST_F(Definitions, PropertyOfATypedObjectByTheSideOfTheAssignment) {
  // The hint is "L" for the assigned side and "G" for a read; module and member are where the
  // definition must be found.
  struct Case {
    QString qualifier, hint, module, member;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("a"), QStringLiteral("L"), QStringLiteral("Class1"), QStringLiteral("Value(Let)")},
      {QStringLiteral("a"), QStringLiteral("G"), QStringLiteral("Class1"), QStringLiteral("Value(Get)")},
      {QStringLiteral("b"), QStringLiteral("L"), QStringLiteral("Class2"), QStringLiteral("Value(Set)")},
      {QStringLiteral("b"), QStringLiteral("G"), QStringLiteral("Class2"), QStringLiteral("Value(Get)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.qualifier + c.hint).toStdString());
    Mod_Post::MPs_SelKd = QStringLiteral("P");
    Mod_Post::MPs_SelWd = QStringLiteral("Value");
    Mod_Post::MPs_SelQl = c.qualifier;
    // Cleared for each case, so a result left over from the case before cannot pass as this one's.
    Mod_Post::MPs_DefMd.clear();
    Mod_Post::MPs_DefMm.clear();
    // Without a hint nothing is found, which shows that the side of the assignment is what leads
    // to the property in the next call.
    EXPECT_TRUE(Set_Prc_DSt(QStringLiteral("Module3"), QStringLiteral("UseObj"), QString()).isEmpty());
    const QString text = Set_Prc_DSt(QStringLiteral("Module3"), QStringLiteral("UseObj"), c.hint);
    EXPECT_EQ(Mod_Post::MPs_DefMd, c.module);
    EXPECT_EQ(Mod_Post::MPs_DefMm, c.member);
    EXPECT_TRUE(text.endsWith(QStringLiteral(" └(") + c.module + QStringLiteral(")\r\n"))) << text.toStdString();
    EXPECT_EQ(Mod_Post::MPs_SrcKd, 2);
  }
}

// Controls of the caret's module (the VB6 build keeps one entry per designer control), control arrays by their
// index, and a word that names a module.
TEST_F(Definitions, ControlsControlArraysAndModules) {
  // The entry is changed in place, so the lookup reads the records given here instead of those the
  // analysis made.
  Mod_Ref::MdlEnt* e = Mod_Ref::MRf_MdlCl.find(QStringLiteral("Module1"));
  ASSERT_TRUE(e);
  // The fields of a control are name, type, text, caption and tag, divided by tabs. Form_Load has
  // no tab: it is a bare event word and must not be taken for a control.
  e->Ctl = QStringList{QStringLiteral("Form_Load"), QStringLiteral("Text1\tVB.TextBox\tabc\t\t"),
                       QStringLiteral("Cmd(0)\tVB.CommandButton\t\tOK\r\nGo\t7"),
                       QStringLiteral("Cmd(1)\tVB.CommandButton\t\tCancel\t")};
  struct Case {
    const char* name;
    QString word, index, text;
    int scope;
  };
  const QString pad(10, QLatin1Char(' '));
  const QString end = QStringLiteral("  └(Module1)\r\n");
  // An index such as "(i)" cannot be settled from the code, so both elements of the array are
  // listed, with the type given only once, under the first. The line break in the caption "OK",
  // "Go" is shown as "|", and empty fields get no line. Controls have module scope (1), a module
  // has project scope (2), and a word that finds nothing leaves the -1 set before the call.
  const std::vector<Case> cases = {
      {"control without index", QStringLiteral("Text1"), {},
       QStringLiteral("  Text1\r\n") + pad + QStringLiteral("Type=TextBox\r\n") + pad + QStringLiteral("Text=\"abc\"\r\n") + end, 1},
      {"array element by number", QStringLiteral("Cmd"), QStringLiteral("(1)"),
       QStringLiteral("  Cmd(1)\r\n") + pad + QStringLiteral("Type=CommandButton\r\n") + pad +
           QStringLiteral("Caption=\"Cancel\"\r\n") + end, 1},
      {"array by a variable index", QStringLiteral("Cmd"), QStringLiteral("(i)"),
       QStringLiteral("  Cmd(0)\r\n") + pad + QStringLiteral("Type=CommandButton\r\n") + pad +
           QStringLiteral("Caption=\"OK|Go\"\r\n") + pad + QStringLiteral("Tag=\"7\"\r\n  Cmd(1)\r\n") + pad +
           QStringLiteral("Caption=\"Cancel\"\r\n") + end, 1},
      {"array name without index", QStringLiteral("Cmd"), {}, {}, -1},
      {"event word only", QStringLiteral("Form_Load"), {}, {}, -1},
      {"module", QStringLiteral("Module2"), {}, QStringLiteral("  Module2\r\n") + pad + QStringLiteral("Type=Module\r\n"), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mod_Post::MPs_SelWd = c.word;
    Mod_Post::MPs_SelIx = c.index;
    Mod_Post::MPs_SelQl.clear();
    Mod_Post::MPs_SrcKd = -1;
    EXPECT_EQ(Set_Ctl_DSt(QStringLiteral("Module1"), QStringLiteral("Calc")), c.text);
    EXPECT_EQ(Mod_Post::MPs_SrcKd, c.scope);
  }

  // A module's Caption and Tag as the host gives them; one it cannot give is left out.
  Hook_Links::componentProperty = [](const QString&, const QString& property) -> QString {
    // Only Caption gets an answer. Any other property, such as Tag, raises error 438 as a host
    // does for a property it lacks, and the lookup must go on without that line.
    if (property == QLatin1String("Caption")) return QStringLiteral("受注入力");
    throw vb::Error(438);
  };
  Mod_Post::MPs_SelWd = QStringLiteral("Module2");
  Mod_Post::MPs_SelIx.clear();
  EXPECT_EQ(Set_Ctl_DSt(QStringLiteral("Module1"), QStringLiteral("Calc")),
            QStringLiteral("  Module2\r\n") + pad + QStringLiteral("Type=Module\r\n") + pad + QStringLiteral("Caption=\"受注入力\"\r\n"));
  // The link is global, so it is taken out again before the failure below is tested.
  Hook_Links::componentProperty = nullptr;

  // A failure names the module whose controls were searched.
  Mod_Ref::MdlEnt* m2 = Mod_Ref::MRf_MdlCl.find(QStringLiteral("Module2"));
  ASSERT_TRUE(m2);
  QStringList rec = m2->Mdl.split(QLatin1Char('\t'));
  // A damaged second field in the record of Module2 makes the lookup of that module fail with an
  // error.
  rec[1] = QStringLiteral("x");
  m2->Mdl = rec.join(QLatin1Char('\t'));
  Mod_Post::MPs_SelWd = QStringLiteral("Module2");
  // Emptied first, so the entries checked below can only come from this failure.
  vb::PlaceTrail::clear();
  EXPECT_THROW(Set_Ctl_DSt(QStringLiteral("Module1"), QStringLiteral("Calc")), vb::Error);
  bool named = false;
  // The whole trail is searched, as the position of the entry is not part of the check. The entry
  // must name Module1, where the search ran, although the damaged record belongs to Module2.
  for (int i = 0; i < vb::PlaceTrail::count(); ++i)
    named |= QString::fromUtf8(vb::PlaceTrail::at(i).place) + vb::PlaceTrail::at(i).detail ==
             QStringLiteral("Mod_Post -> Set_Ctl_DSt Module1");
  EXPECT_TRUE(named);
  vb::PlaceTrail::clear();
}

// With no word at the caret the search asks for the caret member as the code writes it: a property by its name
// without the kind in its key, the declarations section by no word at all.
TEST_F(Definitions, SearchRequestForTheCaretMemberUsesItsName) {
  // Pairs of a member's key and the word to search for: "Value(Get)" loses its kind in brackets,
  // and "Calc" stays as it is.
  const std::vector<std::pair<QString, QString>> cases = {{QStringLiteral("Value(Get)"), QStringLiteral("Value")},
                                                          {QStringLiteral("Value(Let)"), QStringLiteral("Value")},
                                                          {QStringLiteral("%Declare"), QString()},
                                                          {QStringLiteral("Calc"), QStringLiteral("Calc")}};
  win32::InputState::clearKeys();
  for (const auto& [key, word] : cases) {
    Mod_Post::MPs_SelKd = QStringLiteral("M");
    Mod_Post::MPs_SelWd = key;
    Set_ASR_Cnd(false);
    EXPECT_EQ(Mod_Post::MMn_ASrWd, word) << key.toStdString();
  }
}

// A module the analysis has not seen yet has no declarations to show: the lookup finds nothing, no failure.
TEST_F(Definitions, AModuleMissingFromTheStoreHasNoDeclarations) {
  Mod_Post::MPs_SelWd = QStringLiteral("gValue");
  Mod_Post::MPs_SelQl.clear();
  // Filled beforehand, so an empty text afterwards proves that the lookup returned one.
  QString text = QStringLiteral("x");
  EXPECT_NO_THROW(text = Set_DCl_DSt(QStringLiteral("NotAnalysed"), QStringLiteral("Calc")));
  EXPECT_TRUE(text.isEmpty());
}

// A module that the analysis still names but the project no longer holds is passed over by the search for a
// member's type: the members found elsewhere still show, and a name found nowhere gives the empty text.
TEST_F(Definitions, AModuleGoneFromTheProjectIsPassedOverForMembersTypes) {
  vbe::VBComponents& parts = vbe_->ActiveVBProject()->VBComponents();
  // The module leaves the project after the analysis has run, so its entry stays in the store. The
  // assertion below makes sure of that, since the test would otherwise prove nothing.
  parts.Remove(parts.Item(QStringLiteral("Module2")));
  ASSERT_TRUE(Mod_Ref::MRf_MdlCl.find(QStringLiteral("Module2")));
  QString text;
  EXPECT_NO_THROW(text = at(24, {}, QStringLiteral("City"), QStringLiteral("addr")));
  EXPECT_EQ(text, QStringLiteral(" Type Addr\r\n     City As String\r\n     └(Module1)\r\n"));
  text = QStringLiteral("x");
  // No variable or member is called "nowhere", so neither the declarations nor the procedures give
  // a text, and the missing module must still raise no error.
  EXPECT_NO_THROW(text = at(24, {}, QStringLiteral("City"), QStringLiteral("nowhere")));
  EXPECT_TRUE(text.isEmpty());
}

// With modifiers allowed, Ctrl asks for the procedure (0), Shift for the module (1), and Alt or
// Ctrl+Shift for the project (2), whatever scope the definition had. Without a key, or when
// modifiers are not allowed, the definition's scope holds: the sixth case keeps 1 although Ctrl is
// down. A control has no scope from a definition here (-1) and gets the module, and it is the one
// kind whose match value is 0.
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
  // The search is bounded by the definition's module and member, for a control or module by the caret's.
  Mod_Post::MPs_DefMd = QStringLiteral("DefModule");
  Mod_Post::MPs_DefMm = QStringLiteral("DefMember");
  Mod_Post::MPs_SelMd = QStringLiteral("CaretModule");
  Mod_Post::MPs_SelMm = QStringLiteral("CaretMember");
  for (const Case& c : cases) {
    // Keys stay down until released, so each case starts with none pressed.
    win32::InputState::clearKeys();
    for (int k : c.keys) win32::InputState::setKeyDown(k, true);
    Mod_Post::MPs_SelKd = c.kind;
    Mod_Post::MPs_SrcKd = c.srcKd;
    Mod_Post::MPs_SelWd = QStringLiteral("w");
    Set_ASR_Cnd(c.allow);
    EXPECT_EQ(Mod_Post::MMn_ASrKd, c.scope) << c.kind.toStdString();
    EXPECT_EQ(Mod_Post::MMn_ASrSc, c.match);
    EXPECT_EQ(Mod_Post::MMn_ASrWd, QStringLiteral("w"));
    // Kind "C" takes its bounds from the caret's module and member, the other kinds from the
    // definition's. The four names differ, so a mix-up would show.
    const bool control = c.kind == QLatin1String("C");
    EXPECT_EQ(Mod_Post::MMn_ASrMd, control ? QStringLiteral("CaretModule") : QStringLiteral("DefModule"));
    EXPECT_EQ(Mod_Post::MMn_ASrMm, control ? QStringLiteral("CaretMember") : QStringLiteral("DefMember"));
  }
  // The key state is global, and a modifier left down could change the scope in a later test.
  win32::InputState::clearKeys();
}

}  // namespace
