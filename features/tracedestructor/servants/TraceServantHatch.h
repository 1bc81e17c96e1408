// CTraceServantHatch: an executor that forwards every call, unchanged, to the executor it
// holds. A trace is one, so its erase code reaches whatever executor the current erase uses.
#pragma once
#include "features/tracedestructor/interfaces/TraceServant.h"

namespace Velmorak {

template <class I = ITraceServant>
class CTraceServantHatch : public I {
public:
    ITraceServant* GetTarget() const { return m_target; }
    void SetTarget(ITraceServant* target) { m_target = target; }

    [[nodiscard]] int AddHandler(ITraceServantEventHandler* handler) override { return m_target->AddHandler(handler); }
    void RemoveHandler(ITraceServantEventHandler* handler) override { m_target->RemoveHandler(handler); }
    [[nodiscard]] int IsCanceled() override { return m_target->IsCanceled(); }
    void Step(uint32_t value) override { m_target->Step(value); }
    [[nodiscard]] int IsSimulation() override { return m_target->IsSimulation(); }
    [[nodiscard]] int EraseFile(const wchar_t* path) override { return m_target->EraseFile(path); }
    [[nodiscard]] int EraseFolder(const wchar_t* path, int32_t keep) override { return m_target->EraseFolder(path, keep); }
    [[nodiscard]] int EraseRegistryValue(const wchar_t* key, const wchar_t* name) override
    {
        return m_target->EraseRegistryValue(key, name);
    }
    [[nodiscard]] int EraseRegistryKey(const wchar_t* key) override { return m_target->EraseRegistryKey(key); }
    [[nodiscard]] int EraseUrlCacheEntry(const wchar_t* url) override { return m_target->EraseUrlCacheEntry(url); }
    [[nodiscard]] int EraseUrlHistory() override { return m_target->EraseUrlHistory(); }
    IFileEventSender* OpenFile(const wchar_t* path, uint32_t flags) override { return m_target->OpenFile(path, flags); }
    [[nodiscard]] int SaveStrToFile(const wchar_t* path, const wchar_t* text) override { return m_target->SaveStrToFile(path, text); }
    [[nodiscard]] int SaveStrArrayToFile(const wchar_t* path, const TArray<TStrW>* lines) override
    {
        return m_target->SaveStrArrayToFile(path, lines);
    }
    [[nodiscard]] int SetRegistryValue(const wchar_t* key, const wchar_t* name, const void* bytes, uint32_t count) override
    {
        return m_target->SetRegistryValue(key, name, bytes, count);
    }
    [[nodiscard]] int SetRegistryValue(const wchar_t* key, const wchar_t* name, const wchar_t* text) override
    {
        return m_target->SetRegistryValue(key, name, text);
    }
    [[nodiscard]] int SetRegistryValue(const wchar_t* key, const wchar_t* name, uint32_t number) override
    {
        return m_target->SetRegistryValue(key, name, number);
    }
    [[nodiscard]] int SetIniStringSection(const wchar_t* path, const wchar_t* section, const CTagMap& values) override
    {
        return m_target->SetIniStringSection(path, section, values);
    }
    [[nodiscard]] int SetIniStringValue(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                          const wchar_t* value) override
    {
        return m_target->SetIniStringValue(path, section, key, value);
    }
    [[nodiscard]] int LaunchProcess(const wchar_t* program, const wchar_t* arguments, int wait, int hidden, const wchar_t* folder,
                      DWORD* exitCode) override
    {
        return m_target->LaunchProcess(program, arguments, wait, hidden, folder, exitCode);
    }
    [[nodiscard]] int Log(const wchar_t* text, int kind, int reserved) override { return m_target->Log(text, kind, reserved); }
    [[nodiscard]] int EmptyRecycleBin(const wchar_t* path) override { return m_target->EmptyRecycleBin(path); }
    [[nodiscard]] int BeginTrace(ITrace* trace) override { return m_target->BeginTrace(trace); }
    [[nodiscard]] int EndTrace(ITrace* trace, int result) override { return m_target->EndTrace(trace, result); }
    void TraceProgress(int percent) override { m_target->TraceProgress(percent); }
    void TotalProgress(int percent) override { m_target->TotalProgress(percent); }

private:
    ITraceServant* m_target = nullptr;
};

} // namespace Velmorak
