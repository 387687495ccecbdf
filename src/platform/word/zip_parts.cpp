#include "platform/word/zip_parts.h"

#include "platform/scripting/app_paths.h"
#include "platform/scripting/checked_file.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace vb::word {

namespace {

struct ZipDiscard {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};
struct FileClose {
  void operator()(zip_file_t* f) const {
    if (f) zip_fclose(f);
  }
};

// Every part is read whole into memory. A claimed size beyond these limits (far above any real template's part, or
// all parts together) is refused before anything is inflated.
constexpr zip_uint64_t kMaxPartSize = zip_uint64_t(256) << 20;
constexpr zip_uint64_t kMaxTotalSize = zip_uint64_t(512) << 20;
constexpr zip_uint64_t kChunk = zip_uint64_t(1) << 20;

QString openError(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
  zip_error_fini(&e);
  return text;
}

}  // namespace

void ZipParts::put(const QString& name, const QByteArray& bytes) {
  if (!data.contains(name)) order << name;
  data.insert(name, bytes);
}

std::optional<ZipParts> readZip(const QString& path, QString* error) {
  int code = 0;
  std::unique_ptr<zip_t, ZipDiscard> z(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
  if (!z) {
    if (error) *error = openError(code);
    return std::nullopt;
  }
  ZipParts parts;
  zip_uint64_t total = 0;
  const zip_int64_t n = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        !(st.valid & ZIP_STAT_NAME)) {
      if (error) *error = QString::fromLocal8Bit(zip_strerror(z.get()));
      return std::nullopt;
    }
    const QString name = QString::fromUtf8(st.name);
    if (name.endsWith(u'/')) continue;
    total += st.size;
    if (st.size > kMaxPartSize || total > kMaxTotalSize) {
      if (error) *error = QStringLiteral("%1 is too large (%2 bytes)").arg(name).arg(st.size);
      return std::nullopt;
    }
    std::unique_ptr<zip_file_t, FileClose> f(zip_fopen_index(z.get(), zip_uint64_t(i), 0));
    if (!f) {
      if (error) *error = QString::fromLocal8Bit(zip_strerror(z.get()));
      return std::nullopt;
    }
    // Grown as the bytes arrive, so a size the entry claims but does not hold costs no memory.
    QByteArray bytes;
    for (zip_uint64_t got = 0; got < st.size;) {
      const zip_uint64_t want = std::min(st.size - got, kChunk);
      bytes.resize(qsizetype(got + want));
      const zip_int64_t read = zip_fread(f.get(), bytes.data() + got, want);
      if (read <= 0) {
        if (error)
          *error = read < 0 ? QString::fromLocal8Bit(zip_file_strerror(f.get()))
                            : QStringLiteral("%1 holds less than it claims").arg(name);
        return std::nullopt;
      }
      got += zip_uint64_t(read);
      bytes.resize(qsizetype(got));
    }
    // The zip library checks a part's CRC only on a read that reaches its end: one more read, which must find
    // nothing, so that a changed byte is seen.
    char more = 0;
    if (const zip_int64_t read = zip_fread(f.get(), &more, 1); read != 0) {
      if (error)
        *error = read < 0 ? QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(zip_file_strerror(f.get())))
                          : QStringLiteral("%1 holds more than it claims").arg(name);
      return std::nullopt;
    }
    parts.put(name, bytes);
  }
  return parts;
}

bool writeZip(const QString& path, const ZipParts& parts, QString* error) {
  // The rename below would put the document in place of a link that leads out of its folder, or of a pipe.
  try {
    vb::CheckWriteTarget(path);
  } catch (const vb::Error& e) {
    if (error) *error = e.description();
    return false;
  }
  // A write stopped part way (a killed program) left its partial files beside the document: they go now.
  vb::RemovePartialFiles(path);
  const QString partial = path + QStringLiteral(".partial");
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z) {
    if (error) *error = openError(code);
    return false;
  }
  for (const QString& name : parts.order) {
    const QByteArray& bytes = parts.data[name];
    zip_source_t* s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    const QByteArray n = name.toUtf8();
    if (!s || zip_file_add(z, n.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      if (s) zip_source_free(s);
      if (error) *error = QString::fromLocal8Bit(zip_strerror(z));
      zip_discard(z);
      QFile::remove(partial);
      return false;
    }
  }
  if (zip_close(z) != 0) {
    if (error) *error = QString::fromLocal8Bit(zip_strerror(z));
    zip_discard(z);
    QFile::remove(partial);
    return false;
  }
  if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
    if (error) *error = QStringLiteral("cannot replace %1").arg(QFileInfo(path).fileName());
    QFile::remove(partial);
    return false;
  }
  return true;
}

}  // namespace vb::word
