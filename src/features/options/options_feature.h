// The settings dialogs as a feature of the add-in: the options window, the scroll-mouse dialog and the version
// window.
#pragma once

namespace features::options {

// Registers Frm_Option, Frm_Mouse and Frm_Version with the build's windows.
void install();

}  // namespace features::options
