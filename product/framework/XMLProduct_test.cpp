// Tests of the product description, the channel choice, web addresses and name-based GUIDs.
#include "product/framework/XMLProduct.h"
#include "core/testing/TestPaths.h"
#include "product/channel/Channel.h"
#include "product/framework/ProductGuid.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>
#include <functional>

using namespace Velmorak;

namespace {

std::wstring Text(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

} // namespace

TEST(ProductDescription, VersionTextsNamesAndProperties)
{
    CLanguageScope language(L"EN");
    const struct {
        const char* name;
        const char* body;
        std::function<TStrW(CXMLProduct&)> read;
        const wchar_t* expected;
    } rows[] = {
        {"major only, level 3", R"(<Name value="Tavrix"/><Version major="9"/>)",
         [](CXMLProduct& p) { return p.FormatVersion(VERSIONLEVEL_DEFAULT); }, L"9.0.8"},
        {"major only, level 4", R"(<Version major="9"/>)", [](CXMLProduct& p) { return p.FormatVersion(VERSIONLEVEL_BUILD); },
         L"9.0.8.1391"},
        {"major only, level 5", R"(<Version major="9"/>)", [](CXMLProduct& p) { return p.FormatVersion(VERSIONLEVEL_SMART); },
         L"9.0.8"},
        {"fix 0, level 5", R"(<Version major="9" fix="0"/>)",
         [](CXMLProduct& p) { return p.FormatVersion(VERSIONLEVEL_SMART); }, L"9.0"},
        {"level 1", R"(<Version major="9"/>)", [](CXMLProduct& p) { return p.FormatVersion(VERSIONLEVEL_MAJOR); }, L"9"},
        {"level 6", R"(<Version major="9"/>)", [](CXMLProduct& p) { return p.FormatVersion(6); }, L""},
        {"setup name from defaults", R"(<Name value="Tavrix"/>)", [](CXMLProduct& p) { return p.GetName(PRODUCT_NAME_SETUP); },
         L"Tavrix 2006 (8.0.8)"},
        {"setup name given", R"(<Name value="Tavrix" setup="Own"/>)",
         [](CXMLProduct& p) { return p.GetName(PRODUCT_NAME_SETUP); }, L"Own"},
        {"given empty kind stays empty", R"(<Name value="Tavrix" tiny=""/>)",
         [](CXMLProduct& p) { return p.GetName(PRODUCT_NAME_TINY); }, L""},
        {"desktop name", R"(<Name value="Tavrix"/>)", [](CXMLProduct& p) { return p.GetName(PRODUCT_NAME_DESKTOP); },
         L"Tavrix 2006"},
        {"kind outside the table", R"(<Name value="Tavrix"/>)", [](CXMLProduct& p) { return p.GetName(99); }, L"Tavrix"},
        {"name tail", R"(<Name value="Tavrix"/>)", [](CXMLProduct& p) { return p.GetName(PRODUCT_NAME_TAIL); }, L""},
        {"beta", R"(<Name value="Tavrix"/><Version major="9" beta="2"/>)",
         [](CXMLProduct& p) { return p.GetVerboseName(VERSIONLEVEL_DEFAULT); }, L"Tavrix 9.0.8 Beta 2"},
        {"empty beta", R"(<Name value="Tavrix"/><Version beta=""/>)",
         [](CXMLProduct& p) { return p.GetVerboseName(VERSIONLEVEL_DEFAULT); }, L"Tavrix 8.0.8 Beta 0"},
        {"level above 5 appends a blank", R"(<Name value="Tavrix"/>)", [](CXMLProduct& p) { return p.GetVerboseName(7); },
         L"Tavrix "},
        {"hexadecimal property", R"(<Properties><Hex value="0x1A"/></Properties>)",
         [](CXMLProduct& p) { return TStrW().Format(L"%i", p.GetNumberProperty(L"Hex", 0)); }, L"26"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestProductFolder folder(ProductXml("T", row.body));
        ASSERT_TRUE(folder.Written());
        CProductHolder product(folder.NewProduct());
        ASSERT_TRUE(product);
        EXPECT_EQ(Text(row.read(*product)), row.expected);
    }

    // the description's "Properties" overlay the stored ones
    CTestProductFolder properties(ProductXml("T", R"(<Properties><Same value="4"/><Own value="9"/></Properties>)"));
    CProductHolder product(properties.NewProduct());
    ASSERT_TRUE(product);
    product->GetProperties().SetDWORD(L"Same", 6);
    product->GetProperties().SetDWORD(L"Stored", 3);
    EXPECT_EQ(product->GetNumberProperty(L"Own", 0), 9);
    // a description value equal to the caller's default gives the stored property
    EXPECT_EQ(product->GetNumberProperty(L"Same", 4), 6);
    EXPECT_EQ(product->GetNumberProperty(L"Stored", 0), 3);
    EXPECT_EQ(product->GetNumberProperty(L"bIsADMEnabled", 0), 0);
}

TEST(ProductDescription, NameOfTheDescriptionFollowsTheModule)
{
    const struct { const wchar_t* path; bool cut; const wchar_t* expected; } rows[] = {
        {L"C:\\Program Files\\abc12se.dll", true, L"PRODUCT_ABC12"},
        {L"C:/x/abcse.dll", true, L"PRODUCT_ABCSE"},
        {L"abc12.dll", true, L"PRODUCT_ABC12"},
        {L"C:\\x\\abc12se.exe", false, L"PRODUCT_ABC12SE"},
        {L"Tavrix.exe", true, L"PRODUCT_TAVRIX"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.path)));
        EXPECT_EQ(Text(MakeProductDescriptionName(row.path, row.cut)), row.expected);
    }
    // this test program has no digit in its name: the module's name is the description's
    CTestFolder folder;
    ASSERT_TRUE(WriteArchive(folder, L"p.res",
                             {DescriptionEntry("XMLPRODUCT", "PRODUCT_PRODUCT_FRAMEWORK_TESTS", "qyp",
                                               ProductXml("Found", "")),
                              DescriptionEntry("XMLPRODUCT", "PRODUCT_OTHER", "qyp", ProductXml("Other", ""))}));
    CZipResources archives(folder.Path());
    CXMLProduct* product = CreateProductFromDescription(&archives);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(Text(product->GetID()), L"Found");
    product->Release();
    CTestFolder none;
    CZipResources empty(none.Path());
    EXPECT_EQ(CreateProductFromDescription(&empty), nullptr);
    EXPECT_EQ(CXMLProduct::GetCurrent(), nullptr);
}

