#include "core/services/error_routine.h"

#include "core/services/mod_main.h"
#include "core/services/mod_post.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/message_box.h"
#include "platform/win32/timers.h"

#include <QList>

#include <map>
#include <new>
#include <vector>

namespace {

constexpr int kSoftStop = vb::ErrSoftMessage;
const QString kCrLf = QStringLiteral("\r\n");
const QString kLogName = QStringLiteral("Logfile.txt");
const QString kLogTitle = QStringLiteral("［プログラム障害情報］");
const QString kSeparator = QString(100, QLatin1Char('-'));
constexpr int kKeptOlderReports = 77;

struct CleanupStep {
  int id;
  Srv_Cln_Stg stage;
  std::function<void()> run;
};
std::vector<CleanupStep>& cleanupSteps() {
  static std::vector<CleanupStep> steps;
  return steps;
}
int nextCleanupId = 1;
int entryDepth = 0;  // how many entry points are under way, one inside another

QString lineSuffix(int step) {
  if (step <= 0 || Mod_Main::MMn_FstEN == kSoftStop) return {};
  return QStringLiteral(" Line=(%1)").arg(step);
}

// Moves the places the guards recorded into the chain, taking the first error from the innermost place when
// this is a new failure.
void absorbTrail(const Srv_Cur_Err& err, const QString& handlerPlace) {
  const int n = vb::PlaceTrail::count();
  if (Mod_Main::MMn_FstEN == 0) {
    Mod_Main::MMn_FstEN = err.number;
    Mod_Main::MMn_FstED = err.description;
    if (n > 0) {
      const auto inner = vb::PlaceTrail::at(0);
      Mod_Main::MMn_FstEP = QString::fromUtf8(inner.place) + inner.detail;
    } else {
      Mod_Main::MMn_FstEP = handlerPlace;
    }
  }
  for (int i = 0; i < n; ++i) {
    const auto entry = vb::PlaceTrail::at(i);
    const QString place = QString::fromUtf8(entry.place) + entry.detail;
    const QString suffix = lineSuffix(entry.step);
    if (Mod_Main::MMn_DevMd)
      Srv_Put_Trc(place + QStringLiteral(" ErrNo=") + QString::number(Mod_Main::MMn_FstEN) + QLatin1Char(':') +
                  Mod_Main::MMn_FstED + suffix);
    Mod_Main::MMn_ErrCh.append(place + suffix);
  }
  vb::PlaceTrail::clear();
}

QString rightAligned(const QString& s, int width) {
  return s.size() >= width ? s : QString(width - s.size(), QLatin1Char(' ')) + s;
}

// A step of the report that ran into an error leaves a developer trace line and goes no further.
void traceAbort(int step, const Srv_Cur_Err& err) {
  if (err.number == 0) return;
  Srv_Put_Trc(QStringLiteral("Abort!!(%1)%2-").arg(step).arg(err.number) + err.description);
}

// Runs the clean-up steps of one stage, each with errors ignored; answers the first error met.
Srv_Cur_Err runStage(Srv_Cln_Stg stage) {
  Srv_Cur_Err firstError;
  // A step may register or remove steps while it runs; walk a copy.
  const std::vector<CleanupStep> steps = cleanupSteps();
  for (const auto& s : steps) {
    if (s.stage != stage) continue;
    Srv_Cur_Err failed;
    const int e = Ign_Err([&] {
      try {
        if (s.run) s.run();
      } catch (...) {
        failed = Srv_Err_Of(std::current_exception());
        throw;
      }
    });
    if (firstError.number == 0 && e != 0) firstError = {e, failed.description};
  }
  return firstError;
}

QString failureMessage() {
  using namespace Mod_Main;
  QString head;
  if (MMn_AnlFg == 0) {
    head = (MMn_DevMd && MMn_FstEN == vb::ErrObjectNotSet)
               ? QStringLiteral("★★★★★★★ タイミングエラーチェック ★★★★★★★。     |")
               : QStringLiteral("要求された処理を実行することができませんでした。     |");
  } else {
    head = QStringLiteral("プロジェクト情報解析中に障害が発生しました。    |");
  }
  QString msg = head + QStringLiteral("構文エラー");
  if (MMn_AnlFg == 0) msg += QStringLiteral("、操作のタイミング");
  msg += QStringLiteral("等により、") + MMn_ProNm + QStringLiteral("の機能を正常に実行できないことがあります。    |");
  msg += QStringLiteral("プロジェクトの「");
  if (MMn_HstKd == QLatin1String("VB6")) msg += QStringLiteral("完全");
  msg += QStringLiteral("コンパイル」を実行し、構文エラーがないか確認してください。    |");
  msg += QStringLiteral("障害が再現する場合は、ヘルプの「障害サポート等について」をご参照願います。    ");
  return msg.replace(QLatin1Char('|'), kCrLf);
}

QString reportText(const QString& code) {
  using namespace Mod_Main;
  const QDateTime t = Srv_Links::Now();
  QStringList lines;
  lines << QStringLiteral("    発生日時：") + t.toString(QStringLiteral("yyyy年MM月dd日／HH時mm分ss秒"));
  lines << QStringLiteral("     Product：%1 (%2.%3.%4)").arg(MMn_ProID).arg(App_Major).arg(App_Minor).arg(App_Revision);
  lines << QStringLiteral("     Windows：") + rightAligned(MMn_OSMaj + QLatin1Char('.') + MMn_OSMin, 6) +
               QStringLiteral(" (") + (MMn_OSCSD.isEmpty() ? QStringLiteral("No-SP") : MMn_OSCSD) +
               QLatin1Char(')');
  if (MMn_HstKd != QLatin1String("VB6")) {
    QString version, build;
    Ign_Err([&] {
      version = Srv_Links::call_or(Srv_Links::hostAppVersion, QString());
      build = Srv_Links::call_or(Srv_Links::hostAppBuild, QString());
    });
    lines << QStringLiteral("     ") + rightAligned(MMn_HstKd, 7) + QStringLiteral("：") + rightAligned(version, 6) +
                 QStringLiteral(" (") + build + QLatin1Char(')');
  }
  lines << QStringLiteral("    Code = ") + code;
  for (qsizetype i = MMn_ErrCh.size() - 1; i >= 0; --i)
    lines << QString(12, QLatin1Char(' ')) + (i == 0 ? QStringLiteral("└─ ") : QStringLiteral("├─ ")) +
                 MMn_ErrCh.at(i);
  QString last = QString(18, QLatin1Char(' ')) + QStringLiteral("└─→ ErrorCode = ") + QString::number(MMn_FstEN);
  if (MMn_DevMd) last += QStringLiteral(" : ") + MMn_FstED;
  lines << last;
  QString text = kCrLf;
  for (const QString& l : lines) text += l + kCrLf;
  return text.replace(QLatin1Char('|'), kCrLf);
}

// The failure log keeps the new report in front of the 77 newest older ones.
void writeFailureLog(const QString& report) {
  QString old;
  const bool read = Srv_Fil_Ctl(1, kLogName, old);
  if (!read) {
    // A log that exists but cannot be read is left alone rather than replaced by this one report.
    if (Srv_Fil_Sz(kLogName) >= 2) return;
    old.clear();
  } else {
    qsizetype pos = 0;
    int separators = 0;
    while (pos < old.size()) {
      qsizetype end = old.indexOf(kCrLf, pos);
      const qsizetype next = end < 0 ? old.size() : end + 2;
      if (end < 0) end = old.size();
      if (QStringView(old).mid(pos, end - pos) == kSeparator && ++separators == kKeptOlderReports) {
        old.truncate(next);
        break;
      }
      pos = next;
    }
    if (!old.isEmpty()) {
      const qsizetype end = old.indexOf(kCrLf);
      old = end < 0 ? QString() : old.mid(end + 2);
    }
  }
  QString text = kLogTitle + kCrLf + report + kSeparator + kCrLf + old;
  text.replace(QLatin1Char('|'), kCrLf);
  Srv_Fil_Ctl(2, kLogName, text);
}

// The one-second unload timer: it disconnects the add-in through the IDE's add-in list, then stops itself.
int startUnloadTimer() {
  if (Srv_Links::startUnloadTimer) return Srv_Links::startUnloadTimer();
  const win32::UINT_PTR id = win32::SetTimer(0, 0, 1000, [](win32::HWND, win32::UINT, win32::UINT_PTR self, win32::DWORD) {
    Ign_Err([] {
      if (Srv_Links::unloadAddin)
        Srv_Links::unloadAddin();
      else if (Mod_Main::MMn_VBEOb)
        Mod_Main::MMn_VBEOb->Addins().Item(Mod_Main::MMn_PrgID)->setConnect(false);
    });
    win32::KillTimer(0, self);
    Mod_Post::MPs_UnlTm = 0;
  });
  return int(id);
}

}  // namespace

