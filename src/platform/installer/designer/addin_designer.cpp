// The add-in designer run time: the type library that describes the connection interface an add-in class
// implements. It serves no class of its own; registering it puts its library entry in the class registry.
#include "platform/com/class_registry.h"
#include "platform/com/server_exports.h"

#include <type_traits>

namespace {

const QUuid kLibId(QStringLiteral("{F4F63977-3B47-44C5-B5D1-A6962FE5ACAA}"));
const QUuid kIidExtensibility(QStringLiteral("{5475E5FD-A66C-479E-845D-EA75C92A7EE6}"));

const com::TypeLibrary& typeLibrary() {
  static const com::TypeLibrary lib = [] {
    using com::ParamInfo;
    using com::VarType;
    const ParamInfo custom{QStringLiteral("custom"), VarType::Variant, true, false, {}};
    com::TypeInfo ext;
    ext.kind = com::TypeInfo::Kind::Interface;
    ext.guid = kIidExtensibility;
    ext.name = QStringLiteral("_IDTExtensibility2");
    ext.dual = true;
    ext.methods = {
        {1, QStringLiteral("OnConnection"),
         {{QStringLiteral("Application"), VarType::Variant, false, false, {}},
          {QStringLiteral("ConnectMode"), VarType::Long, false, false, {}},
          {QStringLiteral("AddInInst"), VarType::Variant, false, false, {}},
          custom},
         VarType::Empty},
        {2, QStringLiteral("OnDisconnection"),
         {{QStringLiteral("RemoveMode"), VarType::Long, false, false, {}}, custom}, VarType::Empty},
        {3, QStringLiteral("OnAddInsUpdate"), {custom}, VarType::Empty},
        {4, QStringLiteral("OnStartupComplete"), {custom}, VarType::Empty},
        {5, QStringLiteral("OnBeginShutdown"), {custom}, VarType::Empty},
    };
    com::TypeLibrary l;
    l.libid = kLibId;
    l.name = QStringLiteral("AddInDesignerObjects");
    l.fileVersion = QStringLiteral("6.0.0.1");
    l.types = {ext};
    return l;
  }();
  return lib;
}

const int kModuleAnchor = 0;

}  // namespace

extern "C" {

Q_DECL_EXPORT com::HRESULT DllRegisterServer() {
  return com::ClassRegistry::registerServer(typeLibrary(), com::ModulePath(&kModuleAnchor));
}

Q_DECL_EXPORT com::HRESULT DllUnregisterServer() { return com::ClassRegistry::unregisterServer(typeLibrary()); }

Q_DECL_EXPORT com::HRESULT DllGetClassObject(const QUuid&, com::ClassFactory** factory) {
  if (!factory) return com::E_POINTER;
  *factory = nullptr;
  return com::CLASS_E_CLASSNOTAVAILABLE;
}

Q_DECL_EXPORT com::HRESULT DllCanUnloadNow() { return com::S_OK; }

Q_DECL_EXPORT const char* DllGetTypeLibrary() {
  static const QByteArray json = typeLibrary().toJson();
  return json.constData();
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&DllRegisterServer), DllRegisterServerFn>);
static_assert(std::is_same_v<decltype(&DllGetClassObject), DllGetClassObjectFn>);
static_assert(std::is_same_v<decltype(&DllGetTypeLibrary), DllGetTypeLibraryFn>);
