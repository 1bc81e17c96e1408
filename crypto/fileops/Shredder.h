// The secure deletion the encrypted-file code needs: one interface over the deletion engine.
// The engine itself lives above this library (shredding/) and is installed by every
// module that links it, so this code depends on no feature.
#pragma once
#include <cstdint>

namespace Velmorak {

class ICBFX;

class IShredder {
public:
    // Overwrites and removes one file. 0 also when there is no such file.
    [[nodiscard]] virtual int ShredFile(const wchar_t* path, ICBFX* sink) = 0;
    // Overwrites and removes every file below a folder (final '/'), then the folders below it,
    // and the folder itself unless keepRoot is 1 (then it stays, emptied). An entry that fails
    // does not stop the others: everything that can go goes, and the first failure is the
    // result. RESULT_DIRECTORY_NOTFOUND when the path is no folder. With countOnly nothing is
    // deleted.
    [[nodiscard]] virtual int ShredFolderTree(ICBFX* sink, const wchar_t* folder, uint8_t wipeMode, int countOnly,
                                              int keepRoot) = 0;

protected:
    ~IShredder() {}
};

// The engine in use. Until a module installs one, every call answers RESULT_NOT_INSTALLED and
// deletes nothing: removing data unseen in place of shredding it would be worse.
IShredder& GetShredder();
// null takes the engine away again. The caller keeps the engine alive while it is set.
void SetShredder(IShredder* shredder);

// The calls of the encrypted-file code, through the engine in use.
[[nodiscard]] int ShredFileWithProgress(const wchar_t* path, int reserved, ICBFX* sink);
// keepRoot 1 leaves the emptied folder itself in place.
[[nodiscard]] int ShredFolderTree(ICBFX* sink, const wchar_t* folder, uint8_t wipeMode, int countOnly,
                                  int keepRoot = 0);

} // namespace Velmorak
