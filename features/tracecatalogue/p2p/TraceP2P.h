// The groups "OverNet" (log file), "WarezP2P" (exception log, temporary folder, search history,
// shared-file lists) and "WinMX" (a log trace without erase steps of its own) of peer-to-peer
// file-sharing programs, which keep these traces in their program folders.
#pragma once
#include "core/files/Path.h"
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/model/TraceGroup.h"

namespace Velmorak {

class CTraceGroupOverNet : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"OverNet"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupWarezP2P : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"WarezP2P"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupWinMX : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"WinMX"); }

protected:
    void CreateTraces() override;
};

// The program folder of a peer-to-peer trace, only when it is absolute: on an empty or
// relative one the steps would act on the current folder.
template <class T>
class CP2PTraceImpl : public T {
protected:
    TStrW GetProgramFolder()
    {
        const TStrW folder = T::GetApplicationFolder();
        return IsAbsoluteDrivePath(folder) ? folder : TStrW();
    }
};

class CTraceOverNet : public CP2PTraceImpl<CTrace> {
public:
    TStrW GetApplicationPath() override;
};

class CTraceOverNetLog : public CTraceOverNet {
public:
    TStrW GetName() override { return TStrW(L"Log"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWarezP2P : public CP2PTraceImpl<CTrace> {
public:
    // The uninstall folder + "warez.exe"; empty when the folder is not absolute, so that a
    // "warez.exe" in the current folder never counts as installed.
    TStrW GetApplicationPath() override;
};

class CTraceWarezP2PLog : public CTraceWarezP2P {
public:
    TStrW GetName() override { return TStrW(L"Log"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWarezP2PTemp : public CTraceWarezP2P {
public:
    TStrW GetName() override { return TStrW(L"Temp"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWarezP2PSearchHistory : public CTraceWarezP2P {
public:
    TStrW GetName() override { return TStrW(L"SearchHistory"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWarezP2PHistory : public CTraceWarezP2P {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWinMX : public CTrace {
public:
    TStrW GetApplicationPath() override;
};

// Listed, tickable and installed with WinMX; its erase is the default, which changes nothing.
class CTraceWinMXLog : public CTraceWinMX {
public:
    TStrW GetName() override { return TStrW(L"Log"); }
};

} // namespace Velmorak
