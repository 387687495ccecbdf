// The window manager of the add-in: tool windows shown, refreshed and closed by name, modal dialogs, the window
// commands, placement, the status bars, image-button dispatch, window menus and histories, the per-tick focus
// decision and the command-bar faces.
#pragma once

#include "core/services/srv_reset.h"
#include "platform/scripting/keyed_collection.h"
#include "ui/framework/frm_links.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vb::forms {
class Control;
class Form;
class ListView;
class PictureBox;
class StatusBar;
}  // namespace vb::forms
namespace vbe {
class CodePane;
}
namespace office {
class CommandBarControl;
}

namespace Mod_Form {

// --- manager state (the current tool window's name is Mod_Main::MMn_TolFm) -------------------------------------
inline qintptr MMn_TolWH = 0;      // its window
inline QStringList MMn_OpnWn;      // tool windows shown through Set_Dva_Frm, most recent first
inline QString MMn_PntFm;          // the add-in form that owns the window under the pointer ("" none)
inline qintptr MMn_PntWH = 0;  // that window
inline qintptr MFm_TopWH = 0;      // the topmost visible add-in window found last
inline bool MMn_IfmOK = false;     // the current tool window shows up-to-date content
inline bool MMn_RszSk = false;     // one shot: the next roll-up is skipped
inline bool MMn_RszRn = false;     // a tool window is being shown
inline bool MMn_EdtMd = false;     // the IDE was editing code when the toolbar asked for a window
inline float MMn_LstTp = 0;        // top and right edge of the last placed tool window (twips)
inline float MMn_LstRt = 0;  // right edge
inline int MMn_LstWS = 0;          // window state seen by the previous resize step
inline qintptr MFm_MinWH = 0;      // the add-in window in front when all were minimised
inline QString MFm_MinNm;  // its form name

void reset();
inline const bool formResetAdded = Srv_Reset::add(reset);

// --- the tool windows -------------------------------------------------------------------------------------------
// The eleven tool windows, in the order of the window menu's items 1 to 11.
const QStringList& toolWindowNames();
bool isToolWindow(const QString& name);
// The loaded form of a name, or nullptr (never loads).
vb::forms::Form* loadedForm(const QString& name);
// The current tool window, or nullptr.
vb::forms::Form* currentToolWindow();
// The loaded add-in form whose window is hwnd, or nullptr.
vb::forms::Form* formOfWindow(qintptr hwnd);
// Gives a form the focus; the window system then has it in front (as activation by focus does).
void focusForm(vb::forms::Form& form);
// The window menu's item index (1-11) of a tool window, 0 for other names.
int windowMenuIndex(const QString& name);
// The saved rectangle of a tool window in the settings record (top, left, width, height, twips); all 0 for other
// names.
struct SavedRect {
  float top = 0, left = 0, width = 0, height = 0;
};
SavedRect savedRect(const QString& name);
void storeRect(const QString& name, const SavedRect& r);

// --- tool-window manager ----------------------------------------------------------------------------------------
// Shows a tool window by name, loads it when needed and makes it current.
void Set_Dva_Frm(const QString& name, bool moveCursor);
// Shows the tool window of a window-menu tag (5 the control information, checked against the object).
void Dsp_Sel_Frm(int tag);
void Cal_Get_IFm(vb::forms::Form* form);  // refreshes the content of a visible tool window
// The common activation step of a tool window: refresh, content, status bar.
void Std_Act_Prc(vb::forms::Form& form, bool& activated);
// The common resize step of a tool window: roll-up, restore, placement.
void Std_Rsz_Prc(vb::forms::Form& form, bool& activated);
bool Get_For_Tol();  // finds the front-most visible tool window and makes it current; false when none
bool Chk_Lod_Frm(const QString& name);  // a form of that name is loaded
bool Chk_Frm_Lod(const QString& name);  // the same as Chk_Lod_Frm
// The common unload step of a tool window: off the open-window list, its place remembered, no longer current.
void Std_Unl_Prc(vb::forms::Form& form);
// Unloads every add-in form (keep: the chart, control-structure and search windows are only hidden).
void All_Unl_Prc(bool keep);
// The window-size adjustment used until the hook module supplies its own (Frm_Links::Rev_Win_Siz).
void Rev_Win_Siz_Std(vb::forms::Form* form, int mode);
// Adjusts the window's size (the hook module's, or Rev_Win_Siz_Std).
void Rev_Win_Siz(vb::forms::Form* form, int mode);

// --- modal dialogs and window commands --------------------------------------------------------------------------
const QStringList& dialogNames();
// The pop-up windows, in the order Unl_Pop_Frm closes them.
const QStringList& popUpNames();
void Exc_SFn_Frm(const QString& name, vb::forms::Form* owner);  // opens a modal dialog by name over the owner
void Ctl_Fnc_Frm(int command);  // runs a window command (close, minimise ...) on the front add-in window
void Unl_Pop_Frm();  // unloads the pop-up windows

// --- placement and cursor ---------------------------------------------------------------------------------------
// Places a tool window beside the last one or the front window, inside the work area.
void Mov_Tol_Frm(vb::forms::Form& form, float& left, float& top, float& width, float& height);
void Rev_Tol_Frm(vb::forms::Form& form);  // moves a tool window back into the work area
void Mov_Frm_Ctr(qintptr hwnd, qintptr owner);  // centres a window over its owner
// Scrolls the list so that its selected row is in view.
void Set_Lst_Pos(vb::forms::ListView& list, std::optional<int> topIndex = {});
void Mov_Cur_Tol(vb::forms::Form& form);  // moves the pointer into the window
void Set_Cursor(vb::forms::Form& form);  // moves the pointer onto the window's active control
// Round to the nearest whole number, halves to the even one.
int roundHalfEven(double v);

// --- status bar -------------------------------------------------------------------------------------------------
// Panel texts of the position display.
QString Acp_Pnl_Mem(const QString& memberKey);
QString Acp_Pnl_Mrk(const QString& mark);  // the reference mark panel
QString Acp_Pnl_Mdl(const QString& module);  // the module panel
// The position panel: line in member, member lines, column.
QString Acp_Pnl_Pos(int caretLine, int memberStart, int memberLines, int column);
void Set_Acp_Inf(bool force);  // writes the caret's position into the status bars of the add-in windows
void Set_SBr_Fmt(vb::forms::StatusBar& bar, int mode);  // lays out the status bar's panels (mode 1: one wide panel)
// Shows a text in the window's status bar in the colour.
void Set_Sts_Bar(vb::forms::Form& form, const QString& text, qint64 colour);

// --- image buttons and the function toolbar ---------------------------------------------------------------------
// The button name and index (-1 when none) of an image button's rest ("FBt_Diff_1" -> FBt_Diff, 1).
struct CBtName {
  QString name;
  int index = -1;
};
CBtName splitButtonName(const QString& rest);
// Whether the dispatch table knows the button, and whether its handler takes the index.
struct CBtRow {
  bool known = false;
  bool passesIndex = false;
};
CBtRow dispatchRow(const QString& name);
// Dispatches an event of an image button ("IB_" picture) to the button's handler.
void Exc_CBt_Evt(vb::forms::PictureBox& picture, const QString& event);
// Shows the buttons of the window's function toolbar that apply, without double separators.
void Set_Cmd_Bar(vb::forms::Form& form);

// --- window menu, view lists and histories ----------------------------------------------------------------------
// The sixteen items of the window pop-up for the loaded windows; `current` is the current window shown normally.
struct WinState {
  QString name;
  bool visible = false;
  bool minimised = false;
};
std::vector<Frm_Links::WinMnuItem> windowMenuItems(const std::vector<WinState>& loaded, const QString& current,
                                                   bool showAll, int winDs0, int winRS, bool debugMode);
void Set_Win_Mnu(bool showAll);  // fills the window menu with the loaded windows (showAll: also the hidden ones)
void Dsp_PUp_Lst(vb::forms::ListView& list);  // enables the view list's pop-up entries as its rows are checked
// Clears the views of the view list's rows that the mode names (0 checked, 1 unchecked, 2 all) through the list's
// window, then moves the views still in use to the front of the order. texts reads each slot's text as it is once
// the views are cleared.
void Alg_Hst_Vew(int mode, vb::forms::ListView& list, QList<int>& order, const std::function<QStringList()>& texts);
void Alg_Hst_Idx(QList<int>& order, const QStringList& texts);  // moves the used slots to the front of the order
// Records an entry at the head of drop-down history 0 to 2 (Mod_Main::MMn_SrcWd, which the project's analysis file
// saves); nothing while no project's data is loaded.
void Set_Src_Wrd(const QString& entry, int history, const QString& key);
// The same on a given history.
void Set_Src_Wrd(vb::KeyedCollection<QString>& history, const QString& entry, const QString& key);
// Deletes from a history list's last entry back to `entry`, that one included (all of them when it is absent): the
// drop-down history's "delete from here" pick.
void Del_Hst_Frm(vb::KeyedCollection<QString>& history, const QString& entry);

// --- small window and code-pane services ------------------------------------------------------------------------
// Selects the row left of a click beside the list's columns; false when the click hit a row.
bool Sel_LVw_Row(vb::forms::ListView& list, double x, double y);
void Chg_Opt_Win();  // toggles the IDE's Project, Properties and Immediate windows
void Can_Sel_Chr(vbe::CodePane* pane);  // collapses the code pane's selection to its start
void Get_VBI_WHd();  // finds the IDE's main window into MMn_VBIWH
QString Get_Act_Nam(vb::forms::Form& form);  // name of the window's active control
void Clr_Ctl_TSp(vb::forms::Control& control);  // takes the control (all of its index array) out of the tab order

// --- the focus decision and command-bar faces -------------------------------------------------------------------
// The focus timer's decision: the action to take and the window under the pointer.
bool Chk_Focus_Timer(int& action, qintptr& pointer);
// The subform warning of the control-information window.
QString subformMessage(const QString& listed, const QString& active, bool report);
// Puts the button's face from the bitmap window onto a command-bar button.
void Set_TBr_Img(office::CommandBarControl& button);

// --- links ------------------------------------------------------------------------------------------------------
// Fills the services' links that this layer answers (own message box, window of a form, status-bar refresh).
void installLinks();

}  // namespace Mod_Form
