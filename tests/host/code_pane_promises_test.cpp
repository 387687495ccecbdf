// What the code pane shows after the add-in changes lines through the module: the caret, the selection and the top
// line as the editor has them, read back through the pane.
#include <gtest/gtest.h>

#include <QRect>
#include <QTextCursor>
#include <QList>
#include <QStringList>
#include <QTextEdit>
#include <QTextBlock>
#include <QTest>

#include <array>
#include <utility>
#include <vector>

#include "host/ide/code_editor.h"
#include "host_fixture.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/vb_component.h"

namespace {

using hosttest::SampleHost;

// A module of `count` lines "    lineN = N", shown in its code window with the keyboard in it.
struct NumberedModule {
  explicit NumberedModule(int count) {
    vbe::VBComponent* comp = host.component(QStringLiteral("modOrder"));
    editor = host.window->showCode(comp)->editor();
    module = comp->CodeModule();
    QStringList lines;
    for (int n = 1; n <= count; ++n) lines << QStringLiteral("    line%1 = %1").arg(n);
    module->DeleteLines(1, module->CountOfLines());
    module->InsertLines(1, lines.join(QStringLiteral("\r\n")));
    editor->setFocus();
  }
  // The first and last lines (1-based) that the editor shows whole, read from where it draws them.
  std::pair<int, int> wholeLinesShown() const {
    const QRect view = editor->viewport()->rect();
    int first = 0, last = 0;
    for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next()) {
      const QRect r = editor->cursorRect(QTextCursor(b));
      if (r.top() < view.top() || r.bottom() > view.bottom()) continue;
      if (!first) first = b.blockNumber() + 1;
      last = b.blockNumber() + 1;
    }
    return {first, last};
  }
  std::array<int, 4> selection() const {
    int sl, sc, el, ec;
    module->CodePane()->GetSelection(sl, sc, el, ec);
    return {sl, sc, el, ec};
  }

  SampleHost host;
  host::CodeEditor* editor = nullptr;
  vbe::CodeModule* module = nullptr;
};

