// The definitions window's logic without widgets: the selection-string match, the kind and scope filter, the row
// content, the caret-word lookup and the options it moves, the detail texts, the Type and Enum scan, and the texts
// of the commands.
#include "features/values/val_rows.h"

#include "core/analysis/mod_ref.h"
#include "core/services/ref_registers.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Mod_Value;

namespace {

QString rec(const char* nm, const char* sc, const char* kd, const char* tp = "", const char* dm = "", const char* vl = "",
            const char* cm = "", const char* md = "Module1", int ln = 1) {
  // "|" in the scope stands for the NUL between an argument's text and its passing mode.
  return QStringList{QString::fromUtf8(nm), QString::fromUtf8(sc).replace(u'|', QChar(0)), QString::fromUtf8(kd), QString::fromUtf8(tp),
                     QString::fromUtf8(dm), QString::fromUtf8(vl), QString::fromUtf8(cm), QString::fromUtf8(md),
                     QString::number(ln)}
      .join(u'\t');
}

}  // namespace

// A plain word is looked for anywhere in the name, so "cnt" finds both records, while a wildcard
// pattern must cover the whole name, so "cnt*" misses xCnt. A leading "/" tests the module, ","
// the type and "." the comment, and a bare "/" or an empty word matches everything. ".*max" is
// expected to find cntMax although its comment holds no "max", so that hit can only come from the
// name.
TEST(ValFilter, WordsPrefixesAndPatterns) {
  const DefFld cnt = Sep_Def_Rec(rec("cntMax", "2", "5", "Collection", "", "", "temporary counter", "Form_Main"));
  const DefFld other = Sep_Def_Rec(rec("xCnt", "1", "5", "Long", "", "", "", "Module2"));
  struct Case {
    const char* word;
    bool cnt, other;
  } cases[] = {
      {"cnt", true, true},       {"CNT", true, true},       {"cnt*", true, false},   {"*cnt", false, true},
      {"/form", true, false},    {"/", true, true},         {".temp", true, false},  {".*temp", false, false},
      {".*max", true, false},    {",Collection", true, false}, {",long", false, true}, {"?cnt*", false, true},
      {"x[a-b]*", false, false}, {"x[c]*", false, true}, {"[!x]*", true, false},    {"*#", false, false},    {"", true, true},
      {"a[*", false, false},     {"[*", false, false},      {"cnt[*", false, false},
      // Case alone is ignored: full width does not find half width, with "*" or without.
      {"ＣＮＴ", false, false},  {"ＣＮＴ*", false, false}, {"/ｆｏｒｍ", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Chk_Flt_Wrd(QString::fromUtf8(c.word), cnt), c.cnt) << c.word;
    EXPECT_EQ(Chk_Flt_Wrd(QString::fromUtf8(c.word), other), c.other) << c.word;
  }
  // A plain word and its pattern agree on width and kana: each finds only its own kind of character, in any case.
  const DefFld wide = Sep_Def_Rec(rec("ＣＮＴカウント", "2", "5"));
  struct Kana {
    const char* word;
    bool found;
  } kana[] = {{"ｃｎｔ", true},    {"ｃｎｔ*", true},    {"cnt", false},  {"cnt*", false},
              {"カウント", true},  {"*カウント", true},  {"かうんと", false}, {"*かうんと", false},
              {"ｶｳﾝﾄ", false},     {"*ｶｳﾝﾄ", false}};
  for (const Kana& k : kana) EXPECT_EQ(Chk_Flt_Wrd(QString::fromUtf8(k.word), wide), k.found) << k.word;
  // A malformed list reads its "[" literally: it never throws and still finds a literal match.
  const DefFld bracket = Sep_Def_Rec(rec("a[b", "2", "5"));
  // The unclosed "[" counts as an ordinary character while "*" stays a wildcard, so "a[*" covers
  // "a[b".
  EXPECT_TRUE(Chk_Flt_Wrd(QStringLiteral("a[*"), bracket));
  // Repeated blanks give empty words, which match.
  EXPECT_TRUE(Chk_Flt_All(QStringLiteral("/form  cnt").split(u' '), cnt));
  // Every word has to match: "/form" fits Form_Main, but "xcnt" is not in cntMax, so the whole
  // list fails.
  EXPECT_FALSE(Chk_Flt_All(QStringLiteral("/form xcnt").split(u' '), cnt));
}

