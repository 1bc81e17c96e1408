#include "core/base/Result.h"
#include "passwordpages/keydevicepages/TaskGetPassword.h"
#include "passwordpages/keydevicepages/TaskInsertRequest.h"
#include "product/ui/CommonDlg.h"
#include "product/ui/UI.h"

namespace Velmorak {

class CTaskInsertRequest::CEventFlag : public CTaskGetPassword::WaitForProductTokens {
public:
    using WaitForProductTokens::WaitForProductTokens;
};

CTaskInsertRequest::CTaskInsertRequest(CUI& ui, const wchar_t* text, IKeyDevice* device) : m_ui(ui), m_device(device)
{
    SetExtraText(text);
}

CTaskInsertRequest::~CTaskInsertRequest()
{
    delete m_flag;
}

int CTaskInsertRequest::CreateControls()
{
    if (const int result = CTaskDefault<CTaskInsertRequest>::CreateControls())
        return result;
    AdvanceLayout(8);
    AddWaitBar(AllocateControlId());
    return 0;
}

int CTaskInsertRequest::OnPageShown()
{
    m_done = 0;
    m_periodStart = GetTickCount();
    if (!m_device && !m_flag)
        m_flag = new CEventFlag(m_ui.GetProductObject());
    if (m_device && m_device->IsPresent()) {
        m_done = 1;
        GoNext();
    }
    return 0;
}

int CTaskInsertRequest::OnCancel()
{
    if (!m_done) {
        m_done = 1;
        CancelTask();
    }
    return 0;
}

void CTaskInsertRequest::OnIdle()
{
    if (m_done)
        return;
    if (m_flag && m_flag->IsSet()) {
        m_done = 1;
        GoNext();
        return;
    }
    // unsigned difference: the tick counter's wrap-around does not matter
    if (m_device && GetTickCount() - m_periodStart >= INSERT_REQUEST_PERIOD) {
        m_periodStart = GetTickCount();
        if (m_device->IsPresent()) {
            m_done = 1;
            GoNext();
        }
    }
}

int RunInsertRequest(CUI& ui, const wchar_t* text, IKeyDevice* device)
{
    CTaskInsertRequest page(ui, text, device);
    int result = ui.RunCommonDlg(&page, COMMONDLG_BUTTONS_WAIT, COMMONDLG_ICON_INFORMATION, COMMONDLG_LAYOUT_ICON_LEFT,
                                 L"", 0, RESULT_SUCCESS);
    return result == RESULT_SUCCESS ? RESULT_SUCCESS : RESULT_USER_CANCELED;
}

} // namespace Velmorak
