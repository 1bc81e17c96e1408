// One open and one close of a safe with the product's own dialogues, in English and German: the
// password page, the wait dialogue and the messages, answered with real messages from a timer on
// the test's thread, pictures of each under build/screenshots/safe_*.png and each one's layout
// checked.
#include "features/safe/testing/SafeDriveTest.h"
#include "passwordpages/keydevicepages/KeyDeviceServiceImpl.h"
#include "passwordpages/keydevicepages/TaskGetPassword.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include "product/testing/Screenshots.h"
#include "product/testing/TestProduct.h"
#include "product/testing/TestUIContext.h"
#include "product/ui/CommonDlg.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestWindows.h"
#include <commctrl.h>
#include <algorithm>

namespace Velmorak {
namespace {

using namespace SafeTesting;
using namespace TestWindows;

const wchar_t kPassword[] = L"open sesame 7";

BOOL CALLBACK CollectDialog(HWND window, LPARAM list)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// Each step waits, tick by tick of a thread timer, for a visible dialogue of this thread that
// shows its text, and then acts on it once. A dialogue that shows the text of no step left and
// was not acted on (an unexpected message) fails the test and is cancelled, so that the run goes
// on instead of waiting on it.
class CDialogScript {
public:
    struct Step {
        std::wstring text;
        std::function<void(HWND)> action;
    };
    explicit CDialogScript(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 50, Tick);
    }
    ~CDialogScript()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    size_t Done() const { return m_next; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CDialogScript* script = s_current;
        if (!script || script->m_next >= script->m_steps.size() || script->m_acting)
            return;
        std::vector<HWND> dialogs;
        EnumThreadWindows(GetCurrentThreadId(), CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
        Step& step = script->m_steps[script->m_next];
        for (HWND dialog : dialogs) {
            const std::wstring texts = ControlTexts(dialog);
            if (texts.find(step.text) == std::wstring::npos) {
                script->Unexpected(dialog, texts);
                continue;
            }
            // one tick later, when the dialogue has laid out and drawn what it posted itself
            if (script->m_seen != dialog) {
                script->m_seen = dialog;
                return;
            }
            ++script->m_next;
            script->m_acting = true;
            script->m_actedOn.push_back(dialog);
            step.action(dialog);
            script->m_acting = false;
            return;
        }
    }

    // A dialogue no step waits for, unchanged over some ticks in a row, is a failure.
    void Unexpected(HWND dialog, const std::wstring& texts)
    {
        if (std::find(m_actedOn.begin(), m_actedOn.end(), dialog) != m_actedOn.end())
            return;
        for (size_t i = m_next; i < m_steps.size(); ++i)
            if (texts.find(m_steps[i].text) != std::wstring::npos)
                return;
        // a dialogue on its way to its text has it within a few ticks
        if (m_unexpected != dialog || m_unexpectedTexts != texts) {
            m_unexpected = dialog;
            m_unexpectedTexts = texts;
            m_unexpectedTicks = 0;
            return;
        }
        if (++m_unexpectedTicks < kUnexpectedTicks)
            return;
        m_unexpected = nullptr;
        m_actedOn.push_back(dialog);
        ADD_FAILURE() << "an unexpected dialogue: " << LanguageName(texts.c_str()) << " (waiting for "
                      << LanguageName(m_steps[m_next].text.c_str()) << ")";
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }

    static inline CDialogScript* s_current = nullptr;
    std::vector<HWND> m_actedOn;
    HWND m_unexpected = nullptr;
    std::wstring m_unexpectedTexts;
    int m_unexpectedTicks = 0;
    static const int kUnexpectedTicks = 20;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_acting = false;
    HWND m_seen = nullptr;
    UINT_PTR m_timer;
};

// The picture of the dialogue, named with the language unless English, and its layout checked.
void Shoot(HWND dialog, const std::wstring& name, const wchar_t* language)
{
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    RECT window;
    GetWindowRect(dialog, &window);
    const std::wstring picture = language == std::wstring(L"EN") ? name : name + L"_" + language;
    EXPECT_TRUE(SaveShot(CaptureScreen(window), picture)) << picture;
    ExpectLayoutFits(dialog, ExtendedLayout());
}

void Click(HWND dialog, int id)
{
    PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

class SecureDriveDialogs : public CEngineTest {
protected:
    void SetUp() override
    {
        CEngineTest::SetUp();
        ASSERT_TRUE(m_uiProduct);
        m_engine2.SetSystem(&m_system);
        ASSERT_EQ(m_engine2.Initialize(), RESULT_SUCCESS);
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        InstallKeyDeviceService();
        (void)m_ui.SetProduct(m_uiProduct.get()); // the answer is the interface version; a mismatch was reported
        m_context.ApplyTo(m_ui);
    }
    void TearDown() override
    {
        SetKeyDeviceService(nullptr);
        ReleaseKeyDeviceSources();
        CEngineTest::TearDown();
    }

    CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CTestProductFolder m_folder{ProductXml("T", "<Name value=\"Tavrix\"/>")};
    CProductHolder m_uiProduct{m_folder.NewProduct()};
    CTestUIContext m_context;
    CUI m_ui;
    CTestRegistryKey m_key;
    CSafeTestProduct m_product{m_key.Path()};
    CSafeTestEngine m_engine2;
    CShellExecuteRecorder m_shell;

    // The text of the key in the current language, its "%s" filled in order; up to the first
    // one left when fewer values are given.
    std::wstring Said(const wchar_t* key, std::initializer_list<std::wstring> values)
    {
        std::wstring text = m_ui.LoadString(key).GetBuffer();
        for (const std::wstring& value : values) {
            const size_t at = text.find(L"%s");
            if (at != std::wstring::npos)
                text.replace(at, 2, value);
        }
        return text.substr(0, text.find(L"%s"));
    }
    // One open and one close of the safe in the current language.
    void OpenAndCloseIn(const wchar_t* language, CTestSecureDrive& drive);
};

// The password typed into the page opens the safe behind the wait dialogue, the open message
// names it and its letter; the close's wait dialogue and message follow.
TEST_F(SecureDriveDialogs, OpenAndClose)
{
    Safe::CSecureDriveConfig config;
    config.SetPath(m_key.Sub(L"Safe/Enum/key-Papers"));
    config.SetID(L"Papers");
    config.SetFile(NewContainer(L"papers.kbn", kPassword));
    config.SetDisplayOnOpen(1);
    CTestSecureDrive drive(nullptr, &m_product, &m_engine2, nullptr, L"key-Papers", 0);
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        m_language.Set(language);
        OpenAndCloseIn(language, drive);
    }
}

void SecureDriveDialogs::OpenAndCloseIn(const wchar_t* language, CTestSecureDrive& drive)
{
    const size_t shown = m_shell.Calls().size();
    HANDLE mountMay = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // the mount waits for the picture of the wait dialogue
    m_engine2.m_beforeMount = [mountMay] { WaitForSingleObject(mountMay, 30000); };
    std::wstring typedInto;
    CDialogScript open({
        {Said(L"IDS_SAFE_DLG_GETPASSWORD", {L"Papers"}),
         [&](HWND dialog) {
             auto* host = dynamic_cast<CCommonDlg*>(Zuli::CWnd::FromHandle(dialog));
             auto* page = host ? dynamic_cast<CTaskGetPassword*>(host->GetCurrentTask()) : nullptr;
             ASSERT_NE(page, nullptr);
             SetWindowTextW(page->GetControlWindow(page->GetPasswordBoxId()), kPassword);
             Shoot(dialog, L"safe_password", language);
             Click(dialog, IDOK);
         }},
        {Said(L"IDS_SAFE_DLG_OPENING", {L"Papers"}),
         [&](HWND dialog) {
             Shoot(dialog, L"safe_opening", language);
             SetEvent(mountMay);
         }},
        {Said(L"IDS_SAFE_MSG_OPEN", {L"Papers"}),
         [&](HWND dialog) {
             Shoot(dialog, L"safe_open", language);
             Click(dialog, IDOK);
         }},
    });
    TArray<TStrW> devices, files, ids;
    EXPECT_EQ(drive.OpenOrClose(&m_ui, &devices, &files, &ids), RESULT_SUCCESS);
    EXPECT_EQ(open.Done(), 3u);
    CloseHandle(mountMay);
    m_engine2.m_beforeMount = nullptr;
    ASSERT_EQ(drive.IsOpen(), 1);
    const std::wstring letter = drive.GetDriveLetter().GetBuffer();
    const std::vector<std::wstring> calls = m_shell.Calls();
    EXPECT_EQ(std::vector<std::wstring>(calls.begin() + std::min(shown, calls.size()), calls.end()),
              std::vector<std::wstring>{L"open|" + letter + L"|"})
        << "shown in Explorer";

    CDialogScript close({
        {Said(L"IDS_SAFE_DLG_CLOSING", {L"Papers"}), [&](HWND dialog) { Shoot(dialog, L"safe_closing", language); }},
        {Said(L"IDS_SAFE_MSG_CLOSED", {L"Papers", letter}),
         [&](HWND dialog) {
             Shoot(dialog, L"safe_closed", language);
             Click(dialog, IDOK);
         }},
    });
    EXPECT_EQ(drive.OpenOrClose(&m_ui, &devices, &files, &ids), RESULT_SUCCESS);
    EXPECT_EQ(close.Done(), 2u);
    EXPECT_EQ(drive.IsOpen(), 0);
    EXPECT_EQ(m_engine2.IsDriveMounted(letter.c_str()), 0);
}

} // namespace
} // namespace Velmorak
