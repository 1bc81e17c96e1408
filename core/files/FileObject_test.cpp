// Tests of file objects: packing a tree into a stream and unpacking it elsewhere, the measured
// size, and the names a stream may not smuggle in.
#include "core/streams/DataContainer.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileInfo.h"
#include "core/files/FileObject.h"
#include "core/files/FileQuery.h"
#include "core/files/NarrowPath.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestMemoryContainer.h"
#include "ImportPatch.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;

namespace {

typedef std::vector<unsigned char> Bytes;

int AddEntry(const wchar_t*, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t, uintptr_t,
             uintptr_t user)
{
    CFileObject entry;
    entry.Init(relative, name, isFolder ? FILEOBJECT_DIRECTORY : FILEOBJECT_FILE);
    reinterpret_cast<CVariantContainer*>(user)->AddFileObject(entry);
    return 0;
}

// The keyed list of file objects for everything below a folder, as the encrypted files hold it.
CVariantContainer Collect(const TStrW& root)
{
    CVariantContainer list;
    EXPECT_EQ(EnumerateFilesRecursive(root, L"", AddEntry, 0, 0, 0, reinterpret_cast<uintptr_t>(&list)), 0);
    return list;
}

std::string Contents(const TStrW& path)
{
    HANDLE file = CreateFileW(MakeBackslashPath(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buffer[4096];
    DWORD read = 0;
    ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
    CloseHandle(file);
    return std::string(buffer, read);
}

uint64_t WriteTime(const TStrW& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(MakeBackslashPath(path), GetFileExInfoStandard, &data))
        return 0;
    return uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
}

void SetWriteTime(const TStrW& path, uint64_t ticks)
{
    HANDLE file = CreateFileW(MakeBackslashPath(path), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME time = {DWORD(ticks), DWORD(ticks >> 32)};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
}

DWORD Attributes(const TStrW& path)
{
    return GetFileAttributesW(MakeBackslashPath(RemoveTrailingSlash(path)));
}

// A file-object stream made by hand: header, a keyed list with the given folder and name (and
// information record), the size and the bytes. Streams come from outside, so nothing
// guarantees their names.
Bytes HandMadeEntry(const wchar_t* folder, const wchar_t* name, uint8_t kind, const std::string& content,
                    const CVariantContainer* info = nullptr)
{
    CVariantContainer list;
    CVariant text;
    list.SetChild(FILEOBJECT_FOLDER, text.SetUTF8(folder), false);
    list.SetChild(FILEOBJECT_NAME, text.SetUTF8(name), false);
    list.SetByte(FILEOBJECT_KIND, kind, false);
    if (info)
        list.SetChild(FILEOBJECT_INFO, *info, false);
    CTestMemoryContainer out;
    EXPECT_EQ(out.OpenWrite(), 0);
    EXPECT_EQ(list.Serialize(out), 0);
    Bytes stream(8 + out.bytes.size());
    stream[0] = 0x1C; // type 3100, key 0, an unused size word
    stream[1] = 0x0C;
    memcpy(stream.data() + 8, out.bytes.data(), out.bytes.size());
    if (kind == FILEOBJECT_FILE) {
        uint32_t size = uint32_t(content.size());
        for (int i = 0; i < 4; ++i)
            stream.push_back(uint8_t(size >> (8 * i)));
        stream.insert(stream.end(), content.begin(), content.end());
    }
    return stream;
}

// A keyed list holding one file object for a file at the top of the base folder.
CVariantContainer OneFile(const wchar_t* name)
{
    CFileObject file;
    file.Init(L"", name, FILEOBJECT_FILE);
    CVariantContainer list;
    list.AddFileObject(file);
    return list;
}

int Unpack(const Bytes& stream, const TStrW& base, CVariant& into)
{
    CONTAINERCONTEXT context;
    context.baseFolder = base;
    CTestMemoryContainer in;
    in.bytes = stream;
    EXPECT_EQ(in.OpenRead(&context), 0);
    return into.Serialize(in);
}

} // namespace

TEST(FileObject, PackAndUnpackRestoresTheTree)
{
    CTestFolder source, target;
    ASSERT_TRUE(source.WriteFile(L"top.txt", "top level", 9));
    ASSERT_TRUE(source.MakeFolder(L"docs"));
    ASSERT_TRUE(source.WriteFile(L"docs/\u00e9t\u00e9 \u20ac.txt", "summer", 6));
    ASSERT_TRUE(source.MakeFolder(L"docs/secret"));
    ASSERT_TRUE(source.WriteFile(L"docs/secret/ro.bin", "\x00\x01\x02", 3));
    ASSERT_TRUE(source.WriteFile(L"empty.dat", "", 0));
    const uint64_t time = 129000000000000000ull;
    SetWriteTime(source / L"top.txt", time);
    ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(source / L"docs/secret/ro.bin"), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(source / L"docs/secret"),
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));

