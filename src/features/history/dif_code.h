// Code snapshots and their comparison: the module text that is saved and compared, the snapshot file names, the
// line diff of one module grouped into runs of one kind, member and consecutive lines (DifRec records), and the
// rows of the code-diff view built and sorted from those records (DifRow records).
#pragma once

#include "platform/com/com_types.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Dif {

// The text of code lines as snapshots hold it: numeric labels removed, blank lines emptied, each line ended by
// CR LF, trailing empty lines dropped (all-empty lines give one CR LF, no lines give "").
QString Mdl_Text(const QStringList& lines);
// The module text of a component of the active project (empty when it has no code module).
QString Set_Mdl_Cod(const QString& component);
// The snapshot file extension of a host component type.
QString Set_Mdl_PFx(int componentType);
// The snapshot file of a component in a folder, the folder's text cut of spaces only.
QString Snapshot_Path(const QString& folder, const QString& component, int componentType);

// The member key of each snapshot line of a deleted row, found by a scan of the snapshot text that moves forward
// with the line numbers asked for.
class MemberScan {
 public:
  explicit MemberScan(const QString& snapshot);
  QString Get_MNm_Cod(int line);  // the member key of the snapshot's line (lines asked in rising order)

 private:
  QStringList lines_;  // entry k is line k; entry 0 is empty
  int pos_ = 0;
  QString last_ = QStringLiteral("%Declare");
};

// The DifRec records of one module from the diff table of the snapshot (old) and the module text (new).
// memberOfLine gives the member key of a line of the current code. dspAD cuts runs of added or deleted lines
// after that many lines (0: never).
QStringList Dif_Records(const QString& module, const com::StringArray2D& table, const QString& snapshot, int dspAD,
                        const std::function<QString(int line)>& memberOfLine);
// The diff table of two texts through the line-diff library, created by its class identifier. Raises vb::Error
// when the library is not registered or cannot be created.
com::StringArray2D Quell(const QString& oldText, const QString& newText, int p1, int p2, int p3);

// The 12 fields of a DifRec.
struct DifRec {
  QString module, member, run, position, slot, line, type, text, old;
  int changedWidth = 0, deletedWidth = 0, leastIndent = 9999;
  static DifRec parse(const QString& record);
};

// Builds the sorted rows of the view: module order (module headings, the caret's module and procedure first) or
// last-change order (newest change first); aboveBelow adds the former version of a changed line as a row of its
// own. stampOf gives a member's last-change stamp ("YYMMDDHHMMSS", empty when none) by qualified key.
QStringList Srt_Dif_Inf(const QStringList& records, bool moduleOrder, bool aboveBelow, const QString& caretModule,
                        const QString& caretMember, const std::function<QString(const QString& key)>& stampOf);

// One DifRow split into its fields.
struct DifRow {
  QString key, kind;
  DifRec rec;
  QString stamp;
  static DifRow parse(const QString& row);
};

// The view's line of a row and back: module order leaves row 0 undrawn.
inline int Row_Of_Line(int line, bool moduleOrder) { return moduleOrder ? line + 1 : line; }

}  // namespace Dif
