// What the browser traces share: the bases that add the cookie whitelist and the protected
// homepage to a trace, the cookie whitelist in the product's configuration, the Netscape
// cookie-file filter and the line editor of Mozilla's prefs.js.
#pragma once
#include "core/base/Result.h"
#include "core/text/Str.h"
#include "features/tracedestructor/interfaces/TraceDestructor.h"
#include "features/tracedestructor/interfaces/TraceGroup.h"
#include "features/tracedestructor/model/Trace.h"
#include "features/tracecatalogue/browsers/UrlCache.h"
#include <string>

namespace Velmorak {

class CUI;

// The one whitelist of every cookie trace: "CookieWhiteList" with the values "0", "1", ...
void LoadCookieWhiteList(CConfig& config, TArray<TStrW>& list);
// Writes the values first and only then deletes the numbers beyond them, so that a failed
// write never leaves the user without a whitelist. The number of entries written.
[[nodiscard]] int SaveCookieWhiteList(CConfig& config, const TArray<TStrW>& list);
// The one protected homepage of every browser.
TStrW ReadProtectedHomepage(CConfig& config);
void WriteProtectedHomepage(CConfig& config, const wchar_t* homepage);
// Asks for the homepage with the text "IDS_DETAILS_<GROUP>_HOMEPAGEPROTECTOR"; the input's
// result (0 when confirmed, *homepage then holds the entry).
[[nodiscard]] int AskProtectedHomepage(ITraceDestructor* owner, const wchar_t* groupName, TStrW* homepage);

// The cookies details: after a yes to IDS_ASK_COOKIE_DIALOG_WARNING (remembered under
// "ITD_CookieWarning"), the dialog over copies of both lists. 0 with both lists taken back after
// OK, RESULT_USER_CANCELED with both unchanged otherwise. Without a service the common one asks.
[[nodiscard]] int ShowCookieDetails(TArray<TStrW>& cookies, TArray<TStrW>& whiteList, CUI* ui);

// Lower-cased, one leading '.' and then one leading "www." dropped: ".www.x.com" -> "x.com".
TStrW NormalizeCookieDomain(const wchar_t* text);
// 1 when the list holds the domain exactly (case-sensitive).
[[nodiscard]] int IsInCookieList(const wchar_t* domain, const TArray<TStrW>& list);

// The bytes of a Netscape cookie file with only the whitelisted cookies left. The header (up
// to the first empty line) and every line that is not a cookie (no TAB: comments, blank
// lines) stay; a cookie line stays exactly when its normalised domain is whitelisted. Each
// kept line keeps its bytes and its ending (CR LF, LF, or none on the last line). A file
// without an empty line comes back unchanged.
std::string FilterCookieFile(const std::string& bytes, const TArray<TStrW>& whitelist);

// Rewrites a cookie file through FilterCookieFile. The file is held without sharing while it is
// read (a running browser makes this fail) and replaced through a temporary file. A simulating
// executor gets one step and nothing changes. 1 on success or nothing to do, 0 on failure.
[[nodiscard]] int RewriteCookiesFile(ITraceServant* servant, const wchar_t* path, const TArray<TStrW>& whitelist);

// "7.54u1" -> 7/54: the leading number, and the number after the first '.' when that '.' is
// not the first character and the text is longer than two. Nonzero when either is not 0.
[[nodiscard]] int ParseVersion(const wchar_t* text, int* major, int* minor);

// Mozilla's prefs.js edited line by line: only the "user_pref(" line of the key changes,
// every other byte stays as it was read.
class CPrefsJsText {
public:
    explicit CPrefsJsText(std::wstring text) : m_text(std::move(text)) {}
    const std::wstring& GetText() const { return m_text; }
    // The first "user_pref(\"key\", value);" statement from the position, or false.
    bool Find(const wchar_t* key, size_t* begin, size_t* valueBegin, size_t* valueEnd, size_t* lineEnd) const;
    // The value with its quotes and escapes removed; false when the key is absent.
    bool GetValue(const wchar_t* key, std::wstring* value) const;
    // The first line of the key removed with its line ending; false when absent.
    bool Remove(const wchar_t* key);
    // The value of the first statement of the key replaced by the quoted, escaped text; false
    // when the key is absent (the key is never added).
    bool SetValue(const wchar_t* key, const wchar_t* text);

private:
    std::wstring m_text;
};

// A string value as prefs.js holds it: '"' and '\' escaped, in quotes.
std::wstring QuotePrefsString(const wchar_t* text);

// The common base of the browser traces.
template <class T>
class CBrowserTraceImpl : public T {
};

template <class T>
class CTraceCookiesImpl : public T {
public:
    ~CTraceCookiesImpl() override
    {
        for (TStrW& entry : m_whiteList)
            entry.Empty(); // wiped
        m_whiteList.RemoveAll();
    }
    // The whitelist lies in the product's configuration, not in the trace's state key.
    void LoadSettings(CConfig&) override
    {
        if (this->m_owner)
            LoadCookieWhiteList(this->m_owner->GetConfig(), m_whiteList);
    }
    void SaveSettings(CConfig&) override
    {
        if (this->m_owner)
            // the list stays in memory for this run; the next save writes it
            (void)SaveCookieWhiteList(this->m_owner->GetConfig(), m_whiteList);
    }
    [[nodiscard]] int Erase() override { return RESULT_SUCCESS; }
    // The cookie domains Internet Explorer's cache knows, the same list for every browser,
    // beside the whitelist; a confirmed dialog stores the whitelist.
    BOOL HasDetails() override { return TRUE; }
    [[nodiscard]] int ShowDetails() override
    {
        this->LoadState();
        TArray<TStrW> domains;
        (void)GetCookieDomains(domains); // the count is the list's
        if (ShowCookieDetails(domains, m_whiteList, this->m_owner ? this->m_owner->GetUI() : nullptr) ==
            RESULT_SUCCESS)
            this->SaveState();
        return RESULT_SUCCESS;
    }

    const TArray<TStrW>& GetWhiteList() const { return m_whiteList; }
    void SetWhiteList(const TArray<TStrW>& list) { m_whiteList = list; }

protected:
    TArray<TStrW> m_whiteList;
};

template <class T>
class CTraceHomepageProtectorImpl : public T {
public:
    // The homepage lies in the product's configuration, one for all browsers.
    void LoadSettings(CConfig&) override
    {
        if (this->m_owner)
            m_homepage = ReadProtectedHomepage(this->m_owner->GetConfig());
        if (m_homepage.IsEmpty())
            m_homepage = GetBrowserHomepage();
    }
    void SaveSettings(CConfig&) override
    {
        if (this->m_owner)
            WriteProtectedHomepage(this->m_owner->GetConfig(), m_homepage);
    }
    [[nodiscard]] int Erase() override { return RESULT_SUCCESS; }
    BOOL HasDetails() override { return TRUE; }
    [[nodiscard]] int ShowDetails() override
    {
        this->LoadState();
        TStrW entered = m_homepage;
        const int result =
            AskProtectedHomepage(this->m_owner, this->GetGroup() ? this->GetGroup()->GetName() : TStrW(), &entered);
        if (result == RESULT_SUCCESS) {
            m_homepage = entered;
            this->SaveState();
        }
        return result;
    }
    virtual TStrW GetBrowserHomepage() = 0;

    TStrW GetHomepage() const { return m_homepage; }
    void SetHomepage(const wchar_t* homepage) { m_homepage = homepage; }

protected:
    TStrW m_homepage;
};

} // namespace Velmorak
