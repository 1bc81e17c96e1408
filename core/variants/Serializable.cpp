// ISerializable: objects that a variant of type 3030 carries, created by class name.
#include "core/variants/Serializable.h"
#include <map>
#include <string>

namespace Velmorak {

namespace {

std::map<std::wstring, SerializableFactory>& Registry()
{
    static std::map<std::wstring, SerializableFactory> registry;
    return registry;
}

} // namespace

void RegisterSerializable(const wchar_t* className, SerializableFactory factory)
{
    if (className && factory)
        Registry().emplace(className, factory);
}

ISerializable* CreateSerializable(const wchar_t* className)
{
    if (!className)
        return nullptr;
    auto found = Registry().find(className);
    return found == Registry().end() ? nullptr : found->second();
}

} // namespace Velmorak
