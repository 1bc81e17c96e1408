// The safe window: building and placing its parts, closing, shutdown and suspend.
#include "features/safe/window/DlgSafe.h"
#include "core/ipc/IPCStation.h"
#include "core/resources/Language.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "core/system/WindowsVersion.h"
#include "product/framework/Product.h"
#include "ui/units/DialogFont.h"
#include "ui/units/DialogUnits.h"
#include <memory>

namespace Velmorak {
namespace Safe {

CDlgSafe::CDlgSafe() = default;

CDlgSafe::~CDlgSafe() = default;

TStrW CDlgSafe::Text(const wchar_t* key)
{
    return m_tags.Expand(LoadStringTableText(key));
}

void CDlgSafe::OnBeforeBuild()
{
    SetControlId(L"Caption", ID_CAPTION);
    SetControlId(L"Status", ID_STATUS);
    SetControlId(L"SlotList", ID_LIST);
    CXMLDialogImpl::OnBeforeBuild();
}

HWND CDlgSafe::CreateElementWindow(int id, HWND parent)
{
    if (id != ID_LIST || m_list.GetHandle())
        return nullptr;
    return m_list.Create(&m_ui, parent, this, ID_STATUS);
}

BOOL CDlgSafe::OnInitDialog()
{
    if (!m_captionFont) {
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        m_captionFont.Reset(CreateFontW(-MulDiv(12, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                        CLEARTYPE_QUALITY, 0, GetDialogFontFaceName().GetBuffer()));
    }
    BOOL result = CXMLDialogImpl::OnInitDialog();
    SetWindowLongPtrW(GetControlWindow(ID_LIST), GWLP_ID, ID_LIST);
    // the title picture follows the interface language: French has its own
    const wchar_t* title = GetCurrentLanguage() == L"FR" ? L"BMP_SAFE_TITLE_FR" : L"BMP_SAFE_TITLE_INT";
    if (std::unique_ptr<CBitmapResource> loaded = GetResourceProvider().LoadBitmapResource(title))
        m_title.SetImage(loaded->GetImage());
    if (!m_title.IsEmpty())
        AddImageFromObject(ID_TITLE, m_title.GetImage());
    // an owner-drawn button that draws nothing: the logo of the background shows through
    AddButton(ID_LOGO, L"", 0, BS_OWNERDRAW);
    AddHandler(ID_LOGO, &CDlgSafe::OnLogoClicked, BN_CLICKED);
    PlaceControls();
    RefreshLayout();
    CenterWindow();
    return result;
}

void CDlgSafe::PlaceControls()
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    UnscaleRectByDialogBaseUnits(m_hWnd, client);
    const RECT status = GetControlRect(ID_STATUS);
    const int bottom = status.bottom > status.top ? status.top : client.bottom;
    const int toolbarBottom = GetToolbar().GetTopOffset();
    // the background starts below the tool bar, and so does its header
    const int areaTop = toolbarBottom + LAYOUT_TOP;
    int listTop = areaTop + 10;
    if (m_collection && m_collection->GetMaxDrivesSetting() > 1 && GetControlWindow(ID_CAPTION)) {
        SetLabelFont(ID_CAPTION, m_captionFont);
        RECT caption = GetControlRect(ID_CAPTION);
        const int height = caption.bottom - caption.top;
        caption = {client.left + 16, areaTop, client.right - 16, areaTop + height};
        SetControlRect(ID_CAPTION, caption);
        listTop = caption.bottom + 10;
    } else if (GetControlWindow(ID_CAPTION)) {
        // one safe at most: no caption, the list starts below the area's top
        RemoveControl(ID_CAPTION);
    }
    SetControlRect(ID_LIST, {client.left + 16, listTop, client.right - 16, bottom - 16});
    SetControlRect(ID_LOGO, {437, 48, 537, 72});
    if (GetControlWindow(ID_TITLE)) {
        RECT picture = GetControlRect(ID_TITLE);
        const int width = picture.right - picture.left, height = picture.bottom - picture.top;
        SetControlRect(ID_TITLE, {76, toolbarBottom + 3, 76 + width, toolbarBottom + 3 + height});
    }
}

void CDlgSafe::OnLogoClicked()
{
    CProduct* product = m_ui.GetProductObject();
    const TStrW url = product ? product->GetWebUrl(L"logo") : TStrW();
    if (!url.IsEmpty())
        (void)OpenUrl(url);   // the shell reports its own failures to the user
}

void CDlgSafe::EndWindow(int result)
{
    if (IsModal())
        EndDialog(m_hWnd, result);
    else
        DestroyWindow(m_hWnd);
}

void CDlgSafe::OnCancel()
{
    if (m_closing)
        return;
    ++m_closing;
    CUI* ui = &m_ui;
    if (GetKeyState(VK_SHIFT) < 0) {
        // AskYesNo answers nonzero for yes: only then do the safes close and the window end
        if (ui->AskYesNo(Text(L"IDS_ASK_REALLYQUIT"), 1, L"Safe_Quit", 0) != 0 && m_collection &&
            m_collection->CloseAll(ui, 0) == RESULT_SUCCESS) {
            m_closing = 0;
            EndWindow(2);
            return;
        }
        m_closing = 0;
        return;
    }
    CProduct* product = m_ui.GetProductObject();
    CIPCStation* station = product ? product->GetStation() : nullptr;
    if (!station || !station->FindResidentPeer()) {
        m_closing = 0;
        // the window's end closes every safe (OnFinalDestroy)
        EndWindow(1);
        return;
    }
    if (m_collection && m_collection->CountOpenDrives(nullptr) > 0)
        // a notice: nothing follows from how it was closed
        (void)ui->ShowInformation(Text(L"IDS_SAFE_MSG_CLOSE_WINDOW_BUT_SAFE_IS_OPEN"), L"Safe_CloseWindowSafeStaysOpen",
                                  0);   // an information box has one answer
    ShowWindow(m_hWnd, SW_HIDE);
    m_closing = 0;
}

LRESULT CDlgSafe::OnQueryEndSession(WPARAM wParam, LPARAM lParam)
{
    if (!CXMLDialogImpl::OnQueryEndSession(wParam, lParam))
        return 0;
    const int version = GetWindowsVersion();
    // the engine of Windows 98 and ME does not survive the end of the session with a mounted safe
    if ((version == 0x10050 || version == 0x10051 || version == 0x1005A) && m_collection)
        (void)m_collection->CloseAll(&m_ui, 1);   // quiet: the session ends either way
    return 1;
}

LRESULT CDlgSafe::OnEndSession(WPARAM wParam, LPARAM lParam)
{
    // The session ends for sure now (FALSE: another program refused it): no safe may outlive the
    // log-off open, whatever line of Windows this is.
    if (wParam && m_collection)
        (void)m_collection->CloseAll(&m_ui, 1);   // quiet: nobody is left to answer
    return CXMLDialogImpl::OnEndSession(wParam, lParam);
}

void CDlgSafe::OnSuspend()
{
    if (m_collection)
        (void)m_collection->CloseAll(&m_ui, 1);   // quiet: a safe left open is shown as open
    m_list.Refresh();
    RefreshLayout();
}

void CDlgSafe::OnFinalDestroy()
{
    if (m_collection)
        (void)m_collection->CloseAll(&m_ui, 1);   // the window goes either way
    CXMLDialogImpl::OnFinalDestroy();
}

int CDlgSafe::OnQueryMainWindow(IIPCStation*, HWND, uint32_t* window)
{
    if (m_hWnd && IsWindowEnabled(m_hWnd))
        *window = WindowToWire(m_hWnd);
    return RESULT_SUCCESS;
}

} // namespace Safe
} // namespace Velmorak
