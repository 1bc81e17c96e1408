// Tests of folder shredding: every file through the engine, the folders removed, the progress
// of the walk, cancelling, and links that must not be followed; working folders, whose data are
// all overwritten before their names go in one pass.
#include "shredding/ShredEngine.h"
#include "shredding/ShredScheme.h"
#include "shredding/ShredState.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestLinks.h"
#include "shredding/testing/FakeShredSystem.h"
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

// The runs inside a hold share one work buffer; each file is still overwritten before it goes, a
// run in progress still turns another away, and the hold's end frees the buffer.
TEST(ShredFolder, RunsInsideAHoldShareTheWorkBuffer)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"a.txt", "alpha", 5));
    ASSERT_TRUE(folder.WriteFile(L"b.txt", "bravo", 5));
    CFakeShredSystem fake;
    {
        CShredBufferHold hold;
        EXPECT_EQ(kwz_ShredPath(folder / L"a.txt", KWZ_MODE_RANDOM, nullptr), RESULT_SUCCESS);
        uint8_t* const kept = kwz_GetState().keptBuffer;
        EXPECT_NE(kept, nullptr);
        EXPECT_EQ(kwz_ShredPath(folder / L"b.txt", KWZ_MODE_RANDOM, nullptr), RESULT_SUCCESS);
        EXPECT_EQ(kwz_GetState().keptBuffer, kept);
        ASSERT_EQ(kwz_Init(0), RESULT_SUCCESS);
        EXPECT_EQ(kwz_Init(0), RESULT_OBJECT_ALREADY_ACTIVE);
        kwz_Free();
    }
    EXPECT_EQ(kwz_GetState().keptBuffer, nullptr);
    EXPECT_EQ(kwz_GetState().buffer, nullptr);
    EXPECT_FALSE(IsFile(folder / L"a.txt"));
    EXPECT_FALSE(IsFile(folder / L"b.txt"));
    int writes = 0;
    for (const std::string& call : fake.calls)
        writes += call[0] == 'W';
    EXPECT_EQ(writes, 2);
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

// A link is removed as a link wherever it is met: given as the folder, given to the file eraser,
// or inside the tree. The folder or file it points to keeps its content. The engine sees the
// links through its system table, which plays them as the system resolves them (Wine 8 makes
// no junctions); where the file system holds real junctions, one of those is shredded as well.
// Folders and working folders alike.
TEST(ShredFolder, LinksAreRemovedNotFollowed)
{
    struct Row {
        const char* name;
        const wchar_t* link;  // below the scratch folder
        bool fileLink;
        const wchar_t* shred; // the path given to the engine
        bool file;            // kwz_ShredPath rather than kwz_ShredFolder
        int keepRoot;
        bool linkStays;
    } rows[] = {
        {"folder link as the folder", L"link", false, L"link/", false, 0, false},
        {"folder link as the kept folder", L"link", false, L"link/", false, 1, true},
        {"folder link in the tree", L"tree/sub/link", false, L"tree/", false, 0, false},
        {"file link in the tree", L"tree/sub/note.lnk", true, L"tree/", false, 0, false},
        {"file link to the file eraser", L"note.lnk", true, L"note.lnk", true, 0, false},
    };
    for (const bool work : {false, true})
    for (const Row& row : rows) {
        if (work && row.file)
            continue;
        SCOPED_TRACE(row.name);
        SCOPED_TRACE(work ? "working folder" : "folder");
        CTestFolder folder;
        MakeTree(folder);
        ASSERT_TRUE(folder.MakeFolder(L"outside"));
        ASSERT_TRUE(folder.WriteFile(L"outside/precious.txt", "precious", 8));
        // the link's stand-in: an empty folder, or a file the link itself is
        ASSERT_TRUE(row.fileLink ? folder.WriteFile(row.link, "", 0) : folder.MakeFolder(row.link));
        CFakeShredSystem fake;
        const TStrW target = row.fileLink ? folder / L"outside/precious.txt" : folder / L"outside";
        fake.links.emplace_back(std::wstring(MakeBackslashPath(folder / row.link)), std::wstring(MakeBackslashPath(target)));
        const TStrW path = folder / row.shred;
        EXPECT_EQ(row.file ? kwz_ShredPath(path, KWZ_MODE_RANDOM, nullptr)
                  : work   ? kwz_ShredWorkFolder(path, KWZ_MODE_RANDOM, nullptr, row.keepRoot)
                           : kwz_ShredFolder(path, KWZ_MODE_RANDOM, nullptr, row.keepRoot),
                  RESULT_SUCCESS);
        EXPECT_EQ(FileBytes(folder / L"outside/precious.txt"), "precious");
        const TStrW link = folder / row.link;
        EXPECT_EQ(row.fileLink ? IsFile(link) : IsDirectory(link + L"/"), row.linkStays);
    }
    for (const bool work : {false, true}) {
        CTestFolder folder;
        MakeTree(folder);
        ASSERT_TRUE(folder.MakeFolder(L"outside"));
        ASSERT_TRUE(folder.WriteFile(L"outside/precious.txt", "precious", 8));
        if (!MakeTestJunction(MakeBackslashPath(folder / L"tree/sub/link"), MakeBackslashPath(folder / L"outside")))
            break;
        EXPECT_EQ(work ? kwz_ShredWorkFolder(folder / L"tree/", KWZ_MODE_RANDOM, nullptr, 0)
                       : kwz_ShredFolder(folder / L"tree/", KWZ_MODE_RANDOM, nullptr, 0),
                  RESULT_SUCCESS);
        EXPECT_FALSE(IsDirectory(folder / L"tree/"));
        EXPECT_EQ(FileBytes(folder / L"outside/precious.txt"), "precious");
    }
}