    CVariantContainer list = Collect(source.Path());
    ASSERT_EQ(list.GetCount(), 6);
    CONTAINERCONTEXT writing;
    writing.baseFolder = source.Path();
    CTestMemoryContainer stream;
    ASSERT_EQ(stream.OpenWrite(&writing), 0);
    ASSERT_EQ(list.Serialize(stream), 0);

    // A measuring pass counts exactly what the transfer writes, without reading the files.
    CONTAINERCONTEXT measuring = writing;
    measuring.measureOnly = 1;
    CDataContainer counter;
    ASSERT_EQ(counter.Open(CONTAINER_WRITING, &measuring), 0);
    ASSERT_EQ(list.Serialize(counter), 0);
    EXPECT_EQ(counter.GetCount(), stream.bytes.size());
    EXPECT_EQ(list.GetSerializedSize(stream), stream.bytes.size());

    CVariantContainer back;
    ASSERT_EQ(Unpack(stream.bytes, target.Path(), back), 0);
    EXPECT_EQ(back.GetCount(), 6);
    EXPECT_EQ(Contents(target / L"top.txt"), "top level");
    EXPECT_EQ(Contents(target / L"docs/\u00e9t\u00e9 \u20ac.txt"), "summer");
    EXPECT_EQ(Contents(target / L"docs/secret/ro.bin"), std::string("\x00\x01\x02", 3));
    EXPECT_EQ(Contents(target / L"empty.dat"), "");
    EXPECT_EQ(WriteTime(target / L"top.txt"), time);
    EXPECT_TRUE(Attributes(target / L"docs/secret/ro.bin") & FILE_ATTRIBUTE_READONLY);
    // Wine keeps no read-only flag on folders; whatever the source folder kept must arrive.
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY;
    DWORD folder = Attributes(target / L"docs/secret/");
    EXPECT_TRUE(folder & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(folder & kept, Attributes(source / L"docs/secret/") & kept);
}

TEST(FileObject, StreamNamesMustStayBelowTheBaseFolder)
{
    CTestFolder outer;
    ASSERT_TRUE(outer.MakeFolder(L"base"));
    TStrW base = outer / L"base/";
    const struct {
        const char* name;
        const wchar_t* folder;
        const wchar_t* file;
        uint8_t kind;
    } rows[] = {
        {"parent in the name", L"", L"..\\escaped.txt", FILEOBJECT_FILE},
        {"parent as the folder", L"../", L"escaped.txt", FILEOBJECT_FILE},
        {"parent inside the folder", L"a/../../", L"escaped.txt", FILEOBJECT_FILE},
        {"backslash parent folder", L"..\\", L"escaped.txt", FILEOBJECT_FILE},
        {"absolute folder", L"/", L"escaped.txt", FILEOBJECT_FILE},
        {"leading backslash", L"\\tmp\\", L"escaped.txt", FILEOBJECT_FILE},
        {"drive in the folder", L"C:/", L"escaped.txt", FILEOBJECT_FILE},
        {"drive-relative name", L"", L"C:escaped.txt", FILEOBJECT_FILE},
        {"stream name", L"", L"x.txt:hidden", FILEOBJECT_FILE},
        {"control character", L"", L"bad\x01name.txt", FILEOBJECT_FILE},
        {"separator in the name", L"", L"a/escaped.txt", FILEOBJECT_FILE},
        {"folder without final slash", L"a", L"escaped.txt", FILEOBJECT_FILE},
        {"empty file name", L"", L"", FILEOBJECT_FILE},
        {"parent folder entry", L"../", L"", FILEOBJECT_DIRECTORY},
        {"dot-only segment", L"a/./", L"x.txt", FILEOBJECT_FILE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CVariant back;
        EXPECT_EQ(Unpack(HandMadeEntry(row.folder, row.file, row.kind, "payload"), base, back),
                  RESULT_FILESYS_PATH_INVALID);
        // Nothing was written, inside or outside the base folder.
        CVariantContainer entries = Collect(outer.Path());
        EXPECT_EQ(entries.GetCount(), 1) << "only the base folder itself";
    }
    // A plain name in a plain folder is accepted.
    CVariant back;
    ASSERT_EQ(Unpack(HandMadeEntry(L"", L"fine.txt", FILEOBJECT_FILE, "payload"), base, back), 0);
    EXPECT_EQ(Contents(base + L"fine.txt"), "payload");
}

TEST(FileObject, LookAlikesAndDeviceNamesAreRefused)
{
    // Names that are plain in their wide form but not in the form a narrow interface makes of
    // them (best fit turns U+FF0E into '.', U+FF0F and U+2215 into '/', U+FF3C and U+2216 into
    // a backslash), and names that Windows takes for devices. Each in a folder that exists and
    // in one that does not: nothing is made, inside or outside the base folder.
    CTestFolder outer;
    ASSERT_TRUE(outer.MakeFolder(L"base"));
    ASSERT_TRUE(outer.MakeFolder(L"base/sub"));
    const TStrW base = outer / L"base/";
    const bool bestFit = AnsiLookAlike(L"\xFF0F", 1) == L"/";
    const struct {
        const char* name;
        const wchar_t* folder;
        const wchar_t* file;
        uint8_t kind;
        bool lookAlike;
    } rows[] = {
        {"full-width dots and solidus", L"", L"\xFF0E\xFF0E\xFF0F\xFF0E\xFF0E\xFF0F" L"escaped.txt", FILEOBJECT_FILE, true},
        {"division slash", L"", L"..\x2215..\x2215" L"escaped.txt", FILEOBJECT_FILE, true},
        {"full-width reverse solidus", L"", L"..\xFF3C..\xFF3C" L"escaped.txt", FILEOBJECT_FILE, true},
        {"set minus", L"", L"..\x2216..\x2216" L"escaped.txt", FILEOBJECT_FILE, true},
        {"full-width dots as a folder", L"\xFF0E\xFF0E/\xFF0E\xFF0E/", L"escaped.txt", FILEOBJECT_FILE, true},
        {"full-width device name", L"", L"\xFF23\xFF2F\xFF2E", FILEOBJECT_FILE, true},
        {"CON", L"", L"CON", FILEOBJECT_FILE, false},
        {"nul with an extension", L"", L"nul.txt", FILEOBJECT_FILE, false},
        {"Com1 with an extension", L"", L"Com1.log", FILEOBJECT_FILE, false},
        {"LPT9", L"", L"LPT9", FILEOBJECT_FILE, false},
        {"conin$", L"", L"conin$", FILEOBJECT_FILE, false},
        {"CONOUT$", L"", L"CONOUT$.txt", FILEOBJECT_FILE, false},
        {"aux before a blank and an extension", L"", L"aux .txt", FILEOBJECT_FILE, false},
        {"prn with a trailing dot", L"", L"prn.", FILEOBJECT_FILE, false},
        {"device as a folder of a file", L"PRN/", L"x.txt", FILEOBJECT_FILE, false},
        {"device as a folder entry", L"NUL/", L"", FILEOBJECT_DIRECTORY, false},
        {"device with an extension as a folder entry", L"Aux.d/", L"", FILEOBJECT_DIRECTORY, false},
    };
    for (const wchar_t* where : {L"sub/", L"gone/"}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << row.name << " in " << (where[0] == L's' ? "sub/" : "gone/"));
            if (row.lookAlike && !bestFit)
                continue; // a code page without such best fit leaves these names harmless
            CVariant back;
            EXPECT_EQ(Unpack(HandMadeEntry(TStrW(where) + row.folder, row.file, row.kind, "payload"), base, back),
                      RESULT_FILESYS_PATH_INVALID);
            CVariantContainer entries = Collect(outer.Path());
            EXPECT_EQ(entries.GetCount(), 2) << "only the base folder and its subfolder";
        }
    }
    // Names near those are plain.
    for (const wchar_t* name : {L"CONSOLE.txt", L"readme.con", L"COM10", L"\x0416\x0443\x0440.txt", L"\u00e9t\u00e9.txt"}) {
        CVariant back;
        EXPECT_EQ(Unpack(HandMadeEntry(L"sub/", name, FILEOBJECT_FILE, "payload"), base, back), 0);
        EXPECT_EQ(Contents(base + L"sub/" + name), "payload");
    }
}

