// Velmorak::Shredder::IShredder: the shredder's service as its wizard pages and its Explorer
// commands use it: the list of items to shred, the list of drives to wipe, the two runs and the
// wizards' chains.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {
class CTaskChain;
class ICBFX;
}

namespace Velmorak::Shredder {

class IShredder {
public:
    // Items in '/' form: files, folders ending with '/', drive roots ("C:/").
    [[nodiscard]] virtual int GetFileList(TArray<TStrW>& items) = 0;
    [[nodiscard]] virtual int SetFileList(const TArray<TStrW>& items) = 0;
    [[nodiscard]] virtual int ShredFiles(ICBFX* sink) = 0;
    // Drive names ("C:").
    [[nodiscard]] virtual int GetDeviceList(TArray<TStrW>& devices) = 0;
    [[nodiscard]] virtual int SetDeviceList(const TArray<TStrW>& devices) = 0;
    [[nodiscard]] virtual int ShredFreeSpace(ICBFX* sink) = 0;
    // New chains for the caller, who deletes them; null when a policy forbids what the chain
    // would run (the user has been told) or while the wizards are not there.
    virtual CTaskChain* CreateShredFileTaskChain(int withFileSelection) = 0;
    virtual CTaskChain* CreateShredFreespaceTaskChain() = 0;
    virtual CTaskChain* CreateShredderTaskChain() = 0;

protected:
    ~IShredder() = default;
};

// The shredder of the feature initialised last in this process; null while there is none.
IShredder* GetCurrentShredder();
void SetCurrentShredder(IShredder* shredder);

} // namespace Velmorak::Shredder
