// Matching and storing the form fill's captures on a database of records: what counts as a
// change, what an update keeps, and which records never match.
#include "features/passwordmanager/formfill/FormFillRecords.h"
#include "features/passwordmanager/testing/PasswordManagerFixture.h"
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

namespace {

TArray<TStrW> List(std::initializer_list<const wchar_t*> texts)
{
    TArray<TStrW> list;
    for (const wchar_t* text : texts)
        list.Add(TStrW(text));
    return list;
}

std::vector<std::wstring> Texts(const TArray<TStrW>& list)
{
    std::vector<std::wstring> texts;
    for (const TStrW& text : list)
        texts.push_back(text.GetBuffer() ? text.GetBuffer() : L"");
    return texts;
}

class FormFillRecords : public ::testing::Test {
protected:
    FormFillRecords() { m_table = m_manager.OpenTable(L"PasswordDatabase"); }
    ~FormFillRecords() override { m_table->Release(); }

    // A record of the user's: enabled or not, its URLs and ids, its credentials, a dialog hash.
    void Add(const wchar_t* title, uint32_t enabled, TArray<TStrW> urls, TArray<TStrW> nameIds, const wchar_t* user,
             const wchar_t* password, const wchar_t* hash = L"", uint32_t nameDlgId = 0)
    {
        IDatabaseRecord* record = m_table->AddRecord();
        record->SetString(L"PWDATA_ID", title);
        record->SetString(L"PWDATA_CATEGORY", L"Mine");
        record->SetDWORD(L"PWDATA_AUTOFILL_ENABLE", enabled);
        record->SetList(L"PWDATA_AUTOFILL_URLS", urls);
        record->SetList(L"PWDATA_AUTOFILL_NAME_IDS", nameIds);
        record->SetList(L"PWDATA_AUTOFILL_PASSWORD_IDS", List({L"pass"}));
        record->SetString(L"PWDATA_USERNAME", user);
        record->SetString(L"PWDATA_PASSWORD", password);
        record->SetString(L"PWDATA_AUTOFILL_DLGHASH", hash);
        record->SetDWORD(L"PWDATA_AUTOFILL_NAME_DLGID", nameDlgId);
        record->Release();
    }
    std::wstring Text(int index, const wchar_t* name)
    {
        IDatabaseRecord* record = m_table->GetRecord(index);
        std::wstring text(record->GetString(name, L"").GetBuffer());
        record->Release();
        return text;
    }
    std::vector<std::wstring> ListOf(int index, const wchar_t* name)
    {
        IDatabaseRecord* record = m_table->GetRecord(index);
        TArray<TStrW> list;
        record->GetList(name, list);
        record->Release();
        return Texts(list);
    }
    static CWebCapture Web(const wchar_t* url, const wchar_t* nameId, const wchar_t* user, const wchar_t* password)
    {
        CWebCapture capture;
        capture.m_url = url;
        capture.m_location = L"https://elsewhere.example/";
        capture.m_title = L"Page title";
        capture.m_nameId = nameId;
        capture.m_userName = user;
        capture.m_passwordId = L"pass";
        capture.m_password = password;
        return capture;
    }

    CTestHost m_host;
    CPasswordManager m_manager{m_host};
    IDatabaseTable* m_table;
};

} // namespace

