// From the code to the VB6 designer: the control of the selected name or of the event procedure is selected,
// with its tabbed dialog; the designer's selection and a control by its name and index are read back.
#include "vb6_fixture.h"

#include "core/hooks/designer_objects.h"
#include "hosts/vb6/designer_selection.h"
#include "hosts/vb6/vb6_feature.h"
#include "platform/vbe/vbe_window.h"
#include "support/error_of.h"

namespace {

using hosts::vb6::DesignerControls;
using vb6designer::VBControl;

class DesignerSelectionTest : public vb6test::Vb6Test {
 protected:
  void SetUp() override {
    Vb6Test::SetUp();
    hosts::vb6::install();
  }
  QStringList selected(const QString& module) {
    QStringList out;
    const DesignerControls sel = hosts::vb6::Ref_Sel_Ctl(module);
    for (VBControl* c : sel.controls) out << c->name() + (c->index() >= 0 ? QStringLiteral("(%1)").arg(c->index()) : QString());
    return out;
  }
};

TEST_F(DesignerSelectionTest, TheCodeSelectsItsControlAndTheTabbedDialogHoldingIt) {
  struct Case {
    const char* what;
    int line, column, endColumn;  // the selection in frmTabs' code
    QStringList expected;
  };
  const int clickLine = 3, loadLine = 8;  // "Private Sub cmdGo_Click..." and "    mnuFile.Enabled = True"
  const std::vector<Case> cases = {
      {"a text box on a frame on the tabbed dialog", clickLine + 1, 5, 12, {"tabMain", "txtName"}},
      {"the event procedure's control, every element", clickLine + 1, 20, 20, {"cmdGo(0)", "cmdGo(1)"}},
      {"a menu has no tab order: nothing changes", loadLine, 5, 12, {"cmdGo(0)", "cmdGo(1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    showCode(QStringLiteral("frmTabs"), c.line, c.column, c.endColumn);
    Dsp_Obj_Win();
    EXPECT_TRUE(component(QStringLiteral("frmTabs"))->HasOpenDesigner());
    EXPECT_EQ(selected(QStringLiteral("frmTabs")), c.expected);
  }
}

// A numeric index picks one element, written in any form the language reads as a number; anything else picks
// every element of the array.
TEST_F(DesignerSelectionTest, AnIndexInTheSelectionPicksOneElement) {
  vbe::CodeModule* code = component(QStringLiteral("frmTabs"))->CodeModule();
  code->InsertLines(4, QStringLiteral("    cmdGo(1).Caption = cmdGo(i).Caption"));
  code->InsertLines(5, QStringLiteral("    x = cmdGo(1.0) + cmdGo(&H1) + cmdGo( 1 ) + cmdGo(i) + cmdGo(99999999999)"));
  struct Case {
    const char* text;
    int line, column, endColumn;
    QStringList expected;
  };
  const std::vector<Case> cases = {
      {"cmdGo(1)", 4, 5, 13, {"cmdGo(1)"}},
      {"cmdGo(i)", 4, 24, 32, {"cmdGo(0)", "cmdGo(1)"}},
      {"cmdGo(1.0)", 5, 9, 19, {"cmdGo(1)"}},
      {"cmdGo(&H1)", 5, 22, 32, {"cmdGo(1)"}},
      {"cmdGo( 1 )", 5, 35, 45, {"cmdGo(1)"}},
      {"cmdGo(i) again", 5, 48, 56, {"cmdGo(0)", "cmdGo(1)"}},
      // No element has a number past the whole numbers: the procedure's control is taken, without a failure.
      {"cmdGo(99999999999)", 5, 59, 77, {"cmdGo(0)", "cmdGo(1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    showCode(QStringLiteral("frmTabs"), c.line, c.column, c.endColumn);
    Dsp_Obj_Win();
    EXPECT_EQ(selected(QStringLiteral("frmTabs")), c.expected);
  }
  EXPECT_EQ(shown, QStringList());
}

// A selection that names no control falls back to the procedure's own control: one over two lines counts as none,
// and "(1)" is looked up as it stands, finds nothing, and the event procedure's control is taken; in Form_Load
// there is no control named Form and the designer keeps its selection.
TEST_F(DesignerSelectionTest, ASelectionThatNamesNoControlFallsBackToTheProcedure) {
  vbe::CodeModule* code = component(QStringLiteral("frmTabs"))->CodeModule();
  code->InsertLines(4, QStringLiteral("    cmdGo(1).Caption = \"x\""));  // inside cmdGo_Click
  struct Case {
    const char* what;
    int line, column, endLine, endColumn;
    QStringList expected;
  };
  const Case cases[] = {
      {"the text box named in the code", 5, 5, 5, 12, {"tabMain", "txtName"}},
      {"a selection over two lines", 4, 5, 5, 12, {"cmdGo(0)", "cmdGo(1)"}},
      {"the text box again", 5, 5, 5, 12, {"tabMain", "txtName"}},
      {"the caret in Form_Load", 9, 5, 9, 5, {"tabMain", "txtName"}},
      {"an index alone", 4, 10, 4, 13, {"cmdGo(0)", "cmdGo(1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    showCode(QStringLiteral("frmTabs"), c.line, c.column)->SetSelection(c.line, c.column, c.endLine, c.endColumn);
    Dsp_Obj_Win();
    EXPECT_EQ(selected(QStringLiteral("frmTabs")), c.expected);
  }
}

TEST_F(DesignerSelectionTest, SelectionIsLeftAloneWhenTheSettingIsOffOrTheControlWindowIsCurrent) {
  showCode(QStringLiteral("frmTabs"), 4, 5, 12);
  Mod_SysInf::SysInf.set(store::SI::SelCt, 0);
  Dsp_Obj_Win();
  EXPECT_TRUE(component(QStringLiteral("frmTabs"))->HasOpenDesigner());
  EXPECT_EQ(selected(QStringLiteral("frmTabs")), QStringList());
  Mod_SysInf::SysInf.set(store::SI::SelCt, 1);
  Hook_Links::toolWindow = [] { return Hook_Links::FormInfo{QStringLiteral("Frm_Inform"), 1, true, 0, {}, {}}; };
  Dsp_Obj_Win();
  EXPECT_EQ(selected(QStringLiteral("frmTabs")), QStringList());
}

TEST_F(DesignerSelectionTest, TheTabbedDialogIsTheNearestOneAboveNeverTheControlItself) {
  vb6designer::VBForm form(component(QStringLiteral("frmTabs")));
  vb6designer::VBControls all = form.VBControls();
  EXPECT_EQ(hosts::vb6::Set_Con_Obj(all.Item(QStringLiteral("txtName")))->name(), QStringLiteral("tabMain"));
  EXPECT_EQ(hosts::vb6::Set_Con_Obj(all.Item(QStringLiteral("fraInner")))->name(), QStringLiteral("tabMain"));
  EXPECT_EQ(hosts::vb6::Set_Con_Obj(all.Item(QStringLiteral("tabMain"))), nullptr);
  EXPECT_EQ(hosts::vb6::Set_Con_Obj(all.Item(QStringLiteral("cmdGo"), 1)), nullptr);
  EXPECT_EQ(hosts::vb6::Set_Con_Obj(nullptr), nullptr);
}

TEST_F(DesignerSelectionTest, ControlsByTheirReferenceText) {
  struct Case {
    const char* text;
    const char* form;
    QString found;  // "" none
    int error;
  };
  const Case cases[] = {
      {"cmdGo(1)", "frmTabs", "cmdGo(1)", 0},   {" txtName ", "frmTabs", "txtName", 0},
      {"cmdGo", "frmTabs", "cmdGo(0)", 0},      {"nothing", "frmTabs", "", 0},
      {"txtName", "frmMissing", "", 0},        {"txtName", "modMain", "", 0},
      {"cmdGo(x)", "frmTabs", "", 13},          {"cmdGo(1", "frmTabs", "", 13},
      {"cmdGo)1(", "frmTabs", "", 13},          {"cmdGo(1)", "frmMissing", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DesignerControls found;
    EXPECT_EQ(errorOf([&] { found = hosts::vb6::Ref_Control(QString::fromUtf8(c.text), QString::fromUtf8(c.form)); }),
              c.error);
    QString got;
    if (!found.controls.empty()) {
      VBControl* ctl = found.controls.front();
      got = ctl->name() + (ctl->index() >= 0 ? QStringLiteral("(%1)").arg(ctl->index()) : QString());
    }
    EXPECT_EQ(got, c.found);
  }
}

TEST_F(DesignerSelectionTest, TheDesignersSelectionIsReadInDesignerOrder) {
  EXPECT_EQ(selected(QStringLiteral("frmMissing")), QStringList());
  EXPECT_EQ(selected(QStringLiteral("frmTabs")), QStringList());
  vb6designer::VBForm form(component(QStringLiteral("frmTabs")));
  form.VBControls().Item(QStringLiteral("cmdGo"), 1)->setInSelection(true);
  form.VBControls().Item(QStringLiteral("tabMain"))->setInSelection(true);
  EXPECT_EQ(selected(QStringLiteral("frmTabs")), (QStringList{"tabMain", "cmdGo(1)"}));
}

}  // namespace
