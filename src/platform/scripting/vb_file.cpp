#include "platform/scripting/vb_file.h"

#include "platform/scripting/checked_file.h"
#include "platform/scripting/path.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>

namespace vb {
namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");

[[noreturn]] void fail(int number, const QString& path) { throw Error(number, {}, path); }

// Why a file cannot be opened: the error the language gives for it.
[[noreturn]] void failOpen(const QString& path, bool forWriting) {
  if (path.isEmpty()) fail(ErrBadFileName, path);
  const QFileInfo info(path);
  if (info.isDir()) fail(ErrPathAccess, path);
  if (!QFileInfo(info.absolutePath()).isDir()) fail(ErrPathNotFound, path);
  if (!forWriting && !info.exists()) fail(ErrFileNotFound, path);
  fail(ErrPermission, path);
}

QString decodeWith(QStringDecoder& dec, QByteArrayView bytes, bool& valid) {
  QString s = dec.decode(bytes);
  valid = !dec.hasError();
  return s;
}

}  // namespace

Error WriteError(const QString& path, int osError) {
  if (osError == ENOSPC || osError == EDQUOT) {
    return Error(ErrDiskFull,
                 QStringLiteral("「%1」を書き込めません。%2").arg(ShownPath(path), Error::standardDescription(ErrDiskFull)),
                 path);
  }
  return Error(ErrDeviceIO, {}, path);
}

Error WriteError(const QString& path, const QFileDevice& file) {
  // A file device says a full disk as its resource error, but only when nothing of the write went in; a write cut
  // short leaves the system's error number of the write that failed.
  const int error = errno;
  return WriteError(path, file.error() == QFileDevice::ResourceError ? ENOSPC : error);
}

TextFile DecodeText(const QByteArray& bytes, TextEncoding assume) {
  TextFile f;
  if (bytes.startsWith(kUtf8Bom)) {
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    f.text = decodeWith(dec, QByteArrayView(bytes).sliced(kUtf8Bom.size()), f.valid);
    f.encoding = TextEncoding::Utf8Bom;
  } else if (bytes.startsWith(kUtf16LeBom)) {
    QStringDecoder dec(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    f.text = decodeWith(dec, QByteArrayView(bytes).sliced(kUtf16LeBom.size()), f.valid);
    f.encoding = TextEncoding::Utf16LeBom;
  } else if (assume == TextEncoding::Cp932) {
    f.text = FromCp932(bytes, &f.valid);
    f.encoding = TextEncoding::Cp932;
  } else {
    QStringDecoder dec(assume == TextEncoding::Utf16LeBom ? QStringDecoder::Utf16LE : QStringDecoder::Utf8,
                       QStringDecoder::Flag::Stateless);
    f.text = decodeWith(dec, bytes, f.valid);
    f.encoding = assume;
  }
  return f;
}

QByteArray EncodeText(const QString& text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Cp932: return ToCp932(text);
    case TextEncoding::Utf8: return text.toUtf8();
    case TextEncoding::Utf8Bom: return kUtf8Bom + text.toUtf8();
    case TextEncoding::Utf16LeBom: {
      QStringEncoder enc(QStringEncoder::Utf16LE);
      return kUtf16LeBom + QByteArray(enc.encode(text));
    }
  }
  return {};
}

QByteArray ReadAllBytes(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) failOpen(path, false);
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) fail(ErrDeviceIO, path);
  return bytes;
}

void WriteAllBytes(const QString& path, const QByteArray& bytes) {
  if (path.isEmpty() || QFileInfo(path).isDir()) failOpen(path, true);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) failOpen(path, true);
  // commit() flushes what is still buffered but does not look at that flush: on a full disk it would put a cut-off
  // file in place and report success. So the flush is ours, and anything short leaves the old file where it is.
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    const Error e = WriteError(path, file);  // before the cancel, which sets an error of its own
    file.cancelWriting();
    throw e;
  }
  if (!file.commit()) throw WriteError(path, file);
}

TextFile ReadTextFile(const QString& path, TextEncoding assume) { return DecodeText(ReadAllBytes(path), assume); }

