/*
 * Turns the command line into options and settles which project folder the host opens. Raw
 * arguments become strings through commandLineArguments, which parseHostOptions reads into a
 * HostOptions; an empty project there stands for the sample, which findSamplesFolder locates and
 * copySample turns into a working copy. No state is shared between the functions: failures travel
 * back in the error field, an empty string or nullopt with a message.
 */
#include "host/ide/host_options.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/scripting/checked_file.h"
#include "platform/scripting/code_page.h"

namespace host {

QString hostUsage() {
  return QStringLiteral("usage: vyx [--host access|vb6] [--addin PROGID|LIBRARY]... [--no-addins] [--codepage N] "
                        "[PROJECT]\n"
                        "PROJECT is a .vbp file or a folder exported from the Access editor; without one a copy of "
                        "the bundled sample opens.\n"
                        "--codepage N reads and writes the project's files in code page N (default 932), e.g. 1252 "
                        "for a Western project; files with a byte-order mark, UTF-8 and UTF-16 files are found "
                        "as they are.");
}

// Reading starts at index 1, past the program's name, and stops at the first error, so a result
// with error set holds only what came before it. A repeated --host or --codepage overrides the
// earlier one, while --addin accumulates.
HostOptions parseHostOptions(const QStringList& arguments) {
  HostOptions o;
  bool flavourGiven = false;
  for (int i = 1; i < arguments.size(); ++i) {
    const QString a = arguments.at(i);
    if (a == u"--host" || a.startsWith(QLatin1String("--host="))) {
      // "--host=" is 7 characters, so mid(7) leaves the value. In the two-word form value(++i)
      // yields "" past the end of the list, so a trailing --host ends in the error below instead
      // of an out-of-range read.
      const QString v = a.startsWith(QLatin1String("--host=")) ? a.mid(7) : arguments.value(++i);
      if (v.compare(QLatin1String("access"), Qt::CaseInsensitive) == 0) o.flavour = Flavour::Access;
      else if (v.compare(QLatin1String("vb6"), Qt::CaseInsensitive) == 0) o.flavour = Flavour::Vb6;
      else o.error = QStringLiteral("--host takes access or vb6, not '%1'").arg(v);
      flavourGiven = true;
    } else if (a == u"--addin") {
      if (i + 1 >= arguments.size()) o.error = QStringLiteral("--addin needs a ProgID or a library path");
      else o.addIns << arguments.at(++i);
    } else if (a == u"--codepage" || a.startsWith(QLatin1String("--codepage="))) {
      const QString v = a.startsWith(QLatin1String("--codepage=")) ? a.mid(11) : arguments.value(++i);
      bool ok = false;
      const int cp = v.toInt(&ok);
      if (!ok || !vb::CodePageSupported(cp)) o.error = QStringLiteral("--codepage takes a code page number such as 932 or 1252, not '%1'").arg(v);
      else o.codePage = cp;
    } else if (a == u"--no-addins") {
      o.discoverAddIns = false;
    } else if (a.startsWith(u'-')) {
      // Reached by "--addin=X" too, as --addin takes its value only as the next argument.
      o.error = QStringLiteral("unknown option '%1'").arg(a);
    } else if (o.project.isEmpty()) {
      o.project = a;
    } else {
      o.error = QStringLiteral("only one project can be opened");
    }
    if (!o.error.isEmpty()) return o;
  }
  // A .vbp given without --host opens in the VB6 flavour.
  if (!flavourGiven && o.project.endsWith(QLatin1String(".vbp"), Qt::CaseInsensitive)) o.flavour = Flavour::Vb6;
  return o;
}

QStringList commandLineArguments(int argc, const char* const* argv) {
  QStringList out;
  for (int i = 0; i < argc && argv[i]; ++i) out << vb::PathFromNative(QByteArray(argv[i]));
  return out;
}

QString findSamplesFolder(const QString& programFolder, const QString& sourceFolder) {
  // Climbs one folder at a time until cdUp fails at the root: from /a/b/bin it tries
  // /a/b/bin/samples/access, then /a/b/samples/access, and so on. The access subfolder is the
  // test, but its parent is returned.
  for (QDir d(programFolder); ; ) {
    if (QFileInfo(d.filePath(QStringLiteral("samples/access"))).isDir()) return d.filePath(QStringLiteral("samples"));
    if (!d.cdUp()) break;
  }
  const QString baked = sourceFolder + QStringLiteral("/samples");
  // Without the empty check, an empty sourceFolder would probe /samples at the file system's root.
  if (!sourceFolder.isEmpty() && QFileInfo(baked + QStringLiteral("/access")).isDir()) return baked;
  return QString();
}

// error is written without a null check, so callers must pass a valid pointer.
std::optional<QString> copySample(const QString& samplesFolder, Flavour flavour, const QString& base, QString* error) {
  const QString sub = flavour == Flavour::Vb6 ? QStringLiteral("vb6") : QStringLiteral("access");
  const QDir from(samplesFolder + u'/' + sub);
  if (!from.exists()) {
    *error = QStringLiteral("the bundled sample %1 is missing").arg(from.path());
    return std::nullopt;
  }
  // One working copy per sample: a later run opens it again with the user's changes, and copies pile up nowhere.
  const QString to = base + QStringLiteral("/vyx-sample-%1").arg(sub);
  // Empty when the sample has no top-level .vbp; a VB6 copy is then never reused directly and goes
  // through the loop below, which adds only absent files.
  const QString vbpName = QDir(from).entryList({QStringLiteral("*.vbp")}, QDir::Files).value(0);
  if (QDir(to).exists() && !QDir(to).isEmpty()) {
    if (flavour == Flavour::Vb6 && !vbpName.isEmpty() && QFileInfo::exists(to + u'/' + vbpName)) return to + u'/' + vbpName;
    if (flavour != Flavour::Vb6) return to;
  }
  QString vbp;
  QDirIterator it(from.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString rel = from.relativeFilePath(file);
    const QString target = to + u'/' + rel;
    if (QFileInfo::exists(target)) continue;  // never overwrite what the user changed
    // The folder must come first, since QFile::copy creates none.
    if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target)) {
      *error = QStringLiteral("cannot copy the sample to %1").arg(target);
      return std::nullopt;
    }
    // QFile::copy carries the source's permissions over, so a read-only sample would give a copy
    // the user could not save.
    QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    if (rel.endsWith(QLatin1String(".vbp"), Qt::CaseInsensitive) && !rel.contains(u'/')) vbp = target;
  }
  return flavour == Flavour::Vb6 && !vbp.isEmpty() ? vbp : to;
}

}  // namespace host
