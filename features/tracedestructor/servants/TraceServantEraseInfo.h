// CTraceServantEraseInfo: the counting executor. It records one step of weight 1 for every call
// that would do work and changes nothing; the sum of its list weighs a trace.
#pragma once
#include "core/containers/IntArray.h"
#include "features/tracedestructor/servants/TraceServantBase.h"

namespace Velmorak {

class CTraceServantEraseInfo : public CTraceServantBase, public CIntArray {
public:
    // The sum of the recorded weights.
    [[nodiscard]] int GetStepCount() const;

    void Step(uint32_t) override { (void)Record(); } // the weight stays in the list
    [[nodiscard]] int EraseFile(const wchar_t*) override { return Record(); }
    [[nodiscard]] int EraseFolder(const wchar_t*, int32_t) override { return Record(); }
    [[nodiscard]] int EraseRegistryValue(const wchar_t*, const wchar_t*) override { return Record(); }
    [[nodiscard]] int EraseRegistryKey(const wchar_t*) override { return Record(); }
    [[nodiscard]] int EraseUrlCacheEntry(const wchar_t*) override { return Record(); }
    [[nodiscard]] int EraseUrlHistory() override { return Record(); }
    IFileEventSender* OpenFile(const wchar_t*, uint32_t) override;
    [[nodiscard]] int SaveStrToFile(const wchar_t*, const wchar_t*) override { return Record(); }
    [[nodiscard]] int SaveStrArrayToFile(const wchar_t*, const TArray<TStrW>*) override { return Record(); }
    [[nodiscard]] int SetRegistryValue(const wchar_t*, const wchar_t*, const void*, uint32_t) override { return Record(); }
    [[nodiscard]] int SetRegistryValue(const wchar_t*, const wchar_t*, const wchar_t*) override { return Record(); }
    [[nodiscard]] int SetRegistryValue(const wchar_t*, const wchar_t*, uint32_t) override { return Record(); }
    [[nodiscard]] int SetIniStringSection(const wchar_t*, const wchar_t*, const CTagMap&) override { return Record(); }
    [[nodiscard]] int SetIniStringValue(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override { return Record(); }
    [[nodiscard]] int LaunchProcess(const wchar_t*, const wchar_t*, int, int, const wchar_t*, DWORD* exitCode) override;
    [[nodiscard]] int EmptyRecycleBin(const wchar_t*) override { return Record(); }

private:
    [[nodiscard]] int Record();
};

} // namespace Velmorak
