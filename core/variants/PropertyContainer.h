// IPropertyContainer: a keyed store of named values that tells its handlers about every change.
#pragma once
#include "core/containers/Event.h"
#include "core/variants/Property.h"

namespace Velmorak {

class IPropertyEventHandler;

// Names are matched without regard to case. Getters give their default for an absent property
// or one of another kind; nothing here is an error.
class IPropertyContainer : public TIEventSender<IPropertyEventHandler> {
public:
    // The attributes become the decimal texts of the numbers.
    virtual void SetDWORD(const wchar_t* name, uint32_t value, const TArray<int, int>* attributeNumbers = nullptr) = 0;
    virtual uint32_t GetDWORD(const wchar_t* name, uint32_t defaultValue) = 0;
    virtual void SetString(const wchar_t* name, const wchar_t* text, const TArray<TStrW>* attributes = nullptr) = 0;
    virtual TStrW GetString(const wchar_t* name, const wchar_t* defaultValue) = 0;
    virtual bool HasProperty(const wchar_t* name) = 0;
    // No notification.
    virtual void Remove(const wchar_t* name) = 0;
    // Appends the names as given, in list order; the array is not emptied first.
    virtual void GetPropertyNames(TArray<TStrW>& names) = 0;
    [[nodiscard]] virtual int GetPropertyKind(const wchar_t* name) = 0;
    // Replaces the own properties (without notifications) by copies of the source's DWORD and
    // string properties.
    virtual void CopyFrom(IPropertyContainer& source) = 0;
    // 0 after copying a DWORD or string; 1 for a list and 2 for anything else, not copied.
    [[nodiscard]] virtual int CopyPropertyFrom(IPropertyContainer& source, const wchar_t* name) = 0;
    // Appends the integer value of every attribute; the array is not emptied first.
    virtual void GetAttributeNumbers(const wchar_t* name, TArray<int, int>& numbers) = 0;
    // Empties the array, then fills it with the attributes of the property.
    virtual void GetAttributes(const wchar_t* name, TArray<TStrW>& attributes) = 0;
    virtual void SetList(const wchar_t* name, const TArray<TStrW>& strings) = 0;
    // Replaces the array by the texts of a list property; leaves it alone otherwise.
    virtual void GetList(const wchar_t* name, TArray<TStrW>& strings) = 0;
};

class IPropertyEventHandler : public TIEventHandler<IPropertyContainer> {
public:
    // Sent on every set, also when the value did not change; key is the lower-cased name.
    virtual void OnPropertyChanged(IPropertyContainer* container, const wchar_t* key) = 0;
};

} // namespace Velmorak

#include "core/variants/PropertyContainerImpl.h"
