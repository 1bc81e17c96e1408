// Time of writing one large file into an encrypted file (".zub") and of reading it back, for
// bench/run-zub.sh. Prints "zub-write <seconds>" and "zub-read <seconds>".
//   zub_bench <input file> <scratch folder>      (paths in Windows form)
#include "core/streams/DataContainer.h"
#include "bench/BenchTiming.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "crypto/format/EncryptedFile.h"
#include "crypto/fileops/FileCopy.h"
#include <windows.h>
#include <cstdio>

using namespace Velmorak;
using namespace Velmorak::Encryption;

using Velmorak::Bench::Now;

namespace {

int Fail(const char* step, int result)
{
    fprintf(stderr, "%s failed: %d\n", step, result);
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        fprintf(stderr, "zub_bench <input file> <scratch folder>\n");
        return 2;
    }
    const TStrW input = MakeSlashPath(argv[1]);
    const TStrW scratch = MakeSlashDirectoryPath(argv[2]);
    const TStrW target = scratch + L"bench.zub";
    CPassword password;
    password.SetPassword(L"benchmark password");

    QALT writer;
    int result = writer.Open(L"");
    if (result == RESULT_SUCCESS)
        result = CopyFileWithProgress(nullptr, input, writer.GetWorkFolder(), 0, 0, 0);
    if (result != RESULT_SUCCESS)
        return Fail("preparing the working folder", result);
    double start = Now();
    result = writer.Write(target, password, nullptr);
    const double writeSeconds = Now() - start;
    if (result != RESULT_SUCCESS)
        return Fail("write", result);
    (void)writer.Close(nullptr);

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
    const uint64_t back = GetFileSizeByPath(reader.GetWorkFolder() + GetFileNameComponent(input));
    (void)reader.Close(nullptr);
    if (back != GetFileSizeByPath(input))
        return Fail("comparing sizes", RESULT_ERROR);

    printf("zub-write %.3f\nzub-read %.3f\nzub-size %llu\n", writeSeconds, readSeconds,
           (unsigned long long)GetFileSizeByPath(target));
    DeleteFileW(MakeBackslashPath(target));
    return 0;
}
