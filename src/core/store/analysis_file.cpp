// The per-project analysis file: the analysis store and the project's histories, carried from one run of the
// host to the next, and its copy in the common analysis folder.
#include "core/analysis/mod_ref.h"
#include "core/store/analysis_merge.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "core/services/sub_position.h"
#include "core/store/mod_sysinf.h"
#include "core/store/project_histories.h"
#include "platform/scripting/checked_file.h"
#include "platform/scripting/own_folder.h"
#include "platform/scripting/path.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_file.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/message_box.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace Mod_SysInf {

using namespace Mod_Main;
using namespace Mod_Ref;

namespace {

constexpr int kWordListMax = 777;
constexpr int kHistoryMax = 77;
const QString kMarker = QStringLiteral("Ver7");
const QString kExt = QStringLiteral(".KJH");
// The store's code snapshots make the file about as large as the project's code; far beyond any real project.
constexpr qint64 kMaxFileBytes = qint64(512) << 20;
// The list naming the common folder and the list of accepted commands: a few lines each.
constexpr qint64 kMaxListBytes = qint64(1) << 20;
// An analysis file is known by its name beside its project: one that is a link (to a module beside it, say, as a
// repository can hold) is read, but never written through.
constexpr vb::LinkRule kOwnName = vb::LinkRule::NoLink;

// A path on a network share is worked on through a copy in the data folder.
bool onShare(const QString& path) { return path.startsWith(QLatin1String("//")); }

// The analysis file beside the project file; "" when the project's name cannot be a file name there. The name comes
// from the project file ("Name=" of a .vbp or of an Access export's project file), so one holding a separator must
// not lead the analysis file, or its working copy in the data folder, out of its folder.
QString besideProject(const QString& projectFile) {
  if (!vb::path::IsPlainName(MRf_PrjNm)) return {};
  return vb::path::Folder(projectFile) + QLatin1Char('/') + MRf_PrjNm + kExt;
}

QString workPath(const QString& filePath) {
  return onShare(filePath) ? vb::path::Join(MMn_DatFd, vb::path::FileName(filePath)) : filePath;
}

// The active project's file name; empty when there is none or it cannot be read.
QString activeProjectFile() {
  if (!MMn_VBEOb) return {};
  try {
    vbe::VBProject* p = MMn_VBEOb->ActiveVBProject();
    return p ? p->FileName() : QString();
  } catch (const vb::Error&) {
    vb::PlaceTrail::clear();
    return {};
  }
}

void createHistories() {
  MMn_MdlUp = std::make_unique<History>();
  MMn_PrcUp = std::make_unique<History>();
  MMn_PrcHs = std::make_unique<History>();
  MMn_ExpCd = std::make_unique<History>();
  for (auto& l : MMn_SrcWd) l = std::make_unique<History>();
  MMn_CrtHs = std::make_unique<History>();
  MMn_CtlHs = std::make_unique<History>();
}

void releaseHistories() {
  MMn_MdlUp.reset();
  MMn_PrcUp.reset();
  MMn_PrcHs.reset();
  MMn_ExpCd.reset();
  for (auto& l : MMn_SrcWd) l.reset();
  MMn_CrtHs.reset();
  MMn_CtlHs.reset();
}

void trace(const QString& a, const QString& b = {}, const QString& c = {}, const QString& d = {}) {
  ::Srv_Put_Trc(a + b + c + d);
}

void tracePaths(const QString& work) {
  trace(QStringLiteral("|"), QStringLiteral("MSI_UpdFP="), QStringLiteral("|"), MSI_UpdFP);
  trace(QStringLiteral("|"), QStringLiteral("my_UpdWP ="), QStringLiteral("|"), work);
}

QString acceptedCommandsFile() { return MMn_DatFd + QStringLiteral("/DA-Exs.txt"); }

// The folder-comparison record (folder 1, folder 2, command) is one this user accepted, as the window takes it:
// exactly three fields, each trimmed; any other record gives the window nothing to run.
bool acceptedRecord(const QString& record) {
  const QStringList fields = record.split(QLatin1Char('\t'));
  if (record.isEmpty() || fields.size() != 3) return true;
  return Chk_Exs_Cmd(vb::Trim(fields.at(2)), vb::Trim(fields.at(0)), vb::Trim(fields.at(1)));
}

// A duplicate key ends the load as the run time's collection does.
void addKeyed(History& h, const QString& item, const QString& key) { h.Add(item, key); }

QString firstField(const QString& rec) {
  const int tab = int(rec.indexOf(QLatin1Char('\t')));
  return tab < 0 ? rec : rec.left(tab);
}

qint32 leadingNumber(const QString& text) { return qint32(vb::CLng(vb::Val(text))); }

// The open module block of the file being read.
struct Block {
  bool open = false;
  QString name;
  MdlEnt ent;
};

void handleLine(const QString& line, Block& block) {
  const QChar kind = line.isEmpty() ? QChar() : line[0];
  const QString payload = line.mid(1);
  switch (kind.unicode()) {
    case 'F':
      MMn_ExsPm = payload;
      MSI_ExsPmForeign = !acceptedRecord(payload);
      return;
    case 'G': MMn_DifFd = payload; return;
    case 'M': addKeyed(*MMn_MdlUp, payload, line.mid(18)); return;
    case 'P': addKeyed(*MMn_PrcUp, payload, line.mid(18)); return;
    // The change history keys its entries by module and member with the point kept, so "AB"."c" and
    // "A"."Bc" stay apart.
    case 'S': addKeyed(*MMn_PrcHs, payload, line.mid(6)); return;
    case 'E': MMn_ExpCd->Add(payload); return;
    case 'T': {
      const QChar d = line.size() > 1 ? line[1] : QChar();
      int list = 0;
      if (d >= u'0' && d <= u'9') {  // the digits of the value; any other character, a full-width digit too, is none
        list = d.unicode() - u'0';
        if (list > 2) throw vb::Error(vb::ErrSubscript);
      }
      MMn_SrcWd[size_t(list)]->Add(line.mid(2));
      return;
    }
    case 'H': addKeyed(*MMn_CrtHs, payload, payload); return;
    case 'V':
      if (::Chk_Prc_Exs(payload, 0)) addKeyed(*MMn_CtlHs, payload, payload);
      return;
    case '#': break;
    default: return;
  }
  const QString tag = line.mid(1, 3);
  const QString rec = line.mid(4);
  if (tag == QLatin1String("Mdl")) {
    block = Block{true, firstField(rec), MdlEnt{}};
    block.ent.Mdl = rec;
  } else if (tag == QLatin1String("RIf")) {
    if (rec.size() < 2) throw vb::Error(vb::ErrInvalidCall);
    if (!MRf_RIfDc.add(rec.chopped(2), rec)) throw vb::Error(vb::ErrKeyExists);
  } else if (tag == QLatin1String("MLL")) {
    MRf_MLLen = leadingNumber(rec);
  } else if (tag == QLatin1String("MHL")) {
    MRf_MHLen = leadingNumber(rec);
  } else if (!block.open) {
    return;  // a block record outside a block fits no rule
  } else if (tag == QLatin1String("Mem")) {
    if (!block.ent.Mem.add(firstField(rec), rec)) throw vb::Error(vb::ErrKeyExists);
  } else if (tag == QLatin1String("InV")) {
    block.ent.InV << rec;
  } else if (tag == QLatin1String("Def")) {
    block.ent.Def << rec;
  } else if (tag == QLatin1String("Ctl")) {
    if (block.ent.Ctl.contains(rec, Qt::CaseInsensitive)) throw vb::Error(vb::ErrKeyExists);
    block.ent.Ctl << rec;
  } else if (tag == QLatin1String("CCd")) {
    block.ent.setCCd(rec);
  } else if (tag == QLatin1String("Ref")) {
    if (!MRf_RefCl.add(block.name, rec)) throw vb::Error(vb::ErrKeyExists);
  } else if (tag == QLatin1String("End")) {
    block.open = false;
    if (!MRf_MdlCl.add(block.name, std::move(block.ent))) throw vb::Error(vb::ErrKeyExists);
  }
}

// A record the reader cannot take (a duplicate key, a list number out of range): the file is damaged from there on.
struct Damaged {
  qint64 line;
};

// Ancient and foreign files: lines up to the marker are no records. False when the bytes hold text and no marker
// line, so that nothing in them was read.
bool readRecords(const QByteArray& bytes) {
  const qint64 total = bytes.size();
  QStringDecoder dec("windows-31j");
  Block block;
  bool marked = false;
  qint64 done = 0;
  int tenth = 0;
  qsizetype pos = 0;
  qint64 lineNo = 0;
  while (pos < bytes.size()) {
    ++lineNo;
    qsizetype end = bytes.indexOf('\n', pos);
    if (end < 0) end = bytes.size();
    QByteArrayView raw(bytes.constData() + pos, end - pos);
    if (raw.endsWith('\r')) raw.chop(1);
    pos = end + 1;
    const QString line = dec.decode(raw);
    done += raw.size();
    if (total > 0 && done * 10 / total != tenth) {
      tenth = int(done * 10 / total);
      Dsp_Anl_Res(QString(), QString(), 0);
    }
    if (!marked) {
      marked = line == kMarker;
      continue;
    }
    if (line == kMarker) continue;
    if (MRf_ReAnl && line.startsWith(QLatin1Char('#'))) break;
    try {
      handleLine(line, block);
    } catch (const vb::Error&) {
      vb::PlaceTrail::clear();
      throw Damaged{lineNo};
    }
  }
  return marked || bytes.isEmpty();
}

// The project's joined reference text; each module's text becomes a view of it.
void rebuildProjectReferences() { Join_Ref_Txt(); }

QString composeFile() {
  QString out;
  out.reserve(1 << 16);
  auto put = [&](const QString& a, const QString& b = QString()) {
    out += a;
    out += b;
    out += QLatin1String("\r\n");
  };
  auto putAll = [&](const QString& letter, const History* h, int max) {
    if (!h) return;
    for (int i = 1; i <= h->Count() && (max < 0 || i <= max); ++i) put(letter, h->Item(i));
  };
  put(kMarker);
  put(QStringLiteral("F"), MMn_ExsPm);
  put(QStringLiteral("G"), MMn_DifFd);
  putAll(QStringLiteral("M"), MMn_MdlUp.get(), -1);
  putAll(QStringLiteral("P"), MMn_PrcUp.get(), -1);
  putAll(QStringLiteral("S"), MMn_PrcHs.get(), -1);
  putAll(QStringLiteral("E"), MMn_ExpCd.get(), -1);
  for (int l = 0; l < 3; ++l) putAll(QStringLiteral("T%1").arg(l), MMn_SrcWd[size_t(l)].get(), kWordListMax);
  putAll(QStringLiteral("H"), MMn_CrtHs.get(), kHistoryMax);
  putAll(QStringLiteral("V"), MMn_CtlHs.get(), kHistoryMax);
  Dsp_Anl_Res(QString(), QString(), 0);
  if (!MRf_Live) return out;
  const QString mll = QString::number(MRf_MLLen), mhl = QString::number(MRf_MHLen);
  for (int m = 0; m < MRf_MdlCl.count(); ++m) {
    const MdlEnt& e = MRf_MdlCl.at(m);
    const QString name = MRf_MdlCl.keyAt(m);
    put(QStringLiteral("#Mdl"), e.Mdl);
    Dsp_Anl_Res(QString(), QString(), 0);
    for (int i = 0; i < e.Mem.count(); ++i) put(QStringLiteral("#Mem"), e.Mem.at(i));
    put(QStringLiteral("#MLL"), mll);
    put(QStringLiteral("#MHL"), mhl);
    Dsp_Anl_Res(QString(), QString(), 0);
    for (const QString& r : e.InV) put(QStringLiteral("#InV"), r);
    for (const QString& r : e.Def) put(QStringLiteral("#Def"), r);
    for (const QString& r : e.Ctl) put(QStringLiteral("#Ctl"), r);
    put(QStringLiteral("#CCd"), e.CCd());
    if (const QString* ref = MRf_RefCl.find(name)) put(QStringLiteral("#Ref"), *ref);
    Dsp_Anl_Res(QString(), QString(), 0);
    put(QStringLiteral("#End"));
  }
  for (int i = 0; i < MRf_RIfDc.count(); ++i) put(QStringLiteral("#RIf"), MRf_RIfDc.at(i));
  Dsp_Anl_Res(QString(), QString(), 0);
  return out;
}

bool inSystemFolder(const QString& path) {
  for (const char* f : {"/XLStart", "/Program Files", "/Microsoft"})
    if (path.contains(QLatin1String(f), Qt::CaseInsensitive)) return true;
  return false;
}

QString stampOf(const QString& path) {
  const QFileInfo fi(path);
  if (!fi.exists()) return {};
  return fi.lastModified().toString(QStringLiteral("yyyyMMdd HHmmss"));
}

// The file's bytes as they lie now; nothing when no file is there. Other errors pass.
std::optional<QByteArray> bytesOnDisk(const QString& path) {
  try {
    return vb::ReadCheckedFile(path, kMaxFileBytes);
  } catch (const vb::Error& e) {
    if (e.number() != vb::ErrFileNotFound) throw;
    vb::PlaceTrail::clear();
    return std::nullopt;
  }
}

// Notes what this program read of the loaded project's file (nothing when there was none).
void noteRead(const std::optional<QByteArray>& bytes, const QByteArray& loaded) {
  MSI_UpdOD.known = true;
  MSI_UpdOD.digest = bytes ? store::FileDigest(*bytes) : QByteArray();
  MSI_UpdOD.storeDigest = store::StoreRecordsDigest(loaded);
  MSI_UpdOD.base = store::HistoryRecords(loaded);
}

// What a save writes over the file at path, which another program may have saved since this one read it (as od
// notes): ours when it did not, else ours with what the other program saved (the analysis records of the one that
// changed them; of this program when both did, its save being the later). Nothing when the two cannot be merged.
std::optional<QByteArray> keepingTheirs(const QString& path, const QByteArray& ours, const AnalysisOnDisk& od) {
  const std::optional<QByteArray> theirs = bytesOnDisk(path);
  if (!theirs) return ours;  // none there, or removed since: nothing of another program's to keep
  const QByteArray digest = store::FileDigest(*theirs);
  if ((od.known && digest == od.digest) || digest == store::FileDigest(ours)) return ours;
  const bool oursUnchanged = !od.storeDigest.isEmpty() && store::StoreRecordsDigest(ours) == od.storeDigest;
  trace(QStringLiteral("|----"), QStringLiteral("他のプログラムが保存した解析情報ファイルと統合"));
  return store::MergeAnalysisFiles(ours, *theirs, od.known ? od.base : QByteArray(),
                                   oursUnchanged ? store::StoreFrom::Theirs : store::StoreFrom::Ours);
}

// Takes the save lock of the project whose file is given, held by lock (none for a project without a file): a save
// of the project, or of its analysis file, by another program comes before or after, never between. "" when taken.
QString takeProjectLock(std::unique_ptr<vbe::SaveLock>& lock, const QString& projectFile) {
  const QString lockPath = vbe::saveLockPath(projectFile);
  if (lockPath.isEmpty()) return {};
  lock = std::make_unique<vbe::SaveLock>(lockPath);
  return lock->take(projectFile, kSaveLockWaitMs);
}

// What could not be loaded stays whole: the file is kept aside and a new one is written at the next save from what
// was loaded and what is added, so the project opens without this message next time. When it cannot be moved, it
// is not rewritten either.
void setDamagedAside(const QString& why) {
  const QString kept = vb::KeepDamaged(MSI_UpdFP);
  if (kept.isEmpty()) {
    MSI_LodNG = true;
    ::Srv_Dsp_Msg(why + QStringLiteral("    |") + MSI_UpdFP, 3, 0, 0, QString());
    return;
  }
  MSI_UpdFg = true;
  MSI_UpdOD.known = true;  // moved aside: no file there now
  MSI_UpdOD.digest.clear();
  ::Srv_Dsp_Msg(why + QStringLiteral("    |ファイルは次の名前で残しました。読み込めなかった記録はこのファイルにあります。    |") +
                    kept + QStringLiteral("|解析情報ファイルは次の保存で新しく作成します。    "),
                3, 0, 0, QString());
}

// A common copy is taken only when it is an analysis file: one without the marker line (another format, or one
// emptied) would leave the project nothing of what its own file held. It is kept aside in the common folder under a
// name that says so, and the project's own file is shared again at its next save.
bool takesCommonCopy(const QString& common) {
  const QByteArray marker = kMarker.toLatin1();
  for (QByteArray line : vb::ReadCheckedFile(common, kMaxFileBytes).split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (line == marker) return true;
  }
  const QString kept = vb::KeepDamaged(common);
  ::Srv_Dsp_Msg(QStringLiteral("共通フォルダの解析情報ファイルに「Ver7」の行がないため、読み込みませんでした。    |") +
                    common +
                    (kept.isEmpty() ? QString()
                                    : QStringLiteral("|ファイルは次の名前で残しました。    |") + kept),
                3, 0, 0, QString());
  return false;
}

// Said when a save could not write: nothing gathered since the project was opened is lost.
const QString kKeptNote = QStringLiteral(
    "保存できなかった解析情報は残してあり、このプロジェクトを次に開くと読み込み、次に保存できたときに書き込みます。"
    "アドインの終了時にも保存できないときは、データフォルダーに残します。    ");

// A further line of a message, when there is one.
QString said(const QString& note) { return note.isEmpty() ? QString() : QLatin1Char('|') + note; }

// At the add-in's end, what is still unsaved is written where it belongs when it now can be, else into the data
// folder under a name that says so, never over a copy kept before. False when anything was not written in place.
bool keepUnsavedAtEnd() {
  if (unsavedAnalysis.empty()) return true;
  QStringList kept, lost;
  for (const auto& [path, unsaved] : unsavedAnalysis) {
    if (!unsaved.fileStays) {
      // As a save writes it: under the project's save lock, with what another program saved there since kept.
      try {
        std::unique_ptr<vbe::SaveLock> lock;
        if (takeProjectLock(lock, unsaved.onDisk.projectFile).isEmpty()) {
          if (const std::optional<QByteArray> merged = keepingTheirs(path, unsaved.bytes, unsaved.onDisk)) {
            vb::WriteCheckedFile(path, *merged, kOwnName);
            continue;
          }
        }
      } catch (const vb::Error&) {
        vb::PlaceTrail::clear();
      }
    }
    const QString keptAs = vb::KeepUnsaved(vb::path::Join(MMn_DatFd, vb::path::FileName(path)), unsaved.bytes);
    if (keptAs.isEmpty()) lost << path;
    else kept << path + QStringLiteral(" → ") + keptAs;
  }
  const bool allInPlace = kept.isEmpty() && lost.isEmpty();
  unsavedAnalysis.clear();
  if (!kept.isEmpty()) {
    ::Srv_Dsp_Msg(QStringLiteral("保存できなかった解析情報を、データフォルダーに次の名前で残しました。解析情報ファイルとして使うには、"
                                 "名前の末尾の「.unsaved」などを除いて元の場所に置いてください。    |") +
                      kept.join(QLatin1Char('|')),
                  3, 0, 0, QString());
  }
  if (!lost.isEmpty()) {
    ::Srv_Dsp_Msg(QStringLiteral("次の解析情報ファイルは保存できず、データフォルダーにも残せませんでした。    |") +
                      lost.join(QLatin1Char('|')),
                  3, 0, 0, QString());
  }
  return allInPlace;
}

}  // namespace

