#include "core/services/mod_service.h"

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/services/sub_host.h"
#include "platform/scripting/checked_file.h"
#include "platform/scripting/path.h"
#include "platform/scripting/vb_string.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_hook.h"
#include "platform/win32/shell.h"
#include "platform/win32/window_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <memory>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

std::array<std::unique_ptr<QFile>, 8>& channelFiles() {
  static std::array<std::unique_ptr<QFile>, 8> files;
  return files;
}

QString reportName(int channel) {
  switch (channel) {
    case 0: return QStringLiteral("実行統計レポート");
    case 1: return QStringLiteral("解析エラーレポート");
    default: return {};
  }
}

void writeLine(QFile& f, const QString& text) {
  const QByteArray bytes = vb::ToCp932(text + kCrLf);
  if (f.write(bytes) != bytes.size() || !f.flush()) throw vb::WriteError(f.fileName(), f);
}

// The answer of a message nobody could show: the harmless choice (OK, Cancel, No).
int unansweredMessage(int buttons) {
  switch (buttons) {
    case 1:
    case 3: return 2;
    case 4: return 7;
    default: return 1;
  }
}

// Whatever happens while a message shows, the gates open again and the focus timer gets its earlier state.
class MessageGates {
 public:
  MessageGates() : dialogWasOpen_(Mod_Main::MMn_DlgFg) {
    Mod_Main::MMn_DlgFg = true;
    Mod_Main::MMn_MsgFg = true;
    try {
      timerWasOn_ = Srv_Links::call_or(Srv_Links::Set_Timer, false, false);
    } catch (...) {
      // No destructor runs for a half-built guard: open the gates here, or the hook and timers stay muted.
      Mod_Main::MMn_MsgFg = false;
      Mod_Main::MMn_DlgFg = dialogWasOpen_;
      throw;
    }
  }
  ~MessageGates() {
    Ign_Err([this] { Srv_Links::call(Srv_Links::Set_Timer, timerWasOn_); });
    Mod_Main::MMn_MsgFg = false;
    Mod_Main::MMn_DlgFg = dialogWasOpen_;
  }
  MessageGates(const MessageGates&) = delete;
  MessageGates& operator=(const MessageGates&) = delete;

 private:
  bool dialogWasOpen_;
  bool timerWasOn_ = false;
};

// Centres the next window activated on the thread (the message box) over the owner, once.
void centreNextActivation(qintptr owner) {
  auto hook = std::make_shared<win32::HHOOK>(0);
  auto done = std::make_shared<bool>(false);
  *hook = win32::SetWindowsHookEx(win32::WH_CBT, [hook, done, owner](int code, win32::WPARAM w, win32::LPARAM l) {
    if (code == win32::HCBT_ACTIVATE && !*done) {
      *done = true;
      win32::RECT box, over;
      if (owner && win32::GetWindowRect(w, box) && win32::GetWindowRect(owner, over)) {
        const int x = qMax(0, (over.left + over.right) / 2 - (box.right - box.left) / 2);
        const int y = qMax(0, (over.top + over.bottom) / 2 - (box.bottom - box.top) / 2);
        win32::SetWindowPos(w, 0, x, y, 0, 0, win32::SWP_NOSIZE | win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
      }
      // The hook goes once this activation has passed the chain.
      QTimer::singleShot(0, [hook] { win32::UnhookWindowsHookEx(*hook); });
    }
    return win32::CallNextHookEx(*hook, code, w, l);
  });
}

}  // namespace

namespace Mod_Service {
void reset() {
  for (auto& f : channelFiles()) f.reset();
  MSv_LogSt.fill(0);
}
}  // namespace Mod_Service

QString Srv_Msg_Lay(const QString& text, const QString& osMajor) {
  QString s = text;
  if (vb::Val(osMajor) >= 6) {
    s.replace(QStringLiteral("    |"), QStringLiteral("|"));
    while (s.endsWith(QLatin1Char('|')) || s.endsWith(QLatin1Char(' '))) s.chop(1);
    s.replace(QLatin1Char('|'), QStringLiteral("|  "));
    s.prepend(QStringLiteral("  "));
  }
  return s.replace(QLatin1Char('|'), kCrLf);
}

int Srv_Msg_Sty(int icon, int buttons, int deflt) {
  static constexpr int iconValue[] = {0, 16, 32, 48, 64};
  static constexpr int defaultValue[] = {0, 0, 256, 512, 768};
  const int i = (icon >= 0 && icon <= 4) ? iconValue[icon] : 48;
  const int d = (deflt >= 0 && deflt <= 4) ? defaultValue[deflt] : 0;
  return i + d + buttons;
}

int Srv_Dsp_Msg(const QString& text, int icon, int buttons, int deflt, const QString& owner) {
  VB_PLACE("Mod_Service -> Srv_Dsp_Msg");
  {
    MessageGates gates;
    Srv_Links::call(Srv_Links::setMousePointer, 1);
    if (Mod_Main::MMn_ConFg && Srv_Links::Frm_MsgBox) {
      Mod_Main::MMn_MsgTx = text;
      Mod_Main::MMn_MsgIc = icon;
      Mod_Main::MMn_MsgBt = buttons;
      // The window opens with the keyboard on the caller's default button, so that Enter answers a question whose
      // default is No with No, as the system's box does.
      Mod_Main::MMn_MsgDf = deflt;
      Mod_Main::MMn_MsgOw = owner;
      Mod_Main::MMn_MsgRs = unansweredMessage(buttons);
      Srv_Links::Frm_MsgBox();
      return Mod_Main::MMn_MsgRs;
    }
    const QString shown = Srv_Msg_Lay(text, Mod_Main::MMn_OSMaj);
    const int style = Srv_Msg_Sty(icon, buttons, deflt);
    qintptr ownerWindow = owner.isEmpty() ? 0 : Srv_Links::call_or(Srv_Links::windowOfForm, qintptr(0), owner);
    if (ownerWindow == 0) ownerWindow = Mod_Main::MMn_VBIWH;
    if (Srv_Links::Start_MHk_MBox)
      Srv_Links::Start_MHk_MBox(ownerWindow);
    else
      centreNextActivation(ownerWindow);
    if (Srv_Links::systemMessageBox) return Srv_Links::systemMessageBox(ownerWindow, shown, Set_Pro_Nam(), style);
    return win32::MessageBox(ownerWindow, shown, Set_Pro_Nam(), win32::UINT(style));
  }
}

