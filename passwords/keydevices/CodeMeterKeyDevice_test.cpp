// Tests of the CodeMeter sticks against the stand-in runtime (wibucm32.dll, registered as its
// installer does), whose sticks are files of a scratch folder: storing, reading and deleting,
// the limits of the stick data, sub-devices, the runtime's events, and the stick data as laid out
// in the stand-in's files.
#include "passwords/keydevices/CodeMeterKeyDevice.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "crypto/keys/Password.h"
#include "passwords/testing/KeyDeviceRuntimes.h"
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::TestKeyDevices;

namespace {

uint32_t Get32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The data records of the program's item in a stand-in stick file: flag word and bytes each.
std::vector<std::pair<uint32_t, std::string>> ItemRecords(const std::string& file)
{
    std::vector<std::pair<uint32_t, std::string>> found;
    if (file.size() < 12 || file.compare(0, 8, "CMSTICK1") != 0)
        return found;
    size_t at = 8;
    const uint32_t items = Get32(file, at);
    at += 4;
    for (uint32_t i = 0; i < items; ++i) {
        const uint32_t code = Get32(file, at);
        const size_t text = uint8_t(file[at + 4]) | uint8_t(file[at + 5]) << 8;
        at += 6 + 2 * text;
        const uint32_t records = Get32(file, at);
        at += 4;
        for (uint32_t r = 0; r < records; ++r) {
            const uint32_t flags = Get32(file, at), length = Get32(file, at + 4);
            if (code == CODEMETER_ITEM_CODE)
                found.push_back({flags, file.substr(at + 8, length)});
            at += 8 + length;
        }
    }
    return found;
}

CPassword Password(const wchar_t* id, const std::wstring& text)
{
    CPassword password;
    password.SetID(TStrW(id));
    password.SetPassword(TStrW(text.c_str()));
    return password;
}

std::wstring Read(IKeyDevice* device, const wchar_t* id, int* result = nullptr)
{
    CPassword password = Password(id, L"unchanged");
    const int read = device->ReadPassword(password);
    if (result)
        *result = read;
    return password.GetPassword().IsEmpty() ? std::wstring() : std::wstring(password.GetPassword().GetBuffer());
}

class CStickRecorder : public CTokenEventHandler {
public:
    CStickRecorder() : m_inserted(CreateEventW(nullptr, FALSE, FALSE, nullptr)), m_removed(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~CStickRecorder() override
    {
        CloseHandle(m_inserted);
        CloseHandle(m_removed);
    }
    void OnTokenInserted(ITokenEventSender*) override { SetEvent(m_inserted); }
    void OnTokenRemoved(ITokenEventSender*) override { SetEvent(m_removed); }
    HANDLE m_inserted, m_removed;
};

} // namespace

class CodeMeterKeyDevice : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.Register(ProgramFolder() + L"keydevice-runtimes\\wibucm32.dll"));
        m_root = m_folder.Path().GetBuffer();
        m_root.pop_back();
        for (wchar_t& c : m_root)
            c = c == L'/' ? L'\\' : c;
        SetEnvironmentVariableW(L"VELMORAK_CODEMETER_ROOT", m_root.c_str());
    }
    void TearDown() override
    {
        ReleaseCodemeterKeyDevices();
        for (const wchar_t* name : {L"VELMORAK_CODEMETER_ROOT", L"VELMORAK_CODEMETER_VERSION",
                                    L"VELMORAK_CODEMETER_CRYPT_FAIL", L"VELMORAK_CODEMETER_PROGRAM_FAIL"})
            SetEnvironmentVariableW(name, nullptr);
        m_runtime.Unregister();
    }

    std::wstring StickFile(int mask, int serial) const
    {
        return m_root + L"\\" + std::to_wstring(mask) + L"-" + std::to_wstring(serial) + L".cmstick";
    }
    // A stick pulled keeps what it holds, beside the folder's sticks, until it is put back.
    void Plug(int mask, int serial)
    {
        if (MoveFileW((StickFile(mask, serial) + L".away").c_str(), StickFile(mask, serial).c_str()))
            return;
        HANDLE file = CreateFileW(StickFile(mask, serial).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    void Unplug(int mask, int serial)
    {
        MoveFileW(StickFile(mask, serial).c_str(), (StickFile(mask, serial) + L".away").c_str());
    }
    // What the runtime does when a stick comes or goes: its event, after which the sticks are
    // rescanned and the main device tells its listeners.
    void Signal(int code)
    {
        auto signal = reinterpret_cast<void(WINAPI*)(int)>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"wibucm32.dll"), "CmStandinSignal")));
        ASSERT_TRUE(signal);
        CStickRecorder recorder;
        (void)GetCodemeterKeyDevice()->AddHandler(&recorder);
        signal(code);
        EXPECT_EQ(WaitForSingleObject(code == CodeMeter::EVENT_INSERTED ? recorder.m_inserted : recorder.m_removed, 10000),
                  WAIT_OBJECT_0);
        GetCodemeterKeyDevice()->RemoveHandler(&recorder);
    }
    // The sticks plugged in before the runtime loads, as the product then lists them.
    std::vector<IKeyDevice*> PlugAndList(std::initializer_list<std::pair<int, int>> sticks)
    {
        for (const auto& stick : sticks)
            Plug(stick.first, stick.second);
        EXPECT_TRUE(CreateCodemeterKeyDevice());
        std::vector<IKeyDevice*> devices = List();
        EXPECT_EQ(devices.size(), sticks.size());
        return devices;
    }
    std::vector<IKeyDevice*> List()
    {
        TArray<IKeyDevice*, IKeyDevice*> devices;
        EXPECT_EQ(EnumCodemeterKeyDevices(devices), RESULT_SUCCESS);
        std::vector<IKeyDevice*> list;
        for (int i = 0; i < devices.GetCount(); ++i)
            list.push_back(devices[i]);
        return list;
    }

    CTestFolder m_folder;
    std::wstring m_root;
    CRegisteredRuntime m_runtime;
};

