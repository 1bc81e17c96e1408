// String-table lookups and icon loads from a zip resource archive made on the spot.
// Prints "<name> <operations per second>" per line.
#include "core/resources/Language.h"
#include "bench/BenchTiming.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "core/testing/TestImages.h"
#include "core/testing/TestZip.h"
#include "core/resources/ZipResources.h"
#include <windows.h>
#include <cstdio>
#include <string>

using namespace Velmorak;

using Velmorak::Bench::Now;

namespace {

std::wstring MakeFolder()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"resource_bench_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\";
}

} // namespace

int main()
{
    const int ids = 2000, lookups = 10000, icons = 1000;
    std::string table;
    for (int i = 0; i < ids; ++i)
        table += "IDS_BENCH_" + std::to_string(i) + "\r\nText number " + std::to_string(i) + " with an\\nescape\r\n";
    std::wstring folder = MakeFolder();
    std::wstring archive = folder + L"bench.res";
    WriteTestFile(archive.c_str(), MakeTestZip({{"res/TEXTSTRINGTABLE/EN_BENCH.txt", table, true},
                                                {"res/ICON/IDI_BENCH.ico", MakeTestIcon(32, 0xFF2060A0), true}}));
    TStrW slashFolder = TStrW(folder.c_str()).Replace(L'\\', L'/');
    (void)SetCurrentLanguage(L"EN");
    {
        CZipResources archives(slashFolder);
        CStringTable strings(archives, slashFolder);
        double start = Now();
        TStrW first = strings.Lookup(L"IDS_BENCH_0");
        double load = Now() - start;
        std::vector<std::wstring> keys;
        for (int i = 0; i < lookups; ++i)
            keys.push_back(L"IDS_BENCH_" + std::to_wstring((i * 7919) % ids));
        size_t characters = 0;
        start = Now();
        for (int i = 0; i < lookups; ++i)
            characters += size_t(strings.Lookup(keys[size_t(i)].c_str()).GetLength());
        double elapsed = Now() - start;
        printf("string-table-load-%d-ids-ms %.2f\n", ids, load * 1000);
        printf("string-table-lookups-per-second %.0f (%d lookups in %.1f ms, %u characters)\n", lookups / elapsed,
               lookups, elapsed * 1000, unsigned(characters));

        Zuli::CResourceProviderWin32 provider(GetModuleHandleW(nullptr), archives, slashFolder);
        int loaded = 0;
        start = Now();
        for (int i = 0; i < icons; ++i) {
            HICON icon = provider.LoadIconSmall(L"IDI_BENCH");
            loaded += icon != nullptr;
            DestroyIcon(icon);
        }
        elapsed = Now() - start;
        printf("icon-loads-per-second %.0f (%d of %d loaded in %.1f ms)\n", icons / elapsed, loaded, icons,
               elapsed * 1000);
    }
    DeleteFileW(archive.c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
