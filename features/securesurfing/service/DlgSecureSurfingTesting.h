// Test support for the main dialog's tests: the agent client over a test key whose commands
// are recorded instead of run (or run by the installed agent), a UI service whose notices and
// questions the test answers, the feature with its station, and a fixture that writes servers
// and runs the dialog with steps.
#pragma once
#include "features/securesurfing/service/DlgSecureSurfing.h"
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "core/testing/TestRegistryKey.h"
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "product/feature/FeatureImpl.h"
#include "product/testing/TestProduct.h"
#include "product/testing/TestUIContext.h"
#include "ui/controls/GdiplusImageCtrl.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace Velmorak::SecureSurfing::Testing {

using namespace Velmorak::TestWindows;

inline std::wstring W(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}


// The two pictures are alike: the same size and the same colours at a few places.
inline bool SamePicture(Gdiplus::Bitmap* shown, Gdiplus::Bitmap* expected)
{
    if (!shown || !expected || shown->GetWidth() != expected->GetWidth() || shown->GetHeight() != expected->GetHeight())
        return false;
    const UINT width = shown->GetWidth(), height = shown->GetHeight();
    for (const UINT x : {width / 6, width / 2, width * 5 / 6})
        for (const UINT y : {height / 6, height / 2, height * 5 / 6}) {
            Gdiplus::Color a, b;
            shown->GetPixel(INT(x), INT(y), &a);
            expected->GetPixel(INT(x), INT(y), &b);
            if (a.GetValue() != b.GetValue())
                return false;
        }
    return true;
}

// The agent client over the test key: the registry values are real, the agent's commands are
// only recorded (no agent program runs); it answers as an installed agent that runs.
class CRecordingEngine : public SecureSurfingEngine::CSecureSurfingEngine {
public:
    explicit CRecordingEngine(const wchar_t* root) : CSecureSurfingEngine(L"service.example") { SetRegistryPath(root); }
    int IsInstalled() override { return 1; }
    int IsEngineRunning() override { return 1; }
    int Lock() override { return 0; }
    int Unlock() override { return 0; }
    int UpdateConfig() override { return Record(L"updateconfig"); }
    int Update() override { return Record(L"update"); }
    // Answers 1 for runningFor milliseconds after the first question.
    int IsUpdateRunning() override
    {
        (void)Record(L"isupdaterunning");
        m_asked.push_back(GetTickCount());
        return GetTickCount() - m_asked.front() < m_runningFor ? 1 : 0;
    }
    int UpdateStop() override
    {
        GetConfig().WriteDWORD(HKEY_CURRENT_USER, L"SecureSurfing/Timestamps", L"LastUpdate", DWORD(time(nullptr)));
        return Record(L"updatestop");
    }
    // The agent's answer is what it stored.
    TStrW QueryRealIP() override
    {
        (void)Record(L"getrealip");
        return GetConfig().ReadString(HKEY_CURRENT_USER, L"SecureSurfing/Proxy", L"RealIP");
    }
    DWORD IsConnected() override { return 1; }
    int Count(const wchar_t* command) const { return int(std::count(m_calls.begin(), m_calls.end(), command)); }

    std::vector<std::wstring> m_calls;
    std::vector<DWORD> m_asked;
    DWORD m_runningFor = 0;

private:
    int Record(const wchar_t* command)
    {
        m_calls.push_back(command);
        return 0;
    }
};

// The UI service of the feature: notices and the questions recorded and answered by the test;
// with real set, notices are shown as the product shows them.
class CAnsweringUI : public CUI {
public:
    int ShowInformation(const wchar_t* text, const wchar_t* key, int value) override
    {
        m_notices.push_back(std::wstring(text ? text : L"") + L"|" + (key ? key : L""));
        return m_real ? CUI::ShowInformation(text, key, value) : RESULT_SUCCESS;
    }
    int ShowWarning(const wchar_t* text, const wchar_t* key, int value) override
    {
        m_warnings.push_back(text ? text : L"");
        return m_real ? CUI::ShowWarning(text, key, value) : RESULT_SUCCESS;
    }
    int AskYesNo(const wchar_t* text, int, const wchar_t*, int) override
    {
        m_questions.push_back(text ? text : L"");
        return m_yes;
    }
    int GetTextFromUser(const wchar_t* text, TStrW& value, int, const wchar_t*) override
    {
        m_prompts.push_back(std::wstring(text ? text : L"") + L"|" + W(value));
        value = m_answer.c_str();
        return m_answerResult;
    }
    IWaitDlg* CreateWaitDlg(const wchar_t* text, int, int) override
    {
        m_waits.push_back(text ? text : L"");
        return nullptr;
    }

    bool m_real = false;
    int m_yes = 0;
    std::wstring m_answer;
    int m_answerResult = 0;
    std::vector<std::wstring> m_notices, m_warnings, m_questions, m_prompts, m_waits;
};

class CSurfFeature : public TFeature<CSurfFeature> {
public:
    TStrW GetID() override { return TStrW(L"SecureSurfing"); }
    int GetFeatureNumber() override { return 7; }
    int ShowMainUI() override { return 0; }
    int OnInit() override { return 0; }
    CUI* GetUI() override { return &m_answering; }
    CAnsweringUI m_answering;
};

struct CServer {
    const wchar_t* key;
    const wchar_t* name;
    const wchar_t* country;
    const wchar_t* latitude;
    const wchar_t* longitude;
    DWORD ping, ping2;
};

// The agent client over the test key with the agent's commands run: the agent installed where
// the product looks for it does what they ask.
class CAgentEngine : public SecureSurfingEngine::CSecureSurfingEngine {
public:
    explicit CAgentEngine(const wchar_t* root) : CSecureSurfingEngine(L"service.example") { SetRegistryPath(root); }
};

