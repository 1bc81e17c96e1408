// The administrative policy template: the tree of categories, policies, parts and items read
// from the policy descriptions (XML, root element "adm"), and its text in the template format
// of the group-policy editor (CLASS, CATEGORY, POLICY and PART blocks).
#pragma once
#include "core/containers/Array.h"
#include "core/placeholders/TagMap.h"
#include "core/text/Str.h"

namespace Velmorak {

// One PART block of a policy.
struct CPolicyPart {
    TStrW m_name;
    TStrW m_valueName;
    TStrW m_default;
    TStrW m_maximum;
    TStrW m_minimum;
    // What follows the name on the PART line ("EDITTEXT", "NUMERIC REQUIRED SPIN 5"...).
    TStrW m_type;
    // Drop-down items, name to value in the order of first appearance.
    CTagMap m_items;
    int m_required = 0;
};

// One POLICY block. Keys are relative to the enclosing category and use '/'.
struct CPolicyEntry {
    TStrW m_name;
    TStrW m_valueName;
    TStrW m_valueOn;
    TStrW m_valueOff;
    // Line feeds already turned into the two characters "\n".
    TStrW m_explanation;
    TStrW m_key;
    TArray<CPolicyPart> m_parts;
    TStrW m_parentKey;
};

// One CATEGORY block; attaching stores a deep copy of the child.
class CPolicyCategory {
public:
    CPolicyCategory() = default;
    CPolicyCategory(const wchar_t* name, const wchar_t* key) : m_name(name), m_key(key) {}

    // The chain of keys from the outermost category down to this one, '/' form.
    TStrW GetFullKey() const;
    // The child's parent key becomes this category's full key, and so on down its subtree.
    void AddCategory(const CPolicyCategory& category);
    void AddEntry(const CPolicyEntry& entry);
    void SetParentKey(const wchar_t* key);

    const TStrW& GetName() const { return m_name; }
    const TArray<CPolicyCategory>& GetCategories() const { return m_categories; }
    const TArray<CPolicyEntry>& GetEntries() const { return m_entries; }

private:
    TStrW m_parentKey;
    TStrW m_name;
    TStrW m_key;
    TArray<CPolicyEntry> m_entries;
    TArray<CPolicyCategory> m_categories;
};

// The key of a node below the parent key: the key alone when the parent key is empty.
TStrW JoinPolicyKey(const wchar_t* parentKey, const wchar_t* key);

// Reads the children of the first "adm" element (depth first) into the category: "category" and
// "policy" elements, everything else skipped with what lies below it. Names, explanations, item
// names and values and part defaults are string-table IDs in the current language or plain
// texts. Text that does not parse or holds no "adm" adds nothing.
void ReadPolicyXml(CPolicyCategory& target, const wchar_t* text);

// The template text of the class ("USER") with the categories, lines joined with CR LF.
TStrW FormatPolicyTemplate(const wchar_t* className, const TArray<CPolicyCategory>& categories);

} // namespace Velmorak
