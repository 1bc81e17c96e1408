// Test support for the password manager window: a product, a scripted UI service with the
// window's fonts, a host with its own settings and data folder, and a database file written
// beforehand with a few records, as the feature's main step finds them.
#pragma once
#include "features/passwordmanager/testing/PasswordManagerFixture.h"
#include "features/passwordmanager/window/PasswordManagerDlg.h"
#include "product/testing/TestProduct.h"
#include "product/testing/TestUIContext.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <string>
#include <vector>

namespace Velmorak {
namespace PasswordManager {

// The scripted UI service; the entry editor's password check lets every password through.
class CWindowTestUI : public CScriptedUI {
public:
    int ShowWarning(const wchar_t* text, const wchar_t*, int) override
    {
        m_log.push_back(L"warning:" + std::wstring(text ? text : L""));
        return RESULT_SUCCESS;
    }
    int AskUseBadPassword(const CPassword&) override { return 0; }
    int GetNewPasswordDlg(const wchar_t* text, CPassword& password, IPasswordPolicy* policy,
                          const CNewPasswordOptions& options) override
    {
        m_newPasswordOwners.push_back(GetContext().m_owner);
        return CScriptedUI::GetNewPasswordDlg(text, password, policy, options);
    }
    std::vector<HWND> m_newPasswordOwners;  // the owner window of each new-password dialog
};

struct CTestRecord {
    const wchar_t* title;
    const wchar_t* user;
    const wchar_t* password;
    const wchar_t* url;
    const wchar_t* category;
};

class CWindowTestEnv {
public:
    static constexpr const wchar_t* PASSWORD = L"Tr0ub4dor&3";

    CWindowTestEnv() : m_folder(ProductXml("T", "<Name value=\"Tavrix\"/>")), m_product(m_folder.NewProduct())
    {
        if (m_product)
            (void)m_ui.SetProduct(m_product.get()); // the answer is the interface version; a mismatch was reported
        m_context.ApplyTo(m_ui);
        m_host.m_runMode = 1;
    }

    // Writes the database file with the records (quietly, through a manager of its own), under
    // the typed password or one with the kind and identifier given.
    bool WriteDatabase(const std::vector<CTestRecord>& records, CPassword password = Typed(PASSWORD))
    {
        CScriptedUI quiet;
        CTestManager manager(m_host);
        if (manager.Open(quiet, password, 1) != RESULT_SUCCESS)
            return false;
        for (const CTestRecord& record : records)
            AddRecord(manager.GetDatabaseTree(), record);
        return manager.Close(quiet, 1) == RESULT_SUCCESS;
    }
    static void AddRecord(CPasswordDatabase& database, const CTestRecord& record)
    {
        CPasswordEntry entry;
        entry.InitNewRecord(record.title, record.password);
        entry.SetString(L"PWDATA_USERNAME", record.user);
        entry.SetString(L"PWDATA_URL", record.url);
        entry.SetString(L"PWDATA_CATEGORY", record.category);
        (void)database.AddRecord(entry); // a record that is missing fails the checks that look for it
    }
    // The records of the file as it is now, read quietly: title, password and the delete mark
    // (which the records do not offer by name).
    bool ReadDatabase(std::vector<std::vector<std::wstring>>& rows)
    {
        CScriptedUI quiet;
        CTestManager manager(m_host);
        CPassword password = Typed(PASSWORD);
        if (manager.Open(quiet, password, 1) != RESULT_SUCCESS)
            return false;
        CPasswordDatabase& database = manager.GetDatabaseTree();
        CPasswordEntry view;
        for (int i = 0; i < database.GetRecordCount(); ++i) {
            if (!database.AttachRecord(i, view))
                continue;
            rows.push_back({view.GetTitle().GetBuffer(), view.GetString(PWFIELD_PASSWORD, L"").GetBuffer(),
                            std::to_wstring(view.GetLong(PWFIELD_GUISTATE, 0))});
        }
        view.Attach(nullptr);
        return manager.Close(quiet, 1) == RESULT_SUCCESS;
    }
    // Runs the window as the feature's main step does, typing the password when asked.
    void Run(std::vector<TestWindows::CModalDriver::Step> steps)
    {
        m_ui.m_passwords = {PASSWORD};
        TestWindows::CModalDriver driver(std::move(steps));
        (void)CPasswordManagerDlg::Run(m_ui, m_host);
        m_ranAllSteps = driver.RanAllSteps();
        m_endedByDriver = driver.EndedByDriver();
    }
    void SetSetting(const wchar_t* name, DWORD value)
    {
        m_host.m_config.WriteDWORD(HKEY_CURRENT_USER, L"PasswordManager", name, value);
    }
    DWORD GetSetting(const wchar_t* name) { return m_host.m_config.ReadDWORD(HKEY_CURRENT_USER, L"PasswordManager", name); }

    TestWindows::CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CTestProductFolder m_folder;
    CProductHolder m_product;
    CTestUIContext m_context;
    CWindowTestUI m_ui;
    CTestHost m_host;
    bool m_ranAllSteps = false;
    bool m_endedByDriver = false;
};

inline CPasswordManagerDlg& Window(HWND window)
{
    return *dynamic_cast<CPasswordManagerDlg*>(Zuli::CWnd::FromHandle(window));
}

} // namespace PasswordManager
} // namespace Velmorak
