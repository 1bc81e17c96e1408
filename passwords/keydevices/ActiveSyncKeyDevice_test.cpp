// Tests of the ActiveSync handheld against the stand-ins of the remote API (rapi.dll, registered
// as its installer does) and of the connection manager (a COM server registered for the
// test): connection events, the password file on the handheld, a failing write that keeps the
// old file, a connection that never comes up, and a remote API that lacks a call.
#include "passwords/keydevices/ActiveSyncKeyDevice.h"
#include "core/base/Result.h"
#include "core/system/Library.h"
#include "core/testing/TestFolder.h"
#include "crypto/keys/Password.h"
#include "passwords/testing/KeyDeviceRuntimes.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include <gtest/gtest.h>
#include <atomic>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestKeyDevices;

namespace {

// Hears the handheld's token events; each kind signals an event the test waits on.
class CRecorder : public CTokenEventHandler {
public:
    CRecorder()
    {
        m_signals[0] = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        m_signals[1] = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
    ~CRecorder() override
    {
        CloseHandle(m_signals[0]);
        CloseHandle(m_signals[1]);
    }
    void OnTokenInserted(ITokenEventSender*) override
    {
        ++m_inserted;
        SetEvent(m_signals[0]);
    }
    void OnTokenRemoved(ITokenEventSender*) override
    {
        ++m_removed;
        SetEvent(m_signals[1]);
    }
    bool WaitInserted() { return WaitForSingleObject(m_signals[0], 10000) == WAIT_OBJECT_0; }
    bool WaitRemoved() { return WaitForSingleObject(m_signals[1], 10000) == WAIT_OBJECT_0; }

    std::atomic<int> m_inserted{0}, m_removed{0};

private:
    HANDLE m_signals[2];
};

CPassword Password(const wchar_t* id, const wchar_t* text)
{
    CPassword password;
    password.SetID(TStrW(id));
    password.SetPassword(TStrW(text));
    return password;
}

// What the connection manager tells its sinks (the stand-in's own export).
enum Notification { LOG_ACTIVE = 2, LOG_ANSWERED = 4, LOG_DISCONNECTION = 6 };

} // namespace

class ActiveSyncKeyDevice : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        UseRemoteApi(L"keydevice-runtimes");
        const std::wstring server = ProgramFolder() + L"dccman.dll";
        ASSERT_EQ(RegisterServerDll(server.c_str()), RESULT_SUCCESS);
        m_server = LoadLibraryW(server.c_str());
        ASSERT_TRUE(m_server);
        m_notify = reinterpret_cast<int(WINAPI*)(int)>(reinterpret_cast<void*>(GetProcAddress(m_server, "DccManStandinNotify")));
        ASSERT_TRUE(m_notify);
        m_root = m_folder.Path().GetBuffer();
        m_root.pop_back();   // no final '/'
        for (wchar_t& c : m_root)
            c = c == L'/' ? L'\\' : c;
        CreateDirectoryW(m_root.c_str(), nullptr);
        WritePrivateProfileStringW(L"Ident", L"Name", L"Pocket PC 42", Registry().c_str());
        SetEnvironmentVariableW(L"VELMORAK_HANDHELD_ROOT", m_root.c_str());
        SetEnvironmentVariableW(L"VELMORAK_HANDHELD_REGISTRY", Registry().c_str());
    }
    void TearDown() override
    {
        ReleaseActiveSyncKeyDevices();
        for (const wchar_t* name : {L"VELMORAK_HANDHELD_ROOT", L"VELMORAK_HANDHELD_REGISTRY",
                                    L"VELMORAK_HANDHELD_SILENT", L"VELMORAK_HANDHELD_WRITE_LIMIT"})
            SetEnvironmentVariableW(name, nullptr);
        if (m_server)
            FreeLibrary(m_server);
        (void)UnregisterServerDll((ProgramFolder() + L"dccman.dll").c_str());   // the prefix is shared
        m_runtime.Unregister();
        CoUninitialize();
    }

    // rapi.dll of this folder beside the program, registered as its installer does.
    void UseRemoteApi(const wchar_t* folder) { ASSERT_TRUE(m_runtime.Register(ProgramFolder() + folder + L"\\rapi.dll")); }
    std::wstring Registry() const { return m_root + L".ini"; }
    std::wstring KeyFile() const { return m_root + L"\\velmorak.qyf"; }
    void Notify(Notification which) { EXPECT_EQ(m_notify(which), 1); }

    // The handheld as the product lists it, once connected.
    CActiveSyncKeyDevice* ConnectedHandheld()
    {
        (void)GetActiveSyncTokenSender();
        Notify(LOG_ACTIVE);
        TArray<IKeyDevice*, IKeyDevice*> devices;
        EXPECT_EQ(EnumActiveSyncKeyDevices(devices), RESULT_SUCCESS);
        EXPECT_EQ(devices.GetCount(), 1);
        return devices.GetCount() == 1 ? dynamic_cast<CActiveSyncKeyDevice*>(devices[0]) : nullptr;
    }

    CTestFolder m_folder;
    std::wstring m_root;
    CRegisteredRuntime m_runtime;
    HMODULE m_server = nullptr;
    int(WINAPI* m_notify)(int) = nullptr;
};

