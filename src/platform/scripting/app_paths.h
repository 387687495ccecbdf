// Where the system keeps its per-user data: the folder "Morvane" in the user's data folder, one sub-folder per
// edition. The user's data folder is $XDG_DATA_HOME (tests point it at a temporary folder), else ~/.local/share.
#pragma once

#include <QString>

namespace vb {

// The folder holding every edition's data folder (…/Morvane). Nothing is created.
QString DataRoot();
// The data folder of an edition (…/Morvane/<editionId>). Nothing is created. An edition id that is empty or
// not a plain folder name raises vb::Error 52, so it can never lead outside the data root.
QString DataFolder(const QString& editionId);

}  // namespace vb
