// ITraceServant: the one way a trace changes the system, and the events of an erase.
//
// Every deletion, registry change, file write and program start of an erase goes through an
// executor: the real one does the work, the counting one weighs a trace, the logging one lists
// what would be done. Paths are written with '/'; registry key paths start with a root word
// ("HKEY_CURRENT_USER/...", "HKEY_LOCAL_MACHINE/...") or are taken under HKEY_CURRENT_USER.
#pragma once
#include "core/containers/Array.h"
#include "core/containers/Event.h"
#include "core/text/Str.h"
#include <windows.h>
#include <cstdint>

namespace Velmorak {

class CTagMap;
class ITrace;
class ITraceServantEventHandler;

// What OpenFile hands out: a stream that takes calls and performs no input or output.
class IFileEventSender {
public:
    [[nodiscard]] virtual int Read(void* buffer, uint32_t count, uint32_t* done) = 0;
    [[nodiscard]] virtual int Write(const void* buffer, uint32_t count, uint32_t* done) = 0;
    [[nodiscard]] virtual int Seek(int32_t low, int32_t high, uint32_t method) = 0;
    virtual ~IFileEventSender() {}
};

// Kinds of Log lines.
enum : int {
    TRACE_LOG_INFO = 0,
    TRACE_LOG_WARNING = 1,
    TRACE_LOG_ERROR = 2,
};

class ITraceServant : public TIEventSender<ITraceServantEventHandler> {
public:
    // RESULT_USER_CANCELED once a handler declined to go on, else 0.
    [[nodiscard]] virtual int IsCanceled() = 0;
    // One progress step without work.
    virtual void Step(uint32_t value) = 0;
    // Nonzero when nothing is changed (counting, logging, simulating).
    [[nodiscard]] virtual int IsSimulation() = 0;
    [[nodiscard]] virtual int EraseFile(const wchar_t* path) = 0;
    // keepFolders 1 wipes the files below and keeps every folder; anything else removes the
    // folder tree with the named folder.
    [[nodiscard]] virtual int EraseFolder(const wchar_t* path, int32_t keepFolders) = 0;
    [[nodiscard]] virtual int EraseRegistryValue(const wchar_t* key, const wchar_t* name) = 0;
    [[nodiscard]] virtual int EraseRegistryKey(const wchar_t* key) = 0;
    [[nodiscard]] virtual int EraseUrlCacheEntry(const wchar_t* url) = 0;
    [[nodiscard]] virtual int EraseUrlHistory() = 0;
    // A new object the caller deletes; nothing is opened.
    virtual IFileEventSender* OpenFile(const wchar_t* path, uint32_t flags) = 0;
    [[nodiscard]] virtual int SaveStrToFile(const wchar_t* path, const wchar_t* text) = 0;
    [[nodiscard]] virtual int SaveStrArrayToFile(const wchar_t* path, const TArray<TStrW>* lines) = 0;
    [[nodiscard]] virtual int SetRegistryValue(const wchar_t* key, const wchar_t* name, const void* bytes,
                                               uint32_t count) = 0;
    [[nodiscard]] virtual int SetRegistryValue(const wchar_t* key, const wchar_t* name, const wchar_t* text) = 0;
    [[nodiscard]] virtual int SetRegistryValue(const wchar_t* key, const wchar_t* name, uint32_t number) = 0;
    // Replaces the section as a whole by one line per key and value.
    [[nodiscard]] virtual int SetIniStringSection(const wchar_t* path, const wchar_t* section,
                                                  const CTagMap& values) = 0;
    [[nodiscard]] virtual int SetIniStringValue(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                                                const wchar_t* value) = 0;
    // exitCode may be null; it is 0 unless the program was waited for.
    [[nodiscard]] virtual int LaunchProcess(const wchar_t* program, const wchar_t* arguments, int wait, int hidden,
                                            const wchar_t* folder, DWORD* exitCode) = 0;
    [[nodiscard]] virtual int Log(const wchar_t* text, int kind, int reserved) = 0;
    [[nodiscard]] virtual int EmptyRecycleBin(const wchar_t* pathOnDrive) = 0;
    [[nodiscard]] virtual int BeginTrace(ITrace* trace) = 0;
    // RESULT_USER_CANCELED to stop the run, else 0.
    [[nodiscard]] virtual int EndTrace(ITrace* trace, int result) = 0;
    virtual void TraceProgress(int percent) = 0;
    virtual void TotalProgress(int percent) = 0;
};

class ITraceServantEventHandler : public TIEventHandler<ITraceServant> {
public:
    virtual void OnLog(ITraceServant* sender, const wchar_t* text, int kind, int reserved) = 0;
    virtual void OnBeginTrace(ITraceServant* sender, ITrace* trace) = 0;
    virtual void OnEndTrace(ITraceServant* sender, ITrace* trace, int result) = 0;
    virtual void OnTraceProgress(ITraceServant* sender, int percent) = 0;
    virtual void OnTotalProgress(ITraceServant* sender, int percent) = 0;
    // Nonzero to go on.
    [[nodiscard]] virtual int QueryContinue(ITraceServant* sender) = 0;
};

// Ignores the notifications and always goes on.
class CTraceServantEventHandler : public CEventHandlerImpl<ITraceServantEventHandler, ITraceServant> {
public:
    void OnLog(ITraceServant*, const wchar_t*, int, int) override {}
    void OnBeginTrace(ITraceServant*, ITrace*) override {}
    void OnEndTrace(ITraceServant*, ITrace*, int) override {}
    void OnTraceProgress(ITraceServant*, int) override {}
    void OnTotalProgress(ITraceServant*, int) override {}
    [[nodiscard]] int QueryContinue(ITraceServant*) override { return 1; }
};

} // namespace Velmorak
