// Tests of the policy descriptions' reader and the template text written from them.
#include "core/testing/LanguageScope.h"
#include "product/admin/PolicyTemplate.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

std::string Narrow(const TStrW& text)
{
    std::string narrow;
    for (int i = 0; i < text.GetLength(); ++i)
        narrow += text[i] < 0x80 ? char(text[i]) : '?';
    return narrow;
}

// The template of one root category (the product's, as the export makes it) with the text read
// into it.
std::string TemplateOf(const wchar_t* xml)
{
    CPolicyCategory root(L"Tavrix 8.0.8", L"Software/Policies/Velmorak/Tavrix");
    ReadPolicyXml(root, xml);
    TArray<CPolicyCategory> categories;
    categories.Add(root);
    return Narrow(FormatPolicyTemplate(L"USER", categories));
}

const char kEmptyRoot[] =
    "CLASS USER\r\n\r\nCATEGORY \"Tavrix 8.0.8\"\r\n\tKEYNAME \"Software\\Policies\\Velmorak\\Tavrix\"\r\n"
    "END CATEGORY\r\n";

} // namespace

TEST(PolicyTemplate, ReaderAndWriterDetails)
{
    CLanguageScope english(L"EN");
    const struct {
        const char* name;
        const wchar_t* xml;
        std::vector<std::string> present;  // each a run of whole lines of the text
        std::vector<std::string> absent;
    } rows[] = {
        {"spin with and without count",
         L"<adm><policy name=\"P\"><spin name=\"S\" valuename=\"n\" count=\"5\" min=\"1\" max=\"99\" default=\"7\"/>"
         L"<spin name=\"T\" valuename=\"m\"/></policy></adm>",
         {"\t\tPART \"S\" NUMERIC REQUIRED SPIN 5\r\n\t\t\tVALUENAME \"n\"\r\n\t\t\tDEFAULT 7\r\n\t\t\tMIN 1\r\n"
          "\t\t\tMAX 99\r\n\t\tEND PART\r\n",
          "\t\tPART \"T\" NUMERIC REQUIRED SPIN 0\r\n"},
         {}},
        {"required is there whatever its value",
         L"<adm><policy name=\"P\"><edittext name=\"E\" valuename=\"e\" required=\"0\"/></policy></adm>",
         {"\t\tPART \"E\" EDITTEXT\r\n\t\t\tREQUIRED\r\n\t\t\tVALUENAME \"e\"\r\n"},
         {}},
        {"a repeated item keeps its place and takes the later value",
         L"<adm><policy name=\"P\"><dropdownlist name=\"D\" valuename=\"d\"><item name=\"a\" value=\"1\"/>"
         L"<item name=\"b\" value=\"x\"/><item name=\"a\" value=\"2\"/><other name=\"c\" value=\"3\"/></dropdownlist>"
         L"</policy></adm>",
         {"\t\t\tITEMLIST\r\n\t\t\t\tNAME \"a\" VALUE NUMERIC 2\r\n\t\t\t\tNAME \"b\" VALUE \"x\"\r\n"
          "\t\t\tEND ITEMLIST\r\n"},
         {"\"c\""}},
        {"an explanation's line break is written as \\n",
         L"<adm><policy name=\"IDS_ADMTEST_POLICY\" explanation=\"IDS_ADMTEST_EXPLAIN\" valuename=\"v\"/></adm>",
         {"\tPOLICY \"Settings policy\"\r\n\t\tVALUENAME \"v\"\r\n\t\tEXPLAIN \"First line\\nsecond line\"\r\n"},
         {}},
        {"no adm element", L"<other><policy name=\"P\"/></other>", {kEmptyRoot}, {"POLICY"}},
        {"an adm element without children", L"<root><adm/><adm><policy name=\"P\"/></adm></root>", {kEmptyRoot},
         {"POLICY"}},
        {"text that does not parse", L"not xml at all", {kEmptyRoot}, {}},
        {"an unknown element is skipped with what lies below it",
         L"<adm><group><policy name=\"Hidden\"/><category name=\"Gone\"/></group><policy name=\"P\">"
         L"<slider name=\"X\" valuename=\"x\"/><checkbox name=\"C\" valuename=\"c\"/></policy></adm>",
         {"\tPOLICY \"P\"\r\n\t\r\n\t\tPART \"C\" CHECKBOX\r\n"},
         {"Hidden", "Gone", "\"X\""}},
        // the format has no escape: a double quote would end the string early
        {"double quotes become single quotes",
         L"<adm><policy name='Say \"hi\"' explanation='a \"b\"' valuename=\"v\"><dropdownlist name=\"D\" "
         L"valuename=\"d\"><item name='x \"y\"' value='\"z\"'/></dropdownlist></policy></adm>",
         {"\tPOLICY \"Say 'hi'\"\r\n", "\t\tEXPLAIN \"a 'b'\"\r\n", "\t\t\t\tNAME \"x 'y'\" VALUE \"'z'\"\r\n"},
         {}},
        // the product's items read REG_DWORD: a bare number would be written as a string
        {"a numeric value on or off is a REG_DWORD",
         L"<adm><policy name=\"A\" valuename=\"a\" valueon=\"1\" valueoff=\"0\"/><policy name=\"B\" valuename=\"b\" "
         L"valueon=\"yes\" valueoff=\"-1\"/></adm>",
         {"\t\tVALUEON NUMERIC 1\r\n\t\tVALUEOFF NUMERIC 0\r\n", "\t\tVALUEON \"yes\"\r\n\t\tVALUEOFF \"-1\"\r\n"},
         {"VALUEON 1"}},
        {"nested categories, sub-categories first, a policy without key",
         L"<adm><category name=\"A\" key=\"a\"><policy name=\"Late\" valuename=\"l\"><checkbox name=\"K\" "
         L"valuename=\"k\"/></policy><category name=\"B\" key=\"b\">"
         L"<policy name=\"C\" key=\"c\" valuename=\"v\"><part name=\"Q\" valuename=\"q\" type=\"EDITTEXT MAXLEN 10\"/>"
         L"</policy></category></category></adm>",
         {"\tCATEGORY \"A\"\r\n\t\tKEYNAME \"Software\\Policies\\Velmorak\\Tavrix\\a\"\r\n\t\r\n\t\tCATEGORY \"B\"\r\n"
          "\t\t\tKEYNAME \"Software\\Policies\\Velmorak\\Tavrix\\a\\b\"\r\n",
          "\t\t\tPOLICY \"C\"\r\n\t\t\t\tKEYNAME \"Software\\Policies\\Velmorak\\Tavrix\\a\\b\\c\"\r\n",
          "\t\t\t\r\n\t\t\t\tPART \"Q\" EDITTEXT MAXLEN 10\r\n",
          // a part of a policy in a category nested in the root: blank line of two tabs, PART after three
          "\t\tEND CATEGORY\r\n\t\r\n\t\tPOLICY \"Late\"\r\n\t\t\tVALUENAME \"l\"\r\n\t\t\r\n"
          "\t\t\tPART \"K\" CHECKBOX\r\n"},
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = TemplateOf(row.xml);
        EXPECT_EQ(text.compare(0, 12, "CLASS USER\r\n"), 0) << text;
        for (const std::string& lines : row.present)
            EXPECT_NE(text.find(lines), std::string::npos) << lines << "\nin\n" << text;
        for (const std::string& part : row.absent)
            EXPECT_EQ(text.find(part), std::string::npos) << part << "\nin\n" << text;
    }
}

TEST(PolicyTemplate, KeysFollowTheChainWhereverTheSubtreeWasRead)
{
    // a category filled before it is attached still writes the whole chain of keys
    CPolicyCategory inner(L"B", L"b");
    CPolicyEntry entry;
    entry.m_name = L"P";
    entry.m_key = L"p";
    inner.AddEntry(entry);
    CPolicyCategory outer(L"A", L"a/");
    outer.AddCategory(inner);
    CPolicyCategory root(L"R", L"Software/R");
    root.AddCategory(outer);
    TArray<CPolicyCategory> categories;
    categories.Add(root);
    const std::string text = Narrow(FormatPolicyTemplate(L"USER", categories));
    EXPECT_NE(text.find("KEYNAME \"Software\\R\\a\\b\\p\""), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 14), "END CATEGORY\r\n") << text;
}
