// CFeatureFileManager: the feature "FileManager". It offers the file manager's commands in
// Explorer's context menu and runs them (an encrypted file or carrier opens in the file manager
// window, the other commands run the wizards), and shows the window, modal or modeless.
#pragma once
#include "core/resources/BitmapResource.h"
#include "core/system/GdiObjects.h"
#include "product/feature/ShellSelection.h"
#include "product/feature/FeatureImpl.h"
#include <memory>

namespace Velmorak {

namespace FileManager {
class CFileManCtrl;
}

class CFeatureFileManager : public TFeature<CFeatureFileManager> {
public:
    // The Explorer commands, the numbers of the window's own commands.
    enum : int {
        COMMAND_DECRYPT = 258,
        COMMAND_ENCRYPT = 262,
        COMMAND_ENCRYPT_TO = 263,
        COMMAND_HIDE = 264,
        COMMAND_DECRYPT_TO = 267,
        COMMAND_UNHIDE_TO = 269,
    };

    CFeatureFileManager();
    ~CFeatureFileManager() override;

    TStrW GetID() override { return TStrW(L"FileManager"); }
    // Kinds 0 and 1 the short name, every other kind the full one.
    TStrW GetName(int kind) override;
    [[nodiscard]] int GetHelpTopics(CHelpTopic& topic, TArray<TStrW>& files) override;
    [[nodiscard]] int GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources) override;
    [[nodiscard]] int ShowMainUI() override { return RunModal(nullptr); }
    [[nodiscard]] int AddTrayMenuItems(CEZMenuItemArray& items) override;
    // The feature in a process of its own.
    [[nodiscard]] int ExecuteTrayCommand(int command) override;
    [[nodiscard]] int RunsInOwnProcess() override { return 1; }
    // Its commands are offered in Explorer's context menu.
    [[nodiscard]] int SupportsShellExtension() override { return 1; }
    // "BMP_LOGO_FILEMANAGER", loaded on the first request and kept.
    const CBitmapResource* GetLogoBitmap() override;
    // New icons for the caller.
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    HICON LoadFeatureIcon(bool large) override { return large ? GetIcon() : GetSmallIcon(); }
    [[nodiscard]] int GetFeatureNumber() override { return 1; }
    [[nodiscard]] int GetIdentifiers(TArray<TStrW>& names) override;

    // Explorer's context menu for the selection, appended to commands in the order the menu
    // shows them; their bitmaps stay the feature's. 1 (nothing appended) for an empty
    // selection, else 0, also when no command applies.
    [[nodiscard]] int GetMenuItems(const CShellSelection& selection, CMenuItemArray& commands);
    // 258 opens the selected file in the running window, or in a new modal one; the other
    // commands run their wizard on the selection. 0.
    [[nodiscard]] int InvokeCommand(const CShellSelection& selection, int command);
    // The names the shell extension calls them by.
    [[nodiscard]] int GetShellMenuItems(const CShellSelection& selection, CMenuItemArray& items) override
    {
        return GetMenuItems(selection, items);
    }
    [[nodiscard]] int IsShellCommandEnabled(const CShellSelection&, int) override { return 1; }
    [[nodiscard]] int InvokeShellCommand(const CShellSelection& selection, int command) override
    {
        return InvokeCommand(selection, command);
    }

    // A new window, run modally on this thread; 0 once it was closed, 1 when it could not be
    // created. It takes the path to open.
    [[nodiscard]] int RunModal(const wchar_t* entry);
    // The window without blocking: RESULT_DO_MESSAGELOOP (the caller pumps), 1 when it could
    // not be created (the object stays until DeleteWindow).
    [[nodiscard]] int ShowWindow();
    // Ends the modeless window: one that is not hosted also ends the program's message loop.
    [[nodiscard]] int CloseWindow();
    [[nodiscard]] int DeleteWindow();
    // The window that runs now, modal or modeless; null when none.
    FileManager::CFileManCtrl* GetCurrentWindow() const { return m_current; }
    FileManager::CFileManCtrl* GetModelessWindow() const { return m_modeless.get(); }

protected:
    // The window object of RunModal and ShowWindow, not yet created; tests answer its prompts.
    virtual std::unique_ptr<FileManager::CFileManCtrl> MakeWindow();
    // The file manager's key below the product's configuration path.
    TStrW GetWindowKey();

private:
    // Attaches the window to the feature and hands it the path to open.
    void PrepareWindow(FileManager::CFileManCtrl& window);
    // Pumps this thread's messages until the modal window is gone.
    static void RunUntilClosed(HWND window);
    // The wizard of the command on the paths, without a window.
    void RunWizardCommand(int command, const TArray<TStrW>& paths);

    CGdiBitmap m_encryptBitmap;
    CGdiBitmap m_decryptBitmap;
    CGdiBitmap m_hideBitmap;
    CBitmapResource m_logo;
    bool m_logoLoaded = false;
    std::unique_ptr<FileManager::CFileManCtrl> m_modeless;
    FileManager::CFileManCtrl* m_current = nullptr;
    // A modal window ends its own loop only; a modeless one not hosted ends the program's.
    bool m_hosted = false;
    TStrW m_pathToOpen;
};

// The selection's files, folders and drive roots as one sorted list of '/' paths (folders end
// with '/'), as the file manager's commands take them.
TArray<TStrW> GetSelectionPaths(const CShellSelection& selection);

} // namespace Velmorak
