// The General page: what it shows, what OK writes, and the reset of the don't-show answers.
#include "product/config/ConfigPanelGeneral.h"
#include "core/base/Result.h"
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/resources/Language.h"
#include "core/resources/StringTable.h"
#include "core/system/Library.h"
#include "product/framework/Autostart.h"

namespace Velmorak {

namespace {

const wchar_t kUpdateKey[] = L"Update";
const wchar_t kShellExtensionKey[] = L"EnableShellExtension";
// The capability that the features answer when they live in the Explorer shell extension.
constexpr int CAPABILITY_SHELL_EXTENSION = 2;

bool FileExists(const wchar_t* path)
{
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

bool IsShellExtensionEnabled(CConfig& config)
{
    return config.ReadBool(HKEY_CURRENT_USER, kShellExtensionKey, L"Enable");
}

void SetShellExtensionEnabled(CConfig& config, bool enabled)
{
    config.WriteDWORD(HKEY_CURRENT_USER, kShellExtensionKey, L"Enable", enabled ? 1 : 0);
}

bool IsUpdateCheckDisabled(CConfig& config)
{
    return config.ReadDWORD(HKEY_CURRENT_USER, kUpdateKey, L"Disable") != 0;
}

void SetUpdateCheckDisabled(CConfig& config, bool disabled)
{
    config.WriteDWORD(HKEY_CURRENT_USER, kUpdateKey, L"Disable", disabled ? 1 : 0);
}

int ResetDontShowDialogs(CConfig& config)
{
    return DeleteConfigKeyTree(HKEY_CURRENT_USER, config.GetKeyPath(L"DontShowDialogs"));
}

CConfigPanelGeneral::CConfigPanelGeneral()
{
    m_languageNames.SetTag(L"DE", L"Deutsch");
    m_languageNames.SetTag(L"EN", L"English");
    m_languageNames.SetTag(L"FR", L"Fran\u00e7ais");
    m_languageNames.SetTag(L"PL", L"Polski");
    m_languageNames.SetTag(L"JP", L"\u65e5\u672c\u8a9e");
}

CProduct* CConfigPanelGeneral::GetProduct()
{
    CUI* ui = GetConfigForm() ? GetConfigForm()->GetUI() : nullptr;
    return ui ? ui->GetProductObject() : nullptr;
}

void CConfigPanelGeneral::GetName(TStrW& name)
{
    name = LoadStringTableText(L"IDS_DLG_CONFIG_NAME");
}

HICON CConfigPanelGeneral::GetIcon()
{
    return GetConfigForm()->GetUI()->LoadIconFromResources(L"IDI_CONFIG_XP");
}

HICON CConfigPanelGeneral::GetSmallIcon()
{
    return GetConfigForm()->GetUI()->LoadSmallIconFromResources(L"IDI_CONFIG_XP");
}

TStrW CConfigPanelGeneral::GetShellExtensionPath()
{
    wchar_t module[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
    while (length > 0 && module[length - 1] != L'\\' && module[length - 1] != L'/')
        --length;
    module[length] = 0;
    CProduct* product = GetProduct();
    TStrW path(module);
    if (product)
        path += product->GetID();
    path += L"se.dll";
    return path;
}

bool CConfigPanelGeneral::ShowsUpdateCheck()
{
    CProduct* product = GetProduct();
    return product && product->IsUpdateAllowed() && GetStringTable().HasString(L"IDS_DLG_CONFIG_DISABLE_UPDATE_CHECKBOX");
}

void CConfigPanelGeneral::OfferedLanguages(TArray<TStrW>& languages)
{
    TArray<TStrW> listed;
    languages.RemoveAll();
    if (CProduct* product = GetProduct())
        (void)product->GetLanguages(listed); // none listed: nothing to choose
    // a language without texts of its own would show the English ones under its name
    for (const TStrW& id : listed)
        if (GetStringTable().HasTablesOf(id))
            languages.Add(id);
}

void CConfigPanelGeneral::CreateControls()
{
    CProduct* product = GetProduct();
    if (!product)
        return;
    CConfig& config = *product->GetConfig();
    AddSeparator(-1, LoadStringTableText(L"IDS_DLG_CONFIG_DONTSHOW_CAPTION"));
    AddImage(-1, GetIcon());
    AddLabel(-1, LoadStringTableText(L"IDS_DLG_CONFIG_DONTSHOW_TEXT"));
    m_resetButton = AllocateControlId();
    AddPushButton(m_resetButton, LoadStringTableText(L"IDS_DLG_CONFIG_DONTSHOW_BUTTON"), 0);
    AddHandler(m_resetButton, &CConfigPanelGeneral::OnResetDontShow, 0);
    AdvanceLayout(10);

    TArray<TStrW> languages;
    OfferedLanguages(languages);
    if (languages.GetCount() >= 2 && GetStringTable().HasString(L"IDS_CONFIG_LANGUAGE_SETTINGS")) {
        AddSeparator(-1, LoadStringTableText(L"IDS_CONFIG_LANGUAGE_SETTINGS"));
        AdvanceLayout(10);
        AddLabel(LABEL_LANGUAGE, LoadStringTableText(L"IDS_CONFIG_LANGUAGE"));
        TArray<TStrW> names;
        // the choice stored last, which a restart makes current
        TStrW chosen = config.m_language.ReadEffective();
        TStrW selected;
        for (const TStrW& id : languages) {
            names.Add(GetLanguageName(id));
            if (_wcsicmp(id, chosen) == 0)
                selected = names[names.GetCount() - 1];
        }
        AddComboBox(LIST_LANGUAGE, selected, &names, CBS_DROPDOWNLIST);
        AdvanceLayout(10);
    }

    AddSeparator(-1, LoadStringTableText(L"IDS_DLG_CONFIG_START_CAPTION"));
    AdvanceLayout(10);
    AddCheckBox(BOX_AUTOSTART, LoadStringTableText(L"IDS_DLG_CONFIG_START_BOOTUP_CHECKBOX"),
                RegistryValueExists(HKEY_CURRENT_USER, kRunKey, product->GetID()));
    if (ShowsUpdateCheck())
        AddCheckBox(BOX_UPDATE_CHECK, LoadStringTableText(L"IDS_DLG_CONFIG_DISABLE_UPDATE_CHECKBOX"),
                    !IsUpdateCheckDisabled(config));
    if (FileExists(GetShellExtensionPath()))
        AddCheckBox(BOX_SHELL_EXTENSION, LoadStringTableText(L"IDS_ENABLE_SHELL_EXTENSION"),
                    IsShellExtensionEnabled(config));
}

void CConfigPanelGeneral::OnResetDontShow()
{
    CUI* ui = GetConfigForm()->GetUI();
    CProduct* product = GetProduct();
    if (!product || ui->AskYesNo(ui->LoadString(L"IDS_ASK_RESETDONTSHOWOPTION"), 1, nullptr, 0) != 1)
        return;
    (void)ResetDontShowDialogs(*product->GetConfig()); // a key that is not there is reset already
    (void)ui->ShowInformation(ui->LoadString(L"IDS_MSG_RESETDONTSHOWOPTION"), nullptr, 0); // information only
}

void CConfigPanelGeneral::Apply()
{
    CProduct* product = GetProduct();
    if (!product)
        return;
    CConfig& config = *product->GetConfig();
    CUI* ui = GetConfigForm()->GetUI();
    (void)SetRunEntry(product->GetID(), GetCheck(BOX_AUTOSTART) != 0, false); // a failed write keeps the old entry

    if (ShowsUpdateCheck())
        SetUpdateCheckDisabled(config, GetCheck(BOX_UPDATE_CHECK) == 0);

    TStrW library = GetShellExtensionPath();
    bool wanted = GetCheck(BOX_SHELL_EXTENSION) != 0;
    if (FileExists(library) && wanted != IsShellExtensionEnabled(config)) {
        // Explorer sees the extension only through its registration: the setting follows the
        // registration's outcome, so that it never claims an extension Explorer does not have
        int result = RESULT_SUCCESS;
        if (product->HasFeatureCapability(CAPABILITY_SHELL_EXTENSION))
            result = wanted ? RegisterServerDll(library) : UnregisterServerDll(library);
        if (result == RESULT_SUCCESS)
            SetShellExtensionEnabled(config, wanted);
        else
            ui->ErrorDlg(ui->LoadString(L"IDS_ENABLE_SHELL_EXTENSION"), result);
    }

    TArray<TStrW> languages;
    OfferedLanguages(languages);
    int selected = HasControl(LIST_LANGUAGE) ? GetSelectedIndex(LIST_LANGUAGE) : -1;
    if (languages.GetCount() > 1 && selected >= 0 && selected < int(languages.GetCount()) &&
        _wcsicmp(languages[selected], config.m_language.ReadEffective()) != 0) {
        config.m_language.WriteUser(languages[selected]);
        // back to the language the program shows needs no restart
        if (_wcsicmp(languages[selected], GetCurrentLanguage()) != 0)
            SetNeedRestart(1);
    }
    TConfigPanel<CConfigPanelGeneral>::Apply();
}

} // namespace Velmorak