void Lod_UpdInf() {
  VB_PLACE("Mod_SysInf -> Lod_UpdInf");
  trace(QStringLiteral("|"), QStringLiteral("Lod_UpdInf IN  ----------------------------------------------"));
  QElapsedTimer clock;
  clock.start();
  if (MSI_UpdPN == MRf_PrjNm) return;
  MSI_UpdPN = MRf_PrjNm;
  MSI_UpdHF = MRf_HFlNm;
  // The file of the project before is never this one's: a project with no file of its own saves nowhere.
  MSI_UpdFP.clear();
  MSI_UpdFg = false;
  MSI_LodNG = false;
  MSI_UpdOD = {};
  createHistories();
  const QString file = activeProjectFile();
  if (file.isEmpty() || !vb::path::HasSeparator(file)) return;
  MSI_UpdOD.projectFile = file;
  MSI_UpdFP = besideProject(file);
  if (MSI_UpdFP.isEmpty()) {
    ::Srv_Dsp_Msg(QStringLiteral("プロジェクト名にファイル名として使えない文字があるため、解析情報ファイルの読み込みと保存は"
                                 "行いません。    |プロジェクト名：") +
                      MRf_PrjNm,
                  3, 0, 0, QString());
    return;
  }
  Dsp_Anl_Res(QStringLiteral("Lod"), QString(), 10);
  const QString work = workPath(MSI_UpdFP);
  bool unmarked = false;
  try {
    if (const auto unsaved = unsavedAnalysis.find(MSI_UpdFP); unsaved != unsavedAnalysis.end()) {
      // What a save could not write is newer than the file and any common copy: taken up again and written at the
      // next save.
      tracePaths(work);
      MSI_SesTS = NowStamp();
      MSI_UpdFg = true;
      MSI_LodNG = unsaved->second.fileStays;
      // The file as it lies now is what another program may change before the next save.
      try {
        noteRead(bytesOnDisk(MSI_UpdFP), unsaved->second.bytes);
      } catch (const vb::Error&) {
        vb::PlaceTrail::clear();
      }
      readRecords(unsaved->second.bytes);
    } else {
      if (!onShare(MSI_UpdFP)) {
        Ctl_Com_AFl(QStringLiteral("G"));
      } else if (QFileInfo::exists(MSI_UpdFP)) {
        trace(QStringLiteral("|----"), QStringLiteral("一時ファイルにCopy"));
        vb::CopyCheckedFile(MSI_UpdFP, work, kMaxFileBytes, kOwnName);
      }
      tracePaths(work);
      if (!QFileInfo::exists(work) && !QFileInfo(work).isSymLink()) {
        noteRead(std::nullopt, {});
        return;
      }
      MSI_SesTS = NowStamp();
      const QByteArray bytes = vb::ReadCheckedFile(work, kMaxFileBytes);
      noteRead(bytes, bytes);
      unmarked = !readRecords(bytes);
    }
  } catch (const Damaged& d) {
    rebuildProjectReferences();
    if (work != MSI_UpdFP) vb::OwnFolder::OfDataFolder(MMn_DatFd).remove(work);
    setDamagedAside(
        QStringLiteral("解析情報ファイルの %1 行目が壊れているため、そこから後を読み込めませんでした。").arg(d.line));
    return;
  } catch (const vb::Error& e) {
    rebuildProjectReferences();
    const bool ownFile = e.source() == work || e.source() == MSI_UpdFP;
    if (ownFile && e.number() == vb::ErrFileNotFound) {  // a link that leads nowhere: no file yet
      vb::PlaceTrail::clear();
      return;
    }
    if (ownFile && e.number() == vb::ErrOutOfMemory) {
      // Larger than any analysis file can be: kept aside like a damaged one rather than rewritten.
      vb::PlaceTrail::clear();
      if (work != MSI_UpdFP) vb::OwnFolder::OfDataFolder(MMn_DatFd).remove(work);
      setDamagedAside(QStringLiteral("解析情報ファイルを読み込めません。    |") + e.description());
      return;
    }
    if (vb::IsRefusal(e)) {
      // Refused by the checked read (a device, a pipe, a folder, a link loop), which names the file: said as it is.
      // A file that is there and could not be read is not rewritten from nothing.
      vb::PlaceTrail::clear();
      MSI_LodNG = QFileInfo(MSI_UpdFP).isFile();
      ::Srv_Dsp_Msg(QStringLiteral("解析情報ファイルを読み込めません。    |") + e.description(), 3, 0, 0, QString());
      return;
    }
    MSI_LodNG = QFileInfo::exists(work);
    throw;
  }
  rebuildProjectReferences();
  if (work != MSI_UpdFP) {
    trace(QStringLiteral("|"), QStringLiteral("一時ファイル削除(Read)"));
    vb::OwnFolder::OfDataFolder(MMn_DatFd).remove(work);
  }

  // A file of another format, or one whose marker line was damaged, would be written over by the next save with
  // nothing of what it held: it is kept aside first. A link is never written through, so nothing is lost there.
  if (unmarked && !QFileInfo(MSI_UpdFP).isSymLink())
    setDamagedAside(QStringLiteral("解析情報ファイルに「Ver7」の行がないため、何も読み込めませんでした。"));
  trace(QStringLiteral("|"), QStringLiteral("Lod_UpdInf Out | Load.Time="), QString::number(clock.elapsed()),
        QStringLiteral("Ms"));
}

