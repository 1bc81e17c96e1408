// Tests of TComPtr: every reference it takes is released once, on every way out, and a failed
// QueryInterface leaves nothing held.
#include "core/com/ComPtr.h"
#include <gtest/gtest.h>
#include <utility>

using namespace Velmorak::Com;

namespace {

// A COM object that counts its references and answers QueryInterface only for IUnknown; a
// refused query may leave junk in the slot, as a careless server does.
class CCounted : public IUnknown {
public:
    explicit CCounted(bool junkOnRefusal = false) : m_junk(junkOnRefusal) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = m_junk ? this : nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_count; }
    STDMETHODIMP_(ULONG) Release() override { return --m_count; }
    ULONG Count() const { return m_count; }

private:
    ULONG m_count = 1;
    bool m_junk;
};

} // namespace

TEST(ComPtr, ReleasesOnceOnEveryWayOut)
{
    CCounted object;
    {
        TComPtr<IUnknown> owner(&object);
        EXPECT_TRUE(owner);
    }
    EXPECT_EQ(0u, object.Count());

    object.AddRef();
    TComPtr<IUnknown> first(&object);
    TComPtr<IUnknown> second(std::move(first));
    EXPECT_FALSE(first);
    TComPtr<IUnknown> third;
    third = std::move(second);
    EXPECT_EQ(1u, object.Count());
    third.Reset();
    EXPECT_EQ(0u, object.Count());
}

TEST(ComPtr, ShareCountsAndDetachHandsOver)
{
    CCounted object;
    {
        TComPtr<IUnknown> shared = TComPtr<IUnknown>::Share(&object);
        EXPECT_EQ(2u, object.Count());
    }
    EXPECT_EQ(1u, object.Count());
    TComPtr<IUnknown> owner(&object);
    EXPECT_EQ(&object, owner.Detach());
    EXPECT_EQ(1u, object.Count());
}

TEST(ComPtr, ReceiveReleasesWhatWasHeld)
{
    CCounted before;
    CCounted after;
    TComPtr<IUnknown> owner(&before);
    IUnknown** slot = owner.Receive();
    EXPECT_EQ(0u, before.Count());
    *slot = &after;
    EXPECT_EQ(&after, owner.Get());
}

TEST(ComPtr, QueryAnswers)
{
    struct Row {
        const char* name;
        bool junk;
    } const rows[] = {{"clean refusal", false}, {"refusal with junk in the slot", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CCounted object(row.junk);
        TComPtr<IUnknown> owner = TComPtr<IUnknown>::Share(&object);
        TComPtr<IUnknown> same;
        EXPECT_EQ(S_OK, owner.Query(IID_IUnknown, same));
        EXPECT_EQ(&object, same.Get());
        same.Reset();
        TComPtr<IClassFactory> other;
        EXPECT_EQ(E_NOINTERFACE, owner.Query(IID_IClassFactory, other));
        EXPECT_FALSE(other);
        owner.Reset();
        TComPtr<IClassFactory> none;
        EXPECT_EQ(E_POINTER, owner.Query(IID_IClassFactory, none));
        // What a refusing object left in the slot is no reference: releasing it would free an
        // object someone else still holds.
        EXPECT_EQ(1u, object.Count());
    }
}
