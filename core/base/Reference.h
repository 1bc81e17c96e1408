// IReference: reference counting for shared objects, and its two implementations.
#pragma once
#include <utility>

namespace Velmorak {

class IReference {
public:
    virtual int AddRef() = 0;
    [[nodiscard]] virtual int GetRefCount() = 0;
    // Deletes the object when the count reaches 0.
    virtual int Release() = 0;
    virtual ~IReference() {}
};

// T (derived from IReference) with a count that starts at 1, the creator's reference. The
// count is not atomic: a counted object belongs to one thread.
template <class T>
class TReferenceImpl : public T {
public:
    template <class... Args>
    explicit TReferenceImpl(Args&&... args) : T(std::forward<Args>(args)...) {}

    int AddRef() override { return ++m_refCount; }
    [[nodiscard]] int GetRefCount() override { return m_refCount; }
    // A Release past 0 makes the count negative and deletes nothing.
    int Release() override
    {
        if (--m_refCount != 0)
            return m_refCount;
        delete this;
        return 0;
    }

private:
    int m_refCount = 1;
};

// T for objects whose lifetime references do not govern: nothing is ever deleted.
template <class T>
class TReferenceStaticImpl : public T {
public:
    template <class... Args>
    explicit TReferenceStaticImpl(Args&&... args) : T(std::forward<Args>(args)...) {}

    int AddRef() override { return 1; }
    [[nodiscard]] int GetRefCount() override { return 1; }
    int Release() override { return 0; }
};

} // namespace Velmorak
