/*
 * Turns the differences between two texts of a module into display rows. Mdl_Text brings module
 * lines into one comparable form, and Quell has a COM object compare two texts and answers a table
 * of the type Dif_Records takes. Dif_Records walks such a table, gathers neighbouring rows into
 * numbered runs and writes one tab-separated record of twelve fields per kept row. Srt_Dif_Inf
 * puts a sort key and a row kind in front of those records, appends a stamp, adds heading rows and
 * sorts the result as plain text. DifRec and DifRow split the strings again by field position, so
 * writers and parsers must change together.
 */
#include "features/history/dif_code.h"

#include "core/services/error_routine.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "diff/quell_interface.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_object.h"
#include "platform/scripting/path.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/vb_component.h"

#include <algorithm>
#include <vector>

namespace Dif {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Replaces the text of the first row beyond the display limit of a run.
const QString kCut = QStringLiteral("↓以下表示省略");
// Joins a module key to the member part of a sort key: below every name character, above TAB, so a module's
// separator and heading rows come first and a module never sorts inside another whose name it begins.
const QChar kJoin = QChar(0x0B);

int leadingBlanks(const QString& s) {
  int n = 0;
  while (n < s.size() && s.at(n) == QLatin1Char(' ')) ++n;
  return n;
}

}  // namespace

// Each line ends in CR LF and lines of mere blanks become empty, so differences in blank lines'
// spacing vanish. The blank test follows Del_Label, so a line that it empties counts as blank too.
// The loop works on copies, leaving the caller's list alone.
QString Mdl_Text(const QStringList& lines) {
  QString buf;
  for (QString line : lines) {
    Del_Label(line);
    if (vb::Trim(line).isEmpty()) line.clear();
    buf += line;
    buf += kCrLf;
  }
  if (buf.isEmpty()) return buf;
  // 1-based position of the last character before the final CR LF; an LF there means an empty last line.
  int pos = int(buf.size()) - 2;
  while (pos > 0 && buf.at(pos - 1) == QLatin1Char('\n')) pos -= 2;
  // Trailing empty lines go, but one CR LF stays: "a" and two empty lines make 7 characters, pos
  // falls from 5 to 3 to 1, and 3 characters remain. A list of nothing but empty lines yields a
  // single CR LF.
  return buf.left(pos + 2);
}

// An unknown component, or one without a code module, gives an empty string, just as a module
// without lines does.
QString Set_Mdl_Cod(const QString& component) {
  VB_PLACE("Mod_Sub -> Set_Mdl_Cod");
  vbe::VBComponent* c = Srv_Cmp_Of(component);
  if (!c || !c->CodeModule()) return QString();
  return Mdl_Text(c->CodeModule()->lineList());
}

QString Set_Mdl_PFx(int componentType) {
  switch (componentType) {
    case 1: return QStringLiteral(".bas");
    case 2: return QStringLiteral(".cls");
    case 3:
    case 5: return QStringLiteral(".frm");
    case 8: return QStringLiteral(".ctl");
    case 9: return QStringLiteral(".dob");
    case 11: return QStringLiteral(".dsr");
    default: return QStringLiteral(".cls");
  }
}

QString Snapshot_Path(const QString& folder, const QString& component, int componentType) {
  // Only spaces are cut, as the window's tests of the folder cut them: other blanks belong to the folder's name.
  return vb::path::Join(vb::Trim(folder), component + Set_Mdl_PFx(componentType));
}

// The CR LF put in front fills index 0 with an empty entry, so that line number n is found at
// index n.
MemberScan::MemberScan(const QString& snapshot) { lines_ = (kCrLf + snapshot).split(kCrLf); }

// Reads forward only: pos_ and last_ survive between calls, so line numbers must not decrease from
// call to call. A smaller number answers the member found last, and a number past the end stops at
// the last line. A member holds until the next declaration, including the lines between the two.
QString MemberScan::Get_MNm_Cod(int line) {
  while (pos_ < line && pos_ < int(lines_.size()) - 1) {
    ++pos_;
    const QString& text = lines_.at(pos_);
    if (vb::Trim(text).startsWith(QLatin1Char('\''))) continue;
    // The added blank lets a declaration that starts in column one match the words below, which
    // need a blank on both sides. "End Sub" at the end of a line has none after it and does not
    // match.
    const QString s = QLatin1Char(' ') + text;
    int start = -1;
    QString kind;
    for (const QString& word : {QStringLiteral(" Sub "), QStringLiteral(" Function "), QStringLiteral(" Property ")}) {
      const int at = int(s.indexOf(word));
      if (at < 0) continue;
      start = at + int(word.size());
      if (word == QLatin1String(" Property ")) {
        // "Property Get Foo(" gives kind "Get"; skipping 4 characters passes it and its blank, and
        // the member becomes "Foo(Get)". This keeps the accessors of one property apart.
        kind = s.mid(start, 3);
        start += 4;
      }
      break;
    }
    if (start < 0) continue;
    const int paren = int(s.indexOf(QLatin1Char('('), start));
    if (paren <= start) continue;
    const QString name = vb::Trim(s.mid(start, paren - start));
    if (name.isEmpty()) continue;
    last_ = kind.isEmpty() ? name : name + QLatin1Char('(') + kind + QLatin1Char(')');
  }
  return last_;
}

