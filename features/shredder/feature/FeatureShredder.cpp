// The shredder feature: names, pictures, help, tray entry, Explorer commands and the entries
// into its runs and wizards.
#include "features/shredder/feature/FeatureShredder.h"
#include "core/files/Drive.h"
#include "core/files/Path.h"
#include "core/resources/ResourceProvider.h"
#include "features/shredder/feature/ShredderWizards.h"
#include "features/shredder/runs/FileShredRun.h"
#include "features/shredder/runs/FreeSpaceRun.h"
#include "features/shredder/runs/ShredResult.h"
#include "features/shredder/runs/ShredderDrives.h"
#include "features/shredder/settings/ShredderSettings.h"
#include "product/feature/HelpTopic.h"
#include "ui/menu/EZMenuItem.h"

namespace Velmorak {

namespace {

const wchar_t kIcon[] = L"IDI_FEATURE_SHREDDER";

} // namespace

CFeatureShredder::~CFeatureShredder()
{
    // Inside Explorer the module outlives the feature: nobody may reach it through the pointer.
    if (Shredder::GetCurrentShredder() == this)
        Shredder::SetCurrentShredder(nullptr);
}

TStrW CFeatureShredder::GetName(int kind)
{
    switch (kind) {
    case PRODUCT_NAME_TINY:
    case PRODUCT_NAME_SHORT:
    case PRODUCT_NAME_TOOLBAR:
        return GetStringTableText(L"IDS_SHREDDER_NAME_SHORT");
    case PRODUCT_NAME_SUITE:
        return GetStringTableText(L"IDS_SHREDDER_NAME_SUITE");
    default:
        return GetStringTableText(L"IDS_SHREDDER_NAME");
    }
}

int CFeatureShredder::GetHelpTopics(CHelpTopic& topic, TArray<TStrW>&)
{
    CProduct* product = GetProduct();
    topic = CHelpTopic(L"IDH_SHREDDER_INDEX", product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_SHORT)
                                                      : GetName(PRODUCT_NAME_SHORT));
    // the index is not needed
    (void)topic.AddChild(CHelpTopic(L"IDH_SHREDDER_INDEX", GetText(L"IDS_HELP_SHREDDER_INDEX")));
    (void)topic.AddChild(CHelpTopic(L"IDH_SHREDDER_FILE", GetText(L"IDS_HELP_SHREDDER_FILE")));
    if (IsFreeSpaceShredderActivated())
        // the index is not needed
        (void)topic.AddChild(CHelpTopic(L"IDH_SHREDDER_FREESPACE", GetText(L"IDS_HELP_SHREDDER_FREESPACE")));
    // the index is not needed
    (void)topic.AddChild(CHelpTopic(L"IDH_SHREDDER_CONFIG", GetText(L"IDS_HELP_SHREDDER_CONFIG")));
    return RESULT_SUCCESS;
}

int CFeatureShredder::GetConfigPanels(TArray<CConfigPanelShredMode*, CConfigPanelShredMode*>& panels)
{
    m_panel.TakeConfiguration(GetSettings());
    panels.Add(&m_panel);
    return RESULT_SUCCESS;
}

int CFeatureShredder::GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels)
{
    m_panel.TakeConfiguration(GetSettings());
    panels.Add(&m_page);
    return RESULT_SUCCESS;
}

int CFeatureShredder::ShowMainUI()
{
    (void)SetFileList(TArray<TStrW>()); // the lists are kept in memory and always taken
    (void)SetDeviceList(TArray<TStrW>()); // the lists are kept in memory and always taken
    const int freeSpace = IsFreeSpaceShredderActivated();
    // Without the free-space shredder the wizard opens on the file page; with it, a choice
    // needs one of the two shredders allowed (the choice page checks each).
    CConfig& settings = GetSettings();
    const bool prohibited = Shredder::IsShredderProhibited(settings) &&
                            (!freeSpace || Shredder::IsFreeSpaceShredderProhibited(settings));
    if (!CheckAllowed(prohibited))
        return RESULT_SUCCESS;
    // the wizard's pages have told the user how it went; the caller learns it too
    return Shredder::GetShredderWizards().RunShredderWizard(*this, *GetUI(), freeSpace);
}

