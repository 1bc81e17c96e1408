// Attributes and times of files and folders, as the information record of a file object.
#pragma once
#include "core/variants/VariantContainer.h"

namespace Velmorak {

// Keys of the information record: a byte 1 for each attribute that is set (an attribute that
// is not set has no entry), and for files the three times as 8-byte FILETIMEs.
enum : uint16_t {
    FILEINFO_SYSTEM = 1,
    FILEINFO_READONLY = 2,
    FILEINFO_ARCHIVE = 3,
    FILEINFO_HIDDEN = 4,
    FILEINFO_CREATION_TIME = 110,
    FILEINFO_ACCESS_TIME = 111,
    FILEINFO_WRITE_TIME = 112,
};

// Fills the record for a file or (without times) a folder given without its final '/', and
// the file's size when asked for (0 for a folder). 0, or RESULT_ERROR when nothing of that
// name can be asked about.
[[nodiscard]] int GetFileObjectInfo(const wchar_t* path, CVariantContainer& record, uint64_t* size = nullptr);
// The same record from what GetFileAttributesExW (GetEntryData) answered about the entry.
void RecordFileObjectInfo(const WIN32_FILE_ATTRIBUTE_DATA& data, CVariantContainer& record);
// Clears the attributes, sets the recorded times of a file, then the recorded attributes; with
// no record only the clearing. 0, or RESULT_ERROR when a step fails.
[[nodiscard]] int SetFileObjectInfo(const wchar_t* path, CVariantContainer* record);
// For a file this process has just written and still holds open for writing: the recorded
// times through that handle, then, once it is closed, the recorded attributes (plain ones when
// none are recorded; no call when the archive attribute alone is recorded, which the file got
// when it was created with plain attributes). Together what SetFileObjectInfo gives, without opening the file once
// more or asking it for the attributes it had. 0, or RESULT_ERROR when the system refuses.
[[nodiscard]] int SetRecordedTimes(HANDLE file, CVariantContainer& record);
[[nodiscard]] int SetRecordedAttributes(const wchar_t* path, CVariantContainer& record);
// The same for a folder path (final '/'); RESULT_ERROR when it is no folder.
[[nodiscard]] int GetFolderObjectInfo(const wchar_t* path, CVariantContainer& record);
[[nodiscard]] int SetFolderObjectInfo(const wchar_t* path, CVariantContainer* record);
// Deletes a file even when it is read-only, hidden or system. 0 also when there is no such
// file; RESULT_FILE_DELETE_ERROR when the deletion fails.
[[nodiscard]] int DeleteFileObject(const wchar_t* path);

} // namespace Velmorak
