#include "core/services/srv_reset.h"

#include <vector>

namespace Srv_Reset {

namespace {

struct Entry {
  void (*reset)();
  Stage stage;
};

// Built on first use: registrations run during static initialisation, in no fixed order between files.
std::vector<Entry>& entries() {
  static std::vector<Entry> all;
  return all;
}

}  // namespace

bool add(void (*reset)(), Stage stage) {
  for (const Entry& e : entries())
    if (e.reset == reset) return true;
  entries().push_back({reset, stage});
  return true;
}

void resetAll() {
  for (Stage stage : {Stage::Activity, Stage::State, Stage::Links})
    for (const Entry& e : entries())
      if (e.stage == stage) e.reset();
}

}  // namespace Srv_Reset
