// The program the tests of this folder start, as the build tree holds it.
#pragma once
#include "core/testing/TestPaths.h"
#include "core/text/Str.h"

namespace Velmorak {

inline TStrW TavrixProgram()
{
    return TestPaths::Build(L"programs/Tavrix/Tavrix.exe").c_str();
}

} // namespace Velmorak
