/*
 * Runs late-bound calls. A call by name finds the member in the object's dispatch interface and
 * goes on by its dispatch number; the call by number checks and converts the arguments against the
 * declared parameters, then hands InvokeMethod one pointer per parameter. An unknown member or
 * unfit argument raises vb::Error before InvokeMethod is reached. Construction and destruction
 * also keep the module's count of live objects.
 */
#include "platform/com/com_object.h"

#include "platform/scripting/vb_error.h"

namespace com {

namespace {

constexpr int kErrNoSuchMember = 438;
constexpr int kErrArgNotOptional = 449;
constexpr int kErrWrongArgCount = 450;

[[noreturn]] void raise(int number, const QString& detail) {
  QString text;
  switch (number) {
    case kErrNoSuchMember:
      text = QStringLiteral("オブジェクトは、このプロパティまたはメソッドをサポートしていません。");
      break;
    case kErrArgNotOptional: text = QStringLiteral("引数は省略できません。"); break;
    case kErrWrongArgCount:
      text = QStringLiteral("引数の数が一致していません。または不正なプロパティを指定しています。");
      break;
    default: text = vb::Error::standardDescription(number); break;
  }
  throw vb::Error(number, text + QLatin1Char(' ') + detail);
}

// By-value arguments arrive converted to the declared type, as the automation layer coerces them.
QVariant coerce(const QVariant& v, VarType type, const QString& where) {
  // raise never returns; the declared QVariant result only lets a case write return fail().
  auto fail = [&]() -> QVariant { raise(vb::ErrTypeMismatch, where); };
  switch (type) {
    case VarType::Bool: {
      if (v.typeId() == QMetaType::Bool) return v;
      QVariant c = v;
      if (!c.convert(QMetaType(QMetaType::Bool))) return fail();
      return c;
    }
    case VarType::Long: {
      bool ok = false;
      const qlonglong n = v.toLongLong(&ok);
      // The value is read as 64 bits so that overflow shows: 2147483648 converts, then fails here
      // as a type mismatch instead of wrapping to a negative int.
      if (!ok || n < INT32_MIN || n > INT32_MAX) return fail();
      return QVariant(int(n));
    }
    case VarType::String: {
      if (v.typeId() == QMetaType::QString) return v;
      QVariant c = v;
      if (!c.convert(QMetaType(QMetaType::QString))) return fail();
      return c;
    }
    case VarType::ByteArray:
      if (v.typeId() != QMetaType::QByteArray) return fail();
      return v;
    case VarType::StringArray2D:
      if (!v.canConvert<StringArray2D>()) return fail();
      return v;
    case VarType::Variant:
    case VarType::Empty: return v;
  }
  return v;
}

// Tries no conversion. Long means int alone, so a variable holding the qlonglong 5 is refused.
bool holdsExactly(const QVariant& v, VarType type) {
  switch (type) {
    case VarType::Bool: return v.typeId() == QMetaType::Bool;
    case VarType::Long: return v.typeId() == QMetaType::Int;
    case VarType::String: return v.typeId() == QMetaType::QString;
    case VarType::ByteArray: return v.typeId() == QMetaType::QByteArray;
    case VarType::StringArray2D: return v.canConvert<StringArray2D>();
    case VarType::Variant:
    case VarType::Empty: return true;
  }
  return true;
}

}  // namespace

// A null module is allowed; such an object is counted nowhere.
ComObject::ComObject(ServerModule* module) : module_(module) {
  if (module_) module_->objectCreated();
}

ComObject::~ComObject() {
  if (module_) module_->objectDestroyed();
}

void* ComObject::QueryInterface(const QUuid&) { return nullptr; }

std::optional<int> ComObject::GetIDOfName(const QString& name) const {
  if (const MethodInfo* m = dispatchInterface().findMethod(name)) return m->dispId;
  return std::nullopt;
}

QVariant ComObject::Invoke(const QString& name, const QList<ComArg>& args) {
  const MethodInfo* m = dispatchInterface().findMethod(name);
  if (!m) raise(kErrNoSuchMember, QStringLiteral("(%1.%2)").arg(className(), name));
  return Invoke(m->dispId, args);
}

QVariant ComObject::Invoke(int dispId, const QList<ComArg>& args) {
  const MethodInfo* m = dispatchInterface().findMethod(dispId);
  if (!m) raise(kErrNoSuchMember, QStringLiteral("(%1, DISPID %2)").arg(className()).arg(dispId));
  const QString where = QStringLiteral("(%1.%2)").arg(className(), m->name);
  if (args.size() > m->params.size()) raise(kErrWrongArgCount, where);

  // Both lists get their full size first, because pointers keeps addresses of elements of values,
  // which growing that list could move.
  QList<QVariant> values(m->params.size());
  QList<QVariant*> pointers(m->params.size());
  for (qsizetype i = 0; i < m->params.size(); ++i) {
    const ParamInfo& p = m->params.at(i);
    // False for a skipped argument and for one past the end: with three parameters and one
    // argument, i = 1 and i = 2 both need a default.
    const bool given = i < args.size() && !args.at(i).isMissing();
    if (!given) {
      if (!p.optional) raise(kErrArgNotOptional, where + QLatin1Char(' ') + p.name);
      values[i] = p.defaultValue;
      pointers[i] = &values[i];
    } else if (p.byRef && args.at(i).isRef()) {
      // A typed ByRef parameter takes a variable of exactly that type, as the language demands.
      if (!holdsExactly(*args.at(i).ref(), p.type)) raise(vb::ErrTypeMismatch, where + QLatin1Char(' ') + p.name);
      pointers[i] = args.at(i).ref();
    } else {
      // A ByRef parameter given a plain value lands here too; what the method writes then goes to
      // this copy and never reaches the caller.
      values[i] = coerce(args.at(i).value(), p.type, where + QLatin1Char(' ') + p.name);
      pointers[i] = &values[i];
    }
  }
  // The pointers into values hold only until this call returns.
  return InvokeMethod(dispId, pointers);
}

}  // namespace com
