#include "features/snippets/snp_file.h"

#include "core/services/mod_main.h"
#include "core/services/snippet_options.h"
#include "platform/scripting/checked_file.h"
#include "platform/scripting/path.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_file.h"
#include "platform/scripting/vb_string.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace Mod_Snp {

namespace {

// The text between the first `open` and the first `close` after it; empty when either is missing.
QString between(const QString& text, const QString& open, const QString& close) {
  const qsizetype a = text.indexOf(open);
  if (a < 0) return {};
  const qsizetype from = a + open.size();
  const qsizetype b = text.indexOf(close, from);
  return b < 0 ? QString() : text.mid(from, b - from);
}

const QString kExt = QStringLiteral(".snippet");

// A real folder, whichever path or link leads to it.
using FolderId = std::pair<quint64, quint64>;

std::optional<FolderId> folderId(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return FolderId{quint64(st.st_dev), quint64(st.st_ino)};
}

// One walk, breadth first, that looks into each real folder once, however many links lead to it (a link to "." or
// to a parent would otherwise make it endless), and no deeper or further than the bounds. Hidden entries count no
// more than the level listing shows them. With firstOnly it ends at the first snippet file found.
SnpFolderWalk walkFolder(const QString& folder, bool firstOnly) {
  SnpFolderWalk out;
  struct Folder {
    QList<int> subs;     // the folders its sub-folders are
    bool holds = false;  // a snippet file of its own
  };
  std::vector<Folder> folders;
  QHash<FolderId, int> known;
  struct Pending {
    QString path;
    int depth, index;
  };
  QList<Pending> queue;
  QList<std::pair<QString, int>> top;  // the folder's own sub-folders in listing order
  const std::optional<FolderId> root = folderId(folder);
  if (!root) return out;
  known.insert(*root, 0);
  folders.push_back({});
  queue.append({folder, 0, 0});
  for (qsizetype next = 0; next < queue.size(); ++next) {
    const Pending at = queue.at(next);
    ++out.folders;
    // One listing of the folder's files and sub-folders, each entry looked at once.
    const QFileInfoList listed =
        QDir(at.path).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    folders[size_t(at.index)].holds = std::any_of(listed.cbegin(), listed.cend(), [](const QFileInfo& entry) {
      return entry.isFile() && Chk_Snp_Ext(entry.fileName(), false);
    });
    if (firstOnly && folders[size_t(at.index)].holds) {
      out.found = true;
      return out;
    }
    for (const QFileInfo& entry : listed) {
      if (!entry.isDir()) continue;
      const QString sub = entry.fileName();
      const QString path = vb::path::Join(at.path, sub);
      const std::optional<FolderId> id = folderId(path);
      if (!id) continue;
      int index = known.value(*id, -1);
      if (index < 0) {
        if (at.depth >= kMaxSnpDepth || int(folders.size()) >= kMaxSnpFolders) {
          out.bounded = true;
          continue;
        }
        index = int(folders.size());
        known.insert(*id, index);
        folders.push_back({});
        queue.append({path, at.depth + 1, index});
      }
      folders[size_t(at.index)].subs << index;
      if (at.index == 0 && at.depth == 0) top.append({sub, index});
    }
  }
  // Which folders lead to a snippet file: from those that hold one, back along the sub-folder links.
  std::vector<QList<int>> parents(folders.size());
  for (size_t i = 0; i < folders.size(); ++i)
    for (const int sub : std::as_const(folders[i].subs)) parents[size_t(sub)] << int(i);
  std::vector<bool> leads(folders.size(), false);
  QList<int> back;
  const auto lead = [&](int i) {
    if (leads[size_t(i)]) return;
    leads[size_t(i)] = true;
    back << i;
  };
  for (size_t i = 0; i < folders.size(); ++i)
    if (folders[i].holds) lead(int(i));
  while (!back.isEmpty())
    for (const int parent : std::as_const(parents[size_t(back.takeLast())])) lead(parent);
  out.found = leads[0];
  for (const auto& [name, index] : std::as_const(top))
    if (leads[size_t(index)]) out.subFolders << name;
  return out;
}

}  // namespace

QByteArray Red_Snp_Fil(const QString& path) {
  // Far beyond any snippet, index or options line.
  constexpr qint64 kMaxSnippetBytes = qint64(64) << 20;
  try {
    return vb::ReadCheckedFile(path, kMaxSnippetBytes);
  } catch (const vb::Error& e) {
    if (vb::IsRefusal(e)) throw vb::Error(vb::ErrSoftMessage, e.description(), path);
    throw vb::Error(vb::ErrFileNotFound, path);
  }
}

