// Speed of the variant serialiser and of the compression stage. Prints one line per figure:
//   <name> <value> <unit>
// Usage: pipeline_bench <data file to write> [seconds per measurement]
// The data file receives the bytes the compression figures were measured on, so that
// bench/run-pipeline.sh can hand the very same bytes to gzip.
#include "core/streams/DataContainer.h"
#include "bench/BenchTiming.h"
#include "core/testing/TestMemoryContainer.h"
#include "core/variants/Variant.h"
#include "core/variants/VariantContainer.h"
#include "crypto/pipeline/CompressionDataContainer.h"
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <windows.h>

using namespace Velmorak;

using Velmorak::Bench::Now;

namespace {

const int kVariants = 100000;
const size_t kDataBytes = 32u << 20;

// A record-like mix: numbers, short texts in both widths, small byte blocks.
CVariantContainer MakeList()
{
    CVariantContainer list;
    CVariant v;
    wchar_t text[64];
    list.Children().SetSize(0, kVariants); // one block instead of a hundred growth steps
    for (int i = 0; i < kVariants; ++i) {
        uint16_t key = uint16_t(i);
        switch (i % 5) {
        case 0:
            v.SetDWORD(uint32_t(i) * 2654435761u);
            break;
        case 1:
            v.SetLong(-i);
            break;
        case 2:
            swprintf(text, 64, L"entry %d of the password list", i);
            v.SetString(text);
            break;
        case 3:
            v.SetStringA("https://www.example.com/login");
            break;
        default:
            v.SetBinary(&i, sizeof(i));
            break;
        }
        list.Children().Add(v.SetKey(key));
    }
    return list;
}

// Text with the statistics of documents (words from a small vocabulary) and, every 64 KiB, a
// stretch of noise such as an embedded picture would bring.
std::vector<unsigned char> MakeData()
{
    static const char* words[] = {"the ", "password ", "of ", "safe ", "encrypted ", "file ", "and ", "drive ",
                                  "for ", "user ", "Tavrix ", "data ", "in ", "is ", "to ", "with "};
    std::vector<unsigned char> data;
    data.reserve(kDataBytes);
    uint32_t state = 12345;
    while (data.size() < kDataBytes) {
        state = state * 1103515245u + 12345u;
        if ((data.size() & 0xFFFF) < 16 && data.size() > 0) {
            for (int i = 0; i < 4096 && data.size() < kDataBytes; ++i) {
                state = state * 1103515245u + 12345u;
                data.push_back(uint8_t(state >> 24));
            }
            continue;
        }
        for (const char* p = words[(state >> 16) & 15]; *p && data.size() < kDataBytes; ++p)
            data.push_back(uint8_t(*p));
    }
    return data;
}

void Report(const char* name, double value, const char* unit)
{
    printf("%s %.3f %s\n", name, value, unit);
    fflush(stdout);
}

void BenchVariants(double seconds)
{
    double start = Now();
    CVariantContainer list = MakeList();
    Report("variant-build-ms", (Now() - start) * 1000, "ms");
    CTestMemoryContainer stream;
    double write = Velmorak::Bench::SecondsPerRun(seconds, [&] {
        (void)stream.OpenWrite();
        (void)list.Serialize(stream);
    });
    Report("variant-serialise-ms", write * 1000, "ms");
    Report("variant-serialise-rate", kVariants / write / 1e6, "Mvariants/s");
    Report("variant-stream-bytes", double(stream.bytes.size()), "bytes");
    CVariantContainer back;
    double read = Velmorak::Bench::SecondsPerRun(seconds, [&] {
        (void)stream.OpenRead();
        (void)back.Serialize(stream);
    });
    Report("variant-parse-ms", read * 1000, "ms");
    Report("variant-parse-rate", kVariants / read / 1e6, "Mvariants/s");
    if (back.GetCount() != kVariants || CompareVariants(back, list) != 0) {
        fprintf(stderr, "round trip differs\n");
        exit(1);
    }
}

void BenchCompression(const std::vector<unsigned char>& data, uint8_t type, const char* name, double seconds)
{
    CTestMemoryContainer packed;
    Compression::CCompressionDataContainer stage;
    double pack = Velmorak::Bench::SecondsPerRun(seconds, [&] {
        (void)packed.OpenWrite();
        (void)stage.Open(&packed, type);
        (void)stage.Write(data.data(), uint32_t(data.size()));
        (void)stage.Close();
    });
    std::vector<unsigned char> back(data.size());
    double unpack = Velmorak::Bench::SecondsPerRun(seconds, [&] {
        (void)packed.OpenRead();
        (void)stage.Open(&packed, type);
        (void)stage.Read(back.data(), uint32_t(back.size()));
        (void)stage.Close();
    });
    if (back != data) {
        fprintf(stderr, "%s: round trip differs\n", name);
        exit(1);
    }
    char label[64];
    snprintf(label, sizeof(label), "%s-compress", name);
    Report(label, data.size() / pack / 1e6, "MB/s");
    snprintf(label, sizeof(label), "%s-decompress", name);
    Report(label, data.size() / unpack / 1e6, "MB/s");
    snprintf(label, sizeof(label), "%s-size", name);
    Report(label, double(packed.bytes.size()), "bytes");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: pipeline_bench <data file> [seconds]\n");
        return 2;
    }
    double seconds = argc > 2 ? atof(argv[2]) : 2.0;
    BenchVariants(seconds);
    std::vector<unsigned char> data = MakeData();
    FILE* out = fopen(argv[1], "wb");
    if (!out || fwrite(data.data(), 1, data.size(), out) != data.size() || fclose(out) != 0) {
        fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    Report("data-bytes", double(data.size()), "bytes");
    BenchCompression(data, Compression::COMPRESSION_ZLIB_FAST, "level3", seconds);
    BenchCompression(data, Compression::COMPRESSION_ZLIB_BEST, "level9", seconds);
    return 0;
}
