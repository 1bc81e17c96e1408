// The groups "Winamp" (play list, recently opened addresses and the media library's scanned
// folders, kept in INI files in its program folder) and "QuickTimePlayer" (the favourites file
// in a folder the registry names).
#pragma once
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/model/TraceGroup.h"

namespace Velmorak {

// The default value of HKEY_CURRENT_USER "Software\Winamp" in '/' form, when it is absolute;
// else empty (a relative folder would put the settings into the current or Windows folder).
TStrW GetWinampFolder();

class CTraceGroupWinamp : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Winamp"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupQuickTimePlayer : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"QuickTimePlayer"); }

protected:
    void CreateTraces() override;
};

class CTraceWinamp : public CTrace {
public:
    BOOL IsInstalled() override { return GetWinampFolder().IsEmpty() ? FALSE : TRUE; }

protected:
    // Each empty when there is no Winamp folder.
    static TStrW GetMainSettingsPath();
    static TStrW GetPlayListPath();
    static TStrW GetMediaLibraryFolder();
    static TStrW GetMediaLibrarySettingsPath();
    // Empties the values of the section; a value that is missing is created empty.
    void EmptyIniValues(const TStrW& path, const wchar_t* section, const TArray<TStrW>& names);
};

class CTraceWinampPlaylist : public CTraceWinamp {
public:
    TStrW GetName() override { return TStrW(L"Playlist"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWinampLastVisited : public CTraceWinamp {
public:
    TStrW GetName() override { return TStrW(L"LastVisited"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWinampHistory : public CTraceWinamp {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWinampLastScannedFolder : public CTraceWinamp {
public:
    TStrW GetName() override { return TStrW(L"LastScannedFolder"); }
    [[nodiscard]] int Erase() override;
};

class CTraceQuickTimePlayer : public CTrace {
public:
    TStrW GetApplicationPath() override;
};

class CTraceQuickTimePlayerMRU : public CTraceQuickTimePlayer {
public:
    TStrW GetName() override { return TStrW(L"MRU"); }
    [[nodiscard]] int Erase() override;
};

} // namespace Velmorak
