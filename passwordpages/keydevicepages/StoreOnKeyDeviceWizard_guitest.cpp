// Tests of the wizard that stores a new password on a key device, as the UI service runs it after
// the new-password page: the device tree, excluded devices, write-protected devices, a failing
// write, and insert events that arrive on another thread.
#include "core/registry/Config.h"
#include "core/system/Library.h"
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "passwordpages/keydevicepages/KeyDeviceServiceImpl.h"
#include "passwordpages/keydevicepages/StoreOnKeyDeviceWizard.h"
#include "passwords/keydevices/KeyDevice.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include "passwords/keydevices/RemovableKeyDevice.h"
#include "passwords/keydevices/TokenEventSender.h"
#include "passwordpages/pages/PasswordServiceImpl.h"
#include "passwordpages/pages/TaskGetNewPassword.h"
#include "passwords/policy/PasswordPolicy.h"
#include "passwords/testing/KeyDevicePageDriver.h"
#include "passwords/testing/KeyDeviceRuntimes.h"
#include "passwordpages/testing/KeyDeviceUiFixture.h"
#include "product/testing/TestProduct.h"
#include "product/ui/CommonDlg.h"
#include "product/ui/PasswordService.h"
#include "product/ui/Wizard.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <thread>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

// The device pointers of the tree's items, in order.
std::vector<IKeyDevice*> TreeDevices(HWND tree)
{
    std::vector<IKeyDevice*> devices;
    for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) {
        TVITEMW data = {};
        data.mask = TVIF_PARAM;
        data.hItem = item;
        TreeView_GetItem(tree, &data);
        devices.push_back(reinterpret_cast<IKeyDevice*>(data.lParam));
    }
    return devices;
}

bool SelectDevice(HWND tree, IKeyDevice* device)
{
    for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) {
        TVITEMW data = {};
        data.mask = TVIF_PARAM;
        data.hItem = item;
        TreeView_GetItem(tree, &data);
        if (reinterpret_cast<IKeyDevice*>(data.lParam) == device)
            return TreeView_SelectItem(tree, item) != FALSE;
    }
    return false;
}

bool IsSelectionPage(HWND dialog)
{
    HWND tree = FindTree(dialog);
    return tree && TreeView_GetCount(tree) > 0;
}

CPassword KeyPassword(const wchar_t* id, const wchar_t* text)
{
    CPassword password;
    password.SetID(TStrW(id));
    password.SetPassword(TStrW(text));
    password.SetType(TStrW(PASSWORD_TYPE_KEY_DEVICE));
    return password;
}

} // namespace

class StoreOnKeyDeviceWizard : public CKeyDeviceUiFixture {
protected:
    StoreOnKeyDeviceWizard() : CKeyDeviceUiFixture(true) {}
    void SetUp() override
    {
        InstallPasswordService();
        RegisterKeyDeviceSource(&m_source);
        CKeyDeviceUiFixture::SetUp();
    }
    void TearDown() override
    {
        UnregisterKeyDeviceSource(&m_source);
        SetPasswordService(nullptr);
        CKeyDeviceUiFixture::TearDown();
    }

    CFakeSource m_source;
};

