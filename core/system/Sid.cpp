// SidToText: "S-" revision, authority, then each sub-authority.
#include "core/system/Sid.h"
#include <cwchar>

namespace Velmorak {

bool SidToText(PSID sid, wchar_t* buffer, DWORD* size)
{
    if (!sid || !size || !IsValidSid(sid))
        return false;
    const DWORD count = *GetSidSubAuthorityCount(sid);
    // room for the longest authority and ten digits per sub-authority, with margin
    const DWORD required = (28 + 12 * count) * sizeof(wchar_t);
    if (*size < required || !buffer) {
        *size = required;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    const size_t capacity = *size / sizeof(wchar_t);
    int n = _snwprintf(buffer, capacity, L"S-%lu-", DWORD(SID_REVISION));
    const SID_IDENTIFIER_AUTHORITY* authority = GetSidIdentifierAuthority(sid);
    const BYTE* v = authority->Value;
    if (v[0] == 0 && v[1] == 0) {
        DWORD number = DWORD(v[2]) << 24 | DWORD(v[3]) << 16 | DWORD(v[4]) << 8 | DWORD(v[5]);
        n += _snwprintf(buffer + n, capacity - n, L"%lu", number);
    } else {
        n += _snwprintf(buffer + n, capacity - n, L"0x%02hx%02hx%02hx%02hx%02hx%02hx",
                        USHORT(v[0]), USHORT(v[1]), USHORT(v[2]), USHORT(v[3]), USHORT(v[4]), USHORT(v[5]));
    }
    for (DWORD i = 0; i < count; ++i)
        n += _snwprintf(buffer + n, capacity - n, L"-%lu", *GetSidSubAuthority(sid, i));
    *size = DWORD(n);
    return true;
}

} // namespace Velmorak
