// CProperty: one named value of a property container, with its list of attribute strings.
#pragma once
#include "core/variants/Variant.h"

namespace Velmorak {

// Kinds of a property by its value type.
enum : int {
    PROPERTY_DWORD = 0, // type 41
    PROPERTY_STRING = 1, // types 115 and 116
    PROPERTY_LIST = 2,  // type 2
    PROPERTY_OTHER = 3, // anything else, and an absent property
};

class IProperty {
public:
    virtual void GetList(TArray<TStrW>& attributes) const = 0;
    // The name lower-cased: the key that lookups compare.
    virtual TStrW GetKey() const = 0;
    // The name as it was given when the property was last set.
    virtual TStrW GetName() const = 0;
    [[nodiscard]] virtual int GetKind() const = 0;

protected:
    ~IProperty() {}
};

// The value is the CVariant base; CVariant::GetKey, the variant's numeric key, is not used here.
class CProperty : public IProperty, public CVariant {
public:
    CProperty() {}
    // Key and name from the name; the value empty.
    explicit CProperty(const wchar_t* name);
    CProperty(const CProperty& other) : IProperty(), CVariant() { Copy(other); }
    CProperty& operator=(const CProperty& other) { return Copy(other); }
    CProperty& Copy(const CProperty& other);

    void GetList(TArray<TStrW>& attributes) const override { attributes = m_attributes; }
    TStrW GetKey() const override { return m_key; }
    TStrW GetName() const override { return m_name; }
    [[nodiscard]] int GetKind() const override;

    const TStrW& Key() const { return m_key; }
    TArray<TStrW>& Attributes() { return m_attributes; }

    // The lower-cased form that lookups compare.
    static TStrW MakeKey(const wchar_t* name);

private:
    TStrW m_key;
    TStrW m_name;
    TArray<TStrW> m_attributes;
};

[[nodiscard]] int GetPropertyKindOf(uint16_t valueType);

} // namespace Velmorak
