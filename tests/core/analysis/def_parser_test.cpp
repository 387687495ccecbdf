// The definition statement parser over single statements, Type and Enum member lines and type characters.
#include "anl_fixture.h"

using namespace Mod_Ref;

namespace {

// Runs the definition parser on one statement at a time, without a full analysis pass. Parse sets
// the module name, line and statement globals, lends the parser two lists for its records and
// returns the definition records, while Regs joins the registers the parser leaves behind. The
// mode decides how far the parser goes: 9 reads the first name into the registers, 2 stores a
// record for every name, and 1 also adds object-variable records. Type members, Enum members and
// type characters have their own entry points and are called directly.
class DefParserTest : public anltest::AnlTest {
 protected:
  // Parses a statement of the declarations section of a module holding it, in the given mode.
  QStringList Parse(const QString& stmt, int mode, int line = 2) {
    // The module name and line end up in the stored records, and the line also decides the scope,
    // so both must be set before the parser runs.
    MRf_MdlNm = QStringLiteral("Module1");
    MRf_WrkLn = line;
    MRf_Sentc = stmt;
    // Both lists start empty at each call, so what a test reads afterwards comes from its latest
    // Parse alone.
    records_.clear();
    inv_.clear();
    MRf_DefCl = &records_;
    MRf_InVCl = &inv_;
    Chk_Def_Inf(mode, QString());
    // The globals point at this fixture's members, which die with the test, so they are cleared as
    // soon as the parser returns.
    MRf_DefCl = nullptr;
    MRf_InVCl = nullptr;
    return records_;
  }
  QString Regs() const {
    return QStringList{MRf_DefNm, MRf_DefSc, MRf_DefKd, MRf_DefTp, MRf_DefDm, MRf_DefVl, MRf_DefCm}.join(u'|');
  }
  QStringList records_, inv_;
};

TEST_F(DefParserTest, ReadsOneStatementIntoTheRegisters) {
  Use(testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule,
                          QStringLiteral("Option Explicit\nDim x\nPublic Sub P()\n  Static n As Long\nEnd Sub\n")},
                         {QStringLiteral("Class1"), vbe::vbext_ct_ClassModule, QString()}}));
  struct Case {
    QString stmt;
    QString regs;  // name|scope|kind|type|dims|value|comment
    int line = 2;
  };
  // In this mode the text after the equals sign of a Const is taken whole, so "1, L = 2" is the
  // value of K, and the parentheses in "(1 + 2) * 3" are not read as dimensions. An Event's
  // argument list goes into the value field, not the dims. Without a scope word, Const, Type and
  // Event get scope 2. A scope word is registered even when the rest, such as a Sub header,
  // declares no variable.
  const Case cases[] = {
      {QStringLiteral("Private Const MAX_ITEMS As Long = 100 ' limit"), QStringLiteral("MAX_ITEMS|2|6|Long||100|limit")},
      {QStringLiteral("Public Const S As String = \"a, b\""), QStringLiteral("S|1|6|String||\"a, b\"|")},
      {QStringLiteral("Const K = 1, L = 2"), QStringLiteral("K|2|6|||1, L = 2|")},
      {QStringLiteral("Private WithEvents mTimer As Timer"), QStringLiteral("mTimer|2|9|Timer|||")},
      {QStringLiteral("Public Event Changed(ByVal Value As Long)"),
       QStringLiteral("Changed|1|E|Event||(ByVal Value As Long)|")},
      {QStringLiteral("Public Event Done"), QStringLiteral("Done|1|E|Event|||")},
      {QStringLiteral("Dim c As New Collection"), QStringLiteral("c|2|5|Collection|||")},
      {QStringLiteral("Private Type POINTAPI"), QStringLiteral("POINTAPI|2|8|Type|||")},
      {QStringLiteral("Type RECT"), QStringLiteral("RECT|2|8|Type|||")},
      {QStringLiteral("Public Total"), QStringLiteral("Total|1|V|Variant|||")},
      {QStringLiteral("Private x$"), QStringLiteral("x|2|V|String|||")},
      {QStringLiteral("Dim x"), QStringLiteral("x|2|5|Variant|||")},
      {QStringLiteral("Static n As Long"), QStringLiteral("n|4|7|Long|||"), 4},
      {QStringLiteral("Private Sub Form_Load()"), QStringLiteral("|2|||||")},
      {QStringLiteral("Public Declare Function F Lib \"k\" () As Long"), QStringLiteral("|1|||||")},
      {QStringLiteral("Implements IShape"), QStringLiteral("||||||")},
      {QStringLiteral("10: Dim q As Integer"), QStringLiteral("q|2|5|Integer|||")},
      // A declaration continued after " As _": the joined line keeps the next line's indent before the type.
      {QStringLiteral("Dim w As         Long"), QStringLiteral("w|2|5|Long|||")},
      // Scope words and kind words not shown above.
      {QStringLiteral("Global G As Long"), QStringLiteral("G|1|V|Long|||")},
      {QStringLiteral("Friend F As Long"), QStringLiteral("F|3|V|Long|||")},
      {QStringLiteral("Public Events Moved"), QStringLiteral("Moved|1|E|Event|||")},
      {QStringLiteral("Public Event Ping()"), QStringLiteral("Ping|1|E|Event||()|")},
      {QStringLiteral("Event Moved(ByVal x As Long)"), QStringLiteral("Moved|2|E|Event||(ByVal x As Long)|")},
      {QStringLiteral("Dim x"), QStringLiteral("x|4|5|Variant|||"), 4},
      {QStringLiteral("Const C"), QStringLiteral("C|2|6||||")},
      {QStringLiteral("Const P# = 1.5"), QStringLiteral("P|2|6|Double||1.5|")},
      {QStringLiteral("Private Const A = 5:"), QStringLiteral("A|2|6|||5|")},
      {QStringLiteral("Private Const K As Long = (1 + 2) * 3"), QStringLiteral("K|2|6|Long||(1 + 2) * 3|")},  // no dims
      {QStringLiteral("Dim z() As Long"), QStringLiteral("z|2|5|Long|()||")},
      {QStringLiteral("Dim y As Long ' it's 'the' count"), QStringLiteral("y|2|5|Long|||its the count")},
      // Not declarations: nothing is read and nothing fails.
      {QStringLiteral("If a Then"), QStringLiteral("||||||")},
      {QStringLiteral("Dim"), QStringLiteral("||5||||")},  // nothing after the keyword: no name, no scope
      {QStringLiteral("Public Property Get P() As Long"), QStringLiteral("|1|||||")},
      {QStringLiteral("dim lower As Long"), QStringLiteral("||||||")},  // words compare exactly
      {QString(), QStringLiteral("||||||")},
  };
  for (const Case& c : cases) {
    Parse(c.stmt, 9, c.line);
    // Statements that declare nothing follow ones that filled the registers, so the empty fields
    // also check that Chk_Def_Inf clears them on entry.
    EXPECT_EQ(Regs(), c.regs) << c.stmt.toStdString();
  }
}

