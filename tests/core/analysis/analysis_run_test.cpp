// The whole analysis of a small project: records, normalised code, references and marks.
#include "anl_fixture.h"

#include "core/analysis/mod_sub_store.h"

using namespace Mod_Ref;

namespace {

class PriceImport : public anltest::AnlTest {
 protected:
  void SetUp() override {
    AnlTest::SetUp();
    Use(testproject::make({
        {QStringLiteral("Module1"), vbe::vbext_ct_StdModule, anltest::Fixture(QStringLiteral("price_import_module1.bas"))},
        {QStringLiteral("Module2"), vbe::vbext_ct_StdModule, anltest::Fixture(QStringLiteral("price_import_module2.bas"))},
        {QStringLiteral("Class1"), vbe::vbext_ct_ClassModule, anltest::Fixture(QStringLiteral("price_import_class1.cls"))},
        {QStringLiteral("Class2"), vbe::vbext_ct_ClassModule, anltest::Fixture(QStringLiteral("price_import_class2.cls"))},
    }));
  }
};

TEST_F(PriceImport, DumpForDebugging) {
  ASSERT_TRUE(Get_Pgm_Inf(false));
  for (const auto& s : MRf_MdlCl) {
    qDebug().noquote() << "== " << s.key << s.item.Mdl;
    for (const auto& m : s.item.Mem) qDebug().noquote() << "Mem" << m.item;
    for (const auto& m : s.item.InV) qDebug().noquote() << "InV" << m;
    for (const auto& m : s.item.Def) qDebug().noquote() << "Def" << m;
    qDebug().noquote() << "RCd" << s.item.RCd;
  }
  qDebug().noquote() << "PrjRf" << MRf_PrjRf;
  for (const auto& s : MRf_RIfDc) qDebug().noquote() << "RIf" << s.item;
}

}  // namespace
