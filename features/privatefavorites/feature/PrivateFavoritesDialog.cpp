// CPrivateFavoritesDialog: the standalone private favourites window.
#include "features/privatefavorites/feature/PrivateFavoritesDialog.h"
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/base/Wipe.h"
#include "product/framework/Product.h"
#include <cstring>

namespace Velmorak {
namespace PrivateFavorites {

namespace {

const wchar_t kPlacementValue[] = L"WindowPlacement";
const DWORD kPlacementSize = 44;   // the system's WINDOWPLACEMENT
static_assert(sizeof(WINDOWPLACEMENT) == kPlacementSize, "the stored placement record has the system's layout");

// Gives the window a client area of the size, its frame added.
void SetClientSize(HWND window, int width, int height)
{
    RECT r = {0, 0, width, height};
    AdjustWindowRectEx(&r, DWORD(GetWindowLongW(window, GWL_STYLE)), GetMenu(window) != nullptr,
                       DWORD(GetWindowLongW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

CPrivateFavoritesDialog::CPrivateFavoritesDialog(const wchar_t* storePath, const CUI* ui)
    : CDialogEx(nullptr, 0), m_storePath(storePath ? storePath : L""), m_panel(0)
{
    m_ownUI.CopyFrom(ui);
    CopyFrom(ui);
}

CPrivateFavoritesDialog::~CPrivateFavoritesDialog() = default;

void CPrivateFavoritesDialog::GetName(TStrW& name)
{
    CProduct* product = m_ownUI.GetProductObject();
    name.Format(L"Velmorak.FileMapping.OneInstanceTest.%s.%s", product ? product->GetID().GetBuffer() : L"",
                L"PrivateFavorites");
}

BOOL CPrivateFavoritesDialog::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    ShowWindow(m_hWnd, SW_HIDE);
    SetClientSize(m_hWnd, 500, 400);
    const TStrW title = m_ownUI.LoadString(L"IDS_PRIVATE_FAVORITES_WINDOWTITLE");
    SetWindowTextW(m_hWnd, title);
    GetContext().m_text = title;
    const CUIContext& context = GetContext();
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(context.m_bigIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(context.m_smallIcon));
    m_ownUI.GetContext().m_owner = m_hWnd;
    m_ownUI.GetContext().m_text = title;

    RECT client = {};
    GetClientRect(m_hWnd, &client);
    if (m_panel.Create(m_hWnd, client, &m_ownUI, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)) {
        m_panel.GetTree().SetStorePath(m_storePath);
        MoveWindow(m_panel.GetWindow(), 0, 0, client.right, client.bottom, TRUE);
    }
    CenterWindow();
    RestoreWindowPlacement();
    ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

LRESULT CPrivateFavoritesDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        m_panel.Destroy();
        break;
    case WM_SIZE:
        if (m_panel.GetWindow()) {
            RECT client = {};
            GetClientRect(m_hWnd, &client);
            MoveWindow(m_panel.GetWindow(), 0, 0, client.right, client.bottom, TRUE);
        }
        break;
    case WM_CLOSE:
        SaveWindowPlacement();
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            SaveWindowPlacement();
        } else if (LOWORD(wParam) == IDCANCEL) {
            SaveWindowPlacement();
            return 0;
        }
        break;
    default:
        break;
    }
    return CDialogEx::OnMessage(message, wParam, lParam);
}

TStrW CPrivateFavoritesDialog::PlacementKey()
{
    CProduct* product = m_ownUI.GetProductObject();
    CConfig* config = product ? product->GetConfig() : nullptr;
    return config ? ToRegistryKeyPath(config->GetKeyPath(L"PrivateFavorites")) : TStrW();
}

void CPrivateFavoritesDialog::SaveWindowPlacement()
{
    WINDOWPLACEMENT placement = {};
    placement.length = kPlacementSize;
    const TStrW key = PlacementKey();
    if (key.IsEmpty() || !GetWindowPlacement(m_hWnd, &placement))
        return;
    unsigned char bytes[kPlacementSize];
    std::memcpy(bytes, &placement, kPlacementSize);
    (void)RegistryWriteBinary(HKEY_CURRENT_USER, key, kPlacementValue, bytes, kPlacementSize);   // the window opens centred next time
}

void CPrivateFavoritesDialog::RestoreWindowPlacement()
{
    const TStrW key = PlacementKey();
    CWipedBuffer<unsigned char> data(0);
    if (key.IsEmpty() || RegistryReadBinary(HKEY_CURRENT_USER, key, kPlacementValue, data) != RESULT_SUCCESS ||
        data.Size() != kPlacementSize)
        return;
    WINDOWPLACEMENT placement = {};
    std::memcpy(&placement, data.Get(), kPlacementSize);
    placement.length = kPlacementSize;
    // the window is shown right after
    placement.showCmd = placement.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_HIDE;
    SetWindowPlacement(m_hWnd, &placement);
}

} // namespace PrivateFavorites
} // namespace Velmorak
