// The groups "Explorer", "WordPad" and "MSPaint": the recently used lists that Windows
// Explorer, WordPad and Paint keep in the user's registry and profile.
#pragma once
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/model/TraceGroup.h"

namespace Velmorak {

class CTraceGroupExplorer : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Explorer"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupWordPad : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"WordPad"); }

protected:
    void CreateTraces() override;
};

class CTraceGroupMSPaint : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"MSPaint"); }

protected:
    void CreateTraces() override;
};

// The lists belong to Windows itself: always there.
class CTraceExplorer : public CTrace {
public:
    BOOL IsInstalled() override { return TRUE; }
};
using CTraceWordPad = CTraceExplorer;
using CTraceMSPaint = CTraceExplorer;

class CTraceExplorerRecentlyUsedDocuments : public CTraceExplorer {
public:
    TStrW GetName() override { return TStrW(L"RecentlyUsedDocuments"); }
    [[nodiscard]] int Erase() override;
};

class CTraceExplorerRecentlySearchedFiles : public CTraceExplorer {
public:
    TStrW GetName() override { return TStrW(L"RecentlySearchedFiles"); }
    [[nodiscard]] int Erase() override;
};

class CTraceExplorerRecentlyRunFiles : public CTraceExplorer {
public:
    TStrW GetName() override { return TStrW(L"RecentlyRunFiles"); }
    [[nodiscard]] int Erase() override;
};

// Windows XP and Server 2003 only.
class CTraceExplorerRecentlyRunAppsStartMenu : public CTraceExplorer {
public:
    TStrW GetName() override { return TStrW(L"RecentlyRunAppsStartMenu"); }
    BOOL IsInstalled() override;
    [[nodiscard]] int Erase() override;
};

class CTraceExplorerOpenSaveMRU : public CTraceExplorer {
public:
    TStrW GetName() override { return TStrW(L"OpenSaveMRU"); }
    BOOL HasDetails() override { return TRUE; }
    [[nodiscard]] int Erase() override;
};

class CTraceExplorerNetworkMapMRU : public CTraceExplorer {
public:
    TStrW GetName() override { return TStrW(L"NetworkMapMRU"); }
    [[nodiscard]] int Erase() override;
};

class CTraceWordPadMRU : public CTraceWordPad {
public:
    TStrW GetName() override { return TStrW(L"MRU"); }
    [[nodiscard]] int Erase() override;
};

class CTraceMSPaintMRU : public CTraceMSPaint {
public:
    TStrW GetName() override { return TStrW(L"MRU"); }
    [[nodiscard]] int Erase() override;
};

} // namespace Velmorak
