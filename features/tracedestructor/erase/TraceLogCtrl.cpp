// The erase run's log list.
#include "features/tracedestructor/erase/TraceLogCtrl.h"
#include "core/base/Result.h"
#include "core/placeholders/Placeholder.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "core/system/RegisteredMessages.h"
#include "features/tracedestructor/interfaces/Trace.h"
#include "features/tracedestructor/interfaces/TraceGroup.h"
#include "features/tracedestructor/servants/TextWrap.h"
#include <string>
#include <vector>

namespace Velmorak {

namespace {

const int kWrapWidth = 80;
const int kTextBuffer = 256; // characters; doubled until a column's text fits

} // namespace

CTraceLogCtrl::~CTraceLogCtrl()
{
    if (m_images)
        ImageList_Destroy(m_images);
}

void CTraceLogCtrl::SetupColumns()
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    std::wstring comment = LoadStringTableText(L"IDS_TRACELOG_HEADER_COMMENT").GetBuffer();
    column.pszText = &comment[0];
    column.cx = COMMENT_WIDTH;
    (void)InsertColumn(0, column); // a column that is not made shows as none
    std::wstring progress = LoadStringTableText(L"IDS_TRACELOG_HEADER_PROGRESS").GetBuffer();
    column.pszText = &progress[0];
    column.cx = client.right - COMMENT_WIDTH;
    (void)InsertColumn(1, column); // a column that is not made shows as none
    if (!m_images)
        m_images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 8);
    SendMessageW(m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
    if (!(GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE))
        ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
}

void CTraceLogCtrl::FillTraces(const TArray<ITrace*, ITrace*>& traces)
{
    for (int i = 0; i < traces.GetCount(); ++i) {
        ITrace* trace = traces[i];
        (void)m_traces.Add(trace); // the index is not needed
        ITraceGroup* group = trace->GetGroup();
        TArray<TStrW> parts;
        (void)parts.Add(group ? group->GetDisplayName() : TStrW()); // the index is not needed
        (void)parts.Add(trace->GetDisplayName()); // the index is not needed
        std::wstring text = FormatText(L"{0}: {1}", parts).GetBuffer();
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = GetItemCount();
        item.pszText = &text[0];
        item.iImage = -1;
        item.lParam = m_traces.GetCount(); // 1-based key position; log rows carry 0
        const int row = InsertItem(item);
        SetSubItemText(row, 1, L"");
    }
}

void CTraceLogCtrl::OnLog(ITraceServant*, const wchar_t* text, int kind, int)
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    m_pending.push_back(TStrW(text ? text : L""));
    if (!PostMessageW(m_hWnd, GetRegisteredMessage(UWM_ERASE_LOG), WPARAM(m_pending.size()), LPARAM(kind)))
        m_pending.pop_back(); // no window: nobody will take the line
}

void CTraceLogCtrl::OnBeginTrace(ITraceServant*, ITrace* trace)
{
    PostMessageW(m_hWnd, GetRegisteredMessage(UWM_BEGIN_ERASE), reinterpret_cast<WPARAM>(trace), 0);
}

void CTraceLogCtrl::OnEndTrace(ITraceServant*, ITrace* trace, int result)
{
    PostMessageW(m_hWnd, GetRegisteredMessage(UWM_END_ERASE), reinterpret_cast<WPARAM>(trace), LPARAM(result));
}

void CTraceLogCtrl::OnTraceProgress(ITraceServant*, int percent)
{
    PostMessageW(m_hWnd, GetRegisteredMessage(UWM_SET_TRACE_PROGRESS), WPARAM(percent), 0);
}

LRESULT CTraceLogCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == GetRegisteredMessage(UWM_BEGIN_ERASE)) {
        OnBeginErase(reinterpret_cast<ITrace*>(wParam));
    } else if (message == GetRegisteredMessage(UWM_END_ERASE)) {
        OnEndErase(int(lParam));
    } else if (message == GetRegisteredMessage(UWM_ERASE_LOG)) {
        TStrW line;
        {
            std::lock_guard<std::mutex> lock(m_pendingLock);
            if (m_pending.empty())
                return 0;
            line = m_pending.front();
            m_pending.pop_front();
        }
        OnLogLine(line, int(lParam));
    } else if (message == GetRegisteredMessage(UWM_SET_TRACE_PROGRESS)) {
        SetTraceProgress(int(wParam));
    } else if (message == WM_SIZE) {
        RECT client = {};
        ::GetClientRect(m_hWnd, &client);
        SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, 0, COMMENT_WIDTH);
        SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, 1, client.right - COMMENT_WIDTH);
        return CWnd::OnMessage(message, wParam, lParam); // the list view sizes itself too
    } else {
        return CWnd::OnMessage(message, wParam, lParam);
    }
    return 0;
}

void CTraceLogCtrl::OnBeginErase(ITrace* trace)
{
    m_currentTrace = nullptr;
    m_currentRow = -1;
    const int rows = GetItemCount();
    for (int row = 0; row < rows; ++row) {
        LVITEMW item = {};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        if (!GetItem(item) || item.lParam <= 0 || item.lParam > m_traces.GetCount())
            continue;
        if (m_traces[int(item.lParam) - 1] == trace) {
            m_currentRow = row;
            m_currentTrace = trace;
            break;
        }
    }
    m_insertRow = m_currentRow;
    SetRowImage(m_currentRow, GetKindImage(TRACELOG_KIND_CURRENT));
    SendMessageW(m_hWnd, LVM_ENSUREVISIBLE, WPARAM(m_insertRow), FALSE);
}

