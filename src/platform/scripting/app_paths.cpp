#include "platform/scripting/app_paths.h"

#include "platform/scripting/path.h"
#include "platform/scripting/vb_error.h"

#include <QDir>

namespace vb {

QString DataRoot() {
  // Read on every call, not cached: each test sets its own XDG_DATA_HOME.
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = path::Join(QDir::homePath(), QStringLiteral(".local/share"));
  return path::Join(QDir::cleanPath(base), QStringLiteral("Morvane"));
}

QString DataFolder(const QString& editionId) {
  if (editionId.isEmpty() || editionId == u"." || editionId == u".." || path::HasSeparator(editionId) ||
      editionId.contains(u'\\'))
    throw Error(ErrBadFileName, {}, editionId);
  return path::Join(DataRoot(), editionId);
}

}  // namespace vb
