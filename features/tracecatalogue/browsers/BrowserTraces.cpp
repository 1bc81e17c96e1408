// The shared parts of the browser traces.
#include "features/tracecatalogue/browsers/BrowserTraces.h"
#include "core/registry/Config.h"
#include "core/files/Path.h"
#include "core/system/KernelHandle.h"
#include "core/resources/StringTable.h"
#include "product/ui/UI.h"
#include "features/tracedestructor/interfaces/TraceGroup.h"
#include "features/tracedestructor/interfaces/TraceServant.h"
#include "features/tracedestructor/servants/Wipe.h"
#include <cwctype>

namespace Velmorak {

namespace {

const wchar_t kWhiteListKey[] = L"CookieWhiteList";

TStrW Number(int i)
{
    TStrW name;
    name.Format(L"%i", i);
    return name;
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(c));
    return text;
}

std::wstring WidenBytes(const std::string& bytes)
{
    // the domain field is plain ASCII in every file a browser writes; other bytes only need
    // to stay unequal to the whitelist
    std::wstring text;
    for (unsigned char c : bytes)
        text += wchar_t(c);
    return text;
}

} // namespace

void LoadCookieWhiteList(CConfig& config, TArray<TStrW>& list)
{
    list.RemoveAll();
    for (int i = 0;; ++i) {
        const TStrW entry = config.ReadString(HKEY_CURRENT_USER, kWhiteListKey, Number(i));
        if (entry.IsEmpty())
            break;
        list.Add(entry);
    }
}

int SaveCookieWhiteList(CConfig& config, const TArray<TStrW>& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
        config.WriteString(HKEY_CURRENT_USER, kWhiteListKey, Number(i), list[i]);
    // the numbers beyond the list: the reader stops at the first gap, but a stale tail would
    // come back once the list grows again
    for (int i = list.GetCount();; ++i) {
        if (config.ReadString(HKEY_CURRENT_USER, kWhiteListKey, Number(i)).IsEmpty())
            break;
        config.DeleteValue(HKEY_CURRENT_USER, kWhiteListKey, Number(i));
    }
    return list.GetCount();
}

TStrW ReadProtectedHomepage(CConfig& config)
{
    return config.ReadString(HKEY_CURRENT_USER, L"TraceDestructor", L"Homepage");
}

void WriteProtectedHomepage(CConfig& config, const wchar_t* homepage)
{
    config.WriteString(HKEY_CURRENT_USER, L"TraceDestructor", L"Homepage", homepage ? homepage : L"");
}

int AskProtectedHomepage(ITraceDestructor* owner, const wchar_t* groupName, TStrW* homepage)
{
    CUI* ui = owner ? owner->GetUI() : nullptr;
    if (!ui)
        return RESULT_NOT_IMPLEMENTED;
    const TStrW key = TStrW(L"IDS_DETAILS_") + TStrW(groupName).MakeUpper() + L"_HOMEPAGEPROTECTOR";
    return ui->GetTextFromUser(LoadStringTableText(key), *homepage, 0, nullptr);
}

TStrW NormalizeCookieDomain(const wchar_t* text)
{
    std::wstring domain = Lower(text ? text : L"");
    if (domain.size() > 1 && domain[0] == L'.')
        domain.erase(0, 1);
    if (domain.size() > 4 && domain.compare(0, 4, L"www.") == 0)
        domain.erase(0, 4);
    return TStrW(domain.c_str());
}

int IsInCookieList(const wchar_t* domain, const TArray<TStrW>& list)
{
    for (const TStrW& entry : list)
        if (entry.GetBuffer() && !wcscmp(entry.GetBuffer(), domain))
            return 1;
    return 0;
}

std::string FilterCookieFile(const std::string& bytes, const TArray<TStrW>& whitelist)
{
    const size_t headerEnd = bytes.find("\n\n");
    const size_t headerEndCr = bytes.find("\n\r\n");
    size_t body = std::string::npos;
    if (headerEnd != std::string::npos)
        body = headerEnd + 2;
    if (headerEndCr != std::string::npos && (body == std::string::npos || headerEndCr + 3 < body))
        body = headerEndCr + 3;
    if (body == std::string::npos)
        return bytes;
    std::string kept = bytes.substr(0, body);
    for (size_t start = body; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        end = end == std::string::npos ? bytes.size() : end + 1;
        const std::string line = bytes.substr(start, end - start);
        start = end;
        const size_t tab = line.find('\t');
        // not a cookie (a comment, a blank line): it decides only about itself and stays
        if (tab == std::string::npos || line[0] == '#') {
            kept += line;
            continue;
        }
        const TStrW domain = NormalizeCookieDomain(WidenBytes(line.substr(0, tab)).c_str());
        if (IsInCookieList(domain, whitelist))
            kept += line;
    }
    return kept;
}

