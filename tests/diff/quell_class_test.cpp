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

// VYX_BINARY_DIR has to be a string literal, because it is joined with the rest of the path at
// compile time. The library must have been built there before these tests run.
const QString kLibrary = QStringLiteral(VYX_BINARY_DIR "/bin/libQuellVb6.so");

// Each test calls this itself, since the last test in the file leaves the classes unregistered.
// The second argument false registers and true unregisters. A failed ASSERT leaves only this
// helper, so the calling test still runs on after it.
void registerLibrary() {
  QString message;
  ASSERT_EQ(com::RegisterServerLibrary(kLibrary, false, &message), com::S_OK) << message.toStdString();
}

// The table is indexed by column first and row second. The five columns are the change type, then
// a line number and a text for each side.
QStringList row(const com::StringArray2D& t, int r) {
  QStringList cells;
  for (int c = 0; c <= 4; ++c) cells << t.at(c, r);
  return cells;
}

// Turns a thrown vb::Error into its number so that it can be compared in one line; 0 means that
// nothing was thrown. The description is written only when an error is caught, so otherwise it
// keeps its old value.
int errorNumber(const std::function<void()>& call, QString* description = nullptr) {
  try {
    call();
  } catch (const vb::Error& e) {
    if (description) *description = e.description();
    return e.number();
  }
  return 0;
}

// The two texts differ only in the case of their second line, which gives one changed row between
// two equal ones.
const QString kA = QStringLiteral("x\ny\nz");
const QString kB = QStringLiteral("x\nY\nz");

}  // namespace

// Follows the registration from the class entry to the type library, its interfaces, methods and
// parameters, and at last compares the registered description with the one the loaded library
// gives about itself.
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
  // The order counts too: each interface comes just before the class that has it as its default.
  EXPECT_EQ(order, (QStringList{"_QuellClass", "QuellClass", "_QuellClassV", "QuellClassV"}));
  // The position in this list is part of the check, because the dispatch identifier of a method
  // must be its index plus one. Quell is 1 and AddBOM is 16. A method put in the middle would
  // shift the identifiers after it.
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
    // Parameter names, by-reference byte arrays and the optional parameters' defaults, the same in both interfaces.
    const QStringList signatures{
        "Quell(strData0, strData1, [blnNoSp=false], [p1=5], [p2=0], [p3=1], [file0=file0PATH], [file1=file1PATH])",
        "GetCodeName(ByRef bytCode, [blnBin=false])",
        "UNICODE_To_VbUnicode(ByRef bytCode)",
        "VbUnicode_To_UNICODE(strUni, [BOMflag=false])",
        "SJIS_To_VbUnicode(ByRef bytCode)",
        "VbUnicode_To_SJIS(strUni)",
        "JIS_To_VbUnicode(ByRef bytCode)",
        "VbUnicode_To_JIS(strUni)",
        "EUC_To_VbUnicode(ByRef bytCode)",
        "VbUnicode_To_EUC(strUni)",
        "UTF7_To_VbUnicode(ByRef bytCode)",
        "VbUnicode_To_UTF7(strUni)",
        "UTF8_To_VbUnicode(ByRef bytCode)",
        "VbUnicode_To_UTF8(strUni, [BOMflag=false])",
        "CutBOM(ByRef bytCode, ByRef BOM)",
        "AddBOM(ByRef bytCode, ByRef BOM)",
    };
    // The signatures are the same text for both interfaces, so the types are checked apart: the
    // by-reference parameters and the result of Quell are variants in one and typed arrays in the
    // other.
    const bool variants = iid == IID__QuellClassV;
    for (int i = 0; i < slotNames.size(); ++i) {
      const com::MethodInfo& m = itf->methods[i];
      QStringList params;
      for (const com::ParamInfo& p : m.params) {
        // Builds the same notation as the list above: "ByRef " before the name, then brackets and
        // the default around an optional parameter. For p1 with default 5 this gives "[p1=5]".
        QString text = (p.byRef ? QStringLiteral("ByRef ") : QString()) + p.name;
        if (p.optional) text = QStringLiteral("[%1=%2]").arg(text, p.defaultValue.toString());
        params << text;
        if (p.byRef) {
          EXPECT_EQ(p.type, variants ? com::VarType::Variant : com::VarType::ByteArray) << p.name.toStdString();
        }
      }
      EXPECT_EQ(QStringLiteral("%1(%2)").arg(m.name, params.join(QLatin1String(", "))), signatures[i]);
    }
    EXPECT_EQ(itf->methods[0].result, variants ? com::VarType::Variant : com::VarType::StringArray2D);
  }
  EXPECT_TRUE(lib->selfRegistering);
  for (const QUuid& clsid : {CLSID_QuellClass, CLSID_QuellClassV}) {
    const com::TypeInfo* cls = lib->findClass(clsid);
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->creatable);
    EXPECT_EQ(cls->defaultInterface, clsid == CLSID_QuellClass ? IID__QuellClass : IID__QuellClassV);
  }

  // The library's own description matches what the registry holds.
  void* handle = dlopen(QFile::encodeName(entry->server).constData(), RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD does not load anything; it gives a handle only if the library is already in the
  // process, so null here means that registration did not leave it loaded.
  ASSERT_NE(handle, nullptr);
  auto describe = reinterpret_cast<DllGetTypeLibraryFn>(dlsym(handle, com::kDllGetTypeLibrary));
  ASSERT_NE(describe, nullptr);
  // Both sides are written out by the same toJson, so differences in the layout of the library's
  // own JSON do not matter.
  EXPECT_EQ(com::TypeLibrary::fromJson(describe())->toJson(), lib->toJson());
}

