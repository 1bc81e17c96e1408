// One zip resource archive, read with the minizip unzip code from its file or shared block.
#include "core/resources/ZipResource.h"
#include "core/files/File.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/system/GlobalBlock.h"
#include "core/system/KernelHandle.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/text/TextConversion.h"
#include <minizip/unzip.h>
#include <cstring>
#include <new>

namespace Velmorak {

namespace {

// The zip reader's file functions over a block of memory (a shared archive block).
struct CMemoryArchive {
    const unsigned char* data;
    ZPOS64_T size;
    ZPOS64_T position;
};

voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int mode)
{
    if (mode & ZLIB_FILEFUNC_MODE_WRITE)
        return nullptr;
    static_cast<CMemoryArchive*>(opaque)->position = 0;
    return opaque;
}

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    CMemoryArchive* m = static_cast<CMemoryArchive*>(stream);
    ZPOS64_T left = m->position < m->size ? m->size - m->position : 0;
    uLong n = left < size ? uLong(left) : size;
    memcpy(buffer, m->data + m->position, n);
    m->position += n;
    return n;
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) { return static_cast<CMemoryArchive*>(stream)->position; }

long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    CMemoryArchive* m = static_cast<CMemoryArchive*>(stream);
    ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_CUR ? m->position : origin == ZLIB_FILEFUNC_SEEK_END ? m->size : 0;
    if (origin != ZLIB_FILEFUNC_SEEK_CUR && origin != ZLIB_FILEFUNC_SEEK_END && origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    if (base + offset > m->size)
        return -1;
    m->position = base + offset;
    return 0;
}

int ZCALLBACK MemoryClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

// The zip reader's file functions over an archive file whose tail is held in memory: the
// reader's search for the end record and its walk through the central directory are served
// from the copy, and the file itself is opened only when an entry lies before the tail, so a
// lookup costs what its entry costs rather than an opening and a scan of the archive.
struct CTailedFile {
    const wchar_t* path;        // '\' form
    HANDLE file;
    uint64_t size;
    uint64_t position;
    const unsigned char* tail;
    uint64_t tailStart;
    bool failed;
};

voidpf ZCALLBACK TailedOpen(voidpf opaque, const void*, int mode)
{
    if (mode & ZLIB_FILEFUNC_MODE_WRITE)
        return nullptr;
    static_cast<CTailedFile*>(opaque)->position = 0;
    return opaque;
}

uLong ZCALLBACK TailedRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    CTailedFile* t = static_cast<CTailedFile*>(stream);
    uint64_t left = t->position < t->size ? t->size - t->position : 0;
    uLong n = left < size ? uLong(left) : size;
    if (t->position >= t->tailStart) {
        memcpy(buffer, t->tail + (t->position - t->tailStart), n);
        t->position += n;
        return n;
    }
    if (!t->file) {
        HANDLE file = CreateFileW(t->path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            t->failed = true;
            return 0;
        }
        t->file = file;
    }
    LARGE_INTEGER to;
    to.QuadPart = LONGLONG(t->position);
    DWORD read = 0;
    if (!SetFilePointerEx(t->file, to, nullptr, FILE_BEGIN) || !ReadFile(t->file, buffer, n, &read, nullptr)) {
        t->failed = true;
        return 0;
    }
    t->position += read;
    return read;
}

ZPOS64_T ZCALLBACK TailedTell(voidpf, voidpf stream) { return static_cast<CTailedFile*>(stream)->position; }

long ZCALLBACK TailedSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    CTailedFile* t = static_cast<CTailedFile*>(stream);
    if (origin != ZLIB_FILEFUNC_SEEK_CUR && origin != ZLIB_FILEFUNC_SEEK_END && origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_CUR ? t->position : origin == ZLIB_FILEFUNC_SEEK_END ? t->size : 0;
    if (base + offset > t->size)
        return -1;
    t->position = base + offset;
    return 0;
}

int ZCALLBACK TailedClose(voidpf, voidpf stream)
{
    CTailedFile* t = static_cast<CTailedFile*>(stream);
    // the unzip library hands the stream back here: its handle is closed by hand
    if (t->file)
        CloseHandle(t->file);
    t->file = nullptr;
    return 0;
}

int ZCALLBACK TailedError(voidpf, voidpf stream) { return static_cast<CTailedFile*>(stream)->failed ? -1 : 0; }

// An open archive, closed when it goes away.
class CUnzip {
public:
    CUnzip() : m_zip(nullptr) {}
    ~CUnzip()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    CUnzip(const CUnzip&) = delete;
    CUnzip& operator=(const CUnzip&) = delete;

