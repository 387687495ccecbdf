/*
 * Answers questions about the host application, its project and its modules, mostly by reading
 * window captions and the object model. Ref_Hst_App binds the host once and finds its window;
 * Get_HFl_Nam and Get_Prj_Nam derive the file and project names; Set_Mdl_Nam decides which module
 * is current, with Chk_Win_Cap turning captions into component names. Results are often left in
 * the shared registers of Mod_Main and Mod_Ref as well as returned. The last functions work out a
 * module's text after an edit and refuse the edit when its file would be too large.
 */
#include "core/services/sub_host.h"

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/sub_position.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vbe.h"
#include "platform/win32/window_registry.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <optional>

namespace {

QString untilNul(const QString& s) {
  const qsizetype nul = s.indexOf(QChar(0));
  return nul < 0 ? s : s.left(nul);
}

// The component's type as the host reports it; -1 when it is missing.
int hostType(const QString& name) {
  // The -1 is in neither list of Chk_Mdl_Typ, so a missing component counts as an unsuitable one.
  const vbe::VBComponent* c = Srv_Cmp_Of(name);
  return c ? c->Type() : -1;
}

bool protectedOrNoProject() {
  // A linked check decides alone; the project is examined here only when there is none.
  if (Srv_Links::Chk_Protect) return Srv_Links::Chk_Protect(false);
  const vbe::VBProject* p = Srv_Act_Prj();
  const bool refused = !p || p->Protection() == vbe::vbext_pp_locked;
  // Errors of this call are swallowed, so the caller still gets the refusal.
  if (refused) Ign_Err([] { Srv_Links::call(Srv_Links::All_Unl_Prc, false); });
  return refused;
}

}  // namespace

bool Srv_Is_VB6() { return Mod_Main::MMn_HstKd == QLatin1String("VB6"); }

vbe::VBProject* Srv_Act_Prj() {
  // Without an IDE object there is no project either, so a project that is not null also proves
  // that MMn_VBEOb is set.
  return Mod_Main::MMn_VBEOb ? Mod_Main::MMn_VBEOb->ActiveVBProject() : nullptr;
}

vbe::VBComponent* Srv_Cmp_Of(const QString& name) {
  vbe::VBProject* p = Srv_Act_Prj();
  return (p && !name.isEmpty()) ? p->VBComponents().find(name) : nullptr;
}

QString Get_Win_Cap(qintptr hwnd) { return hwnd ? untilNul(win32::GetWindowText(hwnd, 1024)) : QString(); }
QString Get_Win_Cls(qintptr hwnd) { return hwnd ? untilNul(win32::GetClassName(hwnd, 1024)) : QString(); }

QString Set_Pro_Nam() {
  const QString& id = Mod_Main::MMn_ProID;
  if (id.isEmpty()) return {};
  // Only the last character decides, and its case counts: "VyxExl" ends in "l" and gives the Excel
  // title, while an unknown ending gives an empty one.
  switch (id.back().unicode()) {
    case u'6': return QStringLiteral(" Trevik for Visual Basic 6.0 ");
    case u'5': return QStringLiteral(" Trevik for Visual Basic 5.0 ");
    case u's': return QStringLiteral(" Trevik for Access VBA ");
    case u'l': return QStringLiteral(" Trevik for Excel VBA ");
    case u'd': return QStringLiteral(" Trevik for Word VBA ");
    default: return {};
  }
}

