// Whole-file reads and writes with the language's file errors, the scripting run time's file and folder helpers,
// and line splitting that keeps each line's own line end.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "platform/scripting/vb_error.h"

class QFileDevice;

namespace vb {

enum class TextEncoding { Cp932, Utf8, Utf8Bom, Utf16LeBom };

struct TextFile {
  QString text;
  TextEncoding encoding = TextEncoding::Cp932;  // as read, so the file can be written back in it
  bool valid = true;                            // false when some bytes were not valid in the encoding
};

// Errors, raised as vb::Error with the path as its source: 52 an empty path, 53 a missing file, 76 a missing
// folder, 75 a folder where a file was expected, 70 access refused, 61 a full disk, 57 any other failure.

// What every write that fails raises: a full disk (ENOSPC or a used-up quota; a file device's resource error on
// writing) as 61 with a description that names the file, anything else as 57.
Error WriteError(const QString& path, int osError);
// For a file device: called right after its write or flush failed.
Error WriteError(const QString& path, const QFileDevice& file);

// A BOM decides UTF-8 or UTF-16LE; a file without one is read in `assume`.
TextFile ReadTextFile(const QString& path, TextEncoding assume = TextEncoding::Cp932);
TextFile DecodeText(const QByteArray& bytes, TextEncoding assume = TextEncoding::Cp932);
// Written to a temporary file that is renamed over the old one, so a failure never leaves half a file.
void WriteTextFile(const QString& path, const QString& text, TextEncoding encoding = TextEncoding::Cp932);
QByteArray EncodeText(const QString& text, TextEncoding encoding);
// Appends to the end of the file, creating it when missing (a log's way: no rename).
void AppendTextFile(const QString& path, const QString& text, TextEncoding encoding = TextEncoding::Cp932);
QByteArray ReadAllBytes(const QString& path);
// The one write of every file the system keeps: through a temporary file renamed over the old one once every byte
// is written and flushed; a short write or a failed flush raises (61 for a full disk) and leaves the old file whole.
void WriteAllBytes(const QString& path, const QByteArray& bytes);

// The language's whole-file read (Open For Input, Input(LOF)): code page 932; a missing file raises 53 and an
// empty file 62 (input past end), so a caller can tell the two apart.
QString InputAll(const QString& path);

bool FileExists(const QString& path);    // a file, not a folder
bool FolderExists(const QString& path);  // a folder; an empty path is none
// The scripting run time's CreateFolder: 58 when it exists already, 76 when its parent folder is missing.
void CreateFolder(const QString& path);
// Creates the folder and any missing parents; an existing folder is fine. 75 when a file stands in the way.
void CreateFolders(const QString& path);
// The scripting run time's CopyFile: a target ending in "/" names a folder to copy into under the source's name.
// Without overwrite an existing target raises 58 and is left alone; with it the target is replaced through a
// temporary file. 53 when the source is missing, 76 when the target folder is, 75 when the target is a folder.
void CopyFile(const QString& source, const QString& target, bool overwrite = false);
// Deletes a file (the language's Kill): 53 when it is missing.
void Kill(const QString& path);
std::optional<QDateTime> LastModified(const QString& path);
// The language's Dir(pattern, vbNormal): the name of the first plain file matching the last part of pattern
// ('*' and '?' allowed, letter case ignored as on the original platform), "" when none. Folders, hidden files
// (names starting with '.') and other non-files never count.
QString Dir(const QString& pattern);

// A text split into lines, each keeping its own line end ("\r\n", "\n", "\r", or "" for a last line without
// one), so that JoinLines gives back the text exactly.
struct TextLine {
  QString text;
  QString end;
};
QList<TextLine> SplitLines(const QString& text);
QString JoinLines(const QList<TextLine>& lines);

}  // namespace vb
