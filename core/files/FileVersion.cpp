// The version resource of a program file: its fixed block and the file version numbers.
#include "core/files/FileVersion.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include <cstring>
#include <cwchar>

namespace Velmorak {

int GetFixedFileInfo(const wchar_t* path, VS_FIXEDFILEINFO* block)
{
    TStrW system = MakeBackslashPath(path);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(system, &handle);
    if (!size)
        return RESULT_FILE_ERROR;
    CWipedBuffer<unsigned char> data{size_t(size)};
    if (!data.Get())
        return RESULT_MEMORY_LOW;
    void* fixed = nullptr;
    UINT fixedSize = 0;
    if (!GetFileVersionInfoW(system, 0, size, data.Get()) || !VerQueryValueW(data.Get(), L"\\", &fixed, &fixedSize) ||
        !fixed || fixedSize < sizeof(VS_FIXEDFILEINFO))
        return RESULT_ERROR;
    if (block)
        memcpy(block, fixed, sizeof(VS_FIXEDFILEINFO));
    return RESULT_SUCCESS;
}

int GetFileVersion(const wchar_t* path, int* major, int* minor, int* build, int* revision)
{
    int* outputs[] = {major, minor, build, revision};
    for (int* out : outputs) {
        if (out)
            *out = 0;
    }
    VS_FIXEDFILEINFO info;
    int result = GetFixedFileInfo(path, &info);
    if (result != RESULT_SUCCESS)
        return result;
    const int numbers[] = {int(HIWORD(info.dwFileVersionMS)), int(LOWORD(info.dwFileVersionMS)),
                           int(HIWORD(info.dwFileVersionLS)), int(LOWORD(info.dwFileVersionLS))};
    for (int i = 0; i < 4; ++i) {
        if (outputs[i])
            *outputs[i] = numbers[i];
    }
    return RESULT_SUCCESS;
}

TStrW FormatFileVersion(const wchar_t* path)
{
    int v[4];
    if (GetFileVersion(path, &v[0], &v[1], &v[2], &v[3]) != RESULT_SUCCESS)
        return TStrW();
    wchar_t text[48];
    swprintf(text, 48, L"%i.%i.%i.%i", v[0], v[1], v[2], v[3]);
    return TStrW(text);
}

} // namespace Velmorak
