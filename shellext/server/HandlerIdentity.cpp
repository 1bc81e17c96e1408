// The handler's identity from the product description.
#include "shellext/server/HandlerIdentity.h"
#include "core/base/Result.h"
#include "core/com/ComPtr.h"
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
    Com::TComPtr<CXMLProduct> product(CreateProductFromDescription());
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
    return result;
}

} // namespace Velmorak
