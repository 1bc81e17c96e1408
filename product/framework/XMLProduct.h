// CXMLProduct: the product object of the process, read from its XML description (root
// "/productframework/product"), with its features, channel, configuration, UI service and
// station.
#pragma once
#include "core/ipc/IPCStationEvents.h"
#include "core/resources/ResourceProvider.h"
#include "core/system/GdiObjects.h"
#include "core/variants/PropertyContainer.h"
#include "product/description/XmlConfig.h"
#include "product/framework/Product.h"
#include "product/ui/UI.h"
#include <memory>

namespace Velmorak {

class CBitmapResource;
class CPasswordPolicy;
class CProductUIFramework;
class CZipResources;

class CXMLProduct : public TReferenceImpl<CProduct> {
public:
    // The resources the descriptions come from; the process's archives by default.
    explicit CXMLProduct(CZipResources* resources = nullptr);
    // Shuts down (Shutdown) when that has not happened yet.
    ~CXMLProduct() override;
    CXMLProduct(const CXMLProduct&) = delete;
    CXMLProduct& operator=(const CXMLProduct&) = delete;

    // The process's product with one more reference, created when there is none.
    static CXMLProduct* GetInstance();
    // The process's product, no reference added; null when there is none.
    static CXMLProduct* GetCurrent();

    // Reads the description of the name (DescriptionText.h). 0, or RESULT_ERROR.
    [[nodiscard]] int LoadDescription(const wchar_t* name);
    const CXMLConfig& GetDescription() const { return m_description; }

    // Releases the key-device sources (KeyDeviceRelease.h), closes the station, releases the
    // features in array order, then the channel, forgets the process's product, deletes the
    // password policies, the configuration and the pictures. Every step runs even when an earlier
    // one failed; the first failure is returned. Runs once.
    [[nodiscard]] int Shutdown();

    // IProductHost
    IIPCStation* GetUIFramework() override;
    TStrW GetName(int kind) override;
    bool IsBeta() override;
    [[nodiscard]] int ShowAbout(CUIHost* ui) override;
    [[nodiscard]] int ShowHelp(CUIHost* ui, const wchar_t* topic) override;
    TStrW GetWebUrl(const wchar_t* area) override;
    [[nodiscard]] int ShowConfiguration(HWND parent) override;
    bool HasFeatureID(const wchar_t* id) override;
    IFeatureHost* FindFeature(const wchar_t* id) override;
    TStrW GetFeatureTitle(const wchar_t* id, int kind) override;
    // Both kept by the product until its shutdown.
    HICON GetSystemTrayIcon() override;
    HBITMAP GetSystemTrayMenuBitmap() override;
    [[nodiscard]] int RunProductUpdate(int mode) override { return GetUI()->RunProductUpdate(mode); }

