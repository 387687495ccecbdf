// Snippet insertion: the template of a snippet turned into code (built-in placeholders, argument and
// return-value lines of the member at the caret, the snippet's parameters) and placed around, above, as comments
// beneath, or below the selected lines of the module at the caret.
#pragma once

#include "features/snippets/snp_file.h"
#include "platform/scripting/vb_string.h"

#include <QString>
#include <QStringList>

namespace Mod_Snp {

// How the code is placed: below the selection, in place of the keyword line with the selection inside, above
// the selection, or with the selection commented out in place of the keyword line.
enum class SnpMode { Plain, Outside, Upperside, CommentOut };

// What the expansion takes from the caret and the options.
struct SnpCtx {
  QString date, time;           // "YYYY/MM/DD", "HH:MM:SS"
  QString user, company, computer;
  QString member;               // "(Declarations)" for the declarations section
  QString module;
  QString dbFullName, dbName, dbPath;
  QStringList args;             // the member's argument names in declaration order
  bool returnsValue = false;    // the member is a Function or a Property Get
  QStringList values;           // the parameter values, one per token, untrimmed
  QStringList selected;         // the selected whole lines
  QString indentFlag;           // the indent-correction option as the options hold it
};

struct SnpOut {
  QString text;
  SnpMode mode = SnpMode::Plain;
  // The code would be longer than the largest module the project's loader reads back: there is nothing to insert.
  bool tooLarge = false;
};

// The keywords of a snippet's template: the member's argument and return-value lines, and where the code goes.
namespace Keyword {
inline const QString kFirst = QStringLiteral("<@FIRST ARGUMENT>");
inline const QString kAfter = QStringLiteral("<@AFTER ARGUMENT>");
inline const QString kReturn = QStringLiteral("<@RETURN VALUE>");
inline const QString kOutside = QStringLiteral("<@INSERT OUTSIDE>");
inline const QString kUpper = QStringLiteral("<@INSERT UPPERSIDE>");
inline const QString kComment = QStringLiteral("<@COMMENT OUT>");
}  // namespace Keyword

// The working text of a VB6 snippet: a value put in stands there with its "<" masked, so that no later step reads
// a keyword in it, and the template's own text is masked as well, so that Unm_Val gives back exactly the
// characters of both (a character that is the mask's own included). The user's lines never go through the mask:
// they join the text once it is unmasked.
QString Msk_Txt(const QString& text);   // the template's text, or a token searched for in it
QString Msk_Val(const QString& value);  // a value put into the template
QString Unm_Val(const QString& text);   // the masked text as it is written

// The whole line of the first occurrence of a keyword, with its CR LF when it has one; empty when absent. The
// VB6 build finds its keywords without regard to case (text comparison).
QString Get_Val_Lin(const QString& text, const QString& keyword, vb::Compare compare = vb::Compare::Binary);
// The smallest count of leading blanks over the lines (an empty line counts 0); 9999 for no lines.
int Get_Min_Idt(const QStringList& lines);
// The code of a snippet in a context. The placeholders, the line keywords, the parameters and then the position
// keyword are replaced in that order, each over the text the steps before it left: a value put in (a name, a
// parameter, a database name) that holds a later step's placeholder, parameter token or keyword is read by that
// step. Before each replacement the size of its result is checked; past the largest module the loader reads
// (kMaxSourceFileBytes, counted in characters) the code is tooLarge and nothing else is given.
SnpOut Edt_Snp_Cod(const SnpRec& rec, const SnpCtx& ctx);

// Whether the indent-correction flag asks for the correction: its value as a number is 1 (" 1" is). An empty flag
// (an options file without it) asks for none; a flag that is not a number raises 13 (type mismatch).
bool Chk_Idt_Opt(const QString& flag);

// True when every parameter of the snippet has a value other than blanks.
bool Chk_Kwd_Val(const SnpRec& rec, const QStringList& values);

// Inserts the snippet at the caret of the active code pane with the given parameter values (Ins_Code); false
// when a parameter has no value or the code would be too large for a module (after saying so, with nothing
// changed), or there is no caret.
bool Ins_Snp_Cod(const SnpRec& rec, const QStringList& values);

}  // namespace Mod_Snp
