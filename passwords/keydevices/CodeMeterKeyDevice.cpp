#include "passwords/keydevices/CodeMeterKeyDevice.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/text/TextConversion.h"
#include "crypto/keys/Password.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include "passwords/keydevices/KeyDeviceRuntime.h"
#include <algorithm>
#include <cstring>

namespace Velmorak {

using namespace CodeMeter;

namespace {

CCodemeterKeyDevice* g_main = nullptr;


void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool SameBox(const CodemeterBox& a, const CodemeterBox& b)
{
    return a.mask == b.mask && a.serial == b.serial;
}

std::vector<uint8_t> Utf8Bytes(const TStrW& text)
{
    TStrA utf8 = text.ToUTF8();
    std::vector<uint8_t> bytes(utf8.IsEmpty() ? nullptr : reinterpret_cast<const uint8_t*>(utf8.GetBuffer()),
                               utf8.IsEmpty() ? nullptr : reinterpret_cast<const uint8_t*>(utf8.GetBuffer()) + utf8.GetLength());
    utf8.Empty();
    return bytes;
}

// UTF-8 when it is valid, else ANSI.
TStrW DecodeBytes(const std::vector<uint8_t>& bytes)
{
    CWipedBuffer<char> text(bytes.size() + 1);
    if (!text.Get())
        return TStrW();
    if (!bytes.empty())
        memcpy(text.Get(), bytes.data(), bytes.size());
    return DecodeNarrowText(text.Get());
}

void Wipe(std::vector<uint8_t>& bytes)
{
    if (!bytes.empty())
        SecureZeroMemory(bytes.data(), bytes.size());
}

} // namespace

CodemeterEntry::~CodemeterEntry()
{
    Wipe(data);
}

// The runtime's calls, resolved by name; all must be there.
struct CCodemeterRuntime::Calls {
    CmAccessFn CmAccess;
    CmReleaseFn CmRelease;
    CmGetInfoFn CmGetInfo;
    CmGetVersionFn CmGetVersion;
    CmGetBoxesFn CmGetBoxes;
    CmCryptFn CmCrypt;
    CmProgramFn CmProgram;
    CmCreateSequenceFn CmCreateSequence;
    CmGetLastErrorCodeFn CmGetLastErrorCode;
    CmGetLastErrorTextFn CmGetLastErrorText;
    CmCreateProductItemOptionFn CmCreateProductItemOption;
    CmCheckEventsFn CmCheckEvents;
};

CCodemeterRuntime::CCodemeterRuntime()
{
    InitializeCriticalSection(&m_data);
    InitializeCriticalSection(&m_park);
    m_eventReady.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
}

CCodemeterRuntime::~CCodemeterRuntime()
{
    Unload();
    DeleteCriticalSection(&m_park);
    DeleteCriticalSection(&m_data);
}

int CCodemeterRuntime::Load()
{
    if (m_loaded)
        return CM_OK;
    m_library = LoadKeyDeviceRuntime(L"wibucm32.dll");
    static const char* const names[] = {"CmAccess",         "CmRelease",          "CmGetInfo",
                                        "CmGetVersion",     "CmGetBoxes",         "CmCrypt",
                                        "CmProgram",        "CmCreateSequence",   "CmGetLastErrorCode",
                                        "CmGetLastErrorText", "CmCreateProductItemOption", "CmCheckEvents"};
    static_assert(sizeof(Calls) == sizeof(names) / sizeof(names[0]) * sizeof(FARPROC), "one pointer per call");
    FARPROC resolved[sizeof(names) / sizeof(names[0])] = {};
    for (size_t i = 0; m_library && i < sizeof(names) / sizeof(names[0]); ++i)
        resolved[i] = GetProcAddress(m_library, names[i]);
    for (FARPROC call : resolved)
        if (!call) {
            Unload();
            return CM_MISSING;
        }
    m_calls = new Calls;
    memcpy(static_cast<void*>(m_calls), resolved, sizeof(resolved));
    int result = CheckVersion();
    if (result == CM_OK) {
        CLock lock(m_data);
        result = RescanSticks();
    }
    if (result != CM_OK) {
        Unload();
        return result;
    }
    m_stopEvents = 0;
    m_eventsEnded = 0;
    m_eventThread.Reset(CreateThread(nullptr, 0, EventThreadProc, this, 0, nullptr));
    m_loaded = 1;
    return CM_OK;
}

// The event thread blocks in the runtime's event call, where it holds none of this object's
// locks. It is ended by termination only while it is parked there, and the park lock is held
// for the decision, so it can never be ended inside a rescan with the data lock held; a thread
// that is rescanning is waited for instead, and it sees the stop request before it parks again.
void CCodemeterRuntime::StopEventThread()
{
    if (!m_eventThread)
        return;
    m_stopEvents = 1;
    {
        CLock park(m_park);
        if (m_parked) {
            TerminateThread(m_eventThread.Get(), 0);
            WaitForSingleObject(m_eventThread.Get(), INFINITE);
        }
    }
    WaitForSingleObject(m_eventThread.Get(), INFINITE);
    m_eventThread.Reset();
}

void CCodemeterRuntime::Unload()
{
    StopEventThread();
    m_loaded = 0;
    delete m_calls;
    m_calls = nullptr;
    if (m_library) {
        FreeLibrary(m_library);  // found by LoadKeyDeviceRuntime's own search, which CLibrary does not make
        m_library = nullptr;
    }
    CLock lock(m_data);
    m_entries.clear();
    m_boxes.clear();
}

DWORD WINAPI CCodemeterRuntime::EventThreadProc(void* self)
{
    static_cast<CCodemeterRuntime*>(self)->EventLoop();
    return 0;
}

void CCodemeterRuntime::EventLoop()
{
    for (;;) {
        {
            CLock park(m_park);
            if (m_stopEvents)
                return;
            m_parked = true;
        }
        const int event = m_calls->CmCheckEvents(EVENT_MASK);
        {
            CLock park(m_park);
            m_parked = false;
        }
        if (m_stopEvents)
            return;
        if (event == 0) {
            m_eventsEnded = 1;
            SetEvent(m_eventReady.Get());
            return;
        }
        {
            CLock lock(m_data);
            (void)RescanSticks();   // a failed rescan leaves the lists empty until the next event
        }
        m_lastEvent = event;
        SetEvent(m_eventReady.Get());
    }
}

int CCodemeterRuntime::WaitEvent(DWORD milliseconds)
{
    if (WaitForSingleObject(m_eventReady.Get(), milliseconds) != WAIT_OBJECT_0)
        return m_eventsEnded ? 0 : -1;
    return m_eventsEnded ? 0 : m_lastEvent.exchange(0);
}

int CCodemeterRuntime::CheckVersion()
{
    return m_calls->CmGetVersion(nullptr) < MINIMUM_VERSION ? CM_TOO_OLD : CM_OK;
}

void CCodemeterRuntime::Access(uint8_t* record, uint32_t control, uint32_t item, const CodemeterBox& box)
{
    memset(record, 0, ACCESS_RECORD_SIZE);
    Put32(record + ACCESS_CONTROL, control);
    Put32(record + ACCESS_ITEM, item);
    Put16(record + ACCESS_BOX_MASK, box.mask);
    Put32(record + ACCESS_BOX_SERIAL, box.serial);
}

// Stick data: byte 0 is 0, byte 1 the count, then per entry its name and data, each with a
// length byte.
int CCodemeterRuntime::RescanSticks()
{
    m_entries.clear();
    m_boxes.clear();
    uint8_t access[ACCESS_RECORD_SIZE];
    Access(access, ACCESS_LIST_STICKS, 0, CodemeterBox());
    HCmEntry list = m_calls->CmAccess(0, access);
    if (!list)
        return CM_LIST_FAILED;
    const int count = m_calls->CmGetBoxes(list, 0, nullptr, 0);
    if (count <= 0) {
        const int error = m_calls->CmGetLastErrorCode();
        (void)m_calls->CmRelease(list);  // a handle the runtime will not free is the runtime's loss
        return error == ERROR_NO_STICK ? CM_OK : CM_LIST_FAILED;
    }
    std::vector<uint8_t> records(size_t(count) * BOX_RECORD_SIZE);
    const int fetched = m_calls->CmGetBoxes(list, 0, records.data(), DWORD(count));
    (void)m_calls->CmRelease(list);  // see above
    if (fetched < 1)
        return CM_LIST_FAILED;
    for (int i = 0; i < fetched && i < count; ++i) {
        CodemeterBox box;
        box.mask = Get16(&records[size_t(i) * BOX_RECORD_SIZE + BOX_MASK]);
        box.serial = Get32(&records[size_t(i) * BOX_RECORD_SIZE + BOX_SERIAL]);
        m_boxes.push_back(box);
    }
    for (const CodemeterBox& box : m_boxes) {
        Access(access, ACCESS_READ_ITEM, CODEMETER_ITEM_CODE, box);
        HCmEntry stick = m_calls->CmAccess(0, access);
        if (!stick)
            continue;   // a stick without the program's item holds no entries
        const int size = m_calls->CmGetInfo(stick, INFO_DATA_RECORDS, nullptr, 0);
        std::vector<uint8_t> data;
        if (size > 0) {
            std::vector<uint8_t> info(static_cast<size_t>(size));
            const int filled = m_calls->CmGetInfo(stick, INFO_DATA_RECORDS, info.data(), DWORD(size));
            for (size_t at = 0; filled > 0 && at + DATA_RECORD_SIZE <= size_t(filled); at += DATA_RECORD_SIZE) {
                if (!(Get32(&info[at + DATA_RECORD_FLAGS]) & DATA_RECORD_BIT))
                    continue;
                size_t length = Get32(&info[at + DATA_RECORD_LENGTH]);
                length = std::min(length, size_t(DATA_RECORD_SIZE - DATA_RECORD_DATA));
                length = std::min(length, CODEMETER_MAXIMUM_DATA - data.size());
                data.insert(data.end(), info.begin() + long(at + DATA_RECORD_DATA),
                            info.begin() + long(at + DATA_RECORD_DATA + length));
            }
            Wipe(info);
        }
        (void)m_calls->CmRelease(stick);  // a handle the runtime will not free is the runtime's loss
        if (data.size() < 2 || data[0] != 0)
            continue;
        const size_t entries = data[1];
        size_t at = 2;
        for (size_t i = 0; i < entries; ++i) {
            // every length is checked against what remains: a damaged stick yields what is whole
            if (at >= data.size() || at + 1 + data[at] >= data.size())
                break;
            CodemeterEntry entry;
            entry.name.assign(data.begin() + long(at + 1), data.begin() + long(at + 1 + data[at]));
            at += 1 + data[at];
            if (at + 1 + data[at] > data.size())
                break;
            entry.data.assign(data.begin() + long(at + 1), data.begin() + long(at + 1 + data[at]));
            at += 1 + data[at];
            entry.encrypted = 1;
            entry.box = box;
            m_entries.push_back(std::move(entry));
        }
        Wipe(data);
    }
    return CM_OK;
}

int CCodemeterRuntime::Encrypt(HCmEntry handle, CodemeterEntry& entry)
{
    uint8_t control[CRYPT_RECORD_SIZE] = {};
    Put32(control + CRYPT_CONTROL, 0x20001);
    Put32(control + CRYPT_CODE, CODEMETER_CRYPT_CODE);
    Put32(control + CRYPT_FLAGS, 0x20000000);
    if (!m_calls->CmCrypt(handle, CRYPT_ENCRYPT, control, entry.data.empty() ? nullptr : entry.data.data(),
                          DWORD(entry.data.size())))
        return CM_ENCRYPT_FAILED;
    entry.encrypted = 1;
    return CM_OK;
}

int CCodemeterRuntime::ProgramStick(const CodemeterBox& box)
{
    uint8_t access[ACCESS_RECORD_SIZE];
    Access(access, ACCESS_PROGRAM, CODEMETER_ITEM_CODE, box);
    if (HCmEntry handle = m_calls->CmAccess(0, access)) {
        (void)m_calls->CmRelease(handle);  // a handle the runtime will not free is the runtime's loss
        const int updated = ProgramLocked(box, false);
        return updated == CM_OK || updated == CM_TOO_MANY || updated == CM_FULL || updated == CM_ENCRYPT_FAILED
                   ? updated
                   : CM_WRITE_FAILED;
    }
    if (m_calls->CmGetLastErrorCode() != ERROR_NO_ITEM)
        return CM_WRITE_FAILED;
    // the stick has no item of the program yet: it is made, and then written as any other
    const int created = ProgramLocked(box, true);
    return created == CM_OK ? ProgramLocked(box, false) : created;
}

// One programming pass with the data lock held: the item (made in create mode), then the stick's
// entries in chunks over its data records.
int CCodemeterRuntime::ProgramLocked(const CodemeterBox& box, bool create)
{
    uint8_t access[ACCESS_RECORD_SIZE];
    Access(access, ACCESS_PROGRAM, create ? 0 : CODEMETER_ITEM_CODE, box);
    HCmEntry handle = m_calls->CmAccess(0, access);
    if (!handle)
        return CM_WRITE_FAILED;
    struct CRelease {
        Calls* calls;
        HCmEntry handle;
        ~CRelease() { (void)calls->CmRelease(handle); }  // a handle the runtime will not free is the runtime's loss
    } release{m_calls, handle};
    uint8_t boxRecord[BOX_RECORD_SIZE] = {};
    uint8_t state[PROGRAM_STATE_SIZE] = {};
    if (m_calls->CmGetInfo(handle, INFO_BOX, boxRecord, BOX_RECORD_SIZE) != int(BOX_RECORD_SIZE) ||
        !m_calls->CmGetInfo(handle, INFO_PROGRAM_STATE, state, PROGRAM_STATE_SIZE))
        return CM_WRITE_FAILED;
    std::vector<uint8_t> sequence(SEQUENCE_BUFFER_SIZE);
    Put16(&sequence[0], Get16(state));
    Put16(&sequence[2], create ? 0 : Get16(state + 2));
    uint8_t header[SEQUENCE_HEADER_SIZE] = {};
    Put32(header + 4, Get32(state + 4));
    memcpy(header + 8, boxRecord, BOX_RECORD_SIZE);
    Put32(header + 8 + BOX_RECORD_SIZE, Get32(state + 8));
    Put32(header + 12 + BOX_RECORD_SIZE, CODEMETER_ITEM_CODE);
    uint8_t item[ITEM_RECORD_SIZE] = {};
    Put32(item, 7);
    Put16(item + 4, Get16(&sequence[0]));
    Put16(item + 6, Get16(&sequence[2]));
    Put32(item + 8, CODEMETER_ITEM_CODE);
    if (!m_calls->CmCreateProductItemOption(handle, create ? OPTION_ADD : OPTION_UPDATE, item, ITEM_RECORD_SIZE))
        return CM_WRITE_FAILED;
    size_t existing = 0;
    if (create) {
        uint8_t text[TEXT_RECORD_SIZE] = {};
        const wchar_t name[] = L"Velmorak";
        Put16(text, 8);
        for (int i = 0; i < 8; ++i)
            Put16(text + 2 + 2 * i, uint16_t(name[i]));
        uint8_t quantity[QUANTITY_RECORD_SIZE] = {};
        Put16(quantity + 2, 32);
        if (!m_calls->CmCreateProductItemOption(handle, OPTION_TEXT, text, TEXT_RECORD_SIZE) ||
            !m_calls->CmCreateProductItemOption(handle, OPTION_QUANTITY, quantity, QUANTITY_RECORD_SIZE))
            return CM_WRITE_FAILED;
    } else {
        const int size = m_calls->CmGetInfo(handle, INFO_DATA_RECORDS, nullptr, 0);
        std::vector<uint8_t> info(size > 0 ? size_t(size) : 0);
        const int filled = size > 0 ? m_calls->CmGetInfo(handle, INFO_DATA_RECORDS, info.data(), DWORD(size)) : 0;
        for (size_t at = 0; filled > 0 && at + DATA_RECORD_SIZE <= size_t(filled); at += DATA_RECORD_SIZE)
            existing += (Get32(&info[at + DATA_RECORD_FLAGS]) & 0x7FF) == DATA_RECORD_BIT ? 1 : 0;
        Wipe(info);
    }
    // the stick's entries, the last of the list first
    std::vector<uint8_t> data = {0, 0};
    size_t count = 0;
    for (size_t i = m_entries.size(); i-- > 0;) {
        CodemeterEntry& entry = m_entries[i];
        if (!SameBox(entry.box, box))
            continue;
        if (!entry.encrypted && Encrypt(handle, entry) != CM_OK)
            return CM_ENCRYPT_FAILED;
        if (entry.name.size() > CODEMETER_MAXIMUM_FIELD || entry.data.size() > CODEMETER_MAXIMUM_FIELD ||
            ++count > CODEMETER_MAXIMUM_ENTRIES)
            return CM_TOO_MANY;
        data.push_back(uint8_t(entry.name.size()));
        data.insert(data.end(), entry.name.begin(), entry.name.end());
        data.push_back(uint8_t(entry.data.size()));
        data.insert(data.end(), entry.data.begin(), entry.data.end());
    }
    data[1] = uint8_t(count);
    if (data.size() > CODEMETER_MAXIMUM_DATA) {
        Wipe(data);
        return CM_FULL;
    }
    size_t written = 0;
    for (size_t index = 0; written < data.size() || index < existing; ++index) {
        uint8_t chunk[CHUNK_RECORD_SIZE] = {};
        const size_t length = std::min(data.size() - written, size_t(CHUNK_DATA));
        DWORD option = (length ? (index < existing ? OPTION_UPDATE : OPTION_ADD) : OPTION_DELETE) | OPTION_DATA;
        if (length && written + length == data.size() && index + 1 >= existing)
            option |= OPTION_LAST;
        Put16(chunk, uint16_t(index));
        Put16(chunk + 2, uint16_t(length));
        if (length)
            memcpy(chunk + 4, &data[written], length);
        written += length;
        if (!m_calls->CmCreateProductItemOption(handle, option, chunk, CHUNK_RECORD_SIZE))
            return CM_WRITE_FAILED;
    }
    Wipe(data);
    const DWORD mode = create ? MODE_CREATE : MODE_UPDATE;
    const int length = m_calls->CmCreateSequence(handle, mode, header, sequence.data(), SEQUENCE_BUFFER_SIZE);
    if (length <= 0 || !m_calls->CmProgram(handle, mode, sequence.data(), DWORD(length)))
        return CM_WRITE_FAILED;
    return CM_OK;
}

size_t CCodemeterRuntime::StickDataSize(const CodemeterBox& box) const
{
    size_t size = 2;
    for (const CodemeterEntry& entry : m_entries)
        if (SameBox(entry.box, box))
            size += 2 + entry.name.size() + entry.data.size();
    return size;
}

int CCodemeterRuntime::CheckReadBack(const std::vector<CodemeterEntry>& expected)
{
    if (RescanSticks() != CM_OK)
        return CM_RESCAN_FAILED;
    if (m_entries.size() != expected.size())
        return CM_NOT_READ_BACK;
    for (const CodemeterEntry& want : expected) {
        bool found = false;
        for (const CodemeterEntry& have : m_entries)
            found = found || (have.name == want.name && have.data == want.data && SameBox(have.box, want.box));
        if (!found)
            return CM_NOT_READ_BACK;
    }
    return CM_OK;
}

int CCodemeterRuntime::StoreEntry(const CodemeterBox& box, const std::vector<uint8_t>& name,
                                  const std::vector<uint8_t>& data)
{
    if (!m_loaded)
        return CM_NOT_LOADED;
    CLock lock(m_data);
    if (RescanSticks() != CM_OK)
        return CM_RESCAN_FAILED;
    CodemeterEntry entry;
    entry.name = name;
    entry.data = data;
    entry.box = box;
    // The new entry is written first; the old one of the same name leaves its stick only after
    // that, so a failed write keeps the identifier's password where it was.
    CodemeterBox oldBox;
    bool moved = false;
    size_t index = m_entries.size();
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name)
            index = i;
    if (index < m_entries.size() && SameBox(m_entries[index].box, box)) {
        m_entries[index] = entry;
    } else {
        if (index < m_entries.size()) {
            oldBox = m_entries[index].box;
            moved = true;
            m_entries[index].box = CodemeterBox();   // kept out of the new stick's data for now
        }
        m_entries.push_back(entry);
    }
    // Data past what a rescan reads would come back cut, and with it an earlier password: such a
    // store is refused before anything is written, and the lists are the stick's again.
    if (StickDataSize(box) > CODEMETER_MAXIMUM_DATA)
        return RescanSticks() == CM_OK ? CM_FULL : CM_RESCAN_FAILED;
    int programmed = ProgramStick(box);
    if (programmed == CM_OK && moved) {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].name == name && m_entries[i].box.serial == 0 && m_entries[i].box.mask == 0) {
                m_entries.erase(m_entries.begin() + long(i));
                break;
            }
        programmed = ProgramStick(oldBox);
    }
    if (programmed != CM_OK)
        return RescanSticks() == CM_OK ? programmed : CM_RESCAN_FAILED;
    // what was written (the entries are encrypted in place as they go out) must come back whole
    const std::vector<CodemeterEntry> expected = m_entries;
    return CheckReadBack(expected);
}

