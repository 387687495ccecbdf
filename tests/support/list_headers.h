// The column headers of a tool window's report lists as the add-in draws them: each list holds a slot of its own
// while its window is loaded, its header shows the near-white face (RGB 252, 252, 252) in the indent before the
// caption and the caption in the window-text colour 5 pixels in, and the slot is free again once the window unloads.
#pragma once

#include "platform/forms/form.h"
#include "platform/forms/forms_base.h"
#include "platform/forms/list_view.h"
#include "platform/win32/system_info.h"
#include "support/qt_print.h"
#include "ui/framework/subclassing.h"

#include <QColor>
#include <QHeaderView>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>

namespace vyxtest {

// One list's header as drawn: the colour in the indent of the first column wide enough to show one (between the
// column's edge and the caption, which starts 5 pixels in; invalid when no column is that wide), and for the first
// column with a caption, where its ink starts (pixels from the column's left edge) and how near its nearest pixel
// comes to the system's window-text colour (the sum of the three channels' differences; -1 when no column has a
// caption).
struct HeaderLook {
  QColor indent;
  int captionStart = -1;
  int textDistance = -1;
  bool leadingBlank = false;  // the caption begins with a blank, which moves its ink further in
};

inline HeaderLook headerLook(vb::forms::ListView& list) {
  list.view()->grab();  // a list not yet shown lays out its header first
  QHeaderView* header = list.view()->header();
  const QImage shot = header->grab().toImage();
  const QColor face(252, 252, 252);
  const QColor light = vb::forms::toQColor(vb::forms::kSystemColour | win32::COLOR_BTNHIGHLIGHT);
  const QColor shadow = vb::forms::toQColor(vb::forms::kSystemColour | win32::COLOR_BTNSHADOW);
  const QColor text = vb::forms::toQColor(vb::forms::kSystemColour | win32::COLOR_WINDOWTEXT);
  HeaderLook look;
  for (int c = 0; c < header->count(); ++c) {
    if (header->isSectionHidden(c) || header->sectionSize(c) < 8) continue;
    const int left = header->sectionViewportPosition(c);
    if (!look.indent.isValid()) look.indent = shot.pixelColor(left + 3, header->height() / 2);
    if (look.textDistance >= 0 || list.headerText(c).trimmed().isEmpty()) continue;
    look.textDistance = 3 * 255;
    look.leadingBlank = list.headerText(c).startsWith(u' ');
    for (int x = 2; x < header->sectionSize(c) - 3; ++x)
      for (int y = 2; y < header->height() - 2; ++y) {
        const QColor p = shot.pixelColor(left + x, y);
        if (p == face || p == light || p == shadow) continue;
        if (look.captionStart < 0) look.captionStart = x;
        look.textDistance = std::min(look.textDistance, std::abs(p.red() - text.red()) +
                                                            std::abs(p.green() - text.green()) +
                                                            std::abs(p.blue() - text.blue()));
      }
  }
  return look;
}

// Each named list of the loaded window holds its slot, and its header shows the add-in's face with the caption in
// the window-text colour (whatever colour the list's rows take), 5 pixels in.
inline void expectHeadersDrawnByTheAddin(vb::forms::Form& form, std::initializer_list<const char*> lists,
                                         const char* when) {
  for (const char* name : lists) {
    const int slot = Mod_LvWndProc::slotOf(form.Name(), QLatin1String(name));
    ASSERT_GT(slot, 0) << name;
    EXPECT_TRUE(Mod_LvWndProc::isSubclassed(slot)) << name << " " << when;
    auto* list = form.find<vb::forms::ListView>(QLatin1String(name));
    ASSERT_TRUE(list) << name;
    EXPECT_FALSE(list->HideColumnHeaders()) << name;
    const HeaderLook look = headerLook(*list);
    EXPECT_EQ(look.indent, QColor(252, 252, 252)) << name << " " << when << ": " << look.indent.name().toStdString();
    if (look.textDistance < 0) continue;  // only empty captions
    EXPECT_LE(look.textDistance, 24) << name << " " << when << ": the caption is not in the window-text colour";
    EXPECT_GE(look.captionStart, 5) << name << " " << when;
    if (!look.leadingBlank) {
      EXPECT_LE(look.captionStart, 8) << name << " " << when;
    }
  }
}

// How many pixels of the list's last row its viewport cuts off (0 when every row shows whole), as the list lays
// itself out under its header.
inline int lastRowCutOff(vb::forms::ListView& list) {
  list.view()->grab();
  const int rows = list.model()->rowCount();
  if (rows == 0) return 0;
  const QRect last = list.view()->visualRect(list.model()->index(rows - 1, 0));
  return std::max(0, last.bottom() + 1 - list.view()->viewport()->height());
}

// The window opened as the user opens it, then again while it is showing, unloaded, opened once more and unloaded:
// every time it is loaded the named lists' headers are the add-in's, and every unload gives their slots back.
inline void checkHeadersThroughLoadAndUnload(const QString& formName, std::initializer_list<const char*> lists,
                                             const std::function<vb::forms::Form&()>& open) {
  const auto released = [&](const char* when) {
    for (const char* name : lists)
      EXPECT_FALSE(Mod_LvWndProc::isSubclassed(Mod_LvWndProc::slotOf(formName, QLatin1String(name)))) << name << " " << when;
  };
  vb::forms::Form& first = open();
  ASSERT_EQ(first.Name(), formName);
  expectHeadersDrawnByTheAddin(first, lists, "after the first load");
  vb::forms::Form& again = open();
  ASSERT_EQ(&again, &first) << "a window opened while it shows is the same window";
  expectHeadersDrawnByTheAddin(again, lists, "when opened while showing");
  ASSERT_TRUE(vb::forms::Forms::Unload(formName));
  released("after the first unload");
  vb::forms::Form& second = open();
  expectHeadersDrawnByTheAddin(second, lists, "after loading again");
  ASSERT_TRUE(vb::forms::Forms::Unload(formName));
  released("after the second unload");
}

}  // namespace vyxtest
