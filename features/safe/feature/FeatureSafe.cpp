// The safe feature: names, pictures, help, the engine check, the safe window, the tray and the
// predecessor import.
#include "features/safe/feature/FeatureSafe.h"
#include "core/files/Path.h"
#include "core/placeholders/TagMap.h"
#include "features/safe/interface/EngineSystem.h"
#include "core/ipc/IPCStation.h"
#include "core/registry/Registry.h"
#include "core/resources/ResourceProvider.h"
#include "core/system/WindowsVersion.h"
#include "core/text/FormatChecked.h"
#include "features/safe/collection/SafeCollection.h"
#include "features/safe/feature/RegistryMove.h"
#include "features/safe/feature/SafeRemote.h"
#include "features/safe/feature/SafeRootPanel.h"
#include "features/safe/feature/SafeService.h"
#include "product/feature/HelpTopic.h"
#include "product/ui/CommonDlg.h"
#include "ui/menu/EZMenuItem.h"
#include <memory>

namespace Velmorak {

namespace {

const wchar_t kHiddenEntry[] = L"hidden";

HICON CopyOf(HICON icon)
{
    return icon ? CopyIcon(icon) : nullptr;
}

// Windows XP and Server 2003 show the tray's own pictures; the others the legacy ones.
bool UsesXpTrayIcons()
{
    const int version = GetWindowsVersion();
    return version == 0x2003C || version == 0x2003D || version == 0x20041;
}

} // namespace

CFeatureSafe::CFeatureSafe() = default;

CFeatureSafe::~CFeatureSafe()
{
    delete m_safe;
    m_safe = nullptr;
}

int CFeatureSafe::GetMergeModules(TArray<TStrW>& modules)
{
    modules.Add(TStrW(L"[RELEASEDIR]") + VELMORAK_ENGINE_MODULE);
    return RESULT_SUCCESS;
}

TStrW CFeatureSafe::GetName(int kind)
{
    switch (kind) {
    case PRODUCT_NAME_TINY:
    case PRODUCT_NAME_SHORT:
        return GetStringTableText(L"IDS_SAFE_NAME_SHORT");
    case PRODUCT_NAME_SUITE:
        return GetStringTableText(L"IDS_SAFE_NAME_SUITE");
    default:
        return GetStringTableText(L"IDS_SAFE_NAME");
    }
}

int CFeatureSafe::GetHelpTopics(CHelpTopic& topic, TArray<TStrW>&)
{
    CProduct* product = GetProduct();
    topic = CHelpTopic(L"IDH_SAFE_INDEX", product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_SHORT)
                                                  : GetName(PRODUCT_NAME_SHORT));
    (void)topic.AddChild(CHelpTopic(L"IDH_SAFE_INDEX", GetText(L"IDS_HELP_SAFE_INDEX"))); // the index is not needed
    (void)topic.AddChild(CHelpTopic(L"IDH_SAFE_SETUP", GetText(L"IDS_HELP_SAFE_SETUP"))); // the index is not needed
    (void)topic.AddChild(CHelpTopic(L"IDH_SAFE_CONFIG", GetText(L"IDS_HELP_SAFE_CONFIG"))); // the index is not needed
    return RESULT_SUCCESS;
}

int CFeatureSafe::GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources)
{
    targets.Add(TStrW(L"[INSTALLDIR]"));
    sources.Add(TStrW(L"[RELEASEDIR]badpasswordlist.bpl"));
    return RESULT_SUCCESS;
}

int CFeatureSafe::GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels)
{
    Safe::ISafe* safe = GetSafe();
    if (!safe)
        return 1;
    (void)safe->GetConfigPanels(panels);   // what the service adds is all there is
    return RESULT_SUCCESS;
}

int CFeatureSafe::OnQuit()
{
    if (m_safe && m_safe->GetMultidriveSafe())
        (void)m_safe->GetMultidriveSafe()->CloseAll(GetUI(), 1);   // the product quits either way
    return RESULT_SUCCESS;
}

TStrW CFeatureSafe::FindPredecessorSafes(int* safes)
{
    *safes = 0;
    CProduct* product = GetProduct();
    if (!product)
        return TStrW();
    TArray<TStrW> ids;
    (void)product->GetPredecessorIDs(ids);   // the number of ids
    if (ids.GetCount() == 0)
        return TStrW();
    TStrW path;
    if (product->GetPredecessorConfigPath(ids[0], path) != RESULT_SUCCESS || path.IsEmpty())
        return TStrW();
    const TStrW key = MakeSlashDirectoryPath(path) + GetID();
    CRegistryKey readable;
    if (readable.Open(HKEY_CURRENT_USER, key, KEY_READ) != RESULT_SUCCESS)
        return TStrW();
    TArray<TStrW> names;
    Safe::RegistryEnumSubKeys(HKEY_CURRENT_USER, key + L"/Enum", &names);
    *safes = names.GetCount();
    return key;
}

