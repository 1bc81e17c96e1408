// Tests of the registry operations and the write cache, on real keys of the test prefix.
#include "core/registry/Registry.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/RegistryKeyCache.h"
#include "core/base/Result.h"
#include "core/testing/TestRegistryKey.h"
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Velmorak;

namespace {
// A value written directly, in any type and layout, to see how the readers take it.
void Put(const TStrW& path, const wchar_t* name, DWORD type, const void* data, DWORD bytes)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, ToRegistryKeyPath(path), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
    RegCloseKey(key);
}
} // namespace

TEST(Registry, ToRegistryKeyPath)
{
    const struct { const wchar_t* path; const wchar_t* key; } rows[] = {
        {L"Software//A/B/", L"Software\\A\\B"},
        {L"Software\\A\\\\\\B", L"Software\\A\\B"},
        {L"Software/A", L"Software\\A"},
        {L"", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.path);
        EXPECT_EQ(ToRegistryKeyPath(row.path), row.key);
    }
}

TEST(Registry, StringsOfAnyLengthReadBackWhole)
{
    // Long paths and URLs used to read as missing from 130 characters on.
    CTestRegistryKey test;
    for (int length : {0, 1, 129, 130, 260, 5000}) {
        SCOPED_TRACE(length);
        std::wstring text(size_t(length), L'x');
        if (length)
            text[size_t(length) - 1] = L'!';
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, test.Path(), L"Text", text.c_str()), RESULT_SUCCESS);
        TStrW read(L"before");
        ASSERT_EQ(RegistryReadString(HKEY_CURRENT_USER, test.Path(), L"Text", read), RESULT_SUCCESS);
        EXPECT_EQ(std::wstring(read.GetBuffer() ? read.GetBuffer() : L""), text);
    }
}

TEST(Registry, ReadersRefuseOtherTypesAndMissingValues)
{
    CTestRegistryKey test;
    const wchar_t unterminated[] = {L'a', L'b', L'c'};
    Put(test.Path(), L"Unterminated", REG_SZ, unterminated, sizeof(unterminated));
    const BYTE four[] = {1, 2, 3, 4};
    const BYTE eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
    Put(test.Path(), L"Four", REG_BINARY, four, sizeof(four));
    Put(test.Path(), L"Eight", REG_BINARY, eight, sizeof(eight));
    DWORD number = 7;
    Put(test.Path(), L"Number", REG_DWORD, &number, sizeof(number));

    TStrW text(L"kept");
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, test.Path(), L"Unterminated", text), RESULT_SUCCESS);
    EXPECT_EQ(text, L"abc");
    text = L"kept";
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, test.Path(), L"Number", text), RESULT_ERROR);
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, test.Path(), L"Missing", text), RESULT_ERROR);
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, test.Sub(L"NoKey"), L"Number", text), RESULT_ERROR);
    EXPECT_EQ(text, L"kept");

    // A DWORD stored as binary reads as missing and is not copied into the 4-byte value.
    struct { DWORD value; DWORD guard; } out = {0xAAAA, 0xBBBB};
    EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, test.Path(), L"Four", out.value), RESULT_ERROR);
    EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, test.Path(), L"Eight", out.value), RESULT_ERROR);
    EXPECT_EQ(out.value, 0xAAAAu);
    EXPECT_EQ(out.guard, 0xBBBBu);
    EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, test.Path(), L"Number", out.value), RESULT_SUCCESS);
    EXPECT_EQ(out.value, 7u);

    CWipedBuffer<unsigned char> data(3);
    EXPECT_EQ(RegistryReadBinary(HKEY_CURRENT_USER, test.Path(), L"Eight", data), RESULT_SUCCESS);
    ASSERT_EQ(data.Size(), 8u);
    EXPECT_EQ(data.Get()[7], 8);
    EXPECT_EQ(RegistryReadBinary(HKEY_CURRENT_USER, test.Path(), L"Number", data), RESULT_ERROR);
    EXPECT_EQ(data.Size(), 0u);

    EXPECT_EQ(RegistryGetValueType(HKEY_CURRENT_USER, test.Path(), L"Four"), DWORD(REG_BINARY));
    EXPECT_EQ(RegistryGetValueType(HKEY_CURRENT_USER, test.Path(), L"Missing"), 0u);
    EXPECT_TRUE(RegistryValueExists(HKEY_CURRENT_USER, test.Path(), L"Eight"));
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, test.Path(), L"Missing"));
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, test.Sub(L"NoKey"), L"Four"));
}

