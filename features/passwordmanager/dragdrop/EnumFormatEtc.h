// Velmorak::CEnumFormatEtc: the enumerator of a data object's formats, over its own copy of them.
#pragma once
#include "features/passwordmanager/dragdrop/UnknownImpl.h"
#include <objidl.h>

namespace Velmorak {

class CEnumFormatEtc : public TUnknownImpl<IEnumFORMATETC, &IID_IEnumFORMATETC> {
public:
    // E_INVALIDARG for a count of 0 or a null pointer, E_OUTOFMEMORY.
    [[nodiscard]] static HRESULT Create(int count, const FORMATETC* formats, IEnumFORMATETC** out);

    // Copies up to n formats from the position on; S_FALSE when fewer than n were left.
    HRESULT STDMETHODCALLTYPE Next(ULONG n, FORMATETC* out, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG n) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override;

private:
    CEnumFormatEtc() = default;
    ~CEnumFormatEtc() override;
    CEnumFormatEtc(const CEnumFormatEtc&) = delete;
    CEnumFormatEtc& operator=(const CEnumFormatEtc&) = delete;

    ULONG m_position = 0;
    ULONG m_count = 0;
    FORMATETC* m_formats = nullptr;
};

} // namespace Velmorak