    // CProduct
    [[nodiscard]] int GetInterfaceVersion() override { return UI_INTERFACE_VERSION; }
    TStrW GetID() override;
    [[nodiscard]] int OnFirstTimeInit() override { return 0; }
    bool ReleaseLast() override { return Release() == 0; }
    [[nodiscard]] int GetMergeModules(TArray<TStrW>& modules) override;
    [[nodiscard]] int GetState() override { return m_initialised; }
    [[nodiscard]] int GetHelpTopics(CHelpTopic& root, TArray<TStrW>& files) override;
    [[nodiscard]] int GetDesktopShortcuts(TArray<CShortcutRecord>& records) override;
    [[nodiscard]] int GetStartMenuShortcuts(TArray<CShortcutRecord>& records) override;
    [[nodiscard]] int GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources) override;
    [[nodiscard]] int HasFeatureCapability(int kind) override;
    [[nodiscard]] int GetRunMode() override { return m_runMode; }
    void SetRunMode(int mode) override { m_runMode = mode; }
    [[nodiscard]] int GetVersion(int& major, int& minor, int& fix, int& build) override;
    TStrW FormatVersion(int level) override;
    TStrW GetCopyrightYears() override { return TStrW(L"1999-2006"); }
    TStrW GetConfigurationPath() override { return m_description.GetValue(L"ConfigurationPath", L""); }
    TStrW GetPoliciesConfigurationPath() override;
    TStrW GetVerboseName(int level) override;
    // The maker's web host, a setting of the deployment ("strWebHost"): the addresses the
    // features open or hand to their services are built on it.
    TStrW GetWebHost() override { return GetStringProperty(L"strWebHost", L"www.velmorak.com"); }
    TStrW GetWorkingDirectory() override { return m_description.GetValue(L"WorkingDirectory", L""); }
    TStrW GetCompanyKeyPrefix() override { return TStrW(L"Velmorak/"); }
    [[nodiscard]] int GetPredecessorIDs(TArray<TStrW>& ids) override;
    [[nodiscard]] int GetPredecessorConfigPath(const wchar_t* id, TStrW& path) override;
    [[nodiscard]] int GetFeatureIDs(TArray<TStrW>& ids) override;
    CConfig* GetConfig() override;
    CChannel* GetChannel() override;
    [[nodiscard]] int LoadChannel() override;
    [[nodiscard]] int CheckChannelLoaded() override;
    [[nodiscard]] int Init(bool full) override;
    TStrW GetFeatureTitleOf(CFeature* feature, int kind) override;
    [[nodiscard]] int CheckFeatureListed(CFeature* feature) override;
    [[nodiscard]] int GetFeatureList(TArray<CFeature*, CFeature*>& features) override;
    CUI* GetUI() override { return &m_ui; }
    [[nodiscard]] int IsQuitBlocked() override { return 0; }
    [[nodiscard]] int Quit() override;
    [[nodiscard]] int IsUpdateAllowed() override;
    HICON GetProductIcon() override;
    HICON GetProductSmallIcon() override;
    [[nodiscard]] int GetFeatureGuid(int kind, TArray<GUID>& guids) override;
    CIPCStation* GetStation() override;
    TStrW GetMainFeatureID() override;
    [[nodiscard]] int IsHelpAvailable() override { return 1; }
    HINSTANCE GetModuleBase() override { return GetModuleHandleW(nullptr); }
    [[nodiscard]] int GetLanguages(TArray<TStrW>& languages) override;
    [[nodiscard]] int GetFrameworkVersion() override { return 256; }
    [[nodiscard]] int GetResources(TArray<TStrW>& names) override;
    [[nodiscard]] int LoadCreditsHelpTopicFlag() override;
    [[nodiscard]] int IsAdmEnabled() override { return GetNumberProperty(L"bIsADMEnabled", 0); }
    [[nodiscard]] int IsEdkEnabled() override { return GetNumberProperty(L"IsEDKEnabled", 0); }
    TStrW GetNameAttribute() override;
    TStrW GetMajorVersionTitle() override { return m_description.GetValue(L"MajorVersionTitle", L"2006"); }
    [[nodiscard]] int GetBetaVersion() override;
    [[nodiscard]] int GetKeyDeviceFeatureIDs(TArray<TStrW>& ids) override;
    IPasswordPolicy* GetPasswordPolicy() override;
    IPasswordPolicy* GetPasswordPolicyForFeature(CFeature* feature) override;
    [[nodiscard]] int SupportsActiveSyncKeyDevice() override { return m_description.GetBool(L"SupportActiveSyncKeyDevice", true); }
    [[nodiscard]] int SupportsCodeMeterKeyDevice() override { return m_description.GetBool(L"SupportCodeMeterKeyDevice", true); }
    [[nodiscard]] int SupportsRemovableKeyDevice() override { return m_description.GetBool(L"SupportRemovableKeyDevice", true); }
    CFeature* FindFeatureObject(const wchar_t* id) override;
    void RegisterFeatureFactory(const wchar_t* id, FeatureFactory factory) override;
    [[nodiscard]] int ExecuteCommand(CFeature* feature, const wchar_t* entry) override;
    [[nodiscard]] int ParseCommandLine(const wchar_t* name, const TArray<TStrW>& parameters) override;
    TStrW GetChannelSwitch() override { return m_channelSwitch; }
    TStrW GetStringProperty(const wchar_t* name, const wchar_t* defaultValue) override;
    [[nodiscard]] int GetNumberProperty(const wchar_t* name, int defaultValue) override;
    void GetPropertyNames(TArray<TStrW>& names) override;
    [[nodiscard]] int PrepareRunMode2() override { return PrepareRunMode(RUNMODE_SHELL_EXTENSION); }
    [[nodiscard]] int PrepareRunMode6() override { return PrepareRunMode(RUNMODE_BROWSER_PLUGIN); }
    [[nodiscard]] int PrepareRunMode7() override { return PrepareRunMode(RUNMODE_MAIL_OPERATIONS); }
    [[nodiscard]] int RefreshTrayIcon() override;
    TStrW GetMainWindowTitle(CFeature* feature) override;
    [[nodiscard]] int NotifyFeatureStarted(IFeatureRunNotification* target, int value) override;
    [[nodiscard]] int NotifyFeatureStopped(IFeatureRunNotification* target, int value) override;
    // What a companion library's run mode adds once its features are ready: nothing in this
    // product (the first serves the shell extension and the browser plug-in, the second the mail
    // operations). 0.
    [[nodiscard]] virtual int OnPrepareShellRunMode() { return RESULT_SUCCESS; }
    [[nodiscard]] virtual int OnPrepareMailRunMode() { return RESULT_SUCCESS; }
    CZipResources& GetResourceArchives() override { return m_resources; }

