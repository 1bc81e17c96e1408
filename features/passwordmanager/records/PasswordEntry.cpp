// CPasswordEntry: one password record, read and written by field name.
#include "features/passwordmanager/records/PasswordEntry.h"
#include "core/resources/ResourceProvider.h"
#include <ctime>
#include <cwchar>
#include <cwctype>

namespace Velmorak {
namespace PasswordManager {

namespace {

struct FieldName {
    const wchar_t* name;
    uint16_t id;
};

// In the order GetPropertyNames lists them; the PIN shares the password's cell.
const FieldName kFields[] = {
    {L"PWDATA_TYPE", PWFIELD_TYPE},
    {L"PWDATA_ID", PWFIELD_ID},
    {L"PWDATA_CATEGORY", PWFIELD_CATEGORY},
    {L"PWDATA_INFO", PWFIELD_INFO},
    {L"PWDATA_PASSWORD", PWFIELD_PASSWORD},
    {L"PWDATA_PIN", PWFIELD_PASSWORD},
    {L"PWDATA_DATELASTUSED", PWFIELD_DATELASTUSED},
    {L"PWDATA_PRIVATE_KEY", PWFIELD_PRIVATE_KEY},
    {L"PWDATA_PUBLIC_KEY", PWFIELD_PUBLIC_KEY},
    {L"PWDATA_USERNAME", PWFIELD_USERNAME},
    {L"PWDATA_URL", PWFIELD_URL},
    {L"PWDATA_AUTOFILL", PWFIELD_AUTOFILL},
    {L"PWDATA_AUTOFILL_ENABLE", PWFIELD_AUTOFILL_ENABLE},
    {L"PWDATA_AUTOFILL_URLS", PWFIELD_AUTOFILL_URLS},
    {L"PWDATA_AUTOFILL_NAME_IDS", PWFIELD_AUTOFILL_NAME_IDS},
    {L"PWDATA_AUTOFILL_PASSWORD_IDS", PWFIELD_AUTOFILL_PASSWORD_IDS},
    {L"PWDATA_GUISTATE", PWFIELD_GUISTATE},
    {L"PWDATA_AUTOFILL_DLGHASH", PWFIELD_AUTOFILL_DLGHASH},
    {L"PWDATA_AUTOFILL_NAME_DLGID", PWFIELD_AUTOFILL_NAME_DLGID},
    {L"PWDATA_AUTOFILL_PASSWORD_DLGID", PWFIELD_AUTOFILL_PASSWORD_DLGID},
};

bool IsNumberField(uint16_t id)
{
    return id == PWFIELD_DATELASTUSED || id == PWFIELD_AUTOFILL || id == PWFIELD_AUTOFILL_ENABLE ||
           id == PWFIELD_AUTOFILL_NAME_DLGID || id == PWFIELD_AUTOFILL_PASSWORD_DLGID;
}

int32_t Now() { return int32_t(time(nullptr)); }

CVariant EmptyList()
{
    CVariant list;
    list.SetType(VARIANT_LIST);
    return list;
}

} // namespace

CPasswordEntry::CPasswordEntry() { Reset(); }

CPasswordEntry::CPasswordEntry(const CVariant& record)
{
    Reset();
    CVariant::Copy(record);
    if (CVariant::GetType() != VARIANT_LIST)
        CVariantContainer::Reset();
}

CPasswordEntry::~CPasswordEntry() { DestroyIcons(); }

void CPasswordEntry::DestroyIcons()
{
    for (HICON* icon : {&m_smallIcon, &m_smallAutoFillIcon})
        if (*icon) {
            DestroyIcon(*icon);
            *icon = nullptr;
        }
}

CVariant& CPasswordEntry::Reset()
{
    CVariantContainer::Reset();
    SetByte(PWFIELD_TYPE, 0, true);
    for (uint16_t id : {PWFIELD_ID, PWFIELD_INFO, PWFIELD_PASSWORD})
        CVariantDatabaseEntry::SetString(id, L"", true);
    SetLong(PWFIELD_AUTOFILL, 0, true);
    SetLong(PWFIELD_AUTOFILL_ENABLE, 0, true);
    for (uint16_t id : {PWFIELD_AUTOFILL_URLS, PWFIELD_AUTOFILL_NAME_IDS, PWFIELD_AUTOFILL_PASSWORD_IDS})
        SetChild(id, EmptyList(), true);
    CVariantDatabaseEntry::SetString(PWFIELD_AUTOFILL_DLGHASH, L"", true);
    for (uint16_t id : {PWFIELD_AUTOFILL_NAME_DLGID, PWFIELD_AUTOFILL_PASSWORD_DLGID, PWFIELD_GUISTATE})
        SetLong(id, 0, true);
    SetLong(PWFIELD_DATELASTUSED, Now(), true);
    return *this;
}

void CPasswordEntry::InitNewRecord(const wchar_t* title, const wchar_t* password)
{
    Reset();
    SetByte(PWFIELD_TYPE, 0, true);
    CVariantDatabaseEntry::SetString(PWFIELD_ID, title, true);
    CVariantDatabaseEntry::SetString(PWFIELD_INFO, L"", true);
    CVariantDatabaseEntry::SetString(PWFIELD_PASSWORD, password, true);
    SetLong(PWFIELD_AUTOFILL, 0, true);
    SetLong(PWFIELD_AUTOFILL_ENABLE, 0, true);
    SetLong(PWFIELD_DATELASTUSED, Now(), true);
}

HICON CPasswordEntry::GetIcon()
{
    const bool autoFill = GetLong(PWFIELD_AUTOFILL, 0) != 0;
    HICON& icon = autoFill ? m_smallAutoFillIcon : m_smallIcon;
    if (!icon)
        icon = GetResourceProvider().LoadIconSmall(autoFill ? L"IDI_AUTOFILL" : L"IDI_FEATURE_PASSWORDMANAGER");
    return icon;
}

TStrW CPasswordEntry::GetColumnText(int column)
{
    switch (column) {
    case 1:
        return GetCategory();
    case 2:
        return GetString(PWFIELD_PASSWORD, L"");
    case 3:
        return GetString(PWFIELD_INFO, L"").Replace(L'\r', L' ').Replace(L'\n', L' ');
    default:
        return TStrW();
    }
}

uint16_t CPasswordEntry::FieldIdFromName(const wchar_t* name)
{
    if (name)
        for (const FieldName& field : kFields)
            if (!wcscmp(field.name, name))
                return field.id;
    return PWFIELD_UNKNOWN;
}

void CPasswordEntry::SetDWORD(const wchar_t* name, uint32_t value, const TArray<int, int>*)
{
    const uint16_t id = FieldIdFromName(name);
    if (id == PWFIELD_TYPE)
        SetByte(id, uint8_t(value), true);
    else if (IsNumberField(id))
        SetLong(id, int32_t(value), true);
}

uint32_t CPasswordEntry::GetDWORD(const wchar_t* name, uint32_t defaultValue)
{
    const uint16_t id = FieldIdFromName(name);
    if (id == PWFIELD_TYPE)
        return GetByte(id, uint8_t(defaultValue));
    if (IsNumberField(id))
        return uint32_t(GetLong(id, int32_t(defaultValue)));
    return defaultValue;
}

void CPasswordEntry::SetString(const wchar_t* name, const wchar_t* text, const TArray<TStrW>*)
{
    const uint16_t id = FieldIdFromName(name);
    if (id == PWFIELD_UNKNOWN)
        return;
    CVariantDatabaseEntry::SetString(id, text, true);
    FireEvent(&IPropertyEventHandler::OnPropertyChanged, name);
}

TStrW CPasswordEntry::GetString(const wchar_t* name, const wchar_t* defaultValue)
{
    const uint16_t id = FieldIdFromName(name);
    if (id == PWFIELD_UNKNOWN || !HasChild(id))
        return TStrW(defaultValue ? defaultValue : L"");
    return GetChild(id).ToText(0);
}

bool CPasswordEntry::HasProperty(const wchar_t* name)
{
    const uint16_t id = FieldIdFromName(name);
    return id != PWFIELD_UNKNOWN && HasChild(id);
}

void CPasswordEntry::Remove(const wchar_t* name)
{
    const uint16_t id = FieldIdFromName(name);
    if (id == PWFIELD_UNKNOWN)
        return;
    while (HasChild(id))
        RemoveChild(id);
}

void CPasswordEntry::GetPropertyNames(TArray<TStrW>& names)
{
    names.RemoveAll();
    for (const FieldName& field : kFields)
        if (HasChild(field.id))
            names.Add(TStrW(field.name));
}

int CPasswordEntry::GetPropertyKind(const wchar_t* name)
{
    const uint16_t id = FieldIdFromName(name);
    if (id == PWFIELD_UNKNOWN || !HasChild(id))
        return 3;
    switch (GetChild(id).GetType()) {
    case VARIANT_ANSI:
    case VARIANT_UTF16:
        return 1;
    case VARIANT_LIST:
        return 2;
    case VARIANT_LONG:
    case VARIANT_DWORD:
    case VARIANT_BYTE:
        return 0;
    default:
        return 3;
    }
}

void CPasswordEntry::SetList(const wchar_t* name, const TArray<TStrW>& strings)
{
    const uint16_t id = FieldIdFromName(name);
    if (id == PWFIELD_UNKNOWN)
        return;
    CVariant list;
    (void)list.SetStringList(strings); // the number of children is not needed
    SetChild(id, list, true);
}

void CPasswordEntry::GetList(const wchar_t* name, TArray<TStrW>& strings)
{
    const uint16_t id = FieldIdFromName(name);
    if (id == PWFIELD_UNKNOWN)
        return;
    CVariant cell = GetChild(id);
    if (cell.GetType() == VARIANT_LIST)
        (void)cell.GetStringList(strings); // the array holds the answer
}

namespace {

// The records are compared in place: a sort runs the comparison some n log n times, and copies
// of the texts made for each call cost more than the whole rest of the sort.

const CVariant* FindCell(const CVariant* record, uint16_t key)
{
    const CVariantList* cells = record ? record->GetList() : nullptr;
    const int index = cells ? cells->FindKey(key) : -1;
    return index >= 0 ? &(*cells)[index] : nullptr;
}

// A text cell seen without a copy, where that gives exactly what GetString would: UTF-16 cells,
// and narrow cells (UTF-8 or ANSI) that hold ASCII only, which reads the same in UTF-8 and in
// every ANSI page. A missing cell or one of another type reads as the empty text.
struct CTextView {
    const wchar_t* wide = nullptr;
    const unsigned char* narrow = nullptr;
    size_t length = 0;

