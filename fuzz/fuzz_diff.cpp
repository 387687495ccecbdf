// The line-diff library's encoding detection and conversions: the input's code is judged, the input is decoded
// from every character set the library converts, and each text is encoded back into every set.
#include "fuzz_support.h"

#include "diff/char_set_stream.h"
#include "diff/mod_ados.h"
#include "diff/mod_judg.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    (void)modJUDG::JudgeCode(bytes, true);
    (void)modJUDG::JudgeCode(bytes, false);
  } catch (const vb::Error&) {
  }
  QList<QString> texts;
  try {
    texts << modADOS::SJIS_To_VbUnicode(bytes) << modADOS::JIS_To_VbUnicode(bytes)
          << modADOS::EUC_To_VbUnicode(bytes) << modADOS::UTF7_To_VbUnicode(bytes)
          << modADOS::UTF8_To_VbUnicode(bytes) << modADOS::UNICODE_To_VbUnicode(bytes);
  } catch (const vb::Error&) {
  }
  // The raw bytes as UTF-16 units too, lone surrogates and all.
  texts << QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
  for (const QString& t : texts) {
    try {
      (void)modADOS::VbUnicode_To_SJIS(t);
      (void)modADOS::VbUnicode_To_JIS(t);
      (void)modADOS::VbUnicode_To_EUC(t);
      (void)modADOS::VbUnicode_To_UTF7(t);
      (void)modADOS::VbUnicode_To_UTF8(t, true);
      (void)modADOS::VbUnicode_To_UNICODE(t, true);
    } catch (const vb::Error&) {
    }
    for (QChar c : t) (void)CharSetStream::HasCp932Form(c.unicode());
  }
  (void)modADOS::CutBOM(bytes, modADOS::kBomUtf8);
  (void)modADOS::CutBOM(bytes, modADOS::kBomUtf16le);
  vb::PlaceTrail::clear();
  return 0;
}
