// Tests of the get-password page and the key-device operations as the UI service runs them:
// modal dialogs on the test's thread driven with real messages (ModalDriver.h), key devices on
// mount-manager letters that the test registers as removable the way Windows does.
#include "core/registry/Registry.h"
#include "core/testing/TestDrive.h"
#include "crypto/keys/PasswordHash.h"
#include "passwordpages/keydevicepages/KeyDeviceServiceImpl.h"
#include "passwordpages/keydevicepages/TaskGetPassword.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include "passwords/keydevices/RemovableKeyDevice.h"
#include "passwords/policy/PasswordPolicy.h"
#include "passwords/testing/KeyDevicePageDriver.h"
#include "passwordpages/testing/KeyDeviceUiFixture.h"
#include "product/testing/TestProduct.h"
#include "product/ui/CommonDlg.h"
#include "ui/testing/TestWindows.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <memory>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

// Accepts one text only, and counts what it was asked.
class COnlyValidator : public IPasswordValidator {
public:
    explicit COnlyValidator(const wchar_t* accepted) : m_accepted(accepted) {}
    int Validate(const CPassword& candidate) override
    {
        ++m_asked;
        return candidate.GetPassword().Compare(m_accepted) == 0 ? RESULT_SUCCESS : RESULT_PASSWORD_MISMATCH;
    }
    TStrW m_accepted;
    int m_asked = 0;
};

template <class PAGE>
PAGE* PageOf(HWND dialog)
{
    auto* host = dynamic_cast<CCommonDlg*>(Zuli::CWnd::FromHandle(dialog));
    return host ? dynamic_cast<PAGE*>(host->GetCurrentTask()) : nullptr;
}

