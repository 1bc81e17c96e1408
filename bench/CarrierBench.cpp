// Timings of the carriers for bench/run-carriers.sh: F5 at the largest payload a JPEG takes,
// and 1 MB hidden in 100 MB BMP and WAV files. Prints "<name> <seconds> [<bytes>]" per line.
//   carrier_bench jpeg-cover <path> <width> <height>   writes the cover both sides use
//   carrier_bench f5 <cover> <work folder>
//   carrier_bench lsb <work folder> <carrier MB> <payload MB>
#include "core/files/Path.h"
#include "bench/BenchTiming.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "crypto/carriers/CarrierType.h"
#include "crypto/carriers/JpegCarrier.h"
#include "crypto/carriers/LsbKindCarriers.h"
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Velmorak;
using namespace Velmorak::CarrierTestFiles;
using namespace Velmorak::Encryption::Steganography;

using Velmorak::Bench::Now;

namespace {

const uint32_t kHeader = 24;

// Header parts, limits, payload in 64 KiB pieces: as the carrier container moves them, in the
// carrier's direction.
template <class CARRIER>
int Transfer(CARRIER& carrier, std::vector<uint8_t>& stream, uint32_t capacity)
{
    for (uint32_t i = 0; i < kHeader; i += 8) {
        if (int r = carrier.Transfer(stream.data() + i, 8))
            return r;
    }
    if (int r = carrier.SetPayloadLimits(capacity - kHeader, uint32_t(stream.size() - kHeader)))
        return r;
    for (size_t at = kHeader; at < stream.size(); at += 65536) {
        const uint32_t n = uint32_t(stream.size() - at < 65536 ? stream.size() - at : 65536);
        if (int r = carrier.Transfer(stream.data() + at, n))
            return r;
    }
    return carrier.Close();
}

int BenchF5(const wchar_t* cover, const wchar_t* folder)
{
    const TStrW work = MakeSlashDirectoryPath(folder) + L"f5-work.jpg";
    if (!CopyFileW(MakeBackslashPath(cover), MakeBackslashPath(work), FALSE))
        return 2;
    const uint32_t capacity = GetCarrierCapacity(work);
    if (capacity < 100)
        return 3;
    std::vector<uint8_t> stream = Noise(capacity - 52 + kHeader, 1);
    double start = Now();
    {
        CJPGCarrierDataContainer carrier;
        if (carrier.Open(1, work, L"bench password", nullptr) || Transfer(carrier, stream, capacity)) {
            fprintf(stderr, "F5 embedding failed\n");
            return 4;
        }
    }
    printf("f5-embed %.3f %u\n", Now() - start, unsigned(stream.size() - kHeader));
    std::vector<uint8_t> back(stream.size());
    start = Now();
    {
        CJPGCarrierDataContainer carrier;
        if (carrier.Open(2, work, L"bench password", nullptr) || Transfer(carrier, back, capacity) || back != stream) {
            fprintf(stderr, "F5 extraction failed\n");
            return 5;
        }
    }
    printf("f5-extract %.3f\n", Now() - start);
    DeleteFileW(MakeBackslashPath(work));
    return 0;
}

template <class CARRIER>
int BenchLsb(const char* name, const TStrW& path, const std::vector<uint8_t>& file, uint32_t payloadBytes)
{
    if (!WriteBytes(path, file))
        return 2;
    const uint32_t capacity = GetCarrierCapacity(path);
    std::vector<uint8_t> stream = Noise(payloadBytes + kHeader, 2);
    double start = Now();
    {
        CARRIER carrier;
        if (carrier.Open(1, path, nullptr) || Transfer(carrier, stream, capacity)) {
            fprintf(stderr, "%s embedding failed\n", name);
            return 4;
        }
    }
    printf("%s-embed %.3f %u\n", name, Now() - start, payloadBytes);
    std::vector<uint8_t> back(stream.size());
    start = Now();
    {
        CARRIER carrier;
        if (carrier.Open(2, path, nullptr) || Transfer(carrier, back, capacity) || back != stream) {
            fprintf(stderr, "%s extraction failed\n", name);
            return 5;
        }
    }
    printf("%s-extract %.3f\n", name, Now() - start);
    DeleteFileW(MakeBackslashPath(path));
    return 0;
}

int BenchLsbKinds(const wchar_t* folder, uint32_t carrierMB, uint32_t payloadMB)
{
    const TStrW base = MakeSlashDirectoryPath(folder);
    const uint32_t bytes = carrierMB << 20, payload = payloadMB << 20;
    int r = BenchLsb<CBMP24CarrierDataContainer>("bmp", base + L"bench.bmp", Bmp(bytes, 24), payload);
    if (r == 0)
        r = BenchLsb<CWAV16CarrierDataContainer>("wav", base + L"bench.wav", Wav(16, bytes - 44), payload);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    auto arg = [argv](int i) { return TStrW(argv[i]); };
    if (argc == 5 && strcmp(argv[1], "jpeg-cover") == 0)
        return WriteJpeg(arg(2), unsigned(atoi(argv[3])), unsigned(atoi(argv[4])), 90) ? 0 : 1;
    if (argc == 4 && strcmp(argv[1], "f5") == 0)
        return BenchF5(arg(2), arg(3));
    if (argc == 5 && strcmp(argv[1], "lsb") == 0)
        return BenchLsbKinds(arg(2), uint32_t(atoi(argv[3])), uint32_t(atoi(argv[4])));
    fprintf(stderr, "usage: carrier_bench jpeg-cover|f5|lsb ...\n");
    return 1;
}