Srv_Cur_Err Srv_Err_Of(std::exception_ptr e) {
  if (!e) return {};
  try {
    std::rethrow_exception(e);
  } catch (const vb::Error& err) {
    return {err.number(), err.description()};
  } catch (const std::bad_alloc&) {
    return {vb::ErrOutOfMemory, vb::Error::standardDescription(vb::ErrOutOfMemory)};
  } catch (const std::exception& err) {
    return {51, QString::fromUtf8(err.what())};
  } catch (...) {
    return {51, QStringLiteral("内部エラーです。")};
  }
}

void Error_Dis(const QString& kind, const QString& place, int step) {
  const std::exception_ptr current = std::current_exception();
  const Srv_Cur_Err err = Srv_Err_Of(current);
  if (!current && Mod_Main::MMn_FstEN == 0) {
    // Nothing is being handled: there is no failure to pass on or report.
    vb::PlaceTrail::clear();
    return;
  }
  if (Mod_Main::MMn_ErrRp) {
    // A failure while a report is being made is dropped, places and all, so the report shows only its own.
    if (kind == QLatin1String("S")) {
      if (current) std::rethrow_exception(current);
      throw vb::Error(Mod_Main::MMn_FstEN, Mod_Main::MMn_FstED);
    }
    vb::PlaceTrail::clear();
    return;
  }
  absorbTrail(err, place);
  const QString suffix = lineSuffix(step);
  if (Mod_Main::MMn_DevMd)
    Srv_Put_Trc(place + QStringLiteral(" ErrNo=") + QString::number(Mod_Main::MMn_FstEN) + QLatin1Char(':') +
                Mod_Main::MMn_FstED + suffix);
  if (kind == QLatin1String("S")) {
    Mod_Main::MMn_ErrCh.append(place + suffix);
    throw vb::Error(Mod_Main::MMn_FstEN, Mod_Main::MMn_FstED);
  }
  Sys_Err_Rpt(place + suffix);
}

