/*
 * Turns type libraries into JSON and back, and finds classes, interfaces and methods in them.
 * Writing and reading mirror each other: a key or type name changed on one side must change on the
 * other, or stored descriptions stop loading. Reading is all or nothing, so one bad type or method
 * rejects the whole library. The find methods return pointers into the library's own lists, which
 * hold only while those lists stay unchanged.
 */
#include "platform/com/type_library.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace com {

QString GuidText(const QUuid& id) { return id.toString(QUuid::WithBraces).toUpper(); }

std::optional<QUuid> ParseGuid(const QString& text) {
  const QString t = text.trimmed();
  // Bare text gets both braces here. QUuid::fromString gives a null id for malformed text, so the
  // one test below turns away bad text and the null GUID together.
  const QUuid id = QUuid::fromString(t.startsWith(QLatin1Char('{')) ? t : QLatin1Char('{') + t + QLatin1Char('}'));
  if (id.isNull()) return std::nullopt;
  return id;
}

namespace {

struct TypeName {
  VarType type;
  const char* name;
};
// Read in both directions, by VarTypeName and VarTypeFromName. A VarType without a row here is
// written as an empty name, which then fails to load.
constexpr TypeName kTypeNames[] = {
    {VarType::Empty, "Empty"},          {VarType::Bool, "Boolean"},      {VarType::Long, "Long"},
    {VarType::String, "String"},        {VarType::ByteArray, "Byte()"},  {VarType::Variant, "Variant"},
    {VarType::StringArray2D, "String(,)"},
};

QJsonValue defaultToJson(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::QString: return v.toString();
    // Any other type is stored as JSON null and comes back as an invalid QVariant.
    default: return QJsonValue();
  }
}

// The declared type picks the conversion because a JSON number does not say which integer type it
// was. ComObject::Invoke passes defaults on without converting them, so a Long has to come back as
// an int here. toInt gives 0 for a number that is not whole, such as 2.5.
QVariant defaultFromJson(const QJsonValue& v, VarType type) {
  // Without this test a Long parameter with no stored default would get 0, and a Boolean false,
  // instead of an empty value.
  if (v.isNull() || v.isUndefined()) return {};
  switch (type) {
    case VarType::Bool: return v.toBool();
    case VarType::Long: return v.toInt();
    case VarType::String: return v.toString();
    default: return v.toVariant();
  }
}

QJsonObject methodToJson(const MethodInfo& m) {
  QJsonArray params;
  for (const ParamInfo& p : m.params) {
    QJsonObject o{{"name", p.name}, {"type", VarTypeName(p.type)}};
    // The flags are written only when set; methodFromJson reads an absent one as false.
    if (p.byRef) o.insert("byRef", true);
    if (p.optional) {
      o.insert("optional", true);
      o.insert("default", defaultToJson(p.defaultValue));
    }
    params.append(o);
  }
  return QJsonObject{{"dispId", m.dispId}, {"name", m.name}, {"result", VarTypeName(m.result)}, {"params", params}};
}

// Needs a method name and known type names for the result and each parameter. A missing dispId is
// let through as 0, and a missing parameter name as empty text.
std::optional<MethodInfo> methodFromJson(const QJsonObject& o) {
  MethodInfo m;
  m.dispId = o.value("dispId").toInt();
  m.name = o.value("name").toString();
  const auto result = VarTypeFromName(o.value("result").toString());
  if (m.name.isEmpty() || !result) return std::nullopt;
  m.result = *result;
  for (const QJsonValue& pv : o.value("params").toArray()) {
    const QJsonObject po = pv.toObject();
    ParamInfo p;
    p.name = po.value("name").toString();
    const auto type = VarTypeFromName(po.value("type").toString());
    if (!type) return std::nullopt;
    p.type = *type;
    p.byRef = po.value("byRef").toBool();
    p.optional = po.value("optional").toBool();
    if (p.optional) p.defaultValue = defaultFromJson(po.value("default"), p.type);
    m.params.append(p);
  }
  return m;
}

}  // namespace

QString VarTypeName(VarType t) {
  for (const TypeName& n : kTypeNames)
    if (n.type == t) return QString::fromLatin1(n.name);
  return {};
}

std::optional<VarType> VarTypeFromName(const QString& name) {
  for (const TypeName& n : kTypeNames)
    if (name == QLatin1String(n.name)) return n.type;
  return std::nullopt;
}

// Counts the parameters not marked optional, wherever they stand in the list.
int MethodInfo::requiredCount() const {
  int n = 0;
  for (const ParamInfo& p : params)
    if (!p.optional) ++n;
  return n;
}

// Ignores case, so names differing only in case cannot be told apart: the first one listed wins.
const MethodInfo* TypeInfo::findMethod(const QString& methodName) const {
  for (const MethodInfo& m : methods)
    if (m.name.compare(methodName, Qt::CaseInsensitive) == 0) return &m;
  return nullptr;
}

const MethodInfo* TypeInfo::findMethod(int dispId) const {
  for (const MethodInfo& m : methods)
    if (m.dispId == dispId) return &m;
  return nullptr;
}

