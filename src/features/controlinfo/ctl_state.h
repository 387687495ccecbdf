// The state of the control information that outlives its window while the add-in stays loaded, and the texts and
// conversions its window and dialogs share.
#pragma once

#include "core/services/srv_reset.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vb::forms {
class Form;
class Label;
}

namespace Mod_CtlInf {
inline int MMn_EvtVw = 1;  // the event list is shown under the control list
inline int MMn_ProIx = 0;  // list position of the chosen property column
inline QString MMn_SrcCt;  // the control the window last searched the code for
// Joins the form's event names in a copy whose columns are separated by commas (with tabs, a comma joins them).
inline QString MMn_ColS2 = QStringLiteral(" ");
// The states above back to their start; each connection starts them afresh (the feature's install).
void reset();
inline const bool ctlInfResetAdded = Srv_Reset::add(reset);
}  // namespace Mod_CtlInf

namespace ctlinfo {

// The bulk tab-order correction of the edition with a forms designer of its own (the VB6 edition fills it); the
// module names the form. Empty: the correction changes nothing.
inline std::function<void(const QString& module)> Set_Tab_Odr;

// The property choices of the control list in their order: text as shown and choice code.
struct ProChoice {
  const char* text;
  int code;
  bool formsOnly;
};
const std::vector<ProChoice>& proChoices();

// Twips as centimetres, rounded to three decimals (halves to even), in the shortest decimal form.
QString cmText(double twips);
// Centimetres typed by the user (locale's decimal separator or ".") as whole twips, halves to even; nullopt
// when the text is not a number.
std::optional<int> cmToTwips(const QString& text);
// The cm value kept for the change test: twips / 567 rounded to three decimals (halves to even).
double cmValue(double twips);
// A field of a comma-separated copy: quoted when it holds a comma, a quote or a line break.
QString csvField(const QString& field);
// "Text1(0)" -> "Text1"; a name without "(" stays.
QString baseName(const QString& rowText);
// The font dialog of the property dialogs over the sample label's font, whose name as the control has it is
// `name` (the sample may show a substitute); true when the programmer chose a font, which the sample and `name`
// then carry.
bool Sel_Smp_Fnt(vb::forms::Label& sample, QString& name);
// The sample label ("FLb_Font") of a property dialog captioned with `name` and its font's whole points, and
// centred in its frame ("FFr_Font"), `minTop` from the frame's top at the least.
void Set_Smp_Cap(vb::forms::Form& dialog, const QString& name, int minTop);
// The property dialog's focus as it shows: the tab index ("FTx_TabIx") while the list is in tab order and the
// field takes input, otherwise the name ("FTx_CtlNm"). `placed` is the dialog's mark that this was done since it
// loaded: a later activation (back from the message that refused a value) leaves the focus where it is.
void Act_Dlg_Fcs(vb::forms::Form& dialog, bool& placed);

}  // namespace ctlinfo
