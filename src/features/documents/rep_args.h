// The argument rows, return type and return-value description of a procedure, read from its declaration and
// header comment, and the procedures it calls, read from the reference store.
#pragma once

#include <QString>
#include <QStringList>

namespace Mod_RepArgs {

struct ArgRes {
  QStringList FVl_ArgCl;  // ArgRow: name, type, comment, passing mark, optional mark, default value
  QString FVl_RtnTp;      // return type of a Function ("" otherwise)
  QString FVl_RtnCm;      // return-value description (after the last "⇒" of the header comment)
};

// The decoration cleanup: blanks (U+0020) removed, then each decoration character (the first 12 of delCh, up to
// its first blank) removed, letter case ignored.
QString Del_Dec_Chr(const QString& text, const QString& delCh);

ArgRes Get_Arg_Inf(const QString& module, const QString& member);  // the member's arguments for the report
// The qualified keys of the members the member calls, each once, in the order of its reference records.
QStringList Get_Ref_Inf(const QString& module, const QString& member);

}  // namespace Mod_RepArgs
