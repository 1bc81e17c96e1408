// The groups "Kazaa" and "KazaaLite" (the Kazaa Media Desktop file-sharing program and its
// Kazaa Lite K++ variant) and "RealPlayer": search lists, downloads, play lists, databases,
// promotional leftovers, recent-file lists, and the Internet Explorer cache, history and cookies
// these programs browse with. Folders read from the registry are used only when they are
// absolute, local and no protected folder: an empty or relative one would act on the current
// folder or the drive's root.
#pragma once
#include "features/tracecatalogue/iexplorer/TraceIExplorer.h"
#include "features/tracedestructor/model/TraceGroup.h"

namespace Velmorak {

// ParseVersion's numbers as one: major in the high 16 bits, minor in the low; 0 when it fails.
uint32_t PackVersion(const wchar_t* text);
BOOL GetKazaaVersion(int* major, int* minor);
BOOL GetKazaaLiteVersion(int* major, int* minor);
// As stored, without a final separator; a program file path gives its folder. Empty when none.
TStrW GetKazaaProgramFolder();
// With a final '/', or empty.
TStrW GetKazaaDownloadFolder();
BOOL GetRealPlayerVersion(int* major, int* minor);
TStrW GetRealPlayerBuild();
// The build's first three pieces as one number ("6.0.12.1040" -> 60012); 0 for fewer pieces'
// worth of text than three dots give.
double RealPlayerBuildNumber(const wchar_t* build);

class CTraceGroupKazaa : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Kazaa"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupKazaaLite : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"KazaaLite"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupRealPlayer : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"RealPlayer"); }

protected:
    void CreateTraces() override;
};

class CTraceKazaaBase : public CBrowserTraceIEImpl<CTrace> {
};

class CTraceKazaa : public CTraceKazaaBase {
public:
    BOOL IsInstalled() override;
    // '/' form with a final '/', or empty.
    virtual TStrW GetDatabaseFolder();
};

class CTraceKazaaSearchField : public CTraceKazaa {
public:
    TStrW GetName() override { return TStrW(L"SearchField"); }
    [[nodiscard]] int Erase() override;
};

class CTraceKazaaDownloadedFiles : public CTraceKazaa {
public:
    TStrW GetName() override { return TStrW(L"DownloadedFiles"); }
    [[nodiscard]] int Erase() override;
};

class CTraceKazaaPlayLists : public CTraceKazaa {
public:
    TStrW GetName() override { return TStrW(L"PlayLists"); }
    [[nodiscard]] int Erase() override;
};

class CTraceKazaaUselessFiles : public CTraceKazaa {
public:
    TStrW GetName() override { return TStrW(L"UselessFiles"); }
    [[nodiscard]] int Erase() override;
};

class CTraceKazaaCache : public CTraceKazaa {
public:
    TStrW GetName() override { return TStrW(L"Cache"); }
    [[nodiscard]] int Erase() override { return EraseIECache(); }
};

class CTraceKazaaCookies : public CTraceIExplorerCookiesImpl<CTraceKazaa> {
public:
    TStrW GetName() override { return TStrW(L"Cookies"); }
};

class CTraceKazaaHistory : public CTraceKazaa {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override;

protected:
    virtual const wchar_t* GetProgramKey() { return L"HKEY_CURRENT_USER/Software/Kazaa/Kazaa Media Desktop"; }
};

// A Kazaa trace installed by the Kazaa Lite version.
template <class T>
class CKazaaLiteImpl : public T {
public:
    BOOL IsInstalled() override
    {
        int major = 0, minor = 0;
        if (!GetKazaaLiteVersion(&major, &minor))
            return FALSE;
        const uint32_t version = (uint32_t(major) << 16) | uint32_t(minor & 0xFFFF);
        return version >= PackVersion(L"2.1.0") && version <= PackVersion(L"99.99");
    }
};

class CTraceKazaaLiteSearchField : public CKazaaLiteImpl<CTraceKazaaSearchField> {
};
class CTraceKazaaLiteDownloadedFiles : public CKazaaLiteImpl<CTraceKazaaDownloadedFiles> {
};
class CTraceKazaaLitePlayLists : public CKazaaLiteImpl<CTraceKazaaPlayLists> {
public:
    TStrW GetDatabaseFolder() override;
};
class CTraceKazaaLiteCache : public CKazaaLiteImpl<CTraceKazaaCache> {
};
class CTraceKazaaLiteCookies : public CKazaaLiteImpl<CTraceKazaaCookies> {
};
class CTraceKazaaLiteHistory : public CKazaaLiteImpl<CTraceKazaaHistory> {
protected:
    const wchar_t* GetProgramKey() override { return L"HKEY_CURRENT_USER/Software/Kazaa/Kazaa Lite K++"; }
};

class CTraceRealPlayerBase : public CBrowserTraceIEImpl<CTrace> {
};

class CTraceRealPlayer : public CTraceRealPlayerBase {
public:
    BOOL IsInstalled() override;
};

class CTraceRealPlayerMRU : public CTraceRealPlayer {
public:
    TStrW GetName() override { return TStrW(L"MRU"); }
    [[nodiscard]] int Erase() override;
};

class CTraceRealPlayerHistory : public CTraceRealPlayer {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override;
};

class CTraceRealPlayerCookies : public CTraceIExplorerCookiesImpl<CTraceRealPlayer> {
public:
    TStrW GetName() override { return TStrW(L"Cookies"); }
    [[nodiscard]] int Erase() override;
};

} // namespace Velmorak