int CFeatureSafe::ImportPredecessorConfig()
{
    int safes = 0;
    const TStrW source = FindPredecessorSafes(&safes);
    CProduct* product = GetProduct();
    if (source.IsEmpty() || !product)
        return RESULT_NOT_INSTALLED;
    const TStrW target = MakeSlashDirectoryPath(product->GetConfigurationPath()) + GetID();
    const int result = Safe::MoveRegistryTree(HKEY_CURRENT_USER, source, HKEY_CURRENT_USER, target, 1, 0);
    // a safe whose values did not all arrive stays with the predecessor, so the question comes
    // again rather than the safe being lost
    if (result == RESULT_SUCCESS)
        (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, source + L"/Enum");   // a failure only asks again
    return result;
}

int CFeatureSafe::ShowMainUI()
{
    CProduct* product = GetProduct();
    int safes = 0;
    if (product && !product->IsBeta() && !FindPredecessorSafes(&safes).IsEmpty() && safes > 0) {
        CTagMap tags(L"APPNAME", product->GetVerboseName(VERSIONLEVEL_DEFAULT));
        const TStrW question = tags.Expand(GetText(L"IDS_SAFE_ASK_IMPORT_PREDECESSOR_CONFIG"));
        if (GetUI()->ShowMessage(question, COMMONDLG_BUTTONS_YESNO, COMMONDLG_ICON_WARNING, COMMONDLG_LAYOUT_ICON_RIGHT,
                                 L"Safe_ImportPredecessorConfig", 0, RESULT_USER_CANCELED) == 0)
            (void)ImportPredecessorConfig();   // what could not be moved is asked about next time
    }
    (void)ShowSafeUI(0);   // without an engine the user has been told
    return RESULT_SUCCESS;
}

int CFeatureSafe::CheckEngine()
{
    if (GetWindowsVersion() & 0x10000) {
        if (m_engine.EnsureReady(GetUI(), 0) == RESULT_SUCCESS)
            return RESULT_SUCCESS;
        if (GetUI()->AskYesNo(GetText(L"IDS_MSG_NEEDREBOOT_AFTERINSTALL"), 1, nullptr, 0) != 0)
            (void)m_engine.GetSystem().RestartWindows();   // no restart without the privilege
        return RESULT_ENGINE_NOT_READY;
    }
    return m_engine.EnsureReady(GetUI(), 1) == RESULT_SUCCESS ? RESULT_SUCCESS : RESULT_ENGINE_NOT_READY;
}

Safe::ISafe* CFeatureSafe::GetSafe()
{
    if (m_safe)
        return m_safe;
    if (!m_engineChecked) {
        if (CheckEngine() != RESULT_SUCCESS)
            return nullptr;
        m_engineChecked = 1;
    }
    LoadResources();
    auto safe = std::make_unique<Safe::CSafe>();
    if (safe->Initialize(this, m_engine.GetEngine(), &m_resources) != RESULT_SUCCESS)
        return nullptr;
    m_safe = safe.release();
    return m_safe;
}

int CFeatureSafe::ShowSafeUI(int startHidden)
{
    Safe::ISafe* safe = GetSafe();
    if (!safe)
        return 1;
    TArray<Safe::ISecureDrive*> drives;
    if (Safe::IMultidriveSafe* collection = safe->GetMultidriveSafe())
        (void)collection->GetDrives(&drives);   // always 0
    for (Safe::ISecureDrive* drive : drives)
        drive->AddHandler(this);
    return safe->ShowSafeWindow(GetUI(), startHidden);
}

int CFeatureSafe::RunEntry(const wchar_t* entry)
{
    if (entry && wcscmp(entry, kHiddenEntry) == 0)
        (void)ShowSafeUI(1);   // without an engine the user has been told
    return RESULT_SUCCESS;
}

int CFeatureSafe::GetEntries(TArray<TStrW>& entries)
{
    entries.Add(TStrW(kHiddenEntry));
    return RESULT_SUCCESS;
}

