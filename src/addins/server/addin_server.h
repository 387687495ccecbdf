// The part every add-in library shares: the add-in class the host's add-in manager creates through the class
// registry ("<Library>.Connect") and the entry points the registry calls. Each library supplies its identity,
// the edition it fixes and its feature list; they stay inside the library, so two add-ins load side by side.
#pragma once

#include "connect/edition.h"
#include "platform/com/type_library.h"

#include <QUuid>

namespace addin __attribute__((visibility("hidden"))) {

struct Identity {
  QString name;  // the library's name, "VyxAcs"
  QUuid libId;
  QUuid classId;
  QUuid interfaceId;
};

// Supplied by the library.
const Identity& identity();
Con_Edition edition();
// Registers the windows and links of the subsystems the library holds: the shared ones, then its own.
void installFeatures();
// Starts the feature list afresh and installs the features every edition holds.
void installSharedFeatures();

// The library's type description, from its identity.
com::TypeLibrary typeLibrary();

}  // namespace addin
