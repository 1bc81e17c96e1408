// Test helpers of the secure drive: a product with a test configuration path and the network
// property, an engine whose in-use answer and writable mounts a test decides, a UI service that
// answers from a script and records what it was asked, and a recorder in place of ShellExecuteW.
#pragma once
#include "core/registry/Config.h"
#include "core/testing/TestRegistryKey.h"
#include "features/safe/drive/DriveWorkers.h"
#include "features/safe/drive/SecureDrive.h"
#include "features/safe/drive/VolumeLabel.h"
#include "features/safe/testing/SafeEngineTest.h"
#include "product/framework/XMLProduct.h"
#include "product/ui/KeyDeviceService.h"
#include "product/ui/PasswordService.h"
#include "product/ui/WaitDlg.h"
#include <map>
#include <mutex>

namespace Velmorak {
namespace SafeTesting {

class CSafeTestProduct : public CXMLProduct {
public:
    explicit CSafeTestProduct(const TStrW& configPath) : m_config(configPath) {}
    CConfig* GetConfig() override { return &m_config; }
    int GetNumberProperty(const wchar_t* name, int defaultValue) override
    {
        if (std::wstring(name) == L"Safe_bAllowNetworkCreation")
            return m_allowNetworkCreation;
        auto found = m_numbers.find(name);
        return found != m_numbers.end() ? found->second : defaultValue;
    }
    // The UI service the product hands out, when a test gives one.
    CUI* GetUI() override { return m_productUI ? m_productUI : CXMLProduct::GetUI(); }
    CConfig m_config;
    int m_allowNetworkCreation = 0;
    std::map<std::wstring, int> m_numbers;
    CUI* m_productUI = nullptr;
};

// The stand-in engine, with the in-use test answering as told (-1: the engine's own answer), a
// hook on the mount worker before it mounts, and writable mounts refused as in use when told.
class CSafeTestEngine : public LiveEncryptionEngine::CLiveEncryptionEngine {
public:
    int IsVolumeInUse(TStrW drive) override
    {
        return m_inUse >= 0 ? m_inUse : CLiveEncryptionEngine::IsVolumeInUse(drive);
    }
    int Mount(TStrW drive, TStrW path, CPassword password, int readOnly) override
    {
        m_mountFlags.push_back(readOnly);
        if (m_beforeMount)
            m_beforeMount();
        if (m_refuseWritable && !readOnly)
            return RESULT_DEVICE_INUSE;
        return CLiveEncryptionEngine::Mount(drive, path, password, readOnly);
    }
    int ChangePassword(TStrW path, CPassword oldPassword, CPassword newPassword) override
    {
        ++m_passwordChanges;
        m_newAlias = newPassword.GetAlias().GetBuffer() ? newPassword.GetAlias().GetBuffer() : L"";
        return CLiveEncryptionEngine::ChangePassword(path, oldPassword, newPassword);
    }
    int m_inUse = -1;
    int m_passwordChanges = 0;
    std::wstring m_newAlias;   // of the last new password handed to ChangePassword
    bool m_refuseWritable = false;
    std::function<void()> m_beforeMount;
    std::vector<int> m_mountFlags;
};

// A drive whose workers cannot be started, or whose key cannot be removed, when told.
class CTestSecureDrive : public Safe::CSecureDrive {
public:
    using CSecureDrive::CSecureDrive;
    bool m_workersStart = true;
    int m_configurationRemoval = RESULT_SUCCESS;   // another answer: the key stays and this is answered