TEST_F(CodeMeterKeyDevice, StoresReadsListsAndDeletesOnAStick)
{
    Plug(128, 1002003);
    ASSERT_TRUE(CreateCodemeterKeyDevice());
    std::vector<IKeyDevice*> devices = List();
    ASSERT_EQ(devices.size(), 1u);
    IKeyDevice2* stick = dynamic_cast<IKeyDevice2*>(devices[0]);
    EXPECT_EQ(stick->GetName(), L"CM-Stick 128-1002003");
    EXPECT_EQ(stick->GetMediaKind(), KEYDEVICE_MEDIA_CODEMETER);
    ASSERT_EQ(stick->StorePassword(Password(L"T_Safe_X", L"s3cr\u00eat")), RESULT_SUCCESS);
    ASSERT_EQ(stick->StorePassword(Password(L"T_Safe_Y", L"other")), RESULT_SUCCESS);
    ASSERT_EQ(stick->StorePassword(Password(L"T_Safe_X", L"replaced")), RESULT_SUCCESS);
    EXPECT_EQ(Read(stick, L"T_Safe_X"), L"replaced");
    EXPECT_EQ(Read(stick, L"T_Safe_Y"), L"other");
    TArray<TStrW> ids;
    EXPECT_EQ(stick->EnumPasswords(ids), RESULT_NOT_IMPLEMENTED);
    EXPECT_EQ(ids.GetCount(), 2);
    EXPECT_EQ(stick->DeletePassword(L"T_Safe_Y"), RESULT_SUCCESS);
    int result = 0;
    Read(stick, L"T_Safe_Y", &result);
    EXPECT_EQ(result, RESULT_PASSWORD_ID_MISMATCH);
    EXPECT_EQ(stick->DeletePassword(L"T_Safe_Y"), RESULT_ITEM_NOTFOUND);
    // the stick itself keeps only what its own encryption made of the texts
    const std::string file = ReadFileBytes(StickFile(128, 1002003));
    EXPECT_EQ(file.find("replaced"), std::string::npos);
    EXPECT_NE(file.find("T_Safe_X"), std::string::npos);
}

