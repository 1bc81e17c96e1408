// Velmorak::CProduct: the product as its features, channel, UI services and programs ask it. One
// product object per process (CXMLProduct, XMLProduct.h); it is what the window library knows as
// IProductHost and the key-device list as IKeyDeviceSupport.
#pragma once
#include "passwords/keydevices/KeyDeviceSupport.h"
#include "product/framework/CoreObject.h"
#include "ui/host/ProductHost.h"

namespace Velmorak {

class CChannel;
class CConfig;
class CFeature;
class CHelpTopic;
class CIPCStation;
class IPasswordPolicy;
class CUI;
class CZipResources;
struct CShortcutRecord;

// Version text levels of FormatVersion and GetVerboseName.
enum : int {
    VERSIONLEVEL_NONE = 0,
    VERSIONLEVEL_MAJOR = 1,
    VERSIONLEVEL_MINOR = 2,
    VERSIONLEVEL_DEFAULT = 3,   // major.minor.fix
    VERSIONLEVEL_BUILD = 4,     // major.minor.fix.build
    VERSIONLEVEL_SMART = 5,     // DEFAULT, or MINOR when fix is 0
};

// Run modes (the answer of the product station's run-mode query).
enum : int {
    RUNMODE_NONE = 0,
    RUNMODE_PROGRAM = 1,
    RUNMODE_SHELL_EXTENSION = 2,
    RUNMODE_EXPORT = 3,
    RUNMODE_NO_PRODUCT = 4,     // what a feature without product answers
    RUNMODE_RESIDENT = 5,
    RUNMODE_BROWSER_PLUGIN = 6,
    RUNMODE_MAIL_OPERATIONS = 7,
};

// A feature factory: the process's object of the feature, with one reference for the caller.
using FeatureFactory = CFeature* (*)();

// What the product's NotifyFeatureStarted and NotifyFeatureStopped pass a value on to.
class IFeatureRunNotification {
public:
    [[nodiscard]] virtual int OnFeatureStarted(int value) = 0;
    [[nodiscard]] virtual int OnFeatureStopped(int value) = 0;

protected:
    ~IFeatureRunNotification() {}
};

class CProduct : public IProductHost, public IProductFrameworkCoreObject, public IKeyDeviceSupport {
public:
    [[nodiscard]] virtual int OnFirstTimeInit() = 0;
    [[nodiscard]] virtual int GetState() = 0;
    [[nodiscard]] virtual int GetHelpTopics(CHelpTopic& root, TArray<TStrW>& files) = 0;
    [[nodiscard]] virtual int GetDesktopShortcuts(TArray<CShortcutRecord>& records) = 0;
    [[nodiscard]] virtual int GetStartMenuShortcuts(TArray<CShortcutRecord>& records) = 0;
    [[nodiscard]] virtual int GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources) = 0;
    [[nodiscard]] virtual int HasFeatureCapability(int kind) = 0;
    [[nodiscard]] virtual int GetRunMode() = 0;
    virtual void SetRunMode(int mode) = 0;
    [[nodiscard]] virtual int GetVersion(int& major, int& minor, int& fix, int& build) = 0;
    virtual TStrW FormatVersion(int level) = 0;
    virtual TStrW GetCopyrightYears() = 0;
    virtual TStrW GetConfigurationPath() = 0;
    virtual TStrW GetPoliciesConfigurationPath() = 0;
    virtual TStrW GetVerboseName(int level) = 0;
    virtual TStrW GetWebHost() = 0;
    virtual TStrW GetWorkingDirectory() = 0;
    virtual TStrW GetCompanyKeyPrefix() = 0;
    [[nodiscard]] virtual int GetPredecessorIDs(TArray<TStrW>& ids) = 0;
    // The "configpath" of a listed predecessor: 0, or 1 (path emptied) when the id is not listed.
    [[nodiscard]] virtual int GetPredecessorConfigPath(const wchar_t* id, TStrW& path) = 0;
    [[nodiscard]] virtual int GetFeatureIDs(TArray<TStrW>& ids) = 0;
    virtual CConfig* GetConfig() = 0;
    // The channel, loaded on first use; null while none can be loaded. No reference for the
    // caller.
    virtual CChannel* GetChannel() = 0;
    [[nodiscard]] virtual int LoadChannel() = 0;
    // 0, or RESULT_CHANNEL_NOTFOUND after telling the user.
    [[nodiscard]] virtual int CheckChannelLoaded() = 0;
    [[nodiscard]] virtual int Init(bool full) = 0;
    virtual TStrW GetFeatureTitleOf(CFeature* feature, int kind) = 0;
    [[nodiscard]] virtual int CheckFeatureListed(CFeature* feature) = 0;
    [[nodiscard]] virtual int GetFeatureList(TArray<CFeature*, CFeature*>& features) = 0;
    virtual CUI* GetUI() = 0;
    [[nodiscard]] virtual int IsQuitBlocked() = 0;
    [[nodiscard]] virtual int Quit() = 0;
    [[nodiscard]] virtual int IsUpdateAllowed() = 0;
    virtual HICON GetProductIcon() = 0;
    virtual HICON GetProductSmallIcon() = 0;
    [[nodiscard]] virtual int GetFeatureGuid(int kind, TArray<GUID>& guids) = 0;
    virtual CIPCStation* GetStation() = 0;
    virtual TStrW GetMainFeatureID() = 0;
    [[nodiscard]] virtual int IsHelpAvailable() = 0;
    virtual HINSTANCE GetModuleBase() = 0;
    [[nodiscard]] virtual int GetLanguages(TArray<TStrW>& languages) = 0;
    [[nodiscard]] virtual int GetFrameworkVersion() = 0;
    [[nodiscard]] virtual int GetResources(TArray<TStrW>& names) = 0;
    [[nodiscard]] virtual int LoadCreditsHelpTopicFlag() = 0;
    [[nodiscard]] virtual int IsAdmEnabled() = 0;
    [[nodiscard]] virtual int IsEdkEnabled() = 0;
    virtual TStrW GetNameAttribute() = 0;
    virtual TStrW GetMajorVersionTitle() = 0;
    [[nodiscard]] virtual int GetBetaVersion() = 0;
    [[nodiscard]] virtual int GetKeyDeviceFeatureIDs(TArray<TStrW>& ids) = 0;
    // The policy of the features without key devices: typed passwords only. Made on first use,
    // owned by the product until it shuts down.
    virtual IPasswordPolicy* GetPasswordPolicy() = 0;
    // The key-device policy (typed passwords unless "bEnforceKeyDevice" is set, then key
    // devices) for the features the description lists with key-device support, else
    // GetPasswordPolicy. Owned by the product.
    virtual IPasswordPolicy* GetPasswordPolicyForFeature(CFeature* feature) = 0;
    // Whether the feature's own root page belongs in the configuration dialog beside the pages
    // of its objects; no product asks for it so far.
    [[nodiscard]] virtual int IsFeatureConfigPanelShown(CFeature*) { return 0; }
    // The feature of the id, created through its factory when needed; null when unknown.
    virtual CFeature* FindFeatureObject(const wchar_t* id) = 0;
    virtual void RegisterFeatureFactory(const wchar_t* id, FeatureFactory factory) = 0;
    // Opens a feature in this process or as a process of its own.
    [[nodiscard]] virtual int ExecuteCommand(CFeature* feature, const wchar_t* entry) = 0;
    // The handler of one command-line switch and its parameters.
    [[nodiscard]] virtual int ParseCommandLine(const wchar_t* name, const TArray<TStrW>& parameters) = 0;
    // The name given with "-channel" (lower case), empty without.
    virtual TStrW GetChannelSwitch() = 0;
    virtual TStrW GetStringProperty(const wchar_t* name, const wchar_t* defaultValue) = 0;
    [[nodiscard]] virtual int GetNumberProperty(const wchar_t* name, int defaultValue) = 0;
    // The names of the stored properties, then those the description's "Properties" adds.
    virtual void GetPropertyNames(TArray<TStrW>& names) = 0;
    // The run modes of the companion libraries (shell extension 2, browser plug-in 6, mail
    // operations 7): the channel checked, the mode set, the features created and initialised,
    // without the run step. 0, RESULT_CHANNEL_NOTFOUND, or the first failure.
    [[nodiscard]] virtual int PrepareRunMode2() = 0;
    [[nodiscard]] virtual int PrepareRunMode6() = 0;
    [[nodiscard]] virtual int PrepareRunMode7() = 0;
    // Asks the resident agent's tray frame, through the product station, to show the main
    // feature's tray icon anew. 0.
    [[nodiscard]] virtual int RefreshTrayIcon() = 0;
    // The window title of the feature; without one, of the first feature named on the command
    // line; empty when there is none.
    virtual TStrW GetMainWindowTitle(CFeature* feature) = 0;
    // Pass the value on to the target: 0 for the start; the target's answer for the stop.
    [[nodiscard]] virtual int NotifyFeatureStarted(IFeatureRunNotification* target, int value) = 0;
    [[nodiscard]] virtual int NotifyFeatureStopped(IFeatureRunNotification* target, int value) = 0;
    // The archives and program folder the product's descriptions come from.
    virtual CZipResources& GetResourceArchives() = 0;

    // The product's folders below the temporary folder (GetWorkingDirectory) and below the
    // user's application data (GetCompanyKeyPrefix); empty when either part is unknown.
    // ProductFolders.cpp.
    TStrW GetTemporaryDirectory();
    TStrW GetUserApplicationDataDirectory();
};

} // namespace Velmorak
