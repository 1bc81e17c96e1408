// Tests of CKernelHandle: both ways a kernel call says "no handle" are held as none, and a held
// handle is closed exactly once, whichever way the owner goes.
#include "core/system/KernelHandle.h"
#include <gtest/gtest.h>
#include <utility>

using namespace Velmorak;

namespace {

// True while the process still has handle open.
bool IsOpen(HANDLE handle)
{
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

HANDLE NewEvent()
{
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

} // namespace

TEST(KernelHandle, NoHandleEitherWay)
{
    // CreateFile fails with INVALID_HANDLE_VALUE, CreateEvent with null: an owner that took the
    // first for a handle would close the process's pseudo-handle and call the failure a success.
    struct Row {
        const char* name;
        HANDLE handle;
    } const rows[] = {{"null", nullptr}, {"INVALID_HANDLE_VALUE", INVALID_HANDLE_VALUE}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CKernelHandle owner(row.handle);
        EXPECT_FALSE(owner);
        EXPECT_EQ(nullptr, owner.Get());
        EXPECT_TRUE(owner.Close());
        CKernelHandle reset(NewEvent());
        HANDLE held = reset.Get();
        reset.Reset(row.handle);
        EXPECT_FALSE(reset);
        EXPECT_FALSE(IsOpen(held));
    }
}

TEST(KernelHandle, FailedCreateFileIsNoHandle)
{
    CKernelHandle file(CreateFileW(L"Z:\\no such folder\\no such file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
    EXPECT_FALSE(file);
}

TEST(KernelHandle, ClosesOnceOnEveryWayOut)
{
    HANDLE handle = NewEvent();
    ASSERT_TRUE(IsKernelHandle(handle));
    {
        CKernelHandle owner(handle);
        EXPECT_TRUE(owner);
        EXPECT_TRUE(IsOpen(handle));
    }
    EXPECT_FALSE(IsOpen(handle));

    handle = NewEvent();
    CKernelHandle first(handle);
    CKernelHandle second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(handle, second.Get());
    CKernelHandle third;
    third = std::move(second);
    EXPECT_TRUE(IsOpen(handle));
    EXPECT_TRUE(third.Close());
    EXPECT_FALSE(IsOpen(handle));
    EXPECT_TRUE(third.Close()); // nothing held any more: nothing to refuse

    handle = NewEvent();
    CKernelHandle same(handle);
    same.Reset(handle); // the same handle again is kept, not closed under the owner
    EXPECT_TRUE(IsOpen(handle));
}

TEST(KernelHandle, DetachHandsOverWithoutClosing)
{
    HANDLE handle = NewEvent();
    {
        CKernelHandle owner(handle);
        EXPECT_EQ(handle, owner.Detach());
        EXPECT_FALSE(owner);
    }
    EXPECT_TRUE(IsOpen(handle));
    CloseHandle(handle);
}
