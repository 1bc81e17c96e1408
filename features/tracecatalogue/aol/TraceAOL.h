// The groups "AOL" and "TOnline": the access software of AOL and of T-Online browse with
// Internet Explorer's engine, so their cache, history and cookies are Internet Explorer's; AOL
// adds its own history files.
#pragma once
#include "features/tracecatalogue/iexplorer/TraceIExplorer.h"
#include "features/tracedestructor/model/TraceGroup.h"

namespace Velmorak {

class CTraceGroupAOL : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"AOL"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupTOnline : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"TOnline"); }

protected:
    void CreateTraces() override;
};

// Installed when "aol.exe" is found or the AOL version is 7 to 99.
class CTraceAOL : public CBrowserTraceIEImpl<CTrace> {
public:
    ~CTraceAOL() override { m_applicationPath.Empty(); }
    TStrW GetApplicationPath() override;
    // "AppPath" of the AOL key, with its final '/'.
    TStrW GetApplicationFolder() override;
    // From the program folder's name ("AOL 9.0"), else from its "version.inf". Nonzero when a
    // version was parsed.
    [[nodiscard]] int GetVersion(int* major, int* minor);
    BOOL IsInstalledOther() override;

private:
    TStrW m_applicationPath; // looked up again while empty
};

class CTraceAOLHistory : public CTraceAOL {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override;
};

class CTraceAOLCache : public CTraceAOL {
public:
    TStrW GetName() override { return TStrW(L"Cache"); }
    [[nodiscard]] int Erase() override { return EraseIECache(); }
};

class CTraceAOLCookies : public CTraceIExplorerCookiesImpl<CTraceAOL> {
public:
    TStrW GetName() override { return TStrW(L"Cookies"); }
};

// Installed when a T-Online browser version is found.
class CTraceTOnline : public CBrowserTraceIEImpl<CTrace> {
public:
    BOOL IsInstalled() override;
    // Major version in the high 16 bits, minor in the low; 0 when none is found.
    static DWORD GetBrowserVersion();
    // The folder named "T-Online" of the installation (with its final '/'), or the installation
    // folder as read when it has no such component; empty when none is registered.
    static TStrW GetTOnlineFolder();
};

class CTraceTOnlineCache : public CTraceTOnline {
public:
    TStrW GetName() override { return TStrW(L"Cache"); }
    [[nodiscard]] int Erase() override;
};

class CTraceTOnlineCookies : public CTraceIExplorerCookiesImpl<CTraceTOnline> {
public:
    TStrW GetName() override { return TStrW(L"Cookies"); }
};

} // namespace Velmorak
