#include "platform/vbe/exported_source.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QSysInfo>
#include <QSet>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include "platform/com/system_type_libraries.h"
#include "platform/scripting/checked_file.h"
#include "platform/scripting/code_page.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_file.h"
#include "platform/vbe/code_lines.h"

namespace vbe {

// ---------------------------------------------------------------------------------------------------------------
// Text files

namespace {

bool isWide(TextEncoding e) { return e == TextEncoding::Utf16LeBom || e == TextEncoding::Utf16Le; }

// The line's bytes, or nullopt when the encoding cannot hold a character of it.
std::optional<QByteArray> encodeLine(QStringView text, const TextFormat& f) {
  switch (f.encoding) {
    case TextEncoding::CodePage: return vb::EncodeCodePage(text, f.codePage);
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom: return vb::EncodeUtf8Lossless(text);
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16LeBom: return vb::EncodeUtf16LeLossless(text);
  }
  return std::nullopt;
}

LineEnd lineEndOf(vb::TextDecoder::End e) {
  return e == vb::TextDecoder::End::Lf ? LineEnd::Lf : e == vb::TextDecoder::End::Cr ? LineEnd::Cr : LineEnd::CrLf;
}

QByteArray lineEndBytes(LineEnd e, bool wide) {
  const char* narrow = e == LineEnd::CrLf ? "\r\n" : e == LineEnd::Lf ? "\n" : "\r";
  if (!wide) return QByteArray(narrow);
  QByteArray out;
  for (const char* c = narrow; *c; ++c) out.append(*c).append('\0');
  return out;
}

}  // namespace

QString encodingName(const TextFormat& f) {
  switch (f.encoding) {
    case TextEncoding::CodePage: return QStringLiteral("code page %1").arg(f.codePage);
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom: return QStringLiteral("UTF-8");
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16LeBom: return QStringLiteral("UTF-16LE");
  }
  return {};
}

namespace {

// A text decoded into one block, each line's units followed by a NUL: what decodeText gives before its lines are
// strings, and what the module loader hands on as it is.
struct DecodedBlock {
  QString block;
  vb::TextDecoder::Lines lines;
  TextFormat format;
  int invalidLine = 0;

  QStringView view(size_t i) const { return QStringView(block.constData() + lines[i].unitFrom, lines[i].units); }
  QString line(size_t i) const { return sharedPart(block, lines[i].unitFrom, lines[i].units); }
};

DecodedBlock decodeBlock(const QByteArray& bytes, int codePage, QString room = {}) {
  DecodedBlock out;
  TextFormat& f = out.format;
  f.codePage = codePage;
  QByteArrayView body(bytes);
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    f.encoding = TextEncoding::Utf8Bom;
    body = body.sliced(3);
  } else if (bytes.startsWith("\xFF\xFE")) {
    f.encoding = TextEncoding::Utf16LeBom;
    body = body.sliced(2);
  } else {
    switch (vb::GuessEncoding(bytes)) {
      case vb::GuessedEncoding::Utf8: f.encoding = TextEncoding::Utf8; break;
      case vb::GuessedEncoding::Utf16Le: f.encoding = TextEncoding::Utf16Le; break;
      case vb::GuessedEncoding::CodePage: f.encoding = TextEncoding::CodePage; break;
    }
  }
  const bool wide = isWide(f.encoding);
  // The whole file is decoded in one pass into one block, each line followed by a NUL (so a line shared out of it
  // ends as a string of its own does); a byte gives at most one unit, and each NUL takes the place of a line end
  // but the last line's.
  const vb::TextDecoder decoder(wide ? vb::TextDecoder::Kind::Utf16Le
                                : f.encoding == TextEncoding::CodePage ? vb::TextDecoder::Kind::CodePage
                                                                       : vb::TextDecoder::Kind::Utf8,
                                codePage);
  static_assert(kMaxSourceFileBytes < (qint64(1) << 32), "a file the loader reads decodes in one piece");
  QString& block = out.block;
  block = room.size() > body.size() ? std::move(room) : QString(body.size() + 1, Qt::Uninitialized);
  vb::TextDecoder::Lines& raw = out.lines;
  vb::TextDecoder::Summary sum;
  const qsizetype used = decoder.decodeLines(body, reinterpret_cast<char16_t*>(block.data()), raw, &sum);
  block.resize(used);
  block.squeeze();

  using End = vb::TextDecoder::End;
  f.finalNewline = raw.empty() || raw.back().end != End::None;
  // The usual line end: the most frequent, CR LF first and LF next on a tie (and CR LF for a file without one).
  f.lineEnd = LineEnd::CrLf;
  if (sum.ends[int(End::Lf)] > sum.ends[int(End::CrLf)]) f.lineEnd = LineEnd::Lf;
  if (sum.ends[int(End::Cr)] > std::max(sum.ends[int(End::CrLf)], sum.ends[int(End::Lf)])) f.lineEnd = LineEnd::Cr;
  out.invalidLine = int(sum.firstInvalid);

  // A line is irregular when the encoder would not give its bytes back from its text: another line end than the
  // usual one, or a character read in another byte form (or a reserved character that stood for a real one). Only
  // a file with more than one kind of line end, or with a line that is not exact, has any.
  const int kinds = (sum.ends[int(End::CrLf)] > 0) + (sum.ends[int(End::Lf)] > 0) + (sum.ends[int(End::Cr)] > 0);
  std::vector<bool> irregular;
  for (size_t k = 0; (kinds > 1 || !sum.exact) && k < raw.size(); ++k) {
    const vb::TextDecoder::Line& r = raw[k];
    bool odd = r.end != End::None && lineEndOf(r.end) != f.lineEnd;
    if (!odd && !r.exact) {
      const std::optional<QByteArray> again = encodeLine(out.view(k), f);
      odd = !again || *again != body.sliced(r.from, r.size);
    }
    if (odd) {
      if (irregular.empty()) irregular.resize(raw.size(), false);
      irregular[k] = true;
    }
  }
  if (!irregular.empty()) {
    // Every line with the text of an irregular one is kept; a line of another length is none of them.
    QSet<QString> texts;
    std::vector<bool> lengths;
    for (size_t k = 0; k < raw.size(); ++k) {
      if (!irregular[k]) continue;
      texts.insert(out.line(k));
      if (lengths.size() <= raw[k].units) lengths.resize(raw[k].units + 1, false);
      lengths[raw[k].units] = true;
    }
    auto kept = std::make_shared<KeptLines>();
    for (size_t k = 0; k < raw.size(); ++k) {
      if (raw[k].units >= lengths.size() || !lengths[raw[k].units]) continue;
      const QString text = out.line(k);
      if (!texts.contains(text)) continue;
      (*kept)[text].append({body.sliced(raw[k].from, raw[k].size).toByteArray(),
                            raw[k].end != vb::TextDecoder::End::None ? lineEndOf(raw[k].end) : f.lineEnd});
    }
    f.kept = std::move(kept);
  }
  return out;
}

// The block's lines as strings, each sharing the block.
DecodedText linesOf(const DecodedBlock& b) {
  DecodedText out;
  out.format = b.format;
  out.invalidLine = b.invalidLine;
  out.lines.reserve(qsizetype(b.lines.size()));  // exactly: growing would leave room unused
  out.lines.resize(qsizetype(b.lines.size()));
  QString* line = out.lines.data();
  for (size_t k = 0; k < b.lines.size(); ++k) line[k] = b.line(k);
  return out;
}

}  // namespace

DecodedText decodeText(const QByteArray& bytes, int codePage) { return linesOf(decodeBlock(bytes, codePage)); }

QByteArray encodeText(const QStringList& lines, const TextFormat& format, int* unencodableLine) {
  if (unencodableLine) *unencodableLine = 0;
  const bool wide = isWide(format.encoding);
  QByteArray out;
  if (format.encoding == TextEncoding::Utf8Bom) out = QByteArray("\xEF\xBB\xBF");
  if (format.encoding == TextEncoding::Utf16LeBom) out = QByteArray("\xFF\xFE");
  const QByteArray usualEnd = lineEndBytes(format.lineEnd, wide);
  QHash<QString, int> used;  // kept lines of a text handed out so far
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& text = lines.at(i);
    const bool atEnd = i + 1 == lines.size() && !format.finalNewline;
    const KeptLine* kept = nullptr;
    if (format.kept) {
      const auto it = format.kept->constFind(text);
      if (it != format.kept->cend()) {
        int& k = used[text];
        // A stray byte of a UTF-16 file (an odd count) stands at the very end of the file, in its last line without
        // an end, and is written back there only: anywhere else it would put every byte after it out of step, so
        // such a line elsewhere is written from its text, the stray byte as the unit its reserved character is.
        const bool strayInside = k < it->size() && wide && it->at(k).bytes.size() % 2 != 0 && !atEnd;
        if (k < it->size() && !strayInside) kept = &it->at(k++);
      }
    }
    if (kept) {
      out += kept->bytes;
    } else if (std::optional<QByteArray> b = encodeLine(text, format)) {
      out += *b;
    } else {
      if (unencodableLine && *unencodableLine == 0) *unencodableLine = int(i) + 1;
      out += QByteArray(text.size(), '?');
    }
    if (i + 1 < lines.size() || format.finalNewline) out += kept ? lineEndBytes(kept->end, wide) : usualEnd;
  }
  return out;
}

