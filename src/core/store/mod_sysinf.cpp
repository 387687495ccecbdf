#include "core/store/mod_sysinf.h"

#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/store/project_histories.h"
#include "platform/scripting/checked_file.h"
#include "platform/scripting/own_folder.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_file.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/exported_source.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace Mod_SysInf {

using namespace store;
using Mod_Main::MMn_DatFd;
using Mod_Main::MMn_ErrNo;

namespace {

// Lines of the boilerplate file past the list's limit: they are not shown, but the next save keeps them.
QStringList staOverflow;
// The boilerplate file is there but could not be read: it is not replaced by the empty list.
bool staUnread = false;
// Far beyond any boilerplate list (99 entries shown, the rest kept).
constexpr qint64 kMaxStaBytes = qint64(16) << 20;
// The host may run twice for one user, each run with the add-in and its data folder: the settings image and the
// boilerplate list are each written under a save lock of their own (kSaveLockWaitMs), and what the other run wrote
// since this one read the file is kept.
// The settings image as this program last read it, or as it held the records when it last wrote them.
QByteArray imageBase;
// The boilerplate list file's lines as this program last read or wrote them.
std::optional<QStringList> staBase;

const QString kSep = QStringLiteral("/");

bool fontInstalled(const QString& pattern) {
  QStringList folders;
  if (!Env.fontsFolder.isEmpty())
    folders << Env.fontsFolder;
  else
    folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
  // Fonts lie in folders of their own below the font folders; links are not followed, so no loop is walked.
  for (const QString& f : folders) {
    QDirIterator it(f, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext()) return true;
  }
  return false;
}

void storeMachineValue(int id, const QString& what, bool migu1c, bool migu1m) {
  if (what == QLatin1String("VerMaj")) SysInf.set(SI::VerMaj, Env.verMaj);
  else if (what == QLatin1String("VerMin")) SysInf.set(SI::VerMin, Env.verMin);
  else if (what == QLatin1String("VerRev")) SysInf.set(SI::VerRev, Env.verRev);
  else if (what == QLatin1String("WScrl")) SysInf.set(SI::WScrl, quint8(Env.hostVersion >= 14 ? 0 : 1));
  else if (what == QLatin1String("LstFnt")) {
    const FontVal v = migu1c   ? FontVal{QStringLiteral("MIGU 1C"), 9}
                      : migu1m ? FontVal{QStringLiteral("MIGU 1M"), 10}
                               : FontVal{QStringLiteral("ＭＳ Ｐゴシック"), 10};
    if (id == SI::LstFnt.id) SysInf.set(SI::LstFnt, v);
    else SysInf.set(SI::TreFnt, v);
  } else if (what == QLatin1String("CodFnt")) {
    SysInf.set(SI::CodFnt, migu1m ? FontVal{QStringLiteral("MIGU 1M"), 10} : FontVal{QStringLiteral("ＭＳ ゴシック"), 10});
  }
}

// The settings image; *ok false when there is none to read. *misfit: there is a file, of another size than an image
// (one larger than an image is not read).
QByteArray readImage(const QString& path, bool* ok, bool* misfit) {
  *ok = true;
  *misfit = false;
  try {
    QByteArray image = vb::ReadCheckedFile(path, kImageSize + 1);
    *misfit = !image.isEmpty() && image.size() != kImageSize;
    return image;
  } catch (const vb::Error& e) {
    *misfit = e.number() == vb::ErrOutOfMemory;
    if (*misfit) return {};
    *ok = false;
    if (vb::IsRefusal(e)) {
      ::Srv_Dsp_Msg(QStringLiteral("オプション設定ファイルを読み込めないため、既定の設定を使います。    |") + e.description(), 3,
                    0, 0, QString());
    }
    return {};
  }
}

// The image to write: ours, with every field this program left as it was and another program changed since taken
// from the image on disk. Reserved bytes stay ours (loaded and written back unchanged).
QByteArray mergedImage(const QByteArray& ours, const QByteArray& disk) {
  QByteArray out = ours;
  auto keepTheirs = [&](int at, int size) {
    const QByteArray before = imageBase.mid(at, size);
    if (ours.mid(at, size) == before && disk.mid(at, size) != before) out.replace(at, size, disk.mid(at, size));
  };
  for (int i = 0; i < RecordLayout<SysInfTag>::count(); ++i) {
    const FieldDef& f = RecordLayout<SysInfTag>::fields()[i];
    if (const int at = RecordLayout<SysInfTag>::offset(f, SysInf.build()); at >= 0) keepTheirs(at, FieldBytes(f));
  }
  for (int i = 0; i < RecordLayout<SysPthTag>::count(); ++i) {
    const FieldDef& f = RecordLayout<SysPthTag>::fields()[i];
    keepTheirs(kSysPthAt + f.offset, FieldBytes(f));
  }
  return out;
}

// The boilerplate file's lines as they lie now; nothing when they cannot be read.
std::optional<QStringList> staLinesOnDisk(const QString& path) {
  try {
    QStringDecoder dec("windows-31j");
    QStringList lines = QString(dec.decode(vb::ReadCheckedFile(path, kMaxStaBytes))).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the final line end
    for (QString& line : lines)
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return lines;
  } catch (const vb::Error& e) {
    vb::PlaceTrail::clear();
    if (e.number() == vb::ErrFileNotFound) return QStringList();
    return std::nullopt;
  }
}

// Takes the save lock of a file that another program may save too; "" when taken, else what stands in the way. A
// file whose folder is missing has no lock to take: its write says what is missing.
QString takeSaveLock(vbe::SaveLock& lock, const QString& file) {
  if (!QFileInfo(QFileInfo(file).absolutePath()).isDir()) return {};
  return lock.take(file, kSaveLockWaitMs);
}

}  // namespace

