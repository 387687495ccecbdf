// Loading a project from the exported source files that VB programmers keep in version control, and saving it
// back: a VB6 project (.vbp with the .bas/.cls/.frm/.ctl/.dob/.pag/.dsr files it names) or a folder exported from
// the Access editor (.bas, .cls, forms and reports as Access's text export, alone or as .form/.report beside a
// .cls). File headers, designer blocks and Attribute lines are kept aside exactly as read and put back on save;
// every file is written back in the encoding and line ends it was read with.
//
// An Access export folder may hold a "project.txt" with "Name=<project>" and "Database=<file name>" lines; the
// project's FileName is that database file inside the folder, else "<folder name>.accdb" there.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/vbe/vb_project.h"

namespace vbe {

struct LoadResult {
  std::unique_ptr<VBProject> project;  // nullptr only when nothing could be loaded at all
  QStringList problems;                // "<file>:<line>: <what>", one per file that could not be read
};

// path: a .vbp file or an Access export folder.
LoadResult loadProject(const QString& path);

struct SaveResult {
  bool ok = true;
  QStringList problems;  // files that could not be written; every other file is written
  QStringList written;   // absolute paths of the files written
};

// Writes back the files of changed components (and the .vbp when components were added, removed or renamed).
// A new component gets a file beside the project. Each file is written to a temporary file and renamed over
// the old one.
SaveResult saveProject(VBProject& project);
// Writes every file of the project into another folder (same relative names), changed or not, with the binary
// companions (.frx, .ctx, ...) beside them; the project keeps its own files.
SaveResult saveProjectCopy(const VBProject& project, const QString& folder);

// Reading and writing one text file in the encodings the host's exports use.
struct DecodedText {
  QStringList lines;
  TextFormat format;
  QString error;   // "" when read; else what went wrong
  int errorLine = 0;
};
DecodedText decodeText(const QByteArray& bytes);
QByteArray encodeText(const QStringList& lines, const TextFormat& format);

}  // namespace vbe
