// Test helpers of the safe setup wizard: the collection on the stand-in engine whose creation
// runs the real wizard, a script that drives the wizard with real messages from a timer of the
// test's thread, and readers of what the wizard shows.
#pragma once
#include "core/resources/StringTable.h"
#include "core/testing/LanguageScope.h"
#include "features/safe/collection/SafeCollection.h"
#include "features/safe/testing/SafeDriveTest.h"
#include "features/safe/wizard/SafeSetupPages.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include "passwords/policy/PasswordPolicy.h"
#include "passwords/testing/KeyDevicePageDriver.h"
#include "product/ui/Wizard.h"
#include "ui/testing/TestWindows.h"
#include <commctrl.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmorak {
namespace SafeTesting {

inline std::wstring Wide(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

// The shipped text of a key.
inline std::wstring Key(const wchar_t* key)
{
    return Wide(LoadStringTableText(key));
}

inline CWizard* WizardOf(HWND dialog)
{
    return dynamic_cast<CWizard*>(Zuli::CWnd::FromHandle(dialog));
}

// Whether the wizard shows the page whose title has that key.
inline bool ShowsPage(HWND dialog, const wchar_t* titleKey)
{
    return TestWindows::ControlTexts(dialog).find(Key(titleKey)) != std::wstring::npos;
}

inline void Press(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

inline bool IsNextEnabled(HWND dialog)
{
    HWND next = GetDlgItem(dialog, WIZARD_NEXT);
    return next && IsWindowEnabled(next);
}

// The page's control of a form id.
inline HWND Control(HWND dialog, int id)
{
    CWizard* wizard = WizardOf(dialog);
    return wizard ? wizard->GetControlWindow(id) : nullptr;
}

inline std::wstring ControlText(HWND dialog, int id)
{
    wchar_t text[1024] = {};
    if (HWND control = Control(dialog, id))
        GetWindowTextW(control, text, 1024);
    return text;
}

inline bool IsShown(HWND dialog, int id)
{
    HWND control = Control(dialog, id);
    return control && IsWindowVisible(control);
}

// Types into an edit box of the page: its change notification reaches the page.
inline void Type(HWND dialog, int id, const std::wstring& text)
{
    SetWindowTextW(Control(dialog, id), text.c_str());
}

// Moves the size page's slider as a user's drag ends there.
inline void MoveSlider(HWND dialog, int positionOf16384)
{
    HWND bar = Control(dialog, Safe::SAFE_SETUP_SLIDER);
    SendMessageW(bar, TBM_SETPOS, TRUE, positionOf16384);
    SendMessageW(GetParent(bar), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), LPARAM(bar));
}

// A product whose password policy for the safes allows key devices.
class CKeyDeviceProduct : public CSafeTestProduct {
public:
    using CSafeTestProduct::CSafeTestProduct;
    IPasswordPolicy* GetPasswordPolicyForFeature(CFeature*) override
    {
        if (!m_policy) {
            m_policy = std::make_unique<CPasswordPolicy>(&m_config);
            m_policy->AddSupportedType(PASSWORD_TYPE_TEXT);
            m_policy->AddSupportedType(PASSWORD_TYPE_KEY_DEVICE);
        }
        return m_policy.get();
    }
    std::unique_ptr<CPasswordPolicy> m_policy;
};

// Ticks or clears the password page's key-device box.
inline void SetKeyDeviceBox(HWND dialog, bool ticked)
{
    HWND box = Control(dialog, CTaskGetNewPassword::KEY_DEVICE_BOX);
    if ((SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != ticked)
        SendMessageW(box, BM_CLICK, 0, 0);
}

// One step per tick of a thread timer, each with the wizard's window; a step that answers false
// is asked again at the next tick (it waits for something). A wizard still open long after the
// last step, or a step that waits too long, is cancelled, so a failing test does not hang.
class CWizardScript {
public:
    using Step = std::function<bool(HWND dialog)>;
    explicit CWizardScript(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 30, Tick);
    }
    ~CWizardScript()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    CWizardScript(const CWizardScript&) = delete;
    CWizardScript& operator=(const CWizardScript&) = delete;

    bool RanAllSteps() const { return m_next == m_steps.size(); }
    size_t StepsRun() const { return m_next; }
    bool GaveUp() const { return m_gaveUp; }

private:
    static constexpr int PATIENCE = 1000;   // ticks of about 30 ms

    static BOOL CALLBACK FindWizard(HWND window, LPARAM result)
    {
        if (WizardOf(window) && IsWindowVisible(window)) {
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CWizardScript* script = s_current;
        if (!script || script->m_inStep)
            return;
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindWizard, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog)
            return;
        if (++script->m_waited > PATIENCE) {
            script->m_gaveUp = true;
            script->m_waited = 0;
            WizardOf(dialog)->CancelTask();
            return;
        }
        if (script->m_next >= script->m_steps.size())
            return;
        script->m_inStep = true;
        const bool done = script->m_steps[script->m_next](dialog);
        script->m_inStep = false;
        if (done) {
            ++script->m_next;
            script->m_waited = 0;
        }
    }

    static inline CWizardScript* s_current = nullptr;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_waited = 0;
    bool m_inStep = false;
    bool m_gaveUp = false;
    UINT_PTR m_timer = 0;
};

// A step that waits for a page and then acts on it once.
inline CWizardScript::Step OnPage(const wchar_t* titleKey, std::function<void(HWND)> action)
{
    return [titleKey, action](HWND dialog) {
        if (!ShowsPage(dialog, titleKey))
            return false;
        action(dialog);
        return true;
    };
}

// The password the tests give new safes.
constexpr wchar_t kNewSafePassword[] = L"Correct-Horse-Battery-73";

inline void EnterNewPassword(HWND dialog, bool keyDevice)
{
    Type(dialog, CTaskGetNewPassword::PASSWORD_BOX, kNewSafePassword);
    Type(dialog, CTaskGetNewPassword::CONFIRM_BOX, kNewSafePassword);
    SetKeyDeviceBox(dialog, keyDevice);
}

// The steps of a new safe from the welcome page to the password page left with Next: the name
// and container given, the smallest size.
inline std::vector<CWizardScript::Step> NewSafeSteps(const std::wstring& name, const std::wstring& container,
                                                     bool keyDevice = false)
{
    return {
        OnPage(L"IDS_SAFE_SETUP_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_REUSE_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_ID_TITLE",
               [name](HWND d) {
                   Type(d, Safe::SAFE_SETUP_EDIT, name);
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_SETUP_LOCATION_TITLE",
               [container](HWND d) {
                   Type(d, Safe::SAFE_SETUP_EDIT, container);
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_SETUP_SIZE_TITLE",
               [](HWND d) {
                   MoveSlider(d, 0);   // the smallest container
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_SETUP_GETNEWPASSWORD_TITLE",
               [keyDevice](HWND d) {
                   EnterNewPassword(d, keyDevice);
                   Press(d, WIZARD_NEXT);
               }),
    };
}

// The steps of taking over a container, up to its location page.
inline std::vector<CWizardScript::Step> ReuseSteps(const std::wstring& name)
{
    return {
        OnPage(L"IDS_SAFE_SETUP_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_REUSE_TITLE",
               [](HWND d) {
                   SendMessageW(Control(d, 1), BM_CLICK, 0, 0);
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_SETUP_ID_TITLE",
               [name](HWND d) {
                   Type(d, Safe::SAFE_SETUP_EDIT, name);
                   Press(d, WIZARD_NEXT);
               }),
    };
}

// Waits for the key-device selection page, then acts on it.
inline CWizardScript::Step OnKeyDeviceSelection(std::function<void(HWND)> action)
{
    return [action](HWND d) {
        HWND tree = TestWindows::FindTree(d);
        if (!tree || TreeView_GetCount(tree) == 0)
            return false;
        action(d);
        return true;
    };
}

// Chooses the first device offered and goes on.
inline void ChooseFirstKeyDevice(HWND dialog)
{
    HWND tree = TestWindows::FindTree(dialog);
    TreeView_SelectItem(tree, TreeView_GetRoot(tree));
    Press(dialog, WIZARD_NEXT);
}

// A product that allows key-device passwords for the safes, and one key device in memory
// ("Stick A" on K:) offered by a source of its own while the scope lives.
class CKeyDeviceScope {
public:
    CKeyDeviceScope(const TStrW& configPath, CSafeScriptedUI& ui) : m_product(configPath), m_ui(ui)
    {
        m_product.m_productUI = &ui;
        (void)ui.SetProduct(&m_product); // the answer is the interface version; a mismatch was reported
        m_source.m_devices = {&m_stick};
        RegisterKeyDeviceSource(&m_source);
    }
    ~CKeyDeviceScope() { UnregisterKeyDeviceSource(&m_source); }
    CKeyDeviceScope(const CKeyDeviceScope&) = delete;
    CKeyDeviceScope& operator=(const CKeyDeviceScope&) = delete;

    CKeyDeviceProduct m_product;
    CSafeScriptedUI& m_ui;
    TestWindows::CFakeKeyDevice m_stick{L"Stick A", L"K:"};
    TestWindows::CFakeSource m_source;
};

// The stand-in engine, the safes' keys, the shipped texts in English, and the real wizard behind
// the collection's creation entry.
class CSafeWizardTest : public CSafeDriveTest {
protected:
    void SetUp() override
    {
        CSafeDriveTest::SetUp();
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_TREEVIEW_CLASSES |
                                                               ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&controls);
        m_product.m_productUI = &m_ui;
        (void)m_ui.SetProduct(&m_product); // the answer is the interface version; a mismatch was reported
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"KRYVOL_STANDIN_CREATE_DELAY_MS", nullptr);
        CSafeDriveTest::TearDown();
    }
    std::unique_ptr<Safe::CMultidriveSafe> Load(LiveEncryptionEngine::ILiveEncryptionEngine* engine = nullptr)
    {
        LiveEncryptionEngine::ILiveEncryptionEngine* used = engine ? engine : &m_engine2;
        return std::make_unique<Safe::CMultidriveSafe>(&m_product, used, nullptr);
    }
    // A safe key with a name and a container of its own.
    TStrW AddSafe(const wchar_t* name, const wchar_t* password)
    {
        const std::wstring fileName = std::wstring(L"existing-") + name + L".kbn";
        const TStrW file = NewContainer(fileName.c_str(), password);
        Safe::CSecureDriveConfig config;
        config.SetPath(m_key.Sub(L"Safe/Enum/key-") + name);
        config.SetID(name);
        config.SetFile(file);
        return file;
    }
    // The key names below "Safe/Enum".
    std::vector<std::wstring> SafeKeys()
    {
        Safe::CMultidriveSafeConfig config;
        config.SetPath(m_key.Path());
        TArray<TStrW> names;
        config.EnumSafeIDs(&names);
        std::vector<std::wstring> keys;
        for (const TStrW& name : names)
            keys.push_back(Wide(name));
        return keys;
    }

    TestWindows::CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
};

} // namespace SafeTesting
} // namespace Velmorak
