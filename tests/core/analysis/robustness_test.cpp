// Damaged and extreme code goes through load and a full analysis without a crash or a hang.
#include "anl_fixture.h"

using namespace Mod_Ref;

namespace {

// Turns one sample module into a series of broken or oversized variants and analyses each beside
// the intact sample. The expected results are only that no exception gets out, the running flag is
// given back and the damaged module still has an entry in the store.
class RobustnessTest : public anltest::AnlTest {};

QStringList Mutations(const QString& sample) {
  const QStringList lines = sample.split(u'\n');
  QStringList out;
  QStringList cut;
  // Drops the lines at index 1, 4, 7 and so on, which tears blocks and continued statements apart.
  for (int i = 0; i < lines.size(); ++i)
    if (i % 3 != 1) cut << lines[i];
  out << cut.join(u'\n');
  QStringList quoted = lines;
  // A single quote mark in the middle of every second line swaps what counts as string and as code
  // after it.
  for (int i = 0; i < quoted.size(); i += 2) quoted[i].insert(quoted[i].size() / 2, u'"');
  out << quoted.join(u'\n');
  QStringList unbalanced;
  for (const QString& l : lines)
    if (!l.trimmed().startsWith(QStringLiteral("End "))) unbalanced << l;
  out << unbalanced.join(u'\n');
  QString deepIf = QStringLiteral("Sub Deep()\n");
  // These 200 levels are closed again, while the 40 With blocks below stay open.
  for (int i = 0; i < 200; ++i) deepIf += QStringLiteral("If a%1 Then\n").arg(i);
  deepIf += QStringLiteral("Main\n");
  for (int i = 0; i < 200; ++i) deepIf += QStringLiteral("End If\n");
  out << deepIf + QStringLiteral("End Sub\n");
  QString deepWith = QStringLiteral("Sub Deep()\n");
  for (int i = 0; i < 40; ++i) deepWith += (i % 2 ? QStringLiteral("With .c%1\n") : QStringLiteral("With o%1\n")).arg(i);
  out << deepWith + QStringLiteral("End Sub\n");
  out << QStringLiteral("Sub Long()\n") + QStringLiteral("x = Main(") + QString(10000, u'a') + QStringLiteral(")\nEnd Sub\n");
  // The apostrophes stand inside a string that never ends, so they are candidates for a comment
  // start at each position.
  out << QStringLiteral("Sub Wide()\nx = \"") + QString(10000, u'\'') + QStringLiteral(": \nEnd Sub\n");
  out << QString();
  out << QStringLiteral("' only\n' comments\n'\n");
  out << QStringLiteral("Dim x _\n");
  out << QStringLiteral("Sub A( _\n");
  out << QStringLiteral("Sub A()\nx = 1 _\n");
  out << QStringLiteral("_\n _\nSub A()\n_\nEnd Sub\n_");
  out << QStringLiteral("Sub A()\nEnd Sub\nx = 1\n' trailing\n");
  out << QStringLiteral("Sub A()\nOn Error GoTo\nOn Error GoTo \n:\n: : :\nWith\nEnd With\nSet\n.\n..\n)(.).(\nEnd Sub\n");
  out << QStringLiteral("Private Const\nPublic Declare\nPublic Declare Sub\nDim (\nDim a(,\nPrivate Enum\nEvent E(\n");
  return out;
}

TEST_F(RobustnessTest, DamagedModulesAreAnalysed) {
  const QString sample = anltest::Fixture(QStringLiteral("price_import_module1.bas"));
  ASSERT_FALSE(sample.isEmpty());
  int n = 0;
  for (const QString& code : Mutations(sample)) {
    // The test framework calls this once per test, so the loop repeats it for each variant.
    SetUp();
    Use(testproject::make({{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, code},
                           {QStringLiteral("Module2"), vbe::vbext_ct_StdModule, sample}}));
    EXPECT_NO_THROW(Get_Pgm_Inf(false)) << "mutation " << n;
    // A flag left set would make later runs return at once without analysing.
    EXPECT_FALSE(MRf_AnlRn) << "mutation " << n;
    EXPECT_NE(MRf_MdlCl.find(QStringLiteral("Module1")), nullptr) << "mutation " << n;
    ++n;
  }
}

}  // namespace
