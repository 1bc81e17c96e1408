// The base of every trace class.
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/model/EraseSteps.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/FindFile.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include "features/tracedestructor/interfaces/TraceDestructor.h"
#include "features/tracedestructor/interfaces/TraceGroup.h"
#include <shlwapi.h>
#include <cwchar>

namespace Velmorak {

namespace {

const wchar_t kChecked[] = L"Checked";

bool IsDotName(const wchar_t* name)
{
    return !wcscmp(name, L".") || !wcscmp(name, L"..");
}

} // namespace

bool IsExistingFolder(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(MakeBackslashPath(RemoveTrailingSlash(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsExistingFile(const wchar_t* path)
{
    return IsFile(MakeSlashPath(path));
}

CTrace::CTrace()
{
    AddHandler(static_cast<ICheckableEventHandler*>(this));
}

CTrace::~CTrace()
{
    m_storedKey.Empty();
    m_storedFolder.Empty();
}

TStrW CTrace::GetId()
{
    const TStrW group = m_group ? m_group->GetName() : TStrW();
    return group + L"_" + GetName();
}

TStrW CTrace::GetDisplayName()
{
    return LoadStringTableText(TStrW(L"IDS_TRACE_NAME_") + GetId().MakeUpper());
}

TStrW CTrace::GetDetailsText()
{
    const TStrW key = TStrW(L"IDS_DETAILS_") + GetId().MakeUpper();
    if (!GetStringTable().HasString(key))
        return TStrW();
    return LoadStringTableText(key);
}

int CTrace::Init(ITraceDestructor* owner)
{
    m_owner = owner;
    const TStrW base = MakeSlashPath(owner->GetConfig().GetPath());
    m_state.SetPath(MakeSlashPath(CombinePath(base, TStrW(L"TraceDestructor/Traces/") + GetId(), 0)));
    LoadState();
    return PrepareInstalled();
}

int CTrace::EraseTrace(ITraceServant* servant)
{
    SaveState();
    SetTarget(servant);
    m_storedKey.Empty();
    m_storedFolder.Empty();
    return Erase();
}

BOOL CTrace::IsInstalled()
{
    return IsFile(MakeSlashPath(GetApplicationPath())) ? TRUE : IsInstalledOther();
}

int CTrace::ShowDetails()
{
    if (m_owner)
        m_owner->ShowInformation(GetDetailsText());
    return 0;
}

BOOL CTrace::IsInstalledCached()
{
    if (!m_installedKnown) {
        m_installed = IsInstalled();
        m_installedKnown = TRUE;
    }
    return m_installed;
}

int CTrace::PrepareInstalled()
{
    (void)IsInstalledCached(); // cached for the list and the erase selection
    return 0;
}

void CTrace::LoadState()
{
    if (m_busy)
        return;
    m_busy = TRUE;
    LoadSettings(m_state);
    SetChecked(m_state.ReadBool(HKEY_CURRENT_USER, L"", kChecked) ? TRUE : FALSE);
    m_busy = FALSE;
}

void CTrace::SaveState()
{
    if (m_busy)
        return;
    m_busy = TRUE;
    WriteStateDWORD(kChecked, IsChecked() ? 1 : 0);
    SaveSettings(m_state);
    m_busy = FALSE;
}

void CTrace::OnCheckChanged(ICheckable*, BOOL checked)
{
    if (!m_state.GetPath().IsEmpty())
        m_state.WriteDWORD(HKEY_CURRENT_USER, L"", kChecked, checked ? 1 : 0);
}

// Every pass of an erase (counting, logging, real) saves the state first; writing only what
// changed keeps a dry run and a simulated run from touching the registry at all.
void CTrace::WriteStateDWORD(const wchar_t* name, DWORD value)
{
    DWORD stored = 0;
    const bool present = RegistryReadDWORD(HKEY_CURRENT_USER, m_state.GetPath(), name, stored) == RESULT_SUCCESS;
    if (present ? stored == value : value == 0)
        return;
    m_state.WriteDWORD(HKEY_CURRENT_USER, L"", name, value);
}

BOOL CTrace::HasUninstallEntry(const wchar_t* name)
{
    CRegistryKey key;
    const TStrW path = TStrW(L"SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/") + (name ? name : L"");
    return key.Open(HKEY_LOCAL_MACHINE, path, KEY_READ) == RESULT_SUCCESS ? TRUE : FALSE;
}

TStrW CTrace::GetApplicationFolder()
{
    const TStrW path = MakeSlashPath(GetApplicationPath());
    return path.IsEmpty() ? path : GetFileObjectPathComponent(path);
}

int CTrace::EraseStoredKeyValue(const wchar_t* name)
{
    return EraseRegistryValue(m_storedKey, name);
}

int CTrace::EraseRegistryValue(const wchar_t* key, const wchar_t* name)
{
    return CTraceServantHatch<ITraceServant>::EraseRegistryValue(key, name);
}

int CTrace::EraseStoredFolder(const wchar_t* mask)
{
    return EraseFolderFiltered(m_storedFolder, mask);
}

int CTrace::EraseFolderFiltered(const wchar_t* folder, const wchar_t* mask)
{
    TStrW normalised = MakeSlashDirectoryPath(folder);
    while (normalised.Find(L"//") >= 0)
        normalised = normalised.Replace(L"//", L"/");
    return EraseMatchingEntries(normalised, mask, 1);
}

BOOL CTrace::EraseCacheEntry(const wchar_t* url)
{
    return EraseUrlCacheEntry(url) == RESULT_SUCCESS ? TRUE : FALSE;
}

int CTrace::CollectMatchingEntries(const wchar_t* folder, const wchar_t* mask, int recurse, TArray<TStrW>& list)
{
    TStrW root(folder ? folder : L"");
    NormalizePath(root, 0, 1);
    // an empty or relative folder would be searched in the current folder
    if (!IsAbsoluteDrivePath(root) || !IsExistingFolder(root))
        return list.GetCount();
    CFindFile find;
    WIN32_FIND_DATAW entry;
    if (!find.FindFirst(MakeBackslashPath(CombinePath(root, L"*.*", 0)), entry))
        return list.GetCount();
    do {
        if (IsDotName(entry.cFileName))
            continue;
        const bool matches = PathMatchSpecW(entry.cFileName, mask ? mask : L"*.*") != FALSE;
        TStrW path = root + entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            path = MakeSlashDirectoryPath(path);
            if (matches)
                list.Add(path);
            // a junction or folder link is listed (it goes as a link) but never entered
            if (recurse && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                (void)CollectMatchingEntries(path, mask, recurse, list); // a folder that does not open lists nothing
        } else if (matches) {
            list.Add(path);
        }
    } while (find.FindNext(entry));
    return list.GetCount();
}

int CTrace::EraseMatchingEntries(const wchar_t* folder, const wchar_t* mask, int recurse)
{
    TArray<TStrW> entries;
    (void)CollectMatchingEntries(folder, mask, recurse, entries); // the count is the list's
    CEraseSteps steps;
    for (const TStrW& entry : entries)
        if (steps.Note(EraseEntry(entry, 0)) == RESULT_USER_CANCELED)
            break;
    return steps.Result();
}

int CTrace::EraseEntry(const wchar_t* path, int32_t keepFolders)
{
    if (IsExistingFolder(path))
        return EraseFolder(path, keepFolders);
    return EraseFile(path);
}

int CTrace::EraseFileOrFolder(const wchar_t* path)
{
    if (IsExistingFolder(path))
        return EraseFolder(path, 0);
    if (IsExistingFile(path))
        return EraseFile(path);
    return RESULT_FILE_NOTFOUND;
}

TStrW CTrace::ReadRegistryString(const wchar_t* path, const wchar_t* valueName)
{
    TStrW key, text;
    const HKEY root = ParseRegistryPath(path, key);
    if (!root || RegistryReadString(root, key, valueName ? valueName : L"", text) != RESULT_SUCCESS)
        return TStrW();
    return text;
}

} // namespace Velmorak
