// The distribution channel and the process's one channel object.
#include "product/channel/Channel.h"
#include "core/base/Result.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/StringTable.h"
#include "product/description/DescriptionText.h"
#include "product/framework/Product.h"
#include <cwchar>

namespace Velmorak {

namespace {

CChannelXML* s_channel = nullptr;

const wchar_t kChannelPrefix[] = L"CHANNEL_";

} // namespace

CChannelXML::CChannelXML() : m_ui(nullptr), m_product(nullptr)
{
    s_channel = this;
}

CChannelXML::~CChannelXML()
{
    if (s_channel == this)
        s_channel = nullptr;
}

TStrW MakeChannelDescriptionName(const wchar_t* name)
{
    TStrW text(name ? name : L"");
    if (wcsncmp(text, kChannelPrefix, wcslen(kChannelPrefix)) == 0)
        return text;
    text.MakeUpper();
    return TStrW(kChannelPrefix) + text;
}

int CChannelXML::Load(CZipResources& resources, const wchar_t* name)
{
    // "-channel" names a channel among those the program ships, never a file of the user's
    if (!IsDescriptionName(name))
        return RESULT_ERROR;
    TStrW text = LoadDescriptionText(resources, L"XMLCHANNEL", MakeChannelDescriptionName(name), L"qyc",
                                     DESCRIPTION_SCRAMBLED);
    return m_description.Load(text, L"/productframework/channel");
}

TStrW CChannelXML::GetID()
{
    const wchar_t* id = GetXmlAttribute(m_description.GetRoot(), L"name");
    return TStrW(id ? id : L"");
}

void CChannelXML::SetProduct(CProduct* product)
{
    m_product = product;
    if (!m_ui && product)
        m_ui = product->GetUI();
}

int CChannelXML::GetUrlParameters(CTagMap& parameters)
{
    parameters.SetTag(L"channel", GetID().ToLower());
    CTagMap own;
    XML::xml_node list = m_description.FindElement(L"VelmorakUrlParams");
    for (uint32_t i = 0; !list.IsEmpty() && i < list.GetChildCount(); ++i) {
        XML::xml_node child = list.GetChild(int32_t(i));
        if (child.GetType() != XML::node_element || wcscmp(child.GetName(), L"UrlParam") != 0)
            continue;
        const wchar_t* key = GetXmlAttribute(child, L"key");
        const wchar_t* value = GetXmlAttribute(child, L"value");
        own.SetTag(key ? key : L"", value ? value : L"");
    }
    parameters.SetTags(own);
    return RESULT_SUCCESS;
}

TStrW CChannelXML::GetText(const wchar_t* id)
{
    return LoadStringTableText(id);
}

int CChannelXML::HasText(const wchar_t* id)
{
    return GetStringTable().HasString(id);
}

CChannelXML* GetChannelObject()
{
    if (s_channel) {
        s_channel->AddRef();
        return s_channel;
    }
    return new CChannelXML();
}

CChannel* CreateChannel(CZipResources& resources, const wchar_t* name)
{
    CChannelXML* channel = GetChannelObject();
    if (channel->Load(resources, name) != RESULT_SUCCESS) {
        channel->ReleaseLast();
        return nullptr;
    }
    return channel;
}

} // namespace Velmorak