    // The product's own properties (run-time values under the description's "Properties").
    IPropertyContainer& GetProperties() { return m_properties; }
    // Creates the listed features that do not exist yet, in list order; then initialises every
    // feature not yet initialised. The first failure is returned; the others still run.
    [[nodiscard]] int InstantiateFeatures();
    [[nodiscard]] int InitializeFeatures();
    // One feature's initialisation, timed for developers; 0 when it ran before. A feature whose
    // initialisation failed is not initialised again: the failure is given back.
    [[nodiscard]] int InitFeature(CFeature* feature);

    // The run step (ProductRun.cpp): what this process is, decided from the arguments (the
    // program path first). The result becomes the exit code through the application object.
    [[nodiscard]] int Run(const TArray<TStrW>& arguments);
    // The program's "-install" and "-uninstall": every step runs; the first failure is returned.
    [[nodiscard]] int Install();
    [[nodiscard]] int Uninstall();
    // The companion libraries the features ask for, registered in table order; the first
    // failure is returned, the others still run.
    [[nodiscard]] int RegisterServerDlls();
    [[nodiscard]] int UnregisterServerDlls();
    TStrW GetShellExtensionDllName();
    TStrW GetBrowserPluginDllName();
    TStrW GetMailOpDllName();

    // The resident agent (ProductResident.cpp).
    [[nodiscard]] int RunResident();
    [[nodiscard]] int ResidentLoop(CFeature* feature);
    [[nodiscard]] int MessageLoop();
    [[nodiscard]] int FirstTimeInit();
    // What the tray frame asks while it runs: the per-second tick, whether the agent may end
    // by itself (1) and the quit question (1 when the program quits).
    void Tick() override;
    [[nodiscard]] int MayQuit() override;
    [[nodiscard]] int AskQuit(CUIHost* ui) override;
    // The features' configuration panels in the features' order; the product adds none of its
    // own.
    void GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels);
    // The frame of the running resident loop; null otherwise.
    CProductUIFramework* GetCurrentUIFramework() { return m_currentFrame; }

    // What the command line asked for.
    const TArray<CFeature*, CFeature*>& GetFeaturesToStart() const { return m_featuresToStart; }
    const TStrW& GetEntry() const { return m_entry; }
    bool IsInstallRequested() const { return m_installRequest != 0; }
    bool IsUninstallRequested() const { return m_uninstallRequest != 0; }
    bool IsAgentRequested() const { return m_agentRequest != 0; }
    bool IsDeveloperMode() const { return m_developerMode != 0; }
    bool IsConfigRequested() const { return m_configRequest != 0; }
    // "-info" and "-buildhelp" set the path of the INI file, "-buildhelp" also asks for the help
    // build; "-adm" sets the path of the policy template.
    const TStrW& GetExportPath() const { return m_exportPath; }
    bool IsHelpBuildRequested() const { return m_helpBuildRequest != 0; }
    const TStrW& GetPolicyTemplatePath() const { return m_policyTemplatePath; }

