// The file manager feature: names, pictures, help, tray entry, Explorer's commands and the
// file manager window it starts.
#include "features/filemanager/feature/FeatureFileManager.h"
#include "core/files/Path.h"
#include "core/placeholders/Placeholder.h"
#include "core/resources/ResourceProvider.h"
#include "core/threads/MessagePump.h"
#include "features/filemanager/items/FileManItem.h"
#include "features/filemanager/items/FileManNames.h"
#include "features/filemanager/window/FileManCtrl.h"
#include "features/filemanager/wizards/FileManWiz.h"
#include "product/feature/HelpTopic.h"
#include "ui/menu/EZMenuItem.h"
#include <algorithm>
#include <vector>

namespace Velmorak {

using namespace FileManager;

namespace {

const wchar_t kFeatureIcon[] = L"IDI_FEATURE_FILEMANAGER";

TStrW FormatKey(const wchar_t* key, const TStrW& argument)
{
    TArray<TStrW> args;
    args.Add(argument);
    return FormatText(LoadStringTableText(key), args);
}

} // namespace

namespace {

// The selection's paths in the '/' form, roots and folders with their final '/', as they came.
std::vector<TStrW> CollectSelectionPaths(const CShellSelection& selection)
{
    std::vector<TStrW> paths;
    paths.reserve(size_t(selection.m_driveRoots.GetCount() + selection.m_folders.GetCount() +
                         selection.m_files.GetCount()));
    for (const TStrW& root : selection.m_driveRoots)
        paths.push_back(MakeSlashDirectoryPath(root));
    for (const TStrW& folder : selection.m_folders)
        paths.push_back(MakeSlashDirectoryPath(folder));
    for (const TStrW& file : selection.m_files)
        paths.push_back(MakeSlashPath(file));
    return paths;
}

bool PathBefore(const TStrW& a, const TStrW& b)
{
    return lstrcmpiW(a, b) < 0;
}

TArray<TStrW> ToArray(const std::vector<TStrW>& paths)
{
    TArray<TStrW> array;
    (void)array.SetSize(0, int(paths.size()));   // size 0 cannot fail; the step makes the adds one allocation
    for (const TStrW& path : paths)
        array.Add(path);
    return array;
}

// The paths with the first of the sorted order first and the others as they came: the menu's
// proposed names come from the first path alone, and one pass over a search's hundred thousand
// results spares Explorer the sort's million comparisons.
TArray<TStrW> GetSelectionPathsFirstInFront(const CShellSelection& selection)
{
    std::vector<TStrW> paths = CollectSelectionPaths(selection);
    const auto first = std::min_element(paths.begin(), paths.end(), PathBefore);
    if (first != paths.end())
        std::iter_swap(paths.begin(), first);
    return ToArray(paths);
}

} // namespace

TArray<TStrW> GetSelectionPaths(const CShellSelection& selection)
{
    std::vector<TStrW> paths = CollectSelectionPaths(selection);
    std::sort(paths.begin(), paths.end(), PathBefore);
    return ToArray(paths);
}

CFeatureFileManager::CFeatureFileManager()
{
    // the commands other than the window's open run the wizards, in this process as in Explorer's
    InstallFileManWizards();
    Zuli::CResourceProviderWin32& resources = GetResourceProvider();
    m_encryptBitmap.Reset(resources.LoadBitmap(L"IDB_SHELL_ENCRYPT"));
    m_decryptBitmap.Reset(resources.LoadBitmap(L"IDB_SHELL_DECRYPT"));
    m_hideBitmap.Reset(resources.LoadBitmap(L"IDB_SHELL_HIDE"));
}

CFeatureFileManager::~CFeatureFileManager()
{
    (void)DeleteWindow();   // always 0
}

TStrW CFeatureFileManager::GetName(int kind)
{
    if (kind == PRODUCT_NAME_TINY || kind == PRODUCT_NAME_SHORT)
        return GetStringTableText(L"IDS_FILEMANAGER_NAME_SHORT");
    return GetStringTableText(L"IDS_FILEMANAGER_NAME");
}

int CFeatureFileManager::GetHelpTopics(CHelpTopic& topic, TArray<TStrW>&)
{
    CProduct* product = GetProduct();
    topic = CHelpTopic(L"IDH_FILEMANAGER_INDEX", product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_SHORT)
                                                         : GetName(PRODUCT_NAME_SHORT));
    // the index is not needed
    (void)topic.AddChild(CHelpTopic(L"IDH_FILEMANAGER_INDEX", GetText(L"IDS_HELP_FILEMANAGER_INDEX")));
    return RESULT_SUCCESS;
}

