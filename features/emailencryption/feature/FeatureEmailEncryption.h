// CFeatureEmailEncryption: the feature "EmailEncryption". Its main window is the compose window,
// where a message text and files become an encrypted package that is sent through the mail
// client or saved; it owns the settings page of the package kind and offers the Send road in
// Explorer's context menu and the tray.
#pragma once
#include "core/resources/BitmapResource.h"
#include "features/emailencryption/config/ConfigPanelEmailEncryption.h"
#include "features/emailencryption/feature/EmailEncryption.h"
#include "product/feature/FeatureImpl.h"
#include "product/feature/ShellSelection.h"

namespace Velmorak {

class CFeatureEmailEncryption : public TFeature<CFeatureEmailEncryption>, public EmailEncryption::CEmailEncryption {
public:
    enum : int { TRAY_OPEN = 100, COMMAND_SEND_FILE = 101 };

    CFeatureEmailEncryption() = default;
    ~CFeatureEmailEncryption() override;

    TStrW GetID() override { return TStrW(L"EmailEncryption"); }
    TStrW GetName(int kind) override;
    int GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files) override;
    // Everything below "qiwop" beside the program ("*" marks the plug-in library itself), then
    // the builder, makecab, the bodies and the other fixed files.
    int GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources) override;
    // The settings page, on the product's configuration key; each call appends it again.
    int GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels) override;
    // The mail-client plug-in's road, run with the feature's own UI part.
    int EncryptMessage(CUI* ui, IMessage* message) override;
    // The compose window; 0 however it was closed.
    int ShowMainUI() override;
    int AddTrayMenuItems(CEZMenuItemArray& items) override;
    // TRAY_OPEN opens the feature; 0 always.
    int ExecuteTrayCommand(int command) override;
    // Asked by the mail-client plug-in's process as well.
    int SupportsMailOperations() override { return 1; }
    // The "send encrypted" command for a selection of files.
    int GetShellMenuItems(const CShellSelection& selection, CMenuItemArray& items) override;
    // COMMAND_SEND_FILE runs the Send road on the selection; 0 always.
    int InvokeShellCommand(const CShellSelection& selection, int command) override;
    const CBitmapResource* GetLogoBitmap() override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    HICON LoadFeatureIcon(bool large) override { return large ? GetIcon() : GetSmallIcon(); }
    int GetFeatureNumber() override { return 6; }
    int GetIdentifiers(TArray<TStrW>& names) override;
    // Connects the settings page to the product's configuration.
    int OnInit() override;

    EmailEncryption::CConfigPanelEmailEncryption& GetConfigPanel() { return m_panel; }

private:
    void UseProductConfig();

    EmailEncryption::CConfigPanelEmailEncryption m_panel;
    CBitmapResource m_logo;
    HBITMAP m_shellBitmap = nullptr;
};

} // namespace Velmorak
