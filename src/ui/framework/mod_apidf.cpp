#include "ui/framework/mod_apidf.h"

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/store/mod_sysinf.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/resources.h"
#include "platform/scripting/app_paths.h"
#include "platform/scripting/checked_file.h"
#include "platform/scripting/own_folder.h"
#include "platform/scripting/path.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_info.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <cmath>

using namespace store;

namespace Mod_ApiDf {

void Set_Win_Top(qintptr hwnd) {
  win32::SetWindowPos(hwnd, win32::HWND_TOPMOST, 0, 0, 0, 0, win32::SWP_NOMOVE | win32::SWP_NOSIZE);
}

void Rls_Win_Top(qintptr hwnd) {
  if (win32::GetWindowLong(hwnd, win32::GWL_EXSTYLE) & win32::WS_EX_TOPMOST)
    win32::SetWindowPos(hwnd, win32::HWND_NOTOPMOST, 0, 0, 0, 0, win32::SWP_NOMOVE | win32::SWP_NOSIZE);
}

int MAp_CbLix_Set(vb::forms::ComboBox& combo, int index) {
  VB_PLACE("Mod_ApiDf -> MAp_CbLix_Set");
  if (index < 0 || index >= combo.ListCount()) {
    combo.setCurSel(-1);
    return -1;
  }
  combo.setCurSel(index);
  return index;
}

void MAp_CbLst_Set(vb::forms::ComboBox& combo, vb::forms::Form& form) {
  VB_PLACE("Mod_ApiDf -> MAp_CbLst_Set");
  if (combo.Style() == 1) return;
  win32::RECT fr, cr;
  win32::GetWindowRect(form.hWnd(), fr);
  win32::GetWindowRect(combo.hWnd(), cr);
  const int item = combo.ItemHeight();
  const int heightPx = int(std::lround(combo.Height())) / int(std::lround(Frm_Shared::MMn_TwpPY));
  int height = heightPx + item * combo.ListCount() + 7;
  const int limit = fr.bottom - cr.top;
  if (limit < height) height = limit;
  const int rows = item > 0 ? std::max(1, (height - heightPx - 7) / item) : combo.ListCount();
  combo.setDropHeight(rows);
}

qint64 Get_Color(qintptr owner, qint64 initial, std::array<win32::COLORREF, 16>& custom) {
  VB_PLACE("Mod_ApiDf -> Get_Color");
  win32::CHOOSECOLOR cc;
  cc.hwndOwner = owner;
  cc.rgbResult = win32::COLORREF(initial & 0xFFFFFF);
  cc.custColors = custom;
  cc.Flags = win32::CC_RGBINIT;
  // The dialog writes the user's custom colours into the caller's array whether it is closed with OK or cancelled.
  const bool chosen = win32::ChooseColor(cc);
  custom = cc.custColors;
  if (!chosen || cc.rgbResult > 0xFFFFFF) return -1;
  return cc.rgbResult;
}

QString Dsp_Fil_Dlg(int mode, vb::forms::Form* owner, const QString& filter, const QString& folder,
                    const QString& title, const QString& defaultName) {
  VB_PLACE("Mod_ApiDf -> Dsp_Fil_Dlg");
  // The file name travels in a 256-byte buffer of the ANSI code page, its end marked by a NUL.
  constexpr int kFileBuffer = 256;
  if (vb::LenB932(defaultName) > kFileBuffer) throw vb::Error(5);
  win32::OPENFILENAME ofn;
  ofn.hwndOwner = owner ? owner->hWnd() : 0;
  ofn.lpstrFilter = filter.isEmpty() ? QStringLiteral("すべてのファイル(*.*)|*.*") : filter;
  ofn.lpstrTitle = !title.isEmpty() ? title
                   : mode == 1      ? QStringLiteral("ファイルを開く")
                                    : QStringLiteral("ファイルの保存");
  ofn.lpstrInitialDir = folder.isEmpty() ? QDir::rootPath() : folder;
  ofn.lpstrFile = defaultName;
  ofn.nFilterIndex = 1;
  if (mode == 1) {
    ofn.Flags = win32::OFN_HIDEREADONLY | win32::OFN_PATHMUSTEXIST | win32::OFN_FILEMUSTEXIST;
    if (!win32::GetOpenFileName(ofn)) return {};
  } else {
    // A file to be written need not exist yet: the save dialog asks before it overwrites one.
    ofn.Flags = win32::OFN_HIDEREADONLY | win32::OFN_PATHMUSTEXIST | win32::OFN_OVERWRITEPROMPT;
    if (!win32::GetSaveFileName(ofn)) return {};
  }
  // A path that does not fit the buffer is refused as the dialog refuses it, never handed on cut short.
  const QString chosen = ofn.lpstrFile.section(QChar(0), 0, 0);
  if (vb::LenB932(chosen) >= kFileBuffer) return {};
  return chosen;
}

QString Get_Folder(vb::forms::Form* owner, const QString& prompt, const QVariant& start, bool newStyle) {
  VB_PLACE("Mod_ApiDf -> Get_Folder");
  win32::BROWSEINFO bi;
  bi.hwndOwner = owner ? owner->hWnd() : 0;
  bi.lpszTitle = prompt;
  bi.ulFlags = win32::BIF_RETURNONLYFSDIRS | (newStyle ? win32::BIF_NEWDIALOGSTYLE : 0);
  bool numeric = false;
  start.toString().toInt(&numeric);
  if (!numeric && start.typeId() != QMetaType::Int) {
    const QString path = start.toString();
    if (!path.isEmpty() && Mod_SysInf::Chk_Folder(path)) bi.initialPath = path;
  }
  return win32::SHBrowseForFolder(bi).value_or(QString());
}

QString Get_Spe_Fdr(int csidl) {
  VB_PLACE("Mod_ApiDf -> Get_Spe_Fdr");
  return win32::SHGetSpecialFolderPath(csidl);
}

void Chg_Pxl_Col(vb::forms::PictureBox& picture, qint64 from, qint64 to) {
  VB_PLACE("Mod_ApiDf -> Chg_Pxl_Col");
  const int w = int(std::lround(picture.Width())) / int(std::lround(Frm_Shared::MMn_TwpPX));
  const int h = int(std::lround(picture.Height())) / int(std::lround(Frm_Shared::MMn_TwpPY));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (picture.GetPixel(x, y) == from) picture.SetPixel(x, y, to);
}

void Set_For_Grd(qintptr hwnd, qint32 threadId) {
  VB_PLACE("Mod_ApiDf -> Set_For_Grd");
  const auto own = win32::GetCurrentThreadId();
  const bool other = threadId != 0 && win32::DWORD(threadId) != own;
  win32::DWORD timeout = 0;
  if (other) {
    win32::AttachThreadInput(own, win32::DWORD(threadId), true);
    win32::SystemParametersInfo(win32::SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
    win32::DWORD zero = 0;
    win32::SystemParametersInfo(win32::SPI_SETFOREGROUNDLOCKTIMEOUT, 0, &zero, 0);
  }
  win32::SetForegroundWindow(hwnd);
  if (other) {
    win32::SystemParametersInfo(win32::SPI_SETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
    win32::AttachThreadInput(own, win32::DWORD(threadId), false);
  }
}

qintptr Get_Nxt_Win(qintptr hwnd, bool stopAtWord) {
  VB_PLACE("Mod_ApiDf -> Get_Nxt_Win");
  for (qintptr h = win32::GetWindow(hwnd, win32::GW_HWNDNEXT); h != 0; h = win32::GetWindow(h, win32::GW_HWNDNEXT)) {
    if (h == Mod_Main::MMn_VBIWH || h == Mod_Main::MMn_HstWH) return h;
    if (stopAtWord && Frm_Shared::MMn_WrdWH != 0 && h == Frm_Shared::MMn_WrdWH) return h;
  }
  return 0;
}

QString Get_Cmp_Nam() {
  VB_PLACE("Mod_ApiDf -> Get_Cmp_Nam");
  return win32::GetComputerName().remove(QChar(0));
}

bool Sel_Fnt_Inf(FntInf& font, bool effects, int largestSize) {
  VB_PLACE("Mod_ApiDf -> Sel_Fnt_Inf");
  win32::CHOOSEFONT cf;
  cf.lf.lfFaceName = font.Name.left(31);
  cf.lf.lfHeight = Mod_Form::roundHalfEven(font.Size / 0.75);
  cf.lf.lfWeight = font.Bold ? 700 : 400;
  cf.lf.lfItalic = font.Italic;
  cf.lf.lfUnderline = font.Underline;
  cf.lf.lfStrikeOut = font.Strikethrough;
  cf.lf.lfCharSet = 0;
  cf.Flags = win32::CF_SCREENFONTS | win32::CF_INITTOLOGFONTSTRUCT | win32::CF_LIMITSIZE | win32::CF_NOVERTFONTS |
             (effects ? win32::CF_EFFECTS : 0);
  cf.nSizeMin = 8;
  cf.nSizeMax = largestSize;
  if (!win32::ChooseFont(cf)) return false;
  font.Name = cf.lf.lfFaceName.section(QChar(0), 0, 0);
  font.Size = Mod_Form::roundHalfEven(std::abs(cf.lf.lfHeight * 0.75));
  font.Bold = cf.lf.lfWeight != 400;
  font.Italic = cf.lf.lfItalic;
  font.Underline = cf.lf.lfUnderline;
  font.Strikethrough = cf.lf.lfStrikeOut;
  return true;
}

// --- the office suite -------------------------------------------------------------------------------------------

namespace {
struct OfficeApp {
  QString program;  // the suite's program for the application
  QString option;   // how it is asked for the application's window
  QString suffix;   // the hand-over file's suffix
};

std::optional<OfficeApp> officeApp(const QString& application) {
  if (application == QLatin1String("Excel"))
    return OfficeApp{QStringLiteral("localc"), QStringLiteral("--calc"), QStringLiteral(".csv")};
  if (application == QLatin1String("Word"))
    return OfficeApp{QStringLiteral("lowriter"), QStringLiteral("--writer"), QStringLiteral(".txt")};
  return std::nullopt;
}

QString withSlash(QString f) {
  if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
  return f;
}

bool isProgram(const QString& path) {
  const QFileInfo fi(path);
  return fi.isFile() && fi.isExecutable();
}
}  // namespace

QString Fnd_Ofc_Exe(const QString& application, QString* folder) {
  const auto app = officeApp(application);
  if (!app) return {};
  const QString configured = vb::Trim(Mod_SysInf::SysPth.raw(SP::OfcFdr).replace(QChar(0), QChar(' ')));
  QStringList folders;
  if (!configured.isEmpty()) folders << withSlash(configured);
  folders << QStringLiteral("/usr/bin/") << QStringLiteral("/usr/local/bin/") << QStringLiteral("/opt/libreoffice/program/")
          << QStringLiteral("/usr/lib/libreoffice/program/") << QStringLiteral("/snap/bin/");
  const QDir opt(QStringLiteral("/opt"));
  for (const QString& d : opt.entryList({QStringLiteral("libreoffice*")}, QDir::Dirs, QDir::Name | QDir::Reversed))
    folders << QStringLiteral("/opt/") + d + QStringLiteral("/program/");
  for (const QString& f : folders) {
    for (const QString& exe : {app->program, QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
      if (isProgram(f + exe)) {
        if (folder) *folder = f;
        return f + exe;
      }
    }
  }
  return {};
}

namespace {

constexpr int kCopyPollMs = 1000;

// Removes the file once the program it was handed to has ended. The program is no child of ours (it was started
// detached), so it is looked for now and then; a program that is still running when this one ends leaves the file
// to the next start.
void removeWhenEnded(qint64 processId, const QString& path) {
  auto* poll = new QTimer(QCoreApplication::instance());
  poll->setInterval(kCopyPollMs);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, processId, path] {
    if (win32::IsProcessRunning(processId)) return;
    vb::OwnFolder::Data().remove(path);
    poll->stop();
    poll->deleteLater();
  });
  poll->start();
}

}  // namespace

void Exc_Cpy_App(const QString& application) {
  VB_PLACE("Mod_ApiDf -> Exc_Cpy_App");
  if (Mod_SysInf::SysInf.get(SI::CCpSc) == 0) return;
  const auto app = officeApp(application);
  if (!app) return;
  QString folder;
  const QString program = Fnd_Ofc_Exe(application, &folder);
  if (program.isEmpty()) {
    // The copy stays on the clipboard, so the user can paste it by hand.
    Srv_Dsp_Msg(application + QStringLiteral(" のパスを取得できません。    |") +
                    QStringLiteral("オプション設定でインストールフォルダを指定してください。    "),
                4, 0, 0, QString());
    return;
  }
  Mod_SysInf::SysPth.set(SP::OfcFdr, folder);

  // The suite opens the copy from a file: no keystrokes are sent to whatever window happens to be in front.
  // Word opens the rich-text flavour as a formatted document; Excel and a plain copy take the text flavour.
  // The copy is written to the program's own folder, readable by the user only, and removed when the program it
  // was handed to has ended (what a stopped program leaves there goes at the next start).
  const QString rtf = application == QLatin1String("Word") ? win32::Clipboard::GetRichText() : QString();
  const bool rich = !rtf.isEmpty();
  QString wanted;
  const QString own = vb::OwnTempFolder(&wanted);
  QTemporaryFile file(vb::path::Join(own, QStringLiteral("Vyx-XXXXXX")) +
                      (rich ? QStringLiteral(".rtf") : app->suffix));
  file.setAutoRemove(false);
  // The folder cannot be made, or it (or Temp) is a link or no folder, which is never written through.
  if (own.isEmpty() || !file.open()) {
    Srv_Dsp_Msg(application + QStringLiteral(" に渡すコピーを作成できません。    |") +
                    QStringLiteral("一時フォルダ %1 を作成できないか、フォルダではありません。    ").arg(wanted),
                4, 0, 0, QString());
    return;
  }
  const QString text = rich ? rtf : win32::Clipboard::GetText();
  const QByteArray bytes = text.toUtf8();
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    // A copy cut short (a full disk) is never handed on.
    const vb::Error e = vb::WriteError(file.fileName(), file);
    file.remove();
    Srv_Dsp_Msg(application + QStringLiteral(" に渡すコピーを作成できません。    |") + e.description(), 4, 0, 0, QString());
    return;
  }
  file.close();
  QStringList args{app->option};
  if (application == QLatin1String("Excel")) {
    // The list copies are separated by TAB or by comma (the copy setting), fields quoted with '"', in UTF-8.
    const int separator = Mod_SysInf::SysInf.get(SI::SepCh) == 1 ? 44 : 9;
    args << QStringLiteral("--infilter=CSV:%1,34,76,1").arg(separator);
  }
  args << file.fileName();
  const std::optional<qint64> started = win32::StartProgram(program, args);
  if (started) {
    removeWhenEnded(*started, file.fileName());
  } else {
    vb::OwnFolder::Data().remove(file.fileName());
    Srv_Dsp_Msg(application + QStringLiteral(" の起動を確認できませんでした。    |") +
                    QStringLiteral("起動後にクリップボードを手操作で貼り付けてください。    "),
                4, 0, 0, QString());
  }
}

qintptr Disp_Help(int topic) {
  VB_PLACE("Mod_ApiDf -> Disp_Help");
  vb::forms::Form* asking = Mod_Form::currentToolWindow();
  // The desktop's viewer opens the help file; a window's topic number opens its section ("#topic-<n>").
  QString target = Frm_Shared::MMn_HlpFl;
  // Only a regular file of a help file's size is handed to the viewer; a missing one is said below.
  try {
    vb::CheckReadTarget(target, qint64(64) << 20);
  } catch (const vb::Error& e) {
    if (vb::IsRefusal(e)) {
      Srv_Dsp_Msg(QStringLiteral("ヘルプを表示できません。    |") + e.description(), 3, 0, 0, QString());
      return 0;
    }
  }
  if (topic > 0 && QFileInfo(target).isFile()) {
    QUrl url = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    url.setFragment(QStringLiteral("topic-%1").arg(topic));
    target = url.toString(QUrl::FullyEncoded);
  }
  // Said plainly, with the file to open by hand where there is one: at once where the desktop has nothing to show
  // the page with (the tool window stays as it is), or, where the program it started fails later, inside the window
  // that asked (the IDE's, once that window is put away) without holding the user up.
  const QString file = Frm_Shared::MMn_HlpFl.isEmpty() ? QStringLiteral("(見つかりません)") : Frm_Shared::MMn_HlpFl;
  const QString text =
      QStringLiteral("ヘルプを表示できません。ヘルプを開くプログラムが見つかりません。    |ヘルプ ファイル: ") + file;
  const QString owner = asking ? asking->Name() : QString();
  const bool started = win32::OpenWithAssociatedProgram(target, [text, owner] {
    Error_Dis_E(QStringLiteral("Mod_ApiDf -> Disp_Help"), [&] { Srv_Dsp_Ntc(text, 3, owner); });
  });
  if (!started) {
    Srv_Dsp_Msg(text, 3, 0, 0, owner);
    return 0;
  }
  // The tool window makes way for the help the desktop now shows.
  if (asking && asking->MinButton()) asking->setWindowState(1);
  return 1;
}

void Ctl_Hlp_Prc(int mode) {
  VB_PLACE("Mod_ApiDf -> Ctl_Hlp_Prc");
  if (mode == 1 || Frm_Shared::MMn_HlpTl.isEmpty()) return;
  const qintptr h = win32::FindWindow(QString(), Frm_Shared::MMn_HlpTl);
  if (h != 0) win32::SendMessage(h, win32::WM_CLOSE, 0, 0);
}

void Rev_Image(int resourceId, vb::forms::PictureBox& target, qint64 from, qint64 to) {
  VB_PLACE("Mod_ApiDf -> Rev_Image");
  auto* work = target.Parent().find<vb::forms::PictureBox>(QStringLiteral("FPc_BitMap"));
  if (!work) throw vb::Error(730, QStringLiteral("FPc_BitMap"));
  if (resourceId >= 0) work->setPicture(vb::forms::LoadResPicture(resourceId));
  QImage img = work->Image().convertToFormat(QImage::Format_RGB32);
  const QRgb f = QColor(int(from & 0xFF), int((from >> 8) & 0xFF), int((from >> 16) & 0xFF)).rgb();
  const QRgb t = vb::forms::toQColor(to).rgb();
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < img.height(); ++y)
      if (img.pixel(x, y) == f) img.setPixel(x, y, t);
  work->setPicture(img);
  target.setPicture(img);
}

}  // namespace Mod_ApiDf
