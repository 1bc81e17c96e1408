// Narrow copies for the engine library.
#include "features/safe/interface/EngineText.h"
#include "core/base/Wipe.h"
#include <new>
#include <windows.h>

namespace Velmorak {
namespace LiveEncryptionEngine {

namespace {

// The engine has always cut passwords here; containers rely on it.
const int kPasswordCharacters = 100;

bool IsUnicodeCodePage(UINT codePage)
{
    return codePage == CP_UTF7 || codePage == CP_UTF8;
}

} // namespace

CEngineText::CEngineText(const wchar_t* text, EngineTextMode mode)
{
    if (!text)
        text = L"";
    const UINT codePage = GetACP();
    // The UTF code pages take neither flag: they have a form for every character.
    const bool strict = mode == ENGINE_TEXT_LOSSLESS && !IsUnicodeCodePage(codePage);
    const DWORD flags = strict ? WC_NO_BEST_FIT_CHARS : 0;
    const int size = WideCharToMultiByte(codePage, flags, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return;
    m_text = new (std::nothrow) char[size]();
    if (!m_text)
        return;
    m_size = size;
    BOOL usedDefault = FALSE;
    const int written = WideCharToMultiByte(codePage, flags, text, -1, m_text, size, nullptr,
                                            strict ? &usedDefault : nullptr);
    m_valid = written == size && !usedDefault;
    if (!m_valid)
        Wipe();
}

void CEngineText::Wipe()
{
    if (m_text) {
        WipeMemory(m_text, size_t(m_size));
        delete[] m_text;
    }
    m_text = nullptr;
    m_size = 0;
}

TStrW EnginePasswordText(const TStrW& password)
{
    return password.Left(kPasswordCharacters);
}

TStrW FromEngineText(const char* text)
{
    TStrW wide;
    const int size = text && *text ? MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0) : 0;
    if (size <= 0)
        return wide;
    wchar_t* buffer = wide.GetBuffer(size);
    if (buffer)
        MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, size);
    return TStrW(wide.GetBuffer());
}

} // namespace LiveEncryptionEngine
} // namespace Velmorak
