// The add-in's toolbar and pop-up controls: which are visible and enabled for the window in front and the caret,
// and showing the support and window pop-ups at the cursor.
#pragma once

#include <QString>

class Srv_BarCtl;

// Applies the visibility and enabling rule of the control's tag; frontWindow is a tool window's form name or "".
void Set_Tol_Btn(Srv_BarCtl& control, const QString& frontWindow);
// Shows pop-up 1 (support) or 2 (window selection) at the cursor.
void Dsp_Pop_Mnu(qint32 kind, bool unused);
