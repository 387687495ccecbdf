#include "addins/acs/acs_addin.h"

#include "core/connect/connect.h"
#include "platform/vbe/add_in_interface.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_object.h"
#include "platform/com/server_exports.h"

#include <memory>

namespace {

const QUuid kLibId{QStringLiteral("{CC748A34-58B0-460A-86EB-3A3F96DC8563}")};
const QUuid kClassId{QStringLiteral("{B0687642-1606-4209-8661-DEDAF4F1DCF2}")};
const QUuid kInterfaceId{QStringLiteral("{E65854FF-8966-4739-A1D7-C4541836806B}")};

com::ServerModule g_module;

QString libraryPath() { return com::ModulePath(reinterpret_cast<const void*>(&acs::typeLibrary)); }

// The add-in object: the host's connection interface over the shared add-in class.
class AcsConnect : public com::ComObject, public vbe::IDTExtensibility2 {
 public:
  explicit AcsConnect(com::ServerModule* module) : com::ComObject(module) {}
  QUuid classId() const override { return kClassId; }
  QString className() const override { return QStringLiteral("Connect"); }
  const com::TypeInfo& dispatchInterface() const override {
    static const com::TypeInfo iface = acs::typeLibrary().types.first();
    return iface;
  }
  void* QueryInterface(const QUuid& iid) override {
    return iid == IDTExtensibility2::kIID ? static_cast<IDTExtensibility2*>(this) : nullptr;
  }

  void OnConnection(vbe::VBE* application, int connectMode, vbe::AddIn* addInInst, QVariantList&) override {
    acs::installFeatures();
    connect_ = std::make_unique<Connect>(Con_Acs_Edition(), libraryPath());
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

com::SimpleClassFactory<AcsConnect> g_factory(g_module);

}  // namespace

namespace acs {

com::TypeLibrary typeLibrary() { return com::addInTypeLibrary(kLibId, QStringLiteral("VyxAcs"), kClassId, kInterfaceId); }

}  // namespace acs

extern "C" {

__attribute__((visibility("default"))) com::HRESULT DllRegisterServer() {
  return com::ClassRegistry::registerServer(acs::typeLibrary(), libraryPath());
}

__attribute__((visibility("default"))) com::HRESULT DllUnregisterServer() {
  return com::ClassRegistry::unregisterServer(acs::typeLibrary());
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
  static const QByteArray json = acs::typeLibrary().toJson();
  return json.constData();
}
}