TEST_F(DefParserTest, StoresEveryNameOfAMultiNameStatement) {
  struct Case {
    QString stmt;
    QStringList names;  // name:type:dims of each record in order
  };
  // A comma separates names only outside parentheses and literals, so "(1 To 10, 2)" and
  // "(\"a,b\")" stay in one piece. Dimensions lose their blanks, the length of a fixed-length
  // String is dropped, and a name without a type becomes Variant whatever type a later name has.
  const Case cases[] = {
      {QStringLiteral("Dim a, b As String"), {QStringLiteral("a:Variant:"), QStringLiteral("b:String:")}},
      {QStringLiteral("Dim m(1 To 10, 2) As Integer, n%"),
       {QStringLiteral("m:Integer:(1To10,2)"), QStringLiteral("n:Integer:")}},
      {QStringLiteral("Private s As String * 8, t(\"a,b\") As Long"),
       {QStringLiteral("s:String:"), QStringLiteral("t:Long:(\"a,b\")")}},
      {QStringLiteral("Dim p As Long: Dim q"), {QStringLiteral("p:Long:"), QStringLiteral("Dim:Variant:")}},
      {QStringLiteral("Dim c As New Collection, d As New Class1"),
       {QStringLiteral("c:Collection:"), QStringLiteral("d:Class1:")}},
      {QStringLiteral("Dim e As     Date, f As      Long"), {QStringLiteral("e:Date:"), QStringLiteral("f:Long:")}},
  };
  for (const Case& c : cases) {
    const QStringList recs = Parse(c.stmt, 2);
    QStringList got;
    for (const QString& r : recs) {
      const QStringList f = r.split(u'\t');
      // This stops the test on a short record, because the indexing below would run past the end
      // of the list. The fields are name, scope, kind, type, dims, value, comment, module and
      // line.
      ASSERT_EQ(f.size(), 9);
      got << f[0] + u':' + f[3] + u':' + f[4];
      EXPECT_EQ(f[8], QStringLiteral("2"));  // every name shares the statement's line
    }
    EXPECT_EQ(got, c.names) << c.stmt.toStdString();
  }
  // Every record holds the statement's scope, kind, comment, module and line; the registers end on the last name.
  EXPECT_EQ(Parse(QStringLiteral("Private a, b As String ' pair"), 2, 7),
            (QStringList{QStringLiteral("a\t2\tV\tVariant\t\t\tpair\tModule1\t7"),
                         QStringLiteral("b\t2\tV\tString\t\t\tpair\tModule1\t7")}));
  EXPECT_EQ(Regs(), QStringLiteral("b|2|V|String|||pair"));
  EXPECT_TRUE(inv_.isEmpty());
  // With more than one name, mode 9 raises MRf_MulDf and leaves the first name in the registers,
  // storing nothing.
  Parse(QStringLiteral("Dim a As Long, b"), 9);
  EXPECT_TRUE(MRf_MulDf);
  EXPECT_EQ(MRf_DefNm, QStringLiteral("a"));
  EXPECT_TRUE(records_.isEmpty());
}

