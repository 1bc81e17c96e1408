// The group "Mozilla": the Mozilla suite's and Firefox's cache, cookies, history, download
// list, start page and saved passwords, found below the user's "Mozilla" application folder.
#pragma once
#include "features/tracecatalogue/browsers/BrowserTraces.h"
#include "features/tracedestructor/model/TraceGroup.h"
#include <string>

namespace Velmorak {

class CTraceGroupMozilla : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Mozilla"); }

protected:
    void CreateTraces() override;
};

class CBrowserTraceMozilla : public CBrowserTraceImpl<CTrace> {
};

class CTraceMozilla : public CBrowserTraceMozilla {
public:
    BOOL IsInstalled() override;

    // "<application data>/Mozilla/" when it exists, else empty.
    static TStrW GetMozillaFolder();
    // Its "Profiles/" folder, empty without the Mozilla folder.
    static TStrW GetMozillaProfilesFolder();
    // The GRE's "CurrentVersion" parsed; 0 when absent or unparsable.
    [[nodiscard]] static int GetGreVersion(int* major, int* minor);
    // The prefs.js text as the executor would write it back (ANSI, so every byte of a single-byte
    // code page comes back as read); false when the file cannot be read.
    static bool LoadPrefs(const wchar_t* path, std::wstring* text);

protected:
    // Every file of that name (case-insensitive) below the folder, at any depth.
    void FindFiles(const wchar_t* folder, const wchar_t* name, TArray<TStrW>& files);
};

class CTraceMozillaCache : public CTraceMozilla {
public:
    TStrW GetName() override { return TStrW(L"Cache"); }
    [[nodiscard]] int Erase() override;
};

class CTraceMozillaCookies : public CTraceCookiesImpl<CTraceMozilla> {
public:
    TStrW GetName() override { return TStrW(L"Cookies"); }
    [[nodiscard]] int Erase() override;
};

class CTraceMozillaHistory : public CTraceMozilla {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override;
};

class CTraceMozillaMRUDownload : public CTraceMozilla {
public:
    TStrW GetName() override { return TStrW(L"MRUDownload"); }
    [[nodiscard]] int Erase() override;
};

class CTraceMozillaHomepageProtector : public CTraceHomepageProtectorImpl<CTraceMozilla> {
public:
    TStrW GetName() override { return TStrW(L"HomepageProtector"); }
    [[nodiscard]] int Erase() override;
    // The start page of the last prefs.js (in walk order) that has one.
    TStrW GetBrowserHomepage() override;
    // Writes the start page into every prefs.js that has one; the first failed write, else 0.
    [[nodiscard]] int SetBrowserHomepage(const wchar_t* homepage);
};

class CTraceMozillaSavedPasswords : public CTraceMozilla {
public:
    TStrW GetName() override { return TStrW(L"SavedPasswords"); }
    [[nodiscard]] int Erase() override;
};

} // namespace Velmorak
