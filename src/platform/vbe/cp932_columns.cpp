#include "platform/vbe/cp932_columns.h"

#include <algorithm>

#include "platform/scripting/vb_string.h"

namespace vbe::cp932 {

int byteWidthAt(const QString& s, int i) { return vb::CharBytes932(s.at(i)); }

int charIndexOfColumn(const QString& s, int column) {
  // A pane has no room past the end of a line.
  return std::min(vb::CharIndexOfByteColumn(s, std::max(column, 1)), int(s.size()));
}

int columnOfCharIndex(const QString& s, int index) {
  return vb::ByteColumnOfCharIndex(s, std::clamp(index, 0, int(s.size())));
}

}  // namespace vbe::cp932
