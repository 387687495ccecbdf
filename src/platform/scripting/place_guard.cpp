/*
 * Keeps a fixed-size list per thread, filled in the order of the pushes and held until it is
 * cleared.
 */
#include "platform/scripting/place_guard.h"

namespace vb {
namespace {
thread_local PlaceTrail::Entry trail[PlaceTrail::kCapacity];
thread_local int trailCount = 0;
}  // namespace

int PlaceTrail::count() noexcept { return trailCount; }

PlaceTrail::Entry PlaceTrail::at(int i) noexcept {
  if (i < 0 || i >= trailCount) return {"", 0, {}};
  return trail[i];
}

// Only the count is reset; old entries keep their detail text until overwritten.
void PlaceTrail::clear() noexcept { trailCount = 0; }

void PlaceTrail::push(const char* place, int step, const QString& detail) noexcept {
  if (trailCount < kCapacity) trail[trailCount++] = {place, step, detail};
}

}  // namespace vb
