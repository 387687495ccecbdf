#include "platform/forms/resources.h"
#include "platform/scripting/vb_error.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <optional>

using namespace vb::forms;

namespace {
bool hasYellow(const QImage& img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y) == QColor(255, 255, 0)) return true;
  return false;
}
}  // namespace

TEST(Resources, BitmapsHaveTheSizesTheWindowsExpect) {
  struct Case {
    int id;
    QSize size;
  } cases[] = {{7, {216, 21}}, {11, {48, 48}}, {14, {48, 48}}, {701, {118, 26}}, {704, {118, 26}}, {131, {16, 16}},
               {900, {16, 16}}};
  for (const Case& c : cases) EXPECT_EQ(LoadResPicture(c.id).size(), c.size) << c.id;
  EXPECT_EQ(LoadResPicture(11).pixelColor(0, 0), QColor(Qt::white));  // message icons are drawn on white
  EXPECT_TRUE(hasYellow(LoadResPicture(900)));  // the hint bar's mark takes the bar's colour around it
}

TEST(Resources, EveryCommandFaceIsSixteenSquareOnTheYellowKeyAndFacesDiffer) {
  QSet<QByteArray> distinct;
  for (int id : commandFaceIds()) {
    const QImage img = LoadResPicture(id);
    EXPECT_EQ(img.size(), QSize(16, 16)) << id;
    EXPECT_TRUE(hasYellow(img)) << id;
    distinct.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
  }
  EXPECT_EQ(distinct.size(), commandFaceIds().size());
  for (int id : {100, 122, 138, 142, 144, 146, 147, 150, 151, 153, 154, 155, 177, 188, 272, 278, 283, 377, 777, 801, 888})
    EXPECT_TRUE(commandFaceIds().contains(id)) << id;
}

// The host swaps exactly RGB(255, 255, 0) for its button colour; a smoothed edge would leave a yellow fringe.
TEST(Resources, NoFaceOrIconHasPixelsBlendedTowardsTheKey) {
  auto fringe = [](const QImage& img) -> std::optional<QPoint> {
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        if (c == QColor(255, 255, 0)) continue;
        if (std::max({255 - c.red(), 255 - c.green(), c.blue()}) <= 64) return QPoint(x, y);
      }
    return std::nullopt;
  };
  QList<int> ids = commandFaceIds();
  ids << 900;  // the hint bar's mark
  for (int id : ids) {
    const auto at = fringe(LoadResPicture(id));
    EXPECT_FALSE(at.has_value()) << id << " at " << at.value_or(QPoint()).x() << "," << at.value_or(QPoint()).y();
  }
  for (const QString& key : iconKeys()) EXPECT_FALSE(fringe(*iconByKey(key)).has_value()) << qPrintable(key);
}

TEST(Resources, AMissingResourceIsErrorThreeTwentySix) {
  EXPECT_FALSE(resourceBitmap(999).has_value());
  try {
    LoadResPicture(999);
    ADD_FAILURE();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 326);
    EXPECT_TRUE(e.description().contains(QLatin1String("999")));
  }
}

TEST(Resources, IconKeysGiveSixteenSquareIconsAndUnknownKeysNone) {
  for (const QString& key : iconKeys()) {
    const auto img = iconByKey(key);
    ASSERT_TRUE(img.has_value()) << qPrintable(key);
    EXPECT_EQ(img->size(), QSize(16, 16));
    EXPECT_TRUE(hasYellow(*img)) << qPrintable(key);
  }
  for (const char* key : {"C_Module", "C_SubP", "C_FuncP", "C_ApiF", "C_Def", "C_FrmEv", "V_PublicC", "V_ArgVl", "S_Hit", "C_Prj"})
    EXPECT_TRUE(iconByKey(QString::fromLatin1(key)).has_value()) << key;
  EXPECT_NE(iconByKey(QStringLiteral("C_Sub"))->pixelColor(13, 13), iconByKey(QStringLiteral("C_SubP"))->pixelColor(13, 13));
  // A form's or report's own event looks apart from a control's.
  EXPECT_NE(*iconByKey(QStringLiteral("C_FrmEv")), *iconByKey(QStringLiteral("C_Event")));
  for (const char* key : {"", "C_", "X_Module", "C_DefP", "C_Nothing"})
    EXPECT_FALSE(iconByKey(QString::fromLatin1(key)).has_value()) << key;
}