int ParseVersion(const wchar_t* text, int* major, int* minor)
{
    const std::wstring version = text ? text : L"";
    *major = _wtoi(version.c_str());
    *minor = 0;
    const size_t dot = version.find(L'.');
    if (dot != std::wstring::npos && dot != 0 && version.size() > 2)
        *minor = _wtoi(version.c_str() + dot + 1);
    return *major != 0 || *minor != 0;
}

std::wstring QuotePrefsString(const wchar_t* text)
{
    std::wstring quoted = L"\"";
    for (const wchar_t* c = text ? text : L""; *c; ++c) {
        if (*c == L'"' || *c == L'\\')
            quoted += L'\\';
        quoted += *c;
    }
    return quoted + L"\"";
}

bool CPrefsJsText::Find(const wchar_t* key, size_t* begin, size_t* valueBegin, size_t* valueEnd,
                        size_t* lineEnd) const
{
    const std::wstring opener = L"user_pref(\"" + std::wstring(key) + L"\"";
    for (size_t at = m_text.find(opener); at != std::wstring::npos; at = m_text.find(opener, at + 1)) {
        // only at the start of a line (blanks allowed): not inside a comment or another value
        size_t lineStart = at;
        while (lineStart > 0 && (m_text[lineStart - 1] == L' ' || m_text[lineStart - 1] == L'\t'))
            --lineStart;
        if (lineStart > 0 && m_text[lineStart - 1] != L'\n')
            continue;
        size_t pos = at + opener.size();
        while (pos < m_text.size() && (m_text[pos] == L' ' || m_text[pos] == L'\t'))
            ++pos;
        if (pos >= m_text.size() || m_text[pos] != L',')
            continue;
        ++pos;
        while (pos < m_text.size() && (m_text[pos] == L' ' || m_text[pos] == L'\t'))
            ++pos;
        const size_t first = pos;
        if (pos < m_text.size() && m_text[pos] == L'"') {
            // a string: up to its closing quote, escapes skipped, so ';' and ')' inside stay
            for (++pos; pos < m_text.size() && m_text[pos] != L'"'; ++pos)
                if (m_text[pos] == L'\\')
                    ++pos;
            if (pos >= m_text.size())
                continue;
            ++pos;
        } else {
            while (pos < m_text.size() && m_text[pos] != L')' && m_text[pos] != L'\n')
                ++pos;
        }
        size_t last = pos;
        while (last > first && (m_text[last - 1] == L' ' || m_text[last - 1] == L'\t'))
            --last;
        const size_t newline = m_text.find(L'\n', pos);
        *begin = lineStart;
        *valueBegin = first;
        *valueEnd = last;
        *lineEnd = newline == std::wstring::npos ? m_text.size() : newline + 1;
        return true;
    }
    return false;
}

bool CPrefsJsText::GetValue(const wchar_t* key, std::wstring* value) const
{
    size_t begin, first, last, end;
    if (!Find(key, &begin, &first, &last, &end))
        return false;
    const std::wstring raw = m_text.substr(first, last - first);
    value->clear();
    if (raw.size() < 2 || raw[0] != L'"') {
        *value = raw;
        return true;
    }
    for (size_t i = 1; i + 1 < raw.size(); ++i) {
        if (raw[i] == L'\\' && i + 2 < raw.size())
            ++i;
        *value += raw[i];
    }
    return true;
}

bool CPrefsJsText::Remove(const wchar_t* key)
{
    size_t begin, first, last, end;
    if (!Find(key, &begin, &first, &last, &end))
        return false;
    m_text.erase(begin, end - begin);
    return true;
}

bool CPrefsJsText::SetValue(const wchar_t* key, const wchar_t* text)
{
    size_t begin, first, last, end;
    if (!Find(key, &begin, &first, &last, &end))
        return false;
    m_text.replace(first, last - first, QuotePrefsString(text));
    return true;
}

} // namespace Velmorak

namespace Velmorak {

int RewriteCookiesFile(ITraceServant* servant, const wchar_t* path, const TArray<TStrW>& whitelist)
{
    servant->Step(1);
    if (servant->IsSimulation())
        return 1;
    const std::wstring system = MakeBackslashPath(path).GetBuffer();
    CKernelHandle file(CreateFileW(system.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return 0;
    std::string bytes;
    char buffer[1024];
    DWORD done = 0;
    bool read = true;
    while ((read = ReadFile(file.Get(), buffer, sizeof buffer, &done, nullptr) != FALSE) && done)
        bytes.append(buffer, done);
    const std::string filtered = read ? FilterCookieFile(bytes, whitelist) : bytes;
    if (!read || filtered == bytes)
        return read ? 1 : 0;
    file.Reset();   // closed before the file is replaced
    // the removed cookies must not stay behind in the old file's clusters; once the filtered
    // file has the name, the rewrite is done even if the old content could only be deleted
    return kwz_ReplaceFileWiping(path, filtered, kTraceWipeScheme) == RESULT_FILE_WRITE_ERROR ? 0 : 1;
}

} // namespace Velmorak
