// CCodemeterKeyDevice: a CodeMeter stick that keeps the passwords as named entries in the data
// records of the program's product item, encrypted by the stick itself. The main device stands
// for the first stick and owns the link to the runtime (CCodemeterRuntime) and the thread that
// reports insertions and removals; each further stick is a sub-device that shares the link. The
// runtime (wibucm32.dll) is not part of the program: without it the stick kind is not offered.
#pragma once
#include "core/system/KernelHandle.h"
#include "core/threads/CriticalSection.h"
#include "core/threads/Thread.h"
#include "passwords/keydevices/CodeMeterApi.h"
#include "passwords/keydevices/KeyDevice.h"
#include "passwords/keydevices/TokenEventSender.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Velmorak {

class IKeyDeviceSource;

struct CodemeterBox {
    uint16_t mask = 0;
    uint32_t serial = 0;
};

// One password on a stick: name and data as stored (the data encrypted once on the stick).
struct CodemeterEntry {
    std::vector<uint8_t> name;
    std::vector<uint8_t> data;
    int encrypted = 0;
    CodemeterBox box;
    ~CodemeterEntry();
};

// The stick data keep lengths and the entry count in one byte each.
constexpr size_t CODEMETER_MAXIMUM_FIELD = 255;
constexpr size_t CODEMETER_MAXIMUM_ENTRIES = 255;
// A rescan collects at most this much of one stick's data (count bytes and every entry's name and
// data with their length bytes): a store that would pass it is refused.
constexpr size_t CODEMETER_MAXIMUM_DATA = 32768;
// The program's product item and the code its data are encrypted with: the same in every run and
// build.
constexpr uint32_t CODEMETER_ITEM_CODE = 0x00564B51;
constexpr uint32_t CODEMETER_CRYPT_CODE = 0x51A7C3E9;

// The link to the runtime, with its own result scale: 1 is success.
class CCodemeterRuntime {
public:
    enum : int {
        CM_OK = 1,
        CM_MISSING = 2,
        CM_NOT_LOADED = 3,
        CM_LOCK_FAILED = 4,
        CM_TOO_OLD = 5,
        CM_LIST_FAILED = 6,
        CM_BUFFER_TOO_SMALL = 7,
        CM_WRITE_FAILED = 8,
        CM_NO_ENTRY = 9,
        CM_BAD_INDEX = 10,
        CM_RESCAN_FAILED = 12,
        CM_ENCRYPT_FAILED = 13,
        CM_DECRYPT_FAILED = 14,
        CM_ENTRY_EXISTS = 15,
        CM_TOO_MANY = 16,
        // the stick's data would pass what a rescan reads back (CODEMETER_MAXIMUM_DATA)
        CM_FULL = 17,
        // written, but what the stick gives back is not what was written
        CM_NOT_READ_BACK = 18,
    };

    CCodemeterRuntime();
    ~CCodemeterRuntime();
    CCodemeterRuntime(const CCodemeterRuntime&) = delete;
    CCodemeterRuntime& operator=(const CCodemeterRuntime&) = delete;

    // CM_OK when loaded (also when it was already).
    [[nodiscard]] int Load();
    void Unload();
    bool IsLoaded() const { return m_loaded != 0; }

    // Puts the entry on the given stick, replacing one of the same name wherever it lies; the old
    // entry goes only once the new one is written.
    [[nodiscard]] int StoreEntry(const CodemeterBox& box, const std::vector<uint8_t>& name, const std::vector<uint8_t>& data);
    [[nodiscard]] int RemoveEntry(const std::vector<uint8_t>& name);
    // The decrypted data.
    [[nodiscard]] int ReadEntry(const std::vector<uint8_t>& name, std::vector<uint8_t>& data);
    [[nodiscard]] int FindEntry(const std::vector<uint8_t>& name);
    [[nodiscard]] int GetEntryNames(std::vector<std::vector<uint8_t>>& names);
    [[nodiscard]] int GetBoxes(std::vector<CodemeterBox>& boxes);