void Srv_Dsp_Ntc(const QString& text, int icon, const QString& owner) {
  VB_PLACE("Mod_Service -> Srv_Dsp_Ntc");
  // One line of the band for each line of the message, without the blanks that pad a box's lines.
  QStringList lines;
  for (const QString& line : text.split(QLatin1Char('|'))) lines << vb::RTrim(line);
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  const QString shown = lines.join(QLatin1Char('\n'));
  const auto type = win32::UINT(Srv_Msg_Sty(icon, 0, 0));
  const qintptr asking = owner.isEmpty() ? 0 : Srv_Links::call_or(Srv_Links::windowOfForm, qintptr(0), owner);
  if (asking && win32::MessageNotice(asking, shown, type)) return;
  if (Mod_Main::MMn_VBIWH && win32::MessageNotice(Mod_Main::MMn_VBIWH, shown, type)) return;
  Srv_Dsp_Msg(text, icon, 0, 0, owner);
}

QString Srv_Trc_Pth() {
  if (Mod_Main::MMn_DatFd.isEmpty()) return {};
  return vb::path::Join(vb::path::Folder(Mod_Main::MMn_DatFd), QStringLiteral("Log"), QStringLiteral("Trcfile.TXT"));
}

void Srv_Put_Trc(const QString& text) {
  if (!Mod_Main::MMn_DevMd || !Mod_Main::MMn_TrcOK) return;
  try {
    const QString path = Srv_Trc_Pth();
    if (path.isEmpty() || !QFileInfo(vb::path::Folder(path)).isDir()) return;  // the folder is never created
    const QDateTime t = Srv_Links::Now();
    vb::AppendCheckedFile(path, vb::ToCp932(t.toString(QStringLiteral("yyMMdd-HHmmss ")) + text + kCrLf));
  } catch (...) {
  }
}

QString Srv_Log_Pth(int channel) {
  const QString name = reportName(channel);
  if (name.isEmpty()) return {};
  return vb::path::Join(Mod_Main::MMn_DatFd, name + QStringLiteral(".txt"));
}

void Srv_Put_Log(const QString& text, int channel) {
  VB_PLACE("Mod_Service -> Srv_Put_Log");
  using Mod_Service::MSv_LogSt;
  {
    if (text == QLatin1String("#End")) {
      for (int n = 0; n < 8; ++n) {
        if (MSv_LogSt[n] == 1 && channelFiles()[n]) channelFiles()[n]->close();
        channelFiles()[n].reset();
      }
      MSv_LogSt.fill(0);
      return;
    }
    if (channel < 0 || channel > 7) return;
    if (MSv_LogSt[channel] == 9) return;
    if (channel == 0 && !Mod_Main::MMn_MsrMd) {
      MSv_LogSt[channel] = 9;
      return;
    }
    if (MSv_LogSt[channel] == 0) {
      const QString path = Srv_Log_Pth(channel);
      auto file = std::make_unique<QFile>(path);
      // A report that is a link out of the data folder (or no file at all) is not written: the channel stays off.
      const bool allowed = !path.isEmpty() && Ign_Err([&] { vb::CheckWriteTarget(path); }) == 0;
      if (!allowed || Mod_Main::MMn_DatFd.isEmpty() || !file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        MSv_LogSt[channel] = 9;
        return;
      }
      MSv_LogSt[channel] = 1;
      channelFiles()[channel] = std::move(file);
      Ign_Err([&] {
        QFile& f = *channelFiles()[channel];
        const QString rule(77, QLatin1Char('-'));
        writeLine(f, rule);
        writeLine(f, Set_Pro_Nam() + QStringLiteral("- ") + reportName(channel));
        writeLine(f, QStringLiteral("   プロジェクト名：") + Mod_Ref::MRf_PrjNm);
        writeLine(f, rule);
      });
    }
    if (!channelFiles()[channel]) return;
    writeLine(*channelFiles()[channel], text);
  }
}

void Opn_Prg_Fil(const QString& path, const QString& owner) {
  VB_PLACE("Mod_Service -> Opn_Prg_Fil");
  const QString text = QStringLiteral("「%1」を開くプログラムを起動できませんでした。    ").arg(QFileInfo(path).fileName());
  // A failure heard of after the command returned is said where the user asked, holding nobody up.
  const bool started = win32::OpenWithAssociatedProgram(path, [text, owner] {
    Error_Dis_E(QStringLiteral("Mod_Service -> Opn_Prg_Fil"), [&] { Srv_Dsp_Ntc(text, 3, owner); });
  });
  if (!started) Srv_Dsp_Msg(text, 3, 0, 0, owner);
}

void Opn_Rel_Fil(const QString& path) {
  VB_PLACE("Mod_Service -> Opn_Rel_Fil");
  {
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
      if (Srv_Links::openWithAssociated)
        Srv_Links::openWithAssociated(path);
      else
        Opn_Prg_Fil(path);
      return;
    }
    Srv_Dsp_Msg(QStringLiteral("障害レポートは作成されていません。    "), 4, 0, 0, QString());
  }
}
