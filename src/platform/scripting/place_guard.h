// Records "<object> -> <procedure>" places as an exception passes through procedures, so the error routine can
// report the call chain without a try/catch in every function. Construction and the normal exit do not allocate.
#pragma once

#include <QString>

#include <exception>

namespace vb {

// The places an exception in flight has passed, innermost first. One trail per thread.
class PlaceTrail {
 public:
  static constexpr int kCapacity = 64;
  struct Entry {
    const char* place;  // "<object> -> <procedure>", a string literal
    int step;           // the explicit step a procedure set, 0 if none
    QString detail;     // run-time text some places append (a path, a key)
  };
  static int count() noexcept;
  static Entry at(int i) noexcept;  // 0 = innermost
  static void clear() noexcept;
  // Entries past the capacity are dropped.
  static void push(const char* place, int step, const QString& detail = {}) noexcept;
};

class PlaceGuard {
 public:
  explicit PlaceGuard(const char* place) noexcept : place_(place), pending_(std::uncaught_exceptions()) {}
  ~PlaceGuard() {
    if (std::uncaught_exceptions() > pending_) PlaceTrail::push(place_, step_, detail_);
  }
  PlaceGuard(const PlaceGuard&) = delete;
  PlaceGuard& operator=(const PlaceGuard&) = delete;

  // Marks the step a procedure has reached; the failure report shows it as the place's line.
  void step(int n) noexcept { step_ = n; }
  // Run-time text shown right after the place, such as " Path=<file>".
  void detail(const QString& text) { detail_ = text; }

 private:
  const char* place_;
  int pending_;
  int step_ = 0;
  QString detail_;
};

}  // namespace vb

// VB_PLACE("Mod_Ref -> Get_Pgm_Inf"); at the top of a procedure.
#define VB_PLACE(text) ::vb::PlaceGuard vbPlace_(text)
