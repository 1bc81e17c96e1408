// Test helpers: a controller that holds only the product's configuration (in place of the
// product object), and a trace and a group whose name, installed answer and erase work each
// test chooses.
#pragma once
#include "core/registry/Config.h"
#include "features/tracedestructor/interfaces/TraceDestructor.h"
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/model/TraceGroup.h"
#include <functional>
#include <vector>

namespace Velmorak {

class CTestTraceDestructor : public ITraceDestructor {
public:
    explicit CTestTraceDestructor(const wchar_t* configurationPath) : m_config(configurationPath) {}
    CConfig& GetConfig() override { return m_config; }
    void ShowInformation(const wchar_t* text) override { m_shown = text; }
    void LoadTraces() override {}
    void GetTracesToErase(TArray<ITrace*, ITrace*>&) override {}
    int EraseTraces(ITraceServant*, const TArray<ITrace*, ITrace*>&) override { return 0; }
    void AutoDestroyOnBrowserExit() override {}

    CConfig m_config;
    TStrW m_shown;
};

class CTestTrace : public CTrace {
public:
    using Work = std::function<int(CTestTrace&)>;
    CTestTrace(const wchar_t* name, BOOL installed, Work work = nullptr)
        : m_name(name), m_installedOther(installed), m_work(std::move(work)) {}

    TStrW GetName() override { return m_name; }
    BOOL IsInstalledOther() override { return m_installedOther; }
    int Erase() override { return m_work ? m_work(*this) : 0; }

    using CTrace::CollectMatchingEntries;
    using CTrace::EraseMatchingEntries;

private:
    TStrW m_name;
    BOOL m_installedOther;
    Work m_work;
};

class CTestGroup : public CTraceApplicationGroup {
public:
    using Factory = std::function<CTrace*()>;
    CTestGroup(const wchar_t* name, std::vector<Factory> traces) : m_name(name), m_factories(std::move(traces)) {}

    TStrW GetName() override { return m_name; }

protected:
    void CreateTraces() override
    {
        for (const Factory& make : m_factories)
            AddTrace(make());
    }

private:
    TStrW m_name;
    std::vector<Factory> m_factories;
};

} // namespace Velmorak
