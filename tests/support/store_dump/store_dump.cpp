#include "store_dump.h"

#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vbe.h"
#include "support/language_keywords.h"

#include <QFileInfo>
#include <QSet>
#include <QTextStream>

namespace storedump {

QString Hash(const QString& text) {
  quint64 h = 0xcbf29ce484222325ULL;
  for (const QChar c : text) {
    h ^= c.unicode();
    h *= 0x100000001b3ULL;
  }
  return QStringLiteral("%1").arg(h, 16, 16, QLatin1Char('0'));
}

namespace {

// Keys are shown as they are; tabs and line ends in them would break the line format.
QString Shown(const QString& s) {
  QString t = s;
  t.replace(QChar(0), QStringLiteral("\\0")).replace(u'\t', QStringLiteral("\\t")).replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
  return t;
}

class Writer {
 public:
  void line(const QString& text) { out_ += text + u'\n'; }
  void item(const QString& part, const QString& key, const QString& value) {
    line(part + u'\t' + Shown(key) + u'\t' + Hash(value));
  }
  void text(const QString& name, const QString& value) { line(name + u'\t' + Shown(value)); }
  void num(const QString& name, qint64 value) { line(name + u'\t' + QString::number(value)); }
  template <class Col>
  void keys(const QString& name, const Col& col) {
    line(name + QStringLiteral(" count\t") + QString::number(col.count()));
    for (const auto& slot : col) item(name, slot.key, slot.item);
  }
  QString result() const { return out_; }