// A registry value set for the test and put back afterwards.
class CMountedDeviceRecord {
public:
    explicit CMountedDeviceRecord(const CTestDrive& drive) : m_name(L"\\DosDevices\\" + drive.Device())
    {
        static const wchar_t record[] = L"\\??\\STORAGE#RemovableMedia#7&1&0&RM#{53f5630d-b6bf-11d0-94f2-00a0c91efb8b}";
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\MountedDevices", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr);
        DWORD size = 0;
        m_had = RegQueryValueExW(key, m_name, nullptr, &m_type, nullptr, &size) == ERROR_SUCCESS;
        m_old.resize(size);
        if (m_had)
            RegQueryValueExW(key, m_name, nullptr, &m_type, m_old.data(), &size);
        RegSetValueExW(key, m_name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(record),
                       DWORD(wcslen(record) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    ~CMountedDeviceRecord()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\MountedDevices", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return;
        if (m_had)
            RegSetValueExW(key, m_name, 0, m_type, m_old.data(), DWORD(m_old.size()));
        else
            RegDeleteValueW(key, m_name);
        RegCloseKey(key);
    }

private:
    TStrW m_name;
    bool m_had = false;
    DWORD m_type = 0;
    std::vector<BYTE> m_old;
};

// A removable key device on a letter of its own.
struct CTestKeyDevice {
    CTestDrive m_drive{DRIVE_FIXED};
    std::unique_ptr<CMountedDeviceRecord> m_record{m_drive.IsMapped() ? new CMountedDeviceRecord(m_drive) : nullptr};
    CRemovableKeyDevice* Device() { return GetRemovableKeyDevice(m_drive.Device()); }
};

CPassword Password(const wchar_t* id, const wchar_t* text, const wchar_t* type = L"TEXT")
{
    CPassword password;
    password.SetID(TStrW(id));
    password.SetPassword(TStrW(text));
    password.SetType(TStrW(type));
    return password;
}

} // namespace

// A UI service like the product's with the key-device pages installed; the product supports
// removable key devices.
class KeyDevicePages : public CKeyDeviceUiFixture {
protected:
    KeyDevicePages() : CKeyDeviceUiFixture(true) {}
    int GetPassword(CPassword& password, IPasswordValidator* validator, int removeFromDevice = 0)
    {
        CGetPasswordOptions options;
        options.RemoveFromKeyDevice = removeFromDevice;
        return m_ui.GetPasswordDlg(L"Enter the safe's password.", password, validator, options);
    }
};

TEST_F(KeyDevicePages, WithoutTheLibraryTheOperationsAnswerNotInstalled)
{
    SetKeyDeviceService(nullptr);
    CPassword password;
    COnlyValidator validator(L"x");
    EXPECT_EQ(GetPassword(password, &validator), RESULT_NOT_INSTALLED);
    EXPECT_EQ(m_ui.GetPasswordFromKeyDevice(password, &validator, GetRemovableKeyDevice(L"E:")), RESULT_NOT_INSTALLED);
}

// Data protected through the new-password page holds the hash: the typed text is refused, its
// hashed form accepted, and the caller gets the 64 hexadecimal digits.
TEST_F(KeyDevicePages, GetPasswordAcceptsTheHashedFormOfTheTypedText)
{
    const TStrW hash = HashPasswordText(L"open sesame");
    COnlyValidator validator(hash);
    CPassword password = Password(L"X", L"");
    bool okAtFirst = true, okAfterTyping = false, noKeyIcon = false;
    CModalDriver driver({
        [&](HWND dialog) {
            auto* page = PageOf<CTaskGetPassword>(dialog);
            okAtFirst = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
            SetWindowTextW(page->GetControlWindow(page->GetPasswordBoxId()), L"open sesame");
            okAfterTyping = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
            // a "TEXT" password has no key-device button
            noKeyIcon = FindWindowExW(dialog, nullptr, nullptr, nullptr) != nullptr &&
                        DialogTexts(dialog).find(L"Password:") != std::wstring::npos;
            Click(dialog, IDOK);
        },
    });
    EXPECT_EQ(GetPassword(password, &validator), RESULT_SUCCESS);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_FALSE(okAtFirst);
    EXPECT_TRUE(okAfterTyping);
    EXPECT_TRUE(noKeyIcon);
    EXPECT_EQ(password.GetPassword(), hash);
    EXPECT_EQ(password.GetPassword().GetLength(), 64);
    EXPECT_EQ(validator.m_asked, 2);
}

// Each wrong entry waits before its message, twice as long as the one before: 10, 20, 40 ms;
// the box is emptied and OK disabled again. Cancel then ends with 40.
TEST_F(KeyDevicePages, WrongEntriesWaitDoublingDelays)
{
    COnlyValidator validator(L"right");
    CPassword password = Password(L"X", L"before");
    std::vector<DWORD> delays;
    HWND pageDialog = nullptr;
    const auto onPage = [&](HWND dialog) { return dialog == pageDialog; };
    const auto onError = [&](HWND dialog) { return dialog != pageDialog; };
    const auto enterWrong = [&](HWND dialog) {
        pageDialog = dialog;
        auto* page = PageOf<CTaskGetPassword>(dialog);
        delays.push_back(page->GetRetryDelay());
        SetWindowTextW(page->GetControlWindow(page->GetPasswordBoxId()), L"wrong");
        Click(dialog, IDOK);
    };
    const auto closeError = [](HWND error) { Click(error, IDOK); };
    CPhases phases({
        {nullptr, enterWrong}, {onError, closeError},
        {onPage, enterWrong}, {onError, closeError},
        {onPage, enterWrong}, {onError, closeError},
        {onPage, [&](HWND dialog) {
             auto* page = PageOf<CTaskGetPassword>(dialog);
             delays.push_back(page->GetRetryDelay());
             EXPECT_EQ(GetWindowTextLengthW(page->GetControlWindow(page->GetPasswordBoxId())), 0);
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
             Click(dialog, IDCANCEL);
         }},
    });
    CModalDriver driver(phases.Steps());
    EXPECT_EQ(GetPassword(password, &validator), RESULT_USER_CANCELED);
    EXPECT_TRUE(phases.AllDone());
    EXPECT_EQ(delays, (std::vector<DWORD>{10, 20, 40, 80}));
    EXPECT_EQ(password.GetPassword(), L"before");
}

// The delay stops growing at five seconds, and the window answers while it runs: the driver's
// own timer steps come through during the wait.
TEST_F(KeyDevicePages, TheRetryDelayIsCappedAndTheWindowAnswersMeanwhile)
{
    COnlyValidator validator(L"right");
    CPassword password = Password(L"X", L"");
    bool answeredWhileWaiting = false;
    DWORD after = 0;
    HWND pageDialog = nullptr;
    CTaskGetPassword* page = nullptr;
    CPhases phases({
        {nullptr, [&](HWND dialog) {
             pageDialog = dialog;
             page = PageOf<CTaskGetPassword>(dialog);
             page->SetRetryDelay(3000);
             SetWindowTextW(page->GetControlWindow(page->GetPasswordBoxId()), L"wrong");
             Click(dialog, IDOK);
         }},
        // during the wait, while the box is locked, before the message comes up
        {[&](HWND dialog) {
             return dialog == pageDialog && page->IsWaiting() &&
                    !IsWindowEnabled(page->GetControlWindow(page->GetPasswordBoxId()));
         },
         [&](HWND) {
             wchar_t caption[64] = {};
             answeredWhileWaiting = SendMessageTimeoutW(pageDialog, WM_GETTEXT, 64, LPARAM(caption), SMTO_ABORTIFHUNG,
                                                        1000, nullptr) != 0;
         }},
        {[&](HWND dialog) { return dialog != pageDialog; }, [](HWND error) { Click(error, IDOK); }},
        {[&](HWND dialog) { return dialog == pageDialog; },
         [&](HWND dialog) {
             after = page->GetRetryDelay();
             Click(dialog, IDCANCEL);
         }},
    });
    CModalDriver driver(phases.Steps());
    EXPECT_EQ(GetPassword(password, &validator), RESULT_USER_CANCELED);
    EXPECT_TRUE(answeredWhileWaiting);
    EXPECT_EQ(after, GETPASSWORD_MAX_DELAY);
}

// A "KEY_DEVICE" password whose device is inserted is found when the page opens, shown in the
// disabled box for a second and submitted without typing; asked to, the page then deletes it
// from the device.
TEST_F(KeyDevicePages, AKeyDevicePasswordIsFetchedFilledAndSubmitted)
{
    CTestKeyDevice key;
    if (!key.m_drive.IsMapped())
        GTEST_SKIP() << key.m_drive.Why();
    // no feature: the key is the product's id, two underscores and the password's id
    ASSERT_EQ(key.Device()->StorePassword(Password(L"T__X", L"from the stick")), RESULT_SUCCESS);
    COnlyValidator validator(L"from the stick");
    CPassword password = Password(L"X", L"", L"KEY_DEVICE");
    std::wstring shown;
    CTaskGetPassword* page = nullptr;
    const auto box = [&] { return page->GetControlWindow(page->GetPasswordBoxId()); };
    CPhases phases({
        {[&](HWND dialog) {
             return (page = PageOf<CTaskGetPassword>(dialog)) && page->IsWaiting() && !IsWindowEnabled(box());
         },
         [&](HWND) {
             wchar_t text[64] = {};
             GetWindowTextW(box(), text, 64);
             shown = text;
         }},
    });
    CModalDriver driver(phases.Steps());
    const DWORD start = GetTickCount();
    EXPECT_EQ(GetPassword(password, &validator, 1), RESULT_SUCCESS);
    EXPECT_GE(GetTickCount() - start, GETPASSWORD_FETCH_PAUSE - 20);
    EXPECT_TRUE(phases.AllDone());
    EXPECT_EQ(shown, L"from the stick");
    EXPECT_EQ(password.GetPassword(), L"from the stick");
    EXPECT_EQ(password.GetID(), L"X");
    CPassword gone = Password(L"T__X", L"");
    EXPECT_EQ(key.Device()->ReadPassword(gone), RESULT_PASSWORD_ID_MISMATCH);
}

// No device holds the password: the insert request comes up; cancelling it leaves the page
// usable for typing.
TEST_F(KeyDevicePages, WithoutTheDeviceTheInsertRequestComesAndCancelLeavesThePage)
{
    COnlyValidator validator(L"typed");
    CPassword password = Password(L"X", L"", L"KEY_DEVICE");
    std::wstring request;
    CPhases phases({
        {[&](HWND dialog) { return PageOf<CTaskGetPassword>(dialog) == nullptr; },
         [&](HWND insert) {
             request = DialogTexts(insert);
             Click(insert, IDCANCEL);
         }},
        {[&](HWND dialog) { return PageOf<CTaskGetPassword>(dialog) != nullptr; },
         [&](HWND dialog) {
             auto* page = PageOf<CTaskGetPassword>(dialog);
             HWND box = page->GetControlWindow(page->GetPasswordBoxId());
             EXPECT_TRUE(IsWindowEnabled(box));
             SetWindowTextW(box, L"typed");
             Click(dialog, IDOK);
         }},
    });
    CModalDriver driver(phases.Steps());
    EXPECT_EQ(GetPassword(password, &validator), RESULT_SUCCESS);
    EXPECT_TRUE(phases.AllDone());
    EXPECT_NE(request.find(L"Please insert the key device"), std::wstring::npos) << request;
    EXPECT_EQ(password.GetPassword(), L"typed");
}

// The device is there and holds an accepted password: no page at all.
TEST_F(KeyDevicePages, FromAPresentKeyDeviceThePasswordComesWithoutAPage)
{
    CTestKeyDevice key;
    if (!key.m_drive.IsMapped())
        GTEST_SKIP() << key.m_drive.Why();
    ASSERT_EQ(key.Device()->StorePassword(Password(L"Y", L"stored")), RESULT_SUCCESS);
    COnlyValidator validator(L"stored");
    CPassword password = Password(L"Y", L"");
    int dialogs = 0;
    CModalDriver driver({[&](HWND dialog) {
        if (PageOf<CTaskGetPassword>(dialog))
            ++dialogs;
    }});
    EXPECT_EQ(m_ui.GetPasswordFromKeyDevice(password, &validator, key.Device()), RESULT_SUCCESS);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(password.GetPassword(), L"stored");
}

// The routes that fail all end on the password page with the fallback text naming the device:
// Cancel on the insert request, a device without the password, a password the validator refuses.
TEST_F(KeyDevicePages, FailedDeviceRoutesFallBackToThePasswordPage)
{
    CTestKeyDevice key;
    if (!key.m_drive.IsMapped())
        GTEST_SKIP() << key.m_drive.Why();
    ASSERT_EQ(key.Device()->StorePassword(Password(L"Y", L"refused")), RESULT_SUCCESS);
    // a letter no drive uses: the device is absent
    IKeyDevice* absent = nullptr;
    for (wchar_t letter = L'M'; letter >= L'D' && !absent; --letter) {
        wchar_t root[] = {letter, L':', 0};
        if (!(GetLogicalDrives() & (1u << (letter - L'A'))))
            absent = GetRemovableKeyDevice(root);
    }
    ASSERT_NE(absent, nullptr);
    struct {
        const char* m_name;
        IKeyDevice* m_device;
        const wchar_t* m_id;
        bool m_insertRequest;
    } rows[] = {
        {"absent device, request cancelled", absent, L"Y", true},
        {"no password under the id", key.Device(), L"missing", false},
        {"password refused", key.Device(), L"Y", false},
    };
    const std::wstring name = key.Device()->GetName().GetBuffer() ? key.Device()->GetName().GetBuffer() : L"";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.m_name);
        COnlyValidator validator(L"typed");
        CPassword password = Password(row.m_id, L"");
        bool sawRequest = false;
        std::wstring fallback;
        std::vector<CPhase> list;
        if (row.m_insertRequest)
            list.push_back({[&](HWND dialog) { return PageOf<CTaskGetPassword>(dialog) == nullptr; },
                            [&](HWND insert) {
                                sawRequest = true;
                                Click(insert, IDCANCEL);
                            }});
        list.push_back({[&](HWND dialog) { return PageOf<CTaskGetPassword>(dialog) != nullptr; },
                        [&](HWND dialog) {
                            fallback = DialogTexts(dialog);
                            Click(dialog, IDCANCEL);
                        }});
        CPhases phases(list);
        CModalDriver driver(phases.Steps());
        EXPECT_EQ(m_ui.GetPasswordFromKeyDevice(password, &validator, row.m_device), RESULT_USER_CANCELED);
        EXPECT_EQ(sawRequest, row.m_insertRequest);
        EXPECT_NE(fallback.find(L"could not be read from the key device"), std::wstring::npos) << fallback;
        if (row.m_device == key.Device())
            EXPECT_NE(fallback.find(name), std::wstring::npos) << fallback;
    }
}
