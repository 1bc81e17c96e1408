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
    // a name the list could not take is a failure of the whole command line
    auto add = [this](const char* name) { return files.Add(name) < 0 ? int(RESULT_MEMORY_LOW) : int(RESULT_SUCCESS); };
    if (FileExists(path))
        return add(path);
    char current[MAX_PATH + 1] = {};
    const DWORD n = GetCurrentDirectoryA(MAX_PATH, current);
    const CSfxString below = AddTrailingSlash(ToInternalPath(n && n <= MAX_PATH ? current : "")) + path;
    if (n && n <= MAX_PATH && FileExists(below))
        return add(below);
    if (DirectoryExists(path))
        return add(path);
    if (DirectoryExists(AddTrailingSlash(path)))
        return add(AddTrailingSlash(path));
    return RESULT_SUCCESS;
}

} // namespace Sfx
} // namespace Velmorak
