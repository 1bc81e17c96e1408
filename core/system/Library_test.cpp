// Tests of CLibrary and the registration calls, with the stand-in companion libraries: what each
// result code means, and that the process's current folder stays as it was.
#include "core/system/Library.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

const wchar_t kRecordKey[] = L"Software\\Velmorak\\StandIns\\Companions";

// A stand-in companion library where the build puts them ("" for their folder).
std::wstring StandIn(const wchar_t* name)
{
    return TestPaths::Build(L"standins/companions/out/") + name;
}

std::wstring CurrentFolder()
{
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

bool Recorded(const wchar_t* name)
{
    DWORD value = 0, size = sizeof(value);
    return RegGetValueW(HKEY_CURRENT_USER, kRecordKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
               ERROR_SUCCESS && value == 1;
}

} // namespace

TEST(Library, LoadResultsAndTheCurrentFolder)
{
    CTestFolder folder;
    ASSERT_TRUE(SetCurrentDirectoryW(TStrW(folder.Path()).Replace(L'/', L'\\')));
    const std::wstring before = CurrentFolder();
    // a file that is no library: the system refuses it
    ASSERT_TRUE(folder.WriteFile(L"text.dll", "not a library", 13));
    const std::wstring standIns = StandIn(L"");
    const struct { const wchar_t* name; std::wstring path; int result; } rows[] = {
        {L"library", StandIn(L"companion.dll"), RESULT_SUCCESS},
        {L"backslashes", TStrW(StandIn(L"companion.dll").c_str()).Replace(L'/', L'\\').GetBuffer(), RESULT_SUCCESS},
        {L"missing file", StandIn(L"nothing.dll"), RESULT_FILE_NOTFOUND},
        {L"folder", standIns, RESULT_FILE_NOTFOUND},
        {L"folder without slash", standIns.substr(0, standIns.size() - 1), RESULT_FILE_NOTFOUND},
        {L"no library", std::wstring(folder.Path().GetBuffer()) + L"text.dll", RESULT_DLL_LOAD_FAILED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CLibrary library;
        EXPECT_EQ(library.Load(row.path.c_str()), row.result);
        EXPECT_EQ(library.Handle() != nullptr, row.result == RESULT_SUCCESS);
        if (row.result == RESULT_SUCCESS)
            EXPECT_EQ(std::wstring(library.FileName()), TStrW(row.path.c_str()).Replace(L'\\', L'/').GetBuffer());
        else
            EXPECT_TRUE(library.FileName().IsEmpty());
        EXPECT_EQ(CurrentFolder(), before);
    }

    // a second load into the same object keeps the first library
    CLibrary library;
    ASSERT_EQ(library.Load(StandIn(L"companion.dll").c_str()), RESULT_SUCCESS);
    HMODULE first = library.Handle();
    EXPECT_EQ(library.Load(StandIn(L"companion_fails.dll").c_str()), RESULT_DLL_ALREADY_LOADED);
    EXPECT_EQ(library.Handle(), first);
    EXPECT_EQ(CurrentFolder(), before);
    library.Free();
    EXPECT_EQ(library.Handle(), nullptr);
    EXPECT_TRUE(library.FileName().IsEmpty());
    EXPECT_EQ(library.Load(StandIn(L"companion_fails.dll").c_str()), RESULT_SUCCESS);
    SetCurrentDirectoryW(L"C:\\");
}

std::wstring RecordedFolder(const wchar_t* name, const wchar_t* moment)
{
    wchar_t folder[MAX_PATH] = {};
    DWORD size = sizeof(folder);
    if (RegGetValueW(HKEY_CURRENT_USER, kRecordKey, (std::wstring(name) + moment).c_str(), RRF_RT_REG_SZ, nullptr,
                     folder, &size) != ERROR_SUCCESS)
        return L"<none>";
    return folder;
}

TEST(Library, RegistrationExports)
{
    // the library and its export see the caller's current folder: the folder used to be
    // switched to the library's own around the load and the call
    CTestFolder folder;
    ASSERT_TRUE(SetCurrentDirectoryW(TStrW(folder.Path()).Replace(L'/', L'\\')));
    const std::wstring before = CurrentFolder();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRecordKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, L"companion.dll");
        RegCloseKey(key);
    }
    const struct { const wchar_t* file; int registered; int unregistered; } rows[] = {
        {L"companion.dll", RESULT_SUCCESS, RESULT_SUCCESS},
        {L"companion_fails.dll", RESULT_ERROR, RESULT_ERROR},
        {L"companion_bare.dll", RESULT_NOT_SUPPORTED, RESULT_NOT_SUPPORTED},
        {L"nothing.dll", RESULT_FILE_NOTFOUND, RESULT_FILE_NOTFOUND},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.file)));
        EXPECT_EQ(RegisterServerDll(StandIn(row.file).c_str()), row.registered);
        EXPECT_EQ(Recorded(row.file), row.registered == RESULT_SUCCESS);
        if (row.registered == RESULT_SUCCESS) {
            EXPECT_EQ(RecordedFolder(row.file, L".loaded"), before);
            EXPECT_EQ(RecordedFolder(row.file, L".called"), before);
        }
        EXPECT_EQ(CurrentFolder(), before);
        EXPECT_EQ(UnregisterServerDll(StandIn(row.file).c_str()), row.unregistered);
        EXPECT_FALSE(Recorded(row.file));
        EXPECT_EQ(RecordedFolder(row.file, L".called"), L"<none>");
        // the library is freed again whatever the export did
        EXPECT_EQ(GetModuleHandleW(TStrW(StandIn(row.file).c_str()).Replace(L'/', L'\\')), nullptr);
    }
    SetCurrentDirectoryW(L"C:\\");
}
