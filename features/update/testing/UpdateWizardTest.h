// Test support for the update wizard: the run through the UI service against the local server,
// the recording setup program and msiexec, the wizard driven page by page, and the restart
// recorded instead of made.
#pragma once
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/system/Restart.h"
#include "core/testing/TestPaths.h"
#include "crypto/hashes/Sha256.h"
#include "features/update/service/ProductUpdate.h"
#include "features/update/testing/UpdateTestSite.h"
#include "product/ui/UI.h"
#include "product/ui/Wizard.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace Velmorak {

// The recording stand-in of the build tree (standins/setup), in the '\' form.
inline TStrW RecordingSetupProgram()
{
    return TStrW(TestPaths::Build(L"standins/setup/recording_setup.exe").c_str()).Replace(L'/', L'\\');
}

// The run with a connection assumed: everything else is the product's own.
class CConnectedProductUpdate : public CProductUpdate {
protected:
    bool IsConnected() override { return true; }
};

inline std::string WideToUtf8(const std::wstring& text)
{
    return std::string(TStrW(text.c_str()).ToUTF8().GetBuffer());
}

// The SHA-256 of a file as 64 lower-case hexadecimal digits; empty when it cannot be read.
inline std::string FileSha256(const TStrW& path)
{
    std::string bytes;
    if (!ReadTestFileBytes(path, bytes))
        return std::string();
    uint8_t digest[32];
    Encryption::CSha256::Digest(bytes.data(), bytes.size(), digest);
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : digest) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// msiexec.exe of the system folder as a test needs it: Wine's own, the recording stand-in, or
// none; the original is put back at the end. Wine starts its own program of that name in place
// of the stand-in unless the test process itself started with "msiexec.exe=n" among its
// WINEDLLOVERRIDES (its test entry sets it); with that, Wine's own cannot start at all.
class CSystemMsiexec {
public:
    enum EKind { WINE, RECORDING, MISSING };
    explicit CSystemMsiexec(EKind kind) : m_kind(kind)
    {
        const TStrW folder = MakeBackslashPath(GetWindowsSystemDir());
        m_path = folder + L"msiexec.exe";
        m_saved = folder + L"msiexec.exe.velmorak-test";
        // a test that died before its end left the original aside
        if (GetFileAttributesW(m_saved) != INVALID_FILE_ATTRIBUTES)
            (void)MoveFileExW(m_saved, m_path, MOVEFILE_REPLACE_EXISTING);
        if (kind == WINE) {
            m_ready = true;
            return;
        }
        m_ready = MoveFileExW(m_path, m_saved, MOVEFILE_REPLACE_EXISTING) != FALSE;
        if (m_ready && kind == RECORDING)
            m_ready = CopyFileW(RecordingSetupProgram(), m_path, FALSE) != FALSE;
    }
    ~CSystemMsiexec()
    {
        if (m_kind == WINE)
            return;
        if (GetFileAttributesW(m_saved) != INVALID_FILE_ATTRIBUTES)
            (void)MoveFileExW(m_saved, m_path, MOVEFILE_REPLACE_EXISTING);
    }
    CSystemMsiexec(const CSystemMsiexec&) = delete;
    CSystemMsiexec& operator=(const CSystemMsiexec&) = delete;
    bool Ready() const { return m_ready; }

private:
    EKind m_kind;
    TStrW m_path;
    TStrW m_saved;
    bool m_ready = false;
};

// ExitWindowsEx replaced for the scope: the calls are counted, with their flags.
class CRecordedRestart {
public:
    CRecordedRestart() { (void)SetExitWindowsFunction(&Record); s_calls = 0; s_flags = 0; }
    ~CRecordedRestart() { (void)SetExitWindowsFunction(nullptr); }
    static int Calls() { return s_calls; }
    static UINT Flags() { return s_flags; }

private:
    static BOOL Record(UINT flags, DWORD)
    {
        ++s_calls;
        s_flags = flags;
        return TRUE;
    }
    static inline int s_calls = 0;
    static inline UINT s_flags = 0;
};

// Whether the process token holds the privilege enabled; enable false switches it off first.
inline bool IsPrivilegeEnabled(const wchar_t* name)
{
    HANDLE token = nullptr;
    LUID luid = {};
    if (!LookupPrivilegeValueW(nullptr, name, &luid) || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD size = 0;
    GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
    std::vector<BYTE> buffer(size ? size : 1);
    bool enabled = false;
    if (GetTokenInformation(token, TokenPrivileges, buffer.data(), size, &size)) {
        const auto* list = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
        for (DWORD i = 0; i < list->PrivilegeCount; ++i)
            if (list->Privileges[i].Luid.LowPart == luid.LowPart && list->Privileges[i].Luid.HighPart == luid.HighPart)
                enabled = (list->Privileges[i].Attributes & SE_PRIVILEGE_ENABLED) != 0;
    }
    CloseHandle(token);
    return enabled;
}

inline void DisablePrivilege(const wchar_t* name)
{
    HANDLE token = nullptr;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    if (LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid) &&
        OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
        CloseHandle(token);
    }
}

