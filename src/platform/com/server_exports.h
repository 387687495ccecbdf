// The entry points a library serving classes exports, with the signatures the class registry resolves.
#pragma once

#include "platform/com/com_object.h"
#include "platform/com/com_types.h"

#include <QUuid>

extern "C" {
using DllRegisterServerFn = com::HRESULT (*)();
using DllUnregisterServerFn = com::HRESULT (*)();
// Hands out the library's (static) factory for clsid; CLASS_E_CLASSNOTAVAILABLE for a class it does not serve.
using DllGetClassObjectFn = com::HRESULT (*)(const QUuid& clsid, com::ClassFactory** factory);
// S_OK when no object and no server lock remains, S_FALSE otherwise.
using DllCanUnloadNowFn = com::HRESULT (*)();
// The library's type description as UTF-8 JSON (com::TypeLibrary::toJson), in static storage.
using DllGetTypeLibraryFn = const char* (*)();
}

namespace com {
inline constexpr const char kDllRegisterServer[] = "DllRegisterServer";
inline constexpr const char kDllUnregisterServer[] = "DllUnregisterServer";
inline constexpr const char kDllGetClassObject[] = "DllGetClassObject";
inline constexpr const char kDllCanUnloadNow[] = "DllCanUnloadNow";
inline constexpr const char kDllGetTypeLibrary[] = "DllGetTypeLibrary";
}  // namespace com
