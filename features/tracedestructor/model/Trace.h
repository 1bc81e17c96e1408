// CTrace: the base of every trace class. It gives a trace its id, texts, tick state kept in
// the registry, the cached installed test, and the executor side through which its erase code
// reaches the executor of the current erase.
//
// A concrete trace derives from CTrace (or an application base of its group), overrides
// GetName with its name literal and Erase with its work, done only through the executor
// operations and the helpers below; its group creates it, sets the group, calls Init and
// owns it.
#pragma once
#include "core/registry/Config.h"
#include "features/tracedestructor/interfaces/Trace.h"
#include "features/tracedestructor/servants/TraceServantHatch.h"

namespace Velmorak {

class CTrace : public TPropertyContainerImpl<CCheckableImpl<ITrace>>,
               public CTraceServantHatch<ITraceServant>,
               public CCheckableEventHandler {
public:
    CTrace();
    ~CTrace() override;
    CTrace(const CTrace&) = delete;
    CTrace& operator=(const CTrace&) = delete;

    // Three event senders in one object: the tick events, the property events and the
    // executor events (forwarded to the target executor).
    using TPropertyContainerImpl<CCheckableImpl<ITrace>>::AddHandler;
    using TPropertyContainerImpl<CCheckableImpl<ITrace>>::RemoveHandler;
    using CEventSenderImpl<ITrace, ICheckableEventHandler>::AddHandler;
    using CEventSenderImpl<ITrace, ICheckableEventHandler>::RemoveHandler;
    using CTraceServantHatch<ITraceServant>::AddHandler;
    using CTraceServantHatch<ITraceServant>::RemoveHandler;

    void SetGroup(ITraceGroup* group) { m_group = group; }
    // The registry key of the trace's state, '/' form, below HKEY_CURRENT_USER; empty before Init.
    TStrW GetStateKeyPath() const { return m_state.GetPath(); }

    TStrW GetId() override;
    TStrW GetDisplayName() override;
    ITraceGroup* GetGroup() override { return m_group; }
    [[nodiscard]] int Init(ITraceDestructor* owner) override;
    [[nodiscard]] int EraseTrace(ITraceServant* servant) override;
    BOOL IsInstalled() override;
    BOOL HasDetails() override { return !GetDetailsText().IsEmpty(); }
    [[nodiscard]] int ShowDetails() override;
    BOOL IsInstalledCached() override;
    void LoadState() override;
    void SaveState() override;
    void LoadSettings(CConfig&) override {}
    void SaveSettings(CConfig&) override {}
    [[nodiscard]] int PrepareInstalled() override;
    [[nodiscard]] int Erase() override { return 0; }
    BOOL HasUninstallEntry(const wchar_t* name) override;
    TStrW GetDetailsText() override;
    TStrW GetMachineRegistryKey() override { return TStrW(); }
    TStrW GetUserRegistryKey() override { return TStrW(); }
    TStrW GetUserDataFolder() override { return TStrW(); }
    TStrW GetApplicationPath() override { return TStrW(); }
    TStrW GetApplicationFolder() override;
    BOOL GetVersion(int*, int*) override { return TRUE; }
    BOOL IsInstalledOther() override { return FALSE; }
    [[nodiscard]] int EraseStoredKeyValue(const wchar_t* name) override;
    [[nodiscard]] int EraseRegistryValue(const wchar_t* key, const wchar_t* name) override;
    [[nodiscard]] int EraseStoredFolder(const wchar_t* mask) override;
    [[nodiscard]] int EraseFolderFiltered(const wchar_t* folder, const wchar_t* mask) override;
    BOOL EraseCacheEntry(const wchar_t* url) override;

    // Appends the full paths of the entries of an absolute folder whose names match the mask
    // (";"-separated wildcards): a folder with its final '/' before what is found inside it.
    // Links are listed but never entered; the folder itself is not listed. Returns the count.
    [[nodiscard]] int CollectMatchingEntries(const wchar_t* folder, const wchar_t* mask, int recurse, TArray<TStrW>& list);
    // Collects, then erases every entry in list order; the answer is CEraseSteps' over the
    // entries (the first failed step; a cancel ends the walk and wins).
    [[nodiscard]] int EraseMatchingEntries(const wchar_t* folder, const wchar_t* mask, int recurse);
    // An existing folder through EraseFolder, anything else through EraseFile.
    [[nodiscard]] int EraseEntry(const wchar_t* path, int32_t keepFolders);
    // An existing folder whole, an existing file; RESULT_FILE_NOTFOUND without an executor call.
    [[nodiscard]] int EraseFileOrFolder(const wchar_t* path);
    // The string value of a '/' registry path with a root word; empty when it cannot be read.
    TStrW ReadRegistryString(const wchar_t* path, const wchar_t* valueName);

protected:
    // The trace's own tick listener: the state is written when it changes.
    void OnCheckChanged(ICheckable* sender, BOOL checked) override;
    // For SaveSettings: writes a value of the state key only when it differs from the stored one.
    void WriteStateDWORD(const wchar_t* name, DWORD value);

    ITraceDestructor* m_owner = nullptr;
    CConfig m_state;
    TStrW m_storedKey;
    TStrW m_storedFolder;

private:
    ITraceGroup* m_group = nullptr;
    BOOL m_installedKnown = FALSE;
    BOOL m_installed = FALSE;
    BOOL m_busy = FALSE;
};

// File questions of the traces (paths in '/' form).
bool IsExistingFolder(const wchar_t* path);
bool IsExistingFile(const wchar_t* path);

} // namespace Velmorak
