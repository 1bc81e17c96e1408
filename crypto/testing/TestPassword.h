// A password object holding a given text, for tests.
#pragma once
#include "crypto/keys/Password.h"

namespace Velmorak {

inline CPassword TestPassword(const wchar_t* text)
{
    CPassword password;
    password.SetPassword(text);
    return password;
}

} // namespace Velmorak
