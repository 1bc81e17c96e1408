// The anti-theft dialog.
#include "features/antitheft/dialog/AntiTheftDlg.h"
#include "core/base/Result.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/StringTable.h"
#include "core/system/CurrentUser.h"
#include "core/system/Url.h"
#include "features/antitheft/engine/AntiTheftService.h"
#include "features/antitheft/engine/ReportRequest.h"
#include "features/antitheft/setup/Setup.h"
#include "product/feature/Feature.h"
#include "product/framework/Product.h"
#include "product/ui/WaitDlg.h"

namespace Velmorak {

namespace {

const wchar_t kOnCloseDontShowKey[] = L"AntiTheft_OnCloseUI";

// A text for the window and tag calls, which take no null buffer.
const wchar_t* Text(const TStrW& text)
{
    return text.IsEmpty() ? L"" : text.GetBuffer();
}

} // namespace

CAntiTheftDlg::CAntiTheftDlg(CUI& ui, AntiTheftEngine::IAntiTheftEngine* engine)
    : m_ui(ui), m_callerOwner(ui.GetContext().m_owner),
      m_engine(engine ? engine : new AntiTheftEngine::CAntiTheftEngine)
{
    CopyFrom(&ui);
    SetControlId(L"CtrlPanelUnregistered", ID_PANELUNREGISTERED);
    SetControlId(L"CtrlPanelInactive", ID_PANELINACTIVE);
    SetControlId(L"CtrlPanelActive", ID_PANELACTIVE);
    SetControlId(L"CtrlPanelDeprecated", ID_PANELDEPRECATED);
    SetControlId(L"CtrlLabelLastSignal", ID_LABELLASTSIGNAL);
    SetControlId(L"CtrlButtonShowRegistration", ID_BUTTONSHOWREGISTRATION);
    SetControlId(L"CtrlPanelNotInstalled", ID_PANELNOTINSTALLED);
    SetControlId(L"CtrlPanelNotRunning", ID_PANELNOTRUNNING);
    SetControlId(L"CtrlButtonSetup", ID_BUTTONSETUP);
    SetControlId(L"CtrlButtonSendSignal", ID_BUTTONSENDSIGNAL);
}

CAntiTheftDlg::~CAntiTheftDlg()
{
    m_ui.GetContext().m_owner = m_callerOwner;
}

INT_PTR CAntiTheftDlg::Run(CUI& ui)
{
    CAntiTheftDlg dialog(ui);
    return dialog.DoModal(nullptr);
}

void CAntiTheftDlg::RegisterStandardActions()
{
    CXMLDialogImpl::RegisterStandardActions();
    RegisterAction(L"OnButtonSetup", &CAntiTheftDlg::OnButtonSetup);
    RegisterAction(L"OnButtonSendSignal", &CAntiTheftDlg::OnButtonSendSignal);
    RegisterAction(L"OnButtonShowRegistration", &CAntiTheftDlg::OnButtonShowRegistration);
    RegisterAction(L"OnButtonHelp", &CAntiTheftDlg::OnButtonHelp);
}

void CAntiTheftDlg::FillTagMap(CTagMap& tags)
{
    CProduct* product = m_ui.GetProductObject();
    tags.SetTag(L"PRODUCT", product ? product->GetVerboseName(1) : TStrW());
}

bool CAntiTheftDlg::IsAdministrator()
{
    return IsUserAdmin();
}

BOOL CAntiTheftDlg::OnInitDialog()
{
    CXMLDialogImpl::OnInitDialog();
    // the wizard, the wait dialog and the messages open over this window
    m_ui.GetContext().m_owner = m_hWnd;
    CProduct* product = m_ui.GetProductObject();
    m_items.m_bEnableService.Bind(product ? product->GetConfig() : nullptr);
    // a service that cannot be prepared leaves the dialog open: the panels show what it answers
    (void)SyncServiceState();
    UpdatePanels();
    return TRUE;
}

int CAntiTheftDlg::SyncServiceState()
{
    CProduct* product = m_ui.GetProductObject();
    int result = RESULT_SUCCESS;
    if (!m_engine->IsServiceRunning())
        result = AntiTheftEngine::PrepareService(product, m_engine.get());
    // An administrator's setting reaches the service; nobody's setting is rewritten here: the
    // panels show what the service does, and the setting changes only on the settings' OK.
    if (IsAdministrator() && m_engine->IsServiceRunning()) {
        // the replies say nothing the panels would not show
        if (m_items.m_bEnableService.ReadEffective())
            (void)m_engine->Enable();  // see above
        else
            (void)m_engine->Disable();  // see above
    }
    const int told = m_engine->SetTarget(AntiTheftEngine::BuildReportTargetUrl(product));
    if (told == RESULT_PARAMETER_TOOLONG) {
        // without its address the service cannot report: the user must hear of it
        TStrW most;
        most.Format(L"%u", unsigned(AntiTheftEngine::kMaxTargetChars));
        CTagMap limit(L"MAX", most.GetBuffer());
        m_ui.ErrorDlg(limit.Expand(LoadStringTableText(L"IDS_ANTITHEFT_MSG_ERR_TARGET_TOOLONG")), told);
    }
    // a service that did not answer shows in the panels
    return result != RESULT_SUCCESS ? result : told;
}

bool CAntiTheftDlg::IsRegistered()
{
    return !m_engine->GetGuid().IsEmpty();
}

bool CAntiTheftDlg::IsServiceUsable()
{
    return m_engine->IsServiceRunning() && !m_engine->IsDeprecated() && m_engine->IsActive();
}

void CAntiTheftDlg::UpdatePanels()
{
    // what the service does, not what a setting says it should: a service that is missing or
    // stopped reports nothing, whatever the setting
    const bool running = m_engine->IsServiceRunning();
    const bool installed = running || m_engine->IsServiceInstalled();
    const bool registered = running && IsRegistered();
    const bool deprecated = running && m_engine->IsDeprecated();
    const bool active = running && m_engine->IsActive();
    for (int panel : {ID_PANELUNREGISTERED, ID_PANELINACTIVE, ID_PANELACTIVE, ID_PANELDEPRECATED, ID_PANELNOTINSTALLED,
                      ID_PANELNOTRUNNING})
        ShowControl(panel, FALSE);
    ShowControl(ID_BUTTONSHOWREGISTRATION, registered ? TRUE : FALSE);
    // without a running service neither registering nor a signal can work
    EnableControl(ID_BUTTONSETUP, running ? TRUE : FALSE);
    EnableControl(ID_BUTTONSENDSIGNAL, running ? TRUE : FALSE);
    int shown = ID_PANELUNREGISTERED;
    if (!installed)
        shown = ID_PANELNOTINSTALLED;
    else if (!running)
        shown = ID_PANELNOTRUNNING;
    else if (deprecated)
        shown = ID_PANELDEPRECATED;
    else if (!active)
        shown = ID_PANELINACTIVE;
    else if (registered)
        shown = ID_PANELACTIVE;
    ShowControl(shown, TRUE);
    if (shown == ID_PANELACTIVE) {
        CTagMap when(L"DATE", Text(m_engine->GetLastResult(AntiTheftEngine::LASTRESULT_DATE)), L"TIME",
                     Text(m_engine->GetLastResult(AntiTheftEngine::LASTRESULT_TIME)));
        SetControlText(ID_LABELLASTSIGNAL, Text(when.Expand(LoadStringTableText(L"IDS_ANTITHEFT_LASTSIGNAL"))));
    }
}

void CAntiTheftDlg::OnDialogReady()
{
    CXMLDialogImpl::OnDialogReady();
    if (IsServiceUsable() && !IsRegistered())
        OnButtonSetup();
}

void CAntiTheftDlg::OnButtonSetup()
{
    AntiTheft::CSetup setup(*m_engine);
    // finished or cancelled, the panels show what the service holds now
    (void)m_ui.RunWizard(&setup, L"");
    UpdatePanels();
}

void CAntiTheftDlg::OnButtonSendSignal()
{
    {
        std::unique_ptr<IWaitDlg> wait(
            m_ui.CreateWaitDlg(LoadStringTableText(L"IDS_ANTITHEFT_SENDSIGNAL_WAITDLG"), 0, 1));
        // a refused request is not reported: the panels show the service's last result
        (void)AntiTheftEngine::RequestReportOnWorker(*m_engine);
    }
    UpdatePanels();
}

void CAntiTheftDlg::OnButtonShowRegistration()
{
    const TStrW url = AntiTheftEngine::BuildRegistrationUrl(m_ui.GetProductObject(), m_engine.get());
    if (!url.IsEmpty())
        (void)OpenUrl(url);  // the shell tells the user when no browser starts
}

void CAntiTheftDlg::Help()
{
    (void)m_ui.ShowHelp(L"IDH_ANTITHEFT_INDEX");  // the help reports its own failures
}

void CAntiTheftDlg::OnCancel()
{
    if (IsServiceUsable() && IsRegistered())
        // a reminder only: closing goes on whatever the user answers
        (void)m_ui.ShowInformation(LoadStringTableText(L"IDS_ANTITHEFT_ON_CLOSE_UI"), kOnCloseDontShowKey, 0);
    CXMLDialogImpl::OnCancel();
}

} // namespace Velmorak
