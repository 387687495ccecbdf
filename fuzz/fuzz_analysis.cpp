// The analysis passes over one module text: the input (its first byte chooses standard module, class or form
// module; the rest is UTF-8) goes into a project beside a fixed module that calls into it, the whole analysis
// runs, and the definition tables of each of its members are listed.
#include "fuzz_support.h"

#include "core/analysis/mod_ref.h"
#include "core/services/mod_main.h"
#include "core/services/ref_registers.h"
#include "core/services/srv_links.h"
#include "platform/scripting/place_guard.h"
#include "platform/scripting/vb_error.h"
#include "support/project/test_project.h"

namespace {

// Split on single spaces into a set, so each piece except the last must end in a space: without it
// "Next" and "Not" would join into one word. Repeated words such as Integer collapse in the set.
const char* const kKeywords =
    "As Boolean ByRef ByVal Call Case Const Currency Date Declare Dim Do Double Each Else ElseIf End Enum Erase "
    "Error Event Exit False For Friend Function Get GoTo If In Integer Is Let Lib Like Long Loop Me Mod New Next "
    "Not Nothing Object On Optional Or ParamArray Preserve Private Property Public ReDim Resume Select Set Single "
    "Static Step String Sub Then To True Type Until Variant Wend While With WithEvents And Xor Print Open Close "
    "Debug Integer Byte Rem Option Explicit Compare Binary Text Base Module";

// Calls the fuzzed module in each shape it can take: as a class (New Fuzz), a standard module
// (Fuzz.Main) and a form (Form_Fuzz). One input supplies only one of these, so the other calls
// refer to something the project lacks. The names must match those given to the fuzzed module
// below.
const char* const kCaller =
    "Option Explicit\r\n"
    "Public gTotal As Long\r\n"
    "Public Sub Drive()\r\n"
    "  Dim o As New Fuzz\r\n"
    "  With o\r\n"
    "    .Run 1, \"a\"\r\n"
    "  End With\r\n"
    "  Fuzz.Main\r\n"
    "  Call Form_Fuzz.Show(gTotal)\r\n"
    "End Sub\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const QStringList words = QString::fromLatin1(kKeywords).split(u' ');
  // The analysis keeps its state in globals that outlive a call, so they are reset first;
  // otherwise a result would depend on the inputs run before it.
  Mod_Main::reset();
  Mod_Ref::srv_reset();
  Srv_Links::srv_reset();
  Mod_Ref::reset();
  Mod_Main::MMn_HstKd = QStringLiteral("Access");
  Mod_Ref::MRf_KWdBn = QSet<QString>(words.begin(), words.end());

  // For example, a first byte of 65 gives 65 % 3 = 2, a form module. A one-byte input leaves an
  // empty text.
  const int kind = data[0] % 3;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  const testproject::Module fuzzed =
      kind == 0   ? testproject::Module{QStringLiteral("Fuzz"), vbe::vbext_ct_StdModule, text}
      : kind == 1 ? testproject::Module{QStringLiteral("Fuzz"), vbe::vbext_ct_ClassModule, text}
                  : testproject::Module{QStringLiteral("Form_Fuzz"), vbe::vbext_ct_Document, text};
  auto vbe = testproject::make({fuzzed, {QStringLiteral("Caller"), vbe::vbext_ct_StdModule, QString::fromLatin1(kCaller)}});
  Mod_Main::MMn_VBEOb = vbe.get();
  try {
    Get_Pgm_Inf(false);
    if (const Mod_Ref::MdlEnt* e = Mod_Ref::MRf_MdlCl.find(fuzzed.name)) {
      // The keys are copied first, so the loop does not walk e->Mem while Set_Def_Tbl runs.
      QStringList members;
      for (const auto& m : e->Mem) members << m.key;
      for (const QString& member : members) {
        // Set_Def_Tbl receives neither module nor member as an argument; both are set here before
        // each call. Its errors are caught per member, so one failure does not end the listing.
        Mod_Ref::MRf_MdlNm = fuzzed.name;
        Mod_Ref::MRf_MemNm = member;
        QStringList table;
        try {
          Mod_Ref::Set_Def_Tbl(table, 1, false);
        } catch (const vb::Error&) {
        }
      }
      (void)Mod_Ref::Get_Mdl_Cod(fuzzed.name);
    }
  } catch (const vb::Error&) {
  }
  vb::PlaceTrail::clear();
  Mod_Ref::reset();
  Srv_Links::srv_reset();
  // The global is a bare pointer to an object that the local vbe owns, so it is cleared before
  // that object goes.
  Mod_Main::MMn_VBEOb = nullptr;
  return 0;
}
