// Velmorak::SecureSurfing::ISecureSurfing: the secure-surfing service that the feature hands to
// its dialogs, panels and browser toolbars; CSecureSurfing ties the feature to the agent client.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

struct IWebBrowser2;

namespace Velmorak {

class CFeature;
class CUI;

namespace SecureSurfingEngine {
class ISecureSurfingEngine;
}

namespace SecureSurfing {

class ISecureSurfing {
public:
    [[nodiscard]] virtual int IsInitialized() = 0;
    // 0 when already initialised (nothing changes); else stores both and answers the engine's
    // InitializeDefaults.
    [[nodiscard]] virtual int Init(SecureSurfingEngine::ISecureSurfingEngine* engine, CFeature* feature) = 0;
    // Null before Init.
    virtual SecureSurfingEngine::ISecureSurfingEngine* GetEngine() = 0;
    [[nodiscard]] virtual int ShowMainDialog(HWND parent) = 0;
    [[nodiscard]] virtual int ShowMainDialogSecondPanel(HWND parent) = 0;
    // The product's surf-check address with the parameter realip, the address the agent reports
    // (it runs the agent and waits); the stored one, or empty, when the agent cannot be asked.
    virtual TStrW GetSurfCheckURL() = 0;
    virtual ~ISecureSurfing() = default;
    // A browser toolbar, child of parent, for the browser that hosts it, with a copy of the UI
    // context; the service keeps it until it is destroyed itself. Its window, null on failure.
    virtual HWND CreateToolbar(CUI* ui, HWND parent, IWebBrowser2* browser) = 0;
};

class CSecureSurfingIEPToolbar;

// One is a member of the feature; neither the engine nor the feature is owned.
class CSecureSurfing : public ISecureSurfing {
public:
    CSecureSurfing() = default;
    ~CSecureSurfing() override;
    CSecureSurfing(const CSecureSurfing&) = delete;
    CSecureSurfing& operator=(const CSecureSurfing&) = delete;

    [[nodiscard]] int IsInitialized() override { return m_initialized; }
    [[nodiscard]] int Init(SecureSurfingEngine::ISecureSurfingEngine* engine, CFeature* feature) override;
    SecureSurfingEngine::ISecureSurfingEngine* GetEngine() override { return m_engine; }
    // The main dialog over parent on its first or second panel, through the feature's UI
    // service: 0 when it has closed, RESULT_OBJECT_NOT_INIT before Init with a feature.
    [[nodiscard]] int ShowMainDialog(HWND parent) override;
    [[nodiscard]] int ShowMainDialogSecondPanel(HWND parent) override;
    TStrW GetSurfCheckURL() override;
    HWND CreateToolbar(CUI* ui, HWND parent, IWebBrowser2* browser) override;
    [[nodiscard]] int GetToolbarCount() const { return m_toolbars.GetCount(); }

private:
    [[nodiscard]] int RunMainDialog(HWND parent, int panel);

    CFeature* m_feature = nullptr;
    SecureSurfingEngine::ISecureSurfingEngine* m_engine = nullptr;
    int m_initialized = 0;
    TArray<CSecureSurfingIEPToolbar*, CSecureSurfingIEPToolbar*> m_toolbars;   // owned
};

} // namespace SecureSurfing
} // namespace Velmorak
