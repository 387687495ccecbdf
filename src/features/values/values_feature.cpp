#include "features/values/values_feature.h"

#include "core/analysis/mod_ref.h"
#include "core/services/srv_reset.h"
#include "features/values/frm_value.h"
#include "features/values/val_state.h"
#include "ui/framework/feature_registry.h"

namespace features::values {

namespace {

// The reset goes once into the store's chain; when the add-in is put back as a fresh process has it, which empties
// that chain, the next install chains it again.
bool chained = false;
const bool chainForgetAdded = Srv_Reset::add(+[] { chained = false; });

}  // namespace

void install() {
  Features::registerForm<Frm_Value>(QStringLiteral("Frm_Value"));
  // The window's options, selections and selection string belong to the store they were taken from.
  if (!chained) {
    chained = true;
    Mod_Ref::Add_View_Reset([] { Mod_Value::reset(); });
  }
}

}  // namespace features::values
