#include "features/vb6snippet/snp_index.h"

#include "core/services/mod_main.h"
#include "core/services/snippet_options.h"
#include "features/snippets/snp_file.h"
#include "platform/scripting/checked_file.h"
#include "platform/scripting/path.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_file.h"
#include "platform/scripting/vb_string.h"

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>

namespace vb6snp {

namespace {

const QString kField = QStringLiteral("|~f~f|");
const QString kBreak = QStringLiteral("|~n~n|");
const QString kCrLf = QStringLiteral("\r\n");

void writeText(const QString& path, const QString& text) { vb::WriteCheckedFile(path, vb::ToCp932(text)); }

// Far beyond any snippet index or history (as the snippet reader's limit).
constexpr qint64 kMaxIndexBytes = qint64(64) << 20;

}  // namespace

SnpRec Set_Snp_Dtl(const QString& line) {
  const QStringList f = line.split(kField);
  SnpRec r;
  QString* fields[] = {&r.SnpPt, &r.SnpKy, &r.SnpTl, &r.SnpDs, &r.SnpCd, &r.SnpPm};
  for (int i = 0; i < 6 && i < f.size(); ++i) *fields[i] = f.at(i);
  r.SnpCd.replace(kBreak, kCrLf);
  return r;
}

QString Snp_Key(const QString& line) {
  const QStringList f = line.split(kField);
  return f.value(0) + f.value(1);
}

QStringList Get_Src_KWd(const QString& text) {
  QStringList out;
  // Split with text comparison, so the full-width blank an input method types separates words too.
  for (const QString& w : vb::Split(vb::Trim(text), QStringLiteral(" "), -1, vb::Compare::Text))
    if (!w.isEmpty()) out << w;
  return out;
}

QStringList Src_Snp_Lin(const QString& indexText, const QString& folder, const QStringList& keywords) {
  QStringList found;
  for (const QString& line : indexText.split(kCrLf)) {
    const SnpRec r = Set_Snp_Dtl(line);
    // An empty folder would be at position 1 of every path; the host's InStr says so as well, but a blank line's
    // empty path never starts with a real folder.
    if (r.SnpPt.isEmpty() || !r.SnpPt.startsWith(folder)) continue;
    bool all = true;
    for (const QString& k : keywords) {
      if (vb::InStr(r.SnpTl, k, vb::Compare::Text) == 0 && vb::InStr(r.SnpDs, k, vb::Compare::Text) == 0 &&
          vb::InStr(r.SnpCd, k, vb::Compare::Text) == 0) {
        all = false;
        break;
      }
    }
    if (all) found << line;
  }
  return found;
}

QString Get_Snp_Mrk(const QString& code) {
  if (code.contains(QLatin1String("<@SET CLIPBOARD>"))) return QStringLiteral(" ★");
  if (code.contains(QLatin1String("<@CLIPBOARD TEXT>"))) return QStringLiteral(" ●");
  return {};
}

QString Snp_Idx_Path() { return vb::path::Join(Mod_Main::MMn_DatFd, kIndexFile); }
QString Snp_Mst_Path() { return vb::path::Join(Mod_Main::MMn_SnpFd, kIndexFile); }
QString Snp_Hst_Path() { return vb::path::Join(Mod_Main::MMn_DatFd, kHistoryFile); }

QString Rd_Snp_Fil(const QString& path) { return vb::FromCp932(Mod_Snp::Red_Snp_Fil(path)); }

QStringList Src_Snp_INfo(const QString& folder, const QStringList& keywords) {
  VB_PLACE("Frm_Snippet -> Src_Snp_INfo");
  return Src_Snp_Lin(Rd_Snp_Fil(Snp_Idx_Path()), folder, keywords);
}

QStringList Lod_Snp_Hst() {
  QStringList history;
  const QString path = Snp_Hst_Path();
  if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) return history;
  for (const QString& line : Rd_Snp_Fil(path).split(kCrLf)) {
    if (line.isEmpty()) continue;
    // The window writes one line per key; a file edited by hand keeps its first line of a key.
    bool seen = false;
    for (const QString& h : history) seen = seen || Snp_Key(h).compare(Snp_Key(line), Qt::CaseInsensitive) == 0;
    if (!seen) history << line;
  }
  return history;
}

void Add_Snp_Hst(QStringList& history, const QString& line) {
  const QString key = Snp_Key(line);
  // Keys compare without regard to case, as the collection's keys do.
  history.removeIf([&](const QString& h) { return Snp_Key(h).compare(key, Qt::CaseInsensitive) == 0; });
  history.prepend(line);
}

void Sav_Snp_Hst(const QStringList& history) {
  QString text;
  for (const QString& line : history.mid(0, int(kAccel.size()))) text += line + kCrLf;
  writeText(Snp_Hst_Path(), text);
}

void Cpy_Snp_Idx() {
  const QString master = Snp_Mst_Path();
  const QString copy = Snp_Idx_Path();
  vb::CopyCheckedFile(master, copy, kMaxIndexBytes);
  QFile to(copy);
  // The copy takes the master's time, so that only a newer master is copied again.
  if (to.open(QIODevice::ReadWrite)) to.setFileTime(QFileInfo(master).lastModified(), QFileDevice::FileModificationTime);
}

QString Snp_Cpy_Err(const QString& master, const QString& copy) {
  const auto refusal = [](const std::function<void()>& check) -> std::optional<QString> {
    try {
      check();
    } catch (const vb::Error& e) {
      return vb::IsRefusal(e) ? e.description() : QString();
    }
    return std::nullopt;
  };
  if (const auto why = refusal([&] { vb::CheckReadTarget(master, kMaxIndexBytes); }))
    return why->isEmpty() ? QStringLiteral("「%1」を読み込めません。").arg(master) : *why;
  if (const auto why = refusal([&] { vb::CheckWriteTarget(copy); }); why && !why->isEmpty()) return *why;
  return QStringLiteral("「%1」に書き込めません。").arg(copy);
}

bool Chk_Snp_Idx(const QString& folder) {
  if (folder.isEmpty()) return false;
  // Whatever stands there under the index's name but a folder is the index, readable or not: one that cannot be
  // read is named when it is copied, not taken for options never set.
  const QFileInfo index(vb::path::Join(folder, kIndexFile));
  return (index.exists() || index.isSymLink()) && !index.isDir();
}

bool Lod_Snp_Opt() {
  using namespace Mod_Main;
  if (!MMn_DatFd.isEmpty() && QFileInfo(Mod_Snp::Snp_Opt_Path()).isFile())
    Mod_Snp::Set_Snp_Opt(Mod_Snp::optionsFileText(Mod_Snp::Red_Snp_Fil(Mod_Snp::Snp_Opt_Path())));
  return !MMn_SnpUs.isEmpty() && !MMn_SnpCo.isEmpty() && Chk_Snp_Idx(MMn_SnpFd);
}

void Sav_Snp_Opt() {
  using namespace Mod_Main;
  const QString line = QStringList{MMn_SnpUs, MMn_SnpCo, MMn_SnpFd, MMn_SnpId}.join(u'\t') + kCrLf;
  vb::WriteCheckedFile(Mod_Snp::Snp_Opt_Path(), Mod_Snp::optionsFileBytes(line));
}

}  // namespace vb6snp
