// Calls on an automation object by dispatch id.
#include "features/tracecatalogue/office/OfficeAutomation.h"
#include "core/com/Bstr.h"
#include <oleauto.h>
#include <vector>

namespace Velmorak {

void CDispatchHolder::Attach(IDispatch* object)
{
    if (object)
        object->AddRef();
    Release();
    m_object = object;
}

// The holder is the owner: its release belongs here.
void CDispatchHolder::Release()
{
    if (m_object)
        m_object->Release();
    m_object = nullptr;
}

int InvokeMember(const CDispatchHolder& holder, DISPID id, WORD kind, VARIANT* arguments, UINT count,
                 VARTYPE resultType, VARIANT* result)
{
    if (holder.IsEmpty())
        return 1;
    // IDispatch takes the arguments last first
    std::vector<VARIANT> packed(count);
    for (UINT i = 0; i < count; ++i)
        packed[count - 1 - i] = arguments[i];
    DISPPARAMS params = {count ? packed.data() : nullptr, nullptr, count, 0};
    VARIANT answer;
    VariantInit(&answer);
    EXCEPINFO exception = {};
    UINT badArgument = 0;
    HRESULT hr = holder.Get()->Invoke(id, IID_NULL, 0, kind, &params, &answer, &exception, &badArgument);
    if (hr == DISP_E_EXCEPTION) {
        if (exception.pfnDeferredFillIn)
            exception.pfnDeferredFillIn(&exception);
        const Com::CBstr source(exception.bstrSource), description(exception.bstrDescription),
            helpFile(exception.bstrHelpFile);   // the texts are not used: only freed
        VariantClear(&answer);
        hr = S_OK;
    }
    if (FAILED(hr)) {
        VariantClear(&answer);
        return 1;
    }
    if (resultType == VT_EMPTY || !result) {
        VariantClear(&answer);
        return 0;
    }
    VariantInit(result);
    hr = VariantChangeType(result, &answer, 0, resultType);
    VariantClear(&answer);
    return SUCCEEDED(hr) ? 0 : 1;
}

} // namespace Velmorak
