// Reading and writing the rich text that the rich-text box holds: the subset the system's rich-text builder
// writes (font and colour tables, paragraph line spacing, colour, bold, italic, underline, strike-through,
// paragraphs, code page 932 byte escapes, Unicode escapes and small embedded pictures).
#pragma once

#include <QImage>
#include <QString>

class QTextDocument;

namespace vb::forms {

// Fills the document from RTF text. Control words outside the subset are passed over and their text kept;
// groups of unknown destinations are skipped. Returns false, leaving the document untouched, for a text that is
// not RTF at all; the caller then shows it as plain text.
bool readRtf(const QString& rtf, QTextDocument& doc, const QString& defaultFamily = {}, double defaultPoints = 0);
// The document as RTF of the same subset.
QString writeRtf(const QTextDocument& doc);
// A picture as the metafile group the builder embeds ("{\pict\wmetafile8 ...}"), 24 bits per pixel.
QString pictureGroup(const QImage& image);
// Decodes the hexadecimal data of a picture group; a null image for data it cannot read.
QImage decodePicture(const QByteArray& bytes, const QString& kind);

}  // namespace vb::forms
