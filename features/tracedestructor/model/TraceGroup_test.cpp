// Tests of the groups: trace order and ids, and the open state kept in the registry.
#include "features/tracedestructor/model/TraceGroup.h"
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

CTestGroup* MakeGroup(const wchar_t* name, BOOL installed)
{
    return new CTestGroup(name, {[=] { return new CTestTrace(L"First", FALSE); },
                                 [=] { return new CTestTrace(L"Second", installed); }});
}

bool Expanded(const CTestRegistryKey& key, const wchar_t* group, DWORD* value)
{
    return RegistryReadDWORD(HKEY_CURRENT_USER, key.Sub(L"Product/TraceDestructor/Groups/") + group, L"Expanded",
                             *value) == RESULT_SUCCESS;
}

} // namespace

TEST(TraceGroup, TracesInCreationOrderWithTheGroupsIds)
{
    CTestRegistryKey key;
    CTestTraceDestructor owner(key.Sub(L"Product"));
    CAllTraceApplicationGroups groups;
    groups.SetOwner(&owner);
    groups.AddGroup(MakeGroup(L"IExplorer", TRUE));
    ITraceGroup* group = groups.GetGroups()[0];
    EXPECT_STREQ(group->GetDisplayName().GetBuffer(), L"IDS_GROUP_NAME_IEXPLORER");
    ASSERT_EQ(group->GetTraces()->GetCount(), 2);
    EXPECT_STREQ((*group->GetTraces())[0]->GetId().GetBuffer(), L"IExplorer_First");
    EXPECT_STREQ((*group->GetTraces())[1]->GetId().GetBuffer(), L"IExplorer_Second");
    EXPECT_EQ((*group->GetTraces())[1]->GetGroup(), group);
}

TEST(TraceGroup, FirstLoadDecidesAndStoresTheOpenState)
{
    CTestRegistryKey key;
    CTestTraceDestructor owner(key.Sub(L"Product"));
    CAllTraceApplicationGroups groups;
    groups.SetOwner(&owner);
    // Without a stored value: open with an installed trace, closed without; both written.
    groups.AddGroup(MakeGroup(L"Windows", TRUE));
    groups.AddGroup(MakeGroup(L"Absent", FALSE));
    DWORD value = 9;
    EXPECT_TRUE(groups.GetGroups()[0]->IsExpanded());
    ASSERT_TRUE(Expanded(key, L"Windows", &value));
    EXPECT_EQ(value, 1u);
    EXPECT_FALSE(groups.GetGroups()[1]->IsExpanded());
    ASSERT_TRUE(Expanded(key, L"Absent", &value));
    EXPECT_EQ(value, 0u);

    // A stored 0 keeps an installed group closed.
    CAllTraceApplicationGroups again;
    again.SetOwner(&owner);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, key.Sub(L"Product/TraceDestructor/Groups/Windows"), L"Expanded", 0),
              RESULT_SUCCESS);
    again.AddGroup(MakeGroup(L"Windows", TRUE));
    EXPECT_FALSE(again.GetGroups()[0]->IsExpanded());

    // Setting the current state notifies nobody but stores it again.
    ASSERT_EQ(DeleteConfigKeyTree(HKEY_CURRENT_USER, key.Sub(L"Product/TraceDestructor/Groups/Windows")),
              RESULT_SUCCESS);
    struct CCounter : CCheckableEventHandler {
        int changes = 0;
        void OnExpandChanged(ICheckable*, BOOL) override { ++changes; }
    } counter;
    again.GetGroups()[0]->AddHandler(static_cast<ICheckableEventHandler*>(&counter));
    again.GetGroups()[0]->SetExpanded(FALSE);
    EXPECT_EQ(counter.changes, 0);
    ASSERT_TRUE(Expanded(key, L"Windows", &value));
    EXPECT_EQ(value, 0u);
    again.GetGroups()[0]->RemoveHandler(static_cast<ICheckableEventHandler*>(&counter));
}
