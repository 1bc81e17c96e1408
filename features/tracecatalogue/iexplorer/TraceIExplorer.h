// The group "IExplorer": Internet Explorer's cookies, history, cache, offline pages, form
// entries and passwords, and two settings (no caching of encrypted pages, the start page). The
// templates carry the cache, history and cookie erases for the other browsers built on its
// engine.
#pragma once
#include "features/tracecatalogue/browsers/BrowserTraces.h"
#include "features/tracecatalogue/browsers/UrlCache.h"
#include "features/tracedestructor/model/TraceGroup.h"
#include <string>
#include <vector>

namespace Velmorak {

class CTraceGroupIExplorer : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"IExplorer"); }

protected:
    void CreateTraces() override;
};

// The erases behind the templates, on the trace whose executor they use.
[[nodiscard]] int EraseIEHistory(CTrace& trace);
[[nodiscard]] int EraseIECache(CTrace& trace);
// Erases the entries of the walk that no keep entry keeps (mode 1: by cookie domain, exact
// equal or contained). An entry's local file is erased only when it lies inside the cache or the
// cookie folder; the entry goes either way. 0, the first failed erase of such a file (one the
// browser holds in use is none), or RESULT_USER_CANCELED (also when *cancel is set).
[[nodiscard]] int EraseUrlCacheEntries(CTrace& trace, int mode, const TArray<TStrW>* keep, int exact,
                                       const int* cancel);
[[nodiscard]] int EraseIECookies(CTrace& trace, const TArray<TStrW>& whiteList);

template <class T>
class CBrowserTraceIEImpl : public CBrowserTraceImpl<T> {
public:
    [[nodiscard]] int EraseIEHistory() { return Velmorak::EraseIEHistory(*this); }
    [[nodiscard]] int EraseIECache() { return Velmorak::EraseIECache(*this); }
    [[nodiscard]] int EraseUrlCacheEntries(int mode, const TArray<TStrW>* keep, int exact, const int* cancel)
    {
        return Velmorak::EraseUrlCacheEntries(*this, mode, keep, exact, cancel);
    }
};

template <class T>
class CTraceIExplorerCookiesImpl : public CTraceCookiesImpl<T> {
public:
    [[nodiscard]] int Erase() override { return EraseIECookies(); }
    [[nodiscard]] virtual int EraseIECookies() { return Velmorak::EraseIECookies(*this, this->m_whiteList); }
};

class CTraceIExplorer : public CBrowserTraceIEImpl<CTrace> {
public:
    BOOL IsInstalled() override { return TRUE; }
};

class CTraceIExplorerCookies : public CTraceIExplorerCookiesImpl<CTraceIExplorer> {
public:
    TStrW GetName() override { return TStrW(L"Cookies"); }
};

class CTraceIExplorerHistory : public CTraceIExplorer {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override { return EraseIEHistory(); }
};

class CTraceIExplorerCache : public CTraceIExplorer {
public:
    TStrW GetName() override { return TStrW(L"Cache"); }
    [[nodiscard]] int Erase() override { return EraseIECache(); }
};

class CTraceIExplorerOfflineWebPages : public CTraceIExplorer {
public:
    TStrW GetName() override { return TStrW(L"OfflineWebPages"); }
    [[nodiscard]] int Erase() override;
};

// Reads and writes a registry key's access list; the forms trace changes them through it.
class IKeySecurity {
public:
    virtual ~IKeySecurity() {}
    // The key's access list as a self-relative descriptor; false when it cannot be read.
    virtual bool Get(const wchar_t* subKey, std::vector<BYTE>& descriptor) = 0;
    virtual bool Set(const wchar_t* subKey, PSECURITY_DESCRIPTOR descriptor) = 0;
};

class CTraceIExplorerForms : public CTraceIExplorer {
public:
    TStrW GetName() override { return TStrW(L"Forms"); }
    [[nodiscard]] int Erase() override;
    // Tests give a stand-in; null: the registry's own calls.
    void SetKeySecurity(IKeySecurity* security) { m_security = security; }

private:
    IKeySecurity* m_security = nullptr;
};

class CTraceIExplorerPasswords : public CTraceIExplorer {
public:
    TStrW GetName() override { return TStrW(L"Passwords"); }
    [[nodiscard]] int Erase() override;
};

class CTraceIExplorerDontStoreEncryptedPages : public CTraceIExplorer {
public:
    TStrW GetName() override { return TStrW(L"DontStoreEncryptedPages"); }
    [[nodiscard]] int Erase() override;
};

class CTraceIExplorerRestoreHomepage : public CTraceHomepageProtectorImpl<CTraceIExplorer> {
public:
    TStrW GetName() override { return TStrW(L"RestoreHomepage"); }
    [[nodiscard]] int Erase() override;
    TStrW GetBrowserHomepage() override;
};

// "S-1-5-21-..." of a SID.
std::wstring SidText(PSID sid);

} // namespace Velmorak
