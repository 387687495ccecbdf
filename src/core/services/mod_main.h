// The shared module variables of the add-in's main module (Mod_Main) that every layer reads: the error number
// left by steps run with errors caught, the data folder, the boilerplate list. Start-up fills them.
#pragma once

#include <QString>
#include <QStringList>

namespace Mod_Main {

inline int MMn_ErrNo = 0;        // error number of the last step run with errors caught (0 = none)
inline QString MMn_DatFd;        // the data folder, without a final separator
inline QStringList MMn_StaLs;    // the boilerplate list, entry 1 first

inline void reset() {
  MMn_ErrNo = 0;
  MMn_DatFd.clear();
  MMn_StaLs.clear();
}

}  // namespace Mod_Main
