// Where the window system reports a failure it caught so that it can keep running: a timer callback or a hook
// procedure that threw. The program registers its error routine here; by default the report goes to qWarning.
#pragma once

#include <QString>

#include <functional>

namespace win32 {

using ErrorSink = std::function<void(const QString& where, const QString& what)>;

void setErrorSink(ErrorSink sink);  // an empty sink restores the default
void reportError(const QString& where, const QString& what);
// Runs a callback of the add-in; an exception it throws is reported, never passed on.
bool runGuarded(const QString& where, const std::function<void()>& callback);

}  // namespace win32
