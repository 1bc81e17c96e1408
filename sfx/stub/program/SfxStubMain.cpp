// SfxStub: the self-extracting decryptor. Every self-extracting program is a copy of this one
// with the payload appended as its last section.
#include "sfx/stub/StubEntry.h"
#include <windows.h>
#include <cstdint>

// The section "_kvnq_" of the program as linked: 4096 bytes holding 1, then zeros. The builder
// folds it into the section before it and appends the payload as the last section of that name;
// it therefore must not be the last section here (the linker script puts the import and
// resource sections after it) and must follow the section before it without a gap, which the
// alignment of 4096 of sections and file gives.
extern "C" __attribute__((section("_kvnq_"), used, aligned(4096))) const uint32_t g_payloadSection[1024] = {1};

HINSTANCE g_stubInstance = nullptr;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    g_stubInstance = instance;
    return Velmorak::Sfx::RunSfxStub(GetCommandLineW());
}
