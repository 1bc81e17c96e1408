// Velmorak::CDropSource.
#include "features/passwordmanager/dragdrop/DropSource.h"
#include <new>

namespace Velmorak {

HRESULT CDropSource::Create(IDropSource** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = new (std::nothrow) CDropSource;
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    return (keyState & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
}

} // namespace Velmorak
