// Times of writing a working folder into an encrypted file (".zub") and of reading it back, for
// bench/run-zub.sh.
//   zub_bench file <input file> <scratch folder>    one large file
//   zub_bench tree <input folder> <scratch folder>  a folder tree, copied in beforehand
//   zub_bench empty <count> <scratch folder>        that many empty files in one folder
//   zub_bench session <input folder> <scratch folder>  a folder tree written as the mail roads
//                                                   and the favourites store do, with a sink
// (paths in Windows form). Prints "zub-write <seconds>", "zub-read <seconds>", "zub-size <bytes>",
// "zub-files <count>" and "zub-close <seconds>", the time closing the read file takes (shredding
// its working folder); for empty files also "zub-create <seconds>", the time the bare system
// calls take to make them. A tree also prints Wine's own floor under each step, the bare system
// calls on the same files: "zub-floor-write <seconds>" (opening and reading each file),
// "zub-floor-read" (creating each file with its bytes and times) and "zub-floor-close"
// (overwriting each file's bytes in place and flushing them, then deleting the files and
// removing the folders). The session mode reads nothing back; it prints "zub-payload
// <seconds>", the time of the folder walk with the access check of every file that a write
// starts with, and "zub-check <seconds>", the access check alone.
#include "core/streams/DataContainer.h"
#include "bench/BenchTiming.h"
#include "crypto/base/Progress.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/File.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "crypto/format/EncryptedFile.h"
#include "crypto/format/EncryptedFilePayload.h"
#include "crypto/fileops/FileCopy.h"
#include "crypto/fileops/TreeHash.h"
#include "shredding/EngineShredder.h"
#include <windows.h>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Encryption;

using Velmorak::Bench::Now;

namespace {

int Fail(const char* step, int result)
{
    fprintf(stderr, "%s failed: %d\n", step, result);
    return 1;
}

int FillWithEmptyFiles(const TStrW& folder, long count)
{
    for (long i = 0; i < count; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"f%06ld.dat", i);
        CFile file;
        if (!file.Open(folder + name, FILE_OPEN_WRITE | FILE_OPEN_CREATE_NEW))
            return RESULT_FILE_CREATE_ERROR;
    }
    return RESULT_SUCCESS;
}

// Files and total bytes below a folder, to check that the read gave back what was written.
struct TreeCount {
    uint32_t files = 0;
    uint64_t bytes = 0;
};

int CountFile(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t, uintptr_t,
              uintptr_t user)
{
    TreeCount& count = *reinterpret_cast<TreeCount*>(user);
    if (!isFolder) {
        ++count.files;
        count.bytes += GetFileSizeByPath(TStrW(root) + relative + name);
    }
    return RESULT_SUCCESS;
}

TreeCount Count(const TStrW& folder)
{
    TreeCount count;
    (void)EnumerateFilesRecursive(folder, L"", CountFile, 0, 0, WALK_NO_FOLDERS | WALK_SPECIAL_FOLDERS,
                                  reinterpret_cast<uintptr_t>(&count)); // a short count fails below
    return count;
}

int CheckFile(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t, uintptr_t,
              uintptr_t user)
{
    if (!isFolder && !IsFileReplaceable(TStrW(root) + relative + name))
        ++*reinterpret_cast<uint32_t*>(user);
    return RESULT_SUCCESS;
}

// The files below a folder (relative paths, '\\' form) with their sizes, for the floors.
struct TreeList {
    std::vector<std::wstring> folders;
    std::vector<std::wstring> files;
};

int ListFile(const wchar_t*, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t, uintptr_t,
             uintptr_t user)
{
    TreeList& list = *reinterpret_cast<TreeList*>(user);
    const std::wstring path(MakeBackslashPath(TStrW(relative) + name).GetBuffer());
    (isFolder ? list.folders : list.files).push_back(path);
    return RESULT_SUCCESS;
}

