// The stub's registry access.
#include "sfx/common/SfxRegistry.h"
#include "core/base/Result.h"

namespace Velmorak {
namespace Sfx {

CSfxString NormalizeRegistryPath(const char* path)
{
    CSfxString normal(path);
    normal.ReplaceChar('/', '\\');
    while (normal.Find("\\\\") >= 0)
        normal.ReplaceAll("\\\\", "\\");
    if (normal.EndsWith('\\'))
        normal = normal.Left(normal.GetLength() - 1);
    return normal;
}

int CSfxRegistryKey::Open(HKEY root, const char* path)
{
    Close();
    HKEY key = nullptr;
    if (!root || RegOpenKeyExA(root, NormalizeRegistryPath(path), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return RESULT_ERROR;
    m_key = key;
    return RESULT_SUCCESS;
}

int CSfxRegistryKey::ReadString(const char* name, CSfxString& value) const
{
    value.Empty();
    if (!m_key)
        return RESULT_ERROR;
    char buffer[kValueBytes + 1] = {};
    DWORD size = kValueBytes, type = 0;
    if (RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return RESULT_ERROR;
    // a value stored without its terminator ends at the size Windows gave
    value.Assign(buffer, int(size < kValueBytes ? size : kValueBytes));
    return RESULT_SUCCESS;
}

void CSfxRegistryKey::Close()
{
    if (!m_key)
        return;
    RegFlushKey(m_key);
    RegCloseKey(m_key);
    m_key = nullptr;
}

int ReadRegistryString(HKEY root, const char* path, const char* name, CSfxString& value)
{
    CSfxRegistryKey key;
    value.Empty();
    const int opened = key.Open(root, path);
    return opened != RESULT_SUCCESS ? opened : key.ReadString(name, value);
}

} // namespace Sfx
} // namespace Velmorak
