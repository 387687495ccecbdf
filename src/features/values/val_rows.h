// The definitions window's logic without widgets: the fields of a definition record, the selection-string match,
// the kind and scope filter, the content of a list row, the lookup of the caret word, the detail texts, the scan
// of a Type or Enum block, and the texts of the commands (copy titles, search scope).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace Mod_Value {

// A definition record (name, scope, kind, type, dimensions, value, comment, module, line).
struct DefFld {
  QString Nm, Sc, Kd, Tp, Dm, Vl, Cm, Md;
  qint32 Ln = 0;
};
// Splits a record; missing fields stay empty.
DefFld Sep_Def_Rec(const QString& record);
// An entry of the definitions table: its level (0 member, 1 own module, 2 other modules) and its record.
int Lvl_Of(const QString& entry);
DefFld Def_Of(const QString& entry);  // the definition record of a table entry

// One word of the selection string against a definition: "/" the module, "." the comment and the name, "," the
// type, else the name; "*" makes it a pattern over the whole text, otherwise it is found anywhere; letter case is
// ignored. An empty word matches. A pattern that is not well formed never fails: its unclosed "[" is a plain "[".
bool Chk_Flt_Wrd(const QString& word, const DefFld& d);
// All words in order (empty words from repeated blanks match).
bool Chk_Flt_All(const QStringList& words, const DefFld& d);
// The kind option (0..4) and the scope option (level at most the scope).
bool Chk_Knd_Scp(int level, const QString& kind, int kindOption, int scopeOption);

// Everything one row of the definitions list shows.
struct ValRow {
  QString text;        // a blank, the name, the dimensions
  QString tag;         // the name
  QString key;         // "I" + the table index in five digits
  QString icon;        // small icon key, empty for a row without one
  QString kindName;    // column 2
  QString scopeMark;   // column 3
  QString scopeTip;
  QString typeValue;   // column 4
  QString module;      // column 5 (text and tag)
  QString moduleKey;   // six digits (more from row 10000 on) + the module icon key
  QString comment;     // column 6
  QString defOrder;    // column 7
  QString nameOrder;   // column 8
  enum Style { Public, Module, Local, Argument } style = Argument;
};
// The row of table entry `index` (1-based) added as row `rowIndex` (1-based); `listModule` is the module the
// normal list was built for; `isUserType` tells whether a type name is a user-defined type of the project;
// `moduleIcon` is the icon key of the definition's module.
ValRow Edt_Val_Row(int index, int rowIndex, int level, const DefFld& d, const QString& listModule,
                   const std::function<bool(const QString&)>& isUserType, const QString& moduleIcon);
// The module icon key that a module cell's key carries behind its row number: six digits up to row 9999, more
// digits beyond, so the icon key is what follows the leading digits (an icon key never begins with a digit).
QString Mdl_Icn_Of_Key(const QString& moduleKey);
// The kind name of a finished icon key.
QString Knd_Of_Icn(const QString& icon);

// The caret word made ready for the lookup: a type character dropped (stripped tells so), a leading "." dropped,
// and the text before the first "." as qualifier.
struct CaretWord {
  QString word, prefix;
  bool stripped = false;
};
CaretWord Sep_Sel_Wrd(const QString& word);  // the caret's word split from its type character
// The table index (1-based) of the definition the caret word names, in three passes; 0 when none.
int Fnd_Sel_Def(const QStringList& table, const CaretWord& w);

// The options after the caret word found `entry` (or nothing, with `moved` telling that the module or member
// changed): the new kind and scope options.
struct Options {
  int kind = 0, scope = 0;
};
// The window's options adjusted to the definition it opens on.
Options Adj_Opt_Val(const std::optional<QString>& entry, bool moved, Options now);

// The declaration line as the detail shows it: no indentation, single blanks, no trailing comment.
QString Edt_Dcl_Txt(const QString& line);
// The scope text of the detail: "Global ◎", "Module ○", "Friend ●", else "Local".
QString Scp_Txt_Of(const QString& mark);

// One row of a Type or Enum view: the header (member false) or a member.
struct BlkRow {
  bool member = false;
  QString name;     // member name (type view: with its dimensions)
  QString tag;      // member name
  QString value;    // type (type view) or value (enum view)
  QString comment;  // the member's; on the header row, the Type or Enum statement's
  qint32 line = 0;  // first line of the statement
};
// Reads a module through `lineOf` (1..count) and lists the block named `block`: the Type (enumView false) or Enum
// statement as header, then one row per member, up to its End statement or the module's end. Nothing when the
// block is not found. A line the reader cannot give counts as an empty line.
std::vector<BlkRow> Get_Blk_Rows(const std::function<std::optional<QString>(int)>& lineOf, int count,
                                 const QString& block, bool enumView);

// Title of a copy of the definitions list.
QString Cpy_Val_Ttl(const QString& memberKey, const QString& module, int scopeOption, int kindOption);
// Title of a copy of the detail list; `kindColumn` is the selected row's kind cell ("Type", "Enum", ...).
QString Cpy_Itm_Ttl(const QString& kindColumn, const QString& rowText);
// The scope of the code search for a definition: 0 procedure, 1 module, 2 project.
int Src_Scp_Of(const DefFld& d, bool selectionList, const QString& listModule);
// The words of the code search; `memberRow` is the trimmed text of a selected member row of a type or enum view.
QString Src_Wrd_Of(const DefFld& d, const QString& memberRow);

// The relative line of a declaration jump: a local or an argument counts from the start of the member the list
// was built for (memberStart), anything else is an absolute line of the declarations section.
qint32 Rel_Dcl_Lin(const DefFld& d, qint32 memberStart);

}  // namespace Mod_Value