 private:
  QString out_;
};

bool Analysed(const vbe::VBComponent* c) {
  const int t = c->Type();
  if (Mod_Main::MMn_HstKd == u"VB6") return t == 1 || t == 2 || t == 5 || t == 6 || t == 8 || t == 9 || t == 11;
  return t == 1 || t == 2 || t == 3 || t == 11 || t == 100;
}

}  // namespace

QString DumpStore() {
  using namespace Mod_Ref;
  Writer w;
  w.num(QStringLiteral("modules"), MRf_MdlCl.count());
  for (const auto& slot : MRf_MdlCl) {
    const MdlEnt& e = slot.item;
    w.item(QStringLiteral("Mdl"), slot.key, e.Mdl);
    for (const auto& m : e.Mem) w.item(QStringLiteral(" Mem"), m.key, m.item);
    for (int i = 0; i < e.InV.size(); ++i) w.item(QStringLiteral(" InV"), QString::number(i), e.InV.at(i));
    for (int i = 0; i < e.Def.size(); ++i) w.item(QStringLiteral(" Def"), QString::number(i), e.Def.at(i));
    w.item(QStringLiteral(" Ctl"), QString::number(e.Ctl.size()), e.Ctl.join(u'\n'));
    w.item(QStringLiteral(" RCd"), e.HasRCd ? QStringLiteral("1") : QStringLiteral("0"), e.RCd);
    w.item(QStringLiteral(" CCd"), QString::number(e.CCd().size()), e.CCd());
  }
  w.keys(QStringLiteral("RefCl"), MRf_RefCl);
  w.item(QStringLiteral("PrjRf"), QString::number(MRf_PrjRf.size()), MRf_PrjRf);
  w.keys(QStringLiteral("RIfDc"), MRf_RIfDc);
  w.keys(QStringLiteral("PrjCl"), MRf_PrjCl);
  w.keys(QStringLiteral("AnlQu"), MRf_AnlQu);
  w.keys(QStringLiteral("AdrCl"), MRf_AdrCl);
  w.keys(QStringLiteral("ObjCl"), MRf_ObjCl);
  w.keys(QStringLiteral("CtlCl"), MRf_CtlCl);
  w.keys(QStringLiteral("TypCl"), MRf_TypCl);
  w.item(QStringLiteral("ArgCl"), QString::number(MRf_ArgCl.size()), MRf_ArgCl.join(u'\n'));
  w.num(QStringLiteral("CsITb count"), qint64(MRf_CsITb.size()));
  for (size_t i = 0; i < MRf_CsITb.size(); ++i) {
    const CsIRec& r = MRf_CsITb[i];
    w.item(QStringLiteral("CsITb"), QString::number(i),
           QStringList{r.VarNm, r.MdlNm, r.VarSc, r.ClsKd, r.VarOr, r.ClsLs.join(u'\v'),
                       r.RplFg ? QStringLiteral("1") : QStringLiteral("0")}
               .join(u'\t'));
  }
  w.num(QStringLiteral("CsIBs"), MRf_CsIBs);
  w.num(QStringLiteral("CsICt"), MRf_CsICt);
  w.num(QStringLiteral("MLLen"), MRf_MLLen);
  w.num(QStringLiteral("MHLen"), MRf_MHLen);
  w.num(QStringLiteral("LnAll"), MRf_LnAll);
  w.num(QStringLiteral("LnCdC"), MRf_LnCdC);
  w.num(QStringLiteral("RCaCN"), MRf_RCaCN);
  w.num(QStringLiteral("RCaCY"), MRf_RCaCY);
  w.num(QStringLiteral("NstLv"), MRf_NstLv);
  w.num(QStringLiteral("EnmCt"), MRf_EnmCt);
  w.num(QStringLiteral("WthDp"), MRf_WthDp);
  w.num(QStringLiteral("flags"), (MRf_Live ? 1 : 0) | (MRf_AnlRn ? 2 : 0) | (MRf_CanFg ? 4 : 0) | (MRf_ReAnl ? 8 : 0) |
                                     (MPs_FulCk ? 16 : 0) | (MRf_PrjCg ? 32 : 0) | (MRf_DelFg ? 64 : 0) |
                                     (MRf_AnlUp ? 128 : 0) | (MRf_RefCh ? 256 : 0) | (MRf_MulDf ? 512 : 0));
  // The registers a run leaves behind.
  const std::pair<const char*, const QString*> texts[] = {
      {"MdlNm", &MRf_MdlNm}, {"MemNm", &MRf_MemNm}, {"Sentc", &MRf_Sentc}, {"MdlTp", &MRf_MdlTp},
      {"MdlCm", &MRf_MdlCm}, {"HstOb", &MRf_HstOb}, {"MemKd", &MRf_MemKd}, {"MemSc", &MRf_MemSc},
      {"MemSk", &MRf_MemSk}, {"MemCm", &MRf_MemCm}, {"DefNm", &MRf_DefNm}, {"DefSc", &MRf_DefSc},
      {"DefKd", &MRf_DefKd}, {"DefTp", &MRf_DefTp}, {"DefDm", &MRf_DefDm}, {"DefVl", &MRf_DefVl},
      {"DefCm", &MRf_DefCm}, {"CmpOb", &MRf_CmpOb}, {"SntCm", &MRf_SntCm}, {"WrkMd", &MRf_WrkMd},
      {"WrkMm", &MRf_WrkMm}, {"ErrLb", &MRf_ErrLb}, {"ErrFg", &MRf_ErrFg}, {"WthTx", &MRf_WthTx},
      {"TMbNm", &MRf_TMbNm}, {"TMbTp", &MRf_TMbTp}, {"TMbDm", &MRf_TMbDm}, {"TMbCm", &MRf_TMbCm},
      {"EMbNm", &MRf_EMbNm}, {"EMbCm", &MRf_EMbCm}, {"MCmCd", &MRf_MCmCd}, {"MCmKw", &MRf_MCmKw},
      {"PCmCd", &MRf_PCmCd}, {"PCmKw", &MRf_PCmKw}, {"RCdTx", &MRf_RCdTx}};
  for (const auto& [name, value] : texts) w.text(QLatin1String(name), *value);
  const std::pair<const char*, const qint32*> nums[] = {
      {"WrkLn", &MRf_WrkLn}, {"MemSL", &MRf_MemSL}, {"MemHL", &MRf_MemHL}, {"MemBL", &MRf_MemBL},
      {"MemCL", &MRf_MemCL}, {"PrcKd", &MRf_PrcKd}, {"StaLn", &MRf_StaLn}, {"CodLn", &MRf_CodLn},
      {"CmtLn", &MRf_CmtLn}, {"BlkLn", &MRf_BlkLn}, {"DecCt", &MRf_DecCt}, {"NstMx", &MRf_NstMx},
      {"EMbVl", &MRf_EMbVl}, {"RCdPs", &MRf_RCdPs}};
  for (const auto& [name, value] : nums) w.num(QLatin1String(name), *value);
  return w.result();
}

QString DumpScenario(const QString& projectPath, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return QString();
  };
  vbe::LoadResult loaded = vbe::loadProject(projectPath);
  if (!loaded.project) return fail(QStringLiteral("the project did not load: ") + loaded.problems.join(u' '));
  auto ide = std::make_unique<vbe::VBE>();
  vbe::VBProject* p = ide->VBProjects().Add(std::move(loaded.project));
  ide->setActiveVBProject(p);

