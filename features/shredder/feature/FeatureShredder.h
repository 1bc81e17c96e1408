// CFeatureShredder: the feature "Shredder", which destroys files, folders and the free space of
// drives beyond recovery. It holds the items and drives of a run, runs them through the
// secure-deletion engine, offers its two commands in Explorer's context menu, its settings page
// and its wizards, and is the process's current IShredder once initialised.
#pragma once
#include "core/resources/BitmapResource.h"
#include "core/system/GdiObjects.h"
#include "product/feature/ShellSelection.h"
#include "features/shredder/feature/Shredder.h"
#include "features/shredder/feature/ShredModeConfigPage.h"
#include "features/shredder/settings/ConfigPanelShredMode.h"
#include "product/feature/FeatureImpl.h"

namespace Velmorak {

class CFeatureShredder : public TFeature<CFeatureShredder>, public Shredder::IShredder {
public:
    // The Explorer commands.
    enum : int { COMMAND_SHRED = 100, COMMAND_SHRED_FREESPACE = 101 };

    CFeatureShredder() = default;
    ~CFeatureShredder() override;

    TStrW GetID() override { return TStrW(L"Shredder"); }
    TStrW GetName(int kind) override;
    [[nodiscard]] int GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files) override;
    // The settings page with the product's configuration locations.
    [[nodiscard]] int GetConfigPanels(TArray<CConfigPanelShredMode*, CConfigPanelShredMode*>& panels);
    // The same page in the configuration dialog.
    [[nodiscard]] int GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels) override;
    // The shredder wizard: the failed file run's result, else the wizard's (40 cancelled); 0
    // when a policy forbids it (the user has been told).
    [[nodiscard]] int ShowMainUI() override;
    [[nodiscard]] int AddTrayMenuItems(CEZMenuItemArray& items) override;
    // Every entry opens the feature.
    [[nodiscard]] int ExecuteTrayCommand(int command) override;
    [[nodiscard]] int RunsInOwnProcess() override { return 1; }
    // Its commands are offered in Explorer's context menu.
    [[nodiscard]] int SupportsShellExtension() override { return 1; }
    // Explorer's context menu; the items' bitmaps stay the feature's.
    [[nodiscard]] int GetShellMenuItems(const CShellSelection& selection, CMenuItemArray& items) override;
    [[nodiscard]] int IsShellCommandEnabled(const CShellSelection&, int) override { return 1; }
    // 1 when a policy forbids the command (the user has been told), else 0.
    [[nodiscard]] int InvokeShellCommand(const CShellSelection& selection, int command) override;
    const CBitmapResource* GetLogoBitmap() override;
    // New icons for the caller.
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    HICON LoadFeatureIcon(bool large) override { return large ? GetIcon() : GetSmallIcon(); }
    [[nodiscard]] int GetFeatureNumber() override { return 2; }
    [[nodiscard]] int GetIdentifiers(TArray<TStrW>& names) override;
    // Makes this the current shredder and loads the menu bitmap.
    [[nodiscard]] int OnInit() override;

    // IShredder.
    [[nodiscard]] int GetFileList(TArray<TStrW>& items) override;
    [[nodiscard]] int SetFileList(const TArray<TStrW>& items) override;
    [[nodiscard]] int ShredFiles(ICBFX* sink) override;
    [[nodiscard]] int GetDeviceList(TArray<TStrW>& devices) override;
    [[nodiscard]] int SetDeviceList(const TArray<TStrW>& devices) override;
    [[nodiscard]] int ShredFreeSpace(ICBFX* sink) override;
    CTaskChain* CreateShredFileTaskChain(int withFileSelection) override;
    CTaskChain* CreateShredFreespaceTaskChain() override;
    CTaskChain* CreateShredderTaskChain() override;

    // The Explorer shredding: confirmation, the progress page alone, the closing message.
    void ShredItemsFromExplorer(const TArray<TStrW>& items);
    // The free-space wizard for the drives, unless a policy forbids it.
    void RunFreeSpaceWizard(const TArray<TStrW>& devices);

private:
    CConfig& GetSettings();
    [[nodiscard]] int IsFreeSpaceShredderActivated();
    // False after telling the user that an administrator forbids it.
    bool CheckAllowed(bool prohibited);

    TArray<TStrW> m_files;
    TArray<TStrW> m_devices;
    CGdiBitmap m_menuBitmap;
    CBitmapResource m_logo;
    CConfigPanelShredMode m_panel;
    CShredModeConfigPage m_page{m_panel};
    CConfig m_noProduct;
};

} // namespace Velmorak
