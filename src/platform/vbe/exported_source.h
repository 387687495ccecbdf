// Loading a project from the exported source files that VB programmers keep in version control, and saving it
// back: a VB6 project (.vbp with the .bas/.cls/.frm/.ctl/.dob/.pag/.dsr files it names) or a folder exported from
// the Access editor (.bas, .cls, forms and reports as Access's text export, alone or as .form/.report beside a
// .cls). File headers, designer blocks and Attribute lines are kept aside exactly as read and put back on save;
// every file is written back in the encoding it was read in, each unchanged line from the bytes it was read from
// (with its own line end), so an unchanged project saves back byte for byte.
//
// Files without a byte-order mark are judged by the house's detector (UTF-8, UTF-16LE, or the project's code page,
// 932 unless the host says otherwise). Bytes that are not valid in a file's encoding load as reserved characters
// that save back as the same bytes, with one notice per file.
//
// An Access export folder may lie in sub-folders (modules/, forms/, reports/ ...); files that are not VB source
// are passed over. A form or report without code behind it is no VBComponent: the project keeps it apart
// (VBProject::codelessDocuments) so the host can list and design it and every copy carries it.
//
// An Access export folder may hold a "project.txt" with "Name=<project>" and "Database=<file name>" lines; the
// project's FileName is that database file inside the folder, else "<folder name>.accdb" there.
#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "platform/vbe/vb_project.h"

namespace vbe {

struct LoadResult {
  std::unique_ptr<VBProject> project;  // nullptr only when nothing could be loaded at all
  QStringList problems;                // "<file>:<line>: <what>", one per file that could not be read
  QStringList notices;                 // "<file>:<line>: <what>", one per file that loaded with something to say
};

// The largest file the loader reads; anything larger (or a device, a pipe) is refused with a problem.
constexpr qint64 kMaxSourceFileBytes = 64 * 1024 * 1024;
// A file of that many bytes is one the loader reads back, so one a save writes: a module's file larger than that is
// refused by the save, and the module keeps its edits unsaved.
inline bool fitsSourceFile(qint64 bytes) { return bytes <= kMaxSourceFileBytes; }

// path: a .vbp file or an Access export folder. codePage: the code page of files without a byte-order mark that
// are neither UTF-8 nor UTF-16LE.
LoadResult loadProject(const QString& path, int codePage = 932);

// A file of the project that another program changed, or removed, since the project last read or wrote it.
struct ChangedFile {
  QString path;       // absolute
  QByteArray digest;  // of the file as found then ("" when it was gone)
};

// What a save does with the files it would write that another program changed since: ask first (nothing is
// written), keep theirs (the file stays as it is; its module keeps its edits, unsaved, and the next save asks
// again) or overwrite them with ours.
enum class TheirChanges { Ask, Keep, Overwrite };
struct SaveChoice {
  TheirChanges theirs = TheirChanges::Ask;
  std::vector<ChangedFile> asked;  // the files the answer was given for, as they were then; a file changed again
                                   // since, or another file changed meanwhile, is asked about anew
};

struct SaveResult {
  bool ok = true;
  QStringList problems;  // files that could not be written; every other file is written
  QStringList written;   // absolute paths of the files written
  // Files to write that another program changed and the choice does not cover: nothing was written.
  std::vector<ChangedFile> changedOnDisk;
  QStringList keptTheirs;  // files left as the other program wrote them (their modules' edits stay unsaved)
};

// Writes back the files of changed components (and the .vbp when components were added, removed or renamed; an
// Access form's design file when its design changed); a file whose bytes would be those it had is left alone.
// A new component gets a file beside the project. Each file is written to a temporary file and renamed over
// the old one. A file another program changed since it was read or last saved (by content, not by its time) is
// written only as the choice says. The whole save holds the project's save lock (saveLockPath): while another
// program holds it, nothing is written; a lock left by a process that has ended is taken over (or, when it cannot be,
// being another user's, the problem says that its process is no longer running and how to remove it).
SaveResult saveProject(VBProject& project, const SaveChoice& choice = {});
// The size in bytes of the component's file as a save writes it (its header, its code with the attribute lines, in
// the encoding and line ends it was read in; a new component's in the project's code page) when that is more than a
// save writes (fitsSourceFile); nullopt when the file fits. With `code`: the size once those lines stand in place of
// the module's code lines, for a change before it is made.
std::optional<qint64> oversizedSourceFile(const VBComponent& c);
std::optional<qint64> oversizedSourceFile(const VBComponent& c, const QStringList& code);
// The lock file a save of the project takes, beside the project's file.
QString saveLockPath(const VBProject& project);
// The same lock, for the project whose file (the .vbp, or the database file in an Access export folder) is given.
QString saveLockPath(const QString& projectFile);

// A save lock (saveLockPath), held while the object lives once taken. A save of the project takes it, and so does a
// save of any other file beside it that two programs may write at once. QLockFile names its file in UTF-8, which
// cannot name a folder whose name is no UTF-8 (a project unpacked in code page 932 or Latin-1 bytes): such a folder
// is reached through a handle of it, held open while the lock lives (/proc/self/fd/N). The lock's own name is the
// UTF-8 QLockFile makes of it, as every save makes it.
class SaveLock {
 public:
  explicit SaveLock(const QString& path);
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // Takes the lock, waiting up to waitMs for another program to let it go; "" when taken, else the problem ("<file>:
  // <what>"), naming owner (the file whose save the lock guards) or the lock. A lock left by a process that has
  // ended is taken over (or, when it cannot be, being another user's, the problem says that its process is no longer
  // running and how to remove it).
  QString take(const QString& owner, int waitMs = 0);
  const QString& path() const { return path_; }  // as the user finds it

 private:
  QString path_;
  int folderHandle_ = -1;
  std::optional<QLockFile> lock_;
};
// Writes every file of the project into another folder (same relative names), changed or not, with the binary
// companions (.frx, .ctx, ...) beside them; the project keeps its own files.
SaveResult saveProjectCopy(const VBProject& project, const QString& folder);

// Reading and writing one text file in the encodings the host's exports use.
struct DecodedText {
  QStringList lines;
  TextFormat format;
  QString error;         // "" when read; else what went wrong
  int errorLine = 0;
  int invalidLine = 0;   // the first line holding bytes not valid in the encoding (kept as reserved characters)
};
DecodedText decodeText(const QByteArray& bytes, int codePage = 932);
// unencodableLine (when given) gets the first line the encoding cannot hold (written with "?"), or 0.
QByteArray encodeText(const QStringList& lines, const TextFormat& format, int* unencodableLine = nullptr);
// "code page 932", "UTF-8", "UTF-16LE".
QString encodingName(const TextFormat& format);

}  // namespace vbe
