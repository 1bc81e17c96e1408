// One registry location of a configuration store.
#include "core/registry/ConfigRoot.h"
#include "core/files/Path.h"

namespace Velmorak {

TStrW CConfigRoot::GetKeyPath(const wchar_t* subKey) const
{
    if (!subKey || !*subKey)
        return MakeSlashDirectoryPath(m_path);
    return CombinePath(m_path, subKey, 1);
}

int CompareConfigRoots(const CConfigRoot* a, const CConfigRoot* b)
{
    if (a->m_root != b->m_root)
        return -1;
    return a->m_path.Compare(b->m_path.GetBuffer()) == 0 ? 0 : -1;
}

} // namespace Velmorak
