// Throughput of the suite's ciphers and hashes on 16 KiB buffers, the size openssl speed uses
// for its largest block. Prints "<name> <bytes per second>" per line for bench/run-crypto.sh.
//   crypto_bench [seconds per measurement] [--portable]
#include "crypto/ciphers/Aes.h"
#include "bench/BenchTiming.h"
#include "crypto/ciphers/Blowfish.h"
#include "crypto/base/CpuFeatures.h"
#include "crypto/primitives/Sha1.h"
#include "crypto/hashes/Sha256.h"
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using namespace Velmorak::Encryption;

using Velmorak::Bench::Now;

namespace {

const size_t kBufferBytes = 16384;

// Runs the operation over the buffer until the time is up; best of three runs, so a scheduler
// hiccup does not decide the result.
double Measure(double seconds, const std::function<void()>& operation)
{
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        const double start = Now();
        double elapsed = 0;
        unsigned long long calls = 0;
        do {
            for (int i = 0; i < 64; ++i)
                operation();
            calls += 64;
            elapsed = Now() - start;
        } while (elapsed < seconds / 3);
        const double rate = double(calls) * kBufferBytes / elapsed;
        if (rate > best)
            best = rate;
    }
    return best;
}

void Report(const char* name, double rate)
{
    printf("%s %.0f\n", name, rate);
    fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 3.0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--portable") == 0)
            AllowCpuAcceleration(false);
        else
            seconds = atof(argv[i]);
    }
    std::vector<uint8_t> buffer(kBufferBytes);
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = uint8_t(i * 131 + 7);
    uint8_t* data = buffer.data();
    const uint8_t key[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6, 0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
    uint8_t iv[16] = {};

    CAes aesEncrypt, aesDecrypt;
    if (!aesEncrypt.SetKey(key, 16, false) || !aesDecrypt.SetKey(key, 16, true))
        return 1;
    Report("aes-128-cbc-encrypt", Measure(seconds, [&] { aesEncrypt.EncryptCbc(data, kBufferBytes, iv); }));
    Report("aes-128-cbc-decrypt", Measure(seconds, [&] { aesDecrypt.DecryptCbc(data, kBufferBytes, iv); }));

    CBlowfish blowfish;
    if (!blowfish.SetKey(key, 16))
        return 1;
    Report("bf-cbc-encrypt", Measure(seconds, [&] { blowfish.EncryptCbc(data, kBufferBytes, iv); }));
    Report("bf-cbc-decrypt", Measure(seconds, [&] { blowfish.DecryptCbc(data, kBufferBytes, iv); }));

    uint8_t digest[32];
    Report("sha1", Measure(seconds, [&] { CSha1::Digest(data, kBufferBytes, digest); }));
    Report("sha256", Measure(seconds, [&] { CSha256::Digest(data, kBufferBytes, digest); }));
    return 0;
}
