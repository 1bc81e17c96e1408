// The stub's registry access: a key opened for reading by a '/' or '\' path, its string values.
#pragma once
#include <windows.h>
#include "sfx/common/SfxString.h"

namespace Velmorak {
namespace Sfx {

// '/' turned into '\', a final separator removed, doubled backslashes collapsed to one.
CSfxString NormalizeRegistryPath(const char* path);

class CSfxRegistryKey {
public:
    // The size of the buffer a value is read into: longer values fail.
    static const DWORD kValueBytes = 260;

    CSfxRegistryKey() {}
    ~CSfxRegistryKey() { Close(); }
    CSfxRegistryKey(const CSfxRegistryKey&) = delete;
    CSfxRegistryKey& operator=(const CSfxRegistryKey&) = delete;

    // Opens the key for reading (an open one is closed first); 1 on any failure.
    [[nodiscard]] int Open(HKEY root, const char* path);
    // A value of type REG_SZ; 1 for a missing key or value, another type or a value longer than
    // kValueBytes, and value is then empty.
    [[nodiscard]] int ReadString(const char* name, CSfxString& value) const;
    // Flushes and closes the key; nothing for a closed one.
    void Close();
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// Opens, reads and closes: 1 on any failure.
[[nodiscard]] int ReadRegistryString(HKEY root, const char* path, const char* name, CSfxString& value);

} // namespace Sfx
} // namespace Velmorak
