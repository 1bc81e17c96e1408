// TPackedProductInternetExplorerPlugin<T, P>: a band that hosts a product of its own, read from
// the library's packed description, and shows one of its features: the feature of the band's
// class, bound when the band is created for IID_IDeskBand. P is the product class (the server's
// product source makes it, with the band features registered).
#pragma once
#include "browserband/band/InternetExplorerPlugin.h"
#include "core/base/Result.h"
#include "core/registry/Config.h"
#include "core/registry/DeveloperConfig.h"
#include "product/feature/Feature.h"
#include "product/framework/XMLProduct.h"
#include <new>

namespace Velmorak {

template <class T, class P>
class TPackedProductInternetExplorerPlugin : public TInternetExplorerPlugin<T> {
public:
    using Base = TInternetExplorerPlugin<T>;

    TPackedProductInternetExplorerPlugin(CBandServer& server, IUnknown* outer) : Base(server, outer) {}
    ~TPackedProductInternetExplorerPlugin() override
    {
        m_feature = nullptr;   // the product's: it goes with the product
    }

    // The band's product, made and readied for the browser plug-in's run mode on first use;
    // null when the library has no description.
    P* GetProduct()
    {
        if (m_product)
            return m_product.Get();
        P* product = static_cast<P*>(this->GetServer().MakeProduct());
        if (!product)
            return nullptr;
        m_product.Reset(product);
        int result = RESULT_SUCCESS;
        if (product->GetState() == 0)
            result = product->Init(true);
        // a product the process had already may not have readied its features for the browser
        if (result == RESULT_SUCCESS && product->GetRunMode() != RUNMODE_BROWSER_PLUGIN)
            result = product->PrepareRunMode6();
        if (result != RESULT_SUCCESS && result != RESULT_EXPECTED_ERROR && result != RESULT_OBJECT_ALREADY_ACTIVE)
            ShowInternalMessage(L"Could not initialize product.");
        return product;
    }

    // Binds the band to the feature of the class at the position of the band class list.
    void Bind(int position)
    {
        P* product = GetProduct();
        m_feature = product ? FindFeatureByGuid(*product, this->GetServer().GetClassId(position)) : nullptr;
    }
    bool IsBound() const { return m_feature != nullptr; }
    CFeature* GetFeature() const { return m_feature; }

    // Sizes in 1/96 inch: a toolbar band a row of the toolbar area, an Explorer bar a pane.
    CBandSize GetMinimumSize() const
    {
        return IsToolbar() ? CBandSize{3000, 16} : CBandSize{100, 100};
    }
    CBandSize GetActualSize() const { return GetMinimumSize(); }
    CBandSize GetMaximumSize() const { return IsToolbar() ? GetMinimumSize() : CBandSize{-1, -1}; }
    // A toolbar band has no title; an Explorer bar the product's title of its feature.
    TStrW GetTitle()
    {
        if (!m_feature || IsToolbar())
            return TStrW();
        P* product = GetProduct();
        return product ? product->GetFeatureTitleOf(m_feature, PRODUCT_NAME_IEPTITLE) : TStrW();
    }

    [[nodiscard]] HRESULT OnUIActivate(BOOL activate, MSG* message)
    {
        return m_feature ? m_feature->BandUIActivate(activate, message) : E_FAIL;
    }
    [[nodiscard]] HRESULT OnHasFocus() { return m_feature ? m_feature->BandHasFocus() : E_FAIL; }
    [[nodiscard]] HRESULT OnTranslateAccelerator(MSG* message)
    {
        return m_feature ? m_feature->BandTranslateAccelerator(message) : E_FAIL;
    }

    // "IEPActivated" = 1 below the product's configuration path, then the feature's window as a
    // child of the parent, shown.
    [[nodiscard]] HRESULT MakeBandWindow(HWND parent)
    {
        P* product = GetProduct();
        if (!m_feature || !product)
            return E_FAIL;
        if (CConfig* config = product->GetConfig())
            m_config.SetPath(config->GetPath());
        WriteActivated(1);
        HWND window = m_feature->CreateBandWindow(parent, this->GetBrowser());
        this->SetBandWindow(window);
        if (!window)
            return E_FAIL;
        ShowWindow(window, SW_SHOW);
        return S_OK;
    }
    // Before CloseDW destroys the band window: the band is no longer open.
    void SaveState()
    {
        if (m_feature)
            WriteActivated(0);
    }

private:
    bool IsToolbar() const { return m_feature && m_feature->IsBrowserToolbar() != 0; }
    void WriteActivated(DWORD value)
    {
        m_config.WriteDWORD(HKEY_CURRENT_USER, m_feature->GetID(), L"IEPActivated", value);
    }

    Com::TComPtr<P> m_product;
    CFeature* m_feature = nullptr;
    CConfig m_config;
};

// The creator of the class table's entries for the band class Band (constructible from the
// server and the outer object): the band made, asked for the interface (and destroyed again
// when that fails), and bound to the position's feature when it was made for IID_IDeskBand.
template <class Band>
[[nodiscard]] HRESULT CreateBand(CBandServer& server, int position, IUnknown* outer, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    Band* band = new (std::nothrow) Band(server, outer);
    if (!band)
        return E_OUTOFMEMORY;
    // held while it is asked: a failed request leaves the band without references, and it is gone
    const Com::TComPtr<IUnknown> own = Com::TComPtr<IUnknown>::Share(band->GetOwnUnknown());
    HRESULT result = own->QueryInterface(iid, out);
    if (SUCCEEDED(result) && IsEqualIID(iid, IID_IDeskBand))
        band->Bind(position);
    return result;
}

} // namespace Velmorak
