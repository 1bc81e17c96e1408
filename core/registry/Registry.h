// Registry values below a root key and a '/' key path: open, create, read, write, test.
#pragma once
#include "core/text/Str.h"
#include "core/base/Wipe.h"
#include "core/containers/Array.h"

namespace Velmorak {

class CVariant;

// An open registry key, closed when the object goes away.
class CRegistryKey {
public:
    CRegistryKey() : m_key(nullptr) {}
    ~CRegistryKey() { Close(); }
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // 0, or RESULT_ERROR when the key cannot be opened (then none is held).
    [[nodiscard]] int Open(HKEY root, const wchar_t* path, REGSAM access);
    // Opens or creates the key for writing; 0 or RESULT_ERROR.
    [[nodiscard]] int Create(HKEY root, const wchar_t* path);
    void Close();
    void Attach(HKEY key);
    HKEY Detach();
    HKEY Handle() const { return m_key; }
    // The system's error number of the last Open or Create that failed (ERROR_SUCCESS after one
    // that succeeded), for the message beside the result code.
    LONG LastOSError() const { return m_lastOSError; }

private:
    HKEY m_key;
    LONG m_lastOSError = ERROR_SUCCESS;
};

// The path in the form Windows expects: no final separator, '\' separators, none doubled.
TStrW ToRegistryKeyPath(const wchar_t* path);

// The key is handed out open; the caller closes it. 0, or RESULT_ERROR.
[[nodiscard]] int RegistryOpenKey(const wchar_t* path, HKEY root, HKEY* key, REGSAM access);
// Without an out pointer the new key is flushed and closed. 0, or RESULT_ERROR.
[[nodiscard]] int RegistryCreateKey(HKEY root, const wchar_t* path, HKEY* key);

// A REG_SZ value of any length, up to its first zero. 0; RESULT_ERROR when the key or value is
// missing or of another type; RESULT_MEMORY_LOW when no buffer can be had. The text is left
// unchanged on failure.
[[nodiscard]] int RegistryReadString(HKEY root, const wchar_t* path, const wchar_t* name, TStrW& text);
// A REG_DWORD value; anything else (a 4-byte REG_BINARY too) fails with RESULT_ERROR and leaves
// the value unchanged.
[[nodiscard]] int RegistryReadDWORD(HKEY root, const wchar_t* path, const wchar_t* name, DWORD& value);
// A REG_BINARY value into a new buffer of its size; 0 or RESULT_ERROR (the buffer is emptied).
[[nodiscard]] int RegistryReadBinary(HKEY root, const wchar_t* path, const wchar_t* name,
                                     CWipedBuffer<unsigned char>& data);
// The REG_ type, or 0 when the key or the value is missing.
DWORD RegistryGetValueType(HKEY root, const wchar_t* path, const wchar_t* name);
bool RegistryValueExists(HKEY root, const wchar_t* path, const wchar_t* name);
// The names of a key's values (not their data), in the order Windows lists them; the array is
// emptied first when given. The number of names; 0 when the key cannot be opened (the array is
// then left as it was).
[[nodiscard]] int RegistryReadValues(HKEY root, const wchar_t* path, TArray<TStrW>* names);
// By the value's type: REG_SZ as wide text, REG_DWORD as a 32-bit number (type 40), anything
// else as bytes. 0 when a value was read, else the failing read's code.
[[nodiscard]] int RegistryReadVariant(HKEY root, const wchar_t* path, const wchar_t* name, CVariant& value);

// Through the process's key cache (HKEY_CURRENT_USER keys stay open); the key is created when
// missing. 0; RESULT_FILE_ACCESSDENIED when the system refused access; else RESULT_ERROR.
[[nodiscard]] int RegistryWriteString(HKEY root, const wchar_t* path, const wchar_t* name, const wchar_t* text);
[[nodiscard]] int RegistryWriteDWORD(HKEY root, const wchar_t* path, const wchar_t* name, DWORD value);
[[nodiscard]] int RegistryWriteBinary(HKEY root, const wchar_t* path, const wchar_t* name, const void* bytes,
                                      DWORD count);

// Deletes a key with all its subkeys and values; cached write keys below it are closed first.
// 0 also when the key did not exist; RESULT_PARAMETER_INVALID for an empty key path (that
// would be the whole root); RESULT_FILE_ACCESSDENIED when the system refused; else RESULT_ERROR.
[[nodiscard]] int DeleteConfigKeyTree(HKEY root, const wchar_t* path);

// A name starting with a root word ("HKCU", "HKEY_LOCAL_MACHINE"..., case-sensitive) gives its
// root key and the rest of the name in '\' form; any other name gives 0 and the whole name.
HKEY ParseRegistryPath(const wchar_t* name, TStrW& rest);

// A value of the user's "Shell Folders" key; empty when it cannot be read.
TStrW GetUserShellFoldersValue(const wchar_t* valueName);
// The user's desktop folder ('/' form, final '/'): the shell's, else the "Desktop" value of the
// Shell Folders key; empty when neither exists.
TStrW GetUserDesktopDir();
// The same choice for a given shell answer.
TStrW ChooseUserDesktopDir(const wchar_t* shellDesktop);

} // namespace Velmorak
