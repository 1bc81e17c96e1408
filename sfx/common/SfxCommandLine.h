// The base of the stub's command-line parser: options and the files and folders named.
#pragma once
#include "sfx/common/SfxString.h"

namespace Velmorak {
namespace Sfx {

class CSfxCommandLine {
public:
    virtual ~CSfxCommandLine() {}

    // The arguments after the program name; an argument of 2 characters or more that begins
    // with '-' or '/' is an option without that character. Each goes to OnArgument; the first
    // non-zero answer stops and is the result.
    [[nodiscard]] int Parse(int count, const char* const* arguments);
    // 1 when the argument begins with name and '=' (exact case); value is the rest.
    [[nodiscard]] static int GetValue(const char* argument, const char* name, CSfxString& value);

    int debug = 0, booting = 0, config = 0, setupinstall = 0, setupuninstall = 0, install = 0, uninstall = 0,
        hideversioninfo = 0;
    CSfxStringArray files;

protected:
    // Options set their flag (32 for an unknown one); other arguments name existing files
    // (also below the current folder) or folders, which are listed.
    [[nodiscard]] virtual int OnArgument(int index, const char* text, int isOption);
};

} // namespace Sfx
} // namespace Velmorak
