// Tests of the password file's contents through a device that keeps its file in memory: the
// exact layout of a new file, what reads back, what is kept of a foreign or damaged file, and
// the result codes of every operation.
#include "core/base/Result.h"
#include "crypto/keys/Password.h"
#include "passwords/keydevices/KeyFileText.h"
#include "passwords/keydevices/XMLKeyDevice.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

// The key file as a byte string; a missing file is "no file". loadResult and saveResult stand
// for transfers that fail.
class CMemoryKeyDevice : public CXMLKeyDevice {
public:
    TStrW GetName() override { return TStrW(L"memory"); }
    int IsPresent() override { return 1; }
    int GetDeviceClass() override { return 0; }
    int GetMediaKind() override { return 0; }
    int Lock(const CPassword&) override { return RESULT_NOT_IMPLEMENTED; }
    int Unlock() override { return RESULT_NOT_IMPLEMENTED; }
    int IsWriteProtected() override { return 0; }
    TStrW GetDisplayPath() override { return TStrW(); }

    int SaveKeyFile(const TStrW& text) override
    {
        ++m_saves;
        if (m_saveResult != RESULT_SUCCESS)
            return m_saveResult;
        TStrA bytes = text.ToUTF8();
        m_file.assign(bytes.GetBuffer() ? bytes.GetBuffer() : "", size_t(bytes.GetLength()));
        m_exists = true;
        return RESULT_SUCCESS;
    }
    int LoadKeyFile() override
    {
        if (m_loadResult != RESULT_SUCCESS)
            return m_loadResult;
        if (!m_exists || m_file.empty())
            return RESULT_FILE_NOTFOUND;
        return SetFileBytes(m_file.data(), m_file.size()) ? RESULT_SUCCESS : RESULT_MEMORY_LOW;
    }

    void SetFile(const std::string& bytes)
    {
        m_file = bytes;
        m_exists = true;
    }

    std::string m_file;
    bool m_exists = false;
    int m_loadResult = RESULT_SUCCESS;
    int m_saveResult = RESULT_SUCCESS;
    int m_saves = 0;
};

CPassword XmlEntry(const wchar_t* id, const wchar_t* text)
{
    CPassword password;
    password.SetID(TStrW(id));
    password.SetPassword(TStrW(text));
    return password;
}

// The text stored under the id, or the read's code as "#<code>".
std::wstring Read(CXMLKeyDevice& device, const wchar_t* id)
{
    CPassword password = XmlEntry(id, L"");
    int result = device.ReadPassword(password);
    return result == RESULT_SUCCESS ? std::wstring(password.GetPassword().GetBuffer() ? password.GetPassword().GetBuffer() : L"")
                                    : L"#" + std::to_wstring(result);
}

std::vector<std::wstring> List(CXMLKeyDevice& device, int* result = nullptr)
{
    TArray<TStrW> ids;
    int r = device.EnumPasswords(ids);
    if (result)
        *result = r;
    std::vector<std::wstring> out;
    for (int i = 0; i < ids.GetCount(); ++i)
        out.push_back(ids[i].GetBuffer() ? ids[i].GetBuffer() : L"");
    return out;
}

const char* const kFirstFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<Velmorak version=\"8\">\n"
                               "\t<Passwords>\n"
                               "\t\t<Password PasswordID=\"P_Safe_X\" Password=\"secret\"/>\n"
                               "\t</Passwords>\n"
                               "</Velmorak>\n";

} // namespace

// The layout other programs and older versions read: LF line ends, TAB per level, the
// identifier before the text.
TEST(XMLKeyDevice, FirstStoreWritesTheFileLineByLine)
{
    CMemoryKeyDevice device;
    EXPECT_EQ(device.StorePassword(XmlEntry(L"P_Safe_X", L"secret")), RESULT_SUCCESS);
    EXPECT_EQ(device.m_file, kFirstFile);
    EXPECT_EQ(Read(device, L"P_Safe_X"), L"secret");
    EXPECT_EQ(List(device), std::vector<std::wstring>{L"P_Safe_X"});
}

