// The diff classes as a client sees them: registered from the built library, created by class identifier or
// ProgID, called late-bound by name and early-bound through their default interfaces.
#include "diff/quell_interface.h"
#include "platform/com/class_registry.h"
#include "platform/com/server_exports.h"
#include "platform/scripting/vb_error.h"

#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace QuellVb6;

namespace {

const QString kLibrary = QStringLiteral(VYX_BINARY_DIR "/bin/libQuellVb6.so");

void registerLibrary() {
  QString message;
  ASSERT_EQ(com::RegisterServerLibrary(kLibrary, false, &message), com::S_OK) << message.toStdString();
}

QStringList row(const com::StringArray2D& t, int r) {
  QStringList cells;
  for (int c = 0; c <= 4; ++c) cells << t.at(c, r);
  return cells;
}

int errorNumber(const std::function<void()>& call, QString* description = nullptr) {
  try {
    call();
  } catch (const vb::Error& e) {
    if (description) *description = e.description();
    return e.number();
  }
  return 0;
}

const QString kA = QStringLiteral("x\ny\nz");
const QString kB = QStringLiteral("x\nY\nz");

}  // namespace

TEST(QuellVb6Library, RegistersItsClassesAndTypeDescription) {
  registerLibrary();
  const auto entry = com::ClassRegistry::findClass(CLSID_QuellClass);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->progId, QLatin1String(kProgIdQuellClass));
  EXPECT_EQ(entry->version, QStringLiteral("1.0"));
  EXPECT_TRUE(QFile::exists(entry->server));
  EXPECT_EQ(com::ClassRegistry::classIdFromProgId(QStringLiteral("quellvb6.quellclassv")), CLSID_QuellClassV);

  const auto lib = com::ClassRegistry::typeLibrary(LIBID_QuellVb6);
  ASSERT_TRUE(lib.has_value());
  EXPECT_EQ(lib->name, QStringLiteral("QuellVb6"));
  EXPECT_EQ(lib->fileVersion, QStringLiteral("1.1.0.1"));
  EXPECT_EQ(lib->lcid, 0x0409);
  QStringList order;
  for (const com::TypeInfo& t : lib->types) order << t.name;
  EXPECT_EQ(order, (QStringList{"_QuellClass", "QuellClass", "_QuellClassV", "QuellClassV"}));
  const QStringList slotNames{"Quell", "GetCodeName", "UNICODE_To_VbUnicode", "VbUnicode_To_UNICODE",
                          "SJIS_To_VbUnicode", "VbUnicode_To_SJIS", "JIS_To_VbUnicode", "VbUnicode_To_JIS",
                          "EUC_To_VbUnicode", "VbUnicode_To_EUC", "UTF7_To_VbUnicode", "VbUnicode_To_UTF7",
                          "UTF8_To_VbUnicode", "VbUnicode_To_UTF8", "CutBOM", "AddBOM"};
  for (const QUuid& iid : {IID__QuellClass, IID__QuellClassV}) {
    const com::TypeInfo* itf = lib->findInterface(iid);
    ASSERT_NE(itf, nullptr);
    EXPECT_TRUE(itf->hidden && itf->dual);
    ASSERT_EQ(itf->methods.size(), slotNames.size());
    for (int i = 0; i < slotNames.size(); ++i) {
      EXPECT_EQ(itf->methods[i].name, slotNames[i]);
      EXPECT_EQ(itf->methods[i].dispId, i + 1);
    }
    const com::MethodInfo& quell = itf->methods[0];
    ASSERT_EQ(quell.params.size(), 8);
    EXPECT_EQ(quell.params[3].defaultValue, QVariant(5));
    EXPECT_EQ(quell.params[7].defaultValue, QVariant(QStringLiteral("file1PATH")));
  }

  // The library's own description matches what the registry holds.
  void* handle = dlopen(QFile::encodeName(entry->server).constData(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  auto describe = reinterpret_cast<DllGetTypeLibraryFn>(dlsym(handle, com::kDllGetTypeLibrary));
  ASSERT_NE(describe, nullptr);
  EXPECT_EQ(com::TypeLibrary::fromJson(describe())->toJson(), lib->toJson());
}

TEST(QuellVb6Library, CodeDiffWindowCallCreatesByClassIdentifierAndBindsEarly) {
  registerLibrary();
  const std::shared_ptr<com::ComObject> obj = com::CreateObject(com::GuidText(CLSID_QuellClass));
  _QuellClass* quell = obj->query<_QuellClass>();
  ASSERT_NE(quell, nullptr);
  const com::StringArray2D t = quell->Quell(kA, kB, true, 1, 1, 1, QStringLiteral("Dummy"), QStringLiteral("Dummy"));
  ASSERT_EQ(t.UBound(1), 4);
  ASSERT_EQ(t.UBound(2), 3);
  EXPECT_EQ(row(t, 0), (QStringList{"TYPE", "NO.", "Dummy", "NO.", "Dummy"}));
  EXPECT_EQ(row(t, 2), (QStringList{"UPD", "2", "y", "2", "Y"}));
  EXPECT_EQ(obj->query<_QuellClassV>(), nullptr);
}

TEST(QuellVb6Library, LateBoundQuellUsesTheDefaultsAndBothClassesAgree) {
  registerLibrary();
  const auto typed = com::CreateObject(QLatin1String(kProgIdQuellClass));
  const auto variant = com::CreateObject(QLatin1String(kProgIdQuellClassV));
  const auto t = typed->Invoke(QStringLiteral("quell"), {kA, kB}).value<com::StringArray2D>();
  EXPECT_EQ(row(t, 0), (QStringList{"TYPE", "NO.", "file0PATH", "NO.", "file1PATH"}));
  const auto v = variant->Invoke(QStringLiteral("Quell"), {kA, kB}).value<com::VariantArray2D>();
  ASSERT_EQ(v.UBound(1), t.UBound(1));
  ASSERT_EQ(v.UBound(2), t.UBound(2));
  for (int r = 0; r <= t.UBound(2); ++r)
    for (int c = 0; c <= 4; ++c) {
      EXPECT_EQ(v.at(c, r).typeId(), QMetaType::QString);
      EXPECT_EQ(v.at(c, r).toString(), t.at(c, r));
    }
}

TEST(QuellVb6Library, VariantClassTakesStringsAsTheirUtf16Bytes) {
  registerLibrary();
  const auto obj = com::CreateObject(QLatin1String(kProgIdQuellClassV));
  _QuellClassV* v = obj->query<_QuellClassV>();
  ASSERT_NE(v, nullptr);
  const QString ab = QStringLiteral("AB");
  EXPECT_EQ(v->VbUnicode_To_UNICODE(ab), QVariant(ab));
  const QVariant withBom = v->VbUnicode_To_UNICODE(ab, true);
  EXPECT_EQ(withBom.typeId(), QMetaType::QByteArray);
  EXPECT_TRUE(withBom.toByteArray().startsWith(QByteArray("\xFF\xFE", 2)));
  EXPECT_EQ(v->GetCodeName(QVariant(ab)), QStringLiteral("UNICODE"));  // 41 00 42 00
  EXPECT_EQ(v->CutBOM(QVariant(ab), QVariant(QByteArray("A", 1))).toByteArray(), QByteArray("\0B\0", 3));
  EXPECT_EQ(v->SJIS_To_VbUnicode(QVariant(QByteArray("\x82\xa0", 2))), QStringLiteral("あ"));

  QVariant bytes = QByteArray("\x82\xa0", 2);
  EXPECT_EQ(obj->Invoke(QStringLiteral("GetCodeName"), {&bytes}).toString(), QStringLiteral("SJIS"));
  EXPECT_EQ(bytes.toByteArray(), QByteArray("\x82\xa0", 2));  // passed by reference, left as it was

  QVariant number = 42;
  EXPECT_EQ(errorNumber([&] { obj->Invoke(QStringLiteral("SJIS_To_VbUnicode"), {&number}); }), 13);
  EXPECT_EQ(errorNumber([&] { obj->Invoke(QStringLiteral("GetCodeName"), {QByteArray()}); }), 5);
}

TEST(QuellVb6Library, TypedClassWantsByteArrays) {
  registerLibrary();
  const auto obj = com::CreateObject(QLatin1String(kProgIdQuellClass));
  QVariant text = QStringLiteral("AB");
  EXPECT_EQ(errorNumber([&] { obj->Invoke(QStringLiteral("SJIS_To_VbUnicode"), {&text}); }), 13);
  QVariant bytes = QByteArray("AB");
  EXPECT_EQ(obj->Invoke(QStringLiteral("SJIS_To_VbUnicode"), {&bytes}).toString(), QStringLiteral("AB"));
  EXPECT_EQ(errorNumber([&] { obj->Invoke(QStringLiteral("Compare"), {}); }), 438);
}

TEST(QuellVb6Library, UnloadIsAllowedOnlyWithoutLiveObjects) {
  registerLibrary();
  void* handle = dlopen(QFile::encodeName(kLibrary).constData(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, com::kDllCanUnloadNow));
  ASSERT_NE(canUnload, nullptr);
  {
    const auto obj = com::CreateInstance(CLSID_QuellClassV);
    EXPECT_EQ(canUnload(), com::S_FALSE);
  }
  EXPECT_EQ(canUnload(), com::S_OK);
}

TEST(QuellVb6Library, UnregisteredOrUnservedClassesGiveErrorsNamingThem) {
  registerLibrary();
  QString message;
  ASSERT_EQ(com::RegisterServerLibrary(kLibrary, true, &message), com::S_OK);
  QString why;
  EXPECT_EQ(errorNumber([] { com::CreateObject(QLatin1String(kProgIdQuellClass)); }, &why), 429);
  EXPECT_TRUE(why.contains(QLatin1String(kProgIdQuellClass))) << why.toStdString();
  EXPECT_EQ(errorNumber([] { com::CreateInstance(CLSID_QuellClass); }, &why), 429);
  EXPECT_TRUE(why.contains(com::GuidText(CLSID_QuellClass))) << why.toStdString();

  // An entry that points at the library for a class the library does not serve.
  com::TypeLibrary other;
  other.libid = QUuid::createUuid();
  other.name = QStringLiteral("Other");
  com::TypeInfo cls;
  cls.kind = com::TypeInfo::Kind::CoClass;
  cls.guid = QUuid::createUuid();
  cls.name = QStringLiteral("Missing");
  cls.defaultInterface = QUuid::createUuid();
  other.types = {cls};
  ASSERT_EQ(com::ClassRegistry::registerServer(other, kLibrary), com::S_OK);
  EXPECT_EQ(errorNumber([] { com::CreateObject(QStringLiteral("Other.Missing")); }, &why), 429);
  EXPECT_TRUE(why.contains(QStringLiteral("Other.Missing"))) << why.toStdString();
}
