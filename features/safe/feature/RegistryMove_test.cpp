// Moving a predecessor's safe keys: every value type arrives, a value the target has already
// stays, and the predecessor's tree goes only when all of it arrived.
#include "features/safe/feature/RegistryMove.h"
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "core/testing/TestRegistryKey.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Safe;

namespace {

void Put(const TStrW& path, const wchar_t* name, DWORD type, const void* bytes, DWORD size)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, ToRegistryKeyPath(path), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

// The type and bytes of a value; type 0 when it is missing.
std::pair<DWORD, std::vector<BYTE>> Get(const TStrW& path, const wchar_t* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, ToRegistryKeyPath(path), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {0, {}};
    DWORD type = 0, size = 0;
    std::vector<BYTE> bytes;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        bytes.resize(size);
        if (RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS)
            type = 0;
    }
    RegCloseKey(key);
    return {type, bytes};
}

} // namespace

TEST(SafeRegistryMove, EveryValueTypeArrivesAndLeavesTheSource)
{
    // the old import skipped these three kinds and then deleted the predecessor's keys with
    // them; a safe whose "File" is REG_EXPAND_SZ was lost
    CTestRegistryKey key;
    const TStrW source = key.Path() + L"/Old/Safe";
    const TStrW target = key.Path() + L"/New/Safe";
    const wchar_t expand[] = L"%USERPROFILE%\\safe.kbn";
    const wchar_t multi[] = L"a\0b\0";
    const DWORD number = 7;
    const struct { const char* name; const wchar_t* value; DWORD type; const void* bytes; DWORD size; } rows[] = {
        {"REG_SZ", L"ID", REG_SZ, L"Travel", 14},
        {"REG_DWORD", L"Color", REG_DWORD, &number, 4},
        {"REG_EXPAND_SZ", L"File", REG_EXPAND_SZ, expand, DWORD(sizeof(expand))},
        {"REG_MULTI_SZ", L"Recent", REG_MULTI_SZ, multi, DWORD(sizeof(multi))},
        {"empty REG_BINARY", L"Blob", REG_BINARY, "", 0},
    };
    for (const auto& row : rows)
        Put(source + L"/Enum/user-0001", row.value, row.type, row.bytes, row.size);
    Put(source + L"/Enum/user-0001/Token", L"OpenOnTokenPlugin", REG_DWORD, &number, 4);

    ASSERT_EQ(MoveRegistryTree(HKEY_CURRENT_USER, source, HKEY_CURRENT_USER, target, 1, 0), RESULT_SUCCESS);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto moved = Get(target + L"/Enum/user-0001", row.value);
        EXPECT_EQ(moved.first, row.type);
        EXPECT_EQ(moved.second, std::vector<BYTE>(static_cast<const BYTE*>(row.bytes),
                                                  static_cast<const BYTE*>(row.bytes) + row.size));
        EXPECT_EQ(Get(source + L"/Enum/user-0001", row.value).first, 0u) << "the source value stayed";
    }
    EXPECT_EQ(Get(target + L"/Enum/user-0001/Token", L"OpenOnTokenPlugin").first, DWORD(REG_DWORD));
}

TEST(SafeRegistryMove, AValueTheTargetHasStaysOnBothSides)
{
    CTestRegistryKey key;
    const TStrW source = key.Path() + L"/Old/Safe";
    const TStrW target = key.Path() + L"/New/Safe";
    const DWORD old = 1, current = 2;
    Put(source, L"SortOrder", REG_DWORD, &old, 4);
    Put(target, L"SortOrder", REG_DWORD, &current, 4);
    ASSERT_EQ(MoveRegistryTree(HKEY_CURRENT_USER, source, HKEY_CURRENT_USER, target, 1, 0), RESULT_SUCCESS);
    EXPECT_EQ(Get(target, L"SortOrder").second[0], 2);
    EXPECT_EQ(Get(source, L"SortOrder").second[0], 1);
    // the same place is nothing to move
    EXPECT_EQ(MoveRegistryTree(HKEY_CURRENT_USER, target, HKEY_CURRENT_USER, target + L"/", 1, 0), RESULT_SUCCESS);
    EXPECT_EQ(Get(target, L"SortOrder").second[0], 2);
}

TEST(SafeRegistryMove, AMissingSourceValueIsAFailure)
{
    CTestRegistryKey key;
    EXPECT_EQ(CopyRegistryValue(HKEY_CURRENT_USER, key.Path() + L"/Old", L"None", HKEY_CURRENT_USER,
                                key.Path() + L"/New", L"None", 1, 0),
              RESULT_ERROR);
    EXPECT_EQ(Get(key.Path() + L"/New", L"None").first, 0u);
}
