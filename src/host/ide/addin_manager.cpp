#include "host/ide/addin_manager.h"

#include <dlfcn.h>

#include <QFileInfo>

#include "platform/com/class_registry.h"
#include "platform/com/server_exports.h"
#include "platform/scripting/vb_error.h"
#include "platform/vbe/vbe.h"

namespace host {
namespace {

bool isLibraryPath(const QString& s) { return s.contains(u'/') || s.endsWith(QLatin1String(".so")); }

struct LibraryClass {
  QString progId;
  QUuid clsid;
  DllGetClassObjectFn getClassObject = nullptr;
};

// The first creatable class a library serves, read from its own type description.
std::optional<LibraryClass> libraryClass(const QString& path, QString* error) {
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NODELETE);
  if (!handle) {
    *error = QStringLiteral("add-in library %1 cannot be loaded: %2").arg(path, QString::fromLocal8Bit(dlerror()));
    return std::nullopt;
  }
  auto typeLib = reinterpret_cast<DllGetTypeLibraryFn>(dlsym(handle, com::kDllGetTypeLibrary));
  auto getClass = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, com::kDllGetClassObject));
  if (!typeLib || !getClass) {
    *error = QStringLiteral("%1 is not an add-in library (no class entry points)").arg(path);
    return std::nullopt;
  }
  const std::optional<com::TypeLibrary> lib = com::TypeLibrary::fromJson(QByteArray(typeLib()));
  if (!lib) {
    *error = QStringLiteral("%1 has a damaged type description").arg(path);
    return std::nullopt;
  }
  for (const com::TypeInfo& t : lib->types) {
    if (t.kind == com::TypeInfo::Kind::CoClass && t.creatable) return LibraryClass{lib->progId(t), t.guid, getClass};
  }
  *error = QStringLiteral("%1 serves no creatable class").arg(path);
  return std::nullopt;
}

}  // namespace

AddInManager::AddInManager(vbe::VBE* vbe, QObject* parent) : QObject(parent), vbe_(vbe) {
  QObject::connect(&vbe_->notifier(), &vbe::ChangeNotifier::addinConnectChanged, this,
                   &AddInManager::onConnectChanged);
}

AddInManager::~AddInManager() {
  // Whatever is still connected is told the host goes away; never leave an add-in holding a dead VBE.
  if (!loaded_.empty()) shutdown();
}

void AddInManager::discover() {
  QList<com::ClassEntry> classes;
  try {
    classes = com::ClassRegistry::classes();
  } catch (const vb::Error& e) {
    lastError_ = e.description();
    return;
  }
  for (const com::ClassEntry& c : classes) {
    if (c.progId.endsWith(QLatin1String(".Connect"), Qt::CaseInsensitive)) add(c.progId);
  }
}

vbe::AddIn* AddInManager::add(const QString& progIdOrPath, const QString& description) {
  QString progId = progIdOrPath;
  QString path;
  if (isLibraryPath(progIdOrPath)) {
    path = QFileInfo(progIdOrPath).absoluteFilePath();
    const std::optional<LibraryClass> lc = libraryClass(path, &lastError_);
    if (!lc) return nullptr;
    progId = lc->progId;
  }
  vbe::AddIn* a = nullptr;
  for (const auto& existing : vbe_->Addins()) {
    if (existing->ProgId().compare(progId, Qt::CaseInsensitive) == 0) a = existing.get();
  }
  // Listed by its library's name ("VyxAcs"), as an add-in's project names it, not by its class ("Connect").
  if (!a) a = vbe_->Addins().add(progId, description.isEmpty() ? progId.section(u'.', 0, 0) : description);
  if (!path.isEmpty()) paths_[progId.toLower()] = path;
  return a;
}

std::shared_ptr<com::ComObject> AddInManager::create(const QString& progIdOrPath) {
  if (!isLibraryPath(progIdOrPath)) return com::CreateObject(progIdOrPath);
  const std::optional<LibraryClass> lc = libraryClass(progIdOrPath, &lastError_);
  if (!lc) throw vb::Error(429, lastError_);
  com::ClassFactory* factory = nullptr;
  if (com::Failed(lc->getClassObject(lc->clsid, &factory)) || !factory) {
    throw vb::Error(429, QStringLiteral("%1 does not hand out its class %2").arg(progIdOrPath, lc->progId));
  }
  return factory->CreateInstance();
}

