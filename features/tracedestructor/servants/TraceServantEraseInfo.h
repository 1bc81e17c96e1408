// CTraceServantEraseInfo: the counting executor. It records one step of weight 1 for every call
// that would do work and changes nothing; the sum of its list weighs a trace.
#pragma once
#include "core/containers/IntArray.h"
#include "features/tracedestructor/servants/TraceServantBase.h"

namespace Velmorak {

class CTraceServantEraseInfo : public CTraceServantBase, public CIntArray {
public:
    // The sum of the recorded weights.
    int GetStepCount() const;

    void Step(uint32_t) override { Record(); }
    int EraseFile(const wchar_t*) override { return Record(); }
    int EraseFolder(const wchar_t*, int32_t) override { return Record(); }
    int EraseRegistryValue(const wchar_t*, const wchar_t*) override { return Record(); }
    int EraseRegistryKey(const wchar_t*) override { return Record(); }
    int EraseUrlCacheEntry(const wchar_t*) override { return Record(); }
    int EraseUrlHistory() override { return Record(); }
    IFileEventSender* OpenFile(const wchar_t*, uint32_t) override;
    int SaveStrToFile(const wchar_t*, const wchar_t*) override { return Record(); }
    int SaveStrArrayToFile(const wchar_t*, const TArray<TStrW>*) override { return Record(); }
    int SetRegistryValue(const wchar_t*, const wchar_t*, const void*, uint32_t) override { return Record(); }
    int SetRegistryValue(const wchar_t*, const wchar_t*, const wchar_t*) override { return Record(); }
    int SetRegistryValue(const wchar_t*, const wchar_t*, uint32_t) override { return Record(); }
    int SetIniStringSection(const wchar_t*, const wchar_t*, const CTagMap&) override { return Record(); }
    int SetIniStringValue(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override { return Record(); }
    int LaunchProcess(const wchar_t*, const wchar_t*, int, int, const wchar_t*, DWORD* exitCode) override;
    int EmptyRecycleBin(const wchar_t*) override { return Record(); }

private:
    int Record();
};

} // namespace Velmorak
