// The command line of the host program and where its project comes from: the given project, or a fresh copy of
// the bundled sample of the flavour (so running the program never changes the repository's files).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "host/ide/host_window.h"

namespace host {

struct HostOptions {
  Flavour flavour = Flavour::Access;
  QString project;          // "" = the bundled sample
  QStringList addIns;       // ProgIDs or library paths to connect at start-up (--addin)
  bool discoverAddIns = true;  // connect the registered add-ins (--no-addins turns it off)
  int codePage = 932;       // the code page of the project's own files (--codepage N)
  QString error;            // "" when the command line was understood
};

HostOptions parseHostOptions(const QStringList& arguments);
// main's arguments (after the application has taken its own) as parseHostOptions reads them, each by its own bytes:
// a project path that is no UTF-8 (a folder named in code page 932 or Latin-1 bytes) keeps them (vb::PathFromNative),
// where the application's list turns each such byte into U+FFFD and names a folder that does not exist.
QStringList commandLineArguments(int argc, const char* const* argv);
QString hostUsage();

// The bundled samples folder: searched upward from the program's folder, then the source folder it was built from.
QString findSamplesFolder(const QString& programFolder, const QString& sourceFolder = QString());
// The working copy of the flavour's sample (samples/access, or samples/vb6 and its .vbp) in a folder under base,
// made on first use and opened again later with the user's changes; returns the project path to open (the folder,
// or the .vbp); nullopt with the reason in *error.
std::optional<QString> copySample(const QString& samplesFolder, Flavour flavour, const QString& base, QString* error);

}  // namespace host
