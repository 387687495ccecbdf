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
  void set(const char* name, int index, const char* property, const QVariant& value) {
    vb6designer::VBForm form(component(QStringLiteral("frmTabs")));
    form.VBControls().Item(QString::fromLatin1(name), index)->Properties().Item(QString::fromLatin1(property)).setValue(value);
  }
};

TEST_F(TabOrderTest, UnreachableControlsWithoutAccessKeyGoLast) {
  set("cmdGo", 0, "TabStop", false);
  set("cmdGo", 0, "Caption", QStringLiteral("&Go"));  // an access key keeps it
  set("cmdGo", 1, "TabStop", false);                  // no tab stop, no access key: moves
  ASSERT_EQ(tabOrder(), (QStringList{"tabMain", "fraInner", "txtName", "cmdGo(0)", "cmdGo(1)"}));
  hosts::vb6::Set_Tab_Odr(QStringLiteral("frmTabs"));
  // The frame has no tab stop and no access key; the button at the later position moved first.
  EXPECT_EQ(tabOrder(), (QStringList{"tabMain", "txtName", "cmdGo(0)", "cmdGo(1)", "fraInner"}));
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
