// Times of the file manager's working copy on a container of many small files, for
// bench/run-filemanager.sh.
//   filemanager_bench <input folder> <scratch folder> <password>   (paths in Windows form)
// Adds the input folder's subfolders to a new container and saves it as <scratch>\bench.zub
// (timed as "fm-add", the add alone, and "fm-save"); then, each the best of three runs:
// "fm-open", opening the container and walking its working folder to list every entry (what
// a view shows), "fm-extract", extracting everything into a new folder, and "fm-close", closing
// (shredding the working folder). Also prints "fm-files <count>" and "fm-size <bytes>", and
// "fm-floor <seconds>": the best of three bare copies of the input tree with the fewest system
// calls a copy can make (CreateDirectoryW; CreateFileW, ReadFile, WriteFile and CloseHandle for
// each file), what every add, open and extract of these files costs the system at least.
#include "bench/BareCopy.h"
#include "bench/BenchTiming.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "crypto/keys/Password.h"
#include "features/filemanager/core/FileManCore.h"
#include "shredding/EngineShredder.h"
#include <windows.h>
#include <cstdio>
#include <cwchar>

using namespace Velmorak;
using namespace Velmorak::FileManager;
using Velmorak::Bench::Now;

namespace {

int Fail(const char* step, int result)
{
    fprintf(stderr, "%s failed: %d\n", step, result);
    return 1;
}

// Entries below folder ('\' form, final '\'), as a listing walks them.
int CountEntries(const TStrW& folder)
{
    int count = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(folder + L"*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L".."))
            continue;
        ++count;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            count += CountEntries(folder + data.cFileName + L"\\");
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

TArray<TStrW> Subfolders(const TStrW& folder)
{
    TArray<TStrW> list;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(folder + L"*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return list;
    do {
        if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L".."))
            list.Add(folder + data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return list;
}

// body answers the seconds of its timed part, or a negative number when it failed.
template <class F>
double BestOfThree(F body)
{
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        const double elapsed = body();
        if (elapsed < 0)
            return elapsed;
        if (run == 0 || elapsed < best)
            best = elapsed;
    }
    return best;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: filemanager_bench <input folder> <scratch folder> <password>\n");
        return 2;
    }
    InstallShredEngine();   // closing shreds the working folder, as in the program
    const TStrW input = MakeBackslashPath(MakeSlashDirectoryPath(argv[1]));
    const TStrW scratch = MakeBackslashPath(MakeSlashDirectoryPath(argv[2]));
    const TStrW container = scratch + L"bench.zub";
    CPassword password;
    password.SetPassword(argv[3]);

    {
        CFileManCoreImpl core;
        int result = core.New();
        if (result != RESULT_SUCCESS)
            return Fail("new", result);
        TArray<TStrW> sources = Subfolders(input);
        double start = Now();
        if ((result = core.Add(sources, 1, 1)) != RESULT_SUCCESS)
            return Fail("add", result);
        printf("fm-add %.4f\n", Now() - start);
        core.SetContainerPath(container);
        if ((result = core.SetContainerPassword(password)) != RESULT_SUCCESS)
            return Fail("password", result);
        start = Now();
        if ((result = core.Save(1)) != RESULT_SUCCESS)
            return Fail("save", result);
        printf("fm-save %.4f\n", Now() - start);
        if ((result = core.Close(0, 0)) != RESULT_SUCCESS)
            return Fail("close", result);
    }

    int files = 0;
    double closing = -1;
    const double open = BestOfThree([&]() -> double {
        CFileManCoreImpl core;
        double start = Now();
        int result = core.Open(container, password);
        if (result != RESULT_SUCCESS)
            return -Fail("open", result);
        files = CountEntries(MakeBackslashPath(core.GetWorkFolder()));
        const double listed = Now() - start;
        // the close is not part of the listing; it is reported on its own
        start = Now();
        if ((result = core.Close(0, 0)) != RESULT_SUCCESS)
            return -Fail("close", result);
        const double closed = Now() - start;
        closing = closing < 0 || closed < closing ? closed : closing;
        return listed;
    });
    printf("fm-open %.4f\n", open);
    printf("fm-close %.4f\n", closing);

    int run = 0;
    CFileManCoreImpl core;
    int result = core.Open(container, password);
    if (result != RESULT_SUCCESS)
        return Fail("open", result);
    const double extract = BestOfThree([&]() -> double {
        wchar_t name[32];
        swprintf(name, 32, L"out%d\\", run++);
        const double start = Now();
        const int extracted = core.Extract(nullptr, scratch + name, 1);
        return extracted == RESULT_SUCCESS ? Now() - start : -Fail("extract", extracted);
    });
    printf("fm-extract %.4f\n", extract);
    (void)core.Close(0, 0);   // the numbers are out
    run = 0;
    const double floor = BestOfThree([&]() -> double {
        wchar_t name[32];
        swprintf(name, 32, L"floor%d\\", run++);
        const double start = Now();
        return Bench::BareCopy(MakeBackslashPath(input), MakeBackslashPath(scratch + name)) ? Now() - start
                                                                                    : -Fail("bare copy", 0);
    });
    printf("fm-floor %.4f\n", floor);
    printf("fm-files %d\n", files);
    printf("fm-size %llu\n", static_cast<unsigned long long>(GetFileSizeByPath(container)));
    return extract < 0 || open < 0 || floor < 0 ? 1 : 0;
}
