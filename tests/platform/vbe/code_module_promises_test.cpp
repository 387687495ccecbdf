// The one lookup of a procedure's range gives what the editor's three range calls give, and fails as they fail.
#include <gtest/gtest.h>

#include "platform/scripting/vb_error.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "support/project/test_project.h"

#include <QStringList>

#include <tuple>

namespace {

TEST(CodeModulePromises, TheRangeOfAProcedureIsWhatItsStartBodyAndCountSay) {
  auto project = testproject::makeProject({});
  const QStringList lines = {
      "Option Explicit",
      "Private Declare Function GetTickCount Lib \"kernel32\" () As Long",
      "",
      "' The total",
      "Public Function Total() As Long",
      "    Total = 1",
      "End Function",
      "Property Get Value() As Long",
      "End Property",
      "Property Let Value(ByVal v As Long)",
      "End Property",
      "",
  };
  project->VBComponents().Add(vbe::vbext_ct_ClassModule, QStringLiteral("Class1"), lines);
  vbe::CodeModule* m = project->VBComponents().Item(1)->CodeModule();
  struct Case {
    const char* name;
    int kind;
  };
  const Case cases[] = {{"Total", 0}, {"value", 3}, {"Value", 1}, {"GetTickCount", 0}};
  for (const Case& c : cases) {
    const QString name = QString::fromUtf8(c.name);
    const vbe::ProcRange& r = m->ProcRangeOf(name, c.kind);
    EXPECT_EQ(r.startLine, m->ProcStartLine(name, c.kind)) << c.name;
    EXPECT_EQ(r.bodyLine, m->ProcBodyLine(name, c.kind)) << c.name;
    EXPECT_EQ(r.countLines(), m->ProcCountLines(name, c.kind)) << c.name;
  }
  // Where the three calls fail, the one lookup fails with the same error.
  for (const auto& [name, kind, number] : {std::tuple{"Missing", 0, 35}, std::tuple{"Total", 3, 35},
                                           std::tuple{"Total", 4, 5}}) {
    int errors[2] = {0, 0};
    try {
      m->ProcStartLine(QString::fromUtf8(name), kind);
    } catch (const vb::Error& e) {
      errors[0] = e.number();
    }
    try {
      m->ProcRangeOf(QString::fromUtf8(name), kind);
    } catch (const vb::Error& e) {
      errors[1] = e.number();
    }
    EXPECT_EQ(errors[0], number) << name << " " << kind;
    EXPECT_EQ(errors[1], number) << name << " " << kind;
  }
}

// A line the user is typing on and has not left yet stands in the procedure structure as it stood before: a header
// being typed makes no procedure and renames none until the line is committed, while the line's text reads as
// typed. Lines inserted or deleted above move the held line along; deleting it commits it.
TEST(CodeModulePromises, ALineHeldWhileTypedStandsInTheProcedureStructureAsItStoodBefore) {
  auto project = testproject::makeProject({});
  const QStringList lines = {
      "Option Explicit",      // 1
      "",                     // 2
      "Sub First()",          // 3
      "    x = 1",            // 4
      "End Sub",              // 5
      "",                     // 6
      "Sub Second()",         // 7
      "End Sub",              // 8
  };
  project->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("Module1"), lines);
  vbe::CodeModule* m = project->VBComponents().Item(1)->CodeModule();
  const auto procAt = [m](int line) { return m->ProcOfLine(line).toStdString(); };

  // A header typed on the blank line 6: held with its text before, it stays in Second's range.
  m->holdLine(6, QString());
  m->ReplaceLine(6, QStringLiteral("Sub Sa"));
  EXPECT_EQ(m->Lines(6, 1), QStringLiteral("Sub Sa"));
  EXPECT_EQ(procAt(6), "Second");
  EXPECT_EQ(m->ProcStartLine(QStringLiteral("Second"), 0), 6);
  EXPECT_THROW(m->ProcStartLine(QStringLiteral("Sa"), 0), vb::Error);
  // A line inserted above moves it along; the header is still not there.
  m->InsertLines(1, QStringLiteral("' top"));
  EXPECT_EQ(m->heldLine(), 7);
  EXPECT_EQ(procAt(7), "Second");
  // Committed, the header makes its procedure.
  m->commitLine();
  EXPECT_EQ(procAt(7), "Sa");
  EXPECT_EQ(m->ProcStartLine(QStringLiteral("Sa"), 0), 7);

  // A header renamed while typed keeps its old name until committed; the rows below it follow it.
  m->holdLine(4, QStringLiteral("Sub First()"));
  m->ReplaceLine(4, QStringLiteral("Sub Fir"));
  EXPECT_EQ(procAt(5), "First");
  m->DeleteLines(1, 1);
  EXPECT_EQ(m->heldLine(), 3);
  EXPECT_EQ(procAt(4), "First");
  // Deleting the held line commits it.
  m->DeleteLines(3, 1);
  EXPECT_EQ(m->heldLine(), 0);
  EXPECT_EQ(m->CountOfLines(), 7);
  EXPECT_EQ(procAt(5), "Sa");
}

// Lines inserted at the held line's own number go in before it, as every insertion does: the held line moves down
// with its typed text, and the structure reads its text from before the typing at its new place.
TEST(CodeModulePromises, LinesInsertedAtTheHeldLineGoInAboveItAndItMovesDown) {
  auto project = testproject::makeProject({});
  project->VBComponents().Add(vbe::vbext_ct_StdModule, QStringLiteral("Module1"),
                              QStringList{"Option Explicit", "", "Sub First()", "End Sub"});
  vbe::CodeModule* m = project->VBComponents().Item(1)->CodeModule();
  m->holdLine(3, QStringLiteral("Sub First()"));
  m->ReplaceLine(3, QStringLiteral("Sub Fi"));
  m->InsertLines(3, QStringLiteral("' one\r\n' two"));
  EXPECT_EQ(m->heldLine(), 5);
  EXPECT_EQ(m->Lines(3, 3), QStringLiteral("' one\r\n' two\r\nSub Fi"));
  EXPECT_EQ(m->ProcBodyLine(QStringLiteral("First"), 0), 5);
  EXPECT_THROW(m->ProcBodyLine(QStringLiteral("Fi"), 0), vb::Error);
}

}  // namespace
