// The builder's flow: a self-extracting program from the stub and an encrypted file, with the
// package's texts and picture when asked for, wrapped in a cabinet for an output named ".cab".
#pragma once
#include "sfx/common/SfxString.h"
#include <cstdint>

namespace Velmorak {
namespace Sfx {

struct SfxBuildRequest {
    const char* output = nullptr;   // 8-bit paths and texts
    const char* input = nullptr;
    int records = 0;                // the four texts below are read only when set
    const char* text = nullptr;
    const char* link = nullptr;
    const char* disclaimer = nullptr;
    const char* picture = nullptr;
};

// Where the builder finds what it needs: the stub's bytes and the library's own folder.
struct SfxBuilderContext {
    const uint8_t* stub = nullptr;
    uint32_t stubSize = 0;
    const char* libraryFolder = nullptr;   // '/' form, final '/'
};

// 0; 1 a failed write (no output left behind) or a failed cabinet; 50 no makecab.exe for a
// cabinet; 201 a missing input or picture; 204 a picture that cannot be mapped.
[[nodiscard]] int BuildSelfExtractor(const SfxBuildRequest& request, const SfxBuilderContext& context);

// "makecab.exe" in the system folder, else beside the library, else beside the program: the
// system's own first, so that a file dropped into a download folder is not run in its place.
// Empty when there is none.
CSfxString FindMakecab(const char* libraryFolder);

} // namespace Sfx
} // namespace Velmorak