  Mod_Ref::reset();
  Mod_Ref::srv_reset();
  Mod_Main::MMn_HstKd = QFileInfo(projectPath).suffix().compare(QStringLiteral("vbp"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral("VB6")
                            : QStringLiteral("Access");
  Mod_Main::MMn_VBEOb = ide.get();
  Mod_Ref::MRf_KWdBn = benchgen::languageKeywords();
  Mod_Ref::MRf_Opt.LinSec = 1 << 30;  // no progress window

  QString out;
  auto step = [&](const QString& title, bool result) {
    out += QStringLiteral("== ") + title + QStringLiteral(" -> ") + (result ? u'1' : u'0') + u'\n';
    out += DumpStore();
  };

  step(QStringLiteral("full analysis"), Mod_Ref::Get_Pgm_Inf(false));

  // The middle module with procedures: the first statement of its last procedure written twice.
  std::vector<vbe::VBComponent*> withProcs;
  for (const auto& c : p->VBComponents())
    if (Analysed(c.get()) && c->CodeModule()->CountOfLines() > c->CodeModule()->CountOfDeclarationLines())
      withProcs.push_back(c.get());
  if (!withProcs.empty()) {
    vbe::VBComponent* target = withProcs[withProcs.size() / 2];
    vbe::CodeModule* cm = target->CodeModule();
    int kind = 0;
    const QString proc = cm->ProcOfLine(cm->CountOfLines(), &kind);
    int line = cm->ProcBodyLine(proc, kind);
    while (line < cm->CountOfLines() && cm->Lines(line, 1).endsWith(QLatin1String(" _"))) ++line;
    ++line;
    if (line < cm->CountOfLines()) cm->InsertLines(line, cm->Lines(line, 1));
    Mod_Ref::MRf_AnlQu.add(target->Name(), target->Name());
    step(QStringLiteral("one module re-analysed: ") + target->Name() + QStringLiteral(" line ") + QString::number(line),
         Mod_Ref::Get_Pgm_Inf(false));
  }

  Mod_Ref::MPs_FulCk = true;
  step(QStringLiteral("full check, unchanged"), Mod_Ref::Get_Pgm_Inf(false));

  // The first standard module or class goes, the last other one gets a new name.
  vbe::VBComponent* gone = nullptr;
  vbe::VBComponent* renamed = nullptr;
  for (const auto& c : p->VBComponents()) {
    if (c->Type() != vbe::vbext_ct_StdModule && c->Type() != vbe::vbext_ct_ClassModule) continue;
    if (!gone) gone = c.get();
    else renamed = c.get();
  }
  QString what;
  if (gone) {
    what += QStringLiteral(" removed ") + gone->Name();
    p->VBComponents().Remove(gone);
  }
  if (renamed) {
    const QString name = renamed->Name().left(27) + QStringLiteral("_Rn");
    what += QStringLiteral(" renamed ") + renamed->Name() + QStringLiteral(" to ") + name;
    renamed->setName(name);
  }
  Mod_Ref::MPs_FulCk = true;
  step(QStringLiteral("full check after a removal and a rename:") + what, Mod_Ref::Get_Pgm_Inf(false));

  Mod_Ref::reset();
  Mod_Main::MMn_VBEOb = nullptr;
  return out;
}

}  // namespace storedump
