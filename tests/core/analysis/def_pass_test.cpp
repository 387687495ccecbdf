// The definition pass over small modules: member order and kinds, comments, the event rule, the normalised
// code's drop rule and splitting, metrics, empty modules and the caret on a header.
#include "anl_fixture.h"

#include "core/analysis/mod_sub_store.h"

using namespace Mod_Ref;

namespace {

// Runs the whole definition pass over small in-memory projects and reads back the records it
// stores for a module. Analyse makes a one-module project the active one, runs Get_Pgm_Inf and
// returns the module's entry; tests that need a second component, or watch the editor, build the
// project themselves and call the pass directly. The entry holds tab-separated records for the
// module, its members, definitions and object variables, together with the normalised code and the
// control words. Options and the host kind are read from globals, so they are set after SetUp and
// before the pass. Tests that analyse more than once call SetUp again in between.
class DefPassTest : public anltest::AnlTest {
 protected:
  const MdlEnt& Analyse(const QString& code, int type = vbe::vbext_ct_StdModule,
                        const QString& name = QStringLiteral("Module1")) {
    // Use comes first because it installs the project that the pass reads. The reference returned
    // below points into the engine's module collection, so it should be read before the next SetUp
    // or analysis.
    Use(testproject::make({{name, type, code}}));
    Get_Pgm_Inf(false);
    return Entry(name);
  }
  // The member record of that key, "<none>" when there is none.
  static QString Member(const MdlEnt& e, const QString& member) {
    const QString* r = e.Mem.find(member);
    return r ? *r : QStringLiteral("<none>");
  }
  // Field numbers count from 0: 2 is the kind, 3 the scope, 4 the sub-kind, 5 the comment and 6
  // the first line. Then 7, 8 and 9 count code, comment and blank lines, 10 the decisions and 11
  // the deepest nesting. Declare records end at field 9.
  QString Field(const MdlEnt& e, const QString& member, int n) {
    const QString* r = e.Mem.find(member);
    // A missing member gives a visible mark instead of an empty string, since an empty field is a
    // valid result and the two must not look alike in a comparison.
    return r ? r->section(u'\t', n, n) : QStringLiteral("<none>");
  }
};

TEST_F(DefPassTest, DeclaresComeFirstWithTheLastCommentAbove) {
  const MdlEnt& e = Analyse(QStringLiteral(
      "Option Explicit\n' Timer calls\nPrivate Declare Function GetTickCount Lib \"kernel32\" () As Long\n"
      "Public Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)\nPublic Declare PtrSafe Function X Lib \"k\" () As Long\n"
      "Public Total\nSub A()\nEnd Sub\nFunction B() As Long\nEnd Function\n"));
  // Declares are listed before the "%Declare" entry, which stands for the declarations section
  // itself, and the procedures follow in source order.
  EXPECT_EQ(MemKeys(e), (QStringList{QStringLiteral("GetTickCount"), QStringLiteral("Sleep"), QStringLiteral("X"),
                                     QStringLiteral("%Declare"), QStringLiteral("A"), QStringLiteral("B")}));
  // The comment stands directly above GetTickCount alone, yet the Declares after it get it too:
  // the last comment line seen stays in force. Kind 4 marks a Declare, and field 4 is 1 for a Sub
  // and 2 for a Function.
  EXPECT_EQ(*e.Mem.find(QStringLiteral("Sleep")), QStringLiteral("Sleep\tModule1\t4\t1\t1\tTimer calls\t4\t0\t0\t0"));
  EXPECT_EQ(Member(e, QStringLiteral("X")), QStringLiteral("X\tModule1\t4\t1\t2\tTimer calls\t5\t0\t0\t0"));
  EXPECT_EQ(Field(e, QStringLiteral("GetTickCount"), 5), QStringLiteral("Timer calls"));
  EXPECT_EQ(Field(e, QStringLiteral("B"), 2), QStringLiteral("2"));
  EXPECT_EQ(Field(e, QStringLiteral("A"), 2), QStringLiteral("1"));
  // A scope word and a name alone declare a variable of the declarations section.
  EXPECT_EQ(e.Def, QStringList{QStringLiteral("Total\t1\tV\tVariant\t\t\t\tModule1\t6")});
}

// Declarations as today's modules write them: PtrSafe declares in both branches of a conditional compilation (the
// member comes from the first), one with no second branch at all, and variables named right after their scope word.
// The calls reach the reference texts and the marks, and the variables the definitions table.
TEST_F(DefPassTest, PtrSafeDeclaresAndBareVariablesAreReadAsModulesWriteThem) {
  const MdlEnt& e = Analyse(QStringLiteral(
      "Option Explicit\n"
      "' Timer calls\n"
      "#If VBA7 Then\n"
      "Private Declare PtrSafe Function GetTickCount Lib \"kernel32\" () As Long\n"
      "Private Declare PtrSafe Sub Sleep Lib \"kernel32\" (ByVal ms As Long)\n"
      "#Else\n"
      "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\n"
      "Private Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)\n"
      "#End If\n"
      "Public Declare PtrSafe Function GetDC Lib \"user32\" _\n"
      "    (ByVal hWnd As LongPtr) As LongPtr\n"
      "Public edgeCount$\n"
      "Private m$\n"
      "Global g$\n"
      "Public Total\n"
      "Sub A()\n"
      "    Total = GetTickCount\n"
      "    m = CStr(GetDC(0))\n"
      "End Sub\n"));
  // The "#Else" branch repeats two names, but each appears once here, because a name already
  // stored gets no second record.
  EXPECT_EQ(MemKeys(e), (QStringList{QStringLiteral("GetTickCount"), QStringLiteral("Sleep"), QStringLiteral("GetDC"),
                                     QStringLiteral("%Declare"), QStringLiteral("A")}));
  EXPECT_EQ(Member(e, QStringLiteral("GetTickCount")),
            QStringLiteral("GetTickCount\tModule1\t4\t2\t2\tTimer calls\t4\t0\t0\t0"));
  EXPECT_EQ(Member(e, QStringLiteral("Sleep")), QStringLiteral("Sleep\tModule1\t4\t2\t1\tTimer calls\t5\t0\t0\t0"));
  EXPECT_EQ(Member(e, QStringLiteral("GetDC")), QStringLiteral("GetDC\tModule1\t4\t1\t2\tTimer calls\t10\t0\t0\t0"));
  // The type character is removed from the name and turned into the type, and Global counts as
  // scope 1 just like Public.
  EXPECT_EQ(e.Def, (QStringList{QStringLiteral("edgeCount\t1\tV\tString\t\t\t\tModule1\t12"),
                                QStringLiteral("m\t2\tV\tString\t\t\t\tModule1\t13"),
                                QStringLiteral("g\t1\tV\tString\t\t\t\tModule1\t14"),
                                QStringLiteral("Total\t1\tV\tVariant\t\t\t\tModule1\t15")}));
  // The chart's texts and marks: both called declares are called from A, the one nobody calls is not.
  const QString calls = MRf_RefCl.find(QStringLiteral("Module1")) ? *MRf_RefCl.find(QStringLiteral("Module1")) : QString();
  // An entry names the caller after "%" and the called member after "#", both with their module,
  // and ends with a bar.
  EXPECT_TRUE(calls.contains(QStringLiteral("%Module1.A#Module1.GetTickCount|"))) << calls.toStdString();
  EXPECT_TRUE(calls.contains(QStringLiteral("%Module1.A#Module1.GetDC|"))) << calls.toStdString();
  // GetDC is called from A and gets the arrow, while nothing calls Sleep, so its mark is empty.
  EXPECT_EQ(Set_Ref_Mrk(QStringLiteral("Module1"), QStringLiteral("GetDC")), QStringLiteral("　↑"));
  EXPECT_EQ(Set_Ref_Mrk(QStringLiteral("Module1"), QStringLiteral("Sleep")), QString());
  // The definitions of the module as the definitions window lists them.
  MRf_MdlNm = QStringLiteral("Module1");
  // Set_Def_Tbl gets no module or member as an argument, so both are chosen through these globals;
  // "%Declare" selects the declarations section.
  MRf_MemNm = QStringLiteral("%Declare");
  QStringList table;
  Set_Def_Tbl(table, 0, false);
  QStringList names;
  // A row carries one character ahead of the name, which mid(1) skips before the text up to the
  // first tab is taken.
  for (const QString& t : table) names << t.mid(1).section(u'\t', 0, 0);
  EXPECT_EQ(names, (QStringList{QStringLiteral("edgeCount"), QStringLiteral("m"), QStringLiteral("g"),
                                QStringLiteral("Total")}));
}

// One declarations statement each: what it gives, as member record or definition record, and what it does not.
TEST_F(DefPassTest, AStatementOfTheDeclarationsSectionGivesItsRecord) {
  struct Case {
    const char* statement;
    QString member;      // the Declare member record, empty when none
    QString definition;  // the definition record, empty when none
  };
  // Without a scope word a Declare gets scope 1, as if it were Public. "Public WithEvents" has no
  // name after it and must leave neither a record nor a control word.
  const Case cases[] = {
      {"Public Declare PtrSafe Sub Beep Lib \"k\" ()", QStringLiteral("Beep\tModule1\t4\t1\t1\t\t1\t0\t0\t0"), {}},
      {"Declare PtrSafe Function Tick Lib \"k\" () As Long", QStringLiteral("Tick\tModule1\t4\t1\t2\t\t1\t0\t0\t0"), {}},
      {"Private Declare PtrSafe Function", {}, {}},       // no name: nothing
      {"Private Declare PtrSafe Property Get P Lib \"k\" ()", {}, {}},  // no Sub or Function: nothing
      {"Public Total", {}, QStringLiteral("Total\t1\tV\tVariant\t\t\t\tModule1\t1")},
      {"Public edgeCount$", {}, QStringLiteral("edgeCount\t1\tV\tString\t\t\t\tModule1\t1")},
      {"Private m$", {}, QStringLiteral("m\t2\tV\tString\t\t\t\tModule1\t1")},
      {"Global g&", {}, QStringLiteral("g\t1\tV\tLong\t\t\t\tModule1\t1")},
      {"Public Total ' the sum", {}, QStringLiteral("Total\t1\tV\tVariant\t\t\tthe sum\tModule1\t1")},
      {"Public WithEvents", {}, {}},
  };
  for (const Case& c : cases) {
    // The test framework calls SetUp once for the whole test, so the loop repeats it to keep one
    // case's records and settings out of the next.
    SetUp();
    const MdlEnt& e = Analyse(QString::fromUtf8(c.statement) + QStringLiteral("\nSub A()\nEnd Sub\n"));
    QStringList declares;
    for (const auto& m : e.Mem)
      if (m.item.section(u'\t', 2, 2) == u"4") declares << m.item;
    // The list was filled from members of kind 4 only, so Sub A and "%Declare" do not get in the
    // way of the comparison.
    EXPECT_EQ(declares, c.member.isEmpty() ? QStringList() : QStringList{c.member}) << c.statement;
    EXPECT_EQ(e.Def, c.definition.isEmpty() ? QStringList() : QStringList{c.definition}) << c.statement;
    // Names declared WithEvents join the control words, so a declaration without a name could
    // otherwise put an empty word there.
    EXPECT_FALSE(e.Ctl.contains(QString())) << c.statement;
  }
}

TEST_F(DefPassTest, ModuleCommentRules) {
  struct Case {
    const char* what;
    QString code;
    QString keys;
    QString comment;
  };
  const QString dflt = QStringLiteral("概要：|説明：|処理内容：");
  // With keywords set, a plain comment counts when it stands at the top before an Option line, but
  // not when a declaration follows it. A keyword line counts even after a declaration. With no
  // keywords, the first comment line counts wherever it stands.
  const Case cases[] = {
      {"first line before Option", QStringLiteral("' Import\n' more\nOption Explicit\nSub A()\nEnd Sub\n"), dflt,
       QStringLiteral("Import")},
      {"lines before a declaration", QStringLiteral("' Import\nDim x\nSub A()\nEnd Sub\n"), dflt, QString()},
      {"keyword line", QStringLiteral("Dim x\n' 概要：Import\nOption Explicit\n"), dflt, QStringLiteral("Import")},
      {"no keywords: first comment line anywhere", QStringLiteral("Dim x\n' Import\nDim y\n"), QString(),
       QStringLiteral("Import")},
      {"blanks around the keywords of the setting do not count", QStringLiteral("' 説明：Import\nOption Explicit\n"),
       QStringLiteral(" 概要： | 説明： "), QStringLiteral("Import")},
      {"a keyword in another width is not the keyword: the line is kept whole",
       QStringLiteral("' 概要:Import\nOption Explicit\n"), dflt, QStringLiteral("概要:Import")},
  };
  for (const Case& c : cases) {
    SetUp();
    // The setting is assigned after SetUp, which resets the add-in's state, and before the pass
    // that reads it.
    MRf_Opt.ModCC = c.keys;
    const MdlEnt& e = Analyse(c.code);
    // The module record holds name, type code and comment in its first three fields, so section 2
    // is the comment.
    EXPECT_EQ(e.Mdl.section(u'\t', 2, 2), c.comment) << c.what;
  }
}

TEST_F(DefPassTest, EmptyModulesHaveNoMembers) {
  const MdlEnt& e = Analyse(QString());
  // A module without any line does not even get the "%Declare" entry.
  EXPECT_EQ(e.Mem.count(), 0);
  EXPECT_TRUE(e.RCd.isEmpty());
  EXPECT_TRUE(e.CCd().isEmpty());
  EXPECT_EQ(e.Mdl, QStringLiteral("Module1\t1\t\t"));
  SetUp();
  const MdlEnt& f = Analyse(QStringLiteral("' only\n' comments\n"));
  EXPECT_EQ(MemKeys(f), QStringList{QStringLiteral("%Declare")});
  EXPECT_EQ(*f.Mem.find(QStringLiteral("%Declare")), QStringLiteral("%Declare\tModule1\t\t\t\t\t1\t0\t2\t0\t0\t0"));
}

TEST_F(DefPassTest, EventRuleInAnAccessFormModule) {
  const MdlEnt& e = Analyse(QStringLiteral(
                                "Option Compare Database\nPrivate Sub Form_Load()\nEnd Sub\nPrivate Sub Detail_Format()\nEnd Sub\n"
                                "Private Sub cmdOK_Click()\nEnd Sub\nSub Save_Current()\nEnd Sub\nSub Do_Task()\nEnd Sub\n"
                                "Sub Evt_Refresh()\nEnd Sub\nSub RefreshEvt_()\nEnd Sub\nSub MyEvt_Refresh()\nEnd Sub\n"
                                "Property Get Load_Click()\nEnd Property\nPrivate Static Function Stat_F()\nEnd Function\n"),
                            vbe::vbext_ct_Document, QStringLiteral("Form_Main"));
  EXPECT_EQ(e.Mdl, QStringLiteral("Form_Main\t81\t\tMain"));
  // Kind 0 is an event procedure. Save_Current and cmdOK_Click qualify although the module
  // declares no object called Save or cmdOK, while Do_Task stays an ordinary Sub. "Evt_" counts at
  // the start or the end of a name but not in the middle, as MyEvt_Refresh shows. The rule does
  // not reach properties and functions: Load_Click keeps kind 3 and Stat_F kind 2.
  const std::pair<QString, QString> kinds[] = {
      {QStringLiteral("Form_Load"), QStringLiteral("0")},     {QStringLiteral("Detail_Format"), QStringLiteral("0")},
      {QStringLiteral("cmdOK_Click"), QStringLiteral("0")},   {QStringLiteral("Save_Current"), QStringLiteral("0")},
      {QStringLiteral("Do_Task"), QStringLiteral("1")},       {QStringLiteral("Evt_Refresh"), QStringLiteral("0")},
      {QStringLiteral("RefreshEvt_"), QStringLiteral("0")},   {QStringLiteral("MyEvt_Refresh"), QStringLiteral("1")},
      {QStringLiteral("Load_Click(Get)"), QStringLiteral("3")}, {QStringLiteral("Stat_F"), QStringLiteral("2")},
  };
  for (const auto& [key, kind] : kinds) EXPECT_EQ(Field(e, key, 2), kind) << key.toStdString();
  // Field 4 tells the property procedures apart: 1 is Get, 2 is Let and 3 is Set.
  EXPECT_EQ(Field(e, QStringLiteral("Load_Click(Get)"), 4), QStringLiteral("1"));
}

TEST_F(DefPassTest, PropertyProceduresHaveOneRecordPerKind) {
  const MdlEnt& e = Analyse(QStringLiteral(
                                "Private mV As Long\n"
                                "' the value\nFriend Property Get Value() As Long\n  Value = mV\nEnd Property\n"
                                "Public Property Let Value(ByVal v As Long)\n  mV = v\nEnd Property\n"
                                "Property Set Obj(ByVal x As Object)\nEnd Property\n"),
                            vbe::vbext_ct_ClassModule, QStringLiteral("Class1"));
  // The suffix makes the key unique, so the Get and the Let of Value can stand side by side in the
  // collection.
  EXPECT_EQ(MemKeys(e), (QStringList{QStringLiteral("%Declare"), QStringLiteral("Value(Get)"),
                                     QStringLiteral("Value(Let)"), QStringLiteral("Obj(Set)")}));
  EXPECT_EQ(*e.Mem.find(QStringLiteral("value(get)")),
            QStringLiteral("Value(Get)\tClass1\t3\t3\t1\tthe value\t2\t3\t1\t0\t0\t0"));
  EXPECT_EQ(*e.Mem.find(QStringLiteral("Value(Let)")), QStringLiteral("Value(Let)\tClass1\t3\t1\t2\t\t6\t3\t0\t0\t0\t0"));
  EXPECT_EQ(*e.Mem.find(QStringLiteral("Obj(Set)")), QStringLiteral("Obj(Set)\tClass1\t3\t1\t3\t\t9\t2\t0\t0\t0\t0"));
  EXPECT_EQ(e.RCd, QStringLiteral("#Value(Get)\r\n00003Value = mV\r\n#Value(Let)\r\n00002mV = v\r\n#Obj(Set)\r\n"));
}

TEST_F(DefPassTest, ControlWordsFollowTheModuleType) {
  struct Case {
    int type;
    QString hostKind;
    QStringList extra;  // the words after the 76 event words (the VB6 build has none of them)
  };
  // The words depend on the kind of module and on the host: a form adds its object names, and a
  // standard module adds none. In all cases the Private WithEvents variable mT comes last, and mU,
  // declared with Dim, gives no word.
  const Case cases[] = {
      {vbe::vbext_ct_VBForm, QStringLiteral("VB6"),
       {QStringLiteral("Form"), QStringLiteral("MDIForm"), QStringLiteral("|"), QStringLiteral("mT")}},
      {vbe::vbext_ct_StdModule, QStringLiteral("VB6"), {QStringLiteral("mT")}},
      {vbe::vbext_ct_MSForm, QStringLiteral("Access"),
       {QStringLiteral("UserForm"), QStringLiteral("|"), QStringLiteral("mT")}},
      {vbe::vbext_ct_ActiveXDesigner, QStringLiteral("Access"),
       {QStringLiteral("AddinInstance"), QStringLiteral("DataReport"), QStringLiteral("mT")}},
      {vbe::vbext_ct_StdModule, QStringLiteral("Access"), {QStringLiteral("mT")}},
  };
  for (const Case& c : cases) {
    SetUp();
    // SetUp sets the host to Access, so the case's own host has to be assigned after it.
    Mod_Main::MMn_HstKd = c.hostKind;
    const MdlEnt& e = Analyse(QStringLiteral("Private WithEvents mT As Timer\nDim WithEvents mU As Timer\n"), c.type);
    if (c.hostKind == QLatin1String("VB6")) {
      // This host has no event words in front, so the list is compared whole and the checks by
      // position below are skipped.
      EXPECT_EQ(e.Ctl, c.extra) << c.type;
      continue;
    }
    EXPECT_EQ(e.Ctl.mid(76), c.extra) << c.type;
    // The first and last event words pin both ends of the block of 76, so a missing or extra word
    // shows here as well as in the tail. value() returns an empty string when the list is too
    // short, which fails the check without an index error.
    EXPECT_EQ(e.Ctl.value(0), QStringLiteral("Activate"));
    EXPECT_EQ(e.Ctl.value(75), QStringLiteral("ViewChange"));
  }
}

TEST_F(DefPassTest, NormalisedCodeDropsAndSplits) {
  const MdlEnt& e = Analyse(QStringLiteral(
      "Sub A()\n"
      "x = 1: y = 2\n"
      "s = \"a: b\"\n"
      "If x Then\nElseIf y Then\nElse\nEnd If\n"
      "#If VBA7 Then\n#Else\n#End If\n"
      "Select Case x\nCase 1\nEnd Select\n"
      "Const K = 1\n"
      "10: Foo ' trailing\n"
      "Call Bar _\n  (1, _\n  2)\n"
      "End Sub\n"));
  // A ": " inside a literal masks the statement (and does not split it); "#Else" is not the word "#".
  EXPECT_EQ(e.RCd, QStringLiteral("#A\r\n00002x = 1\r\n00002y = 2\r\n00003s = \"????\"\r\n00004If x Then\r\n"
                                  "00005ElseIf y Then\r\n00008#If VBA7 Then\r\n00009#Else\r\n00010#End If\r\n"
                                  "00011Select Case x\r\n00015Foo\r\n00016Call Bar (1, 2)\r\n"));
  // Only a first word that is exactly a dropped word drops the statement; "End With" stays.
  SetUp();
  const MdlEnt& f = Analyse(QStringLiteral(
      "Sub B()\n"
      "With x\nEnd With\nExit Sub\nExiting = 1\nFor i = 1 To 2\nNext i\nNexts = 2\nEndPoint = 3\nCases = 4\n"
      "Elsewhere = 5\nConstant = 6\n"
      "End Sub\n"));
  // The gaps at 4 and 7 are Exit Sub and Next i. Words that merely begin like a dropped one, such
  // as Exiting or Nexts, stay.
  EXPECT_EQ(f.RCd, QStringLiteral("#B\r\n00002With x\r\n00003End With\r\n00005Exiting = 1\r\n00006For i = 1 To 2\r\n"
                                  "00008Nexts = 2\r\n00009EndPoint = 3\r\n00010Cases = 4\r\n00011Elsewhere = 5\r\n"
                                  "00012Constant = 6\r\n"));
}

TEST_F(DefPassTest, CountsDecisionsAndNesting) {
  struct Case {
    const char* what;
    QString body;
    QString decCt, nstMx;
  };
  // Decisions and nesting are counted separately: a one-line If is a decision but opens no level.
  // Surplus Next lines do not take the depth below zero, so the While after two of them still
  // reaches 1. In the last case the Next sits behind a colon and closes nothing, so the level
  // opened by For is still there when Do adds the second.
  const Case cases[] = {
      {"select block", QStringLiteral("Select Case x\nCase 1\nEnd Select\n"), QStringLiteral("1"), QStringLiteral("1")},
      {"one-line if", QStringLiteral("If a Then b = 1\n"), QStringLiteral("1"), QStringLiteral("0")},
      {"for in do in if", QStringLiteral("If a Then\nDo\nFor i = 1 To 2\nNext\nLoop\nEnd If\n"), QStringLiteral("3"),
       QStringLiteral("3")},
      {"stray next", QStringLiteral("Next\nNext\nWhile x\nWend\n"), QStringLiteral("1"), QStringLiteral("1")},
      {"one-line loop never closes", QStringLiteral("For i = 1 To 2: x = i: Next\nDo\nLoop\n"), QStringLiteral("2"),
       QStringLiteral("2")},
  };
  for (const Case& c : cases) {
    SetUp();
    const MdlEnt& e = Analyse(QStringLiteral("Sub A()\n") + c.body + QStringLiteral("End Sub\n"));
    // Both counts are compared as text, since the record stores them as tab-separated fields.
    EXPECT_EQ(Field(e, QStringLiteral("A"), 10), c.decCt) << c.what;
    EXPECT_EQ(Field(e, QStringLiteral("A"), 11), c.nstMx) << c.what;
  }
}

TEST_F(DefPassTest, FunctionReturningAClassGetsAnObjectRecord) {
  Use(testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule,
                          QStringLiteral("Private Function Make() As Class1\nEnd Function\nFunction N() As Long\nEnd Function\n")},
                         {QStringLiteral("Class1"), vbe::vbext_ct_ClassModule, QString()}}));
  Get_Pgm_Inf(false);
  // F marks the result of a function, where a variable has V. The scope 2 comes from Private and
  // the 1 says that the class belongs to the project. N returns a Long and gets no record.
  EXPECT_EQ(Entry(QStringLiteral("Module1")).InV, QStringList{QStringLiteral("Make\tModule1\t2\t1\tF\tClass1")});
}

