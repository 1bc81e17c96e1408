// CFileObject: one file or folder below a base folder, packed into and unpacked from a stream.
#include "core/files/FileObject.h"
#include "core/system/KernelHandle.h"
#include "core/streams/DataContainer.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/File.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/NarrowPath.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/variants/FileObjectKind.h"
#include <new>

namespace Velmorak {

namespace {

const uint32_t kCopyBuffer = 100000;
const uint64_t kLargestFile = 0xFFFFFFFFu; // the stored size is 32 bits wide
const uint64_t kNoLimit = ~uint64_t(0);

// A plain name in its own form and in the form the ANSI code page's best fit makes of it: a
// look-alike (U+FF0F or U+2215 for '/', U+FF3C or U+2216 for a backslash, U+FF0E for '.',
// full-width letters for a device name) is harmless to the wide functions but turns into the
// real character wherever the name goes through a narrow interface.
bool IsPlainName(const wchar_t* name, int length)
{
    if (!IsPlainNameForm(name, length))
        return false;
    bool ascii = true;
    for (int i = 0; i < length && ascii; ++i)
        ascii = name[i] < 0x80;
    if (ascii)
        return true; // ASCII is its own narrow form
    const TStrW narrow = AnsiLookAlike(name, length);
    return IsPlainNameForm(narrow, narrow.GetLength());
}

// Empty, or plain names each followed by '/'.
bool IsPlainFolder(const TStrW& folder)
{
    const wchar_t* p = folder.GetBuffer();
    int length = folder.GetLength();
    int start = 0;
    for (int i = 0; i < length; ++i) {
        if (p[i] != L'/')
            continue;
        if (!IsPlainName(p + start, i - start))
            return false;
        start = i + 1;
    }
    return start == length;
}

// Opens a file to pack its bytes: read and write sharing as a C stream opened for reading would
// allow. With refuseHeld the open also asks for deletion, with every kind of sharing: it then
// fails, RESULT_FILE_ACCESSDENIED, for a file that another program holds without letting it be
// deleted or renamed, the same answer the system would give to replacing it. 0, or the failure.
int OpenForPacking(CFile& file, const TStrW& path, bool refuseHeld)
{
    if (!refuseHeld)
        return file.Open(path, FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_SHARE_WRITE | FILE_OPEN_OPEN_EXISTING)
                   ? RESULT_SUCCESS
                   : RESULT_FILE_OPEN_ERROR;
    const TStrW system = MakeBackslashPath(path);
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE handle = CreateFileW(system, GENERIC_READ | DELETE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        file.Attach(handle);
        return RESULT_SUCCESS;
    }
    // held, or not to be read at all: an open for deletion alone tells which
    const CKernelHandle probe(CreateFileW(system, DELETE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                          nullptr));
    return probe ? RESULT_FILE_OPEN_ERROR : RESULT_FILE_ACCESSDENIED;
}

TStrW FullSystemPath(const wchar_t* path)
{
    TStrW system = MakeBackslashPath(path);
    wchar_t buffer[1024];
    DWORD n = GetFullPathNameW(system, 1024, buffer, nullptr);
    if (!n || n >= 1024)
        return TStrW();
    TStrW full(buffer);
    return full.MakeLower();
}

int WriteSize(CDataContainer& stream, uint32_t size)
{
    unsigned char bytes[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
    return stream.Write(bytes, 4);
}

bool ReadSize(CDataContainer& stream, uint32_t& size)
{
    unsigned char bytes[4];
    if (stream.Read(bytes, 4))
        return false;
    size = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

// How the variants make, copy and serialise the file objects they hold.
class CFileObjectKind final : public IFileObjectKind {
public:
    CFileObjectKind() { SetFileObjectKind(this); }

    CFileObject* Create() override { return new (std::nothrow) CFileObject; }
    void Destroy(CFileObject* file) override { delete file; }
    void CopyList(CFileObject& to, const CFileObject& from) override { to.CopyListFrom(from); }
    uint32_t GetSerializedSize(CFileObject& file, CDataContainer& stream) override
    {
        return file.GetSerializedSize(stream);
    }
    int Serialize(CFileObject& file, CDataContainer& stream) override { return file.Serialize(stream); }
};

// Installs the kind when the program is loaded, before any variant can be retyped to 3100.
CFileObjectKind g_fileObjectKind;

} // namespace

CFileObject::~CFileObject()
{
    m_baseFolder.Empty();
}

void CFileObject::Init(const wchar_t* relativeFolder, const wchar_t* name, uint8_t kind)
{
    Reset();
    m_baseFolder.Empty();
    CVariant text;
    SetChild(FILEOBJECT_FOLDER, text.SetUTF8(relativeFolder), true);
    SetChild(FILEOBJECT_NAME, text.SetUTF8(name), true);
    SetByte(FILEOBJECT_KIND, kind, true);
}

void CFileObject::CopyListFrom(const CFileObject& other)
{
    const CVariantList* source = other.GetList();
    if (source)
        Children() = *source;
    else
        Reset();
}

int CFileObject::SetDirectory(const wchar_t* path)
{
    if (!IsDirectory(path)) {
        m_baseFolder.Empty();
        return RESULT_DIRECTORY_NOTFOUND;
    }
    m_baseFolder = path;
    return RESULT_SUCCESS;
}

bool CFileObject::IsFolderEntry()
{
    return GetByte(FILEOBJECT_KIND, FILEOBJECT_FILE) == FILEOBJECT_DIRECTORY;
}

TStrW CFileObject::GetFullPath()
{
    return MakeSlashPath(m_baseFolder + GetString(FILEOBJECT_FOLDER, L"") + GetString(FILEOBJECT_NAME, L""));
}

uint64_t CFileObject::GetFileSize()
{
    return GetFileSizeByPath(GetFullPath());
}

CVariantContainer CFileObject::GetChildContainer(uint16_t key)
{
    CVariantContainer result;
    CVariant child = GetChild(key);
    if (child.GetList())
        result.Children() = *child.GetList();
    return result;
}

// Every file object of a stream stands below the same base folder: it is looked up for the
// first one only, not once or twice per entry of a tree of thousands.
int CFileObject::UseBaseFolder(CONTAINERCONTEXT& context)
{
    if (!context.baseFolderFound) {
        if (SetDirectory(context.baseFolder))
            return RESULT_DIRECTORY_NOTFOUND;
        context.baseFolderFound = true;
    }
    m_baseFolder = context.baseFolder;
    return RESULT_SUCCESS;
}

uint32_t CFileObject::GetSerializedSize(CDataContainer& stream)
{
    CONTAINERCONTEXT* context = stream.GetContext();
    if (!context || !context->baseFolder || UseBaseFolder(*context))
        return 0;
    uint64_t size = CVariant::GetSerializedSize(stream);
    if (GetByte(FILEOBJECT_KIND, FILEOBJECT_FILE) == FILEOBJECT_FILE)
        size += 4 + GetFileSize();
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
}

int CFileObject::PrepareInfo()
{
    CVariantContainer record;
    uint8_t kind = GetByte(FILEOBJECT_KIND, FILEOBJECT_FILE);
    m_preparedSize = 0;
    if (kind == FILEOBJECT_FILE) {
        uint64_t size = 0;
        if (GetFileObjectInfo(GetFullPath(), record, &size) == RESULT_SUCCESS && size > kLargestFile)
            return RESULT_SIZE_TOO_LARGE; // no file, no record and size 0
        m_preparedSize = uint32_t(size);
    } else if (kind == FILEOBJECT_DIRECTORY) {
        (void)GetFolderObjectInfo(MakeSlashDirectoryPath(GetFullPath()), record); // as above
    } else {
        return RESULT_SUCCESS;
    }
    SetChild(FILEOBJECT_INFO, record, true);
    return RESULT_SUCCESS;
}

int CFileObject::Serialize(CDataContainer& stream)
{
    CONTAINERCONTEXT* context = stream.GetContext();
    if (!context || !context->baseFolder || !*context->baseFolder)
        return stream.SetError(RESULT_ERROR);
    if (UseBaseFolder(*context))
        return stream.SetError(RESULT_DIRECTORY_NOTFOUND);
    bool writing = stream.IsWriting();
    // the transfer right after the measuring pass made for it packs what that pass found: the
    // file is asked about once, and the size word and the bytes packed agree
    const bool measured = writing && context->measureOnly != 1 && m_measuredFor == context;
    m_measuredFor = nullptr;
    if (writing) {
        if (!measured) {
            if (int result = PrepareInfo())
                return stream.SetError(result);
            if (context->measureOnly == 1)
                m_measuredFor = context->measuredFor;
        }
        if (WriteTo(stream))
            return stream.GetError();
    } else {
        if (ReadFrom(stream, kNoLimit))
            return stream.GetError();
        if (GetType() != VARIANT_LIST) {
            Reset();
            return stream.SetError(RESULT_FORMAT_INVALID);
        }
        if (int result = CheckStreamPath())
            return stream.SetError(result);
    }
    uint8_t kind = GetByte(FILEOBJECT_KIND, FILEOBJECT_FILE);
    if (context->measureOnly == 1) {
        if (writing && kind == FILEOBJECT_FILE) {
            WriteSize(stream, m_preparedSize); // as PrepareInfo found it just now
            stream.Skip(m_preparedSize);
        }
        return stream.GetError();
    }
    int result = RESULT_SUCCESS;
    if (kind == FILEOBJECT_DIRECTORY) {
        result = SerializeFolderContent(stream, context->observer);
    } else if (kind == FILEOBJECT_FILE) {
        int applied = RESULT_SUCCESS;
        result = SerializeFileContent(stream, context->observer, &applied, measured);
        // The content is what counts: a time or attribute that cannot be applied must not cost
        // the files after this one, so it is noted and unpacking goes on.
        if (!result && !writing && applied)
            context->NoteLateFailure(applied);
    }
    if (result)
        (void)stream.SetError(result); // the stream keeps its first error, returned below
    return stream.GetError();
}

TStrW CFileObject::GetRelativePath()
{
    TStrW path = MakeSlashPath(GetString(FILEOBJECT_FOLDER, L"") + GetString(FILEOBJECT_NAME, L""));
    return IsFolderEntry() ? MakeSlashDirectoryPath(path) : path;
}

int CFileObject::SerializeFileContent(CDataContainer& stream, IFileObjectObserver* observer, int* applied,
                                      bool measured)
{
    // the copy buffer is as large as the file, up to its full size: most files are small, and a
    // large block would be allocated and wiped for each
    CWipedBuffer<unsigned char> buffer(0);
    TStrW path = GetFullPath();
    CFile file;
    if (stream.IsWriting()) {
        const CONTAINERCONTEXT* context = stream.GetContext();
        if (int result = OpenForPacking(file, path, context && context->refuseHeldFiles))
            return result;
        DWORD high = 0;
        DWORD low = measured ? m_preparedSize : ::GetFileSize(file.Handle(), &high);
        if (high)
            return RESULT_SIZE_TOO_LARGE;
        if (!buffer.Reset(low < kCopyBuffer ? (low ? low : 1) : kCopyBuffer))
            return RESULT_MEMORY_LOW;
        // Exactly the stated size goes into the stream, even when the file grows meanwhile.
        WriteSize(stream, low);
        if (observer)
            observer->OnFileBegin(GetRelativePath());
        for (DWORD left = low; left && !stream.GetError();) {
            DWORD got = 0;
            if (!file.Read(buffer.Get(), left < kCopyBuffer ? left : kCopyBuffer, &got, nullptr) || !got)
                return RESULT_FILE_READ_ERROR;
            stream.WriteSticky(buffer.Get(), got);
            if (observer)
                observer->OnFileBytes(buffer.Get(), got);
            left -= got;
        }
        if (observer)
            observer->OnFileEnd();
        return stream.GetError();
    }
    uint32_t size = 0;
    if (!ReadSize(stream, size))
        return stream.GetError();
    if (!buffer.Reset(size < kCopyBuffer ? (size ? size : 1) : kCopyBuffer))
        return RESULT_MEMORY_LOW;
    if (!file.Open(path, FILE_OPEN_WRITE | FILE_OPEN_SHARE_READ | FILE_OPEN_CREATE_ALWAYS))
        return RESULT_FILE_OPEN_ERROR;
    if (observer)
        observer->OnFileBegin(GetRelativePath());
    for (uint32_t done = 0; done < size && !stream.GetError();) {
        uint32_t piece = size - done < kCopyBuffer ? size - done : kCopyBuffer;
        if (stream.Read(buffer.Get(), piece))
            break;
        DWORD written = 0;
        if (!file.Write(buffer.Get(), piece, &written, nullptr) || written != piece)
            return RESULT_FILE_WRITE_ERROR;
        if (observer)
            observer->OnFileBytes(buffer.Get(), piece);
        done += piece;
    }
    if (observer)
        observer->OnFileEnd();
    if (stream.GetError())
        return stream.GetError();
    // the recorded times through the handle that wrote the bytes, the attributes once it is
    // closed: the new file is not opened again
    CVariantContainer record = GetChildContainer(FILEOBJECT_INFO);
    const int times = SetRecordedTimes(file.Handle(), record);
    if (!file.Close())
        return RESULT_FILE_WRITE_ERROR;
    const int attributes = SetRecordedAttributes(path, record);
    if (applied)
        *applied = times ? times : attributes;
    return RESULT_SUCCESS;
}

int CFileObject::SerializeFolderContent(CDataContainer& stream, IFileObjectObserver* observer)
{
    if (observer)
        observer->OnFolder(GetRelativePath());
    if (stream.IsReading()) {
        TStrW folder = MakeSlashDirectoryPath(GetFullPath());
        if (int result = CreateDirectoryTree(folder))
            return result;
        CVariantContainer record = GetChildContainer(FILEOBJECT_INFO);
        // Folder attributes are a courtesy: a folder that exists is what the files need.
        (void)SetFolderObjectInfo(folder, &record);
    }
    return stream.GetError();
}

int CFileObject::CheckStreamPath()
{
    TStrW name = GetString(FILEOBJECT_NAME, L"");
    TStrW folder = GetString(FILEOBJECT_FOLDER, L"");
    bool folderEntry = GetByte(FILEOBJECT_KIND, FILEOBJECT_FILE) != FILEOBJECT_FILE;
    bool nameOk = name.IsEmpty() ? folderEntry : IsPlainName(name, name.GetLength());
    if (!nameOk || !IsPlainFolder(folder) || (folderEntry && name.IsEmpty() && folder.IsEmpty()))
        return RESULT_FILESYS_PATH_INVALID;
    // The last word: whatever the names are, the result lies below the base folder.
    TStrW base = FullSystemPath(MakeSlashDirectoryPath(m_baseFolder));
    TStrW full = FullSystemPath(GetFullPath());
    if (base.IsEmpty() || full.GetLength() <= base.GetLength() || full.Left(base.GetLength()) != base)
        return RESULT_FILESYS_PATH_INVALID;
    return RESULT_SUCCESS;
}

} // namespace Velmorak
