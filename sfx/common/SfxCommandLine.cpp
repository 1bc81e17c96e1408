// The base of the stub's command-line parser.
#include "sfx/common/SfxCommandLine.h"
#include "sfx/common/SfxFiles.h"
#include "sfx/common/SfxPath.h"
#include "core/base/Result.h"
#include <cstring>

namespace Velmorak {
namespace Sfx {

int CSfxCommandLine::Parse(int count, const char* const* arguments)
{
    for (int i = 0; i < count; ++i) {
        const char* text = arguments[i] ? arguments[i] : "";
        const bool option = strlen(text) >= 2 && (text[0] == '-' || text[0] == '/');
        const int result = OnArgument(i, option ? text + 1 : text, option ? 1 : 0);
        if (result != RESULT_SUCCESS)
            return result;
    }
    return RESULT_SUCCESS;
}

int CSfxCommandLine::GetValue(const char* argument, const char* name, CSfxString& value)
{
    const size_t length = name ? strlen(name) : 0;
    if (!argument || !length || strncmp(argument, name, length) != 0 || argument[length] != '=')
        return 0;
    value = argument + length + 1;
    return 1;
}

int CSfxCommandLine::OnArgument(int, const char* text, int isOption)
{
    if (isOption) {
        const struct {
            const char* keyword;
            int CSfxCommandLine::*flag;
        } kKeywords[] = {
            {"debug", &CSfxCommandLine::debug},
            {"booting", &CSfxCommandLine::booting},
            {"config", &CSfxCommandLine::config},
            {"setupinstall", &CSfxCommandLine::setupinstall},
            {"setupuninstall", &CSfxCommandLine::setupuninstall},
            {"install", &CSfxCommandLine::install},
            {"uninstall", &CSfxCommandLine::uninstall},
            {"hideversioninfo", &CSfxCommandLine::hideversioninfo},
        };
        CSfxString lowered(text);
        lowered.ToLower();
        for (const auto& entry : kKeywords)
            if (lowered.Equals(entry.keyword)) {
                this->*entry.flag = 1;
                return RESULT_SUCCESS;
            }
        return RESULT_PARAMETER_UNKNOWN;
    }
    const CSfxString path = ToInternalPath(text);
    if (FileExists(path)) {
        files.Add(path);
        return RESULT_SUCCESS;
    }
    char current[MAX_PATH + 1] = {};
    const DWORD n = GetCurrentDirectoryA(MAX_PATH, current);
    const CSfxString below = AddTrailingSlash(ToInternalPath(n && n <= MAX_PATH ? current : "")) + path;
    if (n && n <= MAX_PATH && FileExists(below)) {
        files.Add(below);
        return RESULT_SUCCESS;
    }
    if (DirectoryExists(path))
        files.Add(path);
    else if (DirectoryExists(AddTrailingSlash(path)))
        files.Add(AddTrailingSlash(path));
    return RESULT_SUCCESS;
}

} // namespace Sfx
} // namespace Velmorak
