// Tests of the window core: binding from the first message, class registration, the built-in
// behaviours and the base message map, with real windows.
#include "ui/window/ObjectManager.h"
#include "ui/window/UIHook.h"
#include "ui/window/Wnd.h"
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

TStrW ClassNameOf(HWND hwnd)
{
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return TStrW(name);
}

// Records every message and whether the handle was already bound when it arrived.
class CRecordingWnd : public CWnd {
public:
    struct CSeen {
        UINT message;
        bool bound;
    };
    std::vector<CSeen> m_seen;
    std::vector<NMHDR> m_notifies;
    int m_finalMessages = 0;
    HWND m_finalHandle = nullptr;
    bool m_throwOnPaint = false;
    bool m_reflectAll = false;

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_seen.push_back({message, GetHandle() != nullptr});
        if (message == WM_NOTIFY)
            m_notifies.push_back(*reinterpret_cast<NMHDR*>(lParam));
        if (message == WM_USER + 1 && m_throwOnPaint)
            throw std::runtime_error("handler failure");
        return CWnd::OnMessage(message, wParam, lParam);
    }
    bool ReflectsNotification(int code) override { return m_reflectAll || CWnd::ReflectsNotification(code); }
    void OnFinalMessage(HWND hwnd) override
    {
        ++m_finalMessages;
        m_finalHandle = hwnd;
    }
};

class CButtonWnd : public CWnd {
public:
    const wchar_t* GetWndClassName() override { return L"BUTTON"; }
};

class COwnClassWnd : public CWnd {
public:
    ZULI_DECLARE_WND_CLASS(CS_DBLCLKS, COLOR_BTNFACE + 1)
};

// A top-level window the tests put children into.
class CParent {
public:
    CParent()
    {
        RECT r = {0, 0, 300, 200};
        m_wnd.Create(nullptr, &r, L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
    }
    ~CParent()
    {
        if (m_wnd.GetHandle())
            DestroyWindow(m_wnd.GetHandle());
    }
    CRecordingWnd m_wnd;
};

} // namespace

TEST(Wnd, FirstMessagesReachTheBoundObject)
{
    CParent parent;
    HWND hwnd = parent.m_wnd.GetHandle();
    ASSERT_NE(hwnd, nullptr);
    const auto& seen = parent.m_wnd.m_seen;
    ASSERT_FALSE(seen.empty());
    // an overlapped window's first message comes before WM_NCCREATE; both must reach the object
    EXPECT_EQ(seen.front().message, UINT(WM_GETMINMAXINFO));
    bool sawNcCreate = false;
    for (const auto& s : seen) {
        EXPECT_TRUE(s.bound);
        sawNcCreate |= s.message == WM_NCCREATE;
    }
    EXPECT_TRUE(sawNcCreate);
}

