// The move rules without a window: exported names that the file system would take for one, or for
// a device or the folder above, each get a file of their own; a favourite's file is written and
// read back before the favourite may leave the store; a rename to a sibling's name is refused.
#include "features/privatefavorites/store/FavoriteMoveRules.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "core/text/TextConversion.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace Velmorak {
namespace PrivateFavorites {
namespace {

// The names in the folder (not "." and ".."), sorted.
std::vector<std::wstring> FolderNames(const TStrW& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    TStrW pattern = folder + L"*";
    pattern.Replace(L'/', L'\\');
    HANDLE find = FindFirstFileW(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (wcscmp(found.cFileName, L".") && wcscmp(found.cFileName, L".."))
            names.push_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

std::wstring UrlOf(const TStrW& file)
{
    wchar_t url[512] = {};
    GetPrivateProfileStringW(L"InternetShortcut", L"URL", L"", url, 512, file);
    return url;
}

std::wstring NameOf(const TStrW& path)
{
    const std::wstring text(path.GetBuffer() ? path.GetBuffer() : L"");
    return text.substr(text.find_last_of(L"\\/") + 1);
}

// A full disk that says so.
BOOL WINAPI RefusingWriter(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR) { return FALSE; }
// A writer that reports success and writes nothing: only reading the file back shows it.
BOOL WINAPI LyingWriter(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR) { return TRUE; }
// A writer that cuts the address short, as a full disk may in the middle of a line.
BOOL WINAPI TruncatingWriter(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file)
{
    const std::wstring shorter = std::wstring(value).substr(0, 7);
    return WritePrivateProfileStringW(section, key, shorter.c_str(), file);
}

} // namespace

// Decrypting these favourites into one folder: each gets a file of its own with its address,
// where a plain write of label + ".url" made one file of "News" and "news", of "x?y" and "x*y",
// wrote "NUL" to the device and ".." into the folder above.
TEST(FavoriteMoveRules, ExportedNamesThatClashOrNameDevicesGetFilesOfTheirOwn)
{
    const struct {
        const wchar_t* label;
        const wchar_t* url;
        const wchar_t* file; // the name it gets, in this order of export
    } rows[] = {
        {L"News", L"http://news.example/", L"News.url"},
        {L"news", L"http://lower.example/", L"news (2).url"},
        {L"x?y", L"http://question.example/", L"x-y.url"},
        {L"x*y", L"http://star.example/", L"x-y (2).url"},
        {L"NUL", L"http://nul.example/", L"_NUL.url"},
        {L"com1", L"http://com.example/", L"_com1.url"},
        {L"..", L"http://up.example/", L"_.url"},
        {L"Trail. ", L"http://trail.example/", L"Trail.url"},
    };
    CTestFolder root;
    ASSERT_TRUE(root.MakeFolder(L"out"));
    const TStrW folder = root / L"out/";
    const CFavoriteMoveRules rules;
    std::vector<std::wstring> expected;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.label, row.label + wcslen(row.label)));
        TStrW path;
        ASSERT_EQ(rules.ExportFavorite(folder, row.label, row.url, false, path), RESULT_SUCCESS);
        EXPECT_EQ(NameOf(path), row.file);
        EXPECT_EQ(UrlOf(path), row.url);
        expected.push_back(row.file);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(folder), expected) << "every favourite in a file of its own, nothing else";
    EXPECT_EQ(FolderNames(root.Path()), std::vector<std::wstring>{L"out"}) << "nothing one level up";
}

// The clash question answered yes: the favourite's file replaces the one of its name.
TEST(FavoriteMoveRules, AReplaceAgreedToTakesTheNameOfTheOldFile)
{
    CTestFolder folder;
    const CFavoriteMoveRules rules;
    TStrW first, second;
    ASSERT_EQ(rules.ExportFavorite(folder.Path(), L"News", L"http://old.example/", false, first), RESULT_SUCCESS);
    ASSERT_EQ(rules.ExportFavorite(folder.Path(), L"NEWS", L"http://new.example/", true, second), RESULT_SUCCESS);
    EXPECT_EQ(FolderNames(folder.Path()).size(), 1u);
    EXPECT_EQ(UrlOf(second), L"http://new.example/");
}