namespace {

// Writes the loaded project's file when its data changed and releases the histories; what could not be written is
// kept in unsavedAnalysis. note: said after a failure.
bool saveLoaded(const QString& note) {
  trace(QStringLiteral("|"), QStringLiteral("Sav_UpdInf IN  ----------------------------------------------"));
  QElapsedTimer clock;
  clock.start();
  bool saved = true;
  QString work;
  bool written = false;
  const QString loadedPath = MSI_UpdFP;
  QByteArray bytes;
  auto finish = [&] {
    MSI_UpdFg = false;
    MSI_UpdPN.clear();
    MSI_LodNG = false;
    releaseHistories();
    trace(QStringLiteral("|"), QStringLiteral("Sav_UpdInf Out | Save.Time="), QString::number(clock.elapsed()),
          QStringLiteral("Ms"));
  };
  // The file at the work path goes to the share or the common folder, and an empty one is deleted. What could not
  // be done is said; the project's own file stays saved.
  auto synchronise = [&] {
    if (work.isEmpty() || !QFileInfo(work).isFile() || !MSI_UpdFg) return;
    try {
      if (!onShare(MSI_UpdFP)) {
        Ctl_Com_AFl(QStringLiteral("P"));
      } else {
        // Replaced through a temporary file: a failed copy leaves the share's file as it was.
        bool ok = true;
        try {
          vb::CopyCheckedFile(work, MSI_UpdFP, kMaxFileBytes, kOwnName);
        } catch (const vb::Error& e) {
          ok = false;
          saved = false;
          ::Srv_Dsp_Msg(QStringLiteral("解析情報ファイルを保存できません。    |") +
                            (vb::IsRefusal(e) ? e.description() : MSI_UpdFP) + said(note),
                        3, 0, 0, QString());
        }
        if (ok) vb::OwnFolder::OfDataFolder(MMn_DatFd).remove(work);
        trace(QStringLiteral("|"), QStringLiteral("一時ファイルをサーバにCopy/Delete "),
              ok ? QString() : QStringLiteral("コピーできません"));
      }
      if (QFileInfo(MSI_UpdFP).exists() && QFileInfo(MSI_UpdFP).size() == 0) QFile::remove(MSI_UpdFP);
    } catch (const vb::Error& e) {
      // The common folder's copy: refused (a link, no regular file, too large), locked, or not writable.
      vb::PlaceTrail::clear();
      saved = false;
      const QString common = e.source().isEmpty() ? MSI_CmnFd : e.source();
      ::Srv_Dsp_Msg(QStringLiteral("共通フォルダの解析情報ファイルを更新できません。    |") +
                        (vb::IsRefusal(e) ? e.description() : vb::ShownPath(common)) +
                        QStringLiteral("|プロジェクトの解析情報ファイルは保存しました。共通フォルダのファイルは前のままです。    "),
                    3, 0, 0, QString());
    }
  };
  if (!MSI_UpdFg || MSI_UpdPN.isEmpty() || !MMn_PrcHs) {
    finish();
    return true;
  }
  if (MSI_LodNG) {
    // The file stopped loading at a bad record: rewriting it from what was loaded would lose the rest, and dropping
    // what was loaded and gathered since would lose that.
    Dsp_Anl_Res(QStringLiteral("Sav"), QString(), 5);
    unsavedAnalysis[MSI_UpdFP] = {QStringEncoder("windows-31j").encode(composeFile()), true};
    ::Srv_Dsp_Msg(QStringLiteral("解析情報ファイルの読み込みが途中で終了したため、ファイルは更新しません。    |") +
                      MSI_UpdFP + said(note),
                  3, 0, 0, QString());
    finish();
    return false;
  }
  {
    VB_PLACE("Mod_SysInf -> Sav_UpdInf");
    vbPlace_.detail(QLatin1Char(' ') + MSI_UpdFP);
    try {
      const QString file = activeProjectFile();
      if (file.contains(QLatin1Char('/') + MSI_UpdPN + QLatin1Char('.'))) {
        MSI_UpdFP = besideProject(file);
        MSI_UpdOD.projectFile = file;
      }
      if (MSI_UpdFP.isEmpty()) {
        finish();
        return true;
      }
      work = workPath(MSI_UpdFP);
      tracePaths(work);
      if (inSystemFolder(work)) {
        const bool anyHistory = (MMn_MdlUp && MMn_MdlUp->Count()) || (MMn_PrcUp && MMn_PrcUp->Count()) ||
                                (MMn_PrcHs && MMn_PrcHs->Count()) || (MMn_ExpCd && MMn_ExpCd->Count());
        if (MMn_DevMd && anyHistory) {
          trace(QStringLiteral("Error!! Path="), work);
          // The system's plain box, not the add-in's own message window.
          const QString text = QStringLiteral("システム関連フォルダに保存するプロジェクトの解析情報は保存されません。    \r\n"
                                              "プロジェクト名：") +
                               MSI_UpdHF;
          if (Srv_Links::systemMessageBox)
            Srv_Links::systemMessageBox(MMn_VBIWH, text, Set_Pro_Nam(), win32::MB_ICONEXCLAMATION | win32::MB_OK);
          else
            win32::MessageBox(MMn_VBIWH, text, Set_Pro_Nam(), win32::MB_ICONEXCLAMATION | win32::MB_OK);
        }
        // Not written here; what already lies there is still shared, or deleted when empty.
        synchronise();
        finish();
        return true;
      }
    } catch (const vb::Error&) {
      finish();
      throw;
    }
  }
  Dsp_Anl_Res(QStringLiteral("Sav"), QString(), 5);
  // Written whole to a temporary file and renamed: a failed write leaves the previous file as it was, and
  // nothing half-written reaches the share or the common folder. The project's save lock is held until the file
  // is shared, so that another program's save of the project (or of this file) comes before or after, never
  // between; what that program saved since this one read the file is kept.
  QString refused;
  std::unique_ptr<vbe::SaveLock> lock;
  QString notMerged;  // why the file was left as another program saved it
  try {
    bytes = QStringEncoder("windows-31j").encode(composeFile());
    vb::CheckWriteTarget(MSI_UpdFP, kOwnName);
    notMerged = takeProjectLock(lock, MSI_UpdOD.projectFile);
    if (notMerged.isEmpty()) {
      if (std::optional<QByteArray> merged = keepingTheirs(MSI_UpdFP, bytes, MSI_UpdOD)) {
        bytes = std::move(*merged);
        vb::WriteCheckedFile(work, bytes, kOwnName);
        written = true;
        noteRead(bytes, bytes);
      } else {
        notMerged = QStringLiteral("別のプログラムが保存した内容と統合できません。");
      }
    }
  } catch (const vb::Error& e) {
    // Said below, with the file's path, or with the refusal that names it.
    if (vb::IsRefusal(e)) refused = e.description();
  }
  if (!written && !notMerged.isEmpty()) {
    // Another program's file stays as it is; this program's data is kept aside beside it.
    const QString kept = KeepAside(MSI_UpdFP, bytes, notMerged, QStringLiteral("解析情報"));
    if (!kept.isEmpty()) {
      ::Srv_Dsp_Msg(QStringLiteral("解析情報ファイルを更新できませんでした。    |") + kept, 3, 0, 0, QString());
      unsavedAnalysis.erase(loadedPath);
      unsavedAnalysis.erase(MSI_UpdFP);
      finish();
      return false;
    }
    refused = vb::ShownPath(MSI_UpdFP) + QLatin1Char('|') + notMerged;
  }
  if (!written) {
    saved = false;
    ::Srv_Dsp_Msg(QStringLiteral("解析情報ファイルを保存できません。    |") + (refused.isEmpty() ? work : refused) +
                      said(note),
                  3, 0, 0, QString());
  } else {
    synchronise();
  }
  // The path it was loaded from goes too: a project saved into another folder takes its file along.
  unsavedAnalysis.erase(loadedPath);
  if (saved) unsavedAnalysis.erase(MSI_UpdFP);
  else if (!bytes.isEmpty()) unsavedAnalysis[MSI_UpdFP] = {bytes, false, MSI_UpdOD};
  finish();
  return saved;
}

}  // namespace

