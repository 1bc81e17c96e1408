// The catalogue's shared helpers.
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "core/base/Result.h"
#include "core/files/FindFile.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/threads/MessagePump.h"
#include "features/tracedestructor/interfaces/Trace.h"
#include "features/tracedestructor/interfaces/TraceServant.h"
#include "features/tracedestructor/model/Trace.h"
#include "product/ui/LocalizedText.h"
#include <shlwapi.h>
#include <cwchar>

namespace Velmorak {

namespace {

const wchar_t kAppPaths[] = L"HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/App Paths/";
const wchar_t kUninstall[] = L"HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/";

TStrW Text(const wchar_t* text)
{
    return TStrW(text ? text : L"");
}

// The text after the last '/'.
TStrW FileNamePart(const TStrW& path)
{
    const int slash = path.ReverseFind(L'/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

bool SameNoCase(const TStrW& a, const TStrW& b)
{
    return a.ToLower() == b.ToLower();
}

// The open command's program when its file name is the one asked for.
TStrW FindExeInOpenCommand(const TStrW& fileName, const TStrW& name)
{
    TStrW command = GetRegistryPathValue(TStrW(L"HKEY_CLASSES_ROOT/") + name + L"/Shell/open/command/", nullptr);
    int exe = FindNoCase(command, L".exe", 0);
    if (exe < 0) {
        command = GetRegistryPathValue(TStrW(L"HKEY_CLASSES_ROOT/Applications/") + name + L"/Shell/open/command/",
                                       nullptr);
        exe = FindNoCase(command, L".exe", 0);
        if (exe < 0)
            return TStrW();
    }
    TStrW result = command.Left(exe + 4);
    result.TrimLeft(L"\"");
    return SameNoCase(FileNamePart(result), fileName) ? result : TStrW();
}

// The last of "UninstallString" and "DisplayIcon" that names the file on a drive.
TStrW FindExeInUninstallValues(const TStrW& fileName, const TStrW& name)
{
    TStrW result;
    for (const wchar_t* valueName : {L"UninstallString", L"DisplayIcon"}) {
        TStrW value = GetRegistryPathValue(TStrW(kUninstall) + name + L"/", valueName);
        const int at = FindNoCase(value, fileName, 0);
        if (at < 0)
            continue;
        value = value.Left(at + fileName.GetLength()); // drops ",0" and arguments
        const int drive = value.Find(L":/");
        if (drive <= 0)
            continue;
        value = value.Mid(drive - 1);
        if (SameNoCase(FileNamePart(value), fileName))
            result = value;
    }
    return result;
}

// The subkey names of a key opened from a root key and a path in any separator form.
bool ListSubKeys(HKEY root, const TStrW& subKey, TArray<TStrW>& names)
{
    CRegistryKey key;
    if (key.Open(root, ToRegistryKeyPath(subKey), KEY_ENUMERATE_SUB_KEYS) != RESULT_SUCCESS)
        return false;
    names.RemoveAll();
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.Add(TStrW(name));
    }
    return true;
}

bool Contains(const TArray<TStrW>& list, const TStrW& text)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] == text)
            return true;
    return false;
}

} // namespace

TStrW GetRegistryString(const wchar_t* keyPath, const wchar_t* valueName)
{
    TStrW key, text;
    const HKEY root = ParseRegistryPath(keyPath, key);
    if (!root || RegistryReadString(root, key, valueName ? valueName : L"", text) != RESULT_SUCCESS)
        return TStrW();
    return text;
}

TStrW GetRegistryPathValue(const wchar_t* keyPath, const wchar_t* valueName)
{
    TStrW value = GetRegistryString(keyPath, valueName).Trim();
    value = value.TrimLeftCopy(L" \"").TrimRightCopy(L" \"");
    return value.Replace(L'\\', L'/');
}

TStrW GetRegistryFolder(const wchar_t* keyPath, const wchar_t* valueName)
{
    // a value stored with its final separator keeps one
    TStrW value = GetRegistryPathValue(keyPath, valueName);
    return value.IsEmpty() || value.Right(1) == L"/" ? value : value + L"/";
}

TStrW GetUninstallFolder(const wchar_t* applicationName, const wchar_t* valueName)
{
    const TStrW value = GetRegistryPathValue(TStrW(kUninstall) + Text(applicationName) + L"/", valueName);
    const int slash = value.ReverseFind(L'/');
    return slash < 0 ? TStrW() : value.Left(slash + 1);
}

int FindNoCase(const wchar_t* text, const wchar_t* part, int caseSensitive)
{
    TStrW haystack = Text(text), needle = Text(part);
    if (haystack.IsEmpty() || needle.IsEmpty() || needle.GetLength() > haystack.GetLength())
        return -1;
    if (!caseSensitive) {
        haystack.MakeLower();
        needle.MakeLower();
    }
    return haystack.Find(needle);
}

int MatchName(const wchar_t* nameText, const wchar_t* patternText, int caseSensitive)
{
    TStrW name = Text(nameText), pattern = Text(patternText);
    if (!caseSensitive) {
        name.MakeLower();
        pattern.MakeLower();
    }
    if (pattern == L"*")
        return 1;
    const int star = pattern.Find(L"*");
    const int length = pattern.GetLength();
    if (star < 0)
        return name == pattern ? 1 : 0;
    if (star == 0) {
        const TStrW tail = pattern.Mid(1);
        return name.GetLength() >= tail.GetLength() && name.Right(tail.GetLength()) == tail ? 1 : 0;
    }
    if (star == length - 1) {
        const TStrW head = pattern.Left(length - 1);
        return name.GetLength() >= head.GetLength() && name.Left(head.GetLength()) == head ? 1 : 0;
    }
    return 0;
}