// Passes every argument of Quell explicitly through the interface pointer, so no default value
// plays a part in the result.
TEST(QuellVb6Library, CodeDiffWindowCallCreatesByClassIdentifierAndBindsEarly) {
  registerLibrary();
  // CreateObject takes the class identifier in its text form here; other tests pass a ProgID to
  // the same function.
  const std::shared_ptr<com::ComObject> obj = com::CreateObject(com::GuidText(CLSID_QuellClass));
  _QuellClass* quell = obj->query<_QuellClass>();
  ASSERT_NE(quell, nullptr);
  const com::StringArray2D t = quell->Quell(kA, kB, true, 1, 1, 1, QStringLiteral("Dummy"), QStringLiteral("Dummy"));
  // Bounds are the highest index, not a count: 4 means five columns, and 3 in the second dimension
  // means a heading row and three line rows.
  ASSERT_EQ(t.UBound(1), 4);
  ASSERT_EQ(t.UBound(2), 3);
  // Row 0 holds the headings, with the two file names given by the caller over the text columns.
  EXPECT_EQ(row(t, 0), (QStringList{"TYPE", "NO.", "Dummy", "NO.", "Dummy"}));
  EXPECT_EQ(row(t, 2), (QStringList{"UPD", "2", "y", "2", "Y"}));
  // Asking for an interface that the class does not have gives a null pointer and no error.
  EXPECT_EQ(obj->query<_QuellClassV>(), nullptr);
}

TEST(QuellVb6Library, LateBoundQuellUsesTheDefaultsAndBothClassesAgree) {
  registerLibrary();
  const auto typed = com::CreateObject(QLatin1String(kProgIdQuellClass));
  const auto variant = com::CreateObject(QLatin1String(kProgIdQuellClassV));
  // The name is in lower case while the method is called Quell, so the late-bound lookup must
  // ignore case. Only the two texts are passed, and the names in the heading row come from the
  // defaults.
  const auto t = typed->Invoke(QStringLiteral("quell"), {kA, kB}).value<com::StringArray2D>();
  EXPECT_EQ(row(t, 0), (QStringList{"TYPE", "NO.", "file0PATH", "NO.", "file1PATH"}));
  // The variant class returns another array type, so the two tables cannot be compared as a whole
  // and are gone through cell by cell, headings included.
  const auto v = variant->Invoke(QStringLiteral("Quell"), {kA, kB}).value<com::VariantArray2D>();
  ASSERT_EQ(v.UBound(1), t.UBound(1));
  ASSERT_EQ(v.UBound(2), t.UBound(2));
  for (int r = 0; r <= t.UBound(2); ++r)
    for (int c = 0; c <= 4; ++c) {
      // Line numbers are text too: a cell holding an integer would fail here even if it printed
      // the same.
      EXPECT_EQ(v.at(c, r).typeId(), QMetaType::QString);
      EXPECT_EQ(v.at(c, r).toString(), t.at(c, r));
    }
}