TEST_F(DefParserTest, AddsObjectVariableRecordsForClassTypes) {
  // Class1 has to be a component of the project, as that is how the parser tells it from an
  // unknown type name.
  Use(testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QStringLiteral("Option Explicit")},
                         {QStringLiteral("Class1"), vbe::vbext_ct_ClassModule, QString()}}));
  Parse(QStringLiteral("Public gObj As Class1"), 1);
  Parse(QStringLiteral("Private f As Form, n As Long, o As Object"), 1);
  // The fields are name, module, scope, class flag, V for a variable, and class name. The flag is
  // 1 with the name filled for a class of the project, and 2 with an empty name for a general type
  // such as Form or Object. The Long in between gives no record.
  EXPECT_EQ(inv_, (QStringList{QStringLiteral("f\tModule1\t2\t2\tV\t"), QStringLiteral("o\tModule1\t2\t2\tV\t")}));
  Parse(QStringLiteral("Public gObj As Class1"), 1);
  EXPECT_EQ(inv_, QStringList{QStringLiteral("gObj\tModule1\t1\t1\tV\tClass1")});
  // A class made with New, a later name of the statement, and types that are no class of the project.
  struct Case {
    QString stmt;
    QStringList inv;
  };
  // Timer is neither a class of this project nor one of the general object types, and v is a
  // Variant, so the last statement adds nothing.
  const Case cases[] = {
      {QStringLiteral("Private c As New Class1"), {QStringLiteral("c\tModule1\t2\t1\tV\tClass1")}},
      {QStringLiteral("Private n As Long, u As UserForm"), {QStringLiteral("u\tModule1\t2\t2\tV\t")}},
      {QStringLiteral("Private t As Timer, v"), {}},
  };
  for (const Case& c : cases) {
    Parse(c.stmt, 1);
    EXPECT_EQ(inv_, c.inv) << c.stmt.toStdString();
  }
  // Only the definition pass's mode adds object-variable records.
  Parse(QStringLiteral("Public gObj As Class1"), 2);
  EXPECT_TRUE(inv_.isEmpty());
}

