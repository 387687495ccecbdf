// The analysis store as text, so that two builds of the engine can be compared: every record of the store in
// order (as a hash), the reference texts, the keyed collections in their order, the class table, the counters
// and the registers a run leaves behind.
#pragma once

#include <QString>

namespace storedump {

// A stable 64-bit hash of the text (FNV-1a over its UTF-16 units), as 16 hex digits.
QString Hash(const QString& text);

// The store and the run's registers as they stand now, one line per item.
QString DumpStore();

// Loads the project (a .vbp or an Access export folder) and dumps the store after each step of a fixed scenario:
// a full analysis; a line of the middle module duplicated and that module re-analysed; a full check of the
// unchanged project; one module removed and another renamed, then a full check. Empty with `error` set when the
// project does not load.
QString DumpScenario(const QString& projectPath, QString* error = nullptr);

}  // namespace storedump
