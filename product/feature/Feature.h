// Velmorak::CFeature: one feature of the product as the product, the tray, the shell extension
// and the setup writers ask it. TFeature (FeatureImpl.h) gives the defaults; each feature class
// supplies its identifier, number, names, pictures and main window.
#pragma once
#include "product/feature/ShellSelection.h"
#include "product/framework/CoreObject.h"
#include "ui/host/FeatureHost.h"

// The browser's automation object, which the band hands on (exdisp.h).
struct IWebBrowser2;

namespace Velmorak {

class CBitmapResource;
class CHelpTopic;
class CProduct;
class CUI;
class IConfigPanel;
class IIPCStation;
struct CShortcutRecord;

// Capability kinds of HasCapability: the run modes a feature takes part in.
enum : int {
    FEATURE_CAPABILITY_PROGRAM = 1,
    FEATURE_CAPABILITY_SHELL_EXTENSION = 2,
    FEATURE_CAPABILITY_MODE3 = 3,
    FEATURE_CAPABILITY_RESIDENT = 5,
    FEATURE_CAPABILITY_BROWSER_PLUGIN = 6,
    FEATURE_CAPABILITY_MAIL_OPERATIONS = 7,
};

class CFeature : public IFeatureHost, public IProductFrameworkCoreObject {
public:
    [[nodiscard]] virtual int OnFirstTimeInit() = 0;
    // 1 once Init succeeded.
    [[nodiscard]] virtual int GetState() = 0;
    virtual TStrW GetName(int kind) = 0;
    // RESULT_NOT_IMPLEMENTED when the feature has no help topics.
    [[nodiscard]] virtual int GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files) = 0;
    [[nodiscard]] virtual int GetDesktopShortcuts(TArray<CShortcutRecord>& records) = 0;
    [[nodiscard]] virtual int GetStartMenuShortcuts(TArray<CShortcutRecord>& records) = 0;
    // Pairs of a target below "[INSTALLDIR]" and a source file.
    [[nodiscard]] virtual int GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources) = 0;
    [[nodiscard]] virtual int HasCapability(int kind) = 0;
    [[nodiscard]] virtual int GetRunMode() = 0;
    [[nodiscard]] virtual int ShowConfiguration() = 0;
    // 12 (RESULT_OBJECT_ALREADY_ACTIVE) when already initialised.
    [[nodiscard]] virtual int Init() = 0;
    [[nodiscard]] virtual int QueryQuit() = 0;
    [[nodiscard]] virtual int OnQuit() = 0;
    [[nodiscard]] virtual int OnRunEnd() = 0;
    virtual CProduct* GetProduct() = 0;
    // RESULT_DO_MESSAGELOOP while the window stays open.
    [[nodiscard]] virtual int ShowMainUI() = 0;
    [[nodiscard]] virtual int ExecuteTrayCommand(int command) = 0;
    [[nodiscard]] virtual int RunsInOwnProcess() = 0;
    [[nodiscard]] virtual int RunEntry(const wchar_t* entry) = 0;
    [[nodiscard]] virtual int GetEntries(TArray<TStrW>& entries) = 0;
    virtual TStrW GetModulePath() = 0;
    [[nodiscard]] virtual int OnInstall() = 0;
    [[nodiscard]] virtual int OnUninstall() = 0;
    // The feature's picture, which the wizard paints; null for none.
    virtual const CBitmapResource* GetLogoBitmap() = 0;
    virtual HICON GetIcon() = 0;
    virtual HICON GetSmallIcon() = 0;
    virtual HICON GetTrayIcon() = 0;
    virtual GUID GetGuid(int kind) = 0;
    // The window a running instance of the feature in another process reports; null when none.
    virtual HWND FindOpenWindow() = 0;
    [[nodiscard]] virtual int StayResident() = 0;
    virtual CUI* GetUI() = 0;
    virtual void OnTimer() = 0;
    virtual void SetProduct(CProduct* product) = 0;
    [[nodiscard]] virtual int GetFeatureNumber() = 0;
    virtual TStrW GetText(const wchar_t* key) = 0;
    virtual TStrW GetDescription(int flag) = 0;
    // The names of the feature's resource sets ("Feature" + identifier).
    [[nodiscard]] virtual int GetIdentifiers(TArray<TStrW>& names) = 0;
    // The feature's policy source, "ADM_" + the upper-cased identifier; empty when it has none.
    virtual TStrW GetAdmTemplateSource() = 0;
    [[nodiscard]] virtual int OnInit() = 0;
    virtual TStrW GetShortName() = 0;
    [[nodiscard]] virtual int SupportsRunMode3() = 0;
    [[nodiscard]] virtual int SupportsRunMode5() = 0;
    [[nodiscard]] virtual int SupportsRunMode1() = 0;
    [[nodiscard]] virtual int SupportsShellExtension() = 0;
    [[nodiscard]] virtual int SupportsBrowserPlugin() = 0;
    [[nodiscard]] virtual int SupportsMailOperations() = 0;
    // Appends the feature's pages of the configuration dialog, which stay the feature's; a
    // feature without settings adds none.
    [[nodiscard]] virtual int GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels) { return 0; }
    // Explorer's context menu, as the shell extension asks every feature of its product: the
    // feature appends its commands for the selection (their bitmaps stay the feature's),
    // answers whether one of them may be shown, and runs one in the calling thread (its
    // confirmation, wizard and messages are the feature's).
    [[nodiscard]] virtual int GetShellMenuItems(const CShellSelection& selection, CMenuItemArray& items) = 0;
    [[nodiscard]] virtual int IsShellCommandEnabled(const CShellSelection& selection, int command) = 0;
    [[nodiscard]] virtual int InvokeShellCommand(const CShellSelection& selection, int command) = 0;
    // The browser plug-in's band asks every feature for a window inside a browser window: a
    // hidden child of parent that the band shows, sizes and destroys; null for none.
    virtual HWND CreateBandWindow(HWND parent, IWebBrowser2* browser) = 0;
    // Nonzero for the feature whose band window is the browser's toolbar.
    [[nodiscard]] virtual int IsBrowserToolbar() = 0;
    // The browser's input-object calls on the band, handed on with their arguments; the answer
    // goes back to the browser unchanged (IInputObject's UIActivateIO, HasFocusIO and
    // TranslateAcceleratorIO).
    [[nodiscard]] virtual HRESULT BandUIActivate(BOOL activate, MSG* message) = 0;
    [[nodiscard]] virtual HRESULT BandHasFocus() = 0;
    [[nodiscard]] virtual HRESULT BandTranslateAccelerator(MSG* message) = 0;
};

} // namespace Velmorak