namespace {

QString problem(const QString& file, int line, const QString& what) {
  const QString f = vb::ShownPath(QDir::toNativeSeparators(file));
  return line > 0 ? QStringLiteral("%1:%2: %3").arg(f).arg(line).arg(what) : QStringLiteral("%1: %2").arg(f, what);
}

// ---------------------------------------------------------------------------------------------------------------
// Splitting an exported module into header, code and member attribute lines

bool isWord(QStringView t, QLatin1String w) {
  return t.size() >= w.size() && t.startsWith(w, Qt::CaseInsensitive) &&
         (t.size() == w.size() || t.at(w.size()) == u' ' || t.at(w.size()) == u'\t');
}

bool opensBlock(QStringView t) {
  if (isWord(t, QLatin1String("Begin"))) return true;
  // Access binary values: "PrtMip = Begin"
  if (t.endsWith(QLatin1String("Begin"), Qt::CaseInsensitive)) {
    const QStringView head = t.chopped(5).trimmed();
    return head.endsWith(u'=');
  }
  return false;
}

bool closesBlock(QStringView t) { return t.compare(QLatin1String("End"), Qt::CaseInsensitive) == 0; }

bool matchesAttributeLine(QStringView l) {
  static const QRegularExpression rx(QStringLiteral("^Attribute\\s+[^\\s=]+\\s*="));
  return l.startsWith(QLatin1String("Attribute")) && rx.match(l).hasMatch();
}

// Most lines are code: the first character turns them away, without a call.
inline bool isAttributeLine(QStringView l) { return !l.isEmpty() && l.front() == u'A' && matchesAttributeLine(l); }

struct SplitModule {
  int headerLines = 0;
  QString error;
  int errorLine = 0;
};

SplitModule splitHeader(const DecodedBlock& text) {
  static const QRegularExpression accessPrelude(
      QStringLiteral("^(Version|VersionRequired|Checksum)\\s*="), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression objectLine(QStringLiteral("^Object\\s*="), QRegularExpression::CaseInsensitiveOption);
  SplitModule r;
  const size_t n = text.lines.size();
  size_t i = 0;
  while (i < n) {
    const QStringView l = text.view(i);
    const QStringView t = l.trimmed();
    if (l.startsWith(QLatin1String("VERSION ")) || objectLine.match(l).hasMatch() ||
        accessPrelude.match(l).hasMatch() || t == QLatin1String("CodeBehindForm") || isAttributeLine(l)) {
      ++i;
      continue;
    }
    if (opensBlock(t) && !l.startsWith(u' ') && !l.startsWith(u'\t')) {
      int depth = 0;
      size_t j = i;
      for (; j < n; ++j) {
        const QStringView u = text.view(j).trimmed();
        if (opensBlock(u)) ++depth;
        else if (closesBlock(u) && --depth == 0) break;
      }
      if (j >= n) {
        r.error = QStringLiteral("\"%1\" has no matching End").arg(t.toString());
        r.errorLine = int(i) + 1;
        return r;
      }
      i = j + 1;
      continue;
    }
    break;
  }
  r.headerLines = int(i);
  return r;
}

QString nameFromHeader(const QStringList& header) {
  static const QRegularExpression rx(QStringLiteral("^Attribute\\s+VB_Name\\s*=\\s*\"([^\"]*)\""));
  for (const QString& l : header) {
    if (!l.startsWith(QLatin1String("Attribute"))) continue;  // a form's header is mostly its designer block
    const QRegularExpressionMatch m = rx.match(l);
    if (m.hasMatch()) return m.captured(1);
  }
  return {};
}

// The header with its name lines saying the component's current name.
QStringList renamedHeader(const QStringList& header, const QString& oldName, const QString& newName) {
  QStringList out = header;
  static const QRegularExpression nameRx(QStringLiteral("^(Attribute\\s+VB_Name\\s*=\\s*\")([^\"]*)(\".*)$"));
  bool beginDone = false;
  for (QString& l : out) {
    QRegularExpressionMatch m = nameRx.match(l);
    if (m.hasMatch()) {
      l = m.captured(1) + newName + m.captured(3);
      continue;
    }
    if (!beginDone && l.startsWith(QLatin1String("Begin "))) {
      beginDone = true;
      const QStringList words = l.split(u' ');
      // "Begin VB.Form Form1 " keeps its spacing; only the name word changes.
      if (words.size() >= 3 && words.at(2).compare(oldName, Qt::CaseInsensitive) == 0) {
        QStringList w = words;
        w[2] = newName;
        l = w.join(u' ');
      }
    }
  }
  return out;
}

struct ModuleFile {
  QStringList header;
  CodeLines code;
  std::vector<AttributeGroup> attributes;
  TextFormat format;
  std::optional<Designer> designer;
  QByteArray digest;
};

// A file as the file system knows it: one for every name that reaches it (a link, "..", another letter case where
// the file system ignores case, a hard link).
using FileId = std::pair<quint64, quint64>;  // device, inode

FileId fileId(const struct stat& st) { return FileId{quint64(st.st_dev), quint64(st.st_ino)}; }

std::optional<FileId> fileId(const QString& path) {
  struct stat st {};
  if (::stat(vb::NativePath(path).constData(), &st) != 0) return std::nullopt;
  return fileId(st);
}

// A name of a path: its text, and its bytes as the file system is to be asked for it.
struct PathPart {
  QString text;
  QByteArray own;
};

// What one load has learnt of the folders the project file's paths run through, so that the many lines of a large
// project file (references above all) do not ask the file system the same questions again and again: each step of
// a path from a folder to the name found in it, each folder's entries, and whether a path is a folder.
struct FolderCache {
  struct Listing {
    bool listed = false;  // false when the folder cannot be listed
    std::vector<std::pair<QByteArray, QString>> entries;  // the names' bytes and their text, in the order listed
    QSet<QByteArray> names;
  };
  struct Hash {
    template <class T>
    size_t operator()(const T& key) const { return qHash(key); }
  };
  std::unordered_map<QByteArray, Listing, Hash> listings;
  // (folder, part's text and bytes) -> name found
  std::unordered_map<std::pair<QByteArray, QByteArray>, QByteArray, Hash> steps;
  QString base;                  // the folder paths are taken from, and its names
  std::vector<PathPart> baseParts;

  // The kind of file at the path as stat() gives it, links followed; 0 when there is none. Asked once per path: a
  // project file names the same libraries and folders on many lines.
  mode_t kindOf(const QByteArray& native) {
    const auto [it, isNew] = kinds.try_emplace(native, 0);
    struct stat st {};
    if (isNew && ::stat(native.constData(), &st) == 0) it->second = st.st_mode & S_IFMT;
    return it->second;
  }

 private:
  std::unordered_map<QByteArray, mode_t, Hash> kinds;
};

// What reading a project's files said: problems (files not loaded, or loaded in part) and notices.
struct Said {
  QStringList problems;
  QStringList notices;
};

// A module file read ahead of the load (readModulesAhead): what the read gave, and what it said.
struct ModuleRead : Said {
  std::optional<ModuleFile> module;
};

// Module files read at once, at most: past four, the threads of a load mostly wait on one another for the pages of
// memory the system gives them, and a load took longer and more work, not less.
constexpr size_t kMaxReadThreads = 4;

// The processors this process may run on.
size_t processorsToRunOn() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return size_t(CPU_COUNT(&set));
  return size_t(std::thread::hardware_concurrency());
}

// What one load reads with and reports to.
struct Loader : Said {
  int codePage = 932;
  std::map<QString, ModuleRead> readAhead;  // module files read before the load's turn for them (readModulesAhead)
  std::map<FileId, QString> loaded;  // every file read, with what read it ("line 2 (Module=A; X.bas)")
  FolderCache folders;

  // Takes the file for the one that reads it; else the one that has it already ("" when the file is new to the
  // load or cannot be examined: the read then says what is wrong with it).
  QString claim(const QString& path, const QString& by) {
    const std::optional<FileId> id = fileId(path);
    if (!id) return {};
    const auto [it, isNew] = loaded.try_emplace(*id, by);
    return isNew ? QString() : it->second;
  }
};

// The bytes of a file of the project: a regular file (no device, pipe or folder; a link only to such a file) no
// larger than a module file can be, read without ever holding more than that limit. What is refused is added to
// problems by the file's name.
std::optional<QByteArray> readSourceBytes(const QString& path, QStringList& problems) {
  try {
    return vb::ReadCheckedFile(path, kMaxSourceFileBytes);
  } catch (const vb::Error& e) {
    QString what;
    if (vb::IsRefusal(e) && e.number() == vb::ErrOutOfMemory) {
      what = QStringLiteral("is larger than a module can be (%1 MB); not read").arg(kMaxSourceFileBytes / (1024 * 1024));
    } else if (vb::IsRefusal(e) && e.number() == vb::ErrPathAccess) {
      what = QStringLiteral("is not a regular file; not read (%1)").arg(e.description());
    } else {
      what = QStringLiteral("cannot be read: %1").arg(e.description());
    }
    problems << problem(path, 0, what);
    return std::nullopt;
  }
}

// What a file held, to tell later whether another program changed it by content: a 128-bit hash of its bytes
// (XXH3), which two different contents share only by a vanishingly rare accident. Every byte of a project passes
// through here as it loads, and this hash takes a small fraction of a cryptographic digest's time; nothing here
// needs one that resists forgery, as whoever can write the file can change it outright.
QByteArray digestOf(const QByteArray& bytes) {
  const XXH128_hash_t h = XXH3_128bits(bytes.constData(), size_t(bytes.size()));
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, h);
  return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest);
}

// The file's bytes decoded into one block (in room when it is large enough), with a notice when some are not valid
// in its encoding.
DecodedBlock blockOf(const QString& path, const QByteArray& bytes, int codePage, Said& said, QString room = {}) {
  DecodedBlock d = decodeBlock(bytes, codePage, std::move(room));
  if (d.invalidLine > 0) {
    said.notices << problem(path, d.invalidLine,
                            QStringLiteral("holds bytes that are not valid %1; they are kept as they are")
                                .arg(encodingName(d.format)));
  }
  return d;
}

// A read of a file at the load's turn for it; one there is not the memory for is named in the load's problems (the
// file is not loaded), and the load goes on with the others.
template <class Read>
auto readOrSayNoMemory(const QString& path, Loader& ld, Read read) -> decltype(read()) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    ld.problems << problem(path, 0, QStringLiteral("cannot be read: there is not the memory for it; not loaded"));
    return std::nullopt;
  }
}

// The file's text in one block; nullopt when the file cannot be read (named in the load's problems). digest (when
// given) gets the digest of the bytes read.
std::optional<DecodedBlock> readBlock(const QString& path, Loader& ld, QByteArray* digest = nullptr) {
  const std::optional<QByteArray> bytes = readSourceBytes(path, ld.problems);
  if (!bytes) return std::nullopt;
  if (digest) *digest = digestOf(*bytes);
  return blockOf(path, *bytes, ld.codePage, ld);
}

// readBlock, the lines as strings.
std::optional<DecodedText> readText(const QString& path, Loader& ld, QByteArray* digest = nullptr) {
  return readOrSayNoMemory(path, ld, [&]() -> std::optional<DecodedText> {
    const std::optional<DecodedBlock> b = readBlock(path, ld, digest);
    if (!b) return std::nullopt;
    return linesOf(*b);
  });
}

