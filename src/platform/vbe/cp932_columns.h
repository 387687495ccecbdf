// Code page 932 byte columns of a line: the host's code panes count a double-byte character as two columns.
#pragma once

#include <QString>

namespace vbe::cp932 {

// Bytes the character at s[i] (with its low surrogate, if any) takes in code page 932.
int byteWidthAt(const QString& s, int i);
// The 0-based character index at which the 1-based byte column falls; a column inside a double-byte character
// gives that character's index; columns past the end give s.size().
int charIndexOfColumn(const QString& s, int column);
// The 1-based byte column of the 0-based character index (s.size() gives the column after the last byte).
int columnOfCharIndex(const QString& s, int index);

}  // namespace vbe::cp932
