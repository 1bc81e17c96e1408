// Tests of the path syntax operations: the '/' convention, components and joining.
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

struct TextCase {
    const wchar_t* input;
    const wchar_t* expected;
};

void ExpectEach(TStrW (*op)(const wchar_t*), const TextCase* rows, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(testing::Message() << "input " << i);
        EXPECT_STREQ(op(rows[i].input).GetBuffer(), rows[i].expected);
    }
}

} // namespace

TEST(Path, SlashForms)
{
    EXPECT_EQ(MakeSlashPath(L"C:\\a\\b"), L"C:/a/b");
    EXPECT_EQ(MakeBackslashPath(L"C:/a/b/"), L"C:\\a\\b\\");
    EXPECT_EQ(MakeSlashPath(nullptr), L"");
    const TextCase trailing[] = {
        {L"C:/", L"C:/"},   // a drive root keeps its '/'
        {L"/", L"/"},
        {L"a/b/", L"a/b"},
        {L"a\\b\\", L"a/b"},
        {L"a/b//", L"a/b/"}, // only one is removed
        {L"ab", L"ab"},
        {L"", L""},
    };
    ExpectEach(RemoveTrailingSlash, trailing, sizeof(trailing) / sizeof(trailing[0]));
    const TextCase directory[] = {{L"C:\\a", L"C:/a/"}, {L"C:/a/", L"C:/a/"}, {L"", L""}};
    ExpectEach(MakeSlashDirectoryPath, directory, sizeof(directory) / sizeof(directory[0]));
}

