// The reference pass: the normalised code of every queued module read member by member, the calls written as
// reference records, the project's reference text rebuilt and the calls/called marks set.
#include "core/analysis/anl_internal.h"
#include "core/analysis/mod_ref.h"
#include "core/analysis/mod_sub_store.h"

#include "core/services/mod_service.h"
#include "core/services/srv_links.h"
#include "core/services/srv_text.h"
#include "platform/scripting/place_guard.h"
#include "platform/vbe/vbe.h"

#include <algorithm>

namespace Mod_Ref {

using namespace detail;

namespace {

QString g_buf;  // the module's reference records as they are written

// One reference record: "%" caller "#" callee, its line list and the after-label flag.
void AppendRef(const QString& caller, const RCaEnt& e, char16_t flag) {
  // Written in one piece: the parts' sizes are known.
  const qsizetype at = g_buf.size();
  g_buf.resize(at + 3 + caller.size() + e.CalKy.size() + e.LinLs.size());
  QChar* w = g_buf.data() + at;
  *w++ = u'%';
  w = std::copy(caller.cbegin(), caller.cend(), w);
  *w++ = u'#';
  w = std::copy(e.CalKy.cbegin(), e.CalKy.cend(), w);
  w = std::copy(e.LinLs.cbegin(), e.LinLs.cend(), w);
  *w = QChar(flag);
}

}  // namespace

namespace {

// The member index, kept between passes: rebuilt only for the entries that changed.
struct MemberIndex {
  bool valid = false;
  QHash<QString, QList<MemEnt>> byKey;
  std::vector<quint64> order;             // serials of the entries in store order
  QHash<quint64, QStringList> keysOf;     // member keys of each entry
};
MemberIndex& Idx() {
  static MemberIndex x;
  return x;
}
quint64 g_serial = 0;

// Scope codes are a handful of texts: share them instead of holding one copy per member.
QString Shared(QStringView sc) {
  static const QString codes[] = {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                  QStringLiteral("4")};
  for (const QString& c : codes)
    if (sc == c) return c;
  return sc.toString();
}

void IndexEntry(MdlEnt& ent, MemberIndex& x, bool measure) {
  if (ent.Serial == 0) ent.Serial = ++g_serial;
  const QString mdl = Field(ent.Mdl, 0).toString();
  const QString tp = Field(ent.Mdl, 1).toString();
  QStringList keys;
  keys.reserve(ent.Mem.count());
  for (const auto& slot : ent.Mem) {
    const QString& rec = slot.item;
    const QString& memNm = slot.key;
    x.byKey[memNm].append(MemEnt{ent.Serial, mdl, tp, Shared(Field(rec, 3))});
    keys.append(memNm);
    if (measure) {
      MRf_MLLen = std::min<qint32>(MRf_MLLen, qint32(memNm.size()));
      MRf_MHLen = std::max<qint32>(MRf_MHLen, qint32(memNm.size()));
    }
  }
  x.keysOf.insert(ent.Serial, keys);
  x.order.push_back(ent.Serial);
}

// Brings the index in step with the store: entries removed, entries (re)built since the last pass appended.
void UpdateMemberIndex() {
  MemberIndex& x = Idx();
  std::vector<quint64> current;
  current.reserve(size_t(MRf_MdlCl.count()));
  bool fresh = false;
  for (auto& slot : MRf_MdlCl) {
    if (slot.item.Serial == 0) fresh = true;
    current.push_back(slot.item.Serial);
  }
  size_t keep = 0;
  if (x.valid && !fresh) {
    // The kept entries must stand in the old order at the front; anything else means a full rebuild.
    QSet<quint64> now(current.begin(), current.end());
    std::vector<quint64> kept;
    for (const quint64 s : x.order)
      if (now.contains(s)) kept.push_back(s);
    if (kept.size() <= current.size() && std::equal(kept.begin(), kept.end(), current.begin())) {
      keep = kept.size();
      QSet<quint64> gone;
      for (const quint64 s : x.order)
        if (!now.contains(s)) gone.insert(s);
      for (const quint64 s : std::as_const(gone)) {
        for (const QString& k : x.keysOf.value(s)) {
          auto it = x.byKey.find(k);
          if (it == x.byKey.end()) continue;
          it->removeIf([s](const MemEnt& e) { return e.serial == s; });
          if (it->isEmpty()) x.byKey.erase(it);
        }
        x.keysOf.remove(s);
      }
      x.order = kept;
    } else {
      x.valid = false;
    }
  }
  if (!x.valid || fresh) {
    x = MemberIndex{};
    keep = 0;
  }
  for (size_t i = keep; i < size_t(MRf_MdlCl.count()); ++i) IndexEntry(MRf_MdlCl.at(int(i)), x, true);
  x.valid = true;
}

// A part of a text that shares the text's buffer instead of copying it. Writing to either detaches it as usual.
QString SharedSlice(const QString& whole, qsizetype pos, qsizetype len) {
  QStringPrivate& dp = const_cast<QString&>(whole).data_ptr();
  QArrayData* header = dp.d_ptr();
  if (!header || len == 0) return whole.mid(pos, len);
  header->ref();
  return QString(QStringPrivate(static_cast<QTypedArrayData<char16_t>*>(header), dp.data() + pos, len));
}

bool HasTab(const QString& s) {
  for (const QChar c : s)
    if (c == u'\t') return true;
  return false;
}

// The member's arguments entered in the class table, each read into the registers as its record would read back
// (Set_VCs_Inf). Without a TAB in any field a record reads back as its fields, so none is joined and split again;
// an empty field reads back as an empty, not a null, text.
void ReadArguments(const MdlEnt* ent) {
  static std::vector<ArgFields> args;
  ArgumentFields(args, ent, CurComp);
  if (args.empty()) return;
  bool tab = HasTab(MRf_MdlNm);
  for (const ArgFields& a : args)
    tab = tab || HasTab(a.nm) || HasTab(a.sc) || HasTab(a.tp) || HasTab(a.dm) || HasTab(a.vl) || HasTab(a.cm);
  if (tab) {
    QStringList records;
    for (const ArgFields& a : args)
      records.append(Srv_Str_Txt(a.nm, a.sc, QStringLiteral("A"), a.tp, a.dm, a.vl, a.cm, MRf_MdlNm, MRf_MemBL));
    for (const QString& r : std::as_const(records)) {
      Set_VCs_Inf(r);
      Chk_Cls_Inf(MRf_DefNm + u' ' + MRf_DefTp, 1, MRf_WrkMd);
    }
    return;
  }
  static const QString empty = QStringLiteral("");
  auto read = [](const QString& field) -> const QString& { return field.isEmpty() ? empty : field; };
  const QString mdl = MRf_MdlNm;
  const int line = MRf_MemBL;
  for (const ArgFields& a : args) {
    MRf_DefNm = read(a.nm);
    MRf_DefSc = read(a.sc);
    MRf_DefKd = QStringLiteral("A");
    MRf_DefTp = read(a.tp);
    MRf_DefDm = read(a.dm);
    MRf_DefVl = read(a.vl);
    MRf_DefCm = read(a.cm);
    MRf_MdlNm = read(mdl);
    MRf_WrkLn = line;
    Chk_Cls_Inf(MRf_DefNm + u' ' + MRf_DefTp, 1, MRf_WrkMd);
  }
}

}  // namespace

void Join_Ref_Txt() {
  qsizetype total = 0;
  for (const auto& slot : MRf_RefCl) total += slot.item.size();
  QString joined;
  joined.reserve(total);
  for (const auto& slot : MRf_RefCl) joined += slot.item;
  MRf_PrjRf = joined;
  // Each module's reference text becomes a view of the joined text, so the two are held once.
  qsizetype pos = 0;
  for (auto& slot : MRf_RefCl) {
    const qsizetype len = slot.item.size();
    slot.item = SharedSlice(MRf_PrjRf, pos, len);
    pos += len;
  }
}

namespace detail {
quint64 NextSerial() { return ++g_serial; }

const QList<MemEnt>* MemberEntries(const QString& key) {
  const auto& by = Idx().byKey;
  const auto it = by.constFind(key);
  return it == by.cend() ? nullptr : &*it;
}
void InvalidateMemberIndex() { Idx() = MemberIndex{}; }
}  // namespace detail

void Get_Ref_Man() try {
  if (MRf_CanFg) return;
  MRf_RefCh = false;
  MRf_InVCl = nullptr;

  // The member-name dictionary is an index of the store kept from pass to pass (MemberEntries), so the walk over
  // the whole store is cheap; the message loop runs once for it (per module it would cost more than the work).
  Srv_Links::call(Srv_Links::doEvents);
  if (MRf_CanFg) return;
  UpdateMemberIndex();
  // The registers end at the last module and member read, as after a walk of the whole store.
  if (MRf_MdlCl.count() > 0) {
    Mod_Sub::Set_Mdl_Fld(MRf_MdlCl.count());
    const MdlEnt& last = MRf_MdlCl.at(MRf_MdlCl.count() - 1);
    if (last.Mem.count() > 0) Set_Mem_Inf(last.Mem.at(last.Mem.count() - 1));
  }

  MRf_ObjCl.clear();
  ResetClassTable();
  qint64 lastYield = Clock();
  for (int m = 0; m < MRf_MdlCl.count(); ++m) {
    if (Clock() - lastYield >= 50) {
      Srv_Links::call(Srv_Links::doEvents);
      lastYield = Clock();
    }
    if (MRf_CanFg) break;
    for (const QString& rec : MRf_MdlCl.at(m).InV) {
      CsIRec e;
      e.VarNm = Field(rec, 0).toString();
      e.MdlNm = Field(rec, 1).toString();
      e.VarSc = Field(rec, 2).toString();
      e.ClsKd = Field(rec, 3).toString();
      e.VarOr = Field(rec, 4).toString();
      e.ClsLs = QStringList{Field(rec, 5).toString()};
      AddBaseEntry(std::move(e));
    }
  }
  if (Mod_Main::MMn_MsrMd)
    Srv_Put_Log(QStringLiteral("参照関係取得時の初期処理\t\t") + QString::number(Clock() - MRf_MdlT0), 0);

  ResetAfterLabelTable();
  Dsp_Anl_Res(QStringLiteral("Ref"), QString(), MRf_AnlQu.count());
  for (int q = 0; q < MRf_AnlQu.count(); ++q) {
    Srv_Links::call(Srv_Links::doEvents);
    if (MRf_CanFg) break;
    const QString name = MRf_AnlQu.at(q);
    MRf_MdlT0 = Clock();
    vbe::VBComponent* comp = FindComponent(name);
    // A queued module that left the project, or that the definition pass did not read, has nothing to read.
    const MdlEnt* ent = MRf_MdlCl.find(name);
    if (!comp || !ent) continue;
    CurComp = comp;
    MRf_CmpOb = comp->Name();
    ResetBodyTable();
    Get_Ref_Lop();
    const qint64 ms = Clock() - MRf_MdlT0;
    MRf_AnlMs += ms;
    Dsp_Anl_Res(QString(), comp->Name(), 0);
    if (Mod_Main::MMn_MsrMd)
      Srv_Put_Log(QStringLiteral("モジュール別参照情報取得\t") + name + u'\t' + QString::number(ms), 0);
  }

  ResetBodyTable();
  ResetAfterLabelTable();
  MRf_ObjCl.clear();

  Join_Ref_Txt();
} ANL_FAIL_PLACE("Mod_Ref -> Get_Ref_Man", u' ' + QString::number(MRf_AnlQu.count()))

void Get_Ref_Lop() {
  VB_PLACE("Mod_Ref -> Get_Ref_Lop");
  if (MRf_CanFg || !CurComp) return;
  Mod_Sub::Set_Mdl_Fld(CurComp->Name());
  MRf_WrkMd = MRf_MdlNm;
  const MdlEnt* ent = MRf_MdlCl.find(MRf_WrkMd);
  const QString rcd = ent ? ent->RCd : QString();
  g_buf.clear();

  qsizetype pos = 0;
  // The statements are read in place; MRf_Sentc holds the last one read when the module is done.
  QStringView pending;
  while (pos < rcd.size()) {
    // A line is short: the inline search costs less than the library's set-up.
    qsizetype end = qsizetype(InStr(int(pos) + 1, rcd, u"\r")) - 1;
    while (end >= 0 && (end + 1 >= rcd.size() || rcd.at(end + 1) != u'\n')) end = rcd.indexOf(u'\r', end + 1);
    if (end < 0) end = rcd.size();
    const QStringView line = QStringView(rcd).mid(pos, end - pos);
    pos = end + 2;
    if (!line.startsWith(u'#')) {
      pending = Chk_Ref_Lin(line) ? QStringView() : line;
      continue;
    }
    pending = QStringView();
    MRf_Sentc = line.toString();
    if (MRf_RCaCN > 0 || MRf_RCaYP) Upd_Ref_Inf();
    MRf_WrkMm = MRf_Sentc.mid(1);
    ResetMemberState();
    MRf_MdlNm = MRf_WrkMd;
    MRf_MemNm = MRf_WrkMm;
    MRf_ArgCl.clear();
    ReadArguments(ent);
    MRf_ArgCl.clear();
  }
  if (!pending.isNull()) MRf_Sentc = pending.toString();
  if (MRf_RCaCN > 0 || MRf_RCaYP) Upd_Ref_Inf();

  // Moved, not shared, so that squeezing shrinks the text where it is instead of copying it.
  QString text = std::move(g_buf);
  text.squeeze();
  g_buf.clear();
  if (const QString* old = MRf_RefCl.find(MRf_WrkMd)) {
    if (*old != text) MRf_RefCh = true;
    MRf_RefCl.remove(MRf_WrkMd);
  } else {
    MRf_RefCh = true;
  }
  MRf_RefCl.add(MRf_WrkMd, text);
}

void Upd_Ref_Inf() {
  VB_PLACE("Mod_Ref -> Upd_Ref_Inf");
  const QString caller = MRf_WrkMd + u'.' + MRf_WrkMm;
  Upd_RIf_Dic(caller, 1);
  for (int i = 0; i < MRf_RCaCN; ++i) {
    const RCaEnt& e = MRf_RCaTN[size_t(i)];
    Upd_RIf_Dic(e.CalKy, 2);
    AppendRef(caller, e, u'N');
  }
  ResetBodyTable();
  QList<int>& pend = PendingAfterLabel();
  std::sort(pend.begin(), pend.end());
  pend.erase(std::unique(pend.begin(), pend.end()), pend.end());
  for (const int i : std::as_const(pend)) {
    RCaEnt& e = MRf_RCaTY[size_t(i)];
    if (e.LinLs.isEmpty()) continue;
    if (e.WrtMk.isEmpty()) {
      Upd_RIf_Dic(e.CalKy, 2);
      e.WrtMk = QStringLiteral("Y");
    }
    AppendRef(caller, e, u'Y');
    e.LinLs.clear();
  }
  pend.clear();
  MRf_RCaYP = false;
}

void Upd_RIf_Dic(const QString& key, int position) {
  if (QString* item = MRf_RIfDc.find(key)) {
    const qsizetype at = item->size() - 2 + (position - 1);
    if (at >= 0 && at < item->size() && item->at(at) != u'1') (*item)[at] = u'1';
    return;
  }
  MRf_RIfDc.add(key, key + (position == 1 ? QStringLiteral("1-") : QStringLiteral("-1")));
}

}  // namespace Mod_Ref
