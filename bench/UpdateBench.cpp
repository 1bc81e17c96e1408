// The downloader and the update check's round trip against the local web server that
// bench/run-update.sh starts (which times curl on the same files).
//
//   update_bench <host:port> <folder> <public key file> [runs]
//     prints "download <bytes> <seconds>" for /file/big.bin and "check <runs> <ms per check>"
//     for the information file, its signature, the signature check and the reading of its keys
#include "bench/BenchTiming.h"
#include "core/files/IniFile.h"
#include "features/update/check/UpdateSignature.h"
#include "features/update/download/Download.h"
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Velmorak;

namespace {

std::string ReadFileBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: update_bench <host:port> <folder> <public key file> [runs]\n");
        return 2;
    }
    const std::wstring host = argv[1], folder = argv[2];
    const std::string keyText = ReadFileBytes(argv[3]);
    const std::wstring key(keyText.begin(), keyText.end());
    const int runs = argc > 4 ? _wtoi(argv[4]) : 20;

    CDownload download;
    double start = Bench::Now();
    int result = download.Download((L"http://" + host + L"/file/big.bin").c_str(), (folder + L"\\big.bin").c_str());
    const double seconds = Bench::Now() - start;
    if (result != 0) {
        fprintf(stderr, "download failed: %d\n", result);
        return 1;
    }
    printf("download %u %.3f\n", download.GetState()->done, seconds);
    DeleteFileW((folder + L"\\big.bin").c_str());

    const std::wstring info = folder + L"\\info.ini", signature = folder + L"\\info.sig";
    const std::wstring address = L"http://" + host + L"/?area=updateinfo&updateinfoversion=1";
    int verified = 0;
    const double ms = Bench::BestMilliseconds(1, [&] {
        for (int i = 0; i < runs; ++i) {
            CDownload file, sig;
            if (file.Download(address.c_str(), info.c_str()) != 0 ||
                sig.Download((address + L"&updateinfosig=1").c_str(), signature.c_str()) != 0)
                continue;
            if (!VerifyUpdateSignature(ReadFileBytes(info), ReadFileBytes(signature), key.c_str()))
                continue;
            CIniFile ini(info.c_str());
            verified += _wtoi(ini.GetString(L"UpdateInfo", L"Result", L"1")) == 0 &&
                        !ini.GetString(L"UpdateInfo", L"ProductVersion").IsEmpty();
        }
    });
    if (verified != runs) {
        fprintf(stderr, "only %d of %d checks verified\n", verified, runs);
        return 1;
    }
    printf("check %d %.3f\n", runs, ms / runs);
    return 0;
}
