// The secure-surfing toolbar: its window, items and pictures, the update from the agent's state,
// the commands and the exclude-list state of the page shown.
#include "features/securesurfing/toolbar/SecureSurfingIEPToolbar.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/BitmapResource.h"
#include "core/resources/ResourceProvider.h"
#include "core/com/Bstr.h"
#include "core/system/MemoryMapping.h"
#include "features/securesurfing/agent/SecureSurfingEngineInterface.h"
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"
#include "features/securesurfing/config/SecureSurfingExcludeList.h"
#include "features/securesurfing/service/SecureSurfing.h"
#include "product/feature/Feature.h"
#include "product/framework/Product.h"
#include "ui/drawing/IconBitmap.h"
#include "ui/host/FeatureHost.h"
#include "ui/host/ProductHost.h"
#include "ui/units/DialogFont.h"
#include <gdiplus.h>
#include <cwchar>

namespace Velmorak {
namespace SecureSurfing {

const wchar_t kFavoritesWebBrowserFlag[] = L"F6C4EBFF-5005-430D-A13F-AA2F4CBAB2A7-PrivateFavorites-WebBrowser";

namespace {

const wchar_t kHttp[] = L"HTTP";
constexpr DWORD kToolbarStyle = 0x5600994D;
constexpr DWORD kToolbarExStyle = TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_HIDECLIPPEDBUTTONS | TBSTYLE_EX_DOUBLEBUFFER;
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr int kStatusLength = 36;

// The button images, in the order of their indexes.
const wchar_t* const kIcons[] = {
    L"IDI_SECURESURFING_ANONYMITY_ON",   L"IDI_SECURESURFING_ANONYMITY_OFF",  L"IDI_FEATURE_PRIVATEFAVORITES",
    L"IDI_COMFORTANDSECURITY",           L"IDI_SECURESURFING_CHECKANONIMITY", L"IDI_SECURESURFING_IGNORE",
    L"IDI_SECURESURFING_ROULETTE_START", L"IDI_SECURESURFING_ROULETTE_STOP",  L"IDI_SECURESURFING_ROULETTE_NEXT",
};
enum : int {
    IMAGE_ANONYMITY_OFF = 0,   // the switch's picture while the proxy is off: "switch it on"
    IMAGE_ANONYMITY_ON = 1,
    IMAGE_FAVORITES = 2,
    IMAGE_FILTER = 3,
    IMAGE_SURFCHECK = 4,
    IMAGE_EXCLUDE = 5,
    IMAGE_ROULETTE_START = 6,
    IMAGE_ROULETTE_STOP = 7,
    IMAGE_NEXTPROXY = 8,
};

// Adds a GDI+ bitmap to a 32-bit image list with its alpha channel.
void AddToImageList(HIMAGELIST list, Gdiplus::Bitmap* bitmap)
{
    if (!list || !bitmap)
        return;
    HBITMAP handle = nullptr;
    if (bitmap->GetHBITMAP(Gdiplus::Color(0, 0, 0, 0), &handle) == Gdiplus::Ok && handle) {
        const CGdiBitmap owned(handle);   // the list keeps a copy
        ImageList_Add(list, owned.Get(), nullptr);
    }
}

TBBUTTONINFOW ButtonInfo(DWORD mask)
{
    TBBUTTONINFOW info = {};
    info.cbSize = sizeof(info);
    info.dwMask = mask;
    return info;
}

// The rectangle of a picture control at the origin: the bitmap's size, or the given one without.
RECT PictureRect(HBITMAP bitmap, const RECT& otherwise)
{
    BITMAP info = {};
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info))
        return otherwise;
    const RECT rect = {0, 0, info.bmWidth, info.bmHeight};
    return rect;
}

// The mouse position of a mouse message, in client coordinates.
POINT PointOf(LPARAM lParam)
{
    POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    return point;
}

} // namespace

CVelmorakMiniLogo::CVelmorakMiniLogo() = default;

CVelmorakMiniLogo::~CVelmorakMiniLogo()
{
    if (m_hand)
        DestroyCursor(m_hand);
}

