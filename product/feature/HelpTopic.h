// CHelpTopic: a node of the product's help-topic tree, and the shortcut records of the setup.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

class CFeature;

// Copied by value; a copy holds its own copies of the children.
class CHelpTopic {
public:
    CHelpTopic() = default;
    CHelpTopic(const wchar_t* id, const wchar_t* title) : m_id(id), m_title(title) {}
    CHelpTopic(const CHelpTopic& other) = default;
    CHelpTopic& operator=(const CHelpTopic& other) = default;

    // Index of the new child, a copy of the topic.
    [[nodiscard]] int AddChild(const CHelpTopic& topic) { return m_children.Add(topic); }
    // A negative index counts from the end.
    CHelpTopic& GetChild(int index) { return m_children[index]; }
    [[nodiscard]] int GetChildCount() const { return m_children.GetCount(); }
    void RemoveAllChildren() { m_children.RemoveAll(); }

    const TStrW& GetId() const { return m_id; }
    void SetId(const wchar_t* id) { m_id = id; }
    const TStrW& GetTitle() const { return m_title; }
    // The feature the topic came from (not counted).
    CFeature* GetOwner() const { return m_owner; }
    // Sets the owner of the topic and of all its descendants.
    void SetOwner(CFeature* owner)
    {
        m_owner = owner;
        for (CHelpTopic& child : m_children)
            child.SetOwner(owner);
    }

private:
    TArray<CHelpTopic> m_children;
    CFeature* m_owner = nullptr;
    TStrW m_id;
    TStrW m_title;
};

// One shortcut the installation creates; the features fill it, the setup writer reads it.
struct CShortcutRecord {
    TStrW m_name;
    TStrW m_target;
    TStrW m_arguments;
    TStrW m_icon;
    uint32_t m_flags = 0;
    int32_t m_iconIndex = 0;
};

} // namespace Velmorak
