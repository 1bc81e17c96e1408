// Velmorak::CDialogEx: size, help, caption hit test, About, timers and idle work; the station's
// window queries; background painting and bitmap statics.
#include "ui/host/FeatureHost.h"
#include "ui/host/ProductHost.h"
#include "core/system/WindowHelpers.h"
#include "ui/dialog/DialogEx.h"

namespace Velmorak {

namespace {

// Percent of the size that a bitmap static gets on a dialog whose font maps the given client
// size to the given size in dialog units; 100 for base units of 6 x 13.
int BitmapStaticScale(int pixels, int mapped, int reference)
{
    return (mapped * 100 / (pixels ? pixels : 1)) * 100 / reference;
}

struct CStaticScale {
    int m_horizontal;
    int m_vertical;
};

BOOL CALLBACK ScaleBitmapStatic(HWND child, LPARAM lParam)
{
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (lstrcmpiW(name, L"Static") != 0 || (GetWindowLongW(child, GWL_STYLE) & 0x1F) != SS_BITMAP)
        return TRUE;
    const auto* scale = reinterpret_cast<const CStaticScale*>(lParam);
    RECT r;
    GetWindowRect(child, &r);
    SetWindowPos(child, nullptr, 0, 0, (r.right - r.left) * scale->m_horizontal / 100,
                 (r.bottom - r.top) * scale->m_vertical / 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

} // namespace

void CDialogEx::LayoutPass()
{
    Zuli::MFC::CLayoutPass first = {1, 1, 1};
    OnLayout(first);
    if (NeedsSecondLayoutPass()) {
        Zuli::MFC::CLayoutPass second = {0, 0, 1};
        OnLayout(second);
    }
}

void CDialogEx::IdleStep()
{
    if (m_open)
        OnIdle();
}

LRESULT CDialogEx::OnSize(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    if (!m_open)
        return 0;
    if (wParam == SIZE_MINIMIZED)
        OnMinimize();
    else if (wParam == SIZE_MAXIMIZED)
        OnMaximize();
    RefreshLayout();
    handled = FALSE;
    return 0;
}

void CDialogEx::OnMinimize()
{
    if (HidesWhenMinimized())
        ShowWindow(m_hWnd, SW_HIDE);
}

LRESULT CDialogEx::OnHelp(UINT, WPARAM, LPARAM, BOOL&)
{
    Help();
    return 1;
}

LRESULT CDialogEx::OnHelpCommand(WORD, WORD, HWND, BOOL&)
{
    Help();
    return 0;
}

LRESULT CDialogEx::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (m_captionMode) {
        POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
        ScreenToClient(m_hWnd, &point);
        if (PtInRect(&m_captionRect, point))
            return HTCAPTION;
        if (PtInRect(&m_iconRect, point))
            return HTSYSMENU;
    }
    return DefWindowProc();
}

LRESULT CDialogEx::OnSysCommand(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    if ((wParam & 0xFFF0) == ABOUT_COMMAND)
        ShowAbout();
    else
        DefWindowProc();
    return 0;
}

LRESULT CDialogEx::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    UINT_PTR id = wParam;
    if (id == TIMER_IDLE) {
        KillTimer(m_hWnd, TIMER_IDLE);
        IdleStep();
        // the idle work may have destroyed the dialog
        if (m_hWnd)
            m_idleTimer = SetTimer(m_hWnd, TIMER_IDLE, 100, nullptr);
        return 0;
    }
    if (id == TIMER_POST_INIT) {
        KillTimer(m_hWnd, TIMER_POST_INIT);
        LayoutPass();
        ScaleBitmapStatics();
        OnDialogReady();
        return 0;
    }
    if (CNamedTimers::CTimer* timer = m_namedTimers.Find(id)) {
        int count = ++timer->m_count;
        bool expired = timer->m_limit != 0 && count == timer->m_limit;
        // the handler may change the timers: the name is kept aside
        TStrW name = timer->m_name;
        if (timer->m_limit == 0 || count <= timer->m_limit)
            OnNamedTimer(name, count);
        if (expired)
            (void)KillNamedTimer(name); // how many there were is of no interest here
        return 0;
    }
    DefWindowProc();
    return 0;
}

LRESULT CDialogEx::OnMouseMove(UINT, WPARAM, LPARAM, BOOL&)
{
    DefWindowProc();
    IdleStep();
    return 0;
}

void CDialogEx::Help()
{
    if (IFeatureHost* feature = GetFeature()) {
        TStrW topic;
        GetHelpTopic(topic);
        feature->ShowHelpTopic(GetHelpService(), topic);
    } else if (IProductHost* product = GetProduct()) {
        product->ShowHelp(GetHelpService(), L"IDH_INDEX");
    }
}

void CDialogEx::ShowAbout()
{
    if (IProductHost* product = GetProduct())
        product->ShowAbout(this);
}

int CDialogEx::OnQueryDialogWindow(IIPCStation*, HWND, uint32_t* window)
{
    if (!IsFeatureMainWindow() || !m_hWnd)
        return RESULT_NOT_IMPLEMENTED;
    *window = WindowToWire(m_hWnd);
    return RESULT_SUCCESS;
}

int CDialogEx::OnQueryActiveDialog(IIPCStation*, HWND, CIPCActiveDialogQuery* query)
{
    if (!m_hWnd)
        return RESULT_SUCCESS;
    IFeatureHost* feature = GetFeature();
    bool childOfFeature = feature && feature->ReportsChildDialogs() && GetParent(m_hWnd);
    if (!AnswersWindowQuery() || m_uiObjectWord || childOfFeature) {
        query->m_found = 0;
        query->m_window = WindowToWire(m_hWnd);
    }
    return RESULT_SUCCESS;
}

void CDialogEx::ScaleBitmapStatics()
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    RECT mapped = client;
    MapDialogRect(m_hWnd, &mapped);
    CStaticScale scale = {BitmapStaticScale(client.right, mapped.right, 150),
                          BitmapStaticScale(client.bottom, mapped.bottom, 162)};
    if (scale.m_horizontal != 100 || scale.m_vertical != 100)
        EnumChildWindows(m_hWnd, ScaleBitmapStatic, reinterpret_cast<LPARAM>(&scale));
}

