#include "features/editing/edit_util.h"

#include "core/analysis/gen_no.h"
#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "core/services/snippet_options.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_host.h"
#include "platform/vbe/code_module.h"

void Edit_Stamp(const QString& module, bool stamp) {
  if (stamp) Mod_Ref::Set_UpdTS(Mod_Ref::NowStamp());
  Add_Col_Itm(Mod_Ref::MRf_AnlQu, module);
  Mod_Main::MSI_UpdFg = true;
}

bool Put_Lines(vbe::CodeModule& module, const std::vector<std::pair<int, QString>>& lines) {
  if (lines.empty()) return true;
  if (const vbe::VBComponent* component = module.Parent()) {
    QStringList after = module.lineList();
    for (const auto& [line, text] : lines) after[line - 1] = text;
    if (!Chk_Cod_Siz(*component, &after, QString())) return false;
  }
  for (const auto& [line, text] : lines) module.ReplaceLine(line, text);
  return true;
}

Pointer_Guard::Pointer_Guard(int pointer) { Srv_Links::call(Srv_Links::setMousePointer, pointer); }
Pointer_Guard::~Pointer_Guard() { Srv_Links::call(Srv_Links::setMousePointer, 0); }

std::pair<QString, QString> Snp_Names() { return {Mod_Main::MMn_SnpUs, Mod_Main::MMn_SnpCo}; }
