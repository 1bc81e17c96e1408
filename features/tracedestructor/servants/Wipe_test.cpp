// The rewrite of a trace file (cookies, prefs.js): the new content takes the file's name and the
// old content goes through the deletion engine, whose system calls are recorded.
#include "features/tracedestructor/servants/Wipe.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "shredding/testing/FakeShredSystem.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

bool Put(const TStrW& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(MakeBackslashPath(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE && WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok;
}

std::string Get(const TStrW& path)
{
    HANDLE file = CreateFileW(MakeBackslashPath(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(file, &bytes[0], DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

std::vector<std::wstring> Entries(const TStrW& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(MakeBackslashPath(folder + L"*"), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do
            if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L".."))
                names.push_back(data.cFileName);
        while (FindNextFileW(find, &data));
        FindClose(find);
    }
    return names;
}

} // namespace

// The old content is overwritten where it lies, under the name it stepped aside to, before it
// is deleted; the file's name holds the new content, and nothing else is left in the folder. A
// file that did not exist has nothing to overwrite.
TEST(ReplaceFileWiping, OldContentIsOverwrittenByTheEngine)
{
    struct Case {
        const char* name;
        bool existed;
    };
    for (const Case& c : {Case{"an existing file", true}, Case{"a new file", false}}) {
        SCOPED_TRACE(c.name);
        CTestFolder folder;
        const TStrW path = folder / L"cookies.txt";
        const std::string old(5000, 'c');
        if (c.existed)
            ASSERT_TRUE(Put(path, old));
        CFakeShredSystem fake;
        fake.keepWrites = true;
        EXPECT_EQ(kwz_ReplaceFileWiping(path, "kept=1\n", kTraceWipeScheme), RESULT_SUCCESS);
        EXPECT_EQ(Get(path), "kept=1\n");
        EXPECT_EQ(Entries(folder.Path()), std::vector<std::wstring>{L"cookies.txt"});
        if (!c.existed) {
            EXPECT_TRUE(fake.writeOpens.empty());
            continue;
        }
        // one open for writing, of the old file under its temporary name, not the new file
        ASSERT_EQ(fake.writeOpens.size(), 1u);
        EXPECT_NE(fake.writeOpens[0], std::wstring(MakeBackslashPath(path)));
        EXPECT_EQ(fake.writeOpens[0].rfind(std::wstring(MakeBackslashPath(folder.Path())), 0), 0u);
        size_t overwritten = 0;
        for (const std::string& bytes : fake.writes) {
            overwritten += bytes.size();
            EXPECT_EQ(bytes.find(std::string(64, 'c')), std::string::npos) << "the pass writes new bytes";
        }
        EXPECT_GE(overwritten, old.size());
        ASSERT_FALSE(fake.renames.empty());
        EXPECT_EQ(fake.renames[0].first, fake.writeOpens[0]);
    }
}
