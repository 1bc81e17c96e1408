// Tests of the narrow path forms: exact conversion only, no narrow retry on NT systems, and the
// look-alike form of a name.
#include "core/files/NarrowPath.h"
#include "core/files/File.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/FindFile.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

// Characters whose best-fit ANSI form is a path character in the usual Western code page.
const struct {
    const char* name;
    wchar_t character;
    bool dot; // a look-alike of '.', else of a separator
} kLookAlikes[] = {
    {"U+FF0E full-width full stop", 0xFF0E, true},
    {"U+FF0F full-width solidus", 0xFF0F, false},
    {"U+2215 division slash", 0x2215, false},
    {"U+FF3C full-width reverse solidus", 0xFF3C, false},
    {"U+2216 set minus", 0x2216, false},
};

// folder + "missing/" + a name that climbs two levels once best fit has made path characters
// of its look-alikes: from folder/work/ it reaches folder/ itself.
TStrW ClimbingPath(const TStrW& work, wchar_t character, bool dot, const wchar_t* name)
{
    TStrW path = work + L"missing/";
    const TStrW step = dot ? TStrW(character) + TStrW(character) + L"/" : TStrW(L"..") + TStrW(character);
    return path + step + step + name;
}

bool BestFitMakesPathCharacters()
{
    char narrow[4] = {};
    const wchar_t slash[] = {0xFF0F, 0};
    return WideCharToMultiByte(CP_ACP, 0, slash, -1, narrow, sizeof(narrow), nullptr, nullptr) > 0 && narrow[0] == '/';
}

} // namespace

TEST(NarrowPath, OnlyExactConversions)
{
    const struct {
        const wchar_t* text;
        bool exact;
    } rows[] = {
        {L"C:\\plain\\name.txt", true},
        {L"", true},
        {L"C:\\a\xFF0F" L"b", false},      // best fit would make a '/' of it
        {L"\xFF0E\xFF0E", false},
        {L"\x0416\x0443\x0440", false},    // no ANSI form in a Western code page, or an exact one
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        TStrA narrow;
        const bool exact = ConvertToExactAnsi(row.text, narrow);
        if (row.exact || exact) {
            // whatever converts must convert back to the very same text
            ASSERT_TRUE(exact);
            EXPECT_EQ(TStrW(narrow.GetBuffer()), TStrW(row.text));
        }
        if (row.exact) {
            EXPECT_TRUE(exact);
        } else if (GetACP() == 1252) {
            EXPECT_FALSE(exact);
        }
    }
    EXPECT_FALSE(SystemNeedsNarrowPaths()) << "the tests run on an NT system";
    TStrA narrow;
    SetLastError(ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(MakeNarrowRetryPath(L"C:\\plain.txt", narrow));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND)) << "the wide call's failure is kept";
}

TEST(NarrowPath, LookAlikesNeverReachTheNarrowFunctions)
{
    // A wide call that fails (here: the folder does not exist) used to be repeated with the
    // best-fit ANSI name, in which the look-alikes are real path characters: the file was made
    // two folders up, and a file there was found and described.
    if (!BestFitMakesPathCharacters())
        GTEST_SKIP() << "the ANSI code page has no best fit that makes path characters";
    CTestFolder folder;
    ASSERT_TRUE(folder.MakeFolder(L"work"));
    ASSERT_TRUE(folder.WriteFile(L"bait.txt", "bait", 4));
    const TStrW work = folder / L"work/";
    for (const auto& row : kLookAlikes) {
        SCOPED_TRACE(row.name);
        CFile file;
        EXPECT_FALSE(file.Open(ClimbingPath(work, row.character, row.dot, L"escape.txt"),
                               FILE_OPEN_WRITE | FILE_OPEN_CREATE_ALWAYS));
        EXPECT_FALSE(IsFile(folder / L"escape.txt"));

        const TStrW bait = ClimbingPath(work, row.character, row.dot, L"bait.txt");
        EXPECT_FALSE(file.Open(bait, FILE_OPEN_READ | FILE_OPEN_OPEN_EXISTING));
        EXPECT_FALSE(IsFile(bait));
        CFindFile find;
        WIN32_FIND_DATAW data;
        EXPECT_FALSE(find.FindFirst(MakeBackslashPath(bait), data));
        CVariantContainer record;
        EXPECT_NE(GetFileObjectInfo(bait, record), RESULT_SUCCESS);
    }
}

TEST(NarrowPath, LookAlikeForm)
{
    EXPECT_EQ(AnsiLookAlike(L"plain.txt", 9), L"plain.txt");
    EXPECT_EQ(AnsiLookAlike(L"abc", 2), L"ab");
    EXPECT_TRUE(AnsiLookAlike(L"", 0).IsEmpty());
    if (GetACP() != 1252)
        return;
    const wchar_t fullWidth[] = {0xFF0E, 0xFF0E, 0xFF0F, 'x', 0};
    EXPECT_EQ(AnsiLookAlike(fullWidth, 4), L"../x");
    const wchar_t device[] = {0xFF23, 0xFF4F, 0xFF2E, 0};   // full-width "CoN"
    EXPECT_EQ(AnsiLookAlike(device, 3), L"CoN");
    // no mapping at all: a harmless character, never the '?' wildcard
    EXPECT_EQ(AnsiLookAlike(L"\x0416", 1), L"_");
}
