#include "platform/com/class_registry.h"
#include "platform/scripting/vb_error.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace com;

namespace {

TypeLibrary sampleLibrary(const QString& name, const QString& className) {
  TypeLibrary lib;
  lib.libid = QUuid::createUuid();
  lib.name = name;
  lib.fileVersion = QStringLiteral("2.0.0.0");
  TypeInfo itf;
  itf.kind = TypeInfo::Kind::Interface;
  itf.guid = QUuid::createUuid();
  itf.name = QLatin1Char('_') + className;
  itf.hidden = true;
  itf.dual = true;
  itf.methods = {{1, QStringLiteral("Run"), {{QStringLiteral("n"), VarType::Long, false, true, 3}}, VarType::String}};
  TypeInfo cls;
  cls.kind = TypeInfo::Kind::CoClass;
  cls.guid = QUuid::createUuid();
  cls.name = className;
  cls.defaultInterface = itf.guid;
  lib.types = {itf, cls};
  return lib;
}

QUuid classOf(const TypeLibrary& lib) { return lib.types.at(1).guid; }

QString createError(const QString& classText) {
  try {
    CreateObject(classText);
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number(), 429);
    return e.description();
  }
  ADD_FAILURE() << "created " << classText.toStdString();
  return {};
}

const QString kBin = QStringLiteral(VYX_BINARY_DIR "/bin");

}  // namespace

TEST(ClassRegistry, PathComesFromTheEnvironmentInTests) {
  EXPECT_EQ(ClassRegistry::path(), qEnvironmentVariable("VYX_REGISTRY"));
}

TEST(ClassRegistry, RegisterAndUnregisterKeepOtherLibrariesEntries) {
  const TypeLibrary one = sampleLibrary(QStringLiteral("One"), QStringLiteral("Alpha"));
  const TypeLibrary two = sampleLibrary(QStringLiteral("Two"), QStringLiteral("Beta"));
  ASSERT_EQ(ClassRegistry::registerServer(one, QStringLiteral("/opt/one/libone.so")), S_OK);
  ASSERT_EQ(ClassRegistry::registerServer(two, QStringLiteral("/opt/two/libtwo.so")), S_OK);

  const auto alpha = ClassRegistry::findClass(classOf(one));
  ASSERT_TRUE(alpha.has_value());
  EXPECT_EQ(alpha->name, QStringLiteral("Alpha"));
  EXPECT_EQ(alpha->progId, QStringLiteral("One.Alpha"));
  EXPECT_EQ(alpha->server, QStringLiteral("/opt/one/libone.so"));
  EXPECT_EQ(alpha->threadingModel, QStringLiteral("Apartment"));
  EXPECT_EQ(ClassRegistry::classIdFromProgId(QStringLiteral("two.BETA")), classOf(two));
  const auto described = ClassRegistry::typeLibrary(one.libid);
  ASSERT_TRUE(described.has_value());
  EXPECT_EQ(described->toJson(), one.toJson());
  EXPECT_EQ(ClassRegistry::classes().size(), 2);

  ASSERT_EQ(ClassRegistry::unregisterServer(one), S_OK);
  EXPECT_FALSE(ClassRegistry::findClass(classOf(one)).has_value());
  EXPECT_FALSE(ClassRegistry::classIdFromProgId(QStringLiteral("One.Alpha")).has_value());
  EXPECT_FALSE(ClassRegistry::typeLibrary(one.libid).has_value());
  EXPECT_TRUE(ClassRegistry::findClass(classOf(two)).has_value());
  // Registering again replaces the entry rather than adding a second one.
  ASSERT_EQ(ClassRegistry::registerServer(two, QStringLiteral("/opt/two/v2/libtwo.so")), S_OK);
  EXPECT_EQ(ClassRegistry::classes().size(), 1);
  EXPECT_EQ(ClassRegistry::findClass(classOf(two))->server, QStringLiteral("/opt/two/v2/libtwo.so"));
}

