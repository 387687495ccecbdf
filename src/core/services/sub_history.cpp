/*
 * Keeps the change history and the update stamps of the active project, and moves the caret by
 * them. Most functions first call Get_ACp_Inf to bring the shared module, member and line
 * registers up to the caret, then compare or store what they find there. Lines are kept relative
 * to the start of the member, so an entry still fits after code above the member has grown or
 * shrunk. History and stamps are touched only while the stored project name equals the active one.
 */
#include "core/services/sub_history.h"

#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "core/services/sub_host.h"
#include "core/services/sub_ide.h"
#include "core/services/sub_position.h"
#include "platform/scripting/vb_string.h"
#include "platform/vbe/vbe.h"

using namespace Mod_Ref;

namespace {

// Creates the collection on the first write; code that only reads tests the pointer instead.
vb::KeyedCollection<QString>& created(std::unique_ptr<vb::KeyedCollection<QString>>& col) {
  if (!col) col = std::make_unique<vb::KeyedCollection<QString>>();
  return *col;
}

bool storeIsActiveProject() { return Get_Prj_Nam() == MRf_PrjNm; }

}  // namespace

namespace Mod_Sub {
void srv_reset() { MSb_LstSf = {}; }
}  // namespace Mod_Sub

QString Srv_His_Key(const QString& module, const QString& member) { return module + QLatin1Char('.') + member; }

void Set_Sif_Inf() {
  VB_PLACE("Mod_Sub -> Set_Sif_Inf");
  const QString keptModule = MRf_MdlNm;
  const QString keptMember = MRf_MemNm;
  Get_ACp_Inf();
  if (storeIsActiveProject()) {
    const qint32 line = MRf_LinNo - MRf_MemSL + 1;
    auto& last = Mod_Sub::MSb_LstSf;
    if (line > 0 && (MRf_MdlNm != last.mdl || MRf_MemNm != last.mem || line != last.line)) {
      Mod_Main::MSI_UpdFg = true;
      // The line always takes the first five places, as in "00003Module1.Calc", because readers
      // cut the name off with mid(5).
      const QString item = vb::Format(line, QStringLiteral("00000")) + MRf_MdlNm + QLatin1Char('.') + MRf_MemNm;
      const QString key = Srv_His_Key(MRf_MdlNm, MRf_MemNm);
      auto& history = created(Mod_Main::MMn_PrcHs);
      // The member's earlier entry goes, found by its qualified key, whatever key an older file gave it.
      const QString qualified = item.mid(5);
      // Runs backwards, so that a removal does not shift the entries still to be visited.
      for (int i = history.Count(); i >= 1; --i)
        if (history.Item(i).mid(5).compare(qualified, Qt::CaseInsensitive) == 0) history.Remove(i);
      // An entry with another text may still hold this key, and the key must be free before the
      // new entry goes in.
      if (history.Contains(key)) history.Remove(key);
      // Placing an entry before the first needs a first entry, so an empty history takes the plain
      // form.
      if (history.Count() > 0)
        history.Add(item, key, 1);
      else
        history.Add(item, key);
      Mod_Main::MMn_HisFg = true;
      last = {MRf_MdlNm, MRf_MemNm, line};
    }
  }
  // The caller's current record comes back; the line registers keep the caret.
  if (keptModule.isEmpty()) return;
  if (keptModule != MRf_MdlNm) {
    MRf_MdlNm = keptModule;
    Srv_Links::call(Srv_Links::Set_Mdl_Fld);
  }
  if (keptMember != MRf_MemNm) {
    // The module is assigned again so that Set_Mem_Fld starts from the kept pair, whatever the
    // call above left in the register.
    MRf_MdlNm = keptModule;
    MRf_MemNm = keptMember;
    Srv_Links::call(Srv_Links::Set_Mem_Fld);
  }
}

void Add_SIf_His() {
  VB_PLACE("Mod_Sub -> Add_SIf_His");
  Set_Sif_Inf();
  if (Mod_Main::MMn_TolFm == QLatin1String("Frm_Move")) Srv_Links::call(Srv_Links::Frm_Move_Set_MovLs);
  if (Srv_Links::SysInf().DspHs == 1) {
    Mod_Main::MMn_NtcKd = 0;
    Srv_Links::call(Srv_Links::Frm_SetHs, QString());
  }
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
}

bool Prc_Upd_Inf(qint32 mode, qint32 level, const QString& key, QString& item) {
  VB_PLACE("Mod_Sub -> Prc_Upd_Inf");
  if (!storeIsActiveProject()) return false;
  auto& stamps = level == 1 ? Mod_Main::MMn_MdlUp : Mod_Main::MMn_PrcUp;
  if (mode == 1) {
    item.clear();
    // A read does not create the collection; a missing stamp gives an empty item and false.
    if (stamps)
      if (const QString* found = stamps->Find(key)) item = *found;
    return !item.isEmpty();
  }
  auto& col = created(stamps);
  if (col.Contains(key)) col.Remove(key);
  col.Add(item, key);
  return true;
}

void Mov_Prc_His(qint16 mode) {
  VB_PLACE("Mod_Sub -> Mov_Prc_His");
  vbe::VBE* ide = Mod_Main::MMn_VBEOb;
  if (!ide || !ide->ActiveCodePane() || !Chk_Edt_Mod()) return;
  Get_ACp_Inf();
  if (mode == 1) {
    Set_Prc_Pos(0, QString());
  } else if (mode == 2) {
    QString item;
    // Characters 13 to 17 of the stamp are taken as the line; without a stamp the caret stays
    // where it is.
    if (Prc_Upd_Inf(1, 2, MRf_MdlNm + QLatin1Char('.') + MRf_MemNm, item))
      Set_Prc_Pos(qint32(vb::Val(vb::Mid(item, 13, 5))), QString());
  } else if (mode == 3) {
    Set_Prc_Pos(-1, QString());
  }
  Srv_Links::call(Srv_Links::Set_Obj_Btn, true);
  // The pane is fetched again after doEvents, since the events handled there may have closed it.
  if (Mod_Main::MMn_TolFm.isEmpty() && ide->ActiveCodePane()) {
    Srv_Links::call(Srv_Links::doEvents);
    if (vbe::CodePane* pane = ide->ActiveCodePane())
      if (vbe::Window* w = pane->Window()) w->SetFocus();
  }
}

bool Chk_SLine(const QString& record) {
  VB_PLACE("Mod_Sub -> Chk_SLine");
  QString module, member, line;
  // The record goes into local variables, because Get_ACp_Inf then fills the registers it is
  // compared with.
  Srv_Sep_Txt(record, module, member, line);
  Get_ACp_Inf();
  return !record.isEmpty() &&
         (MRf_MdlNm != module || MRf_MemNm != member || qint32(vb::Val(line)) != MRf_LinNo - MRf_MemSL + 1);
}

void Bak_SLine(const QString& record) {
  VB_PLACE("Mod_Sub -> Bak_SLine");
  if (record.isEmpty()) return;
  QString line;
  // The fields land directly in the current-record registers, so these change even when the member
  // no longer exists and the caret does not move.
  Srv_Sep_Txt(record, MRf_MdlNm, MRf_MemNm, line);
  if (Chk_Prc_Exs(MRf_MdlNm + QLatin1Char('.') + MRf_MemNm, 0)) Set_Prc_Pos(qint32(vb::Val(line)), QString());
}
