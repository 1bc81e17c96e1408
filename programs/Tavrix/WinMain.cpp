// Entry point of Tavrix: sets up OLE and the common controls, creates the product from its
// description, initialises and runs it, and tears all of it down in reverse order. The exit code
// is 1 when the run succeeded and 0 otherwise.
#include "core/base/Result.h"
#include "core/registry/DeveloperConfig.h"
#include "features/shredder/EngineShredder.h"
#include "passwords/pages/PasswordServiceImpl.h"
#include "product/framework/CommandLine.h"
#include "product/framework/XMLProduct.h"
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <cwchar>

using namespace Velmorak;

namespace {

int RunProduct()
{
    TArray<TStrW> arguments;
    GetCommandLineArguments(arguments);
    bool exportRun = false, init = true;
    DispatchSwitches(arguments, [&](const wchar_t* name, const TArray<TStrW>&) {
        if (!wcscmp(name, L"-info") || !wcscmp(name, L"-buildhelp") || !wcscmp(name, L"-adm"))
            exportRun = true;
        else if (!wcscmp(name, L"-noinit"))
            init = false;
        return 0;
    });
    CXMLProduct* product = CreateProductFromDescription();
    if (!product)
        return RESULT_PRODUCT_NOTFOUND;
    int result = exportRun || init ? product->Init(!exportRun) : RESULT_SUCCESS;
    if (result == RESULT_SUCCESS) {
        DispatchSwitches(arguments, [product](const wchar_t* name, const TArray<TStrW>& parameters) {
            return product->ParseCommandLine(name, parameters);
        });
        result = product->CheckChannelLoaded();
        if (result != RESULT_SUCCESS && result != RESULT_EXPECTED_ERROR)
            ShowInternalMessage(L"Could not start product as executable.");
    } else if (result != RESULT_EXPECTED_ERROR) {
        ShowInternalMessage(L"Could not init product.");
    }
    product->Release();
    return result;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    if (FAILED(OleInitialize(nullptr)))
        return 0;
    DefWindowProcW(nullptr, 0, 0, 0);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    // what the encrypted-file code shreds goes through this module's secure-deletion engine
    InstallShredEngine();
    // the UI service's password pages and dialogs live in the password library
    InstallPasswordService();
    int exitCode = RunProduct() == RESULT_SUCCESS ? 1 : 0;
    OleUninitialize();
    return exitCode;
}
