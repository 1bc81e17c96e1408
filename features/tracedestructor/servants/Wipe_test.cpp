// The rewrite of a trace file (prefs.js, cookies) by the real executor: the new content takes
// the file's name and the old content is overwritten by the deletion engine, whose system calls
// are recorded, before it goes.
#include "features/tracedestructor/servants/TraceServant.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "shredding/testing/FakeShredSystem.h"
#include "FileContents.h"
#include <gtest/gtest.h>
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
