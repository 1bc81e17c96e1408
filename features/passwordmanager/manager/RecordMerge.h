// MergeRecordChanges: the change one instance made to the password records, applied on top of
// the records as another instance wrote them to the file meanwhile.
#pragma once

namespace Velmorak {

class CVariantList;

namespace PasswordManager {

// base: the records as this instance last read or wrote them; ours: the same records with this
// instance's change; theirs: the records of the file now, which receive the change.
//
// Records carry no identity, so the change is told by content: a record of ours that base
// lacks was added, a record of base that ours lacks was removed, and a removed and an added
// record of the same title are one record changed. Each applies to the first record of theirs
// that is exactly the base record, so of two equal records only one goes. Where the other
// instance changed that record too, a change of ours goes field by field into its record of the
// same title, a removal is left out (their newer record stays) and a record that no longer
// exists there is added: what either instance stored survives.
void MergeRecordChanges(const CVariantList& base, const CVariantList& ours, CVariantList& theirs);

} // namespace PasswordManager
} // namespace Velmorak
