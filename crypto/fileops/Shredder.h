// The secure deletion the encrypted-file code needs: one interface over the deletion engine,
// so the engine can be exchanged (and a failing one put in for tests).
#pragma once
#include <cstdint>

namespace Velmorak {

class ICBFX;

class IShredder {
public:
    // Overwrites and removes one file. 0 also when there is no such file.
    [[nodiscard]] virtual int ShredFile(const wchar_t* path, ICBFX* sink) = 0;
    // Overwrites and removes every file below a folder (final '/'), then the folders. An entry
    // that fails does not stop the others: everything that can go goes, and the first failure
    // is the result. RESULT_DIRECTORY_NOTFOUND when the path is no folder. Reports steps of
    // weight 10 (counting) and 90 (wiping); with countOnly nothing is deleted.
    [[nodiscard]] virtual int ShredFolderTree(ICBFX* sink, const wchar_t* folder, uint8_t wipeMode, int countOnly) = 0;

protected:
    ~IShredder() {}
};

// Overwrites every byte once with zeros, flushes, then deletes: the first engine, until the
// full secure-deletion engine with its overwrite schemes exists. The wipe mode is not used.
class COverwriteOnceShredder : public IShredder {
public:
    int ShredFile(const wchar_t* path, ICBFX* sink) override;
    int ShredFolderTree(ICBFX* sink, const wchar_t* folder, uint8_t wipeMode, int countOnly) override;
};

// The engine in use; the overwrite-once engine unless another was set.
IShredder& GetShredder();
// null puts the overwrite-once engine back. The caller keeps the engine alive while it is set.
void SetShredder(IShredder* shredder);

// The calls of the encrypted-file code, through the engine in use.
[[nodiscard]] int ShredFileWithProgress(const wchar_t* path, int reserved, ICBFX* sink);
[[nodiscard]] int ShredFolderTree(ICBFX* sink, const wchar_t* folder, uint8_t wipeMode, int countOnly);

} // namespace Velmorak