LRESULT CVelmorakMiniLogo::OnMouseMove(UINT, WPARAM, LPARAM, BOOL&)
{
    if (!m_hand)
        m_hand = GetResourceProvider().LoadCursorImage(L"IDC_HYPERLINK");
    if (m_hand)
        SetCursor(m_hand);
    return TRUE;
}

CSecureSurfingIEPToolbar::CSecureSurfingIEPToolbar(ISecureSurfing* service,
                                                   SecureSurfingEngine::ISecureSurfingEngine* engine,
                                                   IWebBrowser2* browser, const CUI* ui)
    : CSecureSurfingContext(service, engine), m_browser(browser), m_wrapper(new CIEBrowser(browser))
{
    CopyFrom(ui);
}

CSecureSurfingIEPToolbar::~CSecureSurfingIEPToolbar()
{
    // the wrapper first: it lets go of this handler
    m_wrapper.reset();
    m_tooltip.Empty();
    if (IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    if (IsWindow(m_map.GetHandle()))
        DestroyWindow(m_map.GetHandle());
    for (HIMAGELIST list : {m_images, m_hotImages, m_disabledImages, m_crosshair})
        if (list)
            ImageList_Destroy(list);
}

int CSecureSurfingIEPToolbar::ScaleX(int value) const
{
    return MulDiv(value, m_dpiX, 96);
}

int CSecureSurfingIEPToolbar::ScaleY(int value) const
{
    return MulDiv(value, m_dpiY, 96);
}

int CSecureSurfingIEPToolbar::TextWidth(const TStrW& text) const
{
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, m_font ? HGDIOBJ(m_font.Get()) : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {0, 0};
    GetTextExtentPoint32W(dc, text, int(text.GetLength()), &size);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    return size.cx;
}

HWND CSecureSurfingIEPToolbar::CreateToolbar(HWND parent)
{
    m_pressed = -1;
    HDC screen = GetDC(nullptr);
    m_dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    m_dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const int line = ScaleY(16);
    RECT rect = {0, 0, ScaleX(800), line + 6};
    if (!Create(parent, &rect, L"", kToolbarStyle, 0, reinterpret_cast<HMENU>(UINT_PTR(0xFFFF))))
        return nullptr;
    SetButtonStructSize();
    const TStrW face = GetDialogFontFaceName();
    m_font.Reset(CreateFontW(FontPointsToHeight(nullptr, 8), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face));
    SetFont(m_font, TRUE);

    m_logoBitmap.Reset(GetResourceProvider().LoadBitmap(L"IDB_MINILOGO_HOT"));
    m_inactiveMapBitmap.Reset(GetResourceProvider().LoadBitmap(L"IDB_WORLDMAP_SMALL_INACTIVE"));
    m_images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1);
    m_hotImages = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1);
    m_disabledImages = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1);
    SendMessageW(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELONG(16, 16));
    SetButtonSize(16, line + 6);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    SetImageList(m_images);
    SetHotImageList(m_hotImages);
    SetDisabledImageList(m_disabledImages);
    AddIcons();
    SendMessageW(m_hWnd, TB_SETEXTENDEDSTYLE, 0, kToolbarExStyle);
    // the messages this context shows are owned by the toolbar
    GetContext().m_owner = m_hWnd;
    FillToolbar();
    m_wrapper->AddHandler(this);
    return m_hWnd;
}

void CSecureSurfingIEPToolbar::AddIcons()
{
    for (const wchar_t* name : kIcons) {
        HICON icon = GetResourceProvider().LoadIconSmall(name);
        ImageList_ReplaceIcon(m_images, -1, icon);
        std::unique_ptr<Gdiplus::Bitmap> hot(CreateBitmapFromIcon(icon));
        if (hot) {
            ApplyGammaToBitmap(hot.get(), 0.8);
            AddToImageList(m_hotImages, hot.get());
        }
        std::unique_ptr<Gdiplus::Bitmap> grey(CreateBitmapFromIcon(icon));
        if (grey) {
            DesaturateBitmap(grey.get(), 0);
            ApplyGammaToBitmap(grey.get(), 2.0);
            AddToImageList(m_disabledImages, grey.get());
        }
        if (icon)
            DestroyIcon(icon);
    }
}

