// The SQL assistant's colouring: SQL and language keywords, SQL comments, the block marks and names of called
// procedures that build SQL, and the known names, each in its style of the settings.
#pragma once

#include "features/sqlassist/sql_text.h"

#include <QList>
#include <QString>

namespace vb::forms {
class RichTextBox;
}

namespace Mod_SqlCp {

enum class SqlStyle { Default, TrailComment, MarkLine, CommentLine, Keyword, Called, Known };

// The style of every character of one line of the assistant's text.
QList<SqlStyle> Get_SQL_Sty(const QString& line, const SqlNames& names);
// Colours the box's text: builds the rich text from its lines (a build of its own, started here, so that nothing
// run before it can touch the builder's buffer), puts it into the box and leaves the caret at the start.
void Set_KWd_SQL(vb::forms::RichTextBox& box, const SqlNames& names);

}  // namespace Mod_SqlCp