// "Static" between the scope word and the kind makes the procedure's variables static and changes nothing else: a
// function is a function (with its object record when it returns a class), a Sub a Sub, a property a property,
// whether the header begins with the scope word or with "Static".
TEST_F(DefPassTest, StaticAfterTheScopeWordKeepsTheProcedureKind) {
  struct Case {
    QString header, end, key, kind, scope;
  };
  // The last two columns are the expected kind and scope. A header that begins with Static has no
  // scope word and counts as public, scope 1.
  const Case cases[] = {
      {QStringLiteral("Private Static Function Make() As Class1"), QStringLiteral("End Function"),
       QStringLiteral("Make"), QStringLiteral("2"), QStringLiteral("2")},
      {QStringLiteral("Public Static Function Count() As Long"), QStringLiteral("End Function"),
       QStringLiteral("Count"), QStringLiteral("2"), QStringLiteral("1")},
      {QStringLiteral("Friend Static Function Size()"), QStringLiteral("End Function"), QStringLiteral("Size"),
       QStringLiteral("2"), QStringLiteral("3")},
      {QStringLiteral("Static Function Last() As Long"), QStringLiteral("End Function"), QStringLiteral("Last"),
       QStringLiteral("2"), QStringLiteral("1")},
      {QStringLiteral("Private Static Sub Tally()"), QStringLiteral("End Sub"), QStringLiteral("Tally"),
       QStringLiteral("1"), QStringLiteral("2")},
      {QStringLiteral("Public Static Property Get Total() As Long"), QStringLiteral("End Property"),
       QStringLiteral("Total(Get)"), QStringLiteral("3"), QStringLiteral("1")},
  };
  for (const Case& c : cases) {
    SetUp();
    // The module is just the header and its end line, and Class1 is part of the project in all
    // cases so that the result type of Make can be resolved.
    Use(testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, c.header + u'\n' + c.end + u'\n'},
                           {QStringLiteral("Class1"), vbe::vbext_ct_ClassModule, QString()}}));
    Get_Pgm_Inf(false);
    const MdlEnt& e = Entry(QStringLiteral("Module1"));
    EXPECT_EQ(Field(e, c.key, 2), c.kind) << c.header.toStdString();
    EXPECT_EQ(Field(e, c.key, 3), c.scope) << c.header.toStdString();
    // With an empty body the normalised code is the heading alone, so any piece of the header that
    // slipped through as a statement would show here.
    EXPECT_EQ(e.RCd, u'#' + c.key + QStringLiteral("\r\n")) << c.header.toStdString();
    // The class a static function returns is known as the type of its result.
    const QStringList objects =
        c.key == u"Make" ? QStringList{QStringLiteral("Make\tModule1\t2\t1\tF\tClass1")} : QStringList();
    EXPECT_EQ(e.InV, objects) << c.header.toStdString();
  }
}

