// Where the key devices' platform libraries (the CodeMeter runtime wibucm32.dll, ActiveSync's
// rapi.dll) are loaded from. Never by bare name: the system's search for a bare name looks in
// the current folder and along PATH too, where anyone may have put a library of that name.
#pragma once
#include <windows.h>

namespace Velmorak {

// Installers register the full paths of the shared libraries they bring as value names of this
// key (HKEY_LOCAL_MACHINE).
constexpr const wchar_t* SHARED_DLLS_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// Loads the library of the file name from a folder its runtime registered (a SharedDLLs path
// whose file name it is), else from the system folder. Null when neither holds it.
HMODULE LoadKeyDeviceRuntime(const wchar_t* fileName);

} // namespace Velmorak