void Ref_Hst_App(int connectMode) {
  VB_PLACE("Mod_Sub -> Ref_Hst_App");
  using namespace Mod_Main;
  // The flag is set only on success, so a failed attempt is made again at the next call.
  if (MMn_HstFg) return;
  // The VB6 IDE is the host itself: there is no application to bind, and no host window.
  if (Srv_Is_VB6()) {
    MMn_HstFg = true;
    MMn_HstWH = 0;
    return;
  }
  QString windowClass;
  if (MMn_ProID == QLatin1String("VyxExl"))
    windowClass = QStringLiteral("XLMAIN");
  else if (MMn_ProID == QLatin1String("VyxAcs"))
    windowClass = QStringLiteral("OMain");
  else if (MMn_ProID == QLatin1String("VyxWrd"))
    windowClass = QStringLiteral("OpusApp");

  QString fileName;
  // An error while reading the name leaves it empty, and the binding is still tried.
  Ign_Err([&] {
    if (const vbe::VBProject* p = Srv_Act_Prj()) fileName = p->FileName();
  });
  bool bound = false;
  // A missing link counts as not bound, just as an error does.
  const int err = Ign_Err([&] { bound = Srv_Links::call_or(Srv_Links::bindHostApp, false, fileName, MMn_HstKd); });
  MMn_HstFg = err == 0 && bound;

  if (MMn_HstFg) {
    MMn_HstWH = 0;
    const win32::DWORD ownThread = win32::GetCurrentThreadId();
    for (win32::HWND h = win32::GetForegroundWindow(); h != 0; h = win32::GetWindow(h, win32::GW_HWNDNEXT)) {
      // The walk goes from the foreground window down, and each window is traced to its root
      // owner, so a dialog leads to the main window that owns it.
      const win32::HWND root = win32::GetAncestor(h, win32::GA_ROOTOWNER);
      const win32::DWORD thread = win32::GetWindowThreadProcessId(root);
      // The class alone is not enough, because a second instance of the same application has it
      // too; the thread tells the two apart.
      if (!windowClass.isEmpty() && Get_Win_Cls(root) == windowClass && thread == ownThread) {
        MMn_HstWH = root;
        MMn_HstTI = qint32(thread);
        break;
      }
    }
    // An application without a matching window is not accepted, and so neither is a product id
    // that has no window class above.
    MMn_HstFg = MMn_HstWH != 0;
  }
  if (!MMn_HstFg && connectMode == 0)
    Srv_Dsp_Msg(QStringLiteral("このアドインは") + MMn_HstKd + QStringLiteral("以外のアプリケーションでは使用できません。   "),
                3, 0, 0, QString());
}

QString Get_HFl_Nam() {
  VB_PLACE("Mod_Sub -> Get_HFl_Nam");
  vbPlace_.detail(QStringLiteral("-"));
  {
    QString caption;
    if (Srv_Is_VB6() || !Mod_Main::MMn_VBEOb || Mod_Main::MMn_VBEOb->VBProjects().Count() == 0) return {};
    // The handle is looked up once and then kept in MMn_VBIWH for later calls.
    if (Mod_Main::MMn_VBIWH == 0) {
      if (Srv_Links::Get_VBI_WHd)
        Srv_Links::Get_VBI_WHd();
      else if (const vbe::Window* w = Mod_Main::MMn_VBEOb->MainWindow())
        Mod_Main::MMn_VBIWH = qintptr(w->HWnd());
    }
    caption = Get_Win_Cap(Mod_Main::MMn_VBIWH);
    vbPlace_.detail(QLatin1Char('-') + caption);
    const int first = vb::InStr(caption, QStringLiteral(" - "));
    // In "Microsoft Visual Basic - Book1.xls - [Module1 (Code)]" the first separator is at 23, so
    // the name starts at 26; the second is at 35, which leaves nine characters, "Book1.xls".
    const int start = first + 3;
    if (start >= caption.size()) return {};
    const int p2 = vb::InStr(start, caption, QStringLiteral(" - "));
    int end = 0;
    if (p2 > 0) {
      // A tag such as " [break]" between the file name and the second separator is cut off. The
      // search stops at the separator, so the bracket around the module name behind it is not
      // taken.
      const int bracket = vb::InStrRev(caption.left(p2), QStringLiteral(" ["));
      end = bracket >= start ? bracket : p2;
    } else {
      const int bracket = vb::InStrRev(caption, QStringLiteral(" ["));
      // With neither a second separator nor a bracket, the rest of the caption is the name.
      if (bracket < start) return vb::Mid(caption, start);
      end = bracket;
    }
    return vb::Mid(caption, start, end - start);
  }
}

