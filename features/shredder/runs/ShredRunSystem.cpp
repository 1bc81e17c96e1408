// The engine and Windows behind the shredder's runs.
#include "features/shredder/runs/ShredRunSystem.h"
#include "core/system/CurrentUser.h"
#include "shredding/ShredEngine.h"
#include <windows.h>

namespace Velmorak::Shredder {

namespace {

class CEngineRunSystem : public IShredRunSystem {
public:
    int ShredPath(const wchar_t* path, uint8_t scheme, ICBFX* sink) override
    {
        return kwz_ShredPath(path, scheme, sink);
    }
    int ShredFolder(const wchar_t* path, uint8_t scheme, ICBFX* sink, int keepRoot) override
    {
        return kwz_ShredFolder(path, scheme, sink, keepRoot);
    }
    int RunDevice(const wchar_t* device, uint8_t scheme, ICBFX* sink, uint32_t options) override
    {
        return kwz_Run(device, scheme, sink, options);
    }
    bool IsUserAdmin() override { return Velmorak::IsUserAdmin(); }
    bool GetFreeBytes(const wchar_t* device, uint64_t& bytes) override
    {
        wchar_t root[] = {device[0], L':', L'\\', 0};
        ULARGE_INTEGER available = {}, total = {}, free = {};
        if (!device[0] || !GetDiskFreeSpaceExW(root, &available, &total, &free))
            return false;
        bytes = free.QuadPart;
        return true;
    }
};

CEngineRunSystem s_engine;
IShredRunSystem* s_current = &s_engine;

} // namespace

IShredRunSystem& GetShredRunSystem()
{
    return *s_current;
}

IShredRunSystem* SetShredRunSystem(IShredRunSystem* system)
{
    IShredRunSystem* previous = s_current;
    s_current = system ? system : &s_engine;
    return previous;
}

} // namespace Velmorak::Shredder