TEST(CodePanePromises, TheCaretAndSelectionStandWhereTheEditorKeepsThemWhenLinesAreInsertedOrDeleted) {
  // Columns are 1-based byte columns; every line is single-byte. "    line9 = 9" is 13 characters long, as the
  // lines inserted ("    ' added 1") are. Lines inserted before the caret's own line go in beneath it: the caret
  // keeps its line and column, and the text that stood there moves down below the new lines.
  enum class Edit { Insert, Delete };
  struct Case {
    const char* name;
    std::array<int, 4> selection;  // set on the pane: start line, column, end line, column
    Edit edit;
    int line;   // InsertLines: before this line; DeleteLines: from this line
    int count;  // lines inserted or deleted
    std::array<int, 4> expected;
  };
  const std::vector<Case> cases = {
      {"two lines inserted above the selection", {5, 3, 6, 5}, Edit::Insert, 2, 2, {7, 3, 8, 5}},
      {"two lines inserted below the selection", {5, 3, 6, 5}, Edit::Insert, 8, 2, {5, 3, 6, 5}},
      {"two lines inserted before the selection's first line", {5, 3, 6, 5}, Edit::Insert, 5, 2, {5, 3, 8, 5}},
      {"two lines inserted before the selection's last line", {5, 3, 6, 5}, Edit::Insert, 6, 2, {5, 3, 6, 5}},
      {"two lines inserted inside the selection", {4, 3, 6, 5}, Edit::Insert, 5, 2, {4, 3, 8, 5}},
      {"a line inserted before the caret's line, the caret at its first column", {5, 1, 5, 1}, Edit::Insert, 5, 1,
       {5, 1, 5, 1}},
      {"three lines inserted before the caret's line, the caret inside it", {5, 7, 5, 7}, Edit::Insert, 5, 3,
       {5, 7, 5, 7}},
      {"a line inserted before the line below the caret", {5, 7, 5, 7}, Edit::Insert, 6, 1, {5, 7, 5, 7}},
      {"a line inserted before the line above the caret", {5, 7, 5, 7}, Edit::Insert, 4, 1, {6, 7, 6, 7}},
      {"a line appended after the last line", {10, 4, 10, 4}, Edit::Insert, 11, 1, {10, 4, 10, 4}},
      {"two lines deleted above the selection", {5, 3, 6, 5}, Edit::Delete, 2, 2, {3, 3, 4, 5}},
      {"two lines deleted below the selection", {5, 3, 6, 5}, Edit::Delete, 8, 2, {5, 3, 6, 5}},
      {"the caret's line deleted: the caret at its line and column, on the line taking its place", {5, 3, 5, 3},
       Edit::Delete, 5, 1, {5, 3, 5, 3}},
      {"the caret's line deleted with the line below it", {5, 3, 5, 3}, Edit::Delete, 5, 2, {5, 3, 5, 3}},
      {"a selection inside the deleted lines", {5, 3, 6, 5}, Edit::Delete, 4, 4, {4, 3, 4, 5}},
      {"the selection's first line deleted: its end moves up with its line", {5, 3, 7, 5}, Edit::Delete, 5, 1,
       {5, 3, 6, 5}},
      {"the last line deleted with the caret on it: the caret at the end of the line above", {10, 3, 10, 3},
       Edit::Delete, 10, 1, {9, 14, 9, 14}},
  };
  for (const Case& k : cases) {
    NumberedModule m(10);
    m.module->CodePane()->SetSelection(k.selection[0], k.selection[1], k.selection[2], k.selection[3]);
    ASSERT_EQ(m.selection(), k.selection) << k.name;
    if (k.edit == Edit::Insert) {
      QStringList added;
      for (int n = 1; n <= k.count; ++n) added << QStringLiteral("    ' added %1").arg(n);
      m.module->InsertLines(k.line, added.join(QStringLiteral("\r\n")));
    } else {
      m.module->DeleteLines(k.line, k.count);
    }
    EXPECT_EQ(m.selection(), k.expected) << k.name;
  }
}

// Lines rewritten in place (deleted, then the new text inserted at the same line, as a block wrapped by an add-in)
// leave the caret at its line and column, also where the line that took the deleted ones' place for a moment is
// shorter than the caret's column.
TEST(CodePanePromises, TheCaretStaysAtItsLineAndColumnWhenItsLinesAreDeletedAndWrittenAgainInTheirPlace) {
  struct Case {
    const char* name;
    int column;             // the caret on line 5, "    line5 = 5"
    const char* following;  // line 7, which takes the place of lines 5 and 6 once they are deleted
    bool caretSetBetween;   // the caret put at line 5, column 1 through the pane between the two changes
    std::array<int, 4> expected;
  };
  const std::vector<Case> cases = {
      {"a longer line takes their place for a moment", 10, "    line7 = 7 and more", false, {5, 10, 5, 10}},
      {"a shorter line takes their place for a moment", 10, "    x", false, {5, 10, 5, 10}},
      {"an empty line takes their place for a moment", 7, "", false, {5, 7, 5, 7}},
      {"the caret set again between the changes stays where it was set", 10, "    x", true, {5, 1, 5, 1}},
  };
  for (const Case& k : cases) {
    NumberedModule m(10);
    m.module->ReplaceLine(7, QString::fromLatin1(k.following));
    m.module->CodePane()->SetSelection(5, k.column, 5, k.column);
    m.module->DeleteLines(5, 2);
    if (k.caretSetBetween) m.module->CodePane()->SetSelection(5, 1, 5, 1);
    m.module->InsertLines(5, QStringLiteral("    If ready Then\r\n        line5 = 5\r\n        line6 = 6\r\n    End If"));
    EXPECT_EQ(m.module->Lines(5, 1), QStringLiteral("    If ready Then")) << k.name;
    EXPECT_EQ(m.selection(), k.expected) << k.name;
    EXPECT_EQ(m.editor->textCursor().blockNumber() + 1, 5) << k.name;
  }
}

