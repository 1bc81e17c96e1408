// The records of the private favorites store: one per store folder and store favourite.
#pragma once
#include "core/variants/VariantDatabase.h"

namespace Velmorak {
namespace PrivateFavorites {

// Keys and fields of the store file; the browser plug-in's copy of this code reads the same.
enum : uint16_t {
    FAVORITES_CONTENT_DATABASE = 350, // content key of the encrypted file: the whole database
    FAVFIELD_ID = 1,                  // folder path + "/" + name, unique within the database
    FAVFIELD_FOLDER = 300,            // enclosing store folders joined with "/", empty at the top
    FAVFIELD_URL = 301,               // empty for a folder
    FAVFIELD_FLAGS = 302,             // bit 0: a folder
    FAVFIELD_NAME = 303,              // the label
};

enum : int32_t {
    FAVFLAG_FOLDER = 1,
};

class CPrivateFavoriteEntry : public CVariantDatabaseEntry {
public:
    CPrivateFavoriteEntry() { Reset(); }
    // Fields 1, 300 and 301 empty, 302 = 0.
    CVariant& Reset() override;
    TStrW GetTitle() override { return GetString(FAVFIELD_ID, L""); }
    void SetTitle(const wchar_t* title) { SetString(FAVFIELD_ID, title, true); }

    void SetFavoriteRecord(const wchar_t* name, const wchar_t* folder, const wchar_t* url);
    void SetFolderRecord(const wchar_t* name, const wchar_t* folder);

    TStrW GetName() { return GetString(FAVFIELD_NAME, L""); }
    TStrW GetFolder() { return GetString(FAVFIELD_FOLDER, L""); }
    TStrW GetUrl() { return GetString(FAVFIELD_URL, L""); }
    bool IsFolder() { return (GetLong(FAVFIELD_FLAGS, 0) & FAVFLAG_FOLDER) != 0; }
};

// URL without regard to case, then the whole records (type first, then value).
[[nodiscard]] int CompareFavoriteEntries(const CVariant* a, const CVariant* b);

class CPrivateFavoritesDatabase : public CVariantDatabase<CPrivateFavoriteEntry> {
public:
    CPrivateFavoritesDatabase() { Reset(); }
    // The template's empty database, named "PrivateFavoritesDatabase", with unique identifiers.
    CVariant& Reset() override;
    void Sort() override;
    // A copy of the records, ordered by CompareFavoriteEntries when sorted.
    void GetEntries(CVariantContainer& list);
    [[nodiscard]] int GetEntryCount() { return GetRecordCount(); }
    // Appends the record; an identifier that is taken gets " (2)", " (3)"... (field 303 keeps
    // the name).
    [[nodiscard]] int AddEntry(CPrivateFavoriteEntry& record) { return AddRecord(record); }
    // AddEntry for many records in a row, the identifiers in use kept in ids.
    [[nodiscard]] int AddEntry(CPrivateFavoriteEntry& record, CTitles& ids) { return AddRecord(record, ids); }
};

} // namespace PrivateFavorites
} // namespace Velmorak