QStringList Dif_Records(const QString& module, const com::StringArray2D& table, const QString& snapshot, int dspAD,
                        const std::function<QString(int line)>& memberOfLine) {
  // For DEL, line and text come from the old side; otherwise they come from the new side. The old
  // text is filled for UPD alone.
  struct Entry {
    QString type;
    int line = 0;
    QString text, old, member;
  };
  QStringList out;
  std::vector<Entry> buf;
  buf.reserve(100);
  int run = 0;
  // Writes the gathered run and empties the buffer. The maxima and the least indent are known only
  // after the first loop, and every record of the run carries them, hence the second loop. An
  // empty buffer uses up no run number.
  const auto close = [&] {
    if (buf.empty()) return;
    int changed = 0, deleted = 0, least = 9999, addDel = 0;
    size_t processed = 0;
    for (Entry& e : buf) {
      ++processed;
      const int bytes = vb::LenB932(e.text);
      if (e.type == QLatin1String("UPD")) changed = std::max(changed, bytes);
      if (e.type == QLatin1String("DEL")) deleted = std::max(deleted, bytes);
      // Only UPD entries have an old text, so runs of other types keep 9999 as their least indent.
      if (!vb::Trim(e.old).isEmpty()) least = std::min(least, leadingBlanks(e.old));
      if (e.type != QLatin1String("UPD")) {
        ++addDel;
        // With dspAD 3, a run of ten added rows gives four records: three with their text and the
        // fourth with the cut mark. The rest is dropped because processed stops there. Zero or
        // less means no limit.
        if (dspAD > 0 && addDel > dspAD) {
          e.text = kCut;
          break;
        }
      }
    }
    ++run;
    for (size_t k = 0; k < processed; ++k) {
      const Entry& e = buf[k];
      out << QStringList{module,
                         e.member,
                         vb::Format(run, QStringLiteral("00000")),
                         vb::Format(int(k + 1), QStringLiteral("0000")),
                         QStringLiteral("~~"),
                         QString::number(e.line),
                         e.type,
                         e.text,
                         e.old,
                         QString::number(changed),
                         QString::number(deleted),
                         QString::number(least)}
                 .join(QLatin1Char('\t'));
    }
    buf.clear();
  };
  MemberScan scan(snapshot);
  QString prevType, prevMember;
  int prevLine = -1;
  for (int r = 1; r <= table.UBound(2); ++r) {
    Entry e;
    e.type = table.at(0, r);
    if (e.type.isEmpty()) continue;
    if (e.type == QLatin1String("DEL")) {
      e.line = int(vb::Val(table.at(1, r)));
      e.member = scan.Get_MNm_Cod(e.line);
      e.text = table.at(2, r);
    } else {
      e.line = int(vb::Val(table.at(3, r)));
      e.member = memberOfLine(e.line);
      e.text = table.at(4, r);
      if (e.type == QLatin1String("UPD")) e.old = table.at(2, r);
    }
    // A run holds consecutive lines of one type in one member. The test must come before the entry
    // is stored, since close writes whatever the buffer holds.
    if (e.type != prevType || e.member != prevMember || e.line != prevLine + 1) close();
    prevType = e.type;
    prevMember = e.member;
    prevLine = e.line;
    buf.push_back(std::move(e));
  }
  // The last run has no following row to close it.
  close();
  return out;
}

com::StringArray2D Quell(const QString& oldText, const QString& newText, int p1, int p2, int p3) {
  VB_PLACE("Frm_Diff -> Quell");
  const std::shared_ptr<com::ComObject> object = com::CreateInstance(QuellVb6::CLSID_QuellClass);
  auto* quell = object ? object->query<QuellVb6::_QuellClass>() : nullptr;
  // Raised both when the object cannot be created and when it lacks the interface.
  if (!quell) throw vb::Error(429, QStringLiteral("QuellVb6.QuellClass"));
  return quell->Quell(oldText, newText, true, p1, p2, p3, QStringLiteral("Dummy"), QStringLiteral("Dummy"));
}