void CSecureSurfingIEPToolbar::AddControlItem(Zuli::CWnd& control, int command)
{
    TBBUTTON button = {};
    button.iBitmap = -1;
    button.idCommand = command;
    button.fsState = 0;
    button.fsStyle = BTNS_BUTTON;
    button.iString = -1;
    AddButtons(1, &button);
    RECT own = {};
    GetWindowRect(control.GetHandle(), &own);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&own), 2);
    TBBUTTONINFOW info = ButtonInfo(TBIF_SIZE);
    info.cx = WORD(own.right - own.left + 4);
    SendMessageW(m_hWnd, TB_SETBUTTONINFOW, WPARAM(command), reinterpret_cast<LPARAM>(&info));
    const int index = int(SendMessageW(m_hWnd, TB_COMMANDTOINDEX, WPARAM(command), 0));
    RECT item = {};
    SendMessageW(m_hWnd, TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    const int width = own.right - own.left;
    SetWindowPos(control.GetHandle(), nullptr, (item.left + item.right) / 2 - width / 2, own.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSecureSurfingIEPToolbar::AddButton(int command, int image, BYTE style, int width, const TStrW& text)
{
    TBBUTTON button = {};
    button.iBitmap = image;
    button.idCommand = command;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = style;
    button.iString = text.IsEmpty() ? -1 : reinterpret_cast<INT_PTR>(static_cast<const wchar_t*>(text));
    AddButtons(1, &button);
    if (style & BTNS_SEP)
        return;
    TBBUTTONINFOW info = ButtonInfo(TBIF_SIZE);
    info.cx = WORD(width);
    SendMessageW(m_hWnd, TB_SETBUTTONINFOW, WPARAM(command), reinterpret_cast<LPARAM>(&info));
}

void CSecureSurfingIEPToolbar::FillToolbar()
{
    // A picture control takes its picture's size when the picture is set: it has that size from
    // the start (40 x 20 and 67 x 16 without pictures), so that its item is as wide as it is.
    const RECT mapRect = {0, 0, ScaleX(40), ScaleY(20)};
    const RECT statusRect = {0, 0, ScaleX(200), ScaleY(18)};
    const RECT logoRect = {0, 0, ScaleX(67), ScaleY(16)};
    // the pictures cover their controls: nothing of the toolbar is drawn under them first
    m_inactiveMap.SetBehaviourFlags(0);
    m_logo.SetBehaviourFlags(0);
    const RECT mapPlace = PictureRect(m_inactiveMapBitmap, mapRect);
    const RECT logoPlace = PictureRect(m_logoBitmap, logoRect);
    m_inactiveMap.Create(m_hWnd, &mapPlace, L"", kChildStyle | SS_BITMAP, 0,
                         reinterpret_cast<HMENU>(UINT_PTR(TOOLBAR_CMD_MAP)));
    m_status.Create(m_hWnd, &statusRect, L"", kChildStyle | SS_CENTER, WS_EX_STATICEDGE,
                    reinterpret_cast<HMENU>(UINT_PTR(TOOLBAR_CMD_STATUS)));
    m_status.SetFont(m_font, TRUE);
    m_logo.Create(m_hWnd, &logoPlace, L"", kChildStyle | SS_BITMAP, WS_EX_STATICEDGE,
                  reinterpret_cast<HMENU>(UINT_PTR(TOOLBAR_CMD_LOGO)));

    AddControlItem(m_logo, TOOLBAR_CMD_LOGO);
    const TStrW activate = LoadString(L"IDS_TOOLBAR_BUTTON_ANONYMITY_ACTIVATE");
    const TStrW deactivate = LoadString(L"IDS_TOOLBAR_BUTTON_ANONYMITY_DEACTIVATE");
    const int switchWidth = (TextWidth(activate) > TextWidth(deactivate) ? TextWidth(activate) : TextWidth(deactivate)) + 32;
    AddButton(TOOLBAR_CMD_ANONYMITY, IMAGE_ANONYMITY_OFF, BTNS_BUTTON, switchWidth, activate);
    AddControlItem(m_inactiveMap, TOOLBAR_CMD_MAP);
    AddControlItem(m_status, TOOLBAR_CMD_STATUS);
    AddButton(TOOLBAR_CMD_ROULETTE, IMAGE_ROULETTE_START, BTNS_BUTTON, 22, TStrW());
    AddButton(TOOLBAR_CMD_NEXTPROXY, IMAGE_NEXTPROXY, BTNS_BUTTON, 22, TStrW());
    AddButton(0, 0, BTNS_SEP, 0, TStrW());
    AddButton(TOOLBAR_CMD_SURFCHECK, IMAGE_SURFCHECK, BTNS_BUTTON, 22, TStrW());
    AddButton(TOOLBAR_CMD_EXCLUDE, IMAGE_EXCLUDE, BTNS_CHECK, 22, TStrW());
    AddButton(TOOLBAR_CMD_FILTER, IMAGE_FILTER, BTNS_BUTTON, 22, TStrW());
    const TStrW favorites = LoadString(L"IDS_BUTTON_JOQ");
    AddButton(TOOLBAR_CMD_FAVORITES, IMAGE_FAVORITES, BTNS_BUTTON, TextWidth(favorites) + 32, favorites);

    // every control centred in the band's row
    const int row = ScaleY(16) + 6;
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place = {};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
        SetWindowPos(child, nullptr, place.left, row / 2 - (place.bottom - place.top) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SendMessageW(m_logo.GetHandle(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_logoBitmap.Get()));
    SendMessageW(m_inactiveMap.GetHandle(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_inactiveMapBitmap.Get()));

    // the live map where the still one is
    const CGdiBitmap frame(GetResourceProvider().LoadBitmap(L"IDB_WORLDMAP_SMALL_ACTIVE"));
    if (frame) {
        BITMAP info = {};
        GetObjectW(frame, sizeof(info), &info);
        RECT place = {};
        GetWindowRect(m_inactiveMap.GetHandle(), &place);
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
        RECT area = {place.left, place.top, place.left + info.bmWidth, place.top + info.bmHeight};
        HBITMAP frames[] = {frame.Get()};
        if (m_map.Create(m_hWnd, area, frames, 1, 0, 2400, 500, -85, 61, -180, 175)) {
            const CGdiBitmap cross(GetResourceProvider().LoadBitmap(L"IDB_CROSSHAIR_SMALL"));
            if (cross) {
                m_crosshair = ImageList_Create(8, 8, ILC_COLOR32 | ILC_MASK, 0, 1);
                if (m_crosshair)
                    ImageList_AddMasked(m_crosshair, cross.Get(), RGB(255, 0, 255));
                m_map.SetCrosshairImages(m_crosshair);
            }
        }
    }

    SetTimer(m_hWnd, kToolbarTimerId, kToolbarTimerPeriod, nullptr);
    const bool active = m_engine && m_engine->IsActive() != 0;
    if (IsWindow(m_map.GetHandle()))
        m_map.SetAnimation(active ? 1 : 0);
    Update();
    if (!m_engine)
        return;
    // The agent's client waits a bounded time for each of its answers and goes on dispatching
    // this thread's messages meanwhile: the browser stays responsive while the agent starts.
    if (m_engine->IsEngineRunning() == 0 && m_engine->Start() != RESULT_SUCCESS)
        return;
    (void)m_engine->UpdateConfig();  // an agent that does not take it reads the values at its next start
}

TStrW CSecureSurfingIEPToolbar::StatusText(const TStrW& server)
{
    TStrW text = TStrW(L" ") + server;
    if (text.GetLength() > kStatusLength)
        text = text.Left(kStatusLength - 3) + L"...";
    return text;
}

void CSecureSurfingIEPToolbar::SetButtonImage(int command, int image)
{
    TBBUTTONINFOW info = ButtonInfo(TBIF_IMAGE);
    info.iImage = image;
    SendMessageW(m_hWnd, TB_SETBUTTONINFOW, WPARAM(command), reinterpret_cast<LPARAM>(&info));
}

void CSecureSurfingIEPToolbar::SetButtonText(int command, const TStrW& text)
{
    TBBUTTONINFOW info = ButtonInfo(TBIF_TEXT);
    info.pszText = const_cast<wchar_t*>(static_cast<const wchar_t*>(text));
    SendMessageW(m_hWnd, TB_SETBUTTONINFOW, WPARAM(command), reinterpret_cast<LPARAM>(&info));
}

void CSecureSurfingIEPToolbar::Update()
{
    if (!m_engine || !IsWindow(m_hWnd))
        return;
    CSecureSurfingEngineConfig& config = m_engine->GetConfig();
    const bool active = m_engine->IsActive() != 0;
    const bool roulette = config.IsRoulette(kHttp) != 0;
    SetButtonImage(TOOLBAR_CMD_ROULETTE, roulette ? IMAGE_ROULETTE_STOP : IMAGE_ROULETTE_START);
    EnableButton(TOOLBAR_CMD_ROULETTE, active);
    EnableButton(TOOLBAR_CMD_NEXTPROXY, active);
    const TStrW proxy = config.GetCurrentProxy(kHttp);
    TStrW server;
    if (active) {
        if (IsWindow(m_map.GetHandle()))
            ShowWindow(m_map.GetHandle(), SW_SHOW);
        ShowWindow(m_inactiveMap.GetHandle(), SW_HIDE);
        server = config.GetCurrentProxyName(kHttp);
        if (server.IsEmpty())
            server = proxy;
        SetButtonImage(TOOLBAR_CMD_ANONYMITY, IMAGE_ANONYMITY_ON);
        SetButtonText(TOOLBAR_CMD_ANONYMITY, LoadString(L"IDS_TOOLBAR_BUTTON_ANONYMITY_DEACTIVATE"));
    } else {
        if (IsWindow(m_map.GetHandle()))
            ShowWindow(m_map.GetHandle(), SW_HIDE);
        ShowWindow(m_inactiveMap.GetHandle(), SW_SHOW);
        server = LoadString(L"IDS_STATUS_INACTIVE");
        SetButtonImage(TOOLBAR_CMD_ANONYMITY, IMAGE_ANONYMITY_OFF);
        SetButtonText(TOOLBAR_CMD_ANONYMITY, LoadString(L"IDS_TOOLBAR_BUTTON_ANONYMITY_ACTIVATE"));
    }
    m_map.m_latitude = int(config.GetServerLatitude(kHttp, proxy));
    m_map.m_longitude = int(config.GetServerLongitude(kHttp, proxy));
    const TStrW text = StatusText(server);
    if (wcscmp(m_status.GetWindowText(), text) != 0)
        SetWindowTextW(m_status.GetHandle(), text);
}

void CSecureSurfingIEPToolbar::SetExcludeButton(bool checked)
{
    SendMessageW(m_hWnd, TB_SETSTATE, TOOLBAR_CMD_EXCLUDE, MAKELONG(TBSTATE_ENABLED | (checked ? TBSTATE_CHECKED : 0), 0));
}

bool CSecureSurfingIEPToolbar::IsExcluded(const TStrW& url)
{
    if (url.IsEmpty() || !m_engine)
        return false;
    const TStrW site = GetSiteFromURL(url);
    // The list is read straight from the agent's registry values: reading needs no lock, and a
    // lock would run the agent twice on the browser's thread for every page and frame loaded.
    TArray<TStrW> sites;
    (void)m_engine->GetExcludeList(sites);  // the count; an unreadable list is an empty one
    for (int i = 0; i < sites.GetCount(); ++i)
        if (wcscmp(sites[i], site) == 0)
            return true;
    return false;
}

void CSecureSurfingIEPToolbar::OnNavigateComplete(IBrowser*, const TStrW& url)
{
    if (IsWindow(m_hWnd))
        SetExcludeButton(IsExcluded(url));
}

void CSecureSurfingIEPToolbar::NavigateHostingBrowser(const TStrW& url)
{
    if (!m_browser)
        return;
    const Com::CBstr address = Com::CBstr::Copy(url);
    if (!address)
        return;
    VARIANT empty;
    VariantInit(&empty);
    (void)m_browser->Navigate(address.Get(), &empty, &empty, &empty, &empty);   // a failure shows in the browser
}

void CSecureSurfingIEPToolbar::ToggleAnonymity()
{
    if (!m_engine)
        return;
    if (m_engine->IsActive()) {
        // off is stored even when the agent is gone: it then carried nothing
        (void)m_engine->SetActive(0);
    } else if (const wchar_t* failure = SwitchOn()) {
        Update();
        (void)ShowWarning(LoadString(failure), nullptr, 0); // only an OK to answer
        return;
    }
    SetTimer(m_hWnd, kToolbarTimerId, kToolbarTimerPeriod, nullptr);
    if (IsWindow(m_map.GetHandle()))
        m_map.SetAnimation(m_engine->IsActive() ? 1 : 0);
    Update();
}

const wchar_t* CSecureSurfingIEPToolbar::SwitchOn()
{
    if (m_engine->IsInstalled() == 0)
        return L"IDS_SECURESURFING_AGENT_NOT_INSTALLED";
    if ((m_engine->IsEngineRunning() == 0 && m_engine->Start() != RESULT_SUCCESS) ||
        m_engine->SetActive(1) != RESULT_SUCCESS) {
        // a switch the agent was not told of goes back off; the failure shown says the same
        (void)m_engine->SetActive(0);
        return L"IDS_SECURESURFING_AGENT_NOT_RUNNING";
    }
    return nullptr;
}

void CSecureSurfingIEPToolbar::ShowFavorites()
{
    CProduct* product = GetProductObject();
    CFeature* favorites = product ? product->FindFeatureObject(L"PrivateFavorites") : nullptr;
    if (!favorites)
        return;
    const GUID guid = favorites->GetGuid(0);
    wchar_t text[64] = {};
    if (!StringFromGUID2(guid, text, 64))
        return;
    VARIANT bar, show, size;
    VariantInit(&bar);
    VariantInit(&show);
    VariantInit(&size);
    V_VT(&bar) = VT_BSTR;
    V_BSTR(&bar) = SysAllocString(text);
    V_VT(&show) = VT_BOOL;
    V_BOOL(&show) = 1;
    V_VT(&size) = VT_INT;
    V_INT(&size) = 1;
    (void)m_browser->ShowBrowserBar(&bar, &show, &size);   // not reported
    VariantClear(&bar);
    // a browser that shows no panel of the favourites gets the feature's own window
    CMemoryMapping flag;
    if (flag.Create(kFavoritesWebBrowserFlag, 4) != RESULT_SUCCESS)
        return;
    const volatile DWORD* value = static_cast<const volatile DWORD*>(flag.Data());
    if (*value != 1) {
        Sleep(1000);
        if (*value != 1)
            (void)favorites->ExecuteCommand(L"");   // the feature's process reports its own failures
    }
}

namespace {

// The agent's client as the exclude-list change sees it. The client's list calls answer with
// the number of sites (a missing list is an empty one) and report no failed registry write, so
// a written list is read back before it counts as saved.
class CEngineExcludeList : public IExcludeListAccess {
public:
    explicit CEngineExcludeList(SecureSurfingEngine::ISecureSurfingEngine& engine) : m_engine(engine) {}
    int Lock() override { return m_engine.Lock(); }
    int Unlock() override { return m_engine.Unlock(); }
    int GetExcludeList(TArray<TStrW>& sites) override
    {
        return m_engine.GetExcludeList(sites) >= 0 ? RESULT_SUCCESS : RESULT_ERROR;
    }
    int SetExcludeList(const TArray<TStrW>& sites) override
    {
        (void)m_engine.SetExcludeList(sites); // the number written; checked by reading back
        TArray<TStrW> stored;
        (void)m_engine.GetExcludeList(stored); // an unreadable list compares as empty
        if (stored.GetCount() != sites.GetCount())
            return RESULT_FILE_WRITE_ERROR;
        for (int i = 0; i < sites.GetCount(); ++i) {
            bool found = false;
            for (int j = 0; j < stored.GetCount() && !found; ++j)
                found = wcscmp(stored[j], sites[i]) == 0;
            if (!found)
                return RESULT_FILE_WRITE_ERROR;
        }
        return RESULT_SUCCESS;
    }
    int UpdateConfig() override { return m_engine.UpdateConfig(); }

private:
    SecureSurfingEngine::ISecureSurfingEngine& m_engine;
};

} // namespace

void CSecureSurfingIEPToolbar::ToggleExclude()
{
    TStrW url;
    Com::CBstr location;
    if (SUCCEEDED(m_browser->get_LocationURL(location.Receive())) && location)
        url = location.Get();
    if (!IsExcludableAddress(url)) {
        SetExcludeButton(false);
        // information only: OK is the one answer
        (void)ShowInformation(LoadString(L"IDS_MSG_INVALID_LOCATION"), nullptr, 0);
        return;
    }
    if (!m_engine)
        return;
    CEngineExcludeList access(*m_engine);
    ExcludeChange change = EXCLUDE_ADDED;
    TStrW site;
    const int result = ToggleExcludedSite(access, url, change, site);
    // the button shows the list as it is now, changed or not
    SetExcludeButton(IsExcluded(url));
    if (result != RESULT_SUCCESS) {
        ErrorDlg(LoadString(L"IDS_ERROR"), result);
        return;
    }
    const CTagMap tags(L"WEBSITE", site);
    // information only: OK is the one answer
    (void)ShowInformation(tags.Expand(LoadString(change == EXCLUDE_REMOVED ? L"IDS_MSG_REMOVED_FROM_BLACKLIST"
                                                                           : L"IDS_MSG_ADDED_TO_BLACKLIST")),
                          nullptr, 0);
    VARIANT level;
    VariantInit(&level);
    V_VT(&level) = VT_INT;
    V_INT(&level) = REFRESH_COMPLETELY;
    if (FAILED(m_browser->Refresh2(&level)))
        (void)m_browser->Refresh();  // a page that does not reload shows the browser's own state
}

LRESULT CSecureSurfingIEPToolbar::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    const int command = LOWORD(wParam);
    if (!m_browser || HIWORD(wParam) != 0 || command < TOOLBAR_CMD_LOGO || command > TOOLBAR_CMD_NEXTPROXY) {
        handled = FALSE;
        return 0;
    }
    switch (command) {
    case TOOLBAR_CMD_LOGO:
        if (IProductHost* product = GetProduct())
            NavigateHostingBrowser(product->GetWebUrl(L"ietoolbar"));
        break;
    case TOOLBAR_CMD_ANONYMITY:
        ToggleAnonymity();
        break;
    case TOOLBAR_CMD_SURFCHECK:
        if (m_service)
            NavigateHostingBrowser(m_service->GetSurfCheckURL());
        break;
    case TOOLBAR_CMD_FILTER:
        if (IFeatureHost* feature = GetFeature())
            (void)feature->ExecuteCommand(L"comfortandsecurity");  // the feature's process reports its own failures
        break;
    case TOOLBAR_CMD_FAVORITES:
        ShowFavorites();
        break;
    case TOOLBAR_CMD_EXCLUDE:
        ToggleExclude();
        break;
    case TOOLBAR_CMD_ROULETTE:
        if (m_engine) {
            CSecureSurfingEngineConfig& config = m_engine->GetConfig();
            config.SetRoulette(kHttp, config.IsRoulette(kHttp) ? 0 : 1);
            (void)m_engine->UpdateConfig();  // as at the toolbar's start: read at the agent's next start otherwise
            Update();
        }
        break;
    case TOOLBAR_CMD_NEXTPROXY:
        if (m_engine) {
            (void)m_engine->NextProxy(kHttp);  // the status line shows the proxy the agent chose, or the old one
            Update();
        }
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CSecureSurfingIEPToolbar::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    if (!m_browser || wParam != kToolbarTimerId) {
        handled = FALSE;
        return 0;
    }
    Update();
    return 0;
}

LRESULT CSecureSurfingIEPToolbar::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;   // the toolbar's own handling follows
    if (!m_browser)
        return 0;
    POINT point = PointOf(lParam);
    m_pressed = int(SendMessageW(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
    return 0;
}

LRESULT CSecureSurfingIEPToolbar::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    if (!m_browser)
        return 0;
    POINT point = PointOf(lParam);
    const int index = int(SendMessageW(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
    if (index >= 0 && index == m_pressed) {
        TBBUTTON button = {};
        if (SendMessageW(m_hWnd, TB_GETBUTTON, WPARAM(index), reinterpret_cast<LPARAM>(&button)))
            PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(button.idCommand, 0), 0);
    }
    return 0;
}

LRESULT CSecureSurfingIEPToolbar::OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    if (!m_browser)
        return 0;
    POINT point = PointOf(lParam);
    const int index = int(SendMessageW(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
    TBBUTTON button = {};
    if (index >= 0 && SendMessageW(m_hWnd, TB_GETBUTTON, WPARAM(index), reinterpret_cast<LPARAM>(&button)) &&
        button.idCommand == TOOLBAR_CMD_LOGO) {
        PostMessageW(m_logo.GetHandle(), message, wParam, lParam);
        handled = TRUE;
    }
    return 0;
}

TStrW CSecureSurfingIEPToolbar::TooltipOf(int command)
{
    switch (command) {
    case TOOLBAR_CMD_ROULETTE:
        return LoadString(m_engine && m_engine->GetConfig().IsRoulette(kHttp) ? L"IDS_BUTTON_ROULETTE_STOP"
                                                                               : L"IDS_BUTTON_ROULETTE_START");
    case TOOLBAR_CMD_NEXTPROXY:
        return LoadString(L"IDS_BUTTON_ROULETTE_NEXT");
    case TOOLBAR_CMD_SURFCHECK:
        return LoadString(L"IDS_BUTTON_SURFCHECK");
    case TOOLBAR_CMD_EXCLUDE:
        return LoadString(SendMessageW(m_hWnd, TB_ISBUTTONCHECKED, TOOLBAR_CMD_EXCLUDE, 0) ? L"IDS_BUTTON_BLACKLIST_REMOVE"
                                                                                        : L"IDS_BUTTON_BLACKLIST");
    case TOOLBAR_CMD_FILTER:
        return LoadString(L"IDS_BUTTON_FILTER");
    default:
        return TStrW();
    }
}

LRESULT CSecureSurfingIEPToolbar::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!m_browser || !header || header->code != TTN_GETDISPINFOW) {
        handled = FALSE;
        return 0;
    }
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    const TStrW text = TooltipOf(int(header->idFrom));
    if (!text.IsEmpty()) {
        m_tooltip = text;
        info->lpszText = const_cast<wchar_t*>(static_cast<const wchar_t*>(m_tooltip));
        info->hinst = GetModuleHandleW(nullptr);
        SetWindowLongW(header->hwndFrom, GWL_STYLE,
                       GetWindowLongW(header->hwndFrom, GWL_STYLE) | TTS_ALWAYSTIP | TTS_NOPREFIX);
    }
    return 0;
}

LRESULT CSecureSurfingIEPToolbar::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    KillTimer(m_hWnd, kToolbarTimerId);
    if (m_wrapper)
        m_wrapper->RemoveHandler(this);
    for (HWND child : {m_logo.GetHandle(), m_inactiveMap.GetHandle(), m_status.GetHandle(), m_map.GetHandle()})
        if (IsWindow(child))
            DestroyWindow(child);
    for (HIMAGELIST* list : {&m_images, &m_hotImages, &m_disabledImages})
        if (*list) {
            ImageList_Destroy(*list);
            *list = nullptr;
        }
    return 0;
}

} // namespace SecureSurfing
} // namespace Velmorak
