// Small wrappers over the window system's services the windows use (captions, topmost, combo boxes, the colour,
// file, font and folder dialogs, special folders, recolouring, foreground, z-order), and the paste into the
// office suite, help and resource-picture recolouring.
#pragma once

#include "platform/win32/win32_types.h"

#include <QString>
#include <QVariant>

#include <array>

namespace vb::forms {
class ComboBox;
class Form;
class PictureBox;
}  // namespace vb::forms

namespace Mod_ApiDf {

// A window's caption and class name: Get_Win_Cap and Get_Win_Cls of the services (core/services/sub_host.h).
void Set_Win_Top(qintptr hwnd);
void Rls_Win_Top(qintptr hwnd);  // takes the window out of the topmost layer
// Selects the combo box's item by index; answers the window system's result.
int MAp_CbLix_Set(vb::forms::ComboBox& combo, int index);
// Sizes the combo box's drop-down list to fit the form.
void MAp_CbLst_Set(vb::forms::ComboBox& combo, vb::forms::Form& form);
// The chosen colour, or -1 when cancelled; the custom colours are written back in place.
qint64 Get_Color(qintptr owner, qint64 initial, std::array<win32::COLORREF, 16>& custom);
// Mode 1 opens an existing file; any other mode names a file to save (which need not exist yet).
QString Dsp_Fil_Dlg(int mode, vb::forms::Form* owner, const QString& filter, const QString& folder,
                    const QString& title, const QString& defaultName);
// start: the number 0 (no preselection) or a folder to preselect when it exists.
QString Get_Folder(vb::forms::Form* owner, const QString& prompt, const QVariant& start, bool newStyle);
QString Get_Spe_Fdr(int csidl);  // the path of a special folder by its number
// Replaces one colour by another in the picture.
void Chg_Pxl_Col(vb::forms::PictureBox& picture, qint64 from, qint64 to);
void Set_For_Grd(qintptr hwnd, qint32 threadId);  // brings the window of another thread to the foreground
// The next IDE or host window (or Word's, with stopAtWord) below the window; 0 when none.
qintptr Get_Nxt_Win(qintptr hwnd, bool stopAtWord);
QString Get_Cmp_Nam();  // the computer's name

// The font record of the font dialog.
struct FntInf {
  QString Name;
  qint32 Size = 0;
  bool Bold = false;
  bool Italic = false;
  bool Strikethrough = false;
  bool Underline = false;
};
// The font dialog on the record; false when cancelled.
bool Sel_Fnt_Inf(FntInf& font, bool effects, int largestSize);

// Opens what the caller put on the clipboard in a new window of the office suite's spreadsheet ("Excel") or
// word processor ("Word").
void Exc_Cpy_App(const QString& application);
// Where the office suite's program for an application is: the configured folder first, then the usual places.
// Empty when there is none; `folder` receives the folder it was found in.
QString Fnd_Ofc_Exe(const QString& application, QString* folder = nullptr);
// -1 contents, -2 index, otherwise a topic number; answers 1 when the help viewer was started, else 0.
qintptr Disp_Help(int topic);
void Ctl_Hlp_Prc(int mode);  // closes the help window (mode 1 leaves it open)
// Puts a resource picture into the target with one colour replaced by another.
void Rev_Image(int resourceId, vb::forms::PictureBox& target, qint64 from, qint64 to);

}  // namespace Mod_ApiDf
