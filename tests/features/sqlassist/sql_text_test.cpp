// The SQL assistant's texts as tables: the SQL gathered from a member's lines, the blocks of called procedures and
// the values view, the colouring's styles, and SQL text from the clipboard turned into code.
#include "features/sqlassist/sql_colour.h"
#include "features/sqlassist/sql_text.h"

#include "core/analysis/mod_ref.h"
#include "core/hooks/mod_forms.h"
#include "platform/forms/form.h"
#include "platform/forms/rich_text_box.h"
#include "support/project/keywords.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace Mod_SqlCp;

namespace {

const QStringList kVars = {QStringLiteral("strSQL"), QStringLiteral("strWHERE"), {}, {}, {}, {}};
const QString B8(8, u' ');

QString gather(const QStringList& lines) { return Get_Sql_Lin(lines, kVars); }

struct GatherCase {
  const char* name;
  QStringList code;
  QStringList sql;  // the gathered lines
};

class GatherTest : public ::testing::TestWithParam<GatherCase> {};

TEST_P(GatherTest, GathersTheSqlOfTheConversionVariables) {
  const GatherCase& c = GetParam();
  const QString got = gather(c.code);
  EXPECT_EQ(got, c.sql.join(QStringLiteral("\r\n"))) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Members, GatherTest,
    ::testing::Values(
        GatherCase{"appending_assignment_with_continuation_and_line_break",
                   {B8 + "strSQL = strSQL & \"SELECT * \" & _", B8 + "\"FROM T\" & vbCrLf"},
                   {B8 + "SELECT *  _", B8 + "FROM T"}},
        GatherCase{"plain_literal_assignment", {"    strSQL = \"SELECT A\""}, {"    SELECT A"}},
        GatherCase{"clearing_assignment_gives_nothing", {"    strSQL = \"\""}, {}},
        GatherCase{"joined_variable_keeps_its_name", {"    strSQL = strSQL & \" WHERE X = \" & lngX"},
                   {"     WHERE X = lngX"}},
        GatherCase{"other_variable_let_and_line_numbers_give_nothing",
                   {"    sql = \"SELECT A\"", "    Let strSQL = \"SELECT A\"", "10  strSQL = \"SELECT A\""}, {}},
        GatherCase{"if_block_without_sql_gives_nothing",
                   {"    If bFlag Then", "        x = 1", "    End If"}, {}},
        GatherCase{"sql_in_the_else_branch_shows_the_block",
                   {"    If bFlag Then", "        x = 1", "    Else", "        strSQL = \"SELECT A\"", "    End If"},
                   {"--- If bFlag Then", "--- Else", "        SELECT A", "--- End If"}},
        GatherCase{"comment_of_the_assignment_goes_that_of_the_if_line_stays",
                   {"    If bFlag Then ' open orders", "        strSQL = \"SELECT A\" ' the list", "    End If"},
                   {"--- If bFlag Then ' open orders", "        SELECT A ", "--- End If"}},
        GatherCase{"select_case_keeps_the_case_lines_before_the_assignment",
                   {"    Select Case n", "    Case 1", "        strWHERE = \" WHERE A = 1\"", "    Case 2",
                    "    End Select"},
                   {"--- Select Case n", "--- Case 1", "         WHERE A = 1", "--- End Select"}},
        GatherCase{"blocks_indented_by_fewer_than_four_blanks_take_three_dashes_deeper_ones_one_less_than_theirs",
                   {"If bFlag Then", "  Select Case n", "   Case 1", "        If bOther Then",
                    "strSQL = \"SELECT A\"", "        End If", "  End Select", "End If"},
                   {"--- If bFlag Then", "--- Select Case n", "--- Case 1", "------- If bOther Then", "SELECT A",
                    "------- End If", "--- End Select", "--- End If"}},
        GatherCase{"each_physical_line_of_a_continued_block_line_takes_its_own_dashes",
                   {"If bFlag And _", " bOther Then", "    strSQL = \"SELECT A\"", "End If"},
                   {QStringLiteral("--- If bFlag And ") + kLineMark + QStringLiteral("--- bOther Then"),
                    "    SELECT A", "--- End If"}},
        GatherCase{"one_line_if_opens_no_block",
                   {"    If bFlag Then x = 1", "    If bOther Then", "        strSQL = \"SELECT A\"", "    End If"},
                   {"--- If bOther Then", "        SELECT A", "--- End If"}}));

// Many one-line Ifs and deep nesting never overflow: the stack grows, and the blocks still close in order.
TEST(GatherDepth, DeepNestingAndManyOneLineIfsKeepTheBlocksInOrder) {
  QStringList code;
  for (int i = 0; i < 100; ++i) code << QStringLiteral("    If a%1 Then x = %1").arg(i);
  for (int i = 0; i < 90; ++i) code << QStringLiteral("    If b%1 Then").arg(i);
  code << QStringLiteral("        strSQL = \"SELECT A\"");
  for (int i = 0; i < 90; ++i) code << QStringLiteral("    End If");
  code << QStringLiteral("    strWHERE = \" WHERE B\"");
  const QStringList got = gather(code).split(QStringLiteral("\r\n"));
  ASSERT_EQ(got.size(), 90 + 1 + 90 + 1);
  EXPECT_EQ(got.first(), QStringLiteral("--- If b0 Then"));
  EXPECT_EQ(got.at(90), QStringLiteral("        SELECT A"));
  EXPECT_EQ(got.at(91), QStringLiteral("--- End If"));
  EXPECT_EQ(got.last(), QStringLiteral("     WHERE B"));
}

TEST(ChkSqlCod, FindsTheStartOfTheSql) {
  EXPECT_EQ(Chk_Sql_Cod(QStringLiteral("  strSQL = strSQL & \"A\""), kVars), QStringLiteral("  A\""));
  EXPECT_EQ(Chk_Sql_Cod(QStringLiteral("strSQL = GetWhere(1)"), kVars), QStringLiteral("GetWhere(1)"));
  EXPECT_EQ(Chk_Sql_Cod(QStringLiteral("strSQL ="), kVars), QString());
  EXPECT_EQ(Chk_Sql_Cod(QStringLiteral("strsql = \"A\""), kVars), QString());  // names compare exactly
  EXPECT_EQ(Chk_Sql_Cod(QStringLiteral("x = \"A\""), {QString(), QString(), QString()}), QString());
  EXPECT_EQ(Rev_Sql_Cod(QStringLiteral("A = \" & x & \" AND \" & vbCrLf")), QStringLiteral("A = x AND "));
}

SqlNames namesOf(std::initializer_list<const char*> known, std::initializer_list<std::pair<const char*, const char*>> called = {}) {
  SqlNames n;
  for (const char* k : known) n.FVl_NamCl.Add(QString::fromUtf8(k), QString::fromUtf8(k));
  for (const auto& [k, sql] : called) n.FVl_CalSq.Add(QString::fromUtf8(sql), QString::fromUtf8(k));
  n.FVl_CnvVr.Add(QStringLiteral("strSQL"), QStringLiteral("strSQL"));
  return n;
}

TEST(RevVCsLin, ValuesViewReplacesKnownNamesAndListsThem) {
  const SqlNames n = namesOf({"lngID", "strNm", "pfncToStrNull"});
  struct Case {
    QString line, values;
  } cases[] = {
      {"    WHERE ID = lngID AND NM = 'strNm'", "    WHERE ID = 0 AND NM = '' --> lngID, strNm"},
      {"    NM = pfncToStrNull(strNm)", "    NM = '' --> pfncToStrNull(strNm)"},
      {"    ID = Me.txtID.value", "    ID = 0 --> Me.txtID.value"},
      {"    ID = Me.txtID.Ｖａｌｕｅ", "    ID = 0 --> Me.txtID.Ｖａｌｕｅ"},  // the text comparison: width ignored too
      {"    A = LNGID", "    A = 0 --> LNGID"},  // a known name in another letter case
      {"--- If lngID Then", "--- If lngID Then"},  // context lines stay
      {"  ", "  "},
  };
  for (const Case& c : cases) EXPECT_EQ(Rev_VCs_Lin(c.line, n), c.values) << c.line.toStdString();
  // A short name inside a longer word earlier in the line is replaced there.
  EXPECT_EQ(Rev_VCs_Lin(QStringLiteral("    IDX = ID"), namesOf({"ID"})), QStringLiteral("    0X = 0 --> ID, ID"));
  // Each occurrence found is the one replaced: a name doubled inside a literal leaves no part of itself behind and
  // no dummy inside the quotes, and the plain occurrence after it still becomes a value.
  EXPECT_EQ(Rev_VCs_Lin(QStringLiteral("NM = 'strNmstrNm' OR X = strNm"), n),
            QStringLiteral("NM = '' OR X = 0 --> strNm, strNm, strNm"));
}

TEST(RevRefSql, CalledProceduresThatBuildSqlOpenTheirBlock) {
  const SqlNames n = namesOf({}, {{"GetWhere", "     WHERE A = 1"}, {"NoSql", ""}});
  EXPECT_EQ(Rev_Ref_Sql(QStringLiteral("        GetWhere(x)"), n),
            QStringLiteral("------▼GetWhere(x)\r\n     WHERE A = 1\r\n------▲GetWhere(x)"));
  EXPECT_EQ(Rev_Ref_Sql(QStringLiteral("  GetWhere(x)"), n),
            QStringLiteral("--▼GetWhere(x)\r\n     WHERE A = 1\r\n--▲GetWhere(x)"));
  // A context line and a procedure without SQL stay; continued lines come back as they were.
  const QString kept = QStringLiteral("--- If GetWhere(x) Then\r\n    NoSql(1)\r\n    A _\r\n    B");
  EXPECT_EQ(Rev_Ref_Sql(kept, n), kept);
}

TEST(SetKWdSql, StylesOfKeywordsCommentsMarksAndNames) {
  Mod_Ref::MRf_KWdBn = testproject::languageKeywords();
  const SqlNames n = namesOf({"lngID", "strSQL"}, {{"GetWhere", "x"}});
  const auto styleOf = [&](const QString& line, const QString& word) {
    return Get_SQL_Sty(line, n).at(line.indexOf(word));
  };
  EXPECT_EQ(styleOf("select a", "select"), SqlStyle::Keyword);
  EXPECT_EQ(styleOf("SELECT a", "SELECT"), SqlStyle::Keyword);
  EXPECT_EQ(styleOf("ＳＥＬＥＣＴ a", "ＳＥＬＥＣＴ"), SqlStyle::Keyword);  // the text comparison: width ignored too
  EXPECT_EQ(styleOf("a = Nothing", "Nothing"), SqlStyle::Keyword);
  EXPECT_EQ(styleOf("a = nothing", "nothing"), SqlStyle::Default);  // language keywords only as listed
  EXPECT_EQ(styleOf("UNION ALL", "ALL"), SqlStyle::Keyword);
  EXPECT_EQ(styleOf("WHERE A = 1 -- note", "WHERE"), SqlStyle::Keyword);
  EXPECT_EQ(styleOf("WHERE A = 1 -- note", "-- note"), SqlStyle::TrailComment);
  EXPECT_EQ(styleOf("---- If bFlag Then", "If"), SqlStyle::CommentLine);
  EXPECT_EQ(styleOf("------▼GetWhere(x)", "GetWhere"), SqlStyle::MarkLine);
  EXPECT_EQ(styleOf("--- GetWhere x", "GetWhere"), SqlStyle::Called);
  EXPECT_EQ(styleOf("ID = lngID", "lngID"), SqlStyle::Known);
  EXPECT_EQ(styleOf("X = strSQL", "strSQL"), SqlStyle::Default);  // a conversion variable
  EXPECT_EQ(styleOf("ID = Me.txtID.Value", "Me.txtID"), SqlStyle::Known);
  EXPECT_EQ(styleOf("ID = Me.txtID.ＶＡＬＵＥ", "Me.txtID"), SqlStyle::Known);
  const QString wide(200, u'x');
  const QList<SqlStyle> one = Get_SQL_Sty(wide, n);
  EXPECT_EQ(one.count(SqlStyle::Default), 200);
}

// The box's text coloured as a whole document: an empty text is a document of the header alone (no line, no
// paragraph spacing run), and the caret stands at the start.
TEST(SetKWdSql, AnEmptyTextGivesADocumentOfTheHeaderOnly) {
  Mod_Ref::MRf_KWdBn = testproject::languageKeywords();
  vb::forms::Form form(QStringLiteral("Frm_SQLCp"));
  vb::forms::RichTextBox box(form, QStringLiteral("FRt_Code"));
  Int_RTx_Inf();
  Cut_RTx_Hed();
  const QString headerOnly = Mod_Ref::MRf_TxtBf;
  Rls_RTx_Inf();
  vb::forms::RichTextBox expected(form, QStringLiteral("FRt_Expected"));
  expected.setTextRTF(headerOnly);

  box.setText(QString());
  Set_KWd_SQL(box, namesOf({"lngID"}));
  EXPECT_EQ(box.Text(), QString());
  EXPECT_EQ(box.TextRTF(), expected.TextRTF());
  EXPECT_EQ(box.SelStart(), 0);
  EXPECT_EQ(box.SelLength(), 0);
  EXPECT_TRUE(Mod_Ref::MRf_TxtBf.isEmpty());  // the builder released

  // An empty line between two is a line of its own; every line ends in a line break.
  box.setText(QStringLiteral("SELECT a\r\n\r\nFROM t"));
  Set_KWd_SQL(box, namesOf({"lngID"}));
  EXPECT_EQ(box.Text(), QStringLiteral("SELECT a\r\n\r\nFROM t\r\n"));
}

// The coloured text takes the code font's line pitch as the spacing of its paragraphs: an empty run with that line
// spacing stands before the first line, and the box reads the spacing back from the document.
TEST(SetKWdSql, TheTextTakesTheCodeFontsLinePitch) {
  Mod_Ref::MRf_KWdBn = testproject::languageKeywords();
  vb::forms::Form form(QStringLiteral("Frm_SQLCp"));
  vb::forms::RichTextBox box(form, QStringLiteral("FRt_Code"));
  for (const int pitch : {300, 255}) {
    SCOPED_TRACE(pitch);
    Mod_FormS::lineHeight = [pitch] { return pitch; };
    box.setText(QStringLiteral("SELECT a\r\nFROM t"));
    Set_KWd_SQL(box, namesOf({"lngID"}));
    const QString rtf = box.TextRTF();
    const qsizetype spacing = rtf.indexOf(QStringLiteral("\\sl"));
    ASSERT_GE(spacing, 0) << rtf.toStdString();
    EXPECT_TRUE(rtf.mid(spacing).startsWith(QStringLiteral("\\sl-%1\\slmult0").arg(pitch))) << rtf.mid(spacing, 40).toStdString();
    EXPECT_LT(spacing, rtf.indexOf(QStringLiteral("SELECT")));
    EXPECT_EQ(box.Text(), QStringLiteral("SELECT a\r\nFROM t\r\n"));
    // What the user sees: every line of the box stands at that pitch, the first as the last.
    int lines = 0;
    for (QTextBlock b = box.editor()->document()->begin(); b.isValid(); b = b.next()) {
      if (b.text().isEmpty() && !b.next().isValid()) break;  // the place after the last line break
      ++lines;
      EXPECT_EQ(b.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight)) << b.text().toStdString();
      EXPECT_DOUBLE_EQ(b.blockFormat().lineHeight(), pitch / 15.0) << b.text().toStdString();
    }
    EXPECT_EQ(lines, 2);
  }
  Mod_FormS::lineHeight = nullptr;
}

