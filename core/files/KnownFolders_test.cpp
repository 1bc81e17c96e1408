// Tests of the system folders, the profile folders and the program's own names.
#include "core/files/KnownFolders.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/system/WindowsVersion.h"
#include <gtest/gtest.h>
#include <cstdlib>

using namespace Velmorak;

TEST(KnownFolders, ExistingFoldersInSlashForm)
{
    const struct { const char* name; TStrW (*get)(); } rows[] = {
        {"Windows", GetWindowsDir},
        {"temporary", GetWindowsTempDir},
        {"system", GetWindowsSystemDir},
        {"all users' profile", GetAllUsersProfileDir},
        {"profiles", GetProfilesDir},
        {"user's profile", GetUserDir},
        {"all users' desktop", GetAllUsersDesktopDir},
        {"all users' start menu", GetAllUsersStartMenuDir},
        {"executable's folder", GetExeDir},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TStrW folder = row.get();
        ASSERT_FALSE(folder.IsEmpty());
        EXPECT_LT(folder.Find(L"\\"), 0);
        EXPECT_EQ(folder.GetBuffer()[folder.GetLength() - 1], L'/');
        EXPECT_TRUE(IsDirectory(folder));
    }
    // The profiles folder holds the user's profile; never the parent of the all-users profile,
    // which is the drive's root where that profile is C:/ProgramData.
    EXPECT_EQ(GetParentFolder(GetUserDir()).ToLower(), GetProfilesDir().ToLower());
    EXPECT_GT(GetProfilesDir().GetLength(), 3);
    // The autostart folder may be missing: then it is empty, never a folder that is not there.
    TStrW autostart = GetAllUsersAutostartDir();
    EXPECT_TRUE(autostart.IsEmpty() || IsDirectory(autostart));
}

TEST(KnownFolders, ProfilesOnlyOnTheNtLine)
{
    ASSERT_NE(getenv("USERPROFILE"), nullptr);
    CWindowsVersionScope windows98(WINVER_CODE_98);
    // the 95 line sets no such variables itself; one left over from elsewhere means nothing
    EXPECT_EQ(GetUserDir(), L"");
    EXPECT_EQ(GetAllUsersProfileDir(), L"");
    EXPECT_EQ(GetProfilesDir(), L"");
}

TEST(KnownFolders, ProgramNames)
{
    TStrW exe = GetExeFile();
    EXPECT_EQ(exe, L"core_files_tests.exe");
    EXPECT_EQ(GetExeDir() + exe, GetExePath());
    // this code is linked into the executable
    EXPECT_EQ(GetModuleFile(), exe);
    EXPECT_FALSE(GetSpecialFolderPath(0x1A).IsEmpty());
    EXPECT_EQ(MakeSlashDirectoryPath(GetSpecialFolderPath(0x1A)), GetShellFolderDir(0x1A));
}
