// Velmorak::CDropSource: the drop source of a drag: escape cancels, releasing the left button
// drops.
#pragma once
#include "features/passwordmanager/dragdrop/UnknownImpl.h"
#include <oleidl.h>

namespace Velmorak {

class CDropSource : public TUnknownImpl<IDropSource, &IID_IDropSource> {
public:
    // E_INVALIDARG for a null pointer, E_OUTOFMEMORY.
    [[nodiscard]] static HRESULT Create(IDropSource** out);

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    CDropSource() = default;
    ~CDropSource() override = default;
    CDropSource(const CDropSource&) = delete;
    CDropSource& operator=(const CDropSource&) = delete;
};

} // namespace Velmorak
