// The stub's utility layer: strings, paths, UTF-8, unique names, copies, the command line,
// progress folding and program starts; and its value records.
#include "sfx/common/SfxCommandLine.h"
#include "sfx/common/SfxFiles.h"
#include "sfx/common/SfxHandle.h"
#include "sfx/common/SfxPath.h"
#include "sfx/common/SfxProgress.h"
#include "sfx/common/SfxStream.h"
#include "sfx/common/SfxValue.h"
#include "sfx/testing/SfxTesting.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Sfx;

namespace {

std::string Serialised(const CSfxValue& value)
{
    CSfxMemoryStream out;
    EXPECT_EQ(out.OpenWrite(nullptr), RESULT_SUCCESS);
    EXPECT_EQ(value.WriteTo(out), RESULT_SUCCESS);
    return std::string(reinterpret_cast<const char*>(out.Data()), out.Size());
}

int ReadBack(const std::string& bytes, CSfxValue& value)
{
    CSfxMemoryStream in;
    EXPECT_EQ(in.OpenRead(bytes.data(), uint32_t(bytes.size()), nullptr), RESULT_SUCCESS);
    return value.Serialize(in);
}

} // namespace

TEST(SfxUtility, EdgeCases)
{
    const CSfxString abc("abc");
    EXPECT_STREQ(abc.Right(4), "abc");
    EXPECT_STREQ(abc.Right(0), "");
    EXPECT_STREQ(abc.Left(-1), "");
    EXPECT_STREQ(abc.Left(2), "ab");
    EXPECT_STREQ(abc.Mid(1), "bc");
    EXPECT_STREQ(abc.Mid(5), "");
    EXPECT_EQ(abc.Find("c", 0), 2);
    EXPECT_EQ(abc.Find("abcd", 0), -1);
    EXPECT_EQ(abc.Find("a", -1), -1);
    CSfxString doubled("aa");
    EXPECT_STREQ(doubled.ReplaceAll("a", "aa"), "aaaa") << "searching goes on after the inserted text";
    EXPECT_STREQ(CSfxString("x.y").ReplaceAll("", "z"), "x.y");

    const struct {
        const char* path;
        const char* stripped;
        const char* extension;
    } paths[] = {
        {"D:/", "D:/", ""},
        {"D:/temp/", "D:/temp", ""},
        {"D:/a/b.tar.gz", "D:/a/b.tar.gz", "gz"},
        {"D:/a/readme", "D:/a/readme", ""},
    };
    for (const auto& row : paths) {
        SCOPED_TRACE(row.path);
        EXPECT_STREQ(StripTrailingSlash(row.path), row.stripped);
        EXPECT_STREQ(GetExtension(row.path), row.extension);
    }

    const struct {
        const char* text;
        int utf8;
    } texts[] = {
        {"plain ASCII", 0},
        {"caf\xC3\xA9", 1},
        {"caf\xC3", 0},                  // ends inside a sequence
        {"\xE2\x82\xAC sign", 1},
        {"\xE2\x82 x", 0},                // a plain byte inside a sequence
        {"\x80", 0},                      // a continuation byte without lead
        {"\xFF\x80", 0},
        {"\xC3\xC3\xA9", 0},              // a lead byte inside a sequence
        {"", 0},
    };
    for (const auto& row : texts) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(IsUtf8(row.text), row.utf8);
    }

    CSfxScratch scratch;
    const std::string x = scratch / "x/";
    EXPECT_STREQ(MakeUniqueFolderName(x.c_str()), x.c_str());
    ASSERT_EQ(CreateFolder(x.c_str()), RESULT_SUCCESS);
    EXPECT_EQ(std::string(MakeUniqueFolderName(x.c_str()).c_str()), scratch / "x (1)/");
    ASSERT_TRUE(PutBytes(scratch / "x (1)", "a file takes the name too"));
    EXPECT_EQ(std::string(MakeUniqueFolderName(x.c_str()).c_str()), scratch / "x (2)/");

    ASSERT_TRUE(PutBytes(scratch / "source.txt", "source"));
    ASSERT_TRUE(PutBytes(scratch / "target.txt", "target"));
    EXPECT_EQ(CopyFile((scratch / "source.txt").c_str(), (scratch / "target.txt").c_str(), 0, nullptr),
              RESULT_FILE_COPY_ERROR);
    EXPECT_EQ(GetBytes(scratch / "source.txt"), "source");
    EXPECT_EQ(GetBytes(scratch / "target.txt"), "target");
    EXPECT_EQ(CopyFile((scratch / "source.txt").c_str(), (scratch / "x/").c_str(), 0, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(GetBytes(scratch / "x/source.txt"), "source") << "a folder target takes the source's name";

    const struct {
        const char* argument;
        int result;
        bool debug;
    } options[] = {
        {"-Debug", RESULT_SUCCESS, true},
        {"/debug", RESULT_SUCCESS, true},
        {"-verbose", RESULT_PARAMETER_UNKNOWN, false},
        {"-", RESULT_SUCCESS, false},   // too short for an option: a path that names nothing
    };
    for (const auto& row : options) {
        SCOPED_TRACE(row.argument);
        CSfxCommandLine line;
        const char* arguments[] = {row.argument};
        EXPECT_EQ(line.Parse(1, arguments), row.result);
        EXPECT_EQ(line.debug, row.debug ? 1 : 0);
    }
    CSfxString value;
    EXPECT_EQ(CSfxCommandLine::GetValue("pwd=a=b", "pwd", value), 1);
    EXPECT_STREQ(value, "a=b");
    EXPECT_EQ(CSfxCommandLine::GetValue("PWD=x", "pwd", value), 0);
}

// The text is as long as the output, not cut at a fixed buffer.
TEST(SfxUtility, FormatSizesItsOutput)
{
    const std::string longText(100000, 'q');
    CSfxString formatted;
    formatted.Format("<%s>%d", longText.c_str(), 7);
    ASSERT_EQ(formatted.GetLength(), 100003);
    EXPECT_EQ(std::string(formatted.c_str()), "<" + longText + ">7");
}

// A copy that stops part-way (here the user's cancel after the first piece) leaves no partial
// target behind.
TEST(SfxUtility, StoppedCopyRemovesThePartialTarget)
{
    CSfxScratch scratch;
    ASSERT_TRUE(PutBytes(scratch / "big.bin", std::string(200000, 'b')));
    int positions = 0;
    SfxProgressSink cancel{[](int code, long, void* context, void*) {
                               return code == SFX_PROGRESS_POSITION && ++*static_cast<int*>(context) == 1
                                          ? int(RESULT_USER_CANCELED)
                                          : 0;
                           },
                           &positions, nullptr};
    EXPECT_EQ(CopyFile((scratch / "big.bin").c_str(), (scratch / "copy.bin").c_str(), 1, &cancel), RESULT_USER_CANCELED);
    EXPECT_EQ(positions, 1);
    EXPECT_FALSE(FileExists((scratch / "copy.bin").c_str()));
    EXPECT_EQ(GetBytes(scratch / "big.bin").size(), 200000u);
}

TEST(SfxUtility, ProgramPathsAreQuoted)
{
    const struct {
        const char* path;
        const char* quoted;
    } rows[] = {
        {"C:\\tools\\run.exe", "C:\\tools\\run.exe"},
        {"C:\\my tools\\run.exe", "\"C:\\my tools\\run.exe\""},
        {"C:\\my\ttools\\", "\"C:\\my\ttools\\\\\""},
        {"C:\\say \"hi\".exe", ""},
        {"-run.exe", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_STREQ(QuoteProgramPath(row.path), row.quoted);
    }

    // A program in a folder with a blank, beside a program named after the folder's first word:
    // the command line starts the one that was asked for.
    CSfxScratch scratch;
    char self[MAX_PATH] = {};
    ASSERT_TRUE(GetModuleFileNameA(nullptr, self, MAX_PATH));
    ASSERT_EQ(CreateFolder((scratch / "with space/").c_str()), RESULT_SUCCESS);
    ASSERT_TRUE(::CopyFileA(self, ToWindowsPath((scratch / "with space/probe.exe").c_str()), FALSE));
    ASSERT_TRUE(::CopyFileA(self, ToWindowsPath((scratch / "with.exe").c_str()), FALSE));
    unsigned long exitCode = 0;
    ASSERT_EQ(RunProgram((scratch / "with space/probe.exe").c_str(),
                         "--gtest_also_run_disabled_tests --gtest_filter=SfxUtility.DISABLED_ExitsByItsFolder", 1, 1,
                         scratch.Path(), &exitCode),
              RESULT_SUCCESS);
    EXPECT_EQ(exitCode, 3u) << "4: the program beside the folder ran";
    EXPECT_EQ(RunProgram((scratch / "missing.exe").c_str(), "", 1, 1, "", &exitCode), RESULT_FATAL_ERROR);
}

// Started by ProgramPathsAreQuoted: tells by its exit code where it was started from.
TEST(SfxUtility, DISABLED_ExitsByItsFolder)
{
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    fflush(stdout);
    ExitProcess(strstr(self, "with space") ? 3 : 4);
}

TEST(SfxUtility, ProgressFoldsNestedScopes)
{
    CSfxProgress receiver;
    SfxProgressSink sink = receiver.Sink();
    {
        CSfxProgressScope outer(&sink, 100);
        EXPECT_TRUE(receiver.IsActive());
        EXPECT_EQ(outer.SetPosition(10), RESULT_SUCCESS);
        EXPECT_EQ(receiver.GetPercent(), 10);
        CSfxProgressStep step(&sink, 80);
        CSfxProgressScope inner(&sink, 4);
        EXPECT_EQ(inner.SetPosition(2), RESULT_SUCCESS);
        EXPECT_EQ(receiver.GetPercent(), 50) << "10 + 2/4 of 80";
        EXPECT_EQ(inner.SetPosition(4), RESULT_SUCCESS);
        EXPECT_EQ(receiver.GetPercent(), 90);
    }
    EXPECT_TRUE(receiver.IsDone());
    EXPECT_FALSE(receiver.IsActive());
    EXPECT_EQ(SendProgress(nullptr, SFX_PROGRESS_POSITION, 5), 0);

    const struct {
        unsigned long a, b;
        bool capped;
        long percent;
    } rows[] = {
        {5, 5, true, 100}, {0, 0, true, 100}, {1, 4, true, 25}, {8, 4, true, 100}, {8, 4, false, 200},
        {50000, 100000, true, 50}, {20000, 50, true, 0}, {7, 0, true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a << "/" << row.b);
        EXPECT_EQ(Percent(row.a, row.b, row.capped), row.percent);
    }
}

TEST(SfxRecords, StringForms)
{
    // 254 characters take one length byte, 255 the marker and four bytes
    for (int length : {0, 1, 254, 255, 70000}) {
        SCOPED_TRACE(length);
        CSfxValue text;
        text.SetString(std::string(size_t(length), 't').c_str());
        text.SetKey(7);
        const std::string bytes = Serialised(text);
        const std::string prefix = length < 255 ? std::string(1, char(length)) : "\xFF" + Count(uint32_t(length));
        EXPECT_EQ(bytes, Record(110, 7, uint32_t(prefix.size() + size_t(length)), prefix + std::string(size_t(length), 't')));
        CSfxValue back;
        ASSERT_EQ(ReadBack(bytes, back), RESULT_SUCCESS);
        EXPECT_EQ(back.GetType(), 110);
        EXPECT_EQ(std::string(back.GetText()), std::string(size_t(length), 't'));
    }
    // the string form counts, whatever the size field says
    CSfxValue text;
    ASSERT_EQ(ReadBack(Record(110, 1, 999, std::string("\x03" "abc")), text), RESULT_SUCCESS);
    EXPECT_STREQ(text.GetText(), "abc");

    // Text in the writer's ANSI code page (type 116, the form the value stream gives text that
    // the code page holds): read as UTF-8 text like type 110, so that a message stored so
    // still reads whole. The prefixes as for type 110.
    const std::string ansi = "Gr\xFC\xDF" "e" + std::string(300, 'x');
    const std::string utf8 = "Gr\xC3\xBC\xC3\x9F" "e" + std::string(300, 'x');
    const struct {
        std::string stored, read;
    } rows[] = {
        {std::string(1, '\0'), ""},
        {"\x05" + ansi.substr(0, 5), utf8.substr(0, 7)},
        {"\xFF" + Count(uint32_t(ansi.size())) + ansi, utf8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.read.size());
        const std::string record = Record(116, 100, uint32_t(row.stored.size()), row.stored);
        CSfxValue top;
        ASSERT_EQ(ReadBack(Record(2, 0, uint32_t(record.size() + 4), Count(1) + record), top), RESULT_SUCCESS);
        ASSERT_NE(top.GetList(), nullptr);
        EXPECT_EQ(top.GetList()->GetChild(100).GetType(), SFX_VALUE_STRING);
        EXPECT_EQ(std::string(top.GetList()->GetString(100, "none")), row.read);
    }
}

TEST(SfxRecords, ReadingRules)
{
    CSfxValue list;
    const std::string children = Record(0x4242, 5, 3, "xyz") +               // unknown type, 3 bytes
                                 Record(40, 6, 4, Count(0x01020304)) +       // a 32-bit number
                                 Record(10, 8, 1, "\x09") +                  // first of two equal keys
                                 Record(10, 8, 1, "\x0A") +
                                 Record(77, 9, 0, "") +                      // unknown type, no bytes
                                 Record(2, 11, 16, Count(1) + Record(10, 1, 1, "\x01"));
    ASSERT_EQ(ReadBack(Record(2, 0, uint32_t(children.size() + 4), Count(6) + children), list), RESULT_SUCCESS);
    CSfxValueList* children_ = list.GetList();
    ASSERT_NE(children_, nullptr);
    ASSERT_EQ(children_->GetCount(), 6);
    const CSfxValue unknown = children_->GetChild(5);
    EXPECT_EQ(unknown.GetType(), SFX_VALUE_BYTES);
    ASSERT_EQ(unknown.GetSize(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(unknown.GetData()), 3), "xyz");
    EXPECT_STREQ(unknown.ToHexText(), "78 79 7A");
    EXPECT_EQ(children_->GetByte(6, 77), 77) << "a 32-bit child is no byte";
    EXPECT_EQ(children_->GetLong(6, 0), 0x01020304u);
    EXPECT_EQ(children_->GetByte(8, 0), 9) << "the first of equal keys";
    EXPECT_EQ(children_->GetChild(9).GetType(), SFX_VALUE_EMPTY);
    EXPECT_EQ(children_->GetList(11).GetByte(1, 0), 1);
    EXPECT_STREQ(children_->GetString(12, "none"), "none");
    EXPECT_EQ(children_->GetChild(12).GetKey(), 12) << "a missing child carries the key";

    // Declared sizes past the end of the data: the end of the data, never an allocation of
    // that size.
    const std::string lies[] = {
        Record(110, 1, 5, "\xFF" + Count(0xFFFFFFF0u) + "ab"),
        Record(110, 1, 5, "\xFF" + Count(0x7FFFFF00u) + "ab"),
        Record(1, 1, 0xFFFFFFF0u, "ab"),
        Record(1, 1, 0x7FFFFF00u, "ab"),
        Record(0x4242, 1, 0x40000000u, "ab"),
        Record(2, 1, 12, Count(0xFFFFFFFFu) + Record(10, 1, 1, "\x01")),
        Record(2, 1, 12, Count(0x7FFFFFFFu)),
        Record(20, 1, 2, "\x01"),
    };
    SfxResetLargestRequest();
    for (const std::string& bytes : lies) {
        SCOPED_TRACE(testing::Message() << "case " << (&bytes - lies));
        CSfxValue value;
        EXPECT_EQ(ReadBack(bytes, value), RESULT_FILE_UNEXPECTEDEOF);
    }
    EXPECT_LE(SfxLargestRequest(), size_t(1) << 20) << "memory is taken as the bytes arrive";
    // nesting is bounded before the stack is
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += Record(2, 1, 0, Count(1));
    CSfxValue nested;
    EXPECT_EQ(ReadBack(deep, nested), RESULT_FORMAT_INVALID);

    // a top record that is not a list is refused before any of it is read as a list
    CSfxValueList top;
    CSfxMemoryStream in;
    const std::string file = Record(3100, 0, 0, Record(2, 0, 4, Count(0)));
    ASSERT_EQ(in.OpenRead(file.data(), uint32_t(file.size()), nullptr), RESULT_SUCCESS);
    EXPECT_EQ(ReadTopList(in, top), RESULT_FORMAT_UNKNOWN);
}

TEST(SfxRecords, ListsAndCopies)
{
    CSfxValueList list;
    list.SetString(200, "name", 1);
    list.SetByte(100, 1, 1);
    list.SetByte(100, 0, 1);
    EXPECT_EQ(list.GetCount(), 2) << "replace overwrites";
    list.SetByte(100, 5, 0);
    EXPECT_EQ(list.GetCount(), 3) << "without replace the key repeats";
    EXPECT_EQ(list.GetByte(100, 9), 0);
    CSfxValue holder;
    holder.SetType(SFX_VALUE_LIST);
    *holder.GetList() = list;
    CSfxValue copy(holder);
    holder.Reset();
    ASSERT_NE(copy.GetList(), nullptr);
    EXPECT_STREQ(copy.GetList()->GetString(200, ""), "name");
    CSfxValue bytes;
    bytes.Append("ab", 2);
    bytes.Append("cd", 2);
    bytes.Append(nullptr, 3);
    EXPECT_EQ(bytes.GetSize(), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.GetData()), 4), "abcd");
    bytes.Allocate(0);
    EXPECT_EQ(bytes.GetType(), SFX_VALUE_EMPTY);
}

