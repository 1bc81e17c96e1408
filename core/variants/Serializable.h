// ISerializable: objects that a variant of type 3030 carries, created by class name.
#pragma once
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {

class CDataContainer;

class ISerializable {
public:
    virtual void Release() = 0;
    // The 32-bit word written after the variant's type and key.
    virtual uint32_t GetSizeWord(CDataContainer& container) = 0;
    [[nodiscard]] virtual int Serialize(CDataContainer& container) = 0;
    // Non-zero when the object can read a stream that was written with this word.
    [[nodiscard]] virtual int AcceptSizeWord(uint32_t word) = 0;
    virtual ISerializable* Clone() = 0;
    virtual TStrW GetClassName() = 0;
    virtual void Reserved() {}
    virtual TStrW GetDisplayText() = 0;
    [[nodiscard]] virtual int Compare(ISerializable* other) = 0;

protected:
    ~ISerializable() {}
};

typedef ISerializable* (*SerializableFactory)();

// The registry of serialisable classes, by wide class name. The suite registers none; a name
// registered twice keeps the first factory.
void RegisterSerializable(const wchar_t* className, SerializableFactory factory);
// A new object of the class, or null for an unknown class.
ISerializable* CreateSerializable(const wchar_t* className);

} // namespace Velmorak
