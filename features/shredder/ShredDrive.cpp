// Drive runs of the secure-deletion engine: the steps on a whole volume.
#include "features/shredder/ShredEngine.h"
#include "features/shredder/ShredRawVolume.h"
#include "features/shredder/ShredState.h"
#include "core/base/Result.h"

namespace Velmorak {

int kwz_RunDrive()
{
    KWZ_STATE& state = kwz_GetState();
    state.overall = 0;
    // filling the free space and the free MFT records are not part of this engine yet
    if (state.options & (KWZ_OPTION_FREESPACE | KWZ_OPTION_MFT))
        return RESULT_NOT_SUPPORTED;
    int result = RESULT_ERROR; // no step selected
    if ((state.options & KWZ_OPTION_ENTRIES) && state.volume.clusterSize) {
        if (state.volume.fileSystem == KWZ_FS_NTFS)
            return RESULT_NOT_SUPPORTED;
        state.phase = KWZ_PHASE_ENTRIES;
        result = kwz_ClearDeletedEntries();
    }
    return result;
}

} // namespace Velmorak
