// The file manager's "Add" dialog as the window opens it: the system's open dialog, shown for
// real and cancelled through its own button, with the options the window handed it.
#include "features/filemanager/testing/WindowFixture.h"
#include "features/filemanager/window/FileDialogs.h"
#include "ui/testing/ModalDriver.h"
#include "ImportPatch.h"
#include <commdlg.h>

using namespace Velmorak;
using namespace Velmorak::FileManager;
using namespace Velmorak::FileManager::Testing;
using namespace Velmorak::TestWindows;

namespace {

CImportPatch* g_addPatch = nullptr;
DWORD g_addFlags = 0;
int g_addCalls = 0;
BOOL WINAPI WatchedAddDialog(OPENFILENAMEW* ofn)
{
    g_addFlags = ofn ? ofn->Flags : 0;
    ++g_addCalls;
    return g_addPatch->Original<decltype(&GetOpenFileNameW)>()(ofn);
}

class FileManagerAddDialog : public CWindowFixture {};

} // namespace

// The files chosen to add are encrypted into the container and their originals may be shredded:
// a chosen shortcut must stay the shortcut, which Windows hands back only with
// OFN_NODEREFERENCELINKS (Wine never swaps one for its target, so the option itself is read).
TEST_F(FileManagerAddDialog, KeepsAChosenShortcut)
{
    CFileManCtrl& window = OpenWindow();
    CImportPatch patch("GetOpenFileNameW", reinterpret_cast<void*>(&WatchedAddDialog));
    ASSERT_TRUE(patch.IsActive());
    g_addPatch = &patch;
    TArray<TStrW> items;
    int overwrite = 0;
    int result = -1;
    {
        CModalDriver driver({[](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }});
        result = window.GetWorkingCopy().ChooseItemsToAdd(items, overwrite, 0);
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_FALSE(driver.EndedByDriver());
    }
    g_addPatch = nullptr;
    EXPECT_EQ(RESULT_USER_CANCELED, result);
    ASSERT_EQ(1, g_addCalls);
    EXPECT_EQ(DWORD(OFN_NODEREFERENCELINKS), g_addFlags & OFN_NODEREFERENCELINKS) << std::hex << g_addFlags;
    EXPECT_EQ(DWORD(OFN_ALLOWMULTISELECT), g_addFlags & OFN_ALLOWMULTISELECT);
    ASSERT_TRUE(CloseThroughLoop());
}
