// ITraceBase and ITrace: what the trace list, the presets and the erase loop ask of a trace.
#pragma once
#include "core/base/Result.h"
#include "core/text/Str.h"
#include "core/variants/PropertyContainer.h"
#include "features/tracedestructor/interfaces/Checkable.h"

namespace Velmorak {

class CConfig;
class ITraceDestructor;
class ITraceGroup;
class ITraceServant;

// Every trace and every group: the tick and open state, and a property container in which the
// trace list keeps its own data.
class ITraceBase : public ICheckable, public IPropertyContainer {
public:
    using ICheckable::AddHandler;
    using ICheckable::RemoveHandler;
    using IPropertyContainer::AddHandler;
    using IPropertyContainer::RemoveHandler;
};

class ITrace : public ITraceBase {
public:
    // The group name, "_" and the trace name: "Windows_TempFiles".
    virtual TStrW GetId() = 0;
    virtual TStrW GetDisplayName() = 0;
    virtual ITraceGroup* GetGroup() = 0;
    [[nodiscard]] virtual int Init(ITraceDestructor* owner) = 0;
    // The entry of the erase loop: runs Erase against the executor.
    [[nodiscard]] virtual int EraseTrace(ITraceServant* servant) = 0;
    virtual BOOL IsInstalled() = 0;
    virtual BOOL HasDetails() = 0;
    [[nodiscard]] virtual int ShowDetails() = 0;
    virtual BOOL IsInstalledCached() = 0;
    virtual void LoadState() = 0;
    virtual void SaveState() = 0;
    virtual void LoadSettings(CConfig& state) = 0;
    virtual void SaveSettings(CConfig& state) = 0;
    [[nodiscard]] virtual int PrepareInstalled() = 0;
    [[nodiscard]] virtual int Erase() = 0;
    virtual BOOL HasUninstallEntry(const wchar_t* name) = 0;
    virtual TStrW GetName() = 0;
    virtual TStrW GetDetailsText() = 0;
    virtual TStrW GetMachineRegistryKey() = 0;
    virtual TStrW GetUserRegistryKey() = 0;
    virtual TStrW GetUserDataFolder() = 0;
    virtual TStrW GetApplicationPath() = 0;
    virtual TStrW GetApplicationFolder() = 0;
    virtual BOOL GetVersion(int* major, int* minor) = 0;
    virtual BOOL IsInstalledOther() = 0;
    [[nodiscard]] virtual int EraseStoredKeyValue(const wchar_t* name) = 0;
    [[nodiscard]] virtual int EraseRegistryValue(const wchar_t* key, const wchar_t* name) = 0;
    [[nodiscard]] virtual int EraseStoredFolder(const wchar_t* mask) = 0;
    // The matching entries below the folder, recursively; the first failed step, a cancel first.
    [[nodiscard]] virtual int EraseFolderFiltered(const wchar_t* folder, const wchar_t* mask) = 0;
    // 1 when the executor removed the entry, else 0.
    virtual BOOL EraseCacheEntry(const wchar_t* url) = 0;
};

// A trace's erase is done when it succeeded, and also when it answered 85 or 86: done, taking
// effect after a restart or a new log-on. The run, its end and the log all read it alike.
inline bool IsEraseDone(int result)
{
    return result == RESULT_SUCCESS || result == RESULT_NEED_REBOOT || result == RESULT_NEED_RELOGIN;
}

} // namespace Velmorak
