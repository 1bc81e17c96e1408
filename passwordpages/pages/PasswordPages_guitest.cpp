// Tests of the password pages and dialogs as the UI service shows them: modal dialogs on the
// test's thread, driven with real messages from a timer (ModalDriver.h). They cover the
// new-password page's OK button, meter and result, the bad-password question, the random-data
// dialog's movement bytes, its OK and cancel with the stored seed, and the generator's run.
#include "core/files/KnownFolders.h"
#include "core/registry/Config.h"
#include "core/registry/ConfigRoot.h"
#include "core/registry/Registry.h"
#include "core/resources/ZipResources.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestRegistryKey.h"
#include "core/variants/Variant.h"
#include "crypto/keys/PasswordHash.h"
#include "passwordpages/pages/GeneratePasswordPages.h"
#include "passwordpages/pages/PasswordServiceImpl.h"
#include "passwordpages/pages/RandomDataDlg.h"
#include "passwordpages/pages/TaskGetNewPassword.h"
#include "passwords/policy/PasswordPolicy.h"
#include "product/testing/TestProduct.h"
#include "product/ui/CommonDlg.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

void SetText(ITask& page, int id, const wchar_t* text)
{
    // WM_SETTEXT: the edit box tells its parent EN_CHANGE, as for typing
    SetWindowTextW(page.GetControlWindow(id), text);
}

bool OkEnabled(HWND dialog)
{
    return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
}

// A click as the user makes it: a disabled button takes none.
void Click(HWND dialog, int id)
{
    PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// The page the common dialog of the window shows; null for another window.
template <class PAGE>
PAGE* PageOf(HWND dialog)
{
    auto* host = dynamic_cast<CCommonDlg*>(Zuli::CWnd::FromHandle(dialog));
    return host ? dynamic_cast<PAGE*>(host->GetCurrentTask()) : nullptr;
}

HWND FindChildOfClass(HWND parent, const wchar_t* className)
{
    return FindWindowExW(parent, nullptr, className, nullptr);
}

// The bytes the random-data dialog of the window has gathered; -1 for another window.
int GatheredBy(HWND dialog)
{
    auto* random = dynamic_cast<CRandomDataDlg*>(Zuli::CWnd::FromHandle(dialog));
    return random ? random->GetGathered() : -1;
}

// A click on the random-data dialog's own Cancel button (its control ids are not the standard
// IDOK and IDCANCEL).
void ClickRandomDataCancel(HWND dialog)
{
    IForm* random = dynamic_cast<CRandomDataDlg*>(Zuli::CWnd::FromHandle(dialog));
    ASSERT_NE(random, nullptr);
    PostMessageW(random->GetControlWindow(CRandomDataDlg::CANCEL_BUTTON), BM_CLICK, 0, 0);
}

// Moves of the pointer over the dialog's own window, as WM_MOUSEMOVE gives them.
void Move(HWND dialog, int x, int y)
{
    SendMessageW(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

// Steps that wait (a tick each) until the condition holds; they do nothing once it held.
std::vector<CModalDriver::Step> WaitUntil(std::function<bool(HWND)> condition, int ticks, bool& held)
{
    std::vector<CModalDriver::Step> steps;
    for (int i = 0; i < ticks; ++i)
        steps.push_back([condition, &held](HWND dialog) { held = held || condition(dialog); });
    return steps;
}

// Copies an entry of the program's packed resources (built beside the program Tavrix) to a
// file.
bool CopyPackedEntry(const wchar_t* entry, const std::wstring& target)
{
    CZipResources archives((GetModuleDir() + L"../../programs/Tavrix/").GetBuffer());
    HGLOBAL block = archives.Load(entry);
    if (!block)
        return false;
    const DWORD size = DWORD(GlobalSize(block));
    HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE && WriteFile(file, GlobalLock(block), size, &written, nullptr) &&
                    written == size;
    GlobalUnlock(block);
    GlobalFree(block);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return ok;
}

// The colour of a pixel of a 32 x 32 icon; CLR_INVALID without an icon.
COLORREF IconPixel(HICON icon, int x, int y)
{
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info))
        return CLR_INVALID;
    BITMAPINFO format = {};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB};
    DWORD pixels[32 * 32] = {};
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, info.hbmColor, 0, 32, pixels, &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    if (rows != 32)
        return CLR_INVALID;
    const DWORD bgra = pixels[y * 32 + x];
    return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
}

} // namespace

