// Test support: the stand-in browser's classes (ShellWindows, InternetExplorer) registered in
// this process for the life of the object, its set-up file, its pages and its log.
#pragma once
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestPatience.h"
#include "core/text/Str.h"
#include <windows.h>
#include <exdisp.h>
#include <string>
#include <vector>

namespace Velmorak {

// The stand-in browser's library where the build puts it.
inline std::wstring StandinBrowserLibrary()
{
    return TestPaths::Build(L"standins/iebrowser/iebrowser-standin.dll");
}

class CStandinBrowser {
public:
    CStandinBrowser()
    {
        m_library = LoadLibraryW(StandinBrowserLibrary().c_str());
        using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
        auto get = reinterpret_cast<GetClassObject>(
            reinterpret_cast<void*>(GetProcAddress(m_library, "DllGetClassObject")));
        const CLSID* classes[2] = {&CLSID_ShellWindows, &CLSID_InternetExplorer};
        for (int i = 0; i < 2 && get; ++i) {
            IUnknown* factory = nullptr;
            if (SUCCEEDED(get(*classes[i], IID_IClassFactory, reinterpret_cast<void**>(&factory))) && factory) {
                CoRegisterClassObject(*classes[i], factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookies[i]);
                factory->Release();
            }
        }
        m_log = m_folder.Path() + L"browser.log";
        WriteSetup();
    }
    ~CStandinBrowser()
    {
        for (DWORD cookie : m_cookies)
            if (cookie)
                CoRevokeClassObject(cookie);
        SetEnvironmentVariableW(L"VELMORAK_IEBROWSER", nullptr);
        // the library stays loaded: objects of it may outlive the test's last reference
    }
    CStandinBrowser(const CStandinBrowser&) = delete;
    CStandinBrowser& operator=(const CStandinBrowser&) = delete;

    bool IsReady() const { return m_cookies[0] && m_cookies[1]; }

    // A page below the scratch folder; its file:/// address.
    std::wstring AddPage(const wchar_t* name, const std::string& html)
    {
        m_folder.WriteFile(name, html.data(), DWORD(html.size()));
        return PageUrl(name);
    }
    std::wstring PageUrl(const wchar_t* name) const
    {
        std::wstring path = (m_folder / name).GetBuffer();
        return L"file:///" + path;
    }
    // One more open window of the ShellWindows collection (an empty address: no HTML document).
    void AddWindow(const std::wstring& title, const std::wstring& url)
    {
        m_windows.emplace_back(title, url);
        WriteSetup();
    }
    void ClearWindows()
    {
        m_windows.clear();
        WriteSetup();
    }

    // The logged calls, one per line.
    std::vector<std::string> Log() const
    {
        std::string bytes;
        ReadTestFileBytes(m_log, bytes);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(bytes.substr(start, end - start));
        return lines;
    }
    void ClearLog() const { DeleteFileW(m_log); }

    // Dispatches the thread's messages until done() holds or the patient limit passes.
    template <class DONE>
    static bool PumpUntil(DONE done, DWORD limitMilliseconds = 10000)
    {
        const DWORD start = GetTickCount(), limit = TestPatience(limitMilliseconds);
        while (!done()) {
            if (GetTickCount() - start > limit)
                return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        return true;
    }

private:
    static std::string Utf8(const std::wstring& text)
    {
        const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string out(size_t(n > 0 ? n - 1 : 0), '\0');
        if (n > 1)
            WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
        return out;
    }
    void WriteSetup()
    {
        std::wstring text = L"log " + std::wstring(m_log.GetBuffer()) + L"\n";
        for (const auto& window : m_windows)
            text += L"window " + window.first + L"\t" + window.second + L"\n";
        const std::string bytes = Utf8(text);
        m_folder.WriteFile(L"setup.txt", bytes.data(), DWORD(bytes.size()));
        SetEnvironmentVariableW(L"VELMORAK_IEBROWSER", m_folder / L"setup.txt");
    }

    CTestFolder m_folder;
    HMODULE m_library = nullptr;
    DWORD m_cookies[2] = {0, 0};
    TStrW m_log;
    std::vector<std::pair<std::wstring, std::wstring>> m_windows;
};

} // namespace Velmorak
