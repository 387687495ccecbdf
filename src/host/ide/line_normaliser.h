// The tidy-up the code editor applies to a line when the caret leaves it after an edit: keyword case, single
// blanks between tokens, blanks around operators and after commas, ": " between statements.
#pragma once

#include <QString>

namespace host {

// The line as the editor writes it back. Leading indentation, string literals, comments, the blanks before a
// trailing comment (aligned comments stay aligned) and blanks at the end stay exactly as typed; a field name after
// "!" keeps its case.
QString normaliseCodeLine(const QString& line);

// The keyword's canonical spelling ("dim" -> "Dim"), or "" when the word is not a keyword.
QString canonicalKeyword(const QString& word);

}  // namespace host
