// TFeature<T>: what every feature class of the suite shares. One object per feature class and
// process (Create), its UI service, its initialisation and its station, named after the product
// and the feature. T derives from TFeature<T> and supplies GetID, GetFeatureNumber, GetName and
// ShowMainUI; the rest has defaults here.
#pragma once
#include "core/base/Result.h"
#include "core/ipc/IPCStation.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/StringTable.h"
#include "product/description/DescriptionText.h"
#include "product/feature/Feature.h"
#include "product/framework/Product.h"
#include "product/framework/ProductGuid.h"
#include "product/ui/UI.h"
#include <cwchar>

namespace Velmorak {

template <class T>
class TFeature : public TReferenceImpl<CFeature> {
public:
    // The factory registered with the product: the process's object of T with one reference
    // for the caller, created on the first call.
    static CFeature* Create()
    {
        if (s_instance) {
            s_instance->AddRef();
            return s_instance;
        }
        return new T();
    }

    TFeature() { s_instance = this; }
    ~TFeature() override
    {
        if (m_stationCreated)
            (void)m_station.Close();  // always 0
        m_station.RemoveHandler(&m_stationHandler);
        if (s_instance == this)
            s_instance = nullptr;
    }
    TFeature(const TFeature&) = delete;
    TFeature& operator=(const TFeature&) = delete;