// The whole road: the new-password page with the key-device box ticked, then the wizard; the
// drive chosen in the tree receives the page's (hashed) password under the product's, the
// feature's and the password's identifiers. A device on the excluded list is not offered.
TEST_F(StoreOnKeyDeviceWizard, ANewPasswordIsStoredOnTheChosenDrive)
{
    CTestDrive drive(DRIVE_FIXED);
    if (!drive.IsMapped())
        GTEST_SKIP() << drive.Why();
    // the drive counts as removable by its mounted-device record
    const std::wstring record = L"\\??\\STORAGE#RemovableMedia#7&1&0&RM";
    TStrW valueName = TStrW(L"\\DosDevices\\") + drive.Device();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\MountedDevices", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, valueName, 0, REG_BINARY, reinterpret_cast<const BYTE*>(record.data()),
                   DWORD(record.size() * sizeof(wchar_t)));
    CFakeKeyDevice excluded(L"excluded stick", L"Q:");
    m_source.m_devices = {&excluded};
    CRemovableKeyDevice* device = GetRemovableKeyDevice(drive.Device());

    CConfig config(L"Software/VelmorakTest/KeyDeviceWizard");
    CPasswordPolicy policy(&config);
    policy.AddSupportedType(PASSWORD_TYPE_TEXT);
    policy.AddSupportedType(PASSWORD_TYPE_KEY_DEVICE);
    CPassword password;
    password.SetID(TStrW(L"X"));
    CNewPasswordOptions options;
    options.excludedDevicePaths.Add(TStrW(L"Q:"));
    std::vector<IKeyDevice*> offered;
    CPhases phases({
        {[](HWND dialog) { return dynamic_cast<CCommonDlg*>(Zuli::CWnd::FromHandle(dialog)) != nullptr; },
         [](HWND dialog) {
             auto* host = dynamic_cast<CCommonDlg*>(Zuli::CWnd::FromHandle(dialog));
             auto* page = dynamic_cast<CTaskGetNewPassword*>(host->GetCurrentTask());
             SetWindowTextW(page->GetControlWindow(CTaskGetNewPassword::PASSWORD_BOX), L"Kq7#mZt2vLp9");
             SetWindowTextW(page->GetControlWindow(CTaskGetNewPassword::CONFIRM_BOX), L"Kq7#mZt2vLp9");
             SendMessageW(page->GetControlWindow(CTaskGetNewPassword::KEY_DEVICE_BOX), BM_CLICK, 0, 0);
             Click(dialog, IDOK);
         }},
        {IsSelectionPage,
         [&](HWND dialog) {
             HWND tree = FindTree(dialog);
             offered = TreeDevices(tree);
             EXPECT_TRUE(SelectDevice(tree, device));
             Click(dialog, WIZARD_NEXT);
         }},
    });
    CModalDriver driver(phases.Steps());
    EXPECT_EQ(m_ui.GetNewPasswordDlg(L"", password, &policy, options), RESULT_SUCCESS);
    RegDeleteValueW(key, valueName);
    RegCloseKey(key);
    EXPECT_TRUE(phases.AllDone());
    EXPECT_EQ(std::count(offered.begin(), offered.end(), static_cast<IKeyDevice*>(&excluded)), 0);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), static_cast<IKeyDevice*>(device)), 1);
    EXPECT_EQ(password.GetType(), PASSWORD_TYPE_KEY_DEVICE);
    EXPECT_EQ(password.GetID(), L"X");
    EXPECT_EQ(password.GetPassword().GetLength(), 64);
    CPassword stored;
    stored.SetID(TStrW(L"T__X"));   // the test's UI service has no feature
    ASSERT_EQ(device->ReadPassword(stored), RESULT_SUCCESS);
    EXPECT_EQ(stored.GetPassword(), password.GetPassword());
}

// Next on a write-protected device shows the message and keeps the page.
TEST_F(StoreOnKeyDeviceWizard, AWriteProtectedDeviceKeepsTheSelectionPage)
{
    CFakeKeyDevice locked(L"locked stick", L"");
    locked.m_writeProtected = 1;
    m_source.m_devices = {&locked};
    HWND wizard = nullptr;
    std::wstring message;
    bool stayed = false;
    CPhases phases({
        {IsSelectionPage,
         [&](HWND dialog) {
             wizard = dialog;
             Click(dialog, WIZARD_NEXT);
         }},
        {[&](HWND dialog) { return dialog != wizard; },
         [&](HWND error) {
             message = DialogTexts(error);
             Click(error, IDOK);
         }},
        {[&](HWND dialog) { return dialog == wizard; },
         [&](HWND dialog) {
             stayed = FindTree(dialog) != nullptr;
             Click(dialog, IDCANCEL);
         }},
        {[&](HWND dialog) { return dialog != wizard; }, [](HWND question) { Click(question, IDOK); }},
    });
    CModalDriver driver(phases.Steps());
    EXPECT_EQ(StoreNewPasswordOnKeyDevice(m_ui, KeyPassword(L"X", L"p"), TArray<TStrW>()), RESULT_USER_CANCELED);
    EXPECT_NE(message.find(L"write-protected"), std::wstring::npos) << message;
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(locked.m_stored.empty());
}

