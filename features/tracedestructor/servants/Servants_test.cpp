// Tests of the executors' parts that change nothing: progress, registry path forms, the checked
// join, the protected-folder rule against a given list, and the text helpers; the hard-link
// count that keeps a wipe from overwriting what other names show.
#include "features/tracedestructor/servants/EraseGuard.h"
#include "features/tracedestructor/servants/TextWrap.h"
#include "features/tracedestructor/servants/TraceServant.h"
#include "features/tracedestructor/servants/Wipe.h"
#include "core/base/Result.h"
#include "core/files/FileLinks.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "FileContents.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(Servants, NormaliseRegistryPath)
{
    const struct { const wchar_t* input; const wchar_t* expected; } rows[] = {
        {L"Software/X", L"HKEY_CURRENT_USER/Software/X"},
        {L"/Software/X", L"HKEY_CURRENT_USER/Software/X"},
        {L"HKEY_LOCAL_MACHINE\\Software\\\\X\\", L"HKEY_LOCAL_MACHINE/Software/X"},
        // short root words are no root words here: a key named HKLM below the user's root
        {L"HKLM/Software/X", L"HKEY_CURRENT_USER/HKLM/Software/X"},
        {L"HKEY_BOGUS/x", L"HKEY_BOGUS/x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        EXPECT_STREQ(NormaliseRegistryPath(row.input).GetBuffer(), row.expected);
    }
}

TEST(Servants, JoinOutsideNameRefusesAnythingButAPlainName)
{
    const struct { const wchar_t* base; const wchar_t* name; int result; const wchar_t* joined; } rows[] = {
        {L"C:/p", L"cache", RESULT_SUCCESS, L"C:/p/cache"},
        {L"C:/p/", L"a..b", RESULT_SUCCESS, L"C:/p/a..b"},
        {L"C:/p/", L"..", RESULT_FILESYS_FILENAME_INVALID, L""},
        {L"C:/p/", L".", RESULT_FILESYS_FILENAME_INVALID, L""},
        {L"C:/p/", L"../x", RESULT_FILESYS_FILENAME_INVALID, L""},
        {L"C:/p/", L"..\\x", RESULT_FILESYS_FILENAME_INVALID, L""},
        {L"C:/p/", L"D:x", RESULT_FILESYS_FILENAME_INVALID, L""},
        {L"C:/p/", L"", RESULT_FILESYS_FILENAME_INVALID, L""},
        {L"", L"cache", RESULT_ITEM_NOT_SPECIFIED, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        TStrW joined(L"");
        EXPECT_EQ(JoinOutsideName(row.base, row.name, &joined), row.result);
        EXPECT_STREQ(joined.GetBuffer() ? joined.GetBuffer() : L"", row.joined);
    }
}

TEST(Servants, ProtectedFoldersAndWhatLiesAboveThem)
{
    TArray<TStrW> guarded;
    guarded.Add(TStrW(L"c:/windows/"));
    guarded.Add(TStrW(L"c:/users/me/documents/"));
    const struct { const wchar_t* folder; int result; } rows[] = {
        {L"C:/", RESULT_DIRECTORY_ACCESSDENIED},
        {L"C:/Windows", RESULT_DIRECTORY_ACCESSDENIED},
        {L"c:/users/", RESULT_DIRECTORY_ACCESSDENIED},        // above the Documents folder
        {L"C:/Users/Me/Documents/", RESULT_DIRECTORY_ACCESSDENIED},
        {L"C:/Users/Me/Documents/Old/", RESULT_SUCCESS},      // below is a trace's business
        {L"C:/Windows/Temp/", RESULT_SUCCESS},
        {L"C:/Win/", RESULT_SUCCESS},
        {L"C:/a/../Windows/", RESULT_DIRECTORY_ACCESSDENIED},
        // the file system drops a final '.' or blank and would open the Windows folder
        {L"C:/Windows./", RESULT_FILESYS_PATH_INVALID},
        {L"C:/Windows /", RESULT_FILESYS_PATH_INVALID},
        {L"C:/Windows/Temp./x/", RESULT_FILESYS_PATH_INVALID},
        {L"relative/folder/", RESULT_FILESYS_PATH_INVALID},
        {L"C:relative/", RESULT_FILESYS_PATH_INVALID},
        {L"//server/share/x/", RESULT_FILESYS_PATH_INVALID},
        {L"C:/../x/", RESULT_FILESYS_PATH_INVALID},
        {L"", RESULT_FILESYS_PATH_INVALID},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        EXPECT_EQ(CheckFolderErasableAgainst(row.folder, guarded), row.result);
    }
}

TEST(Servants, ProgressOfNestedRanges)
{
    // Two steps of weight 1 in a range of 2; inside the second, an engine's range of 100 at 50.
    CProgressCalculation progress;
    progress.Apply(100, 2);
    progress.Apply(101, 1);
    progress.Apply(104, 0);
    EXPECT_EQ(progress.GetPercent(), 50);
    progress.Apply(101, 1);
    progress.Apply(100, 100);
    progress.Apply(102, 50);
    EXPECT_EQ(progress.GetPercent(), 75);
    progress.Apply(105, 0);
    progress.Apply(104, 0);
    EXPECT_EQ(progress.GetPercent(), 100);
}

TEST(Servants, WrapTextAndDuplicates)
{
    EXPECT_STREQ(WrapText(L"abcd efgh ijkl", 10, L"\n").GetBuffer(), L"abcd efgh \nijkl");
    EXPECT_STREQ(WrapText(L"abcdefghijklm", 10, L"\n").GetBuffer(), L"\nabcdefghij\nklm");
    TArray<TStrW> strings;
    for (const wchar_t* s : {L"a", L"b", L"a", L"A", L"b"})
        strings.Add(TStrW(s));
    RemoveDuplicateStrings(strings);
    EXPECT_STREQ(strings.Join(L",").GetBuffer(), L"a,b,A");
}

// A file with one name is wiped; one with two has only the wiped name unlinked, and the other
// name keeps the content.
TEST(Servants, HardLinkCountKeepsOtherNamesContent)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"single.txt", "single", 6));
    ASSERT_TRUE(folder.WriteFile(L"linked.txt", "shared", 6));
    EXPECT_EQ(GetFileLinkCountByPath(folder / L"single.txt"), 1u);
    ASSERT_TRUE(CreateHardLinkW(MakeBackslashPath(folder / L"other.txt"), MakeBackslashPath(folder / L"linked.txt"),
                                nullptr));
    EXPECT_EQ(GetFileLinkCountByPath(folder / L"linked.txt"), 2u);
    EXPECT_EQ(kwz_WipeFile(folder / L"linked.txt", kTraceWipeScheme, nullptr), RESULT_FILE_DELETED_NOT_OVERWRITTEN);
    EXPECT_EQ(FileBytes(folder / L"other.txt"), "shared");
    EXPECT_EQ(kwz_WipeFile(folder / L"single.txt", kTraceWipeScheme, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(FileBytes(folder / L"single.txt"), "<missing>");
}

// The tests that erase run in a prefix with no drive onto the host (cmake/wine-run.sh,
// VELMORAK_ERASES): Wine shows the host's Unix links as plain files, which no link check sees,
// so no name the servants build, not even one that climbs above C:'s root, reaches the host.
// Its one drive besides C:, Y:, is the build tree, where the program finds its own folder.
TEST(Servants, TheirRunHasNoDriveOntoTheHost)
{
    EXPECT_EQ(GetDriveTypeW(L"Z:\\"), UINT(DRIVE_NO_ROOT_DIR));
    EXPECT_EQ(GetFileAttributesW(L"Z:\\etc"), INVALID_FILE_ATTRIBUTES);
    wchar_t program[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    EXPECT_EQ(std::wstring(program).substr(0, 3), L"Y:\\") << "the program's own name: " << program;
    wchar_t windows[MAX_PATH] = {};
    ASSERT_NE(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    for (const std::wstring root : {std::wstring(windows, 3), std::wstring(L"Y:\\")}) {
        const std::wstring above = root + L"..\\..\\..\\etc";
        EXPECT_EQ(GetFileAttributesW(above.c_str()), INVALID_FILE_ATTRIBUTES) << "a drive's root has nothing above it: " << above;
    }
}