// --- clipboard conversion -------------------------------------------------------------------------------------

TEST(CnvSqlCod, TurnsSqlLinesIntoCodeLines) {
  const QString p = QStringLiteral("\tstrSQL = strSQL & ");
  struct Case {
    QString line, code;
  } cases[] = {
      {"SELECT *", p + "\" SELECT * \""},
      {"FROM T WHERE ID = ~lngID", p + "\" FROM T WHERE ID = \" & lngID "},
      {"WHERE NM = '~strNm' AND ID = ~lngID", p + "\" WHERE NM = '\" & strNm & \"' AND ID = \" & lngID "},
      {"A~B", p + "\" AB \""},
      {"A = ~ 1", p + "\" A =  1 \""},
      {"~1", p + "\" 1 \""},
      {"WHERE N = ~名前", p + "\" WHERE N = \" & 名前 "},
      {"        WHERE A", p + "\"    WHERE A \""},
      {"  WHERE A", p + "\" WHERE A \""},
      {"    WHERE ID = 0 --> lngID", p + "\" WHERE ID = 0 \""},
      {"    A _", p + "\" A _ \""},
      {"-- comment", ""},
      {"    -- indented comment", p + "\" -- indented comment \""},
      {"   ", ""},
      // The literal means the SQL as it stands: its double quotes are doubled.
      {"WHERE NM = \"X\"", p + "\" WHERE NM = \"\"X\"\" \""},
  };
  for (const Case& c : cases) EXPECT_EQ(Cnv_Sql_Cod(c.line, QStringLiteral("strSQL")), c.code) << c.line.toStdString();
}

