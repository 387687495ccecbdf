// The library QuellVb6 as a whole: its type description, its object count, and how Quell lets the host's window
// run while a long comparison is in progress.
#pragma once

#include "diff/text_diff_module.h"
#include "platform/com/com_object.h"
#include "platform/com/type_library.h"

namespace QuellVb6 {

inline constexpr char kFileVersion[] = "1.1.0.1";

const com::TypeLibrary& TypeLibrary();
const com::TypeInfo& InterfaceInfo(const QUuid& iid);
com::ServerModule& Module();

// On the GUI thread: lets pending events run at most every 50 ms; elsewhere nothing.
TextDiffModule::MessagePump HostMessagePump();

}  // namespace QuellVb6