// A module file read whole: its text (decoded in room when it is large enough), header and designer. It depends on
// nothing but the file, so files can be read this way side by side (readModulesAhead).
std::optional<ModuleFile> moduleFileAt(const QString& path, int codePage, Said& said, QString room = {}) {
  QStringList& problems = said.problems;
  const std::optional<QByteArray> bytes = readSourceBytes(path, problems);
  if (!bytes) return std::nullopt;
  const DecodedBlock d = blockOf(path, *bytes, codePage, said, std::move(room));
  const SplitModule split = splitHeader(d);
  if (!split.error.isEmpty()) {
    problems << problem(path, split.errorLine, split.error);
    return std::nullopt;
  }
  ModuleFile m;
  m.format = d.format;
  m.digest = digestOf(*bytes);
  const size_t headerLines = size_t(split.headerLines);
  m.header.reserve(qsizetype(headerLines));
  for (size_t i = 0; i < headerLines; ++i) m.header.append(d.line(i));
  // The code stays in the block, a span a line; member attribute lines among it are taken out as strings.
  std::vector<CodeLines::Span> code;
  code.reserve(d.lines.size() - headerLines);
  for (size_t i = headerLines; i < d.lines.size(); ++i) {
    const vb::TextDecoder::Line& r = d.lines[i];
    if (isAttributeLine(d.view(i))) {
      const int after = int(code.size());
      if (!m.attributes.empty() && m.attributes.back().afterLine == after) m.attributes.back().lines.append(d.line(i));
      else m.attributes.push_back({after, {d.line(i)}});
    } else {
      code.push_back({r.unitFrom, r.units});
    }
  }
  if (code.capacity() - code.size() > code.size() / 8) code.shrink_to_fit();  // many attribute lines: no room left unused
  m.code = CodeLines(d.block, std::move(code));
  DesignerParseResult p = parseDesigner(m.header);
  if (!p.error.isEmpty()) {
    problems << problem(path, p.errorLine, p.error);
    return std::nullopt;
  }
  m.designer = std::move(p.designer);
  return m;
}

// The module file at the load's turn for it: as read ahead, with what that read said, else read now.
std::optional<ModuleFile> readModuleFile(const QString& path, Loader& ld) {
  if (const auto it = ld.readAhead.find(path); it != ld.readAhead.end()) {
    ModuleRead r = std::move(it->second);
    ld.readAhead.erase(it);
    ld.problems << r.problems;
    ld.notices << r.notices;
    return std::move(r.module);
  }
  return readOrSayNoMemory(path, ld, [&] { return moduleFileAt(path, ld.codePage, ld); });
}

// Reads the module files a load is about to read, several at once: each read depends on nothing but its file, and a
// project's files read one after another keep all but one of the machine's processors idle. The load takes each
// read at its own turn (readModuleFile), so what the reads said stands in the order it did; a file the load does
// not come to is dropped. Each file is read once, by the first of its names: the load takes a file by the first
// name it comes to and refuses the others (Loader::claim), so a read by another name (a link, a hard link, the
// project file's own) would only hold its memory to no use. A read that throws here (one there is not the memory
// for above all) is left for the load to do at its turn, alone, where what it throws goes where it went before.
// The blocks the modules keep are taken here, on the load's own thread: the C library gives the memory of a thread
// of its own back to the system as soon as it is freed, so a project opened again would have to be given all its
// pages anew, one fault each.
void readModulesAhead(QStringList paths, Loader& ld) {
  const size_t processors = std::min(processorsToRunOn(), kMaxReadThreads);
  if (processors < 2 || paths.size() < 2) return;
  paths.removeDuplicates();
  QStringList files;
  std::vector<qint64> sizes;  // a regular file's size; -1 for what can be no module's file
  std::set<FileId> ids;
  for (const QString& path : paths) {
    struct stat st {};
    const bool found = ::stat(vb::NativePath(path).constData(), &st) == 0;
    if (found && (ld.loaded.contains(fileId(st)) || !ids.insert(fileId(st)).second)) continue;
    files << path;
    sizes.push_back(found && S_ISREG(st.st_mode) && st.st_size <= kMaxSourceFileBytes ? qint64(st.st_size) : -1);
  }
  const size_t n = size_t(files.size());
  const size_t threads = std::min(processors, n);
  if (threads < 2) return;
  std::vector<QString> rooms(n);
  for (size_t i = 0; i < n; ++i) {
    if (sizes[i] < 0) continue;
    try {
      // A byte gives at most one unit, and a NUL follows the last line.
      rooms[i] = QString(qsizetype(sizes[i]) + 1, Qt::Uninitialized);
    } catch (const std::bad_alloc&) {  // NOLINT(bugprone-empty-catch): the read takes its own room, or fails
    }
  }
  // The largest first, so that no thread is left with a large file when the others are done.
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a] > sizes[b]; });
  std::vector<std::optional<ModuleRead>> reads(n);
  std::atomic<size_t> next = 0;
  auto work = [&] {
    for (size_t k; (k = next.fetch_add(1)) < n;) {
      const size_t i = order[k];
      try {
        ModuleRead r;
        r.module = moduleFileAt(files[qsizetype(i)], ld.codePage, r, std::move(rooms[i]));
        reads[i] = std::move(r);
      } catch (...) {  // NOLINT(bugprone-empty-catch): read again at the load's turn
      }
    }
  };
  std::vector<std::thread> helpers;
  try {
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  } catch (const std::exception&) {
    // No more threads (or memory for them) to be had: those started, and this one, read them all.
  }
  work();
  for (std::thread& h : helpers) h.join();
  for (size_t i = 0; i < n; ++i) {
    if (reads[i]) ld.readAhead.insert_or_assign(files[qsizetype(i)], std::move(*reads[i]));
  }
}

// Code lines (the module's own, or those a change would leave) with the member attribute lines put back where they
// stood.
template <class Lines>
QStringList codeWithAttributes(const CodeModule& code, const Lines& lines) {
  std::vector<AttributeGroup> groups = code.attributeGroups();
  std::stable_sort(groups.begin(), groups.end(),
                   [](const AttributeGroup& a, const AttributeGroup& b) { return a.afterLine < b.afterLine; });
  QStringList out;
  out.reserve(lines.size());
  size_t g = 0;
  for (int i = 0; i <= lines.size(); ++i) {
    while (g < groups.size() && groups[g].afterLine <= i) out += groups[g++].lines;
    if (i < lines.size()) out.append(lines.at(i));
  }
  while (g < groups.size()) out += groups[g++].lines;
  return out;
}

QStringList codeWithAttributes(const CodeModule& code) { return codeWithAttributes(code, code.lines()); }

// ---------------------------------------------------------------------------------------------------------------
// Paths