int CFeatureFileManager::GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources)
{
    // of the release folder, as every feature that asks for passwords lists it
    targets.Add(TStrW(L"[INSTALLDIR]"));
    sources.Add(TStrW(L"[RELEASEDIR]badpasswordlist.bpl"));
    return RESULT_SUCCESS;
}

int CFeatureFileManager::AddTrayMenuItems(CEZMenuItemArray& items)
{
    CProduct* product = GetProduct();
    if (items.AddItem(0, product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_FULL) : GetName(PRODUCT_NAME_FULL),
                      GetSmallIcon(), GetIcon(), 0) < 0)
        return RESULT_MEMORY_LOW;
    return RESULT_SUCCESS;
}

int CFeatureFileManager::ExecuteTrayCommand(int)
{
    CProduct* product = GetProduct();
    return product ? product->ExecuteCommand(this, L"") : RESULT_ERROR;
}

const CBitmapResource* CFeatureFileManager::GetLogoBitmap()
{
    if (!m_logoLoaded) {
        m_logoLoaded = true;
        std::unique_ptr<CBitmapResource> loaded = GetResourceProvider().LoadBitmapResource(L"BMP_LOGO_FILEMANAGER");
        if (loaded)
            m_logo.SetImage(loaded->GetImage());
    }
    return &m_logo;
}

HICON CFeatureFileManager::GetIcon()
{
    return GetResourceProvider().LoadIcon(kFeatureIcon);
}

HICON CFeatureFileManager::GetSmallIcon()
{
    return GetResourceProvider().LoadIconSmall(kFeatureIcon);
}

int CFeatureFileManager::GetIdentifiers(TArray<TStrW>& names)
{
    names.Add(TStrW(L"Feature") + GetID());
    return RESULT_SUCCESS;
}

int CFeatureFileManager::GetMenuItems(const CShellSelection& selection, CMenuItemArray& commands)
{
    const TArray<TStrW> paths = GetSelectionPathsFirstInFront(selection);
    if (paths.GetCount() == 0)
        return RESULT_ERROR;
    CFileManItem item;
    item.SetPaths(paths);
    CMenuItem command;
    command.m_forFiles = true;
    command.m_forFolders = true;
    const auto add = [&](int id, const TStrW& text, HBITMAP bitmap) {
        command.m_command = id;
        command.m_text = text;
        command.m_bitmap = command.m_checkedBitmap = bitmap;
        commands.Add(command);
    };
    if (item.CanEncrypt()) {
        add(COMMAND_ENCRYPT, LoadStringTableText(L"IDS_CMD_FILE_ENCRYPT"), m_encryptBitmap);
        add(COMMAND_ENCRYPT_TO, FormatKey(L"IDS_CMD_FILE_ENCRYPT_TO_X", GetEncryptTargetName(item, L"zub")),
            m_encryptBitmap);
    }
    if (item.CanHide())
        add(COMMAND_HIDE, LoadStringTableText(L"IDS_CMD_FILE_HIDE"), m_hideBitmap);
    if (item.kind == ITEM_ENCRYPTED_FILE || item.IsCarrier()) {
        add(COMMAND_DECRYPT, LoadStringTableText(L"IDS_CMD_FILE_DECRYPT"), m_decryptBitmap);
        add(item.IsCarrier() ? COMMAND_UNHIDE_TO : COMMAND_DECRYPT_TO,
            FormatKey(L"IDS_CMD_FILE_DECRYPT_TO_X", GetDecryptTargetName(item, true)), m_decryptBitmap);
    }
    return RESULT_SUCCESS;
}

