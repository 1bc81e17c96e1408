// Velmorak::CEnumFormatEtc.
#include "features/passwordmanager/dragdrop/EnumFormatEtc.h"
#include <new>

namespace Velmorak {

HRESULT CEnumFormatEtc::Create(int count, const FORMATETC* formats, IEnumFORMATETC** out)
{
    if (count <= 0 || !formats || !out)
        return E_INVALIDARG;
    *out = nullptr;
    CEnumFormatEtc* object = new (std::nothrow) CEnumFormatEtc;
    FORMATETC* copy = object ? new (std::nothrow) FORMATETC[count] : nullptr;
    if (!copy) {
        delete object;
        return E_OUTOFMEMORY;
    }
    for (int i = 0; i < count; ++i)
        copy[i] = formats[i];
    object->m_count = ULONG(count);
    object->m_formats = copy;
    *out = object;
    return S_OK;
}

CEnumFormatEtc::~CEnumFormatEtc() { delete[] m_formats; }

HRESULT CEnumFormatEtc::Next(ULONG n, FORMATETC* out, ULONG* fetched)
{
    if (n == 0 || !out)
        return E_INVALIDARG;
    ULONG copied = 0;
    while (copied < n && m_position < m_count)
        out[copied++] = m_formats[m_position++];
    if (fetched)
        *fetched = copied;
    return copied == n ? S_OK : S_FALSE;
}

HRESULT CEnumFormatEtc::Skip(ULONG n)
{
    m_position += n;
    return m_position > m_count ? S_FALSE : S_OK;
}

HRESULT CEnumFormatEtc::Reset()
{
    m_position = 0;
    return S_OK;
}

HRESULT CEnumFormatEtc::Clone(IEnumFORMATETC** out)
{
    HRESULT result = Create(int(m_count), m_formats, out);
    if (SUCCEEDED(result))
        static_cast<CEnumFormatEtc*>(*out)->m_position = m_position;
    return result;
}

} // namespace Velmorak