SnpRec Get_Snp_Rec(const QString& text) {
  SnpRec r;
  r.Title = between(text, QStringLiteral("<Title>"), QStringLiteral("</Title>"));
  r.Descr = between(text, QStringLiteral("<Description>"), QStringLiteral("</Description>"));
  r.Code = between(text, QStringLiteral("<![CDATA["), QStringLiteral("]]>"));
  qsizetype at = text.indexOf(QStringLiteral("<@?"));
  while (at >= 0 && r.KeyCt < kMaxKeys) {
    const qsizetype close = text.indexOf(u'>', at);
    if (close < 0) break;
    const QString token = text.mid(at, close - at + 1);
    int i = 0;
    while (i < kMaxKeys && !r.KeyWd[size_t(i)].isEmpty() && r.KeyWd[size_t(i)] != token) ++i;
    if (i < kMaxKeys && r.KeyWd[size_t(i)].isEmpty()) {
      r.KeyWd[size_t(i)] = token;
      r.KeyCt = i + 1;
    }
    at = text.indexOf(QStringLiteral("<@?"), at + 3);
  }
  return r;
}

SnpRec Get_CodeItem(const QString& path) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  return Get_Snp_Rec(utf8.decode(Red_Snp_Fil(path)));
}

QString Get_Key_Nam(const QString& token) {
  QString n = token;
  return n.remove(QStringLiteral("<@?")).remove(u'>');
}

QString Get_Snp_Nam(const SnpRec& rec, const QString& fileName) {
  if (!rec.Title.isEmpty()) return rec.Title;
  QString n = fileName;
  return n.remove(kExt, Qt::CaseInsensitive);
}

bool Chk_Snp_Ext(const QString& fileName, bool anyCase) {
  return fileName.right(8).compare(kExt, anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

bool Chk_Snp_Fil(const QString& folder) {
  if (folder.isEmpty() || !QDir(folder).exists()) return false;
  return walkFolder(folder, true).found;
}

SnpFolderWalk Get_Snp_Fdr(const QString& folder) {
  if (folder.isEmpty() || !QDir(folder).exists()) return {};
  return walkFolder(folder, false);
}

namespace {
// The entries of a folder the picker shows. A folder removed or made unreadable since its level was listed is an
// error, never an empty level.
QStringList entries(const QString& folder, QDir::Filters filter) {
  const QFileInfo info(folder);
  if (!info.isDir()) throw vb::Error(vb::ErrPathNotFound);
  if (!info.isReadable() || !info.isExecutable()) throw vb::Error(vb::ErrPathAccess);
  return QDir(folder).entryList(filter, QDir::Name);
}
}  // namespace

QStringList Get_Sub_Fdr(const QString& folder) { return entries(folder, QDir::Dirs | QDir::NoDotAndDotDot); }

QStringList Get_Fdr_Fil(const QString& folder) { return entries(folder, QDir::Files); }

QString Snp_Opt_Path() { return vb::path::Join(Mod_Main::MMn_DatFd, QStringLiteral("DA-Snp.txt")); }

QByteArray optionsFileBytes(const QString& line) {
  const QByteArray ansi = vb::ToCp932(line);
  if (vb::FromCp932(ansi) == line) return ansi;
  return vb::EncodeText(line, vb::TextEncoding::Utf8Bom);
}

QString optionsFileText(const QByteArray& bytes) { return vb::DecodeText(bytes).text; }

void Set_Snp_Opt(const QString& fileText) {
  using namespace Mod_Main;
  QString text = fileText;
  text.remove(QStringLiteral("\r\n"));
  // An empty text holds no field at all (not one empty field): every option stays as it was.
  const QStringList f = text.isEmpty() ? QStringList() : text.split(u'\t');
  QString* options[] = {&MMn_SnpUs, &MMn_SnpCo, &MMn_SnpFd, &MMn_SnpId};
  for (int i = 0; i < 4 && i < f.size(); ++i) *options[i] = i < 3 ? vb::Trim(f.at(i)) : f.at(i);
}

void Lod_Snp_Opt() {
  if (Mod_Main::MMn_DatFd.isEmpty()) return;
  if (!QFileInfo::exists(Snp_Opt_Path()) && !QFileInfo(Snp_Opt_Path()).isSymLink()) return;
  Set_Snp_Opt(optionsFileText(Red_Snp_Fil(Snp_Opt_Path())));
}

bool Sav_Snp_Opt(QString* why) {
  using namespace Mod_Main;
  if (MMn_DatFd.isEmpty()) return false;
  const QString line = QStringList{MMn_SnpUs, MMn_SnpCo, MMn_SnpFd, MMn_SnpId}.join(u'\t') + QStringLiteral("\r\n");
  try {
    vb::WriteCheckedFile(Snp_Opt_Path(), optionsFileBytes(line));
  } catch (const vb::Error& e) {
    // A refusal (a link, no file, a full disk) says what stood in the way, naming the file.
    if (why && vb::IsRefusal(e)) *why = e.description();
    return false;
  }
  return true;
}

}  // namespace Mod_Snp
