// File and folder-tree copies with progress, unique new folders and renames within a folder.
#pragma once
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {

class ICBFX;

namespace Encryption {

// While one lives on a thread, the copies made there ask each target drive for its free space
// once and count the bytes they add against that answer; a file that no longer fits asks the
// drive again before the copy fails with RESULT_DEVICE_FREESPACE. A folder-tree copy holds one
// itself; a caller copying many files one by one holds one around the set. A scope opened
// inside another shares the outer one's answers.
class CopySpaceScope {
public:
    CopySpaceScope();
    ~CopySpaceScope();
    CopySpaceScope(const CopySpaceScope&) = delete;
    CopySpaceScope& operator=(const CopySpaceScope&) = delete;

private:
    bool m_outermost;
};

// Copies a file in 0xFFFF-byte blocks. A target ending with '/' receives the source's name.
// The bytes go to a new sibling of the target that is moved over the target only when it is
// complete, so a failed or cancelled copy leaves an existing target as it was and no partial
// file behind. Results: RESULT_FILE_NOTFOUND (no source), RESULT_FILE_COPY_ERROR (target
// exists without overwrite; a short write), RESULT_DEVICE_FREESPACE (the source is larger than
// the space available on the target's drive), RESULT_FILE_OPEN_ERROR (a file cannot be
// opened, or the target cannot be replaced, e.g. because it is read-only), RESULT_MEMORY_LOW,
// a folder-creation code, or RESULT_USER_CANCELED when the sink answered 40 to a position.
[[nodiscard]] int CopyFileWithProgress(ICBFX* sink, const wchar_t* source, const wchar_t* target, int deleteSource,
                                       int overwrite, int copyProperties);

// Copies every file and folder below source (folder path) to the same place below target, file
// by file with CopyFileWithProgress, folders named like recycle bins included; move deletes
// each copied file and at the end the source tree.
// walkOption 0x40 goes on after a failed copy and returns the first failure at the end.
// RESULT_DIRECTORY_NOTFOUND (no source), RESULT_DIRECTORY_EXISTS (target exists without
// overwrite), or the first failure.
[[nodiscard]] int CopyFolderTree(const wchar_t* source, const wchar_t* target, int move, int overwrite,
                                 uint32_t walkOption, ICBFX* sink);

// A new folder folder + prefix + twelve hexadecimal digits from the module's random pool + '/',
// created here and by nobody else (an existing folder is never handed out). Names do not
// follow from the time or from earlier names, so callers in several processes, many in one
// second, never meet. An empty or missing folder means the system's temporary folder. Empty
// when no new folder could be made in 200 tries or the pool has no seed.
TStrW MakeUniqueFileName(const wchar_t* folder, const wchar_t* prefix);

// Renames a file within its folder. RESULT_FILE_NOTFOUND, or RESULT_FILE_RENAME_ERROR when the
// new name is taken or the rename fails.
[[nodiscard]] int RenameFileInFolder(const wchar_t* path, const wchar_t* newName);

// Deletes a folder tree file by file. 0 also when the path is no folder;
// RESULT_FILE_DELETE_ERROR, RESULT_DIRECTORY_DELETE_ERROR or a walk failure otherwise.
[[nodiscard]] int RemoveFolderTree(const wchar_t* folder);

} // namespace Encryption
} // namespace Velmorak