TEST(ClassRegistry, BrokenEntriesGiveAnErrorNamingTheClass) {
  QFile notALibrary(QDir::temp().filePath(QStringLiteral("vyx-not-a-library-%1.so").arg(QUuid::createUuid().toString(QUuid::Id128))));
  ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
  notALibrary.write("text, not a shared library");
  notALibrary.close();

  struct Case {
    const char* name;
    QString server;      // empty: not registered at all
    const char* expect;  // part of the message besides the class
  };
  const Case cases[] = {
      {"library file missing", QStringLiteral("/nonexistent/libgone.so"), "/nonexistent/libgone.so"},
      {"file is not a library", notALibrary.fileName(), "読み込めません"},
      {"entry point missing", kBin + QStringLiteral("/libvyx_scripting.so"), "DllGetClassObject"},
      {"not registered", QString(), "登録されていません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TypeLibrary lib = sampleLibrary(QStringLiteral("Broken"), QStringLiteral("Thing"));
    if (!c.server.isEmpty()) {
      ASSERT_EQ(ClassRegistry::registerServer(lib, c.server), S_OK);
    }
    for (const QString& text : {QStringLiteral("Broken.Thing"), GuidText(classOf(lib))}) {
      const QString why = createError(text);
      if (!c.server.isEmpty()) {
        EXPECT_TRUE(why.contains(QStringLiteral("Broken.Thing"))) << why.toStdString();
      }
      EXPECT_TRUE(why.contains(text)) << why.toStdString();
      EXPECT_TRUE(why.contains(QString::fromUtf8(c.expect))) << why.toStdString();
    }
    ClassRegistry::unregisterServer(lib);
  }
  notALibrary.remove();
  EXPECT_TRUE(createError(QStringLiteral("{not-a-guid}")).contains(QStringLiteral("{not-a-guid}")));
}

TEST(ClassRegistry, DamagedRegistryFileIsReportedAndLeftAsItIs) {
  QFile f(ClassRegistry::path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{ \"CLSID\": ");
  f.close();
  const QString why = createError(QStringLiteral("Any.Class"));
  EXPECT_TRUE(why.contains(ClassRegistry::path())) << why.toStdString();

  const TypeLibrary lib = sampleLibrary(QStringLiteral("One"), QStringLiteral("Alpha"));
  EXPECT_EQ(ClassRegistry::registerServer(lib, QStringLiteral("/opt/libone.so")), SELFREG_E_CLASS);
  EXPECT_TRUE(ClassRegistry::lastError().contains(ClassRegistry::path()));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("{ \"CLSID\": "));
}

TEST(ClassRegistry, RegisteringALibraryRunsItsOwnEntryPoint) {
  QString message;
  EXPECT_TRUE(Failed(RegisterServerLibrary(kBin + QStringLiteral("/libvyx_scripting.so"), false, &message)));
  EXPECT_TRUE(message.contains(QStringLiteral("DllRegisterServer"))) << message.toStdString();
  EXPECT_TRUE(Failed(RegisterServerLibrary(QStringLiteral("/nonexistent/lib.so"), true, &message)));
  EXPECT_TRUE(message.contains(QStringLiteral("/nonexistent/lib.so")));
}

TEST(ClassRegistry, TypeDescriptionSurvivesJson) {
  const TypeLibrary lib = sampleLibrary(QStringLiteral("One"), QStringLiteral("Alpha"));
  const auto back = TypeLibrary::fromJson(lib.toJson());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->toJson(), lib.toJson());
  const MethodInfo& run = back->types.at(0).methods.at(0);
  EXPECT_EQ(run.params.at(0).defaultValue, QVariant(3));
  EXPECT_EQ(back->findClassByName(QStringLiteral("alpha"))->guid, classOf(lib));
  EXPECT_FALSE(TypeLibrary::fromJson("{}").has_value());
  EXPECT_FALSE(TypeLibrary::fromJson("not json").has_value());
}
