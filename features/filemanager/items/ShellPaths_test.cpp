// The long form of paths given with short (8.3) components.
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "features/filemanager/items/ShellPaths.h"
#include <gtest/gtest.h>
#include <windows.h>

using namespace Velmorak;
using namespace Velmorak::FileManager;

// Working folders below a TEMP such as C:\DOCUME~1\... must compare with the long paths that
// the shell views hand back; the separators of the caller's form stay.
TEST(FileManLongPath, ShortComponentsBecomeLongInTheCallersForm)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.MakeFolder(L"A folder with a long name"));
    ASSERT_TRUE(folder.WriteFile(L"A folder with a long name/Report of the year.txt", "x", 1));
    const TStrW longPath = folder / L"A folder with a long name/Report of the year.txt";
    wchar_t shortPath[MAX_PATH] = {};
    ASSERT_NE(0u, GetShortPathNameW(MakeBackslashPath(longPath), shortPath, MAX_PATH));
    ASSERT_EQ(nullptr, wcsstr(shortPath, L"Report of the year")) << "no short names on this volume";

    EXPECT_EQ(MakeBackslashPath(longPath), GetLongPath(shortPath));
    EXPECT_EQ(longPath, GetLongPath(MakeSlashPath(shortPath)));
    // what does not exist has no long form: it comes back as given
    EXPECT_EQ(folder / L"missing/file.txt", GetLongPath(folder / L"missing/file.txt"));
    EXPECT_EQ(TStrW(), GetLongPath(L""));
}
