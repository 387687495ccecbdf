// A minimal add-in for the host's add-in manager tests: it registers one connection class and notes every call the
// host makes in the application's "vyxTestAddinLog" property.
#include <QCoreApplication>
#include <QStringList>

#include "platform/vbe/add_in_interface.h"
#include "platform/com/class_registry.h"
#include "platform/com/server_exports.h"
#include "platform/vbe/vbe.h"

namespace {

const QUuid kLibId{QStringLiteral("{6E3D2A10-5B1C-4C1E-9A51-2F1D0C7B9A01}")};
const QUuid kClassId{QStringLiteral("{6E3D2A10-5B1C-4C1E-9A51-2F1D0C7B9A02}")};
const QUuid kInterfaceId{QStringLiteral("{6E3D2A10-5B1C-4C1E-9A51-2F1D0C7B9A03}")};

com::TypeLibrary typeLibrary() { return com::addInTypeLibrary(kLibId, QStringLiteral("VyxTestAddin"), kClassId, kInterfaceId); }

void note(const QString& text) {
  QStringList log = qApp->property("vyxTestAddinLog").toStringList();
  log << text;
  qApp->setProperty("vyxTestAddinLog", log);
}

com::ServerModule g_module;

class Connect : public com::ComObject, public vbe::IDTExtensibility2 {
 public:
  explicit Connect(com::ServerModule* module) : com::ComObject(module) {}
  QUuid classId() const override { return kClassId; }
  QString className() const override { return QStringLiteral("Connect"); }
  const com::TypeInfo& dispatchInterface() const override {
    static const com::TypeInfo iface = typeLibrary().types.first();
    return iface;
  }
  void* QueryInterface(const QUuid& iid) override {
    return iid == IDTExtensibility2::kIID ? static_cast<IDTExtensibility2*>(this) : nullptr;
  }
  void OnConnection(vbe::VBE* application, int connectMode, vbe::AddIn* addInInst, QVariantList&) override {
    vbe_ = application;
    addIn_ = addInInst;
    note(QStringLiteral("OnConnection %1 %2 %3").arg(connectMode).arg(addInInst->ProgId(), application->Version()));
  }
  void OnDisconnection(int removeMode, QVariantList&) override {
    note(QStringLiteral("OnDisconnection %1").arg(removeMode));
  }
  void OnAddInsUpdate(QVariantList&) override { note(QStringLiteral("OnAddInsUpdate")); }
  void OnStartupComplete(QVariantList&) override { note(QStringLiteral("OnStartupComplete")); }
  void OnBeginShutdown(QVariantList&) override { note(QStringLiteral("OnBeginShutdown")); }

 protected:
  QVariant InvokeMethod(int, const QList<QVariant*>&) override { return {}; }

 private:
  vbe::VBE* vbe_ = nullptr;
  vbe::AddIn* addIn_ = nullptr;
};

com::SimpleClassFactory<Connect> g_factory(g_module);

}  // namespace

extern "C" {

__attribute__((visibility("default"))) com::HRESULT DllRegisterServer() {
  return com::ClassRegistry::registerServer(typeLibrary(), com::ModulePath(reinterpret_cast<const void*>(&note)));
}

__attribute__((visibility("default"))) com::HRESULT DllUnregisterServer() {
  return com::ClassRegistry::unregisterServer(typeLibrary());
}

__attribute__((visibility("default"))) com::HRESULT DllGetClassObject(const QUuid& clsid, com::ClassFactory** factory) {
  if (!factory) return com::E_POINTER;
  if (clsid != kClassId) return com::CLASS_E_CLASSNOTAVAILABLE;
  *factory = &g_factory;
  return com::S_OK;
}

__attribute__((visibility("default"))) com::HRESULT DllCanUnloadNow() {
  return g_module.canUnloadNow() ? com::S_OK : com::S_FALSE;
}

__attribute__((visibility("default"))) const char* DllGetTypeLibrary() {
  static const QByteArray json = typeLibrary().toJson();
  return json.constData();
}
}
