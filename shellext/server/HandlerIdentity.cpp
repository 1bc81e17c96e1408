// The handler's identity from the product description.
#include "shellext/server/HandlerIdentity.h"
#include "core/base/Result.h"
#include "core/system/Guid.h"
#include "product/framework/XMLProduct.h"

namespace Velmorak {

void FillHandlerIdentity(const GUID& clsid, const wchar_t* displayName, const wchar_t* libraryPath,
                         CHandlerIdentity& identity)
{
    identity.clsid = clsid;
    identity.clsidText = GuidToString(clsid, true).ToLower();
    identity.displayName = displayName ? displayName : L"";
    identity.libraryPath = TStrW(libraryPath ? libraryPath : L"").Replace(L'/', L'\\').ToLower();
    identity.handlerName = identity.displayName;
    if (identity.handlerName.IsEmpty()) {
        TStrW name(libraryPath ? libraryPath : L"");
        name = name.Replace(L'\\', L'/');
        int slash = name.ReverseFind(L'/');
        if (slash >= 0)
            name = name.Mid(slash + 1);
        int dot = name.ReverseFind(L'.');
        if (dot >= 0)
            name = name.Left(dot);
        identity.handlerName = name;
    }
}

int LookUpHandlerIdentity(const wchar_t* libraryPath, CHandlerIdentity& identity)
{
    CXMLProduct* product = CreateProductFromDescription();
    if (!product)
        return RESULT_PRODUCT_NOTFOUND;
    const TStrW displayName = product->GetVerboseName(VERSIONLEVEL_MAJOR);
    int result = product->GetState() == 0 ? product->Init(false) : RESULT_SUCCESS;
    TArray<GUID> guids;
    if (result == RESULT_SUCCESS)
        result = product->GetFeatureGuid(1, guids);
    if (result == RESULT_SUCCESS && guids.GetCount() == 0)
        result = RESULT_ERROR;
    if (result == RESULT_SUCCESS)
        FillHandlerIdentity(guids[0], displayName, libraryPath, identity);
    product->Release();
    return result;
}

int GetHandlerIdentity(const wchar_t* libraryPath, CHandlerIdentity& identity)
{
    // Explorer asks for the class object at every menu: reading and starting a product each
    // time would dominate the menu's cost. 0 unknown, 1 being looked up, 2 known.
    static CHandlerIdentity s_identity;
    static volatile LONG s_state = 0;
    for (;;) {
        LONG state = InterlockedCompareExchange(&s_state, 1, 0);
        if (state == 2) {
            identity = s_identity;
            return RESULT_SUCCESS;
        }
        if (state == 0)
            break;
        Sleep(1);  // another thread looks it up
    }
    CHandlerIdentity found;
    int result = LookUpHandlerIdentity(libraryPath, found);
    if (result == RESULT_SUCCESS) {
        s_identity = found;
        identity = found;
    }
    InterlockedExchange(&s_state, result == RESULT_SUCCESS ? 2 : 0);
    return result;
}

} // namespace Velmorak
