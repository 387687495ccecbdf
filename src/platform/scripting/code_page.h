// Text in a Windows code page (932 by default), UTF-8 and UTF-16LE, read and written without losing a byte: a byte
// that is not valid in the encoding decodes to a reserved character of its own (U+F700 + the byte value, in the
// private-use area) that encodes back to that byte. And the house's guess of a byte array's encoding.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vb {

constexpr char16_t kRawByteFirst = 0xF700;  // U+F700..U+F7FF stand for the bytes 0x00..0xFF
inline bool IsRawByteChar(QChar c) { return c.unicode() >= kRawByteFirst && c.unicode() <= kRawByteFirst + 0xFF; }
inline QChar RawByteChar(uchar b) { return QChar(char16_t(kRawByteFirst + b)); }

// Whether the platform has a converter for the code page (932, 1252, 936, 1251 ...).
bool CodePageSupported(int codePage);

// Decodes bytes of the code page; *valid (when given) turns false when a byte had to become a reserved character.
QString DecodeCodePage(QByteArrayView bytes, int codePage, bool* valid = nullptr);
// Encodes text in the code page, reserved characters as their bytes; nullopt when the code page cannot hold a
// character of the text.
std::optional<QByteArray> EncodeCodePage(QStringView text, int codePage);

// Decodes many pieces of text of one encoding (the lines of a file) into buffers of the caller's, with the code
// page's tables looked up once. decode() writes only within out[0, bytes.size()) and returns the units decoded;
// *valid turns false when a byte had to become a reserved character; *exact stays true only when every character
// is sure to encode back to the very bytes it came from (a character with two byte forms, or a reserved character
// that stood for a real one, turns it false: the caller then encodes the text again to see).
class TextDecoder {
 public:
  enum class Kind { CodePage, Utf8, Utf16Le };
  explicit TextDecoder(Kind kind, int codePage = 932);
  qsizetype decode(QByteArrayView bytes, char16_t* out, bool* valid, bool* exact) const;

  // A line of a text that decodeLines read: its bytes and its units, how it ended, and valid and exact as decode()
  // gives them for the line's bytes alone.
  enum class End : quint8 { None, Cr, Lf, CrLf };  // None: the text ended the line
  struct Line {
    quint32 from, size;       // the line's bytes, its line end left out
    quint32 unitFrom, units;  // its units in out
    End end;
    bool valid, exact;
  };
  // Room for the lines decodeLines reports, not cleared beforehand: it writes each of them whole.
  template <class T>
  struct Uncleared : std::allocator<T> {
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };
  using Lines = std::vector<Line, Uncleared<Line>>;
  // What decodeLines found over all the lines it read.
  struct Summary {
    qsizetype ends[4] = {0, 0, 0, 0};  // lines by how they ended (End)
    qsizetype firstInvalid = 0;        // the first line (from 1) that is not valid; 0 when none
    bool exact = true;                 // whether every line is exact
  };
  // Decodes a whole text of fewer than 4 GiB bytes in one pass, cut into lines at each CR, LF and CR LF (in
  // UTF-16LE: each such code unit): each line's units, as decode() gives them for its bytes alone, followed by a
  // NUL. out needs room for one unit per byte and one more; lines gets the lines (a last line only when bytes follow
  // the last line end); summary (when given) gets what they were like. Returns the units written.
  qsizetype decodeLines(QByteArrayView bytes, char16_t* out, Lines& lines, Summary* summary = nullptr) const;

 private:
  Kind kind_;
  const void* table_;  // the code page's tables; nullptr for an unknown code page (ASCII only)
};

// UTF-8 likewise: bytes of a malformed sequence become reserved characters one by one.
QString DecodeUtf8Lossless(QByteArrayView bytes, bool* valid = nullptr);
QByteArray EncodeUtf8Lossless(QStringView text);
// UTF-16LE: every code unit as read (lone surrogates too); an odd last byte becomes a reserved character.
QString DecodeUtf16LeLossless(QByteArrayView bytes, bool* valid = nullptr);
QByteArray EncodeUtf16LeLossless(QStringView text);

// Whether code page 932 has a form for the UTF-16 code unit (a lone surrogate has none).
bool HasCp932Form(char16_t unit);

// The encoding of a text file without a byte-order mark, as the house's detector (modJUDG) judges it: UTF-16LE,
// UTF-8, or the code page (also for what it judges JIS, EUC, UTF-7 or binary, and for an empty array).
enum class GuessedEncoding { CodePage, Utf8, Utf16Le };
GuessedEncoding GuessEncoding(const QByteArray& bytes);

}  // namespace vb
