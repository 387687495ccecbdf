// The word under the caret (with its qualifier, the With target and its index part) classified by the definition
// lookups into the word-at-caret registers; and the reader of one declaration statement with its comment block.
#pragma once

#include <QChar>
#include <QString>

// What the caret line gives for caret character position p (1-based), before any lookup.
struct Sel_Wrd_Scan {
  QString word;       // left part + right part; "" when the right part is empty
  QString index;      // "(0)", "(a" ...
  QString qualifier;  // Me, Forms!frmA, b ...
  QString suffix;     // the type-declaration character that ends the word ("$" of count$), "" when none
  bool rightEmpty = true;
  bool needsWith = false;  // a "." or "!" with nothing in front of it: the With target is the qualifier
};
Sel_Wrd_Scan Scn_Sel_Wrd(const QString& line, int p);  // reads the caret line around position p

// The caret character position for a byte column of the code pane (a double-byte character counts two columns).
int Sel_Chr_Pos(const QString& line, int byteColumn);

bool Cal_Sel_Wrd();  // reads the selection and the word at the caret into MPs_Sel*
bool Get_Sel_Wrd();  // resolves the word at the caret: its kind and its definition (MPs_Def*)
// The declaration statement at a line with its continuation lines, the member line of an enum ("N") or user
// type ("8") named by MPs_SelWd (its line into memberLine), and the comment block above.
QString Get_Dec_Sta(const QString& module, qint32 line, const QString& kind, qint32& memberLine);
