// The library's entry points, its type description and its class factories.
#include "diff/quell_vb6.h"

#include "diff/quell_class.h"
#include "diff/quell_class_v.h"
#include "diff/quell_interface.h"
#include "platform/com/class_registry.h"
#include "platform/com/server_exports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <memory>
#include <type_traits>

namespace QuellVb6 {

namespace {

using com::MethodInfo;
using com::ParamInfo;
using com::TypeInfo;
using com::VarType;

// The methods of both interfaces; `byteType` is the type of the byte parameters and results (Byte() or Variant).
QList<MethodInfo> methods(VarType byteType, VarType tableType) {
  // The two byte parameters take `byteType`, so one list serves both interfaces: CutBOM takes and
  // returns ByteArray for _QuellClass and Variant for _QuellClassV. Only `bytCode` and `bom` set
  // the first of the two flags.
  const ParamInfo bytCode{QStringLiteral("bytCode"), byteType, true, false, {}};
  const ParamInfo bom{QStringLiteral("BOM"), byteType, true, false, {}};
  const ParamInfo strUni{QStringLiteral("strUni"), VarType::String, false, false, {}};
  // Default values in this list repeat those of the C++ declarations in quell_interface.h (here
  // BOMflag = false, for Quell 5, 0 and 1); change both together.
  const ParamInfo bomFlag{QStringLiteral("BOMflag"), VarType::Bool, false, true, false};
  auto m = [](int id, const char* name, QList<ParamInfo> params, VarType result) {
    return MethodInfo{id, QString::fromLatin1(name), std::move(params), result};
  };
  // Each entry carries its dispatch identifier, the same one invokeQuellMember switches on, and
  // its parameters stand in the order in which that function reads its arguments by index. A
  // parameter moved here but not there would reach the wrong argument.
  return {
      m(DISPID_Quell, "Quell",
        {{QStringLiteral("strData0"), VarType::String, false, false, {}},
         {QStringLiteral("strData1"), VarType::String, false, false, {}},
         {QStringLiteral("blnNoSp"), VarType::Bool, false, true, false},
         {QStringLiteral("p1"), VarType::Long, false, true, 5},
         {QStringLiteral("p2"), VarType::Long, false, true, 0},
         {QStringLiteral("p3"), VarType::Long, false, true, 1},
         {QStringLiteral("file0"), VarType::String, false, true, QStringLiteral("file0PATH")},
         {QStringLiteral("file1"), VarType::String, false, true, QStringLiteral("file1PATH")}},
        tableType),
      m(DISPID_GetCodeName, "GetCodeName",
        {bytCode, {QStringLiteral("blnBin"), VarType::Bool, false, true, false}}, VarType::String),
      m(DISPID_UNICODE_To_VbUnicode, "UNICODE_To_VbUnicode", {bytCode}, VarType::String),
      m(DISPID_VbUnicode_To_UNICODE, "VbUnicode_To_UNICODE", {strUni, bomFlag}, byteType),
      m(DISPID_SJIS_To_VbUnicode, "SJIS_To_VbUnicode", {bytCode}, VarType::String),
      m(DISPID_VbUnicode_To_SJIS, "VbUnicode_To_SJIS", {strUni}, byteType),
      m(DISPID_JIS_To_VbUnicode, "JIS_To_VbUnicode", {bytCode}, VarType::String),
      m(DISPID_VbUnicode_To_JIS, "VbUnicode_To_JIS", {strUni}, byteType),
      m(DISPID_EUC_To_VbUnicode, "EUC_To_VbUnicode", {bytCode}, VarType::String),
      m(DISPID_VbUnicode_To_EUC, "VbUnicode_To_EUC", {strUni}, byteType),
      m(DISPID_UTF7_To_VbUnicode, "UTF7_To_VbUnicode", {bytCode}, VarType::String),
      m(DISPID_VbUnicode_To_UTF7, "VbUnicode_To_UTF7", {strUni}, byteType),
      m(DISPID_UTF8_To_VbUnicode, "UTF8_To_VbUnicode", {bytCode}, VarType::String),
      m(DISPID_VbUnicode_To_UTF8, "VbUnicode_To_UTF8", {strUni, bomFlag}, byteType),
      m(DISPID_CutBOM, "CutBOM", {bytCode, bom}, byteType),
      m(DISPID_AddBOM, "AddBOM", {bytCode, bom}, byteType),
  };
}

com::TypeLibrary buildTypeLibrary() {
  com::TypeLibrary lib;
  lib.libid = LIBID_QuellVb6;
  lib.name = QStringLiteral("QuellVb6");
  lib.major = 1;
  lib.minor = 0;
  lib.lcid = 0x0409;
  lib.fileVersion = QString::fromLatin1(kFileVersion);
  lib.selfRegistering = true;
  lib.threadingModel = QStringLiteral("Apartment");

  TypeInfo typed;
  typed.kind = TypeInfo::Kind::Interface;
  typed.guid = IID__QuellClass;
  typed.name = QStringLiteral("_QuellClass");
  typed.hidden = true;
  typed.dual = true;
  typed.methods = methods(VarType::ByteArray, VarType::StringArray2D);

  TypeInfo typedClass;
  typedClass.kind = TypeInfo::Kind::CoClass;
  typedClass.guid = CLSID_QuellClass;
  typedClass.name = QStringLiteral("QuellClass");
  typedClass.defaultInterface = IID__QuellClass;

  // Copied from `typed` to take over kind, hidden and dual; identifier, name and methods must then
  // all be replaced, or the two interfaces would share them.
  TypeInfo variant = typed;
  variant.guid = IID__QuellClassV;
  variant.name = QStringLiteral("_QuellClassV");
  variant.methods = methods(VarType::Variant, VarType::Variant);

  TypeInfo variantClass = typedClass;
  variantClass.guid = CLSID_QuellClassV;
  variantClass.name = QStringLiteral("QuellClassV");
  // Ties the class to its interface by identifier; left out, the copy would still name
  // _QuellClass.
  variantClass.defaultInterface = IID__QuellClassV;

  lib.types = {typed, typedClass, variant, variantClass};
  return lib;
}

// Marks this library's own code for ModulePath: a static object cannot be interposed by another library.
const int kModuleAnchor = 0;

}  // namespace

// Built on the first call and kept from then on, so the references that InterfaceInfo hands out
// into it stay valid.
const com::TypeLibrary& TypeLibrary() {
  static const com::TypeLibrary lib = buildTypeLibrary();
  return lib;
}

// `iid` must be one of the two interfaces listed in buildTypeLibrary; the assertion checks this
// only in builds that have assertions enabled.
const com::TypeInfo& InterfaceInfo(const QUuid& iid) {
  const com::TypeInfo* t = TypeLibrary().findInterface(iid);
  Q_ASSERT(t);
  return *t;
}

// One object count for the whole library: both class factories are built on it and DllCanUnloadNow
// asks it. As the factories call this while being constructed, the module is complete before them
// and destroyed after them.
com::ServerModule& Module() {
  static com::ServerModule module;
  return module;
}

TextDiffModule::MessagePump HostMessagePump() {
  QCoreApplication* app = QCoreApplication::instance();
  // An empty pump makes DiffTexts pass a null pointer on, so its yields cost one test each.
  if (!app || QThread::currentThread() != app->thread()) return {};
  // Clock and counter are held by shared pointers, so copies of the returned function keep one
  // common rhythm, and the lambda can change them without being mutable.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  auto calls = std::make_shared<unsigned>(0);
  return [clock, calls] {
    // The clock is read every 256 calls only: the pump is called once per line in the inner loops.
    if ((++*calls & 0xFF) != 0 || clock->elapsed() < 50) return;
    // Events handled here may start another comparison on this thread; WorkLease gives that one
    // storage of its own.
    QCoreApplication::processEvents();
    // Restarted after the events, so the time they took does not count towards the next 50 ms.
    clock->restart();
  };
}

}  // namespace QuellVb6

