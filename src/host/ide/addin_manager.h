// The add-in manager: finds add-ins in the class registry (or takes a library by path), creates their connection
// object, and calls OnConnection / OnBeginShutdown / OnDisconnection at the right moments. Setting AddIn::Connect
// from the add-in itself (its unload timer) unloads it the same way.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "platform/vbe/add_in_interface.h"

namespace com {
class ComObject;
}
namespace vbe {
class AddIn;
class VBE;
}  // namespace vbe

namespace host {

class AddInManager : public QObject {
  Q_OBJECT
 public:
  explicit AddInManager(vbe::VBE* vbe, QObject* parent = nullptr);
  ~AddInManager() override;

  // Lists every class of the registry whose ProgID ends in ".Connect" (the add-in convention) in VBE::Addins.
  void discover();
  // Lists one add-in (a ProgID, or the path of a library serving one add-in class); returns its entry.
  vbe::AddIn* add(const QString& progIdOrPath, const QString& description = QString());

  // Creates the add-in's object and calls OnConnection. False with lastError() set when it cannot be loaded.
  bool connect(vbe::AddIn* addin, int connectMode = vbe::ext_cm_AfterStartup);
  bool connect(const QString& progIdOrPath, int connectMode = vbe::ext_cm_AfterStartup);
  // Calls OnDisconnection and lets go of the object.
  void disconnect(vbe::AddIn* addin, int removeMode = vbe::ext_dm_UserClosed);
  // The IDE is up: OnStartupComplete to every connected add-in.
  void startupComplete();
  // The IDE closes: OnBeginShutdown to all, then OnDisconnection(vbe::ext_dm_HostShutdown) to each.
  void shutdown();

  bool isConnected(const vbe::AddIn* addin) const;
  QString lastError() const { return lastError_; }

 signals:
  void connectionChanged(vbe::AddIn* addin, bool connected);

 private:
  struct Loaded {
    std::shared_ptr<com::ComObject> object;
    vbe::IDTExtensibility2* ext = nullptr;
  };
  std::shared_ptr<com::ComObject> create(const QString& progIdOrPath);
  void onConnectChanged(vbe::AddIn* addin, bool connected);

  vbe::VBE* vbe_;
  std::map<const vbe::AddIn*, Loaded> loaded_;
  std::map<QString, QString> paths_;  // lower-case ProgID -> library given by path
  QString lastError_;
  bool busy_ = false;
};

}  // namespace host
