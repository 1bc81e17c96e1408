// The start-up record of the process-wide objects.
#include "core/system/ProcessObjects.h"

namespace Velmorak {

namespace {
// Zero-initialised storage: valid before any constructor runs and after every destructor.
constexpr int kJournalSize = 4 * PROCESS_OBJECT_RANK_COUNT + 16;
int s_journal[kJournalSize];
int s_journalCount;
} // namespace

void NoteProcessObject(int rank, bool created)
{
    if (s_journalCount < kJournalSize)
        s_journal[s_journalCount++] = created ? rank + 1 : -(rank + 1);
}

int GetProcessObjectJournal(const int** entries)
{
    *entries = s_journal;
    return s_journalCount;
}

} // namespace Velmorak
