// Narrow (ANSI) copies of texts for the engine library, which takes 8-bit strings only.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {
namespace LiveEncryptionEngine {

// How far a text may change on its way to the ANSI code page.
enum EngineTextMode {
    // As the engine has always been given texts: characters without an ANSI form become the
    // code page's best fit or '?'. Existing containers were made with such passwords.
    ENGINE_TEXT_AS_CONVERTED,
    // Only a text whose every character has its own ANSI form: a new password that would
    // collapse onto another ('?' or a best fit) is refused.
    ENGINE_TEXT_LOSSLESS,
};

// The copy lives in a buffer that is zero-filled over its whole length and freed when the object
// goes, on every path out of the call that used it.
class CEngineText {
public:
    CEngineText(const wchar_t* text, EngineTextMode mode = ENGINE_TEXT_AS_CONVERTED);
    ~CEngineText() { Wipe(); }
    CEngineText(const CEngineText&) = delete;
    CEngineText& operator=(const CEngineText&) = delete;

    // Whether the text could be converted (in the lossless mode: without loss).
    bool IsValid() const { return m_valid; }
    bool IsEmpty() const { return !m_text || !m_text[0]; }
    const char* Get() const { return m_text ? m_text : ""; }
    // Wipes and frees the copy now.
    void Wipe();

private:
    char* m_text = nullptr;
    int m_size = 0;
    bool m_valid = false;
};

// The password text as the engine takes it: its first 100 characters.
TStrW EnginePasswordText(const TStrW& password);
// A text the engine gave back, in the ANSI code page.
TStrW FromEngineText(const char* text);

} // namespace LiveEncryptionEngine
} // namespace Velmorak
