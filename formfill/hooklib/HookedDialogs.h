// CHookedDialogs: the dialogs of this process that the hook saw initialised, each with the
// identity hash found when its log-in fields were first looked at. Hook procedures run on every
// GUI thread of the process, so every access takes the table's lock; callers get copies, never
// a record, since a dialog may go (and its record with it) while they send a call.
#pragma once
#include "core/text/Str.h"
#include <windows.h>
#include <cstdint>
#include <map>

namespace Velmorak {
namespace HookLib {

class CHookedDialogs {
public:
    CHookedDialogs() { InitializeCriticalSection(&m_lock); }
    ~CHookedDialogs() { DeleteCriticalSection(&m_lock); }
    CHookedDialogs(const CHookedDialogs&) = delete;
    CHookedDialogs& operator=(const CHookedDialogs&) = delete;

    // A dialog being initialised: a fresh record with an empty hash and a new serial number. A
    // window handle that is known already belongs to a new dialog now (the old one's end went
    // unseen), so its record starts anew too.
    uint32_t Add(HWND dialog);
    void Remove(HWND dialog);
    void Clear();
    bool Contains(HWND dialog);
    // The serial number of the dialog's record; false when it has none.
    bool GetSerial(HWND dialog, uint32_t& serial);
    // True while the record that had this serial number is the dialog's.
    bool IsCurrent(HWND dialog, uint32_t serial);
    // False when the dialog has no record (any more); the hash only where it has.
    bool GetHash(HWND dialog, TStrW& hash);
    bool SetHash(HWND dialog, const TStrW& hash);
    [[nodiscard]] int GetCount();

private:
    CRITICAL_SECTION m_lock;
    struct CRecord {
        TStrW m_hash;
        uint32_t m_serial;
    };
    std::map<HWND, CRecord> m_records;
    uint32_t m_nextSerial = 1;
};

} // namespace HookLib
} // namespace Velmorak
