// Times the password generator and the password hash for bench/run-passwords.sh: 100,000
// passwords of 20 characters from the random pool, and the hashed form of each. The passwords,
// each followed by the hash's suffix, are written one per line to the file named on the command
// line, so that the script can hash the same bytes with sha256sum.
#include "bench/BenchTiming.h"
#include "core/variants/Variant.h"
#include "crypto/keys/PasswordHash.h"
#include "crypto/keys/RandomPool.h"
#include "passwords/generator/PasswordGenerator.h"
#include <cstdio>
#include <vector>

using namespace Velmorak;

int wmain(int argc, wchar_t** argv)
{
    const int count = 100000;
    CGeneratePasswordOptions options;
    options.length = 20;
    std::vector<TStrW> passwords;
    passwords.reserve(count);
    double start = Bench::Now();
    for (int i = 0; i < count; ++i)
        passwords.push_back(GeneratePassword(options, GetRandomData(20)));
    const double generate = Bench::Now() - start;

    start = Bench::Now();
    unsigned checksum = 0;
    for (const TStrW& password : passwords)
        checksum += HashPasswordText(password).GetBuffer()[0];
    const double hash = Bench::Now() - start;

    if (argc > 1) {
        FILE* out = _wfopen(argv[1], L"wb");
        if (!out)
            return 1;
        for (const TStrW& password : passwords) {
            const TStrA bytes = (password + L"VELMORAK").ToUTF8();
            fwrite(bytes.GetBuffer(), 1, size_t(bytes.GetLength()), out);
            fputc('\n', out);
        }
        fclose(out);
    }
    printf("generate %d %.6f\n", count, generate);
    printf("hash %d %.6f %u\n", count, hash, checksum);
    return 0;
}