    wchar_t At(size_t i) const { return wide ? wide[i] : wchar_t(narrow[i]); }
};

bool ViewText(const CVariant* cell, CTextView& view)
{
    const uint16_t type = cell ? cell->GetType() : uint16_t(VARIANT_EMPTY);
    if (type != VARIANT_UTF8 && type != VARIANT_ANSI && type != VARIANT_UTF16)
        return true;  // the empty text
    const void* data = cell->GetData();
    if (!data)
        return true;
    if (type == VARIANT_UTF16) {
        view.wide = static_cast<const wchar_t*>(data);
        view.length = wcslen(view.wide);
        return true;
    }
    view.narrow = static_cast<const unsigned char*>(data);
    for (; view.narrow[view.length]; ++view.length)
        if (view.narrow[view.length] >= 0x80)
            return false;
    return true;
}

// What CompareTextNoCase does to a character before comparing.
wchar_t LowerForCompare(wchar_t c) { return iswupper(c) ? wchar_t(c + 32) : c; }

int CompareTextCells(const CVariant* a, const CVariant* b, uint16_t key)
{
    const CVariant* left = FindCell(a, key);
    const CVariant* right = FindCell(b, key);
    CTextView l, r;
    if (!ViewText(left, l) || !ViewText(right, r)) {
        // other narrow text: decoded as GetString decodes it
        const TStrW leftText = left && left->GetType() != VARIANT_EMPTY ? left->GetString() : TStrW();
        const TStrW rightText = right && right->GetType() != VARIANT_EMPTY ? right->GetString() : TStrW();
        return CompareTextNoCase(leftText, rightText);
    }
    for (size_t i = 0;; ++i) {
        const wchar_t x = i < l.length ? LowerForCompare(l.At(i)) : 0;
        const wchar_t y = i < r.length ? LowerForCompare(r.At(i)) : 0;
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
}

uint8_t ByteCell(const CVariant* record, uint16_t key)
{
    const CVariant* cell = FindCell(record, key);
    return cell && cell->GetType() == VARIANT_BYTE ? cell->GetByte() : 0;
}

int32_t LongCell(const CVariant* record, uint16_t key)
{
    const CVariant* cell = FindCell(record, key);
    return cell && cell->GetType() == VARIANT_LONG ? cell->GetLong() : 0;
}

int CompareByTitleFrom(const CVariant* a, const CVariant* b)
{
    int result = CompareTextCells(a, b, PWFIELD_ID);
    if (result)
        return result;
    const int typeA = ByteCell(a, PWFIELD_TYPE), typeB = ByteCell(b, PWFIELD_TYPE);
    if (typeA != typeB)
        return typeB - typeA;
    result = CompareTextCells(a, b, PWFIELD_INFO);
    if (result)
        return result;
    return CompareVariants(a, b);
}

} // namespace

int ComparePasswordEntriesByTitle(const CVariant* a, const CVariant* b) { return CompareByTitleFrom(a, b); }

int ComparePasswordEntriesByLastUse(const CVariant* a, const CVariant* b)
{
    const uint32_t usedA = uint32_t(LongCell(a, PWFIELD_DATELASTUSED));
    const uint32_t usedB = uint32_t(LongCell(b, PWFIELD_DATELASTUSED));
    if (usedA != usedB)
        return usedA < usedB ? 1 : -1;
    return CompareByTitleFrom(a, b);
}

} // namespace PasswordManager
} // namespace Velmorak
