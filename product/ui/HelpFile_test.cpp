// The product's help: the help file's name, the viewer's command line, the message when the file
// is missing, and the viewer (a recording stand-in) started from the Windows folder even when the
// current folder holds a program of its name.
#include "product/ui/HelpFile.h"
#include "core/files/KnownFolders.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

class CHelpUI : public CUI {
public:
    void ErrorDlg(const wchar_t* message, int code) override
    {
        m_errors.push_back(std::wstring(message ? message : L"") + L"|" + std::to_wstring(code));
    }
    std::vector<std::wstring> m_errors;
};

std::wstring Text(const TStrW& text)
{
    return text.IsEmpty() ? std::wstring() : std::wstring(text.GetBuffer());
}

std::wstring Windows(const TStrW& path)
{
    std::wstring text = Text(path);
    for (wchar_t& c : text)
        if (c == L'/')
            c = L'\\';
    return text;
}

// What the stand-in viewer recorded in its folder; empty when it did not run there.
std::string ReadRecord(const TStrW& folder)
{
    std::wstring path = Windows(folder) + L"hh-record.txt";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    char buffer[4096];
    DWORD read = 0;
    BOOL ok = ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
    CloseHandle(file);
    return ok ? std::string(buffer, read) : std::string();
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

bool PlaceViewer(const TStrW& folder)
{
    TStrW standIn = GetModuleDir() + L"helpviewer-standin.exe";
    return CopyFileW(Windows(standIn).c_str(), (Windows(folder) + L"hh.exe").c_str(), FALSE) != FALSE;
}

// The product "Tavrix" with its one channel "Retail".
CTestProductFolder& RetailProduct()
{
    static CTestProductFolder folder(ProductXml("Tavrix", ""), {DescriptionEntry("XMLCHANNEL", "CHANNEL_RETAIL", "qyc",
                                                                                  ChannelXml("Retail", ""))});
    return folder;
}

} // namespace

TEST(HelpFiles, FileNameAndViewerArguments)
{
    EXPECT_EQ(Text(MakeHelpFilePath(L"C:/Program Files/Tavrix/", L"Tavrix", L"DE", L"Retail")),
              L"C:/Program Files/Tavrix/TavrixDE_Retail.chm");
    const struct { const char* name; const wchar_t* subFile; const wchar_t* topic; const wchar_t* expected; } rows[] = {
        {"topic", L"", L"IDH_INDEX", L"\"C:\\a b\\T.chm\"::/IDH_INDEX.htm"},
        {"no topic: the file alone", L"", L"", L"\"C:\\a b\\T.chm\""},
        {"sub-file and topic", L"main.chm", L"IDH_X", L"\"C:\\a b\\T.chm\"::/main.chm::/IDH_X.htm"},
        {"sub-file without topic", L"main.chm", nullptr, L"\"C:\\a b\\T.chm\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Text(MakeHelpViewerArguments(L"C:/a b/T.chm", row.subFile, row.topic)), row.expected);
    }
}

// Without a product there is no help file to name, and nothing is shown.
TEST(HelpFiles, MissingFileOrProduct)
{
    CLanguageScope language(L"EN");
    CTestFolder help;
    CTestFolder windows;
    ASSERT_TRUE(PlaceViewer(windows.Path()));
    SetHelpFoldersForTests(help.Path(), windows.Path());
    CHelpUI ui;
    EXPECT_EQ(ui.ShowHelp(L"IDH_INDEX"), RESULT_SUCCESS);
    EXPECT_TRUE(ui.m_errors.empty());

    CProductHolder product(RetailProduct().NewProduct());
    ASSERT_TRUE(product);
    (void)ui.SetProduct(product.get());
    EXPECT_EQ(ui.ShowHelp(L"IDH_INDEX"), RESULT_EXPECTED_ERROR);
    ASSERT_EQ(ui.m_errors.size(), 1u);
    EXPECT_EQ(ui.m_errors[0], L"The help file of this program is not installed. Please install the program again to "
                              L"get its help.|0");
    // the file of another language is not this one's
    ASSERT_TRUE(help.WriteFile(L"TavrixDE_Retail.chm", "x", 1));
    EXPECT_EQ(ui.ShowHelp(L"IDH_INDEX"), RESULT_EXPECTED_ERROR);
    EXPECT_EQ(ui.m_errors.size(), 2u);
    EXPECT_EQ(ReadRecord(windows.Path()), "");
    SetHelpFoldersForTests(nullptr, nullptr);
}

// The help file sits in a folder with a space in its name and the current folder holds a
// planted "hh.exe": the viewer of the Windows folder gets the whole path as one argument, with
// the topic in capitals, and the planted program is not run.
TEST(HelpFiles, ViewerFromTheWindowsFolderGetsTheQuotedFile)
{
    CLanguageScope language(L"EN");
    CTestFolder root;
    ASSERT_TRUE(root.MakeFolder(L"help files"));
    ASSERT_TRUE(root.MakeFolder(L"windows"));
    ASSERT_TRUE(root.MakeFolder(L"current"));
    TStrW help = root / L"help files/";
    TStrW windows = root / L"windows/";
    TStrW current = root / L"current/";
    ASSERT_TRUE(PlaceViewer(windows));
    ASSERT_TRUE(PlaceViewer(current));
    ASSERT_TRUE(root.WriteFile(L"help files/TavrixEN_Retail.chm", "x", 1));
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(Windows(current).c_str()));
    SetHelpFoldersForTests(help, windows);

    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, L"Velmorak.HelpViewerStandIn.Started");
    ASSERT_NE(started, nullptr);
    CProductHolder product(RetailProduct().NewProduct());
    ASSERT_TRUE(product);
    CHelpUI ui;
    (void)ui.SetProduct(product.get());
    EXPECT_EQ(ui.ShowHelp(L"idh_index"), RESULT_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(started, 60000), WAIT_OBJECT_0);
    CloseHandle(started);
    EXPECT_TRUE(ui.m_errors.empty());
    EXPECT_EQ(ReadRecord(windows), "1\n" + Narrow(Windows(help)) + "TavrixEN_Retail.chm::/IDH_INDEX.htm\n");
    EXPECT_EQ(ReadRecord(current), "");

    SetCurrentDirectoryW(previous);
    SetHelpFoldersForTests(nullptr, nullptr);
}
