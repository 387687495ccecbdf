// The description a library gives of its classes and interfaces (names, dispatch identifiers in slot order,
// parameters with their defaults): what a type library holds, kept as JSON in the library and in the registry.
#pragma once

#include "platform/com/com_types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>

namespace com {

// The kinds of value a method takes or returns.
enum class VarType {
  Empty,           // no result
  Bool,
  Long,            // 32-bit integer
  String,
  ByteArray,       // Byte() -> QByteArray
  Variant,         // anything a QVariant holds
  StringArray2D,   // String(,) -> com::StringArray2D
};

QString VarTypeName(VarType t);
std::optional<VarType> VarTypeFromName(const QString& name);

struct ParamInfo {
  QString name;
  VarType type = VarType::Variant;
  bool byRef = false;
  bool optional = false;
  QVariant defaultValue;  // meaningful when optional
};

struct MethodInfo {
  int dispId = 0;
  QString name;
  QList<ParamInfo> params;
  VarType result = VarType::Empty;

  int requiredCount() const;
};

struct TypeInfo {
  enum class Kind { Interface, CoClass };
  Kind kind = Kind::Interface;
  QUuid guid;
  QString name;
  // Interfaces
  bool hidden = false;
  bool dual = false;
  QList<MethodInfo> methods;  // slot order
  // Classes
  QUuid defaultInterface;
  bool creatable = true;

  const MethodInfo* findMethod(const QString& name) const;  // names compare without case, as late binding does
  const MethodInfo* findMethod(int dispId) const;
};

struct TypeLibrary {
  QUuid libid;
  QString name;
  int major = 1;
  int minor = 0;
  int lcid = 0x0409;
  QString fileVersion;                       // the library file's version, "1.1.0.1"
  bool selfRegistering = true;
  QString threadingModel = QStringLiteral("Apartment");
  QList<TypeInfo> types;                     // in declaration order

  const TypeInfo* findClass(const QUuid& clsid) const;
  const TypeInfo* findClassByName(const QString& name) const;
  const TypeInfo* findInterface(const QUuid& iid) const;
  QString progId(const TypeInfo& coClass) const { return name + QLatin1Char('.') + coClass.name; }
  QString versionText() const { return QStringLiteral("%1.%2").arg(major).arg(minor); }

  QByteArray toJson() const;
  static std::optional<TypeLibrary> fromJson(const QByteArray& json);
};

// The description of a library serving one class "Connect" with its default interface "_Connect", as an
// add-in library has.
TypeLibrary addInTypeLibrary(const QUuid& libid, const QString& name, const QUuid& classId, const QUuid& interfaceId);

}  // namespace com