QString Get_Prj_Nam() {
  VB_PLACE("Mod_Sub -> Get_Prj_Nam");
  if (!Mod_Main::MMn_VBEOb || Mod_Main::MMn_VBEOb->VBProjects().Count() == 0) return {};
  if (Srv_Is_VB6()) {
    // The Visual Basic 6 build names the project from the object model.
    const vbe::VBProject* p = Srv_Act_Prj();
    return p ? p->Name() : QString();
  }
  const QString file = Get_HFl_Nam();
  // The last point ends the name: "Book1.xls" gives "Book1" and "a.b.xls" gives "a.b". A name
  // without a point is returned whole.
  const int dot = vb::InStrRev(file, QStringLiteral("."));
  return dot > 0 ? file.left(dot - 1) : file;
}

// Gives the component's type, with two values of its own, 81 and 82, for the document modules of
// forms and reports. MRf_HstOb then holds the object's name and is empty in the other cases. A
// missing component gives 0, and MMn_ErrNo tells that apart.
qint32 Rev_Mdl_Typ(const QString& name) {
  VB_PLACE("Mod_Sub -> Rev_Mdl_Typ");
  Mod_Ref::MRf_HstOb.clear();
  int type = 0;
  Mod_Main::MMn_ErrNo = 0;
  if (const vbe::VBComponent* c = Srv_Cmp_Of(name))
    type = c->Type();
  else
    Mod_Main::MMn_ErrNo = vb::ErrSubscript;
  // The VB6 edition treats an MDI form as a form: it gets the form's words, its controls and its commands.
  if (Srv_Is_VB6()) return type == vbe::vbext_ct_VBMDIForm ? qint32(vbe::vbext_ct_VBForm) : type;
  if (type == vbe::vbext_ct_Document) {
    const int p = vb::InStr(name, QStringLiteral("_"));
    // At least one character must follow the underscore. "Form_Orders" has it at 5, so the prefix
    // is "Form" and the object "Orders"; "Form_" alone stays a plain document.
    if (p > 0 && p < name.size()) {
      const QString prefix = name.left(p - 1);
      if (prefix == QLatin1String("Form") || prefix == QLatin1String("Report")) {
        Mod_Ref::MRf_HstOb = name.mid(p);
        return prefix == QLatin1String("Form") ? 81 : 82;
      }
    }
  }
  return type;
}

bool Chk_Mdl_Typ(const QString& name) { return Chk_Mdl_Typ(hostType(name)); }

bool Chk_Mdl_Typ(int t) {
  // The lists differ by host: 5, 6, 8 and 9 pass only in VB6, 3 and 100 only elsewhere.
  if (Srv_Is_VB6()) return t == 1 || t == 2 || t == 5 || t == 6 || t == 8 || t == 9 || t == 11;
  return t == 1 || t == 2 || t == 3 || t == 11 || t == 100;
}

