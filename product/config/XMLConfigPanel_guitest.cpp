// A page described by dialog XML in the real configuration dialog: the bound items shown when it
// is built, its events reaching the member functions named in the description, and OK writing
// the controls back, with the restart message for an item that waits for the next start.
#include "product/config/XMLConfigPanel.h"
#include "core/registry/Config.h"
#include "core/testing/TestRegistryKey.h"
#include "product/config/ConfigDlg.h"
#include "product/testing/TestProductUI.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using TestWindows::CModalDriver;

namespace {

const wchar_t kKey[] = L"Page";
const wchar_t kFlag[] = L"Flag";
const wchar_t kLater[] = L"Later";

class CDescribedPage : public CXMLConfigPanel<CDescribedPage> {
public:
    explicit CDescribedPage(CConfig& config) : m_flag(&config, 0), m_later(&config, 0)
    {
        AddConfigItem(L"Flag", &m_flag);
        AddConfigItem(L"Later", &m_later);
        RegisterAction(L"Count", &CDescribedPage::OnCount);
    }
    void GetName(TStrW& name) override { name = L"Described"; }
    HICON GetIcon() override { return nullptr; }
    TStrW GetDialogXml() override
    {
        return TStrW(L"<dialog><body><checkbox name=\"Flag\" configitem=\"Flag\" onclick=\"Count\">flag</checkbox>"
                     L"<checkbox name=\"Later\" configitem=\"Later\">later</checkbox></body></dialog>");
    }
    void OnCount() { ++m_clicks; }
    HWND Box(const wchar_t* name) { return GetControlWindow(CXMLFormParser::GetControlId(name, true)); }

    CConfigItem<int, kKey, kFlag, CONFIG_ITEM_ORDINARY> m_flag;
    CConfigItem<unsigned long, kKey, kLater, CONFIG_ITEM_DISPLAY> m_later;
    int m_clicks = 0;
};

} // namespace

TEST(XMLConfigPanel, ShowsItsItemsRoutesItsEventsAndWritesOnOKWithTheRestartMessageWhereNeeded)
{
    CTestProductUI env;
    CTestRegistryKey key;
    CConfig config(key.Path());
    const struct {
        const char* name;
        const wchar_t* box;   // clicked before OK
        DWORD flag, later;    // stored afterwards
        int clicks, messages;
    } rows[] = {
        {"the ordinary item", L"Flag", 0, 0, 1, 0},
        {"the item that waits for the next start", L"Later", 1, 1, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        config.WriteDWORD(HKEY_CURRENT_USER, kKey, kFlag, 1);
        config.WriteDWORD(HKEY_CURRENT_USER, kKey, kLater, 0);
        CDescribedPage page(config);
        CConfigPanels panels;
        panels.Add(&page);
        int messages = 0;
        LRESULT flagShown = -1;
        CModalDriver driver({[](HWND) {},
                             [&](HWND dialog) {
                                 flagShown = SendMessageW(page.Box(L"Flag"), BM_GETCHECK, 0, 0);
                                 SendMessageW(page.Box(row.box), BM_CLICK, 0, 0);
                                 PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                              LPARAM(GetDlgItem(dialog, IDOK)));
                             },
                             [&](HWND dialog) {
                                 if (GetDlgItem(dialog, CConfigDlg::TREE_ID))
                                     return;
                                 ++messages;
                                 PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                             }});
        EXPECT_EQ(env.m_ui.ShowConfiguration(&panels, 0, 0, L""), 0);
        EXPECT_EQ(flagShown, BST_CHECKED);
        EXPECT_EQ(page.m_clicks, row.clicks);
        EXPECT_EQ(messages, row.messages);
        EXPECT_EQ(config.ReadDWORD(HKEY_CURRENT_USER, kKey, kFlag), row.flag);
        EXPECT_EQ(config.ReadDWORD(HKEY_CURRENT_USER, kKey, kLater), row.later);
    }
}
