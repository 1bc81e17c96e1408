// The state the anti-theft service's threads share, its registry configuration, the time-stamped
// result text and the event-log record of each report.
#pragma once
#include "core/system/KernelHandle.h"
#include "core/text/Str.h"
#include <windows.h>
#include <atomic>

namespace Velmorak {
namespace TheftSrv {

// HKEY_LOCAL_MACHINE key of the service's settings ('/' form).
extern const wchar_t kConfigKey[];
extern const wchar_t kServiceName[];
extern const wchar_t kDisplayName[];
extern const wchar_t kPipeName[];

// The longest report address the service takes (SETTARGET, AntiTheftServer), in characters:
// room for a web address with a long query. A longer one is refused and not stored.
constexpr DWORD kMaxTargetChars = 1024;

// The report state machine.
enum EWorkState : long {
    WORK_STOPPING = 0,
    WORK_REPORT_DUE = 1,
    WORK_REPORTED = 2,
    WORK_FAILED = 3,
    WORK_UNREGISTERED = 4,
};

// The one instance the service main routine, the control handler and both working threads use.
// The numbers are single atomic words that each side polls; the strings are guarded by one lock
// held only while a string is copied or replaced, so a thread never reads a buffer that the other
// one frees.
struct CSharedState {
    std::atomic<long> workState{WORK_STOPPING};
    std::atomic<long> pipeServerFinished{1};
    std::atomic<long> reporterFinished{1};
    std::atomic<long> active{0};
    std::atomic<long> deprecated{0};

    TStrW ServerAddress() const;
    TStrW Guid() const;
    TStrW UrlSaveTime() const;
    TStrW LastResult() const;
    void SetServerAddress(const TStrW& text);
    void SetGuid(const TStrW& text);
    void SetUrlSaveTime(const TStrW& text);
    void SetLastResult(const TStrW& text);
    // Last result = time stamp + word.
    void Record(const wchar_t* word);
    // Back to the state of a process that has read nothing yet.
    void Reset();
    // Manual-reset event that the stop routine signals: the pipe server ends at once.
    HANDLE WakeEvent() const { return m_wake.Get(); }

    CSharedState();
    ~CSharedState();
    CSharedState(const CSharedState&) = delete;
    CSharedState& operator=(const CSharedState&) = delete;

private:
    TStrW Copy(const TStrW& text) const;
    void Replace(TStrW& target, const TStrW& text);

    CKernelHandle m_wake;
    mutable CRITICAL_SECTION m_lock;
    TStrW m_serverAddress;
    TStrW m_guid;
    TStrW m_urlSaveTime;
    TStrW m_lastResult;
};

CSharedState& State();

// Reads the five values of the key into the state; a value that is missing, of another type or
// too long (the address more than kMaxTargetChars characters, the others more than 129) leaves
// the default.
void ReadConfiguration();
// Single-value writers; a failed write leaves the new value in memory only.
void WriteServerAddress(const wchar_t* text);
void WriteGuid(const wchar_t* text);
void WriteUrlSaveTime(const wchar_t* text);
void WriteDWORDValue(const wchar_t* name, DWORD value);

// Local date, a space, local time and a trailing space, for the process's current UI language.
TStrW MakeTimeStamp();
// One record 1001 of source "TheftSrv" with the text, at most 2559 characters of it.
void WriteEventLogEntry(const wchar_t* text, WORD type);

} // namespace TheftSrv
} // namespace Velmorak
