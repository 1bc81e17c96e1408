// The secure deletion the encrypted-file code needs, through the engine the module installed.
#include "crypto/fileops/Shredder.h"
#include "core/base/Result.h"

namespace Velmorak {

namespace {

class CMissingShredder : public IShredder {
public:
    int ShredFile(const wchar_t*, ICBFX*) override { return RESULT_NOT_INSTALLED; }
    int ShredFolderTree(ICBFX*, const wchar_t*, uint8_t, int, int) override { return RESULT_NOT_INSTALLED; }
};

CMissingShredder g_missing;
IShredder* g_shredder = nullptr;

} // namespace

IShredder& GetShredder()
{
    return g_shredder ? *g_shredder : g_missing;
}

void SetShredder(IShredder* shredder)
{
    g_shredder = shredder;
}

int ShredFileWithProgress(const wchar_t* path, int, ICBFX* sink)
{
    return GetShredder().ShredFile(path, sink);
}

int ShredFolderTree(ICBFX* sink, const wchar_t* folder, uint8_t wipeMode, int countOnly, int keepRoot)
{
    return GetShredder().ShredFolderTree(sink, folder, wipeMode, countOnly, keepRoot);
}

} // namespace Velmorak
