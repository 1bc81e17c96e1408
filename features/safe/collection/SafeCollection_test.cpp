// The safe collection on the stand-in engine: what it loads from the safe keys and the product's
// limits, the status line, choosing, closing and deleting by name, and the predefined safe.
#include "features/safe/testing/SafeDriveTest.h"
#include "core/files/FileQuery.h"
#include "features/safe/collection/PredefinedSafeSettings.h"
#include "features/safe/collection/SafeCollection.h"

namespace Velmorak {
namespace {

using namespace SafeTesting;
using Safe::CMultidriveSafe;
using Safe::ISecureDrive;
using Safe::PredefinedSafeSettings;

const wchar_t kPassword[] = L"open sesame 7";

std::wstring W(const TStrW& text) { return text.GetBuffer() ? text.GetBuffer() : L""; }

// A collection whose creation wizard only counts its calls.
class CTestCollection : public CMultidriveSafe {
public:
    using CMultidriveSafe::CMultidriveSafe;
    int CreateNewDrive(CUI*, PredefinedSafeSettings* settings) override
    {
        ++m_creations;
        m_settings = settings;
        return 77;
    }
    int m_creations = 0;
    PredefinedSafeSettings* m_settings = nullptr;
};

class SafeCollection : public CSafeDriveTest {
protected:
    void SetUp() override
    {
        CSafeDriveTest::SetUp();
        m_product.m_productUI = &m_productUI;
    }
    // A safe key of its own (key names, as all registry names, ignore case) and, unless told,
    // its container.
    TStrW AddSafe(const wchar_t* name, bool container = true)
    {
        const std::wstring fileName = L"safe" + std::to_wstring(++m_safes) + L".kbn";
        const TStrW file = container ? NewContainer(fileName.c_str(), kPassword) : Container(fileName.c_str());
        Safe::CSecureDriveConfig config;
        config.SetPath(m_key.Sub(L"Safe/Enum/key-") + std::to_wstring(m_safes).c_str());
        config.SetID(name);
        config.SetFile(file);
        return file;
    }
    std::unique_ptr<CTestCollection> Load()
    {
        return std::make_unique<CTestCollection>(&m_product, &m_engine2, nullptr);
    }
    void OpenQuietly(ISecureDrive* drive)
    {
        CPassword password = TextPassword(kPassword);
        TArray<TStrW> devices, files, ids;
        ASSERT_EQ(drive->Open(&m_ui, &password, &devices, &files, &ids, 1, 0), RESULT_SUCCESS);
    }