TEST(Registry, AKeyThatCannotBeOpenedKeepsTheSystemsReason)
{
    CTestRegistryKey test;
    CRegistryKey key;
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, test.Path() + L"/Missing", KEY_READ), RESULT_ERROR);
    EXPECT_EQ(key.LastOSError(), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(key.Create(HKEY_CURRENT_USER, test.Path()), RESULT_SUCCESS);
    EXPECT_EQ(key.LastOSError(), LONG(ERROR_SUCCESS));
}

TEST(Registry, ParseRegistryPath)
{
    const struct { const wchar_t* name; HKEY root; const wchar_t* rest; } rows[] = {
        {L"HKCU/Software/X", HKEY_CURRENT_USER, L"Software\\X"},
        {L"HKEY_LOCAL_MACHINE\\A\\B", HKEY_LOCAL_MACHINE, L"A\\B"},
        {L"HKCR/.txt", HKEY_CLASSES_ROOT, L".txt"},
        {L"HKEY_USERS", HKEY_USERS, L""},
        {L"HKEY_CURRENT_CONFIG/x", HKEY_CURRENT_CONFIG, L"x"},
        {L"hkcu/x", nullptr, L"hkcu\\x"},   // root words are case-sensitive
        {L"Software/X/", nullptr, L"Software\\X"},
        {L"", nullptr, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name);
        TStrW rest(L"old");
        EXPECT_EQ(ParseRegistryPath(row.name, rest), row.root);
        EXPECT_EQ(TStrW(rest.GetBuffer() ? rest.GetBuffer() : L""), row.rest);
    }
}

TEST(Registry, WritesReuseOneCachedUserKeyAndCloseOthers)
{
    CTestRegistryKey test;
    CRegistryKeyCache& cache = GetRegistryKeyCache();
    cache.Clear();
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, test.Path(), L"A", 1), RESULT_SUCCESS);
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, test.Path() + L"/", L"B", L"b"), RESULT_SUCCESS);
    // The same key, written with another case and a final '/', is one cache entry.
    TStrW upper(test.Path());
    upper.MakeUpper();
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, upper, L"C", 3), RESULT_SUCCESS);
    EXPECT_EQ(cache.GetCount(), 1);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_LOCAL_MACHINE, test.Path(), L"M", 1), RESULT_SUCCESS);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_LOCAL_MACHINE, test.Path(), L"M", 2), RESULT_SUCCESS);
    EXPECT_EQ(cache.GetCount(), 1);
    DWORD value = 0;
    EXPECT_EQ(RegistryReadDWORD(HKEY_LOCAL_MACHINE, test.Path(), L"M", value), RESULT_SUCCESS);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, test.Path(), L"C", value), RESULT_SUCCESS);
    EXPECT_EQ(value, 3u);
}

TEST(Registry, AWriteAfterTheKeyWasDeletedElsewhereIsNotLost)
{
    // The cached handle of a deleted key takes no values; the write must recreate the key.
    CTestRegistryKey test;
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, test.Path(), L"A", 1), RESULT_SUCCESS);
    ASSERT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, ToRegistryKeyPath(test.Path())), ERROR_SUCCESS);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, test.Path(), L"A", 2), RESULT_SUCCESS);
    DWORD value = 0;
    EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, test.Path(), L"A", value), RESULT_SUCCESS);
    EXPECT_EQ(value, 2u);
}

