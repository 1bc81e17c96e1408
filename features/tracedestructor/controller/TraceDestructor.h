// CTraceDestructor: the trace destructor's service object. It owns the groups and traces, the
// settings and their configuration page and the named cancel flag; it decides whether an erase
// may start, opens the erase run, and runs the erase itself: a counting pass that weighs every
// trace, then the real pass that turns each trace's progress into the progress of the run. It
// is also the user-interface service of the trace destructor's dialogs.
#pragma once
#include "core/system/MemoryMapping.h"
#include "features/tracedestructor/interfaces/TraceDestructor.h"
#include "features/tracedestructor/interfaces/TraceServant.h"
#include "features/tracedestructor/model/TraceGroup.h"
#include "features/tracedestructor/settings/ConfigPanelTraceDestructor.h"
#include "features/tracedestructor/settings/TraceDestructorConfig.h"
#include "product/ui/UI.h"

namespace Velmorak {

class CFeature;

class CTraceDestructor : public ITraceDestructor, public CTraceServantEventHandler, public CUI {
public:
    CTraceDestructor();
    ~CTraceDestructor() override;
    CTraceDestructor(const CTraceDestructor&) = delete;
    CTraceDestructor& operator=(const CTraceDestructor&) = delete;

    // Once: takes the feature's UI service and its product's configuration, then the groups.
    [[nodiscard]] int Init(CFeature* feature);
    // Once: the configuration's path and locations, the groups and the list of all traces.
    [[nodiscard]] int InitGroups(const CConfig& configuration);

    TArray<ITraceGroup*, ITraceGroup*>& GetGroups() { return m_groups.GetGroups(); }
    TArray<ITrace*, ITrace*>& GetAllTraces() { return m_allTraces; }
    CTraceDestructorConfig& GetSettings() { return m_config; }
    // The controller's UI service with the open main dialog (if any) as the parent window.
    CUI* GetUI() override;
    CConfigPanelTraceDestructor& GetConfigPanel() { return m_panel; }

    // The erase command: 0 done, RESULT_USER_CANCELED declined or another erase is open,
    // RESULT_FORMAT_UNKNOWN nothing ticked and installed, RESULT_ERROR otherwise. An automatic
    // run asks nothing and shows its dialog only when the settings say so.
    [[nodiscard]] int DestroySelected(HWND owner, BOOL automatic) { return DestroyTraces(owner, automatic, nullptr); }
    // The same over the installed ones of the given traces alone, ticked or not; null: the
    // ticked ones.
    [[nodiscard]] int DestroyTraces(HWND owner, BOOL automatic, const TArray<ITrace*, ITrace*>* only);
    // Loads the stored ticks, then brings the open main dialog (the window published under the
    // dialog's station name) to the front, or runs a new one. 0 when a dialog was shown.
    [[nodiscard]] int ShowMainDialog(int detect);
    // Tells the page whether the product offers the erase on browser exit, and appends it.
    [[nodiscard]] int RegisterConfigPanel(TArray<CConfigPanelTraceDestructor*, CConfigPanelTraceDestructor*>& panels);

    CConfig& GetConfig() override { return m_config; }
    using CUI::ShowInformation;
    void ShowInformation(const wchar_t* text) override;
    void LoadTraces() override;
    void GetTracesToErase(TArray<ITrace*, ITrace*>& traces) override;
    [[nodiscard]] int EraseTraces(ITraceServant* servant, const TArray<ITrace*, ITrace*>& traces) override;
    // The browser watch, called again and again: a browser appearing stops a running automatic
    // erase; the last one closing offers the erase on browser exit.
    void AutoDestroyOnBrowserExit() override;

    // The executor's per-trace progress, turned into the run's, between the begin and the end
    // of a trace.
    void OnBeginTrace(ITraceServant* sender, ITrace* trace) override { m_inTrace = 1; }
    void OnEndTrace(ITraceServant* sender, ITrace* trace, int result) override { m_inTrace = 0; }
    void OnTraceProgress(ITraceServant* sender, int percent) override;

protected:
    // The modal main dialog; RESULT_NOT_IMPLEMENTED while this build has none.
    [[nodiscard]] virtual int RunMainDialog(int) { return RESULT_NOT_IMPLEMENTED; }
    // The catalogue's groups, appended in catalogue order.
    virtual void CreateBuiltInGroups(CAllTraceApplicationGroups& groups);

private:
    [[nodiscard]] int TotalPercent(double tracePercent) const;
    void DestroyOnBrowserExit();
    void SetCancelFlag(LONG value);

    // before the page, which keeps a reference to it
    CTraceDestructorConfig m_config;
    CConfigPanelTraceDestructor m_panel;
    CMemoryMapping m_cancelFlag;
    TArray<ITrace*, ITrace*> m_allTraces;
    int m_traceCount = 0;
    int m_currentIndex = 0;
    int m_totalSteps = 0;
    int m_stepsDone = 0;
    int m_currentWeight = 0;
    int m_inTrace = 0;
    ITraceServant* m_servant = nullptr;
    // The traces of the erase command while it runs over chosen ones.
    const TArray<ITrace*, ITrace*>* m_only = nullptr;
    int m_initialised = 0;
    // The browser state of the last watch; a browser open at program start is no news.
    BOOL m_browserSeen = FALSE;
    CAllTraceApplicationGroups m_groups;
};

} // namespace Velmorak
