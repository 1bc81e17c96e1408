// The product's features and channel: factories, creation, the collections that span all
// features, installer GUIDs, the channel choice and web addresses.
#include "core/base/Result.h"
#include "core/placeholders/TagMap.h"
#include "core/placeholders/UrlQuery.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/Language.h"
#include "core/resources/StringTable.h"
#include "core/resources/ZipResources.h"
#include "product/channel/Channel.h"
#include "product/feature/Feature.h"
#include "product/feature/HelpTopic.h"
#include "product/framework/ProductGuid.h"
#include "product/framework/XMLProduct.h"
#include <cwchar>

namespace Velmorak {

void CXMLProduct::RegisterFeatureFactory(const wchar_t* id, FeatureFactory factory)
{
    // the first registration of a name stays
    for (CFactory& entry : m_factories)
        if (entry.id.Compare(id) == 0)
            return;
    CFactory entry;
    entry.id = id;
    entry.create = factory;
    m_factories.Add(entry);
}

CFeature* CXMLProduct::FindCreated(const wchar_t* id)
{
    for (CFeature* feature : m_features)
        if (feature->GetID().Compare(id) == 0)
            return feature;
    return nullptr;
}

CFeature* CXMLProduct::FindFeatureObject(const wchar_t* id)
{
    if (CFeature* feature = FindCreated(id))
        return feature;
    for (const CFactory& entry : m_factories) {
        if (entry.id.Compare(id) != 0 || !entry.create)
            continue;
        CFeature* feature = entry.create();
        if (!feature)
            return nullptr;
        feature->SetProduct(this);
        m_features.Add(feature);
        // a feature found while the program runs is ready for use; install and export runs
        // only ask what it is
        if (m_runMode != RUNMODE_NONE && m_runMode != RUNMODE_EXPORT && InitFeature(feature) != RESULT_SUCCESS)
            return nullptr;
        return feature;
    }
    return nullptr;
}

IFeatureHost* CXMLProduct::FindFeature(const wchar_t* id)
{
    return FindFeatureObject(id);
}

bool CXMLProduct::HasFeatureID(const wchar_t* id)
{
    TArray<TStrW> ids;
    (void)GetFeatureIDs(ids);  // always 0
    for (const TStrW& listed : ids)
        if (listed.Compare(id) == 0)
            return true;
    return false;
}

int CXMLProduct::InstantiateFeatures()
{
    TArray<TStrW> ids;
    (void)GetFeatureIDs(ids);  // always 0
    int result = RESULT_SUCCESS;
    for (const TStrW& id : ids)
        if (!FindFeatureObject(id) && result == RESULT_SUCCESS)
            result = RESULT_FEATURE_NOTFOUND;
    return result;
}

int CXMLProduct::InitFeature(CFeature* feature)
{
    if (!feature)
        return RESULT_PARAMETER_INVALID;
    if (feature->GetState() == 1)
        return RESULT_SUCCESS;
    // creating a feature while the program runs initialises it, and the agent's run then
    // initialises all: a failed one is tried once, and reported once
    for (const CInitFailure& failure : m_initFailures)
        if (failure.feature == feature)
            return failure.result;
    DWORD start = GetTickCount();
    int result = feature->Init();
    if (result != RESULT_SUCCESS) {
        m_initFailures.Add(CInitFailure{feature, result});
        if (result != RESULT_EXPECTED_ERROR)
            ShowInternalMessage(L"Could not initialize Feature '%s'", feature->GetID().GetBuffer());
        return result;
    }
    // the gated settings answer only with Debug set
    if (GetDeveloperConfig().IsShowInitTimes())
        ShowInternalMessage(L"'%s' initialized in %lums", feature->GetID().GetBuffer(),
                            static_cast<unsigned long>(GetTickCount() - start));
    return RESULT_SUCCESS;
}

int CXMLProduct::InitializeFeatures()
{
    int result = RESULT_SUCCESS;
    TArray<CFeature*, CFeature*> features(m_features);
    for (CFeature* feature : features) {
        int initialised = InitFeature(feature);
        if (initialised != RESULT_SUCCESS && result == RESULT_SUCCESS)
            result = initialised;
    }
    return result;
}

void CXMLProduct::EnsureFeatures()
{
    // a listed feature without factory is left out of the lists, as it is of the program
    (void)InstantiateFeatures();
    if (m_runMode != RUNMODE_NONE && m_runMode != RUNMODE_EXPORT)
        (void)InitializeFeatures();  // a feature that failed is reported and still listed
}

int CXMLProduct::GetFeatureList(TArray<CFeature*, CFeature*>& features)
{
    EnsureFeatures();
    for (CFeature* feature : m_features)
        features.Add(feature);
    return RESULT_SUCCESS;
}

int CXMLProduct::HasFeatureCapability(int kind)
{
    EnsureFeatures();
    for (CFeature* feature : m_features)
        if (feature->HasCapability(kind))
            return 1;
    return 0;
}

int CXMLProduct::GetMergeModules(TArray<TStrW>& modules)
{
    if (CChannel* channel = GetChannel())
        if (int result = channel->GetMergeModules(modules))
            return result;
    for (CFeature* feature : m_features)
        if (int result = feature->GetMergeModules(modules))
            return result;
    return RESULT_SUCCESS;
}

int CXMLProduct::GetHelpTopics(CHelpTopic& root, TArray<TStrW>& files)
{
    for (CFeature* feature : m_features) {
        CHelpTopic topic(L"", GetFeatureTitleOf(feature, PRODUCT_NAME_FULL));
        TArray<TStrW> texts;
        if (feature->GetHelpTopics(topic, texts) != RESULT_SUCCESS)
            continue;
        if (topic.GetId().IsEmpty() && topic.GetChildCount() > 0)
            topic.SetId(topic.GetChild(0).GetId());
        topic.SetOwner(feature);
        (void)root.AddChild(topic); // the index is not needed
        files.Append(texts);
    }
    return RESULT_SUCCESS;
}

int CXMLProduct::GetDesktopShortcuts(TArray<CShortcutRecord>& records)
{
    EnsureFeatures();
    for (CFeature* feature : m_features) {
        TArray<CShortcutRecord> own;
        (void)feature->GetDesktopShortcuts(own);  // a feature without shortcuts adds none
        records.Append(own);
    }
    return RESULT_SUCCESS;
}

int CXMLProduct::GetStartMenuShortcuts(TArray<CShortcutRecord>& records)
{
    EnsureFeatures();
    for (CFeature* feature : m_features) {
        TArray<CShortcutRecord> own;
        (void)feature->GetStartMenuShortcuts(own);  // as above
        records.Append(own);
    }
    return RESULT_SUCCESS;
}

int CXMLProduct::GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources)
{
    EnsureFeatures();
    for (CFeature* feature : m_features) {
        TArray<TStrW> ownTargets, ownSources;
        (void)feature->GetAdditionalFiles(ownTargets, ownSources);  // as above
        targets.Append(ownTargets);
        sources.Append(ownSources);
    }
    return RESULT_SUCCESS;
}

