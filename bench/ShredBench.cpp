// Speed of the secure-deletion engine for bench/run-shred.sh: one file shredded with a scheme,
// and the generator of the random passes.
//   shred_bench.exe file <path> <mode>   prints "seconds <s>" (the file is gone afterwards)
//   shred_bench.exe folder <path> <mode> shreds a folder and everything in it; prints "seconds <s>"
//   shred_bench.exe workfolder <path> <mode>  the same as a working folder (kwz_ShredWorkFolder)
//   shred_bench.exe floor <path>         removes a folder's files and folders plainly (DeleteFileW,
//                                        RemoveDirectoryW: the floor of any removal of names);
//                                        prints "seconds <s>"
//   shred_bench.exe random <MiB>         prints "bytes_per_second <n>"
//   shred_bench.exe fill <Unix folder>   gives a free letter the folder, fills the free space of
//                                        its volume (scheme 0, option 0x100) and prints
//                                        "free_bytes <n>" and "seconds <s>"; the letter goes again
#include "BenchTiming.h"
#include "shredding/ShredEngine.h"
#include "shredding/ShredRandom.h"
#include "shredding/ShredState.h"
#include "standins/kryvol/WineDrive.h"
#include "core/base/Result.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// Deletes every file and folder below folder ('\' form, final '\'), then folder itself.
bool RemovePlainly(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L".."))
            continue;
        const std::wstring path = folder + data.cFileName;
        ok = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? RemovePlainly(path + L"\\")
                                                                : DeleteFileW(path.c_str()) != FALSE) && ok;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return RemoveDirectoryW(folder.c_str()) && ok;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 4 && !wcscmp(argv[1], L"file")) {
        const double start = Bench::Now();
        const int result = kwz_ShredPath(argv[2], uint8_t(_wtoi(argv[3])), nullptr);
        const double seconds = Bench::Now() - start;
        if (result != RESULT_SUCCESS) {
            fprintf(stderr, "shredding failed: %d (engine %d)\n", result, kwz_GetLastEngineResult());
            return 1;
        }
        printf("seconds %.3f\n", seconds);
        return 0;
    }
    if (argc == 4 && (!wcscmp(argv[1], L"folder") || !wcscmp(argv[1], L"workfolder"))) {
        const double start = Bench::Now();
        const int result = !wcscmp(argv[1], L"folder") ? kwz_ShredFolder(argv[2], uint8_t(_wtoi(argv[3])), nullptr, 0)
                                                        : kwz_ShredWorkFolder(argv[2], uint8_t(_wtoi(argv[3])), nullptr, 0);
        const double seconds = Bench::Now() - start;
        if (result != RESULT_SUCCESS) {
            fprintf(stderr, "shredding failed: %d\n", result);
            return 1;
        }
        printf("seconds %.3f\n", seconds);
        return 0;
    }
    if (argc == 3 && !wcscmp(argv[1], L"floor")) {
        std::wstring folder = argv[2];
        for (wchar_t& c : folder)
            c = c == L'/' ? L'\\' : c;
        if (folder.empty() || folder.back() != L'\\')
            folder += L'\\';
        const double start = Bench::Now();
        if (!RemovePlainly(folder)) {
            fprintf(stderr, "removing failed\n");
            return 1;
        }
        printf("seconds %.3f\n", Bench::Now() - start);
        return 0;
    }
    if (argc == 3 && !wcscmp(argv[1], L"random")) {
        // chunks of the size the writers use
        std::vector<unsigned char> chunk(0x20400);
        const uint64_t total = uint64_t(_wtoi(argv[2])) << 20;
        const double start = Bench::Now();
        for (uint64_t done = 0; done < total; done += chunk.size())
            if (!kwz_FillRandomBytes(chunk.data(), chunk.size()))
                return 1;
        printf("bytes_per_second %.0f\n", double(total) / (Bench::Now() - start));
        return 0;
    }
    if (argc == 3 && !wcscmp(argv[1], L"fill")) {
        wchar_t letter = L'P';
        while (letter <= L'Y' && Kryvol::IsLetterInUse(letter))
            ++letter;
        char folder[MAX_PATH];
        if (letter > L'Y' || !WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, folder, MAX_PATH, nullptr, nullptr) ||
            Kryvol::DefineUnixDrive(letter, folder) != 0) {
            fprintf(stderr, "no drive letter for the volume\n");
            return 1;
        }
        const wchar_t drive[] = {letter, L':', 0};
        const wchar_t root[] = {letter, L':', L'\\', 0};
        ULARGE_INTEGER available = {}, total = {}, free = {};
        (void)GetDiskFreeSpaceExW(root, &available, &total, &free); // shows as 0 in the output
        const double start = Bench::Now();
        const int result = kwz_Run(drive, KWZ_MODE_RANDOM, nullptr, KWZ_OPTION_FREESPACE);
        const double seconds = Bench::Now() - start;
        (void)Kryvol::RemoveUnixDrive(letter); // a letter left behind is seen by the next run
        if (result != RESULT_SUCCESS) {
            fprintf(stderr, "filling failed: %d\n", result);
            return 1;
        }
        printf("free_bytes %llu\nseconds %.3f\n", static_cast<unsigned long long>(free.QuadPart), seconds);
        return 0;
    }
    fprintf(stderr, "usage: shred_bench file <path> <mode> | folder|workfolder <path> <mode> | floor <path> | random <MiB> | fill <Unix folder>\n");
    return 2;
}
