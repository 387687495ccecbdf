/*
 * Holds one process-wide record of version, title and location behind plain functions. The
 * location is worked out from the executable's path on first use, unless setLocation supplied it
 * before.
 */
#include "platform/forms/app.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vb::forms::App {

namespace {
struct State {
  int major = 0, minor = 0, revision = 0;
  QString title, path, exeName;
  bool located = false;
};
State& state() {
  static State s;
  return s;
}
void locate() {
  State& s = state();
  if (s.located) return;
  const QFileInfo exe(QCoreApplication::applicationFilePath());
  s.path = exe.absolutePath();
  s.exeName = exe.completeBaseName();
  s.located = true;
}
}  // namespace

int Major() { return state().major; }
int Minor() { return state().minor; }
int Revision() { return state().revision; }
void setVersion(int major, int minor, int revision) {
  state().major = major;
  state().minor = minor;
  state().revision = revision;
}
// Without a title of its own, the executable's base name stands in.
QString Title() { return state().title.isEmpty() ? EXEName() : state().title; }
void setTitle(const QString& title) { state().title = title; }
QString Path() {
  locate();
  return state().path;
}
QString EXEName() {
  locate();
  return state().exeName;
}
void setLocation(const QString& path, const QString& exeName) {
  state().path = path;
  state().exeName = exeName;
  state().located = true;
}
// Clears located too, so the next Path or EXEName asks the executable again.
void reset() { state() = State{}; }

}  // namespace vb::forms::App
