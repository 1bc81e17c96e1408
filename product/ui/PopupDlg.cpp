// The popup: creation from the UI service, the slides, and the end of its page.
#include "product/ui/PopupDlg.h"

namespace Velmorak {

namespace {

// WS_POPUP | DS_SETFONT: no caption, no frame, not visible.
constexpr DWORD POPUP_STYLE = 0x80000040;
constexpr DWORD SLIDE_IN = AW_SLIDE | AW_ACTIVATE | AW_VER_NEGATIVE;
constexpr DWORD SLIDE_OUT = AW_SLIDE | AW_HIDE | AW_VER_POSITIVE;

IPopupDlg* CreatePopup(CUI& ui, ITask* page, bool ownsPage)
{
    // the context's owner window becomes the parent when the window is created
    CPopupDlg* popup = new CPopupDlg(nullptr, page, ownsPage);
    popup->AssignContext(&ui);
    popup->SetKinds(COMMONDLG_BUTTONS_POPUP, COMMONDLG_ICON_PICTURE, COMMONDLG_LAYOUT_ICON_RIGHT);
    // a popup without window still goes back: its owner deletes it as any other
    (void)popup->CreateWindowOf();
    return popup;
}

} // namespace

CPopupDlg::CPopupDlg(Zuli::CWnd* owner, ITask* page, bool ownsPage)
    : CCommonDlg(owner), m_page(page), m_ownsPage(ownsPage ? 1 : 0)
{
}

// The window goes while its page is still there; the page goes after.
CPopupDlg::~CPopupDlg()
{
    DestroyDialogWindow();
    if (m_ownsPage)
        delete m_page;
}

bool CPopupDlg::CreateWindowOf()
{
    return CreatePage(m_page) != nullptr;
}

DWORD CPopupDlg::GetDialogStyle()
{
    return POPUP_STYLE;
}

void CPopupDlg::AnimateShow(DWORD milliseconds)
{
    if (HWND window = Window())
        AnimateWindow(window, milliseconds, SLIDE_IN);
}

void CPopupDlg::AnimateHide(DWORD milliseconds)
{
    if (HWND window = Window())
        AnimateWindow(window, milliseconds, SLIDE_OUT);
}

IPopupDlg* CUI::ShowPopup(ITask* page)
{
    return CreatePopup(*this, page, false);
}

IPopupDlg* CUI::ShowPopupMessage(const wchar_t* text)
{
    return CreatePopup(*this, new CTaskCommonMessage(text), true);
}

} // namespace Velmorak
