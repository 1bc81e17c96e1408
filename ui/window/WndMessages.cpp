// Zuli::CWnd: the built-in behaviours and the base message map every window ends in.
#include "ui/window/Wnd.h"
#include "core/registry/DeveloperConfig.h"
#include "ui/window/DeveloperOverlay.h"
#include "ui/window/UIHook.h"

namespace Velmorak::Zuli {

namespace {

// A memory DC with a bitmap of the size given selected into it for the lifetime of the object.
class CMemoryBitmapDC {
public:
    CMemoryBitmapDC(HDC compatible, int width, int height)
        : m_dc(compatible),
          m_bitmap(CreateCompatibleBitmap(compatible, width > 0 ? width : 1, height > 0 ? height : 1)),
          m_select(m_dc, m_bitmap)
    {
    }
    bool IsValid() const { return m_select.IsSelected(); }
    HDC GetDC() const { return m_dc; }
    HBITMAP GetBitmap() const { return m_bitmap; }

private:
    // in this order: the bitmap is put out of the DC before either is deleted
    CMemoryDC m_dc;
    CGdiBitmap m_bitmap;
    CSelectObject m_select;
};

// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND hwnd, HWND parent)
{
    RECT r = {};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

void CWnd::DrawParentBackground(HDC dc)
{
    HWND parent = GetParent(m_hWnd);
    RECT window = RectInParent(m_hWnd, parent);
    RECT clip = {}, client = {};
    GetClipBox(dc, &clip);
    GetClientRect(m_hWnd, &client);
    RECT r = {clip.left > client.left ? clip.left : client.left, clip.top > client.top ? clip.top : client.top,
              clip.right < client.right ? clip.right : client.right,
              clip.bottom < client.bottom ? clip.bottom : client.bottom};
    CGdiRegion region;
    if (!EqualRect(&r, &clip)) {
        region.Reset(CreateRectRgnIndirect(&r));
        SelectClipRgn(dc, region);
    }
    POINT old = {};
    OffsetViewportOrgEx(dc, -window.left, -window.top, &old);
    SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
    if (region)
        SelectClipRgn(dc, nullptr);
}

void CWnd::PaintDoubleBuffered()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    const RECT& u = ps.rcPaint;
    CMemoryBitmapDC memory(dc, u.right - u.left, u.bottom - u.top);
    if (memory.IsValid()) {
        POINT old = {};
        SetViewportOrgEx(memory.GetDC(), -u.left, -u.top, &old);
        SendMessageW(m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.GetDC()),
                     PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
        BitBlt(dc, u.left, u.top, u.right - u.left, u.bottom - u.top, memory.GetDC(), u.left, u.top, SRCCOPY);
        SetViewportOrgEx(memory.GetDC(), old.x, old.y, nullptr);
    }
    EndPaint(m_hWnd, &ps);
}

HBRUSH CWnd::MakeParentBackgroundBrush(HDC dc)
{
    m_backgroundBrush.Reset();
    RECT r = RectInParent(m_hWnd, GetParent(m_hWnd));
    CWindowDC windowDC(m_hWnd);
    CMemoryBitmapDC memory(windowDC, r.right - r.left, r.bottom - r.top);
    if (memory.IsValid()) {
        DrawParentBackground(memory.GetDC());
        m_backgroundBrush.Reset(CreatePatternBrush(memory.GetBitmap()));
    }
    return m_backgroundBrush;
}

bool CWnd::OnCtlColorStatic(HDC dc, HWND control, LRESULT& result)
{
    if (control != m_hWnd) {
        // a child asks its parent: a child object that answers its own colour gets the question
        CWnd* child = FromHandle(control);
        if (!child || !child->HandlesOwnCtlColor())
            return false;
        result = SendMessageW(control, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
        return true;
    }
    if (!HandlesOwnCtlColor())
        return false;
    CWnd temporary(control);
    OnCtlColor(dc, temporary, CTLCOLOR_STATIC);
    // the text goes over the parent's background in both cases: an opaque text background
    // would put a box of the system's window colour behind it
    SetBkMode(dc, TRANSPARENT);
    if (UseParentBackgroundBrush())
        result = reinterpret_cast<LRESULT>(MakeParentBackgroundBrush(dc));
    else
        result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    return true;
}

bool CWnd::BuiltInMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_PAINT:
        if (!(m_flags & WND_DOUBLEBUFFERED))
            return false;
        PaintDoubleBuffered();
        result = 0;
        return true;
    case WM_ERASEBKGND:
        if (!(m_flags & WND_TRANSPARENT))
            return false;
        if (!(m_flags & WND_DOUBLEBUFFERED) && !UseParentBackgroundBrush())
            DrawParentBackground(reinterpret_cast<HDC>(wParam));
        result = 1;
        return true;
    case WM_CTLCOLORSTATIC:
        return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), result);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        if (HWND tooltip = static_cast<HWND>(GetPropW(m_hWnd, PROP_TOOLTIPCTRL))) {
            MSG msg = {m_hWnd, message, wParam, lParam, GetTickCount(), {0, 0}};
            SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
        }
        return false;
    case WM_PRINTCLIENT:
        if ((lParam & PRF_ERASEBKGND) && (m_flags & WND_TRANSPARENT))
            DrawParentBackground(reinterpret_cast<HDC>(wParam));
        return false;
    default:
        return false;
    }
}

