// The product object: description reads, names and versions, initialisation and shutdown.
#include "product/framework/XMLProduct.h"
#include "core/base/Result.h"
#include "core/ipc/ProductStation.h"
#include "core/registry/Config.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/BitmapResource.h"
#include "core/resources/Language.h"
#include "core/resources/StringTable.h"
#include "core/resources/ZipResources.h"
#include "passwords/keydevices/KeyDeviceRelease.h"
#include "passwords/policy/PasswordPolicy.h"
#include "product/channel/Channel.h"
#include "product/description/DescriptionText.h"
#include "product/feature/Feature.h"
#include "ui/units/DialogFont.h"
#include <cwchar>
#include <cwctype>

namespace Velmorak {

namespace {

CXMLProduct* s_product = nullptr;

const wchar_t* const kNameKinds[] = {L"tiny",  L"short",      L"full", L"desktop",   L"ieptitle",
                                     L"suite", L"toolbar",    L"mainwindow", L"tail", L"shorttail",
                                     L"plain", L"info",       L"setup"};

const wchar_t* const kHelpTopicProperties[] = {
    L"HelpTopic_Index",   L"HelpTopic_Intro",   L"HelpTopic_Support",          L"HelpTopic_LicenceAgreement",
    L"HelpTopic_Credits", L"HelpTopic_SystemRequirements", L"HelpTopic_Uninstall"};

bool Contains(const TArray<TStrW>& list, const wchar_t* text)
{
    for (const TStrW& item : list)
        if (item.Compare(text) == 0)
            return true;
    return false;
}

// Runs one shutdown step; a failure (a throwing destructor of a feature's code) is remembered
// and the next steps still run.
template <class Step>
void RunStep(int& result, Step step)
{
    try {
        step();
    } catch (...) {
        if (result == RESULT_SUCCESS)
            result = RESULT_ERROR;
    }
}

} // namespace

CXMLProduct::CXMLProduct(CZipResources* resources)
    : m_resources(resources ? *resources : GetZipResources()), m_channel(nullptr), m_initialised(0),
      m_uiFont(nullptr), m_dialogFont(CreateProductDialogFont()), m_runMode(RUNMODE_NONE), m_icon(nullptr),
      m_smallIcon(nullptr), m_stationHandler(*this), m_shutDown(false)
{
    s_product = this;
}

CXMLProduct::~CXMLProduct()
{
    (void)Shutdown();  // a destructor cannot pass a failure on; every step has run
}

CXMLProduct* CXMLProduct::GetInstance()
{
    if (s_product) {
        s_product->AddRef();
        return s_product;
    }
    return new CXMLProduct();
}

CXMLProduct* CXMLProduct::GetCurrent()
{
    return s_product;
}

int CXMLProduct::Shutdown()
{
    if (m_shutDown)
        return RESULT_SUCCESS;
    m_shutDown = true;
    int result = RESULT_SUCCESS;
    // The key-device sources first: the handheld's connection manager leaves (Unadvise, Release)
    // while COM still runs, and the stick and handheld threads end before the process does.
    RunStep(result, [&] {
        if (s_product == this)
            if (KeyDeviceRelease release = KeyDeviceReleaseHook())
                release();
    });
    RunStep(result, [&] {
        CIPCStation& station = GetProductStation();
        if (m_initialised)
            (void)station.Close();  // always 0
        station.RemoveHandler(&m_stationHandler);
    });
    // The array is emptied first, so a feature that asks the product while it goes sees none.
    TArray<CFeature*, CFeature*> features(m_features);
    m_features.RemoveAll();
    m_initFailures.RemoveAll();
    for (CFeature* feature : features)
        RunStep(result, [&] { feature->ReleaseLast(); });
    RunStep(result, [&] {
        CChannel* channel = m_channel;
        m_channel = nullptr;
        if (channel)
            channel->ReleaseLast();
    });
    if (s_product == this)
        s_product = nullptr;
    // Features may still hold a policy while they go, so both go only after them.
    RunStep(result, [&] {
        m_keyDevicePolicy.reset();
        m_passwordPolicy.reset();
    });
    RunStep(result, [&] { m_config.reset(); });
    RunStep(result, [&] {
        m_factories.RemoveAll();
        m_productBitmap.reset();
        m_icon.Reset();
        m_smallIcon.Reset();
        m_trayIcon.Reset();
        m_trayMenuBitmap.Reset();
        m_dialogFont.Reset();
        m_uiFont.Reset();
        GetResourceProvider().RemoveHandler(&m_resourceHandler);
    });
    return result;
}

int CXMLProduct::LoadDescription(const wchar_t* name)
{
    TStrW text = LoadDescriptionText(m_resources, L"XMLPRODUCT", name, L"qyp", DESCRIPTION_SCRAMBLED);
    return m_description.Load(text, L"/productframework/product");
}

TStrW CXMLProduct::GetID()
{
    const wchar_t* id = GetXmlAttribute(m_description.GetRoot(), L"name");
    return TStrW(id ? id : L"");
}

IIPCStation* CXMLProduct::GetUIFramework()
{
    return &GetProductStation();
}

CIPCStation* CXMLProduct::GetStation()
{
    return &GetProductStation();
}

TStrW CXMLProduct::GetNameAttribute()
{
    TStrW value = m_description.GetValue(L"Name", L"");
    return LoadStringTableText(value);
}

TStrW CXMLProduct::GetName(int kind)
{
    XML::xml_node name = m_description.FindElement(L"Name");
    if (kind >= 0 && kind < int(sizeof(kNameKinds) / sizeof(kNameKinds[0])) && !name.IsEmpty()) {
        if (const wchar_t* text = GetXmlAttribute(name, kNameKinds[kind]))
            return LoadStringTableText(text);
    }
    switch (kind) {
    case PRODUCT_NAME_DESKTOP:
    case PRODUCT_NAME_INFO:
    case 13:
        return GetVerboseName(VERSIONLEVEL_MAJOR);
    case PRODUCT_NAME_TAIL:
    case PRODUCT_NAME_SHORTTAIL:
        return TStrW(L"");  // this product has no name tails
    case PRODUCT_NAME_SETUP:
        return GetVerboseName(VERSIONLEVEL_MAJOR) + L" (" + FormatVersion(VERSIONLEVEL_SMART) + L")";
    default:
        // the short name and the full name add nothing to the plain name in this product
        return GetNameAttribute();
    }
}

int CXMLProduct::GetVersion(int& major, int& minor, int& fix, int& build)
{
    major = 8;
    minor = 0;
    fix = 8;
    build = 1391;
    XML::xml_node version = m_description.FindElement(L"Version");
    if (version.IsEmpty())
        return RESULT_SUCCESS;
    if (const wchar_t* text = GetXmlAttribute(version, L"major"))
        major = ParseDescriptionNumber(text);
    if (const wchar_t* text = GetXmlAttribute(version, L"minor"))
        minor = ParseDescriptionNumber(text);
    if (const wchar_t* text = GetXmlAttribute(version, L"fix"))
        fix = ParseDescriptionNumber(text);
    return RESULT_SUCCESS;
}

TStrW CXMLProduct::FormatVersion(int level)
{
    int major = 0, minor = 0, fix = 0, build = 0;
    (void)GetVersion(major, minor, fix, build);  // always 0
    if (level == VERSIONLEVEL_SMART)
        level = fix != 0 ? VERSIONLEVEL_DEFAULT : VERSIONLEVEL_MINOR;
    switch (level) {
    case VERSIONLEVEL_MAJOR:
        return TStrW().Format(L"%i", major);
    case VERSIONLEVEL_MINOR:
        return TStrW().Format(L"%i.%i", major, minor);
    case VERSIONLEVEL_DEFAULT:
        return TStrW().Format(L"%i.%i.%i", major, minor, fix);
    case VERSIONLEVEL_BUILD:
        return TStrW().Format(L"%i.%i.%i.%i", major, minor, fix, build);
    default:
        return TStrW(L"");
    }
}

TStrW CXMLProduct::GetVerboseName(int level)
{
    TStrW name = GetNameAttribute();
    if (level == VERSIONLEVEL_MAJOR) {
        TStrW title = GetMajorVersionTitle();
        if (!title.IsEmpty())
            name += L" " + title;
    } else if (level != VERSIONLEVEL_NONE) {
        name += L" " + FormatVersion(level);
    }
    if (IsBeta())
        name += TStrW().Format(L" Beta %i", GetBetaVersion());
    return name;
}

bool CXMLProduct::IsBeta()
{
    XML::xml_node version = m_description.FindElement(L"Version");
    return !version.IsEmpty() && GetXmlAttribute(version, L"beta") != nullptr;
}

int CXMLProduct::GetBetaVersion()
{
    XML::xml_node version = m_description.FindElement(L"Version");
    return version.IsEmpty() ? 0 : ParseDescriptionNumber(GetXmlAttribute(version, L"beta"));
}

TStrW CXMLProduct::GetPoliciesConfigurationPath()
{
    return m_description.GetValue(L"PoliciesConfigurationPath", L"");
}

int CXMLProduct::GetPredecessorIDs(TArray<TStrW>& ids)
{
    m_description.GetList(L"PredecessorIDs", L"Predecessor", ids);
    return RESULT_SUCCESS;
}

int CXMLProduct::GetPredecessorConfigPath(const wchar_t* id, TStrW& path)
{
    path.Empty();
    XML::xml_node list = m_description.FindElement(L"PredecessorIDs");
    for (uint32_t i = 0; id && !list.IsEmpty() && i < list.GetChildCount(); ++i) {
        XML::xml_node child = list.GetChild(int32_t(i));
        const wchar_t* value = GetXmlAttribute(child, L"value");
        if (child.GetType() != XML::node_element || !value || wcscmp(value, id) != 0)
            continue;
        const wchar_t* configPath = GetXmlAttribute(child, L"configpath");
        path = configPath ? configPath : L"";
        return RESULT_SUCCESS;
    }
    return RESULT_ERROR;
}

int CXMLProduct::GetFeatureIDs(TArray<TStrW>& ids)
{
    m_description.GetList(L"FeatureIDs", L"Feature", ids);
    return RESULT_SUCCESS;
}

int CXMLProduct::GetLanguages(TArray<TStrW>& languages)
{
    m_description.GetList(L"Languages", L"Language", languages);
    return RESULT_SUCCESS;
}

int CXMLProduct::GetResources(TArray<TStrW>& names)
{
    m_description.GetList(L"Resources", L"Resource", names);
    for (CFeature* feature : m_features)
        (void)feature->GetIdentifiers(names);  // appends its names; nothing to report
    names.Add(TStrW(L"VelmorakUI"));
    names.Add(GetID());
    return RESULT_SUCCESS;
}

TStrW CXMLProduct::GetStringProperty(const wchar_t* name, const wchar_t* defaultValue)
{
    XML::xml_node properties = m_description.FindElement(L"Properties");
    if (!properties.IsEmpty()) {
        TStrW value = m_description.GetValue(name, defaultValue, properties);
        if (value.Compare(defaultValue ? defaultValue : L"") != 0)
            return value;
    }
    return m_properties.GetString(name, defaultValue);
}

int CXMLProduct::GetNumberProperty(const wchar_t* name, int defaultValue)
{
    XML::xml_node properties = m_description.FindElement(L"Properties");
    if (!properties.IsEmpty()) {
        int value = m_description.GetInt(name, defaultValue, properties);
        if (value != defaultValue)
            return value;
    }
    return int(m_properties.GetDWORD(name, uint32_t(defaultValue)));
}

void CXMLProduct::GetPropertyNames(TArray<TStrW>& names)
{
    m_properties.GetPropertyNames(names);
    XML::xml_node properties = m_description.FindElement(L"Properties");
    for (uint32_t i = 0; !properties.IsEmpty() && i < properties.GetChildCount(); ++i) {
        XML::xml_node child = properties.GetChild(int32_t(i));
        if (child.GetType() == XML::node_element && child.GetName() && !Contains(names, child.GetName()))
            names.Add(TStrW(child.GetName()));
    }
}

int CXMLProduct::RefreshTrayIcon()
{
    GetStation()->BroadcastRefresh();
    return RESULT_SUCCESS;
}

TStrW CXMLProduct::GetMainWindowTitle(CFeature* feature)
{
    if (!feature && !m_featuresToStart.IsEmpty())
        feature = m_featuresToStart[0];
    return feature ? feature->GetName(PRODUCT_NAME_MAINWINDOW) : TStrW();
}

int CXMLProduct::NotifyFeatureStarted(IFeatureRunNotification* target, int value)
{
    if (target)
        (void)target->OnFeatureStarted(value);   // the start's answer is not passed on
    return RESULT_SUCCESS;
}

int CXMLProduct::NotifyFeatureStopped(IFeatureRunNotification* target, int value)
{
    return target ? target->OnFeatureStopped(value) : RESULT_PARAMETER_INVALID;
}

int CXMLProduct::LoadCreditsHelpTopicFlag()
{
    int stored = GetNumberProperty(L"HelpTopic_Credits", 0);
    m_properties.SetDWORD(L"HelpTopic_Credits", m_description.GetBool(L"HelpTopicCredits", stored != 0) ? 1 : 0);
    return RESULT_SUCCESS;
}

int CXMLProduct::GetKeyDeviceFeatureIDs(TArray<TStrW>& ids)
{
    XML::xml_node list = m_description.FindElement(L"FeatureIDs");
    if (list.IsEmpty() || list.GetChildCount() == 0)
        return RESULT_ERROR;
    for (uint32_t i = 0; i < list.GetChildCount(); ++i) {
        XML::xml_node child = list.GetChild(int32_t(i));
        if (child.GetType() == XML::node_element && IsYesLike(GetXmlAttribute(child, L"supportkeydevice"))) {
            const wchar_t* value = GetXmlAttribute(child, L"value");
            ids.Add(TStrW(value ? value : L""));
        }
    }
    return RESULT_SUCCESS;
}

IPasswordPolicy* CXMLProduct::GetPasswordPolicy()
{
    if (!m_passwordPolicy) {
        m_passwordPolicy.reset(new CPasswordPolicy(GetConfig()));
        m_passwordPolicy->AddSupportedType(PASSWORD_TYPE_TEXT);
    }
    return m_passwordPolicy.get();
}

IPasswordPolicy* CXMLProduct::GetPasswordPolicyForFeature(CFeature* feature)
{
    TArray<TStrW> ids;
    (void)GetKeyDeviceFeatureIDs(ids);  // no list: no feature has key devices
    const TStrW id = feature ? feature->GetID() : TStrW();
    bool listed = false;
    for (const TStrW& keyDeviceID : ids)
        listed = listed || (!id.IsEmpty() && keyDeviceID == id);
    if (!listed)
        return GetPasswordPolicy();
    if (!m_keyDevicePolicy) {
        m_keyDevicePolicy.reset(new CPasswordPolicy(GetConfig()));
        if (GetNumberProperty(L"bEnforceKeyDevice", 0) == 0)
            m_keyDevicePolicy->AddSupportedType(PASSWORD_TYPE_TEXT);
        m_keyDevicePolicy->AddSupportedType(PASSWORD_TYPE_KEY_DEVICE);
    }
    return m_keyDevicePolicy.get();
}

TStrW CXMLProduct::GetMainFeatureID()
{
    if (!m_mainFeatureID.IsEmpty())
        return m_mainFeatureID;
    XML::xml_node list = m_description.FindElement(L"FeatureIDs");
    for (uint32_t i = 0; !list.IsEmpty() && i < list.GetChildCount(); ++i) {
        XML::xml_node child = list.GetChild(int32_t(i));
        if (child.GetType() != XML::node_element || !IsYesLike(GetXmlAttribute(child, L"main")))
            continue;
        const wchar_t* option = GetXmlAttribute(child, L"maindontshowoption");
        if (option && *option && ReadDontShowDialogs(*GetConfig(), option) != 0)
            continue;
        const wchar_t* value = GetXmlAttribute(child, L"value");
        m_mainFeatureID = value ? value : L"";
        break;
    }
    return m_mainFeatureID;
}

CConfig* CXMLProduct::GetConfig()
{
    if (!m_config)
        m_config.reset(new CConfig(GetConfigurationPath()));
    return m_config.get();
}

HICON CXMLProduct::GetProductIcon()
{
    if (!m_icon)
        m_icon.Reset(GetResourceProvider().LoadIcon(L"IDI_PRODUCT"));
    return m_icon;
}

HICON CXMLProduct::GetSystemTrayIcon()
{
    if (m_trayIcon)
        return m_trayIcon;
    TStrW name = m_description.GetValue(L"SystemTrayIcon", L"");
    if (!name.IsEmpty()) {
        m_trayIcon.Reset(GetResourceProvider().LoadIconSmall(name));
        return m_trayIcon;
    }
    TStrW mainId = GetMainFeatureID();
    CFeature* main = mainId.IsEmpty() ? nullptr : FindFeatureObject(mainId);
    m_trayIcon.Reset(main ? main->GetTrayIcon() : nullptr);
    if (!m_trayIcon)
        m_trayIcon.Reset(GetResourceProvider().LoadIconSmall(L"IDI_PRODUCT"));
    return m_trayIcon;
}

HBITMAP CXMLProduct::GetSystemTrayMenuBitmap()
{
    if (!m_trayMenuBitmap) {
        TStrW name = m_description.GetValue(L"SystemTrayMenuBitmap", L"");
        m_trayMenuBitmap.Reset(GetResourceProvider().LoadBitmap(name.IsEmpty() ? L"IDB_MENUBORDER_NEUTRAL" : name));
    }
    return m_trayMenuBitmap;
}

HICON CXMLProduct::GetProductSmallIcon()
{
    if (!m_smallIcon)
        m_smallIcon.Reset(GetResourceProvider().LoadIconSmall(L"IDI_PRODUCT"));
    return m_smallIcon;
}

void CXMLProduct::ChooseLanguage()
{
    TStrW developer = GetDeveloperConfig().GetLanguage();
    if (!developer.IsEmpty()) {
        (void)SetCurrentLanguage(developer);  // the thread locale may refuse; the code is stored
        return;
    }
    TArray<TStrW> languages;
    (void)GetLanguages(languages);  // always 0
    // without a language list the process keeps the language it has
    if (languages.IsEmpty())
        return;
    TStrW configured = m_config->m_language.ReadEffective();
    TStrW current = GetCurrentLanguage();
    const wchar_t* chosen = Contains(languages, configured) ? configured.GetBuffer()
                            : Contains(languages, current)  ? current.GetBuffer()
                                                            : languages[0].GetBuffer();
    (void)SetCurrentLanguage(chosen);  // as above
}

void CXMLProduct::FillUIContext()
{
    CUI& ui = *GetUI();
    ui.SetProduct(this);
    CUIContext& context = ui.GetContext();
    context.m_font = m_dialogFont;
    context.m_messageFont = m_uiFont;
    context.m_text = GetVerboseName(VERSIONLEVEL_MAJOR);
    if (!m_productBitmap)
        m_productBitmap = GetResourceProvider().LoadBitmapResource(L"BMP_PRODUCT");
    context.m_picture.SetImage(m_productBitmap ? m_productBitmap->GetImage() : nullptr);
    context.m_bigIcon = GetProductIcon();
    context.m_smallIcon = GetProductSmallIcon();
}

int CXMLProduct::Init(bool full)
{
    if (m_initialised)
        return RESULT_SUCCESS;
    if (full) {
        TArray<TStrW> names;
        (void)GetResources(names);  // always 0
        TStrW prefix = GetID() + L"_" + FormatVersion(VERSIONLEVEL_BUILD) + L"_";
        // an archive that cannot be shared is still read from its file
        (void)m_resources.Share(prefix, names);
    }
    m_initialised = 1;
    // A policy made before this would read the configuration that is replaced here.
    m_keyDevicePolicy.reset();
    m_passwordPolicy.reset();
    m_config.reset(new CConfig(GetConfigurationPath()));
    if (IsAdmEnabled()) {
        TStrW policies = GetPoliciesConfigurationPath();
        TStrW settings = GetConfigurationPath();
        m_config->AddRoot(HKEY_LOCAL_MACHINE, policies, CONFIG_MACHINE_POLICIES);
        m_config->AddRoot(HKEY_CURRENT_USER, policies, CONFIG_USER_POLICIES);
        m_config->AddRoot(HKEY_LOCAL_MACHINE, settings, CONFIG_MACHINE_SETTINGS);
        m_config->AddRoot(HKEY_CURRENT_USER, settings, CONFIG_USER_SETTINGS);
    }
    ChooseLanguage();
    FillUIContext();
    GetResourceProvider().AddHandler(&m_resourceHandler);
    for (const wchar_t* property : kHelpTopicProperties)
        m_properties.SetDWORD(property, 1);
    CIPCStation& station = GetProductStation();
    station.AddHandler(&m_stationHandler);
    // without a station window sends reach nobody; the product still runs
    (void)station.Create(GetID());
    return LoadCreditsHelpTopicFlag();
}

int CXMLProduct::ShowHelp(CUIHost* ui, const wchar_t* topic)
{
    if (!IsHelpAvailable())
        return RESULT_SUCCESS;
    CUI* service = ServiceFor(ui);
    TStrW full(topic ? topic : L"");
    if (wcsncmp(full, L"IDH_", 4) != 0)
        full = TStrW(L"IDH_") + full;
    // the help file opens when its dialog exists; the topic is settled here
    if (service)
        (void)service->ShowHelp(full); // the help service reports its own failures
    return RESULT_SUCCESS;
}

int CXMLProduct::ShowAbout(CUIHost* ui)
{
    (void)ServiceFor(ui)->ShowAbout();  // the about page reports nothing the caller could act on
    return RESULT_SUCCESS;
}

CUI* CXMLProduct::ServiceFor(CUIHost* ui)
{
    // a window that asks (a dialog's system menu, say) is a host but no UI service: the
    // product's own service shows what it asked for
    if (CUI* service = ui ? dynamic_cast<CUI*>(ui) : nullptr)
        return service;
    // Init fills the own service's context; a run without it still shows pages of this product
    CUI* own = GetUI();
    if (!own->GetProductObject())
        (void)own->SetProduct(this);  // the interface version it reports is not needed here
    return own;
}

int CXMLProduct::IsUpdateAllowed()
{
    CChannel* channel = GetChannel();
    return GetNumberProperty(L"bAllowUpdate", channel && channel->AllowUpdate() ? 1 : 0);
}

int CXMLProduct::ParseCommandLine(const wchar_t* name, const TArray<TStrW>& parameters)
{
    const wchar_t* first = parameters.IsEmpty() ? nullptr : parameters[0].GetBuffer();
    // the switches without parameter
    const struct { const wchar_t* name; int* flag; } flags[] = {
        {L"-install", &m_installRequest}, {L"-uninstall", &m_uninstallRequest}, {L"-agent", &m_agentRequest},
        {L"-boot", &m_agentRequest},      {L"-developer", &m_developerMode},    {L"-config", &m_configRequest},
    };
    for (const auto& entry : flags) {
        if (wcscmp(name, entry.name) == 0) {
            *entry.flag = 1;
            return RESULT_SUCCESS;
        }
    }
    if (!first)
        return RESULT_SUCCESS;
    if (wcscmp(name, L"-startfeature") == 0 || wcscmp(name, L"-feature") == 0) {
        if (CFeature* feature = FindFeatureObject(first))
            m_featuresToStart.Add(feature);
        else
            ShowInternalMessage(L"Feature '%s' not found!", first);
    } else if (wcscmp(name, L"-language") == 0) {
        (void)SetCurrentLanguage(first);  // the code is stored even when the locale is not
    } else if (wcscmp(name, L"-entry") == 0) {
        m_entry = first;
    } else if (wcscmp(name, L"-channel") == 0) {
        m_channelSwitch = parameters[0].ToLower();
    } else if (wcscmp(name, L"-info") == 0) {
        m_exportPath = first;
    } else if (wcscmp(name, L"-buildhelp") == 0) {
        m_helpBuildRequest = 1;
        m_exportPath = first;
    } else if (wcscmp(name, L"-adm") == 0) {
        m_policyTemplateRequest = 1;
        m_policyTemplatePath = first;
    }
    return RESULT_SUCCESS;
}

int CXMLProduct::Quit()
{
    if (int blocked = IsQuitBlocked())
        return blocked;
    for (CFeature* feature : m_features)
        if (int result = feature->QueryQuit())
            return result;
    for (CFeature* feature : m_features)
        if (int result = feature->OnQuit())
            return result;
    PostQuitMessage(0);
    return RESULT_SUCCESS;
}

int CXMLProduct::CStationHandler::OnQueryRunMode(IIPCStation*, HWND, uint32_t* runMode)
{
    *runMode = uint32_t(m_product.GetRunMode());
    return RESULT_SUCCESS;
}

int CXMLProduct::CStationHandler::OnQuitRequest(IIPCStation*, HWND, uint32_t*)
{
    int mode = m_product.GetRunMode();
    if (mode == RUNMODE_PROGRAM || mode == RUNMODE_RESIDENT)
        (void)m_product.Quit();  // a feature that refuses keeps the program; the peer is not told
    return RESULT_SUCCESS;
}

TStrW MakeProductDescriptionName(const wchar_t* modulePath, bool cutAfterLastDigit)
{
    TStrW name(modulePath ? modulePath : L"");
    name = name.Replace(L'\\', L'/');
    int slash = name.ReverseFind(L'/');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    int dot = name.ReverseFind(L'.');
    if (dot >= 0)
        name = name.Left(dot);
    name.MakeUpper();
    for (int i = name.GetLength() - 1; cutAfterLastDigit && i >= 0; --i) {
        if (iswdigit(name.GetBuffer()[i])) {
            name = name.Left(i + 1);
            break;
        }
    }
    return TStrW(L"PRODUCT_") + name;
}

namespace {

TStrW ModuleFileName(HMODULE module)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    return TStrW(path);
}

HMODULE ThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

} // namespace

CXMLProduct* CreateProductFromDescription(CZipResources* resources)
{
    CZipResources& archives = resources ? *resources : GetZipResources();
    TArray<TStrW> names;
    ListResourceNames(archives, L"XMLPRODUCT", names);
    TStrW name;
    for (const TStrW& candidate : {MakeProductDescriptionName(ModuleFileName(ThisModule()), true),
                                   MakeProductDescriptionName(ModuleFileName(nullptr), false)}) {
        if (Contains(names, candidate)) {
            name = candidate;
            break;
        }
    }
    CXMLProduct* product = CXMLProduct::GetCurrent();
    if (product)
        product->AddRef();
    else
        product = new CXMLProduct(&archives);
    if (product->LoadDescription(name) != RESULT_SUCCESS) {
        product->ReleaseLast();
        return nullptr;
    }
    return product;
}

} // namespace Velmorak
