// CTraceServant: the real executor. It performs an erase's calls (files and folders through the
// wipes, registry, URL cache and history, INI and text files, programs, recycle bin) as
// progress steps of the current trace, and sees cancellation and simulation.
#pragma once
#include "features/tracedestructor/servants/TraceServantBase.h"
#include "features/tracedestructor/servants/TraceServantEraseInfo.h"
#include "features/tracedestructor/servants/Wipe.h"
#include "core/base/Result.h"

namespace Velmorak {

class CDeveloperConfig;

// A registry key path as the executor takes it: '/' form without a leading or trailing '/' and
// without doubled separators, under "HKEY_CURRENT_USER/" unless it starts with "HKEY_".
TStrW NormaliseRegistryPath(const wchar_t* path);

class CTraceServant : public CTraceServantBase {
public:
    // The simulation flag comes from the developer value "SimulateErase" (read only while the
    // developer switch "Debug" is on): a simulating executor does everything but the change
    // itself and reports success.
    explicit CTraceServant(CDeveloperConfig& developer);
    CTraceServant();

    [[nodiscard]] int IsCanceled() override { return m_abortResult; }
    void Step(uint32_t value) override;
    [[nodiscard]] int IsSimulation() override { return m_simulate; }
    [[nodiscard]] int EraseFile(const wchar_t* path) override;
    [[nodiscard]] int EraseFolder(const wchar_t* path, int32_t keepFolders) override;
    [[nodiscard]] int EraseRegistryValue(const wchar_t* key, const wchar_t* name) override;
    [[nodiscard]] int EraseRegistryKey(const wchar_t* key) override;
    [[nodiscard]] int EraseUrlCacheEntry(const wchar_t* url) override;
    [[nodiscard]] int EraseUrlHistory() override;
    IFileEventSender* OpenFile(const wchar_t* path, uint32_t flags) override;
    [[nodiscard]] int SaveStrToFile(const wchar_t* path, const wchar_t* text) override;
    [[nodiscard]] int SaveStrArrayToFile(const wchar_t* path, const TArray<TStrW>* lines) override;
    [[nodiscard]] int SetRegistryValue(const wchar_t* key, const wchar_t* name, const void* bytes, uint32_t count) override;
    [[nodiscard]] int SetRegistryValue(const wchar_t* key, const wchar_t* name, const wchar_t* text) override;
    [[nodiscard]] int SetRegistryValue(const wchar_t* key, const wchar_t* name, uint32_t number) override;
    [[nodiscard]] int SetIniStringSection(const wchar_t* path, const wchar_t* section, const CTagMap& values) override;
    [[nodiscard]] int SetIniStringValue(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                          const wchar_t* value) override;
    [[nodiscard]] int LaunchProcess(const wchar_t* program, const wchar_t* arguments, int wait, int hidden, const wchar_t* folder,
                      DWORD* exitCode) override;
    [[nodiscard]] int Log(const wchar_t* text, int kind, int reserved) override;
    [[nodiscard]] int EmptyRecycleBin(const wchar_t* pathOnDrive) override;
    // Counts the trace's steps (its erase runs once against the counting executor) and opens
    // the trace's progress range.
    [[nodiscard]] int BeginTrace(ITrace* trace) override;
    [[nodiscard]] int EndTrace(ITrace* trace, int result) override;
    void TraceProgress(int percent) override;
    void TotalProgress(int percent) override;

protected:
    [[nodiscard]] int OnProgressPercent(int percent) override;

private:
    // The frame of every step: ask the handlers, begin the step, then the work unless canceled
    // (40). A simulated run does no work but answers the refusal the real run would give
    // (refusal: 0 or the guard's code for the step's place), so that its list tells the truth.
    template <class Work, class Refusal>
    [[nodiscard]] int RunStep(Work work, Refusal refusal);
    template <class Work>
    [[nodiscard]] int RunStep(Work work)
    {
        return RunStep(work, [] { return int(RESULT_SUCCESS); });
    }
    // The wipe's result; a file that was deleted without overwrite is logged with the engine's
    // own code.
    [[nodiscard]] int ReportWipe(const TStrW& path, int result, int engineCode);

    CTraceServantEraseInfo m_counter;
    int m_stepIndex = -1;
    bool m_rangeOpen = false;
    int m_simulate = 0;
    uint8_t m_scheme = kTraceWipeScheme;
};

} // namespace Velmorak