// Wine's floor of the three steps on the files of the tree: the bare system calls each step
// needs at the least, in a scratch folder of the temporary folder (where working folders live).
// Prints the three times; 0 on success.
int TimeFloors(const TStrW& input)
{
    TreeList list;
    if (EnumerateFilesRecursive(input, L"", ListFile, 0, 0, WALK_SPECIAL_FOLDERS, reinterpret_cast<uintptr_t>(&list)))
        return Fail("listing the tree", RESULT_ERROR);
    const std::wstring from(MakeBackslashPath(input).GetBuffer());
    const TStrW scratch = MakeUniqueFileName(GetTempDir(), L"floor_");   // made empty
    if (scratch.IsEmpty())
        return Fail("bare folder", RESULT_DIRECTORY_CREATE_ERROR);
    const std::wstring to(MakeBackslashPath(MakeSlashDirectoryPath(scratch)).GetBuffer());
    std::vector<char> bytes(1 << 20);
    // the write's floor: every file opened and read once
    double start = Now();
    for (const std::wstring& file : list.files) {
        HANDLE handle = CreateFileW((from + file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD got = 0;
        if (handle == INVALID_HANDLE_VALUE || !ReadFile(handle, bytes.data(), DWORD(bytes.size()), &got, nullptr))
            return Fail("bare reading", RESULT_FILE_READ_ERROR);
        CloseHandle(handle);
    }
    printf("zub-floor-write %.3f\n", Now() - start);
    // the read's floor: the folders made, every file created with its bytes and its times
    start = Now();
    for (const std::wstring& folder : list.folders)
        if (!CreateDirectoryW((to + folder).c_str(), nullptr))
            return Fail("bare folder", RESULT_DIRECTORY_CREATE_ERROR);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    for (const std::wstring& file : list.files) {
        HANDLE handle = CreateFileW((to + file).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        if (handle == INVALID_HANDLE_VALUE || !WriteFile(handle, bytes.data(), 1024, &written, nullptr) ||
            !SetFileTime(handle, &now, &now, &now))
            return Fail("bare creation", RESULT_FILE_CREATE_ERROR);
        CloseHandle(handle);
    }
    printf("zub-floor-read %.3f\n", Now() - start);
    // the close's floor: every file's bytes overwritten and flushed, then the names removed
    start = Now();
    for (const std::wstring& file : list.files) {
        HANDLE handle = CreateFileW((to + file).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        if (handle == INVALID_HANDLE_VALUE || !WriteFile(handle, bytes.data(), 1024, &written, nullptr) ||
            !FlushFileBuffers(handle))
            return Fail("bare overwriting", RESULT_FILE_WRITE_ERROR);
        CloseHandle(handle);
    }
    for (const std::wstring& file : list.files)
        if (!DeleteFileW((to + file).c_str()))
            return Fail("bare deletion", RESULT_FILE_DELETE_ERROR);
    for (auto folder = list.folders.rbegin(); folder != list.folders.rend(); ++folder)
        if (!RemoveDirectoryW((to + *folder).c_str()))
            return Fail("bare folder removal", RESULT_DIRECTORY_DELETE_ERROR);
    if (!RemoveDirectoryW(to.c_str()))
        return Fail("bare folder removal", RESULT_DIRECTORY_DELETE_ERROR);
    printf("zub-floor-close %.3f\n", Now() - start);
    return 0;
}

// The write of a session with a sink, then the share its first step, the payload with the
// access check of every file, takes of it.
int TimeSession(QALT& writer, const TStrW& target, const CPassword& password)
{
    const TStrW work = writer.GetWorkFolder();
    const TreeCount written = Count(work);
    CBFXCONTEXT sink;   // without a callback it lets everything go on, as a progress window does
    double start = Now();
    int result = writer.Write(target, password, &sink);
    const double writeSeconds = Now() - start;
    if (result != RESULT_SUCCESS)
        return Fail("write", result);
    CVariantContainer files;
    start = Now();
    result = BuildPayload(work, files, nullptr);
    const double payloadSeconds = Now() - start;
    if (result != RESULT_SUCCESS)
        return Fail("payload", result);
    uint32_t held = 0;
    start = Now();
    (void)EnumerateFilesRecursive(work, L"", CheckFile, 0, 0, WALK_NO_FOLDERS | WALK_SPECIAL_FOLDERS,
                                  reinterpret_cast<uintptr_t>(&held));
    const double checkSeconds = Now() - start;
    if (held)
        return Fail("access check", RESULT_FILE_ACCESSDENIED);
    printf("zub-write %.3f\nzub-payload %.3f\nzub-check %.3f\nzub-size %llu\nzub-files %u\n", writeSeconds,
           payloadSeconds, checkSeconds, (unsigned long long)GetFileSizeByPath(target), written.files);
    DeleteFileW(MakeBackslashPath(target));
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        fprintf(stderr, "zub_bench file|tree|empty|session <input file, input folder or count> <scratch folder>\n");
        return 2;
    }
    InstallShredEngine();   // closing shreds the working folders, as the product does
    const TStrW mode = argv[1];
    const TStrW scratch = MakeSlashDirectoryPath(argv[3]);
    const TStrW target = scratch + L"bench.zub";
    CPassword password;
    password.SetPassword(L"benchmark password");

    QALT writer;
    int result = writer.Open(L"");
    const TStrW work = writer.GetWorkFolder();
    if (result == RESULT_SUCCESS) {
        if (mode == L"file")
            result = CopyFileWithProgress(nullptr, MakeSlashPath(argv[2]), work, 0, 0, 0);
        else if (mode == L"tree" || mode == L"session")
            result = CopyFolderTree(MakeSlashDirectoryPath(argv[2]), work, 0, 1, 0, nullptr);
        else if (mode == L"empty") {
            // the system's own cost of making the files, for comparison with unpacking them
            const double start = Now();
            result = FillWithEmptyFiles(work, wcstol(argv[2], nullptr, 10));
            printf("zub-create %.3f\n", Now() - start);
        }
        else
            result = RESULT_PARAMETER_INVALID;
    }
    if (result != RESULT_SUCCESS)
        return Fail("preparing the working folder", result);
    if (mode == L"session") {
        result = TimeSession(writer, target, password);
        const int closed = writer.Close(nullptr);
        return result ? result : closed ? Fail("close", closed) : 0;
    }
    const TreeCount written = Count(work);
    double start = Now();
    result = writer.Write(target, password, nullptr);
    const double writeSeconds = Now() - start;
    if (result != RESULT_SUCCESS)
        return Fail("write", result);
    result = writer.Close(nullptr); // its time is not measured
    if (result != RESULT_SUCCESS)
        return Fail("closing the written file", result);

    QALT reader;
    result = reader.Open(L"");
    if (result == RESULT_SUCCESS)
        result = reader.SetTarget(target);
    if (result == RESULT_SUCCESS)
        result = reader.SetPassword(password);
    if (result != RESULT_SUCCESS)
        return Fail("preparing the read", result);
    start = Now();
    result = reader.TransferContainer(CONTAINER_READING, nullptr);
    const double readSeconds = Now() - start;
    if (result != RESULT_SUCCESS)
        return Fail("read", result);
    const TStrW readFolder = reader.GetWorkFolder();
    const TreeCount back = Count(readFolder);
    start = Now();
    result = reader.Close(nullptr);
    const double closeSeconds = Now() - start;
    if (result != RESULT_SUCCESS)
        return Fail("close", result);
    if (IsDirectory(readFolder))
        return Fail("close (the working folder stayed)", RESULT_ERROR);
    if (back.files != written.files || back.bytes != written.bytes)
        return Fail("comparing the trees", RESULT_ERROR);

    printf("zub-write %.3f\nzub-read %.3f\nzub-close %.3f\nzub-size %llu\nzub-files %u\n", writeSeconds,
           readSeconds, closeSeconds, (unsigned long long)GetFileSizeByPath(target), written.files);
    DeleteFileW(MakeBackslashPath(target));
    return mode == L"tree" ? TimeFloors(MakeSlashDirectoryPath(argv[2])) : 0;
}
