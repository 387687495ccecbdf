/*
 * Prepares the add-in's data folder, keywords, fonts and line pitches from files, settings and
 * system metrics. Chk_Ctl_Fdr has to come first: it sets MMn_AppPt and MMn_DatFd, loads the
 * settings and copies in the seed files that Main_Init and Set_Drw_Inf then read. Set_Sys_Fnt goes
 * before Set_Drw_Inf, which measures with the character set it stores. Results are left in shared
 * variables of Mod_Main, Mod_Post, Mod_Form and Frm_Shared, while the Con_Start functions do the
 * parsing and arithmetic on values passed to them.
 */
#include "connect/startup.h"

#include "core/analysis/mod_ref.h"
#include "connect/con_state.h"
#include "core/hooks/hook_state.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/scripting/app_paths.h"
#include "platform/scripting/checked_file.h"
#include "platform/scripting/own_folder.h"
#include "platform/scripting/path.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/cursors.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timers.h"
#include "ui/framework/frm_links.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>

using vb::forms::Form;
using vb::forms::Label;

namespace Con_Start {

const QList<SeedFile>& seedFiles() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. Each name serves both as the source in the install folder and as the target in the data
  // folder.
  static const QList<SeedFile> files = {
      {QStringLiteral("DA-Sta.KJX"), QStringLiteral("定型文管理ファイルを作成できません。")},
      {QStringLiteral("DA-KWd.txt"), QStringLiteral("キーワード管理ファイルを作成できません。")},
      {QStringLiteral("DA-LPt.txt"), QStringLiteral("フォント間隔補正値ファイルを作成できません。")},
      {templateFileName(), QStringLiteral("仕様書テンプレートファイルを作成できません。")},
  };
  return files;
}

QString templateFileName() { return Mod_SysInf::kTemplateName; }
QString helpFileName() { return QStringLiteral("Vyx-Help.html"); }

void Add_KWd_Lst(const QString& text, vb::Dictionary<QString>& text_, vb::Dictionary<QString>& binary) {
  // CR LF, a lone CR and a lone LF all end a line, so a list saved by any editor splits the same
  // way.
  QString all = text;
  all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (const QString& raw : all.split(QLatin1Char('\n'))) {
    const QString word = vb::Trim(raw);
    // The test runs on the trimmed word, so an indented "/" line is skipped too.
    if (word.isEmpty() || word.startsWith(QLatin1Char('/'))) continue;
    // Both dictionaries get the same words but may end up with different counts: "Dim" and "dim"
    // are one key under text compare and two under binary compare.
    Add_Dic_Itm(text_, word, QStringLiteral("+"));
    Add_Dic_Itm(binary, word, QStringLiteral("+"));
  }
}

QString Fnt_Siz_Txt(float size) {
  // The size as the settings hold it (single precision), written the shortest way that reads back the same.
  QString s = QString::number(double(size), 'f', 4);
  while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
  return s;
}

int Get_LPt_Cor(const QString& text, const store::FontVal& font, QChar letter) {
  // Name, size and letter are joined without separators: "Meiryo UI" at 9.75 for 'T' looks for
  // lines starting "Meiryo UI9.75T", and "Meiryo UI9.75T,2" yields 2. A change to how Fnt_Siz_Txt
  // writes sizes would stop existing lines from matching.
  const QString key = vb::Trim(font.name) + Fnt_Siz_Txt(font.size) + letter;
  int correction = 0;
  QString all = text;
  all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (const QString& line : all.split(QLatin1Char('\n'))) {
    if (!line.startsWith(key, Qt::CaseInsensitive)) continue;
    // One separator character follows the key; the number after it counts as far as it is numeric (none: 0).
    correction = Mod_Form::roundHalfEven(vb::Val(line.mid(key.length() + 1)));
  }
  return correction;
}