// The outermost entry point, reached with no error being handled or passing: whatever the trail and the failure
// state still hold was left by an error some procedure caught and dealt with itself, and must not show in this
// entry's report. An entry that runs inside another (an event or timer while a loop waits, or while a handler
// shows a message) keeps the places recorded before it, which may belong to an error its outer entry will still
// report, and leaves them out of its own report.
int Srv_Ent_Bgn() noexcept {
  if (entryDepth == 0 && std::uncaught_exceptions() == 0 && !std::current_exception() && !Mod_Main::MMn_ErrRp) {
    vb::PlaceTrail::clear();
    if (Mod_Main::MMn_FstEN != 0) {
      Mod_Main::MMn_FstEN = 0;
      Mod_Main::MMn_FstED.clear();
      Mod_Main::MMn_FstEP.clear();
      Mod_Main::MMn_ErrCh.clear();
    }
  }
  ++entryDepth;
  return vb::PlaceTrail::count();
}

void Srv_Ent_Fin() noexcept {
  if (entryDepth > 0) --entryDepth;
}

void Srv_Ent_End(const QString& place, int outer) noexcept {
  std::vector<vb::PlaceTrail::Entry> outerPlaces;
  std::vector<vb::PlaceTrail::Entry> ownPlaces;
  try {
    const int n = vb::PlaceTrail::count();
    for (int i = 0; i < n; ++i) (i < outer ? outerPlaces : ownPlaces).push_back(vb::PlaceTrail::at(i));
  } catch (...) {
  }
  vb::PlaceTrail::clear();
  for (const auto& e : ownPlaces) vb::PlaceTrail::push(e.place, e.step, e.detail);
  try {
    Error_Dis(QStringLiteral("E"), place);
  } catch (...) {
  }
  vb::PlaceTrail::clear();
  for (const auto& e : outerPlaces) vb::PlaceTrail::push(e.place, e.step, e.detail);
  Srv_Ent_Fin();
}

void Srv_Sft_Err(const QString& message) { throw vb::Error(kSoftStop, message); }

void Srv_Prj_Err(const QString& code) {
  QString message = QStringLiteral(
      "プロジェクト情報を正しく参照できません。    |次の操作で回避できないときは開発元にお問い合せください。   |"
      "(1)ＩＤＥを一旦閉じて再起動します。    |(2)ＩＤＥの「ツール(T)」＞「★★ 機能メニュー(F)」から"
      "「プロジェクト情報取得」を実行します。    ");
  message.replace(QStringLiteral("★★"), Mod_Main::MMn_ProNm);
  Srv_Sft_Err(message + QStringLiteral("|(Code=") + code + u')');
}

