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

// The four image-button faces: 701 hover (cyan, light at the top and bottom), 702 pressed (yellow), 703 normal
// (RGB(244, 244, 244) ground) and 704 disabled (RGB(144, 144, 144) ground), the grey ones with lighter lines at the
// top and the bottom. Each is a vertical gradient or fill: every row is one colour across the face.
TEST(Resources, ButtonFacesHaveTheirGroundsHuesAndLighterEdges) {
  auto lightness = [](const QColor& c) { return c.lightness(); };
  struct Case {
    int id;
    std::optional<QColor> ground;  // the middle rows exactly
    int hueFrom, hueTo;            // the hue of every row, for the coloured faces
    bool lightEdges;               // top and bottom rows lighter than the middle
  } cases[] = {{701, std::nullopt, 175, 185, true},
               {702, std::nullopt, 55, 65, false},
               {703, QColor(244, 244, 244), -1, -1, true},
               {704, QColor(144, 144, 144), -1, -1, true}};
  for (const Case& c : cases) {
    const QImage img = LoadResPicture(c.id);
    ASSERT_EQ(img.size(), QSize(118, 26)) << c.id;
    EXPECT_FALSE(img.hasAlphaChannel()) << c.id;
    const int mid = img.width() / 2;
    QSet<QRgb> column;
    for (int y = 0; y < img.height(); ++y) {
      const QColor row = img.pixelColor(mid, y);
      column.insert(row.rgb());
      for (int x : {1, 30, img.width() - 2}) EXPECT_EQ(img.pixelColor(x, y), row) << c.id << " row " << y << " x " << x;
      if (c.hueFrom >= 0) {
        EXPECT_GE(row.hsvHue(), c.hueFrom) << c.id << " row " << y;
        EXPECT_LE(row.hsvHue(), c.hueTo) << c.id << " row " << y;
        EXPECT_GT(row.hsvSaturation(), 40) << c.id << " row " << y;
      }
      EXPECT_NE(row, QColor(255, 255, 0)) << c.id << " row " << y;  // never the transparency key
    }
    if (c.ground) {
      for (int y : {3, 12, 13, 22}) EXPECT_EQ(img.pixelColor(mid, y), *c.ground) << c.id << " row " << y;
    }
    const QColor middle = img.pixelColor(mid, 13);
    if (c.lightEdges) {
      EXPECT_GT(lightness(img.pixelColor(mid, 0)), lightness(middle)) << c.id;
      EXPECT_GT(lightness(img.pixelColor(mid, img.height() - 1)), lightness(middle)) << c.id;
    }
    if (!c.ground) {
      EXPECT_GE(column.size(), 8) << c.id << ": a gradient, not a fill";
    }
  }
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

// Every icon key the add-in's windows ask their image list for, taken from its icon tables: the module types, the
// member kinds and their public variants, the declarations section, the definitions, the search marks, a form's own
// event, the project, a tree's message line and the blank. Each has a 16 x 16 picture, and the list carries it.
TEST(Resources, EveryIconKeyTheWindowsUseHasAPicture) {
  const char* keys[] = {
      "C_Module", "C_Class",  "C_Form",    "C_UserCtl", "C_UserDoc", "C_Dsr",     "C_Book",   "C_Sheet",
      "C_Report", "C_Word",   "C_Document", "C_Event",  "C_EventP",  "C_Sub",     "C_SubP",   "C_Func",
      "C_FuncP",  "C_PGet",   "C_PGetP",   "C_PLet",    "C_PLetP",   "C_PSet",    "C_PSetP",  "C_ApiS",
      "C_ApiSP",  "C_ApiF",   "C_ApiFP",   "C_Def",     "C_FrmEv",   "C_Prj",     "C_Check",  "C_NoDef",
      "V_ArgVl",  "V_Local",  "V_LocalC",  "V_LocalU",  "V_Modul",   "V_ModulC",  "V_ModulT", "V_ModulN",
      "V_ModulE", "V_ModulU", "V_Public",  "V_PublicC", "V_PublicT", "V_PublicN", "V_PublicE", "V_PublicU",
      "S_Normal", "S_Hit",    "S_Let",     "S_Expt",    "S_With",    "S_Refer"};
  const QStringList carried = iconKeys();
  for (const char* k : keys) {
    const QString key = QString::fromLatin1(k);
    EXPECT_TRUE(carried.contains(key)) << k;
    const auto img = iconByKey(key);
    if (!img) {
      ADD_FAILURE() << "no picture for " << k;
      continue;
    }
    EXPECT_FALSE(img->isNull()) << k;
    EXPECT_EQ(img->size(), QSize(16, 16)) << k;
  }
}

// "C_NoDef" is a blank: only the transparency key, so a row's "|" stands where a module name stands after its icon
// and nothing shows. The message line's check mark is a drawn picture of its own, apart from every other icon.
TEST(Resources, TheBlankIsAllKeyAndTheCheckMarkIsDrawn) {
  ASSERT_TRUE(iconByKey(QStringLiteral("C_NoDef")).has_value());
  ASSERT_TRUE(iconByKey(QStringLiteral("C_Check")).has_value());
  const QImage none = *iconByKey(QStringLiteral("C_NoDef"));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(none.pixelColor(x, y), QColor(255, 255, 0)) << x << "," << y;
  const QImage check = *iconByKey(QStringLiteral("C_Check"));
  int ink = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ink += check.pixelColor(x, y) != QColor(255, 255, 0);
  EXPECT_GE(ink, 30);
  for (const QString& key : iconKeys())
    if (key != QLatin1String("C_Check")) EXPECT_NE(*iconByKey(key), check) << qPrintable(key);
}
