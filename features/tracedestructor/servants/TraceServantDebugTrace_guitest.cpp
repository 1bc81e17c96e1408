// Tests of the logging executor: its lines land in a real list control of a form, in the
// exact templates the dry-run list shows.
#include "features/tracedestructor/servants/TraceServantDebugTrace.h"
#include "core/placeholders/TagMap.h"
#include "ui/testing/TestForm.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

const int kList = 264;

class DebugTraceTest : public TFormFixture<CPlainForm> {
protected:
    void SetUp() override
    {
        TFormFixture<CPlainForm>::SetUp();
        m_form.AddListControl(kList, FORM_LIST_REPORT_PLAIN);
        m_servant.SetForm(&m_form);
    }
    std::vector<std::wstring> Lines()
    {
        HWND list = m_form.GetControlWindow(kList);
        std::vector<std::wstring> lines;
        const int count = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[512] = {};
            LVITEMW item = {};
            item.iSubItem = 0;
            item.pszText = text;
            item.cchTextMax = 512;
            SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(i), LPARAM(&item));
            lines.push_back(text);
        }
        return lines;
    }

    CTraceServantDebugTrace m_servant;
};

} // namespace

TEST_F(DebugTraceTest, SettingTheListEmptiesIt)
{
    m_servant.SetListId(kList);
    ASSERT_EQ(m_servant.EraseFile(L"C:/a"), 0);
    ASSERT_EQ(Lines().size(), 1u);
    m_servant.SetListId(kList);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(DebugTraceTest, LinesInTheirTemplates)
{
    m_servant.SetListId(kList);
    TArray<TStrW> strings(TStrW(L"one"), TStrW(L"two"));
    CTagMap section;
    section.SetTag(L"k1", L"v1");
    section.SetTag(L"k2", L"v2");
    DWORD exitCode = 7;
    const unsigned char bytes[3] = {1, 2, 3};
    const int results[] = {
        m_servant.EraseFolder(L"p", 1),
        m_servant.SetRegistryValue(L"Software/X", L"N", uint32_t(-1)),
        m_servant.SaveStrArrayToFile(L"C:/f.txt", &strings),
        m_servant.EraseFile(L"C:/a/../b"), // as passed, not normalised
        m_servant.SetIniStringSection(L"C:/t.ini", L"S", section),
        m_servant.SetRegistryValue(L"K", L"B", bytes, 3),
        m_servant.SetRegistryValue(L"K", L"T", L"text"),
        m_servant.LaunchProcess(L"C:/p.exe", L"-x", 1, 1, L"C:/", &exitCode),
        m_servant.EraseRegistryKey(L"HKEY_LOCAL_MACHINE/K"),
        m_servant.EmptyRecycleBin(L"D:/x"),
    };
    for (int result : results)
        EXPECT_EQ(result, 0);
    EXPECT_EQ(exitCode, 0u);
    const std::vector<std::wstring> expected = {
        L"EraseFolder(\"p\",1)",
        L"SetRegistryValue(\"Software/X\",\"N\",-1)",
        L"SaveStrArrayToFile(C:/f.txt,",
        L"  \"one\"",
        L"  \"two\"",
        L"...)",
        L"EraseFile(\"C:/a/../b\")",
        L"SetIniStringSection(\"C:/t.ini\",\"S\",",
        L"  \"k1\" = \"v1\"",
        L"  \"k2\" = \"v2\"",
        L"...)",
        L"SetRegistryValue(\"K\",\"B\",[3 bytes])",
        L"SetRegistryValue(\"K\",\"T\",\"text\")",
        L"LaunchProcess(\"C:/p.exe\",\"-x\")",
        L"EraseRegistryKey(\"HKEY_LOCAL_MACHINE/K\")",
        L"EmptyRecycleBin(\"D:/x\")",
    };
    EXPECT_EQ(Lines(), expected);
    // A dry run is a simulation that never stops by itself.
    EXPECT_EQ(m_servant.IsSimulation(), 1);
    EXPECT_EQ(m_servant.IsCanceled(), 0);
    delete m_servant.OpenFile(L"C:/o", 3);
    EXPECT_EQ(Lines().back(), L"OpenFile(\"C:/o\",3)");
}
