// Test support: the process's UI language set for one test (the code links core/resources).
#pragma once
#include "core/resources/Language.h"

namespace Velmorak {

// Sets the process's UI language for one test and puts the old one back.
class CLanguageScope {
public:
    explicit CLanguageScope(const wchar_t* language) : m_old(GetCurrentLanguage()) { Set(language); }
    ~CLanguageScope() { Set(m_old); }
    // The code is stored even when the thread's locale refuses it.
    void Set(const wchar_t* language) { (void)SetCurrentLanguage(language); }

private:
    TStrW m_old;
};

} // namespace Velmorak