void WriteTextFile(const QString& path, const QString& text, TextEncoding encoding) {
  WriteAllBytes(path, EncodeText(text, encoding));
}

void AppendTextFile(const QString& path, const QString& text, TextEncoding encoding) {
  if (path.isEmpty() || QFileInfo(path).isDir()) failOpen(path, true);
  QFile file(path);
  const bool fresh = !file.exists() || file.size() == 0;
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) failOpen(path, true);
  QByteArray bytes = EncodeText(text, encoding);
  // The BOM belongs at the start of the file only.
  if (!fresh && encoding == TextEncoding::Utf8Bom) bytes.remove(0, kUtf8Bom.size());
  if (!fresh && encoding == TextEncoding::Utf16LeBom) bytes.remove(0, kUtf16LeBom.size());
  if (file.write(bytes) != bytes.size() || !file.flush()) throw WriteError(path, file);
}

QString InputAll(const QString& path) {
  const QByteArray bytes = ReadAllBytes(path);
  if (bytes.isEmpty()) fail(ErrInputPastEnd, path);
  return FromCp932(bytes);
}

bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

void CreateFolder(const QString& path) {
  if (path.isEmpty()) fail(ErrBadFileName, path);
  const QFileInfo info(path);
  if (info.exists()) fail(ErrFileExists, path);
  if (!QFileInfo(info.absolutePath()).isDir()) fail(ErrPathNotFound, path);
  if (!QDir().mkdir(path)) fail(ErrPermission, path);
}

void CreateFolders(const QString& path) {
  if (path.isEmpty()) fail(ErrBadFileName, path);
  if (QFileInfo(path).isDir()) return;
  if (!QDir().mkpath(path)) fail(ErrPathAccess, path);
}

void CopyFile(const QString& source, const QString& target, bool overwrite) {
  if (!FileExists(source)) failOpen(source, false);
  if (target.isEmpty()) fail(ErrBadFileName, target);
  const QString to = target.endsWith(path::kSeparator) ? path::Join(target, path::FileName(source)) : target;
  const QFileInfo info(to);
  if (info.isDir()) fail(ErrPathAccess, to);
  if (info.exists() && !overwrite) fail(ErrFileExists, to);
  if (!QFileInfo(info.absolutePath()).isDir()) fail(ErrPathNotFound, to);
  if (QFileInfo(source).canonicalFilePath() == info.canonicalFilePath()) fail(ErrPermission, to);
  WriteAllBytes(to, ReadAllBytes(source));
}

void Kill(const QString& path) {
  if (!FileExists(path)) failOpen(path, false);
  if (!QFile::remove(path)) fail(ErrPermission, path);
}

std::optional<QDateTime> LastModified(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) return std::nullopt;
  return info.lastModified();
}

QString Dir(const QString& pattern) {
  if (pattern.isEmpty()) return {};
  const QString folder = path::HasSeparator(pattern) ? path::Folder(pattern) : QStringLiteral(".");
  // Only '*' and '?' are wildcards here; a bracket in a file name stands for itself.
  QString filter;
  for (QChar c : path::FileName(pattern)) {
    if (c == u'[') filter += QStringLiteral("[[]");
    else if (c == u']') filter += QStringLiteral("[]]");
    else filter += c;
  }
  const QDir dir(folder, filter, QDir::Name | QDir::IgnoreCase, QDir::Files);
  const QStringList names = dir.entryList();
  return names.isEmpty() ? QString() : names.first();
}

QList<TextLine> SplitLines(const QString& text) {
  QList<TextLine> lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c != u'\r' && c != u'\n') continue;
    const qsizetype endLength = (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
    lines.append({text.mid(start, i - start), text.mid(i, endLength)});
    i += endLength - 1;
    start = i + 1;
  }
  if (start < n) lines.append({text.mid(start), QString()});
  return lines;
}

QString JoinLines(const QList<TextLine>& lines) {
  QString text;
  for (const TextLine& line : lines) text += line.text + line.end;
  return text;
}

}  // namespace vb
