// TArrayIterator: walks a TArray and survives removals made while walking it.
#pragma once
#include "core/containers/Array.h"

namespace Velmorak {

// Starts before the first element. RemoveCurrent sets it back to the start, so a loop that
// takes the current element, removes it and then notifies it keeps working even when the
// notification changes the array; that is how senders and handlers drain their lists. Does not
// own the array and must not outlive it.
template <class T, class ARG_T = const T&>
class TArrayIterator {
public:
    explicit TArrayIterator(TArray<T, ARG_T>& array) : m_array(&array) {}

    // Advances while an element follows; false (index unchanged) at the end.
    bool Next()
    {
        if (m_index + 1 >= m_array->GetCount())
            return false;
        ++m_index;
        return true;
    }
    T* Current() const { return m_array->ElementAt(m_index); }
    [[nodiscard]] int GetIndex() const { return m_index; }
    void RemoveCurrent()
    {
        m_array->RemoveAt(m_index);
        m_index = -1;
    }

private:
    TArray<T, ARG_T>* m_array;
    int m_index = -1;
};

} // namespace Velmorak
