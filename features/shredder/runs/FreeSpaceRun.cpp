// The free-space runs.
#include "features/shredder/runs/FreeSpaceRun.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/placeholders/TagMap.h"
#include "core/registry/Config.h"
#include "crypto/base/Progress.h"
#include "crypto/base/ProgressScope.h"
#include "features/shredder/runs/ShredRunSystem.h"
#include "features/shredder/runs/StepReport.h"
#include "features/shredder/runs/ShredderDrives.h"
#include "features/shredder/settings/ShredderSettings.h"
#include "product/ui/UI.h"
#include <vector>

namespace Velmorak::Shredder {

namespace {

// Equal shares of 100; the last takes what the division leaves.
int EqualWeight(int index, int count)
{
    return index == count - 1 ? 100 - (count - 1) * (100 / count) : 100 / count;
}

void ReportFreeSpaceResult(CUI& ui, int result, const TStrW& device)
{
    switch (result) {
    case RESULT_SUCCESS:
        return;
    case RESULT_USER_CANCELED:
        // a message; its button changes nothing
        (void)ui.ShowInformation(ui.LoadString(L"IDS_SHREDDER_ERR_USERCANCELED_FREESPACE"), L"", 0);
        return;
    case RESULT_DEVICE_READONLY:
    case RESULT_FILE_ACCESSDENIED:
        // a message; its button changes nothing
        (void)ui.ShowInformation(
            CTagMap(L"DEVICE", device).Expand(ui.LoadString(L"IDS_SHREDDER_MSG_DEVICE_NOT_READY")), L"", 0);
        return;
    default:
        ui.ErrorDlg(ui.LoadString(L"IDS_SHREDDER_ERR_FREESPACE"), result);
    }
}

} // namespace

uint32_t MakeWipeOptions(bool freeSpace, bool deletedEntries, bool mftRecords)
{
    uint32_t options = 0xFFFFFFFFu;
    if (!freeSpace)
        options &= ~uint32_t(WIPE_FREE_SPACE);
    if (!deletedEntries)
        options &= ~uint32_t(WIPE_DELETED_ENTRIES);
    if (!mftRecords)
        options &= ~uint32_t(WIPE_MFT_RECORDS);
    return options;
}

int WipeDeviceWithOptions(const wchar_t* device, uint8_t scheme, ICBFX* sink, bool freeSpace, bool deletedEntries,
                          bool mftRecords)
{
    ProgressScope range(sink);
    if (!IsDevice(device))
        return RESULT_PARAMETER_INVALID;
    if (IsDeviceReadOnly(device, false))
        return RESULT_DEVICE_READONLY;
    // The engine's own range fills a step of the whole range: a range inside a level without a
    // step has no width on a progress bar, which would stand still for the whole drive.
    ProgressStep whole(sink, 100.0);
    if (whole.BeginResult() != RESULT_SUCCESS)
        return whole.BeginResult();
    return GetShredRunSystem().RunDevice(device, scheme, sink, MakeWipeOptions(freeSpace, deletedEntries, mftRecords));
}

int WipeDevices(const TArray<TStrW>& devices, uint8_t scheme, ICBFX* sink, bool freeSpace, bool deletedEntries,
                bool mftRecords)
{
    ReportStep(sink, CBFX_BEGIN_RANGE, 100);
    const int count = devices.GetCount();
    int result = RESULT_SUCCESS;
    int accumulated = 0;
    for (int i = 0; i < count && result == RESULT_SUCCESS; ++i) {
        const int weight = EqualWeight(i, count);
        result = NotifyCBFX(sink, CBFX_BEGIN_STEP, weight);
        if (result != RESULT_SUCCESS) {
            ReportStep(sink, CBFX_END_STEP, 0);
            break;
        }
        if (!CanShredFreeSpace(devices[i])) {
            ReportStep(sink, CBFX_END_STEP, 0);
            result = RESULT_DEVICE_ERROR;
            break;
        }
        result = WipeDeviceWithOptions(devices[i], scheme, sink, freeSpace, deletedEntries, mftRecords);
        accumulated += weight;
        ReportStep(sink, CBFX_END_STEP, 0);
        ReportStep(sink, CBFX_POSITION, accumulated);
    }
    ReportStep(sink, CBFX_END_RANGE, 0);
    return result;
}

int ShredFreeSpaceOf(const TArray<TStrW>& devices, CConfig& settings, CUI& ui, ICBFX* sink)
{
    CConfig config(settings);
    IShredRunSystem& system = GetShredRunSystem();
    if (!system.IsUserAdmin()) {
        // a message; its button changes nothing
        (void)ui.ShowInformation(ui.LoadString(L"IDS_SHREDDER_MSG_FSS_ADMINREQUIRED"), L"", 0);
        return RESULT_ADMIN_REQUIRED;
    }
    const uint8_t scheme = ReadShredMode(config);
    const int count = devices.GetCount();
    // One entry per listed drive, however many there are.
    std::vector<uint64_t> freeBytes(size_t(count), 0);
    uint64_t sum = 0;
    bool known = true;
    for (int i = 0; i < count; ++i) {
        known = GetShredRunSystem().GetFreeBytes(devices[i], freeBytes[size_t(i)]) && known;
        sum += freeBytes[size_t(i)];
    }
    // Without every drive's figure, or with nothing free anywhere, the bar moves by drives.
    const bool equal = !known || sum == 0;

    ReportStep(sink, CBFX_BEGIN_RANGE, 100);
    int result = RESULT_SUCCESS;
    int accumulated = 0;
    TStrW failing;
    for (int i = 0; i < count && result == RESULT_SUCCESS; ++i) {
        const int weight = equal ? EqualWeight(i, count) : int(freeBytes[size_t(i)] * 100 / sum);
        ReportStep(sink, CBFX_POSITION, accumulated);
        result = NotifyCBFX(sink, CBFX_BEGIN_STEP, weight);
        if (result == RESULT_SUCCESS && IsDevice(devices[i])) {
            result = CanShredFreeSpace(devices[i]) ? WipeDeviceWithOptions(devices[i], scheme, sink, true, true, true)
                                                   : RESULT_DEVICE_ERROR;
        }
        if (result != RESULT_SUCCESS)
            failing = devices[i].ToUpper();
        accumulated += weight;
        ReportStep(sink, CBFX_END_STEP, 0);
    }
    ReportStep(sink, CBFX_END_RANGE, 0);
    ReportFreeSpaceResult(ui, result, failing);
    return result;
}

} // namespace Velmorak::Shredder