    // Waits up to the time for the event thread's next event: its code, 0 once the runtime
    // reported none any more, -1 when nothing came.
    [[nodiscard]] int WaitEvent(DWORD milliseconds);

private:
    struct Calls;
    using CLock = CCriticalSectionLock;
    [[nodiscard]] int CheckVersion();
    [[nodiscard]] int RescanSticks();
    [[nodiscard]] int ProgramStick(const CodemeterBox& box);
    size_t StickDataSize(const CodemeterBox& box) const;
    // CM_OK when a rescan gives back exactly the entries expected (in any order).
    [[nodiscard]] int CheckReadBack(const std::vector<CodemeterEntry>& expected);
    [[nodiscard]] int ProgramLocked(const CodemeterBox& box, bool create);
    [[nodiscard]] int Encrypt(Velmorak::CodeMeter::HCmEntry handle, CodemeterEntry& entry);
    void Access(uint8_t* record, uint32_t control, uint32_t item, const CodemeterBox& box);
    static DWORD WINAPI EventThreadProc(void* self);
    void EventLoop();
    void StopEventThread();

    std::atomic<int> m_loaded{0};
    HMODULE m_library = nullptr;
    Calls* m_calls = nullptr;
    CRITICAL_SECTION m_data;
    CRITICAL_SECTION m_park;
    CKernelHandle m_eventThread;
    CKernelHandle m_eventReady;
    std::atomic<int> m_stopEvents{0};
    bool m_parked = false;
    std::atomic<int> m_lastEvent{0};
    std::atomic<int> m_eventsEnded{0};
    std::vector<CodemeterEntry> m_entries;
    std::vector<CodemeterBox> m_boxes;
};

class CCodemeterKeyDevice : public IKeyDevice2, public CTokenEventSender, public CThread<CCodemeterKeyDevice> {
public:
    // The main device: owns the runtime and the sub-devices.
    CCodemeterKeyDevice();
    ~CCodemeterKeyDevice() override;

    TStrW GetName() override;
    [[nodiscard]] int IsPresent() override;
    [[nodiscard]] int StorePassword(const CPassword& password) override;
    [[nodiscard]] int ReadPassword(CPassword& password) override;
    [[nodiscard]] int GetDeviceClass() override { return 0; }
    [[nodiscard]] int GetMediaKind() override { return KEYDEVICE_MEDIA_CODEMETER; }
    [[nodiscard]] int Lock(const CPassword&) override;
    [[nodiscard]] int Unlock() override;
    [[nodiscard]] int EnumPasswords(TArray<TStrW>& ids) override;
    [[nodiscard]] int DeletePassword(const wchar_t* id) override;
    [[nodiscard]] int IsWriteProtected() override;
    TStrW GetDisplayPath() override { return TStrW(); }

    // Takes the sticks from the runtime: the first is this device's, the others sub-devices.
    void RefreshBoxes();
    const CodemeterBox& GetBox() const { return m_box; }
    // The further sticks seen so far, present or not (main device).
    const std::vector<std::unique_ptr<CCodemeterKeyDevice>>& SubDevices() const { return m_subDevices; }
    CCodemeterRuntime& Runtime() { return *m_runtime; }
    // Turns the runtime's events into insert and remove events (main device).
    void ThreadMain();

private:
    CCodemeterKeyDevice(CCodemeterRuntime* runtime, const CodemeterBox& box);

    CCodemeterRuntime* m_runtime;
    bool m_owner;
    std::atomic<int> m_present{0};
    CodemeterBox m_box;
    std::vector<std::unique_ptr<CCodemeterKeyDevice>> m_subDevices;
    CKernelHandle m_quit;
};

// The process's main stick device, made on first use.
CCodemeterKeyDevice* GetCodemeterKeyDevice();
// The main device when the runtime loads; otherwise it is destroyed and null returned.
CCodemeterKeyDevice* CreateCodemeterKeyDevice();
// Appends the present sticks: the main device, then the sub-devices. 0.
[[nodiscard]] int EnumCodemeterKeyDevices(TArray<IKeyDevice*, IKeyDevice*>& devices);
// The sticks as a source of the product's key devices; null without a usable runtime. The
// caller deletes it, which destroys the devices.
IKeyDeviceSource* CreateCodemeterKeyDeviceSource();
void ReleaseCodemeterKeyDevices();

} // namespace Velmorak
