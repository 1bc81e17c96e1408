// Files and folders of the stub.
#include "sfx/common/SfxFiles.h"
#include "sfx/common/SfxBlock.h"
#include "sfx/common/SfxHandle.h"
#include "sfx/common/SfxPath.h"
#include "sfx/common/SfxRegistry.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include <shlobj.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace Velmorak {
namespace Sfx {

namespace {

DWORD Attributes(const char* path) { return GetFileAttributesA(ToWindowsPath(path)); }

const uint32_t kCopyPiece = 65535;

} // namespace

bool FileExists(const char* path)
{
    if (!path || !*path)
        return false;
    const DWORD a = Attributes(CSfxString(path));
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const char* path)
{
    if (!IsFolderPath(path))
        return false;
    if (strlen(path) <= 3) {
        const UINT type = GetDriveTypeA(ToWindowsPath(path));
        return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
    }
    const DWORD a = Attributes(StripTrailingSlash(path));
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

long GetFileSize(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!FileExists(path) || !GetFileAttributesExA(ToWindowsPath(path), GetFileExInfoStandard, &data))
        return -1;
    if (data.nFileSizeHigh || data.nFileSizeLow > 0x7FFFFFFFu)
        return -1;
    return long(data.nFileSizeLow);
}

CSfxString GetTempDir()
{
    char buffer[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathA(MAX_PATH, buffer);
    if (!n || n > MAX_PATH)
        return CSfxString();
    CSfxString folder = AddTrailingSlash(ToInternalPath(buffer));
    return DirectoryExists(folder) ? folder : CSfxString();
}

int CreateFolder(const char* folder)
{
    if (!IsFolderPath(folder))
        return RESULT_PARAMETER_INVALID;
    if (DirectoryExists(folder))
        return RESULT_SUCCESS;
    const CSfxString path(folder);
    // every parent from the root down; the last step is the folder itself
    for (int slash = path.Find('/', 0); slash >= 0; slash = path.Find('/', slash + 1)) {
        const CSfxString part = path.Left(slash + 1);
        if (part.GetLength() <= 3 && part.EndsWith('/') && part[1] == ':')
            continue;   // a drive root
        if (part.Equals("/") || DirectoryExists(part))
            continue;
        if (!CreateDirectoryA(ToWindowsPath(StripTrailingSlash(part)), nullptr))
            return slash == path.GetLength() - 1 ? RESULT_ERROR : RESULT_DIRECTORY_CREATE_ERROR;
    }
    return RESULT_SUCCESS;
}

HANDLE CreateNewFile(const char* path, int overwrite)
{
    const CSfxString system = ToWindowsPath(path);
    HANDLE file = CreateFileA(system, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || overwrite != 1)
        return file;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
        return INVALID_HANDLE_VALUE;
    SetFileAttributesA(system, FILE_ATTRIBUTE_NORMAL);
    return CreateFileA(system, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int RemoveFile(const char* path) { return DeleteFileA(ToWindowsPath(path)) ? RESULT_SUCCESS : RESULT_FILE_DELETE_ERROR; }

int RemoveEmptyFolder(const char* folder)
{
    if (Attributes(StripTrailingSlash(folder)) == INVALID_FILE_ATTRIBUTES)
        return RESULT_SUCCESS;
    return RemoveDirectoryA(ToWindowsPath(StripTrailingSlash(folder))) ? RESULT_SUCCESS
                                                                       : RESULT_DIRECTORY_DELETE_ERROR;
}

namespace {

int DeleteBelow(const CSfxString& folder)
{
    int result = RESULT_SUCCESS;
    ForEachEntry(folder, [&](const WIN32_FIND_DATAA& found) {
        const CSfxString path = folder + found.cFileName;
        SetFileAttributesA(ToWindowsPath(path), FILE_ATTRIBUTE_NORMAL);
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            result = RemoveFile(path);
        else if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            result = RemoveDirectoryA(ToWindowsPath(path)) ? RESULT_SUCCESS : RESULT_DIRECTORY_DELETE_ERROR;
        else if ((result = DeleteBelow(path + "/")) == RESULT_SUCCESS)
            result = RemoveEmptyFolder(path + "/");
        return result == RESULT_SUCCESS;
    });
    return result;
}

} // namespace

int DeleteFolder(const char* folder)
{
    const CSfxString path = AddTrailingSlash(folder);
    if (!DirectoryExists(path))
        return RESULT_DIRECTORY_NOTFOUND;
    const int result = DeleteBelow(path);
    if (result != RESULT_SUCCESS)
        return result;
    SetFileAttributesA(ToWindowsPath(StripTrailingSlash(path)), FILE_ATTRIBUTE_NORMAL);
    return RemoveEmptyFolder(path);
}

int RenameFile(const char* path, const char* newName)
{
    if (!FileExists(path))
        return RESULT_FILE_NOTFOUND;
    const CSfxString target = GetFolder(path) + newName;
    if (FileExists(target) || !MoveFileA(ToWindowsPath(path), ToWindowsPath(target)))
        return RESULT_FILE_RENAME_ERROR;
    return RESULT_SUCCESS;
}

namespace {

// Copies one file; the free space is checked by the caller when checkSpace is 0. The target's
// name is looked up once: it is created exclusively, and an existing file is replaced only when
// overwriting.
int CopyOneFile(const char* source, const char* target, int overwrite, SfxProgressSink* progress, bool checkSpace)
{
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!source || !*source || !GetFileAttributesExA(ToWindowsPath(source), GetFileExInfoStandard, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return RESULT_FILE_NOTFOUND;
    CSfxString to(target);
    if (IsFolderPath(to))
        to.Append(GetFileName(source));
    CSfxBlock<uint8_t> buffer(kCopyPiece);
    if (!buffer.Get())
        return RESULT_MEMORY_LOW;
    const unsigned long size = info.nFileSizeLow;
    if (checkSpace) {
        CSfxString drive = GetDrive(GetFolder(to));
        if (drive.IsEmpty())
            drive = GetDrive(source);
        double available = 0;
        if (!drive.IsEmpty() && GetDriveSpace(drive, nullptr, nullptr, &available, nullptr) == RESULT_SUCCESS &&
            double(size) > available)
            return RESULT_DEVICE_FREESPACE;
    }
    const CSfxString folder = GetFolder(to);
    if (!folder.IsEmpty() && !DirectoryExists(folder)) {
        const int made = CreateFolder(folder);
        if (made != RESULT_SUCCESS)
            return made;
    }
    CSfxHandle in(CreateFileA(ToWindowsPath(source), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!in)
        return RESULT_FILE_OPEN_ERROR;
    CSfxHandle out(CreateNewFile(to, overwrite ? 1 : 0));
    if (!out) {
        const DWORD error = GetLastError();
        // an existing file stays untouched unless overwriting
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? RESULT_FILE_COPY_ERROR
                                                                           : RESULT_FILE_OPEN_ERROR;
    }
    int result = RESULT_SUCCESS;
    unsigned long copied = 0;
    for (;;) {
        DWORD got = 0, put = 0;
        if (!ReadFile(in.Get(), buffer.Get(), kCopyPiece, &got, nullptr)) {
            result = RESULT_FILE_COPY_ERROR;
            break;
        }
        if (!got)
            break;
        if (!WriteFile(out.Get(), buffer.Get(), got, &put, nullptr) || put != got) {
            result = RESULT_FILE_COPY_ERROR;
            break;
        }
        copied += got;
        if (SendProgress(progress, SFX_PROGRESS_POSITION, size ? Percent(copied, size, true) : 0) ==
            RESULT_USER_CANCELED) {
            result = RESULT_USER_CANCELED;
            break;
        }
    }
    in.Close();
    if (result != RESULT_SUCCESS) {
        // a half-written copy is nobody's file
        out.Close();
        (void)RemoveFile(to);   // the copy's own failure is the one to report
        return result;
    }
    SetFileTime(out.Get(), &info.ftCreationTime, &info.ftLastAccessTime, &info.ftLastWriteTime);
    out.Close();
    SetFileAttributesA(ToWindowsPath(to), info.dwFileAttributes);
    return RESULT_SUCCESS;
}

} // namespace

int CopyFile(const char* source, const char* target, int overwrite, SfxProgressSink* progress)
{
    return CopyOneFile(source, target, overwrite, progress, true);
}

CSfxString MakeTempFileName(const char* folder, const char* prefix, const char* extension)
{
    if (!DirectoryExists(folder))
        return CSfxString();
    srand(unsigned(time(nullptr)));
    CSfxString name;
    for (int i = 0; i < 10000; ++i) {
        name.Format("%s%s%d.%s", folder, prefix ? prefix : "", rand(), extension ? extension : "");
        if (!FileExists(name))
            return name;
    }
    return CSfxString();
}

CSfxString CreateTempFolder(const char* base, const char* prefix)
{
    CSfxString root = AddTrailingSlash(base);
    if (root.IsEmpty() || !DirectoryExists(root))
        root = GetTempDir();
    if (root.IsEmpty())
        return CSfxString();
    srand(unsigned(time(nullptr)));
    for (int i = 0; i < 200; ++i) {
        CSfxString folder;
        folder.Format("%s%s%d/", root.c_str(), prefix ? prefix : "", rand() % 1000);
        if (Attributes(StripTrailingSlash(folder)) != INVALID_FILE_ATTRIBUTES)
            continue;
        return CreateFolder(folder) == RESULT_SUCCESS ? folder : CSfxString();
    }
    return CSfxString();
}

CSfxString MakeUniqueFolderName(const char* folder)
{
    const CSfxString bare = StripTrailingSlash(folder);
    if (Attributes(bare) == INVALID_FILE_ATTRIBUTES)
        return AddTrailingSlash(folder);
    for (int n = 1; n < 100000; ++n) {
        CSfxString candidate;
        candidate.Format("%s (%d)", bare.c_str(), n);
        if (Attributes(candidate) == INVALID_FILE_ATTRIBUTES)
            return candidate + "/";
    }
    return CSfxString();
}

bool IsSystemFolder(const char* folder)
{
    const CSfxString bare = StripTrailingSlash(folder);
    const DWORD a = Attributes(bare);
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const CSfxString name = bare.Mid(bare.ReverseFind('/') + 1);
    if (!name.CompareNoCase("recycled") || !name.CompareNoCase("recycler"))
        return true;
    return !name.CompareNoCase("temporary internet files") && (a & FILE_ATTRIBUTE_SYSTEM);
}

int SaveTextFile(const char* path, const char* text)
{
    FILE* file = fopen(ToWindowsPath(path), "wt");
    if (!file)
        return RESULT_FILE_WRITE_ERROR;
    const size_t length = text ? strlen(text) : 0;
    const bool ok = fwrite(text ? text : "", 1, length, file) == length;
    return fclose(file) == 0 && ok ? RESULT_SUCCESS : RESULT_FILE_WRITE_ERROR;
}

namespace {

int Walk(const CSfxString& root, const CSfxString& relative, SfxWalkCallback callback, void* context,
         CSfxStringArray* list, int flags, void* user)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(ToWindowsPath(root + relative + "*"), &found);
    if (find == INVALID_HANDLE_VALUE)
        return RESULT_DIRECTORY_NOTFOUND;
    int last = RESULT_SUCCESS;
    int stop = RESULT_SUCCESS;
    auto report = [&](int result) {
        if (result == RESULT_SUCCESS)
            return false;
        last = result;
        if (result == RESULT_USER_CANCELED || !(flags & SFX_WALK_GO_ON)) {
            stop = result;
            return true;
        }
        return false;
    };
    do {
        if (!strcmp(found.cFileName, ".") || !strcmp(found.cFileName, ".."))
            continue;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (report(callback(root, relative, found.cFileName, 0, context, list, user)))
                break;
            continue;
        }
        const CSfxString sub = relative + found.cFileName + "/";
        if (!(flags & SFX_WALK_SYSTEM) && IsSystemFolder(root + sub))
            continue;
        const bool folders = !(flags & SFX_WALK_NO_FOLDERS);
        if (folders && !(flags & SFX_WALK_FOLDERS_AFTER) && report(callback(root, sub, "", 1, context, list, user)))
            break;
        // a link to a folder is reported, never entered
        if (!(flags & SFX_WALK_FLAT) && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            const int inner = Walk(root, sub, callback, context, list, flags, user);
            if (inner != RESULT_SUCCESS && report(inner))
                break;
        }
        if (folders && (flags & SFX_WALK_FOLDERS_AFTER) && report(callback(root, sub, "", 1, context, list, user)))
            break;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return stop != RESULT_SUCCESS ? stop : last;
}

int AddToList(const char* root, const char* relative, const char* name, int, void*, CSfxStringArray* list, void*)
{
    return list->Add(CSfxString(root) + relative + name) < 0 ? RESULT_MEMORY_LOW : RESULT_SUCCESS;
}

} // namespace

int EnumerateFilesRecursive(const char* root, const char* subFolder, SfxWalkCallback callback, void* context,
                            CSfxStringArray* list, int flags, void* user)
{
    if (!callback)
        return RESULT_PARAMETER_INVALID;
    const CSfxString base = AddTrailingSlash(root);
    const CSfxString sub = AddTrailingSlash(subFolder);
    if (!DirectoryExists(base + sub))
        return RESULT_DIRECTORY_NOTFOUND;
    if (!(flags & SFX_WALK_SYSTEM) && IsSystemFolder(base + sub))
        return RESULT_SUCCESS;
    return Walk(base, sub, callback, context, list, flags, user);
}

int ListFiles(const char* folder, CSfxStringArray* list)
{
    if (!list)
        return RESULT_PARAMETER_INVALID;
    return EnumerateFilesRecursive(folder, "", &AddToList, nullptr, list, SFX_WALK_SYSTEM, nullptr);
}

namespace {

struct FolderCopy {
    CSfxString source;
    CSfxString target;
    int overwrite;
    SfxProgressSink* progress;
    long position;
};

int CopyOne(const char*, const char* relative, const char* name, int kind, void* context, CSfxStringArray*,
            void*)
{
    FolderCopy& copy = *static_cast<FolderCopy*>(context);
    if (SendProgress(copy.progress, SFX_PROGRESS_POSITION, ++copy.position) == RESULT_USER_CANCELED)
        return RESULT_USER_CANCELED;
    // a folder is made even when it stays empty: the copy has every folder of the source
    if (kind == 1)
        return CreateFolder(copy.target + relative);
    // the free space was checked once for the whole copy
    return CopyOneFile(copy.source + relative + name, copy.target + relative + name, copy.overwrite, nullptr, false);
}

struct FolderSize {
    long count = 0;
    double bytes = 0;
};

// Counts every entry the copy walks and adds up the sizes of its files.
int AddSize(const char* root, const char* relative, const char* name, int kind, void* context, CSfxStringArray*,
            void*)
{
    FolderSize& size = *static_cast<FolderSize*>(context);
    ++size.count;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (kind == 0 &&
        GetFileAttributesExA(ToWindowsPath(CSfxString(root) + relative + name), GetFileExInfoStandard, &data))
        size.bytes += double(data.nFileSizeHigh) * 4294967296.0 + double(data.nFileSizeLow);
    return RESULT_SUCCESS;
}

} // namespace

int CopyFolder(const char* source, const char* target, int overwrite, SfxProgressSink* progress)
{
    FolderCopy copy{AddTrailingSlash(source), AddTrailingSlash(target), overwrite, progress, 0};
    if (!DirectoryExists(copy.source))
        return RESULT_DIRECTORY_NOTFOUND;
    if (DirectoryExists(copy.target) && !overwrite)
        return RESULT_DIRECTORY_EXISTS;
    // a target inside the source would be walked while it grows
    if (!copy.target.Left(copy.source.GetLength()).CompareNoCase(copy.source))
        return RESULT_FILESYS_TARGETFILE_IS_SOURCEFILE;
    CSfxProgressScope outer(progress, 100);
    FolderSize size;
    {
        CSfxProgressStep listing(progress, 10);
        // the count only scales the progress; the sizes are checked against the free space once
        (void)EnumerateFilesRecursive(copy.source, "", &AddSize, &size, nullptr, SFX_WALK_GO_ON, nullptr);
    }
    const long count = size.count;
    CSfxString drive = GetDrive(copy.target);
    if (drive.IsEmpty())
        drive = GetDrive(copy.source);
    double available = 0;
    if (!drive.IsEmpty() && GetDriveSpace(drive, nullptr, nullptr, &available, nullptr) == RESULT_SUCCESS &&
        size.bytes > available)
        return RESULT_DEVICE_FREESPACE;
    // a cancel answered to the listing's step ends the copy before anything is made
    int result = outer.SetPosition(10);
    if (result != RESULT_SUCCESS)
        return result;
    result = CreateFolder(copy.target);
    if (result == RESULT_SUCCESS) {
        CSfxProgressStep step(progress, 90);
        CSfxProgressScope inner(progress, count);
        result = EnumerateFilesRecursive(copy.source, "", &CopyOne, &copy, nullptr, SFX_WALK_GO_ON, nullptr);
        if (result == RESULT_SUCCESS)
            (void)inner.SetPosition(count);   // the copy is done: a cancel now has nothing to stop
    }
    if (result == RESULT_SUCCESS)
        (void)outer.SetPosition(100);   // likewise
    return result;
}

int GetDriveSpace(const char* drive, double* total, double* free, double* available, double* used)
{
    for (double* out : {total, free, available, used})
        if (out)
            *out = 0;
    const CSfxString d(drive);
    if (d.GetLength() != 2 || d[1] != ':')
        return RESULT_DEVICE_ERROR;
    ULARGE_INTEGER mine, all, empty;
    if (!GetDiskFreeSpaceExA(d + "\\", &mine, &all, &empty))
        return RESULT_ERROR;
    if (total)
        *total = double(all.QuadPart);
    if (free)
        *free = double(empty.QuadPart);
    if (available)
        *available = double(mine.QuadPart);
    if (used)
        *used = double(all.QuadPart - empty.QuadPart);
    return RESULT_SUCCESS;
}

CSfxString GetShellFolder(const char* name)
{
    CSfxString value;
    if (ReadRegistryString(HKEY_CURRENT_USER, "SOFTWARE/Microsoft/Windows/CurrentVersion/Explorer/Shell Folders", name,
                           value) != RESULT_SUCCESS)
        return CSfxString();
    return ToInternalPath(value);
}

CSfxString GetSpecialFolder(int id)
{
    char path[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathA(nullptr, path, id, FALSE))
        return CSfxString();
    const CSfxString folder = AddTrailingSlash(ToInternalPath(path));
    return DirectoryExists(folder) ? folder : CSfxString();
}

CSfxString GetUserDesktopDir()
{
    const CSfxString desktop = GetSpecialFolder(CSIDL_DESKTOPDIRECTORY);
    if (!desktop.IsEmpty())
        return desktop;
    // the user's own desktop, never another folder of the shell
    const CSfxString fallback = AddTrailingSlash(GetShellFolder("Desktop"));
    return DirectoryExists(fallback) ? fallback : CSfxString();
}

CSfxString GetWindowsDir()
{
    char path[MAX_PATH + 1] = {};
    const UINT n = GetWindowsDirectoryA(path, MAX_PATH);
    if (!n || n > MAX_PATH)
        return CSfxString();
    const CSfxString folder = AddTrailingSlash(ToInternalPath(path));
    return DirectoryExists(folder) ? folder : CSfxString();
}

CSfxString QuoteProgramPath(const char* program)
{
    const CSfxString text(program);
    if (text.IsEmpty() || text.Find('"') >= 0 || text[0] == '-')
        return CSfxString();
    if (text.Find(' ') < 0 && text.Find('\t') < 0)
        return text;
    // inside quotes backslashes are literal except before a quote: only the run before the
    // closing quote needs doubling
    int trailing = 0;
    while (trailing < text.GetLength() && text[text.GetLength() - 1 - trailing] == '\\')
        ++trailing;
    CSfxString quoted("\"");
    quoted.Append(text);
    for (int i = 0; i < trailing; ++i)
        quoted.Append("\\");
    return quoted + "\"";
}

int RunProgram(const char* program, const char* arguments, int wait, int hide, const char* folder,
               unsigned long* exitCode)
{
    if (exitCode)
        *exitCode = 0;
    if (!FileExists(program))
        return RESULT_FATAL_ERROR;
    CSfxString commandLine = QuoteProgramPath(ToWindowsPath(program));
    if (commandLine.IsEmpty())
        return RESULT_PARAMETER_INVALID;
    if (arguments && *arguments)
        commandLine = commandLine + " " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    if (hide) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    }
    PROCESS_INFORMATION process = {};
    char* line = commandLine.GetBuffer(commandLine.GetLength());
    const CSfxString directory = folder && *folder ? ToWindowsPath(StripTrailingSlash(folder)) : CSfxString();
    if (!line || !CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                                 directory.IsEmpty() ? nullptr : directory.c_str(), &startup, &process))
        return RESULT_ERROR;
    const CSfxHandle thread(process.hThread), started(process.hProcess);
    if (wait == 1) {
        WaitForSingleObject(started.Get(), INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(started.Get(), &code);
        if (exitCode)
            *exitCode = code;
    }
    return RESULT_SUCCESS;
}

} // namespace Sfx
} // namespace Velmorak
