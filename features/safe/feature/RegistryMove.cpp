// The value-by-value registry move of the predecessor import.
#include "features/safe/feature/RegistryMove.h"
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include <vector>

namespace Velmorak {
namespace Safe {

namespace {

bool SamePlace(HKEY a, const wchar_t* pathA, HKEY b, const wchar_t* pathB)
{
    return a == b && ToRegistryKeyPath(pathA) == ToRegistryKeyPath(pathB).GetBuffer();
}

TStrW Child(const wchar_t* path, const TStrW& name)
{
    return TStrW(path) + L"/" + name;
}

} // namespace

void RegistryEnumSubKeys(HKEY root, const wchar_t* path, TArray<TStrW>* names)
{
    names->RemoveAll();
    CRegistryKey key;
    if (key.Open(root, ToRegistryKeyPath(path), KEY_READ) != RESULT_SUCCESS)
        return;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256] = {};
        DWORD length = 256;
        if (RegEnumKeyExW(key.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names->Add(TStrW(name));
    }
}

int CopyRegistryValue(HKEY sourceRoot, const wchar_t* sourcePath, const wchar_t* sourceName, HKEY targetRoot,
                      const wchar_t* targetPath, const wchar_t* targetName, int move, int overwrite)
{
    if (RegistryValueExists(targetRoot, targetPath, targetName) && !overwrite)
        return RESULT_SUCCESS;
    if (SamePlace(sourceRoot, sourcePath, targetRoot, targetPath) && TStrW(sourceName) == targetName)
        return RESULT_SUCCESS;
    // every type as it is, bytes and all: a REG_EXPAND_SZ path or an empty binary is a safe's
    // setting like any other
    CRegistryKey source;
    if (source.Open(sourceRoot, ToRegistryKeyPath(sourcePath), KEY_READ) != RESULT_SUCCESS)
        return RESULT_ERROR;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(source.Handle(), sourceName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return RESULT_ERROR;
    std::vector<BYTE> bytes(size ? size : 1);
    if (RegQueryValueExW(source.Handle(), sourceName, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS)
        return RESULT_ERROR;
    source.Close();
    CRegistryKey target;
    if (target.Create(targetRoot, targetPath) != RESULT_SUCCESS)
        return RESULT_ERROR;
    const LONG written = RegSetValueExW(target.Handle(), targetName, 0, type, bytes.data(), size);
    target.Close();
    if (written != ERROR_SUCCESS)
        return RESULT_ERROR;
    if (!move)
        return RESULT_SUCCESS;
    CRegistryKey writable;
    if (writable.Open(sourceRoot, ToRegistryKeyPath(sourcePath), KEY_WRITE) != RESULT_SUCCESS)
        return RESULT_ERROR;
    return RegDeleteValueW(writable.Handle(), sourceName) == ERROR_SUCCESS ? RESULT_SUCCESS : RESULT_ERROR;
}

int MoveRegistryTree(HKEY sourceRoot, const wchar_t* sourcePath, HKEY targetRoot, const wchar_t* targetPath,
                     int move, int overwrite)
{
    if (SamePlace(sourceRoot, sourcePath, targetRoot, targetPath))
        return RESULT_SUCCESS;
    TArray<TStrW> keys;
    RegistryEnumSubKeys(sourceRoot, sourcePath, &keys);
    for (const TStrW& name : keys) {
        const int result = MoveRegistryTree(sourceRoot, Child(sourcePath, name), targetRoot, Child(targetPath, name),
                                            move, overwrite);
        if (result != RESULT_SUCCESS)
            return result;
    }
    TArray<TStrW> values;
    (void)RegistryReadValues(sourceRoot, sourcePath, &values);   // none when the key is gone
    for (const TStrW& name : values) {
        const int result = CopyRegistryValue(sourceRoot, sourcePath, name, targetRoot, targetPath, name, move,
                                             overwrite);
        if (result != RESULT_SUCCESS)
            return result;
    }
    return RESULT_SUCCESS;
}

} // namespace Safe
} // namespace Velmorak
