// CHash: SHA-1 and SHA-256 chosen by the text of their ASN.1 object identifier.
#include "crypto/hashes/Hash.h"
#include "core/variants/Variant.h"
#include "crypto/hashes/KeyDerivation.h"
#include <cwchar>

namespace Velmorak {
namespace Encryption {

const wchar_t kOidSha1[] = L"1.3.14.3.2.26";
const wchar_t kOidSha256[] = L"2.16.840.1.101.3.4.2.1";

namespace {

uint32_t DigestLengthOf(const wchar_t* identifier)
{
    if (!identifier)
        return 0;
    if (wcscmp(identifier, kOidSha1) == 0)
        return CSha1::kDigestSize;
    if (wcscmp(identifier, kOidSha256) == 0)
        return CSha256::kDigestSize;
    return 0;
}

} // namespace

CHash::CHash(TStrW identifier)
    : m_identifier(identifier), m_digestLength(DigestLengthOf(identifier)), m_digest(m_digestLength)
{
    identifier.Empty();
}

CHash::~CHash()
{
    m_digest.Release();
    m_identifier.Empty();
}

int CHash::Compute(const void* bytes, size_t length)
{
    if (!m_digestLength)
        return 0;
    CHashContext context;
    Begin(context);
    Update(context, bytes, length);
    Finish(context);
    return 0;
}

int CHash::HashString(const wchar_t* text, int textForm)
{
    TStrA bytes = TextFormBytes(text, textForm);
    return Compute(bytes.GetBuffer(), size_t(bytes.GetLength()));
}

int CHash::ComputeText(const wchar_t* text, int narrow)
{
    const TStrW wide(text ? text : L"");
    const TStrA bytes = narrow ? TStrA(wide) : wide.ToUTF8();
    return Compute(bytes.GetBuffer(), size_t(bytes.GetLength()));
}

CVariant CHash::GetDigest() const
{
    CVariant digest;
    if (m_digestLength)
        digest.SetBinary(m_digest.Get(), int(m_digestLength));
    return digest;
}

CVariant CHash::HashBuffer(const void* bytes, size_t length, const wchar_t* identifier)
{
    CHash hash{TStrW(identifier)};
    (void)hash.Compute(bytes, length); // always 0
    return hash.GetDigest();
}

void CHash::Begin(CHashContext& context) const
{
    if (IsSha256())
        context.sha256.Init();
    else
        context.sha1.Init();
}

void CHash::Update(CHashContext& context, const void* bytes, size_t length) const
{
    if (!bytes || !length)
        return;
    if (IsSha256())
        context.sha256.Update(bytes, length);
    else
        context.sha1.Update(bytes, length);
}

void CHash::Finish(CHashContext& context)
{
    if (IsSha256()) {
        context.sha256.Final(m_digest.Get());
    } else if (m_digestLength == CSha1::kDigestSize) {
        context.sha1.Final(m_digest.Get());
    } else {
        // no algorithm: finish the context so it leaves nothing behind, keep no result
        uint8_t scratch[CSha1::kDigestSize];
        context.sha1.Final(scratch);
        WipeMemory(scratch, sizeof(scratch));
    }
}

} // namespace Encryption

int DigestText(const wchar_t* text, CVariant& digest, int narrow, const wchar_t* identifier)
{
    Encryption::CHash hash{TStrW(identifier)};
    (void)hash.ComputeText(text, narrow); // always 0
    digest = hash.GetDigest();
    return 0;
}

} // namespace Velmorak
