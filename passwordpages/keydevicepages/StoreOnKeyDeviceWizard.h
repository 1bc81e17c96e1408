// The wizard that keeps a new password on a key device of the user's choice: the selection page
// with its tree of present devices, an empty marker page, and the page that writes the password.
#pragma once
#include "core/containers/Array.h"
#include "crypto/keys/Password.h"
#include "passwords/keydevices/KeyDevice.h"
#include "product/task/TaskChain.h"
#include "product/task/TTask.h"
#include "ui/devicechange/TokenEvents.h"
#include <commctrl.h>

namespace Velmorak {

class CUI;

// The page stays this long after the write, whatever its outcome.
constexpr DWORD STORE_PAGE_PAUSE = 3000;

// The icon key of a media kind; empty for kinds without one.
const wchar_t* KeyDeviceIconKey(int mediaKind);

class CTaskSelectKeyDevice : public CTaskDefault<CTaskSelectKeyDevice> {
public:
    enum : int { DEVICE_TREE = 0, REFRESH_BUTTON = 1, HIGHLY_SECURE_LINK = 2 };

    CTaskSelectKeyDevice();
    ~CTaskSelectKeyDevice() override;

    // Paths (GetDisplayPath) of devices that must not be offered.
    void SetExcludedPaths(const TArray<TStrW>& paths) { m_excluded = paths; }

    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnActivate() override;
    [[nodiscard]] int OnDeactivate() override;
    [[nodiscard]] int OnPageShown() override;
    // A write-protected device keeps the page with a message.
    [[nodiscard]] int VetoNext() override;
    // Insert and remove events come from any thread; the list is rebuilt here, on the UI thread.
    void OnIdle() override;

    void RebuildDeviceList();
    void OnRefresh() { RebuildDeviceList(); }
    void OnHighlySecureLink();
    void ReadSelection();

    IKeyDevice* GetSelectedDevice() const { return m_selected; }
    const TArray<IKeyDevice*, IKeyDevice*>& GetDevices() const { return m_devices; }
    HWND GetTreeWindow() const { return m_tree; }

private:
    class CTokenFlag : public CTokenEventHandler {
    public:
        void OnTokenInserted(ITokenEventSender*) override { InterlockedExchange(&m_set, 1); }
        void OnTokenRemoved(ITokenEventSender*) override { InterlockedExchange(&m_set, 1); }
        bool Take() { return InterlockedExchange(&m_set, 0) != 0; }

    private:
        volatile LONG m_set = 0;
    };

    [[nodiscard]] int ImageOf(const wchar_t* key);

    TArray<IKeyDevice*, IKeyDevice*> m_devices;
    IKeyDevice* m_selected = nullptr;
    HWND m_tree = nullptr;
    HIMAGELIST m_images = nullptr;
    TArray<TStrW> m_imageKeys;
    TArray<TStrW> m_excluded;
    CTokenFlag m_tokens;
};

class CTaskStorePasswordOnKeyDevice : public CTaskDefault<CTaskStorePasswordOnKeyDevice> {
public:
    [[nodiscard]] int CreateControls() override;
    // Writes the password under the composite identifier, waits, and finishes the wizard, or
    // shows the device's code and cancels it.
    [[nodiscard]] int OnPageShown() override;

    void SetPassword(const CPassword& password) { m_password = password; }
    void SetDevice(IKeyDevice* device) { m_device = device; }
    [[nodiscard]] int GetStoreResult() const { return m_result; }

private:
    CPassword m_password;
    IKeyDevice* m_device = nullptr;
    int m_statusId = -1;
    int m_result = -1;
};

class CStoreNewPasswordOnKeyDeviceTaskChain : public CTaskChain {
public:
    explicit CStoreNewPasswordOnKeyDeviceTaskChain(const CPassword& password);
    // On the selection page: the chosen device and the password go to the store page.
    [[nodiscard]] int OnNext() override;

    // The password to store, for an owner that learns it only after building the chain.
    void SetPassword(const CPassword& password) { m_password = password; }
    CTaskSelectKeyDevice& SelectionPage() { return m_select; }
    CTaskStorePasswordOnKeyDevice& StorePage() { return m_store; }

private:
    CTaskSelectKeyDevice m_select;
    CTaskMarker m_marker;
    CTaskStorePasswordOnKeyDevice m_store;
    CPassword m_password;
};

// The storing wizard for a password of type "KEY_DEVICE": 0 once stored, 40 when the user
// cancelled or the write failed.
[[nodiscard]] int StoreNewPasswordOnKeyDevice(CUI& ui, const CPassword& password, const TArray<TStrW>& excludedPaths);

} // namespace Velmorak
