// The secure-deletion engine: overwrites files (main data, alternate data streams, the clusters
// of compressed, encrypted and sparse files) with an overwrite scheme, truncates them, dates
// them back to 1980, renames them three times and deletes them; whole folders file by file.
// Runs on the caller's thread, one run at a time per module, reporting to an ICBFX sink.
#pragma once
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {

class ICBFX;

// Shreds one file (path in '/' form; mode 0 to 3, low 8 bits; the module's options). When
// the engine cannot overwrite it (mode out of range, a network path, a write error, a file
// with several hard links), the file is still deleted, and the result says so:
// RESULT_FILE_DELETED_NOT_OVERWRITTEN; RESULT_FILE_DELETE_ERROR when it stays. 0 also when there
// is no such file. A file overwritten and renamed whose deletion then fails answers
// RESULT_FILE_ACCESSDENIED (it stays, emptied, under a random name). A folder answers
// RESULT_PARAMETER_INVALID and is left alone. A symbolic link is deleted as a link; what it
// points to is not touched. A run already active in this module: RESULT_OBJECT_ALREADY_ACTIVE,
// nothing touched.
[[nodiscard]] int kwz_ShredPath(const wchar_t* path, uint8_t mode, ICBFX* sink);
// Shreds every file below a folder ('/' form) and removes the emptied folders; keepRoot 1 keeps
// the folder itself. A junction or folder link is removed as a link; what it points to stays.
// The walk goes on after a file that fails and ends with that failure; 40 stops it.
[[nodiscard]] int kwz_ShredFolder(const wchar_t* path, uint8_t mode, ICBFX* sink, int keepRoot);
// One run on a file path or a bare drive ("X:"), in '\' form; options 0: the module's options.
[[nodiscard]] int kwz_Run(const wchar_t* path, uint8_t mode, ICBFX* sink, uint32_t options);

// The module's options: the word a policy set, else the default. The environment is not read.
uint32_t kwz_ReadOptions();
// The option word an administrator's policy ("KWZ_OPTIONS") sets for the module; 0: none.
void kwz_SetPolicyOptions(uint32_t options);
// The engine's own result behind the last kwz_ShredPath, for the log.
[[nodiscard]] int kwz_GetLastEngineResult();

// While one lives, the module's runs keep their 1 MiB work buffer from one to the next instead
// of allocating, wiping and freeing it for every file; the last hold to end wipes and frees it.
// A folder run holds one; callers shredding many files one by one may hold one around them.
class CShredBufferHold {
public:
    CShredBufferHold();
    ~CShredBufferHold();
    CShredBufferHold(const CShredBufferHold&) = delete;
    CShredBufferHold& operator=(const CShredBufferHold&) = delete;
};

// Shreds a working folder: a folder of the program's own files (decrypted copies) that goes as a
// whole. Every file's data and named streams are overwritten and flushed first, each pass
// reaching the medium before the next, in one run of the engine; then the names go in one pass
// (files deleted, folders removed), without the three renames, truncation and old dates that
// kwz_ShredFolder gives each file, and the folder itself as kwz_RemoveShreddedFolder removes it
// (keepRoot 1 keeps it). Empty files have nothing to overwrite. A file the engine cannot
// overwrite in place (compressed, encrypted or sparse, or with named streams) takes the route of
// kwz_ShredPath; one that cannot be overwritten at all is deleted plainly, and the result says
// so as kwz_ShredPath's does. Links are removed as links. The first failure is the result, and
// the folders that hold a failed file stay. A cancel (40) stops the overwriting; the names of the
// files already overwritten go, everything else stays. Progress: steps of 10 (listing) and 90.
// keepRoot KWZ_KEEP_FOLDERS keeps every folder and folder link: only the files go.
// keepRoot KWZ_MOUNTED_ROOT is for a folder on which a volume of the caller's own is mounted, which
// the system shows as a folder link: its content goes as with keepRoot 1, and the folder stays.
[[nodiscard]] int kwz_ShredWorkFolder(const wchar_t* path, uint8_t mode, ICBFX* sink, int keepRoot);
const int KWZ_KEEP_FOLDERS = 2;
const int KWZ_MOUNTED_ROOT = 3;

// Parts of a run, for the folder walk and the tests.
[[nodiscard]] int kwz_Init(uint32_t options);
void kwz_Free();
// The scheme and the volume of a path (a letter and a colon first) for the run that kwz_Init
// began; 11 without one, 30 for a path or mode the engine does not take.
[[nodiscard]] int kwz_Prepare(const wchar_t* path, uint8_t mode);
[[nodiscard]] int kwz_Dispatch(const wchar_t* path, uint8_t mode);
// What kwz_ShredPath makes of the engine's result for a file ('/' or '\' form): a file that
// could not be overwritten is deleted plainly, and the result says so.
[[nodiscard]] int kwz_FinishPath(const wchar_t* path, int engine);
// Overwrites the data of the file at the state's path ('\' form; attributes as listed) in place,
// every pass flushed, and leaves it otherwise as it is: its name, size and times stay.
// RESULT_SUCCESS also for an empty file or a link (nothing to overwrite); RESULT_NOT_SUPPORTED
// for a file with several names (not to be overwritten); RESULT_FILESYS_WRONG_FILE_SYSTEM for a
// file whose data only its clusters or the full route reach (compressed, encrypted, sparse,
// named streams); 40 when cancelled; else the open's or write's failure.
[[nodiscard]] int kwz_OverwriteData(DWORD attributes);
[[nodiscard]] int kwz_ShredFile();
// The run on a bare drive: its steps as the option bits select them (ShredDrive.h).
[[nodiscard]] int kwz_RunDrive();
[[nodiscard]] int kwz_DeleteShredded(const TStrW& path);
// Three random names of the same length, the dots kept; newPath receives the last name.
// 1 January 1980, 00:00 local time, on all three times of an open file.
void kwz_SetOldFileTimes(HANDLE handle);
bool kwz_RenameRandomly(const TStrW& path, TStrW& newPath);

// A '\' path as the system takes it: "\\?\" in front of a long drive path.
TStrW kwz_SystemPath(const wchar_t* path);
// A system error of opening or writing as a result code; unlisted errors give unlisted.
[[nodiscard]] int kwz_MapSystemError(DWORD error, int unlisted);

// Folder parts.
uint64_t kwz_CountFolderBytes(const wchar_t* path, ICBFX* sink);
uint64_t kwz_GetClusterRoundedSize(const wchar_t* path);
[[nodiscard]] int kwz_RemoveShreddedFolder(const wchar_t* path);
[[nodiscard]] int kwz_RenameFolder(const wchar_t* path, const wchar_t* newName);
TStrW kwz_MakeTempName(const wchar_t* folder);

} // namespace Velmorak
