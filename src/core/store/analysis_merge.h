// Two copies of one project's analysis file written by two programs (two runs of the host on one project, two
// machines sharing a folder) made into one that loses neither's entries: the histories of both, each entry once,
// each copy's order kept; the analysis records (the "#" lines) of one of them whole, since they belong together.
#pragma once

#include <QByteArray>

#include <optional>

namespace store {

// Whose analysis records the merge keeps.
enum class StoreFrom { Ours, Theirs };

// ours, theirs: whole analysis files as written (code page 932, CR LF). Entries of both histories, the change
// history, the update stamps, the chart and control-structure histories, the word lists and the disabled-code blocks
// are kept: ours first where both hold one, theirs' own entries placed after the entry they followed in theirs. An
// update stamp both hold for one module or member keeps the later time. The folder-comparison and snapshot-folder
// lines are ours. Lists keep the lengths a save writes (777 words, 77 history entries). nullopt when theirs cannot be
// merged: it holds no "Ver7" line, or a record that the reader refuses (a key twice in a keyed history, a word list
// number out of range, a "#RIf" record too short). base: the history records both started from (HistoryRecords of
// the file as this program read it; "" when not known): an entry of theirs that was there already and that ours no
// longer holds was removed by this program (an update list cleared, say) and stays removed.
std::optional<QByteArray> MergeAnalysisFiles(const QByteArray& ours, const QByteArray& theirs, const QByteArray& base,
                                             StoreFrom store);
// The history records of a file (all but the analysis records), as a file of their own: small, kept as the base of a
// later merge.
QByteArray HistoryRecords(const QByteArray& file);

// A digest of the analysis records of a file ("" when it holds none): tells whether a program changed them.
QByteArray StoreRecordsDigest(const QByteArray& file);
// A digest of the whole file, to tell whether it changed on disk.
QByteArray FileDigest(const QByteArray& file);

}  // namespace store
