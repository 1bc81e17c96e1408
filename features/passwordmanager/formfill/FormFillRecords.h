// The records the form fill answers from and writes: matching by URL and by dialog hash, and
// the log-ins the agent and the hook library capture.
#pragma once
#include "core/variants/DatabaseInterfaces.h"

namespace Velmorak {
namespace PasswordManager {

// An enabled record (PWDATA_AUTOFILL_ENABLE non-zero) that lists the URL in PWDATA_AUTOFILL_URLS,
// compared as whole texts, letter case included, without any normalisation.
class CDatabaseRecordURLMatcher : public IDatabaseRecordMatcher {
public:
    explicit CDatabaseRecordURLMatcher(const wchar_t* url) : m_url(url) {}
    bool Match(IDatabaseRecord* record) override;

private:
    TStrW m_url;
};

// An enabled record whose PWDATA_AUTOFILL_DLGHASH is not empty and equals the hash exactly.
class CDatabaseRecordDlgHashMatcher : public IDatabaseRecordMatcher {
public:
    explicit CDatabaseRecordDlgHashMatcher(const wchar_t* hash) : m_hash(hash) {}
    bool Match(IDatabaseRecord* record) override;

private:
    TStrW m_hash;
};

// The first matching record in database order, with a reference for the caller; null when none.
IDatabaseRecord* FindFirstRecord(IDatabaseTable& table, IDatabaseRecordMatcher& matcher);

// A log-in typed into a web form, as the agent reports it.
struct CWebCapture {
    TStrW m_url;        // the address the agent matches by
    TStrW m_location;   // the page's location, stored as the record's URL
    TStrW m_title;
    TStrW m_nameId;
    TStrW m_userName;
    TStrW m_passwordId;
    TStrW m_password;
    void Wipe();
};

// A log-in submitted in an application dialog, as the hook library reports it.
struct CDialogCapture {
    TStrW m_hash;
    TStrW m_title;      // already the unknown-dialog text when the dialog had none
    long m_nameId = 0;
    TStrW m_userName;
    long m_passwordId = 0;
    TStrW m_password;
    void Wipe();
};

// What storing a capture did.
enum : int { CAPTURE_UNCHANGED = 0, CAPTURE_ADDED = 1, CAPTURE_UPDATED = 2 };

// Stores the capture into the first record it matches, or into a new record (the category the
// automatic one) when none does. An existing record keeps its title, category and URL lists:
// only credentials and field ids change, and only when one of them differs (a list of ids
// counts as equal when it holds the same elements, in any order).
[[nodiscard]] int StoreWebCapture(IDatabaseTable& table, const CWebCapture& capture, const wchar_t* category);
[[nodiscard]] int StoreDialogCapture(IDatabaseTable& table, const CDialogCapture& capture, const wchar_t* category);

} // namespace PasswordManager
} // namespace Velmorak