// CreateFile fails with INVALID_HANDLE_VALUE, CreateEvent with null: the owner holds neither
// (closing either would be a fault), closes what it holds when it goes, and hands it over whole.
TEST(SfxHandle, HoldsOnlyARealHandle)
{
    for (HANDLE none : {INVALID_HANDLE_VALUE, HANDLE(nullptr)}) {
        const CSfxHandle handle(none);
        EXPECT_FALSE(handle);
        EXPECT_EQ(handle.Get(), nullptr);
    }
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    DWORD flags = 0;
    {
        const CSfxHandle held(event);
        EXPECT_TRUE(held);
        EXPECT_EQ(held.Get(), event);
    }
    EXPECT_FALSE(GetHandleInformation(event, &flags)) << "closed when the owner went";

    CSfxHandle kept(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(kept);
    HANDLE handed = kept.Detach();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(GetHandleInformation(handed, &flags)) << "a handle handed over stays open";
    kept.Reset(handed);
    kept.Close();
    EXPECT_FALSE(GetHandleInformation(handed, &flags));
}

namespace {

// Reports every position a copy sends, and answers 40 from the given one on.
struct PositionLog {
    std::vector<long> positions;
    size_t cancelAt = 0;
    CSfxProgress folded;
    SfxProgressSink sink{[](int code, long value, void* context, void*) {
                             PositionLog& log = *static_cast<PositionLog*>(context);
                             SfxProgressSink inner = log.folded.Sink();
                             (void)SendProgress(&inner, code, value);
                             if (code != SFX_PROGRESS_POSITION)
                                 return 0;
                             log.positions.push_back(log.folded.GetPercent());
                             return log.cancelAt && log.positions.size() >= log.cancelAt ? int(RESULT_USER_CANCELED) : 0;
                         },
                         this, nullptr};
};

} // namespace

// A copy creates its target exclusively: an existing file, read-only or not, is kept without
// overwrite and replaced with it; a missing one is made either way.
TEST(SfxUtility, CopyMeetsAnExistingTarget)
{
    const struct {
        const char* name;
        bool present;
        DWORD attributes;
        int overwrite;
        int result;
        const char* bytes;
    } rows[] = {
        {"missing, no overwrite", false, 0, 0, RESULT_SUCCESS, "source"},
        {"missing, overwrite", false, 0, 1, RESULT_SUCCESS, "source"},
        {"present, no overwrite", true, FILE_ATTRIBUTE_NORMAL, 0, RESULT_FILE_COPY_ERROR, "target"},
        {"present, overwrite", true, FILE_ATTRIBUTE_NORMAL, 1, RESULT_SUCCESS, "source"},
        {"read-only, no overwrite", true, FILE_ATTRIBUTE_READONLY, 0, RESULT_FILE_COPY_ERROR, "target"},
        {"read-only, overwrite", true, FILE_ATTRIBUTE_READONLY, 1, RESULT_SUCCESS, "source"},
        {"other case, no overwrite", true, FILE_ATTRIBUTE_NORMAL, 0, RESULT_FILE_COPY_ERROR, "target"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CSfxScratch scratch;
        ASSERT_TRUE(PutBytes(scratch / "source.txt", "source"));
        const std::string existing = scratch / (!strncmp(row.name, "other case", 10) ? "TARGET.TXT" : "target.txt");
        if (row.present) {
            ASSERT_TRUE(PutBytes(existing, "target"));
            ASSERT_TRUE(SetFileAttributesA(ToWindowsPath(existing.c_str()), row.attributes));
        }
        EXPECT_EQ(CopyFile((scratch / "source.txt").c_str(), (scratch / "target.txt").c_str(), row.overwrite, nullptr),
                  row.result);
        EXPECT_EQ(GetBytes(existing), row.bytes);
        SetFileAttributesA(ToWindowsPath(existing.c_str()), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(SfxUtility, CopyFolder)
{
    CSfxScratch scratch;
    const std::string source = scratch / "source/";
    for (const char* folder : {"source/", "source/sub/", "source/sub/deeper/", "source/empty/"})
        ASSERT_EQ(CreateFolder((scratch / folder).c_str()), RESULT_SUCCESS);
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"a.txt", "top"},
        {"sub/b.bin", std::string(70000, 'b')},   // more than one copy piece
        {"sub/deeper/c.txt", ""},
    };
    for (const auto& file : files)
        ASSERT_TRUE(PutBytes(source + file.name, file.bytes));
    ASSERT_TRUE(SetFileAttributesA(ToWindowsPath((source + "a.txt").c_str()), FILE_ATTRIBUTE_READONLY));

    const std::string target = scratch / "target/";
    PositionLog log;
    ASSERT_EQ(CopyFolder(source.c_str(), target.c_str(), 0, &log.sink), RESULT_SUCCESS);
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(GetBytes(target + file.name), file.bytes);
    }
    EXPECT_TRUE(DirectoryExists((target + "empty/").c_str())) << "a folder without files is copied too";
    EXPECT_TRUE(GetFileAttributesA(ToWindowsPath((target + "a.txt").c_str())) & FILE_ATTRIBUTE_READONLY);
    ASSERT_FALSE(log.positions.empty());
    EXPECT_EQ(log.positions.front(), 10) << "the listing's step";
    EXPECT_EQ(log.positions.back(), 100);
    for (size_t i = 1; i < log.positions.size(); ++i)
        EXPECT_LE(log.positions[i - 1], log.positions[i]);
    EXPECT_TRUE(log.folded.IsDone());

    const struct {
        const char* name;
        std::string from, to;
        int overwrite;
        int result;
    } refusals[] = {
        {"existing target", source, target, 0, RESULT_DIRECTORY_EXISTS},
        {"missing source", scratch / "none/", scratch / "t2/", 1, RESULT_DIRECTORY_NOTFOUND},
        {"target inside the source", source, source + "sub/copy/", 1, RESULT_FILESYS_TARGETFILE_IS_SOURCEFILE},
        {"the source itself", source, scratch / "SOURCE", 1, RESULT_FILESYS_TARGETFILE_IS_SOURCEFILE},
    };
    for (const auto& row : refusals) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CopyFolder(row.from.c_str(), row.to.c_str(), row.overwrite, nullptr), row.result);
    }
    EXPECT_FALSE(DirectoryExists((source + "sub/copy/").c_str()));
    ASSERT_TRUE(PutBytes(target + "sub/b.bin", "changed"));
    ASSERT_TRUE(SetFileAttributesA(ToWindowsPath((target + "a.txt").c_str()), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(CopyFolder(source.c_str(), target.c_str(), 1, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(GetBytes(target + "sub/b.bin"), files[1].bytes) << "overwrite replaces the files";

    // the user's cancel ends the walk at once
    PositionLog cancel;
    cancel.cancelAt = 3;
    EXPECT_EQ(CopyFolder(source.c_str(), (scratch / "cancelled/").c_str(), 0, &cancel.sink), RESULT_USER_CANCELED);
    EXPECT_EQ(cancel.positions.size(), 3u);

    // a cancel answered to the listing's step ends the copy before the target is made
    PositionLog early;
    early.cancelAt = 1;
    EXPECT_EQ(CopyFolder(source.c_str(), (scratch / "early/").c_str(), 0, &early.sink), RESULT_USER_CANCELED);
    EXPECT_FALSE(DirectoryExists((scratch / "early/").c_str()));
}

// File entries written from a tree on disk read back into another folder as the same tree:
// bytes, empty files and folders, attributes and times, an accented name stored in UTF-8.
TEST(SfxRecords, FileEntriesCarryTheirContents)
{
    CSfxScratch scratch;
    const std::string source = scratch / "source/";
    CSfxString accented;
    ASSERT_TRUE(WideToExactAnsi(L"caf\u00e9.txt", accented));
    for (const char* folder : {"source/", "source/docs/", "source/docs/empty/", "unpacked/"})
        ASSERT_EQ(CreateFolder((scratch / folder).c_str()), RESULT_SUCCESS);
    const struct {
        std::string name;
        std::string bytes;
        DWORD attributes;
    } files[] = {
        {"docs/big.bin", std::string(250000, 'g'), 0},   // several copy pieces
        {"docs/nothing.txt", "", FILE_ATTRIBUTE_HIDDEN},
        {"readonly.txt", "keep", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
        {accented.c_str(), "accent", FILE_ATTRIBUTE_READONLY},
    };
    FILETIME written = {};
    SYSTEMTIME when = {2003, 4, 0, 5, 6, 7, 8, 0};
    ASSERT_TRUE(SystemTimeToFileTime(&when, &written));
    for (const auto& file : files) {
        ASSERT_TRUE(PutBytes(source + file.name, file.bytes));
        HANDLE handle = CreateFileA(ToWindowsPath((source + file.name).c_str()), GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        SetFileTime(handle, nullptr, nullptr, &written);
        CloseHandle(handle);
        ASSERT_TRUE(SetFileAttributesA(ToWindowsPath((source + file.name).c_str()),
                                       file.attributes ? file.attributes : FILE_ATTRIBUTE_NORMAL));
    }

    // folders before their contents, as the walk lists them
    CSfxStringArray paths;
    ASSERT_EQ(ListFiles(source.c_str(), &paths), RESULT_SUCCESS);
    CSfxMemoryStream out;
    ASSERT_EQ(out.OpenWrite(nullptr), RESULT_SUCCESS);
    for (int i = 0; i < paths.GetCount(); ++i) {
        const CSfxString relative = paths.GetAt(i).Mid(int(source.size()));
        SCOPED_TRACE(relative.c_str());
        CSfxValue entry;
        entry.SetType(SFX_VALUE_FILE);
        ASSERT_EQ(entry.GetEntry()->Describe(source.c_str(), relative), RESULT_SUCCESS);
        const uint32_t before = out.Size();
        ASSERT_EQ(entry.WriteTo(out), RESULT_SUCCESS);
        EXPECT_EQ(out.Size() - before, entry.WrittenSize());
        const uint8_t* head = out.Data() + before + 4;
        EXPECT_EQ(uint32_t(head[0] | head[1] << 8 | head[2] << 16 | head[3] << 24), entry.WrittenSize() - 8)
            << "the record's size counts the list and the contents";
    }
    const std::string bytes = std::string(reinterpret_cast<const char*>(out.Data()), out.Size());
    EXPECT_NE(bytes.find("caf\xC3\xA9.txt"), std::string::npos) << "names are stored in UTF-8";

    SfxStreamArgs args;
    args.baseFolder = (scratch / "unpacked/").c_str();
    CSfxMemoryStream in;
    ASSERT_EQ(in.OpenRead(out.Data(), out.Size(), &args), RESULT_SUCCESS);
    while (in.GetCount() < out.Size()) {
        CSfxValue entry;
        ASSERT_EQ(entry.Serialize(in), RESULT_SUCCESS);
    }
    const std::string unpacked = scratch / "unpacked/";
    EXPECT_TRUE(DirectoryExists((unpacked + "docs/empty/").c_str()));
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(GetBytes(unpacked + file.name), file.bytes);
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        ASSERT_TRUE(GetFileAttributesExA(ToWindowsPath((unpacked + file.name).c_str()), GetFileExInfoStandard, &data));
        EXPECT_EQ(data.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), file.attributes);
        EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &written), 0);
    }

    // a file that went away between describing and writing is an error, not an empty file
    CSfxValue gone;
    gone.SetType(SFX_VALUE_FILE);
    ASSERT_EQ(gone.GetEntry()->Describe(source.c_str(), "docs/nothing.txt"), RESULT_SUCCESS);
    ASSERT_TRUE(DeleteFileA(ToWindowsPath((source + "docs/nothing.txt").c_str())));
    CSfxMemoryStream failed;
    ASSERT_EQ(failed.OpenWrite(nullptr), RESULT_SUCCESS);
    EXPECT_EQ(gone.WriteTo(failed), RESULT_FILE_NOTFOUND);
    EXPECT_EQ(failed.GetError(), RESULT_FILE_NOTFOUND);
    EXPECT_EQ(gone.GetEntry()->Describe(source.c_str(), "docs/nothing.txt"), RESULT_FILE_NOTFOUND);
}