    [[nodiscard]] int GetInterfaceVersion() override { return UI_INTERFACE_VERSION; }
    [[nodiscard]] int OnFirstTimeInit() override { return 0; }
    bool ReleaseLast() override { return Release() == 0; }
    [[nodiscard]] int GetMergeModules(TArray<TStrW>&) override { return 0; }
    [[nodiscard]] int GetState() override { return m_state; }
    TStrW GetName(int) override { return TStrW(L""); }
    [[nodiscard]] int GetHelpTopics(CHelpTopic&, TArray<TStrW>&) override { return RESULT_NOT_IMPLEMENTED; }
    [[nodiscard]] int GetDesktopShortcuts(TArray<CShortcutRecord>&) override { return 0; }
    [[nodiscard]] int GetStartMenuShortcuts(TArray<CShortcutRecord>&) override { return 0; }
    [[nodiscard]] int GetAdditionalFiles(TArray<TStrW>&, TArray<TStrW>&) override { return 0; }
    [[nodiscard]] int HasCapability(int kind) override
    {
        switch (kind) {
        case FEATURE_CAPABILITY_PROGRAM: return SupportsRunMode1();
        case FEATURE_CAPABILITY_SHELL_EXTENSION: return SupportsShellExtension();
        case FEATURE_CAPABILITY_MODE3: return SupportsRunMode3();
        case FEATURE_CAPABILITY_RESIDENT: return SupportsRunMode5();
        case FEATURE_CAPABILITY_BROWSER_PLUGIN: return SupportsBrowserPlugin();
        case FEATURE_CAPABILITY_MAIL_OPERATIONS: return SupportsMailOperations();
        default: return 0;
        }
    }
    // A topic that is no "IDH_" name is the feature's own: "Index" in the safe is "SAFE_Index",
    // which the product shows as IDH_SAFE_Index.
    [[nodiscard]] int ShowHelpTopic(CUIHost* ui, const wchar_t* topic) override
    {
        if (!m_product)
            return RESULT_SUCCESS;
        TStrW text(topic ? topic : L"");
        if (wcsncmp(text, L"IDH_", 4) == 0)
            return m_product->ShowHelp(ui, text);
        return m_product->ShowHelp(ui, GetID().ToUpper() + L"_" + text);
    }
    [[nodiscard]] int GetRunMode() override { return m_product ? m_product->GetRunMode() : RUNMODE_NO_PRODUCT; }
    [[nodiscard]] int ShowConfiguration() override { return m_product ? m_product->ShowConfiguration(nullptr) : RESULT_ERROR; }
    [[nodiscard]] int Init() override
    {
        if (m_state != 0)
            return RESULT_OBJECT_ALREADY_ACTIVE;
        m_ui.CopyFrom(m_product ? m_product->GetUI() : nullptr);
        // SetFeature reports another interface version to developers and goes on
        (void)m_ui.SetFeature(this);
        CUIContext& context = m_ui.GetContext();
        const CBitmapResource* logo = GetLogoBitmap();
        context.m_picture.SetImage(logo ? logo->GetImage() : nullptr);
        if (m_product)
            context.m_text = m_product->GetFeatureTitleOf(this, PRODUCT_NAME_MAINWINDOW);
        context.m_bigIcon = GetIcon();
        context.m_smallIcon = GetSmallIcon();
        CreateStation();
        int result = OnInit();
        if (result == RESULT_SUCCESS)
            m_state = 1;
        return result;
    }
    [[nodiscard]] int QueryQuit() override { return 0; }
    [[nodiscard]] int OnQuit() override { return 0; }
    [[nodiscard]] int OnRunEnd() override { return 0; }
    CProduct* GetProduct() override { return m_product; }
    [[nodiscard]] int ExecuteTrayCommand(int) override { return RESULT_NOT_IMPLEMENTED; }
    [[nodiscard]] int RunsInOwnProcess() override { return 0; }
    [[nodiscard]] int RunEntry(const wchar_t*) override { return 0; }
    [[nodiscard]] int GetEntries(TArray<TStrW>&) override { return 0; }
    TStrW GetModulePath() override
    {
        wchar_t path[MAX_PATH] = {};
        HMODULE module = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&s_instance), &module);
        GetModuleFileNameW(module, path, MAX_PATH);
        return TStrW(path);
    }
    [[nodiscard]] int OnInstall() override { return 0; }
    [[nodiscard]] int OnUninstall() override { return 0; }
    const CBitmapResource* GetLogoBitmap() override { return nullptr; }
    HICON GetIcon() override { return nullptr; }
    HICON GetSmallIcon() override { return nullptr; }
    HICON GetTrayIcon() override { return nullptr; }
    GUID GetGuid(int kind) override
    {
        return CreateGuidFromName(m_product ? m_product->GetID() : TStrW(L""), kind, GetFeatureNumber());
    }
    IIPCStation* GetIPCStation() override
    {
        CreateStation();
        return &m_station;
    }
    // Asks the feature's stations in other processes for their open window.
    HWND FindOpenWindow() override
    {
        CreateStation();
        uint32_t window = 0;
        // no answer leaves window 0: no dialog window
        (void)m_station.Broadcast(IPC_QUERY_DIALOG_WINDOW, &window, sizeof(window), false, false, false);
        return WindowFromWire(window);
    }
    [[nodiscard]] int StayResident() override { return 0; }
    CUI* GetUI() override { return &m_ui; }
    void OnTimer() override {}
    void SetProduct(CProduct* product) override { m_product = product; }
    [[nodiscard]] int ExecuteCommand(const wchar_t* entry) override
    {
        return m_product ? m_product->ExecuteCommand(this, entry) : RESULT_ERROR;
    }
    TStrW GetText(const wchar_t* key) override { return LoadStringTableText(key); }
    TStrW GetDescription(int flag) override
    {
        if (flag)
            return TStrW(L"");
        return GetText(TStrW(L"IDS_") + GetID().ToUpper() + L"_DESCRIPTION");
    }
    [[nodiscard]] int GetIdentifiers(TArray<TStrW>&) override { return 0; }
    // From the program's folder or resources only (DescriptionText.h).
    TStrW GetAdmTemplateSource() override
    {
        if (!m_product)
            return TStrW();
        return LoadDescriptionText(m_product->GetResourceArchives(), L"XMLADM", TStrW(L"ADM_") + GetID().ToUpper(),
                                   L"qya", DESCRIPTION_UNICODE_OR_ANSI);
    }
    [[nodiscard]] int OnInit() override { return 0; }
    TStrW GetShortName() override { return GetName(PRODUCT_NAME_FULL); }
    [[nodiscard]] int SupportsRunMode3() override { return 1; }
    [[nodiscard]] int SupportsRunMode5() override { return 1; }
    [[nodiscard]] int SupportsRunMode1() override { return 1; }
    [[nodiscard]] int SupportsShellExtension() override { return 0; }
    [[nodiscard]] int SupportsBrowserPlugin() override { return 0; }
    [[nodiscard]] int SupportsMailOperations() override { return 0; }
    // A feature without Explorer commands offers none.
    [[nodiscard]] int GetShellMenuItems(const CShellSelection&, CMenuItemArray&) override { return 0; }
    [[nodiscard]] int IsShellCommandEnabled(const CShellSelection&, int) override { return 1; }
    [[nodiscard]] int InvokeShellCommand(const CShellSelection&, int) override { return RESULT_NOT_IMPLEMENTED; }
    // A feature without a window in the browser makes none.
    HWND CreateBandWindow(HWND, IWebBrowser2*) override { return nullptr; }
    [[nodiscard]] int IsBrowserToolbar() override { return 0; }
    [[nodiscard]] HRESULT BandUIActivate(BOOL, MSG*) override { return 0; }
    [[nodiscard]] HRESULT BandHasFocus() override { return 0; }
    [[nodiscard]] HRESULT BandTranslateAccelerator(MSG*) override { return 0; }

    // The station's events go here; a feature class answers them by overriding this handler.
    CIPCStationEventHandler& GetStationHandler() { return m_stationHandler; }

private:
    void CreateStation()
    {
        if (m_stationCreated)
            return;
        m_station.AddHandler(&m_stationHandler);
        // without a window the feature still runs; its sends reach nobody
        (void)m_station.Create((m_product ? m_product->GetID() : TStrW(L"")) + L"." + GetID());
        m_stationCreated = 1;
    }

    static inline TFeature* s_instance = nullptr;
    CUI m_ui;
    CIPCStationEventHandler m_stationHandler;
    CProduct* m_product = nullptr;
    int m_state = 0;
    int m_stationCreated = 0;
    CIPCStation m_station;
};

} // namespace Velmorak