// A UI service like the product's, with the password library installed, a policy read from
// the test's own policy locations and a folder of bad-password lists.
class PasswordPages : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_product);
        // as the program's entry does: the bars and up-down buttons are common controls
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&controls);
        InstallPasswordService();
        (void)m_ui.SetProduct(m_product.get()); // the answer is the interface version; a mismatch was reported
        m_ui.GetContext().m_text = L"Tavrix";
        m_ui.GetContext().m_font = m_font;
        m_policyConfig.AddRoot(HKEY_LOCAL_MACHINE, m_key.Sub(L"Policies"), CONFIG_MACHINE_POLICIES);
        m_policy.AddSupportedType(PASSWORD_TYPE_TEXT);
        const char list[] = "dragon\nletmein\npassword123\nqwerty\n";
        ASSERT_TRUE(m_lists.WriteFile(L"words.bpl", list, DWORD(sizeof(list) - 1)));
    }
    void TearDown() override
    {
        SetPasswordService(nullptr);
        DeleteObject(m_font);
    }
    void SetPolicyValue(const wchar_t* name, DWORD value)
    {
        ASSERT_EQ(RegistryWriteDWORD(HKEY_LOCAL_MACHINE, m_key.Sub(L"Policies"), name, value), 0);
    }
    // The new-password page as CUI::GetNewPasswordDlg runs it, with the test's lists.
    int RunPage(CTaskGetNewPassword& page)
    {
        return m_ui.RunCommonDlg(&page, COMMONDLG_BUTTONS_NEWPASSWORD, COMMONDLG_ICON_PICTURE,
                                 COMMONDLG_LAYOUT_ICON_LEFT, L"", 0, RESULT_SUCCESS);
    }

    CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CTestRegistryKey m_key;
    CTestFolder m_lists;
    CTestProductFolder m_folder{
        ProductXml("T", "<ConfigurationPath value=\"" + std::string(TStrA(m_key.Path()).GetBuffer()) + "\"/>")};
    CProductHolder m_product{m_folder.NewProduct()};
    CConfig m_policyConfig{m_key.Path()};
    CPasswordPolicy m_policy{&m_policyConfig};
    HFONT m_font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    CUI m_ui;
};

TEST_F(PasswordPages, OkOnlyWhenBothBoxesMatchAreFilledAndPassThePolicy)
{
    SetPolicyValue(L"PasswordPolicy_TextMinimumPasswordLength", 6);
    CTaskGetNewPassword page(&m_policy, m_lists.Path());
    std::vector<bool> ok;
    bool policyHint = false;
    const auto record = [&](HWND dialog) { ok.push_back(OkEnabled(dialog)); };
    CModalDriver driver({
        [&](HWND dialog) { record(dialog); },                                   // empty
        [&](HWND dialog) { SetText(page, 0, L"abc"); record(dialog); },         // second box empty
        [&](HWND dialog) { SetText(page, 1, L"abc"); record(dialog); },         // too short
        [&](HWND dialog) {
            policyHint = IsWindowVisible(page.GetControlWindow(CTaskGetNewPassword::POLICY_LINK)) != FALSE;
            SetText(page, 0, L"abcdefg");
            record(dialog);                                                     // boxes differ
        },
        [&](HWND dialog) { SetText(page, 1, L"abcdefg"); record(dialog); },     // all good
        [&](HWND dialog) { SetText(page, 1, L"abcdefG"); record(dialog); },     // case counts
        [&](HWND dialog) { SetText(page, 1, L"abcdefg"); record(dialog); },
        [&](HWND dialog) { Click(dialog, IDOK); },
    });
    EXPECT_EQ(RunPage(page), RESULT_SUCCESS);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(ok, (std::vector<bool>{false, false, false, false, true, false, true}));
    EXPECT_TRUE(policyHint);
    // handed out hashed, typed "TEXT"
    EXPECT_EQ(page.GetPassword(), HashPasswordText(L"abcdefg"));
    EXPECT_EQ(page.GetType(), L"TEXT");
}

