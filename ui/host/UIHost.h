// Velmorak::CUIHost: the user-interface service that every dialog, feature and the product carry,
// as far as the window library uses it: the context it hands to the windows it shows, and the
// product and feature behind it. The product's UI service (CUIHost) derives from it; every product
// dialog is one (TWndEx).
#pragma once
#include "core/resources/BitmapResource.h"
#include "core/text/Str.h"

namespace Velmorak {

class IProductHost;
class IFeatureHost;

// On whose behalf a window is shown. The handles belong to whoever filled the context.
struct CUIContext {
    TStrW m_text;                   // caption text of the dialogs (wiped)
    HWND m_owner = nullptr;         // parent of every dialog shown through the service
    HICON m_bigIcon = nullptr;      // 32 x 32 caption icon
    HICON m_smallIcon = nullptr;    // 16 x 16 caption icon
    UINT_PTR m_word3 = 0;           // only copied
    HFONT m_font = nullptr;         // font of the dialogs' controls
    HFONT m_messageFont = nullptr;  // large font of short message texts
    CBitmapResource m_picture;      // the product's or feature's picture
    CBitmapResource m_background;   // a background picture of the common dialogs

    // The text, the words and copies of the pictures of another context.
    void CopyFrom(const CUIContext& other)
    {
        m_text = other.m_text;
        m_owner = other.m_owner;
        m_bigIcon = other.m_bigIcon;
        m_smallIcon = other.m_smallIcon;
        m_word3 = other.m_word3;
        m_font = other.m_font;
        m_messageFont = other.m_messageFont;
        m_picture.SetImage(other.m_picture.GetImage());
        m_background.SetImage(other.m_background.GetImage());
    }
    void ClearWords()
    {
        m_owner = nullptr;
        m_bigIcon = m_smallIcon = nullptr;
        m_word3 = 0;
        m_font = m_messageFont = nullptr;
    }
};

class CUIHost {
public:
    CUIHost() = default;
    virtual ~CUIHost() = default;
    CUIHost(const CUIHost&) = delete;
    CUIHost& operator=(const CUIHost&) = delete;

    // Takes the other's product and feature and, unless it is null, its context; a null source
    // clears the context's words.
    virtual void CopyFrom(const CUIHost* other)
    {
        m_product = other ? other->m_product : nullptr;
        m_feature = other ? other->m_feature : nullptr;
        if (!other) {
            m_context.ClearWords();
            return;
        }
        m_context.CopyFrom(other->m_context);
    }
    virtual IProductHost* GetProduct() const { return m_product; }
    virtual void SetProduct(IProductHost* product) { m_product = product; }
    // None for the dialogs of the product itself.
    virtual IFeatureHost* GetFeature() const { return m_feature; }
    virtual void SetFeature(IFeatureHost* feature) { m_feature = feature; }

    CUIContext& GetContext() { return m_context; }
    const CUIContext& GetContext() const { return m_context; }

private:
    CUIContext m_context;
    IProductHost* m_product = nullptr;
    IFeatureHost* m_feature = nullptr;
};

} // namespace Velmorak
