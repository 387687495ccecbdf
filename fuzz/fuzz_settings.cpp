// The settings image reader: the input's first byte chooses the build (Access or VB6), the next 7168 bytes are the
// settings image (cut or padded with zero bytes; some inputs keep their own wrong size), anything after them the
// boilerplate list. Both are loaded, every field of both records is read by its type, and the image is written
// back.
#include "fuzz_support.h"

#include "core/services/mod_main.h"
#include "core/store/mod_sysinf.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"

#include <QDir>

namespace {

template <class Rec>
void readAll(const store::Record<Rec>& r) {
  using L = store::RecordLayout<Rec>;
  for (int id = 0; id < L::count(); ++id) {
    if (!r.has(id)) continue;
    const store::FieldDef& f = store::Record<Rec>::def(id);
    switch (f.type) {
      case store::FieldType::Byte:
        for (int i = 0; i < f.count; ++i) (void)r.get(store::Field<Rec, store::FieldType::Byte>{id}, i);
        break;
      case store::FieldType::Long:
        for (int i = 0; i < f.count; ++i) (void)r.get(store::Field<Rec, store::FieldType::Long>{id}, i);
        break;
      case store::FieldType::Single:
        for (int i = 0; i < f.count; ++i) (void)r.get(store::Field<Rec, store::FieldType::Single>{id}, i);
        break;
      case store::FieldType::Text:
        (void)r.get(store::Field<Rec, store::FieldType::Text>{id});
        (void)r.raw(store::Field<Rec, store::FieldType::Text>{id});
        break;
      case store::FieldType::Font: (void)r.get(store::Field<Rec, store::FieldType::Font>{id}); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  const QString root = fuzz::freshFolder(QStringLiteral("settings"));
  Mod_SysInf::reset();
  Mod_Main::reset();
  Mod_Main::MMn_DatFd = root + QStringLiteral("/data");
  QDir().mkpath(Mod_Main::MMn_DatFd);
  QDir().mkpath(root + QStringLiteral("/fonts"));
  Mod_SysInf::Env = {};
  Mod_SysInf::Env.build = (data[0] & 1) ? store::Build::Vb6 : store::Build::Acs;
  Mod_SysInf::Env.fontsFolder = root + QStringLiteral("/fonts");
  Mod_SysInf::Env.hostVersion = 16;
  QByteArray image = input.left(Mod_SysInf::kImageSize);
  // Mostly a whole image; now and then one of the size the input has.
  if ((data[0] & 2) == 0) image.append(QByteArray(Mod_SysInf::kImageSize - image.size(), '\0'));
  fuzz::writeFile(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Sys.KJX"), image);
  fuzz::writeFile(Mod_Main::MMn_DatFd + QStringLiteral("/DA-Sta.KJX"), input.mid(Mod_SysInf::kImageSize));
  try {
    Mod_SysInf::Lod_SysInf();
    readAll(Mod_SysInf::SysInf);
    readAll(Mod_SysInf::SysPth);
    Mod_SysInf::SysPth.set(store::SP::StaFdr, Mod_Main::MMn_DatFd + u'/');
    Mod_SysInf::Lod_State();
    Mod_SysInf::Upd_State();
    Mod_SysInf::Upd_SysInf();
  } catch (const vb::Error&) {
  }
  vb::PlaceTrail::clear();
  Mod_SysInf::reset();
  return 0;
}
