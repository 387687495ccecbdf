// The set-up every window runs in its Form_Load (colours, fonts, auxiliary controls, image buttons, flat frames,
// wrappers), the image-button faces, flat frames and flat borders, and the framework's own small windows.
#pragma once

#include "ui/framework/control_wrappers.h"

#include <QtGlobal>

namespace vb::forms {
class Control;
class Form;
class Frame;
}  // namespace vb::forms

namespace Mod_Entry {

// The background colour in force for styling.
inline qint64 MMn_BakCl = 0;

// Styles the form and its controls at load (colours, fonts, wrappers).
void Set_Chk_Col(vb::forms::Form& form, Wrappers& wrappers);
void Set_Cmd_Img(vb::forms::Form* form);  // shows the pressed or hover face of the image button under the pointer
void Set_Frame(vb::forms::Frame& frame);  // draws a frame as a flat box with its caption
// Draws the flat border strips around a control (mode: the border style).
void Drw_Frame(vb::forms::Control& control, int mode);
// Gives `box` the focus with its select-all skipped once (`MMn_NoSel`), for a key handler that passes typed text
// on to it. The flag is for this one focus arrival, which the box's GotFocus takes it down at; when no arrival
// comes (the box had the focus already, or cannot take it), it is taken down here, so that the next box the focus
// goes to still selects its text.
void focusWithoutSelectAll(vb::forms::Control& box);
// The four strip colours of a flat border for a mode: left, right, top, bottom, and whether they show.
struct StripColours {
  qint64 colour[4];
  bool visible = true;
};
StripColours stripColours(int mode, qint64 control, qint64 background);

// The wrapper factories.
std::unique_ptr<Cls_Form> En_GenForm();
std::unique_ptr<Cls_TxTBx> En_GenTxtBx();  // a text-box wrapper
std::unique_ptr<Cls_CmdBt> En_GenCmdBt();  // a command-button wrapper
std::unique_ptr<Cls_Label> En_GenLabel();  // a label wrapper
std::unique_ptr<Cls_PicBx> En_GenPicBx();  // a picture-box wrapper
std::unique_ptr<Cls_Menu> En_GenMenu();  // a menu wrapper
std::unique_ptr<Cls_LstVw> En_GenLstVw();  // a list-view wrapper
std::unique_ptr<Cls_StsBr> En_GenStsBr();  // a status-bar wrapper
std::unique_ptr<Cls_TreVw> En_GenTreVw();  // a tree-view wrapper
std::unique_ptr<Cls_TolBr> En_GenTolBr();  // a toolbar wrapper
std::unique_ptr<Cls_CmbBX> En_GenCmbBx();  // a combo-box wrapper
std::unique_ptr<Cls_FSBar> En_GenFSBar();  // a flat scroll-bar wrapper
std::unique_ptr<Cls_RTxBx> En_GenRTxBx();  // a rich-text-box wrapper

// Registers the framework's own forms by name: Frm_BitMap and Frm_MsgBox.
void registerForms();
// Shows the message window for the request in Mod_Main::MMn_MsgTx/Ic/Bt/Df/Ow; the answer lands in MMn_MsgRs.
void showMessageBox();

}  // namespace Mod_Entry
