// CTraceDestructorEraseTracesDlg: the dialog of an erase run. It lists the traces to erase, walks
// them on its worker thread through the real executor, shows the progress of the trace and of
// the run and each trace's outcome, lets the user cancel, and at the end reports success, shuts
// Windows down or closes by itself.
#pragma once
#include "core/system/MemoryMapping.h"
#include "features/tracedestructor/erase/TraceLogCtrl.h"
#include "features/tracedestructor/erase/WalkTracesThread.h"
#include "features/tracedestructor/servants/TraceServant.h"
#include "ui/form/DialogExForm.h"
#include <atomic>

namespace Velmorak {

class CUI;

// The named 4-byte flag through which the browser watch stops an automatic run.
extern const wchar_t kCancelTraceDestructionMapping[];

class CTraceDestructorEraseTracesDlg : public TDialogExForm<CTraceDestructorEraseTracesDlg, IForm>,
                                       public CWalkTracesThread {
public:
    enum : int {
        ID_LOG = 771,
        ID_PROGRESS = 772,
        ID_BUTTON = 773,
        ID_SHUTDOWN = 774,
        ID_HIDE_LATER_RUNS = 775,
        ID_LABEL = 776,
        ID_WAIT_BAR = 777,
    };
    static constexpr const wchar_t* REMOTE_SHOW = L"TraceDestructor.EraseTracesDlg.Show";

    // ui: the service that asks the dialog's questions and shows its messages.
    CTraceDestructorEraseTracesDlg(ITraceDestructor* owner, CUI* ui);
    // Waits for a walk still running before the executor and the log go.
    ~CTraceDestructorEraseTracesDlg() override;

    void SetAutomatic(BOOL automatic) { m_automatic = automatic ? 1 : 0; }
    // Runs the dialog modally. A visible run while another erase dialog is open flashes that one
    // and returns 2; a hidden run shows no window unless the remote method asks for it.
    INT_PTR Run(HWND parent, bool hidden);

    CTraceLogCtrl& GetLog() { return m_log; }
    CTraceServant& GetServant() { return m_servant; }

    void GetName(TStrW& name) override;
    DWORD GetDialogStyle() override;
    void GetInitialRect(RECT& rect) override;
    BOOL OnInitDialog() override;
    void OnDialogReady() override;
    void OnIdle() override;
    void OnCancel() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Walk thread.
    void OnTotalProgress(ITraceServant* sender, int percent) override;

    // The remote method: the window becomes the dialog's parent, the dialog comes to the front.
    [[nodiscard]] int RemoteShow(HWND parent);

protected:
    void OnStart() override;
    void OnStop() override;
    void OnResult(int result) override;

private:
    void OnButton();
    // Asks whether to stop the walk; on yes stops it and waits for its end. True when stopped.
    bool AskStopWalk();
    void CloseSelf();
    void Layout();
    void OnEndOfRun();

    CTraceLogCtrl m_log;
    CTraceServant m_servant;
    CMemoryMapping m_cancelFlag;
    CUI* m_ui;
    int m_automatic = 0;
    std::atomic<int> m_running{0};
    std::atomic<int> m_changed{0};
    std::atomic<int> m_finished{0};
    std::atomic<int> m_result{1};
    bool m_inMessage = false;
};

} // namespace Velmorak
