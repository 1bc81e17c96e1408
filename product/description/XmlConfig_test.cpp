// Tests of the description reader (language choice, typed readers) and of where descriptions
// are read from.
#include "product/description/DescriptionText.h"
#include "product/description/XmlConfig.h"
#include "core/base/Result.h"
#include "core/resources/Language.h"
#include "core/resources/ZipResources.h"
#include "core/testing/LanguageScope.h"
#include "product/testing/TestDescriptions.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

const wchar_t kDocument[] =
    L"<productframework><product name=\"x\">"
    L"<Name language=\"de,en\" value=\"listed\"/><Name value=\"fallback\"/>"
    L"<Spaced language=\"de, en\" value=\"spaced\"/><Spaced value=\"plain\"/>"
    L"<Intl language=\"int\" value=\"int\"/><Intl language=\"fr\" value=\"fr\"/><Intl value=\"none\"/>"
    L"<Later language=\"fr\" value=\"fr\"/><Later language=\"int\" value=\"int\"/>"
    L"<Twice value=\"first\"/><Twice value=\"second\"/>"
    L"<Upper language=\"DE\" value=\"upper\"/>"
    L"<Hex value=\"0x1A\"/><CapitalHex value=\"0X1A\"/><BareHex value=\"0x\"/><BadDigit value=\"0x1g\"/>"
    L"<Negative value=\"-12\"/><Word value=\"abc\"/><Empty value=\"\"/><NoValue/>"
    L"<Yes value=\"yes\"/><True value=\"true\"/><CapitalTrue value=\"True\"/><Two value=\"2\"/>"
    L"<List><Item value=\"a\"/><Other value=\"x\"/><Item/><Item value=\"c\" language=\"fr\"/></List>"
    L"</product></productframework>";

} // namespace

TEST(XmlConfig, ElementsAreChosenByLanguage)
{
    CXMLConfig config;
    ASSERT_EQ(config.Load(kDocument, L"/productframework/product"), RESULT_SUCCESS);
    CLanguageScope scope(L"DE");
    const struct { const wchar_t* language; const wchar_t* element; const wchar_t* expected; } rows[] = {
        {L"DE", L"Name", L"listed"},
        {L"EN", L"Name", L"listed"},
        // an element without language attribute is the fall-back
        {L"FR", L"Name", L"fallback"},
        // the blank after the comma stays part of the code
        {L"DE", L"Spaced", L"spaced"},
        {L"EN", L"Spaced", L"plain"},
        // "int" serves any language but loses to the element of the language, wherever it stands
        {L"FR", L"Intl", L"fr"},
        {L"FR", L"Later", L"fr"},
        {L"JP", L"Later", L"int"},
        {L"DE", L"Intl", L"none"},
        {L"DE", L"Twice", L"second"},
        // the attribute is lower-cased too
        {L"DE", L"Upper", L"upper"},
        {L"DE", L"Missing", L"(default)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.language) + L" " + row.element));
        scope.Set(row.language);
        EXPECT_EQ(std::wstring(config.GetValue(row.element, L"(default)")), row.expected);
    }
}

TEST(XmlConfig, NumbersFlagsAndLists)
{
    {
        // an empty text or a missing root element: nothing loaded, every read its default
        CXMLConfig config;
        EXPECT_EQ(config.Load(L"", L"/productframework/product"), RESULT_ERROR);
        EXPECT_EQ(config.Load(L"<productframework><channel/></productframework>", L"/productframework/product"),
                  RESULT_ERROR);
        EXPECT_FALSE(config.IsLoaded());
        EXPECT_EQ(std::wstring(config.GetValue(L"Name", L"d")), L"d");
    }
    CXMLConfig config;
    ASSERT_EQ(config.Load(kDocument, L"/productframework/product"), RESULT_SUCCESS);
    CLanguageScope scope(L"DE");
    const struct { const wchar_t* element; int expected; } numbers[] = {
        {L"Hex", 26},
        {L"CapitalHex", 0},   // no hexadecimal prefix: the decimal reading of "0X1A"
        {L"BareHex", 0},
        {L"BadDigit", 16},    // a character that is no digit counts 0
        {L"Negative", -12},
        {L"Word", 0},
        {L"Empty", 0},
        {L"NoValue", 77},
        {L"Missing", 77},
    };
    for (const auto& row : numbers) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.element)));
        EXPECT_EQ(config.GetInt(row.element, 77), row.expected);
    }
    const struct { const wchar_t* element; bool defaultValue; bool expected; } flags[] = {
        {L"Yes", true, false},   // no number, and not "true"
        {L"True", false, true},
        {L"CapitalTrue", true, false},
        {L"Two", false, true},
        {L"Empty", true, true},
        {L"Missing", true, true},
    };
    for (const auto& row : flags) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.element)));
        EXPECT_EQ(config.GetBool(row.element, row.defaultValue), row.expected);
    }
    EXPECT_TRUE(IsYesLike(L"yes"));
    EXPECT_FALSE(IsYesLike(L"no"));
    EXPECT_FALSE(IsYesLike(L""));
    TArray<TStrW> items;
    config.GetList(L"List", L"Item", items);
    ASSERT_EQ(items.GetCount(), 3);
    EXPECT_EQ(items[0], L"a");
    EXPECT_EQ(items[1], L"");
    EXPECT_EQ(items[2], L"c");   // no language choice among list items
}

