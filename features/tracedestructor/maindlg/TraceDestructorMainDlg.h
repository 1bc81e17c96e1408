// CTraceDestructorMainDlg: the trace destructor's main window, from the description
// "DLG_TRACEDESTRUCTOR". It shows the catalogue in the trace list, picks, stores and removes
// presets of ticks, starts the erase, and previews an erase with the logging executor.
#pragma once
#include "core/registry/ConfigItem.h"
#include "features/tracedestructor/maindlg/TraceListCtrl.h"
#include "features/tracedestructor/porndetection/PornDetection.h"
#include "ui/xmldialog/XmlDialog.h"

namespace Velmorak {

class CTraceDestructor;

extern const wchar_t kTraceDestructorKey[];  // "TraceDestructor"
extern const wchar_t kTracePresetValue[];    // "TracePreset"

class CTraceDestructorMainDlg : public CXMLDialogImpl<CTraceDestructorMainDlg> {
public:
    enum : int {
        ID_TRACE_LIST = 256,
        ID_ERASE = 257,
        ID_STATUS_BAR = 258,
        ID_CLOSE = 259,
        ID_PORN_DETECTION = 260,
        ID_TITLE = 261,
        ID_SUBMIT_TRACE = 262,
        ID_PRESET = 263,
        ID_DEBUG_LIST = 264,
        ID_REMOVE_PRESET = 265,
    };
    // The name under which the open dialog is published (with the product and feature names).
    static constexpr const wchar_t* STATION_NAME = L"MainDlg";

    explicit CTraceDestructorMainDlg(CTraceDestructor& controller);
    ~CTraceDestructorMainDlg() override;

    void SetDetection(int detect) { m_detect = detect; }
    // The adult-site scan of every dialog (RunDetection unless a test plays the cache); returns
    // the previous one.
    using DetectionScan = void (*)(PornDetection::CDetectionArgs& args);
    static DetectionScan SetDetectionScan(DetectionScan scan);
    CTraceListCtrl& GetList() { return m_list; }
    // The preset the current ticks came from; empty when they were made by hand.
    TStrW GetTracePreset() { return m_tracePreset.ReadEffective(); }

    TStrW GetDialogName() override { return TStrW(L"DLG_TRACEDESTRUCTOR"); }
    void GetName(TStrW& name) override;
    void RegisterStandardActions() override;
    HWND CreateElementWindow(int id, HWND parent) override;
    BOOL OnInitDialog() override;
    void OnDialogReady() override;
    void OnNamedTimer(const wchar_t* name, int count) override;

protected:
    void OnBeforeBuild() override;

private:
    // The dialog's own listener of the traces' ticks.
    class CTickListener : public CCheckableEventHandler {
    public:
        explicit CTickListener(CTraceDestructorMainDlg& dialog) : m_dialog(dialog) {}
        void OnCheckChanged(ICheckable*, BOOL) override { m_dialog.OnTraceTicked(); }

    private:
        CTraceDestructorMainDlg& m_dialog;
    };

    void OnTraceTicked();
    void FillPresets();
    void SetPreset(const wchar_t* name, bool stored);
    TStrW GetComboText();
    bool IsStoredPreset(const TStrW& name);

    // Actions of the description.
    void DoEraseTracesDlg();
    void DebugTraces();
    void OnTracePresetChange();
    void AddTracePreset();
    void RemoveTracePreset();
    void ShowPornDetectionDialog();
    // Adult-site detection: the quick check (nothing while the user hides the detection), the
    // question and the detected-sites dialog, and the tool-bar button that offers them later.
    BOOL CheckForAdultSites();
    void UpdateDetectionButton();
    BOOL AskAndShowAdultSites(const wchar_t* dontShowKey, int scan);
    void ShowDetectionButton(BOOL show);
    // The automatic run after the user confirmed the detected sites: the browser cache alone.
    void DestroyPorn();

    CTraceDestructor& m_controller;
    CTraceListCtrl m_list;
    CTickListener m_tickListener;
    CConfigItem<TStrW, kTraceDestructorKey, kTracePresetValue, CONFIG_ITEM_ORDINARY> m_tracePreset;
    int m_applyingPreset = 0;
    int m_detect = 1;
    int m_detecting = 0;
    TArray<TStrW> m_sites;
    TArray<TStrW> m_pictures;
    TArray<TStrW> m_addresses;
};

// The modal main dialog over the controller (ShowMainDialog's dialog).
[[nodiscard]] int RunTraceDestructorMainDialog(CTraceDestructor& controller, int detect);

} // namespace Velmorak
