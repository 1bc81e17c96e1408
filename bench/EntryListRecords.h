// The records the entry-list benchmarks fill and sort: titles in a scrambled order, so that a
// sort has work to do; every tenth record a form-fill record; dates of last use that differ.
#pragma once
#include "features/passwordmanager/records/PasswordDatabase.h"
#include <cwchar>

namespace Velmorak::Bench {

inline void AddScrambledRecords(PasswordManager::CPasswordDatabase& database, int count)
{
    for (int i = 0; i < count; ++i) {
        const int n = int((unsigned(i) * 7919u) % unsigned(count));
        wchar_t title[32];
        swprintf(title, 32, L"%ls Entry %05d", (n % 3) ? L"Mail" : L"bank", n);
        PasswordManager::CPasswordEntry entry;
        entry.InitNewRecord(title, L"pw");
        entry.SetDWORD(L"PWDATA_AUTOFILL", (n % 10) == 0 ? 1 : 0);
        entry.SetDWORD(L"PWDATA_DATELASTUSED", uint32_t(1000000 + (n * 37) % count));
        (void)database.AddRecord(entry); // a fresh database always has its record list
    }
}

} // namespace Velmorak::Bench
