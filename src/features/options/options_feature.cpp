/*
 * Files each dialog class in the feature registry under a string key that is identical to the
 * class name.
 */
#include "features/options/options_feature.h"

#include "features/options/frm_option.h"
#include "ui/framework/feature_registry.h"

namespace features::options {

void install() {
  Features::registerForm<Frm_Option>(QStringLiteral("Frm_Option"));
  Features::registerForm<Frm_Mouse>(QStringLiteral("Frm_Mouse"));
  Features::registerForm<Frm_Version>(QStringLiteral("Frm_Version"));
}

}  // namespace features::options