TEST_F(DefPassTest, DeclarationsGiveDefinitionRecordsOnTheirFirstLine) {
  Use(testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule,
                          QStringLiteral("Option Explicit\n"
                                         "Private Declare Function Tick Lib \"k\" () As Long\n"
                                         "Private Const A = 1 ' one\n"
                                         "Dim p, _\n  q As Long\n"
                                         "Private WithEvents mSrc As Class1\n"
                                         "Private Sub mSrc_Fired()\nEnd Sub\n"
                                         "Private Sub mOther_Fired()\nEnd Sub\n")},
                         {QStringLiteral("Class1"), vbe::vbext_ct_ClassModule, QStringLiteral("Event Fired()\n")}}));
  Get_Pgm_Inf(false);
  const MdlEnt& e = Entry(QStringLiteral("Module1"));
  EXPECT_EQ(e.Def, (QStringList{QStringLiteral("A\t2\t6\t\t\t1\tone\tModule1\t3"),
                                QStringLiteral("p\t2\t5\tVariant\t\t\t\tModule1\t4"),
                                QStringLiteral("q\t2\t5\tLong\t\t\t\tModule1\t4"),
                                QStringLiteral("mSrc\t2\t9\tClass1\t\t\t\tModule1\t6")}));
  EXPECT_EQ(e.InV, QStringList{QStringLiteral("mSrc\tModule1\t2\t1\tV\tClass1")});
  // A Declare with no comment line above it has none; a continued statement counts each of its lines.
  EXPECT_EQ(*e.Mem.find(QStringLiteral("Tick")), QStringLiteral("Tick\tModule1\t4\t2\t2\t\t2\t0\t0\t0"));
  EXPECT_EQ(*e.Mem.find(QStringLiteral("%Declare")), QStringLiteral("%Declare\tModule1\t\t\t\t\t1\t6\t0\t0\t0\t0"));
  // A Sub named after a variable declared WithEvents is its event; another object part is not.
  EXPECT_EQ(Field(e, QStringLiteral("mSrc_Fired"), 2), QStringLiteral("0"));
  // No variable called mOther is declared, so the underscore in the name is not enough and the
  // procedure stays an ordinary Sub.
  EXPECT_EQ(Field(e, QStringLiteral("mOther_Fired"), 2), QStringLiteral("1"));
  EXPECT_TRUE(e.Ctl.contains(QStringLiteral("mSrc")));
}

