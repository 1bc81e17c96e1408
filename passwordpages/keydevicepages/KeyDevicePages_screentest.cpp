// Pictures of the get-password page of a key-device password and of the key-device tree, saved
// for people to look at (build/screenshots/keydevice_*.png), with checks that the key-device
// button, the tree's icons, the refresh button and the link are drawn, and that every text fits
// its control, in each language.
#include "passwordpages/keydevicepages/KeyDeviceServiceImpl.h"
#include "passwordpages/keydevicepages/StoreOnKeyDeviceWizard.h"
#include "passwordpages/keydevicepages/TaskGetPassword.h"
#include "passwordpages/testing/KeyDeviceUiFixture.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include "passwords/policy/PasswordPolicy.h"
#include "passwords/testing/KeyDevicePageDriver.h"
#include "product/testing/Screenshots.h"
#include "product/testing/TestProduct.h"
#include "product/ui/CommonDlg.h"
#include "product/ui/Wizard.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

// The whole dialog on top, drawn, as build/screenshots/<name>.png ("_x64" for the 64-bit build).
CPixels Shoot(HWND dialog, const std::wstring& name)
{
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    RECT window;
    GetWindowRect(dialog, &window);
    CPixels pixels = CaptureScreen(window);
    EXPECT_TRUE(SaveShot(pixels, name));
    return pixels;
}

// Pixels of the window's area whose red, green and blue differ clearly: drawn icons.
int ColouredPixels(const CPixels& pixels, HWND dialog, HWND control)
{
    RECT area;
    GetWindowRect(control, &area);
    RECT window;
    GetWindowRect(dialog, &window);
    OffsetRect(&area, -window.left, -window.top);
    int coloured = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t c = pixels.At(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            coloured += (b > r + 40 || g > r + 40) ? 1 : 0;
        }
    return coloured;
}

// One device of each kind the tree draws.
struct CShotDevices {
    CFakeKeyDevice m_stick{L"USB stick (E:)", L"E:", KEYDEVICE_MEDIA_REMOVABLE};
    CFakeKeyDevice m_drive{L"Backup disk (F:)", L"F:", KEYDEVICE_MEDIA_EXTERNAL_DRIVE};
    CFakeKeyDevice m_floppy{L"3\u00bd floppy (A:)", L"A:", KEYDEVICE_MEDIA_FLOPPY};
    CFakeKeyDevice m_codemeter{L"CM-Stick 128-1002003", L"", KEYDEVICE_MEDIA_CODEMETER};
};

// A control a person sees: visible, wholly inside the dialog's client area, clear of the tree,
// and the window the pointer finds at its centre.
bool IsSeen(HWND dialog, HWND control, HWND tree)
{
    if (!control || !IsWindowVisible(control))
        return false;
    RECT rect, client, treeRect, overlap;
    GetWindowRect(control, &rect);
    GetClientRect(dialog, &client);
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    GetWindowRect(tree, &treeRect);
    if (rect.left < client.left || rect.top < client.top || rect.right > client.right || rect.bottom > client.bottom ||
        IntersectRect(&overlap, &rect, &treeRect))
        return false;
    POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    return WindowFromPoint(centre) == control;
}

class COnly : public IPasswordValidator {
public:
    int Validate(const CPassword&) override { return RESULT_PASSWORD_MISMATCH; }
};

} // namespace

class KeyDeviceShots : public CKeyDeviceUiFixture {
protected:
    KeyDeviceShots() : CKeyDeviceUiFixture(false) {}

public:
    // Shows a page in each picture language, its picture saved as <name>_<language>.
    void InEachLanguage(const wchar_t* name, void (KeyDeviceShots::*show)(const std::wstring&))
    {
        for (const wchar_t* language : PICTURE_LANGUAGES) {
            SCOPED_TRACE(LanguageName(language));
            m_language.Set(language);
            (this->*show)(std::wstring(name) + L"_" + language);
        }
    }
    // The get-password page, its picture saved as name.
    void ShowGetPasswordPage(const std::wstring& name);
    // The selection page listing the devices, its picture saved as name.
    void ShowDeviceTree(const std::wstring& name);
};

// The page of a key-device password, with the stick button right of the box; the insert request
// that the page opens by itself is cancelled first.
TEST_F(KeyDeviceShots, GetPasswordPage)
{
    InEachLanguage(L"keydevice_getpassword", &KeyDeviceShots::ShowGetPasswordPage);
}

