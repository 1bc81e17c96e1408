// The folder walk behind the simple list: what it lists, what the exclusions skip.
#include "core/testing/TestFolder.h"
#include "features/filemanager/views/FileSearch.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;

namespace {

class CRecordingSearch : public CFileSearch {
public:
    std::vector<std::wstring> m_files;
    std::vector<std::wstring> m_folders;

protected:
    void OnFile(const WIN32_FIND_DATAW& found, const wchar_t*) override { m_files.push_back(found.cFileName); }
    void OnFolder(const WIN32_FIND_DATAW& found, const wchar_t*) override { m_folders.push_back(found.cFileName); }
    void PumpMessages() override {}
};

class FileSearchTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.MakeFolder(L"Docs"));
        ASSERT_TRUE(m_root.MakeFolder(L"Docs/Old"));
        ASSERT_TRUE(m_root.MakeFolder(L"Temp"));
        ASSERT_TRUE(m_root.WriteFile(L"a.txt", "a", 1));
        ASSERT_TRUE(m_root.WriteFile(L"b.tmp", "b", 1));
        ASSERT_TRUE(m_root.WriteFile(L"Docs/c.txt", "c", 1));
        ASSERT_TRUE(m_root.WriteFile(L"Docs/Old/d.txt", "d", 1));
        ASSERT_TRUE(m_root.WriteFile(L"Temp/e.txt", "e", 1));
    }
    static std::vector<std::wstring> Sorted(std::vector<std::wstring> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }
    CTestFolder m_root;
};

} // namespace

TEST_F(FileSearchTest, ListsOneLevelWithoutDotEntries)
{
    CRecordingSearch search;
    EXPECT_EQ(2, search.Search(m_root.Path(), L"*.*", 0));
    EXPECT_EQ(Sorted({L"a.txt", L"b.tmp"}), Sorted(search.m_files));
    EXPECT_EQ(Sorted({L"Docs", L"Temp"}), Sorted(search.m_folders));
}

TEST_F(FileSearchTest, RecursiveSearchCountsEveryFile)
{
    CRecordingSearch search;
    EXPECT_EQ(5, search.Search(m_root.Path(), L"*.*", 1));
    EXPECT_EQ(3, search.GetFolderCount());
}

// Exclusions by name apply to files and folders alike; by path only to that folder (and what
// lies below it), whatever its trailing separator.
TEST_F(FileSearchTest, ExclusionsSkipByNameAndByFolder)
{
    struct Row {
        const char* name;
        std::wstring pattern;
        int files;
        std::vector<std::wstring> expected;
    };
    const std::wstring docs = std::wstring(static_cast<const wchar_t*>(m_root.Path())) + L"Docs";
    const Row rows[] = {
        {"file name pattern", L"*.tmp", 4, {L"a.txt", L"c.txt", L"d.txt", L"e.txt"}},
        {"folder by name", L"Old", 4, {L"a.txt", L"b.tmp", L"c.txt", L"e.txt"}},
        {"folder by path", docs, 3, {L"a.txt", L"b.tmp", L"e.txt"}},
        {"folder by path with separator", docs + L"/", 3, {L"a.txt", L"b.tmp", L"e.txt"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CRecordingSearch search;
        search.AddExclusion(row.pattern.c_str());
        EXPECT_EQ(row.files, search.Search(m_root.Path(), L"*.*", 1));
        EXPECT_EQ(row.expected, Sorted(search.m_files));
    }
}

TEST_F(FileSearchTest, MissingOrExcludedStartFindsNothing)
{
    CRecordingSearch missing;
    EXPECT_EQ(0, missing.Search(m_root / L"Nowhere/", L"*.*", 1));
    EXPECT_TRUE(missing.m_folders.empty());
    CRecordingSearch excluded;
    excluded.AddExclusion(m_root.Path());
    EXPECT_EQ(0, excluded.Search(m_root.Path(), L"*.*", 1));
}

// A folder holding nothing but its "." and ".." entries lists nothing.
TEST_F(FileSearchTest, EmptyFolderListsNothing)
{
    ASSERT_TRUE(m_root.MakeFolder(L"Empty"));
    CRecordingSearch search;
    EXPECT_EQ(0, search.Search(m_root / L"Empty/", L"*.*", 0));
    EXPECT_TRUE(search.m_folders.empty());
}

TEST_F(FileSearchTest, ClearingTheRunningFlagEndsTheSearch)
{
    class CStoppingSearch : public CRecordingSearch {
    protected:
        void OnFile(const WIN32_FIND_DATAW& found, const wchar_t* path) override
        {
            CRecordingSearch::OnFile(found, path);
            SetRunning(0);
        }
    } search;
    EXPECT_EQ(1, search.Search(m_root.Path(), L"*.*", 1));
}

// The walk pumps the thread's messages between files: a quit among them ends the walk and stays
// queued, so that the loop it was posted for still ends.
TEST_F(FileSearchTest, AQuitEndsTheWalkAndStaysQueued)
{
    class CPumpingSearch : public CFileSearch {
    public:
        int m_files = 0;

    protected:
        void OnFile(const WIN32_FIND_DATAW&, const wchar_t*) override { ++m_files; }
    } search;
    PostQuitMessage(5);
    EXPECT_EQ(1, search.Search(m_root.Path(), L"*.*", 1));
    EXPECT_EQ(1, search.m_files);
    MSG quit = {};
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(5u, quit.wParam);
}