// The same API declared twice (one per branch of a conditional compilation) is one member, from its first statement.
TEST_F(DefPassTest, AnApiDeclaredTwiceKeepsItsFirstRecord) {
  const MdlEnt& e = Analyse(QStringLiteral("#If Win64 Then\n' wide\nPrivate Declare Function Tick Lib \"a\" () As Long\n"
                                           "#Else\nPrivate Declare Function Tick Lib \"b\" () As Long\n#End If\n"
                                           "Sub A()\nEnd Sub\n"));
  EXPECT_EQ(MemKeys(e), (QStringList{QStringLiteral("Tick"), QStringLiteral("%Declare"), QStringLiteral("A")}));
  EXPECT_EQ(*e.Mem.find(QStringLiteral("Tick")), QStringLiteral("Tick\tModule1\t4\t2\t2\twide\t3\t0\t0\t0"));
}

TEST_F(DefPassTest, AMemberRecordCountsItsLinesAndTakesItsComment) {
  // The keywords must be in place before the pass runs, because the member comments are picked
  // while it reads the lines.
  MRf_Opt.MemCC = QStringLiteral("概要：|説明：|処理内容：");
  const MdlEnt& e = Analyse(QStringLiteral("Option Explicit\n"
                                           "' 概要：Adds up\n"
                                           "Public Sub Add()\n"
                                           "\n"
                                           "  x = 1 ' c\n"
                                           "  ' inner\n"
                                           "End Sub\n"
                                           "Private Function Note() As Long\n"
                                           "  ' just a note\n"
                                           "  ' and more\n"
                                           "End Function\n"));
  EXPECT_EQ(*e.Mem.find(QStringLiteral("Add")), QStringLiteral("Add\tModule1\t1\t1\t\tAdds up\t2\t3\t2\t1\t0\t0"));
  // Without a keyword line the first comment line of the member is its comment.
  EXPECT_EQ(*e.Mem.find(QStringLiteral("Note")),
            QStringLiteral("Note\tModule1\t2\t2\t\tjust a note\t8\t2\t2\t0\t0\t0"));
  EXPECT_EQ(e.RCd, QStringLiteral("#Add\r\n00004x = 1\r\n#Note\r\n"));
}

