#include "platform/win32/error_sink.h"

#include "platform/scripting/vb_error.h"

#include <QDebug>

namespace win32 {

namespace {
ErrorSink& sink() {
  static ErrorSink s;
  return s;
}
}  // namespace

void setErrorSink(ErrorSink s) { sink() = std::move(s); }

void reportError(const QString& where, const QString& what) {
  if (sink()) {
    try {
      sink()(where, what);
      return;
    } catch (...) {
      // The error routine itself failed: fall back to the log rather than lose the report.
    }
  }
  qWarning().noquote() << where << ":" << what;
}

bool runGuarded(const QString& where, const std::function<void()>& callback) {
  try {
    callback();
    return true;
  } catch (const vb::Error& e) {
    reportError(where, QStringLiteral("%1 %2").arg(e.number()).arg(e.description()));
  } catch (const std::exception& e) {
    reportError(where, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    reportError(where, QStringLiteral("unknown exception"));
  }
  return false;
}

}  // namespace win32
