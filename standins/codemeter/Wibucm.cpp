// Stand-in for the CodeMeter runtime (wibucm32.dll): the Cm* calls the stick key device makes,
// over files that play the sticks, for tests under Wine only. Each stick is the file
// "<mask>-<serial>.cmstick" in the folder VELMORAK_CODEMETER_ROOT; a stick is attached while its
// file is there. Other environment values, read at each call:
//   VELMORAK_CODEMETER_VERSION     the version CmGetVersion gives (hexadecimal; default 4.10)
//   VELMORAK_CODEMETER_CRYPT_FAIL  "1": CmCrypt fails, as a stick that refuses its key does
//   VELMORAK_CODEMETER_PROGRAM_FAIL  a serial: CmProgram fails for that stick, as a worn one does
// CmStandinSignal, the stand-in's own export, plays a stick event: CmCheckEvents returns its code.
// With VELMORAK_CODEMETER_LOG naming a file, loading and unloading each append a line to it:
// "loaded", and "freed" when the program let go of the runtime or "process end" when it was
// still loaded as the process ended.
//
// A stick file, all numbers little-endian:
//   offset 0  8 bytes  "CMSTICK1"
//          8  32-bit   number of product items, then per item:
//                      32-bit item code, 16-bit text length n, n UTF-16 characters,
//                      32-bit number of data records, then per record:
//                      32-bit flag word, 32-bit length, that many data bytes
// The stick encrypts what CmCrypt gives it with a key stream of its serial and the code the
// caller passes, so that its data records never hold the text in the clear.
#include "passwords/keydevices/CodeMeterApi.h"
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Velmorak::CodeMeter;

namespace {

struct Record {
    uint32_t flags = 0;
    std::vector<uint8_t> data;
};

struct Item {
    uint32_t code = 0;
    std::wstring text;
    std::vector<Record> records;
};

struct Stick {
    uint16_t mask = 0;
    uint32_t serial = 0;
    std::vector<Item> items;
};

struct Operation {
    DWORD option;
    std::vector<uint8_t> record;
};

struct Entry {
    DWORD control;
    uint32_t item;
    uint16_t mask;
    uint32_t serial;
    std::vector<Operation> pending;
};

thread_local int t_lastError = 0;
HANDLE g_eventReady = nullptr;
volatile LONG g_eventCode = 0;

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void Append32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[4];
    Put32(b, v);
    out.insert(out.end(), b, b + 4);
}

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[MAX_PATH * 2] = {};
    DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return length > 0 && length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

std::wstring StickPath(uint16_t mask, uint32_t serial)
{
    return Environment(L"VELMORAK_CODEMETER_ROOT") + L"\\" + std::to_wstring(mask) + L"-" + std::to_wstring(serial) +
           L".cmstick";
}

void LogLine(const char* line)
{
    const std::wstring path = Environment(L"VELMORAK_CODEMETER_LOG");
    if (path.empty())
        return;
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line, DWORD(strlen(line)), &written, nullptr);
    WriteFile(file, "\n", 1, &written, nullptr);
    CloseHandle(file);
}

bool ReadAll(const std::wstring& path, std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    bool ok = bytes.empty() || (ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) && read == bytes.size());
    CloseHandle(file);
    return ok;
}

bool LoadStick(uint16_t mask, uint32_t serial, Stick& stick)
{
    std::vector<uint8_t> bytes;
    if (!ReadAll(StickPath(mask, serial), bytes))
        return false;
    stick = Stick();
    stick.mask = mask;
    stick.serial = serial;
    if (bytes.empty())
        return true;   // a new stick: nothing on it yet
    size_t at = 0;
    auto need = [&](size_t n) { return at + n <= bytes.size(); };
    if (!need(12) || memcmp(bytes.data(), "CMSTICK1", 8) != 0)
        return false;
    at = 8;
    uint32_t items = Get32(&bytes[at]);
    at += 4;
    for (uint32_t i = 0; i < items; ++i) {
        Item item;
        if (!need(6))
            return false;
        item.code = Get32(&bytes[at]);
        uint16_t length = Get16(&bytes[at + 4]);
        at += 6;
        if (!need(size_t(length) * 2 + 4))
            return false;
        for (uint16_t c = 0; c < length; ++c)
            item.text += wchar_t(Get16(&bytes[at + 2 * c]));
        at += size_t(length) * 2;
        uint32_t records = Get32(&bytes[at]);
        at += 4;
        for (uint32_t r = 0; r < records; ++r) {
            if (!need(8))
                return false;
            Record record;
            record.flags = Get32(&bytes[at]);
            uint32_t size = Get32(&bytes[at + 4]);
            at += 8;
            if (!need(size))
                return false;
            record.data.assign(bytes.begin() + long(at), bytes.begin() + long(at + size));
            at += size;
            item.records.push_back(record);
        }
        stick.items.push_back(item);
    }
    return true;
}