QString KeepAside(const QString& file, const QByteArray& bytes, const QString& why, const QString& what) {
  const QString keptAs = vb::KeepUnsaved(file, bytes);
  if (keptAs.isEmpty()) return {};
  return vb::ShownPath(file) + u'|' + why + QStringLiteral("|このプログラムの%1は次の名前で残しました。    |").arg(what) +
         vb::ShownPath(keptAs);
}

QString SeparatorLine(int count) {
  const QString chr = SysInf.get(store::SI::SLChr);
  return vb::Trim(QString(std::max(0, count), chr.isEmpty() ? QChar(u' ') : chr.at(0)));
}

void reset() {
  Env = Environment{};
  SysInf.setBuild(Build::Acs);
  SysPth.setBuild(Build::Acs);
  MSI_SysFP.clear();
  MSI_StaFP.clear();
  staOverflow.clear();
  staUnread = false;
  staBase.reset();
  imageBase.clear();
  MSI_UpdFP.clear();
  MSI_UpdPN.clear();
  MSI_UpdHF.clear();
  MSI_SesTS.clear();
  MSI_CmnFd.clear();
  MSI_LodNG = false;
  unsavedAnalysis.clear();
  MSI_UpdOD = {};
  MSI_ExsPmForeign = false;
  Mod_Main::MMn_ExpCd.reset();
  for (auto& l : Mod_Main::MMn_SrcWd) l.reset();
  Mod_Main::MMn_CrtHs.reset();
  Mod_Main::MMn_CtlHs.reset();
  Mod_Main::MMn_ExsPm.clear();
  Mod_Main::MMn_DifFd.clear();
}

QByteArray imageBytes() {
  QByteArray image(kImageSize, '\0');
  std::memcpy(image.data(), SysInf.bytes().constData(), SysInf.bytes().size());
  std::memcpy(image.data() + kSysPthAt, SysPth.bytes().constData(), SysPth.bytes().size());
  return image;
}

