// Tests of the file runs of the secure-deletion engine: kwz_ShredPath and kwz_Run on real files,
// with the system table faked where the test needs streams, extents or a volume.
#include "shredding/ShredEngine.h"
#include "shredding/ShredScheme.h"
#include "shredding/ShredState.h"
#include "shredding/testing/FakeShredSystem.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "crypto/base/Progress.h"
#include "FileContents.h"
#include <gtest/gtest.h>
#include <functional>

using namespace Velmorak;

namespace {

// Every report with its value; the detail reports with the record's phase, pass and passes.
class CDetailSink : public ICBFX {
public:
    struct Report {
        int code;
        double value;
        uint32_t phase, pass, passes;
    };
    std::vector<Report> reports;
    std::function<int(int code)> answer;

    int Notify(int code, CBFXARG argument) override
    {
        Report report = {code, code == KWZ_NOTIFY_DETAIL ? 0.0 : argument.value, 0, 0, 0};
        if (code == KWZ_NOTIFY_DETAIL) {
            const KWZ_PROGRESS& record = *reinterpret_cast<const KWZ_PROGRESS*>(uintptr_t(argument.raw));
            report.phase = record.phase;
            report.pass = record.pass;
            report.passes = record.passes;
        }
        reports.push_back(report);
        return answer ? answer(code) : 0;
    }
};

// Environment variable set for one test.
class CEnvironment {
public:
    CEnvironment(const wchar_t* name, const wchar_t* value) : m_name(name) { SetEnvironmentVariableW(name, value); }
    ~CEnvironment() { SetEnvironmentVariableW(m_name, nullptr); }

private:
    const wchar_t* m_name;
};

bool Put(const TStrW& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(MakeBackslashPath(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE && WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok;
}

int EntryCount(const TStrW& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(MakeBackslashPath(folder + L"*"), &data);
    int count = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do
            count += wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L"..");
        while (FindNextFileW(find, &data));
        FindClose(find);
    }
    return count;
}

std::wstring NameOf(const std::wstring& path)
{
    return path.substr(path.rfind(L'\\') + 1);
}

FILETIME Year1980()
{
    SYSTEMTIME old = {};
    old.wYear = 1980;
    old.wMonth = 1;
    old.wDay = 1;
    FILETIME local, universal;
    SystemTimeToFileTime(&old, &local);
    LocalFileTimeToFileTime(&local, &universal);
    return universal;
}

} // namespace

// The main path: a read-only file is overwritten, renamed three times to names of its length
// with the dots in place, and deleted; the sink sees the range, the detail and position pairs
// of a file run, and the end of the range.
TEST(ShredEngine, ShredPathOverwritesRenamesAndDeletes)
{
    CTestFolder folder;
    const TStrW path = folder / L"report.v2.txt";
    ASSERT_TRUE(Put(path, std::string(5000, 's')));
    ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(path), FILE_ATTRIBUTE_READONLY));
    CFakeShredSystem fake;
    CDetailSink sink;
    EXPECT_EQ(kwz_ShredPath(path, KWZ_MODE_DOD, &sink), RESULT_SUCCESS);
    EXPECT_FALSE(IsFile(path));
    EXPECT_EQ(EntryCount(folder.Path()), 0) << "no renamed copy left";

    ASSERT_EQ(fake.renames.size(), 3u);
    EXPECT_EQ(NameOf(fake.renames[0].first), L"report.v2.txt");
    for (const auto& rename : fake.renames) {
        const std::wstring name = NameOf(rename.second);
        ASSERT_EQ(name.size(), 13u);
        EXPECT_EQ(name[6], L'.');
        EXPECT_EQ(name[9], L'.');
        EXPECT_EQ(name.find_first_not_of(L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789."), std::wstring::npos);
    }
    EXPECT_NE(fake.renames[0].second, fake.renames[1].second);
    EXPECT_NE(fake.renames[1].second, fake.renames[2].second);

    ASSERT_GE(sink.reports.size(), 4u);
    EXPECT_EQ(sink.reports.front().code, CBFX_BEGIN_RANGE);
    EXPECT_EQ(sink.reports.back().code, CBFX_END_RANGE);
    for (size_t i = 1; i + 1 < sink.reports.size(); i += 2) {
        SCOPED_TRACE(i);
        const CDetailSink::Report& detail = sink.reports[i];
        ASSERT_EQ(detail.code, KWZ_NOTIFY_DETAIL);
        EXPECT_EQ(detail.phase, KWZ_PHASE_FILE);
        EXPECT_EQ(detail.passes, 3u);
        EXPECT_TRUE(detail.pass >= 1 && detail.pass <= 3);
        EXPECT_EQ(sink.reports[i + 1].code, CBFX_POSITION);
    }
    EXPECT_EQ(sink.reports[sink.reports.size() - 2].value, 100.0);
}

// A zero-length file is written nowhere, but carries the 1980 times before its first rename.
TEST(ShredEngine, EmptyFileGetsOldTimesBeforeTheRenames)
{
    CTestFolder folder;
    const TStrW path = folder / L"empty.txt";
    ASSERT_TRUE(Put(path, ""));
    CFakeShredSystem fake;
    FILETIME seen = {};
    fake.beforeRename = [&](const wchar_t* from) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (fake.renames.empty() && GetFileAttributesExW(from, GetFileExInfoStandard, &data))
            seen = data.ftLastWriteTime;
    };
    EXPECT_EQ(kwz_ShredPath(path, KWZ_MODE_RANDOM, nullptr), RESULT_SUCCESS);
    const FILETIME old = Year1980();
    EXPECT_EQ(CompareFileTime(&seen, &old), 0);
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_FALSE(IsFile(path));
}

