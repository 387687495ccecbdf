// The bulk tab-order correction: only controls with neither a tab stop nor an access key go last, the last
// one first, forms without controls or modules without a designer pass quietly, and a missing form is a failure.
#include "vb6_fixture.h"

#include "hosts/vb6/tab_order.h"

namespace {

class TabOrderTest : public vb6test::Vb6Test {
 protected:
  QStringList tabOrder() {
    vb6designer::VBForm form(component(QStringLiteral("frmTabs")));
    QMap<int, QString> byIndex;
    vb6designer::VBControls all = form.VBControls();
    for (int i = 1; i <= all.Count(); ++i) {
      vb6designer::VBControl* c = all.Item(i);
      if (!c->Properties().has(QStringLiteral("TabIndex"))) continue;
      byIndex.insert(c->Properties().Item(QStringLiteral("TabIndex")).Value().toInt(),
                     c->name() + (c->index() >= 0 ? QStringLiteral("(%1)").arg(c->index()) : QString()));
    }
    return byIndex.values();
  }
  // Sets a property of a control (index -1: a control that is no array member).
  void set(const char* name, int index, const char* property, const QVariant& value) {
    vb6designer::VBForm form(component(QStringLiteral("frmTabs")));
    vb6designer::VBControls all = form.VBControls();
    vb6designer::VBControl* c = index < 0 ? all.Item(QString::fromLatin1(name)) : all.Item(QString::fromLatin1(name), index);
    c->Properties().Item(QString::fromLatin1(property)).setValue(value);
  }
};

// The form's controls in their designer order: tabMain (a tabbed dialog with a tab stop), fraInner (a frame: no
// tab stop, caption "Inner"), txtName, cmdGo(0) "Go" and cmdGo(1) "Stop" (buttons with tab stops), mnuFile (no tab
// index at all). A moved control goes to the end of the order, so the order shows which moved and in what turn.
TEST_F(TabOrderTest, UnreachableControlsWithoutAccessKeyGoLastTheLaterOneFirst) {
  struct Setting {
    const char* control;
    int index;
    const char* property;
    QVariant value;
  };
  struct Case {
    const char* name;
    std::vector<Setting> settings;
    QStringList after;
  };
  const Case cases[] = {
      {"only the frame (no tab stop, no access key) moves", {}, {"tabMain", "txtName", "cmdGo(0)", "cmdGo(1)", "fraInner"}},
      {"the first control of the form moves too, after the later one",
       {{"tabMain", -1, "TabStop", false}},
       {"txtName", "cmdGo(0)", "cmdGo(1)", "fraInner", "tabMain"}},
      {"an access key keeps a control, a tab stop set False moves it",
       {{"fraInner", -1, "Caption", QStringLiteral("&Inner")}, {"cmdGo", 0, "TabStop", false}},
       {"tabMain", "fraInner", "txtName", "cmdGo(1)", "cmdGo(0)"}},
      {"any \"&\" of the caption is an access key; a tab stop keeps a control without one",
       {{"cmdGo", 0, "TabStop", false}, {"cmdGo", 0, "Caption", QStringLiteral("Save && Exit")},
        {"fraInner", -1, "Caption", QStringLiteral("In&")}, {"cmdGo", 1, "Caption", QStringLiteral("Stop")}},
       {"tabMain", "fraInner", "txtName", "cmdGo(0)", "cmdGo(1)"}},
      {"of two qualifying controls at positions 2 and 5 the one at 5 is written first",
       {{"cmdGo", 1, "TabStop", false}, {"cmdGo", 0, "Caption", QStringLiteral("&Go")}},
       {"tabMain", "txtName", "cmdGo(0)", "cmdGo(1)", "fraInner"}},
  };
  for (const Case& c : cases) {
    // The form as it was loaded.
    const Setting loaded[] = {{"tabMain", -1, "TabStop", true},        {"fraInner", -1, "Caption", QStringLiteral("Inner")},
                              {"cmdGo", 0, "TabStop", true},            {"cmdGo", 0, "Caption", QStringLiteral("Go")},
                              {"cmdGo", 1, "TabStop", true},            {"cmdGo", 1, "Caption", QStringLiteral("Stop")},
                              {"tabMain", -1, "TabIndex", 0},           {"fraInner", -1, "TabIndex", 1},
                              {"txtName", -1, "TabIndex", 2},           {"cmdGo", 0, "TabIndex", 3},
                              {"cmdGo", 1, "TabIndex", 4}};
    for (const Setting& s : loaded) set(s.control, s.index, s.property, s.value);
    for (const Setting& s : c.settings) set(s.control, s.index, s.property, s.value);
    ASSERT_EQ(tabOrder(), (QStringList{"tabMain", "fraInner", "txtName", "cmdGo(0)", "cmdGo(1)"})) << c.name;
    hosts::vb6::Set_Tab_Odr(QStringLiteral("frmTabs"));
    EXPECT_EQ(tabOrder(), c.after) << c.name;
    EXPECT_TRUE(shown.isEmpty()) << c.name;
  }
}

TEST_F(TabOrderTest, ModulesWithoutDesignerOrControlsPassQuietly) {
  hosts::vb6::Set_Tab_Odr(QStringLiteral("modMain"));
  EXPECT_TRUE(shown.isEmpty());
}

// A form the control list names that is no longer in the project is a failure passed up to the button, which
// reports it; it is not passed over like a module without a designer.
TEST_F(TabOrderTest, AMissingFormIsAFailureForTheCaller) {
  EXPECT_THROW(hosts::vb6::Set_Tab_Odr(QStringLiteral("nothing")), vb::Error);
  EXPECT_TRUE(shown.isEmpty());
}

}  // namespace
