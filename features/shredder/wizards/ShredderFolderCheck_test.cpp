// The protected-folder test: letter case, separators, prefixes of whole names and the profiles
// folder itself against a profile below it.
#include "features/shredder/wizards/ShredderFolderCheck.h"
#include "features/shredder/wizards/ShredderPages.h"
#include "core/resources/StringTable.h"
#include "core/testing/LanguageScope.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Shredder;

TEST(ShredderSystemFolders, ComparedWithoutCaseAsAPrefixOfWholeNames)
{
    CSystemFolders folders;
    folders.m_windows = L"C:/Windows/";
    folders.m_profiles = L"C:/Documents and Settings/";
    struct {
        const wchar_t* folder;
        bool asked;
    } rows[] = {
        {L"C:/Windows/", true},
        {L"c:\\WINDOWS", true},                 // another letter case is the same folder
        {L"C:\\windows\\System32\\", true},     // below it
        {L"C:/Windows//Temp/", true},            // a doubled separator
        {L"C:/Temp/../Windows/", true},          // through a parent reference
        {L"C:/WindowsOld/", false},              // not a whole name
        {L"D:/Windows/", false},
        {L"C:/Documents and Settings/", true},   // the profiles folder itself
        {L"c:\\documents and settings", true},
        {L"C:/Documents and Settings/user/", false}, // one profile is the user's own business
        {L"C:/Data/", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.folder, row.folder + wcslen(row.folder)));
        EXPECT_EQ(IsProtectedSystemFolder(row.folder, folders), row.asked);
    }
}

TEST(ShredderSystemFolders, DriveRoots)
{
    for (const wchar_t* root : {L"C:/", L"c:\\", L"Z:/"})
        EXPECT_TRUE(IsDriveRootPath(root));
    for (const wchar_t* other : {L"C:", L"C:/x/", L"1:/", L"//server/"})
        EXPECT_FALSE(IsDriveRootPath(other));
}

// The engine's detail record becomes the two lines of the free-space page.
TEST(ShredderFreeSpaceText, PhaseNamesTheTaskAndTheDriveIsInCapitals)
{
    CLanguageScope language(L"EN");
    const std::wstring entries = std::wstring(LoadStringTableText(L"IDS_SHREDDER_DLG_FSS_TASK_FILEENTRIES"));
    ASSERT_NE(entries, L"IDS_SHREDDER_DLG_FSS_TASK_FILEENTRIES") << "the shipped text";
    const std::wstring known(CShredderCBFX::DetailText(0x200, L"d:", 4096, 1024));
    EXPECT_EQ(known, L"Clearing deleted file entries of D:|D: 1,024 bytes of 4,096 bytes written");
    const std::wstring unknown(CShredderCBFX::DetailText(0x300, L"d:", 4096, 1024));
    EXPECT_EQ(unknown, L"|D: 1,024 bytes of 4,096 bytes written");
}