// Every password that can be typed comes back unchanged: markup characters, entities typed as
// text, blanks the parser would trim or merge, control characters and text beyond ASCII.
TEST(XMLKeyDevice, EveryPasswordReadsBackUnchanged)
{
    const wchar_t* passwords[] = {L"a\"b",        L"&",          L"<tag>",   L"x&amp;y", L"&#65;",     L" lead",
                                  L"trail ",      L"two  blanks", L"tab\there", L"line\nbreak", L"\x00e4\x4e2d\x20ac",
                                  L"'single'",    L"\"\"\"",      L"]]>"};
    CMemoryKeyDevice device;
    int n = 0;
    for (const wchar_t* text : passwords) {
        std::wstring id = L"id" + std::to_wstring(n++) + L"\"&<";
        SCOPED_TRACE(testing::Message() << "password " << n);
        ASSERT_EQ(device.StorePassword(XmlEntry(id.c_str(), text)), RESULT_SUCCESS);
        EXPECT_EQ(Read(device, id.c_str()), text);
    }
    EXPECT_EQ(List(device).size(), size_t(n));
    // all of them again after the file was rewritten many times
    n = 0;
    for (const wchar_t* text : passwords) {
        std::wstring id = L"id" + std::to_wstring(n++) + L"\"&<";
        EXPECT_EQ(Read(device, id.c_str()), text);
    }
}

// Files written before values were escaped hold them plain; they read as they always did.
TEST(XMLKeyDevice, PlainValuesOfOlderFilesStillRead)
{
    CMemoryKeyDevice device;
    device.SetFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Velmorak version=\"8\">\n\t<Passwords>\n"
                   "\t\t<Password PasswordID=\"a&b\" Password=\"p&q<r>s\"/>\n"
                   "\t\t<Password PasswordID=\"plain\" Password=\"R&D\"/>\n\t</Passwords>\n</Velmorak>\n");
    EXPECT_EQ(Read(device, L"a&b"), L"p&q<r>s");
    EXPECT_EQ(Read(device, L"plain"), L"R&D");
    // a store keeps them and they still read afterwards
    EXPECT_EQ(device.StorePassword(XmlEntry(L"new", L"n")), RESULT_SUCCESS);
    EXPECT_EQ(Read(device, L"a&b"), L"p&q<r>s");
    EXPECT_EQ(Read(device, L"plain"), L"R&D");
    EXPECT_EQ(List(device), (std::vector<std::wstring>{L"a&b", L"plain", L"new"}));
}

