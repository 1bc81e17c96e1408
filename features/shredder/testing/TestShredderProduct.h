// Test helper: a product with a given configuration that answers the free-space property and the
// feature titles itself and records the features it was asked to run.
#pragma once
#include "core/registry/Config.h"
#include "product/feature/Feature.h"
#include "product/framework/XMLProduct.h"
#include <string>
#include <vector>

namespace Velmorak::Shredder {

// Feature titles read "title <kind>"; ExecuteCommand answers 77.
class CShredderTestProduct : public CXMLProduct {
public:
    explicit CShredderTestProduct(CConfig& config) : m_config(config) {}
    CConfig* GetConfig() override { return &m_config; }
    int GetNumberProperty(const wchar_t* name, int defaultValue) override
    {
        return std::wstring(name) == L"Shredder_bIsFreeSpaceShredderActivated" ? m_freeSpace : defaultValue;
    }
    TStrW GetFeatureTitleOf(CFeature*, int kind) override { return TStrW().Format(L"title %i", kind); }
    int ExecuteCommand(CFeature* feature, const wchar_t* entry) override
    {
        m_executed.push_back(std::wstring(feature->GetID()) + L"|" + (entry ? entry : L"(null)"));
        return 77;
    }
    CConfig& m_config;
    int m_freeSpace = 1;
    std::vector<std::wstring> m_executed;
};

} // namespace Velmorak::Shredder