// The stick data as laid out: the records of the program's item with bit 6, concatenated: 0, the
// count, then per entry its name and data with a length byte each, in chunks of 256 bytes.
TEST_F(CodeMeterKeyDevice, StickRecordsCarryTheCountAndTheEntriesInChunks)
{
    ASSERT_EQ(PlugAndList({{128, 77}}).size(), 1u);
    CCodemeterKeyDevice* stick = GetCodemeterKeyDevice();
    const std::wstring first(200, L'a'), second(150, L'b');
    ASSERT_EQ(stick->StorePassword(Password(L"one", first)), RESULT_SUCCESS);
    ASSERT_EQ(stick->StorePassword(Password(L"two", second)), RESULT_SUCCESS);
    std::string data;
    int records = 0;
    for (const auto& record : ItemRecords(ReadFileBytes(StickFile(128, 77)))) {
        EXPECT_TRUE(record.first & 0x40);
        EXPECT_LE(record.second.size(), 256u);
        data += record.second;
        ++records;
    }
    // 2 + (1 + 3 + 1 + 200) + (1 + 3 + 1 + 150) bytes: two chunks
    ASSERT_EQ(data.size(), 362u);
    EXPECT_EQ(records, 2);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[1], 2);
    // the last stored first
    EXPECT_EQ(uint8_t(data[2]), 3u);
    EXPECT_EQ(data.substr(3, 3), "two");
    EXPECT_EQ(uint8_t(data[6]), 150u);
    EXPECT_NE(data.substr(7, 150), std::string(150, 'b'));
    EXPECT_EQ(data.substr(158, 3), "one");
    EXPECT_EQ(uint8_t(data[161]), 200u);
    // fewer data later: the second record goes
    ASSERT_EQ(stick->DeletePassword(L"one"), RESULT_SUCCESS);
    EXPECT_EQ(ItemRecords(ReadFileBytes(StickFile(128, 77))).size(), 1u);
    EXPECT_EQ(Read(stick, L"two"), second);
}

// A length byte holds names and texts: what does not fit is refused and the stick stays as it was.
TEST_F(CodeMeterKeyDevice, NamesAndTextsBeyondALengthByteAreRefused)
{
    ASSERT_EQ(PlugAndList({{128, 5}}).size(), 1u);
    CCodemeterKeyDevice* stick = GetCodemeterKeyDevice();
    ASSERT_EQ(stick->StorePassword(Password(L"kept", L"x")), RESULT_SUCCESS);
    const std::string before = ReadFileBytes(StickFile(128, 5));
    const std::wstring longName(256, L'n');
    struct {
        const wchar_t* name;
        std::wstring id, text;
        int result;
    } const rows[] = {
        {L"name of 256 bytes", longName, L"x", RESULT_PASSWORD_ID_MISMATCH},
        {L"name of 128 two-byte characters", std::wstring(128, L'\u00e9'), L"x", RESULT_PASSWORD_ID_MISMATCH},
        {L"text of 256 bytes", L"id", std::wstring(256, L't'), RESULT_PASSWORD_TOOLONG},
        {L"text of 512 bytes", L"id", std::wstring(512, L't'), RESULT_PASSWORD_TOOLONG},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(stick->StorePassword(Password(row.id.c_str(), row.text)), row.result);
    }
    EXPECT_EQ(stick->DeletePassword(longName.c_str()), RESULT_PASSWORD_ID_MISMATCH);
    EXPECT_EQ(ReadFileBytes(StickFile(128, 5)), before);
    // the longest that fits comes back unchanged
    const std::wstring longest(255, L'z');
    ASSERT_EQ(stick->StorePassword(Password(std::wstring(255, L'i').c_str(), longest)), RESULT_SUCCESS);
    EXPECT_EQ(Read(stick, std::wstring(255, L'i').c_str()), longest);
    EXPECT_EQ(Read(stick, L"kept"), L"x");
}

