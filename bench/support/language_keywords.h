// The keywords of the language as the add-in's keyword list holds them, for the analysis runs of the benchmarks and
// of the store dump, which analyse code without the connection that loads that list.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace benchgen {

inline QSet<QString> languageKeywords() {
  const QStringList words = QStringLiteral(
      "As Boolean ByRef ByVal Call Case Const Currency Date Declare Dim Do Double Each Else ElseIf End Enum Erase "
      "Error Event Exit False For Friend Function Get GoTo If In Integer Is Let Lib Like Long Loop Me Mod New Next "
      "Not Nothing Object On Optional Or ParamArray Preserve Private Property Public ReDim Resume Select Set Single "
      "Static Step String Sub Then To True Type Until Variant Wend While With WithEvents And Xor Print Debug Byte")
                                .split(u' ');
  return QSet<QString>(words.begin(), words.end());
}

}  // namespace benchgen