// A working folder: every file's data overwritten and flushed before the first name goes; the
// names then go in one pass, with the empty file, the nested and the empty folders, a read-only
// file and the folder itself, and nothing is renamed. The progress frame is that of a folder run.
TEST(ShredFolder, WorkFolderOverwritesAndFlushesEveryFileBeforeAnyNameGoes)
{
    CTestFolder folder;
    auto files = MakeTree(folder);
    folder.MakeFolder(L"tree/sub/deep");
    files[L"tree/sub/deep/e.txt"] = "epsilon";
    files[L"tree/sub/none.txt"] = "";
    files[L"tree/ro.txt"] = "read only";
    for (const wchar_t* name : {L"tree/sub/deep/e.txt", L"tree/sub/none.txt", L"tree/ro.txt"})
        ASSERT_TRUE(folder.WriteFile(name, files[name].data(), DWORD(files[name].size())));
    ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(folder / L"tree/ro.txt"), FILE_ATTRIBUTE_READONLY));
    CFakeShredSystem fake;
    std::map<std::wstring, std::string> atDeletion;
    size_t flushesAtFirstDeletion = 0;
    fake.beforeDelete = [&](const wchar_t* path) {
        if (atDeletion.empty())
            for (const std::string& call : fake.calls)
                flushesAtFirstDeletion += call == "F";
        EXPECT_TRUE(!fake.calls.empty() && fake.calls.back() == "F") << "a write not flushed";
        atDeletion[path] = FileBytes(path);
    };
    CValueSink sink;
    EXPECT_EQ(kwz_ShredWorkFolder(folder / L"tree/", KWZ_MODE_ZEROS, &sink, 0), RESULT_SUCCESS);
    // one flushed write per file with data, all before the first name went
    EXPECT_EQ(flushesAtFirstDeletion, files.size() - 1);
    for (const auto& file : files) {
        const std::wstring path(MakeBackslashPath(folder / file.first.c_str()));
        SCOPED_TRACE(path);
        ASSERT_EQ(atDeletion.count(path), 1u);
        const std::string& left = atDeletion[path];
        EXPECT_GE(left.size(), file.second.size());
        EXPECT_EQ(left.find_first_not_of('\0'), std::string::npos);
        EXPECT_FALSE(IsFile(folder / file.first.c_str()));
    }
    EXPECT_TRUE(fake.renames.size() <= 1u); // the folder itself at most
    EXPECT_FALSE(IsDirectory(folder / L"tree/"));
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(MakeBackslashPath(folder / L"*"), &data);
    int entries = 0;
    do
        entries += wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L"..");
    while (FindNextFileW(find, &data));
    FindClose(find);
    EXPECT_EQ(entries, 0);
    const auto& r = sink.reports;
    ASSERT_GE(r.size(), 6u);
    EXPECT_EQ(r[0], std::make_pair(int(CBFX_BEGIN_RANGE), 100.0));
    EXPECT_EQ(r[1], std::make_pair(int(CBFX_BEGIN_STEP), 10.0));
    EXPECT_EQ(r[r.size() - 2], std::make_pair(int(CBFX_POSITION), 100.0));
    EXPECT_EQ(r.back().first, CBFX_END_RANGE);
}

// A file another program holds open is reported (not overwritten, not deleted) and keeps its
// folders and the working folder; the other files go. A cancel stops the overwriting: the files
// already overwritten go, the others keep their data, and the folder stays.
TEST(ShredFolder, WorkFolderReportsALockedFileAndACancelLeavesTheRest)
{
    {
        CTestFolder folder;
        const auto files = MakeTree(folder);
        HANDLE locked = CreateFileW(MakeBackslashPath(folder / L"tree/sub/c.txt"), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(locked, INVALID_HANDLE_VALUE);
        EXPECT_EQ(kwz_ShredWorkFolder(folder / L"tree/", KWZ_MODE_RANDOM, nullptr, 0), RESULT_FILE_DELETE_ERROR);
        CloseHandle(locked);
        EXPECT_EQ(FileBytes(folder / L"tree/sub/c.txt"), "gamma");
        EXPECT_FALSE(IsFile(folder / L"tree/a.txt"));
        EXPECT_FALSE(IsFile(folder / L"tree/sub/d.txt"));
        EXPECT_FALSE(IsDirectory(folder / L"tree/empty/"));
        EXPECT_TRUE(IsDirectory(folder / L"tree/sub/"));
    }
    CTestFolder folder;
    const auto files = MakeTree(folder);
    struct CCancelSink : ICBFX {
        bool running = false;
        int Notify(int code, CBFXARG argument) override
        {
            running = running || (code == CBFX_BEGIN_STEP && argument.value == 90.0);
            return running && code == CBFX_POSITION ? int(RESULT_USER_CANCELED) : 0;
        }
    } sink;
    EXPECT_EQ(kwz_ShredWorkFolder(folder / L"tree/", KWZ_MODE_RANDOM, &sink, 0), RESULT_USER_CANCELED);
    int kept = 0;
    for (const auto& file : files) {
        const std::string left = FileBytes(folder / file.first.c_str());
        EXPECT_TRUE(left == file.second || left == "<missing>") << "overwritten but left behind";
        kept += left == file.second;
    }
    EXPECT_EQ(kept, int(files.size()) - 1);
    EXPECT_TRUE(IsDirectory(folder / L"tree/empty/"));
}
