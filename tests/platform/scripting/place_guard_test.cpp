#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

void inner() {
  VB_PLACE("Mod_Test -> inner");
  vbPlace_.step(3);
  throw vb::Error(vb::ErrSubscript);
}

void outer() {
  VB_PLACE("Mod_Test -> outer");
  inner();
}

void handledInside() {
  VB_PLACE("Mod_Test -> handledInside");
  try {
    inner();
  } catch (const vb::Error&) {
    vb::PlaceTrail::clear();
  }
}

}  // namespace

TEST(PlaceGuard, RecordsPlacesInnermostFirstOnlyWhileUnwinding) {
  vb::PlaceTrail::clear();
  try {
    outer();
    FAIL() << "no error raised";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 9);
    EXPECT_EQ(e.description(), QStringLiteral("インデックスが有効範囲にありません。"));
  }
  ASSERT_EQ(vb::PlaceTrail::count(), 2);
  EXPECT_STREQ(vb::PlaceTrail::at(0).place, "Mod_Test -> inner");
  EXPECT_EQ(vb::PlaceTrail::at(0).step, 3);
  EXPECT_STREQ(vb::PlaceTrail::at(1).place, "Mod_Test -> outer");
  EXPECT_EQ(vb::PlaceTrail::at(1).step, 0);
}

TEST(PlaceGuard, AnErrorHandledInsideLeavesNoTrailBehind) {
  vb::PlaceTrail::clear();
  handledInside();
  EXPECT_EQ(vb::PlaceTrail::count(), 0);
}

// The detail a procedure gives its place (the step's run-time text: a module, a key) is recorded with the place, as
// it stood when the error passed; a place given none records an empty detail.
TEST(PlaceGuard, APlacesDetailIsRecordedWithItAsItStoodWhenTheErrorPassed) {
  struct Case {
    const char* what;
    QStringList details;  // given one after another before the error
    QString recorded;
  } cases[] = {
      {"none given", {}, QString()},
      {"one given", {QStringLiteral(" Module1")}, QStringLiteral(" Module1")},
      {"the last of several", {QStringLiteral(" Module1"), QStringLiteral(" ModuleName=Form1")}, QStringLiteral(" ModuleName=Form1")},
  };
  for (const Case& c : cases) {
    vb::PlaceTrail::clear();
    try {
      VB_PLACE("Mod_Test -> detailed");
      for (const QString& d : c.details) vbPlace_.detail(d);
      throw vb::Error(vb::ErrSubscript);
    } catch (const vb::Error&) {
    }
    ASSERT_EQ(vb::PlaceTrail::count(), 1) << c.what;
    EXPECT_STREQ(vb::PlaceTrail::at(0).place, "Mod_Test -> detailed") << c.what;
    EXPECT_EQ(vb::PlaceTrail::at(0).detail, c.recorded) << c.what;
  }
  vb::PlaceTrail::clear();
}
