// The registration of a band library's classes: each band class below HKEY_CLASSES_ROOT\CLSID
// (the feature's name, the library, the apartment model), then as a toolbar band in the
// browser's toolbar list or as an Explorer bar in the component category CATID_InfoBand; the bar
// of the product's main feature is shown once in a hidden browser. Unregistration removes the
// class, the toolbar entry or category; the feature's "IEPActivated" stays.
#pragma once
#include "browserband/band/BandServer.h"
#include "core/com/ServerRegistration.h"
#include <exdisp.h>

namespace Velmorak {

// What registration asks of the system besides the registry writes, replaceable for tests.
class IBandRegistrationHost {
public:
    virtual Com::IRegistryWriter& GetRegistry() = 0;
    // Adds the class to CATID_InfoBand, or removes it, through the component categories
    // manager.
    [[nodiscard]] virtual HRESULT ChangeInfoBandCategory(const GUID& clsid, bool add) = 0;
    // The user the registration runs as.
    virtual TStrW ReadUserName() = 0;
    // A new Internet Explorer as a local server.
    [[nodiscard]] virtual HRESULT CreateBrowser(IWebBrowser2** browser) = 0;

protected:
    ~IBandRegistrationHost() {}
};

IBandRegistrationHost& GetSystemBandRegistrationHost();

// CATID_InfoBand {00021493-0000-0000-C000-000000000046}.
extern const GUID kCategoryInfoBand;
// HKEY_LOCAL_MACHINE's list of the browser's toolbar bands.
extern const wchar_t kBrowserToolbarKey[];

// DllRegisterServer for the classes the server serves. E_FAIL with nothing written when the
// library has no product description; else S_OK, or SELFREG_E_CLASS when a write failed (the
// others still ran).
[[nodiscard]] HRESULT RegisterBandClasses(CBandServer& server, const wchar_t* libraryPath, IBandRegistrationHost& host);
// DllUnregisterServer: E_FAIL without a description; else S_OK (missing entries are no failure).
[[nodiscard]] HRESULT UnregisterBandClasses(CBandServer& server, IBandRegistrationHost& host);
// Shows the bar of the class once in a hidden browser, which is ended again; nothing for the
// system account, or when no browser can be started.
void OpenBarOnce(const GUID& clsid, IBandRegistrationHost& host);

} // namespace Velmorak
