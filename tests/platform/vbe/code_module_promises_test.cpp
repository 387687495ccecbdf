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

}  // namespace
