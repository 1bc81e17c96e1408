// Shows a dialog description as the suite's dialogs show theirs, for the people who write them.
// Not part of the product.
//   XmlDialogView.exe <file.qyd | dialog name> [--language XX] [--close-after <ms>] [--twice]
// A path that names a file is shown from that file; any other text is a dialog name, looked
// up like the dialogs do (the program folder, the resource archives, the module). With
// --twice the same dialog object is shown a second time after its first showing closed itself,
// as a dialog a program opens again is.
#include "core/resources/Language.h"
#include "core/system/KernelHandle.h"
#include "ui/window/AppModule.h"
#include "ui/xmldialog/DialogSource.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/testing/ShotReady.h"
#include "ui/xmldialog/XmlDialog.h"
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

constexpr UINT_PTR CLOSE_TIMER = 0x5EE;
// How long the first of two showings stays.
constexpr UINT FIRST_SHOWING_MS = 1500;

struct CViewOptions {
    std::wstring m_source;
    std::wstring m_language;
    UINT m_closeAfter = 0;
    bool m_twice = false;
};

CViewOptions ParseOptions()
{
    CViewOptions options;
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; args && i < count; ++i) {
        std::wstring arg = args[i];
        if (arg == L"--language" && i + 1 < count)
            options.m_language = args[++i];
        else if (arg == L"--close-after" && i + 1 < count)
            options.m_closeAfter = UINT(_wtoi(args[++i]));
        else if (arg == L"--twice")
            options.m_twice = true;
        else
            options.m_source = arg;
    }
    LocalFree(args);
    return options;
}

// The whole file as description text; empty when it cannot be read.
TStrW ReadDescriptionFile(const wchar_t* path)
{
    CKernelHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return TStrW();
    std::vector<char> bytes;
    DWORD size = GetFileSize(file.Get(), nullptr);
    DWORD read = 0;
    if (size != INVALID_FILE_SIZE) {
        bytes.resize(size);
        if (!ReadFile(file.Get(), bytes.data(), size, &read, nullptr))
            read = 0;
    }
    return DecodeDialogText(bytes.data(), read);
}

bool IsExistingFile(const wchar_t* path)
{
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class CViewDialog : public CXMLDialogImpl<CViewDialog> {
public:
    explicit CViewDialog(const CViewOptions& options) : m_closeAfter(options.m_closeAfter)
    {
        if (IsExistingFile(options.m_source.c_str()))
            m_text = ReadDescriptionFile(options.m_source.c_str());
        else
            m_name = options.m_source.c_str();
    }
    TStrW GetDialogName() override { return m_name; }
    TStrW GetDialogXml() override { return m_text; }
    // The 'element' controls only a real dialog knows: a framed placeholder here.
    HWND CreateElementWindow(int id, HWND parent) override
    {
        return CreateWindowExW(WS_EX_CLIENTEDGE, L"STATIC", L"element", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 10, 10,
                               parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    DWORD GetDialogStyle() override { return CXMLDialogImpl::GetDialogStyle() | WS_THICKFRAME; }
    BOOL OnInitDialog() override
    {
        CXMLDialogImpl::OnInitDialog();
        if (m_closeAfter)
            SetTimer(m_hWnd, CLOSE_TIMER, m_closeAfter, nullptr);
        if (m_lastShowing)
            ArmShotReady(m_hWnd);
        return TRUE;
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (IsShotReadyTimer(m_hWnd, message, wParam))
            return 0;
        if (message == WM_TIMER && wParam == CLOSE_TIMER) {
            KillTimer(m_hWnd, CLOSE_TIMER);
            OnCancel();
            return 0;
        }
        return CXMLDialogImpl::OnMessage(message, wParam, lParam);
    }

    // 0: the showing stays until it is closed.
    void SetCloseAfter(UINT milliseconds) { m_closeAfter = milliseconds; }
    // Only the last showing tells the picture script that it is drawn.
    void SetLastShowing(bool last) { m_lastShowing = last; }

private:
    UINT m_closeAfter;
    bool m_lastShowing = true;
    TStrW m_name;
    TStrW m_text;
};

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    CViewOptions options = ParseOptions();
    if (options.m_source.empty()) {
        MessageBoxW(nullptr, L"XmlDialogView <file.qyd | dialog name> [--language XX] [--close-after ms]",
                    L"XmlDialogView", MB_OK);
        return 2;
    }
    if (!options.m_language.empty())
        (void)SetCurrentLanguage(options.m_language.c_str());  // a code the system lacks still sets the texts
    if (FAILED(OleInitialize(nullptr)))
        return 1;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    Zuli::GetAppModule().Init(instance);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    {
        CViewDialog dialog(options);
        if (options.m_twice) {
            dialog.SetCloseAfter(FIRST_SHOWING_MS);
            dialog.SetLastShowing(false);
            dialog.DoModal();
            dialog.SetCloseAfter(options.m_closeAfter);
            dialog.SetLastShowing(true);
        }
        dialog.DoModal();
    }
    Gdiplus::GdiplusShutdown(token);
    OleUninitialize();
    return 0;
}
