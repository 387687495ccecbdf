// Searches over a large project (300 modules, about 150 000 lines, or VYX_BENCH_PROJECT): a text search whose
// word few modules hold, a full walk of a pattern and of a statement kind, a two-pass kind, and the ordering and
// rendering of 20 000 hit items into the result box. Each prints its time against its target.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <random>

#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "core/store/mod_sysinf.h"
#include "features/search/src_engine.h"
#include "features/search/src_views.h"
#include "core/hooks/mod_forms.h"
#include "platform/forms/resources.h"
#include "platform/forms/rich_text_box.h"
#include "ui/framework/frm_shared.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vbe.h"
#include "support/analysed_project.h"
#include "support/gui_main.h"
#include "support/project_generator.h"

namespace {

// A window holding only a result box.
class ResultForm : public vb::forms::Form {
 public:
  ResultForm() : Form(QStringLiteral("ResultForm")) { add<vb::forms::RichTextBox>(QStringLiteral("FRt_Result")); }
};

struct Project {
  std::unique_ptr<vbe::VBE> vbe;
  qint64 lines = 0;
  int modules = 0;
  QString error;
};

// The project, analysed once, with a rare word written into a few modules.
Project& project() {
  static Project p = [] {
    Project r;
    QString path = qEnvironmentVariable("VYX_BENCH_PROJECT");
    static QString folder;
    if (path.isEmpty()) {
      const bool smoke = qEnvironmentVariableIntValue("VYX_BENCH_SMOKE") == 1;
      benchgen::GeneratorSpec spec;
      spec.modules = smoke ? 12 : 300;
      spec.proceduresPerModule = smoke ? 5 : 20;
      spec.statementsPerProcedure = smoke ? 10 : 18;
      spec.codePage = benchgen::benchCodePage();
      folder = QDir::tempPath() + QStringLiteral("/vyx_bench_search_%1").arg(QCoreApplication::applicationPid());
      path = benchgen::generateProject(folder, spec).vbpPath;
    }
    vbe::LoadResult lr = vbe::loadProject(path, benchgen::benchCodePage());
    if (!lr.project) {
      r.error = QStringLiteral("the project did not load");
      return r;
    }
    r.vbe = std::make_unique<vbe::VBE>();
    vbe::VBProject* vp = r.vbe->VBProjects().Add(std::move(lr.project));
    r.vbe->setActiveVBProject(vp);
    int i = 0;
    for (const auto& c : vp->VBComponents()) {
      vbe::CodeModule* cm = c->CodeModule();
      if (i++ % 30 == 0) cm->InsertLines(cm->CountOfLines() + 1, QStringLiteral("Private Sub RareNeedle()\r\nEnd Sub"));
      r.lines += cm->CountOfLines();
    }
    r.modules = vp->VBComponents().Count();
    const bool vb6 = QFileInfo(path).suffix().compare(QStringLiteral("vbp"), Qt::CaseInsensitive) == 0;
    Mod_Main::MMn_HstKd = vb6 ? QStringLiteral("VB6") : QStringLiteral("Access");
    Mod_Main::MMn_VBEOb = r.vbe.get();
    Mod_Ref::MRf_KWdBn = benchgen::languageKeywords();
    Mod_Ref::MRf_Opt.LinSec = 1 << 30;  // no progress window
    Mod_SysInf::Int_SysInf(0);
    Mod_SysInf::SysInf.set(store::SI::SCMax, 2000);
    Mod_Ref::Get_Pgm_Inf(false);
    return r;
  }();
  return p;
}

void searchOnce(int kind, const QString& words, quint8 op = 0) {
  Src_Eng::FCnd = Src_Eng::SrcCond{};
  Src_Eng::FCnd.kindData = kind;
  Src_Eng::FCnd.FTx_SrcWd = words;
  Src_Eng::FCnd.scope = 2;
  Src_Eng::FCnd.op = op;
  Src_Eng::Src_Start_Proc(1);
}

void run(benchmark::State& state, int kind, const QString& words, double targetSeconds) {
  Project& p = project();
  if (!p.vbe) {
    state.SkipWithError(p.error.toUtf8().constData());
    return;
  }
  Mod_Search::Int_Res_Viw(10);
  Src_Eng::Ui().message = [](const QString&, int, int, int) { return 6; };
  for (auto _ : state) searchOnce(kind, words);
  state.counters["hits"] = Mod_Search::View().MMn_SVwHt;
  state.counters["items"] = double(Mod_Search::View().FLs_Result.size());
  state.counters["lines"] = double(p.lines);
  state.counters["modules"] = p.modules;
  state.counters["target_s"] = targetSeconds;
}

void BM_TextSearchRareWord(benchmark::State& s) { run(s, 0, QStringLiteral("RareNeedle"), 0.1); }
void BM_PatternFullWalk(benchmark::State& s) { run(s, -1, QStringLiteral("If .+ Then"), 0.5); }
void BM_StatementKindFullWalk(benchmark::State& s) { run(s, 3, QString(), 0.5); }
void BM_TwoPassKind(benchmark::State& s) { run(s, 7, QString(), 1.0); }

// What the user waits for once a project-wide search has found 20 000 lines: the hit items, given in a shuffled
// order, put in order, the result written as rich text (module and procedure lines with their pictures, each hit's
// line number from its procedure's stored start line, the line coloured), the result box's text set from it and its
// first screen drawn. The hits lie in the procedures of every module, three or four to a procedure, as a common word
// is found.
void BM_OrderAndRender20000(benchmark::State& state) {
  Project& p = project();
  if (!p.vbe) {
    state.SkipWithError(p.error.toUtf8().constData());
    return;
  }
  Mod_Search::Int_Res_Viw(10);
  Src_Eng::Ui().message = [](const QString&, int, int, int) { return 6; };
  Src_Eng::Ui().picture = [](const QString& key) { return vb::forms::iconByKey(key).value_or(QImage()); };
  // The pitches the connection measures for the default code font at 96 dots per inch.
  Frm_Shared::MMn_LinHT = 240;
  Frm_Shared::MMn_RowHT = 375;
  Mod_FormS::lineHeight = [] { return Frm_Shared::MMn_LinHT; };
  searchOnce(0, QStringLiteral("RareNeedle"));  // word lists and conditions of a text search
  constexpr int kHits = 20000;
  int procedures = 0;
  for (const auto& slot : Mod_Ref::MRf_MdlCl) procedures += int(slot.item.Mem.count());
  const int perProcedure = qMax(1, (kHits + procedures - 1) / qMax(1, procedures));
  QStringList items;
  int hits = 0;
  for (const auto& slot : Mod_Ref::MRf_MdlCl) {
    if (hits >= kHits) break;
    const QString grp = QStringLiteral("Z\t") + slot.key;
    items << grp + QStringLiteral("\t L") << grp + QStringLiteral("\t M");
    int index = 0;
    for (const auto& member : slot.item.Mem) {
      if (hits >= kHits) break;
      const QString mem = grp + QStringLiteral("\tZ%1\t").arg(++index, 4, 10, QChar(u'0')) + member.key;
      items << mem + QStringLiteral("\t P");
      for (int i = 0; i < perProcedure && hits < kHits; ++i, ++hits)
        items << mem + QStringLiteral("\t%1\t    x = RareNeedle + %2\t%3\t\t R")
                           .arg(qint64(i + 2) * 100, 7, 10, QChar(u'0'))
                           .arg(hits)
                           .arg(i + 2);
    }
  }
  std::mt19937 rng(7);
  std::shuffle(items.begin(), items.end(), rng);
  // The result box at the size of a search window a user has open beside the code.
  static vb::forms::Form* form = [] {
    vb::forms::Forms::Register<ResultForm>(QStringLiteral("ResultForm"));
    auto& f = vb::forms::Forms::Get<ResultForm>(QStringLiteral("ResultForm"));
    f.Move(0, 0, 9000, 9000);
    f.find<vb::forms::RichTextBox>(QStringLiteral("FRt_Result"))->Move(0, 0, 8800, 8600);
    f.Show();
    QCoreApplication::processEvents();
    return &f;
  }();
  auto* box = form->find<vb::forms::RichTextBox>(QStringLiteral("FRt_Result"));
  for (auto _ : state) {
    Mod_Search::SrcSlot& v = Mod_Search::View();
    v.FLs_Result = items;
    v.MMn_SVwHt = hits;
    std::stable_sort(v.FLs_Result.begin(), v.FLs_Result.end(), Src_Eng::Hit_Less);
    Src_Eng::Set_Res_Lin();
    box->setTextRTF(v.MMn_SVwRT);
    box->setSelStart(0);
    box->widget()->repaint();
  }
  state.counters["items"] = double(items.size());
  state.counters["hits"] = double(hits);
  state.counters["procedures"] = double(procedures);
  state.counters["rtf_chars"] = double(Mod_Search::View().MMn_SVwRT.size());
  state.counters["target_s"] = 0.5;
}

}  // namespace

BENCHMARK(BM_TextSearchRareWord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PatternFullWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatementKindFullWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoPassKind)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OrderAndRender20000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return benchgen::runInApplication(argc, argv); }
