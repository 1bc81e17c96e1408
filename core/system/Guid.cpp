// GUID text and system error texts.
#include "core/system/Guid.h"
#include <objbase.h>
#include <rpc.h>

namespace Velmorak {

TStrW GuidToString(const GUID& guid, bool withBraces)
{
    RPC_CSTR text = nullptr;
    if (UuidToStringA(const_cast<GUID*>(&guid), &text) != RPC_S_OK || !text)
        return TStrW();
    TStrW result(reinterpret_cast<const char*>(text));
    RpcStringFreeA(&text);
    return withBraces ? L"{" + result + L"}" : result;
}

TStrW NewGuidString(bool withBraces)
{
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        return TStrW();
    return GuidToString(guid, withBraces);
}

TStrW GetSystemErrorText(DWORD code)
{
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0x400, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    TStrW result;
    if (n && text)
        result = text;
    if (text)
        LocalFree(text);
    return result;
}

} // namespace Velmorak