bool Sav_UpdInf(bool projectChange) {
  if (projectChange) return saveLoaded(kKeptNote);
  // At the add-in's end nothing is opened again: what cannot be saved now is kept in the data folder.
  bool saved = false;
  try {
    saved = saveLoaded(QString());
  } catch (const vb::Error&) {
    keepUnsavedAtEnd();
    throw;
  }
  return keepUnsavedAtEnd() && saved;
}

void Ctl_Com_AFl(const QString& mode) {
  VB_PLACE("Mod_SysInf -> Ctl_Com_AFl");
  if (MSI_CmnFd.isEmpty()) {
    MSI_CmnFd = QStringLiteral("NF");
    const QString list = MMn_DatFd + QStringLiteral("/CommonAFL.txt");
    if (QFileInfo::exists(list)) {
      const QString text = vb::ReadCheckedText(list, kMaxListBytes).text;
      // The first line ends at its first line end, whichever kind the list was saved with; it is taken as written.
      const QString first = vb::SplitLines(text).value(0).text;
      if (!first.isEmpty() && Chk_Folder(first)) MSI_CmnFd = first;
    }
  }
  if (MSI_CmnFd == QLatin1String("NF")) return;
  if (!Chk_Folder(MSI_CmnFd)) return;
  const QString common = MSI_CmnFd + QLatin1Char('/') + vb::path::FileName(MSI_UpdFP);
  const QString commonStamp = stampOf(common), ownStamp = stampOf(MSI_UpdFP);
  if (mode == QLatin1String("G") && commonStamp > ownStamp && !takesCommonCopy(common)) return;
  if (mode == QLatin1String("G")) {
    if (commonStamp > ownStamp) {
      trace(QStringLiteral("|----"), QStringLiteral("共通解析ファイルをCopy"));
      vb::CopyCheckedFile(common, MSI_UpdFP, kMaxFileBytes, kOwnName);
      // What the common copy holds is now the project's; a copy not taken may hold what the project's file lacks.
      MSI_UpdOD.commonKnown = true;
      MSI_UpdOD.commonDigest = store::FileDigest(vb::ReadCheckedFile(MSI_UpdFP, kMaxFileBytes));
    }
    return;
  }
  // Another machine may put its copy at the same time: the common copy has a save lock of its own, and what another
  // program put there since this one last took or put it is kept, merged into the project's file first.
  vb::CheckWriteTarget(common, kOwnName);
  vbe::SaveLock lock(vbe::saveLockPath(common));
  if (const QString why = lock.take(common, kSaveLockWaitMs); !why.isEmpty())
    throw vb::Error(vb::ErrPermission, QStringLiteral("共通フォルダのファイルを別のプログラムが保存しています。    |") + why,
                    common);
  if (const std::optional<QByteArray> theirs = bytesOnDisk(common)) {
    const QByteArray digest = store::FileDigest(*theirs);
    const QByteArray own = vb::ReadCheckedFile(MSI_UpdFP, kMaxFileBytes);
    if ((!MSI_UpdOD.commonKnown || digest != MSI_UpdOD.commonDigest) && digest != store::FileDigest(own)) {
      if (!takesCommonCopy(common)) {
        // Not an analysis file: kept aside in the common folder, and the project's file put in its place.
      } else if (const std::optional<QByteArray> merged = store::MergeAnalysisFiles(
                     own, *theirs, MSI_UpdOD.commonKnown ? MSI_UpdOD.base : QByteArray(),
                     ownStamp >= commonStamp ? store::StoreFrom::Ours : store::StoreFrom::Theirs)) {
        trace(QStringLiteral("|----"), QStringLiteral("共通解析ファイルと統合"));
        vb::WriteCheckedFile(MSI_UpdFP, *merged, kOwnName);
      } else {
        throw vb::Error(vb::ErrPermission,
                        QStringLiteral("「%1」は解析情報ファイルとして読み込めない記録があるため、統合できません。")
                            .arg(vb::ShownPath(common)),
                        common);
      }
      trace(QStringLiteral("|----"), QStringLiteral("共通解析ファイルをSave"));
      vb::CopyCheckedFile(MSI_UpdFP, common, kMaxFileBytes, kOwnName);
      MSI_UpdOD.commonKnown = true;
      MSI_UpdOD.commonDigest = store::FileDigest(vb::ReadCheckedFile(common, kMaxFileBytes));
      return;
    }
  }
  if (ownStamp > commonStamp) {
    trace(QStringLiteral("|----"), QStringLiteral("共通解析ファイルをSave"));
    vb::CopyCheckedFile(MSI_UpdFP, common, kMaxFileBytes, kOwnName);
    MSI_UpdOD.commonKnown = true;
    MSI_UpdOD.commonDigest = store::FileDigest(vb::ReadCheckedFile(common, kMaxFileBytes));
  }
}

