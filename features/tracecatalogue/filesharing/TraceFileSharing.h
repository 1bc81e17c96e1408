// The groups of file-sharing clients and download managers: Ares Galaxy, Azureus, BitTorrent++,
// Download Accelerator Plus, eMule and GetRight. They erase search histories, statistics,
// download and transfer folders, history files and recently used lists. A program path that is
// not absolute counts as no program: every path of a trace is built on it, and a relative one
// would act on the current folder.
#pragma once
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/model/TraceGroup.h"

namespace Velmorak {

class CTraceGroupAresGalaxy : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"AresGalaxy"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupAzureus : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Azureus"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupBitTorrentPlusPlus : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"BitTorrentPlusPlus"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupDownLoadAcceleratorPlus : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"DownLoadAcceleratorPlus"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupeMule : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"eMule"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupGetRight : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"GetRight"); }

protected:
    void CreateTraces() override;
};

class CTraceAresGalaxy : public CTrace {
public:
    TStrW GetApplicationPath() override;

protected:
    // "My Shared Folder/" of the program folder; empty without a program.
    TStrW GetSharedFolder();
};

class CTraceAresGalaxySearchHistory : public CTraceAresGalaxy {
public:
    TStrW GetName() override { return TStrW(L"SearchHistory"); }
    [[nodiscard]] int Erase() override;
};

class CTraceAresGalaxyDownloads : public CTraceAresGalaxy {
public:
    TStrW GetName() override { return TStrW(L"Downloads"); }
    [[nodiscard]] int Erase() override;
};

class CTraceAresGalaxyTransfer : public CTraceAresGalaxy {
public:
    TStrW GetName() override { return TStrW(L"Transfer"); }
    [[nodiscard]] int Erase() override;
};

class CTraceAzureus : public CTrace {
public:
    TStrW GetApplicationPath() override;
};

class CTraceAzureusStatistics : public CTraceAzureus {
public:
    TStrW GetName() override { return TStrW(L"Statistics"); }
    [[nodiscard]] int Erase() override;
};

class CTraceBitTorrentPlusPlus : public CTrace {
public:
    TStrW GetApplicationPath() override;

protected:
    // Keeps the folder below the program folder and its subfolders, wipes every file in them.
    [[nodiscard]] int WipeProgramSubfolder(const wchar_t* name);

private:
    TStrW m_applicationPath;
};

class CTraceBitTorrentPlusPlusHistory : public CTraceBitTorrentPlusPlus {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override { return WipeProgramSubfolder(L"history/"); }
};

class CTraceBitTorrentPlusPlusUncompletedDownloads : public CTraceBitTorrentPlusPlus {
public:
    TStrW GetName() override { return TStrW(L"UncompletedDownloads"); }
    [[nodiscard]] int Erase() override { return WipeProgramSubfolder(L"temp/"); }
};

class CTraceBitTorrentPlusPlusDownloads : public CTraceBitTorrentPlusPlus {
public:
    TStrW GetName() override { return TStrW(L"Downloads"); }
    [[nodiscard]] int Erase() override { return WipeProgramSubfolder(L"incoming/"); }
};

class CTraceDownloadAcceleratorPlus : public CTrace {
public:
    TStrW GetApplicationPath() override;
};

class CTraceDownloadAcceleratorPlusLog : public CTraceDownloadAcceleratorPlus {
public:
    TStrW GetName() override { return TStrW(L"Log"); }
    [[nodiscard]] int Erase() override;
};

class CTraceDownloadAcceleratorPlusDownloadMRU : public CTraceDownloadAcceleratorPlus {
public:
    TStrW GetName() override { return TStrW(L"DownloadMRU"); }
    [[nodiscard]] int Erase() override;
};

class CTraceDownloadAcceleratorPlusTemp : public CTraceDownloadAcceleratorPlus {
public:
    TStrW GetName() override { return TStrW(L"Temp"); }
    [[nodiscard]] int Erase() override;
};

class CTraceDownloadAcceleratorPlusListDownloadFolders : public CTraceDownloadAcceleratorPlus {
public:
    TStrW GetName() override { return TStrW(L"ListDownloadFolders"); }
    [[nodiscard]] int Erase() override;
};

class CTraceDownloadAcceleratorPlusLastUrl : public CTraceDownloadAcceleratorPlus {
public:
    TStrW GetName() override { return TStrW(L"LastUrl"); }
    [[nodiscard]] int Erase() override;
};

class CTraceeMule : public CTrace {
public:
    TStrW GetApplicationPath() override;

protected:
    // "config/preferences.ini" of the program folder; empty without a program.
    TStrW GetSettingsFile();
    // A folder value of the settings' section "eMule", '/' form with a final '/', or empty.
    TStrW GetSettingsFolder(const wchar_t* key);
};

class CTraceeMuleSearchHistory : public CTraceeMule {
public:
    TStrW GetName() override { return TStrW(L"SearchHistory"); }
    [[nodiscard]] int Erase() override;
};

class CTraceeMuleStatistics : public CTraceeMule {
public:
    TStrW GetName() override { return TStrW(L"Statistics"); }
    [[nodiscard]] int Erase() override;
};

class CTraceeMuleDownloads : public CTraceeMule {
public:
    TStrW GetName() override { return TStrW(L"Downloads"); }
    [[nodiscard]] int Erase() override;
};

class CTraceeMuleUncompleteDownloads : public CTraceeMule {
public:
    TStrW GetName() override { return TStrW(L"UncompleteDownloads"); }
    [[nodiscard]] int Erase() override;
};

class CTraceGetRight : public CTrace {
public:
    TStrW GetApplicationPath() override;
};

class CTraceGetRightHistory : public CTraceGetRight {
public:
    TStrW GetName() override { return TStrW(L"History"); }
    [[nodiscard]] int Erase() override;
};

class CTraceGetRightCookies : public CTraceGetRight {
public:
    TStrW GetName() override { return TStrW(L"Cookies"); }
    [[nodiscard]] int Erase() override;
};

} // namespace Velmorak
