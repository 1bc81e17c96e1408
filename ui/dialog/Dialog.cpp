// Velmorak::Zuli::MFC::CDialog: creation, binding and the base dialog message map.
#include "ui/dialog/Dialog.h"
#include "ui/window/PreTranslation.h"

namespace Velmorak::Zuli::MFC {

namespace {

// The bytes of an in-memory template: the header and the empty menu, class, title, point size
// and face name that follow it, all zero.
constexpr SIZE_T TEMPLATE_BYTES = 1024;

// Messages whose dialog-procedure result is the message result itself, not DWLP_MSGRESULT.
bool ReturnsDirectly(UINT message)
{
    switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
        return true;
    default:
        return false;
    }
}

INT_PTR CALLBACK StartDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CAppModule& module = GetAppModule();
    // bound: the object has seen the message in the window procedure already and left it to
    // the dialog manager
    if (module.FindBoundObject(hwnd))
        return FALSE;
    CWnd* object = module.ExtractCreateWndData();
    if (!object || !object->SubclassWindow(hwnd))
        return FALSE;
    // this first message takes the whole way now: the object, then the dialog manager (which
    // calls back here and finds the window bound); its result must not be processed again
    LRESULT result = CallWindowProcW(ZuliWindowProc, hwnd, message, wParam, lParam);
    if (ReturnsDirectly(message))
        return static_cast<INT_PTR>(result);
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

} // namespace

CDialog::CDialog(CWnd* owner, int templateId)
    : m_modal(0), m_owner(owner), m_templateId(templateId), m_dialogCreateData{}
{
}

DLGPROC CDialog::GetDialogProc()
{
    return StartDialogProc;
}

void CDialog::OnOK()
{
    if (m_modal)
        EndDialog(m_hWnd, IDOK);
    else
        DestroyWindow(m_hWnd);
}

void CDialog::OnCancel()
{
    if (m_modal)
        EndDialog(m_hWnd, IDCANCEL);
    else
        DestroyWindow(m_hWnd);
}

BOOL CDialog::OnInitDialog()
{
    // the window is not visible yet, so it is centred in the work area
    CenterWindow(m_hWnd);
    Tag();
    return TRUE;
}

void CDialog::GetInitialRect(RECT& rect)
{
    rect = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
}

DWORD CDialog::GetDialogStyle()
{
    return WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_MODALFRAME |
           DS_SETFONT;
}

void CDialog::RegisterForCreation()
{
    GetAppModule().AddCreateWndData(&m_dialogCreateData, this);
}

HGLOBAL CDialog::BuildTemplate()
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, TEMPLATE_BYTES);
    if (!block)
        return nullptr;
    auto* header = static_cast<DLGTEMPLATE*>(GlobalLock(block));
    if (!header) {
        GlobalFree(block);
        return nullptr;
    }
    RECT r;
    GetInitialRect(r);
    header->style = GetDialogStyle();
    header->dwExtendedStyle = GetDialogExStyle();
    header->cdit = 0;
    // the template has 16-bit fields: the default rectangle becomes 0, 0 and 0 x 0
    header->x = static_cast<short>(r.left);
    header->y = static_cast<short>(r.top);
    header->cx = static_cast<short>(r.right - r.left);
    header->cy = static_cast<short>(r.bottom - r.top);
    GlobalUnlock(block);
    return block;
}

INT_PTR CDialog::DoModal(HWND parent)
{
    if (!parent && m_owner)
        parent = m_owner->GetHandle();
    CAppModule& module = GetAppModule();
    // the system runs the modal loop: its windows pre-translate through the loop's filter
    CModalPreTranslation preTranslation;
    if (m_templateId) {
        RegisterForCreation();
        m_modal = 1;
        INT_PTR result = DialogBoxParamW(module.GetResourceInstance(), MAKEINTRESOURCEW(m_templateId), parent,
                                         GetDialogProc(), 0);
        module.RemoveCreateWndData(this);
        return result;
    }
    HGLOBAL block = BuildTemplate();
    if (!block)
        return -1;
    RegisterForCreation();
    m_modal = 1;
    auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(GlobalLock(block));
    INT_PTR result = DialogBoxIndirectParamW(module.GetResourceInstance(), dialogTemplate, parent, GetDialogProc(), 0);
    GlobalUnlock(block);
    // a dialog that failed before its first message leaves the record behind
    module.RemoveCreateWndData(this);
    m_hWnd = nullptr;
    GlobalFree(block);
    return result;
}

HWND CDialog::Create(HWND parent)
{
    if (!parent && m_owner)
        parent = m_owner->GetHandle();
    HGLOBAL block = BuildTemplate();
    if (!block)
        return nullptr;
    CAppModule& module = GetAppModule();
    RegisterForCreation();
    m_modal = 0;
    auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(GlobalLock(block));
    HWND hwnd = CreateDialogIndirectParamW(module.GetResourceInstance(), dialogTemplate, parent, GetDialogProc(), 0);
    GlobalUnlock(block);
    module.RemoveCreateWndData(this);
    GlobalFree(block);
    if (hwnd)
        Tag();
    return hwnd;
}

LRESULT CDialog::OnInitDialogMessage(UINT, WPARAM, LPARAM, BOOL&)
{
    return OnInitDialog();
}

LRESULT CDialog::OnEraseBackground(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    RECT r;
    GetClientRect(m_hWnd, &r);
    FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
    return 1;
}

LRESULT CDialog::OnOKCommand(WORD, WORD, HWND, BOOL&)
{
    OnOK();
    return 0;
}

LRESULT CDialog::OnCancelCommand(WORD, WORD, HWND, BOOL&)
{
    OnCancel();
    return 0;
}

} // namespace Velmorak::Zuli::MFC