// The product, the feature with its UI service and the agent client (Engine, made over the
// test key) that the dialog runs with, and what the tests read of its controls.
template <class Engine>
class TMainDlgTest : public testing::Test {
protected:
    TMainDlgTest()
        : m_id(UniqueProductId("SurfDlg")),
          m_folder(ProductXml(m_id, "<Name value=\"Tavrix\"/><ConfigurationPath value=\"" +
                                        std::string(TStrA(m_productKey.Path()).GetBuffer()) + "\"/>")),
          m_product(m_folder.NewProduct()), m_engine(m_key.Path())
    {
        m_feature = CSurfFeature::Create();
        m_feature->SetProduct(m_product.get());
        m_ui = &static_cast<CSurfFeature*>(m_feature)->m_answering;
        m_ui->SetProduct(m_product.get());
        m_context.ApplyTo(*m_ui);
        (void)m_ui->SetFeature(m_feature);
        // the list is recent: no update runs unless the dialog forces one
        EXPECT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Timestamps"), L"LastUpdate",
                                     DWORD(time(nullptr))),
                  0);
    }
    ~TMainDlgTest() override
    {
        m_feature->Release();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    void Proxy(const wchar_t* name, const wchar_t* value)
    {
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy"), name, value), 0);
    }
    void CurrentProxy(const wchar_t* key)
    {
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy/HTTP"), L"CurrentProxy", key),
                  0);
    }
    void AddServer(const CServer& server)
    {
        const TStrW key = m_key.Sub(L"SecureSurfing/Proxy/HTTP/ServerList/") + server.key;
        if (*server.name) {
            ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, key, L"Name", server.name), 0);
        }
        if (*server.country) {
            ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, key, L"Country", server.country), 0);
        }
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, key, L"Latitude", server.latitude), 0);
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, key, L"Longitude", server.longitude), 0);
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, key, L"Ping", server.ping), 0);
        if (server.ping2) {
            ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, key, L"Ping2", server.ping2), 0);
        }
    }
    // More than ten servers by default: a dialog opened on the second panel does not update the
    // list.
    void AddManyServers(int count = 11)
    {
        for (int i = 0; i < count; ++i) {
            const std::wstring key = L"server" + std::to_wstring(i);
            AddServer({key.c_str(), L"", L"", L"10", L"20", DWORD(100 + i), 0});
        }
    }
    DWORD Active()
    {
        DWORD value = 0;
        (void)RegistryReadDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy"), L"Active", value);
        return value;
    }
    void Run(int panel, std::vector<CModalDriver::Step> steps)
    {
        // the quit message an earlier dialog's end left would end this one at once
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        CDlgSecureSurfing dialog(*m_ui, nullptr, &m_engine, panel);
        m_dialog = &dialog;
        CModalDriver driver(std::move(steps));
        m_result = dialog.DoModal(nullptr);
        m_dialog = nullptr;
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_FALSE(driver.EndedByDriver());
    }
    HWND Control(int id) { return m_dialog->GetControlWindow(id); }
    HWND Named(const wchar_t* name) { return m_dialog->GetControlWindow(m_dialog->GetControlId(name, true)); }
    bool Shown(int id) { return IsWindowVisible(Control(id)) != FALSE; }
    // The image control shows a picture.
    bool HasPicture(int id)
    {
        auto* image = dynamic_cast<Zuli::TGdiplusImageCtrl<Zuli::CWnd>*>(m_dialog->GetControl(id));
        return image && image->GetImage().GetImage();
    }
    // The agent lists the process as one that surfs through the proxy.
    void AddActiveProcess(DWORD process)
    {
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/ActiveProcesses"),
                                     std::to_wstring(process).c_str(), process),
                  0);
    }
    // The control shows the picture of that name (an image control, or an image button's
    // picture of its normal state).
    bool ShowsPicture(int id, const wchar_t* name)
    {
        Zuli::CWnd* control = m_dialog->GetControl(id);
        Gdiplus::Bitmap* shown = nullptr;
        if (auto* image = dynamic_cast<Zuli::TGdiplusImageCtrl<Zuli::CWnd>*>(control))
            shown = image->GetImage().GetImage();
        else if (auto* button = dynamic_cast<Zuli::TGdiplusImageCtrl<Zuli::CGdiplusLabelCtrl>*>(control))
            shown = button->GetImage().GetImage();
        std::unique_ptr<CBitmapResource> expected = m_ui->LoadBitmapFromResources(name);
        return expected && SamePicture(shown, expected->GetImage());
    }
    bool Checked(int id) { return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    // Exactly one of the panels shows, with its tab checked: its number; -1 otherwise.
    int ShownPanel()
    {
        if (Shown(0) && !Shown(1) && Checked(2) && !Checked(3))
            return 0;
        if (Shown(1) && !Shown(0) && Checked(3) && !Checked(2))
            return 1;
        return -1;
    }
    static void Close(HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }

    CTestRegistryKey m_key, m_productKey;
    std::string m_id;
    CLanguageScope m_language{L"EN"};
    CGdiplusSession m_gdiplus;
    CTestProductFolder m_folder;
    CProductHolder m_product;
    CTestUIContext m_context;
    Engine m_engine;
    CFeature* m_feature = nullptr;
    CAnsweringUI* m_ui = nullptr;
    CDlgSecureSurfing* m_dialog = nullptr;
    INT_PTR m_result = 0;
};

using CMainDlgTest = TMainDlgTest<CRecordingEngine>;

} // namespace Velmorak::SecureSurfing::Testing