    bool OpenMemory(const unsigned char* data, uint32_t size)
    {
        m_memory = {data, size, 0};
        zlib_filefunc64_def functions = {};
        functions.zopen64_file = MemoryOpen;
        functions.zread_file = MemoryRead;
        functions.zwrite_file = MemoryWrite;
        functions.ztell64_file = MemoryTell;
        functions.zseek64_file = MemorySeek;
        functions.zclose_file = MemoryClose;
        functions.zerror_file = MemoryError;
        functions.opaque = &m_memory;
        m_zip = unzOpen2_64("memory", &functions);
        return m_zip != nullptr;
    }
    // Holds the tail while the archive is open.
    bool OpenTailed(const wchar_t* path, std::shared_ptr<const CArchiveTail> tail)
    {
        m_tail = std::move(tail);
        m_native = MakeBackslashPath(path);
        m_tailed = {m_native.GetBuffer(), nullptr, m_tail->fileSize, 0, m_tail->bytes.get(), m_tail->start, false};
        zlib_filefunc64_def functions = {};
        functions.zopen64_file = TailedOpen;
        functions.zread_file = TailedRead;
        functions.zwrite_file = MemoryWrite;
        functions.ztell64_file = TailedTell;
        functions.zseek64_file = TailedSeek;
        functions.zclose_file = TailedClose;
        functions.zerror_file = TailedError;
        functions.opaque = &m_tailed;
        m_zip = unzOpen2_64("tailed", &functions);
        return m_zip != nullptr;
    }
    unzFile Get() const { return m_zip; }

private:
    unzFile m_zip;
    CMemoryArchive m_memory = {};
    CTailedFile m_tailed = {};
    TStrW m_native;
    std::shared_ptr<const CArchiveTail> m_tail;
};

// Inflates the current entry into a new block of its uncompressed size.
HGLOBAL InflateCurrent(unzFile zip)
{
    unz_file_info64 info = {};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return nullptr;
    if (info.uncompressed_size > 0x7FFFFFFF)
        return nullptr;
    unsigned size = unsigned(info.uncompressed_size);
    CGlobalBlock block;
    if (!block.Allocate(size))
        return nullptr;
    if (size) {
        if (unzOpenCurrentFile(zip) != UNZ_OK)
            return nullptr;
        CGlobalLock lock(block.Get());
        int read = lock.Data() ? unzReadCurrentFile(zip, lock.Data(), size) : -1;
        // The CRC is checked when the entry is closed after its last byte.
        int closed = unzCloseCurrentFile(zip);
        if (read != int(size) || closed != UNZ_OK)
            return nullptr;
    }
    return block.Detach();
}

} // namespace

CZipResources::CZipResource::CZipResource(const wchar_t* path) : m_path(path ? path : L"") {}

CZipResources::CZipResource::~CZipResource()
{
    for (const CTempEntry& temp : m_tempFiles)
        (void)DeleteFileObject(temp.file); // a file still open elsewhere stays; nothing to tell
}

bool CZipResources::CZipResource::UseFile() const
{
    return !m_path.IsEmpty() && (!m_shared.IsOpen() || IsFile(m_path));
}

