// TArray: the one list type of the framework, with the comparison functions its owners install.
#pragma once
#include "core/text/Str.h"
#include "core/text/TextConversion.h"
#include <type_traits>

namespace Velmorak {

namespace ArrayDetail {

// Element blocks come from GlobalAlloc (fixed, locked). Null when the size does not fit or
// memory ran out.
void* AllocateBlock(size_t count, size_t elementSize);
void FreeBlock(void* block);
// strcmp by unsigned bytes, null as the empty text; -1, 0 or 1.
[[nodiscard]] int CompareBytes(const char* a, const char* b);

// What a string element type is made of; other element types have no text operations.
template <class T> struct Text { static constexpr bool IsText = false; using Char = void; };
template <class C, class A> struct Text<TStr<C, A>> { static constexpr bool IsText = true; using Char = C; };
template <class T> using IfText = std::enable_if_t<Text<T>::IsText>;

} // namespace ArrayDetail

// A dynamic array of T whose elements are passed in as ARG_T.
//
// Elements are moved inside and between blocks as raw bytes, never copy-constructed, so T must
// stay valid when relocated that way (TStr, CVariant and CProperty are). New slots are
// zero-filled and then default-constructed; dropped elements are destroyed (strings wipe).
//
// The capacity grows by the grow-by step or, when that is 0, by count/8 clamped to 4..1024,
// and to the requested size when that is larger; the first block is exact. It shrinks only
// back to no block at all. A failed allocation leaves the array as it was (Add returns -1).
template <class T, class ARG_T = const T&>
class TArray {
public:
    // 0 means equal; for sorting, negative means the element sorts before the operand. The
    // operand is laid out like an element: another element, the pivot, or a searched value.
    using CompareFunc = int (*)(const T* element, const T* operand);
    using SortFunc = void (*)(TArray& array, CompareFunc compare, int first, int last);
    using Char = typename ArrayDetail::Text<T>::Char;

    TArray() {}
    TArray(const TArray& other) { CopyFrom(other); }
    // A string array with the case-sensitive comparison, holding the two texts.
    template <class U = T, class = ArrayDetail::IfText<U>>
    TArray(const T& first, const T& second);
    // A string array with the case-sensitive comparison, holding the text and the number.
    template <class U = T, class = ArrayDetail::IfText<U>>
    TArray(const T& text, int number);
    ~TArray() { RemoveAll(); }
    TArray& operator=(const TArray& other);

    void SetCompareFunction(CompareFunc compare) { m_compare = compare; }
    CompareFunc GetCompareFunction() const { return m_compare; }
    // Replaces the built-in quicksort of SortRange and SortAscending.
    void SetSortRoutine(SortFunc sort) { m_sort = sort; }

    [[nodiscard]] int GetCount() const { return m_count; }
    [[nodiscard]] int GetCapacity() const { return m_capacity; }
    [[nodiscard]] int GetGrowBy() const { return m_growBy; }
    bool IsEmpty() const { return m_count == 0; }

    // Sets the count, growing the block as described above; a growBy other than -1 is stored
    // first (0 selects the automatic step). Size 0 frees the block. False when memory ran out.
    bool SetSize(int count, int growBy = -1);
    // Destroys every element and frees the block; grow-by, comparison and sort routine stay.
    void RemoveAll();

    // Element access; a negative index counts from the end (-1 is the last element).
    T* ElementAt(int index) { return m_items + (index < 0 ? m_count + index : index); }
    const T* ElementAt(int index) const { return m_items + (index < 0 ? m_count + index : index); }
    T& operator[](int index) { return *ElementAt(index); }
    const T& operator[](int index) const { return *ElementAt(index); }
    T GetAt(int index) const { return *ElementAt(index); }
    void SetAt(int index, ARG_T value) { *ElementAt(index) = value; }
    T* begin() { return m_items; }
    T* end() { return m_items + m_count; }
    const T* begin() const { return m_items; }
    const T* end() const { return m_items + m_count; }

    // Assigns at index, growing the array to index + 1 first when needed.
    bool SetAtGrow(int index, ARG_T value);
    // Appends; returns the new element's index, -1 when memory ran out.
    int Add(ARG_T value);
    // String arrays: appends the decimal text of the number.
    template <class U = T, class = ArrayDetail::IfText<U>>
    int Add(int number);
    // Inserts n copies at index, moving the tail up; past the end the gap gets new elements.
    bool InsertAt(int index, ARG_T value, int n = 1);
    // Destroys n elements at index and moves the tail down; returns the new count.
    int RemoveAt(int index, int n = 1);
    // Appends copies of the other array's elements; returns the other array's count.
    int Append(const TArray& other);

