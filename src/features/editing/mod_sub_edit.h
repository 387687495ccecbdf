// The editing commands of the code at the caret: boilerplate insertion, assignment reversal, alignment of trailing
// comments and As clauses, re-indentation of a procedure and numeric line labels.
#pragma once

#include <QString>
#include <QStringList>

namespace vbe {
class CodeModule;
}

namespace Mod_Sub {

// Inserts boilerplate entry `index` (1-based) of the boilerplate list at the caret.
void Ins_State(int index);
// Reverses the simple assignments of the selected lines.
void Rev_Let_Sta();
// Aligns the trailing comments (mode 1) or the first " As " (mode 2) of the selected lines.
void Alg_CmA_Pos(int mode);
// Re-indents the procedure at the caret.
void Rev_Indent();
// Sets (mode 1) or removes (mode 2) the numeric line labels of the procedure at the caret.
void Set_LNo_Key(int mode);

// The re-indented body of a procedure: `base` is the header's leading blanks, `step` the indentation step,
// `declarations` whether leading Dim/Static/Const lines are indented too. The result has as many lines.
QStringList Rev_Idt_Txt(const QStringList& body, int base, int step, bool declarations);

// Numeric line labels of one member: lines first..last of the module (first = the member's start line, which is
// line number 1), the header's first line at `body`. Mode 1 sets, mode 2 removes; `skipConst` leaves Const lines
// unlabelled (the dialog's rule). Answers the number of lines rewritten.
int Set_LNo_Mem(vbe::CodeModule* module, int first, int body, int last, int mode, bool skipConst);
// The line without a leading numeric label, its colon and the one blank after it ("10: x" -> "x", "  10: x" ->
// "  x"); the line itself when it has none.
QString Del_Num_Label(const QString& line, bool* had = nullptr);

}  // namespace Mod_Sub
