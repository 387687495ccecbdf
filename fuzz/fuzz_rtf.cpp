// The RTF reader of the rich-text box: the input, one character per byte, read into a document, written back
// and read again. The embedded-picture decoder also gets the raw bytes as each picture kind it reads.
#include "fuzz_support.h"

#include "platform/forms/rtf.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString text = QString::fromLatin1(bytes);
  QTextDocument doc;
  if (vb::forms::readRtf(text, doc, QStringLiteral("IPAGothic"), 10)) {
    const QString again = vb::forms::writeRtf(doc);
    QTextDocument doc2;
    vb::forms::readRtf(again, doc2);
  }
  for (const char* kind : {"wmetafile", "dibitmap"}) (void)vb::forms::decodePicture(bytes, QString::fromLatin1(kind));
  return 0;
}