    // Index of the first element the comparison finds equal to the value; -1 when there is
    // none or no comparison is set.
    [[nodiscard]] int Find(ARG_T value) const;
    // Index of the first element for which pred(element address, args...) returns 0; -1 when
    // none does or the predicate is null.
    template <class Pred, class... Args>
    [[nodiscard]] int FindIf(Pred pred, Args&&... args) const;

    // Sorts first..last (both included) with the sort routine or the built-in quicksort;
    // nothing without a comparison or with a range that is empty or outside the array.
    void SortRange(int first, int last);
    // The built-in quicksort of first..last; equal elements do not keep their order.
    void Sort(CompareFunc compare, int first, int last);
    // Wide-string arrays: sorts the whole array ignoring case; the own comparison stays.
    void SortAscending();
    // Removes later elements equal to earlier ones, keeping the order of the survivors; returns
    // how many went, -1 without a comparison.
    int RemoveDuplicates();
    // The other count minus this count when they differ; else -1 at the first pair that the
    // comparison finds different, 0 when all pairs are equal.
    [[nodiscard]] int Compare(const TArray& other, CompareFunc compare) const;

    // String arrays: the elements with the separator between neighbours.
    T Join(const Char* separator) const;
    // String arrays: replaces the content by the pieces of the text between separators. With
    // dropSeparator 0 each piece but the last keeps its separator at its end; the last piece
    // is always added, even when empty. Returns the new count; -1 (content unchanged) for an
    // empty separator, which matches everywhere and would never end.
    [[nodiscard]] int Split(const Char* text, const Char* separator, int dropSeparator);
    // Wide-string arrays: the text with "{n}" replaced by element n (see Placeholder.h).
    T ExpandPlaceholders(const Char* text) const;

private:
    void CopyFrom(const TArray& other);
    bool Grow(int count);
    void Construct(int first, int count);
    void Destroy(int first, int count);
    void MoveElements(int to, int from, int count);
    void Swap(int a, int b);
    bool Holds(const void* p) const;
    template <class V> int FindValue(const V& value) const;

    CompareFunc m_compare = nullptr;
    SortFunc m_sort = nullptr;
    T* m_items = nullptr;
    int m_count = 0;
    int m_capacity = 0;
    int m_growBy = 0;
};

// Case-sensitive, code unit by code unit (TStr::Compare).
template <class C, class A>
[[nodiscard]] int CompareStringElements(const TStr<C, A>* element, const TStr<C, A>* operand)
{
    return element->Compare(operand->GetBuffer());
}
// Wide strings ignoring case (CompareNoCase).
template <class A>
[[nodiscard]] int CompareStringElementsNoCase(const TStr<wchar_t, A>* element, const TStr<wchar_t, A>* operand)
{
    return CompareNoCase(element->GetBuffer(), operand->GetBuffer());
}
// Bytes as unsigned values, as strcmp; a null buffer is the empty text. -1, 0 or 1.
template <class A>
[[nodiscard]] int CompareNarrowStringElements(const TStr<char, A>* element, const TStr<char, A>* operand)
{
    return ArrayDetail::CompareBytes(element->GetBuffer(), operand->GetBuffer());
}
[[nodiscard]] inline int CompareIntElements(const int* element, const int* operand)
{
    return *element < *operand ? -1 : *element > *operand ? 1 : 0;
}
// Equality only: 0 when equal, else -1 (no order, so not for sorting).
template <class P>
[[nodiscard]] int ComparePointerElements(const P* element, const P* operand)
{
    return *element == *operand ? 0 : -1;
}

// An array of pointers to objects it owns: RemoveAll and destruction delete every non-null
// element (through its virtual destructor). Other removals hand the pointer back to the caller.
template <class T>
class TOwnerArray : public TArray<T*, T*> {
public:
    TOwnerArray() {}
    TOwnerArray(const TOwnerArray&) = delete;
    TOwnerArray& operator=(const TOwnerArray&) = delete;
    ~TOwnerArray() { RemoveAll(); }
    void RemoveAll()
    {
        for (T* object : *this)
            delete object;
        TArray<T*, T*>::RemoveAll();
    }
};

// Defined with the placeholder expansion (Placeholder.cpp).
TStrW ExpandPlaceholders(const TArray<TStrW>& args, const wchar_t* text);

} // namespace Velmorak

#include "core/containers/ArrayImpl.h"
