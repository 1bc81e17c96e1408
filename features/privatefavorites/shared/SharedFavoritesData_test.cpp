// The shared block as other processes (and the browser plug-in's copy of this code) see it.
#include "features/privatefavorites/shared/SharedFavoritesData.h"
#include "core/system/OwnerOnlySecurity.h"
#include "core/testing/TestChildProcess.h"
#include "product/testing/TestProduct.h"
#include <aclapi.h>
#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace Velmorak {
namespace PrivateFavorites {
namespace {

const wchar_t kPassword[] = L"Gr\u00fc\u00dfe aus \u0416\u0443\u043a\u043e\u0432\u043a\u0430";

// A product of the given id in a UI context, and the shared data attached to it.
class CSharedScope {
public:
    explicit CSharedScope(const std::string& id)
        : m_folder(ProductXml(id, "<Name value=\"Tavrix\"/>")), m_product(m_folder.NewProduct())
    {
        (void)m_ui.SetProduct(m_product.get()); // the answer is the interface version; a mismatch was reported
        m_data.Attach(&m_ui);
    }
    SharedFavoritesData& Data() { return m_data; }
    std::wstring Id() const { return std::wstring(m_product ? m_product->GetID().GetBuffer() : L""); }

private:
    CTestProductFolder m_folder;
    CProductHolder m_product;
    CUI m_ui;
    SharedFavoritesData m_data;
};

// The block's bytes as another program reads them, by name.
class CRawBlock {
public:
    explicit CRawBlock(const std::wstring& id)
        : m_mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, SharedFavoritesData::MappingName(id.c_str()))),
          m_view(m_mapping ? static_cast<const unsigned char*>(MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0))
                           : nullptr)
    {
    }
    ~CRawBlock()
    {
        if (m_view)
            UnmapViewOfFile(m_view);
        if (m_mapping)
            CloseHandle(m_mapping);
    }
    bool IsOpen() const { return m_view != nullptr; }
    SIZE_T Size() const
    {
        MEMORY_BASIC_INFORMATION info = {};
        return VirtualQuery(m_view, &info, sizeof(info)) ? info.RegionSize : 0;
    }
    int32_t Long(DWORD offset) const
    {
        int32_t value;
        memcpy(&value, m_view + offset, sizeof(value));
        return value;
    }
    std::wstring Text(DWORD offset) const { return reinterpret_cast<const wchar_t*>(m_view + offset); }
    bool ZeroFrom(DWORD begin, DWORD end) const
    {
        for (DWORD i = begin; i < end; ++i)
            if (m_view[i])
                return false;
        return true;
    }

private:
    HANDLE m_mapping;
    const unsigned char* m_view;
};

// The DACL of a named kernel object holds one entry: everything for the current user.
void ExpectOwnerOnly(HANDLE object)
{
    ASSERT_NE(object, nullptr);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(object, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                              &descriptor),
              DWORD(ERROR_SUCCESS));
    ASSERT_NE(dacl, nullptr) << "a NULL DACL lets everyone in";
    CCurrentUser user;
    ASSERT_EQ(dacl->AceCount, 1u);
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, reinterpret_cast<void**>(&ace)));
    EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_TRUE(EqualSid(&ace->SidStart, user.Sid()));
    LocalFree(descriptor);
}

TEST(SharedFavoritesData, BlockLayoutNamesAndOwnerOnlyAccess)
{
    CSharedScope scope(UniqueProductId("pfs"));
    SharedFavoritesData& data = scope.Data();
    ASSERT_TRUE(data.IsAttached());
    CRawBlock raw(scope.Id());
    ASSERT_TRUE(raw.IsOpen());
    EXPECT_GE(raw.Size(), SIZE_T(32776));
    EXPECT_TRUE(raw.ZeroFrom(0, 32776)) << "a new block: locked, no password, no panel";

    data.SetUnlocked();
    data.SetPassword(kPassword);
    data.AddVisiblePanel();
    data.AddVisiblePanel();
    data.RemoveVisiblePanel();
    EXPECT_EQ(raw.Long(0), 1);
    EXPECT_EQ(raw.Text(4), kPassword);
    EXPECT_EQ(raw.Long(32772), 1);

    // Locking wipes the whole password field, not just its first character.
    data.SetLocked();
    EXPECT_EQ(raw.Long(0), 0);
    EXPECT_TRUE(raw.ZeroFrom(4, 32772));
    EXPECT_EQ(raw.Long(32772), 1);

    // A password that does not fit is not published in part: the field stays empty.
    data.SetPassword(kPassword);
    data.SetPassword(std::wstring(16384, L'x').c_str());
    EXPECT_TRUE(raw.ZeroFrom(4, 32772));
    TStrW longest;
    data.SetPassword(std::wstring(16383, L'y').c_str());
    data.GetPassword(longest);
    EXPECT_EQ(longest.GetLength(), 16383);

    HANDLE mapping = OpenFileMappingW(READ_CONTROL, FALSE, SharedFavoritesData::MappingName(scope.Id().c_str()));
    ExpectOwnerOnly(mapping);
    CloseHandle(mapping);
    HANDLE mutex = OpenMutexW(READ_CONTROL, FALSE, SharedFavoritesData::MutexName(scope.Id().c_str()));
    ExpectOwnerOnly(mutex);
    CloseHandle(mutex);
}

