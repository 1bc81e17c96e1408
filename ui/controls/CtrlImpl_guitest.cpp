// Tests of the control wrappers: each superclasses its system control under a class of its
// own, carries its behaviour flags, and its typed senders reach the control.
#include "ui/controls/BarCtrls.h"
#include "ui/controls/Button.h"
#include "ui/controls/DDEdit.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListCtrls.h"
#include "ui/controls/Static.h"
#include "ui/controls/ToolTipCtrl.h"
#include <gtest/gtest.h>
#include <memory>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

class CParent {
public:
    CParent()
    {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_COOL_CLASSES};
        InitCommonControlsEx(&controls);
        RECT r = {0, 0, 400, 300};
        m_wnd.Create(nullptr, &r, L"parent", WS_POPUP);
    }
    ~CParent() { DestroyWindow(m_wnd); }
    CWnd m_wnd;
};

TStrW ClassNameOf(HWND hwnd)
{
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return TStrW(name);
}

template <class T>
std::unique_ptr<CWnd> Make()
{
    return std::unique_ptr<CWnd>(new T);
}

} // namespace

TEST(CtrlImpl, EveryWrapperSuperclassesItsSystemClass)
{
    CParent parent;
    const struct {
        const char* name;
        std::unique_ptr<CWnd> (*make)();
        const wchar_t* systemClass;
        UINT flags;
    } rows[] = {
        {"static", Make<CStatic>, L"STATIC", WND_TRANSPARENT | WND_OWNCTLCOLOR},
        {"button", Make<CButton>, L"BUTTON", WND_TRANSPARENT | WND_OWNCTLCOLOR},
        {"transparent button", Make<CTransparentButton>, L"BUTTON", WND_TRANSPARENT | WND_OWNCTLCOLOR},
        {"edit", Make<CEdit>, L"EDIT", 0},
        {"drag-and-drop edit", Make<CDDEdit>, L"EDIT", 0},
        {"combo box", Make<CComboBox>, L"COMBOBOX", 0},
        {"list box", Make<CListBox>, L"LISTBOX", 0},
        {"up-down", Make<CUpDownCtrl>, L"msctls_updown32", 0},
        {"progress", Make<CProgressBarCtrl>, L"msctls_progress32", 0},
        {"track bar", Make<CTrackBarCtrl>, L"msctls_trackbar32", 0},
        {"tool bar", Make<CToolBarCtrl>, L"ToolbarWindow32", 0},
        {"rebar", Make<CReBarCtrl>, L"ReBarWindow32", 0},
        {"status bar", Make<CStatusBarCtrl>, L"msctls_statusbar32", 0},
        {"list view", Make<CListViewCtrl>, L"SysListView32", 0},
        {"tree view", Make<CTreeViewCtrl>, L"SysTreeView32", 0},
        {"tree view ex", Make<CTreeViewCtrlEx>, L"SysTreeView32", 0},
        {"tooltip", Make<CToolTipCtrl>, L"tooltips_class32", 0},
    };
    TStrW seen[sizeof(rows) / sizeof(rows[0])];
    int i = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CWnd> wrapper = row.make();
        RECT r = {0, 0, 100, 20};
        HWND hwnd = wrapper->CreateAndTag(parent.m_wnd, &r, L"x", 0, 0, reinterpret_cast<HMENU>(UINT_PTR(100 + i)));
        ASSERT_NE(hwnd, nullptr);
        TStrW name = ClassNameOf(hwnd);
        TStrW prefix = TStrW(row.systemClass) + L":";
        EXPECT_EQ(name.Left(prefix.GetLength()), prefix);
        EXPECT_EQ(CWnd::FromHandle(hwnd), wrapper.get());
        EXPECT_STREQ(static_cast<const wchar_t*>(GetPropW(hwnd, PROP_WNDCLASS)), row.systemClass);
        EXPECT_EQ(wrapper->GetBehaviourFlags(), row.flags);
        // a class of its own: no two wrappers share one
        for (int j = 0; j < i; ++j)
            EXPECT_NE(seen[j], name);
        seen[i++] = name;
        DestroyWindow(hwnd);
    }
}

TEST(CtrlImpl, TypedSendersReachTheControl)
{
    CParent parent;
    RECT r = {0, 0, 200, 100};

    CProgressBarCtrl progress;
    ASSERT_TRUE(progress.CreateAndTag(parent.m_wnd, &r, L""));
    progress.SetRange(5, 250);
    PBRANGE range = {};
    SendMessageW(progress, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 5);
    EXPECT_EQ(range.iHigh, 250);

    CTrackBarCtrl track;
    ASSERT_TRUE(track.CreateAndTag(parent.m_wnd, &r, L""));
    track.SetRange(-3, 40);
    EXPECT_EQ(SendMessageW(track, TBM_GETRANGEMIN, 0, 0), -3);
    EXPECT_EQ(SendMessageW(track, TBM_GETRANGEMAX, 0, 0), 40);

    CTreeViewCtrl tree;
    ASSERT_TRUE(tree.CreateAndTag(parent.m_wnd, &r, L""));
    TVINSERTSTRUCTW insert = {};
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(L"Safe");
    EXPECT_NE(tree.InsertItem(insert), nullptr);
    EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 1);

    CEdit edit;
    ASSERT_TRUE(edit.CreateAndTag(parent.m_wnd, &r, L"abcdef", WS_CHILD | WS_VISIBLE | ES_LEFT));
    int line = -1;
    EXPECT_EQ(edit.CharFromPos(0, 2, &line), 0);
    EXPECT_EQ(line, 0);
}

TEST(CtrlImpl, ListViewInsertsForTheFirstColumnAndSetsTheOthers)
{
    CParent parent;
    RECT r = {0, 0, 300, 200};
    CListViewCtrl list;
    ASSERT_TRUE(list.CreateAndTag(parent.m_wnd, &r, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT));
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));

    EXPECT_EQ(list.SetItemTextOrInsert(0, 0, L"first"), 0);
    EXPECT_EQ(list.SetItemTextOrInsert(0, 0, L"before"), 0); // inserted in front
    EXPECT_EQ(list.SetItemTextOrInsert(1, 1, L"size"), 1);
    EXPECT_EQ(list.SetItemTextOrInsert(7, 1, L"none"), -1); // no item 7
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);

    wchar_t text[32] = {};
    LVITEMW item = {};
    item.iSubItem = 1;
    item.pszText = text;
    item.cchTextMax = 32;
    SendMessageW(list, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, L"size");
    item.iSubItem = 0;
    SendMessageW(list, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, L"first");
}

TEST(CtrlImpl, ModifyStyleReportsWhetherAnythingChanged)
{
    CParent parent;
    RECT r = {0, 0, 100, 20};
    CStatic label;
    ASSERT_TRUE(label.CreateAndTag(parent.m_wnd, &r, L"x", WS_CHILD | SS_LEFT));
    EXPECT_FALSE(label.ModifyStyle(0, WS_CHILD));
    EXPECT_TRUE(label.ModifyStyle(0, SS_NOTIFY, SWP_FRAMECHANGED));
    EXPECT_TRUE(GetWindowLongW(label, GWL_STYLE) & SS_NOTIFY);
    EXPECT_TRUE(label.ModifyStyle(SS_NOTIFY, 0));
    EXPECT_FALSE(GetWindowLongW(label, GWL_STYLE) & SS_NOTIFY);
    EXPECT_TRUE(label.ModifyStyleEx(0, WS_EX_CLIENTEDGE));
    EXPECT_TRUE(GetWindowLongW(label, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(label.ModifyStyleEx(WS_EX_TOPMOST, 0));
}