TEST(CodePanePromises, TheTopLineStaysWhenLinesAreInsertedDeletedOrReplaced) {
  struct Case {
    const char* name;
    void (*edit)(vbe::CodeModule&);
  };
  const std::vector<Case> cases = {
      {"lines inserted above the top line", [](vbe::CodeModule& m) { m.InsertLines(10, QStringLiteral("' a\r\n' b")); }},
      {"lines inserted among the lines shown", [](vbe::CodeModule& m) { m.InsertLines(52, QStringLiteral("' a")); }},
      {"lines inserted below the lines shown", [](vbe::CodeModule& m) { m.InsertLines(180, QStringLiteral("' a")); }},
      {"lines deleted above the top line", [](vbe::CodeModule& m) { m.DeleteLines(10, 3); }},
      {"lines deleted among the lines shown", [](vbe::CodeModule& m) { m.DeleteLines(52, 2); }},
      {"the top line replaced", [](vbe::CodeModule& m) { m.ReplaceLine(50, QStringLiteral("    ' replaced")); }},
      {"a line replaced by three", [](vbe::CodeModule& m) { m.ReplaceLine(20, QStringLiteral("' a\r\n' b\r\n' c")); }},
  };
  for (const Case& k : cases) {
    NumberedModule m(200);
    m.module->CodePane()->SetSelection(60, 1, 60, 1);
    m.module->CodePane()->setTopLine(50);
    ASSERT_EQ(m.module->CodePane()->TopLine(), 50) << k.name;
    k.edit(*m.module);
    EXPECT_EQ(m.module->CodePane()->TopLine(), 50) << k.name;
  }
}

TEST(CodePanePromises, ASelectionOutsideTheLinesShownComesIntoViewAndOneAmongThemScrollsNothing) {
  struct Case {
    const char* name;
    int line;      // the selection's line, the top line being 50
    bool scrolls;  // whether the top line moves
  };
  const std::vector<Case> cases = {
      {"a line among those shown", 55, false},
      {"the top line itself", 50, false},
      {"a line far below those shown", 150, true},
      {"a line above the top line", 10, true},
      {"the last line of the module", 200, true},
  };
  for (const Case& k : cases) {
    NumberedModule m(200);
    vbe::CodePane* pane = m.module->CodePane();
    pane->setTopLine(50);
    ASSERT_EQ(pane->TopLine(), 50) << k.name;
    pane->SetSelection(k.line, 3, k.line, 3);
    const int top = pane->TopLine();
    EXPECT_EQ(top != 50, k.scrolls) << k.name << ": top line " << top;
    const auto [first, last] = m.wholeLinesShown();
    EXPECT_TRUE(k.line >= first && k.line <= last)
        << k.name << ": line " << k.line << " is not among the lines shown, " << first << " to " << last;
  }
}

// The pane's count of visible lines is the number of whole lines the editor shows at its size.
TEST(CodePanePromises, TheCountOfVisibleLinesIsTheWholeLinesTheEditorShows) {
  NumberedModule m(200);
  m.module->CodePane()->setTopLine(50);
  const auto [first, last] = m.wholeLinesShown();
  EXPECT_EQ(m.module->CodePane()->CountOfVisibleLines(), last - first + 1)
      << "the editor shows lines " << first << " to " << last << " whole";
}