void CDialogEx::SetBackgroundImage(Gdiplus::Bitmap* image, int mode, int, BOOL render)
{
    if (image && mode == 1) {
        m_backgroundSize = {INT(image->GetWidth()), INT(image->GetHeight())};
        RECT r = {0, 0, m_backgroundSize.cx, m_backgroundSize.cy};
        ScaleRectByDialogBaseUnits(m_hWnd, r);
        SetClientSize(m_hWnd, r.right, r.bottom);
    }
    m_backgroundMode = mode;
    m_backgroundImage.SetImage(image);
    DropCache();
    if (render && !m_backgroundImage.IsEmpty())
        Paint(m_hWnd, nullptr);
}

void CDialogEx::DrawBackgroundImage(Gdiplus::Graphics& graphics, const RECT& area)
{
    Gdiplus::Bitmap* image = m_backgroundImage.GetImage();
    if (!image)
        return;
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    if (m_backgroundMode == 0) {
        graphics.DrawImage(image, Gdiplus::Rect(area.left, area.top, area.right - area.left, area.bottom - area.top));
        return;
    }
    graphics.DrawImage(image, Gdiplus::Rect(area.left + m_imageOffset.x, area.top + m_imageOffset.y,
                                            INT(image->GetWidth()), INT(image->GetHeight())));
}

void CDialogEx::DrawBackground(HDC dc)
{
    RECT pixels;
    GetClientRect(m_hWnd, &pixels);
    RECT units = pixels;
    UnscaleRectByDialogBaseUnits(m_hWnd, units);
    Gdiplus::Graphics graphics(dc);
    if (units.right > 0 && units.bottom > 0)
        graphics.ScaleTransform(Gdiplus::REAL(pixels.right) / Gdiplus::REAL(units.right),
                                Gdiplus::REAL(pixels.bottom) / Gdiplus::REAL(units.bottom));
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(face), GetGValue(face), GetBValue(face)));
    // GDI+ statuses are not acted on: a failed fill leaves the system's background
    graphics.FillRectangle(&brush, 0, 0, units.right, units.bottom);
    DrawBackgroundImage(graphics, units);
    DrawOverlay(graphics);
    graphics.ResetTransform();
}

} // namespace Velmorak
