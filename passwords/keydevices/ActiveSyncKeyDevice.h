// CActiveSyncKeyDevice: a handheld connected through ActiveSync whose root folder keeps the
// password file; and CActiveSyncTokenEventSender, which hears the connection manager tell of
// handhelds that connect or go. Both exist at most once per process. ActiveSync is not part of
// the program: without its remote API (rapi.dll) or its connection manager the handheld kind is
// simply not offered.
#pragma once
#include "core/com/ComPtr.h"
#include "core/system/KernelHandle.h"
#include "core/threads/Thread.h"
#include "passwords/keydevices/ActiveSyncApi.h"
#include "passwords/keydevices/TokenEventSender.h"
#include "passwords/keydevices/XMLKeyDevice.h"
#include <atomic>

namespace Velmorak {

class IKeyDeviceSource;

// A connection attempt may take this long before the handheld counts as absent.
constexpr DWORD RAPI_INIT_TIMEOUT = 4000;
// Connect waits this long after starting an attempt.
constexpr DWORD RAPI_CONNECT_PAUSE = 1000;

// The remote API of rapi.dll and the state of the last connection attempt.
class CRapiConnection : public CThread<CRapiConnection> {
public:
    enum : int { STATE_CONNECTING = 0, STATE_CONNECTED = 1, STATE_FAILED = 2 };

    CRapiConnection() = default;
    ~CRapiConnection();

    // Loads rapi.dll and resolves its calls; a library loaded before is uninitialised so that
    // the next attempt starts afresh. 0, or RESULT_DLL_LOAD_FAILED (20) when the library or one
    // of its calls is missing.
    [[nodiscard]] int Load();
    // Load, then a connection attempt on a thread of its own, and a pause; its outcome is the
    // state, read later.
    [[nodiscard]] int Connect();
    void ThreadMain();
    [[nodiscard]] int GetState() const { return m_state; }
    // No handheld to reach: the state is failed until the next attempt.
    void MarkFailed() { m_state = STATE_FAILED; }

    // The handheld's own name ("Ident", "Name"); RESULT_ITEM_NOTFOUND (90) when unreadable.
    [[nodiscard]] int GetDeviceName(TStrW& name);
    // Writes the whole content, replacing what the file held only once it is complete: on a
    // failed write the old content is written back. RESULT_DEVICE_ERROR (110) while not
    // connected, RESULT_FILE_ACCESSDENIED (203) for a failed write, RESULT_FILE_ERROR (200) when
    // fewer bytes were written.
    [[nodiscard]] int WriteFile(const wchar_t* path, const void* bytes, DWORD length, bool append);
    // Without a buffer: the file's size. RESULT_DEVICE_ERROR when the handheld is gone,
    // RESULT_FILE_NOTFOUND without file, RESULT_BUFFER_TOOSMALL (the size given back).
    [[nodiscard]] int ReadFile(const wchar_t* path, void* buffer, DWORD& size);

private:
    struct Calls;
    void Unload();
    [[nodiscard]] int WriteAt(HANDLE file, const void* bytes, DWORD length, bool append);

    HMODULE m_library = nullptr;
    Calls* m_calls = nullptr;
    ActiveSync::RapiInit m_init = {};
    std::atomic<int> m_state{STATE_FAILED};
};

// The connection manager's notifications: connections and disconnections become events that the
// sender's watch thread turns into token events. Embedded in the sender; its count does not
// delete it.
class CDccManSink : public ActiveSync::IDccManSink {
public:
    enum : int { CONNECTED = 0, DISCONNECTED = 1, QUIT = 2 };

    CDccManSink();
    ~CDccManSink();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++m_count); }
    ULONG STDMETHODCALLTYPE Release() override { return ULONG(--m_count); }
    HRESULT STDMETHODCALLTYPE OnLogIpAddr(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLogTerminated() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLogActive() override { return OnConnected(); }
    HRESULT STDMETHODCALLTYPE OnLogInactive() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLogAnswered() override { return OnConnected(); }
    HRESULT STDMETHODCALLTYPE OnLogListen() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLogDisconnection() override { return OnDisconnected(); }
    HRESULT STDMETHODCALLTYPE OnLogError() override { return S_OK; }

    bool IsActive() const { return m_active != 0; }
    HANDLE Event(int which) const { return m_events[which].Get(); }
    // The events are left open (a thread that could not be stopped may still wait on them).
    void Abandon()
    {
        for (CKernelHandle& event : m_events)
            event.Detach();
    }

private:
    [[nodiscard]] HRESULT OnConnected();
    [[nodiscard]] HRESULT OnDisconnected();

    std::atomic<long> m_count{0};
    CKernelHandle m_events[3];
    std::atomic<int> m_active{0};
};

class CActiveSyncTokenEventSender : public CTokenEventSender, public CThread<CActiveSyncTokenEventSender> {
public:
    // Creates the connection manager and listens to it; without one the sender never fires.
    CActiveSyncTokenEventSender();
    ~CActiveSyncTokenEventSender();

    bool HasConnectionManager() const { return bool(m_manager); }
    bool IsConnectionActive() const { return m_sink.IsActive(); }
    void ThreadMain();

private:
    Com::TComPtr<ActiveSync::IDccMan> m_manager;
    DWORD m_cookie = 0;
    CDccManSink m_sink;
};

class CActiveSyncKeyDevice : public CXMLKeyDevice {
public:
    CActiveSyncKeyDevice();
    ~CActiveSyncKeyDevice() override;

    TStrW GetName() override;
    // Waits while a connection attempt runs; then whether it succeeded. Starts none itself.
    [[nodiscard]] int IsPresent() override;
    [[nodiscard]] int GetDeviceClass() override { return 0; }
    [[nodiscard]] int GetMediaKind() override { return KEYDEVICE_MEDIA_MOBILE; }
    [[nodiscard]] int Lock(const CPassword&) override;
    [[nodiscard]] int Unlock() override;
    [[nodiscard]] int IsWriteProtected() override { return 0; }
    TStrW GetDisplayPath() override { return TStrW(); }
    [[nodiscard]] int SaveKeyFile(const TStrW& text) override;
    [[nodiscard]] int LoadKeyFile() override;

    // A connection manager that reports a handheld, and a new connection attempt under way.
    bool IsAvailable();
    CRapiConnection& Connection() { return m_connection; }

private:
    CRapiConnection m_connection;
    std::atomic<int> m_locks{0};
    int m_hasManager = 0;
    CActiveSyncTokenEventSender* m_sender;
};

// The process's handheld device and sender, made on first use.
CActiveSyncKeyDevice* GetActiveSyncKeyDevice();
CActiveSyncTokenEventSender* GetActiveSyncTokenSender();
// The sender when a connection manager exists; otherwise it is destroyed again and null returned.
CActiveSyncTokenEventSender* CreateActiveSyncTokenSender();
// Appends the handheld when it is available and connected; otherwise it is marked as not
// present. The device object lives until ReleaseActiveSyncKeyDevices, since callers hold it
// across their questions to the user. 0.
[[nodiscard]] int EnumActiveSyncKeyDevices(TArray<IKeyDevice*, IKeyDevice*>& devices);
// The handheld as a source of the product's key devices; null without a connection manager.
// The caller deletes it, which destroys the device and the sender.
IKeyDeviceSource* CreateActiveSyncKeyDeviceSource();
// Destroys the device and the sender, if made.
void ReleaseActiveSyncKeyDevices();

} // namespace Velmorak