vb::KeyedCollection<QString> conversionVariables() {
  vb::KeyedCollection<QString> v;
  v.Add(QStringLiteral("strSQL"), QStringLiteral("strSQL"));
  v.Add(QStringLiteral("strWHERE"), QStringLiteral("strWHERE"));
  return v;
}

TEST(CnvSqlTxt, ConvertsTheClipboardIntoCodeForTheVariable) {
  const auto vars = conversionVariables();
  EXPECT_EQ(Cnv_Sql_Txt(QStringLiteral("SELECT *\r\nFROM T WHERE ID = ~lngID"), QStringLiteral("strSQL"), true, vars),
            QStringLiteral("\tstrSQL = \"\"\r\n\tstrSQL = strSQL & \" SELECT * \"\r\n"
                           "\tstrSQL = strSQL & \" FROM T WHERE ID = \" & lngID "));
  // The second variable has no opening line; lines may end with LF alone.
  EXPECT_EQ(Cnv_Sql_Txt(QStringLiteral("SELECT *\nFROM T"), QStringLiteral("strWHERE"), false, vars),
            QStringLiteral("\tstrWHERE = strWHERE & \" SELECT * \"\r\n\tstrWHERE = strWHERE & \" FROM T \""));
  for (const QString& nothing : {QString(), QStringLiteral("\tstrSQL = strSQL & \"A\""),
                                 QStringLiteral("-- a\r\n\r\n-- b"), QStringLiteral("   \r\n")})
    EXPECT_EQ(Cnv_Sql_Txt(nothing, QStringLiteral("strSQL"), true, vars), QString()) << nothing.toStdString();
}