// A listed password shows no lit segment however long it is; the hint follows at the first idle
// step 500 ms after the last lookup; OK then asks, and No keeps the page.
TEST_F(PasswordPages, ListedPasswordPutsTheMeterAtZeroAndAsksBeforeItIsTaken)
{
    CTaskGetNewPassword page(&m_policy, m_lists.Path());
    int strongLevel = -1, listedLevel = -1, listedLit = -1;
    bool hint = false, asked = false, stayed = false;
    std::vector<CModalDriver::Step> steps = {
        [&](HWND) {
            SetText(page, 0, L"Xq7!mRt2#vLp9wZ");
            strongLevel = page.GetQualityLevel();
            SetText(page, 0, L"PASSWORD123");
            SetText(page, 1, L"PASSWORD123");
            listedLevel = page.GetQualityLevel();
            listedLit = page.GetLitSegments();
        },
    };
    for (auto& step : WaitUntil(
             [&](HWND) { return IsWindowVisible(page.GetControlWindow(CTaskGetNewPassword::DICTIONARY_LINK)) != FALSE; },
             60, hint))
        steps.push_back(step);
    steps.push_back([&](HWND dialog) { Click(dialog, IDOK); });
    // the question, a dialog of its own above the page's
    steps.push_back([&](HWND question) {
        asked = FindChildOfClass(question, L"Edit") == nullptr;
        Click(question, IDCANCEL);
    });
    steps.push_back([&](HWND dialog) {
        stayed = page.GetControlWindow(CTaskGetNewPassword::PASSWORD_BOX) != nullptr;
        Click(dialog, IDCANCEL);
    });
    CModalDriver driver(steps);
    EXPECT_EQ(RunPage(page), RESULT_USER_CANCELED);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_GE(strongLevel, 3);
    EXPECT_EQ(listedLevel, 0);
    EXPECT_EQ(listedLit, 0);
    EXPECT_TRUE(hint);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(stayed);
}

TEST_F(PasswordPages, NewPasswordIsTheHashUnlessThePlainTextIsAsked)
{
    for (int plain : {0, 1}) {
        SCOPED_TRACE(plain);
        HANDLE marked = reinterpret_cast<HANDLE>(-1);
        CModalDriver driver({
            [&](HWND dialog) {
                CTaskGetNewPassword* page = PageOf<CTaskGetNewPassword>(dialog);
                ASSERT_NE(page, nullptr);
                marked = GetPropW(dialog, UI_IGNOREDIALOG_PROPERTY);
                SetText(*page, CTaskGetNewPassword::PASSWORD_BOX, L"Tr0ub4dor&3");
                SetText(*page, CTaskGetNewPassword::CONFIRM_BOX, L"Tr0ub4dor&3");
            },
            [&](HWND dialog) { Click(dialog, IDOK); },
        });
        CPassword password;
        password.SetID(L"safe-1");
        CNewPasswordOptions options;
        options.plainPassword = plain;
        options.ignoreDialog = plain; // the two options are independent
        ASSERT_EQ(m_ui.GetNewPasswordDlg(L"A password for the safe.", password, &m_policy, options), RESULT_SUCCESS);
        EXPECT_TRUE(driver.RanAllSteps());
        // the form fill's hook leaves the dialog alone only when asked
        EXPECT_EQ(marked, plain ? reinterpret_cast<HANDLE>(1) : nullptr);
        EXPECT_EQ(password.GetPassword(), plain ? TStrW(L"Tr0ub4dor&3") : HashPasswordText(L"Tr0ub4dor&3"));
        EXPECT_EQ(password.GetID(), L"safe-1");
    }
    // cancelled: the caller's password stays as it was
    CModalDriver driver({[&](HWND dialog) { Click(dialog, IDCANCEL); }});
    CPassword password;
    password.SetPassword(L"old");
    EXPECT_EQ(m_ui.GetNewPasswordDlg(L"", password, &m_policy, CNewPasswordOptions()), RESULT_USER_CANCELED);
    EXPECT_EQ(password.GetPassword(), L"old");
}