int CFeatureSafe::AddTrayMenuItems(CEZMenuItemArray& items)
{
    CProduct* product = GetProduct();
    LoadResources();
    Safe::CSafeRemote remote(product ? product->GetStation() : nullptr);
    const int anyOpen = remote.GetDriveState() == 1;
    const TStrW title = product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_FULL) : GetName(PRODUCT_NAME_FULL);
    // the menu's column of large icons takes a 32-pixel picture: the tray's own icon is 16
    HICON state = anyOpen ? m_resources.trayOpened : m_resources.trayClosed;
    HICON largeState = m_resources.firstGroup[anyOpen ? Safe::SAFE_ICON_OPENED : Safe::SAFE_ICON_CLOSED];
    if (items.AddItem(TRAY_OPEN, title, CopyOf(state), CopyOf(largeState), 0) < 0)
        return RESULT_MEMORY_LOW;
    // a window busy with a modal dialogue (a wizard) takes no commands from the tray
    HWND window = nullptr;
    if (IIPCStation* station = GetIPCStation())
        window = station->FindMainWindowPeer(nullptr, false);
    if (!window || !IsWindowEnabled(window))
        return RESULT_SUCCESS;
    const int canCreate = remote.CanCreateNewDrive();
    const int canCloseAll = remote.CanCloseAllDrives();
    if (canCreate)
        if (items.AddItem(TRAY_NEW, GetText(L"IDS_SAFE_MENU_NEW"), CopyOf(m_resources.secondGroup[0]),
                          CopyOf(m_resources.firstGroup[Safe::SAFE_ICON_CREATE]), 0) < 0)
            return RESULT_MEMORY_LOW;
    unsigned long count = remote.GetDriveCount();
    if (count > static_cast<unsigned long>(TRAY_LISTED_SAFES))
        count = TRAY_LISTED_SAFES;
    for (unsigned long index = 0; index < count; ++index) {
        const TStrW name = remote.GetDriveName(index);
        const bool open = remote.GetSpecificDriveState(index) == 1;
        // the format comes from a string table, which could hold any text: it is filled only
        // when it asks for exactly the one name
        const TStrW text = FormatChecked(GetText(open ? L"IDS_SAFE_MENU_CLOSE_ID" : L"IDS_SAFE_MENU_OPEN_ID"), {name});
        HICON icon = open ? m_resources.trayOpened : m_resources.trayClosed;
        HICON large = m_resources.firstGroup[open ? Safe::SAFE_ICON_OPENED : Safe::SAFE_ICON_CLOSED];
        if (items.AddItem(TRAY_FIRST_SAFE + int(index), text, CopyOf(icon), CopyOf(large), 0) < 0)
            return RESULT_MEMORY_LOW;
    }
    if (canCloseAll) {
        HICON closeAll = GetResourceProvider().LoadIconSmall(L"IDI_SAFE_CLOSEALL");
        if (items.AddItem(TRAY_CLOSE_ALL, GetText(L"IDS_SAFE_MENU_CLOSEALL"), closeAll, CopyOf(closeAll), 0) < 0)
            return RESULT_MEMORY_LOW;
    }
    return RESULT_SUCCESS;
}

int CFeatureSafe::ExecuteTrayCommand(int command)
{
    CProduct* product = GetProduct();
    Safe::CSafeRemote remote(product ? product->GetStation() : nullptr);
    if (command >= TRAY_FIRST_SAFE && command <= TRAY_LAST_SAFE)
        remote.OpenCloseDrive(static_cast<unsigned long>(command - TRAY_FIRST_SAFE));
    else if (command == TRAY_OPEN)
        (void)ExecuteCommand(L"");   // the feature's process reports its own failures
    else if (command == TRAY_NEW)
        remote.CreateNewDrive();
    else if (command == TRAY_CLOSE_ALL)
        remote.CloseAllDrives();
    return RESULT_SUCCESS;
}

HICON CFeatureSafe::GetTrayIcon()
{
    CProduct* product = GetProduct();
    LoadResources();
    Safe::CSafeRemote remote(product ? product->GetStation() : nullptr);
    unsigned long count = remote.GetDriveCount();
    if (count > static_cast<unsigned long>(TRAY_LISTED_SAFES))
        count = TRAY_LISTED_SAFES;
    bool open = false;
    for (unsigned long index = 0; index < count && !open; ++index)
        open = remote.GetSpecificDriveState(index) == 1;
    return CopyOf(open ? m_resources.trayOpened : m_resources.trayClosed);
}

const CBitmapResource* CFeatureSafe::GetLogoBitmap()
{
    if (m_logo.IsEmpty()) {
        std::unique_ptr<CBitmapResource> loaded = GetResourceProvider().LoadBitmapResource(L"BMP_LOGO_SAFE");
        if (loaded)
            m_logo.SetImage(loaded->GetImage());
    }
    return &m_logo;
}