int CCodemeterRuntime::RemoveEntry(const std::vector<uint8_t>& name)
{
    if (!m_loaded)
        return CM_NOT_LOADED;
    CLock lock(m_data);
    if (RescanSticks() != CM_OK)
        return CM_RESCAN_FAILED;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name != name)
            continue;
        const CodemeterBox box = m_entries[i].box;
        m_entries.erase(m_entries.begin() + long(i));
        if (ProgramStick(box) != CM_OK)
            return RescanSticks() == CM_OK ? CM_WRITE_FAILED : CM_RESCAN_FAILED;
        const std::vector<CodemeterEntry> expected = m_entries;
        const int readBack = CheckReadBack(expected);
        return readBack == CM_NOT_READ_BACK ? CM_WRITE_FAILED : readBack;
    }
    return CM_NO_ENTRY;
}

int CCodemeterRuntime::ReadEntry(const std::vector<uint8_t>& name, std::vector<uint8_t>& data)
{
    if (!m_loaded)
        return CM_NOT_LOADED;
    CLock lock(m_data);
    for (const CodemeterEntry& entry : m_entries) {
        if (entry.name != name)
            continue;
        data = entry.data;
        uint8_t access[ACCESS_RECORD_SIZE];
        Access(access, ACCESS_DECRYPT, CODEMETER_ITEM_CODE, entry.box);
        HCmEntry handle = m_calls->CmAccess(0, access);
        uint8_t control[CRYPT_RECORD_SIZE] = {};
        Put32(control + CRYPT_CONTROL, 1);
        Put32(control + CRYPT_CODE, CODEMETER_CRYPT_CODE);
        Put32(control + CRYPT_FLAGS, 0x20000000);
        const bool decrypted = handle && m_calls->CmCrypt(handle, CRYPT_DECRYPT, control,
                                                          data.empty() ? nullptr : data.data(), DWORD(data.size()));
        if (handle)
            (void)m_calls->CmRelease(handle);  // a handle the runtime will not free is the runtime's loss
        if (decrypted)
            return CM_OK;
        // what is still encrypted is no password
        Wipe(data);
        data.clear();
        return CM_DECRYPT_FAILED;
    }
    return CM_NO_ENTRY;
}