// Quell called with the two texts only compares as the defaults say: blanks count, runs of five lines.
TEST(QuellVb6Library, QuellWithTheTextsOnlyTakesTheDefaults) {
  registerLibrary();
  const auto obj = com::CreateObject(QLatin1String(kProgIdQuellClass));
  _QuellClass* quell = obj->query<_QuellClass>();
  ASSERT_NE(quell, nullptr);
  // The second lines differ only by a blank, and the fifth only in case. The equal lines between
  // them, k1 and k2, are a run of two, shorter than the default of five.
  const QString a = QStringLiteral("x\na b\nk1\nk2\ny\nz");
  const QString b = QStringLiteral("x\nab\nk1\nk2\nY\nz");
  const auto t = obj->Invoke(QStringLiteral("Quell"), {a, b}).value<com::StringArray2D>();
  // The same call with each default written out; every row must agree with the call that left them
  // out.
  const com::StringArray2D explicitDefaults =
      quell->Quell(a, b, false, 5, 0, 1, QStringLiteral("file0PATH"), QStringLiteral("file1PATH"));
  ASSERT_EQ(t.UBound(2), explicitDefaults.UBound(2));
  for (int r = 0; r <= t.UBound(2); ++r) EXPECT_EQ(row(t, r), row(explicitDefaults, r));
  // Blanks count by default, so "a b" and "ab" make a changed row.
  EXPECT_EQ(row(t, 2), (QStringList{"UPD", "2", "a b", "2", "ab"}));
  // With blnNoSp set the same pair counts as equal, and the type cell of row 2 is empty. This call
  // also relies on the default arguments of the C++ interface for the other parameters.
  EXPECT_EQ(quell->Quell(a, b, true).at(0, 2), QString());
}

namespace {

QByteArray hexBytes(const char* h) { return QByteArray::fromHex(h); }

}  // namespace

// Every method of both classes, called late-bound by name, does its own conversion, returns bytes as a byte array
// and leaves the arrays it was given by reference as they were.
TEST(QuellVb6Library, EveryMethodConvertsAsItsNameSays) {
  registerLibrary();
  // An invalid in2 means that the method is called with one argument. Otherwise it carries the
  // mark flag or the byte order mark, depending on the method.
  struct Case {
    const char* method;
    QVariant in;   // the first argument
    QVariant in2;  // a second one when set
    QVariant out;
  };
  const QString hiragana = QString::fromUtf8("あ");
  // The expected types must hold for both classes. That is why VbUnicode_To_UNICODE gets its flag
  // here: without it the variant class returns the text itself and the typed class bytes.
  // VbUnicode_To_UTF8 appears with and without the flag, so its default is covered as well.
  const Case cases[] = {
      {"GetCodeName", hexBytes("82a0"), {}, QStringLiteral("SJIS")},
      {"UNICODE_To_VbUnicode", hexBytes("fffe42304100"), {}, hiragana + QLatin1Char('A')},
      {"VbUnicode_To_UNICODE", hiragana, true, hexBytes("fffe4230")},
      {"SJIS_To_VbUnicode", hexBytes("82a0"), {}, hiragana},
      {"VbUnicode_To_SJIS", hiragana, {}, hexBytes("82a0")},
      {"JIS_To_VbUnicode", hexBytes("1b244224221b2842"), {}, hiragana},
      {"VbUnicode_To_JIS", hiragana, {}, hexBytes("1b244224221b2842")},
      {"EUC_To_VbUnicode", hexBytes("a4a2"), {}, hiragana},
      {"VbUnicode_To_EUC", hiragana, {}, hexBytes("a4a2")},
      {"UTF7_To_VbUnicode", QByteArray("+MEI-"), {}, hiragana},
      {"VbUnicode_To_UTF7", QStringLiteral("A+B"), {}, QByteArray("A+-B")},
      {"UTF8_To_VbUnicode", hexBytes("efbbbfe38182"), {}, hiragana},
      {"VbUnicode_To_UTF8", hiragana, true, hexBytes("efbbbfe38182")},
      {"VbUnicode_To_UTF8", hiragana, {}, hexBytes("e38182")},
      {"CutBOM", hexBytes("efbbbf41"), hexBytes("efbbbf"), hexBytes("41")},
      {"AddBOM", hexBytes("41"), hexBytes("fffe"), hexBytes("fffe41")},
  };
  for (const char* progId : {kProgIdQuellClass, kProgIdQuellClassV}) {
    const auto obj = com::CreateObject(QLatin1String(progId));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(progId) + " " + c.method);
      // Invoke receives the addresses of these copies and could write through them. The
      // comparisons with the table at the end of the loop would show such a change.
      QVariant first = c.in;
      QVariant second = c.in2;
      QList<com::ComArg> args{&first};
      if (second.isValid()) args << &second;
      const QVariant result = obj->Invoke(QLatin1String(c.method), args);
      EXPECT_EQ(result.typeId(), c.out.typeId());
      EXPECT_EQ(result, c.out);
      EXPECT_EQ(first, c.in);
      EXPECT_EQ(second, c.in2);
    }
  }
}