// A favourite whose file was not written, or does not read back as its address, must stay in the
// store: the export says so and leaves no file (and no temporary one) behind.
TEST(FavoriteMoveRules, AFavoriteWhoseFileDoesNotReadBackIsNotExported)
{
    const struct {
        const char* name;
        ShortcutWriter writer;
    } rows[] = {
        {"the write fails", &RefusingWriter},
        {"the write says it succeeded and wrote nothing", &LyingWriter},
        {"the address is cut short", &TruncatingWriter},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestFolder folder;
        const CFavoriteMoveRules rules(row.writer);
        TStrW path(L"untouched");
        EXPECT_EQ(rules.ExportFavorite(folder.Path(), L"Bank", L"https://bank.example/login", false, path),
                  RESULT_FILE_WRITE_ERROR);
        EXPECT_TRUE(path.IsEmpty());
        EXPECT_TRUE(FolderNames(folder.Path()).empty());
    }
}

// A store folder's export: its own safe name below the target, an existing folder takes the
// contents, a file of its name makes a numbered folder; ".." stays below the target.
TEST(FavoriteMoveRules, AnExportedFolderStaysBelowTheTargetAndBesideAFileOfItsName)
{
    CTestFolder root;
    ASSERT_TRUE(root.MakeFolder(L"out"));
    ASSERT_TRUE(root.MakeFolder(L"out/Work"));
    ASSERT_TRUE(root.WriteFile(L"out/Mail", "x", 1));
    const TStrW folder = root / L"out";
    const CFavoriteMoveRules rules;
    const struct {
        const wchar_t* label;
        const wchar_t* made;
    } rows[] = {
        {L"work", L"Work"}, // the existing folder, as the file system names it
        {L"Mail", L"Mail (2)"},
        {L"..", L"_"},
        {L"AUX", L"_AUX"},
    };
    for (const auto& row : rows) {
        TStrW path;
        ASSERT_EQ(rules.MakeExportFolder(folder, row.label, path), RESULT_SUCCESS);
        EXPECT_EQ(CompareNoCase(NameOf(path).c_str(), row.made), 0) << NameOf(path).c_str();
    }
    EXPECT_EQ(FolderNames(root / L"out/"), (std::vector<std::wstring>{L"Mail", L"Mail (2)", L"Work", L"_", L"_AUX"}));
    EXPECT_EQ(FolderNames(root.Path()), std::vector<std::wstring>{L"out"});
}

// A store item's new label: a sibling's (in any case) would load as one item with it, and a '/'
// in a folder's would split the folder at the next load.
TEST(FavoriteMoveRules, ARenameToASiblingsNameOrWithASlashInAFolderIsRefused)
{
    const std::vector<TStrW> siblings = {L"News", L"Mail"};
    const struct {
        const char* name;
        bool folder;
        const wchar_t* label;
        int result;
    } rows[] = {
        {"a new name", false, L"Weather", RESULT_SUCCESS},
        {"a sibling's name", false, L"News", RESULT_ITEM_EXISTS},
        {"a sibling's name in another case", false, L"nEWS", RESULT_ITEM_EXISTS},
        {"a sibling folder's name", true, L"MAIL", RESULT_ITEM_EXISTS},
        {"a folder with a slash", true, L"Work/Private", RESULT_PARAMETER_INVALID},
        {"a favourite with a slash", false, L"A/B testing", RESULT_SUCCESS},
        {"an empty name", false, L"", RESULT_PARAMETER_INVALID},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CFavoriteMoveRules::CheckStoreRename(row.folder, row.label, siblings), row.result);
    }
}

} // namespace PrivateFavorites
} // namespace Velmorak
