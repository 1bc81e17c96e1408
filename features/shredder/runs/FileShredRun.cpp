// The file shredding run.
#include "features/shredder/runs/FileShredRun.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/Config.h"
#include "core/resources/StringTable.h"
#include "crypto/base/Progress.h"
#include "shredding/ShredEngine.h"
#include "features/shredder/runs/FreeSpaceRun.h"
#include "features/shredder/runs/ShredRunSystem.h"
#include "features/shredder/runs/StepReport.h"
#include "features/shredder/settings/ShredderSettings.h"

namespace Velmorak::Shredder {

namespace {

TStrW ComparisonKey(const TStrW& item)
{
    return MakeSlashPath(item).ToLower();
}

// "X:" or "//server/share", with or without final separators.
bool IsRootPath(TStrW path)
{
    while (path.GetLength() > 0 && path[path.GetLength() - 1] == L'/')
        path = path.Left(path.GetLength() - 1);
    if (path.GetLength() == 2 && path[1] == L':')
        return true;
    if (path.GetLength() <= 2 || path[0] != L'/' || path[1] != L'/')
        return false;
    const TStrW share = path.Mid(2);
    const int slash = share.Find(L"/");
    return slash > 0 && share.Find(L"/", slash + 1) < 0;
}

// A folder key ends with '/'; everything below it starts with it. A whole drive covers nothing:
// the run refuses it, and what was chosen on it is still to be shredded.
bool Covers(const TStrW& folder, const TStrW& key)
{
    return folder.GetLength() > 0 && folder[folder.GetLength() - 1] == L'/' && key.GetLength() > folder.GetLength() &&
           key.Left(folder.GetLength()) == folder && !IsRootPath(folder);
}

// A whole drive, a share, or a path that resolves to one ("C:/sub/.."). The Explorer command
// puts selected drive roots into the list; shredding one would destroy all on the drive.
bool IsRootItem(const TStrW& item)
{
    const TStrW path = MakeSlashPath(item);
    if (IsRootPath(path))
        return true;
    wchar_t full[MAX_PATH * 2];
    const DWORD size = DWORD(sizeof(full) / sizeof(full[0]));
    const DWORD length = GetFullPathNameW(MakeBackslashPath(path), size, full, nullptr);
    return length && length < size && IsRootPath(MakeSlashPath(full));
}

// A file or a folder with everything in it; the drive of what existed joins the list.
int ShredItem(IShredRunSystem& system, const TStrW& item, uint8_t scheme, ICBFX* sink, TArray<TStrW>& drives)
{
    if (IsRootItem(item))
        return RESULT_PARAMETER_INVALID;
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

    ReportStep(sink, CBFX_BEGIN_RANGE, range);
    const TStrW status = LoadStringTableText(L"IDS_SHREDDER_DLG_PROCESS");
    (void)ReportLine(sink, CBFX_STATUS_TEXT, status); // a status line; a cancel shows at the next step

    // The engine takes its options from the module, and they from the policies alone; for
    // this run only, other callers in the module have no policy of their own.
    struct CPolicyOptions {
        explicit CPolicyOptions(uint32_t options) { kwz_SetPolicyOptions(options); }
        ~CPolicyOptions() { kwz_SetPolicyOptions(0); }
    } policy(ReadEngineOptionsPolicy(config));

    TArray<TStrW> drives;
    int result = RESULT_SUCCESS;
    int accumulated = 0;
    for (int step = 0; step < steps; ++step) {
        const bool last = step == steps - 1;
        const int weight = range > 100 ? 1 : (last ? 100 - accumulated : 100 / steps);
        // a cancel between two items stops the run before the engine starts on the next
        int stepResult = NotifyCBFX(sink, CBFX_BEGIN_STEP, weight);
        if (stepResult == RESULT_SUCCESS)
            stepResult = step < items.GetCount() ? ShredItem(system, items[step], scheme, sink, drives)
                                                 : WipeDeletedEntries(drives, sink);
        ReportStep(sink, CBFX_END_STEP, 0);
        accumulated += weight;
        if (stepResult == RESULT_SUCCESS)
            ReportStep(sink, CBFX_POSITION, range > 100 ? step + 1 : accumulated);
        // One item that fails (held open, on a read-only medium, gone meanwhile) must not leave
        // the items after it in clear; only a cancel stops the run, and then it is the result,
        // so that the wizard knows it is ending.
        if (stepResult == RESULT_USER_CANCELED) {
            result = stepResult;
            break;
        }
        if (result == RESULT_SUCCESS)
            result = stepResult;
    }
    ReportStep(sink, CBFX_END_RANGE, 0);
    return result;
}

} // namespace Velmorak::Shredder
