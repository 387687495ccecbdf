#include "platform/com/com_object.h"
#include "support/error_of.h"
#include "platform/scripting/vb_error.h"

#include <gtest/gtest.h>

using namespace com;

namespace {

const QUuid kClsid = QUuid::fromString(QStringLiteral("{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}"));

const TypeInfo& calcInterface() {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.kind = TypeInfo::Kind::Interface;
    t.name = QStringLiteral("_Calc");
    t.methods = {
        {1, QStringLiteral("Add"),
         {{QStringLiteral("a"), VarType::Long, false, false, {}}, {QStringLiteral("b"), VarType::Long, false, true, 10}},
         VarType::Long},
        {2, QStringLiteral("Swap"),
         {{QStringLiteral("x"), VarType::Variant, true, false, {}}, {QStringLiteral("y"), VarType::Variant, true, false, {}}},
         VarType::Empty},
        {3, QStringLiteral("Twice"), {{QStringLiteral("s"), VarType::String, true, false, {}}}, VarType::String},
    };
    return t;
  }();
  return info;
}

class Calc : public ComObject {
 public:
  using ComObject::ComObject;
  QUuid classId() const override { return kClsid; }
  QString className() const override { return QStringLiteral("Calc"); }
  const TypeInfo& dispatchInterface() const override { return calcInterface(); }

 protected:
  QVariant InvokeMethod(int dispId, const QList<QVariant*>& a) override {
    switch (dispId) {
      case 1: return a[0]->toInt() + a[1]->toInt();
      case 2: std::swap(*a[0], *a[1]); return {};
      case 3: return a[0]->toString() + a[0]->toString();
    }
    return {};
  }
};


}  // namespace

TEST(ComObject, LateBoundCallsFillDefaultsConvertValuesAndPassReferences) {
  Calc calc;
  EXPECT_EQ(calc.Invoke(QStringLiteral("add"), {2, 3}).toInt(), 5);
  EXPECT_EQ(calc.Invoke(QStringLiteral("ADD"), {2}).toInt(), 12);
  EXPECT_EQ(calc.Invoke(QStringLiteral("Add"), {2, ComArg::Missing()}).toInt(), 12);
  EXPECT_EQ(calc.Invoke(QStringLiteral("Add"), {QStringLiteral("7"), 1}).toInt(), 8);  // "7" becomes a Long
  EXPECT_EQ(calc.Invoke(1, {1, 1}).toInt(), 2);
  EXPECT_EQ(calc.GetIDOfName(QStringLiteral("swap")), 2);
  EXPECT_FALSE(calc.GetIDOfName(QStringLiteral("Subtract")).has_value());

  QVariant x = 1, y = QStringLiteral("one");
  calc.Invoke(QStringLiteral("Swap"), {&x, &y});
  EXPECT_EQ(x, QVariant(QStringLiteral("one")));
  EXPECT_EQ(y, QVariant(1));
  // A by-reference parameter given a value works on a copy.
  EXPECT_EQ(calc.Invoke(QStringLiteral("Twice"), {"ab"}).toString(), QStringLiteral("abab"));
}

TEST(ComObject, LateBoundErrorsAreTheLanguageErrors) {
  Calc calc;
  QVariant notAString = 5;
  struct Case {
    const char* name;
    std::function<void()> call;
    int error;
  };
  const Case cases[] = {
      {"unknown member", [&] { calc.Invoke(QStringLiteral("Subtract"), {1}); }, 438},
      {"unknown dispatch id", [&] { calc.Invoke(99, {}); }, 438},
      {"required argument left out", [&] { calc.Invoke(QStringLiteral("Add"), {}); }, 449},
      {"required argument missing", [&] { calc.Invoke(QStringLiteral("Add"), {ComArg::Missing()}); }, 449},
      {"too many arguments", [&] { calc.Invoke(QStringLiteral("Add"), {1, 2, 3}); }, 450},
      {"value of the wrong type", [&] { calc.Invoke(QStringLiteral("Add"), {QStringLiteral("x")}); }, 13},
      {"Long out of range", [&] { calc.Invoke(QStringLiteral("Add"), {qint64(1) << 40}); }, 13},
      {"by-reference variable of the wrong type", [&] { calc.Invoke(QStringLiteral("Twice"), {&notAString}); }, 13},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.call), c.error) << c.name;
}

TEST(ComObject, ServerModuleCountsLiveObjectsAndLocks) {
  ServerModule module;
  EXPECT_TRUE(module.canUnloadNow());
  {
    SimpleClassFactory<Calc> factory(module);
    const auto a = factory.CreateInstance();
    const auto b = factory.CreateInstance();
    EXPECT_EQ(module.objectCount(), 2);
    factory.LockServer(true);
  }
  EXPECT_EQ(module.objectCount(), 0);
  EXPECT_FALSE(module.canUnloadNow());  // still locked
  module.lock(false);
  EXPECT_TRUE(module.canUnloadNow());
}

// The results have the platform's values, and only the error results count as failed: a caller that gets E_POINTER
// for a missing out-pointer sees a failure it can tell from "class not available".
TEST(ComResults, EachResultHasThePlatformsValueAndFailsOnlyWhenItIsAnError) {
  struct Case {
    const char* name;
    HRESULT result;
    quint32 value;
    bool failed;
  } cases[] = {
      {"S_OK", S_OK, 0x00000000u, false},
      {"S_FALSE", S_FALSE, 0x00000001u, false},
      {"E_NOINTERFACE", E_NOINTERFACE, 0x80004002u, true},
      {"E_POINTER", E_POINTER, 0x80004003u, true},
      {"E_FAIL", E_FAIL, 0x80004005u, true},
      {"CLASS_E_CLASSNOTAVAILABLE", CLASS_E_CLASSNOTAVAILABLE, 0x80040111u, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quint32(c.result), c.value) << c.name;
    EXPECT_EQ(Failed(c.result), c.failed) << c.name;
    EXPECT_EQ(Succeeded(c.result), !c.failed) << c.name;
  }
}

TEST(ComArrays, TwoDimensionalArraysKeepCellsWhenTheLastDimensionGrows) {
  StringArray2D t(5, 2);
  t(4, 1) = QStringLiteral("x");
  EXPECT_EQ(t.UBound(1), 4);
  EXPECT_EQ(t.UBound(2), 1);
  t.resize2(4);
  EXPECT_EQ(t.UBound(2), 3);
  EXPECT_EQ(t.at(4, 1), QStringLiteral("x"));
  EXPECT_EQ(StringArray2D().UBound(2), -1);
  for (auto [i, j] : {std::pair{5, 0}, std::pair{0, 4}, std::pair{-1, 0}}) {
    try {
      t.at(i, j);
      ADD_FAILURE() << i << "," << j;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number(), vb::ErrSubscript);
    }
  }
  const QVariant v = QVariant::fromValue(t);
  EXPECT_EQ(v.value<StringArray2D>(), t);
}

TEST(ComGuids, TextFormIsUpperCaseWithBraces) {
  const auto id = ParseGuid(QStringLiteral("0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9"));
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(GuidText(*id), QStringLiteral("{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}"));
  EXPECT_EQ(ParseGuid(QStringLiteral("{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}")), id);
  EXPECT_FALSE(ParseGuid(QStringLiteral("QuellVb6.QuellClass")).has_value());
  EXPECT_FALSE(ParseGuid(QStringLiteral("{00000000-0000-0000-0000-000000000000}")).has_value());
}
