// Replacing a carrier file by its rewritten copy.
#include "crypto/carriers/CarrierReplace.h"
#include "core/files/File.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include <cwchar>
#include <new>
#include <vector>
#include <windows.h>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

namespace {
const int kNameAttempts = 100;
const uint32_t kCopyBlock = 1 << 20;
const uint64_t kToTheEnd = ~uint64_t(0);
}

bool CopyFileBytes(CFile& from, CFile& to, uint64_t bytes)
{
    std::vector<uint8_t> block;
    try {
        block.resize(kCopyBlock);
    } catch (const std::bad_alloc&) {
        return false;
    }
    while (bytes) {
        const DWORD want = DWORD(bytes < kCopyBlock ? bytes : kCopyBlock);
        DWORD got = 0, put = 0;
        if (!from.Read(block.data(), want, &got, nullptr))
            return false;
        if (got == 0)
            return bytes == kToTheEnd;
        if (!to.Write(block.data(), got, &put, nullptr) || put != got)
            return false;
        if (bytes != kToTheEnd)
            bytes -= got;
    }
    return true;
}

int CreateCarrierSibling(const wchar_t* carrierPath, CFile& file, TStrW& siblingPath)
{
    static LONG serial = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        wchar_t suffix[48];
        swprintf(suffix, 48, L".%lx%lx.tmp", GetCurrentProcessId(), InterlockedIncrement(&serial));
        const TStrW candidate = TStrW(carrierPath) + suffix;
        if (file.Open(candidate, FILE_OPEN_READ | FILE_OPEN_WRITE | FILE_OPEN_CREATE_NEW)) {
            siblingPath = candidate;
            return RESULT_SUCCESS;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return RESULT_FILE_CREATE_ERROR;
}

int CopyToCarrierSibling(const wchar_t* carrierPath, const wchar_t* sourcePath, TStrW& siblingPath)
{
    CFile source, sibling;
    if (!source.Open(sourcePath, FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_OPEN_EXISTING))
        return RESULT_FILE_COPY_ERROR;
    const int created = CreateCarrierSibling(carrierPath, sibling, siblingPath);
    if (created != RESULT_SUCCESS)
        return created;
    const bool copied = CopyFileBytes(source, sibling, kToTheEnd) && FlushFileBuffers(sibling.Handle());
    if (sibling.Close() && copied)
        return RESULT_SUCCESS;
    DeleteFileW(MakeBackslashPath(siblingPath));
    siblingPath.Empty();
    return RESULT_FILE_COPY_ERROR;
}

int ReplaceCarrierFile(const wchar_t* carrierPath, const wchar_t* siblingPath)
{
    const TStrW carrier = MakeBackslashPath(carrierPath), sibling = MakeBackslashPath(siblingPath);
    // ReplaceFile keeps the replaced file's attributes, creation time and security
    if (ReplaceFileW(carrier, sibling, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return RESULT_SUCCESS;
    return RESULT_FILE_RENAME_ERROR;
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
