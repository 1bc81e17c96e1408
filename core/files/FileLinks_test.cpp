// Tests of the number of names of a file, through each way of asking (with the other file
// information tests: one entry of the suite).
#include "core/files/FileLinks.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

// A query that answers nothing, as a system without the standard information would.
LONG WINAPI Unanswered(HANDLE, CNtIoStatus*, PVOID, ULONG, ULONG)
{
    return LONG(0xC0000002); // STATUS_NOT_IMPLEMENTED
}

} // namespace

// One name, two names, and a name removed again: counted alike through the standard
// information, through the handle information alone, and where the query answers nothing.
TEST(FileInfo, LinkCountsThroughEachQuestion)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"single.txt", "single", 6));
    ASSERT_TRUE(folder.WriteFile(L"linked.txt", "shared", 6));
    ASSERT_TRUE(CreateHardLinkW(MakeBackslashPath(folder / L"other.txt"), MakeBackslashPath(folder / L"linked.txt"),
                                nullptr));
    ASSERT_TRUE(CreateHardLinkW(MakeBackslashPath(folder / L"gone.txt"), MakeBackslashPath(folder / L"single.txt"),
                                nullptr));
    ASSERT_TRUE(DeleteFileW(MakeBackslashPath(folder / L"gone.txt")));
    ASSERT_NE(GetNtQueryInformationFile(), nullptr);
    const struct { const char* name; NtQueryInformationFileCall query; } ways[] = {
        {"standard information", GetNtQueryInformationFile()},
        {"handle information", nullptr},
        {"unanswered query", &Unanswered},
    };
    const struct { const wchar_t* file; uint32_t links; } rows[] = {
        {L"single.txt", 1}, {L"linked.txt", 2}, {L"other.txt", 2}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        for (const auto& row : rows) {
            HANDLE file = CreateFileW(MakeBackslashPath(folder / row.file), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetFileLinkCount(file, way.query), row.links);
            CloseHandle(file);
        }
    }
    for (const auto& row : rows)
        EXPECT_EQ(GetFileLinkCountByPath(folder / row.file), row.links);
    EXPECT_EQ(GetFileLinkCountByPath(folder / L"missing.txt"), 1u);
}
