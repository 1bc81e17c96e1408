// Files and folders of the stub: queries, creation and deletion, copies, temporary and unique
// names, walks, drives, and the shell's folders and program start. Paths in '/' form.
#pragma once
// windows.h first: CopyFile is a macro there, and every user must see the same name.
#include <windows.h>
#include "sfx/common/SfxProgress.h"
#include "sfx/common/SfxString.h"

namespace Velmorak {
namespace Sfx {

// Calls visit(found) for every entry of the folder ('/' form, final '/') but "." and "..", in the
// order Windows lists them, until visit answers false; false when the folder cannot be listed.
template <class F>
bool ForEachEntry(const char* folder, F visit)
{
    char pattern[MAX_PATH * 2 + 2] = {};
    int n = 0;
    for (const char* p = folder ? folder : ""; *p && n < MAX_PATH * 2; ++p)
        pattern[n++] = *p == '/' ? '\\' : *p;
    pattern[n] = '*';
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    do {
        const bool self = found.cFileName[0] == '.' &&
                          (!found.cFileName[1] || (found.cFileName[1] == '.' && !found.cFileName[2]));
        if (!self && !visit(found))
            break;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return true;
}

bool FileExists(const char* path);
// Only for a folder path (final '/'); a path of 3 characters or fewer is a drive root.
bool DirectoryExists(const char* path);
// The size of an existing file below 4 GB; -1 otherwise.
long GetFileSize(const char* path);
// The temporary folder with a final '/', or "" when it does not exist.
CSfxString GetTempDir();
// The folder and its missing parents: 30 for an invalid path, 234 when a parent cannot be made,
// 1 when the last step fails.
[[nodiscard]] int CreateFolder(const char* folder);
// A new file opened for writing, its name looked up once: created exclusively; an existing file
// is made writable and replaced only when overwrite is 1. INVALID_HANDLE_VALUE on failure, with
// the system's error (ERROR_FILE_EXISTS for a kept file).
HANDLE CreateNewFile(const char* path, int overwrite);
[[nodiscard]] int RemoveFile(const char* path);          // 212 when Windows refuses
[[nodiscard]] int RemoveEmptyFolder(const char* folder); // 230 when Windows refuses; 0 when missing
// Everything below, contents before their folder, then the folder: 221 missing, else the first
// failure (212, 230). Links are removed as links: their targets stay untouched.
[[nodiscard]] int DeleteFolder(const char* folder);
// In its own folder: 201 missing, 214 when the new name exists or the rename fails.
[[nodiscard]] int RenameFile(const char* path, const char* newName);
// 201 no source, 213 an existing target without overwrite or a short write, 40 when the
// progress sink answers 40 to a position (a partial target is removed in both cases), 101 no
// buffer, 111 too little space, 204 a file that cannot be opened. A folder target receives the
// source's name; the target's folder is created.
[[nodiscard]] int CopyFile(const char* source, const char* target, int overwrite, SfxProgressSink* progress);
// Every file and folder below the source to the same place below the target (created): 221
// no source, 235 an existing target without overwrite, 253 a target inside the source, 40
// when the progress sink answers 40, 111 when the files together need more than the target's
// drive has free (checked once, before anything is copied), else the last failing copy (the
// others go on). System folders are skipped. Reports a scope of 100: 10 for the listing, 90 for the copies.
[[nodiscard]] int CopyFolder(const char* source, const char* target, int overwrite, SfxProgressSink* progress);
// folder + prefix + decimal rand() + '.' + extension that no file has; "" without folder.
CSfxString MakeTempFileName(const char* folder, const char* prefix, const char* extension);
// base (or the temporary folder) + prefix + the last three digits of rand() + '/', at most 200
// draws, created; "" on failure.
CSfxString CreateTempFolder(const char* base, const char* prefix);
// The folder itself when free, else "<folder> (n)/" with the first free n from 1.
CSfxString MakeUniqueFolderName(const char* folder);
bool IsSystemFolder(const char* folder);
[[nodiscard]] int SaveTextFile(const char* path, const char* text);   // 205 when it cannot be opened

// Walk flags.
enum : int {
    SFX_WALK_FOLDERS_AFTER = 2,   // report a folder after its contents
    SFX_WALK_NO_FOLDERS = 8,
    SFX_WALK_FLAT = 0x10,
    SFX_WALK_SYSTEM = 0x20,       // include folders IsSystemFolder accepts
    SFX_WALK_GO_ON = 0x40,        // go on after a failing report, the last failure is the result
};
// kind 0 a file (relative folder and name), 1 a folder (its relative path and "").
typedef int (*SfxWalkCallback)(const char* root, const char* relative, const char* name, int kind, void* context,
                               CSfxStringArray* list, void* user);
// 30 without callback, 221 when the root is missing or cannot be listed, 40 when a report
// answers 40, else the walk's result.
[[nodiscard]] int EnumerateFilesRecursive(const char* root, const char* subFolder, SfxWalkCallback callback, void* context,
                            CSfxStringArray* list, int flags, void* user);
// Every file and folder below as full paths (folders with '/'), folders before their contents.
[[nodiscard]] int ListFiles(const char* folder, CSfxStringArray* list);

// The space the caller may use on the drive ("C:"), 110 for something that is no drive.
[[nodiscard]] int GetDriveSpace(const char* drive, double* total, double* free, double* available, double* used);

// Shell folders: the value of that name under the user's "Shell Folders" key.
CSfxString GetShellFolder(const char* name);
// The desktop directory, else the "Desktop" value of the shell folders; "" when neither exists.
CSfxString GetUserDesktopDir();
CSfxString GetSpecialFolder(int id);
CSfxString GetWindowsDir();

// The program path quoted as one argument of a command line (core/system/ProcessStart.h's
// rules): plain when it has no blank, tab or quote, else in quotes with backslashes before a
// quote (and before the closing quote) doubled and the quote escaped.
CSfxString QuoteProgramPath(const char* program);
// The command line is the quoted program path ('\' form), a blank and the arguments, which the
// caller quotes. 2 when the program is missing, 1 when it cannot start; with wait the exit code.
[[nodiscard]] int RunProgram(const char* program, const char* arguments, int wait, int hide, const char* folder,
               unsigned long* exitCode);

} // namespace Sfx
} // namespace Velmorak
