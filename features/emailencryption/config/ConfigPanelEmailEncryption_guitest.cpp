// The e-mail encryption page in the real configuration dialog: which button a stored package
// kind shows and what OK writes back. Clicks and OK are real messages posted from a timer of the
// test's thread.
#include "features/emailencryption/config/ConfigPanelEmailEncryption.h"
#include "core/testing/TestRegistryKey.h"
#include "product/config/ConfigDlg.h"
#include "product/testing/TestProductUI.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::EmailEncryption;
using TestWindows::CModalDriver;

namespace {

using Panel = CConfigPanelEmailEncryption;

bool FileTypeExists(const CTestRegistryKey& key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, TStrW(key.Sub(L"EmailEncryption")).Replace(L'/', L'\\'), 0, KEY_READ,
                      &handle) != ERROR_SUCCESS)
        return false;
    const bool exists = RegQueryValueExW(handle, L"FileType", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(handle);
    return exists;
}

} // namespace

// One row per stored value: the buttons shown, the button the user clicks (or none), and the
// value OK leaves behind. A value the page never writes (2) still means the program.
TEST(ConfigPanelEmailEncryption, ShowsTheStoredKindAndOKWritesTheChoice)
{
    const struct {
        const char* name;
        int stored;   // -1: no value
        int click;    // -1: no click
        LRESULT cab, exe;
        DWORD written;
    } rows[] = {
        {"fresh profile, unchanged", -1, -1, BST_CHECKED, BST_UNCHECKED, 0},
        {"fresh profile, program chosen", -1, Panel::ID_RADIOEXE, BST_CHECKED, BST_UNCHECKED, 1},
        {"program stored, cabinet chosen", 1, Panel::ID_RADIOCAB, BST_UNCHECKED, BST_CHECKED, 0},
        {"unknown kind shows and saves the program", 2, -1, BST_UNCHECKED, BST_CHECKED, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestProductUI env;
        CTestRegistryKey key;
        Panel panel;
        panel.GetConfig().SetPath(key.Path());
        CEmailEncryptionConfig other;
        other.SetPath(key.Path());
        if (row.stored >= 0)
            other.WriteFileType(DWORD(row.stored));
        CConfigPanels panels;
        panels.Add(&panel);
        LRESULT cab = -1, exe = -1;
        bool inDialog = false;
        CModalDriver driver({[](HWND) {},
                             [&](HWND dialog) {
                                 inDialog = GetDlgItem(dialog, CConfigDlg::TREE_ID) != nullptr;
                                 HWND cabButton = panel.GetControlWindow(Panel::ID_RADIOCAB);
                                 HWND exeButton = panel.GetControlWindow(Panel::ID_RADIOEXE);
                                 cab = SendMessageW(cabButton, BM_GETCHECK, 0, 0);
                                 exe = SendMessageW(exeButton, BM_GETCHECK, 0, 0);
                                 if (row.click >= 0)
                                     SendMessageW(panel.GetControlWindow(row.click), BM_CLICK, 0, 0);
                                 PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                              LPARAM(GetDlgItem(dialog, IDOK)));
                             }});
        (void)env.m_ui.ShowConfiguration(&panels, 0, 0, L"");
        EXPECT_TRUE(inDialog);
        EXPECT_EQ(row.cab, cab);
        EXPECT_EQ(row.exe, exe);
        EXPECT_TRUE(FileTypeExists(key));
        EXPECT_EQ(row.written, other.ReadFileType());
    }
}

// Cancel writes nothing, not even the default.
TEST(ConfigPanelEmailEncryption, CancelWritesNothing)
{
    CTestProductUI env;
    CTestRegistryKey key;
    Panel panel;
    panel.GetConfig().SetPath(key.Path());
    CConfigPanels panels;
    panels.Add(&panel);
    CModalDriver driver({[](HWND) {},
                         [&](HWND dialog) {
                             SendMessageW(panel.GetControlWindow(Panel::ID_RADIOEXE), BM_CLICK, 0, 0);
                             PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                         }});
    (void)env.m_ui.ShowConfiguration(&panels, 0, 0, L"");
    EXPECT_FALSE(FileTypeExists(key));
}
