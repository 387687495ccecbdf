// The snippet index of the VB6 build: the lines of "SnippetInfo.txt" (six fields joined by "|~f~f|", the code's
// line breaks written "|~n~n|"), the search over them by folder and keywords, the usage history of inserted
// snippets in "SnippetHist.txt", and the four snippet options with their completeness test.
#pragma once

#include <QString>
#include <QStringList>

namespace vb6snp {

// One index line split into its fields.
struct SnpRec {
  QString SnpPt;  // folder path, "\"-separated, beginning with the index folder's own name
  QString SnpKy;  // identifier within the folder
  QString SnpTl;  // title
  QString SnpDs;  // description
  QString SnpCd;  // code, line breaks restored to CR LF
  QString SnpPm;  // parameter tokens separated by single blanks
};

inline const QString kIndexFile = QStringLiteral("SnippetInfo.txt");
inline const QString kHistoryFile = QStringLiteral("SnippetHist.txt");
// The history's accelerator characters: entry n takes character n, so it holds 36 entries at most.
inline const QString kAccel = QStringLiteral("1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ");

SnpRec Set_Snp_Dtl(const QString& line);  // a snippet record from a line of the index
// The history key of a line: folder path and identifier joined.
QString Snp_Key(const QString& line);
// The search words of the search box: trimmed, split at blanks, empty pieces dropped.
QStringList Get_Src_KWd(const QString& text);
// The lines of the index text that lie under the folder (a plain, case-sensitive prefix test of the path) and hold
// every keyword in their title, description or code (any case), unchanged and in file order.
QStringList Src_Snp_Lin(const QString& indexText, const QString& folder, const QStringList& keywords);
// The list mark of a snippet: " ★" for code that sets the clipboard, " ●" for code that takes it, else "".
QString Get_Snp_Mrk(const QString& code);

// The working copy of the index and the history file in the data folder; the master in the snippet folder.
QString Snp_Idx_Path();
QString Snp_Mst_Path();  // the snippet index file of the snippet folder
QString Snp_Hst_Path();  // the snippet history file of the data folder
// Reads a text file of the system's code page whole; raises when it cannot be read. An empty file is an index
// without lines.
QString Rd_Snp_Fil(const QString& path);
// The index lines found for the folder and keywords in the working copy.
QStringList Src_Snp_INfo(const QString& folder, const QStringList& keywords);

// Replaces the working copy of the index with the master, which lends it its time; raises when it cannot.
void Cpy_Snp_Idx();
// Why the master cannot be copied to the working copy, the file at fault named: the master that is no file or
// cannot be read, else the copy that cannot be written.
QString Snp_Cpy_Err(const QString& master, const QString& copy);

// The usage history, newest first, one index line per key.
QStringList Lod_Snp_Hst();
// Moves (or puts) the line to the front.
void Add_Snp_Hst(QStringList& history, const QString& line);
// Writes the first 36 entries; raises when the file cannot be written.
void Sav_Snp_Hst(const QStringList& history);

// Reads "DA-Snp.txt" into the four options; true when the user and company names are set and the snippet folder
// holds the master index.
bool Lod_Snp_Opt();
// Writes the four options as one line; raises when the file cannot be written.
void Sav_Snp_Opt();
// Whether the folder holds the master index: anything but a folder under its name, even one that cannot be read.
bool Chk_Snp_Idx(const QString& folder);

}  // namespace vb6snp
