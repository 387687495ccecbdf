// The services the start-up runs before the add-in takes any command: the data folder and its seed files, the
// user-interface font, the main initialisation (keywords, cursors, help file, shared lists), the line pitches
// of the code and tree fonts, and the hook-check timer. The pure rules behind them are exposed for tests.
#pragma once

#include "core/store/settings_record.h"
#include "platform/scripting/dictionary.h"

#include <QString>

namespace vb::forms {
class Form;
}

namespace Mod_Main {

void Main_Init();  // loads the keyword dictionaries from "DA-KWd.txt"
// Empty when the data folder and every seed file exist; else the message of the step that failed.
QString Chk_Ctl_Fdr();
void Set_Sys_Fnt(vb::forms::Form& form);  // reads the system's interface font into Frm_Shared
void Set_Drw_Inf(vb::forms::Form& form);  // measures the code and tree fonts' line pitches

}  // namespace Mod_Main

namespace Con_Start {

// The seed files the data folder must hold, in the order they are copied, with the message for a failed copy.
struct SeedFile {
  QString name;
  QString message;
};
const QList<SeedFile>& seedFiles();
QString templateFileName();
QString helpFileName();

// The folder of the add-in library; the connection sets it before the start-up runs.
inline QString installFolder;

// Adds the keywords of a keyword-list text to both dictionaries: lines trimmed, blank lines and lines starting
// with "/" skipped, a key already present kept as it is.
void Add_KWd_Lst(const QString& text, vb::Dictionary<QString>& text_, vb::Dictionary<QString>& binary);
// A point size as a plain decimal without trailing zeros ("10", "9.75").
QString Fnt_Siz_Txt(float size);
// The extra pixels per line a line-pitch text gives a font (letter 'T' code font, 'C' tree font); the last
// matching line counts, 0 when none matches.
int Get_LPt_Cor(const QString& text, const store::FontVal& font, QChar letter);
// The stored program version differs from the running one.
bool Chk_Ver_Chg(int maj, int min, int rev, int storedMaj, int storedMin, int storedRev);
// The interface font size for a menu font height (8 to 10 points).
int Cal_Sys_FS(int menuFontHeight);
// Line pitch and row height (twips) of the code font; line pitch (pixels) of the tree font.
struct CodePitch {
  int LinHT = 0;
  int RowHT = 0;
};
// The code font's line pitch and row height from a label's height.
CodePitch Cal_Cod_Pit(double twipsPerPixelY, double labelHeight, int correction);
int Cal_Tre_Pit(double twipsPerPixelY, double labelHeight, int correction);  // the tree font's line pitch in pixels
// The data folder's own files (keyword list, spacing corrections, seed copies) are far below this.
constexpr qint64 kMaxDataFileBytes = qint64(64) << 20;
// The text of a file in the system code page, or nothing when it cannot be read; something that is no file or is
// far too large raises a soft message naming it.
std::optional<QString> Red_Ans_Fil(const QString& path);

}  // namespace Con_Start
