// The SQL assistant's texts: the SQL a member builds in its conversion variables, gathered from its code with the
// enclosing control statements as SQL comments; the blocks of the procedures it calls and the names it knows; the
// values view; and SQL text turned into code that appends it to a conversion variable.
#pragma once

#include "platform/scripting/keyed_collection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Mod_SqlCp {

// Marks the place inside one statement where a physical line ended with the continuation " _".
inline constexpr QChar kLineMark = QChar(0);

// The name collections of one display: called procedures with their SQL, the names known in the member and in
// what it calls, and the conversion variables. Keys compare without regard to case.
struct SqlNames {
  vb::KeyedCollection<QString> FVl_CalSq;
  vb::KeyedCollection<QString> FVl_NamCl;
  vb::KeyedCollection<QString> FVl_CnvVr;
};

// The gathered SQL of the lines of one member, from its body line up to (not including) its closing line.
// variables: the six conversion-variable captions (empty ones never match).
QString Get_Sql_Lin(const QStringList& lines, const QStringList& variables);
// One logical statement's SQL fragment, or "" when the statement assigns no conversion variable.
QString Chk_Sql_Cod(const QString& statement, const QStringList& variables);
// The fragment without the string syntax of the language.
QString Rev_Sql_Cod(const QString& fragment);

// The gathered SQL of a member of the active project (its code read through the code module).
QString Get_Mem_Sql(const QString& module, const QString& member, const QStringList& variables);
// The text the window shows for a member: its SQL with the blocks of the procedures it calls, in the values view
// (mode 0) or the names view (1); fills the called procedures and known names of `names` anew.
QString Get_Sql_Cod(const QString& module, const QString& member, int mode, const QStringList& variables,
                    SqlNames& names);
// Adds the definitions visible from a member to the known names.
void Get_VCs_Inf(const QString& module, const QString& member, SqlNames& names);
// The gathered text with the block of each called procedure that builds SQL put in place of the line calling it.
QString Rev_Ref_Sql(const QString& text, const SqlNames& names);
// True for a word that ends in ".Value" (text comparison): a control's value, a known name without a declaration.
bool Chk_Val_Wrd(const QString& word);
// One line in the values view: known names replaced by dummy values and listed after " --> ".
QString Rev_VCs_Lin(const QString& line, const SqlNames& names);

// True when the text already holds code appending to a conversion variable ("strSQL = strSQL").
bool Chk_Str_Cod(const QString& text, const vb::KeyedCollection<QString>& variables);
// One line of SQL text as a code line appending it to the variable; "" when the line is dropped. Double quotes of
// the SQL are doubled in the literal, so the code means exactly the text.
QString Cnv_Sql_Cod(const QString& line, const QString& variable);
// The whole conversion of a clipboard text into code for the variable; the first variable's code begins by
// clearing it. "" when nothing converts (empty text, code already, only comments or blank lines).
QString Cnv_Sql_Txt(const QString& text, const QString& variable, bool opening,
                    const vb::KeyedCollection<QString>& variables);

}  // namespace Mod_SqlCp
