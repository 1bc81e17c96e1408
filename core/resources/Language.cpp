// The UI languages and the shared current language.
#include "core/resources/Language.h"
#include "core/containers/Array.h"
#include "core/files/KnownFolders.h"
#include "core/system/MemoryMapping.h"
#include "core/placeholders/Placeholder.h"
#include "core/system/ProcessObjects.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include <cstring>

namespace Velmorak {

namespace {

struct CLanguageRow {
    const wchar_t* code;
    WORD lcid;
};

const CLanguageRow g_languages[] = {
    {L"EN", 0x0409}, {L"DE", 0x0407}, {L"FR", 0x040C}, {L"IT", 0x0410}, {L"ES", 0x0C0A},
    {L"NL", 0x0413}, {L"JP", 0x0411}, {L"PL", 0x0415}, {L"CN", 0x0804},
};

// Resolved by name on every call: the Windows 95 line has no SetThreadLocale.
class CKernel32 {
public:
    CKernel32() : m_module(LoadLibraryW(L"kernel32.dll")) {}
    ~CKernel32()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    CKernel32(const CKernel32&) = delete;
    CKernel32& operator=(const CKernel32&) = delete;
    bool Loaded() const { return m_module != nullptr; }
    FARPROC Find(const char* name) const { return m_module ? GetProcAddress(m_module, name) : nullptr; }

private:
    HMODULE m_module;
};

const DWORD BLOCK_BYTES = 128;

// The open block of this framework copy; texts go to a private copy when the block cannot be
// had, so the language still works within the copy.
class CCurrentLanguageBlock {
public:
    wchar_t* Text()
    {
        if (!m_mapping.Data()) {
            (void)m_mapping.Close(); // the mapping holds no view: nothing to flush
            if (m_mapping.Create(MakeCurrentLanguageMappingName(GetExePath(), GetCurrentProcessId()),
                                 BLOCK_BYTES) != RESULT_SUCCESS)
                return m_fallback;
        }
        return static_cast<wchar_t*>(m_mapping.Data());
    }

private:
    CMemoryMapping m_mapping;
    wchar_t m_fallback[BLOCK_BYTES / sizeof(wchar_t)] = {};
};

VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_CURRENT_LANGUAGE)
TProcessObject<CCurrentLanguageBlock, PROCESS_OBJECT_CURRENT_LANGUAGE> s_currentLanguage;

// Another framework copy writes the block as well: never trust it to be terminated.
TStrW ReadBlock(const wchar_t* block)
{
    wchar_t copy[CURRENT_LANGUAGE_MAX + 1];
    memcpy(copy, block, sizeof(copy) - sizeof(wchar_t));
    copy[CURRENT_LANGUAGE_MAX] = 0;
    return TStrW(copy);
}

} // namespace

TStrW GetLanguageFromLCID(WORD lcid)
{
    for (const auto& row : g_languages) {
        if (PRIMARYLANGID(row.lcid) == PRIMARYLANGID(lcid))
            return TStrW(row.code);
    }
    return TStrW();
}

int GetLCIDFromLanguage(const wchar_t* language, LCID& lcid)
{
    TStrW upper(language ? language : L"");
    upper.MakeUpper();
    if (upper.GetLength() >= 2) {
        for (const auto& row : g_languages) {
            if (wcsncmp(upper, row.code, 2) == 0) {
                lcid = row.lcid;
                return RESULT_SUCCESS;
            }
        }
    }
    return RESULT_LANGUAGE_NOT_SUPPORTED;
}

UINT GetCodePageFromLanguage(const wchar_t* language)
{
    static const struct { const wchar_t* code; UINT codePage; } pages[] = {
        {L"JP", 932}, {L"PL", 1250}, {L"FR", 1252}, {L"DE", 1252}, {L"EN", 1252}, {L"CN", 936},
    };
    for (const auto& page : pages) {
        if (language && wcscmp(language, page.code) == 0)
            return page.codePage;
    }
    return 0;
}

TStrW GetThreadLanguage()
{
    CKernel32 kernel;
    auto get = reinterpret_cast<LCID(WINAPI*)()>(reinterpret_cast<void*>(kernel.Find("GetThreadLocale")));
    return get ? GetLanguageFromLCID(LANGIDFROMLCID(get())) : TStrW();
}

int SetThreadLanguage(const wchar_t* language)
{
    CKernel32 kernel;
    if (!kernel.Loaded())
        return RESULT_DLL_LOAD_FAILED;
    auto set = reinterpret_cast<BOOL(WINAPI*)(LCID)>(reinterpret_cast<void*>(kernel.Find("SetThreadLocale")));
    if (!set)
        return RESULT_NOT_SUPPORTED;
    LCID lcid = 0;
    if (GetLCIDFromLanguage(language, lcid) != RESULT_SUCCESS)
        return RESULT_LANGUAGE_NOT_SUPPORTED;
    return set(lcid) ? RESULT_SUCCESS : RESULT_ERROR;
}

TStrW MakeCurrentLanguageMappingName(const wchar_t* exePath, DWORD processId)
{
    TStrW path = TStrW(exePath ? exePath : L"").Replace(L'/', L'_').Replace(L':', L'_');
    TArray<TStrW> args;
    args.Add(path);
    args.Add(TStrW().Format(L"%lu", static_cast<unsigned long>(processId)));
    return FormatText("Velmorak.MemoryMapping.CurrentLanguage.{0}.{1}", args);
}

TStrW GetCurrentLanguage()
{
    TStrW current = ReadBlock(s_currentLanguage.Get().Text());
    if (current.IsEmpty()) {
        // An empty thread language stores nothing, so this runs again on the next call.
        (void)SetCurrentLanguage(GetThreadLanguage());
        current = ReadBlock(s_currentLanguage.Get().Text());
    }
    return current;
}

int SetCurrentLanguage(const wchar_t* language)
{
    int result = SetThreadLanguage(language);
    TStrW upper(language ? language : L"");
    upper.MakeUpper();
    // The block holds 63 characters and a terminator: a longer text is cut, not run past it.
    wchar_t* block = s_currentLanguage.Get().Text();
    size_t length = wcsnlen(upper.GetBuffer() ? upper.GetBuffer() : L"", CURRENT_LANGUAGE_MAX);
    memcpy(block, upper.GetBuffer() ? upper.GetBuffer() : L"", length * sizeof(wchar_t));
    block[length] = 0;
    return result;
}

} // namespace Velmorak
