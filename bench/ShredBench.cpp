// Speed of the secure-deletion engine for bench/run-shred.sh: one file shredded with a scheme,
// and the generator of the random passes.
//   shred_bench.exe file <path> <mode>   prints "seconds <s>" (the file is gone afterwards)
//   shred_bench.exe random <MiB>         prints "bytes_per_second <n>"
#include "BenchTiming.h"
#include "features/shredder/ShredEngine.h"
#include "features/shredder/ShredRandom.h"
#include "core/base/Result.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

using namespace Velmorak;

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
    fprintf(stderr, "usage: shred_bench file <path> <mode> | random <MiB>\n");
    return 2;
}