HICON CFeatureSafe::GetIcon()
{
    return GetResourceProvider().LoadIcon(Safe::kFeatureIcon);
}

HICON CFeatureSafe::GetSmallIcon()
{
    return GetResourceProvider().LoadIconSmall(Safe::kFeatureIcon);
}

int CFeatureSafe::GetIdentifiers(TArray<TStrW>& names)
{
    names.Add(TStrW(L"Feature") + GetID());
    return RESULT_SUCCESS;
}

void CFeatureSafe::LoadResources()
{
    if (m_resourcesLoaded)
        return;
    m_resourcesLoaded = 1;
    auto& provider = GetResourceProvider();
    m_resources.featureLarge = provider.LoadIcon(Safe::kFeatureIcon);
    m_resources.featureSmall = provider.LoadIconSmall(Safe::kFeatureIcon);
    const wchar_t* first[4] = {L"IDI_SAFE_CREATE", L"IDI_SAFE_CLOSED", nullptr, L"IDI_SAFE_OPENED"};
    for (int i = 0; i < 4; ++i)
        m_resources.firstGroup[i] = first[i] ? provider.LoadIcon(first[i]) : nullptr;
    const bool xp = UsesXpTrayIcons();
    m_resources.trayClosed = provider.LoadIconSmall(xp ? L"IDI_SAFE_CLOSED" : L"IDI_SAFE_CLOSED_SYSTRAY_LEGACY");
    m_resources.trayOpened = provider.LoadIconSmall(xp ? L"IDI_SAFE_OPENED" : L"IDI_SAFE_OPENED_SYSTRAY_LEGACY");
    const wchar_t* groups[5] = {L"IDI_SAFE_CREATE", L"IDI_SAFE_CLOSED", L"IDI_SAFE_OPENED", L"IDI_SAFE_DISPLAY",
                                L"IDI_SAFE_CHANGEPASSWORD"};
    for (int i = 0; i < 4; ++i)
        m_resources.secondGroup[i] = provider.LoadIconSmall(groups[i]);
    for (int i = 0; i < 5; ++i)
        m_resources.thirdGroup[i] = provider.LoadIcon(groups[i]);
    const wchar_t* bitmaps[7] = {L"BMP_SAFE_STATUS_BIG_OPEN", L"BMP_SAFE_STATUS_BIG_CLOSE", L"BMP_SAFE_STATUS_OPEN",
                                 L"BMP_SAFE_STATUS_CLOSE",    L"BMP_SAFE_STATUS_CREATE",    L"BMP_SAFE_STATUS_CONFIG",
                                 L"BMP_SAFE_STATUS_DISPLAY"};
    for (int i = 0; i < 7; ++i) {
        if (std::unique_ptr<CBitmapResource> loaded = provider.LoadBitmapResource(bitmaps[i]))
            m_bitmaps[i].SetImage(loaded->GetImage());
        m_resources.statusBitmaps[i] = &m_bitmaps[i];
    }
    for (int i = Safe::SAFE_BITMAP_STATUS_OPEN; i <= Safe::SAFE_BITMAP_STATUS_DISPLAY; ++i) {
        CBitmapResource& dark = m_bitmaps[i + Safe::SAFE_BITMAP_DARKENED];
        dark.SetImage(m_bitmaps[i].GetImage());
        if (!dark.IsEmpty())
            ApplyGammaToBitmap(dark.GetImage(), 0.8);
        m_resources.statusBitmaps[i + Safe::SAFE_BITMAP_DARKENED] = &dark;
    }
}

int CFeatureSafe::OnInit()
{
    const int mode = GetRunMode();
    if (mode == RUNMODE_NONE || mode == RUNMODE_EXPORT)
        return RESULT_SUCCESS;
    LoadResources();
    CProduct* product = GetProduct();
    if (mode == RUNMODE_RESIDENT && product && product->GetMainFeatureID() != L"Safe")
        (void)ExecuteCommand(kHiddenEntry);   // the hidden window's process reports its own failures
    return RESULT_SUCCESS;
}

void CFeatureSafe::BroadcastState()
{
    // the resident instance sets its tray icon anew when it hears the refresh
    if (CProduct* product = GetProduct())
        (void)product->RefreshTrayIcon();   // always 0
}

void CFeatureSafe::OnDriveOpened(Safe::ISecureDrive*)
{
    BroadcastState();
}

void CFeatureSafe::OnDriveClosed(Safe::ISecureDrive*)
{
    BroadcastState();
}

} // namespace Velmorak
