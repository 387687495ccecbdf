// The code a VB6 snippet puts in: its template expanded (names, date and time, the caret's arguments and return
// value, the clipboard text, the parameter values) and split into the code part and the clipboard part, then
// placed at the selection by its placement keyword: around the selected lines, above them, with them commented
// out, at the end of the line, or below them. Values put in never act as keywords.
#pragma once

#include <QString>
#include <QStringList>

namespace vbe {
class CodeModule;
class CodePane;
}  // namespace vbe

namespace vb6snp {

// What the expansion takes from the caret, the options and the clipboard.
struct SnpCtx {
  QString date, time;         // "YYYY/MM/DD", "HH:MM:SS"
  QString user, company, computer;
  QString member;             // "(Declarations)" for the declarations section
  QString module;
  QStringList args;           // the member's parameter names in declaration order
  bool returnsValue = false;  // the member's declaration line holds "Function " or "Property Get "
  QString clipboard;          // read only when the template takes it
};

struct SnpParts {
  QString code;  // the text to place; values in it are masked until it is written
  QString clip;  // the text for the clipboard, values unmasked
};

// The expansion: `tokens` is the parameter field, `values` the parameter boxes' texts (box i for token i).
SnpParts Exp_Snp_Cod(const QString& templ, const QString& tokens, const QStringList& values, const SnpCtx& ctx);
// The caret's context read from the IDE (the caret registers are refreshed; the clipboard is read only when the
// template holds "<@CLIPBOARD TEXT>").
SnpCtx Get_Snp_Ctx(const QString& templ);

// How the code was placed.
enum class SnpPlace { Plain, Outside, Upperside, CommentOut, NotNewline, Nothing };

// Places the code part in the module at the pane's selection (a selection ending at column 1 of a later line
// leaves that line out): the selected lines are replaced or kept as the placement keyword says and are never lost
// or doubled, at the module's end as anywhere else. `indentFix` corrects the snippet's indentation to the
// selection's for the wrapping placements. Nothing is placed (Nothing) when the module would grow larger than its
// save writes, which is said.
SnpPlace Put_Snp_Cod(vbe::CodeModule& module, vbe::CodePane& pane, const QString& code, bool indentFix);

// The text with its masked values restored.
QString Unm_Snp_Txt(const QString& text);

}  // namespace vb6snp
