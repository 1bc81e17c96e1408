// Tests of the reference counts.
#include "core/base/Reference.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

struct Counted : IReference {
    explicit Counted(int& destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++m_destroyed; }
    int& m_destroyed;
};

} // namespace

TEST(Reference, LastReleaseDeletes)
{
    int destroyed = 0;
    IReference* object = new TReferenceImpl<Counted>(destroyed);
    EXPECT_EQ(object->GetRefCount(), 1) << "the creator's reference";
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(Reference, StaticImplementationNeverDeletes)
{
    int destroyed = 0;
    {
        TReferenceStaticImpl<Counted> object(destroyed);
        EXPECT_EQ(object.AddRef(), 1);
        EXPECT_EQ(object.Release(), 0);
        EXPECT_EQ(object.Release(), 0);
        EXPECT_EQ(object.GetRefCount(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1) << "only its owner's scope ends it";
}
