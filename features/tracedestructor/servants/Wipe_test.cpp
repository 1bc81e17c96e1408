// The rewrite of a trace file (prefs.js, cookies) by the real executor: the new content takes
// the file's name and the old content is overwritten by the deletion engine, whose system calls
// are recorded, before it goes. The erase of a folder by the same executor: every file's data
// overwritten and flushed before the first name goes.
#include "features/tracedestructor/servants/TraceServant.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "shredding/testing/FakeShredSystem.h"
#include "FileContents.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

bool StartsWithNoCase(const std::wstring& text, const std::wstring& start)
{
    return text.size() >= start.size() && !_wcsnicmp(text.c_str(), start.c_str(), start.size());
}

} // namespace

// The old content is overwritten where it lies, under the name it stepped aside to, and only
// that file is renamed away and deleted; the file's name holds the new content, and nothing else
// is left in the folder. A file that did not exist has nothing to overwrite. Which opens the
// engine makes on the way (a file the system reports compressed or sparse first goes to its
// volume) is the engine's business: the test asks only that the old file was written over.
TEST(ReplaceFileWiping, OldContentIsOverwrittenByTheEngine)
{
    for (bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "an existing file" : "a new file");
        CTestFolder folder;
        const TStrW path = folder / L"prefs.js";
        const std::string old(5000, 'c');
        if (existed) {
            ASSERT_TRUE(PutFileBytes(path, old));
        }
        CFakeShredSystem fake;
        fake.keepWrites = true;
        CTraceServant servant;
        EXPECT_EQ(servant.SaveStrToFile(path, L"user_pref(\"kept\", 1);\n"), RESULT_SUCCESS);
        EXPECT_EQ(FileBytes(path), "user_pref(\"kept\", 1);\n");
        EXPECT_EQ(FolderEntryNames(folder.Path()), std::vector<std::wstring>{L"prefs.js"});

        // the files of the folder the engine opened for writing: never the new file
        const std::wstring target = MakeBackslashPath(path).GetBuffer();
        const std::wstring inFolder = MakeBackslashPath(folder.Path()).GetBuffer();
        std::vector<std::wstring> overwritten;
        for (const std::wstring& opened : fake.writeOpens) {
            EXPECT_NE(_wcsicmp(opened.c_str(), target.c_str()), 0) << "the new content is not the engine's";
            if (StartsWithNoCase(opened, inFolder))
                overwritten.push_back(opened);
        }
        if (!existed) {
            EXPECT_TRUE(overwritten.empty());
            EXPECT_TRUE(fake.writes.empty());
            continue;
        }
        ASSERT_FALSE(overwritten.empty()) << "the old file was not written over";
        size_t written = 0;
        for (const std::string& bytes : fake.writes) {
            written += bytes.size();
            EXPECT_EQ(bytes.find(std::string(64, 'c')), std::string::npos) << "the pass writes new bytes";
        }
        EXPECT_GE(written, old.size());
        // the file that was written over is the one whose name then went
        ASSERT_FALSE(fake.renames.empty());
        EXPECT_EQ(_wcsicmp(fake.renames[0].first.c_str(), overwritten.back().c_str()), 0);
    }
}

// A folder erased by the real executor, its folders kept and not: every file with data is
// overwritten and flushed before the first of their names goes, and no file is renamed. A file
// with a second name outside is unlinked without overwriting; when it is read-only, its other
// name keeps that attribute too (it belongs to the file, not to the name), and the file stays.
TEST(WipeFolder, EveryFileIsOverwrittenBeforeAnyNameGoes)
{
    const struct {
        int keepFolders;
        bool readOnlyTwin;
    } rows[] = {{1, false}, {0, false}, {1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "keep folders " << row.keepFolders << ", read-only twin " << row.readOnlyTwin);
        CTestFolder folder;
        std::map<std::wstring, std::string> files = {{L"tree/a.txt", "alpha"},
                                                     {L"tree/sub/b.txt", std::string(70000, 'b')},
                                                     {L"tree/sub/deep/c.txt", "gamma"},
                                                     {L"tree/ro.txt", "read only"}};
        for (const wchar_t* name : {L"tree", L"tree/sub", L"tree/sub/deep", L"tree/empty", L"outside"})
            ASSERT_TRUE(folder.MakeFolder(name));
        for (const auto& file : files)
            ASSERT_TRUE(folder.WriteFile(file.first.c_str(), file.second.data(), DWORD(file.second.size())));
        ASSERT_TRUE(folder.WriteFile(L"tree/none.txt", "", 0));
        ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(folder / L"tree/ro.txt"), FILE_ATTRIBUTE_READONLY));
        const TStrW keep = folder / L"outside/keep.txt";
        ASSERT_TRUE(folder.WriteFile(L"outside/keep.txt", "KEEP", 4));
        ASSERT_TRUE(CreateHardLinkW(MakeBackslashPath(folder / L"tree/sub/twin.txt"), MakeBackslashPath(keep), nullptr));
        if (row.readOnlyTwin)
            ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(keep), FILE_ATTRIBUTE_READONLY));

        CFakeShredSystem fake;
        size_t flushesAtFirstDeletion = 0;
        bool deleted = false;
        std::map<std::wstring, std::string> atDeletion;
        fake.beforeDelete = [&](const wchar_t* path) {
            const std::wstring name(path);
            if (!wcsstr(path, L"twin") && !deleted) {
                deleted = true;
                for (const std::string& call : fake.calls)
                    flushesAtFirstDeletion += call == "F";
            }
            atDeletion[name] = FileBytes(path);
        };
        CTraceServant servant;
        EXPECT_EQ(servant.EraseFolder(folder / L"tree/", row.keepFolders),
                  row.readOnlyTwin ? RESULT_FILE_DELETE_ERROR : RESULT_FILE_DELETED_NOT_OVERWRITTEN);

        // one flushed pass per file with data, all before the first of them lost its name
        EXPECT_EQ(flushesAtFirstDeletion, files.size());
        for (const auto& file : files) {
            const std::wstring path(MakeBackslashPath(folder / file.first.c_str()));
            SCOPED_TRACE(path);
            EXPECT_EQ(FileBytes(path.c_str()), "<missing>");
            ASSERT_EQ(atDeletion.count(path), 1u);
            EXPECT_GE(atDeletion[path].size(), file.second.size());
            EXPECT_EQ(atDeletion[path].find(file.second), std::string::npos) << "the data stayed";
        }
        EXPECT_EQ(FileBytes(folder / L"tree/none.txt"), "<missing>");
        EXPECT_EQ(FileBytes(folder / L"tree/sub/twin.txt"), row.readOnlyTwin ? "KEEP" : "<missing>");
        EXPECT_EQ(FileBytes(keep), "KEEP");
        EXPECT_EQ(GetFileAttributesW(MakeBackslashPath(keep)) & FILE_ATTRIBUTE_READONLY,
                  row.readOnlyTwin ? DWORD(FILE_ATTRIBUTE_READONLY) : 0u);
        SetFileAttributesW(MakeBackslashPath(keep), FILE_ATTRIBUTE_NORMAL);
        SetFileAttributesW(MakeBackslashPath(folder / L"tree/sub/twin.txt"), FILE_ATTRIBUTE_NORMAL);
        for (const wchar_t* name : {L"tree/", L"tree/sub/deep/", L"tree/empty/"})
            EXPECT_EQ(IsDirectory(folder / name), row.keepFolders == 1) << name;
        // the folder itself, when it goes, at most
        EXPECT_LE(fake.renames.size(), row.keepFolders == 1 ? 0u : 1u);
    }
}