TEST_F(DefPassTest, CaretOnAHeaderIsMovedOffAndBack) {
  Use(testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule,
                          QStringLiteral("Dim x\nSub A(a, _\n  b)\n  x = 1\nEnd Sub\n")}}));
  vbe::CodePane* pane = Code(QStringLiteral("Module1"))->CodePane();
  // The pass looks after the caret of the active pane, so the pane has to be made active before
  // the selection is set.
  vbe_->setActiveCodePane(pane);
  std::vector<vbe::CodeSelection> seen;
  // Each change of the selection is recorded in order, which makes a move that is later undone
  // visible; comparing the caret before and after the pass would miss it.
  QObject::connect(&vbe_->notifier(), &vbe::ChangeNotifier::selectionChanged, [&](vbe::CodePane* p) {
    seen.push_back(p->GetSelection());
  });
  pane->SetSelection(3, 2, 3, 2);
  // Placing the caret is itself a change of the selection, so the list is emptied to leave the
  // pass's own moves.
  seen.clear();
  Get_Pgm_Inf(false);
  // The test stops here on a wrong count, because the next two lines index the list.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].startLine, 4);
  EXPECT_EQ(seen[1], (vbe::CodeSelection{3, 2, 3, 2}));
  // Now the caret is in the body, where it is not in the way, and the pass must leave it alone: no
  // change is reported at all.
  pane->SetSelection(4, 1, 4, 1);
  seen.clear();
  MRf_ReAnl = true;
  Get_Pgm_Inf(false);
  EXPECT_TRUE(seen.empty());
}

}  // namespace
