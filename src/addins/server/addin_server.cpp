#include "addins/server/addin_server.h"

#include "connect/connect.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_object.h"
#include "platform/com/server_exports.h"
#include "platform/vbe/add_in_interface.h"

#include <memory>

namespace {

com::ServerModule g_module;

QString libraryPath() { return com::ModulePath(reinterpret_cast<const void*>(&addin::typeLibrary)); }

// The add-in object: the host's connection interface over the shared add-in class.
class AddinConnect : public com::ComObject, public vbe::IDTExtensibility2 {
 public:
  explicit AddinConnect(com::ServerModule* module) : com::ComObject(module) {}
  QUuid classId() const override { return addin::identity().classId; }
  QString className() const override { return QStringLiteral("Connect"); }
  const com::TypeInfo& dispatchInterface() const override {
    static const com::TypeInfo iface = addin::typeLibrary().types.first();
    return iface;
  }
  void* QueryInterface(const QUuid& iid) override {
    return iid == IDTExtensibility2::kIID ? static_cast<IDTExtensibility2*>(this) : nullptr;
  }

  void OnConnection(vbe::VBE* application, int connectMode, vbe::AddIn* addInInst, QVariantList&) override {
    addin::installFeatures();
    connect_ = std::make_unique<Connect>(addin::edition(), libraryPath());
    connect_->AddinInstance_OnConnection(application, connectMode, addInInst);
  }
  void OnDisconnection(int removeMode, QVariantList&) override {
    if (!connect_) return;
    connect_->AddinInstance_OnDisconnection(removeMode);
    connect_.reset();
  }
  void OnAddInsUpdate(QVariantList&) override {}
  void OnStartupComplete(QVariantList&) override {}
  void OnBeginShutdown(QVariantList&) override {
    if (connect_) connect_->AddinInstance_OnBeginShutdown();
  }

 protected:
  QVariant InvokeMethod(int, const QList<QVariant*>&) override { return {}; }

 private:
  std::unique_ptr<Connect> connect_;
};

com::SimpleClassFactory<AddinConnect> g_factory(g_module);

}  // namespace

namespace addin {

com::TypeLibrary typeLibrary() {
  const Identity& id = identity();
  return com::addInTypeLibrary(id.libId, id.name, id.classId, id.interfaceId);
}

}  // namespace addin

extern "C" {

__attribute__((visibility("default"))) com::HRESULT DllRegisterServer() {
  return com::ClassRegistry::registerServer(addin::typeLibrary(), libraryPath());
}

__attribute__((visibility("default"))) com::HRESULT DllUnregisterServer() {
  return com::ClassRegistry::unregisterServer(addin::typeLibrary());
}

__attribute__((visibility("default"))) com::HRESULT DllGetClassObject(const QUuid& clsid, com::ClassFactory** factory) {
  if (!factory) return com::E_POINTER;
  if (clsid != addin::identity().classId) return com::CLASS_E_CLASSNOTAVAILABLE;
  *factory = &g_factory;
  return com::S_OK;
}

__attribute__((visibility("default"))) com::HRESULT DllCanUnloadNow() {
  return g_module.canUnloadNow() ? com::S_OK : com::S_FALSE;
}

__attribute__((visibility("default"))) const char* DllGetTypeLibrary() {
  static const QByteArray json = addin::typeLibrary().toJson();
  return json.constData();
}
}