int CCodemeterRuntime::FindEntry(const std::vector<uint8_t>& name)
{
    if (!m_loaded)
        return CM_NOT_LOADED;
    CLock lock(m_data);
    for (const CodemeterEntry& entry : m_entries)
        if (entry.name == name)
            return CM_OK;
    return CM_NO_ENTRY;
}

int CCodemeterRuntime::GetEntryNames(std::vector<std::vector<uint8_t>>& names)
{
    if (!m_loaded)
        return CM_NOT_LOADED;
    CLock lock(m_data);
    for (const CodemeterEntry& entry : m_entries)
        names.push_back(entry.name);
    return CM_OK;
}

int CCodemeterRuntime::GetBoxes(std::vector<CodemeterBox>& boxes)
{
    if (!m_loaded)
        return CM_NOT_LOADED;
    CLock lock(m_data);
    boxes = m_boxes;
    return CM_OK;
}

CCodemeterKeyDevice::CCodemeterKeyDevice() : m_runtime(new CCodemeterRuntime()), m_owner(true)
{
    m_quit.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    RefreshBoxes();
    (void)Start(THREAD_PRIORITY_NORMAL);   // without the watcher the sticks only never report events
}

CCodemeterKeyDevice::CCodemeterKeyDevice(CCodemeterRuntime* runtime, const CodemeterBox& box)
    : m_runtime(runtime), m_owner(false), m_box(box)
{
    m_present = 1;
}

