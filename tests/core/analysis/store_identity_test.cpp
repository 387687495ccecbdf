// The analysis gives the same store as the engine recorded in tests/fixtures/store_dumps: after a full analysis,
// a one-module re-analysis, an unchanged full check and a removal with a rename, over the bundled samples and a
// generated project. Speed work on the engine must leave every line of these dumps as it is. Set
// VYX_RECORD_DUMPS=1 to write the dumps anew (only when a change of results is intended).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "anl_fixture.h"
#include "support/project_generator.h"
#include "support/store_dump/store_dump.h"

namespace {

QString DumpFile(const QString& name) {
  return QStringLiteral(VYX_SOURCE_DIR "/tests/fixtures/store_dumps/") + name + QStringLiteral(".txt");
}

struct IdentityCase {
  const char* name;
  const char* path;  // under the source folder; empty for the generated project
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

class StoreIdentity : public anltest::AnlTest, public ::testing::WithParamInterface<IdentityCase> {};

// The first line where the two dumps part, with the step it belongs to.
std::string FirstDifference(const QString& want, const QString& got) {
  const QStringList a = want.split(u'\n');
  const QStringList b = got.split(u'\n');
  QString step;
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    const QString x = a.value(i, QStringLiteral("<end>"));
    const QString y = b.value(i, QStringLiteral("<end>"));
    if (x.startsWith(QLatin1String("== "))) step = x;
    if (x != y)
      return QStringLiteral("line %1 (%2)\n  recorded: %3\n  now:      %4").arg(i + 1).arg(step, x, y).toStdString();
  }
  return {};
}

TEST_P(StoreIdentity, StoreMatchesTheRecordedDumpAfterEveryStep) {
  const IdentityCase& c = GetParam();
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  QString path;
  if (*c.path) {
    path = QStringLiteral(VYX_SOURCE_DIR "/") + QString::fromUtf8(c.path);
  } else {
    benchgen::GeneratorSpec spec;
    spec.modules = 12;
    spec.proceduresPerModule = 14;
    spec.statementsPerProcedure = 24;
    spec.seed = 17;
    path = benchgen::generateProject(tmp.path(), spec).vbpPath;
    ASSERT_FALSE(path.isEmpty());
  }
  QString error;
  const QString dump = storedump::DumpScenario(path, &error);
  ASSERT_FALSE(dump.isEmpty()) << error.toStdString();

  const QString file = DumpFile(QString::fromUtf8(c.name));
  if (qEnvironmentVariableIntValue("VYX_RECORD_DUMPS") == 1) {
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(dump.toUtf8());
    GTEST_SKIP() << "recorded " << file.toStdString();
  }
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "no recorded dump " << file.toStdString();
  const QString want = QString::fromUtf8(in.readAll());
  EXPECT_TRUE(want == dump) << FirstDifference(want, dump);
}

INSTANTIATE_TEST_SUITE_P(Projects, StoreIdentity,
                         ::testing::Values(IdentityCase{"access_sample", "samples/access"},
                                           IdentityCase{"vb6_sample", "samples/vb6/SalesMgr.vbp"},
                                           IdentityCase{"generated", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The dump itself: the same store gives the same text, and a changed record changes it.
using StoreDump = anltest::AnlTest;

TEST_F(StoreDump, IsStableAndSeesAChangedRecord) {
  Mod_Ref::MdlEnt e;
  e.Mdl = QStringLiteral("Module1\t1\t\t");
  e.Mem.add(QStringLiteral("Foo"), QStringLiteral("Foo\tModule1\t1"));
  Mod_Ref::MRf_MdlCl.add(QStringLiteral("Module1"), e);
  const QString first = storedump::DumpStore();
  EXPECT_EQ(first, storedump::DumpStore());
  (*Mod_Ref::MRf_MdlCl.find(QStringLiteral("Module1"))->Mem.find(QStringLiteral("foo")))[0] = u'f';
  EXPECT_NE(first, storedump::DumpStore());
  EXPECT_EQ(storedump::Hash(QStringLiteral("a")), QStringLiteral("af63dc4c8601ec8c"));
}

}  // namespace