namespace {

com::SimpleClassFactory<QuellVb6::QuellClass>& typedFactory() {
  static com::SimpleClassFactory<QuellVb6::QuellClass> f(QuellVb6::Module());
  return f;
}

com::SimpleClassFactory<QuellVb6::QuellClassV>& variantFactory() {
  static com::SimpleClassFactory<QuellVb6::QuellClassV> f(QuellVb6::Module());
  return f;
}

}  // namespace

extern "C" {

Q_DECL_EXPORT com::HRESULT DllRegisterServer() {
  return com::ClassRegistry::registerServer(QuellVb6::TypeLibrary(),
                                            com::ModulePath(&QuellVb6::kModuleAnchor));
}

Q_DECL_EXPORT com::HRESULT DllUnregisterServer() {
  return com::ClassRegistry::unregisterServer(QuellVb6::TypeLibrary());
}

// Hands out a pointer to a static factory, which the caller must not delete. The result is cleared
// before the lookup, so an unknown class leaves it null.
Q_DECL_EXPORT com::HRESULT DllGetClassObject(const QUuid& clsid, com::ClassFactory** factory) {
  if (!factory) return com::E_POINTER;
  *factory = nullptr;
  if (clsid == QuellVb6::CLSID_QuellClass)
    *factory = &typedFactory();
  else if (clsid == QuellVb6::CLSID_QuellClassV)
    *factory = &variantFactory();
  else
    return com::CLASS_E_CLASSNOTAVAILABLE;
  return com::S_OK;
}

// In COM, S_FALSE is a success code too, so a caller has to compare with S_OK to learn that
// unloading is possible.
Q_DECL_EXPORT com::HRESULT DllCanUnloadNow() {
  return QuellVb6::Module().canUnloadNow() ? com::S_OK : com::S_FALSE;
}

Q_DECL_EXPORT const char* DllGetTypeLibrary() {
  // Static because the caller receives a bare pointer into these bytes; a local array would be
  // gone on return.
  static const QByteArray json = QuellVb6::TypeLibrary().toJson();
  return json.constData();
}

}  // extern "C"

// The entry points must keep the signatures the registry resolves them by.
static_assert(std::is_same_v<decltype(&DllRegisterServer), DllRegisterServerFn>);
// An extern "C" name carries no parameter types, so a lookup by name would still succeed after a
// signature change; these checks stop the build instead.
static_assert(std::is_same_v<decltype(&DllUnregisterServer), DllUnregisterServerFn>);
static_assert(std::is_same_v<decltype(&DllGetClassObject), DllGetClassObjectFn>);
static_assert(std::is_same_v<decltype(&DllCanUnloadNow), DllCanUnloadNowFn>);
static_assert(std::is_same_v<decltype(&DllGetTypeLibrary), DllGetTypeLibraryFn>);
