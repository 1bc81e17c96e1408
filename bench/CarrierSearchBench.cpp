// The carrier search over a tree of files (24-bit bitmaps, 16-bit waves, JPEGs and other files),
// timed as files examined per second; bench/run-carriersearch.sh compares it with find over the
// same tree and name patterns.
//   carriersearch_bench make <folder> <files>       writes the tree
//   carriersearch_bench search <folder> [runs]      searches it, 3000 bytes to hide
// "search" prints "cs-examined", "cs-found", "cs-ms" (best of the runs) and "cs-rate" (files
// per second).
#include "bench/BenchTiming.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "features/filemanager/search/CarrierSearch.h"
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;
namespace Files = Velmorak::CarrierTestFiles;

namespace {

class CCountingSearch : public CCarrierSearch {
public:
    int m_carriers = 0;

protected:
    void OnCarrierFound(const wchar_t*) override { ++m_carriers; }
};

// One file in eight is a bitmap that fits, one a bitmap that does not, one a wave, one a JPEG,
// one a ".jpg"; the rest are other files. Twenty folders, and the two that the search skips.
int MakeTree(const std::wstring& root, int files)
{
    CreateDirectoryW(root.c_str(), nullptr);
    const std::vector<uint8_t> fits = Files::Bmp(64 + (9000 + 31) * 8, 24);
    const std::vector<uint8_t> small = Files::Bmp(64 + (500 + 31) * 8, 24);
    const std::vector<uint8_t> sound = Files::Wav(16, 120000);
    const std::vector<uint8_t> text(2000, 't');
    const std::wstring jpeg = root + L"\\template.jpeg";
    if (!Files::WriteJpeg(jpeg.c_str(), 320, 240))
        return 1;
    for (const wchar_t* skipped : {L"\\Recycler", L"\\QALT_bench"})
        CreateDirectoryW((root + skipped).c_str(), nullptr);
    for (int i = 0; i < files; ++i) {
        const std::wstring folder = root + L"\\d" + std::to_wstring(i % 20);
        CreateDirectoryW(folder.c_str(), nullptr);
        const std::wstring base = folder + L"\\f" + std::to_wstring(i);
        bool written = true;
        switch (i % 8) {
        case 0: written = Files::WriteBytes((base + L".bmp").c_str(), fits); break;
        case 1: written = Files::WriteBytes((base + L".bmp").c_str(), small); break;
        case 2: written = Files::WriteBytes((base + L".wav").c_str(), sound); break;
        case 3: written = CopyFileW(jpeg.c_str(), (base + L".jpeg").c_str(), FALSE) != FALSE; break;
        case 4: written = CopyFileW(jpeg.c_str(), (base + L".jpg").c_str(), FALSE) != FALSE; break;
        default: written = Files::WriteBytes((base + L".txt").c_str(), text); break;
        }
        if (!written)
            return 1;
    }
    return 0;
}

int Search(const std::wstring& root, int runs)
{
    TArray<TStrW> roots;
    roots.Add(TStrW(root.c_str()));
    const TArray<TStrW> exclusions = MakeSearchExclusions(nullptr);
    int examined = 0;
    int found = 0;
    const double ms = Bench::BestMilliseconds(runs, [&] {
        CCountingSearch search;
        search.Prepare(3000, true, true);
        (void)search.Run(roots, 1, exclusions);
        examined = search.GetExaminedCount();
        found = search.m_carriers;
    });
    wprintf(L"cs-examined %d\ncs-found %d\ncs-ms %.1f\ncs-rate %.0f\n", examined, found, ms,
            ms > 0 ? examined * 1000.0 / ms : 0.0);
    return examined > 0 ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc >= 4 && !wcscmp(argv[1], L"make"))
        return MakeTree(argv[2], std::max(1, _wtoi(argv[3])));
    if (argc >= 3 && !wcscmp(argv[1], L"search"))
        return Search(argv[2], argc > 3 ? std::max(1, _wtoi(argv[3])) : 3);
    fwprintf(stderr, L"carriersearch_bench make <folder> <files> | search <folder> [runs]\n");
    return 2;
}
