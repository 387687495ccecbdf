// The snippet assistant of the VB6 build: its window, its options dialog and the options loader the start-up
// calls.
#pragma once

namespace features::vb6snippet {

// Registers the assistant's Frm_Snippet and Frm_SniOpt (in place of the Access build's snippet picker, when that
// was registered before) and fills Con_Links::Lod_Snp_Opt.
void install();

}  // namespace features::vb6snippet
