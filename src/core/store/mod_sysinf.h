// The settings record and paths record with their image "DA-Sys.KJX", the boilerplate list file "DA-Sta.KJX",
// and two folder helpers. Every part of the add-in reads and writes the records' fields directly.
#pragma once

#include "core/store/settings_record.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Mod_SysInf {

// What a reset needs to know of the running program, the host and the machine.
struct Environment {
  store::Build build = store::Build::Acs;
  int verMaj = 1, verMin = 0, verRev = 0;  // the running program's version
  double hostVersion = 0;                  // the host application's Version; 0 when none is bound
  QString fontsFolder;                     // the fonts folder; empty = the user's and the system's font folders
  std::function<void()> refreshTwips;      // refreshes the screen's twips per pixel
};

inline Environment Env;
inline store::SysInfRecord SysInf;
inline store::SysPthRecord SysPth;
inline QString MSI_SysFP;  // image path of the last load
inline QString MSI_StaFP;  // boilerplate list path of the last load

constexpr int kImageSize = 7168;
constexpr int kSysPthAt = 4096;
constexpr int kStaMax = 99;

void reset();  // zero records and paths, as before the first load (tests)

void Lod_SysInf();
bool Upd_SysInf();  // false when the image could not be written; the previous image is then left whole
void Int_SysInf(int mode);
QByteArray imageBytes();  // the image Upd_SysInf writes

void Lod_State();
void Upd_State();
bool Chk_Folder(const QString& path);
bool Add_Folder(const QString& path);

}  // namespace Mod_SysInf
