// The control-structure window over an analysed project in memory: the framework's clean add-in state, a real
// analysis of the given modules, the caret placed by line, and the window loaded through its registration.
#pragma once

#include "ui/framework/framework_fixture.h"

#include "core/analysis/mod_ref.h"
#include "core/store/project_histories.h"
#include "features/control/control_feature.h"
#include "features/control/ctl_outline.h"
#include "features/control/ctl_views.h"
#include "features/control/frm_control.h"
#include "platform/forms/rich_text_box.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "support/project/analyse.h"

#include <QStringList>

namespace ctltest {

// Module1 holds the procedure most tests outline; Module2 the procedures it calls, with their header comments.
inline const char* kModule1 =
    "Option Explicit\r\n"                                   // 1
    "Public Type Person            ' person record\r\n"     // 2
    "    Name As String * 20\r\n"                           // 3
    "    Age As Integer\r\n"                                // 4
    "End Type\r\n"                                          // 5
    "Private cnt As Long\r\n"                               // 6
    "\r\n"                                                  // 7
    "' Main entry ①\r\n"                                    // 8
    "Public Sub Main(ByVal n As Long, Optional s$ = \"x\")\r\n"  // 9
    "    Dim i As Integer, x As Long\r\n"                   // 10
    "    '' above the loop\r\n"                             // 11
    "    For i = 1 To n\r\n"                                // 12
    "        If i > 2 Then Exit For\r\n"                    // 13
    "        Select Case i\r\n"                             // 14
    "            Case 1\r\n"                                // 15
    "                Call Foo(i)\r\n"                       // 16
    "            Case Else\r\n"                             // 17
    "                x = Bar(1) + Foo(2)\r\n"               // 18
    "        End Select\r\n"                                // 19
    "    Next i\r\n"                                        // 20
    "'''    x = 1\r\n"                                      // 21
    "10  cnt = cnt + 1\r\n"                                 // 22
    "End Sub\r\n";                                          // 23
inline const char* kModule2 =
    "Option Explicit\r\n"                    // 1
    "Private Counter As Long\r\n"            // 2
    "\r\n"                                   // 3
    "' does foo\r\n"                         // 4
    "Public Sub Foo(ByVal x As Long)\r\n"    // 5
    "    Counter = Counter + x\r\n"          // 6
    "End Sub\r\n"                            // 7
    "\r\n"                                   // 8
    "' bars\r\n"                             // 9
    "Public Function Bar(y)\r\n"             // 10
    "    Bar = y\r\n"                        // 11
    "End Function\r\n";                      // 12

class ControlTest : public FrameworkTest {
 public:
  void SetUp() override {
    FrameworkTest::SetUp();
    Mod_Ref::reset();
    Mod_Control::reset();
    Mod_Main::MMn_CtlHs = std::make_unique<Mod_Main::History>();
    Frm_Links::Get_Pgm_Inf = {};
    features::control::install();
  }
  void TearDown() override {
    vb::forms::Forms::reset();
    Mod_Control::reset();
    Mod_Main::MMn_CtlHs.reset();
    Mod_Ref::reset();
    FrameworkTest::TearDown();
  }

  void load(std::initializer_list<testproject::Module> modules) { ASSERT_TRUE(testproject::analyse(vbe_, modules)); }
  // The bundled Access sample project.
  void loadBundled() { ASSERT_TRUE(testproject::analyseBundledSample(vbe_)); }
  void loadSample(const QString& module1 = QString::fromUtf8(kModule1)) {
    load({{QStringLiteral("Module1"), 1, module1}, {QStringLiteral("Module2"), 1, QString::fromUtf8(kModule2)}});
  }
  vbe::CodeModule* code(const QString& module) {
    return vbe_->ActiveVBProject()->VBComponents().Item(module)->CodeModule();
  }
  void caret(const QString& module, int line, int column = 1, int endColumn = 0) {
    vbe::CodePane* pane = code(module)->CodePane();
    pane->Show();
    vbe_->setActiveCodePane(pane);
    pane->SetSelection(line, column, line, endColumn > 0 ? endColumn : column);
  }

  // The outline of a procedure with the given switches, as its display texts (trailing blanks kept).
  QStringList outline(const QString& module, const QString& member, const Ctl_Out::ViewOpt& o = {},
                      const Ctl_Out::Setting& s = {}) {
    Ctl_Out::Proc p;
    if (!Ctl_Out::Src_Proc(module, member, p)) return {QStringLiteral("<no data>")};
    return texts(Ctl_Out::Src_Scan(p, o, s).hits);
  }
  static QStringList texts(const QStringList& hits) {
    QStringList out;
    for (const QString& h : hits) out << Ctl_Out::Hit_Fld(h, 0);
    return out;
  }

  Frm_Control& window() { return vb::forms::Forms::Get<Frm_Control>(QStringLiteral("Frm_Control")); }
  QStringList shownLines() { return texts(Mod_Control::View().FLs_Result); }
};

}  // namespace ctltest