void KeyDeviceShots::ShowGetPasswordPage(const std::wstring& name)
{
    CPassword password;
    password.SetID(TStrW(L"X"));
    password.SetType(TStrW(PASSWORD_TYPE_KEY_DEVICE));
    COnly validator;
    int coloured = -1;
    std::vector<CModalDriver::Step> steps;
    bool cancelled = false;
    for (int i = 0; i < 300; ++i)
        steps.push_back([&](HWND dialog) {
            auto* host = dynamic_cast<CCommonDlg*>(Zuli::CWnd::FromHandle(dialog));
            auto* page = host ? dynamic_cast<CTaskGetPassword*>(host->GetCurrentTask()) : nullptr;
            if (!page && !cancelled) {
                cancelled = true;
                ExpectLayoutFits(dialog, ExtendedLayout());
                PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
            } else if (page && cancelled && coloured < 0 && !page->IsWaiting()) {
                SetWindowTextW(page->GetControlWindow(page->GetPasswordBoxId()), L"secret");
                CPixels pixels = Shoot(dialog, name);
                ExpectLayoutFits(dialog, ExtendedLayout());
                HWND box = page->GetControlWindow(page->GetPasswordBoxId());
                RECT boxRect;
                GetWindowRect(box, &boxRect);
                // the stick button: the child right of the box on its line
                POINT right = {boxRect.right + 30, (boxRect.top + boxRect.bottom) / 2};
                HWND button = WindowFromPoint(right);
                coloured = button && button != dialog ? ColouredPixels(pixels, dialog, button) : 0;
                PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
            }
        });
    CModalDriver driver(steps);
    CGetPasswordOptions options;
    options.Caption = L"Open safe";
    EXPECT_EQ(m_ui.GetPasswordDlg(L"Enter the password of the safe \"Private\".", password, &validator, options),
              RESULT_USER_CANCELED);
    EXPECT_GT(coloured, 20);
}

// The selection page with one device of each drawn kind.
TEST_F(KeyDeviceShots, DeviceTree)
{
    InEachLanguage(L"keydevice_tree", &KeyDeviceShots::ShowDeviceTree);
}

void KeyDeviceShots::ShowDeviceTree(const std::wstring& name)
{
    CShotDevices devices;
    CFakeSource source;
    source.m_devices = {&devices.m_stick, &devices.m_drive, &devices.m_floppy, &devices.m_codemeter};
    RegisterKeyDeviceSource(&source);
    int coloured = -1;
    int items = 0;
    bool refreshSeen = false, linkSeen = false;
    DWORD filled = 0;
    std::vector<CModalDriver::Step> steps = {
        [&](HWND dialog) {
            HWND tree = FindTree(dialog);
            if (!tree || TreeView_GetCount(tree) == 0)
                return CModalDriver::Again();
            auto* wizard = dynamic_cast<CWizard*>(Zuli::CWnd::FromHandle(dialog));
            auto* chain = wizard ? dynamic_cast<CStoreNewPasswordOnKeyDeviceTaskChain*>(wizard->GetCurrentTask()) : nullptr;
            if (chain) {
                CTaskSelectKeyDevice& page = chain->SelectionPage();
                refreshSeen = IsSeen(dialog, page.GetControlWindow(CTaskSelectKeyDevice::REFRESH_BUTTON), tree);
                linkSeen = IsSeen(dialog, page.GetControlWindow(CTaskSelectKeyDevice::HIGHLY_SECURE_LINK), tree);
            }
            // the window may reach the top of the screen a while after its page is filled
            if (!filled)
                filled = GetTickCount();
            if (!(refreshSeen && linkSeen) && GetTickCount() - filled < TestPatience(5000))
                return CModalDriver::Again();
            items = int(TreeView_GetCount(tree));
            CPixels pixels = Shoot(dialog, name);
            ExpectLayoutFits(dialog, ExtendedLayout());
            coloured = ColouredPixels(pixels, dialog, tree);
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        },
        [&](HWND dialog) {
            // the question whether to leave the wizard
            if (FindTree(dialog))
                return CModalDriver::Again();
            PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        }};
    CModalDriver driver(steps);
    CPassword password;
    password.SetID(TStrW(L"X"));
    (void)StoreNewPasswordOnKeyDevice(m_ui, password, TArray<TStrW>());
    UnregisterKeyDeviceSource(&source);
    EXPECT_EQ(items, 4);
    EXPECT_GT(coloured, 200);
    // the refresh button and, with a stick listed, the link stand in the page below the tree
    EXPECT_TRUE(refreshSeen);
    EXPECT_TRUE(linkSeen);
}