LRESULT CWnd::CustomDraw(NMCUSTOMDRAW* cd, BOOL& handled)
{
    handled = FALSE;
    CWnd* sender = FromHandle(cd->hdr.hwndFrom);
    if (!sender)
        return 0;
    handled = TRUE;
    int id = int(cd->hdr.idFrom);
    switch (cd->dwDrawStage) {
    case CDDS_PREPAINT: return sender->OnPrePaint(id, cd);
    case CDDS_POSTPAINT: return sender->OnPostPaint(id, cd);
    case CDDS_PREERASE: return sender->OnPreErase(id, cd);
    case CDDS_POSTERASE: return sender->OnPostErase(id, cd);
    case CDDS_ITEMPREPAINT: return sender->OnItemPrePaint(id, cd);
    case CDDS_ITEMPOSTPAINT: return sender->OnItemPostPaint(id, cd);
    case CDDS_ITEMPREERASE: return sender->OnItemPreErase(id, cd);
    case CDDS_ITEMPOSTERASE: return sender->OnItemPostErase(id, cd);
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: return sender->OnSubItemPrePaint(id, cd);
    default:
        handled = FALSE;
        return 0;
    }
}

LRESULT CWnd::OnNotify(NMHDR* header, BOOL& handled)
{
    handled = TRUE;
    if (header->code == NM_CUSTOMDRAW) {
        BOOL drawn = FALSE;
        LRESULT result = CustomDraw(reinterpret_cast<NMCUSTOMDRAW*>(header), drawn);
        if (drawn)
            return result;
    }
    // reflect to the sender's own object; a window never reflects to itself
    if (header->hwndFrom && header->hwndFrom != m_hWnd) {
        CWnd* sender = FromHandle(header->hwndFrom);
        if (sender && sender->ReflectsNotification(int(header->code)))
            return SendMessageW(header->hwndFrom, WM_NOTIFY, m_currentMessage->m_wParam, reinterpret_cast<LPARAM>(header));
    }
    return DefWindowProc();
}

BOOL CWnd::ProcessClassMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD mapId)
{
    if (mapId != 0)
        return FALSE;
    BOOL handled = TRUE;
    switch (message) {
    case WM_NOTIFY:
        result = OnNotify(reinterpret_cast<NMHDR*>(lParam), handled);
        return TRUE;
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        CWnd* child = item->CtlType != ODT_MENU ? FromHandle(item->hwndItem) : nullptr;
        if (child)
            child->DrawItem(item);
        else
            DefWindowProc();
        result = 1;
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item->CtlType != ODT_MENU) {
            if (CWnd* child = FromHandle(GetDlgItem(hwnd, int(item->CtlID))))
                child->MeasureItem(item);
        }
        DefWindowProc();
        result = 1;
        return TRUE;
    }
    case WM_COMPAREITEM:
        result = DefWindowProc();
        return TRUE;
    case WM_DESTROY:
        DefWindowProc();
        result = 0;
        return TRUE;
    case WM_MBUTTONDOWN:
        OnMiddleButton(short(LOWORD(lParam)), short(HIWORD(lParam)));
        DefWindowProc();
        result = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

void CWnd::OnMiddleButton(int x, int y)
{
    CDeveloperConfig& developer = GetDeveloperConfig();
    CopyTextForDeveloper(m_hWnd, developer);
    GetUIHook().NotifyMiddleButton(this, POINT{x, y});
    ShowCoordinatesForDeveloper(x, y, developer);
}

} // namespace Velmorak::Zuli
