// The stub's command line: the command and the options of "decrypt".
#pragma once
#include "sfx/common/SfxCommandLine.h"

namespace Velmorak {
namespace Sfx {

class DecryptCommandLine : public CSfxCommandLine {
public:
    // The same arguments as Parse gets, in UTF-8: the password is taken from them, as the
    // payload's writer took the password's characters (the ANSI form loses those outside the
    // code page). Null: the password as Parse gets it.
    void SetUtf8Arguments(const char* const* arguments) { m_utf8 = arguments; }

    CSfxString command;       // lower-cased
    CSfxString pwd;           // UTF-8
    CSfxString pwdfile;       // '/' form
    CSfxString targetdir;     // '/' form
    CSfxString messagefile;   // '/' form
    int replace = 0;

protected:
    // 30 for an option in the command's place; 32 for an unknown option.
    [[nodiscard]] int OnArgument(int index, const char* text, int isOption) override;

private:
    const char* const* m_utf8 = nullptr;
};

} // namespace Sfx
} // namespace Velmorak
