// Registering and unregistering the band classes.
#include "browserband/band/BandRegistration.h"
#include "core/base/Result.h"
#include "core/com/Bstr.h"
#include "core/com/ComPtr.h"
#include "core/registry/Registry.h"
#include "core/system/Guid.h"
#include "product/feature/Feature.h"
#include "product/framework/XMLProduct.h"
#include <comcat.h>
#include <olectl.h>
#include <oleauto.h>
#include <cwchar>

namespace Velmorak {

const GUID kCategoryInfoBand = {0x00021493, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const wchar_t kBrowserToolbarKey[] = L"Software\\Microsoft\\Internet Explorer\\Toolbar";

namespace {

const GUID kStdComponentCategoriesMgr = {0x0002E005, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID kInternetExplorerClass = {0x0002DF01, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class CSystemBandRegistrationHost : public IBandRegistrationHost {
public:
    Com::IRegistryWriter& GetRegistry() override { return Com::GetRegistryWriter(); }
    HRESULT ChangeInfoBandCategory(const GUID& clsid, bool add) override
    {
        HRESULT entered = CoInitialize(nullptr);
        HRESULT result;
        {
            Com::TComPtr<ICatRegister> categories;
            result = CoCreateInstance(kStdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatRegister,
                                      categories.ReceiveVoid());
            if (SUCCEEDED(result) && categories) {
                CATID category = kCategoryInfoBand;
                result = add ? categories->RegisterClassImplCategories(clsid, 1, &category)
                             : categories->UnRegisterClassImplCategories(clsid, 1, &category);
            }
        }   // released before COM is left
        if (SUCCEEDED(entered))
            CoUninitialize();
        return result;
    }
    TStrW ReadUserName() override
    {
        wchar_t name[1025] = {};
        DWORD size = 1025;
        if (!GetUserNameW(name, &size))
            return TStrW();
        return TStrW(name);
    }
    HRESULT CreateBrowser(IWebBrowser2** browser) override
    {
        return CoCreateInstance(kInternetExplorerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IWebBrowser2,
                                reinterpret_cast<void**>(browser));
    }
};

TStrW ClassText(const GUID& clsid)
{
    return GuidToString(clsid, true).ToLower();
}

// An empty binary value, the browser's mark of a toolbar band.
LONG SetToolbarEntry(const TStrW& clsidText)
{
    CRegistryKey key;
    if (key.Create(HKEY_LOCAL_MACHINE, kBrowserToolbarKey) != RESULT_SUCCESS)
        return key.LastOSError();
    return RegSetValueExW(key.Handle(), clsidText, 0, REG_BINARY, nullptr, 0);
}

// The product for the names, holding the features while the classes are (un)registered.
class CProductHold {
public:
    explicit CProductHold(CBandServer& server) : m_product(server.MakeProduct()) {}
    CXMLProduct* Get() const { return m_product.Get(); }

private:
    Com::TComPtr<CXMLProduct> m_product;
};

} // namespace

IBandRegistrationHost& GetSystemBandRegistrationHost()
{
    static CSystemBandRegistrationHost host;
    return host;
}

void OpenBarOnce(const GUID& clsid, IBandRegistrationHost& host)
{
    if (_wcsicmp(host.ReadUserName(), L"system") == 0)
        return;
    HRESULT entered = CoInitialize(nullptr);
    {
        Com::TComPtr<IWebBrowser2> browser;
        if (SUCCEEDED(host.CreateBrowser(browser.Receive())) && browser) {
            (void)browser->put_Visible(VARIANT_FALSE);   // a window seen for a moment harms nothing
            VARIANT bar, show, size;
            VariantInit(&bar);
            VariantInit(&show);
            VariantInit(&size);
            const Com::CBstr name = Com::CBstr::Copy(GuidToString(clsid, true).ToLower());
            bar.vt = VT_BSTR;
            bar.bstrVal = name.Get();
            show.vt = VT_BOOL;
            show.boolVal = 1;
            size.vt = VT_INT;
            size.intVal = 1;
            // a browser that cannot show bars leaves it to the user
            (void)browser->ShowBrowserBar(&bar, &show, &size);
            // the browser was started for this alone: it must not outlive the registration
            (void)browser->Quit();
        }
    }   // released before COM is left
    if (SUCCEEDED(entered))
        CoUninitialize();
}

HRESULT RegisterBandClasses(CBandServer& server, const wchar_t* libraryPath, IBandRegistrationHost& host)
{
    CProductHold product(server);
    if (!product.Get() || !server.HasDescription())
        return E_FAIL;
    const TStrW path = TStrW(libraryPath ? libraryPath : L"").Replace(L'/', L'\\').ToLower();
    const TStrW mainId = product.Get()->GetMainFeatureID();
    Com::CServerRegistration registration(host.GetRegistry());
    bool failed = false;
    for (int i = 0; i < server.GetServedCount(); ++i) {
        const GUID clsid = server.GetClassId(i);
        const TStrW clsidText = ClassText(clsid);
        CFeature* feature = FindFeatureByGuid(*product.Get(), clsid);
        const TStrW classKey = TStrW(L"CLSID\\") + clsidText;
        const TStrW serverKey = classKey + L"\\InprocServer32";
        registration.CreateKey(HKEY_CLASSES_ROOT, classKey);
        registration.SetString(HKEY_CLASSES_ROOT, classKey, nullptr, feature ? feature->GetName(PRODUCT_NAME_IEPTITLE)
                                                                             : TStrW());
        registration.CreateKey(HKEY_CLASSES_ROOT, serverKey);
        registration.SetString(HKEY_CLASSES_ROOT, serverKey, nullptr, path);
        registration.SetString(HKEY_CLASSES_ROOT, serverKey, L"ThreadingModel", L"Apartment");
        if (feature && feature->IsBrowserToolbar()) {
            if (SetToolbarEntry(clsidText) != ERROR_SUCCESS)
                failed = true;
        } else if (FAILED(host.ChangeInfoBandCategory(clsid, true))) {
            failed = true;
        }
        if (feature && feature->GetID().Compare(mainId) == 0)
            OpenBarOnce(clsid, host);
    }
    HRESULT result = registration.Result();
    return failed && result == S_OK ? SELFREG_E_CLASS : result;
}

HRESULT UnregisterBandClasses(CBandServer& server, IBandRegistrationHost& host)
{
    CProductHold product(server);
    if (!product.Get() || !server.HasDescription())
        return E_FAIL;
    Com::CServerRegistration registration(host.GetRegistry());
    for (int i = 0; i < server.GetServedCount(); ++i) {
        const GUID clsid = server.GetClassId(i);
        const TStrW clsidText = ClassText(clsid);
        CFeature* feature = FindFeatureByGuid(*product.Get(), clsid);
        registration.DeleteTree(HKEY_CLASSES_ROOT, TStrW(L"CLSID\\") + clsidText);
        if (feature && feature->IsBrowserToolbar())
            registration.DeleteValue(HKEY_LOCAL_MACHINE, kBrowserToolbarKey, clsidText);
        else
            (void)host.ChangeInfoBandCategory(clsid, false);  // a category never written is no failure
    }
    // a deletion that failed leaves an entry the browser ignores without its class
    return S_OK;
}

} // namespace Velmorak
