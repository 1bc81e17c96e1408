// The builder's flow: records, the program, the cabinet.
#include "sfx/builder/SelfExtractorBuild.h"
#include "sfx/builder/StubImageWriter.h"
#include "sfx/payload/SelfExtractorPayload.h"
#include "sfx/common/SfxFiles.h"
#include "sfx/common/SfxPath.h"
#include "sfx/common/SfxSystem.h"
#include "sfx/common/SfxHandle.h"
#include "core/base/Result.h"
#include <windows.h>
#include <cstring>

namespace Velmorak {
namespace Sfx {

namespace {

// The picture file as a read-only view of its whole length, released when it goes.
class CMappedPicture {
public:
    ~CMappedPicture()
    {
        // the view before the mapping and the file it holds open
        if (m_view)
            UnmapViewOfFile(m_view);
    }
    // 201 missing, 204 not opened or mapped (an empty file cannot be mapped either).
    int Map(const char* path)
    {
        if (!FileExists(path))
            return RESULT_FILE_NOTFOUND;
        m_file.Reset(CreateFileA(ToWindowsPath(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        LARGE_INTEGER length = {};
        if (!m_file || !GetFileSizeEx(m_file.Get(), &length) || length.QuadPart > 0x7FFF0000)
            return RESULT_FILE_OPEN_ERROR;
        m_size = uint32_t(length.QuadPart);
        m_mapping.Reset(CreateFileMappingA(m_file.Get(), nullptr, PAGE_READONLY, 0, m_size, nullptr));
        m_view = m_mapping ? MapViewOfFile(m_mapping.Get(), FILE_MAP_READ, 0, 0, m_size) : nullptr;
        return m_view ? RESULT_SUCCESS : RESULT_FILE_OPEN_ERROR;
    }
    const uint8_t* Data() const { return static_cast<const uint8_t*>(m_view); }
    uint32_t Size() const { return m_size; }

private:
    CSfxHandle m_file;
    CSfxHandle m_mapping;
    void* m_view = nullptr;
    uint32_t m_size = 0;
};

SelfExtractorRecord TextRecord(uint32_t id, const CSfxString& text)
{
    SelfExtractorRecord record;
    record.type = kRecordTypeText;
    record.id = id;
    record.data = reinterpret_cast<const uint8_t*>(text.c_str());
    record.size = uint32_t(text.GetLength()) + 1;
    return record;
}

int BuildProgram(const SfxBuildRequest& request, const SfxBuilderContext& context, const char* output)
{
    if (!request.records)
        return WriteStubImage(context.stub, context.stubSize, request.input, output, 0, nullptr);
    // the callers' texts in strings of the builder's own, which wipe themselves
    const CSfxString text(request.text), link(request.link), disclaimer(request.disclaimer);
    CMappedPicture picture;
    const int mapped = picture.Map(request.picture ? request.picture : "");
    if (mapped != RESULT_SUCCESS)
        return mapped;
    SelfExtractorRecord records[kPackageRecordCount] = {TextRecord(kRecordText, text), TextRecord(kRecordLink, link),
                                                        SelfExtractorRecord(), TextRecord(kRecordDisclaimer, disclaimer)};
    records[2].type = kRecordTypeFile;
    records[2].id = kRecordPicture;
    records[2].data = picture.Data();
    records[2].size = picture.Size();
    return WriteStubImage(context.stub, context.stubSize, request.input, output, 1, records);
}

// makecab with the program and the cabinet, waited for: 1 when it cannot start, ends with
// another code than 0 or leaves no cabinet.
int RunMakecab(const char* makecab, const char* program, const char* cabinet)
{
    if (!FileExists(program))
        return RESULT_FILE_NOTFOUND;
    CSfxString arguments;
    arguments.Format("\"%s\" \"%s\"", ToWindowsPath(program).c_str(), ToWindowsPath(cabinet).c_str());
    unsigned long exitCode = 0;
    const int run = RunProgram(GetShortPath(makecab), arguments, 1, 1, "", &exitCode);
    if (run != RESULT_SUCCESS || exitCode != 0 || !FileExists(cabinet))
        return RESULT_ERROR;
    return RESULT_SUCCESS;
}

int BuildCabinet(const SfxBuildRequest& request, const SfxBuilderContext& context)
{
    const CSfxString makecab = FindMakecab(context.libraryFolder);
    if (makecab.IsEmpty())
        return RESULT_NOT_SUPPORTED;
    if (!FileExists(request.input))
        return RESULT_FILE_NOTFOUND;
    const CSfxString folder = CreateTempFolder(GetTempDir(), "vop_");
    if (folder.IsEmpty())
        return RESULT_ERROR;
    const CSfxString program = folder + GetFileTitle(request.output) + ".exe";
    int result = BuildProgram(request, context, program);
    if (result == RESULT_SUCCESS) {
        result = RunMakecab(makecab, program, request.output);
        // what a failing makecab left at the output is no cabinet
        if (result != RESULT_SUCCESS && FileExists(request.output))
            (void)RemoveFile(request.output);   // makecab's failure is the one to report
    }
    (void)DeleteFolder(folder);   // a leftover folder holds a copy, not the caller's data
    return result;
}

} // namespace

CSfxString FindMakecab(const char* libraryFolder)
{
    const CSfxString folders[] = {GetSystemDir(), CSfxString(libraryFolder), GetModuleFolder()};
    for (const CSfxString& folder : folders) {
        if (folder.IsEmpty())
            continue;
        const CSfxString path = AddTrailingSlash(folder) + "makecab.exe";
        if (FileExists(path))
            return path;
    }
    return CSfxString();
}

int BuildSelfExtractor(const SfxBuildRequest& request, const SfxBuilderContext& context)
{
    if (!request.output || !request.input)
        return RESULT_ERROR;
    // the paths in the library's own '/' form, whichever separator the caller used
    const CSfxString output = ToInternalPath(request.output), input = ToInternalPath(request.input);
    const CSfxString picture = ToInternalPath(request.picture ? request.picture : "");
    SfxBuildRequest paths = request;
    paths.output = output;
    paths.input = input;
    paths.picture = picture;
    CSfxString extension(output);
    const int dot = extension.ReverseFind('.');
    extension = dot >= 0 ? extension.Mid(dot + 1) : CSfxString();
    extension.ToLower();
    if (extension.Equals("cab"))
        return BuildCabinet(paths, context);
    return BuildProgram(paths, context, output);
}

} // namespace Sfx
} // namespace Velmorak