bool Chk_Ver_Chg(int maj, int min, int rev, int storedMaj, int storedMin, int storedRev) {
  // Any difference counts, so a stored version newer than the running one is a change as well.
  if (maj != storedMaj || min != storedMin) return true;
  return rev != storedRev;
}

int Cal_Sys_FS(int menuFontHeight) {
  // A negative height works because the sign is dropped only after rounding down: -12 gives -8.75,
  // then -9, then 9. A height of -16 gives 12, which the clamp brings to 10.
  const int size = std::abs(int(std::floor(menuFontHeight * 0.75 + 0.25)));
  return std::clamp(size, 8, 10);
}

CodePitch Cal_Cod_Pit(double twipsPerPixelY, double labelHeight, int correction) {
  CodePitch p;
  // The correction is in pixels and the label height in twips, so only the correction is scaled.
  // At 15 twips per pixel, a height of 240 with correction 2 gives 270.
  p.LinHT = Mod_Form::roundHalfEven(correction * twipsPerPixelY + labelHeight);
  // A row is at least 25 pixels high: at 15 twips per pixel that is 375, so a pitch of 270 gets a
  // 375 row while a pitch of 420 is used as it is.
  const double minimum = twipsPerPixelY * 25;
  p.RowHT = minimum > p.LinHT ? Mod_Form::roundHalfEven(minimum) : p.LinHT;
  return p;
}

int Cal_Tre_Pit(double twipsPerPixelY, double labelHeight, int correction) {
  // Works in pixels, unlike Cal_Cod_Pit: 240 twips at 15 per pixel plus a correction of 2 gives
  // 18. The twips value must not be zero.
  return Mod_Form::roundHalfEven(labelHeight / twipsPerPixelY + correction);
}

std::optional<QString> Red_Ans_Fil(const QString& path) {
  QByteArray bytes;
  try {
    bytes = vb::ReadCheckedFile(path, kMaxDataFileBytes);
  } catch (const vb::Error& e) {
    // Something that is no file, or far too large, is said by name; a missing or unreadable file is the caller's.
    if (vb::IsRefusal(e)) throw vb::Error(vb::ErrSoftMessage, e.description(), path);
    return std::nullopt;
  }
  // The bytes are read as windows-31j, the Japanese Windows code page, whatever the locale of the
  // machine.
  QStringDecoder dec("windows-31j");
  return QString(dec.decode(bytes));
}

}  // namespace Con_Start

