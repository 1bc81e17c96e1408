// Tests of the help builder's topic tree and of the contents and project files it writes.
#include "core/base/Result.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestFolder.h"
#include "product/admin/HelpBuilder.h"
#include "product/feature/HelpTopic.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

std::string FileBytes(const TStrW& path)
{
    std::string bytes;
    return ReadTestFileBytes(path, bytes) ? bytes : "<none>";
}

std::string Ids(CHelpTopic& topic)
{
    std::string ids(TStrA(topic.GetId()).GetBuffer());
    if (topic.GetChildCount() == 0)
        return ids;
    ids += "(";
    for (int i = 0; i < topic.GetChildCount(); ++i)
        ids += (i ? " " : "") + Ids(topic.GetChild(i));
    return ids + ")";
}

} // namespace

TEST(HelpBuilder, TreeContentsAndProjectOfAProductWithoutProperties)
{
    CLanguageScope english(L"EN");
    CTestProductFolder description(ProductXml("P8", "<Name value=\"Tavrix\"/>"));
    ASSERT_TRUE(description.Written());
    CProductHolder product(description.NewProduct());
    ASSERT_TRUE(product);
    CTestFolder base;
    CHelpBuilder builder(*product, L"default", base.Path());
    CHelpTopic root;
    TArray<TStrW> files;
    ASSERT_EQ(builder.GetHelpTopics(root, files), RESULT_SUCCESS);
    // the key devices' topic is there unless the product turns it off
    EXPECT_EQ(Ids(root), "IDH_INDEX(IDH_INDEX(IDH_COPYRIGHT IDH_UNINSTALL IDH_HIGHLYSECUREKEYDEVICES))");
    ASSERT_EQ(builder.GetFilesFromTree(root, files), RESULT_SUCCESS);
    std::string list;
    for (const TStrW& file : files)
        list += std::string(TStrA(file).GetBuffer()) + ",";
    EXPECT_EQ(list, "IDH_INDEX.htm,IDH_COPYRIGHT.htm,IDH_UNINSTALL.htm,IDH_HIGHLYSECUREKEYDEVICES.htm,");

    ASSERT_EQ(builder.MakeHHCFile(base / L"P8EN.hhc", root, L"EN"), RESULT_SUCCESS);
    auto item = [](const std::string& title, const std::string& file) {
        return "<LI> <OBJECT type=\"text/sitemap\">\r\n\t<param name=\"Name\" value=\"" + title +
               "\">\r\n\t<param name=\"Local\" value=\"" + file + "\">\r\n</OBJECT>\r\n";
    };
    EXPECT_EQ(FileBytes(base / L"P8EN.hhc"),
              "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n<HTML>\r\n<HEAD>\r\n"
              "<meta name=\"GENERATOR\" content=\"Microsoft&reg; HTML Help Workshop 4.1\">\r\n<!-- Sitemap 1.0 -->\r\n"
              "</HEAD>\r\n<BODY>\r\n<OBJECT type=\"text/site properties\">\r\n"
              "\t<param name=\"Auto Generated\" value=\"Yes\">\r\n\t<param name=\"Window Styles\" value=\"0x800025\">\r\n"
              "</OBJECT>\r\n<UL>\r\n" +
                  item("Tavrix 8.0.8", "IDH_INDEX.htm") + "<UL>\r\n" + item("IDS_HELP_MISC", "IDH_INDEX.htm") +
                  "<UL>\r\n" + item("IDS_HELP_COPYRIGHT", "IDH_COPYRIGHT.htm") +
                  item("IDS_HELP_UNINSTALL", "IDH_UNINSTALL.htm") +
                  item("IDS_HELP_HIGHLYSECUREKEYDEVICES", "IDH_HIGHLYSECUREKEYDEVICES.htm") +
                  "</UL>\r\n</UL>\r\n\r\n</UL>\r\n</BODY></HTML>\r\n");

    const TStrW compiled = base / L"P8EN_default.chm";
    ASSERT_EQ(builder.MakeHHPFile(base / L"P8EN.hhp", L"P8EN", L"EN", files, compiled), RESULT_SUCCESS);
    std::string compiledText(TStrA(TStrW(compiled).Replace(L'/', L'\\')).GetBuffer());
    EXPECT_EQ(FileBytes(base / L"P8EN.hhp"),
              "[OPTIONS]\r\nCompatibility=1.1 or later\r\nCompiled file=" + compiledText +
                  "\r\nContents file=P8EN.hhc\r\nDefault Window=MAIN\r\nDefault topic=IDH_INDEX.htm\r\n"
                  "Display compile progress=No\r\nFlat=Yes\r\nLanguage=0x409 Englisch (USA)\r\n\r\n[WINDOWS]\r\n"
                  "MAIN=\"Tavrix 8.0.8\",\"P8EN.hhc\",,\"IDH_INDEX.htm\",\"IDH_INDEX.htm\",,,,,0x2120,,0x3006,"
                  "[57,73,977,669],,,,,,,0\r\n\r\n[FILES]\r\nIDH_INDEX.htm\r\nIDH_COPYRIGHT.htm\r\nIDH_UNINSTALL.htm\r\n"
                  "IDH_HIGHLYSECUREKEYDEVICES.htm\r\n\r\n\r\n[MERGE FILES]\r\n\r\n[INFOTYPES]\r\n\r\n");
    // only the six languages the project format is given for
    EXPECT_EQ(builder.MakeHHPFile(base / L"P8IT.hhp", L"P8IT", L"IT", files, compiled), RESULT_NOT_SUPPORTED);
    EXPECT_EQ(FileBytes(base / L"P8IT.hhp"), "<none>");
}