namespace {

// One line of the accepted list: folder 1, folder 2 and the command, TAB-joined; a line without a TAB, as the list
// held before, is a command accepted with no folder.
struct AcceptedRun {
  QString folder1, folder2, command;
};

std::optional<AcceptedRun> acceptedRun(const QString& line) {
  const QStringList fields = line.split(QLatin1Char('\t'));
  if (fields.size() == 1) return AcceptedRun{{}, {}, line};
  if (fields.size() == 3) return AcceptedRun{fields.at(0), fields.at(1), fields.at(2)};
  return std::nullopt;
}

// The folders reach the command line only through its "%" placeholders.
bool covers(const AcceptedRun& accepted, const AcceptedRun& run) {
  if (accepted.command != run.command) return false;
  if (!run.command.contains(QLatin1Char('%'))) return true;
  return accepted.folder1 == run.folder1 && accepted.folder2 == run.folder2;
}

// The accepted list as it stands; empty when there is none yet, nothing when it cannot be read.
std::optional<QByteArray> acceptedBytes() {
  try {
    return vb::ReadCheckedFile(acceptedCommandsFile(), kMaxListBytes);
  } catch (const vb::Error& e) {
    vb::PlaceTrail::clear();
    if (e.number() == vb::ErrFileNotFound) return QByteArray();
    return std::nullopt;
  }
}

}  // namespace

