// Zip archives written byte by byte, so a test can give an entry a size it does not hold (a header claiming far
// more than the entry inflates to) or pack a large run of zero bytes into a small file (a zip bomb) without
// holding the inflated bytes in memory. Sizes are written in the ZIP64 form.
#pragma once

#include <QByteArray>
#include <QList>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace vyxtest {

struct ZipEntry {
  QByteArray name;
  QByteArray data;                     // the entry's bytes
  quint64 zeros = 0;                   // zero bytes that follow data
  std::optional<quint64> claimedSize;  // the uncompressed size the headers state; the true size when absent
  bool stored = false;                 // kept as it is (no compression), so a changed byte shows only in the CRC
};

namespace detail {

inline void put16(QByteArray& out, quint16 v) {
  out.append(char(v & 0xFF)).append(char(v >> 8));
}
inline void put32(QByteArray& out, quint32 v) {
  put16(out, quint16(v & 0xFFFF));
  put16(out, quint16(v >> 16));
}
inline void put64(QByteArray& out, quint64 v) {
  put32(out, quint32(v & 0xFFFFFFFFu));
  put32(out, quint32(v >> 32));
}

// The raw deflate stream and CRC of data followed by `zeros` zero bytes, fed to zlib a megabyte at a time; a stored
// entry's bytes as they are.
inline QByteArray deflated(const ZipEntry& e, quint32* crc) {
  if (e.stored) {
    const QByteArray bytes = e.data + QByteArray(qsizetype(e.zeros), '\0');
    *crc = quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
    return bytes;
  }
  z_stream s{};
  deflateInit2(&s, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  QByteArray out;
  QByteArray buffer(1 << 16, '\0');
  const QByteArray zeroChunk(1 << 20, '\0');
  uLong c = crc32(0, nullptr, 0);
  auto feed = [&](const char* bytes, quint64 size, int flush) {
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
    s.avail_in = uInt(size);
    do {
      s.next_out = reinterpret_cast<Bytef*>(buffer.data());
      s.avail_out = uInt(buffer.size());
      deflate(&s, flush);
      out.append(buffer.constData(), buffer.size() - qsizetype(s.avail_out));
    } while (s.avail_out == 0);
  };
  c = crc32(c, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size()));
  feed(e.data.constData(), quint64(e.data.size()), Z_NO_FLUSH);
  for (quint64 left = e.zeros; left > 0;) {
    const quint64 n = std::min<quint64>(left, quint64(zeroChunk.size()));
    c = crc32(c, reinterpret_cast<const Bytef*>(zeroChunk.constData()), uInt(n));
    feed(zeroChunk.constData(), n, Z_NO_FLUSH);
    left -= n;
  }
  feed(nullptr, 0, Z_FINISH);
  deflateEnd(&s);
  *crc = quint32(c);
  return out;
}

}  // namespace detail

inline QByteArray forgedZip(const QList<ZipEntry>& entries) {
  using namespace detail;
  QByteArray zip, directory;
  for (const ZipEntry& e : entries) {
    quint32 crc = 0;
    const QByteArray packed = deflated(e, &crc);
    const quint64 size = e.claimedSize.value_or(quint64(e.data.size()) + e.zeros);
    const quint64 offset = quint64(zip.size());
    // The ZIP64 field: the sizes, and in the central header the local header's offset too.
    auto zip64 = [&](bool central) {
      QByteArray extra;
      put16(extra, 0x0001);
      put16(extra, central ? 24 : 16);
      put64(extra, size);
      put64(extra, quint64(packed.size()));
      if (central) put64(extra, offset);
      return extra;
    };
    auto header = [&](QByteArray& out, bool central) {
      const QByteArray extra = zip64(central);
      put32(out, central ? 0x02014b50 : 0x04034b50);
      if (central) put16(out, 45);
      put16(out, 45);      // version needed: ZIP64
      put16(out, 0x0800);  // names in UTF-8
      put16(out, e.stored ? 0 : 8);
      put16(out, 0);
      put16(out, 0x21);  // 1980-01-01
      put32(out, crc);
      put32(out, 0xFFFFFFFFu);
      put32(out, 0xFFFFFFFFu);
      put16(out, quint16(e.name.size()));
      put16(out, quint16(extra.size()));
      if (central) {
        put16(out, 0);  // comment
        put16(out, 0);  // disk
        put16(out, 0);
        put32(out, 0);
        put32(out, 0xFFFFFFFFu);
      }
      out += e.name;
      out += extra;
    };
    header(zip, false);
    zip += packed;
    header(directory, true);
  }
  const quint64 dirOffset = quint64(zip.size());
  zip += directory;
  const quint64 zip64End = quint64(zip.size());
  put32(zip, 0x06064b50);  // ZIP64 end of central directory
  put64(zip, 44);
  put16(zip, 45);
  put16(zip, 45);
  put32(zip, 0);
  put32(zip, 0);
  put64(zip, quint64(entries.size()));
  put64(zip, quint64(entries.size()));
  put64(zip, quint64(directory.size()));
  put64(zip, dirOffset);
  put32(zip, 0x07064b50);  // its locator
  put32(zip, 0);
  put64(zip, zip64End);
  put32(zip, 1);
  put32(zip, 0x06054b50);
  put16(zip, 0);
  put16(zip, 0);
  put16(zip, quint16(entries.size()));
  put16(zip, quint16(entries.size()));
  put32(zip, quint32(directory.size()));
  put32(zip, 0xFFFFFFFFu);
  put16(zip, 0);
  return zip;
}

}  // namespace vyxtest
