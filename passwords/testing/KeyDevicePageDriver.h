// Test support for the key-device pages: key devices in memory and a source that offers them,
// and phases that drive the modal dialogs of the test's thread (ModalDriver.h) a step at a time.
#pragma once
#include "core/base/Result.h"
#include "crypto/keys/Password.h"
#include "passwords/keydevices/KeyDevice.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include "passwords/keydevices/TokenEventSender.h"
#include "ui/testing/ModalDriver.h"
#include <commctrl.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Velmorak::TestWindows {

// A key device in memory, with the answers a test needs.
class CFakeKeyDevice : public IKeyDevice2 {
public:
    CFakeKeyDevice(const wchar_t* name, const wchar_t* path, int kind = KEYDEVICE_MEDIA_CODEMETER)
        : m_name(name), m_path(path), m_kind(kind)
    {
    }
    TStrW GetName() override { return m_name; }
    int IsPresent() override { return 1; }
    int StorePassword(const CPassword& password) override
    {
        if (m_storeResult == RESULT_SUCCESS)
            m_stored[password.GetID().GetBuffer()] = password.GetPassword().GetBuffer();
        return m_storeResult;
    }
    int ReadPassword(CPassword&) override { return RESULT_FILE_NOTFOUND; }
    int GetDeviceClass() override { return 0; }
    int GetMediaKind() override { return m_kind; }
    int Lock(const CPassword&) override { return RESULT_NOT_IMPLEMENTED; }
    int Unlock() override { return RESULT_NOT_IMPLEMENTED; }
    int EnumPasswords(TArray<TStrW>&) override { return RESULT_NOT_IMPLEMENTED; }
    int DeletePassword(const wchar_t*) override { return RESULT_NOT_IMPLEMENTED; }
    int IsWriteProtected() override { return m_writeProtected; }
    TStrW GetDisplayPath() override { return m_path; }

    TStrW m_name, m_path;
    int m_kind;
    int m_writeProtected = 0;
    int m_storeResult = RESULT_SUCCESS;
    std::map<std::wstring, std::wstring> m_stored;
};

// A source like a stick runtime, whose events may come from a thread of its own; it notes the
// threads it was asked on.
class CFakeSource : public IKeyDeviceSource {
public:
    int EnumKeyDevices(TArray<IKeyDevice*, IKeyDevice*>& devices) override
    {
        m_enumThreads.push_back(GetCurrentThreadId());
        for (CFakeKeyDevice* device : m_devices)
            devices.Add(device);
        return RESULT_SUCCESS;
    }
    ITokenEventSender* GetTokenSender() override { return &m_sender; }
    std::vector<CFakeKeyDevice*> m_devices;
    std::vector<DWORD> m_enumThreads;
    CTokenEventSender m_sender;
};

inline void Click(HWND dialog, int id)
{
    PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

inline BOOL CALLBACK AppendWindowText(HWND child, LPARAM out)
{
    wchar_t text[512] = {};
    GetWindowTextW(child, text, 512);
    *reinterpret_cast<std::wstring*>(out) += std::wstring(text) + L"|";
    return TRUE;
}

// The texts of all the dialog's windows, joined.
inline std::wstring DialogTexts(HWND dialog)
{
    std::wstring all;
    EnumChildWindows(dialog, AppendWindowText, reinterpret_cast<LPARAM>(&all));
    return all;
}

inline BOOL CALLBACK TakeTree(HWND window, LPARAM result)
{
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (lstrcmpW(name, WC_TREEVIEWW) != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}

// The device tree of the selection page the dialog shows; null for other dialogs.
inline HWND FindTree(HWND dialog)
{
    HWND tree = nullptr;
    EnumChildWindows(dialog, TakeTree, reinterpret_cast<LPARAM>(&tree));
    return tree;
}

// Phases of a driven dialog: each waits (a driver tick at a time) until its condition holds on
// the dialog of the tick, acts once, and hands over to the next.
struct CPhase {
    std::function<bool(HWND)> m_condition;
    std::function<void(HWND)> m_action;
};

class CPhases {
public:
    explicit CPhases(std::vector<CPhase> phases) : m_phases(std::move(phases)) {}
    // Enough driver steps for all phases to wait up to the ticks given in all.
    std::vector<CModalDriver::Step> Steps(int ticks = 600)
    {
        return std::vector<CModalDriver::Step>(size_t(ticks), [this](HWND dialog) { Tick(dialog); });
    }
    bool AllDone() const { return m_next == m_phases.size(); }

private:
    void Tick(HWND dialog)
    {
        if (m_next < m_phases.size() && (!m_phases[m_next].m_condition || m_phases[m_next].m_condition(dialog)))
            m_phases[m_next++].m_action(dialog);
    }
    std::vector<CPhase> m_phases;
    size_t m_next = 0;
};

} // namespace Velmorak::TestWindows
