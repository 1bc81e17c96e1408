// The file shredding run.
#include "features/shredder/runs/FileShredRun.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/Config.h"
#include "core/resources/StringTable.h"
#include "crypto/base/Progress.h"
#include "features/shredder/runs/FreeSpaceRun.h"
#include "features/shredder/runs/ShredRunSystem.h"
#include "features/shredder/settings/ShredderSettings.h"

namespace Velmorak::Shredder {

namespace {

TStrW ComparisonKey(const TStrW& item)
{
    return MakeSlashPath(item).ToLower();
}

// A folder key ends with '/'; everything below it starts with it.
bool Covers(const TStrW& folder, const TStrW& key)
{
    return folder.GetLength() > 0 && folder[folder.GetLength() - 1] == L'/' && key.GetLength() > folder.GetLength() &&
           key.Left(folder.GetLength()) == folder;
}

// Progress reports of the run itself: only the answer to the begin of a step stops the run;
// inside a step the engine hears the cancel and reports it as its result.
void Report(ICBFX* sink, int code, double value)
{
    (void)NotifyCBFX(sink, code, value);
}

// A file or a folder with everything in it; the drive of what existed joins the list.
int ShredItem(IShredRunSystem& system, const TStrW& item, uint8_t scheme, ICBFX* sink, TArray<TStrW>& drives)
{
    const bool file = IsFile(item);
    const bool folder = !file && IsDirectory(item);
    if (!file && !folder)
        return RESULT_PARAMETER_INVALID;
    drives.Add(GetPathDrive(item));
    return file ? system.ShredPath(item, scheme, sink) : system.ShredFolder(item, scheme, sink, 0);
}

// The deleted entries of each drive once, with one pass of random data; with no item shredded
// there is no drive to wipe.
int WipeDeletedEntries(const TArray<TStrW>& drives, ICBFX* sink)
{
    TArray<TStrW> distinct;
    for (const TStrW& drive : drives) {
        bool held = false;
        for (const TStrW& kept : distinct)
            held = held || kept == drive;
        if (!held)
            distinct.Add(drive);
    }
    return distinct.GetCount() ? WipeDevices(distinct, 0, sink, false, true, true) : RESULT_SUCCESS;
}

} // namespace

TArray<TStrW> DropCoveredItems(const TArray<TStrW>& items)
{
    TArray<TStrW> keys;
    for (int i = 0; i < items.GetCount(); ++i)
        keys.Add(ComparisonKey(items[i]));
    TArray<TStrW> kept;
    for (int i = 0; i < items.GetCount(); ++i) {
        bool covered = false;
        for (int j = 0; j < items.GetCount() && !covered; ++j)
            covered = (j < i && keys[j] == keys[i]) || Covers(keys[j], keys[i]);
        if (!covered)
            kept.Add(items[i]);
    }
    return kept;
}

int ShredFileItems(const TArray<TStrW>& list, CConfig& config, ICBFX* sink)
{
    IShredRunSystem& system = GetShredRunSystem();
    const TArray<TStrW> items = DropCoveredItems(list);
    const uint8_t scheme = ReadShredMode(config);
    const bool deletedEntries = ReadDeletedEntriesAfterShred(config) != 0 && system.IsUserAdmin();
    const int steps = items.GetCount() + (deletedEntries ? 1 : 0);
    const int range = steps > 100 ? steps : 100;

    Report(sink, CBFX_BEGIN_RANGE, range);
    const TStrW status = LoadStringTableText(L"IDS_SHREDDER_DLG_PROCESS");
    (void)ReportLine(sink, CBFX_STATUS_TEXT, status);

    TArray<TStrW> drives;
    int result = RESULT_SUCCESS;
    int accumulated = 0;
    for (int step = 0; step < steps && result == RESULT_SUCCESS; ++step) {
        const bool last = step == steps - 1;
        const int weight = range > 100 ? 1 : (last ? 100 - accumulated : 100 / steps);
        // a cancel between two items stops the run before the engine starts on the next
        result = NotifyCBFX(sink, CBFX_BEGIN_STEP, weight);
        if (result == RESULT_SUCCESS)
            result = step < items.GetCount() ? ShredItem(system, items[step], scheme, sink, drives)
                                             : WipeDeletedEntries(drives, sink);
        Report(sink, CBFX_END_STEP, 0);
        if (result == RESULT_SUCCESS) {
            accumulated += weight;
            Report(sink, CBFX_POSITION, range > 100 ? step + 1 : accumulated);
        }
    }
    Report(sink, CBFX_END_RANGE, 0);
    return result;
}

} // namespace Velmorak::Shredder
