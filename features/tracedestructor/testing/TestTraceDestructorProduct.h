// Test helper: a product with a given configuration that answers the one-click property, names
// the feature titles itself and records the entries it was asked to run; and the trace
// destructor feature with a scripted controller whose groups the test supplies, recording when
// its main window is asked for.
#pragma once
#include "core/registry/Config.h"
#include "features/tracedestructor/feature/FeatureTraceDestructor.h"
#include "features/tracedestructor/testing/TestTraceDestructor.h"
#include "product/framework/XMLProduct.h"
#include <string>
#include <vector>

namespace Velmorak {

// Feature titles read "title <kind>", the id "TestProduct", the name "TestProduct" and the
// process id; ExecuteCommand answers 0.
class CTraceTestProduct : public CXMLProduct {
public:
    explicit CTraceTestProduct(CConfig& config) : m_config(config) {}
    CConfig* GetConfig() override { return &m_config; }
    TStrW GetID() override { return TStrW(L"TestProduct"); }
    // One name per test program: the dialogs publish their windows under names built from it,
    // and test programs running side by side must not find each other's windows.
    TStrW GetName(int) override { return TStrW().Format(L"TestProduct%lu", static_cast<unsigned long>(GetCurrentProcessId())); }
    int GetNumberProperty(const wchar_t* name, int defaultValue) override
    {
        return std::wstring(name) == L"TraceDestructor_bIsOneClickDestructionActivated" ? m_oneClick : defaultValue;
    }
    TStrW GetFeatureTitleOf(CFeature*, int kind) override { return TStrW().Format(L"title %i", kind); }
    int ExecuteCommand(CFeature* feature, const wchar_t* entry) override
    {
        m_executed.push_back(std::wstring(feature->GetID()) + L"|" + (entry ? entry : L"(null)"));
        return 0;
    }
    CConfig& m_config;
    int m_oneClick = 1;
    std::vector<std::wstring> m_executed;
};

class CScriptedMainDlgTraceDestructor : public CScriptedTraceDestructor {
public:
    using CScriptedTraceDestructor::CScriptedTraceDestructor;
    std::vector<int> m_mainDialogs;

protected:
    int RunMainDialog(int detect) override
    {
        m_mainDialogs.push_back(detect);
        return RESULT_SUCCESS;
    }
};

class CTestFeatureTraceDestructor : public CFeatureTraceDestructor {
public:
    explicit CTestFeatureTraceDestructor(CScriptedTraceDestructor::Groups groups) : m_groups(std::move(groups)) {}
    CScriptedMainDlgTraceDestructor& Controller() { return static_cast<CScriptedMainDlgTraceDestructor&>(GetController()); }

protected:
    std::unique_ptr<CTraceDestructor> CreateController() override
    {
        return std::make_unique<CScriptedMainDlgTraceDestructor>(m_groups);
    }

private:
    CScriptedTraceDestructor::Groups m_groups;
};

} // namespace Velmorak
