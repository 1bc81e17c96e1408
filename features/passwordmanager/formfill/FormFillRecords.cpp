// Matching and writing the form fill's records.
#include "features/passwordmanager/formfill/FormFillRecords.h"
#include "core/com/ComPtr.h"

namespace Velmorak {
namespace PasswordManager {

namespace {

bool IsEnabled(IDatabaseRecord* record) { return record && record->GetDWORD(L"PWDATA_AUTOFILL_ENABLE", 0) != 0; }

TArray<TStrW> ListOf(IDatabaseRecord& record, const wchar_t* name)
{
    TArray<TStrW> list;
    record.GetList(name, list);
    return list;
}

TArray<TStrW> OneElement(const TStrW& text)
{
    TArray<TStrW> list;
    list.Add(text);
    return list;
}

bool Contains(const TArray<TStrW>& list, const TStrW& text)
{
    for (const TStrW& element : list)
        if (element == text)
            return true;
    return false;
}

// Same size, and every stored element among the reported ones: order does not matter.
bool SameElements(const TArray<TStrW>& stored, const TArray<TStrW>& reported)
{
    if (stored.GetCount() != reported.GetCount())
        return false;
    for (const TStrW& element : stored)
        if (!Contains(reported, element))
            return false;
    return true;
}

bool SameText(IDatabaseRecord& record, const wchar_t* name, const TStrW& text)
{
    return record.GetString(name, L"") == text;
}

// A record made for a capture: the capture's title under the automatic category.
IDatabaseRecord* AddCaptureRecord(IDatabaseTable& table, const TStrW& title, const wchar_t* category)
{
    IDatabaseRecord* record = table.AddRecord();
    if (!record)
        return nullptr;
    record->SetString(L"PWDATA_ID", title);
    record->SetString(L"PWDATA_CATEGORY", category ? category : L"");
    record->SetDWORD(L"PWDATA_AUTOFILL", 1);
    record->SetDWORD(L"PWDATA_AUTOFILL_ENABLE", 1);
    return record;
}

} // namespace

bool CDatabaseRecordURLMatcher::Match(IDatabaseRecord* record)
{
    return IsEnabled(record) && Contains(ListOf(*record, L"PWDATA_AUTOFILL_URLS"), m_url);
}

bool CDatabaseRecordDlgHashMatcher::Match(IDatabaseRecord* record)
{
    if (!IsEnabled(record))
        return false;
    const TStrW stored = record->GetString(L"PWDATA_AUTOFILL_DLGHASH", L"");
    return !stored.IsEmpty() && stored == m_hash;
}

IDatabaseRecord* FindFirstRecord(IDatabaseTable& table, IDatabaseRecordMatcher& matcher)
{
    TArray<IDatabaseRecord*, IDatabaseRecord*> found;
    (void)table.FindRecords(found, matcher); // the array holds the matches
    IDatabaseRecord* first = found.GetCount() ? found[0] : nullptr;
    for (int i = 1; i < found.GetCount(); ++i)
        const Com::TComPtr<IDatabaseRecord> other(found[i]);  // takes the reference over and drops it
    return first;
}

void CWebCapture::Wipe() { *this = CWebCapture(); }
void CDialogCapture::Wipe() { *this = CDialogCapture(); }

namespace {

// The steps both captures share: the first record that matches, or a new one that init fills;
// nothing more when same says the record holds the capture already; else write updates it.
template <class INIT, class SAME, class WRITE>
int StoreCapture(IDatabaseTable& table, IDatabaseRecordMatcher& matcher, const TStrW& title, const wchar_t* category,
                 INIT init, SAME same, WRITE write)
{
    Com::TComPtr<IDatabaseRecord> record(FindFirstRecord(table, matcher));
    int outcome = CAPTURE_UPDATED;
    if (!record) {
        record.Reset(AddCaptureRecord(table, title, category));
        if (!record)
            return CAPTURE_UNCHANGED;
        init(*record.Get());
        outcome = CAPTURE_ADDED;
    } else if (same(*record.Get())) {
        return CAPTURE_UNCHANGED;
    }
    write(*record.Get());
    return outcome;
}

} // namespace

int StoreWebCapture(IDatabaseTable& table, const CWebCapture& capture, const wchar_t* category)
{
    CDatabaseRecordURLMatcher matcher(capture.m_url);
    return StoreCapture(
        table, matcher, capture.m_title, category,
        [&](IDatabaseRecord& record) {
            record.SetString(L"PWDATA_URL", capture.m_location);
            record.SetList(L"PWDATA_AUTOFILL_URLS", OneElement(capture.m_url));
        },
        // the record lists the URL already: it matched by it
        [&](IDatabaseRecord& record) {
            return SameElements(ListOf(record, L"PWDATA_AUTOFILL_NAME_IDS"), OneElement(capture.m_nameId)) &&
                   SameElements(ListOf(record, L"PWDATA_AUTOFILL_PASSWORD_IDS"), OneElement(capture.m_passwordId)) &&
                   SameText(record, L"PWDATA_PASSWORD", capture.m_password) &&
                   SameText(record, L"PWDATA_USERNAME", capture.m_userName);
        },
        [&](IDatabaseRecord& record) {
            record.SetList(L"PWDATA_AUTOFILL_NAME_IDS", OneElement(capture.m_nameId));
            record.SetList(L"PWDATA_AUTOFILL_PASSWORD_IDS", OneElement(capture.m_passwordId));
            record.SetString(L"PWDATA_USERNAME", capture.m_userName);
            record.SetString(L"PWDATA_PASSWORD", capture.m_password);
        });
}

int StoreDialogCapture(IDatabaseTable& table, const CDialogCapture& capture, const wchar_t* category)
{
    CDatabaseRecordDlgHashMatcher matcher(capture.m_hash);
    return StoreCapture(
        table, matcher, capture.m_title, category,
        [&](IDatabaseRecord& record) { record.SetString(L"PWDATA_AUTOFILL_DLGHASH", capture.m_hash); },
        [&](IDatabaseRecord& record) {
            return record.GetDWORD(L"PWDATA_AUTOFILL_NAME_DLGID", 0) == uint32_t(capture.m_nameId) &&
                   record.GetDWORD(L"PWDATA_AUTOFILL_PASSWORD_DLGID", 0) == uint32_t(capture.m_passwordId) &&
                   SameText(record, L"PWDATA_PASSWORD", capture.m_password) &&
                   SameText(record, L"PWDATA_USERNAME", capture.m_userName);
        },
        [&](IDatabaseRecord& record) {
            record.SetDWORD(L"PWDATA_AUTOFILL_NAME_DLGID", uint32_t(capture.m_nameId));
            record.SetDWORD(L"PWDATA_AUTOFILL_PASSWORD_DLGID", uint32_t(capture.m_passwordId));
            record.SetString(L"PWDATA_USERNAME", capture.m_userName);
            record.SetString(L"PWDATA_PASSWORD", capture.m_password);
        });
}

} // namespace PasswordManager
} // namespace Velmorak