int CFeatureShredder::AddTrayMenuItems(CEZMenuItemArray& items)
{
    CProduct* product = GetProduct();
    if (items.AddItem(0, product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_FULL) : GetName(PRODUCT_NAME_FULL),
                      GetSmallIcon(), GetIcon(), 0) < 0)
        return RESULT_MEMORY_LOW;
    return RESULT_SUCCESS;
}

int CFeatureShredder::ExecuteTrayCommand(int)
{
    CProduct* product = GetProduct();
    return product ? product->ExecuteCommand(this, L"") : RESULT_ERROR;
}

int CFeatureShredder::GetShellMenuItems(const CShellSelection& selection, CMenuItemArray& items)
{
    if (selection.m_driveRoots.GetCount() == 1 && selection.m_count == 1) {
        if (Shredder::CanShredFreeSpace(GetPathDrive(MakeSlashPath(selection.m_driveRoots[0])))) {
            CMenuItem item;
            item.m_command = COMMAND_SHRED_FREESPACE;
            item.m_text = GetText(L"IDS_SHREDDERSE_COMMAND_SHRED_FREESPACE");
            item.m_forDriveRoots = true;
            items.Add(item);
            return RESULT_SUCCESS;
        }
    }
    for (const TStrW& drive : selection.m_drives) {
        if (!Shredder::IsShreddableDrive(drive))
            return RESULT_SUCCESS;
    }
    CMenuItem item;
    item.m_command = COMMAND_SHRED;
    item.m_text = GetText(L"IDS_SHREDDERSE_COMMAND_SHRED");
    item.m_forFiles = true;
    item.m_forFolders = true;
    item.m_bitmap = item.m_checkedBitmap = m_menuBitmap.Get();
    items.Add(item);
    return RESULT_SUCCESS;
}

int CFeatureShredder::InvokeShellCommand(const CShellSelection& selection, int command)
{
    CConfig& settings = GetSettings();
    if (command == COMMAND_SHRED) {
        if (!CheckAllowed(Shredder::IsShredderProhibited(settings)))
            return RESULT_ERROR;
        TArray<TStrW> items;
        for (const TStrW& root : selection.m_driveRoots)
            items.Add(MakeSlashPath(root));
        for (const TStrW& folder : selection.m_folders)
            items.Add(MakeSlashDirectoryPath(folder));
        for (const TStrW& file : selection.m_files)
            items.Add(MakeSlashPath(file));
        ShredItemsFromExplorer(items);
    } else if (command == COMMAND_SHRED_FREESPACE) {
        if (!CheckAllowed(Shredder::IsFreeSpaceShredderProhibited(settings)))
            return RESULT_ERROR;
        RunFreeSpaceWizard(selection.m_drives);
    }
    return RESULT_SUCCESS;
}

const CBitmapResource* CFeatureShredder::GetLogoBitmap()
{
    if (m_logo.IsEmpty()) {
        std::unique_ptr<CBitmapResource> loaded = GetResourceProvider().LoadBitmapResource(L"BMP_LOGO_SHREDDER");
        if (loaded)
            m_logo.SetImage(loaded->GetImage());
    }
    return &m_logo;
}

HICON CFeatureShredder::GetIcon()
{
    return GetResourceProvider().LoadIcon(kIcon);
}

HICON CFeatureShredder::GetSmallIcon()
{
    return GetResourceProvider().LoadIconSmall(kIcon);
}

int CFeatureShredder::GetIdentifiers(TArray<TStrW>& names)
{
    names.Add(TStrW(L"Feature") + GetID());
    return RESULT_SUCCESS;
}

int CFeatureShredder::OnInit()
{
    Shredder::SetCurrentShredder(this);
    if (!m_menuBitmap)
        m_menuBitmap.Reset(GetResourceProvider().LoadBitmap(L"IDB_ICON_SE_SHREDDER"));
    return RESULT_SUCCESS;
}

int CFeatureShredder::GetFileList(TArray<TStrW>& items)
{
    items = m_files;
    return RESULT_SUCCESS;
}

