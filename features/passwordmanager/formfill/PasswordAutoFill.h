// CPasswordAutoFill: the form-fill server of the resident process. It answers the form-fill
// agent's and the hook library's questions for log-ins from the password records, stores the
// log-ins they report, and tells the user what it did through popup notices.
#pragma once
#include "core/ipc/IPCStation.h"
#include "core/system/Library.h"
#include "features/passwordmanager/formfill/FormFillAgent.h"
#include "features/passwordmanager/formfill/FormFillRecords.h"
#include "formfill/protocol/PwHookLib.h"
#include "features/passwordmanager/formfill/TaskbarNotifierCtrl.h"

namespace Velmorak {

class CRPCTextBuffer;
class CUI;

namespace PasswordManager {

class IFormFillDatabase;

// The notices, by kind; 4 before the first.
enum : int {
    NOTICE_FILLED = 0,
    NOTICE_SAVED = 1,
    NOTICE_CHANGED = 2,
    NOTICE_OFFER_OPEN = 3,
    NOTICE_NONE = 4,
};

// Everything runs on the thread that created the object: station calls, hook events and ticks.
class CPasswordAutoFill : public IPwHookLibEventHandler {
public:
    // programFolder: where the agent and the hook library lie (the program's own folder).
    CPasswordAutoFill(IFormFillDatabase& database, CUI& ui, const wchar_t* programFolder);
    ~CPasswordAutoFill();
    CPasswordAutoFill(const CPasswordAutoFill&) = delete;
    CPasswordAutoFill& operator=(const CPasswordAutoFill&) = delete;

    // Popup, hooks, station and agent. A hook library that cannot be loaded leaves the rest
    // running.
    void Start();
    // Station closed, the agent this object started ended, hooks removed, popup closed. The
    // destructor stops too.
    void Stop();
    // The periodic tick: pending captures (when the database was reported open), then the
    // agent started again when none runs.
    void Tick();
    // The database was reported open: the next tick stores what waits.
    void SetStorePending() { m_storePending = 1; }
    void SetPopupEnabled(int enabled) { m_popupEnabled = enabled; }
    CTaskbarNotifierCtrl& GetNotifier() { return m_notifier; }
    [[nodiscard]] int GetNoticeKind() const { return m_noticeKind; }
    const TStrW& GetLastFilledURL() const { return m_lastFilledURL; }
    void AddDontFillURL(const wchar_t* url) { m_dontFill.Add(TStrW(url)); }
    CFormFillAgent& GetAgent() { return m_agent; }
    CIPCStation& GetStation() { return m_station; }
    bool IsHookLibraryLoaded() const { return m_installHook && m_removeHook && m_getSender; }

    // The station's calls; they answer 0 whatever happened, as the agent expects.
    [[nodiscard]] int OnGetHookURLData(const wchar_t* url, CRPCTextBuffer nameId, CRPCTextBuffer userName,
                         CRPCTextBuffer passwordId, CRPCTextBuffer password);
    [[nodiscard]] int OnSetHookURLData(const wchar_t* url, const wchar_t* location, const wchar_t* title, const wchar_t* nameId,
                         const wchar_t* userName, const wchar_t* passwordId, const wchar_t* password);

    // IPwHookLibEventHandler
    [[nodiscard]] int OnHookGet(const wchar_t* hash, long* nameId, wchar_t* userName, unsigned long userNameBytes, long* passwordId,
                  wchar_t* password, unsigned long passwordBytes) override;
    [[nodiscard]] int OnHookSet(const wchar_t* hash, const wchar_t* title, long nameId, const wchar_t* userName, long passwordId,
                  const wchar_t* password) override;

    // Stores the pending captures, the dialog's first; each only while the database is open.
    void StorePendingCaptures();
    // The details of a notice, as a click on the popup shows them (the popup disabled
    // meanwhile): a message; after a fill, with the check box that stops filling its page; for
    // the offer to open, then the password manager window while the database is still closed.
    void ShowNoticeDetails(int kind);

private:
    bool FromAgent() const;
    void OpenStation();
    void CloseStation();
    void StoreWeb();
    void StoreDialog();
    void Notify(int kind, const wchar_t* textKey);
    void NotifyStored(int outcome);
    void OfferToOpen();
    void CreatePopup();
    static void OnPopupClicked(void* self);

    IFormFillDatabase& m_database;
    CUI& m_ui;
    CTaskbarNotifierCtrl m_notifier;
    int m_popupEnabled = 1;
    CLibrary m_hookLibrary;
    PFN_PWHOOK_INSTALLHOOK m_installHook = nullptr;
    PFN_PWHOOK_REMOVEHOOK m_removeHook = nullptr;
    PFN_PWHOOK_GETEVENTSENDER m_getSender = nullptr;
    CDialogCapture m_pendingDialog;
    int m_dialogPending = 0;
    CWebCapture m_pendingWeb;
    int m_webPending = 0;
    int m_storePending = 0;
    int m_noticeKind = NOTICE_NONE;
    TStrW m_lastFilledURL;
    TArray<TStrW> m_dontFill;
    CIPCStation m_station;
    CFormFillAgent m_agent;
    int m_started = 0;
};

} // namespace PasswordManager
} // namespace Velmorak