CCodemeterKeyDevice::~CCodemeterKeyDevice()
{
    if (!m_owner)
        return;
    if (g_main == this)
        g_main = nullptr;
    SetEvent(m_quit.Get());
    (void)Stop(3000, 0);   // the watcher waits in slices and sees the request within one
    m_subDevices.clear();
    delete m_runtime;
}

TStrW CCodemeterKeyDevice::GetName()
{
    wchar_t name[64] = {};
    _snwprintf(name, 63, L"CM-Stick %d-%d", int(m_box.mask), int(m_box.serial));
    return TStrW(name);
}

int CCodemeterKeyDevice::IsPresent()
{
    return m_runtime->IsLoaded() && m_present ? 1 : 0;
}

int CCodemeterKeyDevice::StorePassword(const CPassword& password)
{
    if (!m_runtime->IsLoaded())
        return RESULT_OBJECT_NOT_INIT;
    // a length byte holds the name and the data on the stick: longer ones are refused, not cut
    std::vector<uint8_t> name = Utf8Bytes(password.GetID());
    if (name.size() > CODEMETER_MAXIMUM_FIELD)
        return RESULT_PASSWORD_ID_MISMATCH;
    std::vector<uint8_t> data = Utf8Bytes(password.GetPassword());
    const int tooLong = data.size() > CODEMETER_MAXIMUM_FIELD;
    if (tooLong || m_box.serial == 0) {
        Wipe(data);
        return tooLong ? RESULT_PASSWORD_TOOLONG : RESULT_ERROR;
    }
    const int stored = m_runtime->StoreEntry(m_box, name, data);
    Wipe(data);
    switch (stored) {
    case CCodemeterRuntime::CM_OK:
        return RESULT_SUCCESS;
    case CCodemeterRuntime::CM_FULL:
    case CCodemeterRuntime::CM_NOT_READ_BACK:
        return RESULT_DEVICE_ERROR;   // the stick cannot hold it whole; nothing earlier is lost
    default:
        return RESULT_ERROR;
    }
}

