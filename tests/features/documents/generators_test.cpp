// The document generators over a real analysis: the declaration scan, the argument and reference rows, and every
// report kind written into a recording sink (blocks, paging, headers, section breaks), then into the bundled
// format-definition document's .docx, whose XML must hold the placeholders' replacements.
#include "ui/framework/framework_fixture.h"

#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"
#include "features/documents/rep_args.h"
#include "features/documents/rep_gen.h"
#include "features/documents/rep_run.h"
#include "features/documents/rep_scan.h"
#include "features/documents/rep_template.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/word/zip_parts.h"
#include "support/project/analyse.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char* kMain =
    "Option Explicit\r\n"
    "Public Const MAX_ROWS As Long = 100 ' rows\r\n"
    "Private Const X = 1 _\r\n"
    "+ 2\r\n"
    "Dim a As Long, b As String\r\n"
    "Enum Colors\r\n"
    "    Red\r\n"
    "End Enum\r\n"
    "Public Event Changed(ByVal n As Long)\r\n"
    "' a comment line\r\n"
    "\r\n"
    "10 Dim i As Integer\r\n"
    "Private Type T\r\n"
    "    A As Long ' count\r\n"
    "    B(3) As String\r\n"
    "End Type\r\n"
    "Public Type U\r\n"
    "    Z As Byte\r\n"
    "End Type\r\n"
    "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n"
    "\r\n"
    "' 集計する\r\n"
    "' a : 件数 by 値\r\n"
    "' b : 名前\r\n"
    "' ⇒ 成功 したとき\r\n"
    "Public Function F(ByVal a As Long, _\r\n"
    "    Optional b As Integer = 10, _\r\n"
    "    Optional s As String = \"x,y\") As Boolean\r\n"
    "    Dim x, y As Long\r\n"
    "    Const C = 1\r\n"
    "    Helper\r\n"
    "    Helper\r\n"
    "    Gone\r\n"
    "    P\r\n"
    "End Function\r\n"
    "\r\n"
    "Sub Helper()\r\n"
    "End Sub\r\n"
    "\r\n"
    "Sub Gone()\r\n"
    "End Sub\r\n"
    "\r\n"
    "Sub P()\r\n"
    "End Sub\r\n"
    "\r\n"
    "Property Get Name() As String\r\n"
    "End Property\r\n";

const char* kForm =
    "Private Sub Form_Load()\r\n"
    "End Sub\r\n";

// What a generator asked of the sink, one line per call; blocks with their filled values.
class Recorder : public Rep_Sink {
 public:
  QSet<QString> tags;
  QStringList calls;
  QList<QHash<QString, QString>> values;  // per block call, in order
  QHash<QString, QStringList> keys;        // per tag: the placeholders its first block filled, in order

  bool has(const QString& tag) const override { return tags.contains(tag); }
  void applyPageSetup(const QString& tag) override { calls << "setup " + tag; }
  void block(const QString& tag, const QList<Rep_Fill>& fills) override {
    calls << tag;
    QHash<QString, QString> v;
    bool iconSeen = false;
    const bool first = !keys.contains(tag);
    for (const Rep_Fill& f : fills) {
      if (first) keys[tag] << f.key;
      v.insert(f.key, f.value);
      EXPECT_FALSE(iconSeen && !f.icon) << "text after an icon in " << tag.toStdString();  // icons come last
      iconSeen = iconSeen || f.icon;
    }
    values << v;
  }
  void padRows(const QString& tag, const QStringList&, int count) override {
    calls << QString("pad %1 x%2").arg(tag).arg(count);
  }
  void sectionBreak() override { calls << "break"; }

  QStringList blockValues(const QString& tag, const QString& key) const {
    QStringList out;
    int b = 0;
    for (const QString& c : calls) {
      if (c.startsWith("setup") || c.startsWith("pad") || c == "break") continue;
      if (c == tag) out << values.at(b).value(key);
      ++b;
    }
    return out;
  }
};

class GeneratorTest : public FrameworkTest {
 public:
  void SetUp() override {
    FrameworkTest::SetUp();
    Mod_Ref::reset();
    Mod_Ref::MRf_KWdBn = testproject::languageKeywords();
  }
  void TearDown() override {
    Mod_Ref::reset();
    FrameworkTest::TearDown();
  }
  void load(std::initializer_list<testproject::Module> modules) { ASSERT_TRUE(testproject::analyse(vbe_, modules)); }
  void loadMain() {
    load({{QStringLiteral("Module1"), 1, QString::fromUtf8(kMain)}, {QStringLiteral("Form_Main"), 100, kForm}});
  }
  vbe::CodeModule& code(const QString& module) {
    return *vbe_->ActiveVBProject()->VBComponents().Item(module)->CodeModule();
  }
  static QString names(const QStringList& records) {
    QStringList n;
    for (const QString& r : records) n << r.section('\t', 0, 0);
    return n.join(',');
  }
};

