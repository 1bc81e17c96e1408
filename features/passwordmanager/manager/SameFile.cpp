// Whether two paths name the same file, and whether two files hold the same bytes.
#include "features/passwordmanager/manager/SameFile.h"
#include "core/base/Wipe.h"
#include "core/files/Path.h"
#include "core/system/KernelHandle.h"
#include <windows.h>
#include <cstring>

namespace Velmorak {
namespace PasswordManager {

namespace {

HANDLE OpenShared(const wchar_t* path, DWORD access)
{
    return CreateFileW(MakeBackslashPath(path), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool ReadWhole(HANDLE file, unsigned char* buffer, DWORD size, DWORD& got)
{
    got = 0;
    while (got < size) {
        DWORD read = 0;
        if (!ReadFile(file, buffer + got, size - got, &read, nullptr))
            return false;
        if (!read)
            break;
        got += read;
    }
    return true;
}

} // namespace

TStrW CanonicalPath(const wchar_t* path)
{
    if (!path || !*path)
        return TStrW();
    const TStrW native = MakeBackslashPath(path);
    DWORD length = GetFullPathNameW(native, 0, nullptr, nullptr);
    TStrW full;
    if (length) {
        wchar_t* buffer = full.GetBuffer(int(length));
        if (!buffer || !GetFullPathNameW(native, length, buffer, nullptr))
            full = native;
    } else {
        full = native;
    }
    const int count = full.GetLength();
    if (count)
        CharLowerBuffW(full.GetBuffer(count), DWORD(count));
    return full;
}

bool IsSameFile(const wchar_t* a, const wchar_t* b)
{
    const TStrW left = CanonicalPath(a), right = CanonicalPath(b);
    if (!left.IsEmpty() && left == right)
        return true;
    CKernelHandle first(OpenShared(a, 0)), second(OpenShared(b, 0));
    if (!first || !second)
        return false;
    BY_HANDLE_FILE_INFORMATION one, two;
    if (!GetFileInformationByHandle(first.Get(), &one) || !GetFileInformationByHandle(second.Get(), &two))
        return false;
    return one.dwVolumeSerialNumber == two.dwVolumeSerialNumber && one.nFileIndexHigh == two.nFileIndexHigh &&
           one.nFileIndexLow == two.nFileIndexLow;
}

bool HaveSameContent(const wchar_t* a, const wchar_t* b)
{
    CKernelHandle first(OpenShared(a, GENERIC_READ)), second(OpenShared(b, GENERIC_READ));
    if (!first || !second)
        return false;
    const DWORD chunk = 65536;
    // the database is encrypted, but what passes through here is still nobody else's business
    CWipedBuffer<unsigned char> one(chunk), two(chunk);
    if (!one.Get() || !two.Get())
        return false;
    for (;;) {
        DWORD gotOne = 0, gotTwo = 0;
        if (!ReadWhole(first.Get(), one.Get(), chunk, gotOne) || !ReadWhole(second.Get(), two.Get(), chunk, gotTwo))
            return false;
        if (gotOne != gotTwo || memcmp(one.Get(), two.Get(), gotOne) != 0)
            return false;
        if (gotOne < chunk)
            return true;
    }
}

bool IsInsideFolder(const wchar_t* path, const wchar_t* folder)
{
    TStrW base = CanonicalPath(folder);
    const TStrW full = CanonicalPath(path);
    if (base.IsEmpty() || full.IsEmpty())
        return false;
    if (base.GetBuffer()[base.GetLength() - 1] != L'\\')
        base += L"\\";
    return full.StartsWith(base);
}

} // namespace PasswordManager
} // namespace Velmorak
