// How a window's rich-text box shows a formatted message: its text as written (no spare blanks behind), the
// message's line spacing, a leading marker in orange and the emphasised word, read back from the box itself.
#pragma once

#include "platform/forms/rich_text_box.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace vyxtest {

struct MessageLook {
  QString text;            // the box's plain text, line breaks as CR LF
  qint64 markerColour = -1;  // colour of the first character (BGR), -1 when mixed
  int lineHeight = 0;      // the first line's fixed height in pixels (0 = none)
  bool wordBold = false;   // the first occurrence of the word after the first character is bold
};

inline MessageLook lookOf(vb::forms::RichTextBox& box, const QString& word = QString()) {
  MessageLook look;
  look.text = box.Text();
  const int start = box.SelStart(), length = box.SelLength();
  box.setSelStart(0);
  box.setSelLength(1);
  look.markerColour = box.SelColor().value_or(-1);
  const QTextBlockFormat f = box.editor()->document()->firstBlock().blockFormat();
  if (f.lineHeightType() == QTextBlockFormat::FixedHeight) look.lineHeight = qRound(f.lineHeight());
  if (!word.isEmpty()) {
    const qsizetype at = look.text.indexOf(word, 1);
    if (at > 0) {
      box.setSelStart(int(at));
      box.setSelLength(int(word.size()));
      look.wordBold = box.SelBold().value_or(false);
    }
  }
  box.setSelStart(start);
  box.setSelLength(length);
  return look;
}

// The box shows `text` as a formatted message: orange marker RGB(255,128,0), line spacing of 300 twips (20 pixels).
inline void expectMessage(vb::forms::RichTextBox& box, const QString& text) {
  const MessageLook look = lookOf(box);
  EXPECT_EQ(look.text, text);
  EXPECT_EQ(look.markerColour, 0x0080FF);
  EXPECT_EQ(look.lineHeight, 20);
}

}  // namespace vyxtest
