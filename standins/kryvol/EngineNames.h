// Names of the kernel objects shared by the engine library, its engine process (kryvol.dll run
// by rundll32) and every process that mounts or unmounts: all of one working area.
#pragma once
#include <string>

namespace Velmorak {
namespace Kryvol {

// kind: "Table" (mutex around the mount records), "Engine" (mutex the engine process owns
// while it lives), "Ready" (event: the engine process runs), "Quit" (event: it may end).
inline std::wstring EngineObjectName(const wchar_t* kind, const std::wstring& areaTag)
{
    return std::wstring(L"Local\\KryvolStandin.") + kind + L"." + areaTag;
}

} // namespace Kryvol
} // namespace Velmorak
