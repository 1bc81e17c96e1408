// CVariantList: the children of a keyed list, held by value in insertion order.
#include "core/variants/VariantList.h"

namespace Velmorak {

int CVariantList::FindKey(uint16_t key) const
{
    for (int i = 0; i < GetCount(); ++i)
        if ((*this)[i].GetKey() == key)
            return i;
    return -1;
}

int CVariantList::SetChild(const CVariant& child, bool replace)
{
    int index = replace ? FindKey(child.GetKey()) : -1;
    if (index < 0)
        return Add(child);
    (*this)[index] = child;
    return index;
}

int CVariantList::SetChild(uint16_t key, const CVariant& child, bool replace)
{
    CVariant keyed(child);
    keyed.SetKey(key);
    return SetChild(keyed, replace);
}

} // namespace Velmorak
