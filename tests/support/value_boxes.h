// A window's value boxes as the user meets them: what its visible text boxes show as drawn, and a click into a box
// followed by typing.
#pragma once

#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace vyxtest {

struct TextBoxColours {
  int boxes = 0;
  QStringList notWhite;
};

// The visible text boxes' number, and the names of those whose field is not white past their text (the platform's
// colour of a text box, the window colour).
inline TextBoxColours textBoxColours(vb::forms::Form& form) {
  const QImage shot = form.window()->grab().toImage();
  TextBoxColours seen;
  for (vb::forms::Control* c : form.Controls.all()) {
    auto* box = dynamic_cast<vb::forms::TextBox*>(c);
    if (!box || !box->Visible()) continue;
    ++seen.boxes;
    const QRect r = box->widget()->rect();
    const QPoint past = box->widget()->mapTo(form.window(), QPoint(r.right() - 2, r.center().y()));
    if (shot.pixelColor(past) != QColor(Qt::white)) seen.notWhite << box->Name();
  }
  return seen;
}

// A click into a box the focus is not in, on the right of its text (where the press alone would leave the caret at
// the end): the box gets the focus with its whole text selected, and what is typed next replaces the value.
inline void expectAClickSelectsTheWholeValueAndTypingReplacesIt(vb::forms::TextBox& box, const char* typed) {
  SCOPED_TRACE(box.Name().toStdString());
  QWidget* w = box.widget();
  ASSERT_NE(QApplication::focusWidget(), w);
  const int length = int(box.Text().size());
  ASSERT_GT(length, 0);
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 4, w->height() / 2));
  ASSERT_EQ(QApplication::focusWidget(), w);
  EXPECT_EQ(box.SelStart(), 0);
  EXPECT_EQ(box.SelLength(), length);
  QTest::keyClicks(w, QString::fromLatin1(typed));
  EXPECT_EQ(box.Text(), QString::fromLatin1(typed));
}

}  // namespace vyxtest
