// Sfxforge: the builder library. It carries the stub as its resource "EXE" 12004 and answers
// at its two exports; no exception leaves it.
#include "sfx/builder/SelfExtractorBuilder.h"
#include "sfx/builder/SelfExtractorBuild.h"
#include "sfx/common/SfxPath.h"
#include "core/base/Result.h"
#include <windows.h>

namespace {

const WORD kStubResource = 12004;

// This library's module, found from an address inside it (not the program's).
HMODULE OwnModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<const char*>(&OwnModule), &module);
    return module;
}

Velmorak::Sfx::CSfxString OwnFolder(HMODULE module)
{
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return Velmorak::Sfx::CSfxString();
    return Velmorak::Sfx::GetFolder(Velmorak::Sfx::ToInternalPath(path));
}

unsigned int Build(const Velmorak::Sfx::SfxBuildRequest& request)
{
    try {
        const HMODULE module = OwnModule();
        HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCEA(kStubResource), "EXE") : nullptr;
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        const void* stub = loaded ? LockResource(loaded) : nullptr;
        if (!stub)
            return Velmorak::RESULT_ERROR;
        const Velmorak::Sfx::CSfxString folder = OwnFolder(module);
        Velmorak::Sfx::SfxBuilderContext context;
        context.stub = static_cast<const uint8_t*>(stub);
        context.stubSize = SizeofResource(module, found);
        context.libraryFolder = folder;
        return unsigned(Velmorak::Sfx::BuildSelfExtractor(request, context));
    } catch (...) {
        return Velmorak::RESULT_ERROR;
    }
}

} // namespace

unsigned int __stdcall VelmorakSelfExtractorBuilder_Build(const char* output, const char* input)
{
    Velmorak::Sfx::SfxBuildRequest request;
    request.output = output;
    request.input = input;
    return Build(request);
}

unsigned int __stdcall VelmorakSelfExtractorBuilder_Build(const char* output, const char* input, int records,
                                                          const char* text, const char* link, const char* disclaimer,
                                                          const char* picture)
{
    Velmorak::Sfx::SfxBuildRequest request;
    request.output = output;
    request.input = input;
    request.records = records;
    if (records) {
        request.text = text;
        request.link = link;
        request.disclaimer = disclaimer;
        request.picture = picture;
    }
    return Build(request);
}