// Goes through what only the variant class accepts or returns, next to the typed class where the
// two differ.
TEST(QuellVb6Library, VariantClassTakesStringsAsTheirUtf16Bytes) {
  registerLibrary();
  const auto obj = com::CreateObject(QLatin1String(kProgIdQuellClassV));
  _QuellClassV* v = obj->query<_QuellClassV>();
  ASSERT_NE(v, nullptr);
  const QString ab = QStringLiteral("AB");
  // Without a mark the text would only change its label, so it comes back as a string; the next
  // call asks for the mark and gets a byte array.
  EXPECT_EQ(v->VbUnicode_To_UNICODE(ab), QVariant(ab));
  const QVariant withBom = v->VbUnicode_To_UNICODE(ab, true);
  EXPECT_EQ(withBom.typeId(), QMetaType::QByteArray);
  EXPECT_TRUE(withBom.toByteArray().startsWith(QByteArray("\xFF\xFE", 2)));
  EXPECT_EQ(v->GetCodeName(QVariant(ab)), QStringLiteral("UNICODE"));  // 41 00 42 00
  // The text counts as the bytes 41 00 42 00. Cutting 41 leaves three bytes, 00 42 00, and the
  // length is given because a NUL would otherwise end the literal.
  EXPECT_EQ(v->CutBOM(QVariant(ab), QVariant(QByteArray("A", 1))).toByteArray(), QByteArray("\0B\0", 3));
  EXPECT_EQ(v->SJIS_To_VbUnicode(QVariant(QByteArray("\x82\xa0", 2))), QStringLiteral("あ"));

  QVariant bytes = QByteArray("\x82\xa0", 2);
  EXPECT_EQ(obj->Invoke(QStringLiteral("GetCodeName"), {&bytes}).toString(), QStringLiteral("SJIS"));
  EXPECT_EQ(bytes.toByteArray(), QByteArray("\x82\xa0", 2));  // passed by reference, left as it was

  // Late-bound without the mark flag: the typed class gives the bytes alone, this class the text itself.
  QVariant text = ab;
  // The flag is left out on purpose of the comparison: its default must lead to the same result as
  // the early-bound call above.
  const QVariant plain = obj->Invoke(QStringLiteral("VbUnicode_To_UNICODE"), {&text});
  EXPECT_EQ(plain.typeId(), QMetaType::QString);
  EXPECT_EQ(plain, QVariant(ab));
  const auto typed = com::CreateObject(QLatin1String(kProgIdQuellClass));
  const QVariant typedPlain = typed->Invoke(QStringLiteral("VbUnicode_To_UNICODE"), {&text});
  EXPECT_EQ(typedPlain.typeId(), QMetaType::QByteArray);
  EXPECT_EQ(typedPlain.toByteArray(), QByteArray("A\0B\0", 4));

  QVariant number = 42;
  // A number is neither text nor bytes, which gives 13, type mismatch in Visual Basic.
  EXPECT_EQ(errorNumber([&] { obj->Invoke(QStringLiteral("SJIS_To_VbUnicode"), {&number}); }), 13);
  // An empty array has no bytes to judge, and the call gives error 5, invalid procedure call,
  // instead of a name. It is passed by value here.
  EXPECT_EQ(errorNumber([&] { obj->Invoke(QStringLiteral("GetCodeName"), {QByteArray()}); }), 5);
}

