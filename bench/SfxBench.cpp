// The self-extractor's reader unpacking many files, for bench/run-sfx.sh: the time per file
// should not grow with their number beyond what making the files costs the system itself.
//   sfx_bench <count> <scratch folder>   (Windows form)
// Writes <count> files of 100 bytes into one folder of a working folder, packs it with the
// suite's writer, and reads it back with the stub's decryptor. Prints "sfx-read <seconds>",
// "sfx-create <seconds>" (the bare CreateFileA calls for as many files) and "sfx-files <count>".
#include "bench/BenchTiming.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "crypto/format/EncryptedFile.h"
#include "sfx/common/SfxDecryptor.h"
#include "sfx/common/SfxFiles.h"
#include "sfx/common/SfxPath.h"
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Velmorak;
using Velmorak::Bench::Now;

namespace {

int Fail(const char* step, int result)
{
    fprintf(stderr, "%s failed: %d\n", step, result);
    return 1;
}

int CountFiles(const char*, const char*, const char*, int kind, void*, Sfx::CSfxStringArray*, void* user)
{
    if (kind == 0)
        ++*static_cast<long*>(user);
    return RESULT_SUCCESS;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        fprintf(stderr, "sfx_bench <count> <scratch folder>\n");
        return 2;
    }
    const long count = wcstol(argv[1], nullptr, 10);
    const TStrW scratch = MakeSlashDirectoryPath(argv[2]);
    const std::string payload(100, 'p');

    Encryption::QALT writer;
    int result = writer.Open(L"");
    if (result != RESULT_SUCCESS)
        return Fail("the working folder", result);
    const TStrW folder = MakeBackslashPath(writer.GetWorkFolder() + L"files\\");
    CreateDirectoryW(folder, nullptr);
    for (long i = 0; i < count; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"f%06ld.txt", i);
        HANDLE file = CreateFileW(folder + name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        DWORD put = 0;
        if (file == INVALID_HANDLE_VALUE || !WriteFile(file, payload.data(), DWORD(payload.size()), &put, nullptr))
            return Fail("filling the working folder", RESULT_FILE_CREATE_ERROR);
        CloseHandle(file);
    }
    CPassword password;
    password.SetPassword(L"benchmark");
    const TStrW target = scratch + L"bench.zub";
    if ((result = writer.Write(target, password, nullptr)) != RESULT_SUCCESS)
        return Fail("write", result);
    (void)writer.Close(nullptr);

    // the system's own cost of making as many files, for comparison
    Sfx::CSfxString bare = Sfx::CreateTempFolder("", "sfxbench_");
    double start = Now();
    for (long i = 0; i < count; ++i) {
        char name[32];
        snprintf(name, sizeof(name), "f%06ld.txt", i);
        HANDLE file = CreateFileA(Sfx::ToWindowsPath(bare + name), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        DWORD put = 0;
        WriteFile(file, payload.data(), DWORD(payload.size()), &put, nullptr);
        CloseHandle(file);
    }
    const double createSeconds = Now() - start;
    (void)Sfx::DeleteFolder(bare);

    std::string narrow;
    for (int i = 0; i < target.GetLength(); ++i)
        narrow += char(target.GetBuffer()[i]);   // the scratch path is ASCII
    const Sfx::CSfxString path(narrow.c_str());
    Sfx::CSfxDecryptor reader;
    if ((result = reader.Open("")) != RESULT_SUCCESS)
        return Fail("the work folder", result);
    start = Now();
    result = reader.ReadFile(path, reinterpret_cast<const uint8_t*>("benchmark"), 9, nullptr);
    const double readSeconds = Now() - start;
    if (result != RESULT_SUCCESS)
        return Fail("read", result);
    long found = 0;
    (void)Sfx::EnumerateFilesRecursive(reader.GetWorkFolder(), "", &CountFiles, nullptr, nullptr, Sfx::SFX_WALK_SYSTEM,
                                       &found);
    (void)reader.Close(nullptr);
    DeleteFileW(MakeBackslashPath(target));
    if (found != count)
        return Fail("counting the files", RESULT_ERROR);
    printf("sfx-read %.3f\nsfx-create %.3f\nsfx-files %ld\n", readSeconds, createSeconds, found);
    return 0;
}
