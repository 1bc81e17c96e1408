// CPasswordEntry: one password record, read and written by field name.
#pragma once
#include "core/variants/DatabaseInterfaces.h"
#include "core/variants/VariantDatabase.h"

namespace Velmorak {
namespace PasswordManager {

// Field ids of a record; stored files rely on them and on their cell types.
enum : uint16_t {
    PWFIELD_ID = 1,               // text: the title
    PWFIELD_CATEGORY = 5,         // text
    PWFIELD_TYPE = 10,            // byte
    PWFIELD_INFO = 101,           // text: free notes
    PWFIELD_PASSWORD = 200,       // text; also the PIN
    PWFIELD_DATELASTUSED = 202,   // 32-bit: seconds since 1970 (UTC)
    PWFIELD_AUTOFILL = 203,       // 32-bit: non-zero for records the form fill made
    PWFIELD_AUTOFILL_ENABLE = 204,
    PWFIELD_AUTOFILL_URLS = 205,  // list of texts
    PWFIELD_AUTOFILL_NAME_IDS = 206,
    PWFIELD_AUTOFILL_PASSWORD_IDS = 207,
    PWFIELD_AUTOFILL_DLGHASH = 208, // text
    PWFIELD_AUTOFILL_NAME_DLGID = 209,
    PWFIELD_AUTOFILL_PASSWORD_DLGID = 210,
    PWFIELD_PRIVATE_KEY = 220,
    PWFIELD_PUBLIC_KEY = 221,
    PWFIELD_GUISTATE = 230,       // 32-bit
    PWFIELD_USERNAME = 250,
    PWFIELD_URL = 260,
    PWFIELD_UNKNOWN = 0xFFFF,
};

// Names are compared exactly (letter case included); unknown names never fail: writes are
// ignored and reads give the default. Only SetString tells the property handlers.
class CPasswordEntry : public CVariantDatabaseEntry, public TReferenceImpl<CEventSenderImpl<IDatabaseRecord, IPropertyEventHandler>> {
public:
    CPasswordEntry();
    // A record read from a database: exactly its stored cells.
    explicit CPasswordEntry(const CVariant& record);
    ~CPasswordEntry() override;
    CPasswordEntry(const CPasswordEntry&) = delete;
    CPasswordEntry& operator=(const CPasswordEntry&) = delete;

    // The default cells in the order a new record keeps on disk: 10, 1, 101, 200, 203, 204,
    // 205, 206, 207, 208, 209, 210, 230, 202.
    CVariant& Reset() override;
    // Reset, then type 0, the title, empty notes, the password, 0 under 203 and 204 and the
    // time under 202, each in the cell the reset made.
    void InitNewRecord(const wchar_t* title, const wchar_t* password);

    TStrW GetTitle() override { return GetString(PWFIELD_ID, L""); }
    void SetTitle(const wchar_t* title) { CVariantDatabaseEntry::SetString(PWFIELD_ID, title, true); }
    // The form-fill icon for records the form fill made, else the password manager's; loaded
    // when first asked for and destroyed with the object.
    HICON GetIcon() override;
    // 1 the category, 2 the password, 3 the notes on one line; else empty.
    TStrW GetColumnText(int column) override;

    static uint16_t FieldIdFromName(const wchar_t* name);

    // IPropertyContainer
    void SetDWORD(const wchar_t* name, uint32_t value, const TArray<int, int>* = nullptr) override;
    uint32_t GetDWORD(const wchar_t* name, uint32_t defaultValue) override;
    void SetString(const wchar_t* name, const wchar_t* text, const TArray<TStrW>* = nullptr) override;
    TStrW GetString(const wchar_t* name, const wchar_t* defaultValue) override;
    bool HasProperty(const wchar_t* name) override;
    void Remove(const wchar_t* name) override;
    // Clears the list first, then the names of the cells that exist in a fixed order.
    void GetPropertyNames(TArray<TStrW>& names) override;
    // 3 unknown or absent; 1 for ANSI and wide text, 2 for a list, 0 for numbers and the
    // byte; 3 for anything else, the UTF-8 text cells included.
    [[nodiscard]] int GetPropertyKind(const wchar_t* name) override;
    void CopyFrom(IPropertyContainer&) override {}
    [[nodiscard]] int CopyPropertyFrom(IPropertyContainer&, const wchar_t*) override { return 0; }
    void GetAttributeNumbers(const wchar_t*, TArray<int, int>&) override {}
    void GetAttributes(const wchar_t*, TArray<TStrW>&) override {}
    void SetList(const wchar_t* name, const TArray<TStrW>& strings) override;
    void GetList(const wchar_t* name, TArray<TStrW>& strings) override;

    using CVariantContainer::GetString;

private:
    void DestroyIcons();

    HICON m_smallIcon = nullptr;
    HICON m_smallAutoFillIcon = nullptr;
};

// The record orders of the entry list: by title (ignoring case), type (descending) and notes,
// then the whole records; by last use, the most recent first, then as by title.
[[nodiscard]] int ComparePasswordEntriesByTitle(const CVariant* a, const CVariant* b);
[[nodiscard]] int ComparePasswordEntriesByLastUse(const CVariant* a, const CVariant* b);

} // namespace PasswordManager
} // namespace Velmorak
