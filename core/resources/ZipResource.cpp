// One zip resource archive, read with the minizip unzip code from its file or shared block.
#include "core/resources/ZipResource.h"
#include "core/files/File.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/system/GlobalBlock.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/text/TextConversion.h"
// unzip.h first: iowin32.h relies on the declarations it brings in.
#include <minizip/unzip.h>
#include <minizip/iowin32.h>
#include <cstring>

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

    bool OpenFile(const wchar_t* path)
    {
        zlib_filefunc64_def functions;
        fill_win32_filefunc64W(&functions);
        TStrW native = MakeBackslashPath(path);
        m_zip = unzOpen2_64(native.GetBuffer(), &functions);
        return m_zip != nullptr;
    }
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
    unzFile Get() const { return m_zip; }

private:
    unzFile m_zip;
    CMemoryArchive m_memory = {};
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
bool OpenArchive(CUnzip& zip, bool useFile, const TStrW& path, const CSharedArchiveBlock& shared)
{
    if (useFile)
        return zip.OpenFile(path);
    return shared.IsOpen() && zip.OpenMemory(shared.Archive(), shared.Length());
}
} // namespace

HGLOBAL CZipResources::CZipResource::Load(const wchar_t* entry)
{
    CUnzip zip;
    if (!entry || !OpenArchive(zip, UseFile(), m_path, m_shared))
        return nullptr;
    TStrA name = ToUTF8(entry);
    if (unzLocateFile(zip.Get(), name.GetBuffer() ? name.GetBuffer() : "", 2) != UNZ_OK)
        return nullptr;
    return InflateCurrent(zip.Get());
}

void CZipResources::CZipResource::ListEntries(TArray<TStrW>& names)
{
    CUnzip zip;
    if (!OpenArchive(zip, UseFile(), m_path, m_shared))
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
