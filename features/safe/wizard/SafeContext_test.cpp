// The safe wizards' context on the stand-in engine: the name and container checks with their
// codes, the sizes the size page starts from, the proposed container, and what a cancelled setup
// removes.
#include "features/safe/testing/SafeDriveTest.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "features/safe/wizard/SafeContext.h"
#include "features/safe/wizard/SafeSetupPages.h"

namespace Velmorak {
namespace {

using namespace SafeTesting;
using Safe::CSafeSetupContext;

std::wstring W(const TStrW& text) { return text.GetBuffer() ? text.GetBuffer() : L""; }

bool WriteBytes(const TStrW& path, const char* bytes)
{
    HANDLE file = CreateFileW(MakeBackslashPath(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes, DWORD(strlen(bytes)), &written, nullptr);
    CloseHandle(file);
    return ok != FALSE;
}

// The free space of every drive and the file system's limit as a test sets them.
class CSizedEngine : public LiveEncryptionEngine::CLiveEncryptionEngine {
public:
    uint32_t GetMaximumContainerSize(const TStrW&) override { return m_limit; }
    uint32_t m_limit = 64000;
};

class CSizedContext : public CSafeSetupContext {
public:
    using CSafeSetupContext::CSafeSetupContext;
    uint32_t m_free = 0;

protected:
    uint32_t FreeSpaceOf(const TStrW&) override { return m_free; }
};

class SafeContext : public CSafeDriveTest {
protected:
    CSafeSetupContext Context(const TStrW& containerTemplate = TStrW())
    {
        return CSafeSetupContext(&m_engine, 64000, &m_files, &m_names, containerTemplate, &m_product);
    }
    TArray<TStrW> m_files;
    TArray<TStrW> m_names;
};

TEST_F(SafeContext, NamesAreCheckedInTheirOrder)
{
    m_names.Add(TStrW(L"SAFE"));
    auto context = Context();
    const std::wstring thirty(30, L'n');
    const struct {
        const wchar_t* why;
        std::wstring name;
        int result;
    } rows[] = {
        {L"empty", L"", RESULT_ITEM_NOT_SPECIFIED},
        {L"30 characters", thirty, RESULT_SUCCESS},
        {L"31 characters", thirty + L"n", RESULT_PARAMETER_TOOLONG},
        {L"too long wins over a forbidden character", thirty + L"*", RESULT_PARAMETER_TOOLONG},
        {L"forbidden character", L"a:b", RESULT_ITEM_INVALIDID},
        {L"double quote", L"a\"b", RESULT_ITEM_INVALIDID},
        {L"another safe's name in another case", L"Safe", RESULT_ITEM_EXISTS},
        {L"only spaces", L"   ", RESULT_SUCCESS},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(context.ValidateNewID(TStrW(row.name.c_str())), row.result);
    }
}

// Both container checks share the path checks; each has its own file tests. A container of
// another safe is recognised in another letter case and in its short form.
TEST_F(SafeContext, ContainerPathsAreChecked)
{
    const TStrW taken = NewContainer(L"Another Safe Container.kbn", L"pw");
    const TStrW plain = Container(L"notes.txt");
    ASSERT_TRUE(WriteBytes(plain, "x"));
    const TStrW mine = NewContainer(L"mine.KBN", L"pw");
    m_files.Add(taken);
    auto context = Context();
    std::wstring upper = SystemPath(taken);
    for (wchar_t& c : upper)
        c = wchar_t(towupper(c));
    const TStrW missing = Container(L"new.kbn");
    struct Row {
        const wchar_t* why;
        std::wstring path;
        int asNew, asExisting;
    };
    std::vector<Row> rows = {
        {L"empty", L"", RESULT_FILE_NOTSPECIFIED, RESULT_FILE_NOTSPECIFIED},
        {L"no folder", L"x.kbn", RESULT_PARAMETER_INVALID, RESULT_PARAMETER_INVALID},
        {L"forbidden character in the name", W(Container(L"a?.kbn")), RESULT_PARAMETER_INVALID,
         RESULT_PARAMETER_INVALID},
        {L"UNC folder", L"\\\\server\\share\\x.kbn", Safe::RESULT_SAFE_UNC_PATH, Safe::RESULT_SAFE_UNC_PATH},
        {L"new file, extension in capitals", W(Container(L"new.KBN")), RESULT_SUCCESS, RESULT_FILE_NOTFOUND},
        {L"the other accepted extension", W(Container(L"new.gvw")), RESULT_SUCCESS, RESULT_FILE_NOTFOUND},
        {L"a backup of a container", W(Container(L"x.kbn.bak")), RESULT_FORMAT_UNKNOWN, RESULT_FILE_NOTFOUND},
        {L"no extension", W(Container(L"x")), RESULT_FORMAT_UNKNOWN, RESULT_FILE_NOTFOUND},
        {L"an existing container", W(mine), RESULT_FILE_EXISTS, RESULT_SUCCESS},
        {L"an existing file that is no container", W(plain), RESULT_FILE_EXISTS, RESULT_FORMAT_UNKNOWN},
        {L"another safe's container", W(taken), RESULT_FILE_EXISTS, RESULT_FILE_INUSE},
        {L"...in capitals", upper, RESULT_FILE_EXISTS, RESULT_FILE_INUSE},
        {L"backslash form", SystemPath(missing), RESULT_SUCCESS, RESULT_FILE_NOTFOUND},
    };
    // where the file system has short names (not on every scratch folder of the tests)
    wchar_t shortName[MAX_PATH] = {};
    if (GetShortPathNameW(SystemPath(taken).c_str(), shortName, MAX_PATH) && SystemPath(taken) != shortName)
        rows.push_back({L"...in its short form", shortName, RESULT_FILE_EXISTS, RESULT_FILE_INUSE});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(context.ValidateNewContainer(TStrW(row.path.c_str())), row.asNew);
        EXPECT_EQ(context.ValidateExistingContainer(TStrW(row.path.c_str())), row.asExisting);
    }
}

// The size page starts from half the available space (90 % of the free space, at most the file
// system's limit), never above the safe's own limit; the slider's span is rounded to whole MiB.
TEST_F(SafeContext, SizesComeFromTheDriveAndTheLimits)
{
    CSizedEngine engine;
    engine.SetSystem(&m_system);
    ASSERT_EQ(engine.Initialize(), RESULT_SUCCESS);
    const struct {
        const wchar_t* why;
        uint32_t free, fileSystemLimit, safeLimit;
        uint32_t available, size;
    } rows[] = {
        {L"the free space decides", 3000, 4000, 64000, 2700, 1350},
        {L"the safe's limit decides", 3000, 4000, 1000, 2700, 1000},
        {L"the file system decides", 10000, 4095, 64000, 4095, 2047},
        {L"a full drive", 0, 4000, 64000, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        engine.m_limit = row.fileSystemLimit;
        CSizedContext context(&engine, row.safeLimit, &m_files, &m_names, TStrW(), &m_product);
        context.SetContainerPath(Container(L"sized.kbn"));
        context.m_free = row.free;
        EXPECT_EQ(context.GetAvailableSize(), row.available);
        EXPECT_EQ(context.GetSize(), row.size);
        context.m_free = row.free * 2;
        EXPECT_EQ(context.GetSize(), row.size) << "fixed at the first call";
    }
}

// Another name is always free: the proposal counts up past files and folders alike.
TEST_F(SafeContext, ProposedContainerIsNumberedPastTakenNames)
{
    const TStrW folder = MakeSlashDirectoryPath(SystemPath(Container(L"")).c_str());
    auto context = Context(folder + L"<SAFEID/>.kbn");
    context.SetSafeID(TStrW(L"Work"));
    EXPECT_EQ(W(context.GetProposedContainerPath()), W(folder + L"Work.kbn"));
    ASSERT_TRUE(WriteBytes(folder + L"Work.kbn", "x"));
    EXPECT_EQ(W(context.GetProposedContainerPath()), W(folder + L"Work (1).kbn"));
    ASSERT_TRUE(CreateDirectoryW(MakeBackslashPath(folder + L"Work (1).kbn"), nullptr));
    EXPECT_EQ(W(context.GetProposedContainerPath()), W(folder + L"Work (2).kbn"));
    // a chosen path that names no file yet is kept
    context.SetContainerPath(folder + L"Elsewhere.kbn");
    EXPECT_EQ(W(context.GetProposedContainerPath()), W(folder + L"Elsewhere.kbn"));
}

// A cancelled setup removes the container its own formatting made, never a file that was there
// before (a container the user chose to take over), and says so once.
TEST_F(SafeContext, CancelRemovesOnlyTheContainerThisRunMade)
{
    const TStrW reused = NewContainer(L"reused.kbn", L"pw");
    {
        auto context = Context();
        context.SetContainerPath(reused);
        context.m_reuseExisting = 1;
        // the user went back, chose a new container and cancelled on the location page
        context.m_reuseExisting = 0;
        context.OnCanceled(&m_ui);
        EXPECT_TRUE(IsFile(reused));
    }
    {
        auto context = Context();
        context.SetContainerPath(reused);
        context.SetSize(2);
        context.SetPassword(TextPassword(L"pw"));
        // the engine refuses to write over it; the file stays the user's
        EXPECT_NE(context.FormatContainer(nullptr), RESULT_SUCCESS);
        context.OnCanceled(&m_ui);
        EXPECT_TRUE(IsFile(reused));
    }
    {
        auto context = Context();
        const TStrW made = Container(L"made.kbn");
        context.SetContainerPath(made);
        context.SetSize(2);
        context.SetPassword(TextPassword(L"pw"));
        ASSERT_EQ(context.FormatContainer(nullptr), RESULT_SUCCESS);
        ASSERT_TRUE(IsFile(made));
        context.OnCanceled(&m_ui);
        EXPECT_FALSE(IsFile(made));
    }
    EXPECT_EQ(m_ui.Entries(L"info:").size(), 3u);
    EXPECT_EQ(m_ui.Entries(L"info:")[0], L"info:IDS_SAFE_SETUP_MSG_CANCELED|");
}

TEST_F(SafeContext, SliderPositionsBecomeWholeMiB)
{
    const struct {
        double percent;
        uint32_t minimum, maximum, size;
    } rows[] = {
        {50.0, 2, 100, 51},   // 2 + 49 = 51
        {0.0, 2, 100, 2},
        {100.0, 2, 100, 100},
        {50.0, 2, 3, 3},      // 2.5 rounds away from zero
        {50.0, 2, 2, 2},      // no span: the minimum, no division
        {50.0, 5, 2, 5},      // a maximum below the minimum (a full drive) wraps nothing
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.maximum);
        EXPECT_EQ(Safe::CTaskSafeSetupSize::SizeAt(row.percent, row.minimum, row.maximum), row.size);
    }
}

} // namespace
} // namespace Velmorak
