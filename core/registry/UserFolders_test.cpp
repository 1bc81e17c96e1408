// Tests of the user's shell folders and their registry fall-backs.
#include "core/registry/UserFolders.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/system/WindowsVersion.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(UserFolders, ExistingFolders)
{
    const struct { const char* name; TStrW (*get)(); const wchar_t* value; } rows[] = {
        {"start menu", GetUserStartMenuDir, L"Start Menu"},
        {"documents", GetUserDocumentsDir, L"Personal"},
        {"recent documents", GetUserRecentDocumentsDir, L"Recent"},
        {"autostart", GetUserAutostartDir, L"Startup"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TStrW folder = row.get();
        if (!folder.IsEmpty()) {
            EXPECT_TRUE(IsDirectory(folder));
            EXPECT_EQ(folder.GetBuffer()[folder.GetLength() - 1], L'/');
        }
        // without the shell's folder, the registry value's, when that exists
        TStrW fromValue = MakeSlashDirectoryPath(GetUserShellFoldersValue(row.value));
        TStrW expected = !fromValue.IsEmpty() && IsDirectory(fromValue) ? fromValue : TStrW();
        EXPECT_EQ(ChooseUserShellFolder(L"C:/no/such/folder/", row.value), expected);
    }
    EXPECT_EQ(ChooseUserShellFolder(L"C:/no/such/folder/", nullptr), L"");
}

TEST(UserFolders, ApplicationData)
{
    TStrW appData = GetUserApplicationDataDir();
    ASSERT_FALSE(appData.IsEmpty());
    EXPECT_EQ(appData.GetBuffer()[appData.GetLength() - 1], L'/');
    // the shell's answer is taken as it is
    EXPECT_EQ(ChooseUserApplicationDataDir(L"C:\\no\\such"), L"C:/no/such/");
    // without one: empty, except on Windows 95, which falls back to "AppData"
    EXPECT_EQ(ChooseUserApplicationDataDir(L""), L"");
    TStrW fromValue = MakeSlashDirectoryPath(GetUserShellFoldersValue(L"AppData"));
    TStrW expected = !fromValue.IsEmpty() && IsDirectory(fromValue) ? fromValue : TStrW();
    CWindowsVersionScope windows95(WINVER_CODE_95);
    EXPECT_EQ(ChooseUserApplicationDataDir(L""), expected);
}