// The entry count is one byte as well: a 256th entry is refused and the 255 stay readable.
TEST_F(CodeMeterKeyDevice, AStickTakesAtMost255Entries)
{
    ASSERT_EQ(PlugAndList({{128, 6}}).size(), 1u);
    CCodemeterKeyDevice* stick = GetCodemeterKeyDevice();
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(stick->StorePassword(Password(std::to_wstring(i).c_str(), L"p")), RESULT_SUCCESS) << i;
    EXPECT_NE(stick->StorePassword(Password(L"255", L"p")), RESULT_SUCCESS);
    TArray<TStrW> ids;
    (void)stick->EnumPasswords(ids);
    EXPECT_EQ(ids.GetCount(), 255);
    EXPECT_EQ(Read(stick, L"0"), L"p");
    EXPECT_EQ(Read(stick, L"254"), L"p");
}

// A rescan reads at most 32,768 bytes of a stick's data. A store that would take the data past
// that must be refused with the device error: written anyway, it would come back cut and lose
// the earliest passwords, one more with each further store.
TEST_F(CodeMeterKeyDevice, AStoreBeyondWhatReadsBackIsRefused)
{
    ASSERT_EQ(PlugAndList({{128, 8}}).size(), 1u);
    CCodemeterKeyDevice* stick = GetCodemeterKeyDevice();
    // 2 bytes of count, then 63 entries of 1 + 255 + 1 + 255 bytes and one of 1 + 254 + 1 + 254:
    // exactly the limit
    auto name = [](int i, size_t length) {
        std::wstring id = std::to_wstring(1000 + i);
        return id + std::wstring(length - id.size(), L'n');
    };
    std::vector<std::pair<std::wstring, std::wstring>> stored;
    for (int i = 0; i < 64; ++i) {
        const size_t length = i < 63 ? 255 : 254;
        stored.push_back({name(i, length), std::wstring(length, wchar_t(L'a' + i % 26))});
        ASSERT_EQ(stick->StorePassword(Password(stored.back().first.c_str(), stored.back().second)), RESULT_SUCCESS)
            << i;
    }
    const std::string full = ReadFileBytes(StickFile(128, 8));
    const struct {
        const char* name;
        std::wstring id, text;
    } rows[] = {
        {"a new small entry", L"x", L"y"},
        {"a new large entry", name(64, 255), std::wstring(255, L'z')},
        {"an existing entry made longer", stored.back().first, std::wstring(255, L'z')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(stick->StorePassword(Password(row.id.c_str(), row.text)), RESULT_DEVICE_ERROR);
        EXPECT_EQ(ReadFileBytes(StickFile(128, 8)), full);
    }
    for (const auto& entry : stored)
        EXPECT_EQ(Read(stick, entry.first.c_str()), entry.second) << entry.first.substr(0, 4).c_str();
    int result = 0;
    Read(stick, L"x", &result);
    EXPECT_EQ(result, RESULT_PASSWORD_ID_MISMATCH);
    // room made, a store fits again
    ASSERT_EQ(stick->DeletePassword(stored[0].first.c_str()), RESULT_SUCCESS);
    EXPECT_EQ(stick->StorePassword(Password(L"x", L"y")), RESULT_SUCCESS);
    EXPECT_EQ(Read(stick, L"x"), L"y");
    EXPECT_EQ(Read(stick, stored[1].first.c_str()), stored[1].second);
}

// A second stick is a sub-device of its own; pulled and put back it is the same object, and the
// listing of any stick names the entries of all.
TEST_F(CodeMeterKeyDevice, ASecondStickIsASubDeviceThatKeepsItsObject)
{
    std::vector<IKeyDevice*> devices = PlugAndList({{128, 10}, {129, 20}});
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0], GetCodemeterKeyDevice());
    EXPECT_EQ(devices[1]->GetName(), L"CM-Stick 129-20");
    IKeyDevice* second = devices[1];
    ASSERT_EQ(second->StorePassword(Password(L"on second", L"2")), RESULT_SUCCESS);
    ASSERT_EQ(devices[0]->StorePassword(Password(L"on first", L"1")), RESULT_SUCCESS);
    TArray<TStrW> ids;
    (void)GetCodemeterKeyDevice()->EnumPasswords(ids);   // 55 by its contract
    EXPECT_EQ(ids.GetCount(), 2);
    Unplug(129, 20);
    Signal(CodeMeter::EVENT_REMOVED);
    devices = List();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(second->IsPresent(), 0);
    Plug(129, 20);
    Signal(CodeMeter::EVENT_INSERTED);
    devices = List();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[1], second);
    EXPECT_EQ(Read(second, L"on second"), L"2");
}

