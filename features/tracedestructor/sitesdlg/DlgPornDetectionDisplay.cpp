// The detected-sites dialog.
#include "features/tracedestructor/sitesdlg/DlgPornDetectionDisplay.h"
#include "core/base/Result.h"
#include "core/com/ComPtr.h"
#include "core/system/Url.h"
#include "features/tracedestructor/porndetection/PornDetection.h"
#include "ui/units/DialogUnits.h"
#include <ocidl.h>
#include <olectl.h>
#include <shlobj.h>
#include <string>

namespace Velmorak {
namespace PornDetection {

namespace {

const wchar_t kSlideshowTimer[] = L"UpdateImageDisplay";
constexpr UINT kSlideshowPeriod = 500;
constexpr int kHimetricPerInch = 2540;

int OpenWithShell(const wchar_t* url)
{
    return OpenUrl(url);
}

CDlgPornDetectionDisplay::Opener g_opener = &OpenWithShell;

std::wstring CacheFolder()
{
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_INTERNET_CACHE, FALSE))
        return std::wstring();
    std::wstring folder = path;
    for (wchar_t& c : folder)
        if (c == L'\\')
            c = L'/';
    return folder + L'/';
}

} // namespace

CDlgPornDetectionDisplay::CDlgPornDetectionDisplay() = default;

CDlgPornDetectionDisplay::~CDlgPornDetectionDisplay() = default;

CDlgPornDetectionDisplay::Opener CDlgPornDetectionDisplay::SetOpener(Opener opener)
{
    const Opener previous = g_opener;
    g_opener = opener ? opener : &OpenWithShell;
    return previous;
}

int CDlgPornDetectionDisplay::ShowDetectedSites(const TArray<TStrW>& sites, const TArray<TStrW>& images,
                                                const TArray<TStrW>& addresses, CUIHost* ui)
{
    CDlgPornDetectionDisplay dialog;
    if (ui)
        dialog.CopyFrom(ui);
    dialog.m_siteList = sites;
    dialog.m_imageList = images;
    dialog.m_addressList = addresses;
    return dialog.DoModal() == IDOK ? RESULT_SUCCESS : RESULT_USER_CANCELED;
}

void CDlgPornDetectionDisplay::RegisterStandardActions()
{
    SetControlId(L"CtrlListPornSites", ID_SITES);
    SetControlId(L"CtrlStaticImagePorn", ID_IMAGE);
    RegisterAction(L"ToggleImageServices", &CDlgPornDetectionDisplay::ToggleImageServices);
    RegisterAction(L"ToggleImageTimer", &CDlgPornDetectionDisplay::ToggleImageTimer);
    RegisterAction(L"BrowseToImage", &CDlgPornDetectionDisplay::BrowseToImage);
    CXMLDialogImpl::RegisterStandardActions();
}

HWND CDlgPornDetectionDisplay::CreateElementWindow(int id, HWND parent)
{
    const DWORD child = parent ? WS_CHILD | WS_VISIBLE : WS_VISIBLE;
    if (id == ID_SITES && !m_sites.GetHandle()) {
        RECT rect = {10, 125, 240, 350}; // until the layout places it
        ScaleRectByDialogBaseUnits(parent, rect);
        // tagged, so that the dialog hands the list its own drawing notifications
        HWND list = m_sites.CreateAndTag(parent, &rect, nullptr, child | 0x814001, 0x220,
                                         reinterpret_cast<HMENU>(INT_PTR(ID_SITES)));
        if (!list)
            return nullptr;
        LVCOLUMNW column = {};
        column.mask = LVCF_WIDTH | LVCF_TEXT;
        column.cx = rect.right - rect.left - 20;
        column.pszText = const_cast<wchar_t*>(L"");
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        return list;
    }
    if (id == ID_IMAGE && !m_box) {
        RECT rect = {250, 125, 580, 350}; // until the layout places it
        ScaleRectByDialogBaseUnits(parent, rect);
        m_box = m_imageBox.CreateAndTag(parent, &rect, L"", child | 0x130E, 0, reinterpret_cast<HMENU>(INT_PTR(ID_IMAGE)));
        return m_box;
    }
    return nullptr;
}

BOOL CDlgPornDetectionDisplay::OnInitDialog()
{
    CXMLDialogImpl::OnInitDialog();
    if (m_imageList.GetCount() == 0)
        PostMessageW(m_hWnd, WM_COMMAND, IDCANCEL, 0); // nothing to show: the caller hears a cancel
    return TRUE;
}

// The box is measured once the layout has placed it.
void CDlgPornDetectionDisplay::MeasureBox()
{
    if (m_sites.GetHandle()) {
        RECT list = {};
        ::GetWindowRect(m_sites.GetHandle(), &list);
        SendMessageW(m_sites.GetHandle(), LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(list.right - list.left - 20, 0));
    }
    if (m_box) {
        RECT client = {};
        ::GetClientRect(m_box, &client);
        m_renderSize = {client.right, client.bottom};
        RECT window = {};
        ::GetWindowRect(m_box, &window);
        m_boxPosition = {window.left, window.top};
        ::ScreenToClient(m_hWnd, &m_boxPosition);
    }
}

void CDlgPornDetectionDisplay::OnDialogReady()
{
    if (m_imageList.GetCount() == 0)
        return;
    MeasureBox();
    m_image = 0;
    m_cursor = 0;
    ShowImage(m_imageList[0]);
    AddSite(0);
    StartSlideshow();
}

