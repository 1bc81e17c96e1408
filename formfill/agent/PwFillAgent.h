// CPwFillAgent: the form-fill agent. It watches every Internet Explorer window of the desktop
// (the ShellWindows collection), fills the log-in fields of a completed page from the password
// manager and reports a submitted log-in to it, through its station.
#pragma once
#include "core/com/ComPtr.h"
#include "core/containers/Array.h"
#include "core/system/KernelHandle.h"
#include "core/text/Str.h"
#include "formfill/agent/AgentStation.h"
#include "formfill/agent/ShellWindowsEvents.h"
#include "webbrowser/ie/Browser.h"

namespace Velmorak {
namespace FormFill {

// Highlighting of a filled field: background E2F0FF, black text, a dashed 2 px border #0037D6
// (COLORREF values, blue in the high byte).
constexpr unsigned long FILLED_BACKGROUND = 0xFFF0E2;
constexpr unsigned long FILLED_TEXT = 0x000000;
constexpr unsigned long FILLED_BORDER = 0xD63700;
constexpr int FILLED_BORDER_WIDTH = 2;
constexpr int FILLED_BORDER_STYLE = 3; // "dashed"

class CPwFillAgent : public CShellWindowsEventsHooked {
public:
    // One watched browser window.
    class CBrowserClient : public CBrowserEventHandler {
    public:
        // Takes the browser (a wrapper it deletes) and adds itself as its handler.
        CBrowserClient(IBrowser* browser, CPwFillAgent& agent);
        ~CBrowserClient() override;
        CBrowserClient(const CBrowserClient&) = delete;
        CBrowserClient& operator=(const CBrowserClient&) = delete;

        IBrowser* GetBrowser() const { return m_browser; }
        bool IsAlive() const { return m_alive != 0; }

        void OnNavigateComplete(IBrowser* browser, const TStrW& url) override;
        void OnDocumentComplete(IBrowser* browser, const TStrW& url) override;
        void OnQuit(IBrowser* browser) override;
        void OnBeforeNavigate(IBrowser* browser, const TStrW& url, const TStrW& targetFrame,
                              const TArray<TStrW>& postData, const TStrW& headers, int& cancel) override;

    private:
        void Fill();
        void RememberLoginFields(TArray<IBrowserFormElement*, IBrowserFormElement*>& elements);
        void Capture(const TArray<TStrW>& postData);

        IBrowser* m_browser;
        int m_filled = 0;
        CPwFillAgent& m_agent;
        int m_alive = 1;
        TArray<TStrW> m_textFieldNames;
        TStrW m_passwordFieldName;
    };

    // owner: the process whose station receives the calls (the program that started the
    // agent). Connects to the ShellWindows collection's events; without them the browser list
    // is built once only.
    explicit CPwFillAgent(DWORD owner);
    ~CPwFillAgent() override;
    CPwFillAgent(const CPwFillAgent&) = delete;
    CPwFillAgent& operator=(const CPwFillAgent&) = delete;

    // Opens the station; RESULT_SUCCESS, or the station's failure.
    [[nodiscard]] int Open();
    CAgentStation& GetStation() { return m_station; }
    // Signalled while the browser list must be built again (reset by RebuildClients).
    HANDLE GetRescanEvent() const { return m_rescan.Get(); }
    // Watches the open browser windows not yet watched, and lets go of those that quit or
    // that are hidden.
    void RebuildClients();
    [[nodiscard]] int GetClientCount() const { return m_clients.GetCount(); }

    void WindowRegistered(long cookie) override;
    void WindowRevoked(long cookie) override;

private:
    friend class CBrowserClient;
    // The browser windows open now, each in a new wrapper attached to it (the caller owns them).
    TArray<IBrowser*, IBrowser*> FindBrowsers();

    CRITICAL_SECTION m_lock;
    Com::TComPtr<IShellWindows> m_shellWindows;
    TArray<CBrowserClient*, CBrowserClient*> m_clients;
    CAgentStation m_station;
    CKernelHandle m_rescan;
};

} // namespace FormFill
} // namespace Velmorak
