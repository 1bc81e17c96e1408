// The stub's command line.
#include "sfx/stub/DecryptCommandLine.h"
#include "sfx/common/SfxPath.h"
#include "core/base/Result.h"
#include <cstdio>

namespace Velmorak {
namespace Sfx {

int DecryptCommandLine::OnArgument(int index, const char* text, int isOption)
{
    if (index == 0) {
        if (isOption) {
            printf("ERROR: Command expected as first parameter.\n");
            return RESULT_PARAMETER_INVALID;
        }
        command = text;
        command.ToLower();
        return RESULT_SUCCESS;
    }
    if (!isOption)
        return CSfxCommandLine::OnArgument(index, text, isOption);
    CSfxString value;
    if (GetValue(text, "pwd", value)) {
        // the same option in UTF-8: the option character and the name are ASCII in both forms
        if (!m_utf8 || !GetValue(m_utf8[index] + 1, "pwd", pwd))
            pwd = value;
        return RESULT_SUCCESS;
    }
    if (GetValue(text, "pwdfile", value)) {
        pwdfile = ToInternalPath(value);
        return RESULT_SUCCESS;
    }
    if (GetValue(text, "targetdir", value)) {
        targetdir = ToInternalPath(value);
        return RESULT_SUCCESS;
    }
    if (GetValue(text, "messagefile", value)) {
        messagefile = ToInternalPath(value);
        return RESULT_SUCCESS;
    }
    CSfxString lowered(text);
    lowered.ToLower();
    if (lowered.Equals("replace")) {
        replace = 1;
        return RESULT_SUCCESS;
    }
    return CSfxCommandLine::OnArgument(index, text, isOption);
}

} // namespace Sfx
} // namespace Velmorak
