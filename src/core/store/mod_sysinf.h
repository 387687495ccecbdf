// The settings record and paths record with their image "DA-Sys.KJX", the boilerplate list file "DA-Sta.KJX",
// and two folder helpers. Every part of the add-in reads and writes the records' fields directly.
#pragma once

#include "core/services/srv_reset.h"
#include "core/store/settings_record.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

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

// The document template in the data folder; the word processor here reads .docx, so the template is one.
inline const QString kTemplateName = QStringLiteral("標準書式.docx");

constexpr int kImageSize = 7168;
constexpr int kSysPthAt = 4096;
constexpr int kStaMax = 99;

// The separator line drawn at module boundaries: count copies of the separator character, trimmed. An emptied
// character is stored as a blank (the record reads it back as ""), which gives an empty line.
QString SeparatorLine(int count);

void reset();  // zero records and paths, as before the first load (tests)
inline const bool resetAdded = Srv_Reset::add(reset);

// A file that another program may save at the same time (the host run twice on one data folder or one project,
// another machine on a shared folder) is saved under its save lock, keeping what that program saved since this one
// read the file. A save waits this long for the other's to end; one that would wait longer writes nothing there.
constexpr int kSaveLockWaitMs = 10000;
// What a save could not write to file (why: what stood in the way) is kept beside it (vb::KeepUnsaved): the lines of
// the message that say so, naming the file, why, and the copy that holds this program's `what` (the data's name);
// "" when it could not be kept either.
QString KeepAside(const QString& file, const QByteArray& bytes, const QString& why, const QString& what);

// Loads the settings image "DA-Sys.KJX" (defaults when it is missing or bad) and fills the empty paths.
void Lod_SysInf();
// False when the image could not be written (why: the file, or a refusal's words that name it; or, while another
// program holds the image's save lock, that program and the copy this program's image was kept in); the previous
// image is then left whole.
bool Upd_SysInf(QString* why = nullptr);
// Upd_SysInf, and when the image could not be written, the message that says so, with what stopped it and the file,
// and `more` as a line of its own (owner: the window it belongs to).
bool Sav_Sys_Inf(const QString& owner, const QString& more = {});
// Resets the settings to the machine's defaults; mode 1 clears the paths too and writes the image (Sav_Sys_Inf).
void Int_SysInf(int mode);
QByteArray imageBytes();  // the image Upd_SysInf writes

void Lod_State();  // loads the boilerplate list "DA-Sta.KJX" into MMn_StaLs
// Writes MMn_StaLs back to the boilerplate list file; while another program holds the list's save lock, keeps it
// beside the file instead and says where.
void Upd_State();
bool Chk_Folder(const QString& path);  // the folder exists
// Creates the folder; true when it could not (MMn_ErrNo: it exists, no parent folder, no permission).
bool Add_Folder(const QString& path);

// ---- the per-project analysis file "<project>.KJH" and the common analysis folder ----
inline QString MSI_UpdFP;  // the loaded project's analysis file
inline QString MSI_UpdPN;  // name of the project whose data is loaded; "" when none
inline QString MSI_UpdHF;  // its host file name at loading time
inline QString MSI_SesTS;  // "YYMMDDHHMMSS" of the last load that found a file
inline QString MSI_CmnFd;  // the common analysis folder, "NF" when there is none, "" before the first look
// The load of the loaded project's file stopped at a bad record: the file is kept as it is, not rewritten from
// the partial data.
inline bool MSI_LodNG = false;
// What this program last read from or wrote to the loaded project's analysis file, to tell whether another program
// (the host run twice on one project, another machine on a shared folder) saved it since.
struct AnalysisOnDisk {
  QString projectFile;     // the project's file, beside which the project's save lock lies
  bool known = false;      // false: what lies there is not known (it could not be read), so any file counts as changed
  QByteArray digest;       // of the file as last read or written; "" when there was none
  QByteArray storeDigest;  // of its analysis records as loaded, to tell whether this program changed them
  QByteArray base;         // its history records as loaded: what this program removed since stays removed in a merge
  bool commonKnown = false;
  QByteArray commonDigest;  // of the common folder's copy as last taken or put; "" when there was none
};
inline AnalysisOnDisk MSI_UpdOD;  // of the loaded project's analysis file; emptied by every load
// What a save of an analysis file could not write (a full disk, a refusal), by the file's path: the next opening
// of its project takes it up instead of the older file, the next save that succeeds writes it, and what is still
// unwritten when the add-in ends is kept in the data folder. fileStays: the file holds records that could not be
// read, so it is not written over.
struct UnsavedAnalysis {
  QByteArray bytes;
  bool fileStays = false;
  AnalysisOnDisk onDisk;  // the file as this program last read or wrote it before the save, to keep what another
                          // program saved since when it is written at last
};
inline std::map<QString, UnsavedAnalysis> unsavedAnalysis;
// The folder-comparison command came from an analysis file and is not one this user accepted on this machine.
inline bool MSI_ExsPmForeign = false;

// Loads the current project's analysis file into the store, when another project's data is loaded.
void Lod_UpdInf();
// Under the project's save lock, what another program saved in the file since this one read it is kept: the
// histories of both are merged. Where they cannot be, this program's data is kept aside beside the file as
// "<file>.unsaved" and the user is told where. False when the file should have been written and could not be (the
// previous file is then left whole and what it should have held is kept in unsavedAnalysis or aside), or when the
// common folder's copy or the share's file was not updated (said to the user). At the add-in's end (projectChange false) what is still unsaved is
// written where it belongs when it can be, else into the data folder.
bool Sav_UpdInf(bool projectChange);
// Syncs with the common analysis folder: "G" gets a newer common file, "P" puts a newer own file.
void Ctl_Com_AFl(const QString& mode);

// The folder-comparison command a shared analysis file brought, with its folders, needs the user's consent before it
// runs; accepting it remembers it for this user. The command and the folders are given as the window trims them; a
// command without "%" takes no folder, so it is accepted whatever the folders are.
bool Chk_Exs_Cmd(const QString& command, const QString& folder1 = {}, const QString& folder2 = {});
// Remembers the command with its folders as accepted by this user; false if it cannot (it is then asked again).
bool Acc_Exs_Cmd(const QString& command, const QString& folder1 = {}, const QString& folder2 = {});

}  // namespace Mod_SysInf
