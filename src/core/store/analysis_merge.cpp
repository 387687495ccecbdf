#include "core/store/analysis_merge.h"

#include <QByteArrayList>
#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <iterator>
#include <list>
#include <vector>

namespace store {
namespace {

constexpr int kWordListMax = 777;
constexpr int kHistoryMax = 77;

// One entry of a history: its lines as written (a disabled-code block is its header line and its code lines) and
// the key it is known by, as the reader keys it.
struct Entry {
  QString key;
  QByteArrayList lines;
};
using Entries = std::vector<Entry>;

struct Parsed {
  std::optional<QByteArray> folders, snapshots;  // the "F" and "G" lines
  Entries stamps[2];                             // "M", "P"
  Entries visited;                               // "S"
  Entries disabled;                              // "E", by block
  std::array<Entries, 3> words;                  // "T0" .. "T2"
  Entries chart, control;                        // "H", "V"
  QByteArrayList records;                        // the "#" lines
};

// The file's record lines after its marker line, as the reader takes them: nullopt when there is no marker line.
std::optional<QByteArrayList> recordLines(const QByteArray& file) {
  QByteArrayList out;
  bool marked = false;
  qsizetype pos = 0;
  while (pos < file.size()) {
    qsizetype end = file.indexOf('\n', pos);
    if (end < 0) end = file.size();
    QByteArray line = file.mid(pos, end - pos);
    pos = end + 1;
    if (line.endsWith('\r')) line.chop(1);
    if (!marked) {
      marked = line == "Ver7";
      continue;
    }
    if (line != "Ver7") out << line;
  }
  if (!marked) return std::nullopt;
  return out;
}

// Keyed as the run time's collections key: without regard to letter case.
bool addKeyed(Entries& list, QHash<QString, int>& seen, const QString& key, const QByteArray& line) {
  const QString folded = key.toCaseFolded();
  if (seen.contains(folded)) return false;
  seen.insert(folded, 0);
  list.push_back({folded, {line}});
  return true;
}

std::optional<Parsed> parse(const QByteArray& file) {
  const std::optional<QByteArrayList> lines = recordLines(file);
  if (!lines) return std::nullopt;
  Parsed p;
  QStringDecoder dec("windows-31j");
  QHash<QString, int> seen[5];
  for (const QByteArray& line : *lines) {
    if (line.isEmpty()) continue;
    const QString text = dec.decode(line);
    switch (line.at(0)) {
      case 'F': p.folders = line; break;
      case 'G': p.snapshots = line; break;
      case 'M':
        if (!addKeyed(p.stamps[0], seen[0], text.mid(18), line)) return std::nullopt;
        break;
      case 'P':
        if (!addKeyed(p.stamps[1], seen[1], text.mid(18), line)) return std::nullopt;
        break;
      case 'S':
        if (!addKeyed(p.visited, seen[2], text.mid(6), line)) return std::nullopt;
        break;
      case 'H':
        if (!addKeyed(p.chart, seen[3], text.mid(1), line)) return std::nullopt;
        break;
      case 'V':
        if (!addKeyed(p.control, seen[4], text.mid(1), line)) return std::nullopt;
        break;
      case 'E':
        // A block is its header item and the code lines after it; lines before any header go as a block of
        // their own.
        if (line.startsWith("E%%EH ") || p.disabled.empty()) p.disabled.push_back({text, {}});
        p.disabled.back().lines << line;
        break;
      case 'T': {
        int list = 0;
        const char d = line.size() > 1 ? line.at(1) : '\0';
        if (d >= '0' && d <= '9') {
          list = d - '0';
          if (list > 2) return std::nullopt;
        }
        // Written back as the list it is read into.
        const QByteArray entry = "T" + QByteArray::number(list) + line.mid(2);
        p.words[size_t(list)].push_back({QString::fromLatin1(line.mid(2).toHex()), {entry}});
        break;
      }
      case '#':
        if (line.startsWith("#RIf") && line.size() < 6) return std::nullopt;
        p.records << line;
        break;
      default: break;
    }
  }
  return p;
}

// The entries of both: ours as they stand, each of theirs not in ours placed right after the entry it followed in
// theirs (at the front when it followed none), unless it stood in the base already (this program removed it since).
// laterStamp: where both hold a key, the entry with the later update stamp (characters 2 to 13 of its line) stands.
Entries unite(const Entries& ours, const Entries& theirs, const QSet<QByteArray>& base, bool laterStamp = false) {
  std::list<Entry> out(ours.begin(), ours.end());
  QHash<QString, std::list<Entry>::iterator> at;
  for (auto it = out.begin(); it != out.end(); ++it)
    if (!at.contains(it->key)) at.insert(it->key, it);
  auto next = out.begin();
  for (const Entry& t : theirs) {
    if (const auto found = at.constFind(t.key); found != at.cend()) {
      Entry& o = *found.value();
      if (laterStamp && t.lines.value(0).mid(1, 12) > o.lines.value(0).mid(1, 12)) o.lines = t.lines;
      next = std::next(found.value());
      continue;
    }
    if (base.contains(t.lines.value(0))) continue;
    const auto it = out.insert(next, t);
    at.insert(t.key, it);
    next = std::next(it);
  }
  return Entries(out.begin(), out.end());
}

}  // namespace

std::optional<QByteArray> MergeAnalysisFiles(const QByteArray& ours, const QByteArray& theirs, const QByteArray& base,
                                             StoreFrom store) {
  const std::optional<Parsed> o = parse(ours);
  const std::optional<Parsed> t = parse(theirs);
  if (!o || !t) return std::nullopt;
  QSet<QByteArray> b;
  if (const std::optional<QByteArrayList> lines = recordLines(base))
    for (const QByteArray& line : *lines) b.insert(line);
  QByteArray out;
  out.reserve(ours.size() + theirs.size());
  auto put = [&](const QByteArray& line) {
    out += line;
    out += "\r\n";
  };
  auto putAll = [&](const Entries& list, int max) {
    int n = 0;
    for (const Entry& e : list) {
      if (max >= 0 && ++n > max) break;
      for (const QByteArray& line : e.lines) put(line);
    }
  };
  put("Ver7");
  put(o->folders.value_or(t->folders.value_or("F")));
  put(o->snapshots.value_or(t->snapshots.value_or("G")));
  putAll(unite(o->stamps[0], t->stamps[0], b, true), -1);
  putAll(unite(o->stamps[1], t->stamps[1], b, true), -1);
  putAll(unite(o->visited, t->visited, b), -1);
  putAll(unite(o->disabled, t->disabled, b), -1);
  for (size_t l = 0; l < 3; ++l) putAll(unite(o->words[l], t->words[l], b), kWordListMax);
  putAll(unite(o->chart, t->chart, b), kHistoryMax);
  putAll(unite(o->control, t->control, b), kHistoryMax);
  // A program that analysed nothing writes no records: the other's stand then.
  const QByteArrayList& records = store == StoreFrom::Theirs || o->records.isEmpty() ? t->records : o->records;
  for (const QByteArray& line : records) put(line);
  return out;
}

QByteArray HistoryRecords(const QByteArray& file) {
  QByteArray out = "Ver7\r\n";
  if (const std::optional<QByteArrayList> lines = recordLines(file))
    for (const QByteArray& line : *lines)
      if (!line.startsWith('#')) out += line + "\r\n";
  return out;
}

QByteArray StoreRecordsDigest(const QByteArray& file) {
  const std::optional<QByteArrayList> lines = recordLines(file);
  if (!lines) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  bool any = false;
  for (const QByteArray& line : *lines) {
    if (!line.startsWith('#')) continue;
    hash.addData(line);
    hash.addData("\n");
    any = true;
  }
  return any ? hash.result() : QByteArray();
}

QByteArray FileDigest(const QByteArray& file) { return QCryptographicHash::hash(file, QCryptographicHash::Sha256); }

}  // namespace store
