// Velmorak::CChannel: the distribution channel, the variant of the product a distributor ships.
// It supplies the update default and adds its parameters to every web address of the product.
// Its description is res/XMLCHANNEL/CHANNEL_<NAME>.qyc, root "/productframework/channel".
#pragma once
#include "product/description/XmlConfig.h"
#include "product/framework/CoreObject.h"

namespace Velmorak {

class CProduct;
class CTagMap;
class CUI;
class CZipResources;

class CChannel : public IProductFrameworkCoreObject {
public:
    // Remembers the product and, when it has none yet, the product's UI service.
    virtual void SetProduct(CProduct* product) = 0;
    virtual CProduct* GetProduct() = 0;
    // The flag "AllowUpdate"; false when absent.
    virtual bool AllowUpdate() = 0;
    // Sets "channel" to the lower-cased id, then the "UrlParam" pairs of "VelmorakUrlParams".
    [[nodiscard]] virtual int GetUrlParameters(CTagMap& parameters) = 0;
    [[nodiscard]] virtual int OnInstall() = 0;
    [[nodiscard]] virtual int OnUninstall() = 0;
    // The string-table text of the id; the id when the table has none.
    virtual TStrW GetText(const wchar_t* id) = 0;
    // 1 when the table holds the id, 0 when not, RESULT_OBJECT_NOT_INIT without tables.
    [[nodiscard]] virtual int HasText(const wchar_t* id) = 0;
};

class CChannelXML : public TReferenceImpl<CChannel> {
public:
    CChannelXML();
    ~CChannelXML() override;

    // Reads CHANNEL_<name> (the name upper-cased and prefixed unless it starts with
    // "CHANNEL_"). 0, or RESULT_ERROR when there is no such description, it has no channel
    // element, or the name is no plain name.
    [[nodiscard]] int Load(CZipResources& resources, const wchar_t* name);

    [[nodiscard]] int GetInterfaceVersion() override { return 64; }
    // The "name" of the channel element; empty when absent.
    TStrW GetID() override;
    bool ReleaseLast() override { return Release() == 0; }
    [[nodiscard]] int GetMergeModules(TArray<TStrW>&) override { return 0; }
    void SetProduct(CProduct* product) override;
    CProduct* GetProduct() override { return m_product; }
    bool AllowUpdate() override { return m_description.GetBool(L"AllowUpdate", false); }
    [[nodiscard]] int GetUrlParameters(CTagMap& parameters) override;
    [[nodiscard]] int OnInstall() override { return 0; }
    [[nodiscard]] int OnUninstall() override { return 0; }
    TStrW GetText(const wchar_t* id) override;
    [[nodiscard]] int HasText(const wchar_t* id) override;

    const CXMLConfig& GetDescription() const { return m_description; }

private:
    CUI* m_ui;
    CXMLConfig m_description;
    CProduct* m_product;
};

// The full description name of a channel name: names that start with "CHANNEL_" (case
// included) stay, others are upper-cased behind "CHANNEL_".
TStrW MakeChannelDescriptionName(const wchar_t* name);
// The process's channel object: created with one reference on the first call, else the same
// object with one more reference.
CChannelXML* GetChannelObject();
// The process's channel object loaded with the name; null (and the reference given back) when
// it cannot be loaded.
CChannel* CreateChannel(CZipResources& resources, const wchar_t* name);

} // namespace Velmorak
