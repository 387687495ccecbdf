// The interface an add-in's connection class offers the host (through ComObject::QueryInterface with kIID): the
// host calls OnConnection when it loads the add-in, OnStartupComplete once the IDE is up, OnBeginShutdown when
// the IDE closes, and OnDisconnection when it unloads the add-in. Both sides speak it, so it belongs to the
// platform; header only, so an add-in library needs no link to the host.
#pragma once

#include <QUuid>
#include <QVariantList>

namespace vbe {

class VBE;
class AddIn;

// How the add-in came to be connected (OnConnection) or why it goes (OnDisconnection).
enum ConnectMode : int {
  ext_cm_AfterStartup = 0,  // loaded by the user from the add-in manager
  ext_cm_Startup = 1,       // loaded as the IDE started
  ext_cm_External = 2,
  ext_cm_CommandLine = 3,
};
enum DisconnectMode : int {
  ext_dm_HostShutdown = 0,
  ext_dm_UserClosed = 1,  // unloaded from the add-in manager or by the add-in itself
};

class IDTExtensibility2 {
 public:
  static inline const QUuid kIID{QStringLiteral("{B65AD801-ABAF-11D0-BB8B-00A0C90F2744}")};

  virtual ~IDTExtensibility2() = default;
  virtual void OnConnection(vbe::VBE* application, int connectMode, vbe::AddIn* addInInst, QVariantList& custom) = 0;
  virtual void OnDisconnection(int removeMode, QVariantList& custom) = 0;
  virtual void OnAddInsUpdate(QVariantList& custom) = 0;
  virtual void OnStartupComplete(QVariantList& custom) = 0;
  virtual void OnBeginShutdown(QVariantList& custom) = 0;
};

}  // namespace vbe
