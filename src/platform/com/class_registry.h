// The class registry: a file under the user's data folder (or the path in VYX_REGISTRY) that maps class
// identifiers and ProgIDs to the shared library serving the class, and creation of objects by either. Libraries
// are loaded once and never unloaded while the program runs.
//
// A library that serves classes exports (extern "C", see server_exports.h):
//   DllRegisterServer, DllUnregisterServer, DllGetClassObject, DllCanUnloadNow, DllGetTypeLibrary.
#pragma once

#include "platform/com/com_object.h"
#include "platform/com/com_types.h"
#include "platform/com/type_library.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace com {

struct ClassEntry {
  QUuid clsid;
  QString name;            // class name, "QuellClass"
  QString progId;          // "QuellVb6.QuellClass"
  QString server;          // absolute path of the shared library
  QString threadingModel;
  QUuid typeLib;
  QString version;         // type library version, "1.0"
};

class ClassRegistry {
 public:
  // VYX_REGISTRY when set, else <data folder>/vyx/class-registry.json.
  static QString path();

  // An absent registry file is an empty registry; an unreadable or damaged one raises vb::Error.
  static std::optional<ClassEntry> findClass(const QUuid& clsid);
  static std::optional<QUuid> classIdFromProgId(const QString& progId);  // ProgIDs compare without case
  static std::optional<TypeLibrary> typeLibrary(const QUuid& libid);
  static QList<ClassEntry> classes();

  // What a library's DllRegisterServer / DllUnregisterServer call. They leave a damaged registry file as it is
  // and fail; lastError() then says why.
  static HRESULT registerServer(const TypeLibrary& lib, const QString& libraryPath);
  static HRESULT unregisterServer(const TypeLibrary& lib);
  static QString lastError();
};

// The path of the shared library (or program) that holds the given address.
QString ModulePath(const void* addressInModule);

// Creates an object by ProgID or by class identifier text ("{...}"). Raises vb::Error 429 whose description names
// the class and says what is wrong: not registered, library missing or not loadable, entry point missing, class
// not served by the library, or creation failed.
std::shared_ptr<ComObject> CreateObject(const QString& classText);
std::shared_ptr<ComObject> CreateInstance(const QUuid& clsid);

// Loads a library and runs its DllRegisterServer (or DllUnregisterServer). On failure returns a failing HRESULT
// and the reason in *message.
HRESULT RegisterServerLibrary(const QString& libraryPath, bool unregister, QString* message);

}  // namespace com
