#include "core/base/Result.h"
#include "core/threads/MessagePump.h"
#include "passwordpages/keydevicepages/TaskGetPassword.h"
#include "passwordpages/keydevicepages/TaskInsertRequest.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include "passwords/keydevices/XMLKeyDevice.h"
#include "passwords/policy/PasswordPolicy.h"
#include "product/feature/Feature.h"
#include "product/framework/Product.h"
#include "product/ui/CommonDlg.h"
#include "product/ui/LocalizedText.h"
#include "product/ui/UI.h"

namespace Velmorak {

namespace {

bool IsKeyDevicePassword(const CPassword& password)
{
    return password.GetType().Compare(PASSWORD_TYPE_KEY_DEVICE) == 0;
}

} // namespace

CTaskGetPassword::WaitForProductTokens::WaitForProductTokens(CProduct* product) : m_product(product)
{
    (void)AddTokenHandler(m_product, this);   // always 0
}

CTaskGetPassword::WaitForProductTokens::~WaitForProductTokens()
{
    (void)RemoveTokenHandler(m_product, this);   // always 0
}

CTaskGetPassword::CTaskGetPassword(IPasswordValidator* validator, const wchar_t* prompt,
                                   const CGetPasswordOptions& options)
    : m_prompt(prompt ? prompt : L""), m_validator(validator), m_options(options)
{
}

CTaskGetPassword::~CTaskGetPassword()
{
    m_deviceName.Empty();
    m_options.Caption.Empty();
    m_options.Properties.RemoveAll();
    m_prompt.Empty();
}

int CTaskGetPassword::CreateControls()
{
    HWND window = GetFormWindow();
    for (int i = 0; i < m_options.Properties.GetCount(); ++i)
        SetPropW(window, m_options.Properties.GetKeyAt(i), reinterpret_cast<HANDLE>(1));
    m_retryDelay = GETPASSWORD_FIRST_DELAY;
    m_boxId = AllocateControlId();
    SetTaskTitle(LoadStringFormated(L"IDS_GETPASSWORD_TITLE"));
    SetTaskDetailTitle(LoadStringFormated(L"IDS_GETPASSWORD_DETAILTITLE"));
    AddLabel(AllocateControlId(), m_prompt);
    AdvanceLayout(8);
    const int labelId = AllocateControlId();
    AddLabel(labelId, LoadStringFormated(L"IDS_DLG_PASSWORD"));
    AddPasswordBox(m_boxId, L"");
    AddHandler(m_boxId, &CTaskGetPassword::OnPasswordChanged, EN_CHANGE);
    if (!m_options.Caption.IsEmpty()) {
        if (HWND dialog = GetAncestor(window, GA_ROOT))
            SetWindowTextW(dialog, m_options.Caption);
    }
    if (IsKeyDevicePassword(*this)) {
        CUI* ui = GetHostUI();
        m_iconId = AllocateControlId();
        AddImageButtonFromIcon(m_iconId, ui ? ui->LoadIconFromResources(L"IDI_USB_STICK") : nullptr);
        RECT box = GetControlRect(m_boxId);
        RECT icon = GetControlRect(m_iconId);
        const int width = icon.right - icon.left, height = icon.bottom - icon.top;
        const int gap = 10 * LOWORD(GetDialogBaseUnits()) / 8;
        const int top = (box.top + box.bottom - height) / 2;
        SetControlRect(m_iconId, {box.right + gap, top, box.right + gap + width, top + height});
        // the button, higher than the box, rises beside the box's label: the label ends with the box
        RECT label = GetControlRect(labelId);
        label.right = box.right;
        SetControlRect(labelId, label);
        AddHandler(m_iconId, &CTaskGetPassword::ReadFromKeyDevice);
    }
    return 0;
}

void CTaskGetPassword::OnPasswordChanged()
{
    EnableNext(!GetControlText(m_boxId).IsEmpty());
}

int CTaskGetPassword::OnPageShown()
{
    EnableNext(FALSE);
    SetControlText(m_boxId, L"");
    SetFocusControl(m_boxId);
    // the host calls this before its window appears; the fetch pauses with the password shown,
    // so it starts at the first idle step, when the user can see it
    m_fetchDue = IsKeyDevicePassword(*this) ? 1 : 0;
    return 0;
}

void CTaskGetPassword::OnIdle()
{
    if (!m_fetchDue || m_busy)
        return;
    m_fetchDue = 0;
    ReadFromKeyDevice();
}

int CTaskGetPassword::CheckEnteredPassword()
{
    TStrW entered = GetControlText(m_boxId);
    if (entered.IsEmpty())
        return RESULT_ERROR;
    SetPassword(entered);
    entered.Empty();
    if (m_validator->Validate(*this) == RESULT_SUCCESS)
        return RESULT_SUCCESS;
    SetPassword(GetHashedPassword());
    return m_validator->Validate(*this);
}

int CTaskGetPassword::ValidatePassword()
{
    // the waits below handle messages: a second OK meanwhile must not start another check
    if (m_busy)
        return RESULT_ERROR;
    int result = CheckEnteredPassword();
    if (result != RESULT_SUCCESS) {
        m_busy = 1;
        EnableNext(FALSE);
        EnableControl(m_boxId, FALSE);
        SleepWithMessagePump(m_retryDelay);
        EnableControl(m_boxId, TRUE);
        if (CUI* ui = GetHostUI())
            ui->ErrorDlg(LoadStringFormated(L"IDS_DLG_PW_WRONG"), 0);
        m_retryDelay = m_retryDelay >= GETPASSWORD_MAX_DELAY / 2 ? GETPASSWORD_MAX_DELAY : m_retryDelay * 2;
        m_busy = 0;
        OnPageShown();
        return result;
    }
    if (!m_deviceName.IsEmpty() && m_options.RemoveFromKeyDevice) {
        CUI* ui = GetHostUI();
        TArray<IKeyDevice*, IKeyDevice*> devices;
        (void)EnumerateKeyDevices(ui ? ui->GetProductObject() : nullptr, devices);   // always 0
        for (int i = 0; i < devices.GetCount(); ++i) {
            if (devices[i]->GetName().Compare(m_deviceName) != 0)
                continue;
            if (IKeyDevice2* device = dynamic_cast<IKeyDevice2*>(devices[i]))
                (void)device->DeletePassword(KeyDeviceID());   // the dialog succeeds all the same
            break;
        }
    }
    return RESULT_SUCCESS;
}

TStrW CTaskGetPassword::KeyDeviceID()
{
    CUI* ui = GetHostUI();
    return ui ? MakeKeyDevicePasswordID(*ui, GetID()) : GetID();
}

void CTaskGetPassword::ReadFromKeyDevice()
{
    if (m_busy)
        return;
    m_busy = 1;
    CUI* ui = GetHostUI();
    CProduct* product = ui ? ui->GetProductObject() : nullptr;
    CPassword candidate(*this);
    candidate.SetID(KeyDeviceID());
    bool found = false;
    for (;;) {
        TArray<IKeyDevice*, IKeyDevice*> devices, answered;
        (void)EnumerateKeyDevices(product, devices);   // always 0
        if (devices.GetCount() > 0 &&
            FindPasswordOnKeyDevices(devices, candidate, m_validator, &answered, 0) == RESULT_SUCCESS) {
            m_deviceName = answered[0]->GetName();
            found = true;
            break;
        }
        if (!ui || RunInsertRequest(*ui, LoadStringFormated(L"IDS_KEYDEVICE_INSERT_REQUEST"), nullptr) != RESULT_SUCCESS)
            break;
    }
    if (found) {
        TStrW text = candidate.GetPassword();
        SetControlText(m_boxId, text);
        text.Empty();
        EnableControl(m_boxId, FALSE);
        SleepWithMessagePump(GETPASSWORD_FETCH_PAUSE);
        GoNext();
    }
    m_busy = 0;
}

CTagMap MakeKeyDeviceTagMap(IKeyDevice* device)
{
    return CTagMap(L"KEYDEVICE", device ? device->GetName() : TStrW());
}

int FindPasswordOnKeyDevices(const TArray<IKeyDevice*, IKeyDevice*>& devices, CPassword& password,
                             IPasswordValidator* validator, TArray<IKeyDevice*, IKeyDevice*>* found, int testOnly)
{
    for (int i = 0; i < devices.GetCount(); ++i) {
        CPassword copy(password);
        if (devices[i]->ReadPassword(copy) != RESULT_SUCCESS)
            continue;
        if (testOnly)
            return RESULT_SUCCESS;
        if (validator && validator->Validate(copy) != RESULT_SUCCESS)
            continue;
        password = copy;
        if (found)
            found->Add(devices[i]);
        return RESULT_SUCCESS;
    }
    return RESULT_ERROR;
}

TStrW MakeKeyDevicePasswordID(CUI& ui, const wchar_t* passwordId)
{
    CProduct* product = ui.GetProductObject();
    CFeature* feature = ui.GetFeatureObject();
    return MakeKeyDevicePasswordID(product ? product->GetID() : TStrW(), feature ? feature->GetID() : TStrW(),
                                   passwordId);
}

int RunGetPasswordPage(CUI& ui, const wchar_t* prompt, CPassword& password, IPasswordValidator* validator,
                       const CGetPasswordOptions& options)
{
    if (!validator)
        return RESULT_PARAMETER_INVALID;
    CTaskGetPassword page(validator, prompt, options);
    static_cast<CPassword&>(page) = password;
    int result = ui.RunCommonDlg(&page, COMMONDLG_BUTTONS_GETPASSWORD, COMMONDLG_ICON_PICTURE,
                                 COMMONDLG_LAYOUT_ICON_LEFT, L"", 0, RESULT_SUCCESS);
    if (result == RESULT_SUCCESS)
        password = page;
    return result;
}

} // namespace Velmorak