bool SaveStick(const Stick& stick)
{
    std::vector<uint8_t> bytes(8);
    memcpy(bytes.data(), "CMSTICK1", 8);
    Append32(bytes, uint32_t(stick.items.size()));
    for (const Item& item : stick.items) {
        Append32(bytes, item.code);
        bytes.push_back(uint8_t(item.text.size()));
        bytes.push_back(uint8_t(item.text.size() >> 8));
        for (wchar_t c : item.text) {
            bytes.push_back(uint8_t(c));
            bytes.push_back(uint8_t(c >> 8));
        }
        Append32(bytes, uint32_t(item.records.size()));
        for (const Record& record : item.records) {
            Append32(bytes, record.flags);
            Append32(bytes, uint32_t(record.data.size()));
            bytes.insert(bytes.end(), record.data.begin(), record.data.end());
        }
    }
    const std::wstring path = StickPath(stick.mask, stick.serial);
    const std::wstring temporary = path + L".new";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return ok && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// The attached sticks, by serial.
std::vector<Stick> AttachedSticks()
{
    std::vector<Stick> sticks;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((Environment(L"VELMORAK_CODEMETER_ROOT") + L"\\*.cmstick").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return sticks;
    do {
        unsigned mask = 0, serial = 0;
        if (swscanf(data.cFileName, L"%u-%u.cmstick", &mask, &serial) == 2) {
            Stick stick;
            stick.mask = uint16_t(mask);
            stick.serial = serial;
            sticks.push_back(stick);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (size_t i = 1; i < sticks.size(); ++i)
        for (size_t j = i; j > 0 && sticks[j].serial < sticks[j - 1].serial; --j)
            std::swap(sticks[j], sticks[j - 1]);
    return sticks;
}

Item* FindItem(Stick& stick, uint32_t code)
{
    for (Item& item : stick.items)
        if (item.code == code)
            return &item;
    return nullptr;
}

HCmEntry Fail(int code)
{
    t_lastError = code;
    return nullptr;
}

// A key stream of the stick and the caller's code (xorshift32): the same bytes both ways.
void Crypt(uint32_t serial, uint32_t code, uint8_t* data, DWORD length)
{
    uint32_t state = (serial * 2654435761u) ^ code ^ 0x5EEDF00Du;
    if (!state)
        state = 1;
    for (DWORD i = 0; i < length; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        data[i] ^= uint8_t(state >> 11);
    }
}

// Applies a written sequence: {32-bit option, 32-bit size, record} after one another.
bool Apply(Entry& entry, const uint8_t* sequence, DWORD length)
{
    Stick stick;
    if (!LoadStick(entry.mask, entry.serial, stick))
        return false;
    Item* item = entry.item ? FindItem(stick, entry.item) : nullptr;
    std::vector<uint32_t> deleted;
    for (DWORD at = 0; at + 8 <= length;) {
        const DWORD option = Get32(sequence + at);
        const DWORD size = Get32(sequence + at + 4);
        const uint8_t* record = sequence + at + 8;
        if (at + 8 + size > length)
            return false;
        at += 8 + size;
        const DWORD kind = option & 0xFF;
        if (kind == 0) {
            if (size < ITEM_RECORD_SIZE)
                return false;
            const uint32_t code = Get32(record + 8);
            item = FindItem(stick, code);
            if (!item && (option & OPTION_ADD)) {
                stick.items.push_back(Item());
                stick.items.back().code = code;
                item = &stick.items.back();
            }
            if (!item)
                return false;
        } else if (!item) {
            return false;
        } else if (option == OPTION_TEXT) {
            const uint16_t count = Get16(record);
            item->text.clear();
            for (uint16_t c = 0; c < count && 2u + 2u * c + 1 < size; ++c)
                item->text += wchar_t(Get16(record + 2 + 2 * c));
        } else if (kind == OPTION_DATA) {
            if (size < 4)
                return false;
            const uint16_t index = Get16(record);
            const uint16_t used = Get16(record + 2);
            if (used > CHUNK_DATA || 4u + used > size)
                return false;
            Record data;
            data.flags = 1u << OPTION_DATA;
            data.data.assign(record + 4, record + 4 + used);
            if (option & OPTION_DELETE) {
                deleted.push_back(index);
            } else if (option & OPTION_UPDATE) {
                if (index >= item->records.size())
                    return false;
                item->records[index] = data;
            } else {
                if (index != item->records.size())
                    return false;
                item->records.push_back(data);
            }
        }
    }
    if (item)
        for (size_t i = deleted.size(); i-- > 0;)
            if (deleted[i] < item->records.size())
                item->records.erase(item->records.begin() + long(deleted[i]));
    return SaveStick(stick);
}

} // namespace

extern "C" {

HCmEntry WINAPI CmAccess(DWORD, void* access)
{
    if (!access)
        return Fail(1);
    const uint8_t* record = static_cast<const uint8_t*>(access);
    Entry entry = {Get32(record + ACCESS_CONTROL), Get32(record + ACCESS_ITEM), Get16(record + ACCESS_BOX_MASK),
                   Get32(record + ACCESS_BOX_SERIAL), {}};
    if (entry.control != ACCESS_LIST_STICKS) {
        Stick stick;
        if (!LoadStick(entry.mask, entry.serial, stick))
            return Fail(ERROR_NO_STICK);
        if ((entry.item || entry.control != ACCESS_PROGRAM) && !FindItem(stick, entry.item))
            return Fail(ERROR_NO_ITEM);
    }
    t_lastError = 0;
    return new Entry(entry);
}

int WINAPI CmRelease(HCmEntry handle)
{
    delete static_cast<Entry*>(handle);
    return 1;
}

int WINAPI CmGetBoxes(HCmEntry handle, DWORD, void* boxes, DWORD count)
{
    if (!handle)
        return 0;
    std::vector<Stick> sticks = AttachedSticks();
    if (sticks.empty()) {
        t_lastError = ERROR_NO_STICK;
        return 0;
    }
    if (!boxes)
        return int(sticks.size());
    DWORD filled = 0;
    for (; filled < count && filled < sticks.size(); ++filled) {
        uint8_t* box = static_cast<uint8_t*>(boxes) + filled * BOX_RECORD_SIZE;
        memset(box, 0, BOX_RECORD_SIZE);
        Put16(box + BOX_MASK, sticks[filled].mask);
        Put32(box + BOX_SERIAL, sticks[filled].serial);
    }
    return int(filled);
}

int WINAPI CmGetInfo(HCmEntry handle, DWORD kind, void* buffer, DWORD size)
{
    Entry* entry = static_cast<Entry*>(handle);
    Stick stick;
    if (!entry || !LoadStick(entry->mask, entry->serial, stick)) {
        t_lastError = ERROR_NO_STICK;
        return 0;
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (kind == INFO_BOX) {
        if (!out || size < BOX_RECORD_SIZE)
            return 0;
        memset(out, 0, BOX_RECORD_SIZE);
        Put16(out + BOX_MASK, stick.mask);
        Put32(out + BOX_SERIAL, stick.serial);
        return int(BOX_RECORD_SIZE);
    }
    if (kind == INFO_PROGRAM_STATE) {
        if (!out || size < PROGRAM_STATE_SIZE)
            return 0;
        memset(out, 0, PROGRAM_STATE_SIZE);
        Put16(out, 1);
        Put32(out + 4, stick.serial);
        Put32(out + 8, stick.mask);
        return int(PROGRAM_STATE_SIZE);
    }
    if (kind == INFO_DATA_RECORDS) {
        Item* item = FindItem(stick, entry->item);
        if (!item) {
            t_lastError = ERROR_NO_ITEM;
            return 0;
        }
        const DWORD needed = DWORD(item->records.size()) * DATA_RECORD_SIZE;
        if (!out)
            return int(needed);
        if (size < needed)
            return 0;
        memset(out, 0, needed);
        for (size_t r = 0; r < item->records.size(); ++r) {
            uint8_t* record = out + r * DATA_RECORD_SIZE;
            Put32(record + DATA_RECORD_FLAGS, item->records[r].flags);
            Put32(record + DATA_RECORD_LENGTH, uint32_t(item->records[r].data.size()));
            memcpy(record + DATA_RECORD_DATA, item->records[r].data.data(), item->records[r].data.size());
        }
        return int(needed);
    }
    return 0;
}

int WINAPI CmGetVersion(HCmEntry)
{
    std::wstring version = Environment(L"VELMORAK_CODEMETER_VERSION");
    return version.empty() ? 0x040A0000 : int(wcstoul(version.c_str(), nullptr, 16));
}

int WINAPI CmCrypt(HCmEntry handle, DWORD direction, void* control, void* data, DWORD length)
{
    Entry* entry = static_cast<Entry*>(handle);
    if (!entry || !control || (!data && length) || Environment(L"VELMORAK_CODEMETER_CRYPT_FAIL") == L"1") {
        t_lastError = 2;
        return 0;
    }
    const uint8_t* record = static_cast<const uint8_t*>(control);
    const uint32_t expected = direction == CRYPT_ENCRYPT ? 0x20001u : 1u;
    if ((direction != CRYPT_ENCRYPT && direction != CRYPT_DECRYPT) || Get32(record + CRYPT_CONTROL) != expected) {
        t_lastError = 3;
        return 0;
    }
    Crypt(entry->serial, Get32(record + CRYPT_CODE), static_cast<uint8_t*>(data), length);
    return 1;
}

int WINAPI CmCreateProductItemOption(HCmEntry handle, DWORD option, const void* record, DWORD size)
{
    Entry* entry = static_cast<Entry*>(handle);
    if (!entry || (!record && size))
        return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    entry->pending.push_back({option, std::vector<uint8_t>(bytes, bytes + size)});
    return 1;
}

int WINAPI CmCreateSequence(HCmEntry handle, DWORD, const void*, void* buffer, DWORD size)
{
    Entry* entry = static_cast<Entry*>(handle);
    if (!entry || !buffer)
        return 0;
    std::vector<uint8_t> sequence;
    for (const Operation& operation : entry->pending) {
        Append32(sequence, operation.option);
        Append32(sequence, uint32_t(operation.record.size()));
        sequence.insert(sequence.end(), operation.record.begin(), operation.record.end());
    }
    if (sequence.empty() || sequence.size() > size)
        return 0;
    memcpy(buffer, sequence.data(), sequence.size());
    entry->pending.clear();
    return int(sequence.size());
}

int WINAPI CmProgram(HCmEntry handle, DWORD, const void* sequence, DWORD length)
{
    Entry* entry = static_cast<Entry*>(handle);
    const bool refused = entry && Environment(L"VELMORAK_CODEMETER_PROGRAM_FAIL") == std::to_wstring(entry->serial);
    if (!entry || !sequence || refused || !Apply(*entry, static_cast<const uint8_t*>(sequence), length)) {
        t_lastError = 4;
        return 0;
    }
    return 1;
}

int WINAPI CmGetLastErrorCode()
{
    return t_lastError;
}

int WINAPI CmGetLastErrorText(DWORD, char* text, DWORD size)
{
    if (text && size)
        text[0] = 0;
    return 0;
}

int WINAPI CmCheckEvents(DWORD)
{
    WaitForSingleObject(g_eventReady, INFINITE);
    return int(InterlockedExchange(&g_eventCode, 0));
}

// Plays a runtime event: the waiting CmCheckEvents returns the code.
void WINAPI CmStandinSignal(int code)
{
    InterlockedExchange(&g_eventCode, code);
    SetEvent(g_eventReady);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_eventReady = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        LogLine("loaded");
    } else if (reason == DLL_PROCESS_DETACH) {
        LogLine(reserved ? "process end" : "freed");
    }
    return TRUE;
}

} // extern "C"