int CFeatureShredder::SetFileList(const TArray<TStrW>& items)
{
    m_files = items;
    return RESULT_SUCCESS;
}

int CFeatureShredder::ShredFiles(ICBFX* sink)
{
    CConfig settings(GetSettings());
    return Shredder::ShredFileItems(TArray<TStrW>(m_files), settings, sink);
}

int CFeatureShredder::GetDeviceList(TArray<TStrW>& devices)
{
    devices = m_devices;
    return RESULT_SUCCESS;
}

int CFeatureShredder::SetDeviceList(const TArray<TStrW>& devices)
{
    m_devices = devices;
    return RESULT_SUCCESS;
}

int CFeatureShredder::ShredFreeSpace(ICBFX* sink)
{
    return Shredder::ShredFreeSpaceOf(TArray<TStrW>(m_devices), GetSettings(), *GetUI(), sink);
}

CTaskChain* CFeatureShredder::CreateShredFileTaskChain(int withFileSelection)
{
    if (!CheckAllowed(Shredder::IsShredderProhibited(GetSettings())))
        return nullptr;
    return Shredder::GetShredderWizards().CreateShredFileTaskChain(*this, withFileSelection);
}

CTaskChain* CFeatureShredder::CreateShredFreespaceTaskChain()
{
    if (!CheckAllowed(Shredder::IsFreeSpaceShredderProhibited(GetSettings())))
        return nullptr;
    return Shredder::GetShredderWizards().CreateShredFreespaceTaskChain(*this);
}

CTaskChain* CFeatureShredder::CreateShredderTaskChain()
{
    const int freeSpace = IsFreeSpaceShredderActivated();
    CConfig& settings = GetSettings();
    if (!CheckAllowed(Shredder::IsShredderProhibited(settings) &&
                      (!freeSpace || Shredder::IsFreeSpaceShredderProhibited(settings))))
        return nullptr;
    return Shredder::GetShredderWizards().CreateShredderTaskChain(*this, freeSpace);
}

void CFeatureShredder::ShredItemsFromExplorer(const TArray<TStrW>& items)
{
    (void)SetFileList(items); // the lists are kept in memory and always taken
    (void)SetDeviceList(TArray<TStrW>()); // the lists are kept in memory and always taken
    CUI& ui = *GetUI();
    if (!Shredder::AskReallyShred(ui))
        return;
    Shredder::ShowShredResult(ui, Shredder::GetShredderWizards().RunShredFilesProgress(*this, ui));
}

void CFeatureShredder::RunFreeSpaceWizard(const TArray<TStrW>& devices)
{
    if (!CheckAllowed(Shredder::IsFreeSpaceShredderProhibited(GetSettings())))
        return;
    (void)SetFileList(TArray<TStrW>()); // the lists are kept in memory and always taken
    (void)SetDeviceList(devices); // the lists are kept in memory and always taken
    CUI ui;
    ui.CopyFrom(GetUI());
    CUIContext& context = ui.GetContext();
    context.m_bigIcon = GetResourceProvider().LoadIcon(L"IDI_FREESPACE");
    context.m_smallIcon = GetResourceProvider().LoadIconSmall(L"IDI_FREESPACE");
    // the wizard's pages have told the user how it went
    (void)Shredder::GetShredderWizards().RunFreeSpaceWizard(*this, ui);
    // a context borrows its icons
    for (HICON icon : {context.m_bigIcon, context.m_smallIcon}) {
        if (icon)
            DestroyIcon(icon);
    }
}

CConfig& CFeatureShredder::GetSettings()
{
    CProduct* product = GetProduct();
    CConfig* config = product ? product->GetConfig() : nullptr;
    return config ? *config : m_noProduct;
}

int CFeatureShredder::IsFreeSpaceShredderActivated()
{
    CProduct* product = GetProduct();
    return product ? product->GetNumberProperty(Shredder::PROPERTY_FREESPACE_SHREDDER_ACTIVATED, 1) : 1;
}

bool CFeatureShredder::CheckAllowed(bool prohibited)
{
    if (prohibited)
        (void)GetUI()->ShowLockedByAdmin(0);  // the message has only OK
    return !prohibited;
}

} // namespace Velmorak
