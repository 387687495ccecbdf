// A project's components found by name without regard to case, before and after the list or a name changes.
#include <gtest/gtest.h>

#include "platform/scripting/vb_error.h"
#include "platform/vbe/vb_project.h"
#include "platform/vbe/vbe_window.h"

using namespace vbe;

namespace {

QString u(const char16_t* s) { return QString::fromUtf16(s); }

TEST(VbComponents, FindIgnoresCaseOnlyAndFollowsEveryChange) {
  VBProject p;
  VBComponents& list = p.VBComponents();
  VBComponent* m = list.Add(vbext_ct_StdModule, QStringLiteral("Module1"));
  VBComponent* c = list.Add(vbext_ct_ClassModule, QStringLiteral("clsOrder"));
  VBComponent* w = list.Add(vbext_ct_StdModule, u(u"Ｍｏｄ集計"));
  EXPECT_EQ(list.find(QStringLiteral("module1")), m);
  EXPECT_EQ(list.find(QStringLiteral("CLSORDER")), c);
  EXPECT_EQ(list.find(u(u"ｍｏｄ集計")), w);
  EXPECT_EQ(list.find(u(u"Mod集計")), nullptr);  // width is not folded, as in the host
  EXPECT_EQ(list.find(QStringLiteral("Module")), nullptr);

  c->setName(QStringLiteral("clsInvoice"));
  EXPECT_EQ(list.find(QStringLiteral("clsOrder")), nullptr);
  EXPECT_EQ(list.find(QStringLiteral("CLSINVOICE")), c);

  list.Remove(m);
  EXPECT_EQ(list.find(QStringLiteral("Module1")), nullptr);
  VBComponent* again = list.Add(vbext_ct_StdModule, QStringLiteral("MODULE1"));
  EXPECT_EQ(list.find(QStringLiteral("module1")), again);
  EXPECT_THROW(list.Add(vbext_ct_StdModule, QStringLiteral("clsinvoice")), vb::Error);
  EXPECT_EQ(list.Item(QStringLiteral("Clsinvoice")), c);
}

// A designer component's window is made on first use; a designer the IDE cannot open raises instead, and once
// readable again it opens.
TEST(VbComponents, ADesignerThatCannotBeOpenedRaises) {
  VBProject p;
  VBComponent* form = p.VBComponents().Add(vbext_ct_MSForm, QStringLiteral("UserForm1"));
  VBComponent* module = p.VBComponents().Add(vbext_ct_StdModule, QStringLiteral("Module1"));
  EXPECT_EQ(module->DesignerWindow(), nullptr);
  form->setDesignerUnreadable(true);
  EXPECT_THROW(form->DesignerWindow(), vb::Error);
  EXPECT_FALSE(form->HasOpenDesigner());
  form->setDesignerUnreadable(false);
  ASSERT_NE(form->DesignerWindow(), nullptr);
  form->DesignerWindow()->setVisible(true);
  EXPECT_TRUE(form->HasOpenDesigner());
}

}  // namespace