// Moving an identifier to another stick writes it there first: when that fails, the password
// stays where it was.
TEST_F(CodeMeterKeyDevice, AFailedMoveKeepsThePasswordOnItsStick)
{
    std::vector<IKeyDevice*> devices = PlugAndList({{128, 10}, {129, 20}});
    ASSERT_EQ(devices.size(), 2u);
    ASSERT_EQ(devices[0]->StorePassword(Password(L"id", L"first")), RESULT_SUCCESS);
    SetEnvironmentVariableW(L"VELMORAK_CODEMETER_PROGRAM_FAIL", L"20");
    EXPECT_NE(devices[1]->StorePassword(Password(L"id", L"second")), RESULT_SUCCESS);
    EXPECT_EQ(Read(devices[0], L"id"), L"first");
    SetEnvironmentVariableW(L"VELMORAK_CODEMETER_PROGRAM_FAIL", nullptr);
    ASSERT_EQ(devices[1]->StorePassword(Password(L"id", L"second")), RESULT_SUCCESS);
    EXPECT_EQ(Read(devices[0], L"id"), L"second");
    EXPECT_EQ(ItemRecords(ReadFileBytes(StickFile(128, 10))).size(), 1u);
    TArray<TStrW> ids;
    (void)GetCodemeterKeyDevice()->EnumPasswords(ids);
    EXPECT_EQ(ids.GetCount(), 1);
}

// What the stick cannot decrypt is no password: an error, not the stored bytes.
TEST_F(CodeMeterKeyDevice, ADecryptionFailureIsAnError)
{
    ASSERT_EQ(PlugAndList({{128, 3}}).size(), 1u);
    CCodemeterKeyDevice* stick = GetCodemeterKeyDevice();
    ASSERT_EQ(stick->StorePassword(Password(L"id", L"secret")), RESULT_SUCCESS);
    SetEnvironmentVariableW(L"VELMORAK_CODEMETER_CRYPT_FAIL", L"1");
    int result = 0;
    EXPECT_EQ(Read(stick, L"id", &result), L"unchanged");
    EXPECT_EQ(result, RESULT_ENCRYPTION_ERROR);
}

TEST_F(CodeMeterKeyDevice, ARuntimeOlderThanVersionTwoIsNotUsed)
{
    Plug(128, 3);
    SetEnvironmentVariableW(L"VELMORAK_CODEMETER_VERSION", L"01FF0000");
    EXPECT_EQ(CreateCodemeterKeyDevice(), nullptr);
    EXPECT_TRUE(List().empty());
    SetEnvironmentVariableW(L"VELMORAK_CODEMETER_VERSION", L"02000000");
    EXPECT_TRUE(CreateCodemeterKeyDevice());
}

// The runtime's event codes become insert and remove events of the main device; unloading ends
// the event thread that waits in the runtime.
TEST_F(CodeMeterKeyDevice, RuntimeEventsBecomeInsertAndRemoveEvents)
{
    CCodemeterKeyDevice* device = CreateCodemeterKeyDevice();
    ASSERT_TRUE(device);
    Plug(128, 9);
    Signal(CodeMeter::EVENT_INSERTED);
    EXPECT_EQ(List().size(), 1u);
    Unplug(128, 9);
    Signal(CodeMeter::EVENT_REMOVED);
    EXPECT_TRUE(List().empty());
}
