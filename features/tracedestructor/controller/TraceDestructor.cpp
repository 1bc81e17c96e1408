// The trace destructor's controller.
#include "features/tracedestructor/controller/TraceDestructor.h"
#include "core/base/Result.h"
#include "core/resources/StringTable.h"
#include "features/tracecatalogue/groups/CatalogueGroups.h"
#include "features/tracedestructor/controller/BrowserWatch.h"
#include "features/tracedestructor/erase/DialogStation.h"
#include "features/tracedestructor/erase/EraseTracesDlg.h"
#include "features/tracedestructor/porndetection/PornDetection.h"
#include "features/tracedestructor/servants/TraceServantEraseInfo.h"
#include "product/feature/Feature.h"
#include "product/framework/Product.h"
#include "ui/dialog/DialogEx.h"
#include <vector>

namespace Velmorak {

CTraceDestructor::CTraceDestructor() : m_panel(m_config)
{
    (void)m_cancelFlag.Create(kCancelTraceDestructionMapping, sizeof(uint32_t)); // the run reads it; none: never raised
    m_browserSeen = IsBrowserRunning();
}

CTraceDestructor::~CTraceDestructor() = default;

CUI* CTraceDestructor::GetUI()
{
    GetContext().m_owner = ReadPublishedWindow(MakeDialogStationName(this, L"MainDlg"));
    return this;
}

int CTraceDestructor::ShowMainDialog(int detect)
{
    LoadTraces();
    // the dialog framework publishes the open dialog under its station name; a second request
    // shows that one instead of a duplicate
    HWND open = ReadPublishedWindow(MakeDialogStationName(this, L"MainDlg"));
    if (open && IsWindow(open)) {
        BringWindowToFront(open);
        return RESULT_SUCCESS;
    }
    return RunMainDialog(detect);
}

int CTraceDestructor::Init(CFeature* feature)
{
    if (m_initialised)
        return RESULT_SUCCESS;
    CopyFrom(feature ? feature->GetUI() : nullptr);
    (void)SetFeature(feature); // borrowed; a null one is allowed
    CProduct* product = feature ? feature->GetProduct() : nullptr;
    (void)SetProduct(product); // borrowed; a null one is allowed
    CConfig* configuration = product ? product->GetConfig() : nullptr;
    return InitGroups(configuration ? *configuration : CConfig());
}

int CTraceDestructor::InitGroups(const CConfig& configuration)
{
    if (m_initialised)
        return RESULT_SUCCESS;
    m_config.TakeLocations(configuration);
    m_groups.SetOwner(this);
    CreateBuiltInGroups(m_groups);
    m_allTraces.RemoveAll();
    TArray<ITraceGroup*, ITraceGroup*>& groups = GetGroups();
    for (int g = 0; g < groups.GetCount(); ++g) {
        TArray<ITrace*, ITrace*>* traces = groups[g]->GetTraces();
        for (int t = 0; t < traces->GetCount(); ++t)
            (void)m_allTraces.Add((*traces)[t]); // the index is not needed
    }
    m_initialised = 1;
    return RESULT_SUCCESS;
}

void CTraceDestructor::CreateBuiltInGroups(CAllTraceApplicationGroups& groups)
{
    CreateCatalogueGroups(groups);
}

void CTraceDestructor::ShowInformation(const wchar_t* text)
{
    (void)CUI::ShowInformation(text, nullptr, 0); // an information message has nothing to report
}

void CTraceDestructor::LoadTraces()
{
    TArray<ITraceGroup*, ITraceGroup*>& groups = GetGroups();
    for (int g = 0; g < groups.GetCount(); ++g)
        groups[g]->LoadExpanded();
    for (int t = 0; t < m_allTraces.GetCount(); ++t)
        m_allTraces[t]->LoadState();
}

void CTraceDestructor::GetTracesToErase(TArray<ITrace*, ITrace*>& traces)
{
    if (m_only) {
        for (int t = 0; t < m_only->GetCount(); ++t)
            if ((*m_only)[t]->IsInstalledCached())
                (void)traces.Add((*m_only)[t]); // the index is not needed
        return;
    }
    for (int t = 0; t < m_allTraces.GetCount(); ++t) {
        ITrace* trace = m_allTraces[t];
        if (trace->IsChecked() && trace->IsInstalledCached())
            (void)traces.Add(trace); // the index is not needed
    }
}

int CTraceDestructor::DestroyTraces(HWND owner, BOOL automatic, const TArray<ITrace*, ITrace*>* only)
{
    // the erase run asks for its traces while it opens
    struct COnly {
        const TArray<ITrace*, ITrace*>*& m_slot;
        COnly(const TArray<ITrace*, ITrace*>*& slot, const TArray<ITrace*, ITrace*>* traces) : m_slot(slot)
        {
            m_slot = traces;
        }
        ~COnly() { m_slot = nullptr; }
    } scope(m_only, only);
    GetUI()->GetContext().m_owner = owner;
    LoadTraces();
    TArray<ITrace*, ITrace*> selected;
    GetTracesToErase(selected);
    if (!selected.GetCount()) {
        ErrorDlg(LoadStringTableText(L"IDS_MSG_NOTRACESSELECTED"), 0);
        return RESULT_FORMAT_UNKNOWN;
    }
    if (!automatic && AskYesNo(LoadStringTableText(L"IDS_ASK_DESTROY"), 0, nullptr, 0) != TRUE)
        return RESULT_USER_CANCELED;
    CTraceDestructorEraseTracesDlg dialog(this, this);
    dialog.SetAutomatic(automatic);
    const bool hidden = automatic && !m_config.GetShowProgressWindowOnAutomaticDestruction();
    switch (dialog.Run(owner, hidden)) {
    case 1:
        return RESULT_SUCCESS;
    case 2:
        return RESULT_USER_CANCELED;
    default:
        return RESULT_ERROR;
    }
}

void CTraceDestructor::SetCancelFlag(LONG value)
{
    if (m_cancelFlag.Data())
        InterlockedExchange(static_cast<volatile LONG*>(m_cancelFlag.Data()), value);
}

void CTraceDestructor::AutoDestroyOnBrowserExit()
{
    const BOOL running = IsBrowserRunning();
    if (running == m_browserSeen)
        return;
    m_browserSeen = running;
    if (running) {
        if (m_config.GetAutoDestroyOnBrowserExit())
            SetCancelFlag(1);
        return;
    }
    DestroyOnBrowserExit();
}

void CTraceDestructor::DestroyOnBrowserExit()
{
    SetCancelFlag(0);
    if (!m_config.GetAutoDestroyOnBrowserExit())
        return;
    if (m_config.GetAutoDestroyOnBrowserExitIfPornDetected() && !PornDetection::HasAdultSites())
        return;
    CProduct* product = GetProductObject();
    const TStrW guardName = (product ? product->GetID() : TStrW()) + L"ITD_IsActive";
    CBrowserExitGuard guard;
    if (!guard.Take(guardName))
        return; // another instance offers or runs it
    if (ShowCountdown(LoadStringTableText(L"IDS_ASK_AUTODESTROY_BROWSER_EXIT"), 10, TRUE,
                      L"ITD_AutoDestroyOnBrowserExit", 0) != TRUE)
        return;
    // these browsers keep their files open while any of their processes lives
    (void)EndProgramInThisSession(L"mozilla.exe");
    (void)EndProgramInThisSession(L"netscp.exe");
    (void)DestroySelected(nullptr, TRUE); // the run shows its own outcome
}

int CTraceDestructor::RegisterConfigPanel(TArray<CConfigPanelTraceDestructor*, CConfigPanelTraceDestructor*>& panels)
{
    CProduct* product = GetProductObject();
    m_panel.SetBrowserExitAvailable(
        product ? product->GetNumberProperty(L"TraceDestructor_bIsCheckOnExitBrowserActivated", 1) : 1);
    (void)panels.Add(&m_panel); // the index is not needed
    return RESULT_SUCCESS;
}

// With no counted step at all there is nothing to weigh: the run counts as complete.
int CTraceDestructor::TotalPercent(double tracePercent) const
{
    if (m_totalSteps <= 0)
        return 100;
    return int((tracePercent * 0.01 * m_currentWeight + m_stepsDone) * (100.0 / m_totalSteps));
}

int CTraceDestructor::EraseTraces(ITraceServant* servant, const TArray<ITrace*, ITrace*>& traces)
{
    m_servant = servant;
    (void)servant->AddHandler(this); // already attached: nothing to do
    m_traceCount = traces.GetCount();
    m_totalSteps = m_stepsDone = m_currentWeight = 0;
    std::vector<int> weights;
    {
        CTraceServantEraseInfo counter;
        for (int i = 0; i < m_traceCount; ++i) {
            counter.RemoveAll();
            (void)traces[i]->EraseTrace(&counter); // counting: every call is a step, nothing happens
            weights.push_back(counter.GetStepCount());
            m_totalSteps += weights.back();
        }
    }
    servant->TotalProgress(0);
    bool allSucceeded = true;
    int result = RESULT_SUCCESS;
    for (m_currentIndex = 0; m_currentIndex < m_traceCount; ++m_currentIndex) {
        ITrace* trace = traces[m_currentIndex];
        servant->TotalProgress(TotalPercent(0.0));
        m_currentWeight = weights[size_t(m_currentIndex)];
        (void)servant->BeginTrace(trace); // always 0
        int traceResult = trace->EraseTrace(servant);
        // the log shows each trace's own outcome; once cancelled, the cancel
        if (servant->IsCanceled())
            traceResult = RESULT_USER_CANCELED;
        if (!IsEraseDone(traceResult))
            allSucceeded = false;
        if (servant->EndTrace(trace, traceResult) == RESULT_USER_CANCELED) {
            result = RESULT_USER_CANCELED;
            break;
        }
        m_stepsDone += m_currentWeight;
    }
    if (result == RESULT_SUCCESS && servant->IsCanceled())
        result = RESULT_USER_CANCELED;
    if (result == RESULT_SUCCESS) {
        servant->TotalProgress(100);
        if (!allSucceeded)
            result = RESULT_ERROR;
    }
    servant->RemoveHandler(this);
    m_servant = nullptr;
    return result;
}

// The executor closes a trace's progress range after the trace's end, which reads as 0 % of the
// trace: taken as the run's progress it would pull the bar back between two traces.
void CTraceDestructor::OnTraceProgress(ITraceServant*, int percent)
{
    if (m_servant && m_inTrace)
        m_servant->TotalProgress(TotalPercent(double(percent)));
}

} // namespace Velmorak