TStrW CTraceLogCtrl::GetResultText(int result)
{
    static const struct {
        int result;
        const wchar_t* key;
    } texts[] = {
        {RESULT_SUCCESS, L"IDS_REPORT_SUCCESS"},
        {RESULT_ADMIN_REQUIRED, L"IDS_REPORT_ADMIN_REQUIRED"},
        {RESULT_ACCESSDENIED, L"IDS_REPORT_ACCESSDENIED"},
        {RESULT_USER_CANCELED, L"IDS_REPORT_ERROR_USER_CANCELED"},
        {RESULT_NOT_SUPPORTED, L"IDS_REPORT_ERROR_VERSION_NOT_SUPPORTED"},
        {RESULT_NOT_INSTALLED, L"IDS_REPORT_NOT_INSTALLED"},
        {RESULT_NEED_REBOOT, L"IDS_REPORT_NEED_REBOOT"},
        {RESULT_NEED_RELOGIN, L"IDS_REPORT_NEED_RELOGIN"},
    };
    for (const auto& text : texts) {
        if (text.result == result)
            return LoadStringTableText(text.key);
    }
    TStrW code;
    code.Format(L"%i", result);
    return CTagMap(L"RESULT", code).Expand(LoadStringTableText(L"IDS_REPORT_ERROR"));
}

// 85 and 86 mean the erase is done and takes effect after a restart or a new log-on: a success
// with a line that says so, not a failure.
void CTraceLogCtrl::OnEndErase(int result)
{
    if (IsEraseDone(result)) {
        SetTraceProgress(100);
        SetRowImage(m_currentRow, GetKindImage(TRACELOG_KIND_SUCCESS));
        if (result != RESULT_SUCCESS)
            OnLogLine(GetResultText(result), TRACELOG_KIND_SUCCESS);
    } else {
        OnLogLine(GetResultText(result), TRACELOG_KIND_ERROR);
        SetSubItemText(m_currentRow, 1, LoadStringTableText(L"IDS_TRACELOG_CANCELLED"));
    }
    m_currentRow = -1;
    m_currentTrace = nullptr;
}

void CTraceLogCtrl::OnLogLine(const TStrW& text, int kind)
{
    const int image = GetKindImage(kind);
    SetRowImage(m_currentRow, image);
    TArray<TStrW> lines;
    (void)lines.Split(WrapText(InsertNoBreakSpaces(text), kWrapWidth, L"\n"), L"\n", 1); // the count is not needed
    for (int i = 0; i < lines.GetCount(); ++i)
        InsertLine(lines[i], i == 0 ? image : -1);
    SendMessageW(m_hWnd, LVM_ENSUREVISIBLE, WPARAM(m_insertRow), FALSE);
}

void CTraceLogCtrl::InsertLine(const TStrW& text, int image)
{
    ++m_insertRow;
    std::wstring copy = text.IsEmpty() ? L"" : text.GetBuffer();
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = m_insertRow;
    item.pszText = &copy[0];
    item.iImage = image;
    item.lParam = 0;
    const int row = InsertItem(item);
    if (row >= 0)
        m_insertRow = row;
}

void CTraceLogCtrl::SetTraceProgress(int percent)
{
    TStrW text;
    if (percent == 100)
        text = LoadStringTableText(L"IDS_TRACELOG_OK");
    else
        text.Format(L"%i%%", percent);
    if (GetSubItemText(m_currentRow, 1) != text)
        SetSubItemText(m_currentRow, 1, text);
}

void CTraceLogCtrl::SetRowImage(int row, int image)
{
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = image;
    (void)SetItem(item); // a row without its icon still shows its text
}

TStrW CTraceLogCtrl::GetSubItemText(int row, int column)
{
    if (row < 0)
        return TStrW();
    for (int size = kTextBuffer;; size *= 2) {
        std::vector<wchar_t> buffer(size_t(size), 0);
        LVITEMW item = {};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = size;
        const int length = int(SendMessageW(m_hWnd, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item)));
        if (length < size - 1)
            return TStrW(buffer.data());
    }
}

void CTraceLogCtrl::SetSubItemText(int row, int column, const wchar_t* text)
{
    std::wstring copy(text ? text : L"");
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = &copy[0];
    SendMessageW(m_hWnd, LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
}

int CTraceLogCtrl::GetKindImage(int kind)
{
    switch (kind) {
    case TRACELOG_KIND_SUCCESS:
        return GetIconImage(L"IDI_REPORT_SUCCESS");
    case TRACELOG_KIND_ERROR:
        return GetIconImage(L"IDI_REPORT_ERROR");
    case TRACELOG_KIND_ARROW:
    case TRACELOG_KIND_CURRENT:
        return GetIconImage(L"IDI_ARROW");
    default:
        return -1;
    }
}

int CTraceLogCtrl::GetIconImage(const wchar_t* name)
{
    for (int i = 0; i < m_iconNames.GetCount(); ++i) {
        if (m_iconNames[i] == name)
            return i;
    }
    if (!m_images)
        return -1;
    HICON icon = GetResourceProvider().LoadIconSmall(name);
    if (!icon)
        return -1;
    const int index = ImageList_AddIcon(m_images, icon);
    DestroyIcon(icon);
    if (index < 0)
        return -1;
    (void)m_iconNames.Add(TStrW(name)); // the index is not needed
    return m_iconNames.GetCount() - 1;
}

} // namespace Velmorak