TEST(XMLKeyDevice, StoringAnExistingIdentifierReplacesItInPlace)
{
    CMemoryKeyDevice device;
    ASSERT_EQ(device.StorePassword(XmlEntry(L"one", L"1")), RESULT_SUCCESS);
    ASSERT_EQ(device.StorePassword(XmlEntry(L"two", L"2")), RESULT_SUCCESS);
    ASSERT_EQ(device.StorePassword(XmlEntry(L"one", L"uno")), RESULT_SUCCESS);
    EXPECT_EQ(List(device), (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_EQ(Read(device, L"one"), L"uno");
}

// The result codes callers tell apart: no file, no list, no such identifier.
TEST(XMLKeyDevice, ResultCodesOfMissingFileListAndIdentifier)
{
    CMemoryKeyDevice device;
    EXPECT_EQ(Read(device, L"x"), L"#201");
    int result = 0;
    EXPECT_TRUE(List(device, &result).empty());
    EXPECT_EQ(result, RESULT_FILE_NOTFOUND);
    EXPECT_EQ(device.DeletePassword(L"x"), RESULT_FILE_NOTFOUND);
    EXPECT_EQ(device.m_saves, 0);

    device.SetFile("<Velmorak version=\"8\"/>\n");
    EXPECT_EQ(Read(device, L"x"), L"#350");
    List(device, &result);
    EXPECT_EQ(result, RESULT_PASSWORD_NOT_SPECIFIED);
    EXPECT_EQ(device.DeletePassword(L"x"), RESULT_PASSWORD_ID_MISMATCH);

    ASSERT_EQ(device.StorePassword(XmlEntry(L"y", L"1")), RESULT_SUCCESS);
    EXPECT_EQ(Read(device, L"x"), L"#356");
    const std::string before = device.m_file;
    EXPECT_EQ(device.DeletePassword(L"x"), RESULT_PASSWORD_ID_MISMATCH);
    EXPECT_EQ(device.m_file, before);
    EXPECT_EQ(device.DeletePassword(L"y"), RESULT_SUCCESS);
    EXPECT_EQ(Read(device, L"y"), L"#356");
    EXPECT_TRUE(List(device).empty());
}

// A file of another version is not ours: reading finds no list, and a store adds a second
// top-level element of version 8 and keeps the other one.
TEST(XMLKeyDevice, AFileOfAnotherVersionIsKeptAndExtended)
{
    CMemoryKeyDevice device;
    device.SetFile("<Velmorak version=\"7\">\n\t<Passwords>\n\t\t<Password PasswordID=\"x\" Password=\"old\"/>\n"
                   "\t</Passwords>\n</Velmorak>\n");
    EXPECT_EQ(Read(device, L"x"), L"#350");
    int result = 0;
    List(device, &result);
    EXPECT_EQ(result, RESULT_PASSWORD_NOT_SPECIFIED);
    ASSERT_EQ(device.StorePassword(XmlEntry(L"x", L"new")), RESULT_SUCCESS);
    EXPECT_EQ(device.m_file, "<Velmorak version=\"7\">\n\t<Passwords>\n\t\t<Password PasswordID=\"x\" Password=\"old\"/>\n"
                             "\t</Passwords>\n</Velmorak>\n"
                             "<Velmorak version=\"8\">\n\t<Passwords>\n\t\t<Password PasswordID=\"x\" Password=\"new\"/>\n"
                             "\t</Passwords>\n</Velmorak>\n");
    EXPECT_EQ(Read(device, L"x"), L"new");
}

// Read searches the whole list; listing and deleting see only its direct children.
TEST(XMLKeyDevice, NestedPasswordsAreReadButNeitherListedNorDeleted)
{
    CMemoryKeyDevice device;
    device.SetFile("<Velmorak version=\"8\"><Passwords><Group><Password PasswordID=\"deep\" Password=\"d\"/></Group>"
                   "<Password PasswordID=\"top\" Password=\"t\"/></Passwords></Velmorak>");
    EXPECT_EQ(Read(device, L"deep"), L"d");
    EXPECT_EQ(List(device), std::vector<std::wstring>{L"top"});
    EXPECT_EQ(device.DeletePassword(L"deep"), RESULT_PASSWORD_ID_MISMATCH);
    EXPECT_EQ(Read(device, L"deep"), L"d");
}

// A damaged file (cut off by a failed write, garbled) may still hold passwords the parser cannot
// see: a store refuses it and leaves it as it is instead of replacing it by the new password.
TEST(XMLKeyDevice, ADamagedFileIsNeverOverwritten)
{
    const char* damaged[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Velmorak version=\"8\">\n\t<Passwords>\n\t\t<Password PasswordID=\"a\" Pass",
        "<Velmorak version=\"8\">\n\t<Passwords>\n\t\t<Password PasswordID=\"a\" Password=\"1\"/>\n",
        "<Velmorak version=\"8\"><Passwords></Velmorak></Passwords>",
        "this is not XML",
    };
    for (const char* file : damaged) {
        SCOPED_TRACE(file);
        CMemoryKeyDevice device;
        device.SetFile(file);
        EXPECT_EQ(device.StorePassword(XmlEntry(L"b", L"2")), RESULT_FORMAT_INVALID);
        EXPECT_EQ(device.m_file, file);
        EXPECT_EQ(device.m_saves, 0);
        EXPECT_EQ(device.DeletePassword(L"a"), RESULT_FORMAT_INVALID);
    }
}

// The program reads any medium's key file by itself when a device comes or goes. A file nested
// far deeper than one the program writes must be refused cleanly, with the process alive, and
// never rewritten; one within the bound still reads.
TEST(XMLKeyDevice, ADeeplyNestedFileIsRefused)
{
    // Velmorak and Passwords are two levels, the Password element one more
    auto nested = [](size_t groups) {
        std::string file = "<Velmorak version=\"8\"><Passwords>";
        for (size_t i = 0; i < groups; ++i)
            file += "<g>";
        file += "<Password PasswordID=\"deep\" Password=\"d\"/>";
        for (size_t i = 0; i < groups; ++i)
            file += "</g>";
        return file + "</Passwords></Velmorak>";
    };
    const struct {
        const char* name;
        size_t groups;
        bool readable;
    } rows[] = {
        {"at the bound", KEY_FILE_MAXIMUM_DEPTH - 3, true},
        {"one level more", KEY_FILE_MAXIMUM_DEPTH - 2, false},
        {"a hundred thousand levels", 100000, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CMemoryKeyDevice device;
        const std::string file = nested(row.groups);
        device.SetFile(file);
        if (row.readable) {
            EXPECT_EQ(Read(device, L"deep"), L"d");
            continue;
        }
        EXPECT_EQ(Read(device, L"deep"), L"#311");
        int listed = 0;
        EXPECT_TRUE(List(device, &listed).empty());
        EXPECT_EQ(listed, RESULT_FORMAT_INVALID);
        EXPECT_EQ(device.StorePassword(XmlEntry(L"b", L"2")), RESULT_FORMAT_INVALID);
        EXPECT_EQ(device.DeletePassword(L"deep"), RESULT_FORMAT_INVALID);
        EXPECT_EQ(device.m_saves, 0);
        EXPECT_EQ(device.m_file, file);
    }
}

// A transfer that fails is passed on, and a store whose load failed writes nothing.
TEST(XMLKeyDevice, TransferFailuresArePassedOn)
{
    CMemoryKeyDevice device;
    device.SetFile(kFirstFile);
    device.m_loadResult = RESULT_FILE_ACCESSDENIED;
    EXPECT_EQ(device.StorePassword(XmlEntry(L"b", L"2")), RESULT_FILE_ACCESSDENIED);
    EXPECT_EQ(device.m_saves, 0);
    EXPECT_EQ(Read(device, L"P_Safe_X"), L"#203");
    device.m_loadResult = RESULT_SUCCESS;
    device.m_saveResult = RESULT_FILE_WRITE_ERROR;
    EXPECT_EQ(device.StorePassword(XmlEntry(L"b", L"2")), RESULT_FILE_WRITE_ERROR);
    EXPECT_EQ(device.m_file, kFirstFile);
}

TEST(KeyFileText, EscapesWhatTheParserWouldChangeAndDecodesReferences)
{
    struct {
        const wchar_t* m_plain;
        const wchar_t* m_escaped;
    } rows[] = {
        {L"abc", L"abc"},
        {L"a\"b&c<d>e", L"a&quot;b&amp;c&lt;d&gt;e"},
        {L" a  b ", L"&#32;a &#32;b&#32;"},
        {L"t\tn\n", L"t&#9;n&#10;"},
    };
    for (const auto& row : rows) {
        EXPECT_STREQ(EscapeKeyFileValue(row.m_plain).GetBuffer(), row.m_escaped);
        EXPECT_STREQ(DecodeKeyFileValue(row.m_escaped).GetBuffer(), row.m_plain);
    }
    // not a reference: left as the old plain files hold it
    EXPECT_STREQ(DecodeKeyFileValue(L"R&D &#; &#xZZ; &unknown;").GetBuffer(), L"R&D &#; &#xZZ; &unknown;");
    EXPECT_STREQ(DecodeKeyFileValue(L"&#x41;&#66;").GetBuffer(), L"AB");
}

TEST(MakeKeyDevicePasswordID, JoinsProductFeatureAndIdentifier)
{
    EXPECT_STREQ(MakeKeyDevicePasswordID(L"Tavrix", L"Safe", L"X").GetBuffer(), L"Tavrix_Safe_X");
}
