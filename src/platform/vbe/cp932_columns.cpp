#include "platform/vbe/cp932_columns.h"

#include <QStringEncoder>

namespace vbe::cp932 {

namespace {

int wideWidth(QStringView ch) {
  // Characters outside the code page are written as one '?', as the host does.
  thread_local QStringEncoder enc("windows-31j", QStringEncoder::Flag::Stateless);
  const QByteArray b = enc.encode(ch);
  enc.resetState();
  return b.isEmpty() ? 1 : int(b.size());
}

}  // namespace

int byteWidthAt(const QString& s, int i) {
  const char16_t c = s.at(i).unicode();
  if (c < 0x80) return 1;
  if (c >= 0xFF61 && c <= 0xFF9F) return 1;  // half-width katakana
  if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) return 1;  // becomes '?'
  return wideWidth(QStringView(s).mid(i, 1)) >= 2 ? 2 : 1;
}

int charIndexOfColumn(const QString& s, int column) {
  int col = 1;
  for (int i = 0; i < s.size(); ++i) {
    const bool pair = s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
    const int w = byteWidthAt(s, i);
    if (column < col + w) return i;
    col += w;
    if (pair) ++i;
  }
  return int(s.size());
}

int columnOfCharIndex(const QString& s, int index) {
  int col = 1;
  const int n = std::min<int>(index, int(s.size()));
  for (int i = 0; i < n; ++i) {
    const bool pair = s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
    col += byteWidthAt(s, i);
    if (pair) ++i;
  }
  return col;
}

}  // namespace vbe::cp932