DifRec DifRec::parse(const QString& record) {
  const QStringList f = record.split(QLatin1Char('\t'));
  const auto at = [&](int i) { return i < f.size() ? f.at(i) : QString(); };
  DifRec r;
  r.module = at(0);
  r.member = at(1);
  r.run = at(2);
  r.position = at(3);
  r.slot = at(4);
  r.line = at(5);
  r.type = at(6);
  r.text = at(7);
  r.old = at(8);
  r.changedWidth = at(9).toInt();
  r.deletedWidth = at(10).toInt();
  // 9999 is also what Dif_Records writes when no old text was measured, so a short record reads as
  // having no least indent.
  r.leastIndent = f.size() > 11 ? at(11).toInt() : 9999;
  return r;
}

DifRow DifRow::parse(const QString& row) {
  const QStringList f = row.split(QLatin1Char('\t'));
  DifRow r;
  r.key = f.value(0);
  r.kind = f.value(1);
  // Fields 2 to 13 are the record itself; key and kind stand before it and the stamp after it.
  r.rec = DifRec::parse(f.mid(2, 12).join(QLatin1Char('\t')));
  r.stamp = f.value(14);
  return r;
}

// Records of one module must be adjacent in module order, or its L and M rows are written again.
// Within one key the kinds sort as L, M and P, R, which puts headings above code.
QStringList Srt_Dif_Inf(const QStringList& records, bool moduleOrder, bool aboveBelow, const QString& caretModule,
                        const QString& caretMember, const std::function<QString(const QString& key)>& stampOf) {
  QStringList rows;
  QSet<QString> headed;
  QString prevModule, prevMember, prevStampKey, stamp, stampKey, moduleKey, procKey;
  bool first = true;
  for (const QString& record : records) {
    QStringList f = record.split(QLatin1Char('\t'));
    while (f.size() < 12) f << QString();
    const QString& module = f.at(0);
    const QString& member = f.at(1);
    const bool newModule = first || module != prevModule;
    const bool newMember = newModule || member != prevMember;
    if (newMember) {
      stamp.clear();
      stampKey = QStringLiteral("999999999999");
      const QString found = stampOf(module + QLatin1Char('.') + member).left(12).trimmed();
      if (!found.isEmpty()) {
        stamp = found;
        // Subtracting turns ascending text order into largest stamp first: 200000000001 becomes
        // 799999999998. Members without a stamp keep all nines and come last.
        stampKey = QStringLiteral("%1").arg(999999999999LL - found.toLongLong(), 12, 10, QLatin1Char('0'));
      }
    }
    const QString rowRecord = f.join(QLatin1Char('\t')) + QLatin1Char('\t') + stamp;
    QString heading;
    if (moduleOrder) {
      if (newModule) {
        // X sorts before Y, which brings the module at the caret to the top; the member key below
        // does the same within it.
        moduleKey = (module == caretModule ? QStringLiteral("X") : QStringLiteral("Y")) + module;
        rows << moduleKey + QStringLiteral("\tL\t") + rowRecord << moduleKey + QStringLiteral("\tM\t") + rowRecord;
      }
      if (newMember) {
        procKey = moduleKey + kJoin +
                  (module == caretModule && member == caretMember ? QStringLiteral("X") : QStringLiteral("Y")) + member;
        heading = procKey;
      }
    } else if (first || stampKey != prevStampKey || member != prevMember || module != prevModule) {
      procKey = stampKey + member + kJoin + module;
      heading = procKey;
    }
    if (!heading.isEmpty()) {
      const QString pair = module + QLatin1Char('\t') + member;
      // A member can return after others in the records, but gets its heading only once.
      if (!headed.contains(pair)) {
        headed.insert(pair);
        rows << heading + QStringLiteral("\tP\t") + rowRecord;
      }
    }
    QStringList code = f;
    // The slot follows run and position in the row, so it decides between two rows of one record:
    // "U " sorts before "ZZ", and the second UPD row lands directly below the first.
    code[4] = f.at(6).left(1) + QLatin1Char(' ');
    rows << procKey + QStringLiteral("\tR\t") + code.join(QLatin1Char('\t')) + QLatin1Char('\t') + stamp;
    if (f.at(6) == QLatin1String("UPD") && aboveBelow) {
      code[4] = QStringLiteral("ZZ");
      rows << procKey + QStringLiteral("\tR\t") + code.join(QLatin1Char('\t')) + QLatin1Char('\t') + stamp;
    }
    prevModule = module;
    prevMember = member;
    prevStampKey = stampKey;
    first = false;
  }
  std::stable_sort(rows.begin(), rows.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Rows equal but for case are ordered by exact comparison, so keys differing only in case do
    // not mix.
    return c != 0 ? c < 0 : a < b;
  });
  return rows;
}

}  // namespace Dif
