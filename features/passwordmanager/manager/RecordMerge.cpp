// The change of one instance applied on top of the records another instance wrote.
#include "features/passwordmanager/manager/RecordMerge.h"
#include "core/variants/VariantList.h"
#include "features/passwordmanager/records/PasswordEntry.h"
#include <algorithm>
#include <vector>

namespace Velmorak {
namespace PasswordManager {

namespace {

bool SameTitle(const CVariant& a, const CVariant& b)
{
    return CompareVariants(a.GetChild(PWFIELD_ID), b.GetChild(PWFIELD_ID)) == 0;
}

// The first record of the list not yet taken that the test accepts; -1 when none.
template <class TEST>
int FindFree(const CVariantList& list, const std::vector<bool>& taken, TEST test)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (!taken[size_t(i)] && test(list[i]))
            return i;
    return -1;
}

// The cells in which changed differs from original go into target: set, added or removed.
void ApplyFieldChanges(const CVariant& original, const CVariant& changed, CVariant& target)
{
    const CVariantList* before = original.GetList();
    const CVariantList* after = changed.GetList();
    CVariantList* into = target.GetList();
    if (!before || !after || !into)
        return;
    for (const CVariant& cell : *after) {
        const int old = before->FindKey(cell.GetKey());
        if (old < 0 || CompareVariants((*before)[old], cell) != 0)
            (void)into->SetChild(cell, true);  // memory that ran out leaves their cell
    }
    for (const CVariant& cell : *before) {
        if (after->FindKey(cell.GetKey()) >= 0)
            continue;
        const int gone = into->FindKey(cell.GetKey());
        if (gone >= 0)
            into->RemoveAt(gone);
    }
}

} // namespace

void MergeRecordChanges(const CVariantList& base, const CVariantList& ours, CVariantList& theirs)
{
    // What ours changed: the base records it no longer has and the records it has beyond base.
    std::vector<bool> kept(size_t(ours.GetCount()), false);
    std::vector<int> removed;
    for (int b = 0; b < base.GetCount(); ++b) {
        const int match = FindFree(ours, kept, [&](const CVariant& other) { return CompareVariants(base[b], other) == 0; });
        if (match >= 0)
            kept[size_t(match)] = true;
        else
            removed.push_back(b);
    }
    std::vector<int> added;
    for (int i = 0; i < ours.GetCount(); ++i)
        if (!kept[size_t(i)])
            added.push_back(i);
    // A removal and an addition of the same title are one record edited.
    std::vector<std::pair<int, int>> changed;
    std::vector<bool> paired(added.size(), false);
    std::vector<int> deleted;
    for (int b : removed) {
        size_t pick = added.size();
        for (size_t a = 0; a < added.size() && pick == added.size(); ++a)
            if (!paired[a] && SameTitle(base[b], ours[added[a]]))
                pick = a;
        if (pick == added.size()) {
            deleted.push_back(b);
        } else {
            paired[pick] = true;
            changed.push_back({b, added[pick]});
        }
    }

    const int theirCount = theirs.GetCount();
    std::vector<bool> touched(size_t(theirCount), false);
    std::vector<int> drop;
    std::vector<int> append;
    for (const auto& edit : changed) {
        const CVariant& original = base[edit.first];
        const CVariant& mine = ours[edit.second];
        int at = FindFree(theirs, touched, [&](const CVariant& t) { return CompareVariants(original, t) == 0; });
        if (at >= 0) {
            theirs[at] = mine;
        } else {
            at = FindFree(theirs, touched, [&](const CVariant& t) { return SameTitle(original, t); });
            if (at >= 0)
                ApplyFieldChanges(original, mine, theirs[at]);
            else
                append.push_back(edit.second);
        }
        if (at >= 0)
            touched[size_t(at)] = true;
    }
    for (int b : deleted) {
        const int at = FindFree(theirs, touched, [&](const CVariant& t) { return CompareVariants(base[b], t) == 0; });
        if (at < 0)
            continue;
        touched[size_t(at)] = true;
        drop.push_back(at);
    }
    for (size_t a = 0; a < added.size(); ++a)
        if (!paired[a])
            append.push_back(added[a]);

    std::sort(drop.begin(), drop.end());
    for (auto it = drop.rbegin(); it != drop.rend(); ++it)
        theirs.RemoveAt(*it);
    for (int index : append) {
        CVariant copy(ours[index]);
        copy.SetKey(0);
        (void)theirs.Add(copy);  // memory that ran out loses this record, as any add would
    }
}

} // namespace PasswordManager
} // namespace Velmorak
