#include "hosts/vb6/control_check.h"

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_host.h"
#include "platform/scripting/path.h"
#include "platform/scripting/vb_error.h"
#include "platform/vb6designer/vb_form.h"
#include "platform/vbe/designer.h"
#include "platform/vbe/vb_component.h"
#include "platform/vbe/vb_project.h"
#include "platform/win32/shell.h"
#include "platform/win32/timers.h"

#include <charconv>
#include <optional>

namespace hosts::vb6 {

namespace {

const QString kReport = QStringLiteral("EControl.TXT");
const QString kNothingFound = QStringLiteral("位置／範囲チェックの対象コントロールは検出されませんでした。    |");

QString fixed(const QString& s, int n) { return s.left(n).leftJustified(n, u' '); }

// A single-precision value written as the language writes one (its seven significant digits at most, the exponent
// form only from 1E+07 on or below 1E-04), cut to 7 characters and right-aligned in 7.
QString column(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
  const QString text = QString::fromLatin1(buf, int(r.ptr - buf)).toUpper();
  return QStringLiteral(" |") + text.left(7).rightJustified(7, u' ');
}
const QString kBlank = QStringLiteral(" |       ");

float number(const QVariant& v) {
  bool ok = false;
  const float f = v.toString().trimmed().toFloat(&ok);
  if (!ok) throw vb::Error(13);
  return f;
}

// The form's own size: its Width and Height, else the client area the form file keeps.
float formSize(const vbe::VBComponent* c, const char* outer, const char* client) {
  const vbe::Designer* d = c->Designer();
  if (!d) throw vb::Error(438);
  QString v = d->property(QString::fromLatin1(outer));
  if (v.isEmpty()) v = d->property(QString::fromLatin1(client));
  return number(v);
}

void collect(vbe::VBComponent* comp, std::vector<MisplacedControl>& out) {
  if (!comp->HasOpenDesigner()) comp->DesignerWindow();
  vb6designer::VBForm designer(comp);
  vb6designer::VBControls controls = designer.VBControls();
  for (int i = 1; i <= controls.Count(); ++i) {
    Ign_Err([&] {
      vb6designer::VBControl* c = controls.Item(i);
      const auto prop = [](vb6designer::VBControl* ctl, const char* name) {
        return ctl->Properties().Item(QString::fromLatin1(name)).Value();
      };
      MisplacedControl m;
      m.form = comp->Name();
      m.left = number(prop(c, "Left"));
      m.top = number(prop(c, "Top"));
      m.width = number(prop(c, "Width"));
      m.height = number(prop(c, "Height"));
      m.progId = c->ProgId();
      m.name = prop(c, "Name").toString();
      if (vb6designer::VBControl* holder = c->Container()) {
        m.containerWidth = number(prop(holder, "Width"));
        m.containerHeight = number(prop(holder, "Height"));
        m.container = prop(holder, "Name").toString();
        m.containerType = holder->ProgId();
      } else {
        m.containerWidth = formSize(comp, "Width", "ClientWidth");
        m.containerHeight = formSize(comp, "Height", "ClientHeight");
        m.container = comp->Name();
        m.containerType = QStringLiteral("Form");
      }
      if (!Chk_Ctl_Ins(m)) out.push_back(std::move(m));
    });
  }
}

}  // namespace

bool Chk_Ctl_Ins(const MisplacedControl& c) {
  const bool onTab = c.containerType.contains(QLatin1String("SSTab"));
  return (c.left >= 0 || onTab) && c.left >= -80000 && c.left + c.width <= c.containerWidth && c.top >= 0 &&
         c.top + c.height <= c.containerHeight;
}

QString Get_ECt_Rpt(const std::vector<MisplacedControl>& controls) {
  QString text;
  QString lastForm;
  const QString eol = QStringLiteral("\r\n");
  for (const MisplacedControl& c : controls) {
    if (lastForm.isEmpty())
      text += QStringLiteral("開始・終了位置がフォーム/コンテナコントロールの範囲外のコントロール一覧") + eol +
              QString(120, u'-') + eol;
    if (c.form != lastForm) {
      lastForm = c.form;
      text += QStringLiteral("フォーム | ") + fixed(c.form, 33) +
              QStringLiteral(" | Left   | Right  | Top    | Bottom | Width  | Height | Type") + eol + eol;
    }
    text += QStringLiteral("       コントロール | ") + fixed(c.name, 24) + column(c.left) + column(c.left + c.width) +
            column(c.top) + column(c.top + c.height) + column(c.width) + column(c.height) + QStringLiteral(" | ") +
            c.progId + eol;
    text += QStringLiteral("       └コンテナ | ") + fixed(c.container, 24) + kBlank + column(c.containerWidth) + kBlank +
            column(c.containerHeight) + kBlank + kBlank + QStringLiteral(" | ") + c.containerType + eol + eol;
  }
  return text;
}

bool Chk_EMv_Ctl() {
  VB_PLACE("Mod_Ref -> Chk_EMv_Ctl");
  using Mod_Main::MMn_DevMd;
  if (MRf_ECtPI != 0) {
    if (win32::IsProcessRunning(MRf_ECtPI)) {
      Srv_Dsp_Msg(QStringLiteral("前に表示した情報をクローズしてから実行してください。    "), 3, 0, 0, QString());
      return false;
    }
    MRf_ECtPI = 0;
  }
  Srv_Links::call(Srv_Links::setMousePointer, 11);
  std::vector<MisplacedControl> found;
  if (vbe::VBProject* project = Srv_Act_Prj()) {
    for (const auto& comp : project->VBComponents()) {
      const int type = comp->Type();
      if (!Chk_Mdl_Typ(comp->Name()) || !(type == 3 || type == 5 || type == 8 || type == 9)) continue;
      collect(comp.get(), found);
    }
  }
  Srv_Links::call(Srv_Links::setMousePointer, 0);

  if (!found.empty()) {
    QString text = Get_ECt_Rpt(found);
    if (!Srv_Fil_Ctl(2, kReport, text)) {
      // Never point the programmer at an old report.
      Srv_Dsp_Msg(QStringLiteral("「EControl.TXT」に情報を出力できませんでした。    |データフォルダーへの書き込みを確認してください。"),
                  3, 0, 0, QString());
      return false;
    }
    const int answer = Srv_Dsp_Msg(QStringLiteral("位置／範囲チェックの対象コントロールを検出し「EControl.TXT」に情報を出力しました。    |") +
                                       QStringLiteral("内容を表示しますか。"),
                                   2, 4, 0, QString());
    if (answer == 6) {
      const QString path = vb::path::Join(Mod_Main::MMn_DatFd, kReport);
      // The viewer's own process id, so that the next check can tell whether this report is still open.
      if (const std::optional<qint64> pid = win32::StartTextViewer(path))
        MRf_ECtPI = *pid;
      else
        Srv_Dsp_Msg(QStringLiteral("「EControl.TXT」を表示するプログラムを起動できませんでした。    |") + path, 3, 0, 0,
                    QString());
    }
    return false;
  }
  if (MMn_DevMd) {
    const bool goOn = Srv_Dsp_Msg(kNothingFound + QStringLiteral("処理を続行しますか。"), 2, 4, 2, QString()) == 6;
    Srv_Links::call(Srv_Links::doEvents);
    return goOn;
  }
  Srv_Dsp_Msg(kNothingFound, 4, 0, 0, QString());
  return false;
}

}  // namespace hosts::vb6