// With option 0x4 a file is overwritten to the end of its last cluster, then truncated before
// its name changes.
TEST(ShredEngine, ClusterOptionOverwritesTheSlack)
{
    CTestFolder folder;
    const TStrW path = folder / L"one.txt";
    ASSERT_TRUE(Put(path, "x"));
    CFakeShredSystem fake;
    fake.bytesPerSector = 512;
    fake.sectorsPerCluster = 8;
    int64_t sizeAtRename = -1;
    fake.beforeRename = [&](const wchar_t* from) {
        if (fake.renames.empty())
            sizeAtRename = int64_t(GetFileSizeByPath(from));
    };
    EXPECT_EQ(kwz_Run(MakeBackslashPath(path), KWZ_MODE_DOD, nullptr, KWZ_OPTION_CLUSTERS), RESULT_SUCCESS);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"W4096", "F", "W4096", "F", "W4096", "F"}));
    EXPECT_EQ(sizeAtRename, 0);
    // without the option only whole sectors
    ASSERT_TRUE(Put(path, "x"));
    fake.calls.clear();
    EXPECT_EQ(kwz_Run(MakeBackslashPath(path), KWZ_MODE_RANDOM, nullptr, KWZ_OPTION_STREAMS), RESULT_SUCCESS);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"W512", "F"}));
}

// The named streams the system lists are overwritten after the main data, each opened under
// the file's path followed by the stream's name.
TEST(ShredEngine, AlternateStreamsAreItemsOfTheirOwn)
{
    CTestFolder folder;
    const TStrW path = folder / L"doc.txt";
    ASSERT_TRUE(Put(path, std::string(700, 'm')));
    ASSERT_TRUE(Put(folder / L"note.side", std::string(10, 'n')));
    ASSERT_TRUE(Put(folder / L"tag.side", std::string(20, 't')));
    CFakeShredSystem fake;
    fake.SetStreams({{L"::$DATA", 700}, {L":note:$DATA", 10}, {L":tag:$DATA", 20}});
    fake.redirects = {{L":note:$DATA", std::wstring(MakeBackslashPath(folder / L"note.side"))},
                      {L":tag:$DATA", std::wstring(MakeBackslashPath(folder / L"tag.side"))}};
    EXPECT_EQ(kwz_Run(MakeBackslashPath(path), KWZ_MODE_ZEROS, nullptr, KWZ_OPTION_STREAMS), RESULT_SUCCESS);
    const std::wstring main(MakeBackslashPath(path));
    EXPECT_EQ(fake.writeOpens, (std::vector<std::wstring>{main, main + L":note:$DATA", main + L":tag:$DATA"}));
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"W1024", "F", "W512", "F", "W512", "F"}));
    EXPECT_EQ(FileBytes(folder / L"note.side"), "");
    EXPECT_EQ(FileBytes(folder / L"tag.side"), "");
}