    int DeleteConfiguration() override
    {
        return m_configurationRemoval == RESULT_SUCCESS ? CSecureDrive::DeleteConfiguration() : m_configurationRemoval;
    }

protected:
    bool CanStartWorker() override { return m_workersStart; }
};

// One entry per dialog, in order: "info:<text>|<key>", "error:<text>|<code>", "ask:<text>|<key>",
// "buttons:<text>|<first>|<second>|<third>|<default>", "getpw:<prompt>|<caption>",
// "wait:<text>", "wait-hide", "wait-show", "wait-end". Texts are their string-table keys unless
// the test gave a text for the key.
class CSafeScriptedUI : public CUI {
public:
    class CWait : public IWaitDlg {
    public:
        explicit CWait(CSafeScriptedUI& ui) : m_ui(ui) {}
        ~CWait() override { m_ui.m_log.push_back(L"wait-end"); }
        void Show() override { m_ui.m_log.push_back(L"wait-show"); }
        void Hide() override { m_ui.m_log.push_back(L"wait-hide"); }
        void SetText(const wchar_t*) override {}
        CCBFXProcessDispatcher* GetDispatcher() override { return nullptr; }
        int CanContinue() override { return 1; }
        void ResetCancel() override {}

    private:
        CSafeScriptedUI& m_ui;
    };

    TStrW LoadString(const wchar_t* id) override
    {
        auto found = m_texts.find(id);
        return TStrW(found != m_texts.end() ? found->second.c_str() : id);
    }
    int ShowInformation(const wchar_t* text, const wchar_t* key, int) override
    {
        m_log.push_back(L"info:" + Text(text) + L"|" + Text(key));
        if (m_onInformation)
            m_onInformation();
        return RESULT_SUCCESS;
    }
    void ErrorDlg(const wchar_t* message, int code) override
    {
        m_log.push_back(L"error:" + Text(message) + L"|" + std::to_wstring(code));
    }
    int AskYesNo(const wchar_t* text, int, const wchar_t* key, int) override
    {
        m_log.push_back(L"ask:" + Text(text) + L"|" + Text(key));
        if (m_onAsk)
            m_onAsk();
        return Next(m_yesNo, 0);
    }
    int AskCustomButtons(const wchar_t* text, int, const wchar_t* first, const wchar_t* second, const wchar_t* third,
                         int defaultButton) override
    {
        m_log.push_back(L"buttons:" + Text(text) + L"|" + Text(first) + L"|" + Text(second) + L"|" + Text(third) +
                        L"|" + std::to_wstring(defaultButton));
        return Next(m_buttons, 2);
    }
    // Each scripted text is tried against the validator; an empty one cancels.
    int GetPasswordDlg(const wchar_t* prompt, CPassword& password, IPasswordValidator* validator,
                       const CGetPasswordOptions& options) override
    {
        m_log.push_back(L"getpw:" + Text(prompt) + L"|" + Text(options.Caption));
        while (!m_passwords.empty()) {
            CPassword typed(password);
            typed.SetPassword(TStrW(m_passwords.front().c_str()));
            m_passwords.pop_front();
            if (typed.GetPassword().IsEmpty())
                return RESULT_USER_CANCELED;
            if (validator->Validate(typed) == RESULT_SUCCESS) {
                password = typed;
                return RESULT_SUCCESS;
            }
        }
        return RESULT_USER_CANCELED;
    }
    // "newpw:<text>|<excluded drives>"; the next scripted text is the new password, an empty
    // one cancels.
    int GetNewPasswordDlg(const wchar_t* text, CPassword& password, IPasswordPolicy*,
                          const CNewPasswordOptions& options) override
    {
        std::wstring excluded;
        for (const TStrW& drive : options.excludedDevicePaths)
            excluded += Text(drive.GetBuffer());
        m_log.push_back(L"newpw:" + Text(text) + L"|" + excluded);
        if (m_passwords.empty() || m_passwords.front().empty()) {
            if (!m_passwords.empty())
                m_passwords.pop_front();
            return RESULT_USER_CANCELED;
        }
        password.SetPassword(TStrW(m_passwords.front().c_str()));
        m_passwords.pop_front();
        return RESULT_SUCCESS;
    }
    IWaitDlg* CreateWaitDlg(const wchar_t* text, int, int) override
    {
        m_log.push_back(L"wait:" + Text(text));
        return new CWait(*this);
    }