// A write that fails is reported with the device's code and ends the wizard as cancelled: the
// caller must not go on with a password nobody has.
TEST_F(StoreOnKeyDeviceWizard, AFailedWriteShowsTheStoreErrorAndCancels)
{
    CFakeKeyDevice full(L"full stick", L"");
    full.m_storeResult = RESULT_FILE_WRITE_ERROR;
    m_source.m_devices = {&full};
    HWND wizard = nullptr;
    std::wstring message;
    CPhases phases({
        {IsSelectionPage,
         [&](HWND dialog) {
             wizard = dialog;
             Click(dialog, WIZARD_NEXT);
         }},
        {[&](HWND dialog) { return dialog != wizard; },
         [&](HWND error) {
             message = DialogTexts(error);
             Click(error, IDOK);
         }},
    });
    CModalDriver driver(phases.Steps());
    EXPECT_EQ(StoreNewPasswordOnKeyDevice(m_ui, KeyPassword(L"X", L"p"), TArray<TStrW>()), RESULT_USER_CANCELED);
    EXPECT_TRUE(phases.AllDone());
    EXPECT_NE(message.find(L"could not be written"), std::wstring::npos) << message;
    EXPECT_NE(message.find(L"205"), std::wstring::npos) << message;
}

// A stick runtime fires its events on its own thread; the tree is rebuilt on the UI thread all
// the same, and the new device shows up. (Drives that other tests register meanwhile may be
// listed too.)
TEST_F(StoreOnKeyDeviceWizard, InsertEventsFromAnotherThreadRebuildTheTreeOnTheUIThread)
{
    CFakeKeyDevice first(L"first stick", L""), second(L"second stick", L"");
    m_source.m_devices = {&first};
    const auto lists = [](HWND dialog, IKeyDevice* device) {
        HWND tree = FindTree(dialog);
        std::vector<IKeyDevice*> devices = tree ? TreeDevices(tree) : std::vector<IKeyDevice*>();
        return std::count(devices.begin(), devices.end(), device) == 1;
    };
    bool secondAtFirst = true, secondLater = false;
    CPhases phases({
        {[&](HWND dialog) { return lists(dialog, &first); },
         [&](HWND dialog) {
             secondAtFirst = lists(dialog, &second);
             m_source.m_devices.push_back(&second);
             std::thread worker([&] { m_source.m_sender.FireTokenInserted(); });
             worker.join();
         }},
        {[&](HWND dialog) { return lists(dialog, &second); },
         [&](HWND dialog) {
             secondLater = true;
             Click(dialog, IDCANCEL);
         }},
        {[](HWND dialog) { return FindTree(dialog) == nullptr; }, [](HWND question) { Click(question, IDOK); }},
    });
    CModalDriver driver(phases.Steps());
    EXPECT_EQ(StoreNewPasswordOnKeyDevice(m_ui, KeyPassword(L"X", L"p"), TArray<TStrW>()), RESULT_USER_CANCELED);
    EXPECT_FALSE(secondAtFirst);
    EXPECT_TRUE(secondLater);
    for (DWORD thread : m_source.m_enumThreads)
        EXPECT_EQ(thread, GetCurrentThreadId());
}

TEST(KeyDeviceIconKey, OneIconPerMediaKind)
{
    const wchar_t* keys[] = {L"IDI_UNKNOWN_DEVICE", L"IDI_USB_STICK", L"IDI_EXTERNAL_DRIVE", L"IDI_SMART_CARD",
                             L"IDI_MOBILE",         L"IDI_FLOPPY",    L"IDI_CODEMETER"};
    for (int kind = 0; kind < 7; ++kind)
        EXPECT_STREQ(KeyDeviceIconKey(kind), keys[kind]);
    EXPECT_STREQ(KeyDeviceIconKey(7), L"");
    EXPECT_STREQ(KeyDeviceIconKey(-1), L"");
}

