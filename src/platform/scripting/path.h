// The one path helper of the system: every split, join and test of a path goes through it, with '/' as the
// separator (where the original worked with "\").
#pragma once

#include <QString>

namespace vb::path {

inline constexpr QChar kSeparator = u'/';

// folder + "/" + name, with exactly one separator between; an empty folder gives name, an empty name folder.
QString Join(const QString& folder, const QString& name);
template <typename... Rest>
QString Join(const QString& folder, const QString& name, const Rest&... rest) {
  return Join(Join(folder, name), rest...);
}

// True when the path holds a separator (a bare name, such as an unsaved project's, holds none).
bool HasSeparator(const QString& path);
// True when the name can only name an entry of the folder it is joined to: not empty, not "." or "..", and
// without a separator of this platform or the original's ("\") or a NUL, so no name from a file climbs out.
bool IsPlainName(const QString& name);
// The part before the last separator ("" when there is none; "/" for a name right under the root).
QString Folder(const QString& path);
// The part after the last separator (the whole path when there is none).
QString FileName(const QString& path);
// The extension of the file name without its point, "" when it has none ("a.b/c" has none, ".profile" none).
QString Extension(const QString& path);
// The file name without its extension.
QString BaseName(const QString& path);
// The path with its extension replaced by ext (given without the point; empty ext drops the extension).
QString WithExtension(const QString& path, const QString& ext);
// A path written with "\" (as in a project file written on the original platform) in this system's form.
QString FromBackslashes(const QString& path);

}  // namespace vb::path
