// A project's components found by name without regard to case, before and after the list or a name changes.
#include <gtest/gtest.h>

#include "platform/scripting/vb_error.h"
#include "platform/vbe/vb_project.h"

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

}  // namespace