int CCodemeterKeyDevice::ReadPassword(CPassword& password)
{
    if (!m_runtime->IsLoaded())
        return RESULT_OBJECT_NOT_INIT;
    std::vector<uint8_t> name = Utf8Bytes(password.GetID());
    if (m_runtime->FindEntry(name) != CCodemeterRuntime::CM_OK)
        return RESULT_PASSWORD_ID_MISMATCH;
    std::vector<uint8_t> data;
    const int read = m_runtime->ReadEntry(name, data);
    if (read != CCodemeterRuntime::CM_OK)
        return read == CCodemeterRuntime::CM_DECRYPT_FAILED ? RESULT_ENCRYPTION_ERROR : RESULT_PASSWORD_ID_MISMATCH;
    password.SetPassword(DecodeBytes(data));
    Wipe(data);
    return RESULT_SUCCESS;
}

int CCodemeterKeyDevice::Lock(const CPassword&)
{
    return RESULT_NOT_IMPLEMENTED;
}

int CCodemeterKeyDevice::Unlock()
{
    return RESULT_NOT_IMPLEMENTED;
}

int CCodemeterKeyDevice::EnumPasswords(TArray<TStrW>& ids)
{
    if (!m_runtime->IsLoaded())
        return RESULT_OBJECT_NOT_INIT;
    std::vector<std::vector<uint8_t>> names;
    if (m_runtime->GetEntryNames(names) == CCodemeterRuntime::CM_OK)
        for (const std::vector<uint8_t>& name : names)
            ids.Add(DecodeBytes(name));
    // the sticks' listing answers as it always has: the names of every attached stick, and 55
    return RESULT_NOT_IMPLEMENTED;
}