bool Chk_Exs_Cmd(const QString& command, const QString& folder1, const QString& folder2) {
  if (vb::Trim(command).isEmpty()) return true;
  const std::optional<QByteArray> bytes = acceptedBytes();
  if (!bytes) return false;
  QStringDecoder dec("windows-31j");
  const AcceptedRun run{folder1, folder2, command};
  for (const QString& line : QString(dec.decode(*bytes)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    if (const auto accepted = acceptedRun(line); accepted && covers(*accepted, run)) return true;
  return false;
}

bool Acc_Exs_Cmd(const QString& command, const QString& folder1, const QString& folder2) {
  if (!Chk_Exs_Cmd(command, folder1, folder2)) {
    // A line that would not read back as this very run (a field holding a separator, a character the list's code
    // page lacks) could be read as another run's consent: it is not remembered, and the run is asked again.
    for (const QString& field : {folder1, folder2, command})
      if (field.contains(QLatin1Char('\t')) || field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n')))
        return false;
    const QString line = folder1 + QLatin1Char('\t') + folder2 + QLatin1Char('\t') + command;
    QStringEncoder enc("windows-31j");
    QStringDecoder dec("windows-31j");
    const QByteArray bytes = enc.encode(line);
    if (enc.hasError() || QString(dec.decode(bytes)) != line || bytes.size() + 2 > kMaxListBytes) return false;
    // Another run of the host may accept a command at the same moment: the list is read and written under its save
    // lock, so neither's line is lost. While another program holds it longer than a save waits, nothing is written.
    vbe::SaveLock lock(vbe::saveLockPath(acceptedCommandsFile()));
    if (!lock.take(acceptedCommandsFile(), kSaveLockWaitMs).isEmpty()) return false;
    // Only a list that is not there yet is started afresh; one that cannot be read is not replaced.
    std::optional<QByteArray> out = acceptedBytes();
    if (!out) return false;
    if (!Chk_Exs_Cmd(command, folder1, folder2)) {
      if (!out->isEmpty() && !out->endsWith("\r\n")) out->append("\r\n");
      out->append(bytes + "\r\n");
      // Each run with other folders is a line of its own: the oldest lines go first, so the list stays readable.
      while (out->size() > kMaxListBytes) {
        const qsizetype end = out->indexOf("\r\n");
        out->remove(0, end + 2);
      }
      try {
        vb::WriteCheckedFile(acceptedCommandsFile(), *out);
      } catch (const vb::Error&) {
        vb::PlaceTrail::clear();
        return false;
      }
    }
  }
  if (acceptedRecord(MMn_ExsPm)) MSI_ExsPmForeign = false;
  return true;
}

}  // namespace Mod_SysInf
