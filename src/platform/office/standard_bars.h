// The IDE's own command bars as the Japanese IDE names them: the menu bar "ﾒﾆｭｰ ﾊﾞｰ", the context menu
// "Code Window" and the toolbar "編集", with the built-in controls the add-in looks up by caption. Each built-in
// control carries a command key; running it calls the handler the host sets with CommandBars::setBuiltInHandler.
#pragma once

#include <QString>

namespace office {

enum class IdeFlavour { Vba, Vb6 };

// Command keys of the built-in controls.
namespace key {
inline const QString Cut = QStringLiteral("Cut");
inline const QString Copy = QStringLiteral("Copy");
inline const QString Paste = QStringLiteral("Paste");
inline const QString Define = QStringLiteral("Define");
inline const QString Resume = QStringLiteral("Resume");
inline const QString Code = QStringLiteral("Code");
inline const QString Obj = QStringLiteral("Obj");
inline const QString Proj = QStringLiteral("Proj");
inline const QString Prop = QStringLiteral("Prop");
inline const QString FormLayout = QStringLiteral("FLay");
inline const QString Toolbox = QStringLiteral("Tool");
inline const QString Immediate = QStringLiteral("Imd");
inline const QString Split = QStringLiteral("WSpl");
inline const QString Cascade = QStringLiteral("WAlg");
inline const QString BookmarkToggle = QStringLiteral("BookAdd");
inline const QString BookmarkClearAll = QStringLiteral("BookClr");
inline const QString CommentBlock = QStringLiteral("Comment");
inline const QString UncommentBlock = QStringLiteral("Uncomment");
inline const QString Options = QStringLiteral("Options");
}  // namespace key

// Adds the standard bars (once: bars that exist already are left as they are). The VB6 IDE names the project
// window "ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗｰ(&P)" and has the form layout window; the VBA IDE says "ﾌﾟﾛｼﾞｪｸﾄ ｴｸｽﾌﾟﾛｰﾗ(&P)".
void buildStandardBars(IdeFlavour flavour);

}  // namespace office
