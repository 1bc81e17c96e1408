// Velmorak::CAntiTheftDlg: the anti-theft feature's main window. It shows which situation the
// service is in (not installed, not running, not registered, reporting off, active with the time
// of the last signal, version deprecated) and offers the setup wizard, a signal sent at once, the
// registration page and the help. Opening it makes sure the service runs, hands it an
// administrator's on/off setting and tells it where to report.
#pragma once
#include "features/antitheft/engine/AntiTheftEngine.h"
#include "features/antitheft/engine/AntiTheftConfigItems.h"
#include "product/ui/UI.h"
#include "ui/xmldialog/XmlDialog.h"
#include <memory>

namespace Velmorak {

class CAntiTheftDlg : public CXMLDialogImpl<CAntiTheftDlg> {
public:
    enum : int {
        ID_PANELUNREGISTERED = 0,
        ID_PANELINACTIVE = 1,
        ID_PANELACTIVE = 2,
        ID_PANELDEPRECATED = 3,
        ID_LABELLASTSIGNAL = 4,
        ID_BUTTONSHOWREGISTRATION = 5,
        ID_PANELNOTINSTALLED = 6,
        ID_PANELNOTRUNNING = 7,
        ID_BUTTONSETUP = 8,
        ID_BUTTONSENDSIGNAL = 9,
    };

    // ui: the feature's UI service (product, feature, context), borrowed. engine: the dialog's own, owned;
    // null makes the client of the real service.
    explicit CAntiTheftDlg(CUI& ui, AntiTheftEngine::IAntiTheftEngine* engine = nullptr);
    ~CAntiTheftDlg() override;

    // Runs the dialog modally; its result (2 when closed).
    static INT_PTR Run(CUI& ui);

    TStrW GetDialogName() override { return TStrW(L"DLG_ANTITHEFT_MAINDLG"); }
    void RegisterStandardActions() override;
    BOOL OnInitDialog() override;
    void OnDialogReady() override;
    // The close box, Escape and the Close button: the closing notice while reporting is active.
    void OnCancel() override;
    void Help() override;

    // The service made to run, the setting handed to it, the report target told (an address the
    // service refuses as too long is shown as an error). 0, the preparation's code or SetTarget's.
    [[nodiscard]] int SyncServiceState();
    // Shows the one panel that fits what the service does now.
    void UpdatePanels();
    bool IsRegistered();
    bool IsServiceUsable();

    void OnButtonSetup();
    void OnButtonSendSignal();
    void OnButtonShowRegistration();
    void OnButtonHelp() { Help(); }

    AntiTheftEngine::IAntiTheftEngine& GetEngine() { return *m_engine; }
    AntiTheft::CEnableServiceItem& GetEnableItem() { return m_items.m_bEnableService; }

protected:
    void FillTagMap(CTagMap& tags) override;
    // Whether the user may switch the service; a seam for the tests.
    virtual bool IsAdministrator();

private:
    // The caller's service: its wizard, wait dialog and messages open over this window while
    // it is open, and over the caller's again afterwards.
    CUI& m_ui;
    HWND m_callerOwner;
    std::unique_ptr<AntiTheftEngine::IAntiTheftEngine> m_engine;
    AntiTheft::CAntiTheftConfigItems m_items;
};

} // namespace Velmorak