// A second "active" without a disconnection between, and "answered" after it, are the same
// connection: one insert event. The disconnection is one remove event.
TEST_F(ActiveSyncKeyDevice, ConnectionEventsBecomeOneInsertAndOneRemove)
{
    CActiveSyncTokenEventSender* sender = CreateActiveSyncTokenSender();
    ASSERT_TRUE(sender);
    CRecorder recorder;
    (void)sender->AddHandler(&recorder);
    Notify(LOG_ACTIVE);
    ASSERT_TRUE(recorder.WaitInserted());
    Notify(LOG_ACTIVE);
    Notify(LOG_ANSWERED);
    Notify(LOG_DISCONNECTION);
    ASSERT_TRUE(recorder.WaitRemoved());
    EXPECT_EQ(recorder.m_inserted, 1);
    EXPECT_EQ(recorder.m_removed, 1);
    EXPECT_FALSE(sender->IsConnectionActive());
    sender->RemoveHandler(&recorder);
}

// The password file lies hidden in the handheld's root and reads back; the handheld is named as
// its registry names itself.
TEST_F(ActiveSyncKeyDevice, StoresAndReadsThePasswordFileOnTheHandheld)
{
    CActiveSyncKeyDevice* device = ConnectedHandheld();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetName(), L"Pocket PC 42");
    EXPECT_EQ(device->GetMediaKind(), KEYDEVICE_MEDIA_MOBILE);
    ASSERT_EQ(device->StorePassword(Password(L"T_Safe_\u00e9t\u00e9", L"s3cr\u00eat & <more>")), RESULT_SUCCESS);
    const DWORD attributes = GetFileAttributesW(KeyFile().c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_NE(ReadFileBytes(KeyFile()).find("PasswordID=\"T_Safe_\xc3\xa9t\xc3\xa9\""), std::string::npos);
    CPassword read = Password(L"T_Safe_\u00e9t\u00e9", L"");
    ASSERT_EQ(device->ReadPassword(read), RESULT_SUCCESS);
    EXPECT_EQ(read.GetPassword(), L"s3cr\u00eat & <more>");
}

// Without a connection nothing is written: 110, and the file keeps what it held.
TEST_F(ActiveSyncKeyDevice, AWriteWithoutConnectionIsRefused)
{
    CActiveSyncKeyDevice* device = ConnectedHandheld();
    ASSERT_TRUE(device);
    ASSERT_EQ(device->StorePassword(Password(L"a", L"first")), RESULT_SUCCESS);
    const std::string before = ReadFileBytes(KeyFile());
    // the handheld is unplugged; the next attempt fails
    SetEnvironmentVariableW(L"VELMORAK_HANDHELD_ROOT", (m_root + L"-gone").c_str());
    EXPECT_FALSE(device->IsAvailable() && device->IsPresent());
    SetEnvironmentVariableW(L"VELMORAK_HANDHELD_ROOT", m_root.c_str());
    EXPECT_EQ(device->StorePassword(Password(L"b", L"second")), RESULT_DEVICE_ERROR);
    EXPECT_EQ(device->Connection().WriteFile(L"\\velmorak.qyf", "x", 1, false), RESULT_DEVICE_ERROR);
    EXPECT_EQ(ReadFileBytes(KeyFile()), before);
}

