// The number of the run-time error a step raises (0 when it raises none), and optionally its description.
#pragma once

#include "platform/scripting/vb_error.h"

#include <QString>
#include <functional>

inline int errorOf(const std::function<void()>& f, QString* description = nullptr) {
  try {
    f();
  } catch (const vb::Error& e) {
    if (description) *description = e.description();
    return e.number();
  }
  return 0;
}
