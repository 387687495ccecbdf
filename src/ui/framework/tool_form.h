// The base of the eleven tool windows: the standard controls (status bar with its message pictures, function
// toolbar, icon list, menus) and the lifecycle every tool window shares: set-up and placement at load, the common
// activation and resize steps, the focus-timer protocol and the common unload step.
//
// A tool window of a later feature derives from ToolForm, builds its own controls in its constructor, overrides
// Get_Inform (and layoutControls), and registers itself with Mod_Form::registerToolWindow<T>("Frm_Name"); it is
// then shown by name with Mod_Form::Set_Dva_Frm("Frm_Name", false).
#pragma once

#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"

namespace vb::forms {
class CommandButton;
class Label;
class ListView;
class Menu;
class PictureBox;
class RichTextBox;
class TextBox;
}

#include <QVariant>

#include <functional>
#include <optional>

class ToolForm : public vb::forms::Form {
  Q_OBJECT
 public:
  explicit ToolForm(const QString& name);
  ~ToolForm() override;

  // Refreshes the window for the caret's module and member; arg is the table's optional argument (False or 0 when
  // omitted).
  virtual void Get_Inform(const QVariant& arg);
  // Called by the focus timer while this window is current.
  virtual void Run_Focus_Timer();
  bool activated() const { return activated_; }

 protected:
  // The standard controls of a tool window; call from the derived constructor.
  void addStandardControls();
  // The code scroll bar "FVS_Code" of a tool window, hidden until the panel layout places it by the options; the
  // framework's wrapper then scrolls the code pane with it and keeps it in step with the pane.
  void addCodeScrollBar();
  // The first set-up steps of a window with result views: the keys come to the window first, its help topic is
  // its Tag and its HelpContextID, its design size (twips), then the standard controls and the code scroll bar.
  void setUpResultWindow(int helpTopic, int width, int height);
  // The base panel "FPc_Base" of a window with result views, holding the hidden, locked template of the result
  // boxes "FRt_Result"(0) and the hidden banner "FPc_ChgMM" that says the code changed (its colour, place and
  // text are the window's own).
  struct ResultBase {
    vb::forms::PictureBox& base;
    vb::forms::PictureBox& changed;
  };
  ResultBase addResultBase();
  // The view-list icon "FPc_Hstry", hidden until there are views (Mod_Form::Dsp_Vew_Cnt places it), with the
  // number of views "FLb_VewCn" on it; a click on either runs `open`.
  struct ViewIcon {
    vb::forms::PictureBox& icon;
    vb::forms::Label& count;
  };
  ViewIcon addViewIcon(const std::function<void()>& open);
  // The error boundary of the window's event handlers: runs a step as the entry "Frm_Name -> what".
  void guarded(const QString& what, const std::function<void()>& step);
  // The window's own events run under its error boundary ("Frm_Name -> Form_Load" and so on); an empty step stays
  // unwired.
  struct FormSteps {
    std::function<void()> load, gotFocus, unload;
    std::function<void(int& key, int shift)> keyUp;
  };
  void wireForm(const FormSteps& steps);
  // Who ends a failure of a procedure called by name: the procedure itself, under its place "Frm_Name -> name",
  // wherever it is called from (its button, a key, the picture over its button), or the caller.
  enum class Failure { Caller, Own };
  // Makes a step without arguments callable by name (CallByName).
  void addCall(const QString& name, std::function<void()> step, Failure failure = Failure::Caller);
  // Without the hook module's panel layout: the command strip "FPc_CmdBt" goes under the function row and the base
  // panel "FPc_Base" takes the room left above the status bar.
  void placeStripAndBase();
  // A borderless picture box of the window (in `container`, or on the form itself) at its place.
  vb::forms::PictureBox& addPanel(const QString& name, vb::forms::Control* container, int left, int top, int width,
                                  int height);
  // Closing the window from its control menu hides it instead (Mod_Form::Hid_Tol_Frm): for the windows that keep
  // their content.
  void hideOnClose();
  // Lays out the window's own controls after a resize (the standard panels are already placed).
  virtual void layoutControls() {}
  // Whether the window refreshes on a tick that lets it follow (action 1: the focus went to it).
  virtual bool refreshOnTick(int action) const;
  Mod_Entry::Wrappers wrappers_;

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void Form_Unload();
  bool activated_ = false;
  bool resizing_ = false;  // Form_Resize is under way
};