// What an existing record's fields make of a log-in reported for its URL.
TEST_F(FormFillRecords, WebCaptureOutcomes)
{
    const struct {
        const char* name;
        TArray<TStrW> urls;
        TArray<TStrW> nameIds;
        const wchar_t* password;
        int outcome;
    } rows[] = {
        // the record lists the URL among others: that list is not the user's to lose
        {"same log-in, two URLs", List({L"https://a.example/", L"https://b.example/"}), List({L"user"}), L"pw",
         CAPTURE_UNCHANGED},
        {"another password", List({L"https://a.example/"}), List({L"user"}), L"old", CAPTURE_UPDATED},
        {"more field names", List({L"https://a.example/"}), List({L"login", L"user"}), L"pw", CAPTURE_UPDATED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_manager.GetDatabaseTree().Reset();
        Add(L"My account", 1, row.urls, row.nameIds, L"ann", row.password);
        EXPECT_EQ(StoreWebCapture(*m_table, Web(L"https://a.example/", L"user", L"ann", L"pw"), L"Automatic"), row.outcome);
        ASSERT_EQ(m_table->GetRecordCount(), 1);
        EXPECT_EQ(Text(0, L"PWDATA_ID"), L"My account");
        EXPECT_EQ(Text(0, L"PWDATA_CATEGORY"), L"Mine");
        EXPECT_EQ(ListOf(0, L"PWDATA_AUTOFILL_URLS"), Texts(row.urls));
        EXPECT_EQ(Text(0, L"PWDATA_PASSWORD"), L"pw");
        EXPECT_EQ(ListOf(0, L"PWDATA_AUTOFILL_NAME_IDS"), std::vector<std::wstring>{L"user"});
    }
}

// A record that is not enabled, or lists the URL in another spelling, is no match: the log-in
// becomes a record of its own in the automatic category.
TEST_F(FormFillRecords, UnmatchedWebCapturesAddARecord)
{
    Add(L"Disabled", 0, List({L"https://a.example/"}), List({L"user"}), L"ann", L"pw");
    Add(L"Other case", 1, List({L"https://A.example/"}), List({L"user"}), L"ann", L"pw");
    EXPECT_EQ(StoreWebCapture(*m_table, Web(L"https://a.example/", L"user", L"ann", L"pw"), L"Automatic"), CAPTURE_ADDED);
    ASSERT_EQ(m_table->GetRecordCount(), 3);
    EXPECT_EQ(Text(2, L"PWDATA_ID"), L"Page title");
    EXPECT_EQ(Text(2, L"PWDATA_CATEGORY"), L"Automatic");
    EXPECT_EQ(Text(2, L"PWDATA_URL"), L"https://elsewhere.example/");
    EXPECT_EQ(ListOf(2, L"PWDATA_AUTOFILL_URLS"), std::vector<std::wstring>{L"https://a.example/"});
}

// Dialogs match by their hash; a record without hash never matches, not even a dialog whose
// hash is empty; an update changes ids and credentials and keeps the title.
TEST_F(FormFillRecords, DialogCaptures)
{
    Add(L"No hash", 1, List({}), List({}), L"ann", L"pw", L"");
    CDialogCapture capture;
    capture.m_title = L"Unknown";
    capture.m_nameId = 7;
    capture.m_userName = L"ann";
    capture.m_password = L"pw";
    EXPECT_EQ(StoreDialogCapture(*m_table, capture, L"Automatic"), CAPTURE_ADDED) << "empty hashes never match";
    ASSERT_EQ(m_table->GetRecordCount(), 2);

    m_manager.GetDatabaseTree().Reset();
    Add(L"Mail program", 1, List({}), List({}), L"ann", L"pw", L"H1", 7);
    capture.m_hash = L"H1";
    EXPECT_EQ(StoreDialogCapture(*m_table, capture, L"Automatic"), CAPTURE_UNCHANGED);
    capture.m_nameId = 8;
    EXPECT_EQ(StoreDialogCapture(*m_table, capture, L"Automatic"), CAPTURE_UPDATED);
    ASSERT_EQ(m_table->GetRecordCount(), 1);
    EXPECT_EQ(Text(0, L"PWDATA_ID"), L"Mail program");
    CDatabaseRecordDlgHashMatcher matcher(L"H1");
    IDatabaseRecord* record = FindFirstRecord(*m_table, matcher);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetDWORD(L"PWDATA_AUTOFILL_NAME_DLGID", 0), 8u);
    record->Release();
}
