// The two wipes of the trace destructor: one file, one folder tree. Every file and folder an
// erase removes goes through these two calls, so the deletion engine behind them is exchanged
// here and nowhere else.
#pragma once
#include <cstdint>
#include <string>

namespace Velmorak {

class ICBFX;

// Overwrites a file with the scheme and deletes it. 0 also when there is no such file. A link
// is deleted as a link; a file with several hard links is unlinked, not overwritten. When the
// overwrite fails the file is still deleted: RESULT_FILE_DELETED_NOT_OVERWRITTEN then, with
// the engine's own code in *engineCode (when given; 0 otherwise), or RESULT_FILE_DELETE_ERROR
// when the file stays. RESULT_USER_CANCELED when the sink stopped the wipe.
[[nodiscard]] int kwz_WipeFile(const wchar_t* path, uint8_t scheme, ICBFX* sink, int* engineCode = nullptr);
// Wipes every file below a folder (final '/'), never entering a junction or folder link: the
// data of all its files are overwritten and flushed in one run of the engine before the first
// name goes, then the names are deleted in one pass. With keepFolders 1 every folder stays;
// otherwise the tree goes with the folder itself, links as links. RESULT_DIRECTORY_NOTFOUND
// when the folder does not exist; else the first failure met (everything that can go goes,
// the folders that hold a file that stays stay too), with *engineCode as for kwz_WipeFile.
[[nodiscard]] int kwz_WipeFolder(const wchar_t* folder, uint8_t scheme, ICBFX* sink, int32_t keepFolders,
                                 int* engineCode = nullptr);

// The scheme of every wipe of the trace destructor: one pass of random data.
const uint8_t kTraceWipeScheme = 0;

// Gives a file new content so that the old content leaves no clusters behind: the bytes go to
// a new file beside it, the old file steps aside under a temporary name, the new one takes its
// name, and the old one is wiped with the scheme. Until the new file has its name the old one
// stays (or comes back) in place: RESULT_FILE_WRITE_ERROR then. Afterwards the wipe's result
// (RESULT_FILE_DELETED_NOT_OVERWRITTEN when the old content could only be deleted).
[[nodiscard]] int kwz_ReplaceFileWiping(const wchar_t* path, const std::string& bytes, uint8_t scheme);

} // namespace Velmorak
