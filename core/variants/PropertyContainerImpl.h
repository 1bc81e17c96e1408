// TPropertyContainerImpl: the property container over a list of properties in insertion order.
#pragma once
#include "core/variants/PropertyContainer.h"
#include <cwchar>

namespace Velmorak {

// I derives from IPropertyContainer. Setting a property overwrites the first one with the same
// key in place or appends it, then every handler hears OnPropertyChanged in registration order.
template <class I>
class TPropertyContainerImpl : public CEventSenderImpl<I, IPropertyEventHandler> {
public:
    TPropertyContainerImpl() { m_properties.SetCompareFunction(ComparePointerElementsOf); }
    TPropertyContainerImpl(const TPropertyContainerImpl& other)
        : CEventSenderImpl<I, IPropertyEventHandler>(other), m_properties(other.m_properties) {}
    TPropertyContainerImpl& operator=(const TPropertyContainerImpl&) = delete;

    void SetDWORD(const wchar_t* name, uint32_t value, const TArray<int, int>* attributeNumbers = nullptr) override
    {
        CProperty property(name);
        property.SetDWORD(value);
        if (attributeNumbers)
            for (int number : *attributeNumbers)
                property.Attributes().Add(TStrW().Format(L"%i", number));
        SetProperty(property);
    }
    uint32_t GetDWORD(const wchar_t* name, uint32_t defaultValue) override
    {
        const CProperty* property = Lookup(name);
        return property && property->GetType() == VARIANT_DWORD ? property->GetDWORD() : defaultValue;
    }
    void SetString(const wchar_t* name, const wchar_t* text, const TArray<TStrW>* attributes = nullptr) override
    {
        CProperty property(name);
        property.CVariant::SetString(text);
        if (attributes)
            property.Attributes() = *attributes;
        SetProperty(property);
    }
    TStrW GetString(const wchar_t* name, const wchar_t* defaultValue) override
    {
        const CProperty* property = Lookup(name);
        if (property && property->GetKind() == PROPERTY_STRING)
            return property->CVariant::GetString();
        return TStrW(defaultValue ? defaultValue : L"");
    }
    bool HasProperty(const wchar_t* name) override { return Lookup(name) != nullptr; }
    void Remove(const wchar_t* name) override
    {
        int index = IndexOf(name);
        if (index >= 0)
            m_properties.RemoveAt(index);
    }
    void GetPropertyNames(TArray<TStrW>& names) override
    {
        for (const CProperty& property : m_properties)
            names.Add(property.GetName());
    }
    [[nodiscard]] int GetPropertyKind(const wchar_t* name) override
    {
        const CProperty* property = Lookup(name);
        return property ? property->GetKind() : PROPERTY_OTHER;
    }
    void CopyFrom(IPropertyContainer& source) override
    {
        m_properties.RemoveAll();
        TArray<TStrW> names;
        source.GetPropertyNames(names);
        for (const TStrW& name : names)
            (void)CopyPropertyFrom(source, name); // lists and other kinds are left out by design
    }
    [[nodiscard]] int CopyPropertyFrom(IPropertyContainer& source, const wchar_t* name) override
    {
        int kind = source.GetPropertyKind(name);
        if (kind == PROPERTY_OTHER)
            kind = GetPropertyKind(name);
        if (kind == PROPERTY_DWORD) {
            TArray<int, int> numbers;
            source.GetAttributeNumbers(name, numbers);
            SetDWORD(name, source.GetDWORD(name, 0), &numbers);
            return 0;
        }
        if (kind == PROPERTY_STRING) {
            TArray<TStrW> attributes;
            source.GetAttributes(name, attributes);
            SetString(name, source.GetString(name, L""), &attributes);
            return 0;
        }
        return kind == PROPERTY_LIST ? 1 : 2;
    }
    void GetAttributeNumbers(const wchar_t* name, TArray<int, int>& numbers) override
    {
        TArray<TStrW> attributes;
        GetAttributes(name, attributes);
        for (const TStrW& text : attributes)
            numbers.Add(int(wcstol(text, nullptr, 10)));
    }
    void GetAttributes(const wchar_t* name, TArray<TStrW>& attributes) override
    {
        attributes.RemoveAll();
        if (const CProperty* property = Lookup(name))
            attributes = const_cast<CProperty*>(property)->Attributes();
    }
    void SetList(const wchar_t* name, const TArray<TStrW>& strings) override
    {
        CProperty property(name);
        (void)property.SetStringList(strings); // the number of children is not needed
        SetProperty(property);
    }
    void GetList(const wchar_t* name, TArray<TStrW>& strings) override
    {
        const CProperty* property = Lookup(name);
        if (property && property->GetType() == VARIANT_LIST)
            (void)property->GetStringList(strings); // the array holds the answer
    }

    // 0 and a copy in the argument when a property with its key exists; else
    // RESULT_PARAMETER_UNKNOWN (32).
    [[nodiscard]] int FindProperty(CProperty& property)
    {
        const CProperty* found = Lookup(property.Key());
        if (!found)
            return 32;
        property = *found;
        return 0;
    }
    [[nodiscard]] int GetPropertyCount() const { return m_properties.GetCount(); }

protected:
    void SetProperty(const CProperty& property)
    {
        int index = IndexOf(property.Key());
        if (index >= 0)
            m_properties[index] = property;
        else
            m_properties.Add(property);
        TStrW key = property.Key();
        this->FireEvent(&IPropertyEventHandler::OnPropertyChanged, key.GetBuffer());
    }

private:
    [[nodiscard]] static int ComparePointerElementsOf(const CProperty* element, const CProperty* operand)
    {
        return element == operand ? 0 : -1;
    }
    // The first property whose key equals the lower-cased name.
    [[nodiscard]] int IndexOf(const wchar_t* name) const
    {
        TStrW key = CProperty::MakeKey(name);
        for (int i = 0; i < m_properties.GetCount(); ++i)
            if (m_properties[i].Key() == key)
                return i;
        return -1;
    }
    const CProperty* Lookup(const wchar_t* name) const
    {
        int index = IndexOf(name);
        return index >= 0 ? &m_properties[index] : nullptr;
    }

    TArray<CProperty> m_properties;
};

// The plain container.
typedef TPropertyContainerImpl<IPropertyContainer> CPropertyContainer;

} // namespace Velmorak