TEST(Path, Validity)
{
    const struct {
        const wchar_t* path;
        bool valid, folder, file;
    } rows[] = {
        {L"C:/a b/c.txt", true, false, true},
        {L"C:/a/", true, true, false},
        {L"C:", true, false, false}, // ':' ends no file path
        {L"", false, false, false},
        {L"a\\b", false, false, false},
        {L"a::b", false, false, false},
        {L"a?b", false, false, false},
        {L"a<b", false, false, false},
        {L"a>b", false, false, false},
        {L"a*b", false, false, false},
        {L"a|b", false, false, false},
        {L"a\"b", false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        EXPECT_EQ(IsValidPath(row.path), row.valid);
        EXPECT_EQ(IsFolderPath(row.path), row.folder);
        EXPECT_EQ(IsFilePath(row.path), row.file);
    }
    EXPECT_FALSE(IsValidPath(nullptr));
}

TEST(Path, Components)
{
    const TextCase extension[] = {{L"a.b/c", L"b/c"}, {L"abc", L""}, {L"C:/x/y.txt", L"txt"}};
    ExpectEach(GetFileExtension, extension, sizeof(extension) / sizeof(extension[0]));
    const TextCase name[] = {{L"C:/x/y.txt", L"y.txt"}, {L"y.txt", L"y.txt"}, {L"C:/x/", L""}, {L"C:\\x\\y", L"y"}};
    ExpectEach(GetFileNameComponent, name, sizeof(name) / sizeof(name[0]));
    const TextCase objectName[] = {{L"C:/x/y/", L"y"}, {L"C:/x/y.txt", L"y.txt"}, {L"C:/", L""}, {L"a?", L""}};
    ExpectEach(GetFileObjectNameComponent, objectName, sizeof(objectName) / sizeof(objectName[0]));
    const TextCase objectPath[] = {{L"C:/x/y.txt", L"C:/x/"}, {L"y.txt", L""}, {L"C:/x/", L"C:/x/"}};
    ExpectEach(GetFileObjectPathComponent, objectPath, sizeof(objectPath) / sizeof(objectPath[0]));
    const TextCase parent[] = {
        {L"C:/x/y/", L"C:/x/"}, {L"C:/x/y.txt", L"C:/x/"}, {L"C:/x/", L"C:/"},
        {L"C:/", L""},          {L"abc/", L""},           {L"y.txt", L""},
        {L"D:/", L""},          {L"D:/a/b.txt", L"D:/a/"},
        // the folder that holds the profiles, from the all-users profile
        {L"D:/Documents and Settings/All Users/", L"D:/Documents and Settings/"},
    };
    ExpectEach(GetParentFolder, parent, sizeof(parent) / sizeof(parent[0]));
    const TextCase stem[] = {
        {L"C:/x/a.b.c", L"a.b"}, {L"C:/x/.ini", L""}, {L"C:/x.y/report", L"report"}, {L"C:/x/", L""},
        {L"report.txt", L"report"},
    };
    ExpectEach(GetFileNameWithoutExtension, stem, sizeof(stem) / sizeof(stem[0]));
}

TEST(Path, NormalizePath)
{
    const struct {
        const wchar_t* input;
        int backslash, trailing;
        const wchar_t* expected;
    } rows[] = {
        {L"a///b", 0, 0, L"a//b"}, // one pass: the scan resumes behind each inserted '/'
        {L"C:\\a\\\\b", 0, 1, L"C:/a/b/"},
        {L"C:/a//", 0, 0, L"C:/a"},
        {L"C:/a/b", 1, 1, L"C:\\a\\b\\"},
        {L"C:/", 0, 0, L"C:/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        TStrW path(row.input);
        NormalizePath(path, row.backslash, row.trailing);
        EXPECT_STREQ(path.GetBuffer(), row.expected);
    }
}

TEST(Path, CombinePath)
{
    const struct {
        const wchar_t* base;
        const wchar_t* part;
        int mode;
        const wchar_t* expected;
    } rows[] = {
        {L"C:/a", L"\\b\\c\\", 1, L"C:\\a\\b\\c\\"}, // a part written with '\' gives a '\' result
        {L"", L"x", 1, L""},
        {L"C:/a//", L"/b/", 0, L"C:/a/b"},
        {L"C:/a", L"b", 2, L"C:/a/b"},
        {L"C:/a/", L"", 0, L"C:/a"},
        {L"C:/a/", L"b.txt", 1, L"C:/a/b.txt/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        EXPECT_STREQ(CombinePath(row.base, row.part, row.mode).GetBuffer(), row.expected);
    }
}

TEST(Path, ReservedDeviceNames)
{
    // Windows opens the device for these in any folder: as a file or folder name from outside
    // they would talk to a console or a port, and could not be removed again under Wine.
    const struct {
        const wchar_t* name;
        bool device;
    } rows[] = {
        {L"CON", true}, {L"con", true}, {L"Nul.txt", true}, {L"aux.tar.gz", true}, {L"PRN .log", true},
        {L"COM1", true}, {L"com9.dat", true}, {L"LPT1", true}, {L"lpt5.x", true}, {L"COM0", true},
        {L"COM\x00b9", true}, {L"LPT\x00b3.txt", true}, {L"CONIN$", true}, {L"conout$.txt", true},
        {L"CON.", true}, {L"nul  .x", true},
        {L"CONSOLE", false}, {L"con1", false}, {L"COM10", false}, {L"LPT", false}, {L"COMA", false},
        {L"xCON", false}, {L" CON", false}, {L"NULL.txt", false}, {L"CONIN", false}, {L"readme.con", false},
        {L"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        EXPECT_EQ(IsReservedDeviceName(row.name, int(wcslen(row.name))), row.device);
    }
    EXPECT_TRUE(IsReservedDeviceName(L"CON.txt/rest", 7)) << "only the given length counts";
    EXPECT_FALSE(IsReservedDeviceName(nullptr, 3));
}

TEST(Path, CanonicalForms)
{
    // ".." takes the segment before it and never the drive; "." and doubled separators go.
    const struct { const wchar_t* input; const wchar_t* file; const wchar_t* folder; } rows[] = {
        {L"C:/a/b/../c", L"C:/a/c", L"C:/a/c/"},
        {L"C:\\a\\\\.\\b\\", L"C:/a/b", L"C:/a/b/"},
        {L"C:/a/../../x", L"C:/../x", L"C:/../x/"},
        {L"C:/..", L"C:/..", L"C:/../"},
        {L"C:/a/..", L"C:/", L"C:/"},
        {L"../a", L"../a", L"../a/"},
        {L"a/./b/..", L"a", L"a/"},
        {L"/x//y", L"/x/y", L"/x/y/"},
        {L"a..b/c", L"a..b/c", L"a..b/c/"},
        {L"", L"", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        EXPECT_STREQ(CanonicalFilePath(row.input).GetBuffer() ? CanonicalFilePath(row.input).GetBuffer() : L"",
                     row.file);
        const TStrW folder = CanonicalFolderPath(row.input);
        EXPECT_STREQ(folder.GetBuffer() ? folder.GetBuffer() : L"", row.folder);
    }
}

TEST(Path, AbsoluteDrivePaths)
{
    const struct { const wchar_t* path; bool absolute; } rows[] = {
        {L"C:/x", true}, {L"d:\\", true}, {L"C:x", false}, {L"C:", false}, {L"/x", false},
        {L"//server/share/", false}, {L"\\\\?\\C:\\x", false}, {L"x/y", false}, {L"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        EXPECT_EQ(IsAbsoluteDrivePath(row.path), row.absolute);
    }
}

TEST(Path, ShortForm)
{
    // A long name gets the form Windows gives; a path Windows cannot shorten comes back unchanged
    // in '\' form, so a command line built from it still names the file.
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"a long file name.text", "x", 1));
    const TStrW longPath = folder / L"a long file name.text";
    wchar_t expected[MAX_PATH] = {};
    ASSERT_NE(0u, GetShortPathNameW(MakeBackslashPath(longPath), expected, MAX_PATH));
    EXPECT_STREQ(GetShortPathForm(longPath).GetBuffer(), expected);
    EXPECT_EQ(wcschr(GetShortPathForm(longPath).GetBuffer(), L' '), nullptr);
    EXPECT_STREQ(GetShortPathForm(L"C:/no such folder/x y.txt").GetBuffer(), L"C:\\no such folder\\x y.txt");
    EXPECT_STREQ(GetShortPathForm(L"").GetBuffer(), L"");
}