void Lod_SysInf() {
  VB_PLACE("Mod_SysInf -> Lod_SysInf");
  if (SysInf.build() != Env.build) {
    SysInf.setBuild(Env.build);
    SysPth.setBuild(Env.build);
  }
  MSI_SysFP = MMn_DatFd + kSep + QStringLiteral("DA-Sys.KJX");
  bool ok = false;
  bool misfit = false;
  const QByteArray image = readImage(MSI_SysFP, &ok, &misfit);
  MMn_ErrNo = ok ? 0 : vb::ErrFileNotFound;
  imageBase.clear();
  if (ok && image.size() == kImageSize) {
    SysInf.setBytes(image.left(SysInf.bytes().size()));
    SysPth.setBytes(image.mid(kSysPthAt, SysPth.bytes().size()));
    imageBase = imageBytes();
  } else {
    // An image of another size (cut short by a full disk, or another program's file) is kept aside before the
    // reset writes a fresh one over it, so the settings it held can still be taken out of it.
    // Moved aside only within a data folder that is a real folder, never through a link to one.
    if (misfit && vb::OwnFolder::OfDataFolder(MMn_DatFd).isFolder(MMn_DatFd)) vb::KeepDamaged(MSI_SysFP);
    try {
      Int_SysInf(1);
    } catch (const vb::Error&) {
      vb::PlaceTrail::clear();
    }
  }
  if (SysPth.get(SP::StaFdr).isEmpty()) SysPth.set(SP::StaFdr, MMn_DatFd + kSep);
  if (SysPth.get(SP::RepTpl).isEmpty()) SysPth.set(SP::RepTpl, MMn_DatFd + kSep + kTemplateName);
}

bool Upd_SysInf(QString* why) {
  // Written whole to a temporary file and renamed, so a failed save leaves the previous image as it was.
  if (MSI_SysFP.isEmpty()) return false;
  const QByteArray ours = imageBytes();
  vbe::SaveLock lock(vbe::saveLockPath(MSI_SysFP));
  if (const QString held = takeSaveLock(lock, MSI_SysFP); !held.isEmpty()) {
    // Written now, it could come between the other program's reading and writing of the image: this run's image
    // is kept beside it instead.
    const QString kept = KeepAside(MSI_SysFP, ours, held, QStringLiteral("オプション設定"));
    if (why) *why = kept.isEmpty() ? held : kept;
    return false;
  }
  QByteArray image = ours;
  if (imageBase.size() == kImageSize) {
    try {
      const QByteArray disk = vb::ReadCheckedFile(MSI_SysFP, kImageSize + 1);
      if (disk.size() == kImageSize && disk != imageBase) image = mergedImage(ours, disk);
    } catch (const vb::Error&) {
      vb::PlaceTrail::clear();  // none there, or none to read: nothing of another program's to keep
    }
  }
  try {
    vb::WriteCheckedFile(MSI_SysFP, image);
  } catch (const vb::Error& e) {
    // A refusal (a link, no file, a full disk) says what stood in the way, naming the file; any other, the file.
    if (why) *why = vb::IsRefusal(e) ? e.description() : vb::ShownPath(MSI_SysFP);
    return false;
  }
  // A field the other program changed stays its value at the next write too, until this program changes it.
  imageBase = ours;
  return true;
}

bool Sav_Sys_Inf(const QString& owner, const QString& more) {
  QString why;
  if (Upd_SysInf(&why) || MSI_SysFP.isEmpty()) return true;
  ::Srv_Dsp_Msg(QStringLiteral("オプション設定をファイルに保存できませんでした。    |") + why + QStringLiteral("    ") +
                    (more.isEmpty() ? QString() : u'|' + more),
                3, 0, 0, owner);
  return false;
}

void Int_SysInf(int mode) {
  VB_PLACE("Mod_SysInf -> Int_SysInf");
  if (SysInf.build() != Env.build) {
    SysInf.setBuild(Env.build);
    SysPth.setBuild(Env.build);
  }
  const bool migu1c = fontInstalled(QStringLiteral("migu-1c-*.ttf"));
  const bool migu1m = fontInstalled(QStringLiteral("migu-1m-*.ttf"));
  SysInf.zero();
  SysInf.storeResetValues([&](int id, const QString& what) { storeMachineValue(id, what, migu1c, migu1m); });
  if (Env.refreshTwips) Env.refreshTwips();
  if (mode == 1) {
    SysPth.zero();
    SysPth.set(SP::StaFdr, QString());
    SysPth.set(SP::RepTpl, QString());
    Sav_Sys_Inf(QString());
  }
}

