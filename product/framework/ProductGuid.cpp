// Name-based GUIDs.
#include "product/framework/ProductGuid.h"
#include "core/base/Wipe.h"
#include "core/text/Str.h"
#include "crypto/hashes/Hash.h"

namespace Velmorak {

GUID CreateGuidFromName(const wchar_t* name, int firstWord, int secondWord)
{
    TStrW upper(name ? name : L"");
    upper.MakeUpper();
    // the code units little-endian, whatever the build's byte order
    size_t units = size_t(upper.GetLength());
    CWipedBuffer<unsigned char> bytes(units * 2 + 1);
    for (size_t i = 0; i < units; ++i) {
        bytes.Get()[2 * i] = static_cast<unsigned char>(upper.GetBuffer()[i] & 0xFF);
        bytes.Get()[2 * i + 1] = static_cast<unsigned char>((upper.GetBuffer()[i] >> 8) & 0xFF);
    }
    Encryption::CHash hash(Encryption::kOidSha1);
    (void)hash.Compute(bytes.Get(), units * 2);  // always 0
    GUID guid = {};
    guid.Data2 = 0x5736;
    guid.Data3 = 0x4205;
    guid.Data4[0] = static_cast<unsigned char>(firstWord & 0xFF);
    guid.Data4[1] = static_cast<unsigned char>(secondWord & 0xFF);
    for (int i = 0; i < 6; ++i)
        guid.Data4[2 + i] = hash.GetDigestBytes()[i];
    return guid;
}

} // namespace Velmorak
