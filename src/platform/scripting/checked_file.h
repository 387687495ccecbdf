// The one way in and out for files whose names come from data (a project, a settings field, a folder's listing)
// rather than from the user's own typing: read only when they are regular files no larger than their kind can be,
// written never through a link that leads out of the folder they belong to.
#pragma once

#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_file.h"

#include <QByteArray>
#include <QString>

namespace vb {

// Refusals raise vb::Error with the path as its source and a description that names the file: 75 a folder, a
// device, a pipe or a link loop where a file was expected, 7 a file larger than maxBytes, 70 a link leading out of
// the file's folder. A missing file, a missing folder and refused access raise 53, 76 and 70 as the whole-file
// helpers do, so a caller can still tell "no file yet" from a refusal.

// Reads at most maxBytes (plus one, to see a file that runs on past its size) and never blocks on a pipe.
QByteArray ReadCheckedFile(const QString& path, qint64 maxBytes);
TextFile ReadCheckedText(const QString& path, qint64 maxBytes, TextEncoding assume = TextEncoding::Cp932);
// Refuses what ReadCheckedFile refuses, without reading: for readers that read some other way (a zip library, an
// outside program).
void CheckReadTarget(const QString& path, qint64 maxBytes);

// What a write does with a link standing at the path. WithinFolder: one that leads to a file of the path's own
// folder is written through (a file kept under another name beside it). NoLink: no link is, for a file known by its
// own name only (a project's analysis file), which a link would turn into a write over some other file of the
// folder; the write is refused with 70, naming the link, and neither the link nor what it leads to is changed.
enum class LinkRule { WithinFolder, NoLink };

// Refuses a path that is a link leading out of its own folder (or round in a loop, or any link under NoLink), or
// that names something other than a regular file; a missing file is fine. For writers that write some other way
// than WriteCheckedFile.
void CheckWriteTarget(const QString& path, LinkRule links = LinkRule::WithinFolder);
// CheckWriteTarget, then the checked whole-file write (WriteAllBytes). Under NoLink the new file is renamed over
// the name itself, so a link put there after the check is replaced, never written through.
void WriteCheckedFile(const QString& path, const QByteArray& bytes, LinkRule links = LinkRule::WithinFolder);
// Appends to the end of the file (a log's way), after CheckWriteTarget.
void AppendCheckedFile(const QString& path, const QByteArray& bytes);
// An overwriting copy: the source read as ReadCheckedFile reads, the target written as WriteCheckedFile writes.
void CopyCheckedFile(const QString& source, const QString& target, qint64 maxBytes,
                     LinkRule links = LinkRule::WithinFolder);

// True for the refusals above, and for a full disk (61, WriteError), whose description names the file; false for the
// standard file errors.
bool IsRefusal(const Error& e);

// Names a folder's listing gives that are not valid UTF-8 (a name in code page 932 unpacked on a UTF-8 system):
// PathFromNative keeps each such byte as a reserved character (U+F700 + byte), so the path is read and written by
// these helpers under its very bytes; NativePath gives them back. Valid UTF-8 names decode as usual.
QString PathFromNative(const QByteArray& native);
QByteArray NativePath(const QString& path);
// The path for a message: kept bytes shown as \xNN.
QString ShownPath(const QString& path);

// Copies kept aside beside a file, by KeepDamaged and KeepUnsaved: only the newest kKeptCopies of each kind stay.
// The oldest go, each removed as a file or a link, never followed, so a file damaged again and again (or swapped
// under its reader in a loop), or saves failing again and again, do not fill its folder.
constexpr int kKeptCopies = 5;
// Moves a file that could not be read whole out of the way, under its name with ".damaged" (".damaged2" ... when
// kept copies are there already, never over one), so that what it held is not written over. The new name, or ""
// when it is no regular file or cannot be moved.
QString KeepDamaged(const QString& path);
// Writes what a save could not write to the file (another program holds it, or saved what cannot be merged) under
// its name with ".unsaved" (".unsaved2" ... when copies are kept there already): made new, never over one nor
// through a link standing at the name, so another program keeping its own at the same moment keeps it too. The new
// name, or "" when it cannot be written (nothing is left of it then).
QString KeepUnsaved(const QString& path, const QByteArray& bytes);

}  // namespace vb