QString Chk_Win_Cap(const QString& caption) {
  VB_PLACE("Mod_Sub -> Chk_Win_Cap");
  if (protectedOrNoProject()) return {};
  const int lastBracket = vb::InStrRev(caption, QStringLiteral("["));
  const int s = lastBracket + 1;
  const int e = vb::InStrRev(caption, QStringLiteral("("));
  // The short way: "[Module1 (" gives "Module1", which is looked up directly and returned in the
  // component's own spelling. A caption it cannot resolve goes on to the search by component
  // below.
  if (lastBracket > 0 && s < e) {
    const QString name = vb::Trim(vb::Mid(caption, s, e - s));
    if (!name.isEmpty())
      if (const vbe::VBComponent* c = Srv_Cmp_Of(name)) return c->Name();
  }
  const vbe::VBProject* project = Srv_Act_Prj();
  if (!project) return {};
  for (const auto& comp : project->VBComponents()) {
    const QString n = comp->Name();
    Mod_Ref::MRf_CmpOb = n;
    if (!Chk_Mdl_Typ(n)) continue;
    // The name behind a bracket is preferred, because the same text may also occur in the file
    // name; the added 1 steps over the bracket.
    int start = vb::InStrRev(caption, QStringLiteral("[") + n, -1, vb::Compare::Text);
    if (start > 0)
      start += 1;
    else
      start = vb::InStrRev(caption, n, -1, vb::Compare::Text);
    if (start <= 0) continue;
    int end = 0;
    if (Srv_Is_VB6()) {
      end = vb::InStr(start, caption, QStringLiteral(" "), vb::Compare::Text);
    } else {
      end = vb::InStr(start, caption, QStringLiteral(" (コード)"), vb::Compare::Text);
      if (end == 0) end = vb::InStr(start, caption, QStringLiteral(" :"), vb::Compare::Text);
    }
    // With no known ending the name runs to the end of the caption.
    if (end == 0) end = int(caption.size()) + 1;
    // The whole piece must equal the name, case included; otherwise "Module1" would be found in
    // the window of "Module10".
    if (vb::Mid(caption, start, end - start) == n) return n;
  }
  return {};
}

// Tries its sources in a fixed order: the main window's caption, the active code pane, the visible
// code windows, the host's forms and reports, the change history, and last the component names. A
// missing or locked project leaves the module name empty.
void Set_Mdl_Nam() {
  VB_PLACE("Mod_Sub -> Set_Mdl_Nam");
  using Mod_Ref::MRf_MdlNm;
  MRf_MdlNm.clear();
  const vbe::VBProject* project = Srv_Act_Prj();
  if (!project || project->Protection() == vbe::vbext_pp_locked) return;
  vbe::VBE* ide = Mod_Main::MMn_VBEOb;

  MRf_MdlNm = Chk_Win_Cap(Get_Win_Cap(Mod_Main::MMn_VBIWH));

  if (MRf_MdlNm.isEmpty() && ide->ActiveCodePane()) {
    QString caption;
    Ign_Err([&] {
      if (const vbe::Window* w = ide->ActiveCodePane()->Window()) caption = w->Caption();
    });
    MRf_MdlNm = Chk_Win_Cap(caption);
  }

  if (MRf_MdlNm.isEmpty()) {
    std::vector<vbe::Window*> windows;
    if (Ign_Err([&] { windows = ide->Windows().list(); }) == 0) {
      for (const vbe::Window* w : windows) {
        if (!w->Visible() || w->Type() != vbe::vbext_wt_CodeWindow) continue;
        MRf_MdlNm = Chk_Win_Cap(w->Caption());
        if (!MRf_MdlNm.isEmpty()) break;
      }
    }
  }

  // A registered form or report window in front wins over the code windows.
  QHash<qintptr, QString> hostWindows;
  if (!Srv_Is_VB6()) {
    std::vector<Srv_Links::HostObject> objects;
    Ign_Err([&] { objects = Srv_Links::call_or(Srv_Links::hostForms, std::vector<Srv_Links::HostObject>()); });
    for (const auto& o : objects) {
      const QString module = (o.report ? QStringLiteral("Report_") : QStringLiteral("Form_")) + o.name;
      // Only objects whose module exists in the project are kept, by window handle.
      if (const vbe::VBComponent* c = Srv_Cmp_Of(module)) hostWindows.insert(o.hwnd, c->Name());
    }
  }
  // The loop ends as soon as a name is set, so a name found above can be replaced only by the
  // foremost window. Without one, the walk goes on down the window order.
  for (win32::HWND h = win32::GetForegroundWindow(); h != 0; h = win32::GetWindow(h, win32::GW_HWNDNEXT)) {
    const auto it = hostWindows.constFind(h);
    if (it != hostWindows.cend()) MRf_MdlNm = *it;
    if (!MRf_MdlNm.isEmpty()) break;
  }

  if (MRf_MdlNm.isEmpty() && Mod_Main::MMn_PrcHs) {
    const auto& history = *Mod_Main::MMn_PrcHs;
    bool found = false;
    for (int i = 1; i <= history.Count() && !found; ++i) {
      // Skips the five digits of the line, so "00003Module1.Calc" is tested as "Module1.Calc".
      // Item 1 is the newest entry, so the latest surviving member wins.
      QString key = history.Item(i).mid(5);
      found = Chk_Prc_Exs(key, 0);
    }
    // An entry that no longer exists must not pass for the current module.
    if (!found) {
      MRf_MdlNm.clear();
      Mod_Ref::MRf_MemNm.clear();
    }
  }
  if (!MRf_MdlNm.isEmpty()) return;

  QString smallest;
  for (const auto& comp : project->VBComponents()) {
    const QString n = comp->Name();
    Mod_Ref::MRf_CmpOb = n;
    const int t = comp->Type();
    // The comparison is by character code, so capitals sort before small letters. Through
    // Chk_Mdl_Typ, type 3 counts only outside VB6, and types 5 and 6 only in it.
    if ((t == 3 || t == 5 || t == 6) && Chk_Mdl_Typ(n) && (smallest.isEmpty() || n < smallest)) smallest = n;
  }
  if (smallest.isEmpty()) {
    for (const auto& comp : project->VBComponents()) {
      const QString n = comp->Name();
      Mod_Ref::MRf_CmpOb = n;
      if (!Chk_Mdl_Typ(n)) continue;
      // A module named exactly "Main" wins at once; otherwise the smallest name among the suitable
      // modules is taken.
      if (n == QLatin1String("Main")) {
        smallest = n;
        break;
      }
      if (smallest.isEmpty() || n < smallest) smallest = n;
    }
  }
  MRf_MdlNm = smallest;
}