inline BOOL CALLBACK CollectWindowText(HWND child, LPARAM all)
{
    wchar_t text[2048] = {};
    GetWindowTextW(child, text, 2048);
    if (IsWindowVisible(child) && text[0])
        *reinterpret_cast<std::wstring*>(all) += std::wstring(text) + L"\n";
    return TRUE;
}

// The texts of the window's visible descendants, one a line.
inline std::wstring WindowTexts(HWND window)
{
    std::wstring texts;
    EnumChildWindows(window, CollectWindowText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

struct CTextSearch {
    TStrW text;
    HWND found;
};

inline BOOL CALLBACK FindWindowWithText(HWND child, LPARAM context)
{
    auto* search = reinterpret_cast<CTextSearch*>(context);
    wchar_t own[1024] = {};
    GetWindowTextW(child, own, 1024);
    if (search->text.GetBuffer() && wcscmp(own, search->text.GetBuffer()) == 0)
        search->found = child;
    return search->found ? FALSE : TRUE;
}

// The control of the wizard whose text is the one of the key; null when there is none.
inline HWND ControlWithText(HWND wizard, const wchar_t* key)
{
    CTextSearch search = {LoadStringTableText(key), nullptr};
    EnumChildWindows(wizard, FindWindowWithText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Drives the update wizard: each step waits until the shown page's title begins with the text
// of its title key (up to the first tag) and has stayed so for a few ticks; a step with an
// empty key waits for a message dialog in front of the wizard.
class CUpdateWizardDriver {
public:
    struct CStep {
        const wchar_t* titleKey;
        std::function<void(HWND)> action;
    };
    explicit CUpdateWizardDriver(std::vector<CStep> steps) : m_steps(std::move(steps))
    {
        for (const CStep& step : m_steps) {
            // "KEY1|KEY2": either page
            std::vector<std::wstring> markers;
            std::wstring keys = step.titleKey ? step.titleKey : L"";
            for (size_t start = 0; !keys.empty() && start <= keys.size();) {
                const size_t bar = keys.find(L'|', start);
                const std::wstring key = keys.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start);
                markers.push_back(TitleMarker(key.c_str()));
                start = bar == std::wstring::npos ? keys.size() + 1 : bar + 1;
            }
            m_markers.push_back(markers);
        }
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 50, Tick);
    }
    ~CUpdateWizardDriver()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    bool RanAllSteps() const { return m_next == m_steps.size(); }
    // The pages' titles in the order the steps met them.
    const std::vector<std::wstring>& Seen() const { return m_seen; }

    static void Click(HWND dialog, int id)
    {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
    }

    // The text of a title key up to its first tag.
    static std::wstring TitleMarker(const wchar_t* key)
    {
        const TStrW text = LoadStringTableText(key);
        std::wstring marker = text.GetBuffer() ? text.GetBuffer() : L"";
        return marker.substr(0, marker.find(L'<'));
    }
    static bool HasTextStartingWith(HWND window, const std::wstring& marker)
    {
        const std::wstring texts = L"\n" + WindowTexts(window);
        return texts.find(L"\n" + marker) != std::wstring::npos;
    }
private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CUpdateWizardDriver* driver = s_current;
        HWND dialog = driver ? TestWindows::FindThreadDialog() : nullptr;
        if (!dialog || driver->m_busy)
            return;
        if (driver->m_next >= driver->m_steps.size()) {
            if (++driver->m_idle > 1200)
                EndDialog(dialog, TestWindows::CModalDriver::END_RESULT);
            return;
        }
        const bool wizard = GetDlgItem(dialog, WIZARD_NEXT) != nullptr;
        // The refusal of a second run: another process of the Wine session holds the update
        // flag, and no page will come. Said at once, not after the entry's time limit.
        if (!wizard && HasTextStartingWith(dialog, TitleMarker(L"IDS_PRODUCTUPDATE_DUPLICATEUPDATE"))) {
            ADD_FAILURE() << "the run was refused: another process of this Wine session holds the update flag "
                             "Velmorak_UpdateWizard_Running (a product process that outlived its test?)";
            driver->m_next = driver->m_steps.size() + 1;   // RanAllSteps() stays false
            EndDialog(dialog, IDOK);
            return;
        }
        const std::vector<std::wstring>& markers = driver->m_markers[driver->m_next];
        std::wstring marker;
        for (const std::wstring& one : markers)
            if (wizard && HasTextStartingWith(dialog, one))
                marker = one;
        const bool ready = markers.empty() ? !wizard : !marker.empty();
        driver->m_settled = ready ? driver->m_settled + 1 : 0;
        if (driver->m_settled < 3)
            return;
        driver->m_settled = 0;
        driver->m_idle = 0;
        driver->m_seen.push_back(marker);
        const CStep& step = driver->m_steps[driver->m_next++];
        driver->m_busy = true;
        step.action(dialog);
        driver->m_busy = false;
    }

    static inline CUpdateWizardDriver* s_current = nullptr;
    std::vector<CStep> m_steps;
    std::vector<std::vector<std::wstring>> m_markers;
    std::vector<std::wstring> m_seen;
    size_t m_next = 0;
    int m_settled = 0;
    int m_idle = 0;
    bool m_busy = false;
    UINT_PTR m_timer = 0;
};

// The update folder on the desktop and the files in it, removed.
inline void RemoveUpdateFolder()
{
    const TStrW folder = MakeBackslashPath(GetUpdateFolder());
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(folder + L"*", &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW(folder + data.cFileName);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder);
}

// One product with its update site, the recording setup program served as the update, and the
// update run of the UI service.
class CUpdateWizardSite {
public:
    // withKey: whether the product carries the maker's update key, as a build given one.
    explicit CUpdateWizardSite(const char* id, bool withKey = true) : m_site("8", "1", "9", id, withKey), m_id(id)
    {
        (void)m_ui.SetProduct(m_site.Product()); // the answer is the interface version; a mismatch was reported
        SetUpdateService(&m_service);
        SetEnvironmentVariableW(L"VELMORAK_RECORDING_SETUP_LOG", MakeBackslashPath(m_control / L"setup.log"));
        RemoveUpdateFolder();
    }
    ~CUpdateWizardSite()
    {
        SetUpdateService(nullptr);
        SetEnvironmentVariableW(L"VELMORAK_RECORDING_SETUP_LOG", nullptr);
        RemoveUpdateFolder();
    }
    std::string Why() const { return m_site.Why(); }
    CUpdateTestSite& Site() { return m_site; }
    CUI& UI() { return m_ui; }
    CProduct* Product() { return m_site.Product(); }

    // The recording setup under the name in the server's folder; its SHA-256.
    std::string ServeSetup(const wchar_t* name)
    {
        const TStrW target = MakeBackslashPath(m_site.Root() / name);
        if (!CopyFileW(RecordingSetupProgram(), target, FALSE))
            return std::string();
        return FileSha256(target);
    }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(const char* path) const
    {
        return "http://" + WideToUtf8(m_site.Server().Host()) + path;
    }
    // A signed information file that offers version 8.2.0 of this product at the address.
    bool Offer(const std::string& address, const std::string& sha256, const std::string& more = "")
    {
        return m_site.Serve("[UpdateInfo]\r\nResult=0\r\nProductID=" + m_id + "\r\nProductName=Tavrix 8.2\r\n" +
                            "ProductVersion=8.2.0\r\nProductDownloadURL=" + address + "\r\n" +
                            (sha256.empty() ? "" : "ProductSHA256=" + sha256 + "\r\n") + more);
    }
    void SetSetting(const wchar_t* name, DWORD value)
    {
        (void)RegistryWriteDWORD(HKEY_CURRENT_USER, m_site.Key().Sub(L"Update"), name, value);
    }
    bool ReadSetting(const wchar_t* name, DWORD& value)
    {
        return RegistryReadDWORD(HKEY_CURRENT_USER, m_site.Key().Sub(L"Update"), name, value) == RESULT_SUCCESS;
    }
    static DWORD Today()
    {
        const DWORD now = DWORD(time(nullptr));
        return now - now % 86400;
    }
    // The lines the recording programs wrote: "<program>\t<arguments>\t<working folder>".
    std::vector<std::wstring> Recorded() const
    {
        std::string bytes;
        std::vector<std::wstring> lines;
        if (!ReadTestFileBytes(m_control / L"setup.log", bytes))
            return lines;
        std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        size_t start = 0;
        for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }
    // How often the server answered the path.
    size_t Requests(const std::string& path) const
    {
        const std::string log = "\n" + m_site.Server().Requests();
        size_t count = 0;
        for (size_t at = log.find("\n" + path + "\n"); at != std::string::npos; at = log.find("\n" + path + "\n", at + 1))
            ++count;
        return count;
    }

private:
    CUpdateTestSite m_site;
    std::string m_id;
    CTestFolder m_control;
    CUI m_ui;
    CConnectedProductUpdate m_service;
};

} // namespace Velmorak
