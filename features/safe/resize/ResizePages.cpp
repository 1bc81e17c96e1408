// The pages of the safe resize wizard.
#include "features/safe/resize/ResizePages.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/placeholders/TagMap.h"
#include "core/threads/MessagePump.h"
#include "features/safe/drive/SecureDrive.h"
#include "features/safe/wizard/SafeSetupPages.h"
#include "product/ui/UI.h"

namespace Velmorak {
namespace Safe {

namespace {

const wchar_t* Text(const TStrW& text)
{
    return text.IsEmpty() ? L"" : text.GetBuffer();
}

CGetPasswordOptions NoOptions()
{
    return CGetPasswordOptions();
}

} // namespace

// ---- welcome

int CTaskSafeResizeWelcome::CreateControls()
{
    (void)CTaskSafeResize<CTaskSafeResizeWelcome>::CreateControls();   // the plain page always builds
    (void)AddClickNextLabel();
    return 0;
}

// ---- password

CTaskSafeResizeGetPassword::CTaskSafeResizeGetPassword(CSafeResizeContext* context, const TStrW& prompt)
    : CTaskGetPassword(context, prompt, NoOptions()), m_context(context)
{
}

int CTaskSafeResizeGetPassword::CreateControls()
{
    (void)CTaskGetPassword::CreateControls();   // the base page's controls cannot fail (always 0)
    // the password page names itself; this one keeps the wizard's own texts
    SetTaskTitle(Text(LoadStringTableText(L"IDS_SAFE_RESIZE_GETPASSWORD_TITLE")));
    SetTaskDetailTitle(Text(LoadStringTableText(L"IDS_SAFE_RESIZE_GETPASSWORD_SUBTITLE")));
    (void)AddClickNextLabel();   // the label's id: the page never changes it
    return 0;
}

int CTaskSafeResizeGetPassword::VetoNext()
{
    const int checked = CTaskGetPassword::VetoNext();
    if (checked != RESULT_SUCCESS)
        return checked;
    const CPassword& entered = *this;
    m_context->SetPassword(entered);
    CPassword password(entered);
    // read-only: the run only reads the old safe, nothing written there meanwhile can be lost,
    // and a run that stops leaves its container exactly as it was
    const int opened = m_context->GetDrive()->OpenWithOwnerLists(m_ui, &password, 1, 1);
    if (opened == RESULT_SUCCESS)
        m_context->m_openedByWizard = 1;
    SetNextTask(opened == RESULT_SUCCESS && m_context->HasRoom() ? m_sizePage : m_failurePage);
    return RESULT_SUCCESS;
}

// ---- size

int CTaskSafeResizeSize::CreateControls()
{
    (void)CTaskSafeResize<CTaskSafeResizeSize>::CreateControls();   // the base page's controls cannot fail (always 0)
    m_current = m_context->ReadOldSize();
    m_minimum = m_context->GetSmallestChoice();
    m_maximum = m_context->GetLargestChoice();
    m_selected = m_current;
    if (m_selected < m_minimum)
        m_selected = m_minimum;
    if (m_selected > m_maximum)
        m_selected = m_maximum;
    CTagMap tags;
    tags.SetTag(L"DEVICE", GetPathDrive(m_context->GetContainerPath()));
    tags.SetTag(L"SIZEMAX", FormatSizeMiB(m_maximum));
    tags.SetTag(L"SIZEFILE", FormatSizeMiB(m_current));
    AddLabel(AllocateControlId(), tags.Expand(GetText(L"AVAILABLE")));
    // the room changed since the password page: no span for the slider to divide by
    m_noRoom = m_maximum <= m_minimum ? 1 : 0;
    if (m_noRoom) {
        EnableNext(FALSE);
        return 0;
    }
    AddLabel(AllocateControlId(), LoadStringTableText(L"IDS_SAFE_SETUP_SIZE_SLIDER"));
    AdvanceLayout(5);
    const double percent = double(m_selected - m_minimum) / double(m_maximum - m_minimum) * 100.0;
    AddTrackBar(SAFE_SETUP_SLIDER, float(percent), SAFE_SETUP_SLIDER_MINIMUM, Text(FormatSizeMiB(m_minimum)),
                SAFE_SETUP_SLIDER_MAXIMUM, Text(FormatSizeMiB(m_maximum)), SAFE_SETUP_SLIDER_VALUE, L" ");
    AddWarningLine();
    (void)AddClickNextLabel();   // the label's id: the page never changes it
    AddHandler(SAFE_SETUP_SLIDER, &CTaskSafeResizeSize::OnSliderMoved);
    UpdateDisplay();
    return 0;
}

void CTaskSafeResizeSize::AddWarningLine()
{
    // the form puts the icons left of the indent, where the page has no room for them
    const int indent = GetLeftIndent();
    SetLeftIndent(indent + WARNING_ICON_ROOM);
    ArrangeMessageIcons(SAFE_RESIZE_WARNING_ICON, SAFE_RESIZE_ERROR_ICON, SAFE_RESIZE_WARNING_TEXT,
                        Text(LoadStringTableText(L"IDS_SAFE_RESIZE_WARNING_CURRENT_SIZE_SELECTED")));
    SetLeftIndent(indent);
    ShowControl(SAFE_RESIZE_ERROR_ICON, FALSE);
    const RECT icon = GetControlRect(SAFE_RESIZE_WARNING_ICON);
    RECT text = GetControlRect(SAFE_RESIZE_WARNING_TEXT);
    const int textHeight = text.bottom - text.top;
    if (text.left < icon.right + WARNING_ICON_GAP) {
        // narrower now: the text gets the icon's height to wrap into
        text.left = icon.right + WARNING_ICON_GAP;
        text.top = icon.top;
        text.bottom = icon.bottom > text.top + textHeight ? icon.bottom : text.top + 2 * textHeight;
        SetControlRect(SAFE_RESIZE_WARNING_TEXT, text);
    }
    // the text is centred on the taller icon: what follows goes below the icon
    if (icon.bottom - icon.top > textHeight)
        AdvanceLayout(icon.bottom - icon.top - textHeight);
}

void CTaskSafeResizeSize::OnSliderMoved()
{
    m_selected = CTaskSafeSetupSize::SizeAt(GetProgress(SAFE_SETUP_SLIDER), m_minimum, m_maximum);
    UpdateDisplay();
}

void CTaskSafeResizeSize::UpdateDisplay()
{
    SetControlText(SAFE_SETUP_SLIDER_VALUE, Text(FormatSizeMiB(m_selected)));
    SetControlText(SAFE_RESIZE_WARNING_TEXT, Text(LoadStringTableText(L"IDS_SAFE_RESIZE_WARNING_CURRENT_SIZE_SELECTED")));
    const bool same = m_selected == m_current;
    ShowControl(SAFE_RESIZE_WARNING_ICON, same);
    ShowControl(SAFE_RESIZE_WARNING_TEXT, same);
    EnableNext(!same);
}

int CTaskSafeResizeSize::VetoNext()
{
    if (m_noRoom)
        return RESULT_DEVICE_FREESPACE;
    return m_selected == m_current ? RESULT_PARAMETER_INVALID : RESULT_SUCCESS;
}

int CTaskSafeResizeSize::OnNext()
{
    if (!m_noRoom)
        m_context->SetSize(m_selected);
    return 0;
}

// ---- the run

int CTaskSafeResizeResizing::CreateControls()
{
    (void)CTaskSafeResizeImpl::CreateControls();   // the base page's controls cannot fail (always 0)
    m_context->m_newContainerPath = m_context->MakeNewContainerPath();
    m_context->m_tempDrive = m_context->PickTempDrive();
    EnableBack(FALSE);
    EnableNext(FALSE);
    return 0;
}

int CTaskSafeResizeResizing::OnPageShown()
{
    if (m_context->m_tempDrive.IsEmpty()) {
        m_ui->ErrorDlg(m_ui->LoadString(L"IDS_SAFE_ERR_ALL_DEVICES_INUSE"), 0);
        EnableNext(TRUE);
        GoNext();   // the finish page in its failed form
        return 1;
    }
    m_percent = -1;
    // the page is painted and can be cancelled before anything is made
    for (DWORD waited = 0; waited < START_DELAY && GetAbortState() == 0; waited += 10)
        SleepWithMessagePump(10);
    if (GetAbortState() != 0)
        return 0;   // the wizard is ending already
    m_running = 1;
    m_context->SetWorkerSteps(true);
    const int result = m_context->Run(m_ui, this);
    m_running = 0;
    if (result == RESULT_SUCCESS) {
        m_context->m_succeeded = 1;
        EnableNext(TRUE);
        GoNext();
        return 0;
    }
    // the run told the user what happened and cleaned up
    CancelTask();
    return result == RESULT_USER_CANCELED ? result : 1;
}

void CTaskSafeResizeResizing::AbortRun()
{
    SetAbortState(RESULT_USER_CANCELED);
    m_context->Abort();
}

int CTaskSafeResizeResizing::Notify(int code, CBFXARG argument)
{
    if (code == CBFX_PHASE_NAME) {
        m_phase = argument.text ? argument.text : L"";
        // the containers are being swapped: a cancel would leave half a swap
        if (m_phase == TStrW(L"FINISH"))
            EnableCancel(FALSE);
        ShowPhaseStatus();
        return GetAbortState();
    }
    if (code != CBFX_POSITION)
        return GetAbortState();
    const int percent = int(argument.value);
    if (percent != m_percent) {
        m_percent = percent;
        ShowPercent(percent);
        ShowPhaseStatus();
    }
    return GetAbortState();
}

void CTaskSafeResizeResizing::ShowPhaseStatus()
{
    const int percent = m_percent < 0 ? 0 : m_percent;
    CTagMap tags;
    TStrW text;
    if (m_phase == TStrW(L"FORMAT")) {
        const uint64_t total = m_context->GetSize();
        tags.SetTag(L"TOTAL", FormatSizeMiB(total));
        tags.SetTag(L"CURRENT", FormatSizeMiB(total * uint64_t(percent) / 100));
        text = tags.Expand(LoadStringTableText(L"IDS_SAFE_SETUP_FORMATTING_STATUS"));
    } else if (m_phase == TStrW(L"COPY")) {
        const int files = m_context->CountFiles();
        tags.SetTagNumber(L"TOTAL", files);
        tags.SetTagNumber(L"CURRENT", int(int64_t(percent) * files / 100));
        text = tags.Expand(LoadStringTableText(L"IDS_SAFE_RESIZE_COPYCONTENT_STATUS"));
    } else if (m_phase == TStrW(L"FINISH")) {
        text = LoadStringTableText(L"IDS_SAFE_RESIZE_FINISHING_STATUS");
    }
    if (!text.IsEmpty())
        ShowStatus(text);
}

// ---- finish

TStrW CTaskSafeResizeFinish::GetPageName()
{
    return TStrW(m_context && m_context->m_succeeded ? L"FINISH" : L"FINISH_FAILED");
}

int CTaskSafeResizeFinish::CreateControls()
{
    (void)CTaskSafeResize<CTaskSafeResizeFinish>::CreateControls();   // the base page's controls cannot fail (always 0)
    EnableBack(FALSE);
    return 0;
}

int CTaskSafeResizeFinish::OnNext()
{
    (void)m_context->CloseOldSafeIfOpened(m_ui);   // whether one was closed; a failure showed its own message
    return CTaskSafeResize<CTaskSafeResizeFinish>::OnNext();
}

// ---- the chain

namespace {

TStrW PasswordPrompt(CSafeResizeContext* context)
{
    CTagMap tags;
    tags.SetTag(L"SAFEID", context->GetDrive()->GetID());
    return tags.Expand(LoadStringTableText(L"IDS_SAFE_RESIZE_GETPASSWORD_CONTENT"));
}

} // namespace

CSafeResizeTaskChain::CSafeResizeTaskChain(CSafeResizeContext* context, CUI* ui)
    : m_context(context), m_ui(ui), m_password(context, PasswordPrompt(context))
{
    m_welcome.SetContext(context, ui);
    m_password.SetContext(context, ui);
    m_size.SetContext(context, ui);
    m_resizing.SetContext(context, ui);
    m_finish.SetContext(context, ui);
    // a key-device password is fetched as when the safe is opened
    static_cast<CPassword&>(m_password) = context->GetDrive()->GetPasswordInfo();
    AddTask(&m_welcome);
    if (context->GetDrive()->IsClosed()) {
        m_welcome.SetNextTask(&m_password);
        m_password.SetNextTask(&m_size);
        m_password.SetPages(&m_size, &m_finish);
    } else {
        m_welcome.SetNextTask(&m_size);
    }
    m_size.SetNextTask(&m_resizing);
    m_resizing.SetNextTask(&m_finish);
}

int CSafeResizeTaskChain::VetoCancel()
{
    if (GetCurrentTask() == &m_resizing && m_resizing.IsRunning()) {
        // the run ends the wizard itself once it stopped and cleaned up
        if (!m_context->IsReplacing() && m_context->AskCancelQuestion(m_ui))
            m_resizing.AbortRun();
        return RESULT_USER_CANCELED;
    }
    return m_context->AskCancel(m_ui);
}

} // namespace Safe
} // namespace Velmorak