// Kind options by index: 0 takes every kind listed here, 1 takes "5", "A", "E" and "9", 2 takes
// constants ("6"), 3 takes types ("8") and 4 takes enums ("N").
TEST(ValFilter, KindAndScopeOptions) {
  struct Case {
    const char* kind;
    bool byOption[5];
  } cases[] = {{"5", {true, true, false, false, false}}, {"A", {true, true, false, false, false}},
               {"E", {true, true, false, false, false}}, {"9", {true, true, false, false, false}},
               {"6", {true, false, true, false, false}},
               {"8", {true, false, false, true, false}}, {"N", {true, false, false, false, true}}};
  // Level 0 under scope 2 passes the scope check, which leaves the kind alone to decide the
  // result.
  for (const Case& c : cases)
    for (int o = 0; o < 5; ++o) EXPECT_EQ(Chk_Knd_Scp(0, QString::fromUtf8(c.kind), o, 2), c.byOption[o]) << c.kind << o;
  // Kind option 0 accepts "5", so only the level counts here: a definition shows when its level is
  // not above the chosen scope. Level 2 therefore shows under scope 2 only, and level 0 under all
  // three.
  for (int level = 0; level <= 2; ++level)
    for (int scope = 0; scope <= 2; ++scope) EXPECT_EQ(Chk_Knd_Scp(level, QStringLiteral("5"), 0, scope), level <= scope);
}