// The entries of one folder (no "." or ".."), by their names' own bytes: the one listing both kinds of project read
// names from, so a name that is not valid UTF-8 (code page 932 bytes unpacked from an archive made on a Japanese
// system, Latin-1 bytes) is found and kept byte for byte. nullopt (errno set) when the folder cannot be listed.
struct FolderEntry {
  QByteArray name;
  bool folder;  // a folder itself, not a link to one
};
std::optional<std::vector<FolderEntry>> folderEntries(const QByteArray& native) {
  DIR* dir = ::opendir(native.constData());
  if (!dir) return std::nullopt;
  std::vector<FolderEntry> out;
  while (const dirent* e = ::readdir(dir)) {
    const QByteArray name(e->d_name);
    if (name == "." || name == "..") continue;
    struct stat st {};
    const bool folder = ::lstat((native + '/' + name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    out.push_back({name, folder});
  }
  ::closedir(dir);
  std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return out;
}

// A folder's entry as a name of the project's text: its UTF-8, or for a name that is no UTF-8 its text in the
// project's code page.
QString entryText(const QByteArray& name, int codePage) {
  bool valid = true;
  const QString text = vb::DecodeUtf8Lossless(name, &valid);
  return valid ? text : vb::DecodeCodePage(name, codePage);
}

bool existsNative(const QByteArray& native, bool folder = false) {
  struct stat st {};
  return ::stat(native.constData(), &st) == 0 && (!folder || S_ISDIR(st.st_mode));
}

// The bytes the text [from, from + n) of a project file's line stood for, as a name on disk: the line's own bytes
// (ownLine, "" when the encoder gives them back from the text) where each character takes as many bytes as the
// encoder gives it, so a character read in another byte form of the code page keeps the form it was read in. A file
// in UTF-16 names its files as UTF-8 does.
QByteArray nameBytes(const QString& line, const QByteArray& ownLine, qsizetype from, qsizetype n, const TextFormat& f) {
  const QStringView part = QStringView(line).mid(from, n);
  if (isWide(f.encoding)) return vb::NativePath(part.toString());
  const std::optional<QByteArray> encoded = encodeLine(part, f);
  if (!encoded) return vb::NativePath(part.toString());
  if (ownLine.isEmpty()) return *encoded;
  const std::optional<QByteArray> whole = encodeLine(line, f);
  const std::optional<QByteArray> before = encodeLine(QStringView(line).left(from), f);
  if (!whole || !before || whole->size() != ownLine.size()) return *encoded;
  return ownLine.mid(before->size(), encoded->size());
}

// The names of a path that a project file's line writes at [from, from + n) (backslashes or slashes), each with the
// bytes the line gives it.
std::vector<PathPart> writtenParts(const QString& line, const QByteArray& ownLine, qsizetype from, qsizetype n,
                                   const TextFormat& f) {
  while (n > 0 && line.at(from).isSpace()) ++from, --n;
  while (n > 0 && line.at(from + n - 1).isSpace()) --n;
  std::vector<PathPart> out;
  qsizetype start = from;
  for (qsizetype i = from; i <= from + n; ++i) {
    if (i < from + n && line.at(i) != u'\\' && line.at(i) != u'/') continue;
    if (i > start || (i == from && n > 0)) out.push_back({line.mid(start, i - start), nameBytes(line, ownLine, start, i - start, f)});
    start = i + 1;
  }
  return out;
}

// Whether the path is there: a path is not when the nearest of its folders the load has listed lacks the name that
// follows it (a folder listed for one line of a large project file answers for its other lines); anything else is
// asked of the file system, which follows links.
bool existsCached(FolderCache& cache, const QByteArray& native) {
  for (qsizetype end = native.size(), slash; (slash = native.lastIndexOf('/', end - 1)) >= 0; end = slash) {
    const auto l = cache.listings.find(slash == 0 ? QByteArray("/") : native.left(slash));
    if (l == cache.listings.end() || !l->second.listed) {
      if (slash == 0) break;
      continue;
    }
    if (!l->second.names.contains(native.mid(slash + 1, end - slash - 1))) return false;
    break;
  }
  return cache.kindOf(native) != 0;
}

// Resolves a path written in a project file (relative to base unless it starts at the root) by the bytes of its
// names on disk. The whole path is looked for first by the bytes the line gives it, then in UTF-8; only when neither
// is there is each name looked for in turn: by the line's bytes, as UTF-8, in the project's code page (as a project
// file of a Japanese system names a file whose name was unpacked in code page 932 bytes), else as any entry whose
// name reads the same without regard to case. The bytes found are kept (vb::PathFromNative), so the file is read and
// written under them. "" when nothing matches. What the walk learns of each folder is kept in the load's cache.
QString resolvePath(const QString& base, const std::vector<PathPart>& written, int codePage, FolderCache& cache) {
  if (cache.baseParts.empty() || cache.base != base) {
    cache.base = base;
    cache.baseParts.clear();
    for (const QString& name : base.split(u'/', Qt::SkipEmptyParts)) cache.baseParts.push_back({name, vb::NativePath(name)});
  }
  std::vector<PathPart> parts;
  if (written.empty() || !written.front().text.isEmpty()) parts = cache.baseParts;  // "" first: it starts at the root
  for (const PathPart& part : written) {
    if (part.text.isEmpty() || part.text == u".") continue;
    if (part.text == u"..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return QString();
  QByteArray own, utf8;
  QString path;  // each name as the project's paths hold it
  std::vector<QByteArray> inUtf8(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    const PathPart& part = parts[i];
    inUtf8[i] = vb::NativePath(part.text);
    own.append('/').append(part.own);
    utf8.append('/').append(inUtf8[i]);
    path.append(u'/').append(part.own == inUtf8[i] ? part.text : vb::PathFromNative(part.own));
  }
  if (existsCached(cache, own)) return path;
  if (utf8 != own && existsCached(cache, utf8)) {
    QStringList texts;
    for (const PathPart& part : parts) texts << part.text;
    return u'/' + texts.join(u'/');
  }

  QByteArray at;  // "" is the root
  path.clear();
  for (size_t i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i].text;
    const bool last = i + 1 == parts.size();
    const std::pair<QByteArray, QByteArray> step{at, inUtf8[i] + '\0' + parts[i].own};
    auto found = cache.steps.find(step);
    if (found == cache.steps.end()) {
      QList<QByteArray> forms{parts[i].own};
      if (!forms.contains(inUtf8[i])) forms << inUtf8[i];
      if (const std::optional<QByteArray> inCodePage = vb::EncodeCodePage(part, codePage); inCodePage && !forms.contains(*inCodePage))
        forms << *inCodePage;
      QByteArray match;
      for (const QByteArray& form : forms) {
        if (existsCached(cache, at + '/' + form)) {
          match = form;
          break;
        }
      }
      if (match.isEmpty()) {
        const QByteArray folder = at.isEmpty() ? QByteArray("/") : at;
        auto listing = cache.listings.find(folder);
        if (listing == cache.listings.end()) {
          FolderCache::Listing l;
          if (const std::optional<std::vector<FolderEntry>> entries = folderEntries(folder)) {
            l.listed = true;
            for (const FolderEntry& e : *entries) {
              l.entries.emplace_back(e.name, entryText(e.name, codePage));
              l.names.insert(e.name);
            }
          }
          listing = cache.listings.emplace(folder, std::move(l)).first;
        }
        for (const auto& [name, text] : listing->second.entries) {
          if (text.compare(part, Qt::CaseInsensitive) == 0 && cache.kindOf(at + '/' + name) != 0) {
            match = name;
            break;
          }
        }
      }
      found = cache.steps.emplace(step, match).first;
    }
    const QByteArray& match = found->second;
    if (match.isEmpty()) return QString();
    at += '/' + match;
    path += u'/' + (match == inUtf8[i] ? part : vb::PathFromNative(match));
    if (!last && cache.kindOf(at) != S_IFDIR) return QString();
  }
  return path;
}

QString extensionFor(int type) {
  switch (type) {
    case vbext_ct_StdModule: return QStringLiteral("bas");
    case vbext_ct_ClassModule: return QStringLiteral("cls");
    case vbext_ct_UserControl: return QStringLiteral("ctl");
    case vbext_ct_DocObject: return QStringLiteral("dob");
    case vbext_ct_PropPage: return QStringLiteral("pag");
    case vbext_ct_ActiveXDesigner: return QStringLiteral("dsr");
    case vbext_ct_Document: return QStringLiteral("cls");
    default: return QStringLiteral("frm");
  }
}

QString vbpKeyFor(int type) {
  switch (type) {
    case vbext_ct_StdModule: return QStringLiteral("Module");
    case vbext_ct_ClassModule: return QStringLiteral("Class");
    case vbext_ct_UserControl: return QStringLiteral("UserControl");
    case vbext_ct_DocObject: return QStringLiteral("UserDocument");
    case vbext_ct_PropPage: return QStringLiteral("PropertyPage");
    case vbext_ct_ActiveXDesigner: return QStringLiteral("Designer");
    default: return QStringLiteral("Form");
  }
}

int typeForVbpKey(QStringView key) {
  if (key.compare(QLatin1String("Module"), Qt::CaseInsensitive) == 0) return vbext_ct_StdModule;
  if (key.compare(QLatin1String("Class"), Qt::CaseInsensitive) == 0) return vbext_ct_ClassModule;
  if (key.compare(QLatin1String("Form"), Qt::CaseInsensitive) == 0) return vbext_ct_VBForm;
  if (key.compare(QLatin1String("UserControl"), Qt::CaseInsensitive) == 0) return vbext_ct_UserControl;
  if (key.compare(QLatin1String("UserDocument"), Qt::CaseInsensitive) == 0) return vbext_ct_DocObject;
  if (key.compare(QLatin1String("PropertyPage"), Qt::CaseInsensitive) == 0) return vbext_ct_PropPage;
  if (key.compare(QLatin1String("Designer"), Qt::CaseInsensitive) == 0) return vbext_ct_ActiveXDesigner;
  return 0;
}

const QStringList kCompanionSuffixes = {"frx", "ctx", "dsx", "dox", "pgx", "ocx.frx"};

VBComponent* addLoaded(VBProject& project, int type, const QString& name, ModuleFile&& m, const QString& path,
                       QStringList& problems) {
  if (project.VBComponents().find(name)) {
    problems << problem(path, 0, QStringLiteral("a component named %1 is loaded already").arg(name));
    return nullptr;
  }
  VBComponent* c = nullptr;
  try {
    c = project.VBComponents().Add(type, name);
  } catch (const std::exception&) {
    problems << problem(path, 0, QStringLiteral("\"%1\" is not a valid component name").arg(vb::ShownPath(name)));
    return nullptr;
  }
  c->CodeModule()->setLineList(std::move(m.code));
  c->CodeModule()->attributeGroups() = std::move(m.attributes);
  c->setDesigner(std::move(m.designer));
  ExportedSource& s = c->source();
  s.path = path;
  s.format = m.format;
  s.header = std::move(m.header);
  s.digest = m.digest;
  s.savedRevision = c->CodeModule()->revision();
  return c;
}

// ---------------------------------------------------------------------------------------------------------------
// VB6 projects

const QString kProjectFileEntry = QStringLiteral("the project file");

// A line of the project file that names a component's file ("Form=x.frm", "Module=Name; x.bas"): the component's
// type, the name the line gives it (Module and Class lines), and where the path stands in the line.
struct ComponentLine {
  int type = 0;
  QString name;
  qsizetype pathAt = 0;
};

std::optional<ComponentLine> componentLine(const QString& line) {
  const qsizetype eq = line.indexOf(u'=');
  if (eq <= 0) return std::nullopt;
  ComponentLine c;
  c.type = typeForVbpKey(QStringView(line).left(eq).trimmed());
  if (c.type == 0) return std::nullopt;
  c.pathAt = eq + 1;
  if (c.type == vbext_ct_StdModule || c.type == vbext_ct_ClassModule) {  // "Name; path"
    const QStringView value = QStringView(line).sliced(eq + 1);
    if (const qsizetype semi = value.indexOf(u';'); semi >= 0) {
      c.name = value.left(semi).trimmed().toString();
      c.pathAt += semi + 1;
    }
  }
  return c;
}

void loadVbp(VBProject& project, const QString& vbpPath, Loader& ld) {
  QStringList& problems = ld.problems;
  QByteArray digest;
  const std::optional<DecodedText> read = readText(vbpPath, ld, &digest);
  if (!read) return;
  project.setVbpDigest(digest);
  const DecodedText& d = *read;
  const QFileInfo info(vbpPath);
  const QString base = info.absolutePath();
  project.setFormat(ProjectFormat::Vb6);
  project.setFolder(base);
  project.setFileName(info.absoluteFilePath());
  project.setName(info.completeBaseName());
  project.vbpFormat() = d.format;
  ld.claim(info.absoluteFilePath(), kProjectFileEntry);
  static const QRegularExpression refRx(QStringLiteral("^\\*\\\\G(\\{[^}]*\\})#([0-9a-fA-F]+)\\.([0-9a-fA-F]+)#[^#]*#([^#]*)#(.*)$"));
  // Each line's own bytes where its text would not give them back (a kept line), taken in file order.
  std::vector<QByteArray> own(size_t(d.lines.size()));
  if (d.format.kept) {
    QHash<QString, int> keptUsed;  // the kept lines of a text taken so far
    for (int i = 0; i < d.lines.size(); ++i) {
      const QString& line = d.lines.at(i);
      if (const auto it = d.format.kept->constFind(line); it != d.format.kept->cend()) {
        if (int& k = keptUsed[line]; k < it->size()) own[size_t(i)] = it->at(k++).bytes;
      }
    }
  }
  auto pathOf = [&](int i, const ComponentLine& c) {
    const QString& line = d.lines.at(i);
    return resolvePath(base, writtenParts(line, own[size_t(i)], c.pathAt, line.size() - c.pathAt, d.format),
                       ld.codePage, ld.folders);
  };
  QStringList components;
  for (int i = 0; i < d.lines.size(); ++i) {
    if (const std::optional<ComponentLine> c = componentLine(d.lines.at(i))) {
      if (QString path = pathOf(i, *c); !path.isEmpty()) components << path;
    }
  }
  readModulesAhead(components, ld);
  project.vbpLines().reserve(project.vbpLines().size() + size_t(d.lines.size()));
  for (int i = 0; i < d.lines.size(); ++i) {
    const QString& line = d.lines.at(i);
    VbpLine vl{line, {}, nullptr, own[size_t(i)]};
    const int eq = int(line.indexOf(u'='));
    const QStringView key = eq > 0 ? QStringView(line).left(eq).trimmed() : QStringView();
    const QStringView value = eq > 0 ? QStringView(line).sliced(eq + 1) : QStringView();
    if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
      project.setName(unquotePropertyValue(value.toString()));
    } else if (key.compare(QLatin1String("Reference"), Qt::CaseInsensitive) == 0) {
      Reference r;
      r.line = line;
      const QRegularExpressionMatch m = refRx.match(value);
      if (m.hasMatch()) {
        r.Guid = m.captured(1);
        r.Major = m.captured(2).toInt(nullptr, 16);
        r.Minor = m.captured(3).toInt(nullptr, 16);
        r.FullPath = m.captured(4);
        r.Description = m.captured(5);
        r.Name = r.Description;
        // As on Windows, a library the system has registered is found by its identifier, and one in the Windows
        // folder there, wherever the line says the folder lies; any other is looked for at its path, which is taken
        // beside the project when relative.
        if (!com::FindSystemTypeLibrary(QUuid::fromString(r.Guid)) && !com::InWindowsFolder(r.FullPath)) {
          const QString file =
              resolvePath(base, writtenParts(line, vl.bytes, eq + 1 + m.capturedStart(4), m.capturedLength(4), d.format),
                          ld.codePage, ld.folders);
          r.IsBroken = file.isEmpty() || ld.folders.kindOf(vb::NativePath(file)) != S_IFREG;
        }
      }
      project.References().add(r);
    } else if (const std::optional<ComponentLine> c = componentLine(line)) {
      vl.key = key.toString();
      const int type = c->type;
      const QString& name = c->name;
      const QString written = line.mid(c->pathAt);
      const QString path = pathOf(i, *c);
      const QString entry = line.trimmed();
      QString loadedBy;
      if (path.isEmpty()) {
        problems << problem(vbpPath, i + 1, QStringLiteral("the file %1 does not exist").arg(written.trimmed()));
      } else if (!(loadedBy = ld.claim(path, QStringLiteral("line %1 (%2)").arg(i + 1).arg(entry))).isEmpty()) {
        // Two modules over one file: the save of one would undo what the other saved.
        const QString what = loadedBy == kProjectFileEntry ? QStringLiteral("is the project file itself; not loaded")
                                                            : QStringLiteral("is loaded by %1 already; not loaded twice").arg(loadedBy);
        problems << problem(vbpPath, i + 1, QStringLiteral("%1: the file %2 %3")
                                                .arg(entry, vb::ShownPath(QDir::toNativeSeparators(path)), what));
      } else if (std::optional<ModuleFile> m = readModuleFile(path, ld)) {
        int t = type;
        if (t == vbext_ct_VBForm && m->designer && m->designer->type.compare(QLatin1String("VB.MDIForm"), Qt::CaseInsensitive) == 0) {
          t = vbext_ct_VBMDIForm;
        }
        QString n = nameFromHeader(m->header);
        if (n.isEmpty()) n = name;
        if (n.isEmpty()) n = QFileInfo(path).completeBaseName();
        vl.component = addLoaded(project, t, n, std::move(*m), path, problems);
      }
    }
    project.vbpLines().push_back(std::move(vl));
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Access export folders

bool isAccessSource(const QString& suffix) {
  static const QStringList kSuffixes = {"bas", "cls", "frm", "dsr", "form", "report"};
  return kSuffixes.contains(suffix, Qt::CaseInsensitive);
}

// A query or macro saved as text under a module's name (some export tools write queries/x.bas): no VB source.
bool isAccessObjectText(const ModuleFile& m) {
  // A query starts with its SQL or its kind; a macro has "ColumnsShown =" right after its version line.
  static const QRegularExpression rx(
      QStringLiteral("^(db(Memo|Text|Boolean|Byte|Integer|Long|Binary|LongBinary|GUID|Date)\\s+\"|"
                     "Operation\\s*=\\s*\\d|ColumnsShown\\s*=)"));
  int seen = 0;
  auto objectText = [&](QStringView l) -> std::optional<bool> {
    if (l.trimmed().isEmpty()) return std::nullopt;
    if (rx.match(l).hasMatch()) return true;
    if (++seen == 2) return false;
    return std::nullopt;
  };
  for (const QString& l : m.header)
    if (const std::optional<bool> is = objectText(l)) return *is;
  for (qsizetype i = 0; i < m.code.size(); ++i)
    if (const std::optional<bool> is = objectText(m.code.view(i))) return *is;
  return false;
}

// "Form_<base>" / "Report_<base>" for a .form / .report file (a base that has the prefix keeps it).
QString documentName(const QFileInfo& fi) {
  const QString prefix =
      fi.suffix().compare(QLatin1String("report"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Report_") : QStringLiteral("Form_");
  const QString base = fi.completeBaseName();
  return base.startsWith(prefix, Qt::CaseInsensitive) ? base : prefix + base;
}

// Every entry below the folder that is no folder, listed by folderEntries: a name that is not valid UTF-8 is kept
// byte for byte (vb::PathFromNative), so it is read and written under its own name rather than passed over. Hidden
// entries and links to folders are not followed, and a folder that cannot be listed is named in problems.
QStringList entriesBelow(const QString& folder, QStringList& problems) {
  QStringList out;
  std::vector<QString> folders{folder};
  while (!folders.empty()) {
    const QString at = folders.back();
    folders.pop_back();
    const std::optional<std::vector<FolderEntry>> entries = folderEntries(vb::NativePath(at));
    if (!entries) {
      problems << problem(at, 0, QStringLiteral("cannot be listed (%1); the files in it are not loaded")
                                     .arg(QString::fromLocal8Bit(std::strerror(errno))));
      continue;
    }
    for (const FolderEntry& e : *entries) {
      if (e.name.startsWith('.')) continue;
      const QString path = at + u'/' + vb::PathFromNative(e.name);
      if (e.folder) folders.push_back(path);
      else out << path;
    }
  }
  return out;
}

// False when the folder holds no VB source at all.
bool loadAccessFolder(VBProject& project, const QString& folder, Loader& ld) {
  QStringList& problems = ld.problems;
  const QDir dir(folder);
  const QString folderName = QFileInfo(dir.absolutePath()).fileName();
  project.setFormat(ProjectFormat::AccessFolder);
  project.setFolder(dir.absolutePath());
  project.setName(folderName);
  QString database = folderName + QStringLiteral(".accdb");
  const QString projectFile = dir.filePath(QStringLiteral("project.txt"));
  if (struct stat st {}; ::stat(vb::NativePath(projectFile).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
    if (const std::optional<DecodedText> d = readText(projectFile, ld)) {
      for (const QString& l : d->lines) {
        const int eq = int(l.indexOf(u'='));
        if (eq <= 0) continue;
        const QString key = l.left(eq).trimmed();
        const QString value = unquotePropertyValue(l.mid(eq + 1));
        if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 && !value.isEmpty()) project.setName(value);
        // Only a plain file name: the database lies inside the export folder.
        if (key.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0 && !value.isEmpty())
          database = QFileInfo(QString(value).replace(u'\\', u'/')).fileName();
      }
    }
  }
  project.setFileName(dir.absoluteFilePath(database));

  // The VB source anywhere below the folder (version-control tools keep modules/, forms/, reports/ ...), in path
  // order; queries, tables, json and xml beside them are no VB source and are passed over.
  QList<QFileInfo> files;
  for (const QString& path : entriesBelow(dir.absolutePath(), problems)) {
    const QFileInfo fi(path);
    if (isAccessSource(fi.suffix())) files << fi;
  }
  if (files.isEmpty()) {
    problems << problem(dir.absolutePath(), 0,
                        QStringLiteral("holds no VB source (.bas, .cls, .frm, .dsr, .form or .report files)"));
    return false;
  }
  std::sort(files.begin(), files.end(), [&dir](const QFileInfo& a, const QFileInfo& b) {
    return dir.relativeFilePath(a.absoluteFilePath()).compare(dir.relativeFilePath(b.absoluteFilePath()),
                                                              Qt::CaseInsensitive) < 0;
  });
  auto isDefinition = [](const QFileInfo& fi) {
    return fi.suffix().compare(QLatin1String("form"), Qt::CaseInsensitive) == 0 ||
           fi.suffix().compare(QLatin1String("report"), Qt::CaseInsensitive) == 0;
  };
  // Definitions (.form/.report) that may belong beside a .cls of the same form, by component name.
  QHash<QString, QFileInfo> definitions;  // "form_x" -> file
  for (const QFileInfo& fi : files) {
    if (isDefinition(fi) && !definitions.contains(documentName(fi).toLower()))
      definitions.insert(documentName(fi).toLower(), fi);
  }
  // A file reached by a second name (a link, a hard link) is loaded once, by the name first in path order.
  auto claim = [&](const QFileInfo& fi) {
    const QString by = ld.claim(fi.absoluteFilePath(), QDir::toNativeSeparators(dir.relativeFilePath(fi.absoluteFilePath())));
    if (by.isEmpty()) return true;
    problems << problem(fi.absoluteFilePath(), 0, QStringLiteral("is another name of %1, loaded already; not loaded twice").arg(by));
    return false;
  };
  QStringList modules;
  for (const QFileInfo& fi : files) {
    if (!isDefinition(fi)) modules << fi.absoluteFilePath();
  }
  readModulesAhead(modules, ld);
  QSet<QString> pairedDefinitions;
  for (const QFileInfo& fi : files) {
    if (isDefinition(fi) || !claim(fi)) continue;
    const QString ext = fi.suffix().toLower();
    const QString path = fi.absoluteFilePath();
    std::optional<ModuleFile> m = readModuleFile(path, ld);
    if (!m || isAccessObjectText(*m)) continue;
    QString name = nameFromHeader(m->header);
    if (name.isEmpty()) {
      name = fi.completeBaseName();
      // "frmX.cls" without a name line beside "frmX.form" is the code behind that form.
      if (ext == u"cls") {
        for (const QString& prefix : {QStringLiteral("Form_"), QStringLiteral("Report_")}) {
          if (definitions.contains((prefix + name).toLower()) && !name.startsWith(prefix, Qt::CaseInsensitive)) {
            name = prefix + name;
            break;
          }
        }
      }
    }
    int type = ext == u"bas" ? vbext_ct_StdModule
               : ext == u"frm" ? vbext_ct_MSForm
               : ext == u"dsr" ? vbext_ct_ActiveXDesigner
                               : vbext_ct_ClassModule;
    const bool document = ext == u"cls" && (name.startsWith(QLatin1String("Form_"), Qt::CaseInsensitive) ||
                                            name.startsWith(QLatin1String("Report_"), Qt::CaseInsensitive));
    if (document) type = vbext_ct_Document;
    std::optional<QFileInfo> def;
    if (document && definitions.contains(name.toLower())) def = definitions.value(name.toLower());
    std::optional<DecodedText> defText;
    QByteArray definitionDigest;
    if (def) {
      pairedDefinitions.insert(def->absoluteFilePath());
      if (!claim(*def)) continue;
      defText = readText(def->absoluteFilePath(), ld, &definitionDigest);
      if (!defText) continue;
      const DesignerParseResult p = parseDesigner(defText->lines);
      if (!p.error.isEmpty()) {
        problems << problem(def->absoluteFilePath(), p.errorLine, p.error);
        continue;
      }
      m->designer = p.designer;
    }
    VBComponent* c = addLoaded(project, type, name, std::move(*m), path, problems);
    if (c && defText) {
      c->source().definitionPath = def->absoluteFilePath();
      c->source().definition = std::move(defText->lines);
      c->source().definitionFormat = defText->format;
      c->source().definitionDigest = definitionDigest;
    }
  }
  // Forms and reports exported in one file, with their code behind them or without code.
  for (const QFileInfo& fi : files) {
    if (!isDefinition(fi) || pairedDefinitions.contains(fi.absoluteFilePath()) || !claim(fi)) continue;
    std::optional<ModuleFile> m = readModuleFile(fi.absoluteFilePath(), ld);
    if (!m) continue;
    bool hasCode = false;
    for (const QString& l : m->header) hasCode = hasCode || QStringView(l).trimmed() == QLatin1String("CodeBehindForm");
    const QString name = documentName(fi);
    if (hasCode) {
      addLoaded(project, vbext_ct_Document, name, std::move(*m), fi.absoluteFilePath(), problems);
      continue;
    }
    // No code behind it: the host's object, not a component.
    if (project.VBComponents().find(name) || project.codelessDocument(name)) {
      problems << problem(fi.absoluteFilePath(), 0, QStringLiteral("a form or report named %1 is loaded already").arg(name));
      continue;
    }
    auto c = std::make_unique<VBComponent>(&project, vbext_ct_Document, name);
    c->setDesigner(std::move(m->designer));
    ExportedSource& s = c->source();
    s.path = fi.absoluteFilePath();
    s.format = m->format;
    s.header = std::move(m->header);
    s.digest = m->digest;
    s.savedRevision = c->CodeModule()->revision();
    project.codelessDocuments().push_back(std::move(c));
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Saving

QStringList newHeader(const VBComponent& c) {
  const QString nameLine = QStringLiteral("Attribute VB_Name = \"%1\"").arg(c.Name());
  switch (c.Type()) {
    case vbext_ct_StdModule: return {nameLine};
    case vbext_ct_ClassModule:
    case vbext_ct_Document:
      return {QStringLiteral("VERSION 1.0 CLASS"), QStringLiteral("BEGIN"), QStringLiteral("  MultiUse = -1  'True"),
              QStringLiteral("END"), nameLine, QStringLiteral("Attribute VB_GlobalNameSpace = False"),
              QStringLiteral("Attribute VB_Creatable = False"), QStringLiteral("Attribute VB_PredeclaredId = False"),
              QStringLiteral("Attribute VB_Exposed = False")};
    default: {
      const QString type = c.Type() == vbext_ct_UserControl ? QStringLiteral("VB.UserControl")
                           : c.Type() == vbext_ct_VBMDIForm ? QStringLiteral("VB.MDIForm")
                                                            : QStringLiteral("VB.Form");
      return {QStringLiteral("VERSION 5.00"), QStringLiteral("Begin %1 %2 ").arg(type, c.Name()),
              QStringLiteral("   Caption         =   \"%1\"").arg(c.Name()), QStringLiteral("End"), nameLine,
              QStringLiteral("Attribute VB_GlobalNameSpace = False"),
              QStringLiteral("Attribute VB_Creatable = False"), QStringLiteral("Attribute VB_PredeclaredId = True"),
              QStringLiteral("Attribute VB_Exposed = False")};
    }
  }
}

QStringList fileHeader(const VBComponent& c) {
  const ExportedSource& s = c.source();
  QStringList header = s.header.isEmpty() && s.path.isEmpty() ? newHeader(c) : s.header;
  const QString oldName = nameFromHeader(header);
  if (!oldName.isEmpty() && oldName != c.Name()) header = renamedHeader(header, oldName, c.Name());
  return header;
}

QStringList fileLines(const VBComponent& c) { return fileHeader(c) + codeWithAttributes(*c.CodeModule()); }

// The format the component's file is written in: the one it was read in; a new component's in the project's code
// page.
TextFormat savedFormat(const VBComponent& c) {
  TextFormat format = c.source().format;
  if (c.source().path.isEmpty() && c.project()) format.codePage = c.project()->codePage();
  return format;
}

// The most bytes the lines can take in any format: a unit in four (no code page gives one more), a line end in four
// (CR LF in UTF-16).
template <class Lines>
qint64 bytesAtMost(const Lines& lines) {
  qint64 n = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) n += 4 * qint64(lines.at(i).size()) + 4;
  return n;
}

template <class Lines>
std::optional<qint64> oversized(const VBComponent& c, const Lines& code) {
  const CodeModule& module = *c.CodeModule();
  const QStringList header = fileHeader(c);
  qint64 most = 3 + bytesAtMost(header) + bytesAtMost(code);  // with a byte-order mark
  for (const AttributeGroup& g : module.attributeGroups()) most += bytesAtMost(g.lines);
  if (fitsSourceFile(most)) return std::nullopt;  // a module well within the bound is not encoded to know it
  const qint64 bytes = encodeText(header + codeWithAttributes(module, code), savedFormat(c)).size();
  if (fitsSourceFile(bytes)) return std::nullopt;
  return bytes;
}

// Something stands at the path (a link that leads nowhere too), looked up by the name's own bytes.
bool isOnDisk(const QString& path) {
  struct stat st {};
  return ::lstat(vb::NativePath(path).constData(), &st) == 0;
}

// Makes the file's folder and those above it that are missing, by their own bytes.
void makeFolderOf(const QString& path) {
  const QByteArray folder = vb::NativePath(QFileInfo(path).absolutePath());
  for (qsizetype slash = folder.indexOf('/', 1); ; slash = folder.indexOf('/', slash + 1)) {
    const QByteArray part = slash < 0 ? folder : folder.left(slash);
    ::mkdir(part.constData(), 0777);  // an existing folder is fine; what cannot be made, the write says
    if (slash < 0) break;
  }
}

bool writeFile(const QString& path, const QByteArray& bytes, SaveResult& r) {
  makeFolderOf(path);
  try {
    vb::WriteCheckedFile(path, bytes);  // never through a link out of the file's folder
  } catch (const vb::Error& e) {
    r.ok = false;
    r.problems << problem(path, 0, QStringLiteral("cannot be written: %1").arg(e.description()));
    return false;
  }
  r.written << path;
  return true;
}

// The bytes of the file of the named component ("" for the project file); nullopt (with the problem) when the
// encoding cannot hold a character of it, or when the file would be larger than the loader reads: what was written
// could not be opened again.
std::optional<QByteArray> encodeFile(const QString& path, const QString& name, const QStringList& lines,
                                     const TextFormat& format, SaveResult& r) {
  int bad = 0;
  QByteArray bytes = encodeText(lines, format, &bad);
  if (bad > 0) {
    r.ok = false;
    r.problems << problem(path, bad, QStringLiteral("holds characters that %1 cannot hold; not written")
                                         .arg(encodingName(format)));
    return std::nullopt;
  }
  if (!fitsSourceFile(bytes.size())) {
    r.ok = false;
    r.problems << problem(path, 0, QStringLiteral("%1 would be %2 MB, larger than a module can be (%3 MB); not "
                                                  "written: the file keeps what it had")
                                       .arg(name.isEmpty() ? QStringLiteral("the project file") : name)
                                       .arg(QString::number(double(bytes.size()) / (1024 * 1024), 'f', 1))
                                       .arg(kMaxSourceFileBytes / (1024 * 1024)));
    return std::nullopt;
  }
  return bytes;
}

bool writeLines(const QString& path, const QString& name, const QStringList& lines, const TextFormat& format,
                SaveResult& r) {
  const std::optional<QByteArray> bytes = encodeFile(path, name, lines, format, r);
  return bytes && writeFile(path, *bytes, r);
}

QString relativeInProject(const VBProject& p, const QString& path) {
  return QDir::toNativeSeparators(QDir(p.folder()).relativeFilePath(path)).replace(u'/', u'\\');
}

// The .vbp as the model now stands: removed components' lines dropped, renamed modules and classes with their
// new name, new components listed after the last component line.
std::vector<VbpLine> rebuiltVbp(const VBProject& p) {
  std::vector<VbpLine> out;
  int lastComponentLine = -1;
  QSet<const VBComponent*> listed;
  for (const VbpLine& l : p.vbpLines()) {
    if (l.key == u"-") continue;
    VbpLine n = l;
    if (l.component) {
      listed.insert(l.component);
      const int type = l.component->Type();
      if (type == vbext_ct_StdModule || type == vbext_ct_ClassModule) {
        const int eq = int(l.text.indexOf(u'='));
        const int semi = int(l.text.indexOf(u';'));
        const qsizetype at = semi > eq ? semi + 1 : eq + 1;  // where the path stands
        const QString written = semi > eq ? l.text.mid(at) : QStringLiteral(" ") + l.text.mid(at);
        n.text = l.text.left(eq + 1) + l.component->Name() + u';' + written;
        if (n.text != l.text) {
          // The path keeps the bytes it was read in (a name that reads alike in other bytes is another file).
          n.bytes.clear();
          const TextFormat& f = p.vbpFormat();
          const std::optional<QByteArray> head = encodeLine(QStringView(n.text).chopped(l.text.size() - at), f);
          if (!l.bytes.isEmpty() && !isWide(f.encoding) && head)
            n.bytes = *head + nameBytes(l.text, l.bytes, at, l.text.size() - at, f);
        }
      }
    }
    if (!l.key.isEmpty()) lastComponentLine = int(out.size());
    out.push_back(n);
  }
  std::vector<VbpLine> added;
  for (const auto& c : p.VBComponents()) {
    if (listed.contains(c.get()) || c->source().path.isEmpty()) continue;
    const QString rel = relativeInProject(p, c->source().path);
    const int type = c->Type();
    const QString key = vbpKeyFor(type);
    const QString text = (type == vbext_ct_StdModule || type == vbext_ct_ClassModule)
                             ? QStringLiteral("%1=%2; %3").arg(key, c->Name(), rel)
                             : QStringLiteral("%1=%2").arg(key, rel);
    added.push_back({text, key, c.get(), {}});
  }
  out.insert(out.begin() + (lastComponentLine + 1), added.begin(), added.end());
  return out;
}

QStringList vbpText(const std::vector<VbpLine>& lines) {
  QStringList out;
  for (const VbpLine& l : lines) out << l.text;
  return out;
}

// The project file's format, writing each of the lines with the bytes it keeps.
TextFormat vbpFormatFor(const VBProject& p, const std::vector<VbpLine>& lines) {
  TextFormat f = p.vbpFormat();
  std::shared_ptr<KeptLines> kept;
  for (const VbpLine& l : lines) {
    if (l.bytes.isEmpty() || (f.kept && f.kept->contains(l.text))) continue;
    if (!kept) kept = f.kept ? std::make_shared<KeptLines>(*f.kept) : std::make_shared<KeptLines>();
    (*kept)[l.text].append({l.bytes, f.lineEnd});
  }
  if (kept) f.kept = std::move(kept);
  return f;
}

}  // namespace

LoadResult loadProject(const QString& path, int codePage) {
  LoadResult r;
  // Looked up by the path's own bytes, so a project under a folder whose name is no UTF-8 is found (and a relative
  // path is taken from the working folder's bytes, which QDir would decode with a loss).
  QString absolute = path;
  if (!path.isEmpty() && !QDir::isAbsolutePath(path)) {
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here)) absolute = vb::PathFromNative(QByteArray(here)) + u'/' + path;
  }
  absolute = QDir::cleanPath(absolute);
  struct stat st {};
  if (path.isEmpty() || ::stat(vb::NativePath(absolute).constData(), &st) != 0) {
    r.problems << problem(path, 0, QStringLiteral("does not exist"));
    return r;
  }
  Loader ld;
  ld.codePage = codePage;
  r.project = std::make_unique<VBProject>();
  r.project->setCodePage(codePage);
  if (S_ISDIR(st.st_mode)) {
    if (!loadAccessFolder(*r.project, absolute, ld)) r.project.reset();
  } else {
    loadVbp(*r.project, absolute, ld);
  }
  if (r.project) r.project->setVbpChanged(false);
  r.problems = std::move(ld.problems);
  r.notices = std::move(ld.notices);
  return r;
}

namespace {

// The digest of the file as it is now: "" when there is none, a mark no digest equals when it cannot be read.
QByteArray digestOnDisk(const QString& path) {
  if (!isOnDisk(path)) return {};
  QStringList quiet;
  const std::optional<QByteArray> bytes = readSourceBytes(path, quiet);
  return bytes ? digestOf(*bytes) : QByteArrayLiteral("unreadable");
}

// A file the save is to write, and what the model records once it is written.
struct PendingWrite {
  QString path;
  QByteArray bytes;
  QByteArray lastKnown;  // the digest of the file as the project last read or wrote it
  ExportedSource* source;  // whose headerChanged is cleared once all of its files are written
  std::function<void(const QByteArray& digest)> written;
  bool done = false;
  bool refused = false;  // it leads to a file another name of the project reaches too
};

// Every file of the project by what the file system knows it as, with each name of the project that reaches it.
std::multimap<FileId, QString> projectFiles(const VBProject& project) {
  std::multimap<FileId, QString> out;
  auto note = [&](const QString& path) {
    if (path.isEmpty()) return;
    if (const std::optional<FileId> id = fileId(path)) out.emplace(*id, path);
  };
  for (const auto& c : project.VBComponents()) {
    note(c->source().path);
    note(c->source().definitionPath);
  }
  for (const auto& c : project.codelessDocuments()) note(c->source().path);
  if (project.format() == ProjectFormat::Vb6) note(project.FileName());
  return out;
}

// The other names of the project that reach the file at path (a link or a hard link made since the project was
// read): writing through both would leave only the last one's text.
QStringList otherNamesOf(const QString& path, const std::multimap<FileId, QString>& files) {
  QStringList out;
  const std::optional<FileId> id = fileId(path);
  if (!id) return out;
  const auto [from, to] = files.equal_range(*id);
  for (auto it = from; it != to; ++it) {
    if (it->second != path && !out.contains(it->second)) out << it->second;
  }
  return out;
}

QString sameFileProblem(const QString& path, const QStringList& others) {
  QStringList shown;
  for (const QString& o : others) shown << vb::ShownPath(QDir::toNativeSeparators(o));
  return problem(path, 0, QStringLiteral("is the same file as %1 (a link or another name of it); neither is "
                                         "written, so that one does not overwrite the other")
                              .arg(shown.join(QStringLiteral(", "))));
}

// A save takes seconds; a lock older than this was left by a save that never finished (on another machine, or by a
// process whose number another process has taken since).
constexpr int kStaleSaveLockMs = 5 * 60 * 1000;
// A lock is written right after it is made: one still empty after this long was left by a program that stopped in
// between, and holds no one's name to wait for.
constexpr int kEmptySaveLockMs = 5 * 1000;

// Why a file cannot be made in the folder, in words: the folder missing, refused, read-only or full. Found by making
// a file of our own there and writing a byte to it, as the lock's own write would.
QString whyNoFileHere(const QString& folder) {
  const QByteArray native = vb::NativePath(folder);
  struct stat st {};
  if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
    return QStringLiteral("the folder %1 does not exist").arg(vb::ShownPath(QDir::toNativeSeparators(folder)));
  QByteArray probe = native + "/.vyx-probe-XXXXXX";
  int error = 0;
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    error = errno;
  } else {
    if (::write(fd, "x", 1) != 1 || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    ::unlink(probe.constData());
  }
  const QString shown = vb::ShownPath(QDir::toNativeSeparators(folder));
  switch (error) {
    case 0: return QStringLiteral("the lock file could not be made in %1").arg(shown);
    case ENOSPC:
    case EDQUOT: return QStringLiteral("the disk holding %1 is full").arg(shown);
    case EROFS: return QStringLiteral("the folder %1 is on a disk that is read-only").arg(shown);
    case EACCES:
    case EPERM: return QStringLiteral("there is no permission to make files in %1").arg(shown);
    default: return QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(std::strerror(error)), shown);
  }
}

// Whether the program that took a lock is known to have ended: it ran on this machine (told by the machine's id when
// the lock holds one, else by its name) and either no process has its number now or the machine has started again
// since. A lock of another machine says nothing of its process; a process of another user still running counts as
// running.
bool lockHolderEnded(const QByteArray& lockBytes, qint64 pid, const QString& host) {
  const QList<QByteArray> lines = lockBytes.split('\n');
  const QByteArray hostId = lines.value(3);
  const QByteArray bootId = lines.value(4);
  const QByteArray ourHostId = QSysInfo::machineUniqueId();
  const bool here = !hostId.isEmpty() && !ourHostId.isEmpty() ? hostId == ourHostId
                                                               : host.isEmpty() || host == QSysInfo::machineHostName();
  if (!here || pid <= 0) return false;
  if (!bootId.isEmpty() && bootId != QSysInfo::bootUniqueId()) return true;
  return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

SaveLock::SaveLock(const QString& path) : path_(path) {
  const QString name = QString::fromUtf8(vb::NativePath(QFileInfo(path).fileName()));
  const QString folder = QFileInfo(path).absolutePath();
  const QByteArray native = vb::NativePath(folder);
  if (QFile::encodeName(folder) != native) folderHandle_ = ::open(native.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  lock_.emplace(folderHandle_ >= 0 ? QStringLiteral("/proc/self/fd/%1/%2").arg(folderHandle_).arg(name)
                                   : folder + u'/' + name);
}

SaveLock::~SaveLock() {
  lock_.reset();  // removed while the folder's handle still reaches it
  if (folderHandle_ >= 0) ::close(folderHandle_);
}

QString SaveLock::take(const QString& owner, int waitMs) {
  QLockFile& lock = *lock_;
  const QString lockName = vb::ShownPath(QDir::toNativeSeparators(path_));
  // Only a small regular file there can be a lock: anything else (a link, a pipe, a folder) is neither read nor
  // removed.
  struct stat st {};
  const bool there = ::lstat(vb::NativePath(path_).constData(), &st) == 0;
  if (there && (!S_ISREG(st.st_mode) || st.st_size > 4096)) {
    return problem(path_, 0, QStringLiteral("stands where the save lock goes and is no lock; nothing is "
                                                      "written. Remove it, then save again"));
  }
  lock.setStaleLockTime(kStaleSaveLockMs);
  if (lock.tryLock(std::max(waitMs, 0))) return {};
  // An empty lock of some seconds is taken over (the removal itself stands back while a program holds the file).
  const qint64 emptyForMs =
      there && st.st_size == 0 ? QFileInfo(lock.fileName()).lastModified().msecsTo(QDateTime::currentDateTime()) : -1;
  if (lock.error() == QLockFile::LockFailedError && emptyForMs >= kEmptySaveLockMs && lock.removeStaleLockFile() &&
      lock.tryLock(0)) {
    return {};
  }
  qint64 pid = 0;
  QString host, program;
  if (lock.error() == QLockFile::LockFailedError && lock.getLockInfo(&pid, &host, &program)) {
    QStringList quiet;
    const std::optional<QByteArray> lockBytes = readSourceBytes(path_, quiet);
    if (lockBytes && lockHolderEnded(*lockBytes, pid, host)) {
      // Left by a program that ended, and not taken over: the lock is not ours to remove (another user's, or
      // read-only to us).
      struct stat now {};
      const bool othersLock = ::lstat(vb::NativePath(path_).constData(), &now) == 0 && now.st_uid != ::geteuid();
      return problem(owner, 0,
                     QStringLiteral("has a save lock left by a program that is no longer running (%1, process "
                                    "%2 on %3), which this program cannot remove%4; nothing is written. "
                                    "Remove %5, then save again.")
                         .arg(program)
                         .arg(pid)
                         .arg(host, othersLock ? QStringLiteral(" (it belongs to another user)") : QString(), lockName));
    }
    return problem(owner, 0,
                   QStringLiteral("is being saved by another program (%1, process %2 on %3); nothing is "
                                  "written. Save again once it has finished (or remove %4 if no such "
                                  "program is running).")
                       .arg(program)
                       .arg(pid)
                       .arg(host, lockName));
  }
  if (lock.error() == QLockFile::LockFailedError) {
    return problem(path_, 0,
                   QStringLiteral("is the save lock, empty or unreadable: a program is making it, or stopped "
                                  "while making it; nothing is written. Save again in a few seconds (or "
                                  "remove %1 if no other program is saving this project).")
                       .arg(lockName));
  }
  return problem(path_, 0,
                 QStringLiteral("the save lock cannot be made: %1; nothing is written")
                     .arg(whyNoFileHere(QFileInfo(path_).absolutePath())));
}

QString saveLockPath(const VBProject& project) {
  // The project's file lies in its folder (the .vbp's own, or the export folder that holds the database file).
  if (project.folder().isEmpty()) return {};
  return saveLockPath(project.FileName());
}

QString saveLockPath(const QString& projectFile) {
  if (projectFile.isEmpty()) return {};
  // The name as QLockFile writes it (UTF-8 of the project file's name, whatever bytes that name has on disk).
  const QString name = u'.' + QFileInfo(projectFile).fileName() + QStringLiteral(".lock");
  return QDir(QFileInfo(projectFile).absolutePath()).filePath(vb::PathFromNative(QFile::encodeName(name)));
}

std::optional<qint64> oversizedSourceFile(const VBComponent& c) { return oversized(c, c.CodeModule()->lines()); }

std::optional<qint64> oversizedSourceFile(const VBComponent& c, const QStringList& code) { return oversized(c, code); }

SaveResult saveProject(VBProject& project, const SaveChoice& choice) {
  SaveResult r;
  // What is to be written, worked out before anything is: the model changes only for the files written.
  std::vector<PendingWrite> pending;
  std::vector<ExportedSource*> touched;
  QSet<ExportedSource*> unfinished;  // a file of it could not be written
  auto add = [&](const QString& path, const QString& name, const QStringList& lines, const TextFormat& format,
                 ExportedSource& source, const QByteArray& lastKnown, std::function<void(const QByteArray&)> written) {
    if (std::find(touched.begin(), touched.end(), &source) == touched.end()) touched.push_back(&source);
    std::optional<QByteArray> bytes = encodeFile(path, name, lines, format, r);
    if (!bytes) {
      unfinished.insert(&source);
      return;
    }
    // A file whose bytes are those it had when last read or written (an edit undone) is left as it is.
    if (!lastKnown.isEmpty() && digestOf(*bytes) == lastKnown) return written(lastKnown);
    pending.push_back({path, std::move(*bytes), lastKnown, &source, std::move(written)});
  };
  bool listChanged = project.vbpChanged();
  for (const auto& c : project.VBComponents()) {
    VBComponent* comp = c.get();
    ExportedSource& s = c->source();
    const bool isNew = s.path.isEmpty();
    QString path = s.path;
    if (isNew) {
      path = QDir(project.folder()).filePath(c->Name() + u'.' + extensionFor(c->Type()));
      if (existsNative(vb::NativePath(path))) {  // never overwrite a file the project does not know
        r.ok = false;
        r.problems << problem(path, 0, QStringLiteral("exists already; %1 is not written").arg(c->Name()));
        continue;
      }
      listChanged = true;
    }
    const QString oldName = nameFromHeader(s.header);
    const bool renamed = !oldName.isEmpty() && oldName != c->Name();
    listChanged = listChanged || renamed;
    if (!isNew && !renamed && !s.headerChanged && s.savedRevision == c->CodeModule()->revision()) continue;
    const TextFormat format = savedFormat(*c);
    const quint64 revision = c->CodeModule()->revision();
    add(path, c->Name(), fileLines(*c), format, s, s.digest, [comp, isNew, path, format, revision](const QByteArray& d) {
      ExportedSource& src = comp->source();
      if (isNew) {
        src.path = path;
        src.header = newHeader(*comp);
        src.format = format;
      }
      const QString old = nameFromHeader(src.header);
      if (!old.isEmpty() && old != comp->Name()) src.header = renamedHeader(src.header, old, comp->Name());
      src.savedRevision = revision;
      src.digest = d;
    });
    // An Access form's design kept in a file of its own beside its code.
    if (s.headerChanged && !s.definitionPath.isEmpty()) {
      add(s.definitionPath, c->Name(), s.definition, s.definitionFormat, s, s.definitionDigest,
          [&s](const QByteArray& d) { s.definitionDigest = d; });
    }
  }
  for (const auto& c : project.codelessDocuments()) {
    ExportedSource& s = c->source();
    if (s.headerChanged) add(s.path, c->Name(), s.header, s.format, s, s.digest, [&s](const QByteArray& d) { s.digest = d; });
  }
  const bool writeVbp = project.format() == ProjectFormat::Vb6 && listChanged;
  if (project.format() != ProjectFormat::Vb6) project.setVbpChanged(false);

  if (!pending.empty() || writeVbp) {
    const QString lockPath = saveLockPath(project);
    SaveLock lock(lockPath);
    if (!lockPath.isEmpty()) {
      if (const QString why = lock.take(project.FileName()); !why.isEmpty()) {
        r.ok = false;
        r.problems << why;
        return r;
      }
    }

    // One file is written once: a file to write that another name of the project reaches too is not written, and
    // its module keeps its edits.
    const std::multimap<FileId, QString> files = projectFiles(project);
    for (PendingWrite& w : pending) {
      const QStringList others = otherNamesOf(w.path, files);
      if (others.isEmpty()) continue;
      w.refused = true;
      r.ok = false;
      r.problems << sameFileProblem(w.path, others);
    }
    const QStringList vbpOthers = writeVbp ? otherNamesOf(project.FileName(), files) : QStringList();
    if (!vbpOthers.isEmpty()) {
      r.ok = false;
      r.problems << sameFileProblem(project.FileName(), vbpOthers);
    }
    const bool vbpToWrite = writeVbp && vbpOthers.isEmpty();

    // Files another program changed since the project read or wrote them.
    auto changedSince = [](const QString& path, const QByteArray& lastKnown) -> std::optional<ChangedFile> {
      const QByteArray now = digestOnDisk(path);
      if (now == lastKnown) return std::nullopt;
      return ChangedFile{path, now};
    };
    std::vector<ChangedFile> changed;
    for (const PendingWrite& w : pending) {
      if (w.refused) continue;
      if (std::optional<ChangedFile> f = changedSince(w.path, w.lastKnown)) changed.push_back(*f);
    }
    if (vbpToWrite) {
      if (std::optional<ChangedFile> f = changedSince(project.FileName(), project.vbpDigest())) changed.push_back(*f);
    }
    auto asked = [&](const ChangedFile& f) {
      return std::any_of(choice.asked.begin(), choice.asked.end(),
                         [&](const ChangedFile& a) { return a.path == f.path && a.digest == f.digest; });
    };
    if (!changed.empty() &&
        (choice.theirs == TheirChanges::Ask || !std::all_of(changed.begin(), changed.end(), asked))) {
      r.ok = false;
      r.problems.clear();  // said again by the save that follows the answer
      r.changedOnDisk = std::move(changed);
      return r;
    }
    auto keepTheirs = [&](const QString& path) {
      if (choice.theirs != TheirChanges::Keep) return false;
      const bool isChanged =
          std::any_of(changed.begin(), changed.end(), [&](const ChangedFile& f) { return f.path == path; });
      if (isChanged) r.keptTheirs << path;
      return isChanged;
    };

    for (PendingWrite& w : pending) {
      if (w.refused || keepTheirs(w.path) || !writeFile(w.path, w.bytes, r)) continue;
      w.written(digestOf(w.bytes));
      w.done = true;
    }
    if (writeVbp) {
      std::optional<QByteArray> bytes;
      std::vector<VbpLine> lines = rebuiltVbp(project);
      if (vbpToWrite && !keepTheirs(project.FileName()))
        bytes = encodeFile(project.FileName(), {}, vbpText(lines), vbpFormatFor(project, lines), r);
      if (bytes && writeFile(project.FileName(), *bytes, r)) {
        project.vbpLines() = std::move(lines);
        project.setVbpChanged(false);
        project.setVbpDigest(digestOf(*bytes));
      } else {
        project.setVbpChanged(true);  // the list is written, or asked about, by the next save
      }
    }
  }
  // A component or form is saved once every file of it is.
  for (ExportedSource* source : touched) {
    source->headerChanged = unfinished.contains(source) ||
                            std::any_of(pending.begin(), pending.end(),
                                        [&](const PendingWrite& w) { return w.source == source && !w.done; });
  }
  return r;
}

SaveResult saveProjectCopy(const VBProject& project, const QString& folder) {
  SaveResult r;
  const QDir src(project.folder());
  const QDir dst(folder);
  // Files outside the project folder (a .vbp's "..\Shared\x.bas") go into a folder of the copy named after the
  // folder they came from, so the copy holds every file it names and reloads whole.
  QHash<QString, QString> outsideFolders;  // source folder -> folder inside the copy
  QSet<QString> usedNames;
  auto target = [&](const QString& path) {
    const QString rel = src.relativeFilePath(path);
    if (!rel.startsWith(QLatin1String("../")) && rel != QLatin1String("..") && !QDir::isAbsolutePath(rel))
      return dst.filePath(rel);
    const QString from = QFileInfo(path).absolutePath();
    QString& to = outsideFolders[from];
    if (to.isEmpty()) {
      QString name = QFileInfo(from).fileName();
      if (name.isEmpty()) name = QStringLiteral("outside");
      QString candidate = name;
      for (int n = 2; existsNative(vb::NativePath(src.filePath(candidate))) || usedNames.contains(candidate.toLower()); ++n)
        candidate = name + QString::number(n);
      usedNames.insert(candidate.toLower());
      to = dst.filePath(candidate);
    }
    return to + u'/' + QFileInfo(path).fileName();
  };
  auto copyFile = [&](const QString& from) {
    const std::optional<QByteArray> bytes = readSourceBytes(from, r.problems);
    if (!bytes) {
      r.ok = false;
      return;
    }
    writeFile(target(from), *bytes, r);
  };
  auto writeComponent = [&](const VBComponent& c) {
    const ExportedSource& s = c.source();
    const QString path = s.path.isEmpty() ? src.filePath(c.Name() + u'.' + extensionFor(c.Type())) : s.path;
    writeLines(target(path), c.Name(), fileLines(c), savedFormat(c), r);
    if (!s.definitionPath.isEmpty()) writeLines(target(s.definitionPath), c.Name(), s.definition, s.definitionFormat, r);
    const QFileInfo fi(path);
    for (const QString& suffix : kCompanionSuffixes) {
      const QString companion = fi.absolutePath() + u'/' + fi.completeBaseName() + u'.' + suffix;
      if (isOnDisk(companion)) copyFile(companion);  // a link that leads nowhere is said, not passed over
    }
  };
  for (const auto& c : project.VBComponents()) writeComponent(*c);
  for (const auto& c : project.codelessDocuments()) writeComponent(*c);
  if (project.format() == ProjectFormat::Vb6) {
    std::vector<VbpLine> lines = rebuiltVbp(project);
    const QDir copyRoot(QFileInfo(target(project.FileName())).absolutePath());
    for (VbpLine& l : lines) {
      if (!l.component || l.component->source().path.isEmpty()) continue;
      const QString path = l.component->source().path;
      if (!src.relativeFilePath(path).startsWith(QLatin1String(".."))) continue;
      // The line names the file where the copy holds it.
      const QString rel = copyRoot.relativeFilePath(target(path)).replace(u'/', u'\\');
      const int eq = int(l.text.indexOf(u'='));
      const int semi = int(l.text.indexOf(u';'));
      l.text = semi > eq ? l.text.left(semi + 1) + u' ' + rel : l.text.left(eq + 1) + rel;
      l.bytes.clear();
    }
    writeLines(target(project.FileName()), {}, vbpText(lines), vbpFormatFor(project, lines), r);
  } else if (existsNative(vb::NativePath(src.filePath(QStringLiteral("project.txt"))))) {
    copyFile(src.filePath(QStringLiteral("project.txt")));
  }
  return r;
}

}  // namespace vbe