// The character code guessed, as both classes name it; the non-text code competes only when asked, and equal
// scores go to the first of SJIS, UNICODE, JIS, UTF7, UTF8, EUC, BIN.
TEST(QuellVb6Library, GetCodeNameNamesTheLikeliestCode) {
  registerLibrary();
  struct Case {
    const char* name;
    QByteArray bytes;
    bool blnBin;
    const char* code;
  };
  // Several cases rest on the order of the names when scores are equal: c2a1 fits UTF-8 and EUC-JP
  // and goes to UTF8, and 4230 goes to SJIS before UNICODE. In the last case the 99999 letters put
  // the first byte of the UTF-8 character at position 100000, the end of the examined range.
  const Case cases[] = {
      {"ASCII text", QByteArray("abc\r\n"), false, "SJIS"},
      {"ASCII text against binary: a tie", QByteArray("abc\r\n"), true, "SJIS"},
      {"hiragana in Shift_JIS", hexBytes("82a0"), false, "SJIS"},
      {"hiragana in EUC-JP", hexBytes("a4a2"), false, "EUC"},
      {"hiragana in ISO-2022-JP", hexBytes("1b244224221b2842"), false, "JIS"},
      {"hiragana in UTF-8", hexBytes("e38182"), false, "UTF8"},
      {"UTF-8 with its mark", hexBytes("efbbbf41"), false, "UTF8"},
      {"UTF-8 and EUC-JP score alike", hexBytes("c2a1"), false, "UTF8"},
      {"ab in UTF-16LE", hexBytes("61006200"), false, "UNICODE"},
      {"UTF-16LE with its mark", hexBytes("fffe41004200"), false, "UNICODE"},
      {"hiragana in UTF-16LE ties with Shift_JIS", hexBytes("4230"), false, "SJIS"},
      {"plus minus in UTF-7", QByteArray("+-"), false, "UTF7"},
      {"NUL bytes", QByteArray(16, '\0'), false, "SJIS"},
      {"NUL bytes as binary", QByteArray(16, '\0'), true, "BIN"},
      // ESC $ with the one byte it needs after it, at the very end: a switch to double-byte mode.
      {"JIS switch at the very end", hexBytes("1b2442"), false, "JIS"},
      // ESC with one byte after it switches nothing; the "$" counts as a plain character.
      {"JIS escape cut short", hexBytes("1b24"), false, "SJIS"},
      // Single shift 3 and two JIS X 0212 bytes: 6 points for EUC-JP against 5 for a Shift_JIS pair and katakana.
      {"JIS X 0212 character in EUC-JP", hexBytes("8fa2b7"), false, "EUC"},
      // A UTF-8 character starting on the last examined byte is read whole (its bytes lie past the range).
      {"UTF-8 character across the end of the examined range",
       QByteArray(99999, 'a') + hexBytes("e38182"), false, "UTF8"},
  };
  for (const char* progId : {kProgIdQuellClass, kProgIdQuellClassV}) {
    const auto obj = com::CreateObject(QLatin1String(progId));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(progId) + " " + c.name);
      QVariant bytes = c.bytes;
      QList<com::ComArg> args{&bytes};
      // The flag is added only when it is true, so the other cases also check that it defaults to
      // false.
      if (c.blnBin) args << true;
      EXPECT_EQ(obj->Invoke(QStringLiteral("GetCodeName"), args).toString(), QLatin1String(c.code));
    }
    QVariant empty = QByteArray();
    EXPECT_EQ(errorNumber([&] { obj->Invoke(QStringLiteral("GetCodeName"), {&empty}); }), 5) << progId;
  }
}

// Unlike the variant class, this one does not turn a string into its UTF-16 bytes but gives a type
// mismatch.
TEST(QuellVb6Library, TypedClassWantsByteArrays) {
  registerLibrary();
  const auto obj = com::CreateObject(QLatin1String(kProgIdQuellClass));
  QVariant text = QStringLiteral("AB");
  EXPECT_EQ(errorNumber([&] { obj->Invoke(QStringLiteral("SJIS_To_VbUnicode"), {&text}); }), 13);
  QVariant bytes = QByteArray("AB");
  EXPECT_EQ(obj->Invoke(QStringLiteral("SJIS_To_VbUnicode"), {&bytes}).toString(), QStringLiteral("AB"));
  // 438 is the Visual Basic error for a method that the object does not have; the name is looked
  // up before any arguments matter.
  EXPECT_EQ(errorNumber([&] { obj->Invoke(QStringLiteral("Compare"), {}); }), 438);
}

