// A window of the add-in for the benchmarks that time one: the framework readied once, the window loaded and shown
// at a usual size before the clock runs, each run skipped where the project or the caret's place is missing, and
// the main that keeps its picture.
#pragma once

#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "platform/forms/form.h"
#include "support/analysed_project.h"
#include "support/gui_main.h"
#include "ui/framework/mod_form.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <functional>

namespace benchgen {

// The first call readies the window framework for the benchmarks: system message boxes answer OK at once, and the
// framework's links and the window's feature (`install`) are in place.
inline void installOnce(const std::function<void()>& install) {
  static bool done = false;
  if (done) return;
  done = true;
  Srv_Links::systemMessageBox = [](qintptr, const QString&, const QString&, int) { return 1; };
  Mod_Form::installLinks();
  install();
}

// A window of the add-in, loaded and shown at a usual size (twips) the first time, as a user has it.
template <class F>
F& shownWindow(const QString& name, int width, int height) {
  static bool shown = false;
  auto& f = vb::forms::Forms::Get<F>(name);
  if (!shown) {
    shown = true;
    f.Move(0, 0, width, height);
    f.Show();
    QCoreApplication::processEvents();
  }
  return f;
}

// Whether a run over the project `p` can go on: the project loaded and `placeCaret` put the caret where the run
// needs it; else the run is skipped with the project's error, or `noPlace`.
inline bool readyToRun(benchmark::State& state, const AnalysedProject& p, const std::function<bool()>& placeCaret,
                       const char* noPlace) {
  if (p.error.isEmpty() && placeCaret()) return true;
  state.SkipWithError(p.error.isEmpty() ? noPlace : p.error.toUtf8().constData());
  return false;
}

// The main of the benchmarks of the window `form`: once they are done, its picture is kept as `picture`
// (keepPicture), the windows are closed and the IDE is let go of.
inline int runWindowBenchmarks(int argc, char** argv, const QString& form, const QString& picture) {
  return runInApplication(argc, argv, [&] {
    keepPicture(form, picture);
    vb::forms::Forms::reset();
    Mod_Main::MMn_VBEOb = nullptr;
  });
}

}  // namespace benchgen
