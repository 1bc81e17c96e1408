// CTaskInsertRequest: the request to insert a key device, in a common dialog with Cancel alone.
// It ends by itself when a key device comes or goes (any device) or once the awaited device is
// present; the checks run on the dialog's idle step, so its window stays alive meanwhile.
#pragma once
#include "product/task/TTask.h"

namespace Velmorak {

class CUI;
class IKeyDevice;

// The awaited device is asked once per period.
constexpr DWORD INSERT_REQUEST_PERIOD = 1000;

class CTaskInsertRequest : public CTaskDefault<CTaskInsertRequest> {
public:
    // device: the one to wait for; null waits for the next insert or remove event.
    CTaskInsertRequest(CUI& ui, const wchar_t* text, IKeyDevice* device);
    ~CTaskInsertRequest() override;

    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;
    [[nodiscard]] int OnCancel() override;
    void OnIdle() override;

private:
    class CEventFlag;

    CUI& m_ui;
    IKeyDevice* m_device;
    CEventFlag* m_flag = nullptr;
    DWORD m_periodStart = 0;
    int m_done = 0;
};

// 0 when the device came (or, without device, a key device came or went), 40 when the user
// cancelled. A device present already ends it at once.
[[nodiscard]] int RunInsertRequest(CUI& ui, const wchar_t* text, IKeyDevice* device);

} // namespace Velmorak
