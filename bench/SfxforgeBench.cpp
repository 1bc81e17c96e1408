// The builder library writing a self-extracting program, for bench/run-sfxforge.sh, which
// compares it with concatenating the stub and the payload, and the program's extraction with
// 7-Zip's.
//   sfxforge_bench <source folder> <encrypted file> <program>   (the folder in "/" form with a final "/")
// Packs the folder with the suite's writer (AES, password "P", compressed) into the encrypted
// file, then builds the program from it three times. Prints "sfxforge-pack <seconds>" and
// "sfxforge-build <seconds>" (the best of the three builds).
#include "bench/BenchTiming.h"
#include "core/base/Result.h"
#include "core/files/FileObject.h"
#include "core/variants/VariantContainer.h"
#include "crypto/format/EncryptedFilePayload.h"
#include "crypto/format/EncryptedFileStream.h"
#include "crypto/keys/Password.h"
#include "sfx/builder/SelfExtractorBuilder.h"
#include <windows.h>
#include <cstdio>
#include <string>

using namespace Velmorak;
using Velmorak::Bench::Now;

namespace {

int Pack(const wchar_t* folder, const wchar_t* target)
{
    CVariantContainer files;
    int result = Encryption::BuildPayload(folder, files, nullptr);
    if (result != RESULT_SUCCESS)
        return result;
    CVariantContainer payload;
    payload.SetChild(200, files, true);
    CVariantContainer header;
    CPassword password;
    password.SetPassword(L"P");
    CONTAINERCONTEXT context;
    context.baseFolder = folder;
    Encryption::CQALTZUBDataContainer stream;
    result = stream.Open(CONTAINER_WRITING, target, password, &header, &context, 0, 1, 2);
    if (result == RESULT_SUCCESS)
        result = payload.Serialize(stream);
    const int closed = stream.Close();
    return result != RESULT_SUCCESS ? result : closed;
}

std::string Ansi(const wchar_t* text)
{
    char buffer[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof(buffer), nullptr, nullptr);
    return buffer;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        fprintf(stderr, "sfxforge_bench <source folder> <encrypted file> <program>\n");
        return 2;
    }
    double start = Now();
    const int packed = Pack(argv[1], argv[2]);
    if (packed != RESULT_SUCCESS) {
        fprintf(stderr, "packing failed: %d\n", packed);
        return 1;
    }
    printf("sfxforge-pack %.3f\n", Now() - start);
    const std::string input = Ansi(argv[2]), output = Ansi(argv[3]);
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        start = Now();
        const unsigned built = VelmorakSelfExtractorBuilder_Build(output.c_str(), input.c_str());
        const double seconds = Now() - start;
        if (built != 0) {
            fprintf(stderr, "building failed: %u\n", built);
            return 1;
        }
        best = seconds < best ? seconds : best;
    }
    printf("sfxforge-build %.3f\n", best);
    return 0;
}