// Compressed, encrypted and sparse files are overwritten where their clusters lie on the
// volume: only the extents stored on the disk, at logical cluster x cluster size.
TEST(ShredEngine, CompressedFilesThroughTheirClusters)
{
    const uint32_t cluster = 4096;
    const std::string volumeBytes(16 * cluster, '\xEE');
    struct Row {
        const char* name;
        std::vector<std::pair<int64_t, int64_t>> extents;
        bool volumeFails;
        std::vector<int> wiped;  // clusters of the volume that must be zero afterwards
        bool throughFile;        // the ordinary route wrote the file itself
    } rows[] = {
        {"two extents and a hole", {{2, 5}, {3, -1}, {5, 10}}, false, {5, 6, 10, 11}, false},
        {"no cluster on the disk", {{4, -1}}, false, {}, true},
        // a route that fails must not leave the file as it is, nor delete it unwritten
        {"retrieval refused", {}, false, {}, true},
        {"volume write fails", {{2, 5}}, true, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestFolder folder;
        const TStrW path = folder / L"packed.bin";
        ASSERT_TRUE(Put(path, std::string(5 * cluster, 'p')));
        ASSERT_TRUE(Put(folder / L"volume.img", volumeBytes));
        CFakeShredSystem fake;
        fake.fileSystem = L"NTFS";
        fake.bytesPerSector = 512;
        fake.sectorsPerCluster = 8;
        fake.attributePath = L"packed.bin";
        fake.extraAttributes = FILE_ATTRIBUTE_COMPRESSED;
        fake.volumeFile = std::wstring(MakeBackslashPath(folder / L"volume.img"));
        if (!row.extents.empty())
            fake.SetExtents(row.extents);
        fake.failVolumeWrites = row.volumeFails;
        EXPECT_EQ(kwz_Run(MakeBackslashPath(path), KWZ_MODE_ZEROS, nullptr, KWZ_OPTION_CLUSTERS), RESULT_SUCCESS);
        EXPECT_FALSE(IsFile(path));
        const std::string after = FileBytes(folder / L"volume.img");
        ASSERT_EQ(after.size(), volumeBytes.size());
        for (int index = 0; index < 16; ++index) {
            const bool wiped = std::find(row.wiped.begin(), row.wiped.end(), index) != row.wiped.end();
            EXPECT_EQ(after.substr(index * cluster, cluster), std::string(cluster, wiped ? '\0' : '\xEE')) << index;
        }
        const bool fileOpened = std::find(fake.writeOpens.begin(), fake.writeOpens.end(),
                                          std::wstring(MakeBackslashPath(path))) != fake.writeOpens.end();
        EXPECT_EQ(fileOpened, row.throughFile);
    }
}

// A write can fail and leave no system code behind. On either route that is a failed write, not
// an overwritten file: the file keeps its name and bytes, and the ordinary route is tried after
// the clusters' one.
TEST(ShredEngine, AFailedWriteWithoutACodeIsNoSuccess)
{
    const struct {
        const char* name;
        DWORD attributes;
    } rows[] = {
        {"through the file", 0},
        {"through the clusters", FILE_ATTRIBUTE_COMPRESSED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestFolder folder;
        const TStrW path = folder / L"packed.bin";
        ASSERT_TRUE(Put(path, std::string(8192, 'p')));
        ASSERT_TRUE(Put(folder / L"volume.img", std::string(16 * 4096, '\xEE')));
        CFakeShredSystem fake;
        fake.fileSystem = L"NTFS";
        fake.bytesPerSector = 512;
        fake.sectorsPerCluster = 8;
        fake.attributePath = L"packed.bin";
        fake.extraAttributes = row.attributes;
        fake.volumeFile = std::wstring(MakeBackslashPath(folder / L"volume.img"));
        fake.SetExtents({{2, 5}});
        fake.failWritesWithoutCode = true;
        EXPECT_EQ(kwz_Run(MakeBackslashPath(path), KWZ_MODE_ZEROS, nullptr, KWZ_OPTION_CLUSTERS),
                  RESULT_FILE_WRITE_ERROR);
        EXPECT_EQ(FileBytes(path), std::string(8192, 'p'));
        EXPECT_TRUE(fake.renames.empty());
        EXPECT_NE(std::find(fake.writeOpens.begin(), fake.writeOpens.end(), std::wstring(MakeBackslashPath(path))),
                  fake.writeOpens.end())
            << "the ordinary route was tried";
    }
}

// When nothing could be overwritten the file still goes, but the result says so; the engine's
// own reason stays for the log. The engine itself answers the mapped write error and leaves
// the file.
TEST(ShredEngine, NotOverwrittenIsNotSuccess)
{
    struct Row {
        const char* name;
        uint8_t mode;
        DWORD writeError;
        int engine;
    } rows[] = {
        {"unknown mode", 4, 0, RESULT_PARAMETER_INVALID},
        {"disk full", KWZ_MODE_RANDOM, ERROR_DISK_FULL, RESULT_DEVICE_FREESPACE},
        {"write protected", KWZ_MODE_RANDOM, ERROR_WRITE_PROTECT, RESULT_DEVICE_READONLY},
        {"access denied", KWZ_MODE_ZEROS, ERROR_ACCESS_DENIED, RESULT_FILE_ACCESSDENIED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestFolder folder;
        const TStrW path = folder / L"data.txt";
        ASSERT_TRUE(Put(path, "secret"));
        CFakeShredSystem fake;
        fake.failWritesWith = row.writeError;
        EXPECT_EQ(kwz_Run(MakeBackslashPath(path), row.mode, nullptr, 0), row.engine);
        EXPECT_EQ(FileBytes(path), "secret");
        EXPECT_TRUE(fake.renames.empty());
        EXPECT_EQ(kwz_ShredPath(path, row.mode, nullptr), RESULT_FILE_DELETED_NOT_OVERWRITTEN);
        EXPECT_EQ(kwz_GetLastEngineResult(), row.engine);
        EXPECT_FALSE(IsFile(path));
    }
    // a network path cannot be overwritten by the engine either; a file that is held open
    // cannot even be deleted
    CTestFolder folder;
    const TStrW held = folder / L"held.txt";
    ASSERT_TRUE(Put(held, "secret"));
    HANDLE holder = CreateFileW(MakeBackslashPath(held), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(kwz_ShredPath(held, KWZ_MODE_RANDOM, nullptr), RESULT_FILE_DELETE_ERROR);
    EXPECT_EQ(kwz_GetLastEngineResult(), RESULT_FILE_ACCESSDENIED);
    CloseHandle(holder);
    EXPECT_EQ(FileBytes(held), "secret");
    EXPECT_EQ(kwz_ShredPath(folder / L"missing.txt", KWZ_MODE_RANDOM, nullptr), RESULT_SUCCESS);
}

// Overwriting one name of a file with several hard links would destroy what the other names
// show: the name is only unlinked, and the result says the data were not overwritten.
TEST(ShredEngine, HardLinkedFilesAreUnlinkedOnly)
{
    CTestFolder folder;
    const TStrW path = folder / L"linked.txt";
    ASSERT_TRUE(Put(path, "shared content"));
    ASSERT_TRUE(CreateHardLinkW(MakeBackslashPath(folder / L"other.txt"), MakeBackslashPath(path), nullptr));
    EXPECT_EQ(kwz_ShredPath(path, KWZ_MODE_ZEROS, nullptr), RESULT_FILE_DELETED_NOT_OVERWRITTEN);
    EXPECT_EQ(kwz_GetLastEngineResult(), RESULT_NOT_SUPPORTED);
    EXPECT_FALSE(IsFile(path));
    EXPECT_EQ(FileBytes(folder / L"other.txt"), "shared content");
}

// Paths beyond MAX_PATH: overwritten, renamed and deleted through "\\?\" paths.
TEST(ShredEngine, LongPaths)
{
    CTestFolder folder;
    TStrW deep = folder.Path();
    while (deep.GetLength() < 300) {
        deep += L"a-rather-long-folder-name-0123456789/";
        ASSERT_TRUE(CreateDirectoryW(TStrW(L"\\\\?\\") + MakeBackslashPath(RemoveTrailingSlash(deep)), nullptr));
    }
    const TStrW path = deep + L"file.name.txt";
    const TStrW system = TStrW(L"\\\\?\\") + MakeBackslashPath(path);
    HANDLE file = CreateFileW(system, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "secret", 6, &written, nullptr);
    CloseHandle(file);
    CFakeShredSystem fake;
    fake.limitPlainPaths = true;
    EXPECT_EQ(kwz_ShredPath(path, KWZ_MODE_RANDOM, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(GetFileAttributesW(system), INVALID_FILE_ATTRIBUTES);
    ASSERT_EQ(fake.renames.size(), 3u);
    EXPECT_EQ(NameOf(fake.renames[2].second).size(), 13u);
    // the scratch folder's own clean-up cannot reach that deep
    while (deep.GetLength() > folder.Path().GetLength()) {
        RemoveDirectoryW(TStrW(L"\\\\?\\") + MakeBackslashPath(RemoveTrailingSlash(deep)));
        deep = GetParentFolder(deep);
    }
}

// One run at a time per module: a run started from the sink is refused and the outer run
// finishes; a file shredded from there is left alone rather than deleted unseen.
TEST(ShredEngine, NestedRunIsRefused)
{
    CTestFolder folder;
    const TStrW outer = folder / L"outer.txt";
    const TStrW inner = folder / L"inner.txt";
    ASSERT_TRUE(Put(outer, std::string(1000, 'o')));
    ASSERT_TRUE(Put(inner, "inner"));
    CDetailSink sink;
    std::vector<int> nested;
    sink.answer = [&](int code) {
        if (code == CBFX_POSITION && nested.empty()) {
            nested.push_back(kwz_Run(MakeBackslashPath(inner), KWZ_MODE_RANDOM, nullptr, 0));
            nested.push_back(kwz_ShredPath(inner, KWZ_MODE_RANDOM, nullptr));
        }
        return 0;
    };
    EXPECT_EQ(kwz_ShredPath(outer, KWZ_MODE_RANDOM, &sink), RESULT_SUCCESS);
    EXPECT_EQ(nested, (std::vector<int>{RESULT_OBJECT_ALREADY_ACTIVE, RESULT_OBJECT_ALREADY_ACTIVE}));
    EXPECT_FALSE(IsFile(outer));
    EXPECT_EQ(FileBytes(inner), "inner");
}

// A cancel from the sink stops the writes; the file still goes and the run answers 40.
TEST(ShredEngine, CancelEndsTheRun)
{
    CTestFolder folder;
    const TStrW path = folder / L"big.bin";
    ASSERT_TRUE(Put(path, std::string(300000, 'b')));
    CFakeShredSystem fake;
    CDetailSink sink;
    sink.answer = [](int code) { return code == CBFX_POSITION ? int(RESULT_USER_CANCELED) : 0; };
    EXPECT_EQ(kwz_ShredPath(path, KWZ_MODE_GUTMANN, &sink), RESULT_USER_CANCELED);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"F"})) << "the first report cancelled before any write";
    EXPECT_FALSE(IsFile(path));
}

// The options of a run that takes the module's come from an administrator's policy alone: a
// KWZ_OPTIONS in the environment, which whoever starts the program controls, no longer switches
// off the overwriting of the named streams.
TEST(ShredEngine, OptionsOnlyFromThePolicy)
{
    CEnvironment environment(L"KWZ_OPTIONS", L"4");
    EXPECT_EQ(kwz_ReadOptions(), KWZ_OPTIONS_DEFAULT);
    kwz_SetPolicyOptions(0x100);
    EXPECT_EQ(kwz_ReadOptions(), 0x100u);
    kwz_SetPolicyOptions(0);
    EXPECT_EQ(kwz_ReadOptions(), KWZ_OPTIONS_DEFAULT);

    CTestFolder folder;
    const TStrW path = folder / L"doc.txt";
    ASSERT_TRUE(Put(path, std::string(700, 'm')));
    ASSERT_TRUE(Put(folder / L"note.side", std::string(10, 'n')));
    CFakeShredSystem fake;
    fake.SetStreams({{L"::$DATA", 700}, {L":note:$DATA", 10}});
    fake.redirects = {{L":note:$DATA", std::wstring(MakeBackslashPath(folder / L"note.side"))}};
    EXPECT_EQ(kwz_ShredPath(path, KWZ_MODE_ZEROS, nullptr), RESULT_SUCCESS);
    const std::wstring main(MakeBackslashPath(path));
    EXPECT_EQ(fake.writeOpens, (std::vector<std::wstring>{main, main + L":note:$DATA"}));
    EXPECT_EQ(FileBytes(folder / L"note.side"), "");
}

// A folder is not the file eraser's: it answers the parameter error and deletes nothing, where
// it used to call the folder deleted without overwriting.
TEST(ShredEngine, FolderGivenToTheFileEraserIsRefused)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.MakeFolder(L"sub"));
    ASSERT_TRUE(Put(folder / L"sub/inner.txt", "inner"));
    for (const wchar_t* path : {L"sub", L"sub/"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(kwz_ShredPath(folder / path, KWZ_MODE_RANDOM, nullptr), RESULT_PARAMETER_INVALID);
        EXPECT_EQ(FileBytes(folder / L"sub/inner.txt"), "inner");
    }
}

// Overwritten, emptied and renamed, a file whose deletion then fails stays under its last random
// name: the run says so rather than looking for the original name and finding it gone.
TEST(ShredEngine, FailedDeletionIsTheResult)
{
    CTestFolder folder;
    const TStrW path = folder / L"data.txt";
    ASSERT_TRUE(Put(path, "secret"));
    CFakeShredSystem fake;
    fake.failDeletesWith = ERROR_ACCESS_DENIED;
    EXPECT_EQ(kwz_ShredPath(path, KWZ_MODE_RANDOM, nullptr), RESULT_FILE_ACCESSDENIED);
    EXPECT_FALSE(IsFile(path));
    ASSERT_EQ(fake.renames.size(), 3u);
    const std::wstring left = fake.renames.back().second;
    EXPECT_EQ(FileBytes(MakeSlashPath(left.c_str())), "") << "what stays holds nothing";
    EXPECT_EQ(EntryCount(folder.Path()), 1);
}