// Writes from several threads at once, while another deletes and clears: every write lands, each
// key is cached once, and no thread meets a key another one closed.
TEST(Registry, TheCacheServesSeveralThreadsAtOnce)
{
    CTestRegistryKey test;
    CRegistryKeyCache& cache = GetRegistryKeyCache();
    cache.Clear();
    const int kThreads = 4, kKeys = 60;
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int k = 0; k < kKeys; ++k) {
                const TStrW key = test.Sub((L"W" + std::to_wstring(t) + L"/K" + std::to_wstring(k)).c_str());
                if (RegistryWriteDWORD(HKEY_CURRENT_USER, key, L"V", DWORD(k)) != RESULT_SUCCESS)
                    ++failures;
            }
        });
    }
    std::thread remover([&] {
        for (int k = 0; k < kKeys; ++k) {
            (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, test.Sub(L"Gone"));
            if (RegistryWriteDWORD(HKEY_CURRENT_USER, test.Sub(L"Gone"), L"V", 1) != RESULT_SUCCESS)
                ++failures;
        }
    });
    for (std::thread& writer : writers)
        writer.join();
    remover.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(cache.GetCount(), kThreads * kKeys + 1);
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k) {
            DWORD value = 9999;
            const TStrW key = test.Sub((L"W" + std::to_wstring(t) + L"/K" + std::to_wstring(k)).c_str());
            EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, key, L"V", value), RESULT_SUCCESS);
            EXPECT_EQ(value, DWORD(k));
        }
    }
    cache.Clear();
}

TEST(Registry, DesktopFolder)
{
    TStrW desktop = GetUserDesktopDir();
    ASSERT_FALSE(desktop.IsEmpty());
    EXPECT_TRUE(IsDirectory(desktop));
    // Without a shell answer the desktop comes from its own Shell Folders value, never from
    // "Start Menu" (which it used to read).
    TStrW fromValue = MakeSlashDirectoryPath(GetUserShellFoldersValue(L"Desktop"));
    TStrW expected = !fromValue.IsEmpty() && IsDirectory(fromValue) ? fromValue : TStrW();
    EXPECT_EQ(ChooseUserDesktopDir(L"C:/no/such/folder/"), expected);
    TStrW startMenu = MakeSlashDirectoryPath(GetUserShellFoldersValue(L"Start Menu"));
    if (!startMenu.IsEmpty()) {
        EXPECT_NE(ChooseUserDesktopDir(L"C:/no/such/folder/"), startMenu);
    }
}

TEST(Registry, DeleteConfigKeyTreeReportsWhatHappened)
{
    CTestRegistryKey test;
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, test.Sub(L"A/B"), L"V", 1), RESULT_SUCCESS);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_LOCAL_MACHINE, test.Sub(L"M"), L"V", 1), RESULT_SUCCESS);
    // The same answer for both roots: done, also when there was nothing to delete.
    EXPECT_EQ(DeleteConfigKeyTree(HKEY_CURRENT_USER, test.Sub(L"A")), RESULT_SUCCESS);
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, test.Sub(L"A/B"), L"V"));
    EXPECT_EQ(DeleteConfigKeyTree(HKEY_LOCAL_MACHINE, test.Sub(L"M")), RESULT_SUCCESS);
    EXPECT_FALSE(RegistryValueExists(HKEY_LOCAL_MACHINE, test.Sub(L"M"), L"V"));
    EXPECT_EQ(DeleteConfigKeyTree(HKEY_CURRENT_USER, test.Sub(L"Missing")), RESULT_SUCCESS);
    // An empty key path names the whole root.
    EXPECT_EQ(DeleteConfigKeyTree(HKEY_CURRENT_USER, L""), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(DeleteConfigKeyTree(HKEY_CURRENT_USER, L"/"), RESULT_PARAMETER_INVALID);
    // The cached handle of the deleted subkey is gone: a new write lands in a new key.
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, test.Sub(L"A/B"), L"V", 2), RESULT_SUCCESS);
    DWORD value = 0;
    EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, test.Sub(L"A/B"), L"V", value), RESULT_SUCCESS);
    EXPECT_EQ(value, 2u);
}

