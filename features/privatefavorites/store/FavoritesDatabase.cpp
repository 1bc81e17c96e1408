// The records of the private favorites store.
#include "features/privatefavorites/store/FavoritesDatabase.h"
#include "core/text/TextConversion.h"
#include "core/variants/VariantList.h"

namespace Velmorak {
namespace PrivateFavorites {

CVariant& CPrivateFavoriteEntry::Reset()
{
    CVariantContainer::Reset();
    SetStringA(FAVFIELD_ID, "", true);
    SetStringA(FAVFIELD_FOLDER, "", true);
    SetStringA(FAVFIELD_URL, "", true);
    SetLong(FAVFIELD_FLAGS, 0, true);
    return *this;
}

void CPrivateFavoriteEntry::SetFavoriteRecord(const wchar_t* name, const wchar_t* folder, const wchar_t* url)
{
    SetString(FAVFIELD_ID, TStrW(folder ? folder : L"") + L"/" + (name ? name : L""), true);
    SetString(FAVFIELD_NAME, name, true);
    SetString(FAVFIELD_FOLDER, folder, true);
    SetString(FAVFIELD_URL, url, true);
    SetLong(FAVFIELD_FLAGS, 0, true);
}

void CPrivateFavoriteEntry::SetFolderRecord(const wchar_t* name, const wchar_t* folder)
{
    SetString(FAVFIELD_ID, TStrW(folder ? folder : L"") + L"/" + (name ? name : L""), true);
    SetString(FAVFIELD_NAME, name, true);
    SetString(FAVFIELD_FOLDER, folder, true);
    SetString(FAVFIELD_URL, L"", true);
    SetLong(FAVFIELD_FLAGS, FAVFLAG_FOLDER, true);
}

int CompareFavoriteEntries(const CVariant* a, const CVariant* b)
{
    const TStrW urlA = a->GetChild(FAVFIELD_URL).GetString();
    const TStrW urlB = b->GetChild(FAVFIELD_URL).GetString();
    const int byUrl = CompareNoCase(urlA, urlB);
    return byUrl ? byUrl : CompareVariants(a, b);
}

CVariant& CPrivateFavoritesDatabase::Reset()
{
    CVariantDatabase<CPrivateFavoriteEntry>::Reset();
    CVariant name;
    name.SetString(L"PrivateFavoritesDatabase");
    SetChild(VARIANTDB_KEY_ID, name, true);
    SetByte(VARIANTDB_KEY_UNIQUETITLES, 1, true);
    return *this;
}

void CPrivateFavoritesDatabase::Sort()
{
    SetCompare(&CompareFavoriteEntries);
    CVariantDatabase<CPrivateFavoriteEntry>::Sort();
}

void CPrivateFavoritesDatabase::GetEntries(CVariantContainer& list)
{
    list.Reset();
    list.SetType(VARIANT_LIST);
    if (const CVariantList* records = Records())
        for (const CVariant& record : *records)
            list.Children().SetChild(record, false);
    list.Children().SetCompareFunction(&CompareFavoriteEntries);
}

} // namespace PrivateFavorites
} // namespace Velmorak
