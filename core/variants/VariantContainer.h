// CVariantContainer: a variant that is always a keyed list, with typed access by key.
#pragma once
#include "core/variants/VariantList.h"

namespace Velmorak {

class CFileObject;

// Records of the databases and file objects derive from it. It can also view a list it does
// not own (Attach); then Reset and the destructor drop the view without freeing the list.
class CVariantContainer : public CVariant {
public:
    CVariantContainer();
    CVariantContainer(const CVariantContainer& other);
    CVariantContainer& operator=(const CVariantContainer& other);
    ~CVariantContainer() override;

    // Detaches a borrowed list, then becomes an empty keyed list.
    CVariant& Reset() override;
    virtual void Sort();

    void SetByte(uint16_t key, uint8_t value, bool replace);
    void SetLong(uint16_t key, int32_t value, bool replace);
    void SetChild(uint16_t key, const CVariant& value, bool replace);
    // The child's value when it exists with the getter's type, else the default.
    uint8_t GetByte(uint16_t key, uint8_t defaultValue);
    int32_t GetLong(uint16_t key, int32_t defaultValue);
    // Any text type: 115 from ANSI, 116 as it is, 110 decoded; else the default.
    TStrW GetString(uint16_t key, const wchar_t* defaultValue);
    CVariant GetChild(uint16_t key);
    // A copy of the child at the index (negative counts from the end); the index must exist.
    CVariant GetAt(int index);
    [[nodiscard]] int GetCount() const;
    bool HasChild(uint16_t key) const;
    void RemoveChild(uint16_t key);
    // Appends a file-object child (key 0) holding a copy of the object's keyed list.
    void AddFileObject(const CFileObject& file);

    // Views a list owned elsewhere; any earlier view is dropped, an own list is released.
    void Attach(CVariantList* list);
    bool IsBorrowed() const { return m_borrowed != 0; }

    // The own children; created on demand, so never null after construction.
    CVariantList& Children();
    const CVariantList* ChildrenIfAny() const { return GetList(); }

protected:
    bool ReleasesList() override;

private:
    // The first child with the key, after OnModify; null when there is none.
    const CVariant* FindChild(uint16_t key);
    void DropBorrowed();

    int32_t m_borrowed;
};

} // namespace Velmorak
