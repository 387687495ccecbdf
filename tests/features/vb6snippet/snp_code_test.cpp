// Expansion of snippet templates and their placement at the selection, the module's end included.
#include "vb6snippet_fixture.h"
#include "support/module_room.h"

#include "features/vb6snippet/snp_code.h"
#include "platform/scripting/vb_error.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/win32/clipboard.h"

namespace vb6snptest {
namespace {

using namespace vb6snp;

const QString CRLF = QStringLiteral("\r\n");

QString J(std::initializer_list<const char*> lines) {
  QStringList l;
  for (const char* s : lines) l << QString::fromUtf8(s);
  return l.join(CRLF);
}

SnpCtx context(QStringList args = {}, bool returnsValue = false) {
  SnpCtx c;
  c.date = QStringLiteral("2026/05/20");
  c.time = QStringLiteral("13:45:07");
  c.user = QStringLiteral("Sato");
  c.company = QStringLiteral("ACME");
  c.computer = QStringLiteral("PC1");
  c.member = QStringLiteral("Total");
  c.module = QStringLiteral("modSnip");
  c.args = std::move(args);
  c.returnsValue = returnsValue;
  return c;
}

TEST(SnpExpand, KeywordsOfTheCaretAndTheOptions) {
  struct Case {
    const char* name;
    QString templ;
    SnpCtx ctx;
    QString code;
  };
  const std::vector<Case> cases = {
      {"single values, exact case only", J({"' <@MODULE NAME>.<@PROCEDURE NAME> <@GETDATE> <@GETTIME>",
                                            "' <@USER NAME>/<@COMPANY NAME>/<@COMPUTER NAME> <@module name>"}),
       context(), J({"' modSnip.Total 2026/05/20 13:45:07", "' Sato/ACME/PC1 <@module name>"})},
      {"no parameters: the first-argument line goes", J({"a", "x = <@FIRST ARGUMENT>", "b"}), context(), J({"a", "b"})},
      {"no parameters: the なし form stays", J({"a", "y = <@FIRST ARGUMENT:なし>", "b"}), context(), J({"a", "y = なし", "b"})},
      {"one parameter: the なし form takes it", J({"y = <@FIRST ARGUMENT:なし>"}), context({"a"}), J({"y = a"})},
      {"one parameter: the after-argument line goes", J({"f <@FIRST ARGUMENT>", "n <@AFTER ARGUMENT>", "e"}),
       context({"a"}), J({"f a", "e"})},
      {"three parameters: one line per later parameter, in order",
       J({"f <@first argument>", "n <@AFTER ARGUMENT>", "e"}), context({"a", "b", "c"}), J({"f a", "n b", "n c", "e"})},
      {"only the first line of a line keyword is expanded",
       J({"n <@AFTER ARGUMENT>", "m <@AFTER ARGUMENT>"}), context({"a", "b"}), J({"n b", "m <@AFTER ARGUMENT>"})},
      {"the last line without a line break runs its copies together", J({"e", "n <@AFTER ARGUMENT>"}),
       context({"a", "b", "c"}), J({"e", "n bn c"})},
      {"a Sub loses the return-value line", J({"a", "  Exit <@RETURN VALUE>x", "b"}), context({}, false), J({"a", "b"})},
      {"a Function keeps the rest of the line", J({"a", "  x = 1<@return value>", "b"}), context({}, true),
       J({"a", "  x = 1", "b"})},
      {"lines of the very same text are replaced together", J({"n <@AFTER ARGUMENT>", "x", "n <@AFTER ARGUMENT>", "e"}),
       context({"a", "b", "c"}), J({"n b", "n c", "x", "n b", "n c", "e"})},
      {"identical first-argument lines all go", J({"<@FIRST ARGUMENT>", "x", "<@FIRST ARGUMENT>", "e"}), context(), J({"x", "e"})},
      {"identical return-value lines of a Sub all go", J({"r<@RETURN VALUE>", "x", "r<@RETURN VALUE>", "e"}),
       context({}, false), J({"x", "e"})},
      {"the なし form found in other letter case", J({"y = <@first argument:なし>"}), context(), J({"y = なし"})},
      {"the declarations section", J({"' <@PROCEDURE NAME>", "f <@FIRST ARGUMENT>", "n <@AFTER ARGUMENT>", "e"}),
       [] {
         SnpCtx c = context();
         c.member = QStringLiteral("(Declarations)");
         return c;
       }(),
       J({"' (Declarations)", "e"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SnpParts p = Exp_Snp_Cod(c.templ, QString(), {}, c.ctx);
    EXPECT_EQ(Unm_Snp_Txt(p.code), c.code);
    EXPECT_EQ(p.clip, QString());
  }
}

TEST(SnpExpand, ParametersAndTheClipboardPart) {
  const SnpParts p = Exp_Snp_Cod(J({"For <@?i> = 1 To <@?n:10>", "Next", "<@SET CLIPBOARD>", "Dim <@?i> As Long",
                                    "<@SET CLIPBOARD>", "dropped"}),
                                 QStringLiteral("<@?i> <@?n:10>"), {QStringLiteral(" k "), QStringLiteral("20")}, context());
  EXPECT_EQ(Unm_Snp_Txt(p.code), J({"For k = 1 To 20", "Next", ""}));
  EXPECT_EQ(p.clip, J({"Dim k As Long", ""}));
  // The mark at the very end without a line break does not split; at the start the code part is empty.
  EXPECT_EQ(Unm_Snp_Txt(Exp_Snp_Cod(J({"a", "<@SET CLIPBOARD>"}), QString(), {}, context()).code), J({"a", "<@SET CLIPBOARD>"}));
  const SnpParts front = Exp_Snp_Cod(J({"<@SET CLIPBOARD>", "x"}), QString(), {}, context());
  EXPECT_EQ(front.code, QString());
  EXPECT_EQ(front.clip, QStringLiteral("x"));
  // Two blanks in a row give an empty entry that changes nothing; the boxes keep their places behind it.
  EXPECT_EQ(Unm_Snp_Txt(Exp_Snp_Cod(QStringLiteral("<@?a>,<@?c>"), QStringLiteral("<@?a>  <@?c>"),
                                    {QStringLiteral("1"), QStringLiteral("unused"), QStringLiteral("3")}, context())
                            .code),
            QStringLiteral("1,3"));
  // An index line with more tokens than the window has boxes is refused before anything happens.
  QStringList eleven;
  for (int i = 0; i < 11; ++i) eleven << QStringLiteral("<@?p%1>").arg(i);
  EXPECT_THROW(Exp_Snp_Cod(QStringLiteral("<@?p10>"), eleven.join(u' '), {}, context()), vb::Error);
}

// Values put in (the clipboard text, names, parameter values) never act as keywords: they cannot place the code
// elsewhere, split it, or pull in other values.
TEST(SnpExpand, ValuesCannotChangeTheStructure) {
  SnpCtx ctx = context({"a"});
  ctx.clipboard = J({"<@FIRST ARGUMENT>", "<@SET CLIPBOARD>", "<@INSERT OUTSIDE>"});
  ctx.member = QStringLiteral("<@COMMENT OUT>");
  const SnpParts p = Exp_Snp_Cod(J({"' <@PROCEDURE NAME>", "<@CLIPBOARD TEXT>", "x = \"<@?v>\"", "y = <@?w>"}),
                                 QStringLiteral("<@?v> <@?w>"), {QStringLiteral("<@?w>"), QStringLiteral("<@GETDATE>")}, ctx);
  EXPECT_EQ(p.clip, QString());
  const QString code = Unm_Snp_Txt(p.code);
  EXPECT_EQ(code, J({"' <@COMMENT OUT>", "<@FIRST ARGUMENT>", "<@SET CLIPBOARD>", "<@INSERT OUTSIDE>", "x = \"<@?w>\"",
                     "y = <@GETDATE>"}));
}

// The caret's context read from the IDE: the member and its parameters, whether it returns a value, the
// declarations section, property procedures by their kind, and the clipboard read only when the template takes it.
class CaretContextTest : public SnippetTest {};

TEST_F(CaretContextTest, TheMemberUnderTheCaretAndTheClipboardOnlyWhenAsked) {
  vbe::CodeModule* cm = component(QStringLiteral("modSnip"))->CodeModule();
  cm->InsertLines(9, J({"End Sub", "Property Get Amount(ByVal i As Long) As Long", "    Amount = i", "End Property",
                        "Property Let Amount(ByVal i As Long, ByVal v As Long)", "    x = v", "End Property"}));
  struct Case {
    const char* name;
    int line;
    QString member;
    QStringList args;
    bool returnsValue;
  };
  const std::vector<Case> cases = {
      {"a Function with two parameters", 3, QStringLiteral("Total"), {"a", "b"}, true},
      {"a Sub without parameters", 7, QStringLiteral("Tail"), {}, false},
      {"the declarations section", 1, QStringLiteral("(Declarations)"), {}, false},
      {"a Property Get", 11, QStringLiteral("Amount(Get)"), {"i"}, true},
      {"a Property Let", 14, QStringLiteral("Amount(Let)"), {"i", "v"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    showCode(QStringLiteral("modSnip"), c.line, 5);
    const SnpCtx ctx = Get_Snp_Ctx(QStringLiteral("r = 1<@RETURN VALUE>"));
    EXPECT_EQ(ctx.member, c.member);
    EXPECT_EQ(ctx.module, QStringLiteral("modSnip"));
    EXPECT_EQ(ctx.args, c.args);
    EXPECT_EQ(ctx.returnsValue, c.returnsValue);
    EXPECT_EQ(ctx.date, QStringLiteral("2026/05/20"));
    EXPECT_EQ(ctx.time, QStringLiteral("13:45:07"));
  }
  showCode(QStringLiteral("modSnip"), 3, 5);
  win32::Clipboard::SetText(QStringLiteral("from the clipboard"));
  EXPECT_EQ(Get_Snp_Ctx(QStringLiteral("a <@CLIPBOARD TEXT> b")).clipboard, QStringLiteral("from the clipboard"));
  EXPECT_EQ(Get_Snp_Ctx(QStringLiteral("a <@clipboard text> b")).clipboard, QString());
  EXPECT_EQ(Get_Snp_Ctx(QStringLiteral("a b")).clipboard, QString());
  win32::Clipboard::Clear();
}

// --- placement --------------------------------------------------------------------------------------------------

class PlacementTest : public SnippetTest {};

// Every placement at every place in the module: the selected lines are neither lost nor doubled, the code takes
// their place or goes directly below them, also where the selection reaches the module's last lines.
TEST_F(PlacementTest, CodeGoesInPlaceOfOrBelowTheSelectionAnywhereInTheModule) {
  struct Case {
    const char* name;
    int sl, sc, el, ec;
    QString code;
    bool indentFix;
    SnpPlace place;
    QStringList after;  // lines 3 .. end of the module
  };
  const QString wrap = J({"If ok Then", "<@INSERT OUTSIDE>", "End If", ""});
  const QString comment = J({"<@COMMENT OUT>", "z = 0", ""});
  const QString plain = J({"z = 0", ""});
  const QStringList tail = {"    Total = a", "        Total = Total + 1", "End Function", "Sub Tail()", "    x = 1", "    y = 2"};
  const std::vector<Case> cases = {
      {"plain, caret in the middle", 3, 5, 3, 5, plain, false, SnpPlace::Plain,
       {"    Total = a", "z = 0", "        Total = Total + 1", "End Function", "Sub Tail()", "    x = 1", "    y = 2"}},
      {"plain, the line above the last", 7, 1, 7, 1, plain, false, SnpPlace::Plain,
       {"    Total = a", "        Total = Total + 1", "End Function", "Sub Tail()", "    x = 1", "z = 0", "    y = 2"}},
      {"plain, the last line", 8, 3, 8, 3, plain, false, SnpPlace::Plain,
       {"    Total = a", "        Total = Total + 1", "End Function", "Sub Tail()", "    x = 1", "    y = 2", "z = 0"}},
      {"plain, a selection ending at column 1 leaves that line out", 6, 1, 8, 1, plain, false, SnpPlace::Plain,
       {"    Total = a", "        Total = Total + 1", "End Function", "Sub Tail()", "    x = 1", "z = 0", "    y = 2"}},
      {"outside, in the middle, indentation corrected", 3, 1, 4, 9, wrap, true, SnpPlace::Outside,
       {"    If ok Then", "    Total = a", "        Total = Total + 1", "    End If", "End Function", "Sub Tail()",
        "    x = 1", "    y = 2"}},
      {"outside, indentation as written", 3, 1, 3, 9, wrap, false, SnpPlace::Outside,
       {"If ok Then", "    Total = a", "End If", "        Total = Total + 1", "End Function", "Sub Tail()", "    x = 1",
        "    y = 2"}},
      {"outside, the selection reaches the last line", 7, 1, 8, 5, wrap, true, SnpPlace::Outside,
       {"    Total = a", "        Total = Total + 1", "End Function", "Sub Tail()", "    If ok Then", "    x = 1",
        "    y = 2", "    End If"}},
      {"outside, the last line alone", 8, 5, 8, 5, wrap, true, SnpPlace::Outside,
       {"    Total = a", "        Total = Total + 1", "End Function", "Sub Tail()", "    x = 1", "    If ok Then",
        "    y = 2", "    End If"}},
      {"outside, the line above the last (the start is the last line once it is deleted)", 7, 5, 7, 5, wrap, true,
       SnpPlace::Outside,
       {"    Total = a", "        Total = Total + 1", "End Function", "Sub Tail()", "    If ok Then", "    x = 1",
        "    End If", "    y = 2"}},
      {"comment out, lines indented 4 and 8", 3, 1, 4, 20, comment, true, SnpPlace::CommentOut,
       {"    '" "Total = a", "    '    Total = Total + 1", "    z = 0", "End Function", "Sub Tail()", "    x = 1",
        "    y = 2"}},
      {"comment out, the selection reaches the last line", 7, 1, 8, 3, comment, false, SnpPlace::CommentOut,
       {"    Total = a", "        Total = Total + 1", "End Function", "Sub Tail()", "    'x = 1", "    'y = 2", "z = 0"}},
      {"upperside, the last line", 8, 1, 8, 1, J({"<@INSERT UPPERSIDE>", "z = 0", ""}), false, SnpPlace::Upperside,
       {"    Total = a", "        Total = Total + 1", "End Function", "Sub Tail()", "    x = 1", "z = 0", "    y = 2"}},
      {"a placement keyword in other case still wraps the selection", 7, 1, 7, 1,
       J({"If ok Then", "  <@insert outside>", "End If"}), true, SnpPlace::Outside,
       {"    Total = a", "        Total = Total + 1", "End Function", "Sub Tail()", "    If ok Then", "    x = 1",
        "    End If", "    y = 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vbe::CodeModule* m = snip();
    m->DeleteLines(1, m->CountOfLines());
    m->InsertLines(1, kModule.join(CRLF));
    vbe::CodePane* pane = showCode(QStringLiteral("modSnip"), 1, 1);
    pane->SetSelection(c.sl, c.sc, c.el, c.ec);
    EXPECT_EQ(Put_Snp_Cod(*m, *pane, c.code, c.indentFix), c.place);
    EXPECT_EQ(lines().mid(0, 2), kModule.mid(0, 2));
    EXPECT_EQ(lines().mid(2), c.after);
  }
}

// Code page 932's first user-defined character (bytes F0 40) is a private-use character once read: in the
// programmer's lines, in the template's own text and in a value, it is written back as it stood, whichever way the
// snippet is placed, and a value's "<" stays a "<".
TEST_F(PlacementTest, AUserDefinedCharacterIsWrittenBackAsItStood) {
  const QString own = vb::FromCp932(QByteArrayLiteral("\xF0\x40"));
  ASSERT_EQ(own.size(), 1);
  const QString selectedLine = QStringLiteral("    s = \"") + own + QStringLiteral("<\"");
  const QString value = own + QStringLiteral("<b");
  struct Case {
    const char* name;
    QString templ;
    int sl, el;  // the lines selected (column 1 to past the end)
    QStringList written;  // the module's lines 7 and on afterwards
  };
  const QString t = QStringLiteral("' ") + own;  // a template's text holding the character itself
  const auto T = [](const QStringList& l) { return l.join(CRLF); };
  const std::vector<Case> cases = {
      {"wrapped", T({"If <@?v> Then", "<@INSERT OUTSIDE>", "End If " + t}), 7, 7,
       {"If " + value + " Then", selectedLine, "End If " + t, "    y = 2"}},
      {"commented out", T({"<@COMMENT OUT>", "x = <@?v>"}), 7, 7, {"    '" + selectedLine.mid(4), "x = " + value, "    y = 2"}},
      {"above", T({"<@INSERT UPPERSIDE>", "x = <@?v> " + t}), 7, 7, {"x = " + value + " " + t, selectedLine, "    y = 2"}},
      {"below", T({"x = <@?v> " + t}), 7, 7, {selectedLine, "x = " + value + " " + t, "    y = 2"}},
      {"at the end of the line", T({" & <@?v><@NOT NEWLINE>"}), 7, 7, {selectedLine + " & " + value, "    y = 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vbe::CodeModule* m = snip();
    m->DeleteLines(1, m->CountOfLines());
    m->InsertLines(1, kModule.join(CRLF));
    m->ReplaceLine(7, selectedLine);
    vbe::CodePane* pane = showCode(QStringLiteral("modSnip"), 1, 1);
    pane->SetSelection(c.sl, 1, c.el, int(selectedLine.size()) + 1);
    const SnpParts p = Exp_Snp_Cod(c.templ, QStringLiteral("<@?v>"), {value}, context());
    Put_Snp_Cod(*m, *pane, p.code, false);
    EXPECT_EQ(lines().mid(0, 6), kModule.mid(0, 6));
    EXPECT_EQ(lines().mid(6), c.written);
  }
}

TEST_F(PlacementTest, NotNewlineContinuesTheLineAndPutsTheCaretAfterIt) {
  vbe::CodePane* pane = showCode(QStringLiteral("modSnip"), 7, 3);
  snip()->ReplaceLine(7, QStringLiteral("    x = \"日本\""));
  EXPECT_EQ(Put_Snp_Cod(*snip(), *pane, QStringLiteral(" & <@not newline>y"), false), SnpPlace::NotNewline);
  EXPECT_EQ(lines().at(6), QStringLiteral("    x = \"日本\" & y"));
  int sl = 0, sc = 0, el = 0, ec = 0;
  pane->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, 7);
  EXPECT_EQ(sc, 19);  // after the line's 18 bytes: two double-byte characters count two each
  EXPECT_EQ(ec, 19);
  // Over two lines nothing changes.
  pane->SetSelection(3, 1, 4, 5);
  const QStringList before = lines();
  EXPECT_EQ(Put_Snp_Cod(*snip(), *pane, QStringLiteral("<@NOT NEWLINE>y"), false), SnpPlace::Nothing);
  EXPECT_EQ(lines(), before);
}

// The module the code goes into must stay one its save writes, counted as the save counts: in its file's bytes in its
// code page, where a kana takes two. Code that would make the file larger is not placed, which is said with the
// module's name.
TEST_F(PlacementTest, CodeThatWouldMakeTheModulesFileLargerThanASaveWritesIsNotPlaced) {
  const qint64 room = 4000;
  vyxtest::leaveRoom(*component(QStringLiteral("modSnip")), room);
  const QString kana(1, QChar(0x3042));
  struct Case {
    const char* name;
    QString value;  // the code is "' " and the value, a line of its own below the caret's
    bool placed;
  } cases[] = {
      {"ASCII up to the largest file", QString(room - 4, u'x'), true},
      {"ASCII one byte past it", QString(room - 3, u'x'), false},
      {"kana up to the largest file", kana.repeated((room - 4) / 2), true},
      {"kana of as many characters as the ASCII that fits", kana.repeated(room - 4), false},
  };
  for (const Case& c : cases) {
    vbe::CodePane* pane = showCode(QStringLiteral("modSnip"), 3, 1);
    const QStringList before = lines();
    shown.clear();
    EXPECT_EQ(Put_Snp_Cod(*snip(), *pane, QStringLiteral("' ") + c.value, false),
              c.placed ? SnpPlace::Plain : SnpPlace::Nothing)
        << c.name;
    if (c.placed) {
      EXPECT_EQ(lines().at(3), QStringLiteral("' ") + c.value) << c.name;
      EXPECT_TRUE(shown.isEmpty()) << c.name;
      snip()->DeleteLines(4, 1);
    } else {
      EXPECT_EQ(lines(), before) << c.name;
      ASSERT_EQ(shown.size(), 1) << c.name;
      EXPECT_TRUE(shown[0].contains(QStringLiteral("モジュール modSnip "))) << shown[0].toStdString();
    }
  }
}

}  // namespace
}  // namespace vb6snptest
