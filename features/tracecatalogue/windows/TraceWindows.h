// The group "Windows": temporary files, recycle bins, the swap file, the messenger service, a
// fixed list of setup and log files, the prefetch folder and the advertising cache.
#pragma once
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/model/TraceGroup.h"

namespace Velmorak {

class CTraceGroupWindows : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Windows"); }

protected:
    void CreateTraces() override;
};

// The group's application base: the traces of Windows itself have no application to find.
class CTraceWindows : public CTrace {
public:
    BOOL IsInstalled() override { return TRUE; }
};

class CTraceWindowsTempFiles : public CTraceWindows {
public:
    TStrW GetName() override { return TStrW(L"TempFiles"); }
    BOOL HasDetails() override { return TRUE; }
    // The age dialog; after OK the settings are stored with the state. Always 0.
    [[nodiscard]] int ShowDetails() override;
    [[nodiscard]] int Erase() override;
    void LoadSettings(CConfig& state) override;
    void SaveSettings(CConfig& state) override;

    [[nodiscard]] int GetMaxTempFileAge() const { return m_maxTempFileAge; }
    BOOL GetUseAge() const { return m_useAge; }
    void SetAgeFilter(BOOL useAge, int maxTempFileAge)
    {
        m_useAge = useAge ? TRUE : FALSE;
        m_maxTempFileAge = maxTempFileAge;
    }
    // The temp folders in erase order, each once: GetTempPath's, the "Temp" beside the local
    // application data folder, the Windows folder's "temp" and the same under the other name
    // of the Windows folder ("winnt"/"windows"), each only when it exists. *windowsFound is
    // false when the Windows folder could not be determined.
    TArray<TStrW> GetTempFolders(bool* windowsFound);
    // A folder whole (maxAge <= 0), else its top-level entries created more than maxAge days
    // ago. 1 for a path of 3 characters or fewer, RESULT_DIRECTORY_NOTFOUND for a missing
    // folder, RESULT_USER_CANCELED at once, else the last failure.
    [[nodiscard]] int EraseTempFolder(const wchar_t* folder, int maxAge, int keepFolders);

protected:
    // Seconds since 1970 (UTC) at which the entry was created. A seam for tests on file systems
    // that keep no settable creation time (Wine's).
    virtual long long GetCreationSeconds(const WIN32_FIND_DATAW& entry);

private:
    int m_maxTempFileAge = 0;
    BOOL m_useAge = FALSE;
};

class CTraceWindowsRecycler : public CTraceWindows {
public:
    TStrW GetName() override { return TStrW(L"Recycler"); }
    [[nodiscard]] int Erase() override;
    // "a:" to "z:" for every fixed drive, in letter order.
    static TArray<TStrW> EnumFixedDrives();

private:
    void EraseRecycleBinOfDrive(const TStrW& drive);
};

// The NT family from Windows 2000 on.
class CTraceWindowsNTOnly : public CTraceWindows {
public:
    BOOL IsInstalled() override;
    TStrW GetDetailsText() override;
};

class CTraceWindowsSwapFile : public CTraceWindowsNTOnly {
public:
    TStrW GetName() override { return TStrW(L"SwapFile"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWindowsMessengerService : public CTraceWindowsNTOnly {
public:
    TStrW GetName() override { return TStrW(L"MessengerService"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWindowsUselessFiles : public CTraceWindows {
public:
    TStrW GetName() override { return TStrW(L"UselessFiles"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWindowsPrefetch : public CTraceWindows {
public:
    TStrW GetName() override { return TStrW(L"Prefetch"); }
    BOOL IsInstalled() override;
    [[nodiscard]] int Erase() override;
};

class CTraceWindowsAdCache : public CTraceWindows {
public:
    TStrW GetName() override { return TStrW(L"AdCache"); }
    [[nodiscard]] int Erase() override;
};

// The names inside the Windows folder that the useless-files trace erases, in erase order.
extern const wchar_t* const kUselessWindowsFiles[];
extern const int kUselessWindowsFileCount;

} // namespace Velmorak