TEST_F(GeneratorTest, TheDeclarationScanCollectsByReportKindAndCountsStatements) {
  loadMain();
  struct Case {
    int kind;
    const char* defs;
  } cases[] = {{2, "a,b,Changed,i"}, {3, "MAX_ROWS,X"}, {4, "T,U"}, {5, "T,U"}, {11, ""}};
  for (const Case& c : cases) {
    const auto r = Mod_RepScan::Src_Object(1, "Module1", "%Declare", c.kind, "T");
    EXPECT_EQ(names(r.FVl_DefCl), QString(c.defs)) << c.kind;
    // Statements, not names; the Enum and comments count nothing, whatever the kind.
    EXPECT_EQ(r.FVl_VarCt, 3) << c.kind;
    EXPECT_EQ(r.FVl_CnsCt, 2) << c.kind;
    EXPECT_EQ(r.FVl_TypCt, 2) << c.kind;
    EXPECT_EQ(r.FVl_TMbCl.size(), c.kind == 5 ? 2 : 0) << c.kind;
  }
  const auto t = Mod_RepScan::Src_Object(1, "Module1", "%Declare", 5, "T");
  EXPECT_EQ(t.FVl_TMbCl.at(0), QString("A\tLong\t\tcount"));
  EXPECT_EQ(t.FVl_TMbCl.at(1).section('\t', 0, 1), QString("B\tString"));
  EXPECT_EQ(Mod_RepScan::Src_Object(1, "Module1", "%Declare", 5, "").FVl_TMbCl.size(), 0);  // nothing chosen
  // The continued Const is one statement whose value joins its lines.
  const auto k = Mod_RepScan::Src_Object(1, "Module1", "%Declare", 3, "");
  EXPECT_EQ(k.FVl_DefCl.at(1).section('\t', 5, 5), QString("1 + 2"));
  // The member scan: locals of F.
  const auto m = Mod_RepScan::Src_Object(2, "Module1", "F", 21, "");
  EXPECT_EQ(names(m.FVl_DefCl), QString("x,y,C"));
  EXPECT_EQ(m.FVl_VarCt, 1);
  EXPECT_EQ(m.FVl_CnsCt, 1);
  // A module without code gives nothing.
  load({{QStringLiteral("Empty1"), 1, QString()}});
  const auto e = Mod_RepScan::Src_Object(1, "Empty1", "%Declare", 2, "");
  EXPECT_TRUE(e.FVl_DefCl.isEmpty());
  EXPECT_EQ(e.FVl_VarCt + e.FVl_CnsCt + e.FVl_TypCt, 0);
  // Comment and blank lines inside the chosen Type are no members.
  load({{QStringLiteral("Typed"), 1,
         QStringLiteral("Private Type W\r\n    ' the key\r\n\r\n    K As Long\r\nEnd Type\r\n")}});
  const auto w = Mod_RepScan::Src_Object(1, "Typed", "%Declare", 5, "W");
  EXPECT_EQ(w.FVl_TMbCl, QStringList{QString("K\tLong\t\t")});
  EXPECT_EQ(w.FVl_TypCt, 1);
  // A numeric label with a colon is no part of the statement.
  load({{QStringLiteral("Labelled"), 1, QStringLiteral("10: Dim i As Integer\r\n")}});
  const auto l = Mod_RepScan::Src_Object(1, "Labelled", "%Declare", 2, "");
  EXPECT_EQ(names(l.FVl_DefCl), QString("i"));
  EXPECT_EQ(l.FVl_VarCt, 1);
}

TEST_F(GeneratorTest, ArgumentRowsReturnTypeAndDescriptionComeFromTheDeclarationAndItsComment) {
  loadMain();
  const auto r = Mod_RepArgs::Get_Arg_Inf("Module1", "F");
  ASSERT_EQ(r.FVl_ArgCl.size(), 3);  // the comma inside the string default does not split
  EXPECT_EQ(r.FVl_ArgCl.at(0), QString("a\tLong\t:件数by値\t値\t\t"));
  // The comment of b follows the first "b" of the header comment, that of "by" in the line of a.
  EXPECT_EQ(r.FVl_ArgCl.at(1), QString("b\tInteger\ty値\t参照\t○\t10"));
  EXPECT_EQ(r.FVl_ArgCl.at(2), QString("s\tString\t\t参照\t○\t\"x,y\""));
  EXPECT_EQ(r.FVl_RtnTp, QString("Boolean"));
  EXPECT_EQ(r.FVl_RtnCm, QString("成功したとき"));  // blanks removed
  // A Sub has no return type; "()" has no rows; the declarations section has nothing.
  const auto h = Mod_RepArgs::Get_Arg_Inf("Module1", "Helper");
  EXPECT_TRUE(h.FVl_ArgCl.isEmpty());
  EXPECT_TRUE(h.FVl_RtnTp.isEmpty());
  EXPECT_TRUE(Mod_RepArgs::Get_Arg_Inf("Module1", "%Declare").FVl_ArgCl.isEmpty());
  // Decoration characters up to the first blank of the list.
  EXPECT_EQ(Mod_RepArgs::Del_Dec_Chr(" *a = b-c ■ /d", "*=-/■"), QString("abcd"));
  EXPECT_EQ(Mod_RepArgs::Del_Dec_Chr("*a-b", "* -"), QString("a-b"));
  // No As clause: no type; ParamArray keeps its brackets and passes by reference; a one-letter name takes the text
  // after the first occurrence of its letter in the header comment, letter case ignored ("A" of "API").
  load({{QStringLiteral("Module2"), 1,
         QString::fromUtf8("Option Explicit\r\n\r\n' API の説明\r\n' a : 件数\r\n' ⇒ 古い 説明\r\n' ⇒ 新しい 説明\r\n"
                           "Public Sub Q(A As Long, n, ParamArray v() As Variant)\r\nEnd Sub\r\n")}});
  const auto q = Mod_RepArgs::Get_Arg_Inf("Module2", "Q");
  EXPECT_EQ(q.FVl_ArgCl, (QStringList{QString::fromUtf8("A\tLong\tPIの説明\t参照\t\t"),
                                     QString::fromUtf8("n\t\t\t参照\t\t"),
                                     QString::fromUtf8("v()\tVariant\t\t参照\t\t")}));
  EXPECT_TRUE(q.FVl_RtnTp.isEmpty());
  EXPECT_EQ(q.FVl_RtnCm, QString::fromUtf8("新しい説明"));  // of two arrows the last one
  // The blanks removed from the header comment do not hide a one-letter name ("ncountofrows"); an ideographic blank
  // is no blank and stays; an array return type ends at the end of the declaration.
  load({{QStringLiteral("Module3"), 1,
         QString::fromUtf8("Option Explicit\r\n\r\n' n count of rows\r\n' x　幅\r\n"
                           "Public Function G(n As Long, x As Long) As Long()\r\nEnd Function\r\n")}});
  const auto g = Mod_RepArgs::Get_Arg_Inf("Module3", "G");
  EXPECT_EQ(g.FVl_ArgCl, (QStringList{QString::fromUtf8("n\tLong\tcountofrows\t参照\t\t"),
                                     QString::fromUtf8("x\tLong\t　幅\t参照\t\t")}));
  EXPECT_EQ(g.FVl_RtnTp, QString("Long()"));
}