TEST(FileObject, NeedsAContextWithAnExistingBaseFolder)
{
    CTestFolder folder;
    CFileObject file;
    file.Init(L"", L"x.txt", FILEOBJECT_FILE);
    CTestMemoryContainer stream;
    ASSERT_EQ(stream.OpenWrite(), 0);
    EXPECT_EQ(file.Serialize(stream), RESULT_ERROR);
    CONTAINERCONTEXT context;
    context.baseFolder = L"C:/no/such/folder/";
    ASSERT_EQ(stream.OpenWrite(&context), 0);
    EXPECT_EQ(file.Serialize(stream), RESULT_DIRECTORY_NOTFOUND);
    EXPECT_EQ(file.GetSerializedSize(stream), 0u);
    // A file that is not there cannot be packed.
    context.baseFolder = folder.Path();
    ASSERT_EQ(stream.OpenWrite(&context), 0);
    EXPECT_EQ(file.Serialize(stream), RESULT_FILE_OPEN_ERROR);
}

TEST(FileObject, FilesOf4GiBAreRefused)
{
    CTestFolder folder;
    TStrW path = folder / L"huge.bin";
    HANDLE handle = CreateFileW(MakeBackslashPath(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // Sparse on the host: no 4 GiB are actually written.
    LARGE_INTEGER size;
    size.QuadPart = 0x100000000LL;
    bool sized = SetFilePointerEx(handle, size, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
    CloseHandle(handle);
    ASSERT_TRUE(sized);
    CVariantContainer list = OneFile(L"huge.bin");
    CONTAINERCONTEXT context;
    context.baseFolder = folder.Path();
    CTestMemoryContainer stream;
    ASSERT_EQ(stream.OpenWrite(&context), 0);
    EXPECT_EQ(list.Serialize(stream), RESULT_SIZE_TOO_LARGE);
    EXPECT_LT(stream.bytes.size(), 100u);
}

namespace {

// Appends to the packed file the moment its size has been written, as another program might.
class CGrowingContainer : public CTestMemoryContainer {
public:
    TStrW path;
    bool grown = false;
    int Write(const void* buffer, uint32_t length) override
    {
        int result = CTestMemoryContainer::Write(buffer, length);
        if (!grown && length == 4 && memcmp(buffer, "\x05\x00\x00\x00", 4) == 0) {
            grown = true;
            HANDLE file = CreateFileW(MakeBackslashPath(path), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
            DWORD written = 0;
            WriteFile(file, "-more", 5, &written, nullptr);
            CloseHandle(file);
        }
        return result;
    }
};

} // namespace

TEST(FileObject, CopiesExactlyTheStoredSize)
{
    CTestFolder source, target;
    ASSERT_TRUE(source.WriteFile(L"log.txt", "start", 5));
    CVariantContainer list = OneFile(L"log.txt");
    CONTAINERCONTEXT context;
    context.baseFolder = source.Path();
    CGrowingContainer stream;
    stream.path = source / L"log.txt";
    ASSERT_EQ(stream.OpenWrite(&context), 0);
    ASSERT_EQ(list.Serialize(stream), 0);
    ASSERT_TRUE(stream.grown);
    CVariantContainer back;
    ASSERT_EQ(Unpack(stream.bytes, target.Path(), back), 0);
    EXPECT_EQ(Contents(target / L"log.txt"), "start");
}

namespace {

int g_attributeCalls = 0;
BOOL(WINAPI* g_setAttributes)(LPCWSTR, DWORD) = nullptr;

BOOL WINAPI CountedSetAttributes(LPCWSTR path, DWORD attributes)
{
    ++g_attributeCalls;
    return g_setAttributes(path, attributes);
}

} // namespace

// An unpacked file gets its recorded attributes. It was created with plain attributes, which
// gave it the archive attribute: a record of that alone, what nearly every file has, needs no
// further call, every other record one.
TEST(FileObject, UnpackedFilesTakeTheirAttributesWithOneCallAtMost)
{
    const DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
    const struct {
        const char* name;
        std::vector<uint16_t> keys;
        DWORD attributes;
        int calls;
    } rows[] = {
        {"archive", {FILEINFO_ARCHIVE}, FILE_ATTRIBUTE_ARCHIVE, 0},
        {"none", {}, 0, 1},
        {"hidden archive", {FILEINFO_ARCHIVE, FILEINFO_HIDDEN}, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, 1},
        {"read-only archive", {FILEINFO_ARCHIVE, FILEINFO_READONLY}, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 1},
        {"system", {FILEINFO_SYSTEM}, FILE_ATTRIBUTE_SYSTEM, 1},
    };
    CTestFolder target;
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CVariantContainer info;
        for (uint16_t key : row.keys)
            info.SetByte(key, 1, false);
        const TStrW name = TStrW().Format(L"file%d.txt", index++);
        CVariant back;
        {
            CImportPatch patch("SetFileAttributesW", reinterpret_cast<void*>(&CountedSetAttributes));
            ASSERT_TRUE(patch.IsActive());
            g_setAttributes = patch.Original<decltype(g_setAttributes)>();
            g_attributeCalls = 0;
            ASSERT_EQ(Unpack(HandMadeEntry(L"", name, FILEOBJECT_FILE, "bytes", &info), target.Path(), back), 0);
            EXPECT_EQ(g_attributeCalls, row.calls);
        }
        EXPECT_EQ(Contents(target / name), "bytes");
        const DWORD attributes = Attributes(target / name);
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        // Wine shows the archive attribute on every file, set or not; the others are kept
        EXPECT_EQ(attributes & kKept, row.attributes & kKept);
        (void)SetFileAttributesW(MakeBackslashPath(target / name), FILE_ATTRIBUTE_NORMAL); // for the clean-up
    }
}

// Packing with refuseHeldFiles asks, with the open that reads each file, whether another
// program holds it without letting it be deleted: such a file stops the packing with
// RESULT_FILE_ACCESSDENIED. Without it, such a file is packed. A file that is not to be read at
// all fails the open either way.
TEST(FileObject, HeldFilesAreRefusedByTheOpenThatReadsThem)
{
    const struct {
        const char* name;
        DWORD holderShare; // 0: not held
        bool refuse;
        int expected;
    } rows[] = {
        {"free, refusing", 0, true, RESULT_SUCCESS},
        {"held with every sharing, refusing", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true, RESULT_SUCCESS},
        {"held without deletion, refusing", FILE_SHARE_READ | FILE_SHARE_WRITE, true, RESULT_FILE_ACCESSDENIED},
        {"held without deletion, not refusing", FILE_SHARE_READ | FILE_SHARE_WRITE, false, RESULT_SUCCESS},
        {"held without reading, refusing", FILE_SHARE_DELETE | FILE_SHARE_WRITE, true, RESULT_FILE_OPEN_ERROR},
        {"held without reading, not refusing", FILE_SHARE_DELETE | FILE_SHARE_WRITE, false, RESULT_FILE_OPEN_ERROR},
    };
    CTestFolder source;
    ASSERT_TRUE(source.WriteFile(L"doc.txt", "being edited", 12));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HANDLE holder = INVALID_HANDLE_VALUE;
        if (row.holderShare) {
            holder = CreateFileW(MakeBackslashPath(source / L"doc.txt"), GENERIC_READ | GENERIC_WRITE, row.holderShare,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        }
        CVariantContainer list = OneFile(L"doc.txt");
        CONTAINERCONTEXT context;
        context.baseFolder = source.Path();
        context.refuseHeldFiles = row.refuse;
        CTestMemoryContainer stream;
        ASSERT_EQ(stream.OpenWrite(&context), 0);
        EXPECT_EQ(list.Serialize(stream), row.expected);
        if (holder != INVALID_HANDLE_VALUE)
            CloseHandle(holder);
        if (row.expected == RESULT_SUCCESS) {
            CTestFolder target;
            CVariantContainer back;
            ASSERT_EQ(Unpack(stream.bytes, target.Path(), back), 0);
            EXPECT_EQ(Contents(target / L"doc.txt"), "being edited");
        }
    }
}
