// Splits a module's code lines into the declarations section and procedure ranges the way the host's editor does.
//
// Rules (lines 1-based):
// - A procedure is a Sub, Function or Property Get/Let/Set header (with Public/Private/Friend/Static before it)
//   up to its End Sub/Function/Property statement, which may follow a ':' separator or a line number.
// - The declarations section runs from line 1 to the last line of the last statement before the first header
//   that is neither blank nor a comment (#If-style directives count as statements). Comment and blank lines
//   between that statement and the first header belong to the first procedure. A module without procedures is
//   all declarations.
// - A procedure's range starts on the line after the previous procedure's End line (the first one: after the
//   declarations section); its body line is the first line of its header (continued with " _"); the last
//   procedure's range also takes the lines after its End line. So every line after the declarations belongs to
//   exactly one procedure.
// - A header met while a procedure is still open (the two branches of an #If, or a missing End) belongs to the
//   open procedure; a procedure without End runs to the end of the module.
// - A Declare statement of the declarations section is looked up by its declared name as a member of kind 0: its
//   range is the statement itself, inside the declarations section.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/vbe/code_lines.h"

namespace vbe {

struct ProcRange {
  QString name;   // as written in the header
  int kind = 0;   // ProcKind
  int startLine = 0;
  int bodyLine = 0;
  int endLine = 0;  // last line of the range (inclusive)
  int countLines() const { return endLine - startLine + 1; }
};

struct Segmentation {
  int declarationLines = 0;
  std::vector<ProcRange> procs;  // in line order, ranges adjacent
  // The API declarations of the declarations section, in line order: each range is its Declare statement
  // (continuation lines included), start and body its first line.
  std::vector<ProcRange> declares;
};

Segmentation segmentProcedures(const CodeLines& lines);

// Whether the text (one line or a whole logical statement) is a procedure header; fills name and kind.
bool parseProcHeader(const QString& statement, QString* name, int* kind);

// Whether the statement declares an API procedure ("[Public|Private] Declare [PtrSafe] Sub|Function name ...");
// fills the declared name.
bool parseDeclare(const QString& statement, QString* name);

}  // namespace vbe
