// The snippet readers. The input's first byte chooses what the rest is: 0 a snippet folder (its files as in
// fuzz::splitFiles), checked for snippet files, listed level by level as the picker lists it and every snippet file
// read; 1 the snippet options file "DA-Snp.txt", loaded by both editions; 2 the VB6 snippet index, searched by
// the folder and title of its first line; 3 the VB6 snippet usage history, loaded and extended.
#include "fuzz_support.h"

#include "core/services/mod_main.h"
#include "core/services/snippet_options.h"
#include "features/snippets/snp_file.h"
#include "features/vb6snippet/snp_index.h"
#include "platform/scripting/path.h"
#include "platform/scripting/vb_error.h"

namespace {

void readFolder(const QString& folder, int depth) {
  if (depth > 8) return;
  for (const QString& sub : Mod_Snp::Get_Sub_Fdr(folder)) {
    const QString path = vb::path::Join(folder, sub);
    if (Mod_Snp::Chk_Snp_Fil(path)) readFolder(path, depth + 1);
  }
  for (const QString& file : Mod_Snp::Get_Fdr_Fil(folder)) {
    if (!Mod_Snp::Chk_Snp_Ext(file, true)) continue;
    const Mod_Snp::SnpRec rec = Mod_Snp::Get_CodeItem(vb::path::Join(folder, file));
    (void)Mod_Snp::Get_Snp_Nam(rec, file);
    for (int i = 0; i < rec.KeyCt; ++i) (void)Mod_Snp::Get_Key_Nam(rec.KeyWd[size_t(i)]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  using namespace Mod_Main;
  MMn_DatFd = fuzz::freshFolder(QStringLiteral("data"));
  MMn_SnpFd = fuzz::freshFolder(QStringLiteral("snippets"));
  MMn_SnpUs.clear();
  MMn_SnpCo.clear();
  MMn_SnpId.clear();
  try {
    switch (data[0] % 4) {
      case 0:
        for (const fuzz::InputFile& f : fuzz::splitFiles(input, QStringLiteral("A.snippet")))
          fuzz::writeFile(vb::path::Join(MMn_SnpFd, f.name), f.bytes);
        if (Mod_Snp::Chk_Snp_Fil(MMn_SnpFd)) readFolder(MMn_SnpFd, 0);
        break;
      case 1:
        fuzz::writeFile(Mod_Snp::Snp_Opt_Path(), input);
        Mod_Snp::Lod_Snp_Opt();
        (void)vb6snp::Lod_Snp_Opt();
        break;
      case 2: {
        fuzz::writeFile(vb6snp::Snp_Idx_Path(), input);
        const QString first = vb6snp::Rd_Snp_Fil(vb6snp::Snp_Idx_Path()).section(QStringLiteral("\r\n"), 0, 0);
        const vb6snp::SnpRec r = vb6snp::Set_Snp_Dtl(first);
        for (const QString& line : vb6snp::Src_Snp_INfo(r.SnpPt.left(r.SnpPt.size() / 2),
                                                         vb6snp::Get_Src_KWd(r.SnpTl.left(16)))) {
          (void)vb6snp::Get_Snp_Mrk(vb6snp::Set_Snp_Dtl(line).SnpCd);
          (void)vb6snp::Snp_Key(line);
        }
        break;
      }
      default: {
        fuzz::writeFile(vb6snp::Snp_Hst_Path(), input);
        QStringList history = vb6snp::Lod_Snp_Hst();
        vb6snp::Add_Snp_Hst(history, history.value(history.size() / 2));
        break;
      }
    }
  } catch (const vb::Error&) {
  }
  return 0;
}