private:
    // The UI service behind a host that asks for a common page: the host itself where it is
    // one, else the product's own.
    CUI* ServiceFor(CUIHost* ui);

    class CStationHandler : public CIPCStationEventHandler {
    public:
        explicit CStationHandler(CXMLProduct& product) : m_product(product) {}
        [[nodiscard]] int OnQueryRunMode(IIPCStation*, HWND, uint32_t* runMode) override;
        [[nodiscard]] int OnQuitRequest(IIPCStation*, HWND, uint32_t* agree) override;

    private:
        CXMLProduct& m_product;
    };
    struct CFactory {
        TStrW id;
        FeatureFactory create;
    };
    struct CInitFailure {
        CFeature* feature;
        int result;
    };

    [[nodiscard]] int CallServerDlls(int (*call)(const wchar_t* fileName));
    [[nodiscard]] int PrepareRunMode(int mode);
    [[nodiscard]] int AgentMode();
    [[nodiscard]] int FeatureMode(CFeature* feature);
    [[nodiscard]] int FinishRun();
    void ChooseLanguage();
    void FillUIContext();
    // Creates the features if needed and initialises them outside run modes 0 and 3.
    void EnsureFeatures();
    CFeature* FindCreated(const wchar_t* id);

    CZipResources& m_resources;
    CXMLConfig m_description;
    TArray<CFeature*, CFeature*> m_features;
    CChannel* m_channel;
    std::unique_ptr<CConfig> m_config;
    // Bound to m_config: released before it.
    std::unique_ptr<CPasswordPolicy> m_passwordPolicy;
    std::unique_ptr<CPasswordPolicy> m_keyDevicePolicy;
    int m_initialised;
    CGdiFont m_uiFont;
    CGdiFont m_dialogFont;
    int m_runMode;
    std::unique_ptr<CBitmapResource> m_productBitmap;
    CGdiIcon m_icon;
    CGdiIcon m_smallIcon;
    CGdiIcon m_trayIcon;
    CGdiBitmap m_trayMenuBitmap;
    TArray<CFactory> m_factories;
    TArray<CInitFailure> m_initFailures;
    TStrW m_channelSwitch;
    TArray<CFeature*, CFeature*> m_featuresToStart;
    TStrW m_entry;
    int m_installRequest = 0;
    int m_uninstallRequest = 0;
    int m_agentRequest = 0;
    int m_developerMode = 0;
    int m_configRequest = 0;
    int m_helpBuildRequest = 0;
    int m_policyTemplateRequest = 0;
    TStrW m_exportPath;
    TStrW m_policyTemplatePath;
    CProductUIFramework* m_currentFrame = nullptr;
    TStrW m_mainFeatureID;
    TPropertyContainerImpl<IPropertyContainer> m_properties;
    CUI m_ui;
    CStationHandler m_stationHandler;
    CResourceProviderHandler m_resourceHandler;
    bool m_shutDown;
};

// Reads the product description named after the program: "PRODUCT_" + the module's file name
// (upper case, cut after its last digit), else "PRODUCT_" + the executable's upper-cased name,
// among the entries res/XMLPRODUCT/*. The process's product with the description loaded (one
// reference for the caller), or null when none could be read.
CXMLProduct* CreateProductFromDescription(CZipResources* resources = nullptr);
// "PRODUCT_" + the upper-cased file name without folder and extension, cut after its last digit
// when asked and it has one.
TStrW MakeProductDescriptionName(const wchar_t* modulePath, bool cutAfterLastDigit);

} // namespace Velmorak