void CDlgPornDetectionDisplay::AddSite(int index)
{
    if (index < 0 || index >= m_siteList.GetCount() || !m_sites.GetHandle())
        return;
    const int row = m_sites.AddItem(Zuli::CXPListCtrl::KIND_LINK, m_siteList[index]);
    SendMessageW(m_sites.GetHandle(), LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
}

void CDlgPornDetectionDisplay::StartSlideshow()
{
    if (!m_slideshow)
        (void)SetNamedTimer(kSlideshowTimer, kSlideshowPeriod, 0); // the id is of no interest
    m_slideshow = true;
    m_browse = false;
}

void CDlgPornDetectionDisplay::OnNamedTimer(const wchar_t* name, int count)
{
    if (!name || wcscmp(name, kSlideshowTimer) != 0) {
        CXMLDialogImpl::OnNamedTimer(name, count);
        return;
    }
    const int images = m_imageList.GetCount();
    if (images > 0) {
        m_image = (m_image + 1) % images;
        ShowImage(m_imageList[m_image]);
    }
    if (m_cursor != -1) {
        if (++m_cursor >= m_siteList.GetCount())
            m_cursor = -1;
        else
            AddSite(m_cursor);
    }
}

// The picture is enlarged until it covers the box, keeping its proportions; a larger one keeps
// its size and is cropped around its centre.
void CDlgPornDetectionDisplay::ShowImage(const wchar_t* source)
{
    if (m_box) {
        // the layout may have moved on since the box was measured
        RECT client = {};
        ::GetClientRect(m_box, &client);
        m_renderSize = {client.right, client.bottom};
    }
    if (!m_box || !source || m_renderSize.cx <= 0 || m_renderSize.cy <= 0)
        return;
    Com::TComPtr<IPicture> picture;
    if (FAILED(OleLoadPicturePath(const_cast<LPOLESTR>(source), nullptr, 0, 0, IID_IPicture, picture.ReceiveVoid())) ||
        !picture)
        return; // the previous picture stays
    OLE_XSIZE_HIMETRIC widthHimetric = 0;
    OLE_YSIZE_HIMETRIC heightHimetric = 0;
    picture->get_Width(&widthHimetric);
    picture->get_Height(&heightHimetric);
    CWindowDC screen(nullptr);
    double width = double(widthHimetric) * GetDeviceCaps(screen.Get(), LOGPIXELSX) / kHimetricPerInch;
    double height = double(heightHimetric) * GetDeviceCaps(screen.Get(), LOGPIXELSY) / kHimetricPerInch;
    if (width < 1 || height < 1)
        return;
    if (width < m_renderSize.cx) {
        height *= m_renderSize.cx / width;
        width = m_renderSize.cx;
    }
    if (height < m_renderSize.cy) {
        width *= m_renderSize.cy / height;
        height = m_renderSize.cy;
    }
    const int drawnWidth = int(width + 0.5), drawnHeight = int(height + 0.5);
    CGdiBitmap bitmap(CreateCompatibleBitmap(screen.Get(), m_renderSize.cx, m_renderSize.cy));
    {
        CMemoryDC memory(screen.Get());
        CSelectObject selected(memory.Get(), bitmap.Get());
        // IPicture draws bottom-up: the source's top is its height
        picture->Render(memory.Get(), (m_renderSize.cx - drawnWidth) / 2, (m_renderSize.cy - drawnHeight) / 2,
                        drawnWidth, drawnHeight, 0, heightHimetric, widthHimetric, -heightHimetric, nullptr);
    }
    picture.Reset();
    m_drawnSize = {drawnWidth, drawnHeight};
    SetWindowPos(m_box, nullptr, m_boxPosition.x, m_boxPosition.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HBITMAP previous = reinterpret_cast<HBITMAP>(
        SendMessageW(m_box, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.Get())));
    // what the control answers is the bitmap kept here, or one of its own that goes now
    const CGdiBitmap replaced(previous != bitmap.Get() && previous != m_bitmap.Get() ? previous : nullptr);
    m_bitmap = std::move(bitmap); // the one kept before goes
}

void CDlgPornDetectionDisplay::ToggleImageTimer()
{
    if (m_slideshow) {
        (void)KillNamedTimer(kSlideshowTimer); // how many there were is of no interest
        m_slideshow = false;
        return;
    }
    StartSlideshow();
}

void CDlgPornDetectionDisplay::ToggleImageServices()
{
    if (!m_slideshow)
        m_browse = !m_browse;
}

void CDlgPornDetectionDisplay::BrowseToImage()
{
    if (!m_browse)
        return;
    const wchar_t* source = nullptr;
    if (m_addressList.GetCount() > 0 && m_image < m_addressList.GetCount())
        source = m_addressList[m_image];
    else if (m_image < m_imageList.GetCount())
        source = m_imageList[m_image];
    // the lists come from the cache, which pages fill: only web addresses and cached files open
    if (source && IsOpenableImageSource(source, CacheFolder().c_str()))
        (void)g_opener(source); // a failed open is not reported
}

void CDlgPornDetectionDisplay::OnSiteClicked(int row)
{
    if (row < 0 || row >= m_siteList.GetCount())
        return;
    TStrW url;
    if (MakeSiteAddress(m_siteList[row], url) == RESULT_SUCCESS)
        (void)g_opener(url); // a failed open is not reported
}

LRESULT CDlgPornDetectionDisplay::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == Zuli::CXPListCtrl::WM_XPLIST_LINK) {
        OnSiteClicked(LOWORD(lParam));
        return 0;
    }
    if (message == WM_RBUTTONDOWN)
        return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    return CXMLDialogImpl::OnMessage(message, wParam, lParam);
}

} // namespace PornDetection
} // namespace Velmorak