TEST_F(GeneratorTest, ReferenceRowsListEachCalleeOnceInCallOrder) {
  loadMain();
  EXPECT_EQ(Mod_RepArgs::Get_Ref_Inf("Module1", "F"),
            (QStringList{"Module1.Helper", "Module1.Gone", "Module1.P"}));
  EXPECT_TRUE(Mod_RepArgs::Get_Ref_Inf("Module1", "P").isEmpty());  // "P" is no prefix match of other callers
  EXPECT_TRUE(Mod_RepArgs::Get_Ref_Inf("NoSuchModule", "F").isEmpty());
}

TEST_F(GeneratorTest, PagingCountsPagesBreaksSectionsAndPadsTheLastPage) {
  struct Case {
    int procedures;
    int repHed;
    QStringList calls;
  };
  const QStringList head = {"setup RCMH", "RCMH", "R11H"};
  const Case cases[] = {
      {3, 1, head + QStringList{"R11D", "R11D", "R11D", "pad R11D x1", "RCMF"}},
      {4, 1, head + QStringList{"R11D", "R11D", "R11D", "R11D", "RCMF"}},
      {5, 1, head + QStringList{"R11D", "R11D", "R11D", "R11D", "RCMF", "break", "setup RCMH", "RCMH", "R11H", "R11D",
                                "pad R11D x3", "RCMF"}},
      // Without the common header the report header counts the page: the break still comes first.
      {5, 0, head + QStringList{"R11D", "R11D", "R11D", "R11D", "RCMF", "RCMH", "break", "setup R11H", "R11H", "R11D",
                                "pad R11D x3", "RCMF"}},
  };
  for (const Case& c : cases) {
    QString text;
    for (int i = 0; i < c.procedures; ++i) text += QString("Sub S%1()\r\nEnd Sub\r\n").arg(i);
    load({{QStringLiteral("Module1"), 1, text}});
    Recorder rec;
    rec.tags = {"RCMH", "RCMF", "R11H", "R11D"};
    Rep_Opts o;
    o.RepPgN = 4;
    o.RepHed = c.repHed;
    Rep_Gen gen(rec, o, 11, "Module1", "S0");
    gen.run();
    EXPECT_EQ(rec.calls, c.calls) << c.procedures << "/" << c.repHed;
    // "%NO" runs through the report; "%PC" counts pages.
    QStringList numbers;
    for (int i = 1; i <= c.procedures; ++i) numbers << QString::number(i);
    EXPECT_EQ(rec.blockValues("R11D", "%NO"), numbers);
    if (c.procedures == 5) {
      EXPECT_EQ(rec.blockValues("RCMF", "%PC"), (QStringList{"1", "2"}));
    }
  }
  // No rows at all: the page gets its blank rows; paging off: no blank rows.
  load({{QStringLiteral("Module1"), 1, QStringLiteral("Dim q As Long\r\n")}});
  Recorder rec;
  rec.tags = {"R02H", "R02D", "R03H", "R03D"};
  Rep_Opts o;
  o.RepPgN = 10;
  Rep_Gen(rec, o, 3, "Module1", "%Declare").run();
  EXPECT_EQ(rec.calls, (QStringList{"setup R03H", "R03H", "pad R03D x10"}));
  rec.calls.clear();
  o.RepCPg = 0;
  Rep_Gen(rec, o, 2, "Module1", "%Declare").run();
  EXPECT_EQ(rec.calls, (QStringList{"setup R02H", "R02H", "R02D"}));
}