// Builds a library of one interface and one class, tied together by interfaceId, which is both the
// interface's guid and the class's default interface. The interface gets no methods, and fields
// not set here keep their declared defaults.
TypeLibrary addInTypeLibrary(const QUuid& libid, const QString& name, const QUuid& classId, const QUuid& interfaceId) {
  TypeLibrary lib;
  lib.libid = libid;
  lib.name = name;
  TypeInfo iface;
  iface.kind = TypeInfo::Kind::Interface;
  iface.guid = interfaceId;
  iface.name = QStringLiteral("_Connect");
  TypeInfo cls;
  cls.kind = TypeInfo::Kind::CoClass;
  cls.guid = classId;
  cls.name = QStringLiteral("Connect");
  cls.defaultInterface = interfaceId;
  lib.types = {iface, cls};
  return lib;
}

const TypeInfo* TypeLibrary::findClass(const QUuid& clsid) const {
  // The kind is tested as well as the identifier, so an interface's GUID never finds a class.
  for (const TypeInfo& t : types)
    if (t.kind == TypeInfo::Kind::CoClass && t.guid == clsid) return &t;
  return nullptr;
}

const TypeInfo* TypeLibrary::findClassByName(const QString& className) const {
  for (const TypeInfo& t : types)
    if (t.kind == TypeInfo::Kind::CoClass && t.name.compare(className, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

const TypeInfo* TypeLibrary::findInterface(const QUuid& iid) const {
  for (const TypeInfo& t : types)
    if (t.kind == TypeInfo::Kind::Interface && t.guid == iid) return &t;
  return nullptr;
}

QByteArray TypeLibrary::toJson() const {
  QJsonArray typeArray;
  for (const TypeInfo& t : types) {
    QJsonObject o{{"kind", t.kind == TypeInfo::Kind::Interface ? "interface" : "coclass"},
                  {"guid", GuidText(t.guid)},
                  {"name", t.name}};
    // Interfaces and classes carry different keys after the three common ones; fromJson branches
    // on kind in the same way.
    if (t.kind == TypeInfo::Kind::Interface) {
      o.insert("hidden", t.hidden);
      o.insert("dual", t.dual);
      QJsonArray methodArray;
      for (const MethodInfo& m : t.methods) methodArray.append(methodToJson(m));
      o.insert("methods", methodArray);
    } else {
      o.insert("defaultInterface", GuidText(t.defaultInterface));
      o.insert("creatable", t.creatable);
    }
    typeArray.append(o);
  }
  const QJsonObject root{{"libid", GuidText(libid)},
                         {"name", name},
                         {"version", versionText()},
                         {"lcid", lcid},
                         {"fileVersion", fileVersion},
                         {"selfRegistering", selfRegistering},
                         {"threadingModel", threadingModel},
                         {"types", typeArray}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<TypeLibrary> TypeLibrary::fromJson(const QByteArray& json) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject root = doc.object();
  TypeLibrary lib;
  const auto libid = ParseGuid(root.value("libid").toString());
  if (!libid) return std::nullopt;
  lib.libid = *libid;
  lib.name = root.value("name").toString();
  // "1.0" splits into major 1 and minor 0. QStringList::value gives empty text past the end, so
  // "3" reads as 3.0 and a missing version as 0.0.
  const QStringList version = root.value("version").toString().split(QLatin1Char('.'));
  lib.major = version.value(0).toInt();
  lib.minor = version.value(1).toInt();
  lib.lcid = root.value("lcid").toInt();
  lib.fileVersion = root.value("fileVersion").toString();
  lib.selfRegistering = root.value("selfRegistering").toBool();
  lib.threadingModel = root.value("threadingModel").toString();
  for (const QJsonValue& tv : root.value("types").toArray()) {
    const QJsonObject o = tv.toObject();
    TypeInfo t;
    const QString kind = o.value("kind").toString();
    if (kind == QLatin1String("interface")) {
      t.kind = TypeInfo::Kind::Interface;
    } else if (kind == QLatin1String("coclass")) {
      t.kind = TypeInfo::Kind::CoClass;
    } else {
      // An unknown kind rejects the library rather than being skipped.
      return std::nullopt;
    }
    const auto guid = ParseGuid(o.value("guid").toString());
    if (!guid) return std::nullopt;
    t.guid = *guid;
    t.name = o.value("name").toString();
    if (t.kind == TypeInfo::Kind::Interface) {
      t.hidden = o.value("hidden").toBool();
      t.dual = o.value("dual").toBool();
      for (const QJsonValue& mv : o.value("methods").toArray()) {
        auto m = methodFromJson(mv.toObject());
        if (!m) return std::nullopt;
        t.methods.append(*m);
      }
    } else {
      // A class must name its default interface; a missing, malformed or null GUID fails the load.
      // Whether that interface is among the library's types is not checked.
      const auto def = ParseGuid(o.value("defaultInterface").toString());
      if (!def) return std::nullopt;
      t.defaultInterface = *def;
      // An absent creatable key means true, unlike the other flags read here, which default to
      // false.
      t.creatable = o.value("creatable").toBool(true);
    }
    lib.types.append(t);
  }
  // A library without a name is refused even when the rest was read without error.
  if (lib.name.isEmpty()) return std::nullopt;
  return lib;
}

}  // namespace com
