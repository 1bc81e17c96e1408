// The setup description writer and the record of a help build.
#include "product/admin/SetupDescription.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/IniFile.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/Language.h"
#include "core/resources/StringTable.h"
#include "core/system/Guid.h"
#include "core/text/TextConversion.h"
#include "product/admin/HelpBuilder.h"
#include "product/admin/PolicyExport.h"
#include "product/channel/Channel.h"
#include "product/feature/HelpTopic.h"
#include "product/framework/ProductGuid.h"
#include "product/framework/XMLProduct.h"

namespace Velmorak {

namespace {

// The start-menu name, for which descriptions carry no attribute.
const int kNameStartMenu = 13;

TStrW Joined(const TArray<TStrW>& list)
{
    TStrW text;
    for (int i = 0; i < list.GetCount(); ++i)
        text += (i ? L"," : L"") + list[i];
    return text;
}

TStrW Decimal(int value)
{
    return TStrW().Format(L"%d", value);
}

// Whether two paths name one file as the file system compares names: without regard to case,
// '\' and '/' alike.
bool IsSameFile(const wchar_t* a, const wchar_t* b)
{
    return CompareNoCase(MakeSlashPath(a), MakeSlashPath(b)) == 0;
}

// SetTag of the map, with keys compared as file names: a file that two features list (in the
// same or another spelling) is installed once, to the later target.
void SetFileTag(CTagMap& files, const TStrW& source, const TStrW& target)
{
    for (int i = 0; i < files.GetCount(); ++i)
        if (IsSameFile(files.GetKeyAt(i), source)) {
            files.SetTag(files.GetKeyAt(i), target);
            return;
        }
    files.SetTag(source, target);
}

// The list without the later entries that name a file again: features that use the same engine
// each report its merge module, which the setup merges once.
TArray<TStrW> WithoutRepeatedFiles(const TArray<TStrW>& list)
{
    TArray<TStrW> kept;
    for (const TStrW& entry : list) {
        bool repeated = false;
        for (const TStrW& earlier : kept)
            repeated = repeated || IsSameFile(earlier, entry);
        if (!repeated)
            kept.Add(entry);
    }
    return kept;
}

// Keeps the first failure of a run of writes; every write is still tried.
class CWriteResult {
public:
    void operator<<(int result)
    {
        if (m_result == RESULT_SUCCESS)
            m_result = result;
    }
    int Get() const { return m_result; }

private:
    int m_result = RESULT_SUCCESS;
};

void WriteShortcuts(const CIniFile& ini, const wchar_t* section, const TArray<CShortcutRecord>& records,
                    CWriteResult& result)
{
    result << ini.WriteValue(section, L"Count", Decimal(records.GetCount()));
    for (int i = 0; i < records.GetCount(); ++i) {
        const CShortcutRecord& record = records[i];
        result << ini.WriteValue(section, L"Name" + Decimal(i), record.m_name);
        result << ini.WriteValue(section, L"Path" + Decimal(i), record.m_target);
        result << ini.WriteValue(section, L"Arguments" + Decimal(i), record.m_arguments);
        result << ini.WriteValue(section, L"IconPath" + Decimal(i), record.m_icon);
        result << ini.WriteValue(section, L"IconIndex" + Decimal(i), Decimal(record.m_iconIndex));
    }
}

int WriteHelpBuild(CXMLProduct& product, const CIniFile& ini)
{
    TArray<TStrW> languages;
    languages.Add(GetCurrentLanguage());
    TStrW program = GetExePath();
    TArray<TStrW> helpFiles, log;
    int built = BuildHelpFiles(product, GetParentFolder(program), languages, helpFiles, log);
    CWriteResult result;
    result << built;
    // written whatever the build gave, so that a failed build leaves its messages
    result << ini.WriteValue(L"HelpFiles", L"result", Decimal(built));
    result << ini.WriteList(L"HelpFiles", helpFiles);
    result << ini.WriteList(L"Log", log);
    return result.Get();
}

} // namespace

TStrW GetInstallerGuidText(const wchar_t* productId, int kind)
{
    return GuidToString(CreateGuidFromName(productId, kind, 0), false);
}

int GetSetupAdditionalFiles(CXMLProduct& product, CTagMap& files)
{
    TArray<TStrW> resources;
    (void)product.GetResources(resources);  // always 0
    // the names are resource sets; the archives of this build hold several sets each, so only
    // the names that have an archive of their own beside the program are files to install
    for (const TStrW& name : resources) {
        const TStrW archive = GetModuleDir() + name + L".res";
        if (IsFile(archive))
            SetFileTag(files, archive, L"[INSTALLDIR]");
    }
    TArray<TStrW> targets, sources;
    (void)product.GetAdditionalFiles(targets, sources);  // always 0
    for (int i = 0; i < sources.GetCount() && i < targets.GetCount(); ++i)
        SetFileTag(files, sources[i], targets[i]);
    int result = WritePolicyTemplatesForAllLanguages(product);
    AddPolicyTemplateFiles(product, files);
    return result;
}

int WriteSetupDescription(CXMLProduct& product, const wchar_t* iniPath)
{
    CIniFile ini(iniPath);
    if (product.IsHelpBuildRequested())
        return WriteHelpBuild(product, ini);
    CWriteResult result;
    TArray<TStrW> features, languages, modules;
    (void)product.GetFeatureIDs(features);  // always 0
    (void)product.GetLanguages(languages);  // always 0
    CTagMap files;
    result << GetSetupAdditionalFiles(product, files);
    result << product.GetMergeModules(modules);
    TArray<CShortcutRecord> desktop, startMenu;
    (void)product.GetDesktopShortcuts(desktop);     // always 0
    (void)product.GetStartMenuShortcuts(startMenu);  // always 0
    CChannel* channel = product.GetChannel();
    const TStrW id = product.GetID();
    const struct {
        const wchar_t* key;
        TStrW value;
    } values[] = {
        {L"ApplicationTitleMajorVersion", product.GetVerboseName(VERSIONLEVEL_DEFAULT)},
        {L"VERSIONLEVEL_SMART", product.GetVerboseName(VERSIONLEVEL_SMART)},
        {L"NAMESTYLE_DEFAULT", product.GetName(PRODUCT_NAME_FULL)},
        {L"NAMESTYLE_DESKTOP", product.GetName(PRODUCT_NAME_DESKTOP)},
        {L"NAMESTYLE_SETUP", product.GetName(PRODUCT_NAME_SETUP)},
        {L"NAMESTYLE_STARTMENU", product.GetName(kNameStartMenu)},
        {L"ID", id},
        {L"ChannelID", channel ? channel->GetID() : TStrW()},
        {L"ConfigurationPath", product.GetConfigurationPath()},
        {L"Version", product.FormatVersion(VERSIONLEVEL_BUILD)},
        {L"WorkingDirectory", product.GetWorkingDirectory()},
        {L"Features", Joined(features)},
        {L"MainFeature", product.GetMainFeatureID()},
        {L"Languages", Joined(languages)},
        {L"CLSIDTYPE_INSTALLER_PRODUCT", GetInstallerGuidText(id, 16)},
        {L"CLSIDTYPE_INSTALLER_UPGRADE", GetInstallerGuidText(id, 17)},
        {L"CLSIDTYPE_INSTALLER_COMPONENT", GetInstallerGuidText(id, 18)},
        {L"CLSIDTYPE_INSTALLER_FEATURE", GetInstallerGuidText(id, 19)},
        {L"CLSIDTYPE_INSTALLER_PACKAGE", GetInstallerGuidText(id, 20)},
        {L"RUNMODE_SHELLEXTENSION", Decimal(product.HasFeatureCapability(RUNMODE_SHELL_EXTENSION))},
        {L"RUNMODE_OUTLOOKPLUGIN", Decimal(product.HasFeatureCapability(RUNMODE_MAIL_OPERATIONS))},
        {L"RUNMODE_INTERNETEXPLORERPLUGIN", Decimal(product.HasFeatureCapability(RUNMODE_BROWSER_PLUGIN))},
    };
    for (const auto& value : values)
        result << ini.WriteValue(L"Product", value.key, value.value);
    result << ini.WriteList(L"MergeModules", WithoutRepeatedFiles(modules));
    result << ini.WriteMap(L"AdditionalFiles", files);
    WriteShortcuts(ini, L"DesktopShortcuts", desktop, result);
    WriteShortcuts(ini, L"StartMenuShortcuts", startMenu, result);
    result << ini.WriteValue(L"Strings", L"IDS_STARTMENU_HELP", LoadStringTableText(L"IDS_STARTMENU_HELP"));
    return result.Get();
}

} // namespace Velmorak