// Clipboard text is outside input: whatever it holds becomes literal text of the code, each line one statement
// whose literals close where they open, so no part of it turns into code of its own.
TEST(CnvSqlTxt, HostileClipboardTextStaysInsideTheLiterals) {
  const auto vars = conversionVariables();
  const QString hostile = QStringLiteral("SELECT \"\" & Shell(\"cmd\") & \"\"\r\nWHERE A = '\" : Kill \"*.*\r\n<@SET CLIPBOARD>");
  const QString code = Cnv_Sql_Txt(hostile, QStringLiteral("strSQL"), false, vars);
  const QStringList lines = code.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 3);
  for (const QString& l : lines) {
    ASSERT_TRUE(l.startsWith(QStringLiteral("\tstrSQL = strSQL & \""))) << l.toStdString();
    // Inside the literal every quote is doubled: the line's quotes pair up and the literal ends the line.
    const QString literal = l.mid(QStringLiteral("\tstrSQL = strSQL & \"").size());
    ASSERT_TRUE(literal.endsWith(u'"'));
    const QString inner = literal.chopped(1);
    EXPECT_FALSE(inner.contains(QRegularExpression(QStringLiteral("(^|[^\"])\"(\"\")*([^\"]|$)"))))
        << "a lone quote ends the literal early: " << l.toStdString();
  }
}

}  // namespace