void Lod_State() {
  VB_PLACE("Mod_SysInf -> Lod_State");
  Mod_Main::MMn_StaLs.clear();
  staOverflow.clear();
  staUnread = false;
  MSI_StaFP = SysPth.get(SP::StaFdr) + QStringLiteral("DA-Sta.KJX");
  QByteArray bytes;
  try {
    bytes = vb::ReadCheckedFile(MSI_StaFP, kMaxStaBytes);
  } catch (const vb::Error& e) {
    // A list in a missing folder is a missing list, as it always was.
    if (!vb::IsRefusal(e)) throw vb::Error(e.number() == vb::ErrPathNotFound ? int(vb::ErrFileNotFound) : e.number());
    // Not a file, or far too large: the list stays empty for this run, and the file is left as it is.
    vb::PlaceTrail::clear();
    staUnread = true;
    ::Srv_Dsp_Msg(QStringLiteral("定型文管理ファイルを読み込めません。    |") + e.description(), 3, 0, 0, QString());
    return;
  }
  staBase.reset();
  QStringDecoder dec("windows-31j");
  const QString text = dec.decode(bytes);
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the final line end
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  }
  staBase = lines;
  for (const QString& line : std::as_const(lines)) {
    if (Mod_Main::MMn_StaLs.size() < kStaMax)
      Mod_Main::MMn_StaLs << line;
    else
      staOverflow << line;
  }
}

void Upd_State() {
  VB_PLACE("Mod_SysInf -> Upd_State");
  vbPlace_.detail(QStringLiteral(" Path=") + MSI_StaFP);
  if (staUnread) return;
  QString text;
  auto put = [&](const QString& entry) {
    int e = int(entry.size());
    while (e > 0 && entry[e - 1] == QLatin1Char(' ')) --e;
    text += entry.left(e) + QStringLiteral("\r\n");
  };
  for (const QString& entry : Mod_Main::MMn_StaLs) put(entry);
  for (const QString& entry : staOverflow) put(entry);
  // What this program holds: the base of the next write, so that another program's entries are kept then too.
  QStringList ours = text.split(QStringLiteral("\r\n"));
  ours.removeLast();
  QStringEncoder enc("windows-31j");
  vbe::SaveLock lock(vbe::saveLockPath(MSI_StaFP));
  if (const QString held = takeSaveLock(lock, MSI_StaFP); !held.isEmpty()) {
    // Written now, it could come between the other program's reading and writing of the list: this run's list is
    // kept beside it instead.
    const QString kept = KeepAside(MSI_StaFP, enc.encode(text), held, QStringLiteral("定型文"));
    ::Srv_Dsp_Msg(kept.isEmpty() ? QStringLiteral("定型文管理ファイルを保存できません。    |") + held
                                 : QStringLiteral("定型文管理ファイルを更新できませんでした。    |") + kept,
                  3, 0, 0, QString());
    return;
  }
  if (staBase) {
    // Entries another program added since this one read the list come after this program's; an entry it removed
    // or changed is kept as this program has it, so nothing either wrote is lost.
    if (const std::optional<QStringList> disk = staLinesOnDisk(MSI_StaFP); disk && *disk != *staBase) {
      QStringList both = ours;
      for (const QString& line : *disk)
        if (!staBase->contains(line) && !both.contains(line)) {
          put(line);
          both << line;
        }
    }
  }
  try {
    vb::WriteCheckedFile(MSI_StaFP, enc.encode(text));
    staBase = ours;
  } catch (const vb::Error& e) {
    if (!vb::IsRefusal(e)) throw;
    vb::PlaceTrail::clear();
    ::Srv_Dsp_Msg(QStringLiteral("定型文管理ファイルを保存できません。    |") + e.description(), 3, 0, 0, QString());
  }
}

bool Chk_Folder(const QString& path) {
  MMn_ErrNo = 0;
  return QFileInfo(path).isDir();
}

bool Add_Folder(const QString& path) {
  VB_PLACE("Mod_SysInf -> Add_Folder");
  MMn_ErrNo = 0;
  QFileInfo info(path);
  if (info.exists()) {
    MMn_ErrNo = vb::ErrFileExists;
    return true;
  }
  if (!QFileInfo(info.absolutePath()).isDir()) {
    MMn_ErrNo = vb::ErrPathNotFound;
    return true;
  }
  if (!QDir().mkdir(path)) {
    MMn_ErrNo = vb::ErrPermission;
    return true;
  }
  return false;
}

}  // namespace Mod_SysInf