// The question of CUI::AskUseBadPassword, with a list beside the program as it looks for them.
TEST_F(PasswordPages, AskUseBadPasswordNoIsCancel)
{
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring list = module;
    list = list.substr(0, list.rfind(L'\\') + 1) + L"guitest_" + std::to_wstring(GetCurrentProcessId()) + L".bpl";
    HANDLE file = CreateFileW(list.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "sunshine1\n", 10, &written, nullptr);
    CloseHandle(file);
    CPassword listed, other;
    listed.SetPassword(L"Sunshine1");
    other.SetPassword(L"not on any list");
    {
        CModalDriver driver({});
        EXPECT_EQ(m_ui.AskUseBadPassword(other), RESULT_SUCCESS);
        EXPECT_FALSE(driver.SawDialog());
    }
    // the product's icon, as the provider finds a loose file of the name beside the program
    const std::wstring icon = GetModuleDir().GetBuffer() + std::wstring(L"IDI_BADPASSWORD");
    ASSERT_TRUE(CopyPackedEntry(L"res/ICON/IDI_BADPASSWORD.ico", icon));
    for (int button : {IDCANCEL, IDOK}) {
        COLORREF badge = CLR_INVALID;
        CModalDriver driver({[button, &badge](HWND dialog) {
            badge = IconPixel(reinterpret_cast<HICON>(SendMessageW(dialog, WM_GETICON, ICON_BIG, 0)), 17, 23);
            Click(dialog, button);
        }});
        EXPECT_EQ(m_ui.AskUseBadPassword(listed), button == IDOK ? RESULT_SUCCESS : RESULT_USER_CANCELED);
        EXPECT_TRUE(driver.RanAllSteps());
        // the red warning badge of the icon
        EXPECT_EQ(badge, RGB(215, 40, 35));
    }
    DeleteFileW(icon.c_str());
    DeleteFileW(list.c_str());
}

// A pointer moving along x == y gives the byte 0 each time: one byte only; a hundred different
// bytes end the dialog with OK by themselves, and the buffer then holds new random bytes.
TEST_F(PasswordPages, RandomDataDialogGathersAHundredBytesAndClosesItself)
{
    // the system may have moved the pointer over the new window already: count from there
    int afterFirst = -1, afterDiagonal = -1, afterTen = -1;
    CModalDriver driver({
        [&](HWND dialog) {
            Move(dialog, 1, 1);
            afterFirst = GatheredBy(dialog);
            for (int i = 2; i <= 30; ++i)
                Move(dialog, i, i);
            afterDiagonal = GatheredBy(dialog);
            for (int x = 1; x <= 10; ++x)
                Move(dialog, x, 0);
            afterTen = GatheredBy(dialog);
        },
        [&](HWND dialog) {
            for (int x = 11; x <= 200; ++x)
                Move(dialog, x, 0);
        },
    });
    CVariant data;
    const uint8_t zeros[32] = {};
    data.SetBinary(zeros, sizeof(zeros));
    EXPECT_EQ(m_ui.GetRandomDataFromUser(data), RESULT_SUCCESS);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_FALSE(driver.EndedByDriver());
    EXPECT_GE(afterFirst, 1);
    EXPECT_EQ(afterDiagonal, afterFirst);
    EXPECT_EQ(afterTen, afterFirst + 10);
    ASSERT_EQ(data.GetSize(), 32u);
    EXPECT_NE(memcmp(data.GetData(), zeros, sizeof(zeros)), 0);
}