TEST(Registry, DeleteConfigKeyTreeForgetsCachedKeysOfEverySpelling)
{
    CTestRegistryKey test;
    const int cachedBefore = GetRegistryKeyCache().GetCount();
    // three levels below the deleted key, each written (and so cached) on the way
    const wchar_t* levels[] = {L"T", L"T/L1", L"T/L1/L2", L"T/L1/L2/L3"};
    for (const wchar_t* level : levels)
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, test.Sub(level), L"V", 1), RESULT_SUCCESS);
    // written in '\\' form with a doubled separator, deleted in '/' form with other case
    TStrW backslashed = test.Path() + L"\\x\\\\Y";
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, backslashed, L"V", 1), RESULT_SUCCESS);
    TStrW upper = test.Sub(L"T");
    upper.MakeUpper();
    EXPECT_EQ(DeleteConfigKeyTree(HKEY_CURRENT_USER, upper), RESULT_SUCCESS);
    EXPECT_EQ(DeleteConfigKeyTree(HKEY_CURRENT_USER, test.Sub(L"X/y/")), RESULT_SUCCESS);
    // No handle of a deleted key stays open (a write would recover from one, but only the
    // write through that very spelling would ever close it).
    EXPECT_EQ(GetRegistryKeyCache().GetCount(), cachedBefore);
    HKEY key = nullptr;
    EXPECT_NE(RegistryOpenKey(test.Sub(L"T"), HKEY_CURRENT_USER, &key, KEY_READ), RESULT_SUCCESS);
    EXPECT_NE(RegistryOpenKey(test.Sub(L"x/y"), HKEY_CURRENT_USER, &key, KEY_READ), RESULT_SUCCESS);
    // The next writes create the keys again instead of going to handles of deleted keys.
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, test.Sub(L"T/L1/L2/L3"), L"V", 2), RESULT_SUCCESS);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, backslashed, L"V", 2), RESULT_SUCCESS);
    DWORD value = 0;
    EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, test.Sub(L"T/L1/L2/L3"), L"V", value), RESULT_SUCCESS);
    EXPECT_EQ(value, 2u);
    value = 0;
    EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, test.Sub(L"x/y"), L"V", value), RESULT_SUCCESS);
    EXPECT_EQ(value, 2u);
}

TEST(Registry, ReadValuesListsLongNames)
{
    CTestRegistryKey test;
    std::wstring longName(300, L'n');
    const wchar_t* names[] = {L"first", longName.c_str(), L"last"};
    for (const wchar_t* name : names)
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, test.Path(), name, 1), RESULT_SUCCESS);
    TArray<TStrW> listed;
    listed.Add(TStrW(L"stale"));
    EXPECT_EQ(RegistryReadValues(HKEY_CURRENT_USER, test.Path(), &listed), 3);
    ASSERT_EQ(listed.GetCount(), 3);
    int found = 0;
    for (const wchar_t* name : names) {
        for (const TStrW& entry : listed)
            found += entry == name ? 1 : 0;
    }
    EXPECT_EQ(found, 3);
    EXPECT_EQ(RegistryReadValues(HKEY_CURRENT_USER, test.Path(), nullptr), 3);
    // a missing key lists nothing and leaves the array alone
    EXPECT_EQ(RegistryReadValues(HKEY_CURRENT_USER, test.Sub(L"missing"), &listed), 0);
    EXPECT_EQ(listed.GetCount(), 3);
}

TEST(Registry, BinaryValuesAreWrittenAsGiven)
{
    CTestRegistryKey test;
    const unsigned char bytes[] = {0, 1, 0xFE, 0xFF};
    ASSERT_EQ(RegistryWriteBinary(HKEY_CURRENT_USER, test.Path(), L"B", bytes, sizeof(bytes)), RESULT_SUCCESS);
    CWipedBuffer<unsigned char> read(0);
    ASSERT_EQ(RegistryReadBinary(HKEY_CURRENT_USER, test.Path(), L"B", read), RESULT_SUCCESS);
    ASSERT_EQ(read.Size(), sizeof(bytes));
    EXPECT_EQ(memcmp(read.Get(), bytes, sizeof(bytes)), 0);
}
