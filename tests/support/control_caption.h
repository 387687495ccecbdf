// A window's control by name and index (a negative index: no index), and the caption it shows whatever its kind,
// for the tables of a window's controls in its tests.
#pragma once

#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"

#include <gtest/gtest.h>

#include <QString>
#include <optional>

namespace vyxtest {

inline vb::forms::Control* controlNamed(const vb::forms::Form& form, const char* name, int index) {
  return form.find<vb::forms::Control>(QString::fromLatin1(name), index < 0 ? std::nullopt : std::optional<int>(index));
}

inline QString controlCaption(vb::forms::Control* ctl) {
  if (auto* b = dynamic_cast<vb::forms::CommandButton*>(ctl)) return b->Caption();
  if (auto* b = dynamic_cast<vb::forms::Label*>(ctl)) return b->Caption();
  if (auto* b = dynamic_cast<vb::forms::CheckBox*>(ctl)) return b->Caption();
  if (auto* b = dynamic_cast<vb::forms::OptionButton*>(ctl)) return b->Caption();
  if (auto* b = dynamic_cast<vb::forms::Frame*>(ctl)) return b->Caption();
  if (auto* b = dynamic_cast<vb::forms::Menu*>(ctl)) return b->Caption();
  return {};
}

// The control's caption (and its tool tip when `tip` is given) as a window's table of controls says.
inline void expectCaptionAndTip(vb::forms::Control* ctl, const char* caption, const char* tip) {
  EXPECT_EQ(controlCaption(ctl), QString::fromUtf8(caption));
  if (tip) {
    EXPECT_EQ(ctl->ToolTipText(), QString::fromUtf8(tip));
  }
}

}  // namespace vyxtest
