#include <gtest/gtest.h>
#include "support/project/test_project.h"
TEST(Smoke, builds) {
  auto v = testproject::make({{"Module1", vbe::vbext_ct_StdModule, "Option Explicit\r\nSub A()\r\nEnd Sub\r\n"}});
  EXPECT_EQ(v->ActiveVBProject()->VBComponents().Item(1)->CodeModule()->CountOfLines(), 3);
}