int CCodemeterKeyDevice::DeletePassword(const wchar_t* id)
{
    if (!m_runtime->IsLoaded())
        return RESULT_OBJECT_NOT_INIT;
    std::vector<uint8_t> name = Utf8Bytes(TStrW(id ? id : L""));
    if (name.size() > CODEMETER_MAXIMUM_FIELD)
        return RESULT_PASSWORD_ID_MISMATCH;
    return m_runtime->RemoveEntry(name) == CCodemeterRuntime::CM_OK ? RESULT_SUCCESS : RESULT_ITEM_NOTFOUND;
}

int CCodemeterKeyDevice::IsWriteProtected()
{
    return m_runtime->IsLoaded() ? 0 : RESULT_OBJECT_NOT_INIT;
}

void CCodemeterKeyDevice::RefreshBoxes()
{
    std::vector<CodemeterBox> boxes;
    if (!m_owner || m_runtime->GetBoxes(boxes) != CCodemeterRuntime::CM_OK)
        return;
    m_box = boxes.empty() ? CodemeterBox() : boxes[0];
    m_present = boxes.empty() ? 0 : 1;
    for (auto& sub : m_subDevices)
        sub->m_present = 0;
    for (size_t i = 1; i < boxes.size(); ++i) {
        bool known = false;
        for (auto& sub : m_subDevices)
            if (sub->m_box.serial == boxes[i].serial) {
                sub->m_present = 1;
                known = true;
            }
        if (!known)
            m_subDevices.emplace_back(new CCodemeterKeyDevice(m_runtime, boxes[i]));
    }
}

