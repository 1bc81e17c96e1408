// CVariantContainer: a variant that is always a keyed list, with typed access by key.
#include "core/variants/VariantContainer.h"
#include "core/variants/FileObjectKind.h"
#include "core/text/TextConversion.h"

namespace Velmorak {

CVariantContainer::CVariantContainer() : m_borrowed(0)
{
    SetType(VARIANT_LIST);
}

CVariantContainer::CVariantContainer(const CVariantContainer& other) : CVariant(), m_borrowed(0)
{
    CVariant::Copy(other);
}

CVariantContainer& CVariantContainer::operator=(const CVariantContainer& other)
{
    if (this != &other) {
        // A copy taken before the view is dropped: other may be viewing the same list.
        CVariant copy(other);
        DropBorrowed();
        CVariant::Copy(copy);
    }
    return *this;
}

CVariantContainer::~CVariantContainer()
{
    DropBorrowed();
}

void CVariantContainer::DropBorrowed()
{
    if (m_borrowed) {
        // The slot points at a list owned elsewhere: forget it instead of freeing it.
        ForgetValue();
        m_borrowed = 0;
    }
}

bool CVariantContainer::ReleasesList()
{
    bool owned = !m_borrowed;
    m_borrowed = 0;
    return owned;
}

CVariant& CVariantContainer::Reset()
{
    DropBorrowed();
    return SetType(VARIANT_LIST);
}

void CVariantContainer::Sort()
{
    OnModify();
    CVariantList& list = Children();
    list.SortRange(0, list.GetCount() - 1);
}

CVariantList& CVariantContainer::Children()
{
    if (!GetList())
        Reset();
    return *GetList();
}

void CVariantContainer::SetByte(uint16_t key, uint8_t value, bool replace)
{
    OnModify();
    CVariant child;
    Children().SetChild(key, child.SetByte(value), replace);
}

void CVariantContainer::SetLong(uint16_t key, int32_t value, bool replace)
{
    OnModify();
    CVariant child;
    Children().SetChild(key, child.SetLong(value), replace);
}

void CVariantContainer::SetChild(uint16_t key, const CVariant& value, bool replace)
{
    OnModify();
    Children().SetChild(key, value, replace);
}

const CVariant* CVariantContainer::FindChild(uint16_t key)
{
    OnModify();
    const CVariantList* list = GetList();
    int index = list ? list->FindKey(key) : -1;
    return index >= 0 ? &(*list)[index] : nullptr;
}

uint8_t CVariantContainer::GetByte(uint16_t key, uint8_t defaultValue)
{
    const CVariant* child = FindChild(key);
    return child && child->GetType() == VARIANT_BYTE ? child->GetByte() : defaultValue;
}

int32_t CVariantContainer::GetLong(uint16_t key, int32_t defaultValue)
{
    const CVariant* child = FindChild(key);
    return child && child->GetType() == VARIANT_LONG ? child->GetLong() : defaultValue;
}

TStrW CVariantContainer::GetString(uint16_t key, const wchar_t* defaultValue)
{
    const CVariant* child = FindChild(key);
    uint16_t type = child ? child->GetType() : uint16_t(VARIANT_EMPTY);
    if (type == VARIANT_ANSI || type == VARIANT_UTF16 || type == VARIANT_UTF8)
        return child->GetString();
    return TStrW(defaultValue ? defaultValue : L"");
}

CVariant CVariantContainer::GetChild(uint16_t key)
{
    return CVariant::GetChild(key);
}

CVariant CVariantContainer::GetAt(int index)
{
    OnModify();
    return Children().GetAt(index);
}

int CVariantContainer::GetCount() const
{
    const CVariantList* list = GetList();
    return list ? list->GetCount() : 0;
}

bool CVariantContainer::HasChild(uint16_t key) const
{
    const CVariantList* list = GetList();
    return list && list->FindKey(key) >= 0;
}

void CVariantContainer::RemoveChild(uint16_t key)
{
    OnModify();
    CVariantList* list = GetList();
    int index = list ? list->FindKey(key) : -1;
    if (index >= 0)
        list->RemoveAt(index);
}

void CVariantContainer::AddFileObject(const CFileObject& file)
{
    OnModify();
    CVariant child;
    child.SetType(VARIANT_FILEOBJECT);
    if (!child.GetFileObject())
        return;
    GetFileObjectKind()->CopyList(*child.GetFileObject(), file);
    Children().Add(child);
}

void CVariantContainer::Attach(CVariantList* list)
{
    DropBorrowed();
    if (!list) {
        SetType(VARIANT_LIST);
        return;
    }
    AdoptList(list);
    m_borrowed = 1;
}

} // namespace Velmorak
