// How the program brings its IDE up: placed in the work area and shown with the project's first module, then the
// start-up add-ins connected over it, as the programmer meets an IDE whose add-ins load after it appears.
#pragma once

#include <QRect>
#include <QStringList>

#include "host/ide/host_options.h"
#include "host/ide/host_window.h"

namespace host {

// Shows the IDE, then connects the add-ins the options name (and the registered ones unless turned off); returns
// one message per add-in that failed to connect.
QStringList startIde(HostWindow& ide, const HostOptions& options, const QRect& workArea);

}  // namespace host
