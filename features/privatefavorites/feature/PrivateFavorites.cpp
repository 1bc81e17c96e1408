// CPrivateFavorites: the standalone window with its own message loop, and the panels of hosts.
#include "features/privatefavorites/feature/PrivateFavorites.h"
#include "features/privatefavorites/feature/PrivateFavoritesDialog.h"
#include <memory>

namespace Velmorak {
namespace PrivateFavorites {

namespace {

const wchar_t kWindowIconName[] = L"IDI_FEATURE_PRIVATEFAVORITES";
CPrivateFavoritesDialog* s_openDialog = nullptr;

} // namespace

HWND GetOpenPrivateFavoritesWindow()
{
    return s_openDialog ? s_openDialog->GetHandle() : nullptr;
}

int CPrivateFavorites::Show(CUI* ui)
{
    if (s_openDialog) {
        // a second start: the open window comes forward
        HWND open = s_openDialog->GetHandle();
        ShowWindow(open, IsIconic(open) ? SW_RESTORE : SW_SHOW);
        BringWindowToTop(open);
        SetForegroundWindow(open);
        return 0;
    }
    HWND parent = GetActiveWindow();
    if (parent)
        EnableWindow(parent, FALSE);

    CUI context;
    context.CopyFrom(ui);
    CUIContext& words = context.GetContext();
    words.m_bigIcon = context.LoadIconFromResources(kWindowIconName);
    words.m_smallIcon = context.LoadSmallIconFromResources(kWindowIconName);
    CProduct* product = context.GetProductObject();
    const TStrW store = product ? product->GetUserApplicationDataDirectory() + L"favorites.zub" : TStrW();
    auto dialog = std::make_unique<CPrivateFavoritesDialog>(store, &context);
    s_openDialog = dialog.get();

    HWND window = dialog->Create(parent);
    if (window) {
        ShowWindow(window, SW_SHOW);
        MSG msg;
        for (;;) {
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (!IsWindow(window))
                    break;
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
                continue;
            }
            if (msg.message == WM_QUIT) {
                // the caller's loop ends too
                PostQuitMessage(int(msg.wParam));
                break;
            }
            if (msg.message == WM_COMMAND && msg.hwnd == window && LOWORD(msg.wParam) == IDCANCEL)
                break;
            if (dialog->PreTranslateMessage(&msg))
                continue;
            if (IsDialogMessageW(window, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (IsWindow(window)) {
            ShowWindow(window, SW_HIDE);
            if (dialog->IsModal())
                EndDialog(window, 1);
            else
                DestroyWindow(window);
        }
    }
    if (parent) {
        EnableWindow(parent, TRUE);
        ShowWindow(parent, SW_SHOW);
        BringWindowToTop(parent);
    }
    s_openDialog = nullptr;
    dialog.reset();
    if (words.m_bigIcon)
        DestroyIcon(words.m_bigIcon);
    if (words.m_smallIcon)
        DestroyIcon(words.m_smallIcon);
    return 0;
}

HWND CPrivateFavorites::CreatePanel(CUI* ui, HWND parent, const wchar_t* storePath, IWebBrowser2* browser)
{
    auto panel = std::make_unique<CPrivateFavoritesTreeViewContainer>(browser ? 1 : 0);
    panel->GetTree().SetBrowser(browser);
    const RECT rect = {0, 0, 0, 0};
    HWND window = panel->Create(parent, rect, ui, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    if (!window)
        return nullptr;
    panel->GetTree().SetStorePath(storePath);
    // the host owns the window; the panel goes with it
    panel.release()->SetDeletedWithWindow();
    return window;
}

} // namespace PrivateFavorites
} // namespace Velmorak