    int m_safes = 0;
    CSafeScriptedUI m_productUI;
};

// Names differing in case both load, a name with a forbidden character does not; lookups are
// exact, a new name is refused without regard to case; the limits come from the product.
TEST_F(SafeCollection, NamesAndLimits)
{
    AddSafe(L"Work");
    AddSafe(L"work");
    AddSafe(L"a*b");
    m_product.m_numbers[L"Safe_dwMaxDriveSizeMB"] = 100000;
    auto safes = Load();
    EXPECT_EQ(safes->CountDrives(nullptr), 2);
    ASSERT_NE(safes->FindDrive(L"Work"), nullptr);
    ASSERT_NE(safes->FindDrive(L"work"), nullptr);
    EXPECT_NE(safes->FindDrive(L"Work"), safes->FindDrive(L"work"));
    EXPECT_EQ(W(safes->FindDrive(L"work")->GetID()), L"work");
    EXPECT_EQ(safes->FindDrive(L"WORK"), nullptr);
    EXPECT_EQ(safes->ValidateNewID(L"WORK"), RESULT_ITEM_EXISTS);
    EXPECT_EQ(safes->ValidateNewID(L"a/b"), RESULT_ITEM_INVALIDID);
    EXPECT_EQ(safes->ValidateNewID(L"Home"), RESULT_SUCCESS);
    TArray<ISecureDrive*> drives;
    ASSERT_EQ(safes->GetDrives(&drives), RESULT_SUCCESS);
    for (ISecureDrive* drive : drives)
        EXPECT_EQ(static_cast<Safe::CSecureDrive*>(drive)->GetMaxSizeMiB(), 64000u);

    for (int stored : {0, 5000}) {
        SCOPED_TRACE(stored);
        m_product.m_numbers[L"Safe_dwMaxDrives"] = stored;
        auto limited = Load();
        EXPECT_EQ(limited->GetMaxDrives(), 1000u);
        EXPECT_EQ(limited->GetMaxDrivesSetting(), uint32_t(stored));
        EXPECT_EQ(limited->CanCreateNewDrive(), 1);
    }
    TArray<TStrW> devices, files, ids;
    ASSERT_EQ(safes->GetReservedLists(&devices, &files, &ids), RESULT_SUCCESS);
    EXPECT_EQ(files.GetCount(), 3) << "every key's container, also the one not loaded";
    EXPECT_EQ(ids.GetCount(), 2);
}

// More keys than allowed: the first ones load, no further safe may be created, and the user is
// told why the others are missing.
TEST_F(SafeCollection, MoreKeysThanAllowed)
{
    AddSafe(L"One");
    AddSafe(L"Two");
    AddSafe(L"Three");
    m_product.m_numbers[L"Safe_dwMaxDrives"] = 2;
    m_productUI.m_texts[L"IDS_SAFE_MSG_TOO_MANY_SAFES"] = L"%u of %u (%u)";
    auto safes = Load();
    EXPECT_EQ(safes->CountDrives(nullptr), 2);
    EXPECT_EQ(safes->CanCreateNewDrive(), 0);
    EXPECT_EQ(m_productUI.m_log, std::vector<std::wstring>{L"info:2 of 3 (2)|"});
    const int before = safes->m_creations;
    EXPECT_EQ(safes->OpenCloseDriveByIndex(&m_ui, 2), RESULT_ERROR);
    EXPECT_EQ(safes->m_creations, before);
}

// The status line for no safe, one open safe, and one open among three; a text whose
// specifiers do not fit is shown as it stands.
TEST_F(SafeCollection, StatusText)
{
    m_productUI.m_texts[L"IDS_SAFE_STATUS_OPEN"] = L"%s open on %s";
    m_productUI.m_texts[L"IDS_SAFE_STATUS_OPEN_MULTIPLE"] = L"%d of %d open";
    EXPECT_EQ(W(Load()->GetStatusText()), L"IDS_SAFE_STATUS_NOSAFES");
    AddSafe(L"Alone");
    {
        auto safes = Load();
        EXPECT_EQ(W(safes->GetStatusText()), L"IDS_SAFE_STATUS_CLOSED");
        OpenQuietly(safes->FindDrive(L"Alone"));
        auto* drive = static_cast<Safe::CSecureDrive*>(safes->FindDrive(L"Alone"));
        EXPECT_EQ(W(safes->GetStatusText()), L"Alone open on " + W(drive->GetDriveLetter()));
        m_productUI.m_texts[L"IDS_SAFE_STATUS_OPEN"] = L"%s open on %d";
        EXPECT_EQ(W(safes->GetStatusText()), L"%s open on %d");
        EXPECT_EQ(safes->CloseAll(&m_ui, 1), RESULT_SUCCESS);
    }
    AddSafe(L"Second");
    AddSafe(L"Third");
    auto safes = Load();
    OpenQuietly(safes->FindDrive(L"Second"));
    EXPECT_EQ(W(safes->GetStatusText()), L"1 of 3 open");
    EXPECT_EQ(safes->CloseAll(&m_ui, 1), RESULT_SUCCESS);
    EXPECT_EQ(W(safes->GetStatusText()), L"IDS_SAFE_STATUS_ALLCLOSED");
}

// Choosing, closing and showing by name without a page where there is no choice.
TEST_F(SafeCollection, ChoosingWithoutAPage)
{
    AddSafe(L"First");
    AddSafe(L"Second");
    AddSafe(L"Third");
    auto safes = Load();
    // none open: quiet says nothing, else the user hears it
    EXPECT_EQ(safes->CloseDrive(&m_ui, L"", 1), RESULT_SUCCESS);
    EXPECT_TRUE(m_ui.m_log.empty());
    EXPECT_EQ(safes->ChooseOpenDrive(&m_ui, nullptr), nullptr);
    EXPECT_EQ(m_ui.m_log, std::vector<std::wstring>{L"info:IDS_SAFE_MSG_NO_SAFES_OPEN|"});
    // an unknown name
    m_ui.m_log.clear();
    m_ui.m_texts[L"IDS_SAFE_ERR_SAFE_NOT_FOUND"] = L"no safe %s";
    EXPECT_EQ(safes->CloseDrive(&m_ui, L"Fourth", 0), RESULT_ERROR);
    EXPECT_EQ(safes->OpenDrive(&m_ui, L"%s%n", CPassword()), RESULT_ERROR);
    EXPECT_EQ(safes->OpenCloseDrive(&m_ui, L"Fourth"), RESULT_ERROR);
    EXPECT_EQ(m_ui.m_log, (std::vector<std::wstring>{L"error:no safe Fourth|0", L"error:no safe %s%n|0"}));
    // one open among three: chosen and closed without a page
    ISecureDrive* second = safes->FindDrive(L"Second");
    OpenQuietly(second);
    m_ui.m_log.clear();
    EXPECT_EQ(safes->ChooseOpenDrive(&m_ui, nullptr), second);
    EXPECT_EQ(safes->CloseDrive(&m_ui, L"", 1), RESULT_SUCCESS);
    EXPECT_EQ(second->IsOpen(), 0);
    EXPECT_EQ(m_ui.m_log, (std::vector<std::wstring>{L"wait:IDS_SAFE_DLG_CLOSING", L"wait-end"})) << "no page, no word";
    // past the last safe: the creation wizard while a further safe is allowed
    EXPECT_EQ(safes->OpenCloseDriveByIndex(&m_ui, 3), 77);
    EXPECT_EQ(safes->m_creations, 1);
    m_product.m_numbers[L"Safe_dwMaxDrives"] = 3;
    auto full = Load();
    EXPECT_EQ(full->OpenCloseDriveByIndex(&m_ui, 3), RESULT_ERROR);
    EXPECT_EQ(full->m_creations, 0);
    EXPECT_EQ(full->DisplayDriveByIndex(&m_ui, 3), RESULT_ERROR);
}

// Opened through the collection, a safe keeps off the letters stored for the other safes.
TEST_F(SafeCollection, OtherSafesLettersAreKeptFree)
{
    AddSafe(L"Owned");
    Safe::CSecureDriveConfig other;
    other.SetPath(m_key.Sub(L"Safe/Enum/key-Other"));
    other.SetID(L"Other");
    other.SetDevice(L"X:");
    auto safes = Load();
    m_ui.m_passwords = {kPassword};
    ASSERT_EQ(safes->OpenCloseDrive(&m_ui, L"Owned"), RESULT_SUCCESS) << "the password typed on the page";
    auto* owned = static_cast<Safe::CSecureDrive*>(safes->FindDrive(L"Owned"));
    EXPECT_NE(W(owned->GetDriveLetter()), L"X:");
    EXPECT_EQ(safes->CloseAll(&m_ui, 1), RESULT_SUCCESS);
}

// Deleting: two questions and the password remove container and key; a wrong password keeps
// both; a safe without container is asked about once; a container held open stays with its key.
TEST_F(SafeCollection, Delete)
{
    const TStrW kept = AddSafe(L"Kept");
    const TStrW gone = AddSafe(L"Gone");
    AddSafe(L"Empty", false);
    const TStrW held = AddSafe(L"Held");
    auto safes = Load();
    m_ui.m_texts[L"IDS_SAFE_ASK_DELETE"] = L"delete %s?";
    m_ui.m_texts[L"IDS_SAFE_MSG_DELETE_SUCCESS"] = L"%s deleted";
    m_ui.m_texts[L"IDS_SAFE_ERR_DELETE"] = L"%s stays";

    TStrW name(L"Kept");
    m_ui.m_yesNo = {1, 1};
    m_ui.m_passwords = {L"wrong"};
    EXPECT_EQ(safes->DeleteDrive(&m_ui, &name), RESULT_USER_CANCELED) << "the page does not take a wrong password";
    EXPECT_EQ(m_ui.Entries(L"info:"), std::vector<std::wstring>{L"info:IDS_SAFE_MSG_DELETE_CANCEL|"});
    EXPECT_TRUE(IsFile(kept));

    name = L"Gone";
    m_ui.m_log.clear();
    m_ui.m_yesNo = {1, 1};
    m_ui.m_passwords = {kPassword};
    EXPECT_EQ(safes->DeleteDrive(&m_ui, &name), RESULT_SUCCESS);
    const std::vector<std::wstring> asked = {L"ask:delete Gone?|", L"ask:IDS_SAFE_ASK_DELETE_SAFETY|",
                                             L"getpw:IDS_SAFE_DLG_GET_PASSWORD_BEFORE_DELETE|Gone",
                                             L"info:Gone deleted|"};
    EXPECT_EQ(m_ui.m_log, asked);
    EXPECT_FALSE(IsFile(gone));
    EXPECT_EQ(safes->FindDrive(L"Gone"), nullptr);
    TArray<TStrW> keys;
    static_cast<Safe::CMultidriveSafeConfig*>(safes->GetConfig())->EnumSafeIDs(&keys);
    EXPECT_EQ(keys.GetCount(), 3);

    name = L"Empty";
    m_ui.m_log.clear();
    m_ui.m_yesNo = {1};
    EXPECT_EQ(safes->DeleteDrive(&m_ui, &name), RESULT_SUCCESS);
    EXPECT_EQ(m_ui.m_log, (std::vector<std::wstring>{L"ask:delete Empty?|", L"info:Empty deleted|"}));

    name = L"Held";
    m_ui.m_log.clear();
    m_ui.m_yesNo = {1, 1};
    m_ui.m_passwords = {kPassword};
    HANDLE holder = CreateFileW(SystemPath(held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(safes->DeleteDrive(&m_ui, &name), RESULT_FILE_DELETE_ERROR);
    CloseHandle(holder);
    EXPECT_EQ(m_ui.Entries(L"error:"), std::vector<std::wstring>{L"error:Held stays|212"});
    EXPECT_TRUE(IsFile(held));
    ASSERT_NE(safes->FindDrive(L"Held"), nullptr);
    EXPECT_EQ(W(safes->FindDrive(L"Held")->GetConfig().GetFile()), W(held));

    TStrW unknown(L"Nobody");
    m_ui.m_log.clear();
    EXPECT_EQ(safes->DeleteDrive(&m_ui, &unknown), RESULT_ERROR);
    EXPECT_EQ(m_ui.Entries(L"error:"), std::vector<std::wstring>{L"error:IDS_SAFE_ERR_SAFE_NOT_FOUND|0"});
    TStrW empty;
    EXPECT_EQ(safes->DeleteDrive(&m_ui, &empty), RESULT_ERROR);
}

// The engine's answer to a wrong password that reached it is handed back after the message.
TEST_F(SafeCollection, DeleteWithAWrongPassword)
{
    const TStrW file = AddSafe(L"Checked");
    auto safes = Load();
    // the page accepts what the engine refuses: a password typed while the container changed
    class CEngine : public CSafeTestEngine {
    public:
        int CheckPassword(TStrW, CPassword) override { return m_calls++ ? RESULT_ENCRYPTION_PASSWORD : 0; }
        int m_calls = 0;
    } engine;
    engine.SetSystem(&m_system);
    ASSERT_EQ(engine.Initialize(), RESULT_SUCCESS);
    CTestCollection checked(&m_product, &engine, nullptr);
    TStrW name(L"Checked");
    m_ui.m_yesNo = {1, 1};
    m_ui.m_passwords = {L"anything"};
    EXPECT_EQ(checked.DeleteDrive(&m_ui, &name), RESULT_ENCRYPTION_PASSWORD);
    EXPECT_EQ(m_ui.Entries(L"error:"), std::vector<std::wstring>{L"error:IDS_SAFE_ERR_PASSWORD|0"});
    EXPECT_TRUE(IsFile(file));
    EXPECT_NE(checked.FindDrive(L"Checked"), nullptr);
}

// The predefined safe comes only from the policies, and only when it is complete and its
// container does not exist yet.
TEST_F(SafeCollection, PredefinedSafe)
{
    const std::wstring policies = W(m_key.Sub(L"Policies"));
    m_product.m_config.AddRoot(HKEY_LOCAL_MACHINE, policies.c_str(), CONFIG_MACHINE_POLICIES);
    m_product.m_config.AddRoot(HKEY_CURRENT_USER, policies.c_str(), CONFIG_USER_POLICIES);
    m_product.m_config.AddRoot(HKEY_CURRENT_USER, W(m_key.Path()).c_str(), CONFIG_USER_SETTINGS);
    (void)m_ui.SetProduct(&m_product); // the answer is the interface version; a mismatch was reported
    CConfig own(m_key.Path());
    CConfig machine(policies.c_str());
    auto write = [&](CConfig& config, HKEY root, const wchar_t* drive) {
        config.WriteDWORD(root, L"Safe", L"Predefined_Safe0", 1);
        config.WriteString(root, L"Safe", L"Predefined_Safe0_Name", L"Company");
        config.WriteDWORD(root, L"Safe", L"Predefined_Safe0_Size", 20);
        config.WriteString(root, L"Safe", L"Predefined_Safe0_Drive", drive);
        config.WriteString(root, L"Safe", L"Predefined_Safe0_Location", L"company.kbn");
    };
    PredefinedSafeSettings settings(m_product.GetConfig());
    auto safes = Load();
    // the user's own settings only
    write(own, HKEY_CURRENT_USER, L"P:");
    EXPECT_EQ(safes->CreatePredefinedSafe(&m_ui, &settings), RESULT_SUCCESS);
    EXPECT_EQ(safes->m_creations, 0);
    EXPECT_TRUE(m_ui.m_log.empty());
    // the machine policy, without a drive letter
    write(machine, HKEY_LOCAL_MACHINE, L"");
    EXPECT_EQ(safes->CreatePredefinedSafe(&m_ui, &settings), RESULT_SUCCESS);
    EXPECT_EQ(safes->m_creations, 0);
    // complete: the user is told, then the wizard runs with the settings
    machine.WriteString(HKEY_LOCAL_MACHINE, L"Safe", L"Predefined_Safe0_Drive", L"P:");
    machine.WriteDWORD(HKEY_CURRENT_USER, L"Safe", L"Predefined_Safe0_Size", 90);
    EXPECT_EQ(safes->CreatePredefinedSafe(&m_ui, &settings), 77);
    EXPECT_EQ(m_ui.m_log, std::vector<std::wstring>{L"info:IDS_EDK_MSG_CREATE_PREDEFINED_SAFE|"});
    EXPECT_EQ(safes->m_settings, &settings);
    EXPECT_EQ(settings.m_size.ReadEffective(), 20u) << "the machine policy before the user policy";
    // a bare name goes into the user data folder; environment variables are expanded
    EXPECT_EQ(W(Safe::GetPredefinedSafePath(&settings, &m_product)),
              W(m_product.GetUserApplicationDataDirectory()) + L"company.kbn");
    SetEnvironmentVariableW(L"SAFE_TEST_FOLDER", (m_base + L"\\files").c_str());
    machine.WriteString(HKEY_LOCAL_MACHINE, L"Safe", L"Predefined_Safe0_Location", L"%SAFE_TEST_FOLDER%\\x.kbn");
    EXPECT_EQ(W(Safe::GetPredefinedSafePath(&settings, &m_product)), W(Container(L"x.kbn")));
    // its container exists: nothing happens
    ASSERT_TRUE(PutFileBytes(SystemPath(Container(L"x.kbn")).c_str(), "x"));
    m_ui.m_log.clear();
    EXPECT_EQ(safes->CreatePredefinedSafe(&m_ui, &settings), RESULT_SUCCESS);
    EXPECT_EQ(safes->m_creations, 1);
    EXPECT_TRUE(m_ui.m_log.empty());
    SetEnvironmentVariableW(L"SAFE_TEST_FOLDER", nullptr);
}

} // namespace
} // namespace Velmorak