// A listing that finds the handheld gone keeps the device object, which callers hold across
// their questions to the user: it answers as absent and refuses writes, and is the handheld
// again once it is back.
TEST_F(ActiveSyncKeyDevice, AHandheldThatWentKeepsItsObject)
{
    CActiveSyncKeyDevice* device = ConnectedHandheld();
    ASSERT_TRUE(device);
    ASSERT_EQ(device->StorePassword(Password(L"a", L"first")), RESULT_SUCCESS);
    Notify(LOG_DISCONNECTION);
    TArray<IKeyDevice*, IKeyDevice*> devices;
    EXPECT_EQ(EnumActiveSyncKeyDevices(devices), RESULT_SUCCESS);
    EXPECT_EQ(devices.GetCount(), 0);
    EXPECT_EQ(GetActiveSyncKeyDevice(), device);
    EXPECT_EQ(device->IsPresent(), 0);
    EXPECT_EQ(device->GetMediaKind(), KEYDEVICE_MEDIA_MOBILE);
    EXPECT_EQ(device->StorePassword(Password(L"b", L"second")), RESULT_DEVICE_ERROR);
    EXPECT_EQ(ConnectedHandheld(), device);
    CPassword read = Password(L"a", L"");
    ASSERT_EQ(device->ReadPassword(read), RESULT_SUCCESS);
    EXPECT_EQ(read.GetPassword(), L"first");
}

// The remote API cannot rename; a write that runs out of room must still not lose the passwords
// that were there: the old file is written back and the store fails.
TEST_F(ActiveSyncKeyDevice, AFailedWriteKeepsTheOldPasswordFile)
{
    CActiveSyncKeyDevice* device = ConnectedHandheld();
    ASSERT_TRUE(device);
    ASSERT_EQ(device->StorePassword(Password(L"a", L"first")), RESULT_SUCCESS);
    const std::string before = ReadFileBytes(KeyFile());
    ASSERT_FALSE(before.empty());
    SetEnvironmentVariableW(L"VELMORAK_HANDHELD_WRITE_LIMIT", std::to_wstring(before.size() + 10).c_str());
    EXPECT_NE(device->StorePassword(Password(L"b", std::wstring(200, L'x').c_str())), RESULT_SUCCESS);
    SetEnvironmentVariableW(L"VELMORAK_HANDHELD_WRITE_LIMIT", nullptr);
    EXPECT_EQ(ReadFileBytes(KeyFile()), before);
    CPassword read = Password(L"a", L"");
    ASSERT_EQ(device->ReadPassword(read), RESULT_SUCCESS);
    EXPECT_EQ(read.GetPassword(), L"first");
}

// A handheld whose remote API never comes up within the time-out is not listed.
TEST_F(ActiveSyncKeyDevice, AConnectionThatNeverComesUpIsNotPresent)
{
    SetEnvironmentVariableW(L"VELMORAK_HANDHELD_SILENT", L"1");
    CActiveSyncKeyDevice* device = GetActiveSyncKeyDevice();
    Notify(LOG_ACTIVE);
    ASSERT_TRUE(device->IsAvailable());
    EXPECT_EQ(device->IsPresent(), 0);
    EXPECT_EQ(device->Connection().GetState(), CRapiConnection::STATE_FAILED);
    TArray<IKeyDevice*, IKeyDevice*> devices;
    EXPECT_EQ(EnumActiveSyncKeyDevices(devices), RESULT_SUCCESS);
    EXPECT_EQ(devices.GetCount(), 0);
}

// A remote API that lacks one of its calls counts as missing, and no handheld is listed.
TEST_F(ActiveSyncKeyDevice, ARemoteApiWithoutAllItsCallsIsNotUsed)
{
    UseRemoteApi(L"handheld-partial");
    {
        CRapiConnection connection;
        EXPECT_EQ(connection.Load(), RESULT_DLL_LOAD_FAILED);
    }
    (void)GetActiveSyncTokenSender();
    Notify(LOG_ACTIVE);
    TArray<IKeyDevice*, IKeyDevice*> devices;
    EXPECT_EQ(EnumActiveSyncKeyDevices(devices), RESULT_SUCCESS);
    EXPECT_EQ(devices.GetCount(), 0);
}