// Cancel leaves the buffer alone, but the seed was mixed in at the start and is stored again.
TEST_F(PasswordPages, RandomDataCancelStoresTheSeedAndKeepsTheBuffer)
{
    CConfig& config = *m_product->GetConfig();
    const TStrW seedKey = config.GetKeyPath(L"Random");
    const uint8_t old[20] = {1, 2, 3};
    ASSERT_EQ(RegistryWriteBinary(HKEY_CURRENT_USER, seedKey, L"Seed", old, sizeof(old)), 0);
    CModalDriver driver({[&](HWND dialog) {
        Move(dialog, 5, 9);
        ClickRandomDataCancel(dialog);
    }});
    CVariant data;
    data.SetBinary("unchanged", 9);
    EXPECT_EQ(m_ui.GetRandomDataFromUser(data), RESULT_USER_CANCELED);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_FALSE(driver.EndedByDriver());
    ASSERT_EQ(data.GetSize(), 9u);
    EXPECT_EQ(memcmp(data.GetData(), "unchanged", 9), 0);
    EXPECT_EQ(RegistryGetValueType(HKEY_CURRENT_USER, seedKey, L"Seed"), DWORD(REG_BINARY));
    CWipedBuffer<unsigned char> seed(0);
    ASSERT_EQ(RegistryReadBinary(HKEY_CURRENT_USER, seedKey, L"Seed", seed), 0);
    ASSERT_EQ(seed.Size(), 20u);
    EXPECT_NE(memcmp(seed.Get(), old, sizeof(old)), 0);
}

// The whole generator: the setup page's strength and OK, the mouse, the output page.
TEST_F(PasswordPages, GeneratorRunsSetupMouseAndOutput)
{
    std::wstring bitsAll20, bitsDigits5;
    bool okWithoutClasses = true;
    const int classes[] = {CTaskGeneratePasswordSetup::SMALL_BOX, CTaskGeneratePasswordSetup::CAPITALS_BOX,
                           CTaskGeneratePasswordSetup::NUMBERS_BOX, CTaskGeneratePasswordSetup::SPECIALS_BOX};
    const auto clickClasses = [&](CTaskGeneratePasswordSetup& setup) {
        for (int id : classes)
            SendMessageW(setup.GetControlWindow(id), BM_CLICK, 0, 0);
    };
    CModalDriver driver({
        [&](HWND dialog) {
            CTaskGeneratePasswordSetup* setup = PageOf<CTaskGeneratePasswordSetup>(dialog);
            ASSERT_NE(setup, nullptr);
            SetText(*setup, CTaskGeneratePasswordSetup::LENGTH_BOX, L"5");
            clickClasses(*setup);
            okWithoutClasses = OkEnabled(dialog);
            SetText(*setup, CTaskGeneratePasswordSetup::LENGTH_BOX, L"20");
            clickClasses(*setup);
            bitsAll20 = setup->GetStrengthText();
            clickClasses(*setup);
            SendMessageW(setup->GetControlWindow(CTaskGeneratePasswordSetup::NUMBERS_BOX), BM_CLICK, 0, 0);
            SetText(*setup, CTaskGeneratePasswordSetup::LENGTH_BOX, L"5");
            bitsDigits5 = setup->GetStrengthText();
            clickClasses(*setup);
            SendMessageW(setup->GetControlWindow(CTaskGeneratePasswordSetup::NUMBERS_BOX), BM_CLICK, 0, 0);
            SetText(*setup, CTaskGeneratePasswordSetup::LENGTH_BOX, L"20");
            Click(dialog, IDOK);
        },
        [&](HWND dialog) {
            for (int x = 1; x <= 100; ++x)
                Move(dialog, x, 0);
        },
        [&](HWND dialog) { Click(dialog, IDOK); },
    });
    TStrW password = L"old";
    EXPECT_EQ(m_ui.GeneratePasswordDlg(password), RESULT_SUCCESS);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(bitsAll20, L"126 bits");
    EXPECT_EQ(bitsDigits5, L"16 bits");
    EXPECT_FALSE(okWithoutClasses);
    ASSERT_EQ(password.GetLength(), 20);
    EXPECT_EQ(password.Find(L"l"), -1);
    EXPECT_EQ(password.Find(L"I"), -1);

    // a cancelled mouse step ends the run with its result and shows no output page
    CModalDriver cancelled({
        [&](HWND dialog) { Click(dialog, IDOK); },
        [&](HWND dialog) { ClickRandomDataCancel(dialog); },
    });
    EXPECT_EQ(m_ui.GeneratePasswordDlg(password), RESULT_USER_CANCELED);
    EXPECT_TRUE(cancelled.RanAllSteps());
    EXPECT_FALSE(cancelled.EndedByDriver());
    EXPECT_TRUE(password.IsEmpty());
}
