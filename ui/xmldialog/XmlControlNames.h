// The element names of a dialog description and their control ids, and the named groups of
// control ids; kept by the description's builder for the life of its form.
#pragma once
#include "core/containers/Array.h"
#include <map>
#include <set>
#include <string>

namespace Velmorak {

class IForm;

class CXmlControlNames {
public:
    using CIdGroup = TArray<int, int>;

    // The id of a name. A known name gives its id. With lookupOnly an unknown or empty name
    // gives -1; otherwise the form hands out a new id, remembered under a non-empty name (an
    // empty name gets a fresh id every time).
    [[nodiscard]] int GetControlId(IForm& form, const wchar_t* name, bool lookupOnly);
    // Fixes the id of a name before the build, so that code can use constant ids; a name
    // that already has an id keeps it.
    void SetControlId(const wchar_t* name, int id);
    // The ids of a group, created empty on first use.
    CIdGroup& GetGroup(const wchar_t* name);
    // Whether a name holds the id.
    bool HoldsId(int id) const { return m_held.count(id) != 0; }

private:
    std::map<std::wstring, int> m_ids;
    std::set<int> m_held;
    std::map<std::wstring, CIdGroup> m_groups;
};

} // namespace Velmorak
