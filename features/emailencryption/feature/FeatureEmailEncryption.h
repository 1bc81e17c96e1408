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
    [[nodiscard]] int GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files) override;
    // Everything below "qiwop" beside the program ("*" marks the plug-in library itself), then
    // the builder, makecab, the bodies and the other fixed files.
    [[nodiscard]] int GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources) override;
    // The settings page, on the product's configuration key; each call appends it again.
    [[nodiscard]] int GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels) override;
    // The mail-client plug-in's road, run with the feature's own UI part.
    [[nodiscard]] int EncryptMessage(CUI* ui, IMessage* message) override;
    // The compose window; 0 however it was closed.
    [[nodiscard]] int ShowMainUI() override;
    [[nodiscard]] int AddTrayMenuItems(CEZMenuItemArray& items) override;
    // TRAY_OPEN opens the feature; 0 always.
    [[nodiscard]] int ExecuteTrayCommand(int command) override;
    // Asked by the mail-client plug-in's process as well.
    [[nodiscard]] int SupportsMailOperations() override { return 1; }
    // The "send encrypted" command for a selection of files.
    [[nodiscard]] int GetShellMenuItems(const CShellSelection& selection, CMenuItemArray& items) override;
    // COMMAND_SEND_FILE runs the Send road on the selection; 0 always.
    [[nodiscard]] int InvokeShellCommand(const CShellSelection& selection, int command) override;
    const CBitmapResource* GetLogoBitmap() override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    HICON LoadFeatureIcon(bool large) override { return large ? GetIcon() : GetSmallIcon(); }
    [[nodiscard]] int GetFeatureNumber() override { return 6; }
    [[nodiscard]] int GetIdentifiers(TArray<TStrW>& names) override;
    // Connects the settings page to the product's configuration.
    [[nodiscard]] int OnInit() override;

    EmailEncryption::CConfigPanelEmailEncryption& GetConfigPanel() { return m_panel; }

private:
    void UseProductConfig();

    EmailEncryption::CConfigPanelEmailEncryption m_panel;
    CBitmapResource m_logo;
    HBITMAP m_shellBitmap = nullptr;
};

} // namespace Velmorak
