// The secure-deletion engine behind crypto/'s shredding interface.
#include "shredding/EngineShredder.h"
#include "shredding/ShredEngine.h"
#include "shredding/ShredScheme.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"

namespace Velmorak {

int CEngineShredder::ShredFile(const wchar_t* path, ICBFX* sink)
{
    return kwz_ShredPath(path, KWZ_MODE_RANDOM, sink);
}

int CEngineShredder::ShredFolderTree(ICBFX* sink, const wchar_t* folder, uint8_t wipeMode, int countOnly,
                                     int keepRoot)
{
    // the folders given here are working folders and their like: copies the program made
    if (!countOnly)
        return kwz_ShredWorkFolder(folder, wipeMode, sink, keepRoot);
    const TStrW path = MakeSlashDirectoryPath(folder);
    if (!IsDirectory(path))
        return RESULT_DIRECTORY_NOTFOUND;
    (void)kwz_CountFolderBytes(path, sink); // counting alone: the total is only progress
    return RESULT_SUCCESS;
}

void InstallShredEngine()
{
    static CEngineShredder engine;
    SetShredder(&engine);
}

} // namespace Velmorak
