/*
 * Turns library file names into display names and builds the edition objects for Access and VB6.
 * The Access edition carries a function that fills the host links of Srv_Links and Frm_Links. Each
 * link looks up the current Access application when it is called, so the application may come or
 * go after the installation. A link that is already set is kept, which makes a second installation
 * harmless and lets a link set earlier win.
 */
#include "connect/edition.h"

#include "core/services/srv_links.h"
#include "platform/access/access_application.h"
#include "platform/scripting/vb_error.h"
#include "ui/framework/frm_links.h"

#include <utility>

QString Con_Dsp_Nam(const QString& fileBaseName) {
  static const std::pair<const char*, const char*> table[] = {
      {"VyxVB6", "Vyx/VB6"}, {"VyxExl", "Vyx/Excel"}, {"VyxAcs", "Vyx/Access"},
      {"VyxWrd", "Vyx/Word"}, {"VyxVB5", "Vyx/VB5"},
  };
  for (const auto& [file, name] : table)
    if (fileBaseName == QLatin1String(file)) return QString::fromLatin1(name);
  return {};
}

Con_Edition Con_Acs_Edition() {
  Con_Edition e;
  e.ProID = QStringLiteral("VyxAcs");
  e.HstKd = QStringLiteral("Access");
  e.installHostLinks = [] {
    using msaccess::Application;
    if (!Srv_Links::bindHostApp)
      Srv_Links::bindHostApp = [](const QString&, const QString& kind) {
        return kind == QLatin1String("Access") && Application::current() != nullptr;
      };
    if (!Srv_Links::hostAppVersion)
      Srv_Links::hostAppVersion = [] {
        Application* a = Application::current();
        // Without an application the version and the build raise an error, whereas the object
        // links below answer with an empty optional or list.
        if (!a) throw vb::Error(462);
        return a->Version();
      };
    if (!Srv_Links::hostAppBuild)
      Srv_Links::hostAppBuild = [] {
        Application* a = Application::current();
        if (!a) throw vb::Error(462);
        return a->Build();
      };
    if (!Frm_Links::hostOpenObjects)
      Frm_Links::hostOpenObjects = []() -> std::optional<int> {
        Application* a = Application::current();
        if (!a) return std::nullopt;
        // Forms and reports count together: two open forms and one report give 3. An empty
        // optional means no application, which differs from 0, an application with nothing open.
        return int(a->Forms().size() + a->Reports().size());
      };
    if (!Frm_Links::hostActiveObject)
      Frm_Links::hostActiveObject = []() -> std::optional<Frm_Links::HostActive> {
        Application* a = Application::current();
        if (!a) return std::nullopt;
        // A vb::Error here means there is no active form to name, so the report is tried next, and
        // if that fails too the answer is empty. The form wins when both exist; the flag is true
        // for a report.
        try {
          return Frm_Links::HostActive{a->ActiveForm()->Name(), false};
        } catch (const vb::Error&) {
        }
        try {
          return Frm_Links::HostActive{a->ActiveReport()->Name(), true};
        } catch (const vb::Error&) {
        }
        return std::nullopt;
      };
    if (!Srv_Links::hostForms)
      Srv_Links::hostForms = [] {
        std::vector<Srv_Links::HostObject> out;
        if (Application* a = Application::current()) {
          for (const auto& f : a->Forms()) out.push_back({f->Name(), qintptr(f->hwnd()), false});
          for (const auto& r : a->Reports()) out.push_back({r->Name(), qintptr(r->hwnd()), true});
        }
        return out;
      };
  };
  return e;
}

Con_Edition Con_VB6_Edition() {
  Con_Edition e;
  e.ProID = QStringLiteral("VyxVB6");
  e.HstKd = QStringLiteral("VB6");
  // Assigning the list replaces the default single item of Con_Edition, so the shared snippet
  // command has to be listed again here beside the added one.
  e.snippetItems = {{QStringLiteral("スニペットアシスタント ∞ ..."), 801, QStringLiteral("CEd_SN_1")},
                    {QStringLiteral("ＳＱＬアシスタント ∞ ..."), 802, QStringLiteral("CEd_SQ_1")}};
  e.devToolbarItems = {{QStringLiteral("コントロールの位置・サイズチェック"), 156, QStringLiteral("CTE_CP_1")}};
  return e;
}
