// The pages of the safe setup wizard.
#include "features/safe/wizard/SafeSetupPages.h"
#include <algorithm>
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/Path.h"
#include "core/placeholders/TagMap.h"
#include "core/threads/MessagePump.h"
#include "features/safe/drive/SafeSetup.h"
#include "product/ui/SaveFileDialog.h"
#include "passwords/policy/PasswordPolicy.h"
#include "product/framework/Product.h"
#include "product/ui/OpenFileDialog.h"
#include "product/ui/UI.h"
#include <shlwapi.h>
#include <cmath>
#include <string>

namespace Velmorak {
namespace Safe {

namespace {

// Layout units: the form puts the status icons this far left of the indent; the gap after them.
const int STATUS_ICON_ROOM = 24;
const int STATUS_ICON_GAP = 6;

const wchar_t* Text(const TStrW& text)
{
    return text.IsEmpty() ? L"" : text.GetBuffer();
}

HWND WizardWindow(IForm& form)
{
    HWND window = form.GetFormWindow();
    return window ? GetAncestor(window, GA_ROOT) : nullptr;
}

// The wizard's GoNext moves only to a following page: on the last one Finish is pressed.
void MoveOnOrFinish(ITask& page)
{
    CTaskUIHatch& hatch = page;
    if (hatch.GetHost() && page.GetNextTask()) {
        hatch.GoNext();
        return;
    }
    hatch.EnableNext(TRUE);
    if (HWND host = WizardWindow(hatch))
        PostMessageW(host, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

} // namespace

TStrW FormatSizeMiB(uint64_t sizeMiB)
{
    wchar_t text[64] = {};
    if (!StrFormatByteSize64(LONGLONG(sizeMiB * 1048576), text, 64))
        return TStrW();
    return TStrW(text);
}

// ---- welcome

int CTaskSafeSetupWelcome::CreateControls()
{
    (void)CTaskSafeSetup<CTaskSafeSetupWelcome>::CreateControls();   // the plain page always builds
    (void)AddClickNextLabel();
    return 0;
}

// ---- reuse

void CTaskSafeSetupReuse::AddChoice(ITask* target, const TStrW& text)
{
    m_targets.Add(target);
    m_texts.Add(text);
    if (m_selected < 0)
        m_selected = 0;
}

void CTaskSafeSetupReuse::ApplySelection()
{
    SetNextTask(m_selected >= 0 ? m_targets[m_selected] : nullptr);
    if (GetHost())
        EnableNext(m_selected >= 0);
}

int CTaskSafeSetupReuse::CreateControls()
{
    (void)CTaskSafeSetup<CTaskSafeSetupReuse>::CreateControls();   // the base page's controls cannot fail (always 0)
    for (int i = 0; i < m_texts.GetCount(); ++i) {
        AddRadioButton(i, m_texts[i], i == m_selected);
        AddHandler(i, &CTaskSafeSetupReuse::OnChoiceClicked, BN_CLICKED);
    }
    (void)AddClickNextLabel();   // the label's id: the page never changes it
    ApplySelection();
    return 0;
}

void CTaskSafeSetupReuse::OnChoiceClicked()
{
    const int id = GetCurrentControlId();
    if (id < 0 || id >= m_texts.GetCount())
        return;
    m_selected = id;
    for (int i = 0; i < m_texts.GetCount(); ++i)
        SetCheck(i, i == id ? BST_CHECKED : BST_UNCHECKED);
    ApplySelection();
}

int CTaskSafeSetupReuse::VetoNext()
{
    ApplySelection();
    return 0;
}

int CTaskSafeSetupReuse::OnNext()
{
    m_context->m_reuseExisting = m_selected == 1 ? 1 : 0;
    return 0;
}

// ---- pages with a checked value

template <class T>
void CTaskSafeSetupChecked<T>::AddStatusArea()
{
    // the icons go left of the indent; the page's own indent is the edge of its area
    const int indent = this->GetLeftIndent();
    this->SetLeftIndent(indent + STATUS_ICON_ROOM);
    this->ArrangeMessageIcons(SAFE_SETUP_WARNING_ICON, SAFE_SETUP_ERROR_ICON, SAFE_SETUP_STATUS, L"");
    this->SetLeftIndent(indent);
    // the pictures are wider than the room the form leaves them: the text starts after them
    RECT icon = this->GetControlRect(SAFE_SETUP_ERROR_ICON);
    RECT text = this->GetControlRect(SAFE_SETUP_STATUS);
    if (text.left < icon.right + STATUS_ICON_GAP)
        text.left = icon.right + STATUS_ICON_GAP;
    // a message of two or three lines fills the icons' height; what follows starts below them
    const int lineHeight = text.bottom - text.top;
    text.top = icon.top;
    text.bottom = std::max(text.bottom, icon.bottom);
    this->SetControlRect(SAFE_SETUP_STATUS, text);
    if (icon.bottom - icon.top > lineHeight)
        this->AdvanceLayout(icon.bottom - icon.top - lineHeight);
    this->ShowControl(SAFE_SETUP_WARNING_ICON, FALSE);
    this->ShowControl(SAFE_SETUP_ERROR_ICON, FALSE);
    this->ShowControl(SAFE_SETUP_STATUS, FALSE);
}

template <class T>
int CTaskSafeSetupChecked<T>::ShowCheck(int result, const CMessage* messages, int count)
{
    this->ShowControl(SAFE_SETUP_WARNING_ICON, FALSE);
    this->ShowControl(SAFE_SETUP_ERROR_ICON, FALSE);
    if (result == RESULT_SUCCESS) {
        this->ShowControl(SAFE_SETUP_STATUS, FALSE);
        this->SetControlText(SAFE_SETUP_STATUS, L"");
        this->EnableNext(TRUE);
        return result;
    }
    this->EnableNext(FALSE);
    TStrW text;
    int warning = 0;
    for (int i = 0; i < count; ++i) {
        if (messages[i].result != result)
            continue;
        const std::wstring part = messages[i].part;
        text = part.compare(0, 4, L"IDS_") == 0 ? LoadStringTableText(part.c_str()) : this->GetText(part.c_str());
        warning = messages[i].warning;
        break;
    }
    this->SetControlText(SAFE_SETUP_STATUS, Text(text));
    this->ShowControl(SAFE_SETUP_STATUS, TRUE);
    this->ShowControl(warning ? SAFE_SETUP_WARNING_ICON : SAFE_SETUP_ERROR_ICON, TRUE);
    return result;
}

// ---- name

namespace {

const CTaskSafeSetupChecked<CTaskSafeSetupID>::CMessage kIDMessages[] = {
    {RESULT_ITEM_NOT_SPECIFIED, L"ERR_SAFEID_EMPTY", 1},
    {RESULT_PARAMETER_TOOLONG, L"ERR_SAFEID_TOOLONG", 0},
    {RESULT_ITEM_INVALIDID, L"ERR_SAFEID_INVALID", 0},
    {RESULT_ITEM_EXISTS, L"ERR_SAFEID_EXISTS", 0},
};

} // namespace

int CTaskSafeSetupID::CreateControls()
{
    (void)CTaskSafeSetup<CTaskSafeSetupID>::CreateControls();   // the base page's controls cannot fail (always 0)
    AddLabel(AllocateControlId(), GetText(L"ID"));
    AddEdit(SAFE_SETUP_EDIT, Text(m_context->GetSafeID()), FORM_EDIT_TEXT);
    AddStatusArea();
    (void)this->AddClickNextLabel();   // the label's id: the page never changes it
    AddHandler(SAFE_SETUP_EDIT, &CTaskSafeSetupID::OnEditChanged, EN_CHANGE);
    OnEditChanged();
    return 0;
}

void CTaskSafeSetupID::OnEditChanged()
{
    // the status area and Next show the answer
    (void)ShowCheck(m_context->ValidateNewID(GetControlText(SAFE_SETUP_EDIT)), kIDMessages,
                    int(sizeof(kIDMessages) / sizeof(kIDMessages[0])));
}

int CTaskSafeSetupID::OnPageShown()
{
    (void)SetFocusControl(SAFE_SETUP_EDIT);   // the window that had the focus
    return 0;
}

int CTaskSafeSetupID::VetoNext()
{
    return m_context->ValidateNewID(GetControlText(SAFE_SETUP_EDIT));
}

int CTaskSafeSetupID::OnNext()
{
    m_context->SetSafeID(GetControlText(SAFE_SETUP_EDIT));
    return 0;
}

// ---- location of a new container

namespace {

const CTaskSafeSetupChecked<CTaskSafeSetupLocation>::CMessage kLocationMessages[] = {
    {RESULT_FILE_NOTSPECIFIED, L"ERR_NOFILE", 1},
    {RESULT_PARAMETER_INVALID, L"ERR_INVALIDPATH", 0},
    {RESULT_DEVICE_NETWORK, L"IDS_SAFE_SETUP_ERR_FILE_ON_NETWORK", 0},
    {RESULT_SAFE_UNC_PATH, L"IDS_SAFE_SETUP_ERR_UNC_FILE_PATH", 0},
    {RESULT_FILE_EXISTS, L"ERR_FILEEXISTS", 0},
    {RESULT_FORMAT_UNKNOWN, L"ERR_WRONGFILE", 0},
};

const CTaskSafeSetupChecked<CTaskSafeSetupReuseLocation>::CMessage kReuseLocationMessages[] = {
    {RESULT_FILE_NOTSPECIFIED, L"ERR_NOFILE", 1},
    {RESULT_FILE_NOTFOUND, L"ERR_FILENOTFOUND", 1},
    {RESULT_PARAMETER_INVALID, L"ERR_INVALIDPATH", 0},
    {RESULT_DEVICE_NETWORK, L"IDS_SAFE_SETUP_ERR_FILE_ON_NETWORK", 0},
    {RESULT_SAFE_UNC_PATH, L"IDS_SAFE_SETUP_ERR_UNC_FILE_PATH", 0},
    {RESULT_FILE_INUSE, L"ERR_FILEINUSE", 0},
    {RESULT_FORMAT_UNKNOWN, L"ERR_WRONGFILE", 0},
};

} // namespace

int CTaskSafeSetupLocation::CreateControls()
{
    (void)CTaskSafeSetup<CTaskSafeSetupLocation>::CreateControls();   // the base page's controls cannot fail (always 0)
    AddLabel(AllocateControlId(), GetText(L"FILE"));
    m_browseId = AllocateControlId();
    AddBrowseEdit(SAFE_SETUP_EDIT, m_browseId);
    AddStatusArea();
    const TStrW proposal = MakeBackslashPath(m_context->GetProposedContainerPath());
    SetControlText(SAFE_SETUP_EDIT, Text(proposal));
    SetEditSelection(SAFE_SETUP_EDIT, 0, -1, FALSE);
    AddLabel(SAFE_SETUP_NEXT_LABEL, GetText(L"NEXT"));
    AddHandler(SAFE_SETUP_EDIT, &CTaskSafeSetupLocation::OnEditChanged, EN_CHANGE);
    AddHandler(m_browseId, &CTaskSafeSetupLocation::OnBrowse, BN_CLICKED);
    OnEditChanged();
    return 0;
}

void CTaskSafeSetupLocation::OnEditChanged()
{
    const int result = ShowCheck(m_context->ValidateNewContainer(GetControlText(SAFE_SETUP_EDIT)), kLocationMessages,
                                 int(sizeof(kLocationMessages) / sizeof(kLocationMessages[0])));
    ShowControl(SAFE_SETUP_NEXT_LABEL, result == RESULT_SUCCESS);
}

void CTaskSafeSetupLocation::OnBrowse()
{
    const TStrW current = MakeSlashPath(GetControlText(SAFE_SETUP_EDIT));
    TArray<TStrW> filters;
    filters.Add(LoadStringTableText(L"IDS_SAFE_FILTER_KBN"));
    filters.Add(TStrW(L"kbn"));
    TStrW folder = GetFileObjectPathComponent(current);
    TStrW extension(L"kbn");
    TStrW path = current;
    if (ShowSaveFileDialog(WizardWindow(*this), LoadStringTableText(L"IDS_SAFE_SETUP_DLG_BROWSENEWDIR"), &filters,
                           &folder, &extension, &path) == RESULT_SUCCESS)
        SetControlText(SAFE_SETUP_EDIT, Text(MakeBackslashPath(path)));
}

int CTaskSafeSetupLocation::VetoNext()
{
    return m_context->ValidateNewContainer(MakeSlashPath(GetControlText(SAFE_SETUP_EDIT)));
}

int CTaskSafeSetupLocation::OnNext()
{
    m_context->SetContainerPath(GetControlText(SAFE_SETUP_EDIT));
    return 0;
}

// ---- location of an existing container

int CTaskSafeSetupReuseLocation::CreateControls()
{
    // the base page's controls cannot fail (always 0)
    (void)CTaskSafeSetup<CTaskSafeSetupReuseLocation>::CreateControls();
    AddLabel(AllocateControlId(), GetText(L"FILE"));
    m_browseId = AllocateControlId();
    AddBrowseEdit(SAFE_SETUP_EDIT, m_browseId);
    SetControlText(SAFE_SETUP_EDIT, Text(MakeBackslashPath(m_context->GetContainerPath())));
    SetEditSelection(SAFE_SETUP_EDIT, 0, -1, FALSE);
    AddStatusArea();
    (void)this->AddClickNextLabel();   // the label's id: the page never changes it
    AddHandler(SAFE_SETUP_EDIT, &CTaskSafeSetupReuseLocation::OnEditChanged, EN_CHANGE);
    AddHandler(m_browseId, &CTaskSafeSetupReuseLocation::OnBrowse, BN_CLICKED);
    OnEditChanged();
    return 0;
}

void CTaskSafeSetupReuseLocation::OnEditChanged()
{
    // the status area and Next show the answer
    (void)ShowCheck(m_context->ValidateExistingContainer(GetControlText(SAFE_SETUP_EDIT)), kReuseLocationMessages,
                    int(sizeof(kReuseLocationMessages) / sizeof(kReuseLocationMessages[0])));
}

void CTaskSafeSetupReuseLocation::OnBrowse()
{
    // the filter's name and pattern, each ending with a zero, and a final zero
    std::wstring filter(Text(LoadStringTableText(L"IDS_SAFE_FILTER_KBN")));
    filter += L'\0';
    filter += L"*.kbn";
    filter += L'\0';
    filter += L'\0';
    TArray<TStrW> files;
    if (ShowOpenFileDialog(WizardWindow(*this), filter.c_str(), 0, files) != RESULT_SUCCESS || !files.GetCount())
        return;
    const int result = m_context->ValidateExistingContainer(files[0]);
    if (result == RESULT_FILE_INUSE || result == RESULT_FORMAT_UNKNOWN)
        // a notice: nothing follows from how it was closed
        (void)m_ui->ShowInformation(GetText(result == RESULT_FILE_INUSE ? L"ERR_FILEINUSE" : L"ERR_WRONGFILE"), L"", 0);
    SetControlText(SAFE_SETUP_EDIT, Text(MakeBackslashPath(files[0])));
}

int CTaskSafeSetupReuseLocation::VetoNext()
{
    return m_context->ValidateExistingContainer(GetControlText(SAFE_SETUP_EDIT));
}

int CTaskSafeSetupReuseLocation::OnNext()
{
    m_context->SetContainerPath(GetControlText(SAFE_SETUP_EDIT));
    return 0;
}

// ---- size

uint32_t CTaskSafeSetupSize::SizeAt(double percent, uint32_t minimum, uint32_t maximum)
{
    if (maximum <= minimum)
        return minimum;
    const double size = double(minimum) + percent * 0.01 * double(maximum - minimum);
    return uint32_t(std::floor(size + 0.5));   // sizes are positive: half away from zero
}

int CTaskSafeSetupSize::CreateControls()
{
    (void)CTaskSafeSetup<CTaskSafeSetupSize>::CreateControls();   // the base page's controls cannot fail (always 0)
    m_current = m_context->GetSize();
    m_minimum = m_context->GetMinimumSize();
    m_maximum = m_context->GetAvailableSize();
    if (m_maximum > m_context->GetMaximumSize())
        m_maximum = m_context->GetMaximumSize();
    CTagMap tags;
    tags.SetTag(L"SIZE", FormatSizeMiB(m_maximum));
    tags.SetTag(L"DEVICE", GetPathDrive(m_context->GetContainerPath()));
    AddLabel(AllocateControlId(), tags.Expand(GetText(L"AVAILABLE")));
    // A full drive leaves no span for the slider, whose position would divide by it.
    m_noSpace = m_maximum <= m_minimum ? 1 : 0;
    if (m_noSpace) {
        AddLabel(SAFE_SETUP_NO_SPACE, tags.Expand(GetText(L"ERR_NOSPACE")));
        EnableNext(FALSE);
        return 0;
    }
    if (m_current < m_minimum)
        m_current = m_minimum;
    if (m_current > m_maximum)
        m_current = m_maximum;
    AddLabel(AllocateControlId(), GetText(L"SLIDER"));
    const double percent = double(m_current - m_minimum) / double(m_maximum - m_minimum) * 100.0;
    AddTrackBar(SAFE_SETUP_SLIDER, float(percent), SAFE_SETUP_SLIDER_MINIMUM, Text(FormatSizeMiB(m_minimum)),
                SAFE_SETUP_SLIDER_MAXIMUM, Text(FormatSizeMiB(m_maximum)), SAFE_SETUP_SLIDER_VALUE, L" ");
    (void)AddClickNextLabel();   // the label's id: the page never changes it
    AddHandler(SAFE_SETUP_SLIDER, &CTaskSafeSetupSize::OnSliderMoved);
    OnSliderMoved();
    EnableNext(TRUE);
    return 0;
}

uint32_t CTaskSafeSetupSize::GetSelectedSize()
{
    return SizeAt(GetProgress(SAFE_SETUP_SLIDER), m_minimum, m_maximum);
}

void CTaskSafeSetupSize::OnSliderMoved()
{
    SetControlText(SAFE_SETUP_SLIDER_VALUE, Text(FormatSizeMiB(GetSelectedSize())));
}

int CTaskSafeSetupSize::VetoNext()
{
    return m_noSpace ? RESULT_DEVICE_FREESPACE : RESULT_SUCCESS;
}

int CTaskSafeSetupSize::OnNext()
{
    if (!m_noSpace)
        m_context->SetSize(GetSelectedSize());
    return 0;
}

// ---- password

CTaskSafeSetupGetNewPassword::CTaskSafeSetupGetNewPassword()
    : CTaskSafeSetupImpl<CTaskSafeSetupGetNewPassword, CTaskGetNewPassword>(nullptr)
{
}

int CTaskSafeSetupGetNewPassword::OnActivate()
{
    CProduct* product = m_context->GetProduct();
    SetPolicy(product && m_ui ? product->GetPasswordPolicyForFeature(m_ui->GetFeatureObject()) : nullptr);
    SetInitialPassword(m_context->GetPassword());
    return CTaskSafeSetupImpl::OnActivate();
}

int CTaskSafeSetupGetNewPassword::VetoNext()
{
    const int result = ValidateNewPassword();
    if (result == RESULT_SUCCESS)
        m_context->SetPassword(*this);
    return result;
}

// ---- formatting

int CTaskSafeSetupFormatting::CreateControls()
{
    (void)CTaskSafeSetupImpl::CreateControls();   // the base page's controls cannot fail (always 0)
    EnableBack(FALSE);
    EnableNext(FALSE);
    return 0;
}

int CTaskSafeSetupFormatting::OnPageShown()
{
    m_result = RESULT_USER_CANCELED_CODE;
    m_pending = 0;
    m_lastStatus = 0;
    // the page is painted and can be cancelled before anything is touched
    for (DWORD waited = 0; waited < START_DELAY && GetAbortState() == 0; waited += 10)
        SleepWithMessagePump(10);
    if (GetAbortState() != 0)
        return 0;   // cancelled: the wizard is already ending
    CSafeSetupContext* context = m_context;
    if (!m_worker.Run([context](ICBFX* sink) { return context->FormatContainer(sink); }))
        Conclude(RESULT_EXECUTE_FAILED);
    return 0;
}

void CTaskSafeSetupFormatting::OnWorkerPercent(int percent)
{
    if (!HasControl(GetBarId()))
        return;
    SetProgress(GetBarId(), double(percent));
    const DWORD now = GetTickCount();
    if (m_lastStatus && percent < 100 && now - m_lastStatus < STATUS_INTERVAL)
        return;
    m_lastStatus = now ? now : 1;
    const uint64_t total = m_context->GetSize();
    CTagMap tags;
    tags.SetTag(L"TOTAL", FormatSizeMiB(total));
    tags.SetTag(L"CURRENT", FormatSizeMiB(total * uint64_t(percent) / 100));
    // the line was made for a blank: as wide as the bar first, then grown up from the bar to
    // the height its text takes at that width
    const RECT bar = GetControlRect(GetBarId());
    PlaceStatusAbove(bar);
    SetControlText(GetStatusId(), Text(tags.Expand(GetText(L"STATUS"))));
    PlaceStatusAbove(bar);
}

void CTaskSafeSetupFormatting::PlaceStatusAbove(const RECT& bar)
{
    RECT status = GetControlRect(GetStatusId());
    const int height = status.bottom - status.top;
    status.left = bar.left;
    status.right = bar.right;
    status.bottom = bar.top - STATUS_GAP;
    status.top = status.bottom - height;
    SetControlRect(GetStatusId(), status);
}

void CTaskSafeSetupFormatting::OnWorkerDone(int result)
{
    if (m_asking) {
        m_pending = 1;
        m_pendingResult = result;
        return;
    }
    Conclude(result);
}

void CTaskSafeSetupFormatting::EndCancelQuestion(int cancelling)
{
    m_asking = 0;
    if (m_pending && !cancelling) {
        m_pending = 0;
        Conclude(m_pendingResult);
    }
}

void CTaskSafeSetupFormatting::Conclude(int result)
{
    m_result = result;
    if (result == RESULT_USER_CANCELED)
        return;   // the wizard is already closing
    m_context->ReportFormatResult(m_ui, result);
    if (result == RESULT_SUCCESS)
        MoveOnOrFinish(*this);
    else
        CancelTask();   // ends as cancelled: the creator cleans up
}

void CTaskSafeSetupFormatting::Stop()
{
    SetAbortState(RESULT_USER_CANCELED);
    m_worker.Abort();
    m_worker.WaitForEnd();
}

int CTaskSafeSetupFormatting::OnBack()
{
    Stop();
    return CTaskSafeSetupImpl::OnBack();
}

int CTaskSafeSetupFormatting::OnNext()
{
    Stop();
    return CTaskSafeSetupImpl::OnNext();
}

int CTaskSafeSetupFormatting::OnCancel()
{
    Stop();
    return CTaskSafeSetupImpl::OnCancel();
}

int CTaskSafeSetupFormatting::OnDeactivate()
{
    Stop();
    return CTaskSafeSetupImpl::OnDeactivate();
}

// ---- finish pages

TStrW CTaskSafeSetupFinish::GetPageName()
{
    return TStrW(m_keyDevice ? L"FINISH_WITH_KEYDEVICE" : L"FINISH");
}

TStrW CTaskSafeSetupFinish::GetText(const wchar_t* part)
{
    const TStrW text = CTaskSafeSetup<CTaskSafeSetupFinish>::GetText(part);
    if (!m_keyDevice)
        return text;
    CTagMap tags;
    tags.SetTag(L"KEYDEVICE", m_keyDevice->GetName());
    return tags.Expand(text);
}

int CTaskSafeSetupFinish::CreateControls()
{
    (void)CTaskSafeSetup<CTaskSafeSetupFinish>::CreateControls();   // the base page's controls cannot fail (always 0)
    EnableBack(FALSE);
    return 0;
}

int CTaskSafeSetupReuseFinish::CreateControls()
{
    // the base page's controls cannot fail (always 0)
    (void)CTaskSafeSetup<CTaskSafeSetupReuseFinish>::CreateControls();
    EnableBack(FALSE);
    return 0;
}

// ---- the chain

void CSafeSetupTaskChain::Bind()
{
    m_welcome.SetContext(m_context, m_ui);
    m_reuse.SetContext(m_context, m_ui);
    m_idCreate.SetContext(m_context, m_ui);
    m_idReuse.SetContext(m_context, m_ui);
    m_location.SetContext(m_context, m_ui);
    m_size.SetContext(m_context, m_ui);
    m_password.SetContext(m_context, m_ui);
    m_formatting.SetContext(m_context, m_ui);
    m_finish.SetContext(m_context, m_ui);
    m_reuseLocation.SetContext(m_context, m_ui);
    m_reuseFinish.SetContext(m_context, m_ui);
}

CSafeSetupTaskChain::CSafeSetupTaskChain(CSafeSetupContext* context, CUI* ui)
    : m_context(context), m_ui(ui), m_keyDevice(CPassword())
{
    Bind();
    AddTask(&m_welcome);
    m_welcome.SetNextTask(&m_reuse);
    const bool named = context->m_askSafeID == 1;
    m_reuse.AddChoice(named ? static_cast<ITask*>(&m_idCreate) : &m_location, m_reuse.GetText(L"RADIO_CREATE"));
    m_reuse.AddChoice(named ? static_cast<ITask*>(&m_idReuse) : &m_reuseLocation, m_reuse.GetText(L"RADIO_REUSE"));
    m_reuse.SetNextTask(named ? static_cast<ITask*>(&m_idCreate) : &m_location);
    m_idCreate.SetNextTask(&m_location);
    m_idReuse.SetNextTask(&m_reuseLocation);
    m_location.SetNextTask(&m_size);
    m_size.SetNextTask(&m_password);
    m_password.SetNextTask(&m_junction);
    m_junction.SetNextTask(&m_keyDevice);
    m_keyDevice.SetNextTask(&m_formatting);
    m_formatting.SetNextTask(&m_finish);
    m_reuseLocation.SetNextTask(&m_reuseFinish);
}

CSafeSetupTaskChain::CSafeSetupTaskChain(CSafeSetupContext* context, CUI* ui, const CPredefinedSafe* settings)
    : m_context(context), m_ui(ui), m_keyDevice(CPassword())
{
    Bind();
    context->SetSize(settings->sizeMiB);
    context->SetSafeID(settings->name);
    if (context->GetContainerPath().IsEmpty())
        context->SetContainerPath(context->GetProposedContainerPath());
    if (!settings->path.IsEmpty())
        context->SetContainerPath(settings->path);
    AddTask(&m_password);
    m_password.SetNextTask(&m_junction);
    m_junction.SetNextTask(&m_keyDevice);
    m_keyDevice.SetNextTask(&m_formatting);
}

int CSafeSetupTaskChain::OnNext()
{
    if (GetCurrentTask() == &m_password) {
        const CPassword password = m_context->GetPassword();
        if (password.GetType() == TStrW(PASSWORD_TYPE_KEY_DEVICE)) {
            TArray<TStrW> excluded;
            excluded.Add(GetPathDrive(m_context->GetContainerPath()).ToUpper());
            m_keyDevice.SelectionPage().SetExcludedPaths(excluded);
            m_keyDevice.SetPassword(password);
            m_junction.SetNextTask(&m_keyDevice);
        } else {
            m_junction.SetNextTask(&m_formatting);
            m_finish.SetKeyDevice(nullptr);
        }
    }
    if (GetCurrentTask() == &m_keyDevice && m_keyDevice.GetCurrentTask() == &m_keyDevice.StorePage())
        m_finish.SetKeyDevice(m_keyDevice.SelectionPage().GetSelectedDevice());
    return CTaskChain::OnNext();
}

int CSafeSetupTaskChain::VetoCancel()
{
    const bool formatting = GetCurrentTask() == &m_formatting;
    if (formatting)
        m_formatting.BeginCancelQuestion();
    const int answer = m_context->AskCancel(m_ui);
    if (formatting)
        m_formatting.EndCancelQuestion(answer == RESULT_SUCCESS);
    return answer;
}

} // namespace Safe
} // namespace Velmorak