TEST_F(DefParserTest, ReadsTypeAndEnumMemberLines) {
  struct TypeCase {
    QString line, name, type, dims, comment;
  };
  // Member lines differ from Dim statements in two ways: a dynamic array shows "(?)" instead of
  // "()", and a member without a type keeps an empty type instead of Variant. The comment line
  // comes after a filled case, so its empty fields check that the registers are cleared.
  const TypeCase types[] = {
      {QStringLiteral("Items() As String"), QStringLiteral("Items"), QStringLiteral("String"), QStringLiteral("(?)"), {}},
      {QStringLiteral("Buf(1 To 8) As Byte ' raw"), QStringLiteral("Buf"), QStringLiteral("Byte"),
       QStringLiteral("(1To8)"), QStringLiteral("raw")},
      {QStringLiteral("Flag"), QStringLiteral("Flag"), QString(), QString(), {}},
      {QStringLiteral("Count&"), QStringLiteral("Count"), QStringLiteral("Long"), QString(), {}},
      {QStringLiteral("' only a comment"), QString(), QString(), QString(), {}},
      {QStringLiteral("Title As String * 20"), QStringLiteral("Title"), QStringLiteral("String"), QString(), {}},
      {QStringLiteral("Grid(1 To 3, 0 To 2) As Long"), QStringLiteral("Grid"), QStringLiteral("Long"),
       QStringLiteral("(1To3,0To2)"), {}},
      // A member continued after " As _", joined with the next line's indent.
      {QStringLiteral("Cont As         Long ' kept"), QStringLiteral("Cont"), QStringLiteral("Long"), QString(),
       QStringLiteral("kept")},
  };
  for (const TypeCase& c : types) {
    MRf_Sentc = c.line;
    Chk_Typ_Inf();
    EXPECT_EQ(QStringList({MRf_TMbNm, MRf_TMbTp, MRf_TMbDm, MRf_TMbCm}),
              QStringList({c.name, c.type, c.dims, c.comment}))
        << c.line.toStdString();
  }
  // The counter holds the value of the previous member, so -1 makes the first one 0. It carries
  // over between calls: Green sets it to 5 and Blue then gets 6. A number too large for a Long
  // stops at 2147483647.
  MRf_EnmCt = -1;
  const std::pair<QString, int> enums[] = {{QStringLiteral("Red"), 0},
                                           {QStringLiteral("Green = 5 ' five"), 5},
                                           {QStringLiteral("Blue"), 6},
                                           {QStringLiteral("Mask = &H10"), 16},
                                           {QStringLiteral("Big = 99999999999"), 2147483647}};
  for (const auto& [line, value] : enums) {
    MRf_Sentc = line;
    Chk_Enm_Inf();
    EXPECT_EQ(MRf_EMbVl, value) << line.toStdString();
  }
  EXPECT_EQ(MRf_EMbNm, QStringLiteral("Big"));
  // Values read as the language's number reading does, halves to the even integer; comment lines count nothing.
  struct EnumCase {
    QString line, name;
    int value;
    QString comment;
  };
  // The comment line reports the value 0 but leaves the counter alone: Next is -2 and After is -1.
  // Text that is no number reads as 0, so the member after Word gets 1, and blanks inside a number
  // are skipped, so "1 0" is 10.
  const EnumCase more[] = {
      {QStringLiteral("Neg = -3"), QStringLiteral("Neg"), -3, {}},
      {QStringLiteral("Next ' it's next"), QStringLiteral("Next"), -2, QStringLiteral("its next")},
      {QStringLiteral("' a comment line"), QString(), 0, {}},
      {QStringLiteral("After"), QStringLiteral("After"), -1, {}},
      {QStringLiteral("Half = 2.5"), QStringLiteral("Half"), 2, {}},
      {QStringLiteral("Odd = 3.5"), QStringLiteral("Odd"), 4, {}},
      {QStringLiteral("Oct = &O17"), QStringLiteral("Oct"), 15, {}},
      {QStringLiteral("Word = abc"), QStringLiteral("Word"), 0, {}},
      {QStringLiteral("Then"), QStringLiteral("Then"), 1, {}},
      {QStringLiteral("Spaced = 1 0"), QStringLiteral("Spaced"), 10, {}},
  };
  MRf_EnmCt = -1;
  for (const EnumCase& c : more) {
    MRf_Sentc = c.line;
    Chk_Enm_Inf();
    EXPECT_EQ(QStringList({MRf_EMbNm, QString::number(MRf_EMbVl), MRf_EMbCm}),
              QStringList({c.name, QString::number(c.value), c.comment}))
        << c.line.toStdString();
  }
}

TEST_F(DefParserTest, TypeCharacterRule) {
  const std::pair<QString, QString> cases[] = {{QStringLiteral("n%"), QStringLiteral("Integer")},
                                               {QStringLiteral("l&"), QStringLiteral("Long")},
                                               {QStringLiteral("c@"), QStringLiteral("Currency")},
                                               {QStringLiteral("s!"), QStringLiteral("Single")},
                                               {QStringLiteral("d#"), QStringLiteral("Double")},
                                               {QStringLiteral("t$"), QStringLiteral("String")},
                                               {QStringLiteral("$"), QString()},
                                               {QStringLiteral("plain"), QString()}};
  for (const auto& [name, type] : cases) {
    // Rev_Pic_Val strips the type character from the string it is given, hence the copy.
    QString n = name;
    EXPECT_EQ(Rev_Pic_Val(n), type) << name.toStdString();
    // A name loses exactly one character when a type is found and none otherwise; "$" alone has no
    // name before it, so it stays as it is and yields no type.
    EXPECT_EQ(n.size(), type.isEmpty() ? name.size() : name.size() - 1);
  }
}

}  // namespace
