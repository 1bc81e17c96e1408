// Member definitions of TArray; included at the end of Array.h.
#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>

namespace Velmorak {

template <class T, class ARG_T>
template <class U, class>
TArray<T, ARG_T>::TArray(const T& first, const T& second) : m_compare(CompareStringElements)
{
    Add(first);
    Add(second);
}

template <class T, class ARG_T>
template <class U, class>
TArray<T, ARG_T>::TArray(const T& text, int number) : m_compare(CompareStringElements)
{
    Add(text);
    Add(number);
}

template <class T, class ARG_T>
TArray<T, ARG_T>& TArray<T, ARG_T>::operator=(const TArray& other)
{
    if (this != &other) {
        RemoveAll();
        CopyFrom(other);
    }
    return *this;
}

template <class T, class ARG_T>
void TArray<T, ARG_T>::CopyFrom(const TArray& other)
{
    Append(other);
    m_compare = other.m_compare;
    m_sort = other.m_sort;
}

template <class T, class ARG_T>
bool TArray<T, ARG_T>::SetSize(int count, int growBy)
{
    if (growBy != -1)
        m_growBy = growBy;
    if (count <= 0) {
        RemoveAll();
        return true;
    }
    if (!m_items) {
        m_items = static_cast<T*>(ArrayDetail::AllocateBlock(size_t(count), sizeof(T)));
        if (!m_items)
            return false;
        m_capacity = count;
        Construct(0, count);
    } else if (count > m_capacity) {
        if (!Grow(count))
            return false;
        Construct(m_count, count - m_count);
    } else if (count > m_count) {
        Construct(m_count, count - m_count);
    } else {
        Destroy(count, m_count - count);
    }
    m_count = count;
    return true;
}

// Moves the elements into a larger block; the new slots are left for the caller to construct.
template <class T, class ARG_T>
bool TArray<T, ARG_T>::Grow(int count)
{
    int step = m_growBy;
    if (step == 0)
        step = m_count / 8 < 4 ? 4 : m_count / 8 > 1024 ? 1024 : m_count / 8;
    // computed wide: capacity + step must not wrap near INT_MAX
    long long wanted = (long long)m_capacity + step;
    int capacity = count > wanted ? count : wanted > 0x7FFFFFFF ? 0x7FFFFFFF : int(wanted);
    T* block = static_cast<T*>(ArrayDetail::AllocateBlock(size_t(capacity), sizeof(T)));
    if (!block)
        return false;
    memcpy(static_cast<void*>(block), static_cast<const void*>(m_items), size_t(m_count) * sizeof(T));
    ArrayDetail::FreeBlock(m_items);
    m_items = block;
    m_capacity = capacity;
    return true;
}

template <class T, class ARG_T>
void TArray<T, ARG_T>::RemoveAll()
{
    if (m_items) {
        Destroy(0, m_count);
        ArrayDetail::FreeBlock(m_items);
    }
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
}

template <class T, class ARG_T>
void TArray<T, ARG_T>::Construct(int first, int count)
{
    memset(static_cast<void*>(m_items + first), 0, size_t(count) * sizeof(T));
    if constexpr (!std::is_trivially_default_constructible<T>::value)
        for (int i = first; i < first + count; ++i)
            new (m_items + i) T();
}

template <class T, class ARG_T>
void TArray<T, ARG_T>::Destroy(int first, int count)
{
    if constexpr (!std::is_trivially_destructible<T>::value)
        for (int i = first; i < first + count; ++i)
            m_items[i].~T();
}

template <class T, class ARG_T>
void TArray<T, ARG_T>::MoveElements(int to, int from, int count)
{
    memmove(static_cast<void*>(m_items + to), static_cast<const void*>(m_items + from), size_t(count) * sizeof(T));
}

template <class T, class ARG_T>
void TArray<T, ARG_T>::Swap(int a, int b)
{
    alignas(T) unsigned char held[sizeof(T)];
    memcpy(held, static_cast<const void*>(m_items + a), sizeof(T));
    memcpy(static_cast<void*>(m_items + a), static_cast<const void*>(m_items + b), sizeof(T));
    memcpy(static_cast<void*>(m_items + b), held, sizeof(T));
}

// A value passed by reference may live in this array's own block, which growing releases.
template <class T, class ARG_T>
bool TArray<T, ARG_T>::Holds(const void* p) const
{
    std::less<const void*> before;
    return m_items && !before(p, m_items) && before(p, m_items + m_count);
}

template <class T, class ARG_T>
bool TArray<T, ARG_T>::SetAtGrow(int index, ARG_T value)
{
    if (index >= m_count && Holds(std::addressof(value))) {
        T copy(value);
        return SetAtGrow(index, copy);
    }
    if (index >= m_count && !SetSize(index + 1))
        return false;
    m_items[index] = value;
    return true;
}

template <class T, class ARG_T>
int TArray<T, ARG_T>::Add(ARG_T value)
{
    int index = m_count;
    return SetAtGrow(index, value) ? index : -1;
}

template <class T, class ARG_T>
template <class U, class>
int TArray<T, ARG_T>::Add(int number)
{
    T text;
    if constexpr (std::is_same<Char, char>::value)
        (void)text.Format("%i", number);   // Format fills text and also returns a copy
    else
        (void)text.Format(L"%i", number); // as above
    return Add(text);
}

template <class T, class ARG_T>
bool TArray<T, ARG_T>::InsertAt(int index, ARG_T value, int n)
{
    if (n <= 0)
        return true;
    if (Holds(std::addressof(value))) {
        T copy(value);
        return InsertAt(index, copy, n);
    }
    if (index < m_count) {
        int old = m_count;
        if (!SetSize(m_count + n))
            return false;
        Destroy(old, n);
        MoveElements(index + n, index, old - index);
        Construct(index, n);
    } else if (!SetSize(index + n)) {
        return false;
    }
    for (int i = index; i < index + n; ++i)
        m_items[i] = value;
    return true;
}

template <class T, class ARG_T>
int TArray<T, ARG_T>::RemoveAt(int index, int n)
{
    if (index < 0 || n <= 0 || index >= m_count)
        return m_count;
    if (n > m_count - index)
        n = m_count - index;
    Destroy(index, n);
    MoveElements(index, index + n, m_count - index - n);
    m_count -= n;
    return m_count;
}

template <class T, class ARG_T>
int TArray<T, ARG_T>::Append(const TArray& other)
{
    if (&other == this) {
        TArray copy(other);
        return Append(copy);
    }
    for (const T& element : other)
        if (Add(element) < 0)
            break;
    return other.m_count;
}

template <class T, class ARG_T>
template <class V>
int TArray<T, ARG_T>::FindValue(const V& value) const
{
    if constexpr (std::is_same<V, T>::value) {
        return FindIf(m_compare, &value);
    } else {
        // the comparison wants an operand laid out like an element
        T operand(value);
        return FindIf(m_compare, &operand);
    }
}

template <class T, class ARG_T>
int TArray<T, ARG_T>::Find(ARG_T value) const
{
    if (!m_compare)
        return -1;
    return FindValue<std::decay_t<ARG_T>>(value);
}

template <class T, class ARG_T>
template <class Pred, class... Args>
int TArray<T, ARG_T>::FindIf(Pred pred, Args&&... args) const
{
    if constexpr (std::is_pointer<Pred>::value) {
        if (!pred)
            return -1;
    }
    for (int i = 0; i < m_count; ++i)
        if (pred(static_cast<const T*>(m_items + i), args...) == 0)
            return i;
    return -1;
}

template <class T, class ARG_T>
void TArray<T, ARG_T>::SortRange(int first, int last)
{
    if (!m_compare || first < 0 || first >= last || last > m_count - 1)
        return;
    if (m_sort)
        m_sort(*this, m_compare, first, last);
    else
        Sort(m_compare, first, last);
}

template <class T, class ARG_T>
void TArray<T, ARG_T>::Sort(CompareFunc compare, int first, int last)
{
    if (m_count < 2 || !compare || first < 0 || first >= last || last >= m_count)
        return;
    if (last == first + 1) {
        if (compare(m_items + last, m_items + first) < 0)
            Swap(first, last);
        return;
    }
    const T pivot(m_items[(first + last) / 2]);
    int i = first;
    int j = last;
    while (i <= j) {
        // the bounds only matter for a comparison that is no order (ComparePointerElements)
        while (i < last && compare(m_items + i, &pivot) < 0)
            ++i;
        while (j > first && compare(&pivot, m_items + j) < 0)
            --j;
        if (i > j)
            break;
        // equal elements stop both scans and are swapped too, which bounds the scans; both
        // indexes move on after every swap, or two elements equal to the pivot would trade
        // places forever
        if (i < j)
            Swap(i, j);
        ++i;
        --j;
    }
    if (first < j)
        Sort(compare, first, j);
    if (i < last)
        Sort(compare, i, last);
}

template <class T, class ARG_T>
void TArray<T, ARG_T>::SortAscending()
{
    static_assert(std::is_same<Char, wchar_t>::value, "SortAscending orders wide strings");
    CompareFunc own = m_compare;
    m_compare = CompareStringElementsNoCase;
    if (m_count >= 2) {
        if (m_sort)
            m_sort(*this, m_compare, 0, m_count - 1);
        else
            Sort(m_compare, 0, m_count - 1);
    }
    m_compare = own;
}

template <class T, class ARG_T>
int TArray<T, ARG_T>::RemoveDuplicates()
{
    if (m_count < 2)
        return 0;
    if (!m_compare)
        return -1;
    int removed = 0;
    for (int i = 0; i < m_count; ++i) {
        const T kept(m_items[i]);
        for (int j = i + 1; j < m_count;) {
            if (m_compare(m_items + j, &kept) == 0) {
                RemoveAt(j);
                ++removed;
            } else {
                ++j;
            }
        }
    }
    return removed;
}

template <class T, class ARG_T>
int TArray<T, ARG_T>::Compare(const TArray& other, CompareFunc compare) const
{
    if (other.m_count != m_count)
        return other.m_count - m_count;
    for (int i = 0; i < m_count; ++i)
        if (compare(m_items + i, other.m_items + i) != 0)
            return -1;
    return 0;
}

template <class T, class ARG_T>
T TArray<T, ARG_T>::Join(const Char* separator) const
{
    T joined;
    for (int i = 0; i < m_count; ++i) {
        joined.Append(m_items[i]);
        if (i + 1 < m_count)
            joined.Append(separator);
    }
    return joined;
}

template <class T, class ARG_T>
int TArray<T, ARG_T>::Split(const Char* text, const Char* separator, int dropSeparator)
{
    const T sep(separator);
    const int sepLength = separator ? sep.GetLength() : 0;
    if (separator && sepLength == 0)
        return -1;
    RemoveAll();
    T rest;
    if (text)
        rest = text;
    const int extra = dropSeparator ? 0 : sepLength;
    while (separator) {
        int length = rest.GetLength();
        int hit = sepLength > length ? -1 : rest.Find(separator);
        if (hit < 0)
            break;
        Add(rest.Left(hit + extra));
        rest = rest.Right(length - sepLength - hit);
    }
    Add(rest);
    return m_count;
}

template <class T, class ARG_T>
T TArray<T, ARG_T>::ExpandPlaceholders(const Char* text) const
{
    return Velmorak::ExpandPlaceholders(*this, text);
}

} // namespace Velmorak
