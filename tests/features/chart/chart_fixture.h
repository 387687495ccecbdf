// The chart window over an analysed project in memory: the framework's clean add-in state, a real analysis of the
// given modules, the caret placed by line, and the chart window loaded through its registration.
#pragma once

#include "ui/framework/framework_fixture.h"

#include "core/analysis/mod_ref.h"
#include "core/store/project_histories.h"
#include "features/chart/chart_feature.h"
#include "features/chart/chart_state.h"
#include "features/chart/frm_chart.h"
#include "platform/forms/tree_view.h"
#include "platform/scripting/vb_error.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/code_pane.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "support/project/analyse.h"

#include <QStringList>

namespace charttest {

// A small project: Main calls A and D; A calls B and Module2's C; C calls B; D calls E, which calls D back;
// Zeta and Alpha are called by nothing, Alpha calls B.
inline const char* kModule1 =
    "Option Explicit\r\n"   // 1
    "\r\n"                  // 2
    "Sub Main()\r\n"        // 3
    "    A\r\n"             // 4
    "    D\r\n"             // 5
    "End Sub\r\n"           // 6
    "\r\n"                  // 7
    "Sub A()\r\n"           // 8
    "    B\r\n"             // 9
    "    C\r\n"             // 10
    "End Sub\r\n"           // 11
    "\r\n"                  // 12
    "Sub B()\r\n"           // 13
    "End Sub\r\n"           // 14
    "\r\n"                  // 15
    "Sub D()\r\n"           // 16
    "    E\r\n"             // 17
    "End Sub\r\n"           // 18
    "\r\n"                  // 19
    "Sub Zeta()\r\n"        // 20
    "End Sub\r\n"           // 21
    "\r\n"                  // 22
    "Sub Alpha()\r\n"       // 23
    "    B\r\n"             // 24
    "End Sub\r\n"           // 25
    "\r\n"                  // 26
    "Sub E()\r\n"           // 27
    "    D\r\n"             // 28
    "End Sub\r\n";          // 29
inline const char* kModule2 =
    "Sub C()\r\n"
    "    B\r\n"
    "End Sub\r\n";

class ChartTest : public FrameworkTest {
 public:
  void SetUp() override {
    FrameworkTest::SetUp();
    Mod_Main::MMn_CrtHs = std::make_unique<Mod_Main::History>();
    Frm_Links::Get_Pgm_Inf = {};
    features::chart::install();
    vb::forms::setPopupRunner([this](QMenu&, const QPoint&) { ++popups; });
  }
  void TearDown() override {
    FrameworkTest::TearDown();
    Mod_Main::MMn_CrtHs.reset();
  }

  void load(std::initializer_list<testproject::Module> modules) { ASSERT_TRUE(testproject::analyse(vbe_, modules)); }
  void loadSample() {
    load({{QStringLiteral("Module1"), 1, QString::fromUtf8(kModule1)}, {QStringLiteral("Module2"), 1, QString::fromUtf8(kModule2)}});
  }
  // The bundled Access sample project.
  void loadBundled() { ASSERT_TRUE(testproject::analyseBundledSample(vbe_)); }
  vbe::CodeModule* code(const QString& module) {
    return vbe_->ActiveVBProject()->VBComponents().Item(module)->CodeModule();
  }
  void caret(const QString& module, int line) {
    vbe::CodePane* pane = code(module)->CodePane();
    pane->Show();
    vbe_->setActiveCodePane(pane);
    pane->SetSelection(line, 1, line, 1);
  }
  Frm_Chart& chart() { return vb::forms::Forms::Get<Frm_Chart>(QStringLiteral("Frm_Chart")); }
  // The window shown at 9000 × 9000 twips with the call tree of the procedure at a line of a module.
  Frm_Chart& shownCallTreeAt(const QString& module, int line) {
    Frm_Chart& f = chart();
    f.Move(0, 0, 9000, 9000);
    f.window()->show();
    caret(module, line);
    f.FBt_Normal_Click();
    return f;
  }
  vb::forms::NodeCollection& nodes() { return chart().tree().Nodes(); }
  // The sample's call tree of A (Main calls it, it calls B and C) shown, or its caller tree when asked.
  Frm_Chart& shownTreeOfA(bool callers) {
    loadSample();
    Frm_Chart& f = shownCallTreeAt(QStringLiteral("Module1"), 9);
    if (callers) f.FBt_Reverce_Click();
    return f;
  }
  // From now on the display editing's menu fails as it opens, or else the status bar after a new tree does, until
  // stopFailing gives both back.
  void failFromNow(bool menu) {
    statusBar_ = Srv_Links::Set_Acp_Inf;
    if (menu)
      vb::forms::setPopupRunner([](QMenu&, const QPoint&) { throw vb::Error(5); });
    else
      Srv_Links::Set_Acp_Inf = [](bool) { throw vb::Error(5); };
  }
  void stopFailing() {
    vb::forms::setPopupRunner([this](QMenu&, const QPoint&) { ++popups; });
    Srv_Links::Set_Acp_Inf = statusBar_;
  }

  // The tree as lines: depth-indented texts (trailing blanks trimmed), in tree order.
  QStringList treeLines() {
    QStringList out;
    std::function<void(vb::forms::Node*, int)> walk = [&](vb::forms::Node* n, int depth) {
      for (; n; n = n->Next()) {
        QString t = n->Text();
        while (t.endsWith(u' ')) t.chop(1);
        out << QString(depth * 2, u' ') + t;
        walk(n->Child(), depth + 1);
      }
    };
    if (nodes().Count() > 0) walk(&nodes().Item(1), 0);
    return out;
  }
  QStringList messageTexts() const {
    QStringList out;
    for (const auto& m : messages) out << m.text;
    return out;
  }

  int popups = 0;

 private:
  decltype(Srv_Links::Set_Acp_Inf) statusBar_;
};

}  // namespace charttest