TEST(SharedFavoritesData, WithoutAProductEverythingIsLocked)
{
    CUI ui;
    SharedFavoritesData data;
    data.Attach(&ui);
    EXPECT_FALSE(data.IsAttached());
    data.SetUnlocked();
    data.SetPassword(kPassword);
    data.AddVisiblePanel();
    EXPECT_EQ(data.IsUnlocked(), 0);
    TStrW password(L"kept");
    data.GetPassword(password);
    EXPECT_EQ(password, L"kept");
    EXPECT_EQ(data.GetVisiblePanelCount(), 0);
}

// Hiding a panel locks the store everywhere only when no panel is visible any more: two
// browser panels, one hidden, and the other still shows the unlocked store with its password.
TEST(SharedFavoritesData, HidingAPanelLocksOnlyWhenNoneIsVisible)
{
    const struct {
        const char* name;
        int visibleBefore; // panels counted in, the hidden one among them
        bool lockWhenNone; // a browser panel; the standalone window's never locks
        int locked;        // expected after the panel is hidden
    } cases[] = {
        {"the last browser panel", 1, true, 1},
        {"one of two browser panels", 2, true, 0},
        {"one of three browser panels", 3, true, 0},
        {"the standalone window's panel, the last", 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSharedScope scope(UniqueProductId("pfh"));
        SharedFavoritesData& data = scope.Data();
        ASSERT_TRUE(data.IsAttached());
        for (int i = 0; i < c.visibleBefore; ++i)
            data.AddVisiblePanel();
        data.SetUnlocked();
        data.SetPassword(kPassword);
        data.HidePanel(c.lockWhenNone);
        EXPECT_EQ(data.GetVisiblePanelCount(), c.visibleBefore - 1);
        EXPECT_EQ(data.IsUnlocked(), c.locked ? 0 : 1);
        TStrW password;
        data.GetPassword(password);
        EXPECT_EQ(password.IsEmpty(), c.locked != 0) << "a locked store leaves no password behind";
    }
}

// The second process sees what the first published and adds a panel of its own.
TEST(SharedFavoritesData, DISABLED_ChildSeesTheParentsBlock)
{
    const std::wstring id = TestChildValue(L"VELMORAK_TEST_PF_ID");
    CSharedScope scope(std::string(id.begin(), id.end()));
    SharedFavoritesData& data = scope.Data();
    ASSERT_TRUE(data.IsAttached());
    EXPECT_EQ(data.IsUnlocked(), 1);
    TStrW password;
    data.GetPassword(password);
    EXPECT_EQ(password, kPassword);
    EXPECT_EQ(data.GetVisiblePanelCount(), 1);
    data.AddVisiblePanel();
}

TEST(SharedFavoritesData, ASecondProcessSharesFlagPasswordAndPanels)
{
    const std::string id = UniqueProductId("pfs");
    CSharedScope scope(id);
    SharedFavoritesData& data = scope.Data();
    data.SetUnlocked();
    data.SetPassword(kPassword);
    data.AddVisiblePanel();
    CTestChild child("SharedFavoritesData.DISABLED_ChildSeesTheParentsBlock",
                     {{L"VELMORAK_TEST_PF_ID", std::wstring(id.begin(), id.end())}});
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.Passed());
    EXPECT_EQ(data.GetVisiblePanelCount(), 2);
}

// Holds the block's mutex until the parent lets it go.
TEST(SharedFavoritesData, DISABLED_ChildHoldsTheMutex)
{
    HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE,
                              SharedFavoritesData::MutexName(TestChildValue(L"VELMORAK_TEST_PF_ID").c_str()));
    ASSERT_NE(mutex, nullptr);
    CTestSignal held(TestChildValue(L"VELMORAK_TEST_PF_HELD"));
    CTestSignal release(TestChildValue(L"VELMORAK_TEST_PF_RELEASE"));
    ASSERT_EQ(WaitForSingleObject(mutex, 10000), WAIT_OBJECT_0);
    held.Set();
    EXPECT_TRUE(release.Wait());
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

TEST(SharedFavoritesData, AMutexHeldElsewhereMakesReadersSayLockedAndWritersChangeNothing)
{
    const std::string id = UniqueProductId("pfs");
    CSharedScope scope(id);
    SharedFavoritesData& data = scope.Data();
    data.SetUnlocked();
    data.SetPassword(kPassword);
    CTestSignal held(L"PfMutexHeld"), release(L"PfMutexRelease");
    CTestChild child("SharedFavoritesData.DISABLED_ChildHoldsTheMutex",
                     {{L"VELMORAK_TEST_PF_ID", std::wstring(id.begin(), id.end())},
                      {L"VELMORAK_TEST_PF_HELD", held.Name()},
                      {L"VELMORAK_TEST_PF_RELEASE", release.Name()}});
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(held.Wait(child.Process()));
    EXPECT_EQ(data.IsUnlocked(), 0) << "a reader that cannot get the mutex answers locked";
    data.SetLocked();
    release.Set();
    ASSERT_TRUE(child.Passed());
    EXPECT_EQ(data.IsUnlocked(), 1) << "the writer changed nothing";
    TStrW password;
    data.GetPassword(password);
    EXPECT_EQ(password, kPassword);
}

} // namespace
} // namespace PrivateFavorites
} // namespace Velmorak
