// The caption a window's control shows, whatever its kind, for the tables of a window's controls in its tests.
#pragma once

#include "platform/forms/basic_controls.h"

#include <QString>

namespace vyxtest {

inline QString controlCaption(vb::forms::Control* ctl) {
  if (auto* b = dynamic_cast<vb::forms::CommandButton*>(ctl)) return b->Caption();
  if (auto* b = dynamic_cast<vb::forms::Label*>(ctl)) return b->Caption();
  if (auto* b = dynamic_cast<vb::forms::CheckBox*>(ctl)) return b->Caption();
  if (auto* b = dynamic_cast<vb::forms::OptionButton*>(ctl)) return b->Caption();
  if (auto* b = dynamic_cast<vb::forms::Frame*>(ctl)) return b->Caption();
  if (auto* b = dynamic_cast<vb::forms::Menu*>(ctl)) return b->Caption();
  return {};
}

}  // namespace vyxtest