// A bookmark stays with its line as the module inserts, deletes or replaces lines around it, and the editor draws its
// band on that line: lines inserted before the bookmarked line go in above it and its code takes the bookmark down
// with it; the bookmarked line deleted takes its bookmark with it.
TEST(CodePanePromises, ABookmarkStaysWithItsLineAsTheModuleChangesLinesAroundIt) {
  struct Case {
    const char* name;
    int marked;  // the bookmarked line, "    lineN = N"
    void (*edit)(vbe::CodeModule&);
    QList<int> expected;
  };
  const std::vector<Case> cases = {
      {"two lines inserted above it", 5, [](vbe::CodeModule& m) { m.InsertLines(2, QStringLiteral("' a\r\n' b")); },
       {7}},
      {"a line inserted before it", 5, [](vbe::CodeModule& m) { m.InsertLines(5, QStringLiteral("' a")); }, {6}},
      {"two lines inserted before it", 5, [](vbe::CodeModule& m) { m.InsertLines(5, QStringLiteral("' a\r\n' b")); },
       {7}},
      {"a line inserted before the first line, bookmarked", 1,
       [](vbe::CodeModule& m) { m.InsertLines(1, QStringLiteral("' a")); }, {2}},
      {"a line inserted below it", 5, [](vbe::CodeModule& m) { m.InsertLines(6, QStringLiteral("' a")); }, {5}},
      {"two lines deleted above it", 5, [](vbe::CodeModule& m) { m.DeleteLines(2, 2); }, {3}},
      {"two lines deleted below it", 5, [](vbe::CodeModule& m) { m.DeleteLines(6, 2); }, {5}},
      {"the last line deleted below it", 9, [](vbe::CodeModule& m) { m.DeleteLines(10, 1); }, {9}},
      {"the line itself deleted", 5, [](vbe::CodeModule& m) { m.DeleteLines(5, 1); }, {}},
      {"the line itself replaced", 5, [](vbe::CodeModule& m) { m.ReplaceLine(5, QStringLiteral("    ' replaced")); },
       {5}},
      {"the line above replaced by three", 5,
       [](vbe::CodeModule& m) { m.ReplaceLine(4, QStringLiteral("' a\r\n' b\r\n' c")); }, {7}},
  };
  for (const Case& k : cases) {
    NumberedModule m(10);
    m.module->CodePane()->SetSelection(k.marked, 3, k.marked, 3);
    m.editor->toggleBookmark(k.marked);
    ASSERT_EQ(m.editor->bookmarks(), QList<int>{k.marked}) << k.name;
    k.edit(*m.module);
    EXPECT_EQ(m.editor->bookmarks(), k.expected) << k.name;
    QList<int> drawn;
    for (const QTextEdit::ExtraSelection& x : m.editor->extraSelections()) drawn.append(x.cursor.blockNumber() + 1);
    EXPECT_EQ(drawn, k.expected) << k.name << ": the band is drawn elsewhere";
  }
}

// Two lines joined by a key typed in the editor leave the bookmark of the upper line on the joined line.
TEST(CodePanePromises, ABookmarkStaysOnALineTheNextLineIsJoinedToByAKey) {
  struct Case {
    const char* name;
    int line, column;  // where the caret stands when the key is typed
    Qt::Key key;
  };
  const Case cases[] = {
      {"Delete at the end of the bookmarked line", 5, 14, Qt::Key_Delete},
      {"Backspace at the start of the line below it", 6, 1, Qt::Key_Backspace},
  };
  for (const Case& k : cases) {
    NumberedModule m(10);
    m.module->CodePane()->SetSelection(5, 3, 5, 3);
    m.editor->toggleBookmark(5);
    m.module->CodePane()->SetSelection(k.line, k.column, k.line, k.column);
    QTest::keyClick(m.editor, k.key);
    ASSERT_EQ(m.module->Lines(5, 1), QStringLiteral("    line5 = 5    line6 = 6")) << k.name;
    EXPECT_EQ(m.editor->bookmarks(), QList<int>{5}) << k.name;
    QList<int> drawn;
    for (const QTextEdit::ExtraSelection& x : m.editor->extraSelections()) drawn.append(x.cursor.blockNumber() + 1);
    EXPECT_EQ(drawn, QList<int>{5}) << k.name << ": the band is drawn elsewhere";
  }
}

}  // namespace