// The product's own sources as its description asks for them, over the stand-in runtimes: a
// CodeMeter stick and an ActiveSync handheld are offered in that order, the stick with the link
// to the highly secure devices.
class KeyDeviceRuntimesInTheTree : public CKeyDeviceUiFixture {
protected:
    KeyDeviceRuntimesInTheTree()
        : CKeyDeviceUiFixture(false, "<SupportCodeMeterKeyDevice value=\"1\"/><SupportActiveSyncKeyDevice value=\"1\"/>")
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        m_program = TestKeyDevices::ProgramFolder();
        ASSERT_TRUE(m_codeMeter.Register(m_program + L"keydevice-runtimes\\wibucm32.dll"));
        ASSERT_TRUE(m_rapi.Register(m_program + L"keydevice-runtimes\\rapi.dll"));
        ASSERT_EQ(RegisterServerDll((m_program + L"dccman.dll").c_str()), RESULT_SUCCESS);
        std::wstring root = m_files.Path().GetBuffer();
        std::replace(root.begin(), root.end(), L'/', L'\\');
        CreateDirectoryW((root + L"handheld").c_str(), nullptr);
        CreateDirectoryW((root + L"sticks").c_str(), nullptr);
        WritePrivateProfileStringW(L"Ident", L"Name", L"Pocket PC 42", (root + L"handheld.ini").c_str());
        SetEnvironmentVariableW(L"VELMORAK_HANDHELD_ROOT", (root + L"handheld").c_str());
        SetEnvironmentVariableW(L"VELMORAK_HANDHELD_REGISTRY", (root + L"handheld.ini").c_str());
        SetEnvironmentVariableW(L"VELMORAK_CODEMETER_ROOT", (root + L"sticks").c_str());
        HANDLE stick = CreateFileW((root + L"sticks\\128-4711.cmstick").c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_ALWAYS, 0, nullptr);
        CloseHandle(stick);
        CKeyDeviceUiFixture::SetUp();
    }
    void TearDown() override
    {
        CKeyDeviceUiFixture::TearDown();
        for (const wchar_t* name : {L"VELMORAK_HANDHELD_ROOT", L"VELMORAK_HANDHELD_REGISTRY", L"VELMORAK_CODEMETER_ROOT"})
            SetEnvironmentVariableW(name, nullptr);
        (void)UnregisterServerDll((m_program + L"dccman.dll").c_str());   // the prefix is shared
        m_codeMeter.Unregister();
        m_rapi.Unregister();
        OleUninitialize();
    }
    // The connection manager tells of a handheld (the stand-in's own export).
    void ConnectHandheld()
    {
        auto notify = reinterpret_cast<int(WINAPI*)(int)>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"dccman.dll"), "DccManStandinNotify")));
        ASSERT_TRUE(notify);
        EXPECT_EQ(notify(2), 1);   // OnLogActive
    }

    CTestFolder m_files;
    std::wstring m_program;
    TestKeyDevices::CRegisteredRuntime m_codeMeter, m_rapi;
};

TEST_F(KeyDeviceRuntimesInTheTree, SticksComeBeforeTheHandheld)
{
    // the first listing makes the sources; the handheld connects after it
    TArray<IKeyDevice*, IKeyDevice*> before;
    ASSERT_EQ(EnumerateKeyDevices(m_product.get(), before), RESULT_SUCCESS);
    ASSERT_EQ(before.GetCount(), 1);
    ConnectHandheld();
    std::vector<std::wstring> names;
    std::vector<int> kinds;
    bool linkShown = false;
    HWND wizard = nullptr;
    CPhases phases({
        {[](HWND dialog) {
             HWND tree = FindTree(dialog);
             return tree && TreeView_GetCount(tree) == 2;
         },
         [&](HWND dialog) {
             wizard = dialog;
             for (IKeyDevice* device : TreeDevices(FindTree(dialog))) {
                 names.push_back(device->GetName().GetBuffer());
                 kinds.push_back(dynamic_cast<IKeyDevice2*>(device)->GetMediaKind());
             }
             auto* host = dynamic_cast<CWizard*>(Zuli::CWnd::FromHandle(dialog));
             auto* chain = host ? dynamic_cast<CStoreNewPasswordOnKeyDeviceTaskChain*>(host->GetCurrentTask()) : nullptr;
             linkShown = chain && IsWindowVisible(chain->SelectionPage().GetControlWindow(
                                      CTaskSelectKeyDevice::HIGHLY_SECURE_LINK));
             Click(dialog, IDCANCEL);
         }},
        {[&](HWND dialog) { return wizard && dialog != wizard; }, [](HWND question) { Click(question, IDOK); }},
    });
    CModalDriver driver(phases.Steps(1200));
    EXPECT_EQ(StoreNewPasswordOnKeyDevice(m_ui, KeyPassword(L"X", L"p"), TArray<TStrW>()), RESULT_USER_CANCELED);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], L"CM-Stick 128-4711");
    EXPECT_EQ(names[1], L"Pocket PC 42");
    EXPECT_EQ(kinds, (std::vector<int>{KEYDEVICE_MEDIA_CODEMETER, KEYDEVICE_MEDIA_MOBILE}));
    EXPECT_TRUE(linkShown);
}
