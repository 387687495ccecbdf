// The keys match the command bars' own built-in keys; the others are this IDE's additions.
// The IDE's own commands behind the built-in command-bar controls (menu bar, "Code Window" menu, toolbars): the
// bars are built here, and a control's command key is run against the host window.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace host {

class HostWindow;

namespace cmd {
inline constexpr char Save[] = "file.save";
inline constexpr char Undo[] = "edit.undo";
inline constexpr char Cut[] = "Cut";
inline constexpr char Copy[] = "Copy";
inline constexpr char Paste[] = "Paste";
inline constexpr char Find[] = "edit.find";
inline constexpr char Replace[] = "edit.replace";
inline constexpr char CommentBlock[] = "Comment";
inline constexpr char UncommentBlock[] = "Uncomment";
inline constexpr char ToggleBookmark[] = "BookAdd";
inline constexpr char ClearBookmarks[] = "BookClr";
inline constexpr char ViewCode[] = "Code";
inline constexpr char ViewObject[] = "Obj";
inline constexpr char Definition[] = "Define";
inline constexpr char LastPosition[] = "Resume";
inline constexpr char Immediate[] = "Imd";
inline constexpr char ProjectExplorer[] = "Proj";
inline constexpr char Properties[] = "Prop";
inline constexpr char ObjectBrowser[] = "view.browser";
inline constexpr char Toolbox[] = "Tool";
inline constexpr char FormLayout[] = "FLay";
inline constexpr char Split[] = "WSpl";
inline constexpr char Cascade[] = "WAlg";
inline constexpr char AddInManager[] = "addins.manager";
inline constexpr char Close[] = "file.close";
inline constexpr char Options[] = "Options";
}  // namespace cmd

// Builds the standard bars ("ﾒﾆｭｰ ﾊﾞｰ", "Code Window", "編集") with this IDE's additions and the "標準" toolbar.
void buildBuiltInBars(bool vb6, const std::function<void(const QString&)>& run);

// The key of a built-in command as the menus show it ("Ctrl+S"), "" for none.
QString shortcutOf(const QString& key);
// Keys the code editor answers itself (cut, copy, paste, undo): the menus show them without binding them again.
bool editorOwnsShortcut(const QString& shortcut);

// Runs a built-in command; false for a key the host does not know.
bool runBuiltInCommand(HostWindow& host, const QString& key);

}  // namespace host