TEST_F(GeneratorTest, ListsFollowTheirOrderAndHeadersDescribeTheWindowsMember) {
  load({{QStringLiteral("gamma"), 1, QString::fromUtf8(kMain)},
        {QStringLiteral("Alpha"), 1, QStringLiteral("Sub A()\r\nEnd Sub\r\n")},
        {QStringLiteral("beta"), 1, QStringLiteral("Sub B()\r\nEnd Sub\r\n")},
        {QStringLiteral("Form_Main"), 100, kForm}});
  Recorder rec;
  rec.tags = {"R01H", "R01D", "R11H", "R11D", "R05H", "R05D"};
  Rep_Opts o;
  o.RepCPg = 0;
  Rep_Gen(rec, o, 1, "gamma", "%Declare").run();
  EXPECT_EQ(rec.blockValues("R01D", "%MN"), (QStringList{"Alpha", "beta", "Form_Main", "gamma"}));
  // The declarations section as the window's member.
  EXPECT_EQ(rec.blockValues("R01H", "%PN"), QStringList{"【宣言部】"});
  EXPECT_EQ(rec.blockValues("R01H", "%PT"), QStringList{""});
  EXPECT_EQ(rec.blockValues("R01H", "%PP"), QStringList{"C_Def"});

  rec = Recorder();
  rec.tags = {"R11H", "R11D"};
  Rep_Gen(rec, o, 11, "gamma", "F").run();
  // Subs, then Functions, then Properties; no API declaration, no declarations section.
  EXPECT_EQ(rec.blockValues("R11D", "%PN"), (QStringList{"Gone", "Helper", "P", "F", "Name(Get)"}));
  EXPECT_EQ(rec.blockValues("R11D", "%PT").last(), QString("Property(Get)"));
  EXPECT_EQ(rec.blockValues("R11D", "%PS"), (QStringList{"★", "★", "★", "★", "★"}));  // no Private: Public
  rec = Recorder();
  rec.tags = {"R11H", "R11D"};
  Rep_Gen(rec, o, 11, "Form_Main", "Form_Load").run();
  EXPECT_EQ(rec.blockValues("R11D", "%PT"), QStringList{"Event"});

  rec = Recorder();
  rec.tags = {"R05H", "R05D"};
  o.TypNm = "U";
  o.TypIx = 1;
  Rep_Gen(rec, o, 5, "gamma", "%Declare").run();
  EXPECT_EQ(rec.blockValues("R05H", "%DN"), QStringList{"U"});
  EXPECT_EQ(rec.blockValues("R05H", "%DS"), QStringList{"★"});
  EXPECT_EQ(rec.blockValues("R05D", "%TN"), QStringList{"Z"});

  // Each kind of block fills its own placeholders, in the order of its list; any other stays in the text as written.
  const QStringList header = {"%SN", "%PC", "%JN", "%JX", "%MT", "%MN", "%MX", "%PT", "%PS",
                              "%PN", "%PX", "%DN", "%DS", "%DT", "%DX", "%JP", "%MP", "%PP"};
  rec = Recorder();
  rec.tags = {"RCMH", "RCMF", "R01H", "R01D", "R11H", "R11D", "R02D", "R03D", "R04D", "R05D"};
  o.TypNm = "T";
  o.TypIx = 0;
  for (const int kind : {1, 11, 2, 3, 4, 5}) Rep_Gen(rec, o, kind, "gamma", kind == 11 ? "F" : "%Declare").run();
  EXPECT_EQ(rec.keys.value("RCMH"), header);
  EXPECT_EQ(rec.keys.value("R01H"), header);
  EXPECT_EQ(rec.keys.value("RCMF"), header);
  EXPECT_EQ(rec.keys.value("R01D"), (QStringList{"%NO", "%MT", "%MN", "%MX", "%MP"}));
  EXPECT_EQ(rec.keys.value("R11D"), (QStringList{"%NO", "%PT", "%PN", "%PX", "%PS", "%PP"}));
  for (const char* t : {"R02D", "R03D", "R04D"})
    EXPECT_EQ(rec.keys.value(t), (QStringList{"%NO", "%DN", "%DS", "%DT", "%DO", "%DC", "%DX"})) << t;
  EXPECT_EQ(rec.keys.value("R05D"), (QStringList{"%NO", "%TN", "%TT", "%TO", "%TX"}));

  rec = Recorder();
  rec.tags = {"R70U", "RCMH"};
  o.RepSys = "  販売管理  ";
  Rep_Gen(rec, o, 70, "gamma", "F").run();
  EXPECT_EQ(rec.calls, (QStringList{"setup RCMH", "RCMH", "R70U"}));
  EXPECT_EQ(rec.blockValues("R70U", "%MN"), QStringList{"gamma"});
  EXPECT_EQ(rec.blockValues("R70U", "%PC"), QStringList{"1"});
  EXPECT_EQ(rec.blockValues("R70U", "%SN"), QStringList{"販売管理"});
}

