// The update check against the local web server: signed files, their Result, product and
// version, the registry changes they carry, and files that must not count.
#include "features/update/check/UpdateInformation.h"
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "core/text/DebugTrace.h"
#include "features/update/testing/UpdateTestSite.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

std::string Info(const std::string& body)
{
    return "[UpdateInfo]\r\n" + body;
}

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = m_site.Why();
        if (!why.empty())
            GTEST_SKIP() << why;
    }
    int Check() { return m_info.CheckForUpdate(m_site.Product(), nullptr); }
    bool HasValue(HKEY root, const wchar_t* subKey, const wchar_t* name)
    {
        return RegistryValueExists(root, m_site.Key().Sub(subKey), name);
    }

    CUpdateTestSite m_site;
    CUpdateInformation m_info;
};

} // namespace

// The installed product is 8.1.9.
TEST_F(UpdateCheckTest, OfferedVersionAndProduct)
{
    const struct { const char* name; std::string ini; int result; } rows[] = {
        {"same version", Info("Result=0\r\nProductID=Tavrix\r\nProductVersion=8.1.9\r\n"),
         RESULT_UPDATE_NOT_NECCESSARY},
        {"newer by number", Info("Result=0\r\nProductID=Tavrix\r\nProductVersion=8.1.10\r\n"), RESULT_SUCCESS},
        {"older", Info("Result=0\r\nProductID=Tavrix\r\nProductVersion=8.0.12\r\n"), RESULT_UPDATE_NOT_NECCESSARY},
        {"id in other case is this product", Info("Result=0\r\nProductID=tAVRIX\r\nProductVersion=8.1.9\r\n"),
         RESULT_UPDATE_NOT_NECCESSARY},
        // the maker signs other products' files too: one for another product is no update of this
        {"another product", Info("Result=0\r\nProductID=Tavrix9\r\nProductVersion=9.0.0\r\n"),
         RESULT_UPDATE_NOT_NECCESSARY},
        {"no Result key", Info("ProductID=Tavrix\r\nProductVersion=9.0.0\r\n"), RESULT_ERROR},
        {"Result of the server", Info("Result=402\r\nProductID=Tavrix\r\nProductVersion=9.0.0\r\n"), 402},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_site.Serve(row.ini));
        EXPECT_EQ(Check(), row.result);
        EXPECT_TRUE(m_info.IsVerified());
        EXPECT_EQ(m_info.GetLastResult(), RESULT_SUCCESS);
    }
    const std::string requests = m_site.Server().Requests();
    EXPECT_NE(requests.find("/?area=updateinfo&product=Tavrix&language=EN&version=8.1.9"), std::string::npos)
        << requests;
    EXPECT_NE(requests.find("&updateinfoversion=1&updateinfosig=1\n"), std::string::npos) << requests;
}

// The installed 8.1.10 is newer than an offered 8.1.9, and lies below a critical 8.1.11.
TEST(UpdateCheckVersion, InstalledTenIsNewerThanNine)
{
    CUpdateTestSite site("8", "1", "10");
    if (!site.Why().empty())
        GTEST_SKIP() << site.Why();
    CUpdateInformation info;
    ASSERT_TRUE(site.Serve(Info("Result=0\r\nProductID=Tavrix\r\nProductVersion=8.1.9\r\n"
                                "ProductCriticalUpdateVersion=8.1.11\r\n")));
    EXPECT_EQ(info.CheckForUpdate(site.Product(), nullptr), RESULT_UPDATE_NOT_NECCESSARY);
    EXPECT_TRUE(info.IsBelowCriticalVersion(site.Product()));
    ASSERT_TRUE(site.Serve(Info("Result=0\r\nProductID=Tavrix\r\nProductVersion=8.1.9\r\n"
                                "ProductCriticalUpdateVersion=8.1.9\r\n")));
    EXPECT_EQ(info.CheckForUpdate(site.Product(), nullptr), RESULT_UPDATE_NOT_NECCESSARY);
    EXPECT_FALSE(info.IsBelowCriticalVersion(site.Product()));
}

const char kRegistryInfo[] =
    "[UpdateInfo]\r\nResult=0\r\nProductID=Tavrix\r\nProductVersion=9.0.0\r\nApplyRegistryInfoImmediate=1\r\n"
    "MessageLine0=Please\r\nMessageLine1=update.\r\nMessageLine3=unread\r\n"
    "[RegistryInfo]\r\n"
    "a=UPDATE|HKLM\\Sub|Name|DWORD|-5\r\n"
    "b=UPDATE|HKCU\\Sub|Text|STRING|before|after\r\n"
    "c=DEPRECATE|HKCU\\Old|Gone\r\n"
    "d=UPDATE|HKCU\\..\\..\\Escape|Climb|DWORD|1\r\n"
    "e=UPDATE|Sub|Rootless|DWORD|1\r\n"
    "f=UPDATE|HKCU\\Sub|Binary|BINARY|1\r\n";