bool Chk_Cod_Siz(const vbe::VBComponent& component, const QStringList* code, const QString& owner) {
  const std::optional<qint64> bytes = code ? vbe::oversizedSourceFile(component, *code) : vbe::oversizedSourceFile(component);
  // No value means that the size is within the limit, and the function returns true without a
  // message.
  if (!bytes) return true;
  QLocale c = QLocale::c();
  c.setNumberOptions({});  // with the thousands' commas
  Srv_Dsp_Msg(QStringLiteral("この変更をすると、モジュール %1 の保存するファイルが %2 バイト (%3 MB) になり、"
                             "モジュールの上限 %4 バイト (%5 MB) を超えて保存できなくなるため、変更しません。    ")
                  .arg(component.Name(), c.toString(*bytes), QString::number(double(*bytes) / (1024 * 1024), 'f', 1),
                       c.toString(vbe::kMaxSourceFileBytes), QString::number(vbe::kMaxSourceFileBytes / (1024 * 1024))),
              3, 0, 0, owner);
  return false;
}

// Meant to run before the edit: it measures the text the module would have and leaves the module
// alone. A module without a parent component passes unmeasured.
bool Chk_Cod_Chg(const vbe::CodeModule& module, int line, int count, const QString& text, const QString& owner) {
  const vbe::VBComponent* component = module.Parent();
  if (!component) return true;
  const QStringList after = Get_Cod_Aft(module, line, count, text);
  return Chk_Cod_Siz(*component, &after, owner);
}

QStringList Get_Cod_Aft(const vbe::CodeModule& module, int line, int count, const QString& text) {
  QStringList code = module.lineList();
  const qsizetype at = std::clamp<qsizetype>(line - 1, 0, code.size());
  code.remove(at, std::clamp<qsizetype>(count, 0, code.size() - at));
  // A null text means deletion only; an empty text that is not null is still split and inserted.
  if (!text.isNull()) {
    const QStringList add = vbe::splitCodeLines(text);
    // Room is made in one step and then filled, so the lines behind it move only once.
    code.insert(at, add.size(), QString());
    std::copy(add.begin(), add.end(), code.begin() + at);
  }
  return code;
}