namespace {

uint32_t Read32(const unsigned char* p) { return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool ReadAt(HANDLE file, uint64_t offset, unsigned char* buffer, uint32_t bytes)
{
    LARGE_INTEGER to;
    to.QuadPart = LONGLONG(offset);
    DWORD read = 0;
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) && ReadFile(file, buffer, bytes, &read, nullptr) &&
           read == bytes;
}

// The tail of the file as it is now: the one held while the file's size and time are
// unchanged, else one read anew. Null when the file cannot be read (the archive then cannot be
// opened, as before).
std::shared_ptr<const CArchiveTail> CurrentTail(std::mutex& lock, std::shared_ptr<const CArchiveTail>& held,
                                                const TStrW& path)
{
    TStrW native = MakeBackslashPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(native, GetFileExInfoStandard, &data))
        return nullptr;
    uint64_t size = uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    uint64_t time = uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (held && held->fileSize == size && held->writeTime == time)
            return held;
    }
    CKernelHandle file(CreateFileW(native, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return nullptr;
    // The end record (22 bytes and a comment of up to 64 KB) lies in the last 64 KB + 22 bytes;
    // the reader searches 64 KB and 1 KB more back for it and for a zip64 locator.
    const uint64_t searched = 0x10000 + 0x400 + 22, largestDirectory = 16 * 1024 * 1024;
    uint64_t start = size > searched ? size - searched : 0;
    std::unique_ptr<unsigned char[]> end(new (std::nothrow) unsigned char[size_t(size - start)]);
    bool ok = end && ReadAt(file.Get(), start, end.get(), uint32_t(size - start));
    if (ok) {
        // The central directory starts at the offset the last end record gives; a zip64 archive
        // (offset 0xFFFFFFFF) or a broken one keeps only the searched part.
        uint64_t directory = start;
        for (uint64_t i = size - start >= 22 ? size - start - 22 + 1 : 0; i-- > 0;) {
            if (Read32(end.get() + i) == 0x06054b50) {
                uint64_t offset = Read32(end.get() + i + 16);
                if (offset < start && size - offset <= largestDirectory)
                    directory = offset;
                break;
            }
        }
        if (directory < start) {
            std::unique_ptr<unsigned char[]> whole(new (std::nothrow) unsigned char[size_t(size - directory)]);
            ok = whole && ReadAt(file.Get(), directory, whole.get(), uint32_t(size - directory));
            end = std::move(whole);
            start = directory;
        }
    }
    file.Reset();
    if (!ok)
        return nullptr;
    std::shared_ptr<CArchiveTail> tail;
    try {
        tail = std::make_shared<CArchiveTail>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    tail->fileSize = size;
    tail->writeTime = time;
    tail->start = start;
    tail->bytes = std::move(end);
    std::lock_guard<std::mutex> guard(lock);
    held = tail;
    return tail;
}

} // namespace

bool CZipResources::CZipResource::Open(void* unzip)
{
    CUnzip& zip = *static_cast<CUnzip*>(unzip);
    if (UseFile()) {
        std::shared_ptr<const CArchiveTail> tail = CurrentTail(m_tailLock, m_tail, m_path);
        return tail && zip.OpenTailed(m_path, std::move(tail));
    }
    return m_shared.IsOpen() && zip.OpenMemory(m_shared.Archive(), m_shared.Length());
}

HGLOBAL CZipResources::CZipResource::Load(const wchar_t* entry)
{
    CUnzip zip;
    if (!entry || !Open(&zip))
        return nullptr;
    TStrA name = ToUTF8(entry);
    if (unzLocateFile(zip.Get(), name.GetBuffer() ? name.GetBuffer() : "", 2) != UNZ_OK)
        return nullptr;
    return InflateCurrent(zip.Get());
}

void CZipResources::CZipResource::ListEntries(TArray<TStrW>& names)
{
    CUnzip zip;
    if (!Open(&zip))
        return;
    for (int rc = unzGoToFirstFile(zip.Get()); rc == UNZ_OK; rc = unzGoToNextFile(zip.Get())) {
        char name[1024];
        unz_file_info64 info = {};
        if (unzGetCurrentFileInfo64(zip.Get(), &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
            continue;
        size_t length = strlen(name);
        if (length == 0 || name[length - 1] == '/')
            continue;
        names.Add(DecodeNarrowText(name));
    }
}

TStrW CZipResources::CZipResource::GetTempFile(const wchar_t* entry)
{
    for (int i = 0; i < m_tempFiles.GetCount(); ++i) {
        if (m_tempFiles[i].entry == entry) {
            if (IsFile(m_tempFiles[i].file))
                return m_tempFiles[i].file;
            m_tempFiles.RemoveAt(i);
            break;
        }
    }
    CGlobalBlock block(Load(entry));
    if (!block.Get())
        return TStrW();
    CGlobalLock lock(block.Get());
    TStrW path = CreateTempFileName(GetTempDir());
    if (path.IsEmpty())
        return TStrW();
    CFile file;
    DWORD size = DWORD(block.Size()), written = 0;
    if (!file.Open(path, FILE_OPEN_WRITE | FILE_OPEN_SHARE_READ | FILE_OPEN_CREATE_ALWAYS) ||
        (size && (!lock.Data() || !file.Write(lock.Data(), size, &written, nullptr) || written != size))) {
        file.Close();
        // A half-written temporary file is of no use to anyone.
        (void)DeleteFileObject(path);
        return TStrW();
    }
    file.Close();
    CTempEntry temp{TStrW(entry), path};
    if (m_tempFiles.Add(temp) < 0)
        return TStrW();
    return path;
}

int CZipResources::CZipResource::AttachSharedBlock(const wchar_t* name)
{
    return m_shared.Open(name);
}

int CZipResources::CZipResource::PublishSharedBlock(const wchar_t* name)
{
    CFile file;
    if (m_path.IsEmpty() || !file.Open(m_path, FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_OPEN_EXISTING))
        return RESULT_FILE_OPEN_ERROR;
    uint64_t size = GetFileSizeByPath(m_path);
    if (size > 0x7FFFFFF0)
        return RESULT_FILE_READ_ERROR;
    CGlobalBlock bytes;
    if (!bytes.Allocate(SIZE_T(size ? size : 1)))
        return RESULT_MEMORY_LOW;
    CGlobalLock lock(bytes.Get());
    DWORD read = 0;
    if (size && (!file.Read(lock.Data(), DWORD(size), &read, nullptr) || read != size))
        return RESULT_FILE_READ_ERROR;
    int rc = m_shared.Create(name, lock.Data(), uint32_t(size));
    // A block that exists already stays as it is: this archive keeps reading its own file.
    return rc == RESULT_ITEM_EXISTS ? RESULT_SUCCESS : rc;
}

} // namespace Velmorak