TEST_F(UpdateCheckTest, VerifiedRegistryInfoStaysBelowTheConfiguration)
{
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_site.Key().Sub(L"Old"), L"Gone", 1), RESULT_SUCCESS);
    ASSERT_TRUE(m_site.Serve(kRegistryInfo));
    EXPECT_EQ(Check(), RESULT_SUCCESS);
    DWORD number = 0;
    ASSERT_EQ(RegistryReadDWORD(HKEY_LOCAL_MACHINE, m_site.Key().Sub(L"Sub"), L"Name", number), RESULT_SUCCESS);
    EXPECT_EQ(number, 0xFFFFFFFBu);
    EXPECT_EQ(RegistryGetValueType(HKEY_LOCAL_MACHINE, m_site.Key().Sub(L"Sub"), L"Name"), DWORD(REG_DWORD));
    TStrW text;
    ASSERT_EQ(RegistryReadString(HKEY_CURRENT_USER, m_site.Key().Sub(L"Sub"), L"Text", text), RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text.GetBuffer()), L"before");
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, L"Old", L"Gone"));
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, L"Sub", L"Rootless"));
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, L"Sub", L"Binary"));
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, L"Software/VelmorakTest/Escape", L"Climb"));
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, m_site.Key().Sub(L"../../Escape"), L"Climb"));
    // the lines up to the first missing one
    EXPECT_EQ(std::wstring(m_info.GetMessageText().GetBuffer()), L"Please update.");
}

// A file that does not verify counts for nothing: no registry change, no update, result 1.
TEST_F(UpdateCheckTest, UnverifiedFilesChangeNothing)
{
    const std::string changed = std::string(kRegistryInfo).replace(std::string(kRegistryInfo).find("-5"), 2, "-6");
    const struct { const char* name; const char* key; const std::string* replacement; } rows[] = {
        {"one byte changed after signing", "maker", &changed},
        {"no signature", nullptr, nullptr},
        {"signed by another key", "other", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_site.Serve(kRegistryInfo, row.key));
        if (row.replacement) {
            ASSERT_TRUE(m_site.Replace(*row.replacement));
        }
        EXPECT_EQ(Check(), RESULT_ERROR);
        EXPECT_FALSE(m_info.IsVerified());
        EXPECT_FALSE(HasValue(HKEY_LOCAL_MACHINE, L"Sub", L"Name"));
        EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, L"Sub", L"Text"));
        EXPECT_TRUE(m_info.GetMessageText().IsEmpty());
        EXPECT_TRUE(m_info.GetProductVersion().IsEmpty());
        m_info.ApplyRegistryInfo(m_site.Product());
        EXPECT_FALSE(HasValue(HKEY_LOCAL_MACHINE, L"Sub", L"Name"));
    }
}

TEST_F(UpdateCheckTest, MissingFileIsTheDownloadsResult)
{
    // nothing served: the server answers 404 with its text page
    EXPECT_EQ(Check(), RESULT_SERVER_URL_NOT_FOUND);
    EXPECT_EQ(m_info.GetLastResult(), RESULT_SERVER_URL_NOT_FOUND);
}

namespace {

std::wstring s_trace;
void CollectTrace(const wchar_t* line)
{
    s_trace += line;
}

// The developer trace of a scope.
class CTraceScope {
public:
    CTraceScope() : m_old(SetDebugTraceSink(&CollectTrace)) { s_trace.clear(); }
    ~CTraceScope() { (void)SetDebugTraceSink(m_old); }
    const std::wstring& Text() const { return s_trace; }

private:
    DebugTraceSink m_old;
};

} // namespace

// A file of another product is refused, and the trace says why: its setup would remove this
// product and install the other.
TEST_F(UpdateCheckTest, AnotherProductsFileIsNoUpdate)
{
    CTraceScope trace;
    ASSERT_TRUE(m_site.Serve(Info("Result=0\r\nProductID=Velmorak Other\r\nProductVersion=9.0.0\r\n"
                                  "ProductDownloadURL=http://127.0.0.1/other.exe\r\n")));
    EXPECT_EQ(Check(), RESULT_UPDATE_NOT_NECCESSARY);
    EXPECT_NE(trace.Text().find(L"\"velmorak other\" refused"), std::wstring::npos) << std::string(trace.Text().begin(), trace.Text().end());
}

