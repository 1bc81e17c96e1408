// The group "Opera": the browser's cache, cookies, history and start page in its profile
// folder, and the INI and registry-value helpers that other application traces share.
#pragma once
#include "features/tracecatalogue/browsers/BrowserTraces.h"
#include "features/tracedestructor/model/TraceGroup.h"

namespace Velmorak {

class CTraceGroupOpera : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Opera"); }

protected:
    void CreateTraces() override;
};

class CTraceOpera : public CTrace {
public:
    BOOL IsInstalled() override;

    // 8.0 when "Last CommandLine v2" is stored; 0 otherwise (outputs untouched).
    [[nodiscard]] static int GetOperaVersion(int* major, int* minor);
    static TStrW GetOperaProgramFolder();
    // The profile folder of variant 0 (per user) or 1 (beside the program), with its final '/',
    // or empty. Profile names from the registry are single folder names: anything else is
    // ignored.
    static TStrW GetOperaProfileFolder(int variant);
    static TStrW GetOperaIniPath();
    static TStrW GetOperaHomepage();

protected:
    [[nodiscard]] int EraseOperaProfileFiles(const wchar_t* fileName, int variant);
    // Empties the history sections of the windows of a saved-window file; only sections that
    // exist are rewritten.
    void ClearOperaSessionHistory(const wchar_t* path);
};

class CTraceOperaCache : public CTraceOpera {
public:
    TStrW GetName() override { return TStrW(L"Cache"); }
    [[nodiscard]] int Erase() override;
};

class CTraceOperaCookies : public CTraceOpera {
public:
    TStrW GetName() override { return TStrW(L"Cookies"); }
    [[nodiscard]] int Erase() override;
};

class CTraceOperaHistory : public CTraceOpera {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override;
};

class CTraceOperaHomepageProtector : public CTraceHomepageProtectorImpl<CTraceOpera> {
public:
    TStrW GetName() override { return TStrW(L"HomepageProtector"); }
    [[nodiscard]] int Erase() override;
    TStrW GetBrowserHomepage() override { return GetOperaHomepage(); }
};

// The INI value, or the default (empty for null) when it is missing or empty.
TStrW GetIniString(const wchar_t* file, const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue);
// The value names of the key (never the default value); 0 when the key cannot be read. Only
// reads: a key under HKEY_LOCAL_MACHINE is listed without administrator rights.
[[nodiscard]] int EnumRegistryValueNames(HKEY root, const wchar_t* subKey, TArray<TStrW>& names);
// Appends the names that MatchName accepts (case-insensitive); the count.
[[nodiscard]] int FindRegistryValues(const wchar_t* keyPath, const wchar_t* pattern, TArray<TStrW>& names);
// Erases, through the executor, every value of the key whose name matches the pattern.
void WipeRegistryValues(ITraceServant* servant, const wchar_t* keyPath, const wchar_t* pattern);

} // namespace Velmorak