    // The entries that start with the prefix.
    std::vector<std::wstring> Entries(const wchar_t* prefix) const
    {
        std::vector<std::wstring> found;
        for (const std::wstring& entry : m_log)
            if (entry.compare(0, wcslen(prefix), prefix) == 0)
                found.push_back(entry);
        return found;
    }

    std::map<std::wstring, std::wstring> m_texts;
    std::vector<std::wstring> m_log;
    std::deque<int> m_yesNo;
    std::deque<int> m_buttons;
    std::deque<std::wstring> m_passwords;
    std::function<void()> m_onInformation;
    std::function<void()> m_onAsk;   // before the answer is given

private:
    static std::wstring Text(const wchar_t* text) { return text ? text : L"(null)"; }
    static int Next(std::deque<int>& answers, int fallback)
    {
        if (answers.empty())
            return fallback;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Records every ShellExecuteW of the workers ("<verb>|<file>|<parameters>") while it lives.
class CShellExecuteRecorder {
public:
    CShellExecuteRecorder()
    {
        {
            std::lock_guard<std::mutex> lock(Mutex());
            Log().clear();
        }
        m_previous = Safe::SetShellExecuteFunction(Record);
    }
    ~CShellExecuteRecorder() { Safe::SetShellExecuteFunction(m_previous); }
    CShellExecuteRecorder(const CShellExecuteRecorder&) = delete;
    CShellExecuteRecorder& operator=(const CShellExecuteRecorder&) = delete;

    std::vector<std::wstring> Calls()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Log();
    }

private:
    static HINSTANCE WINAPI Record(HWND, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                                   const wchar_t*, int)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Log().push_back(std::wstring(verb ? verb : L"") + L"|" + (file ? file : L"") + L"|" +
                        (parameters ? parameters : L""));
        return reinterpret_cast<HINSTANCE>(INT_PTR(42));
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::wstring>& Log()
    {
        static std::vector<std::wstring> log;
        return log;
    }

    Safe::ShellExecuteFunction m_previous;
};

// Records every volume label set while it lives ("<root>|<label>", "(null)" for a null label)
// and lets the call succeed.
class CVolumeLabelRecorder {
public:
    CVolumeLabelRecorder()
    {
        Labels().clear();
        m_previous = Safe::SetVolumeLabelFunction(Record);
    }
    ~CVolumeLabelRecorder() { Safe::SetVolumeLabelFunction(m_previous); }
    CVolumeLabelRecorder(const CVolumeLabelRecorder&) = delete;
    CVolumeLabelRecorder& operator=(const CVolumeLabelRecorder&) = delete;
    // Labels are set on the thread that opens the safe.
    static std::vector<std::wstring>& Labels()
    {
        static std::vector<std::wstring> labels;
        return labels;
    }

private:
    static BOOL WINAPI Record(const wchar_t* root, const wchar_t* label)
    {
        Labels().push_back(std::wstring(root ? root : L"(null)") + L"|" + (label ? label : L"(null)"));
        return TRUE;
    }
    Safe::VolumeLabelFunction m_previous;
};

// The stand-in engine's working area with a second engine object whose answers a test steers,
// the safes' keys in a test key of their own, and nothing started or labelled for real.
class CSafeDriveTest : public CEngineTest {
protected:
    void SetUp() override
    {
        CEngineTest::SetUp();
        m_engine2.SetSystem(&m_system);
        ASSERT_EQ(m_engine2.Initialize(), RESULT_SUCCESS);
    }

    CShellExecuteRecorder m_shell;
    CVolumeLabelRecorder m_labels;
    CTestRegistryKey m_key;
    CSafeTestProduct m_product{m_key.Path()};
    CSafeTestEngine m_engine2;
    CSafeScriptedUI m_ui;
};

} // namespace SafeTesting
} // namespace Velmorak
