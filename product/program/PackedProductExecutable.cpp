// The application object and the entry function's order of set-up and tear-down.
#include "product/program/PackedProductExecutable.h"
#include "core/base/Result.h"
#include "core/placeholders/Placeholder.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/StringTable.h"
#include "core/resources/ZipResources.h"
#include "product/admin/ExportRun.h"
#include "product/framework/XMLProduct.h"
#include "ui/window/AppModule.h"
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <gdiplus.h>
#include <cwchar>

namespace Velmorak {

namespace {

// Tells the user that the program's resource archives do not carry its description, naming the
// folder and the archives found there. The texts are module resources of the program itself
// (the archives are what is missing), in the user's language.
void ReportMissingDescription()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const wchar_t* name = wcsrchr(path, L'\\');
    CZipResources& archives = GetZipResources();
    TStrW found;
    for (int i = 0; i < archives.GetCount(); ++i) {
        const TStrW& archive = archives.GetAt(i)->GetPath();
        int slash = archive.ReverseFind(L'/');
        found += (found.IsEmpty() ? L"" : L", ") + (slash >= 0 ? archive.Mid(slash + 1) : archive);
    }
    TArray<TStrW> args;
    args.Add(TStrW(name ? name + 1 : path));
    args.Add(TStrW(archives.GetFolder()).Replace(L'/', L'\\'));
    args.Add(found.IsEmpty() ? LoadStringTableText(L"IDS_STARTUP_NO_ARCHIVES") : found);
    TStrW text = FormatText(LoadStringTableText(L"IDS_STARTUP_ARCHIVES_MISSING"), args).Replace(L"\\n", L"\n");
    MessageBoxW(nullptr, text, args[0], MB_OK | MB_ICONERROR);
}

} // namespace

CPackedProductExecutable::CPackedProductExecutable() = default;
CPackedProductExecutable::~CPackedProductExecutable() = default;

int CPackedProductExecutable::Main()
{
    int result = Run();
    if (m_descriptionMissing)
        return EXIT_RESOURCES_MISSING;
    return result == RESULT_SUCCESS ? 1 : 0;
}

int CPackedProductExecutable::HandleSwitch(const wchar_t* name, const TArray<TStrW>&)
{
    if (!wcscmp(name, L"-info") || !wcscmp(name, L"-buildhelp") || !wcscmp(name, L"-adm"))
        m_export = 1;
    else if (!wcscmp(name, L"-noinit"))
        m_init = 0;
    return RESULT_SUCCESS;
}

int CPackedProductExecutable::Run()
{
    TArray<TStrW> arguments;
    GetCommandLineArguments(arguments);
    DispatchSwitches(arguments, *this);
    m_product.Reset(CreateProductFromDescription());
    // Without a description there is no product to initialise or run: the program ends here
    // instead of calling into an object that does not exist, and says why, since a program
    // copied without its archives would otherwise end without a word.
    if (!m_product) {
        ReportMissingDescription();
        m_descriptionMissing = true;
        return RESULT_PRODUCT_NOTFOUND;
    }
    RegisterFeatures(*m_product.Get());
    int result = m_export ? m_product->Init(false) : m_init ? m_product->Init(true) : RESULT_SUCCESS;
    if (result == RESULT_SUCCESS) {
        result = m_export ? RunExportCommand(*m_product.Get(), arguments) : m_product->Run(arguments);
        if (result != RESULT_SUCCESS && result != RESULT_EXPECTED_ERROR)
            ShowInternalMessage(L"Could not start product as executable.");
    } else if (result != RESULT_EXPECTED_ERROR) {
        ShowInternalMessage(L"Could not init product.");
    }
    m_product.Reset();
    return result;
}

int RunProductEntry(HINSTANCE instance, CPackedProductExecutable& application)
{
    if (FAILED(OleInitialize(nullptr)))
        return 0;
    DefWindowProcW(nullptr, 0, 0, 0);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    Zuli::GetAppModule().Init(instance);
    Gdiplus::GdiplusStartupInput input;
    input.SuppressBackgroundThread = TRUE;
    input.SuppressExternalCodecs = FALSE;
    Gdiplus::GdiplusStartupOutput output = {};
    ULONG_PTR gdiplus = 0, hook = 0;
    bool started = Gdiplus::GdiplusStartup(&gdiplus, &input, &output) == Gdiplus::Ok;
    // with the background thread suppressed, the program runs GDI+'s hook itself
    bool hooked = started && output.NotificationHook && output.NotificationHook(&hook) == Gdiplus::Ok;
    int exitCode = application.Main();
    if (hooked)
        output.NotificationUnhook(hook);
    if (started)
        Gdiplus::GdiplusShutdown(gdiplus);
    OleUninitialize();
    return exitCode;
}

} // namespace Velmorak