int CFeatureFileManager::InvokeCommand(const CShellSelection& selection, int command)
{
    const TArray<TStrW> paths = GetSelectionPaths(selection);
    if (command != COMMAND_DECRYPT) {
        RunWizardCommand(command, paths);
        return RESULT_SUCCESS;
    }
    if (paths.GetCount() == 0)
        return RESULT_SUCCESS;
    m_pathToOpen = paths[0];
    if (!m_current) {
        (void)RunModal(nullptr);   // the window reports its own failures
        return RESULT_SUCCESS;
    }
    // The running window opens it as its own open command; a window whose handle went keeps the
    // path for the next one.
    const HWND window = m_current->GetHandle();
    if (window && IsWindow(window)) {
        m_current->SetPendingPath(m_pathToOpen);
        PostMessageW(window, WM_FM_OPENPENDING, COMMAND_DECRYPT, 0);
    }
    return RESULT_SUCCESS;
}

std::unique_ptr<CFileManCtrl> CFeatureFileManager::MakeWindow()
{
    return std::make_unique<CFileManCtrl>(HKEY_CURRENT_USER, GetWindowKey());
}

TStrW CFeatureFileManager::GetWindowKey()
{
    CProduct* product = GetProduct();
    return MakeSlashDirectoryPath(product ? product->GetConfigurationPath() : TStrW()) + GetID();
}

void CFeatureFileManager::PrepareWindow(CFileManCtrl& window)
{
    window.GetWorkingCopy().SetUI(GetUI());
    window.SetPendingPath(m_pathToOpen);
    m_pathToOpen.Empty();
}

int CFeatureFileManager::RunModal(const wchar_t*)
{
    std::unique_ptr<CFileManCtrl> window = MakeWindow();
    PrepareWindow(*window);
    if (!window->CreateWindowFrame())
        return RESULT_ERROR;
    m_current = window.get();
    RunUntilClosed(window->GetHandle());
    m_current = nullptr;
    return RESULT_SUCCESS;
}

void CFeatureFileManager::RunUntilClosed(HWND window)
{
    MSG message = {};
    while (IsWindow(window)) {
        if (!WaitForNextMessage(&message)) {
            // the caller's program is ending: its loop still has to see the quit
            PostQuitMessage(int(message.wParam));
            return;
        }
        if (IsDialogMessageW(window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The quit the window posts as it closes ends its own run, never the caller's loop (Explorer's
    // thread, in the shell extension).
    MSG quit;
    // true or false, the queue holds no quit afterwards either way
    (void)PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

int CFeatureFileManager::ShowWindow()
{
    if (m_modeless && m_modeless->GetHandle() && IsWindow(m_modeless->GetHandle())) {
        ::ShowWindow(m_modeless->GetHandle(), SW_SHOW);
        return RESULT_DO_MESSAGELOOP;
    }
    m_modeless = MakeWindow();
    PrepareWindow(*m_modeless);
    m_hosted = false;
    if (!m_modeless->CreateWindowFrame())
        return RESULT_ERROR;
    m_current = m_modeless.get();
    ::ShowWindow(m_modeless->GetHandle(), SW_SHOW);
    return RESULT_DO_MESSAGELOOP;
}

int CFeatureFileManager::CloseWindow()
{
    if (!m_modeless)
        return RESULT_SUCCESS;
    const HWND window = m_modeless->GetHandle();
    if (window && IsWindow(window))
        DestroyWindow(window);
    if (!m_hosted)
        PostQuitMessage(1);
    if (m_current == m_modeless.get())
        m_current = nullptr;
    return RESULT_SUCCESS;
}

int CFeatureFileManager::DeleteWindow()
{
    if (m_current == m_modeless.get())
        m_current = nullptr;
    m_modeless.reset();
    return RESULT_SUCCESS;
}

void CFeatureFileManager::RunWizardCommand(int command, const TArray<TStrW>& paths)
{
    // The window object is never created: its working copy carries the UI service to the wizard.
    CFileManCtrl window(HKEY_CURRENT_USER, GetWindowKey());
    window.GetWorkingCopy().SetUI(GetUI());
    // the wizards tell the user how it went
    (void)window.GetWorkingCopy().RunWizard(uint32_t(command), paths);
}

} // namespace Velmorak
