// The form-fill server: answers, captures, agent and hook library, notices.
#include "features/passwordmanager/formfill/PasswordAutoFill.h"
#include "core/base/Result.h"
#include "core/com/ComPtr.h"
#include "core/ipc/RPCParam.h"
#include "features/passwordmanager/formfill/FormFillDatabase.h"
#include "formfill/protocol/FormFillNames.h"
#include "core/resources/BitmapResource.h"
#include "core/resources/ResourceProvider.h"
#include "features/passwordmanager/formfill/TaskAutoFillDone.h"
#include "product/ui/CommonDlg.h"
#include "product/ui/UI.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/units/DialogFont.h"

namespace Velmorak {
namespace PasswordManager {

namespace {

// What the agent's buffers take: 1024 characters and the terminator.
constexpr int kAgentTextLimit = 1024;

TStrW Cut(const TStrW& text, int limit) { return text.GetLength() > limit ? text.Left(limit) : text; }

// Writes the text into a hooked process's buffer of bytes bytes, cut to fit with its terminator.
void WriteHookText(wchar_t* buffer, unsigned long bytes, const TStrW& text)
{
    if (!buffer || bytes < 2)
        return;
    const unsigned long units = bytes / 2;
    const TStrW cut = Cut(text, int(units - 1));
    memcpy(buffer, cut.GetBuffer() ? cut.GetBuffer() : L"", 2 * size_t(cut.GetLength()));
    buffer[cut.GetLength()] = 0;
}

TStrW FirstOf(IDatabaseRecord& record, const wchar_t* name)
{
    TArray<TStrW> list;
    record.GetList(name, list);
    return list.GetCount() ? list[0] : TStrW();
}

} // namespace

CPasswordAutoFill::CPasswordAutoFill(IFormFillDatabase& database, CUI& ui, const wchar_t* programFolder)
    : m_database(database), m_ui(ui), m_agent(programFolder)
{
    TStrW library = m_agent.GetPath();
    library = library.Left(library.GetLength() - int(wcslen(PWFILLAGENT_FILE))) + PWHOOKLIB_FILE;
    // without the library the dialogs go unserved; the agent and the station do not need it
    if (m_hookLibrary.Load(library) == RESULT_SUCCESS) {
        HMODULE module = m_hookLibrary.Handle();
        m_installHook = reinterpret_cast<PFN_PWHOOK_INSTALLHOOK>(reinterpret_cast<void*>(GetProcAddress(module, "InstallHook")));
        m_removeHook = reinterpret_cast<PFN_PWHOOK_REMOVEHOOK>(reinterpret_cast<void*>(GetProcAddress(module, "RemoveHook")));
        m_getSender = reinterpret_cast<PFN_PWHOOK_GETEVENTSENDER>(
            reinterpret_cast<void*>(GetProcAddress(module, "GetPwHookLibEventSender")));
    }
}

CPasswordAutoFill::~CPasswordAutoFill()
{
    // the library is freed with this object: its hooks and station must not outlive it, nor
    // its sender keep a handler that is gone
    Stop();
}

void CPasswordAutoFill::Start()
{
    if (m_started)
        return;
    m_started = 1;
    CreatePopup();
    if (IsHookLibraryLoaded()) {
        if (IPwHookLibEventSender* sender = m_getSender())
            (void)sender->AddHandler(this);  // a sender that refuses leaves the dialogs unserved, as a hook that fails does
        (void)m_installHook(); // a hook that cannot be installed leaves the dialogs unserved
    }
    OpenStation();
    (void)m_agent.Start();  // an agent that does not start is started again on the next tick
}

void CPasswordAutoFill::Stop()
{
    if (!m_started)
        return;
    CloseStation();
    m_agent.Terminate();
    if (IsHookLibraryLoaded()) {
        (void)m_removeHook();  // stopping goes on whatever the hook answers: the library is freed next
        if (IPwHookLibEventSender* sender = m_getSender())
            (void)sender->RemoveHandler(this);  // see the hook above
    }
    m_notifier.Destroy();
    m_started = 0;
}

void CPasswordAutoFill::Tick()
{
    if (!m_started)
        return;
    if (m_storePending) {
        StorePendingCaptures();
        m_storePending = 0;
    }
    (void)m_agent.Start();  // an agent that does not start is started again on the next tick
}

void CPasswordAutoFill::OpenStation()
{
    // restricted: the agent's station and ours exchange remote calls only
    if (m_station.Create(PWFILLAGENT_STATION, true) != RESULT_SUCCESS)
        return; // the agent then gets no answers
    m_station.RegisterMethod(PWFILLAGENT_CALL_GET, this, &CPasswordAutoFill::OnGetHookURLData);
    m_station.RegisterMethod(PWFILLAGENT_CALL_SET, this, &CPasswordAutoFill::OnSetHookURLData);
}

void CPasswordAutoFill::CloseStation()
{
    m_station.UnregisterObject(this);
    (void)m_station.Close(); // always 0
}

bool CPasswordAutoFill::FromAgent() const { return m_agent.IsAgentProcess(GetRemoteCallerProcessId()); }

int CPasswordAutoFill::OnGetHookURLData(const wchar_t* url, CRPCTextBuffer nameId, CRPCTextBuffer userName,
                                        CRPCTextBuffer passwordId, CRPCTextBuffer password)
{
    if (!FromAgent() || !m_database.IsOpen())
        return RESULT_SUCCESS;
    const TStrW page(url);
    for (const TStrW& refused : m_dontFill)
        if (refused == page)
            return RESULT_SUCCESS;
    Com::TComPtr<IDatabaseTable> table(m_database.BeginAccess());
    if (!table)
        return RESULT_SUCCESS;
    CDatabaseRecordURLMatcher matcher(page);
    Com::TComPtr<IDatabaseRecord> record(FindFirstRecord(*table.Get(), matcher));
    const bool filled = bool(record);
    if (record) {
        nameId.Write(Cut(FirstOf(*record.Get(), L"PWDATA_AUTOFILL_NAME_IDS"), kAgentTextLimit));
        userName.Write(Cut(record->GetString(L"PWDATA_USERNAME", L""), kAgentTextLimit));
        passwordId.Write(Cut(FirstOf(*record.Get(), L"PWDATA_AUTOFILL_PASSWORD_IDS"), kAgentTextLimit));
        password.Write(Cut(record->GetString(L"PWDATA_PASSWORD", L""), kAgentTextLimit));
    }
    record.Reset();
    table.Reset();  // the table goes back before the access ends
    m_database.EndAccess(false, nullptr);
    if (filled) {
        m_lastFilledURL = page;
        Notify(NOTICE_FILLED, L"IDS_HVR_AUTOFILL_DONE");
    }
    return RESULT_SUCCESS;
}

int CPasswordAutoFill::OnSetHookURLData(const wchar_t* url, const wchar_t* location, const wchar_t* title,
                                        const wchar_t* nameId, const wchar_t* userName, const wchar_t* passwordId,
                                        const wchar_t* password)
{
    if (!FromAgent())
        return RESULT_SUCCESS;
    m_pendingWeb.m_url = url;
    m_pendingWeb.m_location = location;
    m_pendingWeb.m_title = title;
    m_pendingWeb.m_nameId = nameId;
    m_pendingWeb.m_userName = userName;
    m_pendingWeb.m_passwordId = passwordId;
    m_pendingWeb.m_password = password;
    m_webPending = 1;
    if (m_database.IsOpen())
        StoreWeb();
    else
        OfferToOpen();
    return RESULT_SUCCESS;
}

int CPasswordAutoFill::OnHookGet(const wchar_t* hash, long* nameId, wchar_t* userName, unsigned long userNameBytes,
                                 long* passwordId, wchar_t* password, unsigned long passwordBytes)
{
    if (!m_database.IsOpen())
        return RESULT_SUCCESS;
    Com::TComPtr<IDatabaseTable> table(m_database.BeginAccess());
    if (!table)
        return RESULT_SUCCESS;
    CDatabaseRecordDlgHashMatcher matcher(hash ? hash : L"");
    Com::TComPtr<IDatabaseRecord> record(FindFirstRecord(*table.Get(), matcher));
    const bool filled = bool(record);
    if (record) {
        if (nameId)
            *nameId = long(record->GetDWORD(L"PWDATA_AUTOFILL_NAME_DLGID", 0));
        if (passwordId)
            *passwordId = long(record->GetDWORD(L"PWDATA_AUTOFILL_PASSWORD_DLGID", 0));
        WriteHookText(userName, userNameBytes, record->GetString(L"PWDATA_USERNAME", L""));
        WriteHookText(password, passwordBytes, record->GetString(L"PWDATA_PASSWORD", L""));
    }
    record.Reset();
    table.Reset();  // the table goes back before the access ends
    m_database.EndAccess(false, nullptr);
    if (filled) {
        m_lastFilledURL.Empty(); // a dialog has no address to stop filling
        Notify(NOTICE_FILLED, L"IDS_HVR_AUTOFILL_DONE");
    }
    return RESULT_SUCCESS;
}

int CPasswordAutoFill::OnHookSet(const wchar_t* hash, const wchar_t* title, long nameId, const wchar_t* userName,
                                 long passwordId, const wchar_t* password)
{
    m_pendingDialog.m_hash = hash ? hash : L"";
    m_pendingDialog.m_title = title && *title ? TStrW(title) : m_ui.LoadString(L"IDS_HVR_UNKNOWN_DIALOG_PASSWORD_ID");
    m_pendingDialog.m_nameId = nameId;
    m_pendingDialog.m_userName = userName ? userName : L"";
    m_pendingDialog.m_passwordId = passwordId;
    m_pendingDialog.m_password = password ? password : L"";
    m_dialogPending = 1;
    if (m_database.IsOpen())
        StoreDialog();
    else
        OfferToOpen();
    return RESULT_SUCCESS;
}

void CPasswordAutoFill::StorePendingCaptures()
{
    StoreDialog();
    StoreWeb();
}

void CPasswordAutoFill::StoreWeb()
{
    if (!m_webPending || !m_database.IsOpen())
        return;
    Com::TComPtr<IDatabaseTable> table(m_database.BeginAccess());
    if (!table)
        return; // stays pending for the next tick
    const int outcome = StoreWebCapture(*table.Get(), m_pendingWeb, m_ui.LoadString(L"IDS_HVR_CATEGORY_AUTOMATIC_PASSWORDS"));
    table.Reset();  // the table goes back before the access ends
    m_database.EndAccess(outcome != CAPTURE_UNCHANGED, m_pendingWeb.m_title);
    m_pendingWeb.Wipe();
    m_webPending = 0;
    NotifyStored(outcome);
}

void CPasswordAutoFill::StoreDialog()
{
    if (!m_dialogPending || !m_database.IsOpen())
        return;
    Com::TComPtr<IDatabaseTable> table(m_database.BeginAccess());
    if (!table)
        return;
    const int outcome =
        StoreDialogCapture(*table.Get(), m_pendingDialog, m_ui.LoadString(L"IDS_HVR_CATEGORY_AUTOMATIC_PASSWORDS"));
    table.Reset();  // the table goes back before the access ends
    m_database.EndAccess(outcome != CAPTURE_UNCHANGED, m_pendingDialog.m_title);
    m_pendingDialog.Wipe();
    m_dialogPending = 0;
    NotifyStored(outcome);
}

void CPasswordAutoFill::NotifyStored(int outcome)
{
    if (outcome == CAPTURE_ADDED)
        Notify(NOTICE_SAVED, L"IDS_HVR_AUTOFILL_SAVE_DONE");
    else if (outcome == CAPTURE_UPDATED)
        Notify(NOTICE_CHANGED, L"IDS_HVR_AUTOFILL_CHANGE_DONE");
}

void CPasswordAutoFill::Notify(int kind, const wchar_t* textKey)
{
    if (!m_popupEnabled)
        return;
    m_noticeKind = kind;
    m_notifier.Show(m_ui.LoadString(textKey), 500, 5000, 500);
}

void CPasswordAutoFill::OfferToOpen()
{
    if (m_popupEnabled) {
        Notify(NOTICE_OFFER_OPEN, L"IDS_HVR_OFFER_AUTOFILL_OPPORTUNITY_AFTER_LOGIN");
        return;
    }
    ShowNoticeDetails(NOTICE_OFFER_OPEN);
}

void CPasswordAutoFill::CreatePopup()
{
    if (!m_notifier.Create(nullptr))
        return; // the notices then go unseen; filling and capturing do not need them
    std::unique_ptr<CBitmapResource> skin = GetResourceProvider().LoadBitmapResource(L"BMP_PASSWORDMANAGER_POPUP");
    m_notifier.SetSkin(skin ? skin->GetImage() : nullptr);
    m_notifier.SetTextFont(CreateBoldDialogFont(), 0, CTaskbarNotifierCtrl::FONT_UNDERLINE);
    m_notifier.SetTextColors(RGB(0, 0, 0), RGB(0, 0, 255));
    m_notifier.SetTextRect({24, 10, 147, 92});
    m_notifier.SetClickHandler(&CPasswordAutoFill::OnPopupClicked, this);
}

void CPasswordAutoFill::OnPopupClicked(void* self)
{
    auto* fill = static_cast<CPasswordAutoFill*>(self);
    // the details dialog pumps messages: a second click must not open a second one
    HWND popup = fill->m_notifier.GetWindow();
    EnableWindow(popup, FALSE);
    fill->ShowNoticeDetails(fill->m_noticeKind);
    if (IsWindow(popup))
        EnableWindow(popup, TRUE);
}

void CPasswordAutoFill::ShowNoticeDetails(int kind)
{
    switch (kind) {
    case NOTICE_FILLED: {
        CTaskAutoFillDone page(m_ui.LoadString(L"IDS_HVR_AUTOFILL_DONE_MORE"),
                               m_ui.LoadString(L"IDS_HVR_AUTOFILL_DONE_CHECKBOX_DONT_FILL_AGAIN"));
        (void)m_ui.RunCommonDlg(&page, COMMONDLG_BUTTONS_OK, COMMONDLG_ICON_INFORMATION, COMMONDLG_LAYOUT_ICON_LEFT, L"",  // a notice: its only answer is its OK button
                                0, 0);
        // after a dialog was filled there is no page to leave alone
        if (page.IsChecked() && !m_lastFilledURL.IsEmpty())
            m_dontFill.Add(m_lastFilledURL);
        break;
    }
    case NOTICE_SAVED:
        (void)m_ui.ShowInformation(m_ui.LoadString(L"IDS_HVR_AUTOFILL_SAVE_DONE_MORE"), L"", 0);  // a notice: its only answer is its OK button
        break;
    case NOTICE_CHANGED:
        (void)m_ui.ShowInformation(m_ui.LoadString(L"IDS_HVR_AUTOFILL_CHANGE_DONE_MORE"), L"", 0);  // a notice: its only answer is its OK button
        break;
    case NOTICE_OFFER_OPEN:
        (void)m_ui.ShowInformation(m_ui.LoadString(L"IDS_HVR_OFFER_AUTOFILL_OPPORTUNITY_AFTER_LOGIN_MORE"),  // a notice: its only answer is its OK button
                                   L"PasswordManager_FoundNotifyMsg", 0);
        if (!m_database.IsOpen())
            m_database.RequestOpen();
        break;
    default:
        break;
    }
}

} // namespace PasswordManager
} // namespace Velmorak