int CXMLProduct::GetFeatureGuid(int kind, TArray<GUID>& guids)
{
    if (kind != 0) {
        guids.Add(CreateGuidFromName(GetID(), kind, 0));
        return RESULT_SUCCESS;
    }
    EnsureFeatures();
    for (CFeature* feature : m_features)
        if (feature->HasCapability(FEATURE_CAPABILITY_BROWSER_PLUGIN))
            guids.Add(feature->GetGuid(0));
    return RESULT_SUCCESS;
}

TStrW CXMLProduct::GetFeatureTitleOf(CFeature* feature, int kind)
{
    if (!feature)
        return TStrW();
    if (kind == PRODUCT_NAME_MAINWINDOW && feature->GetID().Compare(GetMainFeatureID()) == 0)
        return GetVerboseName(VERSIONLEVEL_MAJOR);
    return feature->GetName(kind);
}

TStrW CXMLProduct::GetFeatureTitle(const wchar_t* id, int kind)
{
    return GetFeatureTitleOf(FindFeatureObject(id), kind);
}

int CXMLProduct::CheckFeatureListed(CFeature* feature)
{
    return feature && HasFeatureID(feature->GetID()) ? RESULT_SUCCESS : RESULT_ERROR;
}

CChannel* CXMLProduct::GetChannel()
{
    if (!m_channel)
        (void)LoadChannel();  // null tells the caller
    return m_channel;
}

int CXMLProduct::LoadChannel()
{
    if (m_channel)
        return RESULT_SUCCESS;
    TArray<TStrW> carried;
    ListResourceNames(m_resources, L"XMLCHANNEL", carried);
    TStrW name;
    if (carried.GetCount() == 1) {
        name = carried[0];
    } else {
        name = GetDeveloperConfig().GetChannel().ToLower();
        if (name.IsEmpty())
            name = m_channelSwitch;
        if (name.IsEmpty())
            name = L"default";
    }
    CChannel* channel = CreateChannel(m_resources, name);
    if (!channel) {
        ShowInternalMessage(L"Could not find channel '%s'.", name.GetBuffer());
        return RESULT_CHANNEL_NOTFOUND;
    }
    m_channel = channel;
    channel->SetProduct(this);
    return RESULT_SUCCESS;
}

int CXMLProduct::CheckChannelLoaded()
{
    if (GetChannel())
        return RESULT_SUCCESS;
    // an information box has only OK: its answer changes nothing
    (void)GetUI()->ShowInformation(LoadStringTableText(L"IDS_ERR_CHANNEL_DLL_LOAD_FAILED"), L"", 0);
    return RESULT_CHANNEL_NOTFOUND;
}

TStrW CXMLProduct::GetWebUrl(const wchar_t* area)
{
    CTagMap parameters;
    parameters.SetTag(L"area", area ? area : L"");
    parameters.SetTag(L"product", GetStringProperty(L"strWebsiteID", GetID()));
    parameters.SetTag(L"language", GetCurrentLanguage());
    parameters.SetTag(L"version", FormatVersion(VERSIONLEVEL_DEFAULT));
    CTagMap channelParameters;
    if (CChannel* channel = GetChannel())
        (void)channel->GetUrlParameters(channelParameters);  // always 0
    parameters.SetTags(channelParameters);
    return AppendUrlParameters(TStrW(L"http://") + GetWebHost(), parameters);
}

} // namespace Velmorak
