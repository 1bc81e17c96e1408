// The stub's folder wipe.
#include "sfx/common/SfxWipe.h"
#include "sfx/common/SfxFiles.h"
#include "sfx/common/SfxHandle.h"
#include "sfx/common/SfxPath.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include <windows.h>
#include <wincrypt.h>
#include <algorithm>
#include <cstring>

namespace Velmorak {
namespace Sfx {

namespace {

const DWORD kPass = 65536;

// The system's cryptographic generator, opened once per wipe.
class CSystemRandom {
public:
    CSystemRandom()
    {
        if (!CryptAcquireContextA(&m_provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
            m_provider = 0;
    }
    ~CSystemRandom()
    {
        if (m_provider)
            CryptReleaseContext(m_provider, 0);
    }
    CSystemRandom(const CSystemRandom&) = delete;
    CSystemRandom& operator=(const CSystemRandom&) = delete;
    bool Fill(uint8_t* buffer, DWORD length) { return m_provider && CryptGenRandom(m_provider, length, buffer); }

private:
    HCRYPTPROV m_provider = 0;
};

struct WipeRun {
    CSystemRandom random;
    uint8_t* buffer = nullptr;
    int first = RESULT_SUCCESS;
    SfxProgressSink* progress = nullptr;
    unsigned long long total = 0;
    unsigned long long done = 0;

    void Fail(int result)
    {
        if (first == RESULT_SUCCESS)
            first = result;
    }
};

// A random name in the folder.
CSfxString RandomName(const CSfxString& folder, CSystemRandom& random)
{
    uint8_t bytes[6];
    if (!random.Fill(bytes, sizeof(bytes)))
        return CSfxString();
    CSfxString name;
    name.Format("%s~%02x%02x%02x%02x%02x%02x.tmp", folder.c_str(), bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                bytes[5]);
    return name;
}

// Moves the file or folder to a fresh random name in its folder and returns that name, or ""
// when it could not be moved. The move itself refuses a name that exists, so each new name is
// looked up once (under Wine each lookup of a missing name reads the whole folder).
CSfxString MoveToFreshName(const CSfxString& path, CSystemRandom& random)
{
    const CSfxString folder = GetFolder(path);
    const CSfxString system = ToWindowsPath(path);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const CSfxString fresh = RandomName(folder, random);
        if (fresh.IsEmpty())
            return CSfxString();
        if (MoveFileA(system, ToWindowsPath(fresh)))
            return fresh;
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return CSfxString();
    }
    return CSfxString();
}

// One pass of random bytes over the file, flushed; false when it could not be done.
bool Overwrite(HANDLE file, WipeRun& run)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size))
        return false;
    unsigned long long left = (unsigned long long)size.QuadPart;
    while (left) {
        const DWORD take = DWORD(std::min<unsigned long long>(left, kPass));
        DWORD put = 0;
        if (!run.random.Fill(run.buffer, take) || !WriteFile(file, run.buffer, take, &put, nullptr) || put != take)
            return false;
        left -= take;
        run.done += take;
        if (run.total)
            // a wipe once begun goes to its end: a half-wiped file would be worse than either
            (void)SendProgress(run.progress, SFX_PROGRESS_POSITION,
                               Percent((unsigned long)std::min<unsigned long long>(run.done, 0xFFFFFFFFu),
                                       (unsigned long)std::min<unsigned long long>(run.total, 0xFFFFFFFFu), true));
    }
    return FlushFileBuffers(file) != 0;
}

void WipeFile(const CSfxString& path, DWORD attributes, WipeRun& run)
{
    const CSfxString system = ToWindowsPath(path);
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN))
        SetFileAttributesA(system, FILE_ATTRIBUTE_NORMAL);
    bool linked = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!linked) {
        // never through a link: a reparse point is opened as itself
        const CSfxHandle file(CreateFileA(system, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_WRITE_THROUGH, nullptr));
        if (!file) {
            run.Fail(RESULT_FILE_OPEN_ERROR);
        } else {
            BY_HANDLE_FILE_INFORMATION info;
            // a file with further hard links keeps its data for the other names
            linked = GetFileInformationByHandle(file.Get(), &info) && info.nNumberOfLinks > 1;
            if (!linked && !Overwrite(file.Get(), run))
                run.Fail(RESULT_FILE_WRITE_ERROR);
        }
    }
    CSfxString target = path;
    if (!linked) {
        const CSfxString fresh = MoveToFreshName(path, run.random);
        if (!fresh.IsEmpty())
            target = fresh;
    }
    if (!DeleteFileA(ToWindowsPath(target)))
        run.Fail(RESULT_FILE_DELETE_ERROR);
}

void WipeBelow(const CSfxString& folder, WipeRun& run)
{
    ForEachEntry(folder, [&](const WIN32_FIND_DATAA& found) {
        const CSfxString path = folder + found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            WipeFile(path, found.dwFileAttributes, run);
            return true;
        }
        SetFileAttributesA(ToWindowsPath(path), FILE_ATTRIBUTE_NORMAL);
        // a linked folder is removed as the link; what it points to stays untouched
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            WipeBelow(path + "/", run);
        if (!RemoveDirectoryA(ToWindowsPath(path)))
            run.Fail(RESULT_DIRECTORY_DELETE_ERROR);
        return true;
    });
}

void SumSizes(const CSfxString& folder, unsigned long long& total)
{
    ForEachEntry(folder, [&](const WIN32_FIND_DATAA& found) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            total += (unsigned long long)found.nFileSizeHigh << 32 | found.nFileSizeLow;
        else if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            SumSizes(folder + found.cFileName + "/", total);
        return true;
    });
}

} // namespace

int SecureDeleteFolder(const char* folder, uint8_t scheme, SfxProgressSink* progress, int keepFolder)
{
    (void)scheme;   // the stub carries scheme 0 only
    const CSfxString root = AddTrailingSlash(ToInternalPath(folder));
    if (!DirectoryExists(root))
        return RESULT_DIRECTORY_NOTFOUND;
    WipeRun run;
    run.progress = progress;
    run.buffer = static_cast<uint8_t*>(SfxAlloc(kPass));
    if (!run.buffer)
        return RESULT_MEMORY_LOW;
    CSfxProgressScope scope(progress);
    SumSizes(root, run.total);
    WipeBelow(root, run);
    WipeMemory(run.buffer, kPass);
    SfxFree(run.buffer);
    if (keepFolder == 1)
        return run.first;
    const CSfxString bare = StripTrailingSlash(root);
    if (!SetFileAttributesA(ToWindowsPath(bare), FILE_ATTRIBUTE_NORMAL))
        return run.first != RESULT_SUCCESS ? run.first : RESULT_DIRECTORY_INVALID;
    const CSfxString fresh = MoveToFreshName(bare, run.random);
    if (fresh.IsEmpty())
        return run.first != RESULT_SUCCESS ? run.first : RESULT_DIRECTORY_RENAME_ERROR;
    // whatever the wipe could not remove goes with the folder
    const int removed = DeleteFolder(fresh + "/");
    if (removed != RESULT_SUCCESS && run.first == RESULT_SUCCESS)
        return RESULT_DIRECTORY_DELETE_ERROR;
    (void)scope.SetPosition(100);   // the wipe is done: a cancel now has nothing to stop
    return run.first;
}

} // namespace Sfx
} // namespace Velmorak
