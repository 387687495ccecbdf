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

void Set_Chk_Col(vb::forms::Form& form, Wrappers& wrappers);
void Set_Cmd_Img(vb::forms::Form* form);
void Set_Frame(vb::forms::Frame& frame);
void Drw_Frame(vb::forms::Control& control, int mode);
// The four strip colours of a flat border for a mode: left, right, top, bottom, and whether they show.
struct StripColours {
  qint64 colour[4];
  bool visible = true;
};
StripColours stripColours(int mode, qint64 control, qint64 background);

// The wrapper factories.
std::unique_ptr<Cls_Form> En_GenForm();
std::unique_ptr<Cls_TxTBx> En_GenTxtBx();
std::unique_ptr<Cls_CmdBt> En_GenCmdBt();
std::unique_ptr<Cls_Label> En_GenLabel();
std::unique_ptr<Cls_PicBx> En_GenPicBx();
std::unique_ptr<Cls_Menu> En_GenMenu();
std::unique_ptr<Cls_LstVw> En_GenLstVw();
std::unique_ptr<Cls_StsBr> En_GenStsBr();
std::unique_ptr<Cls_TreVw> En_GenTreVw();
std::unique_ptr<Cls_TolBr> En_GenTolBr();
std::unique_ptr<Cls_CmbBX> En_GenCmbBx();
std::unique_ptr<Cls_FSBar> En_GenFSBar();
std::unique_ptr<Cls_RTxBx> En_GenRTxBx();

// Registers the framework's own forms by name: Frm_BitMap and Frm_MsgBox.
void registerForms();
// Shows the message window for the request in Mod_Main::MMn_MsgTx/Ic/Bt/Ow; the answer lands in MMn_MsgRs.
void showMessageBox();

}  // namespace Mod_Entry
