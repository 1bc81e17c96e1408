// CPasswordManagerPeers: the password manager's five methods on the product station, through
// which the instances of the program that share one database file tell each other its state.
#pragma once
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {

class CRPC;
class CRPCTextBuffer;

namespace PasswordManager {

class CPasswordManager;

// What the peers' reports ask of this instance; nothing by default.
class IPasswordManagerPeerEvents {
public:
    virtual void OnPeerStatusChanged(uint32_t) {}
    virtual void OnPeerConfigChanged() {}
    virtual void OnPeerDatabaseChanged(const wchar_t*) {}

protected:
    ~IPasswordManagerPeerEvents() {}
};

// Every call carries the sender's DatabaseFile setting as its key; an instance answers only
// calls whose key equals its own setting exactly.
class CPasswordManagerPeers {
public:
    // station: the product station's call table; programPath: the program file whose
    // processes may learn the database password (this process's own, in the product).
    CPasswordManagerPeers(CPasswordManager& manager, CRPC& station, const wchar_t* programPath);
    ~CPasswordManagerPeers();
    CPasswordManagerPeers(const CPasswordManagerPeers&) = delete;
    CPasswordManagerPeers& operator=(const CPasswordManagerPeers&) = delete;

    // While registered, every state change of the manager goes to the peers as StatusChanged,
    // and every write of its file as DatabaseChanged with the last changed title.
    void Register();
    void Unregister();
    bool IsRegistered() const { return m_registered != 0; }
    void SetEvents(IPasswordManagerPeerEvents* events) { m_events = events; }
    TStrW GetKey();

    // The state another instance reports for the database (0 when none has it open).
    uint32_t QueryStatus();
    // The password of the database another instance has open; empty when none gives it.
    TStrW QueryPassword();
    void SendStatusChanged(uint32_t status);
    void SendDatabaseChanged(const wchar_t* title);
    void SendConfigChanged();

    // The methods, by their registered names.
    [[nodiscard]] int OnGetInfo(const wchar_t* key, CRPCTextBuffer answer);
    [[nodiscard]] int OnGetStatus(const wchar_t* key, unsigned long& status);
    [[nodiscard]] int OnDatabaseChanged(const wchar_t* key, const wchar_t* text);
    [[nodiscard]] int OnStatusChanged(const wchar_t* key, unsigned long status);
    [[nodiscard]] int OnConfigChanged();

private:
    static void OnStateChanged(void* self, int state);
    static void OnWritten(void* self, const wchar_t* title);
    bool IsOwnKey(const wchar_t* key);

    CPasswordManager& m_manager;
    CRPC& m_station;
    TStrW m_programPath;
    IPasswordManagerPeerEvents* m_events = nullptr;
    int m_registered = 0;
};

// The names of the methods.
extern const wchar_t PWM_METHOD_GETINFO[];          // "PasswordManager8.PasswordManager.GetInfo"
extern const wchar_t PWM_METHOD_GETSTATUS[];        // "PasswordManager8.PasswordManager.GetStatus"
extern const wchar_t PWM_METHOD_DATABASECHANGED[];  // "PasswordManager8.PasswordManager.DatabaseChanged"
extern const wchar_t PWM_METHOD_STATUSCHANGED[];    // "PasswordManager8.PasswordManager.StatusChanged"
extern const wchar_t PWM_METHOD_CONFIGCHANGED[];    // "PasswordManager8.PasswordManager.ConfigChanged"

} // namespace PasswordManager
} // namespace Velmorak
