#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/threads/MessagePump.h"
#include "passwordpages/keydevicepages/NewPasswordWithKeyDevice.h"
#include "passwords/generator/PasswordGenerator.h"
#include "passwords/keydevices/KeyDevice.h"
#include "product/ui/LocalizedText.h"
#include "product/ui/UI.h"

namespace Velmorak {

namespace {

// Layout units between the status label and the wait bar below it.
constexpr int kBarGap = 3;

} // namespace

CGeneratePasswordOptions KeyDevicePasswordOptions()
{
    CGeneratePasswordOptions options;
    options.length = 32;
    options.useSmall = 1;
    options.useCapitals = 1;
    options.useNumbers = 1;
    options.useSpecials = 0;
    return options;
}

int CTaskWaitForKeyDevice::CreateControls()
{
    if (const int result = Base::CreateControls())
        return result;
    m_statusId = AllocateControlId();
    AddLabel(m_statusId, L" ");
    m_barId = AllocateControlId();
    AddWaitBar(m_barId);
    // the bar along the bottom of the page at its full width, the label just above it
    const RECT area = GetClientRect();
    RECT bar = GetControlRect(m_barId);
    const int barHeight = bar.bottom - bar.top;
    bar = {area.left, area.bottom - barHeight, area.right, area.bottom};
    SetControlRect(m_barId, bar);
    RECT label = GetControlRect(m_statusId);
    const int labelHeight = label.bottom - label.top;
    SetControlRect(m_statusId, {area.left, bar.top - kBarGap - labelHeight, area.right, bar.top - kBarGap});
    return 0;
}

int CTaskWaitForKeyDevice::OnPageShown()
{
    EnableNext(FALSE);
    if (!m_device)
        return RESULT_PARAMETER_MISSING;
    // The page may be left while the pump below runs (Cancel, or the wizard's own moves): the
    // cancel value then ends the loop, and nothing here touches the page's controls afterwards.
    while (!m_device->IsPresent()) {
        SleepWithMessagePump(KEYDEVICE_WAIT_PERIOD);
        if (m_cancel)
            return m_cancel;
    }
    GoNext();
    return RESULT_SUCCESS;
}

int CTaskWaitForKeyDevice::OnActivate()
{
    m_cancel = 0;
    return Base::OnActivate();
}

int CTaskWaitForKeyDevice::OnDeactivate()
{
    m_cancel = RESULT_USER_CANCELED;
    return Base::OnDeactivate();
}

int CTaskWaitForKeyDevice::OnBack()
{
    m_cancel = RESULT_USER_CANCELED;
    return Base::OnBack();
}

int CTaskWaitForKeyDevice::OnNext()
{
    m_cancel = RESULT_USER_CANCELED;
    return Base::OnNext();
}

int CTaskWaitForKeyDevice::OnCancel()
{
    m_cancel = RESULT_USER_CANCELED;
    return Base::OnCancel();
}

CGetNewPasswordTaskChainKeyDevice::CGetNewPasswordTaskChainKeyDevice(CPassword& password, IKeyDevice* device)
    : m_wait(device), m_password(password), m_device(device)
{
    AddTask(&m_wait);
    AddTask(&m_random);
    AddTask(&m_output);
    const uint8_t zeros[GENERATED_KEYDEVICE_RANDOM_BYTES] = {};
    m_random.GetResultBuffer().SetBinary(zeros, int(sizeof(zeros)));
}

CGetNewPasswordTaskChainKeyDevice::~CGetNewPasswordTaskChainKeyDevice()
{
    m_randomBytes.Reset();
}

int CGetNewPasswordTaskChainKeyDevice::OnNext()
{
    if (GetCurrentTask() == &m_random) {
        // the page goes on by itself once its bytes are complete; before that there is nothing to write
        if (!m_random.IsComplete())
            return RESULT_ERROR;
        const int stored = StoreGeneratedPassword();
        if (stored != RESULT_SUCCESS) {
            // The caller would go on to protect data with a password that nobody has: the user
            // learns why, and the wizard ends as cancelled.
            if (CUI* ui = m_random.GetHostUI())
                ui->ErrorDlg(LoadStringFormated(L"IDS_KEYDEVICE_STORE_ERROR"), stored);
            m_random.CancelTask();
            return RESULT_USER_CANCELED;
        }
    }
    return CTaskChain::OnNext();
}

int CGetNewPasswordTaskChainKeyDevice::StoreGeneratedPassword()
{
    m_randomBytes = m_random.GetResultBuffer();
    TStrW text = GeneratePassword(KeyDevicePasswordOptions(), m_randomBytes);
    if (text.IsEmpty())
        return m_storeResult = RESULT_ERROR;
    // written from a copy: the caller's password takes the text only once the device holds it
    CPassword copy(m_password);
    copy.SetPassword(text);
    m_storeResult = m_device ? m_device->StorePassword(copy) : RESULT_PARAMETER_MISSING;
    if (m_storeResult == RESULT_SUCCESS) {
        m_output.SetPassword(text);
        m_password.SetPassword(text);
    }
    text.Empty();
    return m_storeResult;
}

int GetNewPasswordWithKeyDevice(CUI& ui, CPassword& password, IKeyDevice* device)
{
    CTaskChain* chain = ui.CreateGetNewPasswordTaskChainKeyDevice(password, device);
    if (!chain)
        return RESULT_NOT_INSTALLED;
    const int result = ui.RunWizard(chain, nullptr);
    delete chain;
    return result;
}

} // namespace Velmorak
