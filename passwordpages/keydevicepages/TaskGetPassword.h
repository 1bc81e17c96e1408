// CTaskGetPassword: the page that asks for an existing password. It checks the entry with the
// caller's validator, tries the hashed form when the typed text is refused, slows down wrong
// entries, and fetches a "KEY_DEVICE" password from the key devices by itself.
#pragma once
#include "crypto/keys/Password.h"
#include "passwords/keydevices/KeyDevice.h"
#include "product/task/TTask.h"
#include "product/ui/KeyDeviceService.h"
#include "ui/devicechange/TokenEvents.h"

namespace Velmorak {

class CProduct;

// The first wait after a wrong entry; it doubles after each further one, up to the cap.
constexpr DWORD GETPASSWORD_FIRST_DELAY = 10;
constexpr DWORD GETPASSWORD_MAX_DELAY = 5000;
// How long a password fetched from a key device stands in the box before it is submitted.
constexpr DWORD GETPASSWORD_FETCH_PAUSE = 1000;

class CTaskGetPassword : public TTask<CTaskGetPassword, ITask, ITask>, public CPassword {
public:
    // Hears, while the insert request is up, that a key device came or went.
    class WaitForProductTokens : public CTokenEventHandler {
    public:
        explicit WaitForProductTokens(CProduct* product);
        ~WaitForProductTokens() override;
        void OnTokenInserted(ITokenEventSender*) override { m_flag = 1; }
        void OnTokenRemoved(ITokenEventSender*) override { m_flag = 1; }
        bool IsSet() const { return m_flag != 0; }

    private:
        CProduct* m_product;
        volatile long m_flag = 0;
    };

    // The validator is not owned and never null.
    CTaskGetPassword(IPasswordValidator* validator, const wchar_t* prompt, const CGetPasswordOptions& options);
    ~CTaskGetPassword() override;
    // The text above the box, for a host that knows it only once the page is shown.
    void SetPrompt(const wchar_t* prompt) { m_prompt = prompt ? prompt : L""; }

    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;
    // The leave check on OK.
    [[nodiscard]] int VetoNext() override { return ValidatePassword(); }
    // Starts the fetch that OnPageShown asked for, once the dialog is up on the screen.
    void OnIdle() override;

    [[nodiscard]] int ValidatePassword();
    void OnPasswordChanged();
    // Looks for the password on the present key devices, asking for one while none has it.
    void ReadFromKeyDevice();

    [[nodiscard]] int GetPasswordBoxId() const { return m_boxId; }
    // The wait before the next wrong entry's message; a test starts it higher to reach the cap.
    DWORD GetRetryDelay() const { return m_retryDelay; }
    void SetRetryDelay(DWORD milliseconds) { m_retryDelay = milliseconds; }
    // Inside a wait after a wrong entry or a fetch, while messages are handled.
    bool IsWaiting() const { return m_busy != 0; }
    const TStrW& GetFetchedDeviceName() const { return m_deviceName; }

private:
    [[nodiscard]] int CheckEnteredPassword();
    TStrW KeyDeviceID();

    TStrW m_prompt;
    IPasswordValidator* m_validator;
    int m_boxId = -1;
    int m_iconId = -1;
    DWORD m_retryDelay = GETPASSWORD_FIRST_DELAY;
    CGetPasswordOptions m_options;
    TStrW m_deviceName;
    int m_busy = 0;   // inside the leave check or a fetch, which pump messages
    int m_fetchDue = 0;
};

// The tag map {KEYDEVICE = the device's name}; texts say <KEYDEVICE/>.
CTagMap MakeKeyDeviceTagMap(IKeyDevice* device);
// In list order, the first device whose password under password's identifier the validator
// accepts (any that holds one when testOnly is set) fills password and is appended to found: 0;
// else 1.
[[nodiscard]] int FindPasswordOnKeyDevices(const TArray<IKeyDevice*, IKeyDevice*>& devices, CPassword& password,
                             IPasswordValidator* validator, TArray<IKeyDevice*, IKeyDevice*>* found, int testOnly);
// The key under which the UI service's feature keeps the password on key devices.
TStrW MakeKeyDevicePasswordID(CUI& ui, const wchar_t* passwordId);

// The get-password page in the common dialog; 0 and the accepted password, or 40.
[[nodiscard]] int RunGetPasswordPage(CUI& ui, const wchar_t* prompt, CPassword& password, IPasswordValidator* validator,
                       const CGetPasswordOptions& options);

} // namespace Velmorak
