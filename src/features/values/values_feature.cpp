#include "features/values/values_feature.h"

#include "core/analysis/mod_ref.h"
#include "features/values/frm_value.h"
#include "features/values/val_state.h"
#include "ui/framework/feature_registry.h"

namespace features::values {

void install() {
  Features::registerForm<Frm_Value>(QStringLiteral("Frm_Value"));
  // The window's options, selections and selection string belong to the store they were taken from.
  Mod_Ref::Add_View_Reset(QStringLiteral("Frm_Value"), [] { Mod_Value::reset(); });
}

}  // namespace features::values
