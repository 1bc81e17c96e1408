// The pages of the safe setup wizard and the chain that links them: a new container (name,
// location, size, password, key device, formatting) or an existing one taken over, and the
// short chain of the administrator's safe.
#pragma once
#include "features/safe/wizard/PostedProgressWorker.h"
#include "features/safe/wizard/SafeContext.h"
#include "features/safe/wizard/TaskSafe.h"
#include "passwordpages/keydevicepages/StoreOnKeyDeviceWizard.h"
#include "passwordpages/pages/TaskGetNewPassword.h"
#include "product/task/TaskChain.h"
#include "product/task/TTask.h"
#include "product/ui/TaskProgress.h"

namespace Velmorak {

class IKeyDevice;

namespace Safe {

struct CPredefinedSafe;

// Control ids the pages share.
enum : int {
    SAFE_SETUP_EDIT = 0,
    SAFE_SETUP_WARNING_ICON = 1,
    SAFE_SETUP_ERROR_ICON = 2,
    SAFE_SETUP_STATUS = 3,
    SAFE_SETUP_NEXT_LABEL = 4,
    SAFE_SETUP_SLIDER = 10,
    SAFE_SETUP_SLIDER_MINIMUM = 11,
    SAFE_SETUP_SLIDER_MAXIMUM = 12,
    SAFE_SETUP_SLIDER_VALUE = 13,
    SAFE_SETUP_NO_SPACE = 14,
};

template <class T>
using CTaskSafeSetup = CTaskSafeSetupImpl<T, CTaskDefault<T>>;

// "1.95 GB": a size in MiB as Explorer shows byte counts.
TStrW FormatSizeMiB(uint64_t sizeMiB);

class CTaskSafeSetupWelcome : public CTaskSafeSetup<CTaskSafeSetupWelcome> {
public:
    CTaskSafeSetupWelcome() { SetTaskStyle(TASK_STYLE_COVER); }
    TStrW GetPageName() override { return TStrW(L"WELCOME"); }
    [[nodiscard]] int CreateControls() override;
};

class CTaskSafeSetupReuse : public CTaskSafeSetup<CTaskSafeSetupReuse> {
public:
    TStrW GetPageName() override { return TStrW(L"REUSE"); }
    // The first choice added is the selected one.
    void AddChoice(ITask* target, const TStrW& text);
    [[nodiscard]] int GetSelectedIndex() const { return m_selected; }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    [[nodiscard]] int OnNext() override;
    void OnChoiceClicked();

private:
    void ApplySelection();
    TArray<ITask*, ITask*> m_targets;
    TArray<TStrW> m_texts;
    int m_selected = -1;
};

// A page with the edit box of a value and the status area that tells what is wrong with it.
template <class T>
class CTaskSafeSetupChecked : public CTaskSafeSetup<T> {
public:
    struct CMessage {
        int result;
        const wchar_t* part;   // the page's text part, or a whole key starting with "IDS_"
        int warning;           // 1: the warning icon, 0: the error icon
    };

protected:
    // The check of the edit text: 0 hides the status area and enables Next.
    [[nodiscard]] int ShowCheck(int result, const CMessage* messages, int count);
    void AddStatusArea();
};

class CTaskSafeSetupID : public CTaskSafeSetupChecked<CTaskSafeSetupID> {
public:
    TStrW GetPageName() override { return TStrW(L"ID"); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;
    [[nodiscard]] int VetoNext() override;
    [[nodiscard]] int OnNext() override;
    void OnEditChanged();
};

class CTaskSafeSetupLocation : public CTaskSafeSetupChecked<CTaskSafeSetupLocation> {
public:
    TStrW GetPageName() override { return TStrW(L"LOCATION"); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    [[nodiscard]] int OnNext() override;
    void OnEditChanged();
    void OnBrowse();

private:
    int m_browseId = -1;
};

class CTaskSafeSetupReuseLocation : public CTaskSafeSetupChecked<CTaskSafeSetupReuseLocation> {
public:
    TStrW GetPageName() override { return TStrW(L"REUSELOCATION"); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    [[nodiscard]] int OnNext() override;
    void OnEditChanged();
    void OnBrowse();

private:
    int m_browseId = -1;
};

class CTaskSafeSetupSize : public CTaskSafeSetup<CTaskSafeSetupSize> {
public:
    TStrW GetPageName() override { return TStrW(L"SIZE"); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    [[nodiscard]] int OnNext() override;
    void OnSliderMoved();
    // minimum + percent of the span, rounded half away from zero.
    static uint32_t SizeAt(double percent, uint32_t minimum, uint32_t maximum);
    uint32_t GetSelectedSize();

private:
    uint32_t m_current = 0;
    uint32_t m_minimum = 0;
    uint32_t m_maximum = 0;
    // The drive has no room for the smallest container: no slider, Next stays off.
    int m_noSpace = 0;
};

class CTaskSafeSetupGetNewPassword : public CTaskSafeSetupImpl<CTaskSafeSetupGetNewPassword, CTaskGetNewPassword> {
public:
    CTaskSafeSetupGetNewPassword();
    TStrW GetPageName() override { return TStrW(L"GETNEWPASSWORD"); }
    [[nodiscard]] int OnActivate() override;
    [[nodiscard]] int VetoNext() override;
};

class CTaskSafeSetupFormatting
    : public CTaskSafeSetupImpl<CTaskSafeSetupFormatting,
                                CTaskProgressImpl<CTaskSafeSetupFormatting, CTaskDefault<CTaskSafeSetupFormatting>>>,
      private CPostedProgressWorker::IReceiver {
public:
    // The page is painted and can be cancelled this long before the format starts.
    static constexpr DWORD START_DELAY = 1000;
    CTaskSafeSetupFormatting() : m_worker(*this) {}
    TStrW GetPageName() override { return TStrW(L"FORMATTING"); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;
    [[nodiscard]] int OnBack() override;
    [[nodiscard]] int OnNext() override;
    [[nodiscard]] int OnCancel() override;
    [[nodiscard]] int OnDeactivate() override;
    // The cancel question may be open while the format ends: its result waits for the answer.
    void BeginCancelQuestion() { m_asking = 1; }
    void EndCancelQuestion(int cancelling);
    bool IsFormatting() const { return m_worker.IsBusy(); }
    [[nodiscard]] int GetResult() const { return m_result; }

private:
    void OnWorkerPercent(int percent) override;
    void OnWorkerDone(int result) override;
    void Stop();
    void Conclude(int result);
    void PlaceStatusAbove(const RECT& bar);

    CPostedProgressWorker m_worker;
    int m_result = RESULT_USER_CANCELED_CODE;
    int m_asking = 0;
    int m_pending = 0;   // a result that arrived while the question was open
    int m_pendingResult = 0;
    DWORD m_lastStatus = 0;
    static constexpr int RESULT_USER_CANCELED_CODE = 40;
};

class CTaskSafeSetupFinish : public CTaskSafeSetup<CTaskSafeSetupFinish> {
public:
    CTaskSafeSetupFinish() { SetTaskStyle(TASK_STYLE_COVER); }
    TStrW GetPageName() override;
    TStrW GetText(const wchar_t* part) override;
    [[nodiscard]] int CreateControls() override;
    void SetKeyDevice(IKeyDevice* device) { m_keyDevice = device; }
    IKeyDevice* GetKeyDevice() const { return m_keyDevice; }

private:
    IKeyDevice* m_keyDevice = nullptr;
};

class CTaskSafeSetupReuseFinish : public CTaskSafeSetup<CTaskSafeSetupReuseFinish> {
public:
    CTaskSafeSetupReuseFinish() { SetTaskStyle(TASK_STYLE_COVER); }
    TStrW GetPageName() override { return TStrW(L"REUSEFINISH"); }
    [[nodiscard]] int CreateControls() override;
};

class CSafeSetupTaskChain : public CTaskChain {
public:
    // The full wizard.
    CSafeSetupTaskChain(CSafeSetupContext* context, CUI* ui);
    // The short wizard of the administrator's safe: password, key device, formatting.
    CSafeSetupTaskChain(CSafeSetupContext* context, CUI* ui, const CPredefinedSafe* settings);

    [[nodiscard]] int OnNext() override;
    [[nodiscard]] int VetoCancel() override;

    CSafeSetupContext* m_context;
    CUI* m_ui;
    CTaskSafeSetupWelcome m_welcome;
    CTaskSafeSetupReuse m_reuse;
    CTaskSafeSetupID m_idCreate;
    CTaskSafeSetupID m_idReuse;
    CTaskSafeSetupLocation m_location;
    CTaskSafeSetupSize m_size;
    CTaskSafeSetupGetNewPassword m_password;
    CTaskMarker m_junction;
    CStoreNewPasswordOnKeyDeviceTaskChain m_keyDevice;
    CTaskSafeSetupFormatting m_formatting;
    CTaskSafeSetupFinish m_finish;
    CTaskSafeSetupReuseLocation m_reuseLocation;
    CTaskSafeSetupReuseFinish m_reuseFinish;

private:
    void Bind();
};

} // namespace Safe
} // namespace Velmorak