namespace Mod_Main {

namespace {

// False for a folder as well as for a missing path; a link that leads to a file counts as a file.
bool isFile(const QString& path) { return QFileInfo(path).isFile(); }

}  // namespace

void Main_Init() {
  VB_PLACE("Mod_Main -> Main_Init");
  MMn_KWdTx = std::make_unique<vb::Dictionary<QString>>(vb::Compare::Text);
  MMn_KWdBn = std::make_unique<vb::Dictionary<QString>>(vb::Compare::Binary);
  const QString list = vb::path::Join(MMn_DatFd, QStringLiteral("DA-KWd.txt"));
  const std::optional<QString> text = Con_Start::Red_Ans_Fil(list);
  // The keyword list is required here, whereas Set_Drw_Inf carries on without its corrections
  // file.
  if (!text) throw vb::Error(vb::ErrFileNotFound, list);
  Con_Start::Add_KWd_Lst(*text, *MMn_KWdTx, *MMn_KWdBn);
  // The analysis compares tokens with the exact-case keywords.
  Mod_Ref::MRf_KWdBn.clear();
  for (const QString& k : MMn_KWdBn->Keys()) Mod_Ref::MRf_KWdBn.insert(k);

  // Needs the settings that Chk_Ctl_Fdr loaded: 0 selects a tab, any other value a comma.
  MMn_ColSp = Mod_SysInf::SysInf.get(store::SI::SepCh) == 0 ? QStringLiteral("\t") : QStringLiteral(",");

  Mod_Post::MMn_CurHl = win32::LoadCursor(0, 32651);
  Mod_Post::MMn_CurEx = win32::LoadCursor(0, 32653);
  Mod_Post::MMn_CurWt = win32::LoadCursor(0, win32::IDC_WAIT);
  Mod_Post::MMn_CurNo = win32::LoadCursor(0, win32::IDC_NO);

  Frm_Shared::MMn_HlpTl = QStringLiteral("Trevik ヘルプ");
  const QString help = vb::path::Join(MMn_AppPt, Con_Start::helpFileName());
  // The fallback is a "Build" folder beside the install folder. Its path is stored without
  // checking that the file exists, so a set MMn_HlpFl doesn't prove there is a help file.
  Frm_Shared::MMn_HlpFl = isFile(help) ? help
                                       : vb::path::Join(vb::path::Folder(MMn_AppPt), QStringLiteral("Build"),
                                                        Con_Start::helpFileName());

  // Both lists start empty, so entries from an earlier run of the initialisation don't carry over.
  Mod_Form::MMn_OpnWn.clear();
  Mod_Post::MMn_CycWn.clear();
  // The copies handed to the office suite that a program stopped before it could remove them.
  vb::RemoveTempFoldersOfEndedPrograms();

  Srv_Links::call(Con_Links::Lod_Snp_Opt);
}

QString Chk_Ctl_Fdr() {
  VB_PLACE("Mod_Main -> Chk_Ctl_Fdr");
  MMn_AppPt = Con_Start::installFolder;

  const QString root = vb::path::Join(Mod_ApiDf::Get_Spe_Fdr(26), QStringLiteral("Morvane"));
  MMn_DatFd = root;
  // The data folders are the program's own: one that is a link (or no folder) is used as none, so nothing of the
  // program's is made, removed or re-permissioned in a folder of the user's that it leads to.
  const vb::OwnFolder own(Mod_ApiDf::Get_Spe_Fdr(26));
  // The outer folder is made before the program's own folder inside it. Failure is reported by the
  // returned message, and the caller must stop on any non-empty result.
  if (!own.makeFolder(root)) return QStringLiteral("データ管理用フォルダ（組織）を作成できません。");
  MMn_DatFd = vb::path::Join(root, MMn_ProID);
  if (!own.makeFolder(MMn_DatFd)) return QStringLiteral("データ管理用フォルダ（プログラム）を作成できません。(2)");

  Mod_SysInf::Lod_SysInf();
  namespace SI = store::SI;
  const auto& si = Mod_SysInf::SysInf;
  // The comparison has to follow Lod_SysInf, since the stored version numbers come from the loaded
  // settings. The result stays in MMn_VerUp after this function returns.
  MMn_VerUp = Con_Start::Chk_Ver_Chg(App_Major, App_Minor, App_Revision, si.get(SI::VerMaj), si.get(SI::VerMin),
                                     si.get(SI::VerRev));
  if (MMn_VerUp) {
    Mod_SysInf::Int_SysInf(0);
    Mod_SysInf::Sav_Sys_Inf(QString());
  }

  for (const Con_Start::SeedFile& seed : Con_Start::seedFiles()) {
    const QString target = vb::path::Join(MMn_DatFd, seed.name);
    // A file already present is left alone, even after a version change, so the user's edits
    // survive. The first copy that fails ends the loop and later seeds are not tried.
    if (isFile(target)) continue;
    try {
      vb::CopyCheckedFile(vb::path::Join(MMn_AppPt, seed.name), target, Con_Start::kMaxDataFileBytes);
    } catch (const vb::Error& e) {
      // The error ends here as a returned message, so the places recorded while it passed are
      // dropped and can't be mixed with those of a later error.
      vb::PlaceTrail::clear();
      // A refusal (a link, no file, a full disk) says what stood in the way, naming the file.
      return vb::IsRefusal(e) ? seed.message + QStringLiteral("    |") + e.description() : seed.message;
    }
    // The user's copy is always writable by its owner, whatever the install's marks or the file mask: a copy that
    // cannot be written could never be saved.
    own.setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
  }
  return {};
}

void Set_Sys_Fnt(Form& form) {
  VB_PLACE("Mod_Main -> Set_Sys_Fnt");
  // Set ahead of the early return so that both outcomes leave a character set for Set_Drw_Inf.
  Frm_Shared::MMn_SysCS = 128;
  win32::NONCLIENTMETRICS metrics;
  if (!win32::SystemParametersInfo(win32::SPI_GETNONCLIENTMETRICS, 340, &metrics, 0)) {
    Frm_Shared::MMn_SysFN = QStringLiteral("MS UI Gothic");
    Frm_Shared::MMn_SysFS = 10;
    Frm_Shared::MMn_FixFS = 10;
    return;
  }
  QString readBack;
  // The name is written to a label's font and read back; Meiryo UI is chosen only if it comes back
  // unchanged. A missing label raises an error that is swallowed here, leaving readBack empty,
  // which selects MS UI Gothic.
  Ign_Err([&] {
    Label* probe = form.find<Label>(QStringLiteral("FLb_FntNm"));
    if (!probe) throw vb::Error(424);
    probe->Font().setName(QStringLiteral("Meiryo UI"));
    readBack = probe->Font().Name();
  });
  Frm_Shared::MMn_SysFN = readBack == QLatin1String("Meiryo UI") ? QStringLiteral("Meiryo UI") : QStringLiteral("MS UI Gothic");
  Frm_Shared::MMn_SysFS = float(Con_Start::Cal_Sys_FS(metrics.lfMenuFont.lfHeight));
  Frm_Shared::MMn_FixFS = 10;
}

void Set_Drw_Inf(Form& form) {
  VB_PLACE("Mod_Main -> Set_Drw_Inf");
  namespace SI = store::SI;
  const store::FontVal code = Mod_SysInf::SysInf.get(SI::CodFnt);
  const store::FontVal tree = Mod_SysInf::SysInf.get(SI::TreFnt);
  // Both corrections stay 0 when the file can't be read, but a refusal raised by Red_Ans_Fil still
  // passes to the caller.
  int codeCor = 0, treeCor = 0;
  if (const auto text = Con_Start::Red_Ans_Fil(vb::path::Join(MMn_DatFd, QStringLiteral("DA-LPt.txt")))) {
    codeCor = Con_Start::Get_LPt_Cor(*text, code, QLatin1Char('T'));
    treeCor = Con_Start::Get_LPt_Cor(*text, tree, QLatin1Char('C'));
  }
  Label* probe = form.find<Label>(QStringLiteral("TextHeight"));
  // The label stays on the form, so a later call finds it again instead of adding another.
  if (!probe) probe = &form.Controls.Add<Label>(QStringLiteral("TextHeight"));
  // Auto-size makes the label's height follow its font, which is what measure reads back.
  probe->setAutoSize(true);
  probe->setCaption(QStringLiteral("Ag"));
  const auto measure = [&](const store::FontVal& f) {
    probe->Font().setName(vb::Trim(f.name));
    probe->Font().setCharset(Frm_Shared::MMn_SysCS);
    probe->Font().setSize(f.size);
    return double(probe->Height());
  };
  // Each measure call changes the font of the same label, so a height must be taken before the
  // next call. MMn_TwpPY has to be set beforehand.
  const auto pitch = Con_Start::Cal_Cod_Pit(Frm_Shared::MMn_TwpPY, measure(code), codeCor);
  Frm_Shared::MMn_LinHT = pitch.LinHT;
  Frm_Shared::MMn_RowHT = pitch.RowHT;
  Frm_Shared::MMn_LinPC = Con_Start::Cal_Tre_Pit(Frm_Shared::MMn_TwpPY, measure(tree), treeCor);
}

}  // namespace Mod_Main
