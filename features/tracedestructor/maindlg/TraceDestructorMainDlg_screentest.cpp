// Pictures of the trace destructor's main window over the real catalogue, with the groups of
// applications this computer lacks shown in gray, in English and in German, saved for people to
// look at; the window's layout is checked in each language, and no row, button or label shows a
// key instead of its text. The tool bar shows its buttons' pictures, and every trace's box
// stands beside the first line of its name.
#include "features/tracedestructor/maindlg/TraceDestructorMainDlg.h"
#include "core/base/Result.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/controller/TraceDestructor.h"
#include "features/tracedestructor/testing/ListRows.h"
#include "features/tracedestructor/testing/StepDriver.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

struct CClassSearch {
    const wchar_t* name;
    HWND found;
};

BOOL CALLBACK TakeChildOfClass(HWND child, LPARAM data)
{
    auto& search = *reinterpret_cast<CClassSearch*>(data);
    // the window library's controls are superclasses named "<class>:<guid>"
    wchar_t kind[128] = {};
    GetClassNameW(child, kind, 128);
    if (wchar_t* colon = wcschr(kind, L':'))
        *colon = 0;
    if (_wcsicmp(kind, search.name) != 0)
        return TRUE;
    search.found = child;
    return FALSE;
}

HWND FindChildOfClass(HWND parent, const wchar_t* name)
{
    CClassSearch search = {name, nullptr};
    EnumChildWindows(parent, TakeChildOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The area of the window's picture that shows the child's client area.
RECT ClientInPicture(HWND window, HWND child)
{
    RECT frame = {};
    GetWindowRect(window, &frame);
    RECT client = {};
    GetClientRect(child, &client);
    MapWindowPoints(child, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -frame.left, -frame.top);
    return client;
}

// The pixels of the tool bar's buttons that differ from the bar's empty end: their pictures.
int ToolBarPicturePixels(HWND window, const CPixels& pixels)
{
    HWND bar = FindChildOfClass(window, TOOLBARCLASSNAMEW);
    if (!bar)
        return 0;
    const RECT area = ClientInPicture(window, bar);
    const uint32_t empty = pixels.At(area.right - 2, (area.top + area.bottom) / 2);
    int count = 0;
    const int buttons = int(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < buttons; ++i) {
        RECT button = {};
        if (!SendMessageW(bar, TB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&button)))
            continue;
        OffsetRect(&button, area.left, area.top);
        count += pixels.CountOther(button.left + 2, button.top + 2, button.right - 2, button.bottom - 2, empty);
    }
    return count;
}

// The traces (rows below a group) whose box reaches below the rows of their name, as "name:
// box rows a-b, name rows c-d"; the box is what is drawn left of the name's text.
std::vector<std::string> BoxesBesideTheirNames(HWND window, const CPixels& pixels)
{
    std::vector<std::string> faults;
    HWND tree = FindChildOfClass(window, WC_TREEVIEWW);
    if (!tree)
        return {"no trace list"};
    const RECT client = ClientInPicture(window, tree);
    const int rowHeight = int(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
    int checked = 0;
    for (HTREEITEM item = TreeView_GetFirstVisible(tree); item; item = TreeView_GetNextVisible(tree, item)) {
        if (!TreeView_GetParent(tree, item))
            continue;
        TVITEMW data = {};
        data.mask = TVIF_PARAM | TVIF_STATE;
        data.stateMask = TVIS_STATEIMAGEMASK;
        data.hItem = item;
        TreeView_GetItem(tree, &data);
        auto* trace = dynamic_cast<ITrace*>(reinterpret_cast<ITraceBase*>(data.lParam));
        if (!trace || (data.state & TVIS_STATEIMAGEMASK) == 0 || !trace->IsInstalledCached())
            continue;
        RECT text = {};
        if (!TreeView_GetItemRect(tree, item, &text, TRUE) || text.bottom > client.bottom - client.top)
            continue;
        // the box, in the 20 pixels left of the text
        int first = -1, last = -1;
        for (int y = text.top; y < text.bottom; ++y)
            for (int x = std::max(0, int(text.left) - 20); x < text.left; ++x) {
                if (pixels.At(client.left + x, client.top + y) != Rgb(GetSysColor(COLOR_WINDOW))) {
                    first = first < 0 ? y : first;
                    last = y;
                }
            }
        const TStrW name = trace->GetDisplayName();
        int lines = 1;
        for (const wchar_t* c = name; *c; ++c)
            lines += *c == L'\n';
        ++checked;
        if (first >= text.top && last < text.top + lines * rowHeight)
            continue;
        faults.push_back(LanguageName(name) + ": box rows " + std::to_string(first - text.top) + "-" +
                         std::to_string(last - text.top) + ", name rows 0-" + std::to_string(lines * rowHeight - 1));
    }
    if (checked < 3)
        faults.push_back("only " + std::to_string(checked) + " boxes in view");
    return faults;
}

class CCatalogueController : public CTraceDestructor {
protected:
    int RunMainDialog(int detect) override { return RunTraceDestructorMainDialog(*this, detect); }
};

void CatalogueWithTicksAndPreset(const wchar_t* shown)
{
    CLanguageScope language(shown);
    const std::wstring suffix = std::wstring(L"_") + shown;
    CGdiplusSession gdiplus;
    CTestRegistryKey key;
    CCatalogueController controller;
    ASSERT_EQ(controller.InitGroups(CConfig(key.Path())), RESULT_SUCCESS);
    controller.GetSettings().SetHideUnsupportedTraces(FALSE);
    for (ITrace* trace : controller.GetAllTraces()) {
        const TStrW id = trace->GetId();
        if (id.Compare(L"Windows_TempFiles") == 0 || id.Compare(L"Windows_Recycler") == 0 ||
            id.Compare(L"IExplorer_Cookies") == 0)
            trace->SetChecked(TRUE);
    }
    CPixels pixels;
    std::vector<std::wstring> rawKeys;
    int ticks = 0;
    TStepDriver<CTraceDestructorMainDlg> driver({
        [&](CTraceDestructorMainDlg& dialog) {
            // the list's rows arrive through posted messages: let a few ticks go by
            if (++ticks < 6)
                return false;
            HWND window = dialog.GetHandle();
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            PumpPending();
            pixels = CaptureWindow(window);
            EXPECT_TRUE(SavePng(pixels, (L"tracedestructor_main" + suffix).c_str()));
            ExpectLayoutFits(window, ExtendedLayout());
            EXPECT_GT(ToolBarPicturePixels(window, pixels), 40) << "the tool bar shows its buttons";
            EXPECT_EQ(BoxesBesideTheirNames(window, pixels), std::vector<std::string>{});
            rawKeys = RawKeysShown(window);
            // every group closed: those of applications that are not installed are gray
            for (ITraceGroup* group : controller.GetGroups())
                group->SetExpanded(FALSE);
            PumpPending();
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            PumpPending();
            EXPECT_TRUE(SavePng(CaptureWindow(window), (L"tracedestructor_main_closed" + suffix).c_str()));
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            return true;
        },
    });
    EXPECT_EQ(controller.ShowMainDialog(1), RESULT_SUCCESS);
    EXPECT_TRUE(driver.Done());
    ASSERT_GT(pixels.m_width, 0);
    EXPECT_EQ(rawKeys, std::vector<std::wstring>{});
}

} // namespace

TEST(TraceDestructorMainScreen, CatalogueWithTicksAndPreset)
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        CatalogueWithTicksAndPreset(language);
    }
}
