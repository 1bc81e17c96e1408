// Tests of folder shredding: every file through the engine, the folders removed, the progress
// of the walk, cancelling, and links that must not be followed.
#include "features/shredder/ShredEngine.h"
#include "features/shredder/ShredScheme.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestLinks.h"
#include "crypto/base/Progress.h"
#include "FileContents.h"
#include <gtest/gtest.h>
#include <map>

using namespace Velmorak;

namespace {

class CValueSink : public ICBFX {
public:
    std::vector<std::pair<int, double>> reports;
    bool cancelOnWrite = false;

    int Notify(int code, CBFXARG argument) override
    {
        reports.emplace_back(code, code == int(0xFFFF0001) ? 0.0 : argument.value);
        // the detail report comes only from the writers: cancel while a file is written
        if (code == int(0xFFFF0001))
            m_writing = true;
        return cancelOnWrite && m_writing && code == CBFX_POSITION ? int(RESULT_USER_CANCELED) : 0;
    }

private:
    bool m_writing = false;
};

// A tree of files with distinct content, an empty subfolder among them.
std::map<std::wstring, std::string> MakeTree(const CTestFolder& folder)
{
    std::map<std::wstring, std::string> files = {
        {L"tree/a.txt", "alpha"}, {L"tree/b.txt", std::string(70000, 'b')}, {L"tree/sub/c.txt", "gamma"},
        {L"tree/sub/d.txt", "delta"}};
    folder.MakeFolder(L"tree");
    folder.MakeFolder(L"tree/sub");
    folder.MakeFolder(L"tree/empty");
    for (const auto& file : files)
        folder.WriteFile(file.first.c_str(), file.second.data(), DWORD(file.second.size()));
    return files;
}

} // namespace

TEST(ShredFolder, EverythingGoesUnlessTheRootIsKept)
{
    for (int keepRoot : {0, 1}) {
        SCOPED_TRACE(keepRoot);
        CTestFolder folder;
        MakeTree(folder);
        EXPECT_EQ(kwz_ShredFolder(folder / L"tree/", KWZ_MODE_RANDOM, nullptr, keepRoot), RESULT_SUCCESS);
        EXPECT_EQ(IsDirectory(folder / L"tree/"), keepRoot == 1);
        EXPECT_FALSE(IsDirectory(folder / L"tree/sub/"));
        EXPECT_FALSE(IsDirectory(folder / L"tree/empty/"));
        // nothing renamed is left beside it either
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(MakeBackslashPath(folder / L"*"), &data);
        int entries = 0;
        do
            entries += wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L"..");
        while (FindNextFileW(find, &data));
        FindClose(find);
        EXPECT_EQ(entries, keepRoot);
    }
    EXPECT_EQ(kwz_ShredFolder(L"C:/no/such/folder/", KWZ_MODE_RANDOM, nullptr, 0), RESULT_DIRECTORY_NOTFOUND);
}

// The protocol the shredder's progress pages follow: a counting step of 10, position 10, then
// the shredding step of 90 with a range of its own.
TEST(ShredFolder, ProgressOfTheWalk)
{
    CTestFolder folder;
    MakeTree(folder);
    CValueSink sink;
    ASSERT_EQ(kwz_ShredFolder(folder / L"tree/", KWZ_MODE_ZEROS, &sink, 0), RESULT_SUCCESS);
    const auto& r = sink.reports;
    ASSERT_GE(r.size(), 8u);
    EXPECT_EQ(r[0], std::make_pair(int(CBFX_BEGIN_RANGE), 100.0));
    EXPECT_EQ(r[1], std::make_pair(int(CBFX_BEGIN_STEP), 10.0));
    size_t at = 2;
    while (at < r.size() && r[at].first != CBFX_END_STEP)
        ++at;
    ASSERT_LT(at + 3, r.size());
    EXPECT_EQ(r[at + 1], std::make_pair(int(CBFX_POSITION), 10.0));
    EXPECT_EQ(r[at + 2], std::make_pair(int(CBFX_BEGIN_STEP), 90.0));
    EXPECT_EQ(r[at + 3].first, CBFX_BEGIN_RANGE);
    EXPECT_EQ(r[r.size() - 2], std::make_pair(int(CBFX_POSITION), 100.0));
    EXPECT_EQ(r.back().first, CBFX_END_RANGE);
}

// A cancel while the first file is written ends the walk with 40; no later file is touched.
TEST(ShredFolder, CancelLeavesLaterFilesAlone)
{
    CTestFolder folder;
    const auto files = MakeTree(folder);
    CValueSink sink;
    sink.cancelOnWrite = true;
    EXPECT_EQ(kwz_ShredFolder(folder / L"tree/", KWZ_MODE_RANDOM, &sink, 0), RESULT_USER_CANCELED);
    int untouched = 0;
    for (const auto& file : files)
        untouched += FileBytes(folder / file.first.c_str()) == file.second;
    EXPECT_EQ(untouched, int(files.size()) - 1);
    EXPECT_TRUE(IsDirectory(folder / L"tree/"));
}

// A junction inside the tree is removed as a link; the folder it points to keeps its files.
TEST(ShredFolder, JunctionsAreRemovedNotFollowed)
{
    CTestFolder folder;
    MakeTree(folder);
    ASSERT_TRUE(folder.MakeFolder(L"outside"));
    ASSERT_TRUE(folder.WriteFile(L"outside/precious.txt", "precious", 8));
    if (!MakeTestJunction(MakeBackslashPath(folder / L"tree/sub/link"), MakeBackslashPath(folder / L"outside")))
        GTEST_SKIP() << "this file system holds no junctions";
    EXPECT_EQ(kwz_ShredFolder(folder / L"tree/", KWZ_MODE_RANDOM, nullptr, 0), RESULT_SUCCESS);
    EXPECT_FALSE(IsDirectory(folder / L"tree/"));
    EXPECT_EQ(FileBytes(folder / L"outside/precious.txt"), "precious");
}
