// What the start-up establishes for the whole add-in beyond the shared main-module variables: keyword
// dictionaries, cursors, line pitches, copy separators, remembered window states and the request flags the
// commands leave for the windows they open; and the links to subsystems that join the add-in as they are built.
#pragma once

#include "core/services/mod_main.h"
#include "platform/forms/form.h"
#include "platform/scripting/dictionary.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Mod_Main {

// Keywords of the language: compared ignoring case (first spelling wins) and exactly.
inline std::unique_ptr<vb::Dictionary<QString>> MMn_KWdTx;
inline std::unique_ptr<vb::Dictionary<QString>> MMn_KWdBn;

inline int MMn_LinHT = 0;  // code font line pitch, twips
inline int MMn_RowHT = 0;  // row height, twips: the line pitch but at least 25 pixels
inline int MMn_LinPC = 0;  // tree font line pitch, pixels

inline QString MMn_ColSp = QStringLiteral("\t");  // column separator of copied lists
inline QString MMn_ColS2 = QStringLiteral(" ");

inline bool MMn_VerUp = false;  // the settings were re-initialised for a new program version
inline QString MMn_StaEr;       // what the data-folder check reported; empty when all went well

// Remembered states of the reference chart and control-information windows.
inline int MMn_CrtCp = 1, MMn_CrtDt = 1, MMn_CrtLv = 0;
inline int MMn_IfmEv = 1, MMn_IfmPS = 0;


void con_reset();

}  // namespace Mod_Main

// Services of features that are not part of every build yet. Each one left empty makes the commands that need
// it unavailable (present but disabled, with a clear message if run anyway); a feature's install() fills in
// what it holds (the windows a build holds are in ui/framework/feature_registry.h).
namespace Con_Links {

// The code-editing commands are the hook module's links (Hook_Links::Rev_Indent ...), shared with its keys.
// Snippet options and the Word objects of the document generator.
inline std::function<void()> Lod_Snp_Opt;
inline std::function<void()> releaseWord;

void reset();

}  // namespace Con_Links