void Sys_Err_Rpt(const QString& code) {
  using namespace Mod_Main;
  if (MMn_FstEN == kSoftStop) {
    MMn_FstEN = 0;
    MMn_ErrCh.clear();
    Ign_Err([] {
      Srv_Dsp_Msg(MMn_FstED + QStringLiteral("|(") + MMn_FstEP + QStringLiteral(")    "), 3, 0, 0, QString());
    });
    return;
  }
  if (MMn_ErrRp) return;  // a report is already being made: this failure is dropped
  MMn_ErrRp = true;

  traceAbort(3, runStage(Srv_Cln_Stg::DisableTimers));
  traceAbort(4, runStage(Srv_Cln_Stg::StopHook));

  const QString message = failureMessage();
  Ign_Err([&] {
    const QString title = MMn_ProNm + QStringLiteral(" システム障害");
    if (Srv_Links::systemMessageBox)
      Srv_Links::systemMessageBox(MMn_VBIWH, message, title, 48);
    else
      win32::MessageBox(MMn_VBIWH, message, title, win32::MB_ICONEXCLAMATION | win32::MB_OK);
  });

  QString report;
  Ign_Err([&] { report = reportText(code); });
  MMn_ErrCh.clear();
  Ign_Err([&] { writeFailureLog(report); });

  runStage(Srv_Cln_Stg::UnloadWindows);
  traceAbort(11, runStage(Srv_Cln_Stg::ReleaseWord));
  Ign_Err([] { Srv_Put_Log(QStringLiteral("#End"), 0); });
  runStage(Srv_Cln_Stg::ResetStore);
  runStage(Srv_Cln_Stg::RestartHookCheck);
  Ign_Err([] { Srv_Links::call(Srv_Links::setMousePointer, 0); });

  MMn_FstEN = 0;
  MMn_FstED.clear();
  MMn_ErrRp = false;
}

void Sys_Err_Prc(const QString& text) {
  VB_PLACE("Mod_Main -> Sys_Err_Prc");
  if (!text.isEmpty())
    Srv_Dsp_Msg(text + QStringLiteral("|このアドインをアンロードします。    |"), 1, 0, 0, QString());
  if (Mod_Post::MPs_UnlTm == 0) Mod_Post::MPs_UnlTm = startUnloadTimer();
  Mod_Main::MMn_StpFg = true;
}

int Ign_Err(const std::function<void()>& step) noexcept {
  // A failure already under way keeps its places and first error; the ignored step's own are dropped, so they
  // never turn up in a later report.
  const int kept = vb::PlaceTrail::count();
  std::vector<vb::PlaceTrail::Entry> saved;
  const int fstEN = Mod_Main::MMn_FstEN;
  const QString fstED = Mod_Main::MMn_FstED;
  const QString fstEP = Mod_Main::MMn_FstEP;
  const QStringList errCh = Mod_Main::MMn_ErrCh;
  int number = 0;
  try {
    saved.reserve(kept);
    for (int i = 0; i < kept; ++i) saved.push_back(vb::PlaceTrail::at(i));
    if (step) step();
  } catch (...) {
    number = Srv_Err_Of(std::current_exception()).number;
    if (number == 0) number = 51;
    Mod_Main::MMn_FstEN = fstEN;
    Mod_Main::MMn_FstED = fstED;
    Mod_Main::MMn_FstEP = fstEP;
    Mod_Main::MMn_ErrCh = errCh;
  }
  vb::PlaceTrail::clear();
  for (const auto& e : saved) vb::PlaceTrail::push(e.place, e.step, e.detail);
  Mod_Main::MMn_ErrNo = number;
  return number;
}

int Srv_Cln_Add(Srv_Cln_Stg stage, std::function<void()> step) {
  const int id = nextCleanupId++;
  cleanupSteps().push_back({id, stage, std::move(step)});
  return id;
}

void Srv_Cln_Del(int id) {
  auto& steps = cleanupSteps();
  std::erase_if(steps, [id](const CleanupStep& s) { return s.id == id; });
}

namespace Mod_Main {
void srv_reset_errors() {
  MMn_FstEN = 0;
  MMn_FstED.clear();
  MMn_FstEP.clear();
  MMn_ErrCh.clear();
  MMn_ErrRp = false;
  MMn_AnlFg = 0;
  MMn_ErrNo = 0;
  cleanupSteps().clear();
  vb::PlaceTrail::clear();
  entryDepth = 0;
}
}  // namespace Mod_Main