// Module and procedure names are listed case-insensitively in the order of the user's locale, where "_" comes before
// the digits and a full-width letter sorts as its half-width form; a locale without an order of its own (C) lists
// them as a Japanese user sees them. Procedures stay
// grouped by kind.
TEST_F(GeneratorTest, ModuleAndProcedureListsFollowTheUsersCollation) {
  load({{QStringLiteral("Mod1"), 1,
         QStringLiteral("Sub Sub1()\r\nEnd Sub\r\nFunction Fn()\r\nEnd Function\r\nSub Sub_A()\r\nEnd Sub\r\n")},
        {QStringLiteral("Mod_B"), 1, QStringLiteral("Sub B()\r\nEnd Sub\r\n")},
        {QStringLiteral("alpha"), 1, QStringLiteral("Sub C()\r\nEnd Sub\r\n")},
        {QStringLiteral("Ｂeta"), 1, QStringLiteral("Sub D()\r\nEnd Sub\r\n")}});
  const QLocale was;
  const auto restore = qScopeGuard([&] { QLocale::setDefault(was); });
  struct Case {
    QLocale user, collating;
  } cases[] = {{QLocale(QLocale::Japanese, QLocale::Japan), QLocale(QLocale::Japanese, QLocale::Japan)},
               {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::English, QLocale::UnitedStates)},
               {QLocale::c(), QLocale(QLocale::Japanese, QLocale::Japan)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user.name().toStdString());
    QLocale::setDefault(c.user);
    QCollator collator(c.collating);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto collated = [&](QStringList names) {
      std::stable_sort(names.begin(), names.end(),
                       [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
      return names;
    };
    const QStringList modules = collated({"Mod1", "Mod_B", "alpha", "Ｂeta"});
    EXPECT_EQ(modules, (QStringList{"alpha", "Ｂeta", "Mod_B", "Mod1"}));  // what that order gives the user
    Recorder rec;
    rec.tags = {"R01H", "R01D", "R11H", "R11D"};
    Rep_Opts o;
    o.RepCPg = 0;
    Rep_Gen(rec, o, 1, "Mod1", "Sub1").run();
    EXPECT_EQ(rec.blockValues("R01D", "%MN"), modules);
    Rep_Gen(rec, o, 11, "Mod1", "Sub1").run();
    EXPECT_EQ(rec.blockValues("R11D", "%PN"), collated({"Sub1", "Sub_A"}) + QStringList{"Fn"});
    EXPECT_EQ(collated({"Sub1", "Sub_A"}), (QStringList{"Sub_A", "Sub1"}));
  }
}

TEST_F(GeneratorTest, TheProcedureSpecificationWritesItsSections) {
  loadMain();
  // Gone was deleted since the analysis: its row is skipped and its number not reused.
  vbe::CodeModule& m = code("Module1");
  for (int line = 1; line <= m.CountOfLines(); ++line)
    if (m.Lines(line, 1) == "Sub Gone()") {
      m.DeleteLines(line, 2);
      break;
    }
  const QStringList all = {"R21H", "R211", "R21A", "R21R", "R212", "R21V", "R213", "R21S", "R214", "R21P"};
  Recorder rec;
  rec.tags = QSet<QString>(all.begin(), all.end());
  Rep_Opts o;
  o.CmHed = o.CmFot = false;
  Rep_Gen(rec, o, 21, "Module1", "F").run();
  EXPECT_EQ(rec.calls, (QStringList{"setup R21H", "R21H", "R211", "R21A", "R21A", "R21A", "R21R", "R212", "R21V",
                                    "R21V", "R213", "R21S", "R214", "R21P", "R21P"}));
  EXPECT_EQ(rec.blockValues("R21A", "%AR"), (QStringList{"値", "参照", "参照"}));
  EXPECT_EQ(rec.blockValues("R21A", "%AO"), (QStringList{"", "○", "○"}));
  EXPECT_EQ(rec.blockValues("R21R", "%RT"), QStringList{"Boolean"});
  EXPECT_EQ(rec.blockValues("R21V", "%DN"), (QStringList{"x", "y"}));
  EXPECT_EQ(rec.blockValues("R21S", "%DN"), QStringList{"C"});
  EXPECT_EQ(rec.blockValues("R21P", "%NO"), (QStringList{"1", "3"}));
  EXPECT_EQ(rec.blockValues("R21P", "%PN"), (QStringList{"Helper", "P"}));
  EXPECT_EQ(rec.blockValues("R211", "%PN"), QStringList{"F"});  // headings describe the documented member
  // Each section numbers its own rows from 1.
  EXPECT_EQ(rec.blockValues("R21A", "%NO"), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(rec.blockValues("R21V", "%NO"), (QStringList{"1", "2"}));
  EXPECT_EQ(rec.blockValues("R21S", "%NO"), QStringList{"1"});
  // The rows' own placeholders: a variable row has no "%DS" or "%DC", which stay as written.
  EXPECT_EQ(rec.keys.value("R21A"), (QStringList{"%NO", "%AN", "%AT", "%AX", "%AR", "%AO", "%AV"}));
  EXPECT_EQ(rec.keys.value("R21R"), (QStringList{"%RT", "%RX"}));
  EXPECT_EQ(rec.keys.value("R21V"), (QStringList{"%NO", "%DN", "%DT", "%DO", "%DX"}));
  EXPECT_EQ(rec.keys.value("R21S"), (QStringList{"%NO", "%DN", "%DS", "%DT", "%DO", "%DC", "%DX"}));
  EXPECT_EQ(rec.keys.value("R21P"), (QStringList{"%NO", "%MN", "%MT", "%MX", "%PN", "%PT", "%PX", "%MP", "%PP"}));
  EXPECT_EQ(rec.keys.value("R211"), rec.keys.value("R21H"));  // the headings take the header's
  // A Sub without arguments, locals or callees, every section on: no heading of an empty list, no return block.
  rec.calls.clear();
  Rep_Gen(rec, o, 21, "Module1", "Helper").run();
  EXPECT_EQ(rec.calls, (QStringList{"setup R21H", "R21H"}));

  // Every section off: the headers only. A Property Get gets no return block.
  rec.calls.clear();
  o.ArgLs = o.RtVLs = o.ValLs = o.CnsLs = o.RefLs = false;
  Rep_Gen(rec, o, 21, "Module1", "F").run();
  EXPECT_EQ(rec.calls, (QStringList{"setup R21H", "R21H"}));
  rec.calls.clear();
  o.RtVLs = true;
  Rep_Gen(rec, o, 21, "Module1", "Name(Get)").run();
  EXPECT_EQ(rec.calls, (QStringList{"setup R21H", "R21H"}));
}

// --- through the bundled template into real documents ---------------------------------------------------------------

class DocxTest : public GeneratorTest {
 public:
  QTemporaryDir dir;
  Rep_Template tpl;
  void SetUp() override {
    GeneratorTest::SetUp();
    // For a look by hand: VYX_KEEP_DOCUMENTS=1 keeps the generated documents and names their folder.
    if (qEnvironmentVariableIsSet("VYX_KEEP_DOCUMENTS")) {
      dir.setAutoRemove(false);
      std::printf("documents in %s\n", qPrintable(dir.path()));
    }
    ASSERT_EQ(tpl.open(QStringLiteral(VYX_SOURCE_DIR "/src/addins/acs/seed/標準書式.docx")), Rep_Template::Status::Ok);
    tpl.Get_Fmt_Nam();
  }
  QByteArray generate(int kind, const QString& module, const QString& member, Rep_Opts o = {}) {
    Rep_Run::Request r;
    r.kind = kind;
    r.module = module;
    r.member = member;
    r.opts = o;
    r.target = dir.filePath(QString("k%1.docx").arg(kind));
    const Rep_Run::Result res = Rep_Run::generate(tpl, r);
    EXPECT_EQ(res.outcome, Rep_Run::Outcome::Done) << kind;
    auto back = vb::word::Document::open(r.target);
    EXPECT_TRUE(back.has_value());
    return back ? back->partXml("word/document.xml") : QByteArray();
  }
};

TEST_F(DocxTest, TheBundledTemplateNamesEveryReportKindAndItsCommonParts) {
  QStringList numbers;
  for (const auto& [n, name] : tpl.Get_Fmt_Nam()) numbers << n;
  EXPECT_EQ(numbers, (QStringList{"R01", "R02", "R03", "R04", "R05", "R11", "R21", "R70"}));
  EXPECT_EQ(tpl.formatName("R11"), QString("プロシージャ一覧"));
  EXPECT_TRUE(tpl.hasCommonHeader());
  EXPECT_TRUE(tpl.hasCommonFooter());
  for (const char* t : {"R01H", "R01D", "R02H", "R02D", "R03H", "R03D", "R04H", "R04D", "R05H", "R05D", "R11H",
                           "R11D", "R21H", "R211", "R21A", "R21R", "R212", "R21V", "R213", "R21S", "R214", "R21P", "R70U"})
    EXPECT_TRUE(tpl.Ext_Fmt_Rng(QString::fromUtf8(t)).has_value()) << t;
}

TEST_F(DocxTest, EveryReportKindIsWrittenWithItsPlaceholdersReplaced) {
  loadMain();
  Rep_Opts o;
  o.RepSys = "販売<管理>&";
  struct Case {
    int kind;
    const char* member;
    QStringList present;
  } cases[] = {
      {1, "%Declare", {"モジュール一覧", "Module1", "Form_Main", "販売&lt;管理&gt;&amp;"}},
      {2, "%Declare", {"変数一覧", ">a<", ">b<", ">Changed<", ">Event<"}},
      {3, "%Declare", {"定数一覧", ">MAX_ROWS<", ">100<", ">rows<", "1 + 2"}},
      {4, "%Declare", {"構造体一覧", ">T<", ">U<"}},
      {5, "%Declare", {"構造体 T", ">A<", ">Long<", ">count<", ">B<"}},
      {11, "F", {"プロシージャ一覧", ">Helper<", ">Name(Get)<", " Function<"}},
      {21, "F", {"プロシージャ仕様書", ">a<", ">値<", ">○<", ">Boolean<", ">成功したとき<", " Helper<", ">C<"}},
      {70, "F", {"VBAProject", "Module1", "システム名："}},
  };
  for (const Case& c : cases) {
    o.TypNm = "T";
    o.TypIx = 0;
    const QByteArray xml = generate(c.kind, "Module1", c.member, o);
    for (const QString& p : c.present) EXPECT_TRUE(xml.contains(p.toUtf8())) << c.kind << " " << p.toStdString();
    // No placeholder of the vocabularies is left, and no marker paragraph is copied.
    for (const char* k : {"%NO", "%MN", "%MT", "%MX", "%MP", "%PN", "%PT", "%PX", "%PP", "%PS", "%DN", "%DT", "%DX",
                          "%DS", "%DO", "%DC", "%TN", "%TT", "%TO", "%TX", "%AN", "%AT", "%AR", "%AO", "%AV", "%AX",
                          "%RT", "%RX", "%SN", "%PC", "%JN", "%JP", "%JX", "S%<", "F%<"})
      EXPECT_FALSE(xml.contains(k)) << c.kind << " " << k;
    EXPECT_EQ(xml.contains("<w:drawing>"), c.kind != 5) << c.kind;  // icons, where the format has them
  }
}

TEST_F(DocxTest, ReportsAddedToAnExistingDocumentStartANewSectionAndKeepABackup) {
  loadMain();
  Rep_Opts o;
  Rep_Run::Request r;
  r.kind = 1;
  r.module = "Module1";
  r.member = "%Declare";
  r.opts = o;
  r.target = dir.filePath("doc.docx");
  ASSERT_EQ(Rep_Run::generate(tpl, r).outcome, Rep_Run::Outcome::Done);
  const QByteArray first = vb::word::Document::open(r.target)->partXml("word/document.xml");
  EXPECT_EQ(first.count("<w:pPr><w:sectPr>"), 0);  // an empty target gets no section break
  r.existing = true;
  r.backup = true;
  r.kind = 11;
  r.member = "F";
  ASSERT_EQ(Rep_Run::generate(tpl, r).outcome, Rep_Run::Outcome::Done);
  const QByteArray second = vb::word::Document::open(r.target)->partXml("word/document.xml");
  EXPECT_TRUE(second.contains("モジュール一覧") && second.contains("プロシージャ一覧"));
  EXPECT_EQ(second.count("<w:pPr><w:sectPr>"), first.count("<w:pPr><w:sectPr>") + 1);
  EXPECT_EQ(vb::word::Document::open(r.target + ".bak")->partXml("word/document.xml"), first);
  // The cursor bookmark is required for output at the cursor.
  r.position = 0;
  EXPECT_EQ(Rep_Run::generate(tpl, r).outcome, Rep_Run::Outcome::NoCursor);
  // A missing required format stops the run before anything is written.
  r.position = 1;
  r.kind = 77;
  const Rep_Run::Result missing = Rep_Run::generate(tpl, r);
  EXPECT_EQ(missing.outcome, Rep_Run::Outcome::MissingFormats);
  EXPECT_EQ(missing.missing, QStringList{"R77U"});
  EXPECT_EQ(Rep_Run::partWord("R01H"), QString("見出"));
  EXPECT_EQ(Rep_Run::partWord("R01D"), QString("明細"));
  EXPECT_EQ(Rep_Run::partWord("R77U"), QString());
}

TEST_F(DocxTest, LongValuesAreCutAndUnknownIconsLeaveNoPlaceholder) {
  auto b = tpl.Ext_Fmt_Rng("R70U");
  ASSERT_TRUE(b);
  Rep_DocxSink::Rep_Key_Wrd(*b, "%MN", QString(300, 'x'));
  // Exactly the first 240 characters stay: one more x before the bracket is a longer cut.
  EXPECT_TRUE(b->text().contains(QString(240, 'x') + "（"));
  EXPECT_FALSE(b->text().contains(QString(241, 'x')));
  Rep_DocxSink::Set_Img_Pic(*b, "%JP", "NoSuchIcon");
  EXPECT_FALSE(b->text().contains("%JP"));
  const QByteArray png = Rep_DocxSink::iconPng("C_Module");
  ASSERT_FALSE(png.isEmpty());
  QImage img;
  ASSERT_TRUE(img.loadFromData(png, "PNG"));
  EXPECT_EQ(img.size(), QSize(16, 16));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_NE(img.pixel(x, y) & 0xFFFFFF, 0xFFFF00u);  // yellow is made white
}


// --- format-definition documents written for the case --------------------------------------------------------------

// A format-definition document of its own body, in the bundled template's package (styles, numbering, settings).
class OwnTemplateTest : public DocxTest {
 public:
  static QString para(const QString& text) {
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
  }
  static QString table(const QStringList& firstRow, const QString& inCell = {}) {
    QString x = "<w:tbl><w:tblPr/><w:tr>";
    for (int i = 0; i < firstRow.size(); ++i) x += "<w:tc>" + para(firstRow[i]) + (i == 0 ? inCell : "") + "</w:tc>";
    return x + "</w:tr></w:tbl>" + para("");
  }
  static QStringList label(const QString& number, const QString& name) {
    return {QString::fromUtf8("【書式No】"), number, QString::fromUtf8("書式名"), name};
  }
  QString write(const QString& name, const QString& body) {
    QString error;
    auto parts = vb::word::readZip(QStringLiteral(VYX_SOURCE_DIR "/src/addins/acs/seed/標準書式.docx"), &error);
    EXPECT_TRUE(parts) << error.toStdString();
    if (!parts) return {};
    QByteArray xml = parts->data.value("word/document.xml");
    const qsizetype from = xml.indexOf("<w:body>") + 8;
    xml = xml.left(from) + body.toUtf8() + "</w:body></w:document>";
    parts->put("word/document.xml", xml);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(vb::word::writeZip(path, *parts, &error)) << error.toStdString();
    return path;
  }
};

TEST_F(OwnTemplateTest, OnlyADocumentHoldingTheMarkerInItsOwnLetterCaseIsAFormatDefinitionDocument) {
  struct Case {
    const char* body;
    Rep_Template::Status status;
  } cases[] = {
      {"#R01HS%", Rep_Template::Status::Ok},
      {"#r01hs%", Rep_Template::Status::NotFormatDefinition},
      {"#R01hS%", Rep_Template::Status::NotFormatDefinition},
      {"a letter to a customer", Rep_Template::Status::NotFormatDefinition},
  };
  for (const Case& c : cases) {
    Rep_Template own;
    EXPECT_EQ(own.open(write("t.docx", para(QString::fromUtf8(c.body)))), c.status) << c.body;
    EXPECT_EQ(own.isBound(), c.status == Rep_Template::Status::Ok) << c.body;
  }
  Rep_Template none;
  EXPECT_EQ(none.open(dir.filePath("no such document.docx")), Rep_Template::Status::CannotOpen);
  EXPECT_FALSE(none.isBound());
}

TEST_F(OwnTemplateTest, FormatTablesDeclareNamesOnlyWithAValidNumberAndName) {
  const QString hint = QString::fromUtf8("(書式を指定した場合はここに書式名を指定して下さい)");
  const QString body = para("#R01HS%") +
      table(label("R1", "short number")) +                       // number not ending in two digits
      table(label("X01", "not an R")) +                          // number not starting with R
      table(label("R02", "")) +                                  // empty name
      table(label("R03", hint)) +                                // the template's hint text
      table({"", "", "", ""}, table(label("R04", "nested"))) +   // the label in a table inside a table
      table(label("R05", "first")) + table(label("R05", "second")) +  // the first table of a number wins
      table({"R06", "R06", "", "no label"}) +                    // a table without the label
      table(label("R70", QString::fromUtf8("利用者の書式")));
  Rep_Template own;
  ASSERT_EQ(own.open(write("names.docx", body)), Rep_Template::Status::Ok);
  QStringList got;
  for (const auto& [number, name] : own.Get_Fmt_Nam()) got << number + "=" + name;
  EXPECT_EQ(got, (QStringList{"R05=first", QString::fromUtf8("R70=利用者の書式")}));
  EXPECT_EQ(own.formatName("R05"), QString("first"));
  EXPECT_EQ(own.formatName("R02"), QString());
  EXPECT_FALSE(own.hasCommonHeader());
  EXPECT_FALSE(own.hasCommonFooter());
}

TEST_F(OwnTemplateTest, AFormatIsTheTextBetweenItsMarkerParagraphsAndAnEmptyOrReversedOneIsAbsent) {
  const QString body = para("#R01HS%") + para("heading %SN") + para("#R01HF%") +  // one paragraph between
      para("#R01DS%") + para("#R01DF%") +                                        // adjacent markers
      para("#R02DF%") + para("between") + para("#R02DS%") +                      // the end only before the start
      para("#R03DS%") + para("no end marker") +                                  // the end missing
      para("#RCMHS%") + para("header") + para("#RCMHF%");
  Rep_Template own;
  ASSERT_EQ(own.open(write("ranges.docx", body)), Rep_Template::Status::Ok);
  own.Get_Fmt_Nam();
  struct Case {
    const char* tag;
    const char* text;  // nullptr: absent
  } cases[] = {
      {"R01H", "heading %SN\r"}, {"R01D", nullptr}, {"R02D", nullptr}, {"R03D", nullptr}, {"RCMH", "header\r"},
      {"RCMF", nullptr},
  };
  for (const Case& c : cases) {
    const auto range = own.Ext_Fmt_Rng(c.tag);
    EXPECT_EQ(range.has_value(), c.text != nullptr) << c.tag;
    if (range && c.text) {
      EXPECT_EQ(range->text(), QString(c.text)) << c.tag;
    }
  }
  EXPECT_TRUE(own.hasCommonHeader());
  EXPECT_FALSE(own.hasCommonFooter());
}

TEST_F(OwnTemplateTest, TextPlaceholdersAreReplacedEverywhereAndIconPlaceholdersAtTheirFirstPlaceOnly) {
  const QString body = para("#R01HS%") + para("#R70US%") + para("%MN and %MN; %JP then %JP; %ZZ") + para("#R70UF%");
  Rep_Template own;
  ASSERT_EQ(own.open(write("fill.docx", body)), Rep_Template::Status::Ok);
  auto block = own.Ext_Fmt_Rng("R70U");
  ASSERT_TRUE(block);
  Rep_DocxSink::Rep_Key_Wrd(*block, "%MN", "Module1");
  Rep_DocxSink::Rep_Key_Wrd(*block, "%XX", "never used");  // a placeholder the format does not hold
  Rep_DocxSink::Set_Img_Pic(*block, "%JP", "C_Module");
  EXPECT_EQ(block->text(), QString("Module1 and Module1;  then %JP; %ZZ\r"));
  vb::word::Document target = vb::word::Document::createFrom(own.document());
  target.setCursorAtEnd();
  target.insertBlock(*block);
  EXPECT_EQ(target.partXml("word/document.xml").count("<w:drawing>"), 1);
}


TEST_F(OwnTemplateTest, TheProcedureSpecificationNeedsTheFormatsOfTheListsThatAreChecked) {
  loadMain();
  const QString body = para("#R01HS%") + para("#R21HS%") + para("%PN") + para("#R21HF%") + para("#R211S%") +
      para("arguments") + para("#R211F%") + para("#R21AS%") + para("%AN") + para("#R21AF%");
  Rep_Template own;
  ASSERT_EQ(own.open(write("spec.docx", body)), Rep_Template::Status::Ok);
  own.Get_Fmt_Nam();
  struct Case {
    bool args, ret, vars, consts, refs;
    QStringList missing;  // empty: written
  } cases[] = {
      {false, false, false, false, false, {}},
      {true, false, false, false, false, {}},
      {false, true, false, false, false, {"R21R"}},
      {false, false, true, false, false, {"R212", "R21V"}},
      {false, false, false, true, false, {"R213", "R21S"}},
      {false, false, false, false, true, {"R214", "R21P"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    Rep_Run::Request r;
    r.kind = 21;
    r.module = "Module1";
    r.member = "F";
    r.opts.CmHed = r.opts.CmFot = false;
    r.opts.ArgLs = c.args;
    r.opts.RtVLs = c.ret;
    r.opts.ValLs = c.vars;
    r.opts.CnsLs = c.consts;
    r.opts.RefLs = c.refs;
    r.target = dir.filePath(QString("spec%1.docx").arg(n++));
    const Rep_Run::Result res = Rep_Run::generate(own, r);
    EXPECT_EQ(res.outcome, c.missing.isEmpty() ? Rep_Run::Outcome::Done : Rep_Run::Outcome::MissingFormats)
        << c.missing.join(',').toStdString();
    EXPECT_EQ(res.missing, c.missing);
    EXPECT_EQ(QFile::exists(r.target), c.missing.isEmpty()) << c.missing.join(',').toStdString();
  }
}

// Each placeholder is looked for in the block as it stands: one that an earlier value brings in is replaced by a
// later entry of the vocabulary, one that a later value brings in stays as text.
TEST_F(OwnTemplateTest, APlaceholderThatAnEarlierValueBringsIsReplacedByALaterEntry) {
  const QString body = para("#R01HS%") + para("#R70US%") + para("[%MX]") + para("#R70UF%") + para("#R71US%") +
                       para("[%MX] %PN") + para("#R71UF%");
  Rep_Template own;
  ASSERT_EQ(own.open(write("fill.docx", body)), Rep_Template::Status::Ok);
  struct Case {
    const char* tag;
    QList<Rep_Fill> fills;
    QString text;
  } cases[] = {
      {"R70U", {{"%MX", "comment naming %PN", false}, {"%PN", "Member1", false}}, "[comment naming Member1]"},
      {"R71U", {{"%MX", "comment naming %PN", false}, {"%PN", "Member1", false}}, "[comment naming Member1] Member1"},
      {"R70U", {{"%PN", "Member1", false}, {"%MX", "comment naming %PN", false}}, "[comment naming %PN]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    vb::word::Document target = vb::word::Document::createFrom(own.document());
    target.setCursorAtEnd();
    Rep_DocxSink sink(own, target);
    sink.block(c.tag, c.fills);
    EXPECT_EQ(target.text().split(u'\r').first(), c.text);
  }
}

}  // namespace
