// The object model of classes created through the class registry: a base object with a late-bound call by member
// name (what a late-bound client uses) and interface queries for early binding, the class factory a library hands
// out, and the live-object count behind DllCanUnloadNow.
#pragma once

#include "platform/com/com_types.h"
#include "platform/com/type_library.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <memory>
#include <type_traits>

namespace com {

// One argument of a late-bound call: a value, a variable passed by reference, or a left-out optional argument.
class ComArg {
 public:
  ComArg(const QVariant& value) : value_(value) {}  // NOLINT: implicit on purpose, like a VB argument list
  ComArg(QVariant* variable) : ref_(variable) {}    // NOLINT
  template <typename T>
    requires(!std::is_pointer_v<std::decay_t<T>> && !std::is_same_v<std::decay_t<T>, QVariant> &&
             !std::is_same_v<std::decay_t<T>, ComArg> && std::is_constructible_v<QVariant, const T&>)
  ComArg(const T& value) : value_(QVariant::fromValue(value)) {}  // NOLINT
  ComArg(const char* text) : value_(QString::fromUtf8(text)) {}   // NOLINT

  static ComArg Missing() {
    ComArg a{QVariant()};
    a.missing_ = true;
    return a;
  }

  bool isMissing() const { return missing_; }
  bool isRef() const { return ref_ != nullptr; }
  QVariant* ref() const { return ref_; }
  const QVariant& value() const { return ref_ ? *ref_ : value_; }

 private:
  QVariant value_;
  QVariant* ref_ = nullptr;
  bool missing_ = false;
};

// Live objects and server locks of one library.
class ServerModule {
 public:
  void objectCreated() { ++objects_; }
  void objectDestroyed() { --objects_; }
  void lock(bool on) { on ? ++locks_ : --locks_; }
  bool canUnloadNow() const { return objects_.load() == 0 && locks_.load() == 0; }
  int objectCount() const { return objects_.load(); }

 private:
  std::atomic<int> objects_{0};
  std::atomic<int> locks_{0};
};

class ComObject {
 public:
  explicit ComObject(ServerModule* module = nullptr);
  virtual ~ComObject();
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  virtual QUuid classId() const = 0;
  virtual QString className() const = 0;
  // The default interface a late-bound call goes through.
  virtual const TypeInfo& dispatchInterface() const = 0;
  // The C++ interface with identifier iid, or nullptr. The pointer lives as long as the object.
  virtual void* QueryInterface(const QUuid& iid);

  template <typename I>
  I* query() {
    return static_cast<I*>(QueryInterface(I::IID));
  }

  std::optional<int> GetIDOfName(const QString& name) const;

  // Late-bound call. Missing optional arguments take their defaults; by-value arguments are converted to the
  // declared type. Raises vb::Error 438 for an unknown member, 449 for a missing required argument, 450 for too
  // many arguments, 13 for an argument of the wrong type; errors of the method itself pass through.
  QVariant Invoke(const QString& name, const QList<ComArg>& args = {});
  QVariant Invoke(int dispId, const QList<ComArg>& args = {});

 protected:
  // Called with one entry per declared parameter, defaults filled in; by-reference parameters point at the
  // caller's variable.
  virtual QVariant InvokeMethod(int dispId, const QList<QVariant*>& args) = 0;

 private:
  ServerModule* module_;
};

// What DllGetClassObject hands out for one class.
class ClassFactory {
 public:
  virtual ~ClassFactory() = default;
  virtual std::shared_ptr<ComObject> CreateInstance() = 0;
  virtual void LockServer(bool lock) = 0;
};

// A factory for a class whose objects are default-constructible.
template <typename T>
class SimpleClassFactory : public ClassFactory {
 public:
  explicit SimpleClassFactory(ServerModule& module) : module_(module) {}
  std::shared_ptr<ComObject> CreateInstance() override { return std::make_shared<T>(&module_); }
  void LockServer(bool lock) override { module_.lock(lock); }

 private:
  ServerModule& module_;
};

}  // namespace com
