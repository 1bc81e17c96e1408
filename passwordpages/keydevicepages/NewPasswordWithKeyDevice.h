// A new password that nobody types: the wizard waits for a given key device, gathers random data
// from the user's mouse, makes a 32-character password of it, writes it to the device and shows
// it.
#pragma once
#include "core/variants/Variant.h"
#include "crypto/keys/Password.h"
#include "passwordpages/pages/GeneratePasswordPages.h"
#include "passwordpages/pages/TaskGetRandomData.h"
#include "product/task/TaskChain.h"
#include "product/ui/TaskCommonMessage.h"

namespace Velmorak {

class CUI;
class IKeyDevice;

// The waiting page asks the device this often.
constexpr DWORD KEYDEVICE_WAIT_PERIOD = 100;
// Random bytes gathered for one generated password.
constexpr uint32_t GENERATED_KEYDEVICE_RANDOM_BYTES = 32;

// The generator's choice for a key-device password: 32 letters and digits.
CGeneratePasswordOptions KeyDevicePasswordOptions();

// Waits, without a text of its own, until the device is present, and then moves on by itself.
class CTaskWaitForKeyDevice : public CTaskCommonMessageImpl<TTask<CTaskWaitForKeyDevice, ITask, ITask>> {
    using Base = CTaskCommonMessageImpl<TTask<CTaskWaitForKeyDevice, ITask, ITask>>;

public:
    explicit CTaskWaitForKeyDevice(IKeyDevice* device = nullptr) : m_device(device) {}
    void SetDevice(IKeyDevice* device) { m_device = device; }

    [[nodiscard]] int CreateControls() override;
    // Asks the device every KEYDEVICE_WAIT_PERIOD while the window goes on answering, until it is
    // present (0) or the page is left (RESULT_USER_CANCELED). There is no time-out.
    [[nodiscard]] int OnPageShown() override;
    [[nodiscard]] int OnActivate() override;
    [[nodiscard]] int OnDeactivate() override;
    [[nodiscard]] int OnBack() override;
    [[nodiscard]] int OnNext() override;
    [[nodiscard]] int OnCancel() override;

    [[nodiscard]] int GetCancelValue() const { return m_cancel; }
    [[nodiscard]] int GetWaitBarId() const { return m_barId; }
    [[nodiscard]] int GetStatusLabelId() const { return m_statusId; }

private:
    IKeyDevice* m_device;
    int m_cancel = 0;
    int m_barId = -1;
    int m_statusId = -1;
};

// The wizard's pages: waiting, random data, the generated password. Leaving the random-data page
// writes the password to the device under the identifier the caller gave it; a write that fails
// is shown with the device's code and cancels the wizard, leaving the caller's password as it was.
class CGetNewPasswordTaskChainKeyDevice : public CTaskChain {
public:
    // The password and the device are the caller's and outlive the chain.
    CGetNewPasswordTaskChainKeyDevice(CPassword& password, IKeyDevice* device);
    ~CGetNewPasswordTaskChainKeyDevice() override;

    [[nodiscard]] int OnNext() override;

    CTaskWaitForKeyDevice& WaitPage() { return m_wait; }
    CTaskGetRandomData& RandomPage() { return m_random; }
    CTaskGeneratePasswordOutput& OutputPage() { return m_output; }
    // The outcome of the last write; -1 before one.
    [[nodiscard]] int GetStoreResult() const { return m_storeResult; }

private:
    [[nodiscard]] int StoreGeneratedPassword();

    CTaskWaitForKeyDevice m_wait;
    CTaskGetRandomData m_random;
    CTaskGeneratePasswordOutput m_output;
    CVariant m_randomBytes;
    CPassword& m_password;
    IKeyDevice* m_device;
    int m_storeResult = -1;
};

// Builds the chain through the UI service, runs it as a wizard and deletes it: 0 once the
// password was written and shown, 40 when the user cancelled or the write failed.
[[nodiscard]] int GetNewPasswordWithKeyDevice(CUI& ui, CPassword& password, IKeyDevice* device);

} // namespace Velmorak
