#include "features/antispyware/AntiSpywareProgram.h"
#include "core/containers/Array.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"

namespace Velmorak {

const wchar_t* const ANTISPYWARE_KEY = L"Software/Velmorak/Tolvex 2006/";
const wchar_t* const ANTISPYWARE_VALUE = L"id";
const wchar_t* const ANTISPYWARE_FILE = L"tolvex2006.exe";

TStrW FindAntiSpywareProgramIn(HKEY root, const wchar_t* key)
{
    TStrW folder;
    if (RegistryReadString(root, key, ANTISPYWARE_VALUE, folder) != 0 || folder.IsEmpty())
        return TStrW();   // not installed: no folder, and an empty folder gives no path
    TArray<TStrW> parts;
    parts.Add(folder);
    parts.Add(TStrW(ANTISPYWARE_FILE));
    TStrW path = CombinePaths(parts, 0);
    return IsFile(path) ? path : TStrW();
}

TStrW FindAntiSpywareProgram()
{
    return FindAntiSpywareProgramIn(HKEY_LOCAL_MACHINE, ANTISPYWARE_KEY);
}

bool IsAntiSpywareProgramInstalled()
{
    return FindAntiSpywareProgram().GetLength() != 0;
}

} // namespace Velmorak
