// CTraceLogCtrl: the list of an erase run. One row per trace, the trace's log lines below its
// row, its progress and outcome in the second column, icons for the trace being erased, success
// and failure. As an executor event handler it is called on the walk thread and only posts
// messages to its own window; every list change happens on the window's thread.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include "features/tracedestructor/interfaces/TraceServant.h"
#include "ui/controls/CtrlImpl.h"
#include "ui/controls/ListCtrls.h"
#include <commctrl.h>
#include <deque>
#include <mutex>

namespace Velmorak {

// Kinds of log lines as the list shows them (the first column's icon).
enum : int {
    TRACELOG_KIND_SUCCESS = 1,
    TRACELOG_KIND_ERROR = 3,
    TRACELOG_KIND_ARROW = 4,
    TRACELOG_KIND_CURRENT = 5,
};

class CTraceLogCtrl : public Zuli::CCtrlImpl<CTraceLogCtrl, Zuli::CListViewCtrlT<Zuli::CWnd>>,
                      public CTraceServantEventHandler {
public:
    static constexpr int COMMENT_WIDTH = 380;

    CTraceLogCtrl() = default;
    ~CTraceLogCtrl() override;
    static const wchar_t* ControlClassName() { return WC_LISTVIEWW; }

    // A report view without column header, with a client edge.
    DWORD GetWndStyle(DWORD style) override { return style | 0x50214041; }
    DWORD GetWndExStyle(DWORD exStyle) override { return exStyle | 0x2200; }

    // On the window's thread, once the window exists.
    void SetupColumns();
    void FillTraces(const TArray<ITrace*, ITrace*>& traces);

    // The executor's events (walk thread): each posts one message to the window.
    void OnLog(ITraceServant* sender, const wchar_t* text, int kind, int reserved) override;
    void OnBeginTrace(ITraceServant* sender, ITrace* trace) override;
    void OnEndTrace(ITraceServant* sender, ITrace* trace, int result) override;
    void OnTraceProgress(ITraceServant* sender, int percent) override;

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The image index of a kind's icon, loading it on first use; -1 for none.
    [[nodiscard]] int GetKindImage(int kind);
    // The text a result gets below the trace's row (empty for success).
    static TStrW GetResultText(int result);

private:
    void OnBeginErase(ITrace* trace);
    void OnEndErase(int result);
    void OnLogLine(const TStrW& text, int kind);
    void SetTraceProgress(int percent);
    void SetRowImage(int row, int image);
    void InsertLine(const TStrW& text, int image);
    [[nodiscard]] int GetIconImage(const wchar_t* name);
    TStrW GetSubItemText(int row, int column);
    void SetSubItemText(int row, int column, const wchar_t* text);

    HIMAGELIST m_images = nullptr;
    TArray<TStrW> m_iconNames;
    // Lines travel from the walk thread in posting order; each Log message takes the oldest.
    std::mutex m_pendingLock;
    std::deque<TStrW> m_pending;
    TArray<ITrace*, ITrace*> m_traces;
    int m_currentRow = -1;
    int m_insertRow = -1;
    ITrace* m_currentTrace = nullptr;
};

} // namespace Velmorak
