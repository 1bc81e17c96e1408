// CVariantList: the children of a keyed list, held by value in insertion order.
#pragma once
#include "core/variants/Variant.h"

namespace Velmorak {

// Ordered by CompareVariants. Keys need not be unique: lookups take the first child with the
// key, and the list is searched from the front.
class CVariantList : public TArray<CVariant> {
public:
    CVariantList() { SetCompareFunction(static_cast<CompareFunc>(&CompareVariants)); }

    // Index of the first child with the key; -1 when there is none.
    [[nodiscard]] int FindKey(uint16_t key) const;
    // With replace set, a copy overwrites the first child with the same key; otherwise, or when
    // there is none, a copy is appended. The child's index, -1 when memory ran out.
    int SetChild(const CVariant& child, bool replace);
    int SetChild(uint16_t key, const CVariant& child, bool replace);
};

} // namespace Velmorak