// What the run uses after the check is what the signature covered: the copies the check
// fetched are gone at once, and a program that writes every file of the temporary folder
// afterwards changes nothing.
TEST_F(UpdateCheckTest, TheVerifiedBytesAreWhatCounts)
{
    CTempFolderScope temp;
    ASSERT_TRUE(m_site.Serve(Info("Result=0\r\nProductID=Tavrix\r\nProductVersion=9.0.0\r\n"
                                  "ProductDownloadURL=http://maker/setup.exe\r\nProductSHA256=" +
                                  std::string(64, 'a') + "\r\nApplyRegistryInfo=1\r\n"
                                  "[RegistryInfo]\r\na=UPDATE|HKCU\\Sub|Maker|DWORD|1\r\n")));
    ASSERT_EQ(Check(), RESULT_SUCCESS);
    EXPECT_TRUE(temp.Files().empty()) << temp.Files().size() << " files left";
    const std::string forged = Info("Result=0\r\nProductID=Tavrix\r\nProductVersion=9.9.9\r\n"
                                    "ProductDownloadURL=http://forger/setup.exe\r\nProductSHA256=" +
                                    std::string(64, 'b') + "\r\nApplyRegistryInfo=1\r\n"
                                    "[RegistryInfo]\r\na=UPDATE|HKCU\\Sub|Forged|DWORD|1\r\n");
    (void)temp.RewriteAll(forged);   // none, when the check left nothing behind
    EXPECT_EQ(std::wstring(m_info.GetProductVersion().GetBuffer()), L"9.0.0");
    EXPECT_EQ(std::wstring(m_info.GetProductDownloadURL().GetBuffer()), L"http://maker/setup.exe");
    EXPECT_EQ(std::wstring(m_info.GetProductSHA256().GetBuffer()), std::wstring(64, L'a'));
    m_info.ApplyRegistryInfo(m_site.Product());
    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, L"Sub", L"Maker"));
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, L"Sub", L"Forged"));
}

// The information file read as the system reads INI files: UTF-16 with its mark, quotes around
// a value, blanks around names and values, names in any case, the first of two equal keys.
TEST_F(UpdateCheckTest, InformationFileForms)
{
    const std::string utf16 = [] {
        const std::wstring text = L"[UpdateInfo]\r\nResult=0\r\nProductID=Tavrix\r\nProductVersion=9.1.0\r\n";
        std::string bytes = "\xFF\xFE";
        for (wchar_t c : text) {
            bytes += char(c & 0xFF);
            bytes += char(c >> 8);
        }
        return bytes;
    }();
    const struct { const char* name; std::string ini; const wchar_t* version; } rows[] = {
        {"UTF-16 with mark", utf16, L"9.1.0"},
        {"blanks, quotes and case",
         "; comment\r\n[ updateinfo ]\r\n  result = 0 \r\nPRODUCTID=Tavrix\r\nProductVersion = \"9.2.0\"\r\n",
         L"9.2.0"},
        {"first of two keys", Info("Result=0\r\nProductID=Tavrix\r\nProductVersion=9.3.0\r\nProductVersion=9.4.0\r\n"),
         L"9.3.0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_site.Serve(row.ini));
        EXPECT_EQ(Check(), RESULT_SUCCESS);
        EXPECT_EQ(std::wstring(m_info.GetProductVersion().GetBuffer()), row.version);
    }
}

// The maker's immediate registry changes apply before Result is looked at: a file that says
// "no update for you" (402) may still carry them.
TEST_F(UpdateCheckTest, ImmediateRegistryChangesComeBeforeResult)
{
    ASSERT_TRUE(m_site.Serve("[UpdateInfo]\r\nResult=402\r\nApplyRegistryInfoImmediate=1\r\n"
                             "[RegistryInfo]\r\na=UPDATE|HKCU\\Sub|Early|DWORD|7\r\n"));
    EXPECT_EQ(Check(), 402);
    DWORD value = 0;
    EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, m_site.Key().Sub(L"Sub"), L"Early", value), RESULT_SUCCESS);
    EXPECT_EQ(value, 7u);
}

// A build without the maker's key cannot tell the maker's file from anyone's: it says so (914)
// and asks the server nothing.
TEST(UpdateCheckKey, ABuildWithoutKeySaysSo)
{
    CUpdateTestSite site("8", "1", "9", "Tavrix", false);
    if (!site.Why().empty())
        GTEST_SKIP() << site.Why();
    ASSERT_TRUE(site.Serve(Info("Result=0\r\nProductID=Tavrix\r\nProductVersion=9.0.0\r\n")));
    CUpdateInformation info;
    EXPECT_EQ(info.CheckForUpdate(site.Product(), nullptr), RESULT_UPDATE_KEY_MISSING);
    EXPECT_EQ(info.GetLastResult(), RESULT_UPDATE_KEY_MISSING);
    EXPECT_EQ(site.Server().Requests(), "");
}
