// The column headers of a tool window's report lists as the add-in draws them: each list holds a slot of its own
// while its window is loaded, its header shows the near-white face (RGB 252, 252, 252) in the indent before the
// caption, and the slot is free again once the window unloads.
#pragma once

#include "platform/forms/form.h"
#include "platform/forms/list_view.h"
#include "support/qt_print.h"
#include "ui/framework/subclassing.h"

#include <QColor>
#include <QHeaderView>
#include <QImage>
#include <QString>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace vyxtest {

// The colour in the indent of the first column wide enough to show one (between the column's edge and the
// caption, which starts 5 pixels in), as the header draws itself; invalid when no column is that wide.
inline QColor headerIndentColour(vb::forms::ListView& list) {
  list.view()->grab();  // a list not yet shown lays out its header first
  QHeaderView* header = list.view()->header();
  const QImage shot = header->grab().toImage();
  for (int c = 0; c < header->count(); ++c)
    if (!header->isSectionHidden(c) && header->sectionSize(c) >= 8)
      return shot.pixelColor(header->sectionViewportPosition(c) + 3, header->height() / 2);
  return QColor();
}

// Each named list of the loaded window holds its slot, and its header shows the add-in's face.
inline void expectHeadersDrawnByTheAddin(vb::forms::Form& form, std::initializer_list<const char*> lists,
                                         const char* when) {
  for (const char* name : lists) {
    const int slot = Mod_LvWndProc::slotOf(form.Name(), QLatin1String(name));
    ASSERT_GT(slot, 0) << name;
    EXPECT_TRUE(Mod_LvWndProc::isSubclassed(slot)) << name << " " << when;
    auto* list = form.find<vb::forms::ListView>(QLatin1String(name));
    ASSERT_TRUE(list) << name;
    EXPECT_FALSE(list->HideColumnHeaders()) << name;
    const QColor face = headerIndentColour(*list);
    EXPECT_EQ(face, QColor(252, 252, 252)) << name << " " << when << ": " << face.name().toStdString();
  }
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