// Descriptions come from the program folder and its archives only: a file of the same name in
// the current folder, or a name that is a path, must not replace the shipped description.
TEST(DescriptionText, OnlyTheProgramFolderAndItsArchivesAreRead)
{
    CTestFolder program, current;
    std::string shipped = ChannelXml("Shipped", "");
    ASSERT_TRUE(WriteArchive(program, L"c.res", {DescriptionEntry("XMLCHANNEL", "CHANNEL_Z", "qyc", shipped)}));
    ASSERT_TRUE(program.WriteFile(L"CHANNEL_P", "<plain/>", 8));
    ASSERT_TRUE(current.WriteFile(L"CHANNEL_Z", "<current/>", 10));
    ASSERT_TRUE(current.WriteFile(L"CHANNEL_Q", "<current/>", 10));
    ASSERT_TRUE(current.MakeFolder(L"res"));
    ASSERT_TRUE(current.MakeFolder(L"res/XMLCHANNEL"));
    ASSERT_TRUE(current.WriteFile(L"res/XMLCHANNEL/CHANNEL_Q.qyc", Scrambled("<q/>").data(), 4));
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(TStrW(current.Path()).Replace(L'/', L'\\')));
    CZipResources archives(program.Path());
    auto load = [&](const wchar_t* name) {
        return std::wstring(LoadDescriptionText(archives, L"XMLCHANNEL", name, L"qyc", DESCRIPTION_SCRAMBLED));
    };
    EXPECT_EQ(load(L"CHANNEL_Z"), Wide(shipped));
    EXPECT_EQ(load(L"CHANNEL_P"), L"<plain/>");   // a plain file of the program folder, not scrambled
    EXPECT_EQ(load(L"CHANNEL_Q"), L"");
    TStrW absolute = current / L"CHANNEL_Q";
    const wchar_t* paths[] = {absolute, L"../CHANNEL_Z", L".\\CHANNEL_Q", L"res/XMLCHANNEL/CHANNEL_Q", L"C:CHANNEL_Q",
                              L"..", L""};
    for (const wchar_t* path : paths) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
        EXPECT_EQ(load(path), L"");
    }
    SetCurrentDirectoryW(previous);
}

TEST(DescriptionText, PolicySourcesAreUnicodeWithMarkElseAnsi)
{
    CTestFolder program;
    std::string unicode("\xFF\xFE<\0a\0/\0>\0", 10);
    ASSERT_TRUE(WriteArchive(program, L"a.res", {{"res/XMLADM/ADM_U.qya", unicode, true},
                                                 {"res/XMLADM/ADM_A.qya", "<b/>", true}}));
    CZipResources archives(program.Path());
    EXPECT_EQ(std::wstring(LoadDescriptionText(archives, L"XMLADM", L"ADM_U", L"qya", DESCRIPTION_UNICODE_OR_ANSI)),
              L"<a/>");
    EXPECT_EQ(std::wstring(LoadDescriptionText(archives, L"XMLADM", L"ADM_A", L"qya", DESCRIPTION_UNICODE_OR_ANSI)),
              L"<b/>");
}