TEST(Wnd, ClassNamesKeepTheirFormAndAreRegisteredOncePerClass)
{
    CParent parent;
    RECT r = {0, 0, 50, 20};
    CWnd plain1, plain2;
    CButtonWnd button1, button2;
    COwnClassWnd own;
    ASSERT_TRUE(plain1.Create(parent.m_wnd, &r, L""));
    ASSERT_TRUE(plain2.Create(parent.m_wnd, &r, L""));
    ASSERT_TRUE(button1.Create(parent.m_wnd, &r, L"b"));
    ASSERT_TRUE(button2.Create(parent.m_wnd, &r, L"b"));
    ASSERT_TRUE(own.Create(parent.m_wnd, &r, L""));
    const struct { const char* name; HWND hwnd; const wchar_t* prefix; } rows[] = {
        {"own class", plain1, L"Zuli:"},
        {"wrapped button", button1, L"BUTTON:"},
        {"declared class", own, L"Zuli:"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TStrW name = ClassNameOf(row.hwnd);
        int prefix = int(wcslen(row.prefix));
        EXPECT_EQ(name.Left(prefix), row.prefix);
        EXPECT_EQ(name.GetLength(), prefix + 36);
    }
    EXPECT_EQ(ClassNameOf(plain1), ClassNameOf(plain2));
    EXPECT_EQ(ClassNameOf(button1), ClassNameOf(button2));
    EXPECT_NE(ClassNameOf(plain1), ClassNameOf(own));
    EXPECT_NE(ClassNameOf(plain1), ClassNameOf(button1));
}

TEST(Wnd, WrappedControlKeepsItsOwnBehaviour)
{
    CParent parent;
    RECT r = {0, 0, 80, 20};
    CButtonWnd box;
    ASSERT_TRUE(box.Create(parent.m_wnd, &r, L"check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX));
    // messages the object leaves go to the button's own procedure
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    wchar_t text[16] = {};
    GetWindowTextW(box, text, 16);
    EXPECT_STREQ(text, L"check");
}

TEST(Wnd, ManyControlsReuseOneClass)
{
    // a resident process creates controls for as long as it runs: a class per control would
    // run out of class atoms (16 bits) long before, so every control of a kind shares the atom
    // of the first
    CRecordingWnd parent;
    RECT r = {0, 0, 10, 10};
    ASSERT_TRUE(parent.Create(nullptr, &r, L"", WS_POPUP));
    ATOM first = 0;
    int failures = 0, otherClass = 0;
    for (int i = 0; i < 300; ++i) {
        CButtonWnd button;
        HWND hwnd = button.CreateAndTag(parent, &r, L"x", WS_CHILD);
        if (!hwnd) {
            ++failures;
            continue;
        }
        ATOM atom = static_cast<ATOM>(GetClassLongPtrW(hwnd, GCW_ATOM));
        if (!first)
            first = atom;
        else if (atom != first)
            ++otherClass;
        DestroyWindow(hwnd);
    }
    DestroyWindow(parent);
    EXPECT_NE(first, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(otherClass, 0);
}

TEST(Wnd, CreateAndTagSetsTheLookupProperties)
{
    CParent parent;
    RECT r = {0, 0, 10, 10};
    CButtonWnd button;
    CWnd plain;
    ASSERT_TRUE(button.CreateAndTag(parent.m_wnd, &r, L"x"));
    ASSERT_TRUE(plain.Create(parent.m_wnd, &r, L""));
    EXPECT_EQ(CWnd::FromHandle(button), &button);
    EXPECT_EQ(GetPropW(button, PROP_WNDCLASS), button.GetWndClassName());
    // Create alone tags nothing
    EXPECT_EQ(CWnd::FromHandle(plain), nullptr);
}

// The lookup follows the binding, not the property a window keeps: an object deleted before its
// window, or one that gave a subclassed window back, is found no more.
TEST(Wnd, FromHandleFindsAnObjectOnlyWhileItHoldsItsWindow)
{
    CParent parent;
    RECT r = {0, 0, 10, 10};
    auto* early = new CButtonWnd;
    HWND orphan = early->CreateAndTag(parent.m_wnd, &r, L"x");
    ASSERT_TRUE(orphan);
    EXPECT_EQ(CWnd::FromHandle(orphan), early);
    delete early;
    EXPECT_EQ(CWnd::FromHandle(orphan), nullptr);
    EXPECT_TRUE(DestroyWindow(orphan));

    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 80, 20, parent.m_wnd, nullptr, nullptr, nullptr);
    ASSERT_TRUE(edit);
    CRecordingWnd wrapper;
    ASSERT_TRUE(wrapper.SubclassWindow(edit));
    wrapper.Tag();
    EXPECT_EQ(CWnd::FromHandle(edit), &wrapper);
    EXPECT_EQ(wrapper.UnsubclassWindow(), edit);
    EXPECT_EQ(CWnd::FromHandle(edit), nullptr);
    EXPECT_TRUE(DestroyWindow(edit));
}

TEST(Wnd, FinalMessageClearsTheHandleAndAnObjectMayGoFirst)
{
    CParent parent;
    RECT r = {0, 0, 10, 10};
    CRecordingWnd child;
    HWND hwnd = child.Create(parent.m_wnd, &r, L"");
    ASSERT_TRUE(hwnd);
    DestroyWindow(hwnd);
    EXPECT_EQ(child.m_finalMessages, 1);
    EXPECT_EQ(child.m_finalHandle, hwnd);
    EXPECT_EQ(child.GetHandle(), nullptr);

    // an object deleted before its window: later messages must not reach the freed object
    auto* early = new CRecordingWnd;
    HWND orphan = early->Create(parent.m_wnd, &r, L"");
    ASSERT_TRUE(orphan);
    delete early;
    SendMessageW(orphan, WM_USER + 1, 0, 0);
    EXPECT_TRUE(DestroyWindow(orphan));
}

TEST(Wnd, ExceptionsStopAtTheWindowProcedure)
{
    CParent parent;
    parent.m_wnd.m_throwOnPaint = true;
    EXPECT_EQ(SendMessageW(parent.m_wnd, WM_USER + 1, 0, 0), 0);
    EXPECT_TRUE(IsWindow(parent.m_wnd));
}

TEST(Wnd, SubclassedWindowGetsItsProcedureBack)
{
    CParent parent;
    RECT r = {0, 0, 80, 20};
    HWND edit = CreateWindowExW(0, L"EDIT", L"abc", WS_CHILD, 0, 0, 80, 20, parent.m_wnd, nullptr, nullptr, nullptr);
    ASSERT_TRUE(edit);
    LONG_PTR original = GetWindowLongPtrW(edit, GWLP_WNDPROC);
    CRecordingWnd wrapper;
    ASSERT_TRUE(wrapper.SubclassWindow(edit));
    SendMessageW(edit, WM_USER + 2, 0, 0);
    ASSERT_FALSE(wrapper.m_seen.empty());
    EXPECT_EQ(wrapper.m_seen.back().message, UINT(WM_USER + 2));
    EXPECT_EQ(wrapper.GetWindowText(), L"abc");
    EXPECT_EQ(wrapper.UnsubclassWindow(), edit);
    EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), original);
    (void)r;
}

namespace {
class CHookRecorder : public Velmorak::CEventHandlerImpl<IUIHookEventHandler, IUIHook> {
public:
    int OnUIHookEvent(IUIHook*, CWnd* window, int code, POINT point) override
    {
        m_window = window;
        m_code = code;
        m_point = point;
        ++m_calls;
        return 0;
    }
    CWnd* m_window = nullptr;
    int m_code = -1;
    POINT m_point = {};
    int m_calls = 0;
};
} // namespace

TEST(Wnd, MiddleButtonReachesTheUIHookWithThePoint)
{
    CParent parent;
    CHookRecorder recorder;
    GetUIHook().AddHandler(&recorder);
    // negative coordinates come as signed 16-bit halves
    SendMessageW(parent.m_wnd, WM_MBUTTONDOWN, 0, MAKELPARAM(-3, 17));
    GetUIHook().RemoveHandler(&recorder);
    EXPECT_EQ(recorder.m_calls, 1);
    EXPECT_EQ(recorder.m_window, &parent.m_wnd);
    EXPECT_EQ(recorder.m_code, 0);
    EXPECT_EQ(recorder.m_point.x, -3);
    EXPECT_EQ(recorder.m_point.y, 17);
    SendMessageW(parent.m_wnd, WM_MBUTTONDOWN, 0, 0);
    EXPECT_EQ(recorder.m_calls, 1);
}

TEST(Wnd, WindowObjectsLiveInTheProcessRegistry)
{
    int before = GetWindowObjects().GetCount();
    CParent parent;
    EXPECT_TRUE(GetWindowObjects().Add(new CWnd(parent.m_wnd.GetHandle())));
    EXPECT_EQ(GetWindowObjects().GetCount(), before + 1);
}
