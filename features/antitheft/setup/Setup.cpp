// The anti-theft setup wizard: welcome, registration, outcome.
#include "features/antitheft/setup/Setup.h"
#include "core/base/Result.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/StringTable.h"
#include "core/system/Url.h"
#include "features/antitheft/engine/AntiTheftEngine.h"
#include "features/antitheft/engine/AntiTheftService.h"
#include "features/antitheft/engine/ReportRequest.h"
#include "product/ui/UI.h"
#include "product/ui/WaitDlg.h"
#include <memory>

namespace Velmorak {
namespace AntiTheft {

CProduct* ProductOf(CUI* ui)
{
    return ui ? ui->GetProductObject() : nullptr;
}

CSetup::CSetup(AntiTheftEngine::IAntiTheftEngine& engine) : m_register(*this), m_finish(*this), m_engine(engine)
{
    AddTask(&m_welcome);
    AddTask(&m_register);
    AddTask(&m_finish);
}

CSetup::CTaskRegister::CTaskRegister(CSetup& setup) : m_setup(setup)
{
    RegisterAction(L"OnButtonRegister", &CTaskRegister::OnButtonRegister);
}

int CSetup::CTaskRegister::CreateControls()
{
    const int built = CXMLTaskImpl::CreateControls();
    // the way on is the registration, not Next
    EnableNext(FALSE);
    return built;
}

int CSetup::CTaskRegister::OnPageShown()
{
    // the host set its buttons from the links when it showed the page
    EnableNext(m_setup.m_guid.IsEmpty() ? FALSE : TRUE);
    return 0;
}

void CSetup::CTaskRegister::OnButtonRegister()
{
    CUI* ui = GetHostUI();
    int connected = RESULT_ERROR;
    {
        std::unique_ptr<IWaitDlg> wait(
            ui ? ui->CreateWaitDlg(LoadStringTableText(L"IDS_ANTITHEFT_TASK_REGISTER_WAITDLG"), 0, 1) : nullptr);
        connected = AntiTheftEngine::RequestReportOnWorker(m_setup.m_engine);
    }
    if (connected != RESULT_SUCCESS) {
        if (ui)
            (void)ui->ShowInformation(LoadStringTableText(L"IDS_ANTITHEFT_TASK_REGISTER_ERR_REGISTRATION"), L"", 0);  // information only
        return;
    }
    // a report that failed or ran on leaves no identifier: the finish page says so
    m_setup.m_guid = m_setup.m_engine.GetGuid();
    m_setup.m_urlSaveTime = m_setup.m_engine.GetUrlSaveTime();
    EnableNext(TRUE);
    GoNext();
}

CSetup::CTaskFinish::CTaskFinish(CSetup& setup) : m_setup(setup)
{
    SetControlId(L"CtrlPanelSuccess", ID_PANELSUCCESS);
    SetControlId(L"CtrlPanelFailed", ID_PANELFAILED);
    SetControlId(L"CtrlPanelDeprecated", ID_PANELDEPRECATED);
    SetControlId(L"CtrlLabelContentSuccess", ID_LABELCONTENTSUCCESS);
    SetControlId(L"CtrlLabelAntiTheftID", ID_LABELANTITHEFTID);
    RegisterAction(L"OnButtonShowRegistration", &CTaskFinish::OnButtonShowRegistration);
}

int CSetup::CTaskFinish::CreateControls()
{
    const int built = CXMLTaskImpl::CreateControls();
    AntiTheftEngine::IAntiTheftEngine& engine = m_setup.m_engine;
    const TStrW guid = engine.GetGuid();
    m_registered = !guid.IsEmpty();
    m_deprecated = engine.IsDeprecated();
    for (int panel : {ID_PANELSUCCESS, ID_PANELFAILED, ID_PANELDEPRECATED})
        ShowControl(panel, FALSE);
    if (m_deprecated) {
        SetTaskTitle(TaskText(LoadStringTableText(L"IDS_ANTITHEFT_TASK_FINISH_TITLE_DEPRECATED")));
        ShowControl(ID_PANELDEPRECATED, TRUE);
    } else if (m_registered) {
        SetTaskTitle(TaskText(LoadStringTableText(L"IDS_ANTITHEFT_TASK_FINISH_TITLE_SUCCESS")));
        ShowControl(ID_PANELSUCCESS, TRUE);
        const CTagMap days(L"DAYS", TaskText(engine.GetUrlSaveTime()));
        SetControlText(ID_LABELCONTENTSUCCESS,
                       TaskText(days.Expand(LoadStringTableText(L"IDS_ANTITHEFT_TASK_FINISH_CONTENT_SUCCESS"))));
        SetControlText(ID_LABELANTITHEFTID, TaskText(guid));
    } else {
        SetTaskTitle(TaskText(LoadStringTableText(L"IDS_ANTITHEFT_TASK_FINISH_TITLE_FAILED")));
        ShowControl(ID_PANELFAILED, TRUE);
    }
    EnableBack(FALSE);
    return built;
}

int CSetup::CTaskFinish::OnPageShown()
{
    // the registration is done: going back would only repeat it
    EnableBack(FALSE);
    return 0;
}

int CSetup::CTaskFinish::VetoNext()
{
    if (!m_deprecated && m_registered && !m_opened)
        OpenRegistration();
    return 0;
}

void CSetup::CTaskFinish::OnButtonShowRegistration()
{
    OpenRegistration();
}

void CSetup::CTaskFinish::OpenRegistration()
{
    m_opened = true;
    const TStrW url = AntiTheftEngine::BuildRegistrationUrl(ProductOf(GetHostUI()), &m_setup.m_engine);
    if (!url.IsEmpty())
        (void)OpenUrl(url);  // the shell tells the user when no browser starts
}

} // namespace AntiTheft
} // namespace Velmorak
