// The mail body from template files: which files are read for a language and a package kind,
// the separator between the two texts, and the two file encodings.
#include "features/emailencryption/body/MailBodyTemplate.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::EmailEncryption;

namespace {

const char kGerman[] = "Gr\xFC\xDF" "e,\r\nZeile zwei\r\n";   // cp1252
const wchar_t kGermanText[] = L"Gr\u00fc\u00dfe,\r\nZeile zwei\r\n";
const char kEnglish[] = "Hello,\r\nline two\r\n";
const wchar_t kEnglishText[] = L"Hello,\r\nline two\r\n";
const wchar_t kBreaks[] = L"\r\n\r\n\r\n";

std::wstring Text(const TStrW& text) { return text.GetBuffer() ? text.GetBuffer() : L""; }

void Write(CTestFolder& folder, const wchar_t* name, const std::string& bytes)
{
    ASSERT_TRUE(folder.WriteFile(name, bytes.data(), DWORD(bytes.size())));
}

std::string Utf16(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

} // namespace

// One row per language: the body from a folder with German and English files of both kinds.
TEST(MailBodyTemplate, LanguageAndKindPickTheFiles)
{
    CTestFolder folder;
    Write(folder, L"qiwbodycab_de.txt", kGerman);
    Write(folder, L"qiwbodycab_en.txt", kEnglish);
    Write(folder, L"qiwbodyexe_de.txt", "Programm\r\n");
    Write(folder, L"qiwbodyexe_en.txt", "Program\r\n");
    const struct {
        const char* name;
        const wchar_t* language;
        int cabinet;
        std::wstring body;
    } rows[] = {
        {"English exactly", L"EN", 1, kEnglishText},
        {"lower-case English", L"en", 1, kEnglishText},
        {"German, then English", L"DE", 1, std::wstring(kGermanText) + kBreaks + kEnglishText},
        {"lower-case German finds the same file", L"de", 1, std::wstring(kGermanText) + kBreaks + kEnglishText},
        {"program kind", L"DE", 0, std::wstring(L"Programm\r\n") + kBreaks + L"Program\r\n"},
        {"no Italian file: English alone, no breaks", L"IT", 1, kEnglishText},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.body, Text(LoadMailBodyTemplateFrom(folder.Path(), row.language, row.cabinet)));
    }
}

// A file with FF FE is UTF-16 in every language; 8-bit text takes the language's code page.
TEST(MailBodyTemplate, EncodingsAndEmptyFiles)
{
    CTestFolder folder;
    const std::wstring polish = L"Za\u017c\u00f3\u0142\u0107 \u20ac\r\n";
    Write(folder, L"qiwbodycab_pl.txt", Utf16(polish));
    Write(folder, L"qiwbodycab_en.txt", Utf16(L"Hello \u00e9\r\n"));
    EXPECT_EQ(polish + kBreaks + L"Hello \u00e9\r\n", Text(LoadMailBodyTemplateFrom(folder.Path(), L"PL", 1)));
    EXPECT_EQ(L"Hello \u00e9\r\n", Text(LoadMailBodyTemplateFrom(folder.Path(), L"JP", 1)));

    // 8-bit Polish text in code page 1250: 0xB3 is U+0142 there (U+00B3 in 1252)
    Write(folder, L"qiwbodyexe_pl.txt", "\xB3");
    Write(folder, L"qiwbodyexe_en.txt", "");
    EXPECT_EQ(std::wstring(L"\u0142") + kBreaks, Text(LoadMailBodyTemplateFrom(folder.Path(), L"PL", 0)));
    // the English file is read with the current language's code page too
    Write(folder, L"qiwbodyexe_en.txt", "\xB3");
    EXPECT_EQ(std::wstring(L"\u0142") + kBreaks + L"\u0142", Text(LoadMailBodyTemplateFrom(folder.Path(), L"PL", 0)));
    EXPECT_EQ(L"\u00b3", Text(LoadMailBodyTemplateFrom(folder.Path(), L"EN", 0)));

    // nothing at all: an empty body, no breaks
    CTestFolder empty;
    EXPECT_EQ(L"", Text(LoadMailBodyTemplateFrom(empty.Path(), L"DE", 1)));
}

// The program's own road: the current UI language and the templates shipped beside the program.
TEST(MailBodyTemplate, ShippedTemplatesBesideTheProgram)
{
    CLanguageScope german(L"DE");
    TStrW out;
    const std::wstring body = Text(LoadMailBodyTemplate(out, 1));
    EXPECT_EQ(body, Text(out));
    EXPECT_EQ(0u, body.find(L"Hallo,\r\n")) << std::string(body.begin(), body.end());
    EXPECT_NE(std::wstring::npos, body.find(L"angeh\u00e4ngte Datei \"velmorak.cab\""));
    const size_t english = body.find(std::wstring(kBreaks) + L"Hello,\r\n");
    ASSERT_NE(std::wstring::npos, english);
    EXPECT_NE(std::wstring::npos, body.find(L"\"velmorak.cab\"", english));

    german.Set(L"EN");
    const std::wstring program = Text(LoadMailBodyTemplate(out, 0));
    EXPECT_EQ(0u, program.find(L"Hello,\r\n"));
    EXPECT_NE(std::wstring::npos, program.find(L"\"velmorak.exe\""));
    EXPECT_EQ(std::wstring::npos, program.find(L"velmorak.cab"));
}