int ParseRegistryRoot(const wchar_t* path, HKEY* root, TStrW* subKey)
{
    const TStrW system = Text(path).Replace(L'/', L'\\');
    const int separator = system.Find(L"\\");
    if (separator < 0)
        return 0;
    static const struct { const wchar_t* name; HKEY key; } roots[] = {
        {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},   {L"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
        {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},   {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {L"HKEY_USERS", HKEY_USERS},
    };
    const TStrW rootName = system.Left(separator);
    *root = nullptr;
    for (const auto& entry : roots) {
        if (rootName == entry.name) {
            *root = entry.key;
            *subKey = system.Mid(separator + 1);
            return 1;
        }
    }
    return 0;
}

void EnumRegistrySubKeys(const wchar_t* keyPath, TArray<TStrW>& names)
{
    HKEY root = nullptr;
    TStrW subKey;
    if (ParseRegistryRoot(keyPath, &root, &subKey))
        (void)ListSubKeys(root, subKey, names); // a key that cannot be opened leaves the list
}

int FindMatchingSubKeys(const wchar_t* keyPath, const wchar_t* pattern, TArray<TStrW>& names)
{
    DebugTrace(L"Enumerating keys: %s", {keyPath});
    TArray<TStrW> all;
    EnumRegistrySubKeys(keyPath, all);
    for (int i = 0; i < all.GetCount(); ++i)
        if (MatchName(all[i], pattern, 0))
            names.Add(all[i]);
    return names.GetCount();
}

int FindRegistryKeys(const wchar_t* pattern, TArray<TStrW>& keys, int expand)
{
    if (!expand) {
        TStrW subKey;
        const HKEY root = ParseRegistryPath(pattern, subKey);
        if (!root || !ListSubKeys(root, subKey, keys))
            return 0;
        return keys.GetCount();
    }
    TArray<TStrW> paths;
    paths.Add(TStrW());
    const TStrW text = Text(pattern);
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(L"/", start);
        if (end < 0)
            end = text.GetLength();
        const TStrW piece = text.Mid(start, end - start);
        start = end + 1;
        if (piece.IsEmpty())
            continue;
        TArray<TStrW> next;
        for (int i = 0; i < paths.GetCount(); ++i) {
            if (piece.Find(L"*") < 0) {
                next.Add(paths[i] + piece + L"/");
                continue;
            }
            TArray<TStrW> names;
            (void)FindMatchingSubKeys(paths[i], piece, names); // the count is the list's
            for (int n = 0; n < names.GetCount(); ++n) {
                const TStrW full = paths[i] + names[n] + L"/";
                if (!Contains(next, full))
                    next.Add(full);
            }
        }
        paths = next;
    }
    keys = paths;
    return keys.GetCount();
}

TStrW FindExePath(const wchar_t* fileNameText, const wchar_t* applicationName, const wchar_t* caller)
{
    const TStrW fileName = Text(fileNameText);
    const TStrW name = applicationName ? TStrW(applicationName) : fileName;
    TStrW result = GetRegistryPathValue(TStrW(kAppPaths) + fileName, nullptr);
    const int at = FindNoCase(result, fileName, 0);
    if (at > 0) {
        result = result.Left(at + fileName.GetLength()); // arguments after the name are dropped
    } else {
        result = FindExeInOpenCommand(fileName, name);
        if (!IsExistingFile(result))
            result = FindExeInUninstallValues(fileName, name);
    }
    if (!IsExistingFile(result)) {
        const TStrW folder = GetUninstallFolder(name, L"UninstallString");
        if (!folder.IsEmpty() && IsExistingFolder(folder))
            result = folder + fileName;
    }
    if (!IsExistingFile(result)) {
        DebugTrace(L"%s: FindExePath(%s,%s)\nFile not found: %s\n", {Text(caller), fileName, name, result});
        return TStrW();
    }
    return result;
}

int EraseMatching(CTrace& trace, const wchar_t* folderText, const wchar_t* mask, int recurse)
{
    TStrW folder = MakeSlashDirectoryPath(Text(folderText));
    while (folder.Find(L"//") >= 0)
        folder = folder.Replace(L"//", L"/");
    return trace.EraseMatchingEntries(folder, mask, recurse);
}

int EraseFolderEntries(ITraceServant* servant, const wchar_t* folderText, const wchar_t* mask,
                       const TArray<TStrW>& keepMasks)
{
    const TStrW folder = MakeSlashDirectoryPath(folderText);
    if (!IsAbsoluteDrivePath(folder))
        return RESULT_SUCCESS;
    CFindFile find;
    WIN32_FIND_DATAW entry;
    if (!find.FindFirst(MakeBackslashPath(folder + Text(mask)), entry))
        return RESULT_SUCCESS;
    int result = RESULT_SUCCESS;
    do {
        PumpMessages(0); // a dialog on this thread stays responsive during a long walk
        if (!wcscmp(entry.cFileName, L".") || !wcscmp(entry.cFileName, L".."))
            continue;
        bool keep = false;
        for (int i = 0; i < keepMasks.GetCount() && !keep; ++i)
            keep = PathMatchSpecW(entry.cFileName, keepMasks[i]) != FALSE;
        if (keep)
            continue;
        const TStrW path = folder + entry.cFileName;
        const int step = IsExistingFolder(path) ? servant->EraseFolder(path, 0) : servant->EraseFile(path);
        if (step != RESULT_SUCCESS)
            result = step;
        if (step == RESULT_USER_CANCELED)
            return step;
    } while (find.FindNext(entry));
    return result;
}

TStrW AbsoluteOrEmpty(const wchar_t* path)
{
    const TStrW slashed = MakeSlashPath(path);
    return IsAbsoluteDrivePath(slashed) ? slashed : TStrW();
}

} // namespace Velmorak
