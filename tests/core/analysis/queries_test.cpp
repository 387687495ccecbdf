// Record access: unpackers, the argument table, the visible definitions, the reference cursor and the kind
// functions.
#include "anl_fixture.h"

#include "core/analysis/mod_sub_store.h"
#include "platform/scripting/vb_error.h"

using namespace Mod_Ref;

namespace {

// Each test analyses a small VB project and compares what the record functions deliver with
// figures worked out from the project's source text. The functions talk through the Mod_Ref
// globals: a test puts a module and member name into MRf_MdlNm and MRf_MemNm, makes the call and
// reads other globals or a returned table. These globals outlive a call, so a test has to set or
// empty what the next call reads or appends to. Expected line numbers and list orders follow the
// texts below, so inserting or moving a line in them shifts results in several tests.
const QString kMain = QStringLiteral(
    "Option Explicit\n"
    "Public Declare Sub Beep Lib \"k\" ()\n"
    "Private Type Pt\n    X As Long\nEnd Type\n"
    "Public Const LIMIT As Long = 10\n"
    "Private mCount As Long\n"
    "'* n : how many\n"
    "' p : the point\n"
    "Public Function Calc(ByVal n As Long, Optional ByVal m As Long = 5, p As Pt, ParamArray rest() As Variant, "
    "s$) As Long\n"
    "    Dim total As Long, i%\n"
    "    Static seen\n"
    "    Calc = total\n"
    "End Function\n"
    "Public Sub NoArgs()\nEnd Sub\n");
// Holds the counterparts that visibility depends on: public and private names side by side, and a
// second type called Pt, which clashes with the private one in Main.
const QString kOther = QStringLiteral(
    "Option Explicit\nPublic gName As String\nPrivate mHidden As Long\nPrivate Type Secret\n    A As Long\nEnd Type\n"
    "Public Type Pt\n    Y As Long\nEnd Type\n");

// Gives each test an analysed project of Main and Other, in that order. Tests that need different
// code replace the project with Use and run the analysis again.
class QueriesTest : public anltest::AnlTest {
 protected:
  void SetUp() override {
    AnlTest::SetUp();
    Use(testproject::make({{QStringLiteral("Main"), vbe::vbext_ct_StdModule, kMain},
                           {QStringLiteral("Other"), vbe::vbext_ct_StdModule, kOther}}));
    // A fatal failure here keeps the test body from running, so no test goes on to read records
    // from an analysis that found nothing to do.
    ASSERT_TRUE(Get_Pgm_Inf(false));
  }
};

// Checks the unpackers on a hit and on each way to miss. What a miss leaves in the globals
// matters, since a later reader gets a mix of new and old values.
TEST_F(QueriesTest, UnpacksByPositionAndName) {
  // The lower-case name finds the module, and the globals then carry the spelling used in the
  // project.
  EXPECT_TRUE(Mod_Sub::Set_Mdl_Fld(QStringLiteral("other")));
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Other"));
  EXPECT_EQ(MRf_CmpOb, QStringLiteral("Other"));
  // A position beyond the two stored modules fails without touching the globals, so Other stays
  // unpacked.
  EXPECT_FALSE(Mod_Sub::Set_Mdl_Fld(9));
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Other"));  // unchanged
  EXPECT_FALSE(Mod_Sub::Set_Mdl_Fld(QStringLiteral("Nowhere")));
  EXPECT_NE(Mod_Main::MMn_ErrNo, 0);

  // Members are also found in either letter case. Kind "2" is a Function and kind "4" a Declare,
  // the same codes the kind functions take further down.
  EXPECT_TRUE(Mod_Sub::Set_Mem_Fld(QStringLiteral("Main"), QStringLiteral("calc")));
  EXPECT_EQ(MRf_MemNm, QStringLiteral("Calc"));
  EXPECT_EQ(MRf_MemKd, QStringLiteral("2"));
  // Remembers Calc's figure, because unpacking the shorter record of Beep must leave MRf_DecCt at
  // this value.
  const qint32 decCt = MRf_DecCt;
  EXPECT_TRUE(Mod_Sub::Set_Mem_Fld(QStringLiteral("Main"), QStringLiteral("Beep")));  // 10 fields
  EXPECT_EQ(MRf_MemKd, QStringLiteral("4"));
  EXPECT_EQ(MRf_DecCt, decCt);
  // For an unknown member the names asked for are still stored, the kind becomes empty and the
  // start line becomes 1. A caller must go by the return value, not by the names.
  EXPECT_FALSE(Mod_Sub::Set_Mem_Fld(QStringLiteral("Main"), QStringLiteral("Typed")));
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Main"));
  EXPECT_EQ(MRf_MemNm, QStringLiteral("Typed"));
  EXPECT_TRUE(MRf_MemKd.isEmpty());
  EXPECT_EQ(MRf_StaLn, 1);

  Set_VCs_Inf(Entry(QStringLiteral("Other")).Def.first());
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Other"));
  EXPECT_EQ(MRf_WrkLn, 2);

  // A member the store does not know keeps the figures of the member unpacked before.
  ASSERT_TRUE(Mod_Sub::Set_Mem_Fld(QStringLiteral("Main"), QStringLiteral("Calc")));
  // Calc is unpacked again just before, so these are its own figures and not leftovers from an
  // earlier call.
  const qint32 codLn = MRf_CodLn, nstMx = MRf_NstMx;
  EXPECT_FALSE(Mod_Sub::Set_Mem_Fld(QStringLiteral("Main"), QStringLiteral("Typed")));
  EXPECT_EQ(MRf_CodLn, codLn);
  EXPECT_EQ(MRf_NstMx, nstMx);

  // A module still stored but gone from the project: its record is unpacked, the component stays the one before.
  ASSERT_TRUE(Mod_Sub::Set_Mdl_Fld(QStringLiteral("Main")));
  // The project loses the component but no new analysis runs, so the store and the project now
  // disagree about Other.
  Project()->VBComponents().Remove(Project()->VBComponents().find(QStringLiteral("Other")));
  EXPECT_FALSE(Mod_Sub::Set_Mdl_Fld(QStringLiteral("Other")));
  // After this miss MRf_MdlNm and MRf_CmpOb name different modules. Only the false result and the
  // error number tell a caller that the pair doesn't belong together.
  EXPECT_EQ(MRf_MdlNm, QStringLiteral("Other"));
  EXPECT_EQ(MRf_CmpOb, QStringLiteral("Main"));
  EXPECT_NE(Mod_Main::MMn_ErrNo, 0);
}

// A declaration continued over several lines gives the arguments of all of them, each with the member's body line.
TEST_F(QueriesTest, ReadsTheArgumentsOfAContinuedDeclaration) {
  Use(testproject::make({{QStringLiteral("Args"), vbe::vbext_ct_StdModule,
                          QStringLiteral("Option Explicit\n' a : first\nPublic Sub Two(ByVal a As Long, _\n"
                                         "    Optional b As String = \"x\", _\n    c&)\nEnd Sub\n")}}));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  MRf_MdlNm = QStringLiteral("Args");
  MRf_MemNm = QStringLiteral("Two");
  // Emptied first so that the list compared below holds nothing but what this call adds.
  MRf_ArgCl.clear();
  Set_Arg_Inf();
  // A zero character separates the declaration text from the fields after it. It is appended as a
  // QChar so that it can't be taken for the end of a literal.
  const QChar nul(0);
  EXPECT_EQ(MRf_ArgCl, (QStringList{
                           QStringLiteral("a\tByVal a As Long") + nul + QStringLiteral("値渡し\tA\tLong\t\t\t:first\tArgs\t3"),
                           QStringLiteral("b\tOptional b As String = \"x\"") + nul +
                               QStringLiteral("参照渡し（省略可）\tA\tString\t\t\"x\"\t\tArgs\t3"),
                           QStringLiteral("c\tc&") + nul + QStringLiteral("参照渡し\tA\tLong\t\t\t\tArgs\t3"),
                       }));
}

// An argument's comment is taken from the header as typed: decoration characters go in either letter case but not
// in their other width, and the argument's name is found in either case only, never in a full-width spelling.
TEST_F(QueriesTest, ArgumentCommentsIgnoreLetterCaseOnly) {
  Use(testproject::make({{QStringLiteral("Args"), vbe::vbext_ct_StdModule,
                          QStringLiteral("Option Explicit\n' n=count＝件数\n' Ａ列 a:説明\n"
                                         "' ＡＢ:x AB:y\n"
                                         "Public Sub Two(ByVal n As Long, a As Long, ab As Long)\nEnd Sub\n")}}));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  // The decoration characters are read when the arguments are gathered, so setting them after the
  // analysis is early enough. The half-width "=" after n is among them and goes, leaving
  // "count＝件数".
  MRf_Opt.DelCH = QStringLiteral("*=-/■");
  MRf_MdlNm = QStringLiteral("Args");
  MRf_MemNm = QStringLiteral("Two");
  MRf_ArgCl.clear();
  Set_Arg_Inf();
  ASSERT_EQ(MRf_ArgCl.size(), 3);
  // Tabs split a record into name, declaration with passing mode, a letter, type, array mark,
  // default, comment, module and line. The zero character is no tab, so declaration and mode form
  // one piece and the comment is piece 6, counted from 0.
  const auto comment = [](const QString& rec) { return rec.split(u'\t').value(6); };
  EXPECT_EQ(comment(MRf_ArgCl[0]), QStringLiteral("count＝件数"));  // the full-width "=" stays
  EXPECT_EQ(comment(MRf_ArgCl[1]), QStringLiteral(":説明"));  // "a", not the full-width "A" before it
  EXPECT_EQ(comment(MRf_ArgCl[2]), QStringLiteral(":y"));  // "ab" found as "AB", not as its full-width spelling
}

// Covers each argument form in one header: ByVal, Optional with a default, a user type, ParamArray
// and a type suffix.
TEST_F(QueriesTest, ReadsTheArgumentsOfAMember) {
  MRf_MdlNm = QStringLiteral("Main");
  MRf_MemNm = QStringLiteral("Calc");
  MRf_ArgCl.clear();
  Set_Arg_Inf();
  ASSERT_EQ(MRf_ArgCl.size(), 5);
  const QChar nul(0);
  const QString body = QStringLiteral("\tMain\t10");
  // The blanks inside the comment are dropped, so "n : how many" yields ":howmany". The colon
  // stays, since it isn't removed along with the name.
  EXPECT_EQ(MRf_ArgCl[0], QStringLiteral("n\tByVal n As Long") + nul + QStringLiteral("値渡し\tA\tLong\t\t\t:howmany") + body);
  EXPECT_EQ(MRf_ArgCl[1], QStringLiteral("m\tOptional ByVal m As Long = 5") + nul +
                              QStringLiteral("値渡し（省略可）\tA\tLong\t\t5\tany") + body);  // after the "m" of "howmany"
  EXPECT_EQ(MRf_ArgCl[2], QStringLiteral("p\tp As Pt") + nul + QStringLiteral("参照渡し\tA\tPt\t\t\t:thepoint") + body);
  // The parentheses move into the array field and the type stays plain Variant. The name rest
  // occurs nowhere in the header comments, so the comment field is empty.
  EXPECT_EQ(MRf_ArgCl[3], QStringLiteral("rest\tParamArray rest() As Variant") + nul +
                              QStringLiteral("参照渡し\tA\tVariant\t()\t\t") + body);
  EXPECT_EQ(MRf_ArgCl[4], QStringLiteral("s\ts$") + nul + QStringLiteral("参照渡し\tA\tString\t\t\t") + body);

  // A procedure without arguments, a Declare with empty parentheses and the declarations section
  // all add nothing to the list and raise no error.
  for (const QString& member : {QStringLiteral("NoArgs"), QStringLiteral("Beep"), QStringLiteral("%Declare")}) {
    MRf_MdlNm = QStringLiteral("Main");
    MRf_MemNm = member;
    MRf_ArgCl.clear();
    Set_Arg_Inf();
    EXPECT_TRUE(MRf_ArgCl.isEmpty()) << member.toStdString();
  }
}

TEST_F(QueriesTest, ListsTheVisibleDefinitions) {
  struct Case {
    const char* what;
    QString member;
    int mode;
    bool whole;
    QStringList names;  // level + name of each entry
    QStringList types;  // MRf_TypCl keys
  };
  // The digit before a name is its level: 0 for the member's arguments and locals, 1 for its own
  // module, 2 for other modules. Mode 1 takes in the other modules and mode 0 leaves them out.
  // Listing the whole project drops level 0 and adds the private names of the others, so mHidden
  // and Secret appear only there.
  const Case cases[] = {
      {"member with other modules", QStringLiteral("Calc"), 1, false,
       {QStringLiteral("0n"), QStringLiteral("0m"), QStringLiteral("0p"), QStringLiteral("0rest"), QStringLiteral("0s"),
        QStringLiteral("0total"), QStringLiteral("0i"), QStringLiteral("0seen"), QStringLiteral("1Pt"),
        QStringLiteral("1LIMIT"), QStringLiteral("1mCount"), QStringLiteral("2gName"), QStringLiteral("2Pt")},
       {QStringLiteral("Pt")}},
      {"whole project", QStringLiteral("Calc"), 1, true,
       {QStringLiteral("1Pt"), QStringLiteral("1LIMIT"), QStringLiteral("1mCount"), QStringLiteral("2gName"),
        QStringLiteral("2mHidden"), QStringLiteral("2Secret"), QStringLiteral("2Pt")},
       {QStringLiteral("Pt"), QStringLiteral("Secret")}},
      {"own module only", QStringLiteral("%Declare"), 0, false,
       {QStringLiteral("1Pt"), QStringLiteral("1LIMIT"), QStringLiteral("1mCount")}, {QStringLiteral("Pt")}},
      {"member, own module only", QStringLiteral("Calc"), 0, false,
       {QStringLiteral("0n"), QStringLiteral("0m"), QStringLiteral("0p"), QStringLiteral("0rest"), QStringLiteral("0s"),
        QStringLiteral("0total"), QStringLiteral("0i"), QStringLiteral("0seen"), QStringLiteral("1Pt"),
        QStringLiteral("1LIMIT"), QStringLiteral("1mCount")},
       {QStringLiteral("Pt")}},
  };
  for (const Case& c : cases) {
    MRf_MdlNm = QStringLiteral("Main");
    MRf_MemNm = c.member;
    QStringList table;
    Set_Def_Tbl(table, c.mode, c.whole);
    QStringList names;
    // An entry begins with its level digit, directly followed by tab-separated fields. "0" and the
    // name n thus become "0n".
    for (const QString& t : table) names << t.left(1) + t.mid(1).section(u'\t', 0, 0);
    EXPECT_EQ(names, c.names) << c.what;
    QStringList types;
    for (const auto& s : MRf_TypCl) types << s.key;
    EXPECT_EQ(types, c.types) << c.what;
    // Both modules define Pt, but the type index has one entry per name. The module of the member
    // comes first and keeps it, so Pt must lead to Main even where Other's public Pt is listed
    // too.
    EXPECT_EQ(MRf_TypCl.find(QStringLiteral("Pt")) ? *MRf_TypCl.find(QStringLiteral("Pt")) : QString(),
              QStringLiteral("Main"))
        << c.what;
  }
  MRf_MdlNm = QStringLiteral("Main");
  MRf_MemNm = QStringLiteral("Calc");
  QStringList table;
  Set_Def_Tbl(table, 1, false);
  // Entry 5 is total: the five arguments of Calc take positions 0 to 4, and the locals follow.
  EXPECT_TRUE(table[5].contains(QStringLiteral("\t4\t5\tLong\t")));  // the local Dim: scope 4
  MRf_MdlNm = QStringLiteral("Gone");
  // Unlike the unpackers, which return false, the table builder throws for a module that isn't
  // stored.
  EXPECT_THROW(Set_Def_Tbl(table, 1, false), vb::Error);

  // A local statement continued over lines gives each of its names with the line the statement starts on.
  Use(testproject::make({{QStringLiteral("Main"), vbe::vbext_ct_StdModule, kMain},
                         {QStringLiteral("Other"), vbe::vbext_ct_StdModule, kOther},
                         {QStringLiteral("Cont"), vbe::vbext_ct_StdModule,
                          QStringLiteral("Sub Work()\n  Dim a As Long, _\n      b As String\n  Const K = 1\nEnd Sub\n")}}));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  MRf_MdlNm = QStringLiteral("Cont");
  MRf_MemNm = QStringLiteral("Work");
  Set_Def_Tbl(table, 0, false);
  QStringList locals;
  for (const QString& t : table) locals << t.left(1) + t.mid(1).section(u'\t', 0, 0) + u'@' + t.mid(1).section(u'\t', 8, 8);
  EXPECT_EQ(locals, (QStringList{QStringLiteral("0a@2"), QStringLiteral("0b@2"), QStringLiteral("0K@4")}));
}

TEST_F(QueriesTest, WalksTheReferenceRecordsOfACaller) {
  // Positions in this text count from 1. The first record has 15 characters and ends at 15, the
  // second starts at 16 and has 21, the third starts at 37 and the fourth at 52, ending at 66. The
  // third belongs to caller b and must be skipped when walking the records of a.
  const QString text = QStringLiteral(
      "%M.a#N.x|00001N%M.a#N.y|00002 00003N%M.b#N.x|00004N%M.a#N.x|00009Y");
  struct Case {
    const char* what;
    QString toMdl, toMem;
    int from;
    bool found;
    QString mdl, mem, lines, flag;
    int recPs, nxtPs;
  };
  // The start position decides which record comes first. From 2 the "%" of the first record is
  // already passed, so the search for N.x skips it and stops at 52. A callee module without a
  // member finds nothing, yet the cursor has moved through the caller's records and is left on the
  // last one.
  const Case cases[] = {
      {"any callee", {}, {}, 0, true, QStringLiteral("N"), QStringLiteral("x"), QStringLiteral("00001"),
       QStringLiteral("N"), 1, 16},
      {"next from NxtPs", {}, {}, 16, true, QStringLiteral("N"), QStringLiteral("y"), QStringLiteral("00002 00003"),
       QStringLiteral("N"), 16, 37},
      {"member in any module", {}, QStringLiteral("y"), 1, true, QStringLiteral("N"), QStringLiteral("y"),
       QStringLiteral("00002 00003"), QStringLiteral("N"), 16, 37},
      {"exact callee after the label", QStringLiteral("N"), QStringLiteral("x"), 2, true, QStringLiteral("N"),
       QStringLiteral("x"), QStringLiteral("00009"), QStringLiteral("Y"), 52, 67},
      {"module alone matches nothing", QStringLiteral("N"), {}, 1, false, QStringLiteral("N"), QStringLiteral("x"),
       QStringLiteral("00009"), QStringLiteral("Y"), 52, 67},
  };
  for (const Case& c : cases) {
    RefCur cur;
    cur.FrMdl = QStringLiteral("M");
    cur.FrMem = QStringLiteral("a");
    cur.ToMdl = c.toMdl;
    cur.ToMem = c.toMem;
    cur.RecPs = c.from;
    // The cursor is both input and output: ToMdl and ToMem go in as the filter and come back as
    // the callee found. To repeat a filtered search, a caller has to fill them again.
    EXPECT_EQ(Set_Ref_Fld(text, cur), c.found) << c.what;
    EXPECT_EQ(QStringList({cur.ToMdl, cur.ToMem, cur.CalLn, cur.LblFg}), QStringList({c.mdl, c.mem, c.lines, c.flag}))
        << c.what;
    EXPECT_EQ(cur.RecPs, c.recPs) << c.what;
    EXPECT_EQ(cur.NxtPs, c.nxtPs) << c.what;
  }
  // A caller without records: nothing found, the cursor as it was but for its start raised to 1.
  RefCur none;
  // Each field gets a recognisable value beforehand, so that an overwritten one would show.
  none.FrMdl = QStringLiteral("M");
  none.FrMem = QStringLiteral("z");
  none.ToMdl = QStringLiteral("Q");
  none.ToMem = QStringLiteral("q");
  none.CalLn = QStringLiteral("00007");
  none.LblFg = QStringLiteral("N");
  none.NxtPs = 5;
  none.RecPs = -3;
  EXPECT_FALSE(Set_Ref_Fld(text, none));
  EXPECT_EQ(QStringList({none.ToMdl, none.ToMem, none.CalLn, none.LblFg}),
            QStringList({QStringLiteral("Q"), QStringLiteral("q"), QStringLiteral("00007"), QStringLiteral("N")}));
  EXPECT_EQ(none.RecPs, 1);
  EXPECT_EQ(none.NxtPs, 5);
}

TEST_F(QueriesTest, KindFunctions) {
  struct Mem {
    QString kd, sk, sc, img, typ;
  };
  // The icon key is a stem for kind and sub-kind, with "P" added for scope "1". The odd rows fix
  // the fallbacks: a property without a sub-kind has no stem and leaves a bare "P", an unknown
  // Declare sub-kind takes the function icon but has no type name, and an empty kind gives C_Def
  // without "P" even in scope "1".
  const Mem mems[] = {
      {QStringLiteral("0"), {}, QStringLiteral("1"), QStringLiteral("C_EventP"), QStringLiteral("Event")},
      {QStringLiteral("2"), {}, QStringLiteral("2"), QStringLiteral("C_Func"), QStringLiteral("Function")},
      {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("C_PLetP"), QStringLiteral("Property(Let)")},
      {QStringLiteral("3"), {}, QStringLiteral("1"), QStringLiteral("P"), QString()},
      {QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("C_ApiFP"), QStringLiteral("Api(Func)")},
      {QStringLiteral("4"), QStringLiteral("9"), QStringLiteral("2"), QStringLiteral("C_ApiF"), QString()},
      {QString(), {}, QStringLiteral("1"), QStringLiteral("C_Def"), QString()},
  };
  for (const Mem& m : mems) {
    MRf_MemKd = m.kd;
    MRf_MemSk = m.sk;
    MRf_MemSc = m.sc;
    EXPECT_EQ(Mod_Sub::Set_Mem_Img(), m.img) << m.kd.toStdString() << m.sk.toStdString();
    EXPECT_EQ(Mod_Sub::Set_Mem_Typ(), m.typ) << m.kd.toStdString() << m.sk.toStdString();
  }
  // An unknown module type gives an empty icon key, whereas an empty type code makes Set_Mdl_Typ
  // throw.
  MRf_MdlTp = QStringLiteral("6");
  EXPECT_EQ(Mod_Sub::Set_Mdl_Img(), QString());
  MRf_MdlTp = QStringLiteral("82");
  EXPECT_EQ(Mod_Sub::Set_Mdl_Img(), QStringLiteral("C_Report"));
  EXPECT_EQ(Mod_Sub::Set_Mdl_Typ(QStringLiteral("81")), QStringLiteral("Form"));
  EXPECT_THROW(Mod_Sub::Set_Mdl_Typ(QString()), vb::Error);
  EXPECT_EQ(Mod_Sub::Set_Icn_NmE(QStringLiteral("V_Local")), QString());
  EXPECT_EQ(Mod_Sub::Set_Icn_NmE(QStringLiteral("C_Def")), QStringLiteral("Declaretions"));
  EXPECT_EQ(Mod_Sub::Set_Icn_NmE(QStringLiteral("C_ApiSP")), QStringLiteral("Api･Sub(Public)"));
  EXPECT_EQ(Mod_Sub::Set_Icn_NmJ(QStringLiteral("V_PublicN")), QStringLiteral("｜グローバル列挙型定義"));
  // Icon keys are compared with their letter case, unlike module and member names in the
  // unpackers.
  EXPECT_EQ(Mod_Sub::Set_Icn_NmJ(QStringLiteral("v_publicn")), QString());
}

TEST_F(QueriesTest, MarksCallersAndCallees) {
  Use(testproject::make({{QStringLiteral("Chain"), vbe::vbext_ct_StdModule,
                          QStringLiteral("Sub Upper()\nMiddle\nEnd Sub\nSub Middle()\nLower\nEnd Sub\n"
                                         "Sub Lower()\nEnd Sub\nSub Alone()\nEnd Sub\n")}}));
  ASSERT_TRUE(Get_Pgm_Inf(false));
  struct Case {
    QString module, member, mark;
  };
  // "↓" marks a member that calls another and "↑" one that is called. When only the second
  // applies, a full-width blank takes the place of the first, so the arrows stay in their columns.
  const Case cases[] = {
      {QStringLiteral("Chain"), QStringLiteral("Upper"), QStringLiteral("↓")},
      {QStringLiteral("Chain"), QStringLiteral("Middle"), QStringLiteral("↓↑")},
      {QStringLiteral("Chain"), QStringLiteral("Lower"), QStringLiteral("　↑")},
      {QStringLiteral("Chain"), QStringLiteral("Alone"), QString()},
      {QStringLiteral("Chain.Middle"), QString(), QStringLiteral("↓↑")},  // a whole key in the module argument
      {QStringLiteral("Chain"), QStringLiteral("middle"), QString()},       // keys compare exactly
  };
  for (const Case& c : cases)
    EXPECT_EQ(Set_Ref_Mrk(c.module, c.member), c.mark) << c.module.toStdString() << '.' << c.member.toStdString();
}

// The icon keys, display names and legends of every module type, member kind and definition key.
TEST_F(QueriesTest, KindTablesGiveKeysNamesAndLegends) {
  struct Mdl {
    QString code, img, typ, eng, jp;
  };
  // Several codes share an icon: 3, 5 and 81 are all forms. Codes 88 and 100 share the name
  // Document but have icons of their own. Code 4 stands for the unknown types.
  const Mdl mdls[] = {
      {QStringLiteral("1"), QStringLiteral("C_Module"), QStringLiteral("Module"), QStringLiteral("Module"),
       QStringLiteral("｜標準モジュール")},
      {QStringLiteral("2"), QStringLiteral("C_Class"), QStringLiteral("Class"), QStringLiteral("Class"),
       QStringLiteral("｜クラスモジュール")},
      {QStringLiteral("3"), QStringLiteral("C_Form"), QStringLiteral("Form"), QStringLiteral("Form"),
       QStringLiteral("｜フォームモジュール")},
      {QStringLiteral("5"), QStringLiteral("C_Form"), QStringLiteral("Form"), QStringLiteral("Form"),
       QStringLiteral("｜フォームモジュール")},
      {QStringLiteral("8"), QStringLiteral("C_UserCtl"), QStringLiteral("UserControl"), QStringLiteral("UserControl"),
       QStringLiteral("｜ユーザコントロール")},
      {QStringLiteral("9"), QStringLiteral("C_UserDoc"), QStringLiteral("UserDocument"), QStringLiteral("UserDocument"),
       QStringLiteral("｜ユーザドキュメント")},
      {QStringLiteral("11"), QStringLiteral("C_Dsr"), QStringLiteral("Designer"), QStringLiteral("Designer"),
       QStringLiteral("｜デザイナ")},
      {QStringLiteral("71"), QStringLiteral("C_Book"), QStringLiteral("WorkBook"), QStringLiteral("WorkBook"),
       QStringLiteral("｜ワークブック")},
      {QStringLiteral("72"), QStringLiteral("C_Sheet"), QStringLiteral("WorkSheet"), QStringLiteral("WorkSheet"),
       QStringLiteral("｜ワークシート")},
      {QStringLiteral("81"), QStringLiteral("C_Form"), QStringLiteral("Form"), QStringLiteral("Form"),
       QStringLiteral("｜フォームモジュール")},
      {QStringLiteral("82"), QStringLiteral("C_Report"), QStringLiteral("Report"), QStringLiteral("Report"),
       QStringLiteral("｜レポート")},
      {QStringLiteral("88"), QStringLiteral("C_Word"), QStringLiteral("Document"), QStringLiteral("Document"),
       QStringLiteral("｜ドキュメント")},
      {QStringLiteral("100"), QStringLiteral("C_Document"), QStringLiteral("Document"), QStringLiteral("Document"),
       QStringLiteral("｜ドキュメント")},
      {QStringLiteral("4"), QString(), QString(), QString(), QString()},
  };
  for (const Mdl& m : mdls) {
    MRf_MdlTp = m.code;
    EXPECT_EQ(Mod_Sub::Set_Mdl_Img(), m.img) << m.code.toStdString();
    EXPECT_EQ(Mod_Sub::Set_Mdl_Typ(m.code), m.typ) << m.code.toStdString();
    // Without an icon key there is no name or legend to look up.
    if (m.img.isEmpty()) continue;
    EXPECT_EQ(Mod_Sub::Set_Icn_NmE(m.img), m.eng) << m.code.toStdString();
    EXPECT_EQ(Mod_Sub::Set_Icn_NmJ(m.img), m.jp) << m.code.toStdString();
  }
  struct Mem {
    QString kd, sk, img, typ, eng, jp;  // the private form; the public one appends "P" and "(Public)"
  };
  const Mem mems[] = {
      {QStringLiteral("0"), {}, QStringLiteral("C_Event"), QStringLiteral("Event"), QStringLiteral("Event"),
       QStringLiteral("｜イベントプロシージャ")},
      {QStringLiteral("1"), {}, QStringLiteral("C_Sub"), QStringLiteral("Sub"), QStringLiteral("Sub"),
       QStringLiteral("｜Subプロシージャ")},
      {QStringLiteral("2"), {}, QStringLiteral("C_Func"), QStringLiteral("Function"), QStringLiteral("Function"),
       QStringLiteral("｜Functionプロシージャ")},
      {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("C_PGet"), QStringLiteral("Property(Get)"),
       QStringLiteral("Get"), QStringLiteral("｜プロパティ取得")},
      {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("C_PLet"), QStringLiteral("Property(Let)"),
       QStringLiteral("Let"), QStringLiteral("｜プロパティ設定")},
      {QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("C_PSet"), QStringLiteral("Property(Set)"),
       QStringLiteral("Set"), QStringLiteral("｜プロパティ参照")},
      {QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("C_ApiS"), QStringLiteral("Api(Sub)"),
       QStringLiteral("Api･Sub"), QStringLiteral("｜Api･Sub")},
      {QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("C_ApiF"), QStringLiteral("Api(Func)"),
       QStringLiteral("Api･Function"), QStringLiteral("｜Api･Function")},
  };
  for (const Mem& m : mems) {
    MRf_MemKd = m.kd;
    MRf_MemSk = m.sk;
    // The type name stays the same for both scopes. Only the icon key and the two display names
    // change with it.
    for (const bool pub : {false, true}) {
      MRf_MemSc = pub ? QStringLiteral("1") : QStringLiteral("2");
      const QString img = m.img + (pub ? QStringLiteral("P") : QString());
      const QString what = img + u' ' + m.kd + m.sk;
      EXPECT_EQ(Mod_Sub::Set_Mem_Img(), img) << what.toStdString();
      EXPECT_EQ(Mod_Sub::Set_Mem_Typ(), m.typ) << what.toStdString();
      EXPECT_EQ(Mod_Sub::Set_Icn_NmE(img), m.eng + (pub ? QStringLiteral("(Public)") : QString())) << what.toStdString();
      EXPECT_EQ(Mod_Sub::Set_Icn_NmJ(img), m.jp + (pub ? QStringLiteral("(Public)") : QString())) << what.toStdString();
    }
  }
  EXPECT_EQ(Mod_Sub::Set_Icn_NmJ(QStringLiteral("C_Def")), QStringLiteral("｜モジュール宣言部"));
  // The last row has no counterpart in the legend table and must give an empty text, not that of a
  // similar key.
  const std::pair<const char*, QString> defs[] = {
      {"V_ArgVl", QStringLiteral("｜引数")},
      {"V_Local", QStringLiteral("｜ローカル変数")},
      {"V_LocalC", QStringLiteral("｜ローカル定数")},
      {"V_LocalU", QStringLiteral("｜ローカルユーザ定義変数")},
      {"V_Modul", QStringLiteral("｜モジュール内変数")},
      {"V_ModulC", QStringLiteral("｜モジュール内定数")},
      {"V_ModulE", QStringLiteral("｜モジュール内イベント定義変数")},
      {"V_ModulN", QStringLiteral("｜モジュール内列挙型定義")},
      {"V_ModulT", QStringLiteral("｜モジュール内構造体定義")},
      {"V_ModulU", QStringLiteral("｜モジュール内ユーザ定義変数")},
      {"V_Public", QStringLiteral("｜グローバル変数")},
      {"V_PublicC", QStringLiteral("｜グローバル定数")},
      {"V_PublicE", QStringLiteral("｜グローバルイベント定義変数")},
      {"V_PublicN", QStringLiteral("｜グローバル列挙型定義")},
      {"V_PublicT", QStringLiteral("｜グローバル構造体定義")},
      {"V_PublicU", QStringLiteral("｜グローバルユーザ定義変数")},
      {"V_LocalE", QString()},
  };
  for (const auto& [key, legend] : defs) EXPECT_EQ(Mod_Sub::Set_Icn_NmJ(QLatin1String(key)), legend) << key;
}

// The fixture has already filled the store. The lines before the reset add state a plain analysis
// doesn't leave behind, so the checks on it can't pass by chance.
TEST_F(QueriesTest, ResetEmptiesTheStore) {
  MRf_AnlQu.add(QStringLiteral("x"), QStringLiteral("x"));
  MRf_AdrCl.add(QStringLiteral("TimerProc"), QStringLiteral("TimerProc"));
  MRf_RIfDc.add(QStringLiteral("Main.Calc"), QStringLiteral("Main.Calc1-"));
  MPs_FulCk = true;
  MRf_EdtMd = QStringLiteral("Main");
  MRf_EdtMm = QStringLiteral("Calc");
  MRf_EdtLn = 12;
  MRf_PrjRf = QStringLiteral("%Main.Calc#Other.X|00002N");
  Int_Anl_Res(true);
  EXPECT_TRUE(MRf_MdlCl.isEmpty());
  EXPECT_TRUE(MRf_AnlQu.isEmpty());
  EXPECT_TRUE(MRf_RefCl.isEmpty());
  EXPECT_TRUE(MRf_AdrCl.isEmpty());
  EXPECT_EQ(Set_Ref_Mrk(QStringLiteral("Main"), QStringLiteral("Calc")), QString());
  EXPECT_FALSE(MPs_FulCk);
  EXPECT_EQ(MRf_EdtMd, QString());
  EXPECT_EQ(MRf_EdtMm, QString());
  EXPECT_EQ(MRf_EdtLn, 0);
  EXPECT_EQ(MRf_PrjRf, QStringLiteral("%Main.Calc#Other.X|00002N"));  // rebuilt by the next pass, not by the reset
  EXPECT_EQ(MRf_MLLen, 9999);
  EXPECT_EQ(MRf_MHLen, 0);
  // The stamp has two digits each for year, month, day, hour, minute and second, which makes 12
  // characters.
  EXPECT_EQ(MRf_UpdTS.size(), 12);
  // With false the store is also marked as not live. Asking for a mark must still work then and
  // give an empty text.
  Int_Anl_Res(false);
  EXPECT_FALSE(MRf_Live);
  EXPECT_EQ(Set_Ref_Mrk(QStringLiteral("Main"), QStringLiteral("Calc")), QString());
}

}  // namespace