void CCodemeterKeyDevice::ThreadMain()
{
    while (!IsStopRequested()) {
        if (!m_runtime->IsLoaded()) {
            WaitForSingleObject(m_quit.Get(), 1000);
            continue;
        }
        const int event = m_runtime->WaitEvent(1000);
        if (event == 0)
            break;   // the runtime reports no events any more
        if (event == EVENT_INSERTED)
            FireTokenInserted();
        else if (event == EVENT_REMOVED)
            FireTokenRemoved();
        else if (event == EVENT_BUSY)
            WaitForSingleObject(m_quit.Get(), 1000);
    }
}

CCodemeterKeyDevice* GetCodemeterKeyDevice()
{
    if (!g_main)
        g_main = new CCodemeterKeyDevice();
    return g_main;
}

CCodemeterKeyDevice* CreateCodemeterKeyDevice()
{
    CCodemeterKeyDevice* device = GetCodemeterKeyDevice();
    if (device->Runtime().Load() == CCodemeterRuntime::CM_OK)
        return device;
    delete device;
    return nullptr;
}

int EnumCodemeterKeyDevices(TArray<IKeyDevice*, IKeyDevice*>& devices)
{
    CCodemeterKeyDevice* device = GetCodemeterKeyDevice();
    Sleep(500);
    if (device->Runtime().Load() != CCodemeterRuntime::CM_OK)
        return RESULT_SUCCESS;
    device->RefreshBoxes();
    if (device->IsPresent())
        devices.Add(device);
    for (const auto& sub : device->SubDevices())
        if (sub->IsPresent() && sub->GetBox().mask != 0)
            devices.Add(sub.get());
    return RESULT_SUCCESS;
}

void ReleaseCodemeterKeyDevices()
{
    delete g_main;
}

namespace {

class CCodemeterSource : public IKeyDeviceSource {
public:
    ~CCodemeterSource() override { ReleaseCodemeterKeyDevices(); }
    int EnumKeyDevices(TArray<IKeyDevice*, IKeyDevice*>& devices) override
    {
        return EnumCodemeterKeyDevices(devices);
    }
    ITokenEventSender* GetTokenSender() override { return GetCodemeterKeyDevice(); }
};

} // namespace

IKeyDeviceSource* CreateCodemeterKeyDeviceSource()
{
    return CreateCodemeterKeyDevice() ? new CCodemeterSource() : nullptr;
}

} // namespace Velmorak
