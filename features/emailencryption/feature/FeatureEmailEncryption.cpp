// The e-mail encryption feature: names, pictures, help, setup files, the settings page, the
// compose window, the tray entry and the Explorer command.
#include "features/emailencryption/feature/FeatureEmailEncryption.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/KnownFolders.h"
#include "core/resources/ResourceProvider.h"
#include "features/emailencryption/compose/DlgEmailEncryptionMakeMail.h"
#include "features/emailencryption/message/MessageEncryption.h"
#include "product/feature/HelpTopic.h"
#include "ui/menu/EZMenuItem.h"
#include <cwchar>
#include <memory>

namespace Velmorak {

namespace {

const wchar_t kIconName[] = L"IDI_FEATURE_EMAILENCRYPTION";
const wchar_t kPluginFolder[] = L"qiwop";

struct CSetupFiles {
    TArray<TStrW>& targets;
    TArray<TStrW>& sources;

    // A source listed already takes the new target.
    void Set(const TStrW& source, const TStrW& target)
    {
        for (int i = 0; i < sources.GetCount(); ++i) {
            if (wcscmp(sources[i], source) == 0) {
                targets[i] = target;
                return;
            }
        }
        sources.Add(source);
        targets.Add(target);
    }
};

int AddPluginFile(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t,
                  uintptr_t, uintptr_t user)
{
    if (isFolder)
        return RESULT_SUCCESS;
    TStrW source = TStrW(root) + relative + name;
    if (_wcsicmp(name, L"qiwop.dll") == 0)
        source = TStrW(L"*") + source;
    TStrW folder(relative);
    if (folder.GetLength() > 0 && folder[folder.GetLength() - 1] == L'/')
        folder = folder.Left(folder.GetLength() - 1);
    reinterpret_cast<CSetupFiles*>(user)->Set(source, TStrW(L"[INSTALLDIR]") + kPluginFolder + L"/" + folder);
    return RESULT_SUCCESS;
}

} // namespace

CFeatureEmailEncryption::~CFeatureEmailEncryption()
{
    if (m_shellBitmap)
        DeleteObject(m_shellBitmap);
}

TStrW CFeatureEmailEncryption::GetName(int kind)
{
    switch (kind) {
    case PRODUCT_NAME_TINY:
    case PRODUCT_NAME_SHORT:
        return GetText(L"IDS_EMAILENCRYPTION_NAME_SHORT");
    case PRODUCT_NAME_SUITE:
        return GetText(L"IDS_EMAILENCRYPTION_NAME_SUITE");
    default:
        return GetText(L"IDS_EMAILENCRYPTION_NAME");
    }
}

int CFeatureEmailEncryption::GetHelpTopics(CHelpTopic& topic, TArray<TStrW>&)
{
    CProduct* product = GetProduct();
    topic = CHelpTopic(L"IDH_EMAILENCRYPTION_INDEX", product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_SHORT)
                                                             : GetName(PRODUCT_NAME_SHORT));
    // the index is not needed
    (void)topic.AddChild(CHelpTopic(L"IDH_EMAILENCRYPTION_INDEX", GetText(L"IDS_HELP_EMAILENCRYPTION_INDEX")));
    return RESULT_SUCCESS;
}

int CFeatureEmailEncryption::GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources)
{
    CSetupFiles files{targets, sources};
    const TStrW plugin = GetModuleDir() + kPluginFolder + L"/";
    // without the plug-in's folder only the fixed files are listed
    (void)EnumerateFilesRecursive(plugin, L"", &AddPluginFile, 0, 0, 0, reinterpret_cast<uintptr_t>(&files));
    static const wchar_t* const kFixed[] = {
        L"badpasswordlist.bpl", L"Sfxforge.dll",      L"makecab.exe",       L"outlookxp.reg",
        L"qiwbodycab_en.txt",   L"qiwbodyexe_en.txt", L"qiwbodycab_de.txt", L"qiwbodyexe_de.txt",
        L"qiwbodycab_fr.txt",   L"qiwbodyexe_fr.txt", L"qiwbodycab_es.txt", L"qiwbodyexe_es.txt",
        L"qiwbodycab_jp.txt",   L"qiwbodyexe_jp.txt",
    };
    // the registry script registers the plug-in: it ships with the plug-in's folder only
    const bool withPlugin = sources.GetCount() > 0;
    for (const wchar_t* file : kFixed)
        if (withPlugin || _wcsicmp(file, L"outlookxp.reg") != 0)
            files.Set(TStrW(L"[RELEASEDIR]") + file, TStrW(L"[INSTALLDIR]"));
    return RESULT_SUCCESS;
}

