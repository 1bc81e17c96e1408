// CServerRegistration: the registry writes and deletions of a server's (un)registration, each
// applied in the caller's order. Writes all run even after one failed; the result names the
// first failure, so that a half-written registration is never reported as done.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak::Com {

// The registry calls the registration makes, replaceable for tests. Each answers the system's
// error number (ERROR_SUCCESS).
class IRegistryWriter {
public:
    virtual LONG CreateKey(HKEY root, const wchar_t* path) = 0;
    // name null for the key's default value
    virtual LONG SetString(HKEY root, const wchar_t* path, const wchar_t* name, const wchar_t* text) = 0;
    virtual LONG DeleteTree(HKEY root, const wchar_t* path) = 0;
    virtual LONG DeleteValue(HKEY root, const wchar_t* path, const wchar_t* name) = 0;

protected:
    ~IRegistryWriter() {}
};

// The real registry: keys created with REG_OPTION_NON_VOLATILE and KEY_WRITE; strings written
// with their terminating zero; trees deleted depth first (DeleteConfigKeyTree). Missing keys
// and values count as deleted.
IRegistryWriter& GetRegistryWriter();

class CServerRegistration {
public:
    explicit CServerRegistration(IRegistryWriter& writer = GetRegistryWriter()) : m_writer(writer) {}

    void CreateKey(HKEY root, const wchar_t* path);
    // The key is created on the way.
    void SetString(HKEY root, const wchar_t* path, const wchar_t* name, const wchar_t* text);
    void DeleteTree(HKEY root, const wchar_t* path);
    void DeleteValue(HKEY root, const wchar_t* path, const wchar_t* name);

    // S_OK while every step succeeded, else SELFREG_E_CLASS; the first failing step's system
    // error number stays for the developer's message.
    [[nodiscard]] HRESULT Result() const;
    LONG FirstError() const { return m_firstError; }

private:
    void Keep(LONG error);

    IRegistryWriter& m_writer;
    LONG m_firstError = ERROR_SUCCESS;
};

} // namespace Velmorak::Com
