// Template files: "qiwbody<kind>_<language>.txt" in the program's folder.
#include "features/emailencryption/body/MailBodyTemplate.h"
#include "core/base/Wipe.h"
#include "core/files/File.h"
#include "core/files/KnownFolders.h"
#include "core/resources/Language.h"
#include "core/resources/StringTable.h"

namespace Velmorak::EmailEncryption {

namespace {

// Templates are a few kilobytes; anything past this is not a template.
constexpr DWORD MAX_TEMPLATE_BYTES = 16 * 1024 * 1024;

TStrW TemplatePath(const wchar_t* folder, const wchar_t* kind, const wchar_t* language)
{
    TStrW lower(language ? language : L"");
    lower.MakeLower();
    return TStrW(folder ? folder : L"") + L"qiwbody" + kind + L"_" + lower + L".txt";
}

} // namespace

TStrW LoadTextFile(const wchar_t* path, const wchar_t* language)
{
    CFile file;
    if (!path || !file.Open(path, FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_OPEN_EXISTING))
        return TStrW();
    DWORD high = 0;
    const DWORD size = GetFileSize(file.Handle(), &high);
    if (size == INVALID_FILE_SIZE || high != 0 || size > MAX_TEMPLATE_BYTES)
        return TStrW();
    // two zero bytes behind the text end it in either encoding
    CWipedBuffer<char> bytes(size_t(size) + 2);
    DWORD read = 0;
    if (!bytes.Get() || (size && (!file.Read(bytes.Get(), size, &read, nullptr) || read != size)))
        return TStrW();
    bytes.Get()[size] = 0;
    bytes.Get()[size + 1] = 0;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.Get());
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        const DWORD units = (size - 2) / 2;
        CWipedBuffer<wchar_t> wide(size_t(units) + 1);
        if (!wide.Get())
            return TStrW();
        for (DWORD i = 0; i < units; ++i)
            wide.Get()[i] = wchar_t(data[2 + 2 * i] | (data[3 + 2 * i] << 8));
        wide.Get()[units] = 0;
        return TStrW(wide.Get());
    }
    return ConvertTextForLanguage(bytes.Get(), language);
}

TStrW LoadMailBodyTemplateFrom(const wchar_t* folder, const wchar_t* language, int cabinet)
{
    const wchar_t* kind = cabinet ? L"cab" : L"exe";
    TStrW text(L"");
    if (TStrW(language ? language : L"").ToUpper() != L"EN") {
        text += LoadTextFile(TemplatePath(folder, kind, language), language);
        if (!text.IsEmpty())
            text += L"\r\n\r\n\r\n";
    }
    text += LoadTextFile(TemplatePath(folder, kind, L"en"), language);
    return text;
}

TStrW LoadMailBodyTemplate(TStrW& text, int cabinet)
{
    const TStrW language = GetCurrentLanguage();
    text = LoadMailBodyTemplateFrom(GetModuleDir(), language, cabinet);
    return text;
}

} // namespace Velmorak::EmailEncryption
