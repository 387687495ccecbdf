// The per-project analysis file reader: the input is the project's analysis file; it is loaded into the store
// and the histories, saved back and loaded again.
#include "fuzz_support.h"

#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"
#include "core/store/project_histories.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "support/project/test_project.h"

#include <QDir>

namespace {

// Runs once on the input and once after the save. Both steps share one try, so an error in
// Int_Anl_Res skips Lod_UpdInf.
void load() {
  Mod_SysInf::MSI_UpdPN.clear();
  Mod_Ref::MRf_PrjNm = QStringLiteral("Sales");
  Mod_Ref::MRf_HFlNm = QStringLiteral("Sales.accdb");
  try {
    Int_Anl_Res(true);
    Mod_SysInf::Lod_UpdInf();
  } catch (const vb::Error&) {
  }
  vb::PlaceTrail::clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString root = fuzz::freshFolder(QStringLiteral("analysis"));
  Mod_SysInf::reset();
  Mod_Main::reset();
  Mod_Ref::reset();
  Mod_Main::MMn_DatFd = root + QStringLiteral("/data");
  QDir().mkpath(Mod_Main::MMn_DatFd);
  const QString project = root + QStringLiteral("/proj");
  // The base name and folder agree with the project file name set below and with the names in
  // load(). If the write fails, the input is dropped before any global points at a project.
  if (!fuzz::writeFile(project + QStringLiteral("/Sales.KJH"),
                       QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
    return 0;
  auto vbe = testproject::make(
      {{QStringLiteral("Module1"), vbe::vbext_ct_StdModule, QStringLiteral("Option Explicit\r\nPublic Sub Run()\r\nEnd Sub\r\n")}},
      QStringLiteral("Sales"));
  vbe->ActiveVBProject()->setFileName(project + QStringLiteral("/Sales.accdb"));
  Mod_Main::MMn_VBEOb = vbe.get();
  // Answers each message box with 1 at once, so no run waits for a user; it must be in place
  // before the first load.
  Srv_Links::systemMessageBox = [](qintptr, const QString&, const QString&, int) { return 1; };
  load();
  // Nothing here edits the project, so the flag is raised by hand before the save.
  Mod_Main::MSI_UpdFg = true;
  try {
    Mod_SysInf::Sav_UpdInf(true);
  } catch (const vb::Error&) {
  }
  vb::PlaceTrail::clear();
  // Runs even when the save threw, on whatever file is then in the folder.
  load();
  Srv_Links::systemMessageBox = nullptr;
  Mod_Main::MMn_VBEOb = nullptr;
  Mod_Ref::reset();
  Mod_SysInf::reset();
  return 0;
}
