// The module-file decoder and loader: module texts, .vbp files, designer blocks and Access definitions, as a
// folder of files (see fuzz::splitFiles). A .vbp among them is loaded as a VB6 project, else the folder as an
// Access export. The loaded project's designers are read through the designer objects, an unchanged copy is
// saved and loaded again.
#include "fuzz_support.h"

#include "platform/access/access_application.h"
#include "platform/scripting/vb_error.h"
#include "platform/vb6designer/vb_form.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vbe.h"

#include <QDir>

namespace {

// A .vbp line can name any file on the machine; devices and kernel files could block or never end, which the
// loader is not asked to survive here.
bool namesSystemFiles(const QByteArray& input) {
  QByteArray s = input.toLower();
  s.replace('\\', '/');
  return s.contains("dev/") || s.contains("proc/") || s.contains("sys/") || s.contains("run/");
}

void readDesigners(vbe::VBE& vbe, vbe::VBProject* project) {
  for (const auto& c : project->VBComponents()) {
    vbe::VBComponent* comp = c.get();
    (void)comp->CodeModule()->Lines(1, comp->CodeModule()->CountOfLines());
    if (!comp->Designer()) continue;
    try {
      if (project->format() == vbe::ProjectFormat::Vb6) {
        vb6designer::VBForm form(comp);
        vb6designer::VBControls controls = form.VBControls();
        for (int i = 1; i <= controls.Count(); ++i) {
          vb6designer::VBControl* ctl = controls.Item(i);
          for (const char* p : {"Left", "Top", "Width", "Height", "Caption", "Index", "TabIndex"}) {
            try {
              (void)ctl->Properties().Item(QString::fromLatin1(p)).Value();
            } catch (const vb::Error&) {
            }
          }
        }
      } else {
        msaccess::DesignObject object(comp, comp->Name().startsWith(QLatin1String("Report_")));
        for (int i = 0; i < object.Count(); ++i) {
          msaccess::Control* ctl = object.Item(i);
          (void)ctl->TypeName();
          (void)ctl->Parent();
          (void)ctl->Section();
          for (const char* p : {"Left", "Top", "Width", "Height", "Caption", "ControlSource", "Visible"}) {
            try {
              (void)ctl->property(QString::fromLatin1(p));
            } catch (const vb::Error&) {
            }
          }
        }
        for (int n = 0; n < 5; ++n) {
          try {
            (void)object.SectionName(n);
          } catch (const vb::Error&) {
          }
        }
      }
    } catch (const vb::Error&) {
    }
  }
  (void)vbe;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  if (namesSystemFiles(input)) return 0;
  const QString folder = fuzz::freshFolder(QStringLiteral("project"));
  QString vbp;
  for (const fuzz::InputFile& f : fuzz::splitFiles(input, QStringLiteral("Module1.bas"))) {
    const QString path = folder + u'/' + f.name;
    if (!fuzz::writeFile(path, f.bytes)) continue;
    if (vbp.isEmpty() && f.name.endsWith(QLatin1String(".vbp"), Qt::CaseInsensitive)) vbp = path;
  }
  vbe::LoadResult loaded = vbe::loadProject(vbp.isEmpty() ? folder : vbp);
  if (!loaded.project) return 0;
  vbe::VBE vbe;
  vbe::VBProject* project = vbe.VBProjects().Add(std::move(loaded.project));
  readDesigners(vbe, project);
  const QString copy = fuzz::freshFolder(QStringLiteral("copy"));
  vbe::saveProjectCopy(*project, copy);
  const QString reload = vbp.isEmpty() ? copy : copy + u'/' + QDir(folder).relativeFilePath(vbp);
  vbe::LoadResult again = vbe::loadProject(reload);
  if (again.project) {
    vbe::VBE vbe2;
    readDesigners(vbe2, vbe2.VBProjects().Add(std::move(again.project)));
  }
  return 0;
}
