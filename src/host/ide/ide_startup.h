// How the program brings its IDE up: placed in the work area and shown with the project's first module, then the
// start-up add-ins connected over it, as the programmer meets an IDE whose add-ins load after it appears.
#pragma once

#include <QRect>
#include <QStringList>

#include "host/ide/host_options.h"
#include "host/ide/host_window.h"

namespace host {

// Shows the IDE, then connects the add-ins the options name (and the registered ones unless turned off); returns
// one message per add-in that failed to connect. What the user clicks and types from the IDE's showing on waits,
// under the busy pointer, until finishStartup.
QStringList startIde(HostWindow& ide, const HostOptions& options, const QRect& workArea);

// The IDE is up: OnStartupComplete to the add-ins, then, once they hear the input (an add-in's message hook in place,
// a few seconds at most), the input made while the IDE started is handed on in its order.
void finishStartup(HostWindow& ide);

}  // namespace host
