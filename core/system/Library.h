// CLibrary: one library loaded by its full path, and the registration exports of companion
// libraries.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

class CLibrary {
public:
    CLibrary() : m_module(nullptr) {}
    virtual ~CLibrary() { Free(); }
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;

    // 0 loaded; RESULT_DLL_ALREADY_LOADED while this object holds one (which it keeps);
    // RESULT_FILE_NOTFOUND when no file has the name (a folder is none); RESULT_DLL_LOAD_FAILED
    // when the system refuses it. The library is loaded by its full path, with the libraries it
    // needs looked up beside it first; the process's current folder is never touched.
    [[nodiscard]] virtual int Load(const wchar_t* fileName);
    virtual void Free();

    HMODULE Handle() const { return m_module; }
    // '/' form; empty while nothing is loaded.
    const TStrW& FileName() const { return m_fileName; }

private:
    HMODULE m_module;
    TStrW m_fileName;
};

// Loads the library, calls its "DllRegisterServer" (resp. "DllUnregisterServer") and frees it:
// the load result when loading failed; RESULT_NOT_SUPPORTED without the export; 0 when the
// export answered a success HRESULT, RESULT_ERROR for a failure HRESULT.
[[nodiscard]] int RegisterServerDll(const wchar_t* fileName);
[[nodiscard]] int UnregisterServerDll(const wchar_t* fileName);

} // namespace Velmorak
