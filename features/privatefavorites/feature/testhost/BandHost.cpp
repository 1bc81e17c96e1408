// A second process for the feature's tests: a browser window's band as the browser plug-in makes
// it, a window of its own with the feature's panel from CreateBandWindow over a browser object
// that answers only its page's address and title.
//
//   pf_band_host <folder of the product archive> <ready event>
//       loads the product "PRODUCT_TEST" of the folder's "p.res", shows the panel in a window
//       titled "pf_band_host", signals the event and runs until that window is closed.
#include "core/base/Result.h"
#include "core/resources/ZipResources.h"
#include "core/system/KernelHandle.h"
#include "features/privatefavorites/feature/FeaturePrivateFavorites.h"
#include "features/privatefavorites/feature/testing/FakeBrowser.h"
#include "product/framework/XMLProduct.h"
#include <commctrl.h>
#include <objbase.h>

using namespace Velmorak;

int wmain(int argc, wchar_t** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (argc < 3)
        return 1;
    (void)OleInitialize(nullptr); // S_FALSE when it already was; without OLE only the drops fail, which the tests see
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    CZipResources archives(argv[1]);
    CXMLProduct* product = new CXMLProduct(&archives);
    if (product->LoadDescription(L"PRODUCT_TEST") != RESULT_SUCCESS)
        return 2;
    auto* feature = static_cast<CFeaturePrivateFavorites*>(CFeaturePrivateFavorites::Create());
    feature->SetProduct(product);
    if (feature->Init() != RESULT_SUCCESS)
        return 3;
    PrivateFavorites::CFakeBrowser browser(L"http://page.example/b", L"B page");
    HWND host = CreateWindowExW(0, L"STATIC", L"pf_band_host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 420, 30, 360,
                                420, nullptr, nullptr, nullptr, nullptr);
    HWND band = feature->CreateBandWindow(host, browser.Get());
    if (!band)
        return 4;
    RECT client = {};
    GetClientRect(host, &client);
    MoveWindow(band, 0, 0, client.right, client.bottom, TRUE);
    ShowWindow(host, SW_SHOWNOACTIVATE);
    ShowWindow(band, SW_SHOWNOACTIVATE);
    if (const CKernelHandle ready{OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2])})
        SetEvent(ready.Get());
    // the test closes the window (which takes the panel with it)
    MSG msg;
    while (IsWindow(host)) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        if (msg.message == WM_CLOSE && msg.hwnd == host) {
            DestroyWindow(host);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    (void)feature->ReleaseLast(); // the host ends either way
    product->Release(); // before OLE ends, which an owner at the end of the scope would not be
    OleUninitialize();
    return 0;
}
