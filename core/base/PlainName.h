// The rules for one file or folder name that arrives from outside (an encrypted file's entry):
// shared by the suite's reader (core/files) and the self-extractor's stub (sfx/), which carries
// no framework and so includes this header alone.
#pragma once
#include <cwchar>

namespace Velmorak {

// True for a name that Windows opens as a device in any folder: CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, COM0-9 and LPT0-9 (also with the superscript digits 1 to 3), in any case, with any
// extension and with blanks before the first dot. Only the first length characters count.
inline bool IsReservedDeviceName(const wchar_t* name, int length)
{
    if (!name || length <= 0)
        return false;
    // Windows reads the part before the first dot, without the spaces that end it.
    int base = 0;
    while (base < length && name[base] != L'.')
        ++base;
    while (base > 0 && name[base - 1] == L' ')
        --base;
    wchar_t upper[8];
    if (base < 3 || base > 7)
        return false;
    for (int i = 0; i < base; ++i)
        upper[i] = (name[i] >= L'a' && name[i] <= L'z') ? wchar_t(name[i] - L'a' + L'A') : name[i];
    upper[base] = 0;
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices)
        if (!wcscmp(upper, device))
            return true;
    if (base != 4 || (wcsncmp(upper, L"COM", 3) && wcsncmp(upper, L"LPT", 3)))
        return false;
    const wchar_t digit = upper[3];
    return (digit >= L'0' && digit <= L'9') || digit == 0x00B9 || digit == 0x00B2 || digit == 0x00B3;
}

// One folder or file name as Windows keeps it: no separators, drive colons, wildcards or
// control characters, not "." or "..", no final dot or blank (Windows drops those, so the name
// on disk would differ from the recorded one), and no device name, which would open the device
// instead of a file.
inline bool IsPlainNameForm(const wchar_t* name, int length)
{
    if (!name || length <= 0)
        return false;
    if ((length == 1 && name[0] == L'.') || (length == 2 && name[0] == L'.' && name[1] == L'.'))
        return false;
    for (int i = 0; i < length; ++i)
        if (name[i] < 0x20 || wcschr(L"/\\:*?\"<>|", name[i]))
            return false;
    if (name[length - 1] == L'.' || name[length - 1] == L' ')
        return false;
    return !IsReservedDeviceName(name, length);
}

} // namespace Velmorak
