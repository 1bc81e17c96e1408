// The groups of image viewers, a media player, a dictionary and three browser toolbars: ACDSee,
// IrfanView, DivX Player, Babylon, the eBay, GMX and Google toolbars. They erase image
// databases, recently used folders and search histories, player lists, dictionary histories and
// logs, toolbar search histories, log-in data and logs.
#pragma once
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/model/TraceGroup.h"

namespace Velmorak {

class CTraceGroupACDSee : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"ACDSee"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupIrfanView : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"IrfanView"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupDivXPlayer : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"DivXPlayer"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupBabylon : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Babylon"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupeBayToolBar : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"eBayToolBar"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupGmxToolbar : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"GmxToolbar"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupGoogle : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Google"); }

protected:
    void CreateTraces() override;
};

class CTraceACDSee : public CTrace {
public:
    // As stored in App Paths.
    TStrW GetApplicationPath() override;
    BOOL IsInstalled() override;
    TStrW GetUserRegistryKey() override { return TStrW(L"HKEY_CURRENT_USER\\Software\\ACD Systems\\ACDSee\\50"); }
    // "ACD Systems/" of the application data; empty without one.
    TStrW GetUserDataFolder() override;
};

class CTraceACDSeeDB : public CTraceACDSee {
public:
    TStrW GetName() override { return TStrW(L"DB"); }
    [[nodiscard]] int Erase() override;
};

class CTraceACDSeeMRU : public CTraceACDSee {
public:
    TStrW GetName() override { return TStrW(L"MRU"); }
    [[nodiscard]] int Erase() override;
};

class CTraceACDSeeSearchHistory : public CTraceACDSee {
public:
    TStrW GetName() override { return TStrW(L"SearchHistory"); }
    [[nodiscard]] int Erase() override;
};

// Deletes, through the executor, the keys of the INI section whose names MatchName accepts
// (case-insensitive), in file order; the first failed step (a cancel ends the walk), else 0.
[[nodiscard]] int DeleteIniKeys(ITraceServant& servant, const wchar_t* file, const wchar_t* section,
                                const wchar_t* pattern);

class CTraceIrfanView : public CTrace {
public:
    TStrW GetApplicationPath() override;
    // "i_view32.ini" of the program folder, also when it does not exist; empty without a program
    // (a bare name would make the profile functions use the Windows folder).
    TStrW GetIniFile();
};

class CTraceIrfanViewMRUDir : public CTraceIrfanView {
public:
    TStrW GetName() override { return TStrW(L"MRUDir"); }
    [[nodiscard]] int Erase() override;
};

class CTraceIrfanViewTemp : public CTraceIrfanView {
public:
    TStrW GetName() override { return TStrW(L"Temp"); }
    [[nodiscard]] int Erase() override;
};

class CTraceIrfanViewPathSettings : public CTraceIrfanView {
public:
    TStrW GetName() override { return TStrW(L"PathSettings"); }
    [[nodiscard]] int Erase() override;
};

class CTraceDivXPlayer : public CTrace {
public:
    TStrW GetApplicationPath() override;
};

class CTraceDivXPlayerMRU : public CTraceDivXPlayer {
public:
    TStrW GetName() override { return TStrW(L"MRU"); }
    [[nodiscard]] int Erase() override;
};

class CTraceBabylon : public CTrace {
public:
    TStrW GetApplicationPath() override;
};

class CTraceBabylonHistory : public CTraceBabylon {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override;
};

class CTraceBabylonTemp : public CTraceBabylon {
public:
    TStrW GetName() override { return TStrW(L"Temp"); }
    [[nodiscard]] int Erase() override;
};

class CTraceBabylonLog : public CTraceBabylon {
public:
    TStrW GetName() override { return TStrW(L"Log"); }
    [[nodiscard]] int Erase() override;
};

class CTraceeBayToolBar : public CTrace {
public:
    BOOL IsInstalled() override { return HasUninstallEntry(L"eBay"); }
};

class CTraceeBayToolBarHistory : public CTraceeBayToolBar {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override;
};

class CTraceeBayToolBarLog : public CTraceeBayToolBar {
public:
    TStrW GetName() override { return TStrW(L"Log"); }
    [[nodiscard]] int Erase() override;
};

class CTraceGmxToolbar : public CTrace {
public:
    BOOL IsInstalled() override { return HasUninstallEntry(L"GMX Toolbar"); }
};

class CTraceGmxToolbarSearchHistory : public CTraceGmxToolbar {
public:
    TStrW GetName() override { return TStrW(L"SearchHistory"); }
    [[nodiscard]] int Erase() override;
};

class CTraceGmxToolbarUserData : public CTraceGmxToolbar {
public:
    TStrW GetName() override { return TStrW(L"UserData"); }
    [[nodiscard]] int Erase() override;
};

class CTraceGoogle : public CTrace {
public:
    BOOL IsInstalled() override;
};

class CTraceGoogleHistory : public CTraceGoogle {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override;
};

} // namespace Velmorak
