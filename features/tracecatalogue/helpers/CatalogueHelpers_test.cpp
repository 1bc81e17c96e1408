// Tests of the catalogue's name and text helpers, which decide which registry keys and files the
// traces touch.
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "features/tracedestructor/servants/TraceServantEraseInfo.h"
#include <string>
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(CatalogueHelpers, MatchNameWildcards)
{
    const struct {
        const wchar_t* name;
        const wchar_t* pattern;
        int caseSensitive;
        int expected;
    } rows[] = {
        {L"anything", L"*", 0, 1},
        {L"profile.default", L"*.default", 0, 1},
        {L"profile.DEFAULT", L"*.default", 0, 1},
        {L"profile.DEFAULT", L"*.default", 1, 0},
        {L"default", L"*.default", 0, 0},
        {L"Sub12", L"sub*", 0, 1},
        {L"Su", L"sub*", 0, 0},
        {L"xSub", L"sub*", 0, 0},
        // a star between two texts accepts no name
        {L"ab", L"a*b", 0, 0},
        {L"axxb", L"a*b", 0, 0},
        {L"Exact", L"exact", 0, 1},
        {L"Exact2", L"exact", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << " ~ " << row.pattern);
        EXPECT_EQ(MatchName(row.name, row.pattern, row.caseSensitive), row.expected);
    }
}

TEST(CatalogueHelpers, FindNoCaseAndRegistryRoots)
{
    EXPECT_EQ(FindNoCase(L"C:/Prog/APP.exe -x", L"app.exe", 0), 8);
    EXPECT_EQ(FindNoCase(L"C:/Prog/APP.exe -x", L"app.exe", 1), -1);
    EXPECT_EQ(FindNoCase(L"", L"a", 0), -1);
    EXPECT_EQ(FindNoCase(L"a", L"", 0), -1);
    EXPECT_EQ(FindNoCase(L"ab", L"abc", 0), -1);

    HKEY root = HKEY(1);
    TStrW subKey;
    EXPECT_EQ(ParseRegistryRoot(L"HKEY_LOCAL_MACHINE/SOFTWARE/X/", &root, &subKey), 1);
    EXPECT_EQ(root, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(subKey, L"SOFTWARE\\X\\");
    // only the five full root names
    EXPECT_EQ(ParseRegistryRoot(L"HKLM/SOFTWARE", &root, &subKey), 0);
    EXPECT_EQ(root, HKEY(nullptr));
    root = HKEY(1);
    EXPECT_EQ(ParseRegistryRoot(L"HKEY_CURRENT_USER", &root, &subKey), 0);
    EXPECT_EQ(root, HKEY(1));
}

TEST(CatalogueHelpers, FolderEntriesOfARelativeFolderAreNotWalked)
{
    // a folder built on an empty base ("" or "2003a") would be the current folder
    wchar_t temp[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring folder = std::wstring(temp) + L"catalogue-helpers-entries";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const std::wstring file = folder + L"\\a.mtx";
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    for (const wchar_t* relative : {L"", L".", L"sub"}) {
        CTraceServantEraseInfo counter;
        EXPECT_EQ(EraseFolderEntries(&counter, relative, L"*.mtx", TArray<TStrW>()), 0);
        EXPECT_EQ(counter.GetStepCount(), 0) << testing::PrintToString(std::wstring(relative));
    }
    CTraceServantEraseInfo counter;
    EXPECT_EQ(EraseFolderEntries(&counter, folder.c_str(), L"*.mtx", TArray<TStrW>()), 0);
    EXPECT_EQ(counter.GetStepCount(), 1) << "the same folder named absolutely is walked";
    SetCurrentDirectoryW(previous);
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}