TEST(ValRows, ContentByDefinition) {
  // Plays the user type lookup. It ignores case, which is why the record typed "PERSON" is still
  // expected as UserType.
  const auto userType = [](const QString& t) { return t.compare(QStringLiteral("person"), Qt::CaseInsensitive) == 0; };
  // The scope digit drives mark, tip and sort prefix: 1 gives "◎" and 8, 2 gives "○" and 7, 3
  // gives "●" and 6, 4 gives no mark and 5. An argument, whose scope field holds its text instead,
  // gets 0. In typeValue a type and a value join as "Long=5", a constant without a type shows just
  // "10", and an event leaves the cell empty although its record carries a parameter list. The
  // dimension goes into the text, "arr(10)", but not into nameOrder.
  struct Case {
    QString record;
    const char *text, *icon, *kind, *mark, *tip, *typeValue, *nameOrder;
  } cases[] = {
      {rec("n", "ByVal n As Long|値渡し（省略可）", "A", "Long", "", "5"), " n", "V_ArgVl", "Argument", "", "", "Long=5", "0n"},
      {rec("MAX", "1", "6", "", "", "10"), " MAX", "V_PublicC", "Const", "◎", "Scope=Global", "10", "8MAX"},
      {rec("cnt", "2", "5", "Long"), " cnt", "V_Modul", "Value", "○", "Scope=Modul", "Long", "7cnt"},
      {rec("g", "1", "V", "Person"), " g", "V_PublicU", "UserType", "◎", "Scope=Global", "Person", "8g"},
      {rec("p", "4", "5", "PERSON"), " p", "V_LocalU", "UserType", "", "", "PERSON", "5p"},
      {rec("c", "2", "5", "Collection"), " c", "V_Modul", "Value", "○", "Scope=Modul", "Collection", "7c"},
      {rec("Changed", "1", "E", "", "", "(ByVal v As Long)"), " Changed", "V_PublicE", "Event", "◎", "Scope=Global", "", "8Changed"},
      {rec("Person", "1", "8"), " Person", "V_PublicT", "Type", "◎", "Scope=Global", "", "8Person"},
      {rec("Color", "2", "N"), " Color", "V_ModulN", "Enum", "○", "Scope=Modul", "", "7Color"},
      {rec("frm", "2", "9", "Form_Main"), " frm", "V_ModulE", "Event", "○", "Scope=Modul", "Form_Main", "7frm"},
      {rec("q", "2", "5", "Person"), " q", "V_ModulU", "UserType", "○", "Scope=Modul", "Person", "7q"},
      {rec("f", "3", "5", "Long"), " f", "", "Value", "●", "Scope=Friend", "Long", "6f"},
      {rec("arr", "2", "5", "String", "(10)"), " arr(10)", "V_Modul", "Value", "○", "Scope=Modul", "String", "7arr"},
  };
  int index = 0;
  for (const Case& c : cases) {
    ++index;
    const ValRow r = Edt_Val_Row(index, 3, 1, Sep_Def_Rec(c.record), QStringLiteral("Module1"), userType, QStringLiteral("C_Module"));
    EXPECT_EQ(r.text, QString::fromUtf8(c.text)) << c.text;
    EXPECT_EQ(r.icon, QString::fromUtf8(c.icon)) << c.text;
    EXPECT_EQ(r.kindName, QString::fromUtf8(c.kind)) << c.text;
    EXPECT_EQ(r.scopeMark, QString::fromUtf8(c.mark)) << c.text;
    EXPECT_EQ(r.scopeTip, QString::fromUtf8(c.tip)) << c.text;
    EXPECT_EQ(r.typeValue, QString::fromUtf8(c.typeValue)) << c.text;
    EXPECT_EQ(r.nameOrder, QString::fromUtf8(c.nameOrder)) << c.text;
    // The index is padded to five digits, so comparing keys as text gives the same order as
    // comparing the numbers, up to 99999.
    EXPECT_EQ(r.key, QStringLiteral("I%1").arg(index, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(r.moduleKey, QStringLiteral("000303C_Module"));
    EXPECT_EQ(r.defOrder, QStringLiteral(" ") + r.key);  // the list's own module first
  }
  // The record belongs to Module2 while the list is for Module1, so the module name takes the
  // place of the leading blank. A blank sorts before letters, which puts such rows after the
  // list's own and groups them by module.
  const ValRow other = Edt_Val_Row(7, 1, 2, Sep_Def_Rec(rec("x", "1", "5", "", "", "", "", "Module2")), QStringLiteral("Module1"), {}, {});
  EXPECT_EQ(other.defOrder, QStringLiteral("Module2I00007"));
}

// The module cell's key: the row number times 100 plus 3 in six digits ("000000" gives more digits from row 10000
// on), then the module's icon key, which reads back whole at any row count.
TEST(ValRows, ModuleCellKeyCarriesTheIconAtAnyRowCount) {
  struct Case {
    int row;
    const char* key;
  } cases[] = {{1, "000103C_Class"}, {9999, "999903C_Class"}, {10000, "1000003C_Class"}, {10001, "1000103C_Class"},
               {123456, "12345603C_Class"}};
  for (const Case& c : cases) {
    const ValRow r = Edt_Val_Row(1, c.row, 1, Sep_Def_Rec(rec("x", "2", "5", "Long")), QStringLiteral("Module1"), {},
                                 QStringLiteral("C_Class"));
    EXPECT_EQ(r.moduleKey, QString::fromUtf8(c.key)) << c.row;
    // The icon key cannot be cut off at a fixed position: row 10000 gives 10000 * 100 + 3 =
    // 1000003, seven digits, and skipping just six would leave "3C_Class".
    EXPECT_EQ(Mdl_Icn_Of_Key(r.moduleKey), QStringLiteral("C_Class")) << c.row;
  }
}

TEST(ValLookup, CaretWordInThreePasses) {
  // The digit in front of each record tells where the definition lives: 0 in the procedure, 1 in
  // the current module, 2 in another module. Fnd_Sel_Def returns a position counted from 1, with 0
  // for no hit. Hidden has module scope in Module2, so the bare word must not find it.
  const QStringList table = {u'0' + rec("udt", "4", "5", "Person"), u'1' + rec("Counter", "2", "5", "Long"),
                             u'2' + rec("Shared", "1", "5", "Long", "", "", "", "Module2"),
                             u'2' + rec("Hidden", "2", "5", "Long", "", "", "", "Module2")};
  // For "udt.Field" the part before the dot is itself the variable, so entry 1 is the hit.
  // "Module3.Counter" names a module that has no entry and still ends at the plain Counter, entry
  // 2. "counter" finds nothing because this lookup respects case, unlike the filter words.
  struct Case {
    const char* word;
    int hit;
    const char* prefix;
    bool stripped;
  } cases[] = {
      {"udt", 1, "", false},           {"udt.Field", 1, "udt", false},  {"Counter$", 2, "", true},
      {".Counter", 2, "", false},      {"Shared", 3, "", false},        {"Module2.Shared", 3, "Module2", false},
      {"Module2.Hidden", 4, "Module2", false},  // named with its module (the normal table holds no such entry)
      {"Hidden", 0, "", false}, {"counter", 0, "", false},
      {"Module3.Counter", 2, "Module3", false},
  };
  for (const Case& c : cases) {
    // Sep_Sel_Wrd cuts the caret text into its parts and notes whether a type suffix such as "$"
    // was dropped; Fnd_Sel_Def then searches with that result.
    const CaretWord w = Sep_Sel_Wrd(QString::fromUtf8(c.word));
    EXPECT_EQ(w.prefix, QString::fromUtf8(c.prefix)) << c.word;
    EXPECT_EQ(w.stripped, c.stripped) << c.word;
    EXPECT_EQ(Fnd_Sel_Def(table, w), c.hit) << c.word;
  }
}

TEST(ValLookup, OptionsFollowTheFoundDefinition) {
  const QString constant = u'1' + rec("MAX", "2", "6");
  const QString variable = u'0' + rec("i", "4", "5");
  const QString other = u'2' + rec("g", "1", "5");
  // Options are written as kind, then scope. They change only when the found definition would stay
  // hidden: a constant moves kind 1 to 2, but kind 0 already shows it and stays. With no entry, a
  // caret that moved resets to all kinds in the whole project, {0, 2}, and one that did not leaves
  // {3, 0} alone.
  struct Case {
    std::optional<QString> entry;
    bool moved;
    Options now, expected;
  } cases[] = {
      {constant, false, {1, 1}, {2, 1}}, {constant, false, {0, 1}, {0, 1}}, {variable, false, {2, 0}, {1, 0}},
      {constant, false, {1, 0}, {2, 2}},  // a module definition under the procedure scope widens to the project
      {other, false, {0, 1}, {0, 2}},    {std::nullopt, true, {3, 0}, {0, 2}}, {std::nullopt, false, {3, 0}, {3, 0}},
  };
  for (const Case& c : cases) {
    const Options o = Adj_Opt_Val(c.entry, c.moved, c.now);
    EXPECT_EQ(o.kind, c.expected.kind);
    EXPECT_EQ(o.scope, c.expected.scope);
  }
}

TEST(ValDetail, DeclarationTextAndScope) {
  EXPECT_EQ(Edt_Dcl_Txt(QStringLiteral("    Private   cnt  As Long    ' the count")), QStringLiteral("Private cnt As Long"));
  // The apostrophe inside the quotes does not start a comment; the one after the closing quote
  // does. Runs of blanks shrink to one even within the string.
  EXPECT_EQ(Edt_Dcl_Txt(QStringLiteral("Const S = \"a  'b\"  ' note")), QStringLiteral("Const S = \"a 'b\""));
  EXPECT_EQ(Edt_Dcl_Txt(QString()), QString());
  EXPECT_EQ(Scp_Txt_Of(QStringLiteral("◎")), QStringLiteral("Global ◎"));
  EXPECT_EQ(Scp_Txt_Of(QStringLiteral("○")), QStringLiteral("Module ○"));
  EXPECT_EQ(Scp_Txt_Of(QStringLiteral("●")), QStringLiteral("Friend ●"));
  // Procedure-level definitions and arguments carry no mark, so an empty mark reads as Local.
  EXPECT_EQ(Scp_Txt_Of(QString()), QStringLiteral("Local"));
}

namespace {

const QStringList kFixture = {
    QStringLiteral("Option Explicit"),
    QStringLiteral("Public Type Person            ' person record"),
    QStringLiteral("    Name As String * 20"),
    QStringLiteral("    Age%"),
    QStringLiteral("    ' a comment line"),
    QStringLiteral("    Tags() As String"),
    QStringLiteral("    Scores(1 To 3) As Long  ' best three"),
    QStringLiteral("    Address _"),
    QStringLiteral("        As String"),
    QStringLiteral("End Type"),
    QStringLiteral("Public Enum Color"),
    QStringLiteral("    Red"),
    QStringLiteral("    Green = &H10"),
    QStringLiteral("    Blue"),
    QStringLiteral("    Other = Red"),
    QStringLiteral("    Next1"),
    QStringLiteral("End Enum"),
    QStringLiteral("Private Enum Open"),
    QStringLiteral("    A"),
};

// Runs Get_Blk_Rows over a list in memory. The reader takes line numbers from 1 and answers
// nullopt outside the list, so a scan that runs past the end gets no line instead of an invalid
// index.
std::vector<BlkRow> scan(const QString& block, bool enumView, const QStringList& lines = kFixture) {
  return Get_Blk_Rows(
      [&](int n) { return n >= 1 && n <= lines.size() ? std::optional<QString>(lines.at(n - 1)) : std::nullopt; },
      int(lines.size()), block, enumView);
}

}  // namespace

TEST(ValDetail, TypeMembersFromTheCode) {
  Mod_Ref::MRf_MdlNm = QStringLiteral("Module9");  // the scope derivation of another module's line must not fail
  const auto rows = scan(QStringLiteral("Person"), false);
  // One header row plus five members; the comment line and the continuation line give no rows of
  // their own. The assertion must stop the test on a wrong count, because the rows are indexed
  // directly below.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_FALSE(rows[0].member);
  EXPECT_EQ(rows[0].line, 2);
  // The name is the display text, with a leading blank and the dimension, where empty brackets
  // become "(?)" and "1 To 3" loses its blanks; the tag is the bare name. "Age%" takes Integer
  // from its suffix, "String * 20" drops its length, and Address keeps the number of the first of
  // its two lines.
  struct Want {
    const char *name, *tag, *type, *comment;
    int line;
  } want[] = {{" Name", "Name", "String", "", 3},         {" Age", "Age", "Integer", "", 4},
              {" Tags(?)", "Tags", "String", "", 6},      {" Scores(1To3)", "Scores", "Long", "best three", 7},
              {" Address", "Address", "String", "", 8}};
  for (size_t i = 0; i < 5; ++i) {
    const BlkRow& r = rows[i + 1];
    EXPECT_TRUE(r.member);
    EXPECT_EQ(r.name, QString::fromUtf8(want[i].name));
    EXPECT_EQ(r.tag, QString::fromUtf8(want[i].tag));
    EXPECT_EQ(r.value, QString::fromUtf8(want[i].type));
    EXPECT_EQ(r.comment, QString::fromUtf8(want[i].comment));
    EXPECT_EQ(r.line, want[i].line);
  }
  EXPECT_TRUE(scan(QStringLiteral("Nobody"), false).empty());
}

TEST(ValDetail, EnumValuesAndAMissingEnd) {
  const auto rows = scan(QStringLiteral("Color"), true);
  QStringList values;
  for (const BlkRow& r : rows)
    if (r.member) values << r.tag + u'=' + r.value;
  // Green is &H10 = 16 and Blue goes on with 17. Other refers back to the earlier member Red and
  // so drops to 0, from which Next1 counts on to 1.
  EXPECT_EQ(values, QStringList({QStringLiteral("Red=0"), QStringLiteral("Green=16"), QStringLiteral("Blue=17"),
                                 QStringLiteral("Other=0"), QStringLiteral("Next1=1")}));
  const auto open = scan(QStringLiteral("Open"), true);  // no End Enum: read to the end of the module
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[1].tag, QStringLiteral("A"));
  // A module the reader cannot give lines of reads as empty, never as a failure.
  EXPECT_TRUE(Get_Blk_Rows([](int) { return std::nullopt; }, 40, QStringLiteral("Color"), true).empty());
}

// A negative value shows with its minus sign and the implicit values go on from it; a value with a fraction is
// rounded to a whole number; a member's inner user type is named, not opened.
TEST(ValDetail, NegativeAndFractionalEnumValuesAndAnInnerType) {
  const QStringList lines = {
      QStringLiteral("Enum Signed"),      QStringLiteral("    Low = -2"), QStringLiteral("    Mid"),
      QStringLiteral("    High = 7.6"),   QStringLiteral("    Top"),      QStringLiteral("End Enum"),
      QStringLiteral("Type Outer"),       QStringLiteral("    Who As Person  ' the owner"),
      QStringLiteral("End Type"),
  };
  QStringList values;
  for (const BlkRow& r : scan(QStringLiteral("Signed"), true, lines))
    if (r.member) values << r.tag + u'=' + r.value;
  // 7.6 becomes 8 before counting goes on, so Top is 9.
  EXPECT_EQ(values, QStringList({QStringLiteral("Low=-2"), QStringLiteral("Mid=-1"), QStringLiteral("High=8"),
                                 QStringLiteral("Top=9")}));
  const auto outer = scan(QStringLiteral("Outer"), false, lines);
  // The header and a single member. Person is not declared in these lines, so its name can come
  // only from the member's own declaration.
  ASSERT_EQ(outer.size(), 2u);
  EXPECT_EQ(outer[1].name, QStringLiteral(" Who"));
  EXPECT_EQ(outer[1].value, QStringLiteral("Person"));
  EXPECT_EQ(outer[1].comment, QStringLiteral("the owner"));
  EXPECT_EQ(outer[1].line, 8);
}

TEST(ValCommands, TitlesScopesAndWords) {
  // The last two arguments are scope, then kind. Scope 1 names both procedure and module, scope 0
  // only the procedure, and scope 2 all modules. "%Declare" stands for the declaration section,
  // which has no procedure name, so under scope 0 the brackets stay empty.
  EXPECT_EQ(Cpy_Val_Ttl(QStringLiteral("Main"), QStringLiteral("Module1"), 1, 0), QStringLiteral("（MainおよびModule1）のすべての定義情報"));
  EXPECT_EQ(Cpy_Val_Ttl(QStringLiteral("%Declare"), QStringLiteral("Module1"), 0, 2), QStringLiteral("（）の定数の定義情報"));
  EXPECT_EQ(Cpy_Val_Ttl(QStringLiteral("%Declare"), QStringLiteral("Module1"), 2, 1), QStringLiteral("（すべのモジュール）の変数(引数)の定義情報"));
  // The kind name selects the label, and the blanks around the item's name are trimmed, since row
  // texts begin with one.
  EXPECT_EQ(Cpy_Itm_Ttl(QStringLiteral("Type"), QStringLiteral(" Person ")), QStringLiteral("構造体：Personの詳細定義情報"));
  EXPECT_EQ(Cpy_Itm_Ttl(QStringLiteral("Enum"), QStringLiteral(" Color")), QStringLiteral("列挙型：Colorの詳細定義情報"));
  EXPECT_EQ(Cpy_Itm_Ttl(QStringLiteral("UserType"), QStringLiteral(" g")), QStringLiteral("ユーザ定義変数：gの詳細定義情報"));
  // The result is 0 for the procedure, 1 for the module and 2 for the project. For a selection the
  // module counts too: the same module-level c gives 2 when it belongs to Module2 and 1 when it
  // belongs to the current Module1.
  struct Case {
    QString record;
    bool selection;
    int scope;
  } cases[] = {{rec("n", "ByVal n|値渡し", "A"), false, 0},  {rec("i", "4", "5"), false, 0},
               {rec("cnt", "2", "5"), false, 1},              {rec("g", "1", "5"), false, 2},
               {rec("c", "2", "5", "", "", "", "", "Module2"), true, 2}, {rec("c", "2", "5"), true, 1}};
  for (const Case& c : cases) EXPECT_EQ(Src_Scp_Of(Sep_Def_Rec(c.record), c.selection, QStringLiteral("Module1")), c.scope);
  // An enum member is searched together with its enum's name, a type member by its own name alone,
  // and without a member the definition's name is used.
  EXPECT_EQ(Src_Wrd_Of(Sep_Def_Rec(rec("Color", "1", "N")), QStringLiteral("Red")), QStringLiteral("Color Red"));
  EXPECT_EQ(Src_Wrd_Of(Sep_Def_Rec(rec("Person", "1", "8")), QStringLiteral("Name")), QStringLiteral("Name"));
  EXPECT_EQ(Src_Wrd_Of(Sep_Def_Rec(rec("cnt", "2", "5")), QString()), QStringLiteral("cnt"));
  // A local declared on line 40 of a member starting at line 31 is its line 10; a module line stays absolute.
  EXPECT_EQ(Rel_Dcl_Lin(Sep_Def_Rec(rec("i", "4", "5", "", "", "", "", "Module1", 40)), 31), 10);
  EXPECT_EQ(Rel_Dcl_Lin(Sep_Def_Rec(rec("MAX", "1", "6", "", "", "", "", "Module1", 14)), 31), 14);
}
