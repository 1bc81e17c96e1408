// Tests of text files in their encodings and of numbered file names.
#include "core/files/TextFile.h"
#include "core/base/Result.h"
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

std::vector<unsigned char> ReadBytes(const TStrW& path)
{
    std::vector<unsigned char> bytes;
    FILE* file = _wfopen(path, L"rb");
    if (!file)
        return bytes;
    int c;
    while ((c = fgetc(file)) != EOF)
        bytes.push_back(static_cast<unsigned char>(c));
    fclose(file);
    return bytes;
}

// The files of a folder (the temporary names of failed writes must not stay behind).
int CountEntries(const TStrW& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(folder + L"*", &data);
    int count = 0;
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L".."))
            ++count;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

} // namespace

TEST(TextFile, Encodings)
{
    CTestFolder folder;
    const struct {
        const char* name;
        const wchar_t* text;
        int encoding;
        UINT codePage;
        std::vector<unsigned char> bytes;
    } rows[] = {
        {"UTF-16 empty: the mark alone", L"", TEXTFILE_UTF16, 0, {0xFF, 0xFE}},
        {"UTF-16", L"a\u20AC", TEXTFILE_UTF16, 0, {0xFF, 0xFE, 0x61, 0x00, 0xAC, 0x20}},
        {"UTF-8", L"abc", TEXTFILE_UTF8, 0, {0x61, 0x62, 0x63}},
        {"UTF-8 empty", L"", TEXTFILE_UTF8, 0, {}},
        {"UTF-8 converted", L"\u00E9", TEXTFILE_UTF8, 0, {0xC3, 0xA9}},
        // already UTF-8 bytes read as ANSI: kept, not encoded twice
        {"UTF-8 kept", L"\u00C3\u00A9", TEXTFILE_UTF8, 0, {0xC3, 0xA9}},
        {"ANSI", L"ab", TEXTFILE_ANSI, 0, {0x61, 0x62}},
        {"code page 1252", L"\u20AC", TEXTFILE_CODEPAGE, 1252, {0x80}},
        {"unknown encoding: empty file", L"abc", 7, 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TStrW path = folder / L"t.txt";
        ASSERT_EQ(WriteTextFile(path, row.text, row.encoding, row.codePage), RESULT_SUCCESS);
        EXPECT_EQ(ReadBytes(path), row.bytes);
    }
    EXPECT_EQ(CountEntries(folder.Path()), 1);
}

TEST(TextFile, RefusedWrites)
{
    CTestFolder folder;
    EXPECT_EQ(WriteTextFile(folder / L"missing/t.txt", L"x", TEXTFILE_UTF8), RESULT_FILE_WRITE_ERROR);
    EXPECT_EQ(WriteTextFile(folder.Path(), L"x", TEXTFILE_UTF8), RESULT_FILE_WRITE_ERROR);
}

TEST(TextFile, FullVolumeOnTmpfs)
{
    CTestTmpfsDrive drive;
    if (!drive.IsMapped())
        GTEST_SKIP() << drive.Why();
    TStrW path = drive.Root() + L"report.txt";
    ASSERT_EQ(WriteTextFile(path, L"old", TEXTFILE_UTF8), RESULT_SUCCESS);
    // more than the 8 MiB volume holds: the write stops short
    std::wstring big(9 * 1024 * 1024, L'x');
    EXPECT_EQ(WriteTextFile(path, big.c_str(), TEXTFILE_UTF8), RESULT_FILE_WRITE_ERROR);
    // the old file stays, and no half-written temporary file is left
    EXPECT_EQ(ReadBytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
    EXPECT_EQ(CountEntries(drive.Root()), 1);
}

TEST(TextFile, MakeNumberedFileName)
{
    CTestFolder folder;
    TStrW report = folder / L"report.txt";
    EXPECT_EQ(MakeNumberedFileName(report), report);
    ASSERT_TRUE(folder.WriteFile(L"report.txt", "x", 1));
    EXPECT_EQ(MakeNumberedFileName(report), folder / L"report (1).txt");
    // a folder takes a number as well as a file does
    ASSERT_TRUE(folder.MakeFolder(L"report (1).txt"));
    EXPECT_EQ(MakeNumberedFileName(report), folder / L"report (2).txt");
    // without an extension no '.' is added
    ASSERT_TRUE(folder.WriteFile(L"report", "x", 1));
    EXPECT_EQ(MakeNumberedFileName(folder / L"report"), folder / L"report (1)");
    // a '.' in the folder name is no extension
    ASSERT_TRUE(folder.MakeFolder(L"a.b"));
    ASSERT_TRUE(folder.WriteFile(L"a.b/report", "x", 1));
    EXPECT_EQ(MakeNumberedFileName(folder / L"a.b/report"), folder / L"a.b/report (1)");
}
