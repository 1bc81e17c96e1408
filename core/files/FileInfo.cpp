// Attributes and times of files and folders, as the information record of a file object.
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/files/File.h"
#include "core/files/NarrowPath.h"

namespace Velmorak {

namespace {

struct AttributeKey {
    uint16_t key;
    DWORD attribute;
};

const AttributeKey kInfoAttributes[] = {
    {FILEINFO_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE},
    {FILEINFO_SYSTEM, FILE_ATTRIBUTE_SYSTEM},
    {FILEINFO_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
    {FILEINFO_READONLY, FILE_ATTRIBUTE_READONLY},
};

// Times are written through a handle with attribute access only, by the wide name, so long
// names and names outside the ANSI code page work and no data access is needed.
HANDLE OpenForAttributes(const wchar_t* path, DWORD access, DWORD share)
{
    TStrW system = MakeBackslashPath(path);
    HANDLE handle = CreateFileW(system, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    TStrA narrow;
    if (handle == INVALID_HANDLE_VALUE && MakeNarrowRetryPath(system, narrow))
        handle = CreateFileA(narrow, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle;
}

// A FILETIME of the record, or null when the entry is not exactly 8 bytes.
const FILETIME* RecordedTime(CVariantContainer& record, uint16_t key, FILETIME& time)
{
    CVariant value = record.GetChild(key);
    if (value.GetType() != VARIANT_BYTES || value.GetSize() != sizeof(FILETIME))
        return nullptr;
    memcpy(&time, value.GetData(), sizeof(FILETIME));
    return &time;
}

void StoreTime(CVariantContainer& record, uint16_t key, const FILETIME& time)
{
    CVariant value;
    record.SetChild(key, value.SetBinary(&time, sizeof(time)), true);
}

} // namespace

int GetFileObjectInfo(const wchar_t* path, CVariantContainer& record, uint64_t* size)
{
    // one question for attributes, times and size: packing asks it for every entry
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetEntryData(path, data))
        return RESULT_ERROR;
    RecordFileObjectInfo(data, record);
    if (size)
        *size = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? 0 : uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    return RESULT_SUCCESS;
}

void RecordFileObjectInfo(const WIN32_FILE_ATTRIBUTE_DATA& data, CVariantContainer& record)
{
    for (const AttributeKey& entry : kInfoAttributes)
        if (data.dwFileAttributes & entry.attribute)
            record.SetByte(entry.key, 1, true);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return;
    StoreTime(record, FILEINFO_CREATION_TIME, data.ftCreationTime);
    StoreTime(record, FILEINFO_ACCESS_TIME, data.ftLastAccessTime);
    StoreTime(record, FILEINFO_WRITE_TIME, data.ftLastWriteTime);
}

int SetRecordedTimes(HANDLE file, CVariantContainer& record)
{
    FILETIME created, accessed, written;
    return SetFileTime(file, RecordedTime(record, FILEINFO_CREATION_TIME, created),
                       RecordedTime(record, FILEINFO_ACCESS_TIME, accessed),
                       RecordedTime(record, FILEINFO_WRITE_TIME, written))
               ? RESULT_SUCCESS
               : RESULT_ERROR;
}

int SetRecordedAttributes(const wchar_t* path, CVariantContainer& record)
{
    DWORD attributes = 0;
    for (const AttributeKey& entry : kInfoAttributes)
        if (record.GetByte(entry.key, 0) == 1)
            attributes |= entry.attribute;
    // a file created (or emptied) with plain attributes has the archive attribute alone, which
    // is what nearly every record holds: one call per unpacked file less
    if (attributes == FILE_ATTRIBUTE_ARCHIVE)
        return RESULT_SUCCESS;
    return SetFileAttributesW(MakeBackslashPath(path), attributes ? attributes : FILE_ATTRIBUTE_NORMAL)
               ? RESULT_SUCCESS
               : RESULT_ERROR;
}

int SetFileObjectInfo(const wchar_t* path, CVariantContainer* record)
{
    TStrW system = MakeBackslashPath(path);
    const DWORD old = GetFileAttributesW(system);
    if (old == INVALID_FILE_ATTRIBUTES || !SetFileAttributesW(system, FILE_ATTRIBUTE_NORMAL))
        return RESULT_ERROR;
    if (!record)
        return RESULT_SUCCESS;
    if (!(old & FILE_ATTRIBUTE_DIRECTORY)) {
        CFile file;
        file.Attach(OpenForAttributes(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_DELETE));
        if (file.Handle() == INVALID_HANDLE_VALUE) {
            (void)file.Detach(); // INVALID_HANDLE_VALUE is no handle to close
            return RESULT_ERROR;
        }
        if (SetRecordedTimes(file.Handle(), *record) != RESULT_SUCCESS)
            return RESULT_ERROR;
    }
    DWORD attributes = 0;
    for (const AttributeKey& entry : kInfoAttributes)
        if (record->GetByte(entry.key, 0) == 1)
            attributes |= entry.attribute;
    if (attributes && !SetFileAttributesW(system, attributes))
        return RESULT_ERROR;
    return RESULT_SUCCESS;
}

int GetFolderObjectInfo(const wchar_t* path, CVariantContainer& record)
{
    return IsDirectory(path) ? GetFileObjectInfo(RemoveTrailingSlash(path), record) : RESULT_ERROR;
}

int SetFolderObjectInfo(const wchar_t* path, CVariantContainer* record)
{
    return IsDirectory(path) ? SetFileObjectInfo(RemoveTrailingSlash(path), record) : RESULT_ERROR;
}

int DeleteFileObject(const wchar_t* path)
{
    if (!IsFile(path))
        return RESULT_SUCCESS;
    // Read-only, hidden and system files refuse deletion until their attributes are cleared.
    (void)SetFileObjectInfo(path, nullptr); // a failure shows in the deletion itself
    return DeleteFileW(MakeBackslashPath(path)) ? RESULT_SUCCESS : RESULT_FILE_DELETE_ERROR;
}

} // namespace Velmorak