namespace Mod_Form {
// Registers a tool window's factory under its form name (one of the eleven).
template <class T>
void registerToolWindow(const QString& name) {
  vb::forms::Forms::Register(name, [] { return std::make_unique<T>(); });
}
// The user closed a tool window that keeps its content (the search and control-structure windows): it is hidden
// instead, stops being the current tool window, and another visible tool window comes to the front.
void Hid_Tol_Frm(vb::forms::Form& form, int& cancel);
// Copies a result view to the clipboard: its rich text with the plain text as the alternative flavour when the copy
// setting asks for it, else its plain text; index 1 then pastes it into a new Word window, index 0
// confirms when the setting asks. beforeMessage runs before a message is shown.
void Cpy_Res_Viw(vb::forms::Form& owner, const QString& rtf, const QString& text, int index,
                 const std::function<void()>& beforeMessage = {});
// Creates element view of a window's result boxes "FRt_Result": read-only, in the code font, out of the Tab order.
vb::forms::RichTextBox& Lod_Res_Box(vb::forms::Form& form, int view, qint64 backColour);
// The two drop-down lists of a window with result views: the view list "FLv_Hstry" (check boxes; its pop-up
// "FMn_PopVw" clears the checked, unchecked or all views through "FMn_LstAl") and the history list "FLv_DDLst"
// (its pop-up "FMn_PopLD" deletes from the chosen row on through "FMn_LstDl"). The window answers the picks.
struct ResLists {
  std::function<void(int position)> viewPicked;  // a row of the view list clicked: its position in the view order
  std::function<void(bool byKey)> historyPicked;  // a row of the history list taken with the left button or Enter
  std::function<void()> deleteFrom;
  std::function<void(int index)> clearViews;
};
// Builds a tool window's view list, history list and their menus.
void Bld_Res_Lst(vb::forms::Form& form, const QString& viewMenuCaption, const ResLists& answers);
// The left of a view list of `width` that opens at the cursor: the cursor's x in the window less the icon's width,
// kept within the result panel.
int Vew_Lst_Lft(const vb::forms::PictureBox& base, const vb::forms::PictureBox& icon, int width);
// Opens the view list "FLv_Hstry" above its icon: one more than `rows` row heights of its font high (rows counted
// to ten), at `left` and `width`, with no row selected and the focus in it. Where the window is too low for that
// height, the list is lower (down to its header and one row) and never covers the icon.
void Shw_Vew_Lst(vb::forms::Form& form, vb::forms::ListView& list, const vb::forms::PictureBox& icon, int left,
                 int width, int rows);
// Places the view-list icon "FPc_Hstry" in the corner whose right and bottom edges are given, with the number of
// views on it; hidden without views.
void Dsp_Vew_Cnt(vb::forms::Form& form, int right, int bottom, int views);
// The selection-string row of a list window's command strip: the caption "選択文字列(&C)" in "FPc_SelIx", the bold
// text box "FTx_SelCh" in its white frame "FPc_SelCh", and the mark "▼" in "FPc_DDLIx" that opens the history of the
// strings. The window wires the box and the mark.
struct SelRowPlace {
  int top, height;                // of the row's three pictures
  int captionLeft, captionWidth;  // "FPc_SelIx"
  int frameLeft, frameWidth;      // "FPc_SelCh"
  int textWidth, textHeight;      // "FTx_SelCh" in its frame
  int markLeft, markWidth;        // "FPc_DDLIx"
};
struct SelRow {
  vb::forms::TextBox& text;
  vb::forms::PictureBox& mark;
};
// Builds the row of a selection text box with its mark: the box in a flat single-line frame, the sign "▼" sized to
// itself; the row's contents placed by Ctr_Sel_Row.
SelRow Bld_Sel_Row(vb::forms::Form& form, vb::forms::PictureBox& strip, const SelRowPlace& at);
// Places the contents of a selection row within its pictures, again after their fonts or sizes change: the caption
// and the sign centred, the text box at 45 from the frame's left, centred in its height, 30 short of its inner width.
void Ctr_Sel_Row(vb::forms::Form& form);
// Makes a step without arguments of a form callable by name (CallByName).
void Add_Nam_Cal(vb::forms::Form& form, const QString& name, std::function<void()> step);
// A button's procedure with its own failure handling (reported under "<form> -> <procedure>"), run by the button's
// click and, by name, by the picture drawn over the button; returns it for the keys that run it too.
std::function<void()> Wire_Btn_Prc(vb::forms::Form& form, vb::forms::CommandButton& button, const QString& procedure,
                                   std::function<void()> step);
// The items of a window's pop-up menu, added in order: one item, or the element `index` of an array of items, and
// the separators "FMn_SepP1", "FMn_SepP2", ...
class MenuItems {
 public:
  MenuItems(vb::forms::Form& form, vb::forms::Menu& menu) : form_(form), menu_(menu) {}
  vb::forms::Menu& item(const QString& name, const QString& caption, std::optional<int> index = {});
  void separator();

 private:
  vb::forms::Form& form_;
  vb::forms::Menu& menu_;
  int separators_ = 0;
};
// A window's own pop-up menu: a hidden top-level menu with its caption, which the window fills (MenuItems) and shows
// with Pop_Up_Mnu.
vb::forms::Menu& Add_Pop_Mnu(vb::forms::Form& form, const QString& name, const QString& caption);
// The pop-up "FMn_PopLD" of a history list: its one item "FMn_LstDl" deletes from the chosen row on, running
// `deleteFrom` as the form's "FMn_LstDl_Click".
void Bld_Del_Mnu(vb::forms::Form& form, const std::function<void()>& deleteFrom);
// Shows a pop-up menu of a window with the pop-up flag raised while it is open (the hook then leaves the menu's
// keys alone); the flag drops again however the menu ends.
void Pop_Up_Mnu(vb::forms::Form& form, vb::forms::Menu& menu);
// The width of a text in a list view's font, in twips.
int Lst_Txt_Wdt(const vb::forms::ListView& list, const QString& text);
// How high a list draws `rows` rows of `row` twips: its header (never lower than a row), the rows, its frame and,
// when its columns scroll, the horizontal scroll bar below them; in twips.
int drawnListHeight(const vb::forms::ListView& list, int row, int rows, bool columnsScroll = false);
// Whether the columns of a list `width` twips wide scroll across: together they are wider than the room inside its
// frame, less the upright scroll bar when `upright` (the list holds more rows than it shows).
bool columnsScrollAcross(const vb::forms::ListView& list, int width, bool upright);
// The standard strips of a tool window: the function row docked at the top, the status bar at the bottom. Alone
// until the connection fills Frm_Links::Dsp_Scr_Bar, which runs it before the hook module's panel layout.
void Dsp_Scr_Bar_Std(vb::forms::Form& form);
// The status bar at the bottom of the window's inside, full width, with its corner piece.
void dockStatusBar(vb::forms::Form& form);
}  // namespace Mod_Form
