// TPackedProductShellExtension<T, P>: a context-menu handler that hosts a product of its own,
// read from the library's packed description, and offers the commands of the product's
// features. T registers the feature factories (T::RegisterFeatures(CProduct&)); P is the
// product class, created by CreateHostedProduct.
#pragma once
#include "core/base/Result.h"
#include "core/com/ComPtr.h"
#include "core/registry/DeveloperConfig.h"
#include "product/feature/Feature.h"
#include "product/framework/XMLProduct.h"
#include "product/program/HostedLibrary.h"
#include "shellext/handler/ShellExtension.h"

namespace Velmorak {

template <class T, class P>
class TPackedProductShellExtension : public CShellExtension {
public:
    ~TPackedProductShellExtension() override
    {
        m_fullItems.RemoveAll();
        m_features.RemoveAll();
        m_menuItems.RemoveAll();
    }

    // The hosted product, created and readied for the shell extension's run mode on first use;
    // null when no description can be read.
    P* GetProduct()
    {
        if (m_product)
            return m_product.Get();
        P* product = CreateHostedProduct([this](CProduct& made) { static_cast<T*>(this)->RegisterFeatures(made); });
        if (!product)
            return nullptr;
        m_product.Reset(product);
        return product;
    }

protected:
    [[nodiscard]] int BuildMenuItems() override
    {
        P* product = GetProduct();
        if (!product)
            return RESULT_PRODUCT_NOTFOUND;
        m_fullItems.RemoveAll();
        m_features.RemoveAll();
        (void)product->GetFeatureList(m_features);  // none listed: no commands
        for (CFeature* feature : m_features) {
            CMenuItemArray items;
            (void)feature->GetShellMenuItems(m_selection, items);  // what it appended counts
            for (const CMenuItem& item : items) {
                CShellMenuEntry entry;
                entry.feature = feature;
                entry.command = item.m_command;
                entry.item = item;
                m_fullItems.Add(entry);
            }
        }
        for (int i = 0; i < m_fullItems.GetCount(); ++i) {
            CShellMenuEntry entry = m_fullItems[i];
            entry.command = i;
            m_menuItems.Add(entry);
        }
        return RESULT_SUCCESS;
    }
    [[nodiscard]] int CanExecuteItem(int index) override
    {
        if (index < 0 || index >= m_fullItems.GetCount() || !m_fullItems[index].feature)
            return 0;
        return m_fullItems[index].feature->IsShellCommandEnabled(m_selection, m_fullItems[index].command);
    }
    [[nodiscard]] int ExecuteItem(int index) override
    {
        if (index < 0 || index >= m_fullItems.GetCount() || !m_fullItems[index].feature)
            return 0;
        return m_fullItems[index].feature->InvokeShellCommand(m_selection, m_fullItems[index].command);
    }

private:
    // the product's reference; the feature lists below point into it and go first
    Com::TComPtr<P> m_product;
    TArray<CFeature*, CFeature*> m_features;
    TArray<CShellMenuEntry> m_fullItems;
};

} // namespace Velmorak
