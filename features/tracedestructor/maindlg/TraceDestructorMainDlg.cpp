// The trace destructor's main dialog.
#include "features/tracedestructor/maindlg/TraceDestructorMainDlg.h"
#include "core/base/Result.h"
#include "core/placeholders/TagMap.h"
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include "features/tracedestructor/controller/TraceDestructor.h"
#include "features/tracedestructor/erase/DialogStation.h"
#include "features/tracedestructor/presets/TracePresets.h"
#include "features/tracedestructor/servants/TraceServantDebugTrace.h"
#include "features/tracedestructor/settings/TraceDestructorConfig.h"
#include "features/tracedestructor/sitesdlg/DlgPornDetectionDisplay.h"
#include "core/threads/MessagePump.h"
#include "core/threads/Thread.h"
#include "product/ui/UI.h"
#include "product/ui/WaitDlg.h"
#include <commctrl.h>
#include <memory>
#include "ui/units/DialogUnits.h"
#include <string>
#include <vector>

namespace Velmorak {

const wchar_t kTraceDestructorKey[] = L"TraceDestructor";
const wchar_t kTracePresetValue[] = L"TracePreset";

namespace {

const wchar_t kBrowserCacheTrace[] = L"IExplorer_Cache";
const wchar_t kAskDetectionKey[] = L"ITD_AskPornDetection";

CTraceDestructorMainDlg::DetectionScan g_detectionScan = &PornDetection::RunDetection;

// A full scan walks the whole cache for up to its time budget; the dialog's thread keeps its
// windows alive meanwhile.
class CScanThread : public CThread<CScanThread> {
public:
    explicit CScanThread(PornDetection::CDetectionArgs& args) : m_args(args) {}
    void ThreadMain() { g_detectionScan(m_args); }

private:
    PornDetection::CDetectionArgs& m_args;
};

void RunOnWorkerThread(PornDetection::CDetectionArgs& args)
{
    CScanThread thread(args);
    if (!thread.Start(THREAD_PRIORITY_NORMAL)) {
        g_detectionScan(args); // no thread to spare: the scan is bounded, run it here
        return;
    }
    while (thread.IsRunning()) {
        // a wait for input or the time; either way the loop looks again
        (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        PumpMessages();
    }
    thread.Close();
}

struct CNamedControl {
    const wchar_t* name;
    int id;
};

const CNamedControl kControls[] = {
    {L"CtrlIDTraceList", CTraceDestructorMainDlg::ID_TRACE_LIST},
    {L"CtrlIDEraseTraces", CTraceDestructorMainDlg::ID_ERASE},
    {L"CtrlIDStatusBar", CTraceDestructorMainDlg::ID_STATUS_BAR},
    {L"CtrlIDClose", CTraceDestructorMainDlg::ID_CLOSE},
    {L"CtrlIDPornDetection", CTraceDestructorMainDlg::ID_PORN_DETECTION},
    {L"CtrlIDTitle", CTraceDestructorMainDlg::ID_TITLE},
    {L"CtrlIDSubmitTrace", CTraceDestructorMainDlg::ID_SUBMIT_TRACE},
    {L"CtrlIDTracePreset", CTraceDestructorMainDlg::ID_PRESET},
    {L"CtrlDebugTracesList", CTraceDestructorMainDlg::ID_DEBUG_LIST},
    {L"CtrlRemoveTracePreset", CTraceDestructorMainDlg::ID_REMOVE_PRESET},
};

// Sets a flag for a while (a preset's ticks, the detection) and clears it only when it set it.
class CFlagScope {
public:
    explicit CFlagScope(int& flag) : m_flag(flag), m_set(!flag) { m_flag = 1; }
    ~CFlagScope()
    {
        if (m_set)
            m_flag = 0;
    }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    int& m_flag;
    bool m_set;
};

} // namespace

CTraceDestructorMainDlg::CTraceDestructorMainDlg(CTraceDestructor& controller)
    : m_controller(controller), m_list(controller), m_tickListener(*this), m_tracePreset(&controller.GetConfig(), L"")
{
    CopyFrom(&controller);
}

CTraceDestructorMainDlg::~CTraceDestructorMainDlg() = default;

void CTraceDestructorMainDlg::GetName(TStrW& name)
{
    name = MakeDialogStationName(&m_controller, STATION_NAME);
}

void CTraceDestructorMainDlg::OnBeforeBuild()
{
    for (const CNamedControl& control : kControls)
        SetControlId(control.name, control.id);
    AddConfigItem(L"m_configItems.m_strTracePreset", &m_tracePreset);
    CXMLDialogImpl::OnBeforeBuild();
}

void CTraceDestructorMainDlg::RegisterStandardActions()
{
    RegisterAction(L"DoEraseTracesDlg", &CTraceDestructorMainDlg::DoEraseTracesDlg);
    RegisterAction(L"DebugTraces", &CTraceDestructorMainDlg::DebugTraces);
    RegisterAction(L"ShowPornDetectionDialog", &CTraceDestructorMainDlg::ShowPornDetectionDialog);
    RegisterAction(L"OnTracePresetChange", &CTraceDestructorMainDlg::OnTracePresetChange);
    RegisterAction(L"AddTracePreset", &CTraceDestructorMainDlg::AddTracePreset);
    RegisterAction(L"RemoveTracePreset", &CTraceDestructorMainDlg::RemoveTracePreset);
    CXMLDialogImpl::RegisterStandardActions();
}

HWND CTraceDestructorMainDlg::CreateElementWindow(int id, HWND parent)
{
    if (id != ID_TRACE_LIST || m_list.GetHandle())
        return nullptr;
    RECT start = {0, 0, 300, 200};
    ScaleRectByDialogBaseUnits(parent, start);
    return m_list.CreateAndTag(parent, &start, nullptr, 0, 0, reinterpret_cast<HMENU>(INT_PTR(id)));
}

BOOL CTraceDestructorMainDlg::OnInitDialog()
{
    m_tracePreset.Bind(&m_controller.GetConfig());
    CXMLDialogImpl::OnInitDialog();
    // the preview's one column fills the list as laid out: its width taken while the list was
    // built ran past the list's edge and gave an empty list a sideways scroll bar
    if (HWND preview = GetControlWindow(ID_DEBUG_LIST))
        SendMessageW(preview, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
    ShowDetectionButton(FALSE);
    m_list.Fill();
    FillPresets();
    TArray<ITrace*, ITrace*>& traces = m_controller.GetAllTraces();
    for (int t = 0; t < traces.GetCount(); ++t)
        (void)traces[t]->AddHandler(static_cast<ICheckableEventHandler*>(&m_tickListener)); // once is enough
    return TRUE;
}

void CTraceDestructorMainDlg::OnDialogReady()
{
    m_list.ListenToAll();
    if (m_detect && CheckForAdultSites())
        ShowPornDetectionDialog();
    ::SetFocus(m_list.GetHandle());
}

CTraceDestructorMainDlg::DetectionScan CTraceDestructorMainDlg::SetDetectionScan(DetectionScan scan)
{
    DetectionScan previous = g_detectionScan;
    g_detectionScan = scan ? scan : &PornDetection::RunDetection;
    return previous;
}

BOOL CTraceDestructorMainDlg::CheckForAdultSites()
{
    if (m_controller.GetSettings().GetHidePornDetection())
        return FALSE;
    int result = RESULT_FILE_NOTFOUND;
    PornDetection::CDetectionArgs quick;
    quick.result = &result;
    g_detectionScan(quick);
    return result == 0 ? TRUE : FALSE;
}

void CTraceDestructorMainDlg::ShowDetectionButton(BOOL show)
{
    if (GetToolbar().IsCreated())
        ShowToolBarButton(GetToolbar().GetToolBarId(), ID_PORN_DETECTION, show);
}

void CTraceDestructorMainDlg::UpdateDetectionButton()
{
    ShowDetectionButton(CheckForAdultSites());
}

BOOL CTraceDestructorMainDlg::AskAndShowAdultSites(const wchar_t* dontShowKey, int scan)
{
    if (m_controller.GetUI()->AskYesNo(LoadStringTableText(L"IDS_ASK_SHOW_PORN"), 0, dontShowKey, 0) != TRUE)
        return FALSE;
    if (scan) {
        m_sites.RemoveAll();
        m_pictures.RemoveAll();
        m_addresses.RemoveAll();
        std::unique_ptr<IWaitDlg> wait(m_controller.GetUI()->CreateWaitDlg(L"", 0, 1));
        int result = RESULT_FILE_NOTFOUND;
        PornDetection::CDetectionArgs full;
        full.sites = &m_sites;
        full.pictures = &m_pictures;
        full.addresses = &m_addresses;
        full.result = &result;
        RunOnWorkerThread(full);
    }
    if (m_pictures.GetCount() == 0)
        return FALSE;
    CUIHost parent;
    parent.CopyFrom(this);
    parent.GetContext().m_owner = m_hWnd;
    if (PornDetection::CDlgPornDetectionDisplay::ShowDetectedSites(m_sites, m_pictures, m_addresses, &parent) !=
        RESULT_SUCCESS)
        return FALSE;
    m_detect = 0;
    return TRUE;
}

void CTraceDestructorMainDlg::ShowPornDetectionDialog()
{
    // the dialog stays usable behind the question, the scan and the sites; a second click
    // meanwhile would empty the lists under the running scan
    if (m_detecting)
        return;
    CFlagScope detecting(m_detecting);
    if (AskAndShowAdultSites(kAskDetectionKey, 1))
        (void)SetNamedTimer(L"DestroyPorn", 100, 1); // the button stays to start it again
    else
        UpdateDetectionButton();
}

void CTraceDestructorMainDlg::OnNamedTimer(const wchar_t* name, int)
{
    if (name && wcscmp(name, L"DestroyPorn") == 0)
        DestroyPorn();
}

// The user agreed to erase what the detected sites left in the browser cache, nothing else:
// the other ticked traces wait for an erase the user starts.
void CTraceDestructorMainDlg::DestroyPorn()
{
    ShowWindow(m_hWnd, SW_SHOW);
    TArray<ITrace*, ITrace*>& traces = m_controller.GetAllTraces();
    for (int t = 0; t < traces.GetCount(); ++t) {
        if (traces[t]->GetId().Compare(kBrowserCacheTrace) != 0)
            continue;
        TArray<ITrace*, ITrace*> only;
        (void)only.Add(traces[t]); // the index is not needed
        (void)m_controller.DestroyTraces(m_hWnd, TRUE, &only); // the run shows its own outcome
        return;
    }
}

void CTraceDestructorMainDlg::DoEraseTracesDlg()
{
    (void)m_controller.DestroySelected(m_hWnd, FALSE); // the run shows its own outcome
}

void CTraceDestructorMainDlg::DebugTraces()
{
    TArray<ITrace*, ITrace*> traces;
    m_controller.GetTracesToErase(traces);
    CTraceServantDebugTrace servant;
    servant.SetForm(this);
    servant.SetListId(ID_DEBUG_LIST);
    (void)m_controller.EraseTraces(&servant, traces); // every call is a line; nothing happens
}

void CTraceDestructorMainDlg::OnTraceTicked()
{
    if (m_applyingPreset)
        return;
    m_tracePreset.WriteUser(L"");
    ShowControl(ID_REMOVE_PRESET, FALSE);
}

void CTraceDestructorMainDlg::FillPresets()
{
    TArray<TStrW> names;
    CTracePresets(m_controller.GetConfig()).GetNames(names);
    (void)names.Add(LoadStringTableText(L"IDS_TRACE_PRESET_COMPLETE")); // the index is not needed
    (void)names.Add(LoadStringTableText(L"IDS_TRACE_PRESET_NONE")); // the index is not needed
    SetComboItems(ID_PRESET, &names);
    HWND combo = GetControlWindow(ID_PRESET);
    const TStrW current = m_tracePreset.ReadEffective();
    int selected = -1;
    for (int i = 0; !current.IsEmpty() && i < names.GetCount() && selected < 0; ++i)
        if (names[i].Compare(current) == 0)
            selected = i;
    SendMessageW(combo, CB_SETCURSEL, WPARAM(selected), 0);
    ShowControl(ID_REMOVE_PRESET, selected >= 0 && selected < names.GetCount() - 2);
}

TStrW CTraceDestructorMainDlg::GetComboText()
{
    HWND combo = GetControlWindow(ID_PRESET);
    const int selected = int(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    if (selected < 0)
        return TStrW();
    const int length = int(SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(selected), 0));
    if (length <= 0)
        return TStrW();
    std::wstring text(size_t(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(&text[0]));
    return TStrW(text.c_str());
}

bool CTraceDestructorMainDlg::IsStoredPreset(const TStrW& name)
{
    TArray<TStrW> names;
    CTracePresets(m_controller.GetConfig()).GetNames(names);
    for (const TStrW& stored : names)
        if (stored.Compare(name) == 0)
            return true;
    return false;
}

void CTraceDestructorMainDlg::SetPreset(const wchar_t* name, bool stored)
{
    m_tracePreset.WriteUser(name);
    ShowControl(ID_REMOVE_PRESET, stored);
}

void CTraceDestructorMainDlg::OnTracePresetChange()
{
    CUI* ui = m_controller.GetUI();
    if (m_tracePreset.ReadEffective().IsEmpty() &&
        ui->AskYesNo(LoadStringTableText(L"IDS_TRACE_PRESET_CHANGE_WARNING"), 0, nullptr, 0) != TRUE) {
        FillPresets(); // the list shows the hand-made ticks again
        return;
    }
    CFlagScope applying(m_applyingPreset);
    TArray<TStrW> names;
    CTracePresets presets(m_controller.GetConfig());
    presets.GetNames(names);
    const int position = int(SendMessageW(GetControlWindow(ID_PRESET), CB_GETCURSEL, 0, 0));
    if (position < 0)
        return;
    const TStrW text = GetComboText();
    TArray<ITrace*, ITrace*>& traces = m_controller.GetAllTraces();
    if (position >= names.GetCount()) {
        const BOOL tick = position == names.GetCount() ? TRUE : FALSE;
        for (int t = 0; t < traces.GetCount(); ++t)
            if (traces[t]->IsInstalledCached())
                traces[t]->SetChecked(tick);
        SetPreset(LoadStringTableText(tick ? L"IDS_TRACE_PRESET_COMPLETE" : L"IDS_TRACE_PRESET_NONE"), false);
        return;
    }
    const TStrW path = presets.GetKeyPath(text);
    for (int t = 0; t < traces.GetCount(); ++t) {
        ITrace* trace = traces[t];
        if (!trace->IsInstalledCached())
            continue;
        DWORD value = 0;
        const bool ticked = RegistryReadDWORD(HKEY_CURRENT_USER, path, trace->GetId(), value) == RESULT_SUCCESS &&
                            value != 0;
        trace->SetChecked(ticked ? TRUE : FALSE);
    }
    SetPreset(text, true);
}

void CTraceDestructorMainDlg::AddTracePreset()
{
    TStrW name = IsStoredPreset(GetComboText()) ? GetComboText() : TStrW();
    CTracePresets presets(m_controller.GetConfig());
    if (presets.AskAndStore(*m_controller.GetUI(), m_controller.GetAllTraces(), name) != RESULT_SUCCESS)
        return;
    m_tracePreset.WriteUser(name);
    FillPresets();
}

void CTraceDestructorMainDlg::RemoveTracePreset()
{
    const TStrW name = GetComboText();
    // only a stored preset has a key of its own; an empty name would be the key of them all
    if (name.IsEmpty() || !IsStoredPreset(name))
        return;
    CTagMap tags(L"NAME", name);
    if (m_controller.GetUI()->AskYesNo(tags.Expand(LoadStringTableText(L"IDS_TRACE_PRESET_REMOVE_VERIFY")), 0, nullptr,
                                       0) != TRUE)
        return;
    (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, CTracePresets(m_controller.GetConfig()).GetKeyPath(name)); // gone or not, the list shows the registry
    m_tracePreset.WriteUser(L"");
    FillPresets();
}

int RunTraceDestructorMainDialog(CTraceDestructor& controller, int detect)
{
    CTraceDestructorMainDlg dialog(controller);
    dialog.SetDetection(detect);
    (void)dialog.DoModal(nullptr); // closing is the user's; there is nothing to report
    return RESULT_SUCCESS;
}

} // namespace Velmorak