// The descriptions as the build packs them into the archives beside the program.
TEST(ProductDescription, PackedTavrixDescriptionAndDefaultChannel)
{
    CLanguageScope language(L"DE");
    CZipResources archives(TestPaths::Build(L"programs/Tavrix/").c_str());
    CProductHolder product(new CRecordingProduct(&archives));
    ASSERT_EQ(product->LoadDescription(L"PRODUCT_TAVRIX"), RESULT_SUCCESS);
    EXPECT_EQ(Text(product->GetID()), L"Tavrix");
    EXPECT_EQ(Text(product->GetName(PRODUCT_NAME_SETUP)), L"Tavrix 2006 (8.0.8)");
    TArray<TStrW> features;
    ASSERT_EQ(product->GetFeatureIDs(features), RESULT_SUCCESS);
    const wchar_t* expected[] = {L"Suite", L"Safe", L"PasswordManager", L"FileManager", L"EmailEncryption",
                                 L"Shredder", L"TraceDestructor", L"PortableSafe", L"PrivateFavorites",
                                 L"SecureSurfing", L"AntiTheft", L"AntiSpyware"};
    ASSERT_EQ(features.GetCount(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Text(features[i]), expected[i]);
    EXPECT_EQ(Text(product->GetMainFeatureID()), L"Suite");
    EXPECT_EQ(product->IsAdmEnabled(), 1);
    ASSERT_NE(product->GetChannel(), nullptr);
    EXPECT_EQ(Text(product->GetChannel()->GetID()), L"Default");
    EXPECT_EQ(product->IsUpdateAllowed(), 1);
    EXPECT_EQ(Text(product->GetWebUrl(L"feedback")),
              L"http://www.velmorak.com/?area=feedback&product=Tavrix&language=DE&version=8.0.8&channel=default");
}

TEST(ProductChannel, ChosenByTheSwitchAmongTheCarriedOnes)
{
    // a channel description of the user's, in the current folder
    CTestFolder outside;
    std::string evilXml = ChannelXml("Evil", "");
    ASSERT_TRUE(outside.WriteFile(L"EVIL", evilXml.data(), DWORD(evilXml.size())));
    ASSERT_TRUE(outside.WriteFile(L"CHANNEL_EVIL", evilXml.data(), DWORD(evilXml.size())));
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(TStrW(outside.Path()).Replace(L'/', L'\\')));
    std::vector<CTestZipEntry> two = {DescriptionEntry("XMLCHANNEL", "CHANNEL_A", "qyc", ChannelXml("A", "")),
                                      DescriptionEntry("XMLCHANNEL", "CHANNEL_B", "qyc", ChannelXml("B", ""))};
    std::vector<CTestZipEntry> one = {DescriptionEntry("XMLCHANNEL", "CHANNEL_A", "qyc", ChannelXml("A", ""))};
    TStrW evil = outside / L"CHANNEL_EVIL";
    const struct { const char* name; const std::vector<CTestZipEntry>* channels; const wchar_t* option;
                   const wchar_t* expected; } rows[] = {
        {"switch b", &two, L"b", L"B"},
        {"switch in capitals", &two, L"B", L"B"},
        {"no switch: default, which is missing", &two, nullptr, nullptr},
        {"unknown name", &two, L"c", nullptr},
        // a channel name is a name: no file of the current folder, no path
        {"file of the current folder", &two, L"evil", nullptr},
        {"path out of the name", &two, L"x/../evil", nullptr},
        {"absolute path", &two, evil, nullptr},
        {"the one carried channel wins over the switch", &one, L"b", L"A"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestProductFolder folder(ProductXml("T", ""), *row.channels);
        CProductHolder product(folder.NewProduct());
        ASSERT_TRUE(product);
        if (row.option)
            product->ParseCommandLine(L"-channel", TArray<TStrW>(TStrW(row.option), TStrW(L"ignored")));
        if (!row.expected) {
            EXPECT_EQ(product->LoadChannel(), RESULT_CHANNEL_NOTFOUND);
            EXPECT_EQ(product->CheckChannelLoaded(), RESULT_CHANNEL_NOTFOUND);
            ASSERT_EQ(product->m_recording.m_information.size(), 1u);
            EXPECT_EQ(product->m_recording.m_information[0], L"IDS_ERR_CHANNEL_DLL_LOAD_FAILED");
            continue;
        }
        EXPECT_EQ(product->CheckChannelLoaded(), RESULT_SUCCESS);
        ASSERT_NE(product->GetChannel(), nullptr);
        EXPECT_EQ(Text(product->GetChannel()->GetID()), row.expected);
        EXPECT_EQ(product->GetChannel()->GetProduct(), product.get());
        EXPECT_TRUE(product->m_recording.m_information.empty());
    }
    SetCurrentDirectoryW(previous);
}

TEST(ProductWebUrl, ProductAndChannelParametersInOrder)
{
    CLanguageScope language(L"DE");
    std::string retail = ChannelXml("Retail", "");
    std::string shop = ChannelXml("Shop", R"(<VelmorakUrlParams><UrlParam key="version" value="v9"/>)"
                                          R"(<UrlParam key="k k" value="x"/><Other key="no" value="no"/>)"
                                          "<UrlParam key=\"k k\" value=\"\xFC\"/></VelmorakUrlParams>");
    const struct { const char* name; std::string product; std::string channel; const wchar_t* expected; } rows[] = {
        {"plain", ProductXml("Tavrix", ""), retail,
         L"http://www.velmorak.com/?area=feed%20back&product=Tavrix&language=DE&version=8.0.8&channel=retail"},
        // a channel parameter replaces the product's in place and later keys keep their place
        {"channel parameters", ProductXml("Tavrix", ""), shop,
         L"http://www.velmorak.com/?area=feed%20back&product=Tavrix&language=DE&version=v9&channel=shop&k%20k=%C3%BC"},
        {"website id", ProductXml("Tavrix", R"(<Properties><strWebsiteID value="a~b"/></Properties>)"), retail,
         L"http://www.velmorak.com/?area=feed%20back&product=a%7Eb&language=DE&version=8.0.8&channel=retail"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestProductFolder folder(row.product, {DescriptionEntry("XMLCHANNEL", "CHANNEL_DEFAULT", "qyc", row.channel)});
        CProductHolder product(folder.NewProduct());
        ASSERT_TRUE(product);
        EXPECT_EQ(Text(product->GetWebUrl(L"feed back")), row.expected);
    }
}

TEST(ProductGuid, DerivedFromTheUpperCaseName)
{
    GUID lower = CreateGuidFromName(L"tavrix", 1, 0);
    GUID upper = CreateGuidFromName(L"TAVRIX", 1, 0);
    EXPECT_EQ(memcmp(&lower, &upper, sizeof(GUID)), 0);
    EXPECT_EQ(upper.Data1, 0u);
    EXPECT_EQ(upper.Data2, 0x5736);
    EXPECT_EQ(upper.Data3, 0x4205);
    // SHA-1 of "TAVRIX" in UTF-16LE: ff8694607e135b2b7b7a8d680ba0363e46382949
    const unsigned char expected[8] = {0x01, 0x00, 0xFF, 0x86, 0x94, 0x60, 0x7E, 0x13};
    EXPECT_EQ(memcmp(upper.Data4, expected, 8), 0);
    GUID other = CreateGuidFromName(L"Tavrix", 2, 0);
    EXPECT_EQ(other.Data4[0], 2);
    other.Data4[0] = 1;
    EXPECT_EQ(memcmp(&other, &upper, sizeof(GUID)), 0);
    GUID feature = CreateGuidFromName(L"Tavrix", 0, 11);
    EXPECT_EQ(feature.Data4[1], 11);

    CTestProductFolder folder(ProductXml("tavrix", ""));
    CProductHolder product(folder.NewProduct());
    ASSERT_TRUE(product);
    TArray<GUID> guids;
    ASSERT_EQ(product->GetFeatureGuid(1, guids), RESULT_SUCCESS);
    ASSERT_EQ(guids.GetCount(), 1);
    EXPECT_EQ(memcmp(&guids[0], &upper, sizeof(GUID)), 0);
}
