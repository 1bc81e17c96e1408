// The group "Netscape": Netscape 6 and later keep the Mozilla formats below the user's
// "Netscape" application folder, the Netscape Browser (NSB) profiles and Mozilla's default
// profiles; the program folder holds the component registry and Gecko's temporary files.
#pragma once
#include "features/tracecatalogue/browsers/BrowserTraces.h"
#include "features/tracecatalogue/mozilla/TraceMozilla.h"
#include "features/tracedestructor/model/TraceGroup.h"
#include <string>

namespace Velmorak {

class CTraceGroupNetscape : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Netscape"); }

protected:
    void CreateTraces() override;
};

class CTraceNetscape : public CBrowserTraceMozilla {
public:
    BOOL IsInstalled() override;

    // "<application data>/Netscape/" when it exists, else empty.
    static TStrW GetNetscapeFolder();
    // "<application data>/Netscape/NSB/Profiles/" and "<application data>/Mozilla/Profiles/default/",
    // used whether they exist or not (empty only without an application-data folder).
    static TStrW GetNsbProfilesFolder();
    static TStrW GetDefaultProfilesFolder();
    // "CurrentVersion" of the "Netscape" key, or of "Netscape 6" when the first has none, parsed;
    // 0 when neither is read and parsed.
    [[nodiscard]] static int GetNetscapeVersion(int* major, int* minor);
    // The folder of the first "PathToExe" below "Software/Netscape/*/*/Main"; empty without one.
    static TStrW GetNetscapeProgramFolder();

    // Netscape's prefs.js keys compare without regard to case and may end in '*': the first
    // statement whose key matches, as its exact key text; false when none matches.
    static bool FindPrefsKey(const CPrefsJsText& prefs, const wchar_t* pattern, std::wstring* key);

protected:
    // Every file of that name (case-insensitive) below the folder, at any depth; nothing for an
    // empty folder.
    void FindFiles(const wchar_t* folder, const wchar_t* name, TArray<TStrW>& files);
};

class CTraceNetscapeCache : public CTraceNetscape {
public:
    TStrW GetName() override { return TStrW(L"Cache"); }
    [[nodiscard]] int Erase() override;
};

class CTraceNetscapeCookies : public CTraceCookiesImpl<CTraceNetscape> {
public:
    TStrW GetName() override { return TStrW(L"Cookies"); }
    [[nodiscard]] int Erase() override;
};

class CTraceNetscapeHistory : public CTraceNetscape {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override;
};

class CTraceNetscapeMRUDownload : public CTraceNetscape {
public:
    TStrW GetName() override { return TStrW(L"MRUDownload"); }
    [[nodiscard]] int Erase() override;
};

class CTraceNetscapeHomepageProtector : public CTraceHomepageProtectorImpl<CTraceNetscape> {
public:
    TStrW GetName() override { return TStrW(L"HomepageProtector"); }
    [[nodiscard]] int Erase() override;
    // The start page of the last prefs.js (in walk order) below the Netscape folder that has one.
    TStrW GetBrowserHomepage() override;
};

class CTraceNetscapeSavedPasswords : public CTraceNetscape {
public:
    TStrW GetName() override { return TStrW(L"SavedPasswords"); }
    [[nodiscard]] int Erase() override;
};

class CTraceNetscapeTemp : public CTraceNetscape {
public:
    TStrW GetName() override { return TStrW(L"Temp"); }
    [[nodiscard]] int Erase() override;
};

} // namespace Velmorak