bool AddInManager::connect(const QString& progIdOrPath, int connectMode) {
  vbe::AddIn* a = add(progIdOrPath);
  return a && connect(a, connectMode);
}

bool AddInManager::connect(vbe::AddIn* addin, int connectMode) {
  if (!addin) return false;
  if (isConnected(addin)) return true;
  lastError_.clear();
  const auto known = paths_.find(addin->ProgId().toLower());
  const QString path = known == paths_.end() ? QString() : known->second;
  Loaded l;
  try {
    l.object = create(path.isEmpty() ? addin->ProgId() : path);
    l.ext = l.object ? static_cast<vbe::IDTExtensibility2*>(l.object->QueryInterface(vbe::IDTExtensibility2::kIID)) : nullptr;
    if (!l.ext) throw vb::Error(430, QStringLiteral("%1 is not an add-in (no connection interface)").arg(addin->ProgId()));
    loaded_[addin] = l;
    busy_ = true;
    addin->setConnect(true);
    busy_ = false;
    QVariantList custom;
    l.ext->OnConnection(vbe_, connectMode, addin, custom);
  } catch (const vb::Error& e) {
    busy_ = true;
    addin->setConnect(false);
    busy_ = false;
    loaded_.erase(addin);
    lastError_ = QStringLiteral("%1: %2").arg(addin->ProgId(), e.description());
    return false;
  } catch (const std::exception& e) {
    busy_ = true;
    addin->setConnect(false);
    busy_ = false;
    loaded_.erase(addin);
    lastError_ = QStringLiteral("%1: %2").arg(addin->ProgId(), QString::fromLocal8Bit(e.what()));
    return false;
  }
  emit connectionChanged(addin, true);
  return true;
}

void AddInManager::disconnect(vbe::AddIn* addin, int removeMode) {
  auto it = loaded_.find(addin);
  if (it == loaded_.end()) return;
  Loaded l = it->second;
  loaded_.erase(it);
  busy_ = true;
  addin->setConnect(false);
  busy_ = false;
  QVariantList custom;
  try {
    l.ext->OnDisconnection(removeMode, custom);
  } catch (const std::exception& e) {
    lastError_ = QStringLiteral("%1: %2").arg(addin->ProgId(), QString::fromLocal8Bit(e.what()));
  }
  emit connectionChanged(addin, false);
}

void AddInManager::startupComplete() {
  for (auto& [addin, l] : std::map<const vbe::AddIn*, Loaded>(loaded_)) {
    QVariantList custom;
    try {
      l.ext->OnStartupComplete(custom);
    } catch (const std::exception& e) {
      lastError_ = QString::fromLocal8Bit(e.what());
    }
  }
}

void AddInManager::shutdown() {
  const std::map<const vbe::AddIn*, Loaded> all = loaded_;
  for (const auto& [addin, l] : all) {
    QVariantList custom;
    try {
      l.ext->OnBeginShutdown(custom);
    } catch (const std::exception& e) {
      lastError_ = QString::fromLocal8Bit(e.what());
    }
  }
  for (const auto& [addin, l] : all) disconnect(const_cast<vbe::AddIn*>(addin), vbe::ext_dm_HostShutdown);
}

bool AddInManager::isConnected(const vbe::AddIn* addin) const { return loaded_.count(addin) > 0; }

void AddInManager::onConnectChanged(vbe::AddIn* addin, bool connected) {
  if (busy_) return;
  // The add-in (or a script) set Connect: load or unload it as the add-in manager would.
  if (connected && !isConnected(addin)) {
    connect(addin, vbe::ext_cm_AfterStartup);
  } else if (!connected && isConnected(addin)) {
    disconnect(addin, vbe::ext_dm_UserClosed);
  }
}

}  // namespace host
