// Snippet files and the snippet options: reading a ".snippet" file (UTF-8) into a snippet record by its markers,
// the test whether a folder holds snippet files at any depth, and the four options of the file "DA-Snp.txt".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace Mod_Snp {

constexpr int kMaxKeys = 10;

// One snippet: its title, description, code template and parameter tokens ("<@?name>") in order of first
// appearance, at most ten.
struct SnpRec {
  QString Title, Descr, Code;
  std::array<QString, kMaxKeys> KeyWd;
  int KeyCt = 0;
};

// The record of a snippet file's text (markers found by plain, case-sensitive search).
SnpRec Get_Snp_Rec(const QString& text);
// The bytes of a snippet file, a snippet index or the options file, read the checked way: something that is no
// file or is far too large raises a soft message (9999) that names it; any other failure raises 53.
QByteArray Red_Snp_Fil(const QString& path);
// Reads a snippet file as UTF-8 text and answers its record; raises when it cannot be read.
SnpRec Get_CodeItem(const QString& path);
// A parameter's name: the token without "<@?" and ">".
QString Get_Key_Nam(const QString& token);
// The text of a snippet's list node: its title, or the file name with every ".snippet" (any case) removed.
QString Get_Snp_Nam(const SnpRec& rec, const QString& fileName);
// Whether a file name ends in ".snippet": exactly (the folder test) or in any case (the level listing).
bool Chk_Snp_Ext(const QString& fileName, bool anyCase);
// The walk below a snippet folder follows links and looks into each real folder once; it goes no deeper than
// kMaxSnpDepth levels below the folder and looks into no more than kMaxSnpFolders folders, so that a tree of
// thousands of nested or linked folders cannot hold the window up.
constexpr int kMaxSnpDepth = 64;
constexpr int kMaxSnpFolders = 10000;
// Whether the folder exists and holds a snippet file at some depth within the bounds.
bool Chk_Snp_Fil(const QString& folder);
// What one walk of a folder finds.
struct SnpFolderWalk {
  bool found = false;      // a snippet file at some depth
  QStringList subFolders;  // the folder's own sub-folders that lead to one, in listing order
  int folders = 0;         // the real folders looked into
  bool bounded = false;    // folders past the bounds were left out
};
// One walk of the folder and everything below it; nothing found when the folder does not exist.
SnpFolderWalk Get_Snp_Fdr(const QString& folder);
// The sub-folders and files of a folder in listing order (names only).
QStringList Get_Sub_Fdr(const QString& folder);
QStringList Get_Fdr_Fil(const QString& folder);  // the names of the folder's files, sorted

// The options file's place: "DA-Snp.txt" in the data folder.
QString Snp_Opt_Path();
// The options line as the file holds it: code page 932 when that holds every character of it (as readers of the
// file always read it), else UTF-8 after its byte-order mark, so that a name outside the code page comes back whole.
QByteArray optionsFileBytes(const QString& line);
// The options file's text: UTF-8 or UTF-16 after a byte-order mark, code page 932 without one.
QString optionsFileText(const QByteArray& bytes);
// Takes the options from the file's text: line breaks removed, fields split at TAB; a missing field leaves its
// option as it is; the first three trimmed.
void Set_Snp_Opt(const QString& fileText);
// Loads the options file into the options; a missing file changes nothing. Raises when it cannot be read.
void Lod_Snp_Opt();
// Writes the four options as they are in memory: one line, TAB-separated, CR LF. True when written; a refusal puts
// what stood in the way, naming the file, in `why`.
bool Sav_Snp_Opt(QString* why = nullptr);

}  // namespace Mod_Snp