// Live objects and locks both hold the library, so the test adds and removes each in turn. An
// object still alive elsewhere in the process would make the S_OK checks fail.
TEST(QuellVb6Library, UnloadIsAllowedOnlyWithoutLiveObjects) {
  registerLibrary();
  void* handle = dlopen(QFile::encodeName(kLibrary).constData(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  // The exported functions are fetched by name from the loaded library, as no header links them to
  // this test.
  auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, com::kDllCanUnloadNow));
  ASSERT_NE(canUnload, nullptr);
  {
    // The inner block ends the life of obj, and the check after it must see that the last object
    // is gone.
    const auto obj = com::CreateInstance(CLSID_QuellClassV);
    EXPECT_EQ(canUnload(), com::S_FALSE);
  }
  EXPECT_EQ(canUnload(), com::S_OK);

  // A lock on a class factory keeps the library loaded until it is released.
  auto classObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, com::kDllGetClassObject));
  ASSERT_NE(classObject, nullptr);
  for (const QUuid& clsid : {CLSID_QuellClass, CLSID_QuellClassV}) {
    com::ClassFactory* factory = nullptr;
    ASSERT_EQ(classObject(clsid, &factory), com::S_OK);
    ASSERT_NE(factory, nullptr);
    // The new object lives only for this line. If it were kept, the library would stay in use
    // after the lock is released and the S_OK check below would fail.
    EXPECT_EQ(factory->CreateInstance()->classId(), clsid);
    factory->LockServer(true);
    EXPECT_EQ(canUnload(), com::S_FALSE);
    factory->LockServer(false);
    EXPECT_EQ(canUnload(), com::S_OK);
  }
  com::ClassFactory* none = nullptr;
  // An interface identifier is not a class, so the library must refuse it and not hand out a
  // factory.
  EXPECT_EQ(classObject(IID__QuellClass, &none), com::CLASS_E_CLASSNOTAVAILABLE);
}

// Both failures end in 429, the Visual Basic error for an object that cannot be created: a class
// with no entry in the registry, and an entry whose library does not know the class. The
// description must name the class just as the caller wrote it.
TEST(QuellVb6Library, UnregisteredOrUnservedClassesGiveErrorsNamingThem) {
  registerLibrary();
  QString message;
  // Registering first makes sure that there is something to remove. The classes stay unregistered
  // when the test ends.
  ASSERT_EQ(com::RegisterServerLibrary(kLibrary, true, &message), com::S_OK);
  QString why;
  EXPECT_EQ(errorNumber([] { com::CreateObject(QLatin1String(kProgIdQuellClass)); }, &why), 429);
  EXPECT_TRUE(why.contains(QLatin1String(kProgIdQuellClass))) << why.toStdString();
  // Here the class is asked for by identifier, so the message must hold the identifier's text and
  // not the ProgID.
  EXPECT_EQ(errorNumber([] { com::CreateInstance(CLSID_QuellClass); }, &why), 429);
  EXPECT_TRUE(why.contains(com::GuidText(CLSID_QuellClass))) << why.toStdString();

  // An entry that points at the library for a class the library does not serve.
  com::TypeLibrary other;
  // New identifiers on every run cannot match a class that the library serves.
  other.libid = QUuid::createUuid();
  other.name = QStringLiteral("Other");
  com::TypeInfo cls;
  cls.kind = com::TypeInfo::Kind::CoClass;
  cls.guid = QUuid::createUuid();
  cls.name = QStringLiteral("Missing");
  cls.defaultInterface = QUuid::createUuid();
  other.types = {cls};
  // Writes the entry straight into the registry, without asking the library to describe itself,
  // which is how the two can disagree.
  ASSERT_EQ(com::ClassRegistry::registerServer(other, kLibrary), com::S_OK);
  // No ProgID was set above; the class is looked up by the library name, a dot and the class name.
  EXPECT_EQ(errorNumber([] { com::CreateObject(QStringLiteral("Other.Missing")); }, &why), 429);
  EXPECT_TRUE(why.contains(QStringLiteral("Other.Missing"))) << why.toStdString();
}