void CFeatureEmailEncryption::UseProductConfig()
{
    if (CProduct* product = GetProduct())
        if (CConfig* config = product->GetConfig())
            m_panel.GetConfig().SetPath(config->GetPath());
}

int CFeatureEmailEncryption::GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels)
{
    UseProductConfig();
    panels.Add(&m_panel);
    return RESULT_SUCCESS;
}

int CFeatureEmailEncryption::EncryptMessage(CUI*, IMessage* message)
{
    CUI* ui = GetUI();
    return ui ? EmailEncryption::EncryptMessage(*ui, message) : RESULT_OBJECT_NOT_INIT;
}

int CFeatureEmailEncryption::ShowMainUI()
{
    CUI ui;
    ui.CopyFrom(GetUI());
    EmailEncryption::CDlgEmailEncryptionMakeMail dialog(ui);
    (void)dialog.DoModal(nullptr);   // the dialog shows its own failures; closing it ends the page
    return RESULT_SUCCESS;
}

int CFeatureEmailEncryption::AddTrayMenuItems(CEZMenuItemArray& items)
{
    CProduct* product = GetProduct();
    const TStrW title = product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_FULL) : GetName(PRODUCT_NAME_FULL);
    if (items.AddItem(TRAY_OPEN, title, GetSmallIcon(), GetIcon(), 0) < 0)
        return RESULT_MEMORY_LOW;
    return RESULT_SUCCESS;
}

int CFeatureEmailEncryption::ExecuteTrayCommand(int command)
{
    if (command == TRAY_OPEN)
        (void)ExecuteCommand(L"");   // the feature's process reports its own failures
    return RESULT_SUCCESS;
}

int CFeatureEmailEncryption::GetShellMenuItems(const CShellSelection&, CMenuItemArray& items)
{
    if (!m_shellBitmap)
        m_shellBitmap = GetResourceProvider().LoadBitmap(L"IDB_SHELL_SENDFILE");
    CMenuItem item;
    item.m_command = COMMAND_SEND_FILE;
    item.m_text = GetText(L"IDS_SHELL_COMMAND_SEND_FILE");
    item.m_forFiles = true;
    item.m_bitmap = item.m_checkedBitmap = m_shellBitmap;
    items.Add(item);
    return RESULT_SUCCESS;
}

int CFeatureEmailEncryption::InvokeShellCommand(const CShellSelection& selection, int command)
{
    if (command != COMMAND_SEND_FILE)
        return RESULT_SUCCESS;
    TArray<TStrW> paths;
    for (const TStrW& file : selection.m_files)
        paths.Add(file);
    for (const TStrW& folder : selection.m_folders)
        paths.Add(folder);
    return SendEncryptedMail(*GetUI(), paths, L"");
}

const CBitmapResource* CFeatureEmailEncryption::GetLogoBitmap()
{
    if (m_logo.IsEmpty()) {
        std::unique_ptr<CBitmapResource> loaded =
            GetResourceProvider().LoadBitmapResource(L"BMP_LOGO_EMAILENCRYPTION");
        if (loaded)
            m_logo.SetImage(loaded->GetImage());
    }
    return &m_logo;
}

HICON CFeatureEmailEncryption::GetIcon()
{
    return GetResourceProvider().LoadIcon(kIconName);
}

HICON CFeatureEmailEncryption::GetSmallIcon()
{
    return GetResourceProvider().LoadIconSmall(kIconName);
}

int CFeatureEmailEncryption::GetIdentifiers(TArray<TStrW>& names)
{
    names.Add(TStrW(L"Feature") + GetID());
    return RESULT_SUCCESS;
}

int CFeatureEmailEncryption::OnInit()
{
    UseProductConfig();
    return RESULT_SUCCESS;
}

} // namespace Velmorak
