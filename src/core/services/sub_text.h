// Small text and picture helpers shared by the windows: a formatted guidance message in a rich-text result box,
// the filter boxes' key normalising and word length, and recolouring a picture to its window's background.
#pragma once

#include <QColor>
#include <QString>

class QImage;

// A rich-text result box as the helper uses it.
class Srv_RichBox {
 public:
  virtual ~Srv_RichBox() = default;
  virtual QString Text() const = 0;
  virtual void setText(const QString& text) = 0;
  virtual void setTextRTF(const QString& rtf) = 0;
  virtual void setSelStart(int start) = 0;
  virtual void setSelLength(int length) = 0;
  virtual void setVisible(bool visible) = 0;
  virtual void Refresh() = 0;
};

// The rich-text builder the helper writes with (the code-window services supply it).
class Srv_RtfBuilder {
 public:
  virtual ~Srv_RtfBuilder() = default;
  virtual void Int_RTx_Inf() = 0;  // starts a new rich text
  // Appends a run of text with its spacing, colour index and style.
  virtual void Set_RTx_Txt(const QString& text, int spacing, int colourIndex, bool underline, bool bold,
                           bool italic, bool strike) = 0;
  virtual int Set_RTx_CIx(quint32 colour) = 0;  // the colour table's index of the colour, added when new
  // The finished document: the buffer cut to what was written, then wrapped in the header.
  virtual void Cut_RTx_Hed() = 0;
  virtual QString text() const = 0;  // the built rich text
  virtual void Rls_RTx_Inf() = 0;  // releases the text buffer and the picture cache
};

// Replaces the box's plain message ("\n" = line break) with formatted rich text: a leading marker "★▲▼●" in
// orange, the first occurrence of the word (not at the first character) as a search target.
void Edt_RTx_Msg(Srv_RichBox& box, Srv_RtfBuilder& builder, const QString& word);
// The code page 932 code of a typed character after mapping its full-width form, or 0 when the filter syntax
// refuses it after the character before the caret ("" at the start).
qint32 Chk_Src_Chr(qint32 keyCode, const QString& before);
// The byte length of the longest word of a filter text.
qint16 Chk_Src_Len(const QString& text);
// Repaints pure white and pure yellow pixels in the background colour.
void Rev_Picture(QImage& picture, const QColor& background);
// A picture's size in pixels from its twips and the screen's twips per pixel.
int Srv_Twp_Pix(double twips, double twipsPerPixel);
