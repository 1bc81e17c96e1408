// Test support: the modal driver's steps that select each page of the configuration dialog in
// turn, save a picture of it under build/screenshots/ and check its layout (the dialog's own
// controls and the page's), then cancel the dialog.
#pragma once
#include "product/config/ConfigDlg.h"
#include "product/testing/Screenshots.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <vector>

namespace Velmorak::TestWindows {

// One picture per name, of the page at the same place in the tree; checkLayout false takes the
// pictures only.
inline std::vector<CModalDriver::Step> ConfigPageShotSteps(const std::vector<std::wstring>& names,
                                                          bool checkLayout = true)
{
    const CModalDriver::Step settle = [](HWND) {};
    std::vector<CModalDriver::Step> steps = {settle, settle};
    for (size_t page = 0; page < names.size(); ++page) {
        steps.push_back([page](HWND dialog) {
            HWND tree = GetDlgItem(dialog, CConfigDlg::TREE_ID);
            HTREEITEM item = TreeView_GetRoot(tree);
            for (size_t i = 0; i < page; ++i)
                item = TreeView_GetNextSibling(tree, item);
            TreeView_SelectItem(tree, item);
        });
        steps.push_back(settle);
        steps.push_back([name = names[page], checkLayout](HWND dialog) {
            EXPECT_TRUE(SaveShot(CaptureClientArea(dialog), name));
            if (checkLayout)
                ExpectLayoutFits(dialog, ExtendedLayout());
        });
    }
    steps.push_back([](HWND dialog) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    return steps;
}

} // namespace Velmorak::TestWindows
