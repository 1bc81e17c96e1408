// Names of the kernel objects shared by the engine library, its engine process (kryvol.dll run
// by rundll32) and every process that mounts or unmounts: all of one working area.
#pragma once
#include <string>

namespace Velmorak {
namespace Kryvol {

// kind: "Table" (mutex around the mount records), "Engine" (event that the engine process holds
// while it lives; set, it asks the process to end).
inline std::wstring EngineObjectName(const wchar_t* kind, const std::wstring& areaTag)
{
    return std::wstring(L"Local\\KryvolStandin.") + kind + L"." + areaTag;
}

} // namespace Kryvol
} // namespace Velmorak
